/* Page helpers shared by the games' engine and its modes: building elements, fitting text into boxes, the
   landscape behind every screen, and the commands to the player. */
var LumPage = (function () {
  'use strict';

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

  return { h: h, $: $, fitInto: fitInto, fitWithin: fitWithin, now: now, sendCommand: sendCommand, scenery: scenery };
})();

// What differs between the three kinds of play (keys, sentence, passage): each mode file adds its maker here.
var LumModes = {};
