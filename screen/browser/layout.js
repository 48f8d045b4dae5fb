// The board's place on the page, the caption line above it and the words for screen readers.
// Size: the largest whole number of device pixels per board pixel that fits the window (crisp),
// as long as that leaves the board at least as large as the window allows up to 400 x 600 CSS
// pixels; otherwise the board fills the window, smoothly scaled. Placement on whole device
// pixels, so a whole scale stays exact.
'use strict';
(function () {
  var W = 400, H = 600;
  var canvas = document.getElementById('canvas');
  var caption = document.getElementById('caption');
  var news = document.getElementById('news');

  // The geometry in force, for the input mapping (input.js) and the tests: device pixels per
  // board pixel, whether that is whole, the canvas's top-left corner in device pixels.
  var geometry = window.fmGeometry = { scale: 1, whole: true, left: 0, top: 0, dpr: 1 };

  function layout() {
    var dpr = window.devicePixelRatio || 1;
    var root = document.documentElement;
    var captionH = caption.offsetHeight;
    // Whole device pixels available below the caption line.
    var availW = Math.floor(root.clientWidth * dpr + 1e-6);
    var availH = Math.floor((root.clientHeight - captionH) * dpr + 1e-6);
    var fit = Math.max(0.05, Math.min(availW / W, availH / H));
    var whole = Math.floor(fit + 1e-9);
    // A whole scale is used when it is at least one CSS pixel per board pixel (or fills the
    // window exactly); else the board is the window's size, smoothly scaled.
    var scale = whole >= 1 && (whole >= dpr - 1e-9 || whole === fit) ? whole : fit;
    var isWhole = scale === Math.round(scale);
    var devW = isWhole ? W * scale : Math.floor(W * scale);
    var devH = isWhole ? H * scale : Math.floor(H * scale);
    var left = Math.floor((availW - devW) / 2);
    var top = Math.floor(captionH * dpr + 1e-6) + Math.max(0, Math.floor((availH - devH) / 2));
    canvas.style.width = (devW / dpr) + 'px';
    canvas.style.height = (devH / dpr) + 'px';
    canvas.style.left = (left / dpr) + 'px';
    canvas.style.top = (top / dpr) + 'px';
    canvas.style.imageRendering = isWhole ? 'pixelated' : 'auto';
    caption.style.left = (left / dpr) + 'px';
    caption.style.width = (devW / dpr) + 'px';
    caption.style.top = Math.max(0, top / dpr - captionH) + 'px';
    geometry.scale = isWhole ? scale : devW / W;
    geometry.scaleY = isWhole ? scale : devH / H;
    geometry.whole = isWhole;
    geometry.left = left;
    geometry.top = top;
    geometry.dpr = dpr;
  }

  layout();
  // The board and caption show from here on, in their places (index.html hides them until now).
  document.documentElement.setAttribute('data-fm-laid', '');
  window.addEventListener('resize', layout);
  // A change of device pixel ratio (zoom, another screen) fires no resize everywhere.
  (function watchRatio() {
    matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)')
      .addEventListener('change', function () { layout(); watchRatio(); }, { once: true });
  })();

  // The window caption: a line above the board; the page's title is the caption once the
  // lamp run writes one, and "Fruit Machine" while it is the form's own first caption. The lamp
  // run writes one at every tick: the line takes each (its text node's value, no new node), the
  // tab's title at most one a second, the last one always, since a title is work for the
  // browser's own window and nobody reads ten a second. Setting the title holds the main thread
  // for up to a few milliseconds (four times that on a phone), more than the gap between two of
  // the run's fastest ticks: it waits for an idle moment of at least kTitleRoomMs, which the
  // page has between slower ticks and once the run is over.
  var kTitleRoomMs = 20;
  var firstCaption = null, captionText = document.createTextNode('');
  caption.textContent = '';
  caption.appendChild(captionText);
  var title = 'Fruit Machine', titleShownAt = -Infinity, titlePending = false;
  var idle = window.requestIdleCallback && window.requestIdleCallback.bind(window);
  function showTitle(deadline) {
    if (deadline && deadline.timeRemaining() < kTitleRoomMs && !deadline.didTimeout) {
      idle(showTitle, { timeout: 5000 });
      return;
    }
    titlePending = false;
    titleShownAt = performance.now();
    if (document.title !== title) document.title = title;
  }
  function showTitleLater() {
    titlePending = true;
    setTimeout(function () {
      if (idle) idle(showTitle, { timeout: 5000 });
      else showTitle();
    }, Math.max(0, titleShownAt + 1000 - performance.now()));
  }
  Module.fmCaption = function (text) {
    captionText.nodeValue = text;
    if (firstCaption === null) {
      // The form's own caption, as its window is made: the title is the page's name again at
      // once (SDL titles the page with the window's name as it makes it).
      firstCaption = text;
      title = 'Fruit Machine';
      showTitle();
      return;
    }
    title = text === firstCaption ? 'Fruit Machine' : text;
    if (!titlePending) showTitleLater();
  };
  // The game's news, said politely by screen readers.
  Module.fmAnnounce = function (text) {
    news.textContent = text;
  };
  document.title = 'Fruit Machine';
  window.fmLayout = layout;
})();
