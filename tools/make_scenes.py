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
        vehicles=("Army Jeep", "Missile Truck", "Cargo Truck", "Fuel Tanker", "Ammo Carrier",
                  "Troop Carrier", "Rocket Launcher", "Heavy Hauler"),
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
        vehicles=("Snow Jeep", "Snow Truck", "Snow Cargo Truck", "Snow Tanker", "Snow Ammo Carrier",
                  "Snow Troop Carrier", "Snow Rocket Launcher", "Snow Hauler"),
        skies=("SkySnow", "SkyDay"),
        levels=(
            Level(1, spawn=(0, 0, 0), heading=(0, 0, 0), finish=(0, 0, 70)),
            Level(2, spawn=(100, 0, 0), heading=(0, 270, 0), finish=(20, 0, 0)),
        ),
    ),
)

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


# --- Writing and checking. ---


def owned_files():
    """Every owned file name with the exact text this script writes into it."""
    docs = [(s.scene, level_scene(s)) for s in LEVEL_SETS] + [(m, make()) for m, make in MENUS]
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
