/* The browser form of the game program: written into an exported game's index.html after the game itself,
   it stands in for what the desktop program does around the movie. It answers the game's read of
   data/typing.xml from the questions written into the page (a page opened from the file system may not
   fetch files), plays the opening before the game and the ending after it, shows a closing screen when the
   learner leaves, and reports the round to a learning platform (SCORM 1.2 run-time) when the page was
   started by one. Without a platform it reports nothing and says nothing about it. */
(function () {
  'use strict';

  var partsEl = document.getElementById('lumBrowserParts');
  if (!partsEl) return;
  var parts = JSON.parse(partsEl.textContent);

  // ---------------------------------------------------------------- the questions, from the page itself

  var DATA_FILE = 'data/typing.xml';
  function isDataFile(url) {
    return String(url).replace(/^\.\//, '') === DATA_FILE;
  }
  var xhrOpen = XMLHttpRequest.prototype.open;
  var xhrSend = XMLHttpRequest.prototype.send;
  XMLHttpRequest.prototype.open = function (method, url) {
    this.lumInline = isDataFile(url);
    if (!this.lumInline) return xhrOpen.apply(this, arguments);
  };
  XMLHttpRequest.prototype.send = function () {
    if (!this.lumInline) return xhrSend.apply(this, arguments);
    var xhr = this;
    Object.defineProperty(xhr, 'status', { value: 200 });
    Object.defineProperty(xhr, 'readyState', { value: 4 });
    Object.defineProperty(xhr, 'responseText', { value: parts.typing });
    Object.defineProperty(xhr, 'response', { value: parts.typing });
    setTimeout(function () {
      if (typeof xhr.onreadystatechange === 'function') xhr.onreadystatechange();
      if (typeof xhr.onload === 'function') xhr.onload();
      xhr.dispatchEvent(new Event('load'));
    }, 0);
  };
  XMLHttpRequest.prototype.overrideMimeType = (function (original) {
    return function () {
      if (!this.lumInline) return original.apply(this, arguments);
    };
  })(XMLHttpRequest.prototype.overrideMimeType);
  if (typeof window.fetch === 'function') {
    var realFetch = window.fetch;
    window.fetch = function (input) {
      var url = typeof input === 'string' ? input : input && input.url;
      if (isDataFile(url)) return Promise.resolve(new Response(parts.typing, { status: 200 }));
      return realFetch.apply(this, arguments);
    };
  }

  // ---------------------------------------------------------------- the learning platform

  var started = Date.now();
  var Platform = {
    api: null,
    finished: false,
    interactions: 0,

    // SCORM 1.2 run-time: the API object in a parent frame, or in the window that opened this one.
    find: function () {
      function climb(win) {
        for (var hops = 0; win && hops < 500; hops++) {
          try {
            if (win.API && typeof win.API.LMSInitialize === 'function') return win.API;
          } catch (e) {
            /* a frame of another origin: keep climbing */
          }
          var up = null;
          try {
            up = win.parent;
          } catch (e) {
            up = null;
          }
          if (!up || up === win) return null;
          win = up;
        }
        return null;
      }
      var api = climb(window);
      if (!api) {
        try {
          if (window.opener) api = climb(window.opener);
        } catch (e) {
          api = null;
        }
      }
      if (!api) {
        try {
          if (window.top && window.top.opener) api = climb(window.top.opener);
        } catch (e) {
          api = null;
        }
      }
      return api;
    },
    call: function (name, a, b) {
      if (!this.api) return '';
      try {
        return String(b === undefined ? this.api[name](a) : this.api[name](a, b));
      } catch (e) {
        return '';
      }
    },
    set: function (key, value) {
      return this.call('LMSSetValue', key, String(value));
    },
    start: function () {
      var api = this.find();
      if (!api) return;
      this.api = api;
      if (this.call('LMSInitialize', '') !== 'true') {
        this.api = null;
        return;
      }
      this.set('cmi.core.lesson_status', 'incomplete');
      this.call('LMSCommit', '');
      var count = parseInt(this.call('LMSGetValue', 'cmi.interactions._count'), 10);
      this.interactions = isFinite(count) && count > 0 ? count : 0;
    },
    masteryScore: function () {
      var given = parseFloat(this.call('LMSGetValue', 'cmi.student_data.mastery_score'));
      return isFinite(given) ? given : parts.masteryScore;
    },
    report: function (result) {
      if (!this.api || this.finished) return;
      this.set('cmi.core.score.min', 0);
      this.set('cmi.core.score.max', 100);
      this.set('cmi.core.score.raw', result.raw);
      this.set('cmi.core.lesson_status', result.raw >= this.masteryScore() ? 'passed' : 'failed');
      this.set('cmi.core.session_time', timespan(Date.now() - started));
      var self = this;
      result.questions.forEach(function (q) {
        var base = 'cmi.interactions.' + self.interactions++ + '.';
        self.set(base + 'id', q.id);
        self.set(base + 'type', 'fill-in');
        self.set(base + 'student_response', feedback(q.response));
        q.patterns.forEach(function (p, k) {
          self.set(base + 'correct_responses.' + k + '.pattern', feedback(p));
        });
        self.set(base + 'result', q.correct ? 'correct' : 'wrong');
        self.set(base + 'latency', timespan(q.latencyMs));
      });
      this.call('LMSCommit', '');
    },
    finish: function () {
      if (!this.api || this.finished) return;
      this.set('cmi.core.session_time', timespan(Date.now() - started));
      this.call('LMSCommit', '');
      this.call('LMSFinish', '');
      this.finished = true;
    },
  };

  // CMITimespan of SCORM 1.2: HHHH:MM:SS.SS.
  function timespan(ms) {
    var cs = Math.max(0, Math.round(ms / 10));
    function two(n) {
      return (n < 10 ? '0' : '') + n;
    }
    var h = Math.floor(cs / 360000);
    var m = Math.floor((cs % 360000) / 6000);
    var s = Math.floor((cs % 6000) / 100);
    var hs = String(h);
    while (hs.length < 4) hs = '0' + hs;
    return hs + ':' + two(m) + ':' + two(s) + '.' + two(cs % 100);
  }

  // Responses and patterns are at most 255 characters in SCORM 1.2; a passage is typed without its line
  // breaks, so it is given without them.
  function feedback(text) {
    return Array.from(String(text || '').replace(/[\r\n]+/g, '')).slice(0, 255).join('');
  }

  // ---------------------------------------------------------------- the round, watched for the report

  // Each question's start and end are taken when the round moves, so the latency is the learner's own.
  function watchRound(round) {
    var asked = [];
    var answered = [];
    var responses = [];
    var reported = false;
    function observe() {
      var t = performance.now();
      if (round.phase === 'ask' && asked[round.index] === undefined) asked[round.index] = t;
      (round.outcomes || []).forEach(function (o, i) {
        if (!o || !o.result || answered[i] !== undefined) return;
        answered[i] = t;
        var typed = o.typed !== undefined ? o.typed : parts.keys ? round.typed : round.text;
        // A question that ran out after a wrong try answers with that try.
        if (!typed && o.wrongTries && o.wrongTries.length) typed = o.wrongTries[o.wrongTries.length - 1];
        responses[i] = typed || '';
      });
      if (round.phase === 'done' && !reported) {
        reported = true;
        Platform.report(summary(round, asked, answered, responses));
      }
    }
    ['typeKey', 'backspace', 'submit', 'setText', 'tick'].forEach(function (name) {
      var step = round[name];
      if (typeof step !== 'function') return;
      round[name] = function () {
        var out = step.apply(round, arguments);
        observe();
        return out;
      };
    });
    var begin = round.begin;
    round.begin = function () {
      asked = [];
      answered = [];
      responses = [];
      reported = false;
      var out = begin.apply(round, arguments);
      observe();
      return out;
    };
  }

  function summary(round, asked, answered, responses) {
    var total = round.questions.length;
    var right = 0;
    var questions = round.questions.map(function (q, i) {
      var o = round.outcomes[i] || {};
      var correct = o.result === 'right';
      if (correct) right++;
      return {
        id: 'q' + (i + 1),
        response: responses[i] || '',
        patterns: q.answers && q.answers.length ? q.answers : [q.qn],
        correct: correct,
        latencyMs: asked[i] !== undefined && answered[i] !== undefined ? answered[i] - asked[i] : 0,
      };
    });
    // A passage is scored by its characters, the other games by the questions answered right.
    var raw = parts.passage ? Number(round.accuracy()) : total ? (100 * right) / total : 0;
    raw = Math.max(0, Math.min(100, Math.round(isFinite(raw) ? raw : 0)));
    return { raw: raw, questions: questions };
  }

  if (window.LumLogic) {
    ['createKeyRound', 'createTextRound'].forEach(function (name) {
      var make = LumLogic[name];
      if (typeof make !== 'function') return;
      LumLogic[name] = function () {
        var round = make.apply(this, arguments);
        watchRound(round);
        return round;
      };
    });
  }

  // ---------------------------------------------------------------- opening, ending, closing screen

  var overlay = null;
  var stage = 'opening';

  var style = document.createElement('style');
  style.textContent =
    '#lumOverlay{position:fixed;left:0;top:0;width:1024px;height:768px;border:0;z-index:2147483000;background:#000}' +
    '#lumClosing{position:fixed;left:0;top:0;right:0;bottom:0;z-index:2147483001;display:flex;' +
    'flex-direction:column;align-items:center;justify-content:center;gap:18px;background:#223;color:#fff;' +
    'font-family:"Noto Sans CJK TC","Liberation Sans",sans-serif;text-align:center}' +
    '#lumClosing h1{font-size:44px;margin:0}#lumClosing p{font-size:22px;margin:0;opacity:.85}' +
    '#lumClosing button{font-size:22px;padding:10px 30px;border-radius:24px;border:0;cursor:pointer}';
  document.head.appendChild(style);

  // The frame reaches this page by a message: a page opened from the file system is of no origin.
  function framed(html) {
    var bridge =
      '<script>window.fscommand=function(c,a){parent.postMessage({lumFrame:1,command:String(c),args:String(a||"")},"*")};</' +
      'script>';
    var at = html.search(/<head[^>]*>/i);
    if (at < 0) return bridge + html;
    var end = html.indexOf('>', at) + 1;
    return html.slice(0, end) + bridge + html.slice(end);
  }

  function showFrame(html) {
    removeFrame();
    overlay = document.createElement('iframe');
    overlay.id = 'lumOverlay';
    overlay.setAttribute('title', parts.title);
    overlay.srcdoc = framed(html);
    overlay.addEventListener('load', function () {
      try {
        overlay.contentWindow.focus();
      } catch (e) {
        /* keys then reach this page and are passed on below */
      }
    });
    document.body.appendChild(overlay);
  }

  function removeFrame() {
    if (overlay && overlay.parentNode) overlay.parentNode.removeChild(overlay);
    overlay = null;
  }

  function showClosing() {
    stage = 'closed';
    removeFrame();
    Platform.finish();
    var box = document.createElement('div');
    box.id = 'lumClosing';
    var h = document.createElement('h1');
    h.textContent = '遊戲已結束';
    var p1 = document.createElement('p');
    p1.textContent = '可以關閉這個視窗了。';
    var p2 = document.createElement('p');
    p2.textContent = 'The game has ended. You may close this window.';
    box.appendChild(h);
    box.appendChild(p1);
    box.appendChild(p2);
    if (!Platform.api) {
      var again = document.createElement('button');
      again.id = 'lumPlayAgain';
      again.textContent = '再玩一次 Play again';
      again.onclick = function () {
        location.reload();
      };
      box.appendChild(again);
    }
    document.body.appendChild(box);
  }

  function toGame() {
    stage = 'playing';
    removeFrame();
    window.focus();
    var start = document.getElementById('btnStart');
    if (start) start.focus();
  }

  // What the movies say, as the desktop program takes it: the opening's END starts the game and QUIT
  // leaves at once; the game's QUIT plays the ending (not after an error); the ending's END closes.
  function command(name, args) {
    var cmd = String(name).toUpperCase();
    var failed = String(args || '').toUpperCase() === 'ERROR';
    if (stage === 'opening') {
      if (cmd === 'END') toGame();
      else if (cmd === 'QUIT') showClosing();
    } else if (stage === 'playing') {
      if (cmd !== 'QUIT') return;
      Platform.finish();
      if (failed || !parts.ending) {
        showClosing();
      } else {
        stage = 'ending';
        showFrame(parts.ending);
      }
    } else if (stage === 'ending') {
      if (cmd === 'END' || cmd === 'QUIT') showClosing();
    }
  }

  if (typeof window.fscommand !== 'function') {
    window.fscommand = function (name, args) {
      if (stage === 'playing') command(name, args);
    };
  }
  window.addEventListener('message', function (e) {
    var d = e.data;
    if (!d || d.lumFrame !== 1 || !overlay || e.source !== overlay.contentWindow) return;
    command(d.command, d.args);
  });
  // Keys that reach this page while a movie covers the game belong to that movie, never to the game.
  window.addEventListener(
    'keydown',
    function (e) {
      if (stage === 'playing') return;
      e.preventDefault();
      e.stopImmediatePropagation();
      if (stage === 'opening' && overlay) command(e.key === 'Escape' ? 'QUIT' : 'END', '');
    },
    true
  );
  window.addEventListener('pagehide', function () {
    Platform.finish();
  });

  window.lumBrowserHost = {
    stage: function () {
      return stage;
    },
    platform: function () {
      return !!Platform.api;
    },
  };

  if (parts.title) document.title = parts.title;
  Platform.start();
  if (parts.opening) showFrame(parts.opening);
  else stage = 'playing';
})();
