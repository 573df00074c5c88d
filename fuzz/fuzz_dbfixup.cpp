// The stored self-description, address tables, formulas, control points, value types, audit
// records and alarm tables come from a stored image or a loaded stream with any bytes: resync the
// row-indexed values, rebuild the inventory and the calculation order and run the post-load
// fix-up over them.  Every read and write must stay in the tables, and every walk must end.
#include "fuzz/fuzz_db_state.h"
#include "db/startup/dbbind.h"
#include "db/dbcalcorder.h"
#include "db/startup/dbfixup.h"
#include "db/startup/dblaybuild.h"
#include "db/dblayout.h"
#include "db/dbmem.h"
#include "db/startup/dbreset.h"
#include "db/startup/dbresync.h"
#include "db/startup/dbstartup.h"
#include "db/startup/dbstream.h"
#include "db/dbver.h"
#include "db/parmdef.h"
#include "db_gen/pv.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"

#include <cstring>
#include <vector>

namespace {
DB_STREAM stream;

void Start()
{
    fuzz_db::Start_defaults();
    fuzz_db::Snapshot();
}

// The stored tables the input overwrites, in this order, each with its full size.
constexpr uint16_t TARGETS[] = {
    parm_count, parm_number, cal_formula_units, cal_formula_line, mis_ro, mis_vo,
    mis_ro_oi_control_point, mis_vo_si_control_point, dbsy_digi_oi_bdpt_num, dbsy_digi_ro_bdpt_num,
    dbsy_anlg_si_bdpt_num, dbsy_anlg_vo_bdpt_num, dbsy_octl_gn_bdpt_num, dbsy_octl_rt_bdpt_num,
    cal_formula_style, anlg_value_type, anlg_bcast, digi_bcast, acfg_lookup, acfg_route_syst_pre2080,
    audt_blocks, syst_pvcs_revision,
};

void Fill(const uint8_t* data, size_t size)
{
    for (uint16_t pnum : TARGETS) {
        if (size == 0)
            return;
        const int32_t di = Db_parm_index(pnum);
        if (di < 0)
            continue;
        const size_t room = static_cast<size_t>(Db_parm_elements(di)) * parm_def[di].elem_size;
        // Two bytes of length, then that many bytes of the table.
        size_t n = size >= 2 ? (static_cast<size_t>(data[0]) << 8 | data[1]) : 0;
        data += size >= 2 ? 2 : size;
        size -= size >= 2 ? 2 : size;
        n = n < size ? n : size;
        n = n < room ? n : room;
        std::memcpy(parm_def[di].storage, data, n);
        data += n;
        size -= n;
    }
}

int32_t Any_class(int32_t lookup) { return lookup == 0 ? -1 : lookup; }
void No_box(int32_t, const char*, int32_t, int32_t) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = false;
    if (!started) {
        Start();
        started = true;
    }
    if (size < 4)
        return 0;
    fuzz_db::Restore();
    // Bytes 0-1: the stream's version (from 1990); byte 2: the upgrade counter; byte 3: the load
    // type, the unit type and whether the alarm classes are known.
    std::memset(&stream, 0, sizeof stream);
    stream.version = 1990 + ((data[0] << 8 | data[1]) % 200);
    const uint8_t counter = data[2];
    stream.load_type = data[3] % 6;
    unit_type = (data[3] & 0x40) ? UNIT_TYPE_FRONT_END : UNIT_TYPE_CONTROLLER;
    db_startup_services.alarm_class_of = (data[3] & 0x80) ? Any_class : nullptr;
    db_startup_services.fixup_message_box = No_box;
    Fill(data + 4, size - 4);
    pv::dbsy_upgrade_counter() = counter;
    Db_resync_self_description((data[3] & 0x20) ? "R" : "", (data[3] >> 3) & 1);
    Db_layout_build();
    Db_rebuild_point_links();
    Db_post_load_fixup(&stream);
    unit_type = UNIT_TYPE_CONTROLLER;
    return 0;
}
