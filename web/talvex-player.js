// Talvex's web player: the scene computed by Talvex's own engine (WebAssembly) and drawn
// with WebGL2 as the desktop's smooth stage draws it, at any moment, so any frame draws
// alone and playback can seek.
//
//   import { createPlayer } from './talvex-player.js';
//   const player = await createPlayer(canvas, { src: 'scene.tlvx', loop: true, autoplay: true });
//
// Options: src (a URL) or bytes (an ArrayBuffer or typed array), loop, autoplay, frame
// (where to start), fps (movie frames a second; Talvex's is 50/3), transparent (no
// background), wasm (the module's URL). The player dispatches 'frame' (detail: the
// frame shown) and 'end'. createPlayer rejects with an Error whose message says why a
// scene cannot be played.

const kMovieFps = 50 / 3;
const kBatchFields = 10;
const kFill = { disc: 0, ellipse: 1, mask: 2, picture: 3, halo: 4 };
const kBlend = { normal: 0, add: 1, screen: 2 };

const compiled = new Map(); // a module URL's compiled WebAssembly, shared by the page's players

function compileModule(url) {
  if (!compiled.has(url)) {
    compiled.set(url, fetch(url).then((response) => {
      if (!response.ok)
        throw new Error(`The player's WebAssembly could not be loaded (${response.status}).`);
      // Compiled while it downloads, where the server names its type; else once it is in.
      return response.headers.get('Content-Type') === 'application/wasm'
        ? WebAssembly.compileStreaming(response)
        : response.arrayBuffer().then((bytes) => WebAssembly.compile(bytes));
    }));
  }
  return compiled.get(url);
}

// An engine of its own for one scene.
async function startEngine(url) {
  const module = await compileModule(url);
  const instance = await WebAssembly.instantiate(module, {
    env: { emscripten_notify_memory_growth() {} },
    wasi_snapshot_preview1: { proc_exit(code) { throw new Error(`The engine stopped (${code}).`); } },
  });
  instance.exports._initialize();
  return instance.exports;
}

function readText(engine, pointer) {
  const bytes = new Uint8Array(engine.memory.buffer, pointer);
  return new TextDecoder().decode(bytes.subarray(0, bytes.indexOf(0)));
}

const kVertexSource = `#version 300 es
in vec2 position;
in vec2 texCoord;
in vec4 color;
uniform vec4 projection; // left, right, bottom, top
out vec2 vTexCoord;
out vec4 vColor;
void main() {
  vTexCoord = texCoord;
  vColor = color;
  gl_Position = vec4((position - projection.xz) / (projection.yw - projection.xz) * 2.0 - 1.0, 0.0, 1.0);
}`;

// The coverage of each fill, as the stage computes it.
const kFragmentSources = {
  [kFill.disc]: `
uniform vec2 stretch;
uniform float pixel;
vec4 fill() {
  float outside = (length((vTexCoord - 0.5) * stretch) - 1.0) / pixel;
  return vColor * (clamp(0.5 - outside, 0.0, 1.0) * min(1.0, 3.14159265 / (pixel * pixel)));
}`,
  [kFill.ellipse]: `
uniform vec2 stretch;
vec4 fill() {
  vec2 q = (vTexCoord - 0.5) * stretch;
  vec2 qx = dFdx(q), qy = dFdy(q);
  float k = length(q);
  vec2 n = q / max(k, 1e-6);
  float outside = (k - 1.0) / max(length(vec2(dot(n, qx), dot(n, qy))), 1e-9);
  float area = 3.14159265 / max(abs(qx.x * qy.y - qx.y * qy.x), 1e-12);
  return vColor * (clamp(0.5 - outside, 0.0, 1.0) * min(1.0, area));
}`,
  [kFill.mask]: `
uniform sampler2D picture;
vec4 fill() { return vColor * texture(picture, vTexCoord).r; }`,
  [kFill.picture]: `
uniform sampler2D picture;
vec4 fill() { return vColor * texture(picture, vTexCoord); }`,
};
kFragmentSources[kFill.halo] = kFragmentSources[kFill.picture];

function compileProgram(gl, fill) {
  const program = gl.createProgram();
  const sources = [[gl.VERTEX_SHADER, kVertexSource], [gl.FRAGMENT_SHADER, `#version 300 es
precision highp float;
in vec2 vTexCoord;
in vec4 vColor;
out vec4 fragColor;
${kFragmentSources[fill]}
void main() { fragColor = fill(); }`]];
  for (const [type, source] of sources) {
    const shader = gl.createShader(type);
    gl.shaderSource(shader, source);
    gl.compileShader(shader);
    if (!gl.getShaderParameter(shader, gl.COMPILE_STATUS))
      throw new Error(`A drawing program failed: ${gl.getShaderInfoLog(shader)}`);
    gl.attachShader(program, shader);
  }
  ['position', 'texCoord', 'color'].forEach((name, index) => gl.bindAttribLocation(program, index, name));
  gl.linkProgram(program);
  if (!gl.getProgramParameter(program, gl.LINK_STATUS))
    throw new Error(`A drawing program failed: ${gl.getProgramInfoLog(program)}`);
  const uniform = (name) => gl.getUniformLocation(program, name);
  return { program, projection: uniform('projection'), stretch: uniform('stretch'), pixel: uniform('pixel') };
}

// Blend functions of premultiplied colours: over, add, screen (c = s + d - s d). Over
// nothing, the alpha channel adds up coverage in every mode.
function setBlend(gl, blend, transparent) {
  const colorSource = blend === kBlend.screen ? gl.ONE_MINUS_DST_COLOR : gl.ONE;
  const colorTarget = blend === kBlend.normal ? gl.ONE_MINUS_SRC_ALPHA : gl.ONE;
  gl.blendFuncSeparate(colorSource, colorTarget, gl.ONE, transparent ? gl.ONE_MINUS_SRC_ALPHA : colorTarget);
}

class CanvasDrawing {
  constructor(canvas, transparent) {
    const gl = canvas.getContext('webgl2', { alpha: transparent, premultipliedAlpha: true, antialias: false,
                                             preserveDrawingBuffer: true });
    if (!gl)
      throw new Error('This browser cannot draw with WebGL2.');
    this.gl = gl;
    this.transparent = transparent;
    this.programs = Object.values(kFill).map((fill) => compileProgram(gl, fill));
    this.buffers = [gl.createBuffer(), gl.createBuffer(), gl.createBuffer()];
    this.indices = gl.createBuffer();
    this.indexedQuads = 0;
    this.texture = gl.createTexture();
    gl.bindTexture(gl.TEXTURE_2D, this.texture);
    for (const [name, value] of [[gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE], [gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE],
                                 [gl.TEXTURE_MIN_FILTER, gl.LINEAR], [gl.TEXTURE_MAG_FILTER, gl.LINEAR]])
      gl.texParameteri(gl.TEXTURE_2D, name, value);
    gl.pixelStorei(gl.UNPACK_ALIGNMENT, 1);
    gl.enable(gl.BLEND);
  }

  // Two triangles a quad, for every quad the frame holds.
  indexQuads(quads) {
    if (quads <= this.indexedQuads)
      return;
    this.indexedQuads = Math.max(quads, 2 * this.indexedQuads, 1024);
    const indices = new Uint32Array(this.indexedQuads * 6);
    for (let q = 0; q < this.indexedQuads; ++q)
      indices.set([4 * q, 4 * q + 1, 4 * q + 2, 4 * q, 4 * q + 2, 4 * q + 3], 6 * q);
    this.gl.bindBuffer(this.gl.ELEMENT_ARRAY_BUFFER, this.indices);
    this.gl.bufferData(this.gl.ELEMENT_ARRAY_BUFFER, indices, this.gl.STATIC_DRAW);
  }

  draw(engine, time, background) {
    const gl = this.gl;
    const width = gl.drawingBufferWidth, height = gl.drawingBufferHeight;
    const batches = engine.talvex_frame(time, width, height);
    const memory = engine.memory.buffer;
    gl.viewport(0, 0, width, height);
    gl.disable(gl.SCISSOR_TEST);
    if (this.transparent)
      gl.clearColor(0, 0, 0, 0);
    else
      gl.clearColor(((background >> 16) & 255) / 255, ((background >> 8) & 255) / 255, (background & 255) / 255, 1);
    gl.clear(gl.COLOR_BUFFER_BIT);
    if (batches === 0)
      return;
    // Seeds outside the movie stay out of the margins.
    const scissor = new Int32Array(memory, engine.talvex_scissor(), 4);
    gl.enable(gl.SCISSOR_TEST);
    gl.scissor(scissor[0], scissor[1], scissor[2], scissor[3]);
    const projection = new Float64Array(memory, engine.talvex_projection(), 4);
    const quads = engine.talvex_quad_count();
    const arrays = [[engine.talvex_quad_vertices(), 8], [engine.talvex_quad_tex_coords(), 8],
                    [engine.talvex_quad_colors(), 16]];
    arrays.forEach(([pointer, floats], index) => {
      gl.bindBuffer(gl.ARRAY_BUFFER, this.buffers[index]);
      gl.bufferData(gl.ARRAY_BUFFER, new Float32Array(memory, pointer, quads * floats), gl.STREAM_DRAW);
      gl.enableVertexAttribArray(index);
      gl.vertexAttribPointer(index, floats / 4, gl.FLOAT, false, 0, 0);
    });
    this.indexQuads(quads);
    gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, this.indices);
    const fields = new Float32Array(memory, engine.talvex_batches(), batches * kBatchFields);
    for (let b = 0; b < batches; ++b) {
      const [fill, blend, stretchX, stretchY, pixel, texture, side, coverage, firstQuad, count] =
        fields.subarray(b * kBatchFields, (b + 1) * kBatchFields);
      const program = this.programs[fill];
      gl.useProgram(program.program);
      gl.uniform4f(program.projection, projection[0], projection[1], projection[2], projection[3]);
      if (program.stretch)
        gl.uniform2f(program.stretch, stretchX, stretchY);
      if (program.pixel)
        gl.uniform1f(program.pixel, pixel);
      if (texture >= 0) {
        const texels = new Uint8Array(memory, engine.talvex_texture(texture), side * side * (coverage ? 1 : 4));
        const format = coverage ? gl.RED : gl.RGBA;
        gl.texImage2D(gl.TEXTURE_2D, 0, coverage ? gl.R8 : gl.RGBA8, side, side, 0, format, gl.UNSIGNED_BYTE, texels);
      }
      setBlend(gl, blend, this.transparent);
      gl.drawElements(gl.TRIANGLES, count * 6, gl.UNSIGNED_INT, firstQuad * 6 * 4);
    }
  }
}

class TalvexPlayer extends EventTarget {
  constructor(canvas, engine, drawing, options) {
    super();
    this.canvas = canvas;
    this.engine = engine;
    this.frames = Math.max(engine.talvex_length(), 1);
    this.width = engine.talvex_width();
    this.height = engine.talvex_height();
    this.fps = options.fps > 0 ? options.fps : kMovieFps;
    this.loop = options.loop ?? true;
    this.background = engine.talvex_background();
    this.drawing = drawing;
    this.time = Math.min(Math.max(Number(options.frame) || 0, 0), this.frames - 1);
    this.playing = false;
    this.fitCanvas();
    // The canvas follows its size on the page, at the device's pixel ratio.
    this.resizing = new ResizeObserver(() => this.fitCanvas() && this.draw());
    this.resizing.observe(canvas);
    this.draw();
    performance.mark('talvex-first-frame');
    if (options.autoplay ?? true)
      this.play();
  }

  // Seconds the movie lasts.
  get duration() { return this.frames / this.fps; }
  get frame() { return Math.floor(this.time); }

  fitCanvas() {
    const ratio = window.devicePixelRatio || 1;
    const cssWidth = this.canvas.clientWidth || this.width, cssHeight = this.canvas.clientHeight || this.height;
    const width = Math.max(1, Math.round(cssWidth * ratio)), height = Math.max(1, Math.round(cssHeight * ratio));
    if (this.canvas.width === width && this.canvas.height === height)
      return false;
    this.canvas.width = width;
    this.canvas.height = height;
    return true;
  }

  draw() {
    this.drawing.draw(this.engine, this.time, this.background);
    this.dispatchEvent(new CustomEvent('frame', { detail: this.frame }));
  }

  play() {
    if (this.playing)
      return;
    if (this.time >= this.frames - 1 && !this.loop)
      this.time = 0;
    this.playing = true;
    let last = null;
    const tick = (now) => {
      if (!this.playing)
        return;
      if (last !== null)
        this.time += (now - last) / 1000 * this.fps;
      last = now;
      if (this.time >= this.frames) {
        this.dispatchEvent(new Event('end'));
        if (!this.loop) {
          this.time = this.frames - 1;
          this.playing = false;
          this.draw();
          return;
        }
        this.time %= this.frames;
      }
      this.draw();
      this.request = requestAnimationFrame(tick);
    };
    this.request = requestAnimationFrame(tick);
  }

  pause() {
    this.playing = false;
    cancelAnimationFrame(this.request);
  }

  // To a frame (a number), or to { time } in seconds; the picture is drawn at once.
  seek(to) {
    const frame = typeof to === 'object' ? to.time * this.fps : Number(to);
    this.time = Math.min(Math.max(Number.isFinite(frame) ? frame : 0, 0), this.frames - 1);
    this.draw();
  }

  destroy() {
    this.pause();
    this.resizing.disconnect();
  }
}

export async function createPlayer(canvas, options = {}) {
  const wasm = options.wasm ?? new URL('./talvex-player.wasm', import.meta.url).href;
  // The scene and the engine load side by side.
  const loadScene = async () => {
    if (options.bytes)
      return options.bytes;
    const response = await fetch(options.src);
    if (!response.ok)
      throw new Error(`The scene could not be loaded (${response.status}).`);
    return response.arrayBuffer();
  };
  const loading = Promise.all([loadScene(), startEngine(wasm)]);
  // WebGL and its programs are made meanwhile: on a software renderer that takes as long.
  let drawing;
  try {
    drawing = new CanvasDrawing(canvas, Boolean(options.transparent));
  } catch (error) {
    loading.catch(() => {});
    throw error;
  }
  const [scene, engine] = await loading;
  const bytes = scene instanceof ArrayBuffer ? new Uint8Array(scene)
              : new Uint8Array(scene.buffer, scene.byteOffset, scene.byteLength);
  new Uint8Array(engine.memory.buffer, engine.talvex_input(bytes.length), bytes.length).set(bytes);
  if (!engine.talvex_load())
    throw new Error(readText(engine, engine.talvex_message()));
  return new TalvexPlayer(canvas, engine, drawing, options);
}
