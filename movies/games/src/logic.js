/* Game logic shared by the five typing games. Nothing here touches the page, the timers or the sound, so the
   same file runs in the movie and under node's test runner. Time always comes from a clock function given by
   the caller. */
var LumLogic = (function () {
  'use strict';

  // ---------------------------------------------------------------- XML reading

  function XmlError(message, line) {
    var e = new Error(message);
    e.name = 'XmlError';
    e.line = line || 0;
    return e;
  }

  function fromDom(node) {
    var el = { name: node.tagName, attrs: {}, children: [], text: '' };
    for (var i = 0; i < node.attributes.length; i++) el.attrs[node.attributes[i].name] = node.attributes[i].value;
    for (var c = node.firstChild; c; c = c.nextSibling) {
      if (c.nodeType === 1) el.children.push(fromDom(c));
      else if (c.nodeType === 3 || c.nodeType === 4) el.text += c.nodeValue;
    }
    return el;
  }

  function lineOfError(detail) {
    var m = /line (\d+)/i.exec(detail || '');
    return m ? parseInt(m[1], 10) : 0;
  }

  // The one XML reader: a DOM parser does the reading (the browser's DOMParser in the movie, a DOM
  // implementation of the same interface under node) and is the authority on well-formedness and entities.
  // Browsers report a fault as a <parsererror> element; other parsers report it through onError or throw.
  // Document type declarations are refused: the file never has one, and this keeps entity expansion out.
  function parseXml(text, DomParser) {
    var src = String(text);
    if (src.charCodeAt(0) === 0xfeff) src = src.slice(1);
    if (!DomParser) throw XmlError('沒有 XML 讀取器', 0);
    if (/<!DOCTYPE/i.test(src)) throw XmlError('不接受文件類型宣告', lineOfOffset(src, src.search(/<!DOCTYPE/i)));
    var fault = null;
    function report(level, message, context) {
      var loc = context && context.locator;
      if (!fault) fault = { line: loc && loc.lineNumber ? loc.lineNumber : 0 };
    }
    var doc;
    try {
      doc = new DomParser({ onError: report }).parseFromString(src, 'application/xml');
    } catch (e) {
      var at = e && e.locator && e.locator.lineNumber;
      throw XmlError('檔案格式不正確', at || lineOfError(e && e.message) || 1);
    }
    var err = doc && doc.getElementsByTagName('parsererror');
    if (fault || !doc || !doc.documentElement || (err && err.length)) {
      var line = fault ? fault.line : err && err.length ? lineOfError(err[0].textContent) : 0;
      throw XmlError('檔案格式不正確', line || 1);
    }
    return fromDom(doc.documentElement);
  }

  function lineOfOffset(src, at) {
    return src.slice(0, Math.max(0, at)).split(/\r\n?|\n/).length;
  }

  // ---------------------------------------------------------------- typing.xml

  // File references in the data file are relative to its folder; anything that would leave that folder, name
  // another drive or a scheme, or name a folder rather than a file is treated as absent.
  function sanitizeRef(ref) {
    if (typeof ref !== 'string') return '';
    var r = ref.trim().replace(/\\/g, '/');
    if (!r || r.charAt(0) === '/' || r.indexOf(':') >= 0 || /\/$/.test(r)) return '';
    var parts = r.split('/').filter(function (p) {
      return p !== '' && p !== '.';
    });
    if (!parts.length || parts.indexOf('..') >= 0) return '';
    return parts.join('/');
  }

  // The URL of a file named in typing.xml, seen from the movie (typing.xml lies in data/ beside the movie).
  function dataUrl(ref) {
    var r = sanitizeRef(ref);
    if (!r) return '';
    return 'data/' + r.split('/').map(encodeURIComponent).join('/');
  }

  function splitAnswers(ans) {
    if (typeof ans !== 'string') return [];
    var seen = {};
    return ans
      .split('|')
      .map(function (a) {
        return a.trim().toLowerCase();
      })
      .filter(function (a) {
        if (!a || seen[a]) return false;
        seen[a] = true;
        return true;
      });
  }

  // Game 1's pictures are named so that the second character of the file name is the key that answers them.
  function keyFromPictureName(ref) {
    var name = String(ref || '').split('/').pop();
    var chars = Array.from(name);
    return chars.length >= 2 ? chars[1].toLowerCase() : '';
  }

  function positiveInt(value) {
    if (typeof value !== 'string' || !/^\s*\d+\s*$/.test(value)) return 0;
    var n = parseInt(value, 10);
    return n > 0 ? n : 0;
  }

  function musicOf(el) {
    var bgm = el ? sanitizeRef(el.attrs.bgm) : '';
    if (!bgm) return { bgm: '', vol: 0 };
    var v = el.attrs.vol;
    var vol = typeof v === 'string' && /^\s*\d+\s*$/.test(v) ? Math.min(100, parseInt(v, 10)) : 100;
    return { bgm: bgm, vol: vol };
  }

  // The input schemes whose codes games 2 and 3 ask for. Quick (速成) takes the first and last letter of each
  // Cangjie code; a data file without scheme="quick" on its game element is Cangjie.
  var SCHEMES = {
    cangjie: { key: 'cangjie', name: '倉頡', code: '倉頡碼' },
    quick: { key: 'quick', name: '速成', code: '速成碼' },
  };

  // The voice the launcher prepared the prompts in, by its name on the voice choice; '' when not said
  // (the editor's exports carry the teacher's own recordings).
  var VOICES = { cantonese: '粵語', mandarin: '普通話', mute: '靜音' };

  function voiceOf(el) {
    var key = el && typeof el.attrs.voice === 'string' ? el.attrs.voice.trim().toLowerCase() : '';
    return Object.prototype.hasOwnProperty.call(VOICES, key) ? VOICES[key] : '';
  }

  function schemeOf(el) {
    var key = el && typeof el.attrs.scheme === 'string' ? el.attrs.scheme.trim().toLowerCase() : '';
    return SCHEMES[key === 'quick' ? 'quick' : 'cangjie'];
  }

  function childNamed(el, name) {
    for (var i = 0; i < el.children.length; i++) if (el.children[i].name === name) return el.children[i];
    return null;
  }

  // Reads the game data file of either layout. options.game (1..5) chooses how answers are formed and
  // options.defaultTime fills a missing or unusable time limit.
  function readTyping(root, options) {
    var opts = options || {};
    var game = opts.game || 0;
    var defaultTime = opts.defaultTime || 10;
    if (root.name === 'typing') {
      var gameEl = childNamed(root, 'game');
      var music = musicOf(gameEl);
      var qs = childNamed(root, 'questions');
      var questions = [];
      var unanswerable = 0;
      (qs ? qs.children : []).forEach(function (el) {
        if (el.name !== 'question') return;
        var qn = el.attrs.qn === undefined ? '' : el.attrs.qn;
        if (!qn.trim()) return;
        var answers = splitAnswers(el.attrs.ans);
        if (game === 1 && !answers.length) {
          var key = keyFromPictureName(qn);
          if (/^[a-z]$/.test(key)) answers = [key];
        }
        if (game >= 1 && game <= 3 && !answers.length) {
          // Nothing could ever answer it: it is left out and the start screen says so.
          unanswerable++;
          return;
        }
        questions.push({
          index: questions.length,
          time: positiveInt(el.attrs.time) || defaultTime,
          qn: qn,
          picture: game === 1 ? sanitizeRef(qn) : '',
          answers: answers,
          audio: sanitizeRef(el.attrs.audio),
        });
      });
      return {
        layout: 'A',
        bgm: music.bgm,
        vol: music.vol,
        totalQue: qs ? positiveInt(qs.attrs.total_que) : 0,
        questions: questions,
        unanswerable: unanswerable,
        scheme: schemeOf(gameEl),
        voice: voiceOf(gameEl),
      };
    }
    if (root.name === 'game') {
      var m = musicOf(root);
      var textEl = childNamed(root, 'text');
      return {
        layout: 'B',
        bgm: m.bgm,
        vol: m.vol,
        graphic: sanitizeRef(root.attrs.graphic),
        retry: positiveInt(root.attrs.retry) > 0,
        text: textEl ? textEl.text.replace(/\r\n?/g, '\n').trim() : '',
      };
    }
    throw XmlError('根元素 <' + root.name + '> 不是遊戲資料', 0);
  }

  function parseTyping(text, options, DomParser) {
    return readTyping(parseXml(text, DomParser), options);
  }

  // ---------------------------------------------------------------- answers

  function checkAnswer(typed, answers) {
    var t = String(typed || '')
      .trim()
      .toLowerCase();
    if (!t) return false;
    for (var i = 0; i < answers.length; i++) if (answers[i].toLowerCase() === t) return true;
    return false;
  }

  // A text of a game's own part for the scheme of its data: "{code}" stands for the scheme's code name
  // ("倉頡碼", "速成碼") and "{scheme}" for its name.
  function schemeText(text, scheme) {
    var s = scheme || SCHEMES.cangjie;
    return String(text).replace(/\{code\}/g, s.code).replace(/\{scheme\}/g, s.name);
  }

  function maxAnswerLength(answers) {
    var n = 0;
    answers.forEach(function (a) {
      n = Math.max(n, Array.from(a).length);
    });
    return n;
  }

  var RADICALS = {
    a: '日', b: '月', c: '金', d: '木', e: '水', f: '火', g: '土', h: '竹', i: '戈', j: '十', k: '大', l: '中', m: '一',
    n: '弓', o: '人', p: '心', q: '手', r: '口', s: '尸', t: '廿', u: '山', v: '女', w: '田', x: '難', y: '卜', z: '重',
  };

  function codeToRadicals(code) {
    return Array.from(String(code || '').toLowerCase())
      .map(function (c) {
        return RADICALS[c] || c;
      })
      .join('');
  }

  // Characters a learner may type for one another: a space of either width where the text has a space, and
  // a half-width punctuation mark or letter for its full-width twin (the input method's mode decides which
  // one a key gives, and a child cannot tell them apart on screen).
  var HALF_FOR_FULL = { '\u3000': ' ', '\u3002': '.', '\u3001': ',', '\u300c': '\uff62', '\u300d': '\uff63' };
  var HALF_TWINS = { '\u3002': '\uff61', '\u3001': '\uff64' };

  function sameChar(typed, wanted) {
    if (typed === wanted) return true;
    var code = wanted.codePointAt(0);
    if (code >= 0xff01 && code <= 0xff5e) return typed === String.fromCodePoint(code - 0xfee0);
    if (wanted === ' ') return typed === '\u3000';
    return HALF_FOR_FULL[wanted] === typed || HALF_TWINS[wanted] === typed;
  }

  function chars(text) {
    return Array.from(String(text || '').replace(/[\r\n]/g, ''));
  }

  // Aligns typed text against the target as a learner types it from the start: the fewest slips (a wrong,
  // an extra or a skipped character each count one), then the most matches, then the furthest reach into
  // the target. The untyped rest of the target costs nothing. Compared by code point, so characters outside
  // the basic plane count once; line breaks are not typed and so are not compared.
  //   marks[i]       for typed character i: true when it matches its place in the target
  //   targetMarks[j] for target character j: 'ok', 'bad' (typed wrong), 'skip' (left out) or '' (not reached)
  //   extraBefore[j] extra typed characters between target characters j-1 and j (index length: at the end)
  function compareText(typed, target) {
    var t = chars(typed);
    var g = chars(target);
    var n = t.length;
    var m = g.length;
    var slip = n + 1; // one slip outweighs every possible match
    var cols = m + 1;
    var cost = new Int32Array((n + 1) * cols);
    var move = new Uint8Array((n + 1) * cols); // 1 diagonal, 2 skip a target character, 3 extra typed character
    var i, j;
    for (j = 1; j <= m; j++) {
      cost[j] = j * slip;
      move[j] = 2;
    }
    for (i = 1; i <= n; i++) {
      var row = i * cols;
      cost[row] = i * slip;
      move[row] = 3;
      for (j = 1; j <= m; j++) {
        var best = cost[row - cols + j - 1] + (sameChar(t[i - 1], g[j - 1]) ? -1 : slip);
        var how = 1;
        var skip = cost[row + j - 1] + slip;
        // On a tie the slip goes to the later character: of a doubled character the second is the extra.
        if (skip <= best) {
          best = skip;
          how = 2;
        }
        var extra = cost[row - cols + j] + slip;
        if (extra <= best) {
          best = extra;
          how = 3;
        }
        cost[row + j] = best;
        move[row + j] = how;
      }
    }
    var reach = 0;
    for (j = 1; j <= m; j++) if (cost[n * cols + j] <= cost[n * cols + reach]) reach = j;

    var marks = new Array(n);
    var targetMarks = new Array(m);
    var extraBefore = new Array(m + 1);
    for (j = 0; j < m; j++) targetMarks[j] = '';
    for (j = 0; j <= m; j++) extraBefore[j] = 0;
    var correct = 0;
    var skipped = 0;
    i = n;
    j = reach;
    while (i > 0 || j > 0) {
      var mv = move[i * cols + j];
      if (mv === 1) {
        var ok = sameChar(t[i - 1], g[j - 1]);
        marks[i - 1] = ok;
        targetMarks[j - 1] = ok ? 'ok' : 'bad';
        if (ok) correct++;
        i--;
        j--;
      } else if (mv === 2) {
        targetMarks[j - 1] = 'skip';
        skipped++;
        j--;
      } else {
        marks[i - 1] = false;
        extraBefore[j]++;
        i--;
      }
    }
    return {
      marks: marks,
      targetMarks: targetMarks,
      extraBefore: extraBefore,
      correct: correct,
      wrong: n - correct,
      skipped: skipped,
      errors: n - correct + skipped,
      typed: n,
      reached: reach,
      length: m,
      complete: reach >= m,
      allRight: n === m && correct === m,
    };
  }

  // How many characters a change of the field's text added, and where: the text between the part both
  // versions start with and the part both end with.
  function insertedRange(before, after) {
    var a = chars(before);
    var b = chars(after);
    var start = 0;
    while (start < a.length && start < b.length && a[start] === b[start]) start++;
    var end = 0;
    while (end < a.length - start && end < b.length - start && a[a.length - 1 - end] === b[b.length - 1 - end]) end++;
    return { start: start, end: b.length - end };
  }

  function hasLatinLetters(text) {
    return /[A-Za-z]/.test(String(text || ''));
  }

  // ---------------------------------------------------------------- score, accuracy, speed, time

  var POINTS_RIGHT = 10;
  var POINTS_STREAK = 2;
  var STREAK_CAP = 5;

  function pointsForRight(streakBefore) {
    return POINTS_RIGHT + POINTS_STREAK * Math.min(streakBefore, STREAK_CAP);
  }

  function percent(part, whole) {
    if (!whole) return 0;
    return Math.round((part * 100) / whole);
  }

  function perMinute(count, ms) {
    if (!(ms >= 1000)) return 0;
    return Math.round((count * 60000) / ms);
  }

  function createCountdown(seconds, clock) {
    var start = clock();
    var limit = seconds * 1000;
    return {
      remainingMs: function () {
        return Math.max(0, limit - (clock() - start));
      },
      expired: function () {
        return clock() - start >= limit;
      },
      elapsedMs: function () {
        return Math.min(limit, clock() - start);
      },
      limitMs: limit,
    };
  }

  function createStopwatch(clock) {
    var total = 0;
    var since = null;
    return {
      start: function () {
        if (since === null) since = clock();
      },
      stop: function () {
        if (since !== null) total += clock() - since;
        since = null;
      },
      elapsedMs: function () {
        return total + (since === null ? 0 : clock() - since);
      },
      running: function () {
        return since !== null;
      },
    };
  }

  var REVEAL_RIGHT_MS = 700;
  var REVEAL_MISSED_MS = 1800;
  var REVEAL_WRONG_MS = 1800;


  // The timing both kinds of round share: a countdown per question (none for a time of 0), a stopwatch of
  // the time spent answering, and the pause that shows how a question ended. It adds the round's timing
  // members and its tick: ask() starts the question at r.index, expire() ends one whose time ran out.
  function addPacing(r, clock, ask, expire) {
    var watch = createStopwatch(clock);
    var countdown = null;
    var revealUntil = 0;
    var askedAt = 0;
    var pace = {
      startQuestion: function (seconds) {
        countdown = seconds > 0 ? createCountdown(seconds, clock) : null;
        watch.start();
        askedAt = clock();
      },
      reveal: function (ms) {
        r.phase = 'reveal';
        watch.stop();
        revealUntil = clock() + ms;
        // How long the question took, kept with its outcome for the learner's history.
        if (r.outcomes[r.index]) r.outcomes[r.index].ms = clock() - askedAt;
      },
      stop: function () {
        watch.stop();
      },
      // Past the last question the round is done.
      next: function () {
        if (r.index < r.questions.length) return false;
        r.phase = 'done';
        watch.stop();
        return true;
      },
    };
    r.current = function () {
      return r.questions[r.index] || null;
    };
    r.tick = function () {
      if (r.phase === 'ask' && countdown && countdown.expired()) return (r.lastEvent = expire());
      if (r.phase === 'reveal' && clock() >= revealUntil) {
        r.index++;
        ask();
        return (r.lastEvent = r.phase === 'done' ? 'done' : 'next');
      }
      return '';
    };
    r.remainingMs = function () {
      return r.phase === 'ask' && countdown ? countdown.remainingMs() : 0;
    };
    r.limitMs = function () {
      return countdown ? countdown.limitMs : 0;
    };
    r.activeMs = function () {
      return watch.elapsedMs();
    };
    return pace;
  }

  // ---------------------------------------------------------------- games 1 to 3: answers typed as keys

  function createKeyRound(questions, clock) {
    var r = {
      questions: questions,
      phase: 'ready',
      index: 0,
      typed: '',
      score: 0,
      streak: 0,
      bestStreak: 0,
      correct: 0,
      wrong: 0,
      missed: 0,
      keys: 0,
      outcomes: [],
      lastEvent: '',
    };
    var maxLen = 0;
    var pace = addPacing(r, clock, ask, function () {
      r.missed++;
      r.streak = 0;
      r.outcomes[r.index].result = 'missed';
      r.outcomes[r.index].typed = r.typed;
      pace.reveal(REVEAL_MISSED_MS);
      return 'missed';
    });

    function ask() {
      if (pace.next()) return;
      var q = questions[r.index];
      r.phase = 'ask';
      r.typed = '';
      maxLen = maxAnswerLength(q.answers);
      r.outcomes[r.index] = { question: q, result: '', wrongTries: [] };
      pace.startQuestion(q.time);
    }

    r.begin = function () {
      r.index = 0;
      ask();
    };
    r.typeKey = function (ch) {
      if (r.phase !== 'ask' || !/^[a-zA-Z]$/.test(ch)) return '';
      r.keys++;
      r.typed += ch.toLowerCase();
      r.lastEvent = 'typed';
      if (maxLen && Array.from(r.typed).length >= maxLen) return r.submit();
      return 'typed';
    };
    r.backspace = function () {
      if (r.phase !== 'ask' || !r.typed) return '';
      r.typed = Array.from(r.typed).slice(0, -1).join('');
      return 'typed';
    };
    r.submit = function () {
      if (r.phase !== 'ask' || !r.typed) return '';
      var o = r.outcomes[r.index];
      if (checkAnswer(r.typed, questions[r.index].answers)) {
        var gained = pointsForRight(r.streak);
        r.score += gained;
        r.streak++;
        r.bestStreak = Math.max(r.bestStreak, r.streak);
        r.correct++;
        o.result = 'right';
        o.typed = r.typed;
        o.points = gained;
        pace.reveal(REVEAL_RIGHT_MS);
        r.lastEvent = 'right';
        return 'right';
      }
      r.wrong++;
      r.streak = 0;
      o.wrongTries.push(r.typed);
      r.typed = '';
      r.lastEvent = 'wrong';
      return 'wrong';
    };
    r.accuracy = function () {
      return percent(r.correct, r.correct + r.wrong + r.missed);
    };
    r.speed = function () {
      return perMinute(r.keys, r.activeMs());
    };
    r.unit = '鍵/分鐘';
    return r;
  }

  // ---------------------------------------------------------------- games 4 and 5: text typed through the IME

  // Game 4 asks sentences one by one with a time limit each; game 5 asks one passage without a limit
  // (time 0) and ends when the passage has been typed to its end. Every wrong character the learner enters
  // counts once, even when it is corrected later: accuracy is the right characters over the right ones,
  // every wrong one typed and every one left out. Each question ends in exactly one of correct (all right),
  // wrong (handed in or finished with a slip) and missed (time ran out).
  function createTextRound(questions, clock, options) {
    var opts = options || {};
    var r = {
      questions: questions,
      phase: 'ready',
      index: 0,
      text: '',
      live: compareText('', ''),
      score: 0,
      streak: 0,
      correct: 0,
      wrong: 0,
      missed: 0,
      charsRight: 0,
      charsTyped: 0,
      charsWrong: 0,
      charsSkipped: 0,
      outcomes: [],
      lastEvent: '',
    };
    var pace = addPacing(r, clock, ask, function () {
      return finish('missed', REVEAL_MISSED_MS);
    });

    function target() {
      return questions[r.index].qn;
    }
    function ask() {
      if (pace.next()) return;
      r.phase = 'ask';
      r.text = '';
      r.live = compareText('', target());
      r.outcomes[r.index] = { question: questions[r.index], result: '', wrongTries: [], wrongChars: 0 };
      pace.startQuestion(questions[r.index].time);
    }
    function finish(result, revealMs) {
      var o = r.outcomes[r.index];
      o.result = result;
      o.typed = r.text;
      o.correctChars = r.live.correct;
      o.typedChars = r.live.typed;
      o.skippedChars = r.live.skipped;
      o.reached = r.live.reached;
      // A wrong character left standing is always counted, however it got there.
      var unseen = Math.max(0, r.live.wrong - o.wrongChars);
      o.wrongChars += unseen;
      r.charsWrong += unseen;
      r.charsRight += r.live.correct;
      r.charsTyped += r.live.typed;
      r.charsSkipped += r.live.skipped;
      var gained = 2 * r.live.correct;
      if (result === 'right') {
        gained += pointsForRight(r.streak);
        r.streak++;
        r.correct++;
      } else {
        r.streak = 0;
        if (result === 'missed') r.missed++;
        else r.wrong++;
      }
      o.points = gained;
      r.score += gained;
      if (opts.singlePassage) {
        pace.stop();
        r.index++;
        r.phase = 'done';
        return result;
      }
      pace.reveal(revealMs);
      return result;
    }

    r.begin = function () {
      r.index = 0;
      r.score = r.streak = r.correct = r.wrong = r.missed = r.charsRight = r.charsTyped = 0;
      r.charsWrong = r.charsSkipped = 0;
      r.outcomes = [];
      ask();
    };
    r.setText = function (text) {
      if (r.phase !== 'ask') return '';
      var before = r.text;
      r.text = String(text || '');
      r.live = compareText(r.text, target());
      // The characters this change added, judged where they stand now.
      var added = insertedRange(before, r.text);
      var fresh = 0;
      for (var k = added.start; k < added.end; k++) if (!r.live.marks[k]) fresh++;
      r.charsWrong += fresh;
      r.outcomes[r.index].wrongChars += fresh;
      if (r.live.allRight) return (r.lastEvent = finish('right', REVEAL_RIGHT_MS));
      // A passage ends once its last character is typed right; a slip at the end can still be mended.
      if (opts.singlePassage && r.live.complete && r.live.marks[r.live.typed - 1]) return (r.lastEvent = finish('finished', 0));
      return (r.lastEvent = 'typed');
    };
    // Enter: a sentence typed to its full length is handed in as it stands; shorter text is not.
    r.submit = function () {
      if (r.phase !== 'ask' || !r.live.typed) return '';
      if (r.live.allRight) return (r.lastEvent = finish('right', REVEAL_RIGHT_MS));
      if (opts.singlePassage) return (r.lastEvent = finish('finished', 0));
      if (!r.live.complete) return (r.lastEvent = 'incomplete');
      return (r.lastEvent = finish('wrong', REVEAL_WRONG_MS));
    };
    function liveCounts() {
      var inPlay = r.phase === 'ask';
      return {
        right: r.charsRight + (inPlay ? r.live.correct : 0),
        typed: r.charsTyped + (inPlay ? r.live.typed : 0),
        skipped: r.charsSkipped + (inPlay ? r.live.skipped : 0),
      };
    }
    r.counts = liveCounts;
    r.liveScore = function () {
      return r.score + (r.phase === 'ask' ? 2 * r.live.correct : 0);
    };
    r.accuracy = function () {
      var c = liveCounts();
      return percent(c.right, c.right + r.charsWrong + c.skipped);
    };
    // Nothing to practise again: every question right and not one wrong character typed on the way.
    r.flawless = function () {
      return r.phase === 'done' && r.correct === questions.length && r.charsWrong === 0;
    };
    r.speed = function () {
      return perMinute(liveCounts().right, r.activeMs());
    };
    r.unit = '字/分鐘';
    return r;
  }

  // ---------------------------------------------------------------- keys and screens

  // A key event as the games see it: keys typed while an input method composes are not the learner's answer.
  function isComposingKey(e) {
    return !!(e && (e.isComposing || e.keyCode === 229 || e.key === 'Process'));
  }

  // Which keys are down, as the page saw them: true while held, else the time of the release. The window
  // system does not always mark a repeat: a release and a press at once, or a press of a key that is
  // already down and repeating, are the key held, not pressed anew.
  var REPEAT_GAP_MS = 60;
  var HOLD_STALE_MS = 800;

  function createKeyTracker() {
    var keysDown = {};
    return {
      // True when this keydown is a fresh press rather than a held key repeating.
      press: function (e) {
        var k = e.code || e.key;
        var before = keysDown[k];
        keysDown[k] = { down: true, at: e.timeStamp };
        if (e.repeat) return false;
        if (!before) return true;
        if (before.down) return e.timeStamp - before.at > HOLD_STALE_MS;
        return e.timeStamp - before.at > REPEAT_GAP_MS;
      },
      release: function (e) {
        keysDown[e.code || e.key] = { down: false, at: e.timeStamp };
      },
    };
  }

  // A key still held from the last answer must not start the next round the moment the result shows.
  var RESULT_KEY_GUARD_MS = 1500;

  function isBetweenGames(screen) {
    return screen === 'start' || screen === 'error' || screen === 'result' || screen === 'loading';
  }

  function isConfirmKey(key) {
    return key === 'Enter' || key === ' ';
  }

  // What a pressed key does on each screen. k: key, fresh, composingKey (the event belongs to an input
  // method), composing (a field is composing), modifier (Ctrl, Alt or Meta held), screen, mode,
  // resultAgeMs, playAgain (the result screen offers another round). Returns the action ('quit',
  // 'begin', 'type', 'backspace', 'submit', 'imeOff' or '') and whether the key's default is prevented.
  function keyAction(k) {
    function act(action, prevent) {
      return { action: action, prevent: prevent };
    }
    if (k.key === 'Escape' && !k.composingKey && !k.composing) return act('quit', true);
    // On the screens between games only a fresh press acts: a key held down (from the opening movie, or
    // from the last answer) repeats without acting, and its repeats never reach the focused button.
    if (isBetweenGames(k.screen)) {
      if (!isConfirmKey(k.key)) return act('', false);
      if (!k.fresh) return act('', true);
      if (k.screen === 'start') return act('begin', true);
      if (k.screen === 'error') return act('quit', true);
      if (k.screen === 'result' && k.resultAgeMs > RESULT_KEY_GUARD_MS && k.playAgain) return act('begin', true);
      return act('', true);
    }
    if (k.screen !== 'play' || k.mode !== 'keys') return act('', false);
    // The input method is swallowing the keys: they are not the learner's answer.
    if (k.composingKey) return act('imeOff', true);
    if (k.modifier) return act('', false);
    var key = k.key;
    if (key && key.length === 1 && /[a-zA-Z]/.test(key)) return act('type', true);
    if (key === 'Backspace') return act('backspace', true);
    if (key === 'Enter' || key === ' ' || key === 'Spacebar') return act('submit', true);
    return act('', false);
  }

  // A button clicks on the release of Space or Enter: between games the press already decided what happens.
  function releaseBlocked(screen, key) {
    return isConfirmKey(key) && screen !== 'play';
  }

  // ---------------------------------------------------------------- result

  function stars(accuracy, answered, total) {
    if (!total || !answered) return 0;
    if (accuracy >= 90 && answered === total) return 3;
    if (accuracy >= 70) return 2;
    return accuracy >= 40 ? 1 : 0;
  }

  // A passage is one long question: its stars go by accuracy alone, on a stricter scale.
  function resultStars(mode, accuracy, answered, total) {
    if (mode === 'passage') return accuracy >= 95 ? 3 : accuracy >= 80 ? 2 : accuracy >= 50 ? 1 : 0;
    return stars(accuracy, answered, total);
  }

  // Questions can always be played again; a passage only when the teacher allowed it.
  function canPlayAgain(mode, retry) {
    return mode !== 'passage' || !!retry;
  }

  function formatDuration(ms) {
    var s = Math.round(ms / 1000);
    var m = Math.floor(s / 60);
    s -= m * 60;
    return m + ':' + (s < 10 ? '0' : '') + s;
  }

  return {
    parseXml: parseXml,
    readTyping: readTyping,
    parseTyping: parseTyping,
    sanitizeRef: sanitizeRef,
    dataUrl: dataUrl,
    splitAnswers: splitAnswers,
    keyFromPictureName: keyFromPictureName,
    checkAnswer: checkAnswer,
    maxAnswerLength: maxAnswerLength,
    SCHEMES: SCHEMES,
    schemeText: schemeText,
    codeToRadicals: codeToRadicals,
    RADICALS: RADICALS,
    compareText: compareText,
    sameChar: sameChar,
    insertedRange: insertedRange,
    hasLatinLetters: hasLatinLetters,
    pointsForRight: pointsForRight,
    percent: percent,
    perMinute: perMinute,
    createCountdown: createCountdown,
    createStopwatch: createStopwatch,
    createKeyRound: createKeyRound,
    createTextRound: createTextRound,
    isComposingKey: isComposingKey,
    createKeyTracker: createKeyTracker,
    keyAction: keyAction,
    releaseBlocked: releaseBlocked,
    RESULT_KEY_GUARD_MS: RESULT_KEY_GUARD_MS,
    stars: stars,
    resultStars: resultStars,
    canPlayAgain: canPlayAgain,
    formatDuration: formatDuration,
    REVEAL_RIGHT_MS: REVEAL_RIGHT_MS,
    REVEAL_MISSED_MS: REVEAL_MISSED_MS,
    REVEAL_WRONG_MS: REVEAL_WRONG_MS,
  };
})();

if (typeof module === 'object' && module.exports) module.exports = LumLogic;
