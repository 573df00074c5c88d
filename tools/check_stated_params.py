#!/usr/bin/env python3
"""Check that the parameter table holds the limits and defaults fixed in db/params/stated.txt.

Reads db/params/stated.txt, this project's list of fixed limits and defaults, one parameter a
line:

    <name> <min> <max> <default> <the subject it belongs to, in words>

"-" marks a value that is not fixed.  For float parameters the values are written in
the parameter's own unit ("65.0", "2") and compared in tenths, as the table keeps them; a value
ending in "t" is already in tenths ("215t").  Numbers may be written in hex ("0xffff").

Every numeric parameter's default also lies within its limits (a fresh database holds only
values a put would accept), unless a default rule computes it per element or stated.txt states
that very default (a marker such as 0 for a point not set up or 255 for a free slot).

The table is read the way tools/gen_params.py reads it (parameters.txt and the rules of fields/),
so the check needs no build.  Exit status 1 with one line per disagreement on stderr, 0 when the
table agrees with every statement.
"""

import argparse
import os
import sys
from decimal import Decimal, InvalidOperation

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_params  # noqa: E402

KEYS = ('min', 'max', 'def')
NUMERIC = ('b', 'w', 't', 'i', 'f', 'f4')
KEY_WORDS = {'min': 'lowest value', 'max': 'highest value', 'def': 'default'}


def read_table(data_dir):
    """The parameters with their fields as the rules set them; raises gen_params.Refusal."""
    faults = []
    kinds = gen_params.read_kinds(os.path.join(data_dir, 'dim_kinds.txt'), faults)
    kind_index = {name: i for i, (name, _c, _a) in enumerate(kinds)}
    params = gen_params.read_params(os.path.join(data_dir, 'parameters.txt'), kind_index, kinds,
                                    faults)
    gen_params.apply_rules(os.path.join(data_dir, 'fields'), params, faults)
    if faults:
        raise gen_params.Refusal(faults)
    return {p.name: p for p in params}


def stored_value(text, is_float):
    """The value of a statement as the table keeps it, or None for "-"."""
    if text == '-':
        return None
    tenths = text.endswith('t')
    if tenths:
        text = text[:-1]
    if text.lower().startswith(('0x', '-0x')):
        value = Decimal(int(text, 16))
    else:
        value = Decimal(text)
    if is_float and not tenths:
        value *= 10
    if value != value.to_integral_value():
        raise ValueError('not a whole number as stored')
    return int(value)


def check(data_dir, stated_path):
    table = read_table(data_dir)
    faults = []
    seen = {}
    stated_default = {}
    with open(stated_path, encoding='utf-8') as f:
        for no, raw in enumerate(f, 1):
            line = raw.split('#', 1)[0].strip()
            if not line:
                continue
            where = '%s:%d' % (os.path.basename(stated_path), no)
            parts = line.split(None, 4)
            if len(parts) < 5:
                faults.append('%s: expected name, min, max, default and where it is stated'
                              % where)
                continue
            name, source = parts[0], parts[4]
            p = table.get(name)
            if p is None:
                faults.append('%s: %s is no parameter of the table' % (where, name))
                continue
            if name in seen:
                faults.append('%s: %s was stated before, at line %d; give each parameter one '
                              'line' % (where, name, seen[name]))
            seen[name] = no
            is_float = p.etype == 'f'
            for key, text in zip(KEYS, parts[1:4]):
                try:
                    want = stored_value(text, is_float)
                except (ValueError, InvalidOperation) as e:
                    faults.append('%s: %s: bad %s "%s" (%s)' % (where, name, key, text, e))
                    continue
                if key == 'def' and want is not None:
                    stated_default[name] = want
                if want is not None and p.fields.get(key) != want:
                    faults.append('%s: %s: %s is %s in the table, stated %s (%s)' % (
                        where, name, KEY_WORDS[key], p.fields.get(key), want, source))
    faults.extend(defaults_outside_limits(table, stated_default))
    return faults, len(seen)


def defaults_outside_limits(table, stated_default):
    """One fault per numeric row whose constant default lies outside its limits, except rows
    whose default a rule computes and rows whose default is stated as it is."""
    faults = []
    for name, p in sorted(table.items()):
        f = p.fields
        low, high, default = f.get('min'), f.get('max'), f.get('def')
        if p.etype not in NUMERIC or None in (low, high, default) or low <= default <= high:
            continue
        if f.get('rule') or stated_default.get(name) == default:
            continue
        faults.append('%s: default %s lies outside its limits %s to %s; give it a default '
                      'within them, or state the marker in stated.txt' % (name, default, low, high))
    return faults


def main(argv=None):
    here = os.path.dirname(os.path.abspath(__file__))
    data = os.path.join(os.path.dirname(here), 'db', 'params')
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--data', default=data, help='the db/params directory')
    ap.add_argument('--stated', help='the list of statements (default: stated.txt of --data)')
    args = ap.parse_args(argv)
    stated = args.stated or os.path.join(args.data, 'stated.txt')
    try:
        faults, count = check(args.data, stated)
    except gen_params.Refusal as r:
        faults, count = ['the table cannot be read: ' + f for f in r.args[0]], 0
    except OSError as e:
        faults, count = [str(e)], 0
    for fault in faults:
        print('check_stated_params: %s' % fault, file=sys.stderr)
    if faults:
        print('check_stated_params: %d disagreement(s)' % len(faults), file=sys.stderr)
        return 1
    print('check_stated_params: the table agrees with %d stated parameters' % count)
    return 0


if __name__ == '__main__':
    sys.exit(main())
