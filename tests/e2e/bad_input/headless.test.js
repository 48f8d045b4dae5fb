// The game and asdb against bad archives, missing devices and command lines, without a display:
// each case must end in one clear message naming the file, device or argument and the reason,
// exit 1 where the program cannot go on (2 for a command line it does not take), never crash or
// hang, and leave its folder (and the temporary folder) as it found it, but for the empty archive
// written where none was. The cases are in cases.js; the ones that need a display are in
// ../bad_input_display_test.sh.
//
//   node --test tests/e2e/bad_input/headless.test.js                 every case
//   node --test --test-name-pattern 'WAL' tests/e2e/bad_input/...    the cases it matches
//   FM_BAD_INPUT_CASE='WAL archive' node --test ...                 that case alone (ctest's way:
//                                                                  a name that matches none fails)
// The build and the game's command come from the environment (kit.js), so the same cases run
// against the Windows build under Wine (tests/e2e/under_wine.sh).
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawnSync } = require('node:child_process');
const { ARCHIVE, ASDB, BUILD, GAME_CMD, GAME_OS, Kit, fnv1a64 } = require('./kit');
const { snapshot } = require('./folder');
const { cases, CHECKSUM_TEST } = require('./cases');

const RUN_LIMIT_SECONDS = 20; // a program still running then has hung
const NOBODY = 65534;

// Why the cases of the display's variables cannot run against the Windows build.
const NO_X11_ON_WINDOWS = 'it is about the X11 and Wayland variables the Linux program looks ' +
  'for; Windows always has a display';
const ABSENT_WAYLAND = 'wayland-fm-test-absent';

// An X display that no server here listens on (nor holds the lock of).
function unheardDisplay() {
  let n = 69;
  while (fs.existsSync(`/tmp/.X11-unix/X${n}`) || fs.existsSync(`/tmp/.X${n}-lock`)) n += 1;
  return `:${n}`;
}

// The environment of a run whose named displays are not there: WAYLAND_DISPLAY names a
// compositor whose socket the runtime folder (the run's empty temporary folder) lacks, DISPLAY
// an X display nobody answers on; SDL tries every driver unless `driver` is asked for.
function absentDisplays(env, tmp, { wayland = false, x = false, driver } = {}) {
  delete env.SDL_VIDEODRIVER;
  if (driver) env.SDL_VIDEODRIVER = driver;
  env.XDG_RUNTIME_DIR = tmp;
  if (wayland) env.WAYLAND_DISPLAY = ABSENT_WAYLAND;
  if (x) env.DISPLAY = unheardDisplay();
}

// How a case's run is restricted: `prepare` changes the folder before it (chmod is undone
// afterwards), `env` the environment, `prlimit` adds resource limits, `asOther` runs the game
// as nobody (root reads and writes past every permission). `notOnWindows`: why the game's case
// cannot run under Wine.
const ASK_WINE_USER = 'the run as another user it needs is not possible under Wine, and Windows ' +
  'keeps its permissions in access lists, not in the bits this case changes';
const LIMITS = {
  readOnlyFolder: {
    prepare: (dir) => fs.chmodSync(dir, 0o555), asOther: true, notOnWindows: ASK_WINE_USER,
  },
  unreadable: {
    prepare: (dir) => fs.chmodSync(path.join(dir, 'res.asdb'), 0), asOther: true,
    notOnWindows: ASK_WINE_USER,
  },
  // As in a login session, a runtime folder (empty here): without one, SDL's probe of Wayland
  // would have libwayland complain on stderr before the game says anything.
  noVideoVariables: {
    env: (env, tmp) => {
      delete env.SDL_VIDEODRIVER;
      env.XDG_RUNTIME_DIR = tmp;
    },
    notOnWindows: NO_X11_ON_WINDOWS,
  },
  // Displays named that are not there (absentDisplays), SDL left to try every driver but in the
  // last, where x11 is asked for by name.
  absentWayland: {
    env: (env, tmp) => absentDisplays(env, tmp, { wayland: true }),
    notOnWindows: NO_X11_ON_WINDOWS,
  },
  absentWaylandAndX: {
    env: (env, tmp) => absentDisplays(env, tmp, { wayland: true, x: true }),
    notOnWindows: NO_X11_ON_WINDOWS,
  },
  absentX: {
    env: (env, tmp) => absentDisplays(env, tmp, { x: true }),
    notOnWindows: NO_X11_ON_WINDOWS,
  },
  absentWaylandAndXOnX11: {
    env: (env, tmp) => absentDisplays(env, tmp, { wayland: true, x: true, driver: 'x11' }),
    notOnWindows: NO_X11_ON_WINDOWS,
  },
  // (The game's build with AddressSanitizer cannot run in a small address space at all.)
  lowMemory: { prlimit: (s) => (s.sanitized ? [] : [`--as=${1000000 * 1024}`]),
    notOnWindows: 'Wine itself needs far more address space than the limit this case sets' },
  // Past the limit writes fail with EFBIG instead of the process being killed (SIGXFSZ ignored).
  smallFiles: { prlimit: () => ['--fsize=1024'] },
};

// For the whole run: the work folder, the game's command (a copy that nobody may run, when
// needed), whether it is built with AddressSanitizer, and where an installed archive would be.
const s = {};

before(() => {
  s.work = fs.mkdtempSync(path.join(os.tmpdir(), 'fm-bad-input-'));
  s.kit = new Kit(s.work);
  s.game = [...GAME_CMD];
  // Wine runs a program in the prefix of the user who made it, so there every case runs as
  // this user; Windows keeps its permissions in access lists, not in mode bits.
  if (process.getuid() === 0 && GAME_OS !== 'windows') {
    fs.chmodSync(s.work, 0o711);
    s.runAs = ['setpriv', `--reuid=${NOBODY}`, `--regid=${NOBODY}`, '--clear-groups'];
    if (spawnSync(s.runAs[0], [...s.runAs.slice(1), 'test', '-x', s.game[0]]).status !== 0) {
      const bin = path.join(s.work, 'bin');
      fs.mkdirSync(bin, { mode: 0o755 });
      fs.copyFileSync(s.game[0], path.join(bin, 'fruit-machine'));
      fs.chmodSync(path.join(bin, 'fruit-machine'), 0o755);
      s.game[0] = path.join(bin, 'fruit-machine');
    }
  } else {
    s.runAs = [];
  }
  if (GAME_OS === 'windows') {
    // On Windows the installed archive is the one beside the program, and the build folder has
    // one: the program runs from a folder of its own here.
    const bin = path.join(s.work, 'bin');
    fs.mkdirSync(bin, { mode: 0o755 });
    fs.copyFileSync(s.game[s.game.length - 1], path.join(bin, 'fruit-machine.exe'));
    s.game[s.game.length - 1] = path.join(bin, 'fruit-machine.exe');
  }
  for (const sub of ['cases', 'tmp', 'logs']) fs.mkdirSync(path.join(s.work, sub), { mode: 0o755 });
  fs.chmodSync(path.join(s.work, 'cases'), 0o755);

  // The program is the last word of the game's command (Wine's comes before it).
  const program = s.game[s.game.length - 1];
  const libraries = spawnSync('ldd', [program], { encoding: 'utf8' }).stdout || '';
  s.sanitized = libraries.includes('libasan');
  // The game looks for an installed archive from its own folder: beside it on Windows,
  // elsewhere where the build's layout has it; none is there for a game run from a build or
  // scratch folder.
  let fromProgram = '.';
  s.installedNamed = 'one beside the program at';
  if (GAME_OS !== 'windows') {
    const layout = fs.readFileSync(path.join(BUILD, 'generated', 'install_layout.h'), 'utf8');
    const found = layout.match(/kInstalledDataFromProgramDir = "(.*)";/);
    assert.ok(found, 'no kInstalledDataFromProgramDir in the generated install_layout.h');
    fromProgram = found[1];
    s.installedNamed = 'an installed one at';
  }
  s.installed = path.resolve(path.dirname(fs.realpathSync(program)), fromProgram, 'res.asdb');
  assert.ok(!fs.existsSync(s.installed),
    `an installed archive is at ${s.installed}; these cases need none there`);

  // Core files are allowed, so that a crash leaves one in the folder, caught as a stray file.
  const limits = fs.readFileSync('/proc/self/limits', 'utf8');
  const core = limits.match(/^Max core file size\s+\S+\s+(\S+)/m);
  s.coreLimit = core ? core[1] : '0';
});

after(() => {
  if (s.work) fs.rmSync(s.work, { recursive: true, force: true });
});

// A file name as the game takes it: under Wine, drive Z: is this machine's root.
const gamePath = (p) => (GAME_OS === 'windows' ? `Z:${p.replace(/\//g, '\\')}` : p);

// Whether each line of `text` is what `want` says, in order: faults, one line each.
function stderrFaults(text, want, prefix) {
  if (want.length === 0) return text === '' ? [] : [`unexpected stderr: ${text.slice(0, 800)}`];
  const lines = text.split('\n');
  const ended = lines[lines.length - 1] === '';
  if (ended) lines.pop();
  const fits = (line, w) => (typeof w === 'string'
    ? line === `${prefix}: ${w}`
    : line.startsWith(`${prefix}: ${w.start}`) && line.length > prefix.length + 2 + w.start.length);
  const wanted = want.map((w) => `${prefix}: ${typeof w === 'string' ? w : `${w.start}...`}`);
  if (!ended || lines.length !== want.length || !lines.every((line, i) => fits(line, want[i]))) {
    return [`stderr is not the ${want.length} line(s) expected:\n  ${wanted.join('\n  ')}\n` +
      'it was:\n  ' +
      text.slice(0, 1600).trimEnd().split('\n').join('\n  ')];
  }
  return [];
}

function runCase(c) {
  const slug = c.name.replace(/[^A-Za-z0-9]+/g, '-');
  const dir = path.join(s.work, 'cases', slug);
  const tmp = path.join(s.work, 'tmp', slug);
  fs.mkdirSync(dir);
  fs.mkdirSync(tmp);
  fs.chmodSync(tmp, 0o777);
  try {
    c.folder(dir, s.kit);
  } catch (e) {
    assert.fail(`the case's folder could not be made: ${e.message}`);
  }
  const before = snapshot(dir);

  const limit = LIMITS[c.limit] || {};
  const asdbArgs = typeof c.asdb === 'function' ? c.asdb(s.kit) : c.asdb;
  const program = c.game ? [...s.game, ...(c.args || [])] : [ASDB, ...asdbArgs];
  const env = { ...process.env, SDL_VIDEODRIVER: 'x11', TMPDIR: tmp };
  delete env.DISPLAY;
  delete env.WAYLAND_DISPLAY;
  if (limit.env) limit.env(env, tmp);
  const chain = [
    'prlimit', `--core=${s.coreLimit}`, ...(limit.prlimit ? limit.prlimit(s) : []),
    'env', '--ignore-signal=XFSZ',
    ...(limit.asOther ? s.runAs : []),
    'timeout', String(RUN_LIMIT_SECONDS), ...program,
  ];
  if (limit.prepare) limit.prepare(dir);
  const outFile = path.join(s.work, 'logs', `${slug}.out`);
  const errFile = path.join(s.work, 'logs', `${slug}.err`);
  const out = fs.openSync(outFile, 'w');
  const err = fs.openSync(errFile, 'w');
  let result;
  try {
    result = spawnSync(chain[0], chain.slice(1), { cwd: dir, env, stdio: ['ignore', out, err] });
  } finally {
    fs.closeSync(out);
    fs.closeSync(err);
    fs.chmodSync(dir, 0o755);
    const archive = path.join(dir, 'res.asdb');
    if (fs.existsSync(archive) && fs.lstatSync(archive).isFile()) fs.chmodSync(archive, 0o644);
  }
  assert.ok(!result.error, `could not start ${chain.join(' ')}: ${result.error?.message}`);

  // What the messages must say: the archive as the program names it.
  let folder = fs.realpathSync(dir);
  let sep = '/';
  if (c.game && GAME_OS === 'windows') {
    folder = gamePath(folder);
    sep = '\\';
  }
  const kit = s.kit;
  const x = {
    folder,
    archive: `${folder}${sep}res.asdb`,
    get lamp() { return kit.record('1.image').position; },
    get odds() { return kit.record('-2.image').position; },
    get firstBig() { return kit.records().length + 1; },
    get headerSize() { return kit.headerSize(); },
    noneInstalled: `; there was no archive in the working folder, nor ${s.installedNamed} ` +
      gamePath(s.installed),
    display: env.DISPLAY,
    wayland: env.WAYLAND_DISPLAY,
    runtime: env.XDG_RUNTIME_DIR,
  };

  const faults = [];
  const status = result.status ?? 128 + os.constants.signals[result.signal];
  if (status === 124) faults.push(`still running after ${RUN_LIMIT_SECONDS} s`);
  else if (status >= 128) faults.push(`died of signal ${status - 128}`);
  else if (status !== c.status) faults.push(`exit status ${status}, not ${c.status}`);
  faults.push(...stderrFaults(fs.readFileSync(errFile, 'utf8'), c.stderr ? c.stderr(x) : [],
    c.game ? 'fruit-machine' : 'asdb'));
  // (Wine keeps a folder of its own there, named wine-*; the game's are any others.)
  const left = fs.readdirSync(tmp).filter((n) => !(GAME_OS === 'windows' && n.startsWith('wine-')));
  if (left.length) faults.push(`files were left in the temporary folder: ${left.join(', ')}`);
  faults.push(...c.after({ dir, before, stdout: fs.readFileSync(outFile, 'utf8'), kit }));
  if (faults.length) {
    assert.fail(`${program.map((w) => JSON.stringify(w)).join(' ')} in ${dir}:\n` +
      faults.map((f) => `- ${f}`).join('\n'));
  }
}

// Why a case cannot be run against this build (false when it can). asdb is this machine's own
// tool, so its cases run under Wine as they do on Linux.
function whyNotHere(c) {
  if (!c.game || GAME_OS !== 'windows') return false;
  return LIMITS[c.limit]?.notOnWindows || c.notOnWindows || false;
}

// One case alone, as ctest runs them: a name that matches none is an error, not a quiet pass.
const only = process.env.FM_BAD_INPUT_CASE;
if (only !== undefined && only !== CHECKSUM_TEST && !cases.some((c) => c.name === only)) {
  throw new Error(`no bad-input case is named ${JSON.stringify(only)} ` +
    '(node cases.js --list names them)');
}
const chosen = (name) => only === undefined || only === name;

// The records faked by the cases must get past the game's checksum, so the sum computed here
// must be the archive's for every record it holds.
if (chosen(CHECKSUM_TEST)) {
  test(CHECKSUM_TEST, () => {
    const stored = s.kit.storedChecksums();
    for (const r of s.kit.records()) {
      const here = fnv1a64(fs.readFileSync(r.file));
      assert.equal(here, stored.get(r.key), `record ${r.position} ("${r.key}", ${r.size} bytes): ` +
        `the sum here is ${here}, ${ARCHIVE} stores ${stored.get(r.key)}`);
    }
    assert.equal(stored.size, s.kit.records().length, 'the archive stores a sum for each record');
  });
}
for (const c of cases) {
  if (chosen(c.name)) test(c.name, { skip: whyNotHere(c) }, () => runCase(c));
}
