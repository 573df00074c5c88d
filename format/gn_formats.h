// The texts of a generic node's device parameters as the device grids of the screens and the web
// pages show them: one parameter's value, and one cell of a node's grid row; with the node and
// device-slot reads they stand on.
#pragma once
#include <cstddef>
#include <cstdint>

// The phrase of the maker's drive state that status word w shows: the first of lockout, trip,
// error, warning, speed (its bit 0x400 clear), voltage, torque, timer and running whose bit says
// so, else stop.
uint32_t Drive_state_phrase(int32_t w);
// The device slot (1-10) of the generic node at position node (1-120); 0 for none.
int32_t Node_slot_number(int32_t node);
// The first category byte of device slot 1-10 (evaporator 0x1, rack 0x2); 0 outside.
int32_t Slot_category(int32_t slot);
// The text of device parameter index + 1 (index 0-299) of the generic node at position node
// (1-120): "error" without a node or device slot, "Offline" for a node that does not answer
// ("Online" for the two specially treated models), the drive state of the special drive's status
// columns, the raw low byte ("%-3d") of a parameter without drop list, else its drop-list text
// (" erx" for a value not in the list, " no list" for an empty text).  out: size bytes, always
// terminated.  Returns out.
char* Format_gn_param_value(char* out, size_t size, int32_t node, int32_t index);
// The text of grid column `column` of the node's grid row (index: the row's parameter index for
// the columns taken from the grid-column table): "  ?" when the node, the index or the slot's
// grid is missing, empty without a device slot; otherwise the value text of the column's
// parameter with all its leading blanks but one removed.  The value is formatted through the
// field value area, which it leaves changed.  Returns out.
char* Format_gn_grid_cell(char* out, size_t size, int32_t node, int32_t column, int32_t index);
