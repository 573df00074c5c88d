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
        "conversions": ("Bdpt_kind_from_number", "Bdpt_kind_number"),
        "homes": ("db/pointkind.h",),
        # One edge per line.
        "edges": (
            "web/common/reply.cpp",
            "alarm/alarmdetail.cpp",   # the detail record's node type number
            "vip/vipcommon.cpp",       # a VIP point address's kind byte, written
            "vip/vippoint.cpp",        # a VIP point address's kind byte, read
        ),
        # Code that still holds a kind in an integer converts at each member it names.
        "limits": {"db": 19, "nodes": 12, "link": 2, "alarm": 5, "flash": 1, "Mmi": 9, "http": 5,
                   "system": 40, "control": 14, "format": 3, "web": 15, "screens": 74, "vip": 13,
                   "win": 15, "tests": 455, "bench": 18, "fuzz": 7},
    },

    # Alarm classes: the class an alarm definition or an alarm list row holds.  The home, below
    # the alarm code and the MMI engine, also gives the list numbers of list_class, one per class
    # and the lists that gather several.  The edges: the alarm log's rows and the checks' messages
    # (alarmlog, alarmcheck), the class number the post-load fix-up asks for (alarmdef.cpp), the
    # detail's class_id (alarmdetail).
    "alarm_class": {
        "type": "ALARM_CLASS",
        "conversions": ("Alarm_class_from_number", "Alarm_class_number"),
        "homes": ("db/alarmclass.h",),
        "edges": ("alarm/alarmlog.cpp", "alarm/alarmcheck.cpp", "alarm/alarmdef.cpp",
                  "alarm/alarmdetail.cpp"),
        # The tests that check a class's number against the definition table's.
        "limits": {"tests": 4},
    },

    # Alarm definition numbers: the rows of the alarm definition table.  The type and its two
    # conversions are generated (db_gen/alarm_def_codes.h, in the build tree); alarm/alarmdef.h
    # reads a definition's row; alarm/alarmdefdb.h reads the definitions the database stores.
    "alarm_def": {
        "type": "ALARM_DEF_NUM",
        "conversions": ("Alarm_def_from_number", "Alarm_def_number"),
        "homes": ("alarm/alarmdef.h",
                  "alarm/alarmdef.cpp"),
        # The stored and sent forms: the configuration list's list_lkup (alarmdefdb.h; the slots'
        # acfg_lookup and the log's alog_lookup are typed accessors), the alarm log's records and
        # messages (alarmlog), the checks' event messages (alarmcheck), the detail's lookup_id
        # (alarmdetail), the alarm report's text (alarmreport), and the number a Session script
        # gives (win/sess_task), and the alarm texts' fuzz target, which stores its input bytes as
        # a slot or a log entry would hold them.
        "edges": ("alarm/alarmdefdb.h",
                  "alarm/alarmlog.cpp",
                  "alarm/alarmcheck.cpp",
                  "alarm/alarmdetail.cpp",
                  "alarm/alarmreport.cpp",
                  "win/sess_task.cpp",
                  "fuzz/fuzz_alarm_text.cpp",),
        # The tests that build a message's or a stored record's bytes on purpose, give a number
        # from outside the table, or name a row no code names.
        "limits": {"tests": 25},
    },

    # The named values of list-valued parameters: one type per parameter, generated into
    # db_gen/param_values.h from db/params/value_names.txt; the parameters that hold one name it
    # in the holds= column of db/params/parameters.txt, and their generated accessors (pv::, pvn::,
    # Db_getval_of, Db_putval_of, Db_forceval_of in db/dbget.h and db/dbput.h) give and take it.
    "param_value": {
        "type": "HVAC_CNTL_MTHD|RFCT_TYPE|EMON_IS_AN_EMON|GLOB_LEAK_TYPE|RFCD_COND_STYLE|REFR_TYPE_OF_RACK",
        "conversions": ("Param_value_from_number", "Param_value_number"),
        "homes": (),
        # The edges: the database's typed reads and writes (dbget, dbput), a change action's old
        # and new numbers (chg_common) and the direct store of a number (chg_refr_util), the
        # list-text readers that look an entry up by its number (dbphrase, mmiid, the web form's
        # choice in refr/forms.h), the alarm texts' guarded element read (alarmtext_int), the
        # circuit type an alarm list keeps in its list_type column (alarmcfg.h), the stored
        # default a condition reads (condforms.h), the list value of a device row's type column
        # (device_types.cpp), the type digits of a VIP circuit record (viprecords.cpp), the test
        # plant's store of a setting as such (circuit_plant.h) and the fuzz plant that stores
        # its input's bytes as they come (fuzz_screen_keys.cpp).
        "edges": (
            "db/dbget.h",
            "db/dbput.h",
            "db/changes/chg_common.h",
            "db/changes/chg_refr_util.h",
            "db/dbphrase.h",
            "alarm/alarmtext_int.h",
            "alarm/alarmcfg.h",
            "Mmi/mmiid.h",
            "screens/common/condforms.h",
            "web/engine/device_types.cpp",
            "web/refr/forms.h",
            "vip/viprecords.cpp",
            "tests/support/circuit_plant.h",
            "fuzz/fuzz_screen_keys.cpp",
        ),
        # Measured: test plants that store a byte outside the family on purpose (a method 9 that
        # runs no control, a circuit type 9, the byte just past the last type).
        "limits": {"tests": 5},
    },
}
