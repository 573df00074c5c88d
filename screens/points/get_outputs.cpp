#include "screens/get_outputs.h"

#include <cstring>

#include "Mmi/dynlist.h"
#include "Mmi/mmiid.h"
#include "Mmi/msgline.h"
#include "Mmi/phrases.h"
#include "Mmi/screenrec.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/dbtypes.h"
#include "db/dbunits.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"
#include "kernel/text.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/ioname.h"
#include "screens/get_points.h"
#include "screens/getcommon.h"
#include "screens/members.h"
#include "screens/pointlist.h"

namespace {

constexpr int32_t LINE = 96;
constexpr int32_t NAME_SIZE = 48;
constexpr int32_t REF_LOWEST = -96, REF_HIGHEST = 255;
constexpr int32_t CALC_POINTS = 96, IO_POINTS = 255;
constexpr int32_t MISC_RELAYS = 64;
constexpr int32_t TIMER_NOT_RUNNING = 1000000;
constexpr uint16_t TIMER16_STOPPED = 0xffff;
constexpr int32_t ADDRESS_COLUMN = 7;   // the point's name follows its address text

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }
bool Valid_ref(int32_t r) { return r != 0 && In(r, REF_LOWEST, REF_HIGHEST); }

// The object of a miscellaneous-output row: entry e of list_arg1 (its count in entry 0), e being
// the row entry (1 for a row entry of 0); 0 past the count.
int32_t Row_object()
{
    int32_t e = Row_entry();
    if (e == 0)
        e = 1;
    if (e > List_byte(list_arg1, 1))
        return 0;
    return List_byte(list_arg1, e + 1);
}

// A calculated point's unit: the UNITS code its formula unit gives, and the unit row its value is
// converted by.  False when the formula unit gives no unit; for formula units 0 and 2, which name
// none either, the value is shown without one (*code -1).
bool Calc_unit(int32_t n, int32_t* code, int32_t* row)
{
    constexpr int32_t FORMULA_PSI = 5, FORMULA_DEGF = 7, FORMULA_FIRST_UNIT = 4, FORMULA_LAST_UNIT = 28;
    const int32_t f = Db_getval(cal_formula_units, n);
    *row = 0;
    *code = -1;
    if (f == 0 || f == 2)
        return true;
    if (!In(f, FORMULA_FIRST_UNIT, FORMULA_LAST_UNIT))
        return false;
    if (f == FORMULA_PSI) {
        *code = pv::syst_mmiunits_pres(), *row = DBT_F2PSI;
    } else if (f == FORMULA_DEGF) {
        *code = pv::syst_mmiunits_temp(), *row = DBT_F2DEGF;
    } else {
        *code = f - FORMULA_FIRST_UNIT;
    }
    return true;
}

// The value of reference r in display units and its unit code (-1 none); false when it shows none.
bool Ref_value(int32_t r, double* v, int32_t* code)
{
    if (r > 0) {
        Get_mmi_float_fld(anlg_current_value, DB_IDX_POINT, r);
        *v = field_value.mmi_fld_value.d;
        *code = Db_get_units(nullptr, anlg_current_value, DB_IDX_POINT, r);
        return true;
    }
    int32_t row = 0;
    if (!Calc_unit(-r, code, &row))
        return false;
    const double raw = Db_getval(cal_point_value, -r) / 10.0;
    *v = row ? Units_to_display_d(raw, row) : raw;
    return true;
}

// The unit code of reference r for the float rows: a point's unit code, or the formula unit - 4
// (0 for formula units 0 and 2).
int32_t Ref_unit_code(int32_t r)
{
    if (r > 0)
        return Db_get_units(nullptr, anlg_current_value, DB_IDX_POINT, r);
    const int32_t f = Db_getval(cal_formula_units, -r);
    return f == 0 || f == 2 ? 0 : f - 4;
}

// A value converted by a unit code: pressures as psi, temperatures as degrees F.
double Converted(double v, int32_t code)
{
    if (Display_units_native())
        return v;
    if (code == 1 || code == 2)
        return Units_to_display_d(v, DBT_F2PSI);
    if (code == 3 || code == 4)
        return Units_to_display_d(v, DBT_F2DEGF);
    return v;
}

void Hours_minutes(int32_t seconds)
{
    char text[LINE];
    Format_text(text, sizeof text, "%d:%02d", seconds / 3600, seconds % 3600 / 60);
    Fv_text_kind(text);
}

// The night set-back of the selected unit's dehumidification is in force.
bool Dehum_setback()
{
    const int32_t ah = cur_dim[DK_AH];
    return Db_getval(hvac_manager_override, ah) == 0 && Db_getval(hvdh_nsetbk_enable, ah) != 0 && pv::wkrt_night_setback_status() != 0;
}

void Add_to_value(double add)
{
    if ((field_value.mmi_fld_kind & FV_KIND_CLASS) == FV_INT)
        field_value.mmi_fld_value.i += static_cast<int32_t>(add);
    else
        field_value.mmi_fld_value.d += add;
}

// The relay of the statistics screen: entry 0 of list_bpindex.
int32_t Stat_relay() { return List_byte(list_bpindex, 1); }
int32_t Stat_value(int32_t pnum) { return Db_getval(pnum, DB_IDX_POINT, Stat_relay()); }

void Minutes_part(int32_t pnum)
{
    const int32_t v = Stat_value(pnum) % 60;
    Fv_int(v, 0);
    Fv_printf("%02d", v);
}

// The relay's point shown by a member of the point screens, the paging left as it was.
void Show_stat_relay(void (*member)())
{
    const int32_t kept = flds_per_page;
    flds_per_page = 0;
    pv::set::list_mmi_bp(0, static_cast<uint8_t>(Stat_relay()));
    member();
    flds_per_page = kept;
}

// The condenser target mode shown: 1 stays 1, 3 shows 2, and a stored 2 shows 2 and is stored as 3.
template <class... A>
void Target_mode(int32_t pnum, A... idx)
{
    constexpr int32_t MODE_PLAIN = 1, MODE_OLD = 2, MODE_FLOAT = 3;
    switch (Db_getval(pnum, idx...)) {
    case MODE_PLAIN: Fv_int(1, 0); return;
    case MODE_FLOAT: Fv_int(2, 0); return;
    case MODE_OLD:
        Fv_int(2, 0);
        Gl_putval(MODE_FLOAT, pnum, idx...);
        return;
    default: return;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Rooftop unit, masks, dimmer and timer fields.

void Get_RTC_elapse_filter()
{
    if (global_v_fld)
        Hours_minutes(pv::wkrt_filter_timer_total());
}

void Get_RTC_runtime_filter()
{
    if (global_v_fld)
        Hours_minutes(pv::wkrt_filter_timer_runtime());
}

void Get_RTC_dehum_nsbk_ofs()
{
    if (global_v_fld)
        Fv_int(pv::wkrt_dehum_night_setback() / 10, 0);
}

void Get_RTC_dehum_target_RH()
{
    if (!global_v_fld)
        return;
    Get_mmi_fld();
    if (Dehum_setback())
        Add_to_value(Db_getval(hvdh_humid_nsetbk_offset, cur_dim[DK_AH]));
}

void Get_RTC_dehum_target_DP()
{
    if (!global_v_fld)
        return;
    Get_mmi_fld();
    if (Dehum_setback())
        Add_to_value(Units_to_display_d(Db_getfval(hvdh_dewpt_nsetbk_offset, cur_dim[DK_AH]), DBT_F2DEGFD));
}

void Get_rtc_damper_lockout()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    static constexpr int32_t BITS[] = {0x8, 0x1, 0x2, 0x4};
    const int32_t r = Field_ordinal();
    const int32_t bit = In(r, 1, 3) ? BITS[r] : BITS[0];
    Fv_int((Db_getval(f->pnum, DB_IDX_VECTOR, cur_dim) & bit) != 0 ? 1 : 0, 0);
}

void Get_override_dimmer()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    const int32_t v = Db_getval(f->pnum, DB_IDX_VECTOR, cur_dim);
    Fv_int(v, 0);
    if (v == 0) {
        Fv_text(Phrase_text(FPH_None));
        return;
    }
    char name[NAME_SIZE] = {};
    Db_gets(name, anlg_name, lite_dimmer, v);
    Fv_text(name);
}

void Get_timer()
{
    if (!global_v_fld)
        return;
    Get_mmi_fld();
    const uint32_t raw = static_cast<uint32_t>(field_value.mmi_fld_value.i);
    const uint32_t seconds = raw == TIMER16_STOPPED ? 0 : raw;
    Fv_int(static_cast<int32_t>((static_cast<uint64_t>(seconds) + 59) / 60), 0);
}

void Get_leak_error_name()
{
    if (!global_v_fld)
        return;
    char name[NAME_SIZE] = {};
    Db_gets(name, digi_name, glob_leak_sys_error, cur_dim[DK_LEAK]);
    Fv_text_kind(name);
}

void Get_bp_current_value()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    int32_t e = Row_entry();
    if (e == 0)
        e = 1;
    if (e > List_byte(list_mmi_bp, 1)) {
        Fv_text_kind("");
        return;
    }
    const int32_t p = List_byte(list_mmi_bp, e + 1);
    char text[LINE] = {};
    if (f->pnum == anlg_current_value) {
        Get_mmi_float_fld(anlg_current_value, DB_IDX_POINT, p);
        const int32_t code = Db_get_units(nullptr, anlg_current_value, DB_IDX_POINT, p);
        Format_text(text, sizeof text, "%6.1f%-3.3s", field_value.mmi_fld_value.d, Unit_text(code));
        Fv_text_kind(text);
    } else if (f->pnum == digi_current_value) {
        const int32_t on = Db_getval(digi_current_value, DB_IDX_POINT, p);
        Fv_int(on, 0);
        Fv_text(Phrase_text(on ? FPH_On : FPH_Off));
    } else {
        Fv_text_kind("");
    }
}

// ---------------------------------------------------------------------------------------------
// Reference-number rows.

void Get_refnum_name()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    const int32_t o = Row_object();
    const int32_t r = o ? Db_getval(f->pnum, o) : 0;
    if (o == 0 || !In(r, REF_LOWEST, REF_HIGHEST))
        return;
    Fv_int(r, FV_MIN_NONE);
    char text[LINE] = {};
    if (r < 0) {
        Get_io_point_name(text, sizeof text, -r, 1);
        Fv_text(text);
        return;
    }
    int32_t kind = BDPT_KIND_OI;
    if (f->pnum == mis_vo_si_control_point)
        kind = BDPT_KIND_SI;
    else if (f->pnum == mis_vo_digi_override_point)
        kind = Db_getval(mis_vo_digi_override_ntype, o) == 1 ? BDPT_KIND_RO : BDPT_KIND_OI;
    BDPT_REC rec{};
    Bdpt_lookup(&rec, kind, r);
    Bdpt_to_text(&rec);
    char address[BDPT_TEXT_SIZE + 1] = {};
    Text_field(address, sizeof address, rec.text, sizeof rec.text);
    if (r == 0) {
        Format_text(text, sizeof text, "%-6.6s %s", address,
                    Phrase_text(f->pnum == mis_vo_digi_override_point ? FPH_Not_applicable : FPH_Not_configured));
    } else {
        char name[NAME_SIZE] = {};
        Db_gets(name, POINT_KIND_DEF[kind].name_pnum, DB_IDX_POINT, r);
        Format_text(text, sizeof text, "%-6.6s %s", address, name);
        static_assert(ADDRESS_COLUMN == 7);
    }
    Fv_text(text);
}

void Get_refnum_current_value()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    Fv_text_kind("");
    const int32_t o = Row_object();
    const int32_t r = o ? Db_getval(f->pnum, o) : 0;
    if (o == 0 || !Valid_ref(r))
        return;
    char text[LINE] = {};
    if (f->pnum == mis_ro_oi_control_point) {
        const int32_t v = r > 0 ? Db_getval(digi_current_value, DB_IDX_POINT, r) : Db_getval(cal_point_value, -r);
        Fv_text_kind(Phrase_text(v != 0 ? FPH_On : FPH_Off));
        return;
    }
    double v = 0;
    int32_t code = -1;
    if (!Ref_value(r, &v, &code)) {
        Fv_text_kind("");
        return;
    }
    Format_text(text, sizeof text, "%6.1f%-3.3s", v, code >= 0 ? Unit_text(code) : "");
    Fv_text_kind(text);
}

void Get_refnum_units_label()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    Fv_text_kind("");
    const int32_t o = Row_object();
    const int32_t r = o ? Db_getval(f->pnum, o) : 0;
    if (o == 0 || !Valid_ref(r))
        return;
    double v = 0;
    int32_t code = -1;
    const bool shown = Ref_value(r, &v, &code);
    Fv_text_kind(shown && code >= 0 ? Unit_text(code) : "");
}

void Get_float_based_on_units_index()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    constexpr int32_t UNIT_PPM = 6;
    const int32_t e = Row_entry();
    const double v = Db_getfval(f->pnum, DB_IDX_VECTOR_NTH, cur_dim, e);
    const int32_t u = Db_getval(Field_first_index(f), DB_IDX_VECTOR_NTH, cur_dim, e);
    if (u == UNIT_PPM) {
        Fv_int(Saturate_round(v * 10.0), 0);
        return;
    }
    Fv_real(Converted(v, u), FV_MIN_FLOAT_SIGNED);
}

void Get_float_based_on_refnum()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    Fv_real(0.0, FV_MIN_FLOAT_SIGNED);
    const int32_t o = Row_object();
    const int32_t r = o ? Db_getval(Field_first_index(f), o) : 0;
    if (o == 0 || !Valid_ref(r))
        return;
    Fv_real(Converted(Db_getfval(f->pnum, o), Ref_unit_code(r)), FV_MIN_FLOAT_SIGNED);
}

// ---------------------------------------------------------------------------------------------
// Miscellaneous outputs.

void Get_misc_RO_delay_string()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    Fv_text_kind("");
    const int32_t o = Row_object();
    if (!In(o, 1, MISC_RELAYS))
        return;
    constexpr int32_t OVERRIDE_MANUAL = 2, OVERRIDE_REMOTE = 5;
    constexpr int32_t RO_REMOTE = 5, RO_REMOTE_ON = 6, RO_REMOTE_OFF = 7;
    const int32_t r = Db_getval(mis_ro, o);
    const int32_t override = In(r, 1, IO_POINTS) ? Db_getval(digi_override_status, DB_IDX_POINT, r) : 0;
    char text[LINE] = {};
    if (In(r, 1, IO_POINTS) && (override == OVERRIDE_MANUAL || override == OVERRIDE_REMOTE)) {
        BDPT_REC rec{};
        Bdpt_lookup(&rec, BDPT_KIND_RO, r);
        bool legacy = false;
        const int32_t s = Db_getval(Relay_override_parm(rec, &legacy), DB_IDX_POINT, r);
        if (legacy && s == RO_REMOTE)
            Format_text(text, sizeof text, "%s", Phrase_text(FPH_Remote));
        else if (!legacy && s == RO_REMOTE_OFF)
            Format_text(text, sizeof text, "%s", Phrase_text(FPH_Remote_Off));
        else if (!legacy && s == RO_REMOTE_ON)
            Format_text(text, sizeof text, "%s", Phrase_text(FPH_Remote_On));
        else
            Format_text(text, sizeof text, "%s",
                        Phrase_text(Db_getval(digi_current_value, DB_IDX_POINT, r) ? FPH_Manual_On : FPH_Manual_Off));
        Fv_text(text);
        return;
    }
    constexpr int64_t SHOWN_IN_SECONDS = 100;
    const int64_t t = static_cast<uint32_t>(Db_getval(f->pnum, o));
    if (t == 0)
        return;
    const int64_t d = t - static_cast<uint32_t>(pv::syst_current_tot_sec());
    if (d <= 0)
        return;
    if (d < SHOWN_IN_SECONDS)
        Format_text(text, sizeof text, "%2d %s", static_cast<int>(d), Phrase_text(d == 1 ? FPH_second : FPH_seconds));
    else
        Format_text(text, sizeof text, "%2lld %s", static_cast<long long>((d + 30) / 60), Phrase_text(FPH_minutes));
    Fv_text(text);
}

void Get_misc_VO_volt_string()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    constexpr int32_t TYPE_INVERSE = 92, TYPE_HALF = 93;
    const int32_t t = Db_getval(anlg_value_type, mis_vo, DB_IDX_VECTOR, cur_dim);
    double v = 0;
    switch (Field_ordinal()) {
    case 0: v = t == TYPE_INVERSE ? 10 : 0; break;
    case 1: v = t == TYPE_INVERSE ? 0 : t == TYPE_HALF ? 5 : 10; break;
    default: {
        const double x = Db_getfval(mis_vo_digi_override_vdc, DB_IDX_VECTOR, cur_dim);
        v = t == TYPE_INVERSE ? 10 - x * 10 / 100 : t == TYPE_HALF ? x * 5 / 100 : x * 10 / 100;
        break;
    }
    }
    char text[LINE] = {};
    Format_phrase_real(text, sizeof text, Phrase_text(f->phrase_id), v);
    Fv_text_kind(text);
}

// ---------------------------------------------------------------------------------------------
// I/O communication alarm rows.

void Get_alrm_io_comm_enab()
{
    if (!global_v_fld)
        return;
    constexpr int32_t ACTION_DELETE = 5;
    IO_COMM_ALARM_ROW row{};
    if (!Io_comm_alarm_row(&row)) {
        Fv_int(0, 0);
        return;
    }
    const int32_t v = Io_comm_alarm_value(row, row.enable_pnum);
    if (v != ACTION_DELETE) {
        Fv_int(v, 0);
        return;
    }
    // A deleted alarm shows as disabled and is stored so.
    Fv_int(0, 0);
    if (row.dims == 2)
        Gl_putval(0, row.enable_pnum, row.i1, row.i2);
    else
        Gl_putval(0, row.enable_pnum, row.i1);
}

void Get_alrm_io_comm_action()
{
    SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    constexpr int32_t ENABLE_NORMAL = 2, ENABLE_CRITICAL = 4;
    IO_COMM_ALARM_ROW row{};
    const bool named = Io_comm_alarm_row(&row);
    Fv_int(named ? Io_comm_alarm_value(row, row.action_pnum) : 0, FV_MIN_NONE);
    if (!named || !In(Io_comm_alarm_value(row, row.enable_pnum), ENABLE_NORMAL, ENABLE_CRITICAL))
        f->selectable = 0;
}

// ---------------------------------------------------------------------------------------------
// Relay statistics.

void Get_ro_bpindex_run_today_hour()
{
    if (global_v_fld)
        Fv_int(Stat_value(digi_stat_runtime_today) / 60, 0);
}

void Get_ro_bpindex_run_today_min()
{
    if (global_v_fld)
        Minutes_part(digi_stat_runtime_today);
}

void Get_ro_bpindex_run_yesday_hour()
{
    if (global_v_fld)
        Fv_int(Stat_value(digi_stat_runtime_yesterday) / 60, 0);
}

void Get_ro_bpindex_run_yesday_min()
{
    if (global_v_fld)
        Minutes_part(digi_stat_runtime_yesterday);
}

void Get_ro_bpindex_run_total_hour()
{
    if (global_v_fld)
        Fv_int(Stat_value(digi_stat_total_runtime) / 60, 0);
}

void Get_ro_bpindex_run_today_cycles()
{
    if (global_v_fld)
        Fv_int(Stat_value(digi_stat_cyc_today), 0);
}

void Get_ro_bpindex_run_yesday_cycles()
{
    if (global_v_fld)
        Fv_int(Stat_value(digi_stat_cyc_yesterday), 0);
}

void Get_ro_bpindex_last_on()
{
    if (global_v_fld)
        Fv_int(Stat_value(digi_stat_last_on_time), 0);
}

void Get_ro_bpindex_last_off()
{
    if (global_v_fld)
        Fv_int(Stat_value(digi_stat_last_off_time), 0);
}

void Get_ro_bpindex_name()
{
    if (!global_v_fld)
        return;
    char name[NAME_SIZE] = {};
    Db_gets(name, digi_name, DB_IDX_POINT, Stat_relay());
    Fv_text_kind(name);
}

void Get_ro_bpindex_value()
{
    if (global_v_fld)
        Show_stat_relay(Get_M_digital_value);
}

void Get_ro_bpindex_status()
{
    if (global_v_fld)
        Show_stat_relay(Get_online_status);
}

void Get_ro_bpindex_bd_pt()
{
    if (global_v_fld)
        Fv_int(Stat_value(dbsy_digi_ro_bdpt_num), 0);
}

// ---------------------------------------------------------------------------------------------
// Timers, targets, codes and leak relays.

void Get_alarm_suspend_timer()
{
    if (!global_v_fld)
        return;
    const int32_t t = pv::acfg_suspend_timer();
    char text[LINE] = {};
    if (t != TIMER_NOT_RUNNING)
        Format_text(text, sizeof text, "%s %02d:%02d", Phrase_text(FPH_Suspended), t / 60, t % 60);
    Fv_text_kind(text);
}

void Get_alarm_test_timer()
{
    if (!global_v_fld)
        return;
    const int32_t t = pv::acfg_test_timer();
    char text[LINE] = {};
    if (unit_type == UNIT_TYPE_CONTROLLER && t != TIMER_NOT_RUNNING)
        Format_text(text, sizeof text, "%s %02d:%02d:%02d", Phrase_text(FPH_Next_alarm), t / 3600, t % 3600 / 60, t % 60);
    Fv_text_kind(text);
}

void Get_non_inv_cond_target_ctrl()
{
    if (global_v_fld)
        Target_mode(rfcd_target_mode, cur_dim[DK_RK]);
}

void Get_non_inv_ehfan_target_ctrl()
{
    if (global_v_fld)
        Target_mode(rffn_target_mode);
}

void Get_auth_code()
{
    if (global_v_fld)
        Fv_int(Db_getval(syst_auth_codes, Field_ordinal() + 1), 0);
}

void Get_shunt_relay_status()
{
    if (global_v_fld)
        Fv_int(Db_getval(digi_current_value, glob_leak_shunt_relay, cur_dim[DK_LEAK], Field_ordinal() + 1), 0);
}

void Get_leak_relay_name()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    char name[NAME_SIZE] = {};
    Db_gets(name, digi_name, f->pnum, cur_dim[DK_LEAK], Field_ordinal() + 1);
    Fv_text_kind(name);
}

// ---------------------------------------------------------------------------------------------
// Local menu and selection pop-up.

namespace {
constexpr char GLYPH_PREVIOUS = static_cast<char>(127);
constexpr char GLYPH_NEXT = static_cast<char>(129);

// The menu's way home: the menu bar when the screen has a menu entry (unless the dialog was opened
// from one).
bool Home_is_menu_bar()
{
    if (dlg_save_location >= 0 && dlg_save_location < SCREEN_FIELDS_MAX && screen_fields[dlg_save_location].type == FT_ME)
        return false;
    const int32_t n = cur_screen_def.field_count < SCREEN_FIELDS_MAX ? cur_screen_def.field_count : SCREEN_FIELDS_MAX;
    for (int32_t k = 0; k < n; ++k)
        if (screen_fields[k].type == FT_ME)
            return true;
    return false;
}
}  // namespace

void Get_local_menu_choice()
{
    if (!global_v_fld)
        return;
    const int32_t r = Field_ordinal();
    char text[LINE] = {};
    switch (r) {
    case 1: Format_text(text, sizeof text, "1  %-16.16s", Phrase_text(FPH_Help)); break;
    case 2: Format_text(text, sizeof text, "2  %-16.16s", Phrase_text(FPH_Authorization)); break;
    case 3: Format_text(text, sizeof text, "   3  %-16.16s", Phrase_text(FPH_Search)); break;
    case 4: Format_text(text, sizeof text, "   4  %-16.16s", Phrase_text(FPH_Information)); break;
    case 5: Format_text(text, sizeof text, "   5  %-16.16s", Phrase_text(FPH_Select)); break;
    case 6: Format_text(text, sizeof text, "   %c  %-16.16s", GLYPH_PREVIOUS, Phrase_text(FPH_Previous)); break;
    case 7: Format_text(text, sizeof text, "   %c  %-16.16s", GLYPH_NEXT, Phrase_text(FPH_Next)); break;
    case 8:
        Format_text(text, sizeof text, "%0.4s  %-16.16s", Phrase_text(FPH_Home),
                    Phrase_text(Home_is_menu_bar() ? FPH_to_Menu_Bar : FPH_to_Main_Menu));
        break;
    default: break;
    }
    if (In(r, 1, 7)) {
        constexpr size_t HINT_NARROW = 16, HINT_WIDE = 19;
        const size_t at = r <= 2 ? HINT_NARROW : HINT_WIDE;
        char key[16];
        if (r <= 5)
            Format_text(key, sizeof key, "F%d", r);
        else
            Format_text(key, sizeof key, "%-4.4s%c", Phrase_text(FPH_Ctrl), r == 6 ? GLYPH_PREVIOUS : GLYPH_NEXT);
        Format_text(text + at, sizeof text - at, "  (%0.6s)", key);
    }
    Fv_text_kind(text);
}

void Get_selpop_title()
{
    if (!global_v_fld)
        return;
    char text[LINE];
    Format_text(text, sizeof text, "%0.6s %0.8s", Phrase_text(FPH_Select), selpop_title);
    Fv_text_kind(text);
}

void Get_selpop_choice()
{
    if (global_v_fld)
        Fv_text_kind(selpop_choice);
}
