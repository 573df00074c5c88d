/*
 * Turns stored plant data into the texts the screens show, and typed times and dates back into
 * numbers. The float-control lines, the schedule lines and the history cells go into the caller's
 * buffer, while Format_gn_field_value fills the shared field value area instead. The drive and
 * pack grid functions build their node list afresh on each call and pick one row from it. The two
 * text readers store their result only after the whole text has passed. Space_number_units edits a
 * finished text in place.
 */
#include "format/value_formats.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "db_gen/param_values.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pvn.h"
#include "Mmi/editcursor.h"
#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "Mmi/timeedit.h"
#include "control/refr/auxiliaries.h"
#include "control/common/calendar.h"
#include "control/refr/refr_plant.h"
#include "db/dbget.h"
#include "db/dbinfo.h"
#include "db/dbpoint.h"
#include "db/dbtypes.h"
#include "db/dbunits.h"
#include "kernel/utf8.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "flash/histcfg.h"
#include "kernel/datetime.h"
#include "kernel/text.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "format/cells.h"
#include "format/line_formats.h"

namespace {

constexpr int32_t NAME_SIZE = 48;
constexpr int32_t IO_NETWORK_IDLE = 255;
constexpr int32_t STATE_OFFLINE = 0, STATE_ONLINE = 1, STATE_STARTUP = 2;
constexpr int32_t CLIST_SIZE = 600;

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// The device slot (1-10) of node slot 1-120, 0 none.
int32_t Slot_of(int32_t node) { return In(node, 1, NODE_SLOTS) ? pv::octl_generic_file_idx(node - 1) : 0; }
// Slot_of hands on the stored index unchecked for a valid node, so the range is tested here before
// the index reaches device_slot.
bool Has_slot(int32_t node) { return In(Slot_of(node), 1, DEVICE_SLOT_COUNT); }

// A group outside 1-5 reads as 0, the same as an unset value, so callers need no range check of
// their own.
int32_t Group_byte(int32_t pnum, int32_t g) { return In(g, 1, 5) ? Db_getval(pnum, g) : 0; }

const char* Phrase(MMI_ID id) { return Phrase_text(id); }

// The pack of group g is present but not online; *state receives its state.
bool Pack_not_online(int32_t g, int32_t* state = nullptr)
{
    const NODE_AT pack = Node_at(rfgn_pack, g);
    if (!pack.slot)
        return false;
    const int32_t s = Gn_node_state(pack.address);
    if (state)
        *state = s;
    return s != STATE_ONLINE;
}

int32_t Row_byte(int32_t pnum, int32_t row) { return In(row, 1, CLIST_SIZE) ? Db_getval(pnum, row) : 0; }

}  // namespace

// The circuit's type decides which address parameter names the node of case k, and the node's name
// becomes the text. Only the own-sensors branch passes value on; the other branches leave it as it
// was.
char* Format_float_case_name(char* out, size_t size, int32_t rack, int32_t g, int32_t c, int32_t k, int32_t* value)
{
    if (!out || size == 0)
        return out;
    char name[NAME_SIZE];
    switch (Db_getval_of<rfct_type>(g, c)) {
    case RFCT_TYPE_OWN_SENSORS:
        return Fixture_name(out, size, rack, g, c, value);
    case RFCT_TYPE_N59X_CASE_CTRL: return Format_text(out, size, "%s", Octl_name_text(name, sizeof name, Node_at(rf59_addr, g, c, k).slot));
    case RFCT_TYPE_NOT_AVAILABLE: return Format_text(out, size, "%s", Octl_name_text(name, sizeof name, Node_at(rfjt_addr, g, c, k).slot));
    case RFCT_TYPE_DERU: return Format_text(out, size, "%s", Octl_name_text(name, sizeof name, Node_at(rfdm_addr, g, c, k).slot));
    case RFCT_TYPE_RUZ: return Format_text(out, size, "%s", Octl_name_text(name, sizeof name, Node_at(rfdc_addr, g, c, k).slot));
    case RFCT_TYPE_GENERIC: {
        // The device is judged by the node on case 1, also when another case is asked for. Without
        // a device slot there is no category to read, and the circuit shows as not used.
        const int32_t first = Node_at(rfgn_addr, g, c, 1).slot;
        if (!Has_slot(first))
            return Format_text(out, size, "%s", Phrase(FPH_Not_Used));
        // A multi-evaporator device serves all the circuit's cases from one node, so the node on
        // case 1 then stands for every k.
        const bool multi = (Dev_category(&device_slot[Slot_of(first) - 1], 1) & DEV_CATEGORY2_MULTI_EVAP) != 0;
        const int32_t node = Node_at(rfgn_addr, g, c, multi ? 1 : k).slot;
        if (!node)
            return Format_text(out, size, "%s", Phrase(FPH_Error));
        char description[NAME_SIZE] = {};
        constexpr int32_t SECTIONS = 4;
        // The node stores four section descriptions, picked by case number; a case beyond 4 has
        // none and falls through to the node's name.
        if (In(k, 1, SECTIONS))
            Text_field(description, sizeof description, pv::octl_description(node - 1, k - 1), sizeof pv::octl_description(0, 0));
        // A description entered for the section wins over the names built below.
        if (description[0])
            return Format_text(out, size, "%s", description);
        // The node's name is shared by all its evaporators, so a letter tells them apart: case 1
        // gives 'a', case 3 gives 'c'. A case outside 1-26 gives 'a'.
        if (multi)
            return Format_text(out, size, "%s %c", Octl_name_text(name, sizeof name, first), 'a' + (k >= 1 && k <= 26 ? k - 1 : 0));
        return Format_text(out, size, "%s", Octl_name_text(name, sizeof name, Node_at(rfgn_addr, g, c, k).slot));
    }
    default:
        return Format_text(out, size, "%s", Phrase(FPH_Error));
    }
}

// Gives the one line that says what the suction group floats on, or why it does not float. The
// tests run from the widest cause to the narrowest (scan, pack, offline limit, no cases), and the
// first that holds supplies the text, so their order sets which cause the user sees.
char* Format_gte_name_and_status(char* out, size_t size, int32_t rack, int32_t g, int32_t* value)
{
    if (!out || size == 0)
        return out;
    const int32_t c = Group_byte(rfct_mlc_circuit, g), k = Group_byte(rfct_mlc_case, g);
    const bool generic_pack = Db_getval_of<refr_type_of_rack>(rack) == REFR_TYPE_OF_RACK_GENERIC;
    const int32_t included = Group_byte(rfsg_mlc_num_cases_included, g);
    const int32_t offline = Group_byte(rfsg_mlc_num_cases_offline, g);
    // With a threshold of 3, three offline cases are enough; with 2 cases included, both being
    // offline is enough too. It is also true when both counts are 0, but on a generic pack that
    // case has returned as no cases selected before the flag is used.
    const bool stop_float = offline >= Group_byte(rfsg_num_cases_off_for_no_po, g) || offline == included;
    // The time still to run before floating stops: a delay of 30 with 12 minutes already past the
    // threshold leaves 18.
    const int32_t minutes_left = Group_byte(rfsg_offline_dly_for_no_po, g) - (In(g, 1, 5) ? Db_getval(rfsg_mins_past_offline_thresh, g) : 0);
    // An I/O scan hides the other causes for both kinds of pack.
    if (Db_getval(syst_io_network_status) != IO_NETWORK_IDLE)
        return Format_text(out, size, "%s - %s", Phrase(FPH_No_float), Phrase(FPH_I_O_scan_in_progress));
    if (generic_pack) {
        if (Pack_not_online(g))
            return Format_text(out, size, "%s - %s", Phrase(FPH_No_float), Phrase(FPH_Pack_offline));
        if (Group_byte(rfsg_over_offline_thresh, g))
            return Format_text(out, size, "%s - %s", Phrase(FPH_No_float), Phrase(FPH_Exceeds_offline_limit));
        if (included == 0)
            return Format_text(out, size, "%s - %s", Phrase(FPH_No_float), Phrase(FPH_No_cases_selected));
        // Circuit 0 and case 0 together mean that no case leads the group, so the line speaks of
        // floating up and needs no case name.
        if (c == 0 && k == 0) {
            if (stop_float)
                return Format_text(out, size, "%s (%s %d %s)", Phrase(FPH_Floating_up), Phrase(FPH_stop_float_in),
                                   static_cast<int>(minutes_left), Phrase(FPH_minutes));
            return Format_text(out, size, "%s", Phrase(FPH_Float_up__all_satisfied_));
        }
    } else if (c == 0 && k == 0) {
        return Format_text(out, size, "%s", Phrase(FPH_Float_up__all_satisfied_));
    }
    char name[NAME_SIZE];
    // This must stay ahead of the return below, which leaves the name out: the call is also what
    // hands value to Fixture_name on an own-sensors circuit.
    Format_float_case_name(name, sizeof name, rack, g, c, k, value);
    if (generic_pack && stop_float)
        return Format_text(out, size, "%s (%s %d %s)", Phrase(FPH_Floating), Phrase(FPH_stop_float_in),
                           static_cast<int>(minutes_left), Phrase(FPH_minutes));
    return Format_text(out, size, "%s %s", Phrase(FPH_Float_based_on), name);
}

char* Format_circuit_or_case_name(char* out, size_t size, int32_t rack, int32_t g, int32_t row, int32_t* value)
{
    if (!out || size == 0)
        return out;
    // A row with neither circuit nor case stands for the group as a whole, and shows its float
    // state in place of a name.
    const int32_t c = Row_byte(list_circ, row), k = Row_byte(list_case, row);
    if (c == 0 && k == 0) {
        if (Db_getval_of<refr_type_of_rack>(rack) != REFR_TYPE_OF_RACK_GENERIC)
            return Format_text(out, size, "%s", Phrase(FPH_Float_up_all_OK));
        if (Pack_not_online(g) || Group_byte(rfsg_over_offline_thresh, g))
            return Format_text(out, size, "%s", Phrase(FPH_No_float));
        if (Group_byte(rfsg_mlc_num_cases_included, g) == 0)
            return Format_text(out, size, " %s", Phrase(FPH_No_float));
        return Format_text(out, size, "%s", Phrase(FPH_Float_up_all_OK));
    }
    return Format_float_case_name(out, size, rack, g, c, k, value);
}

char* Format_gte_value(char* out, size_t size, int32_t g, int32_t row)
{
    if (!out || size == 0)
        return out;
    const int32_t c = Row_byte(list_circ, row);
    // The row is tested first because pvn::list_nodetype is read directly, without the check
    // Row_byte makes. A generic circuit whose case 1 has no device shows as not applicable.
    const bool no_device = In(row, 1, CLIST_SIZE) && pvn::list_nodetype(row) == BDPT_KIND_GN && !Has_slot(Node_at(rfgn_addr, g, c, 1).slot);
    if (no_device || Db_getval(rfct_mlc_include_circuit, g, c) == 0)
        return Format_text(out, size, "%s", Phrase(FPH_N_A));
    // Choices 1 to 3 are a day, a week and 30 days in minutes. Any other choice gives 0 minutes,
    // which the next lines turn into a share of 0 instead of dividing by it.
    static constexpr int32_t PERIOD_MINUTES[] = {0, 1440, 10080, 43200};
    const int32_t period = Db_getval(rfct_mlc_time_length);
    const int32_t minutes = In(period, 1, 3) ? PERIOD_MINUTES[period] : 0;
    // A row that was in control for 720 minutes of a 1440-minute period gives 0.5, shown as 50.0%.
    double share = minutes ? static_cast<double>(In(row, 1, CLIST_SIZE) ? Db_getval(list_time, row) : 0) / minutes : 0.0;
    // The logged time may exceed the period, and the share is held at 100%.
    share = std::min(share, 1.0);
    return Format_text(out, size, "%3.1f%%", share * 100.0);
}

// Returns 1 with an empty text when nothing speaks against the row, and 0 with the reason in out
// when something does. A circuit left out of the float control gives 0 without a text. out may be
// null when only the result is wanted, which is why the text is built in a local buffer first.
int32_t Format_gte_bar(char* out, size_t size, int32_t rack, int32_t g, int32_t row)
{
    if (out && size > 0)
        out[0] = '\0';
    if (Db_getval_of<refr_type_of_rack>(rack) != REFR_TYPE_OF_RACK_GENERIC)
        return 1;
    char text[NAME_SIZE] = {};
    int32_t result = 1;
    const int32_t c = Row_byte(list_circ, row), k = Row_byte(list_case, row);
    if (c != 0 || k != 0) {
        if (Db_getval(rfct_mlc_include_circuit, g, c) == 0)
            return 0;
        // A position outside the ranges gets -1, which matches neither state below and so leaves
        // the result at 1. An error state of the node does the same.
        const int32_t s = In(g, 1, 5) && In(c, 1, 40) && In(k, 1, 15) ? Circuit_node_status(g, c, k) : -1;
        if (s == STATE_STARTUP || s == STATE_OFFLINE) {
            Format_text(text, sizeof text, " %s %s", Phrase(FPH_Case), Phrase(s == STATE_STARTUP ? FPH_Startup : FPH_Offline));
            result = 0;
        }
    } else {
        // Preset because Pack_not_online leaves it alone when the group has no pack.
        int32_t state = STATE_ONLINE;
        if (Pack_not_online(g, &state)) {
            // Any state but starting up is worded as offline here, the error states included.
            Format_text(text, sizeof text, " %s %s", Phrase(FPH_Pack), Phrase(state == STATE_STARTUP ? FPH_Startup : FPH_Offline));
            result = 0;
        } else if (Group_byte(rfsg_over_offline_thresh, g)) {
            Format_text(text, sizeof text, " %d %s", static_cast<int>(Group_byte(rfsg_mlc_num_cases_offline, g)),
                        Phrase(FPH_cases_offline));
            result = 0;
        } else if (Group_byte(rfsg_mlc_num_cases_included, g) == 0) {
            Format_text(text, sizeof text, " %s", Phrase(FPH_No_cases_selected));
            result = 0;
        }
    }
    if (out && size > 0)
        Format_text(out, size, "%s", text);
    return result;
}

// ---------------------------------------------------------------------------------------------
// Drive and pack grids.

namespace {
constexpr int32_t GROUPS = DIM_SIZE_SG, DRIVES = DIM_SIZE_RFDRV;

// One row of a grid: where the node is assigned and the address it is sorted by. drive is 0 for a
// pack.
struct GRID_NODE {
    int32_t sg;
    int32_t drive;
    uint16_t addr;
};

// The elements of rfgn_drive (drive 1-3) or rfgn_pack (drive 0) whose node has a device slot.
int32_t Grid_nodes(GRID_NODE* out, bool drives, bool sorted)
{
    // The caller's array must hold GROUPS * DRIVES entries for drives and GROUPS for packs, since
    // nothing here limits n. Unsorted, the rows come out by group and then by drive.
    int32_t n = 0;
    for (int32_t g = 1; g <= GROUPS; ++g)
        for (int32_t d = 1; d <= (drives ? DRIVES : 1); ++d) {
            BDPT_REC rec{};
            const int32_t status = drives ? Db_getbp(&rec, rfgn_drive, g, d) : Db_getbp(&rec, rfgn_pack, g);
            if (status != DB_AOK || !Has_slot(rec.point))
                continue;
            // A free address has no place in an order by address, so the sorted list can be
            // shorter than the unsorted one. A row number is therefore valid only with the same
            // sorted flag.
            if (sorted && rec.addr == BDPT_SLOT_FREE)
                continue;
            out[n++] = GRID_NODE{g, drives ? d : 0, rec.addr};
        }
    // The stable sort keeps nodes with equal addresses in group and drive order, so a row keeps
    // its node from call to call.
    if (sorted)
        std::stable_sort(out, out + n, [](const GRID_NODE& a, const GRID_NODE& b) { return a.addr < b.addr; });
    return n;
}
}  // namespace

int32_t Drive_grid_row_position(int32_t row, int32_t* sg, int32_t* drive, bool sorted)
{
    GRID_NODE nodes[GROUPS * DRIVES];
    const int32_t n = Grid_nodes(nodes, true, sorted);
    // Rows count from 0. An empty list makes the upper bound -1, so every row fails, and a failed
    // row leaves sg and drive unchanged.
    if (!In(row, 0, n - 1))
        return 0;
    if (sg)
        *sg = nodes[row].sg;
    if (drive)
        *drive = nodes[row].drive;
    return 1;
}

int32_t Pack_grid_row_position(int32_t row, int32_t* sg, bool sorted)
{
    GRID_NODE nodes[GROUPS];
    const int32_t n = Grid_nodes(nodes, false, sorted);
    if (!In(row, 0, n - 1))
        return 0;
    if (sg)
        *sg = nodes[row].sg;
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Generic-node values.

namespace {
constexpr int32_t SPECIAL_DRIVE_PARM_FIRST = 4, SPECIAL_DRIVE_PARM_LAST = 7;
constexpr double DRIVE_OFF_VALUE_1 = 100.0, DRIVE_OFF_VALUE_2 = 212.0;
constexpr int32_t VALUE_WIDTH = 8;
constexpr char DROP_NOT_FOUND[] = "erx";


// The special drive shows parameters 4 to 7 as off while they read 100.0 or 212.0.
bool Drive_off_value(int32_t slot, int32_t parm, int32_t node)
{
    // slot, parm and node count from 0 here, while Dev_is_special_drive takes the slot from 1. The
    // range check also protects the value read below.
    if (!Dev_is_special_drive(slot + 1) || !In(parm, SPECIAL_DRIVE_PARM_FIRST, SPECIAL_DRIVE_PARM_LAST) || !In(node, 0, NODE_SLOTS - 1))
        return false;
    // The comparison is exact and made in stored units, so the user's choice of display units
    // cannot change which values read as off.
    const double v = Dev_parm_to_float(pv::octl_generic_value(node, parm), slot, parm, DEV_UNITS_STORED);
    return v == DRIVE_OFF_VALUE_1 || v == DRIVE_OFF_VALUE_2;
}

// The drop-list text of the node's value, "erx" when the list has none.
void Drop_text(char* out, size_t size, int32_t slot, int32_t parm, int32_t node)
{
    const int32_t list = device_slot[slot].parm[parm].enum_list;
    // enum_list counts from 1, with 0 for no list, so callers test it first; Gn_drop_list_index
    // takes the list from 0, while Dev_drop_text gets the stored number.
    const int32_t k = Gn_drop_list_index(slot, list - 1, parm, node);
    if (k == GN_NO_DROP_ENTRY)
        Format_text(out, size, "%s", DROP_NOT_FOUND);
    else
        Dev_drop_text(out, static_cast<int32_t>(size), slot + 1, list, k);
}
}  // namespace

char* Format_gn_param_units(char* out, size_t size, int32_t slot, int32_t parm, int32_t node)
{
    if (!out || size == 0)
        return out;
    out[0] = '\0';
    if (!In(slot, 0, DEVICE_SLOT_COUNT - 1) || !In(parm, 0, DEVICE_PARM_COUNT - 1))
        return out;
    const DEVICE_PARM& p = device_slot[slot].parm[parm];
    // On/off values and the off text of the special drive carry no unit; the empty text set above
    // stands.
    if (p.type == DEV_PARM_BOOL || Drive_off_value(slot, parm, node))
        return out;
    return Format_text(out, size, "%s", Unit_text(Dev_unit_code_shown(p.unit_class)));
}

// Writes one generic-node value into the shared field value area, both as a number and as text,
// and reports how the field is shown. The device's parameter type picks the branch. A drop list
// replaces the number's text, while the number itself stays available in the field.
void Format_gn_field_value(int32_t node, int32_t slot, int32_t parm, int32_t* display_kind)
{
    char text[FV_TEXT_SIZE] = {};
    // The not-applicable text goes to the field, but *display_kind keeps the caller's value, so it
    // should be set before the call.
    if (!In(slot, 0, DEVICE_SLOT_COUNT - 1) || !In(parm, 0, DEVICE_PARM_COUNT - 1) || !In(node, 0, NODE_SLOTS - 1)) {
        Fv_text(Phrase(FPH_N_A));
        return;
    }
    const DEVICE_PARM& p = device_slot[slot].parm[parm];
    const int32_t v = pv::octl_generic_value(node, parm);
    int32_t kind = DISPLAY_KIND_TEXT;
    switch (p.type) {
    case 'B':
        Fv_int(v != 0, 0);
        if (p.enum_list) {
            Drop_text(text, sizeof text, slot, parm, node);
        } else {
            Format_text(text, sizeof text, "%8.8s", List_entry_text(LIS_OFF_ON, v != 0));
            // Names the built-in Off/On list for the field. A parameter with its own drop list
            // does not set this.
            if (global_v_fld)
                global_v_fld->phrase_id = LIS_OFF_ON;
        }
        kind = DISPLAY_KIND_LIST;
        break;
    case 'C': case 'D': case 'I': case 'L': case 'S': case 'W':
        // Fv_int stores the raw value first. With a drop list it stays, as the list is matched on
        // the raw value; without one, the value converted to display units replaces it below.
        Fv_int(v, FV_MIN_NONE);
        if (p.enum_list) {
            Drop_text(text, sizeof text, slot, parm, node);
        } else {
            const int32_t shown = Dev_parm_int_to_display(v, slot, parm, DEV_UNITS_DISPLAY);
            Format_text(text, sizeof text, "%8d", static_cast<int>(shown));
            field_value.mmi_fld_value.i = shown;
        }
        kind = DISPLAY_KIND_INT;
        break;
    case 'F': {
        // decimals goes in as the field width of 8 and comes back as the number of decimals shown,
        // negative for the no-value marker.
        int32_t decimals = VALUE_WIDTH;
        const double value = Dev_parm_format(v, slot, parm, DEV_UNITS_DISPLAY, text, sizeof text, &decimals);
        // Tested after formatting so that the off text replaces the number already written; the
        // break then skips the numeric value and its limits.
        if (Drive_off_value(slot, parm, node)) {
            Format_text(text, sizeof text, "%s", Phrase(FPH_Off));
            kind = DISPLAY_KIND_TEXT;
            break;
        }
        field_value.mmi_fld_value.d = value;
        // The kind carries the number of decimals, at least one: 2 decimals give FV_FLOAT + 2, and
        // 0 give FV_FLOAT + 1.
        field_value.mmi_fld_kind = FV_FLOAT + (decimals > 0 ? decimals : 1);
        field_value.mmi_fld_flag = FV_NO_MIN;
        field_value.mmi_fld_max = FV_NO_MAX;
        // The no-value marker, or a value wider than the field, shows "NaN".
        if (decimals < 0 || static_cast<int32_t>(std::strlen(text)) > VALUE_WIDTH)
            Format_text(text, sizeof text, "%s", Phrase(FPH_NaN));
        kind = DISPLAY_KIND_REAL;
        break;
    }
    default:
        // A parameter of an unknown type leaves the field and *display_kind untouched.
        return;
    }
    Fv_text(text);
    if (display_kind)
        *display_kind = kind;
}

// ---------------------------------------------------------------------------------------------
// Schedules.

namespace {
constexpr int32_t MINUTES_PER_DAY = 1440;
constexpr int32_t SCHED_RELATIVE = 11;
constexpr int32_t SCHED_COUNT = 12;
constexpr int32_t DAY_BITS = 0x7f, LAST_DAY_BIT = 0x40, FIRST_DAY_BIT = 0x01;
constexpr int32_t NO_LATEST_END = 0, NO_EARLIEST_START = 2400;
constexpr int32_t LINE_PREVIOUS = 0, LINE_CURRENT = 2, LINE_NEXT = 3;
constexpr int32_t TIME_LAYOUT_HHMM = 7, HHMM_CHARS = 5;

// Clock numbers must be turned into minutes before any arithmetic: 1330 becomes 13 * 60 + 30 =
// 810.
int32_t Hhmm_minutes(int32_t hhmm) { return hhmm / 100 * 60 + hhmm % 100; }
// A signed hhmm offset in minutes.
int32_t Offset_minutes(int32_t hhmm) { return hhmm < 0 ? -Hhmm_minutes(-hhmm) : Hhmm_minutes(hhmm); }

// Each weekday is one bit, and the ring closes: the day after 0x40 is 0x01, and the day before
// 0x01 is 0x40.
int32_t Next_day_bit(int32_t d) { return d == LAST_DAY_BIT ? FIRST_DAY_BIT : (d << 1) & DAY_BITS; }
int32_t Previous_day_bit(int32_t d) { return d == FIRST_DAY_BIT ? LAST_DAY_BIT : d >> 1; }

void Time_text(char* out, size_t size, int32_t minute, const char** mark)
{
    *mark = "";
    // Relative schedules can reach into a neighbouring day. Minute 1500 becomes 60, shown as one
    // o'clock with "(T)"; minute -30 becomes 1410, half past eleven at night with "(Y)".
    if (minute >= MINUTES_PER_DAY) {
        minute -= MINUTES_PER_DAY;
        *mark = "(T)";
    } else if (minute < 0) {
        minute += MINUTES_PER_DAY;
        *mark = "(Y)";
    }
    // The step above moves the time by one day at most, so a minute still outside the day is held
    // at its edge before it goes into the narrow hour and minute fields.
    minute = std::clamp(minute, 0, MINUTES_PER_DAY - 1);
    DATE_TIME dt{};
    dt.hour = static_cast<uint8_t>(minute / 60);
    dt.minute = static_cast<uint8_t>(minute % 60);
    dt.day = 1;
    dt.month = 1;
    const int32_t h24 = pv::syst_mmiunits_time();
    Format_date_time(out, size, &dt, TIME_LAYOUT_HHMM, pv::syst_mmiunits_date(), h24);
    // A 24-hour time is cut to hh:mm; a 12-hour time keeps what follows the digits.
    if (h24 && std::strlen(out) > HHMM_CHARS)
        out[HHMM_CHARS] = '\0';
}
}  // namespace

char* Format_sched_event_line(char* out, size_t size, int32_t kind, int32_t number, int32_t start, int32_t stop)
{
    // A schedule number below 1 leaves out unchanged, whereas an unknown kind, tested further
    // down, empties it.
    if (!out || size == 0 || number < 1)
        return out;
    out[0] = '\0';
    const MMI_ID phrase = kind == LINE_PREVIOUS ? FPH_Previous : kind == LINE_CURRENT ? FPH_Current : kind == LINE_NEXT ? FPH_Next : 0;
    if (!phrase)
        return out;
    char a[16], b[16], p[16];
    const char *ma, *mb;
    Time_text(a, sizeof a, start, &ma);
    Time_text(b, sizeof b, stop, &mb);
    return Format_text(out, size, "%-8.8s:  %s%s  %s  %s%s", Column(p, sizeof p, Phrase(phrase), 8), a, ma, Phrase(FPH_To), b, mb);
}

// Goes once through the zone's schedules. In current mode the first one running returns its line
// at once; otherwise the loop remembers the one that ended last and the one that starts soonest.
// With none running, current mode falls back to the previous one, and next mode gives the next one
// or an empty text.
char* Format_sched_event(char* out, size_t size, const DIMS_VECTOR& sel, int32_t mode)
{
    if (!out || size == 0)
        return out;
    out[0] = '\0';
    const int32_t z = sel[DK_LZ];
    const int32_t now = pv::syst_current_day_min();
    const int32_t day_word = pv::syst_current_bit_day();
    // The low byte is today's weekday bit, matched with a schedule's days; the byte above it holds
    // the holiday bits, matched with its holidays.
    const int32_t d = day_word & 0xff, h = (day_word >> 8) & 0xff;
    const int32_t holiday = Current_holiday_number();
    int32_t open = 0, close = 0;
    // On a holiday its own opening hours replace the weekday's as the base of relative schedules.
    if (holiday) {
        open = Hhmm_minutes(Db_getval(syst_hol_open_time, holiday));
        close = Hhmm_minutes(Db_getval(syst_hol_close_time, holiday));
    } else {
        open = Hhmm_minutes(Db_getval(syst_building_hours_open, pv::syst_current_dow()));
        close = Hhmm_minutes(Db_getval(syst_building_hours_closed, pv::syst_current_dow()));
    }
    int32_t scheds = Db_getval(lite_num_of_scheds, z);
    scheds = std::clamp(scheds, 0, SCHED_COUNT);
    // The start values let the first candidate win: no end lies before minute 0, and 2400 is above
    // every minute of a day.
    int32_t prev = 0, prev_end = NO_LATEST_END, prev_a = 0;
    int32_t next = 0, next_start = NO_EARLIEST_START, next_b = 0;
    for (int32_t i = 1; i <= scheds; ++i) {
        const int32_t type = Db_getval(lite_sched_type, z, i);
        const int32_t days = Db_getval(lite_sched_days, z, i), hdays = Db_getval(lite_sched_hdays, z, i);
        const bool today = (d & days) != 0 || (h & hdays) != 0;
        int32_t a, b;
        bool active = false;
        if (type == SCHED_RELATIVE) {
            // Relative times are offsets from the opening and closing hours: an opening at 480
            // with an offset of -30 starts at 450. The sum may fall below 0 or past 1439.
            a = open + Offset_minutes(Db_getval(lite_sched_ontime, z, i));
            b = close + Offset_minutes(Db_getval(lite_sched_offtime, z, i));
            // A schedule not due today can still be running. One for tomorrow with a start of -30
            // is on from minute 1410 today, and one of yesterday with an end of 1500 is on up to
            // minute 60.
            if (!today)
                active = (a < 0 && (Next_day_bit(d) & days) && now >= a + MINUTES_PER_DAY) ||
                         (b > MINUTES_PER_DAY - 1 && (Previous_day_bit(d) & days) && now <= b - MINUTES_PER_DAY);
        } else {
            // Fixed times are looked at only on the schedule's own days, so nothing below needs
            // them on other days.
            if (!today)
                continue;
            a = Hhmm_minutes(Db_getval(lite_sched_ontime, z, i));
            b = Hhmm_minutes(Db_getval(lite_sched_offtime, z, i));
        }
        // The start minute belongs to the window and the stop minute does not. A start after the
        // stop means the window spans midnight: 2200 to 0600 is 1320 to 360, on at minute 1400 and
        // at minute 100.
        if (today)
            active = a <= b ? a <= now && now < b : now >= a || now < b;
        if (active && mode == SCHED_EVENT_CURRENT)
            return Format_sched_event_line(out, size, LINE_CURRENT, i, a, b);
        // A relative schedule that does not run today is no candidate: it has no times today.
        if (!today || active)
            continue;
        // On equal ends the higher-numbered schedule wins because of >=; on equal starts the
        // lower-numbered one wins below because of <.
        if (now >= b && b >= prev_end) {
            prev = i, prev_end = b, prev_a = a;
        }
        if (now < a && a < next_start) {
            next = i, next_start = a, next_b = b;
        }
    }
    if (mode == SCHED_EVENT_CURRENT) {
        if (prev)
            return Format_sched_event_line(out, size, LINE_PREVIOUS, prev, prev_a, prev_end);
        // Holiday bits in the day word add the holiday to the message, so the user sees why the
        // usual schedules are absent.
        if (h)
            return Format_text(out, size, " %s - %s", Phrase(FPH_Holiday), Phrase(FPH_No_schedule_active_today));
        return Format_text(out, size, "   %s", Phrase(FPH_No_schedule_active_today));
    }
    if (mode == SCHED_EVENT_NEXT && next)
        return Format_sched_event_line(out, size, LINE_NEXT, next, next_start, next_b);
    return out;
}

// ---------------------------------------------------------------------------------------------
// History table.

namespace {
constexpr int32_t LDP_COUNT = 600;
constexpr int32_t NARROW_CHARS = 5;
constexpr int32_t NARROW_MIN = -9999;
constexpr int32_t DATA_TYPE_INT = 0, DATA_TYPE_TENTHS = 2, DATA_TYPE_TENTHS2 = 15;
constexpr int32_t ROW_ON_OFF = 2, ROW_LIST = 4, ROW_LIST2 = 5, ROW_PPM = 20;
constexpr int32_t RTC_CO2_FIELD = 10;
constexpr int32_t STATUS_59X_FIELD = 1, STATUS_DM_FIELD = 7, STATUS_BITS = 6;
// The order is the bit order of the status value, as the loop at the end of
// Format_hist_current_value indexes it by bit number.
constexpr MMI_ID STATUS_WORDS[STATUS_BITS] = {FPH_Refrg, FPH_Dfrst, FPH_DrpDn, FPH_FnDly, FPH_CsCln, FPH_CsOff_status};

// Both numbers count from 1: the logged point and which of its parameter's arguments is wanted.
int32_t Arg(int32_t a, int32_t k) { return pv::hist_ldp_param_args(a - 1, k - 1); }


// The analog point is a leak detector's or a miscellaneous input's shown in ppm.
bool Point_in_whole_units(int32_t point, int32_t row)
{
    // The analog point's owner tells its use, as the logged parameter is the same for every analog
    // point. A point outside 1-255 has owner 0.
    const int32_t owner = In(point, 1, 255) ? pv::boot_anlg_pnum(point - 1) : 0;
    return owner == glob_leak_detect || (owner == mis_si && row == ROW_PPM);
}

bool Generic_meter(int32_t node)
{
    const int32_t slot = Slot_of(node);
    return In(slot, 1, DEVICE_SLOT_COUNT) && Dev_category(&device_slot[slot - 1], 0) == DEV_CATEGORY1_METER;
}

double Real_in_row(double v, int32_t row)
{
    // Only pressure, temperature and temperature-difference rows follow the user's units; the rest
    // pass through unchanged.
    return row == DBT_F2PSI || row == DBT_F2DEGF || row == DBT_F2DEGFD ? Units_to_display_d(v, row) : v;
}
}  // namespace

// Fits a whole number into five characters by holding it at the nearest end: 123456 gives 99999
// and -12345 gives -9999.
char* Hist_narrow_int(char* out, size_t size, int64_t value)
{
    char text[32];
    Format_text(text, sizeof text, "%5lld", static_cast<long long>(value));
    if (std::strlen(text) > NARROW_CHARS)
        Format_text(text, sizeof text, value < NARROW_MIN ? "-9999" : "99999");
    return Format_text(out, size, "%s", text);
}

// Gives up decimals before digits. With "%5.3f", 123.456 is too long and becomes 123.5; 12345.6 is
// too long in both forms and becomes 12346.
char* Hist_narrow_real(char* out, size_t size, double value, const char* format)
{
    // The given form, then one decimal, then the rounded whole number.
    for (const char* f : {format, "%5.1f"}) {
        char text[64];
        Format_text(text, sizeof text, f, value);
        if (std::strlen(text) <= NARROW_CHARS)
            return Format_text(out, size, "%s", text);
    }
    return Hist_narrow_int(out, size, Saturate_round(value));
}

// Writes one cell of the history table. It finds the logged point behind the row, reads the sample
// of the column, decides from data type, unit row and parameter whether that is a whole number, a
// real or a ready text, and formats it once at the end. Status fields then replace the number by a
// word.
char* Format_hist_current_value(char* out, size_t size, int32_t row, int32_t column, bool narrow)
{
    if (!out || size == 0)
        return out;
    const int32_t view = pv::hist_disp_auto_view();
    // A row outside 1-5 gives point 0 and returns below, so row - 1 is a valid index from there
    // on.
    const int32_t a = In(row, 1, 5) && In(view, 0, 1) ? pv::hist_disp_dp(row - 1, view) : 0;
    // A creation time of 0 marks a point that is not in use, whose other settings must not be read
    // as current.
    if (!In(a, 1, LDP_COUNT) || pv::hist_ldp_create_time(a - 1) == 0)
        return Format_text(out, size, " -----");
    const int32_t s = In(column, 1, 60) ? pv::hist_disp_sample_buf(row - 1, column - 1) : 0;
    // The marks are sample values far below any reading and must be caught before scaling, which
    // would turn them into ordinary numbers.
    if (s < HIST_MARK_LIMIT)
        return Format_hist_sentinel_text(out, size, s);
    const int32_t data_type = pv::hist_ldp_data_type(a - 1);
    const int32_t type_row = pv::hist_ldp_param_type(a - 1);
    const int32_t pnum = pv::hist_ldp_param_num(a - 1);
    char text[64] = {};
    // What the value is shown as: a whole number, a real or a text already written.
    enum { AS_INT, AS_REAL, AS_TEXT } form = AS_INT;
    // A whole number shows the raw sample unless a branch below scales it.
    int64_t whole = s;
    double real = 0.0;
    const char* real_format = "%5.1f";
    if (data_type == DATA_TYPE_INT) {
        if (type_row == ROW_ON_OFF) {
            Format_text(text, sizeof text, "%s", Phrase(s ? FPH_On : FPH_Off));
            form = AS_TEXT;
        } else if (type_row == ROW_LIST || type_row == ROW_LIST2) {
            // A sample outside the parameter's list leaves the text unwritten, so the error phrase
            // goes in its place.
            if (!Copy_list_item_phrase(text, sizeof text, s, Db_list_id_of(pnum, 0)))
                Format_text(text, sizeof text, "%s", Phrase(FPH_Error));
            form = AS_TEXT;
        }
    } else if (data_type == DATA_TYPE_TENTHS && pnum == anlg_current_value && Point_in_whole_units(Arg(a, 1), type_row)) {
        // Stored in tenths but shown whole: 4237 becomes 423, the last digit dropped and not
        // rounded.
        whole = s / 10;
    } else if (data_type == DATA_TYPE_TENTHS && pnum == octl_rtc_current_value && Arg(a, 2) == RTC_CO2_FIELD &&
               Rtc_node_shows_ppm(Arg(a, 1))) {
        // This field's sample is shown undivided when the node reports ppm, although its data type
        // says tenths.
        whole = s;
    } else if ((data_type == DATA_TYPE_TENTHS || data_type == DATA_TYPE_TENTHS2) && pnum == octl_generic_value) {
        if (Generic_meter(Arg(a, 1))) {
            // A meter's sample has its own number of decimals, so it arrives as finished text. If
            // that is too long for a narrow cell, the value returned with it is formatted again as
            // a real, where decimals can be dropped.
            real = Format_hist_sample_value(text, sizeof text, a, s);
            form = AS_TEXT;
            if (narrow && std::strlen(text) > NARROW_CHARS)
                form = AS_REAL;
        } else {
            real = Real_in_row(s / 10.0, type_row);
            form = AS_REAL;
        }
    } else if (data_type == DATA_TYPE_TENTHS || data_type == DATA_TYPE_TENTHS2) {
        real = Hist_value_float(s, a);
        form = AS_REAL;
        if (pnum == emon_wnp_pfavg) {
            // This value is shown as a fraction: 95.0 becomes 0.950.
            real /= 100.0;
            real_format = "%5.3f";
        }
    } else if (pnum == octl_generic_value) {
        // The sample is a whole number here. It is taken to tenths so that the unit conversion
        // keeps one digit of precision, and the saturating conversion holds a sample too large to
        // multiply.
        int32_t tenths = Saturate_trunc(static_cast<double>(s) * 10.0);
        if (type_row == DBT_F2DEGF && pv::syst_mmiunits_temp() == 4)
            tenths = Tenths_degf_to_degc(tenths);
        else if (type_row == DBT_F2PSI && pv::syst_mmiunits_pres() == 2)
            tenths = Tenths_psi_to_bar(tenths);
        else if (type_row == DBT_F2DEGFD && pv::syst_mmiunits_temp() == 4)
            tenths = Tenths_dlt_degf_to_degc(tenths);
        // Rounds to the nearest whole number, halves away from zero: 455 tenths give 46 and -455
        // give -46. The wider type keeps the added 5 from overflowing.
        whole = tenths >= 0 ? (static_cast<int64_t>(tenths) + 5) / 10 : (static_cast<int64_t>(tenths) - 5) / 10;
    }
    switch (form) {
    case AS_INT:
        if (narrow)
            Hist_narrow_int(text, sizeof text, whole);
        else
            Format_text(text, sizeof text, "%5lld", static_cast<long long>(whole));
        break;
    case AS_REAL:
        if (narrow)
            Hist_narrow_real(text, sizeof text, real, real_format);
        else
            Format_text(text, sizeof text, real_format, real);
        break;
    case AS_TEXT:
        break;
    }
    const bool status_59x = pnum == octl_59_current_value && Arg(a, 2) == STATUS_59X_FIELD;
    const bool status_dm = pnum == octl_dm_current_value && Arg(a, 2) == STATUS_DM_FIELD;
    // A sample without status bits reads as offline for this field; the other status field then
    // keeps its number from above.
    if (status_dm)
        Format_text(text, sizeof text, "%s", Phrase(FPH_OffLn));
    if (status_59x || status_dm)
        for (int32_t bit = STATUS_BITS - 1; bit >= 0; --bit)
            if (s & (1 << bit)) {
                Format_text(text, sizeof text, "%s", Phrase(STATUS_WORDS[bit]));
                break;
            }
    return Format_text(out, size, "%s", text);
}

// Reads hh:mm, or hh:mm:ss when second is given, with A or P after it on a 12-hour clock. Blanks
// may stand around the parts but not inside the digits. The results are stored only when the whole
// text fits, so a failed read leaves the caller's values alone.
bool Time_of_day_from_text(const char* text, bool h24, int32_t* hhmm, int32_t* second)
{
    constexpr int32_t HOURS_PER_HALF_DAY = 12;
    constexpr int32_t HOURS_PER_DAY = 24;
    constexpr int32_t MINUTES_PER_HOUR = 60;
    constexpr int32_t SECONDS_PER_MINUTE = 60;
    constexpr int32_t HHMM_HOUR = 100;
    constexpr int32_t HOUR_DIGITS_MAX = 2;
    constexpr int32_t MINUTE_DIGITS = 2;
    if (!text)
        return false;
    const char* p = text;
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    auto skip_blanks = [&] {
        while (*p == ' ')
            ++p;
    };
    // Exactly two digits below `limit` after a colon.
    auto colon_pair = [&](int32_t limit, int32_t* out) {
        // p moves on even when the colon is missing, possibly past the terminator, so the caller
        // must give up at once on false.
        if (*p++ != ':')
            return false;
        int32_t v = 0;
        for (int32_t digits = 0; digits < MINUTE_DIGITS; ++p, ++digits) {
            if (!digit(*p))
                return false;
            v = v * 10 + (*p - '0');
        }
        *out = v;
        return v < limit;
    };
    skip_blanks();
    int32_t hour = 0, digits = 0;
    // Stopping after two digits makes "123:00" fail, as the next character is then no colon.
    for (; digit(*p) && digits < HOUR_DIGITS_MAX; ++p, ++digits)
        hour = hour * 10 + (*p - '0');
    int32_t minute = 0, sec = 0;
    // The order of the tests is the order of the text: minutes are read before seconds, and the
    // first failure ends the reading. Without second, typed seconds are left over and fail at the
    // end of the text.
    if (digits == 0 || !colon_pair(MINUTES_PER_HOUR, &minute) || (second && !colon_pair(SECONDS_PER_MINUTE, &sec)))
        return false;
    skip_blanks();
    if (h24) {
        if (hour >= HOURS_PER_DAY)
            return false;
    } else {
        const char half = static_cast<char>(*p & ~0x20);   // upper case
        if ((half != 'A' && half != 'P') || hour < 1 || hour > HOURS_PER_HALF_DAY)
            return false;
        ++p;
        // The M may be left out: "7:30p" reads the same as "7:30 PM".
        if ((*p & ~0x20) == 'M')
            ++p;
        // Twelve is the first hour of its half: 12:15 AM gives 15, 12:15 PM gives 1215 and 7:30 PM
        // gives 1930.
        hour %= HOURS_PER_HALF_DAY;
        if (half == 'P')
            hour += HOURS_PER_HALF_DAY;
        skip_blanks();
    }
    // Anything after the time makes the whole text invalid.
    if (*p != '\0')
        return false;
    *hhmm = hour * HHMM_HOUR + minute;
    if (second)
        *second = sec;
    return true;
}

namespace {
constexpr const char* NOT_A_DATE_TIME_TEXT = "Not a date and time";
constexpr int32_t MONTHS = 12;
constexpr const char* MONTH_NAMES[MONTHS] = {"January", "February", "March",     "April",   "May",      "June",
                                             "July",    "August",   "September", "October", "November", "December"};
constexpr int32_t DAYS_IN_MONTH[MONTHS] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr int32_t FEBRUARY = 2;
constexpr int32_t LEAP_YEAR_STEP = 4;   // the two-digit years 1970-2069: every fourth is a leap year

// Why a date and time that reads in its form is no real one: the month that does not exist, or
// the days its month has.
void No_such_date(char* why, size_t size, const DATE_TIME& dt)
{
    // The month is tested first because it indexes the tables below. The time needs no wording
    // here, as Time_of_day_from_text has already bounded it.
    if (dt.month < 1 || dt.month > MONTHS) {
        std::snprintf(why, size, "There is no month %d", static_cast<int>(dt.month));
        return;
    }
    const int32_t year = dt.century * 100 + dt.year;
    // February 2024 gets 29 days, as 2024 divides by 4; February 2023 gets 28.
    const int32_t days = DAYS_IN_MONTH[dt.month - 1] + (dt.month == FEBRUARY && year % LEAP_YEAR_STEP == 0 ? 1 : 0);
    std::snprintf(why, size, "%s %d has %d days", MONTH_NAMES[dt.month - 1], static_cast<int>(year),
                  static_cast<int>(days));
}
}  // namespace

// Reads a date and a time as a field of the given width shows them, and stores the seconds only on
// success. The date is split here, the time is left to Time_of_day_from_text, and Check_date_time
// has the last word on whether that day exists.
bool Date_time_from_text(const char* text, int32_t width, int32_t order, bool h24, uint32_t* seconds, char* why,
                         size_t why_size)
{
    constexpr int32_t PART_DIGITS_MAX = 2;
    constexpr int32_t YEAR_DIGITS = 2;
    constexpr int32_t HHMM_HOUR = 100;
    // The general reason is written first and replaced only when the form was right but the date
    // does not exist. It also stays there on success, so why means something only after false.
    if (why && why_size > 0)
        std::snprintf(why, why_size, "%s", NOT_A_DATE_TIME_TEXT);
    if (!text)
        return false;
    // The positions of a field of this width, as the keypad lays it out: it must show a date,
    // and it shows seconds where the width leaves room for them.
    uint8_t classes[EDIT_POSITIONS];
    const int32_t count = Time_layout_classes(width, classes, EDIT_POSITIONS);
    const uint8_t* const begin = classes;
    const uint8_t* const end = classes + count;
    // A width whose layout does not begin with a date cannot supply one, and is refused.
    if (count <= 0 || classes[0] != TC_DATE1_TENS)
        return false;
    const bool with_seconds = std::find(begin, end, TC_SECOND_TENS) != end;

    const char* p = text;
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    while (*p == ' ')
        ++p;
    // month/day/year or day/month/year: one or two digits, two for the year.
    int32_t part[3] = {};
    for (int32_t k = 0; k < 3; ++k) {
        const int32_t most = k < 2 ? PART_DIGITS_MAX : YEAR_DIGITS;
        const int32_t least = k < 2 ? 1 : YEAR_DIGITS;
        int32_t digits = 0;
        for (; digit(*p) && digits < most; ++p, ++digits)
            part[k] = part[k] * 10 + (*p - '0');
        // The first two parts need one or two digits and a slash. The year takes exactly two
        // digits: with "2024" the reading stops after "20", and the digit that follows is not the
        // blank the time needs.
        if (digits < least || (k < 2 && *p++ != '/'))
            return false;
    }
    // The time follows after a blank.
    if (*p != ' ')
        return false;
    int32_t hhmm = 0, second = 0;
    // The time's reader is given a place for seconds only when the field shows them, so the text
    // must match the field exactly.
    if (!Time_of_day_from_text(p, h24, &hhmm, with_seconds ? &second : nullptr))
        return false;
    DATE_TIME dt{};
    // The order setting decides what the first two numbers mean: 3/4/24 is 3 April with the day
    // first, and 4 March otherwise.
    Date_from_parts(part[0], part[1], part[2], Date_order_day_first(order), &dt);
    dt.hour = static_cast<uint8_t>(hhmm / HHMM_HOUR);
    dt.minute = static_cast<uint8_t>(hhmm % HHMM_HOUR);
    dt.second = static_cast<uint8_t>(second);
    if (!Check_date_time(&dt)) {
        if (why && why_size > 0)
            No_such_date(why, why_size, dt);
        return false;
    }
    *seconds = Time_to_seconds(&dt);
    return true;
}

namespace {
// Units written after a number besides the list's: percent and a resistance's "R".
constexpr const char* EXTRA_UNITS[] = {"%", "R"};
constexpr int32_t UNIT_TEXT_MAX = 16;

// The cast matters: a code page character above 127 may be negative as a char, which isalnum does
// not accept.
bool Alnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// The length of the longest unit text that `at` starts with and that ends there (0 for none).
size_t Unit_at(const char* at)
{
    size_t best = 0;
    const auto match = [&](const char* u, size_t n) {
        // The longest match wins, so a short unit does not hide a longer one that begins with it.
        // The next character must not be a letter or digit: the R of "10Relay" is no unit.
        if (n > best && std::strncmp(at, u, n) == 0 && !Alnum(at[n]))
            best = n;
    };
    const auto take = [&](const char* unit) {
        // The unit as the code page writes it, and as a text made UTF-8 carries it.
        char u[2 * UNIT_TEXT_MAX + 1];
        // Blanks are left out, so a padded list entry still matches. u is not terminated and n is
        // its length; the buffer has twice the room because the UTF-8 form is written over it and
        // can be longer.
        size_t n = 0;
        for (const char* c = unit; *c && n < UNIT_TEXT_MAX; ++c)
            if (*c != ' ')
                u[n++] = *c;
        match(u, n);
        const int32_t wide = Dbcs_to_utf8(u, static_cast<int32_t>(n), 2 * UNIT_TEXT_MAX);
        match(u, static_cast<size_t>(wide));
    };
    // Code 0 is left out, and a code without a text is passed over.
    for (int32_t code = 1; code < UNIT_CLASS_COUNT; ++code)
        if (const char* unit = List_entry_text(LIS_UNITS, code))
            take(unit);
    for (const char* unit : EXTRA_UNITS)
        take(unit);
    return best;
}
}  // namespace

// Puts a blank between a number and its unit, in place: "45%" becomes "45 %". It looks for numbers
// that start a word, asks Unit_at whether a unit follows directly, and shifts the text to make
// room.
void Space_number_units(char* text, size_t size)
{
    if (!text || size == 0)
        return;
    size_t len = std::strlen(text);
    for (size_t k = 0; k < len; ++k) {
        // A number counts only at the start of the text, after a blank or after an opening
        // bracket, so the digits of "A12%" stay joined.
        if (k > 0 && text[k - 1] != ' ' && text[k - 1] != '(')
            continue;
        size_t e = k + (text[k] == '-' || text[k] == '+' ? 1 : 0);
        const size_t digits_at = e;
        while (e < len && (std::isdigit(static_cast<unsigned char>(text[e])) || text[e] == '.'))
            ++e;
        // A sign without digits is no number, nor is one that ends in a point, such as "5.".
        if (e == digits_at || !std::isdigit(static_cast<unsigned char>(text[e - 1])))
            continue;
        const size_t unit = Unit_at(text + e);
        if (unit == 0) {
            // The scan goes on behind the number. The character at e can be stepped over, because
            // it follows a digit and so cannot start another one.
            k = e;
            continue;
        }
        const size_t after = e + unit;
        // A blank after the unit makes way; else the text grows by one, where it has room.
        if (text[after] == ' ' && text[after + 1] == ' ') {
            // With two blanks after the unit, only the unit moves and takes the first of them:
            // "45%  x" becomes "45 % x". The length stays the same, so columns further right keep
            // their place.
            std::memmove(text + e + 1, text + e, unit);
        } else if (len + 1 < size) {
            // The extra byte carries the terminator along with the rest of the text.
            std::memmove(text + e + 1, text + e, len - e + 1);
            ++len;
        } else {
            // The buffer is full, so this number and those after it stay as they are.
            return;
        }
        text[e] = ' ';
        // The unit now ends one place later, so k stands on its last character and the loop goes
        // on just behind it.
        k = after;
    }
}
