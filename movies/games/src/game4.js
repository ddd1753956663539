/* Game 4: a sentence typed through the input method, checked character by character. */
LumEngine.boot({
  game: 4,
  title: '句子試煉場',
  mode: 'sentence',
  defaultTime: 120,
  tagline: '用倉頡輸入法，把句子一字不漏打出來！',
  howTo: ['每題出現一個句子', '打開倉頡輸入法，在輸入框打出整句', '打對的字變綠色，打錯的字變紅色', '全部打對自動下一題；打完按 Enter 交卷'],
  hintKeys: function (h) {
    return [h('kbd', { text: 'Enter' }), ' 交出這一句　', h('kbd', { text: 'Backspace' }), ' 修改　', h('kbd', { text: 'Esc' }), ' 離開遊戲'];
  },
});
