/* Sound effects synthesised in the page, the game's background music and its recorded prompts. */
var LumSound = (function () {
  'use strict';
  var L = LumLogic;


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


  return { Sound: Sound, Music: Music, Prompt: Prompt };
})();
