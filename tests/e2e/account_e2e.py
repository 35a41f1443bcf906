#!/usr/bin/env python3
"""Sign-in scenarios end to end: kelo-school-server on loopback, kelo offscreen with a script.

A new device skips the sign-in and reaches the main screens; another signs in with a demo
account's username and password and reaches that account's main screens; a wrong password
shows the warning on the form. Exit status: 0 passed, 1 failed, 77 skipped (a program is
not built).
"""

import hashlib
import json
import os
import subprocess
import sys
import uuid

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import (UNTIL, Client, Failed, SchoolServer, check, events_with, run_scenario, seen,  # noqa: E402
                         state)

# The welcome pages' button list has come in and stopped.
WELCOME = ["until firstscreen/btnlist still %d" % UNTIL]
# The first screen has faded out and the menu of the main screens is up.
MAIN = ["until firstscreen hidden %d" % UNTIL, "until m1 visible %d" % UNTIL]


def demo_account(server):
    """(username, password) of a demo account: `demo-devices` lists `account USERNAME PASSWORD ROLE ...`."""
    out = subprocess.run([server.program, "demo-devices", "--db", server.db], capture_output=True, text=True,
                         timeout=30, check=True).stdout
    for line in out.splitlines():
        parts = line.split()
        if len(parts) >= 3 and parts[0] == "account":
            return parts[1], parts[2]
    raise Failed("no account line in `demo-devices`:\n" + out)


def sign_in_lines(username, password):
    return WELCOME + ["tap firstscreen/btnlist/b1", "until account/LoginForm/txtu still %d" % UNTIL,
                      "tap account/LoginForm/txtu", "type " + username,
                      "tap account/LoginForm/txtp", "type " + password,
                      "tap account/LoginForm/b1"]


def node(dump, path):
    n = dump["stage"]
    for name in path.split("/"):
        n = next((c for c in n.get("children", []) if c.get("name") == name), None)
        check(n is not None, "no node %s in the dump" % path)
    return n


def text_of(dump, path):
    return node(dump, path).get("text", "")


def new_device_skip(args, work):
    with SchoolServer(args.school_server, work) as server:
        uid = "E2E-SKIP-" + uuid.uuid4().hex[:12]
        dumps, events = Client(args.kelo, work, "skip").run(
            uid, WELCOME + ["tap firstscreen/btnlist/b4", "until system/option visible %d" % UNTIL, "dump warning.json",
                            "choose 1"] + MAIN + ['until "endpoint":"APP_Reg.php" logged %d' % UNTIL, "dump main.json"],
            server.url)
    warning = dumps["warning.json"].get("dialog")
    check(isinstance(warning, dict) and warning.get("title") == "Warning! Your information will be not save",
          "no skip warning: %r" % (warning,))
    d = dumps["main.json"]
    check(state(d, "INI") == 1, "INI is %r after the skip, not 1" % state(d, "INI"))
    check(state(d, "welcomeshow") == 0, "the welcome pages are still up")
    check(len(state(d, "MList")) > 0, "no menu list after the skip")
    check([e for e in events_with(events, "APP_Reg.php") if uid in e], "no registration message for the device")


def new_device_password_sign_in(args, work):
    with SchoolServer(args.school_server, work) as server:
        username, password = demo_account(server)
        uid = "E2E-PWD-" + uuid.uuid4().hex[:12]
        dumps, events = Client(args.kelo, work, "signin").run(
            uid, sign_in_lines(username, password) + MAIN + ["until notitoken logged %d" % UNTIL, "dump main.json"],
            server.url)
    d = dumps["main.json"]
    check(state(d, "INI") == 1, "INI is %r after the sign-in, not 1" % state(d, "INI"))
    check(state(d, "USERN") == username, "the app belongs to %r, not %r" % (state(d, "USERN"), username))
    check(len(state(d, "MList")) > 0, "no menu list for the account")
    check(state(d, "DISPLAYNAME") != "", "no display name for the account")
    check(not seen(d, "account"), "the sign-in panel is still up")
    check(not seen(d, "firstscreen"), "the first screen is still up")
    check(events_with(events, "notitoken"), "no push token message after the sign-in")
    check(password not in "\n".join(events), "the password itself went into the event log")


def sign_in_digest_stays_secret(args, work):
    """After a sign-in and the requests that follow it, the password's digest is nowhere."""
    with SchoolServer(args.school_server, work) as server:
        username, password = demo_account(server)
        digest = hashlib.md5(password.lower().replace("@", "", 1).encode()).hexdigest()
        uid = "E2E-DIGEST-" + uuid.uuid4().hex[:12]
        client = Client(args.kelo, work, "digest")
        dumps, events = client.run(
            uid, sign_in_lines(username, password) + ["until **/dashbox visible %d" % UNTIL, "dump main.json"], server.url)
    check(events_with(events, "1001"), "no sign-in request in the event log")
    check(events_with(events, '"mode":"1"'), "no dashboard request after the sign-in")
    check(digest not in "\n".join(events), "the digest went into the event log")
    check(digest not in client.stderr, "the digest went to stderr")
    check(digest not in json.dumps(dumps["main.json"]), "the digest is in the display dump")
    for top, _, names in os.walk(client.docs):
        for name in names:
            with open(os.path.join(top, name), "rb") as f:
                check(digest.encode() not in f.read(), "the digest is in %s" % os.path.join(top, name))


def wrong_password_warning(args, work):
    with SchoolServer(args.school_server, work) as server:
        username, password = demo_account(server)
        uid = "E2E-BAD-" + uuid.uuid4().hex[:12]
        dumps, _ = Client(args.kelo, work, "wrong").run(
            uid, sign_in_lines(username, password + "-not") + ["until account/LoginForm/warn visible %d" % UNTIL,
                                                               "dump form.json"], server.url)
    d = dumps["form.json"]
    check(seen(d, "account/LoginForm/warn"), "no warning after a wrong password")
    check(not seen(d, "account/LoginForm/loading"), "the busy mark is still turning")
    check(seen(d, "account/LoginForm/php"), "the password placeholder is not back")
    check(state(d, "INI") == 0, "a wrong password reached the main screens")
    user = text_of(d, "account/LoginForm/txtu")
    check(user in ("", username), "the username field holds %r" % user)
    if user:
        check(text_of(d, "account/LoginForm/txtp") == "", "the password field was not emptied")


SCENARIOS = {f.__name__: f for f in (new_device_skip, new_device_password_sign_in, sign_in_digest_stays_secret,
                                     wrong_password_warning)}


def main():
    return run_scenario(__doc__, SCENARIOS)


if __name__ == "__main__":
    sys.exit(main())
