/*
 * Turns a generic node's raw device parameters into the texts of the device grids. A node position
 * leads to its device slot, and the slot's tables tell which parameter a column shows and whether
 * its value is a number, a drop-list entry or a drive state. Format_gn_grid_cell picks the
 * parameter and hands status and value columns to Format_gn_param_value; the others go through the
 * shared field_value area. Positions, slots and parameter tags count from 1 with 0 for none, while
 * array indexes count from 0, hence the many - 1 and + 1 steps.
 */
#include "format/gn_formats.h"

#include <cstdio>
#include <cstring>

#include "Mmi/phrases.h"
#include "db_gen/pv.h"
#include "kernel/text.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "format/cells.h"
#include "format/line_formats.h"
#include "format/value_formats.h"

namespace {

constexpr int32_t LINE = 96;
constexpr int32_t GN_STATUS_KIND_ROW = 17;          // dbsy_node_status row of generic nodes (1-based)
constexpr int32_t GRID_TAG_COLUMN14 = 14;           // the node's first overview status word
constexpr int32_t GRID_ROW_COLUMN_BASE = 17;        // grid-column table entry of a row's parameter
constexpr int32_t GRID_VALUE_COLUMN_FIRST = 21, GRID_VALUE_COLUMN_LAST = 24;
constexpr int32_t GRID_STATUS_COLUMN = 5, GRID_DRIVE_STATUS_COLUMN = 71;

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// The node's address (1-199), 0 when the position names none.
int32_t Node_address(int32_t node)
{
    if (!In(node, 1, NODE_SLOTS))
        return 0;
    BDPT_REC rec{};
    Bdpt_lookup(&rec, BDPT_KIND_GN, node);
    return rec.node;
}

bool Node_online(int32_t node)
{
    const int32_t a = Node_address(node);
    // A state other than 0 counts as online here, so a node that is starting up has its values
    // shown too.
    return In(a, 1, 199) && Db_getval(dbsy_node_status, GN_STATUS_KIND_ROW, a) != 0;
}

int32_t Gn_raw(int32_t node, int32_t parm)
{
    return In(node, 1, NODE_SLOTS) && In(parm, 1, DEVICE_PARM_COUNT) ? pv::octl_generic_value(node - 1, parm - 1) : 0;
}

const char* Drive_state_text(int32_t w) { return Phrase_text(Drive_state_phrase(w)); }

bool Special_drive_with_status(int32_t slot)
{
    return Dev_is_special_drive(slot) && Dev_tag(Dev_slot(slot), DEV_TAG_DRIVE_STATUS_WORD) != 0;
}

// The grid column a pack or drive tag fills.
uint16_t Tag_of_column(const DEVICE_SLOT* s, int32_t column)
{
    switch (column) {
    case 0: return Dev_tag(s, DEV_TAG_PACK_SUCT_PRESS);
    case 1: return Dev_tag(s, DEV_TAG_PACK_SUCT_TARGET);
    case 2: return Dev_tag(s, DEV_TAG_PACK_DISH_PRESS);
    case 3: return Dev_tag(s, DEV_TAG_PACK_CAP_COMP);
    case 4: return Dev_tag(s, DEV_TAG_PACK_CAP_COND);
    case 5: return Dev_tag(s, DEV_TAG_PACK_SUCTION_STATUS);
    case 71: return Dev_tag(s, DEV_TAG_DRIVE_FIRST_COLUMN);
    default:
        // Columns 72 to 80 map to the nine tags that follow DEV_TAG_DRIVE_FIRST_COLUMN, column 75
        // to that tag + 4, so those tag numbers must stay consecutive.
        if (In(column, 72, 80))
            return Dev_tag(s, DEV_TAG_DRIVE_FIRST_COLUMN + 1 + (column - 72));
        return Dev_tag(s, DEV_TAG_DRIVE_OTHER);
    }
}

}  // namespace

uint32_t Drive_state_phrase(int32_t w)
{
    struct BIT_TEXT {
        int32_t bit;
        bool when_set;
        MMI_ID phrase;
    };
    // The order is the priority, since the first matching entry wins. Speed matches when its bit
    // is clear: w 0 shows Speed, 0x400 alone falls through to Stop, and 0xC00 shows Running.
    static constexpr BIT_TEXT STATES[] = {
        {0x40, true, FPH_Lockout}, {0x8, true, FPH_Trip},      {0x10, true, FPH_Error},    {0x80, true, FPH_Warning},
        {0x400, false, FPH_Speed}, {0x2000, true, FPH_Voltage}, {0x4000, true, FPH_Torque}, {0x8000, true, FPH_Timer},
        {0x800, true, FPH_Running},
    };
    for (const BIT_TEXT& s : STATES)
        if (((w & s.bit) != 0) == s.when_set)
            return s.phrase;
    return FPH_Stop;
}

int32_t Node_slot_number(int32_t node)
{
    if (!In(node, 1, NODE_SLOTS))
        return 0;
    const int32_t s = pv::octl_generic_file_idx(node - 1);
    return In(s, 1, DEVICE_SLOT_COUNT) ? s : 0;
}

int32_t Slot_category(int32_t slot) { return In(slot, 1, DEVICE_SLOT_COUNT) ? pv::octl_generic_category(slot - 1, 0) : 0; }

char* Format_gn_param_value(char* out, size_t size, int32_t node, int32_t index)
{
    if (!out || size == 0)
        return out;
    const int32_t slot = Node_slot_number(node);
    if (!slot) {
        Format_text(out, size, "%s", Phrase_text(FPH_error));
        return out;
    }
    // The offline test comes before the value is read, so a value still held for a node that no
    // longer answers is not shown as current.
    if (!Node_online(node)) {
        Format_text(out, size, "%s", Phrase_text(FPH_Offline));
        return out;
    }
    if (Dev_is_special_model_1_or_2(slot)) {
        Format_text(out, size, "%s", Phrase_text(FPH_Online));
        return out;
    }
    if (!In(index, 0, DEVICE_PARM_COUNT - 1)) {
        Format_text(out, size, "%s", Phrase_text(FPH_error));
        return out;
    }
    // Only the low byte is shown: a stored 261 gives 5, printed as "5  ". The drive status word
    // below is read through Gn_raw without this mask, because its state bits reach up to 0x8000.
    const int32_t raw = Gn_raw(node, index + 1) & 0xff;
    const DEVICE_SLOT* s = Dev_slot(slot);
    const int32_t drop = s->parm[index].enum_list;
    // Tags hold parameter numbers from 1, hence index + 1; that is at least 1 here, so a tag of 0
    // cannot match.
    if (Special_drive_with_status(slot) &&
        (index + 1 == Dev_tag(s, DEV_TAG_PACK_SUCTION_STATUS) || index + 1 == Dev_tag(s, DEV_TAG_DRIVE_FIRST_COLUMN))) {
        Format_text(out, size, "%s", Drive_state_text(Gn_raw(node, Dev_tag(s, DEV_TAG_DRIVE_STATUS_WORD))));
        return out;
    }
    if (drop == 0) {
        Format_text(out, size, "%-3d", raw);
        return out;
    }
    // Gn_drop_list_index takes each argument counted from 0, whereas Dev_drop_text below takes
    // slot and list counted from 1.
    const int32_t e = Gn_drop_list_index(slot - 1, drop - 1, index, node - 1);
    if (e == GN_NO_DROP_ENTRY) {
        Format_text(out, size, " %s", "erx");
        return out;
    }
    char text[LINE] = {};
    Dev_drop_text(text, sizeof text, slot, drop, e);
    Format_text(out, size, "%s", std::strcmp(text, " ") == 0 ? " no list" : text);
    return out;
}

char* Format_gn_grid_cell(char* out, size_t size, int32_t node, int32_t column, int32_t index)
{
    if (!out || size == 0)
        return out;
    // The placeholder is written first, so the early returns that follow leave it standing unless
    // they clear out themselves.
    Format_text(out, size, "%s", "  ?");
    if (node == 0 || index < 0)
        return out;
    const int32_t slot = Node_slot_number(node);
    const DEVICE_SLOT* s = Dev_slot(slot);
    if (!s) {
        out[0] = '\0';
        return out;
    }
    if (!s->valid)
        return out;
    int32_t p = 0;
    if (Slot_category(slot) & DEV_CATEGORY1_PACK) {
        p = column == GRID_TAG_COLUMN14 ? pv::octl_status_overview_val(node - 1, 0) : Tag_of_column(s, column);
        if ((column == GRID_STATUS_COLUMN || column == GRID_DRIVE_STATUS_COLUMN) && Special_drive_with_status(slot))
            return Format_gn_param_value(out, size, node, p - 1);
    } else {
        if (In(column, GRID_VALUE_COLUMN_FIRST, GRID_VALUE_COLUMN_LAST))
            return Format_gn_param_value(out, size, node, Dev_grid_column(s, column) - 1);
        // Outside columns 21 to 24 a slot that is not a pack ignores column and goes by the row:
        // index 2 reads grid-column entry 19.
        p = Dev_grid_column(s, index + GRID_ROW_COLUMN_BASE);
    }
    int32_t kind = 0;
    // The result arrives in field_value.mmi_fld_text, so it must be copied out before anything
    // else formats a field value.
    Format_gn_field_value(node - 1, slot - 1, p - 1, &kind);
    const char* t = field_value.mmi_fld_text;
    if (!t[0]) {
        out[0] = '\0';
        return out;
    }
    // A blank is skipped only while another follows it, so "   12" becomes " 12" and a single
    // leading blank survives.
    while (t[0] == ' ' && t[1] == ' ')
        ++t;
    Format_text(out, size, "%s", t);
    return out;
}
