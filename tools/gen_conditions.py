#!/usr/bin/env python3
"""Generates the bodies of the condition members from their rows.

Reads
  <rows>/**/<family>.cond.txt  one file per family of condition members, beside its hand-written
                               bodies: one row a line, "id | name | test" or "id | name | test |
                               hand" (the body is written by hand in <family>_cond.cpp in the same
                               folder) or "... | engine" (the MMI engine holds the body); "#"
                               starts a comment
  <rows>/**/globals.txt        the MMI values the tests name that are no parameters, and the
                               functions they call with arguments (one such file)
  db/params/parameters.txt     the parameters (number, element type, dimension kinds)
  db/params/dim_kinds.txt      the instance count of every dimension kind
  Mmi/content/names/cond.txt   the condition ids and names
  Mmi/content/names/screen.txt the pinned screen ids
  <hand>/**/*.h                the members' headers; <engine>/*.h the engine's members

and writes into the output directory
  cond_members.h    a declaration of every member the rows list (generated and hand-written)
  cond_members.cpp  a body for every row that is not hand-written
  cond_rows.h       the rows as a table (id, name, family, how the body is made)
  item_members.h    a declaration of every item condition (<family>.items.cond.txt, rows "name |
                    test" or "name | test | hand", bodies by hand in <family>_items_cond.cpp) and
                    the table of them (item_cond_rows)
  item_members.cpp  a body for every item row that is not hand-written: uint8_t Item_x(FIELD_CTX*),
                    reading at the row's selection vector and its i1/i2 (see "Item conditions")

The test of a row is written in the condition notation:
  `p`                 parameter p at the current selection (its value: true when the low byte
                      is non-zero); `p`[a, b] at explicit instances; `p`[`q`] at the instance
                      that q holds; *stored* `p` the stored element at the current instances;
                      *as word*, *as float*, ", read as a byte," choose the read
  `M`                 the member M (a call); cur(K) the current instance of kind K
  `F`(a, ..)          a function of globals.txt called with its arguments: a value, or the
                      number of a parameter where globals.txt says the argument names one
  *row* *page* *fpp* *pidx*, numbers, + − ×     row, page and list arithmetic
  = ≠ < ≤ > ≥, ∈ {..}, ∉ {..}, "is even"        comparisons
  *not*, *and*, *or* (and plain "and", "or")    with the short cut, in the order written
  *any i in 1..*n: T(i), *all i in 1..*n: T(i)   the first instance that decides
and the clauses "true when C", "false when C", "when C: E", "when false: *end paging*",
"otherwise ...", "n = x", "let n = x", "with n = x and p = y: E", "`p` is read first" (then
"that value"), "on *screen* `SCN_gg_nnnn` (id N): E", "on any other screen: E", "true on *row* N",
"A, then B: true when both are non-zero", "always true", "always false", separated by ";".
"(both read)" after a clause reads every parameter of the clause before the test.

A parameter whose first dimension runs over point numbers is read at an explicit point through the
point marker.  Every index taken from the row, the page, another value or a stored value is checked
before the read: outside its dimension the test that holds it is false and nothing is read.  A stored read at
a current instance that is 0 or beyond the kind's count gives the parameter's default.

It refuses, with one line per fault: no row file, no globals.txt or two of them, a family in two
folders, a header of the members' folder that globals.txt names and
that is not there; a row it cannot read that is not marked
hand; a hand row without a body; a parameter parameters.txt lacks; a member cond.txt lacks; an id or a name that
disagrees with cond.txt (an id cond.txt leaves unnamed is named Spare_<id>); an id listed twice; a
screen whose id disagrees with screen.txt.

usage: gen_conditions.py --rows DIR --params DIR --names DIR --hand DIR --engine DIR --out DIR
"""

import argparse
import glob
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_mmi  # noqa: E402

COND_FIRST, COND_LAST = 4230, 5479
EAGER_REMARKS = ('both read', 'all three read', 'both parameters read')
FORM_GENERATED, FORM_HAND, FORM_ENGINE = 0, 1, 2
FORM_NAMES = {'': FORM_GENERATED, 'hand': FORM_HAND, 'engine': FORM_ENGINE}
PV_TYPES = {'b', 'w', 'f', 'f4', 't', 'i'}
DECL = re.compile(r'^(?:uint8_t|void|int32_t|int|bool)\s+([A-Za-z_]\w*)\s*\(', re.M)
BODY = re.compile(r'^uint8_t\s+([A-Za-z_]\w*)\s*\(\s*\)\s*(?:\{|$)', re.M)


Faults = gen_mmi.Faults
write_if_changed = gen_mmi.write_if_changed


class Unreadable(Exception):
    pass


# ---------------------------------------------------------------------------------------------
# Inputs

def read_params(params_dir, faults):
    kinds = {}
    with open(os.path.join(params_dir, 'dim_kinds.txt'), encoding='utf-8') as f:
        for line in f:
            line = line.split('#', 1)[0].split()
            if len(line) >= 3:
                kinds[line[1]] = int(line[2])
    params = {}
    with open(os.path.join(params_dir, 'parameters.txt'), encoding='utf-8') as f:
        for line in f:
            line = line.split('#', 1)[0].split()
            if len(line) >= 3:
                # The dimension kinds; a key=value column (holds=) is none.
                dims = [w for w in line[3:] if '=' not in w]
                params[line[1]] = dict(pnum=int(line[0]), etype=line[2], dims=dims,
                                       counts=[kinds.get(k, 0) for k in dims])
    return params, kinds


def read_point_kinds(params_dir):
    """The dimension kinds whose instances are point numbers: a parameter whose first dimension is
    one of them is read at an explicit point through the point marker (db/params/fields/, the rules
    "* dim1=K : role=2")."""
    kinds = set()
    for path in sorted(glob.glob(os.path.join(params_dir, 'fields', '*.txt'))):
        with open(path, encoding='utf-8') as f:
            for line in f:
                m = re.match(r'\*\s+dim1=(\w+)\s*:.*\brole=2\b', line.split('#', 1)[0])
                if m:
                    kinds.add(m.group(1))
    return kinds


def read_globals(path, faults):
    """name -> (C++ expression, header, arguments) of the MMI values the rows name.  A fourth
    column makes the name a function called with arguments, one letter each: v a value, p the
    number of a parameter; without it the arguments are None (a value, never called)."""
    out = {}
    if not os.path.exists(path):
        return out
    with open(path, encoding='utf-8') as f:
        for no, line in enumerate(f, 1):
            line = line.split('#', 1)[0].split()
            if not line:
                continue
            if len(line) not in (3, 4) or (len(line) == 4 and not re.fullmatch(r'[vp]+', line[3])):
                faults.add('globals.txt:%d' % no, 'expected "name expression header [arguments]" '
                                                  '(arguments: a letter each, v value, p parameter)')
                continue
            out[line[0]] = (line[1], line[2], line[3] if len(line) == 4 else None)
    return out


ROW_SUFFIX = '.cond.txt'
ITEM_SUFFIX = '.items.cond.txt'


def row_files(rows_dir):
    """family -> [paths] of the row files below rows_dir."""
    out = {}
    for path in sorted(glob.glob(os.path.join(rows_dir, '**', '*' + ROW_SUFFIX), recursive=True)):
        if path.endswith(ITEM_SUFFIX):
            continue
        out.setdefault(os.path.basename(path)[:-len(ROW_SUFFIX)], []).append(path)
    return out


def globals_file(rows_dir, faults):
    """The one globals.txt below rows_dir (None, with a fault, when there is none or several)."""
    found = sorted(glob.glob(os.path.join(rows_dir, '**', 'globals.txt'), recursive=True))
    if len(found) != 1:
        faults.add(rows_dir, 'expected one globals.txt below the rows folder, found %s' % (
            ', '.join(os.path.relpath(p, rows_dir) for p in found) or 'none'))
        return None
    return found[0]


def read_rows(rows_dir, faults, root=None):
    """The families in name order: (family, [row dicts]).  Each row knows its file (relative to
    the source root) and line, and the family the folder of its hand-written bodies."""
    families = []
    files = row_files(rows_dir)
    if not files:
        faults.add(rows_dir, 'no condition row file (*%s) below this folder' % ROW_SUFFIX)
    root = root or os.path.dirname(os.path.abspath(rows_dir))
    for family, paths in sorted(files.items()):
        if len(paths) > 1:
            faults.add(family, 'the family has row files in two folders: %s' % ', '.join(
                os.path.relpath(p, rows_dir) for p in paths))
            continue
        path = paths[0]
        shown = os.path.relpath(path, rows_dir)
        rel = os.path.relpath(path, root)
        rows = []
        with open(path, encoding='utf-8') as f:
            for no, line in enumerate(f, 1):
                text = line.rstrip('\n')
                if not text.strip() or text.lstrip().startswith('#'):
                    continue
                where = '%s:%d' % (shown, no)
                cols = [c.strip() for c in text.split(' | ')]
                if len(cols) == 3:
                    cols.append('')
                if len(cols) != 4 or not cols[0].isdigit() or cols[3] not in FORM_NAMES:
                    faults.add(where, 'expected "id | name | test" or "id | name | test | hand"')
                    continue
                rows.append(dict(id=int(cols[0]), name=cols[1], test=cols[2],
                                 form=FORM_NAMES[cols[3]], family=family, where=where,
                                 file=rel, line=no, folder=os.path.dirname(path)))
        families.append((family, rows))
    return families


def scan(pattern, paths):
    found = {}
    for path in paths:
        with open(path, encoding='utf-8') as f:
            for m in pattern.finditer(f.read()):
                found.setdefault(m.group(1), path)
    return found


# ---------------------------------------------------------------------------------------------
# Tokens

TOKEN = re.compile(r"""
    (?P<bt>`[^`]+`)
  | (?P<loop>\*(?:any|all)\ [a-z]\ in\ 1\.\.\*)
  | (?P<star>\*[a-z][a-z ]*\*)
  | (?P<cur>cur\([A-Z][A-Z0-9]*\))
  | (?P<num>0x[0-9a-fA-F]+|\d+)
  | (?P<str>"[^"]*")
  | (?P<op>≥|≤|≠|∈|∉|×|−|\.\.|[=<>+{}()\[\],;:.])
  | (?P<word>[A-Za-z][A-Za-z0-9'′-]*)
  | (?P<space>\s+)
""", re.X)

OPERATORS = {'≥', '≤', '≠', '=', '<', '>', '+', '−', '×', '∈', '∉'}


class Tok:
    def __init__(self, kind, text):
        self.kind, self.text = kind, text

    def __repr__(self):
        return self.text


def tokenize(text):
    out, pos = [], 0
    while pos < len(text):
        m = TOKEN.match(text, pos)
        if not m:
            raise Unreadable('cannot read "%s"' % text[pos:pos + 20])
        pos = m.end()
        kind = m.lastgroup
        if kind != 'space':
            out.append(Tok(kind, m.group(kind)))
    return out


def strip_remarks(tokens):
    """Drops parenthetical remarks (a word followed by anything but an operator); returns the
    tokens and the texts of the remarks, each with the index of the token it followed."""
    out, remarks, i = [], [], 0
    while i < len(tokens):
        t = tokens[i]
        if (t.text == '(' and i + 2 < len(tokens) and tokens[i + 1].kind == 'word' and
                tokens[i + 1].text != 'id' and tokens[i + 2].text not in OPERATORS):
            depth, j = 0, i
            while j < len(tokens):
                if tokens[j].text == '(':
                    depth += 1
                elif tokens[j].text == ')':
                    depth -= 1
                    if depth == 0:
                        break
                j += 1
            remarks.append((len(out), ' '.join(x.text for x in tokens[i + 1:j])))
            i = j + 1
            continue
        out.append(t)
        i += 1
    return out, remarks


def split_clauses(tokens):
    clauses, cur, depth = [], [], 0
    for t in tokens:
        if t.text in '([{' and t.kind == 'op':
            depth += 1
        elif t.text in ')]}' and t.kind == 'op':
            depth -= 1
        if t.text == ';' and depth == 0:
            clauses.append(cur)
            cur = []
        else:
            cur.append(t)
    clauses.append(cur)
    if clauses and clauses[-1] and clauses[-1][-1].text == '.':
        clauses[-1] = clauses[-1][:-1]
    return [c for c in clauses if c]


# ---------------------------------------------------------------------------------------------
# Syntax tree: tuples ('kind', ...)

class Parser:
    def __init__(self, ctx, tokens, scope):
        self.ctx, self.t, self.i, self.scope = ctx, tokens, 0, scope

    def peek(self, k=0):
        return self.t[self.i + k] if self.i + k < len(self.t) else None

    def at(self, *texts):
        for k, text in enumerate(texts):
            tok = self.peek(k)
            if tok is None or tok.text != text:
                return False
        return True

    def take(self, *texts):
        if not self.at(*texts):
            raise Unreadable('expected "%s" at "%s"' % (' '.join(texts), self.rest()))
        self.i += len(texts)

    def rest(self):
        return ' '.join(x.text for x in self.t[self.i:self.i + 8]) or 'the end'

    def done(self):
        return self.i >= len(self.t)

    def end(self):
        if not self.done():
            raise Unreadable('cannot read "%s"' % self.rest())

    # Boolean expressions.
    def expr(self):
        ops = [self.conj()]
        while self.at('*or*') or self.at('or'):
            self.i += 1
            ops.append(self.conj())
        return ops[0] if len(ops) == 1 else ('or', ops)

    def conj(self):
        ops = [self.neg()]
        while (self.at('*and*') or self.at('and')) and not self.starts_binding(1):
            self.i += 1
            ops.append(self.neg())
        return ops[0] if len(ops) == 1 else ('and', ops)

    def starts_binding(self, k):
        a, b = self.peek(k), self.peek(k + 1)
        return a is not None and b is not None and a.kind == 'word' and b.text == '=' and \
            a.text not in self.scope

    def neg(self):
        if self.at('*not*'):
            self.i += 1
            return ('not', self.neg())
        return self.test()

    def test(self):
        tok = self.peek()
        if tok is None:
            raise Unreadable('a test is missing')
        if tok.kind == 'loop':
            return self.loop()
        if tok.text in ('true', 'false') and tok.kind == 'word':
            self.i += 1
            return ('bool', tok.text == 'true')
        if tok.text == '(':
            save = self.i
            try:
                left = self.arith()
                if self.relop_next():
                    return self.compare(left)
            except Unreadable:
                pass
            self.i = save
            self.take('(')
            inner = self.expr()
            self.take(')')
            return inner
        left = self.arith()
        if self.relop_next():
            return self.compare(left)
        if self.at('is', 'even'):
            self.i += 2
            return ('even', left)
        if left[0] == 'member':
            return left
        return ('truth', left)

    def relop_next(self):
        tok = self.peek()
        return tok is not None and tok.text in ('=', '≠', '<', '≤', '>', '≥', '∈', '∉')

    def compare(self, left):
        op = self.peek().text
        self.i += 1
        if op in ('∈', '∉'):
            self.take('{')
            values = [self.number()]
            while self.at(','):
                self.i += 1
                values.append(self.number())
            self.take('}')
            return ('in', left, values, op == '∉')
        return ('cmp', op, left, self.arith())

    def number(self):
        tok = self.peek()
        if tok is None or tok.kind != 'num':
            raise Unreadable('expected a number at "%s"' % self.rest())
        self.i += 1
        return int(tok.text, 0)

    def loop(self):
        m = re.match(r'\*(any|all) ([a-z]) in 1\.\.\*', self.peek().text)
        self.i += 1
        kind, var = m.group(1), m.group(2)
        bound = self.arith()
        self.take(':')
        self.scope[var] = 'loop'
        body = self.expr()
        del self.scope[var]
        return ('loop', kind, var, bound, body)

    # Arithmetic.
    def arith(self):
        node = self.term()
        while self.at('+') or self.at('−'):
            op = self.peek().text
            self.i += 1
            node = ('arith', '+' if op == '+' else '-', node, self.term())
        return node

    def term(self):
        node = self.factor()
        while self.at('×'):
            self.i += 1
            node = ('arith', '*', node, self.factor())
        return node

    def factor(self):
        tok = self.peek()
        if tok is None:
            raise Unreadable('a value is missing')
        self.i += 1
        if tok.kind == 'num':
            return ('num', int(tok.text, 0))
        if tok.kind == 'star':
            if tok.text in ('*row*', '*page*', '*fpp*', '*pidx*'):
                return ('mmi', tok.text.strip('*'))
            if tok.text == '*stored*':
                nxt = self.peek()
                if nxt is None or nxt.kind != 'bt':
                    raise Unreadable('*stored* must name a parameter')
                self.i += 1
                return self.param(nxt.text.strip('`'), stored=True)
            raise Unreadable('%s is not a value' % tok.text)
        if tok.kind == 'cur':
            kind = tok.text[4:-1]
            if kind not in self.ctx.kinds:
                raise Unreadable('no dimension kind %s' % kind)
            return ('cur', kind)
        if tok.text == '(':
            inner = self.arith()
            self.take(')')
            return inner
        if tok.kind == 'word' and tok.text == 'bit' and self.peek() is not None and \
                self.peek().kind == 'num':
            n = self.number()
            self.take('of')
            target = self.factor()
            if target[0] != 'member':
                raise Unreadable('"bit N of" takes a member')
            return ('bit', n, target[1])
        if tok.kind == 'word':
            if tok.text == 'that' and self.at('value') or tok.text == 'that' and self.at('count'):
                self.i += 1
                if 'that' not in self.scope:
                    raise Unreadable('"that value" names nothing read first')
                return ('var', 'that')
            if tok.text in self.scope:
                return ('var', tok.text)
            raise Unreadable('cannot read "%s"' % ' '.join(x.text for x in self.t[self.i - 1:
                                                                                   self.i + 7]))
        if tok.kind == 'bt':
            name = tok.text.strip('`')
            kind = self.ctx.classify(name)
            if kind == 'member':
                return ('member', name)
            if kind == 'global':
                if self.ctx.globals[name][2] is not None:
                    return self.call(name)
                if self.at('('):
                    raise Unreadable('%s is a value, not a function' % name)
                return ('global', name)
            return self.param(name, stored=False)
        raise Unreadable('cannot read "%s"' % ' '.join(x.text for x in self.t[self.i - 1:
                                                                               self.i + 7]))

    def call(self, name):
        """`F`(a, ..): the arguments as globals.txt lists them."""
        kinds = self.ctx.globals[name][2]
        if not self.at('('):
            raise Unreadable('%s is called with %d argument(s) in parentheses' % (name,
                                                                                 len(kinds)))
        self.i += 1
        args = []
        while True:
            if len(args) < len(kinds) and kinds[len(args)] == 'p':
                tok = self.peek()
                pname = tok.text.strip('`') if tok is not None and tok.kind == 'bt' else None
                if pname is None or self.ctx.classify(pname) != 'param':
                    raise Unreadable('argument %d of %s names a parameter, not "%s"' % (
                        len(args) + 1, name, self.rest()))
                self.i += 1
                args.append(('pnum', pname))
            else:
                args.append(self.arith())
            if self.at(','):
                self.i += 1
                continue
            break
        self.take(')')
        if len(args) != len(kinds):
            raise Unreadable('%s takes %d argument(s), the test gives %d' % (name, len(kinds),
                                                                             len(args)))
        return ('call', name, args)

    def param(self, name, stored):
        if self.ctx.classify(name) != 'param':
            self.ctx.unknown(name)
        p = self.ctx.params[name]
        idx = None
        if self.at('['):
            self.i += 1
            idx = [self.arith()]
            while self.at(','):
                self.i += 1
                idx.append(self.arith())
            self.take(']')
            if len(idx) != len(p['dims']):
                raise Unreadable('%s takes %d indexes, the test gives %d' % (
                    name, len(p['dims']), len(idx)))
        read = 'int'
        if self.at('*as word*'):
            self.i += 1
            read = 'word'
        elif self.at('*as float*'):
            self.i += 1
            read = 'float'
        elif self.at(',', 'read', 'as', 'a', 'byte', ','):
            self.i += 6
            read = 'byte'
        if stored and read != 'int':
            raise Unreadable('a stored value is read as it is stored')
        if stored and p['etype'] not in PV_TYPES:
            raise Unreadable('%s is not a number' % name)
        return ('param', name, stored, idx, read)


# ---------------------------------------------------------------------------------------------
# Clauses

def parse_effects(p):
    """*end paging* or *next page* `SCN_..` (id N), optionally followed by ", false"/", true"."""
    effects, result = [], None
    while True:
        if p.at('*end paging*'):
            p.i += 1
            effects.append(('end_paging',))
        elif p.at('*next page*'):
            p.i += 1
            effects.append(('next_page', p.ctx.screen(p)))
        else:
            break
        if p.at(',') and (p.at(',', 'false') or p.at(',', 'true')):
            result = p.peek(1).text == 'true'
            p.i += 2
            break
        if p.at(','):
            p.i += 1
            continue
        break
    return effects, result


def parse_clause(ctx, tokens, scope, last):
    p = Parser(ctx, tokens, scope)
    if p.at('always', 'true') or p.at('always', 'false'):
        value = p.peek(1).text == 'true'
        p.i += 2
        if p.at(':') and all(t.kind in ('word', 'num', 'op') for t in p.t[p.i:]):
            p.i = len(p.t)
        p.end()
        return [('return', ('bool', value))]
    if p.at('otherwise'):
        return parse_clause(ctx, tokens[1:], scope, last)
    if p.at('true', 'when') or p.at('false', 'when'):
        value = p.peek().text == 'true'
        p.i += 2
        cond = p.expr()
        p.end()
        return [('if', cond, [], value)]
    if p.at('true', 'on', '*row*'):
        p.i += 3
        n = p.number()
        p.end()
        return [('if', ('cmp', '=', ('mmi', 'row'), ('num', n)), [], True)]
    if p.at('when', 'false', ':') or (p.at('when', 'no') and any(t.text == 'qualifies'
                                                                   for t in tokens)):
        while not p.at(':'):
            p.i += 1
        p.i += 1
        effects, result = parse_effects(p)
        p.end()
        return [('tail', effects, False if result is None else result)]
    if p.at('when'):
        p.i += 1
        cond = p.expr()
        p.take(':')
        effects, result = parse_effects(p)
        if effects:
            p.end()
            return [('if', cond, effects, result)]
        value = p.expr()
        p.end()
        return [('if_return', cond, value)]
    if p.at('on', 'any', 'other', 'screen', ':'):
        p.i += 5
        value = p.expr()
        p.end()
        return [('return', value)]
    if p.at('on', '*screen*'):
        p.i += 2
        screens = [ctx.screen(p)]
        while p.at('or'):
            p.i += 1
            screens.append(ctx.screen(p))
        p.take(':')
        value = p.expr()
        p.end()
        return [('if_return', ('screen', screens), value)]
    if p.at('with'):
        p.i += 1
        out = []
        while True:
            var = p.peek().text
            if p.peek().kind != 'word' or not p.at(var, '='):
                raise Unreadable('expected "name = value" after "with"')
            p.i += 2
            out.append(('bind', var, p.arith()))
            scope[var] = 'let'
            if p.at('and'):
                p.i += 1
                continue
            break
        p.take(':')
        value = p.expr()
        p.end()
        return out + [('return', value)]
    if p.at('let'):
        p.i += 1
    tok = p.peek()
    if tok.kind == 'word' and p.at(tok.text, '=') and tok.text not in scope:
        p.i += 2
        value = p.arith()
        scope[tok.text] = 'let'
        if p.at('is', 'read', 'first'):
            p.i += 3
        if p.at(':'):
            p.i += 1
            result = p.expr()
            p.end()
            return [('bind', tok.text, value), ('return', result)]
        p.end()
        return [('bind', tok.text, value)]
    if tok.kind in ('bt', 'star') and any(t.text == 'is' for t in tokens):
        save = p.i
        try:
            value = p.arith()
            if p.at('is', 'read', 'first'):
                p.i += 3
                p.end()
                scope['that'] = 'let'
                return [('bind', 'that', value)]
        except Unreadable:
            pass
        p.i = save
    first = p.expr()
    if p.at(',', 'then'):
        p.i += 2
        second = p.expr()
        p.take(':', 'true', 'when', 'both', 'are', 'non-zero')
        p.end()
        return [('both', first, second)]
    p.end()
    return [('return', first) if last else ('if', first, [], True)]


class Context:
    def __init__(self, params, kinds, cond_names, globals_, pins):
        self.params, self.kinds, self.globals = params, kinds, globals_
        self.members = set(cond_names.values())
        self.pins = pins
        self.faults_of_row = []

    def classify(self, name):
        if name in self.members:
            return 'member'
        if name in self.params:
            return 'param'
        if name in self.globals:
            return 'global'
        return None

    def unknown(self, name):
        # Parameter names are written in lower case; member names have capitals.
        if not re.search(r'[A-Z]', name):
            self.faults_of_row.append('no parameter named %s in parameters.txt' % name)
        else:
            self.faults_of_row.append('no member named %s in cond.txt' % name)
        raise Unreadable(None)

    def screen(self, p):
        tok = p.peek()
        m = re.fullmatch(r'`SCN_(\d\d_\d{4})`', tok.text if tok else '')
        if not m:
            raise Unreadable('expected a screen `SCN_gg_nnnn` at "%s"' % p.rest())
        p.i += 1
        p.take('(', 'id')
        ident = p.number()
        while not p.at(')'):
            p.i += 1
        p.i += 1
        if self.pins.get(ident) != m.group(1):
            self.faults_of_row.append('screen SCN_%s is not id %d in screen.txt' % (m.group(1),
                                                                                    ident))
            raise Unreadable(None)
        return 'SCN_' + m.group(1)


def parse_row(ctx, text):
    tokens = tokenize(text)
    tokens, remarks = strip_remarks(tokens)
    clauses = split_clauses(tokens)
    if not clauses:
        raise Unreadable('the test is empty')
    eager_marks = [at for at, r in remarks if r in EAGER_REMARKS]
    scope, body, pos = {}, [], 0
    for k, c in enumerate(clauses):
        stmts = parse_clause(ctx, c, scope, k == len(clauses) - 1)
        end = pos + len(c) + 1
        if any(pos <= at <= end for at in eager_marks):
            stmts = [('eager', stmts)]
        body += stmts
        pos = end
    return body


# ---------------------------------------------------------------------------------------------
# C++

class Emitter:
    def __init__(self, ctx):
        self.ctx = ctx
        self.tmp = 0
        self.loop_clip = {}      # loop variable -> instance count its range is clipped to
        self.hoisted = None      # id(node) -> (ok, value) while a clause reads eagerly

    def new(self, stem):
        self.tmp += 1
        return '%s%d' % (stem, self.tmp)

    # Values: (C++ text, guards); a guard is (name, expression, count): the test is false unless
    # 1 <= name <= count.
    def value(self, node, guards):
        k = node[0]
        if k == 'num':
            return str(node[1])
        if k == 'mmi':
            return {'row': 'Cf_row()', 'page': 'Cf_page()', 'fpp': 'Cf_fpp()',
                    'pidx': 'Cf_pidx()'}[node[1]]
        if k == 'cur':
            return 'Cf_cur(DK_%s)' % node[1]
        if k == 'var':
            return 'v_' + node[1]
        if k == 'global':
            return 'static_cast<int64_t>(%s)' % self.ctx.globals[node[1]][0]
        if k == 'call':
            return 'static_cast<int64_t>(%s(%s))' % (self.ctx.globals[node[1]][0], ', '.join(
                self.value(a, guards) for a in node[2]))
        if k == 'pnum':
            return node[1]
        if k == 'member':
            return 'static_cast<int64_t>(%s())' % node[1]
        if k == 'arith':
            return '(%s %s %s)' % (self.value(node[2], guards), node[1],
                                   self.value(node[3], guards))
        if k == 'param':
            if self.hoisted is not None and id(node) in self.hoisted:
                ok, val = self.hoisted[id(node)]
                if ok:
                    guards.append((ok, None, None))
                return val
            return self.read(node, guards)
        raise Unreadable('%s is not a value' % k)

    def index(self, node, count, guards):
        """An index expression: a current instance goes to the read as it is; anything else is
        checked against the dimension first."""
        if node[0] == 'cur':
            return self.value(node, guards), False
        if node[0] == 'var' and node[1] in self.loop_clip:
            return 'static_cast<int32_t>(v_%s)' % node[1], True
        text = self.value(node, guards)
        name = self.new('x')
        guards.append((name, text, count))
        return 'static_cast<int32_t>(%s)' % name, True

    def read(self, node, guards):
        _k, name, stored, idx, read = node
        p = self.ctx.params[name]
        if not stored:
            if idx is None:
                call = {'int': 'Cf_sel(%s)', 'word': 'Cf_sel_word(%s)', 'byte': 'Cf_sel_byte(%s)',
                        'float': 'Cf_sel_float(%s)'}[read] % name
                return call
            args = [self.index(i, c, guards)[0] for i, c in zip(idx, p['counts'])]
            if p['by_point']:
                args.insert(0, 'DB_IDX_POINT')   # the first index is a point number
            fn = {'int': 'Cf_at', 'word': 'Cf_at_word', 'byte': 'Cf_at_byte',
                  'float': 'Cf_at_float'}[read]
            return '%s(%s, %s)' % (fn, name, ', '.join(args))
        if not p['dims']:
            return 'static_cast<int64_t>(pv::%s())' % name
        if idx is None:
            idx = [('cur', k) for k in p['dims']]
        checks, args = [], []
        for i, count in zip(idx, p['counts']):
            text, checked = self.index(i, count, guards)
            if not checked:
                checks.append('Cf_in(%s, %d)' % (text, count))
            args.append('%s - 1' % text)
        access = 'static_cast<int64_t>(pv::%s(%s))' % (name, ', '.join(args))
        if not checks:
            return access
        return '(%s ? %s : Cf_stored_default(%s))' % (' && '.join(checks), access, name)

    def guarded(self, make):
        """A test whose reads need checked indexes: a lambda that checks them in order."""
        guards = []
        text = make(guards)
        if not guards:
            return text
        lines = []
        for name, expr, count in guards:
            if expr is None:
                lines.append('if (!%s) return false;' % name)
            else:
                lines.append('const int64_t %s = %s;' % (name, expr))
                lines.append('if (!Cf_in(%s, %d)) return false;' % (name, count))
        return '[&]() -> bool { %s return %s; }()' % (' '.join(lines), text)

    def test(self, node):
        k = node[0]
        if k == 'bool':
            return 'true' if node[1] else 'false'
        if k == 'or':
            return '(%s)' % ' || '.join(self.test(x) for x in node[1])
        if k == 'and':
            return '(%s)' % ' && '.join(self.test(x) for x in node[1])
        if k == 'not':
            return '!%s' % self.test(node[1])
        if k == 'member':
            return '(%s() != 0)' % node[1]
        if k == 'screen':
            return '(%s)' % ' || '.join('Cf_screen(%s)' % s for s in node[1])
        if k == 'loop':
            return self.loop(node)
        if k == 'truth':
            return self.guarded(lambda g: 'Cf_low(%s)' % self.value(node[1], g))
        if k == 'even':
            return self.guarded(lambda g: '(%s %% 2 == 0)' % self.value(node[1], g))
        if k == 'cmp':
            op = {'=': '==', '≠': '!=', '<': '<', '≤': '<=', '>': '>', '≥': '>='}[node[1]]
            return self.guarded(lambda g: '(%s %s %s)' % (self.value(node[2], g), op,
                                                          self.value(node[3], g)))
        if k == 'in':
            return self.guarded(lambda g: '%sCf_one_of(%s, {%s})' % (
                '!' if node[3] else '', self.value(node[1], g), ', '.join(str(n) for n in node[2])))
        raise Unreadable('%s is not a test' % k)

    def loop(self, node):
        _k, kind, var, bound, body = node
        counts = self.loop_counts(body, var)
        if not counts:
            raise Unreadable('the loop variable %s indexes no parameter' % var)
        clip = min(counts)
        guards = []
        bound_text = self.value(bound, guards)
        if guards:
            raise Unreadable('the range of a loop is read at a checked index')
        self.loop_clip[var] = clip
        body_text = self.test(body)
        del self.loop_clip[var]
        n, v = self.new('n'), 'v_' + var
        if kind == 'any':
            return ('[&]() -> bool { const int64_t %s = %s; for (int64_t %s = 1; %s <= %s && '
                    '%s <= %d; ++%s) if (%s) return true; return false; }()' % (
                        n, bound_text, v, v, n, v, clip, v, body_text))
        return ('[&]() -> bool { const int64_t %s = %s; for (int64_t %s = 1; %s <= %s && '
                '%s <= %d; ++%s) if (!(%s)) return false; return %s <= %d; }()' % (
                    n, bound_text, v, v, n, v, clip, v, body_text, n, clip))

    def loop_counts(self, node, var):
        out = []
        if isinstance(node, tuple):
            if node[0] == 'param' and node[3]:
                p = self.ctx.params[node[1]]
                for i, c in zip(node[3], p['counts']):
                    if i == ('var', var):
                        out.append(c)
            for x in node[1:]:
                out += self.loop_counts(x, var)
        elif isinstance(node, list):
            for x in node:
                out += self.loop_counts(x, var)
        return out

    def params_in(self, node, out):
        if isinstance(node, tuple):
            if node[0] == 'param':
                out.append(node)
                return
            if node[0] == 'loop':
                return
            for x in node[1:]:
                self.params_in(x, out)
        elif isinstance(node, list):
            for x in node:
                self.params_in(x, out)

    def statements(self, body, lines, indent='    '):
        """Statements of a member; True when the last one always returns."""
        returns = False
        for st in body:
            k = st[0]
            returns = False
            if k == 'eager':
                found = []
                self.params_in(st[1], found)
                self.hoisted = {}
                for node in found:
                    guards = []
                    text = self.read(node, guards)
                    name = self.new('r')
                    if guards:
                        ok = self.new('ok')
                        checks = []
                        for gname, expr, count in guards:
                            lines.append('%sconst int64_t %s = %s;' % (indent, gname, expr))
                            checks.append('Cf_in(%s, %d)' % (gname, count))
                        lines.append('%sconst bool %s = %s;' % (indent, ok, ' && '.join(checks)))
                        lines.append('%sconst auto %s = %s ? %s : 0;' % (indent, name, ok, text))
                        self.hoisted[id(node)] = (ok, name)
                    else:
                        lines.append('%sconst auto %s = %s;' % (indent, name, text))
                        self.hoisted[id(node)] = (None, name)
                returns = self.statements(st[1], lines, indent)
                self.hoisted = None
            elif k == 'bind':
                guards = []
                text = self.value(st[2], guards)
                if guards:
                    raise Unreadable('a value is read at a checked index outside a test')
                lines.append('%sconst int64_t v_%s = %s;' % (indent, st[1], text))
            elif k == 'return':
                lines.append('%sreturn %s;' % (indent, self.result(st[1])))
                returns = True
            elif k == 'if':
                _k, cond, effects, value = st
                inner = [self.effect(e) for e in effects]
                if value is not None:
                    inner.append('return %d;' % (1 if value else 0))
                self.if_block(lines, indent, self.test(cond), inner)
            elif k == 'if_return':
                self.if_block(lines, indent, self.test(st[1]),
                              ['return %s;' % self.result(st[2])])
            elif k == 'tail':
                for e in st[1]:
                    lines.append(indent + self.effect(e))
                lines.append('%sreturn %d;' % (indent, 1 if st[2] else 0))
                returns = True
            elif k == 'both':
                a, b = self.new('a'), self.new('b')
                lines.append('%sconst bool %s = %s;' % (indent, a, self.test(st[1])))
                lines.append('%sconst bool %s = %s;' % (indent, b, self.test(st[2])))
                lines.append('%sreturn %s && %s;' % (indent, a, b))
                returns = True
        return returns

    def if_block(self, lines, indent, cond, inner):
        if enclosed(cond):
            cond = cond[1:-1]
        if len(inner) == 1:
            lines.append('%sif (%s)' % (indent, cond))
            lines.append('%s    %s' % (indent, inner[0]))
        else:
            lines.append('%sif (%s) {' % (indent, cond))
            lines += ['%s    %s' % (indent, x) for x in inner]
            lines.append('%s}' % indent)

    def effect(self, e):
        if e[0] == 'end_paging':
            return 'Cond_end_paging();'
        return 'Cf_next_page(%s);' % e[1]

    def result(self, node):
        if node[0] == 'bool':
            return '1' if node[1] else '0'
        return '%s ? 1 : 0' % self.test(node)


def enclosed(text):
    """The text is one parenthesised group."""
    if not text.startswith('(') or not text.endswith(')'):
        return False
    depth = 0
    for k, ch in enumerate(text):
        depth += ch == '('
        depth -= ch == ')'
        if depth == 0 and k < len(text) - 1:
            return False
    return True


def member_body(ctx, row):
    body = parse_row(ctx, row['test'])
    em = Emitter(ctx)
    lines = []
    if not em.statements(body, lines):
        lines.append('    return 0;')
    return lines


# ---------------------------------------------------------------------------------------------
# Item conditions: the members that decide which rows of a web page's tab exist.  Their rows sit
# beside the feature's LCD rows in <family>.items.cond.txt, one row a line, "name | test" or
# "name | test | hand" (the body is written by hand in <family>_items_cond.cpp in the same folder).
# The test is written in the condition notation, read on the page's selection vector instead of
# the current instances: `p` alone is p for the object the page selects, `p`[RK], `p`[AH, i2]
# give the instances explicitly, a dimension kind's name (RK, AH, LZ, EM, LEAK, AACMP, ...) is
# the page vector's entry for that kind, i1 and i2 are the row's index 1 and index 2, and
# "bit N of `M`" is bit N of member M's whole result.  Every instance, the vector's entries
# included, is checked against its kind's count before the read: outside it the test that holds
# it is false and nothing is read.  A member named in a test is another item condition called
# with the same row; the LCD members (which read the current instances) are not callable here.

ITEM_HAND_BODY = re.compile(r'^uint8_t\s+(Item_\w+)\s*\(\s*FIELD_CTX\s*\*', re.M)
ITEM_INDEXES = ('i1', 'i2')


def read_item_rows(rows_dir, faults, root):
    """The item rows of every family, in family order: [row dicts]."""
    rows, seen = [], {}
    paths = sorted(glob.glob(os.path.join(rows_dir, '**', '*' + ITEM_SUFFIX), recursive=True))
    families = {}
    for path in paths:
        family = os.path.basename(path)[:-len(ITEM_SUFFIX)]
        if family in families:
            faults.add(family, 'the item family has row files in two folders: %s, %s' % (
                os.path.relpath(families[family], rows_dir), os.path.relpath(path, rows_dir)))
            continue
        families[family] = path
        shown = os.path.relpath(path, rows_dir)
        with open(path, encoding='utf-8') as f:
            for no, line in enumerate(f, 1):
                text = line.rstrip('\n')
                if not text.strip() or text.lstrip().startswith('#'):
                    continue
                where = '%s:%d' % (shown, no)
                cols = [c.strip() for c in text.split(' | ')]
                if len(cols) == 2:
                    cols.append('')
                if len(cols) != 3 or cols[2] not in ('', 'hand') or \
                        not re.fullmatch(r'Item_\w+', cols[0]):
                    faults.add(where, 'expected "Item_name | test" or "Item_name | test | hand"')
                    continue
                if cols[0] in seen:
                    faults.add(where, '%s is listed twice (also %s)' % (cols[0], seen[cols[0]]))
                    continue
                seen[cols[0]] = where
                rows.append(dict(name=cols[0], test=cols[1], hand=cols[2] == 'hand',
                                 family=family, where=where, line=no,
                                 folder=os.path.dirname(path)))
    return rows


class ItemContext(Context):
    def __init__(self, params, kinds, item_names, globals_):
        super().__init__(params, kinds, {}, globals_, {})
        self.members = set(item_names)

    def unknown(self, name):
        if not re.search(r'[A-Z]', name):
            self.faults_of_row.append('no parameter named %s in parameters.txt' % name)
        else:
            self.faults_of_row.append('no item condition named %s (an item condition calls '
                                      'only item conditions)' % name)
        raise Unreadable(None)

    def screen(self, p):
        raise Unreadable('an item condition names no screen')

    def scope(self):
        out = {k: 'item' for k in self.kinds if re.fullmatch(r'[A-Z][A-Z0-9]*', k)}
        out.update({k: 'item' for k in ITEM_INDEXES})
        return out


class ItemEmitter(Emitter):
    def value(self, node, guards):
        k = node[0]
        if k == 'var' and node[1] in ITEM_INDEXES:
            return 'It_index%s(f)' % node[1][1]
        if k == 'var' and node[1] in self.ctx.kinds and node[1] not in self.loop_clip:
            # The vector's entry is checked against its kind's count wherever it is used.
            name = self.new('e')
            guards.append((name, 'It_dim(f, DK_%s)' % node[1], self.ctx.kinds[node[1]]))
            return name
        if k in ('cur', 'mmi'):
            raise Unreadable('an item condition reads the page selection and i1/i2, not %s' %
                             (node[1],))
        if k == 'member':
            return 'static_cast<int64_t>(%s(f))' % node[1]
        if k == 'bit':
            return 'static_cast<int64_t>((static_cast<uint32_t>(%s(f)) >> %d) & 1u)' % (
                node[2], node[1])
        if k == 'call':
            fn = self.ctx.globals[node[1]][0]
            # A parameter argument is read for the selected object: its entries are checked too.
            for a in node[2]:
                if a[0] == 'pnum':
                    p = self.ctx.params[a[1]]
                    for kind, count in zip(p['dims'], p['counts']):
                        guards.append((self.new('s'), 'It_dim(f, DK_%s)' % kind, count))
            args = [self.value(a, guards) for a in node[2]]
            if fn.startswith('Cf_'):
                return 'static_cast<int64_t>(It_%s(%s))' % (fn[3:], ', '.join(['f'] + args))
            return 'static_cast<int64_t>(%s(%s))' % (fn, ', '.join(args))
        return super().value(node, guards)

    def read(self, node, guards):
        _k, name, stored, idx, read = node
        if stored:
            raise Unreadable('an item condition reads through the get family, not *stored*')
        if idx is None:
            p = self.ctx.params[name]
            for kind, count in zip(p['dims'], p['counts']):
                guards.append((self.new('s'), 'It_dim(f, DK_%s)' % kind, count))
            fn = {'int': 'It_sel', 'word': 'It_sel_word', 'byte': 'It_sel_byte',
                  'float': 'It_sel_float'}[read]
            return '%s(f, %s)' % (fn, name)
        return super().read(node, guards)

    def test(self, node):
        if node[0] == 'member':
            return 'Cf_low(%s(f))' % node[1]
        return super().test(node)


def item_body(ctx, row):
    tokens = tokenize(row['test'])
    tokens, remarks = strip_remarks(tokens)
    clauses = split_clauses(tokens)
    if not clauses:
        raise Unreadable('the test is empty')
    eager_marks = [at for at, r in remarks if r in EAGER_REMARKS]
    scope, body, pos = ctx.scope(), [], 0
    for k, c in enumerate(clauses):
        stmts = parse_clause(ctx, c, scope, k == len(clauses) - 1)
        end = pos + len(c) + 1
        if any(pos <= at <= end for at in eager_marks):
            stmts = [('eager', stmts)]
        body += stmts
        pos = end
    em = ItemEmitter(ctx)
    lines = ['    (void)f;']
    if not em.statements(body, lines):
        lines.append('    return 0;')
    return lines


def build_items(args, params, kinds, globals_, root, faults):
    rows = read_item_rows(args.rows, faults, root)
    if faults:
        return
    ctx = ItemContext(params, kinds, [r['name'] for r in rows], globals_)
    by_name = {r['name']: r for r in rows}
    hand = {}
    for r in rows:
        path = os.path.join(r['folder'], '%s_items_cond.cpp' % r['family'])
        if path not in hand:
            hand[path] = scan(ITEM_HAND_BODY, [path]) if os.path.exists(path) else {}
    bodies, includes = {}, set()
    for r in rows:
        if r['hand']:
            path = os.path.join(r['folder'], '%s_items_cond.cpp' % r['family'])
            if r['name'] not in hand[path]:
                faults.add(r['where'], '%s is marked hand but %s has no body for it' % (
                    r['name'], os.path.relpath(path, root)))
            continue
        ctx.faults_of_row = []
        try:
            bodies[r['name']] = item_body(ctx, r)
        except Unreadable as e:
            for f in ctx.faults_of_row:
                faults.add(r['where'], f)
            if not ctx.faults_of_row:
                faults.add(r['where'], '%s: the test cannot be read (%s); write its body by hand '
                                       'and mark the row hand' % (r['name'], e))
    for name, lines in bodies.items():
        for called in re.findall(r'\b(Item_\w+)\(f\)', '\n'.join(lines)):
            if called not in by_name:
                faults.add(by_name[name]['where'], 'item condition %s has no row' % called)
    for g in globals_.values():
        includes.add(g[1])
    if faults:
        return
    write_item_outputs(args.out, rows, bodies, includes)


def write_item_outputs(out, rows, bodies, includes):
    os.makedirs(out, exist_ok=True)
    banner = '// Generated by tools/gen_conditions.py from screens/**/*.items.cond.txt; do not edit.'
    h = [banner, '// The item conditions: each decides for one row of a web page (its selection vector,',
         '// i1 and i2) and answers in the low byte of its result.', '#pragma once',
         '#include <cstdint>', '', '#include "web/engine/page.h"', '']
    for row in rows:
        h.append('uint8_t %s(FIELD_CTX* f);' % row['name'])
    h += ['', 'struct ITEM_COND_ROW {', '    const char* name;', '    ITEM_COND_FN fn;',
          '    const char* family;', '    bool hand;', '};',
          'inline constexpr ITEM_COND_ROW item_cond_rows[] = {']
    for row in rows:
        h.append('    {"%s", %s, "%s", %s},' % (row['name'], row['name'], row['family'],
                                               'true' if row['hand'] else 'false'))
    h.append('};')
    write_if_changed(os.path.join(out, 'item_members.h'), '\n'.join(h) + '\n')
    fixed = ['db_gen/parm_table.h', 'db_gen/pv.h', 'screens/common/condforms.h',
             'screens/common/itemforms.h']
    c = [banner, '#include "screens_gen/item_members.h"', '', '#include <cstdint>', '']
    for inc in sorted(set(fixed) | set(includes)):
        c.append('#include "%s"' % inc)
    c.append('')
    for row in rows:
        if row['name'] not in bodies:
            continue
        c.append('// %s: %s' % (row['name'], row['test']))
        c.append('uint8_t %s(FIELD_CTX* f)' % row['name'])
        c.append('{')
        c += bodies[row['name']]
        c.append('}')
        c.append('')
    write_if_changed(os.path.join(out, 'item_members.cpp'), '\n'.join(c) + '\n')


# ---------------------------------------------------------------------------------------------
# Build

def build(args):
    faults = Faults()
    cond_names = gen_mmi.read_names(os.path.join(args.names, 'cond.txt'), COND_FIRST, COND_LAST,
                                    faults)
    keys, _titles, _named = gen_mmi.read_screen_pins(os.path.join(args.names, 'screen.txt'), faults)
    pins = {ident: '%02d_%04d' % divmod(key, 10000) for ident, key in keys.items()}
    params, kinds = read_params(args.params, faults)
    point_kinds = read_point_kinds(args.params)
    for p in params.values():
        p['by_point'] = bool(p['dims']) and p['dims'][0] in point_kinds
    root = os.path.dirname(os.path.abspath(args.rows))
    gpath = globals_file(args.rows, faults)
    globals_ = read_globals(gpath, faults) if gpath else {}
    # A header of the members' own folder that globals.txt names must be there (one that moved or
    # went away is named here rather than by the compiler).
    own = os.path.basename(os.path.normpath(args.rows)) + '/'
    for name, (_expr, header, _kinds) in sorted(globals_.items()):
        if header.startswith(own) and not os.path.isfile(os.path.join(root, header)):
            faults.add('globals.txt', '%s: no header %s' % (name, header))
    families = read_rows(args.rows, faults, root)
    if faults:
        return faults, None
    ctx = Context(params, kinds, cond_names, globals_, pins)

    by_id, by_name, all_rows = {}, {}, []
    for family, rows in families:
        for row in rows:
            ident, name = row['id'], row['name']
            if ident in by_id:
                faults.add(row['where'], 'id %d is listed twice (also %s)' % (
                    ident, by_id[ident]['where']))
                continue
            if not COND_FIRST <= ident <= COND_LAST:
                faults.add(row['where'], 'id %d is not a condition id' % ident)
                continue
            # An id that cond.txt leaves unnamed keeps the build's name for it, Spare_<id>.
            expected = cond_names.get(ident, 'Spare_%d' % ident)
            if expected != name:
                faults.add(row['where'], 'cond.txt names id %d %s, the row %s' % (
                    ident, cond_names.get(ident, expected), name))
                continue
            by_id[ident] = row
            by_name[name] = row
            all_rows.append(row)

    hand_files, hand_paths = {}, {}
    for family, rows in families:
        if not rows:
            hand_files[family] = {}
            continue
        path = os.path.join(rows[0]['folder'], '%s_cond.cpp' % family)
        hand_paths[family] = os.path.relpath(path, root)
        hand_files[family] = scan(BODY, [path]) if os.path.exists(path) else {}
    engine_decl = scan(DECL, sorted(glob.glob(os.path.join(args.engine, '*.h'))))
    other_decl = scan(DECL, sorted(glob.glob(os.path.join(args.hand, '**', '*.h'), recursive=True)))

    bodies = {}
    for row in all_rows:
        name = row['name']
        if row['form'] == FORM_HAND:
            if name not in hand_files[row['family']]:
                faults.add(row['where'], '%s is marked hand but %s has no body for it' % (
                    name, hand_paths[row['family']]))
            continue
        if row['form'] == FORM_ENGINE:
            if name not in engine_decl:
                faults.add(row['where'], '%s is marked engine but no header of the engine '
                                         'declares it' % name)
            continue
        ctx.faults_of_row = []
        try:
            bodies[name] = member_body(ctx, row)
        except Unreadable as e:
            for f in ctx.faults_of_row:
                faults.add(row['where'], f)
            if not ctx.faults_of_row:
                faults.add(row['where'], '%s: the test cannot be read (%s); write its body by '
                                         'hand and mark the row hand' % (name, e))
    if faults:
        return faults, None

    # Every member the bodies call has a body somewhere.
    includes = set()
    for name, lines in bodies.items():
        for called in re.findall(r'\b([A-Za-z_]\w*)\(\)', '\n'.join(lines)):
            if called.startswith('Cf_') or called in by_name:
                if called in by_name and by_name[called]['form'] == FORM_ENGINE:
                    includes.add('Mmi/' + os.path.basename(engine_decl[called]))
                continue
            if called in ctx.members:
                if called in other_decl:
                    includes.add(os.path.relpath(other_decl[called], root).replace(os.sep, '/'))
                elif called in engine_decl:
                    includes.add('Mmi/' + os.path.basename(engine_decl[called]))
                else:
                    faults.add(by_name[name]['where'], 'member %s has no body' % called)
    for g in globals_.values():
        includes.add(g[1])
    if faults:
        return faults, None
    write_outputs(args.out, all_rows, bodies, includes)
    build_items(args, params, kinds, globals_, root, faults)
    return faults, all_rows


def write_outputs(out, rows, bodies, includes):
    os.makedirs(out, exist_ok=True)
    banner = '// Generated by tools/gen_conditions.py from screens/**/*.cond.txt; do not edit.'
    h = [banner, '// The condition members the rows list: each takes no arguments and answers in one '
         'byte.', '#pragma once', '#include <cstdint>', '']
    for row in rows:
        if row['form'] != FORM_ENGINE:
            h.append('uint8_t %s();   // %d' % (row['name'], row['id']))
    write_if_changed(os.path.join(out, 'cond_members.h'), '\n'.join(h) + '\n')

    fixed = ['Mmi/condfn.h', 'db_gen/parm_table.h', 'db_gen/pv.h', 'mmi_gen/mmi_ids.h',
             'screens/common/condforms.h']
    c = [banner, '#include "screens_gen/cond_members.h"', '', '#include <cstdint>', '']
    for inc in sorted(set(fixed) | set(includes)):
        c.append('#include "%s"' % inc)
    c.append('')
    for row in rows:
        if row['name'] not in bodies:
            continue
        c.append('// %d %s: %s' % (row['id'], row['name'], row['test']))
        c.append('uint8_t %s()' % row['name'])
        c.append('{')
        c += bodies[row['name']]
        c.append('}')
        c.append('')
    write_if_changed(os.path.join(out, 'cond_members.cpp'), '\n'.join(c) + '\n')

    t = [banner, '// Every row: its id, name, family and how its body is made.', '#pragma once',
         '#include <cstdint>', '',
         'enum COND_ROW_FORM : uint8_t { COND_GENERATED = 0, COND_HAND = 1, COND_ENGINE = 2 };',
         'struct COND_ROW {', '    uint16_t id;', '    const char* name;', '    const char* family;',
         '    COND_ROW_FORM form;', '};', 'inline constexpr COND_ROW cond_rows[] = {']
    forms = {FORM_GENERATED: 'COND_GENERATED', FORM_HAND: 'COND_HAND', FORM_ENGINE: 'COND_ENGINE'}
    for row in rows:
        t.append('    {%d, "%s", "%s", %s},' % (row['id'], row['name'], row['family'],
                                               forms[row['form']]))
    t.append('};')
    write_if_changed(os.path.join(out, 'cond_rows.h'), '\n'.join(t) + '\n')


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--rows', required=True)
    ap.add_argument('--params', required=True)
    ap.add_argument('--names', required=True)
    ap.add_argument('--hand', required=True)
    ap.add_argument('--engine', required=True)
    ap.add_argument('--out', required=True)
    args = ap.parse_args()
    faults, _rows = build(args)
    for f in faults:
        print('gen_conditions: ' + f, file=sys.stderr)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
