"""The command line: writes the owned scene files that differ, or with --check writes nothing and
reports every owned file that is missing or differs."""
from __future__ import annotations

import argparse
import difflib
import pathlib

from .generate import owned_files

SCENES = pathlib.Path(__file__).resolve().parents[2] / "scenes"

DIFF_LINES = 40


def differences(path, want, have):
    """A short report of how the file's contents `have` (bytes) differ from `want`."""
    have_text = have.decode("utf-8", errors="replace")
    if have_text.replace("\r\n", "\n") == want:
        return ["  differs only in line endings (CRLF where the generator writes LF)"]
    diff = list(difflib.unified_diff(have_text.splitlines(), want.splitlines(),
                                     "%s (on disk)" % path, "%s (generator)" % path,
                                     n=2, lineterm=""))
    if len(diff) > DIFF_LINES:
        diff = diff[:DIFF_LINES] + ["... %d more diff lines" % (len(diff) - DIFF_LINES)]
    return ["  " + line for line in diff]


def check(scenes: pathlib.Path):
    bad = 0
    for name, want in owned_files().items():
        path = scenes / name
        if not path.is_file():
            print("missing: %s" % path)
            bad += 1
            continue
        have = path.read_bytes()
        if have == want.encode("utf-8"):
            continue
        print("differs: %s" % path)
        print("\n".join(differences(path, want, have)))
        bad += 1
    if bad:
        print("%d scene file(s) differ from the generator. The generator is the source: put the change "
              "in tools/make_scenes/, run python3 tools/make_scenes.py, and commit both." % bad)
        return 1
    print("scenes/ matches the generator")
    return 0


def write(scenes: pathlib.Path):
    scenes.mkdir(parents=True, exist_ok=True)
    for name, want in owned_files().items():
        path = scenes / name
        data = want.encode("utf-8")
        # Unchanged files keep their timestamps, so only real changes show up anywhere.
        if path.is_file() and path.read_bytes() == data:
            continue
        path.write_bytes(data)
        print("wrote %s" % path)
    return 0


def main(argv=None):
    parser = argparse.ArgumentParser(
        prog="make_scenes",
        description="Write the level and menu scenes the generator owns (" +
                    ", ".join(sorted(owned_files())) + ") into the scene folder. Files already up "
                    "to date are left untouched; other files in the folder are never touched.")
    parser.add_argument("--check", action="store_true",
                        help="write nothing; print each owned file that is missing or differs, with a "
                             "short unified diff, and exit 1 if any does, 0 when all match")
    parser.add_argument("--scenes", metavar="DIR", type=pathlib.Path, default=SCENES,
                        help="the scene folder (default: the project's scenes/, %(default)s)")
    parser.add_argument("--self-test", action="store_true",
                        help="write nothing; run the generator's checks of its own placement and "
                             "dressing, and exit 1 if any fails")
    args = parser.parse_args(argv)
    if args.self_test:
        from .self_test import main as self_test
        return self_test()
    return check(args.scenes) if args.check else write(args.scenes)

