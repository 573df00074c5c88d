// Settings files come from users, and their values steer the start-up: write any bytes as the
// program's settings file and run the real start-up that reads it (product mode from the command
// line, the settings loader, the database and the tasks, the display formats and navigation keys
// put into the database), then the exit.  What the loader promises must hold whatever the file
// holds: a language the MMI has, a database path that is a directory and ends in "/", display
// formats in their ranges, terminated texts; and every buffer comes back.
#include "db_gen/pv.h"
#include "fuzz/fuzz_world.h"
#include "host/host_clock.h"
#include "host/host_paths.h"
#include "host/host_pump.h"
#include "kernel/kernel.h"
#include "kernel/lang.h"
#include "win/settings.h"
#include "win/startup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace {
// Settings files are small; larger inputs only slow the run.
constexpr size_t FILE_MAX = 16384;
constexpr int32_t LANGUAGE_COUNT = 8;
// 2001-09-09: a file time well in the past.
constexpr time_t OLD_FILE_TIME = 1000000000;

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

bool In(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }

void Check_loaded()
{
    Check(In(ini_language, 0, LANGUAGE_COUNT - 1) && mmi_lang == ini_language &&
          sram.language == ini_language);
    const size_t n = strnlen(szDbPath, sizeof szDbPath);
    Check(n > 0 && n < sizeof szDbPath && szDbPath[n - 1] == '/');
    struct stat st {};
    Check(::stat(szDbPath, &st) == 0 && S_ISDIR(st.st_mode));
    Check(strnlen(lcd_logfont.lfFaceName, sizeof lcd_logfont.lfFaceName) <
          sizeof lcd_logfont.lfFaceName);
    for (int i = 0; i < GEO_COUNT; ++i)
        Check(strnlen(lcd_geometry_key[i], sizeof lcd_geometry_key[i]) <
                  sizeof lcd_geometry_key[i] &&
              strnlen(session_geometry_key[i], sizeof session_geometry_key[i]) <
                  sizeof session_geometry_key[i]);
    Check(In(pv::syst_mmiunits_pres(), 1, 2) && In(pv::syst_mmiunits_temp(), 3, 4) &&
          In(pv::syst_mmiunits_date(), 0, 3) && In(pv::syst_mmiunits_time(), 0, 1));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > FILE_MAX + 1)
        return 0;
    Fuzz_world_reset();
    // The command line: the controller's or a front end's unit form.
    char cmdline[32];
    std::snprintf(cmdline, sizeof cmdline, "%s", FUZZ_UNIT_FORMS[data[0] % FUZZ_UNIT_FORM_COUNT]);
    FILE* f = std::fopen(Fuzz_ini_path(), "wb");
    if (!f)
        std::abort();
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);
    // An old file, as a settings file usually is, with a time of its own so that the host sees
    // that it changed: the host reads it once instead of again for every key, which it does
    // while a file's time is too recent to tell later changes apart.
    static int64_t inputs = 0;
    const timespec times[2] = {{OLD_FILE_TIME + inputs, 0}, {OLD_FILE_TIME + inputs, 0}};
    ++inputs;
    if (::utimensat(AT_FDCWD, Fuzz_ini_path(), times, 0) != 0)
        std::abort();

    Simulator_start(cmdline);
    Check_loaded();
    Host_run_until(Host_tick_ms() + 2000);
    Exit_simulator();
    Host_clear_messages();   // the quit that the exit posts; nothing here runs the loop
    Run_all_pending_tasks();
    Check(task_queue_len == 0 && os_buffers_out == 0);
    return 0;
}
