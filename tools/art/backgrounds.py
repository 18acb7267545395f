"""Big pictures the code loads as files: the level backgrounds, the level map's stage pictures (with the road
through the level buttons of level.xml) and the default avatar."""
import math
import os
import random
import xml.etree.ElementTree as ET

import pieces
import mapart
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


def read_map(config):
    """Level buttons and decorations of the level map table: {stage: [(level, x, y)]}, {stage: [(x, y, type)]}."""
    levels, decorations = {}, {}
    try:
        root = ET.parse(config).getroot()
        for e in root.iter("level"):
            n = int(e.get("id"))
            levels.setdefault((n - 1) // 50 + 1, []).append((n, float(e.get("x")), float(e.get("y"))))
        for e in root.iter("yuan"):
            n = int(e.get("id"))
            decorations.setdefault(n // 100000, []).append((float(e.get("x")), float(e.get("y")), int(e.get("type"))))
    except (OSError, ET.ParseError):
        pass
    for v in levels.values():
        v.sort()
    return levels, decorations


SEGMENT_H = 1400
# A stage's map is four pictures high; the theme of each follows the levels on it (the level backgrounds
# change every 30 levels), and the ground fades into the next theme at the seams.
STAGE_SEGMENTS = {1: ("Begin", "Begin", "Forest", "Forest"), 2: ("Forest", "Lake", "Lake", "Castle"),
                  3: ("Castle", "Castle", "Sky", "Sky"), 4: ("Sky",), 5: ("Sky",)}


def ground_colour(theme):
    sky, sky2, far, near, accent = THEMES[theme]
    return {"Sky": "#cfe4ff", "Castle": "#9a86d0"}.get(theme, near)


def catmull_rom(pts):
    """A smooth path through the points (y down)."""
    dd = "M%s %s" % (f(pts[0][0]), f(pts[0][1]))
    for i in range(len(pts) - 1):
        p0 = pts[max(0, i - 1)]
        p1, p2 = pts[i], pts[i + 1]
        p3 = pts[min(len(pts) - 1, i + 2)]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        dd += "C%s %s %s %s %s %s" % (f(c1[0]), f(c1[1]), f(c2[0]), f(c2[1]), f(p2[0]), f(p2[1]))
    return dd


def road(d, pts, locked):
    dd = catmull_rom(pts)
    out = [path(dd, fill="none", stroke="#2a120a", stroke_width=50, stroke_linecap="round", opacity=0.18, transform="translate(0 6)"),
           path(dd, fill="none", stroke="#7a4424", stroke_width=48, stroke_linecap="round"),
           path(dd, fill="none", stroke="#fff0d0", stroke_width=38, stroke_linecap="round"),
           path(dd, fill="none", stroke="#ffb0c8" if not locked else "#c8c0d0", stroke_width=6, stroke_dasharray="14 16",
                stroke_linecap="round")]
    return out


def stage_scene(d, stage, levels, decorations, height, locked):
    """Everything of one stage's map in stage coordinates turned to SVG's (y down from the top of the stage)."""
    segments = STAGE_SEGMENTS[stage]
    body = []
    # Ground: one band per picture, blending into its neighbours at the seams.
    stops = []
    for k, theme in enumerate(segments):
        lo = 1 - (k + 0.15) / len(segments)
        hi = 1 - (k + 0.85) / len(segments)
        stops.append((hi, mix(ground_colour(theme), "#ffffff", 0.12)))
        stops.append((lo, mix(ground_colour(theme), "#000000", 0.05)))
    stops.sort()
    body.append(rect(0, 0, 640, height, fill=d.linear(stops, 0, 0, 0, 1)))
    rnd = random.Random("map%d" % stage)
    # Patches of meadow, water or cloud.
    for i in range(10 * len(segments)):
        y = rnd.uniform(0, height)
        theme = segments[min(len(segments) - 1, int((height - y) / SEGMENT_H))]
        far = THEMES[theme][2]
        col = {"Lake": "#8ad0ff", "Sky": "#ffffff", "Castle": "#c8b0f0"}.get(theme, mix(far, "#ffffff", 0.2))
        body.append(ellipse(rnd.uniform(0, 640), y, rnd.uniform(80, 170), rnd.uniform(40, 80), fill=col, opacity=0.45))
    pts = [(x, height - y) for (n, x, y) in levels]
    gates = [(x, height - y) for (x, y, t) in decorations if t == 4]
    if pts and stage <= 3:
        # The road comes up from below the map and ends at the crystal ball.
        start = [(pts[0][0], height + 60), (pts[0][0] * 0.7 + 320 * 0.3, height - 40)] if stage == 1 else [(320, height + 60)]
        body.extend(road(d, start + pts + gates[:1], locked))
    elif stage >= 4:
        body.extend(lands_to_come(d, stage, pts, height, locked))
    keep_clear = pts + [(x, height - y) for (x, y, t) in decorations]
    # The crystal ball stands 190 high above its point: no tree grows out of it.
    keep_clear += [(x, y - dy) for (x, y) in gates for dy in (60, 120, 170)]
    # Scenery away from the road, the buttons and the decorations.
    placed, tries = 0, 0
    while placed < 18 * len(segments) and tries < 3000:
        tries += 1
        x, y = rnd.uniform(30, 610), rnd.uniform(60, height - 20)
        if any(math.hypot(x - px, y - py) < 105 for px, py in keep_clear):
            continue
        if any(abs(x - rx) < 60 and abs(y - ry) < 90 for rx, ry in pts):
            continue
        theme = segments[min(len(segments) - 1, int((height - y) / SEGMENT_H))]
        body.append(scenery(d, theme, x, y, rnd.uniform(0.7, 1.1), rnd))
        placed += 1
    # The ball last, in front of the scenery around it.
    for x, y in gates if stage <= 3 else []:
        body.append(nest(mapart.crystal_ball(), x - 75, y - 150, 150, 190, "gate"))
    if stage >= 4:
        # The lands still to come lie in the clouds above the road's end.
        for i in range(16):
            x, y = rnd.uniform(-40, 680), rnd.uniform(0, 760 if stage == 4 else height)
            r = rnd.uniform(50, 90)
            body.append(group([circle(x - r, y, r * 0.75), circle(x, y - r * 0.35, r), circle(x + r, y, r * 0.75)], fill="#ffffff",
                              opacity=0.85))
    return body


def lands_to_come(d, stage, pts, height, locked):
    """Beyond the last level: the road climbs past the game-cleared button, under a rainbow, and thins out into
    the clouds where a sign says that more is coming."""
    out = []
    cx, top = 320, 400
    bands = ("#ff6a8a", "#ffb04a", "#ffe066", "#7ad84a", "#5ab8ff", "#a07aff")
    for i, col in enumerate(bands):
        r = 250 - i * 16
        out.append(path("M%s %sA%s %s 0 0 1 %s %s" % (f(cx - r), f(top + 240), f(r), f(r), f(cx + r), f(top + 240)), fill="none",
                        stroke=col, stroke_width=17, opacity=0.55))
    if stage == 4:
        # The road ends at the foot of the sign (the layout stands it at 660, clear of the coin and life bar).
        route = [(320, height + 60), (240, height - 150)] + pts + [(400, height - 520), (330, height - 600)]
        dd = catmull_rom(route)
        out.append(path(dd, fill="none", stroke="#7a4424", stroke_width=48, stroke_linecap="round", opacity=0.9))
        out.append(path(dd, fill="none", stroke="#fff0d0", stroke_width=38, stroke_linecap="round"))
        out.append(path(dd, fill="none", stroke="#ffb0c8" if not locked else "#c8c0d0", stroke_width=6, stroke_dasharray="14 16",
                        stroke_linecap="round"))
    return out


def map_picture(stage, k, levels, decorations, locked=False):
    """Picture k (1 at the bottom) of a stage's map."""
    segments = STAGE_SEGMENTS[stage]
    height = SEGMENT_H * len(segments)
    d = Doc(640, SEGMENT_H)
    top = height - k * SEGMENT_H
    body = stage_scene(d, stage, levels.get(stage, []), decorations.get(stage, []), height, locked)
    scene = group(body, transform="translate(0 %s)" % f(-top))
    if locked:
        d.add(group([scene], filter=d.grey()))
        d.add(rect(0, 0, 640, SEGMENT_H, fill="#f4f0ff", opacity=0.35))
        rnd = random.Random("fog%d_%d" % (stage, k))
        for i in range(10):
            x, y = rnd.uniform(0, 640), rnd.uniform(0, SEGMENT_H)
            d.add(group([circle(x - 60, y, 50), circle(x, y - 20, 70), circle(x + 60, y, 50)], fill="#ffffff", opacity=0.5))
    else:
        d.add(scene)
    return d.svg()


def build(out):
    config = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "config", "level.xml")
    levels, decorations = read_map(config)
    for theme in THEMES:
        out[("pictures", "%s background.jpg" % theme)] = level_background(theme)
    for stage, segments in STAGE_SEGMENTS.items():
        for k in range(1, len(segments) + 1):
            out[("pictures", "map_stage%d_%d.jpg" % (stage, k))] = map_picture(stage, k, levels, decorations)
            if stage > 1:  # the first stage is always reached
                out[("pictures", "map_stage%d_%d_locked.jpg" % (stage, k))] = map_picture(stage, k, levels, decorations, True)
    out[("pictures", "pic_DefaultID.jpg")] = screens.default_avatar()
