// The device list (each model shown or hidden in the device choice lists) and the user-file list
// of the selected device slot.
#pragma once
#include <cstdint>

// Put members.
void Set_device_hide();
void Set_generic_file();
// Init members.
void Init_generic_file_screen();
void Set_Generic_filenames();

// Builds the user-file list of the selected slot (cur_dim DFILE) again when asked (g_getUDF) or
// when the shown screen is new; otherwise leaves it.
void Refresh_udf_file_list();
