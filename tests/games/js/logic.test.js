// The games' pure logic: reading typing.xml, checking answers, scoring and timing with a clock under test control.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const L = require(path.join(__dirname, '..', '..', '..', 'movies', 'games', 'src', 'logic.js'));
// The movie reads XML with the browser's DOMParser; here a DOM parser of the same interface does.
const { DOMParser } = require('@xmldom/xmldom');
const parseTyping = (text, options) => L.parseTyping(text, options, DOMParser);

const CRLF = '\r\n';
const BOM = '\ufeff';

// The editor's form: tabs, "/>" straight after the last quote (games 2 to 4), music present.
const editorGame2 = BOM + [
  '<?xml version="1.0" encoding="utf-8"?>',
  '<typing>',
  '\t<game bgm="bgm.mp3" vol="100"/>',
  '\t<questions total_que="2">',
  '\t\t<question time="10" qn="天" ans="a|b" audio="content/0001.mp3"/>',
  '\t\t<question time="10" qn="地" ans="c"/>',
  '\t</questions>',
  '</typing>',
].join(CRLF);

// The launcher's form: spaces, " />", no music, audio "content/" when mute.
const launcherGame3 = BOM + [
  '<?xml version="1.0" encoding="utf-8"?>',
  '<typing>',
  '   <game/>',
  '   <questions total_que="2">',
  '       <question time="15" qn="學生" ans="ndhqm|hqm" audio="content/" />',
  '       <question time="15" qn="老師" ans="jphrm" audio="content/s12.mp3" />',
  '   </questions>',
  '</typing>',
].join(CRLF);

const editorGame1 = BOM + [
  '<?xml version="1.0" encoding="utf-8"?>',
  '<typing>',
  '\t<game/>',
  '\t<questions total_que="2">',
  '\t\t<question time="3" qn="content/xa.jpg" ans="a" />',
  '\t\t<question time="3" qn="content/kB01.jpg" ans="" />',
  '\t</questions>',
  '</typing>',
].join(CRLF);

const editorGame5 = BOM + [
  '<?xml version="1.0" encoding="utf-8"?>',
  '<game graphic="Bg.png" retry="1" bgm="bgm.mp3" vol="100">',
  '\t<text>床前明月光，' + CRLF + '疑是地上霜。</text>',
  '</game>',
].join(CRLF);

const launcherGame5 = BOM + [
  '<?xml version="1.0" encoding="utf-8"?>',
  '<game graphic="Bg.png" retry="1">',
  '<text>春眠不覺曉 &amp; 處處聞啼鳥</text>',
  '</game>',
].join(CRLF);

test('layout A: both writers\' forms give the questions in file order', async (t) => {
  const rows = [
    { name: 'editor_tabs_no_space_before_slash', text: editorGame2, game: 2,
      want: { bgm: 'bgm.mp3', vol: 100, qns: ['天', '地'], answers: [['a', 'b'], ['c']], audio: ['content/0001.mp3', ''] } },
    { name: 'launcher_spaces_space_before_slash', text: launcherGame3, game: 3,
      want: { bgm: '', vol: 0, qns: ['學生', '老師'], answers: [['ndhqm', 'hqm'], ['jphrm']], audio: ['', 'content/s12.mp3'] } },
  ];
  for (const row of rows) {
    await t.test(row.name, () => {
      const d = parseTyping(row.text, { game: row.game });
      assert.equal(d.layout, 'A');
      assert.equal(d.bgm, row.want.bgm);
      assert.equal(d.vol, row.want.vol);
      assert.deepEqual(d.questions.map((q) => q.qn), row.want.qns);
      assert.deepEqual(d.questions.map((q) => q.answers), row.want.answers);
      assert.deepEqual(d.questions.map((q) => q.audio), row.want.audio);
      assert.equal(d.totalQue, 2);
    });
  }
});

test('layout A: the game element names the input scheme; without it the game is Cangjie', async (t) => {
  const rows = [
    { name: 'editor_quick', text: '\t<game scheme="quick" bgm="bgm.mp3" vol="100"/>', want: 'quick' },
    { name: 'launcher_quick', text: '   <game scheme="quick"/>', want: 'quick' },
    { name: 'upper_case_quick', text: '<game scheme=" QUICK "/>', want: 'quick' },
    { name: 'no_scheme_is_cangjie', text: '<game/>', want: 'cangjie' },
    { name: 'unknown_scheme_is_cangjie', text: '<game scheme="pinyin"/>', want: 'cangjie' },
    { name: 'no_game_element_is_cangjie', text: '', want: 'cangjie' },
  ];
  for (const row of rows) {
    await t.test(row.name, () => {
      const d = parseTyping(`<typing>${row.text}<questions total_que="1"><question time="10" qn="我" ans="hi"/></questions></typing>`, { game: 2 });
      assert.equal(d.scheme.key, row.want);
      assert.equal(d.scheme, L.SCHEMES[row.want]);
    });
  }
});

test('layout A: the game element names the voice the launcher prepared; unknown or absent says nothing', async (t) => {
  const rows = [
    { name: 'cantonese', text: '   <game voice="cantonese"/>', want: '粵語' },
    { name: 'mandarin_after_scheme', text: '   <game scheme="quick" voice="mandarin"/>', want: '普通話' },
    { name: 'mute', text: '   <game voice="mute"/>', want: '靜音' },
    { name: 'editor_export_without_voice', text: '\t<game bgm="bgm.mp3" vol="100"/>', want: '' },
    { name: 'unknown_voice', text: '<game voice="klingon"/>', want: '' },
    { name: 'inherited_name_is_no_voice', text: '<game voice="constructor"/>', want: '' },
  ];
  for (const row of rows) {
    await t.test(row.name, () => {
      const d = parseTyping(`<typing>${row.text}<questions total_que="1"><question time="10" qn="我" ans="hi"/></questions></typing>`, { game: 2 });
      assert.equal(d.voice, row.want);
    });
  }
});

test('a game\'s texts name the codes of its scheme', async (t) => {
  const rows = [
    { name: 'quick', scheme: L.SCHEMES.quick, want: '打出這個字的速成碼（速成）' },
    { name: 'cangjie', scheme: L.SCHEMES.cangjie, want: '打出這個字的倉頡碼（倉頡）' },
    { name: 'none_is_cangjie', scheme: undefined, want: '打出這個字的倉頡碼（倉頡）' },
  ];
  for (const row of rows) {
    await t.test(row.name, () => assert.equal(L.schemeText('打出這個字的{code}（{scheme}）', row.scheme), row.want));
  }
});

test('layout A: game 1 takes the key from ans, or from the picture name when ans is empty', () => {
  const d = parseTyping(editorGame1, { game: 1 });
  assert.deepEqual(d.questions.map((q) => q.picture), ['content/xa.jpg', 'content/kB01.jpg']);
  assert.deepEqual(d.questions.map((q) => q.answers), [['a'], ['b']]);
  assert.equal(d.questions[0].time, 3);
});

test('layout A: questions nothing can answer are left out and counted', () => {
  const text = '<typing><game/><questions total_que="3">' +
    '<question time="10" qn="甲" ans=""/><question time="10" qn="乙" ans="nu"/><question time="10" qn="丙" ans=" | "/>' +
    '</questions></typing>';
  const d = parseTyping(text, { game: 2 });
  assert.deepEqual(d.questions.map((q) => q.qn), ['乙']);
  assert.equal(d.unanswerable, 2);
  assert.equal(parseTyping('<typing><game/><questions total_que="0"></questions></typing>', { game: 4 }).questions.length, 0);
});

test('layout A: game 4 questions need no answer and keep their own time', () => {
  const text = '<typing>\n\t<game/>\n\t<questions total_que="1">\n\t\t<question time="120" qn="我們去上學。"/>\n\t</questions>\n</typing>';
  const d = parseTyping(text, { game: 4 });
  assert.equal(d.questions.length, 1);
  assert.deepEqual(d.questions[0].answers, []);
  assert.equal(d.questions[0].time, 120);
});

test('layout A: a missing or unusable time falls back to the game\'s own limit', async (t) => {
  for (const [name, attr, want] of [['missing', '', 7], ['zero', ' time="0"', 7], ['text', ' time="ten"', 7], ['given', ' time="4"', 4]]) {
    await t.test(name, () => {
      const d = parseTyping(`<typing><questions><question${attr} qn="天" ans="mk"/></questions></typing>`, { game: 2, defaultTime: 7 });
      assert.equal(d.questions[0].time, want);
    });
  }
});

test('entities in values and text are decoded', () => {
  const text = '<typing><game/><questions total_que="1">' +
    '<question time="10" qn="&lt;A&amp;B&gt; &quot;x&quot; &#x5929;&#22320;" ans="a|b"/></questions></typing>';
  const d = parseTyping(text, { game: 3 });
  assert.equal(d.questions[0].qn, '<A&B> "x" 天地');
  assert.equal(parseTyping(launcherGame5, { game: 5 }).text, '春眠不覺曉 & 處處聞啼鳥');
});

test('layout B: passage, picture, retry and music from both writers', async (t) => {
  await t.test('editor_with_music_and_line_breaks', () => {
    const d = parseTyping(editorGame5, { game: 5 });
    assert.equal(d.layout, 'B');
    assert.equal(d.graphic, 'Bg.png');
    assert.equal(d.retry, true);
    assert.equal(d.bgm, 'bgm.mp3');
    assert.equal(d.vol, 100);
    assert.equal(d.text, '床前明月光，\n疑是地上霜。');
  });
  await t.test('launcher_without_music', () => {
    const d = parseTyping(launcherGame5, { game: 5 });
    assert.equal(d.bgm, '');
    assert.equal(d.retry, true);
    assert.equal(d.graphic, 'Bg.png');
  });
  await t.test('retry_zero_or_missing', () => {
    assert.equal(parseTyping('<game graphic="Bg.jpg" retry="0"><text>甲</text></game>').retry, false);
    assert.equal(parseTyping('<game graphic="Bg.jpg"><text>甲</text></game>').retry, false);
  });
});

test('music volume is read as a percentage', async (t) => {
  for (const [name, attrs, want] of [['given', 'bgm="bgm.mp3" vol="40"', 40], ['missing_vol', 'bgm="bgm.mp3"', 100],
    ['over_100', 'bgm="bgm.mp3" vol="250"', 100], ['no_music', 'vol="40"', 0]]) {
    await t.test(name, () => assert.equal(parseTyping(`<typing><game ${attrs}/><questions/></typing>`).vol, want));
  }
});

test('malformed data files are refused with a line number', async (t) => {
  // The line is where the parser noticed the fault: an element left open shows at the end of its last line.
  const rows = [
    ['unclosed_element', '<typing>\n<game/>\n<questions total_que="1">\n<question qn="a" ans="b"/>\n</typing>', 4],
    ['raw_ampersand', '<typing>\n<questions>\n<question qn="A&B" ans="b"/></questions></typing>', 3],
    ['unquoted_attribute', '<typing><game bgm=bgm.mp3/></typing>', 1],
    ['two_roots', '<typing/><typing/>', 1],
    ['doctype_refused', '<!DOCTYPE typing [<!ENTITY x "y">]><typing/>', 1],
    ['empty', '', 1],
    ['not_xml', 'hello', 1],
  ];
  for (const [name, text, line] of rows) {
    await t.test(name, () => {
      assert.throws(() => parseTyping(text, { game: 2 }), (e) => e.name === 'XmlError' && e.line === line);
    });
  }
  await t.test('unknown_root', () => assert.throws(() => parseTyping('<quiz/>'), /quiz/));
});

test('file references stay inside the data folder', async (t) => {
  const rows = [
    ['plain', 'content/0001.mp3', 'content/0001.mp3', 'data/content/0001.mp3'],
    ['folder_only', 'content/', '', ''],
    ['parent', '../../secret.mp3', '', ''],
    ['absolute', '/etc/passwd', '', ''],
    ['scheme', 'http://example.com/a.mp3', '', ''],
    ['backslashes', 'content\\0002.mp3', 'content/0002.mp3', 'data/content/0002.mp3'],
    ['special_characters', 'content/a #1.jpg', 'content/a #1.jpg', 'data/content/a%20%231.jpg'],
  ];
  for (const [name, ref, clean, url] of rows) {
    await t.test(name, () => {
      assert.equal(L.sanitizeRef(ref), clean);
      assert.equal(L.dataUrl(ref), url);
    });
  }
});

test('answers: any one of several codes, regardless of case', async (t) => {
  const rows = [
    ['first_code', 'a', ['a', 'b'], true],
    ['second_code', 'b', ['a', 'b'], true],
    ['upper_case_typed', 'OIAR', ['oiar'], true],
    ['upper_case_in_file', 'mk', L.splitAnswers('MK|m'), true],
    ['wrong_code', 'c', ['a', 'b'], false],
    ['prefix_only', 'oia', ['oiar'], false],
    ['empty_typed', '', ['a'], false],
    ['no_answers', 'a', [], false],
  ];
  for (const [name, typed, answers, want] of rows) {
    await t.test(name, () => assert.equal(L.checkAnswer(typed, answers), want));
  }
  assert.deepEqual(L.splitAnswers(' A | b ||a'), ['a', 'b']);
  assert.deepEqual(L.splitAnswers(''), []);
  assert.equal(L.keyFromPictureName('content/xa.jpg'), 'a');
  assert.equal(L.keyFromPictureName('content/x.jpg'), '.');
  assert.equal(L.codeToRadicals('oiar'), '人戈日口');
});

test('text comparison marks each character', async (t) => {
  await t.test('partly_wrong', () => {
    const c = L.compareText('我們去上課', '我們去上學。');
    assert.deepEqual(c.marks, [true, true, true, true, false]);
    assert.equal(c.correct, 4);
    assert.equal(c.wrong, 1);
    assert.equal(c.complete, false);
  });
  await t.test('line_breaks_are_not_typed', () => {
    const c = L.compareText('床前明月光，疑是', '床前明月光，\r\n疑是地上霜。');
    assert.equal(c.correct, 8);
    assert.equal(c.length, 12);
  });
  await t.test('characters_beyond_the_basic_plane_count_once', () => {
    const c = L.compareText('𠀋a', '𠀋b');
    assert.deepEqual(c.marks, [true, false]);
    assert.equal(c.length, 2);
  });
  await t.test('extra_characters_are_wrong', () => {
    const c = L.compareText('天地人', '天地');
    assert.deepEqual(c.marks, [true, true, false]);
    assert.equal(c.allRight, false);
  });
});

function fakeClock(start = 1000) {
  const c = { t: start };
  c.now = () => c.t;
  c.advance = (ms) => { c.t += ms; };
  return c;
}

const keyQuestions = [
  { qn: '天', time: 10, answers: ['mk'] },
  { qn: '地', time: 10, answers: ['gpd', 'gp'] },
  { qn: '人', time: 5, answers: ['o'] },
];

test('key round: right, wrong and retried, missed, then done', () => {
  const clock = fakeClock();
  const r = L.createKeyRound(keyQuestions, clock.now);
  r.begin();
  assert.equal(r.phase, 'ask');
  // question 1: typed right at once
  r.typeKey('M');
  clock.advance(1000);
  assert.equal(r.typeKey('k'), 'right');
  assert.equal(r.score, 10);
  assert.equal(r.phase, 'reveal');
  clock.advance(L.REVEAL_RIGHT_MS);
  assert.equal(r.tick(), 'next');
  // question 2: a wrong try, Backspace, then a right one
  r.typeKey('g');
  r.typeKey('x');
  assert.equal(r.backspace(), 'typed');
  assert.equal(r.typed, 'g');
  r.typeKey('q');
  assert.equal(r.submit(), 'wrong');
  assert.equal(r.typed, '');
  assert.equal(r.phase, 'ask');
  r.typeKey('g');
  r.typeKey('p');
  assert.equal(r.submit(), 'right');
  assert.equal(r.score, 20, 'a wrong try breaks the streak bonus');
  clock.advance(L.REVEAL_RIGHT_MS);
  r.tick();
  // question 3: time runs out
  clock.advance(4999);
  assert.equal(r.tick(), '');
  assert.ok(r.remainingMs() > 0);
  clock.advance(1);
  assert.equal(r.tick(), 'missed');
  assert.equal(r.remainingMs(), 0);
  clock.advance(L.REVEAL_MISSED_MS);
  assert.equal(r.tick(), 'done');
  assert.equal(r.phase, 'done');
  assert.deepEqual([r.correct, r.wrong, r.missed], [2, 1, 1]);
  assert.equal(r.accuracy(), 50);
  assert.deepEqual(r.outcomes.map((o) => o.result), ['right', 'right', 'missed']);
  assert.deepEqual(r.outcomes[1].wrongTries, ['gq']);
  // What the learner's history keeps of each question: the code typed and how long the question took.
  assert.deepEqual(r.outcomes.map((o) => o.typed), ['mk', 'gp', '']);
  assert.deepEqual(r.outcomes.map((o) => o.ms), [1000, 0, 5000]);
});

test('key round: streak bonus grows with consecutive right answers and is capped', () => {
  const clock = fakeClock();
  const qs = Array.from({ length: 8 }, () => ({ qn: '一', time: 10, answers: ['m'] }));
  const r = L.createKeyRound(qs, clock.now);
  r.begin();
  const gains = [];
  for (let i = 0; i < qs.length; i++) {
    const before = r.score;
    r.typeKey('m');
    gains.push(r.score - before);
    clock.advance(L.REVEAL_RIGHT_MS);
    r.tick();
  }
  assert.deepEqual(gains, [10, 12, 14, 16, 18, 20, 20, 20]);
  assert.equal(r.phase, 'done');
  assert.equal(r.bestStreak, 8);
});

test('key round: speed counts keys over the time spent answering, not the pauses between questions', () => {
  const clock = fakeClock();
  const r = L.createKeyRound([{ qn: '天', time: 60, answers: ['mk'] }, { qn: '天', time: 60, answers: ['mk'] }], clock.now);
  r.begin();
  clock.advance(10000);
  r.typeKey('m');
  r.typeKey('k');
  clock.advance(60000); // reveal pause, not counted
  r.tick();
  clock.advance(20000);
  r.typeKey('m');
  r.typeKey('k');
  assert.equal(r.activeMs(), 30000);
  assert.equal(r.speed(), 8); // 4 keys in half a minute
});

test('key round: keys other than letters and keys outside a question do not count', () => {
  const clock = fakeClock();
  const r = L.createKeyRound([{ qn: '天', time: 10, answers: ['mk'] }], clock.now);
  assert.equal(r.typeKey('m'), '', 'before the start');
  r.begin();
  assert.equal(r.typeKey('1'), '');
  assert.equal(r.typeKey('中'), '');
  assert.equal(r.submit(), '', 'nothing typed yet');
  assert.equal(r.keys, 0);
});

test('text round (sentences): all right, handed in with errors, too short, time out', () => {
  const clock = fakeClock();
  const qs = [
    { qn: '天地人', time: 60, answers: [] },
    { qn: '日月', time: 60, answers: [] },
    { qn: '山水', time: 30, answers: [] },
  ];
  const r = L.createTextRound(qs, clock.now);
  r.begin();
  clock.advance(6000);
  assert.equal(r.setText('天地'), 'typed');
  assert.equal(r.liveScore(), 4);
  assert.equal(r.setText('天地人'), 'right');
  assert.equal(r.score, 6 + 10);
  clock.advance(L.REVEAL_RIGHT_MS);
  assert.equal(r.tick(), 'next');
  r.setText('日');
  assert.equal(r.submit(), 'incomplete');
  r.setText('日目');
  assert.equal(r.phase, 'ask', 'a wrong character waits for a correction');
  assert.equal(r.submit(), 'wrong');
  assert.equal(r.score, 16 + 2);
  clock.advance(L.REVEAL_WRONG_MS);
  r.tick();
  r.setText('山');
  clock.advance(30000);
  assert.equal(r.tick(), 'missed');
  clock.advance(L.REVEAL_MISSED_MS);
  assert.equal(r.tick(), 'done');
  assert.deepEqual([r.correct, r.wrong, r.missed], [1, 1, 1]);
  assert.deepEqual([r.charsRight, r.charsTyped], [3 + 1 + 1, 3 + 2 + 1]);
  assert.equal(r.accuracy(), 83);
});

test('text round (passage): ends at the last character, counts errors, and can be played again', () => {
  const clock = fakeClock();
  const passage = [{ qn: '床前明月光，\n疑是地上霜。', time: 0, answers: [] }];
  const r = L.createTextRound(passage, clock.now, { singlePassage: true });
  r.begin();
  clock.advance(600000);
  assert.equal(r.tick(), '', 'no time limit');
  assert.equal(r.setText('床前明月光，疑是地上'), 'typed');
  assert.equal(r.setText('床前明月光，疑是地上雪。'), 'finished');
  assert.equal(r.phase, 'done');
  assert.deepEqual([r.charsRight, r.charsTyped], [11, 12]);
  assert.equal(r.speed(), 1); // 11 characters in ten minutes
  r.begin();
  assert.equal(r.phase, 'ask');
  assert.equal(r.score, 0);
  assert.equal(r.setText('床前明月光，疑是地上霜。'), 'right');
  assert.equal(r.accuracy(), 100);
});

test('countdown and stopwatch follow the given clock', () => {
  const clock = fakeClock(5000);
  const cd = L.createCountdown(3, clock.now);
  assert.equal(cd.remainingMs(), 3000);
  clock.advance(2500);
  assert.equal(cd.remainingMs(), 500);
  assert.equal(cd.expired(), false);
  clock.advance(600);
  assert.equal(cd.remainingMs(), 0);
  assert.equal(cd.expired(), true);
  const sw = L.createStopwatch(clock.now);
  sw.start();
  clock.advance(1000);
  sw.stop();
  clock.advance(5000);
  sw.start();
  clock.advance(500);
  assert.equal(sw.elapsedMs(), 1500);
});

test('accuracy and speed figures', async (t) => {
  for (const [name, fn, want] of [
    ['percent_rounds', () => L.percent(2, 3), 67],
    ['percent_of_nothing_is_zero', () => L.percent(0, 0), 0],
    ['per_minute', () => L.perMinute(30, 30000), 60],
    ['per_minute_under_a_second_is_zero', () => L.perMinute(3, 500), 0],
  ]) {
    await t.test(name, () => assert.equal(fn(), want));
  }
});

test('keys typed while an input method composes are recognised', async (t) => {
  for (const [name, ev, want] of [
    ['is_composing', { key: 'a', isComposing: true, keyCode: 65 }, true],
    ['key_code_229', { key: 'Unidentified', keyCode: 229 }, true],
    ['process_key', { key: 'Process', keyCode: 0 }, true],
    ['plain_letter', { key: 'a', isComposing: false, keyCode: 65 }, false],
  ]) {
    await t.test(name, () => assert.equal(L.isComposingKey(ev), want));
  }
});

// Marks as one string: typed characters as o (right) or x (wrong); target places as o, x (typed wrong),
// s (left out) or . (not reached).
function markString(c) {
  return c.marks.map((ok) => (ok ? 'o' : 'x')).join('') + '|' +
    c.targetMarks.map((m) => ({ ok: 'o', bad: 'x', skip: 's', '': '.' })[m]).join('');
}

test('text alignment: one slip marks one place, the rest is judged where it belongs', async (t) => {
  const rows = [
    // name, typed, target, marks, [correct, wrong, skipped], extraBefore (index: count)
    ['all_right', '床前明月光', '床前明月光', 'ooooo|ooooo', [5, 0, 0], {}],
    ['a_prefix_is_not_a_slip', '床前明', '床前明月光', 'ooo|ooo..', [3, 0, 0], {}],
    ['wrong_character_in_place', '床前名月光', '床前明月光', 'ooxoo|ooxoo', [4, 1, 0], {}],
    ['skipped_character', '床前月光', '床前明月光', 'oooo|oosoo', [4, 0, 1], {}],
    ['doubled_character', '床前前明月光', '床前明月光', 'ooxooo|ooooo', [5, 1, 0], { 2: 1 }],
    ['skip_early_in_a_long_text', '春眠不曉處處聞啼鳥', '春眠不覺曉處處聞啼鳥', 'ooooooooo|ooosoooooo', [9, 0, 1], {}],
    ['wrong_last_character_so_far', '床前X', '床前明月光', 'oox|oox..', [2, 1, 0], {}],
    ['extra_characters_at_the_end', '天地人', '天地', 'oox|oo', [2, 1, 0], { 2: 1 }],
    ['two_slips_far_apart', '白日依山進黃河入流', '白日依山盡黃河入海流', 'ooooxoooo|ooooxoooso', [8, 1, 1], {}],
    ['line_breaks_are_not_typed', '床前明月光，疑是', '床前明月光，\r\n疑是地上霜。', 'oooooooo|oooooooo....', [8, 0, 0], {}],
    ['beyond_the_basic_plane_counts_once', '𠀋a', '𠀋b', 'ox|ox', [1, 1, 0], {}],
    ['nothing_typed', '', '天地', '|..', [0, 0, 0], {}],
  ];
  for (const [name, typed, target, want, counts, extras] of rows) {
    await t.test(name, () => {
      const c = L.compareText(typed, target);
      assert.equal(markString(c), want);
      assert.deepEqual([c.correct, c.wrong, c.skipped], counts);
      const seen = {};
      c.extraBefore.forEach((n, i) => { if (n) seen[i] = n; });
      assert.deepEqual(seen, extras);
      assert.equal(c.errors, counts[1] + counts[2]);
    });
  }
  await t.test('complete_once_the_last_place_is_reached', () => {
    assert.equal(L.compareText('床前月光', '床前明月光').complete, true);
    assert.equal(L.compareText('床前明月', '床前明月光').complete, false);
    assert.equal(L.compareText('床前月光', '床前明月光').allRight, false);
  });
});

test('inserted range of a change to the field', async (t) => {
  for (const [name, before, after, want] of [
    ['appended', '天地', '天地人', [2, 3]],
    ['replaced_last', '天地人', '天地入', [2, 3]],
    ['deleted', '天地人', '天地', [2, 2]],
    ['inserted_in_the_middle', '天人', '天地人', [1, 2]],
    ['committed_phrase', '', '床前明月光', [0, 5]],
  ]) {
    await t.test(name, () => {
      const r = L.insertedRange(before, after);
      assert.deepEqual([r.start, r.end], want);
    });
  }
});

// Plays a text round from a list of field values; '!' hands the sentence in (Enter), '~' lets the time
// run out. Each question has 60 seconds.
function playText(targets, steps, passage) {
  const clock = fakeClock();
  const qs = targets.map((qn) => ({ qn, time: passage ? 0 : 60, answers: [] }));
  const r = L.createTextRound(qs, clock.now, { singlePassage: passage });
  r.begin();
  for (const step of steps) {
    if (r.phase === 'reveal') {
      clock.advance(L.REVEAL_WRONG_MS);
      r.tick();
    }
    clock.advance(1000);
    if (step === '!') r.submit();
    else if (step === '~') {
      clock.advance(60000);
      r.tick();
    } else r.setText(step);
  }
  if (r.phase === 'reveal') {
    clock.advance(L.REVEAL_WRONG_MS);
    r.tick();
  }
  return r;
}

test('text round counts every wrong character typed, corrected or not', async (t) => {
  const rows = [
    // name, targets, field values in order, passage?, want
    { name: 'passage_all_right_at_once', targets: ['春眠不覺曉'], steps: ['春眠', '春眠不覺曉'], passage: true,
      want: { right: 5, wrongTyped: 0, accuracy: 100, flawless: true } },
    { name: 'passage_slips_each_corrected', targets: ['春眠不覺曉'],
      steps: ['春', '春民', '春', '春眠', '春眠布', '春眠', '春眠不', '春眠不決', '春眠不', '春眠不覺曉'], passage: true,
      want: { right: 5, wrongTyped: 3, accuracy: 63, flawless: false } },
    { name: 'passage_same_slip_twice_counts_twice', targets: ['春眠不覺曉'],
      steps: ['春民', '春', '春民', '春', '春眠不覺曉'], passage: true,
      want: { right: 5, wrongTyped: 2, accuracy: 71, flawless: false } },
    { name: 'passage_wrong_last_character_waits_for_the_mend', targets: ['春眠不覺曉'], steps: ['春眠不覺小', '春眠不覺', '春眠不覺曉'], passage: true,
      want: { right: 5, wrongTyped: 1, accuracy: 83, flawless: false } },
    { name: 'passage_latin_letters_do_not_end_it', targets: ['天地'], steps: ['tian', '', '天地'], passage: true,
      want: { right: 2, wrongTyped: 4, accuracy: 33, flawless: false } },
    { name: 'passage_finished_with_a_skip', targets: ['春眠不覺曉'], steps: ['春眠覺曉'], passage: true,
      want: { right: 4, wrongTyped: 0, accuracy: 80, flawless: false } },
    { name: 'passage_right_then_deleted_and_retyped_is_no_slip', targets: ['春眠不覺曉'],
      steps: ['春眠不', '春眠', '春眠不覺曉'], passage: true,
      want: { right: 5, wrongTyped: 0, accuracy: 100, flawless: true } },
    { name: 'sentence_corrected_slip_is_right_but_counted', targets: ['天地人'], steps: ['天他', '天', '天地人'],
      want: { right: 3, wrongTyped: 1, accuracy: 75, flawless: false, counts: [1, 0, 0] } },
    { name: 'sentences_each_question_lands_in_one_count', targets: ['天地人', '日月', '山水', '花草', '上下'],
      steps: ['天地人', '日月', '山木', '!', '花', '~', '上', '上下'],
      want: { right: 3 + 2 + 1 + 1 + 2, wrongTyped: 1, accuracy: 90, flawless: false, counts: [3, 1, 1] } },
  ];
  for (const row of rows) {
    await t.test(row.name, () => {
      const r = playText(row.targets, row.steps, row.passage);
      assert.equal(r.phase, 'done');
      assert.equal(r.counts().right, row.want.right);
      assert.equal(r.charsWrong, row.want.wrongTyped);
      assert.equal(r.accuracy(), row.want.accuracy);
      assert.equal(r.flawless(), row.want.flawless);
      if (row.want.counts) {
        assert.deepEqual([r.correct, r.wrong, r.missed], row.want.counts);
        assert.equal(r.correct + r.wrong + r.missed, row.targets.length);
      }
    });
  }
});

test('a space of either width and half-width punctuation count for the passage\'s own', async (t) => {
  const rows = [
    ['title_normal_space_author', '春曉　孟浩然', '春曉 孟浩然', true],
    ['title_ideographic_space_author', '春曉　孟浩然', '春曉　孟浩然', true],
    ['half_width_space_where_the_text_has_one', '甲 乙', '甲　乙', true],
    ['half_width_brackets', '論語（學而）', '論語(學而)', true],
    ['half_width_comma_and_stop', '床前明月光，疑是地上霜。', '床前明月光,疑是地上霜.', true],
    ['half_width_question_and_colon', '子曰：何也？', '子曰:何也?', true],
    ['space_where_the_text_has_a_character', '春曉孟浩然', '春曉 孟浩然', false],
    ['full_width_for_half_is_not_the_rule', '(', '（', false],
    ['wrong_character_stays_wrong', '春曉', '春晚', false],
  ];
  for (const [name, target, typed, allRight] of rows) {
    await t.test(name, () => assert.equal(L.compareText(typed, target).allRight, allRight));
  }
  await t.test('passage_round_finishes_with_a_normal_space', () => {
    const clock = fakeClock();
    const r = L.createTextRound([{ qn: '春曉　孟浩然\n春眠不覺曉。', time: 0, answers: [] }], clock.now, { singlePassage: true });
    r.begin();
    assert.equal(r.setText('春曉 孟浩然'), 'typed');
    assert.equal(r.live.errors, 0);
    assert.equal(r.setText('春曉 孟浩然春眠不覺曉.'), 'right');
    assert.equal(r.charsWrong, 0);
    assert.equal(r.accuracy(), 100);
  });
});
