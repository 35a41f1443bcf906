#!/usr/bin/env python3
"""The look check's measuring of dumps: what masks hide entirely is not measured (a closed row's
action buttons, a row scrolled out of its list); body text is held to its sizes; decorative
pictures hold no text to read; drag surfaces that take no tap are no tap targets."""

import os
import sys
import unittest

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
        texts, targets, contrasts, failures, read, _ = look_check.measure(dump(rows), "unused.png", "unused", False)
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

    def test_a_text_whose_middle_a_mask_hides_is_not_read_for_contrast(self):
        # A centred label scrolled half out of its window: its letters are hidden, its box's edge shows.
        label = {"name": "axis", "bounds": box(0, 0, 400, 60),
                 "runs": [{"text": "06:30", "fontPx": 30, "box": box(0, 0, 400, 60)}]}
        window = {"name": "window", "bounds": box(0, 0, 800, 60), "mask": box(300, 0, 500, 60), "children": [label]}
        texts, _, contrasts, failures, _, _ = look_check.measure(dump([window]), "unused.png", "no-probe", False)
        self.assertEqual([p for _, p in texts], ["stage/window/axis"], "its size still counts")
        self.assertEqual((contrasts, failures), ([], []))

    def test_nested_masks_intersect(self):
        inner = {"name": "in", "bounds": box(0, 0, 800, 120), "mask": box(300, 0, 500, 120),
                 "children": [button("btn", box(0, 0, 200, 120))]}
        row = {"name": "row", "bounds": box(0, 0, 800, 120), "mask": box(0, 0, 400, 120), "children": [inner]}
        nodes = []
        look_check.walk(dump([row])["stage"], "", 1.0, True, nodes)
        clips = {p: c for _, p, _, _, _, _, c, _ in nodes}
        self.assertEqual(clips["stage/row/in"], box(300, 0, 100, 120), "what both masks leave")
        self.assertIsNone(look_check.clipped(box(0, 0, 200, 120), clips["stage/row/in/btn"]), "outside the inner mask")


def text(name, px, body=False):
    run = {"text": "Text", "fontPx": px, "box": box(0, 0, 400, 60)}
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


if __name__ == "__main__":
    unittest.main()
