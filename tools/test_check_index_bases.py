#!/usr/bin/env python3
"""The check of hand-made positions counts the calls of the 0-based accessors that subtract 1 from
an argument, per folder, and fails a folder above its ceiling: a folder at its ceiling passes, one
more call fails and is named, and the shapes that are no such call are not counted."""

import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECK = pathlib.Path(__file__).resolve().parent / "check_index_bases.py"

# Two counted calls: two arguments of one call count once.
TWO_CALLS = ('#include "db_gen/pv.h"\n'
             "int a = pv::refr_rack_exists(r - 1);\n"
             "int b = pv::rfct_type(g - 1, c - 1);\n")
# Shapes that count as one call each, and shapes that are no hand-made position.
COUNTED = [
    ("second argument, no blanks", "int x = pv::rfct_type(sg, c-1);\n"),
    ("a sum", "int x = pv::dbsy_node_status(kind, BASE + r - 1);\n"),
    ("an element of a list", "int x = pv::octl_group_id(slots[i] - 1);\n"),
    ("a writer's index", "pv::set::rfsg_name(sg - 1, name);\n"),
    ("the working storage", "int x = pv::raw::rfsg_name(sg - 1)[0];\n"),
    ("over two lines", "int x = pv::rfct_type(sg,\n                      c - 1);\n"),
    ("inside another call's argument", "int x = f(pv::refr_rack_exists(r - 1));\n"),
]
NOT_COUNTED = [
    ("a comment", "// pv::refr_rack_exists(r - 1)\n/* pv::rfct_type(g - 1, c - 1) */\n"),
    ("a string", 'const char* s = "pv::refr_rack_exists(r - 1)";\n'),
    ("the 1-based accessor", "int x = pvn::refr_rack_exists(r);\n"),
    ("a position already", "int x = pv::refr_rack_exists(Rk());\n"),
    ("the result less 1", "int x = pv::refr_sctn_grp_index(rk, j) - 1;\n"),
    ("subtracted inside an argument", "int x = pv::octl_group_id(slots[i - 1]);\n"),
    ("minus one, unary", "int x = pv::anlg_value(-1);\n"),
    ("one less than ten", "int x = pv::anlg_value(k - 10);\n"),
    ("a writer's value", "pv::set::rfsg_count(sg, n - 1);\n"),
    ("another namespace", "int x = npv::refr_rack_exists(r - 1) + my::pv::f(r - 1);\n"),
    ("the start of an array", "int* x = pv::ptr::refr_rack_exists() + r - 1;\n"),
]


def run(files, *args):
    with tempfile.TemporaryDirectory() as tmp:
        root = pathlib.Path(tmp)
        for name, text in files.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text)
        r = subprocess.run([sys.executable, str(CHECK), str(root), *args], capture_output=True, text=True)
        return r.returncode, r.stdout + r.stderr


class IndexBaseCheck(unittest.TestCase):
    def test_a_folder_at_its_ceiling_passes(self):
        code, out = run({"control/refr/step.cpp": TWO_CALLS, "web/page.cpp": TWO_CALLS},
                        "--limit", "control=2", "--limit", "web=3")
        self.assertEqual(code, 0, out)
        self.assertIn("4 calls subtract 1 by hand", out)
        # Below its ceiling a folder passes and is told to lower it.
        self.assertIn("web/ is down to 2 from its ceiling 3", out)

    def test_a_folder_above_its_ceiling_fails(self):
        step = TWO_CALLS + "int c = pv::rfsg_status(sg - 1);\n"
        code, out = run({"control/refr/step.cpp": step, "web/page.cpp": TWO_CALLS},
                        "--limit", "control=2", "--limit", "web=2")
        self.assertEqual(code, 1, out)
        self.assertIn("control/ subtracts 1 by hand in 3 calls of 0-based accessors, its ceiling is 2", out)
        self.assertIn("control/refr/step.cpp:4: pv::rfsg_status(sg - 1)", out)
        self.assertNotIn("web/ subtracts", out)

    def test_what_counts(self):
        for name, line in COUNTED:
            with self.subTest(name):
                files = {"control/step.cpp": TWO_CALLS + line}
                self.assertEqual(run(files, "--limit", "control=3")[0], 0)
                code, out = run(files, "--limit", "control=2")
                self.assertEqual(code, 1, out)
                self.assertIn("in 3 calls", out)
        for name, line in NOT_COUNTED:
            with self.subTest(name):
                code, out = run({"control/step.cpp": TWO_CALLS + line}, "--limit", "control=2")
                self.assertEqual(code, 0, out)

    def test_every_folder_has_a_ceiling(self):
        # A folder of the layering table without a ceiling is a fault, named with its count.
        sys.path.insert(0, str(CHECK.parent))
        import check_index_bases
        limits = {"control": 2}
        with tempfile.TemporaryDirectory() as tmp:
            root = pathlib.Path(tmp)
            (root / "win").mkdir()
            (root / "win" / "main.cpp").write_text(TWO_CALLS)
            faults, _notes, _counts = check_index_bases.check(root, limits, ["control", "win"])
        self.assertEqual(faults, ["win/ has no ceiling in INDEX_BASE_LIMITS (tools/layers.py): "
                                  "add it at its count, 2"])


if __name__ == "__main__":
    unittest.main()
