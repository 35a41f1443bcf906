#!/usr/bin/env python3
"""The dashboard end to end: kelo-school-server with the demo school on loopback, kelo
offscreen on the demo parent device running dashboard.kelo; checks the display dumps and the
event log. Usage: dashboard_e2e.py BIN_DIR [--device D] [--lang L] [--keep DIR]
Exit status: 0 passed, 1 failed, 77 skipped (a program is not built)."""

import argparse
import ctypes
import json
import os
import signal
import socket
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def die_with_parent():
    try:
        ctypes.CDLL("libc.so.6").prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG
    except OSError:
        pass


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def nodes(node, out=None):
    out = [] if out is None else out
    out.append(node)
    for c in node.get("children", []):
        nodes(c, out)
    return out


def by_kind(dump, kind):
    return [n for n in nodes(dump["stage"]) if n.get("kind") == kind and n.get("visible", True)]


def child(node, name):
    for c in node.get("children", []):
        if c.get("name") == name:
            return c
    return None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("bin")
    ap.add_argument("--device", default="iphone-x")
    ap.add_argument("--lang", default="en")
    ap.add_argument("--keep")
    a = ap.parse_args()
    bindir = os.path.abspath(a.bin)
    server, kelo = os.path.join(bindir, "kelo-school-server"), os.path.join(bindir, "kelo")
    if not (os.access(server, os.X_OK) and os.access(kelo, os.X_OK)):
        print("skipped: kelo or kelo-school-server not built")
        return 77
    work = a.keep or tempfile.mkdtemp(prefix="kelo-dash-")
    os.makedirs(work, exist_ok=True)
    db, data, port = os.path.join(work, "school.db"), os.path.join(work, "data"), free_port()
    failures = []

    def check(ok, what):
        print(("ok   " if ok else "FAIL ") + what)
        if not ok:
            failures.append(what)

    with open(os.path.join(work, "server.log"), "wb") as log:
        proc = subprocess.Popen([server, "serve", "--db", db, "--data", data, "--port", str(port), "--seed", "demo"],
                                stdout=log, stderr=subprocess.STDOUT, preexec_fn=die_with_parent)
        try:
            deadline = time.time() + 30
            while True:
                try:
                    socket.create_connection(("127.0.0.1", port), timeout=0.5).close()
                    break
                except OSError:
                    if time.time() > deadline or proc.poll() is not None:
                        print("FAIL the school server did not start")
                        return 1
                    time.sleep(0.1)
            devices = subprocess.run([server, "demo-devices", "--db", db], capture_output=True, text=True).stdout
            uid = next(l.split()[1] for l in devices.splitlines() if l.startswith("device ") and " parent " in l)
            docs = os.path.join(work, "docs")
            os.makedirs(docs, exist_ok=True)
            run = subprocess.run([kelo, "--offscreen", "--grant-permissions", "--device", a.device, "--lang", a.lang,
                                  "--server", "http://127.0.0.1:%d/" % port, "--docs", docs, "--uid", uid,
                                  "--log", os.path.join(work, "events.jsonl"),
                                  "--script", os.path.join(HERE, "dashboard.kelo")],
                                 cwd=work, capture_output=True, text=True, timeout=180)
            check(run.returncode == 0, "kelo ran the script (%s)" % run.stderr.strip().splitlines()[-1:])
        finally:
            proc.terminate()
            proc.wait(timeout=10)

    if run.returncode != 0:
        return 1
    events = [json.loads(l) for l in open(os.path.join(work, "events.jsonl"), encoding="utf-8")]
    posts = [e for e in events if e.get("kind") == "http" and e.get("method") == "POST"]
    dash_posts = [e for e in posts if e.get("fields", {}).get("mode") == "1"]
    check(dash_posts and dash_posts[0].get("status") == 200, "the dashboard asked mode 1 and got a reply")

    first = json.load(open(os.path.join(work, "01-dashboard.json"), encoding="utf-8"))
    check(first["app"]["nowM"] == 1, "the app opens on the dashboard")
    wide = by_kind(first, "dashboxmain")
    check(len(wide) == 1, "one wide tile")
    small = by_kind(first, "dashbox")
    check(len(small) >= 1, "small tiles below it (%d)" % len(small))
    slots = [c for c in child(wide[0], "cardplace")["children"]] if wide else []
    dots = child(wide[0], "dotplace")["children"] if wide else []
    check(len(slots) >= 3 and len(dots) == len(slots), "cards plus the add-card slot, a dot each (%d)" % len(slots))
    check(dots and dots[0]["face"] == 2, "the first dot is current")

    second = json.load(open(os.path.join(work, "02-second-card.json"), encoding="utf-8"))
    dots2 = child(by_kind(second, "dashboxmain")[0], "dotplace")["children"]
    check([d["face"] for d in dots2].index(2) == 1, "a swipe made the second card current")

    dialogs = [e for e in events if e.get("kind") == "dialog" and e.get("event") == "shown"]
    kinds = [(d["dialog"], d["title"]) for d in dialogs]
    bio = [i for i, d in enumerate(dialogs) if d["dialog"] == "biometric"]
    check(bio and dialogs[bio[0]]["message"] in ("Confirm Authentication to continue",
                                                 "กรุณายืนยันตัวตนก่อนดำเนินการขั้นตอนนี้"),
          "button 1 asked for the biometric check: %s" % kinds)
    sheets = [d for d in dialogs if d["dialog"] == "sheet"]
    check(sheets and sheets[0]["title"] in ("Remove linked card", "ลบบัตรที่ลงทะเบียนไว้"),
          "the check opened the removal sheet")
    check(not [e for e in posts if e.get("fields", {}).get("mode") == "2001"], "cancelling removed no card")

    third = json.load(open(os.path.join(work, "07-third-card.json"), encoding="utf-8"))
    dots3 = child(by_kind(third, "dashboxmain")[0], "dotplace")["children"]
    check([d["face"] for d in dots3].index(2) == 2, "another swipe, on the back side, went on to the third card")
    print("screenshots and logs in", work)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
