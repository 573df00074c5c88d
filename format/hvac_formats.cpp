/*
 * Gives the state text of an HVAC unit run by a generic node and the name of a lighting zone. For
 * a unit, the path runs from its node address to the node's device slot, then to the alarm
 * parameters of that make and, where no alarm stands, to the device's mode parameter. Both
 * functions write into the caller's buffer and return it.
 */
#include "format/hvac_formats.h"

#include "db_gen/plant_sizes.h"
#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "db_gen/pv.h"
#include "kernel/text.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "format/cells.h"
#include "format/line_formats.h"

namespace {

constexpr int32_t ZONES = DIM_SIZE_LZ;
constexpr int32_t ALARM_PARM = 30, MUNTERS_ALARM_LAST = 35, CARRIER_ALARM_1 = 63, CARRIER_ALARM_2 = 64;

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

int32_t Gn(int32_t node, int32_t parm) { return Gn_value(node, parm); }

// The mode text of a generic unit's device: its drop-list entry, or the number.
void Gn_mode_text(char* out, size_t size, int32_t node, int32_t slot)
{
    const DEVICE_SLOT& d = device_slot[slot - 1];
    const int32_t k = d.hvac_mode;
    // A device without a usable mode parameter leaves out untouched, so the caller has to preset
    // the buffer.
    if (!In(k, 1, DEVICE_PARM_COUNT))
        return;
    const int32_t list = d.parm[k - 1].enum_list;
    if (list) {
        // The stored numbers count from 1 with 0 for no list, while Gn_drop_list_index counts
        // everything from 0; Dev_drop_text takes slot and list as stored.
        const int32_t e = Gn_drop_list_index(slot - 1, list - 1, k - 1, node - 1);
        if (e == GN_NO_DROP_ENTRY)
            Format_text(out, size, "erx");
        else
            Dev_drop_text(out, static_cast<int32_t>(size), slot, list, e);
    } else {
        Format_text(out, size, "%d", static_cast<int>(Gn(node, k)));
    }
}

}  // namespace

char* Format_hvac_name_and_status(char* out, size_t size, int32_t u)
{
    if (!out || size == 0)
        return out;
    const NODE_AT node = Node_at(hvgn_addr, u);
    const int32_t slot = node.slot ? pv::octl_generic_file_idx(node.slot - 1) : 0;
    if (!In(slot, 1, DEVICE_SLOT_COUNT))
        return Format_text(out, size, "%s", Phrase_text(FPH_Invalid_file));
    // Tested before any parameter is read, so alarms or modes still held for an offline node are
    // not reported.
    if (Gn_node_state(node.address) == 0)
        return Format_text(out, size, "%s", Phrase_text(FPH_Offline));
    const int32_t n = node.slot;
    if (Dev_is_lennox(slot)) {
        if (Gn(n, ALARM_PARM) != 0)
            return Format_text(out, size, "%s", Phrase_text(FPH_General_Alarm));
        Gn_mode_text(out, size, n, slot);
    } else if (Dev_is_munters(slot)) {
        bool alarm = false;
        // One nonzero value among parameters 30 to 35 is enough for the alarm text; this make has
        // no mode text.
        for (int32_t k = ALARM_PARM; k <= MUNTERS_ALARM_LAST; ++k)
            alarm = alarm || Gn(n, k) != 0;
        Format_text(out, size, "%s", Phrase_text(alarm ? FPH_General_Alarm : FPH_System_Satisfied));
    } else if (Dev_is_distech(slot)) {
        Gn_mode_text(out, size, n, slot);
    } else if (Dev_is_carrier_upc(slot)) {
        if (Gn(n, CARRIER_ALARM_1) != 0 || Gn(n, CARRIER_ALARM_2) != 0)
            return Format_text(out, size, "%s", Phrase_text(FPH_General_Alarm));
        Gn_mode_text(out, size, n, slot);
    }
    return out;
}

char* Lite_zone_name(char* out, size_t size, int32_t zone)
{
    if (!out || size == 0)
        return out;
    const MMI_ID name = List_entry_value(LIS_LIGHTING_ZONE, Db_getval(lite_zone_name_type, zone));
    if (name == FPH_User_Def_) {
        // The whole field, also when the name fills it without a terminator.
        char edited[24] = {};
        // sizeof does not call the accessor: it takes the field's size from the return type, so
        // index 0 is never read. A zone out of range leaves the name empty.
        if (zone >= 1 && zone <= ZONES)
            Text_field(edited, sizeof edited, pv::lite_zone_edited_name(zone - 1), sizeof pv::lite_zone_edited_name(0));
        return Format_text(out, size, "%s", edited);
    }
    return Format_text(out, size, "%s", Phrase_text(name));
}
