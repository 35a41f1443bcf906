#!/usr/bin/env python3
"""The web app's offline start end to end: the demo parent signs in on the real school server
and sees the dashboard; then the server is stopped and the browser starts offline with the same
profile: the app starts from its service worker and caches, reaches the main screens from the
cached configuration and shows the offline banner. Runs with KELO_RUNTIME=web.
Exit status: 0 passed, 1 failed, 77 skipped (the web app or its tools are not there)."""

import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from e2e_support import UNTIL, Client, SchoolServer, check, run_scenario, seen, state  # noqa: E402


def parent_starts_offline(args, work):
    client = Client(args.kelo, work, "parent")
    with SchoolServer(args.school_server, work) as server:
        uid = server.demo_parent()
        url = server.url
        online, _ = client.run(uid, ["until **/dashboxmain/cardplace/slot0 still %d" % UNTIL, "dump online.json"], url)
        menu = state(online["online.json"], "MList")
        check(state(online["online.json"], "INI") == 1 and menu, "the online start did not reach the main screens")
    dumps, _ = client.run(uid, ["until nonet visible %d" % UNTIL, "dump offline.json",
                                "until **/dashboxmain/cardplace/slot0 visible %d" % UNTIL], url, ["--offline"])
    d = dumps["offline.json"]
    check(state(d, "INI") == 1, "the offline start did not reach the main screens")
    check(state(d, "OFFLINE") == 1, "OFFLINE is not 1 on an offline start")
    check(state(d, "nonet") == 1 and seen(d, "nonet"), "the offline banner is not showing")
    check(state(d, "MList") == menu, "the cached menu %r differs from the online one %r" % (state(d, "MList"), menu))


SCENARIOS = {f.__name__: f for f in (parent_starts_offline,)}

if __name__ == "__main__":
    sys.exit(run_scenario(__doc__.splitlines()[0], SCENARIOS))
