// The page's loader: fetches the program, the archive and the script of fruit-machine @FM_VERSION@
// itself with a progress bar that moves with the bytes, names a failed file with its status,
// starts the game, then fetches the cues' recipes after the first frame and has the cue maker (a
// Web Worker) make the cues from them, each playable as soon as it is made (its WAVE file for the
// program, its levels for the page's audio); once every cue is made, the service worker keeps the
// game for offline play.
// The byte counts below are written in by the build (cmake/web_page.cmake).
'use strict';
(function () {
  var FILES = { js: 'fruit-machine.js', wasm: 'fruit-machine.wasm', data: 'fruit-machine.data',
                recipes: 'fruit-machine.recipes', makerJs: 'fruit-machine-cues.js',
                makerWasm: 'fruit-machine-cues.wasm' };
  var SIZE = { js: @FM_JS_BYTES@, wasm: @FM_WASM_BYTES@, data: @FM_DATA_BYTES@ };
  var Module = window.Module;
  var root = document.documentElement;
  var bar = document.getElementById('fm-bar');
  var label = document.getElementById('fm-label');
  var sounds = document.getElementById('fm-sounds');
  var failed = false;

  // Where the page is, for the tests and the figures: loading, playing, failed; the cues' state.
  function state(what) { root.setAttribute('data-fm-state', what); }
  function cuesState(what) {
    root.setAttribute('data-fm-cues', what);
    if (performance.mark) performance.mark('fm-cues-' + what);  // for the figures
  }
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

  // Fetches `name` whole; rejects with the file's name and the status or the network's error.
  function fetchWhole(name) {
    return fetch(name).then(function (response) {
      if (!response.ok) throw new Error(name + ': ' + statusOf(response));
      return response.arrayBuffer();
    }, function (e) {
      throw new Error(name + ': ' + (e && e.message ? e.message : 'the network failed'));
    });
  }

  // Reads `response`'s body whole, calling `progress(bytes so far)` as it comes in (the bytes as
  // the program sees them, after any compression the server used).
  function readCounted(response, progress) {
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
  }

  // Fetches `name` whole with readCounted; with `take(response)`, hands the response to it first
  // (and reads a copy of its body). Rejects with the file's name and the status or the network's
  // error.
  function fetchCounted(name, progress, take) {
    return fetch(name).then(function (response) {
      if (!response.ok) throw new Error(name + ': ' + statusOf(response));
      if (take) {
        var counted = readCounted(response.clone(), progress);
        take(response);
        return counted;
      }
      return readCounted(response, progress);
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

  // The program compiles as soon as it can, not once the script that runs it is in: as its
  // bytes arrive where the server gives it the type streaming compilation requires
  // (application/wasm), from the bytes once they are all in otherwise, so that no type is ever
  // warned about.
  var streamed = null;
  function compileAsItComes(response) {
    if (WebAssembly.compileStreaming &&
        /^application\/wasm\s*(;|$)/i.test(response.headers.get('Content-Type') || '')) {
      streamed = WebAssembly.compileStreaming(response);
      streamed.catch(function () {});  // said once the program is due (instantiateWasm)
    }
  }
  var wasm = fetchCounted(FILES.wasm, progress('wasm', 'loading the program'), compileAsItComes);
  var program = wasm.then(function (bytes) {
    return (streamed || WebAssembly.compile(bytes)).catch(function (e) {
      throw new Error(FILES.wasm + ': ' + (e && e.message ? e.message : e));
    });
  });
  program.catch(function () {});  // said once the program is due (instantiateWasm)
  var data = fetchCounted(FILES.data, progress('data', 'loading the artwork'));
  var js = fetchCounted(FILES.js, progress('js', 'loading the program'));
  // The archive, known by its package name to the script's file loader.
  var archive = null;
  Module.getPreloadedPackage = function () { return archive; };
  Module.instantiateWasm = function (imports, receive) {
    program.then(function (module) {
      label.textContent = 'starting';
      return WebAssembly.instantiate(module, imports).then(function (instance) {
        return { instance: instance, module: module };
      });
    }).then(function (r) { receive(r.instance, r.module); }, function (e) {
      fail('the program could not be loaded (' + (e && e.message ? e.message : e) + ')');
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

  // The cue maker's files (the recipes and its program, 46 KB or so) are fetched as soon as the
  // first frame's files are all in, so that they never share the line with those, and their
  // requests' waits pass while the program starts.
  var makerFiles = null;
  function fetchMaker() {
    if (!makerFiles) {
      makerFiles = Promise.all([fetchWhole(FILES.recipes), fetchWhole(FILES.makerJs),
                                fetchWhole(FILES.makerWasm)]);
      makerFiles.catch(function () {});  // said once the cues are due (fetchCues)
    }
    return makerFiles;
  }
  Promise.all([wasm, data, js]).then(fetchMaker, function () {});

  // Cue makers: Web Workers, each with a small program of its own, that make the cues from the
  // recipes after the first frame, a share each (the short cues first), and post each one's WAVE
  // file as soon as it is made; the program takes each in, and it plays from then on. The board's
  // thread makes nothing, so its ticks and taps never wait for a cue. One maker for each core
  // but the board's, three at most (a phone's cores make the cues in a third of the time).
  function makers() {
    return Math.max(1, Math.min(3, (navigator.hardwareConcurrency || 2) - 1));
  }

  function fetchCues() {
    cuesState('loading');
    sounds.textContent = 'sounds loading';
    sounds.style.display = 'block';
    fetchMaker().then(function (r) {
      return new Promise(function (done, failing) {
        // Each worker runs the script as fetched (a blob of it): the page made every request.
        var url = URL.createObjectURL(new Blob([r[1]], { type: 'text/javascript' }));
        var parts = makers();
        var workers = [];
        var total = 0;
        var taken = 0;
        var finished = 0;
        var over = false;
        function end() {
          over = true;
          workers.forEach(function (w) { w.terminate(); });
          URL.revokeObjectURL(url);
        }
        function stop(e) {
          end();
          failing(e);
        }
        function heard(event) {
          var m = event.data;
          if (over) return;
          if (m.error) return stop(new Error(m.error));
          if (m.total) {
            total = m.total;
            return;
          }
          if (m.done) {
            finished += 1;
            if (finished === parts) {
              end();
              if (taken === total) done();
              else failing(new Error('the cue makers made ' + taken + ' of ' + total + ' cues'));
            }
            return;
          }
          var wave = new Uint8Array(m.wave);
          var room = Module._fm_cue_space(m.cue, wave.length);
          if (!room) return stop(new Error('the program took no cue ' + m.cue));
          Module.HEAPU8.set(wave, room);
          Module.fmArrivingLevels = m.levels ? new Float32Array(m.levels) : null;
          var arrived = Module._fm_cue_arrived(m.cue);
          Module.fmArrivingLevels = null;
          if (!arrived) return stop(new Error(programError()));
          taken += 1;
          sounds.textContent = 'sounds loading ' + Math.floor(100 * taken / total) + ' %';
        }
        // A script that does not run gives a bare error event: its name says what is missing.
        function failed(event) {
          event.preventDefault();
          if (over) return;
          stop(new Error(FILES.makerJs + ': ' + (event.message || 'the cue maker did not start')));
        }
        for (var part = 0; part < parts; ++part) {
          var maker = new Worker(url);
          maker.onmessage = heard;
          maker.onerror = failed;
          maker.postMessage({ recipes: r[0], wasm: r[2], part: part, parts: parts });
          workers.push(maker);
        }
      });
    }).then(function () {
      // The last cues' levels may still be going into their buffers (sound/browser/cue_table.cpp).
      return new Promise(function (ready) {
        (function settled() {
          if (!Module.fmBuffersPending) ready();
          else setTimeout(settled, 10);
        })();
      });
    }).then(function () {
      cuesState('in');
      sounds.style.display = 'none';
      keepForOffline();
    }).catch(function (e) {
      // The game goes on without the cues that were not made.
      cuesState('failed');
      sounds.textContent = 'no sounds: ' + e.message;
      console.error('fruit-machine: sounds: ' + e.message);
    });
  }

  // Why the program refused a cue (its own words, in UTF-8).
  function programError() {
    var at = Module._fm_cues_error();
    var end = at;
    while (Module.HEAPU8[end] !== 0) end += 1;
    return new TextDecoder().decode(Module.HEAPU8.subarray(at, end));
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
