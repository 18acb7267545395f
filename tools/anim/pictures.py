"""The pictures the skeletal animations show: SVG sources of the sheet art/fx (frames fx_*.png).

Effect pictures are mostly white or light so that a slot's colour tints them (a sparkle is gold in one
effect and icy blue in another); objects (hammer, chest, balloon) carry their own colours in the style of the
other sheets: candy colours, a glossy highlight at the top left, soft shadows below. The level map's animations
show the levelui pictures (tools/art/mapart.py), drawn to match the map.
"""
import math
import os
import sys

sys.path.append(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "art"))

from svgkit import (Doc, circle, ellipse, f, group, mix, path, rect, regular, rounded_polygon,  # noqa: E402
                    star_path, text)

CHOC = "#5a2e1a"
CHOC_DARK = "#2a120a"
CREAM = "#fff4dc"
GOLD = "#ffc83a"
GOLD_DARK = "#b8741a"


def glow(size=64):
    d = Doc(size, size)
    g = d.radial([(0, "#ffffff", 1), (0.35, "#ffffff", 0.7), (1, "#ffffff", 0)])
    d.add(circle(size / 2, size / 2, size / 2, fill=g))
    return d.svg()


def spark():
    d = Doc(32, 32)
    g = d.radial([(0, "#ffffff", 1), (0.5, "#ffffff", 0.35), (1, "#ffffff", 0)])
    d.add(circle(16, 16, 10, fill=g),
          path("M16 0Q17.6 14.4 32 16Q17.6 17.6 16 32Q14.4 17.6 0 16Q14.4 14.4 16 0Z", fill="#ffffff"))
    return d.svg()


def star():
    d = Doc(34, 34)
    fill = d.linear([(0, "#fff6b0"), (0.5, GOLD), (1, "#f08a10")])
    d.add(path(star_path(17, 18, 15, 0.48, 5, 2.2), fill=fill, stroke="#a85a10", stroke_width=1.4, stroke_linejoin="round"),
          path("M11 13Q15 9 19 9", fill="none", stroke="#ffffff", stroke_width=2, opacity=0.8, stroke_linecap="round"))
    return d.svg()


def ring():
    d = Doc(128, 128)
    g = d.radial([(0, "#ffffff", 0), (0.68, "#ffffff", 0), (0.84, "#ffffff", 1), (0.9, "#ffffff", 0.85), (1, "#ffffff", 0)])
    d.add(circle(64, 64, 64, fill=g))
    return d.svg()


def ray():
    d = Doc(128, 28)
    g = d.linear([(0, "#ffffff", 0), (0.3, "#ffffff", 0.75), (0.5, "#ffffff", 1), (0.7, "#ffffff", 0.75), (1, "#ffffff", 0)])
    d.add(rect(0, 0, 128, 28, 0, fill=g))
    # The beam's ends fade too, so a stretched ray has soft tips.
    d.defs.append('<mask id="m1"><rect x="0" y="0" width="128" height="28" fill="url(#e1)"/></mask>')
    d.defs.append('<linearGradient id="e1" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="#000"/>'
                  '<stop offset="0.12" stop-color="#fff"/><stop offset="0.88" stop-color="#fff"/><stop offset="1" stop-color="#000"/></linearGradient>')
    d.body[-1] = d.body[-1].replace("/>", ' mask="url(#m1)"/>')
    return d.svg()


def bolt(seed):
    d = Doc(128, 36)
    rnd = [0.3, -0.8, 0.9, -0.4, 0.7, -0.9, 0.5, -0.2, 0.8, -0.6]
    pts = []
    n = 9
    for i in range(n + 1):
        x = 128.0 * i / n
        y = 18 + (0 if i in (0, n) else rnd[(i + seed * 3) % len(rnd)] * 11)
        pts.append((x, y))
    dd = "M" + " L".join("%s %s" % (f(x), f(y)) for x, y in pts)
    d.add(path(dd, fill="none", stroke="#7fe0ff", stroke_width=9, stroke_linejoin="round", opacity=0.55, filter=d.blur(2.2)),
          path(dd, fill="none", stroke="#c8f4ff", stroke_width=4.5, stroke_linejoin="round"),
          path(dd, fill="none", stroke="#ffffff", stroke_width=2, stroke_linejoin="round"))
    return d.svg()


def shard_choc():
    d = Doc(18, 16)
    fill = d.linear([(0, "#9a5a34"), (1, CHOC)])
    d.add(path(rounded_polygon([(2, 6), (9, 1), (16, 5), (14, 14), (4, 13)], 1.5), fill=fill, stroke=CHOC_DARK, stroke_width=1),
          path("M5 6L9 3", stroke="#d8a070", stroke_width=1.4, stroke_linecap="round", fill="none"))
    return d.svg()


def crumb():
    d = Doc(18, 16)
    fill = d.linear([(0, "#ffd890"), (1, "#d0902a")])
    d.add(path(rounded_polygon([(1, 5), (10, 1), (17, 6), (13, 15), (3, 13)], 1.8), fill=fill, stroke="#8a5a18", stroke_width=1),
          path("M5 5L12 12M11 3L5 11", stroke="#a86a1a", stroke_width=1.1, fill="none"))
    return d.svg()


def ice_shard(variant):
    d = Doc(22, 22)
    pts = [(3, 8), (11, 1), (19, 6), (16, 19), (6, 20)] if variant == 0 else [(2, 12), (8, 2), (20, 4), (18, 14), (9, 20)]
    fill = d.linear([(0, "#ffffff", 0.95), (0.5, "#c8ecff", 0.85), (1, "#7ec6f0", 0.8)], 0, 0, 1, 1)
    d.add(path(rounded_polygon(pts, 1), fill=fill, stroke="#5aa8d8", stroke_width=1),
          path("M7 8L12 4", stroke="#ffffff", stroke_width=1.6, stroke_linecap="round", fill="none"))
    return d.svg()


def cream():
    d = Doc(26, 22)
    fill = d.linear([(0, "#ffffff"), (1, "#f4dcc0")])
    d.add(path("M2 18Q1 11 7 10Q7 4 13 3Q19 4 19 10Q25 11 24 18Q13 22 2 18Z", fill=fill, stroke="#c8a078", stroke_width=1),
          path("M7 13Q10 10 13 11", stroke="#ffffff", stroke_width=1.6, fill="none", stroke_linecap="round"))
    return d.svg()


def cherry():
    d = Doc(20, 24)
    fill = d.radial([(0, "#ff8a9a"), (0.6, "#e0203a"), (1, "#8a0a1a")], cx=0.35, cy=0.35)
    d.add(path("M10 11Q11 4 17 2", stroke="#3a7a2a", stroke_width=1.8, fill="none", stroke_linecap="round"),
          circle(10, 16, 7, fill=fill, stroke="#6a0a14", stroke_width=1),
          ellipse(7.5, 13.5, 2.2, 1.4, fill="#ffffff", opacity=0.8))
    return d.svg()


def link():
    d = Doc(26, 14)
    d.add(rect(2, 2, 22, 10, 5, fill="none", stroke="#4a4a52", stroke_width=4.5),
          rect(2, 2, 22, 10, 5, fill="none", stroke="#c8ccd8", stroke_width=2.4),
          path("M6 4L14 4", stroke="#ffffff", stroke_width=1.2, fill="none", stroke_linecap="round"))
    return d.svg()


def puff(grey=False):
    d = Doc(44, 36)
    top, bottom = ("#ffffff", "#d8d4ec") if not grey else ("#d8d4d0", "#8a8480")
    fill = d.linear([(0, top), (1, bottom)])
    d.add(path("M6 28Q0 20 8 15Q7 6 17 7Q22 0 30 5Q40 5 38 15Q45 21 38 28Q22 33 6 28Z", fill=fill,
               stroke=mix(bottom, "#000000", 0.25), stroke_width=1),
          path("M12 13Q16 9 21 11", stroke="#ffffff", stroke_width=2, fill="none", stroke_linecap="round", opacity=0.8))
    return d.svg()


def flare():
    d = Doc(128, 128)
    rays = []
    for i in range(12):
        a = math.radians(i * 30)
        long_ = 62 if i % 2 == 0 else 44
        x1, y1 = 64 + math.cos(a - 0.06) * 6, 64 + math.sin(a - 0.06) * 6
        x2, y2 = 64 + math.cos(a) * long_, 64 + math.sin(a) * long_
        x3, y3 = 64 + math.cos(a + 0.06) * 6, 64 + math.sin(a + 0.06) * 6
        rays.append("M%s %sL%s %sL%s %sZ" % (f(x1), f(y1), f(x2), f(y2), f(x3), f(y3)))
    g = d.radial([(0, "#ffffff", 1), (0.6, "#ffffff", 0.5), (1, "#ffffff", 0)], cx=64, cy=64, r=64, units=True)
    d.add(path("".join(rays), fill=g), circle(64, 64, 10, fill="#ffffff", filter=d.blur(3)))
    return d.svg()


def swirl():
    d = Doc(128, 128)
    arms = []
    for k in range(3):
        pts = []
        for i in range(40):
            t = i / 39.0
            a = math.radians(k * 120 + t * 300)
            r = 8 + t * 54
            pts.append((64 + math.cos(a) * r, 64 + math.sin(a) * r))
        arms.append("M" + " L".join("%s %s" % (f(x), f(y)) for x, y in pts))
    d.add(*[path(a, fill="none", stroke="#ffffff", stroke_width=7, stroke_linecap="round", opacity=0.85) for a in arms])
    return d.svg()


def confetti():
    d = Doc(12, 8)
    d.add(rect(0.5, 0.5, 11, 7, 2, fill="#ffffff"), rect(1.5, 1.5, 5, 2, 1, fill="#ffffff", opacity=0.6))
    return d.svg()


def hammer_head():
    d = Doc(64, 38)
    fill = d.linear([(0, "#ff9ab8"), (0.5, "#f0407a"), (1, "#a01848")])
    d.add(rect(4, 3, 56, 32, 10, fill=fill, stroke="#6a0a2a", stroke_width=2),
          rect(2, 6, 6, 26, 3, fill="#ffe0ea", stroke="#6a0a2a", stroke_width=1.5),
          rect(56, 6, 6, 26, 3, fill="#ffe0ea", stroke="#6a0a2a", stroke_width=1.5),
          path("M14 10Q30 6 46 10", stroke="#ffffff", stroke_width=3, opacity=0.7, fill="none", stroke_linecap="round"))
    return d.svg()


def hammer_handle():
    d = Doc(16, 64)
    d.add(rect(3, 0, 10, 64, 5, fill="#fff4dc", stroke="#8a5a2a", stroke_width=1.5),
          path("M3 10L13 4M3 22L13 16M3 34L13 28M3 46L13 40M3 58L13 52", stroke="#e84a6a", stroke_width=3, fill="none"))
    return d.svg()


def wand():
    d = Doc(14, 70)
    fill = d.linear([(0, "#6a3aa8"), (0.5, "#b07ae8"), (1, "#6a3aa8")], 0, 0, 1, 0)
    d.add(rect(3, 0, 8, 70, 4, fill=fill, stroke="#3a1a6a", stroke_width=1.3),
          rect(3, 56, 8, 10, 2, fill=GOLD, stroke=GOLD_DARK, stroke_width=1))
    return d.svg()


def arrow():
    d = Doc(36, 40)
    fill = d.linear([(0, "#fff2a0"), (0.6, GOLD), (1, "#e07a10")])
    d.add(path(rounded_polygon([(10, 2), (26, 2), (26, 18), (34, 18), (18, 38), (2, 18), (10, 18)], 2.5), fill=fill,
               stroke="#8a4a10", stroke_width=1.8, stroke_linejoin="round"),
          path("M13 6L13 18", stroke="#ffffff", stroke_width=2, opacity=0.7, stroke_linecap="round", fill="none"))
    return d.svg()


def select_frame():
    d = Doc(76, 84)
    d.add(rect(4, 4, 68, 76, 14, fill="none", stroke="#fff0a0", stroke_width=7, opacity=0.5, filter=d.blur(2.5)),
          rect(5, 5, 66, 74, 13, fill="none", stroke="#ffffff", stroke_width=3.2),
          rect(5, 5, 66, 74, 13, fill="#ffffff", opacity=0.12))
    return d.svg()


def portal():
    d = Doc(70, 26)
    g = d.radial([(0, "#ffffff"), (0.4, "#b8a0ff"), (0.8, "#6a3ad8"), (1, "#3a1a8a", 0)])
    d.add(ellipse(35, 13, 34, 12, fill=g), ellipse(35, 13, 26, 8, fill="none", stroke="#ffffff", stroke_width=1.5, opacity=0.7))
    return d.svg()


def bubble():
    d = Doc(64, 64)
    g = d.radial([(0, "#ffffff", 0.05), (0.7, "#c8f0ff", 0.25), (0.92, "#a0d8ff", 0.75), (1, "#ffffff", 0.9)])
    d.add(circle(32, 32, 30, fill=g, stroke="#ffffff", stroke_width=1.5, opacity=0.95),
          path("M14 24Q18 14 28 11", stroke="#ffffff", stroke_width=4, fill="none", stroke_linecap="round", opacity=0.9),
          circle(45, 46, 3, fill="#ffffff", opacity=0.7))
    return d.svg()


def lock_body():
    d = Doc(40, 34)
    fill = d.linear([(0, "#fff0a0"), (0.5, GOLD), (1, "#c87a10")])
    d.add(rect(2, 2, 36, 30, 7, fill=fill, stroke="#7a4a10", stroke_width=2),
          circle(20, 14, 4, fill="#5a3210"), rect(18, 14, 4, 10, 2, fill="#5a3210"),
          path("M7 8Q14 5 22 6", stroke="#ffffff", stroke_width=2.2, fill="none", opacity=0.7, stroke_linecap="round"))
    return d.svg()


def lock_shackle():
    d = Doc(30, 28)
    d.add(path("M5 28L5 14Q5 3 15 3Q25 3 25 14L25 28", fill="none", stroke="#6a6a78", stroke_width=7, stroke_linecap="round"),
          path("M5 28L5 14Q5 3 15 3Q25 3 25 14L25 28", fill="none", stroke="#d8dce8", stroke_width=3.5, stroke_linecap="round"))
    return d.svg()


def gift_box():
    d = Doc(60, 46)
    fill = d.linear([(0, "#ff8ab0"), (1, "#d0286a")])
    d.add(rect(3, 3, 54, 41, 6, fill=fill, stroke="#7a0a34", stroke_width=2),
          rect(25, 3, 10, 41, 0, fill=GOLD, stroke=GOLD_DARK, stroke_width=1),
          path("M8 10Q16 7 22 8", stroke="#ffffff", stroke_width=2.2, fill="none", opacity=0.6, stroke_linecap="round"))
    return d.svg()


def gift_lid():
    d = Doc(70, 40)
    fill = d.linear([(0, "#ffa0c0"), (1, "#e0387a")])
    d.add(path("M35 22Q18 2 12 10Q8 20 35 22Q62 20 58 10Q52 2 35 22Z", fill=GOLD, stroke=GOLD_DARK, stroke_width=1.5),
          rect(2, 20, 66, 18, 6, fill=fill, stroke="#7a0a34", stroke_width=2),
          rect(30, 20, 10, 18, 0, fill=GOLD, stroke=GOLD_DARK, stroke_width=1))
    return d.svg()


def chest(part):
    d = Doc(80, 44 if part == "base" else 40)
    wood = d.linear([(0, "#c8783a"), (1, "#7a3a14")])
    if part == "base":
        d.add(rect(3, 2, 74, 40, 6, fill=wood, stroke="#3a1a08", stroke_width=2),
              rect(3, 2, 74, 8, 3, fill=GOLD, stroke=GOLD_DARK, stroke_width=1.2),
              rect(34, 6, 12, 14, 3, fill=GOLD, stroke=GOLD_DARK, stroke_width=1.2), circle(40, 13, 2.2, fill="#5a3210"))
    else:
        d.add(path("M3 38L3 20Q3 3 40 3Q77 3 77 20L77 38Z", fill=wood, stroke="#3a1a08", stroke_width=2),
              path("M3 30L77 30", stroke=GOLD, stroke_width=6), path("M20 5L20 38M60 5L60 38", stroke=GOLD_DARK, stroke_width=3),
              path("M14 14Q30 7 46 8", stroke="#ffffff", stroke_width=2.4, fill="none", opacity=0.5, stroke_linecap="round"))
    return d.svg()


def coin():
    d = Doc(30, 30)
    fill = d.radial([(0, "#fff6b0"), (0.6, GOLD), (1, "#c0780a")], cx=0.35, cy=0.3)
    d.add(circle(15, 15, 13.5, fill=fill, stroke="#8a4a0a", stroke_width=1.5),
          circle(15, 15, 9, fill="none", stroke="#e8a020", stroke_width=1.5),
          text(15, 20, "S", 13, fill="#b8680a"))
    return d.svg()


def bag():
    d = Doc(64, 70)
    fill = d.radial([(0, "#f4d8a0"), (0.7, "#c8904a"), (1, "#7a4a1a")], cx=0.4, cy=0.45)
    d.add(path("M20 18Q6 34 8 52Q10 68 32 68Q54 68 56 52Q58 34 44 18Z", fill=fill, stroke="#5a3210", stroke_width=2),
          path("M20 18Q16 8 24 6Q32 12 40 6Q48 8 44 18Z", fill="#d8a860", stroke="#5a3210", stroke_width=2),
          rect(18, 15, 28, 6, 3, fill="#e0405a", stroke="#7a0a1a", stroke_width=1.2),
          circle(32, 46, 10, fill=GOLD, stroke=GOLD_DARK, stroke_width=1.5), text(32, 51, "S", 13, fill="#9a5a0a"))
    return d.svg()


def card():
    d = Doc(50, 68)
    back = d.linear([(0, "#7a4ad8"), (1, "#3a1a8a")])
    d.add(rect(2, 2, 46, 64, 7, fill=back, stroke="#ffffff", stroke_width=3),
          path(star_path(25, 34, 12, 0.45, 5, 1.5), fill=GOLD, stroke=GOLD_DARK, stroke_width=1))
    return d.svg()


def trophy():
    d = Doc(90, 100)
    fill = d.linear([(0, "#fff2a0"), (0.45, GOLD), (1, "#c06a0a")], 0, 0, 1, 0)
    d.add(path("M22 14Q4 14 8 32Q12 46 28 46M68 14Q86 14 82 32Q78 46 62 46", fill="none", stroke=GOLD_DARK, stroke_width=6),
          path("M20 8L70 8Q70 52 45 60Q20 52 20 8Z", fill=fill, stroke="#8a4a0a", stroke_width=2),
          rect(38, 58, 14, 18, 2, fill=fill, stroke="#8a4a0a", stroke_width=1.5),
          rect(24, 76, 42, 16, 4, fill=CHOC, stroke=CHOC_DARK, stroke_width=2),
          path(star_path(45, 30, 11, 0.45, 5, 1.2), fill="#ffffff", opacity=0.85),
          path("M28 14Q30 34 38 46", stroke="#ffffff", stroke_width=3, fill="none", opacity=0.6, stroke_linecap="round"))
    return d.svg()


def balloon():
    d = Doc(120, 150)
    fill = d.radial([(0, "#ffb0c8"), (0.55, "#f0406a"), (1, "#901838")], cx=0.38, cy=0.3)
    stripes = d.linear([(0, "#ffe070"), (1, "#f0a020")])
    d.add(path("M60 4Q112 4 112 56Q112 90 74 122L46 122Q8 90 8 56Q8 4 60 4Z", fill=fill, stroke="#6a0a24", stroke_width=2.5),
          path("M60 4Q84 30 74 122L46 122Q36 30 60 4Z", fill=stripes, opacity=0.9),
          path("M30 30Q40 14 56 12", stroke="#ffffff", stroke_width=5, fill="none", opacity=0.6, stroke_linecap="round"),
          path("M48 122L50 136M72 122L70 136", stroke="#5a3210", stroke_width=2))
    return d.svg()


def basket():
    d = Doc(40, 30)
    fill = d.linear([(0, "#d8a060"), (1, "#8a5a2a")])
    d.add(path("M3 4L37 4L33 28L7 28Z", fill=fill, stroke="#4a2a10", stroke_width=2),
          path("M5 12L35 12M6 20L34 20", stroke="#6a3a14", stroke_width=1.5))
    return d.svg()










def season_item(season):
    d = Doc(40, 40)
    if season == "xiatian":
        d.add(circle(20, 20, 9, fill=GOLD, stroke="#e07a10", stroke_width=1.5),
              path("".join("M%s %sL%s %s" % (f(20 + math.cos(a) * 12), f(20 + math.sin(a) * 12), f(20 + math.cos(a) * 18),
                                              f(20 + math.sin(a) * 18)) for a in [i * math.pi / 4 for i in range(8)]),
                   stroke=GOLD, stroke_width=3, stroke_linecap="round"))
    elif season == "qiutian":
        d.add(path("M20 3Q34 12 30 26Q26 36 20 37Q14 36 10 26Q6 12 20 3Z", fill="#f07a20", stroke="#8a3a0a", stroke_width=1.5),
              path("M20 8L20 37M20 18L27 13M20 26L13 21", stroke="#8a3a0a", stroke_width=1.3, fill="none"))
    elif season == "dongtian":
        arms = "".join("M20 20L%s %s" % (f(20 + math.cos(a) * 17), f(20 + math.sin(a) * 17)) for a in [i * math.pi / 3 for i in range(6)])
        d.add(path(arms, stroke="#ffffff", stroke_width=3.5, stroke_linecap="round"),
              path(arms, stroke="#7ec6f0", stroke_width=1.5, stroke_linecap="round"), circle(20, 20, 3, fill="#ffffff"))
    else:
        petals = [ellipse(20 + math.cos(a) * 9, 20 + math.sin(a) * 9, 7, 5, fill="#ff9ac8", stroke="#c0407a", stroke_width=1,
                          transform="rotate(%s %s %s)" % (f(math.degrees(a)), f(20 + math.cos(a) * 9), f(20 + math.sin(a) * 9)))
                  for a in [i * 2 * math.pi / 5 for i in range(5)]]
        d.add(*petals)
        d.add(circle(20, 20, 5, fill=GOLD, stroke=GOLD_DARK, stroke_width=1))
    return d.svg()




def word(label, w, h, size):
    d = Doc(w, h)
    fill = d.linear([(0, "#fff6b0"), (0.5, GOLD), (1, "#f07a10")])
    d.add(text(w / 2, h * 0.72, label, size, stroke=CHOC_DARK, stroke_width=7, stroke_linejoin="round", fill=CHOC_DARK),
          text(w / 2, h * 0.72, label, size, fill=fill, stroke="#8a3a0a", stroke_width=1.5))
    return d.svg()


def ribbon():
    d = Doc(420, 90)
    fill = d.linear([(0, "#ff7aa0"), (1, "#c01850")])
    d.add(path("M0 30L40 24L40 80L0 86L16 58Z", fill="#a0103a"), path("M420 30L380 24L380 80L420 86L404 58Z", fill="#a0103a"),
          path("M30 16Q210 0 390 16L390 72Q210 56 30 72Z", fill=fill, stroke="#6a0a24", stroke_width=3),
          path("M44 24Q210 10 376 24", stroke="#ffffff", stroke_width=3, fill="none", opacity=0.45))
    return d.svg()


def heal_plus():
    d = Doc(24, 24)
    d.add(path("M9 2L15 2L15 9L22 9L22 15L15 15L15 22L9 22L9 15L2 15L2 9L9 9Z", fill="#7aff8a", stroke="#1a8a2a", stroke_width=1.5,
               stroke_linejoin="round"))
    return d.svg()


def spinner_dot():
    d = Doc(20, 20)
    g = d.radial([(0, "#ffffff"), (0.7, "#ffffff"), (1, "#ffffff", 0)])
    d.add(circle(10, 10, 9, fill=g))
    return d.svg()


def build():
    """{frame stem: svg text} of the sheet fx."""
    out = {
        "fx_glow": glow(), "fx_spark": spark(), "fx_star": star(), "fx_ring": ring(), "fx_ray": ray(),
        "fx_bolt_a": bolt(0), "fx_bolt_b": bolt(1), "fx_shard_choc": shard_choc(), "fx_crumb": crumb(),
        "fx_ice_a": ice_shard(0), "fx_ice_b": ice_shard(1), "fx_cream": cream(), "fx_cherry": cherry(), "fx_link": link(),
        "fx_puff": puff(), "fx_smoke": puff(grey=True), "fx_flare": flare(), "fx_swirl": swirl(), "fx_confetti": confetti(),
        "fx_hammer_head": hammer_head(), "fx_hammer_handle": hammer_handle(), "fx_wand": wand(), "fx_arrow": arrow(),
        "fx_select": select_frame(), "fx_portal": portal(), "fx_bubble": bubble(), "fx_lock_body": lock_body(),
        "fx_lock_shackle": lock_shackle(), "fx_gift_box": gift_box(), "fx_gift_lid": gift_lid(), "fx_chest_base": chest("base"),
        "fx_chest_lid": chest("lid"), "fx_coin": coin(), "fx_bag": bag(), "fx_card": card(), "fx_trophy": trophy(),
        "fx_balloon": balloon(), "fx_basket": basket(), "fx_ribbon": ribbon(), "fx_plus": heal_plus(), "fx_dot": spinner_dot(),
        "fx_word_time": word("Chocolate Time!", 380, 70, 44), "fx_word_clear": word("All Clear!", 300, 70, 48),
    }
    for s in ("xiatian", "qiutian", "dongtian", "chuntian"):
        out["fx_season_" + s] = season_item(s)
    return out
