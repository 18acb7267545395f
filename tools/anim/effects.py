"""Board effects: the pools every level uses and the layer effects of a level's obstacles."""
from skel import BACK, IN, INOUT, OUT, POP, Skel, burst, flash, pulse

CELL_W, CELL_H = 69, 76.26316
GOLD = "ffd24a"
WARM = "fff2c8"
ICE = "bfeaff"
CANDY = ("ff5a7a", "ffa53a", "ffe04a", "6ad86a", "5ab4ff", "b07aff")


def drift(sk, a, prefix, n, picture, w, h, start_angle, r0, dist, rise, t0, t1, s0, s1, alphas, colour="ffffff"):
    """n puffs set round the centre at radius r0 that drift out by dist (and up by rise) and grow from s0 to
    s1 between t0 and t1 (evenly: eased, they would cover more for longer); alphas are their alpha keys."""
    import math
    for i in range(n):
        ang = math.radians(start_angle + 360.0 * i / n)
        x, y = math.cos(ang), math.sin(ang)
        name = "%s%d" % (prefix, i + 1)
        sk.bone(name, x=x * r0, y=y * r0)
        sk.slot(name, name, picture, w, h, alpha=0, colour=colour)
        a.move(name, (t0, 0, 0), (t1, x * dist, y * dist + rise, OUT))
        a.size(name, (t0, s0, s0), (t1, s1, s1))
        a.alpha(name, *alphas)


def jibenxiaochu():
    """A plain piece removed: a warm flash, a ring, sparks flying out and little stars that fall."""
    sk = Skel("jibenxiaochu")
    a = sk.anim("jibenxiaochu")
    flash(sk, a, "glow", "fx_glow", 72, 0, 0.06, 0.3, colour=WARM, s0=0.35, s1=1.15, alpha=0.95)
    flash(sk, a, "ring", "fx_ring", 84, 0.02, 0.08, 0.34, colour="ffe08a", s0=0.25, s1=1.1)
    burst(sk, a, "spark", 6, "fx_spark", 20, 46, 0.02, 0.42, colours=("ffffff", "ffe27a"), start_angle=30, spin=200, s1=0.25)
    burst(sk, a, "star", 4, "fx_star", 13, 30, 0.05, 0.5, start_angle=60, spin=160, fall=34, s0=1.0, s1=0.6, additive=False)
    a.duration = 0.5
    return sk


def reached(curve, share):
    """The share of a key's span at which a bezier curve's value reaches share (solved on the curve)."""
    cx1, cy1, cx2, cy2 = curve
    lo, hi = 0.0, 1.0
    for _ in range(40):
        u = (lo + hi) / 2
        y = 3 * (1 - u) ** 2 * u * cy1 + 3 * (1 - u) * u * u * cy2 + u ** 3
        lo, hi = (u, hi) if y < share else (lo, u)
    u = (lo + hi) / 2
    return 3 * (1 - u) ** 2 * u * cx1 + 3 * (1 - u) * u * u * cx2 + u ** 3


def hengxiangxiaochu():
    """A striped piece: a beam that shoots out both ways along the row behind two bright heads, leaving
    sparkles where the heads have passed, then narrows away."""
    sk = Skel("hengxiangxiaochu")
    a = sk.anim("hengxiangxiaochu")
    reach, travel = 700, 0.26
    sweep = [0.3, 0.55, 0.6, 1]  # quick, but slow enough to be seen crossing the row
    sk.bone("beam")
    sk.slot("outer", "beam", "fx_ray", 128, 36, alpha=0, colour="ff9ad0", additive=True)
    sk.slot("core", "beam", "fx_ray", 128, 18, alpha=0, colour="ffffff", additive=True)
    # The beam's ends ride with the heads: its half-width is 64 at scale 1, the outer tenth of it fading.
    full = reach / (64 * 0.9)
    a.size("beam", (0, 0.1, 0.7), (travel, full, 1.15, sweep), (0.38, full, 0.9), (0.55, full, 0.08, IN))
    a.alpha("outer", (0, 0), (0.04, 0.9), (0.36, 0.7), (0.55, 0))
    a.alpha("core", (0, 0), (0.03, 1), (0.4, 1), (0.55, 0))
    for side, sign in (("l", -1), ("r", 1)):
        b = sk.bone("head_" + side)
        spin = sk.bone("spin_" + side, parent=b)
        sk.slot("head_" + side, b, "fx_glow", 64, 40, alpha=0, colour="ffe0f4", additive=True)
        sk.slot("spark_" + side, spin, "fx_flare", 36, 36, alpha=0, colour="ffffff", additive=True)
        a.move(b, (0, 0, 0), (travel, reach * sign, 0, sweep))
        a.alpha("head_" + side, (0, 0), (0.02, 1), (travel - 0.02, 1), (travel + 0.04, 0))
        a.alpha("spark_" + side, (0, 0), (0.02, 1), (travel - 0.02, 1), (travel + 0.04, 0))
        a.rot(spin, (0, 0), (travel, 360 * sign))
        # Sparkles left behind along the row, each lit as the head passes it, drifting off and fading.
        for i, x in enumerate((90, 210, 340, 480)):
            name = "trail_%s%d" % (side, i + 1)
            lit = travel * reached(sweep, x / float(reach))
            up = 10 if i % 2 == 0 else -10
            tb = sk.bone(name, x=x * sign)
            sk.slot(name, tb, "fx_spark", 22, 22, alpha=0, colour="ffffff" if i % 2 else "ffd0ec", additive=True)
            a.move(tb, (lit, 0, 0), (lit + 0.28, 6 * sign, up, OUT))
            a.size(tb, (lit, 1.2, 1.2), (lit + 0.28, 0.2, 0.2))
            a.rot(tb, (lit, 0), (lit + 0.28, 120 * sign))
            a.alpha(name, (0, 0, "stepped"), (lit, 1), (lit + 0.28, 0))
    flash(sk, a, "burst", "fx_flare", 110, 0, 0.05, 0.3, colour="ffffff", s0=0.4, s1=1.1, spin=40)
    a.duration = 0.55
    return sk


def baozha():
    """A bomb: a shock ring, a second ring after it, a flare, chocolate bits and smoke."""
    sk = Skel("baozha")
    a = sk.anim("baozha")
    flash(sk, a, "glow", "fx_glow", 150, 0, 0.05, 0.4, colour="ffb24a", s0=0.3, s1=1.2, alpha=0.95)
    drift(sk, a, "smoke", 5, "fx_smoke", 50, 40, 18, 34, 34 * 0.9, 18, 0.05, 0.6, 0.4, 1.4,
          [(0, 0, "stepped"), (0.05, 0.85), (0.3, 0.7), (0.6, 0)], colour="c8a890")
    flash(sk, a, "ring", "fx_ring", 128, 0, 0.04, 0.42, colour="fff0c0", s0=0.2, s1=2.1)
    flash(sk, a, "ring2", "fx_ring", 128, 0.08, 0.14, 0.5, colour="ff9a3a", s0=0.2, s1=1.6)
    flash(sk, a, "flare", "fx_flare", 130, 0, 0.05, 0.35, colour="fff6d0", s0=0.3, s1=1.4, spin=35)
    burst(sk, a, "bit", 8, "fx_shard_choc", 16, 118, 0.02, 0.58, start_angle=10, spin=420, fall=40, s1=0.8, additive=False)
    burst(sk, a, "spark", 8, "fx_spark", 22, 90, 0.0, 0.4, colours=("ffffff", "ffd24a"), start_angle=32, s1=0.2)
    a.duration = 0.6
    return sk


def shengcheng():
    """A new special piece: a turning flare that pops in, a pulse of glow and twinkles at the corners."""
    sk = Skel("shengcheng")
    a = sk.anim("shengcheng")
    sk.bone("flare")
    sk.slot("flare", "flare", "fx_flare", 106, 106, alpha=0, colour="fff0a0", additive=True)
    a.size("flare", (0, 0, 0), (0.22, 1.0, 1.0, POP), (0.55, 0.6, 0.6))
    a.rot("flare", (0, 0), (0.55, -120))
    a.alpha("flare", (0, 0), (0.08, 1), (0.3, 0.9), (0.55, 0))
    flash(sk, a, "glow", "fx_glow", 96, 0.02, 0.14, 0.5, colour="ffffff", s0=0.5, s1=1.2, alpha=0.9)
    flash(sk, a, "ring", "fx_ring", 100, 0.1, 0.16, 0.45, colour="ffe070", s0=0.3, s1=1.0)
    for i, (x, y, t) in enumerate([(-26, 28, 0.08), (27, 22, 0.16), (24, -28, 0.24), (-25, -22, 0.3)]):
        name = "twinkle%d" % (i + 1)
        sk.bone(name, x=x, y=y)
        sk.slot(name, name, "fx_spark", 24, 24, alpha=0, colour="ffffff", additive=True)
        a.size(name, (0, 0, 0), (t, 0, 0), (t + 0.1, 1.1, 1.1, OUT), (t + 0.22, 0, 0, IN))
        a.alpha(name, (0, 0), (t, 1, "stepped"), (t + 0.22, 1))
        a.rot(name, (t, 0), (t + 0.22, 90))
    a.duration = 0.55
    return sk


def dianliu():
    """The colour bomb's lightning to a target, along +x: "7" reaches seven cells, "3" three. It grows out
    from the bomb, flickers between two bolt shapes and fades; a glow sits at both ends."""
    sk = Skel("dianliu")
    for label, cells in (("7", 7), ("3", 3)):
        length = cells * CELL_W
        arc = sk.bone("arc" + label)
        sk.slot("bolt" + label, arc, "fx_bolt_a", length, 40, alpha=0, additive=True, att="fx_bolt_a", x=length / 2)
        sk.region("bolt" + label, "fx_bolt_b", "fx_bolt_b", length, 40, x=length / 2)
        sk.slot("halo" + label, arc, "fx_ray", length, 46, alpha=0, colour="6ac8ff", additive=True, x=length / 2)
        end = sk.bone("end" + label, x=length)
        sk.slot("end" + label, end, "fx_glow", 60, 60, alpha=0, colour="c8f0ff", additive=True)
        start = sk.bone("start" + label)
        sk.slot("start" + label, start, "fx_glow", 54, 54, alpha=0, colour="e0f6ff", additive=True)
        a = sk.anim(label)
        a.size(arc, (0, 0, 1), (0.08, 1, 1, OUT), (0.3, 1, 0.6))
        flicker = []
        t, i = 0.0, 0
        while t < 0.34:
            flicker.append((t, "fx_bolt_a" if i % 2 == 0 else "fx_bolt_b"))
            t += 0.045
            i += 1
        a.show("bolt" + label, *flicker)
        a.alpha("bolt" + label, (0, 1), (0.24, 1), (0.34, 0))
        a.alpha("halo" + label, (0, 0), (0.06, 0.6), (0.22, 0.5), (0.34, 0))
        a.alpha("end" + label, (0, 0), (0.07, 0, "stepped"), (0.08, 1), (0.34, 0))
        a.size(end, (0.07, 0.4, 0.4), (0.16, 1.2, 1.2, OUT), (0.34, 0.8, 0.8))
        a.alpha("start" + label, (0, 1), (0.3, 0))
        pulse(a, start, 0, 0.3, 0.8, 1.2, 3)
        a.duration = 0.35
    return sk


def jizhong01():
    """A target of the colour bomb is struck: a blue-white flash, a ring and sparks."""
    sk = Skel("jizhong01")
    a = sk.anim("jizhong01")
    flash(sk, a, "glow", "fx_glow", 90, 0, 0.05, 0.3, colour="d8f4ff", s0=0.4, s1=1.2)
    flash(sk, a, "flare", "fx_flare", 90, 0, 0.04, 0.25, colour="ffffff", s0=0.3, s1=1.0, spin=-30)
    flash(sk, a, "ring", "fx_ring", 90, 0.03, 0.08, 0.35, colour="8ad8ff", s0=0.3, s1=1.1)
    burst(sk, a, "spark", 5, "fx_spark", 18, 40, 0.02, 0.38, colours=("ffffff", "9ae0ff"), start_angle=90, s1=0.2)
    a.duration = 0.4
    return sk


def chuizi():
    """The hammer booster: it pops in raised, winds up, smashes onto the cell ("hit" at 45 %), bounces and
    fades; the blow throws a flare, a ring and stars."""
    sk = Skel("chuizi")
    a = sk.anim("chuizi")
    sk.bone("arm", x=46, y=-30, rotation=100)
    sk.bone("head", "arm", x=62)
    sk.slot("handle", "arm", "fx_hammer_handle", 16, 66, x=31, rot=90)
    sk.slot("hammer", "head", "fx_hammer_head", 64, 38, rot=90)
    a.size("arm", (0, 0, 0), (0.16, 1, 1, BACK))
    a.rot("arm", (0, -40), (0.16, -30, INOUT), (0.34, -50, IN), (0.45, 42, "linear"), (0.55, 28, OUT), (0.66, 40, INOUT),
          (0.8, 36))
    a.alpha("handle", (0, 1), (0.8, 1), (1.0, 0))
    a.alpha("hammer", (0, 1), (0.8, 1), (1.0, 0))
    a.size("head", (0.42, 1, 1), (0.46, 0.85, 1.15), (0.56, 1, 1, OUT))
    flash(sk, a, "impact", "fx_flare", 130, 0.45, 0.48, 0.75, colour="fff4c0", s0=0.3, s1=1.4, spin=30)
    flash(sk, a, "ring", "fx_ring", 120, 0.45, 0.48, 0.8, colour="ffd070", s0=0.3, s1=1.5)
    burst(sk, a, "star", 6, "fx_star", 16, 60, 0.45, 0.95, start_angle=90, spin=300, fall=30, additive=False, s1=0.6)
    a.draw_order(0, ["impact", "ring"] + ["star%d" % i for i in range(1, 7)] + ["handle", "hammer"])
    a.event(0.45, "hit")
    a.duration = 1.0
    return sk


def mofabang():
    """The magic wand: it floats in over the cell, waves, and at 40 % ("magic") a burst of stars and light."""
    sk = Skel("mofabang")
    a = sk.anim("mofabang")
    sk.bone("wand", x=30, y=24, rotation=-30)
    sk.bone("tip", "wand", y=38)
    sk.slot("wand", "wand", "fx_wand", 14, 70)
    sk.slot("tip_glow", "tip", "fx_glow", 44, 44, colour="fff0a0", additive=True)
    sk.slot("tip", "tip", "fx_star", 26, 26)
    a.move("wand", (0, 40, 40), (0.2, 0, 0, OUT), (0.8, 0, 0), (1.0, 30, 30, IN))
    a.size("wand", (0, 0, 0), (0.2, 1, 1, BACK))
    a.rot("wand", (0.2, 0, INOUT), (0.3, 25, INOUT), (0.4, -20, OUT), (0.6, 0))
    a.rot("tip", (0, 0), (1.0, 360))
    pulse(a, "tip", 0.2, 0.8, 1, 1.3, 3)
    for s in ("wand", "tip", "tip_glow"):
        a.alpha(s, (0, 1), (0.85, 1), (1.0, 0))
    flash(sk, a, "glow", "fx_glow", 110, 0.4, 0.45, 0.8, colour="f0c8ff", s0=0.3, s1=1.3)
    flash(sk, a, "flare", "fx_flare", 120, 0.4, 0.44, 0.75, colour="ffffff", s0=0.3, s1=1.2, spin=-40)
    burst(sk, a, "star", 8, "fx_star", 14, 56, 0.4, 0.9, start_angle=0, spin=240, additive=False, s1=0.5)
    a.draw_order(0, ["glow", "flare"] + ["star%d" % i for i in range(1, 9)] + ["wand", "tip_glow", "tip"])
    a.event(0.4, "magic")
    a.duration = 1.0
    return sk


def liuxing():
    """The end bonus's shooting star: a spinning star with a glowing tail along +x, sparks drifting off it."""
    sk = Skel("liuxing")
    a = sk.anim("liuxing")
    sk.bone("tail")
    sk.slot("tail", "tail", "fx_ray", 150, 30, colour="ffd86a", alpha=0.85, additive=True, x=70)
    sk.slot("tail_core", "tail", "fx_ray", 120, 10, colour="ffffff", additive=True, x=56)
    sk.bone("star")
    sk.slot("glow", "star", "fx_glow", 56, 56, colour="fff0a0", additive=True)
    sk.slot("star", "star", "fx_star", 30, 30)
    a.rot("star", (0, 0), (0.4, -360))
    a.size("tail", (0, 1, 1, INOUT), (0.2, 1.08, 0.8, INOUT), (0.4, 1, 1))
    pulse(a, "star", 0, 0.4, 1, 1.15, 1)
    for i in range(3):
        name = "bit%d" % (i + 1)
        sk.bone(name, y=(i - 1) * 6)
        sk.slot(name, name, "fx_spark", 14, 14, colour="ffffff", additive=True)
        # Each bit drifts back along the tail once a loop, a third of a loop after the one before.
        p = i / 3.0
        x0, x1 = 20, 120
        if p == 0:
            a.move(name, (0, x0, 0), (0.4, x1, 0))
            a.alpha(name, (0, 1), (0.4, 0))
        else:
            wrap = (1 - p) * 0.4
            a.move(name, (0, x0 + (x1 - x0) * p, 0), (wrap, x1, 0, "stepped"), (wrap + 0.001, x0, 0), (0.4, x0 + (x1 - x0) * p, 0))
            a.alpha(name, (0, 1 - p), (wrap, 0, "stepped"), (wrap + 0.001, 1), (0.4, 1 - p))
    a.duration = 0.4
    return sk


def ingdutiao():
    """A star marker of the score bar: "star1" to "star3" light it (a pop with sparks; the star stays lit),
    "jingdutiaotishi" is the glint that follows the pop."""
    sk = Skel("ingdutiao")
    sk.bone("star")
    sk.slot("glow", "star", "fx_glow", 60, 60, alpha=0, colour="ffe070", additive=True)
    sk.slot("star", "star", "fx_star", 30, 30, alpha=0)
    for n in (1, 2, 3):
        a = sk.anim("star%d" % n)
        a.size("star", (0, 0, 0), (0.28, 1.35, 1.35, POP), (0.5, 1, 1, INOUT))
        a.rot("star", (0, -90), (0.35, 0, OUT))
        a.alpha("star", (0, 1))
        a.alpha("glow", (0, 0), (0.15, 1), (0.8, 0.35))
        burst(sk, a, "s%dspark" % n, 3 + n, "fx_spark", 14, 30 + 4 * n, 0.12, 0.7, colours=("ffffff", "ffe27a"), start_angle=90,
              s1=0.2)
        a.duration = 0.8
    # The glint keys only its own slot: it plays on a second track over a star lighting up, after the pop.
    a = sk.anim("jingdutiaotishi")
    flash(sk, a, "glint", "fx_spark", 44, 0.25, 0.4, 0.6, colour="ffffff", s0=0.2, s1=1.2, spin=90)
    a.duration = 0.6
    return sk


def tiantianquanduixiao():
    """Two colour bombs together: a candy swirl that turns and grows over the board, candy-coloured sparks
    flying round and out, and a last great flash."""
    sk = Skel("tiantianquanduixiao")
    a = sk.anim("tiantianquanduixiao")
    sk.bone("swirl")
    sk.slot("swirl", "swirl", "fx_swirl", 128, 128, alpha=0, colour="ffd8f0", additive=True)
    a.size("swirl", (0, 0.3, 0.3), (1.1, 3.6, 3.6, IN), (1.5, 4, 4))
    a.rot("swirl", (0, 0), (1.5, -900, IN))
    a.alpha("swirl", (0, 0), (0.15, 0.9), (1.0, 0.9), (1.5, 0))
    flash(sk, a, "core", "fx_glow", 120, 0, 0.3, 1.2, colour="ffffff", s0=0.5, s1=2.0, alpha=0.9)
    sk.bone("orbit")
    for i, c in enumerate(CANDY):
        name = "candy%d" % (i + 1)
        sk.bone(name, "orbit")
        sk.slot(name, name, "fx_glow", 36, 36, alpha=0, colour=c, additive=True)
        import math
        ang = i * 60
        x, y = math.cos(math.radians(ang)), math.sin(math.radians(ang))
        a.move(name, (0, x * 20, y * 20), (0.9, x * 90, y * 90, INOUT), (1.4, x * 420, y * 420, IN))
        a.alpha(name, (0, 0), (0.15, 1), (1.25, 1), (1.45, 0))
    a.rot("orbit", (0, 0), (1.4, 720, IN))
    flash(sk, a, "blast", "fx_flare", 200, 1.1, 1.2, 1.5, colour="ffffff", s0=0.5, s1=3.0, spin=45)
    flash(sk, a, "ring", "fx_ring", 128, 1.15, 1.2, 1.5, colour="ffe0a0", s0=0.5, s1=6)
    a.duration = 1.5
    return sk


def chocolatetime():
    """The end bonus banner: a ribbon swings in, the words pop onto it with stars, it holds, then flies off."""
    sk = Skel("chocolatetime")
    a = sk.anim("chocolatetime")
    sk.bone("banner")
    sk.slot("shine", "banner", "fx_glow", 520, 200, alpha=0, colour="ffe8a0", additive=True)
    sk.slot("ribbon", "banner", "fx_ribbon", 420, 90)
    sk.bone("word", "banner", y=6)
    sk.slot("word", "word", "fx_word_time", 380, 70)
    a.move("banner", (0, -700, 0), (0.35, 0, 0, BACK), (1.9, 0, 0), (2.4, 0, 60, IN))
    a.rot("banner", (0, -12), (0.35, 3, OUT), (0.55, 0, INOUT))
    a.size("banner", (1.9, 1, 1), (2.4, 1.4, 1.4, IN))
    a.size("word", (0, 0, 0), (0.35, 0, 0), (0.6, 1.15, 1.15, POP), (0.8, 1, 1, INOUT), (1.3, 1.06, 1.06, INOUT), (1.8, 1, 1))
    for s in ("ribbon", "word"):
        a.alpha(s, (0, 1), (2.0, 1), (2.4, 0))
    a.alpha("shine", (0, 0), (0.45, 0), (0.6, 0.8), (1.9, 0.5), (2.3, 0))
    burst(sk, a, "star", 10, "fx_star", 24, 230, 0.45, 1.4, start_angle=0, spin=300, fall=60, additive=False, s1=0.6,
          jitter=20)
    a.duration = 2.4
    return sk


def tiantianquan_guangqiu():
    """The colour bomb firing: a throbbing orb of light with rays in turning candy colours."""
    sk = Skel("tiantianquan_guangqiu")
    a = sk.anim("tiantianquan_guangqiu")
    flash(sk, a, "orb", "fx_glow", 110, 0, 0.1, 0.6, colour="ffffff", s0=0.4, s1=1.3)
    sk.bone("rays")
    sk.slot("rays", "rays", "fx_flare", 150, 150, alpha=0, colour="ff8ad0", additive=True)
    a.rot("rays", (0, 0), (0.6, 150))
    a.size("rays", (0, 0.3, 0.3), (0.2, 1.1, 1.1, OUT), (0.6, 1.3, 1.3))
    a.tint("rays", (0, "ff8ad000"), (0.1, "ff8ad0ff"), (0.25, "ffd24aff"), (0.4, "6ac8ffff"), (0.6, "b07aff00"))
    flash(sk, a, "ring", "fx_ring", 110, 0.05, 0.1, 0.5, colour="ffffff", s0=0.3, s1=1.6)
    a.duration = 0.6
    return sk


def tiantianquan():
    """The colour bomb's standby over its picture: a glint sweeps it and sprinkles twinkle."""
    sk = Skel("tiantianquan")
    a = sk.anim("tiantianquan2")
    sk.bone("sweep", x=-30, y=30, rotation=-45)
    sk.slot("sweep", "sweep", "fx_ray", 80, 12, alpha=0, colour="ffffff", additive=True, rot=90)
    a.move("sweep", (0, 0, 0), (0.5, 60, -60, INOUT))
    a.alpha("sweep", (0, 0), (0.15, 0.8), (0.4, 0.8), (0.5, 0))
    for i, (x, y, t) in enumerate([(-14, 16, 0.3), (16, 10, 0.55), (4, -18, 0.8)]):
        name = "tw%d" % (i + 1)
        sk.bone(name, x=x, y=y)
        sk.slot(name, name, "fx_spark", 20, 20, alpha=0, additive=True)
        a.size(name, (0, 0, 0), (t, 0, 0), (t + 0.12, 1, 1, OUT), (t + 0.3, 0, 0, IN))
        a.alpha(name, (0, 0), (t, 1, "stepped"), (t + 0.3, 1))
    a.duration = 1.2
    return sk


# ---- layer effects of a level's obstacles ----

def cane_bits(sk, a, prefix, t0, t1, n=8, dist=48):
    burst(sk, a, prefix, n, "fx_confetti", 12, dist, t0, t1, colours=("ff3a5a", "ffffff"), start_angle=70, spin=500, fall=36,
          additive=False, s1=0.7)


def bangbangtang_caise():
    """A candy cane's first hit: its crook cracks off, spins away and candy bits fly."""
    sk = Skel("bangbangtang_caise")
    a = sk.anim("bangbangtang_caise")
    sk.bone("crook", x=-6, y=20)
    sk.slot("crook", "crook", "cane_2", 69, 76, y=-20, x=6)
    a.alpha("crook", (0, 1), (0.1, 1), (0.6, 0))
    a.move("crook", (0.08, 0, 0), (0.6, -34, 20, OUT))
    a.rot("crook", (0.08, 0), (0.6, 160, OUT))
    a.size("crook", (0, 1, 1), (0.08, 1.08, 0.92), (0.6, 0.5, 0.5))
    a.tint("crook", (0, "ffffffff"), (0.06, "ffd0d8ff"), (0.12, "ffffffff"))
    flash(sk, a, "crack", "fx_flare", 70, 0.05, 0.08, 0.3, colour="ffffff", s0=0.3, s1=0.9, y=18)
    cane_bits(sk, a, "bit", 0.08, 0.6, 6, 40)
    a.duration = 0.6
    return sk


def bangbangtang_fense():
    """A candy cane removed: the short stick shakes, bursts into red and white bits with a pink flash."""
    sk = Skel("bangbangtang_fense")
    a = sk.anim("bangbangtang_fense")
    sk.bone("stick")
    sk.slot("stick", "stick", "cane_1", 69, 76)
    a.rot("stick", (0, 0), (0.04, 8), (0.08, -8), (0.12, 6), (0.16, 0))
    a.size("stick", (0.12, 1, 1), (0.2, 1.2, 1.2, OUT))
    a.alpha("stick", (0, 1), (0.16, 1), (0.24, 0))
    flash(sk, a, "glow", "fx_glow", 96, 0.14, 0.2, 0.5, colour="ffc0d0", s0=0.4, s1=1.3)
    flash(sk, a, "ring", "fx_ring", 90, 0.16, 0.2, 0.5, colour="ff8aa0", s0=0.3, s1=1.2)
    cane_bits(sk, a, "bit", 0.16, 0.7, 10, 56)
    a.duration = 0.7
    return sk


def huafubing():
    """A box loses a layer: the cherries fly off ("huafubing_yintao"), the cream splashes ("huafubing_naiyou"),
    the waffle breaks into crumbs with a puff of sugar dust ("huafubing_huafubing")."""
    sk = Skel("huafubing")
    a = sk.anim("huafubing_yintao")
    burst(sk, a, "cherry", 3, "fx_cherry", 22, 44, 0, 0.6, start_angle=90, spread=120, spin=200, fall=50, additive=False,
          s1=0.8, y=22)
    burst(sk, a, "ccream", 4, "fx_cream", 20, 34, 0.02, 0.55, start_angle=45, spread=90, spin=90, fall=30, additive=False,
          s1=0.6, y=20)
    flash(sk, a, "cglow", "fx_glow", 80, 0, 0.05, 0.3, colour="ffe0e8", s0=0.4, s1=1.1, y=18)
    a.duration = 0.6
    a = sk.anim("huafubing_naiyou")
    burst(sk, a, "cream", 6, "fx_cream", 24, 46, 0, 0.55, start_angle=30, spin=120, fall=40, additive=False, s1=0.6, y=14)
    flash(sk, a, "nglow", "fx_glow", 90, 0, 0.05, 0.32, colour="fff8e8", s0=0.4, s1=1.2, y=10)
    a.duration = 0.6
    a = sk.anim("huafubing_huafubing")
    burst(sk, a, "crumb", 10, "fx_crumb", 18, 62, 0, 0.6, start_angle=15, spin=400, fall=50, additive=False, s1=0.7, jitter=25)
    for i in range(3):
        name = "dust%d" % (i + 1)
        x = (i - 1) * 22
        sk.bone(name, x=x, y=-6)
        sk.slot(name, name, "fx_puff", 50, 40, alpha=0, colour="ffe8c0")
        a.move(name, (0.02, 0, 0), (0.6, x * 0.6, 26, OUT))
        a.size(name, (0.02, 0.5, 0.5), (0.6, 1.3, 1.3, OUT))
        a.alpha(name, (0, 0), (0.05, 0.8), (0.6, 0))
    flash(sk, a, "wglow", "fx_glow", 100, 0, 0.05, 0.35, colour="fff0c8", s0=0.4, s1=1.3)
    a.duration = 0.6
    return sk


def zhishi():
    """Ice under a piece: broken away ("zhishi": shards burst with a frosty flash) or cracked ("naiyouzhishi":
    a white crack flash and a few chips)."""
    sk = Skel("zhishi")
    a = sk.anim("zhishi")
    flash(sk, a, "frost", "fx_glow", 100, 0, 0.05, 0.4, colour=ICE, s0=0.5, s1=1.3)
    burst(sk, a, "shard", 8, "fx_ice_a", 20, 52, 0, 0.5, start_angle=20, spin=300, fall=30, additive=False, s1=0.6)
    burst(sk, a, "chip", 6, "fx_ice_b", 14, 36, 0.03, 0.5, start_angle=50, spin=-250, fall=24, additive=False, s1=0.5)
    a.duration = 0.5
    a = sk.anim("naiyouzhishi")
    flash(sk, a, "crack", "fx_flare", 80, 0, 0.04, 0.3, colour="ffffff", s0=0.4, s1=1.0, spin=15)
    burst(sk, a, "bit", 4, "fx_ice_b", 14, 30, 0, 0.45, start_angle=45, spin=200, fall=20, additive=False, s1=0.6)
    a.duration = 0.45
    return sk


def suolian():
    """A chain: weakened ("suolian00": the chain jolts, links burst off and it flashes) or broken ("suolian01":
    the chain snaps apart, its links fly and fall)."""
    sk = Skel("suolian")
    sk.bone("chain")
    sk.slot("chain", "chain", "chain_1", 69, 76, alpha=0)
    a = sk.anim("suolian00")
    a.alpha("chain", (0, 1), (0.3, 1), (0.45, 0))
    a.rot("chain", (0, 0), (0.05, 6), (0.1, -6), (0.15, 4), (0.2, 0))
    a.size("chain", (0, 1, 1), (0.06, 1.12, 1.12, OUT), (0.2, 1, 1))
    a.tint("chain", (0, "ffffffff"), (0.05, "fff0a0ff"), (0.2, "ffffffff"))
    flash(sk, a, "flash", "fx_flare", 70, 0.02, 0.06, 0.3, colour="ffffff", s0=0.4, s1=1.0)
    burst(sk, a, "link", 4, "fx_link", 16, 40, 0.04, 0.5, start_angle=45, spin=300, fall=26, additive=False, s1=0.8)
    a.duration = 0.5
    a = sk.anim("suolian01")
    a.alpha("chain", (0, 1), (0.1, 1), (0.2, 0))
    a.size("chain", (0, 1, 1), (0.1, 1.2, 1.2, OUT))
    flash(sk, a, "snap", "fx_flare", 90, 0.05, 0.1, 0.4, colour="fff4c0", s0=0.4, s1=1.3, spin=25)
    burst(sk, a, "piece", 8, "fx_link", 18, 56, 0.08, 0.6, start_angle=20, spin=400, fall=44, additive=False, s1=0.8)
    a.duration = 0.6
    return sk


def baozha_suipian():
    """A cloud (or ice cover) blown away ("suipian"): puffs scatter and thin out, with sparkles."""
    sk = Skel("baozha_suipian")
    a = sk.anim("suipian")
    drift(sk, a, "puff", 6, "fx_puff", 44, 36, 30, 12, 40, 8, 0, 0.6, 1, 1.3, [(0, 1), (0.25, 0.9), (0.6, 0)])
    burst(sk, a, "spark", 5, "fx_spark", 16, 44, 0.05, 0.5, colours=("ffffff", "d8e8ff"), start_angle=90, s1=0.2)
    a.duration = 0.6
    return sk


DIRECTIONS = (("xia", 0, CELL_H), ("shang", 0, -CELL_H), ("you", -CELL_W, 0), ("zuo", CELL_W, 0))


def bingshang():
    """A cloud spreading onto a cell from its neighbour: "xia" comes down from above, "shang" up from below,
    "you" from the left, "zuo" from the right; puffs roll over and swell into a cloud."""
    sk = Skel("bingshang")
    sk.bone("cloud")
    offsets = [(-14, 6), (12, 10), (0, -8), (-4, 14)]
    for i, (x, y) in enumerate(offsets):
        name = "puff%d" % (i + 1)
        sk.bone(name, "cloud", x=x, y=y)
        sk.slot(name, name, "fx_puff", 40, 32, alpha=0)
    for label, fx, fy in DIRECTIONS:
        a = sk.anim(label)
        a.move("cloud", (0, fx * 0.7, fy * 0.7), (0.4, 0, 0, OUT))
        a.size("cloud", (0, 0.4, 0.4), (0.35, 1.15, 1.15, BACK), (0.5, 1, 1))
        for i in range(len(offsets)):
            name = "puff%d" % (i + 1)
            t = i * 0.05
            a.alpha(name, (0, 0), (t + 0.1, 1), (0.42, 1), (0.5, 0))
            a.rot(name, (0, 0), (0.5, 40 if i % 2 else -40))
        a.duration = 0.5
    return sk


def dicengbing():
    """The lower layer of a spreading cloud (its shadow on the cell), travelling in from the same side."""
    sk = Skel("dicengbing")
    sk.bone("shadow")
    sk.slot("shadow", "shadow", "cloud_bg", 69, 76, alpha=0)
    for label, fx, fy in DIRECTIONS:
        a = sk.anim(label)
        a.move("shadow", (0, fx, fy), (0.5, 0, 0, OUT))
        a.size("shadow", (0, 0.6, 0.6), (0.5, 1, 1, OUT))
        a.alpha("shadow", (0, 0), (0.2, 0.8), (0.5, 1))
        a.duration = 0.5
    return sk


def wuqi():
    """Mist blowing along +x into the cell ahead of a spreading cloud (turned by the direction)."""
    sk = Skel("wuqi")
    a = sk.anim("wuqi")
    for i in range(4):
        name = "mist%d" % (i + 1)
        y = (i % 2 * 2 - 1) * 10
        sk.bone(name, x=-CELL_W, y=y)
        sk.slot(name, name, "fx_puff", 34, 26, alpha=0, colour="e8e4ff")
        t = i * 0.06
        a.move(name, (t, 0, 0), (t + 0.36, CELL_W + 10, -y * 0.5, OUT))
        a.size(name, (t, 0.5, 0.5), (t + 0.36, 1.2, 1.0))
        a.alpha(name, (0, 0), (t, 0, "linear"), (t + 0.08, 0.85), (t + 0.36, 0))
    a.duration = 0.55
    return sk


def suipian():
    """A stone breaks open: a jolt of dust, grey-brown slabs that tumble away and fall, chips and a little smoke."""
    sk = Skel("suipian")
    a = sk.anim("suipian")
    flash(sk, a, "crack", "fx_flare", 84, 0, 0.04, 0.25, colour="fff6e0", s0=0.5, s1=1.1, spin=20)
    burst(sk, a, "slab", 6, "fx_ice_a", 30, 58, 0.02, 0.55, colours=("a89a8c", "8c7e70", "b8aca0"), start_angle=30,
          spin=280, fall=40, additive=False, s1=0.7)
    burst(sk, a, "chip", 8, "fx_ice_b", 15, 46, 0.04, 0.5, colours=("cfc4b8", "7a6e62"), start_angle=10, spin=-320,
          fall=30, additive=False, s1=0.5)
    flash(sk, a, "dust", "fx_smoke", 80, 0.03, 0.12, 0.6, colour="d8ccc0", s0=0.5, s1=1.4, additive=False, alpha=0.7)
    a.duration = 0.6
    return sk


ALL = [jibenxiaochu, hengxiangxiaochu, baozha, shengcheng, dianliu, jizhong01, chuizi, mofabang, liuxing, ingdutiao,
       tiantianquanduixiao, chocolatetime, tiantianquan_guangqiu, tiantianquan, bangbangtang_caise, bangbangtang_fense,
       huafubing, zhishi, suolian, suipian, baozha_suipian, bingshang, dicengbing, wuqi]
