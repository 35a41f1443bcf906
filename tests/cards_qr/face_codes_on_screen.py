#!/usr/bin/env python3
"""The card faces' QR codes read from plain screenshots: kelo-school-server with the demo school on
loopback, kelo offscreen on the demo parent's device showing the carousel's first two cards and the
card screen, in English and Thai; every code a face shows (not covered by a later drawing) is read
with ZXing (kelo_look_probe --qr) and must give the card's id printed on the same face.
Usage: face_codes_on_screen.py --bin BIN_DIR --device D [--keep DIR]
Exit status: 0 passed, 1 failed, 77 skipped (a program is not built or has no QR reader)."""

import argparse
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
sys.path.insert(0, os.path.join(HERE, "..", "look", "check"))
from e2e_support import RUN_TIMEOUT, Failed, SchoolServer, device_clock  # noqa: E402
from look_check import clipped, covered, on_stage, walk  # noqa: E402

SCRIPT = """until **/dashboxmain/cardplace/slot0 still 60000
shot {dir}/carousel-1.png
dump {dir}/carousel-1.json
drag **/cardplace/slot0/inside/darea -150 0 12
until **/dashboxmain/cardplace/slot1 still 60000
shot {dir}/carousel-2.png
dump {dir}/carousel-2.json
tap m2
until card/CardView/card/cardselect/inside/qrplace still 60000
shot {dir}/card-screen.png
dump {dir}/card-screen.json
"""


def face_codes(dump):
    """(box on the screenshot, path, the id text printed on the face) of every face code shown."""
    nodes = []
    walk(dump["stage"], "", 1.0, True, nodes)
    sw, sh = dump["app"]["W"], dump["app"]["H"]
    found = []
    for i, (node, path, _, alpha, _, _, clip, _) in enumerate(nodes):
        if node["name"] != "qrplace" or alpha < 0.99 or "draws" not in node:
            continue
        box = clipped(node["draws"], clip)
        if not box or not on_stage(box, sw, sh):
            continue
        later = [clipped(n["draws"], c) for n, p, _, a, _, _, c, _ in nodes[i + 1:] if a > 0.05 and "draws" in n]
        corners = [dict(x=box["x"] + dx, y=box["y"] + dy, w=0, h=0) for dx in (2, box["w"] - 2)
                   for dy in (2, box["h"] - 2)]
        if any(covered(c, [d for d in later if d]) for c in corners):
            continue  # under the back layer, a list or a sheet
        face = path.rsplit("/", 1)[0]
        printed = [r["text"] for n, p, *_ in nodes if p == face + "/txt3" for r in n.get("runs", [])]
        found.append((box, path, printed[0] if printed else None))
    return found


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--device", required=True)
    ap.add_argument("--keep")
    a = ap.parse_args()
    bindir = os.path.abspath(a.bin)
    server, kelo, probe = (os.path.join(bindir, p) for p in ("kelo-school-server", "kelo", "kelo_look_probe"))
    if not all(os.access(p, os.X_OK) for p in (server, kelo, probe)):
        print("skipped: kelo, kelo-school-server or kelo_look_probe not built")
        return 77
    work = a.keep or tempfile.mkdtemp(prefix="kelo-face-codes-")
    os.makedirs(work, exist_ok=True)
    failures, read = [], 0
    try:
        with SchoolServer(server, work) as school:
            uid = school.demo_parent()
            for lang in ("en", "th"):
                folder = os.path.join(work, lang)
                docs = os.path.join(folder, "docs")
                os.makedirs(docs, exist_ok=True)
                script = os.path.join(folder, "codes.kelo")
                with open(script, "w", encoding="utf-8") as f:
                    f.write(SCRIPT.format(dir=folder))
                run = subprocess.run([kelo, "--offscreen", "--grant-permissions", "--device", a.device, "--lang", lang,
                                      "--server", school.url, "--docs", docs, "--uid", uid, "--script", script]
                                     + device_clock(school.now),
                                     cwd=folder, capture_output=True, text=True, timeout=RUN_TIMEOUT)
                if run.returncode != 0:
                    raise Failed("%s: kelo exited %d: %s" % (lang, run.returncode, run.stderr.strip()[-600:]))
                for shot in ("carousel-1", "carousel-2", "card-screen"):
                    dump = json.load(open(os.path.join(folder, shot + ".json"), encoding="utf-8"))
                    codes = face_codes(dump)
                    if not codes:
                        failures.append("%s %s: no face code shown" % (lang, shot))
                        continue
                    boxes = "".join("%f %f %f %f\n" % (b["x"], b["y"], b["w"], b["h"]) for b, _, _ in codes)
                    out = subprocess.run([probe, "--qr", os.path.join(folder, shot + ".png")], input=boxes,
                                         capture_output=True, text=True, timeout=60, check=True).stdout.split("\n")
                    for (box, path, printed), text in zip(codes, out):
                        if text == "?":
                            print("skipped: kelo_look_probe was built without a QR reader")
                            return 77
                        where = "%s %s %s (%.0f px)" % (lang, shot, path, box["w"])
                        if text == "-" or (printed is not None and text != printed):
                            failures.append("%s: read %r, the face shows %r" % (where, text, printed))
                        else:
                            read += 1
                            print("ok   %s: %s" % (where, text))
    except (Failed, subprocess.SubprocessError) as e:
        print("FAIL %s" % e)
        return 1
    for f in failures:
        print("FAIL " + f)
    print("%d face codes read on %s; screenshots in %s" % (read, a.device, work))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
