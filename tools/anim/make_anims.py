#!/usr/bin/env python3
"""Writes the skeleton files of the game's animations into assets/animations/<name>.json and the pictures
they show into assets/art/fx/<frame>.svg.

The JSON and SVG files are the sources people edit; this script made their first version from the motions
in effects.py, creatures.py and scenery.py. Running it again overwrites every file it writes:

    tools/anim/make_anims.py [--only NAME[,NAME...]] [ASSETS_DIR]
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import creatures  # noqa: E402
import effects  # noqa: E402
import pictures  # noqa: E402
import scenery  # noqa: E402


def scalar(v):
    return not isinstance(v, (dict, list))


def dump(v, indent=0):
    """JSON with one line per key, bone, slot and region, so the files read and diff well."""
    pad = "  " * indent
    if isinstance(v, dict):
        if all(scalar(x) for x in v.values()) and len(v) <= 10:
            return json.dumps(v, separators=(", ", ": "))
        items = ["%s  %s: %s" % (pad, json.dumps(k), dump(x, indent + 1)) for k, x in v.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(v, list):
        if all(scalar(x) for x in v):
            return json.dumps(v, separators=(", ", ": "))
        items = ["%s  %s" % (pad, dump(x, indent + 1)) for x in v]
        return "[\n" + ",\n".join(items) + "\n" + pad + "]"
    return json.dumps(v)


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
    count = 0
    for make in effects.ALL + creatures.ALL + scenery.ALL:
        sk = make()
        if only and sk.name not in only:
            continue
        folder = os.path.join(root, "animations")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, sk.name + ".json"), "w", encoding="utf-8") as fh:
            fh.write(dump(sk.doc()) + "\n")
        count += 1
    drawn = 0
    if not only:
        folder = os.path.join(root, "art", "fx")
        os.makedirs(folder, exist_ok=True)
        for name, svg in sorted(pictures.build().items()):
            with open(os.path.join(folder, name + ".svg"), "w", encoding="utf-8") as fh:
                fh.write(svg)
            drawn += 1
    print("wrote %d skeleton files and %d SVG files" % (count, drawn))


if __name__ == "__main__":
    main(sys.argv[1:])
