// Plays the web pages that `talvex --export-web` writes in headless Chromium: every
// sample at five frames against the stage's own (--export-png), a frame reached by
// playing against the same frame shown at once, two players on one page, and hostile
// scenes, which must end in a message on the page. Prints the time to the first frame
// and per frame.
//
//   node webplayer.mjs --talvex BIN --chromium BIN --samples DIR --modules DIR --work DIR [--sample NAME]
import { copyFileSync, mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { basename, join } from 'node:path';
import { comparePictures, launchChromium, readOptions, requireModules, serve, talvexCommand,
         withTimeout } from './browser.mjs';

const options = readOptions('webplayer.mjs', ['talvex', 'chromium', 'samples', 'modules', 'work']);
const work = options.work;
const require = requireModules(options.modules);
const { chromium } = require('playwright-core');
const { PNG } = require('pngjs');
const talvex = talvexCommand(options.talvex);

// The player draws what the stage draws: mean of the largest channel difference, and
// the share of pixels off by more than 48.
const kMeanBound = 2;
const kFarLevel = 48;
const kFarShareBound = 0.005;
const kPageTimeoutMs = 60000;
// Frames checked beside each movie's five, where the web player's first users looked.
const kFramesOfNote = { confetti: [40, 120], fireworks: [60, 110], logo: [50, 140] };

const server = await serve((path) => join(work, path));
const origin = `http://127.0.0.1:${server.address().port}`;
const browser = await launchChromium(chromium, options.chromium);
let failures = 0;
const fail = (text) => {
  console.log(text);
  ++failures;
};

// Opens a page of a player and waits until it plays or says why it cannot.
async function openPage(url, width, height) {
  const page = await browser.newPage({ viewport: { width, height }, deviceScaleFactor: 1 });
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(url);
  const state = await withTimeout(page.waitForFunction(() => document.body.dataset.state).then((s) => s.jsonValue()),
                                  url, kPageTimeoutMs);
  return { page, state, errors };
}

// The canvas's own pixels, as a PNG.
async function canvasPicture(page, id = 'movie') {
  const url = await page.evaluate((canvas) => document.getElementById(canvas).toDataURL('image/png'), id);
  return PNG.sync.read(Buffer.from(url.slice(url.indexOf(',') + 1), 'base64'));
}

function prepare(sample) {
  const scene = join(options.samples, `${sample}.tlvx`);
  const info = JSON.parse(talvex('--info', scene));
  const frames = [0.1, 0.3, 0.5, 0.7, 0.9].map((share) => Math.round(share * (info.length - 1)))
    .concat(kFramesOfNote[sample] ?? []);
  const folder = join(work, sample);
  talvex('--export-web', join(folder, 'page'), scene);
  const started = performance.now();
  talvex('--export-png', join(folder, 'stage'), scene);
  const pngMs = (performance.now() - started) / info.length;
  return { sample, frames, width: info.width, height: info.height, pngMs };
}

async function checkSample(name) {
  const movie = prepare(name);
  for (const frame of movie.frames) {
    const url = `${origin}/${name}/page/index.html?frame=${frame}&paused=1`;
    const { page, state, errors } = await openPage(url, movie.width, movie.height);
    try {
      if (state !== 'ready') {
        fail(`${name} frame ${frame}: the page says ${await page.textContent('#message')} ${errors.join(' ')}`);
        continue;
      }
      const played = await canvasPicture(page);
      const stagePath = join(work, name, 'stage', `frame_${String(frame).padStart(5, '0')}.png`);
      const stage = PNG.sync.read(readFileSync(stagePath));
      const { mean, farShare, difference } = comparePictures(PNG, played, stage, kFarLevel);
      const bPasses = mean <= kMeanBound && farShare <= kFarShareBound;
      console.log(`${name} frame ${frame}: mean ${mean.toFixed(3)}, far ${(100 * farShare).toFixed(3)} % ${bPasses ? 'ok' : 'FAILS'}`);
      if (!bPasses) {
        const prefix = join(work, `${name}-${frame}`);
        writeFileSync(`${prefix}-played.png`, PNG.sync.write(played));
        copyFileSync(stagePath, `${prefix}-stage.png`);
        writeFileSync(`${prefix}-difference.png`, PNG.sync.write(difference));
        ++failures;
      }
    } finally {
      await page.close();
    }
  }
  // Timings, reported (never held to a bound here): the page's first frame, and frames drawn in turn.
  const { page } = await openPage(`${origin}/${name}/page/index.html?paused=1`, movie.width, movie.height);
  const timing = await page.evaluate((frames) => {
    const player = window.talvexPlayer, gl = document.getElementById('movie').getContext('webgl2');
    const pixel = new Uint8Array(4);
    const started = performance.now();
    for (let f = 0; f < frames; ++f) {
      player.seek(f);
      gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel); // waits for the drawing
    }
    return { first: performance.getEntriesByName('talvex-first-frame')[0]?.startTime, perFrame: (performance.now() - started) / frames };
  }, Math.max(...movie.frames));
  console.log(`${name}: first frame at ${timing.first?.toFixed(0)} ms, ${timing.perFrame.toFixed(1)} ms a frame (--export-png ${movie.pngMs.toFixed(1)} ms)`);
  await page.close();
}

// Playing up to a frame shows what showing it at once shows: every frame is a pure
// function of the scene and the time.
async function checkPlayingAgainstSeeking(name, frame) {
  const info = JSON.parse(talvex('--info', join(options.samples, `${name}.tlvx`)));
  const still = await openPage(`${origin}/${name}/page/index.html?frame=${frame}&paused=1`, info.width, info.height);
  const played = await openPage(`${origin}/${name}/page/index.html`, info.width, info.height);
  await withTimeout(played.page.waitForFunction((f) => window.talvexPlayer.frame > f, frame), 'playing', kPageTimeoutMs);
  await played.page.evaluate((f) => { window.talvexPlayer.pause(); window.talvexPlayer.seek(f); }, frame);
  const { mean } = comparePictures(PNG, await canvasPicture(played.page), await canvasPicture(still.page), 0);
  if (mean !== 0)
    fail(`${name}: frame ${frame} after playing differs from frame ${frame} shown at once (mean ${mean})`);
  else
    console.log(`${name}: frame ${frame} after playing is the frame shown at once`);
  await still.page.close();
  await played.page.close();
}

// Two players on one page, each with a scene of its own, draw what each draws alone.
async function checkTwoPlayersOnAPage() {
  const movies = [['confetti', 40], ['fireworks', 60]];
  mkdirSync(join(work, 'two'), { recursive: true });
  writeFileSync(join(work, 'two', 'index.html'), `<!doctype html>
<canvas id="a" style="width: 550px; height: 400px"></canvas><canvas id="b" style="width: 550px; height: 400px"></canvas>
<script type="module">
  import { createPlayer } from '/confetti/page/talvex-player.js';
  await Promise.all(${JSON.stringify(movies)}.map(([name, frame], i) =>
    createPlayer(document.getElementById('ab'[i]), { src: '/' + name + '/page/scene.tlvx', autoplay: false, frame })));
  document.body.dataset.state = 'ready';
</script>`);
  const both = await openPage(`${origin}/two/index.html`, 1100, 400);
  for (const [i, [name, frame]] of movies.entries()) {
    const alone = await openPage(`${origin}/${name}/page/index.html?frame=${frame}&paused=1`, 550, 400);
    const { mean } = comparePictures(PNG, await canvasPicture(both.page, 'ab'[i]), await canvasPicture(alone.page), 0);
    if (mean !== 0)
      fail(`two players on a page: ${name} frame ${frame} differs from the same frame alone (mean ${mean})`);
    else
      console.log(`two players on a page: ${name} frame ${frame} is the same frame alone`);
    await alone.page.close();
  }
  await both.page.close();
}

// A truncated scene and bytes that are no scene: the page says so, and does not hang.
async function checkHostileScenes() {
  const scene = readFileSync(join(options.samples, 'logo.tlvx'));
  const cases = { truncated: scene.subarray(0, scene.length >> 1), garbage: Buffer.from('TLVX'.repeat(4096)) };
  for (const [name, bytes] of Object.entries(cases)) {
    const folder = join(work, 'hostile', name);
    talvex('--export-web', folder, join(options.samples, 'logo.tlvx'));
    writeFileSync(join(folder, 'scene.tlvx'), bytes);
    try {
      const { page, state } = await openPage(`${origin}/hostile/${name}/index.html`, 640, 360);
      const message = await page.textContent('#message');
      if (state === 'failed' && message.trim())
        console.log(`${name} scene: the page says "${message}"`);
      else
        fail(`${name} scene: state ${state}, message "${message}"`);
      await page.close();
    } catch (error) {
      fail(`${name} scene: ${error.message}`);
    }
  }
}

try {
  mkdirSync(work, { recursive: true });
  const names = options.sample ? [options.sample]
    : readdirSync(options.samples).filter((f) => f.endsWith('.tlvx')).map((f) => basename(f, '.tlvx'));
  for (const name of names) {
    try {
      await checkSample(name);
    } catch (error) {
      fail(`${name}: ${error.message}`);
    }
  }
  await checkPlayingAgainstSeeking(names.includes('confetti') ? 'confetti' : names[0], 40);
  if (['confetti', 'fireworks'].every((name) => names.includes(name)))
    await checkTwoPlayersOnAPage();
  await checkHostileScenes();
} finally {
  await browser.close();
  server.close();
}
console.log(failures ? `${failures} checks failed` : 'the web player drew every frame within the criterion');
process.exit(failures ? 1 : 0);
