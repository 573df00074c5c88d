// A static tab over the largest plant (bench_plant.h): the rows of the air-cooled condenser
// Settings tab (242 items) laid out by Tab_items_to_rows for rack 5, with 12 fans, a split
// condenser of several valves and averaged sensors, every item's condition deciding for the page's
// rack.  Target: 400 us or less.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/bench_engine.h"
#include "bench/bench_plant.h"
#include "db/dbput.h"
#include "db_gen/param_values.h"
#include "db_gen/parm_table.h"
#include "screens/common/install.h"
#include "web/engine/page.h"

extern "C" void Web_page_engine_install();
extern "C" void Web_catalogue_install();

namespace {
uint8_t frame[LCD_VIDEO_BUF_SIZE];
constexpr int32_t RACK = 5;
constexpr int32_t SENSOR_AVERAGE = 3;     // rfcd_cntl_sensor_type: the average of several sensors
constexpr int32_t SPLIT_VALVES = 2;       // rfcd_split_method: split over several valves
constexpr int32_t AVERAGED_SENSORS = 4;   // rfcd_avg_cond_num

void BM_static_tab_condenser_settings(benchmark::State& state)
{
    Bench_start_engine(frame, Unzip_read_member);
    bench_plant::Own_io_plant();
    Screen_members_install();
    Web_page_engine_install();
    Web_catalogue_install();
    if (!Xml_kr_alloc_buffers() || !web_catalogue || !web_catalogue->air_condenser[0]) {
        state.SkipWithError("no catalogue or work areas");
        return;
    }
    // An air-cooled rack with 12 single-speed fans (paired on the largest plant: 6 stages) staged
    // by cut-in and cut-out, split over several valves on pressure, controlled on the average of
    // its sensors.
    Db_putval(1, refr_rack_exists, RACK);
    Db_putval_of<rfcd_cond_style>(RFCD_COND_STYLE_AIR_COOLED, RACK);
    Db_putval(1, rfcd_fan_style, RACK);
    Db_putval(12, rfcd_num_of_fans, RACK);
    Db_putval(1, rfcd_cntl_mthd, RACK);
    Db_putval(SENSOR_AVERAGE, rfcd_cntl_sensor_type, RACK);
    Db_putval(1, rfcd_air_split_valve_enabl, RACK);
    Db_putval(SPLIT_VALVES, rfcd_split_method, RACK);
    Db_putval(1, rfcd_split_sensor, RACK);
    Db_putval(AVERAGED_SENSORS, rfcd_avg_cond_num, RACK);
    const TAB_DEF* settings = web_catalogue->air_condenser[0]->tabs[1];
    DIMS_VECTOR sel{};
    sel[DK_RK] = RACK;
    int32_t rows = 0;
    for (auto _ : state) {
        rows = Tab_items_to_rows(settings, &sel, web_rows, 0, 0);
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = rows;
    state.counters["items"] = settings->count;
}
BENCHMARK(BM_static_tab_condenser_settings)->Unit(benchmark::kMicrosecond);
}  // namespace
