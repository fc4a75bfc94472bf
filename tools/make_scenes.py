#!/usr/bin/env python3
"""Writes the level scenes and the placeholder menu scenes into scenes/.

The scene files are the source the game loads; this script only saves typing when their layout
changes. Run it from anywhere: python3 tools/make_scenes.py
"""
import json
import pathlib

SCENES = pathlib.Path(__file__).resolve().parent.parent / "scenes"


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


def level_scene(controller, loader, finish, levels, vehicles, total_time, snow_first):
    """One level scene: every level, vehicle and environment, hidden, with the controller on "Win"."""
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
        "Controls": ["SteerLeft", "SteerRight", "Accelerate", "Brake", "PauseButton"],
        "effectRov": "EffectRov",
        "effectRov50": "EffectRov50",
        "effectTruck": "EffectTruck",
        "effectTruck50": "EffectTruck50",
        "pos": "CarPath",
    }
    objs.append(obj("Win", tag="Win", parts=[
        {"type": controller, "fields": win_fields},
        {"type": "TimeRequiredScript", "fields": {"totalTime": total_time, "Required": [],
                                                  "Player": None, "LoadTruck1": None}},
    ]))
    objs.append(obj("CarPath"))
    # Heads-up display.
    objs.append(obj("TimerLabel", tag="Timr", parts=[text("0:00")]))
    objs.append(obj("CoinCounter", parts=[text("0"), {"type": "COINcOUNTER"}]))
    objs.append(obj("Controls"))
    for c in ["SteerLeft", "SteerRight", "Accelerate", "Brake"]:
        objs.append(obj(c, parent="Controls", parts=[{"type": "Button"}]))
    objs.append(obj("PauseButton", parent="Controls", parts=[button("Win", controller + ".LevelPaused")]))
    # The controller's panels.
    objs.append(obj("PausePanel", shown=False))
    objs.append(obj("ResumeButton", parent="PausePanel", parts=[button("Win", controller + ".LevelResume")]))
    objs.append(obj("PauseRetryButton", parent="PausePanel", parts=[button("Win", controller + ".LevelRetryPause")]))
    objs.append(obj("PauseHomeButton", parent="PausePanel", parts=[button("Win", controller + ".BackHome")]))
    objs.append(obj("CompletePanel", shown=False))
    objs.append(obj("GetCashText", parent="CompletePanel", parts=[text("0")]))
    objs.append(obj("NormalizedTimeText", parent="CompletePanel", parts=[text("")]))
    objs.append(obj("TotalCashText", parent="CompletePanel", parts=[text("0")]))
    objs.append(obj("NextButton", parent="CompletePanel", parts=[button("Win", controller + ".NextLevel")]))
    objs.append(obj("CompleteRetryButton", parent="CompletePanel", parts=[button("Win", controller + ".LevelRetry")]))
    objs.append(obj("CompleteHomeButton", parent="CompletePanel", parts=[button("Win", controller + ".BackHome")]))
    objs.append(obj("FailedPanel", shown=False))
    objs.append(obj("FailedRetryButton", parent="FailedPanel", parts=[button("Win", controller + ".LevelRetry")]))
    objs.append(obj("FailedHomeButton", parent="FailedPanel", parts=[button("Win", controller + ".BackHome")]))
    objs.append(obj("VideoOfferPanel", shown=False))
    objs.append(obj("WatchVideoButton", parent="VideoOfferPanel",
                    parts=[button("Win", controller + ".WatchVdeoOnFailed")]))
    objs.append(obj("SkipVideoButton", parent="VideoOfferPanel", parts=[button("Win", controller + ".SkipNOAddVideo")]))
    objs.append(obj("AdPanel", shown=False))
    objs.append(obj("AdPanelCloseButton", parent="AdPanel", parts=[button("Win", controller + ".AdPanelOff")]))
    objs.append(obj("InstructionPanel", parts=[text("Drive to the finish before the time runs out")]))
    for e in ["EffectRov", "EffectRov50", "EffectTruck", "EffectTruck50"]:
        objs.append(obj(e, shown=False, parts=[{"type": "SoundSource", "playOnShow": True}]))
    # The in-level button panel and the instruction overlay.
    objs.append(obj("InLevelButtons", parts=[
        {"type": "SoundSource"},
        {"type": "UIManager", "fields": {"pausePanel": "MenuPausePanel", "WinPanel": "CompletePanel",
                                         "LosePanel": "FailedPanel", "Loading": "LoadingScreen",
                                         "btnSound": "InLevelButtons"}},
    ]))
    for name, op in [("MenuPauseButton", "onClickPauseBtn"), ("MenuResumeButton", "OnClIckResume"),
                     ("MenuRestartButton", "onClickRestart"), ("MenuNextButton", "onClickNext"),
                     ("MenuHomeButton", "onClickHome")]:
        objs.append(obj(name, parent="InLevelButtons", parts=[button("InLevelButtons", "UIManager." + op)]))
    objs.append(obj("MenuPausePanel", shown=False))
    objs.append(obj("LoadingScreen", shown=False, parts=[text("Loading...")]))
    objs.append(obj("InstructionOverlay", parts=[text("Tap to steer"), {"type": "InstructnOff"}]))
    # Levels: entry k - 1 of the list holds level k; each has its finish volume.
    objs.append(obj("Levels"))
    spawn_ids = ["SpawnUnused"]
    objs.append(obj("SpawnUnused", position=(0, 0, -500)))
    for k, lv in enumerate(levels, start=1):
        lid = "Level%d" % k
        objs.append(obj(lid, parent="Levels", shown=False))
        objs.append(obj(lid + "Road", parent=lid, position=lv["spawn"]))
        objs.append(obj(lid + "Finish", parent=lid, position=lv["finish"], parts=[
            box((10, 6, 4), trigger=True), {"type": finish}]))
        sid = "Spawn%d" % k
        objs.append(obj(sid, position=lv["spawn"], rotation=lv["heading"]))
        spawn_ids.append(sid)
    # Vehicles: one object tagged "Player" with a rigid body, colliders tagged "Pass" and "Vehicle".
    for i, v in enumerate(vehicles):
        vid = "Vehicle%d" % i
        objs.append(obj(vid, name=vid, tag="Player", shown=False, position=(0, 0, -300 - 20 * i),
                        parts=[{"type": "RigidBody"}]))
        objs.append(obj(vid + "Pass", tag="Pass", parent=vid, parts=[box((2, 1.5, 4))]))
        objs.append(obj(vid + "Hull", tag="Vehicle", parent=vid, parts=[box((2.2, 2, 4.5))]))
        objs.append(obj(vid + "Model", parent=vid, parts=[text(v)]))
    # Environments and skies.
    envs = ["EnvNormal", "EnvSnow"]
    for e in envs:
        objs.append(obj(e, shown=False))
    objs.append(obj("Trucks"))
    objs.append(obj("TruckLoad1", parent="Trucks", shown=False, position=(30, 0, 10)))
    objs.append(obj("TruckLoad2", parent="Trucks", shown=False, position=(30, 0, 20)))
    objs.append(obj("LevelSetup", parts=[
        {"type": loader, "fields": {
            "LevelsArray": ["Level%d" % k for k in range(1, len(levels) + 1)],
            "Bikes": ["Vehicle%d" % i for i in range(len(vehicles))],
            "BikeSpawnPoint": spawn_ids,
            "Playerspawnpoint": spawn_ids}},
        {"type": "Envmanager", "fields": {"EnvLevels": envs}},
        {"type": "SkyBoXess", "fields": {"skyBox": ["SkySnow", "SkyDay"] if snow_first else ["SkyDay", "SkyDusk"]}},
        {"type": "loadOnTrucks", "fields": {"loads": ["TruckLoad1", "TruckLoad2"]}},
        {"type": "PostionHandler", "fields": {"Playerpos": "Spawn1"}},
    ]))
    objs.append(obj("HomeButton", parts=[button("LevelSetup", "Envmanager.GoHome")]))
    materials = [{"id": "SkyDay", "name": "Sky Day"}, {"id": "SkyDusk", "name": "Sky Dusk"},
                 {"id": "SkySnow", "name": "Sky Snow"}]
    return {"materials": materials, "objects": objs}


def menu_placeholder(title):
    return {"objects": [obj("Title", parts=[text(title)])]}


def write(name, doc):
    path = SCENES / (name + ".json")
    path.write_text(json.dumps(doc, indent=1) + "\n")


def main():
    first_levels = [
        {"spawn": (0, 0, 0), "heading": (0, 0, 0), "finish": (0, 0, 60)},
        {"spawn": (100, 0, 0), "heading": (0, 90, 0), "finish": (170, 0, 0)},
        {"spawn": (200, 0, 0), "heading": (0, 180, 0), "finish": (200, 0, -80)},
    ]
    write("MyGaMe", level_scene("GameHandler", "LevelLoad", "LevelComplete", first_levels,
                                ["Army Jeep", "Missile Truck"], 60, False))
    snow_levels = [
        {"spawn": (0, 0, 0), "heading": (0, 0, 0), "finish": (0, 0, 70)},
        {"spawn": (100, 0, 0), "heading": (0, 270, 0), "finish": (20, 0, 0)},
    ]
    write("MyGaMe 1", level_scene("GameHandler1", "LevelLoad1", "LevelComplete1", snow_levels,
                                  ["Snow Jeep", "Snow Truck"], 45, True))
    for name in ["MyMenu", "MainMenu", "LevelSelection 1"]:
        write(name, menu_placeholder(name))


if __name__ == "__main__":
    main()
