// The point list of the point-selection and service screens and the count of the duplicate-address
// list: what their init functions build and the list screens' conditions and getters read.
#pragma once
#include <cstddef>
#include <cstdint>

// One entry of the point list: it names an element of a point-reference parameter, either through
// the working selection (vector_flag 1) or through three explicit indexes, with the kind of point
// the row stands for.
struct BDPT_LIST_ENTRY {
    uint8_t vector_flag;   // 1: the parameter is read at the working selection
    uint8_t spare1[3];
    uint32_t pnum;         // the point-reference parameter
    uint8_t index[3];      // its explicit indexes (vector_flag 0)
    uint8_t kind;          // what the entry stands for
    uint8_t flag;          // cleared when the entry is added
    uint8_t spare2[3];
};
static_assert(sizeof(BDPT_LIST_ENTRY) == 16);
static_assert(offsetof(BDPT_LIST_ENTRY, pnum) == 4);
static_assert(offsetof(BDPT_LIST_ENTRY, index) == 8);
static_assert(offsetof(BDPT_LIST_ENTRY, kind) == 11);

constexpr int32_t BDPT_LIST_SIZE = 255;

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
// the working selection `local_dim` (screens/worklists.h) selects.
bool Bdpt_is_assigned(int32_t pnum);

void Pointlist_reset();
