/*
 * Converts values entered on the generic parameter screens to raw device values, stores them and
 * writes them to the node, and asks a node for its listed values. A row put takes its parameter
 * from the shared list and its slot from the node, then hands both to Put_generic_field_value,
 * which finds the node again from the shown screen. The list must therefore already be the shown
 * screen's own. Nodes, parameters and slots count from 1 in the database and from 0 in the device
 * table and messages, hence the many steps of one.
 */
#include "screens/nodes/gn_values.h"

#include <cmath>
#include <cstdio>

#include "Mmi/fieldval.h"
#include "Mmi/mmiid.h"
#include "Mmi/msgline.h"
#include "Mmi/scrstack.h"
#include "db/changes/chg_common.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db_gen/parm_table.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "nodes/gnmsg.h"
#include "screens/common/evaplist.h"
#include "screens/common/getcommon.h"
#include "screens/nodes/gn_bind.h"

namespace {

constexpr int32_t GN_NODES = DIM_SIZE_OCTL;
constexpr int32_t GN_PARMS = 300;
constexpr int32_t READ_LIST_MAX = 30;
constexpr uint8_t READ_COMMAND = 2;
constexpr int32_t READ_PURPOSE = 1;
constexpr int32_t WAIT_MESSAGE_SECONDS = 3;

// Screens whose node is not the refrigeration case's.
constexpr MMI_ID HVAC_NODE_SCREENS[] = {SCN_02_1062, SCN_02_1064, SCN_02_1069, SCN_02_1070,
                                        SCN_02_1071, SCN_02_1073, SCN_02_1074};
constexpr MMI_ID PACK_SCREENS[] = {SCN_01_1202, SCN_01_0285};
constexpr MMI_ID DRIVE_SCREENS[] = {SCN_01_1212, SCN_01_0286};
constexpr MMI_ID METER_SCREEN_1 = SCN_12_0503;
constexpr MMI_ID METER_SCREEN_2 = SCN_12_0509;

template <size_t N>
bool Shown_one_of(const MMI_ID (&ids)[N])
{
    for (MMI_ID id : ids)
        if (current_screen_moi == id)
            return true;
    return false;
}

// The node-address parameter of the shown screen.
int32_t Screen_node_parm()
{
    if (Shown_one_of(HVAC_NODE_SCREENS))
        return hvgn_addr;
    if (Shown_one_of(PACK_SCREENS))
        return rfgn_pack;
    if (Shown_one_of(DRIVE_SCREENS))
        return rfgn_drive;
    if (current_screen_moi == METER_SCREEN_1 || current_screen_moi == METER_SCREEN_2)
        return emgn_addr;
    // Screens in none of the tables fall back to the case node, so a new screen for another kind
    // of node must be added above or its entries go to a case.
    return rfgn_addr;
}

// The node position (1-120) the parameter names at the MMI's selection; 0 when none.
int32_t Screen_node()
{
    const int32_t n = Selected_node(Screen_node_parm());
    return n >= 1 && n <= GN_NODES ? n : 0;
}

// The raw value of choice `entry` in the parameter's value list (*has_list false when it has
// none); an entry beyond the list gives false.
bool Listed_raw(int32_t slot, int32_t parm, int32_t entry, int32_t* raw, bool* has_list)
{
    const DEVICE_PARM& p = device_slot[slot].parm[parm];
    *has_list = p.enum_list >= 1 && p.enum_list <= DEVICE_ENUM_LISTS;
    // True with *has_list false leaves *raw untouched, so the caller has to convert the entry
    // itself.
    if (!*has_list)
        return true;
    const DEVICE_ENUM& e = device_slot[slot].enums[p.enum_list - 1];
    // Entries count from 0: a list of 3 values takes 0 to 2.
    if (entry < 0 || entry >= e.count)
        return false;
    *raw = e.values[entry];
    return true;
}

// The database indexes from 1 and the message from 0: node 5 with parm 0 is stored at 5, 1 and
// sent as 4, 0.
void Store_and_send(int32_t node, int32_t slot, int32_t parm, int32_t raw)
{
    Chg_point_element_put(octl_generic_value, node, parm + 1, raw);
    Gn_write_parm_mode2(node - 1, parm, slot, raw);
}

}  // namespace

bool Put_generic_field_value(char* text, int32_t text_size, int32_t mode, int32_t slot, int32_t parm)
{
    // The slot is tested before device_slot is indexed for its parameter count, so the order of
    // these tests matters.
    if (slot < 0 || slot >= DEVICE_SLOT_COUNT || parm < 0 || parm >= GN_PARMS || parm >= device_slot[slot].parm_count)
        return false;
    const int32_t node = Screen_node();
    if (node == 0)
        return false;
    const DEVICE_PARM& p = device_slot[slot].parm[parm];
    // Read before the store below overwrites it; it serves only to tell whether the value changed.
    const int32_t stored = pv::octl_generic_value(node - 1, parm);
    const bool meter = current_screen_moi == METER_SCREEN_1 || current_screen_moi == METER_SCREEN_2;
    int32_t raw = 0;
    bool changed = false;
    switch (mode) {
    case GN_ENTRY_NUMBER:
    case GN_ENTRY_INTEGER: {
        if (mode == GN_ENTRY_NUMBER) {
            const double d = field_value.mmi_fld_value.d;
            // NaN and infinity have no raw value and would make the limit tests meaningless.
            if (!std::isfinite(d))
                return false;
            raw = Dev_parm_from_float(d, slot, parm, DEV_UNITS_DISPLAY);
        } else {
            bool has_list = false;
            if (!Listed_raw(slot, parm, field_value.mmi_fld_value.i, &raw, &has_list))
                return false;   // a choice beyond the list stores nothing
            // A list choice is already raw; only a plain number needs converting from display
            // units.
            if (!has_list)
                raw = Dev_parm_int_from_display(field_value.mmi_fld_value.i, slot, parm, DEV_UNITS_DISPLAY);
        }
        // The first meter screen substitutes the minimum for integer entries only, the second for
        // numbers too.
        const bool below_minimum_allowed = meter && (mode == GN_ENTRY_INTEGER || current_screen_moi == METER_SCREEN_2);
        // The substitute also replaces entries above the maximum: with limits 10 to 50, an entry
        // of 60 stores and sends 10. The result is false because the entered value was not taken.
        if (raw == DEV_NO_VALUE || raw < p.min || raw > p.max) {
            if (!below_minimum_allowed)
                return false;
            Store_and_send(node, slot, parm, p.min);
            return false;
        }
        changed = raw != stored;
        break;
    }
    case GN_ENTRY_ON_OFF: {
        bool has_list = false;
        int32_t v = field_value.mmi_fld_value.i;
        // A listed value counts as on when it is not 0: choice 1 of the values 0 and 5 gives 5,
        // sent as 1. An entry beyond the list is itself read as on or off. The parameter's limits
        // are not applied in this mode.
        if (!Listed_raw(slot, parm, v, &v, &has_list))
            v = field_value.mmi_fld_value.i;
        raw = v != 0 ? 1 : 0;
        field_value.mmi_fld_value.i = raw;
        changed = raw != stored;
        break;
    }
    default:
        Show_message_phrase_centered(FPH_Error);
        return false;
    }
    // An unchanged value is stored and sent too; the change affects only the text and the result.
    Store_and_send(node, slot, parm, raw);
    if (changed && text && text_size > 0) {
        if (mode == GN_ENTRY_NUMBER)
            Dev_parm_format(raw, slot, parm, DEV_UNITS_NONE, text, text_size, nullptr);
        else
            std::snprintf(text, static_cast<size_t>(text_size), "%d", static_cast<int>(raw));
    }
    return changed;
}

namespace {
// The value put of a list row: the row's device parameter (rows beyond the list store nothing)
// on the node's slot.
void Put_generic_row(int32_t mode)
{
    const int32_t row = Field_row_entry(global_v_fld);
    if (row < 1 || row > pv::octl_generic_num_param_list())
        return;
    // An empty list entry becomes -1, as does the slot when no node is found, and the worker
    // rejects both.
    const int32_t parm = Db_getval(octl_generic_param_list, row) - 1;
    const int32_t node = Screen_node();
    const int32_t slot = node ? pv::octl_generic_file_idx(node - 1) : 0;
    Put_generic_field_value(nullptr, 0, mode, slot - 1, parm);
}
}  // namespace

void Put_generic_lvalue() { Put_generic_row(GN_ENTRY_INTEGER); }
void Put_generic_ivalue() { Put_generic_row(GN_ENTRY_INTEGER); }
void Put_generic_bvalue() { Put_generic_row(GN_ENTRY_ON_OFF); }
void Put_generic_fvalue() { Put_generic_row(GN_ENTRY_NUMBER); }

void Put_generic_fvalue_tx()
{
    const int32_t row = Field_row_entry(global_v_fld);
    if (row < 1 || row > pv::octl_generic_num_param_list())
        return;
    const int32_t parm = Db_getval(octl_generic_param_list, row) - 1;
    const int32_t addr = Screen_node_parm();
    const int32_t node = Screen_node();
    const int32_t slot = node ? pv::octl_generic_file_idx(node - 1) : 0;
    // This path hands over the address parameter and the selection instead of a node position.
    Put_generic_param_value(addr, 0, field_value.mmi_fld_value.d, GN_ENTRY_NUMBER, slot - 1, parm, &cur_dim);
}

void Gn_request_param_values(int32_t node)
{
    if (node < 1 || node > GN_NODES)
        return;
    int32_t n = pv::octl_generic_num_param_list();
    if (n > READ_LIST_MAX)
        n = READ_LIST_MAX;
    if (n <= 0)
        return;
    // The message is the command byte, a count, then two bytes for each parameter, high byte
    // first: parameter 300 goes as 1 and 44. A full list of 30 takes 62 bytes.
    uint8_t payload[2 + 2 * READ_LIST_MAX];
    int32_t count = 0;
    payload[0] = READ_COMMAND;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t parm = pv::octl_generic_param_list(i);
        if (parm < 1 || parm > GN_PARMS)
            continue;   // a position that names no parameter
        payload[2 + 2 * count] = static_cast<uint8_t>(parm >> 8);
        payload[3 + 2 * count] = static_cast<uint8_t>(parm);
        ++count;
    }
    if (count == 0)
        return;
    // Filled in after the loop because skipped entries must not be counted.
    payload[1] = static_cast<uint8_t>(count);
    Gn_send_msg(payload, 2 + 2 * count, READ_PURPOSE, node - 1, 2);
    Show_message_phrase_phrase(MPH_Wait___reading_data_from_PCTs, FPH_Generic);
    Set_message_timeout(WAIT_MESSAGE_SECONDS);
}
