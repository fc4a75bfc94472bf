"""The menu scenes: the screens before a level, one function each, listed in MENUS.

To add a screen: write a function returning {"objects": [...]} from obj(), ui_button() and text()
(a button's own actions, hide/show/load, ride on it), add (scene name, function) to MENUS, and list
the scene in scenes/build.json. Its interface objects are placed by the dressing (interface.py) from
their kind and parent unless ui_layout.py gives them a place."""
from __future__ import annotations

from .levels import LEVEL_SETS
from .objects import obj, sound, text, ui_button

# --- The menu scenes: the screens before a level, one function each. ---
#
# The map a player walks (drawn in the README): "MyMenu" -> "LevelSelection 1" (the two mode menus,
# the jeep shop) -> "MyGaMe" / "MyGaMe 1"; "MainMenu" (the garage, where a level's home button lands)
# -> "LevelSelection 1"; "CarSelection" (vehicle and character pickers) -> "LevelSelection" (the
# twenty-level screen) -> build index 3. Every screen leads back to "MyMenu".

FIRST_SET_LEVELS = 20  # the level buttons of the mode menus and the twenty-level screen
SNOW_SET_LEVELS = 10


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
