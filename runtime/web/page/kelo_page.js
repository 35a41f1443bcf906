// The page around the app: its settings from the address, the documents folder in
// IndexedDB, the canvas the renderer draws on, input, the frame clock, the event log,
// and window.kelo for drivers.
'use strict';

const keloPage = (() => {
  const query = new URLSearchParams(location.search);
  const canvas = document.getElementById('screen');
  let frameAsked = false;

  // "YYYY-MM-DDTHH:MM" on the wall clock of `zone` (the browser's own when empty), in ms.
  function wallToMs(text, zone) {
    const m = /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2})(?::(\d{2}))?$/.exec(text || '');
    if (!m) return NaN;
    const second = +(m[6] || 0);
    const wall = Date.UTC(+m[1], +m[2] - 1, +m[3], +m[4], +m[5], second);
    if (!zone) return new Date(+m[1], +m[2] - 1, +m[3], +m[4], +m[5], second).getTime();
    const offsetAt = (ms) => {
      const parts = new Intl.DateTimeFormat('en-US', {
        timeZone: zone, hourCycle: 'h23', year: 'numeric', month: 'numeric', day: 'numeric',
        hour: 'numeric', minute: 'numeric'
      }).formatToParts(new Date(ms));
      const v = {};
      for (const p of parts) v[p.type] = Number(p.value);
      return Date.UTC(v.year, v.month - 1, v.day, v.hour, v.minute) - Math.floor(ms / 60000) * 60000;
    };
    let ms = wall - offsetAt(wall);
    ms = wall - offsetAt(ms);  // once more across a change of offset
    return ms;
  }

  function settings() {
    const language = query.get('lang') || ((navigator.language || 'en').toLowerCase().startsWith('th') ? 'th' : 'en');
    const locale = language === 'th' ? 'th-TH' : 'en-US';
    const browserLocale = (navigator.language || '').toLowerCase().startsWith(language) ? navigator.language : locale;
    const dpr = window.devicePixelRatio || 1;
    return {
      server: query.get('server') || location.origin + '/',
      device: query.get('device') || '',
      windowWidth: Math.round(window.innerWidth * dpr),
      windowHeight: Math.round(window.innerHeight * dpr),
      windowDpi: 160 * dpr,
      apple: /iPhone|iPad|iPod/.test(navigator.userAgent),
      language,
      buddhist: new Intl.DateTimeFormat(browserLocale).resolvedOptions().calendar === 'buddhist',
      now: wallToMs(query.get('now'), query.get('timezone') || ''),
      timeZone: query.get('timezone') || '',
      uid: query.get('uid') || '',
    };
  }

  // The canvas keeps the stage's pixels and is shown as large as the window allows.
  function fit() {
    const w = Module._kelo_width(), h = Module._kelo_height();
    if (!w || !h) return;
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
    }
    const k = Math.min(window.innerWidth / w, window.innerHeight / h);
    canvas.style.width = w * k + 'px';
    canvas.style.height = h * k + 'px';
  }

  function stagePoint(e) {
    const r = canvas.getBoundingClientRect();
    return [(e.clientX - r.left) * canvas.width / r.width, (e.clientY - r.top) * canvas.height / r.height];
  }

  function listen() {
    let down = false;
    canvas.addEventListener('pointerdown', (e) => {
      if (down) return;  // one finger drives the app
      down = true;
      canvas.setPointerCapture(e.pointerId);
      Module._kelo_pointer(0, ...stagePoint(e));
      e.preventDefault();
    });
    canvas.addEventListener('pointermove', (e) => {
      if (down) Module._kelo_pointer(1, ...stagePoint(e));
    });
    const up = (e) => {
      if (!down) return;
      down = false;
      Module._kelo_pointer(2, ...stagePoint(e));
    };
    canvas.addEventListener('pointerup', up);
    canvas.addEventListener('pointercancel', up);
    const keys = {Enter: 0, Backspace: 1, Tab: 2, Escape: 3, ArrowLeft: 4, ArrowRight: 5, ArrowUp: 6, ArrowDown: 7};
    document.addEventListener('keydown', (e) => {
      if (e.isComposing) return;
      if (e.key in keys) {
        Module._kelo_key(keys[e.key]);
      } else if (document.activeElement !== typing && e.key.length > 0 && [...e.key].length === 1 && !e.ctrlKey &&
                 !e.metaKey) {
        withText(e.key, (at) => Module._kelo_type(at));
      } else {
        return;
      }
      e.preventDefault();
    });
    // What a phone's keyboard (or an input method) types arrives as input to the text input.
    typing.addEventListener('input', () => {
      if (typing.value) withText(typing.value, (at) => Module._kelo_type(at));
      typing.value = '';
    });
    window.addEventListener('resize', fit);
    window.addEventListener('online', () => Module._kelo_wake());
    window.addEventListener('offline', () => Module._kelo_wake());
  }

  // A text input kept under the canvas, focused while a field of the app is.
  const typing = document.createElement('input');
  typing.setAttribute('aria-hidden', 'true');
  typing.autocapitalize = 'off';
  typing.autocomplete = 'off';
  typing.style.cssText = 'position: fixed; left: 0; bottom: 0; width: 1px; height: 1px; opacity: 0; border: 0; padding: 0;';
  document.body.appendChild(typing);

  function keyboard(on) {
    if (on) {
      typing.focus({preventScroll: true});
    } else {
      typing.blur();
    }
  }

  function withText(text, fn) {
    const size = lengthBytesUTF8(text) + 1;
    const at = Module._malloc(size);
    stringToUTF8(text, at, size);
    try {
      return fn(at);
    } finally {
      Module._free(at);
    }
  }

  function requestFrame() {
    if (frameAsked) return;
    frameAsked = true;
    requestAnimationFrame((ms) => {
      frameAsked = false;
      if (Module._kelo_animation_frame(ms)) requestFrame();
    });
  }

  async function start() {
    await Promise.all(['400 16px "Noto Sans"', '700 16px "Noto Sans"', '400 16px "Noto Sans Thai"',
                       '700 16px "Noto Sans Thai"'].map((f) => document.fonts.load(f, 'Aa ก')));
    const s = settings();
    const strings = [s.server, s.device, s.language, s.timeZone, s.uid];
    const at = strings.map((t) => {
      const size = lengthBytesUTF8(t) + 1;
      const p = Module._malloc(size);
      stringToUTF8(t, p, size);
      return p;
    });
    Module._kelo_start(at[0], at[1], s.windowWidth, s.windowHeight, s.windowDpi, s.apple ? 1 : 0, at[2],
                       s.buddhist ? 1 : 0, s.now, at[3], at[4]);
    at.forEach((p) => Module._free(p));
    fit();
    listen();
  }

  // A script's shot or dump, to the driver's keloOutput when it defined one.
  function output(name, kind, data) {
    if (typeof window.keloOutput === 'function') window.keloOutput(name, kind, data);
  }

  // Lines of the event log, to the driver's keloLog when it defined one.
  function logWanted() {
    return typeof window.keloLog === 'function';
  }
  function logLine(line) {
    if (logWanted()) window.keloLog(line);
  }

  // The screen as drawn now, or the box x, y, w, h of it, as a PNG data URL.
  function picture(x, y, w, h) {
    if (!(w > 0 && h > 0)) return canvas.toDataURL('image/png');
    const part = document.createElement('canvas');
    part.width = Math.max(1, Math.round(w));
    part.height = Math.max(1, Math.round(h));
    part.getContext('2d').drawImage(canvas, Math.round(x), Math.round(y), part.width, part.height, 0, 0, part.width,
                                    part.height);
    return part.toDataURL('image/png');
  }

  let scriptEnded = null;
  function scriptDone(ok, log) {
    const end = scriptEnded;
    scriptEnded = null;
    if (end) end({ok: !!ok, log});
  }

  // Runs a script of the runner's language; resolves with {ok, log} at its end.
  function runScript(text) {
    if (scriptEnded) return Promise.resolve({ok: false, log: 'a script is running already'});
    return new Promise((resolve) => {
      scriptEnded = resolve;
      withText(text, (at) => Module._kelo_run_script(at));
    });
  }

  return {canvas, requestFrame, start, wallToMs, withText, output, logWanted, logLine, picture, scriptDone, runScript, keyboard};
})();

// The canvas drawing that the renderer calls, one call a drawing.
const keloCanvas = (() => {
  const screen = keloPage.canvas.getContext('2d', {alpha: false});
  const colours = new Map();
  const pictures = new Map();
  const widths = new Map();
  const layers = [];
  let offset = [0, 0];  // the screen point at the current layer's corner
  const spare = [];
  const kept = new Map();
  let nextPicture = 1;
  const measurer = new OffscreenCanvas(1, 1).getContext('2d');
  const fonts = new Map();

  function colour(rgba) {
    let c = colours.get(rgba);
    if (!c) {
      c = `rgba(${rgba >>> 24},${(rgba >>> 16) & 255},${(rgba >>> 8) & 255},${(rgba & 255) / 255})`;
      colours.set(rgba, c);
    }
    return c;
  }

  // Setting a context's font parses it: set only when it changes.
  function useFont(context, f) {
    if (context.keloFont !== f) {
      context.font = f;
      context.keloFont = f;
    }
  }

  // Widths of runs on one line, kept by font and text.
  function widthOf(f, text) {
    const key = f + '\u001f' + text;
    let w = widths.get(key);
    if (w === undefined) {
      useFont(measurer, f);
      w = measurer.measureText(text).width;
      if (widths.size > 20000) widths.clear();
      widths.set(key, w);
    }
    return w;
  }

  function font(size, bold) {
    const key = size * 2 + (bold ? 1 : 0);
    let f = fonts.get(key);
    if (!f) {
      f = `${bold ? 700 : 400} ${Math.max(1, Math.round(size))}px "Noto Sans", "Noto Sans Thai"`;
      fonts.set(key, f);
    }
    return f;
  }

  // Line height and ascent of Noto Sans, in ems (its hhea ascender and descender).
  const kAscent = 1.069, kLine = 1.362;

  function lines(f, text, width, wrap) {
    const paragraphs = text.split('\n');
    if (!wrap) return paragraphs;
    const out = [];
    const segmenter = new Intl.Segmenter(undefined, {granularity: 'word'});
    for (const p of paragraphs) {
      let line = '';
      for (const {segment} of segmenter.segment(p)) {
        const next = line + segment;
        if (line && widthOf(f, next) > width) {
          out.push(line.trimEnd());
          line = segment.trimStart();
        } else {
          line = next;
        }
      }
      out.push(line);
    }
    return out;
  }

  const api = {
    context: screen,
    begin(w, h) {
      const c = keloPage.canvas;
      if (c.width !== w || c.height !== h) {
        c.width = w;
        c.height = h;
      }
      api.context = screen;
      offset = [0, 0];
      screen.keloFont = undefined;
      screen.setTransform(1, 0, 0, 1, 0, 0);
      screen.globalAlpha = 1;
      screen.fillStyle = '#FFFFFF';
      screen.fillRect(0, 0, w, h);
    },
    end() {
      api.context = screen;
    },
    // A restored or resized context's font is no longer the one last set.
    restore() {
      api.context.restore();
      api.context.keloFont = undefined;
    },
    pathRect(x, y, w, h, r) {
      if (r > 0) {
        api.context.roundRect(x, y, w, h, Math.min(r, Math.abs(w) / 2, Math.abs(h) / 2));
      } else {
        api.context.rect(x, y, w, h);
      }
    },
    pathEllipse(x, y, w, h) {
      api.context.ellipse(x + w / 2, y + h / 2, Math.abs(w / 2), Math.abs(h / 2), 0, 0, 2 * Math.PI);
    },
    pathPolygon(heap, at, count) {
      const c = api.context;
      for (let i = 0; i < count; ++i) {
        if (i === 0) {
          c.moveTo(heap[at], heap[at + 1]);
        } else {
          c.lineTo(heap[at + 2 * i], heap[at + 2 * i + 1]);
        }
      }
      c.closePath();
    },
    paintPath(fill, stroke, width) {
      const c = api.context;
      if (fill & 255) {
        c.fillStyle = colour(fill);
        c.fill('nonzero');
      }
      if (width > 0 && (stroke & 255)) {
        c.strokeStyle = colour(stroke);
        c.lineWidth = width;
        c.stroke();
      }
    },
    fillRect(x, y, w, h, fill) {
      if (!(fill & 255)) return;
      api.context.fillStyle = colour(fill);
      api.context.fillRect(x, y, w, h);
    },
    measure(text, size, bold) {
      const f = font(size, bold);
      return Math.max(...text.split('\n').map((t) => widthOf(f, t)));
    },
    // The box the letters of a run take, as `text` lays them out: [x, y, w, h].
    letters(text, size, bold, align, x, y, w, h, wrap) {
      const f = font(size, bold);
      const rows = lines(f, text, w, wrap);
      const blockWidth = Math.max(0, ...rows.map((r) => widthOf(f, r)));
      const blockHeight = rows.length * size * kLine;
      let left = x;
      if (align === 1) left += (w - blockWidth) / 2;
      if (align === 2) left += w - blockWidth;
      return [left, y + (h - blockHeight) / 2, blockWidth, blockHeight];
    },
    flush() {
      screen.getImageData(0, 0, 1, 1);
    },
    // Laid out as the Qt runtime lays out a text: the block aligned in its box by `align`
    // (each line, when it wraps) and centred vertically.
    text(text, size, bold, rgba, align, x, y, w, h, wrap) {
      const c = api.context;
      const f = font(size, bold);
      useFont(c, f);
      c.fillStyle = colour(rgba);
      const rows = lines(f, text, w, wrap);
      const lineHeight = size * kLine;
      const rowWidths = rows.map((r) => widthOf(f, r));
      const blockWidth = wrap ? w : Math.max(...rowWidths);
      let left = x;
      if (!wrap && align === 1) left += (w - blockWidth) / 2;
      if (!wrap && align === 2) left += w - blockWidth;
      let top = y + (h - rows.length * lineHeight) / 2;
      rows.forEach((row, i) => {
        let rx = left;
        if (align === 1) rx += (blockWidth - rowWidths[i]) / 2;
        if (align === 2) rx += blockWidth - rowWidths[i];
        c.fillText(row, rx, top + size * kAscent);
        top += lineHeight;
      });
    },
    field(text, size, bold, rgba, align, x, y, w, h, caret) {
      const c = api.context;
      c.save();
      if (w > 0 && h > 0) {
        c.beginPath();
        c.rect(x, y, w, h);
        c.clip();
      }
      const f = font(size, bold);
      useFont(c, f);
      c.fillStyle = colour(rgba);
      const tw = text ? widthOf(f, text) : 0;
      const th = size * kLine;
      let left = x;
      if (tw > w && w > 0) {
        left += w - tw;  // the end of a long text stays in view
      } else if (align === 1) {
        left += (w - tw) / 2;
      } else if (align === 2) {
        left += w - tw;
      }
      const top = y + (h - th) / 2;
      if (text) c.fillText(text, left, top + size * kAscent);
      if (caret) {
        const cw = Math.max(1.5, size / 16);
        c.fillRect(left + tw + cw / 2, top, cw, th);
      }
      c.restore();
    },
    makePicture(heap, at, w, h) {
      // Premultiplied pixels to the straight ones a canvas takes.
      const data = new Uint8ClampedArray(w * h * 4);
      for (let i = 0; i < data.length; i += 4) {
        const a = heap[at + i + 3];
        if (a === 255 || a === 0) {
          data[i] = heap[at + i];
          data[i + 1] = heap[at + i + 1];
          data[i + 2] = heap[at + i + 2];
        } else {
          data[i] = heap[at + i] * 255 / a;
          data[i + 1] = heap[at + i + 1] * 255 / a;
          data[i + 2] = heap[at + i + 2] * 255 / a;
        }
        data[i + 3] = a;
      }
      const picture = new OffscreenCanvas(w, h);
      picture.getContext('2d').putImageData(new ImageData(data, w, h), 0, 0);
      const id = nextPicture++;
      pictures.set(id, picture);
      return id;
    },
    dropPicture(id) {
      pictures.delete(id);
    },
    // A picture shown much smaller than it is made is scaled once to its size on the screen
    // (and kept, one size a picture), then drawn from that copy.
    picture(id, x, y, w, h, smoothing) {
      let p = pictures.get(id);
      if (!p) return;
      const c = api.context;
      c.imageSmoothingEnabled = smoothing;
      const m = c.getTransform();
      const sw = Math.round(Math.abs(w * Math.hypot(m.a, m.b))), sh = Math.round(Math.abs(h * Math.hypot(m.c, m.d)));
      if (smoothing && sw > 0 && sh > 0 && (p.width > 1.5 * sw || p.height > 1.5 * sh)) {
        const key = sw + 'x' + sh;
        if (!p.scaled || p.scaled.key !== key) {
          const scaled = new OffscreenCanvas(sw, sh);
          const sc = scaled.getContext('2d');
          sc.imageSmoothingQuality = 'high';
          sc.drawImage(p, 0, 0, sw, sh);
          p.scaled = {key, canvas: scaled};
        }
        p = p.scaled.canvas;
      }
      c.imageSmoothingQuality = 'low';
      c.drawImage(p, x, y, w, h);
    },
    // Transforms of the screen's coordinates; in a layer that holds a part of the screen,
    // shifted to the layer's corner.
    setTransform(a, b, c, d, e, f) {
      api.context.setTransform(a, b, c, d, e - offset[0], f - offset[1]);
    },
    // A layer of `w` × `h` pixels: drawing goes there until its end. It holds the part of
    // the screen at (x, y) (a faded group), or a plane of its own at (0, 0) (a turned node).
    beginLayer(x, y, w, h) {
      const width = Math.max(1, Math.ceil(w));
      const height = Math.max(1, Math.ceil(h));
      let layer = spare.pop();
      if (!layer) layer = new OffscreenCanvas(width, height);
      layer.projected = null;  // a picture of what it held before
      if (layer.width !== width || layer.height !== height) {
        layer.width = width;
        layer.height = height;
      }
      const c = layer.getContext('2d');
      c.keloFont = undefined;
      c.setTransform(1, 0, 0, 1, 0, 0);
      c.globalAlpha = 1;
      c.clearRect(0, 0, width, height);
      layers.push({layer, outer: api.context, outerOffset: offset, x, y});
      api.context = c;
      offset = [x, y];
    },
    endLayer(alpha) {
      const {layer, outer, outerOffset, x, y} = layers.pop();
      api.context = outer;
      offset = outerOffset;
      outer.save();
      outer.setTransform(1, 0, 0, 1, 0, 0);
      outer.globalAlpha = alpha;
      outer.drawImage(layer, x - offset[0], y - offset[1]);
      outer.restore();
      spare.push(layer);
    },
    // The layer drawn last kept under a number, for `projectLayer` now and in later frames.
    keepLayer() {
      const {layer, outer, outerOffset} = layers.pop();
      api.context = outer;
      offset = outerOffset;
      const id = nextPicture++;
      kept.set(id, layer);
      return id;
    },
    dropLayer(id) {
      const layer = kept.get(id);
      kept.delete(id);
      if (layer && spare.length < 8) spare.push(layer);
    },
    // A kept layer holds a node's area (x, y, w, h in its own units, `scale` pixels each);
    // `m` takes the node's units to the screen through the perspective.
    projectLayer(id, m, x, y, w, h, scale, alpha) {
      const layer = kept.get(id);
      if (!layer) return;
      const project = (px, py) => {
        const q = m[2] * px + m[5] * py + m[8];
        return [(m[0] * px + m[3] * py + m[6]) / q, (m[1] * px + m[4] * py + m[7]) / q, q];
      };
      const corners = [project(x, y), project(x + w, y), project(x, y + h), project(x + w, y + h)];
      // Seen as it was the last time (a still card under a redraw), it is copied from then.
      const key = Array.prototype.join.call(m, ',') + ',' + alpha;
      if (!layer.projected || layer.projected.key !== key) {
        const frame = keloPage.canvas;
        const left = Math.max(0, Math.floor(Math.min(...corners.map((c) => c[0]))));
        const top = Math.max(0, Math.floor(Math.min(...corners.map((c) => c[1]))));
        const right = Math.min(frame.width, Math.ceil(Math.max(...corners.map((c) => c[0]))));
        const bottom = Math.min(frame.height, Math.ceil(Math.max(...corners.map((c) => c[1]))));
        if (right <= left || bottom <= top || corners.some((c) => c[2] <= 0)) {
          layer.projected = null;
          return api.drawStrips(api.context, layer, project, corners, x, y, w, h, scale, m, alpha, offset[0], offset[1]);
        }
        const picture = layer.projected && layer.projected.canvas || new OffscreenCanvas(1, 1);
        picture.width = right - left;
        picture.height = bottom - top;
        api.drawStrips(picture.getContext('2d'), layer, project, corners, x, y, w, h, scale, m, alpha, left, top);
        layer.projected = {key, canvas: picture, left, top};
      }
      const outer = api.context;
      outer.save();
      outer.setTransform(1, 0, 0, 1, 0, 0);
      outer.globalAlpha = 1;
      outer.drawImage(layer.projected.canvas, layer.projected.left - offset[0], layer.projected.top - offset[1]);
      outer.restore();
    },
    // The canvas draws affine maps only: the layer goes in strips, each mapped exactly at its
    // corners, as many as keep every strip within half a pixel of the true map (that error
    // falls with the square of the number of strips). (dx, dy) is the target's corner.
    drawStrips(target, layer, project, corners, x, y, w, h, scale, m, alpha, dx, dy) {
      const extent = Math.max(...corners.map((c) => c[0])) - Math.min(...corners.map((c) => c[0])) +
                     Math.max(...corners.map((c) => c[1])) - Math.min(...corners.map((c) => c[1]));
      const strips = (depth) => Math.min(32, Math.max(1, Math.ceil(Math.sqrt(extent * depth / 0.5))));
      const nx = strips(Math.abs(m[2] * w) / Math.abs(m[8])), ny = strips(Math.abs(m[5] * h) / Math.abs(m[8]));
      target.save();
      target.globalAlpha = alpha;
      // The layer is made finer than it is shown: plain bilinear sampling suffices.
      target.imageSmoothingEnabled = true;
      target.imageSmoothingQuality = 'low';
      const sw = layer.width / nx, sh = layer.height / ny;
      for (let j = 0; j < ny; ++j) {
        for (let i = 0; i < nx; ++i) {
          const u0 = i * sw, v0 = j * sh;
          const p0 = project(x + u0 / scale, y + v0 / scale);
          const p1 = project(x + (u0 + sw) / scale, y + v0 / scale);
          const p2 = project(x + u0 / scale, y + (v0 + sh) / scale);
          if (p0[2] <= 0 || p1[2] <= 0 || p2[2] <= 0) continue;  // behind the eye
          const a = (p1[0] - p0[0]) / sw, b = (p1[1] - p0[1]) / sw;
          const c = (p2[0] - p0[0]) / sh, d = (p2[1] - p0[1]) / sh;
          target.setTransform(a, b, c, d, p0[0] - a * u0 - c * v0 - dx, p0[1] - b * u0 - d * v0 - dy);
          // Each strip reaches two screen pixels into the next, so that the soft edges of two
          // strips never meet on one pixel and no seam shows.
          const perPixelX = sw / Math.max(1e-6, Math.hypot(p1[0] - p0[0], p1[1] - p0[1]));
          const perPixelY = sh / Math.max(1e-6, Math.hypot(p2[0] - p0[0], p2[1] - p0[1]));
          const ow = i + 1 < nx ? Math.min(sw, 2 * perPixelX) : 0, oh = j + 1 < ny ? Math.min(sh, 2 * perPixelY) : 0;
          target.drawImage(layer, u0, v0, sw + ow, sh + oh, u0, v0, sw + ow, sh + oh);
        }
      }
      target.restore();
    },
  };
  return api;
})();

// The emscripten module: kelo.wasm beside this page, the documents folder loaded from
// IndexedDB before the app starts.
let keloReady;
window.kelo = {
  ready: new Promise((resolve) => (keloReady = resolve)),
  // Runs a script of the runner's language (tap, drag, until, dump, shot, ...): {ok, log}.
  async runScript(text) {
    await window.kelo.ready;
    return keloPage.runScript(text);
  },
  // The display tree, the app state and the open sheet, as the Qt runtime dumps them.
  dump() {
    const at = Module._kelo_dump();
    const text = UTF8ToString(at);
    Module._free(at);
    return JSON.parse(text);
  },
  // `count` whole frames of the screen as it stands, each drawn and rasterised at once:
  // their median and 99th percentile in milliseconds.
  measureFrames(count) {
    const times = [];
    for (let i = 0; i < count; ++i) times.push(Module._kelo_measure_frame());
    times.sort((a, b) => a - b);
    const at = (q) => times[Math.min(times.length - 1, Math.floor(q * times.length))];
    return {frames: count, medianMs: at(0.5), p99Ms: at(0.99)};
  },
};

var Module = {
  locateFile: (path) => path,
  preRun: [() => {
    FS.mkdir('/documents');
    FS.mount(IDBFS, {}, '/documents');
    addRunDependency('kelo-documents');
    FS.syncfs(true, (error) => {
      if (error) console.warn('kelo: documents not loaded', error);
      removeRunDependency('kelo-documents');
    });
  }],
  onRuntimeInitialized: () => {
    keloPage.start().then(() => keloReady());
  },
};
