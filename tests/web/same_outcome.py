#!/usr/bin/env python3
"""Compares a scenario's output under node with the native build's: the same lines, in the same order,
each with the same words; where a number sits in a line, the two may differ by a little.

The browser build is the same game, but its physics is not the same to the last bit: another compiler
and another maths library (sin, cos, sqrt of the wasm runtime) round differently, and a vehicle driven
for a minute ends a few centimetres and a few hundredths of a second away. What a player sees and keeps
(won or failed, coins, unlocks, every message) must be the same; a time or a position may move by at
most 2 % or 0.5, whichever is larger. Exact comparison of the text around the numbers keeps a changed
message, a missing line or another outcome a difference.

Usage: same_outcome.py NATIVE_OUTPUT NODE_OUTPUT (exit 0 when they agree, else 1 naming each line)."""
import re
import sys

NUMBER = re.compile(r"-?\d+(?:\.\d+)?(?:[eE][-+]?\d+)?")


def agree(a: str, b: str) -> bool:
    if NUMBER.sub("#", a) != NUMBER.sub("#", b):
        return False
    for x, y in zip(NUMBER.findall(a), NUMBER.findall(b)):
        fx, fy = float(x), float(y)
        if abs(fx - fy) > max(0.5, 0.02 * max(abs(fx), abs(fy))):
            return False
    return True


def main() -> int:
    with open(sys.argv[1], encoding="utf-8", errors="replace") as f:
        native = f.read().splitlines()
    with open(sys.argv[2], encoding="utf-8", errors="replace") as f:
        node = f.read().splitlines()
    differ = [(i, a, b) for i, (a, b) in enumerate(zip(native, node), 1) if not agree(a, b)]
    if len(native) != len(node):
        differ.append((min(len(native), len(node)) + 1, f"{len(native)} lines", f"{len(node)} lines"))
    for line, a, b in differ:
        print(f"  line {line}: native {a!r}\n  line {line}: node   {b!r}")
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
