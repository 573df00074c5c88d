#!/usr/bin/env python3
"""Generates the MMI's constant tables from the content sources in Mmi/content/.

Reads
  names/*.txt        the name of every MMI id by range
  screens/*.scr      screen sources, one line per fixed text ("f..."), per field ("v...") and for
                     the screen ("s..."), MMI ids written as symbols (PUF_Put_mmi_fld, SCN_02_0100)
  lists/lists.txt    the list tables: "LIS_NAME first: Phrase Phrase ..."
  icons/icons.txt    the icon records: "ICO_NAME width height frames invert"
  icons/art.txt      the icon pictures, turned into the bitmap formats by gen_lcd_icons.py
  phrases/*.tbl      only to learn which phrases have an English text
  <headers>/*.h      which screen-logic functions have a body (a declaration at the start of a
                     line: "uint8_t Name()", "void Name()", ...)

and writes into the output directory
  mmi_tables.cpp     the engine's built-in function tables of the seven function ranges (the
                     bodies declared in the engine's own headers; every other member is the
                     inert body of its range, which does what an id without a function does),
                     the packed name lists, the screen records with their packed text and field
                     lists in key order, the list tables and the icon records;
  mmi_ids.h          every named id as a constant of its symbol (FPH_Close, SCN_99_0002,
                     PUF_Put_mmi_fld), for code that names screens, phrases and members.

With --members DIR (the screen members' folder, which ranks above the engine) it writes instead
  member_tables.cpp  the function tables the members' folder installs into the engine at start:
                     the bodies declared in the headers of the engine, of DIR and of the
                     --member-headers folders (generated members), every other member inert,
  inert_members.txt  the members still on the inert body, one "id name" a line in id order,
and prints those, range by range.  With --index as well it writes the member index instead:
  members.txt        the member index: id | symbol | kind | where its body is (file:line of the
                     definition in DIR or the engine's folder; the row's file:line for a condition
                     generated from its row; "inert") | the flat path its file had before the
                     members were laid out by feature | the screens that name it,
  params_on_screens.txt  parameter | the screen fields that show it | the members whose own
                     body or condition row names it,
  flat_paths.txt     the old flat paths of DIR (from DIR/flat_paths.txt, every new path checked).
With --web WEB (the web folder) as well, members.txt also lists the members of the web pages after
the screens' ones: every builder of the dynamic screens (its types in the id column, kind
web-builder), every object kind of the page engine (its number in the id column, kind web-kind,
read by tools/kinds_table.py), every row callback (kinds row-get, row-label, row-put, row-options, row-condition,
tab-setup: the functions of those shapes that the headers of DIR and WEB declare or the page rows
name) and every item condition (kind item-condition; a condition generated from its row points
at the row), each with the file:line of its body, the flat path that file had, and the pages
(dynamic types) or item arrays and pages (callbacks) that name it; flat_paths.txt then holds
WEB/flat_paths.txt too.
It refuses a members' folder without headers and a flat path whose new file is not there.

It refuses, with one line per fault, what the firmware could not decode or what breaks the id
space: texts and fields beyond the limits of a screen, positions off the 40 x 24 grid, icon
fields that show the icon id the drawing never draws or an icon whose cells run off the grid, a
name given to that icon id, codes without a name, symbols of the wrong range or unknown, numbers
the packed code cannot hold, pinned screens off their id, a pinned key given twice, a source at a
pinned key under another title, keys out of order, phrases without an English text.  And what a
screen could not show or leave: a menu entry, target or next page naming a screen without
content, a value field without its get function (bar the dialogs the engine hands a value), an
editable field without its put function, a list field whose list has no entry, a dialog item
outside its box (dialogs are written inside their frame).

It also writes content_report.txt beside the tables: per screen group the screens with content,
the placeholders and the placeholders something targets, the phrases per language and the lists
with a table; --report prints it.

usage: gen_mmi.py --content DIR --headers DIR [--members DIR [--member-headers DIR]... [--index [--web DIR]]]
                  --out DIR [--params DIR] [--report]
"""

import argparse
import glob
import os
import re
import sys

import gen_lcd_icons

RANGES = [
    # key, first, last, symbol prefix
    ('phrase', 0, 3909, 'FPH_'),
    ('message', 3910, 4229, 'MPH_'),
    ('cond', 4230, 5479, 'VIF_'),
    ('get', 5480, 6070, 'GEF_'),
    ('put', 6071, 6529, 'PUF_'),
    ('icon', 6530, 6631, 'ICO_'),
    ('screen', 6632, 7374, 'SCN_'),
    ('list', 7375, 7702, 'LIS_'),
    ('set', 7703, 7853, 'ARF_'),
    ('init', 7854, 8176, 'ENF_'),
    ('key', 8177, 8225, 'KEF_'),
    ('button', 8226, 8249, 'EXF_'),
]
RANGE = {k: (f, l, p) for k, f, l, p in RANGES}
PREFIX_RANGE = {p: k for k, _f, _l, p in RANGES}
FUNCTION_RANGES = {
    # key: (C type of the table entry, inert body, how a body is called, result, parameters)
    'cond': ('MMI_COND_FN', 'Mmi_inert_cond', 'return static_cast<uint8_t>(%s());', 'uint8_t', ''),
    'get': ('MMI_VOID_FN', 'Mmi_inert_void', '%s();', 'void', ''),
    'put': ('MMI_VOID_FN', 'Mmi_inert_void', '%s();', 'void', ''),
    'set': ('MMI_VOID_FN', 'Mmi_inert_void', '%s();', 'void', ''),
    'init': ('MMI_VOID_FN', 'Mmi_inert_void', '%s();', 'void', ''),
    'key': ('MMI_KEY_FN', 'Mmi_inert_key', 'return static_cast<uint8_t>(%s(key));', 'uint8_t',
            'int32_t key'),
    'button': ('MMI_VOID_FN', 'Mmi_inert_void', '%s();', 'void', ''),
}
NAME_FILES = {'phrase': 'phrase.txt', 'cond': 'cond.txt', 'get': 'get.txt', 'put': 'put.txt',
              'icon': 'icon.txt', 'list': 'list.txt', 'set': 'set.txt', 'init': 'init.txt',
              'key': 'key.txt', 'button': 'button.txt'}

PHRASES_ADDED = 'phrase_added.txt'   # phrases the content adds by hand
SCREEN_FIRST, SCREEN_LAST = RANGE['screen'][0], RANGE['screen'][1]
MAX_TEXTS = 50           # fixed texts of one screen record
MAX_FIELDS = 217         # fields of one screen record
ROWS, COLUMNS = 24, 40
NO_NEIGHBOUR = 255
VARCODE_ONE_BYTE = 0xF6  # first byte from here on is a whole value (0xFF - byte)
VARCODE_LIMIT = 0xF600   # values from here on cannot be written in the packed code
NAME_MAX = 35            # characters of a name in the id-name table
TITLE_MAX = 40

JUSTIFY = ['L', 'C', 'R', 'B', 'O', ';', '.', ':', '?', '*', 'N']
ATTRIBUTE = ['N', 'I', '*', 'G']
ACCESS = ['G', 'S', 'C']          # levels 3 "*" and 4 "ST" exist but no screen uses them
FIELD_TYPES = ['ST', 'FX', 'IC', 'ME', 'LI', 'DY', 'IN', 'FL', 'BD', 'TI', 'DU', 'ON', '**']
UNUSED_TYPES = {'FX', '**'}
FIELD_ID_ORDER = ['cond', 'phrase', 'get', 'put', 'set', 'target']
FIELD_ID_KINDS = {
    'cond': ('cond',),
    'phrase': ('phrase', 'message', 'icon', 'list'),
    'get': ('get',),
    'put': ('put',),
    'set': ('set',),
    'target': ('screen',),
}
SCREEN_ID_ORDER = ['next', 'enter', 'key', 'exit']
SCREEN_ID_KINDS = {'next': ('screen',), 'enter': ('init',), 'key': ('key',), 'exit': ('button',)}

TEXT_TEMPLATE = dict(row=3, col=0, width=40, justify=0, attr=0, reserved=0, phrase=28)
FIELD_TEMPLATE = dict(row=1, col=1, width=2, justify=0, attr=1, type=2, editable=0, selectable=1,
                      p=0, b=0, o=0, state=0, nb=[255, 255, 255, 255],
                      cond=0, phrase=0, get=0, put=0, set=0, target=0)

LABEL = r'(?P<group>\d\d)-(?P<number>\d{4})\.(?P<index>\d{3})'
TEXT_LINE = re.compile(r'^f' + LABEL + r' r=(\d+) c=(\d+) w=(\d+) j=(\S+) g=(\S+)(?:  (\S+))?\s*$')
FIELD_LINE = re.compile(r'^v' + LABEL + r' r=(\d+) c=(\d+) w=(\d+) j=(\S+) g=(\S+) t=(\S+) '
                        r'([+-])E ([+-])N p=(\d+) b=(\d+) o=(\d+) d=(\d+),(\d+),(\d+),(\d+)'
                        r'((?:  \S+)*)\s*$')
SCREEN_LINE = re.compile(r'^s' + LABEL + r' f=(\d+) v=(\d+) ([+-])U a=(\S+) "([^"]*)"'
                         r'((?:  \S+)*)\s*$')


class Faults(list):
    def add(self, where, text):
        self.append('%s: %s' % (where, text))


# ---------------------------------------------------------------------------------------------
# Names

def read_names(path, first, last, faults):
    names = {}
    with open(path, encoding='utf-8') as f:
        for no, line in enumerate(f, 1):
            line = line.split('#', 1)[0].strip()
            if not line:
                continue
            parts = line.split()
            where = '%s:%d' % (os.path.basename(path), no)
            if len(parts) != 2 or not parts[0].isdigit():
                faults.add(where, 'expected "id name"')
                continue
            ident, name = int(parts[0]), parts[1]
            if not first <= ident <= last:
                faults.add(where, 'id %d is outside %d-%d' % (ident, first, last))
            elif ident in names:
                faults.add(where, 'id %d named twice' % ident)
            elif not re.fullmatch(r'[A-Za-z_][A-Za-z0-9_]*', name) or len(name) > NAME_MAX:
                faults.add(where, 'name "%s" is not an identifier of at most %d characters' % (
                    name, NAME_MAX))
            else:
                names[ident] = name
    return names


def complete_names(names, first, last, faults, what):
    """Every id of the range with a name; ids without one are named Spare_<id>."""
    out = {}
    for ident in range(first, last + 1):
        out[ident] = names.get(ident, 'Spare_%d' % ident)
    seen = {}
    for ident, name in out.items():
        if name in seen:
            faults.add(what, 'name %s on ids %d and %d' % (name, seen[name], ident))
        seen[name] = ident
    return out


def read_screen_pins(path, faults):
    """Pinned screens (id -> key, id -> title) and the named keys of names/screen.txt."""
    pins, titles, named = {}, {}, set()
    pinned_keys = {}
    with open(path, encoding='utf-8') as f:
        for no, line in enumerate(f, 1):
            if line.lstrip().startswith('#'):
                continue
            line = line.rstrip('\r\n').strip()
            if not line:
                continue
            m = re.fullmatch(r'(\d+|-) (\d\d)_(\d{4})(?: "([^"]*)")?', line)
            where = 'screen.txt:%d' % no
            if not m:
                faults.add(where, 'expected \'id GG_NNNN "Title"\' or "- GG_NNNN"')
                continue
            key = int(m.group(2)) * 10000 + int(m.group(3))
            if m.group(1) == '-':
                named.add(key)
                continue
            ident = int(m.group(1))
            if not SCREEN_FIRST <= ident <= SCREEN_LAST:
                faults.add(where, 'screen id %d outside %d-%d' % (ident, SCREEN_FIRST, SCREEN_LAST))
            elif ident in pins:
                faults.add(where, 'screen id %d given twice' % ident)
            elif key in pinned_keys:
                faults.add(where, 'key %02d_%04d is pinned to screens %d and %d' % (
                    divmod(key, 10000) + (pinned_keys[key], ident)))
            else:
                pins[ident] = key
                pinned_keys[key] = ident
                if m.group(4) is not None:
                    if len(m.group(4)) > TITLE_MAX:
                        faults.add(where, 'title longer than %d characters' % TITLE_MAX)
                    titles[ident] = m.group(4)
    return pins, titles, named


# ---------------------------------------------------------------------------------------------
# Phrases: which names have an English text

def translation_lines(paths):
    """(phrase name, position among its translation lines, language tag, text) of every
    translation line of the phrase sources; continuation lines are left out."""
    for path in paths:
        with open(path, encoding='utf-8-sig') as f:
            current, position = None, 0
            for line in f:
                line = line.rstrip('\r\n')
                m = re.match(r'^[FM]PH_([A-Za-z0-9_]+)\s*$', line)
                if m:
                    current, position = m.group(1), 0
                    continue
                if not line.strip() or line.startswith('//'):
                    current = None
                    continue
                if current is None or line.startswith('...'):
                    continue
                yield current, position, line[:3], line[4:].split('//')[0].split('|')[0].strip()
                position += 1


def read_phrase_texts(paths):
    """The phrases whose first translation line is an English (or every-language) text."""
    have = set()
    for name, position, tag, text in translation_lines(paths):
        if position == 0 and tag in ('Eng', 'All') and (text or name == 'BLANK'):
            have.add(name)
    return have


# ---------------------------------------------------------------------------------------------
# Symbols

class Symbols:
    def __init__(self, names):
        self.by_range = {}       # key -> name -> id
        for key, table in names.items():
            self.by_range[key] = {n: i for i, n in table.items()}
        self.screen_by_key = {}

    def resolve(self, symbol, kinds, where, faults):
        """(kind, id) of a symbol of one of the kinds, or None after noting a fault."""
        prefix, rest = symbol[:4], symbol[4:]
        kind = PREFIX_RANGE.get(prefix)
        if kind is None or kind not in kinds:
            faults.add(where, '"%s" is not a symbol of %s' % (symbol, ' or '.join(
                RANGE[k][2] + '...' for k in kinds)))
            return None
        if kind == 'screen':
            m = re.fullmatch(r'(\d\d)_(\d{4})', rest)
            key = int(m.group(1)) * 10000 + int(m.group(2)) if m else None
            if key is None or key not in self.screen_by_key:
                faults.add(where, 'no screen %s' % symbol)
                return None
            return kind, self.screen_by_key[key]
        ident = self.by_range.get(kind, {}).get(rest)
        if ident is None:
            faults.add(where, 'no %s named %s' % (kind, rest))
            return None
        return kind, ident


# ---------------------------------------------------------------------------------------------
# Screen sources

class Screen:
    def __init__(self, key, where):
        self.key = key
        self.where = where
        self.texts = []
        self.fields = []
        self.start = 0
        self.update = 0
        self.access = 0
        self.title = ''
        self.ids = dict(next=0, enter=0, key=0, exit=0)
        self.ident = None
        self.declared_counts = None


def code_of(table, text, what, where, faults):
    if text not in table:
        faults.add(where, '%s "%s" is not one of %s' % (what, text, ' '.join(table)))
        return 0
    return table.index(text)


def number(text, low, high, what, where, faults):
    value = int(text)
    if not low <= value <= high:
        faults.add(where, '%s %d is outside %d-%d' % (what, value, low, high))
    return value


def read_screen_file(path, faults):
    """The screens of one source file, their ids still symbols (resolved later)."""
    screens = {}
    with open(path, encoding='utf-8') as f:
        lines = f.read().split('\n')
    base = os.path.basename(path)
    for no, line in enumerate(lines, 1):
        line = line.rstrip('\r')
        where = '%s:%d' % (base, no)
        kind = line[:1]
        if kind not in ('f', 'v', 's') or not re.match(r'^[fvs]\d\d-\d{4}\.\d{3}', line):
            continue
        m = {'f': TEXT_LINE, 'v': FIELD_LINE, 's': SCREEN_LINE}[kind].match(line)
        if not m:
            faults.add(where, 'line does not have the form of a %s line' % {
                'f': 'fixed-text', 'v': 'field', 's': 'screen'}[kind])
            continue
        key = int(m.group('group')) * 10000 + int(m.group('number'))
        scr = screens.setdefault(key, Screen(key, where))
        index = int(m.group('index'))
        g = m.groups()[3:]
        if kind == 'f':
            if index != len(scr.texts):
                faults.add(where, 'text %d follows text %d' % (index, len(scr.texts) - 1))
            scr.texts.append(dict(
                row=number(g[0], 0, ROWS - 1, 'row', where, faults),
                col=number(g[1], 0, COLUMNS - 1, 'column', where, faults),
                width=number(g[2], 1, COLUMNS, 'width', where, faults),
                justify=code_of(JUSTIFY, g[3], 'justify code', where, faults),
                attr=code_of(ATTRIBUTE, g[4], 'attribute', where, faults),
                reserved=0, phrase=g[5] or '', where=where))
        elif kind == 'v':
            if index != len(scr.fields):
                faults.add(where, 'field %d follows field %d' % (index, len(scr.fields) - 1))
            ftype = g[5]
            if ftype in UNUSED_TYPES:
                faults.add(where, 'field type %s is never used' % ftype)
            syms = g[15].split()
            scr.fields.append(dict(
                row=number(g[0], 0, ROWS - 1, 'row', where, faults),
                col=number(g[1], 0, COLUMNS - 1, 'column', where, faults),
                width=number(g[2], 1, COLUMNS, 'width', where, faults),
                justify=code_of(JUSTIFY, g[3], 'justify code', where, faults),
                attr=code_of(ATTRIBUTE, g[4], 'attribute', where, faults),
                type=code_of(FIELD_TYPES, ftype, 'field type', where, faults),
                editable=1 if g[6] == '+' else 0, selectable=1 if g[7] == '+' else 0,
                p=number(g[8], 0, VARCODE_LIMIT - 1, 'p', where, faults),
                b=number(g[9], 0, VARCODE_LIMIT - 1, 'b', where, faults),
                o=number(g[10], 0, VARCODE_LIMIT - 1, 'o', where, faults),
                state=0,
                nb=[number(x, 0, NO_NEIGHBOUR, 'neighbour', where, faults) for x in g[11:15]],
                syms=syms, where=where))
        else:
            if scr.declared_counts is not None:
                faults.add(where, 'second screen line for %02d_%04d' % divmod(key, 10000))
            # The number after the screen's label is its start location.
            scr.start = number(m.group('index'), 0, 255, 'start location', where, faults)
            scr.declared_counts = (int(g[0]), int(g[1]))
            scr.update = 1 if g[2] == '+' else 0
            scr.access = code_of(ACCESS, g[3], 'screen attribute', where, faults)
            scr.title = g[4]
            if len(scr.title) > TITLE_MAX:
                faults.add(where, 'title longer than %d characters' % TITLE_MAX)
            scr.syms = g[5].split()
            scr.where = where
    for key, scr in screens.items():
        if scr.declared_counts is None:
            faults.add(scr.where, 'screen %02d_%04d has no screen line' % divmod(key, 10000))
    return screens


def resolve_screen(scr, symbols, faults, phrases_with_text, phrase_names):
    if len(scr.texts) > MAX_TEXTS:
        faults.add(scr.where, '%d fixed texts, at most %d' % (len(scr.texts), MAX_TEXTS))
    if len(scr.fields) > MAX_FIELDS:
        faults.add(scr.where, '%d fields, at most %d' % (len(scr.fields), MAX_FIELDS))
    if scr.declared_counts and scr.declared_counts != (len(scr.texts), len(scr.fields)):
        faults.add(scr.where, 'counts f=%d v=%d, the file has %d texts and %d fields' % (
            scr.declared_counts + (len(scr.texts), len(scr.fields))))
    if scr.fields and scr.start >= len(scr.fields):
        faults.add(scr.where, 'start location %d is not a field' % scr.start)

    def phrase_ok(kind, ident, where):
        if kind in ('phrase', 'message') and ident != 0:
            name = phrase_names.get(ident)
            if name not in phrases_with_text:
                faults.add(where, 'phrase %s has no English text' % name)

    for t in scr.texts:
        if t['col'] + t['width'] > COLUMNS:
            faults.add(t['where'], 'text runs past column %d' % (COLUMNS - 1))
        sym = t['phrase']
        if sym:
            r = symbols.resolve(sym, ('phrase', 'message'), t['where'], faults)
            t['phrase'] = r[1] if r else 0
            if r:
                phrase_ok(r[0], r[1], t['where'])
        else:
            t['phrase'] = 0
    for fld in scr.fields:
        where = fld['where']
        if fld['col'] + fld['width'] > COLUMNS:
            faults.add(where, 'field runs past column %d' % (COLUMNS - 1))
        for slot in FIELD_ID_ORDER:
            fld[slot] = 0
        pos = 0
        for sym in fld['syms']:
            kind = PREFIX_RANGE.get(sym[:4])
            slot = next((s for s in FIELD_ID_ORDER[pos:] if kind in FIELD_ID_KINDS[s]), None)
            if slot is None:
                faults.add(where, '"%s" is out of place (order: condition, phrase or icon or '
                                  'list, get, put, set, target screen)' % sym)
                continue
            pos = FIELD_ID_ORDER.index(slot) + 1
            r = symbols.resolve(sym, FIELD_ID_KINDS[slot], where, faults)
            if r:
                fld[slot] = r[1]
                phrase_ok(r[0], r[1], where)
        ftype = FIELD_TYPES[fld['type']]
        if ftype in ('IC', 'ME') and fld['phrase'] and not \
                RANGE['icon'][0] <= fld['phrase'] <= RANGE['icon'][1]:
            faults.add(where, 'an %s field shows an icon, not %d' % (ftype, fld['phrase']))
    scr.id_values = dict(next=0, enter=0, key=0, exit=0)
    pos = 0
    for sym in getattr(scr, 'syms', []):
        kind = PREFIX_RANGE.get(sym[:4])
        slot = next((s for s in SCREEN_ID_ORDER[pos:] if kind in SCREEN_ID_KINDS[s]), None)
        if slot is None:
            faults.add(scr.where, '"%s" is out of place (order: next page, enter, key, exit)'
                       % sym)
            continue
        pos = SCREEN_ID_ORDER.index(slot) + 1
        r = symbols.resolve(sym, SCREEN_ID_KINDS[slot], scr.where, faults)
        if r:
            scr.id_values[slot] = r[1]


# ---------------------------------------------------------------------------------------------
# Screen ids

def place_screens(pins, keys, faults):
    """Screen id -> key for every screen id: pinned screens on their id, the other keys in key
    order between them, and placeholder keys where ids are left over."""
    for ident, key in pins.items():
        keys.discard(key)
    order = sorted(pins.items())
    for (a, ka), (b, kb) in zip(order, order[1:]):
        if ka >= kb:
            faults.add('screen.txt', 'screen %d (%02d_%04d) does not come before screen %d '
                       '(%02d_%04d) in key order' % ((a,) + divmod(ka, 10000) + (b,) +
                                                     divmod(kb, 10000)))
    if faults:
        return {}
    bounds = [(SCREEN_FIRST - 1, -1)] + order + [(SCREEN_LAST + 1, 100 * 10000)]
    out = dict(pins)
    for (a, ka), (b, kb) in zip(bounds, bounds[1:]):
        inside = sorted(k for k in keys if ka < k < kb)
        room = b - a - 1
        if len(inside) > room:
            faults.add('screens', '%d screens have keys between %02d_%04d and %02d_%04d, where '
                       'only %d ids are free' % ((len(inside),) + divmod(max(ka, 0), 10000) +
                                                 divmod(kb, 10000) + (room,)))
            continue
        extra, k = [], ka + 1
        used = set(inside)
        while len(extra) < room - len(inside):
            if k >= kb:
                faults.add('screens', 'no free keys for the spare screens between %d and %d' %
                           (a, b))
                break
            if k not in used:
                extra.append(k)
            k += 1
        for ident, key in zip(range(a + 1, b), sorted(inside + extra)):
            out[ident] = key
    return out


# ---------------------------------------------------------------------------------------------
# Packed encoding

def varcode(value):
    if value <= 9:
        return [0xFF - value]
    assert value < VARCODE_LIMIT
    return [value >> 8, value & 0xFF]


def pack_texts(texts):
    out, prev = [], dict(TEXT_TEMPLATE)
    members = ['row', 'col', 'width', 'justify', 'attr', 'reserved']
    for t in texts:
        flags, body = 0, []
        for bit, m in enumerate(members):
            if t[m] == prev[m]:
                flags |= 1 << bit
            else:
                body.append(t[m])
        if t['phrase'] == prev['phrase']:
            flags |= 1 << 6
        else:
            body += varcode(t['phrase'])
        out += [flags] + body
        prev = {m: t[m] for m in members + ['phrase']}
    return out


def pack_fields(fields):
    out = []
    prev = dict(FIELD_TEMPLATE)
    prev['nb'] = list(prev['nb'])
    bytes_members = ['row', 'col', 'width', 'justify', 'attr', 'type']
    number_members = ['p', 'b', 'o', 'state']
    id_members = ['cond', 'phrase', 'get', 'put', 'set', 'target']
    for fld in fields:
        flags, body = 0, []
        for bit, m in enumerate(bytes_members):
            if fld[m] == prev[m]:
                flags |= 1 << bit
            else:
                body.append(fld[m])
        if fld['editable'] == prev['editable']:
            flags |= 1 << 6
        if fld['selectable'] == prev['selectable']:
            flags |= 1 << 7
        # The row ordinal one above the previous one costs no byte (bit 23): the decoder keeps
        # the previous ordinal and adds 1 after everything else.
        ordinal_step = fld['o'] == prev['o'] + 1
        for bit, m in enumerate(number_members, 8):
            want = fld[m] - 1 if m == 'o' and ordinal_step else fld[m]
            if want == prev[m]:
                flags |= 1 << bit
            else:
                body += varcode(want)
        all_none = all(n == NO_NEIGHBOUR for n in fld['nb'])
        for bit, k in enumerate(range(4), 12):
            if all_none or fld['nb'][k] == prev['nb'][k]:
                flags |= 1 << bit
            else:
                body.append(fld['nb'][k])
        for bit, m in enumerate(id_members, 16):
            if fld[m] == prev[m]:
                flags |= 1 << bit
            else:
                body += varcode(fld[m])
        if all_none:
            flags |= 1 << 22
        if ordinal_step:
            flags |= 1 << 23
        out += [(flags >> 16) & 0xFF, (flags >> 8) & 0xFF, flags & 0xFF] + body
        prev = {m: fld[m] for m in bytes_members + ['editable', 'selectable'] + number_members +
                id_members}
        prev['nb'] = list(fld['nb'])
    return out


def unpack_fields(data, count):
    """The decoder, as the firmware has it; the generator checks every record with it."""
    pos, prev, out = 0, dict(FIELD_TEMPLATE), []
    prev['nb'] = list(prev['nb'])

    def byte():
        nonlocal pos
        value = data[pos]
        pos += 1
        return value

    def var():
        first = byte()
        return 0xFF - first if first >= VARCODE_ONE_BYTE else (first << 8) | byte()

    for _ in range(count):
        cur = dict(prev)
        cur['nb'] = list(prev['nb'])
        flags = (byte() << 16) | (byte() << 8) | byte()
        for bit, m in enumerate(['row', 'col', 'width', 'justify', 'attr', 'type']):
            if not flags & (1 << bit):
                cur[m] = byte()
        if not flags & (1 << 6):
            cur['editable'] = 1 if cur['editable'] == 0 else 0
        if not flags & (1 << 7):
            cur['selectable'] = 1 if cur['selectable'] == 0 else 0
        for bit, m in enumerate(['p', 'b', 'o', 'state'], 8):
            if not flags & (1 << bit):
                cur[m] = var()
        for bit in range(12, 16):
            if not flags & (1 << bit):
                cur['nb'][bit - 12] = byte()
        for bit, m in enumerate(['cond', 'phrase', 'get', 'put', 'set', 'target'], 16):
            if not flags & (1 << bit):
                cur[m] = var()
        if flags & (1 << 22):
            cur['nb'] = [NO_NEIGHBOUR] * 4
        if flags & (1 << 23):
            cur['o'] += 1
        out.append(cur)
        prev = cur
    return out, pos


def unpack_texts(data, count):
    pos, prev, out = 0, dict(TEXT_TEMPLATE), []
    for _ in range(count):
        cur = dict(prev)
        flags = data[pos]
        pos += 1
        for bit, m in enumerate(['row', 'col', 'width', 'justify', 'attr', 'reserved']):
            if not flags & (1 << bit):
                cur[m] = data[pos]
                pos += 1
        if not flags & (1 << 6):
            first = data[pos]
            pos += 1
            if first >= VARCODE_ONE_BYTE:
                cur['phrase'] = 0xFF - first
            else:
                cur['phrase'] = (first << 8) | data[pos]
                pos += 1
        out.append(cur)
        prev = cur
    return out, pos


# ---------------------------------------------------------------------------------------------
# Lists and icons

def read_lists(path, names, phrase_ids, faults):
    lists = {}
    if not os.path.exists(path):
        return lists
    by_name = {n: i for i, n in names.items()}
    with open(path, encoding='utf-8') as f:
        text = f.read()
    entries = []
    for no, line in enumerate(text.split('\n'), 1):
        raw = line.split('#', 1)[0].rstrip()
        if not raw.strip():
            continue
        if raw[0].isspace():
            if not entries:
                faults.add('lists.txt:%d' % no, 'continuation line before any list')
                continue
            entries[-1][2].extend(raw.split())
            continue
        m = re.fullmatch(r'LIS_(\w+) (\d+):((?: \S+)*)', raw)
        if not m:
            faults.add('lists.txt:%d' % no, 'expected "LIS_NAME first: Phrase Phrase ..."')
            continue
        entries.append(['lists.txt:%d' % no, m, m.group(3).split()])
    for where, m, words in entries:
        name, first = m.group(1), int(m.group(2))
        ident = by_name.get(name)
        if ident is None:
            faults.add(where, 'no list named %s' % name)
            continue
        if ident in lists:
            faults.add(where, 'list %s given twice' % name)
        phrases = []
        for w in words:
            pid = phrase_ids.get(w)
            if pid is None:
                faults.add(where, 'no phrase named %s' % w)
                pid = 0
            phrases.append(pid)
        if first + len(phrases) > 0x10000:
            faults.add(where, 'values beyond 65535')
        lists[ident] = (first, phrases)
    return lists


ICON_FIRST_CODE = 0x2001
ICON_LAST_CODE = 0x2FFF
ICON_NEVER_DRAWN = 6550   # the screen drawing skips this icon id: no field may show it


def read_icons(path, names, faults):
    icons = {}
    by_name = {n: i for i, n in names.items()}
    if not os.path.exists(path):
        return icons
    with open(path, encoding='utf-8') as f:
        for no, line in enumerate(f, 1):
            line = line.split('#', 1)[0].strip()
            if not line:
                continue
            where = 'icons.txt:%d' % no
            m = re.fullmatch(r'ICO_(\w+) (\d+) (\d+) (\d+) ([01])', line)
            if not m:
                faults.add(where, 'expected "ICO_NAME width height frames invert"')
                continue
            ident = by_name.get(m.group(1))
            if ident is None:
                faults.add(where, 'no icon named %s' % m.group(1))
                continue
            w, h, frames = int(m.group(2)), int(m.group(3)), int(m.group(4))
            if not (1 <= w <= COLUMNS and 1 <= h <= ROWS and 1 <= frames <= 255):
                faults.add(where, 'size %dx%d with %d frames is not drawable' % (w, h, frames))
            icons[ident] = (w, h, frames, int(m.group(5)))
    return icons


def check_icon_fields(screens, icons, names, faults):
    """Icon and menu fields must show an icon the screen drawing draws, and all of it on the
    grid: the reserved id is never drawn, and an icon whose cells run past the last row or
    column cannot be."""
    for scr in screens:
        for fld in scr.fields:
            if FIELD_TYPES[fld['type']] not in ('IC', 'ME') or not fld['phrase']:
                continue
            ident = fld['phrase']
            if ident == ICON_NEVER_DRAWN:
                faults.add(fld['where'], 'icon %d (ICO_%s) is never drawn' % (
                    ident, names.get(ident, '?')))
                continue
            w, h, _frames, _invert = icons.get(ident, (1, 1, 1, 0))
            if fld['col'] + w > COLUMNS or fld['row'] + h > ROWS:
                faults.add(fld['where'], 'icon ICO_%s of %dx%d cells at row %d, column %d runs '
                                         'past the grid' % (names.get(ident, '?'), w, h,
                                                            fld['row'], fld['col']))


# ---------------------------------------------------------------------------------------------
# Content checks: what a screen binds must be there to be shown, entered and left

# The engine hands this dialog its value itself: its value field needs no get function.
ENGINE_VALUE_DIALOGS = {7351}
GRID_EDIT_DIALOGS = set(range(7366, 7375))
GRID_EDIT_KEYS = set(range(991000, 991009))   # placed over the grid cell, not framed by rows
DIALOG_GROUP = 99
VALUE_TYPES = {'LI', 'DY', 'IN', 'FL', 'BD', 'TI', 'DU', 'ON'}
ICON_LOWER_MARK = 9999    # the parameter number that marks an icon drawn lower
# Parameter words that mark a field for its screen's set-up rather than name a parameter: 777
# lines that the condenser set-up moves up, 9999 an icon drawn lower.
LAYOUT_MARKS = {777, ICON_LOWER_MARK}
DIALOG_INNER_COLUMNS = COLUMNS - 2   # the frame takes a column on either side
DIALOG_LAST_ROW = ROWS - 2           # and a row below the last one


def check_pinned_titles(sources, pins, pin_titles, faults):
    """A pinned screen's source carries the pinned title: a source at another key, or another
    screen written at the pinned key, is refused."""
    for ident, key in sorted(pins.items()):
        scr = sources.get(key)
        want = pin_titles.get(ident)
        if scr is not None and want is not None and scr.title != want:
            faults.add(scr.where, 'pinned screen %d (%02d_%04d) is "%s", this source is "%s"' % (
                (ident,) + divmod(key, 10000) + (want, scr.title)))


def check_targets(sources, id_key, faults):
    """Menu entries, field targets and next pages lead only to screens with content."""
    for scr in sources.values():
        for fld in scr.fields:
            target = fld.get('target', 0)
            if target and id_key[target] not in sources:
                faults.add(fld['where'], 'target SCN_%02d_%04d is a placeholder' %
                           divmod(id_key[target], 10000))
        nxt = scr.id_values.get('next', 0)
        if nxt and id_key[nxt] not in sources:
            faults.add(scr.where, 'next page SCN_%02d_%04d is a placeholder' %
                       divmod(id_key[nxt], 10000))


# Screen ids named in code: a screen's name, or an MMI_ID constant or array of screen numbers.
CODE_SCREEN_NAME = re.compile(r'\bSCN_(\d\d)_(\d{4})\b')
CODE_SCREEN_CONST = re.compile(r'\bMMI_ID\s+\w+(?:\[\w*\])?\s*=\s*(\{[^}]*\}|\d+)')
CODE_SUFFIXES = ('.cpp', '.h', '.txt')


def read_placeholder_list(path, faults):
    """The reviewed placeholders: 'GG_NNNN  "Screen title"  the work that writes it' a line; a
    screen listed may be targeted while it has no content, because the work named writes it."""
    listed = {}
    with open(path, encoding='utf-8') as f:
        for no, line in enumerate(f, 1):
            text = line.split('#', 1)[0].strip()
            if not text:
                continue
            m = re.fullmatch(r'(\d\d)_(\d{4})\s+"([^"]+)"\s+(\S.*)', text)
            if not m:
                faults.add('%s:%d' % (os.path.basename(path), no),
                           'expected \'GG_NNNN  "Screen title"  the work that writes it\'')
                continue
            listed[int(m.group(1)) * 10000 + int(m.group(2))] = (no, m.group(3), m.group(4))
    return listed


def code_screen_refs(dirs):
    """Every screen key that code names, with the places that name it: SCN_GG_NNNN names and
    the screen numbers of MMI_ID constants and arrays."""
    refs = {}
    for d in dirs:
        for root, _dirs, files in os.walk(d):
            for name in sorted(files):
                if not name.endswith(CODE_SUFFIXES):
                    continue
                path = os.path.join(root, name)
                with open(path, encoding='utf-8', errors='replace') as f:
                    for no, line in enumerate(f, 1):
                        where = '%s:%d' % (os.path.relpath(path, os.path.dirname(d)), no)
                        for m in CODE_SCREEN_NAME.finditer(line):
                            refs.setdefault(('key', int(m.group(1)) * 10000 + int(m.group(2))),
                                            []).append(where)
                        for m in CODE_SCREEN_CONST.finditer(line):
                            for num in re.findall(r'\b\d+\b', m.group(1)):
                                if SCREEN_FIRST <= int(num) <= SCREEN_LAST:
                                    refs.setdefault(('id', int(num)), []).append(where)
    return refs


def check_placeholder_paths(args, sources, id_key, faults):
    """No code path opens a placeholder: every screen that a source's field or next page, or the
    code of the members, the engine and the control tasks names (set-function targets, next pages
    of init members, start screens) has content, unless the reviewed list names it with the
    work that writes it.  A listed screen that has content, or that nothing targets, is refused
    too: the list only ever holds what still waits."""
    listed = read_placeholder_list(args.placeholders, faults)
    key_id = {k: i for i, k in id_key.items()}
    targeted = {}
    for scr in sources.values():
        for fld in scr.fields:
            if fld.get('target'):
                targeted.setdefault(id_key[fld['target']], []).append(fld['where'])
        if scr.id_values.get('next'):
            targeted.setdefault(id_key[scr.id_values['next']], []).append(scr.where)
    for (kind, value), places in code_screen_refs(args.code or []).items():
        key = value if kind == 'key' else id_key.get(value)
        if key is None or key not in key_id:
            continue
        targeted.setdefault(key, []).extend(places)
    for key, places in sorted(targeted.items()):
        if key in sources or key in listed:
            continue
        shown = places[:3] + (['and %d more' % (len(places) - 3)] if len(places) > 3 else [])
        faults.add(places[0], 'screen %d (SCN_%02d_%04d) is a placeholder; it is targeted by %s' % (
            (key_id[key],) + divmod(key, 10000) + (', '.join(shown),)))
    for key, (no, title, work) in sorted(listed.items()):
        where = '%s:%d' % (os.path.basename(args.placeholders), no)
        if key in sources:
            faults.add(where, 'SCN_%02d_%04d has content now: "%s" (%s) comes off the list' %
                       (divmod(key, 10000) + (title, work)))
        elif key not in targeted:
            faults.add(where, 'SCN_%02d_%04d is targeted by nothing' % divmod(key, 10000))


def is_value_field(fld):
    ftype = FIELD_TYPES[fld['type']]
    if ftype in ('IC', 'ME'):
        return False
    return ftype in VALUE_TYPES or fld['editable'] == 1 or (fld['p'] and fld['p'] not in LAYOUT_MARKS)


def check_field_bindings(sources, key_id, lists, param_lists, faults):
    """Each value field has its get function (the engine dialogs excepted), each editable field
    its put function, each list field a list with entries."""
    for key, scr in sources.items():
        ident = key_id[key]
        for fld in scr.fields:
            ftype = FIELD_TYPES[fld['type']]
            if is_value_field(fld) and not fld['get'] and ident not in ENGINE_VALUE_DIALOGS:
                faults.add(fld['where'], 'value field without a get function')
            if fld['editable'] and not fld['put']:
                faults.add(fld['where'], 'editable field without a put function')
            if ftype == 'LI':
                list_id = fld['phrase']
                if not list_id and fld['p']:
                    list_id = param_lists().get(fld['p'], 0)
                if ident in GRID_EDIT_DIALOGS:
                    continue
                if not lists.get(list_id, (0, []))[1]:
                    faults.add(fld['where'], 'list field with an empty list')


def check_dialog_boxes(sources, faults):
    """Dialog sources are written inside their box: row 1 is the first row inside the frame,
    column 0 the first column; the box takes the frame around them and fits the display."""
    for key, scr in sources.items():
        if key // 10000 != DIALOG_GROUP or key in GRID_EDIT_KEYS:
            continue
        for item in scr.texts + scr.fields:
            if item['row'] < 1 or item['row'] > DIALOG_LAST_ROW or \
                    item['col'] + item['width'] > DIALOG_INNER_COLUMNS:
                faults.add(item['where'], 'dialog item at row %d, columns %d-%d lies outside its box'
                           % (item['row'], item['col'], item['col'] + item['width'] - 1))


def check_icon_names(names, faults):
    if not names.get(ICON_NEVER_DRAWN, '').startswith('Spare_'):
        faults.add(NAME_FILES['icon'], 'icon id %d is never drawn: it takes no name (%s)' % (
            ICON_NEVER_DRAWN, names[ICON_NEVER_DRAWN]))


def param_list_loader(params_dir):
    """Parameter number -> list id of a list-valued parameter, read only when a list field leaves
    its list to its parameter."""
    cache = {}

    def load():
        if 'lists' not in cache:
            import gen_params
            faults = []
            kinds = gen_params.read_kinds(os.path.join(params_dir, 'dim_kinds.txt'), faults)
            index = {n: i for i, (n, _c, _a) in enumerate(kinds)}
            params = gen_params.read_params(os.path.join(params_dir, 'parameters.txt'), index,
                                            kinds, faults)
            gen_params.apply_rules(os.path.join(params_dir, 'fields'), params, faults)
            cache['lists'] = {p.pnum: p.fields['lists'][0] for p in params
                              if p.fields.get('lists')}
        return cache['lists']
    return load


# ---------------------------------------------------------------------------------------------
# Completeness report

LANGUAGE_TAGS = ['Eng', 'Spa', 'Por', 'Ger', 'Chi', 'Dut', 'Fre', 'Ita']
PHRASE_COUNT = RANGE['message'][1] + 1
GROUP_NAMES = {0: 'main menus', 1: 'refrigeration', 2: 'HVAC', 3: 'lighting', 4: 'alarms',
               5: 'authorization', 6: 'store information', 7: 'controller information',
               8: 'communication', 9: 'configuration', 10: 'history', 11: 'points',
               12: 'energy', 13: 'single compressors', 14: 'schedules', 99: 'dialogs'}


def phrase_counts(paths, names):
    """Phrases with a text per language (an "All" text counts for every language)."""
    counts = {tag: set() for tag in LANGUAGE_TAGS}
    for name, _position, tag, text in translation_lines(paths):
        if not text:
            continue
        for t in (LANGUAGE_TAGS if tag == 'All' else [tag] if tag in counts else []):
            counts[t].add(name)
    known = set(names.values())
    return {tag: len(v & known) for tag, v in counts.items()}


def content_report(id_key, sources, targeted, phrases, lists):
    lines = ['MMI content report', '']
    groups = {}
    for ident, key in id_key.items():
        groups.setdefault(key // 10000, []).append(key)
    lines.append('%-26s %9s %13s %9s' % ('group', 'content', 'placeholders', 'targeted'))
    for g in sorted(groups):
        keys = groups[g]
        have = sum(1 for k in keys if k in sources)
        hit = sum(1 for k in keys if k not in sources and k in targeted)
        lines.append('%-26s %4d/%-4d %13d %9d' % ('%02d %s' % (g, GROUP_NAMES.get(g, '')), have,
                                                  len(keys), len(keys) - have, hit))
    lines.append('')
    for tag in LANGUAGE_TAGS:
        lines.append('phrases %s: %d/%d' % (tag, phrases[tag], PHRASE_COUNT))
    first, last, _p = RANGE['list']
    with_table = sum(1 for ident in range(first, last + 1) if lists.get(ident, (0, []))[1])
    lines.append('lists with a table: %d/%d' % (with_table, last - first + 1))
    screens = sum(1 for k in id_key.values() if k in sources)
    lines.append('')
    lines.append('total: screens %d/%d, phrases %d/%d, lists %d/%d' % (
        screens, SCREEN_LAST - SCREEN_FIRST + 1, phrases['Eng'], PHRASE_COUNT, with_table,
        last - first + 1))
    return '\n'.join(lines) + '\n'


# ---------------------------------------------------------------------------------------------
# Bodies

DECL = re.compile(r'^(?:uint8_t|void|int32_t|int|bool|DB_STATUS)\s+([A-Za-z_]\w*)\s*\(', re.M)


def header_files(d, recursive=False):
    """The headers of folder d (and of its sub-folders when recursive), each with its include
    path: the folder's name and the path below it ("screens/refr/refrputs.h")."""
    top = os.path.dirname(os.path.normpath(d))
    pattern = os.path.join(d, '**', '*.h') if recursive else os.path.join(d, '*.h')
    return [(path, os.path.relpath(path, top).replace(os.sep, '/'))
            for path in sorted(glob.glob(pattern, recursive=recursive))]


def scan_bodies(header_dirs, recursive_dirs=()):
    """Name -> include path of every function declared at the start of a line in a header of the
    folders, in their order (the first declaration found wins); the folders of recursive_dirs
    with every folder below them."""
    found = {}
    for d in header_dirs:
        for path, shown in header_files(d, d in recursive_dirs):
            with open(path, encoding='utf-8') as f:
                for m in DECL.finditer(f.read()):
                    found.setdefault(m.group(1), shown)
    return found


def members_with_bodies(names, declared):
    """The members that have a body, and the headers that declare them."""
    bodies, headers = set(), set()
    for key in FUNCTION_RANGES:
        for name in names[key].values():
            if name in declared:
                bodies.add(name)
                headers.add(declared[name])
    return bodies, headers


def inert_members(names, bodies):
    """Range -> the named members without a body, in id order (the unnamed Spare_ ids are not
    members)."""
    out = {}
    for key in FUNCTION_RANGES:
        first, last, _p = RANGE[key]
        out[key] = [names[key][i] for i in range(first, last + 1)
                    if names[key][i] not in bodies and not names[key][i].startswith('Spare_')]
    return out


def function_tables(names, bodies, table_name, storage):
    """The seven function tables: a call of the body, or the range's inert body."""
    c = []
    for key, (ctype, inert, call, ret, params) in FUNCTION_RANGES.items():
        first, last, _p = RANGE[key]
        c.append('// %s: ids %d-%d.' % (key, first, last))
        c.append('%sconst %s %s[%d] = {' % (storage, ctype, table_name % key, last - first + 1))
        for ident in range(first, last + 1):
            name = names[key][ident]
            if name in bodies:
                c.append('    [](%s)%s { %s },' % (params, ' -> ' + ret if ret != 'void' else '',
                                                   call % name))
            else:
                c.append('    %s,' % inert)
        c.append('};')
        c.append('')
    return c


def write_if_changed(path, text):
    old = None
    if os.path.exists(path):
        with open(path, encoding='utf-8') as f:
            old = f.read()
    if old != text:
        with open(path, 'w', encoding='utf-8') as f:
            f.write(text)


# ---------------------------------------------------------------------------------------------
# Output

def c_string(text):
    out = []
    for ch in text.encode('latin-1'):
        if ch == 0x22 or ch == 0x5C:
            out.append('\\' + chr(ch))
        elif 32 <= ch < 127 and ch != 0x3F:
            out.append(chr(ch))
        else:
            out.append('\\%03o' % ch)
    return '"' + ''.join(out) + '"'


def byte_rows(data, indent='    '):
    rows = []
    for i in range(0, len(data), 16):
        rows.append(indent + ', '.join('0x%02X' % b for b in data[i:i + 16]) + ',')
    return '\n'.join(rows)


def packed_names(names, first, last):
    return ''.join(names[i] + '\0' for i in range(first, last + 1))


def write_tables(out_dir, names, screens_by_id, lists, icons, bodies, headers, bitmaps=None):
    c = ['// Generated by tools/gen_mmi.py from Mmi/content/; do not edit.',
         '#include <cstdint>', '', '#include "Mmi/mmitables.h"']
    for h in sorted(headers):
        c.append('#include "%s"' % h)
    c.append('')

    # Function tables: the engine's built-in ones.
    c += function_tables(names, bodies, 'mmi_%s_table', '')

    # Name lists.
    sizes = []
    for key, first, last, _p in RANGES:
        if key == 'screen':
            continue
        text = packed_names(names[key], first, last)
        c.append('const char mmi_%s_names[%d] = %s;' % (key, len(text) + 1, c_string(text)))
        sizes.append(str(len(text)))   # the names without the literal's own terminator
    c.append('const int32_t mmi_name_list_size[%d] = {%s};' % (len(sizes), ', '.join(sizes)))
    c.append('')

    # Screen records.
    for ident in range(SCREEN_FIRST, SCREEN_LAST + 1):
        scr = screens_by_id[ident]
        if scr['texts']:
            c.append('static const uint8_t scr_texts_%d[] = {\n%s\n};' % (
                ident, byte_rows(scr['texts'])))
        if scr['fields']:
            c.append('static const uint8_t scr_fields_%d[] = {\n%s\n};' % (
                ident, byte_rows(scr['fields'])))
    c.append('const SCREEN_DEF mmi_screen_table[%d] = {' % (SCREEN_LAST - SCREEN_FIRST + 1))
    for ident in range(SCREEN_FIRST, SCREEN_LAST + 1):
        s = screens_by_id[ident]
        c.append('    {%s, %s, %d, %d, %d, %d, %d, %d, %d, %d, %d, %s, %d, %d, %d, %d},' % (
            'scr_texts_%d' % ident if s['texts'] else 'nullptr',
            'scr_fields_%d' % ident if s['fields'] else 'nullptr',
            len(s['texts']), len(s['fields']), s['start'], s['group'], s['number'],
            s['text_count'], s['field_count'], s['update'], s['access'], c_string(s['title']),
            s['next'], s['enter'], s['key'], s['exit']))
    c.append('};')
    c.append('')

    # List tables.
    first, last, _p = RANGE['list']
    for ident in range(first, last + 1):
        lfirst, phrases = lists.get(ident, (0, []))
        if phrases:
            c.append('static const uint16_t list_%d[%d] = {%s};' % (
                ident, len(phrases), ', '.join(str(p) for p in phrases)))
    c.append('const LIST_TABLE mmi_list_table[%d] = {' % (last - first + 1))
    for ident in range(first, last + 1):
        lfirst, phrases = lists.get(ident, (0, []))
        c.append('    {%d, %d, %s},' % (len(phrases), lfirst,
                                        'list_%d' % ident if phrases else 'nullptr'))
    c.append('};')
    c.append('')

    # Icon records.
    first, last, _p = RANGE['icon']
    code = ICON_FIRST_CODE
    bitmaps = bitmaps or {}
    for ident in range(first, last + 1):
        for k, data in enumerate(bitmaps.get(ident, [None] * 4)):
            if data:
                c.append('const uint8_t icon_%d_f%d[%d] = {' % (ident, k + 1, len(data)))
                c.append(byte_rows(data))
                c.append('};')
    c.append('const ICON_DEF mmi_icon_table[%d] = {' % (last - first + 1))
    for ident in range(first, last + 1):
        w, h, frames, invert = icons.get(ident, (1, 1, 1, 0))
        formats = bitmaps.get(ident, [None] * 4)
        pointers = ', '.join('icon_%d_f%d' % (ident, k + 1) if data else 'nullptr'
                             for k, data in enumerate(formats))
        c.append('    {0x%04X, %d, %d, %d, %d, 0, {%s}},' % (code, w, h, frames, invert, pointers))
        code += frames
    c.append('};')
    c.append('')
    os.makedirs(out_dir, exist_ok=True)
    write_if_changed(os.path.join(out_dir, 'mmi_tables.cpp'), '\n'.join(c) + '\n')
    return code


def read_all_names(content, faults):
    """The name of every id of every range but the screens (the phrase ranges split in two)."""
    names = {}
    for key, first, last, _p in RANGES:
        if key in ('screen', 'message'):
            continue
        nfile = os.path.join(content, 'names', NAME_FILES[key])
        lo = 1 if key == 'phrase' else first
        hi = RANGE['message'][1] if key == 'phrase' else last
        names[key] = read_names(nfile, lo, hi, faults)
        if key == 'phrase':
            added = read_names(os.path.join(content, 'names', PHRASES_ADDED), lo, hi, faults)
            for ident, name in added.items():
                if ident in names[key]:
                    faults.add(PHRASES_ADDED, 'id %d is also in %s' % (ident, NAME_FILES[key]))
                names[key][ident] = name
    # The phrase list covers both phrase ranges; split it.
    phrase_all = names.pop('phrase')
    phrase_all[0] = '?'
    names['phrase'] = {i: n for i, n in phrase_all.items() if i <= RANGE['phrase'][1]}
    names['message'] = {i: n for i, n in phrase_all.items() if i >= RANGE['message'][0]}
    for key, first, last, _p in RANGES:
        if key == 'screen':
            continue
        names[key] = complete_names(names[key], first, last, faults, key)
    # A name of one range must not name a function of another range.
    owner = {}
    for key in FUNCTION_RANGES:
        for ident, name in names[key].items():
            if name in owner:
                faults.add(key, 'function %s is in ranges %s and %s' % (name, owner[name], key))
            owner[name] = key
    return names


def write_ids_header(out_dir, names, named_screens):
    """mmi_ids.h: the symbol of every named id (phrases, functions, icons, lists and the screens
    that have a name or a source) as a constant."""
    c = ['// Generated by tools/gen_mmi.py from Mmi/content/; do not edit.',
         '// Every named MMI id as a constant of its symbol.', '#pragma once', '',
         '#include "Mmi/screenrec.h"', '']
    for key, first, last, prefix in RANGES:
        table = named_screens if key == 'screen' else names[key]
        for ident in range(first, last + 1):
            name = table.get(ident)
            if not name or name == '?' or name.startswith('Spare_'):
                continue
            c.append('constexpr MMI_ID %s%s = %d;' % (prefix, name, ident))
    os.makedirs(out_dir, exist_ok=True)
    write_if_changed(os.path.join(out_dir, 'mmi_ids.h'), '\n'.join(c) + '\n')


def build_members(args):
    """member_tables.cpp of the members' folder, and the list of the members still inert."""
    faults = Faults()
    names = read_all_names(args.content, faults)
    if faults:
        return faults, {}
    if not header_files(args.members, True):
        faults.add(args.members, 'no header of the screen members below this folder')
        return faults, {}
    declared = scan_bodies([args.headers, args.members] +
                           list(getattr(args, 'member_headers', None) or []), [args.members])
    bodies, headers = members_with_bodies(names, declared)
    c = ['// Generated by tools/gen_mmi.py from Mmi/content/ and the headers of %s/ and %s/; do '
         'not edit.' % (os.path.basename(os.path.normpath(args.headers)),
                        os.path.basename(os.path.normpath(args.members))),
         '#include <cstdint>', '', '#include "Mmi/mmitables.h"']
    for h in sorted(headers):
        c.append('#include "%s"' % h)
    c += ['', 'namespace {', '']
    c += function_tables(names, bodies, 'member_%s_table', '')
    c += ['}  // namespace', '',
          'extern const MMI_FUNCTION_TABLES screen_member_tables;',
          'const MMI_FUNCTION_TABLES screen_member_tables{member_cond_table, member_get_table, '
          'member_put_table, member_set_table,',
          '                                              member_init_table, member_key_table, '
          'member_button_table};', '']
    os.makedirs(args.out, exist_ok=True)
    write_if_changed(os.path.join(args.out, 'member_tables.cpp'), '\n'.join(c) + '\n')
    inert = inert_members(names, bodies)
    lines = []
    for key in FUNCTION_RANGES:
        first, last, _p = RANGE[key]
        still = set(inert[key])
        lines += ['%d %s' % (i, names[key][i]) for i in range(first, last + 1)
                  if names[key][i] in still]
    write_if_changed(os.path.join(args.out, 'inert_members.txt'), ''.join(l + '\n' for l in lines))
    return faults, inert


def build_index(args):
    """The member index of the members' folder (--members with --index)."""
    faults = Faults()
    names = read_all_names(args.content, faults)
    if faults:
        return faults
    if not header_files(args.members, True):
        faults.add(args.members, 'no header of the screen members below this folder')
        return faults
    write_member_index(args, names, faults)
    return faults



# ---------------------------------------------------------------------------------------------
# Member index

BODY_DEF = re.compile(r'^(?:uint8_t|void|int32_t|int|bool|DB_STATUS)\s+([A-Za-z_]\w*)\s*\((?:(?:int32_t|uint8_t|int)(?:\s+\w+)?)?\)\s*(?:\{|$)', re.M)
ROW_LINE = re.compile(r'^(\d+) \| (\w+) \| (.*?)(?: \| (hand|engine))?\s*$')
IDENT = re.compile(r'\b[A-Za-z_]\w*\b')
FLAT_PATHS = 'flat_paths.txt'


def member_bodies(dirs, root):
    """name -> (file:line relative to the root, body text) of every member-shaped function
    definition (no arguments, or the key) in the .cpp files of the folders (and their
    sub-folders); the first definition found wins."""
    found = {}
    for d in dirs:
        for path in sorted(glob.glob(os.path.join(d, '**', '*.cpp'), recursive=True) +
                           glob.glob(os.path.join(d, '**', '*.h'), recursive=True)):
            with open(path, encoding='utf-8') as f:
                text = f.read()
            rel = os.path.relpath(path, root).replace(os.sep, '/')
            for m in BODY_DEF.finditer(text):
                line = text.count('\n', 0, m.start()) + 1
                first = text[m.start():text.find('\n', m.start())]
                if '{' in first and first.count('{') == first.count('}'):
                    body = first   # a body on one line
                else:
                    end = text.find('\n}\n', m.start())
                    body = text[m.start():end if end != -1 else len(text)]
                if '{' not in body:
                    continue
                found.setdefault(m.group(1), ('%s:%d' % (rel, line), body))
    return found


def condition_rows(members_dir, root):
    """name -> (file:line of its row relative to the root, test, form) of every condition row."""
    rows = {}
    for path in sorted(glob.glob(os.path.join(members_dir, '**', '*.cond.txt'), recursive=True)):
        rel = os.path.relpath(path, root).replace(os.sep, '/')
        with open(path, encoding='utf-8') as f:
            for no, line in enumerate(f, 1):
                m = ROW_LINE.match(line.rstrip('\n'))
                if m:
                    rows[m.group(2)] = ('%s:%d' % (rel, no), m.group(3), m.group(4) or '')
    return rows


def read_flat_paths(members_dir, root, faults):
    """The old flat paths of the members' folder and the paths their content has now: old ->
    [new], from flat_paths.txt ("old | new new ..."); every new path must be there."""
    path = os.path.join(members_dir, FLAT_PATHS)
    table = {}
    if not os.path.exists(path):
        return table
    with open(path, encoding='utf-8') as f:
        for no, line in enumerate(f, 1):
            line = line.split('#', 1)[0].strip()
            if not line:
                continue
            where = '%s:%d' % (FLAT_PATHS, no)
            old, sep, new = line.partition('|')
            new = new.split()
            if not sep or not old.strip() or not new:
                faults.add(where, 'expected "old path | new path ..."')
                continue
            for n in new:
                if not os.path.isfile(os.path.join(root, n)):
                    faults.add(where, '%s: no file %s' % (old.strip(), n))
            table[old.strip()] = new
    return table


def screen_uses(content, faults):
    """symbol -> sorted screen names (GG_NNNN) whose source names it (fields and screen line), and
    parameter number -> the fields (GG-NNNN.iii) that show it."""
    uses, fields = {}, {}
    for path in sorted(glob.glob(os.path.join(content, 'screens', '*.scr'))):
        for key, scr in read_screen_file(path, faults).items():
            name = '%02d_%04d' % divmod(key, 10000)
            for sym in scr.syms if hasattr(scr, 'syms') else []:
                uses.setdefault(sym, set()).add(name)
            for i, fld in enumerate(scr.fields):
                for sym in fld['syms']:
                    uses.setdefault(sym, set()).add(name)
                if fld['p']:
                    fields.setdefault(fld['p'], []).append('%02d-%04d.%03d' % (divmod(key, 10000) + (i,)))
    return {k: sorted(v) for k, v in uses.items()}, fields


def read_param_names(params_dir):
    """number -> name of every parameter of parameters.txt."""
    out = {}
    path = os.path.join(params_dir, 'parameters.txt')
    if not os.path.exists(path):
        return out
    with open(path, encoding='utf-8') as f:
        for line in f:
            parts = line.split('#', 1)[0].split()
            if len(parts) >= 2 and parts[0].isdigit():
                out[int(parts[0])] = parts[1]
    return out


def write_member_index(args, names, faults):
    """members.txt and params_on_screens.txt beside the tables, and the table of the old flat
    paths (flat_paths.txt) with them."""
    root = os.path.dirname(os.path.normpath(os.path.abspath(args.members)))
    os.makedirs(args.out, exist_ok=True)
    flat = read_flat_paths(args.members, root, faults)
    web = getattr(args, 'web', None)
    if web:
        flat.update(read_flat_paths(web, root, faults))
    moved_to = {}
    for old, new in flat.items():
        for n in new:
            moved_to.setdefault(n, []).append(old)
    bodies = member_bodies([args.members, args.headers], root)
    rows = condition_rows(args.members, root)
    # Every member a header declares has its body somewhere (a file that moved without its body
    # is named here, before the link).
    declared = scan_bodies([args.headers, args.members], [args.members])
    for key in FUNCTION_RANGES:
        for name in names[key].values():
            generated = name in rows and rows[name][2] == ''
            if name in declared and name not in bodies and not generated:
                faults.add(declared[name], 'declares member %s, whose body is in no .cpp file of %s '
                           'or %s' % (name, os.path.relpath(args.members, root),
                                      os.path.relpath(args.headers, root)))
    uses, fields = screen_uses(args.content, faults)
    params_dir = getattr(args, 'params', None) or os.path.join(args.content, '..', '..', 'db', 'params')
    pnames = read_param_names(params_dir)
    by_name = {n: p for p, n in pnames.items()}
    readers = {}
    lines = ['# Every screen member: id | symbol | kind | where its body is (file:line; for a condition',
             '# written as a row, the row; "inert" for none) | the flat path that file had before the',
             '# members were laid out by feature | the screens that name it.  Written by tools/gen_mmi.py.',
             'id | symbol | kind | body | old path | screens']
    for key, (_ctype, _inert, _call, _ret, _params) in FUNCTION_RANGES.items():
        first, last, prefix = RANGE[key]
        for ident in range(first, last + 1):
            name = names[key].get(ident, '')
            if not name or name.startswith('Spare_'):
                if not (key == 'cond' and name in rows):
                    continue
            symbol = prefix + name
            text = ''
            in_table = name in declared or name in rows   # the tables call it
            if not in_table:
                where = 'inert'
            elif name in bodies:
                where, text = bodies[name]
            elif name in rows and rows[name][2] == '':
                where, text = rows[name][0], rows[name][1]
            else:
                where = 'inert'
            if name in rows and rows[name][2] == '' and name not in bodies:
                text = rows[name][1]
            old = ' '.join(moved_to.get(where.split(':')[0], [])) or '-'
            lines.append('%d | %s | %s | %s | %s | %s' % (ident, symbol, key, where, old,
                                                         ' '.join(uses.get(symbol, [])) or '-'))
            for ident_used in set(IDENT.findall(text)):
                if ident_used in by_name:
                    readers.setdefault(by_name[ident_used], set()).add(symbol)
    if web:
        lines += web_member_lines(args.members, web, root, moved_to, faults)
    write_if_changed(os.path.join(args.out, 'members.txt'), '\n'.join(lines) + '\n')

    p = ['# Every parameter that a screen field shows or a member reads or puts: parameter | the fields',
         '# (GG-NNNN.iii) that show it | the members whose own body (or condition row) names it.',
         '# Written by tools/gen_mmi.py.',
         'parameter | screen fields | members']
    for pnum in sorted(set(fields) | set(readers)):
        if pnum not in pnames:
            continue
        p.append('%s | %s | %s' % (pnames[pnum], ' '.join(fields.get(pnum, [])) or '-',
                                   ' '.join(sorted(readers.get(pnum, []))) or '-'))
    write_if_changed(os.path.join(args.out, 'params_on_screens.txt'), '\n'.join(p) + '\n')

    f = ['# The flat paths of the members\' folder (as older texts name them) and the files that hold',
         '# their content now: old path | new paths.  Written by tools/gen_mmi.py from ' +
         os.path.basename(os.path.normpath(args.members)) + '/' + FLAT_PATHS +
         (' and ' + os.path.basename(os.path.normpath(web)) + '/' + FLAT_PATHS if web else '') + '.',
         'old path | new paths']
    for old in sorted(flat):
        f.append('%s | %s' % (old, ' '.join(flat[old])))
    write_if_changed(os.path.join(args.out, FLAT_PATHS), '\n'.join(f) + '\n')


# ---- The web pages' members ----

# The shapes of the row callbacks (web/engine/page.h) and of a tab's set-up, by return and
# argument list.
CALLBACK_SHAPE = (r'(uint8_t|void|int32_t)\s+([A-Za-z_]\w*)\s*\(\s*(FIELD_CTX\s*\*\s*\w*\s*(?:,\s*OPTION_LIST\s*\*\s*\w*\s*)?'
                  r'|DIMS_VECTOR\s*\*\s*\w*\s*)\)')
CALLBACK_DECL = re.compile(r'^' + CALLBACK_SHAPE + r'\s*;', re.M)
CALLBACK_DEF = re.compile(r'^' + CALLBACK_SHAPE + r'\s*\{', re.M)
ITEM_ROW = re.compile(r'^(Item_\w+)\s*\|\s*(.*?)(?:\s*\|\s*(hand))?\s*$')
ROW_CALLBACK_COLUMNS = {'get': 'row-get', 'lbl': 'row-label', 'put': 'row-put', 'opts': 'row-options',
                        'cond': 'row-condition'}
SLOT_CALLBACK_COLUMNS = {'cond': 'row-condition', 'setup': 'tab-setup'}


def callback_kind(ret, args):
    """The kind of a row callback by its shape."""
    if 'DIMS_VECTOR' in args:
        return 'tab-setup'
    if 'OPTION_LIST' in args:
        return 'row-options'
    return {'uint8_t': 'row-condition', 'int32_t': 'row-put', 'void': 'row-get'}[ret]


def source_files(dirs, suffix):
    for d in dirs:
        for path in sorted(glob.glob(os.path.join(d, '**', '*' + suffix), recursive=True)):
            with open(path, encoding='utf-8') as f:
                yield path, f.read()


def web_member_lines(members_dir, web_dir, root, moved_to, faults):
    """The rows of the web pages' members for members.txt: the builders of the dynamic screens,
    the row callbacks and the item conditions."""
    import gen_pages
    rel = lambda p: os.path.relpath(p, root).replace(os.sep, '/')
    try:
        builder_rows = gen_pages.read_builder_rows(web_dir)[0]
        page_files = sorted(glob.glob(os.path.join(members_dir, '**', '*.page.txt'), recursive=True))
        arrays, pages, _roles, _order = gen_pages.parse_files(page_files)
    except gen_pages.Fault as e:
        faults.add(web_dir, str(e))
        return []
    # Who names what: the pages by dynamic type, the arrays and pages by callback.
    pages_of_type, users, used_as = {}, {}, {}
    for pname, page in pages.items():
        for _label, kv, _where in page['slots']:
            if 'dyn' in kv and 'pending' not in kv:
                pages_of_type.setdefault(int(kv['dyn']), set()).add(pname)
            for col, kind in SLOT_CALLBACK_COLUMNS.items():
                if kv.get(col):
                    users.setdefault(kv[col], set()).add(pname)
                    used_as.setdefault(kv[col], kind)
    for aname, arr in arrays.items():
        for r in arr['rows']:
            for col, kind in ROW_CALLBACK_COLUMNS.items():
                name = r.get(col)
                if name and name not in ('nullptr', 'none'):
                    users.setdefault(name, set()).add(aname)
                    used_as.setdefault(name, kind)
    # The callbacks: declared by a header of the members or the web folder, or named by a row.
    shapes, bodies = {}, {}
    for path, text in source_files([members_dir, web_dir], '.h'):
        for m in CALLBACK_DECL.finditer(text):
            shapes.setdefault(m.group(2), callback_kind(m.group(1), m.group(3)))
    for path, text in source_files([members_dir, web_dir], '.cpp'):
        for m in CALLBACK_DEF.finditer(text):
            bodies.setdefault(m.group(2), '%s:%d' % (rel(path), text.count('\n', 0, m.start()) + 1))
    item_rows = {}
    for path, text in source_files([members_dir], '.items.cond.txt'):
        for no, line in enumerate(text.split('\n'), 1):
            m = ITEM_ROW.match(line)
            if m:
                item_rows[m.group(1)] = ('%s:%d' % (rel(path), no), m.group(3) == 'hand')

    def old_path(where):
        return ' '.join(moved_to.get(where.split(':')[0], [])) or '-'

    lines = ['# The members of the web pages: for a builder of the dynamic screens the types it builds',
             '# (id) and the pages whose tabs name them; for an object kind of the page engine its number',
             '# (id) and the configure types of the tabs that edit it; for a row callback or item',
             '# condition the item arrays and pages that name it (last column).']
    types_of = {}
    for r in builder_rows:
        types_of.setdefault(r['builder'], []).append((r['first'], r['last'], r['body']))
    for builder in sorted(types_of, key=lambda b: types_of[b][0][0]):
        spans = types_of[builder]
        ids = ','.join(str(f) if f == l else '%d-%d' % (f, l) for f, l, _b in spans)
        names = sorted({p for f, l, _b in spans for n in range(f, l + 1) for p in pages_of_type.get(n, ())})
        where = spans[0][2]
        lines.append('%s | %s | web-builder | %s | %s | %s' % (ids, builder, where, old_path(where),
                                                               ' '.join(names) or '-'))
    # The object kinds of the page engine, as the builders: the kind's number on the wire (id), its
    # name, its row, and the configure types of the tabs that edit it (last column).
    import kinds_table
    try:
        kinds = kinds_table.read_kinds(web_dir)
    except (kinds_table.Fault, OSError) as e:
        faults.add(web_dir, str(e))
        kinds = []
    for k in kinds:
        lines.append('%d | %s | web-kind | %s:%d | - | %s' % (
            k['combo'], k['name'], k['file'], k['line'],
            ' '.join('cfgtype-%d' % t for t in k['tab_types']) or '-'))
    names = set(shapes) | set(used_as) | set(item_rows)
    for name in sorted(names):
        if name.startswith('Item_'):
            kind = 'item-condition'
        else:
            kind = used_as.get(name) if used_as.get(name) == 'row-label' else shapes.get(name) or used_as.get(name)
        if name in bodies:
            where = bodies[name]
        elif name in item_rows and not item_rows[name][1]:
            where = item_rows[name][0]   # generated from its row
        else:
            where = 'inert'
        lines.append('- | %s | %s | %s | %s | %s' % (name, kind, where, old_path(where) if where != 'inert' else '-',
                                                     ' '.join(sorted(users.get(name, ()))) or '-'))
    return lines


def print_inert(inert, out=sys.stdout, width=100):
    """The members still on the inert body, range by range, names wrapped to the width."""
    total = sum(len(v) for v in inert.values())
    print('gen_mmi: %d members still on the inert body' % total, file=out)
    for key in FUNCTION_RANGES:
        first, last, _p = RANGE[key]
        line = '  %s %d-%d (%d):' % (key, first, last, len(inert[key]))
        for name in inert[key]:
            if len(line) + 1 + len(name) > width:
                print(line, file=out)
                line = '   '
            line += ' ' + name
        print(line, file=out)


def build(args):
    if getattr(args, 'members', None) and getattr(args, 'index', False):
        return build_index(args)
    if getattr(args, 'members', None):
        faults, inert = build_members(args)
        if not faults:
            print_inert(inert)
        return faults
    faults = Faults()
    content = args.content
    names = read_all_names(content, faults)
    phrase_sources = sorted(glob.glob(os.path.join(content, 'phrases', '*.tbl')))
    with_text = read_phrase_texts(phrase_sources)
    phrase_names = dict(names['phrase'])
    phrase_names.update(names['message'])

    pins, pin_titles, named = read_screen_pins(os.path.join(content, 'names', 'screen.txt'),
                                               faults)
    sources = {}
    for path in sorted(glob.glob(os.path.join(content, 'screens', '*.scr'))):
        for key, scr in read_screen_file(path, faults).items():
            if key in sources:
                faults.add(scr.where, 'screen %02d_%04d is also in %s' % (
                    divmod(key, 10000) + (sources[key].where,)))
            sources[key] = scr
    if faults:
        return faults
    keys = set(named) | set(sources)
    id_key = place_screens(pins, keys, faults)
    if faults:
        return faults
    if getattr(args, 'placeholders', None):
        symbols = Symbols(names)
        symbols.screen_by_key = {k: i for i, k in id_key.items()}
        for scr in sources.values():
            resolve_screen(scr, symbols, faults, with_text, phrase_names)
        if not faults:
            check_placeholder_paths(args, sources, id_key, faults)
        if not faults and getattr(args, 'stamp', None):
            write_if_changed(args.stamp, 'no path leads to a placeholder\n')
        return faults

    symbols = Symbols(names)
    symbols.screen_by_key = {k: i for i, k in id_key.items()}
    screen_names = {i: '%02d_%04d' % divmod(k, 10000) for i, k in id_key.items()}
    names['screen'] = screen_names

    screens_by_id = {}
    for ident in range(SCREEN_FIRST, SCREEN_LAST + 1):
        key = id_key[ident]
        group, num = divmod(key, 10000)
        scr = sources.get(key)
        rec = dict(group=group, number=num, texts=[], fields=[], start=0, text_count=0,
                   field_count=0, update=0, access=0, title='', next=0, enter=0, key=0, exit=0)
        if scr:
            resolve_screen(scr, symbols, faults, with_text, phrase_names)
            if faults:
                continue
            rec.update(texts=pack_texts(scr.texts), fields=pack_fields(scr.fields),
                       start=scr.start, text_count=len(scr.texts), field_count=len(scr.fields),
                       update=scr.update, access=scr.access, title=scr.title, **scr.id_values)
            # Decode again and compare: a record the firmware would read otherwise is refused.
            texts, tlen = unpack_texts(rec['texts'], len(scr.texts))
            fields, flen = unpack_fields(rec['fields'], len(scr.fields))
            for want, got in zip(scr.texts, texts):
                if any(want[m] != got[m] for m in TEXT_TEMPLATE):
                    faults.add(want['where'], 'text does not decode to itself')
            for want, got in zip(scr.fields, fields):
                if any(want[m] != got[m] for m in FIELD_TEMPLATE):
                    faults.add(want['where'], 'field does not decode to itself')
            if tlen != len(rec['texts']) or flen != len(rec['fields']):
                faults.add(scr.where, 'packed lists do not end where their counts end')
        screens_by_id[ident] = rec
    if faults:
        return faults
    check_pinned_titles(sources, pins, pin_titles, faults)
    check_targets(sources, id_key, faults)

    phrase_ids = {n: i for i, n in phrase_names.items()}
    lists = read_lists(os.path.join(content, 'lists', 'lists.txt'), names['list'], phrase_ids,
                       faults)
    for ident, (_first, phrases) in lists.items():
        for pid in phrases:
            if pid and phrase_names.get(pid) not in with_text:
                faults.add('lists.txt', 'list %s: phrase %s has no English text' % (
                    names['list'][ident], phrase_names.get(pid)))
    key_id = {k: i for i, k in id_key.items()}
    params_dir = getattr(args, 'params', None) or os.path.join(content, '..', '..', 'db', 'params')
    check_field_bindings(sources, key_id, lists, param_list_loader(params_dir), faults)
    check_dialog_boxes(sources, faults)
    check_icon_names(names['icon'], faults)
    icons = read_icons(os.path.join(content, 'icons', 'icons.txt'), names['icon'], faults)
    check_icon_fields(sources.values(), icons, names['icon'], faults)
    bitmaps = {}
    art_path = os.path.join(content, 'icons', 'art.txt')
    if os.path.exists(art_path):
        art = gen_lcd_icons.read_art(art_path, faults)
        for ident in range(RANGE['icon'][0], RANGE['icon'][1] + 1):
            w, h, frames, _invert = icons.get(ident, (1, 1, 1, 0))
            bitmaps[ident] = gen_lcd_icons.icon_bitmaps(art, names['icon'][ident], w, h, frames,
                                                        faults)
    if faults:
        return faults

    bodies, headers = members_with_bodies(names, scan_bodies([args.headers]))
    named_screens = {i: n for i, n in screen_names.items() if id_key[i] in keys or i in pins}
    write_ids_header(args.out, names, named_screens)
    last_code = write_tables(args.out, names, screens_by_id, lists, icons, bodies, headers,
                             bitmaps)
    if last_code > ICON_LAST_CODE + 1:
        faults.add('icons.txt', 'the icon frames need codes beyond 0x%04X' % ICON_LAST_CODE)
    targeted = set()
    for scr in sources.values():
        targeted.update(id_key[f['target']] for f in scr.fields if f.get('target'))
        if scr.id_values.get('next'):
            targeted.add(id_key[scr.id_values['next']])
    report = content_report(id_key, sources, targeted, phrase_counts(phrase_sources, phrase_names),
                            lists)
    write_if_changed(os.path.join(args.out, 'content_report.txt'), report)
    if getattr(args, 'report', False):
        sys.stdout.write(report)
    return faults


def write_if_changed(path, text):
    old = None
    if os.path.exists(path):
        with open(path, encoding='utf-8') as f:
            old = f.read()
    if old != text:
        with open(path, 'w', encoding='utf-8') as f:
            f.write(text)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--content', required=True)
    ap.add_argument('--headers', required=True)
    ap.add_argument('--members')
    ap.add_argument('--member-headers', action='append')
    ap.add_argument('--out', required=True)
    ap.add_argument('--params', help='the parameter data (db/params), for lists left to a parameter')
    ap.add_argument('--report', action='store_true', help='print the completeness report')
    ap.add_argument('--placeholders', help='the reviewed list of placeholder screens: check that '
                    'no path leads to any other placeholder, and write nothing but --stamp')
    ap.add_argument('--code', action='append',
                    help='with --placeholders: a folder of code whose screen ids are targets')
    ap.add_argument('--stamp', help='with --placeholders: written when the check passes')
    ap.add_argument('--index', action='store_true',
                    help='with --members: write the member index instead of the tables')
    ap.add_argument('--web', help='with --index: the web folder, whose builders, row callbacks and '
                    'item conditions the index lists too')
    args = ap.parse_args()
    faults = build(args)
    for f in faults:
        print('gen_mmi: ' + f, file=sys.stderr)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
