"""Cell layers (ice, boxes, shells, chains, clouds, special marks), entrances and exits, goal icons, the board
outline and the conveyor track frames."""
import math

import pieces
from pieces import W, H, CX, CY
from svgkit import Doc, path, circle, ellipse, rect, group, rounded_polygon, star_path, mix, f, nest


def ice(level, bg=False):
    d = Doc(W, H)
    if bg:
        d.add(rect(2, 3, W - 4, H - 6, 9, fill="#bfe8ff", opacity=0.35, filter=d.blur(1.5)))
        return d.svg()
    op = 0.55 if level == 1 else 0.78
    g = d.linear([(0, "#ffffff", op), (0.5, "#a8ddff", op * 0.8), (1, "#5fb0f0", op)], 0, 0, 1, 1)
    d.add(rect(1.5, 2, W - 3, H - 4, 9, fill=g, stroke="#e8f7ff", stroke_width=2))
    d.add(path("M8 14Q12 6 22 6", fill="none", stroke="#ffffff", stroke_width=3, opacity=0.9, stroke_linecap="round"))
    d.add(path("M14 64L26 50L22 42M54 12L46 24L52 30", fill="none", stroke="#ffffff", stroke_width=1.4, opacity=0.8,
               stroke_linecap="round", stroke_linejoin="round"))
    if level == 2:
        d.add(rect(6, 7, W - 12, H - 14, 7, fill="none", stroke="#ffffff", stroke_width=1.6, opacity=0.8))
        d.add(path("M40 70L44 56L58 52M10 40L20 36", fill="none", stroke="#ffffff", stroke_width=1.4, opacity=0.8,
                   stroke_linecap="round"))
    return d.svg()


def waffle(d, x, y, w, h, tint=None):
    g = d.linear([(0, "#ffd98a"), (0.5, "#e8a848"), (1, "#b0702a")], 0, 0, 0, 1)
    out = [rect(x, y, w, h, 8, fill=g, stroke="#7a4414", stroke_width=1.8)]
    clip = d.clip(rect(x + 2, y + 2, w - 4, h - 4, 6))
    lines = []
    for i in range(1, 5):
        lines.append(path("M%s %sL%s %s" % (f(x + i * w / 5), f(y), f(x + i * w / 5), f(y + h)), stroke="#b06a24", stroke_width=2.2))
        lines.append(path("M%s %sL%s %s" % (f(x), f(y + i * h / 5), f(x + w), f(y + i * h / 5)), stroke="#b06a24", stroke_width=2.2))
    for i in range(5):
        for j in range(5):
            lines.append(rect(x + i * w / 5 + 2.2, y + j * h / 5 + 2.2, w / 5 - 4.4, 2, 1, fill="#fff0c0", opacity=0.55))
    out.append(group(lines, clip_path=clip))
    if tint:
        out.append(rect(x, y, w, h, 8, fill=tint, opacity=0.45))
    out.append(path("M%s %sQ%s %s %s %s" % (f(x + 6), f(y + 10), f(x + 8), f(y + 5), f(x + 18), f(y + 4)), fill="none",
                    stroke="#ffffff", stroke_width=2.2, opacity=0.7, stroke_linecap="round"))
    return out


def box(layers, frozen=False, bg=False):
    d = Doc(W, H)
    if bg:
        d.add(rect(2, 3, W - 4, H - 6, 8, fill="#8a5020" if not frozen else "#6a90b0", opacity=0.55),
              rect(5, 6, W - 10, H - 12, 6, fill="none", stroke="#ffd98a" if not frozen else "#d8f0ff", stroke_width=1.2, opacity=0.6))
        return d.svg()
    d.add(rect(2, 5, W - 4, H - 6, 9, fill="#2a120a", opacity=0.4, filter=d.blur(1.5)))
    d.add(*waffle(d, 2, 2, W - 4, H - 5, "#9fd8ff" if frozen else None))
    # More layers: chocolate and cream toppings.
    if layers >= 2:
        d.add(path("M3 18Q3 4 14 4L55 4Q66 4 66 18Q60 26 52 20Q44 30 36 21Q28 30 20 21Q11 28 3 18Z",
                   fill="#5a2a14", stroke="#2a1004", stroke_width=1.4))
        d.add(path("M12 9Q24 6 34 7", fill="none", stroke="#a86a4a", stroke_width=2, stroke_linecap="round"))
    if layers >= 3:
        d.add(path("M6 12Q8 2 20 4Q30 -1 40 4Q52 1 60 6Q68 10 62 14Q52 16 44 12Q34 17 26 12Q14 17 6 12Z",
                   fill="#fff6e8", stroke="#d8b890", stroke_width=1.2))
        d.add(circle(34.5, 5, 4, fill="#e8283a", stroke="#8a0f1d", stroke_width=1))
    if frozen:
        g = d.linear([(0, "#ffffff", 0.7), (1, "#8fd0ff", 0.3)], 0, 0, 1, 1)
        d.add(rect(2, 2, W - 4, H - 5, 9, fill=g, stroke="#e8f7ff", stroke_width=2))
        d.add(path("M10 62L20 52M52 14L60 8", stroke="#ffffff", stroke_width=1.6, stroke_linecap="round"))
    return d.svg()


def iron_box(bg=False):
    d = Doc(W, H)
    if bg:
        d.add(rect(2, 3, W - 4, H - 6, 6, fill="#4a4e58", opacity=0.6))
        return d.svg()
    g = d.linear([(0, "#c8ccd4"), (0.5, "#8a909c"), (1, "#50545e")], 0, 0, 0, 1)
    d.add(rect(2, 5, W - 4, H - 6, 7, fill="#1a1a20", opacity=0.45, filter=d.blur(1.5)),
          rect(2, 2, W - 4, H - 5, 7, fill=g, stroke="#2a2c32", stroke_width=1.8),
          rect(9, 9, W - 18, H - 19, 4, fill="none", stroke="#5a5e68", stroke_width=2),
          path("M9 9L60 66M60 9L9 66", stroke="#6a6e78", stroke_width=4, stroke_linecap="round"),
          path("M9 9L60 66M60 9L9 66", stroke="#b8bcc4", stroke_width=1.4, stroke_linecap="round", transform="translate(0 -1)"))
    for x, y in ((7, 7), (62, 7), (7, 68), (62, 68)):
        d.add(circle(x, y, 2.6, fill="#e0e4ea", stroke="#3a3c44", stroke_width=0.9))
    return d.svg()


def shell(iron=False, bg=False):
    d = Doc(W, H)
    if bg:
        d.add(ellipse(CX, CY + 6, 31, 30, fill="#ff8ac0" if not iron else "#6a6e78", opacity=0.35))
        return d.svg()
    if iron:
        d.add(rect(3, 4, W - 6, H - 8, 10, fill="none", stroke="#3a3c44", stroke_width=4))
        for x in (17, 34.5, 52):
            d.add(path("M%s 5L%s 71" % (f(x), f(x)), stroke="#50545e", stroke_width=4, stroke_linecap="round"),
                  path("M%s 5L%s 71" % (f(x - 0.8), f(x - 0.8)), stroke="#c8ccd4", stroke_width=1.4, stroke_linecap="round"))
        d.add(rect(3, 4, W - 6, H - 8, 10, fill="none", stroke="#a8acb6", stroke_width=1.4))
        return d.svg()
    g = d.radial([(0, "#ffd0ea", 0.25), (0.75, "#ff7ab8", 0.45), (1, "#d03a80", 0.8)], cx=0.45, cy=0.4, r=0.6)
    d.add(path(rounded_polygon([(4, 12), (65, 12), (65, 70), (4, 70)], 16), fill=g, stroke="#c02a70", stroke_width=1.6))
    d.add(ellipse(20, 22, 9, 5, fill="#ffffff", opacity=0.8, transform="rotate(-30 20 22)"))
    d.add(circle(52, 60, 3, fill="#ffffff", opacity=0.5))
    return d.svg()


def chain(kind, double):
    d = Doc(W, H)
    rope = kind == "rope"
    def strand(x1, y1, x2, y2, col, hi):
        out = []
        n = 7
        for i in range(n):
            t = (i + 0.5) / n
            x, y = x1 + (x2 - x1) * t, y1 + (y2 - y1) * t
            a = math.degrees(math.atan2(y2 - y1, x2 - x1))
            if rope:
                out.append(ellipse(x, y, 6.5, 4, fill=col, stroke=mix(col, "#000000", 0.45), stroke_width=1,
                                   transform="rotate(%s %s %s)" % (f(a + 35), f(x), f(y))))
            else:
                out.append(ellipse(x, y, 6.5, 3.6 if i % 2 else 2.2, fill="none", stroke=col, stroke_width=2.8,
                                   transform="rotate(%s %s %s)" % (f(a), f(x), f(y))))
                out.append(ellipse(x, y, 6.5, 3.6 if i % 2 else 2.2, fill="none", stroke=hi, stroke_width=0.9,
                                   transform="rotate(%s %s %s) translate(0 -0.8)" % (f(a), f(x), f(y))))
        return out
    col, hi = ("#b07a3a", "#f0c890") if rope else ("#7a808c", "#eef0f4")
    sh = d.shadow(1, 0, 1.5, 0.5)
    d.add(group(strand(4, 6, 65, 70, col, hi) + strand(65, 6, 4, 70, col, hi), filter=sh))
    if double:
        col2, hi2 = ("#8a5a24", "#e0b070") if rope else ("#c89a2a", "#fff0b0")
        d.add(group(strand(2, 38, 67, 38, col2, hi2) + strand(34.5, 2, 34.5, 74, col2, hi2), filter=sh))
    return d.svg()


def cloud_shape(cx, cy, k):
    pts = [(-22, 8), (-26, -2), (-16, -14), (-2, -20), (14, -16), (24, -6), (26, 8), (14, 18), (-10, 18)]
    circles = [(-14, 2, 13), (0, -6, 16), (14, 2, 13), (-4, 9, 12), (8, 9, 12)]
    return circles, pts


def cloud(bg=False):
    d = Doc(W, H)
    circles, _ = cloud_shape(0, 0, 1)
    if bg:
        d.add(group([circle(CX + x, CY + 4 + y, r, fill="#c8c0e0") for x, y, r in circles], opacity=0.45, filter=d.blur(2)))
        return d.svg()
    g = d.radial([(0, "#ffffff"), (0.7, "#f2eefc"), (1, "#c9c0e6")], cx=0.4, cy=0.3, r=0.8)
    sh = d.shadow(1.5, 0, 2.5, 0.35, "#4a3a6a")
    d.add(group([circle(CX + x * 1.35, CY + y * 1.35, r * 1.35, fill=g) for x, y, r in circles], filter=sh))
    d.add(ellipse(CX - 8, CY - 14, 10, 5, fill="#ffffff", opacity=0.9))
    return d.svg()


def cloud_machine(bg=False):
    d = Doc(W, H)
    if bg:
        d.add(ellipse(CX, 64, 28, 8, fill="#2a120a", opacity=0.4, filter=d.blur(2)))
        return d.svg()
    g = d.linear([(0, "#ff9ac8"), (1, "#d0407e")], 0, 0, 0, 1)
    d.add(path("M14 70L20 44L49 44L55 70Z", fill=g, stroke="#8a1a4a", stroke_width=1.6, stroke_linejoin="round",
               filter=d.shadow(1.5, 0, 2, 0.4)))
    d.add(rect(17, 40, 35, 7, 3, fill="#ffd84a", stroke="#a07a00", stroke_width=1.2))
    for x in (24, 34.5, 45):
        d.add(circle(x, 58, 3, fill="#fff6fa", stroke="#8a1a4a", stroke_width=1))
    pink = d.radial([(0, "#ffffff"), (0.6, "#ffd6ec"), (1, "#ff9ccc")], cx=0.4, cy=0.3, r=0.8)
    d.add(group([circle(CX + x, 24 + y, r, fill=pink) for x, y, r in ((-12, 2, 11), (0, -6, 13), (12, 2, 11), (0, 6, 10))],
                filter=d.shadow(1, 0, 1.5, 0.3, "#8a1a4a")))
    return d.svg()


def upgrade(kind):
    d = Doc(W, H)
    glow = d.glow(2.2, "#fff2a0", 1)
    if kind in ("4h", "4v"):
        rot = 0 if kind == "4h" else 90
        arrow = rounded_polygon([(6, 38), (20, 26), (20, 33), (49, 33), (49, 26), (63, 38), (49, 50), (49, 43), (20, 43), (20, 50)], 1.5)
        d.add(path(arrow, fill="#ffffff", opacity=0.85, stroke="#ffb020", stroke_width=1.4, filter=glow,
                   transform="rotate(%d %s %s)" % (rot, f(CX), f(CY))))
    elif kind == "5b":
        d.add(path(star_path(CX, CY, 30, 0.55, 8, 2), fill="none", stroke="#ffffff", stroke_width=3, opacity=0.9, filter=glow))
    else:
        for i, c in enumerate(pieces.ORDER):
            d.add(circle(CX, CY, 29 - i * 2.6, fill="none", stroke=pieces.COLOURS[c][0], stroke_width=2.6, opacity=0.85))
        d.add(circle(CX, CY, 30, fill="none", stroke="#ffffff", stroke_width=1.2, filter=glow))
    return d.svg()


def marker(kind):
    """Entrance and exit markers, drawn at a cell's edge."""
    d = Doc(60, 30)
    if kind == "exit":
        g = d.linear([(0, "#ffe680"), (1, "#e8a000")])
        d.add(path(rounded_polygon([(12, 4), (48, 4), (48, 14), (58, 14), (30, 28), (2, 14), (12, 14)], 2.5), fill=g,
                   stroke="#8a5a00", stroke_width=1.4, filter=d.shadow(1, 0, 1.5, 0.45)))
    else:
        col = ("#7ae04a", "#2a8a14") if kind == "entrance" else ("#c8c0b8", "#6a6058")
        g = d.linear([(0, col[0]), (1, col[1])])
        d.add(rect(4, 4, 52, 10, 5, fill=g, stroke=mix(col[1], "#000000", 0.4), stroke_width=1.2, filter=d.shadow(1, 0, 1.5, 0.45)))
        for x in (18, 30, 42):
            d.add(path("M%s 16L%s 26L%s 16Z" % (f(x - 4), f(x), f(x + 4)), fill=col[0], stroke=col[1], stroke_width=1,
                       stroke_linejoin="round", opacity=0.9 if kind == "entrance" else 0.5))
    return d.svg()


# ---- goal icons: small pictures of what a level asks for ----

G = 60


def icon_of(svg, prefix, scale=1.0, dx=0, dy=0, w=W, h=H):
    """Another picture fitted into the 60 x 60 goal icon."""
    s = G / max(w, h) * scale
    return nest(svg, (G - w * s) / 2 + dx, (G - h * s) / 2 + dy, w * s, h * s, prefix)


def goal(pictures):
    d = Doc(G, G)
    for i, (svg, scale, dx, dy) in enumerate(pictures):
        d.add(icon_of(svg, "p%d" % i, scale, dx, dy))
    return d.svg()


def board_tile(mask):
    """The board outline piece around one grid corner: its four quarters are the cells touching the corner
    (bit 1 below-left, 2 below-right, 4 above-left, 8 above-right)."""
    tw, th = 76, 84
    cx, cy = tw / 2, th / 2
    d = Doc(tw, th)
    quads = {4: (0, 0, cx, cy), 8: (cx, 0, tw - cx, cy), 1: (0, cy, cx, th - cy), 2: (cx, cy, tw - cx, th - cy)}
    # The neighbours of each quarter across the corner's two arms.
    side = {4: (8, 1), 8: (4, 2), 1: (2, 4), 2: (1, 8)}
    b = 3.6
    band = []
    fill = []
    for bit, (x, y, w, h) in quads.items():
        if not mask & bit:
            continue
        band.append(rect(x - b, y - b, w + 2 * b, h + 2 * b, b + 2, fill="#fff1d6"))
        # The corner at the grid point is round when both neighbours across the arms are missing.
        convex = not (mask & side[bit][0]) and not (mask & side[bit][1])
        if convex:
            r = 7
            px = cx
            py = cy
            sx = -1 if x < cx else 1  # direction from the grid point into the quarter
            sy = -1 if y < cy else 1
            far_x = x if sx < 0 else x + w
            far_y = y if sy < 0 else y + h
            dd = "M%s %sL%s %sQ%s %s %s %sL%s %sL%s %sZ" % (
                f(far_x), f(py), f(px + sx * r), f(py), f(px), f(py), f(px), f(py + sy * r), f(px), f(far_y), f(far_x), f(far_y))
            fill.append(path(dd, fill="#2e1610", fill_opacity=0.82))
        else:
            fill.append(rect(x, y, w, h, fill="#2e1610", fill_opacity=0.82))
    d.add(group(band, filter=d.shadow(1.2, 0, 1.2, 0.5)))
    d.add(group(band, fill="none"))
    d.add(*fill)
    # Faint lines between neighbouring cells.
    lines = []
    if mask & 4 and mask & 8:
        lines.append("M%s 0L%s %s" % (f(cx), f(cx), f(cy)))
    if mask & 1 and mask & 2:
        lines.append("M%s %sL%s %s" % (f(cx), f(cy), f(cx), f(th)))
    if mask & 4 and mask & 1:
        lines.append("M0 %sL%s %s" % (f(cy), f(cx), f(cy)))
    if mask & 8 and mask & 2:
        lines.append("M%s %sL%s %s" % (f(cx), f(cy), f(tw), f(cy)))
    if lines:
        d.add(path("".join(lines), stroke="#fff1d6", stroke_width=1, opacity=0.12))
    return d.svg()


def tile_mask():
    d = Doc(69, 76)
    d.add(rect(0, 0, 69, 76, 8, fill="#ffffff"))
    return d.svg()


# ---- conveyor tracks: 20 frames of the moving belt per family ----

def belt_marks(d, points, period, phase):
    """Chevrons at (x, y) pointing along the belt's travel (angle in degrees, 0 = right, -90 = up)."""
    out = []
    for (x, y, ang) in points:
        ux, uy = math.cos(math.radians(ang)), math.sin(math.radians(ang))
        nx, ny = -uy, ux
        tip = (x + 3 * ux, y + 3 * uy)
        a = (x - 3 * ux + 7 * nx, y - 3 * uy + 7 * ny)
        b = (x - 3 * ux - 7 * nx, y - 3 * uy - 7 * ny)
        out.append(path("M%s %sL%s %sL%s %s" % (f(a[0]), f(a[1]), f(tip[0]), f(tip[1]), f(b[0]), f(b[1])), fill="none",
                        stroke="#ffd84a", stroke_width=2.6, stroke_linecap="round", stroke_linejoin="round", opacity=0.9))
    return out


def track(family, frame):
    period = 19.0
    phase = (frame - 1) / 20.0 * period
    if family in ("b2t", "l2r"):
        d = Doc(W, H)
        belt = d.linear([(0, "#3a3a44"), (0.5, "#5a5a66"), (1, "#3a3a44")], 0, 0, 1, 0) if family == "b2t" else \
            d.linear([(0, "#3a3a44"), (0.5, "#5a5a66"), (1, "#3a3a44")], 0, 0, 0, 1)
        if family == "b2t":
            d.add(rect(CX - 24, 0, 48, H, fill=belt))
            marks = [(CX, H + period / 2 - (phase + i * period), -90) for i in range(6)]
            rails = "M%s 0L%s %sM%s 0L%s %s" % (f(CX - 25), f(CX - 25), f(H), f(CX + 25), f(CX + 25), f(H))
        else:
            d.add(rect(0, CY - 24, W, 48, fill=belt))
            marks = [(phase + i * period - period / 2, CY, 0) for i in range(6)]
            rails = "M0 %sL%s %sM0 %sL%s %s" % (f(CY - 25), f(W), f(CY - 25), f(CY + 25), f(W), f(CY + 25))
        clip = d.clip(rect(CX - 24, 0, 48, H) if family == "b2t" else rect(0, CY - 24, W, 48))
        d.add(group(belt_marks(d, marks, period, phase), clip_path=clip))
        d.add(path(rails, stroke="#9aa0ac", stroke_width=3), path(rails, stroke="#e0e4ea", stroke_width=1, transform="translate(-0.6 -0.6)"))
        return d.svg()
    # Turns: the cell is the lower-left two thirds of a picture 1.5 cells wide and high; the belt enters at the
    # cell's bottom edge and leaves at its right edge, around the cell's bottom-right corner.
    pw, ph = W * 1.5, H * 1.5
    d = Doc(pw, ph)
    ox, oy = W, ph              # the corner the belt turns around
    rx, ry = W / 2, H / 2
    def arc(k):
        return "M%s %sA%s %s 0 0 1 %s %s" % (f(ox - rx * k), f(oy), f(rx * k), f(ry * k), f(ox), f(oy - ry * k))
    inner, outer = (rx - 24) / rx, (rx + 24) / rx
    band = "M%s %sA%s %s 0 0 1 %s %sL%s %sA%s %s 0 0 0 %s %sZ" % (
        f(ox - rx * outer), f(oy), f(rx * outer), f(ry * outer), f(ox), f(oy - ry * outer),
        f(ox), f(oy - ry * inner), f(rx * inner), f(ry * inner), f(ox - rx * inner), f(oy))
    d.add(path(band, fill=d.radial([(0, "#3a3a44"), (0.6, "#5a5a66"), (1, "#3a3a44")], cx=ox, cy=oy, r=rx * outer, units=True)))
    length = math.pi / 2 * (rx + ry) / 2
    marks = []
    direction = 1 if family == "b2r" else -1
    for i in range(6):
        s = phase + i * period - period / 2
        t = s / length
        if family == "r2b":
            t = 1 - t
        a = math.pi / 2 * t
        x, y = ox - rx * math.cos(a), oy - ry * math.sin(a)
        tang = math.degrees(math.atan2(-ry * math.cos(a), rx * math.sin(a)))
        marks.append((x, y, tang if direction > 0 else tang + 180))
    d.add(group(belt_marks(d, marks, period, phase), clip_path=d.clip(path(band))))
    for k in (inner, outer):
        d.add(path(arc(k * 1.0 + (-0.02 if k == inner else 0.02)), fill="none", stroke="#9aa0ac", stroke_width=3),
              path(arc(k * 1.0 + (-0.02 if k == inner else 0.02)), fill="none", stroke="#e0e4ea", stroke_width=1))
    return d.svg()


def build(out):
    s = "pieces"
    out[(s, "ice_1")] = ice(1)
    out[(s, "ice_1_bg")] = ice(1, True)
    out[(s, "ice_2")] = ice(2)
    out[(s, "ice_2_bg")] = ice(2, True)
    for n in (1, 2, 3):
        out[(s, "box_%d" % n)] = box(n)
        out[(s, "box_%d_bg" % n)] = box(n, bg=True)
        out[(s, "box_frozen_%d" % n)] = box(n, frozen=True)
        out[(s, "box_frozen_%d_bg" % n)] = box(n, frozen=True, bg=True)
    out[(s, "box_iron")] = iron_box()
    out[(s, "box_iron_bg")] = iron_box(True)
    out[(s, "shell")] = shell()
    out[(s, "shell_bg")] = shell(bg=True)
    out[(s, "shell_iron")] = shell(True)
    out[(s, "shell_iron_bg")] = shell(True, True)
    out[(s, "monster_shell_bg")] = shell(bg=True)
    out[(s, "chain_1")] = chain("chain", False)
    out[(s, "chain_2")] = chain("chain", True)
    out[(s, "rope_1")] = chain("rope", False)
    out[(s, "rope_2")] = chain("rope", True)
    out[(s, "cloud")] = cloud()
    out[(s, "cloud_bg")] = cloud(True)
    out[(s, "cloud_machine")] = cloud_machine()
    out[(s, "cloud_machine_bg")] = cloud_machine(True)
    for k in ("4h", "4v", "5b", "5s"):
        out[(s, "upgrade_" + k)] = upgrade(k)
    out[(s, "tile_entrance")] = marker("entrance")
    out[(s, "tile_entrance2")] = marker("entrance2")
    out[(s, "tile_exit")] = marker("exit")
    red = "red"
    P = pieces
    out[(s, "goal_box")] = goal([(box(1), 1, 0, 0)])
    out[(s, "goal_frozen_box")] = goal([(box(1, frozen=True), 1, 0, 0)])
    out[(s, "goal_ice")] = goal([(ice(2), 1, 0, 0)])
    out[(s, "goal_donut")] = goal([(P.colour_bomb(), 1, 0, 0)])
    out[(s, "goal_bomb5")] = goal([(P.wrapped(red), 1, 0, 0)])
    out[(s, "goal_striped")] = goal([(P.striped("blue", True), 1, 0, 0)])
    out[(s, "goal_combo_ss")] = goal([(P.striped("green", False), 0.78, -9, -5), (P.striped("blue", True), 0.78, 9, 5)])
    out[(s, "goal_combo_bs")] = goal([(P.wrapped("orange"), 0.78, -9, -5), (P.striped("blue", True), 0.78, 9, 5)])
    out[(s, "goal_combo_ds")] = goal([(P.colour_bomb(), 0.78, -9, -5), (P.striped("purple", False), 0.78, 9, 5)])
    out[(s, "goal_combo_dd")] = goal([(P.colour_bomb(), 0.78, -9, -5), (P.colour_bomb(), 0.78, 9, 5)])
    out[(s, "goal_combo_bb")] = goal([(P.wrapped(red), 0.78, -9, -5), (P.wrapped("yellow"), 0.78, 9, 5)])
    out[(s, "goal_combo_db")] = goal([(P.colour_bomb(), 0.78, -9, -5), (P.wrapped("green"), 0.78, 9, 5)])
    out[(s, "goal_monster")] = goal([(P.monster(), 1, 0, 0)])
    for m in range(1, 16):
        out[("tiles", "tile_%d" % m)] = board_tile(m)
    out[("tiles", "tile_mask")] = tile_mask()
    for fam in ("b2t", "l2r", "b2r", "r2b"):
        for n in range(1, 21):
            out[("tracks", "%s%02d" % (fam, n))] = track(fam, n)
