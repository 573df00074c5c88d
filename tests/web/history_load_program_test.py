#!/usr/bin/python3
"""A start from a database file leaves the RAM image's archived history as it is: the real qz817
on a folder whose logged point has filled archive pages (arcdata.hst, archead.hst) and whose exit
kept the samples after SAVERAM (WIN81.HST), read back as a tool reads them (read_history).

The folder comes from the history restart test, which logs rack A's suction pressure for an hour
and a half on the virtual clock, writes the RAM image and ends through the exit.  Run 1, a plain
start, reads every sample of that time.  Run 2 starts from the database file ("LOAD PLANT", the
image's copy) and ends.  Run 3, a plain start, reads every sample run 1 read, and the history files
the image points into are as they were.

Usage: history_load_program_test.py QZ817 TEST_WIN
"""
import os
import re
import subprocess
import sys
import threading
import time

from browser_lib import START_WAIT, WAIT, Program  # noqa: E402

SAMPLE_SECONDS = 5
LDP = 1
HISTORY_FILES = ("current.hst", "arcdata.hst", "archead.hst")
NUMBER = re.compile(r"^-?\d+(\.\d+)?$")
MAKER = "HistoryRestart.AStartThatBeginsTheHistoryAfreshLeavesTheImagesArchive"

results = []


def check(name, ok, detail=""):
    results.append(ok)
    print(f"{'ok  ' if ok else 'FAIL'} {name}{'' if ok else ': ' + str(detail)[:600]}", flush=True)


class Run(Program):
    """The program in the test's folder, started with the command line `args`; not started while
    they are None (the folder is made first)."""
    args = None

    def _launch(self):
        if self.args is None:
            return
        self.proc = subprocess.Popen([self.exe, *self.args], cwd=self.work, env=self.env, stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, bufsize=1)
        threading.Thread(target=self._read, args=(self.proc,), daemon=True).start()

    def _end(self):
        if getattr(self, "proc", None) is not None:
            super()._end()


def fields(epoch):
    t = time.gmtime(epoch)
    return "".join(f"<{k}>{v}</{k}>" for k, v in (("year", t.tm_year % 100), ("month", t.tm_mon), ("day", t.tm_mday),
                                                  ("hour", t.tm_hour), ("minute", t.tm_min), ("second", t.tm_sec)))


def page(program, start):
    """The samples from `start` on, as the controller answers one request: [(epoch, text)]."""
    root = program.xml("read_history", {"hist_index": LDP, "sample_rate": SAMPLE_SECONDS},
                       f"<starttime>{fields(start)}</starttime>")
    step = int(root.get("real_sample_rate") or SAMPLE_SECONDS)
    node = root.find("starttime")
    first = int(node.findtext("epoch")) if node is not None and node.findtext("epoch") else start
    ys = [y.text.strip() if y.text else "" for y in root.find("data").findall("y")]
    return [(first + k * step, y) for k, y in enumerate(ys)]


def samples(program, first, last):
    """Every sample from `first` to `last` that reads as a value: {epoch: text}."""
    # The request's fields are the controller's wall clock, which may lie beside the epoch the
    # answer gives by the time zone: the first answer says by how much.
    got = page(program, first)
    shift = got[0][0] - first if got else 0
    out = {}
    at = first
    while at <= last:
        got = page(program, at - shift)
        if not got or got[-1][0] < at:
            break
        out.update({t: y for t, y in got if first <= t <= last and NUMBER.match(y)})
        at = got[-1][0] + SAMPLE_SECONDS
    return out


def file_bytes(folder):
    def read(name):
        path = os.path.join(folder, name)
        return open(path, "rb").read() if os.path.exists(path) else None
    return {name: read(name) for name in HISTORY_FILES + ("WIN81.HST",)}


def main():
    program = Run(sys.argv[1])
    program.args = []
    folder = program.work
    made = subprocess.run([sys.argv[2], f"--gtest_filter={MAKER}"], env=dict(os.environ, QZ_HISTORY_FOLDER_OUT=folder),
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=START_WAIT * 10)
    check("folder_made", made.returncode == 0, made.stdout[-800:])
    try:
        first, last, logged = (int(v) for v in open(os.path.join(folder, "window.txt")).read().split())
        check("archive_has_pages", os.path.getsize(os.path.join(folder, "arcdata.hst")) >= 2 * 512)
        with open(os.path.join(folder, "WIN81.RAM"), "rb") as src, open(os.path.join(folder, "PLANT.S81"), "wb") as dst:
            dst.write(src.read())

        # Run 1: a plain start reads every sample the maker logged.
        since = program.mark()
        program._launch()
        program.started()
        program.wait_for(r"Restored the history samples taken up to the last exit from WIN81\.HST", since, START_WAIT)
        before = samples(program, first, last)
        check("plain_start_reads_every_sample", len(before) == logged, f"{len(before)} of {logged}")
        program.send("LOGOFF")
        program.proc.wait(WAIT)
        kept = file_bytes(folder)

        # Run 2: a start from the database file, then its exit.
        since = program.mark()
        program.args = ["LOAD PLANT"]
        program._launch()
        program.started()
        program.wait_for(r"Loaded [0-9]+ parameters from: PLANT\.S81", since, START_WAIT)
        program.send("LOGOFF")
        program.proc.wait(WAIT)
        check("load_run_ends", program.proc.returncode == 0, program.proc.returncode)
        after_load = file_bytes(folder)
        changed = [name for name in kept if after_load[name] != kept[name]]
        check("load_run_leaves_the_image_history_files", not changed, changed)

        # Run 3: a plain start reads every sample run 1 read.
        since = program.mark()
        program.args = []
        program._launch()
        program.started()
        program.wait_for(r"Restored the history samples taken up to the last exit from WIN81\.HST", since, START_WAIT)
        again = samples(program, first, last)
        lost = {t: (v, again.get(t)) for t, v in before.items() if again.get(t) != v}
        check("plain_start_after_load_reads_every_sample", not lost and len(again) == len(before),
              f"{len(again)} of {len(before)}; {len(lost)} differ")
        program.send("LOGOFF")
        program.proc.wait(WAIT)
    except Exception as e:  # noqa: BLE001 - a failed wait is the test's failure
        check("run", False, e)
    finally:
        program.stop()
    return 0 if results and all(results) else 1


if __name__ == "__main__":
    sys.exit(main())
