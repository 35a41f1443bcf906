#!/usr/bin/env python3
"""The attendance screen end to end: kelo-school-server with the demo school on loopback, the
demo parent's device in `kelo --offscreen --script`.

From the bottom menu: switch to the second card, swipe the terms, open and close a category
box, drag the graph, pull to refresh; from the dashboard tile; then `--offline` with the same
documents folder shows the cached screen with the offline banner. Exit status: 0 passed,
1 failed, 77 skipped (a program is not built).
"""

import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import (UNTIL, Client, SchoolServer, check, find, has_value, parsed, run_scenario, seen,  # noqa: E402
                         state, text)

VIEW = "time/AttendanceView"
# The dashboard's tiles have come in and stopped.
DASHBOARD = ["until **/dashboxmain/cardplace/slot0 still %d" % UNTIL, "until **/dashbox/darea still %d" % UNTIL]
# The screen has come in and stopped.
OPENED = ["until %s/graph still %d" % (VIEW, UNTIL)]


def at_rest(path):
    return "until %s still %d" % (path, UNTIL)


def attendance_requests(events):
    return [e for e in map(parsed, events)
            if isinstance(e, dict) and e.get("endpoint") == "App_Core.php" and has_value(e.get("fields"), "mode", "4")]


def centre(node):
    b = node["bounds"]
    return "@%d,%d" % (b["x"] + b["w"] / 2, b["y"] + b["h"] / 2)


def attendance_button(dump):
    mlist = state(dump, "MList")
    check("4" in mlist, "the demo parent's menu %r has no attendance entry" % (mlist,))
    return "m%d" % (mlist.index("4") + 1)


def attendance_tile(dump):
    holder = find(dump["stage"], "dash/holder")
    tile = next((c for c in holder["children"] if c.get("kind") == "dashbox" and c.get("face") == 3), None)
    check(tile is not None, "the dashboard has no attendance tile")
    return centre(find(tile, "l"))


def parent_attendance(args, work):
    with SchoolServer(args.school_server, work) as server:
        uid = server.demo_parent()
        client = Client(args.kelo, work, "parent")
        dumps, _ = client.run(uid, DASHBOARD + ["dump dash.json"], server.url)
        button = attendance_button(dumps["dash.json"])
        tile = attendance_tile(dumps["dash.json"])

        dumps, events = client.run(uid, [
            "until m1 visible %d" % UNTIL, at_rest(button),
            "tap " + button] + OPENED + ["dump menu.json",
            "tap %s/headbtn" % VIEW, at_rest(VIEW + "/listclip/timelistplace/row1"), "dump list.json",
            "tap **/timelistplace/row1", at_rest(VIEW + "/listclip/timelistplace")] + OPENED + ["dump second.json",
            "drag %s/graph -360 0 12" % VIEW, at_rest(VIEW + "/graph/window/graphline"), "dump graph.json",
            "drag %s/graph 720 0 12" % VIEW, at_rest(VIEW + "/graph/window/graphline"), "dump graph2.json",
            # The pull's spinner turns until the reply; then the screen settles.
            "drag %s/t1 0 900 24" % VIEW, "until reload/loadanim hidden %d" % UNTIL, at_rest(VIEW + "/t1"),
            "dump refreshed.json",
            # Up to the terms and the boxes.
            "drag %s/t5 0 -800 16" % VIEW, at_rest(VIEW + "/t5"),
            "drag **/termbar/term1 320 0 12", at_rest("**/termbar"), "dump term.json",
            "tap **/boxplace/timeheader/darealist", at_rest("**/boxplace/timeheader"), "dump boxopen.json",
            "tap **/boxplace/timeheader/darealist", at_rest("**/boxplace/timeheader"), "dump boxclosed.json",
        ], server.url)

        menu = dumps["menu.json"]
        check(state(menu, "nowM") == 4, "nowM is %r after the menu button" % state(menu, "nowM"))
        check(seen(menu, VIEW + "/graph"), "the graph is not showing")
        check(text(menu, VIEW + "/nametxt"), "no holder's name on the screen")
        check(len(attendance_requests(events)) >= 1, "no mode 4 request in the event log")
        first = text(menu, VIEW + "/nametxt")
        check(find(menu["stage"], VIEW + "/listclip/timelistplace/row1") is not None, "the selector has no second row")

        check(find(dumps["list.json"]["stage"], VIEW + "/headbtn/liststa")["face"] == 2, "the selector did not open")
        second = dumps["second.json"]
        check(state(second, "nowsetime") == 1, "nowsetime is %r after the second row" % state(second, "nowsetime"))
        check(text(second, VIEW + "/nametxt") != first, "the second card shows the first card's name %r" % first)
        check(find(second["stage"], VIEW + "/headbtn/liststa")["face"] == 1, "the selector stayed open")

        strip_before = find(second["stage"], VIEW + "/termclip/termbar")["x"]
        strip_after = find(dumps["term.json"]["stage"], VIEW + "/termclip/termbar")["x"]
        check(strip_after > strip_before, "the term strip did not go back a term (%r to %r)" % (strip_before, strip_after))
        check(state(dumps["term.json"], "timeon") == 0, "timeon is %r after the swipe" % state(dumps["term.json"], "timeon"))

        opened = find(dumps["boxopen.json"]["stage"], VIEW + "/boxplace/timeheader")
        check(find(opened, "btn")["face"] == 2 and find(opened, "maskbox")["visible"], "the category box did not open")
        closed = find(dumps["boxclosed.json"]["stage"], VIEW + "/boxplace/timeheader")
        check(find(closed, "btn")["face"] == 1, "the category box did not close")

        line_before = find(second["stage"], VIEW + "/graph/window/graphline")["x"]
        # The strip may start at either end: one of the two drags moves it.
        line_after = [find(dumps[d]["stage"], VIEW + "/graph/window/graphline")["x"] for d in ("graph.json", "graph2.json")]
        check(line_after[0] < line_before or line_after[1] > line_after[0],
              "dragging the graph did not move its strip (%r, then %r)" % (line_before, line_after))

        check(len(attendance_requests(events)) >= 2, "pulling the screen down sent no second mode 4 request")
        refreshed = dumps["refreshed.json"]
        check(text(refreshed, VIEW + "/nametxt") == text(second, VIEW + "/nametxt"),
              "the refresh changed the selected card")

        dumps, _ = client.run(uid, DASHBOARD + ["tap " + tile] + OPENED + ["dump tile.json"], server.url)
        check(state(dumps["tile.json"], "nowM") == 4, "the dashboard tile did not open the attendance screen")

        dumps, events = client.run(uid, [
            "until m1 visible %d" % UNTIL, at_rest(button),
            "tap " + button] + OPENED + ["until nonet visible %d" % UNTIL, "dump offline.json",
        ], server.url, ["--offline"])
        offline = dumps["offline.json"]
        check(state(offline, "OFFLINE") == 1, "OFFLINE is not 1 on an offline start")
        check(seen(offline, "nonet"), "no offline banner over the cached screen")
        check(text(offline, VIEW + "/nametxt"), "the cached screen shows no holder")
        check(not attendance_requests(events), "the offline start asked the server for attendance")


SCENARIOS = {f.__name__: f for f in (parent_attendance,)}


def main():
    return run_scenario(__doc__, SCENARIOS)


if __name__ == "__main__":
    sys.exit(main())
