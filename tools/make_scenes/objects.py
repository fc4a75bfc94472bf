"""The building blocks of a scene file: objects and the parts every scene uses (text, buttons,
colliders, sounds), plus the small reads and edits the dressing makes on finished objects.

Everything here returns plain dicts in the scene file's own shape, so what a piece or a screen writes
reads the same as the JSON it becomes."""

Vec3 = tuple  # (x, y, z); positions in metres, rotations in degrees

# Trigger volumes the mission pieces share.
FINISH_SIZE = (10, 6, 4)
CHECKPOINT_SIZE = (8, 4, 2)
DROP_SIZE = (8, 4, 8)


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


def part(o, kind):
    return next((p for p in o.get("parts", ()) if p.get("type") == kind), None)


def add_parts(o, *parts):
    o["parts"] = list(o.get("parts", ())) + list(parts)
