// The point list of the point-selection and service screens and the count of the duplicate-address
// list: what their init functions build and the list screens' conditions and getters read.
#pragma once
#include <cstddef>
#include <cstdint>

#include "format/bdpt_entry.h"

extern BDPT_LIST_ENTRY bdpt_list[BDPT_LIST_SIZE];   // entry n (1-based) is bdpt_list[n - 1]
extern uint8_t bdpt_list_len;                       // entries in use
extern uint8_t numDupes;                            // entries of the duplicate-address list

// Entry n (1-based) of the point list; null outside 1 to bdpt_list_len.
const BDPT_LIST_ENTRY* Bdpt_list_entry(int64_t n);

// The communication-failure alarm setting of the point-list entry that the row of the field being
// decided shows (entry row + page index x rows per page): the enable parameter of the shown
// screen's family at the entry's indexes.  0 when the row shows no entry or its indexes name no
// element.
int32_t Get_alrm_io_comm_enab_raw();
// The communication alarm of that row: its enable and action parameters and the 1-based indexes
// (one or two, by the parameter's dimensions) that name its element; false when the row names no
// entry or its indexes lie outside the parameters.  And the value of one of its parameters there.
struct IO_COMM_ALARM_ROW {
    int32_t enable_pnum;
    int32_t action_pnum;
    int32_t i1, i2;
    int32_t dims;
};
bool Io_comm_alarm_row(IO_COMM_ALARM_ROW* row);
int32_t Io_comm_alarm_value(const IO_COMM_ALARM_ROW& row, int32_t pnum);

// An I/O point with an address is assigned to the point-reference parameter at the element that
// the working selection `local_dim` (screens/common/worklists.h) selects.
bool Bdpt_is_assigned(int32_t pnum);

void Pointlist_reset();
