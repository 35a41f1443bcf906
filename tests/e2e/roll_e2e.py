#!/usr/bin/env python3
"""A school's own roll end to end: the sample roll imported into an empty store with the admin
commands, kelo-school-server serving it on loopback, kelo offscreen with a script.

A guardian of the sample roll signs in with her login and initial secret and sees her three
students' cards on the card screen and in its list. Exit status: 0 passed, 1 failed, 77 skipped.
"""

import os
import subprocess
import sys
import urllib.parse
import urllib.request
import uuid

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import SCHOOL_ZONE, UNTIL, Client, SchoolServer, check, find, run_scenario, state, text  # noqa: E402

SAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "school-server", "samples", "roll")
GUARDIAN, SECRET = "kanya.meesuk", "roll-sample-1"
HER_CARDS = ["51001", "51002", "52001"]
LIST = "card/CardView/listarea/cardlistplace"


def admin(server, *args):
    done = subprocess.run([server.program, "admin"] + list(args), capture_output=True, text=True, timeout=120)
    check(done.returncode == 0, "admin %s exited with %d:\n%s%s" % (args[0], done.returncode, done.stdout,
                                                                   done.stderr))
    check(SECRET not in done.stdout + done.stderr, "admin %s printed a secret" % args[0])
    return done.stdout


def card_ids(server, uid):
    """The card ids of the device's account, from the server's card reply (mode 2)."""
    body = urllib.parse.urlencode({"mode": "2", "uid": uid, "lang": "0"}).encode()
    with urllib.request.urlopen(server.url + "App_Core.php", body, timeout=10) as r:
        reply = dict(urllib.parse.parse_qsl(r.read().decode(), keep_blank_values=True))
    return [c.split("|")[1] for c in reply.get("cardlist", "").split("¦")[2:] if "|" in c]


def guardian_sees_her_students_cards(args, work):
    server = SchoolServer(args.school_server, work, seed=None)
    admin(server, "school", "--db", server.db, "--name-en", "Wat Pho Sample School", "--name-th",
          "โรงเรียนตัวอย่างวัดโพธิ์", "--timezone", SCHOOL_ZONE)
    added = admin(server, "import", "--db", server.db, "--from", SAMPLES)
    check("guardians.csv: added kanya.meesuk" in added, "the import did not add the guardian:\n" + added)
    with server:
        uid = "E2E-ROLL-" + uuid.uuid4().hex[:12]
        dumps, _ = Client(args.kelo, work, "roll").run(uid, [
            "until firstscreen/btnlist still %d" % UNTIL, "tap firstscreen/btnlist/b1",
            "until account/LoginForm/txtu still %d" % UNTIL,
            "tap account/LoginForm/txtu", "type " + GUARDIAN, "tap account/LoginForm/txtp", "type " + SECRET,
            "tap account/LoginForm/b1", "until firstscreen hidden %d" % UNTIL, "until m2 still %d" % UNTIL,
            "tap m2", "until card/CardView/card still %d" % UNTIL,
            "tap card/CardView/headbtn", "until %s/cardlist0 still %d" % (LIST, UNTIL), "dump cards.json"],
            server.url)
        check(card_ids(server, uid) == HER_CARDS, "the server gives her cards %r" % card_ids(server, uid))
    d = dumps["cards.json"]
    check(state(d, "USERN") == GUARDIAN, "the app belongs to %r, not %r" % (state(d, "USERN"), GUARDIAN))
    check(text(d, "card/CardView/idtxt") == HER_CARDS[0], "the card screen shows %r first, not %s" %
          (text(d, "card/CardView/idtxt"), HER_CARDS[0]))
    listed = [c["name"] for c in find(d["stage"], LIST).get("children", []) if c.get("name", "").startswith("cardlist")]
    check(listed[:3] == ["cardlist0", "cardlist1", "cardlist2"] and "cardlist3" not in listed,
          "the card list holds %r, not her three cards" % listed)


SCENARIOS = {"guardian_sees_her_students_cards": guardian_sees_her_students_cards}


def main():
    return run_scenario(__doc__, SCENARIOS)


if __name__ == "__main__":
    sys.exit(main())
