// Settings files come from users: read keys from any bytes, then write one key and read it back.
#include "host/host_ini.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static char path[64];
    if (!path[0]) {
        std::snprintf(path, sizeof path, "/tmp/qzfuzz-%d.ini", static_cast<int>(getpid()));
    }
    FILE* f = std::fopen(path, "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    char buf[64];
    Ini_read_text("Zuv 81", "PcPrintfScrn", "x", buf, sizeof buf, path);
    if (strnlen(buf, sizeof buf) >= sizeof buf)
        std::abort();
    Ini_read_int("ZAR 46", "SimDbPath", 7, path);
    Ini_read_text("", "", "", buf, sizeof buf, path);
    if (Ini_write_text("Zuv 81", "MonReads", "1", path) == 1 &&
        Ini_read_int("Zuv 81", "MonReads", 0, path) != 1)
        std::abort();   // a written key must read back
    std::remove(path);
    return 0;
}
