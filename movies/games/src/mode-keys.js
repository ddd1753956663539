/* Games 1 to 3: an answer typed as letter keys, shown as slots above an on-screen keyboard. */
LumModes.keys = function (E) {
  'use strict';
  var L = LumLogic;
  var h = LumPage.h;
  var fitWithin = LumPage.fitWithin;

  var KEY_ROWS = ['qwertyuiop', 'asdfghjkl', 'zxcvbnm'];

  function buildKeyboard(view) {
    view.keys = {};
    return h(
      'div',
      { class: 'keyboard' },
      KEY_ROWS.map(function (row, i) {
        return h(
          'div',
          { class: 'krow r' + (i + 1) },
          row.split('').map(function (k) {
            var el = h('div', { class: 'key', 'data-key': k }, [h('span', { class: 'l', text: k.toUpperCase() }), h('span', { class: 'r', text: L.RADICALS[k] })]);
            view.keys[k] = el;
            return el;
          })
        );
      })
    );
  }

  // Holds the keyboard focus so that text an input method commits arrives somewhere: it is never an
  // answer, and it tells the learner to switch the input method off.
  function wireTrap(trap) {
    function swallow() {
      if (E.composing() || !trap.value) return;
      if (/[^\x00-\x7f]/.test(trap.value)) E.showImeOffNotice();
      trap.value = '';
    }
    trap.addEventListener('compositionstart', function () {
      E.setComposing(true);
      E.showImeOffNotice();
    });
    trap.addEventListener('compositionend', function () {
      E.setComposing(false);
      swallow();
    });
    trap.addEventListener('input', swallow);
  }

  function answerHtml(q) {
    return q.answers.map(function (a, i) {
      return h('span', null, [i ? ' / ' : '', h('span', { class: 'code', text: a }), ' ', h('span', { class: 'rad', text: L.codeToRadicals(a) })]);
    });
  }

  function pressKey(k) {
    var view = E.view();
    var el = view.keys && view.keys[k];
    if (!el) return;
    el.classList.add('down');
    setTimeout(function () {
      el.classList.remove('down');
    }, 160);
  }

  return {
    progressLabel: '題目',
    speedUnit: '鍵/分',
    layout: 'A',
    noQuestions: '這個遊戲的題目資料裏沒有可以作答的題目。',
    reviewTitle: '要再練習的題目',
    againLabel: '再玩一次',
    allRight: '太棒了！全部一次答對，沒有要再練習的題目。',
    questions: function (data) {
      return data.questions;
    },
    startProgress: function (data) {
      return '0/' + data.questions.length;
    },
    facts: function (data) {
      return E.questionFacts(data);
    },
    imeLine: function () {
      return ['直接按字母鍵作答：請先', h('b', { text: '關閉中文輸入法' }), '（' + E.IME_SWITCH + '）'];
    },
    progress: function (round) {
      return Math.min(round.index + 1, round.questions.length) + '/' + round.questions.length;
    },
    createRound: function (qs, clock) {
      return L.createKeyRound(qs, clock);
    },
    typedText: function (round) {
      return round.typed;
    },
    build: function (q, view, parts, cfg) {
      view.card = h('div', { class: 'card prompt-card' }, [cfg.renderPrompt(q, h), E.replayButton(q)]);
      view.answer = h('div', { class: 'answer-row' });
      view.feedback = h('div', { class: 'feedback' });
      view.trap = h('textarea', { class: 'key-trap', id: 'keyTrap', autocomplete: 'off', spellcheck: 'false', tabindex: '-1', 'aria-hidden': 'true' });
      parts.push(view.card, view.answer, view.feedback, buildKeyboard(view), view.trap);
      parts.push(h('div', { class: 'hint' }, cfg.hintKeys(h)));
    },
    wire: function (view) {
      wireTrap(view.trap);
    },
    focusTarget: function (view) {
      return view.trap;
    },
    // A letter pressed on the play screen: the key lights up and goes to the round.
    typeKey: function (key) {
      pressKey(key.toLowerCase());
      return E.round().typeKey(key);
    },
    typedSound: true,
    render: function (q, ev) {
      var round = E.round();
      var view = E.view();
      var cfg = E.cfg();
      var letters = Array.from(round.typed);
      var width = Math.max(L.maxAnswerLength(q.answers), letters.length, 1);
      view.answer.style.setProperty('--slot', Math.min(64, Math.floor((944 - (width - 1) * 10) / width)) + 'px');
      view.answer.textContent = '';
      for (var i = 0; i < width; i++) {
        var c = letters[i];
        var cls = 'slot' + (c ? ' filled' : i === letters.length && round.phase === 'ask' ? ' cursor' : '');
        view.answer.appendChild(h('div', { class: cls }, c ? [h('span', { class: 'l', text: c }), h('span', { class: 'r', text: L.RADICALS[c] || '' })] : []));
      }
      if (ev)
        Object.keys(view.keys).forEach(function (k) {
          view.keys[k].classList.remove('show');
        });
      var fb = view.feedback;
      if (ev === 'right') {
        view.card.className = 'card prompt-card right';
        fb.textContent = '';
        fb.appendChild(h('span', { class: 'pill right', text: '答對了！ +' + round.outcomes[round.index].points }));
      } else if (ev === 'wrong') {
        view.card.className = 'card prompt-card';
        void view.card.offsetWidth;
        view.card.className = 'card prompt-card wrong';
        var tries = round.outcomes[round.index].wrongTries;
        fb.textContent = '';
        var typedCode = h('span', { class: 'code', text: tries[tries.length - 1] });
        if (cfg.game === 2 || cfg.game === 3) {
          // Games of codes show the right code in the game's scheme, so the learner sees where the slip was.
          var scheme = (E.data() && E.data().scheme) || L.SCHEMES.cangjie;
          fb.appendChild(h('span', { class: 'pill wrong', id: 'wrongLine' }, ['「', typedCode, '」不對！' + scheme.code + '是 '].concat(answerHtml(q), ['，再試一次！'])));
        } else {
          fb.appendChild(h('span', { class: 'pill wrong', id: 'wrongLine' }, ['「', typedCode, '」不對，再試一次！']));
        }
      } else if (ev === 'missed') {
        view.card.className = 'card prompt-card missed';
        fb.textContent = '';
        fb.appendChild(h('span', { class: 'pill missed' }, ['時間到！答案是 '].concat(answerHtml(q))));
        // Light up the keys of the first accepted code, so the learner sees where the answer lies.
        Array.from(q.answers[0] || '').forEach(function (k) {
          if (view.keys[k]) view.keys[k].classList.add('show');
        });
      } else if (round.phase === 'ask' && !fb.firstChild) {
        fb.appendChild(h('span', { class: 'pill info', text: E.said(cfg.askLine) }));
      } else {
        return;
      }
      fitWithin(fb, 26, 12);
    },
    resultCells: function (round, total, acc) {
      return [
        ['答對', round.correct + '', '/' + total],
        ['答錯次數', round.wrong + '', '次'],
        ['逾時', round.missed + '', '題'],
        ['準確率', acc + '', '%'],
        ['速度', round.speed() + '', '鍵/分'],
        ['用時', L.formatDuration(round.activeMs()), ''],
      ];
    },
    reviewRow: function (o) {
      var q = o.question;
      var tag = o.result === 'missed' ? h('span', { class: 'tag missed', text: '逾時' }) : h('span', { class: 'tag wrong', text: '曾答錯' });
      var tries = o.wrongTries.length ? h('span', { class: 'tries', text: '你打了：' + o.wrongTries.join('、') }) : null;
      var answer = h('span', { class: 'a' }, ['答案 ']);
      q.answers.forEach(function (a, i) {
        if (i) answer.appendChild(document.createTextNode(' / '));
        answer.appendChild(h('b', { text: a }));
        answer.appendChild(h('span', { class: 'rad', text: ' ' + L.codeToRadicals(a) }));
      });
      return h('div', { class: 'rv' }, [tag, h('span', { class: 'q' }, E.cfg().reviewPrompt(q, h)), answer, tries]);
    },
    stateOf: function () {
      return {};
    },
  };
};
