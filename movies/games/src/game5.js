/* Game 5: one passage over its background picture, typed through the input method from start to end. */
LumEngine.boot({
  game: 5,
  title: '詩文挑戰站',
  mode: 'passage',
  defaultTime: 0,
  tagline: '用倉頡輸入法，挑戰打完整篇詩文！',
  howTo: ['畫面上是一整篇詩文，換行的地方不用打', '打開倉頡輸入法，在下面的輸入框依次輸入', '打對的字變綠色，打錯的字變紅色', '打到最後一個字就完成，也可以按「完成」'],
  hintKeys: function (h) {
    return ['打到文章最後自動完成　', h('kbd', { text: 'Backspace' }), ' 修改　', h('kbd', { text: 'Esc' }), ' 離開遊戲'];
  },
});
