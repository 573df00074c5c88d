// The service view.  Targets: the Browse param page of a three-dimension float parameter, 24 x 40
// (rendered and written into the view's cells), within 50 us; a text-update file of 1,000
// phrases with 7 translations each loaded within 20 ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "Mmi/altview.h"
#include "Mmi/lcd/lcd.h"
#include "Mmi/mminames.h"
#include "Mmi/mmisvc.h"
#include "Mmi/mmistart.h"
#include "Mmi/phrases.h"
#include "Mmi/textupd.h"
#include "Mmi/watch.h"
#include "db/startup/dbbind.h"
#include "db/startup/dblaybuild.h"
#include "db/dblayout.h"
#include "db/dbmem.h"
#include "db/startup/dbreset.h"
#include "db/dbver.h"
#include "db/parmdef.h"
#include "db_gen/parm_table.h"
#include "host/host_clock.h"
#include "host/host_console.h"
#include "host/host_paths.h"
#include "host/host_reset.h"
#include "kernel/kvars.h"
#include "tests/support/mmi_files.h"
#include "tests/support/mmi_phrases.h"

namespace {

// The program's start state with a stored database of this build.
void Start()
{
    Reset_all();
    // A virtual clock with a fixed start keeps the state the same from run to run.
    Host_clock_use_virtual(1000, 1772384400);
    // Console text is dropped, so that printing does not enter the timings.
    Host_set_console_sink([](std::string_view, void*) {}, nullptr);
    // Both benchmarks call Start, so the rows are put back to their defaults whatever ran before.
    for (int32_t i = 0; i < PARM_DEF_COUNT; ++i)
        Db_set_row_default(i, DB_RESET_PLAIN);
    Db_bind_kernel_vars();
    Qz_install_phrases();
    sram.size = DB_MEMORY_SIZE;
    Version_rec_build(&this_compile_ver, DB_BUILD_VERSION, VERSION_NONE);
    Sram_hdr_init(nullptr, true);
    Db_layout_build();
    ok_to_access_db = 1;
    Lcd_init(nullptr);
}

// A float parameter of three dimensions.
int32_t Float_3d()
{
    // The first match in table order is taken, so a change of the parameter table can change what
    // is measured; the pnum counter shows which one it was.
    for (int32_t i = 0; i < PARM_DEF_COUNT; ++i)
        if (parm_def[i].elem_type == DB_FLOAT && parm_def[i].num_dims == 3)
            return parm_def[i].pnum;
    return 0;
}

void BM_Svc_param_browser_page(benchmark::State& state)
{
    Start();
    const int32_t pnum = Float_3d();
    Svc_view_toggle();
    static char text[4026];
    for (auto _ : state) {
        // The page is rendered into text as one string and then printed from row 0, column 0; both
        // steps are timed.
        const int32_t step = Svc_param_browser(text, 1, "Browse param", pnum, 24, 40, sizeof text, alt_browse_dim);
        Svc_printf(0, 0, "%s", text);
        benchmark::DoNotOptimize(step);
        // Reading a cell back keeps the compiler from dropping the work that fills the view.
        benchmark::DoNotOptimize(lcd.active->cells[10][10]);
    }
    state.counters["pnum"] = pnum;
    // The length of the page rendered by the last iteration.
    state.counters["bytes"] = static_cast<double>(std::strlen(text));
}
BENCHMARK(BM_Svc_param_browser_page)->Unit(benchmark::kMicrosecond);

void BM_Text_update_load(benchmark::State& state)
{
    Start();
    // An array and not a pointer to a literal, because mkdtemp writes the folder's final name over
    // the X characters.
    char dir[] = "/tmp/qz_bench_txupd_XXXXXX";
    if (!::mkdtemp(dir)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    std::snprintf(szDbPath, sizeof szDbPath, "%s/", dir);
    // The file starts with the UTF-8 byte order mark, followed by a comment line and an empty
    // line.
    std::string file = "\xEF\xBB\xBF// 1000 phrases, 7 translations each\n\n";
    int32_t phrases = 0;
    // Both counters step together, so the phrases are those of ids 10 to 1009.
    for (int32_t id = 10; phrases < 1000; ++id, ++phrases) {
        file += "FPH_" + std::string(mo_id[id]) + "\n";
        for (const char* tag : {"Spa", "Por", "Ger", "Chi", "Dut", "Fre", "Ita"})
            file += std::string(tag) + " Text " + std::to_string(id) + " of " + tag + "\n";
        file += "\n";
    }
    char path[TEXT_UPDATE_PATH_SIZE];
    Text_update_path(path, this_compile_ver.number);
    if (FILE* f = std::fopen(path, "wb")) {
        std::fwrite(file.data(), 1, file.size(), f);
        std::fclose(f);
    }
    Mmi_set_services(Qz_mmi_file_services());
    // A snapshot of the phrase table as it was before any load. Only the pointers are copied, not
    // the texts they point to.
    static const char* built[LANG_COUNT * MMI_PHRASE_COUNT];
    std::memcpy(built, mo_phrase, sizeof built);
    char* const built_loc = mo_bufloc;
    for (auto _ : state) {
        // A load changes the phrase pointers and moves mo_bufloc on. Both are put back outside the
        // timing, so each iteration loads into the same starting state and the text buffer does
        // not fill up over many iterations.
        state.PauseTiming();
        std::memcpy(mo_phrase, built, sizeof built);
        mo_bufloc = built_loc;
        state.ResumeTiming();
        Text_update_load();
    }
    // Every iteration starts at built_loc, so the difference is what one load used, not the sum of
    // them all.
    state.counters["changed_bytes"] = static_cast<double>(mo_bufloc - built_loc);
    // The file goes first, because rmdir removes only an empty folder.
    std::remove(path);
    ::rmdir(dir);
}
BENCHMARK(BM_Text_update_load)->Unit(benchmark::kMillisecond);

}  // namespace
