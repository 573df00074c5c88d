"""The code families the compiler holds as scoped enumerations, and the fence of each: how many
untyped uses each folder may still hold (tools/check_families.py counts them).

An untyped use is a place where a number becomes a member of the family, or a member a number, by
hand: a cast to the family's type (static_cast<TYPE>(n), TYPE(n)) or a call of one of the
family's conversions outside the family's home and edges.  The home declares the type and its
conversions; an edge is a file that reads or writes the family's stored or wire form (a record's
byte, a request's attribute, a generated accessor) and converts there, once.  Everywhere else a
family's value is held, passed and compared in its own type, so that `kind == 2`, a copy of a
member under another name, or a switch that forgets a member stop the build.

Each family's `limits` are the measured counts per folder (a folder not named holds 0): lower one
when uses move to the family's type, never raise it.  `limits = None` marks a family that is not
yet a scoped type; the check passes it over.
"""

FAMILIES = {
    # Point kinds (OI .. GN and the further kinds a record resolves to).
    "point_kind": {
        "type": "BDPT_KIND",
        "conversions": (),
        "homes": ("db/pointkind.h",),
        "edges": (),
        "limits": None,
    },

    # Alarm classes: the class an alarm definition or an alarm list row holds.
    "alarm_class": {
        "type": "ALARM_CLASS",
        "conversions": (),
        "homes": ("alarm/alarmdef.h",),
        "edges": (),
        "limits": None,
    },

    # Alarm definition numbers: the rows of the alarm definition table.  The type and its two
    # conversions are generated (db_gen/alarm_def_codes.h, in the build tree); alarm/alarmdef.h
    # reads a definition's row; alarm/alarmdefdb.h reads the definitions the database stores.
    "alarm_def": {
        "type": "ALARM_DEF_NUM",
        "conversions": ("Alarm_def_from_number", "Alarm_def_number"),
        "homes": ("alarm/alarmdef.h",),
        "edges": ("alarm/alarmdefdb.h",),
        "limits": {"db": 6, "alarm": 14, "Mmi": 1, "web": 1, "screens": 10, "win": 2, "tests": 113,
                   "bench": 3},
    },

    # The named values of list-valued parameters (one type per parameter, generated).
    "param_value": {
        "type": "",
        "conversions": (),
        "homes": (),
        "edges": (),
        "limits": None,
    },
}
