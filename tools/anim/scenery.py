"""Animations of the board's furniture, the tutorials, the level map, the home screen and the popups."""
import math

from skel import BACK, IN, INOUT, OUT, POP, Skel, burst, flash, pulse, squash

CELL_W, CELL_H = 69, 76.26316
CANDY = ("ff5a7a", "ffa53a", "ffe04a", "6ad86a", "5ab4ff", "b07aff")


def loop_turn(a, bone, dur, degrees=-360):
    a.rot(bone, (0, 0), (dur, degrees))


def xuanzekuang():
    """The selected piece's frame: a golden outline that breathes, with a glint running round its corners."""
    sk = Skel("xuanzekuang")
    sk.bone("frame")
    sk.slot("halo", "frame", "fx_select", 80, 88, colour="ffd24a", alpha=0.6, additive=True)
    sk.slot("frame", "frame", "fx_select", 76, 84, colour="fff0a0")
    sk.bone("glint")
    sk.slot("glint", "glint", "fx_spark", 20, 20, additive=True)
    a = sk.anim("xuanzekuang")
    pulse(a, "frame", 0, 0.8, 1, 1.05)
    a.alpha("halo", (0, 0.4, INOUT), (0.4, 0.9, INOUT), (0.8, 0.4))
    corners = [(-32, 36), (32, 36), (32, -36), (-32, -36), (-32, 36)]
    a.move("glint", *[(i * 0.2, x, y) for i, (x, y) in enumerate(corners)])
    a.rot("glint", (0, 0), (0.8, 360))
    a.duration = 0.8
    return sk


def paopao():
    """The balloon that carries a piece through a belt's end: "qiqiu" wobbles it, "baozha" bursts it."""
    sk = Skel("paopao")
    sk.bone("bubble")
    sk.slot("bubble", "bubble", "fx_bubble", 120, 120)
    a = sk.anim("qiqiu")
    a.size("bubble", (0, 1, 1, INOUT), (0.3, 1.05, 0.96, INOUT), (0.6, 0.96, 1.05, INOUT), (0.9, 1, 1))
    a.rot("bubble", (0, 0, INOUT), (0.45, 8, INOUT), (0.9, 0))
    a.duration = 0.9
    a = sk.anim("baozha")
    a.size("bubble", (0, 1, 1), (0.08, 1.25, 1.25, OUT))
    a.alpha("bubble", (0, 1), (0.1, 0))
    burst(sk, a, "drop", 8, "fx_spark", 26, 80, 0.04, 0.4, colours=("ffffff", "c8f0ff"), start_angle=0, s1=0.2)
    flash(sk, a, "pop", "fx_ring", 128, 0.02, 0.06, 0.35, colour="e0f8ff", s0=0.8, s1=1.6)
    a.duration = 0.4
    return sk


def chulukou():
    """A portal's mouths: "lukou" under the cell where pieces leave (sparkles are drawn in), "chukou" above the
    cell where they come out (sparkles rise out of it)."""
    sk = Skel("chulukou")
    sk.bone("portal")
    sk.slot("glow", "portal", "fx_glow", 90, 34, colour="9a7aff", alpha=0.7, additive=True)
    sk.slot("portal", "portal", "fx_portal", 70, 26)
    for name, inward in (("lukou", True), ("chukou", False)):
        a = sk.anim(name)
        pulse(a, "portal", 0, 1.0, 1, 1.06, 2)
        a.alpha("glow", (0, 0.5, INOUT), (0.5, 0.9, INOUT), (1.0, 0.5))
        for i in range(3):
            b = "%s_mote%d" % (name, i + 1)
            x = (i - 1) * 18
            sk.bone(b, x=x)
            sk.slot(b, b, "fx_spark", 12, 12, alpha=0, colour="e0d8ff", additive=True)
            t = i * 0.33
            far = (x * 0.3, 30) if inward else (x * 1.2, 34)
            start, end = (far, (0, 0)) if inward else ((0, 0), far)
            a.move(b, (0, start[0], start[1]), (t, start[0], start[1], "stepped"), (t + 0.001, start[0], start[1], OUT),
                   (min(t + 0.6, 1.0), end[0], end[1]))
            a.alpha(b, (0, 0), (t, 0, "linear"), (t + 0.1, 1), (min(t + 0.6, 1.0), 0))
        a.duration = 1.0
    return sk


def bushu():
    """"bushutixing": a pointer that bounces over a glowing ring (the moves warning on the level screen, the
    current level on the map)."""
    sk = Skel("bushu")
    sk.bone("ring")
    sk.slot("ring", "ring", "fx_ring", 110, 110, colour="ff7a4a", additive=True)
    sk.slot("glow", "ring", "fx_glow", 90, 90, colour="ffb070", alpha=0.5, additive=True)
    sk.bone("arrow", y=62)
    sk.slot("arrow", "arrow", "fx_arrow", 36, 40)
    a = sk.anim("bushutixing")
    pulse(a, "ring", 0, 0.9, 0.85, 1.08)
    a.alpha("ring", (0, 0.5, INOUT), (0.45, 1, INOUT), (0.9, 0.5))
    a.move("arrow", (0, 0, 14, IN), (0.4, 0, 0, OUT), (0.9, 0, 14))
    a.size("arrow", (0.35, 1, 1), (0.42, 1.12, 0.88), (0.55, 1, 1))
    a.duration = 0.9
    return sk


def guangbo():
    """The tutorial finger's tap: two rings of light spread from it."""
    sk = Skel("guangbo")
    a = sk.anim("guangbo")
    flash(sk, a, "tap", "fx_glow", 60, 0, 0.05, 0.4, colour="ffffff", s0=0.5, s1=1.0, alpha=0.9)
    flash(sk, a, "ring1", "fx_ring", 100, 0, 0.05, 0.5, colour="fff0a0", s0=0.2, s1=1.1)
    flash(sk, a, "ring2", "fx_ring", 100, 0.15, 0.2, 0.6, colour="ffffff", s0=0.2, s1=1.0)
    a.duration = 0.6
    return sk


def daojupaopao():
    """The bubble round a booster's icon: it wobbles and a glint slides over it."""
    sk = Skel("daojupaopao")
    sk.bone("bubble")
    sk.slot("bubble", "bubble", "fx_bubble", 104, 104)
    sk.bone("glint", "bubble", x=-24, y=24)
    sk.slot("glint", "glint", "fx_spark", 22, 22, alpha=0, additive=True)
    a = sk.anim("daojupaopao")
    a.size("bubble", (0, 1, 1, INOUT), (0.25, 1.06, 0.95, INOUT), (0.5, 0.96, 1.04, INOUT), (0.75, 1.02, 0.99, INOUT), (1.0, 1, 1))
    a.alpha("glint", (0, 0), (0.2, 1), (0.6, 0))
    a.size("glint", (0, 0.3, 0.3), (0.3, 1.2, 1.2, OUT), (0.6, 0.3, 0.3))
    a.rot("glint", (0, 0), (0.6, 120))
    a.duration = 1.0
    return sk


def suo():
    """A booster unlocked: the lock's shackle springs open, the lock drops and sparkles burst."""
    sk = Skel("suo")
    sk.bone("lock")
    sk.bone("shackle", "lock", x=12, y=14)
    sk.slot("shackle", "shackle", "fx_lock_shackle", 30, 28, x=-12, y=4)
    sk.slot("body", "lock", "fx_lock_body", 40, 34, y=-8)
    a = sk.anim("suo")
    a.size("lock", (0, 1, 1), (0.1, 1.15, 0.88, OUT), (0.2, 1, 1))
    a.move("shackle", (0.15, 0, 0), (0.28, 0, 12, BACK))
    a.rot("shackle", (0.2, 0), (0.32, -40, BACK))
    a.move("lock", (0.4, 0, 0), (0.8, 0, -40, IN))
    a.alpha("body", (0, 1), (0.5, 1), (0.8, 0))
    a.alpha("shackle", (0, 1), (0.5, 1), (0.8, 0))
    flash(sk, a, "open", "fx_flare", 100, 0.2, 0.26, 0.6, colour="fff4c0", s0=0.3, s1=1.2, spin=30)
    burst(sk, a, "spark", 6, "fx_spark", 18, 50, 0.22, 0.7, colours=("ffffff", "ffe07a"), start_angle=90, s1=0.2)
    a.duration = 0.8
    return sk


# ---- the level map ----

def pengquanchi():
    """The pink fountain of the map (the levelui pictures, drawn to match the map): the jet spurts, drops arc
    out of it and fall back into the basin."""
    sk = Skel("pengquanchi")
    sk.bone("jet", y=26)
    sk.slot("jet", "jet", "deco_fountain_jet", 40, 110, y=55)
    sk.bone("basin")
    sk.slot("basin", "basin", "deco_fountain", 150, 120)
    a = sk.anim("penquanchi")
    a.size("jet", (0, 1, 1, INOUT), (0.3, 1, 1.12, INOUT), (0.9, 1, 0.86, INOUT), (1.2, 1, 1))
    for i in range(5):
        name = "drop%d" % (i + 1)
        side = -1 if i % 2 else 1
        sk.bone(name, y=120)
        sk.slot(name, name, "deco_drop", 16, 20, alpha=0)
        t = i * 0.15
        flight = 0.6
        dx = side * (30 + 10 * (i % 3))
        a.move(name, (0, 0, 0), (t, 0, 0, "stepped"), (t + 0.001, 0, 0, OUT), (t + flight * 0.4, dx * 0.4, 18, IN),
               (t + flight, dx, -78))
        a.alpha(name, (0, 0), (t, 0, "stepped"), (t + 0.001, 1), (t + flight * 0.7, 1), (t + flight, 0))
    a.duration = 1.2
    return sk


def fengche():
    """The map's windmill: its sails turn."""
    sk = Skel("fengche")
    sk.bone("mill")
    sk.slot("mill", "mill", "deco_windmill", 120, 190)
    sk.bone("sails", y=51)
    sk.slot("sails", "sails", "deco_windmill_sails", 190, 190)
    a = sk.anim("fengche")
    loop_turn(a, "sails", 3.0)
    a.duration = 3.0
    return sk


def shuiche():
    """The map's water wheel turns in its stream, throwing drops off its paddles."""
    sk = Skel("shuiche")
    sk.bone("wheel", y=15)
    sk.slot("wheel", "wheel", "deco_waterwheel", 130, 130)
    sk.bone("base", y=-5)
    sk.slot("base", "base", "deco_waterwheel_base", 170, 100)
    a = sk.anim("shuiche")
    loop_turn(a, "wheel", 4.0, 360)
    for i in range(3):
        name = "splash%d" % (i + 1)
        sk.bone(name, "base", x=-52 - i * 6, y=22)
        sk.slot(name, name, "deco_drop", 12, 15, alpha=0)
        t = i * 1.3
        a.move(name, (t, 0, 0), (t + 0.45, -12, 14, OUT), (t + 0.8, -18, -6, IN))
        a.alpha(name, (0, 0), (t, 0, "linear"), (t + 0.05, 1), (t + 0.8, 0))
    a.duration = 4.0
    return sk


def shandianqiu():
    """The map's plasma globe: "shandianqiu_daqiu" the big one, "shandianqiu_xiaoqiu" a smaller one; light
    flickers in it and bolts turn round its core."""
    sk = Skel("shandianqiu")
    sk.bone("globe")
    sk.bone("core", "globe", y=14)
    sk.slot("halo", "core", "fx_glow", 120, 120, colour="c8a8ff", alpha=0.5, additive=True)
    sk.slot("globe", "globe", "deco_orb", 100, 124)
    sk.slot("core", "core", "fx_glow", 44, 44, colour="e0c8ff", additive=True)
    sk.slot("bolt", "core", "deco_orb_bolt", 60, 70, additive=True)
    for i in range(3):
        b = sk.bone("bolt%d" % (i + 1), "core", rotation=i * 120)
        sk.slot("bolt%d" % (i + 1), b, "fx_bolt_a", 34, 12, att="fx_bolt_a", additive=True, x=17, colour="d8b0ff")
        sk.region("bolt%d" % (i + 1), "fx_bolt_b", "fx_bolt_b", 34, 12, x=17)
    for name, s in (("shandianqiu_daqiu", 1.0), ("shandianqiu_xiaoqiu", 0.7)):
        a = sk.anim(name)
        a.size("globe", (0, s, s))
        pulse(a, "core", 0, 1.2, 1, 1.25, 3)
        a.alpha("bolt", (0, 1), (0.14, 1), (0.18, 0.2), (0.28, 0.2), (0.32, 0.9), (0.56, 0.9), (0.64, 0), (1.2, 0))
        a.alpha("halo", (0, 0.5, INOUT), (0.3, 0.8, INOUT), (0.6, 0.4, INOUT), (1.2, 0.5))
        for i in range(3):
            b = "bolt%d" % (i + 1)
            a.rot(b, (0, 0, INOUT), (0.6, 50 if i % 2 else -50, INOUT), (1.2, 0))
            a.show(b, *[(k * 0.1, "fx_bolt_a" if (k + i) % 2 else "fx_bolt_b") for k in range(12)])
        a.duration = 1.2
    return sk


SEASONS = ("xiatian", "qiutian", "dongtian", "chuntian")


def shuijingqiu():
    """The stage's crystal ball, played once as a stage opens ("shuijingqiu_xiatian", "_qiutian",
    "_dongtian", "_chuntian"). It lies over the ball the map picture draws at the road's end (the same
    picture, 55 above the map's point): it glows in its season's colour, shakes, its emblem rises and spins,
    and it bursts in light."""
    tints = {"xiatian": "fff0b0", "qiutian": "ffc8a0", "dongtian": "d0e8ff", "chuntian": "d8ffc8"}
    sk = Skel("shuijingqiu")
    sk.bone("ball", y=55)
    sk.bone("glow", y=80)
    sk.slot("glow", "glow", "deco_crystal_glow", 220, 220, alpha=0, additive=True)
    sk.slot("ball", "ball", "deco_crystal", 150, 190)
    sk.bone("emblem", y=80)
    sk.slot("emblem", "emblem", "fx_season_xiatian", 56, 56, att="fx_season_xiatian", alpha=0)
    for s in SEASONS[1:]:
        sk.region("emblem", "fx_season_" + s, "fx_season_" + s, 56, 56)
    for s in SEASONS:
        a = sk.anim("shuijingqiu_" + s)
        a.show("emblem", (0, "fx_season_" + s))
        a.tint("ball", (0, "ffffffff"), (0.5, tints[s] + "ff"), (1.5, tints[s] + "ff"), (1.8, "ffffffff"))
        a.tint("glow", (0, tints[s] + "00"), (0.2, tints[s] + "b0"), (1.2, tints[s] + "ff"), (1.8, tints[s] + "00"))
        a.size("glow", (0, 0.2, 0.2, OUT), (1.1, 1.6, 1.6), (1.35, 2.4, 2.4), (1.8, 2.6, 2.6))
        a.rot("glow", (0, 0), (1.8, 150))
        a.rot("ball", (0, 0), (0.36, 0), (0.45, -4), (0.54, 4), (0.63, -4), (0.72, 4), (0.81, -4), (0.9, 4), (0.99, -4),
              (1.08, 4), (1.14, 0))
        a.size("ball", (1.1, 1, 1), (1.2, 1.06, 1.06, IN), (1.5, 0.96, 0.96, OUT), (1.8, 1, 1))
        a.alpha("emblem", (0, 0), (0.3, 1), (1.4, 1), (1.6, 0))
        a.move("emblem", (0, 0, -10), (0.8, 0, 12, OUT), (1.4, 0, 40, IN))
        a.size("emblem", (0, 0.5, 0.5), (0.8, 1.3, 1.3, BACK), (1.4, 1.6, 1.6))
        a.rot("emblem", (0, 0), (1.4, 360, INOUT))
        flash(sk, a, "light_" + s, "fx_flare", 260, 1.2, 1.35, 1.8, colour="ffffff", s0=0.3, s1=1.6, spin=40, y=80)
        burst(sk, a, "sparkle_" + s, 10, "map_spark", 28, 120, 1.1, 1.7, colours=("ffffff", "ffe07a"), start_angle=0, y=80,
              s1=0.3)
        a.duration = 1.8
    return sk


def fangzi():
    """The map's gingerbread house: smoke puffs rise from its chimney."""
    sk = Skel("fangzi")
    sk.bone("chimney", x=29, y=58)
    sk.bone("house")
    a = sk.anim("fangzi")
    for i in range(3):
        name = "smoke%d" % (i + 1)
        sk.bone(name, "chimney")
        sk.slot(name, name, "deco_smoke", 40, 40, alpha=0)
        t = i * 0.7
        a.move(name, (t, 0, 0), (t + 1.4, 12, 54, OUT))
        a.size(name, (t, 0.35, 0.35), (t + 1.4, 1.1, 1.1))
        a.alpha(name, (0, 0), (t, 0, "linear"), (t + 0.1, 0.85), (t + 0.6, 0.85), (t + 1.4, 0))
    sk.slot("house", "house", "deco_house", 150, 150)
    a.size("house", (0, 1, 1, INOUT), (1.4, 1.01, 0.99, INOUT), (2.8, 1, 1))
    a.duration = 2.8
    return sk


def diaoluo():
    """Leaves drifting down over the autumn map, rocking as they fall."""
    sk = Skel("diaoluo")
    a = sk.anim("diaoluo")
    colours = ("ffffff", "ffe0b0", "ffffff", "ffd0a0", "fff0d0")
    for i in range(5):
        name = "leaf%d" % (i + 1)
        x = (i - 2) * 30
        sk.bone(name, x=x, y=70)
        sk.slot(name, name, "deco_leaf", 30, 24, alpha=0, colour=colours[i])
        t = i * 0.5
        a.move(name, (t, 0, 0, INOUT), (t + 0.75, 18, -45, INOUT), (t + 1.5, -6, -90, INOUT), (t + 2.2, 12, -140))
        a.rot(name, (t, -30, INOUT), (t + 0.75, 40, INOUT), (t + 1.5, -30, INOUT), (t + 2.2, 20))
        a.alpha(name, (0, 0), (t, 0, "linear"), (t + 0.3, 1), (t + 1.9, 1), (t + 2.2, 0))
    a.duration = 4.2
    return sk


def kaiqiguanka():
    """A level opens on the map: its padlock shakes and bursts into sparkles, then rays of light turn over the
    button with a glow and twinkling stars. The map stands it 33 above the button (so everything is drawn 33
    lower) and shows its first half second at time scale 0.75: the lock is gone by then."""
    sk = Skel("kaiqiguanka")
    sk.bone("rays", y=-33)
    sk.slot("rays", "rays", "fx_flare", 150, 150, colour="fff0a0", alpha=0, additive=True)
    sk.slot("glow", "rays", "fx_glow", 110, 110, colour="ffe07a", alpha=0, additive=True)
    a = sk.anim("kaiqiguanka")
    loop_turn(a, "rays", 2.0, 180)
    a.size("rays", (0, 0.3, 0.3, OUT), (0.3, 1.1, 1.1, INOUT), (0.8, 0.95, 0.95, INOUT), (1.4, 1.1, 1.1, INOUT), (2.0, 0.95, 0.95))
    a.alpha("rays", (0, 0), (0.2, 0.8), (1.8, 0.8), (2.0, 0))
    a.alpha("glow", (0, 0), (0.2, 0.6), (1.8, 0.6), (2.0, 0))
    sk.bone("lock", x=2, y=-33)
    sk.slot("lock", "lock", "map_lock", 64, 72)
    a.rot("lock", (0, 0), (0.045, -14), (0.105, 14), (0.165, -10), (0.21, 0))
    a.size("lock", (0.21, 1, 1), (0.34, 1.7, 1.7, OUT))
    a.alpha("lock", (0, 1), (0.21, 1), (0.34, 0), (2.0, 0))
    burst(sk, a, "bit", 8, "map_spark", 28, 62, 0.2, 0.38, start_angle=0, s0=0.3, s1=1.0, parent="lock", fade_from=0.5)
    for i in range(4):
        name = "tw%d" % (i + 1)
        ang = 45 + 90 * i
        sk.bone(name, x=math.cos(math.radians(ang)) * 46, y=math.sin(math.radians(ang)) * 46 - 33)
        sk.slot(name, name, "fx_spark", 22, 22, alpha=0, additive=True)
        t = 0.25 + i * 0.4
        a.size(name, (t, 0, 0), (t + 0.25, 1.1, 1.1, OUT), (t + 0.5, 0, 0, IN))
        a.alpha(name, (0, 0), (t, 1, "stepped"), (t + 0.499, 1, "stepped"), (t + 0.5, 0))
    a.duration = 2.0
    return sk


# ---- home screen ----

def gift(name, chest=False):
    """A present on the home screen that jumps ("JUMP"): it crouches, leaps, its lid pops and it lands."""
    sk = Skel(name)
    sk.bone("shadow", y=-26)
    sk.slot("shadow", "shadow", "fx_glow", 60, 14, colour="2a120a", alpha=0.35)
    sk.bone("box", y=-24)
    if chest:
        sk.slot("box", "box", "fx_chest_base", 64, 35, y=18)
        sk.bone("lid", "box", y=34)
        sk.slot("lid", "lid", "fx_chest_lid", 64, 32, y=14)
    else:
        sk.slot("box", "box", "fx_gift_box", 56, 43, y=22)
        sk.bone("lid", "box", y=42)
        sk.slot("lid", "lid", "fx_gift_lid", 64, 37, y=8)
    a = sk.anim("JUMP")
    a.size("box", (0, 1, 1), (0.15, 1.15, 0.82, OUT), (0.3, 0.9, 1.12), (0.6, 1, 1), (0.66, 1.15, 0.85), (0.8, 0.96, 1.04),
           (1.0, 1, 1))
    a.move("box", (0.15, 0, 0, OUT), (0.42, 0, 34, IN), (0.66, 0, 0))
    a.size("shadow", (0.15, 1, 1), (0.42, 0.6, 0.6), (0.66, 1, 1))
    a.move("lid", (0.3, 0, 0, OUT), (0.45, 0, 12, IN), (0.6, 0, 0))
    a.rot("lid", (0.3, 0), (0.45, 8), (0.6, 0))
    flash(sk, a, "sparkle", "fx_spark", 26, 0.4, 0.5, 0.8, colour="ffffff", s0=0.2, s1=1.2, spin=90, x=20, y=40)
    a.duration = 1.0
    return sk


def tiaodonglibao():
    return gift("tiaodonglibao")


def libao():
    return gift("libao", chest=True)


def libaoUI():
    """The invite list's present: it wiggles and glows, waiting to be opened."""
    sk = Skel("libaoUI")
    sk.bone("glow")
    sk.slot("glow", "glow", "fx_glow", 90, 90, colour="ffe07a", alpha=0.6, additive=True)
    sk.bone("box", y=-20)
    sk.slot("box", "box", "fx_gift_box", 46, 35, y=18)
    sk.bone("lid", "box", y=34)
    sk.slot("lid", "lid", "fx_gift_lid", 52, 30, y=6)
    a = sk.anim("libaoui")
    a.rot("box", (0, 0), (0.1, 8), (0.2, -8), (0.3, 6), (0.4, -4), (0.5, 0), (1.2, 0))
    a.move("lid", (0, 0, 0), (0.1, 0, 5), (0.2, 0, 0), (0.3, 0, 4), (0.4, 0, 0))
    pulse(a, "glow", 0, 1.2, 0.9, 1.15)
    a.duration = 1.2
    return sk


# ---- popups ----

def qi2():
    """An up-animal got away ("shengli"): the penguin hops for joy at the top, with confetti."""
    sk = Skel("qi2")
    sk.bone("body", y=-80)
    sk.slot("body", "body", "animal_up_blue", 138, 152, y=76)
    a = sk.anim("shengli")
    for i in range(3):
        t = i * 0.5
        a.size("body", (t, 1, 1), (t + 0.08, 1.12, 0.86, OUT), (t + 0.2, 0.92, 1.1), (t + 0.42, 1, 1), (t + 0.46, 1.1, 0.9),
               (t + 0.5, 1, 1))
        a.move("body", (t + 0.08, 0, 0, OUT), (t + 0.26, 0, 50, IN), (t + 0.44, 0, 0))
    a.rot("body", (0, 0, INOUT), (0.5, -8, INOUT), (1.0, 8, INOUT), (1.5, 0))
    burst(sk, a, "confetti", 12, "fx_confetti", 16, 200, 0.1, 1.5, colours=("ff5a7a", "ffe04a", "5ab4ff", "6ad86a"),
          start_angle=90, spread=160, spin=720, fall=160, additive=False, s1=1.0, y=40, fade_from=0.8)
    a.duration = 1.6
    return sk


def zuihoutongguan():
    """Every level cleared ("zuihoutongguan2"): a trophy rises in turning light, with the words and confetti."""
    sk = Skel("zuihoutongguan")
    sk.bone("rays")
    sk.slot("rays", "rays", "fx_flare", 360, 360, colour="fff0a0", alpha=0, additive=True)
    sk.bone("trophy")
    sk.slot("trophy", "trophy", "fx_trophy", 135, 150)
    sk.bone("word", y=-110)
    sk.slot("word", "word", "fx_word_clear", 300, 70)
    a = sk.anim("zuihoutongguan2")
    a.rot("rays", (0, 0), (3.0, -180))
    a.alpha("rays", (0, 0), (0.5, 0.9), (3.0, 0.9))
    a.move("trophy", (0, 0, -200), (0.5, 0, 10, BACK), (3.0, 0, 10))
    a.size("trophy", (0, 0.3, 0.3), (0.5, 1, 1, BACK), (1.5, 1.05, 1.05, INOUT), (2.5, 1, 1, INOUT), (3.0, 1, 1))
    a.size("word", (0, 0, 0), (0.5, 0, 0), (0.8, 1.15, 1.15, POP), (1.0, 1, 1))
    burst(sk, a, "confetti", 16, "fx_confetti", 16, 300, 0.5, 3.0, colours=("ff5a7a", "ffe04a", "5ab4ff", "6ad86a", "b07aff"),
          start_angle=90, spin=900, fall=260, additive=False, s1=1.0, fade_from=0.8, jitter=20)
    a.duration = 3.0
    return sk


def jiemianxipai():
    """The daily bonus cards ("xipai"): five cards gather in the middle, shuffle and spread back out."""
    sk = Skel("jiemianxipai")
    a = sk.anim("xipai")
    for i in range(5):
        name = "card%d" % (i + 1)
        x = (i - 2) * 110
        sk.bone(name, x=x)
        sk.slot(name, name, "fx_card", 100, 136)
        a.move(name, (0, 0, 0), (0.35, -x, 0, INOUT), (0.5, -x + (i - 2) * 8, 10, INOUT), (0.65, -x - (i - 2) * 8, 0, INOUT),
               (0.8, -x, 0, INOUT), (1.2, 0, 0, BACK))
        a.rot(name, (0, 0), (0.35, (i - 2) * 6, INOUT), (0.8, -(i - 2) * 6, INOUT), (1.2, 0))
    a.duration = 1.2
    return sk


def chest_open(sk, a, coins, big):
    a.size("base", (0, 1, 1), (0.15, 1.1, 0.9), (0.3, 1, 1))
    a.rot("lid", (0.25, 0), (0.4, 35 if big else 25, BACK), (1.4, 30))
    a.move("lid", (0.25, 0, 0), (0.4, -6, 10, OUT))
    flash(sk, a, "light", "fx_flare", 220 if big else 160, 0.3, 0.45, 1.4, colour="fff0a0", s0=0.3, s1=1.2, spin=40, y=30,
          alpha=0.9)
    burst(sk, a, "coin", coins, "fx_coin", 26, 150 if big else 110, 0.35, 1.3, start_angle=90, spread=150, spin=360, fall=120,
          additive=False, s1=1.0, y=30, fade_from=0.8)
    a.draw_order(0, ["light", "base"] + ["coin%d" % i for i in range(1, coins + 1)] + ["lid"])


def dakaibaoxiang():
    """The big invite reward: a chest that opens in a blaze and throws coins ("baoxiang01"; "baoxiang2" is
    the largest tier, with more gold)."""
    sk = Skel("dakaibaoxiang")
    sk.bone("base")
    sk.slot("base", "base", "fx_chest_base", 160, 88)
    sk.bone("lid", "base", x=-76, y=40)
    sk.slot("lid", "lid", "fx_chest_lid", 160, 80, x=76, y=38)
    a = sk.anim("baoxiang01")
    chest_open(sk, a, 8, False)
    a.duration = 1.4
    a = sk.anim("baoxiang2")
    a.size("base", (0, 1, 1), (0.15, 1.12, 0.88), (0.3, 1, 1))
    a.rot("lid", (0.25, 0), (0.4, 38, BACK), (1.6, 32))
    a.move("lid", (0.25, 0, 0), (0.4, -6, 12, OUT))
    flash(sk, a, "blaze", "fx_flare", 260, 0.3, 0.45, 1.6, colour="ffe070", s0=0.3, s1=1.4, spin=60, y=30)
    burst(sk, a, "gold", 14, "fx_coin", 28, 180, 0.35, 1.5, start_angle=90, spread=170, spin=400, fall=140, additive=False,
          s1=1.0, y=30, fade_from=0.8)
    burst(sk, a, "shine", 8, "fx_spark", 30, 150, 0.4, 1.2, start_angle=0, s1=0.2, y=30)
    a.draw_order(0, ["blaze", "light", "base"] + ["coin%d" % i for i in range(1, 9)] + ["gold%d" % i for i in range(1, 15)] +
                 ["shine%d" % i for i in range(1, 9)] + ["lid"])
    a.duration = 1.6
    return sk


def xiangzi():
    """The middle invite reward ("xiangzi"): a present whose lid flies off, with stars."""
    sk = Skel("xiangzi")
    sk.bone("box", y=-40)
    sk.slot("box", "box", "fx_gift_box", 112, 86, y=43)
    sk.bone("lid", "box", y=84)
    sk.slot("lid", "lid", "fx_gift_lid", 128, 74, y=14)
    a = sk.anim("xiangzi")
    a.size("box", (0, 1, 1), (0.2, 1.12, 0.88, OUT), (0.35, 0.95, 1.06), (0.5, 1, 1))
    a.move("lid", (0.3, 0, 0), (0.6, 30, 120, OUT), (1.2, 60, 40, IN))
    a.rot("lid", (0.3, 0), (1.2, -200))
    a.alpha("lid", (0, 1), (0.9, 1), (1.2, 0))
    flash(sk, a, "light", "fx_flare", 200, 0.3, 0.45, 1.3, colour="fff0a0", s0=0.3, s1=1.1, spin=30, y=50)
    burst(sk, a, "star", 8, "fx_star", 26, 130, 0.35, 1.3, start_angle=90, spread=160, spin=300, fall=80, additive=False, y=50,
          s1=0.7)
    a.draw_order(0, ["light", "box"] + ["star%d" % i for i in range(1, 9)] + ["lid"])
    a.duration = 1.3
    return sk


def qiandai():
    """A bag of coins, the first-win gift's centrepiece (so drawn large): "qiandai" drops in and bounces, coins hop
    out; "qiandai2" then sways with a glint."""
    sk = Skel("qiandai")
    sk.bone("bag")  # at the bag's foot: it squashes on the ground
    sk.slot("bag", "bag", "fx_bag", 192, 210, y=105)
    sk.bone("glint", x=-45, y=135)
    sk.slot("glint", "glint", "fx_spark", 40, 40, alpha=0, additive=True)
    a = sk.anim("qiandai")
    a.move("bag", (0, 0, 500), (0.35, 0, 0, IN), (0.5, 0, 36, OUT), (0.62, 0, 0, IN))
    a.size("bag", (0.35, 1, 1), (0.4, 1.18, 0.82), (0.5, 0.95, 1.05), (0.62, 1.08, 0.93), (0.75, 1, 1))
    burst(sk, a, "coin", 6, "fx_coin", 40, 160, 0.4, 1.1, start_angle=90, spread=140, spin=360, fall=110, additive=False, y=150,
          s1=1.0, fade_from=0.8)
    a.duration = 1.1
    a = sk.anim("qiandai2")
    a.rot("bag", (0, 0, INOUT), (0.6, 4, INOUT), (1.8, -4, INOUT), (2.4, 0))
    a.alpha("glint", (0, 0), (0.3, 0, "linear"), (0.5, 1), (0.8, 0))
    a.size("glint", (0.3, 0.3, 0.3), (0.5, 1.2, 1.2, OUT), (0.8, 0.3, 0.3))
    a.duration = 2.4
    return sk


def goumaitishi():
    """A purchase arrived ("goumaitishi"): a ring of sparkles bursts round the item with a flash."""
    sk = Skel("goumaitishi")
    a = sk.anim("goumaitishi")
    flash(sk, a, "flash", "fx_glow", 140, 0, 0.08, 0.6, colour="fff0c0", s0=0.4, s1=1.3)
    flash(sk, a, "ring", "fx_ring", 128, 0.02, 0.08, 0.6, colour="ffd24a", s0=0.3, s1=1.4)
    burst(sk, a, "star", 8, "fx_star", 22, 90, 0.05, 0.8, start_angle=0, spin=270, additive=False, s1=0.4)
    burst(sk, a, "spark", 8, "fx_spark", 20, 70, 0.1, 0.7, colours=("ffffff", "ffe07a"), start_angle=22.5, s1=0.2)
    a.duration = 0.8
    return sk


def loading():
    """The waiting popup's spinner ("animation"): candy-coloured dots round a circle, each swelling in turn."""
    sk = Skel("loading")
    sk.bone("wheel")
    a = sk.anim("animation")
    for i, c in enumerate(CANDY + ("ffffff", "ff8ad0")):
        ang = 90 - i * 45
        name = "dot%d" % (i + 1)
        sk.bone(name, "wheel", x=math.cos(math.radians(ang)) * 34, y=math.sin(math.radians(ang)) * 34)
        sk.slot(name, name, "fx_dot", 18, 18, colour=c)
        t = i * 0.125
        a.size(name, (0, 0.6, 0.6), (t, 0.6, 0.6, OUT), (t + 0.12, 1.35, 1.35, INOUT), (min(t + 0.5, 1.0), 0.6, 0.6))
    loop_turn(a, "wheel", 1.0, -45)
    a.duration = 1.0
    return sk


def skeleton():
    """The hot-air balloon that carries the player to the next stage ("02reqiqiu2"): it rises from below the
    screen, sways past the middle and sails off the top."""
    sk = Skel("skeleton")
    sk.bone("balloon")
    sk.slot("balloon", "balloon", "fx_balloon", 180, 225)
    sk.bone("basket", "balloon", y=-126)
    sk.slot("basket", "basket", "fx_basket", 60, 45)
    sk.bone("rider", "basket", y=26)
    sk.slot("rider", "rider", "animal_up_blue", 46, 51)
    a = sk.anim("02reqiqiu2")
    a.move("balloon", (0, -40, -1000, OUT), (1.6, 0, -360, INOUT), (2.4, 20, -300, IN), (3.4, -20, 400))
    a.rot("balloon", (0, -6, INOUT), (0.8, 5, INOUT), (1.6, -4, INOUT), (2.4, 4, INOUT), (3.4, 0))
    a.rot("rider", (1.4, 0), (1.6, 10), (1.8, -10), (2.0, 0))
    a.size("rider", (1.4, 1, 1), (1.55, 1.1, 0.9), (1.7, 1, 1))
    a.duration = 3.4
    return sk


def paopao002():
    """The balloon that waits at a belt's end to carry pieces round: it floats and sways on its string ("daiji").
    Skins "blue", "green" and "red" tell the belts of a board apart."""
    sk = Skel("paopao002")
    sk.bone("float")
    sk.bone("bubble", "float", y=6)
    sk.slot("glow", "bubble", "fx_glow", 70, 70, colour="ffffff", alpha=0.35, additive=True)
    sk.slot("bubble", "bubble", "fx_bubble", 50, 50)
    sk.bone("shine", "bubble", x=-9, y=10)
    sk.slot("shine", "shine", "fx_spark", 14, 14, alpha=0.8, additive=True)
    for skin, colour in (("blue", "8fd0ff"), ("green", "90f0a0"), ("red", "ff9cb0")):
        sk.region("bubble", "bubble", "fx_bubble", 50, 50, skin=skin, color=colour + "ff")
        sk.region("glow", "glow", "fx_glow", 70, 70, skin=skin, color=colour + "ff")
    a = sk.anim("daiji")
    a.move("float", (0, 0, -3, INOUT), (0.8, 0, 3, INOUT), (1.6, 0, -3))
    a.rot("bubble", (0, -5, INOUT), (0.8, 5, INOUT), (1.6, -5))
    a.size("bubble", (0, 1, 1, INOUT), (0.4, 1.04, 0.97, INOUT), (0.8, 1, 1, INOUT), (1.2, 0.97, 1.04, INOUT), (1.6, 1, 1))
    a.alpha("shine", (0, 0.4, INOUT), (0.8, 1, INOUT), (1.6, 0.4))
    a.duration = 1.6
    return sk


def xiaolong():
    """The mascot on the level's goals panel: it breathes, blinks with a twinkle ("biyan") and nods."""
    sk = Skel("xiaolong")
    sk.bone("glow", y=10)
    sk.slot("glow", "glow", "fx_glow", 150, 150, colour="fff0c0", alpha=0.45, additive=True)
    sk.bone("body", y=-55)
    sk.slot("body", "body", "tck_ts_2", 90, 110, y=55)
    sk.bone("twinkle", "body", x=30, y=100)
    sk.slot("twinkle", "twinkle", "fx_star", 22, 22, alpha=0, colour="fff4a0", additive=True)
    a = sk.anim("biyan")
    squash(a, "body", 0, 2.0, amount=0.035, times=2)
    a.rot("body", (0, 0, INOUT), (1.2, 0, INOUT), (1.45, -5, INOUT), (1.7, 2, INOUT), (2.0, 0))
    a.alpha("glow", (0, 0.3, INOUT), (1.0, 0.6, INOUT), (2.0, 0.3))
    a.alpha("twinkle", (0, 0), (1.3, 0, "linear"), (1.4, 1), (1.7, 0))
    a.size("twinkle", (1.3, 0.3, 0.3), (1.45, 1.2, 1.2, OUT), (1.7, 0.4, 0.4))
    a.rot("twinkle", (1.3, 0), (1.7, 90))
    a.duration = 2.0
    return sk


ALL = [xuanzekuang, paopao, chulukou, bushu, guangbo, daojupaopao, suo, pengquanchi, fengche, shuiche, shandianqiu,
       shuijingqiu, fangzi, diaoluo, kaiqiguanka, tiaodonglibao, libao, libaoUI, qi2, zuihoutongguan, jiemianxipai,
       dakaibaoxiang, xiangzi, qiandai, goumaitishi, loading, skeleton, paopao002, xiaolong]
