"""The generator's checks of its own machinery where no scene written today would show a fault:
placement under turned parents, and dressing that follows an object's Look rather than its id.
Run by `python3 tools/make_scenes.py --self-test` (and so by the test suite)."""
from __future__ import annotations

import sys
import unittest

from .interface import dress_interface
from .objects import obj, part
from .placement import world_position
from .ui_layout import at


def scene(*objs):
    return {o["id"]: o for o in objs}


class WorldPosition(unittest.TestCase):
    def test_a_child_is_placed_in_its_parents_turned_frame(self):
        # (objects from the root down, the last one measured; where it stands)
        cases = [
            ("no turn: positions add up",
             [obj("P", position=(10, 20, 30)), obj("C", parent="P", position=(1, 2, 3))], (11, 22, 33)),
            ("a quarter turn about Y carries forward to the right",
             [obj("P", position=(10, 0, 0), rotation=(0, 90, 0)), obj("C", parent="P", position=(0, 0, 1))],
             (11, 0, 0)),
            ("turns compose up the chain",
             [obj("G", rotation=(0, 90, 0)), obj("P", parent="G", position=(0, 0, 5), rotation=(0, 90, 0)),
              obj("C", parent="P", position=(0, 0, 1))], (5, 0, -1)),
            ("X is applied before Y",
             [obj("P", rotation=(90, 90, 0)), obj("C", parent="P", position=(0, 0, 1))], (0, -1, 0)),
            ("Z is applied before X",
             [obj("P", rotation=(90, 0, 90)), obj("C", parent="P", position=(1, 0, 0))], (0, 0, 1)),
            ("an object's own turn does not move it",
             [obj("P", position=(4, 0, 0)), obj("C", parent="P", position=(0, 0, 2), rotation=(0, 90, 0))],
             (4, 0, 2)),
        ]
        for what, objs, want in cases:
            with self.subTest(what):
                got = world_position(objs[-1], scene(*objs))
                for g, w in zip(got, want):
                    self.assertAlmostEqual(g, w, places=9, msg="%s: got %s" % (what, got))


class Dressing(unittest.TestCase):
    def test_a_renamed_object_keeps_its_place_fill_and_label(self):
        def dressed(id):
            button = obj(id, parts=[{"type": "Button"}],
                         look=at("top-left", (20, 16), (130, 60), "#123456", label="PAUSE"))
            dress_interface([button])
            return part(button, "ScreenRect"), part(button, "Text")

        rect, label = dressed("PauseButton")
        self.assertEqual((rect["anchor"], rect["offset"], rect["size"], rect["color"]),
                         ("top-left", [20, 16], [130, 60], "#123456"))
        self.assertEqual(label["text"], "PAUSE")
        self.assertEqual(dressed("HoldButton"), (rect, label))


def main():
    suite = unittest.defaultTestLoader.loadTestsFromModule(sys.modules[__name__])
    return 0 if unittest.TextTestRunner(verbosity=2).run(suite).wasSuccessful() else 1
