"""Interface pictures: word images, buttons, panels, icons, booster icons and the pictures of each screen."""
import math

import pieces
import layers
from svgkit import (Doc, path, circle, ellipse, rect, group, text, rounded_polygon, star_path, heart_path, mix, f, nest,
                    regular, FONT_TITLE, FONT_TEXT)

CHOC = "#4a2414"
CHOC_DARK = "#2a120a"
CREAM = "#fff4dc"
CARAMEL = "#e8a048"
GOLD = "#ffc83d"

# Button colours: (light, base, dark)
BTN = {
    "green": ("#a6ef6a", "#4cbf2a", "#23700f"),
    "orange": ("#ffd27a", "#f59a1e", "#a05508"),
    "pink": ("#ffb0cc", "#f25a8e", "#a0204e"),
    "blue": ("#9ad4ff", "#2f8ae8", "#134a98"),
    "red": ("#ff9a8a", "#e83a2a", "#8a120a"),
    "grey": ("#e0dcd8", "#a8a29c", "#5e5852"),
    "purple": ("#dcb0ff", "#9a4ad8", "#52188a"),
    "gold": ("#fff0a0", "#ffc32a", "#a66c00"),
}


def text_width(s, size):
    """Rough advance of a text in the title face (it has no metrics here)."""
    w = 0.0
    for ch in s:
        if ch in "il!.,:;'|":
            w += 0.30
        elif ch in " ":
            w += 0.28
        elif ch in "mwMW":
            w += 0.78
        elif ch.isupper():
            w += 0.62
        else:
            w += 0.53
    return w * size


def word_group(d, x, y, s, size, top="#fff8c0", bottom="#ffb41e", outline=CHOC, stroke=None, font=FONT_TITLE, anchor="middle"):
    stroke = stroke if stroke is not None else max(2.0, size * 0.16)
    g = d.linear([(0, top), (1, bottom)], 0, 0, 0, 1)
    return group([text(x, y, s, size, font, anchor, fill=g, stroke=outline, stroke_width=stroke, stroke_linejoin="round",
                       paint_order="stroke")], filter=d.shadow(max(1, size * 0.04), 0, max(1.2, size * 0.06), 0.45))


def word(s, size=40, top="#fff8c0", bottom="#ffb41e", outline=CHOC, glow=None):
    pad = size * 0.3
    w = text_width(s, size) + 2 * pad
    h = size * 1.4
    d = Doc(round(w), round(h))
    g = word_group(d, w / 2, h * 0.72, s, size, top, bottom, outline)
    if glow:
        g = group([g], filter=d.glow(size * 0.08, glow, 0.9))
    d.add(g)
    return d.svg()


def praise(s):
    """The big praise words of a combo: bright, sparkling, with a white halo."""
    size = 74
    pad = 30
    w = text_width(s, size) + 2 * pad
    h = size * 1.6
    d = Doc(round(w), round(h))
    g = d.linear([(0, "#fffbd0"), (0.45, "#ffd23a"), (0.55, "#ff9a1e"), (1, "#ff4a7a")], 0, 0, 0, 1)
    t = text(w / 2, h * 0.68, s, size, FONT_TITLE, "middle", fill=g, stroke="#6a1040", stroke_width=9, stroke_linejoin="round",
             paint_order="stroke")
    d.add(group([t], filter=d.glow(4, "#ffffff", 1)))
    for (x, y, r) in ((pad * 0.6, h * 0.3, 9), (w - pad * 0.7, h * 0.25, 11), (w * 0.55, h * 0.12, 7), (w - pad * 1.2, h * 0.85, 7)):
        d.add(path(star_path(x, y, r, 0.35, 4, 0.6), fill="#ffffff", filter=d.glow(2, "#fff2a0", 1)))
    return d.svg()


def button_shape(d, x, y, w, h, colour, pressed=False, r=None):
    light, base, dark = BTN[colour]
    r = r if r is not None else min(h / 2, 26)
    lip = h * 0.09
    out = []
    if not pressed:
        out.append(rect(x, y + lip, w, h - lip, r, fill=mix(dark, "#000000", 0.2), filter=d.shadow(2, 0, 3, 0.35)))
        top = y
    else:
        top = y + lip * 0.6
    fill = d.linear([(0, light), (0.55, base), (1, mix(base, dark, 0.5))], 0, 0, 0, 1)
    if pressed:
        fill = d.linear([(0, mix(light, base, 0.5)), (1, dark)], 0, 0, 0, 1)
    out.append(rect(x, top, w, h - lip, r, fill=fill, stroke=mix(dark, "#000000", 0.25), stroke_width=2))
    gloss = d.linear([(0, "#ffffff", 0.75), (1, "#ffffff", 0.05)], 0, 0, 0, 1)
    out.append(rect(x + r * 0.45, top + 3, w - r * 0.9, (h - lip) * 0.42, min(r, (h - lip) * 0.2), fill=gloss))
    return out, top


def button(w, h, colour, label=None, icon=None, pressed=False, size=None):
    d = Doc(w, h + 4)
    parts, top = button_shape(d, 2, 0, w - 4, h, colour, pressed)
    d.add(*parts)
    cy = top + (h - h * 0.09) / 2
    if label:
        size = size or min(h * 0.5, (w - 20) / max(1, text_width(label, 1)))
        d.add(word_group(d, w / 2, cy + size * 0.35, label, size, "#ffffff", "#fff0c8", mix(BTN[colour][2], "#000000", 0.35)))
    if icon:
        d.add(icon(d, w / 2, cy, h * 0.3))
    return d.svg()


def round_button(size, colour, icon, pressed=False):
    d = Doc(size, size + 4)
    light, base, dark = BTN[colour]
    r = size / 2 - 2
    cx, cy = size / 2, size / 2
    if pressed:
        cy += 2
    else:
        d.add(circle(cx, cy + 3, r, fill=mix(dark, "#000000", 0.2), filter=d.shadow(1.5, 0, 2.5, 0.35)))
    fill = d.radial([(0, light), (0.65, base), (1, dark)], cx=0.4, cy=0.3, r=0.8)
    d.add(circle(cx, cy, r, fill=fill, stroke=mix(dark, "#000000", 0.3), stroke_width=2))
    d.add(ellipse(cx, cy - r * 0.45, r * 0.62, r * 0.32, fill=d.linear([(0, "#ffffff", 0.8), (1, "#ffffff", 0.05)], 0, 0, 0, 1)))
    if icon:
        d.add(icon(d, cx, cy + 1, r * 0.55))
    return d.svg()


def panel(w, h, body=CREAM, border=CHOC, r=26, trim=GOLD):
    """Nine-slice friendly: corners within r + 8 of the edges, plain edges and centre."""
    d = Doc(w, h)
    b = 7
    d.add(rect(3, 5, w - 6, h - 8, r, fill="#000000", opacity=0.35, filter=d.blur(2.5)))
    d.add(rect(2, 2, w - 4, h - 6, r, fill=d.linear([(0, mix(border, "#ffffff", 0.2)), (1, mix(border, "#000000", 0.2))], 0, 0, 0, 1)))
    d.add(rect(2 + b, 2 + b, w - 4 - 2 * b, h - 6 - 2 * b, r - b, fill=body, stroke=trim, stroke_width=2.5))
    d.add(rect(2 + b + 4, 2 + b + 4, w - 4 - 2 * b - 8, 10, 5, fill="#ffffff", opacity=0.5))
    return d.svg()


# ---- icons: functions drawing at (cx, cy) with a size s (about the radius) ----

def ic_coin(d, cx, cy, s):
    g = d.radial([(0, "#fff6b0"), (0.6, "#ffc52a"), (1, "#c07a00")], cx=0.4, cy=0.3, r=0.8)
    return group([circle(cx, cy, s, fill=g, stroke="#8a5200", stroke_width=max(1, s * 0.1)),
                  circle(cx, cy, s * 0.72, fill="none", stroke="#d89200", stroke_width=max(1, s * 0.08)),
                  text(cx, cy + s * 0.38, "S", s * 1.05, FONT_TITLE, fill="#fff3b0", stroke="#a06800", stroke_width=max(0.8, s * 0.06)),
                  ellipse(cx - s * 0.35, cy - s * 0.45, s * 0.3, s * 0.16, fill="#ffffff", opacity=0.8)])


def ic_heart(d, cx, cy, s, colour="#ff3a5a"):
    g = d.radial([(0, "#ffb0c0"), (0.6, colour), (1, mix(colour, "#000000", 0.45))], cx=0.35, cy=0.3, r=0.8)
    return group([path(heart_path(cx, cy, s), fill=g, stroke=mix(colour, "#000000", 0.5), stroke_width=max(1, s * 0.09)),
                  ellipse(cx - s * 0.45, cy - s * 0.4, s * 0.25, s * 0.16, fill="#ffffff", opacity=0.85,
                          transform="rotate(-35 %s %s)" % (f(cx - s * 0.45), f(cy - s * 0.4)))])


def ic_star(d, cx, cy, s, empty=False):
    if empty:
        return group([path(star_path(cx, cy, s, 0.5, 5, s * 0.15), fill="#6a4a3a", opacity=0.55, stroke="#3a2010", stroke_width=max(1, s * 0.08))])
    g = d.radial([(0, "#fffbd0"), (0.55, "#ffd02a"), (1, "#d88a00")], cx=0.4, cy=0.35, r=0.75)
    return group([path(star_path(cx, cy, s, 0.5, 5, s * 0.15), fill=g, stroke="#8a5200", stroke_width=max(1, s * 0.08)),
                  ellipse(cx - s * 0.25, cy - s * 0.3, s * 0.25, s * 0.13, fill="#ffffff", opacity=0.8)])


def ic_white(dpath, **kw):
    return path(dpath, fill="#ffffff", stroke=CHOC, stroke_width=kw.get("sw", 1.6), stroke_linejoin="round", opacity=kw.get("op", 1))


def ic_cross(d, cx, cy, s):
    return group([path("M%s %sL%s %sM%s %sL%s %s" % (f(cx - s), f(cy - s), f(cx + s), f(cy + s), f(cx + s), f(cy - s), f(cx - s), f(cy + s)),
                       stroke=CHOC, stroke_width=s * 0.62, stroke_linecap="round"),
                  path("M%s %sL%s %sM%s %sL%s %s" % (f(cx - s), f(cy - s), f(cx + s), f(cy + s), f(cx + s), f(cy - s), f(cx - s), f(cy + s)),
                       stroke="#ffffff", stroke_width=s * 0.38, stroke_linecap="round")])


def ic_plus(d, cx, cy, s):
    return group([path("M%s %sL%s %sM%s %sL%s %s" % (f(cx - s), f(cy), f(cx + s), f(cy), f(cx), f(cy - s), f(cx), f(cy + s)),
                       stroke=CHOC, stroke_width=s * 0.7, stroke_linecap="round"),
                  path("M%s %sL%s %sM%s %sL%s %s" % (f(cx - s), f(cy), f(cx + s), f(cy), f(cx), f(cy - s), f(cx), f(cy + s)),
                       stroke="#ffffff", stroke_width=s * 0.42, stroke_linecap="round")])


def ic_tick(d, cx, cy, s, colour="#ffffff"):
    dd = "M%s %sL%s %sL%s %s" % (f(cx - s), f(cy), f(cx - s * 0.3), f(cy + s * 0.7), f(cx + s), f(cy - s * 0.7))
    return group([path(dd, fill="none", stroke=CHOC, stroke_width=s * 0.6, stroke_linecap="round", stroke_linejoin="round"),
                  path(dd, fill="none", stroke=colour, stroke_width=s * 0.36, stroke_linecap="round", stroke_linejoin="round")])


def ic_arrow(d, cx, cy, s, direction=1):
    x = lambda v: cx + direction * v
    pts = [(x(s), cy), (x(0), cy - s), (x(0), cy - s * 0.45), (x(-s), cy - s * 0.45), (x(-s), cy + s * 0.45), (x(0), cy + s * 0.45), (x(0), cy + s)]
    return ic_white(rounded_polygon(pts, s * 0.15))


def ic_play(d, cx, cy, s):
    return ic_white(rounded_polygon([(cx - s * 0.6, cy - s), (cx + s, cy), (cx - s * 0.6, cy + s)], s * 0.25))


def ic_pause(d, cx, cy, s):
    return group([ic_white(rounded_polygon([(cx - s * 0.75, cy - s), (cx - s * 0.2, cy - s), (cx - s * 0.2, cy + s), (cx - s * 0.75, cy + s)], s * 0.2)),
                  ic_white(rounded_polygon([(cx + s * 0.2, cy - s), (cx + s * 0.75, cy - s), (cx + s * 0.75, cy + s), (cx + s * 0.2, cy + s)], s * 0.2))])


def ic_menu(d, cx, cy, s):
    return group([ic_white(rounded_polygon([(cx - s, cy + o - s * 0.17), (cx + s, cy + o - s * 0.17), (cx + s, cy + o + s * 0.17), (cx - s, cy + o + s * 0.17)], s * 0.15))
                  for o in (-s * 0.6, 0, s * 0.6)])


def ic_gear(d, cx, cy, s):
    pts = []
    for i in range(8):
        for a, r in ((i * 45 - 11, s), (i * 45 + 11, s), (i * 45 + 17, s * 0.74), (i * 45 + 39, s * 0.74)):
            pts.append((cx + r * math.cos(math.radians(a)), cy + r * math.sin(math.radians(a))))
    return group([ic_white(rounded_polygon(pts, s * 0.06)), circle(cx, cy, s * 0.3, fill=mix(CHOC, "#ffffff", 0.2), stroke=CHOC, stroke_width=1.4)])


def ic_mail(d, cx, cy, s):
    return group([ic_white(rounded_polygon([(cx - s, cy - s * 0.7), (cx + s, cy - s * 0.7), (cx + s, cy + s * 0.7), (cx - s, cy + s * 0.7)], s * 0.15)),
                  path("M%s %sL%s %sL%s %s" % (f(cx - s * 0.9), f(cy - s * 0.6), f(cx), f(cy + s * 0.1), f(cx + s * 0.9), f(cy - s * 0.6)),
                       fill="none", stroke=CHOC, stroke_width=1.6, stroke_linejoin="round")])


def ic_person(d, cx, cy, s, colour="#ffffff"):
    return group([circle(cx, cy - s * 0.45, s * 0.42, fill=colour, stroke=CHOC, stroke_width=1.5),
                  path("M%s %sQ%s %s %s %sZ" % (f(cx - s * 0.85), f(cy + s), f(cx), f(cy - s * 0.35), f(cx + s * 0.85), f(cy + s)),
                       fill=colour, stroke=CHOC, stroke_width=1.5, stroke_linejoin="round")])


def ic_friends(d, cx, cy, s):
    return group([ic_person(d, cx - s * 0.42, cy + s * 0.05, s * 0.75, "#ffe0b0"), ic_person(d, cx + s * 0.35, cy + s * 0.1, s * 0.85)])


def ic_trophy(d, cx, cy, s):
    g = d.linear([(0, "#fff2a0"), (1, "#e8a000")], 0, 0, 0, 1)
    return group([path("M%s %sL%s %sQ%s %s %s %sQ%s %s %s %sZ" % (
        f(cx - s * 0.7), f(cy - s), f(cx + s * 0.7), f(cy - s), f(cx + s * 0.7), f(cy + s * 0.2), f(cx), f(cy + s * 0.3),
        f(cx - s * 0.7), f(cy + s * 0.2), f(cx - s * 0.7), f(cy - s)), fill=g, stroke=CHOC, stroke_width=1.6),
        path("M%s %sQ%s %s %s %sM%s %sQ%s %s %s %s" % (f(cx - s * 0.7), f(cy - s * 0.7), f(cx - s * 1.15), f(cy - s * 0.6), f(cx - s * 0.6), f(cy - s * 0.05),
                                                      f(cx + s * 0.7), f(cy - s * 0.7), f(cx + s * 1.15), f(cy - s * 0.6), f(cx + s * 0.6), f(cy - s * 0.05)),
             fill="none", stroke=CHOC, stroke_width=1.6),
        rect(cx - s * 0.15, cy + s * 0.3, s * 0.3, s * 0.4, fill=g, stroke=CHOC, stroke_width=1.4),
        rect(cx - s * 0.55, cy + s * 0.7, s * 1.1, s * 0.3, s * 0.1, fill=g, stroke=CHOC, stroke_width=1.4)])


def ic_question(d, cx, cy, s):
    return text(cx, cy + s * 0.62, "?", s * 1.9, FONT_TITLE, fill="#ffffff", stroke=CHOC, stroke_width=s * 0.22, stroke_linejoin="round",
                paint_order="stroke")


def ic_letter(ch):
    def draw(d, cx, cy, s):
        return text(cx, cy + s * 0.62, ch, s * 1.8, FONT_TITLE, fill="#ffffff", stroke=CHOC, stroke_width=s * 0.2, stroke_linejoin="round",
                    paint_order="stroke")
    return draw


def ic_note(d, cx, cy, s):
    return group([path("M%s %sL%s %sL%s %sL%s %s" % (f(cx - s * 0.35), f(cy + s * 0.55), f(cx - s * 0.35), f(cy - s * 0.8), f(cx + s * 0.75),
                                                   f(cy - s), f(cx + s * 0.75), f(cy + s * 0.35)), fill="none", stroke=CHOC, stroke_width=s * 0.42,
                       stroke_linejoin="round"),
                  path("M%s %sL%s %sL%s %sL%s %s" % (f(cx - s * 0.35), f(cy + s * 0.55), f(cx - s * 0.35), f(cy - s * 0.8), f(cx + s * 0.75),
                                                   f(cy - s), f(cx + s * 0.75), f(cy + s * 0.35)), fill="none", stroke="#ffffff", stroke_width=s * 0.2,
                       stroke_linejoin="round"),
                  ellipse(cx - s * 0.6, cy + s * 0.6, s * 0.35, s * 0.27, fill="#ffffff", stroke=CHOC, stroke_width=1.4),
                  ellipse(cx + s * 0.5, cy + s * 0.4, s * 0.35, s * 0.27, fill="#ffffff", stroke=CHOC, stroke_width=1.4)])


def ic_speaker(d, cx, cy, s):
    return group([ic_white(rounded_polygon([(cx - s, cy - s * 0.35), (cx - s * 0.45, cy - s * 0.35), (cx + s * 0.15, cy - s * 0.9),
                                            (cx + s * 0.15, cy + s * 0.9), (cx - s * 0.45, cy + s * 0.35), (cx - s, cy + s * 0.35)], s * 0.1)),
                  path("M%s %sQ%s %s %s %sM%s %sQ%s %s %s %s" % (f(cx + s * 0.45), f(cy - s * 0.4), f(cx + s * 0.7), f(cy), f(cx + s * 0.45), f(cy + s * 0.4),
                                                                f(cx + s * 0.7), f(cy - s * 0.75), f(cx + s * 1.15), f(cy), f(cx + s * 0.7), f(cy + s * 0.75)),
                       fill="none", stroke="#ffffff", stroke_width=s * 0.17, stroke_linecap="round")])


def ic_bell(d, cx, cy, s):
    return group([ic_white("M%s %sQ%s %s %s %sQ%s %s %s %sL%s %sQ%s %s %s %sZ" % (
        f(cx - s * 0.8), f(cy + s * 0.5), f(cx - s * 0.7), f(cy - s * 0.9), f(cx), f(cy - s * 0.9), f(cx + s * 0.7), f(cy - s * 0.9),
        f(cx + s * 0.8), f(cy + s * 0.5), f(cx + s), f(cy + s * 0.7), f(cx), f(cy + s * 0.75), f(cx - s), f(cy + s * 0.7))),
        circle(cx, cy + s * 0.9, s * 0.2, fill="#ffffff", stroke=CHOC, stroke_width=1.2)])


def ic_off(inner):
    """An icon with a red slash: the switch is off."""
    def draw(d, cx, cy, s):
        return group([group([inner(d, cx, cy, s)], opacity=0.55),
                      path("M%s %sL%s %s" % (f(cx - s), f(cy + s), f(cx + s), f(cy - s)), stroke=CHOC, stroke_width=s * 0.42, stroke_linecap="round"),
                      path("M%s %sL%s %s" % (f(cx - s), f(cy + s), f(cx + s), f(cy - s)), stroke="#ff4a3a", stroke_width=s * 0.24, stroke_linecap="round")])
    return draw


def ic_lock(d, cx, cy, s):
    g = d.linear([(0, "#fff0a0"), (1, "#d89000")], 0, 0, 0, 1)
    return group([path("M%s %sL%s %sA%s %s 0 0 1 %s %sL%s %s" % (f(cx - s * 0.5), f(cy), f(cx - s * 0.5), f(cy - s * 0.4), f(s * 0.5), f(s * 0.5),
                                                              f(cx + s * 0.5), f(cy - s * 0.4), f(cx + s * 0.5), f(cy)),
                       fill="none", stroke="#8a8e98", stroke_width=s * 0.28),
                  rect(cx - s * 0.8, cy - s * 0.1, s * 1.6, s * 1.15, s * 0.22, fill=g, stroke="#6a4200", stroke_width=1.6),
                  circle(cx, cy + s * 0.35, s * 0.18, fill="#6a4200"),
                  rect(cx - s * 0.06, cy + s * 0.35, s * 0.12, s * 0.35, fill="#6a4200")])


def ic_gift(d, cx, cy, s, body="#ff5a8a", ribbon="#ffd84a"):
    g = d.linear([(0, mix(body, "#ffffff", 0.3)), (1, mix(body, "#000000", 0.25))], 0, 0, 0, 1)
    return group([rect(cx - s * 0.85, cy - s * 0.3, s * 1.7, s * 1.2, s * 0.15, fill=g, stroke=CHOC, stroke_width=1.6),
                  rect(cx - s, cy - s * 0.6, s * 2, s * 0.4, s * 0.12, fill=mix(body, "#ffffff", 0.15), stroke=CHOC, stroke_width=1.6),
                  rect(cx - s * 0.15, cy - s * 0.6, s * 0.3, s * 1.5, fill=ribbon, stroke=CHOC, stroke_width=1.2),
                  path("M%s %sQ%s %s %s %sQ%s %s %s %sQ%s %s %s %sQ%s %s %s %sZ" % (
                      f(cx), f(cy - s * 0.6), f(cx - s * 0.7), f(cy - s * 1.3), f(cx - s * 0.55), f(cy - s * 0.6), f(cx - s * 0.2), f(cy - s * 0.5), f(cx), f(cy - s * 0.6),
                      f(cx + s * 0.7), f(cy - s * 1.3), f(cx + s * 0.55), f(cy - s * 0.6), f(cx + s * 0.2), f(cy - s * 0.5), f(cx), f(cy - s * 0.6)),
                       fill=ribbon, stroke=CHOC, stroke_width=1.2)])


def ic_wand(d, cx, cy, s):
    return group([path("M%s %sL%s %s" % (f(cx - s * 0.8), f(cy + s * 0.8), f(cx + s * 0.3), f(cy - s * 0.3)), stroke=CHOC, stroke_width=s * 0.34, stroke_linecap="round"),
                  path("M%s %sL%s %s" % (f(cx - s * 0.8), f(cy + s * 0.8), f(cx + s * 0.3), f(cy - s * 0.3)), stroke="#6a3aa8", stroke_width=s * 0.2, stroke_linecap="round"),
                  path("M%s %sL%s %s" % (f(cx - s * 0.2), f(cy + s * 0.2), f(cx + s * 0.3), f(cy - s * 0.3)), stroke="#ffffff", stroke_width=s * 0.2, stroke_linecap="round"),
                  group([path(star_path(cx + s * 0.45, cy - s * 0.45, s * 0.55, 0.45, 5, s * 0.06), fill="#ffe44a", stroke="#a06800", stroke_width=1.2)],
                        filter=d.glow(s * 0.12, "#fff6a0", 1)),
                  path(star_path(cx - s * 0.3, cy - s * 0.75, s * 0.2, 0.35, 4, 0.3), fill="#ffffff"),
                  path(star_path(cx + s * 0.9, cy + s * 0.2, s * 0.16, 0.35, 4, 0.3), fill="#ffffff")])


def ic_hammer(d, cx, cy, s):
    head = rounded_polygon([(cx - s * 0.95, cy - s * 0.85), (cx + s * 0.35, cy - s * 0.85), (cx + s * 0.35, cy - s * 0.2), (cx - s * 0.95, cy - s * 0.2)], s * 0.12)
    g = d.linear([(0, "#e8ecf2"), (1, "#7a808c")], 0, 0, 0, 1)
    return group([path("M%s %sL%s %s" % (f(cx - s * 0.3), f(cy - s * 0.5), f(cx + s * 0.75), f(cy + s * 0.9)), stroke=CHOC, stroke_width=s * 0.34, stroke_linecap="round"),
                  path("M%s %sL%s %s" % (f(cx - s * 0.3), f(cy - s * 0.5), f(cx + s * 0.75), f(cy + s * 0.9)), stroke="#c8823c", stroke_width=s * 0.2, stroke_linecap="round"),
                  path(head, fill=g, stroke="#2a2c32", stroke_width=1.5, transform="rotate(38 %s %s)" % (f(cx - s * 0.3), f(cy - s * 0.5)))])


def ic_switch(d, cx, cy, s):
    top = rounded_polygon([(cx - s, cy - s * 0.35), (cx + s * 0.4, cy - s * 0.35), (cx + s * 0.4, cy - s * 0.8), (cx + s, cy - s * 0.15),
                           (cx + s * 0.4, cy + s * 0.5), (cx + s * 0.4, cy + s * 0.05), (cx - s, cy + s * 0.05)], s * 0.08)
    bottom = rounded_polygon([(cx + s, cy + s * 0.35), (cx - s * 0.4, cy + s * 0.35), (cx - s * 0.4, cy + s * 0.8), (cx - s, cy + s * 0.15),
                              (cx - s * 0.4, cy - s * 0.5), (cx - s * 0.4, cy - s * 0.05), (cx + s, cy - s * 0.05)], s * 0.08)
    return group([path(top, fill="#7ae04a", stroke=CHOC, stroke_width=1.5, transform="translate(0 %s)" % f(-s * 0.22)),
                  path(bottom, fill="#4ab0ff", stroke=CHOC, stroke_width=1.5, transform="translate(0 %s)" % f(s * 0.22))])


def ic_shuffle(d, cx, cy, s):
    out = []
    for ang, col in ((0, "#ff8a3a"), (180, "#4ab0ff")):
        dd = "M%s %sA%s %s 0 0 1 %s %s" % (f(cx - s * 0.8), f(cy), f(s * 0.8), f(s * 0.8), f(cx + s * 0.55), f(cy - s * 0.58))
        head = rounded_polygon([(cx + s * 0.95, cy - s * 0.85), (cx + s * 0.85, cy - s * 0.2), (cx + s * 0.25, cy - s * 0.5)], s * 0.06)
        out.append(group([path(dd, fill="none", stroke=CHOC, stroke_width=s * 0.42, stroke_linecap="round"),
                          path(dd, fill="none", stroke=col, stroke_width=s * 0.24, stroke_linecap="round"),
                          path(head, fill=col, stroke=CHOC, stroke_width=1.3)], transform="rotate(%d %s %s)" % (ang, f(cx), f(cy))))
    return group(out)


def ic_moves(d, cx, cy, s, n="+3"):
    return text(cx, cy + s * 0.45, n, s * 1.35, FONT_TITLE, fill="#ffffff", stroke=CHOC, stroke_width=s * 0.2, stroke_linejoin="round",
                paint_order="stroke")


def ic_clock(d, cx, cy, s):
    return group([circle(cx, cy, s, fill="#ffffff", stroke=CHOC, stroke_width=s * 0.18),
                  path("M%s %sL%s %sL%s %s" % (f(cx), f(cy - s * 0.6), f(cx), f(cy), f(cx + s * 0.45), f(cy + s * 0.25)), fill="none", stroke=CHOC,
                       stroke_width=s * 0.16, stroke_linecap="round", stroke_linejoin="round")])


def ic_picture(svg, prefix, w=69, h=76):
    """A board picture as an icon."""
    def draw(d, cx, cy, s):
        k = 2 * s / max(w, h) * 1.15
        return nest(svg, cx - w * k / 2, cy - h * k / 2, w * k, h * k, prefix)
    return draw


# ---- boosters ----

BOOSTERS = {
    "magicwand": ("purple", ic_wand),
    "hammer": ("orange", ic_hammer),
    "switcher": ("blue", ic_switch),
    "shuffle": ("green", ic_shuffle),
    "locked": ("grey", ic_lock),
    "choc4h": ("pink", ic_picture(pieces.striped("red", True), "h")),
    "choc4v": ("pink", ic_picture(pieces.striped("blue", False), "v")),
    "choc5b": ("pink", ic_picture(pieces.wrapped("green"), "b")),
    "choc5s": ("pink", ic_picture(pieces.colour_bomb(), "s")),
    "add5move": ("green", lambda d, cx, cy, s: ic_moves(d, cx, cy, s, "+3")),
    "coins": ("gold", lambda d, cx, cy, s: group([ic_coin(d, cx - s * 0.35, cy + s * 0.2, s * 0.6), ic_coin(d, cx + s * 0.3, cy - s * 0.15, s * 0.65)])),
    "lives": ("red", lambda d, cx, cy, s: ic_heart(d, cx, cy, s * 0.85)),
    "extra_moves": ("green", lambda d, cx, cy, s: ic_moves(d, cx, cy, s, "+5")),
    "extra_time": ("orange", lambda d, cx, cy, s: group([ic_picture(pieces.countdown_bomb(), "t")(d, cx - s * 0.2, cy, s * 0.85),
                                                          group([ic_moves(d, cx + s * 0.45, cy + s * 0.45, s * 0.5, "+5")])])),
    "extra_grid": ("blue", ic_picture(pieces.penguin("blue"), "p")),
}

TITLES = {
    "magicwand": "Magic Wand", "hammer": "Hammer", "switcher": "Free Switch", "shuffle": "Shuffle", "locked": "Locked",
    "choc4h": "Striped", "choc4v": "Striped", "choc5b": "Wrapped", "choc5s": "Colour Bomb", "add5move": "+3 Moves",
    "coins": "Coins", "lives": "Lives", "extra_moves": "+5 Moves", "extra_time": "Bomb Timer", "extra_grid": "Rescue",
}


def booster_icon(name, size, off=False):
    colour, icon = BOOSTERS[name]
    d = Doc(size, size)
    r = size / 2 - 3
    cx = cy = size / 2
    light, base, dark = BTN[colour]
    g = d.radial([(0, light), (0.7, base), (1, dark)], cx=0.4, cy=0.3, r=0.8)
    inner = [circle(cx, cy + 2, r, fill="#000000", opacity=0.35, filter=d.blur(1.5)),
             circle(cx, cy, r, fill=d.linear([(0, "#fff3b0"), (1, "#c07a00")], 0, 0, 0, 1), stroke=CHOC, stroke_width=1.6),
             circle(cx, cy, r * 0.86, fill=g, stroke=mix(dark, "#000000", 0.3), stroke_width=1.2),
             ellipse(cx, cy - r * 0.48, r * 0.55, r * 0.25, fill="#ffffff", opacity=0.45),
             icon(d, cx, cy + r * 0.04, r * 0.52)]
    if off:
        d.add(group(inner, filter=d.grey(), opacity=0.8))
    else:
        d.add(*inner)
    return d.svg()


def build_boosters(out):
    for name in BOOSTERS:
        out[("common", "prop_%s" % name)] = booster_icon(name, 84)
        out[("common", "prop_%s_big" % name)] = booster_icon(name, 120)
        out[("common", "prop_%s_off" % name)] = booster_icon(name, 84, off=True)
        out[("common", "title_%s" % name)] = word(TITLES[name], 34)
