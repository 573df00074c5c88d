#!/usr/bin/env python3
"""Collects the names of the MMI ids from the product's description and writes the name lists.

The description gives the screen-logic functions, icons, lists and phrases their ids in several
forms: tables with an id column and a name column, runs of names for consecutive ids ("Put
table, ids 6071-6376: `Put_mmi_fld`, ..."), and ids written beside a name in the text
("`Condenser_water_cooled` (id 4517)", "SCN_01_1200 (6850)", "99_1002 (7368)").  This script
reads the description's markdown files given on the command line, gathers every id with its
name, reports names that disagree and ids that have none (gaps), and writes one list per id
range into Mmi/content/names/.  The lists are reviewed and committed; the build reads them, not
the description.

usage: mmi_extract_names.py [--out DIR] [--check] FILE.md ...

--check writes nothing and exits 1 when a written list differs from what it would write.
"""

import argparse
import collections
import os
import re
import sys

# The id ranges that carry names: key, first id, last id, title.
RANGES = [
    ('cond', 4230, 5479, 'condition functions'),
    ('get', 5480, 6070, 'get functions'),
    ('put', 6071, 6529, 'put functions'),
    ('icon', 6530, 6631, 'icons'),
    ('list', 7375, 7702, 'list tables'),
    ('set', 7703, 7853, 'set functions'),
    ('init', 7854, 8176, 'init functions'),
    ('key', 8177, 8225, 'key functions'),
    ('button', 8226, 8249, 'button functions'),
]
FUNCTION_RANGES = ('cond', 'get', 'put', 'set', 'init', 'key', 'button')
SCREEN_FIRST, SCREEN_LAST = 6632, 7374
PHRASE_LAST = 4229
PHRASE_FIRST_LIST_LAST = 3909

NAME = r'`([A-Za-z_][A-Za-z0-9_]*)`'
ID_HEADER = re.compile(r'^(mmi )?ids?$', re.I)
NAME_HEADER = re.compile(r'^(name|member)$', re.I)
RUN = re.compile(r'(?:[A-Z][a-z]+ )?table, ids (\d{4})-(\d{4}): ((?:`[A-Za-z0-9_]+`(?:, )?)+)')
INLINE = re.compile(NAME + r' \((?:id |MMI id |icon id |put function |get function |'
                    r'init function |condition |set function |key function |button function )?'
                    r'(\d{4})[,):]')
INLINE_AFTER = re.compile(r'\b(\d{4}) ' + NAME)
QUOTED_ICON = re.compile(r'"([A-Z][A-Z0-9_]*)" (\d{4})\b')
ID_THEN_CAPS = re.compile(r'\b(\d{4}) \(`([A-Z][A-Z0-9_]*)`[,)]')
SCREEN_PIN = [
    re.compile(r'SCN_(\d\d)_(\d{4})`? \((?:id )?(\d{4})\b'),
    re.compile(r'\b(\d\d)_(\d{4}) \((\d{4})\)'),
    re.compile(r'\((\d{4}), (\d\d)_(\d{4})\)'),
    re.compile(r'\b(\d{4}), (\d\d)_(\d{4})\b'),
    re.compile(r'screen (\d{4}), group (\d+) number (\d+)'),
]
SCREEN_NAME = re.compile(r'SCN_(\d\d)_(\d{4})')


CITED_CAPS = {
    'list': re.compile(r'\b[Ll]ists? `([A-Z][A-Z0-9_]*[A-Z0-9])`'),
    'icon': re.compile(r'\b[Ii]cons? `([A-Z][A-Z0-9_]*[A-Z0-9])`|`ICO_([A-Z][A-Z0-9_]*)`|'
                       r'icons in the table: ((?:`[A-Z0-9_]+`(?:, )?)+)'),
}
# Screens the description fixes in words: the main menu is the first screen and the start
# screen (group 0, number 1); the view-access portal SCN_00_0003 is screen 6634.
ENGINE_SCREENS = {6632: (0, 1), 6634: (0, 3)}


def id_runs(ids):
    """Ids as runs: "5194-5195, 5198, 5272"."""
    runs, start = [], None
    for i, ident in enumerate(ids):
        if start is None:
            start = ident
        if i + 1 == len(ids) or ids[i + 1] != ident + 1:
            runs.append(str(start) if start == ident else '%d-%d' % (start, ident))
            start = None
    return ', '.join(runs)


def range_of(ident):
    for key, first, last, _title in RANGES:
        if first <= ident <= last:
            return key
    return None


class Names:
    def __init__(self):
        self.by_range = collections.defaultdict(dict)   # key -> id -> (name, where)
        self.conflicts = []

    def add(self, ident, name, where, key=None):
        key = key or range_of(ident)
        if key == 'icon' and name.startswith('ICO_'):
            name = name[4:]
        if key is None:
            return
        known = self.by_range[key].get(ident)
        if known is None:
            self.by_range[key][ident] = (name, where)
        elif known[0] != name:
            self.conflicts.append('%s: id %d is %s here, %s at %s' % (where, ident, name,
                                                                     known[0], known[1]))


def split_row(line):
    cells = line.strip().strip('|').split('|')
    return [c.strip() for c in cells]


def scan_tables(lines, path, names, parm_names):
    header = None
    for no, line in enumerate(lines, 1):
        if not line.startswith('|'):
            header = None
            continue
        cells = split_row(line)
        if header is None:
            header = cells
            id_col = next((i for i, c in enumerate(cells) if ID_HEADER.match(c)), None)
            name_col = next((i for i, c in enumerate(cells) if NAME_HEADER.match(c)), None)
            continue
        if id_col is None or name_col is None or set(cells[0]) <= set('-: '):
            continue
        if max(id_col, name_col) >= len(cells):
            continue
        mid = re.fullmatch(r'(\d{4})', cells[id_col])
        mname = re.fullmatch(NAME, cells[name_col])
        if mid and mname and mname.group(1) not in parm_names:
            names.add(int(mid.group(1)), mname.group(1), '%s:%d' % (path, no))


def scan_runs(text, path, names):
    for m in RUN.finditer(text):
        first, last = int(m.group(1)), int(m.group(2))
        run = re.findall(NAME, m.group(3))
        where = '%s:%d' % (path, text.count('\n', 0, m.start()) + 1)
        if len(run) != last - first + 1:
            names.conflicts.append('%s: run %d-%d lists %d names' % (where, first, last, len(run)))
        for k, name in enumerate(run):
            names.add(first + k, name, where)


def scan_inline(text, path, names, parm_names):
    for pattern, order in ((INLINE, (1, 2)), (INLINE_AFTER, (2, 1)), (QUOTED_ICON, (1, 2)),
                           (ID_THEN_CAPS, (2, 1))):
        for m in pattern.finditer(text):
            name, ident = m.group(order[0]), int(m.group(order[1]))
            key = range_of(ident)
            if key not in FUNCTION_RANGES + ('icon', 'list') or name in parm_names:
                continue
            # Icons and lists are named in capitals; functions are not.
            if (key in ('icon', 'list')) != (name.upper() == name):
                continue
            names.add(ident, name, '%s:%d' % (path, text.count('\n', 0, m.start()) + 1))


def scan_screens(text, path, pins, named, conflicts):
    for pattern in SCREEN_PIN:
        for m in pattern.finditer(text):
            g = m.groups()
            if pattern.pattern.startswith(r'SCN') or pattern.pattern.startswith(r'\b(\d\d)'):
                group, number, ident = int(g[0]), int(g[1]), int(g[2])
            else:
                ident, group, number = int(g[0]), int(g[1]), int(g[2])
            if not SCREEN_FIRST <= ident <= SCREEN_LAST or group > 99 or number > 9999:
                continue
            where = '%s:%d' % (path, text.count('\n', 0, m.start()) + 1)
            key = (group, number)
            if ident in pins and pins[ident][0] != key:
                conflicts.append('%s: screen %d is %02d_%04d here, %02d_%04d at %s' % (
                    where, ident, group, number, pins[ident][0][0], pins[ident][0][1],
                    pins[ident][1]))
                continue
            pins.setdefault(ident, (key, where))
    for m in SCREEN_NAME.finditer(text):
        named.add((int(m.group(1)), int(m.group(2))))


# Phrases the engine itself fixes, described in words rather than tables.
ENGINE_PHRASES = {
    1: ('CARET', '^'),
    2: ('LEFTBRACE', '{'),
    3: ('RIGHTBRACE', '}'),
    4: ('BLANK', ' '),
    28: ('LINE', '_' * 40),
}
# Where two places of the description give one phrase id different names, the name kept.
PHRASE_ID_CHOICES = {102: 'VuzorEZEZ'}
# Names the description writes beside a number that are not phrases (tasks, functions).
NOT_PHRASES = {'IOID', 'Gn_init_step', 'Set_message_timeout', 'Note_task_run', 'Count_timer_msg'}
PHRASE_NAME = r'`([A-Za-z][A-Za-z0-9_]*)`'
QTEXT = r'"((?:[^"\\]|\\.)*)"'
# Ids with their names: "phrase 2639 `Operation_Successful`", "4101 `The_system_limit_ETC`"
# after the word phrase, "`Close` (id 671)" after the word phrase.
PH_ID_NAME = re.compile(r'[Pp]hrases?,? (?:id )?(\d{1,4}),? ' + PHRASE_NAME)
PH_NUM_NAME = re.compile(r'(?<![\dx.])(\d{3,4}) ' + PHRASE_NAME + r'(?: \(?' + QTEXT + r')?')
PH_NAME_NUM = re.compile(PHRASE_NAME + r' \((?:id |phrase )?(\d{3,4})\)')
# Ids with their texts: 'phrase 3911 "Access Denied! ..."', '"Operation Failed" (3945)'.
PH_ID_TEXT = re.compile(r'[Pp]hrase (\d{1,4}),? \(?' + QTEXT)
PH_TEXT_NUM = re.compile(QTEXT + r' \((?:phrase |id )?(\d{1,4})\)')
# Names with their texts: '`Alarm_cleared` ("Alarm cleared")', '`Addr` "Addr"', and lines of a
# text in a list: '`Name` ("line 1", "line 2")'.
PH_NAME_TEXT = re.compile(PHRASE_NAME + r' \(?(' + QTEXT + r'(?:, ' + QTEXT + r')*)(\)?)')
PH_CITED = re.compile(r'[Pp]hrases? ((?:(?:id )?(?:\d{1,4} )?`[A-Za-z][A-Za-z0-9_]*`(?:, | and | or )?)+)')


def name_from_text(text):
    """A phrase name made from its text, for ids the description gives only a text for."""
    line = text.split('\n')[0]
    for old, new in (('%s', 'PCTS'), ('%d', 'PCTD'), ('%c', 'PCTC'), ('/', 'SLASH'),
                     ('...', '_ETC')):
        line = line.replace(old, new)
    name = re.sub(r'[^A-Za-z0-9]+', '_', line).strip('_')
    if not name:
        name = 'QUESTION_MARK' if line.strip() == '?' else 'UNNAMED'
    if name[0].isdigit():
        name = 'N' + name
    return name[:35]


def unescape(text):
    return text.replace('\\"', '"').replace('\\n', '\n').replace('\\t', '\t')


class Phrases:
    def __init__(self):
        self.id_name = {}      # id -> (name, where)
        self.id_text = {}      # id -> (text, where)
        self.name_text = {}    # name -> (text, where)
        self.cited = {}        # name -> where
        self.conflicts = []

    def pin(self, ident, name, where):
        if not 1 <= ident <= PHRASE_LAST:
            return
        known = self.id_name.get(ident)
        if known and known[0] != name:
            self.conflicts.append('%s: phrase %d is %s here, %s at %s' % (where, ident, name,
                                                                          known[0], known[1]))
            return
        self.id_name.setdefault(ident, (name, where))

    def text_of_id(self, ident, text, where):
        if 1 <= ident <= PHRASE_LAST:
            self.id_text.setdefault(ident, (text, where))

    def text_of_name(self, name, text, where):
        self.name_text.setdefault(name, (text, where))


def scan_phrases(text, path, ph, not_phrases):
    def where(m):
        return '%s:%d' % (path, text.count('\n', 0, m.start()) + 1)

    def near_phrase(m, span=60):
        before = text[max(0, m.start() - span):m.start()]
        return 'hrase' in before.split('\n')[-1]

    for m in PH_ID_NAME.finditer(text):
        if m.group(2) not in not_phrases:
            ph.pin(int(m.group(1)), m.group(2), where(m))
    for m in PH_NUM_NAME.finditer(text):
        ident, name = int(m.group(1)), m.group(2)
        if name in not_phrases or not (near_phrase(m, 200) or m.group(3)):
            continue
        if 'list' in text[max(0, m.start() - 40):m.start()]:
            continue   # a value of a list, not an id
        ph.pin(ident, name, where(m))
        if m.group(3) is not None:
            ph.text_of_id(ident, unescape(m.group(3)), where(m))
    for m in PH_NAME_NUM.finditer(text):
        if m.group(1) not in not_phrases and near_phrase(m):
            ph.pin(int(m.group(2)), m.group(1), where(m))
    for m in PH_ID_TEXT.finditer(text):
        ph.text_of_id(int(m.group(1)), unescape(m.group(2)), where(m))
    for m in PH_TEXT_NUM.finditer(text):
        if near_phrase(m):
            ph.text_of_id(int(m.group(2)), unescape(m.group(1)), where(m))
    for m in PH_NAME_TEXT.finditer(text):
        name = m.group(1)
        if name in not_phrases:
            continue
        lines = [unescape(t) for t in re.findall(QTEXT, m.group(2))]
        # A text given as a list of lines is whole only when the parenthesis closes after it.
        if len(lines) > 1 and not m.group(m.lastindex):
            continue
        ph.text_of_name(name, '\n'.join(lines), where(m))
    for m in PH_CITED.finditer(text):
        for name in re.findall(PHRASE_NAME, m.group(1)):
            if name not in not_phrases:
                ph.cited.setdefault(name, where(m))


def looks_like(name, text):
    """True when a phrase name could have been made from the text (its letters in order)."""
    letters = re.sub(r'[^a-z0-9]', '', name.lower().replace('slash', '').replace('pct', ''))
    target = re.sub(r'[^a-z0-9]', '', text.lower())
    return bool(letters) and target.startswith(letters[:6])


def read_added_phrases(out_dir):
    """The phrases kept by hand in phrase_added.txt: id -> name."""
    added = {}
    path = os.path.join(out_dir, 'phrase_added.txt')
    if os.path.exists(path):
        with open(path, encoding='utf-8') as f:
            for line in f:
                parts = line.split('#', 1)[0].split()
                if len(parts) == 2 and parts[0].isdigit():
                    added[int(parts[0])] = parts[1]
    return added


def resolve_phrases(ph, added):
    """Phrase ids with their names, and names with their texts; the ids and names kept by hand
    are left out and never assigned."""
    ids = {i: (n, 'engine') for i, (n, _t) in ENGINE_PHRASES.items()}
    texts = {n: (t, 'engine') for _i, (n, t) in ENGINE_PHRASES.items()}
    for ident, name in PHRASE_ID_CHOICES.items():
        ids[ident] = (name, 'chosen')
    for ident, (name, where) in sorted(ph.id_name.items()):
        if ident in PHRASE_ID_CHOICES:
            continue
        if ident in ids and ids[ident][0] != name:
            ph.conflicts.append('%s: phrase %d is %s, fixed as %s' % (where, ident, name,
                                                                    ids[ident][0]))
            continue
        ids.setdefault(ident, (name, where))
    by_text = collections.defaultdict(set)
    for name, (text, _w) in ph.name_text.items():
        by_text[text].add(name)
    for ident, (text, where) in sorted(ph.id_text.items()):
        if ident in ids:
            texts.setdefault(ids[ident][0], (text, where))
            continue
        cands = by_text.get(text, set())
        if len(cands) == 1:
            ids[ident] = (next(iter(cands)), where)
            texts.setdefault(next(iter(cands)), (text, where))
        else:
            name = name_from_text(text)
            ids[ident] = (name, where)
            texts.setdefault(name, (text, where))
    for name, (text, where) in ph.name_text.items():
        if looks_like(name, text) or name in ph.cited or name in {n for n, _w in ids.values()}:
            texts.setdefault(name, (text, where))
    # Names the description cites without an id take free ids: one-line texts in the first
    # list, texts of several lines in the second, each in name order from the lowest free id.
    for ident in [i for i, (n, _w) in ids.items() if n in added.values() or i in added]:
        del ids[ident]
    named = {n for n, _w in ids.values()} | set(added.values())
    taken = set(ids) | set(added)
    free_first = [i for i in range(1, PHRASE_FIRST_LIST_LAST + 1) if i not in taken]
    free_second = [i for i in range(PHRASE_FIRST_LIST_LAST + 1, PHRASE_LAST + 1) if i not in taken]
    for name in sorted(set(texts) | set(ph.cited)):
        if name in named:
            continue
        pool = free_second if '\n' in texts.get(name, ('',))[0] else free_first
        if not pool:
            ph.conflicts.append('no free phrase id for %s' % name)
            continue
        ids[pool.pop(0)] = (name, 'assigned')
        named.add(name)
    # The same name on two ids: the first id keeps it.
    seen = {}
    for ident in sorted(ids):
        name = ids[ident][0]
        if name in seen:
            ph.conflicts.append('phrase %s on ids %d and %d' % (name, seen[name], ident))
            del ids[ident]
        else:
            seen[name] = ident
    return ids, texts


def read_parm_names(root):
    names = set()
    path = os.path.join(root, 'db', 'params', 'parameters.txt')
    with open(path, encoding='utf-8') as f:
        for line in f:
            parts = line.split('#', 1)[0].split()
            if len(parts) >= 2:
                names.add(parts[1])
    return names


def render_range(key, first, last, title, entries):
    out = ['# MMI ids %d-%d: %s, one "id name" a line.' % (first, last, title),
           '# Written by tools/mmi_extract_names.py from the product description; reviewed.',
           '# Ids not listed have no name in the description yet (the build names them Spare_<id>).']
    for ident in sorted(entries):
        out.append('%d %s' % (ident, entries[ident][0]))
    return '\n'.join(out) + '\n'


def render_phrases(ids):
    out = ['# Phrases (MMI ids 1-4229), one "id name" a line: ids 1-3909 are written FPH_<name>,',
           '# ids 3910-4229 MPH_<name> in the phrase sources.  Ids the description gives keep',
           '# them; names it cites without an id took free ids.  Ids not listed are spare.',
           '# Written by tools/mmi_extract_names.py from the product description; reviewed.']
    for ident in sorted(ids):
        out.append('%d %s' % (ident, ids[ident][0]))
    return '\n'.join(out) + '\n'


def text_from_name(name):
    text = name.replace('SLASH', '/').replace('PCTS', '%s').replace('PCTD', '%d')
    text = text.replace('_colon_', ': ').replace('_DASH_', '-')
    if text.endswith('_ETC'):
        text = text[:-4] + '...'
    return ' '.join(text.replace('_', ' ').split()) or name


def render_phrase_draft(ids, texts):
    out = ['\ufeff// Phrase texts of the MMI: English first, translations beside it.', '']
    for ident in sorted(ids):
        name = ids[ident][0]
        prefix = 'FPH_' if ident <= PHRASE_FIRST_LIST_LAST else 'MPH_'
        text = texts.get(name, (None,))[0]
        lines = (text if text is not None else text_from_name(name)).split('\n')
        if prefix == 'FPH_':
            lines = lines[:1]
        out.append(prefix + name)
        out.append(('Eng ' + lines[0]).rstrip() if lines[0] != ' ' else 'Eng')
        for more in lines[1:]:
            out.append(('... ' + more).rstrip())
        out.append('')
    return '\n'.join(out)


def render_screens(pins, named):
    out = ['# Screens (MMI ids 6632-7374) that the description names by group and number.',
           '# "id GG_NNNN": the screen keeps that id; "- GG_NNNN": named, its id follows from the',
           '# order of the keys (group x 10000 + number).',
           '# Written by tools/mmi_extract_names.py from the product description; reviewed.']
    pinned_keys = {v[0] for v in pins.values()}
    rows = [(key, ident) for ident, (key, _w) in pins.items()]
    rows += [(key, None) for key in named if key not in pinned_keys]
    for key, ident in sorted(rows):
        out.append('%s %02d_%04d' % (ident if ident is not None else '-', key[0], key[1]))
    return '\n'.join(out) + '\n'


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    ap.add_argument('--out', default=os.path.join(root, 'Mmi', 'content', 'names'))
    ap.add_argument('--check', action='store_true')
    ap.add_argument('--draft-phrases', help='also write a first phrase source to this file')
    ap.add_argument('files', nargs='+')
    args = ap.parse_args()

    parm_names = read_parm_names(root)
    names = Names()
    pins = {i: (k, 'engine') for i, k in ENGINE_SCREENS.items()}
    named, screen_conflicts = set(), []
    for path in args.files:
        with open(path, encoding='utf-8') as f:
            text = f.read()
        base = os.path.basename(path)
        scan_tables(text.split('\n'), base, names, parm_names)
        scan_runs(text, base, names)
        scan_inline(text, base, names, parm_names)
        scan_screens(text, base, pins, named, screen_conflicts)

    # Lists and icons the description names without an id take free ids in name order.
    for key, pattern in CITED_CAPS.items():
        first, last = next((f, l) for k, f, l, _t in RANGES if k == key)
        have = {n for n, _w in names.by_range[key].values()}
        cited = set()
        for path in args.files:
            with open(path, encoding='utf-8') as f:
                for m in pattern.finditer(f.read()):
                    found = next(g for g in m.groups() if g)
                    for name in re.findall(r'[A-Z][A-Z0-9_]*[A-Z0-9]', found):
                        cited.add(name[4:] if key == 'icon' and name.startswith('ICO_') else name)
        free = [i for i in range(first, last + 1) if i not in names.by_range[key]]
        for name in sorted(cited - have):
            if free:
                names.by_range[key][free.pop(0)] = (name, 'assigned')

    not_phrases = set(parm_names) | NOT_PHRASES
    for key, entries in names.by_range.items():
        if key in FUNCTION_RANGES or key == 'list':
            not_phrases.update(n for n, _w in entries.values())
    ph = Phrases()
    for path in args.files:
        with open(path, encoding='utf-8') as f:
            scan_phrases(f.read(), os.path.basename(path), ph, not_phrases)
    phrase_ids, phrase_texts = resolve_phrases(ph, read_added_phrases(args.out))
    if os.environ.get('MMI_NAMES_DEBUG'):
        for i in sorted(phrase_ids):
            n = phrase_ids[i][0]
            print('PIN', i, n, repr(phrase_texts.get(n, ('-',))[0]))
        for n in sorted(phrase_texts):
            if n not in {v[0] for v in phrase_ids.values()}:
                print('TXT', n, repr(phrase_texts[n][0]))
        for n in sorted(ph.cited):
            if n not in phrase_texts:
                print('CIT', n)
        for n in sorted(ph.name_text):
            if n not in phrase_texts:
                print('REJ', n, repr(ph.name_text[n][0]))

    outputs = {}
    for key, first, last, title in RANGES:
        entries = names.by_range.get(key, {})
        outputs[key + '.txt'] = render_range(key, first, last, title, entries)
        gaps = [i for i in range(first, last + 1) if i not in entries]
        seen = collections.Counter(n for n, _w in entries.values())
        twice = sorted(n for n, c in seen.items() if c > 1)
        print('%-7s %4d of %4d named, %4d gaps%s' % (key, len(entries), last - first + 1,
                                                     len(gaps),
                                                     ('; named twice: ' + ', '.join(twice))
                                                     if twice else ''))
        if gaps:
            print('        gaps: ' + id_runs(gaps))
    outputs['screen.txt'] = render_screens(pins, named)
    outputs['phrase.txt'] = render_phrases(phrase_ids)
    print('phrases %4d named (%d with the text given)' % (
        len(phrase_ids), sum(1 for n, _w in phrase_ids.values() if n in phrase_texts)))
    if args.draft_phrases:
        with open(args.draft_phrases, 'w', encoding='utf-8') as f:
            f.write(render_phrase_draft(phrase_ids, phrase_texts))
    print('screens %4d pinned, %4d named' % (len(pins), len(named)))
    for c in names.conflicts + screen_conflicts + ph.conflicts:
        print('conflict: ' + c, file=sys.stderr)

    differ = False
    for fname, text in sorted(outputs.items()):
        path = os.path.join(args.out, fname)
        old = None
        if os.path.exists(path):
            with open(path, encoding='utf-8') as f:
                old = f.read()
        if old == text:
            continue
        differ = True
        if not args.check:
            os.makedirs(args.out, exist_ok=True)
            with open(path, 'w', encoding='utf-8') as f:
                f.write(text)
    return 1 if args.check and differ else 0


if __name__ == '__main__':
    sys.exit(main())
