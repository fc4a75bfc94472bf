"""The menu scenes: the screens before a level, one function each, listed in MENUS.

To add a screen: write a function returning {"objects": [...]} from obj(), ui_button() and text()
(a button's own actions, hide/show/load, ride on it), add (scene name, function) to MENUS, and list
the scene in scenes/build.json. Give an interface object its place and label where it is made
(`look=at(anchor, offset, size, fill, label=...)`, ui_layout.py); one given none flows into its parent
(interface.py), and a button given no label reads its id in words."""
from __future__ import annotations

from dataclasses import replace

from .levels import LEVEL_SETS
from .objects import Look, obj, sound, text, ui_button
from .props import camera, facing
from .world import VEHICLE_COLOURS, VEHICLE_MODELS, renderer
from .ui_layout import (BACK_FILL, BUTTON_FILL, GARAGE_CAROUSEL, GO_FILL, GOLD_FILL, GOLD_TEXT, HUD_FILL, HUD_TOP,
                        JEEP_CAROUSEL, LOADING, PANEL_FILL, ROW_FONT, SHOWCASE_FILL, SMALL_PANEL, WARN_FILL, at,
                        carousel, level_cell, mode_bar)

FRAME = Look(frame=True)  # a container that only groups: its children take their places on the screen

# --- The menu scenes: the screens before a level, one function each. ---
#
# The map a player walks (drawn in docs/content.md): "MyMenu" -> "LevelSelection 1" (the two mode menus,
# the jeep shop) -> "MyGaMe" / "MyGaMe 1"; "MainMenu" (the garage, where a level's home button lands)
# -> "LevelSelection 1"; "CarSelection" (vehicle and character pickers) -> "LevelSelection" (the
# twenty-level screen) -> build index 3. Every screen leads back to "MyMenu".

FIRST_SET_LEVELS = 20  # the level buttons of the mode menus and the twenty-level screen
SNOW_SET_LEVELS = 10


def menu_scene():
    """Behind the main menu, a convoy on a dirt road among the woods, seen by a camera that circles it
    slowly (a pivot turned a little every frame)."""
    out = [obj("MenuScene", parts=[{"type": "rotation2", "fields": {"speed": 0.06}}]),
           camera("MenuView", "MenuScene", (0, 6, -24), looks_at=(0, 1.5, 0), priority=0),
           obj("MenuRoad", parent=None, parts=[renderer("plane", (9, 0, 90), "#5a5046")])]
    for i, (model, z) in enumerate((("cargo-truck", 14), ("fuel-tanker", 3), ("missile-truck", -8),
                                    ("jeep", -18))):
        out.append(obj("MenuConvoy%d" % i, position=(0, 0, z),
                       parts=[{"type": "Model", "model": model, "colors": list(VEHICLE_COLOURS["MyGaMe"][i % 2])}]))
    return out


def my_menu():
    """The main menu: coins, play, quit, the ad offer, store links, the policy panel, the ads manager
    and the ad buttons of DemoScript."""
    m = "MyMenu."
    objs = [obj("AdsManager", parts=[{"type": "AdsManager", "fields": {"isTest": False}}])]
    objs += menu_scene()
    objs.append(obj("Menu", parts=[{"type": "MyMenu", "fields": {
        "Menupanel": "MenuPanel", "Quitpanel": "QuitPanel", "adpanel": "AdOfferPanel",
        "Policy": "PolicyPanel", "Coins": "CoinsLabel"}}]))
    objs.append(obj("MenuPanel", look=at("center", (0, 0), (1280, 720), "#00000000")))
    objs.append(obj("Title", parent="MenuPanel", parts=[text("Convoy")],
                    look=at("top", (0, HUD_TOP), (640, 100), "#00000060")))
    objs.append(obj("CoinsLabel", parent="MenuPanel", parts=[text("0")],
                    look=at("top-right", (-24, HUD_TOP), (220, 56), HUD_FILL, text_colour=GOLD_TEXT,
                            icon="coin")))
    for id, op, look in (
            ("PlayButton", "PlayGame", at("center", (0, -40), (400, 120), GO_FILL, label="PLAY", icon="play")),
            ("QuitButton", "QuitGame", at("bottom-left", (24, -24), (180, 60), WARN_FILL, label="Quit", icon="quit",
                                            font=ROW_FONT)),
            ("AdOfferButton", "Addbtnpnl", at("center", (300, 100), (270, 80), GOLD_FILL, label="Free coins",
                                                  icon="gift")),
            ("MoreGamesButton", "MoreGames", at("bottom", (-220, -24), (200, 60), BACK_FILL, label="More games",
                                                    icon="games", font=ROW_FONT)),
            ("RateUsButton", "RateUs", at("bottom", (0, -24), (200, 60), BACK_FILL, label="Rate us", icon="rate",
                                          font=ROW_FONT)),
            ("RetryButton", "RetryGame", at("bottom", (220, -24), (200, 60), BACK_FILL, label="Restart",
                                            icon="retry", font=ROW_FONT))):
        objs.append(ui_button(id, [("Menu", m + op)], parent="MenuPanel", look=look))
    objs.append(ui_button("GarageButton", parent="MenuPanel", load="MainMenu",
                          look=at("center", (-300, 100), (270, 80), BUTTON_FILL, label="Garage", icon="car")))
    objs.append(ui_button("PickerButton", parent="MenuPanel", load="CarSelection",
                          look=at("center", (0, 100), (270, 80), BUTTON_FILL, label="Vehicles", icon="truck")))
    objs.append(ui_button("AdsButton", parent="MenuPanel", show=["AdsPanel"],
                          look=at("bottom-right", (-24, -24), (180, 60), BACK_FILL, label="Ads", icon="ad",
                                    font=ROW_FONT)))
    objs.append(obj("QuitPanel", shown=False, parts=[text("Quit the game?")]))
    objs.append(ui_button("YesButton", [("Menu", m + "Yes")], parent="QuitPanel",
                          look=Look(label="Yes", fill=GO_FILL, icon="check")))
    objs.append(ui_button("NoButton", [("Menu", m + "No")], parent="QuitPanel",
                          look=Look(label="No", fill=BACK_FILL, icon="close")))
    # The rewarded ad's offer, with the reward-ad script it carries.
    objs.append(obj("AdOfferPanel", shown=False, parts=[text("Watch an ad for a reward?"),
                                                        {"type": "RewardADDs"}]))
    objs.append(ui_button("WatchAdButton", [("Menu", m + "RewardAd")], parent="AdOfferPanel",
                          look=Look(label="Watch ad", fill=GO_FILL, icon="video")))
    objs.append(ui_button("NoAdButton", [("Menu", m + "NoAdd")], parent="AdOfferPanel",
                          look=Look(label="No thanks", fill=BACK_FILL, icon="close")))
    # Wider than the usual notice: its sentence is long.
    objs.append(obj("PolicyPanel", parts=[text("Please read and accept our privacy policy")],
                    look=replace(SMALL_PANEL, place=("center", (0, 0), (720, 300)) + SMALL_PANEL.place[3:])))
    objs.append(ui_button("AcceptButton", [("Menu", m + "Agree_DisAgree")], parent="PolicyPanel",
                          look=Look(label="Accept", fill=GO_FILL, icon="check")))
    # The ad buttons: each forwards to the registered ads manager.
    objs.append(obj("AdsPanel", shown=False, parts=[{"type": "DemoScript"}]))
    for id, op, label in (("ShowInterstitialButton", "ShowInterstitial", "Interstitial"),
                          ("ShowBannerButton", "ShowBanner", "Show banner"),
                          ("ShowBannerLargeButton", "ShowBannerLarge", "Show large banner"),
                          ("HideBannerButton", "HideBanner", "Hide banner"),
                          ("HideBannerLargeButton", "HideBannerLarge", "Hide large banner")):
        objs.append(ui_button(id, [("AdsPanel", "DemoScript." + op)], parent="AdsPanel",
                              look=Look(label=label, font=ROW_FONT)))
    objs.append(ui_button("AdsCloseButton", parent="AdsPanel", hide=["AdsPanel"],
                          look=Look(label="Close", fill=BACK_FILL, icon="close")))
    return {"objects": objs}


def shop_parts(prefix, vehicles, parent, layout, showcase_parts=()):
    """The carousel elements both shops share, placed by `layout` (ui_layout.py): vehicles, step,
    buy and select buttons, the price tag and the not-enough-coins panel. Vehicle 0 is shown as
    built, the others hidden."""
    objs = [obj(prefix + "Showcase", parent=parent, parts=showcase_parts, look=FRAME)]
    for i, v in enumerate(vehicles):
        objs.append(obj("%sCar%d" % (prefix, i), parent=prefix + "Showcase", shown=i == 0, parts=[text(v)],
                        look=carousel(layout, "Car", model=showroom_model(i))))
    objs.append(obj(prefix + "Lock", parent=parent, shown=False, look=carousel(layout, "Lock")))
    objs.append(obj(prefix + "PriceTag", parent=parent, shown=False, parts=[text("0")],
                    look=carousel(layout, "PriceTag", text_colour=GOLD_TEXT, icon="coin")))
    objs.append(sound(prefix + "Click", parent=parent))
    objs.append(obj(prefix + "NoCash", parent=parent, shown=False, parts=[text("Not enough coins")],
                    look=at("center", (0, 0), (460, 240), PANEL_FILL, 3, top_text=True, modal=True)))
    return objs


def showroom_model(i):
    """The 3D vehicle a shop or picker entry shows: the i-th model in the first set's colours."""
    return (VEHICLE_MODELS[i % len(VEHICLE_MODELS)], *VEHICLE_COLOURS["MyGaMe"][i % 2])


def stage(prefix, parent, showcase, upright=None):
    """Where a shop's or picker's turntable is seen from: a disc under the vehicles (turning with the
    showcase, which the scripts turn) and a camera a few metres off looking at it. `upright` stands
    the disc up in a showcase laid on its side."""
    return [obj(prefix + "Turntable", parent=showcase, position=(0, 0, 0.12) if upright else (0, -0.12, 0),
                rotation=upright, parts=[renderer("cylinder", (7.5, 0.24, 7.5), "#3b4046")]),
            camera(prefix + "View", parent, (0, 3.0, -8.5), looks_at=(0, 2.2, 0))]


def shop_fields(prefix):
    return {"LeftButton": prefix + "Left", "RightButton": prefix + "Right", "imageLock": prefix + "Lock",
            "SlcBtn": prefix + "Select", "BuyBtn": prefix + "Buy", "PriceTag": prefix + "PriceTag",
            "NoCash": prefix + "NoCash", "Price": prefix + "PriceTag", "btnSound": prefix + "Click"}


def shop_buttons(prefix, cls, parent, layout, select_extra=()):
    s = cls + "."
    host = prefix + "Shop"
    return [ui_button(prefix + "Left", [(host, s + "Left")], parent=parent,
                      look=carousel(layout, "Left", icon="left", icon_only=True)),
            ui_button(prefix + "Right", [(host, s + "Right")], parent=parent,
                      look=carousel(layout, "Right", icon="right", icon_only=True)),
            ui_button(prefix + "Buy", [(host, s + "Buy_Function")], parent=parent, shown=False,
                      look=carousel(layout, "Buy", label="Buy", icon="cart")),
            ui_button(prefix + "Select", [(host, s + "Select_Button")] + list(select_extra), parent=parent,
                      look=carousel(layout, "Select", label="Select", icon="check")),
            ui_button(prefix + "NoCashClose", [(host, s + "onNoCash")], parent=prefix + "NoCash",
                      look=Look(label="OK", fill=BACK_FILL, icon="check"))]


# The shops show the first set's vehicles in the level scenes' order, since "Car" picks one of those.
GARAGE = LEVEL_SETS[0].vehicles
JEEP_SHOP = GARAGE[:3]


def mode_panel(cls, tag, title, levels, shown):
    """One mode menu on its own panel: level 1 always open, the others locked until released."""
    panel = tag + "Mode"
    objs = [obj(panel, shown=shown, parts=[{"type": cls, "fields": {
        "loadingPanl": "LoadingPanel", "BtnNext": tag + "Next",
        "LevelButtons": ["%sLevel%dButton" % (tag, n) for n in range(2, levels + 1)],
        "LevelImages": ["%sLevel%dLock" % (tag, n) for n in range(2, levels + 1)],
        "Coins": tag + "Coins"}}], look=Look(frame=True, title=title))]
    objs.append(obj(tag + "Coins", parent=panel, parts=[text("0")],
                    look=at("top-right", (-24, HUD_TOP), (180, 60), HUD_FILL, text_colour=GOLD_TEXT, icon="coin")))
    for n in range(1, levels + 1):
        objs.append(ui_button("%sLevel%dButton" % (tag, n), [(panel, cls + ".SelectLevel", n)], parent=panel,
                              interactable=n == 1, label=str(n), look=level_cell(n)))
        if n > 1:
            objs.append(obj("%sLevel%dLock" % (tag, n), parent=panel, look=level_cell(n, lock=True)))
    objs.append(ui_button(tag + "Next", [(panel, cls + ".Onplay"), (panel, cls + ".load")], parent=panel,
                          shown=False, look=at("bottom-right", (-24, -96), (180, 64), GO_FILL, label="PLAY", icon="play")))
    for c, label in ((0, "Driver"), (1, "Commander")):
        objs.append(ui_button("%sCharacter%d" % (tag, c), [(panel, cls + ".CharacterSelectFunction", c)],
                              parent=panel, look=mode_bar("Character%d" % c, label=label, icon="user")))
    objs.append(ui_button(tag + "Garage", [(panel, cls + ".onClickCarSelect")], parent=panel,
                          load="MainMenu", look=mode_bar("Garage", label="Garage", icon="car")))
    objs.append(ui_button(tag + "Back", [(panel, cls + ".back1")], parent=panel, load="MyMenu",
                          look=at("top-left", (24, HUD_TOP), (150, 60), BACK_FILL, label="Back", icon="back")))
    objs.append(ui_button(tag + "Quit", [(panel, cls + ".onQuit")], parent=panel, show=[tag + "QuitPanel"],
                          look=mode_bar("Quit", label="Quit", icon="quit")))
    objs.append(obj(tag + "QuitPanel", parent=panel, shown=False, look=Look(title="Quit the game?")))
    objs.append(ui_button(tag + "Yes", [(panel, cls + ".yes")], parent=tag + "QuitPanel",
                          look=Look(label="Yes", fill=GO_FILL, icon="check")))
    objs.append(ui_button(tag + "No", [(panel, cls + ".No")], parent=tag + "QuitPanel",
                          hide=[tag + "QuitPanel"], look=Look(label="No", fill=BACK_FILL, icon="close")))
    objs.append(ui_button(tag + "MoreGames", [(panel, cls + ".MoreGames")], parent=panel,
                          look=mode_bar("MoreGames", label="More games", icon="games")))
    objs.append(ui_button(tag + "RateUs", [(panel, cls + ".RateUs")], parent=panel,
                          look=mode_bar("RateUs", label="Rate us", icon="rate")))
    return objs


def level_selection_1():
    """The mode menus as two tabbed panels, the jeep shop on a panel of its own, and the ways on to
    the garage and the vehicle picker."""
    objs = [obj("ModeTabs")]
    objs.append(ui_button("NormalTab", parent="ModeTabs", hide=["SnowMode", "JeepShop"], show=["NormalMode"],
                          look=at("top", (-310, HUD_TOP), (190, 60), BUTTON_FILL, label="Normal", icon="sun", font=22)))
    objs.append(ui_button("SnowTab", parent="ModeTabs", hide=["NormalMode", "JeepShop"], show=["SnowMode"],
                          look=at("top", (-100, HUD_TOP), (190, 60), BUTTON_FILL, label="Snow", icon="snow", font=22)))
    objs.append(ui_button("JeepShopTab", parent="ModeTabs", hide=["NormalMode", "SnowMode"],
                          show=["JeepShop"], look=at("top", (110, HUD_TOP), (190, 60), GOLD_FILL, label="Jeep shop", icon="cart",
                                  font=22)))
    # The vehicle picker's button takes the last tab on this screen.
    objs.append(ui_button("PickerButton", parent="ModeTabs", load="CarSelection",
                          look=at("top", (320, HUD_TOP), (190, 60), BUTTON_FILL, label="Vehicles", icon="truck", font=22)))
    objs += mode_panel("Main", "Normal", "Normal mode", FIRST_SET_LEVELS, shown=True)
    objs += mode_panel("Main1", "Snow", "Snow mode", SNOW_SET_LEVELS, shown=False)
    objs.append(obj("LoadingPanel", shown=False, parts=[text("Loading...")], look=LOADING))
    # The three-vehicle jeep shop on a panel of its own; selecting a jeep comes back to this screen.
    fields = shop_fields("Jeep")
    fields.update({"Jeeps": ["JeepCar%d" % i for i in range(len(JEEP_SHOP))], "Coins": "JeepCoins"})
    objs.append(obj("JeepShop", shown=False, parts=[{"type": "Car_Selection", "fields": fields}]))
    objs.append(obj("JeepCoins", parent="JeepShop", parts=[text("0")],
                    look=at("center", (200, -190), (180, 48), HUD_FILL, 1, text_colour=GOLD_TEXT, icon="coin")))
    objs += shop_parts("Jeep", JEEP_SHOP, "JeepShop", JEEP_CAROUSEL)
    objs += shop_buttons("Jeep", "Car_Selection", "JeepShop", JEEP_CAROUSEL)
    objs.append(ui_button("JeepBack", [("JeepShop", "Car_Selection.onClickBack")], parent="JeepShop",
                          look=at("center", (-150, 180), (200, 56), BACK_FILL, 1, label="Back", icon="back")))
    objs.append(ui_button("JeepClose", parent="JeepShop", hide=["JeepShop"], show=["NormalMode"],
                          look=at("center", (150, 180), (200, 56), BACK_FILL, 1, label="Close", icon="close")))
    return {"objects": objs}


def main_menu():
    """The garage, where a level's home button lands: the eight-vehicle shop on a turntable, the coin
    counter, the environment buttons, the second consent panel and the store links with their click."""
    fields = shop_fields("Garage")
    fields.update({"Cars": ["GarageCar%d" % i for i in range(len(GARAGE))], "Levelselection": "GarageOn"})
    objs = [obj("GarageShop", parts=[{"type": "Car_Selection1", "fields": fields}], look=Look(title="Garage"))]
    objs.append(obj("GarageCoins", parent="GarageShop", parts=[text("0"), {"type": "COINcOUNTER"}],
                    look=at("top-right", (-24, HUD_TOP), (200, 56), HUD_FILL, text_colour=GOLD_TEXT, icon="coin")))
    objs += shop_parts("Garage", GARAGE, "GarageShop", GARAGE_CAROUSEL,
                       showcase_parts=[{"type": "CarRotation", "fields": {"rotspeed": 30}}])
    objs += stage("Garage", "GarageShop", "GarageShowcase")
    objs += shop_buttons("Garage", "Car_Selection1", "GarageShop", GARAGE_CAROUSEL)
    objs.append(ui_button("GarageBack", [("GarageShop", "Car_Selection1.onClickBack")], parent="GarageShop",
                          look=at("top-left", (24, HUD_TOP), (160, 60), BACK_FILL, label="Back", icon="back")))
    objs.append(ui_button("GarageHome", [("GarageShop", "Car_Selection1.BackHome")], parent="GarageShop",
                          look=at("top-left", (200, HUD_TOP), (160, 60), BACK_FILL, label="Home", icon="home")))
    objs.append(ui_button("GarageReward", [("GarageShop", "Car_Selection1.onclickReward")],
                          parent="GarageShop",
                          look=at("top-right", (-264, HUD_TOP), (220, 56), GOLD_FILL, label="Free coins", icon="gift")))
    objs.append(ui_button("GarageOn", parent="GarageShop", load="LevelSelection 1",
                          look=at("bottom-right", (-24, -24), (260, 80), GO_FILL, label="PLAY", icon="play")))
    objs.append(obj("Environments", parts=[
        {"type": "ModeManager", "fields": {"EnvModes": ["NormalEnv", "SnowEnv"]}}]))
    objs.append(ui_button("NormalEnv", [("Environments", "ModeManager.SimpleEnv")], parent="Environments",
                          look=at("bottom-left", (24, -24), (170, 60), BUTTON_FILL, label="Normal", icon="sun")))
    objs.append(ui_button("SnowEnv", [("Environments", "ModeManager.SnowEnv")], parent="Environments",
                          look=at("bottom-left", (210, -24), (170, 60), BUTTON_FILL, label="Snow", icon="snow")))
    objs.append(obj("Consent", parts=[{"type": "ReadPolicyScript", "fields": {
        "announcementPanel": "Announcement", "readPolicyPanel": "PolicyText"}}]))
    objs.append(obj("Announcement", parent="Consent", parts=[text("We use your data to show ads")],
                    look=SMALL_PANEL))
    for id, op, look in (("AgreeButton", "Agree", Look(label="Agree", fill=GO_FILL, icon="check", font=ROW_FONT)),
                         ("DisagreeButton", "DisAgree", Look(label="Disagree", fill=BACK_FILL, icon="close",
                                                                    font=ROW_FONT)),
                         ("ReadPolicyButton", "ReadPolicy", Look(label="Read policy", icon="info", font=ROW_FONT))):
        objs.append(ui_button(id, [("Consent", "ReadPolicyScript." + op)], parent="Announcement", look=look))
    # Opaque over the announcement.
    objs.append(obj("PolicyText", parent="Consent", shown=False, parts=[text("Privacy policy")],
                    look=at("center", (0, 0), (700, 380), "#1f2633", 3, top_text=True, modal=True)))
    objs.append(ui_button("PolicyOk", [("Consent", "ReadPolicyScript.Ok")], parent="PolicyText",
                          look=Look(label="OK", fill=GO_FILL, icon="check")))
    objs.append(obj("StoreLinks", parts=[{"type": "moregames", "fields": {"ClickButtonSound": "LinkClick"}}]))
    objs.append(sound("LinkClick", parent="StoreLinks", play_on_show=True, shown=False))
    objs.append(ui_button("LinkMoreGames", [("StoreLinks", "moregames.MoreGames")], parent="StoreLinks",
                          look=at("bottom", (-110, -24), (200, 60), BACK_FILL, label="More games", icon="games",
                                  font=ROW_FONT)))
    objs.append(ui_button("LinkRateUs", [("StoreLinks", "moregames.RateUs")], parent="StoreLinks",
                          look=at("bottom", (110, -24), (200, 60), BACK_FILL, label="Rate us", icon="rate", font=ROW_FONT)))
    return {"objects": objs}


PICKER = GARAGE[:5]


def car_selection():
    """The vehicle picker over five vehicles on a turntable, and the character panels; on to the
    twenty-level screen."""
    objs = [obj("Picker", parts=[{"type": "CarHandler", "fields": {
        "Cars": ["PickerCar%d" % i for i in range(len(PICKER))], "rightbtn": "PickerRight",
        "leftbtn": "PickerLeft"}}])]
    objs.append(obj("CarPanel", look=Look(title="Choose your vehicle")))
    # The picker's turntable turns about its own z axis: the showcase lies on its side (z up) and
    # each vehicle stands up again in it.
    objs.append(obj("CarShowcase", parts=[{"type": "CarRotation1", "fields": {"rotspeed": -20}}], look=FRAME,
                    rotation=(-90, 0, 0)))
    for i, v in enumerate(PICKER):
        objs.append(obj("PickerCar%d" % i, parent="CarShowcase", shown=i == 0, parts=[text(v)], rotation=(90, 0, 0),
                        look=at("center", (0, -140), (480, 64), SHOWCASE_FILL, model=showroom_model(i))))
    objs += stage("Picker", None, "CarShowcase", upright=(90, 0, 0))
    objs.append(ui_button("PickerRight", [("Picker", "CarHandler.VehicleSelectionRight")], parent="CarPanel",
                          look=at("center", (400, -20), (120, 120), BUTTON_FILL, icon="right", icon_only=True)))
    objs.append(ui_button("PickerLeft", [("Picker", "CarHandler.VehicleSelectionLeft")], parent="CarPanel",
                          shown=False, look=at("center", (-400, -20), (120, 120), BUTTON_FILL, icon="left", icon_only=True)))
    objs.append(ui_button("PickerLevels", [("Picker", "CarHandler.LevelSelection")], parent="CarPanel",
                          look=at("bottom-right", (-24, -24), (260, 80), GO_FILL, label="Levels", icon="play")))
    objs.append(ui_button("PickerMenu", [("Picker", "CarHandler.BackTOMenu")], parent="CarPanel",
                          look=at("top-left", (24, HUD_TOP), (160, 60), BACK_FILL, label="Menu", icon="back")))
    objs.append(ui_button("PickerCharacters", parent="CarPanel", hide=["CarPanel", "CarShowcase"],
                          show=["CharacterPanel", "CharacterShowcase"],
                          look=at("bottom-left", (24, -24), (260, 80), BUTTON_FILL, label="Change driver", icon="user",
                                  font=24)))
    objs.append(obj("Characters", parts=[{"type": "SoundSource"}, {"type": "Character_Sel", "fields": {
        "Characters": ["Character0", "Character1"], "Left": "CharacterLeft", "right": "CharacterRight",
        "ChrObj": "CharacterShowcase", "lvlSelectionPanel": "LevelsPanel",
        "CharacterSlctPanel": "CharacterPanel", "carSelectPanel": "CarPanel", "CarObj": "CarShowcase",
        "btnSound": "Characters"}}]))
    objs.append(obj("CharacterShowcase", shown=False, look=FRAME))
    # The driver's name under the turntable, clear of the vehicle on it.
    driver = at("center", (0, 225), (300, 52), SHOWCASE_FILL)
    objs.append(obj("Character0", parent="CharacterShowcase", parts=[text("Driver")], look=driver))
    objs.append(obj("Character1", parent="CharacterShowcase", shown=False, parts=[text("Commander")], look=driver))
    objs.append(obj("CharacterPanel", shown=False, look=Look(frame=True, title="Choose your driver")))
    for id, op, look in (
            ("CharacterLeft", "Left_Button", at("center", (-400, 130), (120, 100), BUTTON_FILL, icon="left", icon_only=True)),
            ("CharacterRight", "Right_Button", at("center", (400, 130), (120, 100), BUTTON_FILL, icon="right", icon_only=True)),
            ("CharacterSelect", "Select", at("bottom-right", (-24, -24), (260, 80), GO_FILL, label="Select", icon="check")),
            ("CharacterBack", "onClIckBack", at("top-left", (24, HUD_TOP), (160, 60), BACK_FILL, label="Back", icon="back"))):
        objs.append(ui_button(id, [("Characters", "Character_Sel." + op)], parent="CharacterPanel", look=look))
    objs.append(obj("LevelsPanel", shown=False, look=Look(title="Ready?")))
    objs.append(ui_button("LevelsGo", [("Picker", "CarHandler.LevelSelection")], parent="LevelsPanel",
                          look=Look(label="Go to levels", fill=GO_FILL, icon="play")))
    return {"objects": objs}


def level_selection():
    """The twenty-level screen: a button per level, a lock image over every level but the first."""
    objs = [obj("Levels", parts=[{"type": "LevelHandler", "fields": {
        "MainLoading": "LoadingPanel",
        "lockImages": ["Lock%d" % n for n in range(2, FIRST_SET_LEVELS + 1)]}}],
        look=Look(title="Select a level"))]
    for n in range(1, FIRST_SET_LEVELS + 1):
        objs.append(ui_button("Level%dButton" % n, [("Levels", "LevelHandler.Level_%d" % n)], parent="Levels",
                              label=str(n), look=level_cell(n)))
        if n > 1:
            objs.append(obj("Lock%d" % n, parent="Levels", look=level_cell(n, lock=True)))
    objs.append(ui_button("BackButton", [("Levels", "LevelHandler.BackCarSelections")], parent="Levels",
                          look=at("top-left", (24, HUD_TOP), (160, 60), BACK_FILL, label="Back", icon="back")))
    objs.append(obj("LoadingPanel", shown=False, parts=[text("Loading...")], look=LOADING))
    return {"objects": objs}


MENUS = (("MyMenu", my_menu), ("LevelSelection 1", level_selection_1), ("MainMenu", main_menu),
         ("CarSelection", car_selection), ("LevelSelection", level_selection))
