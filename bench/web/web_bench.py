#!/usr/bin/env python3
"""The web runtime's figures in headless Chromium against the school server with the demo
school: frame times (median, p99) at 1080 x 1920 on the dashboard, the card screen and the
register, and the start to the main screens from the kept app and caches. Writes them as
benchmark JSON for report.py. Usage: web_bench.py BIN_DIR OUT_JSON
Exit status: 0 measured, 1 a run failed, 77 the web runtime or the server is missing."""

import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))
from e2e_support import WEB_DRIVER, SchoolServer, device_clock, web_app_folder, web_missing  # noqa: E402

DEVICE = "android-fhd"  # 1080 x 1920
FRAMES = 300
RUN_TIMEOUT = 300
MAIN = "until **/dashboxmain/cardplace/slot0 still 60000"
# Each screen: the role whose demo device opens it, and the steps that reach it.
SCREENS = {
    "dashboard": ("parent", [MAIN]),
    "card": ("parent", [MAIN, "tap m2", "until card/CardView/card visible 10000", "frames 90"]),
    "register": ("teacher", ["until m5 still 20000", "tap m5",
                             "until **/listplace/list/boxplace/row0/cdarea visible 15000", "frames 200"]),
}


def measure(school, uid, docs, work, name, lines):
    """One start of the app running `lines`; the driver's measurement."""
    script = os.path.join(work, name + ".kelo")
    with open(script, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    out = os.path.join(work, name + ".json")
    argv = ["node", WEB_DRIVER, "--script", script, "--server", school.url, "--device", DEVICE, "--docs", docs,
            "--uid", uid, "--measure-frames", str(FRAMES), "--measure", out] + device_clock(school.now)
    run = subprocess.run(argv, capture_output=True, text=True, timeout=RUN_TIMEOUT)
    if run.returncode != 0:
        raise RuntimeError("%s: the driver exited %d: %s" % (name, run.returncode, run.stderr[-2000:]))
    with open(out, encoding="utf-8") as f:
        return json.load(f)


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    server, result = os.path.join(os.path.abspath(sys.argv[1]), "kelo-school-server"), sys.argv[2]
    if not os.access(server, os.X_OK) or web_missing():
        print("web bench skipped: %s" % (web_missing() or "no " + server))
        return 77
    benchmarks = []
    with tempfile.TemporaryDirectory(prefix="kelo-web-bench-") as work:
        with SchoolServer(server, work, app=web_app_folder()) as school:
            uids = {"parent": school.demo_parent(), "teacher": school.demo_device("teacher")}
            for name, (role, lines) in SCREENS.items():
                docs = os.path.join(work, "docs-" + name)
                # The first start loads and keeps the app and fills the caches; the second is timed.
                measure(school, uids[role], docs, work, name + "-first", lines)
                m = measure(school, uids[role], docs, work, name, lines)
                # The page's clock counts in steps of 0.1 ms or coarser: no more digits than it has.
                benchmarks.append({"name": "WEB_Frame/" + name, "run_name": "WEB_Frame/" + name,
                                   "median_ms": round(m["medianMs"], 3), "p99_ms": round(m["p99Ms"], 3),
                                   "frames": m["frames"]})
                if name == "dashboard":
                    benchmarks.append({"name": "WEB_StartToMainScreens", "run_name": "WEB_StartToMainScreens",
                                       "shown_ms": round(m["toScriptEndMs"], 1)})
    with open(result, "w", encoding="utf-8") as f:
        json.dump({"benchmarks": benchmarks}, f, indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main())
