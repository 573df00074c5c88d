// The host windows' drawing and printing.
//
// BM_Defrost_map_draw: the rows collected and the whole defrost map drawn into its 780 x 550
// image, 200 circuits of 12 defrosts of 45 minutes each (target: 10 ms or less).
// BM_Print_points_pdf: Print Points of 120 relay outputs, 96 sensor inputs and 50 case controllers
// into a PDF (target: 100 ms or less).
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/startup/dbreset.h"
#include "db/parmdef.h"
#include "db_gen/param_values.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"
#include "kernel/kvars.h"
#include "win/defmap.h"
#include "win/host_qt/qt_defmap.h"
#include "win/host_qt/qt_print.h"

#include <QApplication>
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include <benchmark/benchmark.h>

namespace {
// Empty until Start() has succeeded; the PDF path is built from it, so Start() has to come first.
std::string work_dir;

// Runs its set-up once per process and returns true at once afterwards. A failure leaves the flag
// unset, so the next benchmark tries again with a new directory.
bool Start()
{
    static bool started = false;
    if (started)
        return true;
    // mkdtemp writes the final name over the X's, so this has to be a writable array.
    char dir[] = "/tmp/qz_bench_hostwin_XXXXXX";
    if (!mkdtemp(dir) || chdir(dir) != 0)
        return false;
    work_dir = dir;
    // Qt picks its platform plugin while QApplication is constructed, so this must be set before
    // that; offscreen needs no display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("QZ817_INI", (work_dir + "/QZA46.INI").c_str(), 1);
    // QApplication keeps references to argc and argv, so they are static and live as long as it
    // does.
    static int argc = 1;
    static char name[] = "bench_hostwin";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    started = true;
    return true;
}

// Both benchmarks share one process, so each starts from defaults rather than from the plant the
// other set up.
void Fresh_database()
{
    Reset_all();
    for (int32_t i = 0; i < PARM_DEF_COUNT; ++i)
        Db_set_row_default(i, DB_RESET_PLAIN);
    ok_to_access_db = 1;
    unit_type = UNIT_TYPE_CONTROLLER;
}

void Point(BDPT_KIND kind, int32_t point, int32_t address, const char* name)
{
    // The entry is made only while the point's address still reads as free; the real address then
    // replaces it below.
    if (Db_getval(POINT_KIND_DEF[kind].addr_pnum, DB_IDX_POINT, point) == BDPT_SLOT_FREE)
        Db_point_entry_put(BDPT_NOT_CONFIGURED, kind, point);
    Db_putval(address, POINT_KIND_DEF[kind].addr_pnum, DB_IDX_POINT, point);
    Db_puts(name, POINT_KIND_DEF[kind].name_pnum, DB_IDX_POINT, point);
}

void BM_Defrost_map_draw(benchmark::State& state)
{
    if (!Start()) {
        state.SkipWithError("no directory");
        return;
    }
    Fresh_database();
    pv::refr_rack_exists(0) = 1;
    pv::refr_num_of_racks() = 1;
    pv::refr_num_of_sctn_grps_per_rack(0) = 5;
    for (int sg = 0; sg < 5; ++sg) {
        pv::refr_sctn_grp_index(0, sg) = static_cast<uint8_t>(sg + 1);
        pv::rfct_num_of_circuits(sg) = 40;
        for (int ct = 0; ct < 40; ++ct) {
            pv::raw::rfct_type(sg, ct) = RFCT_TYPE_OWN_SENSORS;
            pv::raw::rfct_defr_type(sg, ct) = 4;
            pv::raw::rfct_defr_num_per_day(sg, ct) = 12;
            pv::raw::rfct_defr_interval(sg, ct) = 45;
            // Times are hours times 100 plus minutes, two hours apart and shifted by a quarter
            // hour per circuit: ct 5, n 3 gives 600 + 15 = 615. The largest is 2245.
            for (int n = 0; n < 12; ++n)
                pv::raw::rfct_defr_start_time(sg, ct, n) = static_cast<uint16_t>((n * 2 * 100 + ct % 4 * 15) % 2400);
            char circuit[17];
            std::snprintf(circuit, sizeof circuit, "CIRCUIT %d-%02d", sg + 1, ct + 1);
            Db_puts(circuit, rfct_name, sg + 1, ct + 1);
        }
    }
    const DEFROST_MAP_LAYOUT layout = Defrost_map_layout_for(780, 550);
    QImage image(780, 550, QImage::Format_RGB32);
    // This untimed draw lets the row count be checked first: 5 groups of 40 circuits must give
    // 200.
    Defrost_map_draw(image, layout, 0, 600);
    if (defrost_map_row_count != 200) {
        state.SkipWithError("the plant does not give 200 rows");
        return;
    }
    for (auto _ : state) {
        Defrost_map_draw(image, layout, 0, 600);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Defrost_map_draw)->Unit(benchmark::kMillisecond);

void BM_Print_points_pdf(benchmark::State& state)
{
    if (!Start()) {
        state.SkipWithError("no directory");
        return;
    }
    Fresh_database();
    int32_t p = 1;
    // p runs on across the nodes, 15 x 8 = 120 points. Node 3, channel 2 is point 18 at address
    // 403.
    for (int32_t node = 1; node <= 15; ++node)
        for (int32_t ch = 1; ch <= 8; ++ch, ++p)
            Point(BDPT_KIND_RO, p, 200 + ch * 100 + node, ("Relay " + std::to_string(p)).c_str());
    p = 1;
    for (int32_t node = 1; node <= 12; ++node)
        for (int32_t ch = 1; ch <= 8; ++ch, ++p)
            Point(BDPT_KIND_SI, p, 200 + ch * 100 + node, ("Sensor " + std::to_string(p)).c_str());
    for (int32_t n = 1; n <= 50; ++n)
        Point(BDPT_KIND_59X, n, n, ("Case " + std::to_string(n)).c_str());
    const std::string pdf = work_dir + "/points.pdf";
    setenv("QZ817_PRINT_PDF", pdf.c_str(), 1);
    for (auto _ : state) {
        Print_start(nullptr, PRINT_WHAT_POINTS);
        benchmark::ClobberMemory();
    }
    // The directory is new for each process, so a PDF from an earlier run of the program cannot
    // satisfy this check.
    if (access(pdf.c_str(), F_OK) != 0)
        state.SkipWithError("no PDF written");
}
BENCHMARK(BM_Print_points_pdf)->Unit(benchmark::kMillisecond);
}   // namespace
