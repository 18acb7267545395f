"""The pictures each screen names, sorted into the sheets the screens load."""
import math

import pieces
import layers
import ui
from ui import (word, praise, button, round_button, panel, booster_icon, BTN, CHOC, CREAM, GOLD, ic_coin, ic_heart, ic_star,
                ic_cross, ic_plus, ic_tick, ic_arrow, ic_play, ic_pause, ic_menu, ic_gear, ic_mail, ic_person, ic_friends, ic_trophy,
                ic_question, ic_note, ic_speaker, ic_bell, ic_off, ic_lock, ic_gift, ic_moves, ic_clock, ic_picture, ic_letter,
                word_group, text_width)
from svgkit import Doc, path, circle, ellipse, rect, group, text, rounded_polygon, star_path, heart_path, mix, f, nest, FONT_TITLE, FONT_TEXT


def icon_doc(w, h, draw, s=None):
    d = Doc(w, h)
    d.add(group([draw(d, w / 2, h / 2, s or min(w, h) * 0.42)], filter=d.shadow(1.2, 0, 1.8, 0.4)))
    return d.svg()


def mascot(w=150, h=170):
    """Coco, the shop's truffle chef."""
    d = Doc(w, h)
    k = min(w / 150, h / 170)
    cx, cy = w / 2, h * 0.6
    body = d.radial([(0, "#a8683e"), (0.6, "#6a3418"), (1, "#3a1a08")], cx=0.38, cy=0.32, r=0.85)
    d.add(ellipse(cx, h - 8 * k, 45 * k, 7 * k, fill="#000000", opacity=0.3, filter=d.blur(2)))
    for s in (-1, 1):
        d.add(ellipse(cx + s * 46 * k, cy + 8 * k, 11 * k, 15 * k, fill="#5a2a12", stroke="#2a1004", stroke_width=1.5,
                      transform="rotate(%d %s %s)" % (s * 30, f(cx + s * 46 * k), f(cy + 8 * k))))
    d.add(circle(cx, cy, 50 * k, fill=body, stroke="#2a1004", stroke_width=2))
    d.add(path("M%s %sQ%s %s %s %sQ%s %s %s %sQ%s %s %s %s" % (
        f(cx - 44 * k), f(cy - 22 * k), f(cx - 30 * k), f(cy - 8 * k), f(cx - 16 * k), f(cy - 20 * k), f(cx), f(cy - 6 * k), f(cx + 16 * k), f(cy - 20 * k),
        f(cx + 32 * k), f(cy - 8 * k), f(cx + 44 * k), f(cy - 22 * k)), fill="none", stroke="#c8905a", stroke_width=4 * k, stroke_linecap="round"))
    for s in (-1, 1):
        d.add(ellipse(cx + s * 17 * k, cy + 4 * k, 9 * k, 11 * k, fill="#ffffff", stroke="#2a1004", stroke_width=1.2))
        d.add(circle(cx + s * 16 * k, cy + 6 * k, 5.5 * k, fill="#1a0a04"))
        d.add(circle(cx + s * 16 * k - 2 * k, cy + 3.5 * k, 2 * k, fill="#ffffff"))
        d.add(ellipse(cx + s * 30 * k, cy + 20 * k, 7 * k, 4 * k, fill="#ff7a9a", opacity=0.6))
    d.add(path("M%s %sQ%s %s %s %s" % (f(cx - 11 * k), f(cy + 24 * k), f(cx), f(cy + 34 * k), f(cx + 11 * k), f(cy + 24 * k)), fill="#8a1a2a",
               stroke="#2a1004", stroke_width=1.6, stroke_linecap="round"))
    # chef's hat
    hat = d.linear([(0, "#ffffff"), (1, "#e8e0d8")], 0, 0, 0, 1)
    hy = cy - 44 * k
    d.add(rect(cx - 30 * k, hy - 6 * k, 60 * k, 16 * k, 4 * k, fill=hat, stroke="#8a7a6a", stroke_width=1.4))
    for x, y, r in ((-20, -20, 16), (0, -28, 19), (20, -20, 16)):
        d.add(circle(cx + x * k, hy + y * k, r * k, fill=hat, stroke="#8a7a6a", stroke_width=1.4))
    d.add(rect(cx - 28 * k, hy - 10 * k, 56 * k, 10 * k, fill=hat))
    d.add(ellipse(cx - 22 * k, cy - 26 * k, 12 * k, 7 * k, fill="#ffffff", opacity=0.3, transform="rotate(-30 %s %s)" % (f(cx - 22 * k), f(cy - 26 * k))))
    return d.svg()


def boss(size=200):
    d = Doc(size, size)
    k = size / 200
    cx, cy = size / 2, size * 0.55
    g = d.radial([(0, "#e0a0ff"), (0.6, "#8a3ac8"), (1, "#3a0a6a")], cx=0.38, cy=0.3, r=0.85)
    d.add(ellipse(cx, size - 10 * k, 70 * k, 10 * k, fill="#000000", opacity=0.35, filter=d.blur(3)))
    for s in (-1, 1):
        d.add(path("M%s %sL%s %sL%s %sZ" % (f(cx + s * 30 * k), f(cy - 60 * k), f(cx + s * 52 * k), f(cy - 98 * k), f(cx + s * 62 * k), f(cy - 50 * k)),
                   fill="#ffe9b0", stroke="#8a6a2a", stroke_width=2, stroke_linejoin="round"))
    blob = rounded_polygon([(cx - 80 * k, cy - 50 * k), (cx + 80 * k, cy - 50 * k), (cx + 88 * k, cy + 70 * k), (cx - 88 * k, cy + 70 * k)], 46 * k)
    d.add(path(blob, fill=g, stroke="#2a0650", stroke_width=3))
    for s in (-1, 1):
        d.add(ellipse(cx + s * 30 * k, cy - 10 * k, 20 * k, 23 * k, fill="#ffffff", stroke="#2a0650", stroke_width=2))
        d.add(circle(cx + s * 27 * k, cy - 6 * k, 10 * k, fill="#1a0a24"))
        d.add(circle(cx + s * 24 * k, cy - 11 * k, 3.5 * k, fill="#ffffff"))
        d.add(path("M%s %sL%s %s" % (f(cx + s * 12 * k), f(cy - 38 * k), f(cx + s * 48 * k), f(cy - 30 * k)), stroke="#2a0650", stroke_width=5 * k, stroke_linecap="round"))
    d.add(path("M%s %sQ%s %s %s %sQ%s %s %s %sZ" % (f(cx - 46 * k), f(cy + 26 * k), f(cx), f(cy + 18 * k), f(cx + 46 * k), f(cy + 26 * k), f(cx), f(cy + 72 * k),
                                                f(cx - 46 * k), f(cy + 26 * k)), fill="#4a0a20", stroke="#2a0650", stroke_width=2))
    for i in range(6):
        x = cx - 37 * k + i * 14.8 * k
        d.add(path("M%s %sL%s %sL%s %sZ" % (f(x - 5 * k), f(cy + 24 * k), f(x + 5 * k), f(cy + 24 * k), f(x), f(cy + 34 * k)), fill="#ffffff"))
    d.add(ellipse(cx - 48 * k, cy - 30 * k, 18 * k, 10 * k, fill="#ffffff", opacity=0.3, transform="rotate(-30 %s %s)" % (f(cx - 48 * k), f(cy - 30 * k))))
    return d.svg()


def result_panel(w=560, h=660):
    """The big panel of the result popups, shown at its own size: a cream card with a ribbon header."""
    d = Doc(w, h)
    d.add(nest(panel(w, h, r=34), 0, 0, w, h, "p"))
    # Sprinkled cream inside, a piped border and a ribbon across the top.
    rnd = __import__("random").Random("result")
    for i in range(60):
        x, y = rnd.uniform(30, w - 30), rnd.uniform(120, h - 40)
        col = pieces.COLOURS[rnd.choice(pieces.ORDER)][0]
        d.add(rect(x, y, 9, 3, 1.5, fill=col, opacity=0.18, transform="rotate(%d %s %s)" % (rnd.randint(0, 180), f(x), f(y))))
    d.add(rect(22, 22, w - 44, h - 50, 24, fill="none", stroke="#e8b878", stroke_width=2.5, stroke_dasharray="2 7", stroke_linecap="round"))
    band = d.linear([(0, "#ff8ab0"), (1, "#d02a6a")], 0, 0, 0, 1)
    d.add(path("M-2 40L%s 40L%s 104L-2 104Z" % (f(w + 2), f(w + 2)), fill=band, stroke="#7a0a3a", stroke_width=2.5,
               filter=d.shadow(2, 0, 3, 0.35)))
    d.add(path("M0 48L%s 48" % f(w), stroke="#ffffff", stroke_width=2, opacity=0.5, stroke_dasharray="8 6"))
    d.add(path("M0 96L%s 96" % f(w), stroke="#ffffff", stroke_width=2, opacity=0.5, stroke_dasharray="8 6"))
    return d.svg()


def bar(w, h, colours, r=None, gloss=True):
    d = Doc(w, h)
    r = r if r is not None else h / 2
    top, bottom = colours
    d.add(rect(1, 1, w - 2, h - 2, r, fill=d.linear([(0, top), (1, bottom)], 0, 0, 0, 1), stroke=mix(bottom, "#000000", 0.35), stroke_width=1.5))
    if gloss:
        d.add(rect(r * 0.5 + 1, 2.5, w - r - 2, h * 0.32, h * 0.16, fill="#ffffff", opacity=0.5))
    return d.svg()


def frame_bar(w, h, r=None):
    """An empty bar frame (the fill shows through its middle)."""
    d = Doc(w, h)
    r = r if r is not None else h / 2
    d.add(rect(2, 2, w - 4, h - 4, r - 2, fill="none", stroke=CHOC, stroke_width=4, filter=d.shadow(1, 0, 1.5, 0.35)))
    d.add(rect(4, 4, w - 8, h - 8, r - 4, fill="none", stroke=GOLD, stroke_width=1.6))
    return d.svg()


def pill(w, h, fill="#2e1610", opacity=0.75, stroke=GOLD):
    d = Doc(w, h)
    d.add(rect(2, 2, w - 4, h - 4, (h - 4) / 2, fill=fill, fill_opacity=opacity, stroke=stroke, stroke_width=2))
    return d.svg()


def plaque(w, h, colour="#ffe8b0"):
    d = Doc(w, h)
    d.add(path(rounded_polygon([(14, 4), (w - 14, 4), (w - 2, h / 2), (w - 14, h - 4), (14, h - 4), (2, h / 2)], 8),
               fill=d.linear([(0, colour), (1, mix(colour, "#c08040", 0.4))], 0, 0, 0, 1), stroke=CHOC, stroke_width=2.4,
               filter=d.shadow(1.5, 0, 2, 0.35)))
    return d.svg()


def info_bar():
    w, h = 640, 150
    d = Doc(w, h)
    g = d.linear([(0, "#7a4024"), (1, "#4a2414")], 0, 0, 0, 1)
    drip = "M0 0L640 0L640 112"
    xs = list(range(640, -1, -40))
    for i, x in enumerate(xs[1:]):
        depth = 120 + (14 if i % 3 == 0 else 4 if i % 3 == 1 else 9)
        drip += "Q%s %s %s %s" % (f(x + 20), f(depth + 10), f(x), f(112))
    drip += "Z"
    d.add(path(drip, fill=g, filter=d.shadow(3, 0, 4, 0.45)))
    d.add(path("M0 6L640 6", stroke="#a8683e", stroke_width=4, opacity=0.6))
    d.add(rect(8, 14, 624, 88, 22, fill="#2a120a", fill_opacity=0.35, stroke="#c8905a", stroke_width=1.5, stroke_opacity=0.6))
    return d.svg()


def finger(w=80, h=90):
    d = Doc(w, h)
    skin = d.linear([(0, "#ffe6cc"), (1, "#f0b890")], 0, 0, 1, 1)
    # Index finger tip at (0.1 w, 0.1 h), pointing up and to the left.
    hand = ("M8 9Q4 4 10 3Q16 3 19 10L34 38L40 33Q46 30 50 36L54 40Q60 37 64 43L67 47Q73 45 76 52Q79 62 74 72Q66 86 52 88Q36 89 30 78"
            "L20 58Q16 50 22 47Q27 45 31 50L34 54Z")
    d.add(path(hand, fill=skin, stroke="#8a4a2a", stroke_width=2, stroke_linejoin="round", filter=d.shadow(2, 2, 3, 0.4)))
    d.add(path("M40 33L46 46M54 40L58 50M67 47L68 56", fill="none", stroke="#c88a6a", stroke_width=1.4, stroke_linecap="round"))
    d.add(path("M7 6Q10 3 14 5", fill="none", stroke="#ffffff", stroke_width=2, stroke_linecap="round", opacity=0.8))
    return d.svg()


def pointer(w=60, h=60):
    d = Doc(w, h)
    d.add(path(rounded_polygon([(30, 3), (56, 30), (40, 30), (40, 57), (20, 57), (20, 30), (4, 30)], 4),
               fill=d.linear([(0, "#ffe066"), (1, "#ff9a1e")], 0, 0, 0, 1), stroke=CHOC, stroke_width=2.5, filter=d.shadow(1.5, 0, 2, 0.4)))
    return d.svg()


def speech_bubble(w=200, h=140):
    d = Doc(w, h)
    d.add(rect(3, 4, w - 6, h - 8, 30, fill="#000000", opacity=0.3, filter=d.blur(2.5)))
    d.add(rect(2, 2, w - 4, h - 6, 30, fill="#fffaf0", stroke="#6a4a9a", stroke_width=3))
    d.add(rect(14, 8, w - 28, 10, 5, fill="#ffffff", opacity=0.9))
    return d.svg()


def spinner(size=80):
    d = Doc(size, size)
    c = size / 2
    for i in range(12):
        a = math.radians(i * 30 - 90)
        d.add(circle(c + size * 0.36 * math.cos(a), c + size * 0.36 * math.sin(a), size * (0.035 + 0.045 * i / 11),
                     fill="#ffffff", opacity=0.25 + 0.75 * i / 11, stroke=CHOC, stroke_width=1, stroke_opacity=0.5))
    return d.svg()


def cloud_deco(w=220, h=90):
    d = Doc(w, h)
    g = d.radial([(0, "#ffffff"), (0.8, "#f4f0ff"), (1, "#d8d0f0")], cx=0.4, cy=0.3, r=0.8)
    d.add(group([circle(x, y, r, fill=g) for x, y, r in ((50, 55, 32), (95, 40, 38), (145, 45, 34), (180, 60, 26), (110, 62, 28))],
                filter=d.shadow(2, 0, 3, 0.3, "#4a3a6a")))
    return d.svg()


def logo(w=520, h=260):
    d = Doc(w, h)
    # A chocolate plaque with drips and the name in bubbly letters.
    g = d.linear([(0, "#8a4a28"), (1, "#4a2414")], 0, 0, 0, 1)
    plate = "M30 40Q30 20 50 20L470 20Q490 20 490 40L490 150"
    for x, depth in ((450, 190), (400, 168), (340, 214), (280, 172), (220, 196), (150, 170), (90, 205)):
        plate += "Q%s %s %s 150Q%s %s %s %s" % (f(x + 25), f(150), f(x + 12), f(x), f(depth), f(x - 12), f(150))
    plate += "L30 150Z"
    d.add(path(plate, fill=g, stroke="#2a1004", stroke_width=3, filter=d.shadow(4, 0, 6, 0.45)))
    d.add(path("M50 30L470 30", stroke="#c8905a", stroke_width=5, stroke_linecap="round", opacity=0.5))
    d.add(word_group(d, w / 2, 128, "Sorvelle", 104, "#fff6d0", "#ff8ab0", "#5a1030", 12))
    for x, y, r in ((40, 26, 12), (486, 30, 14), (420, 200, 9), (70, 180, 8)):
        d.add(path(star_path(x, y, r, 0.38, 4, 0.8), fill="#ffffff", filter=d.glow(2.5, "#fff2a0", 1)))
    d.add(nest(pieces.piece("red"), 410, 150, 62, 68, "a"), nest(pieces.piece("yellow"), 456, 168, 50, 55, "b"), nest(pieces.piece("blue"), 18, 160, 56, 62, "c"))
    return d.svg()


def level_button(kind):
    d = Doc(80, 84)
    if kind == 1:
        col = ("#ffb0cc", "#f25a8e", "#9a1a4a")
    else:
        col = ("#fff0a0", "#ffc32a", "#a06a00")
    d.add(ellipse(40, 76, 30, 6, fill="#000000", opacity=0.35, filter=d.blur(2)))
    d.add(circle(40, 44, 34, fill=mix(col[2], "#000000", 0.2)))
    d.add(circle(40, 40, 34, fill=d.radial([(0, col[0]), (0.65, col[1]), (1, col[2])], cx=0.4, cy=0.3, r=0.8), stroke=mix(col[2], "#000000", 0.3), stroke_width=2))
    d.add(circle(40, 40, 26, fill="none", stroke="#ffffff", stroke_width=2, opacity=0.6, stroke_dasharray="5 4"))
    d.add(ellipse(40, 24, 20, 9, fill="#ffffff", opacity=0.5))
    if kind == 2:
        d.add(path(star_path(40, 8, 9, 0.45, 5, 1), fill="#ffffff", stroke="#a06a00", stroke_width=1.2))
    return d.svg()


def avatar_frame(colour):
    d = Doc(90, 104)
    light, base, dark = colour
    pin = "M45 102Q36 86 18 78Q2 68 2 46Q2 4 45 4Q88 4 88 46Q88 68 72 78Q54 86 45 102Z"
    d.add(path(pin, fill=d.linear([(0, light), (1, dark)], 0, 0, 0, 1), stroke=CHOC, stroke_width=2.5, filter=d.shadow(2, 0, 3, 0.4)))
    d.add(circle(45, 45, 34, fill="#fff8ec", stroke=mix(dark, "#000000", 0.3), stroke_width=2))
    return d.svg()


def default_avatar(size=100):
    d = Doc(size, size)
    d.add(rect(0, 0, size, size, 12, fill=d.linear([(0, "#ffe8c8"), (1, "#f0b880")], 0, 0, 0, 1)))
    d.add(group([ic_person(d, size / 2, size * 0.55, size * 0.4, "#8a5a3a")]))
    return d.svg()


def card(kind):
    d = Doc(130, 170)
    if kind == "back":
        g = d.linear([(0, "#ff8ab0"), (1, "#c02a6a")], 0, 0, 1, 1)
        d.add(rect(3, 3, 124, 162, 16, fill=g, stroke=CHOC, stroke_width=3, filter=d.shadow(2, 0, 3, 0.4)))
        d.add(rect(14, 14, 102, 140, 10, fill="none", stroke="#ffe0ec", stroke_width=2.5, stroke_dasharray="6 5"))
        d.add(text(65, 104, "?", 70, FONT_TITLE, fill="#ffffff", stroke="#8a1a4a", stroke_width=6, paint_order="stroke"))
    elif kind == "face":
        d.add(rect(3, 3, 124, 162, 16, fill="#fff8ec", stroke=CHOC, stroke_width=3, filter=d.shadow(2, 0, 3, 0.4)))
        d.add(rect(12, 12, 106, 144, 10, fill="none", stroke=GOLD, stroke_width=2.5))
    elif kind == "glow":
        d.add(rect(6, 6, 118, 158, 18, fill="none", stroke="#fff2a0", stroke_width=8, filter=d.glow(5, "#ffd84a", 1)))
    else:
        d.add(rect(3, 3, 124, 162, 16, fill="none", stroke=GOLD, stroke_width=5, filter=d.shadow(2, 0, 3, 0.4)))
    return d.svg()


def row_bg(w, h, colour):
    d = Doc(w, h)
    d.add(rect(2, 2, w - 4, h - 6, 18, fill=d.linear([(0, colour[0]), (1, colour[1])], 0, 0, 0, 1), stroke=CHOC, stroke_width=2,
               stroke_opacity=0.6, filter=d.shadow(1.5, 0, 2, 0.3)))
    return d.svg()


def medal(rank):
    cols = {1: ("#fff4a0", "#ffc32a", "#a06a00"), 2: ("#ffffff", "#c8ccd4", "#6a707c"), 3: ("#ffd8b0", "#d8884a", "#7a3a10")}[rank]
    d = Doc(64, 74)
    d.add(path("M20 2L30 28L20 30L14 26ZM44 2L34 28L44 30L50 26Z", fill="#e83a5a", stroke=CHOC, stroke_width=1.4))
    d.add(circle(32, 46, 24, fill=d.radial([(0, cols[0]), (0.7, cols[1]), (1, cols[2])], cx=0.4, cy=0.3, r=0.8), stroke=CHOC, stroke_width=2,
                 filter=d.shadow(1.5, 0, 2, 0.4)))
    d.add(text(32, 56, str(rank), 28, FONT_TITLE, fill="#ffffff", stroke=cols[2], stroke_width=4, paint_order="stroke"))
    return d.svg()


def check_box(state):
    d = Doc(44, 44)
    active = state.startswith("active")
    disabled = state.endswith("disable")
    pressed = state.endswith("press")
    fill = "#fffaf0" if not disabled else "#d8d2cc"
    d.add(rect(3, 3, 38, 38, 9, fill=fill, stroke=CHOC if not disabled else "#8a847e", stroke_width=3))
    if pressed:
        d.add(rect(7, 7, 30, 30, 6, fill="#ffd84a", opacity=0.5))
    if active:
        d.add(ic_tick(d, 22, 22, 12, "#5ad02a" if not disabled else "#a8a29c"))
    return d.svg()


def cell_block(kind):
    d = Doc(69, 76)
    if kind == "block":
        d.add(rect(1, 1, 67, 74, 8, fill="#2e1610", fill_opacity=0.8, stroke="#fff1d6", stroke_width=2))
    elif kind == "empty":
        d.add(rect(1, 1, 67, 74, 8, fill="#1a0a06", fill_opacity=0.85))
        d.add(path("M14 16L55 60M55 16L14 60", stroke="#8a4a3a", stroke_width=5, stroke_linecap="round"))
    elif kind in ("item_use", "item_use_2"):
        col = "#ffd84a" if kind == "item_use" else "#4ad8ff"
        d.add(circle(34.5, 38, 28, fill="none", stroke=col, stroke_width=4, filter=d.glow(2, col, 0.9)))
        d.add(circle(34.5, 38, 8, fill=col))
    else:
        col = "#ffffff" if kind == "select" else "#ff8ac0"
        d.add(rect(3, 3, 63, 70, 12, fill="none", stroke=col, stroke_width=4, stroke_dasharray="10 6", filter=d.glow(2, col, 0.8)))
    return d.svg()


def sound_switch(icon, on, colour):
    return round_button(100, colour if on else "grey", icon if on else ic_off(icon))


def toggle(icon, on):
    return round_button(96, "green" if on else "grey", icon if on else ic_off(icon))


def particle(kind):
    d = Doc(32, 32)
    if kind == "star":
        d.add(path(star_path(16, 16, 14, 0.42, 5, 1.5), fill="#ffffff"))
    elif kind == "spark":
        d.add(path(star_path(16, 16, 15, 0.18, 4, 0.5), fill="#ffffff"))
    elif kind == "glow":
        d.add(circle(16, 16, 15, fill=d.radial([(0, "#ffffff"), (0.4, "#ffffff", 0.6), (1, "#ffffff", 0)])))
    elif kind == "sprinkle":
        d.add(rect(10, 13, 12, 6, 3, fill="#ffffff"))
    else:
        d.add(circle(16, 16, 13, fill="#ffffff", fill_opacity=0.25, stroke="#ffffff", stroke_width=2))
        d.add(ellipse(11, 10, 4, 2.5, fill="#ffffff", opacity=0.9))
    return d.svg()


def coin_pack(n):
    d = Doc(110, 100)
    cx, cy = 55, 55
    if n == 1:
        d.add(group([ic_coin(d, cx, cy, 30)], filter=d.shadow(1.5, 0, 2, 0.4)))
        return d.svg()
    coins = [(0, 0)]
    coins += [(-22, 10), (22, 10)] if n >= 2 else []
    coins += [(-12, -14), (12, -14)] if n >= 3 else []
    coins += [(0, -30), (-34, -6), (34, -6)] if n >= 4 else []
    if n >= 5:
        d.add(rect(14, 50, 82, 44, 8, fill=d.linear([(0, "#b06a3a"), (1, "#6a3418")], 0, 0, 0, 1), stroke=CHOC, stroke_width=2))
    g = [ic_coin(d, cx + x, cy + y - (6 if n >= 5 else 0), 15) for x, y in sorted(coins, key=lambda p: p[1])]
    d.add(group(g, filter=d.shadow(1.5, 0, 2, 0.4)))
    if n >= 5:
        d.add(rect(14, 62, 82, 32, 8, fill=d.linear([(0, "#c8804a"), (1, "#7a3a18")], 0, 0, 0, 1), stroke=CHOC, stroke_width=2))
        d.add(rect(48, 60, 14, 16, 3, fill=GOLD, stroke=CHOC, stroke_width=1.5))
    if n == 6:
        d.add(path(star_path(92, 18, 10, 0.4, 4, 0.8), fill="#ffffff", filter=d.glow(2, "#fff2a0", 1)))
    return d.svg()


def life_pack(n):
    d = Doc(110, 100)
    pos = {1: [(55, 52)], 2: [(38, 56), (72, 48)], 3: [(30, 60), (55, 42), (80, 60)], 4: [(30, 64), (55, 40), (80, 64), (55, 70)]}[n]
    d.add(group([ic_heart(d, x, y, 24 - 2 * (n - 1)) for x, y in pos], filter=d.shadow(1.5, 0, 2, 0.4)))
    return d.svg()


def life_day(n):
    d = Doc(90, 90)
    d.add(group([ic_heart(d, 45, 44, 30)], filter=d.shadow(1.5, 0, 2, 0.4)))
    d.add(text(45, 56, "x%d" % n, 26, FONT_TITLE, fill="#ffffff", stroke=CHOC, stroke_width=4, paint_order="stroke"))
    return d.svg()


def goods(kind):
    d = Doc(100, 100)
    if kind == "coins":
        return coin_pack(4)
    if kind == "lives":
        return life_pack(3)
    d.add(nest(booster_icon(kind, 84), 8, 8, 84, 84, "g"))
    return d.svg()


def map_arrow():
    d = Doc(70, 100)
    d.add(path(rounded_polygon([(10, 8), (62, 50), (10, 92), (22, 50)], 8), fill=d.linear([(0, "#ffe066"), (1, "#ff9a1e")], 0, 0, 0, 1),
               stroke=CHOC, stroke_width=3, filter=d.shadow(2, 0, 3, 0.45)))
    return d.svg()


def ribbon(w=120, h=44, label="Offer"):
    d = Doc(w, h)
    d.add(path("M6 6L%s 6L%s %sL%s %sL6 %sL16 %sZ" % (f(w - 6), f(w - 16), f(h / 2), f(w - 6), f(h - 6), f(h - 6), f(h / 2)),
               fill=d.linear([(0, "#ff7aa0"), (1, "#d02a5a")], 0, 0, 0, 1), stroke="#6a0a2a", stroke_width=2, filter=d.shadow(1.5, 0, 2, 0.4)))
    d.add(word_group(d, w / 2, h * 0.68, label, 20, "#ffffff", "#ffe8f0", "#6a0a2a", 3))
    return d.svg()


def send_life(state):
    colour = {"active": "pink", "pending": "grey", "dimmed": "grey", "cooling": "grey"}[state]
    def icon(d, cx, cy, s):
        return group([ic_heart(d, cx - s * 0.15, cy, s * 0.75, "#ff3a5a" if state == "active" else "#c8a0a8"),
                      ic_arrow(d, cx + s * 0.6, cy + s * 0.45, s * 0.42)])
    return button(120, 60, colour, icon=icon)


def build(out):
    add = out.__setitem__
    P = pieces
    # ---- the level play screen (gameui) ----
    g = "gameui"
    add((g, "ui_uio_3"), info_bar())
    add((g, "ui_uio_10"), frame_bar(300, 32))
    add((g, "ui_uio_9"), bar(292, 24, ("#ff9ac0", "#e8206a")))
    add((g, "ui_jdt_4"), icon_doc(34, 34, lambda d, x, y, s: ic_star(d, x, y, s)))
    add((g, "tck_word_moves"), word("Moves", 26))
    add((g, "tck_word_scores"), word("Score", 26))
    add((g, "score_bg"), pill(180, 50))
    add((g, "ui_uio_1"), round_button(72, "orange", ic_pause))
    add((g, "ui_qaz_2"), icon_doc(44, 44, lambda d, x, y, s: path(rounded_polygon([(x, y - s), (x + s, y), (x + s * 0.4, y), (x + s * 0.4, y + s),
                                                                                     (x - s * 0.4, y + s), (x - s * 0.4, y), (x - s, y)], 3),
                                                                   fill="#ffd84a", stroke=CHOC, stroke_width=2)))
    add((g, "ui_k_5"), panel(560, 300))
    add((g, "target_bg"), pill(60, 60, "#fff4dc", 0.35, "#fff4dc"))
    add((g, "ui_gg_03"), icon_doc(40, 40, lambda d, x, y, s: group([circle(x, y, s, fill="#5ad02a", stroke=CHOC, stroke_width=2), ic_tick(d, x, y, s * 0.55)])))
    add((g, "tck_word_shuffling"), word("Shuffling!", 52))
    add((g, "tck_word_co_1"), word("Goals", 44))
    add((g, "ui_sz"), pointer())
    add((g, "xzt_ch_19"), finger())
    add((g, "tck_ts_1"), speech_bubble())
    add((g, "tck_ts_2"), mascot())
    add((g, "tck_ts_2_04"), button(100, 50, "green"))
    add((g, "boss_large"), boss())
    add((g, "ui_icon2_boss1"), icon_doc(34, 34, lambda d, x, y, s: ic_heart(d, x, y, s)))
    add((g, "ui_icon2_boss2"), bar(160, 20, ("#ff8a7a", "#c8102a"), r=6))
    add((g, "ui_icon2_boss3"), bar(12, 24, ("#8a4a28", "#4a2414"), r=4, gloss=False))
    add((g, "ui_ff_6"), praise("Superb!"))
    add((g, "ui_ff_7"), praise("Great!"))
    add((g, "ui_ff_8"), praise("Amazing!"))
    add((g, "ui_ff_9"), praise("Fantastic!"))
    add((g, "tck_an_4"), panel(160, 115, r=28))
    add((g, "tck_mm_4"), icon_doc(100, 100, lambda d, x, y, s: group([circle(x, y, s, fill=d.radial([(0, "#a6ef6a"), (1, "#23700f")], cx=0.4, cy=0.3), stroke=CHOC, stroke_width=2.5),
                                                                         ic_moves(d, x, y, s * 0.7, "+3")])))
    add((g, "ui_tool_6_3"), icon_doc(38, 38, lambda d, x, y, s: circle(x, y, s, fill=d.radial([(0, "#ff9a8a"), (1, "#c8102a")], cx=0.4, cy=0.3), stroke="#ffffff", stroke_width=2.5)))
    add((g, "ui_tool_6_2"), icon_doc(38, 38, lambda d, x, y, s: group([circle(x, y, s, fill=d.radial([(0, "#a6ef6a"), (1, "#23700f")], cx=0.4, cy=0.3), stroke="#ffffff", stroke_width=2.5),
                                                                          ic_plus(d, x, y, s * 0.5)])))
    add((g, "prop_lock"), icon_doc(64, 64, ic_lock))
    # ---- shared by every screen (common) ----
    c = "common"
    ui.build_boosters(out)
    add((c, "tck_tck_2"), panel(160, 160))
    add((c, "tck_an_2"), panel(160, 160, body="#ffe8c8", border="#8a4a28"))
    add(("popui", "ui_kk_ee_5"), result_panel())
    add((c, "tck_an_close_1"), round_button(64, "red", ic_cross))
    add((c, "tck_an_close_2"), round_button(64, "red", ic_cross, pressed=True))
    add((c, "tck_an_1"), button(260, 96, "green"))
    add((c, "ui_loading_2"), spinner())
    add((c, "ui_icon_cloud"), cloud_deco())
    add((c, "ui_sell_p"), icon_doc(90, 90, lambda d, x, y, s: circle(x, y, s, fill=d.radial([(0, "#fff6c0", 0.9), (1, "#fff6c0", 0)]))))
    add((c, "ui_coins_an_1"), round_button(70, "orange", lambda d, x, y, s: ic_arrow(d, x, y, s, -1)))
    add((c, "ui_coins_an_bg_1"), pill(200, 56))
    add((c, "ui_coins_1"), coin_pack(1))
    add((c, "ui_coins_an_2"), round_button(46, "green", ic_plus))
    add((c, "ui_mko_7"), icon_doc(66, 60, lambda d, x, y, s: ic_heart(d, x, y, s)))
    add((c, "star"), icon_doc(60, 60, ic_star))
    add((c, "star_empty"), icon_doc(60, 60, lambda d, x, y, s: ic_star(d, x, y, s, True)))
    add((c, "badge"), icon_doc(40, 40, lambda d, x, y, s: circle(x, y, s, fill="#e83a2a", stroke="#ffffff", stroke_width=2.5)))
    for colour in ("green", "orange", "pink", "blue", "red", "purple", "gold", "grey"):
        add(("buttons", "btn_%s" % colour), button(240, 90, colour))
        add(("buttons", "btn_%s_down" % colour), button(240, 90, colour, pressed=True))
    for name, icon, colour in (("settings", ic_gear, "blue"), ("mail", ic_mail, "orange"), ("friends", ic_friends, "pink"),
                               ("rank", ic_trophy, "purple"), ("about", ic_question, "blue"), ("facebook", ic_letter("f"), "blue"),
                               ("invite", ic_gift, "pink"), ("back", lambda d, x, y, s: ic_arrow(d, x, y, s, -1), "orange"),
                               ("play", ic_play, "green"), ("menu", ic_menu, "orange"), ("close", ic_cross, "red"), ("info", ic_letter("i"), "blue")):
        add(("buttons", "btn_icon_%s" % name), round_button(90, colour, icon))
        add(("buttons", "btn_icon_%s_down" % name), round_button(90, colour, icon, pressed=True))
    add((c, "panel"), panel(160, 160))
    add((c, "panel_dark"), panel(160, 160, body="#5a3020", border="#2a120a"))
    # ---- loading and home (homeui) ----
    h = "homeui"
    add((h, "ui_sy_z_1"), logo())
    add((h, "ui_loading_4"), pill(440, 50, "#2e1610", 0.8, "#2e1610"))
    add((h, "ui_jdt_6"), bar(60, 34, ("#ffe066", "#ff8a1e"), r=14))
    add((h, "ui_jdt_5"), frame_bar(440, 50))
    add((h, "ui_xz_gq_1"), level_button(1))
    add((h, "ui_xz_gq_2"), level_button(2))
    add((h, "ui_xz_gq_star"), icon_doc(30, 30, ic_star))
    add((h, "btn_play_big"), button(300, 110, "green", "Play"))
    add((h, "btn_play_big_down"), button(300, 110, "green", "Play", pressed=True))
    # ---- level map (levelui) ----
    l = "levelui"
    add((l, "ui_game_page"), map_arrow())
    add((l, "ui_icon_d2"), round_button(90, "orange", ic_menu))
    add((l, "ui_oyu_7"), icon_doc(110, 110, lambda d, x, y, s: circle(x, y, s, fill=d.radial([(0, "#fff6c0", 0.8), (1, "#fff6c0", 0)]))))
    add((l, "ui_oyu_8"), icon_doc(100, 100, ic_gift))
    add((l, "ui_yu"), ribbon())
    add((l, "ui_xzjm_tx_1"), avatar_frame(BTN["blue"]))
    add((l, "ui_xzjm_tx_3"), avatar_frame(BTN["gold"]))
    # ---- level popups (popui) ----
    p = "popui"
    add((p, "tck_word_s_1"), word("Let's Play!", 80))
    add((p, "tck_word_level_1"), word("Level", 40))
    add((p, "ui_mko_1"), plaque(420, 60))
    add((p, "ui_mki_9"), word("Play!", 48, "#ffffff", "#e8ffd0", "#23500f"))
    add((p, "tck_word_score_1"), word("Score", 40))
    add((p, "tck_people_1"), mascot(180, 204))
    add((p, "tck_xx_1"), icon_doc(96, 96, lambda d, x, y, s: ic_star(d, x, y, s, True)))
    add((p, "tck_xx_star"), icon_doc(96, 96, ic_star))
    add((p, "tck_word_retry_1"), word("Retry", 40, "#ffffff", "#e8ffd0", "#23500f"))
    add((p, "tck_word_next_1"), word("Next", 40, "#ffffff", "#e8ffd0", "#23500f"))
    add((p, "tck_word_resume_1"), word("Resume", 40, "#ffffff", "#e8ffd0", "#23500f"))
    add((p, "tck_word_quit_1"), word("Quit", 40, "#ffffff", "#ffe0d8", "#6a0a0a"))
    add((p, "tck_an_sound_2"), sound_switch(ic_note, True, "blue"))
    add((p, "tck_an_sound_1"), sound_switch(ic_note, False, "blue"))
    add((p, "tck_an_sound_4"), sound_switch(ic_speaker, True, "orange"))
    add((p, "tck_an_sound_3"), sound_switch(ic_speaker, False, "orange"))
    add((p, "tck_word_congratulations"), word("Congratulations!", 52))
    add((p, "tck_word_congratulations_moer"), word("More levels soon!", 44))
    add((p, "tck_word_congratulations_update"), word("Update for more!", 44))
    add((p, "UI_icon_doings_push2"), button(240, 86, "orange", "Update"))
    # ---- shops (shopui) ----
    s = "shopui"
    for n in range(2, 7):
        add((s, "ui_coins_%d" % n), coin_pack(n))
    for n in range(14, 18):
        add((s, "ui_mko_%d" % n), life_pack(n - 13))
    add((s, "tck_word_morelive"), word("More Lives", 48))
    add((s, "tck_word_nolive"), word("Out of Lives", 48))
    add((s, "ui_icon_props_2.PNG"), button(160, 66, "green"))
    add((s, "ui_icon_props_3"), button(160, 66, "grey"))
    for name, kind in (("ui_oyu_6", "hammer"), ("ui_oyu_17", "coins"), ("ui_oyu_22", "switcher"), ("ui_oyu_20", "lives"),
                       ("ui_oyu_23", "shuffle"), ("ui_oyu_21", "choc5s")):
        add((s, name), goods(kind))
    # ---- daily bonus (bonusui) ----
    b = "bonusui"
    for n in range(1, 7):
        add((b, "ui_life_%d" % n), life_day(n))
    add((b, "ui_k1"), card("back"))
    add((b, "ui_k2"), card("face"))
    add((b, "ui_k3"), card("glow"))
    add((b, "tck_tck_kk"), card("frame"))
    # ---- friends, messages and invites (socialui) ----
    o = "socialui"
    for n in (1, 2, 3):
        add((o, "ui_icon2_top_%d" % n), medal(n))
    add((o, "ui_hjk_1"), row_bg(510, 120, ("#fff2b0", "#ffd870")))
    add((o, "ui_bacemap_topf1"), row_bg(510, 120, ("#fff8ec", "#f4e2c8")))
    add((o, "ui_mko_8"), send_life("active"))
    add((o, "ui_mko_8_lo"), send_life("pending"))
    add((o, "ui_mko_8_lo_2"), send_life("dimmed"))
    add((o, "ui_icon2_top_sendlovef"), send_life("cooling"))
    add((o, "ui_icon2_landed_hook2"), icon_doc(60, 60, lambda d, x, y, s: group([circle(x, y, s, fill="#5ad02a", stroke=CHOC, stroke_width=2), ic_tick(d, x, y, s * 0.55)])))
    add((o, "ui_icon_photo"), icon_doc(104, 104, lambda d, x, y, s: rect(x - s, y - s, 2 * s, 2 * s, 14, fill="none", stroke=GOLD, stroke_width=6)))
    add((o, "tck_uic_9"), round_button(70, "blue", ic_question))
    add((o, "tck_cannotconnect"), word("Can't connect", 44, "#ffffff", "#ffd0c8", "#6a0a0a"))
    add((o, "tck_connectingfacebook"), word("Connecting...", 44))
    add((o, "tck_word_loading"), word("Loading...", 44))
    add((o, "tck_word_in_5"), word("Invite friends, win boosters!", 34))
    add((o, "tck_cogratulations"), word("Congratulations!", 52))
    add((o, "tck_word_su"), word("Contact us", 36, "#ffffff", "#e8f4ff", "#0a3a7a"))
    # ---- settings (settingui) ----
    t = "settingui"
    add((t, "ui_an_12"), toggle(ic_note, True))
    add((t, "ui_an_12_1"), toggle(ic_note, False))
    add((t, "ui_an_7"), toggle(ic_speaker, True))
    add((t, "ui_an_7_1"), toggle(ic_speaker, False))
    add((t, "ui_an_13"), toggle(ic_bell, True))
    add((t, "ui_an_13_1"), toggle(ic_bell, False))
    # ---- level editor (editui) ----
    e = "editui"
    add((e, "block1"), cell_block("block"))
    add((e, "empty"), cell_block("empty"))
    add((e, "enter"), layers.marker("entrance"))
    add((e, "exit"), layers.marker("exit"))
    add((e, "ui_icon_qi"), icon_doc(60, 60, ic_picture(P.penguin(), "q")))
    add((e, "xzt_boom_3"), icon_doc(60, 60, ic_picture(P.countdown_bomb(), "x")))
    add((e, "vn_5"), icon_doc(60, 60, ic_picture(P.stone(), "n")))
    add((e, "ui_icon_zt"), icon_doc(60, 22, lambda d, x, y, s: path(rounded_polygon([(2, 7), (42, 7), (42, 2), (58, 11), (42, 20), (42, 15), (2, 15)], 1.5),
                                                                     fill="#ffd84a", stroke=CHOC, stroke_width=1.5)))
    add((e, "ui_bn_2"), icon_doc(60, 60, ic_picture(layers.cloud(), "k")))
    add((e, "zbj"), icon_doc(60, 60, ic_picture(layers.cloud_machine(), "z")))
    for k in ("item_use", "item_use_2", "select", "select_2"):
        add((e, k), cell_block(k))
    add((e, "window_bg"), panel(200, 200, body="#fff8ec"))
    for st in ("normal", "normal_press", "active", "normal_disable", "active_disable"):
        add((e, "check_box_" + st), check_box(st))
    # ---- particle textures (particles) ----
    for k in ("star", "spark", "glow", "sprinkle", "bubble"):
        add(("particles", "particle_%s" % k), particle(k))
