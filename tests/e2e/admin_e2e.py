#!/usr/bin/env python3
"""The operator's commands end to end: a demo parent's phone on its main screens is revoked with
`kelo-school-server admin revoke`; at its next start the app asks the server, finds no account
and shows the welcome pages. Exit status: 0 passed, 1 failed, 77 skipped (a program is not built).
"""

import hashlib
import os
import subprocess
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import (START_TIMEOUT, UNTIL, Client, SchoolServer, check, events_with, has_value, parsed,  # noqa: E402
                         run_scenario, seen, state)


def admin(server, *args):
    return subprocess.run([server.program, "admin"] + list(args), capture_output=True, text=True,
                          timeout=START_TIMEOUT)


def revoked_device_returns_to_welcome(args, work):
    with SchoolServer(args.school_server, work) as server:
        uid = server.demo_parent()
        client = Client(args.kelo, work, "parent")
        dumps, _ = client.run(uid, ["until m1 visible %d" % UNTIL, "dump main.json"], server.url)
        check(state(dumps["main.json"], "INI") == 1, "the demo parent's phone did not reach the main screens")

        # The operator finds the phone by its owner's card and revokes it by the listed name.
        short = hashlib.md5(uid.encode()).hexdigest()[:8]
        listed = admin(server, "devices", "--db", server.db, "--person", "41001")
        check(listed.returncode == 0 and short in listed.stdout, "the phone is not listed:\n%s%s" %
              (listed.stdout, listed.stderr))
        revoked = admin(server, "revoke", "--db", server.db, short)
        check(revoked.returncode == 0, "revoke failed:\n%s%s" % (revoked.stdout, revoked.stderr))

        dumps, events = client.run(uid, ["until firstscreen/btnlist still %d" % UNTIL, "dump welcome.json"],
                                   server.url)
    d = dumps["welcome.json"]
    check(state(d, "welcomeshow") == 1, "welcomeshow is %r, not 1" % state(d, "welcomeshow"))
    check(state(d, "INI") == 0, "INI is not 0 on the welcome pages")
    check(seen(d, "firstscreen/btnlist"), "the welcome pages' buttons are not showing")
    check(any(has_value(parsed(e), "mlist", "-1") for e in events_with(events, "App_Core.php")),
          "the server did not answer the revoked phone's start with mlist -1")


SCENARIOS = {f.__name__: f for f in (revoked_device_returns_to_welcome,)}


def main():
    return run_scenario(__doc__, SCENARIOS)


if __name__ == "__main__":
    sys.exit(main())
