#!/usr/bin/env python3
"""Forecast of `make test` on a few cores from a build tree already built and tested.

Usage: ci_estimate.py [BUILD_DIR] [--cores N] [--sample K [--no-pch]] [--tests-log FILE] [--costs]

The build: every step of ninja's log (the last run of each output, a step with several outputs
once), its time as the log has it, shared out over N cores (the sum over N: the build keeps the
cores busy but for the few links at its end).  The tests: their times in the last run's log
(Testing/Temporary/LastTest.log, or --tests-log: a saved console output of ctest), run as
`ctest -j N` runs them: the costliest first onto the first free core, a RUN_SERIAL test alone once
the others are done.  The times of a run at -j 4 or on a loaded machine are longer than alone.

--sample K: the compiles' times are measured instead of read from the log (which, through the
compiler cache, holds cache hits): every K-th compile of the tree is run again, without the cache,
and its CPU time (user and system) counted K times.  The tree must have been built (generated
headers, precompiled headers).  The links and generators keep their times from the log.
--no-pch: the sample is compiled without the precompiled headers (what they save).

--costs: prints the tests of the run that took 3 s or more, as tests/test_costs.txt holds them,
and nothing else.
"""
import json
import os
import re
import resource
import shlex
import subprocess
import sys
import tempfile

# A compile under this many milliseconds was answered by the compiler cache, not the compiler.
CACHE_HIT_MS = 150


def ninja_steps(build_dir):
    """{command hash: (milliseconds, output)} of the last run of every output in ninja's log."""
    last = {}
    with open(os.path.join(build_dir, ".ninja_log")) as f:
        for line in f:
            if line.startswith("#"):
                continue
            fields = line.rstrip("\n").split("\t")
            if len(fields) != 5:
                continue
            start, end, _mtime, output, cmd_hash = fields
            last[output] = (int(end) - int(start), cmd_hash)
    steps = {}
    for output, (ms, cmd_hash) in last.items():
        steps.setdefault(cmd_hash, (ms, output))
    return steps


# A test this long or longer goes into tests/test_costs.txt.
LONG_TEST_S = 3


def compile_commands(build_dir):
    """(output, shell command) of every compile of the tree, the launcher (ccache) left out."""
    with open(os.path.join(build_dir, "compile_commands.json")) as f:
        entries = json.load(f)
    out = []
    for e in entries:
        cmd = e["command"]
        words = cmd.split(" ", 1)
        if os.path.basename(words[0]) == "ccache":
            cmd = words[1]
        out.append((e.get("output", e["file"]), cmd, e["directory"]))
    return out


# What CMake adds to a compile that uses a precompiled header.
PCH_FLAGS = re.compile(r" -Winvalid-pch -include \S+cmake_pch\.hxx")


def sampled_compile_seconds(build_dir, every, pch=True):
    """CPU seconds of every `every`-th compile, run again without the cache, times `every`."""
    commands = compile_commands(build_dir)
    sample = commands[::every]
    if not pch:
        # The same sources, without the headers' own compiles.
        commands = [(o, PCH_FLAGS.sub("", c), d) for o, c, d in commands if "cmake_pch" not in o]
        sample = [(o, PCH_FLAGS.sub("", c), d) for o, c, d in sample if "cmake_pch" not in o]
    env = dict(os.environ, CCACHE_DISABLE="1")
    total = 0.0
    with tempfile.TemporaryDirectory() as scratch:
        obj = os.path.join(scratch, "sample.o")
        for _output, cmd, directory in sample:
            # The object and its dependency file go to the scratch folder, not into the tree.
            cmd = re.sub(r" -o \S+", " -o " + shlex.quote(obj), cmd)
            cmd = re.sub(r" -MF \S+", " -MF " + shlex.quote(obj + ".d"), cmd)
            before = resource.getrusage(resource.RUSAGE_CHILDREN)
            # (the compiler's warnings are the build's business, not the sample's)
            subprocess.run(cmd, shell=True, cwd=directory, env=env, check=True,
                           stderr=subprocess.DEVNULL)
            after = resource.getrusage(resource.RUSAGE_CHILDREN)
            total += (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    print(f"sample: {len(sample)} of {len(commands)} compiles, {total:.0f} CPU-seconds")
    return total * len(commands) / len(sample), len(commands)


# A test's time in ctest's console output ("12/614 Test #7: name ....   Passed    1.23 sec") and in
# its log of the last run (Testing/Temporary/LastTest.log: "12/614 Testing: name" ... "Test time =").
CONSOLE_TIME = re.compile(r"Test +#\d+: (\S+) \.+.*?([\d.]+) sec$")
LOG_NAME = re.compile(r"^\d+/\d+ Testing: (\S+)")
LOG_TIME = re.compile(r"^Test time = +([\d.]+) sec")


def test_times(path):
    """{test: seconds} of a run, read from ctest's console output or its LastTest.log.

    (CTest's CTestCostData.txt is no measure: it averages the measured times with the tests'
    COST properties.)"""
    times = {}
    name = None
    with open(path, errors="replace") as f:
        for line in f:
            line = line.rstrip("\n")
            m = CONSOLE_TIME.search(line)
            if m:
                times[m.group(1)] = float(m.group(2))
                continue
            m = LOG_NAME.match(line)
            if m:
                name = m.group(1)
                continue
            m = LOG_TIME.match(line)
            if m and name:
                times[name] = float(m.group(1))
                name = None
    return times


def serial_tests(build_dir):
    out = subprocess.run(["ctest", "--show-only=json-v1"], cwd=build_dir, check=True,
                         capture_output=True, text=True).stdout
    serial = set()
    for test in json.loads(out).get("tests", []):
        for prop in test.get("properties", []):
            if prop.get("name") == "RUN_SERIAL" and prop.get("value"):
                serial.add(test["name"])
    return serial


def schedule(costs, serial, cores):
    """Wall time of the tests on `cores`: the parallel ones longest first, then the serial ones."""
    free = [0.0] * cores
    for name, cost in sorted(costs.items(), key=lambda kv: -kv[1]):
        if name in serial:
            continue
        i = free.index(min(free))
        free[i] += cost
    return max(free) + sum(c for n, c in costs.items() if n in serial)


def mmss(seconds):
    seconds = int(round(seconds))
    return f"{seconds // 60}:{seconds % 60:02d}"


def main(argv):
    build_dir = "build-test"
    cores = 2
    sample = 0
    pch = True
    costs_only = False
    tests_log = None
    args = list(argv)
    while args:
        a = args.pop(0)
        if a == "--cores":
            cores = int(args.pop(0))
        elif a == "--sample":
            sample = int(args.pop(0))
        elif a == "--no-pch":
            pch = False
        elif a == "--tests-log":
            tests_log = args.pop(0)
        elif a == "--costs":
            costs_only = True
        elif a in ("-h", "--help"):
            print(__doc__)
            return 0
        else:
            build_dir = a
    if tests_log is None:
        tests_log = os.path.join(build_dir, "Testing", "Temporary", "LastTest.log")
    if costs_only:
        for name, cost in sorted(test_times(tests_log).items(), key=lambda kv: (-kv[1], kv[0])):
            if cost >= LONG_TEST_S:
                print(f"{name} {int(cost + 0.999)}")
        return 0
    steps = ninja_steps(build_dir)
    compiles = [ms for ms, out in steps.values() if out.endswith((".o", ".gch"))]
    others_s = sum(ms for ms, out in steps.values() if not out.endswith((".o", ".gch"))) / 1000.0
    if sample:
        compile_s, n = sampled_compile_seconds(build_dir, sample, pch)
        build_s = compile_s + others_s
        print(f"build: {n} compiles measured at {compile_s / 60:.1f} CPU-minutes, "
              f"{len(steps) - len(compiles)} other steps {others_s / 60:.1f} minutes (log) "
              f"=> {mmss(build_s / cores)} on {cores} cores")
    else:
        hits = sum(1 for ms in compiles if ms < CACHE_HIT_MS)
        build_s = sum(ms for ms, _ in steps.values()) / 1000.0
        print(f"build: {len(steps)} steps ({len(compiles)} compiles, {hits} under {CACHE_HIT_MS} ms: "
              f"cache hits?), {build_s / 60:.1f} minutes => {mmss(build_s / cores)} on {cores} cores")
    costs = test_times(tests_log)
    serial = serial_tests(build_dir) & set(costs)
    test_s = schedule(costs, serial, cores)
    serial_s = sum(costs[n] for n in serial)
    print(f"tests: {len(costs)} tests, {sum(costs.values()) / 60:.1f} minutes of test time "
          f"({len(serial)} serial: {mmss(serial_s)}) => {mmss(test_s)} on {cores} cores")
    print(f"total: {mmss(build_s / cores + test_s)}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
