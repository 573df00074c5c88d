// The post-load fix-up: after a stream load brings values of an older build, it changes their
// meaning to this build's (old point-address numbering, renumbered analog value types, alarm
// routing in replaced parameters, moved language codes), each step guarded by the stream's
// version and the database's upgrade counter, and rebuilds the point references and the
// calculation order.
#pragma once
#include <cstdint>

#include "db/pointkind.h"

struct DB_STREAM;

// Version of the most recently loaded stream of load type 0, 1 or 2 on the controller; the
// build's own version until then.
extern int32_t db_loaded_version;

// Formula numbering of this build.
constexpr uint8_t CAL_FORMULA_VERSION_NOW = 4;
// Renumbers the operators of old formulas, once per run of the program and only while the
// database's formula numbering is older than this build's (one step also by db_loaded_version):
// the start-up's finishing steps run it, and the fix-up once the point references are rebuilt.
void Cal_formula_upgrade();
// Checks the formula of every calculated point in use (the start-up service's check): the
// finishing steps run it, and the fix-up of a front end's load.
void Cal_formulas_check();

// Runs the fix-up for the stream just loaded (load type, chain record and version from `s`).
void Db_post_load_fixup(const DB_STREAM* s);

// Rewrites a point address in place from the old numbering to this build's, for point kind
// `kind` 0-16; an address invalid in the old numbering becomes 0.
void Bdpt_num_convert(BDPT_KIND kind, uint16_t* addr);

// Bytes of an old alarm routing record.
constexpr int32_t ACFG_ROUTE_LEN = 10;
// Selects `action` (1-8) for every alarm class named by an old routing record.
void Acfg_route_convert(const uint8_t* route, int32_t action);

// Every element (i, j), i 1..count1, j 1..count2, of parameter pnum that holds 3 is set to 4.
void Db_convert_3_to_4(int32_t pnum, int32_t count1, int32_t count2);

// Installs the resync and the fix-up as the work the end of a stream load runs, and the
// formula renumbering of the start-up's finishing steps as the fix-up's (the load's services,
// db/startup/dbload.h): this module's row of the install table.  What the fix-up asks of the parts above
// the database (its message box, the alarm class of an alarm definition) is in the start-up's
// services (db/startup/dbstartup_services.h); nothing is shown or converted while none is installed.
void Db_fixup_install();
