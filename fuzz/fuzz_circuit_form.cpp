// The circuit form's requests through the request cycle: read_circuit and set_circuit of any
// "xml" variable against a rack with one suction group of two own-I/O circuits, the first with
// three sensors whose case temperature alarm slots are configured (the third only its high
// alarm), four electric defrosts a day and a user of row 1.  Every block is given back, no
// request is left running, and the MMI language and the web user end as they began.
#include "db/startup/dbbind.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db/startup/dbreset.h"
#include "db/parmdef.h"
#include "db_gen/pv.h"
#include "fuzz/fuzz_xml.h"
#include "http/webconn.h"
#include "http/xmlkey.h"
#include "http/xmlreq.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "kernel/util.h"

#include <cstdlib>
#include <initializer_list>

extern "C" void Web_request_handlers_install();

namespace {
constexpr int32_t G = 1, C = 1, SENSORS = 3, NO_SLOT = 0xFFFF;

void Build_world()
{
    Kernel_vars_reset();
    Kernel_reset();
    for (int32_t row = 0; row < PARM_DEF_COUNT; ++row)
        Db_set_row_default(row, DB_RESET_PLAIN);
    Db_bind_kernel_vars();
    ok_to_access_db = 1;
    Xml_keywords_init();
    Web_request_handlers_install();
    Db_putval(12345, syst_auth_codes, 1);
    Db_putval(3, syst_acct_codes, 1, 3);
    Db_putval(1, refr_num_of_sctn_grps_per_rack, 1);
    Db_putval(2, rfct_num_of_circuits, G);
    Db_putval(SENSORS, rfct_num_of_sensors_per_circ, G, C);
    Db_putval(1, rfct_temp_cntl_enabl, G, C);
    Db_putval(4, rfct_defr_type, G, C);
    Db_putval(4, rfct_defr_num_per_day, G, C);
    int32_t slot = 0;
    for (int32_t t = 1; t <= SENSORS; ++t)
        for (int32_t parm : {almr_hi_case_temp, almr_lo_case_temp, almr_hi_case_dual, almr_lo_case_dual})
            Db_putval(t == SENSORS && parm != almr_hi_case_temp ? NO_SLOT : slot++, parm, G, C, t);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = false;
    if (!started) {
        Build_world();
        started = true;
    }
    Fuzz_xml_request(data, size);
    return 0;
}
