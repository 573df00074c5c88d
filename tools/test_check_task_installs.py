#!/usr/bin/env python3
"""The task-installation check fails on each way a test, benchmark or fuzz target can reach the
kernel's task table past the helper: a raw index written or read (by id sum or by row, in any
spacing), the kernel's installer called directly, a body written through the kernel's accessor;
and it passes the helper itself, reads through the accessor, comparisons, mentions in comments and
strings, and the program's own folders."""
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from scratch_trees import run_tree_cases  # noqa: E402

CHECK = pathlib.Path(__file__).resolve().parent / "check_task_installs.py"

HELPER = ('#include "kernel/kernel.h"\n'
          "inline void Install_task(TASK_ID id, TASK_ENTRY_FN entry) { Task_install(id, entry); }\n")
CLEAN = """#include "tests/support/tasks.h"
// Not task_table[REFR_ID - 199].entry = x; nor Task_install(REFR_ID, x);
/* task_table[3] */
void Set_up()
{
    Install_task(REFR_ID, Refr_task);
    EXPECT_EQ(Task_entry(SMON_ID).entry, nullptr);
    EXPECT_TRUE(Task_entry(HVAC_ID).entry == Hvac_task);
    Task_entry(id).entry(m);
    const char* s = "task_table[1]";
}
"""

CASES = [
    # label, files, exit code, text the output holds
    ("clean", {"tests/x/test_a.cpp": CLEAN}, 0, "goes through tests/support/tasks.h"),
    ("raw write by id", {"tests/x/test_a.cpp": CLEAN + "void B() { task_table[REFR_ID - 199].entry = F; }\n"}, 1,
     "tests/x/test_a.cpp:12: indexes the kernel's task table by hand"),
    ("raw write by row, spaced", {"bench/bench_a.cpp": "void B()\n{\n    for (int row = 1; row < 9; ++row)\n"
                                                        "        task_table [row].entry = F;\n}\n"}, 1,
     "bench/bench_a.cpp:4: indexes the kernel's task table by hand"),
    ("raw read", {"fuzz/fuzz_a.cpp": "int W() { return task_table[0].wait_time; }\n"}, 1,
     "fuzz/fuzz_a.cpp:1: indexes the kernel's task table by hand"),
    ("raw index in a support header", {"tests/support/plant.h": "inline void P() { task_table[7].entry = F; }\n"},
     1, "tests/support/plant.h:1:"),
    ("installer called directly", {"tests/x/test_a.cpp": CLEAN + "void B() { Task_install(HVAC_ID, nullptr); }\n"},
     1, "tests/x/test_a.cpp:12: calls Task_install past the helper"),
    ("body written through the accessor",
     {"tests/x/test_a.cpp": CLEAN + "void B() { Task_entry(Id(MMIT_ID)).entry = [](MSG_BUF*) {}; }\n"}, 1,
     "tests/x/test_a.cpp:12: writes a task's body through Task_entry"),
    ("the helper calls the installer", {"tests/support/tasks.h": HELPER, "tests/x/test_a.cpp": CLEAN}, 0,
     "goes through"),
    ("the program's folders are not searched", {"kernel/sched.cpp": "void R() { task_table[1].entry = F; }\n",
                                                "control/refr_task.cpp": "void I() { Task_install(REFR_ID, T); }\n"},
     0, "goes through"),
    ("every fault counted", {"tests/x/test_a.cpp": "void B()\n{\n    task_table[1].entry = F;\n"
                                                   "    Task_install(REFR_ID, F);\n"
                                                   "    Task_entry(REFR_ID).entry = F;\n}\n"}, 1,
     "3 task installation(s) past tests/support/tasks.h"),
]


def main():
    return run_tree_cases(CHECK, CASES)


if __name__ == "__main__":
    sys.exit(main())
