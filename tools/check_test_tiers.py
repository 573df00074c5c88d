#!/usr/bin/env python3
"""Checks that every test of a build tree is in exactly one tier.

The tiers are CTest labels (tests/CMakeLists.txt): `quick` (the GoogleTest suites and the
generators' checks, which `make test-quick` runs on the release build), `program` (what drives the
real qz817, the relay or a browser) and `lint` (the checks of the tree).  A test without a tier is
left out of `make test-quick` without a word; a test in two tiers runs where it does not belong.

The tests are read from CTest's own list of the build tree (ctest --show-only=json-v1), so tests
that GoogleTest suites add at build time count too.

usage: check_test_tiers.py <ctest> <build tree>
       check_test_tiers.py --json <file>      (a list written by ctest --show-only=json-v1)
"""
import json
import subprocess
import sys

TIERS = ("quick", "program", "lint")


def labels_of(test):
    for prop in test.get("properties", []):
        if prop.get("name") == "LABELS":
            return list(prop.get("value") or [])
    return []


def check(listing):
    faults = []
    tests = listing.get("tests", [])
    for test in tests:
        tiers = [label for label in labels_of(test) if label in TIERS]
        if len(tiers) != 1:
            what = "no tier" if not tiers else "the tiers " + ", ".join(tiers)
            faults.append(f"{test.get('name')}: {what}: give it exactly one of {', '.join(TIERS)}")
    return faults, len(tests)


def read_listing(args):
    """CTest's list of the tests: from `<ctest> <build tree>` or `--json <file>`; None, with the
    reason printed, when ctest cannot list them."""
    if args[0] == "--json":
        with open(args[1], encoding="utf-8") as f:
            return json.load(f)
    run = subprocess.run([args[0], "--show-only=json-v1"], cwd=args[1], capture_output=True, text=True)
    if run.returncode != 0:
        print(f"ctest could not list the tests of {args[1]}: {run.stderr.strip()}")
        return None
    return json.loads(run.stdout)


def main(argv):
    if len(argv) != 3:
        print(__doc__)
        return 2
    listing = read_listing(argv[1:])
    if listing is None:
        return 1
    faults, count = check(listing)
    for f in faults:
        print(f)
    if faults:
        print(f"{len(faults)} of {count} tests not in exactly one tier")
        return 1
    print(f"all {count} tests are in exactly one tier")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
