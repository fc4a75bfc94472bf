"""A level's road and the ground under it, as the engine will make them, so that the generator can put
every piece on the surface where a driver meets it.

A `Road` is a few readable numbers (its length, how far and how often it swings to the side, the hills
it runs over); it gives the waypoints of the level's `Route` part and the parameters of its `Terrain`
part. `Ground` repeats the engine's height field (dynamics/height_field.cpp) for single points: the
same hashed noise, the road carved level across and averaged along, the ravine cut after the road.
The generator only needs heights within a few centimetres, so it works in doubles where the engine
uses floats; a change to the engine's ground must be made here too (the scene checks catch a piece
left floating or buried: `convoy autoplay` would not reach it)."""
from __future__ import annotations

import math
from dataclasses import dataclass, field

ROAD_WIDTH = 9.0  # metres, the whole road
SHOULDER = 6.0  # metres over which the road blends into the ground
BANKING = 4.0  # degrees at the sharpest curve
WAYPOINT_STEP = 10.0  # metres of the level's forward axis between two waypoints
LEAD_IN = 20.0  # metres of road behind the spawn
TERRAIN_MARGIN = 40.0  # metres of ground beyond the road on every side
TERRAIN_RESOLUTION = 1.0


@dataclass(frozen=True)
class Ravine:
    """A deep cut beside the road, from `start` to `end` metres along it, `side` metres to its right
    (negative: left) of the road's middle."""

    start: float
    end: float
    side: float
    width: float = 10.0
    depth: float = 9.0


@dataclass(frozen=True)
class Road:
    """A level's road, starting at the level's spawn and running forward (+z) for `length` metres,
    swinging up to `sway` metres to the side (`sway` negative: to the left first) with bends `bend`
    metres apart, over hills `hills` metres high about `hill_spacing` apart (`seed` picks them)."""

    length: float
    sway: float = 20.0
    bend: float = 220.0
    hills: float = 4.0
    hill_spacing: float = 90.0
    seed: int = 1
    ravine: Ravine | None = None

    def side(self, z):
        """The road's middle at `z` metres forward of the spawn: metres to the right (+x). Two swings
        of different lengths, both flat at the start, so the vehicle starts facing along the road."""
        a, b = self.sway, 0.4 * self.sway
        return (a * (1 - math.cos(2 * math.pi * z / self.bend)) / 2 -
                b * (1 - math.cos(2 * math.pi * z / (0.57 * self.bend))) / 2)

    def slope(self, z):
        h = 0.5
        return (self.side(z + h) - self.side(z - h)) / (2 * h)

    def waypoints(self):
        """The route's waypoints relative to the spawn, every WAYPOINT_STEP metres forward, from
        LEAD_IN metres behind the spawn (the vehicle starts on the road, not at its end)."""
        n = max(2, int(math.ceil(self.length / WAYPOINT_STEP)) + 1)
        behind = [-LEAD_IN + WAYPOINT_STEP * i for i in range(int(LEAD_IN / WAYPOINT_STEP))]
        ahead = [self.length * i / (n - 1) for i in range(n)]
        return [(round(self.side(z), 3), 0, round(z, 3)) for z in behind + ahead]

    def frame(self, z):
        """At `z` metres forward: the road's middle (x, z) relative to the spawn, its unit direction and
        its unit right-hand side, on the ground plane."""
        s = self.slope(z)
        n = math.hypot(1.0, s)
        fwd = (s / n, 1 / n)
        right = (fwd[1], -fwd[0])
        return (self.side(z), z), fwd, right

    def heading(self, z):
        """Degrees about y the road turns at `z` (0: +z, positive towards +x)."""
        return math.degrees(math.atan2(self.slope(z), 1.0))


# --- The engine's ground, point by point. ---

M32 = 0xFFFFFFFF


def _mix(h):
    h &= M32
    h ^= h >> 16
    h = (h * 0x7feb352d) & M32
    h ^= h >> 15
    h = (h * 0x846ca68b) & M32
    h ^= h >> 16
    return h


def _lattice(x, z, seed):
    h = _mix(((x & M32) * 0x9e3779b1) & M32 ^ _mix((z & M32) + seed * 0x85ebca6b))
    return (h >> 8) * (2.0 / 16777216.0) - 1.0


def _fade(t):
    return t * t * t * (t * (t * 6.0 - 15.0) + 10.0)


def _noise(x, z, seed):
    fx, fz = math.floor(x), math.floor(z)
    ix, iz = int(fx), int(fz)
    u, v = _fade(x - fx), _fade(z - fz)
    a, b = _lattice(ix, iz, seed), _lattice(ix + 1, iz, seed)
    c, d = _lattice(ix, iz + 1, seed), _lattice(ix + 1, iz + 1, seed)
    ab = a + (b - a) * u
    return ab + ((c + (d - c) * u) - ab) * v


def _rolling(x, z, seed):
    total, amp, freq = 0.0, 1.0, 1.0
    for o in range(4):
        total += amp * _noise(x * freq, z * freq, (seed + o * 101) & M32)
        amp *= 0.5
        freq *= 2.0
    return total / 1.875


@dataclass
class Ground:
    """The ground of one level whose road starts at `spawn` (world), as the engine generates it from
    the terrain part `terrain_part()` writes."""

    road: Road
    spawn: tuple
    _profile: list = field(default_factory=list, repr=False)

    def __post_init__(self):
        xs = [self.road.side(z) for z in range(-int(LEAD_IN), int(self.road.length) + 1)]
        lo, hi = min(xs + [0.0]), max(xs + [0.0])
        if self.road.ravine:
            lo = min(lo, lo + self.road.ravine.side - self.road.ravine.width)
            hi = max(hi, hi + self.road.ravine.side + self.road.ravine.width)
        # The terrain's middle relative to the spawn, and its extent.
        self.center = (round((lo + hi) / 2, 1), 0.0, round((self.road.length - LEAD_IN) / 2, 1))
        self.width = round(hi - lo + 2 * TERRAIN_MARGIN)
        self.length = round(self.road.length + LEAD_IN + 2 * TERRAIN_MARGIN)
        self.points = [(x, z) for x, _, z in self.road.waypoints()]  # relative to the spawn
        self._build_profile()

    # Noise is read in the grid's frame: relative to the terrain's middle.
    def natural(self, x, z):
        r = self.road
        s = 1.0 / r.hill_spacing
        return r.hills * _rolling((x - self.center[0]) * s, (z - self.center[2]) * s, r.seed)

    def _build_profile(self):
        natural = []
        for (ax, az), (bx, bz) in zip(self.points, self.points[1:]):
            n = int(math.ceil(math.hypot(bx - ax, bz - az)))
            length = math.hypot(bx - ax, bz - az)
            for k in range(n):
                f = k / length
                natural.append(self.natural(ax + f * (bx - ax), az + f * (bz - az)))
        natural.append(self.natural(*self.points[-1]))
        window = max(1, int(self.road.hill_spacing / 3.0))
        prefix = [0.0]
        for h in natural:
            prefix.append(prefix[-1] + h)
        count = len(natural)
        self._profile = [(prefix[min(count, k + window + 1)] - prefix[max(0, k - window)]) /
                         (min(count, k + window + 1) - max(0, k - window)) for k in range(count)]

    def _nearest(self, x, z):
        """Distance to the road's middle, metres along it there (relative to the spawn)."""
        best, along, start = math.inf, 0.0, 0.0
        for (ax, az), (bx, bz) in zip(self.points, self.points[1:]):
            dx, dz = bx - ax, bz - az
            length = math.hypot(dx, dz)
            f = min(1.0, max(0.0, ((x - ax) * dx + (z - az) * dz) / (length * length)))
            d = math.hypot(x - (ax + f * dx), z - (az + f * dz))
            if d < best:
                best, along = d, start + f * length
            start += length
        return best, along

    def height(self, x, z):
        """The ground's height at (x, z) relative to the spawn (banking ignored: a few centimetres)."""
        h = self.natural(x, z)
        d, along = self._nearest(x, z)
        half, reach = ROAD_WIDTH / 2, ROAD_WIDTH / 2 + SHOULDER
        if d < reach:
            k = min(max(along, 0.0), len(self._profile) - 1.0)
            k0 = min(int(k), max(0, len(self._profile) - 2))
            k1 = min(k0 + 1, len(self._profile) - 1)
            road = self._profile[k0] + (self._profile[k1] - self._profile[k0]) * (k - k0)
            t = 1.0 if d <= half else min(1.0, max(0.0, (d - reach) / (half - reach)))
            blend = t * t * (3 - 2 * t)
            h += (road - h) * blend
        rv = self.road.ravine
        if rv:
            (ax, az), (bx, bz) = self.ravine_ends()
            dx, dz = bx - ax, bz - az
            f = min(1.0, max(0.0, ((x - ax) * dx + (z - az) * dz) / (dx * dx + dz * dz)))
            d = math.hypot(x - (ax + f * dx), z - (az + f * dz))
            if d < rv.width / 2:
                r2 = (d / (rv.width / 2)) ** 2
                h -= rv.depth * (1 - r2 * r2 * r2)
        return h

    def ravine_ends(self):
        rv = self.road.ravine
        return tuple(self.at(rv.side, z)[::2] for z in (rv.start, rv.end))

    def at(self, side, z):
        """The point `side` metres right of the road's middle, `z` metres forward (relative to the
        spawn, on the ground plane: y 0)."""
        (mx, mz), _, right = self.road.frame(z)
        return (mx + side * right[0], 0.0, mz + side * right[1])

    def place(self, p):
        """A piece's place given in the road's frame, (side, height above the ground, forward), as a
        world position, and the road's heading there."""
        side, up, z = p
        x, _, zz = self.at(side, z)
        sx, sy, sz = self.spawn
        return (round(sx + x, 2), round(sy + self.height(x, zz) + up, 2), round(sz + zz, 2)), \
            round(self.road.heading(z), 1)

    def route_part(self):
        """The level's `Route`: its waypoints at the road's height, which the carving ignores and the
        road's drawing and the driver bot read."""
        return {"type": "Route", "width": ROAD_WIDTH,
                "waypoints": [[x, round(self.height(x, z), 2), z] for x, _, z in self.road.waypoints()]}

    def terrain_part(self, route_id, friction, patches=()):
        r = self.road
        t = {"type": "Terrain", "center": list(self.center), "width": self.width, "length": self.length,
             "resolution": TERRAIN_RESOLUTION, "seed": r.seed, "hills": r.hills, "hillSpacing": r.hill_spacing,
             "route": route_id, "shoulder": SHOULDER, "banking": BANKING, "friction": friction}
        if r.ravine:
            (ax, az), (bx, bz) = self.ravine_ends()
            t.update({"ravineFrom": [round(ax, 2), 0, round(az, 2)], "ravineTo": [round(bx, 2), 0, round(bz, 2)],
                      "ravineWidth": r.ravine.width, "ravineDepth": r.ravine.depth})
        if patches:
            t["patches"] = list(patches)
        return t
