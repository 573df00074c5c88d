/*
 * Holds the table of loaded device descriptions and answers what a slot's model is, which
 * parameter plays a role and how it is named. A node's value is reached in steps: Node_device_slot
 * finds the node's slot, a role field there gives a parameter number, and Gn_value reads that
 * parameter for the node. Slots are numbered from 1 here, except that Dev_slot_clear,
 * Dev_slot_copy_base and Device_parm_name count from 0. Where a name, text or flag has a user
 * copy, pv::octl_gn_user_enable is read at the call to choose between the copies. Dev_slot_define
 * empties its slot, so it must run before Dev_parm_define and Dev_drop_define.
 */
#include "nodes/devslot.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "db/dbdevslot.h"
#include "db/dbtypes.h"
#include "db/dbunits.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"

// Zeroed at program start, so valid and parm_count are 0 until a description is put in. Entry i
// shares its index with device_slot_alarms[i] and device_slot_names[i], and the three have to be
// changed together.
DEVICE_SLOT device_slot[DEVICE_SLOT_COUNT];

namespace {

bool Node_in_range(int32_t node) { return node >= 1 && node <= GN_NODE_COUNT; }

// Turns a section number into one of four separately named role fields. The 0 for a section
// outside 1 to 4 reads the same as "the device has no such parameter", so callers need one test
// only.
uint16_t Pick(int32_t e, uint16_t a, uint16_t b, uint16_t c, uint16_t d)
{
    switch (e) {
    case 1: return a;
    case 2: return b;
    case 3: return c;
    case 4: return d;
    default: return 0;
    }
}

// Ties Devslot_reset to the host's reset by constructing this object; nothing in this file calls
// the function directly.
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "nodes/devslot", Devslot_reset};

// The model keys of each make.
constexpr const char* LENNOX_KEYS[] = {"LENNOX_010x", "LENNOX_020x"};
constexpr const char* MUNTERS_KEYS[] = {"MUN168_010x"};
constexpr const char* CARRIER_UPC_KEYS[] = {"CARRIER_010x"};
constexpr const char* DISTECH_000A_KEYS[] = {"DT000016_000x", "DT000016_003x", "DT000015_003x"};
constexpr const char* DISTECH_0012_KEYS[] = {"DT001216_001x", "DT001215_001x", "DT0012XX_003x"};
constexpr const char* LENNOX_010X_KEYS[] = {"LENNOX_010x"};
constexpr const char* LENNOX_020X_KEYS[] = {"LENNOX_020x"};
// Repeats the keys of the two Distech tables, the Munters table and the Carrier table. A key added
// to one of those has to be added here as well, or the two answers drift apart.
constexpr const char* DISTECH_MUNTERS_CARRIER_KEYS[] = {"DT000016_000x", "DT000016_003x", "DT000015_003x",
                                                         "DT001216_001x", "DT001215_001x", "DT0012XX_003x",
                                                         "MUN168_010x",   "CARRIER_010x"};

// Compares whole keys: the lengths must agree before the bytes are compared, so "LENNOX_010" does
// not match "LENNOX_010x". N comes from the table passed in, so a table can grow without a count
// to maintain.
template <size_t N>
uint8_t Slot_key_is(int32_t slot, const char* const (&keys)[N])
{
    if (slot < 1 || slot > DEVICE_SLOT_COUNT)
        return 0;
    const char* key = device_slot[slot - 1].model_key;
    // Bounded by the field, because a key that fills all 16 bytes has no terminator.
    const size_t len = strnlen(key, sizeof device_slot[0].model_key);
    for (const char* k : keys)
        if (std::strlen(k) == len && std::memcmp(k, key, len) == 0)
            return 1;
    return 0;
}
}

uint8_t Dev_is_lennox(int32_t slot) { return Slot_key_is(slot, LENNOX_KEYS); }
uint8_t Dev_is_munters(int32_t slot) { return Slot_key_is(slot, MUNTERS_KEYS); }
uint8_t Dev_is_carrier_upc(int32_t slot) { return Slot_key_is(slot, CARRIER_UPC_KEYS); }
uint8_t Dev_is_distech_dt000axx(int32_t slot) { return Slot_key_is(slot, DISTECH_000A_KEYS); }
uint8_t Dev_is_distech_dt0012xx(int32_t slot) { return Slot_key_is(slot, DISTECH_0012_KEYS); }
uint8_t Dev_is_distech(int32_t slot) { return Dev_is_distech_dt000axx(slot) || Dev_is_distech_dt0012xx(slot); }
uint8_t Dev_is_lennox_010x(int32_t slot) { return Slot_key_is(slot, LENNOX_010X_KEYS); }
uint8_t Dev_is_lennox_020x(int32_t slot) { return Slot_key_is(slot, LENNOX_020X_KEYS); }
uint8_t Dev_is_qzd102(int32_t slot)
{
    if (slot < 1 || slot > DEVICE_SLOT_COUNT)
        return 0;
    // Leaves out the literal's terminator, so 7 characters are compared and whatever version
    // follows them in the key is ignored.
    const size_t n = sizeof DEV_QZD102_PREFIX - 1;
    return std::strncmp(device_slot[slot - 1].model_key, DEV_QZD102_PREFIX, n) == 0 ? 1 : 0;
}
uint8_t Dev_is_distech_munters_carrier(int32_t slot) { return Slot_key_is(slot, DISTECH_MUNTERS_CARRIER_KEYS); }

namespace {
constexpr const char* SPECIAL_MODEL_KEYS[] = {DEV_SPECIAL_MODEL1_KEY, DEV_SPECIAL_MODEL2_KEY};
}
uint8_t Dev_is_special_model_1_or_2(int32_t slot) { return Slot_key_is(slot, SPECIAL_MODEL_KEYS); }

// The key may come from a fixed field without a terminator, hence the size. The match is on the
// full length: "81037200" gives 1, while "810372001" in a larger field gives 0.
int32_t Dev_gateway_model(const char* key, size_t size)
{
    if (!key)
        return 0;
    const size_t len = strnlen(key, size);
    const auto same = [&](const char* k) { return std::strlen(k) == len && std::memcmp(k, key, len) == 0; };
    return same(DEV_GATEWAY1_KEY) ? 1 : same(DEV_GATEWAY2_KEY) ? 2 : 0;
}

// The tag ranges index two arrays from their first tag: tag 304 reads pack_tag[4] and tag 501
// reads drive_tag[1]. Tags between or beyond the ranges give 0.
uint16_t Dev_tag(const DEVICE_SLOT* slot, int32_t tag)
{
    if (!slot)
        return 0;
    if (tag >= DEV_PACK_TAG_FIRST && tag <= DEV_PACK_TAG_LAST)
        return slot->pack_tag[tag - DEV_PACK_TAG_FIRST];
    if (tag >= DEV_DRIVE_TAG_FIRST && tag <= DEV_DRIVE_TAG_LAST)
        return slot->drive_tag[tag - DEV_DRIVE_TAG_FIRST];
    return 0;
}

uint16_t Dev_grid_column(const DEVICE_SLOT* slot, int32_t column)
{
    if (!slot)
        return 0;
    // The base itself is excluded because sections count from 1. Column 18 is the temperature of
    // section 2, column 20 still the temperature of section 4, and column 21 the status of section
    // 1.
    if (column > DEV_GRID_TEMP_COLUMN_BASE && column <= DEV_GRID_TEMP_COLUMN_BASE + DEVICE_EVAPORATORS)
        return Dev_case_temp(slot, column - DEV_GRID_TEMP_COLUMN_BASE);
    if (column > DEV_GRID_STATUS_COLUMN_BASE && column <= DEV_GRID_STATUS_COLUMN_BASE + DEVICE_EVAPORATORS)
        return Dev_case_status(slot, column - DEV_GRID_STATUS_COLUMN_BASE);
    return 0;
}

uint16_t Dev_category(const DEVICE_SLOT* slot, int32_t word)
{
    // The category words lie in a parallel array found by the pointer's distance from device_slot,
    // so the pointer must lead into that table. A copy of a slot held elsewhere gives 0.
    if (!slot || slot < device_slot || slot >= device_slot + DEVICE_SLOT_COUNT)
        return 0;
    const DEVICE_SLOT_ALARMS& a = device_slot_alarms[slot - device_slot];
    return word == 0 ? a.category : word == 1 ? a.subcategory : 0;
}

int32_t Dev_slot_clear(int32_t slot)
{
    if (slot < 0 || slot >= DEVICE_SLOT_COUNT)
        return -1;
    std::memset(&device_slot[slot], 0, sizeof device_slot[slot]);
    // The alarm layer numbers slots from 1, this function from 0.
    Dev_slot_alarms_clear(slot + 1);
    return 0;
}

// Copies in one direction only, working fields to user copy, so changes a user file made earlier
// are lost. It therefore has to run before a user file's changes are applied, not after.
void Dev_slot_copy_base(int32_t slot)
{
    if (slot < 0 || slot >= DEVICE_SLOT_COUNT)
        return;
    DEVICE_SLOT& s = device_slot[slot];
    DEVICE_SLOT_ALARMS& a = device_slot_alarms[slot];
    DEVICE_SLOT_NAMES& n = device_slot_names[slot];
    for (int32_t r = 0; r < DEVICE_PARM_COUNT; ++r) {
        DEVICE_PARM& p = s.parm[r];
        p.user_def = p.def;
        p.hide = p.hide_base;
        p.user_log = p.log;
    }
    std::memcpy(a.user_alarm_level, a.alarm_level, sizeof a.user_alarm_level);
    std::memcpy(n.parm_name, n.parm_name_base, sizeof n.parm_name);
    std::memcpy(a.user_alarm_text, a.alarm_text, sizeof a.user_alarm_text);
    std::memcpy(s.group_text, s.group_text_base, sizeof s.group_text);
    // All lists are copied, including unused ones, and each with its full value array, so no entry
    // of an earlier user copy survives beyond the new count.
    for (int32_t l = 0; l < DEVICE_ENUM_LISTS; ++l) {
        DEVICE_ENUM& e = s.enums[l];
        e.user_count = e.count;
        std::memcpy(e.user_values, e.values, sizeof e.user_values);
    }
    std::memcpy(n.drop_text, n.drop_text_base, sizeof n.drop_text);
}

namespace {
constexpr const char* SPECIAL_MODEL_1_KEYS[] = {DEV_SPECIAL_MODEL1_KEY};
}
uint8_t Dev_is_special_model_1(int32_t slot) { return Slot_key_is(slot, SPECIAL_MODEL_1_KEYS); }

// Answers true for a slot or parameter outside, so a list that skips hidden parameters skips these
// too. With hide 0 and hide_base 1 the parameter is listed while user names are enabled and hidden
// otherwise.
bool Dev_parm_hidden(int32_t slot, int32_t parm)
{
    const DEVICE_SLOT* s = Dev_slot(slot);
    if (!s || parm < 1 || parm > DEVICE_PARM_COUNT)
        return true;
    const DEVICE_PARM& p = s->parm[parm - 1];
    return ((pv::octl_gn_user_enable() != 0 ? p.hide : p.hide_base) & 1) != 0;
}

// Returns a pointer into the slot, not a copy, so the text changes when the slot is cleared or
// filled again.
const char* Dev_group_text(int32_t slot, int32_t g)
{
    const DEVICE_SLOT* s = Dev_slot(slot);
    if (!s || g < 1 || g > DEV_GROUPS)
        return "";
    const char* t = pv::octl_gn_user_enable() != 0 ? s->group_text[g - 1] : s->group_text_base[g - 1];
    // The caller gets no length, so a text without a terminator within its 31 bytes is replaced by
    // "" rather than read past its end.
    return strnlen(t, DEV_GROUP_TEXT_SIZE) < DEV_GROUP_TEXT_SIZE ? t : "";
}

// The range check the readers below rely on: they test for null instead of checking the number
// again.
const DEVICE_SLOT* Dev_slot(int32_t slot)
{
    return slot >= 1 && slot <= DEVICE_SLOT_COUNT ? &device_slot[slot - 1] : nullptr;
}

uint16_t Dev_function_parm(int32_t slot, DEV_FUNCTION function)
{
    const DEVICE_SLOT* s = Dev_slot(slot);
    // DEV_FUNCTION is unsigned, so the upper bound is the only one to check.
    return s && function < DEV_FUNCTION_COUNT ? s->function[function] : 0;
}

namespace {
// The text (at most size bytes, not necessarily terminated) contains the word.
bool Text_holds(const char* text, size_t size, const char* word)
{
    const size_t len = strnlen(text, size), n = std::strlen(word);
    // Written as a sum because both lengths are unsigned: len - n would wrap to a huge number for
    // a word longer than the text. With len 2 and n 3 the loop does not start.
    for (size_t at = 0; at + n <= len; ++at)
        if (std::memcmp(text + at, word, n) == 0)
            return true;
    return false;
}
}  // namespace

// The text may stand anywhere in the key, not just at its start.
uint8_t Dev_is_qz2(int32_t slot)
{
    const DEVICE_SLOT* s = Dev_slot(slot);
    return s && Text_holds(s->model_key, sizeof s->model_key, DEV_QZ2_ORDER_PREFIX) ? 1 : 0;
}

// Searches the model name, where Dev_is_qzd102 looks at the model key, so the two can answer
// differently for one slot.
uint8_t Dev_is_scheduleless_drive(int32_t slot)
{
    const DEVICE_SLOT* s = Dev_slot(slot);
    return s && Text_holds(s->model_name, sizeof s->model_name, DEV_SCHEDULELESS_DRIVE) ? 1 : 0;
}

char device_file_dir[DEVICE_FILE_DIR_SIZE] = "./";

// Restores the default directory and zeroes device_slot. The alarm and name records are not
// touched here.
void Devslot_reset()
{
    std::snprintf(device_file_dir, sizeof device_file_dir, "%s", DEVICE_FILE_DIR_DEFAULT);
    Reset_zero(device_slot, sizeof device_slot);
}

const DEVICE_SLOT* Node_device_slot(int32_t node)
{
    if (!Node_in_range(node))
        return nullptr;
    // The stored index counts slots from 1 with 0 for none, while the node dimension counts from
    // 0: node 5 holding 3 leads to device_slot[2].
    const int32_t f = pv::octl_generic_file_idx(node - 1);
    if (f < 1 || f > DEVICE_SLOT_COUNT)
        return nullptr;
    return &device_slot[f - 1];
}

const DEVICE_PARM* Device_parm(const DEVICE_SLOT* slot, int32_t parm)
{
    if (!slot || parm < 1 || parm > DEVICE_PARM_COUNT)
        return nullptr;
    return &slot->parm[parm - 1];
}

const char* Device_parm_name(int32_t slot, int32_t parm)
{
    // Takes a slot from 0 and passes it on from 1; Dev_parm_name_text subtracts one before
    // calling, so its slot 3 arrives here as 2 and is looked up as 3.
    return Dev_slot_parm_name(slot + 1, parm, pv::octl_gn_user_enable() != 0);
}

uint16_t Dev_mlc_reg_status(const DEVICE_SLOT* s, int32_t e)
{
    return s ? Pick(e, s->mlc_reg_status1, s->mlc_reg_status2, s->mlc_reg_status3, s->mlc_reg_status4) : 0;
}
uint16_t Dev_case_temp(const DEVICE_SLOT* s, int32_t e)
{
    return s ? Pick(e, s->case_temp1, s->case_temp2, s->case_temp3, s->case_temp4) : 0;
}
uint16_t Dev_case_cutin(const DEVICE_SLOT* s, int32_t e)
{
    return s ? Pick(e, s->case_cutin1, s->case_cutin2, s->case_cutin3, s->case_cutin4) : 0;
}
uint16_t Dev_case_cutout(const DEVICE_SLOT* s, int32_t e)
{
    return s ? Pick(e, s->case_cutout1, s->case_cutout2, s->case_cutout3, s->case_cutout4) : 0;
}

namespace {
// Stops at the first of three limits: the text's terminator, text_size characters, or one byte
// short of the output. A null text gives "", and an output of 5 bytes keeps 4 characters.
void Copy_text(char* out, int32_t size, const char* text, int32_t text_size)
{
    if (!out || size < 1)
        return;
    int32_t n = 0;
    while (text && n < text_size && n < size - 1 && text[n])
        out[n] = text[n], ++n;
    out[n] = '\0';
}
}  // namespace

int32_t Dev_parm_count(int32_t slot)
{
    const DEVICE_SLOT* s = Dev_slot(slot);
    // Capped so that a caller looping up to the count stays inside parm, whatever number the slot
    // holds.
    return s ? (s->parm_count < DEVICE_PARM_COUNT ? s->parm_count : DEVICE_PARM_COUNT) : 0;
}

void Dev_parm_name_text(char* out, int32_t size, int32_t slot, int32_t parm)
{
    Copy_text(out, size, Device_parm_name(slot - 1, parm), DEVSLOT_PARM_NAME_SIZE - 1);
}

int32_t Dev_drop_count(int32_t slot, int32_t list)
{
    const DEVICE_SLOT* s = Dev_slot(slot);
    if (!s || list < 1 || list > DEVICE_ENUM_LISTS)
        return 0;
    const int32_t n = s->enums[list - 1].count;
    // The count is a byte and could hold up to 255; the cap keeps indexes inside the 101 entries.
    return n < DEVICE_ENUM_VALUES ? n : DEVICE_ENUM_VALUES;
}

void Dev_drop_text(char* out, int32_t size, int32_t slot, int32_t list, int32_t entry)
{
    Dev_slot_drop_text(out, size, slot, list, entry, pv::octl_gn_user_enable() != 0);
}

int32_t Dev_humidity_parm(int32_t slot, int32_t which)
{
    const DEVICE_SLOT* s = Dev_slot(slot);
    if (!s)
        return 0;
    return which == 1 ? s->humidity_inside : which == 2 ? s->humidity_outside : 0;
}

// A stored value of 0 and a node or parameter outside look the same to the caller.
int32_t Gn_value(int32_t node, int32_t parm)
{
    if (!Node_in_range(node) || parm < 1 || parm > DEVICE_PARM_COUNT)
        return 0;
    return pv::octl_generic_value(node - 1, parm - 1);
}

namespace {
// Cuts a long text to size - 1 characters and terminates it; a null source gives "". The bytes
// after the terminator keep their old content.
void Copy_name(char* dst, int32_t size, const char* src)
{
    int32_t n = 0;
    while (src && src[n] && n < size - 1)
        dst[n] = src[n], ++n;
    dst[n] = '\0';
}
}  // namespace

uint16_t Dev_case_status(const DEVICE_SLOT* s, int32_t e)
{
    return s ? Pick(e, s->case_status1, s->case_status2, s->case_status3, s->case_status4) : 0;
}

int32_t Dev_quick_setup_model(int32_t slot)
{
    static constexpr struct {
        const char* name;
        int32_t model;
    } models[] = {{"QZ2CC-303US", DEV_QUICK_SETUP_BY_POSITION}, {"QZ2RV-517EU", DEV_QUICK_SETUP_BY_POSITION},
                  {"ZA-ZO750", DEV_QUICK_SETUP_BY_NUMBER}, {"QZ-RV460", DEV_QUICK_SETUP_BY_NUMBER}};
    const DEVICE_SLOT* s = Dev_slot(slot);
    if (!s)
        return 0;
    // One byte longer than the field and zeroed, so strstr finds a terminator even when the name
    // fills all 32 bytes.
    char name[sizeof s->model_name + 1] = {};
    std::memcpy(name, s->model_name, sizeof s->model_name);
    // The first name found anywhere in the device name decides, so the order of the table matters
    // if a name ever holds two of them.
    for (const auto& m : models)
        if (std::strstr(name, m.name) != nullptr)
            return m.model;
    return 0;
}

uint8_t Dev_is_special_drive(int32_t slot)
{
    const DEVICE_SLOT* s = Dev_slot(slot);
    if (!s)
        return 0;
    char name[sizeof s->model_name + 1] = {};
    std::memcpy(name, s->model_name, sizeof s->model_name);
    return std::strstr(name, DEV_SPECIAL_DRIVE_MODEL) != nullptr;
}

// The parameter rows and drop lists come out empty and have to be defined afterwards. The returned
// pointer lets the caller set role fields directly.
DEVICE_SLOT* Dev_slot_define(int32_t slot, const char* model_key, uint16_t category, uint16_t subcategory)
{
    if (slot < 1 || slot > DEVICE_SLOT_COUNT)
        return nullptr;
    DEVICE_SLOT& s = device_slot[slot - 1];
    std::memset(&s, 0, sizeof s);
    // Comes before the loaded flag and category words are written below, since it empties the
    // record that holds them.
    Dev_slot_alarms_clear(slot);
    Copy_name(s.model_key, sizeof s.model_key, model_key);
    // The key serves as the device name too, so tests by model name see the same text. The key
    // field keeps at most 15 characters, the name field 31.
    Copy_name(s.model_name, sizeof s.model_name, model_key);
    pv::octl_generic_category(slot - 1, 0) = category;
    pv::octl_generic_category(slot - 1, 1) = subcategory;
    device_slot_alarms[slot - 1].loaded = 1;
    device_slot_alarms[slot - 1].category = category;
    device_slot_alarms[slot - 1].subcategory = subcategory;
    s.valid = 1;
    return &s;
}

// Sets the fields passed in and makes the parameter writable; limits, default, group and hide
// flags keep what the slot held, which is zero after Dev_slot_define.
void Dev_parm_define(int32_t slot, int32_t parm, char type, uint8_t exp_code, uint8_t unit_class,
                     uint8_t enum_list, const char* name)
{
    if (slot < 1 || slot > DEVICE_SLOT_COUNT || parm < 1 || parm > DEVICE_PARM_COUNT)
        return;
    DEVICE_SLOT& s = device_slot[slot - 1];
    DEVICE_PARM& p = s.parm[parm - 1];
    p.type = type;
    p.exp_code = exp_code;
    p.unit_class = unit_class;
    p.enum_list = enum_list;
    p.access = DEV_ACCESS_WRITE;
    // The count follows the highest number defined, not how many were: defining only parameter 7
    // gives 7, with rows 1 to 6 left blank. Defining a lower one later does not reduce it.
    if (s.parm_count < parm)
        s.parm_count = static_cast<uint16_t>(parm);
    DEVICE_SLOT_NAMES& n = device_slot_names[slot - 1];
    Copy_name(n.parm_name[parm - 1], DEVSLOT_PARM_NAME_SIZE, name);
    Copy_name(n.parm_name_base[parm - 1], DEVSLOT_PARM_NAME_SIZE, name);
}

void Dev_drop_define(int32_t slot, int32_t list, int32_t count, const int32_t* values, const char* const* texts)
{
    if (slot < 1 || slot > DEVICE_SLOT_COUNT || list < 1 || list > DEVICE_ENUM_LISTS || count < 0)
        return;
    // Limited before the count is narrowed to a byte and before the loop writes: 300 entries asked
    // for become 101.
    if (count > DEVICE_ENUM_VALUES)
        count = DEVICE_ENUM_VALUES;
    DEVICE_ENUM& e = device_slot[slot - 1].enums[list - 1];
    e.count = static_cast<uint8_t>(count);
    e.user_count = e.count;
    DEVICE_SLOT_NAMES& n = device_slot_names[slot - 1];
    for (int32_t k = 0; k < count; ++k) {
        // Without values an entry's value is its position, so three entries get 0, 1 and 2.
        e.values[k] = values ? values[k] : k;
        e.user_values[k] = e.values[k];
        // A text may fill all its characters without a terminator.
        for (char* t : {n.drop_text[list - 1][k], n.drop_text_base[list - 1][k]}) {
            // Cleared first so that a shorter text leaves nothing of a longer earlier one behind
            // it.
            std::memset(t, 0, DEVSLOT_DROP_TEXT_SIZE);
            const char* src = texts && texts[k] ? texts[k] : "";
            for (int32_t c = 0; c < DEVSLOT_DROP_TEXT_SIZE && src[c]; ++c)
                t[c] = src[c];
        }
    }
}
