#!/usr/bin/env python3
"""Tests of the level generator: the committed levels match their descriptions, the documents it writes, and
the faults its checks refuse."""

import json
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # no compiled copy in the source tree
sys.path.insert(0, HERE)
import levelgen  # noqa: E402

HEADER = "type choco\nmoves 20\ncolours 4\nstars 100 200 300\nshape full\n"


def document(body, number=30, header=HEADER):
    """The level document of one description, or the DescriptionError text."""
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        f.write("level %d\n%s%s" % (number, header, body))
        path = f.name
    try:
        shapes = levelgen.load_shapes()
        levels = levelgen.parse_descriptions([path], shapes)
        return levelgen.level_document(levels[number], shapes)
    finally:
        os.remove(path)


class CommittedLevels(unittest.TestCase):
    def test_every_level_file_matches_its_description(self):
        r = subprocess.run([sys.executable, os.path.join(HERE, "levelgen.py"), "check"], capture_output=True,
                           text=True)
        self.assertEqual(r.returncode, 0, r.stderr)

    def test_every_level_is_described_once_and_the_stages_end_with_a_boss(self):
        _, levels = levelgen.load_all()
        self.assertEqual(sorted(levels), list(range(1, levelgen.LEVEL_COUNT + 1)))
        for n in (50, 100, 150):
            self.assertEqual(levels[n].type, 6, n)
        self.assertEqual({lv.type for lv in levels.values()}, set(range(1, 7)))


class Documents(unittest.TestCase):
    def test_entrances_go_on_the_top_cell_of_every_run_of_cells_but_not_where_a_portal_ends(self):
        doc = document("shape bridge\nportal 3,3 7,3\ngoal red 5\n")
        tiles = doc["tiles"]
        self.assertEqual(tiles[0][4] & 0x10, 0x10)
        self.assertEqual(tiles[7][4] & 0x10, 0x10, "below a hole, with no portal")
        self.assertEqual(tiles[7][3] & 0x10, 0, "the end of a portal")
        self.assertEqual(tiles[1][4] & 0x10, 0)
        self.assertEqual(doc["paths"][3][3], 7 * 9 + 3 + 1)
        self.assertEqual(tiles[4][3], 0)

    def test_given_entrances_replace_the_automatic_ones(self):
        doc = document("shape pyramid\ncells cells 0,4 E\ngoal red 5\n")
        entrances = [(r, c) for r in range(9) for c in range(9) if doc["tiles"][r][c] & 0x10]
        self.assertEqual(entrances, [(0, 4)])

    def test_pieces_list_colours_first_then_what_the_level_brings(self):
        doc = document("pieces cells 2,2 C\npieces cells 4,4 e\npieces cells 6,6 b9\npieces cells 6,2 s\n"
                       "goal cane all\n", header=HEADER.replace("colours 4", "colours red,blue,green"))
        self.assertEqual(doc["chocolates"], [1, 5, 4, 7, 8, 26, 27, 28])
        self.assertEqual(doc["guides"][6][6], 0x1000)
        self.assertEqual(doc["bombs"][6][6], 9)
        self.assertEqual(doc["targets"], [[7, 1]])

    def test_goal_counts_taken_from_the_board(self):
        doc = document("boxes cells 3,3 3,4 2\nboxes cells 5,5 5\nice rows 7-8 1\n"
                       "goal boxes\ngoal frozen all\ngoal ice\n")
        self.assertEqual(doc["targets"], [[10, 2], [11, 1], [13, 18]])
        self.assertEqual(doc["boxes"][3][3], 0x11)
        self.assertEqual(doc["boxes"][5][5], 0x19)

    def test_an_ice_level_always_asks_for_its_ice(self):
        doc = document("ice centre3 2\n", header=HEADER.replace("type choco", "type ice"))
        self.assertEqual(doc["targets"], [[13, 9]])
        self.assertEqual(doc["ice"][4][4], 0x11)
        self.assertEqual(doc["type"], 2)

    def test_boss_cells_share_one_monster_value(self):
        doc = document("boss 1,1 30\nboss 1,6 40 regen mirror\ngoal boss\n",
                       header=HEADER.replace("type choco", "type boss"))
        for r, c in ((1, 1), (1, 2), (2, 1), (2, 2)):
            self.assertEqual(doc["boxes"][r][c], 0x40)
            self.assertEqual(doc["monsters"][r][c], 1030)
        self.assertEqual(doc["monsters"][2][7], 6140, "second boss, mirrored (> 4999) and healing (1xx)")
        self.assertEqual(doc["targets"], [[29, 2]])

    def test_refill_queues_and_schedules(self):
        doc = document("queue 4 1d cane\nspawn bomb 1 0.25\nbombnum 9\nfruit 2 cherry 1 acorn 2\nexits bottom\n"
                       "goal cherry\ngoal acorn\n", header=HEADER.replace("type choco", "type fruit"))
        # The lower row of "guidesext" comes out first.
        self.assertEqual(doc["guidesext"][1][4], 0x101)
        self.assertEqual(doc["guidesext"][0][4], 8)
        self.assertEqual(doc["itemratio"], [[27, 1, 0.25]])
        self.assertEqual(doc["bombnum"], 9)
        self.assertEqual(doc["fruits"], [[2, [9, 1], [30, 2]]])
        self.assertEqual(doc["targets"], [[9, 1], [30, 2]])
        self.assertTrue(all(doc["tiles"][8][c] & 0x40 for c in range(9)))

    def test_tracks_link_each_cell_to_the_next(self):
        doc = document("track ring 3,3 4,4\ngoal red 5\n")
        t = doc["tracks"]
        self.assertEqual((t[3][3], t[3][4], t[4][4], t[4][3]), (3 * 9 + 4 + 1, 4 * 9 + 4 + 1, 4 * 9 + 3 + 1,
                                                                3 * 9 + 3 + 1))

    def test_tutorial_marks_and_texts(self):
        doc = document("marks cells 4,4 4,5 s\nmarks2 cells 6,6 l\ntip1 Swap!\ngoal red 5\n", number=31)
        self.assertEqual(doc["guides"][4][4], 0x200)
        self.assertEqual(doc["guides2"][6][6], 0x400)

    def test_written_text_reads_back_as_the_document(self):
        doc = document("ice centre3 1\nchains row2 2\ngoal red 5\n")
        self.assertEqual(json.loads(levelgen.format_document(doc)), doc)
        keys = list(doc)
        self.assertEqual(keys[0], "tiles")
        self.assertLess(keys.index("ice"), keys.index("chains"))
        self.assertEqual(keys[-1], "score")

    def test_map_has_a_button_per_level_stage_ends_and_booster_levels(self):
        text = levelgen.map_text()
        for n, kind in ((1, 1), (7, 3), (20, 3), (50, 2), (51, 1), (100, 2), (150, 2)):
            self.assertIn('<level id="%d" ' % n, text)
            line = [l for l in text.splitlines() if '<level id="%d" ' % n in l][0]
            self.assertIn('type="%d"' % kind, line)
        firsts = [l for l in text.splitlines() if any('<level id="%d" ' % n in l for n in (1, 51, 101))]
        self.assertEqual(len(firsts), 3)
        for line in firsts:
            self.assertIn('y="%d"' % levelgen.MAP_FIRST_Y, line, "a stage's buttons start at its map's bottom")
        self.assertIn('<level id="151" ', text, "the game-cleared button follows the last level")
        self.assertIn('type="4"', [l for l in text.splitlines() if '<level id="151" ' in l][0])

    def test_map_buttons_stand_apart_along_the_road_and_clear_of_the_decorations(self):
        import re
        text = levelgen.map_text()
        levels = [(int(a), int(b), int(c)) for a, b, c in re.findall(r'<level id="(\d+)" x="(\d+)" y="(\d+)"', text)]
        for stage in (1, 2, 3):
            points = [(x, y) for n, x, y in levels if (n - 1) // 50 + 1 == stage and n <= 150]
            self.assertEqual(len(points), 50)
            gaps = [((b[0] - a[0]) ** 2 + (b[1] - a[1]) ** 2) ** 0.5 for a, b in zip(points, points[1:])]
            self.assertGreater(min(gaps), 100, "two buttons touch on stage %d" % stage)
            self.assertLess(max(gaps) / min(gaps), 1.1, "uneven steps along the road of stage %d" % stage)
            for x, y in points:
                self.assertTrue(60 <= x <= 580, "a button of stage %d leaves the screen at x %d" % (stage, x))
            decorations = [(int(b), int(c)) for a, b, c, t in re.findall(r'<yuan id="(\d+)" x="(\d+)" y="(\d+)" type="(\d)"', text)
                           if int(a) // 100000 == stage and t != "4"]
            for dx, dy in decorations:
                near = min(((dx - x) ** 2 + (dy - y) ** 2) ** 0.5 for x, y in points)
                self.assertGreater(near, 130, "a decoration of stage %d stands on the road" % stage)


class Refusals(unittest.TestCase):
    CASES = [
        ("a top cell without an entrance", "cells cells 0,4 E\ngoal red 5\n", "never gets new pieces"),
        ("ice under an iron box", "boxes cells 4,4 n\nice cells 4,4 1\ngoal red 5\n", "lies under something"),
        ("a cloud machine on an entrance", "clouds cells 0,3 K\ngoal red 5\n", "is shut by"),
        ("designer pieces in a row", "map pieces\n111......\n.........\n.........\n.........\n.........\n"
         ".........\n.........\n.........\n.........\ngoal red 5\n", "make a row of three"),
        ("a bomb without a countdown", "pieces cells 4,4 b\ngoal red 5\n", "no countdown above 0"),
        ("more boxes asked than placed", "boxes cells 4,4 1\ngoal boxes 3\n", "more boxes than the board"),
        ("a colour the level lacks", "goal purple 5\n", "does not list"),
        ("one swap cell", "marks cells 4,4 s\ntip1 x\ngoal red 5\n", "0 or 2"),
        ("swap cells apart", "marks cells 4,4 4,6 s\ntip1 x\ngoal red 5\n", "not neighbours"),
        ("no goal", "", "needs a goal"),
        ("stars not increasing", "goal red 5\nstars 300 200 100\n", "three increasing"),
        ("a layer value that does not exist", "boxes cells 4,4 9\ngoal red 5\n", "not a boxes value"),
        ("an unknown directive", "sparkle 3\n", "unknown directive"),
        ("an unknown pattern", "ice nowhere 1\ngoal red 5\n", "unknown shape or pattern"),
        ("a broken track", "track 1,1 3,3\ngoal red 5\n", "not neighbours"),
        ("a fruit level without exits", "fruit 1 cherry 1\ngoal cherry\n", "needs exits"),
    ]

    def test_faults_are_refused_with_a_reason(self):
        for name, body, message in self.CASES:
            with self.subTest(name):
                header = HEADER.replace("type choco", "type fruit") if "fruit" in body else HEADER
                with self.assertRaises(levelgen.DescriptionError) as e:
                    document(body, header=header)
                self.assertIn(message, str(e.exception))

    def test_a_booster_level_carries_no_tutorial(self):
        with self.assertRaises(levelgen.DescriptionError) as e:
            document("marks cells 4,4 4,5 s\ntip1 x\ngoal red 5\n", number=7)
        self.assertIn("booster", str(e.exception))


if __name__ == "__main__":
    unittest.main()
