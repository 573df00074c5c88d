// The world the benchmarks that run tasks over virtual days start from: every module reset, the
// virtual clock, the pending tasks run after each dispatch as in the main loop, the database at
// its defaults and bound to the kernel, and the program's database folder (with the history's
// files) in a scratch directory of its own, removed when the next world is made or at the end.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "db/startup/dbbind.h"
#include "db/startup/dbreset.h"
#include "db/parmdef.h"
#include "db/pointkind.h"
#include "db_gen/pv.h"
#include "flash/histfiles.h"
#include "host/host_clock.h"
#include "host/host_memory.h"
#include "host/host_paths.h"
#include "host/host_pump.h"
#include "host/host_install.h"
#include "host/host_reset.h"
#include "kernel/kernel.h"

namespace bench_world {

inline std::string scratch_dir;

inline void Remove_scratch_folder()
{
    if (!scratch_dir.empty())
        std::filesystem::remove_all(scratch_dir);
    scratch_dir.clear();
}

// A fresh world on the virtual clock at (tick, seconds since 1970); `name` names the scratch
// directory ("/tmp/<name>_XXXXXX").
inline void Fresh_world(uint32_t start_tick, int64_t start_unix, const char* name)
{
    Reset_all();
    // The heap serves requests' large blocks as in the program.
    Host_memory_setup();
    // What the linked folders install into the ones below them, as at the program's start (the
    // benchmarks install the tasks they run themselves).
    Install_ranks(INSTALL_RANK_SERVICES, INSTALL_RANK_SERVICES);
    Host_clock_use_virtual(start_tick, start_unix);
    Host_set_after_dispatch(Run_all_pending_tasks);
    for (int32_t row = 0; row < PARM_DEF_COUNT; ++row)
        Db_set_row_default(row, DB_RESET_PLAIN);
    Db_bind_kernel_vars();
    Remove_scratch_folder();
    char tmpl[64];
    std::snprintf(tmpl, sizeof tmpl, "/tmp/%s_XXXXXX", name);
    if (!mkdtemp(tmpl))
        std::abort();
    scratch_dir = tmpl;
    std::snprintf(szDbPath, sizeof szDbPath, "%s/", scratch_dir.c_str());
    Hist_files_init();
    Hist_archive_limit_set();
}

// Logged data point ldp (1 to 600): parameter pnum at (i1, i2, i3) of a node kind, sampled at a
// rate code (1 to 7) as a history data type.
inline void Define_logged_point(int32_t ldp, BDPT_KIND kind, int32_t pnum, uint8_t rate, uint8_t type, int32_t i1,
                                int32_t i2, int32_t i3)
{
    const int32_t i = ldp - 1;
    pv::raw::hist_ldp_create_time(i) = 1000 + ldp;
    pv::raw::hist_ldp_samp_rate(i) = rate;
    pv::raw::hist_ldp_node_type(i) = Bdpt_kind_from_number(static_cast<uint8_t>(Bdpt_kind_number(kind)));
    pv::raw::hist_ldp_data_type(i) = type;
    pv::raw::hist_ldp_param_args(i, 0) = static_cast<uint8_t>(i1);
    pv::raw::hist_ldp_param_args(i, 1) = static_cast<uint8_t>(i2);
    pv::raw::hist_ldp_param_args(i, 2) = static_cast<uint8_t>(i3);
    pv::raw::hist_ldp_param_num(i) = static_cast<uint16_t>(pnum);
}

}  // namespace bench_world
