// The cue maker's script around its program (sound/synth/browser/main.cpp), run as the page's Web
// Worker: it takes the recipe file, its own WebAssembly and its share of the cues from the page's
// loader (board/browser/loader.js), then makes its cues one after another and posts each one's
// WAVE file the moment it is made, its buffer handed over rather than copied:
//   { total: the cues in the file }, once the file is read
//   { cue: index in the table, wave: ArrayBuffer, levels: ArrayBuffer of Float32 }, for each
//     cue of its share
//   { done: true }, once its share is made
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

// The levels the page's audio plays (-1 to 1) of a WAVE file as the program makes them: its
// 8-bit samples, 128 the zero line, in the "data" chunk after the 44 bytes of its header. Made
// here, on the maker's thread, so that the page's thread only copies them into an audio buffer;
// the page's program checks that there is one for each sample of the file.
function fmLevels(wave) {
  var count = wave.byteLength >= 44 ? new DataView(wave).getUint32(40, true) : 0;
  var samples = new Uint8Array(wave, 44, Math.min(count, Math.max(0, wave.byteLength - 44)));
  var levels = new Float32Array(samples.length);
  for (var i = 0; i < samples.length; ++i) levels[i] = (samples[i] - 128) / 128;
  return levels.buffer;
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
  var room = _fm_recipes_space(bytes.length);
  if (!room) return fmFail('the cue maker took no recipes');
  HEAPU8.set(bytes, room);
  var total = _fm_recipes_arrived(fmWork.part, fmWork.parts);
  if (!total) return fmFail(fmText(_fm_cues_error()));
  postMessage({ total: total });
  for (var index; (index = _fm_cue_make_next()) !== -1;) {
    if (index < 0) return fmFail(fmText(_fm_cues_error()));
    var at = _fm_made_wave();
    var wave = HEAPU8.slice(at, at + _fm_made_wave_size()).buffer;
    var levels = fmLevels(wave);
    postMessage({ cue: index, wave: wave, levels: levels }, [wave, levels]);
  }
  fmEnded = true;
  postMessage({ done: true });
  close();
}

// The page sends one message: { recipes: ArrayBuffer, wasm: ArrayBuffer, part, parts }. It fetched
// both files, so that every byte the page loads goes through its own requests (named errors, the
// offline cache).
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
