/* The page side shared by the five games: screens, keyboard, sounds, music and the commands to the player.
   Each game's own part calls LumEngine.boot with what makes it different. */
var LumEngine = (function () {
  'use strict';
  var L = LumLogic;

  // ---------------------------------------------------------------- small helpers

  function h(tag, attrs, children) {
    var el = document.createElement(tag);
    if (attrs) {
      Object.keys(attrs).forEach(function (k) {
        var v = attrs[k];
        if (v === undefined || v === null || v === false) return;
        if (k === 'class') el.className = v;
        else if (k === 'text') el.textContent = v;
        else if (k.slice(0, 2) === 'on') el.addEventListener(k.slice(2), v);
        else el.setAttribute(k, v === true ? '' : v);
      });
    }
    [].concat(children === undefined ? [] : children).forEach(function (c) {
      if (c === null || c === undefined || c === false) return;
      el.appendChild(typeof c === 'string' || typeof c === 'number' ? document.createTextNode(String(c)) : c);
    });
    return el;
  }

  function $(id) {
    return document.getElementById(id);
  }

  function contentBox(box) {
    var cs = getComputedStyle(box);
    return {
      w: box.clientWidth - parseFloat(cs.paddingLeft) - parseFloat(cs.paddingRight),
      h: box.clientHeight - parseFloat(cs.paddingTop) - parseFloat(cs.paddingBottom),
    };
  }

  // Sizes a text element (sized by its content) to fit the content box of box: the largest font from maxPx
  // down to minPx on one line, else wrapped and smaller still. Returns the font size chosen.
  function fitInto(el, box, maxPx, minPx) {
    var room = contentBox(box);
    function fits(px) {
      el.style.fontSize = px + 'px';
      var r = el.getBoundingClientRect();
      return r.width <= room.w + 0.5 && r.height <= room.h + 0.5;
    }
    el.style.whiteSpace = 'nowrap';
    el.style.maxWidth = 'none';
    var px;
    for (px = maxPx; px > minPx; px = Math.floor(px * 0.92)) if (fits(px)) return px;
    if (fits(minPx)) return minPx;
    el.style.whiteSpace = 'normal';
    el.style.maxWidth = room.w + 'px';
    el.style.overflowWrap = 'anywhere';
    for (px = minPx; px > 10; px = Math.floor(px * 0.92)) if (fits(px)) return px;
    fits(10);
    return 10;
  }

  // Shrinks the font of a box whose content wraps inside it until nothing spills over its edges.
  function fitWithin(el, maxPx, minPx) {
    var px = maxPx;
    el.style.fontSize = px + 'px';
    while (px > minPx && (el.scrollHeight > el.clientHeight + 1 || el.scrollWidth > el.clientWidth + 1)) {
      px = Math.max(minPx, Math.floor(px * 0.92));
      el.style.fontSize = px + 'px';
    }
    return px;
  }

  function now() {
    return performance.now();
  }

  function sendCommand(command, args) {
    if (typeof window.fscommand === 'function') {
      try {
        window.fscommand(command, args);
      } catch (e) {
        /* the page keeps working without a player */
      }
    }
  }

  // ---------------------------------------------------------------- sound effects, synthesised

  var Sound = {
    ctx: null,
    ensure: function () {
      if (!this.ctx) {
        var AC = window.AudioContext || window.webkitAudioContext;
        if (!AC) return null;
        try {
          this.ctx = new AC();
        } catch (e) {
          return null;
        }
      }
      if (this.ctx.state === 'suspended') this.ctx.resume();
      return this.ctx;
    },
    tone: function (freq, at, dur, type, gain) {
      var ctx = this.ensure();
      if (!ctx) return;
      var t = ctx.currentTime + at;
      var osc = ctx.createOscillator();
      var g = ctx.createGain();
      osc.type = type || 'sine';
      osc.frequency.setValueAtTime(freq, t);
      g.gain.setValueAtTime(0.0001, t);
      g.gain.exponentialRampToValueAtTime(gain || 0.18, t + 0.015);
      g.gain.exponentialRampToValueAtTime(0.0001, t + dur);
      osc.connect(g);
      g.connect(ctx.destination);
      osc.start(t);
      osc.stop(t + dur + 0.05);
    },
    right: function () {
      this.tone(784, 0, 0.14, 'triangle', 0.22);
      this.tone(1175, 0.09, 0.24, 'triangle', 0.2);
    },
    wrong: function () {
      this.tone(220, 0, 0.16, 'square', 0.08);
      this.tone(165, 0.12, 0.26, 'square', 0.08);
    },
    missed: function () {
      this.tone(392, 0, 0.18, 'sine', 0.16);
      this.tone(294, 0.16, 0.34, 'sine', 0.16);
    },
    key: function () {
      this.tone(1320, 0, 0.04, 'sine', 0.05);
    },
    tick: function () {
      this.tone(1000, 0, 0.06, 'square', 0.04);
    },
    fanfare: function () {
      var notes = [523, 659, 784, 1047];
      for (var i = 0; i < notes.length; i++) this.tone(notes[i], i * 0.12, 0.3, 'triangle', 0.18);
    },
  };

  // ---------------------------------------------------------------- music and recorded prompts

  var Music = {
    el: null,
    vol: 1,
    start: function (ref, vol) {
      var url = L.dataUrl(ref);
      if (!url) return;
      if (!this.el) {
        this.el = new Audio();
        this.el.loop = true;
        this.el.src = url;
      }
      this.vol = Math.max(0, Math.min(1, vol / 100));
      this.el.volume = this.vol;
      var p = this.el.play();
      if (p && p.catch) p.catch(function () {});
    },
    duck: function (on) {
      if (this.el) this.el.volume = on ? this.vol * 0.3 : this.vol;
    },
    stop: function () {
      if (this.el) this.el.pause();
    },
  };

  var Prompt = {
    el: null,
    play: function (ref) {
      this.stop();
      var url = L.dataUrl(ref);
      if (!url) return;
      var a = new Audio(url);
      this.el = a;
      Music.duck(true);
      a.addEventListener('ended', function () {
        Music.duck(false);
      });
      a.addEventListener('error', function () {
        Music.duck(false);
      });
      var p = a.play();
      if (p && p.catch)
        p.catch(function () {
          Music.duck(false);
        });
    },
    stop: function () {
      if (this.el) this.el.pause();
      this.el = null;
      Music.duck(false);
    },
  };

  // ---------------------------------------------------------------- the engine

  var cfg = null;
  var data = null;
  var round = null;
  var screen = 'loading';
  var errorText = '';
  var loopTimer = 0;
  var resultShownAt = 0;
  var lastSecond = -1;
  var quitSent = false;
  var composing = false;
  var view = {};

  // Leaving from an error screen says so ("ERROR"): nothing was played, so the program skips its ending.
  function quit() {
    if (quitSent) return;
    quitSent = true;
    Prompt.stop();
    Music.stop();
    if (loopTimer) clearInterval(loopTimer);
    loopTimer = 0;
    sendCommand('QUIT', screen === 'error' ? 'ERROR' : '');
    $('goodbye').hidden = false;
  }

  function setScreen(name, content) {
    screen = name;
    var s = $('screen');
    s.className = 'screen-' + name;
    // Nothing to count before the game has data.
    $('stage').classList.toggle('quiet-stats', name === 'loading' || name === 'error');
    s.textContent = '';
    [].concat(content).forEach(function (c) {
      if (c) s.appendChild(c);
    });
    hideImeNotice();
  }

  function chip(id, label, unit) {
    return h('div', { class: 'chip' }, [
      h('span', { class: 'k', text: label }),
      h('span', { class: 'v' }, [h('span', { id: id, text: '0' }), unit ? h('small', { text: unit }) : null]),
    ]);
  }

  // The programs' landscape: sky, sun, clouds and misty green hills.
  function scenery() {
    var w = 1024;
    var ht = 768;
    var hills = [
      [0.8, 0.07, 0.3, 1.6, 'rgba(159,216,176,.59)'],
      [0.86, 0.05, 1.9, 2.3, 'rgba(111,194,138,.67)'],
      [0.92, 0.04, 0.8, 3.1, 'rgba(76,175,106,.78)'],
    ];
    var svg = '<svg xmlns="http://www.w3.org/2000/svg" width="1024" height="768" viewBox="0 0 1024 768">';
    [[0.06, 0.28, 0.9], [0.78, 0.3, 1.1], [0.45, 0.1, 0.7]].forEach(function (c) {
      var x = c[0] * w;
      var y = c[1] * ht;
      var k = c[2] * 40;
      svg += '<g fill="rgba(255,255,255,.85)"><ellipse cx="' + x + '" cy="' + y + '" rx="' + k * 2.2 + '" ry="' + k * 0.8 + '"/>';
      svg += '<circle cx="' + (x - k * 0.7) + '" cy="' + (y - k * 0.5) + '" r="' + k * 0.8 + '"/>';
      svg += '<circle cx="' + (x + k * 0.5) + '" cy="' + (y - k * 0.7) + '" r="' + k + '"/></g>';
    });
    hills.forEach(function (hl) {
      var d = 'M0 ' + ht;
      for (var x = 0; x <= w; x += 8) {
        var t = x / w;
        var y = ht * (hl[0] - hl[1] * (0.6 * Math.sin(t * Math.PI * hl[3] + hl[2]) + 0.4 * Math.sin(t * Math.PI * hl[3] * 2.3 + 1.3)));
        d += ' L' + x + ' ' + y.toFixed(1);
      }
      svg += '<path d="' + d + ' L' + w + ' ' + ht + ' Z" fill="' + hl[4] + '"/>';
    });
    svg += '<rect x="0" y="' + 0.7 * ht + '" width="' + w + '" height="' + 0.16 * ht + '" fill="url(#mist)"/>';
    svg += '<defs><linearGradient id="mist" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#fff" stop-opacity="0"/>';
    svg += '<stop offset=".6" stop-color="#fff" stop-opacity=".27"/><stop offset="1" stop-color="#fff" stop-opacity="0"/></linearGradient></defs></svg>';
    var el = h('div', { id: 'scenery' });
    el.innerHTML = svg;
    return el;
  }

  function buildFrame() {
    var stage = h('div', { id: 'stage', class: 'g' + cfg.game }, [
      scenery(),
      h('header', { id: 'topbar' }, [
        h('div', { class: 'badge', text: String(cfg.game) }),
        h('div', { id: 'gameTitle', text: cfg.title }),
        h('div', { id: 'stats' }, [
          chip('statScore', '分數'),
          chip('statProgress', cfg.mode === 'passage' ? '進度' : '題目'),
          chip('statAccuracy', '準確率', '%'),
          chip('statSpeed', '速度', cfg.mode === 'keys' ? '鍵/分' : '字/分'),
        ]),
        h('button', { id: 'btnExit', title: '離開', onclick: quit }, [h('span', { class: 'x', text: '✕' }), '離開']),
      ]),
      h('main', { id: 'screen' }),
      h('div', { id: 'imeNotice', hidden: true }),
      h('div', { id: 'goodbye', hidden: true, text: '再見！' }),
    ]);
    document.body.appendChild(stage);
    document.title = cfg.title;
  }

  function showImeNotice(text, small) {
    var n = $('imeNotice');
    n.textContent = '';
    n.appendChild(document.createTextNode(text));
    if (small) n.appendChild(h('small', { text: small }));
    n.hidden = false;
  }
  function hideImeNotice() {
    var n = $('imeNotice');
    if (n) n.hidden = true;
  }

  function updateStats() {
    var score = 0;
    var progress = '0';
    var acc = 0;
    var speed = 0;
    if (round) {
      score = round.liveScore ? round.liveScore() : round.score;
      acc = round.accuracy();
      speed = round.speed();
      if (cfg.mode === 'passage') {
        var len = Array.from(round.questions[0].qn.replace(/[\r\n]/g, '')).length;
        var reached = round.phase === 'ask' ? round.live.reached : round.outcomes[0] ? round.outcomes[0].reached : 0;
        progress = reached + '/' + len;
      } else {
        progress = Math.min(round.index + 1, round.questions.length) + '/' + round.questions.length;
      }
    } else if (data && data.questions) {
      progress = '0/' + data.questions.length;
    }
    $('statScore').textContent = String(score);
    $('statProgress').textContent = progress;
    $('statAccuracy').textContent = round ? String(acc) : '—';
    $('statSpeed').textContent = String(speed);
  }

  // ---------------------------------------------------------------- loading

  function showLoading() {
    setScreen('loading', h('div', { class: 'loading', text: '遊戲載入中…' }));
  }

  function showError(title, detail) {
    errorText = title + (detail ? '：' + detail : '');
    var btn = h('button', { class: 'btn', id: 'btnErrorQuit', onclick: quit }, ['離開遊戲', h('span', { class: 'keyhint', text: 'Esc' })]);
    setScreen(
      'error',
      h('div', { class: 'card center-card error-card' }, [
        h('div', { class: 'error-icon', text: '!' }),
        h('h1', { text: title }),
        h('p', { class: 'error-detail' }, detail),
        btn,
      ])
    );
    updateStats();
    btn.focus();
  }

  function loadData() {
    showLoading();
    var xhr = new XMLHttpRequest();
    var done = false;
    function failMissing() {
      if (done) return;
      done = true;
      showError('找不到遊戲資料', ['遊戲旁邊的資料檔 ', h('code', { text: 'data/typing.xml' }), ' 不存在或無法讀取。', h('br'), '請老師重新匯出或準備這個遊戲。']);
    }
    try {
      xhr.open('GET', 'data/typing.xml', true);
      xhr.overrideMimeType('text/plain; charset=utf-8');
      xhr.onload = function () {
        if (done) return;
        if ((xhr.status === 200 || xhr.status === 0) && xhr.responseText) {
          done = true;
          accept(xhr.responseText);
        } else {
          failMissing();
        }
      };
      xhr.onerror = failMissing;
      xhr.send();
    } catch (e) {
      failMissing();
    }
  }

  function accept(text) {
    var parsed;
    try {
      parsed = L.parseTyping(text, { game: cfg.game, defaultTime: cfg.defaultTime }, window.DOMParser);
    } catch (e) {
      var where = e.line ? '（第 ' + e.line + ' 行）' : '';
      showError('遊戲資料有錯誤', [
        '資料檔 ', h('code', { text: 'data/typing.xml' }), ' 的格式不正確' + where + '，', h('br'),
        '遊戲無法開始。請老師重新匯出或準備這個遊戲。',
      ]);
      return;
    }
    var wantLayout = cfg.mode === 'passage' ? 'B' : 'A';
    if (parsed.layout !== wantLayout) {
      showError('遊戲資料不相符', ['資料檔 ', h('code', { text: 'data/typing.xml' }), ' 是另一個遊戲的資料。']);
      return;
    }
    if (cfg.mode === 'passage' ? !parsed.text : !parsed.questions.length) {
      showError('沒有題目', ['資料檔 ', h('code', { text: 'data/typing.xml' }), cfg.mode === 'passage' ? ' 裏沒有文章。' : ' 裏沒有可以作答的題目。']);
      return;
    }
    data = parsed;
    showStart();
  }

  // ---------------------------------------------------------------- start screen

  function questionList() {
    if (cfg.mode === 'passage') return [{ index: 0, time: 0, qn: data.text, answers: [], audio: '' }];
    return data.questions;
  }

  // How to switch the input method, said on the start screen and again when the wrong kind of text arrives.
  var IME_SWITCH = '按 Ctrl＋空白鍵或 Shift 鍵切換';
  function imeLine() {
    return cfg.mode === 'keys'
      ? ['直接按字母鍵作答：請先', h('b', { text: '關閉中文輸入法' }), '（' + IME_SWITCH + '）']
      : ['要用中文輸入法作答：請先', h('b', { text: '打開倉頡輸入法' }), '（' + IME_SWITCH + '）'];
  }

  function showImeOffNotice() {
    showImeNotice('請先關閉中文輸入法', '這個遊戲要直接按英文字母鍵作答，輸入法打出的中文字不會計算。' + IME_SWITCH + '。');
  }

  function showStart() {
    round = null;
    var facts;
    if (cfg.mode === 'passage') {
      var n = Array.from(data.text.replace(/[\r\n]/g, '')).length;
      facts = ['全文共', h('b', { text: String(n) }), '字，沒有時間限制'];
    } else {
      var times = data.questions.map(function (q) {
        return q.time;
      });
      var same = times.every(function (t) {
        return t === times[0];
      });
      facts = ['共', h('b', { text: String(data.questions.length) }), '題，每題', same ? h('b', { text: String(times[0]) }) : '', same ? '秒' : '有限時'];
    }
    var btn = h('button', { class: 'btn', id: 'btnStart', onclick: begin }, ['開始遊戲', h('span', { class: 'keyhint', text: 'Enter' })]);
    setScreen(
      'start',
      h('div', { class: 'card center-card start-card' }, [
        h('div', { class: 'big-badge', text: String(cfg.game) }),
        h('h1', { text: cfg.title }),
        h('p', { class: 'tagline', text: cfg.tagline }),
        h(
          'ul',
          { class: 'howto' },
          cfg.howTo.map(function (t) {
            return h('li', { text: t });
          })
        ),
        h('p', { class: 'facts' }, facts),
        h('p', { class: 'ime-line', id: 'imeLine' }, imeLine()),
        data.unanswerable ? h('p', { class: 'notice-line', text: '有 ' + data.unanswerable + ' 題沒有設定答案，已略過。' }) : null,
        btn,
      ])
    );
    updateStats();
    btn.focus();
  }

  function begin() {
    if (screen !== 'start' && screen !== 'result') return;
    Sound.ensure();
    Music.start(data.bgm, data.vol);
    var qs = questionList();
    round = cfg.mode === 'keys' ? L.createKeyRound(qs, now) : L.createTextRound(qs, now, { singlePassage: cfg.mode === 'passage' });
    round.begin();
    showQuestion();
    if (!loopTimer) loopTimer = setInterval(loop, 100);
  }

  // ---------------------------------------------------------------- play screens

  var KEY_ROWS = ['qwertyuiop', 'asdfghjkl', 'zxcvbnm'];
  var MAX_DOTS = 24;

  function buildKeyboard() {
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

  function timerBar() {
    view.timer = h('div', { class: 'timer' }, [(view.timerFill = h('div', { class: 'timer-fill' })), (view.timerText = h('span', { class: 'timer-text' }))]);
    return view.timer;
  }

  // A loudspeaker with sound waves, drawn so that it never depends on an emoji font.
  var SPEAKER_ICON =
    '<svg viewBox="0 0 24 24" width="30" height="30" aria-hidden="true">' +
    '<path d="M3 9.5h4l5.5-4.5v14L7 14.5H3z" fill="#fff" stroke="#fff" stroke-width="1.2" stroke-linejoin="round"/>' +
    '<path d="M15.5 9a4.2 4.2 0 0 1 0 6M18 6.5a7.8 7.8 0 0 1 0 11" fill="none" stroke="#fff" stroke-width="2.2" stroke-linecap="round"/></svg>';

  function replayButton(q) {
    if (!q.audio) return null;
    var btn = h('button', {
      class: 'replay',
      id: 'btnReplay',
      title: '再聽一次',
      onclick: function (e) {
        e.stopPropagation();
        Prompt.play(q.audio);
        refocus();
      },
    });
    btn.innerHTML = SPEAKER_ICON;
    return btn;
  }

  function showQuestion() {
    var q = round.current();
    view = {};
    composing = false; // the field that composed is gone
    lastSecond = -1;
    var parts = [timerBar()];
    if (cfg.mode !== 'passage') parts.push((view.qcount = h('div', { class: 'qcount', text: '第 ' + (round.index + 1) + ' 題 / 共 ' + round.questions.length + ' 題' })));
    parts.push((view.streak = h('div', { class: 'streak', hidden: true })));
    if (cfg.mode === 'keys') {
      view.card = h('div', { class: 'card prompt-card' }, [cfg.renderPrompt(q, h), replayButton(q)]);
      view.answer = h('div', { class: 'answer-row' });
      view.feedback = h('div', { class: 'feedback' });
      // Holds the keyboard focus so that text an input method commits arrives somewhere: it is never an
      // answer, and it tells the learner to switch the input method off.
      view.trap = h('textarea', { class: 'key-trap', id: 'keyTrap', autocomplete: 'off', spellcheck: 'false', tabindex: '-1', 'aria-hidden': 'true' });
      parts.push(view.card, view.answer, view.feedback, buildKeyboard(), view.trap);
      parts.push(h('div', { class: 'hint' }, cfg.hintKeys(h)));
    } else if (cfg.mode === 'sentence') {
      view.sentence = h('div', { class: 'sentence' });
      view.typedLine = h('div', { class: 'typed-line' });
      view.card = h('div', { class: 'card sentence-card' }, [view.sentence, view.typedLine, replayButton(q)]);
      view.input = h('input', { class: 'ime-field', id: 'answerInput', type: 'text', autocomplete: 'off', spellcheck: 'false', placeholder: '在這裏輸入句子…' });
      view.feedback = h('div', { class: 'feedback', style: 'top: 420px' });
      // One dot per question while they fit on one line; beyond that a count and a bar.
      view.track = round.questions.length <= MAX_DOTS ? h('div', { class: 'track' }) : h('div', { class: 'track summary' });
      parts.push(view.card, view.input, view.feedback, view.track);
      parts.push(h('div', { class: 'tip' }, ['小提示：打出字碼後按', h('b', { text: '空白鍵' }), '或數字鍵選字，整句打完按', h('b', { text: 'Enter' }), '交出']));
      parts.push(h('div', { class: 'hint' }, cfg.hintKeys(h)));
    } else {
      view.passage = h('div', { class: 'passage' });
      var wrap = h('div', { class: 'passage-wrap' }, [view.passage]);
      var bg = L.dataUrl(data.graphic);
      if (bg) wrap.style.backgroundImage = 'url("' + bg + '")';
      view.input = h('textarea', { class: 'passage-field', id: 'answerInput', autocomplete: 'off', spellcheck: 'false', placeholder: '在這裏輸入上面的文章…' });
      view.meter = h('div');
      view.counter = h('span');
      var doneBtn = h('button', { class: 'done-btn', id: 'btnFinish', text: '完成', onclick: function () {
        handle(round.submit());
      } });
      parts.push(wrap, view.input, h('div', { class: 'passage-bar' }, [view.counter, h('div', { class: 'meter' }, [view.meter]), doneBtn]));
      parts.push(h('div', { class: 'hint' }, cfg.hintKeys(h)));
      buildPassage(q.qn);
    }
    setScreen('play', parts);
    if (view.input) wireInput(view.input);
    if (view.trap) wireTrap(view.trap);
    if (q.audio) Prompt.play(q.audio);
    var fit = view.card && view.card.querySelector('[data-fit]');
    if (fit) fitInto(fit, view.card, Number(fit.getAttribute('data-fit')), Number(fit.getAttribute('data-fit-min')));
    renderPlay();
    if (view.sentence) fitWithin(view.sentence, 46, 16);
    refocus();
  }

  function buildPassage(text) {
    view.chars = [];
    String(text)
      .split('')
      .reduce(function (acc, c) {
        // keep surrogate pairs together
        if (acc.length && /[\ud800-\udbff]$/.test(acc[acc.length - 1])) acc[acc.length - 1] += c;
        else acc.push(c);
        return acc;
      }, [])
      .forEach(function (c) {
        if (c === '\n') {
          view.passage.appendChild(h('br'));
        } else {
          var s = h('span', { text: c });
          view.chars.push(s);
          view.passage.appendChild(s);
        }
      });
  }

  function wireTrap(trap) {
    function swallow() {
      if (composing || !trap.value) return;
      if (/[^\x00-\x7f]/.test(trap.value)) showImeOffNotice();
      trap.value = '';
    }
    trap.addEventListener('compositionstart', function () {
      composing = true;
      showImeOffNotice();
    });
    trap.addEventListener('compositionend', function () {
      composing = false;
      swallow();
    });
    trap.addEventListener('input', swallow);
  }

  function refocus() {
    if (quitSent) return;
    if (screen === 'play' && (view.input || view.trap)) (view.input || view.trap).focus();
    else if (document.activeElement && document.activeElement !== document.body && screen === 'play') document.activeElement.blur();
  }

  function wireInput(input) {
    input.addEventListener('compositionstart', function () {
      composing = true;
    });
    input.addEventListener('compositionend', function () {
      composing = false;
      onText();
    });
    input.addEventListener('input', function (e) {
      if (e.isComposing || composing) return;
      onText();
    });
    input.addEventListener('keydown', function (e) {
      if (L.isComposingKey(e)) return;
      if (e.key === 'Enter') {
        // A passage ends at its last character or by the finish button, never by a stray Enter.
        e.preventDefault();
        if (cfg.mode !== 'passage') handle(round.submit());
      }
    });
  }

  function onText() {
    if (!round || round.phase !== 'ask') return;
    var value = view.input.value;
    if (L.hasLatinLetters(value)) showImeNotice('請打開倉頡輸入法，輸入中文字', '現在輸入的是英文字母。' + IME_SWITCH + '，把英文字母刪掉後再打。');
    else hideImeNotice();
    handle(round.setText(value));
  }

  function handle(ev) {
    if (!ev) return;
    if (ev === 'typed') {
      if (cfg.mode === 'keys') Sound.key();
    } else if (ev === 'right') {
      Sound.right();
      Prompt.stop();
    } else if (ev === 'wrong') {
      Sound.wrong();
    } else if (ev === 'missed') {
      Sound.missed();
      Prompt.stop();
    } else if (ev === 'finished') {
      Prompt.stop();
    } else if (ev === 'incomplete') {
      Sound.wrong();
    }
    if (round.phase === 'done') {
      showResult();
      return;
    }
    if (ev === 'next') {
      showQuestion();
      return;
    }
    renderPlay(ev);
  }

  function answerHtml(q) {
    return q.answers.map(function (a, i) {
      return h('span', null, [
        i ? ' / ' : '',
        h('span', { class: 'code', text: a }),
        ' ',
        h('span', { class: 'rad', text: L.codeToRadicals(a) }),
      ]);
    });
  }

  function renderPlay(ev) {
    var q = round.current();
    // timer
    var limit = round.limitMs();
    if (limit && round.phase !== 'ask') {
      // Answered: the bar keeps the time that was left and says how the question ended.
      var result = round.outcomes[round.index] ? round.outcomes[round.index].result : '';
      if (result === 'missed') view.timerFill.style.width = '0%';
      view.timerText.textContent = result === 'right' ? '答對了！' : result === 'missed' ? '時間到' : '已交出';
    } else if (limit) {
      var rem = round.remainingMs();
      var frac = rem / limit;
      view.timerFill.style.width = Math.max(0, Math.min(100, frac * 100)) + '%';
      view.timer.className = 'timer' + (frac <= 0.2 ? ' danger' : frac <= 0.45 ? ' warn' : '');
      var secs = Math.ceil(rem / 1000);
      view.timerText.textContent = '剩下 ' + secs + ' 秒';
      if (round.phase === 'ask' && secs <= 3 && secs > 0 && secs !== lastSecond && limit > 3000) Sound.tick();
      lastSecond = secs;
    } else {
      view.timer.className = 'timer clock';
      view.timerText.className = 'timer-text left';
      view.timerText.textContent = '用時 ' + L.formatDuration(round.activeMs());
    }
    if (round.streak >= 2) {
      view.streak.hidden = false;
      view.streak.textContent = '連續答對 ' + round.streak + ' 題！';
    } else {
      view.streak.hidden = true;
    }
    if (cfg.mode === 'keys') renderKeys(q, ev);
    else if (cfg.mode === 'sentence') renderSentence(q, ev);
    else renderPassage(ev);
    updateStats();
  }

  function renderKeys(q, ev) {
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
      fb.appendChild(h('span', { class: 'pill wrong' }, ['「', h('span', { class: 'code', text: tries[tries.length - 1] }), '」不對，再試一次！']));
    } else if (ev === 'missed') {
      view.card.className = 'card prompt-card missed';
      fb.textContent = '';
      fb.appendChild(h('span', { class: 'pill missed' }, ['時間到！答案是 '].concat(answerHtml(q))));
      // Light up the keys of the first accepted code, so the learner sees where the answer lies.
      Array.from(q.answers[0] || '').forEach(function (k) {
        if (view.keys[k]) view.keys[k].classList.add('show');
      });
    } else if (round.phase === 'ask' && !fb.firstChild) {
      fb.appendChild(h('span', { class: 'pill info', text: cfg.askLine }));
    } else {
      return;
    }
    fitWithin(fb, 26, 12);
  }

  // The class of target character i: right, typed wrong, left out, the next to type; an extra character
  // typed before it is marked on its left edge.
  function targetClass(live, i, cursor) {
    var m = live.targetMarks[i];
    var cls = m === 'ok' ? 'ok' : m === 'bad' ? 'bad' : m === 'skip' ? 'bad skip' : i === cursor ? 'cur' : '';
    if (live.extraBefore[i]) cls += ' extra';
    return cls;
  }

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

  function renderPassage() {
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

  function loop() {
    if (!round || screen !== 'play') return;
    var ev = round.tick();
    if (ev) handle(ev);
    else renderPlay();
  }

  // ---------------------------------------------------------------- result

  function showResult() {
    Prompt.stop();
    resultShownAt = now();
    var total = round.questions.length;
    var acc = round.accuracy();
    var answered = round.correct;
    var nStars = cfg.mode === 'passage' ? (acc >= 95 ? 3 : acc >= 80 ? 2 : acc >= 50 ? 1 : 0) : L.stars(acc, answered, total);
    var cells;
    if (cfg.mode === 'keys') {
      cells = [
        ['答對', round.correct + '', '/' + total],
        ['答錯次數', round.wrong + '', '次'],
        ['逾時', round.missed + '', '題'],
        ['準確率', acc + '', '%'],
        ['速度', round.speed() + '', '鍵/分'],
        ['用時', L.formatDuration(round.activeMs()), ''],
      ];
    } else {
      // Every question in exactly one of the first three cells; every wrong character typed, corrected or
      // not, in the next.
      cells = (
        cfg.mode === 'passage'
          ? [['打對', round.charsRight + '', '字'], ['打錯過', round.charsWrong + '', '字'], ['漏打', round.charsSkipped + '', '字']]
          : [['全對', round.correct + '', '/' + total], ['有錯字', round.wrong + '', '題'], ['逾時', round.missed + '', '題'], ['打錯過', round.charsWrong + '', '字']]
      ).concat([
        ['準確率', acc + '', '%'],
        ['速度', round.speed() + '', '字/分'],
        ['用時', L.formatDuration(round.activeMs()), ''],
      ]);
    }
    var review = h('div', { class: 'review', id: 'review' });
    var items = round.outcomes.filter(function (o) {
      return o && (o.result !== 'right' || (o.wrongTries && o.wrongTries.length) || o.wrongChars);
    });
    if (!items.length) {
      review.appendChild(h('div', { class: 'all-right', text: cfg.mode === 'passage' ? '太棒了！一個錯字也沒有打過。' : '太棒了！全部一次答對，沒有要再練習的題目。' }));
    } else {
      items.forEach(function (o) {
        review.appendChild(reviewRow(o));
      });
    }
    var retry = cfg.mode !== 'passage' || data.retry;
    var buttons = [
      retry ? h('button', { class: 'btn', id: 'btnAgain', onclick: begin }, [cfg.mode === 'passage' ? '再試一次' : '再玩一次']) : null,
      h('button', { class: 'btn quiet', id: 'btnQuit', onclick: quit }, ['離開', h('span', { class: 'keyhint', text: 'Esc' })]),
    ];
    var starEls = [0, 1, 2].map(function (i) {
      return h('span', { class: i < nStars ? 'on' : '', text: '★' });
    });
    setScreen(
      'result',
      h('div', { class: 'card result-card' }, [
        h('h1', { text: nStars >= 2 ? '做得好！' : '遊戲完成' }),
        h('div', { class: 'stars' }, starEls),
        h('div', { class: 'final-score' }, [String(round.score), h('small', { text: '分' })]),
        h(
          'div',
          { class: 'result-grid' },
          cells.map(function (c) {
            return h('div', { class: 'cell' }, [h('div', { class: 'k', text: c[0] }), h('div', { class: 'v' }, [c[1], c[2] ? h('small', { text: c[2] }) : null])]);
          })
        ),
        h('div', { class: 'review-title', text: cfg.mode === 'passage' ? '打錯的地方' : '要再練習的題目' }),
        review,
        h('div', { class: 'result-buttons' }, buttons),
      ])
    );
    updateStats();
    Sound.fanfare();
  }

  function reviewRow(o) {
    var q = o.question;
    var tag = o.result === 'missed' ? h('span', { class: 'tag missed', text: '逾時' }) : h('span', { class: 'tag wrong', text: cfg.mode === 'keys' ? '曾答錯' : '有錯字' });
    if (cfg.mode === 'keys') {
      var tries = o.wrongTries.length ? h('span', { class: 'tries', text: '你打了：' + o.wrongTries.join('、') }) : null;
      var answer = h('span', { class: 'a' }, ['答案 ']);
      q.answers.forEach(function (a, i) {
        if (i) answer.appendChild(document.createTextNode(' / '));
        answer.appendChild(h('b', { text: a }));
        answer.appendChild(h('span', { class: 'rad', text: ' ' + L.codeToRadicals(a) }));
      });
      return h('div', { class: 'rv' }, [tag, h('span', { class: 'q' }, cfg.reviewPrompt(q, h)), answer, tries]);
    }
    var live = L.compareText(o.typed, q.qn);
    var target = Array.from(q.qn.replace(/[\r\n]/g, ''));
    var typed = Array.from(String(o.typed || '').replace(/[\r\n]/g, ''));
    if (o.result === 'right') tag = h('span', { class: 'tag fixed', text: '改過錯字' });
    var sent = h('span', { class: 'sent' });
    target.forEach(function (c, i) {
      var m = live.targetMarks[i];
      sent.appendChild(h('span', { class: m === 'bad' || m === 'skip' ? 'bad' : '', text: c }));
    });
    var fixedNote = o.wrongChars > live.wrong ? '，改正了 ' + (o.wrongChars - live.wrong) + ' 個錯字' : '';
    if (cfg.mode === 'passage') {
      // Each slip where it stands: "wanted / typed", a left-out character, an extra one.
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
    }
    var yours = h('span', { class: 'typed' }, [typed.length ? '你打了：' : '沒有輸入']);
    typed.forEach(function (c, i) {
      yours.appendChild(live.marks[i] ? document.createTextNode(c) : h('span', { text: c }));
    });
    if (fixedNote) yours.appendChild(document.createTextNode(fixedNote));
    return h('div', { class: 'rv' }, [tag, sent, yours]);
  }

  // ---------------------------------------------------------------- keyboard

  // Which keys are down, as this page saw them: true while held, else the time of the release. The window
  // system does not always mark a repeat: a release and a press at once, or a press of a key that is
  // already down and repeating, are the key held, not pressed anew.
  var keysDown = {};
  var REPEAT_GAP_MS = 60;
  var HOLD_STALE_MS = 800;

  function freshPress(e) {
    var k = e.code || e.key;
    var before = keysDown[k];
    keysDown[k] = { down: true, at: e.timeStamp };
    if (e.repeat) return false;
    if (!before) return true;
    if (before.down) return e.timeStamp - before.at > HOLD_STALE_MS;
    return e.timeStamp - before.at > REPEAT_GAP_MS;
  }

  function onKeyUp(e) {
    keysDown[e.code || e.key] = { down: false, at: e.timeStamp };
    // A button clicks on the release of Space: the press already decided what happens.
    if ((e.key === ' ' || e.key === 'Enter') && screen !== 'play') e.preventDefault();
  }

  function onKeyDown(e) {
    if (quitSent) return;
    var composingKey = L.isComposingKey(e);
    if (e.key === 'Escape' && !composingKey && !composing) {
      e.preventDefault();
      quit();
      return;
    }
    // On the screens between games only a fresh press acts: a key held down (from the opening movie, or
    // from the last answer) repeats without acting, and its repeats never reach the focused button.
    var confirmKey = e.key === 'Enter' || e.key === ' ';
    var fresh = freshPress(e);
    if (screen === 'start' || screen === 'error' || screen === 'result' || screen === 'loading') {
      if (!confirmKey) return;
      e.preventDefault();
      if (!fresh) return;
      if (screen === 'start') begin();
      else if (screen === 'error') quit();
      else if (screen === 'result' && now() - resultShownAt > 1500 && (cfg.mode !== 'passage' || data.retry)) begin();
      return;
    }
    if (screen !== 'play' || cfg.mode !== 'keys') return;
    if (composingKey) {
      // The input method is swallowing the keys: they are not the learner's answer.
      e.preventDefault();
      showImeOffNotice();
      return;
    }
    if (e.ctrlKey || e.altKey || e.metaKey) return;
    var k = e.key;
    if (k && k.length === 1 && /[a-zA-Z]/.test(k)) {
      e.preventDefault();
      hideImeNotice();
      pressKey(k.toLowerCase());
      handle(round.typeKey(k));
    } else if (k === 'Backspace') {
      e.preventDefault();
      handle(round.backspace());
    } else if (k === 'Enter' || k === ' ' || k === 'Spacebar') {
      e.preventDefault();
      handle(round.submit());
    }
  }

  function pressKey(k) {
    var el = view.keys && view.keys[k];
    if (!el) return;
    el.classList.add('down');
    setTimeout(function () {
      el.classList.remove('down');
    }, 160);
  }

  // ---------------------------------------------------------------- state for the player's tests

  function gameState() {
    var st = {
      game: cfg ? cfg.game : 0,
      screen: quitSent ? 'quit' : screen,
      error: screen === 'error' ? errorText : '',
      questionIndex: round ? round.index : -1,
      total: round ? round.questions.length : data && data.questions ? data.questions.length : data ? 1 : 0,
      phase: round ? round.phase : '',
      score: round ? (round.liveScore ? round.liveScore() : round.score) : 0,
      correct: round ? round.correct : 0,
      wrong: round ? round.wrong : 0,
      missed: round ? round.missed : 0,
      accuracy: round ? round.accuracy() : 0,
      speed: round ? round.speed() : 0,
      typed: round ? (cfg.mode === 'keys' ? round.typed : round.text) : '',
      imeNotice: !!($('imeNotice') && !$('imeNotice').hidden),
      music: data ? data.bgm : '',
      volume: Music.el ? Math.round(Music.el.volume * 100) : 0,
    };
    if (round && cfg.mode !== 'keys') {
      st.charsRight = round.charsRight + (round.phase === 'ask' ? round.live.correct : 0);
      st.charsTyped = round.charsTyped + (round.phase === 'ask' ? round.live.typed : 0);
      st.charsWrong = round.charsWrong;
    }
    return st;
  }

  function boot(config) {
    cfg = config;
    window.gameState = gameState;
    function start() {
      buildFrame();
      document.addEventListener('keydown', onKeyDown, true);
      document.addEventListener('keyup', onKeyUp, true);
      document.addEventListener('compositionstart', function () {
        if (cfg.mode === 'keys' && screen === 'play') showImeOffNotice();
      });
      document.addEventListener('mousedown', function (e) {
        if (screen === 'play' && e.target.tagName !== 'BUTTON' && e.target !== view.input) setTimeout(refocus, 0);
      });
      document.addEventListener('contextmenu', function (e) {
        e.preventDefault();
      });
      loadData();
    }
    if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start);
    else start();
  }

  return { boot: boot, h: h };
})();
