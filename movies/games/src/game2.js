/* Game 2: a single character (and its spoken prompt); the learner types one of its codes. */
LumEngine.boot({
  game: 2,
  title: '單字練習區',
  mode: 'keys',
  defaultTime: 10,
  tagline: '看字、聽字，打出它的{code}！',
  howTo: ['每題出現一個中文字，有錄音時會讀出來', '用英文字母鍵打出這個字的{code}', '按 Enter 或空白鍵送出，按錯可以再試', '連續答對有額外加分'],
  askLine: '打出這個字的{code}，按 Enter 送出',
  hintKeys: function (h) {
    return [h('kbd', { text: 'Enter' }), ' / ', h('kbd', { text: '空白鍵' }), ' 送出　', h('kbd', { text: 'Backspace' }), ' 修改　', h('kbd', { text: 'Esc' }), ' 離開遊戲'];
  },
  renderPrompt: function (q, h) {
    return h('div', { class: 'prompt-char', id: 'promptText', 'data-fit': 170, 'data-fit-min': 60, text: q.qn });
  },
  reviewPrompt: function (q) {
    return [q.qn];
  },
});
