#!/usr/bin/env python3
"""Checks that every upward seam a firmware folder declares is installed by the program.

A folder reaches a folder above it only through what that higher folder installs at start: a
services record (a struct of function pointers that the lower folder declares in its header,
as a global or through a function that takes the record), a single hook (a global function
pointer), or a function that installs one function.  A seam that nothing installs is a contract
nobody keeps: code calls it, and it never runs.

Read from the headers of the firmware folders (every folder below the program's in layers.py):
  - services records: structs with function-pointer members that have a global of their type
    or are handed to a function whose name says it sets or installs;
  - hooks: `extern` globals of a function-pointer type;
  - setters: functions named with "set" or "install" that take a function pointer.
Installed means: somewhere in the program's sources (every ranked folder; never tests/, bench/,
fuzz/ or tools/) a hook is assigned a function, a setter is called with one, and every
function-pointer member of a record is given one, by assignment to the member or in a brace
initialiser of the record (positional or designated).  A null, 0 or empty value installs nothing.

Seams that are not installed by design are listed below with the reason; a listed seam that the
program installs after all is reported too, so the list stays true.

usage: check_services.py [source root] [--list NAME ...]   (--list replaces the list below)
"""
import pathlib
import re
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from layers import FIRMWARE_FOLDERS, RANKS  # noqa: E402

# Seams the program does not install, by name ("RECORD.member" for a record's member).
NOT_INSTALLED = {
    # The grid and page bar of a grid screen, set up with their fill callbacks by the screen's
    # init function each time it is shown: state of the shown screen, not a seam installed at
    # start.
    "Grid_setup": "set up by the grid screens' init functions while they are shown",
    "Pagebar_setup": "set up by the grid screens' init functions while they are shown",
    # Probes that let tests stop a multi-step operation between two steps.
    "hist_step_probe": "test probe between two steps of the history heap walk",
    "fmem_post_sector_hook": "test probe after each sector of the flash image is posted",
    "Host_net_set_port_probe": "test probe in place of the port look-up",
    # Registries keyed by a number: each entry is installed by the module that answers it.
    "Vip_set_handler": "keyed by sub-code; a sub-code without a handler is answered empty",
    # Installed by work of this batch that is not in the program yet.
    "SYST_SERVICES.pending_dialog": "installed with the display's network rescan dialog",
    "MMI_TOOL_SERVICES.live_tracking": "installed with the host's link to the field-reference tool",
    "MMI_TOOL_SERVICES.find_window": "installed with the host's link to the field-reference tool",
    "MMI_TOOL_SERVICES.send_screen": "installed with the host's link to the field-reference tool",
    "MMI_TOOL_SERVICES.live_tracking_off": "installed with the host's link to the field-reference tool",
}

FN_POINTER = re.compile(r"\(\s*\*\s*(\w+)\s*\)\s*\(")
NULLISH = {"", "nullptr", "NULL", "0", "{}", "{ }"}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def strip(text):
    """The text without comments and with string and character literals emptied."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            out.append("\n" * text.count("\n", i, n if j < 0 else j))
            i = n if j < 0 else j + 2
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def matching(text, i, open_c="{", close_c="}"):
    """Index just past the bracket that closes the one at text[i]."""
    depth = 0
    pairs = {"(": ")", "{": "}", "[": "]"}
    closers = set(pairs.values())
    for j in range(i, len(text)):
        c = text[j]
        if c in pairs:
            depth += 1
        elif c in closers:
            depth -= 1
            if depth == 0:
                return j + 1
    return len(text)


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


def sources(root, folders, suffixes):
    for top in folders:
        base = root / top
        if base.is_dir():
            for p in sorted(base.rglob("*")):
                if p.suffix in suffixes and p.is_file():
                    raw = p.read_text(encoding="utf-8", errors="replace")
                    yield p, strip(raw), set(INCLUDE.findall(raw))


class Seams:
    def __init__(self):
        self.aliases = set()
        self.structs = {}      # name -> (header, [(member, is_fn)])
        self.hooks = {}        # name -> header
        self.globals = {}      # record global name -> struct name
        self.setters = {}      # name -> (header, [param types], fn index or None, record or None)


def read_seams(root):
    s = Seams()
    headers = [(p, t) for p, t, _ in sources(root, FIRMWARE_FOLDERS, {".h", ".hpp"})]
    for _, text in headers:
        for m in re.finditer(r"\busing\s+(\w+)\s*=[^;]*\(\s*\*\s*\)\s*\(", text):
            s.aliases.add(m.group(1))
        for m in re.finditer(r"\btypedef\b[^;]*\(\s*\*\s*(\w+)\s*\)\s*\(", text):
            s.aliases.add(m.group(1))
    for path, text in headers:
        rel = path.relative_to(root).as_posix()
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
        for m in re.finditer(r"(?m)^\s*(?:[\w:<>]+[\s\*&]+)+(\w+)\s*\(", text):
            name = m.group(1)
            if not re.search(r"(?i)(^|_)(set|install)", name):
                continue
            end = matching(text, m.end() - 1, "(", ")")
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


def installed(root, s):
    program = list(sources(root, sorted(RANKS), {".h", ".hpp", ".cpp", ".cc"}))
    done = set()
    for hook, rel in s.hooks.items():
        # A file of another module that declares a variable of the same name assigns its own.
        sibling = str(pathlib.PurePosixPath(rel).with_suffix(""))
        pat = re.compile(r"(?<![\w.>])" + re.escape(hook) + r"\s*=(?!=)\s*([^;]*);")
        own_variable = re.compile(r"\(\s*\*\s*" + re.escape(hook) + r"\s*\)")
        for path, t, includes in program:
            own = path.relative_to(root).with_suffix("").as_posix() == sibling
            if not own and path.suffix != ".h" and own_variable.search(t):
                continue
            if any(m.group(1).strip() not in NULLISH for m in pat.finditer(t)):
                done.add(hook)
    for name, (rel, params, fn_at, record) in s.setters.items():
        if record:
            continue
        pat = re.compile(r"(?<![\w.>:])" + re.escape(name) + r"\s*\(")
        for _, t, _ in program:
            for m in pat.finditer(t):
                before = t[max(0, m.start() - 40):m.start()]
                if re.search(r"\b(void|bool|int32_t|int)\s*$", before):
                    continue   # the definition
                args = [a.strip() for a in split_top(t[m.end():matching(t, m.end() - 1) - 1], ",")]
                if fn_at is not None and fn_at < len(args) and args[fn_at] not in NULLISH:
                    done.add(name)
    for record, (rel, members) in s.structs.items():
        names = {record} | {g for g, t in s.globals.items() if t == record} | \
                {n for n, v in s.setters.items() if v[3] == record}
        fn_members = {m for m, is_fn in members if is_fn}
        given = set()
        for _, t, _ in program:
            if not any(re.search(r"\b" + re.escape(n) + r"\b", t) for n in names):
                continue
            for m in re.finditer(r"(?:\.|->)(\w+)\s*=(?!=)\s*([^;]*);", t):
                if m.group(1) in fn_members and m.group(2).strip() not in NULLISH:
                    given.add(m.group(1))
            braces = [re.escape(record) + r"\s*(?:\w+\s*)?(?:=\s*)?\{"]
            braces += [re.escape(g) + r"\s*=\s*\{" for g, t2 in s.globals.items() if t2 == record]
            braces += [re.escape(n) + r"\s*\(\s*\{" for n, v in s.setters.items() if v[3] == record]
            for pat in braces:
                for m in re.finditer(r"(?<![\w.>:])" + pat, t):
                    if re.search(r"\bstruct\s+$", t[max(0, m.start() - 20):m.start()]):
                        continue   # the record's own definition
                    open_at = m.end() - 1
                    given |= installs_in_brace(t[open_at + 1:matching(t, open_at) - 1], members)
        done |= {f"{record}.{f}" for f in given & fn_members}
    return done


def check(root, not_installed=None):
    not_installed = NOT_INSTALLED if not_installed is None else not_installed
    s = read_seams(root)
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
    done = installed(root, s)
    faults = []
    for name, (rel, kind) in sorted(declared.items()):
        if name in not_installed:
            if name in done:
                faults.append(f"{rel}: {name} is installed by the program: take it off the list of "
                              "seams left uninstalled")
        elif name not in done:
            faults.append(f"{rel}: {kind} {name} is declared but the program never installs it: "
                          "install it at start or remove it")
    for name in sorted(set(not_installed) - set(declared)):
        faults.append(f"tools/check_services.py: {name} is listed as left uninstalled but no longer "
                      "declared")
    return faults, len(declared)


def main(argv):
    args = argv[1:]
    listed = None
    if "--list" in args:
        listed = {name: "given" for name in args[args.index("--list") + 1:]}
        args = args[:args.index("--list")]
    root = pathlib.Path(args[0] if args else pathlib.Path(__file__).resolve().parent.parent)
    faults, count = check(root, listed)
    for f in faults:
        print(f)
    if faults:
        print(f"{len(faults)} seam(s) not installed as declared")
        return 1
    print(f"all {count} declared seams are installed or listed")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
