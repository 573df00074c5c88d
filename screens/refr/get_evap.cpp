/*
 * Turns an entry of the evaporator list into the line, name or node address that a screen field
 * shows. Format_evaporator_line finds the entry, sets defaults in an EVAP_LINE, lets Fill_line and
 * Generic_line overwrite what the circuit's type supplies, and only then converts units and lays
 * out the columns. Entry_name serves the list and the current evaporator from the same entries.
 * Groups, circuits, cases and nodes count from 1 while the pv arrays start at 0, so range checks
 * stand in front of the accesses. Format_evaporator_name hands its text over in the shared
 * field_value, from which it is copied before the field itself is set.
 */
#include "screens/refr/get_evap.h"

#include <cstring>

#include "db_gen/plant_sizes.h"
#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "Mmi/scrstack.h"
#include "control/refr/refr_plant.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbtypes.h"
#include "db/dbunits.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "kernel/text.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "screens/common/evaplist.h"
#include "format/line_formats.h"
#include "format/value_formats.h"
#include "screens/common/getcommon.h"
#include "screens/common/worklists.h"
#include "format/cells.h"

namespace {

constexpr int32_t LINES_PER_PAGE = 10;
constexpr int32_t NAME_SIZE = 48;
constexpr int32_t POINTS = DIM_SIZE_BPIDX;
constexpr int32_t SUCTION_GROUPS = DIM_SIZE_SG, CIRCUITS = DIM_SIZE_CT, CASES = DIM_SIZE_CA, SUBCOOLERS = DIM_SIZE_SC;
constexpr int32_t TYPE_2_CONTROLLER = 2;
// A RUZ temperature word with this value has no reading and is shown as 0.0.
constexpr int32_t RUZ_WORD_MISSING = 0x7fff;
constexpr int32_t RUZ_AUX_TWO_SECTIONS = 3;
constexpr double GENERIC_VALUE_MISSING = -2147483.0;

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }
bool Circuit_in(int32_t sg, int32_t ct) { return In(sg, 1, SUCTION_GROUPS) && In(ct, 1, CIRCUITS); }

// The node slot a node-address element holds (1-120), 0 none.
int32_t Node_of(int32_t pnum, int32_t sg, int32_t ct, int32_t e)
{
    // An index out of range gives 0 just as a missing node does, so callers need one test. The
    // result counts from 1; use it minus one in the pv arrays.
    return Circuit_in(sg, ct) && In(e, 1, CASES) ? Node_at(pnum, sg, ct, e).slot : 0;
}

// The names as the database gives them: a name left empty reads as the name the point was given
// for its circuit ("Circuit AA1").
const char* Analog_name(char* buf, size_t size, int32_t point)
{
    // A point outside the table is passed on as 0 instead of its own number.
    return Point_name_text(buf, size, anlg_name, In(point, 1, POINTS) ? point : 0);
}

const char* Digital_name(char* buf, size_t size, int32_t point)
{
    return Point_name_text(buf, size, digi_name, In(point, 1, POINTS) ? point : 0);
}

// Values are stored in tenths, 345 being 34.5. A point out of range gives 0.0, which the caller
// cannot tell from a real zero.
double Analog_value(int32_t point) { return In(point, 1, POINTS) ? pv::anlg_current_value(point - 1) / 10.0 : 0.0; }

// A digital input of a circuit is configured and on.
template <class... A>
bool Input_on(int32_t pnum, A... idx)
{
    uint8_t on = 0;
    // An input that cannot be read counts as off.
    return Db_cgetb(&on, digi_current_value, pnum, idx...) != 0 && on != 0;
}

// 0 means none. Callers check the result against 1 to SUBCOOLERS before they index with it.
int32_t Subcooler_of(int32_t sg, int32_t ct) { return Circuit_in(sg, ct) ? pv::rfct_subc_index(sg - 1, ct - 1) : 0; }

// The subcooler's name: its output's name; with two valves its last non-blank character (never
// the first) becomes a blank, so that "SubCool 1A" names both valves as "SubCool 1 ".
const char* Subcooler_name(char* buf, size_t size, int32_t s)
{
    if (!In(s, 1, SUBCOOLERS))
        return Column(buf, size, "", 0);
    Digital_name(buf, size, pv::rfsc_outp(s - 1, 0));
    if (pv::rfsc_num_of_valves(s - 1) > 1) {
        // The index is signed on purpose: an empty name starts at -1 and the loop does not run.
        // Overwriting with a blank instead of cutting keeps the length of the name.
        for (int32_t k = static_cast<int32_t>(std::strlen(buf)) - 1; k > 0; --k)
            if (buf[k] != ' ') {
                buf[k] = ' ';
                break;
            }
    }
    return buf;
}

// The section suffix of a RUZ entry: "-2" for its second section, "-1" when its circuit runs two.
const char* Ruz_suffix(const EVAP_ENTRY& e)
{
    if (e.spare == 1)
        return "-2";
    return Circuit_in(e.sg, e.ct) && pv::rfdc_aux_refr_control(e.sg - 1, e.ct - 1) == RUZ_AUX_TWO_SECTIONS ? "-1" : "";
}

// 0 means that the type has no node-address parameter. Own-sensor and subcooler circuits are among
// these, which is why Format_evap_node_address handles them through a temperature point.
int32_t Address_parm(RFCT_TYPE kind)
{
    switch (kind) {
    case RFCT_TYPE_N59X_CASE_CTRL: return rf59_addr;
    case RFCT_TYPE_NOT_AVAILABLE: return rfjt_addr;
    case RFCT_TYPE_DERU: return rfdm_addr;
    case RFCT_TYPE_RUZ: return rfdc_addr;
    case RFCT_TYPE_GENERIC: return rfgn_addr;
    default: return 0;
    }
}

int16_t Word_at(const uint8_t* record, int32_t offset)
{
    int16_t v;
    // Copying the bytes allows any offset, aligned or not. The word is taken in the processor's
    // own byte order, and the offset counts bytes.
    std::memcpy(&v, record + offset, sizeof v);
    return v;
}

// The entry of the list the row stands for, or null.
const EVAP_ENTRY* Entry(int32_t i)
{
    // Entries count from 1. The end marker is treated as no entry, so callers need to test only
    // for null.
    const EVAP_ENTRY* e = i >= 1 ? Evap_entry(i) : nullptr;
    return e && e->type != EVAP_LIST_END ? e : nullptr;
}

// Uses the group and circuit as indices without a check, so the caller must have tested them, as
// Fill_line does. A status not listed gives a blank.
char Own_io_state(int32_t sg, int32_t ct, int32_t e)
{
    switch (pv::rfct_algo_status(sg - 1, ct - 1)) {
    case 0: return 'I';
    case 1: return 'O';
    case 2: return 'T';
    case 3: case 4:
        // Where each case terminates by itself, its own termination input decides: on gives D, off
        // gives R. Otherwise the cases of the circuit show D together.
        return pv::rfct_term_output_each_case(sg - 1, ct - 1) == 0 || Input_on(rfct_defr_term, sg, ct, e) ? 'D' : 'R';
    case 5: case 6: return 'M';
    case 7: return 'S';
    case 8: return 'P';
    case 9: return 'E';
    default: return ' ';
    }
}

// Several codes share a letter, 10 to 12 all giving S. A code not listed, such as 1, gives a
// blank, the same as a line without a node.
char Regulator_state(int32_t status)
{
    switch (status) {
    case 0: return 'O';
    case 3: return 'I';
    case 4: case 17: return 'D';
    case 5: case 6: return 'T';
    case 7: case 8: return 'A';
    case 9: return 'M';
    case 10: case 11: case 12: return 'S';
    default: return ' ';
    }
}

char Dm_state(const uint8_t* rec)
{
    switch (static_cast<uint16_t>(Word_at(rec, 6))) {
    case 1: return 'D';
    case 2: return 'R';
    case 3: return 'T';
    case 4: return 'F';
    case 5: return rec[1] & 1 ? 'I' : 'O';
    default: return ' ';
    }
}

// The state letter of a RUZ controller from its status record.
char Ruz_state(const uint8_t* s, int32_t control_type)
{
    // Flag n lies in the bytes from 18 on: flag 15 is byte 19, bit 7, and flag 16 is byte 20, bit
    // 0.
    auto bit = [s](int32_t n) { return (s[18 + n / 8] >> (n % 8)) & 1; };
    // The first match wins, so S hides every other letter and flag 4 hides what follows it. Only
    // when flag 0 is set do the output bytes decide further down.
    if (bit(15) || bit(16))
        return 'S';
    if (bit(4))
        return 'M';
    if (!bit(0)) {
        if (bit(1) || bit(5) || bit(6))
            return 'D';
        return bit(2) || bit(3) ? 'T' : '*';
    }
    // Control type 1 looks at the two low bits of bytes 26 and 25. Other types use bytes 27 and
    // 28, where the top bit of either gives M and a nonzero rest gives I: 0x32 in byte 27 alone
    // gives I, 0xB2 gives M.
    if (control_type == 1) {
        if (s[26] & 0x03)
            return 'M';
        return s[25] & 0x03 ? 'I' : 'O';
    }
    if ((s[27] & 0x80) || (s[28] & 0x80))
        return 'M';
    return (s[27] & 0x7f) || (s[28] & 0x7f) ? 'I' : 'O';
}

// What one line shows before it is composed.
struct EVAP_LINE {
    char name[NAME_SIZE];
    char address[NAME_SIZE];
    char status[NAME_SIZE];
    char state;
    double v1, v2;
    int32_t row1, row2;     // data-type rows that convert the values to display units
    bool second;            // the second value is shown
    bool generic;           // the generic-node layout
    bool no_sensors;        // an own-I/O circuit without sensors: name and state only
};

// Finds the node, then its name, then the values its device slot points to. A node without a valid
// device slot still gets a name, but its status is 0 and its values keep the zeros they started
// with.
void Generic_line(EVAP_LINE& l, const EVAP_ENTRY& en)
{
    int32_t node = Node_of(rfgn_addr, en.sg, en.ct, 1);
    int32_t slot = node ? pv::octl_generic_file_idx(node - 1) : 0;
    int32_t e = en.ca;
    bool multi = false;
    if (In(slot, 1, DEVICE_SLOT_COUNT)) {
        // A multi-evaporator device serves the circuit from the node of case 1, and the case
        // number selects the evaporator within it. Otherwise each case has its own node, so node
        // and slot are looked up again and the evaporator number becomes 1.
        multi = (Dev_category(&device_slot[slot - 1], 1) & DEV_CATEGORY2_MULTI_EVAP) != 0;
        if (!multi) {
            node = Node_of(rfgn_addr, en.sg, en.ct, en.ca);
            slot = node ? pv::octl_generic_file_idx(node - 1) : 0;
            e = 1;
        }
    }
    char description[NAME_SIZE] = {};
    // A stored description takes precedence over the node's name. Evaporators beyond the fourth
    // have no description and fall back to that name.
    if (node && In(e, 1, 4))
        Text_field(description, sizeof description, pv::octl_description(node - 1, e - 1), sizeof pv::octl_description(0, 0));
    if (description[0]) {
        Format_text(l.name, sizeof l.name, "%s", description);
    } else {
        char name[NAME_SIZE];
        Octl_name_text(name, sizeof name, node);
        if (multi)
            Format_text(l.name, sizeof l.name, "%s%c", name, 'a' + (In(en.ca, 1, 26) ? en.ca - 1 : 0));
        else
            Format_text(l.name, sizeof l.name, "%s", name);
    }
    if (!node || !In(slot, 1, DEVICE_SLOT_COUNT)) {
        Format_text(l.status, sizeof l.status, "%-3d", 0);
        return;
    }
    const DEVICE_SLOT& d = device_slot[slot - 1];
    const int32_t temp_parm = Dev_case_temp(&d, e);
    int32_t target_parm = Dev_case_cutout(&d, e);
    // The target is normally the cut-out parameter, and the cut-in parameter for a device with a
    // target type. On a special drive a stored value picks the parameter instead: 1 to 4 select
    // parameters 4 to 7, and anything else selects 4.
    if (d.mlc_target_type) {
        target_parm = Dev_case_cutin(&d, e);
        if (Dev_is_special_drive(slot)) {
            const int32_t sel = pv::octl_generic_value(node - 1, 11);
            target_parm = In(sel, 1, 4) ? 3 + sel : 4;
        }
    }
    // Besides returning the value, this records how it must be converted later, because a
    // temperature difference converts without the offset between the scales. A parameter number
    // out of range gives 0.0 and leaves the default conversion in place.
    auto value = [&](int32_t parm, int32_t* row) {
        if (!In(parm, 1, DEVICE_PARM_COUNT))
            return 0.0;
        *row = d.parm[parm - 1].unit_class == DEV_UNIT_DELTA_C ? DBT_F2DEGFD : DBT_F2DEGF;
        return static_cast<double>(Dev_parm_to_float(pv::octl_generic_value(node - 1, parm - 1), slot - 1, parm - 1, DEV_UNITS_STORED));
    };
    l.v1 = value(temp_parm, &l.row1);
    l.v2 = value(target_parm, &l.row2);
    const int32_t status_parm = Dev_case_status(&d, e);
    const int32_t status = In(status_parm, 1, DEVICE_PARM_COUNT) ? pv::octl_generic_value(node - 1, status_parm - 1) & 0xff : 0;
    // Without a character list the low byte of the status is shown as a number.
    if (d.status_char_list == 0) {
        Format_text(l.status, sizeof l.status, "%-3d", static_cast<int>(status));
        return;
    }
    const int32_t k = In(status_parm, 1, DEVICE_PARM_COUNT)
                          ? Gn_drop_list_index(slot - 1, d.status_char_list - 1, status_parm - 1, node - 1)
                          : GN_NO_DROP_ENTRY;
    // This text remains when the status value has no entry in the device's list.
    char text[NAME_SIZE] = "erx";
    if (k != GN_NO_DROP_ENTRY)
        Dev_drop_text(text, sizeof text, slot, d.status_char_list, k);
    Column(l.status, sizeof l.status, text, 3);
}

// Sets only what the circuit's type supplies and relies on the defaults from
// Format_evaporator_line. A circuit out of range or an unknown type therefore leaves blanks and
// zeros.
void Fill_line(EVAP_LINE& l, const EVAP_ENTRY& en)
{
    const int32_t sg = en.sg, ct = en.ct, e = en.ca;
    if (!Circuit_in(sg, ct))
        return;
    switch (en.type) {
    case RFCT_TYPE_OWN_SENSORS: {
        l.state = Own_io_state(sg, ct, e);
        // Without sensors there is no case point to name the line, so the circuit's name is used.
        // It arrives in the shared field_value and is copied out at once; the return then skips
        // the values.
        if (pv::rfct_num_of_sensors_per_circ(sg - 1, ct - 1) == 0) {
            Format_evaporator_name(sg, ct);
            Format_text(l.name, sizeof l.name, "%s", field_value.mmi_fld_text);
            l.no_sensors = true;
            return;
        }
        const int32_t point = In(e, 1, CASES) ? pv::rfct_case_temp(sg - 1, ct - 1, e - 1) : 0;
        Format_evap_node_address(l.address, sizeof l.address, sg, ct, e);
        Analog_name(l.name, sizeof l.name, point);
        l.v1 = Analog_value(point);
        // Without temperature control the target column reads n/a, even though the target is still
        // filled in below.
        l.second = pv::rfct_temp_cntl_enabl(sg - 1, ct - 1) != 0;
        // The alternate target applies only while dual temperature is enabled and its input is on.
        const bool alternate = pv::rfct_dual_temp_enable(sg - 1, ct - 1) && Input_on(rfct_dual_temp, sg, ct);
        l.v2 = (alternate ? pv::rfct_alt_target_temp(sg - 1, ct - 1) : pv::rfct_target_temp(sg - 1, ct - 1)) / 10.0;
        return;
    }
    case RFCT_TYPE_SUBCOOLER: {
        const int32_t s = Subcooler_of(sg, ct);
        if (!In(s, 1, SUBCOOLERS))
            return;
        Format_evap_node_address(l.address, sizeof l.address, sg, ct, e);
        Subcooler_name(l.name, sizeof l.name, s);
        l.v1 = Analog_value(pv::rfsc_temp(s - 1));
        // The target is the midpoint of cut-in and cut-out, and 20 covers both the average and the
        // tenths: 300 and 340 give 640 / 20 = 32.0.
        l.v2 = (pv::rfsc_cutin_sp(s - 1, 0) + pv::rfsc_cutout_sp(s - 1, 0)) / 20.0;
        return;
    }
    case RFCT_TYPE_N59X_CASE_CTRL: {
        const int32_t node = Node_of(rf59_addr, sg, ct, e);
        Format_evap_node_address(l.address, sizeof l.address, sg, ct, e);
        Octl_name_text(l.name, sizeof l.name, node);
        const bool type2 = pv::rf59_type(sg - 1, ct - 1) == TYPE_2_CONTROLLER;
        const int32_t method = pv::rf59_temp_cntl_mthd(sg - 1, ct - 1);
        // Type 2 with method 0 works with a temperature difference, so it reads the delta value
        // and both columns switch to difference conversion. Other type 2 controllers read
        // octl_hist_defrost_temp, the rest the case temperature.
        const bool delta = type2 && method == 0;
        if (node) {
            const int32_t i = node - 1;
            l.v1 = (delta ? pv::octl_delta_case_temp(i) : type2 ? pv::octl_hist_defrost_temp(i) : pv::octl_case_temp(i)) / 10.0;
            l.v2 = pv::octl_target_temp(i) / 10.0;
            l.state = Regulator_state(pv::octl_regulator_status(i));
        }
        if (delta)
            l.row1 = l.row2 = DBT_F2DEGFD;
        // Only a controller that is not type 2 and has method 0 shows n/a as its target.
        l.second = type2 || method != 0;
        return;
    }
    case RFCT_TYPE_DERU: {
        const int32_t node = Node_of(rfdm_addr, sg, ct, e);
        Format_evap_node_address(l.address, sizeof l.address, sg, ct, e);
        Octl_name_text(l.name, sizeof l.name, node);
        // Name and address are composed even without a node; the values then stay 0.0 and the
        // state blank.
        if (node) {
            const uint8_t* rec = pv::octl_dm_current_value(node - 1);
            l.v1 = Word_at(rec, 8) / 10.0;
            l.v2 = Word_at(rec, 10) / 10.0;
            l.state = Dm_state(rec);
        }
        return;
    }
    case RFCT_TYPE_RUZ: {
        const int32_t node = Node_of(rfdc_addr, sg, ct, e);
        Format_evap_node_address(l.address, sizeof l.address, sg, ct, e);
        char name[NAME_SIZE];
        Format_text(l.name, sizeof l.name, "%s%s", Octl_name_text(name, sizeof name, node), Ruz_suffix(en));
        if (node) {
            const uint8_t* s = pv::octl_dc_status(node - 1);
            const uint8_t* t = pv::octl_dc_system_temps(node - 1);
            // The words of the second section follow those of the first, two bytes further on, in
            // both records.
            const int32_t at = en.spare == 1 ? 2 : 0;
            const int16_t w1 = Word_at(t, at), w2 = Word_at(s, at);
            l.v1 = w1 == RUZ_WORD_MISSING ? 0.0 : w1 / 10.0;
            l.v2 = w2 == RUZ_WORD_MISSING ? 0.0 : w2 / 10.0;
            l.state = Ruz_state(s, pv::rfdc_control_type(sg - 1, ct - 1));
        }
        return;
    }
    case RFCT_TYPE_GENERIC:
        l.generic = true;
        Format_evap_node_address(l.address, sizeof l.address, sg, ct, e);
        Generic_line(l, en);
        return;
    default:
        return;
    }
}

}  // namespace

// Writes a terminated string whenever there is room for one; a row without an entry gives an empty
// string. Null or a zero size returns at once.
char* Format_evaporator_line(char* out, size_t size, int32_t entry)
{
    if (!out || size == 0)
        return out;
    out[0] = '\0';
    const EVAP_ENTRY* en = Entry(entry);
    if (!en)
        return out;
    if (en->type == RFCT_TYPE_NOT_AVAILABLE)
        return Format_text(out, size, "err");
    // The braces clear strings and numbers. The settings that follow are those where zero will not
    // do: a zero state would end the text at %c, and the conversion rows must name a real
    // conversion.
    EVAP_LINE l{};
    l.state = ' ';
    l.second = true;
    l.row1 = l.row2 = DBT_F2DEGF;
    Format_text(l.address, sizeof l.address, " ");
    Fill_line(l, *en);
    char name[NAME_SIZE], address[NAME_SIZE], status[NAME_SIZE];
    Column(name, sizeof name, l.name, 15);
    // The eight blanks replace the address column and its separators, so the letter lines up with
    // ordinary lines: 15 + 8 equals 15 + 1 + 6 + 1.
    if (l.no_sensors)
        return Format_text(out, size, "%-15s        %c", name, l.state);
    // Conversion happens here for all types, so the filling functions must deliver stored units
    // together with the matching row.
    const double v1 = Units_to_display_d(l.v1, l.row1);
    const double v2 = Units_to_display_d(l.v2, l.row2);
    char unit[8];
    Column(unit, sizeof unit, Temp_unit_name(), 2);
    if (l.generic) {
        Column(address, sizeof address, l.address, 3);
        Column(status, sizeof status, l.status, 4);
        // The test uses the stored value, since conversion would shift the marker. The phrase
        // takes a column of five, as %5.1f does, which keeps the unit in its place.
        if (l.v1 <= GENERIC_VALUE_MISSING) {
            char nan[8];
            Format_text(out, size, "%-15s %-3s %-4s%-5s%-2s", name, address, status, Column(nan, sizeof nan, Phrase_text(FPH_NaN), 5), unit);
        } else {
            Format_text(out, size, "%-15s %-3s %-4s%5.1f%-2s", name, address, status, v1, unit);
        }
    } else {
        Column(address, sizeof address, l.address, 6);
        Format_text(out, size, "%-15s %-6s %c%5.1f%-2s", name, address, l.state, v1, unit);
    }
    // The second column is appended to what is already there. The string is terminated, so used is
    // below size and size - used stays at least 1.
    const size_t used = std::strlen(out);
    if (l.second)
        Format_text(out + used, size - used, " %6.1f%-2s", v2, unit);
    else
        Format_text(out + used, size - used, "    n/a");
    return out;
}

void Get_evaporator_data()
{
    if (!global_v_fld)
        return;
    char line[FV_TEXT_SIZE];
    Format_evaporator_line(line, sizeof line, Row_entry_by(LINES_PER_PAGE));
    Fv_text_kind(line);
}

namespace {
// The name of an evaporator entry as the list and the current evaporator show it.
void Entry_name(char* out, size_t size, const EVAP_ENTRY* en, bool current)
{
    // Emptied first, so that a null entry, a circuit out of range or a type without a name here
    // ends as an empty name.
    out[0] = '\0';
    if (!en || !Circuit_in(en->sg, en->ct))
        return;
    const int32_t sg = en->sg, ct = en->ct, e = en->ca;
    char name[NAME_SIZE];
    switch (en->type) {
    case RFCT_TYPE_OWN_SENSORS:
        if (pv::rfct_num_of_sensors_per_circ(sg - 1, ct - 1) != 0) {
            Analog_name(out, size, In(e, 1, CASES) ? pv::rfct_case_temp(sg - 1, ct - 1, e - 1) : 0);
        } else {
            Format_evaporator_name(sg, ct);
            Format_text(out, size, "%s", field_value.mmi_fld_text);
        }
        return;
    case RFCT_TYPE_SUBCOOLER:
        Subcooler_name(out, size, Subcooler_of(sg, ct));
        return;
    case RFCT_TYPE_N59X_CASE_CTRL: case RFCT_TYPE_NOT_AVAILABLE: case RFCT_TYPE_DERU:
        Octl_name_text(out, size, Node_of(Address_parm(en->type), sg, ct, e));
        return;
    case RFCT_TYPE_RUZ:
        // The list adds the section suffix because two sections of one node would otherwise read
        // alike; the current evaporator shows the plain node name.
        Format_text(out, size, "%s%s", Octl_name_text(name, sizeof name, Node_of(rfdc_addr, sg, ct, e)), current ? "" : Ruz_suffix(*en));
        return;
    case RFCT_TYPE_GENERIC:
        // Generic nodes are named only for the current evaporator; in the list the name stays
        // empty.
        if (current)
            Octl_name_text(out, size, Node_of(rfgn_addr, sg, ct, e));
        return;
    default:
        return;
    }
}
}  // namespace

void Get_evap_list_name()
{
    if (!global_v_fld)
        return;
    char name[FV_TEXT_SIZE];
    Entry_name(name, sizeof name, Entry(Row_entry_by(LINES_PER_PAGE)), false);
    Fv_text_kind(name);
}

void Get_evaporator_name()
{
    if (!global_v_fld)
        return;
    char name[FV_TEXT_SIZE];
    Entry_name(name, sizeof name, Entry(current_evaporator), true);
    Fv_text_kind(name);
}

void Get_monitoring_name()
{
    if (!global_v_fld)
        return;
    char name[FV_TEXT_SIZE];
    Monitoring_point_name(name, sizeof name, cur_dim[DK_SG], cur_dim[DK_CT], cur_dim[DK_CA]);
    Fv_text_kind(name);
}

void Get_evaporator_address()
{
    if (!global_v_fld)
        return;
    const EVAP_ENTRY* en = Entry(current_evaporator);
    int32_t address = 0;
    // The range test relies on the numeric order of the RFCT_TYPE values, so a type added between
    // these two would be looked up as well. Types outside it report address 0.
    if (en && en->type >= RFCT_TYPE_N59X_CASE_CTRL && en->type <= RFCT_TYPE_RUZ && Circuit_in(en->sg, en->ct)) {
        BDPT_REC rec{};
        if (Db_getbp(&rec, Address_parm(en->type), en->sg, en->ct, en->ca) == DB_AOK && rec.kind != BDPT_KIND_INVALID)
            address = rec.node;
    }
    Fv_int(address, 0);
}

void Evap_list_entry(int32_t row, int32_t* sg, int32_t* ct, int32_t* evaporator, int32_t* count, int32_t* multi)
{
    // Rows count from 0 here, unlike list entries, which count from 1. A row out of range leaves
    // the outputs untouched, so the caller must preset them; a null pointer skips that output.
    if (!In(row, 0, EVAP_GRID_ROWS - 1))
        return;
    if (sg)
        *sg = list_sg[row];
    if (ct)
        *ct = list_ct[row];
    if (evaporator)
        *evaporator = list_ca[row];
    if (count)
        *count = list_cnt[row];
    if (multi)
        *multi = list_mult[row];
}

char* Format_evap_node_address(char* out, size_t size, int32_t sg, int32_t ct, int32_t e)
{
    if (!out || size == 0)
        return out;
    // A single blank is the answer whenever no address can be given.
    Format_text(out, size, " ");
    if (!Circuit_in(sg, ct))
        return out;
    BDPT_REC rec{};
    // Starts as an error, so that a branch that reads nothing, such as a circuit without sensors,
    // ends at the failure test below.
    int32_t status = DB_PNUM;
    switch (pv::rfct_type(sg - 1, ct - 1)) {
    case RFCT_TYPE_OWN_SENSORS:
        if (pv::rfct_num_of_sensors_per_circ(sg - 1, ct - 1) != 0 && In(e, 1, CASES))
            status = Db_getbp(&rec, rfct_case_temp, sg, ct, e);
        break;
    case RFCT_TYPE_SUBCOOLER: {
        const int32_t s = Subcooler_of(sg, ct);
        if (In(s, 1, SUBCOOLERS))
            status = Db_getbp(&rec, rfsc_temp, s);
        break;
    }
    default: {
        const int32_t a = Address_parm(pv::rfct_type(sg - 1, ct - 1));
        if (a && In(e, 1, CASES))
            status = Db_getbp(&rec, a, sg, ct, e);
        break;
    }
    }
    if (status != DB_AOK || rec.kind == BDPT_KIND_INVALID || rec.point == 0)
        return out;
    // The text is built inside the local record and must be copied to the caller's buffer before
    // returning.
    Bdpt_to_text(&rec);
    return Format_text(out, size, "%s", rec.text);
}

int32_t Ruz_output_override_state(int32_t sg, int32_t ct, int32_t e, int32_t output, int32_t* override)
{
    // Cleared before the checks, so a missing node or an output outside 0 to 5 reports neither
    // state nor override. The pointer may be null.
    if (override)
        *override = 0;
    const int32_t node = Node_of(rfdc_addr, sg, ct, e);
    if (!node || !In(output, 0, 5))
        return 0;
    const uint8_t* s = pv::octl_dc_status(node - 1);
    // Outputs' state bits and override bytes in the status record.
    constexpr int32_t STATE_BYTE = 3, OVERRIDE_BYTE = 20, AUX_WITH_STATE = 1;
    int32_t state = 0, flag = 0;
    if (output <= 1) {
        const bool with_state = pv::rfdc_aux_refr_control(sg - 1, ct - 1) == AUX_WITH_STATE;
        state = (s[STATE_BYTE] >> output) & 1;
        // The place of the override bit depends on the circuit's aux setting. With the value 1 it
        // is bit 0 or 1 of byte 20; otherwise it is the top bit of byte 20 for output 0 and of
        // byte 21 for output 1.
        flag = with_state ? (s[OVERRIDE_BYTE] >> output) & 1 : (s[OVERRIDE_BYTE + output] >> 7) & 1;
        if (!with_state)
            state = pv::rfdc_aux_refr_control(sg - 1, ct - 1);
    } else if (output == 5) {
        flag = (s[STATE_BYTE] >> 7) & 1;
    } else {
        state = flag = (s[STATE_BYTE] >> output) & 1;
    }
    if (override)
        *override = flag;
    return state;
}
