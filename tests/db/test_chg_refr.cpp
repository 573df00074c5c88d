// Change actions of the refrigeration structure.
#include "db/chg_refr.h"
#include "tests/db/chg_support.h"
