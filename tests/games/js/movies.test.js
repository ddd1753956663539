// The assembled game movies: one self-contained document per game, nothing fetched from outside the game folder.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');

const dir = process.env.LUM_GAME_MOVIES_DIR;

test('each game movie is one self-contained page for its own game', { skip: !dir && 'LUM_GAME_MOVIES_DIR not set' }, async (t) => {
  for (let n = 1; n <= 5; n++) {
    await t.test(`typing0${n}`, () => {
      const html = fs.readFileSync(path.join(dir, `typing0${n}.swf`), 'utf8');
      assert.match(html, /^<!DOCTYPE html>/);
      assert.match(html, new RegExp(`LumEngine\\.boot\\(\\{\\s*game: ${n},`));
      assert.doesNotMatch(html, /\/\*LUM:[A-Z]+\*\//, 'every part was written in');
      assert.doesNotMatch(html, /module\.exports/);
      assert.doesNotMatch(html, /<(script|link|img|audio)[^>]+(src|href)=["']?(https?:)?\/\//i, 'no outside resources');
      assert.doesNotMatch(html, /@import/);
    });
  }
});
