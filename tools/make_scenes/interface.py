"""The interface's dressing: gives every interface object of a finished scene its screen rectangle,
its label and its title, from the Look it was made with (objects.Look, ui_layout.at()) and, for what
its Look leaves open, from its kind and its parent:
  - interface objects (a Text, Button or Slider part) given no place flow into a grid inside their
    parent's rectangle; a parent hidden at the start is a modal panel centred over the rest (its own
    text is its title), a parent shown at the start an invisible frame;
  - a button given no label reads its id in words."""
from __future__ import annotations

import re

from .objects import add_parts, look_of, part, text
from .ui_layout import (BUTTON_FILL, CELL, CELL_GAP, COLUMN_FILL, HUD_CHIP_STEP, HUD_CHIP_X, PANEL_BAND_MARGIN,
                        PANEL_FILL, PANEL_SIZE, PANEL_TITLE_BAND, PANEL_TITLE_FONT, SCREEN_TOP, TITLE_FONT,
                        TITLE_RECT)

UI_PARTS = ("Text", "Button", "Slider")


def screen_rect(anchor, offset, size, colour, layer=0, title=False, text_colour=None, font=0, modal=False):
    # A rectangle is flat: two numbers each.
    r = {"type": "ScreenRect", "anchor": anchor, "offset": list(offset), "size": list(size), "color": colour}
    if text_colour:
        r["textColor"] = text_colour
    if font:
        r["fontSize"] = font
    if layer:
        r["layer"] = layer
    if title:
        r["textTop"] = True
    if modal:
        r["modal"] = True
    return r


def look_fields(look):
    """The ScreenRect fields of what a Look says the window draws beyond the rectangle."""
    fields = {"shape": look.shape, "icon": look.icon, "fontSize": look.font, "modal": look.modal or None,
              "hud": look.hud or None, "widget": look.widget, "warnBelow": look.warn_below}
    return {k: v for k, v in fields.items() if v is not None}


def centre_of(rect):
    """The centre of a table rectangle, as an offset from the screen's centre (reference canvas)."""
    anchor, (ox, oy), (w, h) = rect[0], rect[1], rect[2]
    ax = 0.0 if "left" in anchor else 1.0 if "right" in anchor else 0.5
    ay = 0.0 if "top" in anchor else 1.0 if "bottom" in anchor else 0.5
    return (ax * 1280 + ox - ax * w + w / 2 - 640, ay * 720 + oy - ay * h + h / 2 - 360), (w, h)


MIN_ROW = 16  # the least row height of a grid, in reference pixels


def grid(n, area_centre, area_size, cell, top=0):
    """Centres of n cells in rows filling an area (below `top` of it), shrinking rows that would not fit."""
    (cx, cy), (aw, ah) = area_centre, area_size
    w, h = cell
    cols = max(1, min(n, int((aw + CELL_GAP) // (w + CELL_GAP))))
    rows = (n + cols - 1) // cols
    # Rows shrink to fit, down to a readable least; a crowded area overflows rather than vanish.
    step = max(MIN_ROW, min(h + CELL_GAP, (ah - top) / max(rows, 1)))
    y0 = cy - ah / 2 + top + (ah - top - rows * step) / 2 + step / 2  # centred in what is left
    x0 = cx - (cols * (w + CELL_GAP) - CELL_GAP) / 2 + w / 2
    return [(x0 + (i % cols) * (w + CELL_GAP), y0 + (i // cols) * step) for i in range(n)], (w, min(h, step - 4))


def words_of(id):
    """The label of a button given none where it is made: its id in words."""
    words = re.findall(r"[A-Z]?[a-z]+|[A-Z]+(?![a-z])|\d+", id.removesuffix("Button"))
    return " ".join(words).capitalize() or id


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

    def own_ui(o):
        return any(part(o, k) for k in UI_PARTS)

    def is_ui(o):
        return own_ui(o) or look_of(o).place is not None or any(is_ui(c) for c in children.get(o["id"], ()))

    def is_frame(c):
        """A container that only groups: no interface part of its own, not a hidden panel."""
        if look_of(c).frame:
            return True
        return not own_ui(c) and children.get(c["id"]) and c.get("shown") is not False

    def is_modal(c):
        return c.get("shown") is False and bool(children.get(c["id"]))

    def titled(c):
        title = look_of(c).title
        if title and not part(c, "Text") and any(part(k, "Button") for k in children.get(c["id"], ())):
            add_parts(c, text(title))
            return True
        return False

    def place(container_id, area, layer):
        kids = [c for c in children.get(container_id, ()) if is_ui(c) and not under_vehicle(c)]
        column = look_of(by_id.get(container_id, {})).column
        if column:
            anchor, x, y0, size, row = column
            for i, c in enumerate(kids):
                dress_one(c, screen_rect(anchor, (x, y0 + i * row), size, COLUMN_FILL, layer))
            return
        fixed = [c for c in kids if look_of(c).place]
        frames = [c for c in kids if c not in fixed and is_frame(c)]
        modal = [c for c in kids if c not in fixed and c not in frames and is_modal(c)]
        flow = [c for c in kids if c not in fixed and c not in frames and c not in modal]
        # The heads-up counters a level has pack left to right in the order of their ranks.
        chips = [c["id"] for c in sorted((c for c in fixed if look_of(c).chip is not None),
                                         key=lambda c: look_of(c).chip)]
        for c in fixed:
            anchor, offset, size, colour, *rest = look_of(c).place
            if c["id"] in chips:
                offset = (HUD_CHIP_X + chips.index(c["id"]) * HUD_CHIP_STEP, offset[1])
            own_layer = rest[0] if rest else layer
            title = len(rest) > 1 and rest[1]
            dress_one(c, screen_rect(anchor, offset, size, colour, own_layer, title, text_colour(c),
                                     PANEL_TITLE_FONT if title else 0))
            place(c["id"], centre_of((anchor, offset, size)), own_layer)
        for c in frames:
            # Its children take their places on the frame's area; a frame with a title shows it.
            if titled(c):
                add_parts(c, screen_rect(*TITLE_RECT, layer, font=TITLE_FONT))
            place(c["id"], area, layer)
        in_panel = area[1][0] < 1280
        if flow and in_panel and part(by_id.get(container_id, {}), "Text"):
            # The panel's title stands along its top: its labels below it, one to a row (a reward, a
            # time, a total read down), its buttons in the lower half, up to three of them in one row.
            (cx, cy), (aw, ah) = area
            labels = [c for c in flow if not part(c, "Button")]
            btns = [c for c in flow if part(c, "Button")]
            bands = ((labels, cy - ah / 2 + PANEL_TITLE_BAND, cy + PANEL_TITLE_FONT - CELL_GAP, CELL["label"]),
                     (btns, cy + PANEL_TITLE_FONT, cy + ah / 2 - PANEL_BAND_MARGIN, CELL["panel"]))
            placed = []
            for items, y0, y1, (w, h) in bands:
                if items and items is btns:
                    w = w if len(items) > 3 else min(w, (aw - 2 * PANEL_BAND_MARGIN - (len(items) - 1) * CELL_GAP)
                                                     / len(items))
                if items:
                    centres, cell = grid(len(items), (cx, (y0 + y1) / 2), (aw, y1 - y0), (w, h))
                    placed += [(c, xy, cell) for c, xy in zip(items, centres)]
        elif flow:
            top = PANEL_TITLE_BAND if in_panel else SCREEN_TOP
            centres, cell = grid(len(flow), area[0], area[1], CELL["panel" if in_panel else "screen"], top)
            placed = [(c, xy, cell) for c, xy in zip(flow, centres)]
        if flow:
            for c, (x, y), cell in placed:
                fill = (look_of(c).fill or BUTTON_FILL) if part(c, "Button") else "#00000000"
                dress_one(c, screen_rect("center", (x, y), cell, fill, layer, text_colour=text_colour(c)))
                place(c["id"], ((x, y), cell), layer)
        for c in modal:
            titled(c)
            title = bool(part(c, "Text"))
            dress_one(c, screen_rect("center", (0, 0), PANEL_SIZE, PANEL_FILL, layer + 1, title=title,
                                     font=PANEL_TITLE_FONT if title else 0, modal=True))
            place(c["id"], ((0, 0), PANEL_SIZE), layer + 1)

    def text_colour(o):
        return look_of(o).text_colour

    def dress_one(o, rect):
        look = look_of(o)
        add_parts(o, {**rect, **look_fields(look)})
        if part(o, "Text"):
            if look.format:
                part(o, "Text")["format"] = look.format
            return
        if look.icon_only:
            return
        label = look.label
        if part(o, "Button"):
            add_parts(o, text(label or words_of(o["id"])))
        elif label:
            add_parts(o, text(label))

    # Root objects: their own places; a hidden root with content is a modal panel, a shown one a
    # frame over the whole screen, and the rest flows on the open screen.
    place(None, ((0, 0), (1280, 720)), 0)
