"""The shared layout of every level scene, written once: the heads-up display, the driving controls,
the controller's panels, the in-level menu, the vehicles, the spawn points and, for each entry of a
level set's table, the level's own objects (its "Win" object, its road and its route's pieces).
The checks that stop on a table mistake are here too."""
from __future__ import annotations

import sys

from .levels import Level, LevelSet
from .objects import Look, button, box, obj, text
from .pieces import Checkpoints, Where
from .ui_layout import (BACK_FILL, BUTTON_FILL, COUNT_CHIP, GO_FILL, GOLD_TEXT, HUD_FILL, LOADING, SCORE_CHIP, at,
                        chip)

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
     (("GetCashText", "0"), ("NormalizedTimeText", ""), ("TotalCashText", "0")),
     (("NextButton", "NextLevel", "Next", GO_FILL), ("CompleteRetryButton", "LevelRetry", "Retry", None),
      ("CompleteHomeButton", "BackHome", "Home", BACK_FILL))),
    ("FailedPanel", "Mission failed", (),
     (("FailedRetryButton", "LevelRetry", "Retry", None), ("FailedHomeButton", "BackHome", "Home", BACK_FILL))),
    ("VideoOfferPanel", "Watch a video to continue?", (),
     (("WatchVideoButton", "WatchVdeoOnFailed", "Watch video", GO_FILL),
      ("SkipVideoButton", "SkipNOAddVideo", "No thanks", BACK_FILL))),
    ("AdPanel", "Advertisement", (), (("AdPanelCloseButton", "AdPanelOff", "Close", BACK_FILL),)),
)
# The in-level button panel, a column down the right edge: (button, UIManager operation, label).
MENU_BUTTONS = (
    ("MenuPauseButton", "onClickPauseBtn", "Pause"),
    ("MenuResumeButton", "OnClIckResume", "Resume"),
    ("MenuRestartButton", "onClickRestart", "Restart"),
    ("MenuNextButton", "onClickNext", "Next"),
    ("MenuHomeButton", "onClickHome", "Home"),
)
MENU_COLUMN = ("top-right", -20, 200, (150, 42), 50)  # anchor, x, first y, button size, row step
# The driving controls by the bottom corners, each bound to the vehicle's field it drives.
DRIVING_BUTTONS = (
    ("SteerLeft", at("bottom-left", (30, -30), (140, 140), "#2f7de1c0", label="<", drives="steerLeft")),
    ("SteerRight", at("bottom-left", (190, -30), (140, 140), "#2f7de1c0", label=">", drives="steerRight")),
    ("Accelerate", at("bottom-right", (-30, -30), (150, 150), "#2fb35ac0", label="GO", drives="accelerate")),
    ("Brake", at("bottom-right", (-200, -30), (140, 110), "#d0433ac0", label="BRAKE", drives="brake")),
)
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
    """Stops when a level's pieces write one object twice, naming the level and the ids (the loader
    would name only the object). A reference to an object never written is left to the loader: it is
    a scene error naming the object, the part and the field (convoy validate, and so the suite)."""
    ids = [o["id"] for o in objs]
    dupes = sorted({i for i in ids if ids.count(i) > 1})
    if dupes:
        sys.exit("make_scenes: scene %r level %d: objects written twice: %s" % (s.scene, lv.number, dupes))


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
    if any(isinstance(p, Checkpoints) for p in lv.route):
        route += [obj(w.id("Score"), parent=lid, parts=[
                      {"type": "ScoreManager", "fields": {"ScoreText": w.id("ScoreText"),
                                                          "countTxt": w.id("CountText")}}]),
                  obj(w.id("ScoreText"), parent=lid, parts=[text("0")], look=chip(SCORE_CHIP)),
                  obj(w.id("CountText"), parent=lid, parts=[text("0")], look=chip(COUNT_CHIP))]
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
            obj(lid + "Road", parent=lid, position=lv.spawn, look=Look(road=True))] + route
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
    objs.append(obj("TimerLabel", tag="Timr", parts=[text("0:00")], look=at("top", (0, 16), (200, 60), HUD_FILL)))
    objs.append(obj("CoinCounter", parts=[text("0"), {"type": "COINcOUNTER"}],
                    look=at("top-right", (-20, 16), (200, 60), HUD_FILL, text_colour=GOLD_TEXT)))
    objs.append(obj("HealthBar", parts=[{"type": "Slider", "min": 0, "max": 100, "value": 100},
                                        {"type": "HealthhBar", "fields": {"slider": "HealthBar"}}],
                    look=at("top-left", (170, 30), (220, 32), HUD_FILL)))
    objs.append(obj("CheckpointSound", shown=False, parts=[{"type": "SoundSource", "playOnShow": True}]))
    objs.append(obj("FallLose", shown=False, parts=[{"type": "lose"}]))
    objs.append(obj("Controls"))
    for c, look in DRIVING_BUTTONS:
        objs.append(obj(c, parent="Controls", parts=[{"type": "Button"}], look=look))
    objs.append(obj("PauseButton", parent="Controls", parts=[button(panel_controller, ctl + ".LevelPaused")],
                    look=at("top-left", (20, 16), (130, 60), BUTTON_FILL, label="PAUSE")))
    objs.append(obj("FlipButton", parent="Controls", parts=[button("@Player", "Reposition.Pos")],
                    look=at("bottom-left", (40, -200), (96, 96), "#e08a20c8", label="FLIP")))
    objs.append(obj("SlowButton", parent="Controls", parts=[button("SlowMotion", "Slowmotn.SlowMotionEffect")],
                    look=at("bottom-left", (160, -200), (96, 96), "#7a55c8c8", label="SLOW")))
    # Held down: pressing and releasing have bindings of their own.
    objs.append(obj("NitroButton", parent="Controls", parts=[{
        "type": "Button", "onPress": [{"target": "Nitro", "op": "FastMotionss.CameraFar"}],
        "onRelease": [{"target": "Nitro", "op": "FastMotionss.CameraOrignl"}]}],
        look=at("bottom-right", (-210, -160), (110, 110), "#20b8d0c8", label="NITRO")))
    objs.append(obj("SlowMotion", parts=[{"type": "Slowmotn"}]))
    objs.append(obj("Nitro", parts=[{"type": "FastMotionss"}]))
    # Background music that outlives scene loads: one copy for the whole run, however often the scene
    # (or the other level scene, whose copy has the same name) is entered.
    objs.append(obj("BackgroundMusic", tag="Music", parts=[{"type": "SoundSource", "playOnShow": True},
                                                          {"type": "Soundd"}]))
    # The controller's panels.
    for panel, title, texts, btns in CONTROLLER_PANELS:
        objs.append(obj(panel, shown=False, look=Look(title=title)))
        for tid, t in texts:
            objs.append(obj(tid, parent=panel, parts=[text(t)]))
        for name, op, label, fill in btns:
            objs.append(obj(name, parent=panel, parts=[button(panel_controller, ctl + "." + op)],
                            look=Look(label=label, fill=fill)))
    objs.append(obj("InstructionPanel", parts=[text(s.mission)], look=at("top", (0, 196), (820, 70), "#000000b0")))
    for e in EFFECTS:
        objs.append(obj(e, shown=False, parts=[{"type": "SoundSource", "playOnShow": True}]))
    # The in-level button panel and the instruction overlay.
    objs.append(obj("InLevelButtons", parts=[
        {"type": "SoundSource"},
        {"type": "UIManager", "fields": {"pausePanel": "MenuPausePanel", "WinPanel": "CompletePanel",
                                         "LosePanel": "FailedPanel", "Loading": "LoadingScreen",
                                         "btnSound": "InLevelButtons"}},
    ], look=Look(column=MENU_COLUMN)))
    for name, op, label in MENU_BUTTONS:
        objs.append(obj(name, parent="InLevelButtons", parts=[button("InLevelButtons", "UIManager." + op)],
                        look=Look(label=label)))
    objs.append(obj("MenuPausePanel", shown=False))
    objs.append(obj("LoadingScreen", shown=False, parts=[text("Loading...")], look=LOADING))
    objs.append(obj("InstructionOverlay", parts=[text("Tap to steer"), {"type": "InstructnOff"}],
                    look=at("center", (0, 170), (420, 60), "#00000080")))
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
    objs.append(obj("HomeButton", parts=[button("LevelSetup", "Envmanager.GoHome")],
                    look=at("top-left", (20, 88), (130, 44), BACK_FILL, label="HOME")))
    materials = [{"id": m, "name": n} for m, n in MATERIALS]
    return {"materials": materials, "templates": list(TEMPLATES), "objects": objs}
