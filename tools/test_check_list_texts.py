#!/usr/bin/env python3
"""The check of list texts finds a list without texts, an entry without a text, a parameter that
may hold a value its list does not name, wherever the list is named, and a web page row offering
a choice without a text or one its parameter refuses."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
CHECK = os.path.join(HERE, 'check_list_texts.py')


class ListTextsCheck(unittest.TestCase):
    """Each case runs the check on a copy of this tree's content and parameter data with one
    fault written in, and the rows that name lists reduced to the few the case writes."""

    def setUp(self):
        self.tmp = tempfile.mkdtemp()
        for part in ('Mmi/content/names', 'Mmi/content/lists', 'Mmi/content/phrases', 'db/params'):
            shutil.copytree(os.path.join(ROOT, part), os.path.join(self.tmp, part))
        for folder in ('Mmi/content/screens', 'screens/points', 'web/points'):
            os.makedirs(os.path.join(self.tmp, folder), exist_ok=True)

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def write(self, rel, text, append=False):
        with open(os.path.join(self.tmp, rel), 'a' if append else 'w', encoding='utf-8') as f:
            f.write(text)

    def replace(self, rel, old, new):
        path = os.path.join(self.tmp, rel)
        with open(path, encoding='utf-8') as f:
            text = f.read()
        self.assertIn(old, text)
        with open(path, 'w', encoding='utf-8') as f:
            f.write(text.replace(old, new, 1))

    def run_check(self):
        res = subprocess.run([sys.executable, CHECK, self.tmp], capture_output=True, text=True)
        return res.returncode, res.stderr

    def test_the_lists_named_have_their_texts(self):
        self.write('screens/points/arrays.page.txt', 'array a\nanlg_value_type label=Type list=ANALOG_SENSOR\n')
        self.write('web/points/rows.cpp', 'const int32_t l = LIS_FAN_CONTROL;\n')
        self.write('Mmi/content/screens/02-0001.scr',
                   'v02-0001.000 r=05 c=24 w=15 j=L g=N t=LI -E -N p=3021 b=0000 o=0000 '
                   'd=255,255,255,255  LIS_HVAC_FAN_STATUS  GEF_Get_mmi_fld\n')
        self.assertEqual(self.run_check(), (0, ''))

    def test_a_list_without_a_table_is_named_with_who_names_it(self):
        self.write('web/points/rows.cpp', 'row.domain = LIS_HELP_ANALOG_SENSOR;   // LIS_NO_SUCH in a comment\n')
        self.replace('Mmi/content/lists/lists.txt', 'LIS_FAN_CONTROL 0: Continuous On_Demand\n', '')
        self.write('screens/points/arrays.page.txt', 'array a\nhvac_unit_name list=FAN_CONTROL\n')
        rc, err = self.run_check()
        self.assertEqual(rc, 1)
        self.assertIn('web/points/rows.cpp:1: list HELP_ANALOG_SENSOR (7451) has no texts', err)
        self.assertIn('list FAN_CONTROL (7467) has no texts', err)
        self.assertIn('parameter hvfn_cntl_during_store_hrs', err)
        self.assertIn('screens/points/arrays.page.txt:2', err)
        self.assertNotIn('NO_SUCH', err)

    def test_an_entry_without_a_text(self):
        # A phrase that has a name but no text, and a list of a screen field that uses it.
        used = set()
        for name in ('phrase.txt', 'phrase_added.txt'):
            with open(os.path.join(self.tmp, 'Mmi/content/names', name), encoding='utf-8', errors='replace') as f:
                used |= {int(line.split()[0]) for line in f if line.strip()[:1].isdigit()}
        free = next(i for i in range(1, max(used) + 2) if i not in used)
        self.write('Mmi/content/names/phrase_added.txt', '%d Not_written_yet\n' % free, append=True)
        self.replace('Mmi/content/lists/lists.txt', 'LIS_FAN_SPEED 0: Low_Speed High_Speed',
                     'LIS_FAN_SPEED 0: Low_Speed Not_written_yet')
        rc, err = self.run_check()
        self.assertEqual(rc, 1)
        self.assertIn('list FAN_SPEED (7468): value 1 has no text', err)
        self.assertNotIn('value 0', err)

    def test_a_page_row_naming_an_unknown_list(self):
        self.write('screens/points/arrays.page.txt', 'array a\nanlg_value_type list=SENSOR_KINDS\n')
        rc, err = self.run_check()
        self.assertEqual(rc, 1)
        self.assertIn('screens/points/arrays.page.txt:2: no list named SENSOR_KINDS', err)

    def test_a_parameter_that_may_hold_a_value_its_list_does_not_name(self):
        self.replace('db/params/fields/hvac.txt', 'hvac_damper_status             : min=0 max=8',
                     'hvac_damper_status             : min=0 max=9')
        self.replace('db/params/fields/hist.txt', 'hist_disp_scroll_rate          : min=1 max=14',
                     'hist_disp_scroll_rate          : min=0 max=14')
        rc, err = self.run_check()
        self.assertEqual(rc, 1)
        self.assertIn('parameter hvac_damper_status: values 0 to 9, but list DAMPER_STATUS (7449) names 0 to 8',
                      err)
        self.assertIn('parameter hist_disp_scroll_rate: values 0 to 14, but list SCROLL_RATE (7595) names 1 to 14',
                      err)

    def test_a_page_row_offering_a_blank_or_refused_choice(self):
        # The display units take their list from the LCD field that edits them (UNITS, codes 0 to
        # 24: 0 blank) and offer it whole; the override row names its list (0 blank, 1 "M").  A
        # row that builds its own choices is not held to its list.
        self.write('Mmi/content/screens/09-0203.scr',
                   'v09-0203.000 r=05 c=24 w=06 j=L g=N t=LI +E +N p=4801 b=0000 o=0000 '
                   'd=255,255,255,001  LIS_UNITS  GEF_Get_mmi_fld\n')
        self.write('screens/points/arrays.page.txt',
                   'array a\nsyst_mmiunits_pres label=Settings\nanlg_override_status label=Man list=BLANK_M\n'
                   'syst_mmiunits_temp label=Settings list=UNITS opts=Build_list_within_limits\n')
        rc, err = self.run_check()
        self.assertEqual(rc, 1)
        self.assertIn('screens/points/arrays.page.txt:2: row of syst_mmiunits_pres offers list UNITS (7558): '
                      'value 0 is a choice without a text', err)
        self.assertIn('row of syst_mmiunits_pres offers list UNITS (7558): 22 values (3, 4, 5, 6, ...) that the '
                      'parameter (1 to 2) refuses', err)
        self.assertIn('screens/points/arrays.page.txt:3: row of anlg_override_status offers list BLANK_M (7671): '
                      'value 0 is a choice without a text', err)
        self.assertNotIn('syst_mmiunits_temp', err)


if __name__ == '__main__':
    unittest.main()
