"""The source of the game's level and menu scenes: writes their JSON into scenes/.

This package is the source of truth for the files it owns; the JSON stays checked in so that the
game, `convoy validate` and reviewers read exactly what is loaded. Never edit an owned file by hand:
edit the package, run it, and commit the package and the JSON together. The test suite (and so CI)
runs `--check` and fails when a checked-in file differs from what the package writes.

Owned files (written here):
  MyGaMe.json, MyGaMe 1.json             the level scenes, one per level set in levels.LEVEL_SETS
  MyMenu.json, LevelSelection 1.json,
  MainMenu.json, CarSelection.json,
  LevelSelection.json                    the menu scenes in menus.MENUS
Not owned (kept by hand): Demo.json (the engine demo), build.json (scene name to build index; a new
scene must be listed there too) and config.json.

Every level scene shares one layout (panels, buttons, vehicles, spawn points), written once in
level_scene.py. A level is one Level entry in its set's table (levels.py): its mission in a
sentence, its spawn point, its time limit and its route, a list of mission pieces (pieces.py:
Checkpoints, LoadingPoint, DropPoint, Police, ...; props.py: cameras and props) in the order the
player meets them, each naming what it binds to its buttons. Each level has its own object tagged
"Win" with the controller and the mission timer, so that its time limit and its cargo are its own.

How to add a level, a piece or a screen, and how objects get their place on the screen: README.md.
The modules, from the bottom up:
  objects.py      obj(), text(), buttons(), box(), ui_button(), sound(), and Look: how the window
                  shows an object, given where it is made
  placement.py    where an object stands in the world (its parents' positions and rotations)
  ui_layout.py    the interface's shared look: fills, fonts, grids, at() for a placed Look
  world.py        dresses a scene's world: vehicles' shapes and handling, volumes' boxes, roads
  pieces.py       the mission pieces of a route (Finish, Checkpoints, LoadingPoint, DropPoint, ...)
  props.py        the presentation pieces of a route (CutScene, CameraPath, Gateway, Traffic, ...)
  levels.py       the level tables: LEVEL_SETS, one Level entry per level
  level_scene.py  the shared layout of a level scene and each level's own objects; table checks
  menus.py        the menu scenes, one function each, in MENUS
  interface.py    dresses a scene's interface objects from their Looks, kinds and parents
  generate.py     every owned file's exact text: each scene built, then dressed
  cli.py          the command line; self_test.py its --self-test

  python3 tools/make_scenes.py            write the owned files that differ (from any directory)
  python3 tools/make_scenes.py --check    write nothing; list the differences; exit 1 if any
  python3 tools/make_scenes.py --self-test  the generator's checks of its own placement and dressing
  python3 -m tools.make_scenes [--check]  the same, from the project's root
"""
