// Loading a device description into a slot through the device library's own loader, for the
// web request suites, benchmark and fuzzer: the description text is written as a file into a
// directory, the slot's rows name it, and the library reads it as it reads any description.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "nodes/devslot.h"
#include "system/devlib.h"

// Slot 1-10 gets the description `text` (saved as dir/file, dir ending in "/") for the device id
// model_version; the category words as the device list gives them.  The library's result
// (DEV_LOAD_OK on success).
inline int32_t Web_device_load(int32_t slot, const std::string& dir, const char* file, const char* id,
                               int32_t category, int32_t subcategory, const std::string& text)
{
    FILE* f = std::fopen((dir + file).c_str(), "wb");
    if (!f)
        return -1;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    std::snprintf(device_file_dir, sizeof device_file_dir, "%s", dir.c_str());
    Db_puts(id, octl_generic_device_id, slot);
    Db_puts(id, octl_generic_device_name, slot);
    Db_puts(file, octl_generic_filename, slot);
    Db_putval(category, octl_generic_category, slot, 1);
    Db_putval(subcategory, octl_generic_category, slot, 2);
    Dev_slot_clear(slot - 1);
    return Dev_load_device_file(slot - 1);
}
