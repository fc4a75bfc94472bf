"""The mission pieces a level's route is made of: finish, checkpoints, loading and drop points,
armed ground, police and the other things a player meets on the way.

A piece is a small frozen dataclass whose `objects(w)` returns the scene objects it writes for the
level `w` (a `Where`); a piece that feeds the level's mission timer also has `timer_fields(w)`. The
presentation pieces (cameras, props, ambience) are in props.py."""
from __future__ import annotations

from dataclasses import dataclass

from .objects import CHECKPOINT_SIZE, DROP_SIZE, FINISH_SIZE, Look, Vec3, box, buttons, obj, text
from .ui_layout import CHIP_FILL, COLLECT_CHIP, GO_FILL, GOLD_FILL, HUD_ROW_Y, KILL_CHIP, at, chip
from .props import camera
from .world import FINISH_COLOUR

# The mission's labels sit in the heads-up row under the top bar; its buttons big at the bottom centre.
MISSION_BUTTON = ("bottom", (0, -186), (300, 84))  # above the speedometer
YARD_CRATES = 3  # the crates in a loading point's yard, in front of the waiting cargo

# --- Mission pieces: what a level's route is made of. ---
#
# A level's route is a list of pieces in the order the player meets them. Each piece writes its
# objects under the level (so the level shows only its own), names them "Level<n><name>", and may
# hang under another piece of the same level (`parent`), so that showing one target reveals the next.


@dataclass(frozen=True)
class Where:
    """Where a piece is written: its level, the level's "Win" object and the level set."""

    level: str  # the level's object id, "Level3"
    win: str  # the level's object tagged "Win"
    set: "LevelSet"

    def id(self, name):
        return self.level + name

    def parent(self, piece_parent):
        return self.id(piece_parent) if piece_parent else self.level


def aim_marker(parent, tag):
    """What the objective arrow points at: a marker under a target, shown and hidden with it ("aim1":
    the arrow snaps to it; "aim": it turns toward it smoothly)."""
    return obj(parent + "Aim", parent=parent, tag=tag)


@dataclass(frozen=True)
class Finish:
    """The level's finish volume (the set's finish trigger script); `at` is relative to `parent`."""

    at: Vec3
    shown: bool = True
    parent: str | None = None

    def objects(self, w):
        return [obj(w.id("Finish"), parent=w.parent(self.parent), shown=self.shown, position=self.at,
                    parts=[box(FINISH_SIZE, trigger=True), {"type": w.set.finish_trigger}],
                    look=Look(colour=FINISH_COLOUR, model=("finish-gate",)))]


@dataclass(frozen=True)
class Checkpoints:
    """Counting checkpoints: the first shown with its parent, each one showing the next, the last
    showing the piece `then`. They are tagged "CheckPoint", so the vehicle's checkpoint sound plays."""

    name: str
    points: tuple
    then: str
    parent: str | None = None
    shown: bool = True  # False: the first waits for another piece to show it

    def objects(self, w):
        ids = [w.id("%s%d" % (self.name, i + 1)) for i in range(len(self.points))]
        out = []
        for i, at in enumerate(self.points):
            nxt = ids[i + 1] if i + 1 < len(ids) else w.id(self.then)
            out.append(obj(ids[i], tag="CheckPoint", parent=w.parent(self.parent), shown=self.shown and i == 0,
                           position=at, parts=[box(CHECKPOINT_SIZE, trigger=True),
                                               {"type": "CheCkPoints", "fields": {"Next": nxt}}],
                           look=Look(model=("checkpoint",))))
            out.append(aim_marker(ids[i], "aim1"))
        return out


@dataclass(frozen=True)
class LoadingPoint:
    """The loading point, shown by the route: its load button (bound to the mission timer's `loads`),
    the cargo waiting there (`Required` entry 3, behind three crates of the yard), the load as carried
    (`LoadTruck1`, a label on the screen while it is on board) and the pieces of cargo collected, a
    heads-up counter (audience) that reads 0 until the load button sets it to `pieces`."""

    at: Vec3
    loads: tuple  # TimeRequiredScript operations bound to the load button, in order
    cargo: str
    parent: str | None = None
    pieces: int = 1  # how many pieces of cargo the load takes on board

    def objects(self, w):
        x, y, z = self.at
        # The loader is a group without a place of its own, so the pieces hung under it keep theirs.
        out = [obj(w.id("Loader"), parent=w.parent(self.parent), shown=False, parts=[
            {"type": "LoaderBtn", "fields": {"LoadBtn": w.id("LoadButton")}}])]
        load = [(w.win, "TimeRequiredScript." + op) for op in self.loads]
        out.append(obj(w.id("LoadButton"), parent=w.level, shown=False, parts=[
            text("Load " + self.cargo), buttons(load + [(w.id("Collected"), "audience.Collection")])],
            look=at(*MISSION_BUTTON, GO_FILL, icon="cargo", hud=True)))
        out.append(obj(w.id("Collected"), parent=w.level, parts=[
            text("0"), {"type": "audience", "fields": {"CollectTxt": w.id("Collected"), "Collect": self.pieces}}],
            look=chip(COLLECT_CHIP, "#1f4a2ea0", icon="cargo", format="Loaded {}")))
        for i in range(YARD_CRATES):
            out.append(obj(w.id("Yard%d" % (i + 1)), parent=w.level, position=(x + 8, y, z - 4 + 4 * i),
                           look=Look(model=("crate",))))
        out.append(obj(w.id("LoadMark"), parent=w.id("Loader"), position=self.at, look=Look(model=("loading-point",))))
        out.append(obj(w.id("WaitingCargo"), parent=w.level, position=(x + 5, y, z), parts=[text(self.cargo)],
                       look=at("top-right", (-20, HUD_ROW_Y + 48), (280, 40), "#00000060", icon="cargo", hud=True,
                               model=(CARGO_MODELS.get(self.cargo, "crate"),))))
        out.append(obj(w.id("Carried"), parent=w.level, shown=False, parts=[text(self.cargo + " on board")],
                       look=at("top-right", (-20, HUD_ROW_Y), (280, 40), CHIP_FILL, icon="truck", hud=True)))
        return out

    def timer_fields(self, w):
        return {"Required": [w.id("Yard%d" % (i + 1)) for i in range(YARD_CRATES)] + [w.id("WaitingCargo")],
                "LoadTruck1": w.id("Carried")}


@dataclass(frozen=True)
class DropPoint:
    """The drop point, shown by the route: its volume stops the vehicle and shows the drop button
    (bound to `unloads`: DropAmmo operations, or LoaderBtn.Unload_Fnc_Call); the final parking place it
    reveals holds the finish volume unless the unload wins by itself."""

    at: Vec3
    unloads: tuple  # "Class.Operation" of the drop point or the loader, in order
    parking: Vec3
    finish: bool = True
    parent: str | None = None

    def objects(self, w):
        targets = {"DropAmmo": w.id("DropPoint"), "LoaderBtn": w.id("Loader")}
        out = [obj(w.id("DropPoint"), parent=w.parent(self.parent), shown=False, position=self.at, parts=[
            box(DROP_SIZE, trigger=True),
            {"type": "DropAmmo", "fields": {"dropBtn": w.id("DropButton"), "OldParking": w.id("DropMarker"),
                                            "FInalParking": w.id("FinalParking")}}],
                   look=Look(model=("drop-point",)))]
        out.append(obj(w.id("DropMarker"), parent=w.level, position=self.at))
        out.append(obj(w.id("DropButton"), parent=w.level, shown=False, parts=[
            text("Drop"), buttons([(targets[op.split(".")[0]], op) for op in self.unloads])],
            look=at(*MISSION_BUTTON, GOLD_FILL, icon="cargo", hud=True)))
        out.append(obj(w.id("FinalParking"), parent=w.level, shown=False, position=self.parking))
        if self.finish:
            out += Finish((0, 0, 0), parent="FinalParking").objects(w)
        return out


# What the waiting cargo looks like by the road, by the load's name.
CARGO_MODELS = {"Missiles": "missiles", "Jeep": "jeep", "Oil tanker": "fuel-tanker", "Stones": "rock"}
SOLDIERS = ("top", (0, HUD_ROW_Y + 48), (300, 40), CHIP_FILL)  # the soldiers' label, boarding or on board


@dataclass(frozen=True)
class Boarding:
    """The soldiers' boarding cut-scene at level begin; `NewFoji` is the soldiers on board (a label)."""

    camera: Vec3
    looks_at: Vec3  # where the soldiers board: the vehicle's start

    def objects(self, w):
        return [
            obj(w.id("Boarding"), parent=w.level, parts=[{"type": "Lvl3Setting", "fields": {
                "cut_Cam": w.id("CutCam"), "oldFoji": w.id("SoldiersBoarding"), "NewFoji": w.id("Soldiers")}}]),
            camera(w.id("CutCam"), w.level, self.camera, shown=False, looks_at=self.looks_at),
            obj(w.id("SoldiersBoarding"), parent=w.level, shown=False, parts=[text("Soldiers boarding")],
                look=at(*SOLDIERS)),
            obj(w.id("Soldiers"), parent=w.level, shown=False, parts=[text("Soldiers on board")],
                look=at(*SOLDIERS)),
        ] + [
            # The soldiers themselves, in a file beside the vehicle while they board (shown with the label).
            obj(w.id("Boarder%d" % (i + 1)), parent=w.id("SoldiersBoarding"),
                position=(self.looks_at[0] + 2.6, 0, self.looks_at[2] - 3 + 1.4 * i), rotation=(0, -90, 0),
                look=Look(model=("soldier",)))
            for i in range(4)
        ]


@dataclass(frozen=True)
class AiJeep:
    """A computer-driven jeep that joins 3.5 s into the level; it costs health when it rams the
    vehicle ("Ai")."""

    at: Vec3

    def objects(self, w):
        return [obj(w.id("JeepEvent"), parent=w.level, parts=[
                    {"type": "Lvl_4Setting", "fields": {"AiJeep": w.id("AiJeep")}}]),
                obj(w.id("AiJeep"), parent=w.level, tag="Ai", shown=False, position=self.at,
                    parts=[box((2, 2, 4), trigger=True)], look=Look(model=("jeep", "#3f4a2a")))]


@dataclass(frozen=True)
class BombTimer:
    """The bomb countdown, shown for the whole level until the bomb is dropped."""

    def objects(self, w):
        return [obj(w.id("BombEvent"), parent=w.level, parts=[
                    {"type": "Lvl_5Setting", "fields": {"BombTimer": w.id("BombTimer")}}]),
                obj(w.id("BombTimer"), parent=w.level, shown=False, parts=[text("BOMB ARMED")],
                    look=at("top", (0, HUD_ROW_Y + 48), (260, 40), "#b02020d0"))]


@dataclass(frozen=True)
class ArmedGround:
    """Explosive ground tagged "Terrain": while its FailedCrashBomb is enabled, the vehicle on it is
    frozen, blown up and the level fails three seconds later."""

    at: Vec3
    size: Vec3
    armed: bool

    def objects(self, w):
        return [obj(w.id("Minefield"), parent=w.level, tag="Terrain", position=self.at, parts=[
            box(self.size, trigger=True),
            {"type": "FailedCrashBomb", "enabled": self.armed, "fields": {"blast": "Blast"}}])]


@dataclass(frozen=True)
class Arm:
    """A checkpoint that arms the level's explosive ground (Check1) and hides itself."""

    at: Vec3

    def objects(self, w):
        return [obj(w.id("ArmPoint"), parent=w.level, position=self.at, parts=[
            box(CHECKPOINT_SIZE, trigger=True), {"type": "Check1", "fields": {"Scripttt": w.id("Minefield")}}],
            look=Look(model=("checkpoint", "#ff5a3a"))),
            aim_marker(w.id("ArmPoint"), "aim")]


@dataclass(frozen=True)
class Disarm:
    """A checkpoint that disarms the level's explosive ground (Check) and shows the piece `then`."""

    at: Vec3
    then: str

    def objects(self, w):
        return [obj(w.id("DisarmPoint"), parent=w.level, position=self.at, parts=[
            box(CHECKPOINT_SIZE, trigger=True),
            {"type": "Check", "fields": {"Scripttt": w.id("Minefield"), "Next": w.id(self.then)}}],
            look=Look(model=("checkpoint", "#4ad06a"))),
            aim_marker(w.id("DisarmPoint"), "aim")]


@dataclass(frozen=True)
class Gate:
    """A gate tagged "On" or "Off": the vehicle's ScriptCOntroller arms or disarms the ground."""

    at: Vec3
    switch: str  # "On" or "Off"

    def objects(self, w):
        return [obj(w.id(self.switch + "Gate"), parent=w.level, tag=self.switch, position=self.at,
                    parts=[box(CHECKPOINT_SIZE, trigger=True)])]


@dataclass(frozen=True)
class LostItem:
    """A loose crate ("Item") and the zone it must not reach (the set's lost-item trigger). `item` is
    where it starts: above the load bed of the vehicle at the spawn point, which it drops onto and rides
    on, gripping well enough for the pedals but not for a hard swerve or a jump."""

    item: Vec3
    zone: Vec3
    size: Vec3

    def objects(self, w):
        return [obj(w.id("Crate"), parent=w.level, tag="Item", position=self.item,
                    parts=[{"type": "RigidBody", "mass": 60, "friction": 1.0}, box((1.0, 1.0, 1.0))],
                    look=Look(model=("crate",))),
                obj(w.id("River"), parent=w.level, position=self.zone,
                    parts=[box(self.size, trigger=True), {"type": w.set.lost_item_zone}])]


@dataclass(frozen=True)
class Garage:
    """A zone that wins the level when the vehicle's bumper ("Car") enters it (Failed1)."""

    at: Vec3

    def objects(self, w):
        return [obj(w.id("Garage"), parent=w.level, position=self.at,
                    parts=[box((8, 4, 10), trigger=True), {"type": "Failed1"}])]


@dataclass(frozen=True)
class LowBeam:
    """A beam at roof height: the vehicle's roof ("Ulti") hitting it offers the video (FailedHeadCrash)."""

    at: Vec3

    def objects(self, w):
        return [obj(w.id("LowBeam"), parent=w.level, position=self.at,
                    parts=[box((10, 0.6, 1), trigger=True), {"type": "FailedHeadCrash"}])]


@dataclass(frozen=True)
class Ravine:
    """The floor of a ravine, tagged "Finish": the vehicle landing on it fails the level (fallingDown)."""

    at: Vec3
    size: Vec3

    def objects(self, w):
        return [obj(w.id("RavineFloor"), parent=w.level, tag="Finish", position=self.at,
                    parts=[box(self.size)])]


@dataclass(frozen=True)
class Police:
    """Policemen on foot who chase, shoot (their shot is tagged "Shoot") and are run over for the kill
    reward, the kill counter on the screen, and opponents tagged "Ai" that cost health on contact."""

    men: tuple
    opponents: tuple = ()

    def objects(self, w):
        out = [obj(w.id("KillCount"), parent=w.level, parts=[text("0")], look=chip(KILL_CHIP, "#6a1a1aa0", icon="target", format="Police {}"))]
        for i, at in enumerate(self.men):
            pid = w.id("Policeman%d" % (i + 1))
            nxt = w.id("Policeman%d" % (i + 2)) if i + 1 < len(self.men) else None
            out.append(obj(pid, parent=w.level, tag="Police", position=at, parts=[
                # Walks where its script takes it, set down on the ground each step; run over, not pushed.
                {"type": "RigidBody", "kinematic": True, "standOnGround": True},
                {"type": "Animator", "parameters": {"isIdle": True, "isWalking": False, "isAttacking": False,
                                                    "isDeath": False}},
                {"type": "SoundSource", "enabled": False, "playOnShow": True},
                box((1, 2, 1), trigger=True),
                {"type": "Chase", "fields": {"anim": pid, "shoot": pid + "Shot", "Flash": pid + "Flash",
                                             "DeathSOund": pid + "Death", "NextPolicemen": nxt,
                                             "killcountText": w.id("KillCount")}}],
                           look=Look(model=("policeman",))))
            out.append(obj(pid + "Shot", parent=pid, tag="Shoot", parts=[box((0.5, 0.5, 8), trigger=True,
                                                                           center=(0, 0.5, 4))]))
            out.append(obj(pid + "Flash", parent=pid))
            out.append(obj(pid + "Death", parent=pid, shown=False,
                           parts=[{"type": "SoundSource", "playOnShow": True}]))
        for i, at in enumerate(self.opponents):
            out.append(obj(w.id("Opponent%d" % (i + 1)), parent=w.level, tag="Ai", position=at,
                           parts=[box((2, 2, 4), trigger=True)], look=Look(model=("jeep", "#2b2f38"))))
        return out


@dataclass(frozen=True)
class PickUp:
    """A pick-up bay: stopping in it plays a five-second cut-scene, then reveals the destination (with
    the finish) and the arrows to it, and hides the bay."""

    at: Vec3
    destination: Vec3

    def objects(self, w):
        return [obj(w.id("PickUp"), parent=w.level, position=self.at, parts=[
                    box(DROP_SIZE, trigger=True),
                    {"type": "PickUpParking", "fields": {"cutscen": w.id("PickUpCut"),
                                                         "FinalDesitination": w.id("Destination"),
                                                         "F_Arrows": w.id("Arrows"),
                                                         "PickPark_off": w.id("PickUp")}}]),
                obj(w.id("PickUpCut"), parent=w.level, shown=False, parts=[text("The convoy is ready")],
                    look=at("center", (0, -90), (520, 70), "#000000a0")),
                obj(w.id("Destination"), parent=w.level, shown=False, position=self.destination),
                obj(w.id("Arrows"), parent=w.level, shown=False)] + \
            Finish((0, 0, 0), parent="Destination").objects(w)


@dataclass(frozen=True)
class Transporter:
    """A transporter by the road whose jeep rolls off it three seconds into the level (Dattach)."""

    at: Vec3

    def objects(self, w):
        return [obj(w.id("Transporter"), parent=w.level, position=self.at, look=Look(model=("heavy-hauler",))),
                obj(w.id("TransportedJeep"), parent=w.id("Transporter"), position=(0, 1.5, 0),
                    parts=[{"type": "Dattach"}], look=Look(model=("jeep",)))]
