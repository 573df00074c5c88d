// The previous/next keys of the screens.  Target: the next key on the circuit status screen of a
// rack of 5 suction groups x 40 circuits x 15 sensors (3,000 evaporators), from the key message
// to the next frame drawn, within 100 us (firmware only: the MMI task, the key member, the
// evaporator list rebuilt, the screen rebuilt and drawn, the frame rendered).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

#include "Mmi/fieldval.h"
#include "Mmi/keycodes.h"
#include "Mmi/lcd/lcd.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "bench/bench_engine.h"
#include "bench/bench_screens.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/common/evaplist.h"
#include "screens/common/install.h"

namespace {

uint8_t frame[LCD_VIDEO_BUF_SIZE];

constexpr int32_t GROUPS = DIM_SIZE_SG, CIRCUITS = DIM_SIZE_CT, SENSORS = 15;

void BM_Key_next_circuit(benchmark::State& state)
{
    Bench_start_engine(frame, Unzip_read_member);
    Screen_members_install();
    Bench_one_rack(GROUPS, CIRCUITS, SENSORS);
    cur_dim[DK_RK] = 1;
    cur_dim[DK_SG] = 1;
    cur_dim[DK_CT] = 1;
    cur_dim[DK_CA] = 1;
    Screen_show(SCN_01_0209);
    Refresh_request(REFRESH_ENTER);
    Mmi_refresh_screen();
    Lcd_refresh_frame();
    for (auto _ : state) {
        Send_key_msg(KEY_NEXT);
        Run_all_pending_tasks();
        Lcd_refresh_frame();
        benchmark::DoNotOptimize(frame[0]);
    }
    // The working state: the screen shown, the list of the rack, the line the keys reached.
    state.counters["screen"] = current_screen_moi;
    state.counters["evaporators"] = evap_num - 1;
    state.counters["line"] = current_evaporator;
}
BENCHMARK(BM_Key_next_circuit)->Unit(benchmark::kMicrosecond);

}  // namespace
