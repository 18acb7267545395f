"""Small helpers for writing SVG sources: documents, gradients, filters and shapes.

Every document is in design units (the game's 640 x 960 design resolution): width and height are the
picture's size in design units, and the pack step draws it at 2 pixels per unit.
"""
import math

FONT_TITLE = "Cherry Bomb"
FONT_TEXT = "Quicksand"


def f(v):
    """A number as short SVG text."""
    s = "%.2f" % v
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


class Doc:
    """One SVG document: defs with ids unique within it, and a body."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.defs = []
        self.body = []
        self._n = 0

    def uid(self, stem):
        self._n += 1
        return "%s%d" % (stem, self._n)

    def add(self, *parts):
        self.body.extend(parts)
        return self

    def linear(self, stops, x1=0, y1=0, x2=0, y2=1, units=None):
        gid = self.uid("g")
        u = ' gradientUnits="userSpaceOnUse"' if units else ""
        self.defs.append('<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s"%s>%s</linearGradient>'
                         % (gid, f(x1), f(y1), f(x2), f(y2), u, _stops(stops)))
        return "url(#%s)" % gid

    def radial(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None, units=None):
        gid = self.uid("r")
        u = ' gradientUnits="userSpaceOnUse"' if units else ""
        fxy = ""
        if fx is not None:
            fxy = ' fx="%s" fy="%s"' % (f(fx), f(fy))
        self.defs.append('<radialGradient id="%s" cx="%s" cy="%s" r="%s"%s%s>%s</radialGradient>'
                         % (gid, f(cx), f(cy), f(r), fxy, u, _stops(stops)))
        return "url(#%s)" % gid

    def shadow(self, blur=2.0, dx=0, dy=2.0, opacity=0.4, color="#2a120a"):
        """Soft drop shadow under the element it is applied to."""
        fid = self.uid("s")
        self.defs.append(
            '<filter id="%s" x="-30%%" y="-30%%" width="160%%" height="160%%">'
            '<feGaussianBlur in="SourceAlpha" stdDeviation="%s"/>'
            '<feOffset dx="%s" dy="%s" result="o"/>'
            '<feFlood flood-color="%s" flood-opacity="%s"/>'
            '<feComposite in2="o" operator="in"/>'
            '<feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge></filter>'
            % (fid, f(blur), f(dx), f(dy), color, f(opacity)))
        return "url(#%s)" % fid

    def glow(self, blur=3.0, color="#ffffff", opacity=0.9):
        """Coloured halo around the element it is applied to."""
        fid = self.uid("w")
        self.defs.append(
            '<filter id="%s" x="-40%%" y="-40%%" width="180%%" height="180%%">'
            '<feGaussianBlur in="SourceAlpha" stdDeviation="%s" result="b"/>'
            '<feFlood flood-color="%s" flood-opacity="%s"/>'
            '<feComposite in2="b" operator="in"/>'
            '<feMerge><feMergeNode/><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge></filter>'
            % (fid, f(blur), color, f(opacity)))
        return "url(#%s)" % fid

    def blur(self, sd):
        fid = self.uid("b")
        self.defs.append('<filter id="%s" x="-50%%" y="-50%%" width="200%%" height="200%%">'
                         '<feGaussianBlur stdDeviation="%s"/></filter>' % (fid, f(sd)))
        return "url(#%s)" % fid

    def grey(self):
        """Desaturates and darkens what it is applied to (locked looks)."""
        fid = self.uid("k")
        self.defs.append('<filter id="%s"><feColorMatrix type="saturate" values="0.15"/>'
                         '<feComponentTransfer><feFuncR type="linear" slope="0.7"/><feFuncG type="linear" slope="0.7"/>'
                         '<feFuncB type="linear" slope="0.78"/></feComponentTransfer></filter>' % fid)
        return "url(#%s)" % fid

    def clip(self, inner):
        cid = self.uid("c")
        self.defs.append('<clipPath id="%s">%s</clipPath>' % (cid, inner))
        return "url(#%s)" % cid

    def text(self):
        return "\n".join(self.body)

    def svg(self):
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="0 0 %s %s">\n'
                '<defs>%s</defs>\n%s\n</svg>\n'
                % (f(self.w), f(self.h), f(self.w), f(self.h), "\n".join(self.defs), "\n".join(self.body)))


def _stops(stops):
    out = []
    for s in stops:
        off, col = s[0], s[1]
        op = s[2] if len(s) > 2 else 1
        out.append('<stop offset="%s" stop-color="%s"%s/>' % (f(off), col, "" if op == 1 else ' stop-opacity="%s"' % f(op)))
    return "".join(out)


def attrs(**kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        out.append('%s="%s"' % (k.rstrip("_").replace("_", "-"), f(v) if isinstance(v, (int, float)) else v))
    return " ".join(out)


def path(d, **kw):
    return '<path d="%s" %s/>' % (d, attrs(**kw))


def circle(cx, cy, r, **kw):
    return '<circle cx="%s" cy="%s" r="%s" %s/>' % (f(cx), f(cy), f(r), attrs(**kw))


def ellipse(cx, cy, rx, ry, **kw):
    return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" %s/>' % (f(cx), f(cy), f(rx), f(ry), attrs(**kw))


def rect(x, y, w, h, r=0, **kw):
    return '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" %s/>' % (f(x), f(y), f(w), f(h), f(r), attrs(**kw))


def group(inner, **kw):
    if isinstance(inner, (list, tuple)):
        inner = "\n".join(inner)
    return "<g %s>%s</g>" % (attrs(**kw), inner)


def text(x, y, s, size, font=FONT_TITLE, anchor="middle", **kw):
    s = s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
    return '<text x="%s" y="%s" font-family="%s" font-size="%s" text-anchor="%s" %s>%s</text>' % (
        f(x), f(y), font, f(size), anchor, attrs(**kw), s)


def rounded_polygon(points, r):
    """Closed path through the points with every corner rounded by about r."""
    n = len(points)
    d = []
    for i in range(n):
        p, v, q = points[i - 1], points[i], points[(i + 1) % n]
        lp = math.hypot(p[0] - v[0], p[1] - v[1])
        lq = math.hypot(q[0] - v[0], q[1] - v[1])
        tp = min(r / lp, 0.5) if lp else 0
        tq = min(r / lq, 0.5) if lq else 0
        a = (v[0] + (p[0] - v[0]) * tp, v[1] + (p[1] - v[1]) * tp)
        b = (v[0] + (q[0] - v[0]) * tq, v[1] + (q[1] - v[1]) * tq)
        d.append(("M" if i == 0 else "L") + "%s %s" % (f(a[0]), f(a[1])))
        d.append("Q%s %s %s %s" % (f(v[0]), f(v[1]), f(b[0]), f(b[1])))
    return "".join(d) + "Z"


def regular(cx, cy, r, n, rot=-90, inner=None):
    """Points of a regular polygon (or a star, with an inner radius)."""
    pts = []
    steps = n * 2 if inner else n
    for i in range(steps):
        a = math.radians(rot + 360.0 * i / steps)
        rr = (inner if (inner and i % 2) else r)
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return pts


def star_path(cx, cy, r, inner=0.5, points=5, round_=1.5):
    return rounded_polygon(regular(cx, cy, r, points, inner=r * inner), round_)


def heart_path(cx, cy, s):
    """A heart about 2s wide, centred on (cx, cy)."""
    def P(x, y):
        return "%s %s" % (f(cx + x * s), f(cy + y * s))
    return ("M" + P(0, 0.98) + "C" + P(-0.35, 0.72) + " " + P(-1.0, 0.3) + " " + P(-1.0, -0.28) +
            "C" + P(-1.0, -0.78) + " " + P(-0.5, -0.98) + " " + P(-0.25, -0.98) +
            "C" + P(-0.1, -0.98) + " " + P(0, -0.85) + " " + P(0, -0.7) +
            "C" + P(0, -0.85) + " " + P(0.1, -0.98) + " " + P(0.25, -0.98) +
            "C" + P(0.5, -0.98) + " " + P(1.0, -0.78) + " " + P(1.0, -0.28) +
            "C" + P(1.0, 0.3) + " " + P(0.35, 0.72) + " " + P(0, 0.98) + "Z")


def mix(c1, c2, t):
    """Blend two #rrggbb colours."""
    a = [int(c1[i:i + 2], 16) for i in (1, 3, 5)]
    b = [int(c2[i:i + 2], 16) for i in (1, 3, 5)]
    return "#%02x%02x%02x" % tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def nest(svg_text, x, y, w, h, prefix, **kw):
    """Another document drawn into the box (x, y, w, h); its ids get a prefix so they stay unique."""
    import re
    body = svg_text.split(">", 1)[1].rsplit("</svg>", 1)[0]
    body = re.sub(r'id="([^"]+)"', lambda m: 'id="%s%s"' % (prefix, m.group(1)), body)
    body = re.sub(r'url\(#([^)]+)\)', lambda m: 'url(#%s%s)' % (prefix, m.group(1)), body)
    vb = re.search(r'viewBox="([^"]+)"', svg_text).group(1)
    return '<svg x="%s" y="%s" width="%s" height="%s" viewBox="%s" %s>%s</svg>' % (f(x), f(y), f(w), f(h), vb, attrs(**kw), body)
