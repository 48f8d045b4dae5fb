// A case's folder as it stands: every name in it with its type, each file's bytes and each
// link's target, and what changed between two such pictures of it.
'use strict';
const fs = require('node:fs');
const path = require('node:path');

function typeOf(stat) {
  if (stat.isFile()) return 'file';
  if (stat.isDirectory()) return 'folder';
  if (stat.isSymbolicLink()) return 'symbolic link';
  if (stat.isFIFO()) return 'FIFO';
  if (stat.isSocket()) return 'socket';
  return 'device';
}

// Name (relative to `dir`) -> { type, bytes of a file, target of a link }. Links are not
// followed, and a FIFO is never opened.
function snapshot(dir) {
  const entries = new Map();
  const walk = (rel) => {
    for (const name of fs.readdirSync(path.join(dir, rel)).sort()) {
      const relName = path.join(rel, name);
      const full = path.join(dir, relName);
      const stat = fs.lstatSync(full);
      const entry = { type: typeOf(stat) };
      if (stat.isFile()) entry.bytes = fs.readFileSync(full);
      if (stat.isSymbolicLink()) entry.target = fs.readlinkSync(full);
      entries.set(relName, entry);
      if (stat.isDirectory()) walk(relName);
    }
  };
  walk('');
  return entries;
}

// What differs between two snapshots of one folder, one line each (none when nothing does).
function changes(before, after) {
  const faults = [];
  for (const [name, was] of before) {
    const now = after.get(name);
    if (!now) {
      faults.push(`${name} (${was.type}) is gone`);
    } else if (now.type !== was.type) {
      faults.push(`${name} was a ${was.type} and is now a ${now.type}`);
    } else if (was.bytes && !was.bytes.equals(now.bytes)) {
      faults.push(`${name} changed (${was.bytes.length} bytes before, ${now.bytes.length} after)`);
    } else if (was.target !== now.target) {
      faults.push(`${name} pointed to ${was.target} and now points to ${now.target}`);
    }
  }
  for (const [name, now] of after) {
    if (!before.has(name)) faults.push(`${name} (${now.type}) appeared`);
  }
  return faults;
}

module.exports = { snapshot, changes };
