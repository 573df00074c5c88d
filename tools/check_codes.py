#!/usr/bin/env python3
"""Checks that the reply error codes, the keyword codes, the plant sizes and the named parameter
values each keep their one home.

- Reply error codes live in the enum XML_ERROR of http/xmlreq.h, one name a code, with their
  texts in XML_ERROR_ROWS beside it.  Elsewhere in http/ and web/ no constant or enum member
  named as an error (ERR in its name) may hold a number of the codes, and no element's "error"
  attribute is written from a number in quotes.
- Keyword codes live in the rows (name, code) of http/xmlkey.h; each member of its enum
  XML_KEYWORD_CODE is named XK_ and its keyword and takes its code from that keyword's row.
  Elsewhere in http/, web/ and screens/ no constant or enum member named as a keyword code (XK_...
  or KW_...) is given a number: a copy that is mistyped reads another attribute than its name says.
- Plant sizes live in the generated db_gen/plant_sizes.h (from db/params/dim_kinds.txt).  No
  source of the program, its benchmarks or fuzz targets gives a constant named as a plant size
  (RACKS, SUCTION_GROUPS, CIRCUITS, ...) that size's number of its own; a test that pins a size
  keeps its number beside a static_assert against the generated one.  The web client's modules
  take theirs from the generated codes.js the same way: no module gives such a name a number.
- The values of list-valued parameters that pick a page or a step (the generic HVAC method, circuit
  kind and meter kind, the zoned leak detector, the generic rack, the water-cooled condenser) live
  in the generated db_gen/param_values.h and codes.js.  No source or client module outside tests/
  and tools/ gives a constant or enum member named as one of them (HVAC_GENERIC, CT_TYPE_GENERIC,
  LEAK_ZONED, COND_WATER, ...) that value.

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
# A row of the keywords' list: {"name", code...
KEYWORD_ROW = re.compile(r'\{"([a-z0-9_]+)", (\d+)\b')
# A member of the enum that takes its code from the row of a keyword.
KEYWORD_MEMBER = re.compile(r'\b(XK_[A-Z0-9_]+)\s*=\s*Xml_row_code\("([^"]*)"\)')
KEYWORD_MEMBER_PREFIX = "XK_"
# A constant or enum member named as a keyword code, given a number.
KEYWORD_CONSTANT = re.compile(r"\b((?:XK|KW)_[A-Z0-9_]+)\s*=\s*(\d+)\b")
SIZE_SKIP = ("tests", "build", "tools")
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


def code_faults(root):
    faults = []
    home = (root / CODE_HOME).read_text()
    codes = {int(v) for _n, v in ENUM_ROW.findall(home)}
    if not codes:
        return [f"{CODE_HOME}: no reply error codes found"]
    for folder in CODE_FOLDERS:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in (".cpp", ".h") or path.relative_to(root) == CODE_HOME:
                continue
            rel = path.relative_to(root)
            for no, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
                code = line.split("//", 1)[0]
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
    # In the home, each member of the enum takes its code from the row of its own keyword, and
    # none is given a number.
    lines = home.read_text(errors="replace").splitlines()
    names = {name for line in lines for name, _ in KEYWORD_ROW.findall(line.split("//", 1)[0])}
    for no, line in enumerate(lines, 1):
        code = line.split("//", 1)[0]
        for member, name in KEYWORD_MEMBER.findall(code):
            if name not in names:
                faults.append(f"{KEYWORD_HOME}:{no}: {member} takes the code of \"{name}\", which has no row")
            elif member != KEYWORD_MEMBER_PREFIX + name.upper():
                faults.append(f"{KEYWORD_HOME}:{no}: {member} takes the code of \"{name}\"; name it "
                              f"{KEYWORD_MEMBER_PREFIX + name.upper()}, or take the row of its own keyword")
        for member, value in KEYWORD_CONSTANT.findall(code):
            faults.append(f"{KEYWORD_HOME}:{no}: {member} = {value} is a keyword code outside the rows; "
                          f"take it from its row with Xml_row_code")
    for folder in KEYWORD_FOLDERS:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in (".cpp", ".h") or path.relative_to(root) == KEYWORD_HOME:
                continue
            rel = path.relative_to(root)
            for no, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
                for name, value in KEYWORD_CONSTANT.findall(line.split("//", 1)[0]):
                    faults.append(f"{rel}:{no}: {name} = {value} is a keyword code of its own; "
                                  f"name it from XML_KEYWORD_CODE in {KEYWORD_HOME}")
    return faults


def size_faults(root):
    faults = []
    kinds = read_kinds(root)
    sizes = [(re.compile(r"^%s%s$" % (SIZE_PREFIX, pattern)), kind) for pattern, kind in SIZE_NAMES]
    tops = [d for d in sorted(root.iterdir())
            if d.is_dir() and d.name not in SIZE_SKIP and not d.name.startswith((".", "build"))]

    def given(name, value):
        return [kind for pattern, kind in sizes if pattern.match(name) and kind in kinds and int(value) == kinds[kind]]

    for path in (p for top in tops for p in sorted(top.rglob("*"))):
        if not path.is_file():
            continue
        rel = path.relative_to(root)
        if path.suffix in (".cpp", ".h"):
            for no, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
                code = line.split("//", 1)[0]
                if "constexpr" not in code:
                    continue
                for m in SIZE_CONSTANT.finditer(code):
                    name, value = (m.group(1), m.group(2)) if m.group(1) else (m.group(3), m.group(4))
                    for kind in given(name, value):
                        faults.append(f"{rel}:{no}: {name} = {value} is the plant's size of its own; "
                                      f"take DIM_SIZE_{kind} from db_gen/plant_sizes.h")
        elif path.suffix == ".js" and rel.parent == CLIENT_FOLDER:
            for no, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
                for name, value in CLIENT_CONSTANT.findall(line.split("//", 1)[0]):
                    for kind in given(name, value):
                        faults.append(f"{rel}:{no}: {name} = {value} is the plant's size of its own; "
                                      f"import DIM_SIZE_{kind} from codes.js")
    return faults


# Named parameter values live in the generated db_gen/param_values.h (tools/gen_param_values.py,
# from db/params/value_names.txt and the MMI's list tables), and in the client's codes.js.  Each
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
VALUE_SKIP = ("tests", "build", "tools")
# A constant or enum member given a number.
VALUE_CONSTANT = re.compile(r"\b([A-Z][A-Z0-9_]*)\s*=\s*(\d+)\b")


def value_faults(root):
    """Local copies of the named parameter values: a constant or enum member of a source, or a
    client module's constant, named as one of them and given its number."""
    families = [(re.compile(pattern), value, name) for pattern, value, name in VALUE_NAMES]
    tops = [d for d in sorted(root.iterdir())
            if d.is_dir() and d.name not in VALUE_SKIP and not d.name.startswith((".", "build"))]
    faults = []
    for path in (p for top in tops for p in sorted(top.rglob("*")) if p.is_file()):
        rel = path.relative_to(root)
        if path.suffix in (".cpp", ".h"):
            found, where = VALUE_CONSTANT, "db_gen/param_values.h"
        elif path.suffix == ".js" and rel.parent == CLIENT_FOLDER:
            found, where = CLIENT_CONSTANT, "codes.js"
        else:
            continue
        for no, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            for local, value in found.findall(line.split("//", 1)[0]):
                for pattern, number, name in families:
                    if int(value) == number and pattern.fullmatch(local):
                        faults.append(f"{rel}:{no}: {local} = {value} is a parameter value of its own; "
                                      f"take {name} from {where}")
    return faults


def main(argv):
    root = pathlib.Path(argv[1]) if len(argv) > 1 else pathlib.Path(__file__).resolve().parent.parent
    faults = code_faults(root) + keyword_faults(root) + size_faults(root)
    faults += value_faults(root)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
