/*
 * Makes the directory and sets the variable during static initialisation, and keeps whether the
 * directory could be made.
 */
#include "tests/support/ini_env.h"
#include "host/host_ini.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {
const bool ini_env_set = [] {
    static char dir[] = "/tmp/qz817-ini-XXXXXX";
    if (!::mkdtemp(dir))
        return false;
    const std::string path = std::string(dir) + "/QZA46.INI";
    ::setenv("QZ817_INI", path.c_str(), 1);
    // The file goes first, since rmdir refuses a directory that is not empty.
    std::atexit([] {
        std::remove(Ini_file_path(INI_FILE_NAME));
        ::rmdir(dir);
    });
    return true;
}();
}

bool Test_ini_env_ready() { return ini_env_set; }
