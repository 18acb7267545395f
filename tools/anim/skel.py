"""A small builder for skeleton files (the format of assets/animations/README.md) and the motions the
effects share: bursts of bits flying out, flashes, rings, pulses.

Coordinates are design units with y up; angles are degrees, counter-clockwise. A key is a tuple
(time, values..., [curve]); a curve is "stepped", "linear" (the default) or one of the easings below.

In the file a key's curve shapes the way to the next key. "stepped" is written that way here too: the key
holds until the next one. An easing is mostly written on the key it leads to ((t1, s1, s1, OUT): arrive
at s1 easing out): a timeline whose first key has no easing but a later one has is read that way, and its
easings move to the keys before them when written. A timeline that starts with an easing says how each
key leaves ((t0, 0, 0, OUT), (t1, 0, 10, IN), (t2, 0, 0): up easing out, down easing in) and is kept.
"""
import math

OUT = [0.2, 0.85, 0.35, 1]        # fast start, soft landing
IN = [0.6, 0, 0.85, 0.4]          # slow start, falls away
INOUT = [0.45, 0, 0.55, 1]
BACK = [0.3, 1.6, 0.6, 1]         # overshoots, then settles
POP = [0.2, 2.2, 0.5, 1]          # a stronger overshoot


def r3(v):
    return round(v, 3)


def hexa(colour, alpha=1.0):
    return colour[-6:] + "%02x" % int(round(alpha * 255))


class Skel:
    def __init__(self, name):
        self.name = name
        self.bones = [{"name": "root"}]
        self.slots = []
        self.skins = {"default": {}}
        self.anims = {}

    def bone(self, name, parent="root", x=0, y=0, rotation=0, sx=1, sy=1):
        b = {"name": name, "parent": parent}
        if x:
            b["x"] = r3(x)
        if y:
            b["y"] = r3(y)
        if rotation:
            b["rotation"] = r3(rotation)
        if sx != 1:
            b["scaleX"] = r3(sx)
        if sy != 1:
            b["scaleY"] = r3(sy)
        self.bones.append(b)
        return name

    def slot(self, name, bone, picture, w, h, alpha=1.0, colour="ffffff", additive=False, att=None, hidden=False, **region):
        """A slot showing one picture (its attachment named att, by default the slot's name)."""
        att = att or name
        s = {"name": name, "bone": bone}
        if not hidden:
            s["attachment"] = att
        if alpha != 1.0 or colour != "ffffff":
            s["color"] = hexa(colour, alpha)
        if additive:
            s["blend"] = "additive"
        self.slots.append(s)
        self.region(name, att, picture, w, h, **region)
        return name

    def region(self, slot, att, picture, w, h, skin="default", **kw):
        r = {"picture": picture if picture.endswith(".png") else picture + ".png", "width": r3(w), "height": r3(h)}
        for k, v in kw.items():
            key = {"sx": "scaleX", "sy": "scaleY", "rot": "rotation"}.get(k, k)
            r[key] = r3(v) if isinstance(v, float) else v
        self.skins.setdefault(skin, {}).setdefault(slot, {})[att] = r

    def anim(self, name):
        a = Anim(self, name)
        self.anims[name] = a
        return a

    def doc(self):
        skins = {k: v for k, v in self.skins.items() if v or k == "default"}
        # A draw order may name only the slots it moves: the others keep their setup order, behind them.
        names = [s["name"] for s in self.slots]
        for a in self.anims.values():
            for k in a.order:
                if "order" in k:
                    listed = k["order"]
                    k["order"] = [n for n in names if n not in listed] + listed
        return {"skeleton": {"name": self.name, "units": "design units, y up, degrees counter-clockwise"},
                "bones": self.bones, "slots": self.slots, "skins": skins,
                "animations": {n: a.doc() for n, a in self.anims.items()}}


def _key(t, names, values, curve):
    k = {"time": r3(t)}
    for n, v in zip(names, values):
        k[n] = r3(v) if isinstance(v, float) else v
    if curve and curve != "linear":
        k["curve"] = curve
    return k


def _settle(keys):
    """Easings written on the key they lead to move to the key before them (see the notes above)."""
    eased = [isinstance(k.get("curve"), list) for k in keys]
    if not keys or eased[0] or not any(eased[1:]):
        return
    into = [k.get("curve") if isinstance(k.get("curve"), list) else None for k in keys]
    for k, c in zip(keys, into):
        if c is not None:
            del k["curve"]
    for i in range(1, len(keys)):
        if into[i] is not None and keys[i - 1].get("curve") != "stepped":
            keys[i - 1]["curve"] = into[i]


def _split(key, n):
    t = key[0]
    vals = list(key[1:1 + n])
    curve = key[1 + n] if len(key) > 1 + n else None
    return t, vals, curve


class Anim:
    def __init__(self, sk, name):
        self.sk = sk
        self.name = name
        self.bones = {}
        self.slots = {}
        self.events = []
        self.order = []
        self.duration = None

    def _bone(self, bone, kind, names, keys):
        tl = self.bones.setdefault(bone, {}).setdefault(kind, [])
        for k in keys:
            t, vals, c = _split(k, len(names))
            tl.append(_key(t, names, vals, c))
        tl.sort(key=lambda k: k["time"])
        return self

    def rot(self, bone, *keys):
        return self._bone(bone, "rotate", ["angle"], keys)

    def move(self, bone, *keys):
        return self._bone(bone, "translate", ["x", "y"], keys)

    def size(self, bone, *keys):
        return self._bone(bone, "scale", ["x", "y"], keys)

    def alpha(self, slot, *keys):
        tl = self.slots.setdefault(slot, {}).setdefault("alpha", [])
        for k in keys:
            t, vals, c = _split(k, 1)
            tl.append(_key(t, ["alpha"], vals, c))
        tl.sort(key=lambda k: k["time"])
        return self

    def tint(self, slot, *keys):
        tl = self.slots.setdefault(slot, {}).setdefault("color", [])
        for k in keys:
            t, vals, c = _split(k, 1)
            tl.append(_key(t, ["color"], vals, c))
        tl.sort(key=lambda k: k["time"])
        return self

    def show(self, slot, *keys):
        tl = self.slots.setdefault(slot, {}).setdefault("attachment", [])
        for t, name in keys:
            tl.append({"time": r3(t), "name": name})
        tl.sort(key=lambda k: k["time"])
        return self

    def event(self, t, name):
        self.events.append({"time": r3(t), "name": name})
        return self

    def draw_order(self, t, slots=None):
        k = {"time": r3(t)}
        if slots is not None:
            k["order"] = slots
        self.order.append(k)
        return self

    def doc(self):
        for timelines in list(self.bones.values()) + list(self.slots.values()):
            for keys in timelines.values():
                _settle(keys)
        d = {}
        if self.duration is not None:
            d["duration"] = r3(self.duration)
        if self.bones:
            d["bones"] = self.bones
        if self.slots:
            d["slots"] = self.slots
        if self.order:
            d["drawOrder"] = self.order
        if self.events:
            d["events"] = self.events
        return d


# ---- shared motions ----

def flash(sk, a, name, picture, size, t0, peak, t1, colour="ffffff", s0=0.3, s1=1.2, additive=True, parent="root",
          x=0, y=0, alpha=1.0, spin=0, w=None, h=None, grow="linear"):
    """A picture that grows in and fades: bright at peak, gone at t1. It grows evenly unless told otherwise:
    a large light is what the software renderer pays for, and an eased growth keeps it large for longer."""
    b = name if any(bb["name"] == name for bb in sk.bones) else sk.bone(name, parent, x, y)
    if not any(s["name"] == name for s in sk.slots):
        sk.slot(name, b, picture, w or size, h or size, alpha=0, colour=colour, additive=additive)
    a.size(b, (t0, s0, s0), (t1, s1, s1, grow))
    if spin:
        a.rot(b, (t0, 0), (t1, spin))
    keys = [(0, 0, "stepped")] if t0 > 0 else []
    a.alpha(name, *(keys + [(t0, 0), (peak, alpha), (t1, 0)]))
    return b


def burst(sk, a, prefix, n, picture, size, dist, t0, t1, colours=("ffffff",), start_angle=90, spread=360, spin=0,
          fall=0, s0=1.0, s1=0.3, additive=True, jitter=0.0, parent="root", x=0, y=0, fade_from=0.55):
    """n bits flying out from the centre along even angles; fall pulls them down at the end."""
    for i in range(n):
        ang = start_angle + (spread * i / n if spread >= 360 else (spread * (i / max(1, n - 1) - 0.5)))
        ang += jitter * (((i * 37) % 11) / 10.0 - 0.5)
        d = dist * (1.0 - 0.25 * ((i * 7) % 3) / 2.0)
        dx, dy = math.cos(math.radians(ang)) * d, math.sin(math.radians(ang)) * d
        name = "%s%d" % (prefix, i + 1)
        b = sk.bone(name, parent, x, y)
        sk.slot(name, b, picture, size, size, alpha=0, colour=colours[i % len(colours)], additive=additive)
        mid = t0 + (t1 - t0) * 0.6
        if fall:
            a.move(b, (t0, 0, 0), (mid, dx * 0.85, dy * 0.85 + fall * 0.3, OUT), (t1, dx, dy - fall, IN))
        else:
            a.move(b, (t0, 0, 0), (t1, dx, dy, OUT))
        a.size(b, (t0, s0, s0), (t1, s1, s1))
        if spin:
            a.rot(b, (t0, 0), (t1, spin * (1 if i % 2 else -1)))
        pre = [(0, 0, "stepped")] if t0 > 0 else []
        a.alpha(name, *(pre + [(t0, 1), (t0 + (t1 - t0) * fade_from, 1), (t1, 0)]))


def pulse(a, bone, t0, t1, s0, s1, times=1):
    """Scale from s0 to s1 and back, `times` times between t0 and t1."""
    keys = []
    step = (t1 - t0) / times
    for i in range(times):
        keys.append((t0 + i * step, s0, s0, INOUT))
        keys.append((t0 + i * step + step / 2, s1, s1, INOUT))
    keys.append((t1, s0, s0))
    a.size(bone, *keys)


def squash(a, bone, t0, t1, amount=0.06, times=1):
    """Breathing: wider and lower, then back, with the feet kept (the bone's pivot is at the bottom)."""
    keys = []
    step = (t1 - t0) / times
    for i in range(times):
        keys.append((t0 + i * step, 1, 1, INOUT))
        keys.append((t0 + i * step + step / 2, 1 + amount, 1 - amount, INOUT))
    keys.append((t1, 1, 1))
    a.size(bone, *keys)
