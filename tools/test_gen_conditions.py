#!/usr/bin/env python3
"""Checks that the condition generator refuses rows it could not build soundly.

Each case copies the rows (screens/conditions/) and the hand-written bodies (screens/cond_*.cpp)
into a temporary directory, spoils one thing, and expects tools/gen_conditions.py to refuse it with
a message that names the fault.  The unspoilt rows must generate, twice to the same text.  Exit
status 1 on the first case that is not refused as expected.
"""

import glob
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_conditions  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ROWS = os.path.join(ROOT, 'screens', 'conditions')


class Args:
    pass


def copy_inputs(tmp):
    rows = os.path.join(tmp, 'rows')
    hand = os.path.join(tmp, 'hand')
    shutil.rmtree(rows, ignore_errors=True)
    shutil.rmtree(hand, ignore_errors=True)
    shutil.copytree(ROWS, rows)
    os.makedirs(hand)
    for path in glob.glob(os.path.join(ROOT, 'screens', 'cond_*.cpp')):
        shutil.copy(path, hand)
    return rows, hand


def run(tmp, rows, hand):
    a = Args()
    a.rows, a.hand, a.out = rows, hand, os.path.join(tmp, 'out')
    a.params = os.path.join(ROOT, 'db', 'params')
    a.names = os.path.join(ROOT, 'Mmi', 'content', 'names')
    a.engine = os.path.join(ROOT, 'Mmi')
    faults, _rows = gen_conditions.build(a)
    return list(faults)


def edit(path, old, new):
    with open(path, encoding='utf-8') as f:
        text = f.read()
    if old not in text:
        raise AssertionError('%s does not hold %r' % (path, old))
    with open(path, 'w', encoding='utf-8') as f:
        f.write(text.replace(old, new, 1))


def append(path, text):
    with open(path, 'a', encoding='utf-8') as f:
        f.write(text)


RACKS = 'racks.txt'
RACK_ROW = '4296 | Less_than_max_racks | `refr_num_of_racks` < 5.'

CASES = [
    # (what, rows file, old, new, expected message)
    ('a test the notation cannot read, not marked hand', RACKS, RACK_ROW,
     '4296 | Less_than_max_racks | fewer racks than the most.',
     'Less_than_max_racks: the test cannot be read'),
    ('a hand row without a body', RACKS, RACK_ROW, RACK_ROW + ' | hand',
     'Less_than_max_racks is marked hand but screens/cond_racks.cpp has no body'),
    ('a parameter the table lacks', RACKS, RACK_ROW, RACK_ROW.replace('racks`', 'rocks`'),
     'no parameter named refr_num_of_rocks in parameters.txt'),
    ('a member cond.txt lacks', RACKS, '`Night_setback` *and* *pidx* < 5',
     '`Night_setbak` *and* *pidx* < 5', 'no member named Night_setbak in cond.txt'),
    ('a name that disagrees with cond.txt', RACKS, RACK_ROW,
     RACK_ROW.replace('Less_than_max_racks', 'Fewer_than_max_racks'),
     'cond.txt names id 4296 Less_than_max_racks, the row Fewer_than_max_racks'),
    ('an id that disagrees with cond.txt', RACKS, RACK_ROW, RACK_ROW.replace('4296', '4297'),
     'cond.txt names id 4297 Number_of_suction_groups_in_rack, the row Less_than_max_racks'),
    ('a screen whose id disagrees with screen.txt', 'condensers.txt', '`SCN_01_1301` (id 6863,',
     '`SCN_01_1301` (id 6864,', 'screen SCN_01_1301 is not id 6864 in screen.txt'),
    ('a spare name on a named id', RACKS, RACK_ROW,
     RACK_ROW.replace('Less_than_max_racks', 'Spare_4296'),
     'cond.txt names id 4296 Less_than_max_racks, the row Spare_4296'),
    ('an unnamed id under another spare name', 'spares.txt', '5194 | Spare_5194',
     '5194 | Spare_5195', 'cond.txt names id 5194 Spare_5194, the row Spare_5195'),
    ('an index count the parameter does not have', RACKS,
     '`rfcp_inv_cntl_type`[cur(SG), i] ≠ 0', '`rfcp_inv_cntl_type`[i] ≠ 0',
     'rfcp_inv_cntl_type takes 2 indexes, the test gives 1'),
    ('a function called with more arguments than it takes', RACKS, RACK_ROW,
     RACK_ROW.replace('`refr_num_of_racks` < 5', '`Alarm_output_class_count`(*row*, 2) ≠ 0'),
     'Alarm_output_class_count takes 1 argument(s), the test gives 2'),
    ('a function named without its arguments', RACKS, RACK_ROW,
     RACK_ROW.replace('`refr_num_of_racks` < 5', '`Alarm_output_class_count` ≠ 0'),
     'Alarm_output_class_count is called with 1 argument(s) in parentheses'),
    ('a value where a function takes a parameter', RACKS, RACK_ROW,
     RACK_ROW.replace('`refr_num_of_racks` < 5', '`Point_address_of`(*row*) ≠ 0'),
     'argument 1 of Point_address_of names a parameter'),
    ('a value called as a function', RACKS, RACK_ROW,
     RACK_ROW.replace('`refr_num_of_racks` < 5', '`unit_type`(1) = 81'),
     'unit_type is a value, not a function'),
    ('a row reading a parameter the table lacks, not marked hand', 'hvac_screens.txt',
     '4892 | Zadivor_4_auth | always false: the test would read *stored* `hvac_s4_auth_ok`[`this_uconn`], '
     'which the parameter table does not hold, and so it reads nothing. | hand',
     '4892 | Zadivor_4_auth | *stored* `hvac_s4_auth_ok`[`this_uconn`].',
     'no parameter named hvac_s4_auth_ok in parameters.txt'),
    ('a function whose arguments globals.txt cannot read', 'globals.txt',
     'Mmi_cell                  Mmi_cell                  screens/members.h                     v',
     'Mmi_cell                  Mmi_cell                  screens/members.h                     x',
     'expected "name expression header [arguments]"'),
]


def main():
    ok = True
    with tempfile.TemporaryDirectory() as tmp:
        for what, rel, old, new, expect in CASES:
            rows, hand = copy_inputs(tmp)
            edit(os.path.join(rows, rel), old, new)
            faults = run(tmp, rows, hand)
            if not any(expect in f for f in faults):
                print('not refused as expected: %s (%r); got %s' % (what, expect, faults[:3]))
                ok = False
        # A duplicate id, in another family's file.
        rows, hand = copy_inputs(tmp)
        append(os.path.join(rows, 'lists.txt'), RACK_ROW + '\n')
        faults = run(tmp, rows, hand)
        if not any('id 4296 is listed twice' in f for f in faults):
            print('duplicate id not refused: %s' % faults[:3])
            ok = False
        # The rows as they stand generate, and the same text twice.
        rows, hand = copy_inputs(tmp)
        faults = run(tmp, rows, hand)
        if faults:
            print('the rows themselves are refused: %s' % faults[:3])
            ok = False
        else:
            out = os.path.join(tmp, 'out', 'cond_members.cpp')
            first = open(out, encoding='utf-8').read()
            # A parameter indexed by point numbers is read at its point through the point marker.
            if 'Cf_at(octl_rxt_warning_in, DB_IDX_POINT, ' not in first:
                print('a point-indexed parameter is read without the point marker')
                ok = False
            os.remove(out)
            run(tmp, rows, hand)
            if open(out, encoding='utf-8').read() != first:
                print('the generator is not deterministic')
                ok = False
    print('condition generator checks %s' % ('pass' if ok else 'FAIL'))
    return 0 if ok else 1


if __name__ == '__main__':
    sys.exit(main())
