// The board windows' once-a-second refresh.
//
// BM_Board_windows_refresh: one refresh of the four board windows (VU8, RE8, RA8, 59x), open on the
// offscreen platform over 32 configured rows, nothing changed since the last refresh,
// so every text compares equal and no control is written (target: 100 us or less).
#include "db/dbget.h"
#include "db/dbput.h"
#include "db/dbpoint.h"
#include "db/startup/dbreset.h"
#include "db/parmdef.h"
#include "db_gen/pv.h"
#include "host/host_ini.h"
#include "host/host_reset.h"
#include "kernel/kvars.h"
#include "win/boardwin.h"
#include "win/host_qt/qt_boardwin.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include <benchmark/benchmark.h>

namespace {

// Sets up one board point the way the windows look it up: claims the entry if it is still free,
// then writes its address, its channel's index table slot and its name. Channel counts from 1, and
// point must fit in the table's byte.
void Point(BDPT_KIND kind, int32_t point, int32_t channel, const char* name)
{
    if (Db_getval(POINT_KIND_DEF[kind].addr_pnum, DB_IDX_POINT, point) == BDPT_SLOT_FREE)
        Db_point_entry_put(BDPT_NOT_CONFIGURED, kind, point);
    // Channel 3 gives 200 + 300 + 1 = 501.
    const int32_t address = 200 + channel * 100 + 1;
    Db_putval(address, POINT_KIND_DEF[kind].addr_pnum, DB_IDX_POINT, point);
    const int32_t per_node = static_cast<int32_t>(POINT_KIND_DEF[kind].flags & 0xff);
    // The table counts channels from 0 in blocks of per_node; the factor 0 picks the first block,
    // so channel 3 lands in element 2.
    POINT_KIND_DEF[kind].index_table[channel - 1 + 0 * per_node] = static_cast<uint8_t>(point);
    Db_puts(name, POINT_KIND_DEF[kind].name_pnum, DB_IDX_POINT, point);
}

void BM_Board_windows_refresh(benchmark::State& state)
{
    // mkdtemp writes the final name over the X's, so this must be a writable array.
    char dir[] = "/tmp/qz_bench_board_XXXXXX";
    if (!mkdtemp(dir) || chdir(dir) != 0) {
        state.SkipWithError("no directory");
        return;
    }
    // Must be set before the QApplication below is built, since Qt picks its platform plugin
    // there.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("QZ817_INI", (std::string(dir) + "/QZA46.INI").c_str(), 1);
    // QApplication keeps references to argc and argv, so they must live as long as it does. Static
    // also means one application serves repeated calls of this function by the benchmark library.
    static int argc = 1;
    static char name[] = "bench_boardwin";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    Reset_all();
    for (int32_t i = 0; i < PARM_DEF_COUNT; ++i)
        Db_set_row_default(i, DB_RESET_PLAIN);
    ok_to_access_db = 1;
    unit_type = UNIT_TYPE_CONTROLLER;
    for (int32_t ch = 1; ch <= 8; ++ch) {
        Point(BDPT_KIND_OI, 10 + ch, ch, ("Input " + std::to_string(ch)).c_str());
        Point(BDPT_KIND_RO, 10 + ch, ch, ("Relay " + std::to_string(ch)).c_str());
        Point(BDPT_KIND_SI, 10 + ch, ch, ("Sensor " + std::to_string(ch)).c_str());
        // The raw row is one below the point number: ch 3 is point 13, row 12.
        pv::raw::anlg_value_type(9 + ch) = 1;
        // Case controller at address ch in slot ch.
        Db_point_entry_put(BDPT_NOT_CONFIGURED, BDPT_KIND_59X, ch);
        Db_putval(ch, POINT_KIND_DEF[BDPT_KIND_59X].addr_pnum, DB_IDX_POINT, ch);
        POINT_KIND_DEF[BDPT_KIND_59X].index_table[ch - 1] = static_cast<uint8_t>(ch);
        Db_puts(("Case " + std::to_string(ch)).c_str(), octl_name, DB_IDX_POINT, ch);
    }
    Qt_board_windows_install();
    for (int32_t which = 0; which < BW_WINDOW_COUNT; ++which)
        Board_toggle_window(which);
    QApplication::processEvents();
    // This untimed refresh fills in the texts, so that the timed ones find nothing changed.
    for (int32_t which = 0; which < BW_WINDOW_COUNT; ++which)
        Qt_board_refresh(which);
    // Every window is open and shows its configured rows.
    for (int32_t which = 0; which < BW_WINDOW_COUNT; ++which) {
        QWidget* w = Qt_board_window(which);
        // Rows count from 0, so name7 is the eighth and last configured row.
        QLabel* last = w ? w->findChild<QLabel*>(QStringLiteral("name7")) : nullptr;
        if (!last || last->text() == QStringLiteral("<empty>")) {
            state.SkipWithError("a window is not open over its points");
            return;
        }
    }
    for (auto _ : state) {
        for (int32_t which = 0; which < BW_WINDOW_COUNT; ++which)
            Qt_board_refresh(which);
        benchmark::ClobberMemory();
    }
    // The windows are opened by toggling, so each run has to leave them closed for the next.
    Board_close_all();
}
BENCHMARK(BM_Board_windows_refresh)->Unit(benchmark::kMicrosecond);

}   // namespace
