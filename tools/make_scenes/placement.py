"""Where objects stand in the world, by the engine's own placement rules: Y up, Z forward, X right;
Euler angles in degrees applied Z first, then X, then Y; a child placed in its parent's frame (turned
by the parent's rotation, then moved by its position), up the whole parent chain."""
from __future__ import annotations

import math

IDENTITY = (1.0, 0.0, 0.0, 0.0)  # a quaternion (w, x, y, z)


def turn(axis, degrees):
    """The rotation by `degrees` about a unit `axis`; a turn of zero is exactly the identity."""
    if degrees == 0:
        return IDENTITY
    half = math.radians(degrees) / 2
    s = math.sin(half)
    return (math.cos(half), axis[0] * s, axis[1] * s, axis[2] * s)


def multiply(a, b):
    """The rotation b, then a (the quaternion product a * b)."""
    aw, ax, ay, az = a
    bw, bx, by, bz = b
    return (aw * bw - ax * bx - ay * by - az * bz,
            aw * bx + ax * bw + ay * bz - az * by,
            aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw)


def from_euler_degrees(d):
    """The rotation given by Euler angles in degrees: about Z, then X, then Y."""
    x, y, z = d
    return multiply(turn((0, 1, 0), y), multiply(turn((1, 0, 0), x), turn((0, 0, 1), z)))


def rotate(q, v):
    """The vector v turned by the unit quaternion q."""
    if q == IDENTITY:
        return tuple(v)
    w, qx, qy, qz = q
    # v + 2w (u x v) + 2 u x (u x v), with u the quaternion's vector part.
    tx = 2 * (qy * v[2] - qz * v[1])
    ty = 2 * (qz * v[0] - qx * v[2])
    tz = 2 * (qx * v[1] - qy * v[0])
    return (v[0] + w * tx + (qy * tz - qz * ty),
            v[1] + w * ty + (qz * tx - qx * tz),
            v[2] + w * tz + (qx * ty - qy * tx))


def world_position(o, by_id):
    """Where object `o` of a scene (`by_id`: its objects by id) stands in the world."""
    pos = tuple(float(c) for c in o.get("position", (0, 0, 0)))
    parent = by_id.get(o.get("parent"))
    while parent:
        turned = rotate(from_euler_degrees(parent.get("rotation", (0, 0, 0))), pos)
        px, py, pz = parent.get("position", (0, 0, 0))
        pos = (px + turned[0], py + turned[1], pz + turned[2])
        parent = by_id.get(parent.get("parent"))
    return pos
