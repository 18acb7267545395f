"""Creatures on the board (up-animals, eating animals, countdown bombs, cloud machines) and the boss."""
from skel import BACK, IN, INOUT, OUT, POP, Skel, burst, flash, pulse, squash

CELL_W, CELL_H = 69, 76.26316
FEET = -34  # a piece picture's bottom, from its centre

# Up-animal skins by the piece's base colour, and the penguin picture of each.
UP_SKINS = {"purpoe": "animal_up_purple", "pink": "animal_up_red", "blue": "animal_up_blue", "brown": "animal_up_orange",
            "green": "animal_up_green", "gold": "animal_up_yellow"}


def body(sk, picture, w=69, h=76, feet=FEET, name="body"):
    """A whole picture on a bone whose pivot is at its feet, so squashes keep it standing."""
    sk.bone(name, y=feet)
    sk.slot(name, name, picture, w, h, y=-feet)
    return name


def q1():
    """The up-animal (a penguin, skinned by colour): idles "daiji1" (breathing) and "daiji2" (looks about and
    hops), climbs one cell in "pa02", is collected in "shouji" (a happy spinning leap); "pa01" is the puff of
    snow a pushed piece gets (the penguin itself stays hidden in it)."""
    sk = Skel("q1")
    sk.bone("shadow", y=FEET + 2)
    sk.slot("shadow", "shadow", "fx_glow", 50, 14, colour="2a120a", alpha=0.35)
    body(sk, "animal_up_blue")
    for skin, picture in UP_SKINS.items():
        sk.region("body", "body", picture, 69, 76, skin=skin, y=-FEET)
    a = sk.anim("daiji1")
    squash(a, "body", 0, 1.0, 0.05)
    a.duration = 1.0
    a = sk.anim("daiji2")
    a.rot("body", (0, 0, INOUT), (0.25, 8, INOUT), (0.55, -8, INOUT), (0.8, 0))
    a.move("body", (0.8, 0, 0, OUT), (0.95, 0, 10, IN), (1.1, 0, 0))
    a.size("body", (0.78, 1, 1), (0.82, 1.1, 0.88), (0.9, 0.94, 1.08), (1.1, 1.08, 0.92), (1.2, 1, 1))
    a.size("shadow", (0.8, 1, 1), (0.95, 0.7, 0.7), (1.1, 1, 1))
    a.duration = 1.2
    a = sk.anim("pa02")
    a.size("body", (0, 1, 1), (0.08, 1.12, 0.84, OUT), (0.16, 0.9, 1.14), (0.32, 1, 1), (0.38, 1.14, 0.86), (0.5, 1, 1))
    a.move("body", (0.08, 0, 0, OUT), (0.24, 0, CELL_H + 18, IN), (0.34, 0, CELL_H))
    a.move("shadow", (0.08, 0, 0, INOUT), (0.34, 0, CELL_H))
    a.size("shadow", (0.08, 1, 1), (0.24, 0.5, 0.5), (0.34, 1, 1))
    burst(sk, a, "snow", 4, "fx_puff", 16, 24, 0.3, 0.5, colours=("ffffff",), start_angle=200, spread=140, additive=False,
          s0=0.6, s1=1.0, y=FEET + CELL_H)
    a.duration = 0.5
    a = sk.anim("pa01")
    a.alpha("body", (0, 0))
    a.alpha("shadow", (0, 0))
    burst(sk, a, "puff", 5, "fx_puff", 22, 30, 0, 0.45, start_angle=90, additive=False, s0=0.5, s1=1.2)
    a.duration = 0.45
    a = sk.anim("shouji")
    a.size("body", (0, 1, 1), (0.08, 1.15, 0.82), (0.2, 0.9, 1.15, OUT), (0.45, 1.1, 1.1), (0.6, 1, 1))
    a.move("body", (0.08, 0, 0, OUT), (0.3, 0, 40, IN), (0.5, 0, 20))
    a.rot("body", (0.1, 0), (0.45, 360, INOUT))
    flash(sk, a, "joy", "fx_flare", 110, 0.1, 0.2, 0.6, colour="fff0a0", s0=0.3, s1=1.3, spin=60, y=20)
    burst(sk, a, "star", 6, "fx_star", 14, 56, 0.15, 0.6, start_angle=90, spin=200, fall=20, additive=False, y=20, s1=0.6)
    a.draw_order(0, ["joy", "shadow"] + ["star%d" % i for i in range(1, 7)] + ["body"] + ["snow%d" % i for i in range(1, 5)] +
                 ["puff%d" % i for i in range(1, 6)])
    a.duration = 0.6
    return sk


def guaishou():
    """The eating animal: idles "daiji" (breathing), "daiji2" (chomps the air), "daiji3" (sways); hops one
    cell in "tiaochi1" (up), "tiaochi2" (down) and "tiaochi3" (left; the screen mirrors it for right), with an
    "eat" event when it lands on its prey; "chi" is the big gulp, "shouji" its removal."""
    sk = Skel("guaishou")
    sk.bone("shadow", y=FEET + 2)
    sk.slot("shadow", "shadow", "fx_glow", 54, 14, colour="2a120a", alpha=0.35)
    body(sk, "animal_eat")
    a = sk.anim("daiji")
    squash(a, "body", 0, 1.0, 0.06)
    a.duration = 1.0
    a = sk.anim("daiji2")
    a.size("body", (0, 1, 1), (0.12, 1.1, 0.86, OUT), (0.24, 0.96, 1.06), (0.36, 1.1, 0.86, OUT), (0.5, 0.96, 1.06), (0.7, 1, 1))
    a.duration = 0.8
    a = sk.anim("daiji3")
    a.rot("body", (0, 0, INOUT), (0.3, 10, INOUT), (0.9, -10, INOUT), (1.2, 0))
    a.move("body", (0, 0, 0, INOUT), (0.3, -3, 0, INOUT), (0.9, 3, 0, INOUT), (1.2, 0, 0))
    a.duration = 1.2
    for n, (dx, dy) in ((1, (0, CELL_H)), (2, (0, -CELL_H)), (3, (-CELL_W, 0))):
        a = sk.anim("tiaochi%d" % n)
        lift = 26 if n != 2 else 14
        a.size("body", (0, 1, 1), (0.1, 1.15, 0.8, OUT), (0.2, 0.88, 1.15), (0.4, 0.9, 1.1), (0.45, 1.2, 0.78), (0.6, 1, 1, OUT))
        a.move("body", (0.1, 0, 0, OUT), (0.28, dx * 0.55, dy * 0.55 + lift, IN), (0.44, dx, dy))
        a.move("shadow", (0.1, 0, 0, INOUT), (0.44, dx, dy))
        a.size("shadow", (0.1, 1, 1), (0.28, 0.55, 0.55), (0.44, 1, 1))
        if n == 3:
            a.rot("body", (0.1, 0), (0.28, 12), (0.44, 0))
        a.event(0.44, "eat")
        a.duration = 0.6
    a = sk.anim("chi")
    a.size("body", (0, 1, 1), (0.1, 1.25, 0.75, OUT), (0.2, 0.9, 1.12), (0.3, 1.15, 0.85), (0.4, 0.96, 1.04), (0.5, 1, 1))
    burst(sk, a, "crumb", 6, "fx_crumb", 14, 40, 0.08, 0.5, start_angle=60, spread=240, spin=300, fall=30, additive=False,
          y=10, s1=0.6)
    a.duration = 0.5
    a = sk.anim("shouji")
    a.tint("body", (0, "ffffffff"), (0.06, "ff9a9aff"), (0.14, "ffffffff"), (0.2, "ff9a9aff"), (0.3, "ffffffff"))
    a.rot("body", (0, 0), (0.05, 10), (0.1, -10), (0.15, 8), (0.2, -6), (0.25, 0))
    a.size("body", (0.25, 1, 1), (0.4, 1.12, 1.12, OUT), (0.6, 1, 1))
    burst(sk, a, "star", 5, "fx_star", 14, 46, 0.05, 0.6, start_angle=90, spin=250, fall=20, additive=False, y=30, s1=0.5)
    a.duration = 0.6
    return sk


FUSE = (16, 33)  # the fuse's tip on the countdown bomb picture, from its centre


def zhadanbaozha():
    """The countdown bomb's fuse and end: "dianhuo" (the lit fuse sparkles and fizzes), "yan" (the bomb is
    defused in a puff of smoke), "guang" (the bomb goes off: a great orange flash)."""
    sk = Skel("zhadanbaozha")
    fx, fy = FUSE
    sk.bone("fuse", x=fx, y=fy)
    sk.slot("fuse_glow", "fuse", "fx_glow", 30, 30, colour="ffb43a", additive=True, alpha=0)
    sk.slot("fuse_spark", "fuse", "fx_spark", 22, 22, colour="fff6c0", additive=True, alpha=0)
    a = sk.anim("dianhuo")
    a.alpha("fuse_glow", (0, 0.9))
    a.alpha("fuse_spark", (0, 1))
    a.size("fuse", (0, 1, 1), (0.1, 1.35, 1.35), (0.2, 0.9, 0.9), (0.3, 1.25, 1.25), (0.4, 1, 1))
    a.rot("fuse", (0, 0), (0.4, 180))
    for i, (dx, dy) in enumerate([(9, 12), (-8, 10), (12, -2)]):
        name = "fizz%d" % (i + 1)
        sk.bone(name, "fuse")
        sk.slot(name, name, "fx_spark", 9, 9, colour="ffe07a", additive=True, alpha=0)
        t = i * 0.1
        a.move(name, (t, 0, 0), (t + 0.2, dx, dy, OUT))
        a.alpha(name, (0, 0), (t, 1, "linear"), (t + 0.2, 0))
    a.duration = 0.4
    a = sk.anim("yan")
    for i in range(5):
        import math
        ang = 50 + 40 * i
        x, y = math.cos(math.radians(ang)), math.sin(math.radians(ang))
        name = "smoke%d" % (i + 1)
        sk.bone(name, x=x * 8, y=y * 8)
        sk.slot(name, name, "fx_smoke", 40, 34, alpha=0)
        a.move(name, (0, 0, 0), (0.8, x * 30, y * 24 + 30, OUT))
        a.size(name, (0, 0.4, 0.4), (0.8, 1.4, 1.4, OUT))
        a.alpha(name, (0, 0.9), (0.4, 0.8), (0.8, 0))
    a.alpha("fuse_spark", (0, 1), (0.15, 0))
    a.duration = 0.8
    a = sk.anim("guang")
    flash(sk, a, "blast", "fx_glow", 200, 0, 0.1, 0.6, colour="ff9a3a", s0=0.3, s1=1.6)
    flash(sk, a, "flare", "fx_flare", 180, 0, 0.08, 0.5, colour="fff0a0", s0=0.3, s1=1.5, spin=30)
    flash(sk, a, "ring", "fx_ring", 128, 0.04, 0.1, 0.6, colour="ffd070", s0=0.2, s1=2.2)
    a.duration = 0.6
    return sk


def zbj():
    """The cloud machine: "daiji" (it hums, bobbing, and lets a little cloud rise), "daiji2" (a big puff)."""
    sk = Skel("zbj")
    body(sk, "cloud_machine")
    sk.bone("chimney", y=26)
    for i in range(2):
        sk.bone("cloud%d" % (i + 1), "chimney")
        sk.slot("cloud%d" % (i + 1), "cloud%d" % (i + 1), "fx_puff", 26, 21, alpha=0)
    a = sk.anim("daiji")
    squash(a, "body", 0, 1.6, 0.04, 2)
    for i in range(2):
        name = "cloud%d" % (i + 1)
        t = i * 0.8
        a.move(name, (t, 0, 0), (t + 0.8, (1 - 2 * i) * 6, 22, OUT))
        a.size(name, (t, 0.3, 0.3), (t + 0.8, 1, 1))
        a.alpha(name, (0, 0), (t, 0, "linear"), (t + 0.15, 0.9), (t + 0.8, 0))
    a.duration = 1.6
    a = sk.anim("daiji2")
    a.size("body", (0, 1, 1), (0.1, 1.12, 0.85, OUT), (0.22, 0.92, 1.12, OUT), (0.36, 1.04, 0.97), (0.5, 1, 1))
    burst(sk, a, "big", 3, "fx_puff", 40, 34, 0.12, 0.8, start_angle=90, spread=100, additive=False, s0=0.3, s1=1.3,
          parent="chimney", fade_from=0.6)
    a.duration = 0.8
    return sk


def gesila():
    """The boss. Idles by health: "daiji100" (a calm bob), "daiji3060" (a tired sway), "30daiji01" and
    "30daiji03" (shelled, tinted, trembling); specials "houjiao" (a roar) and "daijibikong" (a lazy stretch);
    hits "shouji01", "shouji02" (a bigger one), "30shouji" (on the shell); "change30" (it shells up),
    "siwang" (it spins away in a burst) and "huixue" (the green sparkles of healing, played alone on a second
    animation: the figure stays hidden in it)."""
    sk = Skel("gesila")
    sk.bone("shadow", y=-92)
    sk.slot("shadow", "shadow", "fx_glow", 150, 34, colour="2a120a", alpha=0.35)
    sk.bone("aura")
    sk.slot("aura", "aura", "fx_glow", 240, 240, colour="b07aff", alpha=0, additive=True)
    body(sk, "boss_large", 200, 200, feet=-96)
    sk.bone("shell")
    sk.slot("shell", "shell", "fx_ring", 230, 230, colour="9a6ad8", alpha=0, additive=True)
    shelled = "c8b0ffff"

    def idle(name, dur, amount, tint=None, tremble=0, sway=0):
        a = sk.anim(name)
        squash(a, "body", 0, dur, amount)
        if sway:
            a.rot("body", (0, 0, INOUT), (dur / 4, sway, INOUT), (3 * dur / 4, -sway, INOUT), (dur, 0))
        if tint:
            a.tint("body", (0, tint))
            a.alpha("shell", (0, 0.55), (dur / 2, 0.8), (dur, 0.55))
            pulse(a, "shell", 0, dur, 1, 1.04)
        if tremble:
            keys = [(i * dur / 12, (tremble if i % 2 else -tremble) if 0 < i < 12 else 0, 0) for i in range(13)]
            a.move("body", *keys)
        a.duration = dur
        return a

    idle("daiji100", 1.2, 0.035)
    idle("daiji3060", 1.4, 0.05, sway=4)
    idle("30daiji01", 1.2, 0.03, tint=shelled)
    a = idle("30daiji03", 1.4, 0.03, tint=shelled, tremble=2)
    a = sk.anim("houjiao")
    a.size("body", (0, 1, 1), (0.3, 0.94, 1.05, INOUT), (0.5, 1.14, 1.1, OUT), (1.0, 1.12, 1.08), (1.4, 1, 1, INOUT))
    a.rot("body", (0, 0), (0.3, 6, INOUT), (0.5, -4), (0.6, 3), (0.7, -3), (0.8, 3), (0.9, -2), (1.0, 0))
    a.alpha("aura", (0, 0), (0.5, 0.9), (1.0, 0.7), (1.4, 0))
    pulse(a, "aura", 0.5, 1.3, 1, 1.2, 4)
    flash(sk, a, "roar", "fx_ring", 128, 0.5, 0.55, 1.0, colour="ffd0ff", s0=0.6, s1=2.4, y=40)
    a.duration = 1.4
    a = sk.anim("daijibikong")
    a.size("body", (0, 1, 1, INOUT), (0.5, 0.92, 1.12, INOUT), (0.9, 0.92, 1.12, INOUT), (1.2, 1.06, 0.95, INOUT), (1.6, 1, 1))
    a.rot("body", (0, 0, INOUT), (0.5, -7, INOUT), (0.9, 7, INOUT), (1.3, 0))
    a.duration = 1.6

    def hit(name, dur, shakes, tint_from="ffffffff", tint_hit="ff8a8aff", stars=4):
        a = sk.anim(name)
        keys = [(0, 0, 0)]
        for i in range(shakes):
            keys.append((0.04 + i * 0.08, -10 + i * 2, 0))
            keys.append((0.08 + i * 0.08, 10 - i * 2, 0))
        keys.append((0.08 + shakes * 0.08, 0, 0))
        a.move("body", *keys)
        a.size("body", (0, 1, 1), (0.05, 1.1, 0.88, OUT), (0.2, 0.96, 1.04), (dur, 1, 1))
        a.tint("body", (0, tint_from), (0.04, tint_hit), (0.2, tint_from))
        burst(sk, a, name + "_star", stars, "fx_star", 22, 110, 0.02, dur, start_angle=60, spread=240, spin=300, fall=30,
              additive=False, y=60, s1=0.5)
        a.duration = dur
        return a

    hit("shouji01", 0.5, 2)
    hit("shouji02", 0.7, 4, stars=7)
    a = hit("30shouji", 0.5, 2, tint_from=shelled, tint_hit="ffffffff", stars=3)
    a.alpha("shell", (0, 0.8), (0.06, 1), (0.5, 0.6))
    a = sk.anim("change30")
    a.tint("body", (0, "ffffffff"), (0.2, "ffffffff"), (0.3, "ffffffff"), (0.5, shelled))
    a.size("body", (0, 1, 1), (0.2, 1.1, 0.9, OUT), (0.35, 0.8, 0.8, IN), (0.6, 1.05, 1.05, BACK), (1.0, 1, 1))
    a.alpha("shell", (0, 0), (0.45, 0), (0.6, 1), (1.0, 0.6))
    a.size("shell", (0.45, 0.5, 0.5), (0.7, 1.05, 1.05, BACK), (1.0, 1, 1))
    flash(sk, a, "change_flash", "fx_flare", 230, 0.3, 0.4, 0.8, colour="ffffff", s0=0.4, s1=1.4, spin=40)
    a.duration = 1.0
    a = sk.anim("siwang")
    a.tint("body", (0, "ffffffff"), (0.1, "ff9a9aff"), (0.2, "ffffffff"), (0.3, "ff9a9aff"), (0.6, "ffffffff"))
    a.rot("body", (0.3, 0), (1.2, 540, IN))
    a.size("body", (0, 1, 1), (0.3, 1.1, 1.1, OUT), (1.2, 0, 0, IN))
    a.move("body", (0.3, 0, 0), (1.2, 0, 90, IN))
    a.alpha("shadow", (0, 0.35), (1.0, 0))
    flash(sk, a, "death_flash", "fx_glow", 300, 1.0, 1.15, 1.5, colour="fff0c0", s0=0.3, s1=1.3)
    burst(sk, a, "death_star", 10, "fx_star", 24, 170, 1.05, 1.5, start_angle=0, spin=400, additive=False, s1=0.4, y=90)
    a.duration = 1.5
    a = sk.anim("huixue")
    a.alpha("body", (0, 0))
    a.alpha("shadow", (0, 0))
    flash(sk, a, "heal_glow", "fx_glow", 230, 0, 0.3, 1.0, colour="7aff8a", s0=0.8, s1=1.2, alpha=0.7, y=20)
    for i in range(6):
        name = "plus%d" % (i + 1)
        x = (i - 2.5) * 28
        sk.bone(name, x=x, y=-40 + (i % 2) * 30)
        sk.slot(name, name, "fx_plus", 26, 26, alpha=0)
        t = i * 0.08
        a.move(name, (t, 0, 0), (t + 0.6, 0, 110, OUT))
        a.size(name, (t, 0.3, 0.3), (t + 0.2, 1.1, 1.1, BACK), (t + 0.6, 0.8, 0.8))
        a.alpha(name, (0, 0), (t, 0, "linear"), (t + 0.1, 1), (t + 0.45, 1), (t + 0.6, 0))
    a.duration = 1.0
    return sk


ALL = [q1, guaishou, zhadanbaozha, zbj, gesila]
