#!/usr/bin/env python3
"""Embeds the web client (web/client/*) into one C++ source: a table of file names and their
bytes, which the program writes into its web folder at start.

Each file's first line must carry the client's mark ("qz817 web client"): the program replaces
only copies that carry it, so a technician's own file of the same name is left alone.

With --errors (the header of the reply error codes, http/xmlreq.h) and --kinds (the dimension
kinds, db/params/dim_kinds.txt) one more module is embedded, codes.js, written from those two
tables: every error code under its name with the text its reply carries, and the element count
of every dimension kind.  With --values (db/params/value_names.txt, with --params, --lists and
--list-names as tools/gen_param_values.py takes them) it also carries the named values of the
list-valued parameters, under the names db_gen/param_values.h gives them.  The client keeps no
copy of its own; the generator refuses a table it cannot read whole (codes out of order or with a
gap, a name or a value twice, a row without a code of the enum).
"""
import argparse
import json
import pathlib
import re
import sys

import gen_param_values

MARK = b"qz817 web client"


CODES_NAME = "codes.js"
ENUM_ROW = re.compile(r"^\s+(XE_[A-Z0-9_]+) = (\d+),")
TEXT_ROW = re.compile(r'^\s+\{(XE_[A-Z0-9_]+), "((?:[^"\\]|\\.)*)"\},')


def read_errors(path):
    """The codes of the enum (name, value) and the rows (name, text); a list of faults."""
    faults = []
    codes, texts = {}, []
    for no, line in enumerate(pathlib.Path(path).read_text().splitlines(), 1):
        m = ENUM_ROW.match(line)
        if m:
            name, value = m.group(1), int(m.group(2))
            if name in codes:
                faults.append(f"{path}:{no}: {name} named twice")
            if value in codes.values():
                faults.append(f"{path}:{no}: code {value} has a second name, {name}")
            codes[name] = value
            continue
        m = TEXT_ROW.match(line)
        if m:
            texts.append((no, m.group(1), m.group(2)))
    rows = []
    for no, name, text in texts:
        if name not in codes:
            faults.append(f"{path}:{no}: the row names {name}, which is no code")
            continue
        if codes[name] != len(rows) + 1:
            faults.append(f"{path}:{no}: the row of code {codes[name]} stands where code {len(rows) + 1} belongs")
        rows.append((codes[name], name, text))
    last = max(codes.values(), default=0)
    if not faults and len(rows) != last:
        faults.append(f"{path}: {len(rows)} rows of texts for codes up to {last}")
    if not rows:
        faults.append(f"{path}: no error texts found")
    return codes, rows, faults


def read_kinds(path):
    """(name, count) of each dimension kind; a list of faults."""
    kinds, faults = [], []
    for no, line in enumerate(pathlib.Path(path).read_text().splitlines(), 1):
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        parts = line.split()
        if len(parts) != 4 or not parts[2].isdigit() or not re.fullmatch(r"[A-Z0-9_]+", parts[1]):
            faults.append(f"{path}:{no}: expected number, name, count, address code")
            continue
        kinds.append((parts[1], int(parts[2])))
    return kinds, faults


def codes_module(codes, rows, kinds, values=()):
    out = [f"// {MARK.decode()}: written by the program at start; edit this line away to keep your own copy",
           "//",
           "// Written when the controller is built, from its own tables; do not edit.  The reply error",
           "// codes, each with the text its error reply carries, and the element count of each dimension",
           "// kind (how many racks, suction groups of a rack, circuits of a group, ... the plant holds), and",
           "// the named values of list-valued parameters (<PARAMETER>_<ENTRY>, as db_gen/param_values.h).",
           ""]
    for name, value in sorted(codes.items(), key=lambda c: c[1]):
        out.append(f"export const {name} = {value};")
    out.append("")
    out.append("// The text of each error code, by code.")
    out.append("export const ERROR_TEXTS = Object.freeze({")
    for value, _name, text in rows:
        out.append(f"  {value}: {json.dumps(text.encode().decode('unicode_escape'))},")
    out.append("});")
    out.append("")
    for name, count in kinds:
        out.append(f"export const DIM_SIZE_{name} = {count};")
    for parm, _source, named in values:
        out.append("")
        out.append(f"// The values of {parm}.")
        for name, value in named:
            out.append(f"export const {name} = {value};")
    return ("\n".join(out) + "\n").encode()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True)
    ap.add_argument("--errors", help="the header of the reply error codes and their texts")
    ap.add_argument("--kinds", help="the dimension kinds of the parameter data")
    ap.add_argument("--values", help="the list-valued parameters whose values are named")
    ap.add_argument("--params", help="the parameter data folder")
    ap.add_argument("--lists", help="the MMI's list tables")
    ap.add_argument("--list-names", help="the MMI's list names")
    ap.add_argument("files", nargs="+")
    a = ap.parse_args()
    made = []
    if a.errors or a.kinds:
        if not (a.errors and a.kinds):
            print("gen_client: --errors and --kinds go together", file=sys.stderr)
            return 1
        codes, rows, faults = read_errors(a.errors)
        kinds, kind_faults = read_kinds(a.kinds)
        faults += kind_faults
        values = []
        if a.values:
            values, value_faults = gen_param_values.read_values(a.values, a.params, a.lists, a.list_names)
            faults += value_faults
        if any(pathlib.Path(f).name == CODES_NAME for f in a.files):
            faults.append(f"{CODES_NAME} is written from the tables; the client may not hold one")
        if faults:
            for fault in faults:
                print(f"gen_client: {fault}", file=sys.stderr)
            return 1
        made.append((CODES_NAME, codes_module(codes, rows, kinds, values)))
    out = ["// Generated by tools/gen_client.py from web/client/; do not edit.",
           '#include "web/engine/client.h"', "", "namespace {"]
    rows = []
    files = [(pathlib.Path(f).name, f, None) for f in a.files] + [(n, n, d) for n, d in made]
    for k, (base, name, given) in enumerate(sorted(files)):
        data = given if given is not None else pathlib.Path(name).read_bytes()
        first = data.split(b"\n", 1)[0]
        if MARK not in first:
            print(f"gen_client: {name}: the first line lacks the mark '{MARK.decode()}'", file=sys.stderr)
            return 1
        out.append(f"const unsigned char file_{k}[] = {{")
        for i in range(0, len(data), 20):
            out.append("    " + ", ".join(str(b) for b in data[i:i + 20]) + ",")
        out.append("};")
        rows.append(f'    {{"{base}", file_{k}, sizeof file_{k}}},')
    out.append("}  // namespace")
    out.append("")
    out.append("const WEB_CLIENT_FILE web_client_files[] = {")
    out += rows
    out.append("};")
    out.append("const int32_t web_client_file_count = static_cast<int32_t>(sizeof web_client_files / "
               "sizeof web_client_files[0]);")
    out.append(f'const char web_client_mark[] = "{MARK.decode()}";')
    pathlib.Path(a.out).write_text("\n".join(out) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
