"""Shared parts of the end-to-end drivers: kelo-school-server with the demo school on a loopback
port it picks itself, runs of `kelo --offscreen --script` (or of the web app in headless Chromium,
with KELO_RUNTIME=web), the display dumps and the event log, and the scenario runner with its exit
status (0 passed, 1 failed, 77 skipped: a program is not built).

KELO_RUNTIME: `qt` (the default) or `web`. KELO_DEVICE, KELO_LANG: the device profile and language
of every run that names none itself. KELO_WEB_APP: the built web app's folder (build-web/app).
"""

import argparse
import ctypes
import json
import os
import re
import signal
import subprocess
import shutil
import tempfile
import time

SKIP = 77
# Ceilings for a slow, busy two-core machine; a run that passes takes a small part of them.
START_TIMEOUT = 60
RUN_TIMEOUT = 240
UNTIL = 60000  # milliseconds, the ceiling of every `until` in a scenario
# The moment a scenario runs at, unless it names another: a Wednesday of the second term at noon,
# in the school's time zone. The server's and the device's clocks start there and run on, so a
# scenario sees the same school whatever the machine's date and hour.
SCHOOL_DAY = "2027-01-20T12:00"
SCHOOL_ZONE = "Asia/Bangkok"


REPO = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
WEB_DRIVER = os.path.join(REPO, "runtime", "web", "driver", "run-script.mjs")


def runtime():
    """The device runtime the scenarios run on: "qt" or "web"."""
    return os.environ.get("KELO_RUNTIME", "qt")


def web_app_folder():
    return os.environ.get("KELO_WEB_APP", os.path.join(REPO, "build-web", "app"))


def web_missing():
    """What the web runtime lacks on this machine, or None when it can run."""
    if not os.path.isfile(os.path.join(web_app_folder(), "index.html")):
        return "the web app " + web_app_folder()
    return web_tools_missing()


def for_runtime(lines):
    """A script's lines for the chosen runtime. A browser offers the app no biometric check, so
    on the web runtime the steps that wait for the biometric prompt, picture it and answer it go:
    the app goes on at once, as on any device without one."""
    if runtime() != "web":
        return list(lines)
    out, answering = [], False
    for line in lines:
        words = line.split()
        if words[:2] == ["until", "system/biometric"]:
            answering = True
            continue
        if answering and words[:1] == ["shot"]:
            continue
        if answering and words[:1] in (["choose"], ["cancel"]):
            answering = False
            continue
        answering = False
        out.append(line)
    return out


def web_tools_missing():
    """Which of node, the driver's packages and chromium this machine lacks, or None."""
    if not shutil.which("node"):
        return "node"
    if not os.path.isdir(os.path.join(os.path.dirname(WEB_DRIVER), "node_modules", "playwright-core")):
        return "the driver's packages (npm ci in runtime/web/driver)"
    if not (os.environ.get("KELO_CHROMIUM") or shutil.which("chromium")):
        return "chromium"
    return None


def app_command(kelo):
    """The start of the command line that runs one script in the chosen runtime; the web
    runtime keeps the app's storage in the browser profile that `--docs` names."""
    return [kelo, "--offscreen"] if runtime() == "qt" else ["node", WEB_DRIVER]


def face_flags(extra):
    """--device and --lang from KELO_DEVICE and KELO_LANG, where `extra` names neither; an Android
    profile named so starts with its runtime permissions granted."""
    flags = []
    for flag, variable in (("--device", "KELO_DEVICE"), ("--lang", "KELO_LANG")):
        if os.environ.get(variable) and flag not in extra:
            flags += [flag, os.environ[variable]]
    if "--device" not in extra and os.environ.get("KELO_DEVICE", "").startswith("android") \
            and "--grant-permissions" not in extra:
        flags.append("--grant-permissions")
    return flags


def device_clock(now=SCHOOL_DAY, zone=SCHOOL_ZONE):
    """The flags of `kelo` that start the device's clock at `now` in `zone`."""
    return ["--now", now, "--timezone", zone]


class Failed(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failed(message)


def die_with_parent():
    # The server must not outlive this driver, however the driver ends.
    try:
        libc = ctypes.CDLL("libc.so.6", use_errno=True)
        libc.prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG
    except OSError:
        pass


def stop_process(proc):
    """Ends a program the test started: asked first, killed after 10 s."""
    if proc and proc.poll() is None:
        proc.terminate()
        try:
            proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


class SchoolServer:
    """The server on `work`/school.db; `seed` None serves the store as it is (a school already
    loaded into it). `app`: the web app's folder to serve at /app/ (None: the web runtime's build
    when it runs the scenarios, else none named)."""

    def __init__(self, program, work, now=SCHOOL_DAY, seed="demo", app=None, extra=()):
        self.program = program
        self.extra = list(extra)
        self.now = now
        self.seed = seed
        self.app = app if app is not None else (web_app_folder() if runtime() == "web" else None)
        self.db = os.path.join(work, "school.db")
        self.data = os.path.join(work, "school-data")
        self.url = None
        self.out_path = os.path.join(work, "server-stdout.log")
        self.out = open(self.out_path, "wb")
        self.log = open(os.path.join(work, "server.log"), "wb")
        self.proc = None

    def __enter__(self):
        # The server picks a free port itself and names its URL on the first line of its standard
        # output once it listens.
        self.proc = subprocess.Popen(
            [self.program, "serve", "--port", "0", "--db", self.db, "--data", self.data] +
            (["--seed", self.seed] if self.seed else []) + ["--timezone", SCHOOL_ZONE, "--now", self.now] +
            (["--app", self.app] if self.app else []) + self.extra,
            stdout=self.out, stderr=self.log, preexec_fn=die_with_parent)
        deadline = time.time() + START_TIMEOUT
        while time.time() < deadline:
            with open(self.out_path, encoding="utf-8", errors="replace") as f:
                first = f.readline()
            m = re.match(r"kelo-school-server listening on (http://\S+/)\n", first)
            if m:
                self.url = m.group(1)
                return self
            check(self.proc.poll() is None, "the school server exited at start (see server.log)")
            time.sleep(0.05)
        raise Failed("the school server did not say where it listens within %d s" % START_TIMEOUT)

    def __exit__(self, *exc):
        stop_process(self.proc)
        self.out.close()
        self.log.close()

    def demo_parent(self):
        """The identifier of a demo device that belongs to a parent's account."""
        return self.demo_device("parent")

    def demo_device(self, role):
        """The identifier of the first demo device of `role` (parent, teacher, staff, student)."""
        out = subprocess.run([self.program, "demo-devices", "--db", self.db], capture_output=True, text=True,
                             timeout=START_TIMEOUT, check=True).stdout
        # Lines "device ID ROLE NAME: description".
        for line in out.splitlines():
            m = re.match(r"device\s+(\S+)\s+%s\b" % re.escape(role), line)
            if m:
                return m.group(1)
        raise Failed("no %s device in `demo-devices`:\n%s" % (role, out))


class Client:
    def __init__(self, program, work, name):
        self.program = program
        self.work = work
        self.name = name
        self.docs = os.path.join(work, "docs")
        os.makedirs(self.docs, exist_ok=True)

    def run(self, uid, script_lines, server_url="http://127.0.0.1:9/", extra=(), now=SCHOOL_DAY):
        """Runs one start of the app, its clock started at `now`; returns (dumps by file name, event
        log lines)."""
        return self.start(uid, script_lines, server_url, extra, now).finish()

    def start(self, uid, script_lines, server_url="http://127.0.0.1:9/", extra=(), now=SCHOOL_DAY):
        """Starts one run of the app and returns at once; `finish()` on the result waits for it."""
        return Run(self, uid, script_lines, server_url, extra, now)


class Run:
    """One start of the app under way: its event log can be watched while it runs."""

    def __init__(self, client, uid, script_lines, server_url, extra, now):
        self.client = client
        tag = "%s-%d" % (client.name, len(os.listdir(client.work)))
        script = os.path.join(client.work, tag + ".kelo")
        self.log = os.path.join(client.work, tag + ".log")
        self.dumps = {}
        lines = []
        for line in script_lines:
            if line.startswith("dump "):
                path = os.path.join(client.work, tag + "-" + line[5:].strip())
                self.dumps[line[5:].strip()] = path
                line = "dump " + path
            lines.append(line)
        with open(script, "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
        argv = app_command(client.program) + ["--script", script, "--log", self.log, "--docs", client.docs, "--uid",
                                              uid, "--server", server_url] + device_clock(now) + list(extra) + \
            face_flags(extra)
        self.proc = subprocess.Popen(argv, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

    def events(self):
        """The event log so far."""
        if not os.path.exists(self.log):
            return []
        with open(self.log, encoding="utf-8") as f:
            return [l for l in f.read().splitlines() if l.strip()]

    def finish(self):
        """Waits for the run to end; (dumps by file name, event log lines)."""
        try:
            out, err = self.proc.communicate(timeout=RUN_TIMEOUT)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.communicate()
            raise
        self.client.stderr = err
        check(self.proc.returncode == 0, "the app exited with %d:\n%s%s" % (self.proc.returncode, out, err))
        loaded = {}
        for name, path in self.dumps.items():
            with open(path, encoding="utf-8") as f:
                loaded[name] = json.load(f)
        return loaded, self.events()


def state(dump, name):
    app = dump.get("app", {})
    check(name in app, "the dump has no app state '%s'" % name)
    return app[name]


def find(node, path):
    """The node at `path` (names "/" apart) below `node`; fails the scenario when there is none."""
    for name in path.split("/"):
        node = next((c for c in node.get("children", []) if c.get("name") == name), None)
        check(node is not None, "no node %s in the dump" % path)
    return node


def text(dump, path):
    """The text of the node at `path` from the stage."""
    return find(dump["stage"], path).get("text", "")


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


def run_scenario(description, scenarios, needs_server=None):
    """Runs the scenario named on the command line (`--kelo K --school-server S NAME`) in a
    temporary folder; on a failure prints the last lines of every log there (and copies the
    folder into $KELO_E2E_KEEP when set). `needs_server`:
    the scenarios that start the server (None: all of them)."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--kelo", required=True)
    parser.add_argument("--school-server", required=True)
    parser.add_argument("scenario", choices=sorted(scenarios))
    args = parser.parse_args()
    with_server = needs_server is None or args.scenario in needs_server
    needed = ([args.kelo] if runtime() == "qt" else []) + ([args.school_server] if with_server else [])
    missing = [p for p in needed if not os.access(p, os.X_OK)]
    if missing:
        print("skipped: not built: " + ", ".join(missing))
        return SKIP
    if runtime() == "web" and web_missing():
        print("skipped: the web runtime lacks " + web_missing())
        return SKIP
    with tempfile.TemporaryDirectory(prefix="kelo-e2e-") as work:
        try:
            scenarios[args.scenario](args, work)
        except (Failed, subprocess.SubprocessError) as e:
            print("FAILED %s: %s" % (args.scenario, e))
            keep = os.environ.get("KELO_E2E_KEEP")
            if keep:
                kept = os.path.join(keep, "%s-%d" % (args.scenario, os.getpid()))
                shutil.copytree(work, kept, symlinks=True)
                print("the scenario's folder is kept in " + kept)
            for name in sorted(os.listdir(work)):
                if name.endswith(".log"):
                    with open(os.path.join(work, name), encoding="utf-8", errors="replace") as f:
                        print("--- %s (last lines)\n%s" % (name, "".join(f.readlines()[-40:])))
            return 1
    print("passed " + args.scenario)
    return 0
