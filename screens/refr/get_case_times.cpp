/*
 * Fills the fields of screens that show case sensors, times, audit records, condenser targets,
 * heat reclaim and split valves. Each field member returns at once when global_v_fld is null;
 * otherwise it takes its rack, circuit or row from cur_dim and the row helpers and leaves its
 * result in field_value. The same field_value is the scratch area of the float reads made on the
 * way, so anything needed from an earlier read has to be copied out before the next one. Besides
 * that result, Get_single_comp_fld changes cur_dim, Get_condenser_name changes the field's width,
 * and heat_reclaim_shown lasts from one drawing to the next.
 */
#include "screens/refr/get_case_times.h"

#include <algorithm>
#include <cstring>

#include "Mmi/audit.h"
#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "control/refr/refr_task.h"
#include "db/dbget.h"
#include "db/dbinfo.h"
#include "db/dbpoint.h"
#include "db/dbtypes.h"
#include "db/dbunits.h"
#include "db_gen/parm_table.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"
#include "kernel/countdown.h"
#include "kernel/datetime.h"
#include "kernel/text.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/common/get_generic.h"
#include "screens/common/getcommon.h"
#include "screens/common/members.h"
#include "screens_gen/cond_members.h"

namespace {

constexpr int32_t LINE = 96;
constexpr int32_t NAME_SIZE = 48;
constexpr uint8_t EXTRA_REFRESH_LEVEL = 5;
constexpr int32_t SENSOR_LINE = 40, SENSOR_COLON = 9, SENSOR_VALUE = 10;
constexpr int32_t ALT_NAME_MAX = 15;
constexpr int32_t LAYOUT_DATE = 81;
// Buffers for stored elements are declared one byte larger than this, so a string of the full 128
// bytes still has room for its terminator.
constexpr int32_t RECORD_MAX = 128;
constexpr int32_t RACKS = DIM_SIZE_RK;
constexpr MMI_ID SCREEN_EXHAUST_FANS = SCN_01_1309, SCREEN_EXHAUST_FAN_SETUP = SCN_01_1308;

// One flag serves all racks and stages: it holds the answer of the last field drawn, not one
// answer per rack.
uint8_t heat_reclaim_shown = 0;   // the heat reclaim was waiting out its minimum off time when last shown

const RESET_REGISTRATION reset_entry{RESET_RANK_MEMBERS, "screens/refr/get_case_times", Get_case_times_reset};

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }
// Only the lowest bit of a condition member's answer counts, so an answer of 2 would be taken as
// false.
bool Holds(uint8_t (*condition)()) { return (condition() & 1) != 0; }

// One sensor row: the name from column 0, ":" at column 9 and the value from column 10.
void Sensor_row(char* text, const char* name, int32_t value_pnum)
{
    // The order of writing sets the layout: the name first, then the colon and the value over it.
    // A 15-character name therefore keeps its first nine characters, and a shorter one keeps the
    // blanks the caller put before the colon.
    const size_t n = std::min(std::strlen(name), static_cast<size_t>(SENSOR_LINE));
    std::memcpy(text, name, n);
    text[SENSOR_COLON] = ':';
    Get_mmi_float_fld(value_pnum, DB_IDX_VECTOR, cur_dim);
    // The size passed is what is left of the caller's 41-byte buffer after column 10, that is 31
    // bytes. The caller must supply a buffer of SENSOR_LINE + 1.
    Format_text(text + SENSOR_VALUE, SENSOR_LINE + 1 - SENSOR_VALUE, "%5.1f", field_value.mmi_fld_value.d);
}

// The configurable name of the liquid-in (or gas-out) sensor of the selected 59x circuit.
void Sensor_name_59x(char* out, size_t size, bool liquid)
{
    constexpr int32_t NAME_FROM_LIST = 1, NAME_BY_USER = 2;
    const int32_t sg = cur_dim[DK_SG], ct = cur_dim[DK_CT];
    switch (Db_getval(rf59_sensor_name_type, sg, ct)) {
    case NAME_FROM_LIST: {
        const int32_t v = Db_getval(liquid ? rf59_alt_liq_in_name : rf59_alt_gas_out_name, sg, ct);
        // A list entry without a value gives an empty name instead of a text. The assertion below
        // ties the 15 written in the format to ALT_NAME_MAX, so changing one without the other
        // stops the build.
        Format_text(out, size, "%.15s", List_entry_value(LIS_ALT_DEFROST_NAME, v) ? List_entry_text(LIS_ALT_DEFROST_NAME, v) : "");
        static_assert(ALT_NAME_MAX == 15);
        return;
    }
    case NAME_BY_USER: {
        char name[NAME_SIZE] = {};
        Db_gets(name, liquid ? rf59_ud_liq_in_name : rf59_ud_gas_out_name, sg, ct);
        Format_text(out, size, "%s", name);
        return;
    }
    default: Format_text(out, size, "%s", Phrase_text(liquid ? FPH_Liquid_in : FPH_Gas_out)); return;
    }
}

// Seconds of the field's value in a date and time layout; empty for 0 or a time that cannot be
// shown.
void Formatted_seconds(int32_t layout, bool unit_local)
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    Get_mmi_fld();
    // Taken as unsigned, so a count of seconds above the signed 32-bit range does not turn
    // negative.
    const uint32_t s = static_cast<uint32_t>(field_value.mmi_fld_value.i);
    char text[LINE] = {};
    if (s != 0) {
        DATE_TIME dt{};
        bool ok = true;
        // The two conversions differ in what they report: the local one gives no result that is
        // checked here, while Seconds_to_time must return 0 or the text stays empty.
        if (unit_local)
            Unit_seconds_to_pc_time(s, &dt);
        else
            ok = Seconds_to_time(&dt, s) == 0;
        if (ok)
            Format_date_time(text, sizeof text, &dt, layout, Db_getval(syst_mmiunits_date), Db_getval(syst_mmiunits_time) != 0);
    }
    Fv_text(text);
}

// Block 0 stands for no record and gives number 0 without a lookup.
int32_t Audit_number_of(int32_t block) { return block != 0 ? Audit_record_number(block) : 0; }

// True only when the rack's hot-gas target is enabled, the valve's current value could be read,
// and that value is not zero. A failed read thus counts as off.
bool Hot_gas_on(int32_t rk)
{
    uint8_t v = 0;
    return Db_getval(rfcd_enable_hotgas_target, rk) != 0 && Db_cgetb(&v, digi_current_value, rfct_defr_mast_hot_gas_vlv, rk) != 0 && v != 0;
}

// Works like Hot_gas_on, but looks at the output of the first reclaim stage only; later stages do
// not make it true.
bool Heat_reclaim_on(int32_t rk)
{
    uint8_t v = 0;
    return Db_getval(rfcd_enable_htrclm_target, rk) != 0 && Db_cgetb(&v, digi_current_value, rfhr_outp, rk, 1) != 0 && v != 0;
}

// A float parameter of the rack in display units.
double Rack_float(int32_t pnum, int32_t rk)
{
    // This read overwrites field_value, so callers must first save whatever they still need from
    // the field's own read.
    Get_mmi_float_fld(pnum, rk);
    return field_value.mmi_fld_value.d;
}

bool Split_valve_on(int32_t rk, int32_t n)
{
    uint8_t v = 0;
    return Db_cgetb(&v, digi_current_value, rfcd_split_vlv_multi, rk, n) != 0 && v != 0;
}

}  // namespace

void Get_case_times_reset() { heat_reclaim_shown = 0; }

// Builds one 40-column line for the field's row. It starts all blank, so a row that no branch
// handles, or whose sensor is not displayed, shows as spaces instead of keeping old text.
void Get_SCC_sensor_name_and_value()
{
    if (!global_v_fld)
        return;
    char text[SENSOR_LINE + 1];
    std::memset(text, ' ', SENSOR_LINE);
    text[SENSOR_LINE] = '\0';
    const int32_t r = Field_ordinal();
    const auto row = [&](const char* name, int32_t pnum) { Sensor_row(text, name, pnum); };
    char name[NAME_SIZE];
    if (Holds(Case_controller_596)) {
        if (Holds(Is_RZV)) {
            BDPT_REC rec{};
            Db_getbp(&rec, rf59_addr, DB_IDX_VECTOR, cur_dim);
            // The node number counts from 1 and is checked before it indexes the version table. A
            // node outside the range is treated like one without a version.
            const bool versioned = In(rec.point, 1, NODE_SLOTS) && pv::octl_qzc596_ver(rec.point - 1) != 0;
            // The version decides which register holds which discharge sensor: with one, A, B and
            // C come from the liquid, gas and case registers; without one, from case, liquid and
            // gas.
            const int32_t a = versioned ? wk59_reg_liquid_temp : wk59_reg_case_temp;
            const int32_t b = versioned ? wk59_reg_gas_temp : wk59_reg_liquid_temp;
            const int32_t c = versioned ? wk59_reg_case_temp : wk59_reg_gas_temp;
            if (r == 1)
                row(Phrase_text(FPH_Disch_A), a);
            else if (r == 2 && Holds(Display_second_sensor_data))
                row(Phrase_text(FPH_Disch_B), b);
            else if (r == 3 && Holds(Display_third_sensor_data))
                row(Phrase_text(FPH_Disch_C), c);
        } else {
            switch (r) {
            // The comma expression fills name before handing it to row, so the buffer is ready
            // when Sensor_row copies it.
            case 2: row((Sensor_name_59x(name, sizeof name, true), name), wk59_reg_liquid_temp); break;
            case 3: row((Sensor_name_59x(name, sizeof name, false), name), wk59_reg_gas_temp); break;
            case 4: row(Phrase_text(FPH_Suprht), wk59_reg_spht_temp); break;
            case 5: row(Phrase_text(FPH_ShtRef), wk59_intl_sht_ref_temp); break;
            default: break;
            }
        }
    }
    if (Holds(Case_controller_594)) {
        switch (r) {
        case 2: row(Phrase_text(FPH_Liquid_in), wk59_reg_liquid_temp); break;
        case 3: row(Phrase_text(FPH_Gas_out), wk59_reg_gas_temp); break;
        case 4: row(Phrase_text(FPH_Suprht), wk59_reg_spht_temp); break;
        case 5: row(Phrase_text(FPH_ShtRef), wk59_intl_sht_ref_temp); break;
        default: break;
        }
    }
    Fv_text_kind(text);
}

// The field's width doubles as the number of the date and time layout. A null field passes 0 here
// and is then turned away inside Formatted_seconds.
void Get_formatted_time() { Formatted_seconds(global_v_fld ? global_v_fld->width : 0, false); }
void Get_formatted_localtime() { Formatted_seconds(global_v_fld ? global_v_fld->width : 0, true); }
void Get_formatted_mmddyy() { Formatted_seconds(LAYOUT_DATE, false); }

void Get_formatted_ymdhm()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    uint8_t record[RECORD_MAX + 1] = {};
    // An element whose size is not 1 to 128 is not read, as it could overrun the record; the five
    // zero bytes are then formatted instead.
    if (In(Db_parm_info(DBI_ELEM_SIZE, f->pnum), 1, RECORD_MAX))
        Db_geta(record, f->pnum, DB_IDX_VECTOR_NTH, cur_dim, Row_entry());
    // Stored minute, hour, day, month, year; the formatter takes them the other way round.
    const uint8_t ymdhm[5] = {record[4], record[3], record[2], record[1], record[0]};
    char text[LINE] = {};
    Format_ymdhm(text, sizeof text, ymdhm, f->width);
    Fv_text_kind(text);
}

// Splits the number into its second-lowest and lowest byte: 515 is 0x0203 and shows as "2-03".
// Zero shows as empty text.
void Get_auth_acct_level()
{
    if (!global_v_fld)
        return;
    Get_mmi_fld();
    const int32_t v = field_value.mmi_fld_value.i;
    char text[LINE] = {};
    if (v != 0)
        Format_text(text, sizeof text, "%d-%02d", (v >> 8) & 0xff, v & 0xff);
    Fv_text(text);
}

void Get_acct_level_number()
{
    if (!global_v_fld)
        return;
    char text[LINE];
    Format_text(text, sizeof text, "%d", List_entry());
    Fv_text_kind(text);
}

// The field's ordinal picks the record: four special ordinals name fixed places in the audit log,
// and any other shows the field's own value. Numbers are padded to five digits, so 42 shows as
// 00042.
void Get_audit_num()
{
    if (!global_v_fld)
        return;
    constexpr int32_t ROW_FINAL = 101, ROW_PAGE_END = 104, ROW_PAGE_OTHER_END = 105, ROW_OLDEST = 108;
    int32_t v = 0;
    switch (Field_ordinal()) {
    case ROW_FINAL: v = Db_getval(audu_final_anum, 1); break;
    case ROW_PAGE_END: {
        int32_t i = Audit_current_entry();
        // This row and the next are the two ends of the page. When audt_view_top is 0 the current
        // entry serves ROW_PAGE_OTHER_END and paging forward finds this one; otherwise the current
        // entry belongs here and the other is found by paging backward.
        if (pv::audt_view_top() == 0)
            Audit_page_forward(&i);
        v = Audit_number_of(i);
        break;
    }
    case ROW_PAGE_OTHER_END: {
        int32_t i = Audit_current_entry();
        if (pv::audt_view_top() != 0)
            Audit_page_backward(&i);
        v = Audit_number_of(i);
        break;
    }
    case ROW_OLDEST: v = Audit_number_of(Audit_oldest_entry()); break;
    default:
        Get_mmi_fld();
        v = field_value.mmi_fld_value.i;
        break;
    }
    Fv_int(v, 0);
    Fv_printf("%05d", v);
}

// Shows the target with the offset in force. Sensor types 0, 2 and 3 start from rfcd_target_temp,
// the others from the field's own value; types 2 and 3 take no offset. Hot gas is asked before
// heat reclaim, so with both on only the hot-gas offset is added: a target of 70 with an offset of
// 5 shows 75.
void Get_condenser_target()
{
    if (!global_v_fld)
        return;
    constexpr int32_t SENSOR_TEMPERATURE = 0, SENSOR_TARGET_ONLY_2 = 2, SENSOR_TARGET_ONLY_3 = 3;
    const int32_t rk = cur_dim[DK_RK];
    const int32_t s = Db_getval(rfcd_cntl_sensor_type, rk);
    Get_mmi_fld();
    // Saved now because Rack_float below replaces field_value, while Fv_real still needs the
    // field's own flag at the end.
    const int32_t min = field_value.mmi_fld_flag;
    const bool replaced = s == SENSOR_TEMPERATURE || s == SENSOR_TARGET_ONLY_2 || s == SENSOR_TARGET_ONLY_3;
    const double base = replaced ? Rack_float(rfcd_target_temp, rk)
                        : field_value.mmi_fld_kind == FV_INT ? field_value.mmi_fld_value.i
                                                             : field_value.mmi_fld_value.d;
    int32_t offset_pnum = 0;
    if (s == SENSOR_TARGET_ONLY_2 || s == SENSOR_TARGET_ONLY_3) {
        // The target alone.
    } else if (Hot_gas_on(rk)) {
        offset_pnum = s != SENSOR_TEMPERATURE ? rfcd_hotgas_target_offset : rfcd_hotgas_target_offset_t;
    } else if (Heat_reclaim_on(rk)) {
        float outside = 0;
        if (Db_cgetf(&outside, anlg_current_value, glob_outside_air_temp) == 0)
            outside = 0;
        // The reclaim offset applies while the outside temperature is not above the lock: with a
        // lock of 40 it is added at 35 and at 40, but not at 45. An outside temperature that
        // cannot be read counts as 0.
        if (!(Db_getfval(rfcd_htrclm_offset_amb_lock, rk) < outside))
            offset_pnum = s != SENSOR_TEMPERATURE ? rfcd_htrclm_target_offset : rfcd_htrclm_target_offset_t;
    }
    if (!replaced && offset_pnum == 0) {
        return;   // the field's own value as Get_mmi_fld left it
    }
    const double offset = offset_pnum ? Rack_float(offset_pnum, rk) : 0.0;
    Fv_real(base + offset, min);
}

void Get_condenser_name()
{
    SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    if (Screen_on_stack(SCREEN_EXHAUST_FANS) || Screen_on_stack(SCREEN_EXHAUST_FAN_SETUP))
        Fv_text_kind(Phrase_text(FPH_Exhaust_Fan));
    else
        Get_formatted_string();
    // The width follows the text just produced, capped at 255 to fit its 8-bit type. This changes
    // the screen field itself, so the text must be set first.
    const size_t len = std::strlen(field_value.mmi_fld_text);
    f->width = static_cast<uint8_t>(len < UINT8_MAX ? len : UINT8_MAX);
}

void Get_alt_cond_status()
{
    if (!global_v_fld)
        return;
    const int32_t rk = cur_dim[DK_RK];
    if (Hot_gas_on(rk))
        Fv_text_kind(Phrase_text(FPH_Hot_gas_defrost));
    else if (Heat_reclaim_on(rk))
        Fv_text_kind(Phrase_text(FPH_Heat_reclaim_active));
    else
        Fv_text_kind(" ");
}

// Shows the field's own value and watches for a change: the wait counts as shown when the status
// is 5 to 7 and the rack's minimum-off timer runs. Only a change of that answer raises
// extra_refresh, so a steady state does not ask for it at every drawing.
void Get_heat_reclaim_stat()
{
    if (!global_v_fld)
        return;
    constexpr int32_t STATUS_WAIT_FIRST = 5, STATUS_WAIT_LAST = 7;
    Get_mmi_fld();
    const int32_t rk = cur_dim[DK_RK];
    const int32_t status = Db_getval(rfhr_algo_status, rk, cur_dim[DK_RKHRS]);
    const bool running = In(rk, 1, RACKS) && Timer16_running(&refr_countdowns.rack[rk - 1][RKT_RECLAIM_MIN_OFF]);
    const uint8_t shown = In(status, STATUS_WAIT_FIRST, STATUS_WAIT_LAST) && running ? 1 : 0;
    if (shown != heat_reclaim_shown) {
        heat_reclaim_shown = shown;
        extra_refresh = EXTRA_REFRESH_LEVEL;
    }
}

void Get_heat_reclaim_min_off_timer()
{
    if (!global_v_fld)
        return;
    const int32_t rk = cur_dim[DK_RK];
    // Racks count from 1 and the countdown table from 0, so a rack outside the range must not
    // reach the index; it is treated as a stopped timer, which shows as 0.
    const SW_TIMER16 t = In(rk, 1, RACKS) ? refr_countdowns.rack[rk - 1][RKT_RECLAIM_MIN_OFF] : SW_TIMER16_STOPPED;
    Fv_int(t == SW_TIMER16_STOPPED ? 0 : t, 0);
}

void Get_single_comp_fld()
{
    SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    // A row entry that could be taken for an index marker selects nothing.
    const int32_t n = Row_entry();
    // The entry is used as both rack and suction group. These indices and the compressor index
    // stay changed after the return, so later reads through cur_dim see them.
    if (n != 0 && n < static_cast<int32_t>(DB_IDX_VECTOR_NTH))
        cur_dim[DK_RK] = cur_dim[DK_SG] = n;
    cur_dim[DK_CP] = 1;
    const DB_ARGS args = Vector_args(f);
    switch (Db_parm_info(DBI_ELEM_TYPE, f->pnum)) {
    case DB_FLOAT: Get_mmi_float_fld_args(f->pnum, args); return;
    case DB_STRING: {
        char text[RECORD_MAX + 1] = {};
        if (In(Db_parm_info(DBI_ELEM_SIZE, f->pnum), 1, RECORD_MAX))
            Db_get_core(DB_CALL_GETS, DB_STRING, text, f->pnum, args);
        Fv_text_kind(text);
        return;
    }
    case DB_ARRAY: Get_mmi_arr_fld(); return;
    default: {
        int32_t v = 0;
        Db_get_core(DB_CALL_GETI, DB_INT, &v, f->pnum, args);
        // A parameter whose minimum is negative is passed on with FV_MIN_NONE, the others with 0.
        Fv_int(v, Db_parm_info(DBI_MIN, f->pnum) < 0 ? FV_MIN_NONE : 0);
        return;
    }
    }
}

// Turns the valve states into a name number from 1 to 3, whose text is the rack's rfcd_split_name.
// Number 0 means that no valve is on, or that the method is unknown, and shows as Off.
void Get_split_status()
{
    if (!global_v_fld)
        return;
    const int32_t rk = cur_dim[DK_RK];
    int32_t name = 0;
    switch (Db_getval(rfcd_split_method, rk)) {
    // Method 0 has a single valve and no names: it shows On here, or falls through to Off.
    case 0: {
        uint8_t v = 0;
        if (Db_cgetb(&v, digi_current_value, rfcd_split_vlv, rk) != 0 && v != 0) {
            Fv_text_kind(Phrase_text(FPH_On));
            return;
        }
        break;
    }
    case 1: name = Split_valve_on(rk, 2) ? 2 : Split_valve_on(rk, 1) ? 1 : 0; break;
    // Unlike method 1, where valve 2 simply wins over valve 1, both valves on together have a name
    // of their own: 1 and 2 on give name 3, valve 2 alone gives 2. Method 3 takes the highest of
    // three valves that is on.
    case 2: name = Split_valve_on(rk, 2) && Split_valve_on(rk, 1) ? 3 : Split_valve_on(rk, 2) ? 2 : Split_valve_on(rk, 1) ? 1 : 0; break;
    case 3: name = Split_valve_on(rk, 3) ? 3 : Split_valve_on(rk, 2) ? 2 : Split_valve_on(rk, 1) ? 1 : 0; break;
    default: break;
    }
    if (name == 0) {
        Fv_text_kind(Phrase_text(FPH_Off));
        return;
    }
    char text[NAME_SIZE] = {};
    Db_gets(text, rfcd_split_name, rk, name);
    Fv_text_kind(text);
}
