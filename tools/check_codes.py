#!/usr/bin/env python3
"""Checks that the reply error codes, the keyword codes and the plant sizes each keep their one
home.

- Reply error codes live in the enum XML_ERROR of http/xmlreq.h, one name a code, with their
  texts in XML_ERROR_ROWS beside it.  Elsewhere in http/ and web/ no constant or enum member
  named as an error (ERR in its name) may hold a number of the codes, and no element's "error"
  attribute is written from a number in quotes.
- Keyword codes live in the enum XML_KEYWORD_CODE of http/xmlkey.h, each named XK_ and its
  keyword.  Elsewhere in http/, web/ and screens/ no constant or enum member named as a keyword
  code (XK_... or KW_...) is given a number: a copy that is mistyped reads another attribute than
  its name says.
- Plant sizes live in the generated db_gen/plant_sizes.h (from db/params/dim_kinds.txt).  No
  source of the program, its benchmarks or fuzz targets gives a constant named as a plant size
  (RACKS, SUCTION_GROUPS, CIRCUITS, ...) that size's number of its own; a test that pins a size
  keeps its number beside a static_assert against the generated one.  The web client's modules
  take theirs from the generated codes.js the same way: no module gives such a name a number.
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
KEYWORD_ROW = re.compile(r"\b(XK_[A-Z0-9_]+) = (\d+)\b")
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


# Status types live in web/engine/status_types.h, one constant a type (STYPE_... = N).  Elsewhere in
# the folders that can see it no constant or enum member named as a status type (STYPE in its name,
# STATUS_TYPE, or ST_ and the name of a type of the list, as ST_HVAC) is given a number of the list:
# a second list drifts from the one the client and the page engine read.
STATUS_TYPE_HOME = pathlib.Path("web/engine/status_types.h")
STATUS_TYPE_FOLDERS = ("web", "screens", "vip", "win")
STATUS_TYPE_ROW = re.compile(r"^constexpr\s+int32_t\s+STYPE_([A-Z0-9_]+)\s*=\s*(\d+)\s*;", re.M)
STATUS_TYPE_CONSTANT = re.compile(r"\b([A-Z][A-Z0-9_]*)\s*=\s*(\d+)\b")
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
    for folder in STATUS_TYPE_FOLDERS:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in (".cpp", ".h") or path.relative_to(root) == STATUS_TYPE_HOME:
                continue
            rel = path.relative_to(root)
            for no, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
                for name, value in STATUS_TYPE_CONSTANT.findall(line.split("//", 1)[0]):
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
    tops = [d for d in sorted(root.iterdir())
            if d.is_dir() and d.name not in DIMENSION_SKIP and not d.name.startswith((".", "build"))]
    for top in tops:
        for path in sorted(top.rglob("*")):
            if path.suffix not in (".cpp", ".h") or not path.is_file():
                continue
            rel = path.relative_to(root)
            for no, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
                code = line.split("//", 1)[0]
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


# The classes of the alarm configuration list (list_class) are the alarm classes of ALARM_CLASS in
# alarm/alarmdef.h and the lists of alarm/alarmcfg.h that gather several (ALARM_LIST_...); the views
# of the node status screen (syst_node_stat_display) are screens/common/node_status_views.h.  In the
# web's and the screens' folders no constant named as a list class (CLASS_..., LIST_CLASS_...,
# ALARM_CLASS_...) or a node view (NODE_VIEW_..., NODE_TYPE_FILTER_...) is given a number of its
# list: a copy drifts from the list the alarm code builds or the status screen shows.
LIST_CODE_FOLDERS = ("web", "screens")
LIST_CLASS_HOMES = (pathlib.Path("alarm/alarmdef.h"), pathlib.Path("alarm/alarmcfg.h"))
LIST_CLASS_ROW = re.compile(r"\b(?:ALARM_CLASS|ALARM_LIST)_[A-Z0-9_]+\s*=\s*(\d+)\b")
LIST_CLASS_NAME = re.compile(r"^(?:LIST_|ALARM_)?CLASS_[A-Z0-9_]+$")
NODE_VIEW_HOME = pathlib.Path("screens/common/node_status_views.h")
NODE_VIEW_ROW = re.compile(r"\bNODE_VIEW_[A-Z0-9_]+\s*=\s*(\d+)\b")
NODE_VIEW_NAME = re.compile(r"^(?:NODE_VIEW|NODE_TYPE_FILTER)_[A-Z0-9_]+$")


def list_code_faults(root):
    faults, families = [], []
    homes = ((LIST_CLASS_HOMES, LIST_CLASS_ROW, LIST_CLASS_NAME, "an alarm list class", "alarm list classes",
              "ALARM_CLASS in alarm/alarmdef.h or alarm/alarmcfg.h"),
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
    for folder in LIST_CODE_FOLDERS:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in (".cpp", ".h") or path.relative_to(root) == NODE_VIEW_HOME:
                continue
            rel = path.relative_to(root)
            for no, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
                for name, value in STATUS_TYPE_CONSTANT.findall(line.split("//", 1)[0]):
                    for pattern, numbers, what, home in families:
                        if pattern.match(name) and int(value) in numbers:
                            faults.append(f"{rel}:{no}: {name} = {value} is {what} of its own; name it from {home}")
    return faults


def main(argv):
    root = pathlib.Path(argv[1]) if len(argv) > 1 else pathlib.Path(__file__).resolve().parent.parent
    faults = code_faults(root) + keyword_faults(root) + size_faults(root)
    faults += status_type_faults(root)
    faults += dimension_faults(root)
    faults += list_code_faults(root)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
