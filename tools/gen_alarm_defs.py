#!/usr/bin/env python3
"""Generate the alarm definition table from alarm/alarm_defs.txt.

Reads the definition rows (one line per definition number, see the head of the data file) and,
to check the names the rows use, db/params/parameters.txt, db/params/dim_kinds.txt, the alarm
classes of db/alarmclass.h, the display units and configuration lists of alarm/alarmdef.h, the
point kinds of db/pointkind.h, the value types of db/dbtypes.h and the alarm-type list LIS_ALARM_TYPE of
Mmi/content/lists/lists.txt.  Writes, into the build tree:

- with --out, alarm_defs.cpp: alarm_def[] in the field order of ALARM_DEF (alarm/alarmdef.h), with
  alarm classes, point kinds, parameter numbers and dimension kinds written as the names of their
  enums and of the generated parameter table, so that a name they do not know stops the compile as
  well, and ALARM_DEF_NAME[] with each row's alarm name; alarm_def_extra[], the columns the code
  reads beside the stored row (display unit, value type of the limit, node parameter), and the
  rows of each configuration list (alarm_cfg_list_rows[], alarm_cfg_list_first[]);
- with --codes, the header of the definitions' code names (db_gen/alarm_def_codes.h): the scoped
  enum ALARM_DEF_NUM, one member ALARM_DEF_... a named row, its value the row's definition number,
  made visible unscoped, with its two conversions from and to a number.  It holds constants only,
  so every folder from the database up includes it.

The generator refuses (exit status 1, one line per fault on stderr) when a row is missing,
repeated or out of order, a field is outside its range, a name is no parameter, dimension kind,
alarm class or point kind, a code name is no identifier of the ALARM_DEF_ family or names two
rows, a parameter that holds a configuration slot is narrower than 16 bits, a parameter has more
dimensions than an alarm has instance indexes, a reserved row carries fields, a display unit,
value type or configuration list is none the code knows, or a row's name is not the entry of
LIS_ALARM_TYPE at its number.
"""

import argparse
import os
import re
import sys

ROWS = 250
FIELDS = 22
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
          'sub': (0, 33), 'alt': (0, 1), 'unit': (0, 4),
          'dlim': (-32767, 32767), 'delay': (0, 65535)}

# Where the names of the class and point-kind columns are declared, below the source root, and
# the prefix the column leaves off.
CLASS_HOME = os.path.join('db', 'alarmclass.h')
# The display units and the configuration lists.
DEF_HOME = os.path.join('alarm', 'alarmdef.h')
CLASS_ENUM = 'ALARM_CLASS'
KIND_HOME = os.path.join('db', 'pointkind.h')
KIND_ENUM = 'BDPT_KIND'
# An alarm that belongs to no point or node holds the kind of none.
POINT_KIND_NONE = KIND_ENUM + '_INVALID'
# A definition's code name: ALARM_DEF_ and a name in capitals; the names the header beside the
# table already uses are no definition's.
CODE_PREFIX = 'ALARM_DEF_'
CODE_NAME = re.compile(r'ALARM_DEF_[A-Z0-9][A-Z0-9_]*$')
CODE_TAKEN = {'ALARM_DEF_COUNT', 'ALARM_DEF_NAME', 'ALARM_DEF_NUM'}
# The display units of the show column: the word of the data file -> its ALARM_SHOW member.
SHOW_ENUM = 'ALARM_SHOW'
SHOW_WORDS = {'-': 'NONE', '%': 'PERCENT', 'hum': 'HUMIDITY', 'temp': 'TEMP', 'dtemp': 'TEMP_DIFF',
              'ppm': 'PPM', 'hours': 'HOURS', 'V': 'VOLT', 'A': 'AMP', 'kW': 'KW', 'kWh': 'KWH',
              'pf': 'POWER_FACTOR', 'demand': 'DEMAND'}
# The configuration lists of the list column: NAME, NAME.N or either with +host.
LIST_ENUM = 'ALARM_CFG_LIST'
LIST_ENTRY = re.compile(r'([A-Z0-9_]+)(?:\.(\d+))?(\+host)?$')
LIST_KEY_MAX = 255
# The value types of the row column: DBT_ constants of this header.
ROW_HOME = os.path.join('db', 'dbtypes.h')
ROW_PREFIX = 'DBT_'
# The alarm-type list whose entry at each definition number is the row's name; reserved rows are
# blank there.
TYPE_LISTS = os.path.join('Mmi', 'content', 'lists', 'lists.txt')
TYPE_LIST = 'LIS_ALARM_TYPE'
TYPE_BLANK = 'BLANK'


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
    return set(read_member_numbers(root, home, enum, faults))


def read_rows_types(root, faults):
    """The value-type names (without DBT_) of db/dbtypes.h."""
    path = os.path.join(root, ROW_HOME)
    try:
        with open(path, encoding='utf-8') as f:
            text = f.read()
    except OSError as e:
        faults.append('%s: %s' % (path, e.strerror))
        return set()
    names = set(re.findall(r'\bconstexpr\s+int\s+%s([A-Z0-9_]+)\s*=\s*\d' % ROW_PREFIX, text))
    if not names:
        faults.append('%s: no value types %s...' % (path, ROW_PREFIX))
    return names


def read_type_list(path, faults):
    """The entries of LIS_ALARM_TYPE from its first value on, or None where the list is missing."""
    entries, inside = None, False
    try:
        with open(path, encoding='utf-8') as f:
            lines = f.read().splitlines()
    except OSError as e:
        faults.append('%s: %s' % (path, e.strerror))
        return None
    for line in lines:
        if line.startswith('#') or not line.strip():
            inside = False   # a list ends at a comment or an empty line
            continue
        if not line[0].isspace():
            words = line.split()
            inside = words[0] == TYPE_LIST
            if inside:
                if len(words) < 2 or words[1] != '0:':
                    faults.append('%s: %s does not start at value 0' % (path, TYPE_LIST))
                    return None
                entries = words[2:]
            continue
        if inside:
            entries.extend(line.split())
    if entries is None:
        faults.append('%s: no list %s' % (path, TYPE_LIST))
    return entries


def read_member_numbers(root, home, enum, faults):
    """Member name (without the prefix) -> number of `enum` in `home`: the members given a number of
    their own (an alias of another member, BDPT_KIND_LAST, is no row)."""
    path = os.path.join(root, home)
    try:
        with open(path, encoding='utf-8') as f:
            text = f.read()
    except OSError as e:
        faults.append('%s: %s' % (path, e.strerror))
        return {}
    body = re.search(r'\benum\s+(?:class\s+)?%s\b[^{]*\{(.*?)\};' % enum, text, re.S)
    found = re.findall(r'\b%s_([A-Z0-9_]+)\s*=\s*(\d+)' % enum, body.group(1)) if body else []
    if not found:
        faults.append('%s: no members of enum %s' % (path, enum))
    return {name: int(v) for name, v in found}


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
     show, vrow, node, lst, dlim, delay, code) = words[:FIELDS - 1]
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
    r['pk'] = POINT_KIND_NONE if pk == '-' else '%s_%s' % (KIND_ENUM, pk)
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
    r['show'] = '%s_%s' % (SHOW_ENUM, SHOW_WORDS.get(show, 'NONE'))
    if show not in SHOW_WORDS:
        faults.append('%s: show "%s" is no display unit (%s)' % (where, show, ' '.join(SHOW_WORDS)))
    elif SHOW_WORDS[show] not in names['shows']:
        faults.append('%s: show "%s" has no member %s_%s' % (where, show, SHOW_ENUM, SHOW_WORDS[show]))
    r['row'] = None
    if vrow != '-':
        if vrow not in names['rows']:
            faults.append('%s: row "%s" is no value type %s... of %s' % (where, vrow, ROW_PREFIX, ROW_HOME))
        else:
            r['row'] = ROW_PREFIX + vrow
    r['node'] = None
    if node != '-':
        if node not in params:
            faults.append('%s: node parameter "%s" is no parameter' % (where, node))
        else:
            r['node'] = node
    r['list'] = None
    if lst != '-':
        m = LIST_ENTRY.match(lst)
        if not m or m.group(1) == 'NONE' or m.group(1) not in names['lists']:
            faults.append('%s: list "%s" is no member of %s (NAME, NAME.N, +host)' % (where, lst, LIST_ENUM))
        elif m.group(2) is not None and not 1 <= int(m.group(2)) <= LIST_KEY_MAX:
            faults.append('%s: list "%s": N outside 1 to %d' % (where, lst, LIST_KEY_MAX))
        else:
            r['list'] = (m.group(1), int(m.group(2) or 0), bool(m.group(3)))
    r['dlim'] = None if dlim == '-' else number(dlim, 'dlim', where, faults)
    r['delay'], r['hours'] = None, False
    if delay != '-':
        r['hours'] = delay.endswith('h')
        r['delay'] = number(delay[:-1] if r['hours'] else delay, 'delay', where, faults)
    # A slot number (0 to 499, 65535 none) needs 16 bits: every alarm without a status parameter
    # is checked against a configuration slot.
    if r['slot'] and not r['status'] and params[r['slot']][0] != 'w':
        faults.append('%s: slot parameter %s is not a 16-bit word' % (where, r['slot']))
    return r


def check_type_names(rows, entries, where, faults):
    """Each row's name is the entry of the alarm-type list at its definition number."""
    if entries is None:
        return
    if len(entries) != len(rows):
        faults.append('%s: %s has %d entries, the table %d rows' % (where, TYPE_LIST, len(entries), len(rows)))
    for i, (r, entry) in enumerate(zip(rows, entries)):
        want = r['name'] if r else TYPE_BLANK
        if entry != want:
            at = r['where'] if r else 'row %d' % i
            faults.append('%s: name %s, but entry %d of %s (%s) is %s'
                          % (at, want, i, TYPE_LIST, where, entry))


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
        return ('{.number = 0, .mode = 0, .alarm_class = ALARM_CLASS_CASE_NODE, .condition = 0, '
                '.point_kind = %s, .index_kind = {%d, %d, %d}, .sub_index = 0, .alt_text = 0, '
                '.reserved = 0, .unit_kind = 0, .slot_parm = 0, .status_parm = 0, '
                '.action_parm = 0}' % ((POINT_KIND_NONE,) + (INDEX_UNUSED,) * 3))
    return ('{.number = %d, .mode = %d, .alarm_class = %s, .condition = %d, .point_kind = %s, '
            '.index_kind = {%s}, .sub_index = %d, .alt_text = %d, .reserved = 0, '
            '.unit_kind = %d, .slot_parm = %s, .status_parm = %s, .action_parm = %s}'
            % (r['number'], r['mode'], r['class'], r['cond'], r['pk'], ', '.join(r['index']),
               r['sub'], r['alt'], r['unit'], r['slot'] or '0', r['status'] or '0',
               r['action'] or '0'))


def c_extra(r):
    none = 'ALARM_DEFAULT_NONE'
    if r is None:
        return ('{.show = %s_NONE, .value_row = -1, .node_parm = 0, .default_limit = %s, '
                '.default_delay = %s, .delay_in_hours = false}' % (SHOW_ENUM, none, none))
    return ('{.show = %s, .value_row = %s, .node_parm = %s, .default_limit = %s, '
            '.default_delay = %s, .delay_in_hours = %s}'
            % (r['show'], r['row'] or '-1', r['node'] or '0',
               none if r['dlim'] is None else r['dlim'], none if r['delay'] is None else r['delay'],
               'true' if r['hours'] else 'false'))


def list_rows(rows, lists):
    """The rows of every configuration list by member number (0, no list, holds none), and the
    first row of each number with one past the last."""
    by_number = {n: name for name, n in lists.items()}
    out, first = [], []
    for n in range(max(by_number, default=0) + 1):
        first.append(len(out))
        held = [(r['list'][1], i, r['list'][2]) for i, r in enumerate(rows)
                if r and r['list'] and r['list'][0] == by_number.get(n)]
        out.extend((i, key, host) for key, i, host in sorted(held))
    first.append(len(out))
    return out, first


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
         '// The alarm definition numbers: the row numbers of alarm_def[], the rows the code names\n',
         '// named in the code column of alarm/alarm_defs.txt.  A definition is held in its own type;\n',
         '// a stored or sent number becomes one, and one a number, only through the two conversions\n',
         '// below, so that a bare number compared with a definition stops the build.\n',
         '#pragma once\n',
         '#include <cstdint>\n\n',
         '// clang-format off\n',
         'enum class ALARM_DEF_NUM : int32_t {\n']
    for i, r in enumerate(rows):
        if r and r['code']:
            h.append('    %s = %d,   // %s\n' % (r['code'], i, r['name']))
    h.append('};\n// clang-format on\n')
    h.append('using enum ALARM_DEF_NUM;\n\n'
             '// The definition of a stored or sent definition number (any number: a row outside the\n'
             '// table is refused where the row is looked up).\n'
             'constexpr ALARM_DEF_NUM Alarm_def_from_number(int32_t number)\n'
             '{\n'
             '    return static_cast<ALARM_DEF_NUM>(number);\n'
             '}\n\n'
             '// The number of a definition, for its stored or sent form and its row of alarm_def[].\n'
             'constexpr int32_t Alarm_def_number(ALARM_DEF_NUM def)\n'
             '{\n'
             '    return static_cast<int32_t>(def);\n'
             '}\n\n'
             '// The definition k rows after base, in a run of rows a node or a unit numbers in order.\n'
             'constexpr ALARM_DEF_NUM Alarm_def_offset(ALARM_DEF_NUM base, int32_t k)\n'
             '{\n'
             '    return Alarm_def_from_number(Alarm_def_number(base) + k);\n'
             '}\n\n'
             '// How many rows def lies after base (negative before it): its place in such a run.\n'
             'constexpr int32_t Alarm_def_distance(ALARM_DEF_NUM def, ALARM_DEF_NUM base)\n'
             '{\n'
             '    return Alarm_def_number(def) - Alarm_def_number(base);\n'
             '}\n\n'
             '// Writes a definition as its number to a text stream that takes numbers (a test\'s\n'
             '// message, a trace); no stream header is needed where none is written.\n'
             'template <class STREAM>\n'
             'auto operator<<(STREAM& out, ALARM_DEF_NUM def) -> decltype(out << int32_t{})\n'
             '{\n'
             '    return out << Alarm_def_number(def);\n'
             '}\n')
    return ''.join(h)


def generate(data, params_dir, out_dir, codes_path=None, root=None, types_path=None):
    faults = []
    root = root or os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    names = {'params': read_params(os.path.join(params_dir, 'parameters.txt'), faults),
             'kinds': read_kinds(os.path.join(params_dir, 'dim_kinds.txt'), faults),
             'classes': read_members(root, CLASS_HOME, CLASS_ENUM, faults),
             'point_kinds': read_members(root, KIND_HOME, KIND_ENUM, faults),
             'shows': read_members(root, DEF_HOME, SHOW_ENUM, faults),
             'list_numbers': {k: v for k, v in read_member_numbers(root, DEF_HOME, LIST_ENUM, faults).items()
                              if k != 'NONE'},
             'rows': read_rows_types(root, faults)}
    names['lists'] = set(names['list_numbers'])
    rows = read_rows(data, names, faults)
    lists_path = types_path or os.path.join(root, TYPE_LISTS)
    check_type_names(rows, read_type_list(lists_path, faults), lists_path, faults)
    if faults:
        raise Refusal(faults)
    if codes_path:
        os.makedirs(os.path.dirname(os.path.abspath(codes_path)), exist_ok=True)
        write_if_changed(codes_path, codes_header(rows))
    if not out_dir:
        return
    c = ['// Generated by tools/gen_alarm_defs.py from alarm/alarm_defs.txt.  Do not edit.\n',
         '#include "alarm/alarmdef.h"\n',
         '#include "db/dbtypes.h"\n',
         '#include "db/pointkind.h"\n',
         '#include "db_gen/parm_table.h"\n\n',
         '// clang-format off\n',
         'const ALARM_DEF alarm_def[ALARM_DEF_COUNT] = {\n']
    for i, r in enumerate(rows):
        c.append('    /* %3d */ %s,\n' % (i, c_row(r)))
    c.append('};\n\nconst char* const ALARM_DEF_NAME[ALARM_DEF_COUNT] = {\n')
    for i, r in enumerate(rows):
        c.append('    /* %3d */ "%s",\n' % (i, r['name'] if r else ''))
    c.append('};\n\nconst ALARM_DEF_EXTRA alarm_def_extra[ALARM_DEF_COUNT] = {\n')
    for i, r in enumerate(rows):
        c.append('    /* %3d */ %s,\n' % (i, c_extra(r)))
    entries, first = list_rows(rows, names['list_numbers'])
    c.append('};\n\nconst ALARM_CFG_LIST_ROW alarm_cfg_list_rows[] = {\n')
    for i, key, host in entries:
        c.append('    {Alarm_def_from_number(%d), %d, %s},\n' % (i, key, 'true' if host else 'false'))
    if not entries:
        c.append('    {Alarm_def_from_number(0), 0, false},\n')
    c.append('};\n\n// Every member of ALARM_CFG_LIST has its first row.\n'
             'static_assert(ALARM_CFG_LIST_COUNT + 1 == %d);\n' % len(first))
    c.append('const uint16_t alarm_cfg_list_first[ALARM_CFG_LIST_COUNT + 1] = {%s};\n'
             % ', '.join(str(f) for f in first))
    c.append('// clang-format on\n')
    os.makedirs(out_dir, exist_ok=True)
    write_if_changed(os.path.join(out_dir, 'alarm_defs.cpp'), ''.join(c))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--data', required=True, help='the definition rows (alarm/alarm_defs.txt)')
    ap.add_argument('--params', required=True, help='the parameter data (db/params)')
    ap.add_argument('--out', help='output directory of alarm_defs.cpp in the build tree')
    ap.add_argument('--codes', help='the header of the code names to write (db_gen/alarm_def_codes.h)')
    ap.add_argument('--root', help='the source tree (default: the tree this script is in)')
    ap.add_argument('--lists', help='the list texts holding %s (default: %s below the root)'
                    % (TYPE_LIST, TYPE_LISTS))
    a = ap.parse_args()
    if not a.out and not a.codes:
        ap.error('nothing to write: give --out, --codes or both')
    try:
        generate(a.data, a.params, a.out, a.codes, a.root, a.lists)
    except Refusal as r:
        for f in r.args[0]:
            print(f, file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
