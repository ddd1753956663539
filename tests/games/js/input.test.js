// The games' input and result rules: which key press is fresh, what a key does on each screen, and the stars.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const L = require(path.join(__dirname, '..', '..', '..', 'movies', 'games', 'src', 'logic.js'));

test('a key held down is not pressed anew, whatever the window system reports', async (t) => {
  const rows = [
    // [name, events as [type, code, timeStamp, repeat], freshness of the last press]
    ['first_press', [['down', 'Enter', 0]], true],
    ['marked_repeat', [['down', 'Enter', 0], ['down', 'Enter', 500, true]], false],
    ['unmarked_repeat_while_held', [['down', 'Enter', 0], ['down', 'Enter', 500]], false],
    ['held_past_the_stale_limit', [['down', 'Enter', 0], ['down', 'Enter', 900]], true],
    ['release_and_press_at_once', [['down', 'Enter', 0], ['up', 'Enter', 400], ['down', 'Enter', 420]], false],
    ['released_then_pressed_again', [['down', 'Enter', 0], ['up', 'Enter', 400], ['down', 'Enter', 600]], true],
    ['another_key_is_its_own', [['down', 'Enter', 0], ['down', 'Space', 10]], true],
  ];
  for (const [name, events, want] of rows) {
    await t.test(name, () => {
      const keys = L.createKeyTracker();
      let fresh;
      for (const [type, code, at, repeat] of events) {
        const e = { code, key: code, timeStamp: at, repeat: !!repeat };
        if (type === 'down') fresh = keys.press(e);
        else keys.release(e);
      }
      assert.equal(fresh, want);
    });
  }
});

test('what a key does on each screen', async (t) => {
  const base = { fresh: true, composingKey: false, composing: false, modifier: false, mode: 'keys', resultAgeMs: 5000, playAgain: true };
  const rows = [
    ['escape_leaves_from_play', { screen: 'play', key: 'Escape' }, 'quit', true],
    ['escape_leaves_from_the_start', { screen: 'start', key: 'Escape' }, 'quit', true],
    ['escape_while_composing_belongs_to_the_input_method', { screen: 'play', key: 'Escape', composing: true, mode: 'sentence' }, '', false],
    ['enter_starts_from_the_start_screen', { screen: 'start', key: 'Enter' }, 'begin', true],
    ['space_starts_from_the_start_screen', { screen: 'start', key: ' ' }, 'begin', true],
    ['held_enter_does_not_start', { screen: 'start', key: 'Enter', fresh: false }, '', true],
    ['a_letter_does_nothing_on_the_start_screen', { screen: 'start', key: 'a' }, '', false],
    ['enter_leaves_an_error', { screen: 'error', key: 'Enter' }, 'quit', true],
    ['enter_plays_again_on_the_result', { screen: 'result', key: 'Enter' }, 'begin', true],
    ['enter_right_after_the_result_shows_waits', { screen: 'result', key: 'Enter', resultAgeMs: 1000 }, '', true],
    ['no_again_for_a_passage_without_retry', { screen: 'result', key: 'Enter', mode: 'passage', playAgain: false }, '', true],
    ['enter_while_loading_is_kept', { screen: 'loading', key: 'Enter' }, '', true],
    ['letter_types', { screen: 'play', key: 'Q' }, 'type', true],
    ['backspace_takes_back', { screen: 'play', key: 'Backspace' }, 'backspace', true],
    ['enter_hands_in', { screen: 'play', key: 'Enter' }, 'submit', true],
    ['space_hands_in', { screen: 'play', key: ' ' }, 'submit', true],
    ['input_method_key_is_pointed_out', { screen: 'play', key: 'Process', composingKey: true }, 'imeOff', true],
    ['ctrl_letter_is_left_alone', { screen: 'play', key: 'c', modifier: true }, '', false],
    ['digit_does_nothing', { screen: 'play', key: '1' }, '', false],
    ['typing_games_leave_keys_to_the_field', { screen: 'play', key: 'a', mode: 'sentence' }, '', false],
  ];
  for (const [name, over, action, prevent] of rows) {
    await t.test(name, () => assert.deepEqual(L.keyAction({ ...base, ...over }), { action, prevent }));
  }
});

test('the release of Space or Enter clicks no button between games', async (t) => {
  for (const [name, screen, key, want] of [['start_space', 'start', ' ', true], ['result_enter', 'result', 'Enter', true],
    ['play_space', 'play', ' ', false], ['start_letter', 'start', 'a', false]]) {
    await t.test(name, () => assert.equal(L.releaseBlocked(screen, key), want));
  }
});

test('stars for a round', async (t) => {
  const rows = [
    ['all_answered_and_accurate', 'keys', 95, 10, 10, 3],
    ['accurate_but_not_all_answered', 'keys', 95, 9, 10, 2],
    ['fair', 'sentence', 70, 5, 10, 2],
    ['weak', 'keys', 40, 3, 10, 1],
    ['poor', 'keys', 39, 3, 10, 0],
    ['nothing_answered', 'keys', 100, 0, 10, 0],
    ['passage_excellent', 'passage', 95, 0, 1, 3],
    ['passage_good', 'passage', 94, 0, 1, 2],
    ['passage_fair', 'passage', 50, 0, 1, 1],
    ['passage_poor', 'passage', 49, 1, 1, 0],
  ];
  for (const [name, mode, acc, answered, total, want] of rows) {
    await t.test(name, () => assert.equal(L.resultStars(mode, acc, answered, total), want));
  }
});

test('another round is offered for questions always, for a passage when the teacher allows it', () => {
  assert.equal(L.canPlayAgain('keys', false), true);
  assert.equal(L.canPlayAgain('sentence', undefined), true);
  assert.equal(L.canPlayAgain('passage', true), true);
  assert.equal(L.canPlayAgain('passage', false), false);
});
