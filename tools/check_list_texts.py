#!/usr/bin/env python3
"""Checks that every list a row names has a text for every entry, so that no setting, screen field
or web page row shows a bare number where its choice has a name.

A list is named by
  - a list-valued parameter (db/params/fields: `lists=`), whose limits must also stay inside the
    list's values: a value the row may hold without an entry would show as a number;
  - a list field of an LCD screen (Mmi/content/screens/*.scr: a LIS_ symbol);
  - a web page row (screens/<feature>/*.page.txt: `list=`);
  - a row built in code by the page engine and the screen members (a LIS_ constant in the C++
    sources of web/ and screens/).

Each such list must have a table (Mmi/content/lists/lists.txt) with at least one entry, and every
entry a phrase with an English text (the blank phrase counts: an entry meant to show nothing).

A web page row that offers the whole table of its list as the choices of its parameter (a list
written in the row, or taken from the LCD field that edits the row, and no callback of the row's
own choosing its choices, value or put) offers every entry to the user: each must have a text of
its own, not the blank phrase, and lie within the parameter's limits, which refuse any other.

It prints one line per fault, naming the list and who names it, and fails when there is any.

usage: check_list_texts.py [ROOT]   (the source tree; default: the tree this script is in)
"""
import fnmatch
import glob
import os
import pathlib
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_mmi  # noqa: E402
import gen_pages  # noqa: E402
import gen_params  # noqa: E402

LIST_SYMBOL = re.compile(r'\bLIS_([A-Z0-9_]+)\b')
PAGE_LIST = re.compile(r'(?:^|\s)list=([A-Za-z_][A-Za-z0-9_]*)')
CODE_FOLDERS = ('web', 'screens')


def list_params(root, _cache={}):
    """(name, list id, min, max) of every list-valued parameter (read once: the rules take a while)."""
    if root in _cache:
        return _cache[root]
    params_dir = os.path.join(root, 'db', 'params')
    faults = []
    kinds = gen_params.read_kinds(os.path.join(params_dir, 'dim_kinds.txt'), faults)
    index = {n: i for i, (n, _c, _a) in enumerate(kinds)}
    params = gen_params.read_params(os.path.join(params_dir, 'parameters.txt'), index, kinds, faults)
    # Only the rows that a rule gives lists to: every rule still runs over them, in its order.
    fields_dir = os.path.join(params_dir, 'fields')
    patterns = []
    for fname in sorted(os.listdir(fields_dir)):
        if fname.endswith('.txt'):
            for _no, line in gen_params.data_lines(os.path.join(fields_dir, fname)):
                if 'lists=' in line:
                    patterns += line.split(':', 1)[0].split()[0].split(',')
    params = [p for p in params if any(fnmatch.fnmatchcase(p.name, n) for n in patterns)]
    gen_params.apply_rules(fields_dir, params, faults)
    _cache[root] = [(p.name, lid, p.fields['min'], p.fields['max'])
                    for p in params for lid in (p.fields.get('lists') or ())]
    return _cache[root]


def param_limits(root, names):
    """name -> (min, max) of the parameters named (the rules run over those only)."""
    params_dir = os.path.join(root, 'db', 'params')
    faults = []
    kinds = gen_params.read_kinds(os.path.join(params_dir, 'dim_kinds.txt'), faults)
    index = {n: i for i, (n, _c, _a) in enumerate(kinds)}
    params = gen_params.read_params(os.path.join(params_dir, 'parameters.txt'), index, kinds, faults)
    params = [p for p in params if p.name in names]
    gen_params.apply_rules(os.path.join(params_dir, 'fields'), params, faults)
    return {p.name: (p.fields['min'], p.fields['max']) for p in params if 'min' in p.fields and 'max' in p.fields}


# The row columns by which a row chooses its own choices, value or put.
OWN_CHOICE_COLUMNS = ('opts', 'get', 'put')


def page_choice_rows(root, by_name):
    """(where, parameter, list id) of every web page row that offers its list's whole table as
    the choices of its parameter, with the list the page generator gives it."""
    files = sorted(pathlib.Path(root, 'screens').rglob('*.page.txt'))
    if not files:
        return []
    params, elem_types = {}, {}
    for _no, line in gen_params.data_lines(os.path.join(root, 'db', 'params', 'parameters.txt')):
        w = line.split()
        if len(w) >= 2:
            params[w[1]] = int(w[0])
            elem_types[w[1]] = w[2] if len(w) >= 3 else ''
    names_dir = pathlib.Path(root, 'Mmi', 'content', 'names')
    phrases = gen_pages.read_names(names_dir / 'phrase.txt') | gen_pages.read_names(names_dir / 'phrase_added.txt')
    twins = {}
    arrays, _pages, _roles, _order = gen_pages.parse_files(files, twins)
    conds = gen_pages.read_item_conditions(os.path.join(root, 'screens')) | set(twins.values())
    fields = gen_pages.read_screen_fields(os.path.join(root, 'Mmi', 'content', 'screens'))
    gen_pages.derive_columns(arrays, fields, params, elem_types, phrases, by_name, twins, conds)
    rows = []
    for arr in arrays.values():
        for r in arr['rows']:
            parm, lst = r.get('_parm'), r.get('list')
            if '_heading' in r or not parm or parm.isdigit() or not lst or any(k in r for k in OWN_CHOICE_COLUMNS):
                continue
            lid = int(lst) if lst.isdigit() else by_name.get(lst)
            if lid is not None:
                rows.append((r['_where'], parm, lid))
    return rows


def named_lists(root, by_name, by_id):
    """list id -> the places that name it (a few, for the fault line)."""
    named = {}

    def note(ident, where):
        named.setdefault(ident, [])
        if len(named[ident]) < 3:
            named[ident].append(where)

    def note_symbol(name, where):
        ident = by_name.get(name)
        if ident is None:
            note(('unknown', name), where)
        else:
            note(ident, where)

    for name, lid, _lo, _hi in list_params(root):
        note(lid, 'parameter %s' % name)
    content = os.path.join(root, 'Mmi', 'content')
    for path in sorted(glob.glob(os.path.join(content, 'screens', '*.scr'))):
        with open(path, encoding='utf-8', errors='replace') as f:
            for no, line in enumerate(f, 1):
                if line.startswith('v'):
                    for m in LIST_SYMBOL.finditer(line):
                        note_symbol(m.group(1), '%s:%d' % (os.path.relpath(path, root), no))
    for path in sorted(glob.glob(os.path.join(root, 'screens', '**', '*.page.txt'), recursive=True)):
        with open(path, encoding='utf-8') as f:
            for no, line in enumerate(f, 1):
                for m in PAGE_LIST.finditer(line.split('#', 1)[0]):
                    if not m.group(1).isdigit():
                        note_symbol(m.group(1), '%s:%d' % (os.path.relpath(path, root), no))
    for folder in CODE_FOLDERS:
        for path in sorted(glob.glob(os.path.join(root, folder, '**', '*.*'), recursive=True)):
            if not path.endswith(('.cpp', '.h')):
                continue
            with open(path, encoding='utf-8', errors='replace') as f:
                for no, line in enumerate(f, 1):
                    for m in LIST_SYMBOL.finditer(line.split('//', 1)[0]):
                        if m.group(1) in by_name:
                            note(by_name[m.group(1)], '%s:%d' % (os.path.relpath(path, root), no))
    return named


def check(root):
    faults = gen_mmi.Faults()
    content = os.path.join(root, 'Mmi', 'content')
    names = gen_mmi.read_all_names(content, faults)
    if faults:
        return faults
    phrase_names = dict(names['phrase'])
    phrase_names.update(names.get('message', {}))
    phrase_ids = {n: i for i, n in phrase_names.items()}
    with_text = gen_mmi.read_phrase_texts(sorted(glob.glob(os.path.join(content, 'phrases', '*.tbl'))))
    lists = gen_mmi.read_lists(os.path.join(content, 'lists', 'lists.txt'), names['list'], phrase_ids, faults)
    if faults:
        return faults
    by_id = names['list']
    by_name = {n: i for i, n in by_id.items()}
    named = named_lists(root, by_name, by_id)
    for ident in sorted(named, key=str):
        where = ', '.join(named[ident])
        if isinstance(ident, tuple):
            faults.add(where, 'no list named %s' % ident[1])
            continue
        name = by_id.get(ident, str(ident))
        first, phrases = lists.get(ident, (0, []))
        if not phrases:
            faults.add(where, 'list %s (%d) has no texts' % (name, ident))
            continue
        for k, pid in enumerate(phrases):
            if not pid or phrase_names.get(pid) not in with_text:
                faults.add(where, 'list %s (%d): value %d has no text' % (name, ident, first + k))
    for pname, lid, lo, hi in list_params(root):
        first, phrases = lists.get(lid, (0, []))
        if phrases and (lo < first or hi > first + len(phrases) - 1):
            faults.add('parameter %s' % pname, 'values %d to %d, but list %s (%d) names %d to %d' % (
                lo, hi, by_id.get(lid, lid), lid, first, first + len(phrases) - 1))
    try:
        rows = page_choice_rows(root, by_name)
    except gen_pages.Fault as e:
        faults.add('web page rows', str(e))
        return faults
    limits = param_limits(root, {parm for _w, parm, _l in rows})
    seen = set()
    for where, parm, lid in rows:
        if (where, parm) in seen:
            continue   # a row repeated over its indexes is named once
        seen.add((where, parm))
        first, phrases = lists.get(lid, (0, []))
        lo, hi = limits.get(parm, (first, first + len(phrases) - 1))
        values = range(first, first + len(phrases))
        blank = [v for v in values if phrase_names.get(phrases[v - first]) == 'BLANK']
        refused = [v for v in values if not lo <= v <= hi and v not in blank]
        place, name = os.path.relpath(where, root), '%s (%d)' % (by_id.get(lid, lid), lid)
        if blank:
            faults.add(place, 'row of %s offers list %s: value %s a choice without a text' % (
                parm, name, ', '.join(map(str, blank)) + (' is' if len(blank) == 1 else ' are')))
        if refused:
            faults.add(place, 'row of %s offers list %s: %d values (%s) that the parameter (%d to %d) refuses' % (
                parm, name, len(refused), ', '.join(map(str, refused[:4])) + (', ...' if len(refused) > 4 else ''),
                lo, hi))
    return faults


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
    faults = check(os.path.abspath(root))
    for f in faults:
        print('check_list_texts: ' + f, file=sys.stderr)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
