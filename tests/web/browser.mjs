// What the browser tests share: their options, the talvex command, a local web server,
// headless Chromium and the comparison of a played picture with the stage's.
import { execFileSync } from 'node:child_process';
import { createServer } from 'node:http';
import { existsSync, mkdirSync, readFileSync } from 'node:fs';
import { extname, join, resolve } from 'node:path';
import { createRequire } from 'node:module';

// --name value pairs; every name in `required` must be given.
export function readOptions(script, required) {
  const options = {};
  for (let i = 2; i + 1 < process.argv.length; i += 2)
    options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
  for (const name of required) {
    if (!options[name]) {
      console.error(`${script}: --${name} is missing`);
      process.exit(2);
    }
  }
  options.work = resolve(options.work);
  mkdirSync(options.work, { recursive: true });
  return options;
}

// The pinned npm modules installed in `modules`.
export function requireModules(modules) {
  return createRequire(join(resolve(modules), 'node_modules', 'noop.js'));
}

export function talvexCommand(binary) {
  return (...args) => execFileSync(binary, args, { env: { ...process.env, QT_QPA_PLATFORM: 'offscreen' },
                                                   stdio: ['ignore', 'pipe', 'pipe'] }).toString();
}

// A server on 127.0.0.1 for the files `resolveFile(path)` names (null: none).
export function serve(resolveFile) {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript', '.wasm': 'application/wasm',
                  '.json': 'application/json', '.lottie': 'application/zip', '.swf': 'application/x-shockwave-flash' };
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const file = path.includes('..') ? null : resolveFile(path);
    // Only the files named, never anything above their roots.
    if (!file || !existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[extname(file)] ?? 'application/octet-stream' });
    response.end(readFileSync(file));
  });
  return new Promise((ready) => server.listen(0, '127.0.0.1', () => ready(server)));
}

export function launchChromium(chromium, executablePath) {
  return chromium.launch({
    executablePath,
    // WebGL on SwiftShader; 2-D canvases drawn on the CPU, many times faster there.
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
           '--disable-accelerated-2d-canvas', '--disable-gpu-rasterization'],
  });
}

// The mean of the largest channel difference, the share of pixels off by more than
// `farLevel`, and a grey picture of the differences.
export function comparePictures(PNG, played, stage, farLevel) {
  let sum = 0, far = 0;
  const difference = new PNG({ width: stage.width, height: stage.height });
  for (let i = 0; i < stage.data.length; i += 4) {
    const d = Math.max(Math.abs(played.data[i] - stage.data[i]), Math.abs(played.data[i + 1] - stage.data[i + 1]),
                       Math.abs(played.data[i + 2] - stage.data[i + 2]));
    sum += d;
    far += d > farLevel;
    difference.data.set([d, d, d, 255], i);
  }
  const pixels = stage.width * stage.height;
  return { mean: sum / pixels, farShare: far / pixels, difference };
}

// The promise, or a failure naming `what` once `ms` pass without an answer.
export function withTimeout(promise, what, ms) {
  let timer;
  return Promise.race([
    promise,
    new Promise((_, reject) => { timer = setTimeout(() => reject(new Error(`${what}: no answer in ${ms} ms`)), ms); }),
  ]).finally(() => clearTimeout(timer));
}
