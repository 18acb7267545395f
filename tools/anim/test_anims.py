#!/usr/bin/env python3
"""Tests of the animation generator: easings land on the way the motion means them, and every skeleton it
makes keeps its curves where the player reads them."""

import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # no compiled copy in the source tree
sys.path.insert(0, HERE)
import creatures  # noqa: E402
import effects  # noqa: E402
import scenery  # noqa: E402
from skel import OUT, IN, INOUT, Skel  # noqa: E402


def timelines(doc):
    for name, anim in doc["animations"].items():
        for group in ("bones", "slots"):
            for target, kinds in anim.get(group, {}).items():
                for kind, keys in kinds.items():
                    yield "%s %s %s %s" % (name, group, target, kind), keys


class Curves(unittest.TestCase):
    def curves(self, build):
        sk = Skel("t")
        sk.bone("b")
        sk.slot("s", "b", "fx_glow", 10, 10)
        a = sk.anim("a")
        build(a)
        return {k: [key.get("curve") for key in keys] for k, keys in timelines(sk.doc())}

    def test_an_easing_written_on_the_key_it_leads_to_shapes_the_way_there(self):
        cases = [
            ("grow", lambda a: a.size("b", (0, 0, 0), (0.3, 1, 1, OUT)), [OUT, None]),
            ("out then fall", lambda a: a.move("b", (0, 0, 0), (0.2, 5, 5, OUT), (0.5, 9, 0, IN)), [OUT, IN, None]),
            ("hidden, then eased in", lambda a: a.alpha("s", (0, 0, "stepped"), (0.2, 0), (0.4, 1, OUT)),
             ["stepped", OUT, None]),
            # No easing on the last key: the keys say how they leave, as the file does.
            ("jump up, fall", lambda a: a.move("b", (0.8, 0, 0, OUT), (0.95, 0, 10, IN), (1.1, 0, 0)), [OUT, IN, None]),
            ("breathing", lambda a: a.size("b", (0, 1, 1, INOUT), (0.5, 1.1, 1.1, INOUT), (1, 1, 1)),
             [INOUT, INOUT, None]),
            ("held until the next key", lambda a: a.alpha("s", (0, 1, "stepped"), (0.3, 0)), ["stepped", None]),
            ("pops in, then settles", lambda a: a.size("b", (0, 0, 0), (0.2, 1, 1, OUT), (0.5, 0.6, 0.6)),
             [OUT, None, None]),
        ]
        for what, build, want in cases:
            with self.subTest(what):
                got = self.curves(build)
                self.assertEqual(len(got), 1)
                self.assertEqual(list(got.values())[0], want)

    def test_no_skeleton_leaves_an_easing_on_a_last_key(self):
        # The player shapes the way from a key to the next: a last key's curve shapes nothing.
        for make in effects.ALL + creatures.ALL + scenery.ALL:
            sk = make()
            for where, keys in timelines(sk.doc()):
                with self.subTest(sk.name + ": " + where):
                    self.assertNotIsInstance(keys[-1].get("curve"), list)


if __name__ == "__main__":
    unittest.main()
