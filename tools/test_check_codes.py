#!/usr/bin/env python3
"""The check of the one home of reply error codes, keyword codes, plant sizes and named parameter
values finds a copy and passes the rest."""

import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECK = pathlib.Path(__file__).resolve().parent / "check_codes.py"
HEADER = "enum XML_ERROR : int32_t {\n    XE_NONE = 0,\n    XE_DATA_ACCESS = 10,\n    XE_ATTRIBUTE_VALUE = 11,\n};\n"
KEYWORDS = ('#define XML_KEYWORD_LIST(KEY, CHANGE, AGAIN) \\\n    KEY(CMD, "cmd", 1) \\\n    KEY(NODE, "node", 33) \\\n'
            '    KEY(FILENAME, "filename", 127) \\\n    AGAIN(FILENAME, "filename", 127) \\\n'
            '    CHANGE(WRITE_VAL, "write_val", 225)\n'
            '#define XML_KEYWORD_MEMBER(id, name, code) XK_##id = (code),\n'
            'enum XML_KEYWORD_CODE : int32_t {\n'
            '    XML_KEYWORD_LIST(XML_KEYWORD_MEMBER, XML_KEYWORD_MEMBER, XML_KEYWORD_NO_MEMBER)\n};\n')
KINDS = ("0 NONE 1 -\n1 RK 5 RK\n2 SG 5 *\n3 CT 40 CT\n4 FN 12 FN\n5 LEAK 50 LK\n6 ZONE 16 -\n7 SCHD8 8 -\n"
         "8 SCHED 12 -\n9 OCTL 120 OC\n10 CALPT 96 -\n")


def assert_each_caught(test, cases):
    """Each case (what, file, its text, the fault's message) alone fails the check with its message."""
    for what, name, text, message in cases:
        with test.subTest(what):
            code, out = test.run_check({name: text})
            test.assertEqual(code, 1, out)
            test.assertIn(message, out)


class CheckCodes(unittest.TestCase):
    def run_check(self, files):
        with tempfile.TemporaryDirectory() as tmp:
            root = pathlib.Path(tmp)
            homes = {"http/xmlreq.h": HEADER, "http/xmlkey.h": KEYWORDS, "db/params/dim_kinds.txt": KINDS}
            homes.update(CATEGORY_HOMES)
            for name, text in {**homes, **files}.items():
                (root / name).parent.mkdir(parents=True, exist_ok=True)
                (root / name).write_text(text)
            res = subprocess.run([sys.executable, str(CHECK), str(root)], capture_output=True, text=True)
            return res.returncode, res.stdout

    def test_copies_are_found(self):
        cases = [
            ("an error constant", "web/a.cpp", "constexpr int32_t XML_ERR_ATTRIBUTE = 11;\n",
             "web/a.cpp:1: XML_ERR_ATTRIBUTE = 11"),
            ("an error enum member", "web/a.h", "enum E : int32_t {\n    MON_ERR_VALUE = 11, MON_ERR_X = 10,\n};\n",
             "web/a.h:2: MON_ERR_X = 10"),
            ("a code in quotes", "http/b.cpp", 'Xml_set_value_attr(x, {Xml_item_text("error", "10")});\n',
             "http/b.cpp:1: error code 10 written in quotes"),
            ("a rack count", "screens/c.cpp", "constexpr int32_t RACKS = 5;\n", "screens/c.cpp:1: RACKS = 5"),
            ("a second size on the line", "vip/d.cpp", "constexpr int32_t RACKS = DIM_SIZE_RK, CIRCUITS = 40;\n",
             "vip/d.cpp:1: CIRCUITS = 40"),
            ("a module's prefix", "db/e.h", "constexpr int RF_CIRCUITS = 40;\n", "db/e.h:1: RF_CIRCUITS = 40"),
            ("a condenser's fans", "control/f.h", "constexpr int REFR_COND_FANS = 12;   // per condenser\n",
             "control/f.h:1: REFR_COND_FANS = 12"),
            ("the zones of a leak detector", "alarm/g.cpp", "constexpr int32_t LEAK_ZONES = 16;\n",
             "alarm/g.cpp:1: LEAK_ZONES = 16"),
            ("a client module's count", "web/client/h.js", "const ENTRIES_DEFROST = 12;\n",
             "web/client/h.js:1: ENTRIES_DEFROST = 12 is the plant's size of its own; import DIM_SIZE_SCHED from codes.js"),
            ("a keyword constant", "web/system/i.cpp", "constexpr uint16_t KW_FILENAME = 127, KW_DIRECTORY = 84;\n",
             "web/system/i.cpp:1: KW_DIRECTORY = 84 is a keyword code of its own"),
            ("a request code in a feature header", "web/j.h", "enum : int32_t { XK_READ_INFO = 347 };\n",
             "web/j.h:1: XK_READ_INFO = 347 is a keyword code of its own"),
            ("a keyword code in a screen", "screens/k.cpp", "constexpr int32_t XK_NODE = 33;\n",
             "screens/k.cpp:1: XK_NODE = 33 is a keyword code of its own"),
            ("the generic nodes", "screens/l.cpp", "constexpr int32_t GN_NODES = 120;\n",
             "screens/l.cpp:1: GN_NODES = 120 is the plant's size of its own; take DIM_SIZE_OCTL"),
            ("the calculated points", "system/m.cpp", "constexpr int CAL_POINTS = 96;\n",
             "system/m.cpp:1: CAL_POINTS = 96 is the plant's size of its own; take DIM_SIZE_CALPT"),
        ]
        assert_each_caught(self, cases)

    def test_the_rest_passes(self):
        code, out = self.run_check({
            # Names from the one enum, sizes from the generated header.
            "web/a.cpp": "resp_error = XE_ATTRIBUTE_VALUE;\nconstexpr int32_t RACKS = DIM_SIZE_RK;\n",
            # Numbers that are no code, or constants that are no error.
            "web/b.cpp": "constexpr int32_t XML_ERR_SIZE = 128;\nconstexpr int32_t OVERRIDE_MANUAL = 11;\n"
                         "constexpr int32_t STATUS_ERROR = 10;\n",
            # Another count under a size's name, a number of rows, and a test's pinned size.
            "web/c.cpp": "constexpr int32_t SUMMARY_RACKS = 8;\nconstexpr int32_t ROWS_RACKS = 5;\n",
            "tests/t.cpp": "constexpr int32_t RACKS = 5;\nstatic_assert(RACKS == DIM_SIZE_RK);\n",
            # The home itself, and a comment.
            "screens/d.cpp": "// constexpr int32_t RACKS = 5;\n",
            # Leak zones and detectors are two counts: each is held to its own kind.
            "db/f.cpp": "constexpr int32_t LEAK_DETECTORS = DIM_SIZE_LEAK, LEAK_ZONES = DIM_SIZE_ZONE;\n"
                        "constexpr int32_t DEVICE_EVAPORATORS = 4;\n",
            # Client modules import their sizes; a count that is no size, a comment, and a script
            # outside the client pass.
            "web/client/g.js": 'import { DIM_SIZE_SCHED } from "./codes.js";\nconst ENTRIES_DEFROST = DIM_SIZE_SCHED;\n'
                               "const TIME_24H = 1;\n// const ENTRIES_DEFROST = 12;\n",
            "web/h.js": "const ENTRIES_DEFROST = 12;\n",
            # Keyword codes by their names; the home itself is http/xmlkey.h; a key of the keypad
            # is no keyword code.
            "web/i.cpp": "const uint16_t slots[] = {2, XK_FILENAME, XK_NODE};\nconstexpr int32_t KEY_NEXT = 14;\n",
            # A schedule's limit of eight on and off entries is no store size, though a kind of 8
            # exists.
            "web/n.cpp": "constexpr int32_t GSP_ENTRIES_ON_OFF = 8;\n",
        })
        self.assertEqual((code, out), (0, ""))

    def test_a_home_without_keyword_codes_fails(self):
        code, out = self.run_check({"http/xmlkey.h": "// nothing here\n"})
        self.assertEqual(code, 1, out)
        self.assertIn("http/xmlkey.h: no keyword codes found", out)


class CheckParameterValues(unittest.TestCase):
    """Local copies of the named parameter values in the client's modules (codes.js)."""

    run_check = CheckCodes.run_check

    def test_a_copy_is_caught(self):
        cases = [
            ("a generic HVAC method", "web/client/a.js", "const HVAC_GENERIC = 7;\n",
             "web/client/a.js:1: HVAC_GENERIC = 7 is a parameter value of its own; take HVAC_CNTL_MTHD_GENERIC "
             "from codes.js"),
            ("the circuit kind's second name", "web/client/b.js", "const CT_TYPE_NATIVE = 0;\nconst CT_TYPE_GENERIC = 6;\n",
             "web/client/b.js:2: CT_TYPE_GENERIC = 6 is a parameter value of its own; take RFCT_TYPE_GENERIC"),
            ("a generic meter", "web/client/c.js", "const EMON_ECI_KW = 4;\nconst EMON_GENERIC = 5;\n",
             "web/client/c.js:2: EMON_GENERIC = 5 is a parameter value of its own; take EMON_IS_AN_EMON_GENERIC"),
            ("a zoned leak detector", "web/client/d.js", "    const LEAK_ZONED = 1;\n",
             "web/client/d.js:1: LEAK_ZONED = 1"),
            ("a water-cooled condenser", "web/client/e.js", "const STYLE_AIR = 1;\nconst STYLE_WATER = 3;\n",
             "web/client/e.js:2: STYLE_WATER = 3"),
            ("a generic rack", "web/client/f.js", "const RACK_TYPE_GENERIC_PACK = 2;\n",
             "web/client/f.js:1: RACK_TYPE_GENERIC_PACK = 2"),
            ("a generic circuit", "web/client/g.js", "const CIRCUIT_GENERIC = 6;\n",
             "web/client/g.js:1: CIRCUIT_GENERIC = 6 is a parameter value of its own; take RFCT_TYPE_GENERIC from codes.js"),
        ]
        assert_each_caught(self, cases)

    def test_the_rest_passes(self):
        code, out = self.run_check({
            # The generated names, and a local name that takes its value from them.
            "web/client/a.js": 'import { RFCT_TYPE_GENERIC, HVAC_CNTL_MTHD_GENERIC } from "./codes.js";\n'
                               "const HVAC_GENERIC = HVAC_CNTL_MTHD_GENERIC;\nconst CIRCUIT_OWN_IO = 0;\n",
            # Another parameter's value under a like name, a like name with another value, and a
            # comment.
            "web/client/b.js": "const LIST_TYPE_GENERIC = 6;\nconst GENERIC_METER = 3;\nconst HVAC_METHOD_COUNT = 7;\n"
                               "// const COND_WATER = 3;\n",
            # A script outside the client is no client module.
            "web/d.js": "const CIRCUIT_GENERIC = 6;\n",
        })
        self.assertEqual((code, out), (0, ""))

    def test_the_families_agree_with_the_generator(self):
        # Each family's value is the one the generator gives its name from the repository's data.
        sys.path.insert(0, str(CHECK.parent))
        import check_codes
        import gen_param_values
        root = CHECK.parent.parent
        values, faults = gen_param_values.read_values(
            root / "db/params/value_names.txt", root / "db/params", root / "Mmi/content/lists/lists.txt",
            root / "Mmi/content/names/list.txt")
        self.assertEqual(faults, [])
        generated = {name: value for _parm, _source, rows in values for name, value in rows}
        for _pattern, value, name in check_codes.VALUE_NAMES:
            with self.subTest(name):
                self.assertEqual(generated.get(name), value)


class KeywordRows(unittest.TestCase):
    """Each row of the keyword list is named by its keyword in capitals, and the home gives no
    keyword code a number outside the list."""

    def run_check(self, files):
        return CheckCodes.run_check(self, files)

    def test_a_row_off_its_name_or_a_code_outside_the_list_fails(self):
        home = "http/xmlkey.h"
        assert_each_caught(self, [
            ("a row named by another keyword", home, KEYWORDS.replace('KEY(NODE, "node"', 'KEY(FILENAME, "node"'),
             'http/xmlkey.h:3: the row of "node" names its code XK_FILENAME; give it the ID NODE'),
            ("a request's row misspelt", home, KEYWORDS.replace("CHANGE(WRITE_VAL,", "CHANGE(WRITE_VALUE,"),
             'http/xmlkey.h:6: the row of "write_val" names its code XK_WRITE_VALUE; give it the ID WRITE_VAL'),
            ("a second record misspelt", home, KEYWORDS.replace("AGAIN(FILENAME,", "AGAIN(FILE_NAME,"),
             'http/xmlkey.h:5: the row of "filename" names its code XK_FILE_NAME; give it the ID FILENAME'),
            ("a number beside the list", home, KEYWORDS + "enum : int32_t { XK_READ_INFO = 347 };\n",
             "http/xmlkey.h:11: XK_READ_INFO = 347 is a keyword code outside the list"),
        ])

    def test_rows_by_their_names_pass(self):
        # Digits in a name, a member made by the list, and a number given in a comment.
        home = KEYWORDS.replace('KEY(CMD, "cmd", 1)', 'KEY(CMD, "cmd", 1) KEY(ARG1, "arg1", 124)')
        home += "constexpr int32_t FIRST_ARG = XK_ARG1;   // XK_NODE = 33\n"
        self.assertEqual(self.run_check({"http/xmlkey.h": home}), (0, ""))


CATEGORIES = ("constexpr uint16_t DEV_CATEGORY1_EVAPORATOR = 0x0001;\nconstexpr uint16_t DEV_CATEGORY1_PACK = 0x0002;\n"
              "constexpr uint16_t DEV_CATEGORY1_HVAC = 0x0008;\nconstexpr uint16_t DEV_CATEGORY1_METER = 0x0010;\n"
              "constexpr uint16_t DEV_CATEGORY1_DRIVE = 0x0020;\nconstexpr uint16_t DEV_CATEGORY2_MULTI_EVAP = 0x0001;\n")
# The home of the device category bits, as the fixture trees hold it.
CATEGORY_HOMES = {"db/devcategory.h": CATEGORIES}


class CheckCategories(unittest.TestCase):
    run_check = CheckCodes.run_check

    def test_copies_are_found(self):
        cases = [
            ("a category bit", "web/i.cpp", "constexpr uint16_t CATEGORY_RACK = 0x0002;\n",
             "web/i.cpp:1: CATEGORY_RACK = 0x0002 is a device category bit of its own"),
            ("the second bit on a line", "web/j.cpp", "constexpr uint16_t CAT_CIRCUIT = 0x1, CAT_SUCTION = 0x2;\n",
             "web/j.cpp:1: CAT_SUCTION = 0x2 is a device category bit of its own"),
            ("a bit in decimal", "screens/k.cpp", "constexpr uint16_t CATEGORY_NOT_SCHEDULED = 2;\n",
             "screens/k.cpp:1: CATEGORY_NOT_SCHEDULED = 2 is a device category bit of its own"),
            ("two bits together", "tests/l.cpp", "constexpr int32_t DRIVE_CATEGORY = 0x22;\n",
             "tests/l.cpp:1: DRIVE_CATEGORY = 0x22 is a device category bit of its own"),
            ("a bit of the second word", "web/m.cpp", "constexpr uint16_t SUBCATEGORY_GROUPED = 1;\n",
             "web/m.cpp:1: SUBCATEGORY_GROUPED = 1 is a device category bit of its own"),
            ("a device list's bit", "screens/n.cpp", "constexpr int32_t DEVLIST_EVAP = 1, DEVLIST_PACK = 2;\n",
             "screens/n.cpp:1: DEVLIST_PACK = 2 is a device category bit of its own"),
        ]
        assert_each_caught(self, cases)

    def test_the_rest_passes(self):
        code, out = self.run_check({
            # Bits by their names from the home.
            "web/a.cpp": "constexpr uint16_t CATEGORY_EVAPORATORS = DEV_CATEGORY1_EVAPORATOR | DEV_CATEGORY1_PACK;\n",
            # Counts and codes named as categories, a category's number outside the bits, and a
            # category number with bits outside the family.
            "screens/c.cpp": "constexpr int32_t CATEGORY_WORDS = 2, CATEGORY_MAX = 2;\n"
                             "constexpr int32_t GN_CHANNEL_CATEGORY = 100, RACK_EXHAUST_CATEGORY = 35;\n"
                             "constexpr int32_t DEVLIST_TEXT_SIZE = 32, CATEGORY_HVAC = 0x40;\n",
            # Comments, and the lint's own fixtures.
            "flash/d.cpp": "// constexpr uint16_t CATEGORY_RACK = 2;\n",
            "tools/e.cpp": "constexpr uint16_t CATEGORY_RACK = 2;\n",
        })
        self.assertEqual((code, out), (0, ""))

    def test_a_home_without_bits_fails(self):
        code, out = self.run_check({"db/devcategory.h": "// nothing here\n"})
        self.assertEqual(code, 1, out)
        self.assertIn("db/devcategory.h: no device category bits found", out)




class CopiesByUse(unittest.TestCase):
    """A constant written in digits that meets a device's category word, whatever its name, or a
    bare number compared with one, fails; the home's names and numbers of other families pass."""

    run_check = CheckCodes.run_check

    def test_category_copies_are_caught(self):
        assert_each_caught(self, [
            ("a bit of the second word in digits", "screens/a.cpp",
             "bool Multi(int s) { return Db_getval(octl_generic_category, s, 2) & 1; }\n",
             "screens/a.cpp:1: Db_getval(octl_generic_category,s,2) & 1 meets a device category bit with a bare number"),
            ("a bit under a name of its own", "web/b.cpp",
             "constexpr uint16_t RACK_DEVICE = 0x0002;\nbool Rack(int s) { return Dev_category(s, 0) & RACK_DEVICE; }\n",
             "web/b.cpp:1: RACK_DEVICE = 2 is a device category bit of its own"),
            ("a word kept in a local", "vip/c.cpp",
             "constexpr uint16_t METER_BIT = 0x10;\nvoid F(int s)\n{\n    const uint16_t cat = Dev_category(s, 0);\n"
             "    if (cat == METER_BIT) {}\n}\n",
             "vip/c.cpp:1: METER_BIT = 16 is a device category bit of its own"),
            ("a word the block tests against the home", "db/d.cpp",
             "void F(uint16_t cat1)\n{\n    if (cat1 & DEV_CATEGORY1_PACK)\n        return;\n    if (cat1 == 8) {}\n}\n",
             "db/d.cpp:5: cat1 == 8 meets a device category bit with a bare number"),
            ("a case of a switch on the word", "screens/e.cpp",
             "constexpr uint16_t HVAC_WORD = 0x8;\nvoid F(int s)\n{\n    switch (Dev_category(s, 0)) {\n"
             "    case HVAC_WORD: break;\n    }\n}\n",
             "screens/e.cpp:1: HVAC_WORD = 8 is a device category bit of its own (it meets Dev_category(s,0) at "
             "screens/e.cpp:5)"),
        ])
        # A copy in a header, met in a source that includes it.
        code, out = self.run_check({"web/c.h": "constexpr uint16_t PACK_WORD = 0x2;\n",
                                    "web/k.cpp": "bool P(int s) { return (Dev_category(s, 0) & PACK_WORD) != 0; }\n"})
        self.assertIn("web/c.h:1: PACK_WORD = 2 is a device category bit of its own (it meets Dev_category(s,0) at "
                      "web/k.cpp:1)", out)

    def test_category_look_alikes_pass(self):
        code, out = self.run_check({
            "web/a.cpp": "bool Rack(int s) { return Dev_category(s, 0) & DEV_CATEGORY1_PACK; }\n"
                         "bool Any(int s) { return Dev_category(s, 0) != 0; }\n",
            # A number beyond the bits, and a category of another family.
            "screens/b.cpp": "constexpr int32_t GN_CHANNEL_CATEGORY = 100;\n"
                             "bool C(int s) { return Dev_category(s, 0) == GN_CHANNEL_CATEGORY; }\n"
                             "constexpr int32_t UNIT_CLASS_TEMP = 2;\nbool U(int32_t unit_category) { return unit_category == UNIT_CLASS_TEMP; }\n",
            # A word inferred in one function is not another function's word of the same name.
            "db/c.cpp": "void F(uint16_t cat)\n{\n    if (cat & DEV_CATEGORY1_PACK) {}\n}\n"
                        "void G(int32_t cat)\n{\n    if (cat == 3) {}\n}\n",
        })
        self.assertEqual((code, out), (0, ""))


STATUS_TYPES = ("#pragma once\nconstexpr int32_t STYPE_HVAC = 1;\nconstexpr int32_t STYPE_ZONE_DIMMER = 9;\n"
                "constexpr int32_t STYPE_LIGHTING_CIRCUIT = 10;\nconstexpr int32_t STYPE_DRIVE = 26;\n")
DIMENSION_KINDS = KINDS + "11 CP 9 CP\n12 GSP 100 -\n13 BPIDX 255 -\n14 NODE 120 -\n"


class StatusTypesAndDimensions(unittest.TestCase):
    """A second list of status types, or a dimension's count written by hand in the web's folders,
    fails; the one list, the generated sizes and numbers that are no such count pass."""

    def run_check(self, files):
        homes = {"web/engine/status_types.h": STATUS_TYPES, "db/params/dim_kinds.txt": DIMENSION_KINDS}
        return CheckCodes.run_check(self, {**homes, **files})

    def test_copies_are_found(self):
        cases = [
            ("a status type under another name", "web/system/a.cpp",
             "constexpr int32_t STYPE_LIGHTING = 10, STYPE_PANEL = 11;\n",
             "web/system/a.cpp:1: STYPE_LIGHTING = 10 is a status type of its own; "
             "name it from web/engine/status_types.h"),
            ("a short name of a listed type", "web/alarms/b.cpp", "enum : int32_t {\n    ST_HVAC = 1, ST_ZONE_C = 10,\n"
             "    ST_DRIVE = 26,\n};\n", "web/alarms/b.cpp:3: ST_DRIVE = 26 is a status type of its own"),
            ("a status type in a screen", "screens/c.cpp", "constexpr int32_t ROW_STATUS_TYPE = 9;\n",
             "screens/c.cpp:1: ROW_STATUS_TYPE = 9 is a status type of its own"),
            ("the compressors of a group", "web/common/d.cpp",
             "constexpr int32_t CASES = DIM_SIZE_CA, COMPRESSORS = 9;\n",
             "web/common/d.cpp:1: COMPRESSORS = 9 is the plant's dimension of its own; take DIM_SIZE_CP"),
            ("the node places", "web/history/e.cpp", "constexpr int32_t NODE_SLOTS = 120;\n",
             "web/history/e.cpp:1: NODE_SLOTS = 120 is the plant's dimension of its own; take DIM_SIZE_OCTL"),
            ("the calculated points", "screens/f.h", "constexpr int32_t CALPT_COUNT = 96;\n",
             "screens/f.h:1: CALPT_COUNT = 96 is the plant's dimension of its own; take DIM_SIZE_CALPT"),
            ("the schedules", "web/hvac/g.h", "constexpr int32_t GSP_SCHEDULES = 100;\n",
             "web/hvac/g.h:1: GSP_SCHEDULES = 100 is the plant's dimension of its own; take DIM_SIZE_GSP"),
            ("the point slots", "format/h.cpp", "constexpr int32_t POINTS_PER_KIND = 255;\n",
             "format/h.cpp:1: POINTS_PER_KIND = 255 is the plant's dimension of its own; take DIM_SIZE_BPIDX"),
            ("the node places in a folder below the web's", "control/e.cpp", "constexpr int32_t NODE_SLOTS = 120;\n",
             "control/e.cpp:1: NODE_SLOTS = 120 is the plant's dimension of its own; take DIM_SIZE_OCTL"),
            ("the calculated points in the database", "db/i.h", "constexpr int32_t CAL_POINT_COUNT = 96;\n",
             "db/i.h:1: CAL_POINT_COUNT = 96 is the plant's dimension of its own; take DIM_SIZE_CALPT"),
            ("the schedules of a benchmark", "bench/j.cpp", "constexpr int SLOTS = 12, SCHEDULES = 100;\n",
             "bench/j.cpp:1: SCHEDULES = 100 is the plant's dimension of its own; take DIM_SIZE_GSP"),
            ("the node places of a fuzz target", "fuzz/k.cpp", "constexpr int32_t NODES = 120;\n",
             "fuzz/k.cpp:1: NODES = 120 is the plant's dimension of its own; take DIM_SIZE_OCTL"),
        ]
        assert_each_caught(self, cases)

    def test_the_rest_passes(self):
        code, out = self.run_check({
            # Status types by their names; the one list is their home.
            "web/system/a.cpp": "ch.Int(\"stype\", STYPE_LIGHTING_CIRCUIT);\n",
            # ST_ names that are no status type (a screen's rows, a state), a status type number
            # outside the list, and a status code that is no type.
            "screens/b.cpp": "constexpr int32_t ST_ROW2 = 14, ST_BITS = 18, ST_LEVEL0 = 26;\n"
                             "constexpr int32_t ST_ACKED = 1;\nconstexpr int32_t STYPE_SPARE = 8;\n"
                             "constexpr int32_t STATUS_ERROR = 10;\n",
            # Dimensions from the generated sizes; markers and byte limits of 255; a text size of 96;
            # a percentage of 100 and a count of another dimension under a node's name.
            "web/c.cpp": "constexpr int32_t COMPRESSORS = DIM_SIZE_CP, NODES = DIM_SIZE_OCTL;\n"
                         "constexpr int32_t ANY_POINT_KIND = 255, BDPT_ANY_KIND = 255, POINT_KIND_NONE = 255;\n"
                         "constexpr uint8_t SLOT_UNUSED = 255;\nconstexpr int32_t BYTE_MAX = 255;\n"
                         "constexpr size_t TEXT_SIZE = 96;\nconstexpr int32_t PERCENT = 100;\n"
                         "constexpr int32_t CAL_NO_NODE = 255;\nconstexpr int32_t ROW_LAST = 16;\n",
            # A compressor count of another machine; another count of the same number.
            "screens/d.cpp": "constexpr int32_t COMPRESSORS = 16;\n",
            "bench/e.cpp": "constexpr int32_t BOARDS = 120, ASSIGNED_POINTS = 100;\n",
            # Folders below the database's, which cannot include the generated sizes, and the tests.
            "kernel/f.h": "constexpr int32_t NODE_SLOTS = 120;\n",
            "host/g.h": "constexpr int32_t POINTS = 255;\n",
            "tests/db/h.cpp": "constexpr int32_t CAL_POINT_COUNT = 96;\n",
        })
        self.assertEqual((code, out), (0, ""))

    def test_a_list_without_status_types_fails(self):
        code, out = self.run_check({"web/engine/status_types.h": "#pragma once\n"})
        self.assertEqual(code, 1, out)
        self.assertIn("web/engine/status_types.h: no status types found", out)


ALARM_CLASSES = ("#pragma once\nenum class ALARM_CLASS : uint8_t {\n    ALARM_CLASS_CASE_NODE = 0,\n"
                 "    ALARM_CLASS_CIRCUIT = 9,\n    ALARM_CLASS_SYSTEM = 12,\n    ALARM_CLASS_POWER_METER = 27,\n};\n"
                 "using enum ALARM_CLASS;\n")
ALARM_LISTS = "#pragma once\nconstexpr int32_t ALARM_LIST_RACK_OTHER = 8;\nconstexpr int32_t ALARM_LIST_RACK = 10;\n"
NODE_VIEWS = ("#pragma once\nenum NODE_VIEW : int32_t {\n    NODE_VIEW_ALL = 0,\n    NODE_VIEW_FIRST_KIND = 6,\n"
              "    NODE_VIEW_RTC = 11,\n    NODE_VIEW_GENERIC = 22,\n};\n")


class ListClassesAndViews(unittest.TestCase):
    """A class of the alarm configuration list or a view of the node status screen given a number
    of its own in the web's or the screens' folders fails; the lists, the alarm code and other
    classes and views pass."""

    def run_check(self, files):
        homes = {"db/alarmclass.h": ALARM_CLASSES + ALARM_LISTS,
                 "screens/common/node_status_views.h": NODE_VIEWS}
        return CheckCodes.run_check(self, {**homes, **files})

    def test_copies_are_found(self):
        cases = [
            ("a list class of the web", "web/alarms/a.h",
             "constexpr int32_t LIST_CLASS_CIRCUIT = 9, LIST_CLASS_X = 3;\n",
             "web/alarms/a.h:1: LIST_CLASS_CIRCUIT = 9 is an alarm list class of its own; name it from ALARM_CLASS"),
            ("a gathering list of a screen", "screens/common/b.cpp", "constexpr int32_t CLASS_GN_RACK = 10;\n",
             "screens/common/b.cpp:1: CLASS_GN_RACK = 10 is an alarm list class of its own"),
            ("an alarm class under the alarm code's prefix", "screens/hvac/c.cpp",
             "constexpr int32_t ALARM_CLASS_CASE = 0;\n",
             "screens/hvac/c.cpp:1: ALARM_CLASS_CASE = 0 is an alarm list class of its own"),
            ("a node view", "screens/hvac/d.cpp", "constexpr int32_t NODE_TYPE_FILTER_RTC = 11;\n",
             "screens/hvac/d.cpp:1: NODE_TYPE_FILTER_RTC = 11 is a node status view of its own; "
             "name it from screens/common/node_status_views.h"),
        ]
        assert_each_caught(self, cases)

    def test_the_rest_passes(self):
        code, out = self.run_check({
            # The classes and views by their names.
            "screens/alarms/a.cpp": "Gl_putval(ALARM_CLASS_CIRCUIT, list_class);\nBuild_rows(NODE_VIEW_ALL);\n",
            # A class or a view name outside the lists, and names of other classes and views.
            "screens/points/b.cpp": "constexpr uint8_t CLASS_LINE = 1;\nconstexpr int32_t NODE_VIEW_SPARE = 5;\n"
                                    "constexpr uint8_t UNIT_CLASS_PERCENT = 9;\nconstexpr int32_t VIEW_SLOTS = 6;\n",
            # The alarm code, below the web, keeps its own numbers.
            "alarm/c.cpp": "constexpr int32_t CLASS_CIRCUIT = 9;\n",
        })
        self.assertEqual((code, out), (0, ""))

    def test_lists_without_entries_fail(self):
        for home, message in (("db/alarmclass.h", "db/alarmclass.h: no alarm list classes found"),
                              ("screens/common/node_status_views.h",
                               "screens/common/node_status_views.h: no node status views found")):
            with self.subTest(home):
                code, out = self.run_check({home: "#pragma once\n"})
                self.assertEqual(code, 1, out)
                self.assertIn(message, out)


if __name__ == "__main__":
    unittest.main()
