"""The world's dressing: what a finished scene's world objects look like and how its vehicles drive.
  - vehicles (root objects tagged "Player") get their model (the eight in the shop's order) in their
    level set's colours, a box of their size and the handling of their place in the list;
  - an object whose Look names a model gets it; other trigger volumes get a see-through box of their
    collider (green when a finish), solid colliders outside vehicles an opaque one; each level's road
    gets planes along its Route."""
from __future__ import annotations

import math

from .objects import add_parts, look_of, part

# World shapes: vehicles take their set's colours in order (main, canvas and trim): olive drab and
# desert sand for the first set, winter white and slate for the snow.
VEHICLE_COLOURS = {"MyGaMe": (("#5d6b32", "#4a5230"), ("#b8995e", "#7a6a48")),
                   "MyGaMe 1": (("#dfe3e6", "#8d9aa4"), ("#6f7f8c", "#c9ced2"))}
DEFAULT_VEHICLE_COLOURS = VEHICLE_COLOURS["MyGaMe"]
VEHICLE_MODELS = ("jeep", "missile-truck", "cargo-truck", "fuel-tanker", "ammo-carrier", "troop-carrier",
                  "rocket-launcher", "heavy-hauler")
VEHICLE_SIZE = (2.2, 1.8, 4.5)
ROAD_PIECE = 2  # route segments under one road plane
ROAD_COLOURS = {"MyGaMe": "#4a4a4a", "MyGaMe 1": "#6c6f78"}
FINISH_COLOUR = "#30e03070"  # a finish volume's, given where it is made; any other trigger's:
TRIGGER_COLOUR = "#f0d03050"
SOLID_COLOUR = "#7a6a55"
# Handling by the vehicle's place in its set's list (the snow set's vehicles are the same machines;
# the snow's lower grip is the ground's): (model, Vehicle fields, RigidBody fields). Speeds in m/s,
# the pull and the brakes in m/s², the lock in degrees, masses in kg, the centre of mass in metres
# from the object's middle (up is top-heavy).
VEHICLE_HANDLING = (
    ("jeep, quick and light", dict(maxSpeed=17.0, acceleration=7.0, braking=14.0, turnRate=90.0, steerAngle=34.0,
                                   wheelBase=2.5, track=1.7, tyreFriction=1.7, rollInfluence=0.1),
     dict(mass=1500, centerOfMass=[0, -0.4, 0])),
    ("missile truck, long", dict(maxSpeed=13.5, acceleration=4.6, braking=11.0, turnRate=65.0, wheels=6,
                                 wheelBase=3.4, track=1.9, rollInfluence=0.18),
     dict(mass=6000, centerOfMass=[0, -0.3, 0])),
    ("cargo truck", dict(maxSpeed=14.5, acceleration=5.2, braking=12.0, turnRate=70.0, wheelBase=3.2, track=1.9),
     dict(mass=4500, centerOfMass=[0, -0.3, 0])),
    ("fuel tanker, heavy and top-heavy", dict(maxSpeed=12.5, acceleration=4.0, braking=10.0, turnRate=60.0,
                                              wheels=6, wheelBase=3.6, track=1.9, rollInfluence=0.35),
     dict(mass=8000, centerOfMass=[0, 0.3, 0])),
    ("ammo carrier", dict(maxSpeed=14.0, acceleration=4.8, braking=12.0, turnRate=70.0, wheelBase=3.0,
                          track=1.9),
     dict(mass=5000, centerOfMass=[0, -0.3, 0])),
    ("troop carrier", dict(maxSpeed=15.0, acceleration=5.4, braking=12.0, turnRate=75.0, wheelBase=3.0,
                           track=1.9),
     dict(mass=4000, centerOfMass=[0, -0.3, 0])),
    ("rocket launcher, tall", dict(maxSpeed=12.5, acceleration=4.2, braking=10.0, turnRate=62.0, wheels=6,
                                   wheelBase=3.5, track=2.0, rollInfluence=0.25),
     dict(mass=7000, centerOfMass=[0, 0.1, 0])),
    ("heavy hauler, slow and sure", dict(maxSpeed=11.5, acceleration=3.8, braking=10.0, turnRate=55.0, wheels=6,
                                         wheelBase=4.0, track=2.1, tyreFriction=2.0, rollInfluence=0.08),
     dict(mass=10000, centerOfMass=[0, -0.5, 0])),
)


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
    # The driving buttons, each bound to the vehicle field its Look names.
    buttons = {look_of(o).drives: o["id"] for o in objs if look_of(o).drives and part(o, "Button")}
    for i, v in enumerate(vehicles):
        _, handling, body = VEHICLE_HANDLING[i % len(VEHICLE_HANDLING)]
        part(v, "RigidBody").update(body)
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
    # Roads: planes along the waypoints of the level's Route, at the road's height, each over two of its
    # segments, tilted with the slope. The route alone says where the road runs (the level's other
    # objects, with or without a place, do not).
    # A road over a terrain is the terrain's to draw (carved, banked, with its ruts): flat planes would
    # cut through its crests and bends.
    for road in [o for o in objs if look_of(o).road and not part(o, "Terrain")]:
        route = part(road, "Route")
        points = route["waypoints"]
        colour = ROAD_COLOURS.get(scene, "#4a4a4a")
        for n, i in enumerate(range(0, len(points) - 1, ROAD_PIECE)):
            a, b = points[i], points[min(i + ROAD_PIECE, len(points) - 1)]
            dx, dy, dz = (b[k] - a[k] for k in range(3))
            flat = math.hypot(dx, dz)
            mid = [round((a[k] + b[k]) / 2, 2) for k in range(3)]
            mid[1] = round(mid[1] + 0.05, 2)  # just over the carved ground, which it would otherwise cut
            yaw, pitch = math.degrees(math.atan2(dx, dz)), -math.degrees(math.atan2(dy, flat))
            objs.append({"id": "%sPave%d" % (road["id"], n + 1), "parent": road["id"], "position": mid,
                         "rotation": [round(pitch, 2), round(yaw, 2), 0],
                         "parts": [renderer("plane", (route["width"], 0, round(math.hypot(flat, dy) + 1, 2)),
                                            colour)]})
