/* Game 1: a stroke-shape picture is shown; the learner presses the key it belongs to. */
LumEngine.boot({
  game: 1,
  title: '翠嵐筆形',
  mode: 'keys',
  defaultTime: 3,
  tagline: '看筆形，按出它所屬的倉頡字母鍵！',
  howTo: ['每題出現一個筆形圖片', '按下這個筆形所屬的英文字母鍵', '按錯可以再試，時間到就看答案', '連續答對有額外加分'],
  askLine: '這個筆形在哪一個字母鍵？',
  hintKeys: function (h) {
    return ['按一個字母鍵就是作答　', h('kbd', { text: 'Esc' }), ' 離開遊戲'];
  },
  renderPrompt: function (q, h) {
    var url = LumLogic.dataUrl(q.picture);
    var box = h('div', { class: 'prompt-missing', hidden: true }, ['找不到圖片', h('small', { text: q.qn })]);
    var img = h('img', { class: 'prompt-pic', id: 'promptPicture', alt: '', src: url || 'about:blank' });
    img.addEventListener('error', function () {
      img.hidden = true;
      box.hidden = false;
    });
    return h('div', null, [img, box]);
  },
  reviewPrompt: function (q, h) {
    var url = LumLogic.dataUrl(q.picture);
    return url ? [h('img', { src: url, alt: '' })] : [q.qn];
  },
});
