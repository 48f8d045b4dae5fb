// The page's input for the game: the mouse mapped to the board pixel drawn under it, the wheel
// counted in fixed notches (all units), touches as taps and swipes, and the keyboard shared with
// the browser: the board takes its own keys on the focused canvas and every other key stays the
// browser's (reload, zoom, find, Tab ...).
'use strict';
(function () {
  var canvas = document.getElementById('canvas');
  var geometry = window.fmGeometry;

  function ready() {
    return typeof Module._fm_browser_mouse === 'function';
  }

  // The board pixel under a point of the page, from the geometry layout.js placed it by.
  function boardAt(clientX, clientY) {
    var dpr = geometry.dpr;
    return {
      x: Math.floor((clientX * dpr - geometry.left) / geometry.scale),
      y: Math.floor((clientY * dpr - geometry.top) / (geometry.scaleY || geometry.scale))
    };
  }
  window.fmBoardAt = boardAt;

  // Mouse events give whole CSS pixels, too coarse where a board pixel is smaller than one (a
  // phone's or a small window's board) or starts between two; the pointer events fired just
  // before them for the same movement carry the fractional position.
  var fine = null;
  function keep(e) { if (e.pointerType === 'mouse') fine = e; }
  document.addEventListener('pointermove', keep, true);
  document.addEventListener('pointerdown', keep, true);
  document.addEventListener('pointerup', keep, true);
  function mouseAt(e) {
    var f = fine && Math.abs(fine.clientX - e.clientX) < 1 && Math.abs(fine.clientY - e.clientY) < 1
      ? fine : e;
    return boardAt(f.clientX, f.clientY);
  }

  // Mouse: moves anywhere on the page (the game keeps those over the board, and all of them
  // while the left button is held after a press on it), presses on the board, releases anywhere.
  document.addEventListener('mousemove', function (e) {
    if (!ready()) return;
    var p = mouseAt(e);
    Module._fm_browser_mouse(5, p.x, p.y, 0, 0);
  });
  // A press or a touch focuses the board for its keys without the focus ring, which is drawn
  // over the board's edge and is there for those who reach the board with Tab; the press's own
  // focusing is cancelled with the rest of its default below, so the focus is the script's.
  function focusByPointer() {
    canvas.focus({ preventScroll: true, focusVisible: false });
  }
  canvas.addEventListener('mousedown', function (e) {
    focusByPointer();
    // No text selection, no middle-button scrolling: the press is the game's.
    e.preventDefault();
    if (!ready()) return;
    var p = mouseAt(e);
    Module._fm_browser_mouse(5, p.x, p.y, 0, 0);
    Module._fm_browser_mouse(6, p.x, p.y, e.button, e.detail || 1);
  });
  document.addEventListener('mouseup', function (e) {
    if (!ready()) return;
    var p = mouseAt(e);
    Module._fm_browser_mouse(7, p.x, p.y, e.button, e.detail || 1);
  });

  // Wheel: only the vertical part counts; Ctrl+wheel stays the browser's zoom.
  canvas.addEventListener('wheel', function (e) {
    if (e.ctrlKey || !ready()) return;
    e.preventDefault();
    Module._fm_browser_wheel(e.deltaY, e.deltaMode);
  }, { passive: false });

  // Touch: every finger goes to the game, numbered from 0 (the lowest number free), so that it
  // knows a pinch from a swipe; a cancelled touch is told apart from a lifted one. Nothing of the
  // page scrolls or zooms under them.
  var fingers = {};  // Touch.identifier: the game's number for that finger
  function numberOf(t, take) {
    if (Object.prototype.hasOwnProperty.call(fingers, t.identifier)) return fingers[t.identifier];
    if (!take) return -1;
    var used = {}, n = 0;
    for (var id in fingers) used[fingers[id]] = true;
    while (used[n]) ++n;
    fingers[t.identifier] = n;
    return n;
  }
  canvas.addEventListener('touchstart', function (e) {
    e.preventDefault();
    focusByPointer();
    if (!ready()) return;
    for (var i = 0; i < e.changedTouches.length; i++) {
      var t = e.changedTouches[i];
      var p = boardAt(t.clientX, t.clientY);
      Module._fm_browser_touch(1, numberOf(t, true), p.x, p.y, t.clientY);
    }
  }, { passive: false });
  canvas.addEventListener('touchmove', function (e) {
    e.preventDefault();
    if (!ready()) return;
    for (var i = 0; i < e.changedTouches.length; i++) {
      var n = numberOf(e.changedTouches[i], false);
      if (n >= 0) Module._fm_browser_touch(2, n, 0, 0, e.changedTouches[i].clientY);
    }
  }, { passive: false });
  function touchEnd(kind, e) {
    e.preventDefault();
    // A finger counts as the press that lets the page sound only as it lifts, after the game's
    // audio has tried to start on its touch: start it here.
    var audio = Module.SDL2 && Module.SDL2.audioContext;
    if (audio && audio.state === 'suspended') audio.resume();
    for (var i = 0; i < e.changedTouches.length; i++) {
      var t = e.changedTouches[i];
      var n = numberOf(t, false);
      if (n < 0) continue;
      delete fingers[t.identifier];
      if (ready()) Module._fm_browser_touch(kind, n, 0, 0, t.clientY);
    }
  }
  canvas.addEventListener('touchend', function (e) { touchEnd(3, e); }, { passive: false });
  canvas.addEventListener('touchcancel', function (e) { touchEnd(4, e); }, { passive: false });

  // Keys: the board's own (1-8, Space, Enter, B, S, M, without Ctrl, Alt or Meta) go on to the
  // game on the canvas and are kept from the browser (no scrolling, no find-as-you-type); any
  // other key is stopped here before the game's handler sees it (it would keep Tab, the arrows,
  // F5 ... from the browser), so the browser acts on it as on any page.
  var boardKey = /^(Digit[1-8]|Numpad[1-8]|Space|Enter|NumpadEnter|KeyB|KeyS|KeyM)$/;
  function filter(e) {
    if (e.target !== canvas) return;
    if (e.ctrlKey || e.altKey || e.metaKey || !boardKey.test(e.code)) {
      e.stopPropagation();
    } else {
      e.preventDefault();
    }
  }
  window.addEventListener('keydown', filter, true);
  window.addEventListener('keyup', filter, true);
  window.addEventListener('keypress', filter, true);
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
})();
