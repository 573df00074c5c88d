// The getters of the evaporator screens.  Target: a 40 x 24 screen of 22 evaporator-line fields
// (own-I/O sensors, a subcooler, 594-family controllers, Dizavi Zerozo and RUZ controllers and
// generic nodes, shown in bar and degrees C), each field through Call_get_fn (the reset of the
// field value area, the getter and the formatting by field type; no drawing), within 30 us.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "Mmi/fieldval.h"
#include "Mmi/mmiid.h"
#include "bench/bench_engine.h"
#include "bench/bench_screens.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "screens/common/evaplist.h"
#include "screens/common/install.h"

namespace {

uint8_t frame[LCD_VIDEO_BUF_SIZE];

constexpr int32_t FIELDS = 22;
constexpr int32_t CASES = 4;

// A node of `kind` in node slot `slot` at address `address`, online, named.
void Node(BDPT_KIND kind, int32_t slot, int32_t address, const char* name)
{
    Bench_point_address(kind, slot, address, address - 1);
    pv::dbsy_node_status(kind, address - 1) = 1;
    char(&field)[16] = pv::raw::octl_name(slot - 1);
    std::memset(field, 0, sizeof field);
    std::memcpy(field, name, std::strlen(name) < sizeof field ? std::strlen(name) : sizeof field);
}

// Rack 1 with suction group 1: circuit 1 of own I/O with four sensors, circuit 2 a subcooler,
// circuits 3 to 5 four controllers each of the 594 family, Dizavi Zerozo and RUZ, circuit 6 five
// generic nodes: 22 evaporators.
void Mixed_rack()
{
    pv::refr_num_of_racks() = 1;
    pv::refr_num_of_sctn_groups() = 1;
    pv::refr_rack_exists(0) = 1;
    pv::refr_num_of_sctn_grps_per_rack(0) = 1;
    pv::refr_sctn_grp_index(0, 0) = 1;
    Db_puts("1", refr_racks_id, 1);
    pv::rfct_num_of_circuits(0) = 6;
    const RFCT_TYPE kinds[] = {RFCT_TYPE_OWN_SENSORS, RFCT_TYPE_SUBCOOLER, RFCT_TYPE_N59X_CASE_CTRL,
                               RFCT_TYPE_DERU, RFCT_TYPE_RUZ, RFCT_TYPE_GENERIC};
    for (int32_t c = 0; c < 6; ++c)
        pv::raw::rfct_type(0, c) = kinds[c];
    // Own I/O: sensor points 1-4 with names and values, temperature control on.
    pv::raw::rfct_num_of_sensors_per_circ(0, 0) = CASES;
    pv::raw::rfct_temp_cntl_enabl(0, 0) = 1;
    pv::raw::rfct_target_temp(0, 0) = 350;
    for (int32_t e = 1; e <= CASES; ++e) {
        Bench_point_address(BDPT_KIND_SI, e, 200 + e * 100 + 1, (1 - 1) * 8 + e - 1);
        pv::raw::rfct_case_temp(0, 0, e - 1) = static_cast<uint8_t>(e);
        char name[16];
        std::snprintf(name, sizeof name, "Dairy case %d", static_cast<int>(e));
        Db_puts(name, anlg_name, DB_IDX_POINT, e);
        pv::anlg_current_value(e - 1) = static_cast<int16_t>(340 + e);
    }
    // Subcooler 1: sensor point 5, output 1 named.
    pv::raw::rfct_subc_index(0, 1) = 1;
    Bench_point_address(BDPT_KIND_SI, 5, 200 + 5 * 100 + 1, 4);
    pv::rfsc_temp(0) = 5;
    pv::anlg_current_value(4) = 450;
    pv::rfsc_outp(0, 0) = 1;
    Db_puts("SubCool 1A", digi_name, DB_IDX_POINT, 1);
    pv::rfsc_num_of_valves(0) = 2;
    pv::rfsc_cutin_sp(0, 0) = 500;
    pv::rfsc_cutout_sp(0, 0) = 400;
    // Controllers: four of each kind.
    pv::raw::rf59_num_of_qzc594s_in_circ(0, 2) = CASES;
    pv::raw::rf59_temp_cntl_mthd(0, 2) = 1;
    pv::raw::rfdm_num_of_dm_in_circ(0, 3) = CASES;
    pv::raw::rfdc_num_of_dc_in_circ(0, 4) = CASES;
    pv::raw::rfgn_num_of_gn_in_circ(0, 5) = CASES + 1;
    DEVICE_SLOT* d = Dev_slot_define(1, "CASE100", 1, 0);
    d->case_temp1 = 3;
    d->case_cutout1 = 4;
    d->case_status1 = 5;
    d->status_char_list = 1;
    Dev_parm_define(1, 3, 'F', 1, DEV_UNIT_DEGF, 0, "Case temp");
    Dev_parm_define(1, 4, 'F', 1, DEV_UNIT_DEGF, 0, "Cut-out");
    Dev_parm_define(1, 5, 'I', 0, 0, 1, "Status");
    const int32_t values[] = {0, 1, 2};
    const char* const texts[] = {"Refrigerate", "Defrost", "Off"};
    Dev_drop_define(1, 1, 3, values, texts);
    int32_t slot = 1;
    for (int32_t e = 1; e <= CASES + 1; ++e) {
        char name[16];
        if (e > CASES) {
            std::snprintf(name, sizeof name, "Gen case %d", static_cast<int>(e));
            Node(BDPT_KIND_GN, slot, 40 + e, name);
            pv::raw::rfgn_addr(0, 5, e - 1) = static_cast<uint8_t>(slot);
            pv::raw::octl_generic_file_idx(slot - 1) = 1;
            break;
        }
        std::snprintf(name, sizeof name, "594 %d", static_cast<int>(e));
        Node(BDPT_KIND_59X, slot, 10 + e, name);
        pv::raw::rf59_addr(0, 2, e - 1) = static_cast<uint8_t>(slot);
        pv::octl_case_temp(slot - 1) = static_cast<int16_t>(300 + e);
        pv::octl_target_temp(slot - 1) = 320;
        pv::octl_regulator_status(slot - 1) = 3;
        ++slot;
        std::snprintf(name, sizeof name, "Deli DM %d", static_cast<int>(e));
        Node(BDPT_KIND_DM, slot, 20 + e, name);
        pv::raw::rfdm_addr(0, 3, e - 1) = static_cast<uint8_t>(slot);
        uint8_t* rec = pv::octl_dm_current_value(slot - 1);
        rec[6] = 2;
        rec[8] = 0x5e;   // 35.0
        rec[9] = 0x01;
        ++slot;
        std::snprintf(name, sizeof name, "Meat RUZ %d", static_cast<int>(e));
        Node(BDPT_KIND_DC, slot, 30 + e, name);
        pv::raw::rfdc_addr(0, 4, e - 1) = static_cast<uint8_t>(slot);
        pv::octl_dc_system_temps(slot - 1)[0] = 0x40;
        pv::octl_dc_status(slot - 1)[18] = 1;
        ++slot;
        std::snprintf(name, sizeof name, "Gen case %d", static_cast<int>(e));
        Node(BDPT_KIND_GN, slot, 40 + e, name);
        pv::raw::rfgn_addr(0, 5, e - 1) = static_cast<uint8_t>(slot);
        pv::raw::octl_generic_file_idx(slot - 1) = 1;
        pv::raw::octl_generic_value(slot - 1, 2) = 352;
        pv::raw::octl_generic_value(slot - 1, 3) = 300;
        pv::raw::octl_generic_value(slot - 1, 4) = 1;
        ++slot;
    }
}

void BM_Getters_evaporator_lines(benchmark::State& state)
{
    Bench_start_engine(frame, Unzip_read_member);
    Screen_members_install();
    Mixed_rack();
    Db_putval(2, syst_mmiunits_pres);
    Db_putval(4, syst_mmiunits_temp);
    cur_dim[DK_RK] = 1;
    Call_init_fn(ENF_Prepare_evaporator_list);
    page_num = 1;
    page_offset = 0;
    SCREEN_FIELD fields[FIELDS] = {};
    for (int32_t i = 0; i < FIELDS; ++i) {
        fields[i].row = static_cast<uint8_t>(1 + i);
        fields[i].width = 40;
        fields[i].type = FT_ST;
        fields[i].ordinal = static_cast<uint16_t>(i + 1);
        fields[i].get_id = GEF_Get_evaporator_data;
    }
    const double shown = Bench_get_fields(state, fields, FIELDS);
    state.counters["evaporators"] = evap_num - 1;
    state.counters["lines_shown"] = benchmark::Counter(shown);
}
BENCHMARK(BM_Getters_evaporator_lines)->Unit(benchmark::kMicrosecond);

}  // namespace
