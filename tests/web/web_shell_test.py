#!/usr/bin/env python3
"""The web app's shell without the app: the school server serves a small stand-in page at
/app/ with the app's own manifest, icons and service worker, and the driver runs scripts in it
in headless Chromium. Checks that the driver hands the page its settings and the viewport of
the profile and writes what the page hands back; that a page kept once starts offline from the
service worker; and that an update waits for the next start.
Usage: web_shell_test.py --school-server S SCENARIO. Exit status: 0 passed, 1 failed, 77 skipped.
"""

import argparse
import json
import os
import struct
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from e2e_support import (REPO, RUN_TIMEOUT, SKIP, WEB_DRIVER, Failed, SchoolServer, check,  # noqa: E402
                         web_tools_missing)

FINISH = os.path.join(REPO, "runtime", "web", "app", "finish-app-folder.cmake")

# The stand-in: the settings from the query, the viewport, whether the service worker controls
# the page; commands `log TEXT`, `dump FILE`, `shot FILE`, `update` (waits until a newer version
# of the app is installed beside this one).
PAGE = """<!doctype html>
<html><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<link rel="manifest" href="manifest.webmanifest"><meta name="theme-color" content="#B53C3C">
<script src="register-service-worker.js"></script><script src="stand-in.js"></script></head><body></body></html>
"""
STAND_IN = """const kVersion = "%s";
const query = new URLSearchParams(location.search);
function dumpText() {
  const app = { version: kVersion, width: innerWidth, height: innerHeight, scale: devicePixelRatio,
    online: navigator.onLine, controlled: Boolean(navigator.serviceWorker && navigator.serviceWorker.controller) };
  for (const [name, value] of query) app[name] = value;
  return JSON.stringify({ stage: { name: "stage", children: [] }, app, dialog: null });
}
function shot() {
  const c = document.createElement("canvas");
  c.width = innerWidth * devicePixelRatio;
  c.height = innerHeight * devicePixelRatio;
  const g = c.getContext("2d");
  g.fillStyle = "#B53C3C";
  g.fillRect(0, 0, c.width, c.height);
  return c.toDataURL("image/png");
}
async function newerVersion() {
  const registration = await navigator.serviceWorker.getRegistration();
  await registration.update();
  while (!registration.waiting) await new Promise((resolve) => setTimeout(resolve, 20));
}
window.kelo = {
  ready: Promise.resolve(),
  async runScript(text) {
    const log = [];
    for (const line of text.split("\\n")) {
      const [command, ...rest] = line.trim().split(" ");
      const arg = rest.join(" ");
      if (command === "") continue;
      else if (command === "log") log.push(arg);
      else if (command === "dump") await window.keloOutput(arg, "dump", dumpText());
      else if (command === "shot") await window.keloOutput(arg, "shot", shot());
      else if (command === "update") await newerVersion();
      else return { ok: false, log: log.concat([line + ": unknown command"]) };
    }
    return { ok: true, log };
  },
};
"""


def build_app(folder, version):
    """The stand-in page of `version`, finished as the build finishes the app's folder."""
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "index.html"), "w", encoding="utf-8") as f:
        f.write(PAGE)
    with open(os.path.join(folder, "stand-in.js"), "w", encoding="utf-8") as f:
        f.write(STAND_IN % version)
    subprocess.run(["cmake", "-DAPP_DIR=" + folder, "-P", FINISH], check=True, capture_output=True,
                   timeout=RUN_TIMEOUT)


def drive(work, name, server_url, script_lines, flags=()):
    """Runs the driver on a script; returns (exit status, stdout, dumps by name)."""
    script = os.path.join(work, name + ".kelo")
    with open(script, "w", encoding="utf-8") as f:
        f.write("\n".join(script_lines) + "\n")
    out = os.path.join(work, name + "-out")
    done = subprocess.run(["node", WEB_DRIVER, "--script", script, "--server", server_url, "--out", out] +
                          list(flags), capture_output=True, text=True, timeout=RUN_TIMEOUT)
    dumps = {}
    for line in script_lines:
        if line.startswith("dump ") and os.path.exists(os.path.join(out, line[5:])):
            with open(os.path.join(out, line[5:]), encoding="utf-8") as f:
                dumps[line[5:]] = json.load(f)
    if done.returncode not in (0, 2):
        raise Failed("the driver exited with %d:\n%s%s" % (done.returncode, done.stdout, done.stderr))
    return done.returncode, done.stdout, dumps, out


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    check(head[:8] == b"\x89PNG\r\n\x1a\n", "%s is no PNG" % path)
    return struct.unpack(">II", head[16:24])


# ---- Scenarios

def settings_and_viewport(args, work):
    """Each profile's viewport and scale, and every setting of the command line in the query."""
    app = os.path.join(work, "app")
    build_app(app, "v1")
    rows = [("iphone-x", "en", (375, 812, 3), (1125, 2436)), ("android-hd", "th", (360, 640, 2), (720, 1280))]
    with SchoolServer(args.school_server, work, app=app) as server:
        for device, lang, viewport, pixels in rows:
            status, stdout, dumps, out = drive(
                work, device, server.url, ["log started", "dump state.json", "shot screen.png", "log done"],
                ["--device", device, "--lang", lang, "--now", "2027-01-20T12:00", "--timezone", "Asia/Bangkok",
                 "--uid", "WEB-" + device])
            check(status == 0, "%s: the driver exited with %d" % (device, status))
            check(stdout == "started\ndone\n", "%s: the log printed is %r" % (device, stdout))
            app_state = dumps["state.json"]["app"]
            want = {"server": server.url, "device": device, "lang": lang, "now": "2027-01-20T12:00",
                    "timezone": "Asia/Bangkok", "uid": "WEB-" + device}
            for key, value in want.items():
                check(app_state.get(key) == value, "%s: the page read %s=%r, not %r" % (
                    device, key, app_state.get(key), value))
            got = (app_state["width"], app_state["height"], app_state["scale"])
            check(got == viewport, "%s: the viewport is %r, not %r" % (device, got, viewport))
            size = png_size(os.path.join(out, "screen.png"))
            check(size == pixels, "%s: the shot is %r pixels, not %r" % (device, size, pixels))


def failed_script(args, work):
    """A script the page refuses ends the driver with status 2 and its log printed."""
    app = os.path.join(work, "app")
    build_app(app, "v1")
    with SchoolServer(args.school_server, work, app=app) as server:
        status, stdout, _, _ = drive(work, "failing", server.url, ["log first", "no-such-command", "log never"])
    check(status == 2, "a failed script ended the driver with %d, not 2" % status)
    check(stdout.startswith("first\n") and "never" not in stdout, "the log printed is %r" % stdout)


def offline_start(args, work):
    """Loaded once, the page starts again with the server gone and the network off."""
    app = os.path.join(work, "app")
    build_app(app, "v1")
    profile = ["--docs", os.path.join(work, "browser-profile")]
    with SchoolServer(args.school_server, work, app=app) as server:
        url = server.url
        status, _, dumps, _ = drive(work, "online", url, ["dump online.json"], profile)
        check(status == 0, "the online start failed")
    status, _, dumps, _ = drive(work, "offline", url, ["dump offline.json"], profile + ["--offline"])
    check(status == 0, "the offline start failed")
    state = dumps["offline.json"]["app"]
    check(state["controlled"], "the offline page is not served by the service worker")
    check(state["online"] is False, "the browser counts itself online")
    check(state["version"] == "v1", "the offline page is %r" % state["version"])


def update_at_next_start(args, work):
    """A new build is fetched during one run but shown only at the start after it."""
    app = os.path.join(work, "app")
    build_app(app, "v1")
    profile = ["--docs", os.path.join(work, "browser-profile")]
    with SchoolServer(args.school_server, work, app=app) as server:
        _, _, first, _ = drive(work, "first", server.url, ["dump first.json"], profile)
        build_app(app, "v2")
        status, _, second, _ = drive(work, "second", server.url, ["update", "dump second.json"], profile)
        check(status == 0, "the second start failed")
        _, _, third, _ = drive(work, "third", server.url, ["dump third.json"], profile)
    versions = [d[n]["app"]["version"] for d, n in ((first, "first.json"), (second, "second.json"),
                                                    (third, "third.json"))]
    check(versions == ["v1", "v1", "v2"], "the starts showed %r, not v1, v1 (update waiting), v2" % versions)


SCENARIOS = {f.__name__: f for f in (settings_and_viewport, failed_script, offline_start, update_at_next_start)}


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--school-server", required=True)
    parser.add_argument("scenario", choices=sorted(SCENARIOS))
    args = parser.parse_args()
    if not os.access(args.school_server, os.X_OK):
        print("skipped: not built: " + args.school_server)
        return SKIP
    if web_tools_missing():
        print("skipped: no " + web_tools_missing())
        return SKIP
    with tempfile.TemporaryDirectory(prefix="kelo-web-") as work:
        try:
            SCENARIOS[args.scenario](args, work)
        except (Failed, subprocess.SubprocessError) as e:
            print("FAILED %s: %s" % (args.scenario, e))
            log = os.path.join(work, "server.log")
            if os.path.exists(log):
                with open(log, encoding="utf-8", errors="replace") as f:
                    print("--- server.log (last lines)\n" + "".join(f.readlines()[-40:]))
            return 1
    print("passed " + args.scenario)
    return 0


if __name__ == "__main__":
    sys.exit(main())
