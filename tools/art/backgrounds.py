"""Big pictures the code loads as files: the level backgrounds, the level map's stage pictures (with the road
through the level buttons of level.xml) and the default avatar."""
import math
import os
import random
import xml.etree.ElementTree as ET

import pieces
import screens
from svgkit import Doc, path, circle, ellipse, rect, group, star_path, heart_path, mix, f, nest

THEMES = {
    # sky top, sky bottom, far hills, near hills, accent
    "Begin": ("#ffd6e8", "#fff2dc", "#9ad86a", "#6ab83e", "#ff7aa8"),
    "Forest": ("#c8f0d8", "#f0fff0", "#4a9a4a", "#2a7a34", "#ff9a3a"),
    "Lake": ("#b8e4ff", "#f0fbff", "#7ac8a0", "#4aa878", "#4ab0ff"),
    "Castle": ("#d8c0ff", "#ffe8f4", "#a088d0", "#7a68b8", "#ffc83d"),
    "Sky": ("#a8d8ff", "#fff4fa", "#ffffff", "#e8f0ff", "#ff8ad0"),
}
STAGE_THEMES = ["Begin", "Begin", "Forest", "Forest", "Lake", "Lake", "Castle", "Castle", "Sky", "Sky"]


def hills(d, w, y, amp, colour, seed, h):
    rnd = random.Random(seed)
    pts = []
    x = -40
    dd = "M-40 %s" % f(h)
    dd += "L-40 %s" % f(y)
    while x < w + 40:
        nx = x + rnd.uniform(120, 220)
        top = y - rnd.uniform(0.3, 1.0) * amp
        dd += "Q%s %s %s %s" % (f((x + nx) / 2), f(top - amp * 0.6), f(nx), f(y + rnd.uniform(-0.2, 0.2) * amp))
        x = nx
    dd += "L%s %sZ" % (f(w + 40), f(h))
    return path(dd, fill=d.linear([(0, mix(colour, "#ffffff", 0.15)), (1, mix(colour, "#000000", 0.15))], 0, 0, 0, 1))


def scenery(d, theme, x, y, k, rnd):
    """One small decoration: a lollipop, a tree, a mushroom, a reed or a cloud."""
    sky, sky2, far, near, accent = THEMES[theme]
    kind = rnd.choice({"Begin": ["lolly", "lolly", "bush"], "Forest": ["tree", "tree", "mushroom"], "Lake": ["reed", "bush", "lolly"],
                       "Castle": ["tower", "lolly", "bush"], "Sky": ["cloud", "cloud", "lolly"]}[theme])
    out = []
    if kind == "lolly":
        out.append(path("M%s %sL%s %s" % (f(x), f(y), f(x), f(y - 60 * k)), stroke="#fff4e0", stroke_width=5 * k, stroke_linecap="round"))
        out.append(circle(x, y - 70 * k, 22 * k, fill=accent, stroke=mix(accent, "#000000", 0.3), stroke_width=2))
        out.append(path("M%s %sQ%s %s %s %s" % (f(x - 14 * k), f(y - 70 * k), f(x), f(y - 95 * k), f(x + 14 * k), f(y - 70 * k)), fill="none",
                        stroke="#ffffff", stroke_width=5 * k, stroke_linecap="round", opacity=0.8))
    elif kind == "tree":
        out.append(rect(x - 7 * k, y - 40 * k, 14 * k, 40 * k, 3, fill="#7a4a24"))
        for dy, r in ((-60, 34), (-88, 26), (-110, 18)):
            out.append(circle(x, y + dy * k, r * k, fill=mix(near, "#ffffff", 0.1), stroke=mix(near, "#000000", 0.3), stroke_width=2))
    elif kind == "mushroom":
        out.append(rect(x - 8 * k, y - 30 * k, 16 * k, 30 * k, 6, fill="#fff4e0", stroke="#c8a070", stroke_width=1.5))
        out.append(path("M%s %sQ%s %s %s %sZ" % (f(x - 32 * k), f(y - 28 * k), f(x), f(y - 80 * k), f(x + 32 * k), f(y - 28 * k)), fill=accent,
                        stroke=mix(accent, "#000000", 0.3), stroke_width=2))
        for dx, dy in ((-12, -44), (10, -52), (18, -36)):
            out.append(circle(x + dx * k, y + dy * k, 5 * k, fill="#ffffff"))
    elif kind == "reed":
        for dx in (-10, 0, 10):
            out.append(path("M%s %sQ%s %s %s %s" % (f(x + dx * k), f(y), f(x + dx * 1.5 * k), f(y - 40 * k), f(x + dx * 2 * k), f(y - 70 * k)),
                            fill="none", stroke="#4a8a3a", stroke_width=4 * k, stroke_linecap="round"))
            out.append(ellipse(x + dx * 2 * k, y - 70 * k, 5 * k, 12 * k, fill="#8a5a2a"))
    elif kind == "tower":
        out.append(rect(x - 20 * k, y - 90 * k, 40 * k, 90 * k, 4, fill="#fff0f6", stroke="#c088b0", stroke_width=2))
        out.append(path("M%s %sL%s %sL%s %sZ" % (f(x - 26 * k), f(y - 88 * k), f(x), f(y - 140 * k), f(x + 26 * k), f(y - 88 * k)), fill=accent,
                        stroke=mix(accent, "#000000", 0.3), stroke_width=2))
        out.append(rect(x - 7 * k, y - 60 * k, 14 * k, 20 * k, 7 * k, fill="#7a4a9a"))
    elif kind == "bush":
        for dx, r in ((-20, 20), (0, 26), (20, 20)):
            out.append(circle(x + dx * k, y - r * k, r * k, fill=mix(near, "#ffffff", 0.18), stroke=mix(near, "#000000", 0.25), stroke_width=1.5))
        for dx in (-14, 6, 18):
            out.append(circle(x + dx * k, y - 26 * k, 4 * k, fill=accent))
    else:
        for dx, dy, r in ((-30, 0, 22), (0, -12, 30), (30, 0, 22)):
            out.append(circle(x + dx * k, y + dy * k - 40 * k, r * k, fill="#ffffff", opacity=0.9))
    # A flat shadow at the foot: big pictures stay cheap to draw without blur filters.
    return group([ellipse(x, y + 2 * k, 34 * k, 8 * k, fill="#2a120a", opacity=0.18)] + out)


def level_background(theme):
    w, h = 640, 1280
    d = Doc(w, h)
    sky, sky2, far, near, accent = THEMES[theme]
    d.add(rect(0, 0, w, h, fill=d.linear([(0, sky), (0.6, sky2), (1, sky2)], 0, 0, 0, 1)))
    rnd = random.Random(theme)
    for i in range(7):
        x, y, r = rnd.uniform(0, w), rnd.uniform(60, 500), rnd.uniform(30, 60)
        d.add(group([circle(x - r, y, r * 0.7), circle(x, y - r * 0.3, r), circle(x + r, y, r * 0.7)], fill="#ffffff", opacity=0.55))
    d.add(hills(d, w, 820, 120, far, theme + "a", h))
    d.add(hills(d, w, 980, 90, near, theme + "b", h))
    for i in range(6):
        d.add(scenery(d, theme, rnd.uniform(20, w - 20), rnd.uniform(1020, 1240), rnd.uniform(0.8, 1.2), rnd))
    # Floating sprinkles in the air.
    for i in range(40):
        x, y = rnd.uniform(0, w), rnd.uniform(0, h)
        col = pieces.COLOURS[rnd.choice(pieces.ORDER)][0]
        d.add(rect(x, y, 10, 3.5, 1.75, fill=col, opacity=0.35, transform="rotate(%d %s %s)" % (rnd.randint(0, 180), f(x), f(y))))
    # A soft veil keeps the busy parts behind the board quiet.
    d.add(rect(0, 0, w, h, fill=d.radial([(0, "#ffffff", 0.35), (1, "#ffffff", 0)], cx=0.5, cy=0.5, r=0.55)))
    return d.svg()


def read_levels(config):
    levels = []
    try:
        root = ET.parse(config).getroot()
        for e in root.iter("level"):
            levels.append((int(e.get("id")), float(e.get("x")), float(e.get("y"))))
    except (OSError, ET.ParseError):
        pass
    return sorted(levels)


STAGE_H = 1400


def map_stage(n, levels, locked=False):
    w, h = 640, STAGE_H
    theme = STAGE_THEMES[n - 1]
    sky, sky2, far, near, accent = THEMES[theme]
    d = Doc(w, h)
    body = []
    ground = d.linear([(0, mix(near, "#ffffff", 0.25)), (0.5, near), (1, mix(near, "#000000", 0.1))], 0, 0, 0, 1)
    body.append(rect(0, 0, w, h, fill=ground))
    rnd = random.Random("stage%d" % n)
    # Patches of meadow, water or cloud.
    for i in range(10):
        x, y = rnd.uniform(0, w), rnd.uniform(0, h)
        col = {"Lake": "#8ad0ff", "Sky": "#ffffff", "Castle": "#c8b0f0"}.get(theme, mix(far, "#ffffff", 0.2))
        body.append(ellipse(x, y, rnd.uniform(80, 160), rnd.uniform(40, 80), fill=col, opacity=0.45))
    lo, hi = STAGE_H * (n - 1), STAGE_H * n
    pts = [(x, h - (y - lo)) for (i, x, y) in levels if lo <= y < hi]
    # The road continues beyond the stage's first and last level, towards the neighbouring stages.
    if pts:
        pts = [(pts[0][0], h + 40)] + pts + [(pts[-1][0], -40)]
        dd = "M%s %s" % (f(pts[0][0]), f(pts[0][1]))
        for a, b in zip(pts, pts[1:]):
            my = (a[1] + b[1]) / 2
            dd += "C%s %s %s %s %s %s" % (f(a[0]), f(my), f(b[0]), f(my), f(b[0]), f(b[1]))
        body.append(path(dd, fill="none", stroke="#2a120a", stroke_width=44, stroke_linecap="round", opacity=0.18, transform="translate(0 5)"))
        body.append(path(dd, fill="none", stroke="#7a4424", stroke_width=42, stroke_linecap="round", opacity=0.9))
        body.append(path(dd, fill="none", stroke="#fff0d0", stroke_width=32, stroke_linecap="round"))
        body.append(path(dd, fill="none", stroke="#ffb0c8", stroke_width=6, stroke_dasharray="14 16", stroke_linecap="round"))
    # Scenery away from the road.
    placed = 0
    tries = 0
    while placed < 16 and tries < 400:
        tries += 1
        x, y = rnd.uniform(30, w - 30), rnd.uniform(60, h - 20)
        if any(math.hypot(x - px, y - py) < 110 for px, py in pts):
            continue
        body.append(scenery(d, theme, x, y, rnd.uniform(0.7, 1.1), rnd))
        placed += 1
    if locked:
        d.add(group(body, filter=d.grey()))
        d.add(rect(0, 0, w, h, fill="#f4f0ff", opacity=0.35))
        for i in range(9):
            x, y = rnd.uniform(0, w), rnd.uniform(0, h)
            d.add(group([circle(x - 60, y, 50), circle(x, y - 20, 70), circle(x + 60, y, 50)], fill="#ffffff", opacity=0.5))
    else:
        d.add(*body)
    return d.svg()


def map_common():
    w, h = 640, 960
    d = Doc(w, h)
    d.add(rect(0, 0, w, h, fill=d.linear([(0, "#ffd6e8"), (1, "#fff2dc")], 0, 0, 0, 1)))
    rnd = random.Random("common")
    for i in range(9):
        x, y, r = rnd.uniform(0, w), rnd.uniform(40, h - 40), rnd.uniform(30, 60)
        d.add(group([circle(x - r, y, r * 0.7), circle(x, y - r * 0.3, r), circle(x + r, y, r * 0.7)], fill="#ffffff", opacity=0.6))
    return d.svg()


def build(out):
    config = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "config", "level.xml")
    levels = read_levels(config)
    for theme in THEMES:
        out[("pictures", "%s background.jpg" % theme)] = level_background(theme)
    out[("pictures", "map_common.jpg")] = map_common()
    for n in range(1, 11):
        out[("pictures", "map_stage%d.jpg" % n)] = map_stage(n, levels)
        out[("pictures", "map_stage%d_locked.jpg" % n)] = map_stage(n, levels, True)
    out[("pictures", "pic_DefaultID.jpg")] = screens.default_avatar()
