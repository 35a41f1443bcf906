#!/usr/bin/env python3
"""The habit screen end to end: kelo-school-server with the demo school on loopback, kelo
offscreen with a script.

The demo parent (student view) opens habits from the bottom menu and from the dashboard tile,
swipes to the older semester, scrolls a column and chooses the second card; the counters match
the server's reply. The demo teacher (teacher view) opens a record's delete button and removes
the record; the server's next mode 5 reply lacks it and the screen shows it gone.
Exit status: 0 passed, 1 failed, 77 skipped (a program is not built).
"""

import os
import sys
import urllib.parse
import urllib.request

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import UNTIL, Client, SchoolServer, check, parsed, run_scenario, state  # noqa: E402

COLUMN = "**/habit/slide/%s/clip/boxplace/habitbox"
# The screen's first row is up and nothing above it moves any more.
OPENED = ["until %s still %d" % (COLUMN % "l", UNTIL)]
# The dashboard's cards have come in and the bottom menu's habit button is at rest.
DASHBOARD = ["until m1 visible %d" % UNTIL, "until **/dashboxmain/cardplace/slot0 still %d" % UNTIL,
             "until m4 still %d" % UNTIL]


def core(server, fields):
    """One App_Core.php request straight to the server; the reply's variables."""
    form = urllib.parse.urlencode(fields).encode()
    with urllib.request.urlopen(server.url + "App_Core.php", form, timeout=10) as r:
        return dict(urllib.parse.parse_qsl(r.read().decode(), keep_blank_values=True))


def semesters(reply, card):
    """The semester blocks of card `card` in a mode 5 reply: (header fields, record field lists)."""
    section = reply["habitvar"].split("\u2588")[card]
    out = []
    for block in section.split("\u00a6"):
        groups = block.split("|")
        out.append((groups[0].split(","), [g.split(",") for g in groups[1:]]))
    return out


def counters(records):
    return (sum(1 for r in records if int(r[4]) == 0), max(0, sum(int(r[4]) for r in records if int(r[4]) != 0)))


def habit_replies(events):
    out = []
    for e in events:
        ev = parsed(e)
        if isinstance(ev, dict) and ev.get("kind") == "http" and ev.get("fields", {}).get("mode") == "5":
            if isinstance(ev.get("reply"), dict) and "habitvar" in ev["reply"]:
                out.append(ev["reply"])
    return out


def find(node, path):
    for name in path.split("/"):
        node = next((c for c in node.get("children", []) if c.get("name") == name), None)
        if node is None:
            return None
    return node


def body(dump):
    n = find(dump["stage"], "habit")
    check(n is not None and n.get("visible"), "the habit screen is not shown")
    return n


def rows(dump, column):
    box = find(body(dump), "slide/%s/clip/boxplace" % column)
    return [c for c in box.get("children", []) if c.get("kind") == "habitbox"]


def text(dump, path):
    n = find(body(dump), path)
    check(n is not None, "no node habit/%s" % path)
    return n.get("text", "")


def check_semester(dump, semester, what):
    head, records = semester
    left, right = counters(records)
    check(text(dump, "slide/l/t") == str(left), "%s: left counter %r, the reply has %d good records"
          % (what, text(dump, "slide/l/t"), left))
    check(text(dump, "slide/r/t") == str(right), "%s: right counter %r, not %d" % (what, text(dump, "slide/r/t"), right))
    good = [r for r in records if r[2] in "5678"]
    check(len(rows(dump, "l")) == len(good), "%s: %d rows on the left for %d good records"
          % (what, len(rows(dump, "l")), len(good)))
    check(text(dump, "slide/c/t") == head[0], "%s: the badge shows %r, not the score %s"
          % (what, text(dump, "slide/c/t"), head[0]))


def all_nodes(node, out=None):
    out = [] if out is None else out
    out.append(node)
    for c in node.get("children", []):
        all_nodes(c, out)
    return out


def parent_student_view(args, work):
    with SchoolServer(args.school_server, work) as server:
        uid = server.demo_parent()
        client = Client(args.kelo, work, "parent")
        dumps, events = client.run(uid, DASHBOARD + [
            "dump dash.json",
            "tap m4"] + OPENED + ["dump menu.json",
            "drag **/habit/habitplace/card1 600 0 10", "until **/habit/habitplace still %d" % UNTIL] + OPENED + [
            "dump older.json",
            # Right after the finger lifts, then once the column has come to rest.
            "drag %s/darea 0 -500 10" % (COLUMN % "l"), "dump scrolling.json",
            "until **/habit/slide/l/clip/boxplace still %d" % UNTIL, "dump scrolled.json",
            "tap **/habit/headbtn", "until **/habit/listclip/habitlistplace/row1 still %d" % UNTIL,
            "tap **/habit/listclip/habitlistplace/row1", "until **/habit/listclip/habitlistplace still %d" % UNTIL]
            + OPENED + ["dump second.json"], server.url)
        replies = habit_replies(events)
        check(replies, "no mode 5 reply in the event log")
        reply = replies[-1]
        first = semesters(reply, 0)
        check(len(first) >= 2, "the demo card has %d semesters" % len(first))

        menu = dumps["menu.json"]
        check(state(menu, "nowM") == 5, "the bottom menu did not open habits")
        check_semester(menu, first[-1], "newest semester")
        check(find(body(menu), "slide/c/addbtn").get("visible") is False, "the student view shows the add button")
        check(len(find(body(menu), "dotplace")["children"]) == len(first), "a dot for each semester")

        older = dumps["older.json"]
        check_semester(older, first[-2], "older semester")
        check(find(body(older), "dotplace")["children"][len(first) - 2]["face"] == 2, "the older semester's dot")

        holder = lambda d: find(body(d), "slide/l/clip/boxplace")["y"]
        n = len(rows(older, "l"))
        check(holder(dumps["scrolling.json"]) < 255, "the column did not follow the finger")
        if n <= 5:
            check(abs(holder(dumps["scrolled.json"]) - 255) < 1, "a short column did not return to rest")
        else:
            check(holder(dumps["scrolled.json"]) < holder(dumps["scrolling.json"]), "a long column did not glide on")

        second = dumps["second.json"]
        entries = reply["habitlist"].split("\u00bb")[0].split("\u00a6")[2:]
        check(len(entries) >= 2, "the demo parent has %d habit cards" % len(entries))
        check(text(second, "idtxt") == entries[1].split("|")[1], "the second card is not shown")
        check_semester(second, semesters(reply, 1)[-1], "second card")

        # The dashboard's behaviour tile (artwork 4) opens the same screen.
        tile = next((t for t in all_nodes(dumps["dash.json"]["stage"])
                     if t.get("kind") == "dashbox" and t.get("face") == 4), None)
        check(tile is not None, "no behaviour tile on the dashboard")
        b = find(tile, "l")["bounds"]
        dumps, _ = client.run(uid, DASHBOARD + [
            "tap @%d,%d" % (b["x"] + b["w"] / 2, b["y"] + b["h"] / 2)] + OPENED + ["dump tile.json"], server.url)
        check(state(dumps["tile.json"], "nowM") == 5, "the dashboard tile did not open habits")
        rows(dumps["tile.json"], "l")


def teacher_deletes_record(args, work):
    with SchoolServer(args.school_server, work) as server:
        uid = server.demo_device("teacher")
        ask = {"mode": "5", "uid": uid, "lang": "0"}
        newest = semesters(core(server, ask), 0)[-1]
        check(newest[0][0] == "-1", "the demo teacher's card is not in the teacher view")
        bad = [r for r in newest[1] if r[2] in "1234" and int(r[3]) > 0]
        check(len(bad) >= 2, "the demo teacher gave %d bad habits this semester" % len(bad))
        # Leave one bad record, so that its removal empties the column and shows the notice.
        for r in bad[1:]:
            check(core(server, {"mode": "5011", "uid": uid, "val": r[5]})["ret"] == "1", "preparing: %s" % r[5])
        keep = bad[0]
        dumps, events = Client(args.kelo, work, "teacher").run(uid, [
            "until m1 visible %d" % UNTIL, "until m4 still %d" % UNTIL, "tap m4"] + OPENED + [
            "tap %s/darea" % (COLUMN % "r"), "until %s/addon/delbtn still %d" % (COLUMN % "r", UNTIL),
            "dump open.json",
            "tap %s/addon/delbtn" % (COLUMN % "r"), "until **/habit/slide/r/noinfo visible %d" % UNTIL,
            "dump gone.json"], server.url)
        opened = dumps["open.json"]
        check(find(body(opened), "slide/c/addbtn").get("visible") is True, "no add button in the teacher view")
        row = rows(opened, "r")
        shown = find(row[0], "t")["text"].rstrip("\u2026") if len(row) == 1 else ""
        # A text longer than its line is shown cut, with an ellipsis.
        check(shown and keep[7].startswith(shown), "the right column does not show %r" % keep[7])
        removals = [parsed(e) for e in events if '"5011"' in e]
        removals = [e for e in removals if isinstance(e, dict) and e.get("fields", {}).get("mode") == "5011"]
        check(len(removals) == 1 and removals[0]["fields"].get("val") == keep[5],
              "the delete button did not send 5011 with %s: %r" % (keep[5], removals))
        after = habit_replies(events)
        check(len(after) >= 2, "no mode 5 reply after the removal")
        trans = [r[5] for r in semesters(after[-1], 0)[-1][1]]
        check(keep[5] not in trans, "the server still lists record %s" % keep[5])
        gone = dumps["gone.json"]
        check(not rows(gone, "r"), "the removed row is still shown")
        check(text(gone, "slide/r/t") == "0", "the right counter is %r" % text(gone, "slide/r/t"))
        check(state(gone, "nowM") == 5, "the screen changed")
        check(find(body(gone), "habitplace")["x"] == find(body(opened), "habitplace")["x"],
              "the silent refresh moved the semester strip")


SCENARIOS = {f.__name__: f for f in (parent_student_view, teacher_deletes_record)}

if __name__ == "__main__":
    sys.exit(run_scenario(__doc__, SCENARIOS))
