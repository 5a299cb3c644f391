// Measures of the browser build in headless Chromium (software WebGL): the bundle's download size
// (gzip), the time from opening the page to the main menu, and the presented frames per second of
// level 8's battle (riflemen placed by touch across the first row of cells, at 1x).
//
//   node bench/web/page_measures.js [SECONDS]     (needs build-web/ from ./run.sh --web or test.sh)
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const {Game, sleep, kRoot, kViewport} = require('../../tests/web/browser.js');

// The desktop window's size, to set beside the desktop build's figures.
const kDesktop = {...kViewport, width: 1280, height: 720};

const kSite = path.join(kRoot, 'build-web', 'site');

async function main() {
  const seconds = Number(process.argv[2] || 15);
  let raw = 0, gzip = 0;
  for (const f of fs.readdirSync(kSite)) {
    if (!fs.statSync(path.join(kSite, f)).isFile()) continue;  // licences/ is not downloaded
    const bytes = fs.readFileSync(path.join(kSite, f));
    raw += bytes.length;
    gzip += zlib.gzipSync(bytes, {level: 9}).length;
  }
  console.log(`bundle: ${(raw / 1048576).toFixed(2)} MiB, ${(gzip / 1048576).toFixed(2)} MiB gzip`);

  const menu = await Game.open(kSite, {viewport: kDesktop});
  try {
    const t0 = Date.now();
    await menu.page.goto(menu.url, {waitUntil: 'load', timeout: 120000});
    await menu.waitFor(async () => (await menu.probe('state')) !== null, 120000, 'the game');
    await menu.waitActive('TeamSelection', 120000);
    console.log(`page load to main menu: ${((Date.now() - t0) / 1000).toFixed(2)} s`);
  } finally {
    await menu.close();
  }

  const battle = await Game.open(kSite, {query: '?--scene=GamePlay&--level=8', viewport: kDesktop});
  try {
    await battle.load();
    await battle.waitActive('StartBattle', 120000);
    await sleep(500);
    await battle.tap('Roster_Rifleman');
    await battle.drag('A', [0, 1, 2, 3, 4, 5, 6, 7, 8, 9]);
    const placed = await battle.label('TeamA_Members');
    await battle.tap('StartBattle');
    await sleep(2000);
    const a = await battle.probe('state');
    const t = Date.now();
    await sleep(seconds * 1000);
    const b = await battle.probe('state');
    const wall = (Date.now() - t) / 1000;
    console.log(`level 8 battle (${placed} placed): ${((b.frames - a.frames) / wall).toFixed(1)} game frames/s wall, ` +
        `${((b.time - a.time) / wall).toFixed(2)} game s per wall s`);
    const presented = await battle.page.evaluate((ms) => new Promise((resolve) => {
      let n = 0;
      const end = performance.now() + ms;
      const tick = () => { ++n; if (performance.now() < end) requestAnimationFrame(tick); else resolve(n); };
      requestAnimationFrame(tick);
    }), seconds * 1000);
    console.log(`level 8 battle: ${(presented / seconds).toFixed(1)} presented frames/s`);
    await battle.screenshot(path.join(kRoot, 'build-web', 'level8.png'));
  } finally {
    await battle.close();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
