#!/usr/bin/env python3
"""The look check: runs every screen of ../screens.list on one device profile in English and
Thai against the school server with the demo school, and measures every shot with the dump
taken in the same frame: each text's size in points (Apple) or sp (Android), each press area,
and the contrast of each text that sits on a plain colour, all as a person sees them: what masks
and the screen's edges hide is not measured. Fails naming the node path.
Usage: look_check.py --bin BIN_DIR --device D [--out DIR] [--lang L] [--screen NAME]
With KELO_RUNTIME=web the screens run in the web app (those with kelo and no flags of their own).
Exit status: 0 passed, 1 failed, 77 skipped (a program is not built)."""

import argparse
import collections
import fnmatch
import json
import os
import shutil
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
LOOK = os.path.dirname(HERE)
sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(LOOK, "..", "e2e"))
from e2e_support import (Failed, SchoolServer, app_command, device_clock, for_runtime, runtime,  # noqa: E402
                         web_missing)

APPLE = ("iphone-x", "iphone-8", "ipad")
MIN_TEXT = {True: 11.0, False: 12.0}    # Apple pt, Android sp
MIN_TARGET = {True: 44.0, False: 48.0}  # Apple pt, Android dp
MIN_CONTRAST = 4.5
# Body text (a run the artwork marks `body`): 15-17 pt/sp, measured to a tenth.
BODY_TEXT = (15.0, 17.0)
ROUNDING = 0.05
PLAIN_GROUND = 0.35  # share of a text box that one colour must cover for the text to sit on a colour
RUN_TIMEOUT = 180
# Nodes of test programs, not of the app.
IGNORED_ROOTS = ("look",)
# Drawings whose letters are part of the picture (a brand mark, an illustration), not text to read;
# so is every subtree the artwork marks `decorative` (a picture whose texts are told beside it).
PICTURES = ("pic", "mark")
# Two texts overlap when their letter boxes share more than this in both directions: 0.4 of the smaller
# run's line height, at least 2 px. A letter box is the laid-out line: about 0.35 of it lies above the
# capitals and 0.2 below the baseline, so stacked labels may share that much without letters touching.
OVERLAP_SHARE, OVERLAP_PX = 0.4, 2.0
# A text drawn twice, the second nearly on the first (a shadow, an outline): same text, and their
# common part this share of the smaller box.
SAME_DRAWING = 0.8
# The clip of a subtree its masks hide entirely.
NOWHERE = {"x": 0, "y": 0, "w": 0, "h": 0}


def read_list(path):
    screens = []
    for line in open(path, encoding="utf-8"):
        line = line.split("#", 1)[0].split()
        if line:
            name, role, script = line[:3]
            screens.append({"name": name, "role": role, "script": os.path.join(LOOK, script),
                            "program": line[3] if len(line) > 3 else "kelo", "flags": line[4:]})
    return screens


def read_known(path):
    """(glob, reason) of the node paths still short, from known_short.list."""
    known = []
    for line in open(path, encoding="utf-8"):
        line = line.split("#", 1)[0].split(None, 1)
        if line:
            known.append((line[0], line[1].strip() if len(line) > 1 else ""))
    return known


def demo_devices(program, db):
    out = subprocess.run([program, "demo-devices", "--db", db], capture_output=True, text=True, timeout=30,
                         check=True).stdout
    found = {}
    for line in out.splitlines():
        parts = line.split()
        if len(parts) >= 3 and parts[0] == "device":
            found.setdefault(parts[2], parts[1])
            # ROLE-password: the first device of the role signed in by password (with a user name).
            if "signed in by password" in line:
                found.setdefault(parts[2] + "-password", parts[1])
    return found


def with_dumps(script):
    """The script as the chosen runtime runs it, with a `dump X.json` after every `shot X.png`."""
    lines = []
    for line in for_runtime(open(script, encoding="utf-8").read().splitlines()):
        lines.append(line)
        words = line.split()
        if len(words) == 2 and words[0] == "shot" and words[1].endswith(".png"):
            lines.append("dump " + words[1][:-4] + ".json")
    return "\n".join(lines) + "\n"


def clipped(rect, clip):
    """The part of `rect` inside `clip` (None: no clip), or None when nothing of it is."""
    if clip is None:
        return rect
    x0, y0 = max(rect["x"], clip["x"]), max(rect["y"], clip["y"])
    x1, y1 = min(rect["x"] + rect["w"], clip["x"] + clip["w"]), min(rect["y"] + rect["h"], clip["y"] + clip["h"])
    if x1 <= x0 or y1 <= y0:
        return None
    return {"x": x0, "y": y0, "w": x1 - x0, "h": y1 - y0}


def walk(node, path, alpha, touchable, out, picture=False, clip=None, taps=False):
    """Visible nodes in paint order: (node, path, alpha of its ancestors, its own alpha on the
    stage, touchable, inside a picture, the box its ancestors' and its own masks leave (None:
    unmasked; NOWHERE: masked away entirely), takes taps). A node takes taps when it or an ancestor
    listens without being drag-only: a press on a drag-only area inside a tap element completes
    that element's tap."""
    if not node.get("visible", True):
        return
    if "mask" in node:
        clip = clipped(node["mask"], clip) or NOWHERE
    own = alpha * node.get("alpha", 1)
    touchable = touchable and node.get("touchable", True)
    root = not path
    path = path + "/" + node["name"] if path else node["name"]
    picture = picture or node["name"] in PICTURES or node.get("decorative", False)
    taps = taps or (node.get("listens", False) and not node.get("dragOnly", False))
    out.append((node, path, alpha, own, touchable, picture, clip, taps))
    for c in node.get("children", []):
        if not (root and c["name"] in IGNORED_ROOTS):
            walk(c, path, own, touchable, out, picture, clip, taps)


def on_stage(rect, w, h):
    cx, cy = rect["x"] + rect["w"] / 2, rect["y"] + rect["h"] / 2
    return 0 <= cx <= w and 0 <= cy <= h


def covered(rect, later):
    """Whether a drawing painted later (a box on the stage) covers the centre of `rect`."""
    cx, cy = rect["x"] + rect["w"] / 2, rect["y"] + rect["h"] / 2
    return any(d["x"] <= cx <= d["x"] + d["w"] and d["y"] <= cy <= d["y"] + d["h"] for d in later)


def rect_text(r):
    return "%.0f,%.0f %.0fx%.0f" % (r["x"], r["y"], r["w"], r["h"])


def facing_away(node, turned):
    """Whether a node's letters face away from the viewer: the turns about x and y of it and its
    ancestors add up to more than a quarter turn (a card turned to its back)."""
    ry = turned[0] + node.get("rotationY", 0)
    rx = turned[1] + node.get("rotationX", 0)
    return (ry, rx), any(90 < abs(a) % 360 < 270 for a in (ry, rx))


def area(r):
    return r["w"] * r["h"]


def overlaps(nodes, screen):
    """Texts drawn over each other: (path, what) for each pair of visible runs whose letters, cut by
    their masks and the screen, share more than OVERLAP_SHARE of the smaller's line height (at least
    OVERLAP_PX) both ways. Not counted: decorative pictures, letters facing away, a text drawn twice
    on itself, and a pair where a drawing painted between them covers their common part (a sheet
    over the screen)."""
    runs = []
    turns = {}
    for i, (node, path, above, alpha, _, picture, clip, _) in enumerate(nodes):
        parent = path.rsplit("/", 1)[0]
        turned, away = facing_away(node, turns.get(parent, (0, 0)))
        turns[path] = turned
        if alpha <= 0.01 or picture or away:
            continue
        for run in node.get("runs", []):
            if not run["text"].strip():
                continue
            shown = clipped(run["letters"], clip)
            seen = clipped(shown, screen) if shown else None
            if seen:
                runs.append((i, path, run["text"], seen, run["letters"]["h"]))
    found = []
    for a in range(len(runs)):
        i, pa, ta, ra, ha = runs[a]
        for b in range(a + 1, len(runs)):
            j, pb, tb, rb, hb = runs[b]
            common = clipped(ra, rb)
            if not common:
                continue
            tol = max(OVERLAP_PX, OVERLAP_SHARE * min(ha, hb))
            if common["w"] <= tol or common["h"] <= tol:
                continue
            if ta == tb and area(common) >= SAME_DRAWING * min(area(ra), area(rb)):
                continue
            between = (clipped(n["draws"], c) for n, _, _, al, _, _, c, _ in nodes[i + 1:j + 1]
                       if al > 0.99 and "draws" in n)
            if any(d and clipped(d, common) == common for d in between):
                continue
            found.append((pb, "texts overlap by %s px: %s %r and %s %r" % (
                rect_text(common), pa, ta[:30], pb, tb[:30])))
    return found


def last_rows(dump, nodes):
    """Scrolled lists whose last row, scrolled to the end, is not wholly above the menu: (path, what).
    The app tells each scrolled object, its offset, the offset its end rests at and the viewport's
    bottom (the menu's top); the last row is the lowest text or press area that scrolls with the
    object, where the object's own masks leave it, moved by the end offset less the offset now."""
    found, rules = [], collections.Counter()
    entries = {p: e for e in nodes for p in [e[1]]}
    for s in dump["app"].get("scrolls", []):
        entry = entries.get(s["object"])
        if not entry or entry[3] <= 0.01:
            rules["scrolled lists not shown"] += 1
            continue
        node, path, above, alpha, touchable, picture, _, taps = entry
        inside = []
        walk(node, path.rsplit("/", 1)[0], above, touchable, inside, picture, None, taps)
        low = None
        for n, p, _, a, _, pic, c, t in inside:
            if a <= 0.01 or pic:
                continue
            boxes = [r["letters"] for r in n.get("runs", []) if r["text"].strip()]
            if n.get("listens") and t and not n.get("dragOnly"):
                boxes.append(n["bounds"])
            for r in boxes:
                r = clipped(r, c)
                if r and r["h"] > 0 and (low is None or r["y"] + r["h"] > low[0]):
                    low = (r["y"] + r["h"], p)
        rules["scrolled lists measured at their end"] += 1
        if low is None:
            continue
        bottom = low[0] + s["end"] - s["offset"]
        if bottom > s["bottom"] + 1:
            found.append((low[1], "last row ends at %.0f px scrolled to the end, below the menu's top %.0f: %s" % (
                bottom, s["bottom"], low[1])))
    return found, rules


def measure(dump, png, probe, apple):
    """Findings of one shot: (texts, targets, contrasts, failures as (path, what), QR codes read,
    body text sizes, how many texts and press areas each visibility rule took).
    A text is measured where a person sees its letters: their box cut by its ancestors' masks and
    the screen. One wholly hidden is skipped; of one partly hidden the size counts whole and the
    contrast is read on the visible part, unless that is thinner than half a letter."""
    px = dump["app"]["pointPx"]
    sw, sh = dump["app"]["W"], dump["app"]["H"]
    screen = {"x": 0, "y": 0, "w": sw, "h": sh}
    nodes = []
    walk(dump["stage"], "", 1.0, True, nodes)
    texts, targets, failures, boxes, bodies = [], [], [], [], []
    rules = collections.Counter()
    for i, (node, path, above, alpha, touchable, picture, clip, taps) in enumerate(nodes):
        # A press area counts however clear its own drawing (a highlight shown only while pressed).
        # One its masks hide entirely cannot be pressed; one they cut (a row half scrolled out of
        # its list) is judged whole, as it is pressed once scrolled in. A drag surface that takes
        # no tap is no tap target.
        b = node["bounds"]
        presses = node.get("listens") and taps and touchable and above > 0.01
        if presses and not clipped(b, clip):
            rules["press areas skipped: hidden by a mask"] += 1
        elif presses and on_stage(b, sw, sh):
            side = min(min(b["w"], sw), min(b["h"], sh)) / px
            targets.append((side, path))
            if side < MIN_TARGET[apple] - 0.05:
                failures.append((path, "press area %.1f < %g: %s (%.0fx%.0f px)" % (side, MIN_TARGET[apple], path,
                                                                                   b["w"], b["h"])))
        if alpha <= 0.01 or picture:
            continue
        later = None
        for run in node.get("runs", []):
            if not run["text"].strip():
                continue
            letters = run["letters"]
            shown = clipped(letters, clip)
            seen = clipped(shown, screen) if shown else None
            if not seen:
                rules["texts skipped: " + ("hidden by a mask" if not shown else "off the screen")] += 1
                continue
            size = run["fontPx"] / px
            texts.append((size, path))
            if size < MIN_TEXT[apple] - ROUNDING:
                failures.append((path, "text %.1f < %g: %s %r" % (size, MIN_TEXT[apple], path, run["text"][:40])))
            if run.get("body"):
                bodies.append((size, path))
                if not BODY_TEXT[0] - ROUNDING <= size <= BODY_TEXT[1] + ROUNDING:
                    failures.append((path, "body text %.1f outside %g-%g: %s %r" % (
                        size, BODY_TEXT[0], BODY_TEXT[1], path, run["text"][:40])))
            if later is None:
                later = [d for d in (clipped(n["draws"], c) for n, p, _, a, _, _, c, _ in nodes[i + 1:]
                                     if a > 0.05 and "draws" in n and not p.startswith(path + "/")) if d]
            # Contrast is read on what shows of the letters, where no later drawing covers them.
            if alpha <= 0.99 or covered(seen, later):
                continue
            if seen == letters:
                boxes.append((seen, path, run["text"], ""))
            elif min(seen["w"], seen["h"]) < run["fontPx"] / 2:
                rules["texts cut to less than half a letter: contrast not read"] += 1
            else:
                rules["texts measured on their visible part"] += 1
                boxes.append((seen, path, run["text"], " on its visible part %s of %s px" % (
                    rect_text(seen), rect_text(letters))))
    failures += overlaps(nodes, screen)
    ends, taken = last_rows(dump, nodes)
    failures += ends
    rules += taken
    # QR codes: the large sheet must read; the carousel's small codes are counted.
    codes = [(n["draws"], p) for n, p, _, a, _, _, c, _ in nodes
             if a > 0.99 and n["name"] in ("code", "qrplace") and "draws" in n and clipped(n["draws"], c)
             and on_stage(n["draws"], sw, sh) and (p.endswith("qrsheet/code") or p.endswith("/qrplace"))]
    read = []
    if codes:
        stdin = "".join("%f %f %f %f\n" % (b["x"], b["y"], b["w"], b["h"]) for b, _ in codes)
        out = subprocess.run([probe, "--qr", png], input=stdin, capture_output=True, text=True, timeout=60, check=True)
        for (box, path), text in zip(codes, out.stdout.split("\n")):
            if text == "?":
                continue  # built without a QR reader
            read.append((path, text != "-", box["w"]))
            if path.endswith("qrsheet/code") and text == "-":
                failures.append((path, "QR code on the sheet does not read (%.0f px)" % box["w"]))
    contrasts = []
    if boxes:
        stdin = "".join("%f %f %f %f\n" % (b["x"], b["y"], b["w"], b["h"]) for b, _, _, _ in boxes)
        out = subprocess.run([probe, png], input=stdin, capture_output=True, text=True, timeout=60, check=True)
        for (box, path, text, where), line in zip(boxes, out.stdout.split("\n")):
            ratio, share = (float(v) for v in line.split())
            if share < PLAIN_GROUND:
                continue  # on a picture
            contrasts.append((ratio, path))
            if ratio < MIN_CONTRAST:
                failures.append((path, "contrast %.2f < %g: %s %r%s" % (ratio, MIN_CONTRAST, path, text[:40], where)))
    return texts, targets, contrasts, failures, read, bodies, rules


def run_screen(bindir, device, lang, screen, uids, school, out):
    """Runs one screen; returns the folder holding its shots and dumps."""
    folder = os.path.join(out, lang, screen["name"])
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    docs = os.path.join(folder, "docs")
    os.makedirs(docs)
    role = screen["role"]
    offline = role.endswith("-offline")
    role = role[: -len("-offline")] if offline else role
    uid = uids[role] if role != "new" else "LOOK-%s-%s-%s" % (device, lang, screen["name"])
    script = os.path.join(folder, "screen.kelo")
    with open(script, "w", encoding="utf-8") as f:
        f.write(with_dumps(screen["script"]))
    base = app_command(os.path.join(bindir, screen["program"])) + ["--grant-permissions", "--device", device,
            "--lang", lang, "--docs", docs, "--uid", uid, "--server", school.url] + device_clock(school.now)
    folders = {"@codes": os.path.join(school.data, "codes"), "@photos": os.path.join(out, "photos")}
    base += [folders.get(f, f) for f in screen["flags"]]
    if offline:
        warm = os.path.join(folder, "warm.kelo")
        with open(warm, "w", encoding="utf-8") as f:
            f.write("until **/dashboxmain/cardplace/slot0 visible 30000\nframes 60\n")
        subprocess.run(base + ["--script", warm], cwd=folder, capture_output=True, text=True, timeout=RUN_TIMEOUT,
                       check=True)
        base.append("--offline")
    run = subprocess.run(base + ["--log", os.path.join(folder, "events.jsonl"), "--script", script], cwd=folder,
                         capture_output=True, text=True, timeout=RUN_TIMEOUT)
    if run.returncode != 0:
        raise Failed("%s %s %s: kelo exited %d: %s" % (device, lang, screen["name"], run.returncode,
                                                      run.stderr.strip()[-600:]))
    return folder


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--device", required=True)
    ap.add_argument("--out")
    ap.add_argument("--lang", action="append")
    ap.add_argument("--screen", action="append")
    a = ap.parse_args()
    bindir = os.path.abspath(a.bin)
    server = os.path.join(bindir, "kelo-school-server")
    probe = os.path.join(bindir, "kelo_look_probe")
    screens = [s for s in read_list(os.path.join(LOOK, "screens.list")) if not a.screen or s["name"] in a.screen]
    if runtime() == "web":
        # The web runtime runs the app's own screens with the flags it shares with kelo.
        screens = [s for s in screens if s["program"] == "kelo" and not s["flags"]]
        if web_missing():
            print("skipped: the web runtime lacks " + web_missing())
            return 77
    programs = [server, probe] + [os.path.join(bindir, s["program"]) for s in screens if runtime() == "qt"]
    missing = [p for p in programs if not os.access(p, os.X_OK)]
    if missing:
        print("skipped: not built: " + ", ".join(missing))
        return 77
    apple = a.device in APPLE
    out = os.path.abspath(a.out or os.path.join(bindir, "..", "look-artefacts", a.device))
    shutil.rmtree(out, ignore_errors=True)  # a new school each run
    os.makedirs(out)
    langs = a.lang or ["en", "th"]
    failures, known_found, codes_read, body_sizes = [], [], [], []
    rules = collections.Counter()
    known = read_known(os.path.join(LOOK, "known_short.list"))
    least = {"text": (1e9, ""), "target": (1e9, ""), "contrast": (1e9, "")}
    try:
        # A habit one screen gives would reach a later screen's device as a banner in its shots.
        with SchoolServer(server, out, extra=["--no-push-delivery"]) as school:
            uids = demo_devices(server, school.db)
            if any("@photos" in s["flags"] for s in screens):
                subprocess.run([os.path.join(bindir, "kelo-demo-photos"), os.path.join(out, "photos")],
                               capture_output=True, timeout=RUN_TIMEOUT, check=True)
            jobs = [(lang, s) for lang in langs for s in screens]
            with ThreadPoolExecutor(max_workers=4) as pool:
                folders = list(pool.map(lambda j: run_screen(bindir, a.device, j[0], j[1], uids, school, out),
                                        jobs))
    except (Failed, subprocess.SubprocessError, KeyError) as e:
        print("FAIL %s" % e)
        return 1
    for (lang, screen), folder in zip(jobs, folders):
        shots = sorted(f for f in os.listdir(folder) if f.endswith(".png"))
        if not shots:
            failures.append("%s %s: no shots" % (lang, screen["name"]))
        for shot in shots:
            dump = json.load(open(os.path.join(folder, shot[:-4] + ".json"), encoding="utf-8"))
            texts, targets, contrasts, found, read, bodies, taken = measure(dump, os.path.join(folder, shot), probe,
                                                                            apple)
            rules += taken
            where = "%s %s %s/%s" % (a.device, lang, screen["name"], shot)
            codes_read += [(where, p, ok, w) for p, ok, w in read]
            body_sizes += [(v, "%s %s" % (where, p)) for v, p in bodies
                           if not any(fnmatch.fnmatchcase(p, g) for g, _ in known)]
            for kind, items in (("text", texts), ("target", targets), ("contrast", contrasts)):
                # The figures of what the check holds to: the known shortfalls left out.
                items = [(v, p) for v, p in items if not any(fnmatch.fnmatchcase(p, g) for g, _ in known)]
                if items:
                    low = min(items)
                    if low[0] < least[kind][0]:
                        least[kind] = (low[0], "%s %s" % (where, low[1]))
            for path, what in found:
                reason = next((r for g, r in known if fnmatch.fnmatchcase(path, g)), None)
                (failures if reason is None else known_found).append(
                    "%s: %s" % (where, what) + ("" if reason is None else " (%s)" % reason))
    for f in known_found:
        print("known " + f)
    for f in failures:
        print("FAIL " + f)
    unit = "pt" if apple else "dp"
    print("smallest text %.1f %s (%s)" % (least["text"][0], unit, least["text"][1]))
    print("smallest press area %.1f %s (%s)" % (least["target"][0], unit, least["target"][1]))
    print("lowest contrast %.2f:1 (%s)" % (least["contrast"][0], least["contrast"][1]))
    if body_sizes:
        low, high = min(body_sizes), max(body_sizes)
        print("body text %.1f-%.1f %s in %d runs (%s; %s)" % (low[0], high[0], unit, len(body_sizes), low[1], high[1]))
    for rule, n in sorted(rules.items()):
        print("%d %s" % (n, rule))
    small = [c for c in codes_read if c[1].endswith("/qrplace")]
    sheets = [c for c in codes_read if not c[1].endswith("/qrplace")]
    if codes_read:
        print("QR codes read: %d of %d on the sheet, %d of %d in the carousel (%s px)" % (
            sum(c[2] for c in sheets), len(sheets), sum(c[2] for c in small), len(small),
            ", ".join(sorted({"%.0f" % c[3] for c in small}))))
    print("%d known shortfalls (known_short.list), %d failures" % (len(known_found), len(failures)))
    print("screenshots in " + out)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
