#!/usr/bin/env python3
"""Checks that no module includes a header of a module above it or beside it.

The modules and what each may use are the convoy_module(...) lines of CMakeLists.txt: a module may
include its own headers and those of the modules it USES, directly or through them. Any other
project header a source or header includes is reported with the file and line, and the exit status
is 1. Tests and benchmarks sit above everything and are not checked.

Usage: python3 tools/check_includes.py [PROJECT_ROOT]
"""
import pathlib
import re
import sys

MODULE = re.compile(r"^convoy_module\((\w+)\s+DIRS\s+([^)]*?)(?:\s+USES\s+([^)]*?))?(?:\s+LIBS\s+[^)]*)?\)", re.M)
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def modules(root):
    text = (root / "CMakeLists.txt").read_text()
    found = {}
    for name, dirs, uses in MODULE.findall(text):
        found[name] = (dirs.split(), (uses or "").split())
    if not found:
        sys.exit("check_includes: no convoy_module(...) lines in CMakeLists.txt")
    return found


def closure(found):
    allowed = {}

    def visit(name, trail):
        if name in allowed:
            return allowed[name]
        if name in trail:
            sys.exit("check_includes: modules use each other in a cycle: " + " -> ".join(trail + [name]))
        if name not in found:
            sys.exit(f"check_includes: a module uses an unknown module {name}")
        reach = {name}
        for used in found[name][1]:
            reach |= visit(used, trail + [name])
        allowed[name] = reach
        return reach

    for name in found:
        visit(name, [])
    return allowed


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    found = modules(root)
    allowed = closure(found)
    # The deepest folder wins, so scene/parts belongs to the module that lists it.
    owner = {}
    for name, (dirs, _) in found.items():
        for d in dirs:
            owner[d.rstrip("/")] = name

    def module_of(path):
        parts = pathlib.PurePosixPath(path).parts[:-1]
        for n in range(len(parts), 0, -1):
            key = "/".join(parts[:n])
            if key in owner:
                return owner[key]
        return None

    problems = []
    for d in owner:
        for f in sorted((root / d).glob("*")):
            if f.suffix not in (".h", ".cpp"):
                continue
            rel = f.relative_to(root).as_posix()
            mine = module_of(rel)
            for number, line in enumerate(f.read_text().splitlines(), 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = module_of(m.group(1))
                if target is None or target in allowed[mine]:
                    continue
                problems.append(f"{rel}:{number}: module {mine} includes \"{m.group(1)}\" of module {target}, "
                                f"which it does not use (it uses: {', '.join(sorted(allowed[mine] - {mine})) or 'nothing'})")
    for p in problems:
        print(p)
    if problems:
        print(f"check_includes: {len(problems)} include(s) against the module layers in CMakeLists.txt")
        return 1
    print(f"check_includes: {len(owner)} folders of {len(found)} modules, every include runs downward")
    return 0


if __name__ == "__main__":
    sys.exit(main())
