#!/usr/bin/env python3
"""The give-habit panel end to end: kelo-school-server with the demo school on loopback, kelo
offscreen with a script.

The demo teacher opens the panel from the teacher view, searches her students by a Thai
nickname and ticks two, scans a third student's card face (a screenshot of the card on the
parent's device, decoded by the runtime's scanner), picks two habits found by name at the shown
date and time, combines, deletes one pending entry and sends. The server then holds exactly the
entries left, the panel closed and the habit screen refreshed; a new start of the teacher's app
shows the records, and the parent of the scanned student sees hers in the student view.
Exit status: 0 passed, 1 failed, 77 skipped (a program is not built).
"""

import datetime
import json
import os
import subprocess
import sys
import time
import urllib.parse
import urllib.request

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import (RUN_TIMEOUT, Client, Failed, SchoolServer, check, device_clock, parsed,  # noqa: E402
                         run_scenario, seen)

PANEL = "**/GiveHabitPopup/"
PARENT = "DEMO-PARENT-01"  # the parent of 41001
NICK = "พลอย"  # Ploy: students 41001, 41015 and 41029 of P.4/1


def core(server, fields):
    form = urllib.parse.urlencode(fields).encode()
    with urllib.request.urlopen(server.url + "App_Core.php", form, timeout=10) as r:
        return dict(urllib.parse.parse_qsl(r.read().decode(), keep_blank_values=True))


def records(server, uid):
    """(student id, habit text, date) of every record in the newest semester of card 0."""
    reply = core(server, {"mode": "5", "uid": uid, "lang": "0"})
    block = reply["habitvar"].split("\u2588")[0].split("\u00a6")[-1]
    out = []
    for group in block.split("|")[1:]:
        f = group.split(",")
        out.append((f[6], f[7], f[0]))
    return out


def find(node, path):
    for name in path.split("/"):
        node = next((c for c in node.get("children", []) if c.get("name") == name), None)
        if node is None:
            return None
    return node


def panel(dump):
    pop = find(dump["stage"], "pop/GiveHabitPopup")
    check(pop is not None, "no give-habit panel in the dump")
    return pop


def pending_rows(dump):
    box = find(panel(dump), "bclip/boxplace")
    return [c for c in box.get("children", []) if c.get("kind") == "pophabitboxsum"]


def texts(node):
    out = []
    if node.get("text"):
        out.append(node["text"])
    for c in node.get("children", []):
        out.extend(texts(c))
    return out


def on_screen(text, shown):
    """`text` among the shown texts, whole or cut with an ellipsis to fit its row."""
    return any(s == text or (s.endswith("\u2026") and text.startswith(s[:-1])) for s in shown)


def script(path, lines, work, tag):
    """Writes a script with its dump lines pointed into `work`; returns the dump paths by name."""
    dumps = {}
    out = []
    for line in lines:
        if line.startswith("dump "):
            name = line[5:].strip()
            dumps[name] = os.path.join(work, tag + "-" + name)
            line = "dump " + dumps[name]
        out.append(line)
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")
    return dumps


def http_events(log):
    if not os.path.exists(log):
        return []
    with open(log, encoding="utf-8") as f:
        events = [parsed(l) for l in f.read().splitlines() if l.strip()]
    return [e for e in events if isinstance(e, dict) and e.get("kind") == "http"]


def teacher_gives(args, work):
    with SchoolServer(args.school_server, work) as server:
        teacher = server.demo_device("teacher")
        before = records(server, teacher)

        # The card face of student 41001, as the parent's card screen shows it.
        face = os.path.join(work, "face.png")
        Client(args.kelo, work, "parent").run(PARENT, [
            "until m1 visible 30000", "frames 60", "tap m2",
            "until card/CardView/card visible 20000", "frames 120",
            "shot %s card/CardView/card/cardselect/inside/qrframe" % face], server.url)
        check(os.path.exists(face), "no picture of the card face")

        lines = [
            "until m1 visible 30000", "frames 60", "tap m4",
            "until **/habit/slide/c/addbtn visible 20000", "frames 100",
            "tap **/habit/slide/c/addbtn/l",
            "until %sc4 visible 5000" % PANEL, "frames 70",
            # Two students by a Thai nickname.
            "tap %sc4" % PANEL, "frames 40",
            "tap **/popa/txt", "type " + NICK, "key enter",
            "until **/popa/clip/boxplace/row2 visible 15000", "frames 10",
            "tap **/popa/clip/boxplace/row1/cdarea", "tap **/popa/clip/boxplace/row2/cdarea",
            "dump students.json",
            "tap **/popa/c5", "frames 40",
            # The third by the scanned card face.
            "tap %sc4" % PANEL, "frames 40", "tap **/popa/c1",
            "until system/scanner/cancel visible 10000", "frames 5", "scan " + face,
            "until system/alert/opt1 visible 15000", "dump scanned.json", "choose 1", "frames 40",
            # Two good habits found by name in every category, at the shown date and time.
            "tap %sc3" % PANEL, "frames 40",
            "tap **/popb/txt", "type Helped", "key enter",
            "until **/popb/clip/boxplace/row1 visible 15000", "frames 10",
            "tap **/popb/clip/boxplace/row0/cdarea", "tap **/popb/clip/boxplace/row1/cdarea",
            "tap **/popb/c2", "until system/picker visible 10000", "dump picker.json", "choose 1", "frames 20",
            "dump habits.json",
            "tap **/popb/c3", "frames 40",
            # Combine, delete the newest pending entry (in view at the list's end), send.
            "tap %sc2" % PANEL, "frames 40", "dump pending.json",
            "tap %sbclip/boxplace/row5/cdarea" % PANEL, "frames 45",
            "tap %sbclip/boxplace/row5/addon/delbtn" % PANEL, "frames 20", "dump pruned.json",
            "tap %sc1" % PANEL,
            # Held open until the test has seen the send and the refresh; then ended.
            "until **/never-shown visible 80000",
        ]
        log = os.path.join(work, "teacher.log")
        dumps = script(os.path.join(work, "teacher.kelo"), lines, work, "teacher")
        docs = os.path.join(work, "teacher-docs")
        os.makedirs(docs, exist_ok=True)
        argv = [args.kelo, "--offscreen", "--script", os.path.join(work, "teacher.kelo"), "--log", log,
                "--docs", docs, "--uid", teacher, "--server", server.url] + device_clock(server.now)
        proc = subprocess.Popen(argv, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        sent = refreshed = None
        deadline = time.monotonic() + RUN_TIMEOUT
        try:
            while time.monotonic() < deadline and proc.poll() is None and refreshed is None:
                events = http_events(log)
                for i, e in enumerate(events):
                    if e.get("fields", {}).get("mode") == "5010":
                        sent = e
                        refreshed = next((x for x in events[i + 1:] if x.get("fields", {}).get("mode") == "5"),
                                         None)
                time.sleep(0.2)
        finally:
            proc.kill()
            output = proc.communicate()[0]
        check(sent is not None, "no give request was sent:\n" + output[-3000:])
        check(refreshed is not None, "the habit screen was not refreshed after the send:\n" + output[-3000:])

        load = lambda name: json.load(open(dumps[name], encoding="utf-8"))  # noqa: E731
        ticked = [r for r in find(load("students.json")["stage"], "pop/GiveHabitPopup/popa/clip/boxplace")
                  ["children"] if find(r, "se") and find(r, "se").get("visible")]
        check(len(ticked) == 2, "two students are not ticked: %d" % len(ticked))
        alert = load("scanned.json").get("dialog", {})
        check(alert.get("title") == "Add ID 41001 Success!", "not the scanned student's alert: %r" % alert)
        check(len(pending_rows(load("pending.json"))) == 6, "3 students x 2 habits are not 6 pending entries")
        check(len(pending_rows(load("pruned.json"))) == 5, "the deleted entry is still pending")

        entries = sent["fields"]["val"].split("\u00a6")
        check(len(entries) == 5, "the send holds %d entries, not 5" % len(entries))
        students = {e.split("|")[1] for e in entries}
        check(students == {"41001", "41015", "41029"}, "sent for the wrong students: %r" % students)
        check(sent["reply"]["ret"] == "5", "the server did not store the five entries: %r" % sent["reply"])
        after = records(server, teacher)
        check(len(after) == len(before) + 5, "the teacher's records grew by %d, not 5" % (len(after) - len(before)))

        # A new start of the teacher's app shows them; the parent of 41001 sees hers.
        dumps2, _ = Client(args.kelo, work, "teacher2").run(teacher, [
            "until m1 visible 30000", "frames 60", "tap m4",
            "until **/habit/slide/l/clip/boxplace/habitbox visible 20000", "frames 100", "dump view.json"],
            server.url)
        shown = texts(find(dumps2["view.json"]["stage"], "habit"))
        new_texts = {t for (_, t, _) in after[len(before):]}
        check(all(on_screen(t, shown) for t in new_texts), "the teacher view lacks %r" % new_texts)
        mine = [r for r in records(server, PARENT) if r[0] == "41001"]
        check(any(t in {x[1] for x in mine} for t in new_texts), "the parent's student view lacks the new records")
        dumps3, _ = Client(args.kelo, work, "parent2").run(PARENT, [
            "until m1 visible 30000", "frames 60", "tap m4",
            "until **/habit/slide/l/clip/boxplace/habitbox visible 20000", "frames 100", "dump student.json"],
            server.url)
        shown = texts(find(dumps3["student.json"]["stage"], "habit"))
        check(any(on_screen(t, shown) for t in new_texts), "the parent's screen lacks the new records")


def minutes(text):
    """Minutes since 2000 of a picker's "YYYY-MM-DD HH:MM"."""
    t = datetime.datetime.strptime(text, "%Y-%m-%d %H:%M")
    return int((t - datetime.datetime(2000, 1, 1)).total_seconds() // 60)


def two_minutes_before(text):
    """The "YYYY-MM-DDTHH:MM" two minutes before `text`."""
    t = datetime.datetime.strptime(text, "%Y-%m-%dT%H:%M") - datetime.timedelta(minutes=2)
    return t.strftime("%Y-%m-%dT%H:%M")


def retry_after_failure(args, work):
    """The date-time dialog reaches the new "now" after the clock moves on two minutes; a send with
    the network gone leaves the entry and Send, and the retry once it is back stores it."""
    with SchoolServer(args.school_server, work) as server:
        teacher = server.demo_device("teacher")
        for device, lang in ((d, l) for d in ("iphone-8", "android-hd", "ipad") for l in ("en", "th")):
            extra = ["--grant-permissions"] if device.startswith("android") else []
            lines = [
                "until m1 visible 30000", "frames 60", "tap m4",
                "until **/habit/slide/c/addbtn visible 20000", "frames 100",
                "tap **/habit/slide/c/addbtn/l",
                "until %sc4 visible 5000" % PANEL, "frames 70",
                "tap %sc3" % PANEL, "until **/popb/c2 still 5000",
                "tap **/popb/c2", "until system/picker visible 10000", "dump picker1.json", "cancel",
                "until system/picker hidden 10000",
                "clock +2m",
                "tap **/popb/c2", "until system/picker visible 10000", "dump picker2.json", "cancel",
                "until system/picker hidden 10000",
                "tap **/popb/txt", "type Helped", "key enter",
                "until **/popb/clip/boxplace/row0 visible 15000", "frames 10",
                "tap **/popb/clip/boxplace/row0/cdarea", "tap **/popb/c3", "until **/popb hidden 5000",
                "tap %sc4" % PANEL, "until **/popa/c5 still 5000",
                "tap **/popa/txt", "type " + NICK, "key enter",
                "until **/popa/clip/boxplace/row0 visible 15000", "frames 10",
                "tap **/popa/clip/boxplace/row0/cdarea", "tap **/popa/c5", "until **/popa hidden 5000",
                "tap %sc2" % PANEL, "until %sbclip/boxplace/row0 visible 5000" % PANEL,
                "network off",
                "tap %sc1" % PANEL, "until system/alert/opt1 visible 20000", "dump failed.json", "choose 1",
                "until system/alert hidden 5000",
                "network on",
                "until %sls hidden 5000" % PANEL,
                "tap %sc1" % PANEL, "until pop hidden 20000", "dump sent.json",
            ]
            # The device's clock starts two minutes behind the school's, so that once moved on it
            # still names no moment the school has not reached: the server takes no future record.
            dumps, events = Client(args.kelo, work, "retry-%s-%s" % (device, lang)).run(
                teacher, lines, server.url, extra=["--device", device, "--lang", lang] + extra,
                now=two_minutes_before(server.now))
            first = dumps["picker1.json"]["dialog"]["max"]
            second = dumps["picker2.json"]["dialog"]["max"]
            check(minutes(second) - minutes(first) == 2,
                  "%s: the latest moment did not move on with the clock: %s then %s" % (device, first, second))
            check(len(pending_rows(dumps["failed.json"])) == 1, "%s: the entry did not stay after the failure" % device)
            check(not seen(dumps["sent.json"], "pop"), "%s: the panel did not close after the retry" % device)
            sends = [e for e in map(parsed, events)
                     if isinstance(e, dict) and e.get("kind") == "http" and e.get("fields", {}).get("mode") == "5010"]
            check(len(sends) == 2 and sends[0].get("status") == 0,
                  "%s: not one failed send then a retry: %r" % (device, sends))
            check(sends[1]["fields"]["val"] == sends[0]["fields"]["val"], "%s: the retry sent other entries" % device)
            check(sends[1].get("reply", {}).get("ret") == "1", "%s: the retry was not stored: %r" % (device, sends[1]))


SCENARIOS = {f.__name__: f for f in (teacher_gives, retry_after_failure)}


def main():
    return run_scenario(__doc__, SCENARIOS)


if __name__ == "__main__":
    sys.exit(main())
