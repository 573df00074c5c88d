#!/usr/bin/env python3
"""Reads the table of the plant's object kinds (web/engine/object_kinds.cpp, rows written as
".member = value") and writes what is generated from it:

  kinds_table.py --web WEB --js FILE   the browser client's module of kinds (kinds.js): each kind
                                        the client lists, by name, with its number on the wire and
                                        the status types its pages are opened with, and the kinds
                                        whose objects the client lists under another kind

The member index (tools/gen_mmi.py) reads the rows through read_kinds().  A row whose member
names a constant that no header of the engine defines, or a kind without a name or number, fails.
"""
import argparse
import os
import re
import sys

TABLE = re.compile(r"\bOBJECT_KIND\s+KINDS\s*\[\s*\]\s*=\s*\{(.*?)\n\};", re.S)
CONSTANT = re.compile(r"^\s*(?:inline\s+)?constexpr\s+int32_t\s+(\w+)\s*=\s*(-?\d+)\s*;", re.M)
MEMBER = re.compile(r"^\.(\w+)\s*=\s*(.*)$", re.S)
SOURCE = os.path.join("engine", "object_kinds.cpp")
HEADERS = (os.path.join("engine", "kind_codes.h"), os.path.join("engine", "status_types.h"),
           os.path.join("engine", "object_kinds.h"), os.path.join("engine", "page_consts.h"))
MARK = "qz817 web client"


class Fault(Exception):
    pass


def split_top(text, sep=","):
    """The parts of text between separators at brace depth 0."""
    parts, depth, cur = [], 0, []
    for ch in text:
        if ch == "{":
            depth += 1
        elif ch == "}":
            depth -= 1
        if ch == sep and depth == 0:
            parts.append("".join(cur).strip())
            cur = []
        else:
            cur.append(ch)
    if "".join(cur).strip():
        parts.append("".join(cur).strip())
    return parts


def rows_of(body):
    """The rows of the table body: (line offset, text inside the row's braces)."""
    rows, depth, start = [], 0, None
    for k, ch in enumerate(body):
        if ch == "{":
            if depth == 0:
                start = k + 1
            depth += 1
        elif ch == "}":
            depth -= 1
            if depth == 0:
                rows.append((body.count("\n", 0, start), body[start:k]))
    return rows


def read_kinds(web_dir):
    """The kinds' rows, each a dict of its members (numbers resolved) with 'line' and 'file'."""
    constants = {}
    for h in HEADERS:
        with open(os.path.join(web_dir, h), encoding="utf-8") as f:
            constants.update({n: int(v) for n, v in CONSTANT.findall(f.read())})
    path = os.path.join(web_dir, SOURCE)
    with open(path, encoding="utf-8") as f:
        text = f.read()
    m = TABLE.search(text)
    if not m:
        raise Fault(f"{path}: no table 'OBJECT_KIND KINDS[]'")
    first_line = text.count("\n", 0, m.start(1)) + 1
    kinds = []
    for offset, row in rows_of(m.group(1)):
        kind = {"file": "web/" + SOURCE.replace(os.sep, "/"), "line": first_line + offset}
        for part in split_top(" ".join(row.split())):
            mm = MEMBER.match(part)
            if not mm:
                raise Fault(f"{path}:{kind['line']}: a member not written as '.member = value': {part!r}")
            kind[mm.group(1)] = mm.group(2).strip()

        def number(v):
            v = v.strip()
            if re.fullmatch(r"-?\d+", v):
                return int(v)
            if v in constants:
                return constants[v]
            raise Fault(f"{path}:{kind['line']}: '{v}' is no constant of {', '.join(HEADERS)}")

        for key in ("combo", "page_stype", "generic_stype", "alias"):
            if key not in kind:
                raise Fault(f"{path}:{kind['line']}: the row has no '.{key}'")
            kind[key] = number(kind[key])
        for key in ("stypes", "tab_types"):
            inner = kind.get(key, "{}").strip()[1:-1]
            kind[key] = [number(v) for v in split_top(inner)]
        name = re.fullmatch(r'"(\w+)"', kind.get("name", ""))
        if not name or kind["combo"] <= 0:
            raise Fault(f"{path}:{kind['line']}: a kind needs a name and a number above 0")
        kind["name"] = name.group(1)
        kinds.append(kind)
    if not kinds:
        raise Fault(f"{path}: the table has no rows")
    return kinds


def js_text(kinds):
    listed = [k for k in kinds if k["page_stype"]]
    lines = [f"// {MARK}: written by the program at start; edit this line away to keep your own copy",
             "//",
             "// Generated at build time from the server's table of object kinds; do not edit.  The",
             "// kinds the client lists, by name: each one's number on the wire (combo), the status",
             "// type its page is opened with and that of its generic controller's page.",
             "",
             "export const KINDS = Object.freeze({"]
    for k in listed:
        generic = f', genericStype: "{k["generic_stype"]}"' if k["generic_stype"] else ""
        lines.append(f'  {k["name"]}: Object.freeze({{ combo: "{k["combo"]}", stype: "{k["page_stype"]}"{generic} }}),')
    lines.append("});")
    lines.append("")
    lines.append("// The kinds whose objects the client lists under another kind's number.")
    aliases = ", ".join(f'{k["combo"]}: "{k["alias"]}"' for k in kinds if k["alias"])
    lines.append(f"export const KIND_ALIASES = Object.freeze({{ {aliases} }});")
    return "\n".join(lines) + "\n"


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main(argv):
    ap = argparse.ArgumentParser()
    ap.add_argument("--web", required=True, help="the web folder")
    ap.add_argument("--js", required=True, help="the client module to write")
    a = ap.parse_args(argv)
    try:
        kinds = read_kinds(a.web)
    except (Fault, OSError) as e:
        print(f"kinds_table: {e}", file=sys.stderr)
        return 1
    write_if_changed(a.js, js_text(kinds))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
