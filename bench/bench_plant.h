// The largest plant with every circuit configured, shared by the benchmarks that run it: 5 racks
// with one suction group each, 9 compressors (capacities 11 to 19) and 40 own-I/O circuits per
// suction group, each circuit with a case sensor, a termination sensor (termination at 50.0), a
// solenoid, a defrost relay, fans, anti-sweat heaters, door monitoring and four scheduled defrosts
// (01:00, 07:00, 13:00, 19:00); no alarm slot is set.  The I/O points hold 255 of each class, so
// the circuits of equal number in the five suction groups share their points.  The database is
// set to its defaults first; the sub-pass intervals stay the product's.
#pragma once
#include <cstdint>

#include "db/dbheap.h"
#include "db/dbput.h"
#include "db/startup/dbreset.h"
#include "db/parmdef.h"
#include "db_gen/param_values.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"

namespace bench_plant {
constexpr int RACKS = DIM_SIZE_RK;
constexpr int COMPS = DIM_SIZE_CP;
constexpr int CIRCUITS = DIM_SIZE_CT;
constexpr uint16_t NO_SLOT = 0xFFFF;
// Analog points: 1-40 case sensors, 41-80 termination sensors, 81-85 suction pressures.
// Digital points: 1-40 solenoids, 41-80 defrost relays, 81-120 fans, 121-160 anti-sweat heaters,
// 161-200 doors, 201-245 compressors.
constexpr int AI_CASE = 0, AI_TERM = 40, AI_SUCTION = 80;
constexpr int DO_SOLENOID = 0, DO_DEFROST = 40, DO_FAN = 80, DO_ANTISWEAT = 120, DI_DOOR = 160,
              DO_COMP = 200;

// Board address of the n-th point of a kind (board points 1 to 8 of nodes 1 up).
inline uint16_t Address(int n) { return static_cast<uint16_t>(200 + (1 + (n - 1) % 8) * 100 + 1 + (n - 1) / 8); }

inline void Digital_point(int p, bool relay)
{
    (relay ? pv::raw::dbsy_digi_ro_bdpt_num(p - 1) : pv::raw::dbsy_digi_oi_bdpt_num(p - 1)) = Address(p);
}

inline void Analog_point(int p, float value)
{
    pv::raw::dbsy_anlg_si_bdpt_num(p - 1) = Address(p);
    pv::anlg_current_value(p - 1) = static_cast<int16_t>(value * 10.0f);
}

inline void Own_io_plant()
{
    for (int32_t i = 0; i < PARM_DEF_COUNT; ++i)
        Db_set_row_default(i, DB_RESET_PLAIN);
    pv::refr_num_of_racks() = RACKS;
    for (int c = 1; c <= CIRCUITS; ++c) {
        Analog_point(AI_CASE + c, 35.0f);
        Analog_point(AI_TERM + c, 20.0f);
        Digital_point(DO_SOLENOID + c, true);
        Digital_point(DO_DEFROST + c, true);
        Digital_point(DO_FAN + c, true);
        Digital_point(DO_ANTISWEAT + c, true);
        Digital_point(DI_DOOR + c, false);
    }
    for (int r = 1; r <= RACKS; ++r) {
        const int sg = r, s = sg - 1;
        pv::refr_rack_exists(r - 1) = 1;
        pv::refr_num_of_sctn_grps_per_rack(r - 1) = 1;
        pv::refr_sctn_grp_index(r - 1, 0) = static_cast<uint8_t>(sg);
        pv::rfcd_cond_style(r - 1) = RFCD_COND_STYLE_AIR_COOLED;
        pv::rfcp_num_of_comp(s) = COMPS;
        pv::rfct_num_of_circuits(s) = CIRCUITS;
        Analog_point(AI_SUCTION + sg, 30.0f);
        pv::rfsg_sctn_psi(s) = static_cast<uint8_t>(AI_SUCTION + sg);
        for (int c = 1; c <= COMPS; ++c) {
            const int relay = DO_COMP + (sg - 1) * COMPS + c;
            Digital_point(relay, true);
            pv::rfcp_outp(s, c - 1) = static_cast<uint8_t>(relay);
            Db_putfval(10.0 + c, rfcp_btus, sg, c);
        }
        for (int c = 1; c <= CIRCUITS; ++c) {
            const int ct = c - 1;
            pv::raw::rfct_type(s, ct) = RFCT_TYPE_OWN_SENSORS;
            pv::raw::rfct_num_of_sensors_per_circ(s, ct) = 1;
            pv::raw::rfct_case_temp(s, ct, 0) = static_cast<uint8_t>(AI_CASE + c);
            pv::raw::rfct_anlg_defr_term(s, ct, 0) = static_cast<uint8_t>(AI_TERM + c);
            pv::raw::rfct_temp_cntl(s, ct) = static_cast<uint8_t>(DO_SOLENOID + c);
            pv::raw::rfct_defr(s, ct) = static_cast<uint8_t>(DO_DEFROST + c);
            pv::raw::rfct_fan_cntl(s, ct) = static_cast<uint8_t>(DO_FAN + c);
            pv::raw::rfct_fan_control_enable(s, ct) = 1;
            pv::raw::rfct_antisweat(s, ct) = static_cast<uint8_t>(DO_ANTISWEAT + c);
            pv::raw::rfct_antisweat_enable(s, ct) = 1;
            pv::raw::rfct_box_door(s, ct, 0) = static_cast<uint8_t>(DI_DOOR + c);
            pv::raw::rfct_box_door_enable(s, ct) = 1;
            pv::raw::rfct_defr_temp_term_sp(s, ct) = 500;
            pv::raw::rfct_defr_num_per_day(s, ct) = 4;
            for (int d = 0; d < 4; ++d)
                pv::raw::rfct_defr_start_time(s, ct, d) = static_cast<uint16_t>(100 + 600 * d);
            pv::raw::almr_hi_case_temp(s, ct, 0) = NO_SLOT;
            pv::raw::almr_lo_case_temp(s, ct, 0) = NO_SLOT;
            pv::raw::almr_box_door_open(s, ct, 0) = NO_SLOT;
            pv::raw::almr_hi_case_dual(s, ct, 0) = NO_SLOT;   // no dual temperature
            pv::raw::almr_lo_case_dual(s, ct, 0) = NO_SLOT;
        }
    }
    pv::refr_rebuild_patterns() = 100;
}

// The plant writes the working values; rows kept in the database heap reach their stored copy
// (which the RAM image and the block stream carry) only when posted.  Call once the layout is
// built.
inline void Post_heap_rows()
{
    for (int32_t i = 0; i < PARM_DEF_COUNT; ++i)
        if ((parm_def[i].store_class & STORC_HEAP) && !(parm_def[i].mem_class & MEMC_R))
            Db_heap_post(i);
}
}  // namespace bench_plant
