#!/usr/bin/env python3
"""Card screen and card linking end to end: kelo-school-server on loopback, kelo offscreen.

The demo parent opens the card screen from the bottom menu and from the dashboard's wide tile
with her second card current, switches cards in the list and swipes the pages; removes a card
through the biometric prompt (the server's dashboard and card replies no longer hold it); links
cards by scanning the demo school's linking codes as pictures: a fresh code, the same code again,
an expired code, another device's main card (moved here after the sheet), and a student card's
face code (unrecognised, nothing sent). Exit status: 0 passed, 1 failed, 77 skipped.
"""

import os
import re
import subprocess
import sys
import urllib.parse
import urllib.request

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import (SCHOOL_DAY, UNTIL, Client, Failed, SchoolServer, check, events_with, parsed,  # noqa: E402
                         run_scenario)

PARENT = "DEMO-PARENT-01"
SHOWN = "until card/CardView/card still %d" % UNTIL
CARDS = ["until m2 still %d" % UNTIL, "tap m2", SHOWN]
LISTED = "until card/CardView/listarea/cardlistplace/cardlist0 still %d" % UNTIL
LIST = "card/CardView/listarea/cardlistplace/"


def node(dump, path):
    """The node at `path` (names from the stage, "/" apart) in a dump, searching every depth for the first name."""
    def find(n, names):
        if not names:
            return n
        for c in n.get("children", []):
            if c.get("name") == names[0]:
                found = find(c, names[1:])
                if found:
                    return found
        return None
    n = find(dump["stage"], path.split("/"))
    check(n is not None, "no node %s in the dump" % path)
    return n


def text_of(dump, path):
    return node(dump, path).get("text", "")


def shown_id(dump):
    return text_of(dump, "card/CardView/idtxt")


def current_dot(dump):
    dots = node(dump, "card/CardView/dotplace").get("children", [])
    return [i for i, d in enumerate(dots) if d.get("face") == 2]


def core(server, mode, uid, val=None):
    """A request to App_Core.php as the app sends it; the reply as a dict."""
    fields = {"mode": str(mode), "uid": uid, "lang": "0"}
    if val is not None:
        fields["val"] = val
    body = urllib.parse.urlencode(fields).encode()
    with urllib.request.urlopen(server.url + "App_Core.php", body, timeout=10) as r:
        return dict(urllib.parse.parse_qsl(r.read().decode(), keep_blank_values=True))


def codes(server):
    """The demo linking codes: (token, card, description, picture) from `demo-devices`."""
    out = subprocess.run([server.program, "demo-devices", "--db", server.db], capture_output=True, text=True,
                         timeout=30, check=True).stdout
    found = []
    for line in out.splitlines():
        m = re.match(r"code\s+(VRF\S+)\s+(\S+)\s+(.*)\(QR (.+)\)\s*$", line)
        if m:
            found.append((m.group(1), m.group(2), m.group(3), m.group(4)))
    check(found, "no linking codes in `demo-devices`:\n" + out)
    return found


def code_where(server, words):
    for c in codes(server):
        if words in c[2]:
            return c
    raise Failed("no demo code described with %r" % words)


def main_card_device(description):
    m = re.search(r"main card of (\S+?):", description)
    check(m, "no other device named in %r" % description)
    return m.group(1)


def dialog(dump):
    d = dump.get("dialog")
    check(isinstance(d, dict), "no dialog open")
    return d


def core_modes(events):
    modes = []
    for e in events_with(events, "App_Core.php"):
        p = parsed(e)
        if isinstance(p, dict):
            fields = p.get("fields", {})
            if isinstance(fields, dict) and "mode" in fields:
                modes.append(fields["mode"])
            elif isinstance(fields, list):
                modes += [v for k, v in fields if k == "mode"]
    return modes


def browse(args, work):
    with SchoolServer(args.school_server, work) as server:
        client = Client(args.kelo, work, "browse")
        cards = core(server, 2, PARENT)["cardlist"].split("¦")[2:]
        ids = [c.split("|")[1] for c in cards]
        check(len(ids) >= 3, "the demo parent has %d cards" % len(ids))
        dumps, _ = client.run(PARENT, CARDS + [
            "dump menu.json",
            "tap card/CardView/headbtn", LISTED, "dump open.json",
            "tap " + LIST + "cardlist1", "until %s still %d" % (LIST[:-1], UNTIL), SHOWN, "dump second.json",
            "drag card/CardView/strip/cardplace/cardgraph2 150 0 12", "until card/CardView/strip/cardplace still %d" % UNTIL,
            "dump swiped.json",
        ], server.url)
        d = dumps["menu.json"]
        check(shown_id(d) == ids[0], "the card screen shows %r first, not %r" % (shown_id(d), ids[0]))
        pages = node(d, "card/CardView/strip/cardplace").get("children", [])
        check(len(pages) == 3, "the first card has %d pages, not 3" % len(pages))
        check(current_dot(d) == [2], "the last page is not the current one: %r" % current_dot(d))
        check(node(dumps["open.json"], "card/CardView/headbtn/liststa")["face"] == 2, "the list did not open")
        rows = [c["name"] for c in node(dumps["open.json"], LIST[:-1]).get("children", [])]
        check(rows[:len(ids)] == ["cardlist%d" % i for i in range(len(ids))] and "cardlistadd" in rows,
              "the list rows are %r" % rows)
        check(shown_id(dumps["second.json"]) == ids[1], "the list row did not switch to %r" % ids[1])
        check(current_dot(dumps["swiped.json"]) == [1], "a swipe right did not turn back one page")
        boxes = node(dumps["swiped.json"], "card/CardView/boxplace").get("children", [])
        check(boxes, "the previous month shows no day boxes")

        # The dashboard's wide tile with the second card current opens the card screen on it.
        dumps, _ = client.run(PARENT, [
            "until **/dashboxmain/cardplace/slot0 still %d" % UNTIL,
            "drag **/cardplace/slot0/inside/darea -150 0 12", "until **/dashboxmain/cardplace/slot1 still %d" % UNTIL,
            "tap **/dashboxmain/open", SHOWN, "dump tile.json",
        ], server.url)
        d = dumps["tile.json"]
        check(shown_id(d) == ids[1], "the tile opened the card screen on %r, not %r" % (shown_id(d), ids[1]))
        check(d["app"].get("PARA") == "", "PARA was not taken: %r" % d["app"].get("PARA"))


def removal(args, work, now=SCHOOL_DAY):
    with SchoolServer(args.school_server, work, now) as server:
        cards = core(server, 2, PARENT)["cardlist"].split("¦")[2:]
        removed = cards[1].split("|")[1]
        check(len(cards) >= 3, "the demo parent has %d cards" % len(cards))
        dumps, events = Client(args.kelo, work, "remove").run(PARENT, CARDS + [
            "tap card/CardView/headbtn", LISTED, "tap " + LIST + "cardlist1", "until %s still %d" % (LIST[:-1], UNTIL),
            # The buttons under the day boxes, brought up as a finger would.
            SHOWN, "drag card/CardView/t2 0 -3000 12", "until card/CardView still %d" % UNTIL,
            "tap card/CardView/lastbtn/lastb1", "until system/biometric visible %d" % UNTIL, "dump prompt.json",
            "choose 1", "until system/sheet visible %d" % UNTIL,
            "dump sheet.json", "choose 1", "until system/alert/opt1 visible %d" % UNTIL, "dump removed.json", "choose 1",
        ] + reloaded(len(cards), -1) + ["dump after.json"], server.url, now=now)
        check(dialog(dumps["prompt.json"])["kind"] == "biometric", "no biometric prompt before the removal")
        sheet = dialog(dumps["sheet.json"])
        check(sheet["title"] == "Remove linked card" and sheet["options"] == ["Confirm to remove"],
              "not the removal sheet: %r" % sheet)
        alert = dialog(dumps["removed.json"])
        check(alert["title"] == "Card Removed" and alert["message"] == "Card %s removed." % removed,
              "not the removed alert: %r" % alert)
        check("2001" in core_modes(events), "no removal request was sent")
        check(shown_id(dumps["after.json"]) != removed, "the card screen still shows the removed card")
        check(removed not in core(server, 2, PARENT)["cardlist"], "the server's card reply still holds the card")
        check(removed not in core(server, 1, PARENT)["dashvar"], "the server's dashboard still holds the card")


def card_count(server):
    return len(core(server, 2, PARENT)["cardlist"].split("¦")[2:])


def reloaded(rows, change):
    """Waits for the card screen's reload after a removal (`change` -1), a link or a move (+1): its
    list, which held `rows` cards, holds one fewer or one more; then the screen has settled."""
    if change > 0:
        return ["until %scardlist%d visible %d" % (LIST, rows, UNTIL), SHOWN]
    # The last row gone, and the rows before it back (should the list be emptied before its rebuild).
    return ["until %scardlist%d hidden %d" % (LIST, rows - 1, UNTIL),
            "until %scardlist%d visible %d" % (LIST, rows - 2, UNTIL), SHOWN]


def scan_lines(picture):
    return CARDS + ["tap card/CardView/headbtn", LISTED, "tap " + LIST + "cardlistadd",
                    "until system/scanner/cancel visible %d" % UNTIL, "scan " + picture]


def linking(args, work):
    with SchoolServer(args.school_server, work) as server:
        client = Client(args.kelo, work, "link")
        fresh = code_where(server, "not linked yet: links on the first scan")
        expired = code_where(server, "expired")
        elsewhere = code_where(server, "main card of")
        other = main_card_device(elsewhere[2])
        check(elsewhere[1] in core(server, 2, other)["cardlist"], "the other device does not hold its main card")

        # A fresh code: success, then the card screen from the server with the new card selected.
        rows = card_count(server)
        dumps, _ = client.run(PARENT, scan_lines(fresh[3]) + [
            "until system/alert/opt1 visible %d" % UNTIL, "dump success.json", "choose 1"] + reloaded(rows, 1) + [
            "dump linked.json"], server.url, ["--scan-dir", os.path.dirname(fresh[3])])
        alert = dialog(dumps["success.json"])
        check(alert["title"] == "Success!" and alert["message"] == "Card %s Verified." % fresh[1],
              "not the success alert: %r" % alert)
        check(shown_id(dumps["linked.json"]) == fresh[1], "the card screen shows %r, not the new card %r"
              % (shown_id(dumps["linked.json"]), fresh[1]))

        # The same code again, and an expired one.
        for code, title in ((fresh, "Sorry! You already added this card."), (expired, "Sorry! This QR code expired.")):
            dumps, _ = client.run(PARENT, scan_lines(code[3]) + [
                "until system/alert/opt1 visible %d" % UNTIL, "dump outcome.json"], server.url)
            check(dialog(dumps["outcome.json"])["title"] == title, "not the alert %r: %r"
                  % (title, dialog(dumps["outcome.json"])))

        # Another device's main card: the sheet, the move, the other device no longer holds it.
        rows = card_count(server)
        dumps, _ = client.run(PARENT, scan_lines(elsewhere[3]) + [
            "until system/sheet/opt1 visible %d" % UNTIL, "dump sheet.json", "choose 1",
            "until system/alert/opt1 visible %d" % UNTIL, "dump moved.json", "choose 1"] + reloaded(rows, 1) + [
            "dump after.json"], server.url)
        sheet = dialog(dumps["sheet.json"])
        check(sheet["title"] == "This card already registered as main card on another device",
              "not the replace sheet: %r" % sheet)
        check(dialog(dumps["moved.json"])["message"] == "Card %s Verified." % elsewhere[1], "the move did not succeed")
        check(shown_id(dumps["after.json"]) == elsewhere[1], "the card screen is not on the moved card")
        check(elsewhere[1] not in core(server, 2, other)["cardlist"], "the other device still holds the card")

        # A student card's face code, read from a picture of the card face: unrecognised, nothing sent.
        face = os.path.join(work, "face.png")
        dumps, events = client.run(PARENT, CARDS + [
            "shot %s card/CardView/card/cardselect/inside/qrframe" % face,
            "tap card/CardView/headbtn", LISTED, "tap " + LIST + "cardlistadd",
            "until system/scanner/cancel visible %d" % UNTIL, "scan " + face,
            "until system/alert/opt1 visible %d" % UNTIL, "dump face.json"], server.url)
        check(dialog(dumps["face.json"])["title"] == "Sorry! Unrecognised QR code.", "no unrecognised alert")
        check("2000" not in core_modes(events) and "5003" not in core_modes(events),
              "a student code outside the give-habit panel was sent")


SCENARIOS = {f.__name__: f for f in (browse, removal, linking)}
# The same removal when the card's current page holds two days (the second of a month) and none (a
# month whose first days are a holiday and a weekend).
SCENARIOS["removal_early_in_month"] = lambda args, work: removal(args, work, "2027-02-02T12:00")
SCENARIOS["removal_in_an_empty_month"] = lambda args, work: removal(args, work, "2027-01-03T08:10")


def main():
    return run_scenario(__doc__, SCENARIOS)


if __name__ == "__main__":
    sys.exit(main())
