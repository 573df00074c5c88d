#!/usr/bin/env python3
"""Compiles each plant of tests/plants/ twice and holds that the compiler refuses what it plants.

A plant is a small source that includes the program's own headers and holds, between `#ifdef
PLANT` and its `#else`, a line the types of the program must refuse (a point kind compared with
a bare number, a copy of an alarm definition under another name, a switch that forgets a member),
and after the `#else` the same thing written as the program writes it.  Built as it stands, the
plant must compile; built with PLANT defined, it must fail with an error on a line of the planted
block, so that a plant that fails for another reason (a header gone, a name mistyped) does not
pass.

usage: check_plants.py COMPILER SOURCE_ROOT GENERATED_ROOT [PLANT ...]
       (no plants: every tests/plants/*.cpp)
"""
import pathlib
import re
import subprocess
import sys

FLAGS = ("-std=c++20", "-fsyntax-only", "-Wall", "-Wextra", "-Werror")


def planted_lines(text):
    """The line numbers of the planted block: after `#ifdef PLANT` up to its `#else` or `#endif`."""
    lines, inside = set(), False
    for n, line in enumerate(text.splitlines(), 1):
        word = line.strip()
        if word == "#ifdef PLANT":
            inside = True
        elif inside and (word.startswith("#else") or word.startswith("#endif")):
            inside = False
        elif inside:
            lines.add(n)
    return lines


def compile_plant(compiler, src_root, gen_root, plant, planted):
    cmd = [compiler, *FLAGS, f"-I{src_root}", f"-I{gen_root}", *(["-DPLANT"] if planted else []),
           str(plant)]
    r = subprocess.run(cmd, capture_output=True, text=True)
    return r.returncode, r.stdout + r.stderr


def check(compiler, src_root, gen_root, plant):
    text = plant.read_text(encoding="utf-8")
    lines = planted_lines(text)
    if not lines:
        return [f"{plant.name}: no planted block (#ifdef PLANT ... #else)"]
    rc, out = compile_plant(compiler, src_root, gen_root, plant, False)
    if rc != 0:
        return [f"{plant.name}: the program's own spelling does not compile:\n{out}"]
    rc, out = compile_plant(compiler, src_root, gen_root, plant, True)
    if rc == 0:
        return [f"{plant.name}: the planted line compiles: the type does not hold it"]
    where = re.compile(re.escape(plant.name) + r":(\d+):(?:\d+:)? error")
    if not any(int(m.group(1)) in lines for m in where.finditer(out)):
        return [f"{plant.name}: the build fails, but not on the planted line:\n{out}"]
    return []


def main(argv):
    if len(argv) < 4:
        print(__doc__)
        return 2
    compiler, src_root, gen_root = argv[1], pathlib.Path(argv[2]), pathlib.Path(argv[3])
    plants = [pathlib.Path(p) for p in argv[4:]] or sorted((src_root / "tests" / "plants").glob("*.cpp"))
    faults = []
    for plant in plants:
        faults += check(compiler, src_root, gen_root, plant)
    for f in faults:
        print(f)
    if faults:
        return 1
    print(f"{len(plants)} plants, each refused by the compiler on its planted line")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
