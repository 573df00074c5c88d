// Values of generic nodes entered on the screens: the shared worker that converts an entered
// value into the device parameter's raw value, stores it and writes it to the node, the list-value
// put built on it, and the read request of the listed parameters of a node.
#pragma once
#include <cstdint>

// Entry modes of Put_generic_field_value.
enum GN_ENTRY_MODE : int32_t {
    GN_ENTRY_ON_OFF = 0,    // an on/off row: exactly 0 or 1 goes to the node
    GN_ENTRY_INTEGER = 1,   // a list choice or a whole number in display units
    GN_ENTRY_NUMBER = 2,    // a real number in display units
};

// Stores the value entered in the field (field_value) into device parameter `parm` (0-299) of
// the node that the shown screen's node-address parameter names at the MMI's selection, device
// slot `slot` (0-9), and sends it with its read-back.  True when the new raw value differs from
// the stored one; then, when `text` is given (`text_size` bytes), the new value is written into it
// as the screen shows it.  A slot or parameter out of range, a node that does not decode, or a
// value outside the parameter's limits changes and sends nothing (on the meter set-up screens the
// minimum is stored and sent instead).
bool Put_generic_field_value(char* text, int32_t text_size, int32_t mode, int32_t slot, int32_t parm);

// Put members of the rows of the generic parameter screens: list and integer rows (mode 1), on/off
// rows (mode 0), number rows (mode 2); the row's device parameter is the list entry of the row, and
// a row beyond `octl_generic_num_param_list` stores nothing.  The _tx form writes through
// Put_generic_param_value.
void Put_generic_lvalue();
void Put_generic_ivalue();
void Put_generic_bvalue();
void Put_generic_fvalue();
void Put_generic_fvalue_tx();

// Asks node position `node` (1-120) for the values of the listed parameters
// (`octl_generic_param_list` 1 to `octl_generic_num_param_list`, at most 30) and shows the wait
// message; an empty list sends nothing.
void Gn_request_param_values(int32_t node);
