"""Puts it together: every owned scene file's exact text, each scene built from its table or menu
function and then dressed (the interface, then the world)."""
from __future__ import annotations

import json
import sys

from .interface import dress_interface
from .level_scene import level_scene
from .levels import LEVEL_SETS
from .menus import MENUS
from .objects import LOOK
from .world import dress_world


def dress(scene, doc):
    """Adds the window's parts to a scene's objects (interface.py, world.py) from the Looks they were
    made with, and takes the Looks off; returns the document."""
    dress_interface(doc["objects"])
    dress_world(scene, doc["objects"])
    for o in doc["objects"]:
        o.pop(LOOK, None)
    return doc


def owned_files():
    """Every owned file name with the exact text the generator writes into it."""
    docs = [(s.scene, dress(s.scene, level_scene(s))) for s in LEVEL_SETS] + \
        [(m, dress(m, make())) for m, make in MENUS]
    names = [n for n, _ in docs]
    dupes = sorted({n for n in names if names.count(n) > 1})
    if dupes:
        sys.exit("make_scenes: scenes written twice: %s" % dupes)
    return {n + ".json": json.dumps(doc, indent=1) + "\n" for n, doc in docs}
