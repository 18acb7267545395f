#!/usr/bin/env python3
"""Sorvelle level generator: builds assets/levels/Level_N.json from the level descriptions.

The descriptions live beside this script (stage1.txt, stage2.txt, ...; format in README.md here), the board
shapes and cell patterns in shapes.txt. The written level files are the sources the build packs; the tutorial
texts of the descriptions go into a marked block of assets/config/language.xml.

    levelgen.py build            write every level (and the tutorial texts)
    levelgen.py check            fail when a written file differs from what the descriptions give
    levelgen.py show N...        print levels as the descriptions give them (shape and layers)
    levelgen.py estimate [N...]  win rates measured by the playtest (see README.md), written to estimates.json
    levelgen.py tune N...        set moves and star thresholds in the descriptions from bot runs
"""

import argparse
import json
import math
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
LEVELS_DIR = os.path.join(ROOT, "assets", "levels")
LANGUAGE_XML = os.path.join(ROOT, "assets", "config", "language.xml")
SHAPES = os.path.join(HERE, "shapes.txt")
ESTIMATES = os.path.join(HERE, "estimates.json")
LEVEL_COUNT = 150
STAGE_SIZE = 50

COLOURS = {"red": 1, "orange": 2, "yellow": 3, "green": 4, "blue": 5, "purple": 6}
TYPES = {"choco": 1, "ice": 2, "fruit": 3, "animal": 4, "bomb": 5, "boss": 6}
FRUIT = {"cherry": 9, "strawberry": 14, "chestnut": 15, "acorn": 30}
# Goal names: colours, fruit and these codes.
GOALS = dict(COLOURS)
GOALS.update(FRUIT)
GOALS.update({"cane": 7, "boxes": 10, "frozen": 11, "ice": 13, "donut": 16, "bomb5": 17, "striped": 18,
              "striped+striped": 19, "bomb5+striped": 20, "donut+striped": 21, "donut+donut": 22,
              "bomb5+bomb5": 23, "donut+bomb5": 24, "animal": 25, "eater": 26, "bomb": 27, "stone": 28,
              "boss": 29})
# Boosters open at these levels; their introduction uses the step-1 text number of the level, so such a
# level carries no tutorial of its own.
BOOSTER_LEVELS = {7, 8, 11, 14, 16, 18, 20}
DIFFICULTIES = ("easy", "normal", "hard", "super")

# Layer characters of the maps and pattern values.
CELL_CHARS = {"#": "cell", ".": "hole", "x": "blocked", "X": "exit", "S": "spawn", "E": "entrance",
              "N": "entrance2"}
ICE_CHARS = {"1": 0x10, "2": 0x11, ".": 0}
BOX_CHARS = {"1": 0x10, "2": 0x11, "3": 0x12, "4": 0x18, "5": 0x19, "6": 0x1A, "n": 0x14, "j": 0x20,
             "J": 0x24, ".": 0}
CHAIN_CHARS = {"1": 0x10, "2": 0x11, "r": 0x14, "R": 0x15, ".": 0}
CLOUD_CHARS = {"k": 0x10, "K": 0x20, ".": 0}
MARK_CHARS = {"s": 0x200, "l": 0x400, ".": 0}
LAYER_DEFAULT = {"ice": "1", "boxes": "1", "chains": "1", "clouds": "k"}
PIECE_TOKEN = re.compile(r"^(?P<colour>[1-6])?(?P<kind>[hvmdubs])?(?P<num>\d+)?$")

GRID_KEYS = ["tiles", "paths", "tracks", "bombs", "monsters", "ice", "boxes", "chains"]
GRID_KEYS_AFTER = ["clouds", "guides", "guides2"]


class DescriptionError(Exception):
    pass


# ------------------------------------------------------------------------------------------------ shapes

def load_shapes(path=SHAPES):
    shapes = {}
    name, rows = None, []
    with open(path, encoding="utf-8") as f:
        for lineno, raw in enumerate(f, 1):
            line = raw.rstrip("\n")
            if name is None:
                stripped = line.strip()
                if not stripped or stripped.startswith("#"):
                    continue
                m = re.match(r"^shape\s+(\S+)$", stripped)
                if not m:
                    raise DescriptionError("%s:%d: expected 'shape NAME'" % (path, lineno))
                name, rows = m.group(1), []
                continue
            row = line.strip()
            if len(row) != 9 or any(ch not in CELL_CHARS for ch in row):
                raise DescriptionError("%s:%d: shape %s: a row is 9 of %s" % (path, lineno, name,
                                                                             "".join(CELL_CHARS)))
            rows.append(row)
            if len(rows) == 9:
                if name in shapes:
                    raise DescriptionError("%s:%d: shape %s is defined twice" % (path, lineno, name))
                shapes[name] = rows
                name = None
    if name is not None:
        raise DescriptionError("%s: shape %s has fewer than 9 rows" % (path, name))
    return shapes


def transform(rows, ops):
    for op in ops:
        if op == "m":
            rows = [r[::-1] for r in rows]
        elif op == "f":
            rows = rows[::-1]
        elif op == "r":
            rows = [r[::-1] for r in rows[::-1]]
        elif op == "t":
            rows = ["".join(rows[c][r] for c in range(9)) for r in range(9)]
        else:
            raise DescriptionError("unknown shape transform /%s (m, f, r or t)" % op)
    return rows


def named_grid(shapes, wanted):
    name, *ops = wanted.split("/")
    if name not in shapes:
        raise DescriptionError("unknown shape or pattern '%s'" % name)
    return transform(list(shapes[name]), "".join(ops))


# ------------------------------------------------------------------------------------------------ descriptions

class Level:
    def __init__(self, number, source):
        self.number = number
        self.source = source
        self.name = ""
        self.type = None
        self.moves = None
        self.colours = None
        self.stars = None
        self.difficulty = "normal"
        self.shape = None
        self.maps = []        # (layer, rows) in order
        self.paints = []      # (layer, cells, value) in order
        self.goals = []       # (name, count or "all")
        self.portals = []     # ((r, c), (r, c))
        self.tracks = []      # ([(r, c), ...], loop)
        self.queues = {}      # column -> [lower, higher]
        self.spawns = []      # [id, mode, value]
        self.stones = []      # [category, id, ...]
        self.fruits = []      # [move, [id, n], ...]
        self.animals = []     # [move, [25, n]]
        self.bosses = []      # (r, c, hp, regen, mirror)
        self.countdown = None
        self.bombnum = None
        self.exits = None
        self.spawncells = None
        self.tips = {}        # 1, 2: step texts; 3: the goals introduction of level 1
        self.lines = {}       # directive -> line index in the file, for tune


def parse_coord(text, where):
    m = re.match(r"^(\d),(\d)$", text)
    if not m:
        raise DescriptionError("%s: '%s' is not a cell 'row,column' (0-8)" % (where, text))
    return int(m.group(1)), int(m.group(2))


def parse_range(text, where):
    m = re.match(r"^(\d)(?:-(\d))?$", text)
    if not m:
        raise DescriptionError("%s: '%s' is not a range a-b (0-8)" % (where, text))
    a = int(m.group(1))
    b = int(m.group(2)) if m.group(2) else a
    return range(min(a, b), max(a, b) + 1)


def pattern_cells(shapes, tokens, where):
    """Cells named by a pattern: a library grid, 'cells r,c ...', 'rect r,c r,c', 'rows a-b', 'cols a-b'.
    Returns (cells, remaining tokens)."""
    if not tokens:
        raise DescriptionError("%s: a pattern is missing" % where)
    kind = tokens[0]
    if kind == "cells":
        cells, rest = [], tokens[1:]
        while rest and re.match(r"^\d,\d$", rest[0]):
            cells.append(parse_coord(rest[0], where))
            rest = rest[1:]
        if not cells:
            raise DescriptionError("%s: 'cells' names no cell" % where)
        return cells, rest
    if kind == "rect":
        if len(tokens) < 3:
            raise DescriptionError("%s: 'rect' needs two corners" % where)
        (r0, c0), (r1, c1) = parse_coord(tokens[1], where), parse_coord(tokens[2], where)
        cells = [(r, c) for r in range(min(r0, r1), max(r0, r1) + 1) for c in range(min(c0, c1), max(c0, c1) + 1)]
        return cells, tokens[3:]
    if kind in ("rows", "cols"):
        if len(tokens) < 2:
            raise DescriptionError("%s: '%s' needs a range" % (where, kind))
        span = parse_range(tokens[1], where)
        if kind == "rows":
            cells = [(r, c) for r in span for c in range(9)]
        else:
            cells = [(r, c) for r in range(9) for c in span]
        return cells, tokens[2:]
    # A library grid selects its # cells; "NAME/x" selects its blocked cells instead.
    wanted = "x" if kind.endswith("/x") else "#"
    rows = named_grid(shapes, kind[:-2] if wanted == "x" else kind)
    cells = [(r, c) for r in range(9) for c in range(9) if rows[r][c] == wanted]
    return cells, tokens[1:]


def parse_descriptions(paths, shapes):
    levels = {}
    for path in paths:
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
        level = None
        i = 0
        while i < len(lines):
            raw = lines[i]
            where = "%s:%d" % (os.path.relpath(path, ROOT), i + 1)
            line = re.sub(r"\s+#\s.*$", "", raw).strip()
            i += 1
            if not line or line.startswith("#"):
                continue
            tokens = line.split()
            key, args = tokens[0], tokens[1:]
            if key == "level":
                if len(args) != 1 or not args[0].isdigit():
                    raise DescriptionError("%s: 'level N'" % where)
                n = int(args[0])
                if n in levels:
                    raise DescriptionError("%s: level %d is described twice" % (where, n))
                level = Level(n, path)
                levels[n] = level
                continue
            if level is None:
                raise DescriptionError("%s: '%s' before the first 'level'" % (where, key))
            level.lines[key] = (path, i - 1)
            try:
                parse_directive(level, key, args, line, lines, i, where, shapes)
            except (ValueError, IndexError) as e:
                raise DescriptionError("%s: %s: %s" % (where, key, e))
            if key == "map":
                i += 9
    return levels


def parse_directive(level, key, args, line, lines, i, where, shapes):
    if key == "name":
        level.name = line[len("name"):].strip()
    elif key == "type":
        level.type = TYPES[args[0]] if args[0] in TYPES else int(args[0])
        if level.type not in range(1, 7):
            raise DescriptionError("%s: type is one of %s or 1-6" % (where, ", ".join(TYPES)))
    elif key == "moves":
        level.moves = int(args[0])
    elif key == "colours":
        if len(args) == 1 and args[0].isdigit():
            level.colours = list(range(1, int(args[0]) + 1))
        else:
            level.colours = [COLOURS[c] for c in " ".join(args).replace(",", " ").split()]
    elif key == "stars":
        level.stars = [int(a) for a in args]
    elif key == "difficulty":
        if args[0] not in DIFFICULTIES:
            raise DescriptionError("%s: difficulty is one of %s" % (where, ", ".join(DIFFICULTIES)))
        level.difficulty = args[0]
    elif key == "shape":
        level.shape = named_grid(shapes, args[0])
    elif key == "map":
        layer = args[0]
        rows = []
        for k in range(9):
            if i + k >= len(lines):
                raise DescriptionError("%s: map %s needs 9 rows" % (where, layer))
            row = lines[i + k].strip()
            rows.append(row.split() if " " in row else list(row))
        for r in rows:
            if len(r) != 9:
                raise DescriptionError("%s: map %s: every row holds 9 cells" % (where, layer))
        level.maps.append((layer, rows))
    elif key in ("cells", "ice", "boxes", "chains", "clouds", "pieces", "marks", "marks2"):
        cells, rest = pattern_cells(shapes, args, where)
        value = rest[0] if rest else LAYER_DEFAULT.get(key)
        if value is None or len(rest) > 1:
            raise DescriptionError("%s: %s PATTERN VALUE" % (where, key))
        level.paints.append((key, cells, value))
    elif key == "goal":
        name = args[0]
        count = args[1] if len(args) > 1 else "all"
        level.goals.append((name, count))
    elif key == "portal":
        level.portals.append((parse_coord(args[0], where), parse_coord(args[1], where)))
    elif key == "track":
        if args[0] == "ring":
            # The border of a rectangle, clockwise ("ccw": the other way).
            (r0, c0), (r1, c1) = parse_coord(args[1], where), parse_coord(args[2], where)
            cells = [(r0, c) for c in range(c0, c1 + 1)] + [(r, c1) for r in range(r0 + 1, r1 + 1)] + \
                    [(r1, c) for c in range(c1 - 1, c0 - 1, -1)] + [(r, c0) for r in range(r1 - 1, r0, -1)]
            if "ccw" in args[3:]:
                cells = cells[::-1]
            level.tracks.append((cells, True))
        else:
            loop = args[-1] == "loop"
            cells = [parse_coord(a, where) for a in (args[:-1] if loop else args)]
            level.tracks.append((cells, loop))
    elif key == "queue":
        column = int(args[0])
        names = {"bomb": 27, "stone": 28, "cane": 8, "eater": 26}
        names.update(COLOURS)
        values = [names[a] if a in names else piece_value(a, where, 0)[0] for a in args[1:3]]
        level.queues[column] = values + [0] * (2 - len(values))
    elif key == "spawn":
        ident = GOALS.get(args[0], None) if not args[0].isdigit() else int(args[0])
        if ident is None:
            raise DescriptionError("%s: spawn NAME|ID MODE VALUE" % where)
        level.spawns.append([ident, int(args[1]), float(args[2])])
    elif key == "stones":
        for part in args:
            cat, ids = part.split(":")
            level.stones.append([int(cat)] + [int(x) for x in ids.split(",")])
    elif key == "fruit":
        entry = [int(args[0])]
        rest = args[1:]
        for k in range(0, len(rest), 2):
            entry.append([FRUIT[rest[k]], int(rest[k + 1])])
        level.fruits.append(entry)
    elif key == "animals":
        level.animals.append([int(args[0]), [25, int(args[1])]])
    elif key == "boss":
        r, c = parse_coord(args[0], where)
        hp = int(args[1])
        level.bosses.append((r, c, hp, "regen" in args[2:], "mirror" in args[2:]))
    elif key == "countdown":
        level.countdown = int(args[0])
    elif key == "bombnum":
        level.bombnum = int(args[0])
    elif key == "exits":
        level.exits = args
    elif key == "spawncells":
        level.spawncells = args
    elif key in ("tip1", "tip2", "intro"):
        level.tips[{"tip1": 1, "tip2": 2, "intro": 3}[key]] = line[len(key):].strip()
    else:
        raise DescriptionError("%s: unknown directive '%s'" % (where, key))


def piece_value(token, where, countdown):
    """A designer piece: (guides value, countdown of a bomb)."""
    if token in (".", "0"):
        return 0, 0
    if token in FRUIT:
        return FRUIT[token], 0
    fixed = {"C": 8, "c": 7, "e": 26, "f": 9}
    if token in fixed:
        return fixed[token], 0
    m = PIECE_TOKEN.match(token)
    if not m or not (m.group("colour") or m.group("kind")):
        raise DescriptionError("%s: '%s' is not a piece" % (where, token))
    colour = int(m.group("colour") or 0)
    kind = m.group("kind")
    num = int(m.group("num") or 0)
    bits = {None: 0, "h": 0x20, "v": 0x40, "m": 0x80, "d": 0x100, "u": 0x800, "b": 0x1000, "s": 0x2000}[kind]
    if kind in ("h", "v", "m", "d") and not colour:
        raise DescriptionError("%s: a special piece needs its colour, as in 3%s" % (where, kind))
    if kind == "b":
        return colour | bits, num or countdown
    if num:
        raise DescriptionError("%s: only a bomb takes a number" % where)
    return colour | bits, 0


# ------------------------------------------------------------------------------------------------ building

class Board:
    def __init__(self):
        self.grid = {k: [[0] * 9 for _ in range(9)] for k in GRID_KEYS + GRID_KEYS_AFTER}
        self.exists = [[False] * 9 for _ in range(9)]
        self.blocked = [[False] * 9 for _ in range(9)]
        self.flags = [[0] * 9 for _ in range(9)]   # 0x10 entrance, 0x20 entrance 2, 0x40 exit, 0x100 spawn
        self.marks = {1: [[0] * 9 for _ in range(9)], 2: [[0] * 9 for _ in range(9)]}


def apply_cell(board, r, c, ch, where):
    what = CELL_CHARS.get(ch)
    if what is None:
        raise DescriptionError("%s: '%s' is not a cell character (%s)" % (where, ch, "".join(CELL_CHARS)))
    if what == "hole":
        board.exists[r][c] = False
        board.blocked[r][c] = False
        board.flags[r][c] = 0
        return
    board.exists[r][c] = True
    if what == "blocked":
        board.blocked[r][c] = True
    elif what == "exit":
        board.flags[r][c] |= 0x40
    elif what == "spawn":
        board.flags[r][c] |= 0x100
    elif what == "entrance":
        board.flags[r][c] |= 0x10
    elif what == "entrance2":
        board.flags[r][c] |= 0x20


def build(level, shapes):
    where = "level %d" % level.number
    for field in ("type", "moves", "colours", "stars", "shape"):
        if getattr(level, field) is None:
            raise DescriptionError("%s: '%s' is missing" % (where, field))
    b = Board()
    for r in range(9):
        for c in range(9):
            apply_cell(b, r, c, level.shape[r][c], where)
    countdown = level.countdown or 0

    def set_layer(layer, r, c, value):
        if layer == "cells":
            apply_cell(b, r, c, value, where)
            return
        if not b.exists[r][c] or b.blocked[r][c]:
            if value in (".", "0"):
                return
            raise DescriptionError("%s: %s at %d,%d is not on a cell that holds a piece" % (where, layer, r, c))
        if layer == "ice":
            b.grid["ice"][r][c] = lookup(ICE_CHARS, value, layer)
        elif layer == "boxes":
            b.grid["boxes"][r][c] = lookup(BOX_CHARS, value, layer)
        elif layer == "chains":
            b.grid["chains"][r][c] = lookup(CHAIN_CHARS, value, layer)
        elif layer == "clouds":
            b.grid["clouds"][r][c] = lookup(CLOUD_CHARS, value, layer)
        elif layer == "pieces":
            piece, bomb = piece_value(value, where, countdown)
            b.grid["guides"][r][c] = piece
            b.grid["bombs"][r][c] = bomb
        elif layer in ("marks", "marks2"):
            b.marks[1 if layer == "marks" else 2][r][c] = lookup(MARK_CHARS, value, layer)
        else:
            raise DescriptionError("%s: unknown layer '%s'" % (where, layer))

    def lookup(table, value, layer):
        if value not in table:
            raise DescriptionError("%s: '%s' is not a %s value (%s)" % (where, value, layer, " ".join(table)))
        return table[value]

    for layer, rows in level.maps:
        for r in range(9):
            for c in range(9):
                if rows[r][c] != "." or layer == "cells":
                    set_layer(layer, r, c, rows[r][c])
    for layer, cells, value in level.paints:
        for r, c in cells:
            if layer != "cells" and (not b.exists[r][c] or b.blocked[r][c]):
                continue  # a pattern is cut to the cells that hold pieces
            set_layer(layer, r, c, value)

    # Spawn cells on the lowest cell of each listed column; exits on the lowest cell of every run of cells of
    # each listed column (a fruit above a hole could go nowhere else), unless a portal takes pieces on from it.
    portal_sources = {src for src, dst in level.portals}
    for attr, bit in (("exits", 0x40), ("spawncells", 0x100)):
        wanted = getattr(level, attr)
        if not wanted:
            continue
        columns = range(9) if wanted == ["bottom"] else [int(x) for x in wanted]
        for c in columns:
            rows = [r for r in range(9) if b.exists[r][c] and not b.blocked[r][c]]
            if attr == "spawncells":
                rows = rows[-1:]
            else:
                rows = [r for r in rows if (r == 8 or not b.exists[r + 1][c]) and (r, c) not in portal_sources]
            for r in rows:
                b.flags[r][c] |= bit

    # Bosses: a 2 x 2 monster shell whose cells share one monster value.
    for k, (r, c, hp, regen, mirror) in enumerate(level.bosses):
        if not 1 <= hp <= 99:
            raise DescriptionError("%s: a boss has 1 to 99 hit points" % where)
        value = ((k + 5) if mirror else (k + 1)) * 1000 + (100 if regen else 0) + hp
        for dr in (0, 1):
            for dc in (0, 1):
                rr, cc = r + dr, c + dc
                if rr > 8 or cc > 8 or not b.exists[rr][cc] or b.blocked[rr][cc]:
                    raise DescriptionError("%s: the boss at %d,%d needs four board cells" % (where, r, c))
                b.grid["boxes"][rr][cc] = 0x40
                b.grid["monsters"][rr][cc] = value
                b.grid["guides"][rr][cc] = 0

    # Portals: a piece falling out of the first cell arrives at the second.
    targets = set()
    for (src, dst) in level.portals:
        for (r, c) in (src, dst):
            if not b.exists[r][c]:
                raise DescriptionError("%s: portal end %d,%d is not a board cell" % (where, r, c))
        b.grid["paths"][src[0]][src[1]] = dst[0] * 9 + dst[1] + 1
        targets.add(dst)

    # Conveyor tracks: each cell names the next one.
    for cells, loop in level.tracks:
        if len(cells) < 2:
            raise DescriptionError("%s: a track has two cells or more" % where)
        for (r, c) in cells:
            if not b.exists[r][c]:
                raise DescriptionError("%s: track cell %d,%d is not a board cell" % (where, r, c))
        links = list(zip(cells, cells[1:])) + ([(cells[-1], cells[0])] if loop else [])
        for (r, c), (nr, nc) in links:
            if abs(r - nr) + abs(c - nc) != 1:
                raise DescriptionError("%s: track cells %d,%d and %d,%d are not neighbours" % (where, r, c, nr, nc))
            b.grid["tracks"][r][c] = nr * 9 + nc + 1

    # Entrances: given ones, else the top cell of every run of cells in each column (not a portal's end).
    if not any(b.flags[r][c] & 0x30 for r in range(9) for c in range(9)):
        for c in range(9):
            for r in range(9):
                if b.exists[r][c] and not b.blocked[r][c] and (r == 0 or not b.exists[r - 1][c]) \
                        and (r, c) not in targets:
                    b.flags[r][c] |= 0x10

    for r in range(9):
        for c in range(9):
            if b.exists[r][c]:
                b.grid["tiles"][r][c] = 1 | b.flags[r][c] | (0x80 if b.blocked[r][c] else 0)
            g = b.grid["guides"][r][c]
            b.grid["guides"][r][c] = g | b.marks[1][r][c]
            b.grid["guides2"][r][c] = b.marks[2][r][c]
    return b


def base_of(guide):
    return guide & ~0x3FE0 & ~0x600


def count_cells(b, pred):
    return sum(1 for r in range(9) for c in range(9) if pred(r, c))


def resolve_goals(level, b):
    where = "level %d" % level.number
    goals = []
    for name, count in level.goals:
        ident = GOALS.get(name)
        if ident is None:
            if not name.isdigit():
                raise DescriptionError("%s: unknown goal '%s'" % (where, name))
            ident = int(name)
        if count == "all":
            if ident == 13:
                n = count_cells(b, lambda r, c: b.grid["ice"][r][c] & 0x10)
            elif ident == 10:
                n = count_cells(b, lambda r, c: b.grid["boxes"][r][c] in (0x10, 0x11, 0x12))
            elif ident == 11:
                n = count_cells(b, lambda r, c: b.grid["boxes"][r][c] in (0x18, 0x19, 0x1A))
            elif ident == 29:
                n = len(level.bosses)
            elif ident == 7:
                n = count_cells(b, lambda r, c: base_of(b.grid["guides"][r][c]) in (7, 8))
            elif ident == 28:
                n = count_cells(b, lambda r, c: b.grid["guides"][r][c] & 0x2000)
            elif ident == 27:
                n = count_cells(b, lambda r, c: b.grid["guides"][r][c] & 0x1000)
            elif ident == 26:
                n = count_cells(b, lambda r, c: base_of(b.grid["guides"][r][c]) == 26)
            elif ident in FRUIT.values():
                n = sum(k for entry in level.fruits for fid, k in entry[1:] if fid == ident)
            elif ident == 25:
                n = count_cells(b, lambda r, c: b.grid["guides"][r][c] & 0x800) + \
                    sum(entry[1][1] for entry in level.animals)
            else:
                raise DescriptionError("%s: goal %s needs a count" % (where, name))
        else:
            n = int(count)
        if n <= 0:
            raise DescriptionError("%s: goal %s counts %d" % (where, name, n))
        goals.append([ident, n])
    if level.type == 2 and not any(g[0] == 13 for g in goals):
        goals.insert(0, [13, count_cells(b, lambda r, c: b.grid["ice"][r][c] & 0x10)])
    return goals


def piece_list(level, b):
    """Base colours first, then the other kinds the board, the spawn rules or the stones bring."""
    used = set()
    for r in range(9):
        for c in range(9):
            g = b.grid["guides"][r][c]
            base = g & ~0x3FE0
            if base in (7, 8):
                used.update((7, 8))
            if base == 26:
                used.add(26)
            if g & 0x1000:
                used.add(27)
            if g & 0x2000:
                used.add(28)
    for ident, mode, value in level.spawns:
        if ident in (7, 8):
            used.update((7, 8))
        else:
            used.add(ident)
    for entry in level.stones:
        if entry[0] == 2:
            for ident in entry[1:]:
                if ident in (7, 8):
                    used.update((7, 8))
                elif ident in (26, 27, 28):
                    used.add(ident)
    return list(level.colours) + sorted(used - set(level.colours))


def validate(level, b, goals, chocolates):
    where = "level %d" % level.number
    problems = []
    cells = count_cells(b, lambda r, c: b.exists[r][c] and not b.blocked[r][c])
    if cells < 36:
        problems.append("only %d cells hold pieces" % cells)
    if not 3 <= len(level.colours) <= 6 or len(set(level.colours)) != len(level.colours):
        problems.append("a level has 3 to 6 different colours")
    s = level.stars
    if len(s) != 3 or not 0 < s[0] < s[1] < s[2]:
        problems.append("stars are three increasing scores")
    if level.moves <= 0:
        problems.append("moves must be above 0")
    for r in range(9):
        for c in range(9):
            g = b.grid["guides"][r][c] & ~0x600
            box = b.grid["boxes"][r][c]
            if g and (not b.exists[r][c] or b.blocked[r][c]):
                problems.append("a designer piece at %d,%d is on no cell that holds pieces" % (r, c))
            if g and box & 0x10:
                problems.append("a designer piece at %d,%d is inside a box that fills its cell" % (r, c))
            if g & 0x1000 and b.grid["bombs"][r][c] <= 0:
                problems.append("the bomb at %d,%d has no countdown above 0" % (r, c))
            base = g & ~0x3FE0
            if base and base <= 6 and base not in level.colours:
                problems.append("the piece at %d,%d has a colour the level does not list" % (r, c))
            if (b.grid["ice"][r][c] or box or b.grid["chains"][r][c] or b.grid["clouds"][r][c]) \
                    and (not b.exists[r][c] or b.blocked[r][c]):
                problems.append("a layer at %d,%d is on no cell that holds pieces" % (r, c))
    for r in range(9):
        for c in range(9):
            if b.flags[r][c] & 0x10 and (b.grid["boxes"][r][c] or b.grid["clouds"][r][c]):
                problems.append("the entrance at %d,%d is shut by a box or a cloud" % (r, c))
    # Every cell that holds pieces must get new ones: from an entrance, a portal, the cell above or the cells
    # above it diagonally. Iron boxes, cloud machines and blocked cells never pass a piece on.
    def permanent(r, c):
        return b.grid["boxes"][r][c] == 0x14 or b.grid["clouds"][r][c] == 0x20
    def holds(r, c):
        return 0 <= r < 9 and 0 <= c < 9 and b.exists[r][c] and not b.blocked[r][c] and not permanent(r, c)
    portal_into = {}
    for (src, dst) in level.portals:
        portal_into.setdefault(dst, []).append(src)
    fed = [[False] * 9 for _ in range(9)]
    changed = True
    while changed:
        changed = False
        for r in range(9):
            for c in range(9):
                if fed[r][c] or not holds(r, c):
                    continue
                up = lambda rr, cc: holds(rr, cc) and fed[rr][cc] and not b.grid["paths"][rr][cc]
                if b.flags[r][c] & 0x10 or any(fed[sr][sc] for sr, sc in portal_into.get((r, c), [])) \
                        or up(r - 1, c) or up(r - 1, c - 1) or up(r - 1, c + 1):
                    fed[r][c] = True
                    changed = True
        # A conveyor carries whatever one of its cells gets to all the others.
        for cells, loop in level.tracks:
            if any(fed[r][c] for r, c in cells if holds(r, c)):
                for r, c in cells:
                    if holds(r, c) and not fed[r][c]:
                        fed[r][c] = True
                        changed = True
    for r in range(9):
        for c in range(9):
            if holds(r, c) and not fed[r][c]:
                problems.append("cell %d,%d never gets new pieces" % (r, c))
            if b.grid["ice"][r][c] and permanent(r, c):
                problems.append("the ice at %d,%d lies under something that never goes" % (r, c))
    # Designer pieces must not start in a run of three (the first board has no match).
    def colour_at(r, c):
        g = b.grid["guides"][r][c] & ~0x600
        base = g & ~0x3FE0
        if not base or base > 6 or g & 0x100 or b.grid["boxes"][r][c] & 0x20 or b.grid["clouds"][r][c]:
            return 0
        return base
    for r in range(9):
        for c in range(9):
            k = colour_at(r, c)
            if k and c <= 6 and colour_at(r, c + 1) == k and colour_at(r, c + 2) == k:
                problems.append("designer pieces at %d,%d make a row of three" % (r, c))
            if k and r <= 6 and colour_at(r + 1, c) == k and colour_at(r + 2, c) == k:
                problems.append("designer pieces at %d,%d make a column of three" % (r, c))
    # Goals must be reachable with what the level holds.
    for ident, n in goals:
        if ident == 10 and n > count_cells(b, lambda r, c: b.grid["boxes"][r][c] in (0x10, 0x11, 0x12)):
            problems.append("goal 10 asks for more boxes than the board holds")
        if ident == 11 and n > count_cells(b, lambda r, c: b.grid["boxes"][r][c] in (0x18, 0x19, 0x1A)):
            problems.append("goal 11 asks for more frozen boxes than the board holds")
        if ident == 13 and n > count_cells(b, lambda r, c: b.grid["ice"][r][c] & 0x10):
            problems.append("goal 13 asks for more ice than the board holds")
        if ident == 29 and n > len(level.bosses):
            problems.append("goal 29 asks for more bosses than the board holds")
        if ident in FRUIT.values() and n > sum(k for e in level.fruits for fid, k in e[1:] if fid == ident):
            problems.append("goal %d asks for more fruit than the schedule brings" % ident)
        if 1 <= ident <= 6 and ident not in level.colours:
            problems.append("goal %d is a colour the level does not list" % ident)
        if ident == 25 and n > count_cells(b, lambda r, c: b.grid["guides"][r][c] & 0x800) + \
                sum(e[1][1] for e in level.animals):
            problems.append("goal 25 asks for more animals than the level brings")
    if not goals:
        problems.append("a level needs a goal")
    t = level.type
    if t == 2 and not any(g[0] == 13 for g in goals):
        problems.append("an ice level needs ice")
    if t == 3:
        if not level.fruits:
            problems.append("a fruit level needs a fruit schedule")
        if not count_cells(b, lambda r, c: b.flags[r][c] & 0x40):
            problems.append("a fruit level needs exits")
    elif level.fruits:
        problems.append("fruit arrive only in fruit levels")
    if t == 4 and not any(g[0] == 25 for g in goals):
        problems.append("an animal level asks for animals")
    if (level.animals or t == 4) and not count_cells(b, lambda r, c: b.flags[r][c] & 0x100) \
            and level.animals:
        problems.append("scheduled animals need spawn cells")
    if t == 5 and not any(g[0] == 27 for g in goals):
        problems.append("a bomb level asks for bombs")
    if any(i == 27 for i, m, v in level.spawns) and not level.bombnum:
        problems.append("spawned bombs need a bombnum")
    if t == 6 and not level.bosses:
        problems.append("a boss level needs a boss")
    if level.tips and level.number in BOOSTER_LEVELS:
        problems.append("a booster opens on this level: its introduction uses the tutorial text")
    has_marks = any(b.marks[s][r][c] for s in (1, 2) for r in range(9) for c in range(9))
    if level.tips and not has_marks and level.number != 5:
        problems.append("tutorial texts without tutorial marks")
    for s in (1, 2):
        cells = [(r, c) for r in range(9) for c in range(9) if b.marks[s][r][c] == 0x200]
        if len(cells) not in (0, 2):
            problems.append("tutorial step %d marks %d swap cells (0 or 2)" % (s, len(cells)))
        elif cells and abs(cells[0][0] - cells[1][0]) + abs(cells[0][1] - cells[1][1]) != 1:
            problems.append("the swap cells of tutorial step %d are not neighbours" % s)
    if problems:
        raise DescriptionError("\n".join("%s: %s" % (where, p) for p in problems))


def level_document(level, shapes):
    b = build(level, shapes)
    goals = resolve_goals(level, b)
    chocolates = piece_list(level, b)
    validate(level, b, goals, chocolates)
    doc = {}
    for key in GRID_KEYS:
        if key == "tiles" or any(any(row) for row in b.grid[key]):
            doc[key] = b.grid[key]
    if level.fruits:
        doc["fruits"] = level.fruits
    if level.animals:
        doc["animals"] = level.animals
    for key in GRID_KEYS_AFTER:
        if any(any(row) for row in b.grid[key]):
            doc[key] = b.grid[key]
    if level.queues:
        ext = [[0] * 9, [0] * 9]
        for column, (lower, higher) in level.queues.items():
            ext[1][column] = lower
            ext[0][column] = higher
        doc["guidesext"] = ext
    doc["chocolates"] = chocolates
    if level.spawns:
        doc["itemratio"] = level.spawns
    doc["targets"] = goals
    if level.stones:
        doc["stonelist"] = level.stones
    doc["type"] = level.type
    doc["value"] = level.moves
    if level.bombnum:
        doc["bombnum"] = level.bombnum
    doc["score"] = [level.stars]
    return doc


def format_document(doc):
    """Readable JSON: one grid row per line, lists on one line."""
    out = ["{"]
    items = list(doc.items())
    for k, (key, value) in enumerate(items):
        comma = "," if k + 1 < len(items) else ""
        if key in GRID_KEYS + GRID_KEYS_AFTER or key == "guidesext":
            rows = ",\n".join("    " + json.dumps(row, separators=(", ", ": ")) for row in value)
            out.append('  "%s": [\n%s\n  ]%s' % (key, rows, comma))
        else:
            out.append('  "%s": %s%s' % (key, json.dumps(value, separators=(", ", ": ")), comma))
    out.append("}")
    return "\n".join(out) + "\n"


def description_files():
    return sorted(os.path.join(HERE, f) for f in os.listdir(HERE) if re.match(r"^stage\d+\.txt$", f))


def load_all():
    shapes = load_shapes()
    levels = parse_descriptions(description_files(), shapes)
    missing = [n for n in range(1, LEVEL_COUNT + 1) if n not in levels]
    extra = [n for n in levels if not 1 <= n <= LEVEL_COUNT]
    if os.environ.get("LEVELGEN_PARTIAL"):
        missing = []
    if missing or extra:
        raise DescriptionError("levels 1 to %d are each described once (missing %s, out of range %s)"
                               % (LEVEL_COUNT, missing, extra))
    return shapes, levels


# ------------------------------------------------------------------------------------------------ texts

BLOCK_BEGIN = "<!-- Level tutorials: written by tools/levels/levelgen.py from the level descriptions. -->"
BLOCK_END = "<!-- End of the level tutorials. -->"


def language_text(levels):
    with open(LANGUAGE_XML, encoding="utf-8") as f:
        text = f.read()
    entries = []
    for n in sorted(levels):
        for step, tip in sorted(levels[n].tips.items()):
            ident = 20000 + 10 * n + step
            entries.append('    <language id="%d" string="%s"/>' % (ident, xml_escape(tip)))
    block = "    " + BLOCK_BEGIN + "\n" + "\n".join(entries) + ("\n" if entries else "") + "    " + BLOCK_END + "\n"
    if BLOCK_BEGIN in text:
        start = text.index("    " + BLOCK_BEGIN)
        end = text.index(BLOCK_END) + len(BLOCK_END) + 1
        text = text[:start] + block + text[end:]
    else:
        text = text.replace("  </languages>", block + "  </languages>")
    outside = re.sub(re.escape(BLOCK_BEGIN) + ".*?" + re.escape(BLOCK_END), "", text, flags=re.S)
    ids = re.findall(r'id="(\d+)"', outside)
    for e in entries:
        ident = re.search(r'id="(\d+)"', e).group(1)
        if ident in ids:
            raise DescriptionError("language text %s is already used outside the tutorial block" % ident)
    return text


def xml_escape(s):
    return s.replace("&", "&amp;").replace('"', "&quot;").replace("<", "&lt;").replace(">", "&gt;")


# The level map. Each stage (50 levels) is one tall map; its road winds up from the bottom through the level
# buttons to the crystal ball that opens the next stage. The buttons stand at equal distances along the road,
# a wave whose swing and length drift a little so no two stretches look alike. Stages 4 and 5 hold no levels:
# stage 4 shows the game-cleared button ("level 151") and, beyond it, the lands still to come.
LEVEL_XML = os.path.join(ROOT, "assets", "config", "level.xml")
MAP_HEIGHT = 5600            # a stage's map: four pictures of 1400
MAP_FIRST_Y, MAP_LAST_Y = 170, 5150
MAP_GATE_Y = 5330            # the crystal ball at the top of the road
SHORT_MAP_GATE_Y = 1250      # stage 4's map is one picture high
MAP_CENTRE = 320
CLEARED_LEVEL = LEVEL_COUNT + 1
CLEARED_POSITION = (320, 420)  # on stage 4's map, whose road ends in clouds above it
# Looping decorations per stage, in the order of the map's decoration table, then the crystal ball.
DECORATIONS = {1: 5, 2: 6, 3: 3, 4: 0}


def road_x(stage, y):
    """The road's centre line across a stage's map, y up from its bottom."""
    import math
    phase = (0.0, 1.7, 3.4)[(stage - 1) % 3]
    swing = 165 + 35 * math.sin(y / 1500.0 + phase)
    wave = 980 + 140 * math.sin(y / 2300.0 + 2 * phase)
    return MAP_CENTRE + swing * math.sin(2 * math.pi * y / wave + phase)


def road_points(stage, count, first=MAP_FIRST_Y, last=MAP_LAST_Y):
    """count points at equal distances along the road from y = first to y = last."""
    import math
    step = 2.0
    ys = [first]
    lengths = [0.0]
    y = first
    while y < last:
        ny = min(last, y + step)
        lengths.append(lengths[-1] + math.hypot(road_x(stage, ny) - road_x(stage, y), ny - y))
        ys.append(ny)
        y = ny
    total = lengths[-1]
    points, j = [], 0
    for k in range(count):
        want = total * k / (count - 1)
        while j + 1 < len(lengths) and lengths[j + 1] < want:
            j += 1
        if j + 1 >= len(lengths):
            py = ys[-1]
        else:
            t = (want - lengths[j]) / max(1e-9, lengths[j + 1] - lengths[j])
            py = ys[j] + t * (ys[j + 1] - ys[j])
        points.append((int(round(road_x(stage, py))), int(round(py))))
    return points


def decoration_places(stage, count):
    """Places away from the road, spread up the map: beside a bend, on the side the road has swung away from,
    where it stays away for a while."""
    places = []
    for k in range(count):
        target = 700 + k * (MAP_LAST_Y - 1500) / max(1, count - 1) if count > 1 else 1500
        best = None
        for y in range(int(target) - 350, int(target) + 351, 5):
            side = 1 if road_x(stage, y) > MAP_CENTRE else -1
            clear = min(side * (road_x(stage, y + d) - MAP_CENTRE) for d in range(-140, 141, 10))
            if best is None or clear > best[0]:
                best = (clear, y, side)
        places.append((MAP_CENTRE - best[2] * 190, best[1]))
    return places


def map_text():
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!-- Level map, written by tools/levels/levelgen.py. "levels": one button per level (id = level number),',
             '     x/y in design units from the bottom of its stage\'s map (50 levels a stage), type 1 plain level,',
             '     2 the last level of a stage, 3 a level that opens a booster, 4 the game-cleared button after the last',
             '     level. "yuans": decorations; id / 100000 is the stage, id % 100000 the decoration of the map\'s table;',
             '     type 1 to 3 a looping decoration, 4 the crystal ball that opens the next stage. -->',
             "<config>", "  <levels>"]
    for stage in range(1, LEVEL_COUNT // STAGE_SIZE + 1):
        for i, (x, y) in enumerate(road_points(stage, STAGE_SIZE)):
            n = (stage - 1) * STAGE_SIZE + i + 1
            kind = 2 if n % STAGE_SIZE == 0 else 3 if n in BOOSTER_LEVELS else 1
            lines.append('    <level id="%d" x="%d" y="%d" type="%d"/>' % (n, x, y, kind))
    lines.append('    <level id="%d" x="%d" y="%d" type="4"/>' % ((CLEARED_LEVEL,) + CLEARED_POSITION))
    lines += ["  </levels>", "  <yuans>"]
    for stage, count in sorted(DECORATIONS.items()):
        places = decoration_places(stage, count)
        for k, (x, y) in enumerate(places, 1):
            lines.append('    <yuan id="%d" x="%d" y="%d" type="%d"/>' % (stage * 100000 + k, x, y, 1 + (k - 1) % 3))
        gate = MAP_GATE_Y if count else SHORT_MAP_GATE_Y
        lines.append('    <yuan id="%d" x="%d" y="%d" type="4"/>' % (stage * 100000 + count + 1, MAP_CENTRE, gate))
    lines += ["  </yuans>", "</config>"]
    return "\n".join(lines) + "\n"


def outputs():
    shapes, levels = load_all()
    files = {}
    errors = []
    for n in sorted(levels):
        try:
            files[os.path.join(LEVELS_DIR, "Level_%d.json" % n)] = format_document(level_document(levels[n], shapes))
        except DescriptionError as e:
            errors.append(str(e))
    if errors:
        raise DescriptionError("\n".join(errors))
    files[LANGUAGE_XML] = language_text(levels)
    files[LEVEL_XML] = map_text()
    return levels, files


def write_atomic(path, text):
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
        f.flush()
        os.fsync(f.fileno())
    os.replace(tmp, path)


def cmd_build(args):
    _, files = outputs()
    changed = 0
    for path, text in files.items():
        old = open(path, encoding="utf-8").read() if os.path.exists(path) else None
        if old != text:
            write_atomic(path, text)
            changed += 1
    stale = [f for f in os.listdir(LEVELS_DIR) if re.match(r"^Level_(\d+)\.json$", f)
             and int(re.match(r"^Level_(\d+)", f).group(1)) > LEVEL_COUNT]
    for f in stale:
        os.remove(os.path.join(LEVELS_DIR, f))
    print("levelgen: %d files written, %d up to date" % (changed, len(files) - changed))
    return 0


def cmd_check(args):
    _, files = outputs()
    bad = []
    for path, text in files.items():
        old = open(path, encoding="utf-8").read() if os.path.exists(path) else None
        if old != text:
            bad.append(os.path.relpath(path, ROOT))
    for f in bad:
        print("levelgen: %s differs from its description (run tools/levels/levelgen.py build)" % f,
              file=sys.stderr)
    return 1 if bad else 0


def cmd_show(args):
    shapes, levels = load_all()
    for n in args.levels:
        level = levels[n]
        b = build(level, shapes)
        goals = resolve_goals(level, b)
        print("level %d  %s  type %d  moves %d  colours %s  goals %s  stars %s  [%s]"
              % (n, level.name, level.type, level.moves, level.colours, goals, level.stars, level.difficulty))
        for r in range(9):
            row = []
            for c in range(9):
                row.append(cell_glyph(b, r, c))
            print("  " + " ".join(row))
    return 0


def cell_glyph(b, r, c):
    if not b.exists[r][c]:
        return "  "
    if b.blocked[r][c]:
        return "##"
    g = b.grid["guides"][r][c] & ~0x600
    box = b.grid["boxes"][r][c]
    s = ""
    if box == 0x40:
        s = "MM"
    elif box:
        s = {0x10: "b1", 0x11: "b2", 0x12: "b3", 0x18: "f1", 0x19: "f2", 0x1A: "f3", 0x14: "IR", 0x20: "jj",
             0x24: "JJ"}.get(box, "bx")
    elif b.grid["clouds"][r][c]:
        s = "KK" if b.grid["clouds"][r][c] == 0x20 else "kk"
    elif b.grid["chains"][r][c]:
        s = {0x10: "c1", 0x11: "c2", 0x14: "r1", 0x15: "r2"}[b.grid["chains"][r][c]]
    elif g:
        base = g & ~0x3FE0
        s = {7: "cn", 8: "CN", 26: "ea", 9: "fr"}.get(base, str(base))
        if g & 0x800:
            s = "u" + str(base)
        elif g & 0x1000:
            s = "B" + str(base)
        elif g & 0x2000:
            s = "S" + str(base)
        elif g & 0x1E0:
            s = str(base) + {0x20: "h", 0x40: "v", 0x80: "m", 0x100: "d"}[g & 0x1E0]
        s = (s + " ")[:2]
    elif b.grid["ice"][r][c]:
        s = "i2" if b.grid["ice"][r][c] == 0x11 else "i1"
    elif b.grid["paths"][r][c]:
        s = "P>"
    elif b.grid["tracks"][r][c]:
        s = "=="
    else:
        s = "[]" if b.flags[r][c] & 0x40 else ("^^" if b.flags[r][c] & 0x100 else "..")
    return s


# ------------------------------------------------------------------------------------------------ the playtest

# A build folder of the repository's (LEVELGEN_BUILD names another, such as one's own release build).
TOOL_BUILD = os.environ.get("LEVELGEN_BUILD") or os.path.join(ROOT, "build", "levels")


def build_tool():
    """The playtest is sorvelle-tool's: a release build of it and of the packed assets it plays with."""
    if not os.path.exists(os.path.join(TOOL_BUILD, "CMakeCache.txt")):
        cfg = ["cmake", "-S", ROOT, "-B", TOOL_BUILD, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
               "-DSORVELLE_TESTS=OFF", "-DSORVELLE_BENCH=OFF"]
        subprocess.run(cfg, check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", TOOL_BUILD, "-j6", "--target", "sorvelle-tool", "sorvelle_assets"],
                   check=True, stdout=subprocess.DEVNULL)
    return os.path.join(TOOL_BUILD, "src", "app", "sorvelle-tool")


def run_playtest(tool, levels, bots, plays, jobs, seed, report=None):
    """Plays the levels (numbers or files) with the bots and gives the playtest's rows: one per level and bot."""
    cmd = [tool, "playtest"] + [str(x) for x in levels] + ["--plays", str(plays), "--bot", ",".join(bots),
                                                            "--jobs", str(jobs), "--seed", str(seed), "--json"]
    if report:
        cmd += ["--report", report]
    run = subprocess.run(cmd, stdout=subprocess.PIPE, text=True)
    if run.returncode != 0:
        raise DescriptionError("the playtest failed (%s)" % " ".join(cmd))
    return json.loads(run.stdout)["levels"]


def estimate_of(row):
    """What estimates.json keeps of a playtest row."""
    e = {"plays": row["plays"], "winRate": row["winRate"], "low": row["interval"][0], "high": row["interval"][1],
         "movesUsed": [row["movesUsed"][k] for k in ("q1", "median", "q3")], "winScore": row["winScore"],
         "losses": row["losses"]}
    if "boss" in row:
        e["boss"] = {"hitPoints": row["boss"]["hitPoints"],
                     "hits": [row["boss"]["hits"][k] for k in ("q1", "median", "q3")]}
    return e


def load_estimates():
    if os.path.exists(ESTIMATES):
        with open(ESTIMATES, encoding="utf-8") as f:
            return json.load(f)
    return {}


def save_estimates(est):
    write_atomic(ESTIMATES, json.dumps(est, indent=1, sort_keys=True) + "\n")


def cmd_estimate(args):
    shapes, levels = load_all()
    tool = build_tool()
    numbers = args.levels or sorted(levels)
    est = load_estimates()
    for row in run_playtest(tool, numbers, ("random", "greedy"), args.plays, args.jobs, args.seed, args.report):
        est.setdefault(str(row["number"]), {})[row["bot"]] = estimate_of(row)
    for n in numbers:
        level = levels[n]
        e = est[str(n)]
        e["moves"] = level.moves
        e["stars"] = level.stars
        print("level %3d %-6s %-7s moves %2d  random %5.1f%%  greedy %5.1f%% (%4.1f-%4.1f)  used %s"
              % (n, type_name(level.type), level.difficulty, level.moves, 100 * e["random"]["winRate"],
                 100 * e["greedy"]["winRate"], 100 * e["greedy"]["low"], 100 * e["greedy"]["high"],
                 e["greedy"]["movesUsed"]))
    save_estimates(est)
    write_readme(levels, est, args)
    return 0


def type_name(t):
    return {v: k for k, v in TYPES.items()}[t]


# Greedy win-rate bands the tuning aims at, by difficulty; stage 1 also keeps the random bot at 5 % or more.
TARGETS = {"easy": (0.9, 1.0), "normal": (0.6, 0.85), "hard": (0.35, 0.6), "super": (0.18, 0.4)}
MIN_MOVES, MAX_MOVES = 14, 50
EASY_MARGIN = 1.3
MIN_MOVES_STAGE1 = 16  # the first levels teach: never fewer moves than this
RANDOM_FLOOR = 0.08


def nice(x):
    if x <= 0:
        return 100
    step = 10 ** max(2, int(math.log10(x)) - 1)
    step = step // 2 if x / step < 20 else step
    return max(step, int(round(x / step)) * step)


def star_thresholds(greedy):
    ws = list(greedy["winScore"])
    s2 = nice(ws[2])
    s3 = nice(max(ws[4], s2 * 1.2))
    s1 = nice(min(ws[0] * 0.5, s2 * 0.5))
    if s1 >= s2:
        s1 = nice(s2 // 2)
    if s3 <= s2:
        s3 = nice(s2 * 1.3)
    return [s1, s2, s3]


def set_directive(path_lines, level, key, text):
    path, index = level.lines[key]
    lines = path_lines.setdefault(path, open(path, encoding="utf-8").read().split("\n"))
    indent = re.match(r"^\s*", lines[index]).group(0)
    comment = re.search(r"\s+#\s.*$", lines[index])
    lines[index] = indent + text + (comment.group(0) if comment else "")


def cmd_tune(args):
    """For each level: the number of moves whose greedy win rate falls in the band of its difficulty (and, in
    stage 1, keeps the random bot at 8 % or more), found by bisection; then star thresholds from the scores of
    the greedy wins at that number of moves."""
    shapes, levels = load_all()
    tool = build_tool()
    path_lines = {}
    for n in args.levels:
        level = levels[n]
        low, high = TARGETS[level.difficulty]
        tried = {}

        def measure(moves):
            if moves not in tried:
                level.moves = moves
                path = os.path.join(TOOL_BUILD, "Level_%d.json" % n)
                write_atomic(path, format_document(level_document(level, shapes)))
                rows = {row["bot"]: row for row in run_playtest(tool, [path], ("random", "greedy"), args.plays,
                                                                args.jobs, args.seed)}
                g, r = tried[moves] = (rows["greedy"], rows["random"])
                print("level %d moves %d: greedy %.0f%%, random %.0f%%" % (n, moves, 100 * g["winRate"],
                                                                        100 * r["winRate"]), flush=True)
            return tried[moves]

        floor = RANDOM_FLOOR if n <= STAGE_SIZE else 0.0

        def verdict(moves):
            g, r = measure(moves)
            if g["winRate"] < low or r["winRate"] < floor:
                return -1
            return 1 if g["winRate"] > high else 0

        # The fewest moves that reach the band's lower end (and the floor): win rates grow with moves.
        lo, hi = (MIN_MOVES_STAGE1 if n <= STAGE_SIZE else MIN_MOVES), MAX_MOVES
        if args.stars_only:
            lo = hi = level.moves
        while lo < hi:
            m = (lo + hi) // 2
            if verdict(m) >= 0:
                hi = m
            else:
                lo = m + 1
        best = lo
        if args.stars_only:
            measure(best)
        elif level.difficulty == "easy" and verdict(best) >= 0:
            # A teaching level leaves room to learn: a third more moves than the greedy bot needs.
            needed = min(k for k in tried if tried[k][0]["winRate"] >= low)
            best = min(MAX_MOVES, max(best, int(math.ceil(needed * EASY_MARGIN))))
            measure(best)
        elif verdict(best) == 0:
            # Inside the band: a move or two more while the greedy rate is still below the band's middle.
            centre = (low + high) / 2
            for _ in range(3):
                if tried[best][0]["winRate"] >= centre or best >= MAX_MOVES or verdict(best + 1) != 0:
                    break
                best += 1
        elif verdict(best) < 0:
            print("level %d: no number of moves up to %d meets its targets; redesign it" % (n, best), flush=True)
        g, r = tried[best]
        level.moves = best
        level.stars = star_thresholds(g)
        set_directive(path_lines, level, "moves", "moves %d" % best)
        set_directive(path_lines, level, "stars", "stars %d %d %d" % tuple(level.stars))
        print("level %d: moves %d, stars %s" % (n, best, level.stars), flush=True)
        for path, lines in path_lines.items():
            write_atomic(path, "\n".join(lines))
    return 0


# ------------------------------------------------------------------------------------------------ README

def write_readme(levels, est, args):
    path = os.path.join(LEVELS_DIR, "README.md")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    begin, end = "<!-- estimates begin -->", "<!-- estimates end -->"
    rows = ["| Level | Type | Difficulty | Moves | Stars | Random win (95 %) | Greedy win (95 %) | Greedy moves used "
            "| Greedy losses | Games |",
            "|---:|---|---|---:|---|---|---|---|---|---:|"]
    for n in sorted(levels):
        e = est.get(str(n))
        if not e or "greedy" not in e or "random" not in e or "losses" not in e["greedy"]:
            continue
        lv = levels[n]
        g, r = e["greedy"], e["random"]
        used = "%.0f / %.0f / %.0f" % tuple(g["movesUsed"]) if g["winRate"] > 0 else "-"
        losses = ", ".join("%s %d" % (k, v) for k, v in sorted(g["losses"].items()) if v)
        if "boss" in g:
            hits = "boss hits %.0f / %.0f / %.0f of %d" % (*g["boss"]["hits"], g["boss"]["hitPoints"])
            losses = losses + "; " + hits if losses else hits
        losses = losses or "-"
        rows.append("| %d | %s | %s | %d | %s | %.0f %% (%.0f-%.0f) | %.0f %% (%.0f-%.0f) | %s | %s | %d |"
                    % (n, type_name(lv.type), lv.difficulty, lv.moves, " ".join(str(x) for x in lv.stars),
                       100 * r["winRate"], 100 * r["low"], 100 * r["high"], 100 * g["winRate"], 100 * g["low"],
                       100 * g["high"], used, losses, g["plays"]))
    table = begin + "\n" + "\n".join(rows) + "\n" + end
    if begin in text:
        text = text[:text.index(begin)] + table + text[text.index(end) + len(end):]
    else:
        text = text.rstrip("\n") + "\n\n" + table + "\n"
    write_atomic(path, text)


def main(argv):
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = p.add_subparsers(dest="command", required=True)
    sub.add_parser("build")
    sub.add_parser("check")
    s = sub.add_parser("show")
    s.add_argument("levels", type=int, nargs="+")
    for name in ("estimate", "tune"):
        s = sub.add_parser(name)
        s.add_argument("levels", type=int, nargs="*" if name == "estimate" else "+")
        s.add_argument("--plays", type=int, default=100, help="games per level and bot")
        s.add_argument("--jobs", type=int, default=6, help="worker processes of the playtest")
        s.add_argument("--seed", type=int, default=1)
        if name == "estimate":
            s.add_argument("--report", help="also write the playtest's report (page, curve, JSON) into this folder")
        if name == "tune":
            s.add_argument("--stars-only", action="store_true", help="keep the moves, set only the stars")
    args = p.parse_args(argv)
    bad = [n for n in getattr(args, "levels", []) if not 1 <= n <= LEVEL_COUNT]
    if bad:
        print("levelgen: no level %s (levels are 1 to %d)" % (", ".join(map(str, bad)), LEVEL_COUNT), file=sys.stderr)
        return 2
    try:
        return {"build": cmd_build, "check": cmd_check, "show": cmd_show, "estimate": cmd_estimate,
                "tune": cmd_tune}[args.command](args)
    except DescriptionError as e:
        print("levelgen: %s" % e, file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
