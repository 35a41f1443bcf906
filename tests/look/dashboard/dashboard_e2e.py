#!/usr/bin/env python3
"""The dashboard end to end: kelo-school-server with the demo school on loopback, kelo
offscreen on the demo parent device running dashboard.kelo; checks the display dumps and the
event log. Usage: dashboard_e2e.py BIN_DIR [--device D] [--lang L] [--keep DIR]
Exit status: 0 passed, 1 failed, 77 skipped (a program is not built)."""

import argparse
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(HERE, "..", "..", "e2e"))
from e2e_support import (RUN_TIMEOUT, Failed, SchoolServer, app_command, device_clock, for_runtime,  # noqa: E402
                         runtime, web_missing)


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


def script_for_runtime(work):
    """dashboard.kelo as the chosen runtime runs it (for_runtime)."""
    script = os.path.join(HERE, "dashboard.kelo")
    if runtime() != "web":
        return script
    with open(script, encoding="utf-8") as f:
        lines = for_runtime(f.read().splitlines())
    script = os.path.join(work, "dashboard-web.kelo")
    with open(script, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    return script


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("bin")
    ap.add_argument("--device", default="iphone-x")
    ap.add_argument("--lang", default="en")
    ap.add_argument("--keep")
    a = ap.parse_args()
    bindir = os.path.abspath(a.bin)
    server, kelo = os.path.join(bindir, "kelo-school-server"), os.path.join(bindir, "kelo")
    if not (os.access(server, os.X_OK) and (runtime() == "web" or os.access(kelo, os.X_OK))):
        print("skipped: kelo or kelo-school-server not built")
        return 77
    if runtime() == "web" and web_missing():
        print("skipped: the web runtime lacks " + web_missing())
        return 77
    work = a.keep or tempfile.mkdtemp(prefix="kelo-dash-")
    os.makedirs(work, exist_ok=True)
    failures = []

    def check(ok, what):
        print(("ok   " if ok else "FAIL ") + what)
        if not ok:
            failures.append(what)

    try:
        with SchoolServer(server, work) as school:
            uid = school.demo_parent()
            docs = os.path.join(work, "docs")
            os.makedirs(docs, exist_ok=True)
            run = subprocess.run(app_command(kelo) + ["--grant-permissions", "--device", a.device, "--lang", a.lang,
                                  "--server", school.url, "--docs", docs, "--uid", uid] + device_clock(school.now) + [
                                  "--log", os.path.join(work, "events.jsonl"),
                                  "--script", script_for_runtime(work)],
                                 cwd=work, capture_output=True, text=True, timeout=RUN_TIMEOUT)
            check(run.returncode == 0, "kelo ran the script (%s)" % run.stderr.strip().splitlines()[-1:])
    except (Failed, subprocess.SubprocessError) as e:
        print("FAIL %s" % e)
        return 1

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
    if runtime() == "web":
        check(not bio, "without a biometric check no prompt was shown: %s" % kinds)
    else:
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
