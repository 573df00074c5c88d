#!/usr/bin/env python3
"""Generate the named values of list-valued parameters from their value lists.

Reads:
  db/params/value_names.txt   the parameters whose values the code names, one a line:
                                  <parameter> LIS_<LIST>          the MMI list table whose entries
                                                                  are the parameter's values
                                  <parameter> = Name Name ...     for a parameter with no list
                                                                  table: its values' names from 0
  db/params/parameters.txt    the parameter numbers, element types and the type each holds
  db/params/fields/*.txt      the parameters' limits (min=, max=) and list ids (lists=), as the
                              rules that name the parameter itself give them
  Mmi/content/lists/lists.txt the list tables: "LIS_NAME first: Phrase Phrase ..."
  Mmi/content/names/list.txt  the list ids and names
  Mmi/content/screens/*.scr   the screen fields that show a parameter as a list (the lists the web
                              pages take their choices from)

Writes param_values.h: one scoped type a parameter, named as the parameter in capitals
(RFCT_TYPE), with one member an entry, named <PARAMETER>_<ENTRY> (the parameter's name and the
entry's phrase name, both in capitals), with the entry's value, and the family's two conversions
to and from its number; for each type its members in list order (PARAM_VALUE_MEMBERS<TYPE>), their
count (Param_value_count), the n-th of them (Param_value_member) and the byte that names none
(Param_value_none), and each member's name (Param_value_name).  The web client's codes.js carries the same values as plain constants
(tools/gen_client.py calls read_values()).

The generator refuses (exit status 1, one line per fault on stderr) a parameter that does not
exist or is no byte, a list that has no table, a list whose values do not run from the
parameter's min to its max, a parameter whose "holds=" column in parameters.txt does not name its
type (its accessors would give a bare number), a screen field or a lists= key that shows the parameter with another
list, and a name given twice.
"""
import argparse
import glob
import os
import re
import sys

from gen_params import write_if_changed

LINE = re.compile(r'^(\w+)\s+(?:LIS_(\w+)|=((?:\s+\w+)+))$')
LIST_ROW = re.compile(r'^LIS_(\w+) (\d+):((?: \S+)*)$')
RULE = re.compile(r'^([a-z0-9_]+)\s*:(.*)$')
# A screen field: its label, its type and the parameter number it shows, and the list it names.
FIELD = re.compile(r'^v(\d\d-\d{4}\.\d{3}) .*\bt=(\w\w)\b.*\bp=(\d{4})\b')
FIELD_LIST = re.compile(r'\bLIS_(\w+)\b')
# The column of parameters.txt that names the type a parameter's elements hold.
HOLDS = 'holds='


class Faults:
    def __init__(self):
        self.lines = []

    def add(self, where, text):
        self.lines.append(f'{where}: {text}')


def text_lines(path, errors='strict'):
    """The lines of a text file, read whole and closed at once."""
    with open(path, encoding='utf-8', errors=errors) as f:
        return f.read().split('\n')


def read_value_names(path, faults):
    rows = []
    for no, line in enumerate(text_lines(path), 1):
        raw = line.split('#', 1)[0].strip()
        if not raw:
            continue
        m = LINE.match(raw)
        if not m:
            faults.add(f'{path}:{no}', 'expected "parameter LIS_LIST" or "parameter = Name Name ..."')
            continue
        rows.append((f'{path}:{no}', m.group(1), m.group(2), m.group(3).split() if m.group(3) else None))
    return rows


def read_lists(path, faults):
    lists, current = {}, None
    for no, line in enumerate(text_lines(path), 1):
        raw = line.split('#', 1)[0].rstrip()
        if not raw.strip():
            continue
        if raw[0].isspace():
            if current is not None:
                current[1].extend(raw.split())
            continue
        m = LIST_ROW.match(raw)
        if not m:
            faults.add(f'{path}:{no}', 'expected "LIS_NAME first: Phrase Phrase ..."')
            current = None
            continue
        current = (int(m.group(2)), m.group(3).split())
        lists[m.group(1)] = current
    return lists


def read_params(params_dir):
    """name: (number, element type, the type its "holds=" column names or None)."""
    params = {}
    for line in text_lines(os.path.join(params_dir, 'parameters.txt')):
        parts = line.split('#', 1)[0].split()
        if len(parts) >= 3 and parts[0].isdigit():
            holds = [t[len(HOLDS):] for t in parts[3:] if t.startswith(HOLDS)]
            params[parts[1]] = (int(parts[0]), parts[2], holds[0] if holds else None)
    return params


def read_rules(params_dir, names):
    """The keys that the rules naming each parameter alone give it, in file-name order."""
    keys = {n: {} for n in names}
    for path in sorted(glob.glob(os.path.join(params_dir, 'fields', '*.txt'))):
        for line in text_lines(path):
            m = RULE.match(line.split('#', 1)[0].strip())
            if not m or m.group(1) not in keys:
                continue
            for item in m.group(2).split():
                if '=' in item:
                    key, value = item.split('=', 1)
                    keys[m.group(1)][key] = value
    return keys


def read_list_names(path):
    names = {}
    for line in text_lines(path):
        parts = line.split('#', 1)[0].split()
        if len(parts) == 2 and parts[0].isdigit():
            names[int(parts[0])] = parts[1]
    return names


def screen_lists(screens_dir, pnums):
    """Each screen field that shows one of the parameters as a list: (pnum, field, list name)."""
    found = []
    for path in sorted(glob.glob(os.path.join(screens_dir, '*.scr'))):
        for line in text_lines(path, errors='replace'):
            m = FIELD.match(line)
            if not m or m.group(2) != 'LI' or int(m.group(3)) not in pnums:
                continue
            lst = FIELD_LIST.search(line)
            found.append((int(m.group(3)), m.group(1), lst.group(1) if lst else None))
    return found


def ident(text):
    return re.sub(r'[^A-Z0-9]+', '_', text.upper()).strip('_')


def read_values(values_path, params_dir, lists_path, list_names_path, screens_dir=None):
    """Returns ([(parameter, source, [(NAME, value)])], faults)."""
    faults = Faults()
    rows = read_value_names(values_path, faults)
    lists = read_lists(lists_path, faults)
    params = read_params(params_dir)
    rules = read_rules(params_dir, [r[1] for r in rows])
    list_names = read_list_names(list_names_path)
    out, seen = [], {}
    for where, parm, list_name, given in rows:
        if parm not in params:
            faults.add(where, f'no parameter named {parm}')
            continue
        if params[parm][1] != 'b':
            faults.add(where, f'{parm} is no byte parameter')
        if params[parm][2] != type_name(parm):
            faults.add(where, f'{parm} holds {params[parm][2] or "no type"} in parameters.txt, '
                              f'not {HOLDS}{type_name(parm)}')
        if list_name is not None:
            if list_name not in lists:
                faults.add(where, f'list LIS_{list_name} has no table')
                continue
            first, entries = lists[list_name]
            source = f'LIS_{list_name}'
        else:
            first, entries, source = 0, given, 'the line'
        key = rules[parm]
        low, high = int(key.get('min', '0'), 0), key.get('max')
        last = first + len(entries) - 1
        if high is None:
            faults.add(where, f'{parm} has no max= of its own to hold its list against')
        elif (first, last) != (low, int(high, 0)):
            faults.add(where, f'{parm} takes {low} to {high}; {source} gives {first} to {last}')
        for lid in key.get('lists', '').split(','):
            if lid and list_name is not None and list_names.get(int(lid)) != list_name:
                faults.add(where, f'{parm} shows its values with list {lid} '
                                  f'({list_names.get(int(lid), "unnamed")}), not LIS_{list_name}')
        values = []
        for k, entry in enumerate(entries):
            name = f'{parm.upper()}_{ident(entry)}'
            if name in seen:
                faults.add(where, f'{name} named twice (also {seen[name]})')
            seen[name] = where
            values.append((name, first + k))
        out.append((parm, source, values))
    if screens_dir:
        by_pnum = {params[r[1]][0]: r for r in rows if r[1] in params}
        for pnum, field, shown in screen_lists(screens_dir, set(by_pnum)):
            where, parm, list_name, _given = by_pnum[pnum]
            if shown != list_name:
                faults.add(where, f'screen field {field} shows {parm} with list '
                                  f'{"LIS_" + shown if shown else "none"}, not '
                                  f'{"LIS_" + list_name if list_name else "a list table"}')
    return out, faults.lines


def type_name(parm):
    """The C++ type that holds the values of a parameter: its name in capitals."""
    return parm.upper()


CONVERSIONS = """
// The one way between a family and its stored or wire number (a database element, a request's
// attribute, a file): Param_value_from_number<TYPE>(n) and Param_value_number(value).  Code
// holds, passes and compares the values in their own type and converts only there.
template <class E>
concept Param_value =
    %s;

template <Param_value E>
constexpr E Param_value_from_number(int32_t number)
{
    return static_cast<E>(number);
}

template <Param_value E>
constexpr int32_t Param_value_number(E value)
{
    return static_cast<int32_t>(value);
}

// The members of each type in the order of their list (PARAM_VALUE_MEMBERS<TYPE>::in_order), for
// code that walks a family or picks its n-th entry; Param_value_count<TYPE> is how many there are.
template <Param_value E>
struct PARAM_VALUE_MEMBERS;
%s
template <Param_value E>
constexpr int32_t Param_value_count = static_cast<int32_t>(std::size(PARAM_VALUE_MEMBERS<E>::in_order));

// The member at `position` of the list, or Param_value_none<E> for a position outside it.
template <Param_value E>
constexpr E Param_value_member(int32_t position);

// The byte that names no member of a family: a list's end mark, a position outside the plant, a
// stored byte out of range.  Compared with the family's members it equals none of them.
template <Param_value E>
constexpr E Param_value_none = static_cast<E>(UINT8_MAX);

template <Param_value E>
constexpr E Param_value_member(int32_t position)
{
    return position >= 0 && position < Param_value_count<E> ? PARAM_VALUE_MEMBERS<E>::in_order[position]
                                                             : Param_value_none<E>;
}

// The member's name as written here (for messages); "none" for a byte that names no member.
template <Param_value E>
constexpr const char* Param_value_name(E value)
{
    for (int32_t k = 0; k < Param_value_count<E>; ++k)
        if (PARAM_VALUE_MEMBERS<E>::in_order[k] == value)
            return PARAM_VALUE_MEMBERS<E>::names[k];
    return "none";
}
"""


def header(values):
    h = ['// Generated by tools/gen_param_values.py from db/params/value_names.txt and the MMI\'s list\n'
         '// tables; do not edit.\n#pragma once\n#include <cstdint>\n#include <iterator>\n#include <type_traits>\n\n'
         '// The values of list-valued parameters that the code names: one scoped type a parameter,\n'
         '// named as the parameter in capitals, with a member <PARAMETER>_<ENTRY> an entry of its\n'
         '// value list.  The type is as wide as the parameter\'s byte, so that its accessors give\n'
         '// the element itself in its type (the column "holds=" of db/params/parameters.txt).\n']
    for parm, source, rows in values:
        h.append(f'\n// {parm} ({source})\nenum class {type_name(parm)} : uint8_t {{\n')
        for name, value in rows:
            h.append(f'    {name} = {value},\n')
        h.append(f'}};\nusing enum {type_name(parm)};\n')
    same = ' ||\n    '.join(f'std::is_same_v<E, {type_name(parm)}>' for parm, _s, _r in values) or 'false'
    lists = ''.join(
        f'template <>\nstruct PARAM_VALUE_MEMBERS<{type_name(parm)}> {{\n'
        f'    static constexpr {type_name(parm)} in_order[] = {{{", ".join(name for name, _v in rows)}}};\n'
        f'    static constexpr const char* names[] = {{{", ".join(chr(34) + name + chr(34) for name, _v in rows)}}};\n}};\n'
        for parm, _s, rows in values if rows)
    h.append(CONVERSIONS % (same, lists))
    return ''.join(h)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--values', required=True, help='db/params/value_names.txt')
    ap.add_argument('--params', required=True, help='the parameter data folder, db/params')
    ap.add_argument('--lists', required=True, help='Mmi/content/lists/lists.txt')
    ap.add_argument('--list-names', required=True, help='Mmi/content/names/list.txt')
    ap.add_argument('--screens', help='Mmi/content/screens')
    ap.add_argument('--out', required=True, help='the header to write')
    a = ap.parse_args()
    values, faults = read_values(a.values, a.params, a.lists, a.list_names, a.screens)
    if faults:
        for fault in faults:
            print(f'gen_param_values: {fault}', file=sys.stderr)
        return 1
    os.makedirs(os.path.dirname(os.path.abspath(a.out)), exist_ok=True)
    write_if_changed(a.out, header(values))
    return 0


if __name__ == '__main__':
    sys.exit(main())
