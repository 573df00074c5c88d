#!/usr/bin/env python3
"""The display-name generator passes the real table and refuses tables that would build wrong
names: a form with another count, an unknown parameter, a missing index, a phrase without an id,
display= keys that disagree with the table."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

TOOLS = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(TOOLS)
GEN = os.path.join(TOOLS, 'gen_display_names.py')
PARAMS = os.path.join(REPO, 'db', 'params')
NAMES = os.path.join(REPO, 'Mmi', 'content', 'names')


class DisplayNameGenerator(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp()
        self.fields = os.path.join(self.tmp, 'fields')
        shutil.copytree(os.path.join(PARAMS, 'fields'), self.fields)
        with open(os.path.join(PARAMS, 'display_names.txt'), encoding='utf-8') as f:
            self.table = f.read()

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def run_gen(self, table=None):
        path = os.path.join(self.tmp, 'display_names.txt')
        with open(path, 'w', encoding='utf-8') as f:
            f.write(self.table if table is None else table)
        return subprocess.run(
            [sys.executable, GEN, '--table', path, '--params', os.path.join(PARAMS, 'parameters.txt'),
             '--fields', self.fields, '--phrases', os.path.join(NAMES, 'phrase.txt'),
             '--phrases', os.path.join(NAMES, 'phrase_added.txt'), '--out', os.path.join(self.tmp, 'out')],
            capture_output=True, text=True)

    def refused(self, table, *wanted):
        res = self.run_gen(table)
        self.assertEqual(res.returncode, 1, res.stderr)
        for w in wanted:
            self.assertIn(w, res.stderr)

    def test_real_table_passes(self):
        res = self.run_gen()
        self.assertEqual(res.returncode, 0, res.stderr)
        with open(os.path.join(self.tmp, 'out', 'display_table.cpp'), encoding='utf-8') as f:
            text = f.read()
        self.assertEqual(text.count('\nvoid Dn_'), 275)

    def test_a_form_with_another_count(self):
        table = self.table.replace('rfct_clean_oi                circuit ',
                                   'rfct_clean_oi                circuit_case ')
        self.refused(table, 'the circuit form has 20 parameters, it is built for 21',
                     'rfct_clean_oi [SG CT] lacks an index the circuit_case form reads')

    def test_unknown_parameter_and_phrase(self):
        table = self.table.replace('rfct_clean_oi ', 'rfct_cleen_oi ').replace(' Strobe\n', ' Strobo\n')
        self.refused(table, 'unknown parameter rfct_cleen_oi', 'phrase Strobo has no id')

    def test_a_rule_without_its_second_phrase(self):
        table = self.table.replace('pick=cond_style alt=CT_Fan_InvPrf', 'pick=cond_style')
        self.refused(table, 'pick=cond_style needs alt=')

    def test_fixed_text_with_another_conversion(self):
        table = self.table.replace('"RT2257 AH%d"', '"RT2257 %s%d"')
        self.refused(table, 'text= needs exactly one %d and no other %')

    def test_display_keys_must_name_the_builders(self):
        path = os.path.join(self.fields, 'display.txt')
        with open(path, encoding='utf-8') as f:
            keys = f.read()
        with open(path, 'w', encoding='utf-8') as f:
            f.write(keys.replace('display=Dn_rfct_clean_oi', 'display=Dn_rfct_clean')
                        .replace('rfct_box_door ', 'rfct_box_doors '))
        self.refused(None, 'rfct_clean_oi names display=Dn_rfct_clean, its builder is Dn_rfct_clean_oi',
                     'rfct_box_door has a display name but no display=Dn_rfct_box_door key')


if __name__ == '__main__':
    unittest.main()
