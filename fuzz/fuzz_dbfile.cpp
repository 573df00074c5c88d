// Database files and RAM images come from disk with any bytes: hand each input to the database
// file loader as a file, as a start-up database, a unit's cached copy or the RAM image (two
// passes).  The database starts each input from the same state; the loader must read nothing
// past the file and write only into the database.
#include "fuzz/fuzz_db_state.h"
#include "db/startup/dbbind.h"
#include "db/dblayout.h"
#include "db/dbmem.h"
#include "db/startup/dbreset.h"
#include "db/startup/dbstream.h"
#include "db/dbver.h"
#include "db/parmdef.h"
#include "host/host_console.h"
#include "host/host_msgbox.h"
#include "host/host_paths.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "win/dbfiles.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <unistd.h>

namespace {
char file_path[600];

int Quiet_box(HOST_WINDOW, uint32_t, const char*, const char*) { return IDOK; }

void Start()
{
    char dir[] = "/tmp/qz_fuzz_dbfile_XXXXXX";
    if (!mkdtemp(dir))
        std::abort();
    std::snprintf(szDbPath, sizeof szDbPath, "%s/", dir);
    std::snprintf(file_path, sizeof file_path, "%sFUZZ.S81", szDbPath);
    // A loaded start-up database is remembered in the settings file: keep it in the scratch
    // directory too.
    char ini[600];
    std::snprintf(ini, sizeof ini, "%sQZA46.INI", szDbPath);
    setenv("QZ817_INI", ini, 1);
    fuzz_db::Start_defaults();
    Host_set_message_box(Quiet_box);
    fuzz_db::Snapshot();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = false;
    if (!started) {
        Start();
        started = true;
    }
    if (size < 1)
        return 0;
    fuzz_db::Restore();
    // Byte 0 picks the load: a start-up database, a unit's cached copy or the RAM image.
    static const int32_t types[] = {DB_LOAD_ALL, DB_LOAD_STAMPED, DB_LOAD_IMAGE};
    const int32_t load_type = types[data[0] % 3];
    FILE* f = std::fopen(file_path, "wb");
    if (!f)
        return 0;
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);
    unsigned char header[16];
    VERSION_REC version{};
    Load_database_file("FUZZ.S81", load_type == DB_LOAD_ALL ? header : nullptr,
                       load_type == DB_LOAD_ALL ? &version : nullptr, load_type);
    std::remove(file_path);
    return 0;
}
