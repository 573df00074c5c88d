#!/usr/bin/env python3
"""Checks that every upward seam a firmware folder declares is installed by the program, and says
where.

A folder reaches a folder above it only through what that higher folder installs at start: a
services record (a struct of function pointers that the lower folder declares in its header,
as a global or through a function that takes the record), a single hook (a global function
pointer), or a function that installs one function.  A seam that nothing installs is a contract
nobody keeps: code calls it, and it never runs.

Read from the headers of the firmware folders (every folder below the program's in layers.py):
  - services records: structs with function-pointer members that have a global of their type
    or are handed to a function whose name says it sets or installs;
  - hooks: `extern` globals of a function-pointer type;
  - setters: functions named with "set" or "install" that take a function pointer (the task
    table's Task_install among them).
Installed means: somewhere in the program's sources (every ranked folder; never tests/, bench/,
fuzz/ or tools/) a hook is assigned a function, a setter is called with one, and every
function-pointer member of a record is given one, by assignment to the member or in a brace
initialiser of the record (positional or designated).  A null, 0 or empty value installs nothing.

The program installs its seams through the install table (host/host_install.h): each row, one
static INSTALL_REGISTRATION line, names a module and its install function.  For each seam the
check prints where it is installed (file:line) and, when that code is an install row's function,
the row.  An installation made inside a function of the reset table is reported: the resets run
before the install table and put records back, so an installation belongs to a row of its own.

Seams that are not installed by design are listed below with the reason; a listed seam that the
program installs after all is reported too, so the list stays true.

Each source is read once; the seams are looked up with one combined pattern per kind of seam.

usage: check_services.py [source root] [--quiet] [--list NAME ...]   (--list replaces the list
below; --quiet prints only faults and the total)
"""
import bisect
import pathlib
import re
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from layers import FIRMWARE_FOLDERS, RANKS  # noqa: E402

# Seams the program does not install, by name ("RECORD.member" for a record's member).
NOT_INSTALLED = {
    # Probes that let tests stop a multi-step operation between two steps.
    "hist_step_probe": "test probe between two steps of the history heap walk",
    "fmem_post_sector_hook": "test probe after each sector of the flash image is posted",
    "Host_net_set_port_probe": "test probe in place of the port look-up",
    "row_list_source": "test stand-in for the list tables, for lists longer than any the product has",
}

FN_POINTER = re.compile(r"\(\s*\*\s*(\w+)\s*\)\s*\(")
NULLISH = {"", "nullptr", "NULL", "0", "{}", "{ }"}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
# Comments and string or character literals, for strip().
COMMENT_OR_LITERAL = re.compile(r"//[^\n]*|/\*.*?\*/|\"(?:\\.|[^\"\\])*\"|'(?:\\.|[^'\\])*'", re.S)
# The static registration lines of the install and reset tables (read from the raw text: the
# module's name is a string literal).
ROW = re.compile(r"\b(INSTALL|RESET)_REGISTRATION\s+\w+\s*[{(]\s*[\w:]+\s*,\s*\"([^\"]*)\"\s*,\s*(\w+)\s*[})]")
# A definition's head: the name before its parameter list.
DEFINITION_NAME = re.compile(r"(\w+)\s*\([^()]*(?:\([^()]*\)[^()]*)*\)\s*(?:const\s*)?(?:noexcept\s*)?"
                             r"(?:->\s*[\w:<>\s\*&]+)?$")
PREPROCESSOR = re.compile(r"(?m)^[ \t]*#.*$")
SCOPE_WORDS = re.compile(r"^\s*(?:namespace\b|extern\s*\"\"|(?:\w+\s+)*(?:struct|class|union|enum)\b)")


def strip(text):
    """The text without comments and with string and character literals emptied; every line stays
    where it was."""
    def blank(m):
        s = m.group(0)
        if s.startswith("//"):
            return ""
        lines = "\n" * s.count("\n")
        return lines if s.startswith("/*") else s[0] + s[0] + lines
    return COMMENT_OR_LITERAL.sub(blank, text)


def matching(text, i):
    """Index just past the bracket that closes the one at text[i]."""
    depth = 0
    for m in BRACKET.finditer(text, i):
        if m.group(0) in "({[":
            depth += 1
        else:
            depth -= 1
            if depth == 0:
                return m.end()
    return len(text)


BRACKET = re.compile(r"[(){}\[\]]")
# Every ASCII character that is no part of a name, as a blank: the text's names are then its
# blank-separated words.
NOT_NAME = {c: " " for c in range(128) if not (chr(c).isalnum() or chr(c) == "_")}


def split_top(text, sep):
    """Parts of text split at sep outside brackets."""
    parts, depth, start = [], 0, 0
    for j, c in enumerate(text):
        if c in "({[":
            depth += 1
        elif c in ")}]":
            depth -= 1
        elif c == sep and depth == 0:
            parts.append(text[start:j])
            start = j + 1
    parts.append(text[start:])
    return parts


class Source:
    """One source file, read once: its path from the root, its text without comments, and the
    install and reset rows it registers."""

    def __init__(self, root, path):
        raw = path.read_text(encoding="utf-8", errors="replace")
        self.rel = path.relative_to(root).as_posix()
        self.suffix = path.suffix
        self.text = strip(raw)
        self.rows = [(kind, name, fn) for kind, name, fn in ROW.findall(raw)]
        self._lines = None
        self._functions = None
        self._words = None

    @property
    def words(self):
        """The set of names the text holds (to pick the files a pattern need search)."""
        if self._words is None:
            self._words = set(self.text.translate(NOT_NAME).split())
        return self._words

    def line(self, pos):
        if self._lines is None:
            self._lines = [m.start() for m in re.finditer("\n", self.text)]
        return bisect.bisect_left(self._lines, pos) + 1

    def function_at(self, pos):
        """The name of the function whose body holds pos, or None at namespace scope."""
        if self._functions is None:
            self._functions = functions(self.text)
        starts = [s for s, _, _ in self._functions]
        k = bisect.bisect_right(starts, pos) - 1
        if k >= 0:
            s, e, name = self._functions[k]
            if s <= pos < e:
                return name
        return None


def functions(text):
    """The bodies of the functions defined at namespace scope: (start, end, name), in order."""
    out = []
    depth = 0          # brace depth below namespace scope
    scopes = []        # for each open brace at namespace scope: True when it opens a namespace
    last = 0           # end of the previous statement or brace at namespace scope
    start = name = None
    for m in re.finditer(r"[{};]", text):
        c = m.group(0)
        if depth == 0:
            if c == ";":
                last = m.end()
            elif c == "}":
                if scopes:
                    scopes.pop()
                last = m.end()
            else:
                head = PREPROCESSOR.sub("", text[last:m.start()])
                if SCOPE_WORDS.match(head) or head.strip() == "":
                    scopes.append(True)
                    last = m.end()
                else:
                    dm = DEFINITION_NAME.search(head.strip())
                    name = dm.group(1) if dm else None
                    start, depth = m.start(), 1
        elif c == "{":
            depth += 1
        elif c == "}":
            depth -= 1
            if depth == 0:
                if name:
                    out.append((start, m.end(), name))
                last = m.end()
    return out


def sources(root, folders):
    for top in folders:
        base = root / top
        if base.is_dir():
            for p in sorted(base.rglob("*")):
                if p.suffix in {".h", ".hpp", ".cpp", ".cc"} and p.is_file():
                    yield Source(root, p)


class Seams:
    def __init__(self):
        self.aliases = set()
        self.structs = {}      # name -> (header, [(member, is_fn)])
        self.hooks = {}        # name -> header
        self.globals = {}      # record global name -> struct name
        self.setters = {}      # name -> (header, [param types], fn index or None, record or None)


SETTER_HEAD = re.compile(r"(?m)^\s*(?:[\w:<>]+[\s\*&]+)+(\w+)\s*\(")


def read_seams(headers):
    s = Seams()
    for src in headers:
        text = src.text
        for m in re.finditer(r"\busing\s+(\w+)\s*=[^;]*\(\s*\*\s*\)\s*\(", text):
            s.aliases.add(m.group(1))
        for m in re.finditer(r"\btypedef\b[^;]*\(\s*\*\s*(\w+)\s*\)\s*\(", text):
            s.aliases.add(m.group(1))
    for src in headers:
        rel, text = src.rel, src.text
        for m in re.finditer(r"\bstruct\s+(\w+)\s*\{", text):
            body = text[m.end() - 1:matching(text, m.end() - 1)][1:-1]
            members = []
            for decl in split_top(body, ";"):
                decl = decl.strip()
                if not decl:
                    continue
                fm = FN_POINTER.search(decl)
                am = re.match(r"^(?:const\s+)?(\w+)\s+(\w+)\s*(?:=.*|\{.*)?$", decl, re.S)
                if fm and decl.find("(") == fm.start():
                    members.append((fm.group(1), True))
                elif am and am.group(1) in s.aliases:
                    members.append((am.group(2), True))
                elif "(" in decl.split("=")[0]:
                    members = None   # a struct with methods is no record
                    break
                else:
                    nm = re.findall(r"(\w+)\s*(?:\[[^\]]*\])*\s*(?:=.*|\{.*)?$", decl, re.S)
                    members.append((nm[0] if nm else decl, False))
            # A record is mostly functions; a state record with a callback member is no seam.
            fns = sum(1 for _, is_fn in members or [] if is_fn)
            if members and fns > len(members) - fns:
                s.structs[m.group(1)] = (rel, members)
        for m in re.finditer(r"\bextern\s+([^;]*);", text):
            decl = m.group(1).strip()
            fm = FN_POINTER.search(decl)
            am = re.match(r"^(?:const\s+)?(\w+)\s+(\w+)$", decl)
            if fm:
                s.hooks[fm.group(1)] = rel
            elif am and am.group(1) in s.aliases:
                s.hooks[am.group(2)] = rel
            elif am:
                s.globals.setdefault(am.group(2), am.group(1))
        for m in SETTER_HEAD.finditer(text):
            name = m.group(1)
            if not re.search(r"(?i)(^|_)(set|install)", name):
                continue
            end = matching(text, m.end() - 1)
            if not text[end:].lstrip().startswith(";"):
                continue
            params = [p.strip() for p in split_top(text[m.end():end - 1], ",")]
            fn_at = next((k for k, p in enumerate(params)
                          if FN_POINTER.search(p) or (p.split() and p.split()[0] in s.aliases)), None)
            s.setters[name] = (rel, params, fn_at)
    # Records: structs with a global or a setter.
    s.globals = {g: t for g, t in s.globals.items() if t in s.structs}
    records = set(s.globals.values())
    for name, (rel, params, fn_at) in list(s.setters.items()):
        for p in params:
            words = re.findall(r"\w+", p)
            hit = next((w for w in words if w in s.structs), None)
            if hit:
                records.add(hit)
                s.setters[name] = (rel, params, None, hit)
                break
        else:
            s.setters[name] = (rel, params, fn_at, None)
    s.structs = {k: v for k, v in s.structs.items() if k in records}
    return s


def installs_in_brace(init, members):
    """Members given a value by a brace initialiser's text (without its braces)."""
    given = set()
    items = [i.strip() for i in split_top(init, ",")]
    if items and items[-1] == "":
        items.pop()
    for k, item in enumerate(items):
        dm = re.match(r"^\.(\w+)\s*=\s*(.*)$", item, re.S)
        if dm:
            if dm.group(2).strip() not in NULLISH:
                given.add(dm.group(1))
        elif k < len(members) and item not in NULLISH:
            given.add(members[k][0])
    return given


def alternation(names):
    return "|".join(re.escape(n) for n in sorted(names, key=len, reverse=True))


def installed(program, s):
    """Every seam the program installs: name -> [(source, position)] of its installations."""
    sites = {}

    def add(name, src, pos):
        sites.setdefault(name, []).append((src, pos))

    own_variable = re.compile(r"\(\s*\*\s*(\w+)\s*\)")
    plain_setters = {n for n, v in s.setters.items() if v[3] is None}
    definition_before = re.compile(r"\b(void|bool|int32_t|int)\s*$")
    definition = re.compile(r"\bstruct\s*$")
    # The names that tie a file to a record: the record's type, its globals and its setters.
    names_of = {}
    for record in s.structs:
        names_of[record] = {record} | {g for g, t in s.globals.items() if t == record} | \
                           {n for n, v in s.setters.items() if v[3] == record}
    record_of_name = {}
    for record, names in names_of.items():
        for n in names:
            record_of_name.setdefault(n, set()).add(record)
    member_at = re.compile(r"(?:\.|->)(\w+)\s*=(?!=)(?=\s*([^;]*);)")
    brace_at = {}
    for record, names in names_of.items():
        pats = [re.escape(record) + r"\s*(?:\w+\s*)?(?:=\s*)?\{"]
        pats += [re.escape(g) + r"\s*=\s*\{" for g in names if s.globals.get(g) == record]
        pats += [re.escape(n) + r"\s*\(\s*\{" for n in names if n in s.setters]
        brace_at[record] = re.compile(r"(?<![\w.>:])(?:" + "|".join(pats) + ")")
    fn_members = {r: {m for m, is_fn in members if is_fn} for r, (_, members) in s.structs.items()}
    patterns = {}

    def pattern(kind, names):
        """One pattern for the names a file holds (its set of names picks them first)."""
        key = (kind, tuple(sorted(names)))
        if key not in patterns:
            alt = alternation(names)
            patterns[key] = re.compile(
                r"(?<![\w.>])(" + alt + r")\s*=(?!=)(?=\s*([^;]*);)" if kind == "hook" else
                r"(?<![\w.>:])(" + alt + r")\s*\(")
        return patterns[key]

    for src in program:
        t = src.text
        words = src.words
        hooks = [h for h in s.hooks if h in words]
        if hooks:
            own = None
            for m in pattern("hook", hooks).finditer(t):
                hook = m.group(1)
                if m.group(2).strip() in NULLISH:
                    continue
                # A file of another module that declares a variable of the same name assigns its own.
                sibling = str(pathlib.PurePosixPath(s.hooks[hook]).with_suffix(""))
                if src.suffix != ".h" and str(pathlib.PurePosixPath(src.rel).with_suffix("")) != sibling:
                    if own is None:
                        own = set(own_variable.findall(t))
                    if hook in own:
                        continue
                add(hook, src, m.start())
        setters = [n for n in plain_setters if n in words]
        if setters:
            for m in pattern("setter", setters).finditer(t):
                name = m.group(1)
                fn_at = s.setters[name][2]
                if fn_at is None or definition_before.search(t[max(0, m.start() - 40):m.start()]):
                    continue   # the definition
                args = [a.strip() for a in split_top(t[m.end():matching(t, m.end() - 1) - 1], ",")]
                if fn_at < len(args) and args[fn_at] not in NULLISH:
                    add(name, src, m.start())
        records = set()
        for n in record_of_name:
            if n in words:
                records |= record_of_name[n]
        if records:
            members = [(m.group(1), m.group(2), m.start()) for m in member_at.finditer(t)]
            for record in sorted(records):
                fns = fn_members[record]
                for member, value, pos in members:
                    if member in fns and value.strip() not in NULLISH:
                        add(f"{record}.{member}", src, pos)
                for m in brace_at[record].finditer(t):
                    if definition.search(t, max(0, m.start() - 40), m.start()):
                        continue   # the record's own definition
                    open_at = m.end() - 1
                    for member in installs_in_brace(t[open_at + 1:matching(t, open_at) - 1], s.structs[record][1]):
                        if member in fns:
                            add(f"{record}.{member}", src, m.start())
    return sites


class Calls:
    """Who calls a function, found by name: the functions whose bodies call it."""

    CALL = r"(?<![\w.>:])({})\s*\("

    def __init__(self, program):
        self.files = [(src, src.words) for src in program]
        self.callers = {}

    def of(self, fn):
        if fn not in self.callers:
            found = set()
            pat = re.compile(self.CALL.format(re.escape(fn)))
            for src, words in self.files:
                if fn in words:
                    for m in pat.finditer(src.text):
                        caller = src.function_at(m.start())
                        if caller and caller != fn:
                            found.add(caller)
            self.callers[fn] = found
        return self.callers[fn]

    def rows_reaching(self, fn, rows, depth=4):
        """The rows (kind, module) whose function is fn or calls it, up to depth calls away."""
        seen, todo, out = {fn}, [fn], []
        for _ in range(depth + 1):
            nxt = []
            for f in todo:
                out.extend(rows.get(f, []))
                for caller in self.of(f):
                    if caller not in seen:
                        seen.add(caller)
                        nxt.append(caller)
            todo = nxt
        return out


def stem(rel):
    """The module of a source path: the path without its suffix."""
    return rel.rsplit(".", 1)[0]


def check(root, not_installed=None, report=None):
    """Faults, the number of declared seams, and for each installed seam the lines that say where."""
    not_installed = NOT_INSTALLED if not_installed is None else not_installed
    firmware = set(FIRMWARE_FOLDERS)
    program = list(sources(root, sorted(RANKS)))
    headers = [src for src in program if src.rel.split("/")[0] in firmware and src.suffix in {".h", ".hpp"}]
    s = read_seams(headers)
    declared = {}
    for hook, rel in s.hooks.items():
        declared[hook] = (rel, "hook")
    for name, (rel, params, fn_at, record) in s.setters.items():
        if record is None and fn_at is not None:
            declared[name] = (rel, "setter")
    for record, (rel, members) in s.structs.items():
        for m, is_fn in members:
            if is_fn:
                declared[f"{record}.{m}"] = (rel, "services record entry")
    sites = installed(program, s)
    rows = {}
    for src in program:
        for kind, module, fn in src.rows:
            rows.setdefault(fn, []).append((kind, module))
    calls = Calls(program)
    faults, where = [], []
    for name, (rel, kind) in sorted(declared.items()):
        places = []
        for src, pos in sites.get(name, []):
            place = f"{src.rel}:{src.line(pos)}"
            fn = src.function_at(pos)
            reached = calls.rows_reaching(fn, rows) if fn else []
            installs = sorted({module for k, module in reached if k == "INSTALL"})
            resets = sorted({module for k, module in reached if k == "RESET"})
            if installs:
                place += f" (install row {', '.join(installs)})"
            if resets and stem(src.rel) != stem(rel):
                faults.append(f"{place}: {name} is installed by the reset {', '.join(resets)} ({fn}): "
                              "install it through a row of the install table")
            places.append(place)
        if name in not_installed:
            if places:
                faults.append(f"{rel}: {name} is installed by the program: take it off the list of seams "
                              f"left uninstalled ({places[0]})")
            where.append(f"{name}: not installed: {not_installed[name]}")
        elif not places:
            faults.append(f"{rel}: {kind} {name} is declared but the program never installs it: "
                          "install it at start or remove it")
        else:
            where.append(f"{name}: {', '.join(sorted(set(places)))}")
    for name in sorted(set(not_installed) - set(declared)):
        faults.append(f"tools/check_services.py: {name} is listed as left uninstalled but no longer "
                      "declared")
    if report is not None:
        report.extend(where)
    return faults, len(declared)


def main(argv):
    args = argv[1:]
    listed = None
    if "--list" in args:
        listed = {name: "given" for name in args[args.index("--list") + 1:]}
        args = args[:args.index("--list")]
    quiet = "--quiet" in args
    args = [a for a in args if a != "--quiet"]
    root = pathlib.Path(args[0] if args else pathlib.Path(__file__).resolve().parent.parent)
    where = []
    faults, count = check(root, listed, where)
    if not quiet:
        for line in where:
            print(line)
    for f in faults:
        print(f)
    if faults:
        print(f"{len(faults)} seam(s) not installed as declared")
        return 1
    print(f"all {count} declared seams are installed or listed")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
