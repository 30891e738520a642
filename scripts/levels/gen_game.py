#!/usr/bin/env python3
"""Generates assets/scenes/game.json: the game scene with its level set.

The stages' reference flings come from flings.json beside this script (found
with the level-search test, LevelDesign.DISABLED_SearchReferenceFlings).
Usage: scripts/levels/gen_game.py [OUT]"""
import json, math, random, sys, os

FLINGS_FILE = os.path.join(os.path.dirname(__file__), "flings.json")
flings = json.load(open(FLINGS_FILE)) if os.path.exists(FLINGS_FILE) else {}

G = 9.81
POWER = 3.5
FISH_GROUP = -1

def vec(*a): return [round(x, 4) for x in a]

def obj(name, comps=None, children=None, pos=None, rot=None, scale=None, tag=None, active=None):
    o = {"name": name}
    if tag: o["tag"] = tag
    if active is not None: o["active"] = active
    t = {}
    if pos is not None: t["position"] = vec(*pos)
    if rot is not None: t["rotation"] = rot
    if scale is not None: t["scale"] = scale
    if t: o["transform"] = t
    if comps: o["components"] = comps
    if children: o["children"] = children
    return o

def comp(type_, **fields):
    c = {"type": type_}
    if fields: c["fields"] = fields
    return c

def shape(material, order=0):
    return comp("ShapeRenderer", shape="Collider", material=material, sortingOrder=order)

def box(w, h, **kw):
    return comp("BoxCollider", size=vec(w, h), **kw)

# ---- the fish -------------------------------------------------------------
HEAD_LEN, HEAD_H = 0.5, 0.36
BONE_LEN, BONE_H = 0.24, 0.26
def fish(name, root_path, active=True, pos=(0, 0)):
    # Head at the origin, bones trailing to the left, each overlapping the
    # previous one at its joint.
    bones = []
    x = -HEAD_LEN / 2
    prev = root_path
    for i in range(4):
        cx = x - BONE_LEN / 2 + 0.04
        h = BONE_H * (1 - 0.12 * i)
        bones.append(obj(f"Bone{i}", [
            comp("RigidBody", mass=0.25, angularDamping=0.5),
            box(BONE_LEN + 0.06, h, groupIndex=FISH_GROUP, friction=0.7),
            shape("FishSkin", 5),
            comp("HingeJoint", connectedBody=prev, anchor=vec(BONE_LEN / 2 - 0.01, 0),
                 useLimits=True, lowerAngle=-35, upperAngle=35),
            comp("PlayerBone"),
        ], pos=(cx, 0)))
        prev = f"{root_path}/Bone{i}"
        x = cx - BONE_LEN / 2 + 0.04
    skin = obj("Skin", [comp("SkinnedMesh", material="FishSkin", mesh="fish",
                             bones=[root_path] + [f"{root_path}/Bone{i}" for i in range(4)])])
    eye = obj("Eye", [comp("ShapeRenderer", shape="Circle", radius=0.06, material="Eye",
                           sortingOrder=6)], pos=(0.12, 0.06))
    jump = obj("JumpParticle", [comp("ParticleEffect", kind=4, duration=0.5, count=12,
                                     speed=3, size=0.12, gravity=4, spread=120,
                                     color=[0.8, 0.9, 1, 1])], active=False)
    return obj(name, [
        comp("RigidBody", mass=1, angularDamping=0.5),
        comp("CapsuleCollider", size=vec(HEAD_LEN, HEAD_H), vertical=False,
             groupIndex=FISH_GROUP, friction=0.7),
        shape("FishSkin", 5),
        comp("Player", rig=root_path, ObjectMaterial="Object", WallMaterial="Wall",
             EndingPlayerMaterial="FishEnding", PlayerMaterial="FishSkin",
             playerSkin=f"{root_path}/Skin"),
        comp("AudioSource"),
    ], bones + [skin, eye, jump], tag="Player", active=active, pos=(pos[0], pos[1]))

# ---- stages ---------------------------------------------------------------
# Each stage: the landing platform is the stage's own object (its collider
# counts as reaching the stage); x, y is the platform's top centre. d is the
# direction of play: +1 to the right (regular stages), the hell stages too.
# Everything that sits between two stages (pads, hazards, props) belongs to
# the stage it leads to, so it stays while the fish stands there.
rng = random.Random(20261223)

def jitter(a):
    return rng.uniform(-a, a)

SIGNS = {0: "Drag back@and let go!", 1: "Nice!@Keep going", 3: "Over the wall",
         6: "Green means@GO", 8: "Mind the hook", 9: "Portals come@in pairs",
         13: "Hands off!", 16: "Almost halfway", 24: "The sea@is near...", 31: "Home!"}

# Which stage carries what (index of the stage the fish flies to).
REGULAR_KIT = {
    3: ["ring"], 4: ["slow"], 5: ["decel"], 6: ["nextpad"], 7: ["platform_h"],
    8: ["hook"], 9: ["portal"], 10: ["nextpad", "ring"], 11: ["slow", "tongs"],
    13: ["hand"], 14: ["hook"], 15: ["platform_v"], 16: ["decel", "ring"], 17: ["nextpad"],
    18: ["tongs"], 19: ["portal"], 20: ["hook", "slow"], 21: ["platform_h"], 22: ["hand"],
    23: ["ring", "tongs"], 24: ["portal"], 25: ["nextpad", "ring"], 26: ["slow", "tongs"],
    27: ["platform_v", "hand"], 28: ["hook"], 29: ["tongs", "hand"], 30: ["hook", "ring"],
}
HELL_KIT = {1: ["tongs"], 2: ["ring", "slow"], 3: ["platform_h", "decel"], 4: ["hook"],
            5: ["portal"], 6: ["hand", "tongs"], 7: ["hook"]}

class Gap:
    """The space between the stage the fish flies from and the stage s it flies to."""
    def __init__(self, prev, s):
        self.prev, self.s = prev, s
        self.near = s["x"] - s["w"] / 2           # near edge of s
        self.far = prev["x"] + prev["w"] / 2      # far edge of prev
        self.mid = (self.near + self.far) / 2
        self.width = self.near - self.far
        self.low = min(prev["y"], s["y"])
        self.high = max(prev["y"], s["y"])

    def local(self, wx, wy):
        return to_local(self.s, wx, wy)

def regular_layout(n=32):
    out = [dict(x=0, y=0, w=7)]
    for i in range(1, n):
        p = i / (n - 1)
        prev = out[-1]
        w = round(max(3.4, 6.4 - 2.8 * p + jitter(0.35)), 2)
        gap = 3.0 + 4.2 * p + jitter(0.5)
        lift = jitter(1.2 + 2.6 * p)
        if prev["y"] + lift > 10: lift = -abs(lift)
        if prev["y"] + lift < -3: lift = abs(lift)
        x = prev["x"] + prev["w"] / 2 + gap + w / 2
        out.append(dict(x=round(x, 2), y=round(prev["y"] + lift, 2), w=w))
    for i, st in enumerate(out):
        st["kit"] = REGULAR_KIT.get(i, [])
        if i in SIGNS: st["sign"] = SIGNS[i]
        if i in (1, 2, 4, 6, 10, 12, 17, 21, 26): st["candy"] = 1 + i % 3
        if i % 4 == 3 and i < n - 1: st["wall"] = True
    out[-1]["end"] = True
    mark_ledges(out)
    return out

# Where a stage's far ledge lies, in world x, relative to its far edge, and
# how high the post at its end reaches above the landing top.
LEDGE_FROM, LEDGE_TO = -0.15, 1.35
LEDGE_POST = 0.3
# Friction of the platforms: high, so that a landed fish soon stops sliding.
TOP_FRICTION = 2.5
# Radius of the bumper at a stage's near edge, and the width of the strip
# behind it that is not yet the landing top.
BUMPER = 0.3
NEAR_STRIP = 1.2

def mark_ledges(stages, drop_to_portal=False):
    # Every stage but the last has a ledge below its far edge, unless the next
    # stage's goal pad would lie under it, or (drop_to_portal) the way on is a
    # short drop off the far edge into a low portal.
    for i, st in enumerate(stages[:-1]):
        nxt = stages[i + 1]
        g = Gap(st, nxt)
        pad_left = g.near - 1.7 - 1.3
        st["ledge"] = not (drop_to_portal and "portal" in nxt["kit"]) and (
            "nextpad" not in nxt["kit"] or pad_left > g.far + LEDGE_TO + 0.3)

HELL_DEPTH = 8

def hell_layout(n=8):
    # Hell stage 0 lies below and left of regular stage 0: the hell entrance
    # (a slow-down zone beside regular stage 0) drops the fish onto it. The
    # others run to the right under the regular stages, below the regular
    # death line, which is off in hell mode.
    # The stages after hell stage 0 lie deep enough that the camera, which
    # follows the fish over them, keeps the kitchen's stages out of sight.
    out = [dict(x=-11, y=-6, w=8), dict(x=0.5, y=-20 - HELL_DEPTH, w=6.5)]
    for i in range(2, n):
        p = i / (n - 1)
        prev = out[-1]
        w = round(max(3.4, 5.6 - 2.0 * p + jitter(0.3)), 2)
        gap = 3.8 + 3.0 * p + jitter(0.4)
        lift = jitter(2.5)
        if prev["y"] + lift > -17 - HELL_DEPTH: lift = -abs(lift)
        if prev["y"] + lift < -28 - HELL_DEPTH: lift = abs(lift)
        x = prev["x"] + prev["w"] / 2 + gap + w / 2
        out.append(dict(x=round(x, 2), y=round(prev["y"] + lift, 2), w=w))
    for i, st in enumerate(out):
        st["kit"] = HELL_KIT.get(i, [])
        st["hell"] = True
    out[0]["active"] = True
    out[-1]["hellend"] = True
    mark_ledges(out, drop_to_portal=True)
    return out

def guess_drag(dx, dy, angle_deg=58):
    th = math.radians(angle_deg)
    denom = 2 * math.cos(th) ** 2 * (dx * math.tan(th) - dy)
    v = math.sqrt(G * dx * dx / denom) if denom > 0 else 17.5
    v = min(v, 17.5)
    length = v / (POWER * 0.02)
    # The finger moves opposite to the launch.
    return vec(-math.cos(th) * length, -math.sin(th) * length)

def launch(drag):
    length = math.hypot(*drag)
    speed = POWER * 5 if length > 250 else length * POWER * 0.02
    return (-drag[0] / length * speed, -drag[1] / length * speed)

REST_DROP = 0.52  # a fish at rest lies this far below its checkpoint

def apex(start, drag):
    vx, vy = launch(drag)
    t = max(vy, 0) / G
    return (start[0] + vx * t, start[1] + vy * t - G * t * t / 2)

CHECK_UP = 0.7

def check_local(s):
    return (s["w"] / 2 - 0.7, CHECK_UP)

def to_local(s, wx, wy):
    return (round(wx - s["x"], 3), round(wy - s["y"], 3))

# ---- drawn pieces ------------------------------------------------------------
def piece(name, pos, shape_comp, rot=None):
    return obj(name, [shape_comp], pos=pos, rot=rot)

def box_shape(w, h, material, order=0, offset=None):
    c = comp("ShapeRenderer", shape="Box", size=vec(w, h), material=material, sortingOrder=order)
    if offset: c["fields"]["offset"] = vec(*offset)
    return c

def circle_shape(r, material, order=0):
    return comp("ShapeRenderer", shape="Circle", radius=r, material=material, sortingOrder=order)

def poly_shape(points, material, order=0):
    return comp("ShapeRenderer", shape="Polygon", points=[vec(*p) for p in points],
                material=material, sortingOrder=order)

def field_zone(name, pos, w, h, tag, material, comps=()):
    return obj(name, [box(w, h, isTrigger=True), box_shape(w, h, material, -2)] + list(comps),
               pos=pos, tag=tag)

# ---- props and hazards, each placed in the gap before its stage ------------
def hook(g, path, k):
    name = f"Hook{k}"
    # Clear of the ledge of the stage before: a fish that rests there must be
    # out of the hook's reach.
    x = min(max(g.mid, g.far + (LEDGE_TO if g.prev.get("ledge") else 0) + 1.5), g.near - 1.0)
    at = g.local(x, g.low + 0.4)
    line = obj("Line", children=[
        piece("String", (0, 15.3), box_shape(0.06, 30, "String", 3)),
        piece("Shank", (0.25, 0.55), poly_shape(
            [(-0.05, 0.0), (0.05, 0.0), (0.05, -0.55), (-0.05, -0.55)], "Steel", 4)),
        piece("Bend", (0, 0), poly_shape(
            [(0.3, 0.02), (0.2, -0.18), (0.0, -0.25), (-0.2, -0.18), (-0.28, 0.05),
             (-0.18, 0.08), (-0.1, -0.1), (0.0, -0.14), (0.12, -0.1), (0.2, 0.02)], "Steel", 4)),
        obj("Bait", [comp("CircleCollider", radius=0.32, isTrigger=True),
                     circle_shape(0.26, "Bait", 5)], pos=(-0.02, -0.05), tag="FISHING"),
    ])
    return obj(name, [box(1.4, 3.4, isTrigger=True),
                      comp("Fishing", parents=f"{path}/{name}/Line", Distance=2)],
               [line], pos=at)

def hand(g, path, k):
    # Low in the gap: a flat fling runs into the hand, which sweeps it down.
    name = f"Hand{k}"
    s = g.s
    at = g.local(g.mid - 1.0, g.high + 0.8)
    palm = obj(f"{name}Palm", [
        comp("RigidBody", bodyType="Kinematic"),
        box(1.0, 1.2),
        box_shape(1.0, 1.0, "HandSkin", 6, offset=(0, -0.1)),
        box_shape(0.2, 0.6, "HandSkin", 6, offset=(-0.36, 0.62)),
        box_shape(0.2, 0.7, "HandSkin", 6, offset=(-0.12, 0.67)),
        box_shape(0.2, 0.68, "HandSkin", 6, offset=(0.12, 0.66)),
        box_shape(0.2, 0.55, "HandSkin", 6, offset=(0.36, 0.6)),
        box_shape(0.5, 0.2, "HandSkin", 6, offset=(-0.6, 0.0)),
        box_shape(0.5, 0.2, "Cuff", 6, offset=(0, -0.7)),
    ], pos=(at[0] + 1, at[1] + 4), active=False)
    zone = obj(name, [box(2.0, 2.0, isTrigger=True), box_shape(2.0, 2.0, "Warning", -2),
                      comp("Hand", hand=f"{path}/{name}Palm")], pos=at)
    return [zone, palm]

def tongs(g, path, k):
    name = f"Tongs{k}"
    # Low in the gap, past the ledge of the stage before: a flat fling is
    # stopped dead there and drops. A fish that touched the stage ahead and
    # fell back cannot reach them (stopped, it would pass for a fish at rest
    # there). Once they have caught something they rise out of play.
    x = min(g.far + LEDGE_TO + 0.9, g.mid)
    at = g.local(x, g.low - 0.5)
    target = (round(x, 3), round(g.high + 12, 3))
    arms = [
        piece("ArmA", (0, 0), poly_shape([(0, -0.1), (0.12, -0.1), (0.55, 1.0), (0.4, 1.05)],
                                          "Steel", 4)),
        piece("ArmB", (0, 0), poly_shape([(-0.12, -0.1), (0, -0.1), (-0.4, 1.05), (-0.55, 1.0)],
                                          "Steel", 4)),
        piece("Handle", (0, -0.7), box_shape(0.16, 1.2, "Copper", 4)),
        obj("Hinge", [comp("SkinnedMesh", material="Copper", mesh="tongs")], pos=(0, -0.1),
            scale=[0.35, 0.35, 1]),
    ]
    return obj(name, [box(1.2, 1.4, isTrigger=True),
                      comp("Tongs", tongs=f"{path}/{name}/Hinge", targetPos=vec(*target))],
               arms, pos=at, tag="TONGS")

def ring(g, path, k, fling_from=None, drag=None):
    name = f"Ring{k}"
    if drag is not None:
        ax, ay = apex(fling_from, drag)
        at = g.local(ax, ay)
    else:
        at = g.local(g.mid, g.high + 3.5)
    segs = []
    for j in range(12):
        a = 2 * math.pi * j / 12
        segs.append(piece(f"Seg{j}", (round(0.85 * math.cos(a), 3), round(0.85 * math.sin(a), 3)),
                          box_shape(0.46, 0.14, "Ring", 3), rot=round(math.degrees(a) + 90, 2)))
    return obj(name, [comp("CircleCollider", radius=1.0, isTrigger=True), comp("Ring")], segs,
               pos=at)

def portal_pair(g, path, k, colour):
    s = g.s
    a_name, b_name = f"PortalA{k}", f"PortalB{k}"
    a_at = g.local(g.mid, g.low - 3.2)
    # B stands over the landing top proper (past the near strip), so that a
    # fish that arrives there falling drops onto the top and not back into
    # the gap and its portal A; B's own way out is further on.
    near = s["x"] - s["w"] / 2
    b_at = to_local(s, near + min(NEAR_STRIP + 1.0, s["w"] / 2), s["y"] + 4.8)
    out_at = (round(min(b_at[0] + 1.9, s["w"] / 2 - 0.8), 3), b_at[1])
    def portal(name, at, target, partner):
        return obj(name, [comp("CircleCollider", radius=0.8, isTrigger=True),
                          circle_shape(0.8, colour, 2),
                          comp("Portal", targetPos=f"{path}/{target}", portal=f"{path}/{partner}")],
                   [piece("Core", (0, 0), circle_shape(0.5, "PortalCore", 3))], pos=at)
    return [portal(a_name, a_at, b_name, b_name),
            portal(b_name, b_at, f"{b_name}Exit", a_name),
            obj(f"{b_name}Exit", pos=out_at)]

def moving_platform(g, path, k, horizontal):
    name = f"Platform{k}"
    at = g.local(g.mid, g.low - 2.6)
    travel = round(max(1.0, g.width - 2.8), 2) if horizontal else 2.6
    w = 2.2
    if horizontal:
        rail = piece(f"{name}Rail", at, box_shape(travel + w, 0.08, "Rail", -1))
    else:
        rail = piece(f"{name}Rail", at, box_shape(0.08, travel + 0.4, "Rail", -1))
    # A collider without a body: it follows its transform as the platform moves.
    platform = obj(name, [box(w, 0.4, friction=0.9),
                          box_shape(w, 0.4, "Platform", 1),
                          comp("MovingFlatform", isHorizontal=horizontal, AreaDis=travel,
                               Speed=0.04 if horizontal else 0.03)], pos=at)
    return [rail, platform]

def slow_zone(g, path, k):
    w = round(g.width + 1.5, 2)
    return field_zone(f"Slow{k}", g.local(g.mid, g.high + 3.2), w, 5.0, "SLOW", "SlowField")

def decel_zone(g, path, k):
    # High over the near end of the landing top: a steep lob that would come
    # down short of or past the landing is slowed there and drops onto it.
    return field_zone(f"Decel{k}", g.local(g.near + NEAR_STRIP + 0.6, g.s["y"] + 6.0), 1.8, 4.0,
                      None,
                      "DecelField", [comp("Decel")])

def next_pad(g, path, k):
    s = g.s
    # Well below the stage before: the pop-in of this stage, when the fish
    # rests at the far end of that one, sweeps the pad out from this stage's
    # origin and must not pass through the fish.
    at = to_local(s, g.near - 1.7, min(s["y"] - 1.3, g.prev["y"] - 1.8))
    lips = [obj(f"PadLip{j}", [box(0.2, 0.6), shape("Wall", 1)], pos=(x, 0.5))
            for j, x in enumerate((-1.1, 1.1))]
    return obj("NextPad", [box(2.4, 0.4), shape("Next", 1)], lips, pos=at, tag="NEXT")

def hell_entrance(s):
    # Beside regular stage 0, away from the play: a fling backwards passes it,
    # slows down and drops onto hell stage 0 below.
    at = (-7.5, 3.0)
    fling = [comp("ReferenceFling", drag=flings["HellEntrance"])] if "HellEntrance" in flings else []
    return field_zone("HellEntrance", at, 2.6, 8.0, None, "HellGate",
                      [comp("Decel", isActiveWelcomeText=True)] + fling)

def kit_children(prev, s, path, prefix, i, hell):
    g = Gap(prev, s)
    out = []
    portal_colours = ["PortalBlue", "PortalViolet", "PortalGreen", "PortalEmber"]
    for k, item in enumerate(s["kit"]):
        if item == "hook": out.append(hook(g, path, k))
        elif item == "hand": out.extend(hand(g, path, k))
        elif item == "tongs": out.append(tongs(g, path, k))
        elif item == "ring":
            key = f"{prefix}{i - 1}"
            start = None
            if key in flings and flings[key]:
                cx, cy = check_local(prev)
                start = (prev["x"] + cx, prev["y"] + cy - REST_DROP)
            out.append(ring(g, path, k, start, flings.get(key) if start else None))
        elif item == "portal":
            out.extend(portal_pair(g, path, k, portal_colours[(i + (4 if hell else 0)) % 4]))
        elif item == "platform_h": out.extend(moving_platform(g, path, k, True))
        elif item == "platform_v": out.extend(moving_platform(g, path, k, False))
        elif item == "slow": out.append(slow_zone(g, path, k))
        elif item == "decel": out.append(decel_zone(g, path, k))
        elif item == "nextpad": out.append(next_pad(g, path, k))
        else: raise ValueError(item)
    return out

# Regular stages with an ad billboard hanging under their platform.
BILLBOARD_STAGES = (2, 7, 12, 17, 22, 27)

def billboard(name, s):
    """An ad board hung on two chains under the platform's near part: scenery
    without a collider, clear of the far edge (its ledge, the next stage's
    pad or low portal) and below anything a fling passes. The billboard-ad
    service paints its picture onto the board's surface."""
    w = s["w"]
    bw = round(min(4.4, max(2.2, w - 2.0)), 2)
    bh = round(bw * 0.55, 2)
    x = round((0.3 - 1.6) / 2, 2)
    top = -0.6 - 0.5
    y = round(top - bh / 2, 2)
    def chain(dx):
        return obj(f"Chain{'L' if dx < 0 else 'R'}", [
            comp("ShapeRenderer", shape="Box", size=[0.08, 0.6], material="BillboardChain",
                 sortingLayerName="Background", sortingOrder=47)], pos=(dx, bh / 2 + 0.25))
    frame = comp("ShapeRenderer", shape="Box", size=vec(bw + 0.24, bh + 0.24),
                 material="BillboardFrame", sortingLayerName="Background", sortingOrder=48)
    # Until the service paints a picture over it (or with no ad service at
    # all) the board shows a blank poster, not a hole.
    blank = obj("BlankPoster", [
        comp("ShapeRenderer", shape="Box", size=vec(bw, bh), material="BillboardBlank",
             sortingLayerName="Background", sortingOrder=49)])
    return obj(name, [frame, comp("BillboardSurface", size=vec(bw, bh))],
               [blank, chain(-bw / 2 + 0.3), chain(bw / 2 - 0.3)], pos=(x, y))

def stage(prefix, parent_path, i, s, prev, nxt):
    name = f"{prefix}{i}"
    path = f"{parent_path}/{name}"
    w = s["w"]
    hell = s.get("hell", False)
    surface = "HellObject" if hell else "Object"
    rim = "HellWall" if hell else "Wall"
    # The checkpoint is by the far lip, where a landed fish comes to rest.
    cl = check_local(s)
    # Only the top of the platform, from a strip behind its near edge to its
    # far edge, is the stage's own collider: a fish that hits the side or
    # only the near strip touches the body, which readies it without a
    # landing check. (A check started there would complete while the fish
    # falls back into the gap and rests on something there for a moment;
    # the clear then moves the checkpoint on and the fish falls to its
    # death.) The stage draws as one plank over all of them.
    children = [obj("CheckPoint", pos=cl),
                obj("Body", [box(w, 0.45, friction=TOP_FRICTION)], pos=(0, -0.375)),
                obj("NearStrip", [box(NEAR_STRIP, 0.15, friction=TOP_FRICTION)],
                    pos=(-w / 2 + NEAR_STRIP / 2, -0.075))]
    comps = [
        comp("StageManager", checkPointTransform=f"{path}/CheckPoint"),
        box(w - NEAR_STRIP, 0.15, offset=vec(NEAR_STRIP / 2, -0.075), friction=TOP_FRICTION),
        box_shape(w, 0.6, surface, offset=(0, -0.3)),
    ]
    if nxt is not None:
        key = name
        if flings.get(key):
            drag = flings[key]
        else:
            tx = nxt["x"] - nxt["w"] / 6
            dx = tx - (s["x"] + cl[0])
            dy = nxt["y"] + 0.3 - (s["y"] + cl[1])
            drag = guess_drag(dx, dy)
        comps.append(comp("ReferenceFling", drag=drag))
    if s.get("wall"):
        # A wall at the near edge: a short fling hits it and falls.
        children.append(obj("Wall", [box(0.5, 3.0), shape(rim, 1)], pos=(-w / 2 + 0.25, 1.5)))
    # A low lip at the far edge keeps a sliding fish on the platform.
    children.append(obj("Lip", [box(0.3, 0.3), shape(rim, 1)], pos=(w / 2 - 0.15, 0.15)))
    if not s.get("wall"):
        # A round bumper at the near edge: a fish that lands short, with its
        # tail over the gap, cannot slide back off, and one that comes in too
        # low hits the bumper, not the landing top. Round, so that nothing
        # comes to rest on it.
        children.append(obj("NearBumper", [comp("CircleCollider", radius=BUMPER), shape(rim, 1)],
                            pos=(-w / 2 + 0.1, 0.1)))
    if s.get("ledge"):
        # A ledge below the far edge catches a fish that slides or bounces
        # off the end while its landing is being checked.
        # A post at its end, as high as the far lip, keeps the fish on it:
        # nothing slides or flops out over it (a fish gets off the ledge by a
        # steep fling back up onto the platform).
        post = 1.2 + LEDGE_POST
        children.append(obj("Ledge", [box(1.5, 0.3), shape(surface)],
                            [obj("LedgePost", [box(0.2, post), shape(rim, 1)],
                                 pos=(0.65, post / 2))],
                            pos=(w / 2 + (LEDGE_FROM + LEDGE_TO) / 2, -1.2)))
    if s.get("sign"):
        children.append(obj("Sign", [
            comp("CircleCollider", radius=0.9, isTrigger=True),
            comp("FishText", fishText=s["sign"], FontSize=40),
            comp("ShapeRenderer", shape="Circle", radius=0.35, material="Sign"),
        ], pos=(cl[0] + 0.8, 2.4), tag="TEXT"))
    if nxt is not None and s.get("candy"):
        dx = nxt["x"] - s["x"]
        dy = nxt["y"] - s["y"]
        for k in range(s["candy"]):
            f = (k + 1) / (s["candy"] + 1)
            children.append(obj(f"Candy{k}", [
                comp("CircleCollider", radius=0.45, isTrigger=True),
                comp("ShapeRenderer", shape="Circle", radius=0.3, material="Candy", sortingOrder=2),
            ], pos=(cl[0] + dx * f, 3.0 + dy * f + 2.5 * math.sin(math.pi * f)), tag="CANDY"))
    if prev is not None:
        children.extend(kit_children(prev, s, path, prefix, i, hell))
    if i in BILLBOARD_STAGES and not hell:
        children.append(billboard(f"{name}Billboard", s))
    if i == 0 and not hell:
        children.append(hell_entrance(s))
    if s.get("end"):
        # The last stage is only ever the goal: landing on it inside the
        # ending zone plays the ending.
        children.append(obj("EndZone", [box(w, 6, isTrigger=True)], pos=(0, 2.5), tag="END"))
    if s.get("hellend"):
        children.append(obj("HellEndZone", [box(w, 6, isTrigger=True)], pos=(0, 2.5), tag="HELLEND"))
    return obj(name, comps, children, pos=(s["x"], s["y"]), active=s.get("active", False))

def stage_set(name, prefix, stages):
    kids = [stage(prefix, name, i, s, stages[i - 1] if i > 0 else None,
                  stages[i + 1] if i + 1 < len(stages) else None)
            for i, s in enumerate(stages)]
    return obj(name, children=kids)

REGULAR = regular_layout()
HELL = hell_layout()

# ---- particles ------------------------------------------------------------
def cross_promotion_button():
    """The cross-promotion video button, in the top right corner below the
    counters: after the input surface, so that its taps are its own."""
    return obj("CPButton", [comp("UIRect", anchorMin=[1, 1], anchorMax=[1, 1], pivot=[1, 1],
                                 anchoredPosition=[-16, -96], sizeDelta=[140, 140]),
                            comp("UIImage", color=[0.1, 0.12, 0.16, 0.85]),
                            comp("UIButton"),
                            comp("VideoPlayer", isLooping=True),
                            comp("CPButton")])

def audio_logo_anchor():
    """Where the audio ad's logo shows while its spot plays: the top left
    corner below the stage counter, mirroring the cross-promotion button and
    clear of the fish's path and of the banner's strip."""
    return obj("PlayOnLogo", [comp("UIRect", anchorMin=[0, 1], anchorMax=[0, 1], pivot=[0, 1],
                                   anchoredPosition=[16, -96], sizeDelta=[120, 120]),
                              comp("PlayOnAnchor", _anchor="TopLeft")])

def particle(kind, duration, count, speed, color, gravity=0, size=0.2):
    return {"name": f"Particle{kind}", "active": True, "components": [
        comp("ParticleEffect", kind=kind, duration=duration, count=count, speed=speed,
             color=color, gravity=gravity, size=size, seed=kind + 11)]}

start = REGULAR[0]
# The death lines reach far past both ends of their stages: a fish flung or
# knocked out of the play area dies instead of falling for ever.
DEATH_REACH = 400
DEATH_X = round(REGULAR[-1]["x"] / 2, 1)
DEATH_W = round(REGULAR[-1]["x"] + 2 * DEATH_REACH, 1)
# Close below the lowest stage (and below hell stage 0, which the hell
# entrance drops the fish onto): a fish that falls off dies soon.
DEATH_Y = round(min(min(r["y"] for r in REGULAR), HELL[0]["y"]) - 2.5, 1)
HELL_DEATH_X = round((HELL[-1]["x"] + HELL[0]["x"]) / 2, 1)
HELL_DEATH_W = round(HELL[-1]["x"] - HELL[0]["x"] + 2 * DEATH_REACH, 1)
HELL_DEATH_Y = min(h["y"] for h in HELL) - 14
fish_start = (start["x"] + start["w"] / 2 - 0.7, start["y"] + CHECK_UP)

scene = {
    "materials": {
        "Object": {"color": [0.3019608, 0.3019608, 0.3019608, 1]},
        "Wall": {"color": [1, 1, 1, 1]},
        "FishSkin": {"color": "#ff8c2a"},
        "FishEnding": {"color": "#3a2a60"},
        "Eye": {"color": "#101010"},
        "Candy": {"color": "#ff5fa8"},
        "Sign": {"color": "#ffd84a"},
        "Next": {"color": "#3fcf6a"},
        "Death": {"color": [0.8, 0.1, 0.1, 0.35]},
        "Line": {"color": [1, 1, 1, 0.8]},
        "HellObject": {"color": "#4a1f1a"},
        "HellWall": {"color": "#ff7a2a"},
        "Steel": {"color": "#9aa4ad"},
        "String": {"color": [0.95, 0.95, 0.95, 0.7]},
        "Bait": {"color": "#e0302a"},
        "HandSkin": {"color": "#f1c09a"},
        "Cuff": {"color": "#3b6fb6"},
        "Warning": {"color": [1, 0.2, 0.1, 0.08]},
        "Copper": {"color": "#c8743a"},
        "Ring": {"color": "#ffffff"},
        "PortalBlue": {"color": "#2f8cff"},
        "PortalViolet": {"color": "#a04dff"},
        "PortalGreen": {"color": "#2fd68a"},
        "PortalEmber": {"color": "#ff8a2a"},
        "PortalCore": {"color": [0.05, 0.05, 0.12, 0.85]},
        "Platform": {"color": "#b07a3c"},
        "Rail": {"color": [0.2, 0.2, 0.2, 0.6]},
        "SlowField": {"color": [0.35, 0.65, 1, 0.18]},
        "DecelField": {"color": [1, 0.75, 0.2, 0.18]},
        "HellGate": {"color": [0.9, 0.1, 0.05, 0.22]},
        "BillboardFrame": {"color": "#7a5436"},
        "BillboardBlank": {"color": "#f3e7cc"},
        "BillboardChain": {"color": "#5c6169"},
    },
    # Sound effects: swept tones with decaying envelopes, octave and fifth
    # harmonies, low-passed noise for air and water.
    "clips": {
        "Jump0": {"parts": [
            {"wave": "Sine", "startHz": 260, "endHz": 640, "seconds": 0.18, "gain": 0.45, "attack": 0.003, "decay": 9, "release": 0.04},
            {"wave": "Sine", "startHz": 520, "endHz": 1280, "seconds": 0.14, "gain": 0.1, "attack": 0.003, "decay": 14, "release": 0.04},
            {"wave": "Noise", "seconds": 0.14, "gain": 0.22, "attack": 0.01, "decay": 20, "release": 0.04, "seed": 3, "lowPassHz": 1800}]},
        "Jump1": {"parts": [
            {"wave": "Triangle", "startHz": 300, "endHz": 700, "seconds": 0.17, "gain": 0.46, "attack": 0.003, "decay": 9, "release": 0.04},
            {"wave": "Sine", "startHz": 450, "endHz": 1050, "seconds": 0.13, "gain": 0.1, "attack": 0.003, "decay": 14, "release": 0.04},
            {"wave": "Noise", "seconds": 0.12, "gain": 0.2, "attack": 0.01, "decay": 24, "release": 0.04, "seed": 5, "lowPassHz": 2200}]},
        "Reaction0": {"parts": [
            {"wave": "Triangle", "startHz": 220, "endHz": 900, "seconds": 0.26, "gain": 0.36, "attack": 0.005, "decay": 3.5, "release": 0.05},
            {"wave": "Sine", "startHz": 440, "endHz": 1800, "seconds": 0.2, "gain": 0.1, "attack": 0.005, "decay": 6, "release": 0.05},
            {"wave": "Noise", "seconds": 0.2, "gain": 0.25, "attack": 0.02, "decay": 10, "release": 0.05, "seed": 7, "lowPassHz": 2500},
            {"wave": "Sine", "startHz": 1318.5, "endHz": 1318.5, "seconds": 0.2, "delay": 0.2, "gain": 0.2, "attack": 0.002, "decay": 14},
            {"wave": "Sine", "startHz": 1760, "endHz": 1760, "seconds": 0.24, "delay": 0.26, "gain": 0.16, "attack": 0.002, "decay": 12}]},
        "Reaction1": {"parts": [
            {"wave": "Sine", "startHz": 196, "endHz": 988, "seconds": 0.3, "gain": 0.38, "attack": 0.005, "decay": 3, "release": 0.05},
            {"wave": "Triangle", "startHz": 392, "endHz": 1976, "seconds": 0.24, "gain": 0.09, "attack": 0.005, "decay": 6, "release": 0.05},
            {"wave": "Noise", "seconds": 0.22, "gain": 0.22, "attack": 0.02, "decay": 9, "release": 0.05, "seed": 9, "lowPassHz": 2500},
            {"wave": "Sine", "startHz": 1568, "endHz": 1568, "seconds": 0.2, "delay": 0.24, "gain": 0.18, "attack": 0.002, "decay": 14},
            {"wave": "Sine", "startHz": 2093, "endHz": 2093, "seconds": 0.24, "delay": 0.3, "gain": 0.12, "attack": 0.002, "decay": 12}]},
        "Death": {"parts": [
            {"wave": "Noise", "seconds": 0.55, "gain": 0.6, "attack": 0.002, "decay": 6, "release": 0.12, "seed": 11, "lowPassHz": 1400},
            {"wave": "Noise", "seconds": 0.2, "delay": 0.01, "gain": 0.16, "attack": 0.002, "decay": 18, "release": 0.05, "seed": 13, "lowPassHz": 6000},
            {"wave": "Sine", "startHz": 520, "endHz": 160, "seconds": 0.32, "gain": 0.28, "attack": 0.005, "decay": 5, "release": 0.06},
            {"wave": "Sine", "startHz": 400, "endHz": 900, "seconds": 0.05, "delay": 0.18, "gain": 0.14, "attack": 0.002, "decay": 25, "release": 0.01},
            {"wave": "Sine", "startHz": 500, "endHz": 1000, "seconds": 0.05, "delay": 0.27, "gain": 0.11, "attack": 0.002, "decay": 25, "release": 0.01},
            {"wave": "Sine", "startHz": 350, "endHz": 800, "seconds": 0.06, "delay": 0.36, "gain": 0.09, "attack": 0.002, "decay": 22, "release": 0.01}]},
        "Candy": {"parts": [
            {"wave": "Sine", "startHz": 1046.5, "endHz": 1046.5, "seconds": 0.28, "gain": 0.36, "attack": 0.002, "decay": 12},
            {"wave": "Sine", "startHz": 2093, "endHz": 2093, "seconds": 0.2, "gain": 0.09, "attack": 0.002, "decay": 18},
            {"wave": "Sine", "startHz": 1568, "endHz": 1568, "seconds": 0.32, "delay": 0.075, "gain": 0.36, "attack": 0.002, "decay": 10},
            {"wave": "Sine", "startHz": 3136, "endHz": 3136, "seconds": 0.2, "delay": 0.075, "gain": 0.08, "attack": 0.002, "decay": 16},
            {"wave": "Triangle", "startHz": 1318.5, "endHz": 1318.5, "seconds": 0.25, "delay": 0.075, "gain": 0.1, "attack": 0.002, "decay": 12}]},
        "Fishing": {"parts": [
            {"wave": "Triangle", "startHz": 300, "endHz": 1300, "seconds": 0.36, "gain": 0.22, "attack": 0.005, "decay": 2, "release": 0.04},
            {"wave": "Noise", "seconds": 0.02, "delay": 0.0, "gain": 0.35, "attack": 0.001, "decay": 80, "release": 0.005, "seed": 21, "lowPassHz": 3000},
            {"wave": "Noise", "seconds": 0.02, "delay": 0.045, "gain": 0.35, "attack": 0.001, "decay": 80, "release": 0.005, "seed": 22, "lowPassHz": 3000},
            {"wave": "Noise", "seconds": 0.02, "delay": 0.09, "gain": 0.35, "attack": 0.001, "decay": 80, "release": 0.005, "seed": 23, "lowPassHz": 3000},
            {"wave": "Noise", "seconds": 0.02, "delay": 0.135, "gain": 0.35, "attack": 0.001, "decay": 80, "release": 0.005, "seed": 24, "lowPassHz": 3000},
            {"wave": "Noise", "seconds": 0.02, "delay": 0.18, "gain": 0.35, "attack": 0.001, "decay": 80, "release": 0.005, "seed": 25, "lowPassHz": 3000},
            {"wave": "Noise", "seconds": 0.02, "delay": 0.225, "gain": 0.35, "attack": 0.001, "decay": 80, "release": 0.005, "seed": 26, "lowPassHz": 3000},
            {"wave": "Noise", "seconds": 0.02, "delay": 0.27, "gain": 0.35, "attack": 0.001, "decay": 80, "release": 0.005, "seed": 27, "lowPassHz": 3000},
            {"wave": "Noise", "seconds": 0.02, "delay": 0.315, "gain": 0.35, "attack": 0.001, "decay": 80, "release": 0.005, "seed": 28, "lowPassHz": 3000},
            {"wave": "Sine", "startHz": 392, "endHz": 392, "seconds": 0.14, "delay": 0.38, "gain": 0.26, "attack": 0.004, "decay": 8, "release": 0.03},
            {"wave": "Sine", "startHz": 311.1, "endHz": 300, "seconds": 0.24, "delay": 0.52, "gain": 0.26, "attack": 0.004, "decay": 6, "release": 0.06},
            {"wave": "Sine", "startHz": 466.2, "endHz": 450, "seconds": 0.24, "delay": 0.52, "gain": 0.08, "attack": 0.004, "decay": 6, "release": 0.06}]},
    },
    "templates": {
        "Fish": fish("Fish", ".", active=True),
        "Particle0": particle(0, 0.6, 10, 2.5, [1, 1, 0.6, 1], size=0.12),
        "Particle1": particle(1, 0.8, 16, 4, [0.5, 0.8, 1, 1], gravity=6),
        "Particle2": particle(2, 1.2, 40, 6, [1, 0.85, 0.2, 1], gravity=3, size=0.25),
        "Particle3": particle(3, 0.7, 20, 3.5, [1, 0.4, 0.8, 1]),
    },
    "objects": [
        stage_set("Stages", "Stage", REGULAR),
        stage_set("HellStages", "HellStage", HELL),
        obj("DeathLine", [box(DEATH_W, 2, isTrigger=True), shape("Death", -1)],
            pos=(DEATH_X, DEATH_Y), tag="DEATH"),
        obj("HellDeathLine", [box(HELL_DEATH_W, 2, isTrigger=True), shape("Death", -1)],
            pos=(HELL_DEATH_X, HELL_DEATH_Y),
            tag="DEATH", active=False),
        fish("Fish", "Fish", pos=fish_start),
        obj("Cameras", children=[
            obj("Main", [comp("CameraBrain", defaultBlendTime=0.5, orthographicSize=20)]),
            obj("FishCam", [comp("VirtualCamera", follow="Fish", followOffset=[4, 1, -10], orthographicSize=20, priority=10)]),
            obj("EndingCam", [comp("VirtualCamera", orthographicSize=40, priority=20)],
                pos=(REGULAR[-1]["x"] - 30, 10, -10), active=False),
        ]),
        obj("Canvas", [comp("Canvas", referenceResolution=[720, 1280])], [
            obj("InputSurface", [comp("UIRect", anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0]),
                                 comp("FishController", playerRig="Fish",
                                      boneRigList=["Fish"] + [f"Fish/Bone{i}" for i in range(4)],
                                      inputLine="InputLine", jumpParticle="Fish/JumpParticle",
                                      jumpPowerText="Canvas/JumpPower")]),
            obj("JumpPower", [comp("UIRect", anchorMin=[0, 1], anchorMax=[0, 1], pivot=[0, 1],
                                   anchoredPosition=[16, -16], sizeDelta=[200, 40]),
                              comp("UIText", fontSize=28, color=[1, 1, 1, 0.7])]),
            obj("EndingText", [comp("UIRect", anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0]),
                               comp("UIText", fontSize=48, color=[1, 1, 1, 0],
                                    alignment="MiddleCenter")], active=False),
            cross_promotion_button(),
            audio_logo_anchor(),
        ]),
        obj("InputLine", [comp("LineRenderer", width=0.08, color=[1, 1, 1, 0.8], material="Line")],
            active=False),
        obj("TraceLine", [comp("LineRenderer", width=0.05, color=[1, 1, 1, 0.4], material="Line")]),
        obj("FishTextBox", [comp("ShapeRenderer", shape="Box", size=[5, 2.4], material="Wall",
                                 sortingOrder=10)],
            [obj("Text", [comp("TextMesh", fontSize=40, characterSize=0.025, color=[0.1, 0.1, 0.1, 1]),
                          comp("SortingLayerInMeshRenderer", sortingLayerName="Default", sortingOrder=11)])],
            active=False),
        obj("WelcomeHellText", [comp("TextMesh", text="WELCOME@TO HELL".replace("@", "\n"),
                                     fontSize=80, characterSize=0.035, color=[1, 0.2, 0.1, 0])],
            pos=(-7.5, 9.5)),
        obj("Particles", [comp("OP", ParticleList=["Particle0", "Particle1", "Particle2", "Particle3"],
                               OpParents="Particles")]),
        obj("Sound", [comp("SoundManager", jumpAudio="Fish",
                           ReactionJumpSoundClipList=["Reaction0", "Reaction1"],
                           DefaultJumpSoundClipList=["Jump0", "Jump1"], deathSound="Death",
                           EffectAudio="Sound", candySound="Candy", fishingSound="Fishing"),
                      comp("AudioSource")]),
        # Last: the controller moves its object out of the scene as it wakes.
        obj("GameManager", [comp("GameManager",
            Fish="Fish", oP="Particles", fishController="Canvas/InputSurface", player="Fish",
            soundManager="Sound", StageParents="Stages", DefaultDeathLine="DeathLine",
            WelcomeHellText="WelcomeHellText", HellStageParents="HellStages",
            HellDeathLine="HellDeathLine",
            EndingTextList=["", "You flung a fish@through every stage", "It was floppy@all the way",
                            "Thank you@for playing", "Again?"],
            EndingText="Canvas/EndingText", Cam="Cameras/FishCam", EndingCam="Cameras/EndingCam",
            MainCam="Cameras/Main", PlayerTraceLine="TraceLine", FishTextBox="FishTextBox",
            FishText="FishTextBox/Text", FishTemplate="Fish")]),
    ],
}
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "assets", "scenes", "game.json")
with open(out, "w") as f:
    json.dump(scene, f, indent=1)
    f.write("\n")
print("wrote", out)
