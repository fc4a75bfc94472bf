"""The world's dressing: what a finished scene's world objects look like and how its vehicles drive.
  - vehicles (root objects tagged "Player") get a box, a colour and their level set's handling;
  - trigger volumes get a see-through box of their collider (green when a finish), solid colliders
    outside vehicles an opaque one; each level's road gets planes along its Route."""
from __future__ import annotations

import math

from .objects import add_parts, look_of, part

# World shapes: vehicles take their set's colours in order.
VEHICLE_COLOURS = {"MyGaMe": ("#d2551e", "#e0b422"), "MyGaMe 1": ("#2058c8", "#8a2be2")}
DEFAULT_VEHICLE_COLOURS = ("#d2551e", "#e0b422", "#2058c8", "#8a2be2")
VEHICLE_SIZE = (2.2, 1.8, 4.5)
ROAD_PIECE = 2  # route segments under one road plane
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


def dress_world(scene, objs):
    by_id = {o["id"]: o for o in objs}
    vehicles = [o for o in objs if o.get("tag") == "Player" and not o.get("parent") and part(o, "RigidBody")]
    colours = VEHICLE_COLOURS.get(scene, DEFAULT_VEHICLE_COLOURS)
    handling = VEHICLE_HANDLING.get(scene, next(iter(VEHICLE_HANDLING.values())))
    # The driving buttons, each bound to the vehicle field its Look names.
    buttons = {look_of(o).drives: o["id"] for o in objs if look_of(o).drives and part(o, "Button")}
    for i, v in enumerate(vehicles):
        add_parts(v, renderer("box", VEHICLE_SIZE, colours[i % len(colours)]),
                  {"type": "Vehicle", **handling, **buttons})
    vehicle_ids = {v["id"] for v in vehicles}

    def in_vehicle(o):
        while o:
            if o["id"] in vehicle_ids:
                return True
            o = by_id.get(o.get("parent"))
        return False

    for o in objs:
        c = part(o, "Collider")
        if not c or part(o, "Renderer") or in_vehicle(o) or c.get("shape", "box") != "box":
            continue
        colour = look_of(o).colour or (TRIGGER_COLOUR if c.get("trigger") else SOLID_COLOUR)
        add_parts(o, renderer("box", c.get("size", (1, 1, 1)), colour, c.get("center")))
    # Roads: planes along the waypoints of the level's Route, at the road's height, each over two of its
    # segments, tilted with the slope. The route alone says where the road runs (the level's other
    # objects, with or without a place, do not).
    for road in [o for o in objs if look_of(o).road]:
        route = part(road, "Route")
        points = route["waypoints"]
        colour = ROAD_COLOURS.get(scene, "#4a4a4a")
        for n, i in enumerate(range(0, len(points) - 1, ROAD_PIECE)):
            a, b = points[i], points[min(i + ROAD_PIECE, len(points) - 1)]
            dx, dy, dz = (b[k] - a[k] for k in range(3))
            flat = math.hypot(dx, dz)
            mid = [round((a[k] + b[k]) / 2, 2) for k in range(3)]
            mid[1] = round(mid[1] + 0.02, 2)  # just over the carved ground, which it would otherwise cut
            yaw, pitch = math.degrees(math.atan2(dx, dz)), -math.degrees(math.atan2(dy, flat))
            objs.append({"id": "%sPave%d" % (road["id"], n + 1), "parent": road["id"], "position": mid,
                         "rotation": [round(pitch, 2), round(yaw, 2), 0],
                         "parts": [renderer("plane", (route["width"], 0, round(math.hypot(flat, dy) + 1, 2)),
                                            colour)]})
