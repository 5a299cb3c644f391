// The battle command built for node prints what the native one prints (all but the wall time),
// so a battle shared between a browser and a desktop plays out the same; bad armies are refused
// the same way.
'use strict';
const assert = require('node:assert/strict');
const {spawnSync} = require('child_process');
const fs = require('fs');
const path = require('path');
const test = require('node:test');

const kRoot = path.resolve(__dirname, '..', '..');
const kNode = path.join(kRoot, 'build-web', 'skirmish-battle.js');
const kNative = path.join(kRoot, 'build', 'bin', 'skirmish');

function run(program, args) {
  const r = spawnSync(program, args, {encoding: 'utf8', timeout: 300000});
  return {code: r.status, out: r.stdout.trim().split('\n').pop(), err: r.stderr};
}

function withoutWallTime(line) {
  const result = JSON.parse(line);
  assert.equal(typeof result.wall_seconds, 'number');
  delete result.wall_seconds;
  return result;
}

test('the node build fights the same battles as the native build', {skip: !fs.existsSync(kNative) && 'no native build'}, () => {
  const cases = [
    ['--army-a', 'Rifleman:12,Brawler@2:8', '--army-b', '7:10,grenadier:6', '--seed', '3'],
    ['--army-a', 'Command Truck:1,Patrol Car:2', '--army-b', 'Armored Van:2,Rifleman:10', '--seed', '5'],
  ];
  for (const args of cases) {
    const wasm = run(process.execPath, [kNode, ...args]);
    const native = run(kNative, ['battle', ...args, '--threads', '1']);
    assert.equal(wasm.code, 0, wasm.err);
    assert.equal(native.code, 0, native.err);
    const w = withoutWallTime(wasm.out);
    assert.ok(['TeamA', 'TeamB', 'Draw', 'None'].includes(w.winner));
    assert.deepEqual(w, withoutWallTime(native.out), `same battle for ${args.join(' ')}`);
  }
});

test('the node build refuses bad armies with the usage exit code', () => {
  for (const army of ['Nobody:3', 'Rifleman@9:2', 'Rifleman:0']) {
    const r = run(process.execPath, [kNode, '--army-a', army, '--army-b', 'Rifleman:1']);
    assert.equal(r.code, 2, `${army}: ${r.err}`);
    assert.ok(r.err.length > 0);
  }
});
