// A history of its own for a test: the database folder moved to a scratch folder while the test
// runs (the history's storage files are made there), the history's files, heap and task empty,
// and the history and unit-link tasks started as the program starts them.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "flash/fileio.h"
#include "flash/histfiles.h"
#include "flash/histheap.h"
#include "flash/histtask.h"
#include "host/host_paths.h"
#include "kernel/kernel.h"
#include "kernel/msgbuf.h"
#include "db_gen/pv.h"
#include "kernel/ktimer.h"
#include "link/dbif.h"
#include "tests/support/tasks.h"

struct HIST_TEST_FOLDER {
    std::string dir;
    char saved_db_path[sizeof szDbPath] = {};
};

// Makes the scratch folder ("/tmp/<prefix>_XXXXXX") the database folder and the history empty;
// false when the folder cannot be made (nothing changed then).
inline bool Hist_test_folder_open(HIST_TEST_FOLDER* f, const char* prefix)
{
    File_io_reset();
    char tmpl[sizeof szDbPath];
    std::snprintf(tmpl, sizeof tmpl, "/tmp/%s_XXXXXX", prefix);
    if (!mkdtemp(tmpl))
        return false;
    f->dir = tmpl;
    std::memcpy(f->saved_db_path, szDbPath, sizeof f->saved_db_path);
    std::snprintf(szDbPath, sizeof szDbPath, "%s/", f->dir.c_str());
    Hist_task_reset();
    Hist_heap_reset();
    Hist_files_init();
    Hist_archive_limit_set();
    return true;
}

// The history task's timers gone, its files closed, the scratch folder removed and the database
// folder back where it was.
inline void Hist_test_folder_close(HIST_TEST_FOLDER* f)
{
    for (int32_t id : {hist_task.tick_timer, hist_task.slow_timer})
        if (id >= 0)
            Timer_delete(id);
    Hist_task_reset();
    Hist_files_reset();
    std::error_code ec;
    if (!f->dir.empty())
        std::filesystem::remove_all(f->dir, ec);
    std::memcpy(szDbPath, f->saved_db_path, sizeof szDbPath);
}

// The history task and the unit-link task (which answers the history views' requests) installed
// and woken as at power-up; false when no message buffer was free.
inline bool Hist_test_tasks_start()
{
    Install_task(HIST_ID, Hist_task);
    Install_task(DBIF_ID, Dbif_task);
    for (TASK_ID id : {DBIF_ID, HIST_ID}) {
        MSG_BUF* m = nullptr;
        if (Get_buffer(POOL_TASK, &m) != 1)
            return false;
        m->kind = MSG_INITIALIZE;
        m->payload[0] = 0;
        ajsend(id, 3, &m);
    }
    Run_all_pending_tasks();
    return true;
}

// LDP `ldp` (1-based) defined as the history set-up defines one: created (and counted), sampled at
// rate code `rate`, for point kind `kind` with its data type and type row, the parameter and its
// three arguments.
inline void Hist_test_define_ldp(int32_t ldp, BDPT_KIND kind, int32_t pnum, uint8_t rate, uint8_t data_type,
                                 uint8_t row, int32_t a0, int32_t a1, int32_t a2)
{
    const int32_t i = ldp - 1;
    if (pv::hist_ldp_create_time(i) == 0)
        ++pv::hist_num_of_ldps();
    pv::set::hist_ldp_create_time(i, 1000 + ldp);
    pv::set::hist_ldp_samp_rate(i, rate);
    pv::set::hist_ldp_node_type(i, kind);
    pv::set::hist_ldp_data_type(i, data_type);
    pv::set::hist_ldp_param_type(i, row);
    pv::set::hist_ldp_param_args(i, 0, static_cast<uint8_t>(a0));
    pv::set::hist_ldp_param_args(i, 1, static_cast<uint8_t>(a1));
    pv::set::hist_ldp_param_args(i, 2, static_cast<uint8_t>(a2));
    pv::set::hist_ldp_param_num(i, static_cast<uint16_t>(pnum));
}
