#!/usr/bin/env python3
"""The parameter table generator refuses data that would make a wrong table."""

import os
import subprocess
import sys
import tempfile
import unittest

GEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'gen_params.py')

KINDS = '0 NONE 1 -\n1 RK 5 RK\n2 SG 5 *\n'
LAYOUT = ('memory_size 0x1000\nheader_size 256\nheap_min 0x100\nvirtual_base 0x01000000\n'
          'type_rows b 0-9\ntype_rows w 10-14\ntype_rows f 15-29\ntype_rows f4 30-34\n'
          'type_rows t 35-39\ntype_rows i 40-44\ntype_rows s 45-49\ntype_rows a 50-50\n')
PARAMS = '1000 parm_addr i RK\n1001 refr_rack_exists b RK\n1002 rfsg_name s16 SG\n9899 end_of_db b\n'
FIELDS = ('* : min=0 max=255 def=0 mem=0 store=0xe4 type=0 role=255 kind=255 vclass=255\n'
          'parm_addr : min=-1 max=100000 type=40\n'
          'rfsg_name : min=32 type=46\n')


class GeneratorRefusals(unittest.TestCase):
    def run_gen(self, params=PARAMS, fields=FIELDS, kinds=KINDS, layout=LAYOUT):
        with tempfile.TemporaryDirectory() as tmp:
            data = os.path.join(tmp, 'params')
            os.makedirs(os.path.join(data, 'fields'))
            for name, text in (('parameters.txt', params), ('dim_kinds.txt', kinds),
                               ('layout.txt', layout), ('fields/a.txt', fields)):
                with open(os.path.join(data, name), 'w') as f:
                    f.write(text)
            out = os.path.join(tmp, 'out')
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
        ]
        for message, data in cases:
            with self.subTest(message):
                self.assert_refused(message, **data)


if __name__ == '__main__':
    unittest.main()
