#!/usr/bin/env python3
"""Social sign-in, account removal and push registration end to end: kelo-school-server on
loopback, kelo offscreen with a script.

A new device signs in with the demo Facebook identity that has an account and reaches that
account's main screens; a new device signs in with a new LINE identity and gets an account of
its own, and one with the demo parent's LINE identity gets her account and cards back; the
demo parent removes her account from the settings screen through the biometric prompt and
the sheet, and sees the welcome pages with nothing of the account left in the documents
folder; the push tokens of an Android and of an Apple device reach the server; after each sign-in
kind and its push registration no token or digest is in the event log, stderr, a dump or the
documents folder. Exit status:
0 passed, 1 failed, 77 skipped (a program is not built).
"""

import hashlib
import json
import os
import sqlite3
import subprocess
import sys
import urllib.parse
import urllib.request
import uuid

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import (START_TIMEOUT, UNTIL, Client, Failed, SchoolServer, check, run_scenario, seen,  # noqa: E402
                         state)

# The welcome pages' button list has come in and stopped.
WELCOME = ["until firstscreen/btnlist still %d" % UNTIL]
# The first screen has faded out and the menu of the main screens is up.
MAIN = ["until firstscreen hidden %d" % UNTIL, "until m1 visible %d" % UNTIL]
SHEET = ["until system/social visible %d" % UNTIL, "dump sheet.json"]


def social_flags(server, work):
    """The accounts file of the demo identities, and the flags that point kelo at it."""
    accounts = os.path.join(work, "social-accounts.txt")
    subprocess.run([server.program, "demo-devices", "--db", server.db, "--social-accounts", accounts,
                    "--server", server.url], capture_output=True, text=True, timeout=START_TIMEOUT, check=True)
    return ["--social-accounts", accounts, "--graph", server.url + "graph/"]


def sheet_position(work, service, name):
    """The option of the `service` sheet that continues as `name`: the sheets list the
    accounts file's accounts of that service in its order."""
    with open(os.path.join(work, "social-accounts.txt"), encoding="utf-8") as f:
        rows = [dict(urllib.parse.parse_qsl(line.strip(), keep_blank_values=True)) for line in f if line.strip()]
    rows = [r for r in rows if r.get("service") == service]
    names = [r.get("display") or (r.get("first", "") + " " + r.get("last", "")) for r in rows]
    check(name in names, "no %s account %r in the accounts file: %r" % (service, name, names))
    return names.index(name) + 1


def line_sign_in(args, work, server, uid, name):
    flags = social_flags(server, work)
    position = sheet_position(work, "line", name)
    return Client(args.kelo, work, "line").run(
        uid, WELCOME + ["tap firstscreen/btnlist/b2"] + SHEET + ["choose %d" % position] + MAIN +
        ['until "mode":"1" logged %d' % UNTIL, "dump main.json"], server.url, flags)


def configuration(server, uid):
    """The server's mode 0 reply for the device, decoded."""
    body = urllib.parse.urlencode({"mode": "0", "uid": uid, "lang": "0"}).encode()
    with urllib.request.urlopen(server.url + "App_Core.php", body, timeout=10) as reply:
        return dict(urllib.parse.parse_qsl(reply.read().decode("utf-8"), keep_blank_values=True))


def push_record(server, uid):
    with sqlite3.connect(server.db, timeout=10) as db:
        row = db.execute("SELECT push_token, push_type FROM devices WHERE uid = ?", (uid,)).fetchone()
    return row or ("", 0)


def facebook_account_main_screens(args, work):
    with SchoolServer(args.school_server, work) as server:
        uid = "E2E-FB-" + uuid.uuid4().hex[:12]
        dumps, events = Client(args.kelo, work, "facebook").run(
            uid, WELCOME + ["tap firstscreen/btnlist/b3"] + SHEET + ["choose 1"] + MAIN + ["dump main.json"],
            server.url, social_flags(server, work))
        config = configuration(server, uid)
    sheet = dumps["sheet.json"].get("dialog") or {}
    check(sheet.get("kind") == "social" and sheet.get("service") == "facebook", "no Facebook sheet: %r" % sheet)
    check("Napat Wongyai" in sheet.get("options", []), "the sheet offers %r" % sheet.get("options"))
    d = dumps["main.json"]
    check(state(d, "INI") == 1, "INI is %r after the Facebook sign-in" % state(d, "INI"))
    check(state(d, "FBID") == "100000000000003", "FBID is %r" % state(d, "FBID"))
    check(state(d, "DISPLAYNAME") == "Napat Wongyai", "display name %r" % state(d, "DISPLAYNAME"))
    check(state(d, "Uemail") == "napat.wongyai@example.com", "e-mail %r" % state(d, "Uemail"))
    check(len(state(d, "MList")) > 0, "no menu list for the account")
    check(config.get("fbid") == "100000000000003", "the server did not link the device: %r" % config)
    check([e for e in events if '"endpoint":"me"' in e and '"status":200' in e], "no Graph lookup answered")


def line_new_account(args, work):
    with SchoolServer(args.school_server, work) as server:
        uid = "E2E-LINE-" + uuid.uuid4().hex[:12]
        dumps, _ = line_sign_in(args, work, server, uid, "Pim Saelim")
        config = configuration(server, uid)
        others = configuration(server, "DEMO-PARENT-01")
    sheet = dumps["sheet.json"].get("dialog") or {}
    check(sheet.get("kind") == "social" and sheet.get("service") == "line", "no LINE sheet: %r" % sheet)
    d = dumps["main.json"]
    check(state(d, "INI") == 1, "INI is %r after the LINE sign-in" % state(d, "INI"))
    check(state(d, "LINEUID").startswith("U"), "LINEUID is %r" % state(d, "LINEUID"))
    check(config.get("mlist") not in (None, "", "-1"), "the device has no account: %r" % config)
    check(config.get("lineuid") == state(d, "LINEUID"), "the account holds LINE id %r" % config.get("lineuid"))
    check(config.get("displayname") != others.get("displayname"), "the device joined another account")


def line_reinstall_brings_the_account_back(args, work):
    with SchoolServer(args.school_server, work) as server:
        parent = server.demo_parent()
        uid = "E2E-REINSTALL-" + uuid.uuid4().hex[:12]
        dumps, events = line_sign_in(args, work, server, uid, "Somsri Jaidee")
        mine, hers = configuration(server, uid), configuration(server, parent)
    d = dumps["main.json"]
    check(state(d, "INI") == 1, "INI is %r after the LINE sign-in" % state(d, "INI"))
    check(mine.get("displayname") == hers.get("displayname") == "Somsri Jaidee",
          "the device has %r, the demo parent %r" % (mine.get("displayname"), hers.get("displayname")))
    check(mine.get("mlist") == hers.get("mlist"), "another menu: %r / %r" % (mine.get("mlist"), hers.get("mlist")))
    check([e for e in events if '"mode":"1"' in e and "41001" in e], "her cards did not come back to the dashboard")


def parent_removes_account(args, work):
    with SchoolServer(args.school_server, work) as server:
        uid = server.demo_parent()
        client = Client(args.kelo, work, "remove")
        dumps, events = client.run(
            uid, MAIN + ["tap pf", "until mainmenu/menuitem/setting still %d" % UNTIL, "tap mainmenu/menuitem/setting",
                         "until setting/inside/bg still %d" % UNTIL, "dump settings.json", "tap setting/inside/b3",
                         "until system/biometric visible %d" % UNTIL, "dump biometric.json", "choose 1",
                         "until system/sheet visible %d" % UNTIL, "dump sheet.json", "choose 1",
                         "until firstscreen/btnlist still %d" % UNTIL, "dump welcome.json"],
            server.url)
        config = configuration(server, uid)
        app_folder = os.path.join(client.docs, "KELO")
        left = [os.path.join(r, f) for r, _, fs in os.walk(app_folder) for f in fs]
    check(seen(dumps["settings.json"], "setting/inside/bg"), "the settings screen did not show its rows")
    bio = dumps["biometric.json"].get("dialog") or {}
    check(bio.get("kind") == "biometric", "no biometric prompt: %r" % bio)
    sheet = dumps["sheet.json"].get("dialog") or {}
    check(sheet.get("title") == "Deactivate and remove your account", "no removal sheet: %r" % sheet)
    d = dumps["welcome.json"]
    check(seen(d, "firstscreen"), "the welcome pages did not come back")
    check(state(d, "INI") == 0 and state(d, "firstrun") == 1, "INI %r firstrun %r" % (state(d, "INI"),
                                                                                     state(d, "firstrun")))
    check(not left, "files of the account are left: %r" % left[:5])
    check(config.get("mlist") == "-1", "the server still answers %r for the device" % config.get("mlist"))
    check([e for e in events if '"mode":"2003"' in e], "no mode 2003 was sent")


def push_tokens_reach_server(args, work):
    with SchoolServer(args.school_server, work) as server:
        uid = server.demo_parent()
        results = []
        for device, extra, answers in (("android-hd", ["--grant-permissions"], []),
                                       ("iphone-x", ["--push-permission", "ask"],
                                        ["until system/permission visible %d" % UNTIL, "dump prompt.json",
                                         "choose 1"])):
            dumps, _ = Client(args.kelo, work, "push-" + device).run(
                uid, answers + MAIN + ["until notitoken logged %d" % UNTIL], server.url, ["--device", device] + extra)
            results.append((device, dumps, push_record(server, uid)))
    for device, dumps, (token, kind) in results:
        check(token != "", "no push token of the %s device reached the server" % device)
        want = 1 if device == "iphone-x" else 2
        check(kind == want, "the %s device registered type %r, not %r" % (device, kind, want))
        if device == "iphone-x":
            prompt = dumps["prompt.json"].get("dialog") or {}
            check("Notifications" in prompt.get("title", ""), "no notification prompt: %r" % prompt)


def demo_account(server):
    """(username, password) of a demo account: `demo-devices` lists `account USERNAME PASSWORD ROLE ...`."""
    out = subprocess.run([server.program, "demo-devices", "--db", server.db], capture_output=True, text=True,
                         timeout=START_TIMEOUT, check=True).stdout
    for line in out.splitlines():
        parts = line.split()
        if len(parts) >= 3 and parts[0] == "account":
            return parts[1], parts[2]
    raise Failed("no account line in `demo-devices`:\n" + out)


def social_tokens(work):
    with open(os.path.join(work, "social-accounts.txt"), encoding="utf-8") as f:
        rows = [dict(urllib.parse.parse_qsl(line.strip(), keep_blank_values=True)) for line in f if line.strip()]
    return [r["token"] for r in rows if r.get("token")]


def outputs(client, dumps, events):
    """Every place a secret could leak to: the event log, stderr, each dump, each file of the
    documents folder; (where, bytes)."""
    found = [("the event log", "\n".join(events).encode()), ("stderr", client.stderr.encode())]
    found += [("the dump " + name, json.dumps(d, ensure_ascii=False).encode()) for name, d in dumps.items()]
    for top, _, names in os.walk(client.docs):
        for name in names:
            path = os.path.join(top, name)
            with open(path, "rb") as f:
                found.append((path, f.read()))
    return found


def secrets_stay_out_of_every_output(args, work):
    """Facebook, LINE and password sign-in, each followed by its push registration: no access
    token, push token or password digest in any output of the app."""
    with SchoolServer(args.school_server, work) as server:
        flags = social_flags(server, work)
        username, password = demo_account(server)
        digest = hashlib.md5(password.lower().replace("@", "", 1).encode()).hexdigest()
        after = MAIN + ["until notitoken logged %d" % UNTIL, "dump main.json"]
        kinds = (("facebook", ["tap firstscreen/btnlist/b3"] + SHEET + ["choose 1"] + after, flags),
                 ("line", ["tap firstscreen/btnlist/b2"] + SHEET +
                  ["choose %d" % sheet_position(work, "line", "Somsri Jaidee")] + after, flags),
                 ("password", ["tap firstscreen/btnlist/b1", "until account/LoginForm/txtu still %d" % UNTIL,
                               "tap account/LoginForm/txtu", "type " + username, "tap account/LoginForm/txtp",
                               "type " + password, "tap account/LoginForm/b1"] + after, []))
        runs = []
        for kind, lines, extra in kinds:
            uid = "E2E-SECRET-%s-%s" % (kind.upper(), uuid.uuid4().hex[:12])
            folder = os.path.join(work, kind)
            os.makedirs(folder)
            client = Client(args.kelo, folder, kind)
            dumps, events = client.run(uid, WELCOME + lines, server.url, extra)
            runs.append((kind, client, dumps, events, push_record(server, uid)[0]))
        secrets = social_tokens(work) + [digest]
    check(len(secrets) > 2, "the accounts file holds no tokens")
    for kind, client, dumps, events, push_token in runs:
        check(state(dumps["main.json"], "INI") == 1, "the %s sign-in did not reach the main screens" % kind)
        check(push_token != "", "no push token reached the server after the %s sign-in" % kind)
        check([e for e in events if '"endpoint":"APP_Reg.php"' in e and "notitoken" in e],
              "no push registration logged after the %s sign-in" % kind)
        for secret in secrets + [push_token]:
            forms = {secret.encode(), urllib.parse.quote(secret, safe="").encode()}
            for where, data in outputs(client, dumps, events):
                check(not any(f in data for f in forms),
                      "after the %s sign-in a secret (%s...) is in %s" % (kind, secret[:6], where))


SCENARIOS = {f.__name__: f for f in (facebook_account_main_screens, line_new_account,
                                     line_reinstall_brings_the_account_back, parent_removes_account,
                                     push_tokens_reach_server, secrets_stay_out_of_every_output)}


def main():
    return run_scenario(__doc__, SCENARIOS)


if __name__ == "__main__":
    sys.exit(main())
