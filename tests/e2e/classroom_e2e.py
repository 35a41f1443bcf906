#!/usr/bin/env python3
"""The classroom register end to end: kelo-school-server with the demo school on loopback,
kelo offscreen on a demo teacher's device.

A teacher opens the register from the bottom menu, picks yesterday in the calendar, opens a
row's actions and the status popup, sets status 2 and confirms: the next mode 7 reply holds it
and the row's badge shows it; then clears it again. Scrolled to its end on a phone and a tablet in
both languages, the last row lies above the menu and takes a status, and its arrival time stays. A teacher of two classrooms switches
between them. A parent's device never gets the classroom entry. Exit status: 0 passed, 1
failed, 77 skipped (a program is not built).
"""

import datetime
import os
import sys
import urllib.parse
import urllib.request

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import UNTIL, Client, SchoolServer, check, parsed, run_scenario, state  # noqa: E402


def at_rest(path):
    return "until %s still %d" % (path, UNTIL)


# The register has come in and its list has dropped into place.
LISTED = at_rest("**/listplace/list/boxplace/row0/cdarea")
REGISTER = ["until m5 visible %d" % UNTIL, at_rest("m5"), "tap m5", LISTED]


def node(dump, path):
    n = dump["stage"]
    for name in path.split("/"):
        n = next((c for c in n.get("children", []) if c.get("name") == name), None)
        check(n is not None, "no node %s in the dump" % path)
    return n


def shown_mark(dump, row):
    badge = node(dump, "classroom/listplace/list/boxplace/row%d/pf/sta" % row)
    return [c["name"] for c in badge["children"] if c.get("visible")]


def register(url, uid):
    """The mode 7 reply's student records of the first classroom, as the server sends them."""
    body = urllib.parse.urlencode({"mode": "7", "uid": uid, "lang": "0", "val": "0¦"}).encode()
    with urllib.request.urlopen(url + "App_Core.php", body, timeout=10) as reply:
        form = urllib.parse.parse_qs(reply.read().decode(), keep_blank_values=True)
    return [r.split("]") for r in form["classroomvar"][0].split("¦")[0].split("|")]


def status_on(student, day):
    for record in student[6].split("*"):
        fields = record.split("_")
        if fields[0] == day:
            return fields[6]
    return None


def teacher_sets_and_clears_a_status(args, work):
    with SchoolServer(args.school_server, work) as server:
        uid = "DEMO-TEACHER-01"
        # The day before the school day the scenario runs on.
        today = datetime.date.fromisoformat(server.now[:10])
        yesterday = (today - datetime.timedelta(days=1)).isoformat()
        students = register(server.url, uid)
        # A row on the first screen whose status yesterday is not 2 already.
        row = next(i for i, s in enumerate(students[:3]) if status_on(s, yesterday) != "2")
        sid = students[row][0]
        r = "**/listplace/list/boxplace/row%d" % row
        lines = REGISTER + [
            "tap **/listplace/list/calbtn", "until system/picker/day/dayDown visible %d" % UNTIL,
            "tap system/picker/day/dayDown", "tap system/picker/ok", "until system/picker hidden %d" % UNTIL, LISTED,
            "dump yesterday.json",
            "tap %s/cdarea" % r, at_rest(r + "/addon/slide/aob1"),
            "tap %s/addon/slide/aob1" % r, at_rest("pop/checkstatus/nameshow"),
            "tap pop/checkstatus/b2", "dump chosen.json",
            "tap pop/checkstatus/c1", "until pop/checkstatus hidden %d" % UNTIL,
            at_rest(r + "/pf/sta/s2"), "dump set.json",
            "tap %s/cdarea" % r, at_rest(r + "/addon/slide/aob1"),
            "tap %s/addon/slide/aob1" % r, at_rest("pop/checkstatus/nameshow"),
            "tap pop/checkstatus/c2", "until pop/checkstatus hidden %d" % UNTIL,
            at_rest(r + "/pf/sta/none"), "dump cleared.json"]
        dumps, events = Client(args.kelo, work, "teacher").run(uid, lines, server.url, ["--device", "iphone-x"])
        after = register(server.url, uid)
    day = dumps["yesterday.json"]
    check(state(day, "nowM") == 7, "the register is the current screen")
    check(state(day, "CRinval") == yesterday, "the chosen day is yesterday: %s" % state(day, "CRinval"))
    check(node(day, "classroom/listplace/list/t1")["text"].startswith(yesterday[8:10] + " "),
          "the header shows yesterday: %s" % node(day, "classroom/listplace/list/t1")["text"])
    # Press areas of at least 44 points (3 pixels a point on this device).
    for path in ("classroom/pbbtn", "classroom/listplace/list/calbtn", "classroom/listplace/list/boxplace/row0/cdarea",
                 "classroom/listplace/list/boxplace/row0/addon/slide/aob1"):
        b = node(day, path)["bounds"]
        check(min(b["w"], b["h"]) >= 132 - 0.5, "%s measures at least 44 pt (%.0f x %.0f px)" % (path, b["w"], b["h"]))
    posts = [parsed(e) for e in events]
    posts = [e for e in posts if isinstance(e, dict) and e.get("kind") == "http" and e.get("method") == "POST"]
    modes = [e.get("fields", {}).get("mode") for e in posts]
    check(modes.count("7") >= 3, "the register was asked for, then again after each change: %s" % modes)
    sets = [e["fields"]["val"] for e in posts if e.get("fields", {}).get("mode") == "7001"]
    check(sets == ["%s|%s|2" % (sid, yesterday), "%s|%s|-1" % (sid, yesterday)],
          "7001 set status 2 for yesterday, then cleared it: %s" % sets)
    chosen = dumps["chosen.json"]
    marks = node(chosen, "pop/checkstatus")["children"]
    hidden = [c["name"] for c in marks if c["name"] in ["l%d" % i for i in range(7)] and not c.get("visible")]
    check(hidden == ["l2"], "status 2 is the chosen one in the popup: %s" % hidden)
    check(shown_mark(dumps["set.json"], row) == ["s2"], "the badge shows status 2")
    first_reply_after = next((e for e in posts[modes.index("7001") + 1:] if e.get("fields", {}).get("mode") == "7"),
                             None)
    check(first_reply_after is not None and str(first_reply_after.get("status")) == "200",
          "a mode 7 reply came after the change")
    check(shown_mark(dumps["cleared.json"], row) == ["none"], "the cleared badge shows no mark")
    check(status_on(next(s for s in after if s[0] == sid), yesterday) is None, "the server holds no status after clearing")


def record_on(student, day):
    return next((r.split("_") for r in student[6].split("*") if r.split("_")[0] == day), None)


# Stage sizes of the profiles the last row is reached on.
SCREENS = {"iphone-8": (750, 1334), "android-hd": (720, 1280), "ipad": (1536, 2048)}


def teacher_reaches_the_last_row_and_sets_it(args, work):
    with SchoolServer(args.school_server, work) as server:
        uid = "DEMO-TEACHER-01"
        today = server.now[:10]
        students = register(server.url, uid)
        last = len(students) - 1
        sid = students[last][0]
        arrived = record_on(students[last], today)
        check(arrived is not None, "the last student has a record today")
        for device, (w, h) in SCREENS.items():
            for lang in ("en", "th"):
                status = next(c for c in "2345" if c != status_on(register(server.url, uid)[last], today))
                r = "**/listplace/list/boxplace/row%d" % last
                # Flicks up from the middle of the screen, as a finger would, until the end.
                flicks = ["drag @%d,%d 0 %d 20" % (w // 2, h * 2 // 3, -h // 3), at_rest("classroom")] * 10
                lines = REGISTER + flicks + [
                    "dump end.json", "tap %s/cdarea" % r, at_rest(r + "/addon/slide/aob1"),
                    "tap %s/addon/slide/aob1" % r, at_rest("pop/checkstatus/nameshow"),
                    "tap pop/checkstatus/b%s" % status, "tap pop/checkstatus/c1",
                    "until pop/checkstatus hidden %d" % UNTIL, at_rest(r + "/pf/sta/s" + status)]
                dumps, _ = Client(args.kelo, work, "%s-%s" % (device, lang)).run(
                    uid, lines, server.url, ["--device", device, "--lang", lang, "--grant-permissions"])
                row = node(dumps["end.json"], "classroom/listplace/list/boxplace/row%d/cdarea" % last)["bounds"]
                bar = node(dumps["end.json"], "bar")["bounds"]
                check(row["y"] + row["h"] <= bar["y"] + 0.5,
                      "%s %s: the last row (%.0f to %.0f) ends above the menu (%.0f)" %
                      (device, lang, row["y"], row["y"] + row["h"], bar["y"]))
                now = record_on(next(s for s in register(server.url, uid) if s[0] == sid), today)
                check(now[6] == status, "%s %s: the server holds status %s: %s" % (device, lang, status, now))
                check(now[1] == arrived[1], "%s %s: the arrival time stays %s: %s" % (device, lang, arrived[1], now[1]))


def teacher_switches_classrooms(args, work):
    with SchoolServer(args.school_server, work) as server:
        # A choice rebuilds the list from the reply already there and slides it into place.
        lines = REGISTER + ["dump first.json", at_rest("classroom/swbtn"), "tap classroom/swbtn",
                            "until system/sheet/opt2 visible %d" % UNTIL, "tap system/sheet/opt2",
                            "until system/sheet hidden %d" % UNTIL, LISTED, "dump second.json",
                            "tap classroom/swbtn", "until system/sheet/opt1 visible %d" % UNTIL,
                            "tap system/sheet/opt1", "until system/sheet hidden %d" % UNTIL, LISTED, "dump back.json"]
        dumps, _ = Client(args.kelo, work, "two").run("DEMO-TEACHER-02", lines, server.url,
                                                     ["--device", "android-hd", "--grant-permissions"])
    names = [node(dumps[d], "classroom/t1")["text"] for d in ("first.json", "second.json", "back.json")]
    check([state(dumps[d], "CRmode") for d in ("first.json", "second.json", "back.json")] == [0, 1, 0],
          "the classroom index follows the choice")
    check(names == ["Mathayom 1/2", "Prathom 4/1", "Mathayom 1/2"], "the classrooms in turn: %s" % names)
    second = dumps["second.json"]
    rows = node(second, "classroom/listplace/list/boxplace")["children"]
    check(len(rows) == 30, "the second classroom's thirty students (%d)" % len(rows))
    check(node(second, "classroom/listplace/list/boxplace/row0/t2")["text"] == "41001", "its first student")


def parent_has_no_classroom(args, work):
    with SchoolServer(args.school_server, work) as server:
        dumps, _ = Client(args.kelo, work, "parent").run(
            server.demo_parent(), ["until m1 visible %d" % UNTIL, at_rest("m1"), "dump main.json"], server.url)
    main = dumps["main.json"]
    check("7" not in [str(c) for c in state(main, "MList")], "the parent's menu list has no classroom")
    icons = []
    for k in range(1, 11):
        m = next((c for c in main["stage"]["children"] if c.get("name") == "m%d" % k), None)
        if m and m.get("visible"):
            icon = next((c for c in m.get("children", []) if c.get("name") == "icon"), None)
            icons.append(icon.get("face") if icon else None)
    check(icons and 7 not in icons, "no bottom menu button shows the classroom: %s" % icons)
    check(not node(main, "classroom").get("visible"), "the register is not shown")


if __name__ == "__main__":
    sys.exit(run_scenario(__doc__, {
        "teacher_sets_and_clears_a_status": teacher_sets_and_clears_a_status,
        "teacher_reaches_the_last_row_and_sets_it": teacher_reaches_the_last_row_and_sets_it,
        "teacher_switches_classrooms": teacher_switches_classrooms,
        "parent_has_no_classroom": parent_has_no_classroom,
    }))
