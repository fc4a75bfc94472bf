#!/usr/bin/env python3
"""The source of the game's level and menu scenes: writes their JSON into scenes/.

This script is the source of truth for the files it owns; the JSON stays checked in so that the
game, `convoy validate` and reviewers read exactly what is loaded. Never edit an owned file by hand:
edit this script, run it, and commit the script and the JSON together. The test suite (and so CI)
runs `--check` and fails when a checked-in file differs from what this script writes.

Owned files (written here):
  MyGaMe.json, MyGaMe 1.json             the level scenes, one per level set in LEVEL_SETS
  MyMenu.json, LevelSelection 1.json,
  MainMenu.json, CarSelection.json,
  LevelSelection.json                    the menu scenes in MENUS
Not owned (kept by hand): Demo.json (the engine demo), build.json (scene name to build index; a new
scene must be listed there too) and config.json.

Every level scene shares one layout (panels, buttons, vehicles, spawn points), written once in
level_scene(). A level is one Level entry in its set's table: its mission in a sentence, its spawn
point, its time limit and its route, a list of mission pieces (Checkpoints, LoadingPoint, DropPoint,
Police, ...) in the order the player meets them, each naming what it binds to its buttons. Each
level has its own object tagged "Win" with the controller and the mission timer, so that its time
limit and its cargo are its own.

  python3 tools/make_scenes.py            write the owned files that differ (from any directory)
  python3 tools/make_scenes.py --check    write nothing; list the differences; exit 1 if any
"""
from __future__ import annotations

import argparse
import difflib
import json
import pathlib
import re
import sys
from dataclasses import dataclass

SCENES = pathlib.Path(__file__).resolve().parent.parent / "scenes"

Vec3 = tuple  # (x, y, z); positions in metres, rotations in degrees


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
                    parts=[box(FINISH_SIZE, trigger=True), {"type": w.set.finish_trigger}])]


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
                                               {"type": "CheCkPoints", "fields": {"Next": nxt}}]))
            out.append(aim_marker(ids[i], "aim1"))
        return out


@dataclass(frozen=True)
class LoadingPoint:
    """The loading point, shown by the route: its load button (bound to the mission timer's `loads`),
    the cargo waiting there (`Required` entry 3, behind three crates of the yard) and the load as carried
    (`LoadTruck1`, a label on the screen while it is on board)."""

    at: Vec3
    loads: tuple  # TimeRequiredScript operations bound to the load button, in order
    cargo: str
    parent: str | None = None

    def objects(self, w):
        x, y, z = self.at
        # The loader is a group without a place of its own, so the pieces hung under it keep theirs.
        out = [obj(w.id("Loader"), parent=w.parent(self.parent), shown=False, parts=[
            {"type": "LoaderBtn", "fields": {"LoadBtn": w.id("LoadButton")}}])]
        out.append(obj(w.id("LoadButton"), parent=w.level, shown=False, parts=[
            text("Load " + self.cargo), buttons([(w.win, "TimeRequiredScript." + op) for op in self.loads])]))
        for i in range(3):
            out.append(obj(w.id("Yard%d" % (i + 1)), parent=w.level, position=(x + 8, y, z - 4 + 4 * i)))
        out.append(obj(w.id("WaitingCargo"), parent=w.level, position=(x + 5, y, z), parts=[text(self.cargo)]))
        out.append(obj(w.id("Carried"), parent=w.level, shown=False, parts=[text(self.cargo + " on board")]))
        return out

    def timer_fields(self, w):
        return {"Required": [w.id("Yard1"), w.id("Yard2"), w.id("Yard3"), w.id("WaitingCargo")],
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
                                            "FInalParking": w.id("FinalParking")}}])]
        out.append(obj(w.id("DropMarker"), parent=w.level, position=self.at))
        out.append(obj(w.id("DropButton"), parent=w.level, shown=False, parts=[
            text("Drop"), buttons([(targets[op.split(".")[0]], op) for op in self.unloads])]))
        out.append(obj(w.id("FinalParking"), parent=w.level, shown=False, position=self.parking))
        if self.finish:
            out += Finish((0, 0, 0), parent="FinalParking").objects(w)
        return out


@dataclass(frozen=True)
class Boarding:
    """The soldiers' boarding cut-scene at level begin; `NewFoji` is the soldiers on board (a label)."""

    camera: Vec3

    def objects(self, w):
        return [
            obj(w.id("Boarding"), parent=w.level, parts=[{"type": "Lvl3Setting", "fields": {
                "cut_Cam": w.id("CutCam"), "oldFoji": w.id("SoldiersBoarding"), "NewFoji": w.id("Soldiers")}}]),
            obj(w.id("CutCam"), parent=w.level, shown=False, position=self.camera),
            obj(w.id("SoldiersBoarding"), parent=w.level, shown=False, parts=[text("Soldiers boarding")]),
            obj(w.id("Soldiers"), parent=w.level, shown=False, parts=[text("Soldiers on board")]),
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
                    parts=[box((2, 2, 4), trigger=True)])]


@dataclass(frozen=True)
class BombTimer:
    """The bomb countdown, shown for the whole level until the bomb is dropped."""

    def objects(self, w):
        return [obj(w.id("BombEvent"), parent=w.level, parts=[
                    {"type": "Lvl_5Setting", "fields": {"BombTimer": w.id("BombTimer")}}]),
                obj(w.id("BombTimer"), parent=w.level, shown=False, parts=[text("BOMB ARMED")])]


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
            box(CHECKPOINT_SIZE, trigger=True), {"type": "Check1", "fields": {"Scripttt": w.id("Minefield")}}]),
            aim_marker(w.id("ArmPoint"), "aim")]


@dataclass(frozen=True)
class Disarm:
    """A checkpoint that disarms the level's explosive ground (Check) and shows the piece `then`."""

    at: Vec3
    then: str

    def objects(self, w):
        return [obj(w.id("DisarmPoint"), parent=w.level, position=self.at, parts=[
            box(CHECKPOINT_SIZE, trigger=True),
            {"type": "Check", "fields": {"Scripttt": w.id("Minefield"), "Next": w.id(self.then)}}]),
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
    """A loose crate ("Item") and the zone it must not reach (the set's lost-item trigger)."""

    item: Vec3
    zone: Vec3
    size: Vec3

    def objects(self, w):
        return [obj(w.id("Crate"), parent=w.level, tag="Item", position=self.item,
                    parts=[{"type": "RigidBody"}, box((1.5, 1.5, 1.5))]),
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
        out = [obj(w.id("KillCount"), parent=w.level, parts=[text("0")])]
        for i, at in enumerate(self.men):
            pid = w.id("Policeman%d" % (i + 1))
            nxt = w.id("Policeman%d" % (i + 2)) if i + 1 < len(self.men) else None
            out.append(obj(pid, parent=w.level, tag="Police", position=at, parts=[
                {"type": "Animator", "parameters": {"isIdle": True, "isWalking": False, "isAttacking": False,
                                                    "isDeath": False}},
                {"type": "SoundSource", "enabled": False, "playOnShow": True},
                box((1, 2, 1), trigger=True),
                {"type": "Chase", "fields": {"anim": pid, "shoot": pid + "Shot", "Flash": pid + "Flash",
                                             "DeathSOund": pid + "Death", "NextPolicemen": nxt,
                                             "killcountText": w.id("KillCount")}}]))
            out.append(obj(pid + "Shot", parent=pid, tag="Shoot", parts=[box((0.5, 0.5, 8), trigger=True,
                                                                           center=(0, 0.5, 4))]))
            out.append(obj(pid + "Flash", parent=pid))
            out.append(obj(pid + "Death", parent=pid, shown=False,
                           parts=[{"type": "SoundSource", "playOnShow": True}]))
        for i, at in enumerate(self.opponents):
            out.append(obj(w.id("Opponent%d" % (i + 1)), parent=w.level, tag="Ai", position=at,
                           parts=[box((2, 2, 4), trigger=True)]))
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
                obj(w.id("PickUpCut"), parent=w.level, shown=False, parts=[text("The convoy is ready")]),
                obj(w.id("Destination"), parent=w.level, shown=False, position=self.destination),
                obj(w.id("Arrows"), parent=w.level, shown=False)] + \
            Finish((0, 0, 0), parent="Destination").objects(w)


@dataclass(frozen=True)
class Transporter:
    """A transporter by the road whose jeep rolls off it three seconds into the level (Dattach)."""

    at: Vec3

    def objects(self, w):
        return [obj(w.id("Transporter"), parent=w.level, position=self.at),
                obj(w.id("TransportedJeep"), parent=w.id("Transporter"), position=(0, 1.5, 0),
                    parts=[{"type": "Dattach"}])]


# Presentation pieces: cameras, props and ambience along a level's route.

CUT_SCENE_PRIORITY = 10  # above a camera path, so a cut-scene camera is the one seen


def camera(id, parent, at, shown=True, priority=CUT_SCENE_PRIORITY):
    return obj(id, parent=parent, shown=shown, position=at, parts=[{"type": "Camera", "priority": priority}])


@dataclass(frozen=True)
class CutScene:
    """A two-camera cut-scene at level begin: after 4 s the second camera takes over and three trucks
    of the convoy appear; 6 s later the view goes back to the vehicle."""

    cam1: Vec3
    cam2: Vec3
    trucks: tuple  # where the three revealed trucks stand

    def objects(self, w):
        out = [obj(w.id("CutScene"), parent=w.level, parts=[{"type": "CutSceneCamManager", "fields": {
                   "cam_1": w.id("CutCam1"), "cam_2": w.id("CutCam2"), "item1": w.id("Truck1"),
                   "item2": w.id("Truck2"), "item3": w.id("Truck3")}}]),
               camera(w.id("CutCam1"), w.level, self.cam1),
               camera(w.id("CutCam2"), w.level, self.cam2, shown=False)]
        for i, at in enumerate(self.trucks):
            out.append(obj(w.id("Truck%d" % (i + 1)), parent=w.level, shown=False, position=at))
        return out


@dataclass(frozen=True)
class CameraPath:
    """A camera flying along the road at level begin, gone after 8 s."""

    at: Vec3

    def objects(self, w):
        return [obj(w.id("PathCam"), parent=w.level, parts=[
                    {"type": "PathAnimatorCam", "fields": {"CamPath": w.id("CamPath")}}]),
                camera(w.id("CamPath"), w.level, self.at, priority=CUT_SCENE_PRIORITY - 5)]


@dataclass(frozen=True)
class Watchtower:
    """A watchtower whose searchlight keeps turning toward `watch`, another piece's object."""

    at: Vec3
    watch: str

    def objects(self, w):
        return [obj(w.id("Watchtower"), parent=w.level, position=self.at),
                obj(w.id("Searchlight"), parent=w.id("Watchtower"), position=(0, 8, 0), parts=[
                    {"type": "SimpleLookAt", "fields": {"lookAtTarget": w.id(self.watch)}}])]


@dataclass(frozen=True)
class Gateway:
    """A gate that opens (its animator enabled, the bell tagged "Door" rung) as the vehicle passes, and
    a second one that closes behind it once."""

    at: Vec3
    closes_at: Vec3

    def objects(self, w):
        return [obj(w.id("Gate"), parent=w.level, position=self.at, parts=[
                    box((8, 4, 2), trigger=True), {"type": "MyDoor", "fields": {"door": w.id("GateDoor")}}]),
                obj(w.id("GateDoor"), parent=w.id("Gate"), parts=[
                    {"type": "Animator", "enabled": False, "parameters": {"open": True}}]),
                obj(w.id("GateBell"), parent=w.id("Gate"), tag="Door", parts=[{"type": "SoundSource"}]),
                obj(w.id("GateBehind"), parent=w.level, position=self.closes_at, parts=[
                    box((8, 4, 2), trigger=True), {"type": "DoorWell", "fields": {"Door": w.id("ClosedGate")}}]),
                obj(w.id("ClosedGate"), parent=w.level, shown=False, position=self.closes_at)]


@dataclass(frozen=True)
class Hurdle:
    """A hurdle that rises out of the road behind the vehicle."""

    at: Vec3

    def objects(self, w):
        return [obj(w.id("HurdleTrigger"), parent=w.level, position=self.at, parts=[
                    box((8, 4, 2), trigger=True), {"type": "HurdleOn", "fields": {"Hurdel": w.id("Hurdle")}}]),
                obj(w.id("Hurdle"), parent=w.level, shown=False, position=self.at)]


@dataclass(frozen=True)
class CrashBarrier:
    """A barrier whose crash effect and sound show just after the hull ("Vehicle") hits it, for 1.5 s."""

    at: Vec3

    def objects(self, w):
        return [obj(w.id("CrashBarrier"), parent=w.level, position=self.at, parts=[
                    box((8, 3, 1), trigger=True),
                    {"type": "PartclShow", "fields": {"Prtcl": w.id("Sparks"), "sound": w.id("CrashSound")}}]),
                obj(w.id("Sparks"), parent=w.level, shown=False, position=self.at),
                obj(w.id("CrashSound"), parent=w.level, shown=False, parts=[
                    {"type": "SoundSource", "playOnShow": True}])]


@dataclass(frozen=True)
class Traffic:
    """Three cars by the road: the third comes after 0.5 s, the second after 1 s, the first never on
    its own."""

    at: Vec3

    def objects(self, w):
        x, y, z = self.at
        out = [obj(w.id("Traffic"), parent=w.level, parts=[{"type": "RandomlyCaranimate", "fields": {
            "car1": w.id("TrafficCar1"), "car2": w.id("TrafficCar2"), "car3": w.id("TrafficCar3")}}])]
        for i in range(3):
            out.append(obj(w.id("TrafficCar%d" % (i + 1)), parent=w.level, shown=False, position=(x, y, z + 8 * i)))
        return out


@dataclass(frozen=True)
class RoadBlock:
    """A barrier that closes the road behind the start after 1.5 s, and debris that clears after 2 s."""

    barrier: Vec3
    debris: Vec3

    def objects(self, w):
        return [obj(w.id("RoadBlock"), parent=w.level, parts=[
                    {"type": "ColliderStart", "fields": {"Mcollider": w.id("Barrier")}}]),
                obj(w.id("Barrier"), parent=w.level, shown=False, position=self.barrier, parts=[box((10, 3, 1))]),
                obj(w.id("Debris"), parent=w.level, position=self.debris, parts=[{"type": "destroy"}])]


@dataclass(frozen=True)
class Machinery:
    """Props that turn and slide on every frame: a windmill, a wheel and a conveyor belt."""

    at: Vec3

    def objects(self, w):
        x, y, z = self.at
        return [obj(w.id("Windmill"), parent=w.level, position=(x, y + 10, z), parts=[
                    {"type": "rotation2", "fields": {"speed": 2}}]),
                obj(w.id("Wheel"), parent=w.level, position=(x, y + 2, z + 10), parts=[
                    {"type": "rotationnnn", "fields": {"speed": 4}}]),
                obj(w.id("Conveyor"), parent=w.level, position=(x, y, z + 20), parts=[
                    {"type": "translates", "fields": {"speed": 0.01}}])]


@dataclass(frozen=True)
class Billboard:
    """A billboard drawn with the glass and paint materials in its own order."""

    at: Vec3

    def objects(self, w):
        return [obj(w.id("Billboard"), parent=w.level, position=self.at, parts=[
            {"type": "Renderer", "materials": ["Glass", "Paint"]},
            {"type": "SetRenderQueue", "fields": {"queue": 2500, "queues": [3000, 3100]}}])]


@dataclass(frozen=True)
class SlowZone:
    """A stretch whose volume notices the hull passing (the slow-motion button is in the controls)."""

    at: Vec3

    def objects(self, w):
        return [obj(w.id("SlowZone"), parent=w.level, position=self.at, parts=[
            box((10, 4, 6), trigger=True), {"type": "Slowmotn"}])]


# --- The tables: what differs from one level, level set or menu to the next. ---


@dataclass(frozen=True)
class Level:
    """One level: the vehicle starts on `spawn` facing `heading` and has `time` seconds for the mission,
    which is the route of pieces it meets in order."""

    number: int
    mission: str  # for readers: what the player does
    spawn: Vec3
    time: int
    route: tuple = ()
    heading: Vec3 = (0, 0, 0)


@dataclass(frozen=True)
class LevelSet:
    """One level scene. Its scripts are the set's twins (GameHandler or GameHandler1 and so on)."""

    scene: str
    controller: str  # the level controller on each level's "Win"; every panel button binds to one
    loader: str  # shows the level and vehicle the player chose
    finish_trigger: str  # the script on every level's finish volume
    lost_item_zone: str  # the script of a zone an item must not reach
    mission: str  # the instruction shown as a level starts
    arrow: bool  # whether the vehicles carry the objective arrow
    vehicles: tuple[str, ...]
    skies: tuple[str, ...]  # material ids; one is picked at random when the scene starts
    levels: tuple[Level, ...]


def road(x, *zs):
    """Points along a level's road at x, one per z."""
    return tuple((x, 0, z) for z in zs)


LEVEL_SETS = (
    LevelSet(
        scene="MyGaMe",
        controller="GameHandler",
        loader="LevelLoad",
        finish_trigger="LevelComplete",
        lost_item_zone="Failed",
        mission="Complete the mission before the time runs out",
        arrow=True,
        vehicles=("Army Jeep", "Missile Truck", "Cargo Truck", "Fuel Tanker", "Ammo Carrier",
                  "Troop Carrier", "Rocket Launcher", "Heavy Hauler"),
        skies=("SkyDay", "SkyDusk"),
        levels=(
            Level(1, "Drive down the road through the gate, past the hurdle and the mill, to the finish.",
                  spawn=(0, 0, 0), time=60,
                  route=(Gateway((0, 0, 20), closes_at=(0, 0, 35)),
                         Hurdle((0, 0, 45)),
                         Machinery((15, 0, 10)),
                         Finish((0, 0, 60)))),
            Level(2, "Pass three checkpoints in turn, counted on the screen; the last reveals the finish.",
                  spawn=(100, 0, 0), time=60,
                  route=(Checkpoints("Point", road(100, 30, 60, 90), then="Finish"),
                         Traffic((112, 0, 20)),
                         Finish((100, 0, 120), shown=False))),
            Level(3, "Missile delivery: the soldiers board in a cut-scene; load the missiles at the "
                     "loading point, pass the checkpoints, drop missiles and soldiers together, park.",
                  spawn=(200, 0, 0), time=150,
                  route=(Boarding(camera=(210, 6, 10)),
                         Checkpoints("Way", road(200, 30), then="Loader"),
                         LoadingPoint((200, 0, 40), loads=("Load_Missiles",), cargo="Missiles"),
                         Checkpoints("Road", road(200, 90, 140), then="DropPoint", parent="Loader"),
                         DropPoint((200, 0, 180), unloads=("DropAmmo.Unload_Missiles_Fnc",
                                                           "DropAmmo.Unload_Foji_Fnc"),
                                   parking=(210, 0, 200)))),
            Level(4, "Jeep transport: a computer-driven jeep joins after 3.5 s; load the jeep, deliver "
                     "it, park.",
                  spawn=(300, 0, 0), time=150,
                  route=(CameraPath((300, 10, -10)),
                         AiJeep((306, 0, 60)),
                         Checkpoints("Way", road(300, 30), then="Loader"),
                         LoadingPoint((300, 0, 40), loads=("Load_Jeep",), cargo="Jeep"),
                         Checkpoints("Road", road(300, 100), then="DropPoint", parent="Loader"),
                         DropPoint((300, 0, 160), unloads=("DropAmmo.Unload_Jeep_Fnc",),
                                   parking=(310, 0, 180)))),
            Level(5, "Bomb run: the bomb timer shows from the start; take the bomb on board, drop it, park.",
                  spawn=(400, 0, 0), time=120,
                  route=(BombTimer(),
                         CrashBarrier((406, 0, 70)),
                         Checkpoints("Way", road(400, 30), then="Loader"),
                         LoadingPoint((400, 0, 40), loads=("Loader_Btn_Fnc",), cargo="Bomb"),
                         Checkpoints("Road", road(400, 100), then="DropPoint", parent="Loader"),
                         DropPoint((400, 0, 150), unloads=("DropAmmo.Unload_Bomb_Fnc",),
                                   parking=(410, 0, 170)))),
            Level(6, "Stones: load stones, drop them; the level is won five seconds after the drop, the "
                     "vehicle held still.",
                  spawn=(500, 0, 0), time=120,
                  route=(Checkpoints("Way", road(500, 30), then="Loader"),
                         LoadingPoint((500, 0, 40), loads=("Load_Stones",), cargo="Stones"),
                         Checkpoints("Road", road(500, 90), then="DropPoint", parent="Loader"),
                         DropPoint((500, 0, 140), unloads=("DropAmmo.Unload_Stones_Fnc",),
                                   parking=(510, 0, 150), finish=False))),
            Level(7, "Oil tanker: a cut-scene shows the convoy waiting; load the tanker, deliver it, park.",
                  spawn=(600, 0, 0), time=120,
                  route=(CutScene(cam1=(590, 8, -10), cam2=(620, 8, 40),
                                  trucks=((606, 0, 50), (606, 0, 60), (606, 0, 70))),
                         Checkpoints("Way", road(600, 30), then="Loader"),
                         LoadingPoint((600, 0, 40), loads=("Load_OiLTanker",), cargo="Oil tanker"),
                         Checkpoints("Road", road(600, 100), then="DropPoint", parent="Loader"),
                         DropPoint((600, 0, 150), unloads=("DropAmmo.Unload_OilTanker_Fnc",),
                                   parking=(610, 0, 170)))),
            Level(8, "Ammunition: take ammunition on board, unload it at the drop point, park.",
                  spawn=(700, 0, 0), time=120,
                  route=(Checkpoints("Way", road(700, 30), then="Loader"),
                         LoadingPoint((700, 0, 40), loads=("Loader_Btn_Fnc",), cargo="Ammunition"),
                         Checkpoints("Road", road(700, 90), then="DropPoint", parent="Loader"),
                         DropPoint((700, 0, 140), unloads=("DropAmmo.UnLoad_Ammo_Fnc",),
                                   parking=(710, 0, 160)))),
            Level(9, "Ammunition by the loader: the drop button unloads through the load button's holder.",
                  spawn=(800, 0, 0), time=120,
                  route=(Checkpoints("Way", road(800, 30), then="Loader"),
                         LoadingPoint((800, 0, 40), loads=("Loader_Btn_Fnc",), cargo="Ammunition"),
                         Checkpoints("Road", road(800, 90), then="DropPoint", parent="Loader"),
                         DropPoint((800, 0, 140), unloads=("LoaderBtn.Unload_Fnc_Call",),
                                   parking=(810, 0, 160)))),
            Level(10, "Cargo: a jeep rolls off a transporter by the road; load the cargo, deliver it, park.",
                  spawn=(900, 0, 0), time=120,
                  route=(Transporter((910, 0, 20)),
                         RoadBlock(barrier=(900, 0, -8), debris=(905, 0, 25)),
                         Checkpoints("Way", road(900, 30), then="Loader"),
                         LoadingPoint((900, 0, 40), loads=("Loader_Btn_Fnc",), cargo="Cargo"),
                         Checkpoints("Road", road(900, 90), then="DropPoint", parent="Loader"),
                         DropPoint((900, 0, 140), unloads=("DropAmmo.Unload_Cargo_Fnc",),
                                   parking=(910, 0, 160)))),
            Level(11, "Pick-up parking: stop in the pick-up bay, watch the cut-scene, drive to the "
                      "destination it reveals.",
                  spawn=(1000, 0, 0), time=120,
                  route=(PickUp((1000, 0, 50), destination=(1020, 0, 120)),)),
            Level(12, "Armed ground: a checkpoint arms the minefield ahead; the disarming checkpoint by "
                      "the roadside makes it safe and reveals the finish beyond it.",
                  spawn=(1100, 0, 0), time=90,
                  route=(ArmedGround((1100, 0, 90), size=(20, 2, 40), armed=False),
                         Arm((1100, 0, 20)),
                         Disarm((1115, 0, 50), then="Finish"),
                         Finish((1100, 0, 140), shown=False))),
            Level(13, "Minefield gates: the \"Off\" gate disarms the field, the \"On\" gate after it arms "
                      "it again.",
                  spawn=(1200, 0, 0), time=90,
                  route=(ArmedGround((1200, 0, 70), size=(20, 2, 40), armed=True),
                         Billboard((1212, 0, 60)),
                         Gate((1200, 0, 30), "Off"),
                         Gate((1200, 0, 110), "On"),
                         Finish((1200, 0, 140)))),
            Level(14, "River crossing: keep the loose crate out of the river on the way to the finish.",
                  spawn=(1300, 0, 0), time=90,
                  route=(LostItem(item=(1300, 0, 40), zone=(1300, -1, 80), size=(30, 2, 10)),
                         Finish((1300, 0, 130)))),
            Level(15, "Garage: park the vehicle in the garage; the garage wins the level.",
                  spawn=(1400, 0, 0), time=60,
                  route=(Garage((1400, 0, 70)),)),
            Level(16, "Low bridge: a roof that hits the beam ends in the video offer; go round it to the "
                      "finish.",
                  spawn=(1500, 0, 0), time=90,
                  route=(LowBeam((1500, 2.2, 50)),
                         Finish((1500, 0, 110)))),
            Level(17, "Cliff road: a fall onto the ravine floor fails the level.",
                  spawn=(1600, 0, 0), time=90,
                  route=(Ravine((1620, -8, 60), size=(20, 2, 60)),
                         SlowZone((1600, 0, 40)),
                         Finish((1600, 0, 130)))),
            Level(18, "Police chase: policemen chase and shoot, run them over for the kill reward; "
                      "opponents cost health; reach the finish.",
                  spawn=(1700, 0, 0), time=150,
                  route=(Police(men=((1700, 0, 60), (1705, 0, 100)), opponents=((1690, 0, 80),)),
                         Watchtower((1715, 0, 80), watch="Opponent1"),
                         Finish((1700, 0, 150)))),
            Level(19, "Minefield run: the field is armed; the checkpoint at its entrance disarms it and "
                      "starts two checkpoints to the finish.",
                  spawn=(1800, 0, 0), time=120,
                  route=(ArmedGround((1800, 0, 70), size=(20, 2, 40), armed=True),
                         Disarm((1800, 0, 30), then="Point1"),
                         Checkpoints("Point", road(1800, 100, 130), then="Finish", shown=False),
                         Finish((1800, 0, 160), shown=False))),
            Level(20, "Convoy under fire: take ammunition on board, get through the police, unload at "
                      "the drop point, park.",
                  spawn=(1900, 0, 0), time=180,
                  route=(Checkpoints("Way", road(1900, 30), then="Loader"),
                         LoadingPoint((1900, 0, 40), loads=("Loader_Btn_Fnc",), cargo="Ammunition"),
                         Police(men=((1905, 0, 90), (1895, 0, 120))),
                         Checkpoints("Road", road(1900, 150), then="DropPoint", parent="Loader"),
                         DropPoint((1900, 0, 190), unloads=("DropAmmo.UnLoad_Ammo_Fnc",),
                                   parking=(1910, 0, 210)))),
        ),
    ),
    LevelSet(
        scene="MyGaMe 1",
        controller="GameHandler1",
        loader="LevelLoad1",
        finish_trigger="LevelComplete1",
        lost_item_zone="Failed2",
        mission="Complete the mission before the snow closes the road",
        arrow=False,
        vehicles=("Snow Jeep", "Snow Truck", "Snow Cargo Truck", "Snow Tanker", "Snow Ammo Carrier",
                  "Snow Troop Carrier", "Snow Rocket Launcher", "Snow Hauler"),
        skies=("SkySnow", "SkyDay"),
        levels=(
            Level(1, "Drive through the snow to the finish.", spawn=(0, 0, 0), time=45,
                  route=(Finish((0, 0, 70)),)),
            Level(2, "Pass three checkpoints in the snow after a cut-scene of the convoy; the last "
                     "reveals the finish.",
                  spawn=(100, 0, 0), time=60,
                  route=(CutScene(cam1=(90, 8, -10), cam2=(120, 8, 40),
                                  trucks=((106, 0, 50), (106, 0, 60), (106, 0, 70))),
                         Checkpoints("Point", road(100, 30, 60, 90), then="Finish"),
                         Finish((100, 0, 120), shown=False))),
            Level(3, "Frozen river: keep the loose crate out of the icy river on the way to the finish.",
                  spawn=(200, 0, 0), time=60,
                  route=(LostItem(item=(200, 0, 40), zone=(200, -1, 80), size=(30, 2, 10)),
                         Finish((200, 0, 130)))),
            Level(4, "Stones on ice: load stones, drop them; won five seconds after the drop.",
                  spawn=(300, 0, 0), time=120,
                  route=(Checkpoints("Way", road(300, 30), then="Loader"),
                         LoadingPoint((300, 0, 40), loads=("Load_Stones",), cargo="Stones"),
                         Checkpoints("Road", road(300, 90), then="DropPoint", parent="Loader"),
                         DropPoint((300, 0, 140), unloads=("DropAmmo.Unload_Stones_Fnc",),
                                   parking=(310, 0, 150), finish=False))),
            Level(5, "Oil over the pass: load the tanker, deliver it, park.",
                  spawn=(400, 0, 0), time=120,
                  route=(Machinery((415, 0, 10)),
                         Checkpoints("Way", road(400, 30), then="Loader"),
                         LoadingPoint((400, 0, 40), loads=("Load_OiLTanker",), cargo="Oil tanker"),
                         Checkpoints("Road", road(400, 100), then="DropPoint", parent="Loader"),
                         DropPoint((400, 0, 150), unloads=("DropAmmo.Unload_OilTanker_Fnc",),
                                   parking=(410, 0, 170)))),
            Level(6, "Snow bay: stop in the pick-up bay, watch the cut-scene, drive to the destination.",
                  spawn=(500, 0, 0), time=120,
                  route=(PickUp((500, 0, 50), destination=(520, 0, 120)),)),
            Level(7, "Armed ice: a checkpoint arms the ice ahead; the roadside checkpoint disarms it and "
                     "reveals the finish.",
                  spawn=(600, 0, 0), time=90,
                  route=(ArmedGround((600, 0, 90), size=(20, 2, 40), armed=False),
                         Arm((600, 0, 20)),
                         Disarm((615, 0, 50), then="Finish"),
                         Finish((600, 0, 140), shown=False))),
            Level(8, "Snowed-in bridge: a roof that hits the beam ends in the video offer.",
                  spawn=(700, 0, 0), time=90,
                  route=(LowBeam((700, 2.2, 50)),
                         Finish((700, 0, 110)))),
            Level(9, "Glacier edge: a fall onto the crevasse floor fails the level.",
                  spawn=(800, 0, 0), time=90,
                  route=(Ravine((820, -8, 60), size=(20, 2, 60)),
                         Finish((800, 0, 130)))),
            Level(10, "Police in the snow: policemen chase and shoot, run them over; reach the finish.",
                  spawn=(900, 0, 0), time=150,
                  route=(Police(men=((900, 0, 60), (905, 0, 100)), opponents=((890, 0, 80),)),
                         Watchtower((915, 0, 80), watch="Opponent1"),
                         Finish((900, 0, 150)))),
        ),
    ),
)

# --- The shared layout of every level scene, written once. ---

FINISH_SIZE = (10, 6, 4)
CHECKPOINT_SIZE = (8, 4, 2)
DROP_SIZE = (8, 4, 8)
MATERIALS = (("SkyDay", "Sky Day"), ("SkyDusk", "Sky Dusk"), ("SkySnow", "Sky Snow"), ("Glass", "Glass"),
             ("Paint", "Paint"))
# The level controller's panels, hidden until it shows one: (panel, the texts it fills in with their
# starting text, the buttons with the controller operation each one calls).
CONTROLLER_PANELS = (
    ("PausePanel", (),
     (("ResumeButton", "LevelResume"), ("PauseRetryButton", "LevelRetryPause"),
      ("PauseHomeButton", "BackHome"))),
    ("CompletePanel", (("GetCashText", "0"), ("NormalizedTimeText", ""), ("TotalCashText", "0")),
     (("NextButton", "NextLevel"), ("CompleteRetryButton", "LevelRetry"),
      ("CompleteHomeButton", "BackHome"))),
    ("FailedPanel", (("FailReason", ""),), (("FailedRetryButton", "LevelRetry"), ("FailedHomeButton", "BackHome"))),
    ("VideoOfferPanel", (),
     (("WatchVideoButton", "WatchVdeoOnFailed"), ("SkipVideoButton", "SkipNOAddVideo"))),
    ("AdPanel", (), (("AdPanelCloseButton", "AdPanelOff"),)),
)
# The in-level button panel: (button, UIManager operation).
MENU_BUTTONS = (
    ("MenuPauseButton", "onClickPauseBtn"),
    ("MenuResumeButton", "OnClIckResume"),
    ("MenuRestartButton", "onClickRestart"),
    ("MenuNextButton", "onClickNext"),
    ("MenuHomeButton", "onClickHome"),
)
MENU_OPENER = "MenuPauseButton"
DRIVING_BUTTONS = ("SteerLeft", "SteerRight", "Accelerate", "Brake")
EFFECTS = ("EffectRov", "EffectRov50", "EffectTruck", "EffectTruck50")
ENVIRONMENTS = ("EnvNormal", "EnvSnow")
# Spawned where armed ground blows the vehicle up.
TEMPLATES = ({"id": "Blast", "objects": [
    {"id": "Blast", "name": "Blast", "parts": [{"type": "SoundSource", "playOnShow": True}]}]},)


def obj(id, parts=(), tag=None, shown=True, parent=None, position=None, rotation=None, name=None):
    o = {"id": id}
    if name:
        o["name"] = name
    if tag:
        o["tag"] = tag
    if not shown:
        o["shown"] = False
    if parent:
        o["parent"] = parent
    if position:
        o["position"] = list(position)
    if rotation:
        o["rotation"] = list(rotation)
    if parts:
        o["parts"] = list(parts)
    return o


def text(t="", format=None):
    """A label; `format` says how the window shows it ("{}" the text, "{int}" it rounded, "{time}" m:ss)."""
    return {"type": "Text", "text": t, **({"format": format} if format else {})}


def buttons(bindings):
    """A button with one click binding per (target, "Class.Operation"), run in order."""
    return {"type": "Button", "onClick": [{"target": t, "op": op} for t, op in bindings]}


def button(target, op):
    return buttons([(target, op)])


def box(size, trigger=False, center=None):
    c = {"type": "Collider", "shape": "box", "size": list(size)}
    if trigger:
        c["trigger"] = True
    if center:
        c["center"] = list(center)
    return c


def check_table(s: LevelSet):
    """Stops on a table mistake that would otherwise load as a quietly wrong level."""

    def fail(why):
        sys.exit("make_scenes.py: scene %r: %s" % (s.scene, why))

    # The loader shows entry n - 1 of the levels and puts the vehicle on entry n of the spawn points.
    numbers = [lv.number for lv in s.levels]
    if numbers != list(range(1, len(numbers) + 1)):
        fail("levels must be numbered 1, 2, 3, ... in order; found %s" % numbers)
    for lv in s.levels:
        for what, v in (("spawn", lv.spawn), ("heading", lv.heading)):
            if len(v) != 3:
                fail("level %d: %s %r is not (x, y, z)" % (lv.number, what, v))
        if lv.time <= 0:
            fail("level %d: a time limit of %r s times out at once" % (lv.number, lv.time))
    known = {m for m, _ in MATERIALS}
    for sky in s.skies:
        if sky not in known:
            fail("sky %r is not one of the materials %s" % (sky, sorted(known)))


def check_level(s: LevelSet, lv: Level, objs):
    """Every reference of a level's pieces must name an object written for the scene, once."""
    ids = [o["id"] for o in objs]
    dupes = sorted({i for i in ids if ids.count(i) > 1})
    if dupes:
        sys.exit("make_scenes.py: scene %r level %d: objects written twice: %s" % (s.scene, lv.number, dupes))


def level_objects(s: LevelSet, lv: Level):
    """One level: its object, its "Win" object (controller and mission timer, with the level's time
    limit and cargo), its spawn point and the objects of its route."""
    lid = "Level%d" % lv.number
    w = Where(level=lid, win=lid + "Win", set=s)
    route = []
    timer = {"totalTime": lv.time, "Required": [], "Player": None, "LoadTruck1": None}
    for piece in lv.route:
        route += piece.objects(w)
        if hasattr(piece, "timer_fields"):
            timer.update(piece.timer_fields(w))
    # Counting checkpoints write their count to the level's score manager.
    # The level's mission in its sentence, on the screen while it runs.
    route.append(obj(w.id("Mission"), parent=lid, parts=[text(lv.mission)]))
    if any(isinstance(p, Checkpoints) for p in lv.route):
        route += [obj(w.id("Score"), parent=lid, parts=[
                      {"type": "ScoreManager", "fields": {"ScoreText": w.id("ScoreText"),
                                                          "countTxt": w.id("CountText")}}]),
                  obj(w.id("ScoreText"), parent=lid, parts=[text("0")]),
                  obj(w.id("CountText"), parent=lid, parts=[
                      text("0", "Checkpoints {}/%d" % sum(len(p.points) for p in lv.route
                                                          if isinstance(p, Checkpoints)))])]
    win_fields = {
        "CarPth": "CarPath",
        "PausePanel": "PausePanel",
        "CompletePanel": "CompletePanel",
        "FailedPanel": "FailedPanel",
        "VdeoAdpanel": "VideoOfferPanel",
        "instructionpanel": "InstructionPanel",
        "AdPanel": "AdPanel",
        "cinstance": "CoinCounter",
        "timeRequired": w.win,
        "GetCashTxt": "GetCashText",
        "NormalizeTimeTxt": "NormalizedTimeText",
        "TotalCashTxt": "TotalCashText",
        "Controls": list(DRIVING_BUTTONS) + ["PauseButton", "FlipButton", "SlowButton", "NitroButton"],
        "effectRov": "EffectRov",
        "effectRov50": "EffectRov50",
        "effectTruck": "EffectTruck",
        "effectTruck50": "EffectTruck50",
        "pos": "CarPath",
    }
    objs = [obj(lid, parent="Levels", shown=False),
            obj(w.win, tag="Win", parent=lid, parts=[
                {"type": s.controller, "fields": win_fields},
                {"type": "TimeRequiredScript", "fields": timer}]),
            obj(lid + "Road", parent=lid, position=lv.spawn)] + route
    check_level(s, lv, objs)
    return objs


def vehicle_objects(i, model, arrow):
    """A vehicle: tagged "Player" on a rigid body with its own box, which carries what listens to
    everything the vehicle touches (checkpoint sound, arming gates, falls, health); child volumes
    tagged "Pass" (finish, checkpoints, drop points), "Vehicle" (its hull), "Ulti" (its roof, for head
    crashes) and "Car" (its bumper, for the garage)."""
    vid = "Vehicle%d" % i
    return [
        obj(vid, name=vid, tag="Player", shown=False, position=(0, 0, -300 - 20 * i), parts=[
            {"type": "RigidBody"},
            box((2, 1.8, 4.2)),
            {"type": "CheckPointSound", "fields": {"Sound": "CheckpointSound"}},
            {"type": "ScriptCOntroller"},
            {"type": "fallingDown", "fields": {"lose": "FallLose"}},
            {"type": "PlayerHealth", "fields": {"maxHealth": 100, "healthbar": "HealthBar",
                                                "GetHit_Sound": None}},
            {"type": "Reposition"}]),
        obj(vid + "Pass", tag="Pass", parent=vid, parts=[box((2, 1.5, 4))]),
        obj(vid + "Hull", tag="Vehicle", parent=vid, parts=[box((2.2, 2, 4.5))]),
        obj(vid + "Roof", tag="Ulti", parent=vid, position=(0, 2, 0), parts=[box((1.8, 0.4, 2))]),
        obj(vid + "Bumper", tag="Car", parent=vid, position=(0, 0, 2.4), parts=[box((2, 0.8, 0.4))]),
        obj(vid + "Model", parent=vid, parts=[text(model)]),
    ] + ([
        # The objective arrow rides above the vehicle and points at the level's next target.
        obj(vid + "Arrow", parent=vid, position=(0, 3, 0), parts=[{"type": "aim", "fields": {
            "CubeArrow": vid + "ArrowCube"}}]),
        obj(vid + "ArrowCube", parent=vid + "Arrow"),
    ] if arrow else [])


def level_scene(s: LevelSet):
    """One level scene: every level, vehicle and environment, hidden, each level with its own "Win"."""
    check_table(s)
    ctl = s.controller
    # The panels are shared by every level; their buttons reach the running level's controller through
    # its tag, and the flip-back button the vehicle the player chose.
    panel_controller = "@Win"
    objs = [obj("CarPath")]
    # Heads-up display.
    objs.append(obj("TimerLabel", tag="Timr", parts=[text("0:00")]))
    objs.append(obj("CoinCounter", parts=[text("0"), {"type": "COINcOUNTER"}]))
    objs.append(obj("HealthBar", parts=[text("Health"), {"type": "Slider", "min": 0, "max": 100, "value": 100},
                                        {"type": "HealthhBar", "fields": {"slider": "HealthBar"}}]))
    # Gauges the window fills from the game's state.
    objs.append(obj("Speedometer"))
    objs.append(obj("Minimap"))
    objs.append(obj("CheckpointSound", shown=False, parts=[{"type": "SoundSource", "playOnShow": True}]))
    objs.append(obj("FallLose", shown=False, parts=[{"type": "lose"}]))
    objs.append(obj("Controls"))
    for c in DRIVING_BUTTONS:
        objs.append(obj(c, parent="Controls", parts=[{"type": "Button"}]))
    objs.append(obj("PauseButton", parent="Controls", parts=[button(panel_controller, ctl + ".LevelPaused")]))
    objs.append(obj("FlipButton", parent="Controls", parts=[button("@Player", "Reposition.Pos")]))
    objs.append(obj("SlowButton", parent="Controls", parts=[button("SlowMotion", "Slowmotn.SlowMotionEffect")]))
    # Held down: pressing and releasing have bindings of their own.
    objs.append(obj("NitroButton", parent="Controls", parts=[{
        "type": "Button", "onPress": [{"target": "Nitro", "op": "FastMotionss.CameraFar"}],
        "onRelease": [{"target": "Nitro", "op": "FastMotionss.CameraOrignl"}]}]))
    objs.append(obj("SlowMotion", parts=[{"type": "Slowmotn"}]))
    objs.append(obj("Nitro", parts=[{"type": "FastMotionss"}]))
    # Background music that outlives scene loads: one copy for the whole run, however often the scene
    # (or the other level scene, whose copy has the same name) is entered.
    objs.append(obj("BackgroundMusic", tag="Music", parts=[{"type": "SoundSource", "playOnShow": True},
                                                          {"type": "Soundd"}]))
    # The controller's panels.
    for panel, texts, btns in CONTROLLER_PANELS:
        objs.append(obj(panel, shown=False))
        for tid, t in texts:
            objs.append(obj(tid, parent=panel, parts=[text(t)]))
        for name, op in btns:
            objs.append(obj(name, parent=panel, parts=[button(panel_controller, ctl + "." + op)]))
    objs.append(obj("InstructionPanel", parts=[text(s.mission)]))
    for e in EFFECTS:
        objs.append(obj(e, shown=False, parts=[{"type": "SoundSource", "playOnShow": True}]))
    # The in-level button panel and the instruction overlay.
    objs.append(obj("InLevelButtons", parts=[
        {"type": "SoundSource"},
        {"type": "UIManager", "fields": {"pausePanel": "MenuPausePanel", "WinPanel": "CompletePanel",
                                         "LosePanel": "FailedPanel", "Loading": "LoadingScreen",
                                         "btnSound": "InLevelButtons"}},
    ]))
    # Its pause button stays on the screen; the rest are the panel that button opens.
    objs.append(obj("MenuPausePanel", shown=False))
    for name, op in MENU_BUTTONS:
        objs.append(obj(name, parent="InLevelButtons" if name == MENU_OPENER else "MenuPausePanel",
                        parts=[button("InLevelButtons", "UIManager." + op)]))
    objs.append(obj("LoadingScreen", shown=False, parts=[text("Loading...")]))
    objs.append(obj("InstructionOverlay", parts=[text("Tap to steer"), {"type": "InstructnOff"}]))
    # Levels, each with its "Win", its road (starting at its spawn point) and its route. Spawn point 0
    # is never used: level n stands on entry n.
    objs.append(obj("Levels"))
    spawn_ids = ["SpawnUnused"]
    objs.append(obj("SpawnUnused", position=(0, 0, -500)))
    for lv in s.levels:
        objs += level_objects(s, lv)
        sid = "Spawn%d" % lv.number
        objs.append(obj(sid, position=lv.spawn, rotation=lv.heading))
        spawn_ids.append(sid)
    for i, v in enumerate(s.vehicles):
        objs += vehicle_objects(i, v, arrow=s.arrow)
    # Environments and skies.
    for e in ENVIRONMENTS:
        objs.append(obj(e, shown=False))
    objs.append(obj("Trucks"))
    objs.append(obj("TruckLoad1", parent="Trucks", shown=False, position=(30, 0, 10)))
    objs.append(obj("TruckLoad2", parent="Trucks", shown=False, position=(30, 0, 20)))
    objs.append(obj("LevelSetup", parts=[
        {"type": s.loader, "fields": {
            "LevelsArray": ["Level%d" % lv.number for lv in s.levels],
            "Bikes": ["Vehicle%d" % i for i in range(len(s.vehicles))],
            "BikeSpawnPoint": spawn_ids,
            "Playerspawnpoint": spawn_ids}},
        {"type": "Envmanager", "fields": {"EnvLevels": list(ENVIRONMENTS)}},
        {"type": "SkyBoXess", "fields": {"skyBox": list(s.skies)}},
        {"type": "loadOnTrucks", "fields": {"loads": ["TruckLoad1", "TruckLoad2"]}},
        {"type": "PostionHandler", "fields": {"Playerpos": "Spawn1"}},
    ]))
    objs.append(obj("HomeButton", parts=[button("LevelSetup", "Envmanager.GoHome")]))
    materials = [{"id": m, "name": n} for m, n in MATERIALS]
    return {"materials": materials, "templates": list(TEMPLATES), "objects": objs}


# --- The menu scenes: the screens before a level, one function each. ---
#
# The map a player walks (drawn in the README): "MyMenu" -> "LevelSelection 1" (the two mode menus,
# the jeep shop) -> "MyGaMe" / "MyGaMe 1"; "MainMenu" (the garage, where a level's home button lands)
# -> "LevelSelection 1"; "CarSelection" (vehicle and character pickers) -> "LevelSelection" (the
# twenty-level screen) -> build index 3. Every screen leads back to "MyMenu".

FIRST_SET_LEVELS = 20  # the level buttons of the mode menus and the twenty-level screen
SNOW_SET_LEVELS = 10


def ui_button(id, bindings=(), parent=None, shown=True, interactable=True, hide=(), show=(), load=None,
              label=None):
    """A button: its bindings (target, "Class.Op"[, arg]) run first, then its own actions (hide,
    show, load a scene), which a ButtonActions part on the button carries."""
    onclick = []
    for b in bindings:
        d = {"target": b[0], "op": b[1]}
        if len(b) > 2:
            d["arg"] = b[2]
        onclick.append(d)
    parts = []
    if hide or show or load:
        actions = {"hide": list(hide), "show": list(show)}
        if load:
            actions["load"] = load
        parts.append({"type": "ButtonActions", "fields": actions})
        onclick.append({"target": id, "op": "ButtonActions.Run"})
    b = {"type": "Button", "onClick": onclick}
    if not interactable:
        b["interactable"] = False
    parts.insert(0, b)
    if label:
        parts.insert(0, text(label))
    return obj(id, parent=parent, shown=shown, parts=parts)


def sound(id, parent=None, play_on_show=False, shown=True):
    s = {"type": "SoundSource"}
    if play_on_show:
        s["playOnShow"] = True
    return obj(id, parent=parent, shown=shown, parts=[s])


def my_menu():
    """The main menu: coins, play, quit, the ad offer, store links, the policy panel, the ads manager
    and the ad buttons of DemoScript."""
    m = "MyMenu."
    objs = [obj("AdsManager", parts=[{"type": "AdsManager", "fields": {"isTest": False}}])]
    objs.append(obj("Menu", parts=[{"type": "MyMenu", "fields": {
        "Menupanel": "MenuPanel", "Quitpanel": "QuitPanel", "adpanel": "AdOfferPanel",
        "Policy": "PolicyPanel", "Coins": "CoinsLabel"}}]))
    objs.append(obj("MenuPanel"))
    objs.append(obj("Title", parent="MenuPanel", parts=[text("Convoy")]))
    objs.append(obj("CoinsLabel", parent="MenuPanel", parts=[text("0")]))
    for id, op in (("PlayButton", "PlayGame"), ("QuitButton", "QuitGame"), ("AdOfferButton", "Addbtnpnl"),
                   ("MoreGamesButton", "MoreGames"), ("RateUsButton", "RateUs"),
                   ("RetryButton", "RetryGame")):
        objs.append(ui_button(id, [("Menu", m + op)], parent="MenuPanel"))
    objs.append(ui_button("GarageButton", parent="MenuPanel", load="MainMenu"))
    objs.append(ui_button("PickerButton", parent="MenuPanel", load="CarSelection"))
    objs.append(ui_button("AdsButton", parent="MenuPanel", show=["AdsPanel"]))
    objs.append(obj("QuitPanel", shown=False, parts=[text("Quit the game?")]))
    objs.append(ui_button("YesButton", [("Menu", m + "Yes")], parent="QuitPanel"))
    objs.append(ui_button("NoButton", [("Menu", m + "No")], parent="QuitPanel"))
    objs.append(obj("AdOfferPanel", shown=False, parts=[text("Watch an ad for a reward?")]))
    objs.append(ui_button("WatchAdButton", [("Menu", m + "RewardAd")], parent="AdOfferPanel"))
    objs.append(ui_button("NoAdButton", [("Menu", m + "NoAdd")], parent="AdOfferPanel"))
    objs.append(obj("PolicyPanel", parts=[text("Please read and accept our privacy policy")]))
    objs.append(ui_button("AcceptButton", [("Menu", m + "Agree_DisAgree")], parent="PolicyPanel"))
    # The ad buttons: each forwards to the registered ads manager.
    objs.append(obj("AdsPanel", shown=False, parts=[{"type": "DemoScript"}]))
    for id, op in (("ShowInterstitialButton", "ShowInterstitial"), ("ShowBannerButton", "ShowBanner"),
                   ("ShowBannerLargeButton", "ShowBannerLarge"), ("HideBannerButton", "HideBanner"),
                   ("HideBannerLargeButton", "HideBannerLarge")):
        objs.append(ui_button(id, [("AdsPanel", "DemoScript." + op)], parent="AdsPanel"))
    objs.append(ui_button("AdsCloseButton", parent="AdsPanel", hide=["AdsPanel"]))
    return {"objects": objs}


def shop_parts(prefix, vehicles, parent, showcase_parts=()):
    """The carousel elements both shops share: vehicles, step, buy and select buttons, the price tag
    and the not-enough-coins panel. Vehicle 0 is shown as built, the others hidden."""
    objs = [obj(prefix + "Showcase", parent=parent, parts=showcase_parts)]
    for i, v in enumerate(vehicles):
        objs.append(obj("%sCar%d" % (prefix, i), parent=prefix + "Showcase", shown=i == 0, parts=[text(v)]))
    objs.append(obj(prefix + "Lock", parent=parent, shown=False))
    objs.append(obj(prefix + "PriceTag", parent=parent, shown=False, parts=[text("0")]))
    objs.append(sound(prefix + "Click", parent=parent))
    objs.append(obj(prefix + "NoCash", parent=parent, shown=False, parts=[text("Not enough coins")]))
    return objs


def shop_fields(prefix):
    return {"LeftButton": prefix + "Left", "RightButton": prefix + "Right", "imageLock": prefix + "Lock",
            "SlcBtn": prefix + "Select", "BuyBtn": prefix + "Buy", "PriceTag": prefix + "PriceTag",
            "NoCash": prefix + "NoCash", "Price": prefix + "PriceTag", "btnSound": prefix + "Click"}


def shop_buttons(prefix, cls, parent, select_extra=()):
    s = cls + "."
    host = prefix + "Shop"
    return [ui_button(prefix + "Left", [(host, s + "Left")], parent=parent),
            ui_button(prefix + "Right", [(host, s + "Right")], parent=parent),
            ui_button(prefix + "Buy", [(host, s + "Buy_Function")], parent=parent, shown=False),
            ui_button(prefix + "Select", [(host, s + "Select_Button")] + list(select_extra), parent=parent),
            ui_button(prefix + "NoCashClose", [(host, s + "onNoCash")], parent=prefix + "NoCash")]


# The shops show the first set's vehicles in the level scenes' order, since "Car" picks one of those.
GARAGE = LEVEL_SETS[0].vehicles
JEEP_SHOP = GARAGE[:3]


def mode_panel(cls, tag, levels, shown):
    """One mode menu on its own panel: level 1 always open, the others locked until released."""
    panel = tag + "Mode"
    objs = [obj(panel, shown=shown, parts=[{"type": cls, "fields": {
        "loadingPanl": "LoadingPanel", "BtnNext": tag + "Next",
        "LevelButtons": ["%sLevel%dButton" % (tag, n) for n in range(2, levels + 1)],
        "LevelImages": ["%sLevel%dLock" % (tag, n) for n in range(2, levels + 1)],
        "Coins": tag + "Coins"}}])]
    objs.append(obj(tag + "Coins", parent=panel, parts=[text("0")]))
    for n in range(1, levels + 1):
        objs.append(ui_button("%sLevel%dButton" % (tag, n), [(panel, cls + ".SelectLevel", n)], parent=panel,
                              interactable=n == 1, label=str(n)))
        if n > 1:
            objs.append(obj("%sLevel%dLock" % (tag, n), parent=panel))
    objs.append(ui_button(tag + "Next", [(panel, cls + ".Onplay"), (panel, cls + ".load")], parent=panel,
                          shown=False))
    for c in (0, 1):
        objs.append(ui_button("%sCharacter%d" % (tag, c), [(panel, cls + ".CharacterSelectFunction", c)],
                              parent=panel))
    objs.append(ui_button(tag + "Garage", [(panel, cls + ".onClickCarSelect")], parent=panel,
                          load="MainMenu"))
    objs.append(ui_button(tag + "Back", [(panel, cls + ".back1")], parent=panel, load="MyMenu"))
    objs.append(ui_button(tag + "Quit", [(panel, cls + ".onQuit")], parent=panel, show=[tag + "QuitPanel"]))
    objs.append(obj(tag + "QuitPanel", parent=panel, shown=False))
    objs.append(ui_button(tag + "Yes", [(panel, cls + ".yes")], parent=tag + "QuitPanel"))
    objs.append(ui_button(tag + "No", [(panel, cls + ".No")], parent=tag + "QuitPanel",
                          hide=[tag + "QuitPanel"]))
    objs.append(ui_button(tag + "MoreGames", [(panel, cls + ".MoreGames")], parent=panel))
    objs.append(ui_button(tag + "RateUs", [(panel, cls + ".RateUs")], parent=panel))
    return objs


def level_selection_1():
    """The mode menus as two tabbed panels, the jeep shop on a panel of its own, and the ways on to
    the garage and the vehicle picker."""
    objs = [obj("ModeTabs")]
    objs.append(ui_button("NormalTab", parent="ModeTabs", hide=["SnowMode", "JeepShop"], show=["NormalMode"]))
    objs.append(ui_button("SnowTab", parent="ModeTabs", hide=["NormalMode", "JeepShop"], show=["SnowMode"]))
    objs.append(ui_button("JeepShopTab", parent="ModeTabs", hide=["NormalMode", "SnowMode"],
                          show=["JeepShop"]))
    objs.append(ui_button("PickerButton", parent="ModeTabs", load="CarSelection"))
    objs += mode_panel("Main", "Normal", FIRST_SET_LEVELS, shown=True)
    objs += mode_panel("Main1", "Snow", SNOW_SET_LEVELS, shown=False)
    objs.append(obj("LoadingPanel", shown=False, parts=[text("Loading...")]))
    # The three-vehicle jeep shop on a panel of its own; selecting a jeep comes back to this screen.
    fields = shop_fields("Jeep")
    fields.update({"Jeeps": ["JeepCar%d" % i for i in range(len(JEEP_SHOP))], "Coins": "JeepCoins"})
    objs.append(obj("JeepShop", shown=False, parts=[{"type": "Car_Selection", "fields": fields}]))
    objs.append(obj("JeepCoins", parent="JeepShop", parts=[text("0")]))
    objs += shop_parts("Jeep", JEEP_SHOP, "JeepShop")
    objs += shop_buttons("Jeep", "Car_Selection", "JeepShop")
    objs.append(ui_button("JeepBack", [("JeepShop", "Car_Selection.onClickBack")], parent="JeepShop"))
    objs.append(ui_button("JeepClose", parent="JeepShop", hide=["JeepShop"], show=["NormalMode"]))
    return {"objects": objs}


def main_menu():
    """The garage, where a level's home button lands: the eight-vehicle shop on a turntable, the coin
    counter, the environment buttons, the second consent panel and the store links with their click."""
    fields = shop_fields("Garage")
    fields.update({"Cars": ["GarageCar%d" % i for i in range(len(GARAGE))], "Levelselection": "GarageOn"})
    objs = [obj("GarageShop", parts=[{"type": "Car_Selection1", "fields": fields}])]
    objs.append(obj("GarageCoins", parent="GarageShop", parts=[text("0"), {"type": "COINcOUNTER"}]))
    objs += shop_parts("Garage", GARAGE, "GarageShop",
                       showcase_parts=[{"type": "CarRotation", "fields": {"rotspeed": 30}}])
    objs += shop_buttons("Garage", "Car_Selection1", "GarageShop")
    objs.append(ui_button("GarageBack", [("GarageShop", "Car_Selection1.onClickBack")], parent="GarageShop"))
    objs.append(ui_button("GarageHome", [("GarageShop", "Car_Selection1.BackHome")], parent="GarageShop"))
    objs.append(ui_button("GarageReward", [("GarageShop", "Car_Selection1.onclickReward")],
                          parent="GarageShop"))
    objs.append(ui_button("GarageOn", parent="GarageShop", load="LevelSelection 1"))
    objs.append(obj("Environments", parts=[
        {"type": "ModeManager", "fields": {"EnvModes": ["NormalEnv", "SnowEnv"]}}]))
    objs.append(ui_button("NormalEnv", [("Environments", "ModeManager.SimpleEnv")], parent="Environments"))
    objs.append(ui_button("SnowEnv", [("Environments", "ModeManager.SnowEnv")], parent="Environments"))
    objs.append(obj("Consent", parts=[{"type": "ReadPolicyScript", "fields": {
        "announcementPanel": "Announcement", "readPolicyPanel": "PolicyText"}}]))
    objs.append(obj("Announcement", parent="Consent", parts=[text("We use your data to show ads")]))
    for id, op in (("AgreeButton", "Agree"), ("DisagreeButton", "DisAgree"),
                   ("ReadPolicyButton", "ReadPolicy")):
        objs.append(ui_button(id, [("Consent", "ReadPolicyScript." + op)], parent="Announcement"))
    objs.append(obj("PolicyText", parent="Consent", shown=False, parts=[text("Privacy policy")]))
    objs.append(ui_button("PolicyOk", [("Consent", "ReadPolicyScript.Ok")], parent="PolicyText"))
    objs.append(obj("StoreLinks", parts=[{"type": "moregames", "fields": {"ClickButtonSound": "LinkClick"}}]))
    objs.append(sound("LinkClick", parent="StoreLinks", play_on_show=True, shown=False))
    objs.append(ui_button("LinkMoreGames", [("StoreLinks", "moregames.MoreGames")], parent="StoreLinks"))
    objs.append(ui_button("LinkRateUs", [("StoreLinks", "moregames.RateUs")], parent="StoreLinks"))
    return {"objects": objs}


PICKER = GARAGE[:5]


def car_selection():
    """The vehicle picker over five vehicles on a turntable, and the character panels; on to the
    twenty-level screen."""
    objs = [obj("Picker", parts=[{"type": "CarHandler", "fields": {
        "Cars": ["PickerCar%d" % i for i in range(len(PICKER))], "rightbtn": "PickerRight",
        "leftbtn": "PickerLeft"}}])]
    objs.append(obj("CarPanel"))
    objs.append(obj("CarShowcase", parts=[{"type": "CarRotation1", "fields": {"rotspeed": -20}}]))
    for i, v in enumerate(PICKER):
        objs.append(obj("PickerCar%d" % i, parent="CarShowcase", shown=i == 0, parts=[text(v)]))
    objs.append(ui_button("PickerRight", [("Picker", "CarHandler.VehicleSelectionRight")], parent="CarPanel"))
    objs.append(ui_button("PickerLeft", [("Picker", "CarHandler.VehicleSelectionLeft")], parent="CarPanel",
                          shown=False))
    objs.append(ui_button("PickerLevels", [("Picker", "CarHandler.LevelSelection")], parent="CarPanel"))
    objs.append(ui_button("PickerMenu", [("Picker", "CarHandler.BackTOMenu")], parent="CarPanel"))
    objs.append(ui_button("PickerCharacters", parent="CarPanel", hide=["CarPanel", "CarShowcase"],
                          show=["CharacterPanel", "CharacterShowcase"]))
    objs.append(obj("Characters", parts=[{"type": "SoundSource"}, {"type": "Character_Sel", "fields": {
        "Characters": ["Character0", "Character1"], "Left": "CharacterLeft", "right": "CharacterRight",
        "ChrObj": "CharacterShowcase", "lvlSelectionPanel": "LevelsPanel",
        "CharacterSlctPanel": "CharacterPanel", "carSelectPanel": "CarPanel", "CarObj": "CarShowcase",
        "btnSound": "Characters"}}]))
    objs.append(obj("CharacterShowcase", shown=False))
    objs.append(obj("Character0", parent="CharacterShowcase", parts=[text("Driver")]))
    objs.append(obj("Character1", parent="CharacterShowcase", shown=False, parts=[text("Commander")]))
    objs.append(obj("CharacterPanel", shown=False))
    for id, op in (("CharacterLeft", "Left_Button"), ("CharacterRight", "Right_Button"),
                   ("CharacterSelect", "Select"), ("CharacterBack", "onClIckBack")):
        objs.append(ui_button(id, [("Characters", "Character_Sel." + op)], parent="CharacterPanel"))
    objs.append(obj("LevelsPanel", shown=False))
    objs.append(ui_button("LevelsGo", [("Picker", "CarHandler.LevelSelection")], parent="LevelsPanel"))
    return {"objects": objs}


def level_selection():
    """The twenty-level screen: a button per level, a lock image over every level but the first."""
    objs = [obj("Levels", parts=[{"type": "LevelHandler", "fields": {
        "MainLoading": "LoadingPanel",
        "lockImages": ["Lock%d" % n for n in range(2, FIRST_SET_LEVELS + 1)]}}])]
    for n in range(1, FIRST_SET_LEVELS + 1):
        objs.append(ui_button("Level%dButton" % n, [("Levels", "LevelHandler.Level_%d" % n)], parent="Levels",
                              label=str(n)))
        if n > 1:
            objs.append(obj("Lock%d" % n, parent="Levels"))
    objs.append(ui_button("BackButton", [("Levels", "LevelHandler.BackCarSelections")], parent="Levels"))
    objs.append(obj("LoadingPanel", shown=False, parts=[text("Loading...")]))
    return {"objects": objs}


MENUS = (("MyMenu", my_menu), ("LevelSelection 1", level_selection_1), ("MainMenu", main_menu),
         ("CarSelection", car_selection), ("LevelSelection", level_selection))


# --- The window's dressing: where the interface sits, what the world shows, how vehicles drive. ---
#
# Kept apart from the layouts above and applied by dress() to a scene's finished object list, by
# object id where a table names the object and by kind everywhere else, so a scene added or reshaped
# above is dressed without edits here:
#   - interface objects (a Text, Button or Slider part) the tables do not place flow into a grid
#     inside their parent's rectangle; a parent hidden at the start is a modal panel centred over
#     the rest (its own text is its title), a parent shown at the start an invisible frame;
#   - vehicles (root objects tagged "Player") get a box, a colour and their level set's handling;
#   - trigger volumes get a see-through box of their collider (green when a finish), solid colliders
#     outside vehicles an opaque one; each level ("Level<n>") gets a road under its route.
# Screen rectangles are on a 1280x720 reference canvas: (anchor, (x, y) offset, (w, h) size, colour),
# offsets from the anchor, x right and y down.

PANEL_FILL = "#1f2633f0"
BUTTON_FILL = "#2f7de1"
HUD_FILL = "#141a24c0"
GO_FILL = "#2fb35a"      # play, select, go on
BACK_FILL = "#5a6578"    # back, close, no
WARN_FILL = "#d0433a"    # quit
GOLD_FILL = "#e0a420"    # buy, rewards
CHIP_FILL = "#141a24a0"  # the heads-up row's chips
GOLD_TEXT = "#ffd54a"
SHOWCASE_FILL = "#00000050"
LOCK_FILL = "#161b24f4"
# The banners' strip: the ads manager's top banners (standard and smart, 50 high) stand in it on every
# screen, so no button starts above its foot.
BANNER_STRIP = 50
HUD_TOP = BANNER_STRIP + 8
UI_RECTS = {
    # In a level: the top bar below the banners' strip, the thumb pads in the bottom corners with the
    # round effect buttons above them, the gauges at the bottom centre and the right edge.
    "PauseButton": ("top-left", (20, HUD_TOP), (64, 64), BUTTON_FILL),
    "MenuPauseButton": ("top-left", (94, HUD_TOP), (64, 64), BACK_FILL),
    "HomeButton": ("top-left", (168, HUD_TOP), (64, 64), BACK_FILL),
    "HealthBar": ("top-left", (246, HUD_TOP + 10), (250, 44), HUD_FILL),
    "TimerLabel": ("top", (0, HUD_TOP), (200, 60), HUD_FILL),
    "CoinCounter": ("top-right", (-20, HUD_TOP), (200, 60), HUD_FILL),
    "SteerLeft": ("bottom-left", (30, -30), (150, 150), "#2f7de170"),
    "SteerRight": ("bottom-left", (200, -30), (150, 150), "#2f7de170"),
    "Accelerate": ("bottom-right", (-30, -30), (160, 160), "#2fb35a70"),
    "Brake": ("bottom-right", (-210, -30), (140, 140), "#d0433a70"),
    "FlipButton": ("bottom-left", (40, -210), (84, 84), "#e08a20e0"),
    "SlowButton": ("bottom-left", (150, -210), (84, 84), "#7a55c8e0"),
    "NitroButton": ("bottom-right", (-60, -220), (96, 96), "#20b8d0e0"),
    "Speedometer": ("bottom", (0, -12), (150, 150), "#101620b0"),
    "Minimap": ("right", (-20, -30), (180, 180), "#101620b0"),
    "InstructionPanel": ("center", (0, -60), (820, 70), "#000000c0"),
    "InstructionOverlay": ("center", (0, 40), (420, 60), "#00000090"),
    "LoadingScreen": ("center", (0, 0), (1280, 720), "#000000", 3),
    "LoadingPanel": ("center", (0, 0), (1280, 720), "#000000", 3),
    # The main menu.
    "MenuPanel": ("center", (0, 0), (1280, 720), "#00000000"),
    "Title": ("top", (0, HUD_TOP), (640, 100), "#00000060"),
    "CoinsLabel": ("top-right", (-24, HUD_TOP), (220, 56), HUD_FILL),
    "PlayButton": ("center", (0, -40), (400, 120), GO_FILL),
    "GarageButton": ("center", (-300, 100), (270, 80), BUTTON_FILL),
    "PickerButton": ("center", (0, 100), (270, 80), BUTTON_FILL),
    "AdOfferButton": ("center", (300, 100), (270, 80), GOLD_FILL),
    "QuitButton": ("bottom-left", (24, -24), (180, 60), WARN_FILL),
    "MoreGamesButton": ("bottom", (-220, -24), (200, 60), BACK_FILL),
    "RateUsButton": ("bottom", (0, -24), (200, 60), BACK_FILL),
    "RetryButton": ("bottom", (220, -24), (200, 60), BACK_FILL),
    "AdsButton": ("bottom-right", (-24, -24), (180, 60), BACK_FILL),
    "PolicyPanel": ("center", (0, 0), (720, 300), PANEL_FILL, 2, True),
    # The mode menus' tabs (the vehicle picker's button takes the last tab on that screen).
    "NormalTab": ("top", (-310, HUD_TOP), (190, 60), BUTTON_FILL),
    "SnowTab": ("top", (-100, HUD_TOP), (190, 60), BUTTON_FILL),
    "JeepShopTab": ("top", (110, HUD_TOP), (190, 60), GOLD_FILL),
    # The garage.
    "GarageBack": ("top-left", (24, HUD_TOP), (160, 60), BACK_FILL),
    "GarageHome": ("top-left", (200, HUD_TOP), (160, 60), BACK_FILL),
    "GarageReward": ("top-right", (-264, HUD_TOP), (220, 56), GOLD_FILL),
    "GarageOn": ("bottom-right", (-24, -24), (260, 80), GO_FILL),
    "NormalEnv": ("bottom-left", (24, -24), (170, 60), BUTTON_FILL),
    "SnowEnv": ("bottom-left", (210, -24), (170, 60), BUTTON_FILL),
    "LinkMoreGames": ("bottom", (-110, -24), (200, 60), BACK_FILL),
    "LinkRateUs": ("bottom", (110, -24), (200, 60), BACK_FILL),
    "Announcement": ("center", (0, 0), (620, 300), PANEL_FILL, 2, True),
    "PolicyText": ("center", (0, 0), (700, 380), "#1f2633", 3, True),  # opaque over the announcement
    # The vehicle and character pickers.
    "PickerLeft": ("center", (-400, -20), (120, 120), BUTTON_FILL),
    "PickerRight": ("center", (400, -20), (120, 120), BUTTON_FILL),
    "PickerLevels": ("bottom-right", (-24, -24), (260, 80), GO_FILL),
    "PickerMenu": ("top-left", (24, HUD_TOP), (160, 60), BACK_FILL),
    "PickerCharacters": ("bottom-left", (24, -24), (260, 80), BUTTON_FILL),
    "CharacterLeft": ("center", (-400, 130), (120, 100), BUTTON_FILL),
    "CharacterRight": ("center", (400, 130), (120, 100), BUTTON_FILL),
    "CharacterSelect": ("bottom-right", (-24, -24), (260, 80), GO_FILL),
    "CharacterBack": ("top-left", (24, HUD_TOP), (160, 60), BACK_FILL),
    # The twenty-level screen.
    "BackButton": ("top-left", (24, HUD_TOP), (160, 60), BACK_FILL),
}
# Objects whose ids vary with their level or their screen, placed by pattern (matched against the whole
# id; the first that matches wins): (pattern, rectangle, or a function of the match giving one).
LEVEL_GRID = {"cols": 5, "cell": (150, 90), "gap": (20, 16), "top": 186}  # the level buttons' grid


def level_cell(n, lock=False):
    """The level buttons' grid: level n's cell, five to a row below the screen's title."""
    cols, (w, h), (gx, gy), top = LEVEL_GRID["cols"], LEVEL_GRID["cell"], LEVEL_GRID["gap"], LEVEL_GRID["top"]
    col, row = (n - 1) % cols, (n - 1) // cols
    x = (col - (cols - 1) / 2) * (w + gx)
    if lock:  # a padlock over the whole button: it hides the button from the pointer as from the eye
        return ("top", (x, top + row * (h + gy)), (w, h), LOCK_FILL)
    return ("top", (x, top + row * (h + gy)), (w, h), BUTTON_FILL)


# The shops' carousel, in the garage's full screen and on the jeep shop's panel (centre offsets). Buy and
# select share a place: a shop shows one of them, buy for a vehicle still locked.
SHOP_LAYOUTS = {
    "Garage": {"Car": ((0, -40), (520, 140)), "Left": ((-380, -40), (120, 120)),
               "Right": ((380, -40), (120, 120)), "PriceTag": ((0, 80), (280, 56)),
               "Buy": ((0, 180), (300, 80)), "Select": ((0, 180), (300, 80))},
    "Jeep": {"Car": ((0, -70), (340, 100)), "Left": ((-240, -70), (90, 90)), "Right": ((240, -70), (90, 90)),
             "PriceTag": ((0, 20), (240, 50)), "Buy": ((0, 100), (260, 70)), "Select": ((0, 100), (260, 70))},
}
SHOP_FILLS = {"Car": SHOWCASE_FILL, "Left": BUTTON_FILL, "Right": BUTTON_FILL, "PriceTag": HUD_FILL,
              "Buy": GOLD_FILL, "Select": GO_FILL}


def shop_rect(m):
    prefix, what = m.group(1), m.group(2)
    what = "Car" if what.startswith("Car") or what == "Lock" else what
    (x, y), size = SHOP_LAYOUTS[prefix][what]
    fill = LOCK_FILL if m.group(2) == "Lock" else SHOP_FILLS[what]
    return ("center", (x, y), size, fill, 1 if prefix == "Jeep" else 0)


MODE_BAR = ("Quit", "Character0", "Character1", "Garage", "MoreGames", "RateUs")  # the mode menus' bottom row


def mode_bar(m):
    i = MODE_BAR.index(m.group(2))
    fill = WARN_FILL if m.group(2) == "Quit" else BACK_FILL if i > 3 else BUTTON_FILL
    return ("bottom", ((i - (len(MODE_BAR) - 1) / 2) * 200, -24), (190, 60), fill)


# The heads-up row under the top bar: mission labels of whichever level runs, by id ending.
HUD_ROW_Y = HUD_TOP + 124  # below the top bar and the mission's sentence
# The counters a level has sit left to right in this order from HUD_CHIP_X, packed without gaps.
HUD_CHIPS = ("ScoreText", "CountText", "KillCount")
HUD_CHIP_X, HUD_CHIP_STEP = 20, 210
UI_PATTERNS = (
    (r"(?:Normal|Snow)?Level(\d+)Button", lambda m: level_cell(int(m.group(1)))),
    (r"(?:Lock|(?:Normal|Snow)Level)(\d+)(?:Lock)?", lambda m: level_cell(int(m.group(1)), lock=True)),
    (r"(Garage|Jeep)(Car\d+|Left|Right|PriceTag|Buy|Select|Lock)", shop_rect),
    (r"(Garage|Jeep)Coins", lambda m: ("top-right", (-24, HUD_TOP), (200, 56), HUD_FILL) if m.group(1) == "Garage"
     else ("center", (200, -190), (180, 48), HUD_FILL, 1)),
    (r"JeepBack", ("center", (-150, 180), (200, 56), BACK_FILL, 1)),
    (r"JeepClose", ("center", (150, 180), (200, 56), BACK_FILL, 1)),
    (r"(Garage|Jeep)NoCash", ("center", (0, 0), (460, 240), PANEL_FILL, 3, True)),
    (r"(Normal|Snow)(Quit|Character0|Character1|Garage|MoreGames|RateUs)", mode_bar),
    (r"(Normal|Snow)Next", ("bottom-right", (-24, -96), (180, 64), GO_FILL)),
    (r"(Normal|Snow)Back", ("top-left", (24, HUD_TOP), (150, 60), BACK_FILL)),
    (r"(Normal|Snow)Coins", ("top-right", (-24, HUD_TOP), (180, 60), HUD_FILL)),
    (r"PickerCar\d+", ("center", (0, -40), (560, 150), SHOWCASE_FILL)),
    (r"Character\d+", ("center", (0, 130), (360, 80), SHOWCASE_FILL)),  # the driver beside the vehicle
    (r"Level\d+Mission", ("top", (0, HUD_TOP + 70), (1000, 48), CHIP_FILL)),
    (r"Level\d+(ScoreText|CountText)", ("top-left", (HUD_CHIP_X, HUD_ROW_Y), (200, 40), CHIP_FILL)),
    (r"Level\d+KillCount", ("top-left", (HUD_CHIP_X, HUD_ROW_Y), (200, 40), "#6a1a1aa0")),
    (r"Level\d+BombTimer", ("top", (0, HUD_ROW_Y + 48), (260, 40), "#b02020d0")),
    (r"Level\d+Carried", ("top-right", (-20, HUD_ROW_Y), (280, 40), CHIP_FILL)),
    (r"Level\d+WaitingCargo", ("top-right", (-310, HUD_ROW_Y), (200, 40), "#00000060")),
    (r"Level\d+Soldiers(Boarding)?", ("top", (0, HUD_ROW_Y + 48), (300, 40), CHIP_FILL)),
    (r"Level\d+(Load|Drop)Button", lambda m: ("bottom", (0, -186), (300, 84),
                                              GO_FILL if m.group(1) == "Load" else GOLD_FILL)),
    (r"Level\d+PickUpCut", ("center", (0, -90), (520, 70), "#000000a0")),
)
# Containers that are neither panels nor screens: their children take their own places on the whole
# screen (a level holds its mission labels; a showcase its vehicles).
FRAMES = (r"Level\d+", r"\w*Showcase", r"CharacterPanel", r"(Normal|Snow)Mode")
# Titles for screens and panels that have none of their own text: a screen's along its top (only a
# screen of buttons gets one), a panel's in its middle.
TITLES = {"Levels": "Select a level", "CarPanel": "Choose your vehicle", "CharacterPanel": "Choose your driver",
          "GarageShop": "Garage", "NormalMode": "Normal mode", "SnowMode": "Snow mode",
          "PausePanel": "Paused", "MenuPausePanel": "Menu", "CompletePanel": "Mission complete", "FailedPanel": "Mission failed",
          "VideoOfferPanel": "Watch a video to continue?", "AdPanel": "Advertisement",
          "LevelsPanel": "Ready?", "NormalQuitPanel": "Quit the game?", "SnowQuitPanel": "Quit the game?"}
TITLE_RECT = ("top", (0, HUD_TOP + 66), (600, 56), "#00000000")
TITLE_FONT = 36
PANEL_TITLE_FONT = 32  # a panel's title, in its middle; its buttons in the band below it
# Places of objects whose id two scenes use for different things: by scene, then id.
SCENE_RECTS = {"LevelSelection 1": {"PickerButton": ("top", (320, HUD_TOP), (190, 60), BUTTON_FILL)}}
# Columns of buttons: (anchor, x, first y, button size, row step), by container; none at present.
SIDE_COLUMNS = {}
# Modal panels sit over the heads-up display (layer 1, one more for a panel inside a panel).
PANEL_SIZE = (620, 460)
PANEL_TITLE_BAND = 72  # reference pixels a panel's own text takes at its top
# Grid cells: a panel's buttons and labels, the open screen's objects.
CELL = {"panel": (270, 64), "label": (270, 50), "screen": (230, 60)}
PANEL_BAND_MARGIN = 20  # reference pixels between a panel's edge and its bands of labels and buttons
CELL_GAP = 14
SCREEN_TOP = 190  # the open screen's grid starts below the title and the heads-up display
# Labels of buttons that carry no text of their own; any other such button shows its id in words.
BUTTON_LABELS = {
    "SteerLeft": "<", "SteerRight": ">", "Accelerate": "GO", "Brake": "BRAKE", "PauseButton": "PAUSE",
    "HomeButton": "HOME", "ResumeButton": "Resume", "PauseRetryButton": "Retry", "PauseHomeButton": "Home",
    "NextButton": "Next", "CompleteRetryButton": "Retry", "CompleteHomeButton": "Home",
    "FailedRetryButton": "Retry", "FailedHomeButton": "Home", "WatchVideoButton": "Watch video",
    "SkipVideoButton": "No thanks", "AdPanelCloseButton": "Close", "MenuPauseButton": "Pause",
    "MenuResumeButton": "Resume", "MenuRestartButton": "Restart", "MenuNextButton": "Next",
    "MenuHomeButton": "Home", "FlipButton": "FLIP", "SlowButton": "SLOW", "NitroButton": "NITRO",
    "PlayButton": "PLAY", "GarageButton": "Garage", "PickerButton": "Vehicles", "AdOfferButton": "Free coins",
    "QuitButton": "Quit", "MoreGamesButton": "More games", "RateUsButton": "Rate us", "RetryButton": "Restart",
    "AdsButton": "Ads", "YesButton": "Yes", "NoButton": "No", "WatchAdButton": "Watch ad",
    "NoAdButton": "No thanks", "AcceptButton": "Accept", "ShowInterstitialButton": "Interstitial",
    "ShowBannerButton": "Show banner", "ShowBannerLargeButton": "Show large banner",
    "HideBannerButton": "Hide banner", "HideBannerLargeButton": "Hide large banner", "AdsCloseButton": "Close",
    "NormalTab": "Normal", "SnowTab": "Snow", "JeepShopTab": "Jeep shop", "GarageBack": "Back",
    "GarageHome": "Home", "GarageReward": "Free coins", "GarageOn": "PLAY", "NormalEnv": "Normal",
    "SnowEnv": "Snow", "AgreeButton": "Agree", "DisagreeButton": "Disagree", "ReadPolicyButton": "Read policy",
    "PolicyOk": "OK", "LinkMoreGames": "More games", "LinkRateUs": "Rate us", "PickerLevels": "Levels",
    "PickerMenu": "Menu", "PickerCharacters": "Change driver", "CharacterSelect": "Select", "CharacterBack": "Back",
    "LevelsGo": "Go to levels", "BackButton": "Back", "JeepBack": "Back", "JeepClose": "Close",
}
# Buttons of several screens, labelled by id ending (a shop's or a mode menu's prefix before it).
BUTTON_ENDINGS = {"Left": "<", "Right": ">", "Buy": "Buy", "Select": "Select", "NoCashClose": "OK",
                  "Next": "PLAY", "Character0": "Driver", "Character1": "Commander", "Garage": "Garage",
                  "Back": "Back", "Quit": "Quit", "Yes": "Yes", "No": "No", "MoreGames": "More games",
                  "RateUs": "Rate us"}
# Fills of buttons that flow in a panel, by what they do: going on in green, backing out in grey.
FLOW_FILLS = ((r"(Next|Resume|WatchVideo|WatchAd|Accept|Agree|Yes|LevelsGo|PolicyOk)\w*|\w*Yes", GO_FILL),
              (r"\w*(Home|Skip|NoAd|Close|Disagree|No)\w*", BACK_FILL))
# How objects look beyond their rectangle, by id (every pattern that matches adds what the earlier ones
# did not set): a round or pad shape,
# an icon before the label (or alone: "label" None drops a button's text), a label format, a gauge, and
# whether it belongs to the driving interface ("hud"), which hides while a cut-scene camera is current.
DRIVE = {"hud": True, "label": None}
LOOKS = (
    (r"PauseButton", {"shape": "circle", "icon": "pause", **DRIVE}),
    (r"MenuPauseButton", {"shape": "circle", "icon": "menu", **DRIVE}),
    (r"HomeButton", {"shape": "circle", "icon": "home", **DRIVE}),
    (r"SteerLeft", {"shape": "pad", "icon": "left", **DRIVE}),
    (r"SteerRight", {"shape": "pad", "icon": "right", **DRIVE}),
    (r"Accelerate", {"shape": "pad", "icon": "gas", **DRIVE}),
    (r"Brake", {"shape": "pad", "icon": "brake", **DRIVE}),
    (r"FlipButton", {"shape": "circle", "icon": "flip", **DRIVE}),
    (r"SlowButton", {"shape": "circle", "icon": "slow", **DRIVE}),
    (r"NitroButton", {"shape": "circle", "icon": "nitro", **DRIVE}),
    (r"TimerLabel", {"icon": "clock", "warnBelow": 10, "hud": True}),
    (r"CoinCounter", {"icon": "coin", "hud": True}),
    (r"HealthBar", {"icon": "heart", "hud": True}),
    (r"Speedometer", {"widget": "speedometer", "hud": True}),
    (r"Minimap", {"widget": "minimap", "hud": True}),
    (r"InstructionOverlay", {"hud": True}),
    (r"InstructionPanel", {"fontSize": 26}),
    (r"Level\d+Mission", {"hud": True, "fontSize": 17}),
    (r"Level\d+ScoreText", {"hud": True, "icon": "star", "format": "Score {}"}),
    (r"Level\d+CountText", {"hud": True, "icon": "flag"}),
    (r"Level\d+KillCount", {"hud": True, "icon": "target", "format": "Police {}"}),
    (r"Level\d+WaitingCargo", {"hud": True, "icon": "cargo"}),
    (r"Level\d+Carried", {"hud": True, "icon": "truck"}),
    (r"Level\d+(Load|Drop)Button", {"hud": True, "icon": "cargo"}),
    (r"GetCashText", {"icon": "coin", "format": "Reward {int}"}),
    # The controller writes the share of the time limit left, in per cent.
    (r"NormalizedTimeText", {"icon": "clock", "format": "Time left {int}%"}),
    (r"TotalCashText", {"icon": "coin", "format": "Total {int}"}),
    (r"FailReason", {"icon": "warning", "widget": "failReason"}),
    (r"(?:Lock|(?:Normal|Snow)Level)\d+(?:Lock)?|\w*Lock\d*", {"icon": "lock", "label": None}),
    # Longer labels of smaller buttons and of the panels' rows of three.
    (r"(Normal|Snow)(Quit|Character0|Character1|Garage|MoreGames|RateUs)|(MoreGames|RateUs|Retry|Ads|Quit)Button"
     r"|Link(MoreGames|RateUs)|(Agree|Disagree|ReadPolicy)Button|(Show|Hide)Banner\w*|ShowInterstitialButton",
     {"fontSize": 20}),
    (r"PickerCharacters", {"icon": "user", "fontSize": 24}),
    (r"(Normal|Snow|JeepShop)Tab", {"fontSize": 22}),
    (r"\w*(Character0|Character1)", {"icon": "user"}),
    (r"(Garage|Jeep|Picker|Character)Left", {"icon": "left", "label": None}),
    (r"(Garage|Jeep|Picker|Character)Right", {"icon": "right", "label": None}),
    (r"\w*(Retry|Restart)\w*", {"icon": "retry"}),
    (r"\w*Home\w*", {"icon": "home"}),
    (r"\w*Resume\w*|PlayButton|GarageOn|(Normal|Snow)Next|LevelsGo|PickerLevels", {"icon": "play"}),
    (r"\w*Next\w*", {"icon": "next"}),
    (r"\w*Back\w*|PickerMenu", {"icon": "back"}),
    (r"\w*Quit\w*", {"icon": "quit"}),
    (r"\w*MoreGames\w*", {"icon": "games"}),
    (r"\w*RateUs\w*", {"icon": "rate"}),
    (r"GarageButton|\w*Garage", {"icon": "car"}),
    (r"PickerButton", {"icon": "truck"}),
    (r"AdOfferButton|GarageReward", {"icon": "gift"}),
    (r"WatchVideoButton|WatchAdButton", {"icon": "video"}),
    (r"\w*(Close|Disagree|NoCashClose)\w*|SkipVideoButton|NoAdButton", {"icon": "close"}),
    (r"AcceptButton|AgreeButton|PolicyOk|\w*Select", {"icon": "check"}),
    (r"\w*Buy|JeepShopTab", {"icon": "cart"}),
    (r"\w*PriceTag|\w*Coins(Label)?", {"icon": "coin"}),
    (r"NormalTab|NormalEnv", {"icon": "sun"}),
    (r"SnowTab|SnowEnv", {"icon": "snow"}),
)
# Panels that stand over a whole screen: opaque, and what is behind them dimmed.
MODAL_PANELS = ("PolicyPanel", "PolicyText", "Announcement", "GarageNoCash", "JeepNoCash")
# Labels (their text colour) that read better than white: coins and prices in gold.
TEXT_COLOURS = ((r"\w*Coins(Label)?|CoinCounter|\w*PriceTag", GOLD_TEXT),)
# Images that carry no text of their own get this label (a lock reads as a padlock badge).
IMAGE_LABELS = ((r"\w*Lock\d*", "LOCKED"),)
# World shapes: vehicles take their set's colours in order.
VEHICLE_COLOURS = {"MyGaMe": ("#d2551e", "#e0b422"), "MyGaMe 1": ("#2058c8", "#8a2be2")}
DEFAULT_VEHICLE_COLOURS = ("#d2551e", "#e0b422", "#2058c8", "#8a2be2")
VEHICLE_SIZE = (2.2, 1.8, 4.5)
ROAD_WIDTH = 9
ROAD_MARGIN = 15  # metres of road beyond the first and last point of a level
ROAD_COLOURS = {"MyGaMe": "#4a4a4a", "MyGaMe 1": "#6c6f78"}
TRIGGER_COLOURS = {"Finish": "#30e03070"}  # by tag or id ending; any other trigger:
TRIGGER_COLOUR = "#f0d03050"
SOLID_COLOUR = "#7a6a55"
# Handling per level set, tuned so that each level's finish is a comfortable drive within its limit:
# 80 m of road takes about 9 s in the first set and 11 s in the snow.
VEHICLE_HANDLING = {
    "MyGaMe": {"maxSpeed": 14.0, "reverseSpeed": 5.0, "acceleration": 6.0, "braking": 14.0, "turnRate": 75.0},
    "MyGaMe 1": {"maxSpeed": 11.0, "reverseSpeed": 4.0, "acceleration": 4.5, "braking": 9.0, "turnRate": 60.0},
}
DRIVE_BUTTONS = {"steerLeft": "SteerLeft", "steerRight": "SteerRight", "accelerate": "Accelerate",
                 "brake": "Brake"}
UI_PARTS = ("Text", "Button", "Slider")


def screen_rect(anchor, offset, size, colour, layer=0, title=False, text_colour=None, font=0, modal=False):
    # Vectors in scene files have three numbers; a rectangle uses the first two.
    r = {"type": "ScreenRect", "anchor": anchor, "offset": [*offset, 0], "size": [*size, 0], "color": colour}
    if text_colour:
        r["textColor"] = text_colour
    if font:
        r["fontSize"] = font
    if layer:
        r["layer"] = layer
    if title:
        r["textTop"] = True
    if modal:
        r["modal"] = True
    return r


def renderer(shape, size, colour, center=None):
    r = {"type": "Renderer", "shape": shape, "size": list(size), "color": colour}
    if center:
        r["center"] = list(center)
    return r


def part(o, kind):
    return next((p for p in o.get("parts", ()) if p.get("type") == kind), None)


def add_parts(o, *parts):
    o["parts"] = list(o.get("parts", ())) + list(parts)


def centre_of(rect):
    """The centre of a table rectangle, as an offset from the screen's centre (reference canvas)."""
    anchor, (ox, oy), (w, h) = rect[0], rect[1], rect[2]
    ax = 0.0 if "left" in anchor else 1.0 if "right" in anchor else 0.5
    ay = 0.0 if "top" in anchor else 1.0 if "bottom" in anchor else 0.5
    return (ax * 1280 + ox - ax * w + w / 2 - 640, ay * 720 + oy - ay * h + h / 2 - 360), (w, h)


MIN_ROW = 16  # the least row height of a grid, in reference pixels


def grid(n, area_centre, area_size, cell, top=0):
    """Centres of n cells in rows filling an area (below `top` of it), shrinking rows that would not fit."""
    (cx, cy), (aw, ah) = area_centre, area_size
    w, h = cell
    cols = max(1, min(n, int((aw + CELL_GAP) // (w + CELL_GAP))))
    rows = (n + cols - 1) // cols
    # Rows shrink to fit, down to a readable least; a crowded area overflows rather than vanish.
    step = max(MIN_ROW, min(h + CELL_GAP, (ah - top) / max(rows, 1)))
    y0 = cy - ah / 2 + top + (ah - top - rows * step) / 2 + step / 2  # centred in what is left
    x0 = cx - (cols * (w + CELL_GAP) - CELL_GAP) / 2 + w / 2
    return [(x0 + (i % cols) * (w + CELL_GAP), y0 + (i // cols) * step) for i in range(n)], (w, min(h, step - 4))


def table_rect(id, scene=None):
    """The place the tables give an object, by id or by pattern: (anchor, offset, size, colour[, layer[,
    title]]), or None where the object flows."""
    if id in SCENE_RECTS.get(scene, {}):
        return SCENE_RECTS[scene][id]
    if id in UI_RECTS:
        return UI_RECTS[id]
    for pattern, rect in UI_PATTERNS:
        m = re.fullmatch(pattern, id)
        if m:
            return rect(m) if callable(rect) else rect
    return None


def first_match(table, id):
    return next((v for pattern, v in table if re.fullmatch(pattern, id)), None)


def merged_matches(table, id):
    """Every matching entry's fields, the earlier entries' taking precedence."""
    out = {}
    for pattern, v in table:
        if re.fullmatch(pattern, id):
            out = {**v, **out}
    return out


def label_for(id):
    """A button's label: the table's, then its id ending's, then its id in words."""
    if id in BUTTON_LABELS:
        return BUTTON_LABELS[id]
    ending = max((e for e in BUTTON_ENDINGS if id.endswith(e)), key=len, default=None)
    if ending:
        return BUTTON_ENDINGS[ending]
    words = re.findall(r"[A-Z]?[a-z]+|[A-Z]+(?![a-z])|\d+", id.removesuffix("Button"))
    return " ".join(words).capitalize() or id


def dress_interface(objs, scene=None):
    by_id = {o["id"]: o for o in objs}
    children = {}
    for o in objs:
        children.setdefault(o.get("parent"), []).append(o)

    def under_vehicle(o):
        while o:
            if o.get("tag") == "Player" and not o.get("parent"):
                return True
            o = by_id.get(o.get("parent"))
        return False

    def own_ui(o):
        return any(part(o, k) for k in UI_PARTS)

    def is_ui(o):
        return own_ui(o) or table_rect(o["id"], scene) is not None or any(is_ui(c) for c in children.get(o["id"], ()))

    def is_frame(c):
        """A container that only groups: no interface part of its own, not a hidden panel."""
        if any(re.fullmatch(p, c["id"]) for p in FRAMES):
            return True
        return not own_ui(c) and children.get(c["id"]) and c.get("shown") is not False

    def is_modal(c):
        return c.get("shown") is False and bool(children.get(c["id"]))

    def titled(c):
        title = TITLES.get(c["id"])
        if title and not part(c, "Text") and any(part(k, "Button") for k in children.get(c["id"], ())):
            add_parts(c, text(title))
            return True
        return False

    def place(container_id, area, layer):
        kids = [c for c in children.get(container_id, ()) if is_ui(c) and not under_vehicle(c)]
        if container_id in SIDE_COLUMNS:
            anchor, x, y0, size, row = SIDE_COLUMNS[container_id]
            for i, c in enumerate(kids):
                dress_one(c, screen_rect(anchor, (x, y0 + i * row), size, "#3a4458d0", layer))
            return
        fixed = [c for c in kids if table_rect(c["id"], scene)]
        frames = [c for c in kids if c not in fixed and is_frame(c)]
        modal = [c for c in kids if c not in fixed and c not in frames and is_modal(c)]
        flow = [c for c in kids if c not in fixed and c not in frames and c not in modal]
        chips = sorted((c["id"] for c in fixed if c["id"].endswith(HUD_CHIPS)),
                       key=lambda i: [i.endswith(e) for e in HUD_CHIPS].index(True))
        for c in fixed:
            anchor, offset, size, colour, *rest = table_rect(c["id"], scene)
            if c["id"] in chips:
                offset = (HUD_CHIP_X + chips.index(c["id"]) * HUD_CHIP_STEP, offset[1])
            own_layer = rest[0] if rest else layer
            title = len(rest) > 1 and rest[1]
            dress_one(c, screen_rect(anchor, offset, size, colour, own_layer, title, text_colour(c),
                                     PANEL_TITLE_FONT if title else 0))
            place(c["id"], centre_of((anchor, offset, size)), own_layer)
        for c in frames:
            # Its children take their places on the frame's area; a frame with a title shows it.
            if titled(c):
                add_parts(c, screen_rect(*TITLE_RECT, layer, font=TITLE_FONT))
            place(c["id"], area, layer)
        in_panel = area[1][0] < 1280
        if flow and in_panel and part(by_id.get(container_id, {}), "Text"):
            # The panel's title stands in its middle: its labels flow in the band above, its buttons
            # in the band below, up to three of them in one row.
            (cx, cy), (aw, ah) = area
            labels = [c for c in flow if not part(c, "Button")]
            btns = [c for c in flow if part(c, "Button")]
            bands = ((labels, cy - ah / 2 + PANEL_BAND_MARGIN, cy - PANEL_TITLE_FONT, CELL["label"]),
                     (btns, cy + PANEL_TITLE_FONT, cy + ah / 2 - PANEL_BAND_MARGIN, CELL["panel"]))
            placed = []
            for items, y0, y1, (w, h) in bands:
                if items:
                    w = w if len(items) > 3 else min(w, (aw - 2 * PANEL_BAND_MARGIN - (len(items) - 1) * CELL_GAP)
                                                     / len(items))
                    centres, cell = grid(len(items), (cx, (y0 + y1) / 2), (aw, y1 - y0), (w, h))
                    placed += [(c, xy, cell) for c, xy in zip(items, centres)]
        elif flow:
            top = PANEL_TITLE_BAND if in_panel else SCREEN_TOP
            centres, cell = grid(len(flow), area[0], area[1], CELL["panel" if in_panel else "screen"], top)
            placed = [(c, xy, cell) for c, xy in zip(flow, centres)]
        if flow:
            for c, (x, y), cell in placed:
                fill = (first_match(FLOW_FILLS, c["id"]) or BUTTON_FILL) if part(c, "Button") else "#00000000"
                dress_one(c, screen_rect("center", (x, y), cell, fill, layer, text_colour=text_colour(c)))
                place(c["id"], ((x, y), cell), layer)
        for c in modal:
            titled(c)
            title = bool(part(c, "Text"))
            dress_one(c, screen_rect("center", (0, 0), PANEL_SIZE, PANEL_FILL, layer + 1, title=title,
                                     font=PANEL_TITLE_FONT if title else 0, modal=True))
            place(c["id"], ((0, 0), PANEL_SIZE), layer + 1)

    def text_colour(o):
        return first_match(TEXT_COLOURS, o["id"])

    def dress_one(o, rect):
        look = merged_matches(LOOKS, o["id"])
        label = look.pop("label", "")
        fmt = look.pop("format", None)
        if o["id"] in MODAL_PANELS:
            look["modal"] = True
        add_parts(o, {**rect, **look})
        if part(o, "Text"):
            if fmt:
                part(o, "Text")["format"] = fmt
            return
        if label is None:
            return
        if part(o, "Button"):
            add_parts(o, text(label_for(o["id"])))
        elif first_match(IMAGE_LABELS, o["id"]):
            add_parts(o, text(first_match(IMAGE_LABELS, o["id"])))

    # Root objects: the tables' own places; a hidden root with content is a modal panel, a shown one a
    # frame over the whole screen, and the rest flows on the open screen.
    place(None, ((0, 0), (1280, 720)), 0)


def world_position(o, by_id):
    x = y = z = 0.0
    while o:
        px, py, pz = o.get("position", (0, 0, 0))
        x, y, z = x + px, y + py, z + pz
        o = by_id.get(o.get("parent"))
    return x, y, z


def dress_world(scene, objs):
    by_id = {o["id"]: o for o in objs}
    vehicles = [o for o in objs if o.get("tag") == "Player" and not o.get("parent") and part(o, "RigidBody")]
    colours = VEHICLE_COLOURS.get(scene, DEFAULT_VEHICLE_COLOURS)
    handling = VEHICLE_HANDLING.get(scene, next(iter(VEHICLE_HANDLING.values())))
    buttons = {f: b for f, b in DRIVE_BUTTONS.items() if b in by_id and part(by_id[b], "Button")}
    for i, v in enumerate(vehicles):
        add_parts(v, renderer("box", VEHICLE_SIZE, colours[i % len(colours)]),
                  {"type": "Vehicle", **handling, **buttons})
    vehicle_ids = {v["id"] for v in vehicles}

    def in_vehicle(o):
        while o:
            if o["id"] in vehicle_ids:
                return True
            o = by_id.get(o.get("parent"))
        return False

    for o in objs:
        c = part(o, "Collider")
        if not c or part(o, "Renderer") or in_vehicle(o) or c.get("shape", "box") != "box":
            continue
        if c.get("trigger"):
            key = next((k for k in TRIGGER_COLOURS if o.get("tag") == k or o["id"].endswith(k)), None)
            colour = TRIGGER_COLOURS.get(key, TRIGGER_COLOUR)
        else:
            colour = SOLID_COLOUR
        add_parts(o, renderer("box", c.get("size", (1, 1, 1)), colour, c.get("center")))
    # Roads: one plane under each level's points (its own objects and its spawn point), on its "Road"
    # object, which stands at the spawn point.
    for o in objs:
        lid = o["id"]
        if not (lid.startswith("Level") and lid[5:].isdigit() and lid + "Road" in by_id):
            continue
        road = by_id[lid + "Road"]
        points = [world_position(d, by_id) for d in objs if d is not road and descends_from(d, lid, by_id)]
        spawn = by_id.get("Spawn" + lid[5:])
        if spawn:
            points.append(world_position(spawn, by_id))
        rx, _, rz = world_position(road, by_id)
        points.append((rx, 0, rz))
        xs, zs = [p[0] for p in points], [p[2] for p in points]
        lo_x, hi_x, lo_z, hi_z = min(xs), max(xs), min(zs), max(zs)
        along_x = hi_x - lo_x > hi_z - lo_z
        size = ((hi_x - lo_x + 2 * ROAD_MARGIN, 0, ROAD_WIDTH) if along_x else
                (max(ROAD_WIDTH, hi_x - lo_x + ROAD_WIDTH), 0, hi_z - lo_z + 2 * ROAD_MARGIN))
        centre = ((lo_x + hi_x) / 2 - rx, 0, (lo_z + hi_z) / 2 - rz)
        add_parts(road, renderer("plane", size, ROAD_COLOURS.get(scene, "#4a4a4a"), centre))


def descends_from(o, ancestor, by_id):
    """Whether `ancestor` is a parent, grandparent, ... of `o`."""
    p = by_id.get(o.get("parent"))
    while p:
        if p["id"] == ancestor:
            return True
        p = by_id.get(p.get("parent"))
    return False


def dress(scene, doc):
    """Adds the window's parts to a scene's objects (see the tables above); returns the document."""
    dress_interface(doc["objects"], scene)
    dress_world(scene, doc["objects"])
    return doc


# --- Writing and checking. ---


def owned_files():
    """Every owned file name with the exact text this script writes into it."""
    docs = [(s.scene, dress(s.scene, level_scene(s))) for s in LEVEL_SETS] + \
        [(m, dress(m, make())) for m, make in MENUS]
    names = [n for n, _ in docs]
    dupes = sorted({n for n in names if names.count(n) > 1})
    if dupes:
        sys.exit("make_scenes.py: scenes written twice: %s" % dupes)
    return {n + ".json": json.dumps(doc, indent=1) + "\n" for n, doc in docs}


DIFF_LINES = 40


def differences(path, want, have):
    """A short report of how the file's contents `have` (bytes) differ from `want`."""
    have_text = have.decode("utf-8", errors="replace")
    if have_text.replace("\r\n", "\n") == want:
        return ["  differs only in line endings (CRLF where the generator writes LF)"]
    diff = list(difflib.unified_diff(have_text.splitlines(), want.splitlines(),
                                     "%s (on disk)" % path, "%s (generator)" % path,
                                     n=2, lineterm=""))
    if len(diff) > DIFF_LINES:
        diff = diff[:DIFF_LINES] + ["... %d more diff lines" % (len(diff) - DIFF_LINES)]
    return ["  " + line for line in diff]


def check(scenes: pathlib.Path):
    bad = 0
    for name, want in owned_files().items():
        path = scenes / name
        if not path.is_file():
            print("missing: %s" % path)
            bad += 1
            continue
        have = path.read_bytes()
        if have == want.encode("utf-8"):
            continue
        print("differs: %s" % path)
        print("\n".join(differences(path, want, have)))
        bad += 1
    if bad:
        print("%d scene file(s) differ from tools/make_scenes.py. The generator is the source: put the "
              "change in tools/make_scenes.py, run python3 tools/make_scenes.py, and commit both."
              % bad)
        return 1
    return 0


def write(scenes: pathlib.Path):
    scenes.mkdir(parents=True, exist_ok=True)
    for name, want in owned_files().items():
        path = scenes / name
        data = want.encode("utf-8")
        # Unchanged files keep their timestamps, so only real changes show up anywhere.
        if path.is_file() and path.read_bytes() == data:
            continue
        path.write_bytes(data)
        print("wrote %s" % path)
    return 0


def main(argv=None):
    parser = argparse.ArgumentParser(
        prog="make_scenes.py",
        description="Write the level and menu scenes this script owns (" +
                    ", ".join(sorted(owned_files())) + ") into the scene folder. Files already up "
                    "to date are left untouched; other files in the folder are never touched.")
    parser.add_argument("--check", action="store_true",
                        help="write nothing; print each owned file that is missing or differs, with a "
                             "short unified diff, and exit 1 if any does, 0 when all match")
    parser.add_argument("--scenes", metavar="DIR", type=pathlib.Path, default=SCENES,
                        help="the scene folder (default: the project's scenes/, %(default)s)")
    args = parser.parse_args(argv)
    return check(args.scenes) if args.check else write(args.scenes)


if __name__ == "__main__":
    sys.exit(main())
