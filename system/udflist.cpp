/*
 * Narrows a connection's directory listing to the files that match one device slot. The listing is
 * made first; then each name is read back and tested by type and by the id inside the file.
 * Matches are packed to the front of the same result list before the count is stored.
 */
#include "system/udflist.h"

#include <cstring>

#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "flash/dirent.h"
#include "flash/textread.h"
#include "host/host_reset.h"
#include "kernel/text.h"
#include "nodes/devslot.h"
#include "system/devlib.h"

uint8_t g_getUDF = 0;

namespace {
constexpr char UDF_TAG[] = "<UDF_DEVICE_ID>";
constexpr char UDF_TYPE[] = ".udf";
constexpr int32_t NAME_SIZE = 32;
constexpr int32_t MODEL_KEY_SIZE = 32;

// The file's device id starts with the model key (looked for only within the bytes read).
bool Belongs_to(const char* name, const char* tag, const char* model_key)
{
    char head[UDF_HEAD_BYTES + 1] = {};
    const int32_t got = File_load(head, device_file_dir, name, nullptr, UDF_HEAD_BYTES, nullptr, nullptr, nullptr, nullptr);
    if (got <= 0)
        return false;   // a file that cannot be read is skipped
    const char* end = head + (got > UDF_HEAD_BYTES ? UDF_HEAD_BYTES : got);
    const char* id = Str_find_end_bounded(head, end, tag);
    const size_t key = std::strlen(model_key);
    // The compared part of the id must lie wholly in the bytes read: a 15-character tag found at
    // offset 80 leaves 5 bytes, so a 6-character key fails.
    return id && key > 0 && static_cast<size_t>(end - id) >= key && std::memcmp(id, model_key, key) == 0;
}
}  // namespace

int32_t List_tagged_files_for_device(int32_t slot, int32_t uconn, int32_t h, const char* type, const char* tag)
{
    if (slot < 1 || slot > DEVICE_SLOT_COUNT || !type || !tag)
        return -1;
    const int32_t n = get_dir_info(uconn, h, device_file_dir, edf_zip_fpath);
    char model_key[MODEL_KEY_SIZE] = "";
    Db_gets(model_key, octl_generic_device_id, slot);
    int32_t found = 0;
    for (int32_t i = 1; i <= n; ++i) {
        char name[NAME_SIZE] = "";
        Db_gets(name, octl_dir_result, i, uconn);
        if (!std::strstr(name, type) || !Belongs_to(name, tag, model_key))
            continue;
        ++found;
        // found never exceeds i, so no unread name is overwritten: if files 2 and 4 of 4 match,
        // they move to 1 and 2 and the count becomes 2.
        if (found != i)
            Db_puts(name, octl_dir_result, found, uconn);
    }
    Db_putval(found, octl_dir_result_num, uconn);
    return found;
}

void List_udf_files_for_device(int32_t slot, int32_t uconn, int32_t h)
{
    List_tagged_files_for_device(slot, uconn, h, UDF_TYPE, UDF_TAG);
}

void Udflist_reset() { g_getUDF = 0; }

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_TASKS, "system/udflist", Udflist_reset};
}
