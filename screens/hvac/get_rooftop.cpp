/*
 * Fills the fields of rooftop-unit, suction-group, desuperheater and leak screens from the
 * database. A get member works for the field in global_v_fld and does nothing when there is none.
 * It finds its record through cur_dim, the field's ordinal or row, or the page, and leaves its
 * result in the shared field value through the Fv_ calls or a generic get. Two members also write
 * to the database while they display, and the fan status keeps one state between refreshes so that
 * a change of lockout can ask for extra ones.
 */
#include "screens/hvac/get_rooftop.h"

#include <cmath>
#include <cstring>

#include "db_gen/param_values.h"
#include "db_gen/plant_sizes.h"
#include "Mmi/lcd/lcdgraph.h"
#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/dbtypes.h"
#include "db/dbunits.h"
#include "Mmi/fieldval.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"
#include "kernel/text.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/common/getcommon.h"
#include "screens/common/paging.h"
#include "screens/hvac/rtcinputs.h"
#include "screens_gen/cond_members.h"

namespace {

constexpr int32_t LINE = 96;
constexpr int32_t NAME_SIZE = 48;
constexpr uint8_t EXTRA_REFRESH_LEVEL = 5;
constexpr int32_t FAN_LOCKED_OUT = 13;
constexpr int32_t LOCKOUT_SHOWN = 2, LOCKOUT_NOT_SHOWN = 1;
constexpr MMI_ID SCREEN_RACK_PATTERNS = SCN_01_1025;
constexpr MMI_ID SCREEN_LEAK_STATUS = SCN_06_0706;
constexpr int32_t RACKS = DIM_SIZE_RK;

int32_t fan_lockout_state = LOCKOUT_NOT_SHOWN;   // 2 when the fan status last shown was "Locked Out"

const RESET_REGISTRATION reset_entry{RESET_RANK_MEMBERS, "screens/hvac/get_rooftop", Get_rooftop_reset};

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// A point's state on the rooftop screens: manual on 1, manual off 2; automatic 4 "Auto-On" or
// 3 "Auto-Off".
void Auto_man(bool on, bool manual)
{
    // The manual pair runs on, off and the automatic pair off, on, so neither can be had from the
    // other by adding an offset. The manual states put only the number in the field.
    constexpr int32_t MANUAL_ON = 1, MANUAL_OFF = 2, AUTO_OFF = 3, AUTO_ON = 4;
    if (manual) {
        Fv_int(on ? MANUAL_ON : MANUAL_OFF, 0);
        return;
    }
    Fv_int(on ? AUTO_ON : AUTO_OFF, 0);
    Fv_text(Phrase_text(on ? FPH_Auto_DASH_On : FPH_Auto_DASH_Off));
}

// The pattern numbering of the rows: on the rack pattern screen 7 to a page from its own first page
// in the chain, elsewhere `rows` to a page after three pages.
int32_t Pattern_number(int32_t rows)
{
    // Ordinal 3 on the second page of the rack chain gives 3 + 1 * 7 = 10; elsewhere, with 5 rows,
    // ordinal 3 on page 4 gives 3 + 1 * 5 = 8.
    constexpr int32_t RACK_ROWS = 7, FIRST_PAGES = 3;
    if (current_screen_moi == SCREEN_RACK_PATTERNS)
        return Field_ordinal() + (Screen_run_page() - 1) * RACK_ROWS;
    return Field_ordinal() + (page_num - FIRST_PAGES) * rows;
}

// Any choice other than 1 or 2 falls back to rfsg_despht_in, the same sensor
// Get_desuper_sensor_name names after putting an invalid choice back to 0.
int32_t Despht_sensor_pnum(int32_t choice)
{
    return choice == 1 ? rfsg_despht_out : choice == 2 ? rfsg_current_sctn_temp : rfsg_despht_in;
}

// The number is printed as it comes, so scaling and rounding are the caller's work.
void Leak_text(int32_t tenths)
{
    char text[LINE];
    Format_text(text, sizeof text, "%d%s", tenths, Phrase_text(FPH_ppm));
    Fv_text_kind(text);
}

// The parameters of a sensor-input type: its value, its offset and the unit's own offset.
struct SI_TYPE {
    int32_t value;
    int32_t offset;
    int32_t unit_offset;
};
constexpr int32_t SI_TYPE_CO2 = 9;
constexpr int32_t SI_TYPES_WRITTEN = 8;   // types whose offset the unit keeps
// Indexed by the type setting itself, so the order must not change: entry 0 stands for no input,
// and the types with a unit offset must stay at 1 to 8, the range Get_RTC_SI_offset copies. A 0 in
// a column means that the type has no such parameter.
constexpr SI_TYPE SI_TYPES[] = {
    {0, 0, 0},
    {wkrt_return_temp, wkrt_ofst_return_temp, hvac_return_temp_offset},
    {wkrt_supply_temp, wkrt_ofst_supply_temp, hvac_supply_temp_offset},
    {wkrt_zone1_temp, wkrt_ofst_zone1_temp, hvac_zone1_temp_offset},
    {wkrt_zone2_temp, wkrt_ofst_zone2_temp, hvac_zone2_temp_offset},
    {wkrt_outside_temp, wkrt_ofst_outside_temp, hvac_out_temp_offset},
    {wkrt_zone1_humid, wkrt_ofst_zone1_humid, hvac_zone1_hum_offset},
    {wkrt_zone2_humid, wkrt_ofst_zone2_humid, hvac_zone2_hum_offset},
    {wkrt_outside_humid, wkrt_ofst_outside_humid, hvac_out_hum_offset},
    {wkrt_co2_value, wkrt_co2_ofst, 0},
    {wkrt_outside_dewpoint, wkrt_ofst_outside_dewpt, 0},
    {wkrt_tgt_adjust_value, 0, 0},
};
constexpr int32_t SI_TYPE_COUNT = static_cast<int32_t>(sizeof SI_TYPES / sizeof SI_TYPES[0]);

// The type setting of the row's sensor input on the selected unit; 0 for a row that is no input.
int32_t Row_si_type()
{
    const int32_t parm = Rtc_si_type_cfg_parm(Field_ordinal());
    return parm ? Db_getval(parm, cur_dim[DK_AH]) : 0;
}

// A sensor input's value or offset parameter in the field: the CO2 reading as an integer, the
// others as reals in display units; 0 when the type has none.
void Si_value(int32_t t, int32_t pnum)
{
    if (pnum == 0) {
        Fv_real(0.0, FV_MIN_FLOAT_SIGNED);
        return;
    }
    if (t == SI_TYPE_CO2)
        Fv_int(Db_getval(pnum), FV_MIN_NONE);
    else
        Get_mmi_float_fld(pnum);
}

}  // namespace

void Get_rooftop_reset() { fan_lockout_state = LOCKOUT_NOT_SHOWN; }

// ---------------------------------------------------------------------------------------------
// Rooftop-unit points.

void Get_RTC_RO_auto_man()
{
    if (!global_v_fld)
        return;
    static constexpr int32_t RELAYS[] = {wkrt_fan, wkrt_damper, wkrt_cool1, wkrt_cool2, wkrt_cool3, wkrt_heat1, wkrt_heat2, wkrt_heat3};
    const int32_t r = Field_ordinal();
    if (!In(r, 1, 8))
        return;   // no relay output of the unit
    // Bit r - 1 of the mode word marks relay r as manual: row 3 reads wkrt_cool1 and tests bit 2.
    Auto_man(Db_getval(RELAYS[r - 1]) != 0, (pv::wkrt_mode_params2() >> (r - 1)) & 1);
}

// Only inputs 3 and 4 have a type setting, so another row leaves the field untouched. A nonzero
// setting is folded to 1.
void Get_RTC_OI_type()
{
    if (!global_v_fld)
        return;
    const int32_t r = Field_ordinal();
    if (r == 3 || r == 4)
        Fv_int(Db_getval(r == 3 ? rtc_oi_3_type_config : rtc_oi_4_type_config, cur_dim[DK_AH]) != 0 ? 1 : 0, FV_MIN_NONE);
}

void Get_RTC_OI_auto_man()
{
    if (!global_v_fld)
        return;
    static constexpr int32_t INPUTS[] = {wkrt_oi1_proof, wkrt_oi2_proof, wkrt_oi3_proof, wkrt_oi4_proof};
    constexpr int32_t FIRST_INPUT_BIT = 8;
    const int32_t r = Field_ordinal();
    if (!In(r, 1, 4))
        return;   // no on/off input of the unit
    // The on/off inputs start at bit 8 of this mode word, so row 2 tests bit 9.
    Auto_man(Db_getval(INPUTS[r - 1]) != 0, (pv::wkrt_mode_params1() >> (FIRST_INPUT_BIT + r - 1)) & 1);
}

void Get_RTC_SI_auto_man()
{
    // The sense is turned round here: a set automatic bit gives 0 and a clear one gives 1.
    if (global_v_fld)
        Fv_int((RTC_SI_in_auto_mode() & 1) ? 0 : 1, FV_MIN_NONE);
}

void Get_RTC_SI_current_val()
{
    SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    const int32_t t = Row_si_type();
    // Types outside 1 to 11 become parameter 0, which Si_value shows as 0.0; without the range
    // test a bad setting would read past the table.
    Si_value(t, In(t, 1, SI_TYPE_COUNT - 1) ? SI_TYPES[t].value : 0);
    // The input can be selected only while its point is under manual control.
    const int32_t mask = t == SI_TYPE_CO2 ? pv::wkrt_mode_params2() : pv::wkrt_mode_params1();
    // CO2 has its manual bit in the second mode word and the other types in the first. The flag is
    // only ever cleared here, not set.
    if ((mask & Rtc_si_type_bit(Field_ordinal())) == 0)
        f->selectable = 0;
}

// Si_value must run first, because the copy to the unit takes the number just placed in
// field_value. While the automatic write is off, each get of a row with type 1 to 8 therefore
// writes to the database.
void Get_RTC_SI_offset()
{
    if (!global_v_fld)
        return;
    const int32_t t = Row_si_type();
    Si_value(t, In(t, 1, SI_TYPE_COUNT - 1) ? SI_TYPES[t].offset : 0);
    // Without the node's own writing, the unit keeps the offsets of the first eight types shown.
    if (pv::hvac_rtc_auto_write_enable() == 0 && In(t, 1, SI_TYPES_WRITTEN))
        Gl_putfval_display(field_value.mmi_fld_value.d, SI_TYPES[t].unit_offset, cur_dim[DK_AH]);
}

void Get_RTC_fan_stat()
{
    if (!global_v_fld)
        return;
    const int32_t status = pv::wkrt_fan_status();
    Fv_int(status, 0);
    List_text_to_field(LIS_HVAC_FAN_STATUS);
    // Only entering or leaving lockout counts as a change. Going from status 13 to another raises
    // extra_refresh once, while a move between two other statuses does not.
    const int32_t state = status == FAN_LOCKED_OUT ? LOCKOUT_SHOWN : LOCKOUT_NOT_SHOWN;
    if (state != fan_lockout_state) {
        fan_lockout_state = state;
        extra_refresh = EXTRA_REFRESH_LEVEL;
    }
}

// ---------------------------------------------------------------------------------------------
// Compressor patterns.

void Get_pattern_index_marker()
{
    if (!global_v_fld)
        return;
    constexpr int32_t ROWS = 5;
    // The stored index is lowered by 1 before the comparison, so an index of 4 marks the row
    // numbered 3.
    const int32_t current = Db_getval(refr_rack_pattern1_index, DB_IDX_VECTOR, cur_dim) - 1;
    Fv_text_kind(Pattern_number(ROWS) == current ? "*" : " ");
}

void Get_pattern_index_num()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    constexpr int32_t ROWS = 4;
    char text[LINE] = {};
    Format_phrase_int(text, sizeof text, Phrase_text(f->phrase_id), Pattern_number(ROWS));
    Fv_text_kind(text);
}

// On the rack pattern screen the step comes from the field's place on the page, elsewhere from the
// current pattern index. Bit 0 of Manual_patterns switches the rack screen to the second capacity
// table.
void Get_pattern_step_capacity()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    constexpr int32_t RACK_ROWS = 7, ROWS_PER_PATTERN = 2, HEADER_PATTERNS = 2;
    const int32_t sg = cur_dim[DK_SG];
    int32_t k = 0;
    int32_t pnum = rfsg_step_capacity;
    if (current_screen_moi == SCREEN_RACK_PATTERNS) {
        // Two screen rows share one pattern, and the integer division joins them: on the first
        // page rows 5 and 6 both give 3 - 2 - 1 = 0, and rows 7 and 8 give 1. Each further page
        // adds 7.
        k = (Screen_run_page() - 1) * RACK_ROWS + ((f->row + 1) / ROWS_PER_PATTERN - HEADER_PATTERNS) - 1;
        if (Manual_patterns() & 1)
            pnum = rfsg_step_capacity2;
    } else {
        k = Db_getval(refr_rack_pattern1_index, DB_IDX_VECTOR, cur_dim);
    }
    // Step 0 is shown as 0.0 without reading the capacity table.
    Fv_real(k == 0 ? 0.0 : Db_getfval(pnum, sg, k), 0);
}

void Get_cur_DIM_SG()
{
    if (global_v_fld)
        Fv_int(cur_dim[DK_SG], 0);
}

// ---------------------------------------------------------------------------------------------
// Suction group, HVAC and leak readings.

void Get_desuper_temp()
{
    if (!global_v_fld)
        return;
    const int32_t sg = cur_dim[DK_SG];
    // With desuperheat control off, the field shows its own parameter in the ordinary way;
    // otherwise the chosen sensor's current value takes its place.
    if (Db_getval(rfsg_control_despht, sg) == 0) {
        Get_mmi_fld();
        return;
    }
    // The sensors are temperature sensors: shown in the temperature unit.
    const double v = Db_getfval(anlg_current_value, Despht_sensor_pnum(Db_getval(rfsg_despht_sensor, sg)), DB_IDX_VECTOR, cur_dim);
    Fv_real(Units_to_display_d(v, DBT_F2DEGF), FV_MIN_FLOAT_SIGNED);
}

void Get_desuper_sensor_name()
{
    if (!global_v_fld)
        return;
    const int32_t sg = cur_dim[DK_SG];
    int32_t v = Db_getval(rfsg_despht_sensor, sg);
    // An invalid choice is corrected in the database as well, since it would index outside SENSORS
    // and come back at the next refresh.
    if (!In(v, 0, 2)) {
        v = 0;
        Gl_putval(0, rfsg_despht_sensor, sg);
    }
    static constexpr int32_t SENSORS[] = {rfsg_despht_in, rfsg_despht_out, rfsg_current_sctn_temp};
    char name[NAME_SIZE] = {};
    Db_gets(name, anlg_name, SENSORS[v], sg);
    Fv_int(v, 0);
    Fv_text(name);
}

void Get_start_screen()
{
    if (!global_v_fld)
        return;
    static constexpr MMI_ID SCREENS[] = {FPH_Main_Menu, FPH_HVAC, FPH_Lighting, FPH_List_Points, FPH_Evap_Overview, FPH_Alarms, FPH_User_Screen};
    constexpr int32_t FIRST_GROUP_CHOICE = 7, GROUP_POSITION_BASE = 6;
    const int32_t v = pv::syst_main_screen();
    Fv_int(v, 0);
    if (v < FIRST_GROUP_CHOICE) {
        Fv_text(Phrase_text(SCREENS[v]));
        return;
    }
    // The suction groups in rack order, counted from 0.
    const int32_t wanted = v - GROUP_POSITION_BASE;
    int32_t position = 0, racks_seen = 0;
    const int32_t racks = Db_getval(refr_num_of_racks);
    // Counting only the racks that exist lets the scan pass over gaps and stop early: with racks 1
    // and 4 in use, 2 and 3 are skipped and nothing after 4 is read. The position runs on from one
    // rack to the next.
    for (int32_t rk = 1; rk <= RACKS && racks_seen < racks; ++rk) {
        if (Db_getval(refr_rack_exists, rk) == 0)
            continue;
        ++racks_seen;
        const int32_t groups = Db_getval(refr_num_of_sctn_grps_per_rack, rk);
        for (int32_t k = 1; k <= groups; ++k, ++position) {
            if (position != wanted)
                continue;
            char name[NAME_SIZE] = {};
            Db_gets(name, rfsg_name, Db_getval(refr_sctn_grp_index, rk, k));
            Fv_text(name);
            return;
        }
    }
    Fv_text("");
}

void Get_discharge_psi()
{
    if (!global_v_fld)
        return;
    const int32_t rk = cur_dim[DK_RK];
    if (Db_getval(refr_two_stage_cntl_enabl, rk) == 0) {
        Get_mmi_fld();
        return;
    }
    const int32_t g1 = Db_getval(refr_sctn_grp_index, rk, 1), g2 = Db_getval(refr_sctn_grp_index, rk, 2);
    // The rack's first two suction groups form the two stages. If the first is not flagged as the
    // low side, the second is taken as low without testing its flag. The low stage discharges into
    // the high one, so its discharge pressure is the high group's suction pressure; any other
    // group shows the rack's discharge.
    const int32_t low = Db_getval(rfsg_low_side, g1) != 0 ? g1 : g2;
    const int32_t high = low == g1 ? g2 : g1;
    const double v = cur_dim[DK_SG] == low ? Db_getfval(anlg_current_value, rfsg_sctn_psi, high) : Db_getfval(anlg_current_value, rfcd_dsch_psi, rk);
    Fv_real(Units_to_display_d(v, DBT_F2PSI), FV_MIN_FLOAT_SIGNED);
}

void Get_damper_status()
{
    if (!global_v_fld)
        return;
    float v = 0;
    char text[LINE] = {};
    // When the read returns 0 the zeroed buffer is shown, so the field goes blank instead of
    // claiming 0.0 V.
    if (Db_cgetf(&v, anlg_current_value, hvac_bypass_damper, DB_IDX_VECTOR, cur_dim) != 0)
        Format_text(text, sizeof text, "%-8.8s:%5.1fV", Phrase_text(FPH_Damper), v);
    Fv_text_kind(text);
}

void Get_optimum_LAT()
{
    if (!global_v_fld)
        return;
    const int32_t ah = cur_dim[DK_AH];
    // The difference is taken in stored units and only then converted: 55 less a constant of 3
    // converts 52.
    const double v = Db_getfval(hvac_calc_dewpoint_entering, ah) - Db_getfval(hvac_smart_coil_constant, ah);
    Fv_real(Units_to_display_d(v, DBT_F2DEGF), FV_MIN_FLOAT_SIGNED);
}

void Get_leakage()
{
    if (!global_v_fld)
        return;
    constexpr double HALF_STEP = 0.05;
    const int32_t d = current_screen_moi == SCREEN_LEAK_STATUS ? Page_row_entry() : cur_dim[DK_LEAK];
    const double x = Db_getfval(anlg_current_value, glob_leak_detect, d);
    // Half a tenth is added away from zero before the cut to whole tenths: 1.26 becomes 1.31, then
    // 13.1, then 13, while 1.23 ends as 12.
    Leak_text(Saturate_trunc((x + (x < 0 ? -HALF_STEP : HALF_STEP)) * 10.0));
}

void Get_evap_leakage()
{
    if (!global_v_fld)
        return;
    const int32_t sg = cur_dim[DK_SG], ct = cur_dim[DK_CT];
    const int32_t d = Db_getval(rfct_leak_monitor, sg, ct);
    double x = 0;
    if (Db_getval_of<glob_leak_type>(d) == GLOB_LEAK_TYPE_HGM) {
        const int32_t z = Db_getval(rfct_leak_zone_monitor, sg, ct);
        // A monitor of this type keeps a reading for each zone, and zone 0 means that none is
        // assigned, so the result is 0. Other types use the detector's own reading.
        x = z ? Db_getval(glob_leak_zone_ppm, d, z) : 0;
    } else {
        x = Db_getfval(anlg_current_value, glob_leak_detect, d) * 10.0;
    }
    Leak_text(Saturate_trunc(x));
}

void Get_Nzone()
{
    // A stored 0 is shown as 2 and a stored 1 as 3.
    if (global_v_fld)
        Fv_int(Db_getval(rfsg_nz_zone, cur_dim[DK_SG]) + 2, 0);
}

void Get_Nslope()
{
    if (global_v_fld)
        Fv_int(Db_getval(rfsg_nz_slope, cur_dim[DK_SG]) + 1, 0);
}

void Get_neutral_zone_graph()
{
    if (global_v_fld)
        Lcd_neutral_zone_graph(cur_dim[DK_SG]);
}
