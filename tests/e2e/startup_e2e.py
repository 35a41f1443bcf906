#!/usr/bin/env python3
"""Start-up scenarios end to end: kelo-school-server on loopback, kelo offscreen with a script.

Each scenario starts the server with the demo school in a temporary folder (when it needs
one), runs `kelo --offscreen --script S --log L --docs D --uid U --server URL`, and checks the
display dump (stage tree, app state, open dialog) and the event log. Exit status: 0 passed,
1 failed, 77 skipped (a program is not built).
"""

import argparse
import ctypes
import json
import os
import re
import signal
import socket
import subprocess
import sys
import tempfile
import time
import uuid

SKIP = 77
RUN_TIMEOUT = 90


class Failed(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failed(message)


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def die_with_parent():
    # The server must not outlive this driver, however the driver ends.
    try:
        libc = ctypes.CDLL("libc.so.6", use_errno=True)
        libc.prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG
    except OSError:
        pass


class SchoolServer:
    def __init__(self, program, work):
        self.program = program
        self.db = os.path.join(work, "school.db")
        self.data = os.path.join(work, "school-data")
        self.port = free_port()
        self.url = "http://127.0.0.1:%d/" % self.port
        self.log = open(os.path.join(work, "server.log"), "wb")
        self.proc = None

    def __enter__(self):
        self.proc = subprocess.Popen(
            [self.program, "serve", "--port", str(self.port), "--db", self.db, "--data", self.data, "--seed", "demo"],
            stdout=self.log, stderr=subprocess.STDOUT, preexec_fn=die_with_parent)
        deadline = time.time() + 30
        while time.time() < deadline:
            check(self.proc.poll() is None, "the school server exited at start (see server.log)")
            try:
                with socket.create_connection(("127.0.0.1", self.port), timeout=0.5):
                    return self
            except OSError:
                time.sleep(0.1)
        raise Failed("the school server did not open its port")

    def __exit__(self, *exc):
        if self.proc and self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.log.close()

    def demo_parent(self):
        """The identifier of a demo device that belongs to a parent's account."""
        out = subprocess.run([self.program, "demo-devices", "--db", self.db], capture_output=True, text=True,
                             timeout=30, check=True).stdout
        # Lines "device ID ROLE NAME: description".
        for line in out.splitlines():
            m = re.match(r"device\s+(\S+)\s+parent\b", line)
            if m:
                return m.group(1)
        raise Failed("no parent device in `demo-devices`:\n" + out)


class Client:
    def __init__(self, program, work, name):
        self.program = program
        self.work = work
        self.name = name
        self.docs = os.path.join(work, "docs")
        os.makedirs(self.docs, exist_ok=True)

    def run(self, uid, script_lines, server_url="http://127.0.0.1:9/", extra=()):
        """Runs one start of the app; returns (dumps by file name, event log lines)."""
        tag = "%s-%d" % (self.name, len(os.listdir(self.work)))
        script = os.path.join(self.work, tag + ".kelo")
        log = os.path.join(self.work, tag + ".log")
        dumps = {}
        lines = []
        for line in script_lines:
            if line.startswith("dump "):
                path = os.path.join(self.work, tag + "-" + line[5:].strip())
                dumps[line[5:].strip()] = path
                line = "dump " + path
            lines.append(line)
        with open(script, "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
        argv = [self.program, "--offscreen", "--script", script, "--log", log, "--docs", self.docs, "--uid", uid,
                "--server", server_url] + list(extra)
        done = subprocess.run(argv, capture_output=True, text=True, timeout=RUN_TIMEOUT)
        check(done.returncode == 0, "kelo exited with %d:\n%s%s" % (done.returncode, done.stdout, done.stderr))
        loaded = {}
        for name, path in dumps.items():
            with open(path, encoding="utf-8") as f:
                loaded[name] = json.load(f)
        events = []
        if os.path.exists(log):
            with open(log, encoding="utf-8") as f:
                events = [l for l in f.read().splitlines() if l.strip()]
        return loaded, events


def state(dump, name):
    app = dump.get("app", {})
    check(name in app, "the dump has no app state '%s'" % name)
    return app[name]


def seen(dump, path):
    node = dump["stage"]
    for name in path.split("/"):
        node = next((c for c in node.get("children", []) if c.get("name") == name), None)
        if node is None or not node.get("visible") or node.get("alpha", 1) <= 0:
            return False
    return True


def has_value(obj, key, value):
    if isinstance(obj, dict):
        for k, v in obj.items():
            if k == key and str(v) == value:
                return True
            if has_value(v, key, value):
                return True
    elif isinstance(obj, list):
        return any(has_value(v, key, value) for v in obj)
    elif isinstance(obj, str) and key in obj:
        # A reply body kept as text: name=value pairs.
        return re.search(r"(^|&)%s=%s(&|$)" % (re.escape(key), re.escape(value)), obj) is not None
    return False


def events_with(events, text):
    return [e for e in events if text in e]


def parsed(event):
    try:
        return json.loads(event)
    except ValueError:
        return event


# ---- Scenarios

def new_device_welcome(args, work):
    with SchoolServer(args.school_server, work) as server:
        uid = "E2E-NEW-" + uuid.uuid4().hex[:12]
        dumps, events = Client(args.kelo, work, "welcome").run(
            uid, ["until **/btnlist visible 30000", "frames 10", "dump welcome.json"], server.url)
        d = dumps["welcome.json"]
        check(state(d, "welcomeshow") == 1, "welcomeshow is %r, not 1" % state(d, "welcomeshow"))
        check(state(d, "INI") == 0, "INI is not 0 on the welcome pages")
        check(state(d, "firstrun") == 1, "firstrun is not 1 for a device without account")
        check(any(has_value(parsed(e), "mlist", "-1") for e in events), "no reply with mlist -1 in the event log")


def start_parent(args, work, server):
    uid = server.demo_parent()
    client = Client(args.kelo, work, "parent")
    dumps, events = client.run(uid, ["until m1 visible 30000", "wait 1500", "dump main.json"], server.url)
    d = dumps["main.json"]
    check(state(d, "INI") == 1, "INI is %r, not 1" % state(d, "INI"))
    check(state(d, "welcomeshow") == 0, "the welcome pages are up for a parent device")
    mlist = state(d, "MList")
    check(isinstance(mlist, list) and len(mlist) > 0, "MList from the server is empty: %r" % (mlist,))
    served = [r["reply"]["mlist"] for r in map(parsed, events_with(events, "App_Core.php"))
              if isinstance(r, dict) and isinstance(r.get("reply"), dict) and "mlist" in r["reply"]]
    check(served and mlist == served[0].split("\u00a6"),
          "MList %r is not the server's menu list %r" % (mlist, served[:1]))
    check(state(d, "UID") == uid, "the app runs as %r, not %r" % (state(d, "UID"), uid))
    registrations = [e for e in events_with(events, "APP_Reg.php") if uid in e]
    check(registrations, "no registration message (APP_Reg.php with the device's UID) in the event log")
    pf = os.path.join(client.docs, "KELO", "Caches", "pf.cache")
    check(os.path.exists(pf), "the registration reply wrote no pf cache")
    with open(pf, encoding="utf-8") as f:
        check(len(f.read().split("\u00a6")) == 5, "the pf cache is not five fields joined by the broken bar")
    return client, uid, mlist


def parent_main_screens(args, work):
    with SchoolServer(args.school_server, work) as server:
        start_parent(args, work, server)


def parent_offline_from_cache(args, work):
    with SchoolServer(args.school_server, work) as server:
        client, uid, mlist = start_parent(args, work, server)
        cache = os.path.join(client.docs, "KELO", "Caches", "config.cache")
        check(os.path.exists(cache), "the online start left no config cache")
        dumps, events = client.run(uid, ["until m1 visible 30000", "frames 10", "dump offline.json"], server.url,
                                   ["--offline"])
    d = dumps["offline.json"]
    check(state(d, "INI") == 1, "the offline start did not reach the main screens")
    check(state(d, "OFFLINE") == 1, "OFFLINE is not 1 on an offline start")
    check(state(d, "MList") == mlist, "the cached menu %r differs from the server's %r" % (state(d, "MList"), mlist))


def new_device_offline_alert(args, work):
    uid = "E2E-OFF-" + uuid.uuid4().hex[:12]
    dumps, events = Client(args.kelo, work, "offline").run(uid, ["wait 2500", "dump alert.json"],
                                                           extra=["--offline"])
    d = dumps["alert.json"]
    dialog = d.get("dialog")
    check(isinstance(dialog, dict), "no dialog is open: %r" % (dialog,))
    check(dialog.get("title") == "No internet connection", "the open dialog is %r" % (dialog.get("title"),))
    check(state(d, "INI") == 0, "the app left the first screen")
    check(seen(d, "firstscreen/logo"), "the first screen's logo is not showing")
    check(not events_with(events, "App_Core.php"), "an offline start sent a request")


def android_permission_wait(args, work):
    with SchoolServer(args.school_server, work) as server:
        uid = "E2E-AND-" + uuid.uuid4().hex[:12]
        dumps, events = Client(args.kelo, work, "android").run(
            uid, ["wait 3000", "dump asking.json", "log before allowing", "choose 1",
                  "until **/btnlist visible 30000", "frames 10", "dump allowed.json"],
            server.url, ["--device", "android-hd"])
    asking = dumps["asking.json"]
    dialog = asking.get("dialog")
    check(isinstance(dialog, dict) and dialog.get("kind") == "permission", "no permission prompt: %r" % (dialog,))
    check(state(asking, "PERMISSION") == 0, "PERMISSION is not 0 while asking")
    marker = next((i for i, e in enumerate(events) if "before allowing" in e), None)
    check(marker is not None, "the script's marker is missing from the event log")
    check(not events_with(events[:marker], "App_Core.php"), "a request went out before the permissions were granted")
    configs = [e for e in events_with(events[marker:], "App_Core.php") if has_value(parsed(e), "mode", "0")]
    check(configs, "no configuration request after allowing")
    allowed = dumps["allowed.json"]
    check(state(allowed, "PERMISSION") == 1, "PERMISSION is not 1 after allowing")
    check(state(allowed, "welcomeshow") == 1, "the new device did not reach the welcome pages")


SCENARIOS = {f.__name__: f for f in (new_device_welcome, parent_main_screens, parent_offline_from_cache,
                                     new_device_offline_alert, android_permission_wait)}
NEEDS_SERVER = {"new_device_welcome", "parent_main_screens", "parent_offline_from_cache", "android_permission_wait"}


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--kelo", required=True)
    parser.add_argument("--school-server", required=True)
    parser.add_argument("scenario", choices=sorted(SCENARIOS))
    args = parser.parse_args()
    needed = [args.kelo] + ([args.school_server] if args.scenario in NEEDS_SERVER else [])
    missing = [p for p in needed if not os.access(p, os.X_OK)]
    if missing:
        print("skipped: not built: " + ", ".join(missing))
        return SKIP
    with tempfile.TemporaryDirectory(prefix="kelo-e2e-") as work:
        try:
            SCENARIOS[args.scenario](args, work)
        except (Failed, subprocess.SubprocessError) as e:
            print("FAILED %s: %s" % (args.scenario, e))
            for name in sorted(os.listdir(work)):
                if name.endswith(".log"):
                    with open(os.path.join(work, name), encoding="utf-8", errors="replace") as f:
                        print("--- %s (last lines)\n%s" % (name, "".join(f.readlines()[-40:])))
            return 1
    print("passed " + args.scenario)
    return 0


if __name__ == "__main__":
    sys.exit(main())
