// The seeded plant of the content tests: two racks of two and one suction groups, circuits of
// the controller's own sensors, of 59x case controllers, of DERU and of RUZ nodes, an air-cooled
// and an evaporative condenser, named board points, three logged alarms, entries of the alarm
// transmission log, a manager override, a leak detector, two HVAC air handlers (control
// method 0), a rooftop unit (method 1), a smart-coil unit (method 3), a unit run by a rooftop
// controller (method 2) and units run by a VuzorEZEZ node (method 4), a Carrier node (method 6)
// and a generic node (method 7), two lighting zones, three energy meters and a schedule; rack A
// with heat reclaim, a receiver and a night set-back.
#pragma once
#include <cstdio>

#include "Mmi/setfuncs.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"

inline void Content_seed_plant()
{
    // The group counts create the racks and hand out the groups: 1 and 2 to rack 1, 3 to rack 2.
    const char* labels[] = {"A", "B"};
    const int32_t groups[] = {2, 1};
    for (int32_t r = 1; r <= 2; ++r) {
        Db_puts(labels[r - 1], refr_racks_id, r);
        Db_putval(groups[r - 1], refr_num_of_sctn_grps_per_rack, r);
        Db_putval(r == 1 ? 1 : 2, rfcd_cond_style, r);
        Db_putval(r == 1 ? 4 : 2, rfcd_num_of_fans, r);
    }
    const char* names[] = {"Low Temp", "Medium Temp", "Freezers"};
    const int32_t circuits[] = {2, 1, 1};
    for (int32_t g = 1; g <= 3; ++g) {
        Db_puts(names[g - 1], rfsg_name, g);
        Db_putval(2, rfcp_num_of_comp, g);
        Db_putval(circuits[g - 1], rfct_num_of_circuits, g);
    }
    Db_putval(0, rfct_type, 1, 1);
    Db_putval(2, rfct_type, 1, 2);
    Db_putval(4, rfct_type, 2, 1);
    Db_putval(5, rfct_type, 3, 1);
    for (int32_t p = 1; p <= 4; ++p) {
        char name[16];
        std::snprintf(name, sizeof name, "Relay %d", p);
        Db_puts(name, digi_name, p);
        std::snprintf(name, sizeof name, "Sensor %d", p);
        Db_puts(name, anlg_name, p);
    }
    Db_putval(3, alog_count);
    Db_putval(3, alog_cursor);
    for (int32_t e = 1; e <= 3; ++e) {
        Db_putval(e, alog_lookup, e);
        Db_putval(1, alog_status, e);
        Db_putval(1700000000 + e * 60, alog_secs_tripped, e);
    }
    Db_putval(40, almi_count);
    Db_putval(1, movr_number_of_overrides);
    Db_putval(1, glob_leak_number_of_detectors);
    // The HVAC units: their stage counts and heat type stored as they stand (no points are given
    // out, so that the plant's point lists stay as they are).  Unit 1 has a page of every kind:
    // it heats with a gas valve, reclaims heat, dehumidifies by cooling and has a damper schedule
    // and a schedule for each night set-back; unit 2 heats in stages, unit 3 (a rooftop unit)
    // dehumidifies with a desiccant wheel, unit 4 (a smart-coil unit) has condenser fans and a fan
    // on a network drive; unit 5 (a rooftop controller's) cools, heats, dehumidifies and has a
    // damper; units 6 to 8 are node units (VuzorEZEZ, Carrier, generic).
    constexpr int32_t UNITS = 8;
    const int32_t methods[UNITS] = {0, 0, 1, 3, 2, 4, 6, 7};
    const uint8_t cool_stages[UNITS] = {2, 2, 1, 1, 1, 0, 0, 0};
    Db_putval(UNITS, hvac_num_of_ahu);
    for (int32_t u = 1; u <= UNITS; ++u) {
        char name[16];
        std::snprintf(name, sizeof name, "HVAC %d", u);
        Db_puts(name, hvac_unit_name, u);
        Db_putval(methods[u - 1], hvac_cntl_mthd, u);
        pv::hvcl_num_of_cool_stages(u - 1) = cool_stages[u - 1];
    }
    pv::hvht_aux_type(1) = 1;
    pv::hvht_num_of_aux_heat_stages(1) = 2;
    pv::hvht_aux_type(0) = 2;
    pv::hvht_nsetbk_enable(0) = 1;
    pv::hvht_nsetbk_num_of_scheds(0) = 1;
    pv::hvht_num_of_htrm_stages(0) = 1;
    pv::hvdh_type(0) = 1;
    pv::hvdh_num_stages(0) = 1;
    pv::hvdm_damper_enabled(0) = 1;
    pv::hvdm_num_of_scheds(0) = 1;
    pv::hvcl_nsetbk_enable(0) = 1;
    pv::hvcl_nsetbk_num_of_scheds(0) = 1;
    pv::hvdh_nsetbk_enable(0) = 1;
    pv::hvdh_nsetbk_num_of_scheds(0) = 1;
    pv::hvdh_type(2) = 2;
    pv::hvdh_num_stages(2) = 1;
    pv::hvac_num_cond_fans(3) = 1;
    pv::hvfn_fan_type(3) = 3;
    pv::hvht_num_of_aux_heat_stages(4) = 1;
    pv::hvdh_type(4) = 1;
    pv::hvdm_damper_enabled(4) = 1;
    // Two lighting zones, counted as they stand (no relays are given out).
    pv::lite_num_of_zones() = 2;
    Db_puts("Produce", lite_zone_edited_name, 1);
    Db_puts("Bakery", lite_zone_edited_name, 2);
    pv::lite_zone_status(1) = 1;
    // Three energy meters (a WattNode Plus that demand limiting uses, a generic meter and a pulse
    // meter) and one case-lighting schedule, counted as they stand.
    pv::emon_num_of_meters() = 3;
    pv::emon_is_an_emon(0) = EMON_IS_AN_EMON_WN_PLUS;
    pv::emon_is_an_emon(1) = EMON_IS_AN_EMON_GENERIC;
    pv::emon_is_an_emon(2) = EMON_IS_AN_EMON_PULSE;
    pv::dlim_use_emon() = 1;
    pv::gsp_count() = 1;
    pv::raw::gsp_usage(0) = 1;
    // Rack A reclaims heat and controls its receiver, and its first group has a night set-back,
    // stored as they stand, so that the service and set-up lists of these have their entries.
    pv::rfhr_cntl_enabl(0) = 1;
    pv::rfsu_cntl_enabl(0) = 1;
    pv::rfsg_night_setbk_enabl(0) = 1;
    // The refrigeration menu's cells as its start-up fills them: each rack on the line of its first
    // suction group (rack A on line 1, rack B on line 4, after rack A's two groups and a blank
    // line), the groups on lines 1, 2 and 4 (cells 16 on).
    const struct {
        int32_t cell, value;
    } cells[] = {{1, 1}, {4, 2}, {16, 1}, {17, 2}, {19, 3}};
    for (const auto& c : cells)
        Mmi_cell_set(c.cell, c.value);
}

