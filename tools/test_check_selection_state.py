#!/usr/bin/env python3
"""The check of the selection's state fails on a write of web_page_dim outside
web/engine/selection.cpp and on a second definition of Arg, and lets the shapes that only read the
vector, the selection's own writes and the names that merely look alike through."""

import pathlib
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from scratch_trees import run_tree  # noqa: E402

CHECK = pathlib.Path(__file__).resolve().parent / "check_selection_state.py"

# A tree that passes: the selection writes its vector, the one Arg is defined in its home, and the
# page engine reads the vector.
SOUND = {
    "web/engine/page.h": ("extern DIMS_VECTOR web_page_dim;\n"
                          "int32_t Arg(const XML_ARG* args, int32_t code);\n"
                          "bool Name_of(const DIMS_VECTOR& d);\n"
                          "void Amend(DIMS_VECTOR& d);\n"),
    "web/engine/page.cpp": ("DIMS_VECTOR web_page_dim;\n"
                            "int32_t Arg(const XML_ARG* args, int32_t code) { return 0; }\n"),
    "web/engine/selection.cpp": ("void Web_selection_clear() { web_page_dim = DIMS_VECTOR{}; }\n"
                                 "void Bind(FIELD_CTX* row) { row->selection = &web_page_dim; }\n"
                                 "void Follow(int32_t k, int32_t n) { web_page_dim[k] = n; Amend(web_page_dim); }\n"),
}

# One write each, in a file of the program's folders other than the selection.
WRITES = [
    ("an element", "web_page_dim[DK_ZONE] = 1;"),
    ("the whole vector", "web_page_dim = DIMS_VECTOR{};"),
    ("a compound assignment", "web_page_dim[DK_SG] += 1;"),
    ("a shift assignment", "web_page_dim[DK_SG] <<= 1;"),
    ("a prefix increment", "++web_page_dim[DK_SG];"),
    ("a postfix decrement", "web_page_dim[DK_SG]--;"),
    ("the member array", "web_page_dim.v[3] = 0;"),
    ("an element named by an element", "web_page_dim[kinds[k]] = 0;"),
    ("by its global name", "::web_page_dim[DK_RK] = 2;"),
    ("over two lines", "web_page_dim[DK_RK]\n        = 2;"),
    ("its address into a row", "row.f.selection = &web_page_dim;"),
    ("its address to a call", "Tab_items_to_rows(tab, &web_page_dim, rows, -1, -1);"),
    ("an element's address", "int32_t* p = &web_page_dim[DK_RK];"),
    ("cleared by memset", "std::memset(&web_page_dim, 0, sizeof web_page_dim);"),
    ("a pointer to non-const", "DIMS_VECTOR* p = &web_page_dim;"),
    ("a const pointer to non-const", "DIMS_VECTOR* const p = &web_page_dim;"),
    ("a reference", "DIMS_VECTOR& d = web_page_dim;"),
    ("an auto reference", "auto& d = web_page_dim;"),
    ("a non-const reference parameter", "Amend(web_page_dim);"),
]
# Shapes that are no write of the vector, or no write outside the selection.
NOT_WRITES = [
    ("an element read", "const int32_t x = web_page_dim[DK_EM];"),
    ("a comparison", "if (web_page_dim[DK_ZONE] == 0) f();"),
    ("an inequality", "if (web_page_dim[DK_ZONE] != 0 && web_page_dim[DK_RK] <= 2) f();"),
    ("a logical and", "if (ok && web_page_dim[DK_RK] >= 1) f();"),
    ("a bitwise and", "int32_t x = mask & web_page_dim[DK_RK];"),
    ("a copy", "DIMS_VECTOR d = web_page_dim;"),
    ("a copy into another vector", "shown_selection = web_page_dim;"),
    ("a const reference", "const DIMS_VECTOR& d = web_page_dim;"),
    ("a const auto reference", "const auto& d = web_page_dim;"),
    ("a pointer to const", "const DIMS_VECTOR* p = &web_page_dim;"),
    ("a const reference parameter", "Name_of(web_page_dim);"),
    ("an element to a call", "Amend_element(web_page_dim[DK_RK]);"),
    ("a member of the same name", "s.web_page_dim[0] = 1; w->web_page_dim = other;"),
    ("a longer name", "web_page_dim2 = other; my_web_page_dim[0] = 1;"),
    ("a comment", "// web_page_dim[DK_ZONE] = 1;\n/* web_page_dim = {}; */"),
    ("a string", 'const char* t = "web_page_dim[DK_ZONE] = 1";'),
]


def run(files):
    return run_tree(CHECK, files)


def with_body(path, body):
    files = dict(SOUND)
    files[path] = "void Step()\n{\n    " + body + "\n}\n"
    return files


class SelectionStateCheck(unittest.TestCase):
    def test_the_sound_tree_passes(self):
        code, out = run(SOUND)
        self.assertEqual(code, 0, out)
        self.assertIn("written only by web/engine/selection.cpp", out)

    def test_a_write_outside_the_selection_fails(self):
        for name, body in WRITES:
            with self.subTest(name):
                code, out = run(with_body("web/engine/object_pages.cpp", body))
                self.assertEqual(code, 1, out)
                self.assertIn("web/engine/object_pages.cpp:3: web_page_dim written outside the selection", out)

    def test_a_write_in_any_program_folder_fails(self):
        for path in ("screens/refr/webputs.cpp", "web/alarms/device_panels.cpp", "win/main.cpp",
                     "web/engine/page.h"):
            with self.subTest(path):
                code, out = run(with_body(path, "web_page_dim[DK_RK] = 1;"))
                self.assertEqual(code, 1, out)
                self.assertIn(path + ":3:", out)

    def test_what_is_no_write_passes(self):
        for name, body in NOT_WRITES:
            with self.subTest(name):
                code, out = run(with_body("web/engine/object_pages.cpp", body))
                self.assertEqual(code, 0, out)

    def test_the_selection_and_the_tests_may_write(self):
        # The selection's own steps; a test's local vector of the same name; a bench or tool.
        for path in ("web/engine/selection.cpp", "tests/web/test_page_groups.cpp", "bench/bench_web.cpp",
                     "tools/gen.cpp"):
            with self.subTest(path):
                files = with_body(path, "DIMS_VECTOR web_page_dim{};\n    web_page_dim[DK_RK] = 1;")
                if path == "web/engine/selection.cpp":
                    files[path] += SOUND[path]
                code, out = run(files)
                self.assertEqual(code, 0, out)

    def test_a_second_arg_fails(self):
        copy = "int32_t Arg(const XML_ARG* args, int32_t code) { return static_cast<int32_t>(Xml_kr_number(args, code)); }"
        for path in ("web/engine/write_list.cpp", "web/alarms/device_panels.cpp", "web/engine/selection.cpp"):
            with self.subTest(path):
                files = dict(SOUND)
                files[path] = files.get(path, "") + "namespace {\n" + copy + "\n}\n"
                code, out = run(files)
                self.assertEqual(code, 1, out)
                self.assertIn(path + ":", out)
                self.assertIn("a second definition of Arg", out)

    def test_what_is_no_second_arg_passes(self):
        for name, text in [
            ("a declaration", "int32_t Arg(const XML_ARG* args, int32_t code);\n"),
            ("a call", "int32_t x = Arg(args, XK_INDEX);\n"),
            ("another signature", "XML_ARG Arg(const char* text) { return XML_ARG{}; }\n"),
            ("another function of two numbers", "int32_t Arg(int32_t a, int32_t k) { return a + k; }\n"),
            ("a comment", "// int32_t Arg(const XML_ARG* args, int32_t code) { return 0; }\n"),
        ]:
            with self.subTest(name):
                files = dict(SOUND)
                files["web/alarms/device_panels.cpp"] = text
                code, out = run(files)
                self.assertEqual(code, 0, out)


if __name__ == "__main__":
    unittest.main()
