#!/usr/bin/env python3
"""Generate the display-name builders from db/params/display_names.txt.

Reads:
  display_names.txt   one parameter a line: its form, its phrase and the keys of its rule
  parameters.txt      the parameters and their dimension kinds
  fields/*.txt        the display= keys that name the builders in the definition rows
  phrase name lists   "id name" lines of the MMI's phrases (Mmi/content/names/phrase*.txt)

Writes into the output directory (the build tree):
  phrase_ids.h        the ids of the phrases that code chooses by name (phrase_ids lines):
                      PHRASE_ID_<name>
  display_table.h     the count of rows
  display_table.cpp   the rows (DISPLAY_NAME_ROW, db/dispname.h) and one builder per parameter,
                      Dn_<parameter>, which composes its row's name

The generator refuses the table (exit status 1, one line per fault on stderr) when a form's count
of parameters differs from the count that form is built for (FORMS below), when a parameter is
unknown, listed twice or lacks a dimension kind its form reads, when a phrase has no id in the
phrase names, when a key is unknown or its value wrong for the form, or when the display= keys of
fields/*.txt do not name exactly the builders Dn_<parameter> of this table.
"""

import argparse
import os
import re
import shlex
import sys

from gen_params import c_string, write_if_changed

# Forms: name -> (count of parameters, dimension kinds read: each entry a tuple of which the
# parameter must have one, at the position given or anywhere when the position is None).
FORMS = {
    'circuit': (21, [(0, ('SG',)), (1, ('CT',))]),
    'circuit_case': (11, [(0, ('SG',)), (1, ('CT',)), (2, ('CA',))]),
    'compressor': (15, [(0, ('SG',)), (1, ('CP',))]),
    'unloader': (1, [(0, ('SG',)), (1, ('CP',)), (2, ('UL',))]),
    'subcooler': (1, [(0, ('SC',))]),
    'subcooler_valve': (1, [(0, ('SC',)), (1, ('SCV',))]),
    'group': (17, [(0, ('SG',))]),
    'rack': (58, [(0, ('RK',))]),
    'rack_index': (7, [(0, ('RK',)), (1, ('RKHRS', 'SPLIT', 'CNDAV'))]),
    'rack_pump': (4, [(0, ('RK',)), (1, ('PP',))]),
    'cond_fan': (6, [(0, ('RK',)), (1, ('FN',))]),
    'drive': (1, [(0, ('SG',)), (1, ('RFDRV',))]),
    'unit': (22, [(0, ('AH',))]),
    'unit_fan': (8, [(0, ('AH',))]),
    'unit_fan_speed': (4, [(0, ('AH',))]),
    'unit_stage': (9, [(0, ('AH',)), (1, ('AHHRS', 'AUXHS', 'SCCF', 'DHS', 'HS'))]),
    'cooling_stage': (4, [(0, ('AH',)), (1, ('CLS',))]),
    'unit_padded': (4, [(0, ('AH',))]),
    'unit_stage_sp': (2, [(0, ('AH',)), (1, ('CLS', 'AUXHS'))]),
    'plain': (24, []),
    'index': (14, [(0, ('EM', 'LP', 'CH', 'HS', 'LEAK', 'MISOI', 'MISRO', 'MISSI', 'MISVO',
                        'RAIL'))]),
    'exhaust_fan': (2, [(0, ('EF',))]),
    'exhaust_fan_always': (1, [(0, ('EF',))]),
    'photocell': (1, [(0, ('SFOTO',))]),
    'lighting_zone': (5, [(0, ('LZ',))]),
    'zone_relays': (3, [(0, ('LZ',))]),
    'consumption': (11, [(0, ('EM',))]),
    'fixed': (16, []),
    'generic_point': (2, [(0, ('OCTL',)), (1, ('GNSI', 'GNOI'))]),
}
FORM_ORDER = list(FORMS)
TOTAL = 275

PICKS = ('fixture', 'defrost', 'defr_term', 'heat_reclaim', 'cond_style', 'precond', 'fan_style',
         'edited_group')
PICKS_WITH_ALT = ('defr_term', 'heat_reclaim', 'cond_style', 'precond', 'fan_style')
PICKS_WITHOUT_PHRASE = ('fixture', 'defrost', 'edited_group')
CASES = ('input', 'output')
PAIRS = ('out', 'in', 'sp')
# Fixed names: variant -> dimension kinds read (in order, from the first index).
FIXED = {
    'phrase': (),
    'text': ('AH',),
    'leak': ('LEAK',),
    'shunt': ('LEAK', 'SHNT'),
    'enable': ('ALRLY',),
    'alarm_relay': ('ALRLY',),
    'name': None,   # the source text parameter's kinds, which must be the parameter's own
}
FIXED_WITHOUT_PHRASE = ('text', 'name')
KEYS = ('pick', 'alt', 'limit', 'cases', 'pair', 'fixed', 'text', 'src')
LIMIT_MAX = 25
IDENT = re.compile(r'[A-Za-z_][A-Za-z0-9_]*$')


class Refusal(Exception):
    pass


def data_lines(path):
    with open(path, encoding='utf-8') as f:
        for no, raw in enumerate(f, 1):
            try:
                parts = shlex.split(raw, comments=True)
            except ValueError as e:
                yield no, None, str(e)
                continue
            if parts:
                yield no, parts, None


def read_params(path):
    params = {}
    for no, parts, err in data_lines(path):
        if err or len(parts) < 3:
            continue
        # The dimension kinds; a key=value column (holds=) is none.
        params[parts[1]] = [w for w in parts[3:] if '=' not in w]
    return params


def read_phrases(paths):
    ids = {}
    for path in paths:
        for no, parts, err in data_lines(path):
            if err or len(parts) != 2 or not parts[0].isdigit():
                continue
            ids.setdefault(parts[1], int(parts[0]))
    return ids


def read_display_keys(fields_dir, faults):
    """The display= keys of the rule files: {rule pattern: builder name}, '-' left out."""
    keys = {}
    for fname in sorted(f for f in os.listdir(fields_dir) if f.endswith('.txt')):
        for no, parts, err in data_lines(os.path.join(fields_dir, fname)):
            if err or ':' not in parts:
                continue
            sets = parts[parts.index(':') + 1:]
            for kv in sets:
                if kv.startswith('display=') and kv != 'display=-':
                    pattern = parts[0]
                    where = 'fields/%s:%d' % (fname, no)
                    if pattern in keys:
                        faults.append('%s: a second display= key for %s' % (where, pattern))
                    keys[pattern] = (kv[len('display='):], where)
    return keys


def has_kinds(dims, needed):
    for pos, kinds in needed:
        if pos is None:
            if not any(k in dims for k in kinds):
                return False
        elif pos >= len(dims) or dims[pos] not in kinds:
            return False
    return True


def check_row(where, name, form, phrase, opts, params, phrases, faults):
    dims = params[name]
    if not has_kinds(dims, FORMS[form][1]):
        faults.append('%s: %s [%s] lacks an index the %s form reads' % (
            where, name, ' '.join(dims), form))
    for key in opts:
        if key not in KEYS:
            faults.append('%s: unknown key %s' % (where, key))
    pick = opts.get('pick')
    if pick is not None and pick not in PICKS:
        faults.append('%s: unknown pick %s' % (where, pick))
    if pick in PICKS_WITH_ALT and 'alt' not in opts:
        faults.append('%s: pick=%s needs alt=' % (where, pick))
    if 'alt' in opts and pick not in PICKS_WITH_ALT:
        faults.append('%s: alt= without a pick that uses it' % where)
    fixed = opts.get('fixed')
    if form == 'fixed':
        if fixed not in FIXED:
            faults.append('%s: a fixed name needs fixed= one of %s' % (where, ', '.join(FIXED)))
        elif fixed == 'name':
            src = opts.get('src')
            if src not in params:
                faults.append('%s: src= names no parameter' % where)
            elif params[src] != dims:
                faults.append('%s: %s [%s] is not indexed as %s' % (
                    where, src, ' '.join(params[src]), name))
        elif not has_kinds(dims, [(i, (k,)) for i, k in enumerate(FIXED[fixed])]):
            faults.append('%s: %s [%s] lacks an index the fixed %s name reads' % (
                where, name, ' '.join(dims), fixed))
        if fixed == 'text' and (opts.get('text', '').count('%d') != 1 or
                                opts['text'].count('%') != 1):
            faults.append('%s: text= needs exactly one %%d and no other %%' % where)
        without = fixed in FIXED_WITHOUT_PHRASE
    else:
        if fixed is not None or 'text' in opts or 'src' in opts:
            faults.append('%s: fixed=, text= and src= belong to fixed names' % where)
        without = pick in PICKS_WITHOUT_PHRASE or form in ('zone_relays', 'generic_point')
    if without and phrase != '-':
        faults.append('%s: %s takes no phrase' % (where, name))
    if not without and phrase == '-':
        faults.append('%s: %s needs a phrase' % (where, name))
    for p in [phrase] + ([opts['alt']] if 'alt' in opts else []):
        if p != '-' and p not in phrases:
            faults.append('%s: phrase %s has no id' % (where, p))
    if 'limit' in opts:
        if not opts['limit'].isdigit() or not 1 <= int(opts['limit']) <= LIMIT_MAX:
            faults.append('%s: limit= 1-%d' % (where, LIMIT_MAX))
    if ('cases' in opts) != (form == 'circuit_case' and phrase == 'Def_Term'):
        faults.append('%s: cases= is for the circuit case form\'s Def_Term' % where)
    elif 'cases' in opts and opts['cases'] not in CASES:
        faults.append('%s: cases= input or output' % where)
    if ('pair' in opts) != (form == 'cond_fan'):
        faults.append('%s: pair= is for the condenser fan form' % where)
    elif 'pair' in opts and opts['pair'] not in PAIRS:
        faults.append('%s: pair= out, in or sp' % where)


def read_table(path, params, phrases, faults):
    rows, rule_phrases, seen = [], [], set()
    for no, parts, err in data_lines(path):
        where = '%s:%d' % (os.path.basename(path), no)
        if err:
            faults.append('%s: %s' % (where, err))
            continue
        if parts[0] == 'phrase_ids':
            for p in parts[1:]:
                if p not in phrases:
                    faults.append('%s: phrase %s has no id' % (where, p))
                rule_phrases.append(p)
            continue
        if len(parts) < 3:
            faults.append('%s: expected parameter, form, phrase' % where)
            continue
        name, form, phrase = parts[:3]
        opts = {}
        for kv in parts[3:]:
            if '=' not in kv:
                faults.append('%s: %s is no key=value' % (where, kv))
                continue
            k, v = kv.split('=', 1)
            opts[k] = v
        if name not in params:
            faults.append('%s: unknown parameter %s' % (where, name))
            continue
        if name in seen:
            faults.append('%s: %s listed twice' % (where, name))
            continue
        seen.add(name)
        if form not in FORMS:
            faults.append('%s: unknown form %s' % (where, form))
            continue
        check_row(where, name, form, phrase, opts, params, phrases, faults)
        rows.append((name, form, phrase, opts))
    return rows, rule_phrases


def check_counts(rows, faults):
    counts = {f: 0 for f in FORMS}
    for _n, form, _p, _o in rows:
        counts[form] += 1
    for form, (want, _k) in FORMS.items():
        if counts[form] != want:
            faults.append('the %s form has %d parameters, it is built for %d' % (
                form, counts[form], want))
    if len(rows) != TOTAL:
        faults.append('%d parameters have a display name, %d are built for' % (len(rows), TOTAL))


def check_keys(rows, keys, faults):
    names = {r[0] for r in rows}
    for pattern, (builder, where) in sorted(keys.items()):
        if pattern not in names:
            faults.append('%s: display=%s for %s, which has no display name in the table' % (
                where, builder, pattern))
        elif builder != 'Dn_' + pattern:
            faults.append('%s: %s names display=%s, its builder is Dn_%s' % (
                where, pattern, builder, pattern))
    for name in sorted(names - set(keys)):
        faults.append('%s has a display name but no display=Dn_%s key in fields/' % (name, name))


def emit(out_dir, rows, rule_phrases, phrases, params):
    os.makedirs(out_dir, exist_ok=True)
    banner = '// Generated by tools/gen_display_names.py from db/params/display_names.txt; do not edit.\n'
    h = [banner, '#pragma once\n#include <cstdint>\n\n',
         '// The MMI\'s ids of the phrases that code chooses by name.\n']
    for p in sorted(set(rule_phrases)):
        h.append('constexpr uint16_t PHRASE_ID_%s = %d;\n' % (p, phrases[p]))
    write_if_changed(os.path.join(out_dir, 'phrase_ids.h'), ''.join(h))
    h = [banner, '#pragma once\n#include <cstdint>\n\n',
         'constexpr int32_t DISPLAY_NAME_ROW_COUNT = %d;\n' % len(rows)]
    write_if_changed(os.path.join(out_dir, 'display_table.h'), ''.join(h))

    c = [banner, '#include "db/dispname.h"\n#include "db_gen/parm_table.h"\n\n',
         'const DISPLAY_NAME_ROW display_name_rows[%d] = {\n' % len(rows)]
    for name, form, phrase, o in rows:
        fields = [('pnum', name), ('form', 'DN_FORM_' + form.upper()),
                  ('pick', 'DN_PICK_' + o['pick'].upper() if 'pick' in o else 'DN_PICK_NONE'),
                  ('phrase', str(phrases[phrase]) if phrase != '-' else '0'),
                  ('alt', str(phrases[o['alt']]) if 'alt' in o else '0'),
                  ('limit', o.get('limit', '0'))]
        variant = ('DN_CASES_' + o['cases'].upper() if 'cases' in o else
                   'DN_PAIR_' + o['pair'].upper() if 'pair' in o else
                   'DN_FIXED_' + o['fixed'].upper() if 'fixed' in o else 'DN_VARIANT_NONE')
        fields += [('variant', variant),
                   ('text', '"%s"' % c_string(o['text'].encode()) if 'text' in o else 'nullptr'),
                   ('src', o.get('src', '0'))]
        c.append('    {%s},\n' % ', '.join('.%s = %s' % kv for kv in fields))
    c.append('};\n\n// One builder per parameter; the definition rows name them.\n')
    for k, (name, _f, _p, _o) in enumerate(rows):
        c.append('void Dn_%s(PARM_CB_ARGS* a) { Display_name_compose(a, display_name_rows[%d]); }\n'
                 % (name, k))
    write_if_changed(os.path.join(out_dir, 'display_table.cpp'), ''.join(c))


def generate(table, params_path, fields_dir, phrase_paths, out_dir):
    faults = []
    params = read_params(params_path)
    phrases = read_phrases(phrase_paths)
    rows, rule_phrases = read_table(table, params, phrases, faults)
    check_counts(rows, faults)
    check_keys(rows, read_display_keys(fields_dir, faults), faults)
    if faults:
        raise Refusal(faults)
    emit(out_dir, rows, rule_phrases, phrases, params)
    return rows


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--table', required=True)
    ap.add_argument('--params', required=True)
    ap.add_argument('--fields', required=True)
    ap.add_argument('--phrases', required=True, action='append')
    ap.add_argument('--out', required=True)
    args = ap.parse_args(argv)
    try:
        generate(args.table, args.params, args.fields, args.phrases, args.out)
    except Refusal as r:
        for f in r.args[0]:
            print('gen_display_names: ' + f, file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
