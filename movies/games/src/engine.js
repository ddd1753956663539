/* The page side shared by the five games: the screens, the keyboard, the round's life and the commands to
   the player. What differs between the kinds of play lives in the mode files; each game's own part calls
   LumEngine.boot with what makes it different. */
var LumEngine = (function () {
  'use strict';
  var L = LumLogic;
  var h = LumPage.h;
  var $ = LumPage.$;
  var now = LumPage.now;
  var Sound = LumSound.Sound;
  var Music = LumSound.Music;
  var Prompt = LumSound.Prompt;

  var cfg = null;
  var mode = null;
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
  var keys = L.createKeyTracker();

  // Leaving from an error screen says so ("ERROR"): nothing was played, so the program skips its ending.
  function quit() {
    if (quitSent) return;
    quitSent = true;
    Prompt.stop();
    Music.stop();
    if (loopTimer) clearInterval(loopTimer);
    loopTimer = 0;
    if (screen === 'play') reportRound(false);
    LumPage.sendCommand('QUIT', screen === 'error' ? 'ERROR' : '');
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

  function buildFrame() {
    var stage = h('div', { id: 'stage', class: 'g' + cfg.game }, [
      LumPage.scenery(),
      h('header', { id: 'topbar' }, [
        h('div', { class: 'badge', text: String(cfg.game) }),
        h('div', { id: 'gameTitle', text: cfg.title }),
        h('div', { id: 'stats' }, [chip('statScore', '分數'), chip('statProgress', mode.progressLabel), chip('statAccuracy', '準確率', '%'), chip('statSpeed', '速度', mode.speedUnit)]),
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
      progress = mode.progress(round);
    } else if (data) {
      progress = mode.startProgress(data);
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
      showError('找不到遊戲資料', ['這個遊戲的題目資料不見了，或者無法讀取。', h('br'), '請老師重新匯出或準備這個遊戲。']);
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
      showError('遊戲資料有錯誤', ['這個遊戲的題目資料寫壞了' + where + '，遊戲無法開始。', h('br'), '請老師重新匯出或準備這個遊戲。']);
      return;
    }
    if (parsed.layout !== mode.layout) {
      showError('遊戲資料不相符', ['這裏的題目資料是另一個遊戲的，不是這個遊戲的。', h('br'), '請老師重新匯出或準備這個遊戲。']);
      return;
    }
    if (mode.hasContent ? !mode.hasContent(parsed) : !parsed.questions.length) {
      showError('沒有題目', [mode.noQuestions, h('br'), '請老師加入題目後再匯出或準備這個遊戲。']);
      return;
    }
    data = parsed;
    showStart();
  }

  // ---------------------------------------------------------------- start screen

  // How to switch the input method, said on the start screen and again when the wrong kind of text arrives.
  var IME_SWITCH = '按 Ctrl＋空白鍵或 Shift 鍵切換';

  function showImeOffNotice() {
    showImeNotice('請先關閉中文輸入法', '這個遊戲要直接按英文字母鍵作答，輸入法打出的中文字不會計算。' + IME_SWITCH + '。');
  }

  // The start screen's line for games of questions: how many, and how long each may take.
  function questionFacts(d) {
    var times = d.questions.map(function (q) {
      return q.time;
    });
    var same = times.every(function (t) {
      return t === times[0];
    });
    return ['共', h('b', { text: String(d.questions.length) }), '題，每題', same ? h('b', { text: String(times[0]) }) : '', same ? '秒' : '有限時'];
  }

  // A text of the game's own part with the scheme of its data filled in.
  function said(text) {
    return L.schemeText(text, data && data.scheme);
  }

  function showStart() {
    round = null;
    var facts = mode.facts(data);
    var btn = h('button', { class: 'btn', id: 'btnStart', onclick: begin }, ['開始遊戲', h('span', { class: 'keyhint', text: 'Enter' })]);
    setScreen(
      'start',
      h('div', { class: 'card center-card start-card' }, [
        h('div', { class: 'big-badge', text: String(cfg.game) }),
        h('h1', { text: cfg.title }),
        h('p', { class: 'tagline', text: said(cfg.tagline) }),
        data.scheme && cfg.game >= 2 && cfg.game <= 3
          ? h(
              'p',
              { class: 'scheme-line', id: 'schemeLine' },
              ['輸入法：', h('b', { text: data.scheme.name }), '（答案是' + data.scheme.code + '）'].concat(
                // The voice the learner chose shares the line, so the card keeps its height.
                data.voice ? ['　讀音：', h('b', { id: 'voiceName', text: data.voice })] : []
              )
            )
          : null,
        h(
          'ul',
          { class: 'howto' },
          cfg.howTo.map(function (t) {
            return h('li', { text: said(t) });
          })
        ),
        h('p', { class: 'facts' }, facts),
        h('p', { class: 'ime-line', id: 'imeLine' }, mode.imeLine()),
        mode.startRule ? h('p', { class: 'rule-line', id: 'ruleLine', text: mode.startRule }) : null,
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
    round = mode.createRound(mode.questions(data), now);
    round.begin();
    showQuestion();
    if (!loopTimer) loopTimer = setInterval(loop, 100);
  }

  // ---------------------------------------------------------------- play screens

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
    if (mode.layout === 'A') parts.push((view.qcount = h('div', { class: 'qcount', text: '第 ' + (round.index + 1) + ' 題 / 共 ' + round.questions.length + ' 題' })));
    parts.push((view.streak = h('div', { class: 'streak', hidden: true })));
    mode.build(q, view, parts, cfg);
    setScreen('play', parts);
    mode.wire(view);
    if (q.audio) Prompt.play(q.audio);
    var fit = view.card && view.card.querySelector('[data-fit]');
    if (fit) LumPage.fitInto(fit, view.card, Number(fit.getAttribute('data-fit')), Number(fit.getAttribute('data-fit-min')));
    renderPlay();
    if (mode.afterShow) mode.afterShow(view);
    refocus();
  }

  function refocus() {
    if (quitSent) return;
    var target = screen === 'play' ? mode.focusTarget(view) : null;
    if (target) target.focus();
    else if (document.activeElement && document.activeElement !== document.body && screen === 'play') document.activeElement.blur();
  }

  function handle(ev) {
    if (!ev) return;
    if (ev === 'typed') {
      if (mode.typedSound) Sound.key();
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
    mode.render(q, ev);
    updateStats();
  }

  function loop() {
    if (!round || screen !== 'play') return;
    var ev = round.tick();
    if (ev) handle(ev);
    else renderPlay();
  }

  // ---------------------------------------------------------------- result

  // Hands the round to the program playing the game ("RESULT" with a JSON text), which keeps the learner's
  // history: once per round, when its result shows or when the learner leaves it early.
  function reportRound(finished) {
    if (!round || round.reported) return;
    round.reported = true;
    var items = round.questions.map(function (q, i) {
      var o = round.outcomes[i];
      var tries = o && o.wrongTries ? o.wrongTries.slice() : [];
      var result = !o || !o.result ? 'skipped' : o.result === 'right' ? (tries.length || o.wrongChars ? 'corrected' : 'right') : o.result === 'missed' ? 'missed' : 'wrong';
      return {
        asked: cfg.game === 1 ? String(q.qn).split('/').pop() : q.qn,
        answer: (q.answers || []).join('|'),
        typed: o && o.typed ? o.typed : '',
        tries: tries,
        result: result,
        ms: o && o.ms ? Math.round(o.ms) : 0,
      };
    });
    LumPage.sendCommand(
      'RESULT',
      JSON.stringify({
        game: cfg.game,
        finished: finished,
        questions: round.questions.length,
        right: round.correct,
        wrong: round.wrong,
        missed: round.missed,
        accuracy: round.accuracy(),
        speed: round.speed(),
        timeMs: Math.round(round.activeMs()),
        items: items,
      })
    );
  }

  function showResult() {
    reportRound(true);
    Prompt.stop();
    resultShownAt = now();
    var total = round.questions.length;
    var acc = round.accuracy();
    var nStars = L.resultStars(cfg.mode, acc, round.correct, total);
    var cells = mode.resultCells(round, total, acc);
    var review = h('div', { class: 'review', id: 'review' });
    var items = round.outcomes.filter(function (o) {
      return o && (o.result !== 'right' || (o.wrongTries && o.wrongTries.length) || o.wrongChars);
    });
    if (!items.length) {
      review.appendChild(h('div', { class: 'all-right', text: mode.allRight }));
    } else {
      items.forEach(function (o) {
        review.appendChild(mode.reviewRow(o));
      });
    }
    var buttons = [
      L.canPlayAgain(cfg.mode, data.retry) ? h('button', { class: 'btn', id: 'btnAgain', onclick: begin }, [mode.againLabel]) : null,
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
        h('div', { class: 'review-title', text: mode.reviewTitle }),
        review,
        h('div', { class: 'result-buttons' }, buttons),
      ])
    );
    updateStats();
    Sound.fanfare();
  }

  // ---------------------------------------------------------------- keyboard

  function onKeyUp(e) {
    keys.release(e);
    if (L.releaseBlocked(screen, e.key)) e.preventDefault();
  }

  function onKeyDown(e) {
    if (quitSent) return;
    var composingKey = L.isComposingKey(e);
    var fresh = keys.press(e);
    var act = L.keyAction({
      key: e.key,
      fresh: fresh,
      composingKey: composingKey,
      composing: composing,
      modifier: e.ctrlKey || e.altKey || e.metaKey,
      screen: screen,
      mode: cfg.mode,
      resultAgeMs: now() - resultShownAt,
      playAgain: !!data && L.canPlayAgain(cfg.mode, data.retry),
    });
    if (act.prevent) e.preventDefault();
    if (act.action === 'quit') quit();
    else if (act.action === 'begin') begin();
    else if (act.action === 'imeOff') showImeOffNotice();
    else if (act.action === 'type') {
      hideImeNotice();
      handle(mode.typeKey(e.key));
    } else if (act.action === 'backspace') handle(round.backspace());
    else if (act.action === 'submit') handle(round.submit());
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
      typed: round ? mode.typedText(round) : '',
      imeNotice: !!($('imeNotice') && !$('imeNotice').hidden),
      music: data ? data.bgm : '',
      scheme: data && data.scheme ? data.scheme.key : '',
      volume: Music.el ? Math.round(Music.el.volume * 100) : 0,
    };
    if (round) {
      var extra = mode.stateOf(round);
      Object.keys(extra).forEach(function (k) {
        st[k] = extra[k];
      });
    }
    return st;
  }

  // What the mode files may use of the engine.
  var api = {
    cfg: function () {
      return cfg;
    },
    data: function () {
      return data;
    },
    round: function () {
      return round;
    },
    view: function () {
      return view;
    },
    composing: function () {
      return composing;
    },
    setComposing: function (on) {
      composing = on;
    },
    handle: handle,
    showImeNotice: showImeNotice,
    hideImeNotice: hideImeNotice,
    showImeOffNotice: showImeOffNotice,
    questionFacts: questionFacts,
    replayButton: replayButton,
    IME_SWITCH: IME_SWITCH,
    said: said,
  };

  function boot(config) {
    cfg = config;
    mode = LumModes[cfg.mode](api);
    window.gameState = gameState;
    function start() {
      buildFrame();
      document.addEventListener('keydown', onKeyDown, true);
      document.addEventListener('keyup', onKeyUp, true);
      document.addEventListener('compositionstart', function () {
        // Letters are the answer in games of keys: an input method starting up is a mistake to point out.
        if (mode.typeKey && screen === 'play') showImeOffNotice();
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
