// One unit pass of the HVAC task over 45 units on field nodes: 15 RTC units, 10 VuzorEZEZ units,
// 10 Carrier units and 10 generic units across the four device families (Lennox, Distech,
// Munters, Carrier UPC).  Every timed pass is a Carrier turn (a tick that is a multiple of 10,
// also a Carrier UPC write), an RTC safeties pass and a global-update second, and every VuzorEZEZ
// unit has group temperatures to send and its schedules to download: every message is built and
// handed to the I/O network task, which takes them and gives their buffers back.
#include <cstring>
#include <string>

#include <benchmark/benchmark.h>

#include "control/hvac/hvac_nodes.h"
#include "control/hvac/hvac_task.h"
#include "db/changes/chg_refr_util.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/startup/dbreset.h"
#include "db/parmdef.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "host/host_clock.h"
#include "host/host_console.h"
#include "host/host_reset.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "kernel/nodereq.h"
#include "nodes/devslot.h"
#include "tests/support/tasks.h"

namespace {

constexpr int RTC_UNITS = 15, CT_UNITS = 10, CR_UNITS = 10, GN_UNITS = 10;
constexpr int UNITS = RTC_UNITS + CT_UNITS + CR_UNITS + GN_UNITS;
constexpr int NOON = 12 * 3600;
constexpr int AI_TEMP = 1, AI_HUMIDITY = 2, AI_DEW = 3, OI_INPUT = 1;

int64_t messages = 0;

void Io_network_task(MSG_BUF* m)
{
    ++messages;
    Release_buffer(m, IOID_ID);
}

uint16_t Board_address(int p) { return static_cast<uint16_t>(200 + ((p - 1) / 99 + 1) * 100 + (p - 1) % 99 + 1); }

// The kind's point index table names the point at an entry, as the point inventory keeps it.
void Index_entry(BDPT_KIND kind, int32_t entry, int32_t point)
{
    const POINT_KIND_REC& k = POINT_KIND_DEF[kind];
    const int32_t di = Db_parm_index(k.index_pnum);
    static_cast<uint8_t*>(parm_def[di].storage)[entry] = static_cast<uint8_t>(point);
}

// A board point of an I/O kind at its board address, found by its address as the decoder finds it.
void Board_point(BDPT_KIND kind, int p)
{
    const int32_t address = Board_address(p);
    Db_point_entry_put(BDPT_NOT_CONFIGURED, kind, p);
    Db_putval(address, POINT_KIND_DEF[kind].addr_pnum, DB_IDX_POINT, p);
    const int32_t node = address % 100, board_point = (address - 200) / 100;
    const int32_t per_node = static_cast<int32_t>(POINT_KIND_DEF[kind].flags & 0xff);
    Index_entry(kind, (node - 1) * per_node + board_point - 1, p);
}

// Node `index` of a kind at network address `address`, online.
void Node(BDPT_KIND kind, int32_t index, int32_t address)
{
    Db_point_entry_put(BDPT_NOT_CONFIGURED, kind, index);
    Db_putval(address, POINT_KIND_DEF[kind].addr_pnum, DB_IDX_POINT, index);
    Index_entry(kind, address - 1, index);
    pv::dbsy_node_status(kind, address - 1) = 1;
}

void Unit(int u, HVAC_CNTL_MTHD method, int32_t addr_pnum, BDPT_KIND kind, int32_t index, int32_t address)
{
    pv::hvac_ahu_exists(u - 1) = 1;
    Chg_store_direct_of<hvac_cntl_mthd>(method, u);
    Node(kind, index, address);
    Chg_store_direct(addr_pnum, index, u);
}

void Device(int slot, const char* key)
{
    DEVICE_SLOT& d = device_slot[slot - 1];
    std::strncpy(d.model_key, key, sizeof d.model_key - 1);
    d.valid = 1;
    d.parm_count = 120;
    d.humidity_inside = 12;
    d.humidity_outside = 13;
}

void Installation()
{
    Reset_all();
    Host_clock_use_virtual(0, 1780000000);
    for (int32_t i = 0; i < PARM_DEF_COUNT; ++i)
        Db_set_row_default(i, DB_RESET_PLAIN);
    Task_system_init();
    Install_task(IOID_ID, Io_network_task);
    unit_type = UNIT_TYPE_CONTROLLER;
    pv::syst_81_cpu_type() = 1;
    pv::syst_io_network_status() = 255;
    pv::syst_hvac_algo_interval() = 1;
    pv::syst_current_dow() = 3;
    pv::syst_current_bit_day() = 1u << 3;
    pv::syst_current_day_min() = NOON / 60;
    pv::syst_current_year() = 2026;
    pv::syst_current_month() = 12;
    pv::syst_current_day() = 9;
    // Shared sensors: a temperature, a humidity, a dew point and an on/off input.
    for (int p : {AI_TEMP, AI_HUMIDITY, AI_DEW}) {
        Board_point(BDPT_KIND_SI, p);
        pv::anlg_current_value(p - 1) = static_cast<int16_t>(p == AI_HUMIDITY ? 450 : 720);
    }
    Board_point(BDPT_KIND_OI, OI_INPUT);
    pv::digi_current_value(OI_INPUT - 1) = 1;
    pv::glob_outside_air_temp() = AI_TEMP;
    pv::glob_inside_humidity(0) = AI_HUMIDITY;
    pv::glob_dewpoint_sensor(0) = AI_DEW;
    pv::hvac_num_humi_sensors() = 1;
    Device(1, "LENNOX_010x");
    Device(2, "DT000016_000x");
    Device(3, "MUN168_010x");
    Device(4, "CARRIER_010x");

    pv::hvac_num_of_ahu() = UNITS;
    int u = 1, index = 1;
    static constexpr int32_t SI_TYPES[8] = {3, 4, 5, 2, 1, 6, 7, 8};
    static constexpr int32_t TYPE_PARMS[8] = {rtc_si1_type_cfg, rtc_si2_type_cfg, rtc_si3_type_cfg,
                                              rtc_si4_type_cfg, rtc_si5_type_cfg, rtc_si6_type_cfg,
                                              rtc_si7_type_cfg, rtc_ra8_type_cfg};
    for (int i = 0; i < RTC_UNITS; ++i, ++u, ++index) {
        Unit(u, HVAC_CNTL_MTHD_RTC, rtc_addr, BDPT_KIND_RT, index, index);
        Chg_store_direct(hvac_clht_sensor_use, 1, u);
        Chg_store_direct(rtc_target_adjust_pot, AI_TEMP, u);
        for (int s = 1; s <= 8; ++s) {
            Chg_store_direct(TYPE_PARMS[s - 1], SI_TYPES[s - 1], u);
            Chg_store_direct(rtc_si_config, 2, u, s);
            Chg_store_direct(rtc_si_recv_bdpt_config, Board_address(s % 2 ? AI_TEMP : AI_HUMIDITY), u, s);
        }
        for (int k = 1; k <= 4; ++k) {
            Chg_store_direct(rtc_oi_config, 2, u, k);
            Chg_store_direct(rtc_oi_recv_bdpt_config, Board_address(OI_INPUT), u, k);
        }
    }
    for (int i = 0; i < CT_UNITS; ++i, ++u, ++index) {
        Unit(u, i % 2 ? HVAC_CNTL_MTHD_CT_DASH_1024 : HVAC_CNTL_MTHD_CT_DASH_65, hvac_ct_addr, BDPT_KIND_CT, index, index);
        pv::hvac_ct_nvotemps(index - 1)[18] = 1;
    }
    for (int i = 0; i < CR_UNITS; ++i, ++u, ++index) {
        Unit(u, HVAC_CNTL_MTHD_CARRIER, hvcr_addr, BDPT_KIND_CR, index, index);
        for (int k = 1; k <= 3; ++k) {
            Chg_store_direct(hvcr_si_config, 1, u, k);
            Chg_store_direct(hvcr_si_recv_bdpt_config, Board_address(AI_TEMP), u, k);
            Chg_store_direct(hvcr_oi_config, 1, u, k);
            Chg_store_direct(hvcr_oi_recv_bdpt_config, Board_address(OI_INPUT), u, k);
        }
    }
    for (int i = 0; i < GN_UNITS; ++i, ++u, ++index) {
        Unit(u, HVAC_CNTL_MTHD_GENERIC, hvgn_addr, BDPT_KIND_GN, index, index);
        pv::raw::octl_generic_file_idx(index - 1) = static_cast<uint8_t>(1 + i % 4);
        pv::raw::octl_generic_value(index - 1, 11) = 2;   // the humidity selection
        pv::raw::octl_generic_value(index - 1, 74) = 1;   // Lennox: economiser enabled, band tests
        pv::raw::octl_generic_value(index - 1, 75) = 3;
        pv::raw::octl_generic_value(index - 1, 76) = 1;
        pv::raw::octl_generic_value(index - 1, 79) = 1;
    }
    Hvac_init_units();
}

// The next pass is a Carrier turn, an RTC safeties pass and a global-update second; every
// VuzorEZEZ unit has its group temperatures flagged and its schedules due.
void Arm_pass()
{
    hvac_tick_count = 29;
    hvac_pass_count = static_cast<uint8_t>(pv::rtc_safeties_update_interval() - 1);
    hvac_countdowns.rtc_global_update = 1;
    node_req.busy = NODE_REQ_IDLE;
    for (int u = RTC_UNITS + 1; u <= RTC_UNITS + CT_UNITS; ++u) {
        pv::hvac_ct_group_temp_update(u - 1) = 1;
        pv::hvac_ct_year(u - 1) = 0;
    }
}

void BM_hvac_unit_pass_45_node_units(benchmark::State& state)
{
    iPcMon = 0;
    Installation();
    messages = 0;
    for (auto _ : state) {
        Arm_pass();
        Hvac_unit_pass();
        Rtc_send_global_update();
        Run_all_pending_tasks();
    }
    state.counters["messages_per_pass"] =
        benchmark::Counter(static_cast<double>(messages), benchmark::Counter::kAvgIterations);
    // 15 RTC units x 4 (safeties, set-point, six sensors, two sensors and four inputs), 10
    // VuzorEZEZ x 3, 10 Carrier x 7 selectors, the writes of the two Carrier UPC units (the
    // request they arm does not hold the next one back).
    constexpr int UPC_UNITS = 2;
    constexpr int EXPECTED = RTC_UNITS * 4 + CT_UNITS * 3 + CR_UNITS * 7 + UPC_UNITS;
    if (messages != static_cast<int64_t>(EXPECTED) * state.iterations())
        state.SkipWithError(("not every node message was built: " + std::to_string(messages / state.iterations())).c_str());
}
BENCHMARK(BM_hvac_unit_pass_45_node_units)->Unit(benchmark::kMicrosecond);

}  // namespace
