#!/usr/bin/env python3
"""The parameter table generator refuses data that would make a wrong table."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

GEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'gen_params.py')
REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# The compiler of the build (CTest passes it); the compile checks are skipped without one.
CXX = os.environ.get('QZ_CXX') or shutil.which('g++') or shutil.which('c++')

KINDS = '0 NONE 1 -\n1 RK 5 RK\n2 SG 5 *\n'
LAYOUT = ('memory_size 0x1000\nheader_size 256\nheap_min 0x100\nvirtual_base 0x01000000\n'
          'type_rows b 0-9\ntype_rows w 10-14\ntype_rows f 15-29\ntype_rows f4 30-34\n'
          'type_rows t 35-39\ntype_rows i 40-44\ntype_rows s 45-49\ntype_rows a 50-50\n')
PARAMS = ('1000 parm_addr i RK\n1001 refr_rack_exists b RK\n1002 rfsg_name s16 SG\n'
          '1003 rtc_addr b SG\n9899 end_of_db b\n')
FIELDS = ('* : min=0 max=255 def=0 mem=0 store=0xe4 type=0 role=255 kind=255 vclass=255\n'
          'parm_addr : min=-1 max=100000 type=40\n'
          'rfsg_name : min=32 type=46\n'
          'rtc_addr : role=0 kind=5 vclass=2 mask="AH%02dRT00"\n')


class GeneratorRefusals(unittest.TestCase):
    def run_gen(self, params=PARAMS, fields=FIELDS, kinds=KINDS, layout=LAYOUT, keep=None,
                value_types=None):
        with tempfile.TemporaryDirectory() as tmp:
            data = os.path.join(tmp, 'params')
            os.makedirs(os.path.join(data, 'fields'))
            files = [('parameters.txt', params), ('dim_kinds.txt', kinds), ('layout.txt', layout),
                     ('fields/a.txt', fields)]
            if value_types is not None:
                files.append(('value_types.txt', value_types))
            for name, text in files:
                with open(os.path.join(data, name), 'w') as f:
                    f.write(text)
            out = os.path.join(keep or tmp, 'gen', 'db_gen')
            res = subprocess.run([sys.executable, GEN, '--data', data, '--out', out],
                                 capture_output=True, text=True)
            made = os.path.exists(os.path.join(out, 'parm_table.cpp'))
            return res.returncode, res.stderr, made

    def assert_refused(self, message, **data):
        code, err, made = self.run_gen(**data)
        self.assertNotEqual(code, 0)
        self.assertFalse(made)
        self.assertIn(message, err)

    def test_good_fixture_builds(self):
        code, err, made = self.run_gen()
        self.assertEqual(code, 0, err)
        self.assertTrue(made)

    def test_rows_are_named_for_their_storage_class(self):
        # Named rows (also in a list) take a class; a name pattern may set other fields.
        fields = FIELDS + ('refr_rack_exists,rfsg_name : mem=0x01 store=0x04\n'
                           'rfsg_* : max=200\n')
        code, err, made = self.run_gen(fields=fields)
        self.assertEqual(code, 0, err)
        self.assertTrue(made)

    def test_list_valued_row_carries_its_lists(self):
        with tempfile.TemporaryDirectory() as tmp:
            code, err, _made = self.run_gen(
                fields=FIELDS + 'refr_rack_exists : type=5 lists=7500,7433\n', keep=tmp)
            self.assertEqual(code, 0, err)
            with open(os.path.join(tmp, 'gen', 'db_gen', 'parm_table.cpp')) as f:
                table = f.read()
        self.assertIn('const uint16_t lists_1[] = {7500, 7433, 0};', table)
        row = re.search(r'\{\.pnum = 1001,[^\n]*', table).group(0)
        self.assertIn('.ext = lists_1', row)
        self.assertIn('.type_row = 5', row)

    def test_refusals(self):
        cases = [
            ('numbers do not ascend',
             dict(params=PARAMS.replace('1001 refr', '1003 refr'))),
            ('name given twice',
             dict(params=PARAMS.replace('rfsg_name', 'refr_rack_exists'),
                  fields=FIELDS.replace('rfsg_name :', 'refr_rack_exists :'))),
            ('number outside',
             dict(params=PARAMS.replace('9899 end_of_db', '9900 end_of_db'))),
            ('does not fit the element width',
             dict(fields=FIELDS + 'refr_rack_exists : max=256\n')),
            ('does not fit the element width',
             dict(fields=FIELDS + 'refr_rack_exists : def=-1\n')),
            ('min 5 above max 4',
             dict(fields=FIELDS + 'refr_rack_exists : min=5 max=4\n')),
            ('unknown dimension kind "CT"',
             dict(params=PARAMS.replace('s16 SG', 's16 CT'))),
            ('unknown element type',
             dict(params=PARAMS.replace('s16 SG', 'x SG'))),
            ('element size 65',
             dict(params=PARAMS.replace('s16 SG', 's65 SG'))),
            ('does not store element type',
             dict(fields=FIELDS + 'rfsg_name : type=0\n')),
            ('matches no parameter',
             dict(fields=FIELDS + 'rfsg_nmae : max=100\n')),
            ('no rule gives "vclass"',
             dict(fields=FIELDS.replace(' vclass=255', ''))),
            ('storage does not fit the database memory',
             dict(layout=LAYOUT.replace('heap_min 0x100', 'heap_min 0xf00'))),
            ('the last row must be a static row',
             dict(fields=FIELDS + 'end_of_db : mem=1\n')),
            # An absent heap row stands for the constant default: no rule may vary it.
            ('a heap row with a default rule',
             dict(fields=FIELDS + 'rfsg_name : store=0xf4 rule=Default_rfsg_name\n')),
            ('the heap rows of a large plant need',
             dict(fields=FIELDS + 'rfsg_name : store=0xf4\n',
                  params=PARAMS.replace('s16 SG', 's64 SG'),
                  layout=LAYOUT.replace('heap_min 0x100', 'heap_min 0x40').replace(
                      'memory_size 0x1000', 'memory_size 0x200'))),
            ('plant size for unknown dimension kind "CT"',
             dict(layout=LAYOUT + 'plant CT 3\n')),
            # The column naming the type a parameter holds: one, last, an identifier, on an
            # integer element.
            ('one holds=TYPE, after the dimension kinds',
             dict(params=PARAMS.replace('b RK', 'b holds=A RK'))),
            ('one holds=TYPE, after the dimension kinds',
             dict(params=PARAMS.replace('b RK', 'b RK holds=A holds=B'))),
            ('bad type name "2A"',
             dict(params=PARAMS.replace('b RK', 'b RK holds=2A'))),
            ('holds= of a s16 element',
             dict(params=PARAMS.replace('s16 SG', 's16 SG holds=A'))),
        ]
        # Address masks: plain characters and "%02d", one per dimension, a tag's length.
        for mask in ('AH%sRT00', 'AH%dRT00', 'AH%2dRT00', 'AH%02xRT00', 'AH%%%02d', 'AH%n',
                     'AH%02', 'AH%'):
            cases.append(('conversion other than "%02d"',
                          dict(fields=FIELDS + "rtc_addr : mask='%s'\n" % mask)))
        cases += [
            ('more conversions than dimensions',
             dict(fields=FIELDS + 'rtc_addr : mask="AH%02dRT%02d"\n')),
            ('gives 17 characters, a tag holds 16',
             dict(fields=FIELDS + 'rtc_addr : mask="ZZ00RK00AH00HS0%02d"\n')),
            ('not plain text',
             dict(fields=FIELDS + 'rtc_addr : mask="AH\u00e9%02d"\n')),
            ('not plain text',
             dict(fields=FIELDS + "rtc_addr : mask='AH\\\\%02d'\n")),
            ('no point assignment',
             dict(fields=FIELDS + 'rtc_addr : role=255\n')),
            # A name pattern decides no storage class: "*_exists" would make a setting a
            # runtime row, "refr_*" one a heap row.
            ('the name pattern "*_exists" changes the storage class of refr_rack_exists (S to R)',
             dict(fields=FIELDS + '*_exists : mem=0x01 store=0x04\n')),
            ('the name pattern "refr_*" changes the storage class of refr_rack_exists (S to M)',
             dict(fields=FIELDS + 'refr_* : store=0xf4\n')),
            ('the name pattern "rfsg_name,refr_*" changes the storage class',
             dict(fields=FIELDS + 'rfsg_name,refr_* : mem=0x01 store=0x04\n')),
            ('a point assignment (role 0) is a setting and cannot be a runtime row',
             dict(fields=FIELDS + 'rtc_addr : mem=0x01 store=0x04\n')),

            # List-valued rows: a byte of data-type row 5 names its lists by screen-list id.
            ('data-type row 4 needs a list table',
             dict(fields=FIELDS + 'refr_rack_exists : type=4\n')),
            ('data-type row 5 without lists',
             dict(fields=FIELDS + 'refr_rack_exists : type=5\n')),
            ('lists on data-type row 0, not 5',
             dict(fields=FIELDS + 'refr_rack_exists : lists=7500\n')),
            ('list id 7374 outside 7375-7702',
             dict(fields=FIELDS + 'refr_rack_exists : type=5 lists=7500,7374\n')),
            ('does not store element type',
             dict(fields=FIELDS + 'parm_addr : type=5 lists=7500\n')),
            ('more than one extra description',
             dict(fields=FIELDS + 'rtc_addr : type=5 lists=7500\n')),

            # Typed indexes: a family with a home, a dimension of the row, every row of the
            # dimension typed alike, the key=value columns last.
            ('names "NOPE", not a family with a home',
             dict(params=PARAMS.replace('b RK', 'b RK index=RK:NOPE'))),
            ('"SG" is not a dimension of the row',
             dict(params=PARAMS.replace('b RK', 'b RK index=SG:BDPT_KIND'))),
            ('parm_addr: dimension RK is indexed by BDPT_KIND in refr_rack_exists',
             dict(params=PARAMS.replace('b RK', 'b RK index=RK:BDPT_KIND'))),
            ('the key=value columns follow the dimension kinds',
             dict(params=PARAMS.replace('i RK', 'i index=RK:BDPT_KIND RK'))),
            ('unknown column "size=4"',
             dict(params=PARAMS.replace('b RK', 'b RK size=4'))),
        ]
        for message, data in cases:
            with self.subTest(message):
                self.assert_refused(message, **data)

    def test_value_types(self):
        # A sensor assignment and the analogue value type beside the fixture's rows.
        params = PARAMS.replace('9899 end_of_db b\n', '1004 rfct_case_temp b SG\n'
                                '4565 anlg_value_type b RK\n9899 end_of_db b\n')
        fields = FIELDS + ('rfct_case_temp : role=0 kind=2 vclass=0\n'
                           'anlg_value_type : min=1 max=94\n')
        code, err, made = self.run_gen(params=params, fields=fields,
                                       value_types='rfct_case_temp anlg 5\n')
        self.assertEqual(code, 0, err)
        cases = [
            ('unknown parameter "rfct_nope"', 'rfct_nope anlg 1\n', fields),
            ('rtc_addr is no anlg point assignment', 'rtc_addr anlg 1\n', fields),
            ('code 95 outside the limits of anlg_value_type', 'rfct_case_temp anlg 95\n', fields),
            ('expected name, "digi" or "anlg", code', 'rfct_case_temp volt 1\n', fields),
            ('rfct_case_temp given twice', 'rfct_case_temp anlg 1\nrfct_case_temp anlg 2\n', fields),
            ('names the change action Other already', 'rfct_case_temp anlg 1\n',
             fields + 'rfct_case_temp : change=Other\n'),
        ]
        for message, text, f in cases:
            with self.subTest(message):
                self.assert_refused(message, params=params, fields=f, value_types=text)


@unittest.skipUnless(CXX, 'no C++ compiler')
class GeneratedSourceCompiles(unittest.TestCase):
    """The generated table compiles against the record declarations of db/parmdef.h, and a
    record whose fields change order no longer compiles: rows name their fields."""

    def compile_table(self, parmdef_edit=None, flags=()):
        with tempfile.TemporaryDirectory() as tmp:
            code, err, made = GeneratorRefusals().run_gen(keep=tmp)
            self.assertEqual(code, 0, err)
            inc = [os.path.join(tmp, 'gen'), REPO]
            if parmdef_edit:
                with open(os.path.join(REPO, 'db', 'parmdef.h')) as f:
                    text = parmdef_edit(f.read())
                os.makedirs(os.path.join(tmp, 'edited', 'db'))
                with open(os.path.join(tmp, 'edited', 'db', 'parmdef.h'), 'w') as f:
                    f.write(text)
                inc.insert(0, os.path.join(tmp, 'edited'))
            use = os.path.join(tmp, 'use.cpp')
            with open(use, 'w') as f:
                f.write('#include "db_gen/pv.h"\nint f() { return pv::refr_rack_exists(9); }\n')
            res = subprocess.run(
                [CXX, '-std=c++20', '-fsyntax-only'] + list(flags)
                + ['-I' + d for d in inc]
                + [os.path.join(tmp, 'gen', 'db_gen', 'parm_table.cpp'), use],
                capture_output=True, text=True)
            return res.returncode, res.stderr

    def test_generated_table_compiles(self):
        code, err = self.compile_table(flags=('-Wall', '-Wextra', '-Werror'))
        self.assertEqual(code, 0, err)

    def expect_compiles_then_refused(self, tmp, good, bad):
        """The use of the generated headers compiles, and with the bad line added does not."""
        for body, ok in ((good, True), (good + bad, False)):
            use = os.path.join(tmp, 'use.cpp')
            with open(use, 'w') as f:
                f.write(body)
            res = subprocess.run([CXX, '-std=c++20', '-fsyntax-only', '-Wall', '-Werror',
                                  '-I' + os.path.join(tmp, 'gen'), '-I' + REPO, use],
                                 capture_output=True, text=True)
            self.assertEqual(res.returncode == 0, ok, res.stderr)

    def test_a_held_type_is_what_the_accessors_give(self):
        # A row with holds=TYPE gives and takes TYPE; comparing it with a number stops the build.
        values = ('#pragma once\n#include <cstdint>\n'
                  'enum class RACK_STATE : uint8_t { RACK_STATE_OFF = 0, RACK_STATE_ON = 1 };\n'
                  'using enum RACK_STATE;\n'
                  'template <class E>\nconstexpr E Param_value_from_number(int32_t n) { return static_cast<E>(n); }\n'
                  'constexpr int32_t Param_value_number(RACK_STATE v) { return static_cast<int32_t>(v); }\n')
        good = ('#include <type_traits>\n#include "db_gen/pv.h"\n'
                'static_assert(std::is_same_v<PARM_HOLDS<refr_rack_exists>::type, RACK_STATE>);\n'
                'bool f() { pv::refr_rack_exists(1) = RACK_STATE_ON; '
                'return pv::refr_rack_exists(0) == RACK_STATE_ON; }\n')
        bad = 'bool g() { return pv::refr_rack_exists(0) == 1; }\n'
        with tempfile.TemporaryDirectory() as tmp:
            code, err, _made = GeneratorRefusals().run_gen(
                params=PARAMS.replace('b RK', 'b RK holds=RACK_STATE'), keep=tmp)
            self.assertEqual(code, 0, err)
            with open(os.path.join(tmp, 'gen', 'db_gen', 'param_values.h'), 'w') as f:
                f.write(values)
            self.expect_compiles_then_refused(tmp, good, bad)

    def test_a_held_type_with_a_home_of_its_own_is_included_from_there(self):
        # A family defined by hand (the point kinds) is included from its own header, not from the
        # generated value families: the accessors give its members, a number stops the build.
        good = ('#include <type_traits>\n#include "db_gen/pv.h"\n'
                'static_assert(std::is_same_v<PARM_HOLDS<refr_rack_exists>::type, BDPT_KIND>);\n'
                'bool f() { pv::refr_rack_exists(1) = BDPT_KIND_SI; '
                'return pv::refr_rack_exists(0) == BDPT_KIND_OI; }\n')
        bad = 'bool g() { return pv::refr_rack_exists(0) == 2; }\n'
        with tempfile.TemporaryDirectory() as tmp:
            code, err, _made = GeneratorRefusals().run_gen(
                params=PARAMS.replace('b RK', 'b RK holds=BDPT_KIND'), keep=tmp)
            self.assertEqual(code, 0, err)
            self.expect_compiles_then_refused(tmp, good, bad)

    def test_a_typed_index_takes_its_family_only(self):
        # A dimension typed by index=KIND:TYPE takes a member as its index, in pv::, pvn:: and
        # pv::set::, checked against the dimension; a number there stops the build.
        good = ('#include "db_gen/pv.h"\n#include "db_gen/pvn.h"\n'
                'bool f() { pv::refr_rack_exists(BDPT_KIND_RO) = 3; pv::parm_addr(BDPT_KIND_VO) = 7; '
                'const uint32_t faults = pv::index_faults; pv::refr_rack_exists(BDPT_KIND_59X) = 1; '
                'return pvn::refr_rack_exists(BDPT_KIND_RO) == 3 && pv::ptr::refr_rack_exists()[1] == 3 && '
                'pv::index_faults == faults + 1; }\n')
        bad = 'int g() { return pv::refr_rack_exists(1); }\n'
        typed = PARAMS.replace('b RK', 'b RK index=RK:BDPT_KIND').replace('i RK', 'i RK index=RK:BDPT_KIND')
        with tempfile.TemporaryDirectory() as tmp:
            code, err, _made = GeneratorRefusals().run_gen(params=typed, keep=tmp)
            self.assertEqual(code, 0, err)
            self.expect_compiles_then_refused(tmp, good, bad)

    def test_a_held_type_wider_than_its_element_converts_at_the_accessors(self):
        # A byte that holds a family of a wider type (the alarm definitions): the accessors give
        # the member by value, pv::raw:: assigns one, pv::set:: takes one, and the stored byte is
        # its number; comparing with a number stops the build.
        codes = ('#pragma once\n#include <cstdint>\n'
                 'enum class ALARM_DEF_NUM : int32_t { ALARM_DEF_A = 0, ALARM_DEF_B = 7 };\n'
                 'using enum ALARM_DEF_NUM;\n'
                 'constexpr ALARM_DEF_NUM Alarm_def_from_number(int32_t n) '
                 '{ return static_cast<ALARM_DEF_NUM>(n); }\n'
                 'constexpr int32_t Alarm_def_number(ALARM_DEF_NUM d) { return static_cast<int32_t>(d); }\n')
        good = ('#include <type_traits>\n#include "db_gen/pv.h"\n#include "db_gen/pvn.h"\n'
                'static_assert(std::is_same_v<PARM_HOLDS<refr_rack_exists>::type, ALARM_DEF_NUM>);\n'
                'static_assert(std::is_same_v<decltype(pv::refr_rack_exists(0)), ALARM_DEF_NUM>);\n'
                'static_assert(PARM_HOLDS<refr_rack_exists>::from_number(7) == ALARM_DEF_B);\n'
                'bool f() { pv::raw::refr_rack_exists(1) = ALARM_DEF_B; pv::set::refr_rack_exists(2, ALARM_DEF_B); '
                'ALARM_DEF_NUM d = pv::raw::refr_rack_exists(1); '
                'return pv::ptr::refr_rack_exists()[1] == 7 && d == ALARM_DEF_B && '
                'pvn::refr_rack_exists(2) == ALARM_DEF_B; }\n')
        bad = 'bool g() { return pv::refr_rack_exists(0) == 7; }\n'
        fields = FIELDS + 'refr_rack_exists : mem=0x00 store=0x10\n'
        with tempfile.TemporaryDirectory() as tmp:
            code, err, _made = GeneratorRefusals().run_gen(
                params=PARAMS.replace('b RK', 'b RK holds=ALARM_DEF_NUM'), fields=fields, keep=tmp)
            self.assertEqual(code, 0, err)
            with open(os.path.join(tmp, 'gen', 'db_gen', 'alarm_def_codes.h'), 'w') as f:
                f.write(codes)
            self.expect_compiles_then_refused(tmp, good, bad)

    def test_swapped_record_fields_stop_the_compile(self):
        def swap(text):
            a = re.search(r'\n( *int32_t min_value;[^\n]*)', text)
            b = re.search(r'\n( *int32_t max_value;[^\n]*)', text)
            self.assertTrue(a and b)
            return (text[:a.start(1)] + b.group(1) + text[a.end(1):b.start(1)] + a.group(1)
                    + text[b.end(1):])
        code, err = self.compile_table(swap)
        self.assertNotEqual(code, 0)
        self.assertIn('designator order', err)


# A program over the accessors by object number: a plain row of one dimension, a row of two, a
# text row and a numeric row kept in the heap (its writer stores the element it changed).
NUMBERED_PARAMS = PARAMS.replace('9899 end_of_db b\n', '1004 rfct_pair w RK SG\n'
                                 '1005 rfsg_count b SG\n9899 end_of_db b\n')
NUMBERED_FIELDS = FIELDS + 'rfsg_name,rfsg_count : store=0xf4\nrfct_pair : type=10\n'
NUMBERED_USE = r"""
#include <climits>
#include <cstdio>
#include "db_gen/pvn.h"

DB_MEMORY db_memory;
alignas(16) unsigned char db_work[DB_WORK_SIZE > 0 ? DB_WORK_SIZE : 16];
static int stores = 0;
static uint32_t stored_element = 0;
void Db_heap_store_element(int32_t, uint32_t element) { ++stores; stored_element = element; }

#define EXPECT(c) do { if (!(c)) { std::printf("line %d: %s\n", __LINE__, #c); return 1; } } while (0)

int main()
{
    // Every number from 1 to the count reaches the element of its position.
    for (int32_t r = 1; r <= 5; ++r) {
        EXPECT(&pvn::refr_rack_exists(r) == &pv::refr_rack_exists(r - 1));
        EXPECT(&pvn::rfsg_name(r) == &pv::rfsg_name(r - 1));
        for (int32_t s = 1; s <= 5; ++s)
            EXPECT(&pvn::rfct_pair(r, s) == &pv::rfct_pair(r - 1, s - 1));
    }
    EXPECT(pv::index_faults == 0);

    // A number outside 1..count is one fault, lands in the scratch slot and changes no element.
    const int32_t bad[] = {0, 6, -1, INT_MIN, INT_MAX};
    uint32_t faults = 0;
    for (int32_t n : bad) {
        pvn::refr_rack_exists(n) = 7;
        EXPECT(pv::index_faults == faults + 1);
        EXPECT(static_cast<void*>(&pvn::refr_rack_exists(n)) == pv::fault_scratch);
        EXPECT(pvn::refr_rack_exists(n) == 0);
        pvn::rfct_pair(1, n) = 7;
        pvn::rfct_pair(n, 1) = 7;
        faults += 5;
        EXPECT(pv::index_faults == faults);
    }
    for (int32_t r = 1; r <= 5; ++r) {
        EXPECT(pvn::refr_rack_exists(r) == 0);
        for (int32_t s = 1; s <= 5; ++s)
            EXPECT(pvn::rfct_pair(r, s) == 0);
    }

    // The writer of a heap row stores the element at the number's position, and refuses 0.
    faults = pv::index_faults;
    pvn::set::rfsg_count(3, 9);
    EXPECT(pv::rfsg_count(2) == 9 && stores == 1 && stored_element == 2);
    pvn::set::rfsg_count(0, 9);
    pvn::set::rfsg_count(6, 9);
    EXPECT(stores == 1 && pv::index_faults == faults + 2);
    const char name[16] = "north";
    pvn::set::rfsg_name(5, name);
    EXPECT(pv::rfsg_name(4)[0] == 'n' && stores == 2 && stored_element == 4);
    return 0;
}
"""


@unittest.skipUnless(CXX, 'no C++ compiler')
class AccessorsByNumber(unittest.TestCase):
    """pvn::NAME(numbers) is pv::NAME at the numbers' positions, with pv's checks and fault slot."""

    def test_numbers_reach_their_positions(self):
        with tempfile.TemporaryDirectory() as tmp:
            code, err, made = GeneratorRefusals().run_gen(
                params=NUMBERED_PARAMS, fields=NUMBERED_FIELDS, keep=tmp)
            self.assertEqual(code, 0, err)
            use = os.path.join(tmp, 'use.cpp')
            with open(use, 'w') as f:
                f.write(NUMBERED_USE)
            exe = os.path.join(tmp, 'use')
            # Undefined behaviour stops the program: the most negative number must not overflow.
            res = subprocess.run([CXX, '-std=c++20', '-Wall', '-Wextra', '-Werror',
                                  '-fsanitize=undefined', '-fno-sanitize-recover',
                                  '-I' + os.path.join(tmp, 'gen'), '-I' + REPO, use, '-o', exe],
                                 capture_output=True, text=True)
            self.assertEqual(res.returncode, 0, res.stderr)
            res = subprocess.run([exe], capture_output=True, text=True)
            self.assertEqual(res.returncode, 0, res.stdout + res.stderr)


if __name__ == '__main__':
    unittest.main()
