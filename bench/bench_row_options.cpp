// The value texts and choice lists of a page of 401 rows: Format_field_value of every row, then
// Build_row_option_lists over them; 100 of the rows are sensor-type rows whose lists end in 10
// user conversions, the others integers, floats with units, signed hours and on/off masks.
// Target: 250 us or less per page.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_engine.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "mmi_gen/mmi_ids.h"
#include "web/engine/item_callbacks.h"
#include "web/engine/page.h"

namespace {
uint8_t frame[LCD_VIDEO_BUF_SIZE];
constexpr int32_t CONVERSIONS = 10;
constexpr int32_t SENSOR_EVERY = 4;   // rows 0, 4, 8, ... are sensor-type rows: 100 of 401

std::vector<FIELD_CTX> Page()
{
    std::vector<FIELD_CTX> rows(ROW_LIMIT);
    for (int32_t k = 0; k < ROW_LIMIT; ++k) {
        FIELD_CTX& f = rows[k];
        f.value_kind = VK_INT;
        if (k % SENSOR_EVERY == 0 && k / SENSOR_EVERY < 100) {
            f.display_kind = DKIND_LIST;
            f.domain = LIS_ANALOG_SENSOR;
            f.pnum = anlg_value_type;
            f.index1 = 1;
            f.ival = 64 + k % CONVERSIONS;
            continue;
        }
        switch (k % SENSOR_EVERY) {
        case 1:
            f.display_kind = DKIND_FLOAT;
            f.value_kind = 0x202;
            f.fval = 12.3456 + k;
            std::snprintf(f.unit_text, sizeof f.unit_text, "psi");
            break;
        case 2:
            f.display_kind = DKIND_DURATION;
            f.ival = -130 + k;
            break;
        default:
            f.display_kind = k % 2 ? DKIND_DAYS : DKIND_INTEGER;
            f.width = 7;
            f.ival = k;
            break;
        }
    }
    return rows;
}

void BM_Build_row_option_lists_401(benchmark::State& state)
{
    Bench_start_engine(frame, Unzip_read_member);
    if (!Xml_kr_alloc_buffers()) {
        state.SkipWithError("no work areas");
        return;
    }
    pv::mis_conv_count() = CONVERSIONS;
    for (int32_t c = 1; c <= CONVERSIONS; ++c)
        Db_puts(("Conversion " + std::to_string(c)).c_str(), mis_conv_name, c);
    const std::vector<FIELD_CTX> page = Page();
    std::vector<FIELD_CTX> rows(page);
    int32_t lists = 0;
    for (auto _ : state) {
        rows = page;
        for (FIELD_CTX& f : rows)
            Format_field_value(&f);
        lists = Build_row_option_lists(rows.data(), ROW_LIMIT, web_option_lists);
        benchmark::DoNotOptimize(lists);
    }
    if (lists != 100 || web_option_lists[99].count != 63 + CONVERSIONS)
        state.SkipWithError("the page did not get its 100 sensor-type lists");
    state.counters["lists"] = lists;
}
BENCHMARK(BM_Build_row_option_lists_401)->Unit(benchmark::kMicrosecond);
}  // namespace
