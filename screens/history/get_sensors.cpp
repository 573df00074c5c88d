/*
 * Fills screen fields for control-method selectors, energy meters and HVAC units. A Get member
 * finds its subject in the current dimensions, the page row or the field itself, reads the
 * database and leaves the result in the field through the Fv_ calls; with no current field it
 * returns at once. In the selectors low values stand for rules such as average and higher ones for
 * a single sensor, whose name Point_name fetches. The HVAC unit row takes the longest path: state
 * and temperature by control method, then overrides of the state text, then formatting.
 */
#include "screens/history/get_sensors.h"

#include <cstring>

#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "control/energy/emonhist.h"
#include "control/hvac/hvac_status.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbtypes.h"
#include "db/dbunits.h"
#include "db_gen/param_values.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "kernel/datetime.h"
#include "kernel/text.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "format/line_formats.h"
#include "screens/common/getcommon.h"
#include "web/common/zone_status.h"

namespace {

constexpr int32_t NAME_SIZE = 48;
constexpr int32_t METHOD_MIN = 0, METHOD_MAX = 1, METHOD_AVERAGE = 2, METHOD_ONE_TO_ONE = 3;
constexpr int32_t SECONDS_PER_DAY = 86400;

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// The name of the point a point-reference element holds (analog or digital names).
template <class... A>
void Point_name(char* out, size_t size, int32_t name_pnum, int32_t ref_pnum, A... idx)
{
    char name[NAME_SIZE] = {};
    Db_gets(name, name_pnum, ref_pnum, idx...);
    Column(out, size, name, NAME_SIZE);
}

// The method value v of a sensor selector with its text.
void Method_text(int32_t v, const char* text)
{
    Fv_int(v, 0);
    Fv_text(text);
}

// The caller supplies the minimum and maximum phrases because they differ by quantity; average is
// shared. Anything but 0 or 1 reads as average, so callers test v <= METHOD_AVERAGE first.
const char* Method_word(int32_t v, MMI_ID min, MMI_ID max)
{
    switch (v) {
    case METHOD_MIN: return Phrase_text(min);
    case METHOD_MAX: return Phrase_text(max);
    default: return Phrase_text(FPH_Average);
    }
}

// The low byte of the page row entry, an index from 0 to 255: an entry of 0x0103 yields 3.
int32_t Row_byte_entry() { return (Page_row_entry()) & 0xff; }

// A pulse-volume meter goes by the name of the analog point that is its input. Other kinds go by
// the name of the node at their address, which generic meters keep in a parameter of their own.
void Meter_name(char* out, size_t size, int32_t m)
{
    switch (Db_getval_of<emon_is_an_emon>(m)) {
    case EMON_IS_AN_EMON_PULSE_VOL: Point_name(out, size, anlg_name, emon_pulse_input, m); return;
    case EMON_IS_AN_EMON_GENERIC: Octl_name_text(out, size, Node_at(emgn_addr, m).slot); return;
    default: Octl_name_text(out, size, Node_at(emon_addr, m).slot); return;
    }
}

}  // namespace

void Get_81case_control_sensor()
{
    if (!global_v_fld)
        return;
    const int32_t sg = cur_dim[DK_SG], ct = cur_dim[DK_CT];
    const int32_t v = Db_getval(rfct_temp_cntl_method, sg, ct);
    char name[NAME_SIZE];
    // The rules take up 0 to 2, so the sensor number is v - 2: 3 names case sensor 1. The comma
    // expression fills name before passing it on.
    if (v <= METHOD_AVERAGE)
        Method_text(v, Method_word(v, FPH_Min_Temp, FPH_Max_Temp));
    else
        Method_text(v, (Point_name(name, sizeof name, anlg_name, rfct_case_temp, sg, ct, v - 2), name));
}

// Defrost termination has four rule words rather than three, so single sensors start at 4 and the
// offset is 3, not 2 as in the other selectors. The termination type decides which table that
// sensor number indexes.
void Get_term_control_sensor()
{
    if (!global_v_fld)
        return;
    const int32_t sg = cur_dim[DK_SG], ct = cur_dim[DK_CT];
    const int32_t v = Db_getval(rfct_defr_term_method, sg, ct);
    static constexpr MMI_ID WORDS[] = {FPH_All, FPH_Any, FPH_Average, FPH_One_to_one};
    if (In(v, 0, METHOD_ONE_TO_ONE)) {
        Method_text(v, Phrase_text(WORDS[v]));
        return;
    }
    constexpr int32_t TERM_ANALOG = 0, TERM_DIGITAL = 2;
    const int32_t e = v - 3;
    char name[NAME_SIZE];
    switch (Db_getval(rfct_defr_term_type, sg, ct)) {
    case TERM_ANALOG: Point_name(name, sizeof name, anlg_name, rfct_anlg_defr_term, sg, ct, e); break;
    case TERM_DIGITAL: Point_name(name, sizeof name, digi_name, rfct_digi_defr_term, sg, ct, e); break;
    default: Point_name(name, sizeof name, anlg_name, rfct_case_temp, sg, ct, e); break;
    }
    Method_text(v, name);
}

void Get_fan_control_sensor()
{
    if (!global_v_fld)
        return;
    const int32_t sg = cur_dim[DK_SG], ct = cur_dim[DK_CT];
    const int32_t v = Db_getval(rfct_defr_fan_start_method, sg, ct);
    static constexpr MMI_ID WORDS[] = {FPH_All, FPH_Any, FPH_Average};
    char name[NAME_SIZE];
    if (In(v, 0, METHOD_AVERAGE))
        Method_text(v, Phrase_text(WORDS[v]));
    else
        Method_text(v, (Point_name(name, sizeof name, anlg_name, rfct_anlg_defr_term, sg, ct, v - 2), name));
}

// Serves several selector parameters. The field's own parameter number is mapped first to a
// quantity, which fixes the minimum and maximum wording, and then to the table that holds the
// sensors.
void Get_HVAC_control_sensor()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    const int32_t p = f->pnum;
    const int32_t v = Db_getval(p, DB_IDX_VECTOR, cur_dim);
    const int32_t ah = cur_dim[DK_AH], sg = cur_dim[DK_SG], ct = cur_dim[DK_CT];
    const bool dew_method = Db_getval(hvdh_cntl_mthd, ah) != 0;
    enum { NONE, DEW, HUMIDITY, TEMP } family = NONE;
    // The dewpoint test has to come first: hvac_humi_cntl_method also appears in the humidity
    // test, which catches it when the unit's hvdh_cntl_mthd is 0.
    if ((p == hvac_humi_cntl_method && dew_method) || p == rfct_dept_sensor_to_use)
        family = DEW;
    else if (p == hvac_calc_dept_use_humi_sens || p == rfct_humi_calc_method || p == hvac_humi_cntl_method)
        family = HUMIDITY;
    else if (p == hvac_calc_dept_use_temp_sens || p == hvac_cool_cntl_method || p == hvac_heat_cntl_method ||
             p == hvac_retn_cntl_method || p == hvac_supp_cntl_method || p == rfct_temp_cntl_method)
        family = TEMP;
    // Set before the family check, so a parameter outside the three families still gets its
    // number.
    Fv_int(v, 0);
    if (family == NONE)
        return;
    if (v <= METHOD_AVERAGE) {
        const MMI_ID min = family == DEW ? FPH_Min_dewpoint : family == HUMIDITY ? FPH_Min_Humidity : FPH_Min_Temp;
        const MMI_ID max = family == DEW ? FPH_Max_dewpoint : family == HUMIDITY ? FPH_Max_Humidity : FPH_Max_Temp;
        Fv_text(Method_word(v, min, max));
        return;
    }
    // Value 4 gives element 2. Dewpoint and humidity sensors are indexed by that number alone,
    // case sensors also by circuit, the rest also by unit.
    const int32_t e = v - 2;
    char name[NAME_SIZE] = {};
    if (family == DEW)
        Point_name(name, sizeof name, anlg_name, glob_dewpoint_sensor, e);
    else if (family == HUMIDITY)
        Point_name(name, sizeof name, anlg_name, glob_inside_humidity, e);
    else if (p == rfct_temp_cntl_method)
        Point_name(name, sizeof name, anlg_name, rfct_case_temp, sg, ct, e);
    else if (p == hvac_retn_cntl_method)
        Point_name(name, sizeof name, anlg_name, hvac_return_air_snsr, ah, e);
    else if (p == hvac_supp_cntl_method)
        Point_name(name, sizeof name, anlg_name, hvac_supply_air_snsr, ah, e);
    else
        Point_name(name, sizeof name, anlg_name, hvac_zone_temp, ah, e);
    Fv_text(name);
}

void Get_EMON_name()
{
    if (!global_v_fld)
        return;
    char name[NAME_SIZE];
    Meter_name(name, sizeof name, cur_dim[DK_EM]);
    Fv_text_kind(name);
}

void Get_EMON_name_list()
{
    if (!global_v_fld)
        return;
    char name[NAME_SIZE];
    Meter_name(name, sizeof name, Row_byte_entry());
    Fv_text_kind(name);
}

// Builds one row of the meter list. The kind decides where the reading comes from; volume meters
// print whole numbers, the others kilowatt-hours with one decimal.
void Get_EMON_name_and_status()
{
    if (!global_v_fld)
        return;
    const int32_t m = Row_byte_entry();
    char name[NAME_SIZE], text[96];
    Meter_name(name, sizeof name, m);
    const EMON_IS_AN_EMON kind = Db_getval_of<emon_is_an_emon>(m);
    if (kind == EMON_IS_AN_EMON_PULSE_VOL) {
        int32_t value = Db_getval(emon_cnsm_last_hour_val, m);
        // A negative last-hour figure is not shown; the hourly value takes its place.
        if (value < 0)
            value = Db_getval(emon_cnsm_hourly_val, m);
        char unit[NAME_SIZE];
        const MMI_ID abbrev = List_entry_value(LIS_CONSUMPTION_UNITS, Db_getval(emon_cnsm_units_type, m));
        if (abbrev)
            Format_text(unit, sizeof unit, "%s/%s", Phrase_text(abbrev), Phrase_text(FPH_hr));
        else
            Format_text(unit, sizeof unit, "%s", Phrase_text(FPH_Error));
        Format_text(text, sizeof text, "%-12s %10d %s", name, static_cast<int>(value), unit);
    } else {
        double value = 0.0;
        if (kind == EMON_IS_AN_EMON_GENERIC) {
            const int32_t node = Node_at(emgn_addr, m).slot;
            // The pv accessor counts from 0 and node numbers from 1, hence node - 1. The stored
            // value is in tenths, so 1234 prints as 123.4; node 0 means no node and gives 0.0.
            value = node ? pv::octl_generic_value(node - 1, 0) / 10.0 : 0.0;
        } else {
            const int32_t node = Node_at(emon_addr, m).slot;
            value = node ? Db_getfval(octl_emon_acc_kwh, DB_IDX_POINT, node) : 0.0;
        }
        Format_text(text, sizeof text, "%-12s %10.1f %s", name, value, Phrase_text(FPH_kwh));
    }
    Fv_text_kind(text);
}

// The field's ordinal selects the statistic, so the order of the fields on the screen and these
// cases must stay in step. Ordinals without a case leave the field untouched.
void Get_Emon_stats()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    const int32_t o = f->ordinal;
    const int32_t order = pv::syst_mmiunits_date(), h24 = pv::syst_mmiunits_time();
    constexpr int32_t LAYOUT_TIME = 8, LAYOUT_DATE = 81;
    char text[FV_TEXT_SIZE] = {};
    DATE_TIME dt{};
    switch (o) {
    case 0:
        Fv_int(Emon_hist_stat(EMON_STAT_COUNT), 0);
        return;
    case 3: case 4: case 7:
        Fv_real(Emon_hist_stat(o) / 10.0, 0);
        return;
    case 6: {
        // Minutes since midnight: 605 gives 10:05, and a value outside 0 to 1439 shows as
        // midnight. Day and month become 1 because zero is no calendar date.
        const int32_t m = Emon_hist_stat(EMON_STAT_PEAK_TIME);
        dt.hour = static_cast<uint8_t>(In(m, 0, 1439) ? m / 60 : 0);
        dt.minute = static_cast<uint8_t>(In(m, 0, 1439) ? m % 60 : 0);
        dt.day = dt.month = 1;
        Format_date_time(text, sizeof text, &dt, LAYOUT_TIME, order, h24);
        Fv_text_kind(text);
        return;
    }
    case 1: case 2: case 5: case 8: case 9: {
        // A day count turned into seconds, in 64 bits so that the product cannot wrap before the
        // range test; 49710 days is the most that fits 32 unsigned bits. A count that is out of
        // range or fails to convert leaves the text empty.
        const int64_t t = static_cast<int64_t>(Emon_hist_stat(o)) * SECONDS_PER_DAY;
        if (t >= 0 && t <= UINT32_MAX && Seconds_to_time(&dt, static_cast<uint32_t>(t)) == 0)
            Format_date_time(text, sizeof text, &dt, LAYOUT_DATE, order, h24);
        Fv_text_kind(text);
        return;
    }
    case 10: case 11: case 12: case 13: {
        const int64_t t = static_cast<int64_t>(Emon_hist_stat(EMON_STAT_RANGE_START)) * SECONDS_PER_DAY;
        if (t < 0 || t > UINT32_MAX || Seconds_to_time(&dt, static_cast<uint32_t>(t)) != 0)
            dt = DATE_TIME{};
        // Century and year are held apart: 20 and 5 give 2005. After a failed conversion the
        // cleared structure makes the parts read 0.
        const int32_t v = o == 10 ? dt.month : o == 11 ? dt.century * 100 + dt.year : o == 12 ? dt.weekday : dt.day;
        Fv_int(v, 0);
        return;
    }
    default:
        return;
    }
}

void Get_HVAC_name()
{
    if (!global_v_fld)
        return;
    char name[NAME_SIZE] = {};
    Db_gets(name, hvac_unit_name, cur_dim[DK_AH]);
    Fv_text_kind(name);
}

// ---------------------------------------------------------------------------------------------
// HVAC units.

namespace {
constexpr int32_t STATUS_COOL_FIRST = 4, STATUS_COOL_LAST = 7, COOL_STATUS_FREEZE = 4, FAN_PROOF_FAIL = 6;
constexpr int32_t TEMP_MISSING = 0x7fff;
constexpr int32_t COOL_STAGES = 6;
constexpr int32_t MUNTERS_TEMP_PARM = 12, MUNTERS_TEMP_SELECT = 60;

int32_t Gn(int32_t node, int32_t parm) { return Gn_value(node, parm); }

// The damper states that replace the unit's state: CO2 open, economiser open or cooling, cooling
// locked out by the damper.
int32_t Damper_state(int32_t u, int32_t s)
{
    constexpr int32_t DAMPER_CO2 = 6, DAMPER_ECON = 5, DAMPER_LOCKOUT = 4;
    constexpr int32_t S_CO2 = 19, S_ECON_COOL = 17, S_ECON_OPEN = 16, S_COOL_LOCKOUT = 18;
    if (!Db_getval(hvdm_damper_enabled, u))
        return s;
    // Damper status 5 turns state 6 into 17 but state 2 into 16; status 4 turns 6 into 18 and
    // leaves 2 alone; status 6 gives 19 either way.
    const bool cooling = In(s, 5, 7);
    switch (Db_getval(hvac_damper_status, u)) {
    case DAMPER_CO2: return S_CO2;
    case DAMPER_ECON: return cooling ? S_ECON_COOL : S_ECON_OPEN;
    case DAMPER_LOCKOUT: return cooling ? S_COOL_LOCKOUT : s;
    default: return s;
    }
}

// The state of a VuzorEZEZ unit from its status flags (bytes 2, 1, 0 of its status record).
int32_t Ct_state(const uint8_t* status)
{
    // Several flags can be set together, so the order of the tests is a priority: with 4 and 8
    // both set the result is 1, not 2. Flag 8192 is bit 0x20 of status[1]. With none of the tested
    // flags set the state is 4.
    const int32_t flags = status[2] << 16 | status[1] << 8 | status[0];
    if (flags & 4)
        return 1;
    if (flags & (1 | 2))
        return 0;
    if (flags & (8 | 16))
        return 2;
    if (flags & 32)
        return 3;
    if (flags & 8192)
        return 5;
    return 4;
}

// The alarm word of a VuzorEZEZ unit, or none.
const char* Ct_alarm(int32_t u, const uint8_t* status)
{
    constexpr int32_t ALARM_BYTE = 18;
    const uint8_t b = status[ALARM_BYTE];
    uint8_t fire = 0, phase = 0;
    Db_cgetb(&fire, digi_current_value, hvac_mntr_fire);
    Db_cgetb(&phase, digi_current_value, hvac_mntr_phloss, u);
    // The first match wins, so fire hides a simultaneous phase loss. Both can come from the alarm
    // byte or from a monitored digital input, which counts only if the unit is set to shut down on
    // it. The fire input is read without a unit index, the phase-loss input per unit.
    if ((b & 0x20) || (Db_getval(hvfn_shtdwn_on_fire_alarm, u) && fire))
        return Phrase_text(FPH_Fire);
    if ((b & 0x08) || (Db_getval(hvac_shtdwn_phloss_enabl, u) && phase))
        return Phrase_text(FPH_Phase_Loss);
    if (b & 0x04)
        return Phrase_text(FPH_No_Airflow);
    if (b & 0x01)
        return Phrase_text(FPH_High_Temp);
    if (b & 0x02)
        return Phrase_text(FPH_Low_Temp);
    if (b & 0x10)
        return Phrase_text(FPH_Inv_Fault);
    return nullptr;
}

}  // namespace

// The control method picks temperature, state number and phrase list; overrides then adjust the
// state text, and the row is formatted last. The overrides must follow the list lookup because
// they write over or add to its text.
void Get_HVAC_name_and_status()
{
    if (!global_v_fld)
        return;
    const int32_t u = Row_byte_entry();
    char name[NAME_SIZE] = {}, state[NAME_SIZE] = {}, text[96];
    Db_gets(name, hvac_unit_name, u);
    const HVAC_CNTL_MTHD method = Db_getval_of<hvac_cntl_mthd>(u);
    double t = 0.0;
    bool missing = false;
    // The state is the unit's `hvac_status`, which the HVAC task works out: before its first pass
    // over the unit that holds a default ("Down - Fire") or an old value, shown as not known.
    bool from_status = false;
    int32_t s = 0;
    MMI_ID list = LIS_HVAC_STATUS;
    const char* alarm = nullptr;
    int32_t slot = 0, node = 0;
    switch (method) {
    case HVAC_CNTL_MTHD_RTC:
        t = Db_getfval(hvac_calc_cool_temp, u);
        s = Damper_state(u, Db_getval(hvac_status, u));
        from_status = true;
        break;
    case HVAC_CNTL_MTHD_CT_DASH_65: case HVAC_CNTL_MTHD_CT_DASH_1024: {
        list = LIS_DEVUZ_STATUS;
        const int32_t ct_node = Node_at(hvac_ct_addr, u).slot;
        uint8_t temps[19] = {}, status[24] = {};
        if (ct_node) {
            Db_geta(temps, hvac_ct_nvotemps, DB_IDX_POINT, ct_node);
            Db_geta(status, hvac_ct_nvostatus, DB_IDX_POINT, ct_node);
        }
        // Low byte first, signed, in tenths: bytes 0xD2 and 0x02 make 722, that is 72.2. The
        // 16-bit cast keeps negative readings negative.
        const int16_t word = static_cast<int16_t>(temps[0] | temps[1] << 8);
        missing = word == TEMP_MISSING;
        t = word / 10.0;
        s = Ct_state(status);
        alarm = Ct_alarm(u, status);
        break;
    }
    case HVAC_CNTL_MTHD_CARRIER:
        list = LIS_CARRIER_STATUS;
        t = Db_getfval(hvcr_nvospacetemp, u);
        break;
    case HVAC_CNTL_MTHD_GENERIC: {
        node = Node_at(hvgn_addr, u).slot;
        slot = node ? pv::octl_generic_file_idx(node - 1) : 0;
        if (In(slot, 1, DEVICE_SLOT_COUNT)) {
            // The device slot normally names the parameter with the inside temperature; one device
            // kind uses parameter 12 instead while its parameter 60 is non-zero.
            const int32_t i = Dev_is_munters(slot) && Gn(node, MUNTERS_TEMP_SELECT) != 0 ? MUNTERS_TEMP_PARM
                                                                                        : device_slot[slot - 1].hvac_inside_temp;
            // Parameter numbers count from 1, but Dev_parm_to_float takes slot and parameter from
            // 0. Outside the range no reading is taken and t stays 0.0.
            if (In(i, 1, DEVICE_PARM_COUNT))
                t = Dev_parm_to_float(Gn(node, i), slot - 1, i - 1, DEV_UNITS_STORED);
            if (Dev_is_lennox(slot)) {
                s = Db_getval(hvac_status, u);
                from_status = true;
            }
        } else {
            slot = 0;
        }
        break;
    }
    default:
        t = Db_getfval(hvac_calc_cool_temp, u);
        s = Db_getval(hvac_status, u);
        from_status = true;
        break;
    }
    t = Units_to_display_d(t, DBT_F2DEGF);
    Format_text(state, sizeof state, "%s", List_entry_text(list, s));
    // Tested ahead of the method overrides, so a unit whose state is not yet known gets no freeze
    // or fan text either.
    if (from_status && !Hvac_status_known(u)) {
        Format_text(state, sizeof state, "%s", HVAC_STATUS_NOT_WORKED_OUT);
    } else if (method == HVAC_CNTL_MTHD_AHU || method == HVAC_CNTL_MTHD_RTU) {
        const int32_t hs = Db_getval(hvac_status, u);
        const int32_t stages = Db_getval(hvcl_num_of_cool_stages, u);
        bool freeze = false;
        for (int32_t k = 1; k <= stages && k <= COOL_STAGES; ++k)
            freeze = freeze || Db_getval(hvac_cool_status, u, k) == COOL_STATUS_FREEZE;
        if (In(hs, STATUS_COOL_FIRST, STATUS_COOL_LAST) && freeze)
            Format_text(state, sizeof state, "%s", Phrase_text(FPH_Freeze_Stat));
        // Comes after the freeze text so that a failed fan proof replaces it; unlike freeze, it
        // does not require a cooling state.
        if (Db_getval(hvac_fan_status, u) == FAN_PROOF_FAIL)
            Format_text(state, sizeof state, "%s", Phrase_text(FPH_Fan_proof_fail));
    } else if ((method == HVAC_CNTL_MTHD_CT_DASH_65 || method == HVAC_CNTL_MTHD_CT_DASH_1024) && alarm) {
        // The alarm is added after a hyphen, not substituted. The length is at most sizeof state -
        // 1, so the space left always holds a terminator.
        const size_t used = std::strlen(state);
        Format_text(state + used, sizeof state - used, "-%s", alarm);
    } else if (method == HVAC_CNTL_MTHD_GENERIC && !(Dev_is_lennox(slot) && s == 0) && s != 1 && s != 2) {
        // Reached by generic units that take no state from hvac_status, where s is still 0, and by
        // those that do when it is not 0, 1 or 2.
        Format_hvac_name_and_status(state, sizeof state, u);
    }
    char unit[8];
    Column(unit, sizeof unit, Temp_unit_name(), 2);
    // Without this branch the marker value would be printed as if it were a real temperature.
    if (missing)
        Format_text(text, sizeof text, "%-11s %-20s %6s", name, state, "n/a");
    else
        Format_text(text, sizeof text, "%-11s %-20s %5.1f%-2s", name, state, t, unit);
    Fv_text_kind(text);
}
