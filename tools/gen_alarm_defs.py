#!/usr/bin/env python3
"""Generate the alarm definition table from alarm/alarm_defs.txt.

Reads the definition rows (one line per definition number, see the head of the data file) and,
to check the names the rows use, db/params/parameters.txt, db/params/dim_kinds.txt, the alarm
classes of alarm/alarmdef.h and the point kinds of db/pointkind.h.  Writes, into the build tree:

- with --out, alarm_defs.cpp: alarm_def[] in the field order of ALARM_DEF (alarm/alarmdef.h), with
  alarm classes, point kinds, parameter numbers and dimension kinds written as the names of their
  enums and of the generated parameter table, so that a name they do not know stops the compile as
  well, and ALARM_DEF_NAME[] with each row's alarm name;
- with --codes, the header of the definitions' code names (db_gen/alarm_def_codes.h): the enum
  ALARM_DEF_NUM, one member ALARM_DEF_... a named row, its value the row's definition number.  It
  holds constants only, so every folder from the database up includes it.

The generator refuses (exit status 1, one line per fault on stderr) when a row is missing,
repeated or out of order, a field is outside its range, a name is no parameter, dimension kind,
alarm class or point kind, a code name is no identifier of the ALARM_DEF_ family or names two
rows, a parameter that holds a configuration slot is narrower than 16 bits, a parameter has more
dimensions than an alarm has instance indexes, or a reserved row carries fields.
"""

import argparse
import os
import re
import sys

ROWS = 250
FIELDS = 16
IDENT = re.compile(r'[A-Za-z_][A-Za-z0-9_]*$')

# Instance-index kinds that are no dimension kind of the parameter table.
INDEX_POINT = 254     # a field node or point number
INDEX_ALARM = 253     # the alarm's number within that node or point
INDEX_NONE = 252      # no instance
INDEX_UNUSED = 255
SPECIAL_INDEX = {str(INDEX_POINT): INDEX_POINT, str(INDEX_ALARM): INDEX_ALARM,
                 str(INDEX_NONE): INDEX_NONE}
MAX_INDEXES = 3

RANGES = {'number': (100, 999), 'mode': (0, 2), 'cond': (0, 14),
          'sub': (0, 33), 'alt': (0, 1), 'unit': (0, 4)}
POINT_KIND_NONE = 255

# Where the names of the class and point-kind columns are declared, below the source root, and
# the prefix the column leaves off.
CLASS_HOME = os.path.join('alarm', 'alarmdef.h')
CLASS_ENUM = 'ALARM_CLASS'
KIND_HOME = os.path.join('db', 'pointkind.h')
KIND_ENUM = 'BDPT_KIND'
# A definition's code name: ALARM_DEF_ and a name in capitals; the names the header beside the
# table already uses are no definition's.
CODE_PREFIX = 'ALARM_DEF_'
CODE_NAME = re.compile(r'ALARM_DEF_[A-Z0-9][A-Z0-9_]*$')
CODE_TAKEN = {'ALARM_DEF_COUNT', 'ALARM_DEF_NAME', 'ALARM_DEF_NUM'}


class Refusal(Exception):
    pass


def read_params(path, faults):
    """Parameter name -> (element letter, dimension count)."""
    params = {}
    with open(path, encoding='utf-8') as f:
        for no, line in enumerate(f, 1):
            words = line.split('#', 1)[0].split()
            if len(words) < 3:
                continue
            # The dimension kinds follow the element; a key=value column (holds=) is none.
            params[words[1]] = (words[2], sum(1 for w in words[3:] if '=' not in w))
    if not params:
        faults.append('%s: no parameters' % path)
    return params


def read_kinds(path, faults):
    """Dimension-kind names."""
    kinds = set()
    with open(path, encoding='utf-8') as f:
        for line in f:
            words = line.split('#', 1)[0].split()
            if len(words) >= 2:
                kinds.add(words[1])
    if not kinds:
        faults.append('%s: no dimension kinds' % path)
    return kinds


def read_members(root, home, enum, faults):
    """The member names of `enum` in the header `home` (below root), without the enum's prefix."""
    path = os.path.join(root, home)
    try:
        with open(path, encoding='utf-8') as f:
            text = f.read()
    except OSError as e:
        faults.append('%s: %s' % (path, e.strerror))
        return set()
    body = re.search(r'\benum\s+%s\b[^{]*\{(.*?)\};' % enum, text, re.S)
    # Members given a number of their own: an alias of another member (BDPT_KIND_LAST) is no row.
    names = set(re.findall(r'\b%s_([A-Z0-9_]+)\s*=\s*\d' % enum, body.group(1))) if body else set()
    if not names:
        faults.append('%s: no members of enum %s' % (path, enum))
    return names


def number(text, key, where, faults):
    lo, hi = RANGES[key]
    try:
        v = int(text)
    except ValueError:
        faults.append('%s: %s "%s" is not a number' % (where, key, text))
        return lo
    if not lo <= v <= hi:
        faults.append('%s: %s %d outside %d to %d' % (where, key, v, lo, hi))
    return v


def parse_row(words, where, names, faults):
    """The fields of one definition row."""
    (row, num, name, mode, cls, cond, pk, index, sub, alt, unit, slot, status, action,
     code) = words[:15]
    params, kinds = names['params'], names['kinds']
    r = {'name': name}
    if not IDENT.match(name):
        faults.append('%s: name "%s" is no identifier' % (where, name))
    r['number'] = number(num, 'number', where, faults)
    r['mode'] = number(mode, 'mode', where, faults)
    r['class'] = '%s_%s' % (CLASS_ENUM, cls)
    if cls not in names['classes']:
        faults.append('%s: class "%s" is no member of %s' % (where, cls, CLASS_ENUM))
    r['cond'] = number(cond, 'cond', where, faults)
    r['pk'] = str(POINT_KIND_NONE) if pk == '-' else '%s_%s' % (KIND_ENUM, pk)
    if pk != '-' and pk not in names['point_kinds']:
        faults.append('%s: point kind "%s" is no member of %s' % (where, pk, KIND_ENUM))
    r['code'] = None
    if code != '-':
        if not CODE_NAME.match(code) or code in CODE_TAKEN:
            faults.append('%s: code name "%s" is no name %s... of its own' % (where, code, CODE_PREFIX))
        else:
            r['code'] = code
    r['sub'] = number(sub, 'sub', where, faults)
    r['alt'] = number(alt, 'alt', where, faults)
    r['unit'] = number(unit, 'unit', where, faults)
    idx = [] if index == '-' else index.split(',')
    if len(idx) > MAX_INDEXES:
        faults.append('%s: %d instance indexes, at most %d' % (where, len(idx), MAX_INDEXES))
    r['index'] = []
    for k in idx[:MAX_INDEXES]:
        if k in SPECIAL_INDEX:
            r['index'].append(str(SPECIAL_INDEX[k]))
        elif k in kinds:
            r['index'].append('DK_' + k)
        else:
            faults.append('%s: index kind "%s" is no dimension kind' % (where, k))
            r['index'].append(str(INDEX_UNUSED))
    while len(r['index']) < MAX_INDEXES:
        r['index'].append(str(INDEX_UNUSED))
    for key, pname in (('slot', slot), ('status', status), ('action', action)):
        r[key] = None
        if pname == '-':
            continue
        if pname not in params:
            faults.append('%s: %s parameter "%s" is no parameter' % (where, key, pname))
            continue
        elem, dims = params[pname]
        if dims > MAX_INDEXES:
            faults.append('%s: %s parameter %s has %d dimensions' % (where, key, pname, dims))
        r[key] = pname
    # A slot number (0 to 499, 65535 none) needs 16 bits: every alarm without a status parameter
    # is checked against a configuration slot.
    if r['slot'] and not r['status'] and params[r['slot']][0] != 'w':
        faults.append('%s: slot parameter %s is not a 16-bit word' % (where, r['slot']))
    return r


def read_rows(path, names, faults):
    rows = []
    with open(path, encoding='utf-8') as f:
        for no, line in enumerate(f, 1):
            words = line.split('#', 1)[0].split()
            if not words:
                continue
            where = '%s:%d' % (path, no)
            try:
                row = int(words[0])
            except ValueError:
                faults.append('%s: row "%s" is not a number' % (where, words[0]))
                continue
            if row != len(rows):
                faults.append('%s: row %d where row %d belongs' % (where, row, len(rows)))
            if len(words) == 2 and words[1] == 'reserved':
                rows.append(None)
                continue
            if len(words) != FIELDS - 1:
                faults.append('%s: %d fields, a row has %d (or "reserved")'
                              % (where, len(words), FIELDS - 1))
                rows.append(None)
                continue
            rows.append(parse_row(words, where, names, faults))
            rows[-1]['where'] = where
    if len(rows) != ROWS:
        faults.append('%s: %d rows, the table has %d' % (path, len(rows), ROWS))
    first = {}
    for i, r in enumerate(rows):
        if r and r['code']:
            if r['code'] in first:
                faults.append('%s: code name %s already names row %d'
                              % (r['where'], r['code'], first[r['code']]))
            else:
                first[r['code']] = i
    return rows


def c_row(r):
    if r is None:
        return ('{.number = 0, .mode = 0, .alarm_class = 0, .condition = 0, '
                '.point_kind = %d, .index_kind = {%d, %d, %d}, .sub_index = 0, .alt_text = 0, '
                '.reserved = 0, .unit_kind = 0, .slot_parm = 0, .status_parm = 0, '
                '.action_parm = 0}' % ((POINT_KIND_NONE,) + (INDEX_UNUSED,) * 3))
    return ('{.number = %d, .mode = %d, .alarm_class = %s, .condition = %d, .point_kind = %s, '
            '.index_kind = {%s}, .sub_index = %d, .alt_text = %d, .reserved = 0, '
            '.unit_kind = %d, .slot_parm = %s, .status_parm = %s, .action_parm = %s}'
            % (r['number'], r['mode'], r['class'], r['cond'], r['pk'], ', '.join(r['index']),
               r['sub'], r['alt'], r['unit'], r['slot'] or '0', r['status'] or '0',
               r['action'] or '0'))


def write_if_changed(path, text):
    try:
        with open(path, encoding='utf-8') as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(path, 'w', encoding='utf-8') as f:
        f.write(text)


def codes_header(rows):
    h = ['// Generated by tools/gen_alarm_defs.py from alarm/alarm_defs.txt.  Do not edit.\n',
         '// The alarm definition numbers the code names: the row numbers of alarm_def[], named in\n',
         '// the code column of alarm/alarm_defs.txt.\n',
         '#pragma once\n',
         '#include <cstdint>\n\n',
         '// clang-format off\n',
         'enum ALARM_DEF_NUM : int32_t {\n']
    for i, r in enumerate(rows):
        if r and r['code']:
            h.append('    %s = %d,   // %s\n' % (r['code'], i, r['name']))
    h.append('};\n// clang-format on\n')
    return ''.join(h)


def generate(data, params_dir, out_dir, codes_path=None, root=None):
    faults = []
    root = root or os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    names = {'params': read_params(os.path.join(params_dir, 'parameters.txt'), faults),
             'kinds': read_kinds(os.path.join(params_dir, 'dim_kinds.txt'), faults),
             'classes': read_members(root, CLASS_HOME, CLASS_ENUM, faults),
             'point_kinds': read_members(root, KIND_HOME, KIND_ENUM, faults)}
    rows = read_rows(data, names, faults)
    if faults:
        raise Refusal(faults)
    if codes_path:
        os.makedirs(os.path.dirname(os.path.abspath(codes_path)), exist_ok=True)
        write_if_changed(codes_path, codes_header(rows))
    if not out_dir:
        return
    c = ['// Generated by tools/gen_alarm_defs.py from alarm/alarm_defs.txt.  Do not edit.\n',
         '#include "alarm/alarmdef.h"\n',
         '#include "db/pointkind.h"\n',
         '#include "db_gen/parm_table.h"\n\n',
         '// clang-format off\n',
         'const ALARM_DEF alarm_def[ALARM_DEF_COUNT] = {\n']
    for i, r in enumerate(rows):
        c.append('    /* %3d */ %s,\n' % (i, c_row(r)))
    c.append('};\n\nconst char* const ALARM_DEF_NAME[ALARM_DEF_COUNT] = {\n')
    for i, r in enumerate(rows):
        c.append('    /* %3d */ "%s",\n' % (i, r['name'] if r else ''))
    c.append('};\n// clang-format on\n')
    os.makedirs(out_dir, exist_ok=True)
    write_if_changed(os.path.join(out_dir, 'alarm_defs.cpp'), ''.join(c))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--data', required=True, help='the definition rows (alarm/alarm_defs.txt)')
    ap.add_argument('--params', required=True, help='the parameter data (db/params)')
    ap.add_argument('--out', help='output directory of alarm_defs.cpp in the build tree')
    ap.add_argument('--codes', help='the header of the code names to write (db_gen/alarm_def_codes.h)')
    ap.add_argument('--root', help='the source tree (default: the tree this script is in)')
    a = ap.parse_args()
    if not a.out and not a.codes:
        ap.error('nothing to write: give --out, --codes or both')
    try:
        generate(a.data, a.params, a.out, a.codes, a.root)
    except Refusal as r:
        for f in r.args[0]:
            print(f, file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
