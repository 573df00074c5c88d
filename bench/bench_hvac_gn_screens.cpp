// The Carrier settings list of a generic HVAC node whose device slot holds 300 parameters: the
// list builder walks every parameter (group, access, hide flag, drop list) and fills the screen's
// parameter list.  Target: 50 us or less.
#include <cstring>

#include <benchmark/benchmark.h>

#include "Mmi/fieldval.h"
#include "db/startup/dbreset.h"
#include "db/parmdef.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "host/host_clock.h"
#include "host/host_console.h"
#include "host/host_reset.h"
#include "nodes/devslot.h"
#include "screens/hvac/gn_hvac_screens.h"

namespace {

constexpr int32_t SLOT = 1;
constexpr int32_t PARMS = 300;

void Carrier_slot()
{
    Reset_all();
    Host_clock_use_virtual(0, 1780000000);
    for (int32_t i = 0; i < PARM_DEF_COUNT; ++i)
        Db_set_row_default(i, DB_RESET_PLAIN);
    DEVICE_SLOT& d = device_slot[SLOT - 1];
    std::strcpy(d.model_key, "CARRIER_010x");
    d.valid = 1;
    d.parm_count = PARMS;
    // Half the parameters in group 1, of those two in three writable or logged, every fourth
    // with a drop list, a few hidden.
    for (int32_t k = 0; k < PARMS; ++k) {
        DEVICE_PARM& p = d.parm[k];
        p.group = static_cast<uint8_t>(k % 2 ? 1 : 2);
        p.access = k % 3 == 0 ? DEV_ACCESS_READ : k % 3 == 1 ? DEV_ACCESS_WRITE : DEV_ACCESS_LOG;
        p.enum_list = static_cast<uint8_t>(k % 4 == 0 ? 1 + k % 20 : 0);
        p.hide_base = k % 25 == 0 ? 1 : 0;
    }
    cur_dim[DK_AH] = 1;
    cur_dim[DK_DFILE] = SLOT;
}

void BM_Init_carrier_hvac_setting_list(benchmark::State& state)
{
    iPcMon = 0;
    Carrier_slot();
    for (auto _ : state)
        Init_carrier_hvac_setting_list();
    state.counters["positions"] = pv::octl_generic_num_param_list();
    if (pv::octl_generic_num_param_list() == 0)
        state.SkipWithError("no positions listed");
}
BENCHMARK(BM_Init_carrier_hvac_setting_list)->Unit(benchmark::kMicrosecond);

}  // namespace
