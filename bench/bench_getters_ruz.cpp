// The getters of the RUZ status screen.  Target: rows 1-16 of the controller's status, its state
// phrase and the 11 system temperatures with their unit symbols (39 fields, in degrees C), each
// through Call_get_fn (the reset of the field value area, the getter and the formatting by field
// type; no drawing), within 20 us.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

#include "Mmi/fieldval.h"
#include "Mmi/mmiid.h"
#include "bench/bench_engine.h"
#include "bench/bench_screens.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/param_values.h"
#include "db_gen/pv.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/common/install.h"

namespace {

uint8_t frame[LCD_VIDEO_BUF_SIZE];

constexpr int32_t STATUS_ROWS = 16;
constexpr int32_t SYSTEM_TEMPS = 11;
constexpr int32_t FIELDS = STATUS_ROWS + 1 + 2 * SYSTEM_TEMPS;
constexpr int32_t RUZ_SLOT = 3, RUZ_ADDRESS = 30;

void Word(uint8_t* r, int32_t at, int32_t v)
{
    r[at] = static_cast<uint8_t>(v);
    r[at + 1] = static_cast<uint8_t>(v >> 8);
}

// Rack 1, suction group 1, circuit 1 run by a RUZ at node slot 3, address 30, reporting a
// refrigerating case in safe mode with every temperature present.
void Ruz_plant()
{
    pv::refr_num_of_racks() = 1;
    pv::refr_num_of_sctn_groups() = 1;
    pv::refr_rack_exists(0) = 1;
    pv::refr_num_of_sctn_grps_per_rack(0) = 1;
    pv::refr_sctn_grp_index(0, 0) = 1;
    pv::rfct_num_of_circuits(0) = 1;
    pv::raw::rfct_type(0, 0) = RFCT_TYPE_RUZ;
    pv::raw::rfdc_num_of_dc_in_circ(0, 0) = 1;
    pv::raw::rfdc_aux_refr_control(0, 0) = 3;
    pv::raw::rfdc_control_type(0, 0) = 2;
    Bench_point_address(BDPT_KIND_DC, RUZ_SLOT, RUZ_ADDRESS, RUZ_ADDRESS - 1);
    pv::dbsy_node_status(BDPT_KIND_DC, RUZ_ADDRESS - 1) = 1;
    pv::raw::rfdc_addr(0, 0, 0) = RUZ_SLOT;
    uint8_t* s = pv::octl_dc_status(RUZ_SLOT - 1);
    for (int32_t w = 0; w < 6; ++w)
        Word(s, 2 * w, 350 + w);
    Word(s, 14, 12);
    Word(s, 16, 3);
    s[18] = 0x81;   // refrigerating, safe mode 1
    s[19] = 0x21;   // safe mode 2, medium temperature
    Word(s, 22, 135);
    s[24] = 4;
    s[27] = 40;
    uint8_t* t = pv::octl_dc_system_temps(RUZ_SLOT - 1);
    for (int32_t w = 0; w < SYSTEM_TEMPS; ++w)
        Word(t, 2 * w, 300 + 7 * w);
}

void BM_Getters_ruz_status_screen(benchmark::State& state)
{
    Bench_start_engine(frame, Unzip_read_member);
    Screen_members_install();
    Ruz_plant();
    Db_putval(2, syst_mmiunits_pres);
    Db_putval(4, syst_mmiunits_temp);
    cur_dim[DK_RK] = 1;
    cur_dim[DK_SG] = 1;
    cur_dim[DK_CT] = 1;
    cur_dim[DK_CA] = 1;
    SCREEN_FIELD fields[FIELDS] = {};
    int32_t n = 0;
    const auto add = [&](MMI_ID get, int32_t ordinal, int32_t row, int32_t col, int32_t width) {
        SCREEN_FIELD& f = fields[n++];
        f.row = static_cast<uint8_t>(row);
        f.col = static_cast<uint8_t>(col);
        f.width = static_cast<uint8_t>(width);
        f.type = FT_ST;
        f.ordinal = static_cast<uint16_t>(ordinal);
        f.get_id = get;
    };
    add(GEF_Get_RUZ_stat_str, 0, 1, 20, 20);
    for (int32_t r = 1; r <= STATUS_ROWS; ++r)
        add(GEF_Get_RUZ_status, r, 2 + (r - 1) % 8, r <= 8 ? 10 : 30, 10);
    for (int32_t r = 1; r <= SYSTEM_TEMPS; ++r) {
        add(GEF_Get_RUZ_system_temp, r, 11 + r, 20, 6);
        add(GEF_Get_RUZ_temp_symbol, r, 11 + r, 26, 2);
    }
    const double shown = Bench_get_fields(state, fields, FIELDS);
    state.counters["fields"] = FIELDS;
    state.counters["texts_shown"] = benchmark::Counter(shown);
}
BENCHMARK(BM_Getters_ruz_status_screen)->Unit(benchmark::kMicrosecond);

}  // namespace
