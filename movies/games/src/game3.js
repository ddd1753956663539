/* Game 3: a phrase of up to six characters; the learner types one of its phrase codes. */
LumEngine.boot({
  game: 3,
  title: '詞組訓練營',
  mode: 'keys',
  defaultTime: 15,
  tagline: '看詞組、聽詞組，打出它的{code}！',
  howTo: ['每題出現一個詞組，有錄音時會讀出來', '用英文字母鍵打出這個詞組的{code}', '按 Enter 或空白鍵送出，按錯可以再試', '連續答對有額外加分'],
  askLine: '打出這個詞組的{code}，按 Enter 送出',
  hintKeys: function (h) {
    return [h('kbd', { text: 'Enter' }), ' / ', h('kbd', { text: '空白鍵' }), ' 送出　', h('kbd', { text: 'Backspace' }), ' 修改　', h('kbd', { text: 'Esc' }), ' 離開遊戲'];
  },
  renderPrompt: function (q, h) {
    return h('div', { class: 'prompt-phrase', id: 'promptText', 'data-fit': 120, 'data-fit-min': 44, text: q.qn });
  },
  reviewPrompt: function (q) {
    return [q.qn];
  },
});
