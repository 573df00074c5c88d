#!/usr/bin/env python3
"""Checks that the condition generator refuses rows it could not build soundly.

Each case copies the rows (screens/**/*.cond.txt, screens/common/globals.txt), the hand-written
bodies (screens/**/*_cond.cpp) and the members' headers into a temporary directory, spoils one thing, and expects tools/gen_conditions.py to refuse it with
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
SCREENS = os.path.join(ROOT, 'screens')
KEPT = ('.cond.txt', 'globals.txt', '_cond.cpp', '.h')


class Args:
    pass


def copy_inputs(tmp):
    """The members' folder as the generator reads it, at tmp/src/screens (rows and hand bodies in
    one tree, as in the sources)."""
    src = os.path.join(tmp, 'src')
    shutil.rmtree(src, ignore_errors=True)
    rows = os.path.join(src, 'screens')
    for path in glob.glob(os.path.join(SCREENS, '**', '*'), recursive=True):
        if os.path.isfile(path) and path.endswith(KEPT):
            to = os.path.join(rows, os.path.relpath(path, SCREENS))
            os.makedirs(os.path.dirname(to), exist_ok=True)
            shutil.copy(path, to)
    return rows, rows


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


RACKS = os.path.join('refr', 'racks.cond.txt')
RACK_ROW = '4296 | Less_than_max_racks | `refr_num_of_racks` < 5.'
ITEMS = os.path.join('refr', 'condensers.items.cond.txt')
ITEM_ROW = 'Item_condenser_water_cooled | `rfcd_cond_style` = 3.'

CASES = [
    # (what, rows file, old, new, expected message)
    ('a test the notation cannot read, not marked hand', RACKS, RACK_ROW,
     '4296 | Less_than_max_racks | fewer racks than the most.',
     'Less_than_max_racks: the test cannot be read'),
    ('a hand row without a body', RACKS, RACK_ROW, RACK_ROW + ' | hand',
     'Less_than_max_racks is marked hand but screens/refr/racks_cond.cpp has no body'),
    ('a parameter the table lacks', RACKS, RACK_ROW, RACK_ROW.replace('racks`', 'rocks`'),
     'no parameter named refr_num_of_rocks in parameters.txt'),
    ('a member cond.txt lacks', RACKS, '`Night_setback` *and* *pidx* < 5',
     '`Night_setbak` *and* *pidx* < 5', 'no member named Night_setbak in cond.txt'),
    ('a name that disagrees with cond.txt', RACKS, RACK_ROW,
     RACK_ROW.replace('Less_than_max_racks', 'Fewer_than_max_racks'),
     'cond.txt names id 4296 Less_than_max_racks, the row Fewer_than_max_racks'),
    ('an id that disagrees with cond.txt', RACKS, RACK_ROW, RACK_ROW.replace('4296', '4297'),
     'cond.txt names id 4297 Number_of_suction_groups_in_rack, the row Less_than_max_racks'),
    ('a screen whose id disagrees with screen.txt', os.path.join('refr', 'condensers.cond.txt'), '`SCN_01_1301` (id 6863,',
     '`SCN_01_1301` (id 6864,', 'screen SCN_01_1301 is not id 6864 in screen.txt'),
    ('a spare name on a named id', RACKS, RACK_ROW,
     RACK_ROW.replace('Less_than_max_racks', 'Spare_4296'),
     'cond.txt names id 4296 Less_than_max_racks, the row Spare_4296'),
    ('an unnamed id under another spare name', os.path.join('common', 'spares.cond.txt'), '5198 | Spare_5198',
     '5198 | Spare_5272', 'cond.txt names id 5198 Spare_5198, the row Spare_5272'),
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
    ('a row reading a parameter the table lacks, not marked hand', os.path.join('hvac', 'hvac_screens.cond.txt'),
     '4892 | Zadivor_4_auth | always false: the test would read *stored* `hvac_s4_auth_ok`[`this_uconn`], '
     'which the parameter table does not hold, and so it reads nothing. | hand',
     '4892 | Zadivor_4_auth | *stored* `hvac_s4_auth_ok`[`this_uconn`].',
     'no parameter named hvac_s4_auth_ok in parameters.txt'),
    ('an item condition reading a parameter the table lacks', ITEMS, ITEM_ROW,
     ITEM_ROW.replace('rfcd_cond_style', 'rfcd_cond_styl'), 'no parameter named rfcd_cond_styl in parameters.txt'),
    ('an item condition calling a member that reads the keypad\'s selection', ITEMS, ITEM_ROW,
     'Item_condenser_water_cooled | `Condenser_air_cooled`.', 'no item condition named Condenser_air_cooled'),
    ('an item condition calling an item condition that has no row', ITEMS, ITEM_ROW,
     'Item_condenser_water_cooled | `Item_condenser_wet`.', 'no item condition named Item_condenser_wet'),
    ('an item condition reading the focused row', ITEMS, ITEM_ROW,
     'Item_condenser_water_cooled | `rfcd_cond_style` = *row*.', 'reads the page selection and i1/i2, not row'),
    ('an item hand row without a body', ITEMS, ITEM_ROW, ITEM_ROW + ' | hand',
     'Item_condenser_water_cooled is marked hand but screens/refr/condensers_items_cond.cpp has no body'),
    ('an item row named twice', ITEMS, ITEM_ROW, ITEM_ROW + '\n' + ITEM_ROW, 'Item_condenser_water_cooled is listed twice'),
    ('a function whose arguments globals.txt cannot read', os.path.join('common', 'globals.txt'),
     'Mmi_cell                  Mmi_cell                  screens/common/members.h                    v',
     'Mmi_cell                  Mmi_cell                  screens/common/members.h                    x',
     'expected "name expression header [arguments]"'),
    ('a header of the members that globals.txt names and that is gone',
     os.path.join('common', 'globals.txt'), 'screens/common/members.h ', 'screens/' + 'members.h ',
     'Mmi_cell: no header screens/members.h'),
]

# Files a case removes, and the fault that must name what is missing.
MISSING = [
    ('a hand body file', os.path.join('refr', 'racks_cond.cpp'),
     'is marked hand but screens/refr/racks_cond.cpp has no body'),
    ('the globals file', os.path.join('common', 'globals.txt'),
     'expected one globals.txt below the rows folder, found none'),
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
        for what, rel, expect in MISSING:
            rows, hand = copy_inputs(tmp)
            os.remove(os.path.join(rows, rel))
            faults = run(tmp, rows, hand)
            if not any(expect in f for f in faults):
                print('not refused as expected: %s missing (%r); got %s' % (what, expect, faults[:3]))
                ok = False
        # No row file at all, and a family with row files in two folders.
        empty = os.path.join(tmp, 'empty', 'screens')
        os.makedirs(empty, exist_ok=True)
        shutil.copy(os.path.join(SCREENS, 'common', 'globals.txt'), empty)
        faults = run(tmp, empty, empty)
        if not any('no condition row file (*.cond.txt) below this folder' in f for f in faults):
            print('a folder without rows not refused: %s' % faults[:3])
            ok = False
        rows, hand = copy_inputs(tmp)
        shutil.copy(os.path.join(rows, RACKS), os.path.join(rows, 'nodes'))
        faults = run(tmp, rows, hand)
        if not any('racks: the family has row files in two folders' in f for f in faults):
            print('a family in two folders not refused: %s' % faults[:3])
            ok = False
        # A duplicate id, in another family's file.
        rows, hand = copy_inputs(tmp)
        append(os.path.join(rows, 'common', 'lists.cond.txt'), RACK_ROW + '\n')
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
            items = open(os.path.join(tmp, 'out', 'item_members.cpp'), encoding='utf-8').read()
            # An item condition reads for the page's object, its entry checked before the read.
            if 'It_dim(f, DK_RK); if (!Cf_in(' not in items or 'cur_dim' in items:
                print('an item condition reads without checking the page selection')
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
