#!/usr/bin/env python3
"""Generates assets/scenes/game.json: the game scene with its level set.

The stages' reference flings come from flings.json beside this script (found
with the level-search test, LevelDesign.DISABLED_SearchReferenceFlings).
Usage: scripts/levels/gen_game.py [OUT]"""
import json, math, sys, os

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
# counts as reaching the stage); x, y is the platform's top centre.
REGULAR = [
    # x, y, width, extras
    dict(x=0, y=0, w=7, sign="Drag back@and let go!"),
    dict(x=10, y=1.5, w=6, candy=1, sign="Nice!@Keep going"),
    dict(x=19, y=4, w=6, candy=2),
    dict(x=29, y=1, w=6, wall=True, sign="Over the wall"),
    dict(x=38, y=5, w=5, candy=3, effect=1),
    dict(x=47, y=2.5, w=6, nextpad=True, sign="Green means@GO"),
    dict(x=57, y=6, w=5, candy=2),
    dict(x=66, y=3, w=6, wall=True),
    dict(x=75, y=7.5, w=5, candy=3, effect=3),
    dict(x=84, y=4, w=6, nextpad=True),
    dict(x=93, y=8, w=6, sign="Almost there..."),
    dict(x=102, y=5, w=6, end=True),
]
HELL = [dict(x=0, y=80, w=7), dict(x=10, y=82, w=6), dict(x=20, y=80, w=8, hellend=True)]

def guess_drag(dx, dy, angle_deg=58):
    th = math.radians(angle_deg)
    denom = 2 * math.cos(th) ** 2 * (dx * math.tan(th) - dy)
    v = math.sqrt(G * dx * dx / denom) if denom > 0 else 17.5
    v = min(v, 17.5)
    length = v / (POWER * 0.02)
    # The finger moves opposite to the launch.
    return vec(-math.cos(th) * length, -math.sin(th) * length)

CHECK_UP = 0.7
def stage(prefix, parent_path, i, s, nxt):
    name = f"{prefix}{i}"
    path = f"{parent_path}/{name}"
    w = s["w"]
    # The checkpoint is by the far lip, where a landed fish comes to rest.
    check_local = (w / 2 - 0.7, CHECK_UP)
    children = [obj("CheckPoint", pos=check_local)]
    comps = [
        comp("StageManager", checkPointTransform=f"{path}/CheckPoint"),
        box(w, 0.6, offset=vec(0, -0.3), friction=0.9),
        shape("Object"),
    ]
    if nxt is not None:
        key = f"{prefix}{i}"
        if key in flings:
            drag = flings[key]
        else:
            # Aim at the next platform's near third.
            tx = nxt["x"] - nxt["w"] / 6
            dx = tx - (s["x"] + check_local[0])
            dy = nxt["y"] + 0.3 - (s["y"] + check_local[1])
            drag = guess_drag(dx, dy)
        comps.append(comp("ReferenceFling", drag=drag))
    if s.get("wall"):
        # A wall at the near edge: a short fling hits it and falls.
        children.append(obj("Wall", [box(0.5, 3.0), shape("Wall", 1)], pos=(-w / 2 + 0.25, 1.5)))
    # A low lip at the far edge keeps a sliding fish on the platform.
    children.append(obj("Lip", [box(0.3, 0.3), shape("Wall", 1)], pos=(w / 2 - 0.15, 0.15)))
    if s.get("sign"):
        children.append(obj("Sign", [
            comp("CircleCollider", radius=0.9, isTrigger=True),
            comp("FishText", fishText=s["sign"], FontSize=40),
            comp("ShapeRenderer", shape="Circle", radius=0.35, material="Sign"),
        ], pos=(check_local[0] + 0.8, 2.4), tag="TEXT"))
    if nxt is not None and s.get("candy"):
        dx = nxt["x"] - s["x"]
        dy = nxt["y"] - s["y"]
        for k in range(s["candy"]):
            f = (k + 1) / (s["candy"] + 1)
            children.append(obj(f"Candy{k}", [
                comp("CircleCollider", radius=0.45, isTrigger=True),
                comp("ShapeRenderer", shape="Circle", radius=0.3, material="Candy", sortingOrder=2),
            ], pos=(check_local[0] + dx * f, 3.0 + dy * f + 2.5 * math.sin(math.pi * f)), tag="CANDY"))
    if s.get("effect") is not None:
        children.append(obj("Sparkles", [
            comp("BoxCollider", size=vec(2, 6), isTrigger=True),
            comp("EffectSystem", isDefault=True, ParticleNum=s["effect"]),
        ], pos=(w / 2 + 1.5, 3)))
    if s.get("nextpad"):
        # A goal surface beyond the platform: landing there counts too.
        children.append(obj("NextPad", [box(2.5, 0.4), shape("Next", 1)],
                            pos=(w / 2 + 2.0, -1.2), tag="NEXT"))
    if s.get("end"):
        # The last stage is only ever the goal: landing on it inside the
        # ending zone plays the ending.
        children.append(obj("EndZone", [box(w, 6, isTrigger=True)], pos=(0, 2.5), tag="END"))
    if s.get("hellend"):
        children.append(obj("HellEndZone", [box(w, 6, isTrigger=True)], pos=(0, 2.5), tag="HELLEND"))
    return obj(name, comps, children, pos=(s["x"], s["y"]), active=False)

def stage_set(name, prefix, stages):
    kids = [stage(prefix, name, i, s, stages[i + 1] if i + 1 < len(stages) else None)
            for i, s in enumerate(stages)]
    return obj(name, children=kids)

# ---- particles ------------------------------------------------------------
def particle(kind, duration, count, speed, color, gravity=0, size=0.2):
    return {"name": f"Particle{kind}", "active": True, "components": [
        comp("ParticleEffect", kind=kind, duration=duration, count=count, speed=speed,
             color=color, gravity=gravity, size=size, seed=kind + 11)]}

start = REGULAR[0]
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
    },
    "clips": {
        "Jump0": {"parts": [{"wave": "Sine", "startHz": 300, "endHz": 720, "seconds": 0.16, "gain": 0.4}]},
        "Jump1": {"parts": [{"wave": "Triangle", "startHz": 260, "endHz": 640, "seconds": 0.18, "gain": 0.4}]},
        "Reaction0": {"parts": [{"wave": "Square", "startHz": 220, "endHz": 880, "seconds": 0.25, "gain": 0.3},
                                {"wave": "Sine", "startHz": 880, "endHz": 1320, "seconds": 0.15, "delay": 0.2, "gain": 0.3}]},
        "Reaction1": {"parts": [{"wave": "Saw", "startHz": 200, "endHz": 990, "seconds": 0.3, "gain": 0.25}]},
        "Death": {"parts": [{"wave": "Noise", "startHz": 100, "endHz": 100, "seconds": 0.35, "gain": 0.35, "decay": 6},
                            {"wave": "Sine", "startHz": 400, "endHz": 90, "seconds": 0.4, "gain": 0.4}]},
        "Candy": {"parts": [{"wave": "Sine", "startHz": 1046, "endHz": 1046, "seconds": 0.08, "gain": 0.35},
                            {"wave": "Sine", "startHz": 1568, "endHz": 1568, "seconds": 0.1, "delay": 0.07, "gain": 0.35}]},
        "Fishing": {"parts": [{"wave": "Triangle", "startHz": 600, "endHz": 200, "seconds": 0.5, "gain": 0.35}]},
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
        obj("DeathLine", [box(400, 2, isTrigger=True), shape("Death", -1)], pos=(60, -14), tag="DEATH"),
        obj("HellDeathLine", [box(400, 2, isTrigger=True), shape("Death", -1)], pos=(60, 66),
            tag="DEATH", active=False),
        fish("Fish", "Fish", pos=fish_start),
        obj("Cameras", children=[
            obj("Main", [comp("CameraBrain", defaultBlendTime=0.5, orthographicSize=20)]),
            obj("FishCam", [comp("VirtualCamera", follow="Fish", followOffset=[4, 1, -10], orthographicSize=20, priority=10)]),
            obj("EndingCam", [comp("VirtualCamera", orthographicSize=40, priority=20)],
                pos=(50, 10, -10), active=False),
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
                                     fontSize=80, characterSize=0.1, color=[1, 0.2, 0.1, 0])],
            pos=(0, 75)),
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
