#!/usr/bin/env python3
"""The profile screen end to end: kelo-school-server with the demo school on loopback, kelo
offscreen on a demo parent's device with the simulated camera and photo library fed by
kelo-demo-photos.

A parent with a user name opens her profile from the drop-down menu, tilts the device, and
replaces her profile picture from the library with a portrait stored turned (EXIF 6): the
preview stands upright, the server keeps the file as picked and moves `pf` forward, the top
bar, the menu entry and the profile show the new picture, and so does the next start. Her
second device (the same account) shows each new picture at its next start. She replaces the
background from the camera and removes it. A teacher replaces and removes the
classroom picture. Exit status: 0 passed, 1 failed, 77 skipped (a program is not built).
"""

import hashlib
import os
import subprocess
import sys
import urllib.error
import urllib.parse
import urllib.request

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import UNTIL, Client, SchoolServer, check, parsed, run_scenario, state  # noqa: E402

PARENT = "DEMO-PARENT-02"  # signed in by password: the view-profile entry shows
SECOND = "DEMO-PARENT-02-TABLET"  # a second device of the same account
OPEN_PROFILE = ["until m1 visible 30000", "frames 70", "tap pf", "until mainmenu/menuitem/viewprofile visible 5000", "frames 70",
                "tap mainmenu/menuitem/viewprofile", "until profile/btn visible 10000", "frames 80"]


def node(dump, path):
    n = dump["stage"]
    for name in path.split("/"):
        n = next((c for c in n.get("children", []) if c.get("name") == name), None)
        check(n is not None, "no node %s in the dump" % path)
    return n


def photos(args, work):
    tool = os.path.join(os.path.dirname(args.kelo), "kelo-demo-photos")
    check(os.access(tool, os.X_OK), "kelo-demo-photos is built beside kelo")
    folder = os.path.join(work, "photos")
    out = subprocess.run([tool, folder], capture_output=True, text=True, timeout=120, check=True).stdout
    return folder, out.split()


def config_stamps(url, uid):
    body = urllib.parse.urlencode({"mode": "0", "uid": uid, "lang": "0"}).encode()
    with urllib.request.urlopen(url + "App_Core.php", body, timeout=10) as reply:
        form = urllib.parse.parse_qs(reply.read().decode(), keep_blank_values=True)
    return int(form.get("pf", ["0"])[0] or 0), int(form.get("pb", ["0"])[0] or 0)


def served(url, path):
    try:
        with urllib.request.urlopen(url + path, timeout=10) as reply:
            return reply.read()
    except urllib.error.HTTPError:
        return None


def uploads(events):
    out = []
    for e in (parsed(e) for e in events):
        if isinstance(e, dict) and e.get("kind") == "http" and e.get("url", "").endswith("App_Upload.php"):
            out.append(e)
    return out


def posted_modes(events):
    modes = []
    for e in (parsed(e) for e in events):
        if isinstance(e, dict) and e.get("kind") == "http" and e.get("method") == "POST":
            modes.append(e.get("fields", {}).get("mode"))
    return modes


def parent_replaces_profile_picture(args, work):
    with SchoolServer(args.school_server, work) as server:
        folder, files = photos(args, work)
        extra = ["--device", "iphone-x", "--photos-dir", folder, "--camera-dir", folder]
        pf_before, _ = config_stamps(server.url, PARENT)
        lines = OPEN_PROFILE + [
            "tilt 20 -30", "frames 40", "dump tilted.json",
            "tap profile/pf", "until system/sheet visible 5000", "choose 4",
            "until system/library visible 10000", "choose 1",
            "until system/sheet visible 20000", "dump preview.json", "choose 1",
            "until profile/pf/loadshow visible 5000", "until profile/pf/loadshow hidden 30000",
            "until pf/loadshow hidden 30000",
            # The drop-down menu's picture box counts as hidden while the menu is closed: open it.
            "tap pf", "until mainmenu/menuitem/pf visible 5000", "until mainmenu/menuitem/pf/loadshow hidden 30000",
            "dump after.json"]
        client = Client(args.kelo, work, "parent")
        dumps, events = client.run(PARENT, lines, server.url, extra)
        pf_after, _ = config_stamps(server.url, PARENT)
        digest = hashlib.md5(PARENT.encode()).hexdigest()
        picture = served(server.url, "AppProfile/PF-%s.img" % digest)
        # The next start of the same device: its cached picture is older than `pf`.
        again, _ = client.run(PARENT, ["until m1 visible 30000", "until pf/loadshow hidden 30000", "dump again.json"],
                              server.url, extra)
    tilted = dumps["tilted.json"]
    check(state(tilted, "nowM") == 100, "the profile is the current screen")
    pb = node(tilted, "profile/header/pb")
    check(pb["rotationY"] != 0 and pb["x"] != 0, "the background follows the tilt: %s" % pb)
    shown = node(dumps["preview.json"], "profile/pf/imgplacetmp/picture")["bounds"]
    check(shown["h"] > shown["w"], "the portrait stored turned previews upright: %s" % shown)
    sent = uploads(events)
    check(len(sent) == 1 and sent[0].get("fields", {}).get("mode") == "1", "one upload, mode 1: %s" % sent)
    with open(files[0], "rb") as f:
        check(picture == f.read(), "the server serves the picked file as it was picked")
    check(pf_after > pf_before, "pf moved forward on the server (%d -> %d)" % (pf_before, pf_after))
    after = dumps["after.json"]
    for path in ("pf/imgplace", "mainmenu/menuitem/pf/imgplace", "profile/pf/imgplace"):
        check(node(after, path)["kind"] == "bitmap", "%s shows the new picture" % path)
    check(node(after, "profile/pf/imgplacetmp").get("children", []) == [], "the preview is gone")
    check(node(again["again.json"], "pf/imgplace")["kind"] == "bitmap", "the next start shows the picture")


def natural_aspect(dump, path):
    """Width over height of the picture in a box that is scaled to a square: the box's scales
    undo the picture's own size."""
    box = node(dump, path)
    check(box["kind"] == "bitmap", "%s shows a picture" % path)
    return box["scaleY"] / box["scaleX"]


def second_device_sees_the_new_profile_picture(args, work):
    with SchoolServer(args.school_server, work) as server:
        folder, files = photos(args, work)
        extra = ["--device", "iphone-x", "--photos-dir", folder, "--camera-dir", folder]
        phone_dir, tablet_dir = os.path.join(work, "phone"), os.path.join(work, "tablet")
        os.makedirs(phone_dir)
        os.makedirs(tablet_dir)
        phone = Client(args.kelo, phone_dir, "phone")
        tablet = Client(args.kelo, tablet_dir, "tablet")
        # Started, with the drop-down menu open once its picture has loaded too.
        start = ["until m1 visible 30000", "until pf/loadshow hidden 30000", "until pf still 10000", "tap pf",
                 "until mainmenu/menuitem/viewprofile visible 5000", "until mainmenu/menuitem/pf/loadshow hidden 30000",
                 "dump start.json"]

        def replace_from_library(position):
            phone.run(PARENT, OPEN_PROFILE + [
                "tap profile/pf", "until system/sheet visible 5000", "choose 4",
                "until system/library visible 10000", "choose %d" % position,
                "until system/sheet visible 20000", "choose 1",
                "until profile/pf/loadshow visible 5000", "until profile/pf/loadshow hidden 30000"],
                server.url, extra)

        # The portrait (4:3 pixels) first: the tablet starts and caches it.
        replace_from_library(1)
        first, _ = tablet.run(SECOND, start, server.url, extra)
        stamp_before, _ = config_stamps(server.url, SECOND)
        # Then the square photo, again on the phone.
        replace_from_library(4)
        stamp_after, _ = config_stamps(server.url, SECOND)
        again, events = tablet.run(SECOND, start, server.url, extra)
        tablet_path = "AppProfile/PF-%s.img" % hashlib.md5(SECOND.encode()).hexdigest()
        served_tablet = served(server.url, tablet_path)
        served_phone = served(server.url, "AppProfile/PF-%s.img" % hashlib.md5(PARENT.encode()).hexdigest())
    with open(files[3], "rb") as f:
        square = f.read()
    check(served_tablet == square and served_phone == square,
          "both devices' names serve the square photo the phone picked last")
    check(stamp_after > stamp_before, "the tablet's pf moved forward (%d -> %d)" % (stamp_before, stamp_after))
    old = natural_aspect(first["start.json"], "pf/imgplace")
    check(abs(old - 1) > 0.2, "the tablet's first start shows the portrait (aspect %.3f)" % old)
    fetched = [e for e in (parsed(e) for e in events) if isinstance(e, dict) and e.get("kind") == "http"
               and e.get("url", "").endswith(tablet_path)]
    check(fetched, "the tablet's next start fetches its picture again instead of its cached copy")
    for path in ("pf/imgplace", "mainmenu/menuitem/pf/imgplace"):
        new = natural_aspect(again["start.json"], path)
        check(abs(new - 1) < 0.01, "the tablet's next start shows the new square picture in %s (aspect %.3f)"
              % (path, new))


def parent_replaces_and_removes_background(args, work):
    with SchoolServer(args.school_server, work) as server:
        folder, _ = photos(args, work)
        extra = ["--device", "android-hd", "--grant-permissions", "--photos-dir", folder, "--camera-dir", folder]
        _, pb_before = config_stamps(server.url, PARENT)
        lines = OPEN_PROFILE + [
            "tap profile/pbbtn", "until system/sheet visible 5000", "choose 3",
            "until system/camera visible 10000", "choose 1",
            "until system/sheet visible 20000", "choose 1",
            "until profile/loadshow visible 5000", "until profile/loadshow hidden 30000", "dump replaced.json",
            "tap profile/pbbtn", "until system/sheet visible 5000", "choose 1",
            "until system/option visible 5000", "choose 1",
            "until \"mode\":\"2005\" logged %d" % UNTIL, "dump removed.json"]
        dumps, events = Client(args.kelo, work, "parent").run(PARENT, lines, server.url, extra)
        _, pb_after = config_stamps(server.url, PARENT)
        digest = hashlib.md5(PARENT.encode()).hexdigest()
        left = served(server.url, "AppProfile/PB-%s.img" % digest)
    sent = uploads(events)
    check(len(sent) == 1 and sent[0].get("fields", {}).get("mode") == "2", "one upload, mode 2: %s" % sent)
    check(pb_after > pb_before, "pb moved forward on the server")
    check(node(dumps["replaced.json"], "profile/header/pb/imgplace")["kind"] == "bitmap", "the new background shows")
    check(node(dumps["removed.json"], "profile/header/pb/imgplace")["kind"] != "bitmap", "the removal empties it")
    check("2005" in posted_modes(events), "the removal was sent (2005)")
    check(left is None, "the server no longer serves the background")


def teacher_replaces_and_removes_classroom_picture(args, work):
    with SchoolServer(args.school_server, work) as server:
        folder, files = photos(args, work)
        extra = ["--device", "iphone-x", "--photos-dir", folder, "--camera-dir", folder]
        lines = ["until m5 still 30000", "tap m5", "until classroom/pbbtn visible 20000", "frames 120",
                 "dump register.json",
                 "tap classroom/pbbtn", "until system/sheet visible 5000", "choose 4",
                 "until system/library visible 10000", "choose 2",
                 "until system/sheet visible 20000", "choose 1",
                 "until classroom/loadshow visible 5000", "until classroom/loadshow hidden 30000",
                 "dump replaced.json",
                 "tap classroom/pbbtn", "until system/sheet visible 5000", "choose 1",
                 "until system/option visible 5000", "choose 1",
                 "until \"mode\":\"2701\" logged %d" % UNTIL, "dump removed.json"]
        dumps, events = Client(args.kelo, work, "teacher").run("DEMO-TEACHER-01", lines, server.url, extra)
        sent = uploads(events)
        check(len(sent) == 1 and sent[0].get("fields", {}).get("mode") == "72", "one upload, mode 72: %s" % sent)
        key = sent[0]["fields"].get("val", "")
        check(key != "", "the upload names the classroom")
        digest = hashlib.md5(key.encode()).hexdigest()
        left = served(server.url, "AppProfile/CR-%s.img" % digest)
    check(node(dumps["replaced.json"], "classroom/header/pb/imgplace")["kind"] == "bitmap",
          "the header shows the new picture")
    check(node(dumps["removed.json"], "classroom/header/pb/imgplace")["kind"] != "bitmap", "the removal empties it")
    removals = [e for e in (parsed(e) for e in events) if isinstance(e, dict) and e.get("kind") == "http"
                and e.get("fields", {}).get("mode") == "2701"]
    check(len(removals) == 1 and removals[0]["fields"].get("val") == key, "2701 names the classroom: %s" % removals)
    check(left is None, "the server no longer serves the classroom picture")


if __name__ == "__main__":
    sys.exit(run_scenario(__doc__, {
        "parent_replaces_profile_picture": parent_replaces_profile_picture,
        "second_device_sees_the_new_profile_picture": second_device_sees_the_new_profile_picture,
        "parent_replaces_and_removes_background": parent_replaces_and_removes_background,
        "teacher_replaces_and_removes_classroom_picture": teacher_replaces_and_removes_classroom_picture,
    }))
