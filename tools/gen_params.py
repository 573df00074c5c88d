#!/usr/bin/env python3
"""Generate the parameter definition table from the data files in db/params/.

Reads:
  parameters.txt  every parameter: number, name, element type, dimension kinds, and for a
                  parameter whose elements hold a code family "holds=TYPE", the family's C++ type;
                  for a dimension whose index is a member of a family "index=KIND:TYPE"
  dim_kinds.txt   the dimension kinds: number, name, element count, address code
  layout.txt      sizes of the database memory and the element-type rows of the data types
  fields/*.txt    rules that give the other fields of each definition row
  value_types.txt point-assignment parameters that give their point a value type: name, the
                  point's value-type parameter ("digi" or "anlg") and the code; each row gets the
                  change action Chg_point_value_type, and the list becomes point_value_type[]

Writes into the output directory (the build tree, never the source tree):
  parm_table.h    counts, layout constants, dimension-kind numbers, the enum of parameter numbers
  parm_table.cpp  the working storage, parm_def[], PNUM_MAP, the two name lists, dim_kind[],
                  point_value_type[]
  pv.h            typed storage accessors in namespace pv, indexes counted from 0
  pvn.h           the same accessors in namespace pvn, indexes given as object numbers from 1
  plant_sizes.h   the element count of every dimension kind (DIM_SIZE_<kind>)

Rule files are read in file-name order, lines in order; a later rule overrides the fields an
earlier one set.  A rule line reads

    <names> [condition ...] : key=value ...

where <names> is a name, a name glob or a comma-separated list of them.
Conditions: elem=b,w,... (element letters; s and a match every size), dims=N (number of
dimensions), dim1=KIND (first dimension kind), bytes>=N (full storage size), KEY=N for a
numeric field as the earlier rules have set it (role=0), and rule=NAME (or rule=- for none) for a
callback the earlier rules have named.  Keys: min, max,
def, mem, store, type (data-type row), role, kind, vclass, values (comma list of phrase ids: the
value list of a list-valued byte parameter), lists (comma list of screen-list ids 7375-7702: the
lists that hold the value texts of a list-valued byte parameter of data-type row 5, one per
element, the last serving the elements beyond), layout (symbol of an array layout), mask (address
mask text), change, hook, display, rule (callback names, "-" for none).  A rule that matches no
parameter is an error, so a misspelt name cannot pass unnoticed.

Storage layout.  The database memory starts with the 256-byte stored image header.  The rows kept
in the stored image as fixed rows (static rows: mem_class bit 0x01 clear and store_class bit 0x10
clear) follow it in row order, each aligned to the natural width of its element (2 for words,
signed words and 2-byte floats, 4 for ints and 4-byte floats, 1 for bytes, texts and records).
The last row (end_of_db) is placed on a 4-byte boundary and the database heap begins 4 bytes
behind it; the heap runs to the end of the memory and must hold at least heap_min bytes.  Rows
that are not stored (mem_class 0x01) and rows whose stored copy lives in the heap (store_class
0x10) keep their values in a separate working memory, laid out the same way in row order; the
stored image never holds a pointer into it.

The generator refuses to build (exit status 1, one line per fault on stderr) when numbers do not
ascend, names repeat, the number map disagrees with the table, a heap row has a default rule,
the heap rows of a large plant (layout.txt) do not fit the heap, a limit or default does not fit
the element width, a name pattern (a glob other than the catch-all "*") would change the storage
class of a row, a point assignment would be a runtime row, a dimension kind or element type is
unknown, a data-type row does not store
the element type, a rule matches nothing, an address mask holds anything but plain characters and
"%02d" conversions (at most one per dimension, the text no longer than a tag), or the static rows
do not fit the database memory.

Records are written with designated initializers in the declaration order of PARM_DEF, DIM_KIND
and PARM_VALUE_LIST: a field renamed, removed or moved in the record stops the compile instead of
shifting values into the wrong fields.  The pv:: accessors check every index in every build (see
the comment at the top of pv.h).

A parameter with a "holds=TYPE" column keeps its elements in that type: its pv::, pvn:: and
pv::set:: accessors give and take TYPE (an enum of the element's width, from
db_gen/param_values.h, or from the family's own header for a type of HELD_ELSEWHERE: the point
kinds of db/pointkind.h, the alarm classes of db/alarmclass.h), and PARM_HOLDS<parameter>::type names it for the typed reads and writes
through the database (Db_getval_of, Db_putval_of), so code compares the family's members with
members and never with a number.  The column is allowed on an integer element (b w t i) only.
A type HELD_ELSEWHERE marks wider than its element (the alarm definitions, kept in a byte) is
read and written through its family's two conversions: pv:: and pvn:: give the member by value,
pv::set:: takes one, and pv::raw:: gives a pv::held reference that converts on each access.

A column "index=KIND:TYPE" says that the index of the parameter's dimension KIND is a member of
TYPE (a type of HELD_ELSEWHERE, e.g. the point kinds: a row per kind number), so its pv::, pvn::
and pv::set:: accessors take that index as a TYPE and pvn:: passes it unchanged (a member is no
object number).  The index is checked against the dimension as every index is.  A dimension kind
typed so in one parameter must be typed so in every parameter that has it: a new parameter on
that dimension cannot quietly take a bare number.
"""

import argparse
import fnmatch
import os
import re
import shlex
import sys

FIRST_PNUM = 1000
LAST_PNUM = 9899
NAME_SPLIT_ROW = 2000          # rows below take their names from the first list
MAX_ELEM_SIZE = 64             # the callback record copies at most 64 bytes of an element
MASK_CONVERSION = '%02d'       # the one conversion an address mask may hold: an index
ADDR_TEXT_MAX = 16             # characters of an address text; a 17-byte tag slot holds them

ELEM_CODE = {'b': 0, 'w': 1, 'f': 2, 'f4': 2, 't': 3, 'i': 4, 's': 5, 'a': 6}
FIXED_SIZE = {'b': 1, 'w': 2, 'f': 2, 'f4': 4, 't': 2, 'i': 4}
C_TYPE = {'b': 'uint8_t', 'w': 'uint16_t', 'f': 'int16_t', 'f4': 'int32_t', 't': 'int16_t',
          'i': 'int32_t'}
WIDTH_RANGE = {'b': (0, 255), 'w': (0, 65535), 'f': (-32768, 32767), 'f4': (-2**31, 2**31 - 1),
               't': (-32768, 32767), 'i': (-2**31, 2**31 - 1), 's': (0, 255), 'a': (0, 255)}
INT_KEYS = ('min', 'max', 'def', 'mem', 'store', 'type', 'role', 'kind', 'vclass')
NAME_KEYS = ('change', 'hook', 'display', 'rule', 'layout')
ALL_KEYS = INT_KEYS + NAME_KEYS + ('mask', 'values', 'lists')
# List-valued rows.  The list tables belong to the screens above the database, so a row names its
# lists by id (data-type row 5, BLISTS); row 4 (BLIST) would need a list table here.
TYPE_ROW_BLIST, TYPE_ROW_BLISTS = 4, 5
LIST_ID_FIRST, LIST_ID_LAST = 7375, 7702
IDENT = re.compile(r'[A-Za-z_][A-Za-z0-9_]*$')
# The column that names the type a parameter's elements hold, and the elements that may hold one.
HOLDS = 'holds='
# The column that types the index of one dimension: index=KIND:TYPE.
INDEX = 'index='
HOLDS_ELEMENTS = ('b', 'w', 't', 'i')
# The header of the held types: the generated value families, unless the type has a home of its
# own in the table below (a family the code defines by hand, such as the point kinds).
HOLDS_HEADER = 'db_gen/param_values.h'
# The conversions of the held types that header declares (number to member, member to number).
HOLDS_CONVERSIONS = ('Param_value_from_number<type>', 'Param_value_number')
# Held types declared elsewhere: the header that declares each, its two conversions, and whether
# it is wider than the element that stores it.  A wider type's element is read and written through
# the conversions (the accessors give the member by value; pv::raw:: gives a pv::held reference),
# where an element as wide as its type is the member itself.
HELD_ELSEWHERE = {
    'ALARM_DEF_NUM': ('db_gen/alarm_def_codes.h', ('Alarm_def_from_number', 'Alarm_def_number'),
                      True),
    'ALARM_CLASS': ('db/alarmclass.h', ('Alarm_class_from_number', 'Alarm_class_number'), False),
    'BDPT_KIND': ('db/pointkind.h', ('Bdpt_kind_from_number', 'Bdpt_kind_number'), False),
}


class Refusal(Exception):
    pass


class Param:
    def __init__(self, line_no, pnum, name, etype, dims):
        self.line_no = line_no
        self.pnum = pnum
        self.name = name
        self.etype = etype            # letter: b w t i f f4 s a
        self.elem_size = 0
        self.dims = dims              # kind names
        self.dim_nums = []
        self.counts = []
        self.fields = {}
        self.offset = None
        self.area = None              # 'db' or 'work'
        self.holds = None             # the C++ type of the elements (column holds=), if any
        self.index_types = {}         # dimension kind name: the C++ type of its index (index=)

    def index_type(self, k):
        """The C++ type of index k: the type index= names for its dimension, or int32_t."""
        return self.index_types.get(self.dims[k])

    def index_ctype(self, k):
        return self.index_type(k) or 'int32_t'


def parse_int(text):
    return int(text, 0)


def data_lines(path):
    with open(path, encoding='utf-8') as f:
        for no, raw in enumerate(f, 1):
            line = raw.split('#', 1)[0].strip() if '"' not in raw else strip_comment(raw)
            if line:
                yield no, line


def strip_comment(raw):
    # A '#' inside a quoted text is part of the text.
    out, quoted = [], False
    for ch in raw:
        if ch == '"':
            quoted = not quoted
        if ch == '#' and not quoted:
            break
        out.append(ch)
    return ''.join(out).strip()


def read_kinds(path, faults):
    kinds = []
    for no, line in data_lines(path):
        parts = line.split()
        where = '%s:%d' % (os.path.basename(path), no)
        if len(parts) != 4:
            faults.append('%s: expected number, name, count, address code' % where)
            continue
        num, name, count, code = parts
        if int(num) != len(kinds):
            faults.append('%s: kind %s out of order (expected %d)' % (where, num, len(kinds)))
        if len(name) > 6 or (code != '-' and len(code) > 2):
            faults.append('%s: kind name or address code too long' % where)
        c = parse_int(count)
        if not 1 <= c <= 65535:
            faults.append('%s: element count %d does not fit 16 bits' % (where, c))
        kinds.append((name, c, '' if code == '-' else code))
    return kinds


def read_layout(path, faults):
    cfg = {'type_rows': {}, 'plant': {}}
    for no, line in data_lines(path):
        parts = line.split()
        if parts[0] == 'type_rows' and len(parts) == 3:
            lo, hi = parts[2].split('-')
            cfg['type_rows'][parts[1]] = (int(lo), int(hi))
        elif parts[0] == 'plant' and len(parts) == 3:
            cfg['plant'][parts[1]] = parse_int(parts[2])
        elif len(parts) == 2:
            cfg[parts[0]] = parse_int(parts[1])
        else:
            faults.append('layout.txt:%d: cannot read "%s"' % (no, line))
    for key in ('memory_size', 'header_size', 'heap_min', 'virtual_base'):
        if key not in cfg:
            faults.append('layout.txt: %s missing' % key)
    return cfg


def read_params(path, kind_index, kinds, faults):
    params = []
    for no, line in data_lines(path):
        parts = line.split()
        where = 'parameters.txt:%d' % no
        if len(parts) < 3:
            faults.append('%s: expected number, name, element type' % where)
            continue
        try:
            pnum = int(parts[0])
        except ValueError:
            faults.append('%s: bad number "%s"' % (where, parts[0]))
            continue
        rest = parts[3:]
        columns = [t for t in rest if '=' in t]
        holds = [t for t in columns if t.startswith(HOLDS)]
        p = Param(no, pnum, parts[1], parts[2], [t for t in rest if '=' not in t])
        if holds and (len(holds) > 1 or rest[-1] != holds[-1]):
            faults.append('%s: one %sTYPE, after the dimension kinds' % (where, HOLDS))
        elif columns and rest[-len(columns):] != columns:
            faults.append('%s: the key=value columns follow the dimension kinds' % where)
        for t in columns:
            if t.startswith(INDEX):
                dim, _colon, itype = t[len(INDEX):].partition(':')
                if itype not in HELD_ELSEWHERE:
                    faults.append('%s: %s names "%s", not a family with a home (%s)' % (
                        where, t, itype, ' '.join(sorted(HELD_ELSEWHERE))))
                elif dim not in p.dims or dim in p.index_types:
                    faults.append('%s: %s: "%s" is not a dimension of the row, or typed twice' % (
                        where, t, dim))
                else:
                    p.index_types[dim] = itype
            elif not t.startswith(HOLDS):
                faults.append('%s: unknown column "%s"' % (where, t))
        if holds:
            p.holds = holds[-1][len(HOLDS):]
            if not IDENT.match(p.holds):
                faults.append('%s: bad type name "%s"' % (where, p.holds))
            if p.etype not in HOLDS_ELEMENTS:
                faults.append('%s: %s of a %s element: the column is for integer elements (%s)' % (
                    where, HOLDS, p.etype, ' '.join(HOLDS_ELEMENTS)))
        m = re.fullmatch(r'(b|w|t|i|f4|f)|([sa])(\d+)', p.etype)
        if not m:
            faults.append('%s: unknown element type "%s"' % (where, p.etype))
            continue
        if m.group(1):
            p.elem_size = FIXED_SIZE[p.etype]
        else:
            p.etype = m.group(2)
            p.elem_size = int(m.group(3))
            if not 1 <= p.elem_size <= MAX_ELEM_SIZE:
                faults.append('%s: element size %d outside 1-%d' % (where, p.elem_size,
                                                                     MAX_ELEM_SIZE))
        if not IDENT.match(p.name) or p.name != p.name.lower():
            faults.append('%s: bad name "%s"' % (where, p.name))
        if len(p.dims) > 3:
            faults.append('%s: more than three dimensions' % where)
        for d in p.dims:
            if d not in kind_index:
                faults.append('%s: unknown dimension kind "%s"' % (where, d))
            else:
                p.dim_nums.append(kind_index[d])
                p.counts.append(kinds[kind_index[d]][1])
        params.append(p)
    check_index_types(params, faults)
    return params


def check_index_types(params, faults):
    """A dimension kind typed by index= in one row is typed the same in every row that has it."""
    typed = {}
    for p in params:
        for dim, itype in p.index_types.items():
            typed.setdefault(dim, (itype, p.name))
    for p in params:
        for dim in p.dims:
            if dim in typed and p.index_types.get(dim) != typed[dim][0]:
                faults.append('%s: dimension %s is indexed by %s in %s: give it %s%s:%s' % (
                    p.name, dim, typed[dim][0], typed[dim][1], INDEX, dim, typed[dim][0]))


def check_order(params, faults):
    prev = None
    names = {}
    for p in params:
        if not FIRST_PNUM <= p.pnum <= LAST_PNUM:
            faults.append('%s (%d): number outside %d-%d' % (p.name, p.pnum, FIRST_PNUM,
                                                              LAST_PNUM))
        if prev is not None and p.pnum <= prev.pnum:
            faults.append('%s (%d): numbers do not ascend (after %s, %d)' % (
                p.name, p.pnum, prev.name, prev.pnum))
        if p.name in names:
            faults.append('%s: name given twice (%d and %d)' % (p.name, names[p.name], p.pnum))
        names[p.name] = p.pnum
        prev = p


def parse_rule(line, where, faults):
    head, sep, tail = line.partition(':')
    if not sep:
        faults.append('%s: rule without ":"' % where)
        return None
    sel = head.split()
    if not sel:
        faults.append('%s: rule without a name pattern' % where)
        return None
    conds = []
    for c in sel[1:]:
        m = re.fullmatch(r'(elem|dims|dim1|%s)=(\S+)|bytes>=(\d+)' % '|'.join(INT_KEYS + NAME_KEYS), c)
        if not m:
            faults.append('%s: unknown condition "%s"' % (where, c))
            return None
        key, val = m.group(1) or 'bytes', m.group(2) or m.group(3)
        if key in INT_KEYS:
            try:
                val = parse_int(val)
            except ValueError:
                faults.append('%s: bad condition "%s"' % (where, c))
                return None
        conds.append((key, val))
    sets = {}
    try:
        items = shlex.split(tail)
    except ValueError as e:
        faults.append('%s: %s' % (where, e))
        return None
    for item in items:
        key, eq, val = item.partition('=')
        if not eq or key not in ALL_KEYS:
            faults.append('%s: unknown field "%s"' % (where, item))
            return None
        try:
            if key in INT_KEYS:
                sets[key] = parse_int(val)
            elif key in ('values', 'lists'):
                sets[key] = [parse_int(v) for v in val.split(',') if v]
            elif key in NAME_KEYS:
                if val != '-' and not IDENT.match(val):
                    raise ValueError('bad name "%s"' % val)
                sets[key] = None if val == '-' else val
            else:
                sets[key] = val
        except ValueError as e:
            faults.append('%s: %s: %s' % (where, key, e))
            return None
    return sel[0], conds, sets


def rule_matches(p, pattern, conds):
    if not any(fnmatch.fnmatchcase(p.name, one) for one in pattern.split(',')):
        return False
    for key, val in conds:
        if key == 'elem' and p.etype not in val.split(','):
            return False
        if key == 'dims' and len(p.dims) != int(val):
            return False
        if key == 'dim1' and (not p.dims or p.dims[0] != val):
            return False
        if key == 'bytes' and full_size(p) < int(val):
            return False
        if key in INT_KEYS and p.fields.get(key) != val:
            return False
        if key in NAME_KEYS and p.fields.get(key) != (None if val == '-' else val):
            return False
    return True


def storage_class(fields):
    """The row's storage class: R (not stored), E (a heap record per element), M (heap), F
    (flash) or S (static), from the class bits set so far."""
    mem, store = fields.get('mem', 0), fields.get('store', 0)
    if mem & 0x01:
        return 'R'
    if store & 0x10:
        return 'E' if store & 0x01 else 'M'
    return 'F' if store & 0x02 else 'S'


def is_glob(pattern):
    return any(c in pattern for c in '*?[')


def apply_rules(fields_dir, params, faults):
    files = sorted(f for f in os.listdir(fields_dir) if f.endswith('.txt'))
    for fname in files:
        path = os.path.join(fields_dir, fname)
        for no, line in data_lines(path):
            where = 'fields/%s:%d' % (fname, no)
            rule = parse_rule(line, where, faults)
            if rule is None:
                continue
            pattern, conds, sets = rule
            names = pattern.split(',')
            if any(not n for n in names):
                faults.append('%s: empty name in "%s"' % (where, pattern))
                continue
            # Only the catch-all ("*", with or without conditions on element type, size or fields)
            # may decide storage classes wholesale; a rule that names rows by part of their names
            # may set other fields but must leave every row's storage class as it was.
            by_name_glob = any(is_glob(n) for n in names) and pattern != '*'
            hit = 0
            for p in params:
                if rule_matches(p, pattern, conds):
                    before = storage_class(p.fields)
                    p.fields.update(sets)
                    hit += 1
                    if by_name_glob and storage_class(p.fields) != before:
                        faults.append('%s: the name pattern "%s" changes the storage class of %s '
                                      '(%s to %s); name the row' % (
                                          where, pattern, p.name, before,
                                          storage_class(p.fields)))
            if not hit:
                faults.append('%s: "%s" matches no parameter' % (where, pattern))


VALUE_TYPE_ACTION = 'Chg_point_value_type'
VALUE_TYPE_PARMS = {'digi': ('digi_value_type', 1), 'anlg': ('anlg_value_type', 0)}


def apply_value_types(path, params, faults):
    """Reads value_types.txt (absent: none) and names the value-type action in each of its rows.
    Returns the entries (pnum, type pnum, code) sorted by parameter number."""
    if not os.path.exists(path):
        return []
    byname = {p.name: p for p in params}
    entries = []
    for no, line in data_lines(path):
        where = 'value_types.txt:%d' % no
        parts = line.split()
        if len(parts) != 3 or parts[1] not in VALUE_TYPE_PARMS:
            faults.append('%s: expected name, "digi" or "anlg", code' % where)
            continue
        p = byname.get(parts[0])
        type_name, vclass = VALUE_TYPE_PARMS[parts[1]]
        t = byname.get(type_name)
        try:
            code = parse_int(parts[2])
        except ValueError:
            code = -1
        if p is None or t is None:
            faults.append('%s: unknown parameter "%s"' % (where, parts[0] if p is None else type_name))
            continue
        if p.fields.get('role') != 0 or p.fields.get('vclass') != vclass:
            faults.append('%s: %s is no %s point assignment' % (where, p.name, parts[1]))
            continue
        if not t.fields['min'] <= code <= t.fields['max']:
            faults.append('%s: code %s outside the limits of %s' % (where, parts[2], type_name))
            continue
        if p.fields.get('change') not in (None, VALUE_TYPE_ACTION):
            faults.append('%s: %s names the change action %s already' % (
                where, p.name, p.fields['change']))
            continue
        if any(e[0] == p.pnum for e in entries):
            faults.append('%s: %s given twice' % (where, p.name))
            continue
        p.fields['change'] = VALUE_TYPE_ACTION
        entries.append((p.pnum, t.pnum, code))
    return sorted(entries)


def full_size(p):
    n = p.elem_size
    for c in p.counts:
        n *= c
    return n


def elements(p):
    n = 1
    for c in p.counts:
        n *= c
    return n


def check_lists(p, f, faults):
    """A list-valued row is a byte of data-type row 5 that names its lists; no other row names
    lists, and no row takes row 4, whose list table the database does not hold."""
    lists = f.get('lists')
    if f['type'] == TYPE_ROW_BLIST:
        faults.append('%s: data-type row %d needs a list table; name the lists with lists= and '
                      'row %d' % (p.name, TYPE_ROW_BLIST, TYPE_ROW_BLISTS))
    if f['type'] == TYPE_ROW_BLISTS and not lists:
        faults.append('%s: data-type row %d without lists' % (p.name, TYPE_ROW_BLISTS))
    if lists and f['type'] != TYPE_ROW_BLISTS:
        faults.append('%s: lists on data-type row %d, not %d' % (p.name, f['type'],
                                                                 TYPE_ROW_BLISTS))
    for v in lists or ():
        if not LIST_ID_FIRST <= v <= LIST_ID_LAST:
            faults.append('%s: list id %d outside %d-%d' % (p.name, v, LIST_ID_FIRST,
                                                            LIST_ID_LAST))


def check_fields(params, cfg, faults):
    for p in params:
        f = p.fields
        for key in INT_KEYS:
            if key not in f:
                faults.append('%s: no rule gives "%s"' % (p.name, key))
        if any(k not in f for k in INT_KEYS):
            continue
        lo, hi = WIDTH_RANGE[p.etype]
        for key in ('min', 'max', 'def'):
            if not lo <= f[key] <= hi:
                faults.append('%s: %s %d does not fit the element width (%d to %d)' % (
                    p.name, key, f[key], lo, hi))
        if f['min'] > f['max']:
            faults.append('%s: min %d above max %d' % (p.name, f['min'], f['max']))
        for key in ('mem', 'store', 'type', 'role', 'kind', 'vclass'):
            if not 0 <= f[key] <= 255:
                faults.append('%s: %s %d does not fit a byte' % (p.name, key, f[key]))
        letter = 'f4' if p.etype == 'f' and p.elem_size == 4 else p.etype
        rows = cfg['type_rows'].get(letter)
        if rows is None or not rows[0] <= f['type'] <= rows[1]:
            faults.append('%s: data-type row %d does not store element type %s' % (
                p.name, f['type'], letter))
        if f['role'] not in (0, 1, 2, 255):
            faults.append('%s: point role %d unknown' % (p.name, f['role']))
        if not (0 <= f['kind'] <= 22 or f['kind'] == 255):
            faults.append('%s: point kind %d unknown' % (p.name, f['kind']))
        if f['vclass'] not in (0, 1, 2, 255):
            faults.append('%s: value class %d unknown' % (p.name, f['vclass']))
        if (f['store'] & 0x10) and not (f['mem'] & 0x01) and f.get('rule'):
            faults.append('%s: a heap row with a default rule (an absent heap row stands for the '
                          'constant default)' % p.name)
        if (f['store'] & 0x01) and not (f['store'] & 0x10):
            faults.append('%s: per-element heap class without the heap class' % p.name)
        if (f['mem'] & 0x01) and f['role'] == 0:
            faults.append('%s: a point assignment (role 0) is a setting and cannot be a runtime '
                          'row' % p.name)
        if (f['store'] & 0x01) and (f['mem'] & 0x01 or not p.dims):
            faults.append('%s: per-element heap class needs a stored row with dimensions'
                          % p.name)
        exts = [k for k in ('values', 'lists', 'layout', 'mask') if f.get(k)]
        if len(exts) > 1:
            faults.append('%s: more than one extra description (%s)' % (p.name, exts))
        if f.get('layout') and p.etype != 'a':
            faults.append('%s: array layout on a parameter that is not an array' % p.name)
        if f.get('values') and p.etype != 'b':
            faults.append('%s: value list on a parameter that is not a byte' % p.name)
        if f.get('mask'):
            if p.etype != 'b' or f['role'] != 0:
                faults.append('%s: address mask on a parameter that is no point assignment'
                              % p.name)
            check_mask(p, f['mask'], faults)
        for v in f.get('values') or ():
            if not 0 <= v <= 65535:
                faults.append('%s: phrase id %d does not fit 16 bits' % (p.name, v))
        check_lists(p, f, faults)


def check_mask(p, mask, faults):
    """An address mask may hold printable characters and "%02d" conversions, one per dimension
    of its parameter, and its text must fit a tag slot."""
    convs = 0
    length = 0
    pos = 0
    while pos < len(mask):
        if mask.startswith(MASK_CONVERSION, pos):
            if convs >= len(p.counts):
                faults.append('%s: address mask "%s" has more conversions than dimensions'
                              % (p.name, mask))
                return
            length += max(2, len(str(p.counts[convs])))
            convs += 1
            pos += len(MASK_CONVERSION)
            continue
        ch = mask[pos]
        if ch == '%':
            faults.append('%s: address mask "%s" has a conversion other than "%s" at %d' % (
                p.name, mask, MASK_CONVERSION, pos))
            return
        if not ' ' <= ch <= '~' or ch in '"\\':
            faults.append('%s: address mask "%s" has a character that is not plain text'
                          % (p.name, mask))
            return
        length += 1
        pos += 1
    if length > ADDR_TEXT_MAX:
        faults.append('%s: address mask "%s" gives %d characters, a tag holds %d' % (
            p.name, mask, length, ADDR_TEXT_MAX))


def is_static(p):
    return not (p.fields['mem'] & 0x01) and not (p.fields['store'] & 0x10)


def align_of(p):
    # Records are placed on the widest of 4, 2 or 1 that divides their size, so that the
    # multi-byte fields of a record type (laid out by their own sizes) sit on their own widths.
    if p.etype == 'a':
        return 4 if p.elem_size % 4 == 0 else 2 if p.elem_size % 2 == 0 else 1
    return {'b': 1, 's': 1, 'w': 2, 't': 2, 'i': 4}.get(p.etype, p.elem_size)


def assign_storage(params, cfg, faults):
    """Give every row its area and offset; returns (heap start, working size)."""
    hdr = cfg['header_size']
    db_off = hdr
    work_off = 0
    for i, p in enumerate(params):
        a = align_of(p)
        if is_static(p):
            if i == len(params) - 1:
                a = 4
            db_off = (db_off + a - 1) // a * a
            p.area, p.offset = 'db', db_off
            db_off += full_size(p)
        else:
            work_off = (work_off + a - 1) // a * a
            p.area, p.offset = 'work', work_off
            work_off += full_size(p)
    last = params[-1] if params else None
    if last is not None and (not is_static(last) or full_size(last) > 4):
        faults.append('%s: the last row must be a static row of at most 4 bytes; the heap '
                      'begins 4 bytes behind it' % last.name)
        heap = (db_off + 3) // 4 * 4
    else:
        heap = last.offset + 4 if last is not None else hdr
    size = cfg['memory_size']
    if heap + cfg['heap_min'] > size:
        faults.append('storage does not fit the database memory: static rows end at 0x%x, '
                      'the heap needs 0x%x bytes, the memory has 0x%x' % (
                          heap, cfg['heap_min'], size))
    if size % 16 or size > 2**31 or cfg['virtual_base'] % 16 or \
            cfg['virtual_base'] + size > 2**31:
        faults.append('memory size or virtual base unusable as a positive 32-bit address range')
    return heap, (work_off + 15) // 16 * 16


def is_heap(p):
    return not (p.fields['mem'] & 0x01) and bool(p.fields['store'] & 0x10)


def plant_counts(kinds, cfg, faults):
    """The instance count of every dimension kind that a large plant uses: the kind's count, or
    the smaller number that layout.txt gives for it."""
    counts = [c for _n, c, _a in kinds]
    names = {n: i for i, (n, _c, _a) in enumerate(kinds)}
    for name, n in cfg['plant'].items():
        k = names.get(name)
        if k is None:
            faults.append('layout.txt: plant size for unknown dimension kind "%s"' % name)
        elif not 1 <= n <= counts[k]:
            faults.append('layout.txt: plant size %d of %s outside 1-%d' % (n, name, counts[k]))
        else:
            counts[k] = n
    return counts


def plant_heap_need(params, plant, faults):
    """Bytes of heap that the heap rows take when a large plant has set every element of its
    instances: each row's leading block of the plant's instance counts (one record per instance
    for rows with a record per element)."""
    need = 0
    for p in params:
        if not is_heap(p):
            continue
        n = p.elem_size
        for k in p.dim_nums:
            n *= plant[k]
        need += n
    return need


def build_map(params, faults):
    pmap = []
    idx = 0
    for n in range(FIRST_PNUM, LAST_PNUM + 1):
        while idx < len(params) and params[idx].pnum < n:
            idx += 1
        if idx < len(params) and params[idx].pnum == n:
            pmap.append(idx)
        else:
            pmap.append(~idx)
    if len(params) > 32767:
        faults.append('more rows than a signed 16-bit map entry can name')
    # The map must agree with the table in both directions.
    for n, e in zip(range(FIRST_PNUM, LAST_PNUM + 1), pmap):
        if e >= 0:
            if params[e].pnum != n:
                faults.append('number map: %d names row %d (%d)' % (n, e, params[e].pnum))
        else:
            ins = ~e
            if (ins < len(params) and params[ins].pnum <= n) or \
                    (ins > 0 and params[ins - 1].pnum >= n):
                faults.append('number map: %d has a wrong insertion point %d' % (n, ins))
    for i, p in enumerate(params):
        if FIRST_PNUM <= p.pnum <= LAST_PNUM and pmap[p.pnum - FIRST_PNUM] != i:
            faults.append('number map: row %d (%d) is not reached from its number' % (i, p.pnum))
    return pmap


def build_names(params, faults):
    lists = [bytearray(), bytearray()]
    for i, p in enumerate(params):
        lst = lists[0 if i < NAME_SPLIT_ROW else 1]
        p.name_off = len(lst)
        lst += p.name.encode('ascii') + b'\0'
        if p.name_off > 65535:
            faults.append('%s: name offset %d does not fit 16 bits' % (p.name, p.name_off))
    return lists


def c_string(data):
    out = []
    for b in data:
        ch = chr(b)
        if ch == '\0':
            out.append('\\0')
        elif ch in '"\\':
            out.append('\\' + ch)
        else:
            out.append(ch)
    return ''.join(out)


def int_literal(v):
    """A field value as C++ source; the lowest 32-bit value is written so that it stays an int."""
    if isinstance(v, int):
        return '(-2147483647 - 1)' if v == -2**31 else str(v)
    return v


def kind_ident(name):
    return 'DK_' + name


def size_ident(name):
    return 'DIM_SIZE_' + name


def elem_ctype(p):
    if p.holds:
        return p.holds
    return store_ctype(p)


def store_ctype(p):
    """The C++ type of p's stored element: its held type where that is as wide as the element."""
    if p.holds and not held_wider(p):
        return p.holds
    if p.etype in C_TYPE:
        return C_TYPE[p.etype]
    return 'char' if p.etype == 's' else 'uint8_t'


def held_wider(p):
    """True when p holds a type wider than its element: read and written by conversion."""
    return bool(p.holds) and p.holds in HELD_ELSEWHERE and HELD_ELSEWHERE[p.holds][2]


def held_conversions(p):
    return HELD_ELSEWHERE[p.holds][1] if p.holds in HELD_ELSEWHERE else HOLDS_CONVERSIONS


PV_HEADER_COMMENT = """\
// Typed access to the storage of every parameter.
//
// pv::NAME(indexes) returns a reference to one element, indexes counted from 0.  Every index is
// checked against its dimension in every build.  An index outside its dimension never reaches the
// storage: the call counts one fault in pv::index_faults and returns a reference to a scratch
// slot, zeroed on each fault, that belongs to no parameter.  A read through a bad index therefore
// gives 0 and a write is lost; no element of this or any other parameter is read or changed.
// Clamping the index instead would quietly write a neighbouring element.  Code that takes an index
// from outside (Session, link messages, files) still checks it first and reports the refusal;
// the check here is the backstop, and pv::index_faults stays 0 while every caller does.
//
// pv::ptr::NAME() returns the address of element 0 for code that binds to a whole parameter; it
// is not checked.  Texts and records are returned as references to their fixed-size slots.
//
// A heap row (stored copy in the database heap) is read-only through pv::NAME and pv::ptr::NAME:
// its stored copy must follow every write.  pv::set::NAME(indexes, value) writes an element and
// hands it to the heap store hook (nothing when the value is unchanged).  pv::raw::NAME and
// pv::raw::ptr::NAME give the working storage itself, for writers that post the row afterwards
// (Db_heap_post or Db_heap_store_element) and for tests that set up a database.

"""

PV_FAULT_SLOT = """\
// Accessor calls refused for an index outside its dimension.
inline uint32_t index_faults = 0;
// The slot a refused call gets: as large and as aligned as the largest element.
alignas(16) inline unsigned char fault_scratch[%d];

[[gnu::cold, gnu::noinline]] inline unsigned char* fault_slot()
{
    ++index_faults;
    std::memset(fault_scratch, 0, sizeof fault_scratch);
    return fault_scratch;
}

"""


PV_HELD = """\
// The writable element of a parameter kept narrower than the family it holds: reading gives the
// member and assigning one stores its number, each through the family's own conversion.  A
// number the element cannot hold is cut to the element, as a stored number always was.
template <class T, class E, T (*FROM)(int32_t), int32_t (*TO)(T)>
struct held {
    E& slot;
    operator T() const { return FROM(slot); }
    const held& operator=(T member) const
    {
        slot = static_cast<E>(TO(member));
        return *this;
    }
};

"""


PVN_HEADER_COMMENT = """\
// Typed access to the elements of the parameters by object number.
//
// pvn::NAME(numbers) is pv::NAME(positions) with every index given as the object's number, 1 and
// up, as the rest of the program counts objects (Db_getval, Session, the screens): the number
// becomes its position here, once, and not in each caller.  pvn::set::NAME(numbers, value) is
// pv::set::NAME the same way.  The checks are pv's: a number outside 1..count never reaches the
// storage, counts one fault in pv::index_faults and gives pv's scratch slot.  Only parameters
// with dimensions have an entry; an accessor whose indexes are not all object numbers (a kind, a
// stage counted from 0) stays a pv:: call.

"""

PVN_POSITION = """\
// The position of object `number` (1 and up); number 0 gives -1, which every check refuses, and
// the subtraction wraps instead of overflowing for the most negative number.
constexpr int32_t position(int32_t number)
{
    return static_cast<int32_t>(static_cast<uint32_t>(number) - 1u);
}

"""


def held_ref_type(p):
    """The writable reference to an element of p that holds a type wider than itself."""
    conv = held_conversions(p)
    return 'held<%s, %s, %s, %s>' % (p.holds, store_ctype(p), conv[0], conv[1])


def element_head(p, const, args):
    """The declaration of an element accessor of p: a reference to its element or text slot; for
    an element narrower than the type it holds, the member (const) or a pv::held (writable)."""
    if held_wider(p):
        return 'inline %s %s(%s)' % (p.holds if const else 'pv::' + held_ref_type(p), p.name, args)
    t = ('const ' if const else '') + elem_ctype(p)
    if p.etype in ('s', 'a'):
        return 'inline %s (&%s(%s))[%d]' % (t, p.name, args, p.elem_size)
    return 'inline %s& %s(%s)' % (t, p.name, args)


def pvn_position(p, k):
    """pvn's argument k as pv's index: an object number becomes its position, a member stays."""
    return ('n%d' if p.index_type(k) else 'position(n%d)') % k


def index_number(p, k):
    """Index k of an accessor of p as a number: a typed index through its family's conversion."""
    t = p.index_type(k)
    return '%s(i%d)' % (HELD_ELSEWHERE[t][1][1], k) if t else 'i%d' % k


def index_headers(params):
    return sorted({HELD_ELSEWHERE[t][0] for p in params for t in p.index_types.values()})


def pvn_header(banner, params):
    """db_gen/pvn.h: the accessors of pv.h by object number, for every parameter with dimensions."""
    v = [banner, '#pragma once\n#include <cstdint>\n\n#include "db_gen/pv.h"\n\n',
         PVN_HEADER_COMMENT, 'namespace pvn {\n', PVN_POSITION]
    indexed = [p for p in params if p.dims]
    for p in indexed:
        numbers = ', '.join('%s n%d' % (p.index_ctype(k), k) for k in range(len(p.dims)))
        positions = ', '.join(pvn_position(p, k) for k in range(len(p.dims)))
        v.append('%s { return pv::%s(%s); }\n' % (element_head(p, is_heap(p), numbers), p.name,
                                                    positions))
    v.append('\nnamespace set {\n')
    for p in indexed:
        if not is_heap(p):
            continue
        numbers = ''.join('%s n%d, ' % (p.index_ctype(k), k) for k in range(len(p.dims)))
        positions = ''.join(pvn_position(p, k) + ', ' for k in range(len(p.dims)))
        if p.etype in ('s', 'a'):
            value = 'const %s (&value)[%d]' % (elem_ctype(p), p.elem_size)
        else:
            value = '%s value' % elem_ctype(p)
        v.append('inline void %s(%s%s) { pv::set::%s(%svalue); }\n' % (
            p.name, numbers, value, p.name, positions))
    v.append('}  // namespace set\n}  // namespace pvn\n')
    return ''.join(v)


def write_if_changed(path, text):
    try:
        with open(path, encoding='utf-8') as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(path, 'w', encoding='utf-8') as f:
        f.write(text)


def emit(out_dir, params, kinds, cfg, pmap, names, heap, work_size, plant, need, value_types):
    os.makedirs(out_dir, exist_ok=True)
    banner = '// Generated by tools/gen_params.py from db/params/; do not edit.\n'
    static_end = max([p.offset + full_size(p) for p in params if p.area == 'db'] or
                     [cfg['header_size']])

    # ---- parm_table.h
    h = [banner, '#pragma once\n#include <cstdint>\n\n']
    held_headers = sorted({HELD_ELSEWHERE[p.holds][0] if p.holds in HELD_ELSEWHERE else HOLDS_HEADER
                           for p in params if p.holds})
    if held_headers:
        h.append(''.join('#include "%s"\n' % x for x in held_headers) + '\n')
    h.append('constexpr int PARM_DEF_COUNT = %d;\n' % len(params))
    h.append('constexpr int DIM_KIND_COUNT = %d;\n' % len(kinds))
    h.append('constexpr int PNUM_MAP_FIRST = %d;\n' % FIRST_PNUM)
    h.append('constexpr int PNUM_MAP_LAST = %d;\n' % LAST_PNUM)
    h.append('constexpr int PARM_NAME_SPLIT_ROW = %d;\n' % NAME_SPLIT_ROW)
    h.append('constexpr uint32_t DB_MEMORY_SIZE = 0x%x;\n' % cfg['memory_size'])
    h.append('constexpr uint32_t DB_HEADER_SIZE = %d;\n' % cfg['header_size'])
    h.append('constexpr uint32_t DB_VIRTUAL_BASE = 0x%x;\n' % cfg['virtual_base'])
    h.append('constexpr uint32_t DB_STATIC_END = 0x%x;   // first byte behind the static rows\n'
             % static_end)
    h.append('constexpr uint32_t DB_HEAP_START = 0x%x;   // offset of the database heap\n' % heap)
    h.append('constexpr uint32_t DB_WORK_SIZE = 0x%x;    // bytes of the working memory\n'
             % work_size)
    h.append('constexpr uint32_t DB_PLANT_HEAP_NEED = 0x%x;  // heap bytes of a large plant\n'
             % need)
    h.append('constexpr uint32_t PARM_NAME_LIST_SIZE[2] = {%d, %d};\n\n' % (
        len(names[0]), len(names[1])))
    h.append('// Instances of each dimension kind that a large plant uses (the sizing of the heap).\n'
             'extern const uint16_t dim_kind_plant[DIM_KIND_COUNT];\n\n')
    h.append('// Point-assignment parameters that give their point a value type, by parameter number.\n'
             'struct POINT_VALUE_TYPE {\n    uint16_t pnum;\n    uint16_t type_pnum;\n'
             '    uint8_t code;\n};\n')
    h.append('constexpr int POINT_VALUE_TYPE_COUNT = %d;\n' % len(value_types))
    h.append('extern const POINT_VALUE_TYPE point_value_type[POINT_VALUE_TYPE_COUNT > 0 ? '
             'POINT_VALUE_TYPE_COUNT : 1];\n\n')
    h.append('// Dimension kind numbers.\nenum DIM_KIND_NUM : uint8_t {\n')
    for i, (name, _c, _a) in enumerate(kinds):
        h.append('    %s = %d,\n' % (kind_ident(name), i))
    h.append('};\n\n')
    h.append('// Parameter numbers, named as the parameters.\nenum PARM_NUM_NAME : uint16_t {\n')
    for p in params:
        h.append('    %s = %d,\n' % (p.name, p.pnum))
    h.append('};\n')
    holding = [p for p in params if p.holds]
    h.append('\n// The type the elements of a parameter hold, where parameters.txt names one (holds=):\n'
             '// its accessors and Db_getval_of / Db_putval_of give and take it.  Each type is as\n'
             '// wide as the element it is kept in, or read and written through its family\'s two\n'
             '// conversions, which from_number and number name.\n'
             'template <PARM_NUM_NAME P>\nstruct PARM_HOLDS;\n')
    if holding:
        for p in holding:
            conv = held_conversions(p)
            h.append('template <>\nstruct PARM_HOLDS<%s> {\n    using type = %s;\n'
                     '    static constexpr type from_number(int32_t n) { return %s(n); }\n'
                     '    static constexpr int32_t number(type v) { return %s(v); }\n};\n' % (
                         p.name, p.holds, conv[0], conv[1]))
        for t in sorted({(p.holds, p.elem_size) for p in holding if not held_wider(p)}):
            h.append('static_assert(sizeof(%s) == %d);\n' % t)
    write_if_changed(os.path.join(out_dir, 'parm_table.h'), ''.join(h))

    # ---- plant_sizes.h
    z = [banner, '#pragma once\n#include <cstdint>\n\n',
         '// The element count of each dimension kind: how many of an object the plant can hold\n'
         '// (racks, suction groups of a rack, circuits of a group, ...).  Code that sizes arrays or\n'
         '// bounds loops by a plant size takes it from here.\n']
    for name, count, _a in kinds:
        z.append('constexpr int32_t %s = %d;\n' % (size_ident(name), count))
    write_if_changed(os.path.join(out_dir, 'plant_sizes.h'), ''.join(z))

    # ---- parm_table.cpp
    c = [banner, '#include "db/parmdef.h"\n#include "db/dbmem.h"\n\n']
    cbs = {}
    for p in params:
        for key in ('change', 'hook'):
            if p.fields.get(key):
                cbs[p.fields[key]] = 'DB_STATUS %s(PARM_CB_ARGS* args);'
        for key in ('display', 'rule'):
            if p.fields.get(key):
                cbs[p.fields[key]] = 'void %s(PARM_CB_ARGS* args);'
    layouts = sorted({p.fields['layout'] for p in params if p.fields.get('layout')})
    if cbs:
        c.append('// Callbacks named by the rows.\n')
        for name in sorted(cbs):
            c.append(cbs[name] % name + '\n')
        c.append('\n')
    for name in layouts:
        c.append('extern const ARRAY_LAYOUT %s;\n' % name)
    c.append('alignas(16) unsigned char db_work[DB_WORK_SIZE > 0 ? DB_WORK_SIZE : 16];\n\n')
    c.append('namespace {\n')
    for i, p in enumerate(params):
        if p.fields.get('values'):
            v = p.fields['values']
            c.append('const PARM_VALUE_LIST<%d> values_%d{.count = %d, .phrase = {%s}};\n' % (
                len(v), i, len(v), ', '.join(str(x) for x in v)))
        if p.fields.get('mask'):
            c.append('const char mask_%d[] = "%s";\n' % (i, c_string(p.fields['mask'].encode())))
        if p.fields.get('lists'):
            c.append('const uint16_t lists_%d[] = {%s, 0};\n' % (
                i, ', '.join(str(x) for x in p.fields['lists'])))
    c.append('}  // namespace\n\n')

    for k, (var, lst) in enumerate((('parm_names1', names[0]), ('parm_names2', names[1]))):
        c.append('const char %s[] =\n' % var)
        entries = [e for e in lst.split(b'\0')[:-1]]
        for j in range(0, len(entries), 6):
            c.append('    ' + ' '.join('"%s\\0"' % c_string(e) for e in entries[j:j + 6]) + '\n')
        c.append('    "";\n')
    c.append('\n')

    c.append('const PARM_DEF parm_def[PARM_DEF_COUNT] = {\n')
    for i, p in enumerate(params):
        f = p.fields
        if p.area == 'db':
            storage = '&db_memory.body[%d]' % (p.offset - cfg['header_size'])
        else:
            storage = '&db_work[%d]' % p.offset
        if f.get('values'):
            ext = '&values_%d' % i
        elif f.get('layout'):
            ext = '&' + f['layout']
        elif f.get('mask'):
            ext = 'mask_%d' % i
        elif f.get('lists'):
            ext = 'lists_%d' % i
        else:
            ext = 'nullptr'
        cb = [f.get(k) or 'nullptr' for k in ('change', 'hook', 'display', 'rule')]
        dk = (p.dim_nums + [0, 0, 0])[:3]
        fields = (('pnum', p.pnum), ('name_off', p.name_off), ('storage', storage),
                  ('change_action', cb[0]), ('get_hook', cb[1]), ('display_name', cb[2]),
                  ('default_rule', cb[3]), ('ext', ext), ('min_value', f['min']),
                  ('max_value', f['max']), ('default_value', f['def']),
                  ('mem_class', '0x%02x' % f['mem']), ('store_class', '0x%02x' % f['store']),
                  ('type_row', f['type']), ('elem_type', ELEM_CODE[p.etype]),
                  ('point_role', f['role']), ('point_kind', 'static_cast<BDPT_KIND>(%d)' % f['kind']),
                  ('value_class', f['vclass']), ('elem_size', p.elem_size),
                  ('num_dims', len(p.dims)), ('dim_kind', '{%d, %d, %d}' % tuple(dk)))
        c.append('    {%s},\n' % ', '.join('.%s = %s' % (k, int_literal(v)) for k, v in fields))
    c.append('};\n\n')

    c.append('const int16_t PNUM_MAP[PNUM_MAP_LAST - PNUM_MAP_FIRST + 1] = {\n')
    for k in range(0, len(pmap), 16):
        c.append('    ' + ', '.join(str(e) for e in pmap[k:k + 16]) + ',\n')
    c.append('};\n\n')

    c.append('const DIM_KIND dim_kind[DIM_KIND_COUNT] = {\n')
    for name, count, code in kinds:
        c.append('    {.count = %d, .code = "%s", .name = "%s"},\n' % (count, code, name))
    c.append('};\n\n')

    c.append('const uint16_t dim_kind_plant[DIM_KIND_COUNT] = {\n')
    for k in range(0, len(plant), 16):
        c.append('    ' + ', '.join(str(n) for n in plant[k:k + 16]) + ',\n')
    c.append('};\n\n')

    c.append('const POINT_VALUE_TYPE point_value_type[POINT_VALUE_TYPE_COUNT > 0 ? '
             'POINT_VALUE_TYPE_COUNT : 1] = {\n')
    for pnum, tpnum, code in value_types:
        c.append('    {.pnum = %d, .type_pnum = %d, .code = %d},\n' % (pnum, tpnum, code))
    c.append('};\n\n')

    write_if_changed(os.path.join(out_dir, 'parm_table.cpp'), ''.join(c))

    # ---- pv.h
    v = [banner, '#pragma once\n#include <cstdint>\n#include <cstring>\n\n',
         '#include "db/dbheap.h"\n#include "db/dbmem.h"\n',
         ''.join('#include "%s"\n' % x for x in index_headers(params)) + '\n',
         PV_HEADER_COMMENT,
         'namespace pv {\n']
    v.append(PV_FAULT_SLOT % MAX_ELEM_SIZE)
    if any(held_wider(p) for p in params):
        v.append(PV_HELD)
    heap_rows = [(i, p) for i, p in enumerate(params) if is_heap(p)]

    def ptr_fn(p, const):
        t = ('const ' if const else '') + store_ctype(p)
        mem = 'db_memory.body' if p.area == 'db' else 'db_work'
        off = p.offset - cfg['header_size'] if p.area == 'db' else p.offset
        if p.etype in ('s', 'a'):
            return 'inline %s (*%s())[%d] { return reinterpret_cast<%s (*)[%d]>(&%s[%d]); }\n' % (
                t, p.name, p.elem_size, t, p.elem_size, mem, off)
        return 'inline %s* %s() { return reinterpret_cast<%s*>(&%s[%d]); }\n' % (
            t, p.name, t, mem, off)

    def index_test(p):
        # Every index against its own count (a negative index is a large unsigned one); the
        # flat position is formed only from indexes that passed.
        test = ' && '.join('static_cast<uint32_t>(%s) < %du' % (index_number(p, k), cnt)
                           for k, cnt in enumerate(p.counts))
        pos = index_number(p, 0)
        for k, cnt in enumerate(p.counts[1:], 1):
            pos = '(%s) * %d + %s' % (pos, cnt, index_number(p, k))
        return test, pos

    def element_fn(p, const):
        t = ('const ' if const else '') + store_ctype(p)
        head = element_head(p, const, ', '.join('%s i%d' % (p.index_ctype(k), k)
                                                for k in range(len(p.dims))))
        slot_ptr = '%s (*)[%d]' % (t, p.elem_size) if p.etype in ('s', 'a') else t + '*'
        # An element narrower than the type it holds becomes the member (or its reference) here.
        wrap = '%s' if not held_wider(p) else (
            held_conversions(p)[0] + '(%s)' if const else held_ref_type(p) + '{%s}')
        if not p.dims:
            return '%s { return %s; }\n' % (head, wrap % ('ptr::%s()[0]' % p.name))
        test, pos = index_test(p)
        return ('%s {\n    if (%s) [[likely]] return %s;\n'
                '    return %s;\n}\n' % (
                    head, test, wrap % ('ptr::%s()[%s]' % (p.name, pos)),
                    wrap % ('*reinterpret_cast<%s>(fault_slot())' % slot_ptr)))

    # The working storage of the heap rows, writable.
    v.append('namespace raw {\nnamespace ptr {\n')
    for _i, p in heap_rows:
        v.append(ptr_fn(p, False))
    v.append('}  // namespace ptr\n')
    for _i, p in heap_rows:
        v.append(element_fn(p, False))
    v.append('}  // namespace raw\n\n')

    v.append('namespace ptr {\n')
    for p in params:
        if is_heap(p):
            t = 'const ' + elem_ctype(p)
            if p.etype in ('s', 'a'):
                v.append('inline %s (*%s())[%d] { return raw::ptr::%s(); }\n' % (
                    t, p.name, p.elem_size, p.name))
            elif held_wider(p):
                v.append('inline const %s* %s() { return raw::ptr::%s(); }\n' % (
                    store_ctype(p), p.name, p.name))
            else:
                v.append('inline %s* %s() { return raw::ptr::%s(); }\n' % (t, p.name, p.name))
        else:
            v.append(ptr_fn(p, False))
    v.append('}  // namespace ptr\n\n')
    for p in params:
        v.append(element_fn(p, is_heap(p)))

    # Writers of the heap rows: the element and its stored copy.
    v.append('\nnamespace set {\n')
    for i, p in heap_rows:
        t = elem_ctype(p)
        args = ''.join('%s i%d, ' % (p.index_ctype(k), k) for k in range(len(p.dims)))
        if p.dims:
            test, pos = index_test(p)
            guard = '    if (!(%s)) {\n        fault_slot();\n        return;\n    }\n' % test
        else:
            pos, guard = '0', ''
        if p.etype in ('s', 'a'):
            v.append('inline void %s(%sconst %s (&value)[%d])\n{\n%s'
                     '    %s (&slot)[%d] = raw::ptr::%s()[%s];\n'
                     '    if (std::memcmp(slot, value, %d) == 0)\n        return;\n'
                     '    std::memcpy(slot, value, %d);\n'
                     '    Db_heap_store_element(%d, static_cast<uint32_t>(%s));\n}\n' % (
                         p.name, args, t, p.elem_size, guard, t, p.elem_size, p.name, pos,
                         p.elem_size, p.elem_size, i, pos))
        elif held_wider(p):
            # The member becomes the element's number here, cut to the element as a stored
            # number always is.
            st = store_ctype(p)
            v.append('inline void %s(%s%s member)\n{\n%s'
                     '    const %s value = static_cast<%s>(%s(member));\n'
                     '    %s& slot = raw::ptr::%s()[%s];\n'
                     '    if (slot == value)\n        return;\n'
                     '    slot = value;\n'
                     '    Db_heap_store_element(%d, static_cast<uint32_t>(%s));\n}\n' % (
                         p.name, args, t, guard, st, st, held_conversions(p)[1], st, p.name, pos,
                         i, pos))
        else:
            v.append('inline void %s(%s%s value)\n{\n%s'
                     '    %s& slot = raw::ptr::%s()[%s];\n'
                     '    if (slot == value)\n        return;\n'
                     '    slot = value;\n'
                     '    Db_heap_store_element(%d, static_cast<uint32_t>(%s));\n}\n' % (
                         p.name, args, t, guard, t, p.name, pos, i, pos))
    v.append('}  // namespace set\n')
    v.append('}  // namespace pv\n')
    write_if_changed(os.path.join(out_dir, 'pv.h'), ''.join(v))
    write_if_changed(os.path.join(out_dir, 'pvn.h'), pvn_header(banner, params))


def generate(data_dir, out_dir):
    faults = []
    kinds = read_kinds(os.path.join(data_dir, 'dim_kinds.txt'), faults)
    kind_index = {name: i for i, (name, _c, _a) in enumerate(kinds)}
    cfg = read_layout(os.path.join(data_dir, 'layout.txt'), faults)
    params = read_params(os.path.join(data_dir, 'parameters.txt'), kind_index, kinds, faults)
    if faults:
        raise Refusal(faults)
    if not params:
        raise Refusal(['parameters.txt holds no parameter'])
    check_order(params, faults)
    apply_rules(os.path.join(data_dir, 'fields'), params, faults)
    value_types = apply_value_types(os.path.join(data_dir, 'value_types.txt'), params, faults)
    check_fields(params, cfg, faults)
    if faults:
        raise Refusal(faults)
    pmap = build_map(params, faults)
    names = build_names(params, faults)
    heap, work_size = assign_storage(params, cfg, faults)
    plant = plant_counts(kinds, cfg, faults)
    need = plant_heap_need(params, plant, faults)
    if not faults and heap + need > cfg['memory_size']:
        faults.append('the heap rows of a large plant need 0x%x bytes, the heap behind the static '
                      'rows has 0x%x' % (need, cfg['memory_size'] - heap))
    if faults:
        raise Refusal(faults)
    emit(out_dir, params, kinds, cfg, pmap, names, heap, work_size, plant, need, value_types)
    return params, heap, need


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--data', required=True, help='the db/params directory')
    ap.add_argument('--out', required=True, help='directory for the generated sources')
    ap.add_argument('--report', action='store_true', help='print a summary of the layout')
    args = ap.parse_args(argv)
    try:
        params, heap, need = generate(args.data, args.out)
    except Refusal as r:
        for fault in r.args[0][:50]:
            print('gen_params: error: %s' % fault, file=sys.stderr)
        if len(r.args[0]) > 50:
            print('gen_params: ... and %d more' % (len(r.args[0]) - 50), file=sys.stderr)
        print('gen_params: the parameter table was not generated', file=sys.stderr)
        return 1
    if args.report:
        runtime = sum(1 for p in params if p.fields['mem'] & 0x01)
        each = sum(1 for p in params if is_heap(p) and p.fields['store'] & 0x01)
        heap_rows = sum(1 for p in params if is_heap(p)) - each
        stat = sum(1 for p in params if p.area == 'db')
        print('rows %d: static %d, heap %d, heap per element %d, runtime %d' % (
            len(params), stat, heap_rows, each, runtime))
        print('static rows end at 0x%x; the heap rows of a large plant need 0x%x bytes' % (
            heap, need))
    return 0


if __name__ == '__main__':
    sys.exit(main())
