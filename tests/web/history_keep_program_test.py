#!/usr/bin/python3
"""The real qz817 keeps every history sample taken before its exit for the next start from its RAM
image, the samples taken after "SAVERAM" too, read back as a tool reads them (read_history).

Run 1 logs the plant every 5 seconds: a few samples, "SAVERAM", a few more (the logged target
changed between them, so the samples tell apart), then "LOGOFF".  Run 2 is a plain
start, from the RAM image: every sample run 1 answered before its exit reads back the same, at the
same time.  A third run started after a "SAVERAM" of run 2 and a "KILLRAM" finds neither image nor
kept samples.  Every wait ends as soon as what it waits for is there.

Usage: history_keep_program_test.py QZ817
"""
import sys

from browser_lib import START_WAIT, WAIT, Program, build_plant, until  # noqa: E402

SAMPLE_SECONDS = 5
HIST_STATE, HIST_COLLECTING = 9000, 5   # the history's state: collecting samples
TARGET_PSI = 1104                       # rfsg_psi_target of group 1, the logged point below
SAMPLES_EACH_SIDE = 3                   # samples taken before and after SAVERAM
NO_VALUE = "-----"                      # a time before the point was logged

results = []


def check(name, ok, detail=""):
    results.append(ok)
    print(f"{'ok  ' if ok else 'FAIL'} {name}{'' if ok else ': ' + str(detail)[:600]}", flush=True)


def samples(program, ldp):
    """The point's latest samples as the controller answers them: {epoch: text}."""
    root = program.xml("read_history", {"hist_index": ldp, "sample_rate": SAMPLE_SECONDS})
    step = int(root.get("real_sample_rate"))
    first = int(root.find("starttime").findtext("epoch"))
    ys = [y.text.strip() if y.text else "" for y in root.find("data").findall("y")]
    return {first + k * step: y for k, y in enumerate(ys) if y != NO_VALUE}


def numbers(taken):
    return {t: v for t, v in taken.items() if v.replace(".", "").lstrip("-").isdigit()}


def logged_point(program):
    for c in program.xml("read_history_cfg").findall("history_cfg"):
        if c.findtext("name").strip() == "Suction PSI Target AA":
            return int(c.findtext("hist_index"))
    return 0


def newest(program, ldp):
    taken = numbers(samples(program, ldp))
    return taken[max(taken)] if taken else None


def take_samples(program, ldp, count, first_value):
    """Samples of count target values, the target stepped before each: each step waits until the
    newest sample holds its value (on a loaded machine a sample may still hold the one before)."""
    for k in range(count):
        value = f"{first_value + k}.0"
        program.putval(TARGET_PSI, 1, first_value + k)
        until(lambda: newest(program, ldp) == value, SAMPLE_SECONDS * 12,
              f"no sample of {value} of point {ldp}")


def main():
    program = Program(sys.argv[1])
    try:
        program.started()
        build_plant(program)
        program.ask(f"HISTAUTOCONFIG {SAMPLE_SECONDS}", "History Auto Configured")
        program.putval(HIST_STATE, HIST_COLLECTING)
        ldp = logged_point(program)
        check("point_logged", ldp > 0)
        take_samples(program, ldp, SAMPLES_EACH_SIDE, 20)
        since = program.mark()
        program.send("SAVERAM")
        program.wait_for(r"Saved [0-9]+ parameters \([0-9]+ bytes\) to: WIN81\.RAM", since)
        take_samples(program, ldp, SAMPLES_EACH_SIDE, 30)
        before = samples(program, ldp)
        since = program.mark()
        program.send("LOGOFF")
        program.proc.wait(WAIT)
        check("run_1_ends", program.proc.returncode == 0, program.proc.returncode)
        check("exit_keeps_the_samples", any("Kept the history samples taken since the RAM image in WIN81.HST" in line
                                            for line in program.lines[since:]), program.lines[since:][-5:])
        # The values set after SAVERAM, in the order they were logged (a value may stand in more
        # than one sample).
        logged = [v for _, v in sorted(numbers(before).items())]
        after = [f"{30 + k}.0" for k in range(SAMPLES_EACH_SIDE)]
        seen = [v for k, v in enumerate(logged) if v in after and (k == 0 or logged[k - 1] != v)]
        check("samples_after_saveram", seen[-SAMPLES_EACH_SIDE:] == after, before)

        # Run 2: a plain start, from the RAM image.
        since = program.mark()
        program._launch()
        program.started()
        program.wait_for(r"Restored [0-9]+ SRAM and Flash params from WIN81\.RAM", since, START_WAIT)
        # The history task takes the kept samples back once it runs: read until they are there
        # (or the bound passes), then compare.
        def lost_now():
            again = samples(program, ldp)
            return {t: (v, again.get(t)) for t, v in before.items() if again.get(t) != v}
        try:
            until(lambda: not lost_now(), START_WAIT)
        except AssertionError:
            pass
        lost = lost_now()
        check("every_sample_read_back", not lost, f"{len(lost)} of {len(before)} differ: {lost}")
        check("start_says_so", any("Restored the history samples taken up to the last exit from WIN81.HST" in line
                                   for line in program.lines[since:]))

        # SAVERAM takes them into the image; KILLRAM removes the image and what was kept with it.
        since = program.mark()
        program.send("SAVERAM")
        program.wait_for(r"Saved [0-9]+ parameters", since)
        program.send("KILLRAM")
        program.wait_for(r"WIN81\.RAM deleted", since)
        program.send("LOGOFF")
        program.proc.wait(WAIT)
        since = program.mark()
        program._launch()
        program.started()
        start_lines = program.lines[since:]
        check("killram_starts_afresh", not any("Restored" in line for line in start_lines), start_lines[-5:])
    except Exception as e:  # noqa: BLE001 - a failed wait is the test's failure
        check("run", False, e)
    finally:
        program.stop()
    return 0 if results and all(results) else 1


if __name__ == "__main__":
    sys.exit(main())
