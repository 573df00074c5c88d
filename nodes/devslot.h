// Device slots, the model predicates, device values in display units, and the generic-node
// writes the refrigeration control uses.
//
// A device slot holds one loaded device description: what a generic node ("GN") of that model
// offers, parameter by parameter, and which of its parameters play the roles the control knows
// (case temperatures, cut-in and cut-out, regulator status, defrost relays, defrost hold, case
// injection).  A node names its slot in octl_generic_file_idx (1 to 10, 0 none); the node layer
// keeps the node's values in octl_generic_value [node][device parameter].  Ten slots exist; the
// device library (system/devlib.h) fills them from the description files and nothing else writes
// them but Dev_slot_clear and Dev_slot_copy_base below (and the tests, through Dev_slot_define).
//
// A slot is kept in three records, each field once:
//  - DEVICE_SLOT here: the model texts, the parameter rows, groups, XML names, drop lists and the
//    device-specific rows;
//  - db/dbdevslot.h, below this layer so that the alarm and history layers can read them:
//    DEVICE_SLOT_ALARMS (the loaded and alarms-ready flags, category and subcategory, the alarm
//    count, texts and levels in both copies, the QZC alarm values and the VIP alarm lists) and
//    DEVICE_SLOT_NAMES (the parameter names and drop-list texts in both copies).
//
// Two copies of what a user device file (".udf") may change: the working fields hold the
// description as its file gives it, and the user copy holds them with the user file's changes on
// top (Dev_slot_copy_base resets the user copy to the working fields).  The pairs are: hide_base
// (working) and hide (user), log and user_log, def and user_def, group_text_base and group_text,
// the drop lists' count/values and user_count/user_values, and in db/dbdevslot.h parm_name_base
// and parm_name, drop_text_base and drop_text, alarm_text and user_alarm_text, alarm_level and
// user_alarm_level.  Readers choose the user copy while octl_gn_user_enable is set.
//
// Row fields (a device parameter named by one of the slot's device-specific tags) hold the
// 1-based device parameter, 0 when the device has no such parameter.
#pragma once
#include <cstddef>
#include <cstdint>

#include "db/devcategory.h"
#include "db_gen/plant_sizes.h"

constexpr int32_t DEVICE_SLOT_COUNT = 10;
constexpr int32_t DEVICE_PARM_COUNT = 300;     // device parameters 1 to 300
constexpr int32_t DEVICE_ENUM_VALUES = 101;    // entries of one drop list
constexpr int32_t DEVICE_ENUM_LISTS = 70;      // drop lists (enumerations) of one device
constexpr int32_t DEVICE_EVAPORATORS = 4;      // evaporator sections of a multi-evaporator device
constexpr int32_t GN_NODE_COUNT = DIM_SIZE_OCTL;         // node slots
constexpr int32_t DEVICE_LANG_PLACES = 8;      // places of a slot's language list
constexpr int32_t DEVICE_XML_NAMES = 100;      // XML name records of a slot
constexpr int32_t DEVICE_XML_TEXT_SIZE = 22;   // 20 characters, a terminator and a spare byte
constexpr int32_t DEVICE_LIST_NAME_SIZE = 17;  // 16 characters and a NUL
constexpr int32_t DEVICE_BOOLEANIZE_ITEMS = 10;
constexpr int32_t DEVICE_FILE_NAME_SIZE = 18;  // a description file name: 17 characters and a NUL

// The category bits (DEV_CATEGORY1_*, DEV_CATEGORY2_*) are named in db/devcategory.h.

// The class of a regulator state (status_mlc_codes): 0 cooling, 1 no load, 2 defrost.
enum DEV_MLC_CLASS : uint8_t { MLC_CLASS_COOLING = 0, MLC_CLASS_NONE = 1, MLC_CLASS_DEFROST = 2 };

// Type letters of device parameters (DEVICE_PARM_TYPE): 'F' values are scaled by their exponent
// code, 'B' values are compared with the limits and shown without units.
enum DEVICE_PARM_TYPE : char { DEV_PARM_FLOAT = 'F', DEV_PARM_BOOL = 'B', DEV_PARM_INT = 'I' };
// Access letters of device parameters: read only, read and write, logged, volatile.
enum DEVICE_PARM_ACCESS : char { DEV_ACCESS_READ = 'R', DEV_ACCESS_WRITE = 'W', DEV_ACCESS_LOG = 'L',
                                 DEV_ACCESS_VOLATILE = 'V' };
// The drive model whose parameters 4 to 7 read 100.0 or 212.0 while the drive is off.
constexpr const char* DEV_SPECIAL_DRIVE_MODEL = "QZD-102";
// Unit classes of device parameters that follow the unit settings: pressures, temperatures and
// temperature differences (the values are kept in psi and degrees F).
constexpr uint8_t DEV_UNIT_PSI = 1, DEV_UNIT_BAR = 2, DEV_UNIT_DEGF = 3, DEV_UNIT_DEGC = 4;
constexpr uint8_t DEV_UNIT_DELTA_F = 15, DEV_UNIT_DELTA_C = 16;

// The device-specific tags of packs and drives (tag numbers of the description).
constexpr int32_t DEV_PACK_TAG_FIRST = 300, DEV_PACK_TAG_LAST = 312;
constexpr int32_t DEV_DRIVE_TAG_FIRST = 500, DEV_DRIVE_TAG_LAST = 511;
constexpr int32_t DEV_TAG_PACK_PO_OPTIMIZATION = 300, DEV_TAG_PACK_SUCT_PRESS = 301, DEV_TAG_PACK_SUCT_TARGET = 302,
                  DEV_TAG_PACK_DISH_PRESS = 303, DEV_TAG_PACK_SUCTION_STATUS = 304, DEV_TAG_PACK_NIGHTSB = 305,
                  DEV_TAG_PACK_CAP_COMP = 306, DEV_TAG_PACK_CAP_COND = 307, DEV_TAG_PACK_COMP_SETPOINT = 308,
                  DEV_TAG_PACK_COND_SETPOINT = 309, DEV_TAG_PACK_DISH_TARGET = 310, DEV_TAG_PACK_SETPOINT_TYPE = 311,
                  DEV_TAG_PACK_INJ_ON_OUTPUT = 312;
constexpr int32_t DEV_TAG_DRIVE_OTHER = 500, DEV_TAG_DRIVE_FIRST_COLUMN = 501, DEV_TAG_DRIVE_STATUS_WORD = 511;
// Columns of a node's grid row.
constexpr int32_t DEV_GRID_COLUMNS = 100;
// The grid columns that show evaporator section s (1-4): its case temperature at column 16 + s,
// its status at column 20 + s.
constexpr int32_t DEV_GRID_TEMP_COLUMN_BASE = 16, DEV_GRID_STATUS_COLUMN_BASE = 20;

// One device parameter row.  The comments name what the description file's row gives.
struct DEVICE_PARM {
    int32_t def;          // default (working), raw
    int32_t min;          // minimum, raw
    int32_t max;          // maximum, raw
    uint16_t pnum;        // the parameter's number on the device (CID column)
    uint16_t remote;      // the number the node knows it by (VID column)
    char type;            // DEVICE_PARM_TYPE ("2" column)
    char mtype;           // type letter of the "m" column
    uint8_t exp_code;     // exponent code: 'F' values are raw / the scale it gives (Dev_parm_scale)
    uint8_t unit_class;   // U column
    uint8_t enum_list;    // drop list 1 to DEVICE_ENUM_LISTS whose items name the values (L column), 0 none
    char access;          // DEVICE_PARM_ACCESS (RW column)
    uint8_t group;        // parameter group 1-16 (16: shown with every group), 0 none
    uint8_t hide;         // bit 0: not listed (the user copy; the user's device file may change it)
    uint8_t hide_base;    // the same as the description gives it (X column bit 0)
    uint8_t log;          // history logging choice 0-3 (X column bits 1-2)
    uint8_t user_log;     // the same, user copy
    uint8_t flag4;        // X column bit 4 (stored as the file gives it)
    uint8_t xml;          // 1-based place of the parameter's XML name in the slot's xml table, 0 none
    uint8_t int_range;    // 0: the limits of integer types are shown as values, else as raw integers
                          // (the descriptions have no column for it: the library leaves it 0)
    int16_t scaling;      // scaling column (stored as the file gives it)
    uint16_t sp_offset_row;   // the parameter's offset parameter (SP IO func1 section), 0 none
    int32_t user_def;     // default, user copy
    uint16_t opn;         // OPN column of the device dump; the description files have no column
                          // for it, so the library leaves it 0
    // Its name: db/dbdevslot.h's device_slot_names.
};

// Whether a device parameter takes a value from a user: its access is 'W' (writable) or 'L'
// (writable and logged).  'R' (a value the device measures) and 'V' are read-only.
inline bool Dev_parm_writable(const DEVICE_PARM& p)
{
    return p.access == DEV_ACCESS_WRITE || p.access == DEV_ACCESS_LOG;
}

// A summary list of a device: its parameters (1-based, 0 empty place), shown as the summary of
// the settings ("<0003_SUMMARY_SET_LIST>") or of the measurements ("<0004_SUMMARY_MSR_LIST>").
constexpr int32_t DEV_SUMMARY_ENTRIES = 48;
struct DEVICE_SUMMARY {
    uint8_t count;
    uint16_t parm[DEV_SUMMARY_ENTRIES];
};
// The board-point lists of a device (OI, SI, RO and VO points): count and rows.
constexpr int32_t DEV_POINT_LIST_ENTRIES = 8;
constexpr int32_t DEV_VO_POINT_LIST_ENTRIES = 4;   // at most 4 of a VO list are read
struct DEVICE_POINT_LIST {
    uint8_t count;
    uint16_t row[DEV_POINT_LIST_ENTRIES];
};
// A list of numbers of the device-specific section (VIP temperature alarm lists): count, values.
constexpr int32_t DEV_NUMBER_LIST_ENTRIES = 30;
struct DEVICE_NUMBER_LIST {
    uint8_t count;
    int16_t value[DEV_NUMBER_LIST_ENTRIES];
};
// The polling lists: per place the row polled, its period and its priority.
constexpr int32_t DEV_POLLING_ENTRIES = 50;
// Parameter groups of a device and their texts (two copies, as the names); the group dimension
// of a page's selection counts the same groups.
constexpr int32_t DEV_GROUPS = DIM_SIZE_GROUP;
constexpr int32_t DEV_GROUP_ALL = 16;        // parameters of group 16 are shown with every group
constexpr int32_t DEV_GROUP_TEXT_SIZE = 31;  // 30 characters and a NUL
// Bit of a group's info word (the second column of its row) that keeps the group out of the
// general view of the device grid.
constexpr uint16_t DEV_GROUP_INFO_NOT_IN_VIEW = 0x0001;

// A drop list: the values of its entries, in both copies, and its name (the texts are the slot's
// names, db/dbdevslot.h).
struct DEVICE_ENUM {
    uint8_t count;                          // entries in use (working)
    int32_t values[DEVICE_ENUM_VALUES];
    char name[DEVICE_LIST_NAME_SIZE];       // the list's name (English), "List %d" when it has none
    uint8_t user_count;                     // the same, user copy
    int32_t user_values[DEVICE_ENUM_VALUES];
};

// An XML name record: the tag, the 1-based parameter row it names (0 none) and its text.
struct DEVICE_XMLNAME {
    char tag[DEVICE_XML_TEXT_SIZE];
    uint16_t row;
    char text[DEVICE_XML_TEXT_SIZE];
};

// The SP IO func2 record: a source and a destination row and the items that map one to the other.
struct DEVICE_BOOLEANIZE {
    uint8_t count;
    int16_t source;
    int16_t destination;
    uint8_t items[DEVICE_BOOLEANIZE_ITEMS];
    uint8_t present;   // 1 when the description has the section
};

// The node functions a device may implement, each by one of its parameters.  DEVF_SHUTDOWN is
// the case injection (turning it off shuts the case down).
enum DEV_FUNCTION : uint8_t {
    DEVF_DEFROST_OFF, DEVF_DEFROST, DEVF_CLEANING, DEVF_LIGHT, DEVF_NIGHTSB, DEVF_SHUTDOWN,
    DEVF_STATUS_NSB, DEVF_STATUS_FAN, DEVF_STATUS_ASH, DEVF_STATUS_LIGHT, DEVF_STATUS_DOOR,
    DEVF_MAIN_SWITCH, DEV_FUNCTION_COUNT
};

// One loaded device description.  Role fields hold a device parameter index 1 to 300, 0 none.
struct DEVICE_SLOT {
    char model_key[16];                      // the device id (model "_" version, 13 characters)
    char model_name[32];                     // the device name
    char file_name[DEVICE_FILE_NAME_SIZE];   // the description file
    uint8_t service_pin;                     // "<0011_SERVICE_PIN>"
    uint16_t heartbeat_row;                  // "<0012_JTC_HEARTBEAT>"
    uint8_t valid;                           // 1 after a successful load; cleared only with the slot
    uint8_t layout;                          // layout type of the description file, 1 or 2
    // The language list: place 0 English, then the file's foreign languages, the rest LANG_NONE.
    uint8_t langs[DEVICE_LANG_PLACES];
    uint16_t num_of_cases_idx;               // the parameter holding the configured sections
    uint8_t num_of_sections;                 // evaporator sections the device has (at most 4)
    // The parameter that implements each node function the screens offer (DEV_FUNCTION), and
    // those holding an HVAC unit's number of cooling and of heating stages.
    uint16_t function[DEV_FUNCTION_COUNT];
    uint16_t cool_stages, heat_stages;
    // Parameter groups not kept out of the general view of the device grid (group_info), less one.
    uint8_t view_groups;
    uint16_t mlc_reg_status1, mlc_reg_status2, mlc_reg_status3, mlc_reg_status4;
    uint16_t case_temp1, case_temp2, case_temp3, case_temp4;
    uint16_t case_cutin1, case_cutin2, case_cutin3, case_cutin4;
    uint16_t case_cutout1, case_cutout2, case_cutout3, case_cutout4;
    uint16_t case_setpoint[DEVICE_EVAPORATORS];
    uint16_t case_diff[DEVICE_EVAPORATORS];
    uint16_t max_defrost[DEVICE_EVAPORATORS];
    uint8_t mlc_target_type;
    uint16_t mlc_type;                       // the regulator type word after the regulation state
                                             // list; the library leaves it 0
    // The status of evaporator sections 1 to 4 (its low byte), and the drop list (1 to 70, 0 none)
    // that names those states; the drop list naming the regulation states.
    uint16_t case_status1, case_status2, case_status3, case_status4;
    uint8_t status_char_list;
    uint8_t reg_state_list;
    uint16_t clean_mode;                     // the cleaning mode (the cleaning control: DEVF_CLEANING)
    DEVICE_NUMBER_LIST vip_temp_alarm_hi[DEVICE_EVAPORATORS];
    DEVICE_NUMBER_LIST vip_temp_alarm_lo[DEVICE_EVAPORATORS];
    uint16_t defrost_start;
    uint16_t dewpoint_control;
    uint16_t eev_type;
    uint16_t eev_type2;                      // the optional second value of the EEV type tag
    uint16_t demand_defrost;
    uint8_t wr_target_type;
    uint8_t alm_set_type;
    // HVAC devices: the inside and outside temperature, occupancy and the operating mode.
    uint16_t hvac_inside_temp;
    uint16_t hvac_outside_temp;
    uint16_t hvac_occupancy;
    uint16_t hvac_mode;
    uint16_t defrost_relays;
    uint16_t defrost_hold;
    // The parameters that select the inside and outside humidity sensors and temperature sensors
    // of a generic HVAC device.
    uint16_t humidity_inside, humidity_outside;
    uint16_t hvac_in_temp_sensor, hvac_out_temp_sensor;
    // Pack tags "<0300_PACK_PO_OPTIMIZATION>" to "<0312_PACK_INJ_ON_OUTPUT>" and drive tags
    // "<0500_DRIVE_REF_HZ>" to "<0511_DRIVE_STATUS_WORD>": the device parameter each names
    // (Dev_tag); the set-point type (tag 311) is a number.
    uint16_t pack_tag[DEV_PACK_TAG_LAST - DEV_PACK_TAG_FIRST + 1];
    uint16_t drive_tag[DEV_DRIVE_TAG_LAST - DEV_DRIVE_TAG_FIRST + 1];
    uint16_t parm_count;                     // parameters the description defines
    DEVICE_SUMMARY summary_set;              // the settings summary
    DEVICE_SUMMARY summary_msr;              // the measurements summary
    uint16_t polling_row[DEV_POLLING_ENTRIES];
    int16_t polling_period[DEV_POLLING_ENTRIES];
    uint8_t polling_priority[DEV_POLLING_ENTRIES];
    DEVICE_POINT_LIST oi_points, si_points, ro_points, vo_points;
    uint16_t group_count;                    // parameter groups, at most 16
    uint16_t group_info[DEV_GROUPS];         // the second column of each group row
    char group_text[DEV_GROUPS][DEV_GROUP_TEXT_SIZE];        // user copy
    char group_text_base[DEV_GROUPS][DEV_GROUP_TEXT_SIZE];   // working (as the description gives it)
    // One class byte per position of a regulator-status enumeration list, and how many the
    // description gives (at most DEVICE_ENUM_VALUES are kept).
    uint8_t status_mlc_count;
    uint8_t status_mlc_codes[DEVICE_ENUM_VALUES];
    DEVICE_PARM parm[DEVICE_PARM_COUNT];     // parm[i - 1] is device parameter i
    // The parameters by key (pnum << 16) + remote, ascending over the first parm_count places, with
    // the 0-based row of each.
    uint32_t parm_key[DEVICE_PARM_COUNT];
    uint16_t parm_key_row[DEVICE_PARM_COUNT];
    uint16_t xml_count;
    DEVICE_XMLNAME xml[DEVICE_XML_NAMES];    // sorted by tag
    DEVICE_BOOLEANIZE booleanize;
    int32_t sp_offset_count;                 // SP IO func1 rows read
    uint16_t dynlist_entries;                // the count line of the drop-list section
    uint8_t dynlist_top;                     // highest list number read
    DEVICE_ENUM enums[DEVICE_ENUM_LISTS];    // enums[n - 1] is list n
};

// The device parameter (1-300) a pack or drive tag names in a slot, 0 for none, for another tag
// or without a slot.
uint16_t Dev_tag(const DEVICE_SLOT* slot, int32_t tag);
// The device parameter shown in grid column c (0 to DEV_GRID_COLUMNS - 1): the case temperature
// of section s (1-4) in column 16 + s, its status in column 20 + s; 0 in the other columns.
uint16_t Dev_grid_column(const DEVICE_SLOT* slot, int32_t column);

// The ten slots; device_slot[f - 1] is slot f.
extern DEVICE_SLOT device_slot[DEVICE_SLOT_COUNT];

// The category words of a slot (db/dbdevslot.h keeps them): word 0 the category bits, word 1 the
// subcategory; 0 without a slot or for another word.
uint16_t Dev_category(const DEVICE_SLOT* slot, int32_t word);

// Empties slot 0-9 (all three records): 0, or -1 for a slot outside.
int32_t Dev_slot_clear(int32_t slot);
// Resets the user copy of slot 0-9 to the working fields (defaults, hide and log flags, alarm
// levels, parameter names, alarm texts, group texts, and each drop list's count, values and
// texts).  Nothing outside.
void Dev_slot_copy_base(int32_t slot);

// The slot of a node (node slot 1 to 120): its octl_generic_file_idx when that names a slot 1 to
// 10, else null.
const DEVICE_SLOT* Node_device_slot(int32_t node);
// The device parameter (1 to 300) of a slot, or null.
const DEVICE_PARM* Device_parm(const DEVICE_SLOT* slot, int32_t parm);
// The name of device parameter parm (1 to 300) of slot (0 to 9) as the screens show it: the
// user-given name while octl_gn_user_enable is set, else the device's own (db/dbdevslot.h);
// "" outside.
const char* Device_parm_name(int32_t slot, int32_t parm);
// The role fields of evaporator section e (1 to 4); 0 outside.
uint16_t Dev_mlc_reg_status(const DEVICE_SLOT* slot, int32_t e);
uint16_t Dev_case_temp(const DEVICE_SLOT* slot, int32_t e);
uint16_t Dev_case_cutin(const DEVICE_SLOT* slot, int32_t e);
uint16_t Dev_case_cutout(const DEVICE_SLOT* slot, int32_t e);
// The parameter count of slot 1 to 10 (0 outside).
int32_t Dev_parm_count(int32_t slot);
// The name of device parameter parm of slot 1 to 10 as the screens show it, into out (size bytes,
// always terminated); "" outside.
void Dev_parm_name_text(char* out, int32_t size, int32_t slot, int32_t parm);
// The entries of drop list `list` (1 to 70) of slot 1 to 10; 0 outside.
int32_t Dev_drop_count(int32_t slot, int32_t list);
// Entry `entry` (0 to 100) of a drop list as the screens show it (the user's texts while
// octl_gn_user_enable is set); "" outside.
void Dev_drop_text(char* out, int32_t size, int32_t slot, int32_t list, int32_t entry);
// The device parameter selecting the inside (which 1) or outside (2) humidity sensor; 0 none.
int32_t Dev_humidity_parm(int32_t slot, int32_t which);

// Model predicates: by the model key of slot 1 to 10, the whole key compared (Dev_is_qzd102: its
// first 7 characters); 1 or 0, and 0 for a slot outside 1 to 10.
uint8_t Dev_is_lennox(int32_t slot);
uint8_t Dev_is_munters(int32_t slot);
uint8_t Dev_is_carrier_upc(int32_t slot);
uint8_t Dev_is_distech_dt000axx(int32_t slot);
uint8_t Dev_is_distech_dt0012xx(int32_t slot);
uint8_t Dev_is_distech(int32_t slot);   // either Distech family
uint8_t Dev_is_lennox_010x(int32_t slot);
uint8_t Dev_is_lennox_020x(int32_t slot);
uint8_t Dev_is_qzd102(int32_t slot);      // the maker's own drive
// The prefix of the model keys of the maker's own drive.
inline constexpr const char DEV_QZD102_PREFIX[] = "QZD-102";
// Either of the two case-controller models of the maker's own that the screens treat specially
// (their values are read by a list that depends on the node's modes): the first and the second
// model key.
inline constexpr const char DEV_SPECIAL_MODEL1_KEY[] = "QZC900_010x";
inline constexpr const char DEV_SPECIAL_MODEL2_KEY[] = "QZC910_010x";
uint8_t Dev_is_special_model_1_or_2(int32_t slot);

// The two network gateway models: the model keys (order numbers) their nodes report in the node
// database (ndb_generic_model_id, at most 8 characters) and the models' names.
inline constexpr const char DEV_GATEWAY1_KEY[] = "81037200";
inline constexpr const char DEV_GATEWAY1_MODEL[] = "RU-VI 200";
inline constexpr const char DEV_GATEWAY2_KEY[] = "81037100";
inline constexpr const char DEV_GATEWAY2_MODEL[] = "RE-VI 100";
// The gateway model (1 or 2) a model key of at most `size` bytes names in full, 0 for none.
int32_t Dev_gateway_model(const char* key, size_t size);
// The HVAC devices whose stage counts come from the device's own stage parameters.
uint8_t Dev_is_distech_munters_carrier(int32_t slot);
// The first of the maker's two case controllers whose parameters are read by the node's modes.
uint8_t Dev_is_special_model_1(int32_t slot);
// Whether device parameter parm (1-300) of slot 1-10 is hidden from the lists (bit 0 of its hide
// flag, the copy chosen as the names are); true outside.
bool Dev_parm_hidden(int32_t slot, int32_t parm);
// Group text g (1-16) of slot 1-10, the copy chosen as the names are; "" outside.
const char* Dev_group_text(int32_t slot, int32_t g);

// The order-number prefix in the model keys of the maker's second-generation devices, and the
// name of the drive model that keeps no schedules of its own.
inline constexpr const char DEV_QZ2_ORDER_PREFIX[] = "QZ2";
inline constexpr const char DEV_SCHEDULELESS_DRIVE[] = "QZD102";

// Of slot 1 to 10 (0 or null outside): the slot itself; the parameter implementing a node
// function; whether the model key holds the second-generation prefix; whether the model name
// names the drive without schedules.
const DEVICE_SLOT* Dev_slot(int32_t slot);
uint16_t Dev_function_parm(int32_t slot, DEV_FUNCTION function);
uint8_t Dev_is_qz2(int32_t slot);
uint8_t Dev_is_scheduleless_drive(int32_t slot);

// The node's value of device parameter parm (1 to 300); 0 for a node or parameter outside.
int32_t Gn_value(int32_t node, int32_t parm);

// ---------------------------------------------------------------------------------------------
// Device parameter values (nodes/devvalue.cpp).
//
// A raw value is a 32-bit integer in the controller's internal units (pressure in psi,
// temperature and temperature difference in degrees F) times the parameter's scale: for type
// 'F' by its exponent code (2 or 254: 100, 3 or 253: 1,000, 4 or 252: 10,000, others 10), 1 for
// other types.  Every function takes the slot 0 to 9 and the 0-based row 0 to 299; outside them
// the input comes back unchanged (converted only from text or rounded where the result asks for
// it).  Rounding is half away from zero and saturates at the 32-bit limits without ever giving
// the no-value marker DEV_NO_VALUE.
//
// Unit modes: the units a value is shown or entered in.
constexpr int32_t DEV_UNITS_STORED = 0;     // internal: psi, degrees F (no conversion)
constexpr int32_t DEV_UNITS_METRIC = 1;     // bar, degrees C, K
constexpr int32_t DEV_UNITS_DISPLAY = 2;    // the display settings syst_mmiunits_pres and _temp
constexpr int32_t DEV_UNITS_OWN = 3;        // the row's own unit class (what the description writes)
constexpr int32_t DEV_UNITS_NONE = 255;     // no conversion
// Conversion codes of Dev_unit_conv: none, psi to bar, degrees F to C, F difference to K.
constexpr int32_t DEV_CONV_NONE = 0, DEV_CONV_BAR = 2, DEV_CONV_DEGC = 4, DEV_CONV_KELVIN = 16;
// The no-value marker.
constexpr int32_t DEV_NO_VALUE = INT32_MIN;

// The scale of a row (10, 100, 1000, 10000 for 'F'; 1 otherwise) and its decimals (0 otherwise).
int32_t Dev_parm_scale(int32_t slot, int32_t row);
int32_t Dev_parm_decimals(int32_t slot, int32_t row);
// The unit class of the row (through unit_class, may be null) and the conversion code the mode
// asks for (DEV_CONV_*; for the display mode the setting's value, psi and degrees F giving 0).
int32_t Dev_unit_conv(int32_t slot, int32_t row, int32_t unit_mode, int32_t* unit_class);
// The value as a real in the mode's units: 'F' values divided by the scale.
double Dev_parm_to_float(int32_t raw, int32_t slot, int32_t row, int32_t unit_mode);
// A real in the mode's units to raw (a NaN gives DEV_NO_VALUE).
int32_t Dev_parm_from_float(double value, int32_t slot, int32_t row, int32_t unit_mode);
// A raw value in the mode's units as the nearest whole number, and back.
int32_t Dev_parm_int_to_display(int32_t raw, int32_t slot, int32_t row, int32_t unit_mode);
int32_t Dev_parm_int_from_display(int32_t value, int32_t slot, int32_t row, int32_t unit_mode);
// A text (a description's default or limit, or an entered value) to raw.
int32_t Dev_parm_from_text(const char* text, int32_t slot, int32_t row, int32_t unit_mode);
// The value in the mode's units (its return), and its text when out is given (size bytes, always
// terminated): "%*.*f" with the width *width_decimals gives and the row's decimals for 'F' rows,
// "%*d" otherwise.  *width_decimals (may be null) receives the decimals; for the no-value marker
// (and, for pressure and temperature rows, a value of -2147483.0 or lower) they come back
// negated (-1 for a row without decimals) and the text is empty: the marker is never printed.
double Dev_parm_format(int32_t raw, int32_t slot, int32_t row, int32_t unit_mode, char* out, int32_t size,
                       int32_t* width_decimals);
// The value in tenths: 'F' rows of exponent code 2, 3 or 4 (254, 253, 252) divided by 10, 100,
// 1,000 and rounded; other rows unchanged.
int32_t Dev_parm_scale_int(int32_t raw, int32_t slot, int32_t row);
bool Dev_is_nan(double value);
// Rounds half away from zero into the 32-bit range, never onto DEV_NO_VALUE.
int32_t Dev_round(double value);

// The data-type row that converts a value of the unit class to the display units (F2PSI, F2DEGF,
// F2DEGFD), 0 for a class that is shown as it is.
int32_t Dev_unit_class_row(int32_t unit_class);
// The status evaporator section e (1 to 4) reports in, 0 outside.
uint16_t Dev_case_status(const DEVICE_SLOT* slot, int32_t e);
// Whether the model of slot 1 to 10 is the special drive model (its name contains the model's
// name); 0 outside.
uint8_t Dev_is_special_drive(int32_t slot);

// The case controllers with a quick set-up, by the name their device name holds (either of the two
// names each model is known by): DEV_QUICK_SETUP_BY_POSITION for the model whose configuration
// lock and quick set-up are its parameters 22 and 23, DEV_QUICK_SETUP_BY_NUMBER for the model that
// names them by number and remote number; 0 for any other slot or one outside 1 to 10.
constexpr int32_t DEV_QUICK_SETUP_BY_POSITION = 1, DEV_QUICK_SETUP_BY_NUMBER = 2;
int32_t Dev_quick_setup_model(int32_t slot);

// Setting up a slot as a loaded description would (the tests and benchmarks that stand in for
// the device library).  Dev_slot_define clears slot 1 to 10 with its texts, gives it the model
// key, the category words (also in octl_generic_category) and marks it loaded; Dev_parm_define
// describes device parameter 1 to 300 with its name; Dev_drop_define fills drop list 1 to 70 (at
// most 101 entries) with values and texts (both copies).  Nothing outside.
DEVICE_SLOT* Dev_slot_define(int32_t slot, const char* model_key, uint16_t category, uint16_t subcategory);
void Dev_parm_define(int32_t slot, int32_t parm, char type, uint8_t exp_code, uint8_t unit_class,
                     uint8_t enum_list, const char* name);
void Dev_drop_define(int32_t slot, int32_t list, int32_t count, const int32_t* values, const char* const* texts);

// The directory of the device-description files (ends in "/"): the program's working directory.
// A listed name is opened as this directory followed by the name.
constexpr int32_t DEVICE_FILE_DIR_SIZE = 260;
inline constexpr const char DEVICE_FILE_DIR_DEFAULT[] = "./";
extern char device_file_dir[DEVICE_FILE_DIR_SIZE];
// The name the built-in archive of description files is registered under.
inline constexpr const char DEVICE_ARCHIVE_NAME[] = "&:edf.zip";

// Empty slots and log, and the device-file directory back to its default.
void Devslot_reset();
