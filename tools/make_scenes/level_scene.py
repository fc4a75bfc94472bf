"""The shared layout of every level scene, written once: the heads-up display, the driving controls,
the controller's panels, the in-level menu, the vehicles, the spawn points and, for each entry of a
level set's table, the level's own objects (its "Win" object, its road and its route's pieces).
The checks that stop on a table mistake are here too."""
from __future__ import annotations

import sys
from dataclasses import replace

from .levels import Level, LevelSet
from .ground import Ground
from .objects import Look, box, button, obj, part, text
from .pieces import Checkpoints, Where
from .ui_layout import (BACK_FILL, BUTTON_FILL, CHIP_FILL, COUNT_CHIP, GO_FILL, GOLD_TEXT, HUD_FILL, HUD_TOP, LOADING,
                        SCORE_CHIP, at, chip)

# --- The shared layout of every level scene, written once. ---

MATERIALS = (("SkyDay", "Sky Day"), ("SkyDusk", "Sky Dusk"), ("SkySnow", "Sky Snow"), ("Glass", "Glass"),
             ("Paint", "Paint"))
# The level controller's panels, hidden until it shows one: (panel, its title, the texts it fills in
# with their starting text, the buttons with the controller operation each one calls, its label and
# its fill: going on in green, backing out in grey).
CONTROLLER_PANELS = (
    ("PausePanel", "Paused", (),
     (("ResumeButton", "LevelResume", "Resume", GO_FILL), ("PauseRetryButton", "LevelRetryPause", "Retry", None),
      ("PauseHomeButton", "BackHome", "Home", BACK_FILL))),
    ("CompletePanel", "Mission complete",
     (("GetCashText", "0", Look(icon="coin", format="Reward {int}")),
      # The controller writes the share of the time limit left, in per cent.
      ("NormalizedTimeText", "", Look(icon="clock", format="Time left {int}%")),
      ("TotalCashText", "0", Look(icon="coin", format="Total {int}"))),
     (("NextButton", "NextLevel", "Next", GO_FILL), ("CompleteRetryButton", "LevelRetry", "Retry", None),
      ("CompleteHomeButton", "BackHome", "Home", BACK_FILL))),
    ("FailedPanel", "Mission failed", (("FailReason", "", Look(icon="warning", widget="failReason")),),
     (("FailedRetryButton", "LevelRetry", "Retry", None), ("FailedHomeButton", "BackHome", "Home", BACK_FILL))),
    ("VideoOfferPanel", "Watch a video to continue?", (),
     (("WatchVideoButton", "WatchVdeoOnFailed", "Watch video", GO_FILL),
      ("SkipVideoButton", "SkipNOAddVideo", "No thanks", BACK_FILL))),
    ("AdPanel", "Advertisement", (), (("AdPanelCloseButton", "AdPanelOff", "Close", BACK_FILL),)),
)
def thumb(anchor, offset, size, fill, icon, **look):
    """A control of the driving interface: an icon on a translucent pad, or on a round button."""
    return at(anchor, offset, size, fill, icon=icon, icon_only=True, hud=True, **look)


# The in-level button panel: its pause button in the top bar opens the panel of the others
# (button, UIManager operation, label, look).
MENU_OPENER = ("MenuPauseButton", "onClickPauseBtn", None,
               thumb("top-left", (94, HUD_TOP), (64, 64), BACK_FILL, "menu", shape="circle"))
MENU_BUTTONS = (
    ("MenuResumeButton", "OnClIckResume", "Resume", Look(icon="play")),
    ("MenuRestartButton", "onClickRestart", "Restart", Look(icon="retry")),
    ("MenuNextButton", "onClickNext", "Next", Look(icon="next")),
    ("MenuHomeButton", "onClickHome", "Home", Look(icon="home", fill=BACK_FILL)),
)


# The driving controls: thumb pads in the bottom corners, each bound to the vehicle's field it drives.
DRIVING_BUTTONS = (
    ("SteerLeft", thumb("bottom-left", (30, -30), (150, 150), "#2f7de170", "left", shape="pad", drives="steerLeft")),
    ("SteerRight", thumb("bottom-left", (200, -30), (150, 150), "#2f7de170", "right", shape="pad",
                         drives="steerRight")),
    ("Accelerate", thumb("bottom-right", (-30, -30), (160, 160), "#2fb35a70", "gas", shape="pad",
                         drives="accelerate")),
    ("Brake", thumb("bottom-right", (-210, -30), (140, 140), "#d0433a70", "brake", shape="pad", drives="brake")),
)
# The icon each label of the controller's panels reads with.
PANEL_ICONS = {"Resume": "play", "Retry": "retry", "Home": "home", "Next": "next", "Watch video": "video",
               "No thanks": "close", "Close": "close"}
MIN_ROAD, MAX_ROAD = 400, 1500  # metres: a level's road is worth driving, and drivable within its time
SPAWN_LIFT = 1.2  # metres above the road: the vehicle settles onto its wheels from there
EFFECTS = ("EffectRov", "EffectRov50", "EffectTruck", "EffectTruck50")
ENVIRONMENTS = ("EnvNormal", "EnvSnow")
# Spawned where armed ground blows the vehicle up.
TEMPLATES = ({"id": "Blast", "objects": [
    {"id": "Blast", "name": "Blast", "parts": [{"type": "SoundSource", "playOnShow": True},
                                              {"type": "Model", "model": "blast"}]}]},)


def check_table(s: LevelSet):
    """Stops on a table mistake that would otherwise load as a quietly wrong level."""

    def fail(why):
        sys.exit("make_scenes: scene %r: %s" % (s.scene, why))

    # The loader shows entry n - 1 of the levels and puts the vehicle on entry n of the spawn points.
    numbers = [lv.number for lv in s.levels]
    if numbers != list(range(1, len(numbers) + 1)):
        fail("levels must be numbered 1, 2, 3, ... in order; found %s" % numbers)
    for lv in s.levels:
        if len(lv.spawn) != 3:
            fail("level %d: spawn %r is not (x, y, z)" % (lv.number, lv.spawn))
        if lv.vehicle and lv.vehicle not in s.vehicles:
            fail("level %d: vehicle %r is not one of %s" % (lv.number, lv.vehicle, list(s.vehicles)))
        if lv.time <= 0:
            fail("level %d: a time limit of %r s times out at once" % (lv.number, lv.time))
        if not MIN_ROAD <= lv.road.length <= MAX_ROAD:
            fail("level %d: a road of %r m; a level's road runs %d to %d m" % (lv.number, lv.road.length,
                                                                               MIN_ROAD, MAX_ROAD))
        for piece in lv.route:
            for name, v in vars(piece).items():
                if isinstance(v, tuple) and len(v) == 3 and all(isinstance(c, (int, float)) for c in v) \
                        and name != "size" and not -20 <= v[2] <= lv.road.length:
                    fail("level %d: %s %s %r lies off its road (0 to %r m forward)"
                         % (lv.number, type(piece).__name__, name, v, lv.road.length))
    known = {m for m, _ in MATERIALS}
    for sky in s.skies:
        if sky not in known:
            fail("sky %r is not one of the materials %s" % (sky, sorted(known)))


def patches_of(s: LevelSet, lv: Level, ground):
    """The terrain's patches of other grip on the level, from the set's table."""
    out = []
    for number, (side, forward), radius, friction in s.patches:
        if number == lv.number:
            x, _, z = ground.at(side, forward)
            out.append({"center": [round(x, 2), 0, round(z, 2)], "radius": radius, "friction": friction})
    return out


def check_level(s: LevelSet, lv: Level, objs):
    """Stops when a level's pieces write one object twice, naming the level and the ids (the loader
    would name only the object). A reference to an object never written is left to the loader: it is
    a scene error naming the object, the part and the field (convoy validate, and so the suite)."""
    ids = [o["id"] for o in objs]
    dupes = sorted({i for i in ids if ids.count(i) > 1})
    if dupes:
        sys.exit("make_scenes: scene %r level %d: objects written twice: %s" % (s.scene, lv.number, dupes))


def on_the_ground(objs, ground):
    """Puts each of a level's pieces where its road-frame place lies: on the surface, turned along the
    road. Only objects placed in the level's own frame move (a child placed in a piece's frame goes
    with it); those with a collider turn with the road, so a checkpoint stands across it."""
    by_id = {o["id"]: o for o in objs}

    def placed_in_level(o):
        p = by_id.get(o.get("parent"))
        while p:
            if "position" in p:
                return False
            p = by_id.get(p.get("parent"))
        return True

    for o in objs:
        if "position" not in o or not placed_in_level(o):
            continue
        o["position"], heading = ground.place(o["position"])
        o["position"] = list(o["position"])
        if part(o, "Collider") and "rotation" not in o and heading:
            o["rotation"] = [0, heading, 0]


def level_objects(s: LevelSet, lv: Level):
    """One level: its object, its "Win" object (controller and mission timer, with the level's time
    limit and cargo), its road with the ground under it, and the objects of its route, put on the
    ground."""
    lid = "Level%d" % lv.number
    w = Where(level=lid, win=lid + "Win", set=s)
    ground = Ground(lv.road, lv.spawn)
    route = []
    timer = {"totalTime": lv.time, "Required": [], "Player": None, "LoadTruck1": None}
    for piece in lv.route:
        route += piece.objects(w)
        if hasattr(piece, "timer_fields"):
            timer.update(piece.timer_fields(w))
    on_the_ground(route, ground)
    # Counting checkpoints write their count to the level's score manager.
    if any(isinstance(p, Checkpoints) for p in lv.route):
        route += [obj(w.id("Score"), parent=lid, parts=[
                      {"type": "ScoreManager", "fields": {"ScoreText": w.id("ScoreText"),
                                                          "countTxt": w.id("CountText")}}]),
                  obj(w.id("ScoreText"), parent=lid, parts=[text("0")],
                      look=chip(SCORE_CHIP, icon="star", format="Score {}")),
                  obj(w.id("CountText"), parent=lid, parts=[text("0")],
                      look=chip(COUNT_CHIP, icon="flag", format="Checkpoints {}/%d" % sum(
                          len(p.points) for p in lv.route if isinstance(p, Checkpoints))))]
    # The level's mission in its sentence, on the screen while it runs.
    route.append(obj(w.id("Mission"), parent=lid, parts=[text(lv.mission)],
                     look=at("top", (0, HUD_TOP + 70), (1000, 48), CHIP_FILL, font=17, hud=True)))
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
        "Controls": [b for b, _ in DRIVING_BUTTONS] + ["PauseButton", "FlipButton", "SlowButton", "NitroButton"],
        "effectRov": "EffectRov",
        "effectRov50": "EffectRov50",
        "effectTruck": "EffectTruck",
        "effectTruck50": "EffectTruck50",
        "pos": "CarPath",
    }
    # The level only groups its objects: its labels take their places on the whole screen.
    objs = [obj(lid, parent="Levels", shown=False, look=Look(frame=True)),
            obj(w.win, tag="Win", parent=lid, parts=[
                {"type": s.controller, "fields": win_fields},
                {"type": "TimeRequiredScript", "fields": timer}]),
            # The vehicle this level is meant for, in words (its mission sentence is the heads-up
            # label above): read by the tools that report on levels (convoy autoplay); hidden.
            obj(lid + "Vehicle", parent=lid, shown=False, parts=[text(lv.vehicle or s.vehicles[0])],
                look=at("top", (0, 330), (400, 44), "#000000a0")),
            obj(lid + "Road", parent=lid, position=lv.spawn, parts=[
                ground.route_part(),
                ground.terrain_part(lid + "Road", s.ground_friction, patches_of(s, lv, ground))],
                look=Look(road=True))] + route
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
            # A loaded military vehicle: heavy, its weight low, its load bed gripping what it carries.
            {"type": "RigidBody", "mass": 1800, "friction": 0.9, "centerOfMass": (0, -0.5, 0)},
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
    objs.append(obj("TimerLabel", tag="Timr", parts=[text("0:00")],
                    look=at("top", (0, HUD_TOP), (200, 60), HUD_FILL, icon="clock", warn_below=10, hud=True)))
    objs.append(obj("CoinCounter", parts=[text("0"), {"type": "COINcOUNTER"}],
                    look=at("top-right", (-20, HUD_TOP), (200, 60), HUD_FILL, text_colour=GOLD_TEXT, icon="coin",
                            hud=True)))
    objs.append(obj("HealthBar", parts=[text("Health"), {"type": "Slider", "min": 0, "max": 100, "value": 100},
                                        {"type": "HealthhBar", "fields": {"slider": "HealthBar"}}],
                    look=at("top-left", (246, HUD_TOP + 10), (250, 44), HUD_FILL, icon="heart", hud=True)))
    # Gauges the window fills from the game's state.
    objs.append(obj("Speedometer", look=at("bottom", (0, -12), (150, 150), "#101620b0", widget="speedometer",
                                            hud=True)))
    objs.append(obj("Minimap", look=at("right", (-20, 10), (180, 180), "#101620b0", widget="minimap", hud=True)))
    objs.append(obj("CheckpointSound", shown=False, parts=[{"type": "SoundSource", "playOnShow": True}]))
    objs.append(obj("FallLose", shown=False, parts=[{"type": "lose"}]))
    objs.append(obj("Controls"))
    for c, look in DRIVING_BUTTONS:
        objs.append(obj(c, parent="Controls", parts=[{"type": "Button"}], look=look))
    objs.append(obj("PauseButton", parent="Controls", parts=[button(panel_controller, ctl + ".LevelPaused")],
                    look=thumb("top-left", (20, HUD_TOP), (64, 64), BUTTON_FILL, "pause", shape="circle")))
    objs.append(obj("FlipButton", parent="Controls", parts=[button("@Player", "Reposition.Pos")],
                    look=thumb("bottom-left", (40, -210), (84, 84), "#e08a20e0", "flip", shape="circle")))
    objs.append(obj("SlowButton", parent="Controls", parts=[button("SlowMotion", "Slowmotn.SlowMotionEffect")],
                    look=thumb("bottom-left", (150, -210), (84, 84), "#7a55c8e0", "slow", shape="circle")))
    # Held down: pressing and releasing have bindings of their own.
    objs.append(obj("NitroButton", parent="Controls", parts=[{
        "type": "Button", "onPress": [{"target": "Nitro", "op": "FastMotionss.CameraFar"}],
        "onRelease": [{"target": "Nitro", "op": "FastMotionss.CameraOrignl"}]}],
        look=thumb("bottom-right", (-200, -196), (96, 96), "#20b8d0e0", "nitro", shape="circle")))
    objs.append(obj("SlowMotion", parts=[{"type": "Slowmotn"}]))
    objs.append(obj("Nitro", parts=[{"type": "FastMotionss"}]))
    # Background music that outlives scene loads: one copy for the whole run, however often the scene
    # (or the other level scene, whose copy has the same name) is entered.
    objs.append(obj("BackgroundMusic", tag="Music", parts=[{"type": "SoundSource", "playOnShow": True},
                                                          {"type": "Soundd"}]))
    # The controller's panels.
    for panel, title, texts, btns in CONTROLLER_PANELS:
        objs.append(obj(panel, shown=False, look=Look(title=title)))
        for tid, t, look in texts:
            objs.append(obj(tid, parent=panel, parts=[text(t)], look=look))
        for name, op, label, fill in btns:
            objs.append(obj(name, parent=panel, parts=[button(panel_controller, ctl + "." + op)],
                            look=Look(label=label, fill=fill, icon=PANEL_ICONS[label])))
    objs.append(obj("InstructionPanel", parts=[text(s.mission)],
                    look=at("center", (0, -60), (820, 70), "#000000c0", font=26, hud=True)))
    for e in EFFECTS:
        objs.append(obj(e, shown=False, parts=[{"type": "SoundSource", "playOnShow": True}]))
    # The in-level button panel and the instruction overlay.
    objs.append(obj("InLevelButtons", parts=[
        {"type": "SoundSource"},
        {"type": "UIManager", "fields": {"pausePanel": "MenuPausePanel", "WinPanel": "CompletePanel",
                                         "LosePanel": "FailedPanel", "Loading": "LoadingScreen",
                                         "btnSound": "InLevelButtons"}},
    ], look=Look(frame=True)))
    objs.append(obj("MenuPausePanel", shown=False, look=Look(title="Menu")))
    for name, op, label, look in (MENU_OPENER,) + MENU_BUTTONS:
        objs.append(obj(name, parent="InLevelButtons" if name == MENU_OPENER[0] else "MenuPausePanel",
                        parts=[button("InLevelButtons", "UIManager." + op)], look=replace(look, label=label)))
    objs.append(obj("LoadingScreen", shown=False, parts=[text("Loading...")], look=LOADING))
    objs.append(obj("InstructionOverlay", parts=[text("Tap to steer"), {"type": "InstructnOff"}],
                    look=at("center", (0, 130), (420, 60), "#00000090", hud=True)))
    # Levels, each with its "Win", its road (starting at its spawn point) and its route. Spawn point 0
    # is never used: level n stands on entry n.
    objs.append(obj("Levels"))
    spawn_ids = ["SpawnUnused"]
    objs.append(obj("SpawnUnused", position=(0, 0, -500)))
    for lv in s.levels:
        objs += level_objects(s, lv)
        sid = "Spawn%d" % lv.number
        spawn, heading = Ground(lv.road, lv.spawn).place((0, SPAWN_LIFT, 0))
        objs.append(obj(sid, position=spawn, rotation=(0, heading, 0)))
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
    objs.append(obj("HomeButton", parts=[button("LevelSetup", "Envmanager.GoHome")],
                    look=thumb("top-left", (168, HUD_TOP), (64, 64), BACK_FILL, "home", shape="circle")))
    materials = [{"id": m, "name": n} for m, n in MATERIALS]
    return {"materials": materials, "templates": list(TEMPLATES), "objects": objs}
