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

  // Keys: the game takes them from here, not from SDL, by what they type in the player's layout
  // (e.key: a French keyboard's M, a Dvorak keyboard's B and S) and where they sit (e.code: the
  // top row's digits, which a French keyboard types with Shift). The board's own (1-8, Space,
  // Enter, B, S, M, without Ctrl, Alt or Meta) go to the game on the focused canvas and are kept
  // from the browser (no scrolling, no find-as-you-type); any other key, and every key elsewhere,
  // is the browser's (reload, zoom, find, Tab ...). The browser's own repeat flag is cleared when
  // the page loses the keyboard, so a key held across a focus change is never taken for a repeat.
  var TOP_ROW = { Digit1: 30, Digit2: 31, Digit3: 32, Digit4: 33, Digit5: 34, Digit6: 35,
                  Digit7: 36, Digit8: 37, Digit9: 38, Digit0: 39 };
  var KEYPAD1 = 0x10001, KEYPAD_ENTER = 0x1000D;
  // The key code the game reads (input/raw_event.h): the character typed, lower case; the keypad
  // by its own codes; 0 for a key that types nothing of the board's.
  function keyOf(e) {
    var m = /^Numpad([0-9])$/.exec(e.code);
    if (m) return KEYPAD1 - 1 + Number(m[1]);
    if (e.code === 'NumpadEnter') return KEYPAD_ENTER;
    if (e.key === 'Enter') return 13;
    if (e.key.length === 1 || (e.key.length === 2 && e.key.codePointAt(0) > 0xffff)) {
      return e.key.toLowerCase().codePointAt(0);
    }
    return 0;
  }
  function boardKey(key, scan) {
    return (key >= 49 && key <= 56) || (key >= KEYPAD1 && key < KEYPAD1 + 8) ||
      key === KEYPAD_ENTER || key === 32 || key === 13 || key === 98 || key === 115 ||
      key === 109 || (scan >= 30 && scan <= 37 && !(key >= 48 && key <= 57));
  }
  // Caught on the way down, before SDL's own handlers on the canvas, which never see a key.
  function onKey(e) {
    if (e.target !== canvas) return;
    e.stopPropagation();
    if (e.ctrlKey || e.altKey || e.metaKey || e.isComposing) return;  // the browser's, or the IME's
    var key = keyOf(e), scan = TOP_ROW[e.code] || 0;
    if (!boardKey(key, scan)) return;
    e.preventDefault();
    if (e.type !== 'keydown' || !ready() || typeof Module._fm_browser_key !== 'function') return;
    Module._fm_browser_key(key, scan, e.shiftKey ? 1 : 0, e.repeat ? 1 : 0);
  }
  window.addEventListener('keydown', onKey, true);
  window.addEventListener('keyup', onKey, true);
  window.addEventListener('keypress', onKey, true);
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });

  // A session recorded with ?record: the link saves it as a file.
  var session = document.getElementById('session');
  if (session && /[?&]record(&|=|$)/.test(location.search)) {
    session.hidden = false;
    session.addEventListener('click', function (e) {
      e.preventDefault();
      if (typeof Module._fm_browser_download_session === 'function') {
        Module._fm_browser_download_session();
      }
    });
  }
})();
