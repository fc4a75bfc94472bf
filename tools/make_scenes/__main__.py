"""`python3 -m tools.make_scenes` (from the project's root): the command line of cli.py."""
import sys

from .cli import main

sys.exit(main())
