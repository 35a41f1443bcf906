#!/usr/bin/env python3
"""Start-up scenarios end to end: kelo-school-server on loopback, kelo offscreen with a script.

Each scenario starts the server with the demo school in a temporary folder (when it needs
one), runs `kelo --offscreen --script S --log L --docs D --uid U --server URL`, and checks the
display dump (stage tree, app state, open dialog) and the event log. Exit status: 0 passed,
1 failed, 77 skipped (a program is not built).
"""

import os
import sys
import uuid

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import (UNTIL, Client, SchoolServer, check, events_with, has_value, parsed, run_scenario,  # noqa: E402
                         runtime, seen, state)


# ---- Scenarios

def new_device_welcome(args, work):
    with SchoolServer(args.school_server, work) as server:
        uid = "E2E-NEW-" + uuid.uuid4().hex[:12]
        dumps, events = Client(args.kelo, work, "welcome").run(
            uid, ["until firstscreen/btnlist visible %d" % UNTIL, "dump welcome.json"], server.url)
        d = dumps["welcome.json"]
        check(state(d, "welcomeshow") == 1, "welcomeshow is %r, not 1" % state(d, "welcomeshow"))
        check(state(d, "INI") == 0, "INI is not 0 on the welcome pages")
        check(state(d, "firstrun") == 1, "firstrun is not 1 for a device without account")
        check(any(has_value(parsed(e), "mlist", "-1") for e in events), "no reply with mlist -1 in the event log")


def start_parent(args, work, server):
    uid = server.demo_parent()
    client = Client(args.kelo, work, "parent")
    dumps, events = client.run(uid, ["until m1 visible %d" % UNTIL, 'until "endpoint":"APP_Reg.php" logged %d' % UNTIL,
                                     "dump main.json"], server.url)
    d = dumps["main.json"]
    check(state(d, "INI") == 1, "INI is %r, not 1" % state(d, "INI"))
    check(state(d, "welcomeshow") == 0, "the welcome pages are up for a parent device")
    mlist = state(d, "MList")
    check(isinstance(mlist, list) and len(mlist) > 0, "MList from the server is empty: %r" % (mlist,))
    served = [r["reply"]["mlist"] for r in map(parsed, events_with(events, "App_Core.php"))
              if isinstance(r, dict) and isinstance(r.get("reply"), dict) and "mlist" in r["reply"]]
    check(served and mlist == served[0].split("\u00a6"),
          "MList %r is not the server's menu list %r" % (mlist, served[:1]))
    check(state(d, "UID") == uid, "the app runs as %r, not %r" % (state(d, "UID"), uid))
    registrations = [e for e in events_with(events, "APP_Reg.php") if uid in e]
    check(registrations, "no registration message (APP_Reg.php with the device's UID) in the event log")
    if runtime() == "qt":  # the browser keeps the app's files in its own storage
        pf = os.path.join(client.docs, "KELO", "Caches", "pf.cache")
        check(os.path.exists(pf), "the registration reply wrote no pf cache")
        with open(pf, encoding="utf-8") as f:
            check(len(f.read().split("\u00a6")) == 7,
                  "the pf cache is not seven fields (five, then the Facebook and LINE ids) joined by the broken bar")
    return client, uid, mlist


def parent_main_screens(args, work):
    with SchoolServer(args.school_server, work) as server:
        start_parent(args, work, server)


def parent_offline_from_cache(args, work):
    with SchoolServer(args.school_server, work) as server:
        client, uid, mlist = start_parent(args, work, server)
        cache = os.path.join(client.docs, "KELO", "Caches", "config.cache")
        check(os.path.exists(cache), "the online start left no config cache")
        dumps, events = client.run(uid, ["until m1 visible %d" % UNTIL, "dump offline.json"], server.url,
                                   ["--offline"])
    d = dumps["offline.json"]
    check(state(d, "INI") == 1, "the offline start did not reach the main screens")
    check(state(d, "OFFLINE") == 1, "OFFLINE is not 1 on an offline start")
    check(state(d, "MList") == mlist, "the cached menu %r differs from the server's %r" % (state(d, "MList"), mlist))


def network_goes_and_comes_back(args, work):
    """The network goes while the app runs: the attendance screen is drawn from its cache under the
    offline banner; once it is back, a pull on the screen asks the server again (nothing watches the
    network: the app counts itself offline until a reply arrives)."""
    with SchoolServer(args.school_server, work) as server:
        uid = server.demo_parent()
        enter = ["until m3 still %d" % UNTIL, "tap m3", "until time/AttendanceView/graph still %d" % UNTIL]
        leave = ["tap m1", "until **/dashboxmain/cardplace/slot0 still %d" % UNTIL]
        dumps, events = Client(args.kelo, work, "network").run(uid, enter + leave + [
            # A few minutes on, so that the cache is stale and each entry asks the server.
            "network off", "clock +3m"] + enter + ["until nonet visible %d" % UNTIL, "dump off.json"] + leave + [
            # The pull's spinner turns until the reply; then the screen settles.
            "network on"] + enter + ["drag time/AttendanceView/t1 0 900 24", "until reload/loadanim hidden %d" % UNTIL,
                                     "until time/AttendanceView/t1 still %d" % UNTIL, "dump on.json"],
            server.url)
    asked = [e for e in map(parsed, events_with(events, "App_Core.php"))
             if isinstance(e, dict) and e.get("fields", {}).get("mode") == "4"]
    check([e.get("status") for e in asked][:1] == [200], "the first entry did not reach the server: %r" % asked[:1])
    check(len(asked) >= 3 and asked[-1].get("status") == 200,
          "after the network came back the screen did not ask again: %r" % [e.get("status") for e in asked])
    check(any(e.get("status") != 200 for e in asked[1:-1]), "no request failed while the network was off")
    off = dumps["off.json"]
    check(seen(off, "time/AttendanceView/graph"), "the cached attendance screen is not drawn offline")


def new_device_offline_alert(args, work):
    uid = "E2E-OFF-" + uuid.uuid4().hex[:12]
    dumps, events = Client(args.kelo, work, "offline").run(uid, ["until system/alert visible %d" % UNTIL,
                                                                 "dump alert.json"], extra=["--offline"])
    d = dumps["alert.json"]
    dialog = d.get("dialog")
    check(isinstance(dialog, dict), "no dialog is open: %r" % (dialog,))
    check(dialog.get("title") == "No internet connection", "the open dialog is %r" % (dialog.get("title"),))
    check(state(d, "INI") == 0, "the app left the first screen")
    check(seen(d, "firstscreen/logo"), "the first screen's logo is not showing")
    check(not events_with(events, "App_Core.php"), "an offline start sent a request")


def android_permission_wait(args, work):
    with SchoolServer(args.school_server, work) as server:
        uid = "E2E-AND-" + uuid.uuid4().hex[:12]
        dumps, events = Client(args.kelo, work, "android").run(
            # While the prompt is up a quiet second must pass with nothing sent: a window for a
            # fault to show, not a wait for something to happen.
            uid, ["until system/permission visible %d" % UNTIL, "wait 1000", "dump asking.json",
                  "log before allowing", "choose 1", "until firstscreen/btnlist visible %d" % UNTIL,
                  "dump allowed.json"],
            server.url, ["--device", "android-hd"])
    asking = dumps["asking.json"]
    dialog = asking.get("dialog")
    check(isinstance(dialog, dict) and dialog.get("kind") == "permission", "no permission prompt: %r" % (dialog,))
    check(state(asking, "PERMISSION") == 0, "PERMISSION is not 0 while asking")
    marker = next((i for i, e in enumerate(events) if "before allowing" in e), None)
    check(marker is not None, "the script's marker is missing from the event log")
    check(not events_with(events[:marker], "App_Core.php"), "a request went out before the permissions were granted")
    configs = [e for e in events_with(events[marker:], "App_Core.php") if has_value(parsed(e), "mode", "0")]
    check(configs, "no configuration request after allowing")
    allowed = dumps["allowed.json"]
    check(state(allowed, "PERMISSION") == 1, "PERMISSION is not 1 after allowing")
    check(state(allowed, "welcomeshow") == 1, "the new device did not reach the welcome pages")


SCENARIOS = {f.__name__: f for f in (new_device_welcome, parent_main_screens, parent_offline_from_cache,
                                     new_device_offline_alert, android_permission_wait, network_goes_and_comes_back)}
NEEDS_SERVER = {"new_device_welcome", "parent_main_screens", "parent_offline_from_cache", "android_permission_wait",
                "network_goes_and_comes_back"}


def main():
    return run_scenario(__doc__, SCENARIOS, NEEDS_SERVER)


if __name__ == "__main__":
    sys.exit(main())
