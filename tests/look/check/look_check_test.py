#!/usr/bin/env python3
"""The look check's measuring of dumps: what masks hide entirely is not measured (a closed row's
action buttons, a row scrolled out of its list, a label scrolled out of its window); the contrast
of a text its masks cut is read on the part that shows; body text is held to its sizes;
decorative pictures hold no text to read; drag surfaces that take no tap are no tap targets.
With KELO_LOOK_PROBE naming the probe, contrast is read from small pictures."""

import os
import struct
import sys
import tempfile
import unittest
import zlib

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import look_check  # noqa: E402


def box(x, y, w, h):
    return {"x": x, "y": y, "w": w, "h": h}


def button(name, bounds):
    return {"name": name, "bounds": bounds, "listens": True}


def dump(children):
    return {"app": {"pointPx": 2, "W": 800, "H": 600},
            "stage": {"name": "stage", "bounds": box(0, 0, 800, 600), "children": children}}


class MasksTest(unittest.TestCase):
    def findings(self, rows):
        texts, targets, contrasts, failures, read, _, _ = look_check.measure(dump(rows), "unused.png", "unused", False)
        return {p for p, _ in failures}, {p for _, p in targets}

    def test_masks_decide_what_is_measured(self):
        # (what, the row's mask, the button's bounds, measured, short)
        cases = [
            ("unmasked, whole", None, box(600, 0, 120, 120), True, False),
            ("masked away entirely (a closed row's buttons beyond its edge)", box(0, 0, 500, 120),
             box(600, 0, 120, 120), False, False),
            ("half inside the mask (a row half scrolled out of its list) is judged whole", box(0, 0, 640, 120),
             box(600, 0, 120, 120), True, False),
            ("half inside the mask, short whole", box(0, 0, 640, 120), box(600, 0, 120, 80), True, True),
            ("inside the mask", box(0, 0, 800, 120), box(600, 0, 120, 120), True, False),
        ]
        for what, mask, bounds, measured, short in cases:
            row = {"name": "row", "bounds": box(0, 0, 800, 120), "children": [button("btn", bounds)]}
            if mask:
                row["mask"] = mask
            failures, targets = self.findings([row])
            self.assertEqual("stage/row/btn" in targets, measured, what)
            self.assertEqual("stage/row/btn" in failures, short, what)

    def test_nested_masks_intersect(self):
        inner = {"name": "in", "bounds": box(0, 0, 800, 120), "mask": box(300, 0, 500, 120),
                 "children": [button("btn", box(0, 0, 200, 120))]}
        row = {"name": "row", "bounds": box(0, 0, 800, 120), "mask": box(0, 0, 400, 120), "children": [inner]}
        nodes = []
        look_check.walk(dump([row])["stage"], "", 1.0, True, nodes)
        clips = {p: c for _, p, _, _, _, _, c, _ in nodes}
        self.assertEqual(clips["stage/row/in"], box(300, 0, 100, 120), "what both masks leave")
        self.assertIsNone(look_check.clipped(box(0, 0, 200, 120), clips["stage/row/in/btn"]), "outside the inner mask")


PROBE = os.environ.get("KELO_LOOK_PROBE")
WHITE, DARK, PALE = (255, 255, 255), (0x33, 0x33, 0x33), (0xDD, 0xDD, 0xDD)


def picture(path, w, h, ink):
    """A white PNG with letters drawn as strokes (2 px of every 5) between rows 44 and 56:
    `ink` is (from x, to x, colour) a span."""
    rows = []
    for y in range(h):
        row = bytearray(b"\0")
        for x in range(w):
            colour = WHITE
            if 44 <= y < 56 and x % 5 < 2:
                colour = next((c for x0, x1, c in ink if x0 <= x < x1), WHITE)
            row += bytes(colour)
        rows.append(bytes(row))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(b"".join(rows))) + chunk(b"IEND", b""))


@unittest.skipUnless(PROBE and os.access(PROBE, os.X_OK), "KELO_LOOK_PROBE names no probe")
class VisiblePartTest(unittest.TestCase):
    """A label's letters from x 20 to 120 (20 px type) under masked windows on a 200 x 100 screen."""

    def test_contrast_is_read_on_what_the_masks_leave_of_the_letters(self):
        letters = box(20, 40, 100, 20)
        hidden, cut, sliver = "texts skipped: hidden by a mask", "texts measured on their visible part", \
            "texts cut to less than half a letter: contrast not read"
        pale = "contrast 1.36 < 4.5: %s '07:00'"
        # (what, the windows' masks outermost first, the letters' box (None: the label's), ink, failure, rule taken)
        cases = [
            ("no mask, read whole", [], None, [(20, 120, DARK)], None, None),
            ("no mask, pale", [], None, [(20, 120, PALE)], pale, None),
            ("wholly outside its window", [box(130, 0, 70, 100)], None, [(20, 120, PALE)], None, hidden),
            ("the box reaches into the window, the letters do not (an axis label scrolled out of its graph)",
             [box(100, 0, 100, 100)], box(20, 40, 60, 20), [(20, 80, PALE)], None, hidden),
            ("partly inside: the part shown is clear", [box(70, 0, 130, 100)], None,
             [(20, 70, PALE), (70, 120, DARK)], None, cut),
            ("partly inside: the part shown is pale", [box(70, 0, 130, 100)], None,
             [(20, 70, DARK), (70, 120, PALE)], pale + " on its visible part 70,40 50x20 of 20,40 100x20 px", cut),
            ("nested: what both leave is clear", [box(0, 0, 100, 100), box(60, 0, 140, 100)], None,
             [(20, 60, PALE), (60, 100, DARK), (100, 120, PALE)], None, cut),
            ("nested: what both leave is pale", [box(0, 0, 100, 100), box(60, 0, 140, 100)], None,
             [(20, 60, DARK), (60, 100, PALE), (100, 120, DARK)],
             pale + " on its visible part 60,40 40x20 of 20,40 100x20 px", cut),
            ("nested: inside the outer, outside the inner", [box(0, 0, 130, 100), box(125, 0, 75, 100)], None,
             [(20, 120, PALE)], None, hidden),
            ("cut to a sliver thinner than half a letter", [box(115, 0, 85, 100)], None, [(20, 120, PALE)], None,
             sliver),
            ("partly off the screen, the part shown is clear", [], box(-50, 40, 100, 20), [(0, 50, DARK)], None,
             cut),
        ]
        with tempfile.TemporaryDirectory() as tmp:
            png = os.path.join(tmp, "shot.png")
            for what, masks, shown, ink, failure, rule in cases:
                tree = {"name": "axis", "bounds": box(20, 40, 160, 20),
                        "runs": [{"text": "07:00", "fontPx": 20, "box": box(20, 40, 160, 20),
                                  "letters": shown or letters}]}
                for i, mask in reversed(list(enumerate(masks))):
                    tree = {"name": "w%d" % i, "bounds": box(0, 0, 200, 100), "mask": mask, "children": [tree]}
                path = "stage" + "".join("/w%d" % i for i in range(len(masks))) + "/axis"
                d = dump([tree])
                d["app"] = {"pointPx": 1, "W": 200, "H": 100}
                picture(png, 200, 100, ink)
                texts, _, contrasts, failures, _, _, rules = look_check.measure(d, png, PROBE, False)
                self.assertEqual([w for _, w in failures], [failure % path] if failure else [], what)
                self.assertEqual(dict(rules), {rule: 1} if rule else {}, what)
                self.assertEqual(len(texts), 0 if rule == hidden else 1, what + ": its size counts once it shows")
                self.assertEqual(len(contrasts), 0 if rule in (hidden, sliver) else 1, what)


def text(name, px, body=False):
    run = {"text": "Text", "fontPx": px, "box": box(0, 0, 400, 60), "letters": box(0, 0, 400, 60)}
    if body:
        run["body"] = True
    # Half clear, so that no pixels are read for contrast.
    return {"name": name, "bounds": box(0, 0, 400, 60), "alpha": 0.5, "runs": [run]}


class RulesTest(unittest.TestCase):
    def failures(self, children):
        # pointPx 2: a run of 2 n px measures n sp (Android).
        return {p for p, _ in look_check.measure(dump(children), "unused.png", "no-probe", False)[3]}

    def test_body_text_is_held_to_15_17_measured_to_a_tenth(self):
        # (what, fontPx, marked body, fails)
        cases = [
            ("body 16", 32, True, False),
            ("body 15 rounds from 14.96", 29.92, True, False),
            ("body 14.9", 29.8, True, True),
            ("body 17 rounds from 17.04", 34.08, True, False),
            ("body 17.2", 34.4, True, True),
            ("a title at 22 is no body text", 44, False, False),
            ("a caption at 13 is no body text", 26, False, False),
        ]
        for what, px, body, fails in cases:
            self.assertEqual("stage/t" in self.failures([text("t", px, body)]), fails, what)

    def test_decorative_subtrees_hold_no_text_to_read(self):
        thumb = {"name": "thumb", "bounds": box(0, 0, 400, 60), "decorative": True, "children": [text("t", 6)]}
        self.assertEqual(self.failures([thumb]), set())
        thumb["decorative"] = False
        self.assertEqual(self.failures([thumb]), {"stage/thumb/t"}, "the same picture read as text is short")

    def test_drag_only_areas_are_no_tap_targets_unless_inside_a_tap_element(self):
        small = box(0, 0, 400, 40)
        # (what, the node, its parent's press handling, short)
        cases = [
            ("a drag surface", {"dragOnly": True}, None, False),
            ("a tap target", {}, None, True),
            ("a drag surface inside a tap element completes its tap", {"dragOnly": True}, {}, True),
            ("a drag surface inside a drag surface", {"dragOnly": True}, {"dragOnly": True}, False),
        ]
        for what, flags, parent, short in cases:
            node = dict(button("area", small), **flags)
            tree = node
            if parent is not None:
                tree = dict(button("row", box(0, 0, 800, 200)), children=[node], **parent)
            failures = self.failures([tree])
            path = "stage/row/area" if parent is not None else "stage/area"
            self.assertEqual(path in failures, short, what)


def label(name, letters, said="Text", **flags):
    run = {"text": said, "fontPx": 40, "box": letters, "letters": letters}
    node = {"name": name, "bounds": letters, "alpha": 0.5, "runs": [run]}
    node.update(flags)
    return node


class OverlapTest(unittest.TestCase):
    def failures(self, children):
        return [w for _, w in look_check.measure(dump(children), "unused.png", "no-probe", False)[3]]

    def test_texts_drawn_over_each_other_fail_naming_both(self):
        a = box(100, 100, 300, 40)  # line height 40: more than 16 px shared both ways overlaps
        # (what, the second text, its flags, around it, overlaps)
        cases = [
            ("apart", box(100, 200, 300, 40), {}, None, False),
            ("stacked, sharing 16 px of leading", box(100, 124, 300, 40), {}, None, False),
            ("stacked, sharing 17 px", box(100, 123, 300, 40), {}, None, True),
            ("side by side, 16 px into it", box(384, 100, 300, 40), {}, None, False),
            ("drawn on it", box(110, 105, 200, 40), {}, None, True),
            ("a small text: 2 px at least", box(100, 138.5, 300, 4), {}, None, False),
            ("a shadow: the same text nearly on it", box(102, 102, 300, 40), {"said": "Text"}, None, False),
            ("another text nearly on it", box(102, 102, 300, 40), {"said": "Other"}, None, True),
            ("hidden", box(110, 105, 200, 40), {"visible": False}, None, False),
            ("clear", box(110, 105, 200, 40), {"alpha": 0}, None, False),
            ("in a decorative picture", box(110, 105, 200, 40), {}, {"decorative": True}, False),
            ("on a card turned to its back", box(110, 105, 200, 40), {}, {"rotationY": 180}, False),
            ("on a card half turned", box(110, 105, 200, 40), {}, {"rotationY": 30}, True),
            ("masked away", box(110, 105, 200, 40), {}, {"mask": box(500, 0, 100, 100)}, False),
            ("on a sheet over the screen", box(110, 105, 200, 40), {}, {"draws": box(0, 50, 800, 200)}, False),
        ]
        for what, other, flags, around, overlaps in cases:
            said = flags.pop("said", "Other")
            second = label("b", other, said, **flags)
            if around is not None:
                second = dict({"name": "w", "bounds": box(0, 0, 800, 600), "children": [second]}, **around)
            found = [w for w in self.failures([label("a", a), second]) if "overlap" in w]
            self.assertEqual(len(found), 1 if overlaps else 0, what)
            if overlaps:
                self.assertIn("stage/a 'Text'", found[0], what)
                self.assertIn("/b '%s'" % said, found[0], what)


class LastRowTest(unittest.TestCase):
    """A list scrolled 100 px up (offset -100) whose end rests at offset `end`; the menu from y 500."""

    def failures(self, end, rows, offset=-100, shown=True):
        rows = [dict(button("row%d" % i, box(0, y, 800, 100)), children=[label("t", box(20, y + 30, 300, 40))])
                for i, y in enumerate(rows)]
        lst = {"name": "list", "bounds": box(0, 0, 800, 600), "visible": shown, "children": rows}
        d = dump([{"name": "listplace", "bounds": box(0, 0, 800, 600), "mask": box(0, 80, 800, 420),
                   "children": [lst]}])
        d["app"]["scrolls"] = [{"object": "stage/listplace/list", "offset": offset, "end": end, "bottom": 500}]
        return [w for _, w in look_check.measure(d, "unused.png", "no-probe", False)[3] if "last row" in w]

    def test_the_last_row_lies_wholly_above_the_menu_at_the_end(self):
        # (what, end offset, rows' tops now, shown, fails)
        cases = [
            ("ends at the menu's top", -500, [400, 800], True, False),
            ("ends 40 px below the menu (the end bound leaves it behind)", -460, [400, 800], True, True),
            ("the last row scrolled out of the list's mask now still counts", -600, [400, 900], True, False),
            ("out of the list's mask and behind the menu at the end", -500, [400, 900], True, True),
            ("content shorter than its viewport rests at 0", 0, [100, 200], True, False),
            ("a list of a hidden screen", -460, [400, 800], False, False),
        ]
        for what, end, rows, shown, fails in cases:
            found = self.failures(end, rows, shown=shown)
            self.assertEqual(len(found), 1 if fails else 0, (what, found))
            if fails:
                self.assertIn("stage/listplace/list/row1", found[0], what)


if __name__ == "__main__":
    unittest.main()
