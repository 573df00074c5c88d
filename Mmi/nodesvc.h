// What the MMI reads of the field nodes and the device library: the names of I/O and calculated
// points, and the loaded device descriptions (device slots 1 to 10) that the dynamic lists show.
// The node layer sits beside the MMI, so the program installs these services at start; while
// none are installed the names are empty and the slots hold nothing.
#pragma once
#include <cstdint>

struct MMI_NODE_SERVICES {
    // The name of calculated point `point` (1-96) as the lists show it: its address text, then
    // for a configured point a blank and its name (mode 1: the name from the eighth character).
    void (*io_point_name)(char* out, int32_t size, int32_t point, int32_t mode);
    // The parameter count of slot 1-10 (0 outside).
    int32_t (*device_parm_count)(int32_t slot);
    // The name of device parameter parm (1-300) of slot 1-10 as the screens show it (the base
    // copy while octl_gn_user_enable is set, else the working copy); "" outside.
    void (*device_parm_name)(char* out, int32_t size, int32_t slot, int32_t parm);
    // The entries of drop list `list` (1-70) of slot 1-10; 0 outside.
    int32_t (*drop_list_count)(int32_t slot, int32_t list);
    // Entry `entry` (0-100) of a drop list as the screens show it; "" outside.
    void (*drop_list_text)(char* out, int32_t size, int32_t slot, int32_t list, int32_t entry);
    // The device parameter (1-300) that selects the inside (which 1) or outside (2) humidity
    // sensor of a generic HVAC device in slot 1-10; 0 when the description names none.
    int32_t (*humidity_parm)(int32_t slot, int32_t which);
};
void Mmi_set_node_services(const MMI_NODE_SERVICES& services);

// The calls, each safe without services and for any slot, list, entry or size (out always
// terminated when size is at least 1).
void Mmi_io_point_name(char* out, int32_t size, int32_t point, int32_t mode);
int32_t Mmi_device_parm_count(int32_t slot);
void Mmi_device_parm_name(char* out, int32_t size, int32_t slot, int32_t parm);
int32_t Mmi_drop_list_count(int32_t slot, int32_t list);
void Mmi_drop_list_text(char* out, int32_t size, int32_t slot, int32_t list, int32_t entry);
int32_t Mmi_humidity_parm(int32_t slot, int32_t which);

void Nodesvc_reset();
