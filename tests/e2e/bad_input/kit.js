// What the bad-input cases build their folders from: the build under test, the built archive's
// records, the checksum the archive keeps beside each record, and pictures and fonts made to fail.
//
// Environment (the same names as tests/e2e/lib.sh, so tests/e2e/under_wine.sh serves both):
//   FM_BUILD  the build folder (its res.asdb and generated/); default: build/ in this clone
//   GAME_CMD  the command that starts the game, words split at spaces
//             (default: $FM_BUILD/fruit-machine; under Wine: "wine .../fruit-machine.exe")
//   TOOLS     the folder of this machine's asdb and mkfont (default: $FM_BUILD)
//   GAME_OS   windows when the game is a Windows program (it names files Z:\...)
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const { execFileSync } = require('node:child_process');

const BUILD = path.resolve(process.env.FM_BUILD || path.join(__dirname, '..', '..', '..', 'build'));
const TOOLS = path.resolve(process.env.TOOLS || BUILD);
const GAME_OS = process.env.GAME_OS || 'posix';
const GAME_CMD = (process.env.GAME_CMD || path.join(BUILD, 'fruit-machine')).trim().split(/\s+/);
const ASDB = path.join(TOOLS, 'asdb');
const ARCHIVE = path.join(BUILD, 'res.asdb');
const DEJAVU = '/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf';

// Runs a program and returns its stdout; a failure names the command and what it said.
function run(program, args, options = {}) {
  try {
    const stdio = ['ignore', 'pipe', 'pipe'];
    return execFileSync(program, args, { encoding: 'utf8', stdio, ...options });
  } catch (e) {
    const said = `${e.stderr || ''}${e.stdout || ''}`.trim() || e.message;
    throw new Error(`${path.basename(program)} ${args.join(' ')} failed: ${said}`);
  }
}

// A text as an SQL string literal.
const sqlText = (s) => `'${String(s).replace(/'/g, "''")}'`;

// FNV-1a, 64 bits, of the bytes, as the signed number the archive stores beside the data.
const FNV_OFFSET = 0xcbf29ce484222325n;
const FNV_PRIME = 0x100000001b3n;
function fnv1a64(bytes) {
  let h = FNV_OFFSET;
  for (const b of bytes) h = BigInt.asUintN(64, (h ^ BigInt(b)) * FNV_PRIME);
  return BigInt.asIntN(64, h);
}

// Runs SQL on the SQLite file `db` (relative to `cwd`) with the sqlite3 shell, whose readfile()
// puts a file's bytes in a blob.
function sql(db, statements, cwd) {
  return run('sqlite3', [db, statements], { cwd });
}

// The material of one run, made in the folder `work` when a case first asks for it.
class Kit {
  constructor(work) {
    this.work = work;
    this.made = new Map();
  }

  once(name, make) {
    if (!this.made.has(name)) this.made.set(name, make());
    return this.made.get(name);
  }

  // The built archive's records in order: position, kind, key, size, and the file of its data.
  records() {
    return this.once('records', () => {
      const parts = path.join(this.work, 'parts');
      fs.mkdirSync(parts, { recursive: true });
      const records = run(ASDB, ['list', ARCHIVE]).split('\n').filter(Boolean).map((line, i) => {
        const [position, kind, key, size] = line.split('\t');
        const file = path.join(parts, `${i}.data`);
        run(ASDB, ['extract', ARCHIVE, key, file]);
        return { position: Number(position), kind, key, size: Number(size), file };
      });
      const fonts = records.filter((r) => r.kind === 'font');
      if (fonts.length < 3) throw new Error('the built archive has fewer than three fonts');
      if (fonts[2].key !== 'meter.font') {
        throw new Error("the built archive's third font is not meter.font");
      }
      for (const key of ['1.image', '-2.image']) {
        if (!records.some((r) => r.key === key)) throw new Error(`the built archive lacks ${key}`);
      }
      return records;
    });
  }

  record(key) {
    return this.records().find((r) => r.key === key);
  }

  fontKeys() {
    return this.records().filter((r) => r.kind === 'font').map((r) => r.key);
  }

  imageKeys() {
    return this.records().filter((r) => r.kind === 'image').map((r) => r.key);
  }

  // The checksum each record has in the built archive, as the archive stores it.
  storedChecksums() {
    return this.once('stored', () => new Map(
      sql(ARCHIVE, 'SELECT key, checksum FROM records').split('\n').filter(Boolean).map((line) => {
        const bar = line.lastIndexOf('|');
        return [line.slice(0, bar), BigInt(line.slice(bar + 1))];
      })));
  }

  // The checksum that makes `file` pass as a record's data. The records faked with it must get
  // past the game's check, so the sum computed here is first held against the lamp picture's.
  checksumOf(file) {
    this.once('sum agrees', () => {
      const lamp = this.record('1.image');
      const here = fnv1a64(fs.readFileSync(lamp.file));
      const stored = this.storedChecksums().get('1.image');
      if (here !== stored) {
        throw new Error(`FNV-1a here gives ${here} for 1.image; the archive stores ${stored}`);
      }
    });
    return fnv1a64(fs.readFileSync(file));
  }

  // The size the real archive's header names: page size (1 stands for 65536) times page count.
  headerSize() {
    const header = Buffer.alloc(100);
    const fd = fs.openSync(ARCHIVE, 'r');
    try {
      fs.readSync(fd, header, 0, 100, 0);
    } finally {
      fs.closeSync(fd);
    }
    const pageSize = header.readUInt16BE(16);
    return (pageSize === 1 ? 65536 : pageSize) * header.readUInt32BE(28);
  }

  // Pictures made to fail: a PNG that stops half-way, one that claims 5000 pixels across, a
  // blue board, a 1 x 1 board, and a 4096 x 4096 picture (twenty of them make the archive far
  // larger than the board could use).
  picture(name) {
    return this.once(`picture ${name}`, () => {
      const file = path.join(this.work, `${name}.png`);
      const plain = {
        huge: '5000x1 xc:red', blue: '400x600 xc:#0000ff', tiny: '1x1 xc:red',
        big: '4096x4096 xc:black',
      };
      if (name === 'half') {
        const lamp = fs.readFileSync(this.record('1.image').file);
        fs.writeFileSync(file, lamp.subarray(0, Math.floor(lamp.length / 2)));
      } else if (plain[name]) {
        const [size, colour] = plain[name].split(' ');
        run('convert', ['-size', size, colour, `png24:${file}`]);
      } else {
        throw new Error(`no picture called ${name}`);
      }
      return file;
    });
  }

  // Fonts that lack the 7 or the space: the characters they hold.
  font(name) {
    const chars = { no7: ' 012345689', nospace: '0123456789' }[name];
    if (!chars) throw new Error(`no font called ${name}`);
    return this.once(`font ${name}`, () => {
      const file = path.join(this.work, `${name}.font`);
      run(path.join(TOOLS, 'mkfont'), [DEJAVU, '20', '0', file, '--chars', chars]);
      return file;
    });
  }
}

// Builders of a case's folder `dir`: records added to ./res.asdb through asdb, as a player's
// tools would add them, or data put behind a checksum that fits it, so that the game gets past
// the checksum and meets the bytes themselves.
const build = {
  add(dir, kind, key, file) {
    run(ASDB, ['add', 'res.asdb', kind, key, file], { cwd: dir });
  },
  addReal(kit, dir, keys) {
    for (const key of keys) {
      const r = kit.record(key);
      build.add(dir, r.kind, key, r.file);
    }
  },
  copyReal(dir) {
    fs.copyFileSync(ARCHIVE, path.join(dir, 'res.asdb'));
  },
  replaceData(kit, dir, key, file) {
    sql('res.asdb', `UPDATE records SET data = readfile(${sqlText(file)}),
      checksum = ${kit.checksumOf(file)} WHERE key = ${sqlText(key)}`, dir);
  },
  sql(dir, statements) {
    return sql('res.asdb', statements, dir);
  },
};

module.exports = {
  BUILD, TOOLS, GAME_OS, GAME_CMD, ASDB, ARCHIVE, Kit, build, fnv1a64, run, sql, sqlText,
};
