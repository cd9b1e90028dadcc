// Plays Talvex's exports of the samples in the players people use, in headless Chromium,
// and compares each frame with the stage's own (--export-png).
//
//   node players.mjs --talvex BIN --chromium BIN --samples DIR --modules DIR --work DIR [--sample NAME]
//
// --modules holds node_modules with the pinned players; failing frames leave the
// player's picture, the stage's and their difference in --work.
import { mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { basename, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { comparePictures, launchChromium, readOptions, requireModules, serve, talvexCommand,
         withTimeout as timeLimit } from './browser.mjs';

const options = readOptions('players.mjs', ['talvex', 'chromium', 'samples', 'modules', 'work']);
const modules = resolve(options.modules);
const work = options.work;
const require = requireModules(modules);
const { chromium } = require('playwright-core');
const { PNG } = require('pngjs');
const here = fileURLToPath(new URL('.', import.meta.url));
const talvex = talvexCommand(options.talvex);

// The README's criterion: mean of the largest channel difference, and the share of
// pixels off by more than 96.
const kMeanBound = 6;
const kFarShareBound = 0.015;

// What a player cannot draw, from the README's table: such frames are reported, not
// held to the criterion. (lottie-web draws add as screen, as the export writes it.)
const kCannotDraw = {
  'lottie-canvas': ['glow', 'trail'],
  'ruffle-webgl': ['screen'],
};
// A player that has not shown a frame in this long has hung.
const kFrameTimeoutMs = 120000;
const withTimeout = (promise, what) => timeLimit(promise, what, kFrameTimeoutMs);

// The picture once two screenshots in a row agree: a player busy on a loaded machine
// may show its frame a few paints late.
async function steadyScreenshot(page, movie) {
  const take = () => page.screenshot({ clip: { x: 0, y: 0, width: movie.width, height: movie.height } });
  let shot = await take();
  for (let tries = 0; tries < 20; ++tries) {
    await page.waitForTimeout(100);
    const next = await take();
    if (next.equals(shot))
      return shot;
    shot = next;
  }
  return shot;
}

const lottiePlayers = ['lottie-svg', 'lottie-canvas', 'dotlottie', 'skottie'];
const swfPlayers = ['ruffle-webgl', 'ruffle-canvas'];

// Exports each sample once: the stage's five frames, Lottie, dotLottie and one SWF per frame.
function prepare(sample) {
  const scene = join(options.samples, `${sample}.tlvx`);
  const info = JSON.parse(talvex('--info', scene));
  const frames = [0.1, 0.3, 0.5, 0.7, 0.9].map((share) => Math.round(share * (info.length - 1)));
  // The constructs not every player draws that the movie uses.
  const uses = new Set();
  for (const { reserved } of info.objects) {
    const blend = /(?:^|;)blend=(\w+)/.exec(reserved)?.[1];
    if (blend)
      uses.add(blend);
    for (const key of ['glow', 'trail']) {
      if (new RegExp(`(?:^|;)${key}=`).test(reserved))
        uses.add(key);
    }
  }
  const folder = join(work, sample);
  mkdirSync(folder, { recursive: true });
  talvex('--export', join(folder, 'movie.json'), scene);
  talvex('--export', join(folder, 'movie.lottie'), scene);
  for (const frame of frames) {
    talvex('--export-png', join(folder, 'stage'), '--frames', `${frame}-${frame}`, scene);
    talvex('--export', join(folder, `frame${frame}.swf`), '--frames', `${frame}-${frame}`, scene);
  }
  return { sample, frames, width: info.width, height: info.height, uses };
}

const server = await serve((path) => ['/players.html', '/sheets.html'].includes(path) ? join(here, path.slice(1))
  : path.startsWith('/node_modules/') ? join(modules, path)
  : path.startsWith('/work/') ? join(work, path.slice(6)) : null);
const origin = `http://127.0.0.1:${server.address().port}`;
const browser = await launchChromium(chromium, options.chromium);
const names = options.sample ? [options.sample]
  : readdirSync(options.samples).filter((f) => f.endsWith('.tlvx')).map((f) => basename(f, '.tlvx'));
let failures = 0;

// A sprite sheet of twelve frames loads as a twelve-frame animation in PixiJS and
// Phaser, each frame where the description puts it.
async function checkSpriteSheet() {
  const folder = join(work, 'sheet');
  mkdirSync(folder, { recursive: true });
  talvex('--export', join(folder, 'movie.png'), '--frames', '0-11', '--scale', '0.25',
         join(options.samples, 'confetti.tlvx'));
  const description = JSON.parse(readFileSync(join(folder, 'movie.json'), 'utf8'));
  const expected = description.animations.movie.map((name) => {
    const { x, y, w, h } = description.frames[name].frame;
    return { x, y, width: w, height: h };
  });
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  try {
    await page.goto(`${origin}/sheets.html?image=/work/sheet/movie.png&atlas=/work/sheet/movie.json`);
    const result = await withTimeout(page.evaluate(() => window.result), 'sprite sheet');
    const same = (frames) => JSON.stringify(frames.map(({ x, y, width, height }) => ({ x, y, width, height })))
                             === JSON.stringify(expected);
    const checks = {
      'PixiJS sheet.animations.movie': expected.length === 12 && same(result.pixi),
      'Phaser createFromAseprite': same(result.aseprite)
        && result.aseprite.every((frame, i) => frame.duration === description.frames[String(i)].duration),
      'Phaser load.atlas': result.atlas === 12,
    };
    for (const [name, bPasses] of Object.entries(checks)) {
      console.log(`sprite sheet, ${name}: ${bPasses ? 'ok' : 'FAILS'}`);
      failures += bPasses ? 0 : 1;
    }
  } catch (error) {
    console.log(`sprite sheet: ${error.message} ${errors.join(' ')}`);
    ++failures;
  }
  await page.close();
}

try {
  await checkSpriteSheet();
  for (const name of names) {
    const movie = prepare(name);
    for (const player of [...lottiePlayers, ...swfPlayers]) {
      const page = await browser.newPage({ viewport: { width: movie.width, height: movie.height }, deviceScaleFactor: 1 });
      const errors = [];
      page.on('pageerror', (error) => errors.push(String(error)));
      const bSwf = swfPlayers.includes(player);
      const excused = (kCannotDraw[player] ?? []).filter((construct) => movie.uses.has(construct));
      try {
        let loadedFile = null;
        for (const frame of movie.frames) {
          const file = bSwf ? `/work/${name}/frame${frame}.swf`
                            : `/work/${name}/movie.${player === 'dotlottie' ? 'lottie' : 'json'}`;
          if (file !== loadedFile) {
            await page.goto(`${origin}/players.html?player=${player}&file=${file}&w=${movie.width}&h=${movie.height}`);
            await withTimeout(page.evaluate(() => window.ready), `${player} loading ${file}`);
            loadedFile = file;
          }
          await withTimeout(page.evaluate((f) => window.showFrame(f), frame), `${player} frame ${frame}`);
          const shot = PNG.sync.read(await steadyScreenshot(page, movie));
          const stagePath = join(work, name, 'stage', `frame_${String(frame).padStart(5, '0')}.png`);
          const stage = PNG.sync.read(readFileSync(stagePath));
          const { mean, farShare, difference } = comparePictures(PNG, shot, stage, 96);
          const bPasses = mean <= kMeanBound && farShare <= kFarShareBound;
          const verdict = bPasses ? 'ok' : excused.length ? `cannot draw ${excused.join(', ')}` : 'FAILS';
          console.log(`${name} ${player} frame ${frame}: mean ${mean.toFixed(2)}, far ${(100 * farShare).toFixed(2)} % ${verdict}`);
          if (!bPasses) {
            const prefix = join(work, `${name}-${player}-${frame}`);
            writeFileSync(`${prefix}-played.png`, PNG.sync.write(shot));
            writeFileSync(`${prefix}-stage.png`, readFileSync(stagePath));
            writeFileSync(`${prefix}-difference.png`, PNG.sync.write(difference));
            failures += excused.length ? 0 : 1;
          }
        }
      } catch (error) {
        console.log(`${name} ${player}: ${error.message} ${errors.join(' ')}`);
        ++failures;
      }
      await page.close();
    }
  }
} finally {
  await browser.close();
  server.close();
}
console.log(failures ? `${failures} comparisons failed` : 'every player drew every frame within the criterion');
process.exit(failures ? 1 : 0);
