"""The folders of the program and their ranks, bottom up: the one table the layering, reset and
services checks read.

A folder includes, links and calls only folders of a lower rank (and itself); folders that share a
rank do not reach each other.  A new folder goes into the row of its rank, or into a new row
between two others: the ranks are the row numbers, so every row above it moves up by itself.
"""

LAYERS = [
    ("host",),
    ("kernel",),
    ("db",),
    ("nodes", "link", "alarm", "flash", "Mmi", "http"),
    ("system", "control"),
    ("format",),
    ("web",),
    ("screens",),
    ("vip",),
    ("win",),
]

RANKS = {folder: rank for rank, row in enumerate(LAYERS, 1) for folder in row}

# The folder a name stands for when it is not a folder of its own: directories of generated
# headers (in the build tree) and the libraries of a folder's sub-directories.
ALIASES = {"db_gen": "db", "mmi_gen": "Mmi", "lcd": "Mmi", "screens_gen": "screens", "host_qt": "win"}

# The folder of the program itself: everything below it is firmware, which includes no GUI toolkit.
PROGRAM_FOLDERS = tuple(LAYERS[-1])
FIRMWARE_FOLDERS = tuple(f for row in LAYERS[:-1] for f in row)

# The most modules one include cycle may hold inside a folder (a module is a source and its header:
# x.cpp and x.h are one module, a header alone is one too).  A cycle of modules can only be read,
# tested and changed as one piece, so a folder keeps its cycles small: the layering check fails on
# a strongly connected set of modules larger than the limit.  A key is a folder or a sub-folder
# ("control/refr"); its modules are the files below it, and only includes between them count.
# Every folder of LAYERS has a limit (the check fails on one without), 1 where it holds no cycle;
# the others are their measured sizes (check_layers.py --modules FOLDER): lower one when a cycle is
# broken, never raise it.
MODULE_CYCLE_LIMITS = {
    "host": 2,
    "kernel": 5,
    "db": 1,
    "nodes": 1,
    "link": 5,
    "alarm": 8,
    "flash": 5,
    "Mmi": 31,
    "http": 8,
    "system": 3,
    "control": 6,
    "control/hvac": 3,
    "control/refr": 6,
    "format": 1,
    "web": 3,
    "screens": 2,
    "vip": 1,
    "win": 29,
}

# Folders that hold no part of the program: nothing in a ranked folder includes, links or calls them.
OUTSIDE = ("tests", "tools", "bench", "fuzz")

# The feature sub-folders of web/ and screens/ in one order, bottom up: a feature stands at the
# same height in both folders, so that a page's request handlers and its screens reach the same
# features.  Each folder puts its shared sub-folders first (SUB_FOLDER_ORDER); a sub-folder
# includes only sub-folders before it in its folder's order, and every sub-folder that holds
# sources has a place in it.
FEATURE_ORDER = ("points", "nodes", "refr", "hvac", "system", "history", "alarms", "access")
SUB_FOLDER_ORDER = {
    "web": ("common", "engine") + FEATURE_ORDER,
    "screens": ("common", "nav") + FEATURE_ORDER,
}


def folder_of(name):
    """The folder a top-level name (folder, generated-header directory, library) belongs to."""
    return ALIASES.get(name, name)


def rank_of(name):
    """The rank of a folder or alias, or None for a name outside the table."""
    return RANKS.get(folder_of(name))


def may_reach(source, target):
    """Whether folder `source` may include, link or call folder `target` (both in the table)."""
    s, t = folder_of(source), folder_of(target)
    return s == t or RANKS[t] < RANKS[s]

# The most calls per folder of a 0-based generated accessor (pv::NAME) whose argument subtracts 1
# from an object's number by hand (tools/check_index_bases.py counts them).  The 1-based accessors
# (pvn::NAME) take the number itself.  The limits are the measured counts: lower one when calls
# move to the 1-based accessors, never raise it.
INDEX_BASE_LIMITS = {
    "host": 0,
    "kernel": 0,
    "db": 375,
    "nodes": 12,
    "link": 3,
    "alarm": 81,
    "flash": 77,
    "Mmi": 26,
    "http": 0,
    "system": 54,
    "control": 178,
    "format": 54,
    "web": 135,
    "screens": 467,
    "vip": 175,
    "win": 28,
}
