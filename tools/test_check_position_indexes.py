#!/usr/bin/env python3
"""The check of hand-written indexes in control/ finds an index sum that an accessor already
makes, in the forms a step writes it, and leaves alone the accessors themselves, comments,
members and other arrays."""

import pathlib
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from scratch_trees import run_tree  # noqa: E402

CHECK = pathlib.Path(__file__).resolve().parent / "check_position_indexes.py"

STATE = ("#pragma once\n"
         "extern unsigned char rack;\n"
         "inline int Rk() { return rack - 1; }\n"
         "extern UNIT units[4];\n"
         "inline UNIT& Unit(int32_t no) { return units[no - 1]; }\n")
CLEAN_STEP = ('#include "control/refr/state.h"\n'
              "int a = pv::rfrk_x(Rk());\n"
              "// pv::rfrk_x(rack - 1) was the old way\n"
              '/* units[u - 1] */ const char* t = "rack - 1";\n'
              "int b = s.rack - 1 + p->rack - 1;\n"     # members of other records
              "int c = list[k - 1] + racks - 1;\n"       # other arrays and names
              "UNIT& u = Unit(k);\n")


def run(files):
    return run_tree(CHECK, files)


class PositionIndexCheck(unittest.TestCase):
    def test_clean_tree_passes(self):
        code, out = run({"control/refr/state.h": STATE, "control/refr/step.cpp": CLEAN_STEP})
        self.assertEqual(code, 0, out)
        self.assertIn("through its 2 accessors", out)

    def test_hand_written_indexes_are_reported(self):
        cases = [
            ("argument", "int a = pv::rfrk_x(rack - 1);\n",
             "control/refr/step.cpp:2: `rack - 1` written by hand: use Rk()"),
            ("array index, no blanks", "int a = t[rack-1];\n", "step.cpp:2: `rack - 1`"),
            ("second argument", "int a = pv::x(e - 1, rack  -  1);\n", "step.cpp:2: `rack - 1`"),
            ("record by number", "UNIT& u = units[k - 1];\n",
             "step.cpp:2: `units[k - 1]` written by hand: use Unit(k)"),
            ("record by an expression", "UNIT& u = units [ s.no - 1 ];\n",
             "use Unit(s.no)"),
            ("in a header of another task", None, "control/hvac/other.h:1: `rack - 1`"),
        ]
        for name, line, want in cases:
            with self.subTest(name):
                files = {"control/refr/state.h": STATE,
                         "control/refr/step.cpp": '#include "control/refr/state.h"\n' + (line or "")}
                if line is None:
                    files["control/hvac/other.h"] = "inline int f() { return g(rack - 1); }\n"
                code, out = run(files)
                self.assertEqual(code, 1, out)
                self.assertIn(want, out)
                self.assertIn("1 index(es)", out)

    def test_a_tree_without_accessors_fails(self):
        code, out = run({"control/refr/step.cpp": "int a = pv::rfrk_x(rack - 1);\n"})
        self.assertEqual(code, 1, out)
        self.assertIn("holds no position or record accessor", out)


if __name__ == "__main__":
    unittest.main()
