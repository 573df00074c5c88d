// Device slots: the loaded device descriptions.  A slot holds one description: what a generic
// node ("GN") of that model offers, parameter by parameter, the parameter names shown for its
// points, and which of its parameters play the roles the control knows (case temperatures,
// cut-in and cut-out, regulator status, defrost relays, defrost hold, case injection).  A node
// names its slot in octl_generic_file_idx (1 to 10, 0 none).
//
// The slots live here, below every folder that reads them (the display names, the history point
// names, the alarm texts, the control); the device library that fills them from the description
// files sits above and writes them directly.
#pragma once
#include <cstdint>

constexpr int32_t DEVICE_SLOT_COUNT = 10;
constexpr int32_t DEVICE_PARM_COUNT = 300;     // device parameters 1 to 300
constexpr int32_t DEVICE_ENUM_VALUES = 101;    // entries of one enumeration list
constexpr int32_t DEVICE_ENUM_LISTS = 16;      // enumeration lists of one device
constexpr int32_t DEVICE_EVAPORATORS = 4;      // evaporator sections of a multi-evaporator device
constexpr int32_t GN_NODE_COUNT = 120;         // node slots
constexpr int32_t DEVICE_PARM_NAME_SIZE = 21;  // bytes of a parameter name, terminator included

// Category words: bit 0 of the second marks a multi-evaporator device, bit 1 of the first a
// device without evaporator sections.
constexpr uint16_t DEV_CATEGORY2_MULTI_EVAP = 0x0001;
constexpr uint16_t DEV_CATEGORY1_NO_EVAPS = 0x0002;

// The class of a regulator state (status_mlc_codes): 0 cooling, 1 no load, 2 defrost.
enum DEV_MLC_CLASS : uint8_t { MLC_CLASS_COOLING = 0, MLC_CLASS_NONE = 1, MLC_CLASS_DEFROST = 2 };

// Type letters of device parameters (DEVICE_PARM_TYPE): 'F' values are scaled by their exponent
// code, 'B' values are compared with the limits and shown without units.
enum DEVICE_PARM_TYPE : char { DEV_PARM_FLOAT = 'F', DEV_PARM_BOOL = 'B', DEV_PARM_INT = 'I' };

struct DEVICE_PARM {
    int32_t def;          // default
    int32_t min;
    int32_t max;
    uint16_t pnum;        // parameter number on the node's own list
    uint16_t remote;      // the number the node knows it by
    char type;            // DEVICE_PARM_TYPE
    uint8_t exp_code;     // 'F': the raw value is value x 10^exp_code
    uint8_t unit_class;
    uint8_t enum_list;    // enumeration list 1 to DEVICE_ENUM_LISTS, 0 none
};

struct DEVICE_ENUM {
    uint8_t count;                          // entries in use
    int32_t values[DEVICE_ENUM_VALUES];
};

// One loaded device description.  Role fields hold a device parameter index 1 to 300, 0 none.
struct DEVICE_SLOT {
    char model_key[16];
    char model_name[32];
    uint16_t category[2];
    uint16_t num_of_cases_idx;
    uint16_t mlc_reg_status1, mlc_reg_status2, mlc_reg_status3, mlc_reg_status4;
    uint16_t case_temp1, case_temp2, case_temp3, case_temp4;
    uint16_t case_cutin1, case_cutin2, case_cutin3, case_cutin4;
    uint16_t case_cutout1, case_cutout2, case_cutout3, case_cutout4;
    uint16_t mlc_target_type;
    uint16_t defrost_relays;
    uint16_t defrost_hold;
    uint16_t case_injection;
    // One class byte per position of a regulator-status enumeration list.
    uint8_t status_mlc_codes[DEVICE_ENUM_VALUES];
    DEVICE_PARM parm[DEVICE_PARM_COUNT];     // parm[i - 1] is device parameter i
    DEVICE_ENUM enums[DEVICE_ENUM_LISTS];    // enums[n - 1] is list n
    // Parameter names: the working table (the description's names with a user file's changes
    // over them) and the base copy (as the description gives them), zero-terminated.
    char parm_name[DEVICE_PARM_COUNT][DEVICE_PARM_NAME_SIZE];
    char parm_name_base[DEVICE_PARM_COUNT][DEVICE_PARM_NAME_SIZE];
};


// The ten slots; device_slot[f - 1] is slot f.
extern DEVICE_SLOT device_slot[DEVICE_SLOT_COUNT];

// The slot of a node (node slot 1 to 120): its octl_generic_file_idx when that names a slot 1 to
// 10, else null.
const DEVICE_SLOT* Node_device_slot(int32_t node);
// The device parameter (1 to 300) of a slot, or null.
const DEVICE_PARM* Device_parm(const DEVICE_SLOT* slot, int32_t parm);
// Copies the name of device parameter parm (1 to 300) of slot (1 to 10) into out (out_size
// bytes, always terminated): the working table's when user_texts is set, else the base copy's;
// empty for a slot or parameter outside.  Never more than DEVICE_PARM_NAME_SIZE - 1 characters,
// whatever the slot holds.  Returns out.
char* Dev_parm_name(char* out, int32_t out_size, int32_t slot, int32_t parm, bool user_texts);

// Empty slots (program start and tests).
void Dev_slots_reset();
