#!/usr/bin/env python3
"""Push messages end to end: kelo-school-server with the demo school on loopback, and kelo
offscreen whose simulated push service is a Web Push receiver on loopback.

The parent's device starts, registers its subscription as its push token and waits; a teacher's
device gives a habit to the parent's child; the server's delivery worker encrypts the message
for the parent's device, which opens it itself and shows the banner; a tap on the banner opens
the habit screen. A gate reader's arrival,
sent with the school's gate token, reaches both devices of one family.
Exit status: 0 passed, 1 failed, 77 skipped (a program is not built).
"""

import json
import os
import sqlite3
import sys
import time
import urllib.parse
import urllib.request

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import (RUN_TIMEOUT, UNTIL, Client, Failed, SchoolServer, check, find, parsed,  # noqa: E402
                         run_scenario, seen, state)

PARENT = "DEMO-PARENT-01"  # the parent of 41001
TEACHER = "DEMO-TEACHER-01"  # the teacher of P.4/1
MAIN = ["until firstscreen hidden %d" % UNTIL, "until m1 visible %d" % UNTIL]


def subscription(server, uid):
    """The device's push token when it is a Web Push subscription, else None."""
    with sqlite3.connect(server.db, timeout=10) as db:
        row = db.execute("SELECT push_token FROM devices WHERE uid = ?", (uid,)).fetchone()
    try:
        token = json.loads(row[0]) if row and row[0] else None
    except ValueError:
        return None
    return token if isinstance(token, dict) and "p256dh" in token else None


def wait_for(what, condition, run):
    deadline = time.time() + RUN_TIMEOUT
    while time.time() < deadline:
        value = condition()
        if value:
            return value
        check(run.proc.poll() is None, "kelo ended before %s" % what)
        time.sleep(0.1)
    raise Failed("no %s within %d s" % (what, RUN_TIMEOUT))


def texts(node):
    """Every text the node and its children draw, run by run."""
    out = [node["text"]] if node.get("text") else []
    out.extend(r["text"] for r in node.get("runs", []) if r.get("text"))
    for c in node.get("children", []):
        out.extend(texts(c))
    return out


def habit_reaches_parent(args, work):
    with SchoolServer(args.school_server, work) as server:
        parent = Client(args.kelo, work, "parent").start(
            PARENT, MAIN + ['until "event":"message" logged %d' % UNTIL, "until system/banner visible", "dump banner.json",
                            # A tap on the banner opens the habit screen, which loads.
                            "tap system/banner", 'until "mode":"5" logged %d' % UNTIL, "dump opened.json"],
            server.url, ["--device", "android-hd", "--grant-permissions"])
        token = wait_for("push subscription at the server", lambda: subscription(server, PARENT), parent)
        check(token["endpoint"].startswith("http://127.0.0.1:"), "not a loopback endpoint: %r" % token["endpoint"])
        # The teacher's device gives habit 13 to 41001, as her give-habit panel sends it.
        form = urllib.parse.urlencode({"mode": "5010", "uid": TEACHER, "lang": "0",
                                       "val": "13|41001|2027-01-20-11-30"}).encode()
        with urllib.request.urlopen(server.url + "App_Core.php", form, timeout=10) as r:
            reply = dict(urllib.parse.parse_qsl(r.read().decode()))
        check(reply.get("ret") == "1", "the habit was not given: %r" % reply)
        dumps, events = parent.finish()
    messages = [parsed(e) for e in events if '"event":"message"' in e]
    check(len(messages) == 1, "the parent's device got %d messages: %r" % (len(messages), messages))
    message = messages[0]
    check(message.get("kind") == "habit" and message.get("screen") == "5", "not a habit message: %r" % message)
    shown = texts(find(dumps["banner.json"]["stage"], "system/banner"))
    check(any(message["title"] in t and message["body"] in t for t in shown),
          "the banner does not show %r: %r" % (message, shown))
    check(state(dumps["opened.json"], "nowM") == 5, "the tapped banner did not open the habit screen")
    check(not seen(dumps["opened.json"], "system/banner"), "the tapped banner stays")


def arrival_reaches_both_devices(args, work):
    """A gate reader's arrival of card 41003 reaches the phone and the tablet of its family."""
    gate_token = "e2e-gate-" + os.urandom(8).hex()
    config = os.path.join(work, "server.conf")
    with open(config, "w", encoding="utf-8") as f:
        f.write("gate-token = %s\n" % gate_token)
    script = MAIN + ['until "event":"message" logged %d' % UNTIL, "until system/banner visible", "dump banner.json"]
    with SchoolServer(args.school_server, work, extra=["--config", config]) as server:
        runs = {uid: Client(args.kelo, work, uid.lower()).start(uid, script, server.url,
                                                                 ["--device", "android-hd", "--grant-permissions"])
                for uid in ("DEMO-PARENT-02", "DEMO-PARENT-02-TABLET")}
        for uid, run in runs.items():
            wait_for("push subscription of %s at the server" % uid, lambda: subscription(server, uid), run)
        request = urllib.request.Request(server.url + "gate/arrival", b"card=41003",
                                         {"Authorization": "Bearer " + gate_token})
        with urllib.request.urlopen(request, timeout=10) as r:
            check(r.status == 200, "the gate's arrival was refused: %d" % r.status)
        finished = {uid: run.finish() for uid, run in runs.items()}
    for uid, (dumps, events) in finished.items():
        messages = [parsed(e) for e in events if '"event":"message"' in e]
        check(len(messages) == 1 and messages[0].get("kind") == "arrival" and messages[0].get("screen") == "4",
              "%s got %r" % (uid, messages))
        shown = texts(find(dumps["banner.json"]["stage"], "system/banner"))
        check(any(messages[0]["title"] in t for t in shown), "%s shows no arrival banner: %r" % (uid, shown))


SCENARIOS = {f.__name__: f for f in (habit_reaches_parent, arrival_reaches_both_devices)}


def main():
    return run_scenario(__doc__, SCENARIOS)


if __name__ == "__main__":
    sys.exit(main())
