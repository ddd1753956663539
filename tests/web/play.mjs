// Plays an exported game in Debian's chromium (headless), driven through the DevTools protocol over a pipe.
//   node play.mjs file <folder> <answers JSON> [<prompts JSON>]      index.html opened from the file system
//   node play.mjs platform <folder> <answers JSON> [<prompts JSON>]  the unpacked package in a frame of
//                                                    harness.html, with the scorm-again run-time as the API
// <answers JSON> lists, per question, what to type: keys (a right code, or a wrong one to let the time run
// out after it), or {"text": ...} for text committed by an input method. Prints one JSON line of what was seen; the calling test judges it.
import { spawn } from 'node:child_process';
import { createServer } from 'node:http';
import { mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join, normalize, resolve, dirname } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const [mode, folder, answersJson, promptsJson] = process.argv.slice(2);
const answers = JSON.parse(answersJson || '[]');
// Per question, the recording to hear before answering (a slow machine may start it late), or null.
const prompts = JSON.parse(promptsJson || '[]');
const browserPath = process.env.LUM_CHROMIUM || '/usr/bin/chromium';
// The platform's run-time: from the modules the test set-up installed, else from an npm install here.
const scormRuntime = join(process.env.LUM_WEB_MODULES || join(here, 'node_modules'), 'scorm-again/dist/scorm12.js');

function fail(message) {
  process.stderr.write(message + '\n');
  process.exitCode = 1;
}

// ---------------------------------------------------------------- DevTools protocol over --remote-debugging-pipe

class Browser {
  constructor() {
    this.profile = mkdtempSync(join(tmpdir(), 'lum-chromium-'));
    const args = [
      '--headless=new', '--remote-debugging-pipe', '--no-first-run', '--no-default-browser-check',
      '--disable-gpu', '--mute-audio', '--autoplay-policy=no-user-gesture-required',
      '--user-data-dir=' + this.profile, '--window-size=1024,768', 'about:blank',
    ];
    if (process.getuid && process.getuid() === 0) args.unshift('--no-sandbox');
    this.proc = spawn(browserPath, args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    this.proc.stderr.on('data', () => {});
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    let buffer = Buffer.alloc(0);
    this.proc.stdio[4].on('data', (chunk) => {
      buffer = Buffer.concat([buffer, chunk]);
      let end;
      while ((end = buffer.indexOf(0)) >= 0) {
        const msg = JSON.parse(buffer.subarray(0, end).toString('utf8'));
        buffer = buffer.subarray(end + 1);
        if (msg.id && this.pending.has(msg.id)) {
          const { ok, ko } = this.pending.get(msg.id);
          this.pending.delete(msg.id);
          if (msg.error) ko(new Error(JSON.stringify(msg.error)));
          else ok(msg.result);
        } else if (msg.method) {
          this.listeners.forEach((l) => l(msg));
        }
      }
    });
  }
  send(method, params = {}, sessionId) {
    const id = this.nextId++;
    const msg = { id, method, params };
    if (sessionId) msg.sessionId = sessionId;
    return new Promise((ok, ko) => {
      this.pending.set(id, { ok, ko });
      this.proc.stdio[3].write(JSON.stringify(msg) + '\0');
    });
  }
  async page() {
    const { targetInfos } = await this.send('Target.getTargets');
    const target = targetInfos.find((t) => t.type === 'page');
    const { sessionId } = await this.send('Target.attachToTarget', { targetId: target.targetId, flatten: true });
    const s = (method, params) => this.send(method, params, sessionId);
    await s('Page.enable');
    await s('Runtime.enable');
    return s;
  }
  close() {
    try {
      this.proc.kill('SIGTERM');
    } catch (e) {
      /* already gone */
    }
    try {
      rmSync(this.profile, { recursive: true, force: true });
    } catch (e) {
      /* the profile may still be locked a moment */
    }
  }
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// ---------------------------------------------------------------- the static server a platform would be

function serve(root) {
  const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mp3': 'audio/mpeg', '.jpg': 'image/jpeg', '.png': 'image/png', '.xml': 'text/xml' };
  const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    let file;
    if (path === '/harness.html') file = join(here, 'harness.html');
    else if (path === '/scorm12.js') file = scormRuntime;
    else if (path.startsWith('/sco/')) {
      file = normalize(join(root, path.slice(5)));
      if (!file.startsWith(resolve(root))) file = '';
    }
    try {
      if (!file || !statSync(file).isFile()) throw new Error('missing');
      res.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream' });
      res.end(readFileSync(file));
    } catch (e) {
      res.writeHead(404);
      res.end();
    }
  });
  return new Promise((ok) => server.listen(0, '127.0.0.1', () => ok(server)));
}

// ---------------------------------------------------------------- playing

const began = Date.now();

async function main() {
  const browser = new Browser();
  let server = null;
  const timer = setTimeout(() => {
    fail('timed out');
    browser.close();
    process.exit(1);
  }, 120000);
  try {
    const s = await browser.page();
    if (process.env.LUM_TRACE) process.stderr.write(`${Date.now() - began} ms: attached\n`);
    // Every media element that really plays is noted, in this page and in its frames.
    await s('Page.addScriptToEvaluateOnNewDocument', {
      source: `(function(){window.__played=[];var p=HTMLMediaElement.prototype.play;HTMLMediaElement.prototype.play=function(){var el=this;el.addEventListener('playing',function(){var src=decodeURIComponent(el.currentSrc||el.src);if(window.__played.indexOf(src)<0)window.__played.push(src);});return p.apply(this,arguments);};})();`,
    });
    let url;
    let game = 'window';
    if (mode === 'file') {
      url = pathToFileURL(join(resolve(folder), 'index.html')).href;
    } else {
      server = await serve(resolve(folder));
      url = `http://127.0.0.1:${server.address().port}/harness.html`;
      game = "document.getElementById('sco').contentWindow";
    }
    await s('Page.navigate', { url });
    if (process.env.LUM_TRACE) process.stderr.write(`${Date.now() - began} ms: navigated\n`);

    const evaluate = async (expr) => {
      const r = await s('Runtime.evaluate', { expression: expr, returnByValue: true });
      if (r.exceptionDetails) return undefined;
      return r.result.value;
    };
    const state = () => evaluate(`(function(){try{var w=${game};return {stage:w.lumBrowserHost&&w.lumBrowserHost.stage(),game:w.gameState&&w.gameState(),text:w.document.body.innerText,played:w.__played}}catch(e){return null}})()`);
    const waitFor = async (what, test, ms = 20000) => {
      const until = Date.now() + ms;
      if (process.env.LUM_TRACE) process.stderr.write(`${Date.now() - began} ms: ${what}\n`);
      for (;;) {
        const st = await state();
        if (st && test(st)) return st;
        if (Date.now() > until) throw new Error('waiting for ' + what + ': ' + JSON.stringify(st && { stage: st.stage, game: st.game }));
        await sleep(100);
      }
    };
    const codes = { Enter: 13, Escape: 27 };
    const press = async (key) => {
      const vk = codes[key] || key.toUpperCase().charCodeAt(0);
      const code = codes[key] ? key : 'Key' + key.toUpperCase();
      const text = key === 'Enter' ? '\r' : key.length === 1 ? key : undefined;
      await s('Input.dispatchKeyEvent', { type: 'keyDown', key, code, windowsVirtualKeyCode: vk, text });
      await s('Input.dispatchKeyEvent', { type: 'keyUp', key, code, windowsVirtualKeyCode: vk });
      await sleep(120);
    };
    // LUM_SHOTS=<folder> keeps a picture of each screen, to look at what the learner sees.
    const shot = async (name) => {
      if (!process.env.LUM_SHOTS) return;
      const { data } = await s('Page.captureScreenshot', { format: 'png' });
      writeFileSync(join(process.env.LUM_SHOTS, `${mode}-${name}.png`), Buffer.from(data, 'base64'));
    };
    const focusGame = () => evaluate(`(function(){var w=${game};w.focus();return true})()`);

    const out = {};
    const opening = await waitFor('the opening', (st) => st.stage === 'opening');
    out.opening = opening.stage;
    await focusGame();
    await press('Enter');
    const start = await waitFor('the start screen', (st) => st.stage === 'playing' && st.game && st.game.screen === 'start');
    out.start = { screen: start.game.screen, total: start.game.total, text: start.text };
    await shot('start');
    await focusGame();
    await press('Enter');
    for (let i = 0; i < answers.length; i++) {
      await waitFor('question ' + (i + 1), (st) => st.game.screen === 'play' && st.game.questionIndex === i && st.game.phase === 'ask');
      if (prompts[i]) await waitFor('the prompt of question ' + (i + 1), (st) => (st.played || []).some((src) => src.endsWith(prompts[i])));
      for (const k of answers[i]) {
        // Text the input method commits (games 4 and 5), or a key.
        if (typeof k === 'object') await s('Input.insertText', { text: k.text });
        else await press(k);
      }
    }
    const result = await waitFor('the result', (st) => st.game.screen === 'result', 60000);
    out.result = { game: result.game, played: result.played, text: result.text };
    await shot('result');
    if (mode !== 'file') out.atResult = await evaluate('window.platformCalls.map(function(c){return c.name})');
    await focusGame();
    await press('Escape');
    const ending = await waitFor('the ending', (st) => st.stage === 'ending' || st.stage === 'closed');
    out.ending = ending.stage;
    // The ending takes keys once it has shown a moment (a key still held from the game must not skip it).
    await sleep(1000);
    await press('Enter');
    const closed = await waitFor('the closing screen', (st) => st.stage === 'closed', 15000);
    out.closing = { stage: closed.stage, text: closed.text };
    await shot('closing');
    if (mode !== 'file') {
      out.calls = await evaluate('window.platformCalls');
      const keys = ['cmi.core.score.raw', 'cmi.core.score.min', 'cmi.core.score.max', 'cmi.core.lesson_status', 'cmi.interactions._count'];
      out.values = {};
      for (const k of keys) out.values[k] = await evaluate(`window.platformValue(${JSON.stringify(k)})`);
      out.cmi = await evaluate('JSON.parse(JSON.stringify(window.API.cmi))');
    }
    process.stdout.write(JSON.stringify(out) + '\n');
  } catch (e) {
    fail(String(e && e.stack ? e.stack : e));
  } finally {
    clearTimeout(timer);
    if (server) server.close();
    browser.close();
  }
}

main();
