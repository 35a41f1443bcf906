#!/usr/bin/env python3
"""The look check's measuring of dumps: what masks hide entirely is not measured (a closed row's
action buttons, a row scrolled out of its list)."""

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
        texts, targets, contrasts, failures, read = look_check.measure(dump(rows), "unused.png", "unused", False)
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
        texts, _, contrasts, failures, _ = look_check.measure(dump([window]), "unused.png", "no-probe", False)
        self.assertEqual([p for _, p in texts], ["stage/window/axis"], "its size still counts")
        self.assertEqual((contrasts, failures), ([], []))

    def test_nested_masks_intersect(self):
        inner = {"name": "in", "bounds": box(0, 0, 800, 120), "mask": box(300, 0, 500, 120),
                 "children": [button("btn", box(0, 0, 200, 120))]}
        row = {"name": "row", "bounds": box(0, 0, 800, 120), "mask": box(0, 0, 400, 120), "children": [inner]}
        nodes = []
        look_check.walk(dump([row])["stage"], "", 1.0, True, nodes)
        clips = {p: c for _, p, _, _, _, _, c in nodes}
        self.assertEqual(clips["stage/row/in"], box(300, 0, 100, 120), "what both masks leave")
        self.assertIsNone(look_check.clipped(box(0, 0, 200, 120), clips["stage/row/in/btn"]), "outside the inner mask")


if __name__ == "__main__":
    unittest.main()
