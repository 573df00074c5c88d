// Binding a device description to the node of an object (an evaporator of a generic circuit, an
// HVAC unit, a pack, a circuit of a pack, an energy meter, a drive of a pack), single device
// parameter writes, and the main-switch command of a generic node.
#pragma once
#include <cstdint>

#include "db/parmdef.h"
#include "db_gen/parm_table.h"

// Object kinds of Assign_device_file_to_node: which node-address parameter names the node.
enum GN_OBJECT_KIND : int32_t {
    GN_OBJ_EVAPORATOR = 0,   // rfgn_addr [suction group, circuit, evaporator]
    GN_OBJ_HVAC = 1,         // hvgn_addr [unit]
    GN_OBJ_PACK = 2,         // rfgn_pack [suction group]
    GN_OBJ_PACK_CIRCUIT = 3, // rfgn_addr [suction group, circuit, 1]
    GN_OBJ_METER = 4,        // emgn_addr [meter]
    GN_OBJ_DRIVE = 5,        // rfgn_drive [suction group, drive]
};

// Results of Assign_device_file_to_node.
enum GN_ASSIGN_RESULT : int32_t {
    GN_ASSIGN_DONE = 0,
    GN_ASSIGN_UNPROCESSABLE = 2,   // the file cannot be processed, or the object has no node
    GN_ASSIGN_NO_SLOT = 3,         // every slot is named by a node: nothing changed
};

// The types of the device-choice list (`octl_generic_list_type`), which the field offers as
// 0 "None", then the devices (plain) or 0 "None", 1 "Monitoring", then the devices.
enum GN_CHOICE_LIST : int32_t {
    GN_CHOICE_LIST_PLAIN = 0,
    GN_CHOICE_LIST_MONITORING = 1,
};

// Binds the device of list choice `choice` (as the device-choice field offers it, by the list's
// type)
// to the node of object `kind`.  `row` is the evaporator (kind 0), the circuit (kind 3) or the
// drive (kind 5); the other indexes come from `sel` (RK, SG, CT, AH, EM), whose DFILE entry
// receives the slot (0 none).  A slot that already holds the device is reused; otherwise a slot
// neither loaded nor named by a node is loaded, else the first slot no node names.  The rack,
// HVAC and meter flags are the web forms': their low choices set the rack type, the control
// method or the meter kind only.  A choice beyond the offered list writes nothing.
int32_t Assign_device_file_to_node(int32_t kind, int32_t row, int32_t choice, DIMS_VECTOR* sel, bool rack_flag,
                                   bool hvac_flag, bool meter_flag);

// Writes device parameter `parm` (0-299) of slot `slot` (0-9) to the node that `addr_pnum` names
// at `sel`: mode 0 on/off (exactly 0 or 1), mode 1 a list choice or a whole number in display
// units (`ivalue`), mode 2 a number in display units (`fvalue`).  Values outside the parameter's
// limits, values that are not finite numbers and choices beyond the value list are dropped.
void Put_generic_param_value(int32_t addr_pnum, int32_t ivalue, double fvalue, int32_t mode, int32_t slot,
                             int32_t parm, const DIMS_VECTOR* sel);

// Switches the main switch of the node that `addr_pnum` names at (i1, i2, i3) to `value`, with an
// audit entry when `audit`.  True when the command went out or was not needed (the node has the
// value already: nothing sent, no audit); false, with nothing sent and nothing written, for a slot
// outside 0-9, a device without main switch, no node, no network address, or a node request that
// is still waiting.
bool Send_generic_node_cmd(int32_t slot, int32_t addr_pnum, int32_t i1, int32_t i2, int32_t i3, int32_t value,
                           bool audit);

// Put member of the device-choice fields (the device list screens of evaporators, HVAC units,
// meters, packs, pack circuits and drives).
void Install_generic_device();
