/*
 * Fills the focused field for points picked from a list, for rows that refer to a point by
 * reference number, for miscellaneous outputs and for relay statistics. A row is first mapped
 * through a list (list_mmi_bp, list_arg1 or list_bpindex) to a point or output, whose database
 * values are then converted to display units and written to field_value. Some reads use
 * field_value themselves, so the final Fv_ call has to come after them. The members do nothing
 * without a focused field.
 */
#include "screens/points/get_outputs.h"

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
#include "db_gen/plant_sizes.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"
#include "kernel/text.h"
#include "mmi_gen/mmi_ids.h"
#include "db/ioname.h"
#include "screens/points/get_points.h"
#include "screens/common/getcommon.h"
#include "screens/common/members.h"
#include "screens/common/pointlist.h"

namespace {

constexpr int32_t LINE = 96;
constexpr int32_t NAME_SIZE = 48;
// A reference number above 0 is a point, one below 0 is calculated point -r, and 0 means no point.
constexpr int32_t REF_LOWEST = -96, REF_HIGHEST = 255;
constexpr int32_t IO_POINTS = DIM_SIZE_BPIDX;
constexpr int32_t MISC_RELAYS = 64;
constexpr int32_t ADDRESS_COLUMN = 7;   // the point's name follows its address text

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }
// Excludes 0, so code behind this test may take r as a point or -r as a calculated point.
bool Valid_ref(int32_t r) { return r != 0 && In(r, REF_LOWEST, REF_HIGHEST); }

// The object of a miscellaneous-output row: entry e of list_arg1 (its count in entry 0), e being
// the row entry (1 for a row entry of 0); 0 past the count.
int32_t Row_object()
{
    int32_t e = Row_entry();
    if (e == 0)
        e = 1;
    // Index 1 holds the count and entry e lies at e + 1: with a count of 3, entry 3 is read from
    // index 4 and entry 4 gives 0.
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
    // Formula units 1 and 3 and those above 28 end here with code -1 and row 0.
    if (!In(f, FORMULA_FIRST_UNIT, FORMULA_LAST_UNIT))
        return false;
    // Pressure and temperature take their code from the units in force and need a conversion row.
    // Other units shift by 4 without conversion, so formula unit 10 is unit code 6.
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
    // The point read leaves its result in field_value, so callers must write their own text or
    // number after this call, not before.
    if (r > 0) {
        Get_mmi_float_fld(anlg_current_value, DB_IDX_POINT, r);
        *v = field_value.mmi_fld_value.d;
        *code = Db_get_units(nullptr, anlg_current_value, DB_IDX_POINT, r);
        return true;
    }
    int32_t row = 0;
    if (!Calc_unit(-r, code, &row))
        return false;
    // Calculated values are kept in tenths: 725 becomes 72.5 before any conversion. Row 0 means no
    // conversion.
    const double raw = Db_getval(cal_point_value, -r) / 10.0;
    *v = row ? Units_to_display_d(raw, row) : raw;
    return true;
}

// The unit code of reference r for the float rows: a point's unit code, or the formula unit - 4
// (0 for formula units 0 and 2).
int32_t Ref_unit_code(int32_t r)
{
    // Unlike Calc_unit this gives a code independent of the units in force, which suits Converted:
    // formula units 5 and 7 become 1 and 3, the codes it treats as pressure and temperature.
    if (r > 0)
        return Db_get_units(nullptr, anlg_current_value, DB_IDX_POINT, r);
    const int32_t f = Db_getval(cal_formula_units, -r);
    return f == 0 || f == 2 ? 0 : f - 4;
}

// A value converted by a unit code: pressures as psi, temperatures as degrees F.
double Converted(double v, int32_t code)
{
    // With native display units the stored value is already what is shown.
    if (Display_units_native())
        return v;
    // Both codes of a pair convert from the same stored unit, so the code tells the quantity and
    // not the unit the value is stored in.
    if (code == 1 || code == 2)
        return Units_to_display_d(v, DBT_F2PSI);
    if (code == 3 || code == 4)
        return Units_to_display_d(v, DBT_F2DEGF);
    return v;
}

// The relay of the statistics screen: entry 0 of list_bpindex.
int32_t Stat_relay() { return List_byte(list_bpindex, 1); }
int32_t Stat_value(int32_t pnum) { return Db_getval(pnum, DB_IDX_POINT, Stat_relay()); }

void Minutes_part(int32_t pnum)
{
    // A runtime of 125 minutes leaves 5, shown as "05". The text is set after the number to give
    // it the leading zero.
    const int32_t v = Stat_value(pnum) % 60;
    Fv_int(v, 0);
    Fv_printf("%02d", v);
}

// The relay's point shown by a member of the point screens, the paging left as it was.
void Show_stat_relay(void (*member)())
{
    // The member runs with paging at 0 and the relay in the first entry of list_mmi_bp. The paging
    // is put back afterwards, but the list entry keeps the relay.
    const int32_t kept = flds_per_page;
    flds_per_page = 0;
    pv::set::list_mmi_bp(0, static_cast<uint8_t>(Stat_relay()));
    member();
    flds_per_page = kept;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// A point picked from a list.

void Get_bp_current_value()
{
    // Shows the current value of the row's listed point, as a number with unit or as On/Off,
    // depending on which parameter the field names. Rows past the count and other parameters are
    // blanked.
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
        // Six columns of number and three of unit, padded or cut, keep the units aligned: 72.5
        // gives "  72.5" and the unit follows directly.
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
    // Shows what an output's reference points to: the name of a calculated point, or address and
    // name of a board point. The number goes into the field first, then the text.
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    const int32_t o = Row_object();
    const int32_t r = o ? Db_getval(f->pnum, o) : 0;
    // A reference of 0 is let through here, because it has a text of its own below. A row without
    // an object or a reference out of range leaves the field untouched.
    if (o == 0 || !In(r, REF_LOWEST, REF_HIGHEST))
        return;
    Fv_int(r, FV_MIN_NONE);
    char text[LINE] = {};
    if (r < 0) {
        Get_io_point_name(text, sizeof text, -r, 1);
        Fv_text(text);
        return;
    }
    // The same number means different points in different kinds, so the field's parameter decides
    // the kind. For the override point the stored type decides, and anything but a relay counts as
    // an on/off input.
    BDPT_KIND kind = BDPT_KIND_OI;
    if (f->pnum == mis_vo_si_control_point)
        kind = BDPT_KIND_SI;
    else if (f->pnum == mis_vo_digi_override_point)
        kind = Bdpt_kind_from_number(Db_getval(mis_vo_digi_override_ntype, o)) == BDPT_KIND_RO ? BDPT_KIND_RO : BDPT_KIND_OI;
    BDPT_REC rec{};
    Bdpt_lookup(&rec, kind, r);
    Bdpt_to_text(&rec);
    char address[BDPT_TEXT_SIZE + 1] = {};
    Text_field(address, sizeof address, rec.text, sizeof rec.text);
    if (r == 0) {
        // The override point is optional and reads "Not applicable" when unset; the other
        // references read "Not configured".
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
    // Blanked first, so that the early returns leave no old value standing.
    Fv_text_kind("");
    const int32_t o = Row_object();
    const int32_t r = o ? Db_getval(f->pnum, o) : 0;
    if (o == 0 || !Valid_ref(r))
        return;
    char text[LINE] = {};
    if (f->pnum == mis_ro_oi_control_point) {
        // A calculated point counts as On for any result other than 0.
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
    // A code of -1 prints three blanks in the unit column, which keeps the width the same.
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
    // The value is read just to learn the unit code. As that read may overwrite field_value, the
    // label is written after it.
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
    // The unit is taken from the field's first index parameter at the same entry as the value, so
    // the two belong together.
    const int32_t u = Db_getval(Field_first_index(f), DB_IDX_VECTOR_NTH, cur_dim, e);
    // For ppm the value is scaled by ten and rounded to a whole number: 40.0 becomes 400.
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
    // Zero stands for a row without an object or without a valid reference.
    Fv_real(0.0, FV_MIN_FLOAT_SIGNED);
    const int32_t o = Row_object();
    const int32_t r = o ? Db_getval(Field_first_index(f), o) : 0;
    if (o == 0 || !Valid_ref(r))
        return;
    // The value belongs to output o, but its unit is that of the point the output refers to.
    Fv_real(Converted(Db_getfval(f->pnum, o), Ref_unit_code(r)), FV_MIN_FLOAT_SIGNED);
}

// ---------------------------------------------------------------------------------------------
// Miscellaneous outputs.

void Get_misc_RO_delay_string()
{
    // An override in force takes precedence and is shown in words; otherwise the text is the time
    // left until the moment stored in the field's parameter. It stays empty when no time is set or
    // the time has passed.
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
    // The relay number is checked before it is used as an index, so an output without a relay
    // counts as not overridden.
    const int32_t override = In(r, 1, IO_POINTS) ? Db_getval(digi_override_status, DB_IDX_POINT, r) : 0;
    char text[LINE] = {};
    if (In(r, 1, IO_POINTS) && (override == OVERRIDE_MANUAL || override == OVERRIDE_REMOTE)) {
        BDPT_REC rec{};
        Bdpt_lookup(&rec, BDPT_KIND_RO, r);
        bool legacy = false;
        const int32_t s = Db_getval(Relay_override_parm(rec, &legacy), DB_IDX_POINT, r);
        // The meaning of s depends on which parameter Relay_override_parm chose: 5 counts as
        // remote for the legacy one, 6 and 7 as remote on and off for the other. Any other state
        // reads as manual, with the relay's present value.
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
    // Both times pass through uint32_t into 64 bits, so values with the top bit set stay positive
    // and a time in the past gives a negative difference instead of a huge one.
    const int64_t t = static_cast<uint32_t>(Db_getval(f->pnum, o));
    if (t == 0)
        return;
    const int64_t d = t - static_cast<uint32_t>(pv::syst_current_tot_sec());
    if (d <= 0)
        return;
    // Below 100 the rest is given in seconds, from there in minutes rounded to the nearest: 149
    // gives 2 minutes, 150 gives 3.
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
    // Ordinals 0 and 1 are the ends of the output's range, the same results as the percentage
    // formula gives for 0 and 100. Other ordinals use the override percentage: 30 gives 7 V for
    // the inverse type, 1.5 V for the half type and 3 V otherwise.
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
// Relay statistics.

void Get_ro_bpindex_run_today_hour()
{
    // Runtimes are stored in minutes. For 125 minutes this member gives 2 and its minutes
    // counterpart 5, so the two fields read as one time.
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
    // The total has no minutes field beside it here; the part below a full hour is dropped.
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
    // The value is drawn by the on/off member of the point screens, which needs the relay placed
    // in the list first.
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
    // Gives the relay's board-point number as stored, not its printed address.
    if (global_v_fld)
        Fv_int(Stat_value(dbsy_digi_ro_bdpt_num), 0);
}
