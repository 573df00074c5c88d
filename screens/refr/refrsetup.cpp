/*
 * Decides where an operator's entry goes in the database, and whether it goes there at all. The
 * functions read the entry from the shared `field_value`, the focused field from `global_v_fld`
 * and the selection from `cur_dim`, then store through Put_mmi_fld or Save_and_force, or through
 * Gl_putval when they name the parameter themselves. Many end with a redraw request, some also
 * after refusing an entry. Removing a rack takes two steps: Save_num_suction_groups brings its
 * group count to zero after a confirmation, and Handle_if_rack_deleted then clears the label and
 * the selection.
 */
#include "screens/refr/refrsetup.h"

#include <cstdio>
#include <cstring>

#include "Mmi/audit.h"
#include "Mmi/fieldval.h"
#include "Mmi/mmiid.h"
#include "Mmi/msgbox.h"
#include "Mmi/msgline.h"
#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "control/refr/refr_plant.h"
#include "control/refr/watercond.h"
#include "db/changes/chg_refr.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/dispname.h"
#include "db_gen/parm_table.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/common/members.h"
#include "screens/common/paging.h"
#include "screens/common/valentry.h"
#include "screens/refr/refrputs.h"

namespace {

// rfcd_cntl_sensor_type values that control the condenser on discharge pressure.
constexpr int32_t SENSOR_DISCHARGE = 1, SENSOR_DISCHARGE_ALT = 4;
// rf59_type and rf59_valve_type values.
constexpr int32_t CASE_TYPE_596 = 1, CASE_TYPE_597 = 2;
constexpr int32_t VALVE_QZV = 1, VALVE_RZV = 2;
// Pattern screen: seven steps per page, two screen rows per step; step 1 is everything off.
constexpr int32_t STEPS_PER_PAGE = 7;
constexpr int32_t PATTERN_STEPS = 80;
constexpr int32_t PATTERN_WORD_BITS = 16;
// One bit for the compressor itself plus one for each unloader, so a pattern handles up to four
// unloaders.
constexpr int32_t STAGE_BITS_MAX = 5;
constexpr int32_t CAPACITY_POINTS = 32;
// The most defrosts a case controller takes.
constexpr int32_t CASE_DEFROSTS_MAX = 6;
// rfdm_ash_duty_cycle: three minimum/maximum pairs.
constexpr int32_t ASH_ROWS = 6;
constexpr int32_t MESSAGE_SECONDS = 2;
// Target modes.
constexpr int32_t TARGET_SPLIT = 1, TARGET_OTHER = 3;
constexpr int32_t SUCTION_GROUPS_MAX = DIM_SIZE_SG;
// Message box kinds (draws the box stays for).
constexpr int32_t BOX_NOT_AVAILABLE = 7, BOX_OUT_OF_RANGE = 3;
// The audit value text of a rack deletion.
constexpr char DELETED_GROUPS_TEXT[] = "                         0";

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

int32_t Value() { return field_value.mmi_fld_value.i; }
int32_t Rack() { return cur_dim[DK_RK]; }
int32_t Sg() { return cur_dim[DK_SG]; }
int32_t Ct() { return cur_dim[DK_CT]; }

bool Discharge_control()
{
    // The pv accessors take indexes from 0 while `cur_dim` counts from 1, so the range is tested
    // before the subtraction. Without a valid rack the answer is false, the same as for a
    // condenser not controlled on discharge pressure.
    if (!In(Rack(), 1, REFR_RACKS))
        return false;
    const int32_t t = pv::rfcd_cntl_sensor_type(Rack() - 1);
    return t == SENSOR_DISCHARGE || t == SENSOR_DISCHARGE_ALT;
}

// Stores into `pnum` when the condenser's control matches `on_discharge`, else the field's own.
void Put_by_control(bool on_discharge, int32_t pnum)
{
    // With sensor type 1, a call with `on_discharge` true stores into `pnum` and one with false
    // stores into the field's own parameter; with sensor type 2 it is the other way round.
    if (Discharge_control() == on_discharge)
        Put_field_into(pnum);
    else
        Put_mmi_fld();
}

void Delete_rack_groups()
{
    // Runs as the callback of the confirmation box, so the rack is the one selected when the
    // callback runs, not a number kept from when the box was opened.
    Gl_putval(0, refr_num_of_sctn_grps_per_rack, Rack());
    Audit_set_value_text(FPH_Str, DELETED_GROUPS_TEXT);
}

}  // namespace

int32_t Rack_label_position(char c)
{
    // The loop stops at the count, so the terminating null of the array does not match. Lower-case
    // letters give -1 as well; Save_rack_label relies on that to find the ones to convert.
    for (int32_t i = 0; i < RACK_LABEL_COUNT; ++i)
        if (RACK_LABEL_CHARS[i] == c)
            return i;
    return -1;
}

int32_t Put_field_into(int32_t pnum)
{
    SCREEN_FIELD* const f = global_v_fld;
    if (!f)
        return DB_PNUM;
    // Put_mmi_fld takes its field from `global_v_fld`, so the pointer is aimed at a local copy
    // with the other parameter number. The screen's own field stays unchanged, and the pointer
    // must be set back before returning because the copy ends with this function.
    SCREEN_FIELD other = *f;
    other.pnum = static_cast<uint16_t>(pnum);
    global_v_fld = &other;
    const int32_t status = Put_mmi_fld();
    global_v_fld = f;
    return status;
}

void Save_num_suction_groups()
{
    // A nonzero count is stored at once. Zero would remove the rack's groups, so it is not stored
    // here but left to Delete_rack_groups, which the box receives as its callback.
    if (Value() != 0) {
        Put_mmi_fld();
        Refresh_request(REFRESH_REDRAW);
        return;
    }
    audit_mode = AUDIT_PREPARED;
    Confirm_box(Phrase_text(MPH_Please_confirm_delete_rack_ETC), Delete_rack_groups, nullptr, Phrase_text(FPH_Warning));
}

void Select_new_rack()
{
    bool used[RACK_LABEL_COUNT] = {};
    int32_t free_rack = 0;
    // One pass collects the label positions in use by existing racks and the lowest rack number
    // that is free.
    for (int32_t r = 1; r <= REFR_RACKS; ++r) {
        if (pv::refr_rack_exists(r - 1)) {
            const int32_t pos = Rack_label_position(pv::refr_racks_id(r - 1)[0]);
            if (pos >= 0)
                used[pos] = true;
        } else if (free_rack == 0) {
            free_rack = r;
        }
    }
    if (free_rack == 0)
        return;
    constexpr int32_t LAST = RACK_LABEL_COUNT - 1;   // "9"
    int32_t pos = 0;
    // Normally the new label follows the highest one in use, and gaps are left alone: with A and C
    // taken it is D, with none taken it is A. Once "9" is in use nothing follows it, so the search
    // runs downwards from "8": with 9 and 8 taken the label is 7.
    if (used[LAST]) {
        for (pos = LAST - 1; pos > 0 && used[pos]; --pos) {
        }
    } else {
        for (int32_t i = LAST - 1; i >= 0; --i)
            if (used[i]) {
                pos = i + 1;
                break;
            }
    }
    cur_dim[DK_RK] = free_rack;
    const char label[2] = {RACK_LABEL_CHARS[pos], 0};
    Gl_puts(label, refr_racks_id, free_rack);
}

void Save_rack_label()
{
    // This is a reference into the entered text, so the capital written below replaces the typed
    // letter there: 'b' becomes 'B'.
    char& first = field_value.mmi_fld_text[0];
    if (Rack_label_position(first) < 0) {
        // Only a lower-case letter is taken, as its capital; anything else is no label.
        if (first < 'a' || first > 'z') {
            Refresh_request(REFRESH_REDRAW);
            return;
        }
        first = static_cast<char>(first - ('a' - 'A'));
    }
    // The id another rack shows (its own, or its letter while it has none) is taken: the reason
    // on the message line, nothing stored.
    const char typed[2] = {first, '\0'};
    // The check comes after the conversion to a capital, so a typed 'b' is compared as "B".
    if (const int32_t other = Rack_showing_id(cur_dim[DK_RK], typed)) {
        char text[MSG_LINE_WIDTH + 1];
        std::snprintf(text, sizeof text, RACK_ID_TAKEN_TEXT, static_cast<int>(other), typed);
        Show_message_line(text);
        Set_message_timeout(RACK_ID_MESSAGE_SECONDS);
        Refresh_request(REFRESH_REDRAW);
        return;
    }
    Save_and_force();
}

void Check_4_no_refrig()
{
    if (current_screen_moi == SCN_00_0001)
        Set_target(SCN_01_0001);
    // This test comes second so that, with no racks configured, its target is the last one set
    // even on SCN_00_0001.
    if (pv::refr_num_of_racks() == 0)
        Set_target(SCN_09_0102);
}

void Save_case_type()
{
    const int32_t type = Value();
    Put_mmi_fld();
    // The valve type follows from the case type: type 1 gets valve 2, and other types get valve 1.
    // The screen is chosen separately: type 2 leads to SCN_01_0923, the others to SCN_01_1040.
    Gl_putval(type == CASE_TYPE_596 ? VALVE_RZV : VALVE_QZV, rf59_valve_type, Sg(), Ct());
    Set_target(type == CASE_TYPE_597 ? SCN_01_0923 : SCN_01_1040);
    put_screen_on_stack = 0;
    Refresh_request(REFRESH_REDRAW);
}

void Set_pattern()
{
    // Advances one compressor by one stage in one step of a manual pattern, then recomputes that
    // step's capacity. The field's row and the page give the step, and its ordinal gives the
    // compressor.
    const SCREEN_FIELD* f = global_v_fld;
    const int32_t sg = Sg();
    if (!f || !In(sg, 1, REFR_SCTN_GRPS))
        return;
    const int32_t comps = pv::rfcp_num_of_comp(sg - 1);
    // On page 1, rows 5 and 6 give step 1 and rows 17 and 18 give step 7; row 5 of page 2 gives
    // step 8. Rows 3 and 4 of page 1 give 0, which the range test below rejects.
    const int32_t step = (Screen_run_page() - 1) * STEPS_PER_PAGE + ((f->row + 1) / 2 - 2);
    if (step == 1) {
        Show_message_phrase_centered(FPH_This_step_must_be_off);
        return;
    }
    const int32_t comp = f->ordinal;
    if (!In(step, 1, PATTERN_STEPS) || !In(comp, 1, comps) || comp > REFR_COMPS)
        return;
    if (pv::refr_manual_patterns(sg - 1) == 0)
        return;
    // Compressors lie one after another in the step word, each taking one bit plus one per
    // unloader. If compressor 1 has two unloaders and compressor 2 has one, compressor 2 starts at
    // bit 3 and takes bits 3 and 4.
    int32_t first = 0;
    for (int32_t c = 1; c < comp; ++c)
        first += 1 + pv::rfcp_num_of_unld(sg - 1, c - 1);
    const int32_t bits = 1 + pv::rfcp_num_of_unld(sg - 1, comp - 1);
    // A compressor whose stages would lie beyond the step word, or with more stages than a
    // pattern steps through, keeps its pattern.
    if (bits > STAGE_BITS_MAX || first + bits > PATTERN_WORD_BITS)
        return;
    const uint32_t full = (1u << bits) - 1;
    const uint32_t word = pv::refr_rack_pattern2(sg - 1, step - 1);
    const uint32_t now = (word >> first) & full;
    // Stages fill from the lowest bit and then start again: with two bits the sequence is 00, 01,
    // 11, 00.
    const uint32_t next = now == full ? 0 : ((now << 1) | 1) & full;
    // Clears this compressor's bits and inserts the new ones, leaving the other compressors as
    // they were. With a word of 1, first bit 3 and next stage 1, the result is 9.
    const uint32_t pattern = (word & ~(full << first)) | (next << first);
    Gl_putval(static_cast<int32_t>(pattern), refr_rack_pattern2, sg, step);
    // The capacity is summed anew over the whole word, not just the changed compressor. Bit i
    // stands for point i + 1, so pattern 9 adds the capacities of points 1 and 4.
    double capacity = 0;
    const int32_t points = pv::rfsg_point_count(sg - 1);
    for (int32_t i = 0; i < points && i < CAPACITY_POINTS && i < PATTERN_WORD_BITS; ++i)
        if ((pattern >> i) & 1)
            capacity += Db_getfval(rfsg_point_capacity, sg, i + 1);
    Gl_putfval(capacity, rfsg_step_capacity2, sg, step);
    Refresh_request(REFRESH_REDRAW);
    // Requested last, when both the pattern and its capacity have been stored.
    Gl_putval(REBUILD_PATTERNS_REQUEST, refr_rebuild_patterns);
}

// These two redirect when the condenser is not on discharge control; the six after them redirect
// when it is.
void Put_cutIn_value() { Put_by_control(false, rfcd_fan_ci_sp_dleg); }
void Put_cutOut_value() { Put_by_control(false, rfcd_fan_co_sp_dleg); }
void Put_evap_fan_cutIn_value() { Put_by_control(true, rfcd_fan_ci_sp); }
void Put_evap_fan_cutOut_value() { Put_by_control(true, rfcd_fan_co_sp); }
void Put_evap_pump_cutIn_value() { Put_by_control(true, rfcd_evap_pump_ci_sp); }
void Put_evap_pump_cutOut_value() { Put_by_control(true, rfcd_evap_pump_co_sp); }
void Put_evap_louver_cutIn_value() { Put_by_control(true, rfcd_evap_louver_ci_sp); }
void Put_evap_louver_cutOut_value() { Put_by_control(true, rfcd_evap_louver_co_sp); }

void Limit_num_of_defrost()
{
    // An entry outside 0 to 6 is dropped without a message; the redraw is requested either way.
    if (In(Value(), 0, CASE_DEFROSTS_MAX))
        Gl_putval(Value(), rfdm_num_of_defr, Sg(), Ct());
    Refresh_request(REFRESH_REDRAW);
}

void Set_deru_ash_duty_cycle()
{
    const int32_t r = Row_ordinal();
    if (In(r, 1, ASH_ROWS) && In(Sg(), 1, REFR_SCTN_GRPS) && In(Ct(), 1, REFR_CIRCUITS)) {
        // Odd rows hold minimums and even rows maximums. Row 3 gives position 2, a minimum, which
        // is checked against position 3. Equal values pass, and outside the index ranges the entry
        // is stored unchecked.
        const int32_t pos = r - 1;
        const bool minimum = pos % 2 == 0;
        const int32_t other = pv::rfdm_ash_duty_cycle(Sg() - 1, Ct() - 1, minimum ? pos + 1 : pos - 1);
        const bool refused = minimum ? Value() > other : Value() < other;
        if (refused) {
            Show_message_phrase_centered(minimum ? FPH_Invalid_Greater_than_max : FPH_Invalid_Less_than_min);
            Set_message_timeout(MESSAGE_SECONDS);
            Refresh_request(REFRESH_REDRAW);
            return;
        }
    }
    Put_mmi_fld();
}

void Fast_recovery_setup()
{
    const int32_t v = Value();
    if (v == pv::rffn_fast_recovery_enabl())
        return;
    Refresh_request(REFRESH_REDRAW);
    if (v == 0) {
        Put_mmi_fld();
        return;
    }
    const int32_t racks = pv::refr_num_of_racks();
    int32_t seen = 0;
    // Turning the function on is decided by reading the temperature of the existing racks in turn.
    // The first read that returns nonzero stores the entry and ends the function; if none does,
    // the box is shown and nothing is stored. The count of racks seen ends the loop early.
    for (int32_t r = 1; r <= REFR_RACKS && seen < racks; ++r) {
        if (!pv::refr_rack_exists(r - 1))
            continue;
        ++seen;
        float t = 0;
        if (Db_cgetf(&t, anlg_current_value, rfcd_dleg_temp, r) != 0) {
            Put_mmi_fld();
            return;
        }
    }
    Messagebox_show(BOX_NOT_AVAILABLE, nullptr, Phrase_text(MPH_The_function_is_NOT_available), "");
}

void Put_non_inv_cond_target_ctrl()
{
    // Entries other than 1 are stored as 3, so the parameter takes just these two values here.
    Gl_putval(Value() == TARGET_SPLIT ? TARGET_SPLIT : TARGET_OTHER, rfcd_target_mode, Rack());
    Refresh_request(REFRESH_REDRAW);
}

void Put_non_inv_ehfan_target_ctrl()
{
    Gl_putval(Value() == TARGET_SPLIT ? TARGET_SPLIT : TARGET_OTHER, rffn_target_mode);
    Refresh_request(REFRESH_REDRAW);
}

void Suction_clear_bypass()
{
    const int32_t sg = Sg(), cp = cur_dim[DK_CP];
    // The entered value is ignored; the stored flag is flipped.
    Gl_putval(Db_getval(rfcp_clear_inv_bypass, sg, cp) ? 0 : 1, rfcp_clear_inv_bypass, sg, cp);
    extra_refresh = REFRESH_ENTER;
}

void Condenser_clear_bypass()
{
    if (current_screen_moi == SCN_01_1301)
        Gl_putval(pv::rffn_clear_inv_bypass() ? 0 : 1, rffn_clear_inv_bypass);
    else
        Gl_putval(Db_getval(rfcd_clear_inv_bypass, Rack()) ? 0 : 1, rfcd_clear_inv_bypass, Rack());
    extra_refresh = REFRESH_ENTER;
}

void Set_circuit_leak()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    const DB_ARGS args = Relative_args(f);
    int32_t stored = 0;
    // `stored` starts at 0, so if the read leaves it untouched the entry is compared with 0.
    // Entering the same detector again returns early and so keeps the circuit's zone.
    Db_get_core(DB_CALL_GETVAL, DB_INT, &stored, f->pnum, args);
    if (Value() == stored)
        return;
    Put_mmi_fld();
    cur_dim[DK_LEAK] = Value();
    // A zone belongs to a detector, so a change of detector resets it to 0 until
    // Set_circuit_leak_zone stores a new one.
    Gl_putval(0, rfct_leak_zone_monitor, Sg(), Ct());
    Refresh_request(REFRESH_REDRAW);
}

void Set_circuit_leak_zone()
{
    const int32_t zone = Value();
    const int32_t detector = Db_getval(rfct_leak_monitor, Sg(), Ct());
    // Zone 0 is accepted without a detector. For others the order of the conditions matters:
    // `last_get_err` has to be read directly after the zone lookup it reports on.
    if (zone == 0 || (detector > 0 && Db_getval(glob_leak_monitor_zone, detector, zone) != 0 &&
                      last_get_err == DB_AOK))
        Put_mmi_fld();
    Refresh_request(REFRESH_REDRAW);
}

void Put_gas_valve_man_override()
{
    SCREEN_FIELD* const f = global_v_fld;
    const int32_t unit = cur_dim[DK_AH];
    const int32_t v = Value();
    if (!f || !In(v, 0, Db_getval(hvht_gas_valve_max_open, unit))) {
        Messagebox_show(BOX_OUT_OF_RANGE, nullptr, Phrase_text(FPH_Error_out_of_config_range), "");
        Refresh_request(REFRESH_REDRAW);
        return;
    }
    BDPT_REC rec{};
    // Where the unit has an output point assigned, its digital value is set as well: 1 for a
    // nonzero opening, 0 for closed.
    if (Db_getbp(&rec, hvht_gas_valve, unit) == DB_AOK && rec.point != 0)
        Gl_putval(v != 0 ? 1 : 0, digi_current_value, DB_IDX_POINT, static_cast<int32_t>(rec.point));
    // The value is stored with the ordinal at 0. This changes the shared field itself, not a copy
    // as in Put_field_into, so the ordinal must be put back afterwards.
    const uint16_t ordinal = f->ordinal;
    f->ordinal = 0;
    Put_mmi_fld();
    f->ordinal = ordinal;
}

// Replaces the entry with 0 and stores nothing itself.
void Reset_refrig_relays() { field_value.mmi_fld_value.i = 0; }

void Put_ignoring_override_refresh()
{
    Put_mmi_fld_ignoring_override();
    Refresh_request(REFRESH_REDRAW);
}

void Set_cur_DIM_SG()
{
    // Changes the selection alone and writes no parameter. A number out of range leaves the
    // selection as it was.
    if (!In(Value(), 1, SUCTION_GROUPS_MAX))
        return;
    cur_dim[DK_SG] = Value();
    Refresh_request(REFRESH_REDRAW);
}

void Clear_WCC_pump_switch() { Stop_wcc_pumps(Rack()); }

void Select_refrig_inverter() { Save_and_force(); }

void Disallow_JTC201()
{
    // The JTC 201 model cannot be chosen here.
    constexpr int32_t JTC_201 = 3;
    if (Value() != JTC_201)
        Save_and_force();
}

void Set_defrost_map_screen()
{
    // With a single suction group there is nothing to choose between, so the target is set
    // directly; otherwise it is left alone.
    if (In(Rack(), 1, REFR_RACKS) && pv::refr_num_of_sctn_grps_per_rack(Rack() - 1) == 1)
        Set_target(SCN_01_0256);
}

void Set_case_loading_screen()
{
    if (In(Rack(), 1, REFR_RACKS) && pv::refr_num_of_sctn_grps_per_rack(Rack() - 1) == 1)
        Set_target(SCN_01_0266);
}

void Handle_if_rack_deleted()
{
    // The number is kept in a local because the selection is cleared below. A rack that still has
    // suction groups is left untouched.
    const int32_t rack = Rack();
    if (!In(rack, 1, REFR_RACKS) || pv::refr_num_of_sctn_grps_per_rack(rack - 1) != 0)
        return;
    Gl_puts("", refr_racks_id, rack);
    cur_dim[DK_RK] = 0;
    Screen_stack_reset();
}
