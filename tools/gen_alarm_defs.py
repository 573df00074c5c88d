#!/usr/bin/env python3
"""Generate the alarm definition table from alarm/alarm_defs.txt.

Reads the definition rows (one line per definition number, see the head of the data file) and,
to check the parameter and dimension-kind names the rows use, db/params/parameters.txt and
db/params/dim_kinds.txt.  Writes alarm_defs.cpp into the output directory (the build tree):
alarm_def[] in the field order of ALARM_DEF (alarm/alarmdef.h), with parameter numbers and
dimension kinds written as the names of the generated parameter table, so that a name the table
does not know stops the compile as well, and ALARM_DEF_NAME[] with each row's alarm name.

The generator refuses (exit status 1, one line per fault on stderr) when a row is missing,
repeated or out of order, a field is outside its range, a name is no parameter or dimension kind,
a parameter that holds a configuration slot is narrower than 16 bits, a parameter has more
dimensions than an alarm has instance indexes, or a reserved row carries fields.
"""

import argparse
import os
import re
import sys

ROWS = 250
FIELDS = 15
IDENT = re.compile(r'[A-Za-z_][A-Za-z0-9_]*$')

# Instance-index kinds that are no dimension kind of the parameter table.
INDEX_POINT = 254     # a field node or point number
INDEX_ALARM = 253     # the alarm's number within that node or point
INDEX_NONE = 252      # no instance
INDEX_UNUSED = 255
SPECIAL_INDEX = {str(INDEX_POINT): INDEX_POINT, str(INDEX_ALARM): INDEX_ALARM,
                 str(INDEX_NONE): INDEX_NONE}
MAX_INDEXES = 3

RANGES = {'number': (100, 999), 'mode': (0, 2), 'class': (0, 28), 'cond': (0, 14),
          'pk': (0, 16), 'sub': (0, 33), 'alt': (0, 1), 'unit': (0, 4)}
POINT_KIND_NONE = 255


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
            params[words[1]] = (words[2], len(words) - 3)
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


def parse_row(words, where, params, kinds, faults):
    """The fields of one definition row."""
    (row, num, name, mode, cls, cond, pk, index, sub, alt, unit, slot, status, action) = words[:14]
    r = {'name': name}
    if not IDENT.match(name):
        faults.append('%s: name "%s" is no identifier' % (where, name))
    r['number'] = number(num, 'number', where, faults)
    r['mode'] = number(mode, 'mode', where, faults)
    r['class'] = number(cls, 'class', where, faults)
    r['cond'] = number(cond, 'cond', where, faults)
    r['pk'] = POINT_KIND_NONE if pk == '-' else number(pk, 'pk', where, faults)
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


def read_rows(path, params, kinds, faults):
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
            rows.append(parse_row(words, where, params, kinds, faults))
    if len(rows) != ROWS:
        faults.append('%s: %d rows, the table has %d' % (path, len(rows), ROWS))
    return rows


def c_row(r):
    if r is None:
        return ('{.number = 0, .mode = 0, .alarm_class = 0, .condition = 0, '
                '.point_kind = %d, .index_kind = {%d, %d, %d}, .sub_index = 0, .alt_text = 0, '
                '.reserved = 0, .unit_kind = 0, .slot_parm = 0, .status_parm = 0, '
                '.action_parm = 0}' % ((POINT_KIND_NONE,) + (INDEX_UNUSED,) * 3))
    return ('{.number = %d, .mode = %d, .alarm_class = %d, .condition = %d, .point_kind = %d, '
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


def generate(data, params_dir, out_dir):
    faults = []
    params = read_params(os.path.join(params_dir, 'parameters.txt'), faults)
    kinds = read_kinds(os.path.join(params_dir, 'dim_kinds.txt'), faults)
    rows = read_rows(data, params, kinds, faults)
    if faults:
        raise Refusal(faults)
    c = ['// Generated by tools/gen_alarm_defs.py from alarm/alarm_defs.txt.  Do not edit.\n',
         '#include "alarm/alarmdef.h"\n',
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
    ap.add_argument('--out', required=True, help='output directory in the build tree')
    a = ap.parse_args()
    try:
        generate(a.data, a.params, a.out)
    except Refusal as r:
        for f in r.args[0]:
            print(f, file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
