"""Board pieces: the six colours and their special forms, canes, fruit, creatures, bombs and stones."""
import math

from svgkit import (Doc, path, circle, ellipse, rect, group, text, rounded_polygon, regular, star_path,
                    heart_path, mix, f)

W, H = 69, 76          # one cell, design units
CX, CY = 34.5, 38.0
R = 27.0

# name: (base, light, dark). Each colour has its own silhouette as well as its own hue.
COLOURS = {
    "red": ("#e8283a", "#ff8a92", "#8a0f1d"),
    "orange": ("#f58c1e", "#ffc870", "#9c4604"),
    "yellow": ("#f9d423", "#fff5a0", "#b07f00"),
    "green": ("#46be3c", "#aef08e", "#1b6a19"),
    "blue": ("#2878e6", "#93c8ff", "#0b3a8a"),
    "purple": ("#a046c8", "#dfa8f5", "#531675"),
}
ORDER = ["red", "orange", "yellow", "green", "blue", "purple"]


def shape(colour, cx=CX, cy=CY, k=1.0):
    """The silhouette of a colour: heart, cube, star, triangle, round, diamond."""
    r = R * k
    if colour == "red":
        return heart_path(cx, cy + 1.5 * k, r * 1.04)
    if colour == "orange":
        s = r * 0.8
        return rounded_polygon([(cx - s, cy - s), (cx + s, cy - s), (cx + s, cy + s), (cx - s, cy + s)], 5 * k)
    if colour == "yellow":
        return star_path(cx, cy + 1.5 * k, r * 1.1, inner=0.56, points=5, round_=4.5 * k)
    if colour == "green":
        return rounded_polygon(regular(cx, cy + 5 * k, r * 1.17, 3), 8 * k)
    if colour == "blue":
        # Smaller than the others: a round ball, never mistaken for the cube or the heart.
        return "M%s %sa%s %s 0 1 0 %s 0a%s %s 0 1 0 %s 0Z" % (
            f(cx - r * 0.8), f(cy), f(r * 0.8), f(r * 0.8), f(r * 1.6), f(r * 0.8), f(r * 0.8), f(-r * 1.6))
    if colour == "purple":
        return rounded_polygon([(cx, cy - r * 1.14), (cx + r * 0.8, cy), (cx, cy + r * 1.14), (cx - r * 0.8, cy)], 6 * k)
    raise KeyError(colour)


def body(d, colour, cx=CX, cy=CY, k=1.0, shadow=True, light=False):
    """A glossy chocolate bonbon in the colour's silhouette."""
    base, hi, dark = COLOURS[colour]
    sd = shape(colour, cx, cy, k)
    out = []
    if shadow:
        out.append(path(sd, fill="#2a120a", opacity=0.45, transform="translate(0 %s)" % f(3 * k), filter=d.blur(1.6 * k)))
    if light:
        out.append(path(sd, fill="#fff6d8", filter=d.glow(3.2 * k, "#fff2b0", 1.0)))
    fill = d.radial([(0, mix(hi, "#ffffff", 0.25)), (0.45, base), (1, dark)], cx=0.38, cy=0.3, r=0.85)
    out.append(path(sd, fill=fill, stroke=mix(dark, "#000000", 0.25), stroke_width=1.6 * k, stroke_linejoin="round"))
    clip = d.clip(path(sd))
    # Piped chocolate drizzle across the middle.
    zz = []
    y0 = cy + 6 * k
    for i in range(7):
        x = cx - 21 * k + i * 7 * k
        zz.append(("M" if i == 0 else "L") + "%s %s" % (f(x), f(y0 + (3.2 * k if i % 2 else -3.2 * k))))
    out.append(group([path("".join(zz), fill="none", stroke=mix(dark, "#3b1f14", 0.4), stroke_width=2.4 * k,
                           stroke_linecap="round", stroke_linejoin="round", opacity=0.55),
                      path("".join(zz), fill="none", stroke=mix(hi, "#ffffff", 0.3), stroke_width=1.0 * k,
                           stroke_linecap="round", stroke_linejoin="round", opacity=0.6, transform="translate(0 -1)")],
                     clip_path=clip))
    bevel = d.linear([(0, "#ffffff", 0.55), (0.55, "#ffffff", 0.0)], 0, 0, 0, 1)
    out.append(path(shape(colour, cx, cy - 1.5 * k, k * 0.8), fill=bevel))
    gloss = d.radial([(0, "#ffffff", 0.95), (1, "#ffffff", 0)])
    out.append(ellipse(cx - 8 * k, cy - 11 * k, 8.5 * k, 5 * k, fill=gloss,
                       transform="rotate(-30 %s %s)" % (f(cx - 8 * k), f(cy - 11 * k))))
    out.append(circle(cx - 12 * k, cy - 14 * k, 1.8 * k, fill="#ffffff", opacity=0.95))
    if light:
        out.append(path(sd, fill="#ffffff", opacity=0.22))
    return out


def piece(colour, light=False):
    d = Doc(W, H)
    d.add(*body(d, colour, light=light))
    return d.svg()


def striped(colour, horizontal):
    d = Doc(W, H)
    base, hi, dark = COLOURS[colour]
    d.add(*body(d, colour))
    clip = d.clip(path(shape(colour)))
    bands = []
    for off in (-10, 0, 10):
        if horizontal:
            bands.append(rect(0, CY + off - 2.6, W, 5.2, fill="#ffffff", opacity=0.92))
        else:
            bands.append(rect(CX + off - 2.6, 0, 5.2, H, fill="#ffffff", opacity=0.92))
    d.add(group(bands, clip_path=clip, filter=d.shadow(0.8, 0, 0.8, 0.45, dark)))
    # Arrow heads telling the direction of the blast.
    tri = []
    for s in (-1, 1):
        if horizontal:
            x = CX + s * 30.5
            tri.append(rounded_polygon([(x, CY), (x - s * 6, CY - 5.5), (x - s * 6, CY + 5.5)], 1.2))
        else:
            y = CY + s * 33.5
            tri.append(rounded_polygon([(CX, y), (CX - 5.5, y - s * 6), (CX + 5.5, y - s * 6)], 1.2))
    for t in tri:
        d.add(path(t, fill="#ffffff", stroke=dark, stroke_width=1.2, stroke_linejoin="round"))
    d.add(ellipse(CX - 8, CY - 11, 7, 4, fill="#ffffff", opacity=0.5, transform="rotate(-30 %s %s)" % (f(CX - 8), f(CY - 11))))
    return d.svg()


def wrapped(colour):
    """The bomb special: the bonbon wrapped in shining foil with twisted ends."""
    d = Doc(W, H)
    base, hi, dark = COLOURS[colour]
    foil = d.linear([(0, mix(hi, "#ffffff", 0.4)), (0.5, hi), (1, base)], 0, 0, 0, 1)
    for s in (-1, 1):
        x0 = CX + s * 15
        x1 = CX + s * 33.5
        pts = [(x0, CY), (x1, CY - 16), (x1 - s * 3, CY), (x1, CY + 16)]
        d.add(path(rounded_polygon(pts, 3), fill=foil, stroke=dark, stroke_width=1.4, stroke_linejoin="round",
                   filter=d.shadow(1.2, 0, 2, 0.35)))
        for t in (-8, 0, 8):
            d.add(path("M%s %sL%s %s" % (f(x0 + s * 4), f(CY + t * 0.3), f(x1 - s * 2), f(CY + t * 1.6)), stroke="#ffffff",
                       stroke_width=1.3, opacity=0.75, stroke_linecap="round"))
    d.add(*body(d, colour, k=0.8))
    d.add(path(shape(colour, k=0.8), fill="none", stroke="#ffd84a", stroke_width=2.6, opacity=0.95,
               filter=d.glow(1.5, "#fff1a0", 0.9)))
    return d.svg()


def emblem(d, colour, cx, cy, k):
    """A small flat mark of the colour's silhouette, for creatures, bombs and stones."""
    base, hi, dark = COLOURS[colour]
    return path(shape(colour, cx, cy, k), fill=d.linear([(0, hi), (1, base)]), stroke=dark, stroke_width=1.0)


def penguin(colour=None, light=False):
    """The climbing animal: a penguin wearing the piece's colour."""
    d = Doc(W, H)
    if colour:
        base, hi, dark = COLOURS[colour]
    else:
        base, hi, dark = "#3a4a6a", "#7d8fb5", "#1b2438"
    out = [ellipse(CX, 70, 20, 4, fill="#2a120a", opacity=0.35, filter=d.blur(1.5))]
    if light:
        out.append(ellipse(CX, 40, 25, 29, fill="#fff6d8", filter=d.glow(3, "#fff2b0", 1)))
    bodyfill = d.radial([(0, hi), (0.6, base), (1, dark)], cx=0.4, cy=0.3, r=0.8)
    # flippers raised: it climbs
    for s in (-1, 1):
        out.append(path("M%s %sQ%s %s %s %sQ%s %s %s %sZ" % (
            f(CX + s * 17), f(36), f(CX + s * 31), f(22), f(CX + s * 27), f(12), f(CX + s * 24), f(28), f(CX + s * 13), f(44)),
            fill=base, stroke=dark, stroke_width=1.4, stroke_linejoin="round"))
    out.append(ellipse(CX, 42, 20, 26, fill=bodyfill, stroke=dark, stroke_width=1.6))
    out.append(ellipse(CX, 48, 13.5, 18, fill="#fffaf0"))
    out.append(emblem(d, colour, CX, 52, 0.28) if colour else circle(CX, 52, 4, fill="#ffd34d"))
    for s in (-1, 1):
        out.append(ellipse(CX + s * 6.5, 27, 5, 5.5, fill="#ffffff"))
        out.append(circle(CX + s * 6, 28, 2.6, fill="#1a0f0a"))
        out.append(circle(CX + s * 6 - 0.9, 27, 0.9, fill="#ffffff"))
        out.append(ellipse(CX + s * 8, 67, 6, 3, fill="#ff9a2a", stroke="#b05a00", stroke_width=1))
    out.append(path("M%s 33L%s 33L%s 38Z" % (f(CX - 4), f(CX + 4), f(CX)), fill="#ff9a2a", stroke="#b05a00",
                    stroke_width=1, stroke_linejoin="round"))
    out.append(ellipse(CX - 8, 24, 5, 3, fill="#ffffff", opacity=0.35, transform="rotate(-30 %s 24)" % f(CX - 8)))
    d.add(*out)
    return d.svg()


def countdown_bomb(colour=None):
    """A countdown bomb: the colour's silhouette in dark metal, a lit fuse and a plate for the count."""
    d = Doc(W, H)
    out = []
    if colour:
        base, hi, dark = COLOURS[colour]
        sd = shape(colour, CX, CY + 3, 0.92)
        metal = d.radial([(0, mix(hi, "#ffffff", 0.2)), (0.5, mix(base, "#2a2a2a", 0.35)), (1, mix(dark, "#000000", 0.4))],
                         cx=0.35, cy=0.3, r=0.9)
    else:
        sd = "M%s %sa24 24 0 1 0 48 0a24 24 0 1 0 -48 0Z" % (f(CX - 24), f(CY + 4))
        metal = d.radial([(0, "#8a8a9a"), (0.5, "#3a3a48"), (1, "#101018")], cx=0.35, cy=0.3, r=0.9)
        dark = "#000000"
    out.append(path(sd, fill="#2a120a", opacity=0.45, transform="translate(0 3)", filter=d.blur(1.6)))
    out.append(path("M%s 14Q%s 4 %s 5" % (f(CX + 2), f(CX + 8), f(CX + 15)), fill="none", stroke="#6b4a2a", stroke_width=3,
                    stroke_linecap="round"))
    out.append(rect(CX - 5, 10, 10, 7, 2, fill="#5a5a66", stroke="#222", stroke_width=1))
    out.append(path(sd, fill=metal, stroke="#111", stroke_width=1.6, stroke_linejoin="round"))
    out.append(circle(CX + 16, 5, 4.5, fill="#ffe066", filter=d.glow(2, "#ff9a00", 1)))
    out.append(path(star_path(CX + 16, 5, 5, 0.4, 4, 0.5), fill="#ffffff"))
    out.append(circle(CX, CY + 5, 12, fill="#fffaf0", stroke=mix(dark, "#000000", 0.3), stroke_width=1.6))
    out.append(ellipse(CX - 9, CY - 8, 6, 3.5, fill="#ffffff", opacity=0.5, transform="rotate(-35 %s %s)" % (f(CX - 9), f(CY - 8))))
    d.add(*out)
    return d.svg()


def stone(colour=None):
    d = Doc(W, H)
    pts = [(10, 30), (18, 13), (36, 8), (54, 14), (62, 32), (58, 55), (40, 66), (18, 62), (8, 47)]
    sd = rounded_polygon(pts, 6)
    fill = d.radial([(0, "#d8d4d0"), (0.6, "#9a948e"), (1, "#5e5852")], cx=0.38, cy=0.3, r=0.9)
    d.add(path(sd, fill="#2a120a", opacity=0.45, transform="translate(0 3)", filter=d.blur(1.6)),
          path(sd, fill=fill, stroke="#3f3a36", stroke_width=1.6, stroke_linejoin="round"),
          path("M20 22L27 30L24 40M50 20L44 28L48 34M42 56L38 50", fill="none", stroke="#5e5852", stroke_width=1.3,
               stroke_linecap="round", stroke_linejoin="round"),
          path("M20 20Q30 12 42 14", fill="none", stroke="#ffffff", stroke_width=2.5, opacity=0.45, stroke_linecap="round"))
    if colour:
        d.add(group(emblem(d, colour, CX, 39, 0.42), filter=d.shadow(1, 0, 1, 0.5)))
    return d.svg()


def cane(hits, light=False):
    """Candy cane: two hits left shows the whole crook, one hit left a cracked short stick."""
    d = Doc(W, H)
    stick = "M44 66L44 26Q44 12 33 12Q22 12 22 24" if hits == 2 else "M40 66L40 30"
    if light:
        d.add(path(stick, fill="none", stroke="#fff2b0", stroke_width=14, stroke_linecap="round", filter=d.blur(3)))
    d.add(path(stick, fill="none", stroke="#2a120a", stroke_width=11, stroke_linecap="round", opacity=0.35,
               transform="translate(1 3)", filter=d.blur(1.5)))
    d.add(path(stick, fill="none", stroke="#b3001b", stroke_width=11, stroke_linecap="round"))
    d.add(path(stick, fill="none", stroke="#fffaf0", stroke_width=8.5, stroke_linecap="round"))
    d.add(path(stick, fill="none", stroke="#e3102e", stroke_width=8.5, stroke_dasharray="4 4.5", stroke_linecap="butt"))
    d.add(path(stick, fill="none", stroke="#ffffff", stroke_width=2, opacity=0.6, stroke_linecap="round", transform="translate(-2 -1)"))
    if hits == 1:
        d.add(path("M35 30L40 25L45 31", fill="none", stroke="#7a0010", stroke_width=1.6, stroke_linejoin="round"))
        d.add(path("M37 46L43 43", fill="none", stroke="#7a0010", stroke_width=1.2))
    return d.svg()


def fruit(kind, light=False):
    d = Doc(W, H)
    out = [ellipse(CX, 68, 20, 4, fill="#2a120a", opacity=0.35, filter=d.blur(1.5))]
    if light:
        out.append(circle(CX, 40, 26, fill="#fff6d8", filter=d.glow(3.5, "#fff2b0", 1)))
    if kind == "cherry":
        for cx, cy in ((24, 48), (45, 46)):
            g = d.radial([(0, "#ff8a8a"), (0.5, "#d8102a"), (1, "#6a0010")], cx=0.35, cy=0.3, r=0.8)
            out.append(path("M%s %sQ36 22 40 12" % (f(cx), f(cy - 11)), fill="none", stroke="#4a7a1e", stroke_width=2.2, stroke_linecap="round"))
            out.append(circle(cx, cy, 13, fill=g, stroke="#5a0010", stroke_width=1.4))
            out.append(ellipse(cx - 4, cy - 5, 4, 2.5, fill="#ffffff", opacity=0.8, transform="rotate(-30 %s %s)" % (f(cx - 4), f(cy - 5))))
        out.append(path("M40 12Q52 6 56 14Q48 18 40 12Z", fill="#5fb82e", stroke="#2f6a14", stroke_width=1.2))
    elif kind == "strawberry":
        g = d.radial([(0, "#ff9090"), (0.5, "#e8203a"), (1, "#7a0818")], cx=0.35, cy=0.3, r=0.8)
        sd = "M%s 22C%s 18 %s 30 %s 42C%s 58 %s 66 %s 66C%s 66 %s 58 %s 42C%s 30 %s 18 %s 22Z" % (
            f(CX), f(CX + 16), f(CX + 26), f(CX + 22), f(CX + 18), f(CX + 6), f(CX), f(CX - 6), f(CX - 18), f(CX - 22), f(CX - 26), f(CX - 16), f(CX))
        out.append(path(sd, fill=g, stroke="#6a0010", stroke_width=1.5))
        for x, y in ((26, 34), (36, 32), (45, 36), (30, 44), (40, 44), (24, 50), (46, 50), (34, 54), (36, 62)):
            out.append(ellipse(x, y, 1.2, 1.8, fill="#ffe27a"))
        out.append(path(star_path(CX, 21, 11, 0.45, 6, 1.5), fill="#4caf28", stroke="#2a6a12", stroke_width=1.2))
        out.append(ellipse(CX - 9, 32, 5, 3, fill="#ffffff", opacity=0.55, transform="rotate(-35 %s 32)" % f(CX - 9)))
    elif kind == "chestnut":
        g = d.radial([(0, "#c47a44"), (0.6, "#7a3a14"), (1, "#3a1a08")], cx=0.35, cy=0.3, r=0.85)
        sd = "M%s 14Q%s 24 %s 48Q%s 66 %s 66Q%s 66 %s 48Q%s 24 %s 14Z" % (
            f(CX), f(CX + 22), f(CX + 24), f(CX + 20), f(CX), f(CX - 20), f(CX - 24), f(CX - 22), f(CX))
        out.append(path(sd, fill=g, stroke="#2a1004", stroke_width=1.5))
        out.append(path("M%s 52Q%s 62 %s 52Q%s 64 %s 52" % (f(CX - 22), f(CX - 11), f(CX), f(CX + 11), f(CX + 22)), fill="#e8c89a",
                        stroke="#8a5a2a", stroke_width=1.2))
        out.append(ellipse(CX - 8, 30, 5, 9, fill="#ffffff", opacity=0.35, transform="rotate(20 %s 30)" % f(CX - 8)))
    elif kind == "acorn":
        g = d.radial([(0, "#e8b070"), (0.6, "#b0702c"), (1, "#5a3010")], cx=0.35, cy=0.3, r=0.85)
        out.append(ellipse(CX, 46, 18, 20, fill=g, stroke="#4a2608", stroke_width=1.5))
        cap = d.linear([(0, "#a0703a"), (1, "#5a3614")])
        out.append(path("M%s 36Q%s 16 %s 16Q%s 16 %s 36Z" % (f(CX - 22), f(CX - 20), f(CX), f(CX + 20), f(CX + 22)), fill=cap,
                        stroke="#3a2008", stroke_width=1.5))
        for x in range(-16, 18, 6):
            out.append(path("M%s 34L%s 22" % (f(CX + x), f(CX + x * 0.6)), stroke="#3a2008", stroke_width=0.9, opacity=0.6))
        out.append(path("M%s 17Q%s 8 %s 8" % (f(CX), f(CX + 1), f(CX + 6)), fill="none", stroke="#5a3614", stroke_width=2.5, stroke_linecap="round"))
        out.append(ellipse(CX - 8, 44, 4, 8, fill="#ffffff", opacity=0.4))
    d.add(*out)
    return d.svg()


def monster(light=False, w=W, h=H, k=1.0):
    """The eating creature: a round, toothy, friendly chocolate-loving monster."""
    d = Doc(w, h)
    cx, cy = w / 2, h / 2 + 2 * k
    out = [ellipse(cx, cy + 28 * k, 22 * k, 4 * k, fill="#2a120a", opacity=0.35, filter=d.blur(1.5 * k))]
    if light:
        out.append(circle(cx, cy, 27 * k, fill="#fff6d8", filter=d.glow(3 * k, "#fff2b0", 1)))
    g = d.radial([(0, "#b8f07a"), (0.6, "#4fb33a"), (1, "#1f5a14")], cx=0.35, cy=0.3, r=0.85)
    for s in (-1, 1):
        out.append(path("M%s %sL%s %sL%s %sZ" % (f(cx + s * 8 * k), f(cy - 20 * k), f(cx + s * 16 * k), f(cy - 31 * k), f(cx + s * 18 * k), f(cy - 16 * k)),
                        fill="#ffe9b0", stroke="#8a6a2a", stroke_width=1.2 * k, stroke_linejoin="round"))
    out.append(path(rounded_polygon([(cx - 25 * k, cy - 18 * k), (cx + 25 * k, cy - 18 * k), (cx + 27 * k, cy + 24 * k), (cx - 27 * k, cy + 24 * k)], 14 * k),
                    fill=g, stroke="#1a4a10", stroke_width=1.6 * k))
    out.append(path("M%s %sQ%s %s %s %sQ%s %s %s %sZ" % (f(cx - 17 * k), f(cy + 4 * k), f(cx), f(cy + 2 * k), f(cx + 17 * k), f(cy + 4 * k),
                                                    f(cx), f(cy + 26 * k), f(cx - 17 * k), f(cy + 4 * k)), fill="#5a1020", stroke="#2a0810", stroke_width=1.2 * k))
    out.append(ellipse(cx, cy + 15 * k, 7 * k, 4 * k, fill="#ff6a8a"))
    for i in range(4):
        x = cx - 12 * k + i * 8 * k
        out.append(path("M%s %sL%s %sL%s %sZ" % (f(x - 3 * k), f(cy + 4 * k), f(x + 3 * k), f(cy + 4 * k), f(x), f(cy + 9 * k)), fill="#ffffff"))
    out.append(ellipse(cx, cy - 7 * k, 11 * k, 9 * k, fill="#ffffff", stroke="#1a4a10", stroke_width=1.2 * k))
    out.append(circle(cx + 1 * k, cy - 6 * k, 5 * k, fill="#1a0f0a"))
    out.append(circle(cx - 1 * k, cy - 8 * k, 1.7 * k, fill="#ffffff"))
    out.append(ellipse(cx - 14 * k, cy - 10 * k, 4 * k, 6 * k, fill="#ffffff", opacity=0.35, transform="rotate(25 %s %s)" % (f(cx - 14 * k), f(cy - 10 * k))))
    d.add(*out)
    return d.svg()


def colour_bomb(w=W, h=H, k=1.0):
    """The colour bomb: a dark chocolate truffle covered in sprinkles of every colour."""
    d = Doc(w, h)
    cx, cy = w / 2, h / 2
    g = d.radial([(0, "#8a5234"), (0.55, "#4a2414"), (1, "#1e0c06")], cx=0.38, cy=0.3, r=0.85)
    out = [ellipse(cx, cy + 4 * k, 26 * k, 26 * k, fill="#2a120a", opacity=0.45, filter=d.blur(1.8 * k)),
           circle(cx, cy, 27 * k, fill=g, stroke="#140804", stroke_width=1.6 * k)]
    cols = [COLOURS[c][0] for c in ORDER] + ["#ffffff"]
    i = 0
    for ring, n in ((8, 6), (15, 10), (21.5, 14)):
        for j in range(n):
            a = 2 * math.pi * (j + 0.5 * (ring % 2)) / n + ring
            x, y = cx + ring * k * math.cos(a), cy + ring * k * math.sin(a)
            rot = math.degrees(a) * 1.7 + 40 * j
            out.append(rect(x - 3 * k, y - 1.1 * k, 6 * k, 2.2 * k, 1.1 * k, fill=cols[i % len(cols)],
                            transform="rotate(%s %s %s)" % (f(rot), f(x), f(y))))
            i += 1
    out.append(ellipse(cx - 9 * k, cy - 12 * k, 9 * k, 5 * k, fill=d.radial([(0, "#ffffff", 0.8), (1, "#ffffff", 0)]),
                       transform="rotate(-30 %s %s)" % (f(cx - 9 * k), f(cy - 12 * k))))
    d.add(*out)
    return d.svg()


def monster_shell():
    d = Doc(W, H)
    g = d.radial([(0, "#d0a0ff", 0.5), (1, "#5a1a8a", 0.75)], cx=0.4, cy=0.35, r=0.8)
    pts = []
    for i in range(16):
        a = math.radians(i * 22.5)
        rr = 33 if i % 2 == 0 else 27
        pts.append((CX + rr * math.cos(a), CY + rr * 1.05 * math.sin(a)))
    d.add(path(rounded_polygon(pts, 2.5), fill=g, stroke="#3a0a5a", stroke_width=1.6))
    d.add(ellipse(CX - 10, CY - 14, 9, 5, fill="#ffffff", opacity=0.5, transform="rotate(-30 %s %s)" % (f(CX - 10), f(CY - 14))))
    return d.svg()


def build(out):
    for c in ORDER:
        sheet = "pieces"
        out[(sheet, "choc_%s" % c)] = piece(c)
        out[(sheet, "choc_%s_light" % c)] = piece(c, light=True)
        out[(sheet, "choc_%s_4h" % c)] = striped(c, True)
        out[(sheet, "choc_%s_4v" % c)] = striped(c, False)
        out[(sheet, "choc_%s_5b" % c)] = wrapped(c)
        out[(sheet, "animal_up_%s" % c)] = penguin(c)
        out[(sheet, "bomb_%s" % c)] = countdown_bomb(c)
        out[(sheet, "stone_%s" % c)] = stone(c)
    out[("pieces", "cane_1")] = cane(1)
    out[("pieces", "cane_1_light")] = cane(1, True)
    out[("pieces", "cane_2")] = cane(2)
    out[("pieces", "cane_2_light")] = cane(2, True)
    for k in ("cherry", "strawberry", "chestnut", "acorn"):
        out[("pieces", "fruit_%s" % k)] = fruit(k)
        out[("pieces", "fruit_%s_light" % k)] = fruit(k, True)
    out[("pieces", "animal_up")] = penguin()
    out[("pieces", "animal_eat")] = monster()
    out[("pieces", "animal_eat_light")] = monster(True)
    out[("pieces", "bomb")] = countdown_bomb()
    out[("pieces", "stone")] = stone()
    out[("pieces", "prop_donut")] = colour_bomb()
    out[("pieces", "monster_shell")] = monster_shell()
