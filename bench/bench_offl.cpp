// The controller's remote commands and history upload requests, in-process: "FILECMD DIR" over a
// tree of 1,000 files in four levels, and "READHIST" of 100 pages (3 RAM pages, 97 archive pages),
// with every reply message captured where it arrives.
#include "bench/bench_run.h"
#include "db/startup/dbbind.h"
#include "db/startup/dblaybuild.h"
#include "db/dblayout.h"
#include "db/dbmem.h"
#include "db/startup/dbreset.h"
#include "flash/histdefs.h"
#include "flash/histfiles.h"
#include "host/host_clock.h"
#include "host/host_console.h"
#include "host/host_paths.h"
#include "host/host_pump.h"
#include "host/host_reset.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "kernel/router.h"
#include "link/linkmsg.h"
#include "system/offl.h"
#include "tests/support/tasks.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace {
constexpr int TREE_FILES = 1000;
constexpr int TREE_LEVELS = 4;
constexpr int READHIST_ARCHIVE_PAGES = 97;

int replies = 0;
// Runs as the DBIF_ID task, the id Command() passes along with its message, and frees each buffer
// under that same id after counting it.
void Count_reply(MSG_BUF* m)
{
    ++replies;
    Release_buffer(m, DBIF_ID);
}
// One handler stands in for many tasks, so it releases the buffer under whichever task id is
// current.
void Give_back(MSG_BUF* m) { Release_buffer(m, Current_task_id()); }

// Builds the environment on the first call only; a non-empty dir marks it as done. The benchmark
// library may call a benchmark function several times with different iteration counts, and these
// calls then share one tree.
std::string World()
{
    static std::string dir;
    if (!dir.empty())
        return dir;
    Reset_all();
    Host_clock_use_virtual(1000, 1772366400);
    Host_set_console_sink([](std::string_view, void*) {}, nullptr);
    Host_set_after_dispatch(Run_all_pending_tasks);
    for (int32_t i = 0; i < PARM_DEF_COUNT; ++i)
        Db_set_row_default(i, DB_RESET_PLAIN);
    Db_bind_kernel_vars();
    // mkdtemp replaces the X's in place, so this must be a writable array, and dir is copied from
    // it only afterwards.
    char tmpl[] = "/tmp/qz_bench_offl_XXXXXX";
    if (!mkdtemp(tmpl))
        std::abort();
    dir = tmpl;
    std::snprintf(szDbPath, sizeof szDbPath, "%s/", dir.c_str());
    Sram_hdr_init(nullptr, true);
    Db_layout_build();
    unit_type = UNIT_TYPE_CONTROLLER;
    this_unit_addr = 0;
    ok_to_access_db = 1;
    Hist_files_init();
    Hist_archive_limit_set();
    // The general handler goes in first; the two installs after it then replace it for DBIF_ID and
    // OFFL_ID.
    Install_every_task(Give_back);
    Install_task(DBIF_ID, Count_reply);
    Install_task(OFFL_ID, Offl_task);
    Task_system_init();
    // 1,000 files spread over the base and four levels below it.
    std::string level = dir + "/";
    std::vector<std::string> levels = {level};
    for (int l = 1; l <= TREE_LEVELS; ++l) {
        level += "level" + std::to_string(l) + "/";
        mkdir(level.c_str(), 0700);
        levels.push_back(level);
    }
    for (int i = 0; i < TREE_FILES; ++i) {
        // The five directories are filled in turn, 200 files each: file7 has 7 % 5 = 2 and lands
        // in level1/level2/.
        FILE* f = std::fopen((levels[static_cast<size_t>(i) % levels.size()] + "file" + std::to_string(i) + ".edf").c_str(), "wb");
        std::fputs("x", f);
        std::fclose(f);
    }
    for (int p = HIST_ARC_FIRST; p < HIST_ARC_FIRST + READHIST_ARCHIVE_PAGES; ++p) {
        std::vector<uint8_t> page(HIST_PAGE_SIZE, static_cast<uint8_t>(p));
        Hist_arcpage_put(page.data(), p);
    }
    return dir;
}

// Sends one command and runs the tasks until none is pending, so replies is final on return. The
// length counts the terminating zero: "FILECMD DIR" is sent as 12 bytes.
void Command(const char* text)
{
    MSG_BUF* m = nullptr;
    if (!Get_buffer(POOL_TASK, &m))
        std::abort();
    Fill_data_msg(m, OFFL_ID, text, static_cast<uint16_t>(std::strlen(text) + 1), DBIF_ID, UMSG_RUN81, 0, 0, CMD_UNIT, 1);
    Send_task_msg(m);
    Run_all_pending_tasks();
}

void BM_run81_filecmd_dir(benchmark::State& state)
{
    World();
    for (auto _ : state) {
        // Cleared in each iteration, so the counter shows the messages of one command, not a sum
        // over iterations.
        replies = 0;
        Command("FILECMD DIR");
        benchmark::DoNotOptimize(replies);
    }
    state.counters["messages"] = replies;
}
BENCHMARK(BM_run81_filecmd_dir)->Unit(benchmark::kMillisecond);

void BM_offl_readhist(benchmark::State& state)
{
    World();
    for (auto _ : state) {
        replies = 0;
        Command("READHIST 598 100");
        benchmark::DoNotOptimize(replies);
    }
    state.counters["messages"] = replies;
}
BENCHMARK(BM_offl_readhist)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const int status = Bench_run_specified();
    // Yields the existing directory, or builds one just to delete it if a filter let no benchmark
    // run.
    std::string cmd = "rm -rf '" + World() + "'";
    (void)!std::system(cmd.c_str());
    return status;
}
