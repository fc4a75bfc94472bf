#!/usr/bin/env python3
"""The source of the game's level and menu scenes: writes their JSON into scenes/.

This script is the source of truth for the files it owns; the JSON stays checked in so that the
game, `convoy validate` and reviewers read exactly what is loaded. Never edit an owned file by hand:
edit this script, run it, and commit the script and the JSON together. The test suite (and so CI)
runs `--check` and fails when a checked-in file differs from what this script writes.

Owned files (written here):
  MyGaMe.json, MyGaMe 1.json             the level scenes, one per level set in LEVEL_SETS
  MyMenu.json, MainMenu.json,
  LevelSelection 1.json                  the menu scenes in MENUS
Not owned (kept by hand): Demo.json (the engine demo), build.json (scene name to build index; a new
scene must be listed there too) and config.json.

Every level scene shares one layout (controller, panels, buttons, vehicles, spawn points), written
once in level_scene(); a level is one Level entry in its set's table, so adding a level is adding
one line there.

  python3 tools/make_scenes.py            write the owned files that differ (from any directory)
  python3 tools/make_scenes.py --check    write nothing; list the differences; exit 1 if any
"""
from __future__ import annotations

import argparse
import difflib
import json
import pathlib
import sys
from dataclasses import dataclass

SCENES = pathlib.Path(__file__).resolve().parent.parent / "scenes"

Vec3 = tuple  # (x, y, z); positions in metres, rotations in degrees


# --- The tables: what differs from one level, level set or menu to the next. ---


@dataclass(frozen=True)
class RouteObject:
    """An object a level's route passes, written as "Level<n><name>" under the level."""

    name: str
    at: Vec3
    rotation: Vec3 | None = None
    tag: str | None = None
    parts: tuple = ()


@dataclass(frozen=True)
class Level:
    """One level: the vehicle starts on `spawn` facing `heading`, drives past `route` to `finish`."""

    number: int
    spawn: Vec3
    heading: Vec3
    finish: Vec3  # the centre of the finish trigger
    route: tuple[RouteObject, ...] = ()


@dataclass(frozen=True)
class LevelSet:
    """One level scene. Its scripts are the set's twins (GameHandler or GameHandler1 and so on)."""

    scene: str
    controller: str  # the level controller on "Win"; every panel button binds to its operations
    loader: str  # shows the level and vehicle the player chose
    finish_trigger: str  # the script on every level's finish volume
    # The scene has one mission timer, so its time limit is the same for every level of the set.
    time_limit: int
    mission: str  # the instruction shown as a level starts
    vehicles: tuple[str, ...]
    skies: tuple[str, ...]  # material ids; one is picked at random when the scene starts
    levels: tuple[Level, ...]


LEVEL_SETS = (
    LevelSet(
        scene="MyGaMe",
        controller="GameHandler",
        loader="LevelLoad",
        finish_trigger="LevelComplete",
        time_limit=60,
        mission="Drive to the finish before the time runs out",
        vehicles=("Army Jeep", "Missile Truck"),
        skies=("SkyDay", "SkyDusk"),
        levels=(
            Level(1, spawn=(0, 0, 0), heading=(0, 0, 0), finish=(0, 0, 60)),
            Level(2, spawn=(100, 0, 0), heading=(0, 90, 0), finish=(170, 0, 0)),
            Level(3, spawn=(200, 0, 0), heading=(0, 180, 0), finish=(200, 0, -80)),
        ),
    ),
    LevelSet(
        scene="MyGaMe 1",
        controller="GameHandler1",
        loader="LevelLoad1",
        finish_trigger="LevelComplete1",
        time_limit=45,
        mission="Drive to the finish before the time runs out",
        vehicles=("Snow Jeep", "Snow Truck"),
        skies=("SkySnow", "SkyDay"),
        levels=(
            Level(1, spawn=(0, 0, 0), heading=(0, 0, 0), finish=(0, 0, 70)),
            Level(2, spawn=(100, 0, 0), heading=(0, 270, 0), finish=(20, 0, 0)),
        ),
    ),
)

# Menu scenes are placeholders so far: a title naming the scene.
MENUS = ("MyMenu", "MainMenu", "LevelSelection 1")


# --- The shared layout of every level scene, written once. ---

FINISH_SIZE = (10, 6, 4)
MATERIALS = (("SkyDay", "Sky Day"), ("SkyDusk", "Sky Dusk"), ("SkySnow", "Sky Snow"))
# The level controller's panels, hidden until it shows one: (panel, the texts it fills in with their
# starting text, the buttons with the controller operation each one calls).
CONTROLLER_PANELS = (
    ("PausePanel", (),
     (("ResumeButton", "LevelResume"), ("PauseRetryButton", "LevelRetryPause"),
      ("PauseHomeButton", "BackHome"))),
    ("CompletePanel", (("GetCashText", "0"), ("NormalizedTimeText", ""), ("TotalCashText", "0")),
     (("NextButton", "NextLevel"), ("CompleteRetryButton", "LevelRetry"),
      ("CompleteHomeButton", "BackHome"))),
    ("FailedPanel", (), (("FailedRetryButton", "LevelRetry"), ("FailedHomeButton", "BackHome"))),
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
DRIVING_BUTTONS = ("SteerLeft", "SteerRight", "Accelerate", "Brake")
EFFECTS = ("EffectRov", "EffectRov50", "EffectTruck", "EffectTruck50")
ENVIRONMENTS = ("EnvNormal", "EnvSnow")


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


def text(t=""):
    return {"type": "Text", "text": t}


def button(target, op, arg=None):
    b = {"target": target, "op": op}
    if arg is not None:
        b["arg"] = arg
    return {"type": "Button", "onClick": [b]}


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
        for what, v in (("spawn", lv.spawn), ("heading", lv.heading), ("finish", lv.finish)):
            if len(v) != 3:
                fail("level %d: %s %r is not (x, y, z)" % (lv.number, what, v))
        names = [r.name for r in lv.route]
        for n in names:
            if n in ("Road", "Finish") or names.count(n) > 1:
                fail("level %d: route object name %r is taken" % (lv.number, n))
    known = {m for m, _ in MATERIALS}
    for sky in s.skies:
        if sky not in known:
            fail("sky %r is not one of the materials %s" % (sky, sorted(known)))


def level_scene(s: LevelSet):
    """One level scene: every level, vehicle and environment, hidden, with the controller on "Win"."""
    check_table(s)
    ctl = s.controller
    objs = []
    win_fields = {
        "CarPth": "CarPath",
        "PausePanel": "PausePanel",
        "CompletePanel": "CompletePanel",
        "FailedPanel": "FailedPanel",
        "VdeoAdpanel": "VideoOfferPanel",
        "instructionpanel": "InstructionPanel",
        "AdPanel": "AdPanel",
        "cinstance": "CoinCounter",
        "timeRequired": "Win",
        "GetCashTxt": "GetCashText",
        "NormalizeTimeTxt": "NormalizedTimeText",
        "TotalCashTxt": "TotalCashText",
        "Controls": list(DRIVING_BUTTONS) + ["PauseButton"],
        "effectRov": "EffectRov",
        "effectRov50": "EffectRov50",
        "effectTruck": "EffectTruck",
        "effectTruck50": "EffectTruck50",
        "pos": "CarPath",
    }
    objs.append(obj("Win", tag="Win", parts=[
        {"type": ctl, "fields": win_fields},
        {"type": "TimeRequiredScript", "fields": {"totalTime": s.time_limit, "Required": [],
                                                  "Player": None, "LoadTruck1": None}},
    ]))
    objs.append(obj("CarPath"))
    # Heads-up display.
    objs.append(obj("TimerLabel", tag="Timr", parts=[text("0:00")]))
    objs.append(obj("CoinCounter", parts=[text("0"), {"type": "COINcOUNTER"}]))
    objs.append(obj("Controls"))
    for c in DRIVING_BUTTONS:
        objs.append(obj(c, parent="Controls", parts=[{"type": "Button"}]))
    objs.append(obj("PauseButton", parent="Controls", parts=[button("Win", ctl + ".LevelPaused")]))
    # The controller's panels.
    for panel, texts, buttons in CONTROLLER_PANELS:
        objs.append(obj(panel, shown=False))
        for tid, t in texts:
            objs.append(obj(tid, parent=panel, parts=[text(t)]))
        for name, op in buttons:
            objs.append(obj(name, parent=panel, parts=[button("Win", ctl + "." + op)]))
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
    for name, op in MENU_BUTTONS:
        objs.append(obj(name, parent="InLevelButtons", parts=[button("InLevelButtons", "UIManager." + op)]))
    objs.append(obj("MenuPausePanel", shown=False))
    objs.append(obj("LoadingScreen", shown=False, parts=[text("Loading...")]))
    objs.append(obj("InstructionOverlay", parts=[text("Tap to steer"), {"type": "InstructnOff"}]))
    # Levels, each with its road (starting at its spawn point), its route and its finish volume.
    # Spawn point 0 is never used: level n stands on entry n.
    objs.append(obj("Levels"))
    spawn_ids = ["SpawnUnused"]
    objs.append(obj("SpawnUnused", position=(0, 0, -500)))
    for lv in s.levels:
        lid = "Level%d" % lv.number
        objs.append(obj(lid, parent="Levels", shown=False))
        objs.append(obj(lid + "Road", parent=lid, position=lv.spawn))
        for r in lv.route:
            objs.append(obj(lid + r.name, parent=lid, tag=r.tag, position=r.at, rotation=r.rotation,
                            parts=r.parts))
        objs.append(obj(lid + "Finish", parent=lid, position=lv.finish, parts=[
            box(FINISH_SIZE, trigger=True), {"type": s.finish_trigger}]))
        sid = "Spawn%d" % lv.number
        objs.append(obj(sid, position=lv.spawn, rotation=lv.heading))
        spawn_ids.append(sid)
    # Vehicles: one object tagged "Player" with a rigid body, colliders tagged "Pass" and "Vehicle".
    for i, v in enumerate(s.vehicles):
        vid = "Vehicle%d" % i
        objs.append(obj(vid, name=vid, tag="Player", shown=False, position=(0, 0, -300 - 20 * i),
                        parts=[{"type": "RigidBody"}]))
        objs.append(obj(vid + "Pass", tag="Pass", parent=vid, parts=[box((2, 1.5, 4))]))
        objs.append(obj(vid + "Hull", tag="Vehicle", parent=vid, parts=[box((2.2, 2, 4.5))]))
        objs.append(obj(vid + "Model", parent=vid, parts=[text(v)]))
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
    return {"materials": materials, "objects": objs}


def menu_scene(title):
    return {"objects": [obj("Title", parts=[text(title)])]}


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
UI_RECTS = {
    "TimerLabel": ("top", (0, 16), (200, 60), HUD_FILL),
    "CoinCounter": ("top-right", (-20, 16), (200, 60), HUD_FILL),
    "HealthBar": ("top-left", (170, 30), (220, 32), HUD_FILL),
    "PauseButton": ("top-left", (20, 16), (130, 60), BUTTON_FILL),
    "HomeButton": ("top-left", (20, 90), (130, 50), "#5a6578"),
    "SteerLeft": ("bottom-left", (30, -30), (140, 140), "#2f7de1c0"),
    "SteerRight": ("bottom-left", (190, -30), (140, 140), "#2f7de1c0"),
    "Accelerate": ("bottom-right", (-30, -30), (150, 150), "#2fb35ac0"),
    "Brake": ("bottom-right", (-200, -30), (140, 110), "#d0433ac0"),
    "InstructionPanel": ("top", (0, 110), (820, 80), "#000000b0"),
    "InstructionOverlay": ("center", (0, 170), (420, 60), "#00000080"),
    "LoadingScreen": ("center", (0, 0), (1280, 720), "#000000", 2),
    "LoadingPanel": ("center", (0, 0), (1280, 720), "#000000", 2),
    "Title": ("top", (0, 60), (900, 110), "#00000060"),
}
# The in-level button panel: a column along the right edge (anchor, x, button size, row step).
SIDE_COLUMNS = {"InLevelButtons": ("right", -20, (170, 48), 58)}
# Modal panels sit over the heads-up display (layer 1, one more for a panel inside a panel).
PANEL_SIZE = (620, 460)
PANEL_TITLE_BAND = 72  # reference pixels a panel's own text takes at its top
CELL = {"panel": (440, 60), "screen": (230, 60)}  # grid cells of a panel and of the open screen
CELL_GAP = 14
SCREEN_TOP = 150  # the open screen's grid starts below the title and the heads-up display
# Labels of buttons that carry no text of their own; any other such button shows its id.
BUTTON_LABELS = {
    "SteerLeft": "<", "SteerRight": ">", "Accelerate": "GO", "Brake": "BRAKE", "PauseButton": "PAUSE",
    "HomeButton": "HOME", "ResumeButton": "Resume", "PauseRetryButton": "Retry", "PauseHomeButton": "Home",
    "NextButton": "Next", "CompleteRetryButton": "Retry", "CompleteHomeButton": "Home",
    "FailedRetryButton": "Retry", "FailedHomeButton": "Home", "WatchVideoButton": "Watch video",
    "SkipVideoButton": "No thanks", "AdPanelCloseButton": "Close", "MenuPauseButton": "Pause",
    "MenuResumeButton": "Resume", "MenuRestartButton": "Restart", "MenuNextButton": "Next",
    "MenuHomeButton": "Home",
}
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


def screen_rect(anchor, offset, size, colour, layer=0, title=False):
    # Vectors in scene files have three numbers; a rectangle uses the first two.
    r = {"type": "ScreenRect", "anchor": anchor, "offset": [*offset, 0], "size": [*size, 0], "color": colour}
    if layer:
        r["layer"] = layer
    if title:
        r["textTop"] = True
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


def grid(n, area_centre, area_size, cell, top=0):
    """Centres of n cells in rows filling an area (below `top` of it), shrinking rows that would not fit."""
    (cx, cy), (aw, ah) = area_centre, area_size
    w, h = cell
    cols = max(1, min(n, int((aw + CELL_GAP) // (w + CELL_GAP))))
    rows = (n + cols - 1) // cols
    step = min(h + CELL_GAP, (ah - top) / max(rows, 1))
    y0 = cy - ah / 2 + top + (ah - top - rows * step) / 2 + step / 2  # centred in what is left
    x0 = cx - (cols * (w + CELL_GAP) - CELL_GAP) / 2 + w / 2
    return [(x0 + (i % cols) * (w + CELL_GAP), y0 + (i // cols) * step) for i in range(n)], (w, min(h, step - 4))


def dress_interface(objs):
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

    def is_ui(o):
        return any(part(o, k) for k in UI_PARTS) or any(is_ui(c) for c in children.get(o["id"], ()))

    def place(container_id, area, layer):
        kids = [c for c in children.get(container_id, ()) if is_ui(c) and not under_vehicle(c)]
        if container_id in SIDE_COLUMNS:
            anchor, x, size, row = SIDE_COLUMNS[container_id]
            for i, c in enumerate(kids):
                y = (i - (len(kids) - 1) / 2) * row
                dress_one(c, screen_rect(anchor, (x, y), size, "#3a4458d0", layer))
            return
        flow = [c for c in kids if c["id"] not in UI_RECTS and not (c.get("shown") is False and
                                                                     children.get(c["id"]))]
        modal = [c for c in kids if c not in flow and c["id"] not in UI_RECTS]
        fixed = [c for c in kids if c["id"] in UI_RECTS]
        for c in fixed:
            dress_one(c, screen_rect(*UI_RECTS[c["id"]]))
            place(c["id"], centre_of(UI_RECTS[c["id"]]), layer)
        if flow:
            in_panel = area[1][0] < 1280
            top = PANEL_TITLE_BAND if in_panel else SCREEN_TOP
            centres, cell = grid(len(flow), area[0], area[1], CELL["panel" if in_panel else "screen"], top)
            for c, (x, y) in zip(flow, centres):
                fill = BUTTON_FILL if part(c, "Button") else "#00000000"
                dress_one(c, screen_rect("center", (x, y), cell, fill, layer))
                place(c["id"], ((x, y), cell), layer)
        for c in modal:
            dress_one(c, screen_rect("center", (0, 0), PANEL_SIZE, PANEL_FILL, layer + 1,
                                     title=bool(part(c, "Text"))))
            place(c["id"], ((0, 0), PANEL_SIZE), layer + 1)

    def dress_one(o, rect):
        add_parts(o, rect)
        if part(o, "Button") and not part(o, "Text"):
            add_parts(o, text(BUTTON_LABELS.get(o["id"], o["id"])))

    # Root objects: the table's own places; a hidden root with content is a modal panel, and the rest
    # flows on the open screen (what has content flows as a frame for its children).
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
    dress_interface(doc["objects"])
    dress_world(scene, doc["objects"])
    return doc


# --- Writing and checking. ---


def owned_files():
    """Every owned file name with the exact text this script writes into it."""
    docs = [(s.scene, dress(s.scene, level_scene(s))) for s in LEVEL_SETS] + \
        [(m, dress(m, menu_scene(m))) for m in MENUS]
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
