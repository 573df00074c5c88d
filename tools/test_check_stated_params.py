#!/usr/bin/env python3
"""The check of stated limits and defaults finds every disagreement with the table."""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, 'check_stated_params.py')
sys.path.insert(0, HERE)
from test_gen_params import KINDS, LAYOUT  # noqa: E402

PARAMS = ('1000 parm_addr i RK\n1001 rfsg_temp_target f SG\n1002 refr_num_of_racks b\n'
          '9899 end_of_db b\n')
FIELDS = ('* : min=0 max=255 def=0 mem=0 store=0xe4 type=0 role=255 kind=255 vclass=255\n'
          'parm_addr : min=-1 max=100000 type=40\n'
          'rfsg_temp_target : min=-500 max=1000 def=215 type=18\n'
          'refr_num_of_racks : max=5\n')
AGREES = ('# a comment line\n'
          'rfsg_temp_target   -50.0  100  21.5  suction targets\n'
          'refr_num_of_racks  0      0x5  -     rack structure\n'
          'parm_addr          -1     -    -     definition table\n')

class StatedCheck(unittest.TestCase):
    def run_check(self, stated, fields=FIELDS):
        with tempfile.TemporaryDirectory() as tmp:
            data = os.path.join(tmp, 'params')
            os.makedirs(os.path.join(data, 'fields'))
            for name, text in (('parameters.txt', PARAMS), ('dim_kinds.txt', KINDS),
                               ('layout.txt', LAYOUT), ('fields/a.txt', fields),
                               ('stated.txt', stated)):
                with open(os.path.join(data, name), 'w') as f:
                    f.write(text)
            res = subprocess.run([sys.executable, CHECK, '--data', data],
                                 capture_output=True, text=True)
            return res.returncode, res.stderr

    def test_agreeing_statements_pass(self):
        code, err = self.run_check(AGREES)
        self.assertEqual(code, 0, err)
        # Tenths written as such compare as they stand.
        code, err = self.run_check('rfsg_temp_target - - 215t suction targets\n')
        self.assertEqual(code, 0, err)

    def test_disagreements_are_reported(self):
        cases = [
            ('default is 215 in the table, stated 220',
             'rfsg_temp_target - - 22.0 suction targets\n'),
            ('highest value is 5 in the table, stated 4',
             'refr_num_of_racks 0 4 - rack structure\n'),
            ('lowest value is -500 in the table, stated -5',
             'rfsg_temp_target -5t - - suction targets\n'),
            ('is no parameter of the table', 'rfsg_temp_trget - - 1 suction targets\n'),
            ('was stated before', AGREES + 'parm_addr - - 0 again\n'),
            ('expected name, min, max, default and where', 'refr_num_of_racks 0 5 0\n'),
            ('bad def "2.15"', 'rfsg_temp_target - - 2.15 suction targets\n'),
            ('bad max "five"', 'refr_num_of_racks 0 five - rack structure\n'),
        ]
        for message, stated in cases:
            with self.subTest(message):
                code, err = self.run_check(stated)
                self.assertEqual(code, 1)
                self.assertIn(message, err)
        # A table that changed under its statement is caught.
        code, err = self.run_check(AGREES, FIELDS.replace('def=215', 'def=200'))
        self.assertEqual(code, 1)
        self.assertIn('suction targets', err)

    def test_defaults_outside_their_limits_are_reported_unless_stated(self):
        fields = FIELDS + 'refr_num_of_racks : min=1\n'
        code, err = self.run_check('refr_num_of_racks 1 5 - rack structure\n', fields)
        self.assertEqual(code, 1)
        self.assertIn('refr_num_of_racks: default 0 lies outside its limits 1 to 5', err)
        # Stated as it is, the marker is intended.
        code, err = self.run_check('refr_num_of_racks 1 5 0 rack structure, 0 before set-up\n', fields)
        self.assertEqual(code, 0, err)
        # A default rule computes the default per element.
        code, err = self.run_check('refr_num_of_racks 1 5 - rack structure\n',
                                   fields + 'refr_num_of_racks : rule=Default_racks\n')
        self.assertEqual(code, 0, err)
        # Above the highest value too; a text row's fill byte is no value.
        code, err = self.run_check(AGREES, FIELDS.replace('def=215', 'def=1001'))
        self.assertIn('rfsg_temp_target: default 1001 lies outside its limits -500 to 1000', err)


if __name__ == '__main__':
    unittest.main()
