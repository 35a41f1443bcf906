#!/usr/bin/env node
// Runs one script of the app's script language in the web app, in headless Chromium: opens
// SERVER/app/ at a device profile's viewport, hands the script to the page's runner, writes
// the dumps and shots the page hands back and the event log, prints the script's log. Exit status: 0 the script ran
// through, 2 it failed (or bad arguments), 1 the browser or the page did not start.
import { chromium } from "playwright-core";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

// The profiles of the desktop runtime, as a browser sees them: the pixel size over the
// device scale gives the CSS viewport.
const kProfiles = {
  "iphone-x": { width: 375, height: 812, scale: 3 },
  "iphone-8": { width: 375, height: 667, scale: 2 },
  ipad: { width: 768, height: 1024, scale: 2 },
  "android-fhd": { width: 360, height: 640, scale: 3 },
  "android-hd": { width: 360, height: 640, scale: 2 },
};

// Ceilings for a slow, busy two-core machine.
const kStartTimeoutMs = 120000;

const kUsage = `usage: run-script.mjs --script FILE [--server URL] [--device ${Object.keys(kProfiles).join("|")}]
       [--lang en|th] [--now YYYY-MM-DDTHH:MM] [--timezone ZONE] [--uid ID] [--out DIR]
       [--docs DIR] [--log FILE] [--offline] [--grant-permissions] [--chromium PATH]
       [--measure-frames N --measure FILE]
  --server   the school server; the app is loaded from SERVER/app/ (default http://127.0.0.1:8780/)
  --out      the folder that relative dump and shot names are written to (default: the current one)
  --docs     the browser profile that keeps the app's storage, caches and service worker between
             runs (default: a new empty one, removed at the end)
  --offline  the browser starts without network
  --grant-permissions  an Android profile's runtime permissions are granted ahead
  --chromium the browser (default: chromium on PATH, or $KELO_CHROMIUM)
  --measure-frames N  after the script, N whole frames of the screen as it stands are timed;
             --measure FILE gets them as JSON with the time from the page's opening to the
             script's end`;

class UsageError extends Error {}

function parseArguments(argv) {
  const o = { server: "http://127.0.0.1:8780/", device: "iphone-x", lang: "en", out: process.cwd() };
  const valued = new Set(["script", "server", "device", "lang", "now", "timezone", "uid", "out", "docs", "log",
    "chromium", "measure-frames", "measure"]);
  const flags = new Set(["offline", "grant-permissions"]);
  for (let i = 0; i < argv.length; ++i) {
    const name = argv[i].startsWith("--") ? argv[i].slice(2) : "";
    if (flags.has(name)) {
      o[name] = true;
    } else if (valued.has(name) && i + 1 < argv.length) {
      o[name] = argv[++i];
    } else {
      throw new UsageError(`bad argument ${argv[i]}`);
    }
  }
  if (!o.script) throw new UsageError("missing --script");
  if (!kProfiles[o.device]) throw new UsageError(`unknown device ${o.device}`);
  if (o.lang !== "en" && o.lang !== "th") throw new UsageError(`unknown language ${o.lang}`);
  if (o.now && !/^\d{4}-\d\d-\d\dT\d\d:\d\d(:\d\d)?$/.test(o.now)) throw new UsageError(`bad --now ${o.now}`);
  if (!o.server.endsWith("/")) o.server += "/";
  if (Boolean(o["measure-frames"]) !== Boolean(o.measure)) throw new UsageError("--measure-frames needs --measure");
  if (o["measure-frames"] && !(Number(o["measure-frames"]) > 0)) throw new UsageError("bad --measure-frames");
  return o;
}

function findChromium(option) {
  const named = option || process.env.KELO_CHROMIUM;
  if (named) return named;
  for (const dir of (process.env.PATH || "").split(path.delimiter)) {
    for (const name of ["chromium", "chromium-browser"]) {
      const candidate = path.join(dir, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch {
        // not here
      }
    }
  }
  throw new Error("no chromium on PATH (name one with --chromium or KELO_CHROMIUM)");
}

// The page's address: the app below the server, its settings in the query.
function appUrl(o) {
  const query = new URLSearchParams({ server: o.server, device: o.device, lang: o.lang });
  for (const name of ["now", "timezone", "uid"]) if (o[name]) query.set(name, o[name]);
  if (o["grant-permissions"]) query.set("permissions", "granted");
  return `${o.server}app/?${query}`;
}

// A dump (JSON text) or a shot (a PNG data URL) written where the script named it.
function writeOutput(out, name, kind, data) {
  const file = path.resolve(out, String(name));
  fs.mkdirSync(path.dirname(file), { recursive: true });
  if (kind === "shot") {
    const m = /^data:image\/png;base64,(.*)$/s.exec(String(data));
    if (!m) throw new Error(`shot ${name}: not a PNG data URL`);
    fs.writeFileSync(file, Buffer.from(m[1], "base64"));
  } else {
    fs.writeFileSync(file, typeof data === "string" ? data : JSON.stringify(data));
  }
}

function logText(log) {
  if (log === undefined || log === null) return "";
  const text = Array.isArray(log) ? log.join("\n") : String(log);
  return text === "" || text.endsWith("\n") ? text : text + "\n";
}

async function run(o) {
  const scriptText = fs.readFileSync(o.script, "utf8");
  const profile = kProfiles[o.device];
  const userDataDir = o.docs ? path.resolve(o.docs) : fs.mkdtempSync(path.join(os.tmpdir(), "kelo-web-profile-"));
  fs.mkdirSync(userDataDir, { recursive: true });
  // The flags this machine's closed network needs; Playwright adds --headless and --no-sandbox.
  const context = await chromium.launchPersistentContext(userDataDir, {
    executablePath: findChromium(o.chromium),
    headless: true,
    args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
      "--disable-component-update", "--disable-sync"],
    viewport: { width: profile.width, height: profile.height },
    deviceScaleFactor: profile.scale,
    isMobile: true,
    hasTouch: true,
    locale: o.lang === "th" ? "th-TH" : "en-US",
    timezoneId: o.timezone || undefined,
    offline: Boolean(o.offline),
  });
  try {
    await context.exposeFunction("keloOutput", (name, kind, data) => writeOutput(o.out, name, kind, data));
    if (o.log) {
      // The event log, a JSON line an event, as the page writes it.
      fs.writeFileSync(o.log, "");
      await context.exposeFunction("keloLog", (line) => fs.appendFileSync(o.log, `${line}\n`));
    }
    const page = context.pages()[0] || (await context.newPage());
    page.on("pageerror", (e) => process.stderr.write(`page error: ${e.message}\n`));
    page.on("console", (m) => {
      if (m.type() === "error") process.stderr.write(`page console: ${m.text()}\n`);
    });
    const opened = performance.now();
    try {
      await page.goto(appUrl(o), { timeout: kStartTimeoutMs });
      await page.waitForFunction(() => window.kelo && window.kelo.ready, null, { timeout: kStartTimeoutMs });
      await page.evaluate(() => window.kelo.ready);
    } catch (e) {
      process.stderr.write(`the app did not start: ${e.message}\n`);
      return 1;
    }
    const result = await page.evaluate((text) => window.kelo.runScript(text), scriptText);
    const toScriptEndMs = performance.now() - opened;
    if (o.measure && result && result.ok) {
      const frames = await page.evaluate((n) => window.kelo.measureFrames(n), Number(o["measure-frames"]));
      fs.writeFileSync(o.measure, JSON.stringify({ ...frames, toScriptEndMs }));
    }
    // The browser closes only once this version of the app is kept for an offline start.
    await page.evaluate(
      (ms) => Promise.race([window.keloOffline, new Promise((resolve) => setTimeout(resolve, ms))]),
      kStartTimeoutMs,
    );
    process.stdout.write(logText(result && result.log));
    if (!result || !result.ok) {
      process.stderr.write(`${o.script}: the script failed\n`);
      return 2;
    }
    return 0;
  } finally {
    await context.close();
    if (!o.docs) fs.rmSync(userDataDir, { recursive: true, force: true });
  }
}

let options;
try {
  options = parseArguments(process.argv.slice(2));
} catch (e) {
  if (!(e instanceof UsageError)) throw e;
  process.stderr.write(`${e.message}\n${kUsage}\n`);
  process.exit(2);
}
run(options).then(
  (status) => process.exit(status),
  (e) => {
    process.stderr.write(`run-script: ${e.message}\n`);
    process.exit(1);
  },
);
