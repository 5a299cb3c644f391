// Shared by the browser build's tests and measures: serves build-web/site, starts Debian's chromium
// (headless, software WebGL through SwiftShader) through puppeteer-core, and talks to the game
// through its page probe (app/web/PageProbe.cpp). Presses are real touch events of the browser.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const {start} = require('./serve.js');

const kRoot = path.resolve(__dirname, '..', '..');
const kNodeModules = path.join(kRoot, 'build-web', 'node', 'node_modules');
const puppeteer = require(path.join(kNodeModules, 'puppeteer-core'));

const kChromium = process.env.SKIRMISH_CHROMIUM || '/usr/bin/chromium';
// A small phone-sized landscape page: SwiftShader draws every pixel on the processor.
const kViewport = {width: 800, height: 450, deviceScaleFactor: 1, hasTouch: true, isMobile: false};

function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

class Game {
  // site: the folder with index.html and the bundle.
  static async open(site, {query = '', viewport = kViewport} = {}) {
    const server = await start(site, 0);
    const args = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
      `--window-size=${viewport.width},${viewport.height}`, '--autoplay-policy=no-user-gesture-required'];
    // Chromium refuses to start as root inside its sandbox; only then it goes without.
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'skirmish-chromium-'));
    const browser = await puppeteer.launch({
      executablePath: kChromium, headless: true, args, userDataDir: profile,
      defaultViewport: viewport, protocolTimeout: 600000,
    });
    const game = new Game(server, browser, profile);
    game.page = await browser.newPage();
    game.page.on('console', (m) => game.onConsole(m.type(), m.text()));
    game.page.on('pageerror', (e) => game.problems.push('page error: ' + e.message));
    game.page.on('requestfailed', (r) => game.problems.push('request failed: ' + r.url()));
    game.url = `http://127.0.0.1:${server.address().port}/${query}`;
    return game;
  }

  constructor(server, browser, profile) {
    this.server = server;
    this.browser = browser;
    this.profile = profile;
    this.problems = [];  // console errors, page errors, the game's own error lines
    this.log = [];
  }

  onConsole(type, text) {
    this.log.push(`${type}: ${text}`);
    // The game logs through stderr, which the page prints as warnings: its error lines count.
    if (type === 'error' || /\[(error|critical)\]/.test(text)) this.problems.push(`console ${type}: ${text}`);
  }

  async load() {
    const t0 = Date.now();
    await this.page.goto(this.url, {waitUntil: 'load', timeout: 120000});
    await this.waitFor(async () => (await this.probe('state')) !== null, 120000, 'the game to start');
    return Date.now() - t0;
  }

  async reload() {
    await this.page.reload({waitUntil: 'load', timeout: 120000});
    await this.waitFor(async () => (await this.probe('state')) !== null, 120000, 'the game to start again');
  }

  // The probe's answer, or null while the game is not running yet.
  async probe(query) {
    return this.page.evaluate((q) => {
      if (typeof Module === 'undefined' || !Module.calledRun || !Module.ccall) return null;
      return JSON.parse(Module.ccall('skirmish_probe', 'string', ['string'], [q]));
    }, query);
  }

  async waitFor(check, timeoutMs, what) {
    const end = Date.now() + timeoutMs;
    for (;;) {
      const value = await check();
      if (value) return value;
      if (Date.now() > end) throw new Error(`timed out after ${timeoutMs / 1000} s waiting for ${what}`);
      await sleep(100);
    }
  }

  async scene() {
    const s = await this.probe('state');
    return s && s.scene;
  }

  async waitScene(name, timeoutMs = 60000) {
    await this.waitFor(async () => (await this.scene()) === name, timeoutMs, `scene ${name}`);
  }

  async waitActive(name, timeoutMs = 60000) {
    await this.waitFor(async () => {
      const a = await this.probe('active ' + name);
      return a && a.active;
    }, timeoutMs, `${name} to be shown`);
  }

  async label(name) {
    const a = await this.probe('label ' + name);
    if (!a || a.error) throw new Error(`label ${name}: ${a ? a.error : 'no game'}`);
    return a.text;
  }

  async point(query) {
    const p = await this.probe(query);
    if (!p || p.error) throw new Error(`${query}: ${p ? p.error : 'no game'}`);
    return p;
  }

  // Waits until the game has presented `n` more frames (so a press is seen in its own frame).
  async frames(n = 2) {
    const first = (await this.probe('state')).frames;
    await this.waitFor(async () => (await this.probe('state')).frames >= first + n, 30000, `${n} frames`);
  }

  async tap(widget) {
    const p = await this.point('widget ' + widget);
    await this.page.touchscreen.touchStart(p.x, p.y);
    await this.frames(2);
    await this.page.touchscreen.touchEnd();
    await this.frames(2);
  }

  // One finger down on the first cell, across the others, up: one move per frame.
  async drag(team, cells) {
    const first = await this.point(`cell ${team} ${cells[0]}`);
    await this.page.touchscreen.touchStart(first.x, first.y);
    await this.frames(2);
    for (const c of cells.slice(1)) {
      const p = await this.point(`cell ${team} ${c}`);
      await this.page.touchscreen.touchMove(p.x, p.y);
      await this.frames(2);
    }
    await this.page.touchscreen.touchEnd();
    await this.frames(2);
  }

  // Every stored change of the data folder has reached the browser's storage.
  async storageSettled() {
    await this.waitFor(() => this.page.evaluate(() => !(Module.skirmishStorage && Module.skirmishStorage.pending)),
        30000, 'the saved progress to be stored');
  }

  // A PNG of the page and the number of distinct colours in it, counted as the desktop render
  // tests count them (every 7th pixel, 5 bits a channel).
  async screenshot(file) {
    const png = await this.page.screenshot({path: file, type: 'png'});
    return this.page.evaluate(async (b64) => {
      const img = new Image();
      img.src = 'data:image/png;base64,' + b64;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = img.width;
      c.height = img.height;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      const px = g.getImageData(0, 0, c.width, c.height).data;
      const colours = new Set();
      for (let i = 0; i < px.length; i += 4 * 7) colours.add((px[i] >> 3) << 10 | (px[i + 1] >> 3) << 5 | (px[i + 2] >> 3));
      return colours.size;
    }, Buffer.from(png).toString('base64'));
  }

  async close() {
    await this.browser.close();
    await new Promise((resolve) => this.server.close(resolve));
    fs.rmSync(this.profile, {recursive: true, force: true});
  }
}

module.exports = {Game, sleep, kRoot, kViewport};
