"""The interface's layout tables: where each interface object sits on the screen, its fill, its
label and its title. interface.py applies them to a scene's finished objects.

Screen rectangles are on a 1280x720 reference canvas: (anchor, (x, y) offset, (w, h) size, colour),
offsets from the anchor, x right and y down."""
from __future__ import annotations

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
LOCK_FILL = "#101418c8"
UI_RECTS = {
    # In a level: the top bar, the driving controls by the bottom corners.
    "TimerLabel": ("top", (0, 16), (200, 60), HUD_FILL),
    "CoinCounter": ("top-right", (-20, 16), (200, 60), HUD_FILL),
    "HealthBar": ("top-left", (170, 30), (220, 32), HUD_FILL),
    "PauseButton": ("top-left", (20, 16), (130, 60), BUTTON_FILL),
    "HomeButton": ("top-left", (20, 88), (130, 44), BACK_FILL),
    "SteerLeft": ("bottom-left", (30, -30), (140, 140), "#2f7de1c0"),
    "SteerRight": ("bottom-left", (190, -30), (140, 140), "#2f7de1c0"),
    "Accelerate": ("bottom-right", (-30, -30), (150, 150), "#2fb35ac0"),
    "Brake": ("bottom-right", (-200, -30), (140, 110), "#d0433ac0"),
    "FlipButton": ("bottom-left", (40, -200), (96, 96), "#e08a20c8"),
    "SlowButton": ("bottom-left", (160, -200), (96, 96), "#7a55c8c8"),
    "NitroButton": ("bottom-right", (-210, -160), (110, 110), "#20b8d0c8"),
    "InstructionPanel": ("top", (0, 196), (820, 70), "#000000b0"),
    "InstructionOverlay": ("center", (0, 170), (420, 60), "#00000080"),
    "LoadingScreen": ("center", (0, 0), (1280, 720), "#000000", 3),
    "LoadingPanel": ("center", (0, 0), (1280, 720), "#000000", 3),
    # The main menu.
    "MenuPanel": ("center", (0, 0), (1280, 720), "#00000000"),
    "Title": ("top", (0, 40), (640, 110), "#00000060"),
    "CoinsLabel": ("top-right", (-24, 24), (220, 56), HUD_FILL),
    "PlayButton": ("center", (0, -40), (400, 120), GO_FILL),
    "GarageButton": ("center", (-300, 100), (270, 80), BUTTON_FILL),
    "PickerButton": ("center", (0, 100), (270, 80), BUTTON_FILL),
    "AdOfferButton": ("center", (300, 100), (270, 80), GOLD_FILL),
    "QuitButton": ("bottom-left", (24, -24), (180, 60), WARN_FILL),
    "MoreGamesButton": ("bottom", (-220, -24), (200, 60), BACK_FILL),
    "RateUsButton": ("bottom", (0, -24), (200, 60), BACK_FILL),
    "RetryButton": ("bottom", (220, -24), (200, 60), BACK_FILL),
    "AdsButton": ("bottom-right", (-24, -24), (180, 60), BACK_FILL),
    "PolicyPanel": ("center", (0, 0), (620, 300), PANEL_FILL, 2, True),
    # The mode menus' tabs (the vehicle picker's button takes the last tab on that screen).
    "NormalTab": ("top", (-310, 20), (190, 60), BUTTON_FILL),
    "SnowTab": ("top", (-100, 20), (190, 60), BUTTON_FILL),
    "JeepShopTab": ("top", (110, 20), (190, 60), GOLD_FILL),
    # The garage.
    "GarageBack": ("top-left", (24, 24), (160, 60), BACK_FILL),
    "GarageHome": ("top-left", (200, 24), (160, 60), BACK_FILL),
    "GarageReward": ("top-right", (-264, 24), (220, 56), GOLD_FILL),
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
    "PickerMenu": ("top-left", (24, 24), (160, 60), BACK_FILL),
    "PickerCharacters": ("bottom-left", (24, -24), (260, 80), BUTTON_FILL),
    "CharacterLeft": ("center", (-400, 130), (120, 100), BUTTON_FILL),
    "CharacterRight": ("center", (400, 130), (120, 100), BUTTON_FILL),
    "CharacterSelect": ("bottom-right", (-24, -24), (260, 80), GO_FILL),
    "CharacterBack": ("top-left", (24, 24), (160, 60), BACK_FILL),
    # The twenty-level screen.
    "BackButton": ("top-left", (24, 24), (160, 60), BACK_FILL),
}
# Objects whose ids vary with their level or their screen, placed by pattern (matched against the whole
# id; the first that matches wins): (pattern, rectangle, or a function of the match giving one).
LEVEL_GRID = {"cols": 5, "cell": (150, 90), "gap": (20, 18), "top": 150}  # the level buttons' grid


def level_cell(n, lock=False):
    """The level buttons' grid: level n's cell, five to a row below the screen's title."""
    cols, (w, h), (gx, gy), top = LEVEL_GRID["cols"], LEVEL_GRID["cell"], LEVEL_GRID["gap"], LEVEL_GRID["top"]
    col, row = (n - 1) % cols, (n - 1) // cols
    x = (col - (cols - 1) / 2) * (w + gx)
    if lock:  # a padlock badge over the button's lower part, the level's number still readable
        return ("top", (x, top + row * (h + gy) + h * 0.68), (w, h * 0.32), LOCK_FILL)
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
    return ("bottom", ((i - (len(MODE_BAR) - 1) / 2) * 164, -24), (150, 60), fill)


# The heads-up row under the top bar: mission labels of whichever level runs, by id ending.
HUD_ROW_Y = 88
# The counters a level has sit left to right in this order from HUD_CHIP_X, packed without gaps.
HUD_CHIPS = ("ScoreText", "CountText", "KillCount")
HUD_CHIP_X, HUD_CHIP_STEP = 170, 110
UI_PATTERNS = (
    (r"(?:Normal|Snow)?Level(\d+)Button", lambda m: level_cell(int(m.group(1)))),
    (r"(?:Lock|(?:Normal|Snow)Level)(\d+)(?:Lock)?", lambda m: level_cell(int(m.group(1)), lock=True)),
    (r"(Garage|Jeep)(Car\d+|Left|Right|PriceTag|Buy|Select|Lock)", shop_rect),
    (r"(Garage|Jeep)Coins", lambda m: ("top-right", (-24, 24), (200, 56), HUD_FILL) if m.group(1) == "Garage"
     else ("center", (200, -190), (180, 48), HUD_FILL, 1)),
    (r"JeepBack", ("center", (-150, 180), (200, 56), BACK_FILL, 1)),
    (r"JeepClose", ("center", (150, 180), (200, 56), BACK_FILL, 1)),
    (r"(Garage|Jeep)NoCash", ("center", (0, 0), (460, 240), PANEL_FILL, 3, True)),
    (r"(Normal|Snow)(Quit|Character0|Character1|Garage|MoreGames|RateUs)", mode_bar),
    (r"(Normal|Snow)Next", ("bottom-right", (-24, -96), (180, 64), GO_FILL)),
    (r"(Normal|Snow)Back", ("top-left", (24, 20), (150, 60), BACK_FILL)),
    (r"(Normal|Snow)Coins", ("top-right", (-24, 20), (180, 60), HUD_FILL)),
    (r"PickerCar\d+", ("center", (0, -40), (560, 150), SHOWCASE_FILL)),
    (r"Character\d+", ("center", (0, 130), (360, 80), SHOWCASE_FILL)),  # the driver beside the vehicle
    (r"Level\d+(ScoreText|CountText)", ("top-left", (HUD_CHIP_X, HUD_ROW_Y), (100, 44), CHIP_FILL)),
    (r"Level\d+KillCount", ("top-left", (HUD_CHIP_X, HUD_ROW_Y), (100, 44), "#6a1a1aa0")),
    (r"Level\d+BombTimer", ("top", (0, HUD_ROW_Y), (240, 44), "#b02020d0")),
    (r"Level\d+Carried", ("top-right", (-20, HUD_ROW_Y), (300, 44), CHIP_FILL)),
    (r"Level\d+WaitingCargo", ("top-right", (-20, HUD_ROW_Y + 52), (300, 44), "#00000060")),
    (r"Level\d+Soldiers(Boarding)?", ("top", (0, HUD_ROW_Y + 52), (300, 44), CHIP_FILL)),
    (r"Level\d+(Load|Drop)Button", lambda m: ("bottom", (0, -40), (320, 100),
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
          "PausePanel": "Paused", "CompletePanel": "Mission complete", "FailedPanel": "Mission failed",
          "VideoOfferPanel": "Watch a video to continue?", "AdPanel": "Advertisement",
          "LevelsPanel": "Ready?", "NormalQuitPanel": "Quit the game?", "SnowQuitPanel": "Quit the game?"}
TITLE_RECT = ("top", (0, 88), (600, 56), "#00000000")
TITLE_FONT = 36
PANEL_TITLE_FONT = 32  # a panel's title, in its middle; its buttons in the band below it
# Places of objects whose id two scenes use for different things: by scene, then id.
SCENE_RECTS = {"LevelSelection 1": {"PickerButton": ("top", (320, 20), (190, 60), BUTTON_FILL)}}
# The in-level button panel: a column down the right edge (anchor, x, first y, button size, row step).
SIDE_COLUMNS = {"InLevelButtons": ("top-right", -20, 200, (150, 42), 50)}
# Modal panels sit over the heads-up display (layer 1, one more for a panel inside a panel).
PANEL_SIZE = (620, 460)
PANEL_TITLE_BAND = 72  # reference pixels a panel's own text takes at its top
# Grid cells: a panel's buttons and labels, the open screen's objects.
CELL = {"panel": (270, 64), "label": (270, 50), "screen": (230, 60)}
PANEL_BAND_MARGIN = 20  # reference pixels between a panel's edge and its bands of labels and buttons
CELL_GAP = 14
SCREEN_TOP = 150  # the open screen's grid starts below the title and the heads-up display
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
# Labels (their text colour) that read better than white: coins and prices in gold.
TEXT_COLOURS = ((r"\w*Coins(Label)?|CoinCounter|\w*PriceTag", GOLD_TEXT),)
# Images that carry no text of their own get this label (a lock reads as a padlock badge).
IMAGE_LABELS = ((r"\w*Lock\d*", "LOCKED"),)
