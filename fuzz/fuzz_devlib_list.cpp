// A device list of any bytes read from the device directory, with the emergency files beside it,
// sorted, and its description-file names compacted: no read leaves the parse buffer, the list
// never passes its 800 entries, and its rows stay terminated.
#include "db/startup/dbbind.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db/startup/dbreset.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "flash/textread.h"
#include "host/host_reset.h"
#include "nodes/devslot.h"
#include "system/devlib.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
std::string list_path;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = false;
    if (!started) {
        started = true;
        Reset_all();
        for (int32_t i = 0; i < PARM_DEF_COUNT; ++i)
            Db_set_row_default(i, DB_RESET_PLAIN);
        Db_bind_kernel_vars();
        static char dir[] = "/tmp/qz_fuzz_devlist_XXXXXX";
        if (!mkdtemp(dir))
            std::abort();
        list_path = std::string(dir) + "/device.lst";
        std::snprintf(device_file_dir, sizeof device_file_dir, "%s/", dir);
    }
    FILE* f = std::fopen(list_path.c_str(), "wb");
    if (!f)
        std::abort();
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    Db_putval(0, octl_generic_devlist_num);
    Dev_read_device_list("device.lst");
    Dev_add_emergency_files();
    Dev_sort_device_list();
    const int32_t n = Db_getval(octl_generic_devlist_num);
    if (n < 0 || n > DEVLIST_ENTRIES)
        std::abort();
    for (int32_t e = 0; e < n; ++e)
        if (strnlen(pv::octl_generic_devlist_info(e), 41) >= 41 || strnlen(pv::octl_generic_devlist_id(e), 14) >= 14)
            std::abort();
    // The list's description-file names, from the bytes as they are.
    const size_t k = size < static_cast<size_t>(FILE_XFER_SIZE) ? size : FILE_XFER_SIZE;
    std::memcpy(file_xfer_buf, data, k);
    file_xfer_buf[k] = '\0';
    char error[DEV_LIST_ERROR_TEXT_SIZE];
    Dev_list_edf_names(error, "extra.edf");
    if (strnlen(error, sizeof error) >= sizeof error)
        std::abort();
    return 0;
}
