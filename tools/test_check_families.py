#!/usr/bin/env python3
"""The families' fence counts, per folder, the casts to a scoped family's type and the calls of its
conversions outside its home and edges, and fails a folder above its fence: a folder at its fence
passes, one more use fails and is named, and what is no untyped use is not counted."""

import pathlib
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from scratch_trees import run_tree  # noqa: E402

CHECK = pathlib.Path(__file__).resolve().parent / "check_families.py"

COUNTED = [
    ("a cast to the type", "auto k = static_cast<BDPT_KIND>(n);\n"),
    ("a functional cast", "auto k = BDPT_KIND(n);\n"),
    ("over two lines", "auto k = static_cast<\n    BDPT_KIND>(n);\n"),
]
NOT_COUNTED = [
    ("a comment", "// static_cast<BDPT_KIND>(n)\n/* BDPT_KIND(n) */\n"),
    ("a string", 'const char* s = "static_cast<BDPT_KIND>(n)";\n'),
    ("the type held", "BDPT_KIND k = BDPT_KIND_RT;\nbool f(BDPT_KIND kind);\n"),
    ("a longer name", "int n = MY_BDPT_KIND(3) + BDPT_KIND_COUNT;\n"),
]


def run(files, *args):
    return run_tree(CHECK, files, *args)


class FamilyFence(unittest.TestCase):
    def test_each_shape_counts_once(self):
        for label, text in COUNTED:
            with self.subTest(label):
                code, out = run({"web/page.cpp": text}, "--limit", "point_kind:web=0")
                self.assertEqual(code, 1, out)
                self.assertIn("web/ holds 1 untyped uses of the point_kind family", out)

    def test_a_conversion_counts_with_or_without_its_type_given(self):
        for text in ("auto v = Param_value_from_number<RFCT_TYPE>(n);\n",
                     "auto v = Param_value_from_number< RFCT_TYPE >\n    (n);\n",
                     "int n = Param_value_number(v);\n"):
            with self.subTest(text):
                code, out = run({"web/page.cpp": text}, "--limit", "param_value:web=0")
                self.assertEqual(code, 1, out)
                self.assertIn("web/ holds 1 untyped uses of the param_value family", out)

    def test_other_shapes_are_not_counted(self):
        for label, text in NOT_COUNTED:
            with self.subTest(label):
                code, out = run({"web/page.cpp": text}, "--limit", "point_kind:web=0")
                self.assertEqual(code, 0, out)

    def test_a_folder_at_its_fence_passes_and_one_below_is_told_to_lower_it(self):
        files = {"web/a.cpp": COUNTED[0][1], "control/b.cpp": COUNTED[0][1] + COUNTED[1][1]}
        code, out = run(files, "--limit", "point_kind:web=2", "--limit", "point_kind:control=2")
        self.assertEqual(code, 0, out)
        self.assertIn("web/ is down to 1 untyped uses of the point_kind family from its fence 2", out)
        code, out = run(files, "--limit", "point_kind:control=1", "--limit", "point_kind:web=1")
        self.assertEqual(code, 1, out)
        self.assertIn("control/b.cpp:2:", out)

    def test_the_home_converts_freely(self):
        code, out = run({"db/pointkind.h": COUNTED[0][1]}, "--limit", "point_kind:db=0")
        self.assertEqual(code, 0, out)


if __name__ == "__main__":
    unittest.main()
