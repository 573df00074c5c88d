// The device slots' roles and the generic-node writes the refrigeration control uses.  The slots
// themselves are db/dbdevice.h's; the node layer keeps the node's values in octl_generic_value
// [node][device parameter].
//
// The device library that fills the slots from the description files, and the generic parameter
// write that carries a value to a node over the field network, are not built yet.  Until they are,
// the slots are filled by whoever sets the plant up (the tests), and the generic write stores the
// value in octl_generic_value as a node that took it would report it, and notes it in a log that
// can be read back.  The control's calls and the record's fields are those the library will keep.
#pragma once
#include <cstdint>

#include "db/dbdevice.h"

// The role fields of evaporator section e (1 to 4); 0 outside.
uint16_t Dev_mlc_reg_status(const DEVICE_SLOT* slot, int32_t e);
uint16_t Dev_case_temp(const DEVICE_SLOT* slot, int32_t e);
uint16_t Dev_case_cutin(const DEVICE_SLOT* slot, int32_t e);
uint16_t Dev_case_cutout(const DEVICE_SLOT* slot, int32_t e);
// The node's value of device parameter parm (1 to 300); 0 for a node or parameter outside.
int32_t Gn_value(int32_t node, int32_t parm);

// A raw device value as a real: 'F' values divided by 10^exp_code, others as they are.  slot 0 to
// 9, parm 0 to 299 (zero-based, as the device loader counts); unit_mode 0xFF asks for the display
// units, in which the descriptions of this system already hold their values.
float Dev_parm_to_float(int32_t raw, int32_t slot, int32_t parm, int32_t unit_mode);

// Node position 0 to 119.  When the node has a device slot that names a case-injection parameter,
// writes that parameter with its maximum (flag 1) or minimum (flag 0); otherwise nothing.
void Gn_set_injection(int32_t position, int32_t flag);
// When the node has a device slot that names a defrost-hold parameter, writes the value to it.
void Gn_set_defrost_hold(int32_t position, int32_t on);

// The generic parameter write: stores the value as the node's value and notes the write.
void Gn_write_parm(int32_t position, int32_t parm, int32_t value);

// The last writes (at most GN_WRITE_LOG_SIZE, oldest first), for whoever watches the network.
constexpr int32_t GN_WRITE_LOG_SIZE = 64;
struct GN_WRITE {
    int32_t position;   // node position 0 to 119
    int32_t parm;       // device parameter 1 to 300
    int32_t value;
};
int32_t Gn_write_count();                  // writes since the reset (not only those kept)
const GN_WRITE* Gn_write_at(int32_t i);    // i-th kept write, oldest first; null outside

// Empty write log.
void Devslot_reset();
