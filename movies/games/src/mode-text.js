/* Games 4 and 5: text typed through the input method and compared character by character, a sentence at a
   time (game 4) or one whole passage (game 5). */
(function () {
  'use strict';
  var L = LumLogic;
  var h = LumPage.h;
  var fitWithin = LumPage.fitWithin;
  var MAX_DOTS = 24;

  // What both text modes share, given the engine.
  function textShared(E) {
    // The class of target character i: right, typed wrong, left out, the next to type; an extra character
    // typed before it is marked on its left edge.
    function targetClass(live, i, cursor) {
      var m = live.targetMarks[i];
      var cls = m === 'ok' ? 'ok' : m === 'bad' ? 'bad' : m === 'skip' ? 'bad skip' : i === cursor ? 'cur' : '';
      if (live.extraBefore[i]) cls += ' extra';
      return cls;
    }

    function onText() {
      var round = E.round();
      var view = E.view();
      if (!round || round.phase !== 'ask') return;
      var value = view.input.value;
      if (L.hasLatinLetters(value)) E.showImeNotice('請打開倉頡輸入法，輸入中文字', '現在輸入的是英文字母。' + E.IME_SWITCH + '，把英文字母刪掉後再打。');
      else E.hideImeNotice();
      E.handle(round.setText(value));
    }

    // Text that arrives whole (pasted, dropped, put in by the context menu or a spelling fix) was not typed:
    // the answer box takes only keys and what the input method commits.
    var NOT_TYPED = ['insertFromPaste', 'insertFromPasteAsQuotation', 'insertFromDrop', 'insertFromYank', 'insertReplacementText'];
    function refuseUntyped(input) {
      ['paste', 'drop', 'contextmenu'].forEach(function (type) {
        input.addEventListener(type, function (e) {
          e.preventDefault();
        });
      });
      input.addEventListener('beforeinput', function (e) {
        if (NOT_TYPED.indexOf(e.inputType) >= 0) e.preventDefault();
      });
      input.setAttribute('spellcheck', 'false');
    }

    function wireInput(input, enterSubmits) {
      refuseUntyped(input);
      input.addEventListener('compositionstart', function () {
        E.setComposing(true);
      });
      input.addEventListener('compositionend', function () {
        E.setComposing(false);
        onText();
      });
      input.addEventListener('input', function (e) {
        if (e.isComposing || E.composing()) return;
        onText();
      });
      input.addEventListener('keydown', function (e) {
        if (L.isComposingKey(e)) return;
        if (e.key === 'Enter') {
          // A passage ends at its last character or by the finish button, never by a stray Enter.
          e.preventDefault();
          if (enterSubmits) E.handle(E.round().submit());
        }
      });
    }

    // The members both text modes have alike.
    function base(mode) {
      mode.layout = mode.layout || 'A';
      mode.imeLine = function () {
        return ['要用中文輸入法作答：請先', h('b', { text: '打開倉頡輸入法' }), '（' + E.IME_SWITCH + '）'];
      };
      mode.typedText = function (round) {
        return round.text;
      };
      mode.focusTarget = function (view) {
        return view.input;
      };
      mode.typedSound = false;
      mode.startRule = '空格和標點符號（，。：？（）等）用全形或半形輸入都算對；換行不用打。';
      mode.stateOf = function (round) {
        return {
          charsRight: round.charsRight + (round.phase === 'ask' ? round.live.correct : 0),
          charsTyped: round.charsTyped + (round.phase === 'ask' ? round.live.typed : 0),
          charsWrong: round.charsWrong,
        };
      };
      mode.resultTail = function (round, acc) {
        return [
          ['準確率', acc + '', '%'],
          ['速度', round.speed() + '', '字/分'],
          ['用時', L.formatDuration(round.activeMs()), ''],
        ];
      };
      return mode;
    }

    return { targetClass: targetClass, wireInput: wireInput, base: base };
  }

  LumModes.sentence = function (E) {
    var T = textShared(E);
    var targetClass = T.targetClass;

    function renderMarked(container, live, chars, cursor) {
      chars.forEach(function (c, i) {
        container.appendChild(h('span', { class: 'ch ' + targetClass(live, i, cursor), text: c }));
      });
      if (live.extraBefore[chars.length]) container.appendChild(h('span', { class: 'ch bad extra-end', text: '＋' + live.extraBefore[chars.length] }));
    }

    function slipLine(live) {
      var parts = [];
      if (live.wrong) parts.push('打錯 ' + live.wrong + ' 個字');
      if (live.skipped) parts.push('漏打 ' + live.skipped + ' 個字');
      return parts.join('、');
    }

    function renderSentence(q, event) {
      var round = E.round();
      var view = E.view();
      // The last verdict stays on screen until something new happens.
      if (event) view.lastEv = event;
      var ev = event || (round.phase === 'reveal' || view.lastEv === 'incomplete' ? view.lastEv : '');
      var target = Array.from(q.qn.replace(/[\r\n]/g, ''));
      var typedText = round.phase === 'ask' ? round.text : round.outcomes[round.index].typed;
      var live = round.phase === 'ask' ? round.live : L.compareText(typedText, q.qn);
      view.sentence.textContent = '';
      renderMarked(view.sentence, live, target, round.phase === 'ask' ? live.reached : -1);
      if (view.typedShown !== typedText) {
        view.typedShown = typedText;
        view.typedLine.textContent = '';
        Array.from(String(typedText || '').replace(/[\r\n]/g, '')).forEach(function (c, i) {
          view.typedLine.appendChild(h('span', { class: live.marks[i] ? 'ok' : 'bad', text: c }));
        });
        fitWithin(view.typedLine, 28, 12);
      }
      view.input.readOnly = round.phase !== 'ask';
      renderTrack();
      var fb = view.feedback;
      fb.textContent = '';
      if (ev === 'right') {
        fb.appendChild(h('span', { class: 'pill right', text: '全部正確！ +' + round.outcomes[round.index].points }));
      } else if (ev === 'wrong') {
        fb.appendChild(h('span', { class: 'pill wrong', text: slipLine(live) + '：紅色的地方就是' }));
      } else if (ev === 'missed') {
        fb.appendChild(h('span', { class: 'pill missed', text: '時間到！打對了 ' + live.correct + ' 個字' }));
      } else if (ev === 'incomplete') {
        fb.appendChild(h('span', { class: 'pill info', text: '還沒打完：還差 ' + (live.length - live.reached) + ' 個字' }));
      } else if (round.phase === 'ask') {
        if (live.errors) fb.appendChild(h('span', { class: 'pill wrong', text: slipLine(live) + '，可以按 Backspace 修改' }));
        else fb.appendChild(h('span', { class: 'pill info', text: '打對 ' + live.correct + ' / ' + live.length + ' 字' }));
      }
    }

    function renderTrack() {
      var round = E.round();
      var view = E.view();
      var n = round.questions.length;
      view.track.textContent = '';
      if (n > MAX_DOTS) {
        var done = round.correct + round.wrong + round.missed;
        view.track.appendChild(h('span', { class: 'track-now', text: '第 ' + Math.min(round.index + 1, n) + ' / ' + n + ' 題' }));
        view.track.appendChild(h('span', { class: 'track-meter' }, [h('span', { style: 'width:' + (done * 100) / n + '%' })]));
        view.track.appendChild(h('span', { class: 'track-count right', text: '全對 ' + round.correct }));
        view.track.appendChild(h('span', { class: 'track-count wrong', text: '有錯字 ' + round.wrong }));
        view.track.appendChild(h('span', { class: 'track-count missed', text: '逾時 ' + round.missed }));
        return;
      }
      round.questions.forEach(function (x, i) {
        var o = round.outcomes[i];
        var cls = 'dot' + (o && o.result ? ' ' + (o.result === 'right' ? 'right' : o.result === 'missed' ? 'missed' : 'wrong') : i === round.index ? ' now' : '');
        view.track.appendChild(h('span', { class: cls }));
      });
    }

    return T.base({
      progressLabel: '題目',
      speedUnit: '字/分',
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
      progress: function (round) {
        return Math.min(round.index + 1, round.questions.length) + '/' + round.questions.length;
      },
      createRound: function (qs, clock) {
        return L.createTextRound(qs, clock, { singlePassage: false });
      },
      build: function (q, view, parts, cfg) {
        view.sentence = h('div', { class: 'sentence' });
        view.typedLine = h('div', { class: 'typed-line' });
        view.card = h('div', { class: 'card sentence-card' }, [view.sentence, view.typedLine, E.replayButton(q)]);
        view.input = h('input', { class: 'ime-field', id: 'answerInput', type: 'text', autocomplete: 'off', spellcheck: 'false', placeholder: '在這裏輸入句子…' });
        view.feedback = h('div', { class: 'feedback', style: 'top: 420px' });
        // One dot per question while they fit on one line; beyond that a count and a bar.
        view.track = E.round().questions.length <= MAX_DOTS ? h('div', { class: 'track' }) : h('div', { class: 'track summary' });
        parts.push(view.card, view.input, view.feedback, view.track);
        parts.push(h('div', { class: 'tip' }, ['小提示：打出字碼後按', h('b', { text: '空白鍵' }), '或數字鍵選字，整句打完按', h('b', { text: 'Enter' }), '交出']));
        parts.push(h('div', { class: 'hint' }, cfg.hintKeys(h)));
      },
      wire: function (view) {
        T.wireInput(view.input, true);
      },
      afterShow: function (view) {
        fitWithin(view.sentence, 46, 16);
      },
      render: renderSentence,
      resultCells: function (round, total, acc) {
        // Every question in exactly one of the first three cells; every wrong character typed, corrected or
        // not, in the next.
        return [['全對', round.correct + '', '/' + total], ['有錯字', round.wrong + '', '題'], ['逾時', round.missed + '', '題'], ['打錯過', round.charsWrong + '', '字']].concat(this.resultTail(round, acc));
      },
      reviewRow: function (o) {
        var q = o.question;
        var live = L.compareText(o.typed, q.qn);
        var target = Array.from(q.qn.replace(/[\r\n]/g, ''));
        var typed = Array.from(String(o.typed || '').replace(/[\r\n]/g, ''));
        var tag = o.result === 'right' ? h('span', { class: 'tag fixed', text: '改過錯字' }) : o.result === 'missed' ? h('span', { class: 'tag missed', text: '逾時' }) : h('span', { class: 'tag wrong', text: '有錯字' });
        var sent = h('span', { class: 'sent' });
        target.forEach(function (c, i) {
          var m = live.targetMarks[i];
          sent.appendChild(h('span', { class: m === 'bad' || m === 'skip' ? 'bad' : '', text: c }));
        });
        var fixed = o.wrongChars - live.wrong;
        var yours = h('span', { class: 'typed' }, [typed.length ? '你打了：' : '沒有輸入']);
        typed.forEach(function (c, i) {
          yours.appendChild(live.marks[i] ? document.createTextNode(c) : h('span', { text: c }));
        });
        // The sentence above what was typed, each on its own line however long; the corrections apart, so
        // that they never run on from the sentence's own full stop.
        var lines = h('div', { class: 'lines' }, [sent, yours, fixed > 0 ? h('span', { class: 'fixed-note', text: '（改正了 ' + fixed + ' 個錯字）' }) : null]);
        return h('div', { class: 'rv text-row' }, [tag, lines]);
      },
    });
  };

  LumModes.passage = function (E) {
    var T = textShared(E);
    var targetClass = T.targetClass;

    function buildPassage(view, text) {
      view.chars = [];
      Array.from(String(text)).forEach(function (c) {
        if (c === '\n') {
          view.passage.appendChild(h('br'));
        } else {
          var s = h('span', { text: c });
          view.chars.push(s);
          view.passage.appendChild(s);
        }
      });
    }

    function renderPassage() {
      var round = E.round();
      var view = E.view();
      var live = round.phase === 'ask' ? round.live : L.compareText(round.outcomes[0] ? round.outcomes[0].typed : '', round.questions[0].qn);
      var cur = null;
      var cursor = round.phase === 'ask' ? live.reached : -1;
      view.chars.forEach(function (s, i) {
        var cls = targetClass(live, i, cursor);
        if (i === cursor) cur = s;
        if (s.className !== cls) s.className = cls;
      });
      if (cur) {
        // Scrolled by whole lines, so that no line shows cut in half.
        var p = view.passage;
        var lh = parseFloat(getComputedStyle(p).lineHeight) || 1;
        var top = Math.max(0, Math.round((cur.offsetTop - p.clientHeight / 2) / lh) * lh);
        if (p.scrollTop !== top) p.scrollTop = top;
      }
      view.counter.textContent = '已打 ' + live.reached + ' / ' + live.length + ' 字　打錯過 ' + round.charsWrong + ' 字' + (live.skipped ? '　漏打 ' + live.skipped + ' 字' : '');
      view.meter.style.width = (live.length ? (live.reached * 100) / live.length : 0) + '%';
    }

    return T.base({
      layout: 'B',
      progressLabel: '進度',
      speedUnit: '字/分',
      noQuestions: '這個遊戲的題目資料裏沒有文章。',
      reviewTitle: '打錯的地方',
      againLabel: '再試一次',
      allRight: '太棒了！一個錯字也沒有打過。',
      questions: function (data) {
        return [{ index: 0, time: 0, qn: data.text, answers: [], audio: '' }];
      },
      hasContent: function (data) {
        return !!data.text;
      },
      startProgress: function (data) {
        return '0/' + Array.from(data.text.replace(/[\r\n]/g, '')).length;
      },
      facts: function (data) {
        var n = Array.from(data.text.replace(/[\r\n]/g, '')).length;
        return ['全文共', h('b', { text: String(n) }), '字，沒有時間限制'];
      },
      progress: function (round) {
        var len = Array.from(round.questions[0].qn.replace(/[\r\n]/g, '')).length;
        var reached = round.phase === 'ask' ? round.live.reached : round.outcomes[0] ? round.outcomes[0].reached : 0;
        return reached + '/' + len;
      },
      createRound: function (qs, clock) {
        return L.createTextRound(qs, clock, { singlePassage: true });
      },
      build: function (q, view, parts, cfg) {
        view.passage = h('div', { class: 'passage' });
        var wrap = h('div', { class: 'passage-wrap' }, [view.passage]);
        var bg = L.dataUrl(E.data().graphic);
        if (bg) wrap.style.backgroundImage = 'url("' + bg + '")';
        view.input = h('textarea', { class: 'passage-field', id: 'answerInput', autocomplete: 'off', spellcheck: 'false', placeholder: '在這裏輸入上面的文章…' });
        view.meter = h('div');
        view.counter = h('span');
        var doneBtn = h('button', {
          class: 'done-btn',
          id: 'btnFinish',
          text: '完成',
          onclick: function () {
            E.handle(E.round().submit());
          },
        });
        parts.push(wrap, view.input, h('div', { class: 'passage-bar' }, [view.counter, h('div', { class: 'meter' }, [view.meter]), doneBtn]));
        parts.push(h('div', { class: 'hint' }, cfg.hintKeys(h)));
        buildPassage(view, q.qn);
      },
      wire: function (view) {
        T.wireInput(view.input, false);
      },
      render: renderPassage,
      resultCells: function (round, total, acc) {
        return [['打對', round.charsRight + '', '字'], ['打錯過', round.charsWrong + '', '字'], ['漏打', round.charsSkipped + '', '字']].concat(this.resultTail(round, acc));
      },
      // Each slip where it stands: "wanted / typed", a left-out character, an extra one.
      reviewRow: function (o) {
        var q = o.question;
        var live = L.compareText(o.typed, q.qn);
        var target = Array.from(q.qn.replace(/[\r\n]/g, ''));
        var typed = Array.from(String(o.typed || '').replace(/[\r\n]/g, ''));
        var tag = o.result === 'right' ? h('span', { class: 'tag fixed', text: '改過錯字' }) : o.result === 'missed' ? h('span', { class: 'tag missed', text: '逾時' }) : h('span', { class: 'tag wrong', text: '有錯字' });
        var sent = h('span', { class: 'sent' });
        target.forEach(function (c, i) {
          var m = live.targetMarks[i];
          sent.appendChild(h('span', { class: m === 'bad' || m === 'skip' ? 'bad' : '', text: c }));
        });
        var fixedNote = o.wrongChars > live.wrong ? '，改正了 ' + (o.wrongChars - live.wrong) + ' 個錯字' : '';
        var slips = h('div', { class: 'rv slips' });
        var shown = 0;
        var total = 0;
        var ti = 0;
        var slip = function (parts) {
          total++;
          if (shown >= 12) return;
          shown++;
          slips.appendChild(h('span', { class: 'slip' }, parts));
        };
        target.forEach(function (c, j) {
          for (var k = 0; k < live.extraBefore[j]; k++) slip(['多打了「', h('span', { class: 'got', text: typed[ti++] }), '」']);
          var m = live.targetMarks[j];
          if (m === 'ok') ti++;
          else if (m === 'bad') slip(['「', h('span', { class: 'want', text: c }), '」打成「', h('span', { class: 'got', text: typed[ti++] }), '」']);
          else if (m === 'skip') slip(['漏打「', h('span', { class: 'want', text: c }), '」']);
        });
        if (total > shown) slips.appendChild(h('span', { class: 'slip', text: '……還有 ' + (total - shown) + ' 處' }));
        var frag = document.createDocumentFragment();
        var summary = '打對 ' + live.correct + ' / ' + live.length + ' 字，留下錯字 ' + live.wrong + ' 個' + (live.skipped ? '，漏打 ' + live.skipped + ' 字' : '') + fixedNote;
        if (live.reached < live.length) summary += '，未打 ' + (live.length - live.reached) + ' 字';
        frag.appendChild(h('div', { class: 'rv' }, [tag, h('span', { class: 'a', text: summary })]));
        if (total) frag.appendChild(slips);
        frag.appendChild(h('div', { class: 'rv' }, [sent]));
        return frag;
      },
    });
  };
})();
