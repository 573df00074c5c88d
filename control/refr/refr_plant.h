// The refrigeration plant as every step sees it: its largest sizes, the codes of its
// configuration parameters, and the position globals that say which rack, suction group,
// compressor, circuit and unloader the current step works on.  The loops of the refrigeration
// pass set the positions (together with the selection vector `dims`) before calling a step;
// steps take no object arguments.
#pragma once
#include <cstdint>

#include "db/parmdef.h"
#include "db_gen/param_values.h"
#include "db_gen/plant_sizes.h"

// Largest plant.
constexpr int REFR_RACKS = DIM_SIZE_RK;
constexpr int REFR_SCTN_GRPS = DIM_SIZE_SG;   // unit-wide suction groups
constexpr int REFR_SLOTS_PER_RACK = DIM_SIZE_SG;
constexpr int REFR_COMPS = DIM_SIZE_CP;   // per suction group
constexpr int REFR_CIRCUITS = DIM_SIZE_CT;   // per suction group
constexpr int REFR_UNLOADERS = DIM_SIZE_UL;   // per compressor
constexpr int REFR_CASES = DIM_SIZE_CA;   // case slots per circuit
constexpr int REFR_COND_FANS = DIM_SIZE_FN;   // fan stages per condenser
constexpr int REFR_EVAP_PUMPS = DIM_SIZE_PP;   // per evaporative condenser
constexpr int REFR_SUBCOOLERS = DIM_SIZE_SC;
constexpr int REFR_SUBC_VALVES = DIM_SIZE_SCV;   // per subcooler
constexpr int REFR_SUBC_STAGES = DIM_SIZE_SCS;   // per subcooler
constexpr int REFR_LEAK_DETECTORS = DIM_SIZE_LEAK;

// A configured count clamped to 0 .. hi (hi: the largest plant's count).
inline int Clamp_count(int n, int hi) { return n < 0 ? 0 : (n > hi ? hi : n); }

// Compressor types (rfcp_type).
enum RFCP_TYPE : uint8_t {
    CP_TYPE_RECIPROCATING = 0,
    CP_TYPE_SCREW_NONSLIDE = 1,
};

// Inverter control types (rfcp_inv_cntl_type, rfcd_inv_cntl_type, rffn_inv_cntl_type).
enum INV_CNTL_TYPE : uint8_t {
    INV_FIXED_SPEED = 0,   // no inverter
    INV_VO = 1,            // frequency inverter driven by an analog output, with relays
    INV_RXT = 2,           // drive on the field network (a node of kind RX)
};

// Condenser styles (rfcd_cond_style) and circuit kinds (rfct_type) are the RFCD_COND_STYLE_* and
// RFCT_TYPE_* values of db_gen/param_values.h: the condenser step runs for air-cooled and
// evaporative styles only; circuits with own I/O points (OWN_SENSORS), a mechanical subcooler,
// "59X" nodes (N59X_CASE_CTRL), "JT" nodes (NOT_AVAILABLE), Dizavi Zerozo nodes (DERU) and
// "DC" nodes (RUZ).

// Circuit statuses (rfct_algo_status).
enum RFCT_STATUS : uint8_t {
    CIRC_THERMOSTAT_CUTIN = 0, CIRC_THERMOSTAT_CUTOUT = 1, CIRC_DRIP_DOWN = 2, CIRC_DEFROSTING = 3,
    CIRC_MANUAL_DEFROST = 4, CIRC_MAN_ON = 5, CIRC_MAN_OFF = 6, CIRC_SHUTDOWN = 7,
    CIRC_PUMP_OUT = 8, CIRC_EQUALIZE = 9,
};

// Defrost types (rfct_defr_type) the plant steps tell apart: 1 defrosts by hot gas from the rack.
constexpr int DEFR_HOT_GAS = 1;

// Temperature control of an own-I/O circuit (rfct_temp_cntl_enabl): 0 none, 1 thermostat on the
// solenoid output, 2 modulating evaporator pressure valve (run every pass).
constexpr int TEMP_CNTL_EEPR_VALVE = 2;

// An entry of rfsg_close_evaps_status that asks no suction group to close its evaporators.
constexpr uint16_t CLOSE_EVAPS_NONE = 0xFFFF;

// Requests and states of an alarm suspension (refr_rack_alarm_override,
// rfct_soft_alarm_override).
enum ALARM_OVERRIDE : uint8_t {
    ALARM_OVERRIDE_OFF = 0,
    ALARM_OVERRIDE_RUNNING = 1,
    ALARM_OVERRIDE_CANCEL = 2,
    ALARM_OVERRIDE_START = 3,
};

// Position globals, kept equal to dims[DK_RK], dims[DK_SG], dims[DK_CP], dims[DK_CT] and
// dims[DK_UL].  `suction_group` is the unit-wide number (refr_sctn_grp_index), not the slot.
extern uint8_t rack;            // 1 to 5
extern uint8_t suction_group;   // 1 to 5
extern uint8_t compressor;      // 1 to 9
extern uint8_t circuit;         // 1 to 40
extern uint8_t unloader;        // 1 to 4
extern DIMS_VECTOR dims;        // the task's selection vector (DB_IDX_VECTOR, dims)

// Setters that keep a position global and its entry of `dims` equal.
void Refr_set_rack(int32_t r);
void Refr_set_suction_group(int32_t sg);
void Refr_set_compressor(int32_t c);
void Refr_set_circuit(int32_t c);
void Refr_set_unloader(int32_t u);
