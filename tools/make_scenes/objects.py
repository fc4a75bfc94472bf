"""The building blocks of a scene file: objects and the parts every scene uses (text, buttons,
colliders, sounds), plus the small reads and edits the dressing makes on finished objects.

Everything here returns plain dicts in the scene file's own shape, so what a piece or a screen writes
reads the same as the JSON it becomes. The one addition is an object's `Look`: how the window shows
it, said where the object is made; the dressing reads it and it never reaches the file."""
from __future__ import annotations

from dataclasses import dataclass

Vec3 = tuple  # (x, y, z); positions in metres, rotations in degrees

# Trigger volumes the mission pieces share.
FINISH_SIZE = (10, 6, 4)
CHECKPOINT_SIZE = (8, 4, 2)
DROP_SIZE = (8, 4, 8)


@dataclass(frozen=True)
class Look:
    """How the window shows an object, given where the object is made (`obj(..., look=...)`), so that
    renaming an object never moves or recolours it. Every field is optional (ui_layout.at() builds
    the usual one, a placed rectangle):
      place        the screen rectangle (anchor, (x, y) offset, (w, h) size, fill[, layer[, text at
                   its top]]); an interface object without one flows into a grid inside its parent
      label        what a button or an image without a Text part of its own reads (a button without
                   either reads its id in words)
      fill         the fill of a button that flows (else the usual button fill)
      text_colour  the colour of its text, where white would not do
      title        a panel's or a screen's title, when it has no text of its own
      frame        a container that only groups: its children take their places on the whole screen
      column       (anchor, x, first y, button size, row step): its children in a column
      chip         its rank in the heads-up row of counters, which packs the ones a level has
      colour       a world volume's box colour (else the usual trigger or solid colour)
      drives       the vehicle's field a driving button binds to ("steerLeft", "accelerate", ...)
      road         the road's planes under it, along the waypoints of its Route part
      model        the world model drawn for it, (name[, main colour[, second colour]]), in place of
                   a box of its collider (the window's models: "checkpoint", "finish-gate", ...)
    and what the window draws beyond a plain rectangle:
      shape        "circle" (a round button) or "pad" (a translucent thumb pad); else a rounded box
      icon         an icon before its label, or alone (window/icons.cpp names them; "coin" is drawn)
      icon_only    a button or an image that reads its icon alone, with no text
      format       how its Text shows what a script writes ("Reward {int}", "Time {time}")
      font         its text's size in reference pixels (else half its height)
      modal        a panel drawn opaque over the dimmed screen
      hud          part of the driving interface, hidden while a cut-scene camera is current
      widget       a gauge the window fills from the game: "speedometer", "minimap", "failReason"
      warn_below   a number or m:ss label below this turns red (the clock's last seconds)"""

    place: tuple | None = None
    label: str | None = None
    fill: str | None = None
    text_colour: str | None = None
    title: str | None = None
    frame: bool = False
    column: tuple | None = None
    chip: int | None = None
    colour: str | None = None
    drives: str | None = None
    road: bool = False
    model: tuple | None = None
    shape: str | None = None
    icon: str | None = None
    icon_only: bool = False
    format: str | None = None
    font: float | None = None
    modal: bool = False
    hud: bool = False
    widget: str | None = None
    warn_below: float | None = None


NO_LOOK = Look()
LOOK = "look"  # the key an object's Look rides under until the dressing takes it off


def look_of(o):
    return o.get(LOOK, NO_LOOK)


def obj(id, parts=(), tag=None, shown=True, parent=None, position=None, rotation=None, name=None, look=None):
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
    if look:
        o[LOOK] = look
    return o


def text(t="", format=None):
    """A label; `format` says how the window shows it ("{}" the text, "{int}" it rounded, "{time}" m:ss)."""
    return {"type": "Text", "text": t, **({"format": format} if format else {})}


def buttons(bindings):
    """A button with one click binding per (target, "Class.Operation"), run in order."""
    return {"type": "Button", "onClick": [{"target": t, "op": op} for t, op in bindings]}


def button(target, op):
    return buttons([(target, op)])


def box(size, trigger=False, center=None):
    c = {"type": "Collider", "shape": "box", "size": list(size)}
    if trigger:
        c["trigger"] = True
    if center:
        c["center"] = list(center)
    return c


def ui_button(id, bindings=(), parent=None, shown=True, interactable=True, hide=(), show=(), load=None,
              label=None, look=None):
    """A button: its bindings (target, "Class.Op"[, arg]) run first, then its own actions (hide,
    show, load a scene), which a ButtonActions part on the button carries. `label` is a text of its
    own (a level button's number); `look` says how the window shows it."""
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
    return obj(id, parent=parent, shown=shown, parts=parts, look=look)


def sound(id, parent=None, play_on_show=False, shown=True):
    s = {"type": "SoundSource"}
    if play_on_show:
        s["playOnShow"] = True
    return obj(id, parent=parent, shown=shown, parts=[s])


def part(o, kind):
    return next((p for p in o.get("parts", ()) if p.get("type") == kind), None)


def add_parts(o, *parts):
    o["parts"] = list(o.get("parts", ())) + list(parts)
