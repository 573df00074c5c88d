#!/usr/bin/env python3
"""The generator of the named parameter values writes each list entry under its parameter's name
with the entry's value, as a member of the parameter's own scoped type, and refuses a list that
disagrees with its parameter."""

import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

GEN = pathlib.Path(__file__).resolve().parent / "gen_param_values.py"
REPO = GEN.parent.parent

PARAMS = ("1302 rfct_type b SG CT holds=RFCT_TYPE\n2199 emon_is_an_emon b EM holds=EMON_IS_AN_EMON\n"
          "1016 refr_type_of_rack b RK holds=REFR_TYPE_OF_RACK\n1001 refr_name s16 RK\n")
CXX = os.environ.get("QZ_CXX") or shutil.which("g++") or shutil.which("c++")
FIELDS = ("* : min=0 max=255\n"
          "rfct_type : min=0 max=2 def=1\n"
          "emon_is_an_emon : min=1 max=3 type=5 lists=7390\n"
          "refr_type_of_rack : max=2\n")
LISTS = ("LIS_CIRCUIT_TYPE 0: Own_sensors Subcooler\n"
         "    Generic\n"
         "LIS_METER 1: E_MON Pulse WN_Plus\n"
         "LIS_OTHER 0: A B C\n")
LIST_NAMES = "7388 CIRCUIT_TYPE\n7390 METER\n7391 OTHER\n"
VALUES = ("# comment\nrfct_type LIS_CIRCUIT_TYPE\nemon_is_an_emon  LIS_METER\n"
          "refr_type_of_rack = Rack Single Generic\n")
SCREEN = "v01-1027.003 r=05 c=24 w=14 j=L g=N t=LI +E +N p=1302 b=0000 o=0001 d=1,1,1,1  LIS_CIRCUIT_TYPE  GEF_Get\n"


class GenParamValues(unittest.TestCase):
    def run_gen(self, values=VALUES, fields=FIELDS, lists=LISTS, screen=SCREEN, params=PARAMS):
        with tempfile.TemporaryDirectory() as tmp:
            root = pathlib.Path(tmp)
            files = {"params/parameters.txt": params, "params/fields/a.txt": fields, "params/values.txt": values,
                     "lists.txt": lists, "list.txt": LIST_NAMES, "screens/01-1027.scr": screen}
            for name, text in files.items():
                (root / name).parent.mkdir(parents=True, exist_ok=True)
                (root / name).write_text(text)
            out = root / "gen" / "param_values.h"
            res = subprocess.run([sys.executable, str(GEN), "--values", str(root / "params/values.txt"),
                                  "--params", str(root / "params"), "--lists", str(root / "lists.txt"),
                                  "--list-names", str(root / "list.txt"), "--screens", str(root / "screens"),
                                  "--out", str(out)], capture_output=True, text=True)
            return res, (out.read_text() if out.exists() else "")

    def test_every_entry_is_named_with_its_value(self):
        res, text = self.run_gen()
        self.assertEqual(res.returncode, 0, res.stderr)
        got = dict((n, int(v)) for n, v in re.findall(r"^    (\w+) = (\d+),$", text, re.M))
        # Each parameter's values are the members of its own type, as wide as its byte.
        for name in ("RFCT_TYPE", "EMON_IS_AN_EMON", "REFR_TYPE_OF_RACK"):
            self.assertIn(f"enum class {name} : uint8_t {{", text)
            self.assertIn(f"using enum {name};", text)
        self.assertEqual(got, {
            "RFCT_TYPE_OWN_SENSORS": 0, "RFCT_TYPE_SUBCOOLER": 1, "RFCT_TYPE_GENERIC": 2,
            # A list that starts at 1 numbers its entries from there.
            "EMON_IS_AN_EMON_E_MON": 1, "EMON_IS_AN_EMON_PULSE": 2, "EMON_IS_AN_EMON_WN_PLUS": 3,
            "REFR_TYPE_OF_RACK_RACK": 0, "REFR_TYPE_OF_RACK_SINGLE": 1, "REFR_TYPE_OF_RACK_GENERIC": 2,
        })

    def test_disagreements_are_refused(self):
        cases = [
            ("no such parameter", {"values": VALUES + "rfct_kind LIS_OTHER\n"}, "no parameter named rfct_kind"),
            ("a text parameter", {"values": VALUES + "refr_name = A B\n"}, "refr_name is no byte parameter"),
            ("a list without a table", {"values": "rfct_type LIS_NONE\n"}, "list LIS_NONE has no table"),
            ("a list longer than the limits", {"lists": LISTS.replace("    Generic\n", "    Generic Extra\n")},
             "rfct_type takes 0 to 2; LIS_CIRCUIT_TYPE gives 0 to 3"),
            ("a list shorter than the limits", {"values": VALUES.replace("Single Generic", "Single")},
             "refr_type_of_rack takes 0 to 2; the line gives 0 to 1"),
            ("no limit of its own", {"fields": FIELDS.replace("refr_type_of_rack : max=2\n", "")},
             "refr_type_of_rack has no max= of its own"),
            ("another list id in the fields", {"fields": FIELDS.replace("lists=7390", "lists=7391")},
             "emon_is_an_emon shows its values with list 7391 (OTHER), not LIS_METER"),
            ("a screen showing another list", {"screen": SCREEN.replace("LIS_CIRCUIT_TYPE", "LIS_OTHER")},
             "screen field 01-1027.003 shows rfct_type with list LIS_OTHER, not LIS_CIRCUIT_TYPE"),
            ("a name twice", {"values": VALUES + "rfct_type LIS_CIRCUIT_TYPE\n"},
             "RFCT_TYPE_OWN_SENSORS named twice"),
            ("a line of neither form", {"values": "rfct_type CIRCUIT_TYPE\n"}, 'expected "parameter LIS_LIST"'),
            # Without the column its accessors would give a bare number to compare.
            ("no holds column", {"params": PARAMS.replace(" holds=RFCT_TYPE", "")},
             "rfct_type holds no type in parameters.txt, not holds=RFCT_TYPE"),
            ("holds another type", {"params": PARAMS.replace("holds=RFCT_TYPE", "holds=EMON_IS_AN_EMON")},
             "rfct_type holds EMON_IS_AN_EMON in parameters.txt, not holds=RFCT_TYPE"),
        ]
        for what, change, message in cases:
            with self.subTest(what):
                res, _text = self.run_gen(**change)
                self.assertEqual(res.returncode, 1, res.stderr)
                self.assertIn(message, res.stderr)

    @unittest.skipUnless(CXX, "no C++ compiler")
    def test_the_header_compiles_and_holds_its_values(self):
        # The conversions give a member its number and back; a bare number compared with a member
        # does not compile.
        res, text = self.run_gen()
        self.assertEqual(res.returncode, 0, res.stderr)
        good = ("static_assert(Param_value_number(RFCT_TYPE_GENERIC) == 2);\n"
                "static_assert(Param_value_from_number<EMON_IS_AN_EMON>(3) == EMON_IS_AN_EMON_WN_PLUS);\n"
                "static_assert(sizeof(REFR_TYPE_OF_RACK) == 1);\n"
                # The members in list order, their count, the n-th and the byte that names none.
                "static_assert(Param_value_count<RFCT_TYPE> == 3);\n"
                "static_assert(PARAM_VALUE_MEMBERS<RFCT_TYPE>::in_order[2] == RFCT_TYPE_GENERIC);\n"
                "static_assert(Param_value_member<RFCT_TYPE>(1) == RFCT_TYPE_SUBCOOLER);\n"
                "static_assert(Param_value_member<RFCT_TYPE>(3) == Param_value_none<RFCT_TYPE>);\n"
                "static_assert(Param_value_member<RFCT_TYPE>(-1) == Param_value_none<RFCT_TYPE>);\n"
                # A list that starts at 1: the position counts from the list's first entry.
                "static_assert(Param_value_member<EMON_IS_AN_EMON>(0) == EMON_IS_AN_EMON_E_MON);\n"
                "static_assert(Param_value_count<EMON_IS_AN_EMON> == 3);\n"
                "static_assert(Param_value_name(RFCT_TYPE_SUBCOOLER)[10] == 'S');\n"
                "static_assert(Param_value_name(Param_value_none<RFCT_TYPE>)[0] == 'n');\n"
                "static_assert(Param_value_number(Param_value_none<EMON_IS_AN_EMON>) == 255);\n")
        bad = "bool f(RFCT_TYPE t) { return t == 2; }\n"
        with tempfile.TemporaryDirectory() as tmp:
            header = pathlib.Path(tmp) / "param_values.h"
            header.write_text(text)
            for body, ok in ((good, True), (good + bad, False)):
                src = pathlib.Path(tmp) / "use.cpp"
                src.write_text('#include "param_values.h"\n' + body)
                r = subprocess.run([CXX, "-std=c++20", "-fsyntax-only", "-Wall", "-Werror", str(src)],
                                   capture_output=True, text=True)
                self.assertEqual(r.returncode == 0, ok, r.stderr)

    def test_the_repository_data_names_the_generic_objects(self):
        # The values the pages of generic objects are picked by, as the product's lists give them.
        with tempfile.TemporaryDirectory() as tmp:
            out = pathlib.Path(tmp) / "param_values.h"
            res = subprocess.run([sys.executable, str(GEN), "--values", str(REPO / "db/params/value_names.txt"),
                                  "--params", str(REPO / "db/params"),
                                  "--lists", str(REPO / "Mmi/content/lists/lists.txt"),
                                  "--list-names", str(REPO / "Mmi/content/names/list.txt"),
                                  "--screens", str(REPO / "Mmi/content/screens"), "--out", str(out)],
                                 capture_output=True, text=True)
            self.assertEqual(res.returncode, 0, res.stderr)
            text = out.read_text()
        for line in ("HVAC_CNTL_MTHD_GENERIC = 7,", "RFCT_TYPE_GENERIC = 6,", "EMON_IS_AN_EMON_GENERIC = 5,",
                     "GLOB_LEAK_TYPE_HGM = 1,", "RFCD_COND_STYLE_WATER_COOLED = 3,",
                     "REFR_TYPE_OF_RACK_GENERIC = 2,"):
            self.assertIn("\n    " + line + "\n", text)


if __name__ == "__main__":
    unittest.main()
