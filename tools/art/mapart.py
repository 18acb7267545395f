"""The level map's moving parts and the pictures the screens' animations are made of: the map decorations
(fountain, windmill, water wheel, lightning orbs, crystal ball, gingerbread house, falling leaves), the
current-level marker, the unlock padlock, the balloon that carries the player to the next stage, the signs of
the lands still to come, the locked and game-cleared level buttons, and the gift bag, bubble and rays of the
message box."""
import math

import pieces
from ui import CHOC, GOLD, BTN, ic_lock, ic_trophy, ic_gift, ic_star
from svgkit import Doc, path, circle, ellipse, rect, group, star_path, mix, f


def _doc(w, h):
    return Doc(w, h)


def fountain():
    """A pink stone basin; the water is its own picture (deco_fountain_jet) so it can spurt."""
    d = _doc(150, 120)
    stone = d.linear([(0, "#ffd0e0"), (0.5, "#f29ab8"), (1, "#b85a80")], 0, 0, 0, 1)
    d.add(ellipse(75, 110, 66, 9, fill="#2a120a", opacity=0.25))
    d.add(path("M12 62Q12 104 75 106Q138 104 138 62Z", fill=stone, stroke="#7a2a4a", stroke_width=2.5))
    for x in range(22, 132, 18):
        d.add(path("M%s 66Q%s 92 %s 100" % (f(x), f(x + 4), f(x + 2)), stroke="#ffffff", stroke_width=2, opacity=0.35, fill="none"))
    d.add(ellipse(75, 62, 63, 14, fill="#8ad8ff", stroke="#7a2a4a", stroke_width=2.5))
    d.add(ellipse(75, 60, 50, 8, fill="#d8f4ff", opacity=0.8))
    d.add(rect(64, 30, 22, 34, 6, fill=stone, stroke="#7a2a4a", stroke_width=2))
    d.add(ellipse(75, 30, 20, 7, fill="#ffe0ec", stroke="#7a2a4a", stroke_width=2))
    return d.svg()


def fountain_jet():
    d = _doc(40, 110)
    water = d.linear([(0, "#ffffff", 0.95), (0.6, "#bfeaff", 0.85), (1, "#8ad8ff", 0.2)], 0, 0, 0, 1)
    d.add(path("M20 2Q34 6 30 40Q26 80 28 108L12 108Q14 80 10 40Q6 6 20 2Z", fill=water))
    d.add(path("M20 8Q26 30 22 70", stroke="#ffffff", stroke_width=3, fill="none", opacity=0.8, stroke_linecap="round"))
    return d.svg()


def drop():
    d = _doc(16, 20)
    d.add(path("M8 1Q15 11 14 14Q12 19 8 19Q4 19 2 14Q1 11 8 1Z", fill="#bfeaff", stroke="#4a9ad0", stroke_width=1.2))
    d.add(ellipse(6, 13, 2, 3, fill="#ffffff", opacity=0.8))
    return d.svg()


def windmill():
    """The tower; the sails turn on their own picture around the hub at (60, 44)."""
    d = _doc(120, 190)
    wall = d.linear([(0, "#fff4dc"), (1, "#e8c898")], 0, 0, 1, 0)
    d.add(ellipse(60, 182, 50, 8, fill="#2a120a", opacity=0.25))
    d.add(path("M30 182L40 50L80 50L90 182Z", fill=wall, stroke=CHOC, stroke_width=2.5, stroke_linejoin="round"))
    roof = d.linear([(0, "#ff8ab0"), (1, "#c83a6a")], 0, 0, 0, 1)
    d.add(path("M28 56L60 10L92 56Z", fill=roof, stroke=CHOC, stroke_width=2.5, stroke_linejoin="round"))
    d.add(path("M48 182L48 150Q60 136 72 150L72 182Z", fill="#8a4a28", stroke=CHOC, stroke_width=2))
    for y in (86, 116):
        d.add(rect(52, y, 16, 18, 8, fill="#8ad8ff", stroke=CHOC, stroke_width=2))
    d.add(path("M36 130L84 130", stroke="#e8a048", stroke_width=4, opacity=0.6))
    return d.svg()


def windmill_sails():
    d = _doc(190, 190)
    c = 95
    cloth = d.linear([(0, "#ffffff"), (1, "#ffe0ec")], 0, 0, 1, 0)
    blades = []
    for a in (0, 90, 180, 270):
        t = "rotate(%d %s %s)" % (a, f(c), f(c))
        blades.append(group([path("M%s %sL%s %s" % (f(c), f(c), f(c), f(8)), stroke="#8a4a28", stroke_width=6, stroke_linecap="round"),
                             path("M%s 14L%s 14L%s 80L%s 84Z" % (f(c + 3), f(c + 34), f(c + 30), f(c + 3)), fill=cloth, stroke=CHOC, stroke_width=2),
                             path("M%s 36L%s 36M%s 58L%s 58" % (f(c + 4), f(c + 32), f(c + 4), f(c + 31)), stroke="#f29ab8", stroke_width=2)],
                            transform=t))
    d.add(group(blades, filter=d.shadow(1.5, 0, 2, 0.35)))
    d.add(circle(c, c, 11, fill="#ffc83d", stroke=CHOC, stroke_width=2.5))
    return d.svg()


def waterwheel():
    d = _doc(130, 130)
    c = 65
    wood = "#a8683e"
    parts = [circle(c, c, 56, fill="none", stroke=CHOC, stroke_width=9), circle(c, c, 56, fill="none", stroke=wood, stroke_width=5),
             circle(c, c, 30, fill="none", stroke=wood, stroke_width=4)]
    for i in range(8):
        a = math.radians(i * 45)
        x2, y2 = c + 56 * math.cos(a), c + 56 * math.sin(a)
        parts.append(path("M%s %sL%s %s" % (f(c), f(c), f(x2), f(y2)), stroke=wood, stroke_width=5, stroke_linecap="round"))
        px, py = c + 60 * math.cos(a), c + 60 * math.sin(a)
        parts.append(rect(px - 9, py - 5, 18, 10, 2, fill="#c8905a", stroke=CHOC, stroke_width=1.5,
                          transform="rotate(%d %s %s)" % (i * 45 + 90, f(px), f(py))))
    parts.append(circle(c, c, 10, fill="#ffc83d", stroke=CHOC, stroke_width=2.5))
    d.add(group(parts, filter=d.shadow(1.5, 0, 2, 0.35)))
    return d.svg()


def waterwheel_base():
    """The stand and the stream the wheel dips into; the wheel's hub goes at (85, 30)."""
    d = _doc(170, 100)
    d.add(ellipse(85, 86, 82, 13, fill="#6ac8f0", stroke="#2a7ab0", stroke_width=2))
    d.add(ellipse(85, 84, 66, 7, fill="#c8f0ff", opacity=0.7))
    for x in (30, 140):
        d.add(path("M%s 88L85 30" % f(x), stroke=CHOC, stroke_width=10, stroke_linecap="round"))
        d.add(path("M%s 88L85 30" % f(x), stroke="#8a4a28", stroke_width=6, stroke_linecap="round"))
    return d.svg()


def orb():
    """A glass ball of lightning on a chocolate stand; the bolt inside is its own picture."""
    d = _doc(100, 124)
    glass = d.radial([(0, "#ffffff", 0.9), (0.5, "#c8b0ff", 0.55), (1, "#6a3ab8", 0.75)], cx=0.38, cy=0.32, r=0.7)
    d.add(ellipse(50, 118, 38, 6, fill="#2a120a", opacity=0.25))
    d.add(path("M24 118L30 92L70 92L76 118Z", fill="#6a3418", stroke=CHOC, stroke_width=2.5))
    d.add(rect(26, 88, 48, 8, 3, fill="#ffc83d", stroke=CHOC, stroke_width=2))
    d.add(circle(50, 48, 42, fill=glass, stroke="#4a2a8a", stroke_width=2.5))
    d.add(ellipse(36, 30, 12, 7, fill="#ffffff", opacity=0.8, transform="rotate(-30 36 30)"))
    return d.svg()


def orb_bolt():
    d = _doc(60, 70)
    bolt = "M34 4L14 36L28 36L20 66L46 28L32 28L40 4Z"
    d.add(path(bolt, fill="#fff6a0", stroke="#ffffff", stroke_width=2, stroke_linejoin="round", filter=d.glow(3, "#c8a0ff", 1)))
    return d.svg()


def crystal_ball():
    """The crystal ball that opens the next stage, on its pedestal (also drawn into the maps)."""
    d = _doc(150, 190)
    glass = d.radial([(0, "#ffffff"), (0.45, "#d8f0ff", 0.9), (1, "#7ab0ff", 0.85)], cx=0.36, cy=0.3, r=0.75)
    d.add(ellipse(75, 182, 60, 8, fill="#2a120a", opacity=0.25))
    d.add(path("M30 182L44 128L106 128L120 182Z", fill=d.linear([(0, "#ffe8b0"), (1, "#c8905a")], 0, 0, 0, 1), stroke=CHOC, stroke_width=2.5))
    d.add(rect(38, 122, 74, 12, 5, fill=GOLD, stroke=CHOC, stroke_width=2))
    d.add(circle(75, 70, 58, fill=glass, stroke="#2a5aa8", stroke_width=3))
    for x, y, r in ((60, 52, 8), (92, 84, 6), (78, 40, 5)):
        d.add(path(star_path(x, y, r, 0.35, 4, 0.5), fill="#ffffff", opacity=0.9))
    d.add(ellipse(52, 42, 16, 9, fill="#ffffff", opacity=0.85, transform="rotate(-35 52 42)"))
    return d.svg()


def crystal_glow():
    d = _doc(220, 220)
    d.add(circle(110, 110, 108, fill=d.radial([(0, "#ffffff", 0.95), (0.35, "#fff6c0", 0.7), (1, "#ffd0f0", 0)])))
    for i in range(12):
        a = i * 30
        d.add(path("M110 110L104 8L116 8Z", fill="#ffffff", opacity=0.35, transform="rotate(%d 110 110)" % a))
    return d.svg()


def house():
    """A gingerbread house with a candy roof; smoke rises from the chimney at (104, 20)."""
    d = _doc(150, 150)
    d.add(ellipse(75, 142, 64, 8, fill="#2a120a", opacity=0.25))
    wall = d.linear([(0, "#d8905a"), (1, "#a05a28")], 0, 0, 0, 1)
    d.add(rect(96, 14, 18, 40, 3, fill="#c87a48", stroke=CHOC, stroke_width=2))
    d.add(rect(26, 68, 98, 72, 6, fill=wall, stroke=CHOC, stroke_width=2.5))
    d.add(path("M14 74L75 20L136 74Z", fill="#fff4f8", stroke=CHOC, stroke_width=2.5, stroke_linejoin="round"))
    for i, col in enumerate(("#ff5a8a", "#5ad0ff", "#ffd84a", "#7ad84a", "#ff5a8a")):
        d.add(circle(34 + i * 20, 64 - (abs(i - 2) * -1 + 2) * 9, 6, fill=col, stroke="#ffffff", stroke_width=1.5))
    d.add(path("M20 78Q30 86 40 78Q50 86 60 78Q70 86 80 78Q90 86 100 78Q110 86 120 78Q126 84 130 78", fill="none", stroke="#ffffff",
               stroke_width=5, stroke_linecap="round"))
    d.add(path("M64 140L64 108Q75 96 86 108L86 140Z", fill="#ff8ab0", stroke=CHOC, stroke_width=2))
    for x in (36, 100):
        d.add(rect(x, 96, 16, 16, 3, fill="#fff6a0", stroke=CHOC, stroke_width=2))
        d.add(path("M%s 104L%s 104M%s 96L%s 112" % (f(x), f(x + 16), f(x + 8), f(x + 8)), stroke=CHOC, stroke_width=1.5))
    return d.svg()


def smoke():
    d = _doc(40, 40)
    d.add(group([circle(14, 24, 10), circle(24, 16, 12), circle(28, 26, 9)], fill="#ffffff", opacity=0.85))
    return d.svg()


def leaf():
    d = _doc(30, 24)
    d.add(path("M3 20Q4 4 27 3Q26 20 3 20Z", fill=d.linear([(0, "#ffb040"), (1, "#e8602a")], 0, 0, 1, 1), stroke="#8a3a0a", stroke_width=1.2))
    d.add(path("M4 19Q14 12 24 5", stroke="#8a3a0a", stroke_width=1, fill="none"))
    return d.svg()



def padlock():
    d = _doc(64, 72)
    d.add(group([ic_lock(d, 32, 40, 24)], filter=d.shadow(1.5, 0, 2, 0.45)))
    return d.svg()


def sparkle():
    d = _doc(28, 28)
    d.add(path(star_path(14, 14, 13, 0.3, 4, 0.8), fill="#ffffff", filter=d.glow(1.5, "#fff2a0", 1)))
    return d.svg()



def sign():
    """A wooden sign for the lands still to come; the words are the language table's, drawn on it."""
    d = _doc(300, 190)
    d.add(ellipse(150, 184, 40, 6, fill="#2a120a", opacity=0.3))
    d.add(rect(140, 100, 20, 84, 4, fill="#8a4a28", stroke=CHOC, stroke_width=2.5))
    board = d.linear([(0, "#e8b070"), (1, "#b8783a")], 0, 0, 0, 1)
    d.add(rect(8, 8, 284, 116, 18, fill=board, stroke=CHOC, stroke_width=3, filter=d.shadow(2, 0, 4, 0.4)))
    d.add(rect(18, 18, 264, 96, 12, fill="none", stroke="#fff0d0", stroke_width=2, opacity=0.6))
    for x, y in ((26, 26), (274, 26), (26, 106), (274, 106)):
        d.add(circle(x, y, 4, fill="#5a2a10"))
    return d.svg()


def level_locked():
    """A level not open yet: the button in grey, its number shown dimmed on it."""
    d = _doc(80, 84)
    col = ("#e8e4ec", "#b4aebc", "#6e6878")
    d.add(ellipse(40, 76, 30, 6, fill="#000000", opacity=0.3, filter=d.blur(2)))
    d.add(circle(40, 44, 34, fill=mix(col[2], "#000000", 0.2)))
    d.add(circle(40, 40, 34, fill=d.radial([(0, col[0]), (0.65, col[1]), (1, col[2])], cx=0.4, cy=0.3, r=0.8), stroke=mix(col[2], "#000000", 0.3),
                 stroke_width=2))
    d.add(ellipse(40, 24, 20, 9, fill="#ffffff", opacity=0.4))
    return d.svg()


def level_cleared():
    """The button after the last level: the game is cleared."""
    d = _doc(110, 116)
    col = BTN["purple"]
    d.add(ellipse(55, 106, 42, 8, fill="#000000", opacity=0.35, filter=d.blur(2)))
    d.add(circle(55, 60, 48, fill=mix(col[2], "#000000", 0.2)))
    d.add(circle(55, 55, 48, fill=d.radial([(0, col[0]), (0.65, col[1]), (1, col[2])], cx=0.4, cy=0.3, r=0.8), stroke=mix(col[2], "#000000", 0.3),
                 stroke_width=2.5))
    d.add(circle(55, 55, 38, fill="none", stroke="#ffffff", stroke_width=2, opacity=0.6, stroke_dasharray="6 5"))
    d.add(group([ic_trophy(d, 55, 58, 24)], filter=d.shadow(1, 0, 2, 0.4)))
    for x, y, r in ((18, 18, 8), (94, 22, 7), (100, 70, 5)):
        d.add(path(star_path(x, y, r, 0.38, 4, 0.8), fill="#ffffff", filter=d.glow(1.5, "#fff2a0", 1)))
    return d.svg()





def build(out):
    add = out.__setitem__
    l = "levelui"
    add((l, "deco_fountain"), fountain())
    add((l, "deco_fountain_jet"), fountain_jet())
    add((l, "deco_drop"), drop())
    add((l, "deco_windmill"), windmill())
    add((l, "deco_windmill_sails"), windmill_sails())
    add((l, "deco_waterwheel"), waterwheel())
    add((l, "deco_waterwheel_base"), waterwheel_base())
    add((l, "deco_orb"), orb())
    add((l, "deco_orb_bolt"), orb_bolt())
    add((l, "deco_crystal"), crystal_ball())
    add((l, "deco_crystal_glow"), crystal_glow())
    add((l, "deco_house"), house())
    add((l, "deco_smoke"), smoke())
    add((l, "deco_leaf"), leaf())
    add((l, "map_lock"), padlock())
    add((l, "map_spark"), sparkle())
    add((l, "map_sign"), sign())
    h = "homeui"
    add((h, "ui_xz_gq_3"), level_locked())
    add((h, "ui_xz_gq_4"), level_cleared())
