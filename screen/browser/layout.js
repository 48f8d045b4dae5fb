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
  // browser's own window and nobody reads ten a second.
  var firstCaption = null, captionText = document.createTextNode('');
  caption.textContent = '';
  caption.appendChild(captionText);
  var title = 'Fruit Machine', titleShownAt = -Infinity, titleTimer = null;
  function showTitle() {
    titleTimer = null;
    titleShownAt = performance.now();
    if (document.title !== title) document.title = title;
  }
  Module.fmCaption = function (text) {
    if (firstCaption === null) firstCaption = text;
    captionText.nodeValue = text;
    title = text === firstCaption ? 'Fruit Machine' : text;
    var wait = titleShownAt + 1000 - performance.now();
    if (wait <= 0) showTitle();
    else if (titleTimer === null) titleTimer = setTimeout(showTitle, wait);
  };
  // The game's news, said politely by screen readers.
  Module.fmAnnounce = function (text) {
    news.textContent = text;
  };
  document.title = 'Fruit Machine';
  window.fmLayout = layout;
})();
