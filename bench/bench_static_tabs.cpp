// The largest static tab of the page catalogue over the largest plant (bench_plant.h): the
// control configuration page's "Control" tab (346 items: five racks of five suction groups, HVAC,
// lighting, points, meters and leak detectors) laid out by Tab_items_to_rows, then its choice
// lists built by Build_row_option_lists, as a read_list does.  Target: 500 us or less.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/bench_engine.h"
#include "bench/bench_plant.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "screens/common/install.h"
#include "web/engine/item_callbacks.h"
#include "web/engine/page.h"

extern "C" void Web_page_engine_install();
extern "C" void Web_catalogue_install();

namespace {
uint8_t frame[LCD_VIDEO_BUF_SIZE];
constexpr uint16_t CONTROL_TAB_ITEMS = 346;

// The static tab of the catalogue with that many items.
const TAB_DEF* Tab_of_size(uint16_t items)
{
    for (int32_t p = 0; web_catalogue && p < web_catalogue->page_count; ++p)
        for (const TAB_DEF* tab : web_catalogue->pages[p]->tabs)
            if (tab && tab->items && tab->count == items)
                return tab;
    return nullptr;
}

void BM_static_tab_control_configuration(benchmark::State& state)
{
    Bench_start_engine(frame, Unzip_read_member);
    bench_plant::Own_io_plant();
    Screen_members_install();
    Web_page_engine_install();
    Web_catalogue_install();
    const TAB_DEF* control = Tab_of_size(CONTROL_TAB_ITEMS);
    if (!Xml_kr_alloc_buffers() || !control) {
        state.SkipWithError("no catalogue, control tab or work areas");
        return;
    }
    // Every rack used, so that the rows of all five racks and their groups are shown.
    Db_putval(5, refr_num_of_racks);
    DIMS_VECTOR sel{};
    int32_t rows = 0, lists = 0;
    for (auto _ : state) {
        rows = Tab_items_to_rows(control, &sel, web_rows, -1, -1);
        lists = Build_row_option_lists(web_rows, rows, web_option_lists);
        benchmark::DoNotOptimize(lists);
    }
    state.counters["rows"] = rows;
    state.counters["lists"] = lists;
    state.counters["items"] = control->count;
}
BENCHMARK(BM_static_tab_control_configuration)->Unit(benchmark::kMicrosecond);
}  // namespace
