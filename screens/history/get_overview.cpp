/*
 * Fills fields of the history set-up lists, the rack overview and several labels. The history
 * getters turn the field's row into a list entry and then into a node or data point. The rack
 * getters choose by the icon in focus: they either write finished text, or point global_v_fld at
 * another parameter and call Get_mmi_fld, so they change the field record itself.
 * Format_circuit_summary builds a circuit's name line and state together; the name getter uses one
 * and the status getter the other. It may use field_value as scratch space, so both write their
 * text after calling it.
 */
#include "screens/history/get_overview.h"

#include <algorithm>
#include <cstring>

#include "Mmi/dynlist.h"
#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbtypes.h"
#include "db/dbunits.h"
#include "db_gen/param_values.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"
#include "kernel/text.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "format/line_formats.h"
#include "screens/refr/get_ruz.h"
#include "screens/common/getcommon.h"
#include "screens_gen/cond_members.h"

namespace {

constexpr int32_t LINE = 96;
constexpr int32_t NAME_SIZE = 48;
constexpr int32_t HIST_POINTS = 600;
constexpr int32_t NODE_ADDRESSES = 199;
constexpr int32_t HIST_RESUME = 4, HIST_SUSPEND = 5;
constexpr int32_t SUMMARY_WIDTH = 40, SUMMARY_COLON = 15, SUMMARY_TEMP = 17;
constexpr int32_t DEVICE_NAME_WIDTH = 15;
constexpr int32_t STATUS_ROW = 21, CIRCUIT_STATUS_ROW = 22;
constexpr int32_t UNIT_CODE_PERCENT = 5;
constexpr MMI_ID SCREEN_RACK_OVERVIEW_WCC = SCN_01_0804;
constexpr int32_t RUZ_TEMP_NONE = 0x7fff;

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// The low byte comes first: 0x34 followed by 0x12 gives 0x1234.
int32_t U16(const uint8_t* r, int32_t at) { return r[at] | r[at + 1] << 8; }
// Bit 15 is the sign, so 0xffff gives -1.
int32_t S16(const uint8_t* r, int32_t at) { return static_cast<int16_t>(U16(r, at)); }

// History list rows: entry e = ordinal + page index x rows per page; 0 for a row ordinal of 0 or an
// entry past list_count.
int32_t Hist_entry()
{
    const int32_t o = Field_ordinal();
    if (o == 0)
        return 0;
    // Ordinal 3 on page index 2 with 10 fields per page gives entry 23.
    const int32_t e = o + (flds_per_page ? Mmi_page_index() * flds_per_page : 0);
    return e <= pv::list_count() ? e : 0;
}

bool Hist_point_in_use(int32_t p) { return In(p, 1, HIST_POINTS) && pv::hist_ldp_create_time(p - 1) != 0; }

// The HVAC unit name of a history row's node, by the node's unit-number parameter.
void Hist_unit_name(int32_t ah_pnum)
{
    if (!global_v_fld)
        return;
    // The blank is written first, so a row without an entry or a name shows empty instead of the
    // text left by an earlier field.
    Fv_text_kind("");
    const int32_t e = Hist_entry();
    if (e == 0)
        return;
    // Two look-ups lead to the name: the row's list_arg1 gives the node, and ah_pnum read at that
    // node gives the unit whose name is wanted.
    const int32_t ah = Db_getval(ah_pnum, DB_IDX_POINT, List_byte(list_arg1, e));
    char name[NAME_SIZE] = {};
    if (Db_gets(name, hvac_unit_name, ah) == 0)
        Fv_text(name);
}

// The node's name (octl_name) of the node an address element holds; the last character cut when
// the circuit has several such nodes.  Returns the node position (0 none).
int32_t Node_name(char* out, size_t size, int32_t addr_pnum, int32_t sg, int32_t ct, bool cut)
{
    const NODE_AT at = Node_at(addr_pnum, sg, ct, 1);
    Octl_name_text(out, size, at.slot);
    if (cut) {
        // The length is checked because cutting an empty name would write before the buffer.
        const size_t len = std::strlen(out);
        if (len > 0)
            out[len - 1] = '\0';
    }
    return at.slot;
}

// Tells whether the circuit's first node has a position, a valid address and a nonzero status
// entry for its kind. The address is tested before the read because it is an index there.
bool Node_known(int32_t addr_pnum, BDPT_KIND kind, int32_t sg, int32_t ct)
{
    const NODE_AT at = Node_at(addr_pnum, sg, ct, 1);
    return at.slot != 0 && In(at.address, 1, NODE_ADDRESSES) && Db_getval(dbsy_node_status, Bdpt_kind_number(kind) + 1, at.address) != 0;   // rows 1-based by kind
}

// The three-character state of a generic node from its device's status parameter.
void Gn_state(char* out, size_t size, int32_t node)
{
    const DEVICE_SLOT* s = Node_device_slot(node);
    // The slot pointer lies within device_slot, so the difference is its index; slot is one more,
    // which leaves 0 for no device.
    const int32_t slot = s ? static_cast<int32_t>(s - device_slot) + 1 : 0;
    const int32_t parm = s ? Dev_case_status(s, 1) : 0;
    // A node without a device slot, or a device without a status parameter, shows as an asterisk.
    if (!s || !In(parm, 1, DEVICE_PARM_COUNT)) {
        Format_text(out, size, "*");
        return;
    }
    const int32_t list = s->parm[parm - 1].enum_list;
    // Without a list of texts the low byte of the value is shown as a number, filled with blanks
    // to three characters.
    if (list == 0) {
        Format_text(out, size, "%-3d", pv::octl_generic_value(node - 1, parm - 1) & 0xff);
        return;
    }
    // This call takes the slot, list, parameter and node counted from 0, while Dev_drop_text below
    // takes slot and list counted from 1.
    const int32_t e = Gn_drop_list_index(slot - 1, list - 1, parm - 1, node - 1);
    if (e == GN_NO_DROP_ENTRY) {
        Format_text(out, size, "erx");
        return;
    }
    char text[LINE] = {};
    Dev_drop_text(text, sizeof text, slot, list, e);
    Format_text(out, size, "%.3s", text);
}

// The focused field's icon on the rack overview screens.
MMI_ID Focused_icon()
{
    // The position is checked against both the screen's own field count and the size of the array;
    // past either one there is no icon.
    if (current_location >= cur_screen_def.field_count || current_location >= SCREEN_FIELDS_MAX)
        return 0;
    return screen_fields[current_location].phrase_id;
}

// The paired fans are tested as a range of ids, so an icon id placed between these two also counts
// as a fan.
bool Is_fan_icon(MMI_ID icon) { return icon == ICO_CONDENSER_FAN || In(icon, ICO_PAIRED_COND_FAN, ICO_PAIRED_COND_FANV_R); }

// The field shows parameter pnum (first index bnum) through list `list`.
void Show_through(SCREEN_FIELD* f, int32_t pnum, int32_t bnum, MMI_ID list)
{
    f->pnum = static_cast<uint16_t>(pnum);
    f->bnum = static_cast<uint16_t>(bnum);
    f->phrase_id = list;
}

void Value_and_unit(SCREEN_FIELD* f, double v, const char* unit)
{
    // Another icon may have left its list in this same field through Show_through, so it is
    // cleared for plain text.
    f->phrase_id = 0;
    char text[LINE];
    Format_text(text, sizeof text, "%0.1f%s", v, unit);
    Fv_text_kind(text);
}

}  // namespace

// Builds the name line and the state text of circuit ct in suction group sg. Each case of the
// switch fetches name, temperature and state from the parameters of its circuit type, and the
// common end lays out the name line. Both outputs start empty, so a case that finds no state
// leaves it blank. The case for a circuit that is not available writes its own line and returns
// before the layout.
void Format_circuit_summary(char* line, size_t line_size, char* state, size_t state_size, int32_t sg, int32_t ct)
{
    if (!line || line_size == 0 || !state || state_size == 0)
        return;
    line[0] = state[0] = '\0';
    char name[LINE] = {};
    double temp = 0;
    bool name_only = false;
    switch (Db_getval_of<rfct_type>(sg, ct)) {
    case RFCT_TYPE_OWN_SENSORS: {
        const int32_t sensors = Db_getval(rfct_num_of_sensors_per_circ, sg, ct);
        if (sensors != 0) {
            Db_gets(name, anlg_name, rfct_case_temp, sg, ct, 1);
            // With several sensors the name of the first one stands for the circuit, so its last
            // character, which would tell the sensors apart, is cut: CASE A becomes CASE and a
            // blank.
            if (sensors > 1) {
                const size_t len = std::strlen(name);
                if (len > 0)
                    name[len - 1] = '\0';
            }
        } else {
            // The evaporator's name arrives in field_value, replacing the text there, and is
            // copied out at once.
            Format_evaporator_name(sg, ct);
            Format_text(name, sizeof name, "%s", field_value.mmi_fld_text);
        }
        // Several sensors show the circuit's control value, a single sensor shows its own reading,
        // and without sensors the line holds the name alone.
        if (sensors > 1)
            temp = Db_getfval(rfct_temp_cntl_value, sg, ct);
        else if (sensors == 1)
            temp = Db_getfval(anlg_current_value, rfct_case_temp, sg, ct, 1);
        else
            name_only = true;
        Format_text(state, state_size, "%s", List_entry_text(LIS_CIRCUIT_CONTROL_STATES, Db_getval(rfct_algo_status, sg, ct)));
        break;
    }
    case RFCT_TYPE_SUBCOOLER: {
        const int32_t sc = Db_getval(rfct_subc_index, sg, ct);
        Db_gets(name, digi_name, rfsc_outp, sc, 1);
        // Searches from the end for the last character that is not a blank and blanks it, so names
        // padded with blanks are handled too. A name of blanks only stays as it is.
        for (int32_t k = static_cast<int32_t>(std::strlen(name)) - 1; k >= 0; --k)
            if (name[k] != ' ') {
                name[k] = ' ';
                break;
            }
        temp = Db_getfval(anlg_current_value, rfsc_temp, sc);
        Format_text(state, state_size, " ");
        break;
    }
    case RFCT_TYPE_N59X_CASE_CTRL: {
        const int32_t node = Node_name(name, sizeof name, rf59_addr, sg, ct, Db_getval(rf59_num_of_qzc594s_in_circ, sg, ct) > 1);
        // Without a node the state stays empty and the temperature stays 0, which the line still
        // shows.
        if (node) {
            temp = Db_getfval(octl_case_temp, DB_IDX_POINT, node);
            constexpr int32_t TYPE_597 = 2;
            const MMI_ID list = Db_getval(rf59_type, sg, ct) == TYPE_597 ? LIS_REGULATOR597_STATES : LIS_REGULATOR_STATES;
            const MMI_ID phrase = List_entry_value(list, pv::octl_regulator_status(node - 1));
            Format_text(state, state_size, "%s", phrase ? Phrase_text(phrase) : "");
        }
        break;
    }
    case RFCT_TYPE_NOT_AVAILABLE: Format_text(line, line_size, "err"); return;
    case RFCT_TYPE_DERU: {
        const int32_t node = Node_name(name, sizeof name, rfdm_addr, sg, ct, Db_getval(rfdm_num_of_dm_in_circ, sg, ct) > 1);
        // The asterisk remains if the node is not known or none of the state bits is set.
        Format_text(state, state_size, "*");
        if (node && Node_known(rfdm_addr, BDPT_KIND_DM, sg, ct)) {
            const uint8_t* r = pv::octl_dm_current_value(node - 1);
            // The temperature is a signed word in tenths at byte 8: -185 gives -18.5.
            temp = S16(r, 8) / 10.0;
            static constexpr MMI_ID STATES[] = {FPH_Refrigeration, FPH_Defrosting, FPH_Drip_Down, FPH_Fan_Delay, FPH_Case_Cleaning, FPH_Case_Off};
            const int32_t bits = U16(r, 6);
            // Each set bit overwrites the text of the one before, so the highest set bit decides:
            // with bits 0 and 1 set the state is Defrosting.
            for (int32_t b = 0; b < 6; ++b)
                if (bits & (1 << b))
                    Format_text(state, state_size, "%s", Phrase_text(STATES[b]));
        }
        break;
    }
    case RFCT_TYPE_RUZ: {
        const int32_t node = Node_name(name, sizeof name, rfdc_addr, sg, ct, Db_getval(rfdc_num_of_dc_in_circ, sg, ct) > 1);
        if (node) {
            const int32_t t = S16(pv::octl_dc_system_temps(node - 1), 0);
            // 0x7fff stands for no temperature and is shown as 0.0; otherwise the word is in
            // tenths.
            temp = t == RUZ_TEMP_NONE ? 0.0 : t / 10.0;
        }
        const char* s = Ruz_state_text(sg, ct, 1);
        Format_text(state, state_size, "%s", s ? s : "*");
        break;
    }
    case RFCT_TYPE_GENERIC: {
        const int32_t node = Node_name(name, sizeof name, rfgn_addr, sg, ct, Db_getval(rfgn_num_of_gn_in_circ, sg, ct) > 1);
        Format_text(state, state_size, "*");
        if (node && Node_known(rfgn_addr, BDPT_KIND_GN, sg, ct)) {
            const DEVICE_SLOT* s = Node_device_slot(node);
            const int32_t parm = s ? Dev_case_temp(s, 1) : 0;
            // parm is 0 when there is no device slot, so this range test also keeps the pointer
            // difference from using a null s.
            if (In(parm, 1, DEVICE_PARM_COUNT))
                temp = Dev_parm_to_float(pv::octl_generic_value(node - 1, parm - 1), static_cast<int32_t>(s - device_slot), parm - 1, 0);
            // Gn_state writes a text in each of its paths, so the asterisk above only stays for a
            // node that is not known.
            Gn_state(state, state_size, node);
        }
        break;
    }
    default: break;
    }
    // The name line: the name from column 0, then ": " and the temperature with its unit.
    char text[SUMMARY_WIDTH + LINE];
    // The row is filled with blanks first so that a short name reaches the colon in column 15
    // without a terminator in between.
    std::memset(text, ' ', SUMMARY_WIDTH);
    text[SUMMARY_WIDTH] = '\0';
    const size_t name_len = std::min(std::strlen(name), static_cast<size_t>(SUMMARY_WIDTH));
    std::memcpy(text, name, name_len);
    if (!name_only) {
        // The colon overwrites the name from column 15 on, and the text written at column 17 ends
        // the row. A name of 20 characters therefore keeps its first 15, unless the name stands
        // alone and may use all 40.
        text[SUMMARY_COLON] = ':';
        text[SUMMARY_COLON + 1] = ' ';
        Format_text(text + SUMMARY_TEMP, sizeof text - SUMMARY_TEMP, "%0.1f%s", Units_to_display(static_cast<float>(temp), DBT_F2DEGF),
                    Temp_unit_name());
    }
    Format_text(line, line_size, "%s", text);
}

// ---------------------------------------------------------------------------------------------
// History set-up lists.

void Get_hist_collection_state()
{
    if (!global_v_fld)
        return;
    const int32_t s = pv::hist_state();
    // A state other than the two named ones is offered as a start.
    Fv_text_kind(Phrase_text(s == HIST_RESUME ? FPH_Resume_History : s == HIST_SUSPEND ? FPH_Suspend_History : FPH_Start_History));
}

void Get_hist_rtc_unit_name() { Hist_unit_name(octl_rtc_ah_num); }
void Get_hist_carrier_unit_name() { Hist_unit_name(hvcr_ah_num); }
void Get_hist_devuz_unit_name() { Hist_unit_name(hvac_ct_ah_num); }

void Get_hist_node_addr()
{
    if (!global_v_fld)
        return;
    Fv_int(0, 0);
    const int32_t e = Hist_entry();
    if (e == 0)
        return;
    BDPT_REC rec{};
    // The kind comes from entry 1, since the whole list shares it, while the argument comes from
    // the row's own entry. rec starts zeroed, so a look-up that stores nothing shows 0.
    Bdpt_lookup(&rec, Bdpt_kind_from_number(List_byte(list_nodetype, 1)), List_byte(list_arg1, e));
    Fv_int(rec.node, 0);
}

void Get_hist_sample_rate()
{
    if (!global_v_fld)
        return;
    Fv_int(0, 0);
    const int32_t e = Hist_entry();
    const int32_t p = e ? Db_getval(list_ldp, e) : 0;
    // A list entry may name a data point that is not in use; its rate stays at the 0 written
    // above.
    if (Hist_point_in_use(p))
        Fv_int(pv::hist_ldp_samp_rate(p - 1), 0);
}

void Get_hist_datapoint_num()
{
    if (!global_v_fld)
        return;
    const int32_t e = Hist_entry();
    Fv_int(e ? Db_getval(list_ldp, e) : 0, 0);
}

void Get_hist_num_of_node_datapoints()
{
    if (!global_v_fld)
        return;
    // The ordinal is a kind number here, not a list row: the field with ordinal 3 counts the
    // points of kind 3.
    const int32_t kind = Field_ordinal();
    int32_t n = 0;
    // The in-use test guards the index p - 1 and keeps empty entries, whatever kind they hold, out
    // of the count.
    for (int32_t p = 1; p <= HIST_POINTS; ++p)
        if (Hist_point_in_use(p) && Bdpt_kind_number(pv::hist_ldp_node_type(p - 1)) == kind)
            ++n;
    Fv_int(n, 0);
}

void Get_hist_num_of_total_datapoints()
{
    if (!global_v_fld)
        return;
    int32_t n = 0;
    for (int32_t p = 1; p <= HIST_POINTS; ++p)
        if (Hist_point_in_use(p))
            ++n;
    Fv_int(n, 0);
}

// ---------------------------------------------------------------------------------------------
// Rack overview device texts.

void Get_device_name()
{
    // Names the device whose icon has the focus. A circuit's line is written directly; for other
    // icons a name parameter and a point are chosen, stored in the field and read by Get_mmi_fld.
    // The choices must match those in Get_device_status, or name and status would describe
    // different devices.
    SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    // The width is set on each call because the circuit branch widens this same field to 40.
    f->width = DEVICE_NAME_WIDTH;
    const MMI_ID icon = Focused_icon();
    const int32_t rk = cur_dim[DK_RK];
    const bool wcc_screen = current_screen_moi == SCREEN_RACK_OVERVIEW_WCC;
    if (icon == ICO_CIRCUIT) {
        f->width = SUMMARY_WIDTH;
        char line[LINE], state[LINE];
        Format_circuit_summary(line, sizeof line, state, sizeof state, cur_dim[DK_SG], cur_dim[DK_CT]);
        Fv_text_kind(line);
        return;
    }
    int32_t name = digi_name, point = 0;
    if (icon == ICO_PUMP) {
        // On the WCC screen the selected pump number decides: 0 stands for the tower spray,
        // another number for the pump control.
        point = !wcc_screen ? rfcd_evap_pump_outp : cur_dim[DK_PP] != 0 ? rfcd_wcc_pump_ctrl : rfcd_wcc_tower_spray;
    } else if (icon == ICO_LOUVERS) {
        point = rfcd_evap_louver;
    } else if (Is_fan_icon(icon)) {
        if (!wcc_screen) {
            point = rfcd_fan_outp;
        } else {
            // The name parameter has to change together with the point: the digital, analog and
            // node points have their names in different parameters.
            switch (Db_getval(rfcd_wcc_tower_fan_control, rk)) {
            case 0: point = rfcd_wcc_tower_fan; break;
            case 1: name = anlg_name, point = rfcd_inv; break;
            default: name = octl_name, point = rfcd_rxt_cond; break;
            }
        }
    } else if (icon == ICO_WCC) {
        name = anlg_name;
        // The same test picks the sensor in Get_device_status, so the name and the reading belong
        // together.
        point = Db_getval(rfcd_wcc_ctrl_snsr_type, rk) != 0 ? rfcd_cond_temp : rfcd_dsch_psi;
    } else {
        // An icon not matched so far, including 0 for none, is treated as a compressor.
        point = icon == ICO_DEHUM ? rfcd_wcc_water_flow : rfcp_outp;
    }
    f->pnum = static_cast<uint16_t>(name);
    f->bnum = static_cast<uint16_t>(point);
    Get_mmi_fld();
}

// Shows the state of the device whose icon has the focus. Branches that use Show_through go on to
// Get_mmi_fld at the end, while those that have written finished text return before it.
void Get_device_status()
{
    SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    // The row is set on each call because the circuit branch moves this same field from row 21 to
    // 22.
    f->row = STATUS_ROW;
    const MMI_ID icon = Focused_icon();
    const int32_t rk = cur_dim[DK_RK];
    const bool wcc_screen = current_screen_moi == SCREEN_RACK_OVERVIEW_WCC;
    if (icon == ICO_COMPRESSOR) {
        Show_through(f, rfcp_status, 0, LIS_COMPRESSOR_STATUS);
    } else if (icon == ICO_CIRCUIT) {
        f->row = CIRCUIT_STATUS_ROW;
        char line[LINE], state[LINE];
        Format_circuit_summary(line, sizeof line, state, sizeof state, cur_dim[DK_SG], cur_dim[DK_CT]);
        Fv_text_kind(state);
        return;
    } else if (icon == ICO_PUMP) {
        if (wcc_screen)
            Show_through(f, digi_current_value, cur_dim[DK_PP] != 0 ? rfcd_wcc_pump_ctrl : rfcd_wcc_tower_spray, LIS_OFF_ON);
        else
            Show_through(f, rfcd_evap_pump_status, 0, LIS_WATER_PUMP_STATUS);
    } else if (icon == ICO_LOUVERS) {
        Show_through(f, rfcd_evap_louver_status, 0, LIS_LOUVER_STATUS);
    } else if (icon == ICO_WCC) {
        // The sensor type picks the point, the conversion and the unit name alike; a nonzero type
        // is a temperature, 0 a pressure.
        const bool temp = Db_getval(rfcd_wcc_ctrl_snsr_type, rk) != 0;
        const double v = Db_getfval(anlg_current_value, temp ? rfcd_cond_temp : rfcd_dsch_psi, rk);
        Value_and_unit(f, Units_to_display_d(v, temp ? DBT_F2DEGF : DBT_F2PSI), temp ? Temp_unit_name() : Press_unit_name());
        return;
    } else if (icon == ICO_DEHUM) {
        Show_through(f, digi_current_value, rfcd_wcc_water_flow, LIS_OFF_ON);
    } else if (Is_fan_icon(icon)) {
        if (!wcc_screen) {
            Show_through(f, rfcd_fan_status, 0, LIS_FAN_STATUS);
        } else {
            switch (Db_getval(rfcd_wcc_tower_fan_control, rk)) {
            case 0: Show_through(f, digi_current_value, rfcd_wcc_tower_fan, LIS_OFF_ON); break;
            // Modes other than 0 show a percentage instead of an on or off state, so they write
            // the text themselves and skip Get_mmi_fld.
            case 1: Value_and_unit(f, Db_getfval(anlg_raw_value, rfcd_inv, rk), Unit_text(UNIT_CODE_PERCENT)); return;
            default: Value_and_unit(f, Db_getfval(octl_rxt_output_pct_in, rfcd_rxt_cond, rk), Unit_text(UNIT_CODE_PERCENT)); return;
            }
        }
    } else {
        // Unlike the name getter, this one has no fallback: without a known icon field_value is
        // left as it was.
        return;
    }
    Get_mmi_fld();
}

// ---------------------------------------------------------------------------------------------
// Labels.

void Get_first_digital_input_phrase()
{
    if (global_v_fld)
        Fv_text_kind(Phrase_text(FPH_Alternate_Target));
}

void Get_second_digital_input_phrase()
{
    if (global_v_fld)
        Fv_text_kind(Phrase_text(FPH_Alternate_Range));
}

void Get_594_Sensor_Name()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    constexpr int32_t NAME_FROM_LIST = 1, NAME_BY_USER = 2;
    constexpr int32_t LIST_PARAMETER_OFFSET = 4;   // the list choice stands four parameters before the name
    const int32_t sg = cur_dim[DK_SG], ct = cur_dim[DK_CT];
    // The name comes from one of three sources: a choice from a list, the user's text, or, for
    // other settings, a built-in label picked by the ordinal below.
    switch (Db_getval(rf59_sensor_name_type, DB_IDX_VECTOR, cur_dim)) {
    case NAME_FROM_LIST: {
        int32_t v = 0;
        // The offset ties this to the order of the parameter numbers; moving either parameter
        // would read a wrong one.
        Db_geti(&v, f->pnum - LIST_PARAMETER_OFFSET, DB_IDX_VECTOR, cur_dim);
        Fv_int(v, 0);
        // The entry is looked up first, so a choice without a phrase gives an empty text. The kind
        // becomes text, although Fv_int has just stored the number.
        Fv_text_kind(List_entry_value(LIS_ALT_DEFROST_NAME, v) ? List_entry_text(LIS_ALT_DEFROST_NAME, v) : "");
        return;
    }
    case NAME_BY_USER: {
        char name[NAME_SIZE] = {};
        Db_gets(name, f->pnum, DB_IDX_VECTOR, cur_dim);
        Fv_text_kind(name);
        return;
    }
    default: break;
    }
    const bool rzv = Is_RZV() & 1;
    switch (Field_ordinal()) {
    case 1: Fv_text_kind(Phrase_text(rzv ? FPH_Disch_A : FPH_Liquid_in)); return;
    case 2: Fv_text_kind(Phrase_text(rzv ? FPH_Disch_B : FPH_Gas_out)); return;
    case 4: Fv_text_kind(Phrase_text(FPH_Case)); return;
    case 5: Fv_text_kind(Phrase_text(Db_getval(rf59_show_product_temp, sg, ct) != 0 ? FPH_Product : FPH_Defrost)); return;
    // Ordinal 3, like others without a built-in label, leaves field_value unchanged.
    default: return;
    }
}

void Get_reaction_or_range()
{
    if (global_v_fld)
        Fv_text_kind(Phrase_text((Show_reaction() & 1) ? FPH_Reaction : FPH_PLUS_MINUS_RNG));
}

// Shows the oil state of the selected compressor: a pressure with its unit if the group monitors
// it by an analog sensor, otherwise OK or FAIL from the digital input. A timer may be added to the
// text. The number is stored first and Fv_text comes last, so the field keeps its numeric kind
// along with the composed text.
void Get_oil_pressure()
{
    if (!global_v_fld)
        return;
    constexpr int32_t OIL_INPUT_TIMED = 2;
    constexpr int32_t OIL_TIMEOUT_BASE = 120;
    const int32_t sg = cur_dim[DK_SG], cp = cur_dim[DK_CP];
    char text[LINE];
    double value = 0;
    if (Suction_analog_oil_mon() & 1) {
        value = Units_to_display_d(Db_getfval(anlg_current_value, rfcp_oil_psi, sg, cp), DBT_F2PSI);
        Fv_real(value, FV_MIN_FLOAT_SIGNED);
        Format_text(text, sizeof text, "%4.1f%s", value, Press_unit_name());
    } else {
        value = Db_getval(digi_current_value, rfcp_oil_mntr, sg, cp);
        Fv_int(static_cast<int32_t>(value), 0);
        // A nonzero digital input means failure.
        Format_text(text, sizeof text, "%s", Phrase_text(value != 0 ? FPH_FAIL : FPH_OK));
    }
    const int32_t timeout = Db_getval(rfcp_cope_oil_timeout, sg, cp);
    // The timer appears only if the group uses the timed input, this unit is a controller, the
    // compressor's output is on and the counter is not 0.
    if (Db_getval(rfcp_oil_mntr_digi_inp_enabl, sg) == OIL_INPUT_TIMED && unit_type == UNIT_TYPE_CONTROLLER &&
        Db_getval(digi_current_value, rfcp_outp, sg, cp) != 0 && timeout != 0) {
        size_t len = std::strlen(text);
        // The two blanks make OK as long as FAIL, so the timer stays in the same column.
        if (value == 0)
            Format_text(text + len, sizeof text - len, "  ");
        // The length is taken again because blanks may have been added.
        len = std::strlen(text);
        // Two counts make one step of the display, which runs down from 120: a counter of 60 shows
        // T:0090 and one of 200 shows T:0020.
        Format_text(text + len, sizeof text - len, " T:%04d", OIL_TIMEOUT_BASE - timeout / 2);
    }
    Fv_text(text);
}

void Get_min_in_h_and_min()
{
    if (!global_v_fld)
        return;
    // Has to run first, since it puts the field's integer into field_value, where the next line
    // reads it.
    Get_mmi_fld();
    const int32_t v = field_value.mmi_fld_value.i;
    char text[LINE];
    // A value of 135 shows as 2:15. Only the text is replaced, so the field keeps its number in
    // minutes.
    Format_text(text, sizeof text, "%2d:%02d", v / 60, v % 60);
    Fv_text(text);
}
