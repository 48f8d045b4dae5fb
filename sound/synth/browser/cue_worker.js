// The cue maker's script around its program (sound/synth/browser/main.cpp), run as the page's Web
// Worker: it takes the recipe file and its own WebAssembly from the page's loader
// (board/browser/loader.js), then makes the cues one after another and posts each one's WAVE
// file the moment it is made, its buffer handed over rather than copied:
//   { cue: index in the table, wave: ArrayBuffer, left: cues still to make }
// or, when it cannot go on, { error: why } (the cues posted before it still play).
var fmWork = null;  // the page's message: the recipe file and this program's WebAssembly
var fmLink = null;  // the runtime's imports and its receiver, once it asks for the program
var fmEnded = false;

function fmFail(text) {
  if (fmEnded) return;
  fmEnded = true;
  postMessage({ error: text });
  close();
}

// A NUL-ended UTF-8 string of the program's memory.
function fmText(at) {
  var end = at;
  while (HEAPU8[end] !== 0) end += 1;
  return new TextDecoder().decode(HEAPU8.subarray(at, end));
}

// Once the runtime has asked for the program and the page has sent it: compiles it.
function fmStart() {
  if (!fmWork || !fmLink) return;
  WebAssembly.instantiate(fmWork.wasm, fmLink.imports).then(function (r) {
    fmLink.receive(r.instance, r.module);
  }, function (e) {
    fmFail('fruit-machine-cues.wasm: ' + (e && e.message ? e.message : e));
  });
}

function fmMake() {
  var bytes = new Uint8Array(fmWork.recipes);
  fmWork = null;
  var room = _fm_recipes_space(bytes.length);
  if (!room) return fmFail('the cue maker took no recipes');
  HEAPU8.set(bytes, room);
  var total = _fm_recipes_arrived();
  if (!total) return fmFail(fmText(_fm_cues_error()));
  for (var left = total; left > 0; --left) {
    var index = _fm_cue_make_next();
    if (index < 0) return fmFail(fmText(_fm_cues_error()));
    var at = _fm_made_wave();
    var wave = HEAPU8.slice(at, at + _fm_made_wave_size()).buffer;
    postMessage({ cue: index, wave: wave, left: left - 1 }, [wave]);
  }
  fmEnded = true;
  close();
}

// The page sends one message: { recipes: ArrayBuffer, wasm: ArrayBuffer }. It fetched both, so
// that every byte the page loads goes through its own requests (named errors, the offline cache).
onmessage = function (e) {
  fmWork = e.data;
  fmStart();
};
Module['instantiateWasm'] = function (imports, receive) {
  fmLink = { imports: imports, receive: receive };
  fmStart();
  return {};
};
Module['onRuntimeInitialized'] = fmMake;
Module['onAbort'] = function (what) {
  fmFail('the cue maker stopped (' + what + ')');
};
