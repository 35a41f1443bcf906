#!/usr/bin/env python3
"""The school's calendar end to end: kelo-school-server with the demo school and kelo offscreen,
their clocks started at the days where dates go wrong. A Sunday and a day between terms have no
arrivals, and the screens say so; the first day of a term starts a new term; in the first days
of a Gregorian year the Thai screens count the new Buddhist year while the academic year runs on;
29 February has its day on the card screen; a device whose clock runs hours ahead of the school
still draws the school's day, and keeps its cache by its own clock. Exit status: 0 passed, 1
failed, 77 skipped.
"""

import os
import sys
import urllib.parse
import urllib.request

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import (UNTIL, Client, SchoolServer, check, find, has_value, parsed, run_scenario,  # noqa: E402
                         seen, text)

PARENT = "DEMO-PARENT-01"
VIEW = "time/AttendanceView"
ATTENDANCE = ["until m3 still %d" % UNTIL, "tap m3", "until %s/graph still %d" % (VIEW, UNTIL)]
CARDS = ["until m2 still %d" % UNTIL, "tap m2", "until card/CardView/card still %d" % UNTIL]


def shown_named(node, name, held=True):
    """Every shown node called `name` below `node`."""
    held = held and node.get("visible") and node.get("alpha", 1) > 0
    found = [node] if held and node.get("name") == name else []
    for c in node.get("children", []):
        found += shown_named(c, name, held)
    return found


def core(server, fields):
    body = urllib.parse.urlencode(fields).encode()
    with urllib.request.urlopen(urllib.request.Request(server.url + "App_Core.php", data=body), timeout=30) as r:
        return dict(urllib.parse.parse_qsl(r.read().decode("utf-8"), keep_blank_values=True))


def attendance_requests(events):
    return [e for e in map(parsed, events)
            if isinstance(e, dict) and e.get("endpoint") == "App_Core.php" and has_value(e.get("fields"), "mode", "4")]


def no_arrivals(dump, what):
    check(text(dump, VIEW + "/t1") == "Arrived today: 0", "%s: %r" % (what, text(dump, VIEW + "/t1")))
    check(text(dump, VIEW + "/tmain") == "--:--", "%s: own time %r" % (what, text(dump, VIEW + "/tmain")))
    check(text(dump, VIEW + "/t4") == "--", "%s: a rank %r without an arrival" % (what, text(dump, VIEW + "/t4")))
    check(seen(dump, VIEW + "/graph/empty"), "%s: the graph does not say that nobody has arrived" % what)
    check(not shown_named(find(dump["stage"], VIEW + "/graph"), "gyou"), "%s: an own marker on an empty graph" % what)


def newest_term(dump):
    """The shown title of the newest term (English in t1, Thai in t2)."""
    terms = find(dump["stage"], VIEW + "/termclip/termbar").get("children", [])
    check(terms, "no terms on the attendance screen")
    titles = [t.get("text", "") for t in terms[-1].get("children", []) if t.get("name") in ("t1", "t2")
              and t.get("visible")]
    check(len(titles) == 1, "the newest term shows %r" % titles)
    return titles[0]


def sunday_without_arrivals(args, work):
    now = "2027-01-03T08:10"
    with SchoolServer(args.school_server, work, now) as server:
        dumps, _ = Client(args.kelo, work, "sunday").run(PARENT, ATTENDANCE + ["dump sunday.json"] + CARDS + [
            "dump cards.json"], server.url, now=now)
        no_arrivals(dumps["sunday.json"], "a Sunday")
        check(text(dumps["sunday.json"], VIEW + "/updatetxt") == "Last updated 3 Jan 2027 08:10",
              "the school's day: %r" % text(dumps["sunday.json"], VIEW + "/updatetxt"))
        # January's first days are a holiday and a weekend: its page has no day yet.
        check(not find(dumps["cards.json"]["stage"], "card/CardView/boxplace").get("children"),
              "a January day box before the first school day of the year")


def between_terms(args, work):
    now = "2027-04-20T09:00"
    with SchoolServer(args.school_server, work, now) as server:
        dumps, _ = Client(args.kelo, work, "break").run(PARENT, ATTENDANCE + ["dump break.json"], server.url, now=now)
        no_arrivals(dumps["break.json"], "a day between terms")
        check(newest_term(dumps["break.json"]) == "Semester 2/2026", "the newest term: %r" % newest_term(dumps["break.json"]))


def first_day_of_term(args, work):
    now = "2027-11-01T09:00"
    with SchoolServer(args.school_server, work, now) as server:
        dumps, _ = Client(args.kelo, work, "term").run(PARENT, ATTENDANCE + ["dump term.json"], server.url, now=now)
        d = dumps["term.json"]
        check(newest_term(d) == "Semester 2/2027", "the new term is not the newest: %r" % newest_term(d))
        present = text(d, VIEW + "/t5")
        check(present in ("Present this term: 0", "Present this term: 1"), "on a term's first day: %r" % present)


def new_year_in_thai(args, work):
    now = "2028-01-03T09:00"
    with SchoolServer(args.school_server, work, now) as server:
        dumps, _ = Client(args.kelo, work, "newyear").run(PARENT, ATTENDANCE + ["dump newyear.json"], server.url,
                                                           extra=["--lang", "th"], now=now)
        d = dumps["newyear.json"]
        check(text(d, VIEW + "/updatetxt").startswith("อัปเดตล่าสุด 3 ม.ค. 2571"),
              "the new Buddhist year: %r" % text(d, VIEW + "/updatetxt"))
        check(newest_term(d) == "ภาคเรียน 2 ปีการศึกษา 2570", "the academic year runs on: %r" % newest_term(d))


def leap_day(args, work):
    now = "2028-02-29T12:00"
    with SchoolServer(args.school_server, work, now) as server:
        pages = core(server, {"mode": "2", "uid": PARENT, "lang": "0"})["cardvar"]
        first_card_last_page = pages.split("\u2588")[0].split("\u00a6")[-1]
        days = [f.split(",")[0] for f in first_card_last_page.split("|")[1:]]
        check("29" in days, "the demo school spent nothing on 29 February: %r" % days)
        dumps, _ = Client(args.kelo, work, "leap").run(PARENT, CARDS + ["dump leap.json"], server.url, now=now)
        boxes = find(dumps["leap.json"]["stage"], "card/CardView/boxplace").get("children", [])
        shown_days = [find(b, "b1/txt1").get("text") for b in boxes]
        check(shown_days == days, "the card screen shows days %r, the server sent %r" % (shown_days, days))


def device_clock_ahead(args, work):
    # The school at noon; the phone's clock nine hours on, already in the evening.
    with SchoolServer(args.school_server, work) as server:
        client = Client(args.kelo, work, "ahead")
        ahead = "2027-01-20T21:00"
        dumps, events = client.run(PARENT, ATTENDANCE + ["dump first.json"], server.url, now=ahead)
        check(text(dumps["first.json"], VIEW + "/updatetxt") == "Last updated 20 Jan 2027 12:00",
              "not the school's day: %r" % text(dumps["first.json"], VIEW + "/updatetxt"))
        check(len(attendance_requests(events)) == 1, "the first start did not ask the server")
        # Started again at once: its cache is seconds old by the phone's clock and is drawn as it is.
        # Two minutes later by that clock it is stale, and the screen asks again.
        dumps, events = client.run(PARENT, ATTENDANCE + ["dump again.json", "clock +2m", "tap m1",
                                                         "until **/dashboxmain/cardplace/slot0 still %d" % UNTIL]
                                   + ATTENDANCE + [
            "until \"mode\":\"4\" logged %d" % UNTIL, "dump later.json"], server.url, now=ahead)
        check(len(attendance_requests(events)) == 1, "the fresh cache was not drawn, or the stale one was: %d requests"
              % len(attendance_requests(events)))
        check(text(dumps["again.json"], VIEW + "/updatetxt") == "Last updated 20 Jan 2027 12:00",
              "the cached screen: %r" % text(dumps["again.json"], VIEW + "/updatetxt"))


SCENARIOS = {f.__name__: f for f in (sunday_without_arrivals, between_terms, first_day_of_term, new_year_in_thai,
                                     leap_day, device_clock_ahead)}


def main():
    return run_scenario(__doc__, SCENARIOS)


if __name__ == "__main__":
    sys.exit(main())
