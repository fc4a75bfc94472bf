#!/usr/bin/env python3
"""Runs the scene generator, the package make_scenes/ beside this file (see its __init__.py), from any
directory: `python3 tools/make_scenes.py [--check]`."""
import pathlib
import sys

# This file's folder is first on the path; the package directory make_scenes/ is found before this
# module of the same name, but a named path entry keeps that from depending on how Python was started.
sys.path[0] = str(pathlib.Path(__file__).resolve().parent)

from make_scenes.cli import main  # noqa: E402

sys.exit(main())
