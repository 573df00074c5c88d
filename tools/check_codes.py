#!/usr/bin/env python3
"""Checks that the reply error codes, the keyword codes, the plant sizes, the named parameter
values the web client's modules use, the device category bits and a few lists each keep their one
home.

- Reply error codes live in the enum XML_ERROR of http/xmlreq.h, one name a code, with their
  texts in XML_ERROR_ROWS beside it.  Elsewhere in http/ and web/ no constant or enum member
  named as an error (ERR in its name) may hold a number of the codes, and no element's "error"
  attribute is written from a number in quotes.
- Keyword codes live in the list XML_KEYWORD_LIST of http/xmlkey.h, one row (ID, "name", code)
  a keyword, from which its enum XML_KEYWORD_CODE takes each member XK_ID: a row's ID is its name
  in capitals, and no XK_ name of the home is given a number outside the list.  Elsewhere in
  http/, web/ and screens/ no constant or enum member named as a keyword code (XK_... or KW_...)
  is given a number: a copy that is mistyped reads another attribute than its name says.
- Plant sizes live in the generated db_gen/plant_sizes.h (from db/params/dim_kinds.txt).  No
  source of the program, its benchmarks or fuzz targets gives a constant named as a plant size
  (RACKS, SUCTION_GROUPS, CIRCUITS, ...) that size's number of its own; a test that pins a size
  keeps its number beside a static_assert against the generated one.  The web client's modules
  take theirs from the generated codes.js the same way: no module gives such a name a number.
- The values of list-valued parameters that pick a page or a step (the generic HVAC method, circuit
  kind and meter kind, the zoned leak detector, the generic rack, the water-cooled condenser) reach
  the web client's modules through the generated codes.js: no module gives a constant named as one
  of them (HVAC_GENERIC, CIRCUIT_GENERIC, LEAK_ZONED, COND_WATER, ...) that value.  The program's
  sources hold these values in the generated types of db_gen/param_values.h, which refuse a number.
- Device category bits live in db/devcategory.h: no constant named as one is given its bits
  elsewhere, and whatever a constant is named, it is a copy when its number is written in digits
  and it is compared with, tested against, assigned from or stored into a device's category word;
  a bare number compared with one is a copy too: see the blocks above category_faults and
  category_use_faults.
- Status types live in web/engine/status_types.h, and the program's folders count the compressors
  of a group, the node places, the calculated points, the schedules and the point slots by the
  generated sizes: see the block above main.
- The alarm lists' classes and the node status screen's views keep their one list each: see the
  block above main.

It prints one line per fault and fails when there is any.

usage: check_codes.py [ROOT]   (the source tree; default: the tree this script is in)
"""
import pathlib
import re
import sys

CODE_HOME = pathlib.Path("http/xmlreq.h")
CODE_FOLDERS = ("http", "web")
KEYWORD_HOME = pathlib.Path("http/xmlkey.h")
KEYWORD_FOLDERS = ("http", "web", "screens")
# A row of the keywords' list: KEY(ID, "name", code), or CHANGE(...) or AGAIN(...) alike.
KEYWORD_ROW = re.compile(r'\b(?:KEY|CHANGE|AGAIN)\(\s*(\w+)\s*,\s*"([^"]*)"\s*,\s*(\d+)\s*\)')
# The enum names a row's code with this prefix and the row's ID.
KEYWORD_MEMBER_PREFIX = "XK_"
# A constant or enum member named as a keyword code, given a number.
KEYWORD_CONSTANT = re.compile(r"\b((?:XK|KW)_[A-Z0-9_]+)\s*=\s*(\d+)\b")
SIZE_SKIP = ("tests", "build", "tools")
# A constant or enum member given a number: its name says which family's copy it would be.
NAMED_NUMBER = re.compile(r"\b([A-Z][A-Z0-9_]*)\s*=\s*(\d+)\b")
ENUM_ROW = re.compile(r"^\s+(XE_[A-Z0-9_]+) = (\d+),", re.M)
# A constant or enum member named as a reply error (XML_ERR_..., MON_ERR_..., ERR_...), given a
# number.
ERROR_CONSTANT = re.compile(r"\b((?:[A-Z0-9]+_)?ERR_[A-Z0-9_]+)\s*=\s*(\d+)\b")
QUOTED_ERROR = re.compile(r'"error",\s*"(\d+)"')
# Names of plant sizes (with a module's prefix or none) and the dimension kind each one counts.
SIZE_PREFIX = r"(?:RF_|REFR_|XML_|MONITOR_|CONDENSER_)?"
SIZE_NAMES = (
    (r"RACKS(?:_MAX)?", "RK"),
    (r"(?:SUCTION_GROUPS|SCTN_GRPS|GROUPS_PER_RACK|SG_PER_RACK|SLOTS_PER_RACK)", "SG"),
    (r"CIRCUITS(?:_PER_GROUP)?", "CT"),
    (r"CASES", "CA"),
    (r"(?:HVAC_UNITS|UNITS_AH)", "AH"),
    (r"(?:LIGHT|LITE|LIGHTING)_ZONES", "LZ"),
    (r"(?:LIGHT|LITE)_PANELS", "LP"),
    (r"(?:EMON_)?METERS", "EM"),
    (r"DRIVES_PER_GROUP", "RFDRV"),
    (r"COMPRESSORS_PER_GROUP", "CP"),
    (r"UNLOADERS", "UL"),
    (r"COND_FANS", "FN"),
    (r"EXHAUST_FANS", "EF"),
    (r"EVAP_PUMPS", "PP"),
    (r"SUBCOOLERS", "SC"),
    (r"SUBC_VALVES", "SCV"),
    (r"SUBC_STAGES", "SCS"),
    (r"EVAPORATORS", "CA"),
    (r"LEAK_DETECTORS", "LEAK"),
    (r"LEAK_ZONES", "ZONE"),
    (r"LEAK_SHUNTS", "SHNT"),
    (r"HVAC_SENSORS", "HS"),
    (r"HVAC_COOL_STAGES", "CLS"),
    (r"HVAC_AUX_STAGES", "AUXHS"),
    (r"HVAC_RECLAIM_STAGES", "AHHRS"),
    (r"HVAC_COND_FANS", "SCCF"),
    (r"HOLIDAYS", "HD"),
    (r"(?:DEV_GROUPS|GROUPS_MAX)", "GROUP"),
    (r"(?:GSP_)?ENTRIES_DEFROST", "SCHED"),
    (r"DIGI_POINTS", "DIGI"),
    (r"ANLG_POINTS", "ANLG"),
    (r"CAL_POINTS", "CALPT"),
    (r"MIS_RO_COUNT", "MISRO"),
    (r"(?:GN_NODES|OCTL_SLOTS)", "OCTL"),
    (r"OCTL_PARMS", "GPARM"),
    (r"PANEL_CIRCUITS", "LPCIR"),
)
SIZE_CONSTANT = re.compile(r"\bconstexpr\s+[a-z0-9_]+\s+([A-Z0-9_]+)\s*=\s*(\d+)\b|,\s*([A-Z0-9_]+)\s*=\s*(\d+)\b")
# The web client's modules, which give a constant its number as `const NAME = 12;`.
CLIENT_FOLDER = pathlib.Path("web/client")
CLIENT_CONSTANT = re.compile(r"\bconst\s+([A-Z0-9_]+)\s*=\s*(\d+)\s*;")


def read_kinds(root):
    kinds = {}
    for line in (root / "db" / "params" / "dim_kinds.txt").read_text().splitlines():
        parts = line.split("#", 1)[0].split()
        if len(parts) == 4:
            kinds[parts[1]] = int(parts[2])
    return kinds


def _lines(path):
    """The lines of a file, read once however many families look at it."""
    lines = _READ.get(path)
    if lines is None:
        lines = _READ[path] = path.read_text(errors="replace").splitlines()
    return lines


_READ = {}


def source_lines(root, folders=None, skip=(), suffixes=(".cpp", ".h"), homes=()):
    """(path below root, line number, code) of each line of the sources below `folders`, or below
    every top folder of the tree but `skip` (and hidden and build folders) when none are given: the
    code is the line up to its comment; the homes are left out."""
    if folders is None:
        tops = [d for d in sorted(root.iterdir())
                if d.is_dir() and d.name not in skip and not d.name.startswith((".", "build"))]
    else:
        tops = [root / f for f in folders if (root / f).is_dir()]
    homes = set(homes)
    for path in (p for top in tops for p in sorted(top.rglob("*"))):
        rel = path.relative_to(root)
        if path.suffix not in suffixes or rel in homes or not path.is_file():
            continue
        for no, line in enumerate(_lines(path), 1):
            yield rel, no, line.split("//", 1)[0]


def client_lines(root):
    """The lines of the web client's own modules, as source_lines gives them."""
    return ((rel, no, code) for rel, no, code in source_lines(root, (str(CLIENT_FOLDER),), suffixes=(".js",))
            if rel.parent == CLIENT_FOLDER)


def code_faults(root):
    faults = []
    home = (root / CODE_HOME).read_text()
    codes = {int(v) for _n, v in ENUM_ROW.findall(home)}
    if not codes:
        return [f"{CODE_HOME}: no reply error codes found"]
    for rel, no, code in source_lines(root, CODE_FOLDERS, homes=(CODE_HOME,)):
        for name, value in ERROR_CONSTANT.findall(code):
            if int(value) in codes and int(value) != 0:
                faults.append(f"{rel}:{no}: {name} = {value} is a reply error code of its own; "
                              f"name it from XML_ERROR in {CODE_HOME}")
        for value in QUOTED_ERROR.findall(code):
            if int(value) in codes and int(value) != 0:
                faults.append(f"{rel}:{no}: error code {value} written in quotes; "
                              f"write it from XML_ERROR in {CODE_HOME}")
    return faults


def keyword_faults(root):
    home = root / KEYWORD_HOME
    if not home.is_file() or not KEYWORD_ROW.search(home.read_text()):
        return [f"{KEYWORD_HOME}: no keyword codes found"]
    faults = []
    # In the home, each row's ID is its keyword in capitals (the enum names its code XK_ and the
    # ID), and no XK_ or KW_ name is given a number outside the list.
    for no, line in enumerate(home.read_text(errors="replace").splitlines(), 1):
        code = line.split("//", 1)[0]
        for ident, name, _value in KEYWORD_ROW.findall(code):
            if ident != name.upper():
                faults.append(f"{KEYWORD_HOME}:{no}: the row of \"{name}\" names its code "
                              f"{KEYWORD_MEMBER_PREFIX + ident}; give it the ID {name.upper()}")
        for member, value in KEYWORD_CONSTANT.findall(code):
            faults.append(f"{KEYWORD_HOME}:{no}: {member} = {value} is a keyword code outside the list; "
                          f"give its keyword a row of XML_KEYWORD_LIST")
    for rel, no, code in source_lines(root, KEYWORD_FOLDERS, homes=(KEYWORD_HOME,)):
        for name, value in KEYWORD_CONSTANT.findall(code):
            faults.append(f"{rel}:{no}: {name} = {value} is a keyword code of its own; "
                          f"name it from XML_KEYWORD_CODE in {KEYWORD_HOME}")
    return faults


def size_faults(root):
    faults = []
    kinds = read_kinds(root)
    sizes = [(re.compile(r"^%s%s$" % (SIZE_PREFIX, pattern)), kind) for pattern, kind in SIZE_NAMES]

    def given(name, value):
        return [kind for pattern, kind in sizes if pattern.match(name) and kind in kinds and int(value) == kinds[kind]]

    for rel, no, code in source_lines(root, skip=SIZE_SKIP):
        if "constexpr" not in code:
            continue
        for m in SIZE_CONSTANT.finditer(code):
            name, value = (m.group(1), m.group(2)) if m.group(1) else (m.group(3), m.group(4))
            for kind in given(name, value):
                faults.append(f"{rel}:{no}: {name} = {value} is the plant's size of its own; "
                              f"take DIM_SIZE_{kind} from db_gen/plant_sizes.h")
    for rel, no, code in client_lines(root):
        for name, value in CLIENT_CONSTANT.findall(code):
            for kind in given(name, value):
                faults.append(f"{rel}:{no}: {name} = {value} is the plant's size of its own; "
                              f"import DIM_SIZE_{kind} from codes.js")
    return faults


# Named parameter values reach the client's modules through the generated codes.js
# (tools/gen_param_values.py, from db/params/value_names.txt and the MMI's list tables).  Each
# family: the names a local copy goes by (matched whole), the value, and the generated name.
VALUE_NAMES = (
    (r"(?:HVAC_(?:CNTL_)?)?METHOD_(?:GENERIC|GN)|HVAC_(?:GENERIC|GN)", 7, "HVAC_CNTL_MTHD_GENERIC"),
    (r"(?:CIRCUIT|CT)(?:_TYPE|_KIND)?_(?:GENERIC|GN)(?:_NODE)?|GENERIC_CIRCUIT|TYPE_(?:GENERIC|GN)", 6,
     "RFCT_TYPE_GENERIC"),
    (r"(?:EMON|METER)(?:_TYPE|_KIND)?_(?:GENERIC|GN)|METER_ON_GENERIC_NODE|TYPE_GENERIC", 5,
     "EMON_IS_AN_EMON_GENERIC"),
    (r"LEAK(?:_TYPE)?_(?:ZONED|HGM|SYSTEM|DETECTOR)", 1, "GLOB_LEAK_TYPE_HGM"),
    (r"RACK(?:_TYPE)?_(?:GENERIC(?:_PACK)?|PACK)", 2, "REFR_TYPE_OF_RACK_GENERIC"),
    (r"(?:COND(?:_STYLE)?|STYLE)_WATER(?:_COOLED)?", 3, "RFCD_COND_STYLE_WATER_COOLED"),
)


def value_faults(root):
    """Local copies of the named parameter values: a client module's constant named as one of them
    and given its number."""
    families = [(re.compile(pattern), value, name) for pattern, value, name in VALUE_NAMES]
    faults = []
    for rel, no, code in client_lines(root):
        for local, value in CLIENT_CONSTANT.findall(code):
            for pattern, number, name in families:
                if int(value) == number and pattern.fullmatch(local):
                    faults.append(f"{rel}:{no}: {local} = {value} is a parameter value of its own; "
                                  f"take {name} from codes.js")
    return faults


# Device category bits live in db/devcategory.h.  Elsewhere in the program, its tests, benchmarks
# and fuzz targets no constant or enum member named as one of them is given one or more of the
# family's bits: a copy that is mistyped tests another bit than its name says.
CATEGORY_HOME = pathlib.Path("db/devcategory.h")
CATEGORY_ROW = re.compile(r"\bDEV_CATEGORY[12]_[A-Z0-9_]+ = (0x[0-9A-Fa-f]+)\b")
# A constant named as a category bit (CATEGORY_RACK, CAT_HVAC, SUBCATEGORY_GROUPED, DRIVE_CATEGORY),
# given a number that is one or more of the family's bits.
CATEGORY_WHAT = (r"(?:EVAP|EVAPS|EVAPORATOR|EVAPORATORS|CASE|CIRCUIT|PACK|RACK|SUCTION|NO_EVAPS|NOT_SCHEDULED|"
                 r"HVAC|HVAC_UNIT|METER|ENERGY_METER|DRIVE|MULTI_EVAP|EVAP_GROUPS|EVAP_OR_PACK|GROUPED)")
CATEGORY_CONSTANT = re.compile(
    r"\b([A-Z0-9_]*?(?:CAT|CATEGORY[12]?|DEVLIST)_%s|%s_CATEGORY)\s*=\s*(0[xX][0-9A-Fa-f]+|\d+)\b"
    % (CATEGORY_WHAT, CATEGORY_WHAT))
CATEGORY_WHERE = f"DEV_CATEGORY1_/DEV_CATEGORY2_ in {CATEGORY_HOME}"
CODE_SKIP = ("build", "tools")


def read_category_bits(root):
    """All the bits the home gives the category words, or 0."""
    home = root / CATEGORY_HOME
    bits = 0
    for value in CATEGORY_ROW.findall(home.read_text() if home.is_file() else ""):
        bits |= int(value, 16)
    return bits


def category_faults(root):
    bits = read_category_bits(root)
    if not bits:
        return [f"{CATEGORY_HOME}: no device category bits found"]
    faults = []
    for rel, no, code in source_lines(root, skip=CODE_SKIP, homes=(CATEGORY_HOME,)):
        for name, value in CATEGORY_CONSTANT.findall(code):
            number = _number(value)
            if number and number & ~bits == 0:
                faults.append(f"{rel}:{no}: {name} = {value} is a device category bit of its own; "
                              f"name it from {CATEGORY_WHERE}")
    return faults


# Category bits found by use.  Whatever a constant is called, it is a copy of the bits when its
# number is written in digits and it meets a device's category word: it is compared with one,
# tested against one with `&`, or assigned from or stored into one; a switch on a word compares it
# with each of its case labels.  A bare number compared with or tested against a word is a copy
# too.  A word is `Dev_category(...)` or `octl_generic_category`, or a name of its sort (`cat`,
# `category1`) that a function's body tests against a DEV_CATEGORY name or assigns from a word
# (`cat` after `cat & DEV_CATEGORY1_PACK`, `cat = Dev_category(s, 0)`), in that body only: one
# function's `cat` may be another's category of something else.  A bare number in a case label is
# left to the reader.  The analysis reads one line at a time: a condition broken over lines is read
# in its parts.
USE_OPERATOR = re.compile(r"(?<![<>=!&|+\-*/%^~])(==|!=|=(?!=)|&(?![&=]))")
USE_NUMBER = re.compile(r"(0[xX][0-9A-Fa-f]+|\d+)[uUlL]*\b")
USE_NAME = re.compile(r"[A-Z][A-Z0-9_]*")
USE_SWITCH = re.compile(r"\bswitch\s*\(")
USE_CASE = re.compile(r"\bcase\s+([A-Za-z_][\w:]*|\d+)\s*:")
# A constant given its number in digits: a constexpr or const, an enum member, a #define.
USE_DEFINED = re.compile(r"\b([A-Z][A-Z0-9_]*)\s*=\s*(0[xX][0-9A-Fa-f]+|\d+)[uUlL]*\s*[,;}]|"
                         r"^\s*#\s*define\s+([A-Z][A-Z0-9_]*)\s+\(?(0[xX][0-9A-Fa-f]+|\d+)\)?\s*$")
CATEGORY_SOURCES = re.compile(r"(?:^|[^\w])Dev_category\(|\boctl_generic_category\b")
# The names a block may hold a word in, and the home's names it may be tested against.
CATEGORY_INFERRED = re.compile(r"(?:^|[.>_])(?:cat|category)[12]?$")
CATEGORY_NAME_PREFIX = "DEV_CATEGORY"
# A file that names none of these holds no word.
CATEGORY_WORDS = re.compile(r"Dev_category|octl_generic_category|DEV_CATEGORY")


def _strip_code(text):
    """The file's text with its comments and the insides of its string and character literals
    blanked, line breaks kept."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("".join(ch if ch == "\n" else " " for ch in text[i:j]))
            i = j
        elif c in "\"'" and not (c == "'" and i > 0 and text[i - 1].isalnum()):
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + " " * (min(j, n) - i - 1) + (c if j < n and text[j] == c else ""))
            i = j + 1 if j < n and text[j] == c else j
        else:
            out.append(c)
            i += 1
    return "".join(out)


_BRACKETS = {"(": ")", "[": "]", ")": "(", "]": "["}


def _match(s, j, step):
    """The place of the bracket that closes (step 1) or opens (step -1) the one at j: -1 when an
    opening one is missing, the line's last place when a closing one is."""
    here, other, depth = s[j], _BRACKETS[s[j]], 0
    while 0 <= j < len(s):
        depth += (s[j] == here) - (s[j] == other)
        if depth == 0:
            return j
        j += step
    return -1 if step < 0 else len(s) - 1


def _operand_before(s, i):
    """The operand that ends just before position i: a name, a member chain, a call or an index."""
    j = i - 1
    while j >= 0 and s[j] == " ":
        j -= 1
    end = j + 1
    while j >= 0:
        if s[j] in ")]":
            j = _match(s, j, -1)
            if j < 0:
                return ""
            j -= 1
            continue
        if s[j].isalnum() or s[j] == "_":
            while j >= 0 and (s[j].isalnum() or s[j] == "_"):
                j -= 1
            if j >= 0 and s[j] == ".":
                j -= 1
                continue
            if j >= 1 and s[j - 1:j + 1] in ("->", "::"):
                j -= 2
                continue
        break
    return s[j + 1:end].replace(" ", "")


def _operand_after(s, i):
    """The operand that starts at position i (after spaces): a number, or a name with its members,
    calls and indexes."""
    while i < len(s) and s[i] == " ":
        i += 1
    m = USE_NUMBER.match(s, i)
    if m and not (i > 0 and (s[i - 1].isalnum() or s[i - 1] == "_")):
        return m.group(1)
    start = i
    while i < len(s):
        if s[i].isalnum() or s[i] == "_":
            while i < len(s) and (s[i].isalnum() or s[i] == "_"):
                i += 1
            if i < len(s) and s[i] in "([":
                i = _match(s, i, 1) + 1
            if i < len(s) and s[i] == ".":
                i += 1
                continue
            if s[i:i + 2] in ("->", "::"):
                i += 2
                continue
        break
    return s[start:i].replace(" ", "")


def _meetings(code):
    """(left operand, operator, right operand) of each comparison, assignment and bit test of a line."""
    for m in USE_OPERATOR.finditer(code):
        left, right = _operand_before(code, m.start()), _operand_after(code, m.end())
        if left and right:
            yield left, m.group(1), right


def _number(text):
    return int(text, 16) if text[:2].lower() == "0x" else int(text)


def _scopes(lines):
    """The number of each line's outermost block (a function's body, a record), namespaces left
    out: a name a file infers to hold a source holds it only in the block it was inferred in."""
    scopes, depth, scope = [], 0, 0
    for code in lines:
        opens = code.count("{") - (1 if re.match(r"\s*(?:namespace\b|extern\s+\"C)", code) else 0)
        if depth == 0 and opens > 0:
            scope += 1
        scopes.append(scope if depth > 0 or opens > 0 else 0)
        depth = max(0, depth + opens - code.count("}") +
                    (1 if re.match(r"\s*\}\s*(?://.*)?$", code) and depth == 0 else 0))
    return scopes


def _file_sources(meetings, scopes):
    """The test whether an operand of a line holds a category word: a fixed source, or a name of the
    sort that the line's block tests against a name of the home or assigns from a word."""
    sources = set()
    for no, left, op, right in meetings:
        for a, b in ((left, right), (right, left)):
            if ((op != "=" or a is left) and b.startswith(CATEGORY_NAME_PREFIX) and USE_NAME.fullmatch(b)
                    and CATEGORY_INFERRED.search(a)):
                sources.add((scopes[no - 1], a))
    grown = True
    while grown:
        grown = False
        for no, left, op, right in meetings:
            key = (scopes[no - 1], left)
            if op == "=" and key not in sources and CATEGORY_INFERRED.search(left) and (
                    CATEGORY_SOURCES.search(right) or (scopes[no - 1], right) in sources):
                sources.add(key)
                grown = True
    return lambda operand, no: bool(CATEGORY_SOURCES.search(operand)) or (scopes[no - 1], operand) in sources


def _file_meets(lines, meetings, is_source):
    """(line, word, operator, other operand) of each place a word meets something: an operator, or a
    case label of a switch on the word."""
    by_line = {}
    for m in meetings:
        by_line.setdefault(m[0], []).append(m)
    meets = []
    switch = None   # the brace depth of a switch on a word, and its subject
    depth = 0
    for no, code in enumerate(lines, 1):
        for _no, left, op, right in by_line.get(no, ()):
            if is_source(left, no):
                meets.append((no, left, op, right))
            elif op != "=" and is_source(right, no):
                meets.append((no, right, op, left))
        if switch is None:
            m = USE_SWITCH.search(code)
            if m:
                inner = code[m.end():_match(code, m.end() - 1, 1)].replace(" ", "")
                if is_source(inner, no):
                    switch = (depth, inner)
        else:
            for label in USE_CASE.findall(code):
                meets.append((no, switch[1], "case", label))
        depth += code.count("{") - code.count("}")
        if switch is not None and depth <= switch[0] and "}" in code:
            switch = None
    return meets


def category_use_faults(root):
    bits = read_category_bits(root)
    if not bits:
        return []   # category_faults reports the empty home

    def is_bits(value):
        return value != 0 and value & ~bits == 0

    files = []
    defined = {}
    for rel in dict.fromkeys(rel for rel, _no, _code in source_lines(root, skip=CODE_SKIP)):
        text = _strip_code("\n".join(_lines(root / rel)))
        lines = text.split("\n")
        if rel != CATEGORY_HOME and CATEGORY_WORDS.search(text):
            files.append((rel, lines))
        for no, code in enumerate(lines, 1):
            for m in USE_DEFINED.finditer(code):
                name, value = (m.group(1), m.group(2)) if m.group(1) else (m.group(3), m.group(4))
                defined.setdefault(name, []).append((rel, no, _number(value)))
    found = {}
    for rel, lines in files:
        meetings = [(no, *m) for no, code in enumerate(lines, 1) for m in _meetings(code)]
        is_source = _file_sources(meetings, _scopes(lines))
        for no, source, op, other in _file_meets(lines, meetings, is_source):
            if USE_NUMBER.fullmatch(other):
                if op not in ("=", "case") and is_bits(_number(other)):
                    found.setdefault((rel, no, other), (
                        f"{rel}:{no}: {source} {op} {other} meets a device category bit with a bare number; "
                        f"name it from {CATEGORY_WHERE}"))
            elif USE_NAME.fullmatch(other) and not other.startswith(CATEGORY_NAME_PREFIX):
                local = [d for d in defined.get(other, ()) if d[0] == rel]
                shared = [d for d in defined.get(other, ()) if d[0].suffix == ".h"]
                for drel, dno, value in local or shared:
                    if is_bits(value):
                        found.setdefault((drel, dno, other), (
                            f"{drel}:{dno}: {other} = {value} is a device category bit of its own (it meets "
                            f"{source} at {rel}:{no}); name it from {CATEGORY_WHERE}"))
    return sorted(found.values(), key=lambda t: (t.split(":")[0], int(t.split(":")[1])))


# Status types live in web/engine/status_types.h, one constant a type (STYPE_... = N).  Elsewhere in
# the folders that can see it no constant or enum member named as a status type (STYPE in its name,
# STATUS_TYPE, or ST_ and the name of a type of the list, as ST_HVAC) is given a number of the list:
# a second list drifts from the one the client and the page engine read.
STATUS_TYPE_HOME = pathlib.Path("web/engine/status_types.h")
STATUS_TYPE_FOLDERS = ("web", "screens", "vip", "win")
STATUS_TYPE_ROW = re.compile(r"^constexpr\s+int32_t\s+STYPE_([A-Z0-9_]+)\s*=\s*(\d+)\s*;", re.M)
STATUS_TYPE_NAME = re.compile(r"^(?:[A-Z0-9_]*_)?(?:STYPE|STATUS_TYPE)(?:_[A-Z0-9_]*)?$")
# Counts that are the plant's dimensions, held by name and number in every folder of the program,
# its benchmarks and fuzz targets: a constant named as one of them may not give that dimension's
# count a number of its own.  A name that is a marker or a byte's limit rather than a count
# (ANY_..., ..._NONE, BYTE_...) is let through.  The folders below the database's cannot include
# the generated sizes and are not walked.
DIMENSION_SKIP = SIZE_SKIP + ("host", "kernel")
DIMENSION_NAMES = (
    (r"(?:[A-Z0-9]+_)*COMPRESSORS(?:_[A-Z0-9]+)*", ("CP",)),
    (r"(?:[A-Z0-9]+_)*(?:NODES?|NODE_[A-Z0-9_]+)", ("OCTL", "NODE")),
    (r"(?:[A-Z0-9]+_)*(?:CALC?_?(?:POINTS?|PTS?|NODES)|CALCULATIONS|CALPT)(?:_[A-Z0-9]+)*", ("CALPT",)),
    (r"(?:[A-Z0-9]+_)*SCHEDULES?(?:_[A-Z0-9]+)*", ("GSP",)),
    (r"(?:[A-Z0-9]+_)*(?:POINTS?|PTLIST|BPIDX)(?:_[A-Z0-9]+)*", ("BPIDX", "DIGI", "ANLG")),
)
DIMENSION_MARKER = re.compile(r"(?:^|_)(?:NONE|INVALID|ANY|FREE|UNUSED|BYTE|BYTES|ROLE|IDLE|SIZE|TEXT)(?:_|$)")


def status_type_faults(root):
    home = root / STATUS_TYPE_HOME
    if not home.is_file():
        return []
    rows = STATUS_TYPE_ROW.findall(home.read_text())
    if not rows:
        return [f"{STATUS_TYPE_HOME}: no status types found"]
    values = {int(v) for _n, v in rows}
    suffixes = {n for n, _v in rows}
    faults = []
    for rel, no, code in source_lines(root, STATUS_TYPE_FOLDERS, homes=(STATUS_TYPE_HOME,)):
        for name, value in NAMED_NUMBER.findall(code):
            named = STATUS_TYPE_NAME.match(name) or (name.startswith("ST_") and name[3:] in suffixes)
            if named and int(value) in values:
                faults.append(f"{rel}:{no}: {name} = {value} is a status type of its own; "
                              f"name it from {STATUS_TYPE_HOME}")
    return faults


def dimension_faults(root):
    kinds = read_kinds(root)
    sizes = [re.compile(r"^%s%s$" % (SIZE_PREFIX, pattern)) for pattern, _kind in SIZE_NAMES]
    counts = [(re.compile(r"^%s$" % pattern), [k for k in names if k in kinds]) for pattern, names in DIMENSION_NAMES]
    faults = []
    for rel, no, code in source_lines(root, skip=DIMENSION_SKIP):
        if "constexpr" not in code:
            continue
        for m in SIZE_CONSTANT.finditer(code):
            name, value = (m.group(1), m.group(2)) if m.group(1) else (m.group(3), m.group(4))
            if DIMENSION_MARKER.search(name) or any(s.match(name) for s in sizes):
                continue
            for pattern, names in counts:
                held = [k for k in names if pattern.match(name) and int(value) == kinds[k]]
                if held:
                    faults.append(f"{rel}:{no}: {name} = {value} is the plant's dimension of its own; "
                                  f"take DIM_SIZE_{held[0]} from db_gen/plant_sizes.h")
                    break
    return faults


# The classes of the alarm configuration list (list_class) are the alarm classes of ALARM_CLASS and
# the lists that gather several (ALARM_LIST_...), both in db/alarmclass.h; the views
# of the node status screen (syst_node_stat_display) are screens/common/node_status_views.h.  In the
# web's and the screens' folders no constant named as a list class (CLASS_..., LIST_CLASS_...,
# ALARM_CLASS_...) or a node view (NODE_VIEW_..., NODE_TYPE_FILTER_...) is given a number of its
# list: a copy drifts from the list the alarm code builds or the status screen shows.  The number
# list_class holds is a plain integer (a class's number or a gathering list's), so the type of the
# alarm classes does not hold these copies.
LIST_CODE_FOLDERS = ("web", "screens")
LIST_CLASS_HOMES = (pathlib.Path("db/alarmclass.h"),)
LIST_CLASS_ROW = re.compile(r"\b(?:ALARM_CLASS|ALARM_LIST)_[A-Z0-9_]+\s*=\s*(\d+)\b")
LIST_CLASS_NAME = re.compile(r"^(?:LIST_|ALARM_)?CLASS_[A-Z0-9_]+$")
NODE_VIEW_HOME = pathlib.Path("screens/common/node_status_views.h")
NODE_VIEW_ROW = re.compile(r"\bNODE_VIEW_[A-Z0-9_]+\s*=\s*(\d+)\b")
NODE_VIEW_NAME = re.compile(r"^(?:NODE_VIEW|NODE_TYPE_FILTER)_[A-Z0-9_]+$")


def list_code_faults(root):
    faults, families = [], []
    homes = ((LIST_CLASS_HOMES, LIST_CLASS_ROW, LIST_CLASS_NAME, "an alarm list class", "alarm list classes",
              "ALARM_CLASS in db/alarmclass.h"),
             ((NODE_VIEW_HOME,), NODE_VIEW_ROW, NODE_VIEW_NAME, "a node status view", "node status views",
              str(NODE_VIEW_HOME)))
    for paths, row, name, what, plural, where in homes:
        present = [root / p for p in paths if (root / p).is_file()]
        if not present:
            continue
        numbers = {int(v) for p in present for v in row.findall(p.read_text())}
        if not numbers:
            faults.append(f"{paths[0]}: no {plural} found")
            continue
        families.append((name, numbers, what, where))
    for rel, no, code in source_lines(root, LIST_CODE_FOLDERS, homes=(NODE_VIEW_HOME,)):
        for name, value in NAMED_NUMBER.findall(code):
            for pattern, numbers, what, home in families:
                if pattern.match(name) and int(value) in numbers:
                    faults.append(f"{rel}:{no}: {name} = {value} is {what} of its own; name it from {home}")
    return faults


def main(argv):
    root = pathlib.Path(argv[1]) if len(argv) > 1 else pathlib.Path(__file__).resolve().parent.parent
    faults = code_faults(root) + keyword_faults(root) + size_faults(root)
    faults += value_faults(root)
    faults += category_faults(root)
    faults += category_use_faults(root)
    faults += status_type_faults(root)
    faults += dimension_faults(root)
    faults += list_code_faults(root)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
