#!/usr/bin/env python3
"""Compiles the web page catalogue: pages, tabs and item arrays written as reviewed rows in
screens/<feature>/*.page.txt, into one C++ source that screens/ installs into the page engine.

Row files, one statement a line ('#' starts a comment):

  array NAME [edit=0|1]            an item array; the rows below belong to it
  ROW                              a setting row: a parameter name, then key=value columns
  heading PHRASE [key=value ...]   a heading row (label only, not editable)
  heading-cb FUNCTION [...]        a heading whose label its label callback writes
  repeat N ... end                 the rows between, N times; "@" in a value is the pass (1..N)
  page NAME [count=N]              a page; its slots follow:
  slot LABEL dyn=TYPE | items=ARRAY | pending=ARRAY | sub=PAGE | empty
                                   [type=N combo=N column=N edit=N access=N cond=FUNCTION
                                    setup=FUNCTION refresh=1 notitle=1 needbpidx=1 devlist=1]
                                   (pending: an array of the check list not yet written; the tab
                                   shows the placeholder row)
  role ROLE PAGE [PAGE]            a page the engine treats specially (named tables, object pages)
  twin LCD_CONDITION ITEM_CONDITION
                                   the item condition that makes the test of an MMI screen
                                   condition whose name does not follow "Item_" + its name

Row columns: label=PHRASE kind= width= unit= list=LIST|number i1=N|PARAMETER i2= indent= edit= refresh=
access= cond= get= put= opts= lbl= rows=N (the row N times, i2 = 1..N).  A column written in
the row always holds; "cond=none" keeps a row free of the derived condition.

Open columns of a setting row are derived here from the MMI screen field that edits the row's
parameter (Mmi/content/screens/*.scr, "--screens"): an editable field before one that only shows
the value, a field on the screens the array names (array NAME screens=GG-NNNN,...) before any other,
then the lowest screen key.  The field gives the label (the fixed text left of it on its line,
a text field of no parameter counting as fixed text, else the heading of its column on the
nearest line of text above it, below the screen's rule), the display kind by its type (ST LI DY IN FL BD TI DU ON -> 0 4 5 6 7 8 9 10 11; a text field
only for a text parameter, a dynamic list only where the row names its option callback), the
width of time, duration and day rows, the list of a list field, and the condition: the item condition that makes the field's test ("Item_" + the
screen condition's name, or its twin row), where the rows name such an item condition.  Columns
a field does not give are taken from the parameter table when the catalogue is installed: the
display kind by element type and list, the unit by the unit row, editable by the array, get
Get_field_value_units, put Put_field_value.  "--derived" writes, row by row, where each array's
columns came from.  A setting row that ends without a label (no label column, no label callback
and no text beside its field on the LCD) is refused, naming the array, the row and the parameter.

Every name is checked: parameters against db/params/parameters.txt, phrases and lists against
the MMI's name lists.  Every array must agree, row by row, with its entry of the check list
(tools/page_arrays.check); an array missing from the files is listed in the output as not yet
written.  A row or slot callback that no header (--callbacks) declares is refused, naming the
row, except the item conditions that the feature's condition rows generate (*.items.cond.txt):
those get the inert body only where the generated header is not given.  With "--web DIR" (the
web folder) the dynamic types that page slots name without a builder are listed in "--inert"
("534 dynamic").

With "--builders DIR --out FILE" instead, it compiles the dispatch table of the dynamic screens:
the rows that the builders' headers below DIR (the web folder) declare beside their builders,

  inline constexpr DYN_BUILDER_ROW <FEATURE>_DYN_ROWS[] = {
      {FIRST_TYPE, LAST_TYPE, Dyn_builder},
  };

each type written with a named constant of a header below DIR (a sum or difference of such
constants and numbers), into one table of the builder by type (dyn_builders, from DYN_TYPE_FIRST to
DYN_TYPE_LAST of web/engine/dynamic_screens.h).  It refuses a type written as a bare number or
with a name it cannot resolve, a type outside the range, first above last, a type that two rows
claim, a row whose builder has no body below DIR, and a builder of the dynamic-screen shape
(Dyn_*) defined below DIR that no row names.
"""
import argparse
import pathlib
import re
import sys

WORDS = {"twice": 2, "three": 3, "four": 4, "five": 5, "six": 6, "seven": 7, "eight": 8, "nine": 9}
AUTO = 255
AUTO16 = 0xFFFF
ROLES = {"evap": ("by_name", 0), "evap_generic": ("by_name", 1), "alarms": ("by_name", 2),
         "alarm_route": ("by_name", 3), "configure": ("by_name", 4), "filemanagement": ("by_name", 5),
         "messages": ("by_name", 6), "alarm_status": ("by_name", 7), "caltable": ("by_name", 8)}
PAIR_ROLES = ["air_condenser", "evap_condenser", "water_condenser", "suction_group", "generic_pack", "circuit",
              "generic_circuit", "hvac", "generic_hvac", "leak", "leak_zone", "generic_drive"]
SINGLE_ROLES = ["lighting_zone_page", "energy_meter_page", "rail_page", "io_address_page", "history_config_page", "history_select_page", "history_other_page",
                "lighting_setup_page", "schedules_page", "calc_schedule_page", "calc_logic_page", "calc_result_page"]
HVAC_METHODS = 7   # the tab sets of the HVAC control methods 0 to 6
# The put callbacks of the shared choice lists of codes 251 to 254.
# The put callbacks write_list answers specially, by their catalogue field.
SPECIAL_PUTS = [("node_init_put", "Start_gn_node_init"), ("node_upload_put", "Start_gn_node_upload"),
                ("alarm_list_entry_put", "Put_gn_alrm_list_entry"), ("alarm_list_clear_put", "Clear_gn_alrm_list"),
                ("alarm_list_fill_put", "Fill_gn_alrm_list"), ("clock_put", "Put_system_time")]
LIST_GROUP_PUTS = [["Put_gn_devlist_show"], ["Delete_node_dir_file"], ["Put_hist_point_logging"],
                   ["Put_gn_alrm_level", "Put_list_cfg_field"]]


class Fault(Exception):
    pass


def read_names(path, first_col_id=True):
    names = set()
    for line in pathlib.Path(path).read_text().splitlines():
        line = line.split("#")[0].split()
        if len(line) >= 2:
            names.add(line[1])
    return names


def expand_check(text):
    """The check list's notation: items separated by commas; `x` (N rows); (a, b) N times;
    heading `X`; heading from its label callback."""
    out = []
    i = 0
    parts = []
    depth = 0
    cur = ""
    for ch in text:
        if ch == "(" and depth == 0 and not cur.strip():
            depth = 1
            cur += ch
            continue
        if ch == "(":
            depth += 1
        if ch == ")" and depth:
            depth -= 1
        if ch == "," and depth == 0:
            parts.append(cur.strip())
            cur = ""
            continue
        cur += ch
    if cur.strip():
        parts.append(cur.strip().rstrip("."))
    for p in parts:
        m = re.fullmatch(r"\((.*)\)\s+(\w+)(?: times)?", p)
        if m:
            n = WORDS.get(m.group(2))
            n = n if n else int(m.group(2))
            out += expand_check(m.group(1)) * n
            continue
        m = re.fullmatch(r"(.*?)\s*\((\d+) rows\)", p)
        count = 1
        if m:
            p, count = m.group(1), int(m.group(2))
        if p.startswith("heading from its label callback"):
            tok = "heading-cb"
        elif p.startswith("heading"):
            tok = "heading " + p.split("`")[1]
        else:
            tok = p.strip("`")
        out += [tok] * count
    return out


def parse_check(path):
    checks = {}
    for line in pathlib.Path(path).read_text().splitlines():
        if not line.strip() or line.startswith("#"):
            continue
        name, rest = line.split(":", 1)
        name, count = name.split()
        items = expand_check(rest.strip())
        if len(items) != int(count):
            raise Fault(f"{path}: {name} lists {len(items)} items, not {count}")
        checks[name] = items
    return checks


def parse_kv(words, where):
    kv = {}
    for w in words:
        if "=" not in w:
            raise Fault(f"{where}: '{w}' is no column")
        k, v = w.split("=", 1)
        kv[k] = v
    return kv


def parse_files(files, twins=None):
    arrays, pages, roles, order = {}, {}, [], []
    twins = {} if twins is None else twins
    for path in files:
        lines = pathlib.Path(path).read_text().splitlines()
        cur_array = cur_page = None
        stack = []   # (repeat count, rows collected)
        for no, raw in enumerate(lines, 1):
            where = f"{path}:{no}"
            words = raw.split("#")[0].split()
            if not words:
                continue
            head = words[0]
            if head == "array":
                if stack:
                    raise Fault(f"{where}: repeat not ended")
                cur_page = None
                kv = parse_kv(words[2:], where)
                cur_array = {"name": words[1], "rows": [], "edit": kv.get("edit", "1"), "where": where,
                             "screens": [x for x in kv.get("screens", "").split(",") if x]}
                if words[1] in arrays:
                    raise Fault(f"{where}: array {words[1]} twice")
                arrays[words[1]] = cur_array
                order.append(words[1])
            elif head == "page":
                cur_array = None
                kv = parse_kv(words[2:], where)
                cur_page = {"name": words[1], "slots": [], "count": kv.get("count"), "where": where}
                if words[1] in pages:
                    raise Fault(f"{where}: page {words[1]} twice")
                pages[words[1]] = cur_page
            elif head == "slot":
                if cur_page is None:
                    raise Fault(f"{where}: slot outside a page")
                kv = {}
                rest = []
                for w in words[2:]:
                    if w == "empty":
                        kv["empty"] = "1"
                    else:
                        rest.append(w)
                kv.update(parse_kv(rest, where))
                cur_page["slots"].append((words[1], kv, where))
            elif head == "role":
                roles.append((words[1], words[2:], where))
            elif head == "twin":
                if len(words) != 3 or not words[2].startswith("Item_"):
                    raise Fault(f"{where}: twin wants a screen condition and an item condition")
                if twins.setdefault(words[1], words[2]) != words[2]:
                    raise Fault(f"{where}: screen condition {words[1]} has two twins")
            elif head == "repeat":
                stack.append((int(words[1]), []))
            elif head == "end":
                if not stack:
                    raise Fault(f"{where}: end without repeat")
                n, rows = stack.pop()
                expanded = []
                for k in range(1, n + 1):
                    for r in rows:
                        expanded.append({key: (v.replace("@", str(k)) if isinstance(v, str) else v)
                                         for key, v in r.items()})
                (stack[-1][1] if stack else cur_array["rows"]).extend(expanded)
            else:
                if cur_array is None:
                    raise Fault(f"{where}: row outside an array")
                if head in ("heading", "heading-cb"):
                    row = parse_kv(words[2:], where)
                    row["_heading"] = head
                    if head == "heading":
                        row.setdefault("label", words[1])
                    else:
                        row["lbl"] = words[1]
                else:
                    row = parse_kv(words[1:], where)
                    row["_parm"] = head
                row["_where"] = where
                n = int(row.pop("rows", "1"))
                rows = []
                for k in range(1, n + 1):
                    r = dict(row)
                    if n > 1 and "i2" not in row:
                        r["i2"] = str(k)
                    rows.append(r)
                (stack[-1][1] if stack else cur_array["rows"]).extend(rows)
        if stack:
            raise Fault(f"{path}: repeat not ended")
    return arrays, pages, roles, order


# MMI field types and the display kind of a web row that edits the same parameter.
FIELD_KINDS = {"ST": 0, "LI": 4, "DY": 5, "IN": 6, "FL": 7, "BD": 8, "TI": 9, "DU": 10, "ON": 11}
KIND_TEXT, KIND_LIST_CB, KIND_TIME, KIND_DURATION, KIND_DAYS = 0, 5, 9, 10, 11
WIDTH_KINDS = {KIND_TIME, KIND_DURATION, KIND_DAYS}
WEEKDAYS, HOLIDAYS = 7, 8   # the width of a day row: the week, or the week and the holidays


SEPARATOR, SPACE = "LINE", "BLANK"   # the phrases that draw a rule across the screen, or nothing


def screen_text(kv, syms):
    """(column, width, phrase) of a fixed text: a text line, or a field of no parameter that shows
    a phrase (fixed text shown under the field's condition); None for anything else."""
    phrase = next((x[4:] for x in syms if x.startswith("FPH_")), None)
    if not phrase:
        return None
    try:
        return int(kv.get("c", "-1")), int(kv.get("w", "0")), phrase
    except ValueError:
        return None


def field_label(f, texts, field_rows):
    """The phrase the screen shows as the field's label: the nearest fixed text left of it on its
    line, else the heading of its column.  A column's heading is the text over the field's span on
    the nearest line above that holds text, when that line holds nothing but text lines (a line
    that also holds fields is a line of labels and values); never a text above the screen's rule
    nor on its first line of text (the title)."""
    left = [(c, p) for c, _w, p in texts.get(f["row"], []) if c < f["col"] and p not in (SEPARATOR, SPACE)]
    if left:
        return max(left)[1]
    title_row = min(texts, default=-1)
    for row in range(f["row"] - 1, title_row, -1):
        line = texts.get(row)
        if not line:
            continue
        if any(p == SEPARATOR for _c, _w, p in line) or row in field_rows:
            return None
        span = range(f["col"], f["col"] + max(f["width"], 1))
        over = [(len(range(max(c, span.start), min(c + w, span.stop))), p) for c, w, p in line if p != SPACE]
        over = [o for o in over if o[0] > 0]
        return max(over)[1] if over else None
    return None


def read_screen_fields(scr_dir):
    """The fields of the MMI's screens that show a parameter, by parameter number: screen key,
    field, type, width, editable, condition, list and the label (field_label: the fixed text left
    of the field on its line, else its column's heading)."""
    fields = {}
    for path in sorted(pathlib.Path(scr_dir).glob("*.scr")):
        texts, found, field_rows = {}, [], set()
        for line in path.read_text().splitlines():
            w = line.split()
            m = re.fullmatch(r"([fv])(\d\d-\d{4})\.(\d{3})", w[0]) if w else None
            if not m:
                continue
            kv = dict(x.split("=", 1) for x in w[1:] if re.fullmatch(r"[a-z]=\S+", x))
            syms = [x for x in w[1:] if re.fullmatch(r"[A-Z]{3}_\w+", x)]
            try:
                row, col = int(kv.get("r", "-1")), int(kv.get("c", "-1"))
            except ValueError:
                continue
            if m.group(1) == "v":
                field_rows.add(row)
            pnum = int(kv.get("p", "0")) if m.group(1) == "v" else 0
            if pnum == 0:
                text = screen_text(kv, syms)
                if text:
                    texts.setdefault(row, []).append(text)
                continue
            if kv.get("t") not in FIELD_KINDS:
                continue
            found.append({"key": m.group(2), "field": f"{m.group(2)}.{m.group(3)}", "row": row, "col": col,
                          "type": kv["t"], "width": int(kv.get("w", "0")), "edit": "+E" in w, "pnum": pnum,
                          "cond": next((x[4:] for x in syms if x.startswith("VIF_")), None),
                          "list": next((x[4:] for x in syms if x.startswith("LIS_")), None),
                          "put": any(x.startswith("PUF_") for x in syms)})
        for f in found:
            f["label"] = field_label(f, texts, field_rows)
            fields.setdefault(f["pnum"], []).append(f)
    return fields


def read_item_conditions(rows_dir):
    """The item conditions the rows files of the features name ("name | test" rows)."""
    names = set()
    for path in sorted(pathlib.Path(rows_dir).rglob("*.items.cond.txt")):
        for line in path.read_text().splitlines():
            w = line.split("#")[0].split("|")
            if len(w) >= 2 and re.fullmatch(r"Item_\w+", w[0].strip()):
                names.add(w[0].strip())
    return names


def pick_field(fields, pnum, screens):
    """The screen field that edits the parameter: editable before shown only, on the array's own
    screens before any other, then by screen key and field."""
    cands = fields.get(pnum, [])
    if not cands:
        return None
    return min(cands, key=lambda f: (not (f["edit"] and f["put"]), f["key"] not in screens,
                                     screens.index(f["key"]) if f["key"] in screens else 0, f["field"]))


def derive_columns(arrays, fields, params, elem_types, phrases, lists, twins, item_conds):
    """Fills the open columns of every setting row from the screen field that edits it.  Returns
    the derivation report (one line a row) and the screen conditions that have no item twin."""
    report, untwinned = [], {}
    by_lower = {n.lower(): n for n in item_conds}
    for name, arr in arrays.items():
        report.append(f"array {name}")
        for k, r in enumerate(arr["rows"], 1):
            parm = r.get("_parm")
            if not parm or parm.isdigit() or "_heading" in r:
                report.append(f"  {k:3} {row_token(r)}: heading")
                continue
            pnum = params[parm]
            f = pick_field(fields, pnum, arr["screens"])
            if f is None:
                report.append(f"  {k:3} {parm}: parameter table")
                continue
            got = []
            text_parm = elem_types.get(parm, "").startswith("s")
            kind = FIELD_KINDS[f["type"]]
            if kind == KIND_TEXT and not text_parm:
                kind = None    # a number the screen formats as text: the table's kind
            if kind == KIND_LIST_CB and "opts" not in r:
                kind = None    # a run-time list without its option callback
            if "kind" not in r and kind is not None:
                r["kind"] = str(kind)
                got.append(f"kind={kind}")
            kind = int(r["kind"], 0) if "kind" in r else kind
            if "label" not in r and "lbl" not in r and f["label"] and f["label"] in phrases:
                r["label"] = f["label"]
                got.append(f"label={f['label']}")
            if "width" not in r and kind in WIDTH_KINDS:
                width = f["width"]
                if kind == KIND_DAYS and width not in (WEEKDAYS, HOLIDAYS):
                    width = HOLIDAYS if "hday" in parm or "holiday" in parm else WEEKDAYS
                r["width"] = str(width)
                got.append(f"width={width}")
            if "list" not in r and f["list"] and f["type"] == "LI" and f["list"] in lists:
                r["list"] = f["list"]
                got.append(f"list={f['list']}")
            if "cond" not in r and f["cond"]:
                item = twins.get(f["cond"]) or by_lower.get(("Item_" + f["cond"]).lower())
                if item:
                    r["cond"] = item
                    got.append(f"cond={item}")
                else:
                    untwinned.setdefault(f["cond"], []).append(f"{name}:{k}")
            report.append(f"  {k:3} {parm}: field {f['field']}" + (" " + " ".join(got) if got else ""))
    for arr in arrays.values():
        for r in arr["rows"]:
            if r.get("cond") == "none":
                del r["cond"]
    return report, untwinned


def unlabelled_rows(arrays):
    """Refuses a setting row that has neither a label phrase (written, or the text the LCD shows
    beside the field that edits it) nor a label callback: every row of a page names what it shows."""
    faults = [f"{r['_where']}: array {name} row {k} ({r['_parm']}) has no label: give it label=PHRASE"
              for name, arr in arrays.items() for k, r in enumerate(arr["rows"], 1)
              if r.get("_parm") and "_heading" not in r and not r.get("label") and not r.get("lbl")]
    if faults:
        raise Fault("\n".join(faults))


def row_token(r):
    if r.get("_heading") == "heading":
        return "heading " + r["label"]
    if r.get("_heading") == "heading-cb":
        return "heading-cb"
    return r["_parm"]


def c_row(r, params, phrases, lists, array_edit, where):
    def num(key, default):
        v = r.get(key)
        if v is None:
            return default
        if key == "i1" and v in params:   # a point-assignment parameter picks the point
            return params[v]
        try:
            return int(v, 0)
        except ValueError:
            raise Fault(f"{where}: {key}={v} is no number" + (" nor parameter" if key == "i1" else ""))

    parm = r.get("_parm")
    pnum = 0
    if parm:
        if parm.isdigit():
            pnum = int(parm)
        elif parm not in params:
            raise Fault(f"{where}: unknown parameter {parm}")
        else:
            pnum = params[parm]
    label = r.get("label")
    if label and label not in phrases:
        raise Fault(f"{where}: unknown phrase {label}")
    lst = r.get("list")
    if lst is None:
        domain = "0xFFFF" if parm else "0"
    elif lst.isdigit():
        domain = lst
    elif lst in lists:
        domain = str(lists[lst])
    else:
        raise Fault(f"{where}: unknown list {lst}")
    heading = "_heading" in r
    kind = num("kind", 0 if heading else AUTO)
    unit = num("unit", 0 if heading else AUTO)
    edit = num("edit", 0 if heading else int(array_edit))
    fn = lambda key, default: r.get(key, default)
    get = fn("get", "nullptr" if heading else "Get_field_value_units")
    put = fn("put", "nullptr" if heading else "Put_field_value")
    return ("{%s, %d, %d, %d, %s, %d, %d, %d, %s, %s, %s, %s, %s, %d, %d, %d, %du}" %
            (f"FPH_{label}" if label else "0", num("width", 0), kind, unit, domain, pnum, num("i1", 0),
             num("i2", 0), fn("cond", "nullptr"), fn("lbl", "nullptr"), get, put, fn("opts", "nullptr"),
             num("indent", 0), edit, num("refresh", 0), num("access", 0)))


# ---- The dispatch table of the dynamic screens ------------------------------------------------

DYN_TABLE = re.compile(r"\bDYN_BUILDER_ROW\s+(\w+)\s*\[\s*\]\s*=\s*\{(.*?)\};", re.S)
DYN_ROW = re.compile(r"\{\s*([^{},]+?)\s*,\s*([^{},]+?)\s*,\s*([^{},]+?)\s*\}")
TYPE_CONSTANT = re.compile(r"^\s*(?:inline\s+)?constexpr\s+(?:int32_t|int)\s+(\w+)\s*=\s*([^;]+);", re.M)
# A builder of the dynamic-screen shape: (tab, selection, rows, extra_a, extra_b).
BUILDER_BODY = re.compile(r"^int32_t\s+(Dyn_\w+)\s*\(\s*const\s+TAB_DEF\s*\*\s*\w*\s*,\s*DIMS_VECTOR\s*\*\s*\w*\s*,"
                          r"\s*FIELD_CTX\s*\*\s*\w*\s*,\s*int32_t\s*\w*\s*,\s*int32_t\s*\w*\s*\)\s*\{", re.M)
# The definition of a function (its name at the start of a line, its body following).
FUNCTION_BODY = r"^[\w:<>*& ]*?\b{}\s*\([^;{{]*\)\s*(?:const\s*)?\{{"


def without_comments(text):
    """The text with its comments blanked, lines and columns kept."""
    def blank(m):
        return re.sub(r"[^\n]", " ", m.group(0))
    return re.sub(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"', lambda m: m.group(0) if m.group(0).startswith('"') else blank(m),
                  text, flags=re.S)


def line_of(text, pos):
    return text.count("\n", 0, pos) + 1


def web_sources(web_dir, suffix):
    root = pathlib.Path(web_dir).resolve().parent
    for path in sorted(pathlib.Path(web_dir).resolve().rglob("*" + suffix)):
        yield path.relative_to(root).as_posix(), without_comments(path.read_text(encoding="utf-8"))


def type_constants(web_dir):
    """name -> (expression, file:line) of the integer constants the headers below web_dir define;
    a name defined twice with different expressions maps to None."""
    found = {}
    for rel, text in web_sources(web_dir, ".h"):
        for m in TYPE_CONSTANT.finditer(text):
            name, expr = m.group(1), " ".join(m.group(2).split())
            where = f"{rel}:{line_of(text, m.start())}"
            if name in found and found[name] is not None and found[name][0] != expr:
                found[name] = None
            else:
                found.setdefault(name, (expr, where))
    return found


def resolve_type(expr, constants, where, seen=()):
    """The value of a type written with named constants (names and numbers joined by + and -); a
    row's type (seen empty) may not be a bare number."""
    terms = re.findall(r"([+-]?)\s*(\w+)", expr)
    if not terms or re.sub(r"[\s+\-\w]", "", expr):
        raise Fault(f"{where}: type '{expr}' is not a sum of named constants")
    if not seen and len(terms) == 1 and terms[0][1].isdigit():
        raise Fault(f"{where}: type {expr} is a bare number: name it with a constant")
    value = 0
    for sign, term in terms:
        if term.isdigit():
            v = int(term)
        elif term in seen:
            raise Fault(f"{where}: type constant {term} is defined by itself")
        elif term not in constants:
            raise Fault(f"{where}: unknown type constant {term}")
        elif constants[term] is None:
            raise Fault(f"{where}: type constant {term} has two values below the web folder")
        else:
            v = resolve_type(constants[term][0], constants, constants[term][1], seen + (term,))
        value += -v if sign == "-" else v
    return value


def builder_bodies(web_dir):
    """name -> file:line of each builder of the dynamic-screen shape defined below web_dir."""
    found = {}
    for rel, text in web_sources(web_dir, ".cpp"):
        for m in BUILDER_BODY.finditer(text):
            found.setdefault(m.group(1), f"{rel}:{line_of(text, m.start())}")
    return found


def function_body(web_dir, name):
    """file:line of the definition of function `name` below web_dir, or None."""
    pattern = re.compile(FUNCTION_BODY.format(re.escape(name)), re.M)
    for rel, text in web_sources(web_dir, ".cpp"):
        m = pattern.search(text)
        if m:
            return f"{rel}:{line_of(text, m.start())}"
    return None


def read_builder_rows(web_dir):
    """The rows of the dynamic screens below web_dir, checked: a list of dicts (first, last,
    builder, table, header, where, body), and the first and last type of the range."""
    constants = type_constants(web_dir)
    first_type = resolve_type("DYN_TYPE_FIRST", constants, "web/engine/dynamic_screens.h", ("range",))
    last_type = resolve_type("DYN_TYPE_LAST", constants, "web/engine/dynamic_screens.h", ("range",))
    bodies = builder_bodies(web_dir)
    rows, tables, by_type = [], {}, {}
    for rel, text in web_sources(web_dir, ".h"):
        for t in DYN_TABLE.finditer(text):
            where_table = f"{rel}:{line_of(text, t.start())}"
            if t.group(1) in tables:
                raise Fault(f"{where_table}: row table {t.group(1)} is also declared at {tables[t.group(1)]}")
            tables[t.group(1)] = where_table
            body = t.group(2)
            if not DYN_ROW.search(body):
                raise Fault(f"{where_table}: row table {t.group(1)} has no row")
            for k, r in enumerate(DYN_ROW.finditer(body)):
                where = f"{rel}:{line_of(text, t.start(2) + r.start())}"
                first = resolve_type(r.group(1), constants, where)
                last = resolve_type(r.group(2), constants, where)
                builder = r.group(3)
                if not re.fullmatch(r"[A-Za-z_]\w*", builder):
                    raise Fault(f"{where}: '{builder}' is no builder name")
                if first > last:
                    raise Fault(f"{where}: types {first} to {last}: the first is above the last")
                if first < first_type or last > last_type:
                    raise Fault(f"{where}: types {first} to {last} are outside {first_type} to {last_type}")
                body_at = bodies.get(builder) or function_body(web_dir, builder)
                if not body_at:
                    raise Fault(f"{where}: builder {builder} has no body below the web folder")
                for n in range(first, last + 1):
                    if n in by_type:
                        other = by_type[n]
                        raise Fault(f"{where}: type {n} is claimed twice: by {builder} here and by "
                                    f"{other['builder']} at {other['where']}")
                row = {"first": first, "last": last, "builder": builder, "table": t.group(1), "index": k,
                       "header": rel, "where": where, "body": body_at,
                       "names": (r.group(1), r.group(2))}
                for n in range(first, last + 1):
                    by_type[n] = row
                rows.append(row)
    if not rows:
        raise Fault(f"{web_dir}: no dynamic-screen rows below this folder")
    named = {r["builder"] for r in rows}
    for name, where in sorted(bodies.items(), key=lambda kv: kv[1]):
        if name not in named:
            raise Fault(f"{where}: builder {name} is in no row of a *_DYN_ROWS table")
    return rows, first_type, last_type


def write_builder_table(web_dir, out):
    rows, first_type, last_type = read_builder_rows(web_dir)
    by_type = {n: r for r in rows for n in range(r["first"], r["last"] + 1)}
    text = ["// Generated by tools/gen_pages.py --builders from the dynamic-screen rows of web/ (the",
            "// *_DYN_ROWS tables beside the builders); do not edit.",
            '#include "web/engine/dynamic_screens.h"']
    text += [f'#include "{h}"' for h in sorted({r["header"] for r in rows} - {"web/engine/dynamic_screens.h"})]
    text += ["", "const DYN_BUILDER dyn_builders[DYN_TYPE_COUNT] = {"]
    for n in range(first_type, last_type + 1):
        r = by_type.get(n)
        if r:
            text.append(f"    {r['table']}[{r['index']}].build,   // {n} {r['builder']} ({r['where']})")
        else:
            text.append(f"    nullptr,   // {n}")
    text.append("};")
    new = "\n".join(text) + "\n"
    path = pathlib.Path(out)
    if not path.exists() or path.read_text() != new:
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(new)
    return rows


def builders_main(argv):
    ap = argparse.ArgumentParser(description="the dispatch table of the dynamic screens")
    ap.add_argument("--builders", required=True, help="the web folder")
    ap.add_argument("--out", required=True)
    a = ap.parse_args(argv)
    try:
        rows = write_builder_table(a.builders, a.out)
    except Fault as e:
        print(f"gen_pages: {e}", file=sys.stderr)
        return 1
    types = sum(r["last"] - r["first"] + 1 for r in rows)
    print(f"gen_pages: {types} dynamic types, {len({r['builder'] for r in rows})} builders")
    return 0


def main():
    if "--builders" in sys.argv[1:]:
        return builders_main(sys.argv[1:])
    ap = argparse.ArgumentParser()
    ap.add_argument("--rows", required=True)
    ap.add_argument("--params", required=True)
    ap.add_argument("--names", required=True)
    ap.add_argument("--check", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--callbacks", required=True, help="header(s) declaring the callbacks with bodies",
                    nargs="+")
    ap.add_argument("--inert", help="where to list the callbacks left on the inert body")
    ap.add_argument("--screens", help="the MMI screen sources (*.scr) whose fields give open columns")
    ap.add_argument("--derived", help="where to write, row by row, where the columns came from")
    ap.add_argument("--web", help="the web folder: list the dynamic types of page slots without a builder")
    a = ap.parse_args()
    try:
        files = sorted(pathlib.Path(a.rows).rglob("*.page.txt"))
        params, elem_types = {}, {}
        for line in pathlib.Path(a.params, "parameters.txt").read_text().splitlines():
            w = line.split("#")[0].split()
            if len(w) >= 2:
                params[w[1]] = int(w[0])
                elem_types[w[1]] = w[2] if len(w) >= 3 else ""
        phrases = read_names(pathlib.Path(a.names, "phrase.txt")) | read_names(pathlib.Path(a.names, "phrase_added.txt"))
        lists = {}
        for line in pathlib.Path(a.names, "list.txt").read_text().splitlines():
            w = line.split("#")[0].split()
            if len(w) >= 2:
                lists[w[1]] = int(w[0])
        checks = parse_check(a.check)
        twins = {}
        arrays, pages, roles, order = parse_files(files, twins)
        for name, arr in arrays.items():
            for r in arr["rows"]:
                parm = r.get("_parm")
                if parm and not parm.isdigit() and parm not in params:
                    raise Fault(f"{r['_where']}: unknown parameter {parm}")
            if name not in checks:
                raise Fault(f"{arr['where']}: array {name} is not in the check list")
            got = [row_token(r) for r in arr["rows"]]
            want = checks[name]
            if got != want:
                k = next((i for i, (x, y) in enumerate(zip(got, want)) if x != y), min(len(got), len(want)))
                raise Fault(f"{arr['where']}: array {name} differs from the check list at row {k + 1}: "
                            f"{got[k] if k < len(got) else 'end'} instead of {want[k] if k < len(want) else 'end'}"
                            f" ({len(got)} rows, {len(want)} listed)")
        have = set()
        # Every put callback the headers declare has a handle, also those of the rows that the
        # dynamic screens build at run time.
        declared_puts = set()
        for h in a.callbacks:
            text = pathlib.Path(h).read_text()
            have |= set(re.findall(r"^\w+ (\w+)\((?:FIELD_CTX|DIMS_VECTOR)", text, re.M))
            # The shared puts of web/engine/item_callbacks.h are named by the dynamic rows too.
            if pathlib.Path(h).name in ("webputs.h", "item_callbacks.h"):
                declared_puts |= set(re.findall(r"^int32_t (\w+)\(FIELD_CTX\* ?\w*\);", text, re.M))
        if a.screens:
            item_conds = read_item_conditions(a.rows) | set(twins.values()) | {n for n in have if n.startswith("Item_")}
            report, untwinned = derive_columns(arrays, read_screen_fields(a.screens), params, elem_types, phrases,
                                               lists, twins, item_conds)
            if a.derived:
                report.append("screen conditions without an item twin: " +
                              ", ".join(f"{c} ({len(v)} rows)" for c, v in sorted(untwinned.items())))
                pathlib.Path(a.derived).write_text("\n".join(report) + "\n")
        unlabelled_rows(arrays)
        slots = {"cond": "uint8_t {}(FIELD_CTX*) {{ return 1; }}",
                 "lbl": "void {}(FIELD_CTX*) {{}}",
                 "get": "void {}(FIELD_CTX*) {{}}",
                 "put": "int32_t {}(FIELD_CTX*) {{ return PUT_KIND_REFUSED; }}",
                 "opts": "void {}(FIELD_CTX*, OPTION_LIST* list) {{ list->count = 0; }}"}
        inert, named_at = {}, {}
        for arr in arrays.values():
            for r in arr["rows"]:
                for key, body in slots.items():
                    name = r.get(key)
                    if name and name != "nullptr" and name not in have:
                        if not re.fullmatch(r"[A-Z]\w*", name):
                            raise Fault(f"{r['_where']}: '{name}' is no callback name")
                        if inert.setdefault(name, key) != key:
                            raise Fault(f"{r['_where']}: {name} is used as two kinds of callback")
                        named_at.setdefault(name, r["_where"])
        for page in pages.values():
            for label, kv, where in page["slots"]:
                name = kv.get("cond")
                if name and name not in have:
                    inert.setdefault(name, "cond")
                    named_at.setdefault(name, where)
                # A tab set-up prepares what the rows read: it has no inert body.
                if kv.get("setup") and kv["setup"] not in have:
                    raise Fault(f"{where}: tab set-up {kv['setup']} has no body")
        # A callback the rows name must have a body, as every member of the LCD screens must: a
        # row whose label, value or put does nothing is refused.  The item conditions that the
        # condition rows generate have theirs (item_members.h, when it is not among the headers).
        generated = read_item_conditions(a.rows) | set(twins.values())
        unbodied = sorted(n for n in inert if n not in generated)
        if unbodied:
            raise Fault("\n".join(f"{named_at[n]}: {inert[n]} callback {n} has no body" for n in unbodied))
        out = ["// Generated by tools/gen_pages.py from screens/*/*.page.txt; do not edit.",
               '#include "screens/common/pages.h"', '#include "mmi_gen/mmi_ids.h"']
        root = pathlib.Path(a.rows).resolve().parent
        for h in a.callbacks:
            path = pathlib.Path(h).resolve()
            # Headers beside the rows are included from the source root, others by folder and name.
            rel = path.relative_to(root) if path.is_relative_to(root) else pathlib.Path(*path.parts[-2:])
            if rel.as_posix() != "web/engine/item_callbacks.h":
                out.append(f'#include "{rel.as_posix()}"')
        out += ["",
               "// Callbacks whose bodies have not been written: a condition holds, a get leaves the text",
               "// empty, a put stores nothing and reports 5.",
               "namespace {"]
        out += [slots[k].format(n) for n, k in sorted(inert.items())]
        out += ["}  // namespace", ""]
        unbuilt = []
        if a.web:
            built = {n for r in read_builder_rows(a.web)[0] for n in range(r["first"], r["last"] + 1)}
            unbuilt = sorted({int(kv["dyn"]) for page in pages.values() for _label, kv, _where in page["slots"]
                              if "dyn" in kv and "pending" not in kv and int(kv["dyn"]) not in built})
        if a.inert:
            pathlib.Path(a.inert).write_text("".join(f"{n} {k}\n" for n, k in sorted(inert.items())) +
                                             "".join(f"{n} dynamic\n" for n in unbuilt))
        for name in order:
            arr = arrays[name]
            out.append(f"const SCREEN_ITEM items_{name}[] = {{")
            for r in arr["rows"]:
                out.append("    " + c_row(r, params, phrases, lists, arr["edit"], r["_where"]) + ",")
            out.append("};")
        tabs = []
        for pname, page in pages.items():
            for k, (label, kv, where) in enumerate(page["slots"]):
                if label not in phrases:
                    raise Fault(f"{where}: unknown phrase {label}")
                if "pending" in kv:
                    if kv["pending"] not in checks:
                        raise Fault(f"{where}: unknown array {kv['pending']}")
                    kv["dyn"] = "0"   # the placeholder row until the array is written
                if "dyn" in kv or "items" in kv:
                    if "items" in kv and kv["items"] not in arrays:
                        raise Fault(f"{where}: unknown array {kv['items']}")
                    count = kv["dyn"] if "dyn" in kv else f"sizeof items_{kv['items']} / sizeof(SCREEN_ITEM)"
                    items = f"items_{kv['items']}" if "items" in kv else "nullptr"
                    tabs.append(f"const TAB_DEF tab_{pname}_{k} = {{static_cast<uint16_t>({count}), 0, "
                                f"{kv.get('edit', '1')}, {kv.get('access', '0')}u, {items}, nullptr, 0, {kv.get('setup', 'nullptr')}, "
                                f"{kv.get('cond', 'nullptr')}, {kv.get('combo', '0')}, {kv.get('column', '40')}}};")
        def tab_list(key):
            return [f"&tab_{pn}_{k}" for pn, pg in pages.items() for k, (lb, kv, w) in enumerate(pg["slots"])
                    if kv.get(key) == "1" and ("dyn" in kv or "items" in kv)]
        refresh, notitle, needbpidx = tab_list("refresh"), tab_list("notitle"), tab_list("needbpidx")
        devlist = tab_list("devlist")
        out += ["namespace {"] + tabs
        out.append("const TAB_DEF* const refresh_tabs[] = {" + ", ".join(refresh or ["nullptr"]) + "};")
        out.append("const TAB_DEF* const notitle_tabs[] = {" + ", ".join(notitle or ["nullptr"]) + "};")
        out.append("const TAB_DEF* const needbpidx_tabs[] = {" + ", ".join(needbpidx or ["nullptr"]) + "};")
        out.append("const TAB_DEF* const devlist_tabs[] = {" + ", ".join(devlist or ["nullptr"]) + "};")
        out += [f"extern const PAGE_DEF page_{p};" for p in pages]
        for pname, page in pages.items():
            slots = page["slots"]
            if len(slots) > 10:
                raise Fault(f"{page['where']}: more than 10 slots")
            t, s, l, ty = [], [], [], []
            for k, (label, kv, where) in enumerate(slots):
                t.append(f"&tab_{pname}_{k}" if ("dyn" in kv or "items" in kv) else "nullptr")
                if "sub" in kv and kv["sub"] not in pages:
                    raise Fault(f"{where}: unknown page {kv['sub']}")
                s.append(f"&page_{kv['sub']}" if "sub" in kv else "nullptr")
                l.append(f"FPH_{label}")
                ty.append(kv.get("type", "0"))
            count = page["count"] or str(len(slots))
            out.append(f"const PAGE_DEF page_{pname} = {{{count}, {{{', '.join(t)}}}, {{{', '.join(s)}}}, "
                       f"{{{', '.join(l)}}}, {{{', '.join(ty)}}}}};")
        out.append("const PAGE_DEF* const catalogue_pages[] = {" + ", ".join(f"&page_{p}" for p in pages) + "};")
        puts = sorted({c_put for arr in arrays.values() for r in arr["rows"]
                       for c_put in [r.get("put", "nullptr" if "_heading" in r else "Put_field_value")]
                       if c_put != "nullptr"} | declared_puts)
        out.append("const ITEM_PUT_FN catalogue_puts[] = {" + ", ".join(puts or ["Noop_field_cb"]) + "};")
        out.append("}  // namespace")
        out.append("")
        out.append("const SCREEN_ITEM* const catalogue_arrays[] = {" + ", ".join(f"items_{n}" for n in order) + "};")
        out.append("const int32_t catalogue_array_sizes[] = {" +
                   ", ".join(f"static_cast<int32_t>(sizeof items_{n} / sizeof(SCREEN_ITEM))" for n in order) + "};")
        out.append(f"const int32_t catalogue_array_count = {len(order)};")
        out.append("void Web_catalogue_fill(WEB_CATALOGUE* c)")
        out.append("{")
        out.append("    c->pages = catalogue_pages;")
        out.append(f"    c->page_count = {len(pages)};")
        out.append("    c->puts = catalogue_puts;")
        out.append(f"    c->refresh_tabs = refresh_tabs;")
        out.append(f"    c->refresh_count = {len(refresh)};")
        out.append(f"    c->notitle_tabs = notitle_tabs;")
        out.append(f"    c->notitle_count = {len(notitle)};")
        out.append(f"    c->needbpidx_tabs = needbpidx_tabs;")
        out.append(f"    c->needbpidx_count = {len(needbpidx)};")
        out.append(f"    c->devlist_tabs = devlist_tabs;")
        out.append(f"    c->devlist_count = {len(devlist)};")
        for k, names in enumerate(LIST_GROUP_PUTS):
            for j, name in enumerate(names):
                if name in have or name in inert:
                    out.append(f"    c->list_group_puts[{k}][{j}] = {name};")
        for field, name in SPECIAL_PUTS:
            if name in have or name in inert:
                out.append(f"    c->{field} = {name};")
        out.append("    c->put_count = static_cast<int32_t>(sizeof catalogue_puts / sizeof catalogue_puts[0]);")
        for role, args, where in roles:
            for p in args:
                if p not in pages:
                    raise Fault(f"{where}: unknown page {p}")
            if role in ROLES:
                out.append(f"    c->by_name[{ROLES[role][1]}] = &page_{args[0]};")
            elif role in PAIR_ROLES:
                out.append(f"    c->{role}[0] = &page_{args[0]};")
                out.append(f"    c->{role}[1] = &page_{args[1]};")
            elif role in SINGLE_ROLES:
                out.append(f"    c->{role} = &page_{args[0]};")
            elif role == "hvac_method_pages":
                if len(args) != HVAC_METHODS:
                    raise Fault(f"{where}: hvac_method_pages names {len(args)} pages, not {HVAC_METHODS}")
                for k, p in enumerate(args):
                    out.append(f"    c->hvac_method_pages[{k}] = &page_{p};")
            elif role.startswith("point_detail_"):
                out.append(f"    c->point_detail_pages[{int(role[-1])}] = &page_{args[0]};")
            elif role.startswith("point_page_"):
                out.append(f"    c->point_pages[{int(role[-1])}] = &page_{args[0]};")
            else:
                raise Fault(f"{where}: unknown role {role}")
        out.append("}")
        missing = [n for n in checks if n not in arrays]
        out.append("// Arrays of the check list not yet written: " + (", ".join(missing) or "none"))
        pathlib.Path(a.out).write_text("\n".join(out) + "\n")
        if missing:
            print(f"gen_pages: {len(missing)} arrays of the check list are not written yet")
        if inert:
            print(f"gen_pages: {len(inert)} row callbacks on the inert body (web_inert_members.txt)")
        if unbuilt:
            print(f"gen_pages: {len(unbuilt)} dynamic types of the pages without a builder: "
                  f"{', '.join(map(str, unbuilt))} (web_inert_members.txt)")
    except Fault as e:
        print(f"gen_pages: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
