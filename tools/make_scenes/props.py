"""The presentation pieces of a level's route: cut-scene cameras, a camera path, props that move and
react (gates, hurdles, barriers, traffic, machinery), and ambience. They are used in a level's route
like the mission pieces of pieces.py and follow the same `objects(w)` form."""
from __future__ import annotations

import math
from dataclasses import dataclass

from .objects import Look, Vec3, box, obj

CUT_SCENE_PRIORITY = 10  # above a camera path, so a cut-scene camera is the one seen


def facing(at, target):
    """The rotation (pitch down, then heading, in degrees) that points a camera at `at` to `target`."""
    dx, dy, dz = (t - a for t, a in zip(target, at))
    return (round(math.degrees(math.atan2(-dy, math.hypot(dx, dz))), 2), round(math.degrees(math.atan2(dx, dz)), 2), 0)


def camera(id, parent, at, shown=True, priority=CUT_SCENE_PRIORITY, looks_at=None):
    return obj(id, parent=parent, shown=shown, position=at, rotation=facing(at, looks_at) if looks_at else None,
               parts=[{"type": "Camera", "priority": priority}])


CONVOY_TRUCKS = ("cargo-truck", "troop-carrier", "fuel-tanker")  # the convoy a cut-scene reveals
TRAFFIC_COLOURS = ("#8a2a22", "#e0e0da", "#2a4a8a")  # cars of the road, not of the army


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
               camera(w.id("CutCam1"), w.level, self.cam1, looks_at=self.trucks[0]),
               camera(w.id("CutCam2"), w.level, self.cam2, shown=False, looks_at=self.trucks[1])]
        for i, at in enumerate(self.trucks):
            out.append(obj(w.id("Truck%d" % (i + 1)), parent=w.level, shown=False, position=at,
                           look=Look(model=(CONVOY_TRUCKS[i % len(CONVOY_TRUCKS)],))))
        return out


@dataclass(frozen=True)
class CameraPath:
    """A camera flying along the road at level begin, gone after 8 s."""

    at: Vec3

    def objects(self, w):
        return [obj(w.id("PathCam"), parent=w.level, parts=[
                    {"type": "PathAnimatorCam", "fields": {"CamPath": w.id("CamPath")}}]),
                camera(w.id("CamPath"), w.level, self.at, priority=CUT_SCENE_PRIORITY - 5,
                       looks_at=(self.at[0], 0, self.at[2] + 40))]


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
                obj(w.id("ClosedGate"), parent=w.level, shown=False, position=self.closes_at,
                    look=Look(model=("barrier",)))]


@dataclass(frozen=True)
class Hurdle:
    """A hurdle that rises out of the road behind the vehicle."""

    at: Vec3

    def objects(self, w):
        return [obj(w.id("HurdleTrigger"), parent=w.level, position=self.at, parts=[
                    box((8, 4, 2), trigger=True), {"type": "HurdleOn", "fields": {"Hurdel": w.id("Hurdle")}}]),
                obj(w.id("Hurdle"), parent=w.level, shown=False, position=self.at, look=Look(model=("barrier",)))]


@dataclass(frozen=True)
class CrashBarrier:
    """A barrier whose crash effect and sound show just after the hull ("Vehicle") hits it, for 1.5 s."""

    at: Vec3

    def objects(self, w):
        return [obj(w.id("CrashBarrier"), parent=w.level, position=self.at, parts=[
                    box((8, 3, 1), trigger=True),
                    {"type": "PartclShow", "fields": {"Prtcl": w.id("Sparks"), "sound": w.id("CrashSound")}}]),
                obj(w.id("Sparks"), parent=w.level, shown=False, position=self.at, look=Look(model=("blast",))),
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
            out.append(obj(w.id("TrafficCar%d" % (i + 1)), parent=w.level, shown=False, position=(x, y, z + 8 * i),
                           look=Look(model=("jeep", TRAFFIC_COLOURS[i]))))
        return out


@dataclass(frozen=True)
class RoadBlock:
    """A barrier that closes the road behind the start after 1.5 s, and debris that clears after 2 s."""

    barrier: Vec3
    debris: Vec3

    def objects(self, w):
        return [obj(w.id("RoadBlock"), parent=w.level, parts=[
                    {"type": "ColliderStart", "fields": {"Mcollider": w.id("Barrier")}}]),
                obj(w.id("Barrier"), parent=w.level, shown=False, position=self.barrier, parts=[box((10, 3, 1))],
                    look=Look(model=("barrier",))),
                obj(w.id("Debris"), parent=w.level, position=self.debris, parts=[{"type": "destroy"}],
                    look=Look(model=("rock",)))]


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
