#!/usr/bin/env python3
"""Checks that the MMI content pipeline refuses what the firmware could not use.

Each case copies Mmi/content/ into a temporary directory, spoils one thing, and expects the
generator (tools/gen_mmi.py) or the phrase build (the program named by QZ_MMI_LNG_BUILD) to refuse
it with a message that names the fault.  The packed encoder is also checked against the decoder on
random fields, and the member index (--members with --index) against a copy of screens/: it finds
a member's body and row, and names a header without a body and an old path whose file is gone.  Exit status 1 on the first case that is not refused as expected.
"""

import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_mmi  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONTENT = os.path.join(ROOT, 'Mmi', 'content')
MENU = os.path.join('screens', '00-0001.scr')


class Args:
    pass


def run_generator(content, out):
    a = Args()
    a.content, a.headers, a.out = content, os.path.join(ROOT, 'Mmi'), out
    return list(gen_mmi.build(a))


def edit(path, old, new, count=1):
    with open(path, encoding='utf-8') as f:
        text = f.read()
    if old not in text:
        raise AssertionError('%s does not hold %r' % (path, old))
    with open(path, 'w', encoding='utf-8') as f:
        f.write(text.replace(old, new, count))


def free_phrase_id(content):
    """The lowest phrase id that no names file of `content` gives a name."""
    names = os.path.join(content, 'names')
    used = set()
    for name in ('phrase.txt', 'phrase_added.txt'):
        with open(os.path.join(names, name), encoding='utf-8', errors='replace') as f:
            for line in f:
                m = re.match(r'\s*(\d+)\s', line)
                if m:
                    used.add(int(m.group(1)))
    return next(i for i in range(1, max(used) + 2) if i not in used)


def append(path, text):
    with open(path, 'a', encoding='utf-8') as f:
        f.write(text)


FIELD_0 = ('v00-0001.000 r=05 c=02 w=02 j=L g=N t=ME -E +N p=0000 b=0000 o=0000 '
           'd=255,255,005,001  ICO_RACK  PUF_Check_4_no_refrig  SCN_01_0001')
AUTH_DIALOG = os.path.join('screens', '99-0002.scr')
CODE_FIELD = ('v99-0002.000 r=03 c=19 w=06 j=R g=I t=IN +E +N p=0000 b=0000 o=0001 '
              'd=255,255,255,001  GEF_Get_auth_code_entered  PUF_Check_auth_code_entered')
SCREENS = os.path.join('names', 'screen.txt')

GENERATOR_CASES = [
    # (what, file, old, new, expected message)
    ('row off the grid', MENU, 'f00-0001.000 r=02', 'f00-0001.000 r=24', 'row 24 is outside'),
    ('text past the last column', MENU, 'f00-0001.000 r=02 c=04 w=30',
     'f00-0001.000 r=02 c=30 w=30', 'runs past column'),
    ('number the packed code cannot hold', MENU, FIELD_0,
     FIELD_0.replace('p=0000', 'p=63000'), 'p 63000 is outside'),
    ('unknown put function', MENU, 'PUF_Check_4_no_refrig', 'PUF_No_such_function',
     'no put named No_such_function'),
    ('condition where a phrase belongs', MENU, '  FPH_Main_Menu', '  VIF_yes_func',
     'is not a symbol of'),
    ('ids out of order', MENU, '  PUF_Check_4_no_refrig  SCN_01_0001',
     '  SCN_01_0001  PUF_Check_4_no_refrig', 'out of place'),
    ('unknown target screen', MENU, 'SCN_01_0001', 'SCN_01_9998', 'no screen SCN_01_9998'),
    ('counts that disagree', MENU, 'f=015 v=013', 'f=016 v=013', 'counts f=16 v=13'),
    ('unused field type', MENU, 't=ME -E +N p=0000 b=0000 o=0000 d=255,255,005,001',
     't=FX -E +N p=0000 b=0000 o=0000 d=255,255,005,001', 'field type FX is never used'),
    ('menu entry showing a phrase', MENU, 'ICO_RACK', 'FPH_Refrigeration',
     'shows an icon'),
    ('unknown justify code', MENU, 'f00-0001.000 r=02 c=04 w=30 j=L',
     'f00-0001.000 r=02 c=04 w=30 j=Q', 'justify code "Q"'),
    ('start location beyond the fields', MENU, 's00-0001.000', 's00-0001.013',
     'start location 13 is not a field'),
    ('pinned screen out of key order', SCREENS, '7346 99_0000', '7346 99_0003',
     'does not come before'),
    ('list naming an unknown phrase', os.path.join('lists', 'lists.txt'),
     'LIS_CLOSED_OPEN 0: Closed Open', 'LIS_CLOSED_OPEN 0: Closed Ajar', 'no phrase named Ajar'),
    ('icon too large to draw', os.path.join('icons', 'icons.txt'), 'ICO_MENU 2 2 1 0',
     'ICO_MENU 41 2 1 0', 'is not drawable'),
    ('menu entry showing the icon that is never drawn', MENU, 'ICO_RACK', 'ICO_Spare_6550',
     'icon 6550 (ICO_Spare_6550) is never drawn'),
    ('two-row icon on the last row', MENU, 'v00-0001.004 r=17 c=02',
     'v00-0001.004 r=23 c=02', 'runs past the grid'),
    ('two-column icon in the last column', MENU, 'v00-0001.005 r=05 c=21 w=02',
     'v00-0001.005 r=05 c=39 w=01', 'runs past the grid'),
    # Pins: a pinned id keeps its key and title.
    ('pinned screen holding another screen', os.path.join('screens', '01-0001.scr'),
     '"Refrigeration Menu"', '"Rack Menu"',
     'pinned screen 6640 (01_0001) is "Refrigeration Menu", this source is "Rack Menu"'),
    ('pin moved to another key', SCREENS, '6640 01_0001 "Refrigeration Menu"',
     '6640 01_0002 "Refrigeration Menu"', 'is pinned to screens'),
    ('title of a pin changed', SCREENS, '6632 00_0001 "Main Menu"',
     '6632 00_0001 "Top Menu"', 'pinned screen 6632 (00_0001) is "Top Menu"'),
    # What a screen binds.
    ('menu entry leading to a placeholder', MENU, 'SCN_11_0201', 'SCN_01_0336',
     'target SCN_01_0336 is a placeholder'),
    ('value field without a get function', AUTH_DIALOG, '  GEF_Get_auth_code_entered  '
     'PUF_Check_auth_code_entered\nv99-0002.001', '  PUF_Check_auth_code_entered\nv99-0002.001',
     'value field without a get function'),
    ('editable field without a put function', AUTH_DIALOG, CODE_FIELD,
     CODE_FIELD.replace('  PUF_Check_auth_code_entered', ''), 'editable field without a put'),
    ('list field with an empty list', os.path.join('screens', '01-0102.scr'), 'LIS_OFF_ON',
     'LIS_HELP_ANALOG_SENSOR', 'list field with an empty list'),
    ('icon named on the id that is never drawn', os.path.join('names', 'icon.txt'),
     '6551 HOLIDAYS', '6550 SPARE_PICTURE\n6551 HOLIDAYS', 'icon id 6550 is never drawn'),
    ('dialog item outside its box', AUTH_DIALOG, 'v99-0002.003 r=06 c=17 w=08',
     'v99-0002.003 r=06 c=32 w=08', 'lies outside its box'),
    ('dialog item on the frame', AUTH_DIALOG, 'f99-0002.000 r=01', 'f99-0002.000 r=00',
     'lies outside its box'),
]


def check_generator_cases(tmp):
    faults_seen = 0
    for what, rel, old, new, expect in GENERATOR_CASES:
        content = os.path.join(tmp, 'content')
        shutil.rmtree(content, ignore_errors=True)
        shutil.copytree(CONTENT, content)
        edit(os.path.join(content, rel), old, new)
        faults = run_generator(content, os.path.join(tmp, 'out'))
        if not any(expect in f for f in faults):
            print('not refused as expected: %s (%r); got %s' % (what, expect, faults[:3]))
            return False
        faults_seen += 1
    # Too many texts on one screen.
    content = os.path.join(tmp, 'content')
    shutil.rmtree(content, ignore_errors=True)
    shutil.copytree(CONTENT, content)
    lines = ''.join('f07-0900.%03d r=02 c=00 w=10 j=L g=N  FPH_Main_Menu\n' % i for i in range(51))
    with open(os.path.join(content, 'screens', '07-0900.scr'), 'w', encoding='utf-8') as f:
        f.write(lines + '\ns07-0900.000 f=051 v=000 -U a=G "Too many"\n')
    faults = run_generator(content, os.path.join(tmp, 'out'))
    if not any('51 fixed texts, at most 50' in f for f in faults):
        print('51 texts not refused: %s' % faults[:3])
        return False
    # A phrase without an English text used on a screen.
    shutil.rmtree(content, ignore_errors=True)
    shutil.copytree(CONTENT, content)
    append(os.path.join(content, 'names', 'phrase_added.txt'), '%d Never_written\n' % free_phrase_id(content))
    edit(os.path.join(content, MENU), 'FPH_Communications', 'FPH_Never_written')
    faults = run_generator(content, os.path.join(tmp, 'out'))
    if not any('Never_written has no English text' in f for f in faults):
        print('phrase without text not refused: %s' % faults[:3])
        return False
    # The unspoilt content generates.
    shutil.rmtree(content, ignore_errors=True)
    shutil.copytree(CONTENT, content)
    faults = run_generator(content, os.path.join(tmp, 'out'))
    if faults:
        print('the content itself is refused: %s' % faults[:3])
        return False
    return True


def check_packing():
    rng = random.Random(817)
    for _ in range(200):
        fields = []
        for _k in range(rng.randint(1, 30)):
            fld = dict(row=rng.randint(0, 23), col=rng.randint(0, 30), width=rng.randint(1, 9),
                       justify=rng.randint(0, 10), attr=rng.randint(0, 3), type=rng.randint(0, 11),
                       editable=rng.randint(0, 1), selectable=rng.randint(0, 1),
                       p=rng.choice([0, 5, 9, 10, 4991, 62975]), b=rng.choice([0, 1, 3000]),
                       o=rng.choice([0, 1, 2, 3, 700]), state=0,
                       nb=[rng.choice([255, 0, 3, 254]) for _n in range(4)],
                       cond=rng.choice([0, 4230, 5479]), phrase=rng.choice([0, 4, 28, 4229]),
                       get=rng.choice([0, 5480]), put=rng.choice([0, 6071]),
                       set=rng.choice([0, 7703]), target=rng.choice([0, 6632, 7374]))
            fields.append(fld)
        packed = gen_mmi.pack_fields(fields)
        back, used = gen_mmi.unpack_fields(packed, len(fields))
        if used != len(packed):
            print('packed fields do not end where their count ends')
            return False
        for want, got in zip(fields, back):
            for m in gen_mmi.FIELD_TEMPLATE:
                if want[m] != got[m]:
                    print('field member %s: %r became %r' % (m, want[m], got[m]))
                    return False
    return True


def check_phrase_build(tool, tmp):
    """The phrase build refuses a line the checker refuses, a name not in the list, and a named
    phrase without an English text."""
    names = os.path.join(tmp, 'names.txt')
    with open(names, 'w', encoding='utf-8') as f:
        f.write('5 Alpha\n6 Beta\n3910 Gamma\n')
    cases = [
        ('no signature', 'FPH_Alpha\nEng a\n', '1st 3 bytes must be UTF8 signature'),
        ('unknown name', '\ufeff\nFPH_Alpha\nEng a\n\nFPH_Beta\nEng b\n\nFPH_Delta\nEng d\n',
         'FPH_Delta is not in the name list'),
        ('missing English', '\ufeff\nFPH_Alpha\nEng a\n\nMPH_Gamma\nEng g\n',
         'FPH_Beta (id 6) has no English text'),
        ('continuation in a one-line phrase', '\ufeff\nFPH_Alpha\nEng a\n... b\n',
         'FPH_.. phrases cannot have more than 1 line'),
        ('character outside the language', '\ufeff\nFPH_Alpha\nEng a\nGer \u4e2d\n',
         'Invalid German character'),
    ]
    for what, text, expect in cases:
        src = os.path.join(tmp, 'src.tbl')
        with open(src, 'w', encoding='utf-8') as f:
            f.write(text)
        r = subprocess.run([tool, '--names', names, '--out', tmp, src], capture_output=True,
                           text=True)
        if r.returncode == 0 or expect not in r.stderr:
            print('phrase build: %s not refused as expected (%r): %s' % (what, expect, r.stderr))
            return False
    src = os.path.join(tmp, 'src.tbl')
    with open(src, 'w', encoding='utf-8') as f:
        f.write('\ufeff// ok\n\nFPH_Alpha\nEng a\nGer \u00e4\n\nFPH_Beta\nEng b\n\n'
                'MPH_Gamma\nEng g1\n... g2\n')
    r = subprocess.run([tool, '--names', names, '--out', tmp, src], capture_output=True, text=True)
    if r.returncode != 0:
        print('phrase build refused a good source: %s' % r.stderr)
        return False
    first = open(os.path.join(tmp, 'lng.zip'), 'rb').read()
    subprocess.run([tool, '--names', names, '--out', tmp, src], check=True)
    if open(os.path.join(tmp, 'lng.zip'), 'rb').read() != first:
        print('the phrase build is not deterministic')
        return False
    # A second source of multi-line phrases alone: its phrases, German letters and all, reach the
    # language files (they were once taken for header text and dropped without a word).
    with open(src, 'w', encoding='utf-8') as f:
        f.write('\ufeff\nFPH_Alpha\nEng a\n\nFPH_Beta\nEng b\n')
    mph = os.path.join(tmp, 'mph.tbl')
    with open(mph, 'w', encoding='utf-8') as f:
        f.write('\ufeff// menu texts\nMPH_Gamma\nEng g1\n... g2\nGer Gr\u00f6\u00dfe\n... K\u00e4lte\n')
    r = subprocess.run([tool, '--names', names, '--out', tmp, src, mph], capture_output=True,
                       text=True)
    if r.returncode != 0:
        print('phrase build refused a source of multi-line phrases: %s' % r.stderr)
        return False
    with zipfile.ZipFile(os.path.join(tmp, 'lng.zip')) as z:
        ger = z.read('ger.lng').split(b'\0')
    if len(ger) < 3912 or ger[1 + 3910] != 'Gr\u00f6\u00dfe\nK\u00e4lte'.encode('latin-1'):
        print('multi-line phrases of their own source did not reach ger.lng: %r' % ger[1 + 3910:][:1])
        return False
    # Given first, such a source holds only header lines: refused with a message, not dropped.
    # A later source must carry its own signature.
    mph_plain = os.path.join(tmp, 'mph_plain.tbl')
    with open(mph_plain, 'w', encoding='utf-8') as f:
        f.write('\ufeff// menu texts\nMPH_Gamma\nEng g1\n... g2\n')
    unsigned = os.path.join(tmp, 'unsigned.tbl')
    with open(unsigned, 'w', encoding='utf-8') as f:
        f.write('// menu texts\nMPH_Gamma\nEng g1\n')
    for what, order, expect in (
            ('multi-line phrases first', [mph_plain, src],
             'must follow a source of single-line phrases'),
            ('a later source without its signature', [src, unsigned],
             'unsigned.tbl:1: 1st 3 bytes must be UTF8 signature')):
        r = subprocess.run([tool, '--names', names, '--out', tmp] + order, capture_output=True,
                           text=True)
        if r.returncode == 0 or expect not in r.stderr:
            print('phrase build: %s not refused as expected (%r): %s' % (what, expect, r.stderr))
            return False
    return True


def run_index(members, out):
    a = Args()
    a.content, a.headers, a.members, a.out = CONTENT, os.path.join(ROOT, 'Mmi'), members, out
    a.params, a.index = os.path.join(ROOT, 'db', 'params'), True
    return list(gen_mmi.build(a))


def rows_of(path):
    with open(path, encoding='utf-8') as f:
        return [l.rstrip('\n').split(' | ') for l in f if not l.startswith('#')]


def check_member_index(tmp):
    """The index of the members' folder as it stands, and its refusals."""
    src = os.path.join(tmp, 'index_src')
    members = os.path.join(src, 'screens')
    shutil.copytree(os.path.join(ROOT, 'screens'), members)
    shutil.copytree(os.path.join(ROOT, 'web'), os.path.join(src, 'web'))
    shutil.copytree(os.path.join(ROOT, 'format'), os.path.join(src, 'format'))
    out = os.path.join(tmp, 'index_out')
    faults = run_index(members, out)
    if faults:
        print('member index: the members themselves are refused: %s' % faults[:3])
        return False
    index = {r[1]: r for r in rows_of(os.path.join(out, 'members.txt'))[1:]}
    # A hand-written member: the file and line of its body, the flat path it had, its screens.
    put = index.get('PUF_Put_bp_fld')
    if not put or not re.match(r'screens/points/bdptputs\.cpp:\d+$', put[3]) or \
            put[4] != 'screens/bdptputs.cpp':
        print('member index: Put_bp_fld is not found in screens/points/bdptputs.cpp: %s' % put)
        return False
    body_file, line = put[3].split(':')
    with open(os.path.join(src, body_file), encoding='utf-8') as f:
        if not f.read().split('\n')[int(line) - 1].startswith('void Put_bp_fld()'):
            print('member index: the line of Put_bp_fld is not its definition')
            return False
    # A condition generated from its row points at the row.
    row = index.get('VIF_Less_than_max_racks')
    if not row or not re.match(r'screens/refr/racks\.cond\.txt:\d+$', row[3]):
        print('member index: Less_than_max_racks does not point at its row: %s' % row)
        return False
    params = {r[0]: r for r in rows_of(os.path.join(out, 'params_on_screens.txt'))[1:]}
    if 'VIF_Less_than_max_racks' not in params.get('refr_num_of_racks', ['', '', ''])[2].split():
        print('member index: refr_num_of_racks does not name the member that reads it')
        return False
    flat = {r[0]: r[1].split() for r in rows_of(os.path.join(out, 'flat_paths.txt'))[1:]}
    if 'screens/points/get_outputs.cpp' not in flat.get('screens/get_outputs.cpp', []):
        print('member index: the old flat path screens/get_outputs.cpp is not resolved')
        return False
    # A body that went away, an old path whose file is gone, a folder without headers.
    edit(os.path.join(members, 'points', 'bdptputs.cpp'), 'void Put_bp_fld()', 'void Put_bp_gone()')
    os.remove(os.path.join(members, 'points', 'get_outputs.h'))
    faults = run_index(members, out)
    for expect in ('declares member Put_bp_fld, whose body is in no .cpp file',
                   'screens/get_outputs.h: no file screens/points/get_outputs.h'):
        if not any(expect in f for f in faults):
            print('member index: not refused as expected (%r): %s' % (expect, faults[:3]))
            return False
    empty = os.path.join(tmp, 'index_empty', 'screens')
    os.makedirs(empty)
    faults = run_index(empty, out)
    if not any('no header of the screen members below this folder' in f for f in faults):
        print('member index: a folder without headers is not refused: %s' % faults[:3])
        return False
    return True


def main():
    with tempfile.TemporaryDirectory() as tmp:
        ok = check_generator_cases(tmp) and check_packing() and check_member_index(tmp)
        tool = os.environ.get('QZ_MMI_LNG_BUILD')
        if ok and tool:
            ok = check_phrase_build(tool, tmp)
    print('mmi content checks %s' % ('pass' if ok else 'FAIL'))
    return 0 if ok else 1


if __name__ == '__main__':
    sys.exit(main())
