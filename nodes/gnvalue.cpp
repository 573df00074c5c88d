/*
 * Answers three questions about a generic node from its device slot and its raw stored values: a
 * value by channel, a defrost flag and an alarm limit. Each question is turned into a row of the
 * slot's parameter table, and the node's value of that row is then converted by what the row says.
 * Rows count from 1 with 0 for none, while the tables count from 0, hence the - 1 where a row is
 * used as an index. Gn_alarm_limit_value takes its set-point through Gn_channel_value, so the two
 * must agree on units.
 */
#include "nodes/gnvalue.h"

#include "db/dbdevslot.h"
#include "db/dbpoint.h"
#include "db_gen/pv.h"
#include "nodes/devslot.h"

namespace {
constexpr int32_t CASE_SECTIONS = DEVICE_EVAPORATORS;
constexpr int32_t MULTI_SECTION_FLAG = 2;       // channel 100: + 2 for a multi-section evaporator
constexpr int32_t PACK_FLAG = 1;                // channel 100: + 1 for a pack
constexpr int32_t DEFROST_FLAG = 2;
constexpr int32_t REG_STATUS_MAX = 100;         // regulation states are list values 0 to 100
constexpr int32_t TENTHS = 10;
constexpr double FAHRENHEIT_ZERO = 32.0;

bool Node_ok(int32_t node) { return node >= 1 && node <= GN_NODE_COUNT; }

// The usable slot of a node (its description loaded), or null; its index 0-9 through slot_index.
const DEVICE_SLOT* Usable_slot(int32_t node, int32_t* slot_index = nullptr)
{
    const DEVICE_SLOT* s = Node_device_slot(node);
    if (!s)
        return nullptr;
    // The distance from the start of device_slot is the index, so the pointer must lie in that
    // array; the same index picks the entry of device_slot_alarms.
    const int32_t i = static_cast<int32_t>(s - device_slot);
    if (!device_slot_alarms[i].loaded)
        return nullptr;
    if (slot_index)
        *slot_index = i;
    return s;
}

bool Is_pack(const DEVICE_SLOT* s) { return (Dev_category(s, 0) & DEV_CATEGORY1_PACK) != 0; }

// The row a pack channel names; -1 for a channel outside the pack's table, -2 for a limit channel
// (*limit_row and *want_max set).
int32_t Pack_row(const DEVICE_SLOT* s, int32_t channel, int32_t* limit_row, bool* want_max)
{
    switch (channel) {
    case 0: return Dev_tag(s, DEV_TAG_PACK_SUCT_PRESS);
    case 1: return Dev_tag(s, DEV_TAG_PACK_SUCT_TARGET);
    case 2: return Dev_tag(s, DEV_TAG_PACK_DISH_PRESS);
    case 3: return Dev_tag(s, DEV_TAG_PACK_CAP_COMP);
    case 4: return Dev_tag(s, DEV_TAG_PACK_CAP_COND);
    case 5: return Dev_tag(s, DEV_TAG_PACK_SUCTION_STATUS);
    case 7: return Dev_tag(s, DEV_TAG_PACK_DISH_TARGET);
    case 8: return Dev_tag(s, DEV_TAG_PACK_COMP_SETPOINT);
    case 9: return Dev_tag(s, DEV_TAG_PACK_COND_SETPOINT);
    case 10: case 11:
        *limit_row = Dev_tag(s, DEV_TAG_PACK_COMP_SETPOINT);
        *want_max = channel == 11;
        return -2;
    case 12: case 13:
        *limit_row = Dev_tag(s, DEV_TAG_PACK_COND_SETPOINT);
        *want_max = channel == 13;
        return -2;
    case GN_CHANNEL_MAIN_SWITCH: return s->function[DEVF_MAIN_SWITCH];
    default: return -1;
    }
}

// The same for the other devices.  Channel 20 takes the device's number of sections as its row,
// as the front end expects.
int32_t Evap_row(const DEVICE_SLOT* s, int32_t channel, int32_t* limit_row, bool* want_max)
{
    if (channel == GN_CHANNEL_NUM_OF_CASES)
        return s->num_of_cases_idx;
    if (channel == GN_CHANNEL_MAX_CASES)
        return s->num_of_sections;
    if (channel >= 21 && channel <= 24)
        return Dev_case_status(s, channel - 20);
    if (channel >= 25 && channel <= 28)
        return Dev_case_temp(s, channel - 24);
    if (channel >= 40 && channel <= 43)
        return s->case_setpoint[channel - 40];
    // Two runs of limits, minimums first. With four sections channel 49 gives (49 - 44) % 4 = 1,
    // the set-point row of section 2, and being 48 or more it asks for the maximum.
    if (channel >= 44 && channel <= 51) {
        *limit_row = s->case_setpoint[(channel - 44) % CASE_SECTIONS];
        *want_max = channel >= 48;
        return -2;
    }
    if (channel >= 52 && channel <= 55)
        return s->case_diff[channel - 52];
    if (channel >= 56 && channel <= 63) {
        *limit_row = s->case_diff[(channel - 56) % CASE_SECTIONS];
        *want_max = channel >= 60;
        return -2;
    }
    if (channel == GN_CHANNEL_MAIN_SWITCH)
        return s->function[DEVF_MAIN_SWITCH];
    return -1;
}
}  // namespace

int32_t Gn_channel_value(int32_t node, int32_t channel)
{
    if (node == 0)
        return GN_VALUE_NO_NODE;
    int32_t si = 0;
    const DEVICE_SLOT* s = Node_ok(node) ? Usable_slot(node, &si) : nullptr;
    if (!s)
        return GN_VALUE_NO_SLOT;
    const bool pack = Is_pack(s);
    if (channel == GN_CHANNEL_CATEGORY)
        return (pack ? PACK_FLAG : 0) + ((Dev_category(s, 1) & DEV_CATEGORY2_MULTI_EVAP) ? MULTI_SECTION_FLAG : 0);
    int32_t limit_row = 0;
    bool want_max = false;
    const int32_t r = pack ? Pack_row(s, channel, &limit_row, &want_max) : Evap_row(s, channel, &limit_row, &want_max);
    // -1 means the channel is not in the table at all; a row of 0, handled further down, means the
    // channel is known but this device has no parameter for it.
    if (r == -1)
        return pack ? GN_VALUE_PACK_OTHER : GN_VALUE_EVAP_OTHER;
    if (r == -2) {
        if (limit_row < 1 || limit_row > DEVICE_PARM_COUNT)
            return 0;
        const DEVICE_PARM& p = s->parm[limit_row - 1];
        // A limit comes from the description, not from the node, so it skips the type switch below
        // and is scaled whatever the row's type letter.
        return Dev_parm_scale_int(want_max ? p.max : p.min, si, limit_row - 1);
    }
    if (r == 0 || r > DEVICE_PARM_COUNT)
        return GN_VALUE_NO_ROW;
    const int32_t v = pv::octl_generic_value(node - 1, r - 1);
    switch (s->parm[r - 1].type) {
    case 'B': return v != 0 ? 1 : 0;
    case 'C': case 'D': case 'I': case 'L': case 'S': case 'W': return v;
    case 'F': return Dev_parm_scale_int(v, si, r - 1);
    default: return GN_VALUE_UNKNOWN_TYPE;
    }
}

int32_t Gn_defrost_flag(const BDPT_REC* rec, int32_t item)
{
    if (!rec || rec->kind_asked != BDPT_KIND_GN || rec->point == 0 || rec->node == 0)
        return 0;
    // rec->node indexes the on-line status, while rec->point is the generic node's position and
    // finds its slot and values; the two must not be swapped.
    if (pv::dbsy_node_status(BDPT_KIND_GN, rec->node - 1) == 0)
        return 0;
    const DEVICE_SLOT* s = Node_device_slot(rec->point);
    if (!s || !(Dev_category(s, 0) & DEV_CATEGORY1_EVAPORATOR))
        return 0;
    int32_t b = 0;
    // Both item ranges name the same sections: 22 gives 22 - 21 + 1 = 2, and 26 gives 26 - 25 + 1
    // = 2.
    if (item >= GN_ITEM_STATUS_FIRST && item <= GN_ITEM_STATUS_LAST)
        b = item - GN_ITEM_STATUS_FIRST + 1;
    else if (item >= GN_ITEM_TEMP_FIRST && item <= GN_ITEM_TEMP_LAST)
        b = item - GN_ITEM_TEMP_FIRST + 1;
    else
        return 0;
    const int32_t r = Dev_mlc_reg_status(s, b);
    if (r == 0 || r > DEVICE_PARM_COUNT)
        return 0;
    const int32_t list = s->parm[r - 1].enum_list;
    if (list < 1 || list > DEVICE_ENUM_LISTS)
        return 0;
    const int32_t v = pv::octl_generic_value(rec->point - 1, r - 1);
    if (v > REG_STATUS_MAX)
        return 0;
    // Only the list's own entries: an unused place may hold any value.
    const DEVICE_ENUM& e = s->enums[list - 1];
    const int32_t count = e.count < DEVICE_ENUM_VALUES ? e.count : DEVICE_ENUM_VALUES;
    // The place of the value in the list, not the value itself, picks its class: a state 7 found
    // at place 2 is judged by status_mlc_codes[2]. The first match decides.
    for (int32_t i = 0; i < count; ++i)
        if (e.values[i] == v)
            return i < s->status_mlc_count && s->status_mlc_codes[i] == MLC_CLASS_DEFROST ? DEFROST_FLAG : 0;
    return 0;
}

double Gn_alarm_limit_value(int32_t slot, int32_t node, int32_t s, int32_t p, int32_t celsius)
{
    if (p < 1 || p > DEVICE_PARM_COUNT || slot < 0 || slot >= DEVICE_SLOT_COUNT || !Node_ok(node))
        return 0;
    double value = Dev_parm_to_float(pv::octl_generic_value(node - 1, p - 1), slot, p - 1, DEV_UNITS_NONE);
    if (device_slot[slot].alm_set_type != 0) {
        // The set-point comes in tenths for 'F' rows and whole units otherwise: bring it to
        // degrees before adding it to the limit.
        const int32_t sp_row = s >= 1 && s <= CASE_SECTIONS ? device_slot[slot].case_setpoint[s - 1] : 0;
        // Gn_channel_value finds the node's own slot, while the type letter is read from `slot`,
        // so the caller must pass the slot this node uses. An 'F' set-point of 350 adds 35.0; a
        // whole-unit 35 adds 35.
        const int32_t sp = Gn_channel_value(node, GN_CHANNEL_CASE_SETPOINT + s);
        const bool tenths = sp_row >= 1 && sp_row <= DEVICE_PARM_COUNT && device_slot[slot].parm[sp_row - 1].type == 'F';
        value += tenths ? sp / static_cast<double>(TENTHS) : sp;
    }
    // Converted only after the set-point is added, so that the 32 is taken off once: a limit of 6
    // on a set-point of 35 is 41 F, which gives 5 C.
    if (celsius)
        return (value - FAHRENHEIT_ZERO) * 5.0 / 9.0;
    return value;
}
