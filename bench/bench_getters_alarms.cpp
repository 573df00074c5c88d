// The getters of the alarm-configuration screens.  Target: a 40 x 24 alarm-configuration screen of
// 20 rows of four fields (alarm name, limit, comparison word and delay) over a list of 600
// configured alarms, each field through Call_get_fn (the reset of the field value area, the
// getter and the formatting by field type; no drawing), within 40 us.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "Mmi/fieldval.h"
#include "Mmi/mmiid.h"
#include "bench/bench_engine.h"
#include "bench/bench_screens.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/common/install.h"

namespace {

uint8_t frame[LCD_VIDEO_BUF_SIZE];

constexpr int32_t ENTRIES = 600;
constexpr int32_t ROWS = 20;
constexpr int32_t POINTS = 40;

// 600 alarms of sensor points 1-40: high and low limits, CO2 amounts and counting alarms.
void Alarm_list()
{
    for (int32_t p = 1; p <= POINTS; ++p) {
        const POINT_KIND_REC& k = POINT_KIND_DEF[BDPT_KIND_SI];
        Db_putval(200 + ((p - 1) % 8 + 1) * 100 + (p - 1) / 8 + 1, k.addr_pnum, DB_IDX_POINT, p);
        pv::raw::anlg_value_type(p - 1) = static_cast<uint8_t>(p % 3 ? 1 : 3);
    }
    constexpr uint8_t DEFS[] = {73, 74, 126, 25, 38, 39};
    for (int32_t i = 0; i < ENTRIES; ++i) {
        pv::raw::list_lkup(i) = DEFS[i % 6];
        pv::raw::list_bpindex(i) = static_cast<uint8_t>(i % POINTS + 1);
        pv::raw::list_nodetype(i) = BDPT_KIND_SI;
        pv::raw::list_level(i) = static_cast<uint8_t>(i % 11);
        pv::raw::list_time_count(i) = static_cast<uint16_t>(i);
        pv::raw::list_enable(i) = 2;
        Db_putfval(static_cast<float>(i % 97) - 20.5f, list_setpoint, i + 1);
    }
    pv::list_count() = ENTRIES;
    pv::list_class() = 13;
}

void BM_Getters_alarm_cfg_list(benchmark::State& state)
{
    Bench_start_engine(frame, Unzip_read_member);
    Screen_members_install();
    Alarm_list();
    page_num = 15;   // rows 281 to 300
    page_offset = 0;
    flds_per_page = ROWS;
    constexpr MMI_ID GETS[] = {GEF_Get_alarm_cfg_type_str, GEF_Get_alarm_cfg_setpoint, GEF_Get_alarm_cfg_level_str,
                               GEF_Get_alarm_cfg_time_count};
    constexpr uint8_t TYPES[] = {FT_ST, FT_FL, FT_ST, FT_IN};
    constexpr uint8_t COLUMNS[] = {0, 20, 27, 33};
    constexpr uint8_t WIDTHS[] = {19, 6, 5, 4};
    constexpr int32_t FIELDS = ROWS * 4;
    SCREEN_FIELD fields[FIELDS] = {};
    for (int32_t i = 0; i < FIELDS; ++i) {
        const int32_t row = i / 4, col = i % 4;
        fields[i].row = static_cast<uint8_t>(2 + row);
        fields[i].col = COLUMNS[col];
        fields[i].width = WIDTHS[col];
        fields[i].type = TYPES[col];
        fields[i].ordinal = static_cast<uint16_t>(row + 1);
        fields[i].get_id = GETS[col];
    }
    const double shown = Bench_get_fields(state, fields, FIELDS);
    state.counters["fields_with_text"] = benchmark::Counter(shown);
}
BENCHMARK(BM_Getters_alarm_cfg_list)->Unit(benchmark::kMicrosecond);

}  // namespace
