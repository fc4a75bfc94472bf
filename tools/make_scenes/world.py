"""The world's dressing: what a finished scene's world objects look like and how its vehicles drive.
  - vehicles (root objects tagged "Player") get their model (the eight in the shop's order) in their
    level set's colours, a box of their size and their level set's handling;
  - an object whose Look names a model gets it; other trigger volumes get a see-through box of their
    collider (green when a finish), solid colliders outside vehicles an opaque one; each level
    ("Level<n>") gets a road under its route."""
from __future__ import annotations

from .objects import add_parts, look_of, part
from .placement import world_position

# World shapes: vehicles take their set's colours in order (main, canvas and trim): olive drab and
# desert sand for the first set, winter white and slate for the snow.
VEHICLE_COLOURS = {"MyGaMe": (("#5d6b32", "#4a5230"), ("#b8995e", "#7a6a48")),
                   "MyGaMe 1": (("#dfe3e6", "#8d9aa4"), ("#6f7f8c", "#c9ced2"))}
DEFAULT_VEHICLE_COLOURS = VEHICLE_COLOURS["MyGaMe"]
VEHICLE_MODELS = ("jeep", "missile-truck", "cargo-truck", "fuel-tanker", "ammo-carrier", "troop-carrier",
                  "rocket-launcher", "heavy-hauler")
VEHICLE_SIZE = (2.2, 1.8, 4.5)
ROAD_WIDTH = 9
ROAD_MARGIN = 15  # metres of road beyond the first and last point of a level
ROAD_COLOURS = {"MyGaMe": "#4a4a4a", "MyGaMe 1": "#6c6f78"}
FINISH_COLOUR = "#30e03070"  # a finish volume's, given where it is made; any other trigger's:
TRIGGER_COLOUR = "#f0d03050"
SOLID_COLOUR = "#7a6a55"
# Handling per level set, tuned so that each level's finish is a comfortable drive within its limit:
# 80 m of road takes about 9 s in the first set and 11 s in the snow.
VEHICLE_HANDLING = {
    "MyGaMe": {"maxSpeed": 14.0, "reverseSpeed": 5.0, "acceleration": 6.0, "braking": 14.0, "turnRate": 75.0},
    "MyGaMe 1": {"maxSpeed": 11.0, "reverseSpeed": 4.0, "acceleration": 4.5, "braking": 9.0, "turnRate": 60.0},
}


def renderer(shape, size, colour, center=None):
    r = {"type": "Renderer", "shape": shape, "size": list(size), "color": colour}
    if center:
        r["center"] = list(center)
    return r


def model(name, *colours):
    m = {"type": "Model", "model": name}
    if colours:
        m["colors"] = list(colours)
    return m


def dress_world(scene, objs):
    by_id = {o["id"]: o for o in objs}
    vehicles = [o for o in objs if o.get("tag") == "Player" and not o.get("parent") and part(o, "RigidBody")]
    colours = VEHICLE_COLOURS.get(scene, DEFAULT_VEHICLE_COLOURS)
    handling = VEHICLE_HANDLING.get(scene, next(iter(VEHICLE_HANDLING.values())))
    # The driving buttons, each bound to the vehicle field its Look names.
    buttons = {look_of(o).drives: o["id"] for o in objs if look_of(o).drives and part(o, "Button")}
    for i, v in enumerate(vehicles):
        paint = colours[i % len(colours)]
        add_parts(v, renderer("box", VEHICLE_SIZE, paint[0]), model(VEHICLE_MODELS[i % len(VEHICLE_MODELS)], *paint),
                  {"type": "Vehicle", **handling, **buttons})
    vehicle_ids = {v["id"] for v in vehicles}

    def in_vehicle(o):
        while o:
            if o["id"] in vehicle_ids:
                return True
            o = by_id.get(o.get("parent"))
        return False

    for o in objs:
        if look_of(o).model:
            add_parts(o, model(*look_of(o).model))
            continue
        c = part(o, "Collider")
        if not c or part(o, "Renderer") or in_vehicle(o) or c.get("shape", "box") != "box":
            continue
        colour = look_of(o).colour or (TRIGGER_COLOUR if c.get("trigger") else SOLID_COLOUR)
        add_parts(o, renderer("box", c.get("size", (1, 1, 1)), colour, c.get("center")))
    # Roads: a plane on each object whose Look asks for one, under its parent's points (a level's own
    # objects) and its own place (where the level's vehicle starts).
    for road in objs:
        if not look_of(road).road:
            continue
        level = road["parent"]
        points = [world_position(d, by_id) for d in objs if d is not road and descends_from(d, level, by_id)]
        rx, _, rz = world_position(road, by_id)
        points.append((rx, 0, rz))
        xs, zs = [p[0] for p in points], [p[2] for p in points]
        lo_x, hi_x, lo_z, hi_z = min(xs), max(xs), min(zs), max(zs)
        along_x = hi_x - lo_x > hi_z - lo_z
        size = ((hi_x - lo_x + 2 * ROAD_MARGIN, 0, ROAD_WIDTH) if along_x else
                (max(ROAD_WIDTH, hi_x - lo_x + ROAD_WIDTH), 0, hi_z - lo_z + 2 * ROAD_MARGIN))
        centre = ((lo_x + hi_x) / 2 - rx, 0, (lo_z + hi_z) / 2 - rz)
        add_parts(road, renderer("plane", size, ROAD_COLOURS.get(scene, "#4a4a4a"), centre))


def descends_from(o, ancestor, by_id):
    """Whether `ancestor` is a parent, grandparent, ... of `o`."""
    p = by_id.get(o.get("parent"))
    while p:
        if p["id"] == ancestor:
            return True
        p = by_id.get(p.get("parent"))
    return False
