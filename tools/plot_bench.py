#!/usr/bin/env python3
"""Draws how each hot path's cost grows with its size, ours beside its peer, as one SVG.

Reads Google Benchmark's JSON output (`convoy_bench --benchmark_out=FILE --benchmark_out_format=json`,
with repetitions or without: medians are used when present) and writes a log-log chart per hot path.
Plain SVG written by hand, so it needs nothing beyond Python itself.

    python3 tools/plot_bench.py bench.json docs/performance.svg
"""

import json
import math
import sys
from collections import defaultdict

# (title, benchmark name, size argument, [(series label, counter, or None for the median time)])
PANELS = [
    ("contacts: one frame (us)", "BM_ContactsVsBullet", "boxes",
     [("Convoy", None), ("bt32BitAxisSweep3", "sweep_us"), ("btDbvtBroadphase", "dbvt_us")]),
    ("frame: ns per scripted object", "BM_FrameStep", "objects",
     [("Convoy", "ns_per_scripted"), ("virtual call loop", "virtual_ns")]),
    ("scene load (ms)", "BM_SceneLoad", "objects",
     [("Convoy (parse+build+activate)", None), ("simdjson parse", "simdjson_ms")]),
]
COLOURS = ["#1f77b4", "#d62728", "#2ca02c", "#9467bd"]


def load(path):
    with open(path) as f:
        data = json.load(f)
    # name -> {"time": real_time, counters...}; medians win over single runs of the same name.
    rows = {}
    for b in data["benchmarks"]:
        agg = b.get("aggregate_name")
        if agg not in (None, "median"):
            continue
        name = b.get("run_name", b["name"])
        if agg is None and name in rows and rows[name].get("_median"):
            continue
        row = dict(b)
        row["_median"] = agg == "median"
        rows[name] = row
    return rows


def series_of(rows, bench, arg, counter):
    points = []
    for name, row in rows.items():
        parts = name.split("/")
        if parts[0] != bench:
            continue
        size = next((int(p.split(":")[1]) for p in parts if p.startswith(arg + ":")), None)
        if size is None:
            continue
        value = row["real_time"] if counter is None else row.get(counter)
        if value is not None:
            points.append((size, float(value)))
    return sorted(points)


def panel_svg(x0, y0, w, h, title, series):
    out = [f'<text x="{x0 + w / 2}" y="{y0 - 8}" text-anchor="middle" font-size="13">{title}</text>',
           f'<rect x="{x0}" y="{y0}" width="{w}" height="{h}" fill="none" stroke="#888"/>']
    pts = [p for _, s in series for p in s]
    if not pts:
        return out
    xs = [math.log10(p[0]) for p in pts]
    ys = [math.log10(max(p[1], 1e-9)) for p in pts]
    xlo, xhi = math.floor(min(xs)), math.ceil(max(xs))
    ylo, yhi = math.floor(min(ys)), math.ceil(max(ys))
    xhi = max(xhi, xlo + 1)
    yhi = max(yhi, ylo + 1)

    def px(x):
        return x0 + (math.log10(x) - xlo) / (xhi - xlo) * w

    def py(y):
        return y0 + h - (math.log10(max(y, 1e-9)) - ylo) / (yhi - ylo) * h

    for e in range(xlo, xhi + 1):
        x = px(10 ** e)
        out.append(f'<line x1="{x}" y1="{y0}" x2="{x}" y2="{y0 + h}" stroke="#eee"/>')
        out.append(f'<text x="{x}" y="{y0 + h + 14}" text-anchor="middle" font-size="10">{10 ** e:,}</text>')
    for e in range(ylo, yhi + 1):
        y = py(10 ** e)
        out.append(f'<line x1="{x0}" y1="{y}" x2="{x0 + w}" y2="{y}" stroke="#eee"/>')
        out.append(f'<text x="{x0 - 4}" y="{y + 3}" text-anchor="end" font-size="10">{10 ** e:g}</text>')
    for k, (label, s) in enumerate(series):
        colour = COLOURS[k % len(COLOURS)]
        if len(s) > 1:
            path = " ".join(f"{px(a):.1f},{py(b):.1f}" for a, b in s)
            out.append(f'<polyline points="{path}" fill="none" stroke="{colour}" stroke-width="2"/>')
        for a, b in s:
            out.append(f'<circle cx="{px(a):.1f}" cy="{py(b):.1f}" r="3" fill="{colour}"/>')
        out.append(f'<text x="{x0 + 6}" y="{y0 + 14 + 13 * k}" font-size="11" fill="{colour}">{label}</text>')
    return out


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip())
    rows = load(sys.argv[1])
    w, h, gap, left, top = 300, 220, 90, 60, 40
    body = []
    for i, (title, bench, arg, lines) in enumerate(PANELS):
        series = [(label, series_of(rows, bench, arg, counter)) for label, counter in lines]
        body += panel_svg(left + i * (w + gap), top, w, h, title, series)
    width = left + len(PANELS) * (w + gap)
    height = top + h + 40
    svg = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
           f'font-family="sans-serif">', f'<rect width="{width}" height="{height}" fill="white"/>']
    svg += body
    svg.append(f'<text x="{width / 2}" y="{height - 6}" text-anchor="middle" font-size="11">'
               "size (colliders, scripted objects, scene objects), log scale; medians</text>")
    svg.append("</svg>")
    with open(sys.argv[2], "w") as f:
        f.write("\n".join(svg) + "\n")


if __name__ == "__main__":
    main()
