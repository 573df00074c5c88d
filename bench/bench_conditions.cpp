// The condition members over the largest plant.  Targets, each member called once through
// Call_condition_fn as the engine calls it:
//  - BM_Conditions_objects_sweep: one pass over every member of the rack, condenser, circuit,
//    HVAC, lighting and list rows within 40 us, about 100 ns a member;
//  - BM_Conditions_screens_sweep: one pass over every member of the alarm, suction-group,
//    compressor, condenser, circuit, case-controller, HVAC, meter, panel, override, system, user,
//    list and history screens within 50 us: a few us of stored reads for each walk of the alarm
//    log, the rest about 45 ns a member;
//  - BM_Conditions_rest_sweep: one pass over the rows of dual-case units, condenser and HVAC page
//    order, Ethernet and point lists, generic nodes, schedules, makers' units, rail heat, exhaust
//    fans, languages and the spare ids within 50 us (the I/O set-up check walks every sensor and
//    on/off input).
//
// Plant: 5 racks with one suction group each, 9 compressors and 40 circuits of 15 cases per group,
// condensers with heat reclaim, 45 HVAC units, 30 lighting zones, 50 leak detectors and a full
// network alarm log; for the screens' members also a full alarm log (250 entries of every view),
// all 500 alarm configuration slots enabled and a full MMI list of 600 entries; for the rest also
// 120 generic nodes with their device slots loaded, the 45 HVAC units on generic nodes, and 100
// sensor and 100 on/off inputs assigned, a quarter of them on module inputs.  Setting: the last
// instance of every kind selected, and the field being decided on row 3 of page 2 of a list of 5
// rows a page.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "db_gen/param_values.h"
#include "db_gen/plant_sizes.h"
#include "Mmi/fieldval.h"
#include "Mmi/mmiid.h"
#include "Mmi/scrstack.h"
#include "bench/bench_engine.h"
#include "db_gen/pv.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "screens/common/install.h"
#include "screens_gen/cond_rows.h"

namespace {

uint8_t frame[LCD_VIDEO_BUF_SIZE];

constexpr int32_t RACKS = DIM_SIZE_RK, COMPS = DIM_SIZE_CP, CIRCUITS = DIM_SIZE_CT, CASES = DIM_SIZE_CA;
constexpr int32_t UNITS = DIM_SIZE_AH, ZONES = DIM_SIZE_LZ, DETECTORS = 50, LOG_POSITIONS = 250, LOG_STATUS_BYTE = 3;
constexpr int32_t STAGES = 4, FANS = 12;

// The families of the rack, condenser, circuit, HVAC, lighting and list rows, those of the
// screens' rows, and the rest.
const char* const OBJECT_FAMILIES[] = {"racks", "condensers", "circuits", "hvac", "lighting", "lists"};
const char* const SCREEN_FAMILIES[] = {"alarm_screens", "refrigeration_screens", "circuit_screens",
                                       "hvac_screens", "meters", "system"};
const char* const REST_FAMILIES[] = {"dual_case", "condenser_control", "hvac_pages", "points",
                                     "water_cooled", "generic_params", "schedules", "device_support",
                                     "node_points", "devices", "unit_info", "condenser_fans", "spares"};

template <size_t N>
std::vector<MMI_ID> Member_ids(const char* const (&families)[N])
{
    std::vector<MMI_ID> ids;
    for (const COND_ROW& r : cond_rows)
        for (const char* f : families)
            if (std::strcmp(r.family, f) == 0)
                ids.push_back(r.id);
    return ids;
}

void Largest_plant()
{
    pv::refr_num_of_racks() = RACKS;
    pv::refr_num_of_sctn_groups() = RACKS;
    for (int32_t r = 0; r < RACKS; ++r) {
        pv::refr_rack_exists(r) = 1;
        pv::refr_two_stage_cntl_enabl(r) = 1;
        pv::refr_num_of_sctn_grps_per_rack(r) = 1;
        pv::refr_sctn_grp_index(r, 0) = static_cast<uint8_t>(r + 1);
        pv::rfcd_cond_style(r) = RFCD_COND_STYLE_AIR_COOLED;
        pv::rfcd_num_of_fans(r) = FANS;
        pv::rfcd_cntl_mthd(r) = 2;
        pv::rfhr_cntl_enabl(r) = 1;
        pv::rfhr_num_of_stages(r) = STAGES;
        const int32_t g = r;
        pv::rfcp_num_of_comp(g) = COMPS;
        pv::rfcp_proof_type(g) = 3;
        pv::rfct_num_of_circuits(g) = CIRCUITS;
        for (int32_t c = 0; c < COMPS; ++c)
            pv::rfcp_num_of_unld(g, c) = 2;
        for (int32_t c = 0; c < CIRCUITS; ++c) {
            pv::raw::rfct_num_of_sensors_per_circ(g, c) = CASES;
            pv::raw::rfct_defr_type(g, c) = 1;
        }
    }
    pv::hvac_num_of_ahu() = UNITS;
    for (int32_t u = 0; u < UNITS; ++u) {
        pv::hvac_cntl_mthd(u) = HVAC_CNTL_MTHD_AHU;
        pv::hvcl_num_of_cool_stages(u) = 4;
        pv::hvdh_type(u) = 1;
        pv::hvdm_damper_enabled(u) = 1;
    }
    pv::lite_num_of_zones() = ZONES;
    for (int32_t z = 0; z < ZONES; ++z) {
        pv::lite_zone_type(z) = 1;
        pv::lite_num_of_relays(z) = 6;
        pv::lite_num_of_scheds(z) = 8;
    }
    pv::glob_leak_number_of_detectors() = DETECTORS;
    pv::alog_network_count() = LOG_POSITIONS;
    pv::alog_network_index() = 17;
    for (int32_t p = 0; p < LOG_POSITIONS; ++p)
        pv::raw::alog_network_data(p, LOG_STATUS_BYTE) = static_cast<uint8_t>(p % 3 == 0 ? 0 : 2);
}

constexpr int32_t NODES = DIM_SIZE_OCTL, SLOT_PARMS = 300, SECTIONS = 4, INPUTS = 100;
constexpr const char* MODEL_KEYS[DEVICE_SLOT_COUNT] = {"LENNOX_010x", "LENNOX_020x", "MUN168_010x", "CARRIER_010x",
                                                       "DT000016_000x", "DT001216_001x", "QZD102_010x",
                                                       "QZ2-CASE_010x", "QZ2-PACK_010x", "GENERIC_010x"};

// 120 generic nodes, each with one of the ten device slots loaded; the HVAC units on the first 45.
void Generic_nodes()
{
    const int32_t gn_addresses = POINT_KIND_DEF[BDPT_KIND_GN].addr_pnum;
    for (int32_t s = 0; s < DEVICE_SLOT_COUNT; ++s) {
        DEVICE_SLOT& d = device_slot[s];
        std::strcpy(d.model_key, MODEL_KEYS[s]);
        std::strcpy(d.model_name, MODEL_KEYS[s]);
        d.parm_count = SLOT_PARMS;
        d.num_of_sections = SECTIONS;
        d.num_of_cases_idx = 11;
        d.cool_stages = 12;
        d.heat_stages = 13;
        d.view_groups = 3;
        for (int32_t f = 0; f < DEV_FUNCTION_COUNT; ++f)
            d.function[f] = static_cast<uint16_t>(20 + f);
        for (int32_t p = 0; p < SLOT_PARMS; ++p) {
            d.parm[p].type = p % 3 == 0 ? DEV_PARM_BOOL : p % 3 == 1 ? DEV_PARM_FLOAT : DEV_PARM_INT;
            d.parm[p].enum_list = p % 7 == 0 ? 1 : 0;
        }
    }
    for (int32_t n = 1; n <= NODES; ++n) {
        Db_putval(BDPT_NOT_CONFIGURED, gn_addresses, DB_IDX_POINT, n);
        Db_putval(n, gn_addresses, DB_IDX_POINT, n);
        pv::raw::octl_generic_file_idx(n - 1) = static_cast<uint8_t>(n % DEVICE_SLOT_COUNT + 1);
        for (int32_t k = 0; k < 150; ++k)
            pv::raw::octl_generic_alarm_list(n - 1, k) = static_cast<uint16_t>(2 * k + 1);
        for (int32_t i = 0; i < 16; ++i) {
            pv::raw::octl_generic_si_bdpt(n - 1, i) = static_cast<uint8_t>(i + 1);
            pv::raw::octl_generic_oi_bdpt(n - 1, i) = static_cast<uint8_t>(i + 1);
        }
    }
    pv::octl_generic_num_param_list() = SLOT_PARMS;
    for (int32_t k = 0; k < SLOT_PARMS; ++k)
        pv::octl_generic_param_list(k) = static_cast<uint16_t>(k + 1);
    for (int32_t u = 0; u < UNITS; ++u) {
        pv::hvgn_addr(u) = static_cast<uint8_t>(u + 1);
        pv::rtc_addr(u) = static_cast<uint8_t>(u + 1);
    }
    for (int32_t r = 0; r < RACKS; ++r)
        for (int32_t c = 0; c < CIRCUITS; ++c)
            pv::raw::rfgn_addr(r, c, 0) = static_cast<uint8_t>((r * CIRCUITS + c) % NODES + 1);
}

// 100 sensor and 100 on/off inputs with addresses, every fourth on an input/output module (RCO
// addresses: device point x 1000 + module x 100 + node), the others on I/O boards.
void Assigned_inputs()
{
    for (int32_t p = 1; p <= INPUTS; ++p) {
        const bool module = p % 4 == 0;
        const int32_t node = p % 20 + 1;
        pv::raw::dbsy_anlg_si_bdpt_num(p - 1) =
            static_cast<uint16_t>(module ? (17 + p % 8) * 1000 + 100 + node : (p % 8 + 1) * 100 + 200 + node);
        pv::raw::dbsy_digi_oi_bdpt_num(p - 1) =
            static_cast<uint16_t>(module ? (1 + p % 8) * 1000 + 100 + node : (p % 8 + 1) * 100 + 200 + node);
        pv::raw::ndb_rco_module_index(node - 1, 0) = static_cast<uint8_t>(node);
    }
}

// A full alarm log: 250 entries, the newest before position 17, in turn active, acknowledged while
// active, acknowledged and cleared, and cleared by hand; case alarms of the selected circuit and
// generic-node alarms among them, every entry on an enabled slot of its own.  All 500 slots
// enabled, and a full MMI list of enabled alarm entries.
constexpr int32_t SLOTS = 500, LIST_ENTRIES = 600, LOG_CURSOR = 17;

void Full_alarm_log()
{
    pv::alog_count() = LOG_POSITIONS;
    pv::alog_cursor() = LOG_CURSOR;
    for (int32_t q = 0; q < LOG_POSITIONS; ++q) {
        const int32_t view = q % 4;
        pv::raw::alog_lookup(q) = q % 3 == 0 ? ALARM_DEF_HI_CASE_TEMP : q % 3 == 1 ? ALARM_DEF_GENERIC : ALARM_DEF_HI_SUCTION_PSI;
        pv::raw::alog_arg1(q) = static_cast<uint8_t>(q % 3 == 0 ? dim_kind[DK_SG].count : 1);
        pv::raw::alog_arg2(q) = static_cast<uint8_t>(dim_kind[DK_CT].count);
        pv::raw::alog_config_index(q) = static_cast<uint16_t>(q);
        pv::raw::alog_status(q) = static_cast<uint8_t>(view <= 1 ? 1 : 0);
        pv::raw::alog_acknowledge(q) = static_cast<uint16_t>(view == 0 ? 0 : 1);
        pv::raw::alog_secs_cleared(q) = view >= 2 ? 1000 + q : 0;
        pv::raw::alog_secs_man_cleared(q) = view == 3 ? 2000 + q : 0;
    }
    for (int32_t s = 0; s < SLOTS; ++s)
        pv::raw::acfg_enable(s) = 2;
    pv::alog_alarm_detail() = 5;
    pv::list_dim1() = 0;
    for (int32_t e = 0; e < LIST_ENTRIES; ++e) {
        pv::raw::list_enable(e) = 2;
        pv::raw::list_lkup(e) = static_cast<uint8_t>(e % 2 == 0 ? 20 : 25);
        pv::raw::list_bpindex(e) = 1;
        pv::raw::list_arg2(e) = 1;
        pv::raw::list_nodetype(e) = BDPT_KIND_SI;
    }
}

// One pass over the members a round; with a full list, the list is refilled after each round (the
// generic node's alarm list replaces it).
void Conditions_sweep(benchmark::State& state, const std::vector<MMI_ID>& ids, bool full_list)
{
    Screen_show(SCN_01_0301);
    SCREEN_FIELD field{};
    field.ordinal = 3;
    global_v_fld = &field;
    page_num = 2;
    page_offset = 0;
    flds_per_page = 5;
    int32_t shown = 0;
    for (auto _ : state) {
        shown = 0;
        for (MMI_ID id : ids)
            shown += Call_condition_fn(id);
        cur_screen_def.next_page = SCN_01_0301;
        if (full_list)
            pv::list_count() = LIST_ENTRIES;
        benchmark::DoNotOptimize(shown);
    }
    state.counters["members"] = static_cast<double>(ids.size());
    state.counters["true"] = shown;
}

void Select_last_instances()
{
    for (int32_t k = 0; k < DIM_KIND_COUNT; ++k)
        cur_dim[k] = dim_kind[k].count;
}

void BM_Conditions_objects_sweep(benchmark::State& state)
{
    Bench_start_engine(frame, Unzip_read_member);
    Screen_members_install();
    Largest_plant();
    Select_last_instances();
    Conditions_sweep(state, Member_ids(OBJECT_FAMILIES), false);
}
BENCHMARK(BM_Conditions_objects_sweep)->Unit(benchmark::kMicrosecond);

void BM_Conditions_screens_sweep(benchmark::State& state)
{
    Bench_start_engine(frame, Unzip_read_member);
    Screen_members_install();
    Largest_plant();
    Full_alarm_log();
    pv::list_count() = LIST_ENTRIES;
    Select_last_instances();
    Conditions_sweep(state, Member_ids(SCREEN_FAMILIES), true);
}
BENCHMARK(BM_Conditions_screens_sweep)->Unit(benchmark::kMicrosecond);

void BM_Conditions_rest_sweep(benchmark::State& state)
{
    Bench_start_engine(frame, Unzip_read_member);
    Screen_members_install();
    Largest_plant();
    Generic_nodes();
    Assigned_inputs();
    Select_last_instances();
    Conditions_sweep(state, Member_ids(REST_FAMILIES), false);
}
BENCHMARK(BM_Conditions_rest_sweep)->Unit(benchmark::kMicrosecond);

}  // namespace
