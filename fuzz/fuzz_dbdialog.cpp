// The database file dialog's list: an arbitrary file among the database files is read for its
// description, version and save time in both dialog modes.
#include "host/host_paths.h"
#include "win/savedlg.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::string dir = [] {
        char tmpl[] = "/tmp/qz817-fuzz-dlg-XXXXXX";
        return std::string(mkdtemp(tmpl) ? tmpl : "/tmp");
    }();
    std::snprintf(szDbPath, sizeof szDbPath, "%s/", dir.c_str());
    const std::string path = dir + "/FUZZ.S81";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    static auto list = std::make_unique<DB_DIALOG_LIST>();
    for (uint32_t mode : {DB_DIALOG_SAVE, DB_DIALOG_LOAD}) {
        Db_dialog_fill_list(mode, list.get());
        for (int32_t i = 0; i < list->count; ++i) {
            Db_dialog_take_line(list->lines[i]);
            Db_dialog_match(list.get(), "fuzz", "x");
        }
    }
    std::remove(path.c_str());
    return 0;
}
