#!/usr/bin/env python3
"""Writes the SVG sources of the game's pictures into assets/art/<sheet>/<name>.svg.

The SVG files are the sources people edit; this script drew their first version. Run it again only to
redraw whole families (it overwrites the files it writes):

    tools/art/make_art.py [--only SHEET[,SHEET...]] [ASSETS_DIR]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import pieces  # noqa: E402
import layers  # noqa: E402
import screens  # noqa: E402
import backgrounds  # noqa: E402
import mapart  # noqa: E402

FAMILIES = [pieces, layers, screens, mapart, backgrounds]


def main(argv):
    only = None
    args = []
    i = 0
    while i < len(argv):
        if argv[i] == "--only":
            only = set(argv[i + 1].split(","))
            i += 2
            continue
        args.append(argv[i])
        i += 1
    root = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
    out = {}
    for fam in FAMILIES:
        fam.build(out)
    count = 0
    for (sheet, name), svg in sorted(out.items()):
        if only and sheet not in only:
            continue
        folder = os.path.join(root, "art", sheet)
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, name + ".svg"), "w", encoding="utf-8") as fh:
            fh.write(svg)
        count += 1
    print("wrote %d SVG files" % count)


if __name__ == "__main__":
    main(sys.argv[1:])
