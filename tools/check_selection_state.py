#!/usr/bin/env python3
"""Checks that the web page's selection owns its state: the selection vector web_page_dim is
written only by the steps of web/engine/selection.cpp, and the request's number reader `Arg` has
one definition.

A page request's selection is computed and checked as one value (Web_selection_sane) before it
becomes web_page_dim; a write of the vector anywhere else changes the selection past its check.
Each later change (a tab's set-up, a link row, a default) is a named step of the selection that
checks the amended selection again before it stores it.

Counted as a write of web_page_dim, in the source files of the program's folders (tools/layers.py)
other than web/engine/selection.cpp:
  - an assignment of the vector, of an element or of its array (`=`, a compound assignment),
  - an increment or decrement of an element (prefix or postfix),
  - its address taken (`&web_page_dim`) other than into a pointer to const,
  - a reference bound to it other than a reference to const,
  - the vector passed to a function of the program's folders whose parameter at that place is a
    reference to a non-const DIMS_VECTOR (a function with an overload that takes it as const is
    left out).
Reads (an element read, a copy, a comparison, a reference or pointer to const) are not counted;
comments and string literals are left out.

Counted as a copy of `Arg`: a definition of `Arg(const XML_ARG*, int32_t)` anywhere in the
program's folders but web/engine/page.cpp, where its one definition is (declared in
web/engine/page.h).

usage: check_selection_state.py [source root]
"""
import pathlib
import re
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from check_position_indexes import code_of  # noqa: E402
from layers import LAYERS  # noqa: E402

SOURCES = (".h", ".cpp")
OWNER = "web/engine/selection.cpp"
ARG_HOME = "web/engine/page.cpp"
NAME = "web_page_dim"

USE = re.compile(r"(?<![\w.>])" + NAME + r"\b")
# What follows the name: an element or the member array and its element, then an assignment.
SUBSCRIPTS = r"(?:\s*\.\s*v)?(?:\s*\[[^\[\]]*(?:\[[^\[\]]*\][^\[\]]*)*\])*"
ASSIGNED = re.compile(SUBSCRIPTS + r"\s*(?:[-+*/%&|^]|<<|>>)?=(?!=)")
POSTFIX = re.compile(SUBSCRIPTS + r"\s*(?:\+\+|--)")
PREFIX = re.compile(r"(?:\+\+|--)\s*$")
# The start of the declaration a reference or pointer is bound in: `TYPE& x =` or `TYPE* x =`.
BOUND = re.compile(r"([\w:<>\s]*?)\b(\w+)\s*([&*])\s*(\w+)\s*[={(]\s*&?\s*$")
ARG_DEFINITION = re.compile(r"\bArg\s*\(\s*const\s+XML_ARG\s*\*\s*\w*\s*,\s*int32_t\s*\w*\s*\)\s*\{")
# A declaration or definition of a function with its parameter list.
FUNCTION = re.compile(r"\b([A-Z]\w*)\s*\(([^(){};]*)\)\s*(?:const\s*)?[;{]")
PARAM_NON_CONST_REF = re.compile(r"^(?!.*\bconst\b).*\bDIMS_VECTOR\s*&(?!&)")
PARAM_CONST_REF = re.compile(r"\bconst\b.*\bDIMS_VECTOR\s*&|\bDIMS_VECTOR\s+const\s*&")


def sources(root):
    found = []
    for row in LAYERS:
        for folder in row:
            base = root / folder
            if base.is_dir():
                found += sorted(p for p in base.rglob("*") if p.suffix in SOURCES and p.is_file())
    return found


def address_taken(before):
    """Whether the text before the name ends in a unary `&` (not `&&`, not a binary and)."""
    text = before.rstrip()
    if not text.endswith("&") or text.endswith("&&"):
        return False
    prev = text[:-1].rstrip()
    return not prev or not (prev[-1].isalnum() or prev[-1] in "_)]")


def line_of(code, at):
    return code.count("\n", 0, at) + 1


def statement_before(code, at):
    """The text of the statement before position `at`, back to its last `;`, `{` or `}`."""
    start = max(code.rfind(";", 0, at), code.rfind("{", 0, at), code.rfind("}", 0, at)) + 1
    return code[start:at]


def top_level_args(text):
    args, depth, begin = [], 0, 0
    for i, ch in enumerate(text):
        if ch in "([{<":
            depth += 1
        elif ch in ")]}>":
            depth -= 1
        elif ch == "," and depth == 0:
            args.append(text[begin:i])
            begin = i + 1
    args.append(text[begin:])
    return [a.strip() for a in args]


def reference_params(files):
    """{function: set of parameter places} of the program's functions that take a non-const
    DIMS_VECTOR reference there, those with a const overload at the place left out."""
    non_const, const = {}, {}
    for _path, code in files:
        for m in FUNCTION.finditer(code):
            for place, param in enumerate(top_level_args(m.group(2))):
                if PARAM_CONST_REF.search(param):
                    const.setdefault(m.group(1), set()).add(place)
                elif PARAM_NON_CONST_REF.search(param):
                    non_const.setdefault(m.group(1), set()).add(place)
    return {name: places - const.get(name, set()) for name, places in non_const.items()
            if places - const.get(name, set())}


def passed_by_reference(code, at, params):
    """The function the name at `at` is passed to whole at a non-const reference place, or None."""
    depth, i = 0, at - 1
    while i >= 0:
        ch = code[i]
        if ch in ")]":
            depth += 1
        elif ch in "[":
            if depth == 0:
                return None
            depth -= 1
        elif ch == "(":
            if depth == 0:
                break
            depth -= 1
        elif ch in ";{}":
            return None
        i -= 1
    if i < 0:
        return None
    m = re.search(r"(\w+)\s*$", code[:i])
    if not m or m.group(1) not in params:
        return None
    # The argument list up to its closing parenthesis.
    depth, j = 0, i + 1
    while j < len(code):
        if code[j] in "([{":
            depth += 1
        elif code[j] in ")]}":
            if depth == 0:
                break
            depth -= 1
        j += 1
    args = top_level_args(code[i + 1:j])
    for place, arg in enumerate(args):
        if arg == NAME and place in params[m.group(1)]:
            return m.group(1)
    return None


def writes_of(code, params):
    """(line, what) of every write of the vector in one file's code."""
    found = []
    for m in USE.finditer(code):
        before, after = code[:m.start()], code[m.end():]
        what = None
        if ASSIGNED.match(after):
            what = "assigned"
        elif POSTFIX.match(after) or PREFIX.search(before):
            what = "incremented or decremented"
        elif address_taken(before):
            bound = BOUND.search(statement_before(code, m.start()))
            if not (bound and bound.group(3) == "*" and re.search(r"\bconst\b", bound.group(1) + " " + bound.group(2))):
                what = "its address taken other than as a pointer to const"
        else:
            bound = BOUND.search(statement_before(code, m.start()))
            if bound and bound.group(3) == "&" and not re.search(r"\bconst\b", bound.group(1) + " " + bound.group(2)):
                what = "bound to a reference other than to const"
            else:
                called = passed_by_reference(code, m.start(), params)
                if called:
                    what = f"passed to {called} as a non-const reference"
        if what:
            found.append((line_of(code, m.start()), what))
    return found


def faults_of(root):
    files = [(p.relative_to(root).as_posix(), code_of(p.read_text(encoding="utf-8", errors="replace")))
             for p in sources(root)]
    params = reference_params(files)
    faults = []
    for path, code in files:
        if path != OWNER:
            faults += [f"{path}:{line}: {NAME} written outside the selection ({what}): make it a named step of "
                       f"{OWNER} that checks the amended selection again" for line, what in writes_of(code, params)]
        if path != ARG_HOME:
            faults += [f"{path}:{line_of(code, m.start())}: a second definition of Arg: use the one of "
                       f"{ARG_HOME} (web/engine/page.h)" for m in ARG_DEFINITION.finditer(code)]
    return faults


def main(argv):
    root = pathlib.Path(argv[1] if len(argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    faults = faults_of(root)
    for line in faults:
        print(line)
    if faults:
        return 1
    print(f"{NAME} is written only by {OWNER}; Arg is defined once")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
