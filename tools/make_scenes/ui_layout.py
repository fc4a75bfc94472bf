"""The interface's shared look: its fills, fonts and grids, and the helpers that give an object its
place where it is made (`obj(..., look=at(...))`). interface.py applies the looks to a scene's
finished objects; an interface object given no place flows into its parent.

Screen rectangles are on a 1280x720 reference canvas: (anchor, (x, y) offset, (w, h) size, colour),
offsets from the anchor, x right and y down."""
from __future__ import annotations

from .objects import Look

PANEL_FILL = "#1f2633f0"
BUTTON_FILL = "#2f7de1"
HUD_FILL = "#141a24c0"
GO_FILL = "#2fb35a"      # play, select, go on
BACK_FILL = "#5a6578"    # back, close, no
WARN_FILL = "#d0433a"    # quit
GOLD_FILL = "#e0a420"    # buy, rewards
CHIP_FILL = "#141a24a0"  # the heads-up row's chips
GOLD_TEXT = "#ffd54a"    # coins and prices read in gold
SHOWCASE_FILL = "#00000050"
LOCK_FILL = "#161b24f4"  # a lock covers what it locks
LOCKED = "LOCKED"        # what a lock image reads: a padlock badge
COLUMN_FILL = "#3a4458d0"  # the buttons of a column
# The banners' strip: the ads manager's top banners (standard in either corner, smart across the top,
# 50 high) stand in it on every screen, so no button starts above its foot.
BANNER_STRIP = 50
HUD_TOP = BANNER_STRIP + 8  # the top row of buttons and labels on every screen
ROW_FONT = 20  # the text of a button in a row of several that carry longer words


def at(anchor, offset, size, fill, layer=None, top_text=False, **look):
    """A Look placing the object: anchored at `anchor` ("top-left", "center", "bottom", ...), moved by
    `offset`, `size` big, filled with `fill`; on its own `layer` (else its parent's), its text at its
    top rather than in its middle. Further Look fields (label, text_colour, ...) pass through."""
    place = (anchor, offset, size, fill)
    if layer is not None:
        place += (layer,)
    if top_text:
        place += (True,)
    return Look(place=place, **look)


LOADING = at("center", (0, 0), (1280, 720), "#000000", 3)  # a loading screen, over everything
SMALL_PANEL = at("center", (0, 0), (620, 300), PANEL_FILL, 2, top_text=True, modal=True)  # a notice over a screen


LEVEL_GRID = {"cols": 5, "cell": (150, 90), "gap": (20, 16), "top": 186}  # the level buttons' grid


def level_cell(n, lock=False):
    """The level buttons' grid: level n's cell, five to a row below the screen's title."""
    cols, (w, h), (gx, gy), top = LEVEL_GRID["cols"], LEVEL_GRID["cell"], LEVEL_GRID["gap"], LEVEL_GRID["top"]
    col, row = (n - 1) % cols, (n - 1) // cols
    x = (col - (cols - 1) / 2) * (w + gx)
    if lock:  # a padlock over the whole button: it hides the button from the pointer as from the eye
        return at("top", (x, top + row * (h + gy)), (w, h), LOCK_FILL, icon="lock", icon_only=True)
    return at("top", (x, top + row * (h + gy)), (w, h), BUTTON_FILL)


# The shops' carousels, in the garage's full screen and on the jeep shop's panel (centre offsets, and
# the layer they are drawn on). Buy and select share a place: a shop shows one of them, buy for a
# vehicle still locked; the lock covers the vehicle.
# The garage: the name and price above the turntable, its buttons below it, the vehicle clear between.
GARAGE_CAROUSEL = {"layer": 0, "Car": ((0, -140), (480, 64)), "Left": ((-380, -40), (120, 120)),
                   "Right": ((380, -40), (120, 120)), "PriceTag": ((0, -78), (280, 56)),
                   "Buy": ((0, 212), (300, 76)), "Select": ((0, 212), (300, 76))}
JEEP_CAROUSEL = {"layer": 1, "Car": ((0, -70), (340, 100)), "Left": ((-240, -70), (90, 90)),
                 "Right": ((240, -70), (90, 90)), "PriceTag": ((0, 20), (240, 50)),
                 "Buy": ((0, 100), (260, 70)), "Select": ((0, 100), (260, 70))}
CAROUSEL_FILLS = {"Car": SHOWCASE_FILL, "Left": BUTTON_FILL, "Right": BUTTON_FILL, "PriceTag": HUD_FILL,
                  "Buy": GOLD_FILL, "Select": GO_FILL}


def carousel(layout, what, **look):
    """A carousel element's place: `what` is "Car" (each vehicle), "Lock", "Left", "Right", "PriceTag",
    "Buy" or "Select"."""
    (x, y), size = layout["Car" if what == "Lock" else what]
    if what == "Lock":
        return at("center", (x, y), size, LOCK_FILL, layout["layer"], label=LOCKED, icon="lock", **look)
    return at("center", (x, y), size, CAROUSEL_FILLS[what], layout["layer"], **look)


MODE_BAR = ("Quit", "Character0", "Character1", "Garage", "MoreGames", "RateUs")  # the mode menus' bottom row


def mode_bar(slot, **look):
    """A button of the mode menus' bottom row, by its slot in MODE_BAR."""
    i = MODE_BAR.index(slot)
    fill = WARN_FILL if slot == "Quit" else BACK_FILL if i > 3 else BUTTON_FILL
    return at("bottom", ((i - (len(MODE_BAR) - 1) / 2) * 200, -24), (190, 60), fill, font=ROW_FONT, **look)


# The heads-up row under the top bar: the mission labels of whichever level runs.
HUD_ROW_Y = HUD_TOP + 124  # below the top bar and the mission's sentence
# The counters a level has sit left to right in the order of their chip rank from HUD_CHIP_X, packed
# without gaps (the rank's own x is never used).
SCORE_CHIP, COUNT_CHIP, KILL_CHIP, COLLECT_CHIP = 0, 1, 2, 3
HUD_CHIP_X, HUD_CHIP_STEP = 20, 210


def chip(rank, fill=CHIP_FILL, **look):
    return at("top-left", (HUD_CHIP_X, HUD_ROW_Y), (200, 40), fill, chip=rank, hud=True, **look)


TITLE_RECT = ("top", (0, HUD_TOP + 66), (600, 56), "#00000000")
TITLE_FONT = 36
PANEL_TITLE_FONT = 32  # a panel's title, in its middle; its buttons in the band below it
# Modal panels sit over the heads-up display (layer 1, one more for a panel inside a panel).
PANEL_SIZE = (620, 460)
PANEL_TITLE_BAND = 72  # reference pixels a panel's own text takes at its top
# Grid cells: a panel's buttons and labels, the open screen's objects.
# A panel's labels take a row each (wider than half a panel, so one to a row).
CELL = {"panel": (270, 64), "label": (420, 44), "screen": (230, 60)}
PANEL_BAND_MARGIN = 20  # reference pixels between a panel's edge and its bands of labels and buttons
CELL_GAP = 14
SCREEN_TOP = 190  # the open screen's grid starts below the title and the heads-up display
