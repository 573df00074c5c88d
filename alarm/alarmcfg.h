// The alarm configuration list the alarm set-up screens and web forms edit: one row per alarm
// the chosen object can raise (list_ parameters, at most 600 rows), taken from the slot that
// serves it or from defaults, written back row by row; and the reset of the whole alarm
// configuration.
//
// The caller sets list_class (and, as the class needs, list_dim1, list_type, and the point and
// kind of row 0 in list_bpindex and list_nodetype) and passes its selection vector, which gives
// the HVAC unit (AH), lighting zone (LZ), energy meter (EM), subcooler (SC) and circuit (SG, CT,
// CA), and the key (group x 10000 + number) of the screen shown.  Every write is a global put.
#pragma once
#include <cstdint>

#include "alarm/alarmdef.h"
#include "db/alarmclass.h"
#include "db/dbput.h"
#include "db/parmdef.h"
#include "db_gen/param_values.h"
#include "db_gen/pvn.h"

constexpr int32_t ALARM_CFG_ROWS = 600;
constexpr int32_t ALARM_CFG_ENABLE_DELETE = 5;   // list_enable of a row to delete

// One row carried to the slot writers; limit in tenths of the stored unit.
struct ALARM_CFG_REC {
    ALARM_DEF_NUM def;
    uint8_t arg1, arg2, arg3;
    uint8_t rack;
    uint8_t node_type;
    uint8_t point;
    uint8_t enable;
    uint8_t level;
    uint8_t time_unit;
    uint8_t door;
    uint16_t time_count;
    uint16_t sched_on;
    uint16_t sched_off;
    uint8_t sched_days;
    uint8_t cycles;
    int16_t limit;
    uint8_t action;
};

// The alarm class an HVAC unit's alarm list shows by its control method (hvac_cntl_mthd): the
// unit's own points (0, 1, 3), its rooftop controller (2), its zone node (4, 5), its Carrier node
// (6); the unit's own points for any other method (a generic controller's list is its node's).
ALARM_CLASS Alarm_hvac_unit_class(HVAC_CNTL_MTHD method);
// Readies the list of a circuit whose alarms are its case nodes' (circuit type rfct_type 4, a
// DERU circuit, or 5, a RUZ circuit): its class, node kind and first node.  False, and nothing
// written, for any other circuit type.
bool Alarm_cfg_node_circuit(RFCT_TYPE circuit_type, int32_t sg, int32_t ct);
// Rebuilds the list for list_class; the circuit builders may set the selection's SG, CT, CA.
void Alarm_cfg_list_build(DIMS_VECTOR* sel, int32_t screen_key);
// Appends one row (up to 600), unless the list already holds this alarm of this point and object.
void Alarm_cfg_list_add(ALARM_DEF_NUM def, int32_t point, int32_t a1, int32_t a2, int32_t a3, int32_t rack,
                        const DIMS_VECTOR* sel);
// True when row (0 to 599) of the built list is a status alarm: it has no limit, only its enable
// and action (the system list, digital inputs and faults, alarms with a status parameter).
bool Alarm_cfg_row_is_status(int32_t row);
// What row (0 to 599) of the built list stores besides its enable: a delay (a slot alarm's time
// count and unit; a status alarm keeps none), and an action (a slot alarm's, or a status alarm's
// with an action parameter: a compressor module's alarms keep their enable alone).  False past
// the rows in use; true for a row of no known definition (its apply reports the failure).
bool Alarm_cfg_row_keeps_delay(int32_t row);
bool Alarm_cfg_row_keeps_action(int32_t row);
// Writes row (0 to 599) back: 1 when stored, 0 when not.
int32_t Alarm_cfg_item_apply(int32_t row, int32_t point, int32_t door, const DIMS_VECTOR* sel);
// Stores a record in its slot: 1 when stored, 0 when not.
int32_t Alarm_cfg_store(ALARM_CFG_REC* rec, ALARM_DEF_NUM def, int32_t point, int32_t row);
// Takes the lowest free slot for the record: the slot, or -1 (none free, or a row to delete).
int32_t Alarm_cfg_new_slot(const ALARM_CFG_REC* rec, int32_t point, int32_t row);
// Rewrites slot s (given as s + 1) from the record, or frees it for a row to delete.
void Alarm_cfg_update_slot(const ALARM_CFG_REC* rec, int32_t slot_plus_1, int32_t point);
// Stores a status alarm's row at the given indexes, its status cleared at (i4, all, all).
int32_t Alarm_cfg_store_indexed(int32_t row, int32_t i1, int32_t i2, int32_t i3, int32_t i4);
// The defaults of a rooftop alarm's row.
void Alarm_cfg_rtc_defaults(ALARM_DEF_NUM def, int32_t row, const DIMS_VECTOR* sel);

// Resets every parameter of the alarm configuration and log to its default (the parameters
// whose names start with the alarm prefixes), except rows that survive resets.
void Alarm_cfg_reset_defaults();

// The circuit type a circuit's alarm list keeps in list_type (rows from 1; row 1 names the
// list's circuit, each row of an evaporator list its own): written with a global put, read back
// in the type.  The column's byte is the type's number.
inline int32_t Alarm_list_put_circuit_type(RFCT_TYPE type, int32_t row = 1)
{
    return Gl_putval(Param_value_number(type), list_type, row);
}
inline RFCT_TYPE Alarm_list_circuit_type(int32_t row)
{
    return Param_value_from_number<RFCT_TYPE>(pvn::list_type(row));
}
