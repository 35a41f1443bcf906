#!/usr/bin/env python3
"""The profile screen end to end: kelo-school-server with the demo school on loopback, kelo
offscreen on a demo parent's device with the simulated camera and photo library fed by
kelo-demo-photos.

A parent with a user name opens her profile from the drop-down menu, tilts the device, and
replaces her profile picture from the library with a portrait stored turned (EXIF 6): the
preview stands upright, the device sends the square the preview framed as a JPEG of its own,
the server moves `pf` forward, the top bar, the menu entry and the profile show the new
picture, and so does the next start. Her second device (the same account) shows each new
picture at its next start. A 4000 x 3000 photo with an EXIF GPS position is served as the frame
she confirmed, scaled down, with no metadata. She replaces the
background from the camera and removes it. A teacher replaces and removes the
classroom picture. Exit status: 0 passed, 1 failed, 77 skipped (a program is not built).
"""

import hashlib
import os
import struct
import zlib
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
        check(picture != f.read(), "the server serves a picture of its own making, not the picked file")
    markers, size = jpeg_header(picture)
    check(size is not None and size[0] == size[1], "the square the preview framed is served: %s" % (size,))
    check(b"Exif" not in picture, "no EXIF block is served")
    check(pf_after > pf_before, "pf moved forward on the server (%d -> %d)" % (pf_before, pf_after))
    after = dumps["after.json"]
    for path in ("pf/imgplace", "mainmenu/menuitem/pf/imgplace", "profile/pf/imgplace"):
        check(node(after, path)["kind"] == "bitmap", "%s shows the new picture" % path)
    check(node(after, "profile/pf/imgplacetmp").get("children", []) == [], "the preview is gone")
    check(node(again["again.json"], "pf/imgplace")["kind"] == "bitmap", "the next start shows the picture")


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

        # The portrait first: the tablet starts and caches it.
        replace_from_library(1)
        first, _ = tablet.run(SECOND, start, server.url, extra)
        stamp_before, _ = config_stamps(server.url, SECOND)
        tablet_path = "AppProfile/PF-%s.img" % hashlib.md5(SECOND.encode()).hexdigest()
        served_first = served(server.url, tablet_path)
        # Then the square photo, again on the phone.
        replace_from_library(4)
        stamp_after, _ = config_stamps(server.url, SECOND)
        again, events = tablet.run(SECOND, start, server.url, extra)
        served_tablet = served(server.url, tablet_path)
        served_phone = served(server.url, "AppProfile/PF-%s.img" % hashlib.md5(PARENT.encode()).hexdigest())
    check(served_tablet is not None and served_tablet == served_phone,
          "both devices' names serve the picture the phone sent last")
    check(served_tablet != served_first, "the second pick replaced the first")
    check(stamp_after > stamp_before, "the tablet's pf moved forward (%d -> %d)" % (stamp_before, stamp_after))
    check(node(first["start.json"], "pf/imgplace")["kind"] == "bitmap", "the tablet's first start shows a picture")
    fetched = [e for e in (parsed(e) for e in events) if isinstance(e, dict) and e.get("kind") == "http"
               and e.get("url", "").endswith(tablet_path)]
    check(fetched, "the tablet's next start fetches its picture again instead of its cached copy")
    for path in ("pf/imgplace", "mainmenu/menuitem/pf/imgplace"):
        box = node(again["start.json"], path)
        check(box["kind"] == "bitmap" and abs(box["scaleX"] - box["scaleY"]) < 1e-6,
              "the tablet's next start shows the new picture at its own proportions in %s" % path)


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


def with_exif_gps(jpeg):
    """The JPEG with an EXIF block after its start marker, as a phone writes one: an orientation
    (upright) and a GPS position (13 deg 45' N, 100 deg 30' E)."""
    def entry(tag, kind, count, value):
        return struct.pack(">HHI", tag, kind, count) + value
    gps_ifd = 8 + 2 + 2 * 12 + 4
    rationals = gps_ifd + 2 + 4 * 12 + 4
    ifd0 = struct.pack(">H", 2) + entry(0x0112, 3, 1, struct.pack(">HH", 1, 0)) + \
        entry(0x8825, 4, 1, struct.pack(">I", gps_ifd)) + struct.pack(">I", 0)
    gps = struct.pack(">H", 4) + entry(1, 2, 2, b"N\0\0\0") + entry(2, 5, 3, struct.pack(">I", rationals)) + \
        entry(3, 2, 2, b"E\0\0\0") + entry(4, 5, 3, struct.pack(">I", rationals + 24)) + struct.pack(">I", 0)
    values = struct.pack(">6I", 13, 1, 45, 1, 0, 1) + struct.pack(">6I", 100, 1, 30, 1, 0, 1)
    body = b"Exif\0\0" + b"MM\0\x2a" + struct.pack(">I", 8) + ifd0 + gps + values
    return jpeg[:2] + b"\xff\xe1" + struct.pack(">H", len(body) + 2) + body + jpeg[2:]


def jpeg_header(jpeg):
    """The markers of a JPEG's header up to its scan, and its (width, height)."""
    markers, size, at = [], None, 2
    while at + 4 <= len(jpeg) and jpeg[at] == 0xFF:
        marker = jpeg[at + 1]
        markers.append(marker)
        if marker == 0xDA:
            break
        length = struct.unpack(">H", jpeg[at + 2:at + 4])[0]
        if marker in (0xC0, 0xC1, 0xC2):
            height, width = struct.unpack(">HH", jpeg[at + 5:at + 9])
            size = (width, height)
        at += 2 + length
    return markers, size


def png_pixels(path):
    """(width, height, rows of RGB tuples) of an 8-bit RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    check(data[:8] == b"\x89PNG\r\n\x1a\n", "%s is a PNG" % path)
    at, idat, width, height, channels = 8, b"", 0, 0, 4
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        chunk = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", chunk[:10])
            check(depth == 8 and colour in (2, 6), "an 8-bit RGB(A) PNG")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += chunk
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def mean_difference(a, b):
    """The mean difference of two screenshots' channels, compared on a grid of their common size."""
    wa, ha, ra = a
    wb, hb, rb = b
    w, h = min(wa, wb), min(ha, hb)
    total, count = 0, 0
    for y in range(0, h, 4):
        for x in range(0, w, 4):
            total += sum(abs(p - q) for p, q in zip(ra[y][x], rb[y][x]))
            count += 3
    return total / max(count, 1)


def uploaded_photo_is_the_confirmed_frame_without_metadata(args, work):
    with SchoolServer(args.school_server, work) as server:
        _, files = photos(args, work)
        big = next(f for f in files if "12mp" in f)
        with open(big, "rb") as f:
            original = f.read()
        _, size = jpeg_header(original)
        check(size == (4000, 3000), "the demo camera photo is 4000 x 3000: %s" % (size,))
        folder = os.path.join(work, "gps-photos")
        os.makedirs(folder)
        with open(os.path.join(folder, "IMG_0001.jpg"), "wb") as f:
            f.write(with_exif_gps(original))
        extra = ["--device", "iphone-x", "--photos-dir", folder, "--camera-dir", folder]
        preview_shot = os.path.join(work, "preview.png")
        shown_shot = os.path.join(work, "shown.png")
        # Both shots are taken with a sheet open, so that the same dimming lies over the picture.
        lines = OPEN_PROFILE + [
            "tap profile/pf", "until system/sheet visible 5000", "choose 4",
            "until system/library visible 10000", "choose 1",
            "until system/sheet visible 20000", "frames 30", "shot %s profile/pf" % preview_shot, "choose 1",
            "until profile/pf/loadshow visible 5000", "until profile/pf/loadshow hidden 30000", "frames 30",
            "tap profile/pf", "until system/sheet visible 5000", "frames 30", "shot %s profile/pf" % shown_shot]
        Client(args.kelo, work, "parent").run(PARENT, lines, server.url, extra)
        digest = hashlib.md5(PARENT.encode()).hexdigest()
        picture = served(server.url, "AppProfile/PF-%s.img" % digest)
    check(picture is not None and picture[:2] == b"\xff\xd8", "the server serves a JPEG")
    markers, size = jpeg_header(picture)
    check(not any(0xE0 <= m <= 0xEF or m == 0xFE for m in markers),
          "no application block or comment is served: %s" % [hex(m) for m in markers])
    for text in (b"Exif", b"MM\0\x2a"):
        check(text not in picture, "the served picture holds %r" % text)
    check(size is not None and max(size) <= 1536, "at most the largest shown size: %s" % (size,))
    check(size[0] == size[1], "the square the preview framed: %s" % (size,))
    preview, shown = png_pixels(preview_shot), png_pixels(shown_shot)
    check(abs(preview[0] - shown[0]) <= 2 and abs(preview[1] - shown[1]) <= 2,
          "the two shots cover one box: %s %s" % (preview[:2], shown[:2]))
    difference = mean_difference(preview, shown)
    check(difference < 12, "the shown picture matches the confirmed preview (mean difference %.1f)" % difference)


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
        "uploaded_photo_is_the_confirmed_frame_without_metadata": uploaded_photo_is_the_confirmed_frame_without_metadata,
    }))
