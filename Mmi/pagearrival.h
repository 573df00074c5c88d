// The column an arrow's page turn keeps (page_arrival, Mmi/refresh.h): the screen column of the
// field the arrow was pressed on.  On the row the turn lands on, the focus goes to the field in
// that column, so that on a list of several columns the next value typed goes into the column the
// last one went into; on a row without a field there, to the row's first editable field (else its
// first field that takes the focus).  Field_cursor_move sets it with page_arrival; the entry of
// the page reads it.
#pragma once
#include <cstdint>

extern uint8_t page_arrival_col;
