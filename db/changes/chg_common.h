// Change-action routines shared by many parameters: the point marks and the count idiom, the
// service-mode guard, the link notification of a write, the direct stores of the command channel
// and the formula actions, whole point rows, the blank-text test and the actions of the
// sensor-count parameters that consist of nothing else.
//
// Point marks: writing DB_POINT_ALLOCATE (0xFFFF) into a point-assignment element with Db_putval
// gives it the first free point of its kind (nothing when it has one); writing DB_POINT_FREE
// (65500) releases its point.  The count idiom grows or shrinks a range of such elements with a
// count parameter:
//
//     Db_putval(Point_op_for_count(args), point_pnum, fixed indexes..., DB_IDX_RANGE,
//               Count_range_first(args), Count_range_last(args));
//
// so a count going from 2 to 5 allocates elements 3 to 5 and one going from 5 to 2 frees them.
// The statuses of these puts are not examined: a point that cannot be had stays unassigned.
#pragma once
#include <cstdint>

#include "db/dbput.h"
#include "db/parmdef.h"

// The numbers of the callback record: the old and the new value (numbers as stored), and the
// index of a dimension kind in the element's selection vector (0 without one).
int32_t Chg_old_num(const PARM_CB_ARGS* args);
int32_t Chg_new_num(const PARM_CB_ARGS* args);
int32_t Chg_dim(const PARM_CB_ARGS* args, int kind);
// The old and the new value of a parameter that holds a code family (the column holds= of
// parameters.txt), in the family's type: Chg_new_of<rfct_type>(args) == RFCT_TYPE_GENERIC.
template <PARM_NUM_NAME P>
typename PARM_HOLDS<P>::type Chg_old_of(const PARM_CB_ARGS* args)
{
    return Param_value_from_number<typename PARM_HOLDS<P>::type>(Chg_old_num(args));
}
template <PARM_NUM_NAME P>
typename PARM_HOLDS<P>::type Chg_new_of(const PARM_CB_ARGS* args)
{
    return Param_value_from_number<typename PARM_HOLDS<P>::type>(Chg_new_num(args));
}

// The free mark when the count shrank, else the allocate mark.
int32_t Point_op_for_count(const PARM_CB_ARGS* args);
// First element of the range a count change concerns: old + 1 when it grew, new + 1 when it
// shrank, new when it is unchanged.
int32_t Count_range_first(const PARM_CB_ARGS* args);
// Last element of that range: the larger of old and new.
int32_t Count_range_last(const PARM_CB_ARGS* args);

// Refuses any change ("VAL") while the service mode is closed; a write of the value already
// stored is accepted.
DB_STATUS Service_mode_guard(PARM_CB_ARGS* args);

// On the controller, sends the written value to the front ends (message 828 to unit 200, task
// 200) unless the write came from the unit link itself (Gl_hbput).  The message buffer is waited
// for in steps of LINK_NOTIFY_WAIT_MS, at most LINK_NOTIFY_TRIES times (the wait keeps the host
// running); a notification that still finds none is dropped and counted in
// chg_link_notify_dropped.
constexpr uint16_t LINK_NOTIFY_CODE = 828;
constexpr uint16_t LINK_NOTIFY_DESTINATION = 0xC8C8;
constexpr int32_t LINK_NOTIFY_SOURCE_TASK = 201;
constexpr int32_t LINK_NOTIFY_WAIT_MS = 100;
constexpr int32_t LINK_NOTIFY_TRIES = 100;
extern uint32_t chg_link_notify_dropped;
void Notify_link_of_put(PARM_CB_ARGS* args);

// After a direct write of element `element` (flat, from 0) of a parameter's storage: counts the
// change for the quick transfer and keeps the stored copy of a heap row current.
void Chg_stored_directly(int32_t pnum, uint32_t element);
// Every element of the parameter (its whole storage was written directly).
void Chg_stored_row_directly(int32_t pnum);

// The row of point `point` of a point-indexed parameter set to its default.  A parameter of one
// dimension is written with Db_putdefault in the point form, so its change action runs; the
// point forms reach only the first element of a longer row, so the elements of a parameter with
// further dimensions are set directly (and counted and posted as above).
void Chg_point_row_default(int32_t pnum, int32_t point);
// The same with a value (tenths for floats) for every element of the row.
void Chg_point_row_value(int32_t pnum, int32_t point, int32_t value);

// Element (i1, i2, i3) (1-based, as many as the parameter has dimensions) set to its default:
// with Db_putdefault, in the point form for a point-indexed parameter; an element beyond the
// first of a point's row directly.
void Chg_element_default(int32_t pnum, int32_t i1, int32_t i2, int32_t i3);
// Element (point, j) of a point-indexed parameter of two dimensions written with `value`: by the
// put family for j = 1 (the point form's element), directly for the others.
void Chg_point_element_put(int32_t pnum, int32_t point, int32_t j, int32_t value);

// 1 when the text is empty or holds only blanks, else 0.
int32_t Text_is_blank(const char* text);

// Count actions: the count idiom on the unit's zone, return-air and supply-air sensors; one
// allocate or free put per humidity or dewpoint sensor; the dewpoint method; the close-evaporators
// status reported to the front ends.
DB_STATUS Chg_hvac_num_zone_sensors(PARM_CB_ARGS* args);
DB_STATUS Chg_hvac_num_retn_sensors(PARM_CB_ARGS* args);
DB_STATUS Chg_hvac_num_supp_sensors(PARM_CB_ARGS* args);
DB_STATUS Chg_hvac_num_humi_sensors(PARM_CB_ARGS* args);
DB_STATUS Chg_hvac_num_dept_sensors(PARM_CB_ARGS* args);
DB_STATUS Chg_rfct_dewpoint_method(PARM_CB_ARGS* args);
DB_STATUS Chg_rfsg_close_evaps_status(PARM_CB_ARGS* args);
