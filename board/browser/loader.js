// The page's loader: fetches the program, the archive and the script of fruit-machine @FM_VERSION@
// itself with a progress bar that moves with the bytes, names a failed file with its status,
// starts the game, then fetches the cues after the first frame and hands each to the program as
// it completes; once every file is in, the service worker keeps the game for offline play.
// The byte counts below are written in by the build (cmake/web_page.cmake).
'use strict';
(function () {
  var FILES = { js: 'fruit-machine.js', wasm: 'fruit-machine.wasm', data: 'fruit-machine.data',
                cues: 'fruit-machine.cues' };
  var SIZE = { js: @FM_JS_BYTES@, wasm: @FM_WASM_BYTES@, data: @FM_DATA_BYTES@,
               cues: @FM_CUES_BYTES@ };
  var Module = window.Module;
  var root = document.documentElement;
  var bar = document.getElementById('fm-bar');
  var label = document.getElementById('fm-label');
  var sounds = document.getElementById('fm-sounds');
  var failed = false;

  // Where the page is, for the tests and the figures: loading, playing, failed; the cues' state.
  function state(what) { root.setAttribute('data-fm-state', what); }
  function cuesState(what) { root.setAttribute('data-fm-cues', what); }
  state('loading');
  cuesState('waiting');

  // Any error, ours or the game's (a bad archive) or the runtime's, ends the loading view.
  function failing(show) {
    return function (text) {
      failed = true;
      state('failed');
      if (show) show(text);
    };
  }
  Module.fmShowError = failing(Module.fmShowError);
  Module.onAbort = failing(Module.onAbort);

  // The page's error view, which says "fruit-machine cannot start:" before the text.
  function fail(text) {
    if (!failed) Module.fmShowError(text);
  }

  function statusOf(response) {
    return response.status + (response.statusText ? ' ' + response.statusText : '');
  }

  // Fetches `name` whole, calling `progress(bytes so far)` as its body comes in (the bytes as
  // the program sees them, after any compression the server used). Rejects with the file's name
  // and the status or the network's error.
  function fetchCounted(name, progress) {
    return fetch(name).then(function (response) {
      if (!response.ok) throw new Error(name + ': ' + statusOf(response));
      if (!response.body || !response.body.getReader) {
        return response.arrayBuffer().then(function (b) { progress(b.byteLength); return b; });
      }
      var reader = response.body.getReader();
      var parts = [];
      var got = 0;
      function next() {
        return reader.read().then(function (r) {
          if (r.done) {
            var all = new Uint8Array(got);
            var at = 0;
            parts.forEach(function (p) { all.set(p, at); at += p.length; });
            return all.buffer;
          }
          parts.push(r.value);
          got += r.value.length;
          progress(got);
          return next();
        });
      }
      return next();
    }, function (e) {
      throw new Error(name + ': ' + (e && e.message ? e.message : 'the network failed'));
    });
  }

  // The bar counts the three files the first frame needs, together.
  var got = { js: 0, wasm: 0, data: 0 };
  var total = SIZE.js + SIZE.wasm + SIZE.data;
  function progress(which, words) {
    return function (n) {
      got[which] = Math.min(n, SIZE[which]);
      var sum = got.js + got.wasm + got.data;
      bar.style.width = (100 * sum / total).toFixed(1) + '%';
      label.textContent = words + ' ' + Math.floor(100 * sum / total) + ' %';
    };
  }

  var wasm = fetchCounted(FILES.wasm, progress('wasm', 'loading the program'));
  var data = fetchCounted(FILES.data, progress('data', 'loading the artwork'));
  var js = fetchCounted(FILES.js, progress('js', 'loading the program'));
  // The archive, known by its package name to the script's file loader.
  var archive = null;
  Module.getPreloadedPackage = function () { return archive; };
  // The program compiles from the bytes fetched here: whatever type the server gives a .wasm,
  // no streaming compile is tried, so nothing is warned about.
  Module.instantiateWasm = function (imports, receive) {
    wasm.then(function (bytes) {
      label.textContent = 'starting';
      return WebAssembly.instantiate(bytes, imports);
    }).then(function (r) { receive(r.instance, r.module); }, function (e) {
      fail(e && e.message ? e.message : String(e));
    });
    return {};
  };
  Module.postRun = (Module.postRun || []).concat([boardShown]);

  // The script runs once it and the archive are in; it waits for the program itself.
  Promise.all([js, data]).then(function (r) {
    archive = r[1];
    var text = new TextDecoder().decode(r[0]);
    var script = document.createElement('script');
    script.textContent = text + '\n//# sourceURL=' + new URL(FILES.js, location.href).href;
    document.body.appendChild(script);
  }).catch(function (e) {
    var what = /\.data:/.test(e.message)
      ? 'the artwork archive res.asdb could not be loaded (' + e.message + ')'
      : 'the program could not be loaded (' + e.message + ')';
    fail(what);
  });
  wasm.catch(function (e) {
    fail('the program could not be loaded (' + e.message + ')');
  });

  // The first frame is on the screen once main has returned: the loading view goes, and after
  // the browser has painted that frame the cues follow.
  function boardShown() {
    if (failed) return;
    state('playing');
    // A page out of sight gets no animation frames; it starts a second later all the same.
    var started = false;
    function start() {
      if (!started) {
        started = true;
        fetchCues();
      }
    }
    requestAnimationFrame(function () { setTimeout(start, 0); });
    setTimeout(start, 1000);
  }

  // The cue file is the WAVE files back to back, in the program's table order; each is handed
  // over as soon as its last byte is in, so the short cues sound long before the jingles arrive.
  function fetchCues() {
    cuesState('loading');
    sounds.textContent = 'sounds loading';
    sounds.style.display = 'block';
    var pending = new Uint8Array(0);
    var index = 0;
    function take(chunk) {
      var joined = new Uint8Array(pending.length + chunk.length);
      joined.set(pending);
      joined.set(chunk, pending.length);
      pending = joined;
      while (pending.length >= 8) {
        var size = 8 + (pending[4] | pending[5] << 8 | pending[6] << 16) + pending[7] * 16777216;
        if (pending.length < size) break;
        var room = Module._fm_cue_space(index, size);
        if (!room) throw new Error(FILES.cues + ': more cue files than the program knows');
        Module.HEAPU8.set(pending.subarray(0, size), room);
        Module._fm_cue_arrived(index);
        index += 1;
        pending = pending.slice(size);
      }
    }
    var seen = 0;
    fetch(FILES.cues).then(function (response) {
      if (!response.ok) throw new Error(FILES.cues + ': ' + statusOf(response));
      var reader = response.body.getReader();
      function next() {
        return reader.read().then(function (r) {
          if (r.done) return;
          seen += r.value.length;
          sounds.textContent = 'sounds loading ' + Math.floor(100 * Math.min(seen, SIZE.cues) /
                                                            SIZE.cues) + ' %';
          take(r.value);
          return next();
        });
      }
      return next();
    }, function (e) {
      throw new Error(FILES.cues + ': ' + (e && e.message ? e.message : 'the network failed'));
    }).then(function () {
      if (pending.length !== 0) throw new Error(FILES.cues + ': ends inside cue file ' + index);
      cuesState('in');
      sounds.style.display = 'none';
      keepForOffline();
    }).catch(function (e) {
      // The game goes on without the cues that did not arrive.
      cuesState('failed');
      sounds.textContent = 'no sounds: ' + e.message;
      console.error('fruit-machine: sounds: ' + e.message);
    });
  }

  // With every file in the browser's cache, the service worker stores the game for offline play
  // (it fetches them again, revalidated, from the server's cache headers).
  function keepForOffline() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext || !navigator.onLine) return;
    navigator.serviceWorker.register('sw.js').catch(function (e) {
      console.info('fruit-machine: no offline play: ' + e.message);
    });
  }
})();
