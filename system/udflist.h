// The user files of a device slot: of the device files listed for a unit connection, the ".udf"
// files whose device id (the text after "<UDF_DEVICE_ID>" within the file's first 100 bytes)
// starts with the model key loaded in the slot.  The device-configuration screens and the web's
// dynamic screens offer them.
#pragma once
#include <cstdint>

constexpr int32_t UDF_HEAD_BYTES = 100;   // bytes of a user file searched for its device id

// Set where the user-file list must be built again (a file added, removed or copied).
extern uint8_t g_getUDF;

// Lists the device files into the results of connection `uconn` (get_dir_info with h), then keeps
// in front, in order, the names of the user files of slot `slot` (1-10) and sets the count to
// theirs.  A slot outside 1-10 leaves the list as it was.
void List_udf_files_for_device(int32_t slot, int32_t uconn, int32_t h);

// The same for the files whose name contains `type` and whose first 100 bytes hold `tag`
// followed by the slot's model key (the configuration files: ".cfx", "<CFG_DEVICE_ID>").  An
// empty model key lists nothing.  Returns the count.
int32_t List_tagged_files_for_device(int32_t slot, int32_t uconn, int32_t h, const char* type, const char* tag);

void Udflist_reset();
