// The browser build played as a player on a phone would: headless Chromium with software WebGL,
// touch events only. A fresh browser profile (no saved progress): the page loads to the main menu
// without a console error, level 1 is placed by touch and won, the result panel shows, a reload
// keeps the progress (level 2 opens), and the battle is drawn (not a blank canvas).
//
//   node --test tests/web/      (after scripts/web.sh built build-web/site)
'use strict';
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const test = require('node:test');
const {Game, sleep, kRoot} = require('./browser.js');

const kSite = path.join(kRoot, 'build-web', 'site');
const kOut = path.join(kRoot, 'build-web', 'test-output');

test('level 1 by touch in the browser, and the progress survives a reload', {timeout: 900000}, async () => {
  fs.mkdirSync(kOut, {recursive: true});
  const game = await Game.open(kSite);
  try {
    await game.load();
    await game.waitActive('TeamSelection', 120000);
    assert.equal(await game.scene(), 'MainMenu');
    assert.deepEqual(game.problems, [], 'the page loads to the main menu without an error');
    await game.screenshot(path.join(kOut, 'main-menu.png'));

    await game.tap('SetTeamUSPolice');
    await game.tap('PlayBtn');
    await game.waitScene('LevelSelection');
    await game.tap('1');
    await game.waitActive('StartBattle');
    assert.equal(await game.scene(), 'GamePlay');
    await sleep(500);

    await game.tap('Roster_Rifleman');
    await game.drag('A', [2, 3, 4, 5]);
    assert.equal(await game.label('TeamA_Members'), '4/5');
    await game.tap('StartBattle');
    await game.waitActive('Speed4');
    await game.tap('Speed4');  // as an impatient player would: software drawing is slow

    // Mid-battle: both armies on the field, drawn.
    await sleep(3000);
    const colours = await game.screenshot(path.join(kOut, 'battle.png'));
    assert.ok(colours > 50, `the battle shows ${colours} distinct colours, more than 50 expected`);

    await game.waitActive('LevelComplete', 600000);
    assert.equal(await game.label('LevelCompleteTitle'), 'LEVEL COMPLETE');
    await game.screenshot(path.join(kOut, 'level-complete.png'));
    await game.storageSettled();

    await game.reload();
    await game.waitScene('MainMenu', 120000);
    await game.waitActive('PlayBtn');
    await game.tap('PlayBtn');
    await game.waitScene('LevelSelection');
    await game.tap('2');
    await game.waitActive('StartBattle');
    assert.equal(await game.scene(), 'GamePlay', 'level 2 is open after the reload');
    assert.deepEqual(game.problems, [], 'no error on the way');
  } catch (e) {
    fs.writeFileSync(path.join(kOut, 'console.log'), game.log.join('\n') + '\n');
    await game.page.screenshot({path: path.join(kOut, 'failure.png')}).catch(() => {});
    throw e;
  } finally {
    await game.close();
  }
});
