// Device slots and the generic-node writes the refrigeration control uses.
//
// A device slot holds one loaded device description: what a generic node ("GN") of that model
// offers, parameter by parameter, and which of its parameters play the roles the control knows
// (case temperatures, cut-in and cut-out, regulator status, defrost relays, defrost hold, case
// injection).  A node names its slot in octl_generic_file_idx (1 to 10, 0 none); the node layer
// keeps the node's values in octl_generic_value [node][device parameter].
//
// The alarm side of a slot (loaded flag, category, the device's and the user's alarm texts, the
// node alarm list and the evaporator group lists) lives in db/dbdevslot.h (DEVICE_SLOT_ALARMS,
// device_slot_alarms), below this layer, so that the alarm layer can read it as well.
//
// The device library that fills the slots from the description files, and the generic parameter
// write that carries a value to a node over the field network, are not built yet.  Until they are,
// the slots are filled by whoever sets the plant up (the tests), and the generic write stores the
// value in octl_generic_value as a node that took it would report it, and notes it in a log that
// can be read back.  The control's calls and the record's fields are those the library will keep.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int32_t DEVICE_SLOT_COUNT = 10;
constexpr int32_t DEVICE_PARM_COUNT = 300;     // device parameters 1 to 300
constexpr int32_t DEVICE_ENUM_VALUES = 101;    // entries of one drop list
constexpr int32_t DEVICE_ENUM_LISTS = 70;      // drop lists (enumerations) of one device
constexpr int32_t DEVICE_EVAPORATORS = 4;      // evaporator sections of a multi-evaporator device
constexpr int32_t GN_NODE_COUNT = 120;         // node slots
constexpr int32_t DEVICE_XML_NAMES = 100;      // XML name records of a slot
constexpr int32_t DEVICE_XML_TEXT_SIZE = 22;   // 20 characters, a terminator and a spare byte
constexpr int32_t DEVICE_LIST_NAME_SIZE = 17;  // 16 characters and a NUL

// Category words: bit 0 of the second marks a multi-evaporator device, bit 1 of the first a
// device without evaporator sections.
constexpr uint16_t DEV_CATEGORY2_MULTI_EVAP = 0x0001;
constexpr uint16_t DEV_CATEGORY1_NO_EVAPS = 0x0002;

// The class of a regulator state (status_mlc_codes): 0 cooling, 1 no load, 2 defrost.
enum DEV_MLC_CLASS : uint8_t { MLC_CLASS_COOLING = 0, MLC_CLASS_NONE = 1, MLC_CLASS_DEFROST = 2 };

// Type letters of device parameters (DEVICE_PARM_TYPE): 'F' values are scaled by their exponent
// code, 'B' values are compared with the limits and shown without units.
enum DEVICE_PARM_TYPE : char { DEV_PARM_FLOAT = 'F', DEV_PARM_BOOL = 'B', DEV_PARM_INT = 'I' };
// Access letters of device parameters: read only, read and write, logged, volatile.
enum DEVICE_PARM_ACCESS : char { DEV_ACCESS_READ = 'R', DEV_ACCESS_WRITE = 'W', DEV_ACCESS_LOG = 'L',
                                 DEV_ACCESS_VOLATILE = 'V' };
// Category bits of the first word: a device of a rack (no evaporator sections), an HVAC unit, an
// energy meter.
constexpr uint16_t DEV_CATEGORY1_HVAC = 0x0008;
constexpr uint16_t DEV_CATEGORY1_METER = 0x0010;
// The drive model whose parameters 4 to 7 read 100.0 or 212.0 while the drive is off.
constexpr const char* DEV_SPECIAL_DRIVE_MODEL = "QZD-102";
// Unit classes of device parameters that follow the unit settings: pressures, temperatures and
// temperature differences (the values are kept in psi and degrees F).
constexpr uint8_t DEV_UNIT_PSI = 1, DEV_UNIT_BAR = 2, DEV_UNIT_DEGF = 3, DEV_UNIT_DEGC = 4;
constexpr uint8_t DEV_UNIT_DELTA_F = 15, DEV_UNIT_DELTA_C = 16;

// The device-specific tags of packs and drives (tag numbers of the description).
constexpr int32_t DEV_PACK_TAG_FIRST = 301, DEV_PACK_TAG_LAST = 307;
constexpr int32_t DEV_DRIVE_TAG_FIRST = 500, DEV_DRIVE_TAG_LAST = 511;
constexpr int32_t DEV_TAG_PACK_SUCT_PRESS = 301, DEV_TAG_PACK_SUCT_TARGET = 302, DEV_TAG_PACK_DISH_PRESS = 303,
                  DEV_TAG_PACK_SUCTION_STATUS = 304, DEV_TAG_PACK_CAP_COMP = 306, DEV_TAG_PACK_CAP_COND = 307;
constexpr int32_t DEV_TAG_DRIVE_OTHER = 500, DEV_TAG_DRIVE_FIRST_COLUMN = 501, DEV_TAG_DRIVE_STATUS_WORD = 511;
// Columns of a node's grid row.
constexpr int32_t DEV_GRID_COLUMNS = 100;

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
    char access;          // DEVICE_PARM_ACCESS
    uint8_t list;         // non-zero: the value is an entry of a list of texts (the list flag)
    uint8_t group;        // parameter group 1-16 (16: shown with every group), 0 none
    uint8_t hide;         // bit 0: not listed (the working copy; the user's device file may change it)
    uint8_t hide_base;    // the same as the description gives it
    uint8_t int_range;    // 0: the limits of integer types are shown as values, else as raw integers
    uint8_t xml;          // 1-based place of the parameter's XML name in the slot's xml table, 0 none
    int32_t user_def;     // default, user copy (read while octl_gn_user_enable is set)
    // Its name: db/dbdevslot.h's device_slot_names.
};

// A summary list of a device: its parameters (1-based, 0 empty place), shown as the summary of
// the settings ("<0003_SUMMARY_SET_LIST>") or of the measurements ("<0004_SUMMARY_MSR_LIST>").
constexpr int32_t DEV_SUMMARY_ENTRIES = 48;
struct DEVICE_SUMMARY {
    uint8_t count;
    uint16_t parm[DEV_SUMMARY_ENTRIES];
};
// Parameter groups of a device and their texts (two copies, as the names).
constexpr int32_t DEV_GROUPS = 16;
constexpr int32_t DEV_GROUP_ALL = 16;        // parameters of group 16 are shown with every group
constexpr int32_t DEV_GROUP_TEXT_SIZE = 31;  // 30 characters and a NUL

// A drop list: the values of its entries (their texts are the slot's names, db/dbdevslot.h).
struct DEVICE_ENUM {
    uint8_t count;                          // entries in use
    int32_t values[DEVICE_ENUM_VALUES];
    char name[DEVICE_LIST_NAME_SIZE];       // the list's name
};

// An XML name record: the tag, the 1-based parameter row it names (0 none) and its text.
struct DEVICE_XMLNAME {
    char tag[DEVICE_XML_TEXT_SIZE];
    uint16_t row;
    char text[DEVICE_XML_TEXT_SIZE];
};

// The node functions a device may implement, each by one of its parameters.
enum DEV_FUNCTION : uint8_t {
    DEVF_DEFROST_OFF, DEVF_DEFROST, DEVF_CLEANING, DEVF_LIGHT, DEVF_NIGHTSB, DEVF_SHUTDOWN,
    DEVF_STATUS_NSB, DEVF_STATUS_FAN, DEVF_STATUS_ASH, DEVF_STATUS_LIGHT, DEVF_STATUS_DOOR,
    DEVF_MAIN_SWITCH, DEV_FUNCTION_COUNT
};

// One loaded device description.  Role fields hold a device parameter index 1 to 300, 0 none.
struct DEVICE_SLOT {
    char model_key[16];
    char model_name[32];
    uint8_t valid;                           // 1 after a successful load; cleared only with the slot
    uint16_t category[2];
    uint16_t num_of_cases_idx;               // the parameter holding the configured sections
    uint8_t num_of_sections;                 // evaporator sections the device has (at most 4)
    // The parameter that implements each node function the screens offer (DEV_FUNCTION), and
    // those holding an HVAC unit's number of cooling and of heating stages.
    uint16_t function[DEV_FUNCTION_COUNT];
    uint16_t cool_stages, heat_stages;
    uint8_t view_groups;                     // parameter groups shown in the general view
    uint16_t mlc_reg_status1, mlc_reg_status2, mlc_reg_status3, mlc_reg_status4;
    uint16_t case_temp1, case_temp2, case_temp3, case_temp4;
    uint16_t case_cutin1, case_cutin2, case_cutin3, case_cutin4;
    uint16_t case_cutout1, case_cutout2, case_cutout3, case_cutout4;
    uint16_t mlc_target_type;
    // The status of evaporator sections 1 to 4 (its low byte), and the drop list (1 to 70, 0 none)
    // that names those states.
    uint16_t case_status1, case_status2, case_status3, case_status4;
    uint16_t status_char_list;
    // HVAC devices: the inside temperature and the operating mode.
    uint16_t hvac_inside_temp;
    uint16_t hvac_mode;
    uint16_t defrost_relays;
    uint16_t defrost_hold;
    uint16_t case_injection;
    // The parameters that select the inside and outside humidity sensors of a generic HVAC
    // device.
    uint16_t humidity_inside, humidity_outside;
    // Pack tags "<0301_PACK_SUCT_PRESS>" to "<0307_PACK_CAP_COND>" and drive tags "0500" to
    // "<0511_DRIVE_STATUS_WORD>": the device parameter each names (Dev_tag).
    uint16_t pack_tag[DEV_PACK_TAG_LAST - DEV_PACK_TAG_FIRST + 1];
    uint16_t drive_tag[DEV_DRIVE_TAG_LAST - DEV_DRIVE_TAG_FIRST + 1];
    // The node grid: the device parameter shown in each grid column (Dev_grid_column), and the
    // marker byte after the model texts that says the description lays out such a grid.
    uint16_t grid_column[DEV_GRID_COLUMNS];
    uint8_t grid_marker;
    uint16_t parm_count;                     // parameters the description defines
    DEVICE_SUMMARY summary_set;              // the settings summary
    DEVICE_SUMMARY summary_msr;              // the measurements summary
    char group_text[DEV_GROUPS][DEV_GROUP_TEXT_SIZE];        // working copy
    char group_text_base[DEV_GROUPS][DEV_GROUP_TEXT_SIZE];   // base copy
    // One class byte per position of a regulator-status enumeration list.
    uint8_t status_mlc_codes[DEVICE_ENUM_VALUES];
    DEVICE_PARM parm[DEVICE_PARM_COUNT];     // parm[i - 1] is device parameter i
    // The parameters by key (pnum << 16) + remote, ascending over the first parm_count places, with
    // the 0-based row of each.
    uint32_t parm_key[DEVICE_PARM_COUNT];
    uint16_t parm_key_row[DEVICE_PARM_COUNT];
    uint16_t xml_count;
    DEVICE_XMLNAME xml[DEVICE_XML_NAMES];    // sorted by tag
    DEVICE_ENUM enums[DEVICE_ENUM_LISTS];    // enums[n - 1] is list n
};

// The device parameter (1-300) a pack or drive tag names in a slot, 0 for none, for another tag
// or without a slot.
uint16_t Dev_tag(const DEVICE_SLOT* slot, int32_t tag);
// The device parameter shown in grid column c (0 to DEV_GRID_COLUMNS - 1); 0 outside.
uint16_t Dev_grid_column(const DEVICE_SLOT* slot, int32_t column);

// The ten slots; device_slot[f - 1] is slot f.
extern DEVICE_SLOT device_slot[DEVICE_SLOT_COUNT];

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
// The make of the device in a slot (1 to 10), by its model key: 1 when the key is one of the
// make's keys, else 0 (also for a slot outside 1 to 10).
uint8_t Dev_is_lennox(int32_t slot);
uint8_t Dev_is_munters(int32_t slot);
uint8_t Dev_is_carrier_upc(int32_t slot);
uint8_t Dev_is_distech_dt000axx(int32_t slot);
uint8_t Dev_is_distech_dt0012xx(int32_t slot);
uint8_t Dev_is_distech(int32_t slot);   // either Distech family
uint8_t Dev_is_lennox_010x(int32_t slot);
uint8_t Dev_is_lennox_020x(int32_t slot);
uint8_t Dev_is_qzd102(int32_t slot);      // the maker's own drive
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

// A raw device value as a real: 'F' values divided by 10^exp_code, others as they are.  slot 0 to
// 9, parm 0 to 299 (zero-based, as the device loader counts); unit_mode 0xFF asks for the display
// units, in which the descriptions of this system already hold their values.
float Dev_parm_to_float(int32_t raw, int32_t slot, int32_t parm, int32_t unit_mode);

// Unit modes of the value readers below: the value as the device keeps it, or in the units the
// display settings ask for (pressures and temperatures by the parameter's unit class).
constexpr int32_t DEV_UNITS_STORED = 0;
constexpr int32_t DEV_UNITS_DISPLAY = 1;
// Always bar, degrees C and a degrees-C difference, whatever the display settings are.
constexpr int32_t DEV_UNITS_METRIC = 2;
// No conversion, as the description holds the value.
constexpr int32_t DEV_UNITS_NONE = 255;
// The data-type row that converts a value of the unit class to the display units (F2PSI, F2DEGF,
// F2DEGFD), 0 for a class that is shown as it is.
int32_t Dev_unit_class_row(int32_t unit_class);
// The status evaporator section e (1 to 4) reports in, 0 outside.
uint16_t Dev_case_status(const DEVICE_SLOT* slot, int32_t e);
// Whether the model of slot 1 to 10 is the special drive model (its name contains the model's
// name); 0 outside.
uint8_t Dev_is_special_drive(int32_t slot);
// A raw value of device parameter parm (0 to 299) of slot (0 to 9) in the unit mode, as the nearest
// integer (halves away from zero, saturated); the raw value for a slot or parameter outside.
int32_t Dev_parm_int_to_display(int32_t raw, int32_t slot, int32_t parm, int32_t unit_mode);
// The same value as a real (its return), printed into out (size bytes, always terminated; none:
// only the value) right-aligned in the field width *width_decimals gives (at most 12): with the
// exponent code's decimals (1 to 4), fewer when the width asks for it.  *width_decimals receives
// the decimals used, or -1 for a value that cannot be shown (the no-data marks INT32_MIN and
// INT32_MAX, or a number too wide for the field), and the text then is empty.
double Dev_parm_format(int32_t raw, int32_t slot, int32_t parm, int32_t unit_mode, char* out, int32_t size,
                       int32_t* width_decimals);

// A real in the unit mode's units to raw: back to stored units, times the scale of an 'F' row,
// rounded half away from zero and saturated.  A slot or row outside: the value rounded.
int32_t Dev_parm_from_float(double value, int32_t slot, int32_t parm, int32_t unit_mode);
// A whole number in the unit mode's units to raw, the same way.
int32_t Dev_parm_int_from_display(int32_t value, int32_t slot, int32_t parm, int32_t unit_mode);

// Setting up a slot as a loaded description would (the device library's loader, and the tests
// and benchmarks that stand in for it).  Dev_slot_define clears slot 1 to 10 with its texts,
// gives it the model key, the category words (also in octl_generic_category) and marks it loaded;
// Dev_parm_define describes device parameter 1 to 300 with its name; Dev_drop_define fills drop
// list 1 to 70 (at most 101 entries) with values and texts (both copies).  Nothing outside.
DEVICE_SLOT* Dev_slot_define(int32_t slot, const char* model_key, uint16_t category, uint16_t subcategory);
void Dev_parm_define(int32_t slot, int32_t parm, char type, uint8_t exp_code, uint8_t unit_class,
                     uint8_t enum_list, const char* name);
void Dev_drop_define(int32_t slot, int32_t list, int32_t count, const int32_t* values, const char* const* texts);
// Gives device parameter parm (1 to 300) of slot 1 to 10 an XML name (tag and text, at most 20
// characters each; the table holds DEVICE_XML_NAMES) and keeps the table sorted by tag.
void Dev_xml_name_define(int32_t slot, int32_t parm, const char* tag, const char* text);
// Sorts the slot's parameter keys (pnum << 16) + remote after its parameters were described.
void Dev_parm_keys_build(int32_t slot);

// Node position 0 to 119.  When the node has a device slot that names a case-injection parameter,
// writes that parameter with its maximum (flag 1) or minimum (flag 0); otherwise nothing.
void Gn_set_injection(int32_t position, int32_t flag);
// When the node has a device slot that names a defrost-hold parameter, writes the value to it.
void Gn_set_defrost_hold(int32_t position, int32_t on);

// The generic parameter write: stores the value as the node's value and notes the write.
void Gn_write_parm(int32_t position, int32_t parm, int32_t value);

// The last writes (at most GN_WRITE_LOG_SIZE, oldest first), for whoever watches the network.
constexpr int32_t GN_WRITE_LOG_SIZE = 64;
struct GN_WRITE {
    int32_t position;   // node position 0 to 119
    int32_t parm;       // device parameter 1 to 300
    int32_t value;
};
int32_t Gn_write_count();                  // writes since the reset (not only those kept)
const GN_WRITE* Gn_write_at(int32_t i);    // i-th kept write, oldest first; null outside

// The directory of the device-description files (ends in "/"); a listed name is opened as this
// directory followed by the name.
constexpr int32_t DEVICE_FILE_DIR_SIZE = 260;
inline constexpr const char DEVICE_FILE_DIR_DEFAULT[] = "/User/";
extern char device_file_dir[DEVICE_FILE_DIR_SIZE];

// Empty slots and log, and the device-file directory back to its default.
void Devslot_reset();
