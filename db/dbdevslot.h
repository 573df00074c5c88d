// The alarm side of the ten device slots: what the alarm texts, the alarm searches, the alarm
// configuration and the history names read of a loaded device description.  A generic field node
// names its slot in octl_generic_file_idx (1 to 10, 0 none); its alarm k (1 to 150) is the device
// alarm number held in entry k of its octl_generic_alarm_list.
//
// The records live here, below the node and alarm layers, so that both can read them; the device
// library fills them when it loads a description or a user device file and clears them with the
// slot (the rest of a slot, its parameters and roles, is kept by the node layer, nodes/devslot.h,
// each field in one record only).
#pragma once
#include <cstdint>

#include "db/devcategory.h"

constexpr int32_t DEVSLOT_COUNT = 10;
constexpr int32_t DEVSLOT_ALARM_TEXTS = 500;      // device alarm numbers 1 to 500 (places 0 to 499)
constexpr int32_t DEVSLOT_ALARM_TEXT_SIZE = 31;   // 30 characters and a NUL
constexpr int32_t DEVSLOT_ALARM_LIST = 30;        // entries of a listed-alarm table
constexpr int32_t DEVSLOT_EVAP_GROUPS = 4;        // evaporator groups of a device
// Bit 0 of an alarm's level locks the level against user device files.
constexpr uint8_t DEVSLOT_ALARM_LEVEL_LOCKED = 0x01;

struct DEVICE_SLOT_ALARMS {
    uint8_t loaded;                 // the loaded description is current (0 forces a new read)
    uint8_t alarms_ready;           // the alarm section is installed
    uint16_t category;              // DEV_CATEGORY1_ bits (element 1 of octl_generic_category)
    uint16_t subcategory;           // element 2: 0 single, 1 multi-section evaporator
    uint16_t alarm_count;           // alarms the description defines
    char alarm_text[DEVSLOT_ALARM_TEXTS][DEVSLOT_ALARM_TEXT_SIZE];        // the description's
    char user_alarm_text[DEVSLOT_ALARM_TEXTS][DEVSLOT_ALARM_TEXT_SIZE];   // edited by the user
    uint8_t alarm_level[DEVSLOT_ALARM_TEXTS];                             // the description's
    uint8_t user_alarm_level[DEVSLOT_ALARM_TEXTS];                        // edited by the user
    // The QZC alarm section: present, and per alarm its two values.
    uint8_t qzc_alarms_present;
    uint16_t qzc_alarm_val1[DEVSLOT_ALARM_TEXTS];
    uint16_t qzc_alarm_val2[DEVSLOT_ALARM_TEXTS];
    // The device's node alarms (tag 0002) and the alarms of each evaporator group (tags 0125 to
    // 0128), as device alarm numbers.
    uint8_t node_alarm_count;
    uint16_t node_alarms[DEVSLOT_ALARM_LIST];
    uint8_t evap_alarm_count[DEVSLOT_EVAP_GROUPS];
    uint16_t evap_alarms[DEVSLOT_EVAP_GROUPS][DEVSLOT_ALARM_LIST];
};

// device_slot_alarms[s] is slot s + 1.
extern DEVICE_SLOT_ALARMS device_slot_alarms[DEVSLOT_COUNT];

// The names of a slot's device parameters, which the display names, the history point names and
// the audit show: the working table (the description's names with a user device file's changes
// over them, the names the user gave) and the base copy (as the description gives them, kept
// before the user file's changes).
constexpr int32_t DEVSLOT_PARMS = 300;             // device parameters 1 to 300
constexpr int32_t DEVSLOT_PARM_NAME_SIZE = 21;     // 20 characters and a NUL
// The texts of the slot's drop lists (the choices of list parameters; their values and counts
// are the node layer's), in the same two copies.  A text may fill all 17 characters without a
// terminator.
constexpr int32_t DEVSLOT_DROP_LISTS = 70;         // drop lists 1 to 70
constexpr int32_t DEVSLOT_DROP_ENTRIES = 101;      // entries 0 to 100
constexpr int32_t DEVSLOT_DROP_TEXT_SIZE = 17;
struct DEVICE_SLOT_NAMES {
    char parm_name[DEVSLOT_PARMS][DEVSLOT_PARM_NAME_SIZE];        // working table
    char parm_name_base[DEVSLOT_PARMS][DEVSLOT_PARM_NAME_SIZE];   // base copy
    char drop_text[DEVSLOT_DROP_LISTS][DEVSLOT_DROP_ENTRIES][DEVSLOT_DROP_TEXT_SIZE];        // working
    char drop_text_base[DEVSLOT_DROP_LISTS][DEVSLOT_DROP_ENTRIES][DEVSLOT_DROP_TEXT_SIZE];   // base
};
// device_slot_names[s] is slot s + 1.
extern DEVICE_SLOT_NAMES device_slot_names[DEVSLOT_COUNT];
// The name of device parameter parm (1 to 300) of slot 1 to 10: the working table's (the user's
// names) when user is set, else the base copy's; "" outside.  Never null; at most 20 characters.
const char* Dev_slot_parm_name(int32_t slot, int32_t parm, bool user);
// Entry `entry` (0 to 100) of drop list `list` (1 to 70) of slot 1 to 10 into out (size bytes,
// always terminated, at most 17 characters): the working table's when user is set, else the base
// copy's; "" outside.
void Dev_slot_drop_text(char* out, int32_t size, int32_t slot, int32_t list, int32_t entry, bool user);

// The slot (1 to 10) a generic node (1 to 120) names, 0 for none or a node outside.
int32_t Dev_slot_of_node(int32_t node);
// The record of slot 1 to 10; null outside.
const DEVICE_SLOT_ALARMS* Dev_slot_alarms(int32_t slot);
// The text of device alarm k (0 to 499) of slot 1 to 10: the user-edited text when user is
// set, else the description's; "" outside.  Never null; at most 30 characters.
const char* Dev_slot_alarm_text(int32_t slot, int32_t k, bool user);
// Zeroes slot 1 to 10 (nothing outside): its alarm record and its parameter names.
void Dev_slot_alarms_clear(int32_t slot);

// The rooftop controller's field descriptors: per field number (1-based) of the node's current-
// value record octl_rtc_current_value, where the field lies and how it reads.  The node layer
// that knows the rooftop controller installs its table; while none is installed no field is
// described.
#pragma pack(push, 1)
struct RTC_FIELD_DESC {
    uint16_t offset;       // byte offset in the node's octl_rtc_current_value record
    uint8_t value_type;    // DB_TYPE_DEF row of the field
    uint8_t display;       // divided by 10: 0 for on/off fields
    uint8_t spare[4];
};
#pragma pack(pop)
static_assert(sizeof(RTC_FIELD_DESC) == 8);
void Rtc_field_table_install(const RTC_FIELD_DESC* table, int32_t count);
// The descriptor of field f (1-based); null outside the installed table.
const RTC_FIELD_DESC* Rtc_field_desc(int32_t field);
