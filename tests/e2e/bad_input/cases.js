// The bad-input cases that need no display: the folder each starts from, what runs there (the
// game or asdb), the exit status and the lines on stderr it must give, and how the folder must
// look afterwards. headless.test.js runs them; ../bad_input_display_test.sh borrows their folders
// and folder checks.
//
//   node cases.js --list                    the names of the tests headless.test.js defines
//   node cases.js --folder NAME DIR         makes DIR (empty, existing) as folders.NAME does
//   node cases.js --check NAME BEFORE DIR   checks DIR as after.NAME does (unchanged or
//                                           emptyArchive), against its copy BEFORE the run;
//                                           prints each fault and exits 1 when there is any
'use strict';
const crypto = require('node:crypto');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { ARCHIVE, ASDB, BUILD, Kit, build, run, sql, sqlText } = require('./kit');
const { snapshot, changes } = require('./folder');

// ---- The cases' folders: each made inside `dir`, an empty folder ----------------------------

const APPLICATION_ID = 1179468081; // "FMA1", the archive's own mark
const folders = {
  missing() {},
  empty(dir) {
    fs.writeFileSync(path.join(dir, 'res.asdb'), '');
  },
  randomBytes(dir) {
    fs.writeFileSync(path.join(dir, 'res.asdb'), crypto.randomBytes(4096));
  },
  truncated(dir) {
    fs.writeFileSync(path.join(dir, 'res.asdb'), fs.readFileSync(ARCHIVE).subarray(0, 10000));
  },
  folderOfThatName(dir) {
    fs.mkdirSync(path.join(dir, 'res.asdb'));
    fs.writeFileSync(path.join(dir, 'res.asdb', 'note'), 'not an archive\n');
  },
  real(dir) {
    build.copyReal(dir);
  },
  // One byte in the middle of the lamp picture changes; its stored checksum does not.
  checksumFails(dir) {
    build.copyReal(dir);
    build.sql(dir, `UPDATE records SET data = substr(data, 1, 99) ||
      CASE WHEN substr(data, 100, 1) = x'00' THEN x'01' ELSE x'00' END || substr(data, 101)
      WHERE key = '1.image'`);
  },
  halfPng(dir, kit) {
    build.copyReal(dir);
    build.replaceData(kit, dir, '1.image', kit.picture('half'));
  },
  hugePng(dir, kit) {
    build.copyReal(dir);
    build.replaceData(kit, dir, '-2.image', kit.picture('huge'));
  },
  twoFonts(dir, kit) {
    build.addReal(kit, dir, [...kit.fontKeys().slice(0, 2), ...kit.imageKeys()]);
  },
  // The first image record is the board in capitals and in blue; the real one follows it.
  keysCase(dir, kit) {
    build.add(dir, 'image', '23OK1.IMAGE', kit.picture('blue'));
    build.addReal(kit, dir, [...kit.fontKeys(), ...kit.imageKeys()]);
  },
  // An SQLite file with the archive's application id and layout version whose "records" is a
  // view.
  viewEndless(dir) {
    withView(dir, `WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n)
      SELECT i AS position, 'image' AS kind, 'k' || i AS key, randomblob(64) AS data,
      0 AS checksum FROM n ORDER BY key`);
  },
  viewOfBigBlob(dir) {
    withView(dir, `SELECT 1 AS position, 'image' AS kind, '23ok1.image' AS key,
      zeroblob(999999999) AS data, 0 AS checksum`);
  },
  sharedPosition(dir) {
    withoutKey(dir, 'UPDATE records SET position = 1 WHERE position = 2');
  },
  nullPositions(dir) {
    withoutKey(dir, 'UPDATE records SET position = NULL');
  },
  bigPictures(dir, kit) {
    build.copyReal(dir);
    const big = kit.picture('big');
    const sum = kit.checksumOf(big);
    const rows = Array.from({ length: BIG_COUNT }, (_, i) =>
      `('image', 'big${i + 1}.image', readfile(${sqlText(big)}), ${sum})`);
    build.sql(dir, `INSERT INTO records(kind, key, data, checksum) VALUES ${rows.join(', ')}`);
  },
  tinyBoard(dir, kit) {
    build.copyReal(dir);
    build.replaceData(kit, dir, '23ok1.image', kit.picture('tiny'));
  },
  fifoJournal(dir) {
    build.copyReal(dir);
    run('mkfifo', [path.join(dir, 'res.asdb-journal')]);
  },
  wal(dir) {
    build.copyReal(dir);
    build.sql(dir, 'PRAGMA journal_mode = WAL');
  },
  // A journal left behind by a writer in PERSIST mode, beside a good archive.
  leftoverJournal(dir) {
    build.copyReal(dir);
    build.sql(dir, `PRAGMA journal_mode = PERSIST;
      INSERT INTO records(kind, key, data, checksum) VALUES ('image', 'x', x'00', 0);
      DELETE FROM records WHERE key = 'x'`);
    if (!fs.existsSync(path.join(dir, 'res.asdb-journal'))) {
      throw new Error('sqlite3 left no journal in PERSIST mode');
    }
  },
  hardLink(dir) {
    build.copyReal(dir);
    fs.linkSync(path.join(dir, 'res.asdb'), path.join(dir, 'link.asdb'));
  },
  symlink(dir) {
    build.copyReal(dir);
    fs.symlinkSync('res.asdb', path.join(dir, 'sym.asdb'));
  },
  // real/lnk points to other/deep, so the kernel takes real/lnk/.. to other.
  linkAndDotDot(dir) {
    fs.mkdirSync(path.join(dir, 'real'));
    fs.mkdirSync(path.join(dir, 'other', 'deep'), { recursive: true });
    fs.symlinkSync('../other/deep', path.join(dir, 'real', 'lnk'));
    fs.copyFileSync(ARCHIVE, path.join(dir, 'other', 'x.asdb'));
  },
  controlKey(dir, kit) {
    build.copyReal(dir);
    build.add(dir, 'image', CONTROL_KEY, kit.record('1.image').file);
  },
};
const BIG_COUNT = 20;
const CONTROL_KEY = 'line\nbreak\x1b[2J.image';

// The real fonts but a third that lacks what the kit's font `name` lacks.
function fontWithout(name) {
  return (dir, kit) => {
    build.addReal(kit, dir, kit.fontKeys().slice(0, 2));
    build.add(dir, 'font', 'meter.font', kit.font(name));
    build.addReal(kit, dir, kit.imageKeys());
  };
}

function withView(dir, select) {
  build.sql(dir, `PRAGMA application_id = ${APPLICATION_ID}; PRAGMA user_version = 1;
    CREATE VIEW records AS ${select}`);
}
// The real records in a table of that name without its primary key, so that positions can
// repeat or be NULL; then the change `update`.
function withoutKey(dir, update) {
  build.sql(dir, `PRAGMA application_id = ${APPLICATION_ID}; PRAGMA user_version = 1;
    CREATE TABLE records(position INTEGER, kind TEXT NOT NULL, key TEXT NOT NULL,
      data BLOB NOT NULL, checksum INTEGER NOT NULL);
    ATTACH ${sqlText(ARCHIVE)} AS good;
    INSERT INTO records SELECT * FROM good.records;
    ${update}`);
}

// ---- How the folder must look afterwards: each returns the faults it finds -----------------
// `r` holds the case's folder `dir`, its snapshot `before`, the program's `stdout` and the kit.

// The version the build was made with, as its generated header has it.
function builtVersion() {
  const header = fs.readFileSync(path.join(BUILD, 'generated', 'version.h'), 'utf8');
  const found = header.match(/^#define FM_VERSION "(.*)"$/m);
  if (!found) throw new Error(`no FM_VERSION in ${path.join(BUILD, 'generated', 'version.h')}`);
  return found[1];
}

// What the game printed, its lines ended in "\n" (a Windows program's stdout ends them in "\r\n").
const printed = (r) => r.stdout.replace(/\r\n/g, '\n');

const countRecords = (archive) => Number(sql(archive, 'SELECT count(*) FROM records').trim());
const linesOf = (text) => text.split('\n').filter((l, i, all) => l !== '' || i < all.length - 1);
const unless = (ok, fault) => (ok ? [] : [fault]);

const after = {
  unchanged(r) {
    return changes(r.before, snapshot(r.dir)).map((c) => `the folder changed: ${c}`);
  },
  // The empty archive written for a missing one: alone in the folder, and no records in it.
  emptyArchive(r) {
    const names = fs.readdirSync(r.dir);
    if (names.join() !== 'res.asdb') {
      return [`the folder holds [${names.join(', ')}], not just res.asdb`];
    }
    try {
      const listing = run(ASDB, ['list', path.join(r.dir, 'res.asdb')]);
      return unless(listing === '', `the archive left behind is not empty: ${listing}`);
    } catch (e) {
      return [`the archive left behind does not open: ${e.message}`];
    }
  },
  // A listing of the real archive: one line a record.
  listed(r) {
    const records = countRecords(ARCHIVE);
    const lines = linesOf(r.stdout).length;
    return [
      ...unless(lines === records, `the listing has ${lines} lines, not one for each of ` +
        `${records} records: ${r.stdout.slice(0, 600)}`),
      ...after.unchanged(r),
    ];
  },
  // The key with a line break and an escape sequence is listed on one line, escaped.
  listedEscaped(r) {
    const records = countRecords(path.join(r.dir, 'res.asdb'));
    const lines = linesOf(r.stdout);
    const size = r.kit.record('1.image').size;
    const want = `${records}\timage\tline\\x0Abreak\\x1B[2J.image\t${size}`;
    return [
      ...unless(lines.length === records, `the listing has ${lines.length} lines, not ${records}`),
      ...unless(lines.includes(want), `the key is not listed escaped as ${JSON.stringify(want)}; ` +
        `the last line is ${JSON.stringify(lines[lines.length - 1])}`),
      ...after.unchanged(r),
    ];
  },
  // --help: the usage and a line for each option, and nothing made in the folder.
  helped(r) {
    const help = printed(r);
    return [
      ...unless(help.startsWith('Usage: fruit-machine '),
        `stdout does not start with the usage line: ${JSON.stringify(help.slice(0, 300))}`),
      ...['--help', '--version'].flatMap((option) => unless(help.includes(`\n  ${option} `),
        `the help lists no line for ${option}: ${JSON.stringify(help.slice(0, 600))}`)),
      ...after.unchanged(r),
    ];
  },
  // --version: the name and the version the build was made with, and nothing made in the folder.
  versioned(r) {
    const want = `fruit-machine ${builtVersion()}\n`;
    return [
      ...unless(printed(r) === want, `stdout is ${JSON.stringify(r.stdout.slice(0, 300))}, ` +
        `not ${JSON.stringify(want)}`),
      ...after.unchanged(r),
    ];
  },
  // After `asdb add real/lnk/../y.asdb`: the archive is where the kernel puts it.
  addedThroughLink(r) {
    const made = path.join(r.dir, 'other', 'y.asdb');
    const faults = [
      ...unless(fs.existsSync(made), 'no archive at other/y.asdb, where real/lnk/.. leads'),
      ...unless(!fs.existsSync(path.join(r.dir, 'real', 'y.asdb')),
        'an archive appeared at real/y.asdb'),
    ];
    fs.rmSync(made, { force: true });
    return [...faults, ...after.unchanged(r)];
  },
};

// ---- The cases -------------------------------------------------------------------------------
// The archive is read before the display is opened, so a good archive ends in "no display" and
// a bad one in its own message; the message box cannot open without a display, so nothing
// waits. Each case:
//   name     what the test is called
//   folder   makes the case's folder (above)
//   limit    how the run is restricted (headless.test.js: LIMITS), if at all
//   game     true: the game runs there (with the arguments `args`, none when left out); asdb:
//            the arguments asdb runs with, or a function of the kit that gives them
//   status   the exit status it must give
//   after    the check of the folder afterwards (default: unchanged)
//   stderr   a function of `x` giving every line stderr must hold, after "fruit-machine: " or
//            "asdb: " (none when left out). A line is the whole rest of the line, or
//            `reason(start)`: that start and, after it, the system's own words.
//            x.archive the archive's path as the program names it, x.folder the case's folder,
//            x.lamp and x.odds the positions of "1.image" and "-2.image", x.firstBig the position
//            of the first 4096 x 4096 picture, x.headerSize the size the real archive's header
//            names, x.noneInstalled the note that no installed archive was found either,
//            naming where it should have been; x.display, x.wayland and x.runtime the run's
//            DISPLAY, WAYLAND_DISPLAY and XDG_RUNTIME_DIR.
//   notOnWindows  why the case cannot run against the Windows build

const reason = (start) => ({ start });
const noDisplay = () => [reason('no display: ')];
const absentWayland = (x) => `the Wayland display ${x.wayland} could not be reached at ` +
  `${x.runtime}/${x.wayland}`;
const absentX = (x) => `the display ${x.display} could not be opened`;
const notOurs = (x) => `${x.archive}: not a fruit-machine archive: `;
const view = (x) => [`${notOurs(x)}its "records" is a view not laid out as the archive's table`];
const noKey = (x) => [`${notOurs(x)}its "records" is a table not laid out as the archive's table`];
const bigPicture = (x, i) => `${x.archive}: record ${x.firstBig + i} ("big${i + 1}.image", ` +
  'image): the PNG picture claims 4096 x 4096 pixels; the board uses none larger than 400 x 600';
const tiny = (x) => `${x.archive}: the picture "23ok1.image" is 1 x 1 pixels, not the 400 x 600 ` +
  'of its place on the board';
const checksum = (x) => [`${x.archive}: record ${x.lamp} ("1.image", image): checksum mismatch`];
const itself = (name) => () => [`${name}: is the archive itself; nothing is written`];
const lacksImages = '"23ok1.image", "1.image", "-2.image", "-1.image", "start4.image", ' +
  '"big2.image", "small2.image"';
const check = ['check', 'res.asdb'];
const list = ['list', 'res.asdb'];

const cases = [
  { name: 'missing', folder: folders.missing, game: true, status: 1, after: after.emptyArchive,
    stderr: (x) => [`${x.archive}: the archive lacks the images ${lacksImages}; it holds 0 ` +
      `fonts; the board writes with the third${x.noneInstalled}`] },
  { name: 'empty file', folder: folders.empty, game: true, status: 1,
    stderr: (x) => [`${x.archive}: is empty (0 bytes), not a fruit-machine archive; it is left ` +
      'as it is'] },
  { name: 'random bytes', folder: folders.randomBytes, game: true, status: 1,
    stderr: (x) => [`${x.archive}: not a fruit-machine archive (not an SQLite 3 database)`] },
  { name: 'truncated', folder: folders.truncated, game: true, status: 1,
    stderr: (x) => [`${x.archive}: the archive is truncated: the file holds 10000 bytes of the ` +
      `${x.headerSize} its header names`] },
  { name: 'a folder of that name', folder: folders.folderOfThatName, game: true, status: 1,
    stderr: (x) => [`${x.archive}: is a directory, not an archive`] },
  { name: 'good archive in a read-only folder', folder: folders.real, limit: 'readOnlyFolder',
    game: true, status: 1, stderr: noDisplay },
  { name: 'missing in a read-only folder', folder: folders.missing, limit: 'readOnlyFolder',
    game: true, status: 1,
    stderr: (x) => [`${x.archive}: cannot create an empty archive there: Permission denied` +
      x.noneInstalled] },
  { name: 'unreadable', folder: folders.real, limit: 'unreadable', game: true, status: 1,
    stderr: (x) => [`${x.archive}: cannot be read: Permission denied`] },
  { name: 'checksum fails', folder: folders.checksumFails, game: true, status: 1,
    stderr: checksum },
  { name: 'checksum fails, asdb check', folder: folders.checksumFails, asdb: check, status: 1,
    stderr: checksum },
  { name: 'PNG that does not decode', folder: folders.halfPng, game: true, status: 1,
    stderr: (x) => [reason(`${x.archive}: record ${x.lamp} ("1.image", image): the PNG ` +
      'picture does not decode: ')] },
  { name: 'PNG claiming 5000 x 1', folder: folders.hugePng, game: true, status: 1,
    stderr: (x) => [`${x.archive}: record ${x.odds} ("-2.image", image): the PNG picture ` +
      'claims 5000 x 1 pixels; the board uses none larger than 400 x 600'] },
  { name: 'font without the 7', folder: fontWithout('no7'), game: true, status: 1,
    stderr: (x) => [`${x.archive}: the third font "meter.font", which the board writes with, ` +
      "lacks '7'"] },
  { name: 'font without the space', folder: fontWithout('nospace'), game: true, status: 1,
    stderr: (x) => [`${x.archive}: the third font "meter.font", which the board writes with, ` +
      'lacks the space'] },
  { name: 'two fonts', folder: folders.twoFonts, game: true, status: 1,
    stderr: (x) => [`${x.archive}: it holds 2 fonts; the board writes with the third`] },
  { name: 'keys differing only in case', folder: folders.keysCase, game: true, status: 1,
    stderr: noDisplay },
  { name: 'no display', folder: folders.real, game: true, status: 1, stderr: noDisplay },
  { name: 'no display named at all', folder: folders.real, limit: 'noVideoVariables', game: true,
    status: 1, stderr: noDisplay },
  // Each display named that did not answer is named, the Wayland compositor first; one that SDL
  // was not asked to try is not.
  { name: 'a Wayland display that is not there', folder: folders.real, limit: 'absentWayland',
    game: true, status: 1, stderr: (x) => [`no display: ${absentWayland(x)}`] },
  { name: 'a Wayland and an X display that are not there', folder: folders.real,
    limit: 'absentWaylandAndX', game: true, status: 1,
    stderr: (x) => [`no display: ${absentWayland(x)} and ${absentX(x)}`] },
  { name: 'an X display that is not there', folder: folders.real, limit: 'absentX', game: true,
    status: 1, stderr: (x) => [`no display: ${absentX(x)}`] },
  { name: 'a Wayland and an X display that are not there, x11 asked for', folder: folders.real,
    limit: 'absentWaylandAndXOnX11', game: true, status: 1,
    stderr: (x) => [`no display: ${absentX(x)}`] },
  // The command line, in an empty folder: help and the version on stdout, an argument the game
  // does not take refused in one line; none of them reads the archive or makes one.
  { name: 'option --help', folder: folders.missing, game: true, args: ['--help'], status: 0,
    after: after.helped },
  { name: 'option --version', folder: folders.missing, game: true, args: ['--version'],
    status: 0, after: after.versioned },
  { name: 'unknown option --bogus', folder: folders.missing, game: true, args: ['--bogus'],
    status: 2, stderr: () => ["unknown option '--bogus' (try --help)"] },
  { name: 'an argument the game does not take', folder: folders.missing, game: true,
    args: ['res.asdb'], status: 2, stderr: () => ["unexpected argument 'res.asdb' (try --help)"] },
  { name: 'records an endless view', folder: folders.viewEndless, game: true, status: 1,
    stderr: view },
  { name: 'records an endless view, asdb list', folder: folders.viewEndless, asdb: list,
    status: 1, stderr: view },
  { name: 'records an endless view, asdb check', folder: folders.viewEndless, asdb: check,
    status: 1, stderr: view },
  { name: 'records a view of a 1 GB blob', folder: folders.viewOfBigBlob, game: true, status: 1,
    stderr: view },
  // The game stops at the first picture too large; asdb check names every one.
  { name: 'twenty 4096 x 4096 pictures', folder: folders.bigPictures, limit: 'lowMemory',
    game: true, status: 1, stderr: (x) => [bigPicture(x, 0)] },
  { name: 'twenty 4096 x 4096 pictures, asdb check', folder: folders.bigPictures,
    limit: 'lowMemory', asdb: check, status: 1,
    stderr: (x) => Array.from({ length: BIG_COUNT }, (_, i) => bigPicture(x, i)) },
  { name: 'board picture of 1 x 1', folder: folders.tinyBoard, game: true, status: 1,
    stderr: (x) => [tiny(x)] },
  { name: 'board picture of 1 x 1, asdb check', folder: folders.tinyBoard, asdb: check,
    status: 1, stderr: (x) => [`the game would refuse it: ${tiny(x)}`] },
  { name: 'FIFO as the journal', folder: folders.fifoJournal, game: true, status: 1,
    stderr: noDisplay, notOnWindows: 'Windows has no FIFOs in its file system' },
  { name: 'FIFO as the journal, asdb list', folder: folders.fifoJournal, asdb: list, status: 0,
    after: after.listed },
  { name: 'FIFO as the journal, asdb check', folder: folders.fifoJournal, asdb: check,
    status: 0 },
  { name: 'FIFO as the journal, asdb add', folder: folders.fifoJournal,
    asdb: (kit) => ['add', 'res.asdb', 'image', 'k.image', kit.picture('tiny')], status: 1,
    stderr: (x) => [`${x.archive}: cannot write the archive: ${x.archive}-journal beside it is ` +
      'not a regular file'] },
  { name: 'WAL archive', folder: folders.wal, game: true, status: 1, stderr: noDisplay },
  { name: 'WAL archive, asdb list', folder: folders.wal, asdb: list, status: 0,
    after: after.listed },
  { name: 'WAL archive, asdb check', folder: folders.wal, asdb: check, status: 0 },
  { name: 'WAL archive in a read-only folder', folder: folders.wal, limit: 'readOnlyFolder',
    game: true, status: 1, stderr: noDisplay },
  { name: 'leftover journal in a read-only folder', folder: folders.leftoverJournal,
    limit: 'readOnlyFolder', game: true, status: 1, stderr: noDisplay },
  { name: 'two records at one position', folder: folders.sharedPosition, game: true,
    status: 1, stderr: noKey },
  { name: 'two records at one position, asdb check', folder: folders.sharedPosition,
    asdb: check, status: 1, stderr: noKey },
  { name: 'NULL positions', folder: folders.nullPositions, game: true, status: 1,
    stderr: noKey },
  { name: 'NULL positions, asdb check', folder: folders.nullPositions, asdb: check, status: 1,
    stderr: noKey },
  { name: 'extract onto the archive', folder: folders.real,
    asdb: ['extract', 'res.asdb', '1.image', 'res.asdb'], status: 1, stderr: itself('res.asdb') },
  { name: 'extract onto a hard link of the archive', folder: folders.hardLink,
    asdb: ['extract', 'res.asdb', '1.image', 'link.asdb'], status: 1,
    stderr: itself('link.asdb') },
  { name: 'extract onto a symbolic link to the archive', folder: folders.symlink,
    asdb: ['extract', 'res.asdb', '1.image', 'sym.asdb'], status: 1,
    stderr: itself('sym.asdb') },
  { name: 'extract past the file size limit', folder: folders.real, limit: 'smallFiles',
    asdb: ['extract', 'res.asdb', '23ok1.image', 'out.png'], status: 1,
    stderr: () => ['out.png: cannot write: File too large'] },
  { name: 'list through a link and ..', folder: folders.linkAndDotDot,
    asdb: ['list', 'real/lnk/../x.asdb'], status: 0, after: after.listed },
  { name: 'add through a link and ..', folder: folders.linkAndDotDot,
    asdb: (kit) => ['add', 'real/lnk/../y.asdb', 'image', 'k.image', kit.record('1.image').file],
    status: 0, after: after.addedThroughLink },
  { name: 'key with control characters, asdb list', folder: folders.controlKey, asdb: list,
    status: 0, after: after.listedEscaped },
  { name: 'name with control characters', folder: folders.missing,
    asdb: ['list', 'new\nline\x1b[31m.asdb'], status: 1,
    stderr: (x) => [`${x.folder}/new\\x0Aline\\x1B[31m.asdb: no such archive`] },
];
for (const c of cases) c.after ??= after.unchanged;

// The runner's own test of the checksum the faked records carry.
const CHECKSUM_TEST = 'the FNV-1a sum computed here is the one stored for every record';

module.exports = { cases, CHECKSUM_TEST, BIG_COUNT };

if (require.main === module) {
  const [option, name, ...dirs] = process.argv.slice(2);
  if (option === '--list' && !name) {
    for (const n of [CHECKSUM_TEST, ...cases.map((c) => c.name)]) console.log(n);
  } else if (option === '--folder' && Object.hasOwn(folders, name) && dirs.length === 1) {
    const work = fs.mkdtempSync(path.join(os.tmpdir(), 'fm-bad-input-folder-'));
    try {
      folders[name](path.resolve(dirs[0]), new Kit(work));
    } finally {
      fs.rmSync(work, { recursive: true, force: true });
    }
  } else if (option === '--check' && ['unchanged', 'emptyArchive'].includes(name) &&
             dirs.length === 2) {
    const faults = after[name]({ before: snapshot(dirs[0]), dir: dirs[1] });
    for (const f of faults) console.log(f);
    process.exitCode = faults.length ? 1 : 0;
  } else {
    console.error('usage: node cases.js --list | --folder NAME DIR | --check NAME BEFORE DIR\n' +
      `  --folder NAME: ${Object.keys(folders).join(', ')}\n  --check NAME: unchanged, emptyArchive`);
    process.exit(2);
  }
}
