/*
 * Builds the short text that names a history point, at most 25 characters in a buffer the caller
 * owns. Hist_point_name_text clears the buffer and picks a form by the point's class and, for
 * field nodes, by its kind. Most node forms write a name first, padded to a fixed width, and then
 * a description of the value behind it; that order matters, because each write ends the text where
 * it stops. Names are read from the database, and most descriptions are phrases in the MMI's
 * language. Hist_point_full_name_text composes a longer text itself for a generic node with a
 * device slot and hands the other points to the short form.
 */
#include "flash/histname.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "db/dbdevslot.h"
#include "db/dbget.h"
#include "db/dbphrase.h"
#include "db/dbpoint.h"
#include "db/dispname.h"
#include "db/parmdef.h"
#include "db_gen/param_values.h"
#include "db_gen/phrase_ids.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "db_gen/pvn.h"
#include "kernel/kvars.h"
#include "kernel/text.h"

namespace {

// Name fields: the node's name in 15 or 11 columns, its HVAC unit's in 11, an energy meter's
// generic node in 9; the suffixes copied into what is left of the 25 characters.
constexpr int32_t FIELD_CASE = 15;
// Phrases printed behind this field usually start with a blank, so 14 columns remain for blank and
// text together.
constexpr int32_t FIELD_NODE = 11;
constexpr int32_t FIELD_METER = 9;
// A copy width and its name field add up to the whole name, 15 + 10 = 25 and 11 + 14 = 25, so a
// change to one needs the same change in the other.
constexpr int32_t COPY_CASE = 10;
constexpr int32_t COPY_NODE = 14;
// A tag has up to four characters, so the fifth column normally stays blank and parts it from the
// value's name.
constexpr int32_t TAG_COLUMNS = 5;
constexpr int32_t TAG_CHARS = 4;
// With 15 characters of indexes at most, a parameter's name keeps at least 10 of the 25.
constexpr int32_t INDEX_TEXT_MAX = 15;
// Text_of_get writes the last byte of a buffer of this size, so each buffer handed to it must have
// the full SCRATCH bytes.
constexpr int32_t SCRATCH = 64;

// Lists of the rooftop inputs and the case controller's alternative sensor names.
constexpr uint32_t LIST_HVAC_RTC_OI3 = 7418;
constexpr uint32_t LIST_HVAC_RTC_OI4 = 7419;
constexpr uint32_t LIST_ALT_DEFROST_NAME = 7602;

// Values the forms test.
constexpr int32_t SENSOR_NAMES_LISTED = 1;
constexpr int32_t SENSOR_NAMES_USER = 2;
constexpr int32_t RF59_TYPE_SYSTEM = 2;
constexpr int32_t RF59_VALVE_DISCHARGE = 2;
constexpr int32_t ADJUST_ON_INPUT_5 = 1;
constexpr int32_t ADJUST_ON_INPUT_2 = 2;
constexpr int32_t DAMPER_CO2_CONTROL = 3;
constexpr int32_t HVAC_UNITS = DIM_SIZE_AH;
// For example idx2 = 3 and idx3 = 7 give device parameter 3 x 256 + 7 = 775.
constexpr int32_t PARM_INDEX_STEP = 256;   // a device parameter is idx2 x 256 + idx3

const char* Phrase(uint32_t id) { return Db_phrase_text_lang(id, mmi_lang); }

// Writes a formatted text at column col; the text ends at the name's last character at most.
void Put_at(char* t, int32_t col, const char* format, ...) __attribute__((format(printf, 3, 4)));
void Put_at(char* t, int32_t col, const char* format, ...)
{
    va_list ap;
    va_start(ap, format);
    // The size counts the closing zero: at column 11 it is 26 - 11 = 15, that is 14 characters and
    // the zero. The column must lie within the name, since a negative difference would turn into a
    // huge size in the cast.
    std::vsnprintf(t + col, static_cast<size_t>(HIST_NAME_SIZE - col), format, ap);
    va_end(ap);
}

// The name in a field of n columns: blanks up to n, a longer name cut at n.
void Name_field(char* t, const char* name, int32_t n) { Put_at(t, 0, "%-*.*s", n, n, name); }

// A text copied at column col in at most w bytes, never splitting a character.
void Copy_in(char* t, int32_t col, const char* text, int32_t w) { Str_copy_pad_dbcs(t + col, text, w); }

// Turns the outcome of a database read into a string that can be printed: a failed read becomes
// the empty text, and the last byte is closed in case the stored name came without a zero.
char* Text_of_get(char* buf, int32_t status)
{
    if (status != DB_AOK)
        buf[0] = 0;
    buf[SCRATCH - 1] = 0;
    return buf;
}

// Reads the node's name by its point number. A name that can't be read comes back empty, so the
// forms then print blanks in the name field instead of failing.
char* Node_name(char* buf, int32_t point)
{
    buf[0] = 0;
    return Text_of_get(buf, Db_gets(buf, octl_name, DB_IDX_POINT, point));
}

char* Unit_name(char* buf, int32_t unit)
{
    buf[0] = 0;
    return Text_of_get(buf, Db_gets(buf, hvac_unit_name, unit));
}

// The node's circuit: its recorded suction group and circuit.
struct CIRCUIT {
    // Both numbers count from 1; the default 0 stands for a node without a circuit and fails
    // Valid.
    int32_t sg = 0, ct = 0;
    bool Valid() const { return sg >= 1 && sg <= dim_kind[DK_SG].count && ct >= 1 && ct <= dim_kind[DK_CT].count; }
    // Reads a per-circuit field through an accessor that counts from 0. For an invalid circuit it
    // answers 0 without calling the accessor, so callers can compare the result without testing
    // Valid first.
    template <class T>
    int32_t Get(T& (*field)(int32_t, int32_t)) const { return Valid() ? field(sg - 1, ct - 1) : 0; }
    // This accessor takes the numbers counted from 1, unlike those used in Get. An invalid circuit
    // reads as one with its own sensors, which is neither of the types the DM and DC forms ask
    // for, so those forms then write nothing.
    RFCT_TYPE Type() const { return Valid() ? pvn::rfct_type(sg, ct) : RFCT_TYPE_OWN_SENSORS; }
};

// Looks up the circuit recorded for a field node. A point number outside the node table skips the
// lookup and returns the invalid circuit 0, 0.
CIRCUIT Node_circuit(int32_t point)
{
    CIRCUIT c;
    if (point >= 1 && point <= dim_kind[DK_OCTL].count) {
        c.sg = pv::boot_octl_dim1(point - 1);
        c.ct = pv::boot_octl_dim2(point - 1);
    }
    return c;
}

// Copies a circuit's user text out of its row; N comes from the accessor's array type, and buf
// must hold at least N bytes.
template <int N>
const char* User_text(char* buf, const CIRCUIT& c, const char (&(*field)(int32_t, int32_t))[N])
{
    buf[0] = 0;
    if (c.Valid()) {
        // The whole field is copied and its last byte overwritten with zero, so a 10-byte name
        // yields at most nine characters even when the row fills all ten.
        std::memcpy(buf, field(c.sg - 1, c.ct - 1), N);
        buf[N - 1] = 0;
    }
    return buf;
}

// Table 1: a case controller's value.  Null when the parameter appends nothing; listed names
// outside their list append nothing either.
// The four sensors whose names a case controller's circuit may choose: the listed name, the
// user's name, or the plain name (the second when the test field has the value given).
// The circuit rows named here are heap rows, read-only through their accessors.
using CIRCUIT_BYTE = const uint8_t& (*)(int32_t, int32_t);
using CIRCUIT_NAME = const char (&(*)(int32_t, int32_t))[10];
struct SENSOR_NAMES {
    uint16_t pnum;
    // Entry number in the list LIST_ALT_DEFROST_NAME, which serves all rows of the table.
    CIRCUIT_BYTE listed;
    CIRCUIT_NAME user;
    // Read when the circuit chooses neither listed nor user names; equality with test_value
    // selects the phrase in when, anything else the one in otherwise.
    CIRCUIT_BYTE test;
    int32_t test_value;
    uint32_t when, otherwise;
};
constexpr SENSOR_NAMES sensor_names[] = {
    {octl_case_temp, pv::rf59_alt_case_name, pv::rf59_ud_case_name, pv::rf59_type, RF59_TYPE_SYSTEM,
     PHRASE_ID_SysLiqIn, PHRASE_ID_Case_Temp},
    {octl_hist_liq_temp, pv::rf59_alt_liq_in_name, pv::rf59_ud_liq_in_name, pv::rf59_valve_type,
     RF59_VALVE_DISCHARGE, PHRASE_ID_Disch_B, PHRASE_ID_Liquid_in},
    {octl_hist_gas_temp, pv::rf59_alt_gas_out_name, pv::rf59_ud_gas_out_name, pv::rf59_valve_type,
     RF59_VALVE_DISCHARGE, PHRASE_ID_Disch_C, PHRASE_ID_Gas_out},
    {octl_hist_defrost_temp, pv::rf59_alt_defr_name, pv::rf59_ud_defr_name, pv::rf59_type, RF59_TYPE_SYSTEM,
     PHRASE_ID_SysLiqOut, PHRASE_ID_Defrost},
};

// Finds the description in two steps: values with one fixed phrase are answered by the switch, the
// sensors by the table and the circuit's naming choice. The result points either to a phrase or
// into buf, so buf must outlive its use. The flag user tells Form_59x that the text is the user's
// own and is to be printed differently.
const char* Case_controller_suffix(uint16_t pnum, const CIRCUIT& c, char* buf, bool* user)
{
    *user = false;
    switch (pnum) {
    case octl_target_temp: return Phrase(PHRASE_ID_Target);
    case octl_regulator_status: return Phrase(PHRASE_ID_Reg_Stat);
    case octl_valve_od: return Phrase(PHRASE_ID_Valve_OD);
    case octl_delta_case_temp: return Phrase(PHRASE_ID_Delta_Temp);
    case octl_hist_super_heat: return Phrase(PHRASE_ID_Superheat);
    case octl_hist_super_heat_ref: return Phrase(PHRASE_ID_Super_Ref);
    default: break;
    }
    const SENSOR_NAMES* n = nullptr;
    for (const SENSOR_NAMES& row : sensor_names)
        if (row.pnum == pnum)
            n = &row;
    // Neither a fixed value nor a sensor of the table: the node's name stands alone.
    if (!n)
        return nullptr;
    // An invalid circuit gives type 0 here and 0 for the test field below, so it ends at the plain
    // name in otherwise.
    const int32_t type = c.Get(pv::rf59_sensor_name_type);
    if (type == SENSOR_NAMES_LISTED) {
        const uint32_t id = Db_list_entry_phrase(LIST_ALT_DEFROST_NAME, c.Get(n->listed));
        return id ? Phrase(id) : nullptr;
    }
    if (type == SENSOR_NAMES_USER) {
        *user = true;
        // Reaching this needs a type read from a valid circuit, so the row exists. An empty user
        // name is returned as an empty text, not replaced by the plain name.
        return User_text(buf, c, n->user);
    }
    // This test comes before the product temperature: a defrost sensor on a circuit of type
    // RF59_TYPE_SYSTEM is named by PHRASE_ID_SysLiqOut even if it shows the product temperature.
    if (c.Get(n->test) == n->test_value)
        return Phrase(n->when);
    // A defrost sensor that shows the product temperature is named so.
    if (pnum == octl_hist_defrost_temp && c.Get(pv::rf59_show_product_temp))
        return Phrase(PHRASE_ID_Product);
    return Phrase(n->otherwise);
}

void Form_59x(char* t, uint16_t pnum, uint8_t idx1)
{
    char name[SCRATCH], buf[SCRATCH];
    Name_field(t, Node_name(name, idx1), FIELD_CASE);
    bool user;
    if (const char* s = Case_controller_suffix(pnum, Node_circuit(idx1), buf, &user)) {
        // A user's name has at most nine characters and fits the ten columns left. A phrase can be
        // longer in some languages, so it goes through Copy_in, which cuts between characters.
        if (user)
            Put_at(t, FIELD_CASE, "%s", s);   // in full, cut at the end of the name
        else
            Copy_in(t, FIELD_CASE, s, COPY_CASE);
    }
}

// Table 2: a rooftop controller's value by its field number.
void Form_rt(char* t, uint8_t idx1, uint8_t idx2)
{
    const int32_t unit = Db_getval(octl_rtc_ah_num, DB_IDX_POINT, idx1);
    // The text is built on the unit's name, so a node assigned to no unit keeps an empty text. The
    // check also guards the unit - 1 indexes used further down.
    if (unit < 1 || unit > HVAC_UNITS)
        return;
    char name[SCRATCH];
    Name_field(t, Unit_name(name, unit), FIELD_NODE);
    const char* ro = Phrase(PHRASE_ID_RO);
    const char* si = Phrase(PHRASE_ID_SI);
    const char* oi = Phrase(PHRASE_ID_OI);
    const int32_t n = idx2;
    uint32_t second;
    // The field numbers run through three groups that are numbered from 1: fields 1-8 are RO 1-8,
    // 9-16 are SI 1-8 and 17-20 are OI 1-4. Field 12, for example, is SI4. From 21 on the values
    // carry no such label.
    switch (n) {
    case 1: Put_at(t, FIELD_NODE, " %s1 %s", ro, Phrase(PHRASE_ID_Fan)); return;
    case 2: Put_at(t, FIELD_NODE, " %s2 %s", ro, Phrase(PHRASE_ID_Damper)); return;
    // The label keeps the field number and the stage counts from 1: field 4 gives RO4 and Cool 2.
    case 3: case 4: case 5: Put_at(t, FIELD_NODE, " %s%d %s %d", ro, n, Phrase(PHRASE_ID_Cool), n - 2); return;
    // Likewise field 7 gives RO7 and Heat 2.
    case 6: case 7: case 8: Put_at(t, FIELD_NODE, " %s%d %s %d", ro, n, Phrase(PHRASE_ID_Heat), n - 5); return;
    case 9: Put_at(t, FIELD_NODE, " %s1 %s", si, Phrase(PHRASE_ID_Zo1_Humid)); return;
    case 10:
        // What the second input measures depends on the unit's setup. Target adjustment on this
        // input wins over the CO2 sensor, which in turn needs the damper enabled and either CO2
        // control or the CO2 override.
        if (pv::rtc_target_adjust_input(unit - 1) == ADJUST_ON_INPUT_2)
            second = PHRASE_ID_Setp_Adj;
        else if (pv::hvdm_damper_enabled(unit - 1) &&
                 (pv::hvdm_cntl_mthd(unit - 1) == DAMPER_CO2_CONTROL || pv::hvdm_co2_override(unit - 1)))
            second = PHRASE_ID_CO2_Sensr;
        else
            second = PHRASE_ID_Zo2_Humid;
        Put_at(t, FIELD_NODE, " %s2 %s", si, Phrase(second));
        return;
    case 11: Put_at(t, FIELD_NODE, " %s3 %s", si, Phrase(PHRASE_ID_Out_Humid)); return;
    case 12: Put_at(t, FIELD_NODE, " %s4 %s", si, Phrase(PHRASE_ID_Zo1_Temp)); return;
    case 13:
        second = pv::rtc_target_adjust_input(unit - 1) == ADJUST_ON_INPUT_5 ? PHRASE_ID_Setp_Adj : PHRASE_ID_Zo2_Temp;
        Put_at(t, FIELD_NODE, " %s5 %s", si, Phrase(second));
        return;
    case 14: Put_at(t, FIELD_NODE, " %s6 %s", si, Phrase(PHRASE_ID_Out_Temp)); return;
    case 15: Put_at(t, FIELD_NODE, " %s7 %s", si, Phrase(PHRASE_ID_Sup_Temp)); return;
    case 16: Put_at(t, FIELD_NODE, " %s8 %s", si, Phrase(PHRASE_ID_Retn_Temp)); return;
    case 17: Put_at(t, FIELD_NODE, " %s1 %s", oi, Phrase(PHRASE_ID_Fan)); return;
    case 18: Put_at(t, FIELD_NODE, " %s2 %s 1", oi, Phrase(PHRASE_ID_Cool)); return;
    case 19:
        // With a two-character OI the label takes 5 columns including both blanks, and the 9 of
        // the list text fill the remaining 14 exactly.
        Put_at(t, FIELD_NODE, " %s3 %-9.9s", oi,
               Db_list_text_lang(LIST_HVAC_RTC_OI3, pv::rtc_oi_3_type_config(unit - 1), mmi_lang));
        return;
    case 20:
        Put_at(t, FIELD_NODE, " %s4 %-9.9s", oi,
               Db_list_text_lang(LIST_HVAC_RTC_OI4, pv::rtc_oi_4_type_config(unit - 1), mmi_lang));
        return;
    // A blank and 13 columns fill the 14 behind the unit's name.
    case 21: Put_at(t, FIELD_NODE, " %-13.13s", Phrase(PHRASE_ID_In__Enthalpy)); return;
    case 22: Put_at(t, FIELD_NODE, " %-13.13s", Phrase(PHRASE_ID_Out__Enthalpy)); return;
    // Targets count from 1: field 24 gives number 2, and in the heating line below field 27 gives
    // 2.
    case 23: case 24: case 25: Put_at(t, FIELD_NODE, " %s %d", Phrase(PHRASE_ID_Cool_Target), n - 22); return;
    case 26: case 27: case 28: Put_at(t, FIELD_NODE, " %s %d", Phrase(PHRASE_ID_Heat_Target), n - 25); return;
    case 29: Put_at(t, FIELD_NODE, " %s", Phrase(PHRASE_ID_Outside_Dewp_)); return;
    // An unknown field leaves the unit's name on its own.
    default: return;
    }
}

// Table 3: an energy meter's value.
uint32_t Meter_phrase(uint16_t pnum, uint8_t idx2)
{
    static constexpr uint32_t volts[3] = {PHRASE_ID_Phase_A_Volts, PHRASE_ID_Phase_B_Volts, PHRASE_ID_Phase_C_Volts};
    static constexpr uint32_t amps[3] = {PHRASE_ID_Phase_A_Amps, PHRASE_ID_Phase_B_Amps, PHRASE_ID_Phase_C_Amps};
    switch (pnum) {
    case octl_emon_acc_kwh_daily: return PHRASE_ID_Day_Accum_KWH;
    case octl_emon_acc_kwh_hourly: return PHRASE_ID_Hrly_Accum_KWH;
    case octl_emon_acc_kwh: return PHRASE_ID_KWH_Consumption;
    case octl_emon_cur_kw: return PHRASE_ID_Curr_KW_Load;
    case octl_emon_peak_kw: return PHRASE_ID_Peak_KW_Load;
    case emon_wnp_pfavg: return PHRASE_ID_Power_Factor;
    case emon_wnp_reactive_pwr: return PHRASE_ID_Reactive_Power;
    case emon_wnp_phase_frequency: return PHRASE_ID_Frequency;
    // idx2 is the phase from 1 to 3, so 2 picks phase B. Another index gives 0, no phrase, and the
    // caller then shows just the node's name.
    case emon_wnp_phase_voltage: return idx2 >= 1 && idx2 <= 3 ? volts[idx2 - 1] : 0;
    case emon_wnp_phase_current: return idx2 >= 1 && idx2 <= 3 ? amps[idx2 - 1] : 0;
    case emon_wnp_total_pwr: return PHRASE_ID_Total_Power;
    default: return 0;
    }
}

// Fixed texts of the frequency converters' and compressor modules' values.
const char* Fixed_node_text(uint16_t pnum)
{
    // These are literals and stay the same in every MMI language, unlike the phrases of the other
    // tables.
    switch (pnum) {
    case octl_rxt_output_pct_in: return "Ref. Pct";
    case octl_rxt_output_hz_in: return "Ref. Hz";
    case octl_rxt_drv_current_in: return "Current";
    case octl_rxt_reset: return "Reset";
    case octl_rxt_run: return "Run";
    case octl_bitz_comp_status: return "Comp Stat";
    case octl_bitz_loader_1: return "Loader 1";
    case octl_bitz_loader_2: return "Loader 2";
    case octl_bitz_oil_valve: return "Oil Valve";
    default: return nullptr;
    }
}

// Table 4: a DM node's value by its field number.
uint32_t Dm_phrase(uint8_t idx2)
{
    // Numbers without an entry, such as 6, return 0 and add nothing to the node's name.
    switch (idx2) {
    case 4: return PHRASE_ID_Valve;
    case 5: return PHRASE_ID_Antisweat;
    case 7: return PHRASE_ID_Reg_Stat;
    case 8: return PHRASE_ID_Case;
    case 9: return PHRASE_ID_Target;
    case 10: return PHRASE_ID_Product;
    case 11: return PHRASE_ID_Coil_In;
    case 12: return PHRASE_ID_Coil_Out;
    case 13: return PHRASE_ID_Superheat;
    case 14: return PHRASE_ID_Discharge;
    case 15: return PHRASE_ID_Return;
    case 16: return PHRASE_ID_Defrost;
    default: return 0;
    }
}

// Table 5: a CT node's value by its field number.
void Ct_suffix(char* t, int32_t unit, int32_t n)
{
    struct RUN { int32_t first, last; uint32_t phrase; };
    // Runs of like values, numbered from 1 within the run: field 9 lies in 8-13 and gives
    // Dehumidify 2. The runs must not overlap the single fields in the switch below, because they
    // are searched first.
    static constexpr RUN numbered[] = {
        {2, 7, PHRASE_ID_Cooling}, {8, 13, PHRASE_ID_Dehumidify}, {14, 17, PHRASE_ID_Heat_Reclm},
        {18, 21, PHRASE_ID_Aux_Heat}, {22, 23, PHRASE_ID_Fan}, {26, 29, PHRASE_ID_Zone_Temp},
        {30, 31, PHRASE_ID_Discharge},
    };
    for (const RUN& r : numbered)
        if (n >= r.first && n <= r.last) {
            Put_at(t, FIELD_NODE, " %s %d", Phrase(r.phrase), n - r.first + 1);
            return;
        }
    // Tells whether the unit's humidity values are named as RH or as DP; it matters for fields 33,
    // 34, 43 and 44. The caller has already checked the unit's range.
    const bool rh = pv::hvac_ct_humidity_snsr_type(unit - 1) != 0;
    uint32_t id;
    switch (n) {
    case 1: id = PHRASE_ID_Economizer; break;
    case 24: id = PHRASE_ID_Gas_Valve; break;
    case 25: id = PHRASE_ID_Fan_Speed; break;
    case 32: id = PHRASE_ID_Return; break;
    case 33: case 43: id = rh ? PHRASE_ID_RH_Zone : PHRASE_ID_DP_Zone; break;
    case 34: case 44: id = rh ? PHRASE_ID_RH_Outside : PHRASE_ID_DP_Outside; break;
    case 35: id = PHRASE_ID_Airflow; break;
    case 36: id = PHRASE_ID_Phase_Loss; break;
    case 37: id = PHRASE_ID_Inv_Fault; break;
    case 38: id = PHRASE_ID_Ngt_Setbk_Ovr; break;
    case 39: id = PHRASE_ID_Fire_Stat; break;
    case 40: id = PHRASE_ID_Zone_Temp; break;
    case 41: id = PHRASE_ID_Outside_Temp; break;
    case 42: id = PHRASE_ID_Discharge; break;
    default:
        // A field without a phrase shows its number, so that the entry can still be told from
        // others of the same unit.
        Put_at(t, FIELD_NODE, " %d", n);
        return;
    }
    Put_at(t, FIELD_NODE, " %s", Phrase(id));
}

// Table 6: a DC node's value by its field number.
void Dc_suffix(char* t, int32_t n)
{
    struct RUN { int32_t first, last; uint32_t phrase; };
    static constexpr RUN numbered[] = {
        {3, 4, PHRASE_ID_Refrig},  {10, 11, PHRASE_ID_Case_tmp}, {12, 13, PHRASE_ID_Suprht},
        {14, 15, PHRASE_ID_Hi_alrm}, {16, 17, PHRASE_ID_Lo_alrm}, {18, 19, PHRASE_ID_Defrost},
        {21, 22, PHRASE_ID_Valve}, {23, 24, PHRASE_ID_Evap_in}, {25, 26, PHRASE_ID_Evap_out},
        {27, 30, PHRASE_ID_Case},
    };
    static constexpr uint32_t single[] = {PHRASE_ID_Defrost, PHRASE_ID_Fan, PHRASE_ID_Lighting_,
                                          PHRASE_ID_Auxiliary, PHRASE_ID_ASH_Duty};
    // The targets are printed with a blank before the number, while the runs below set the number
    // directly behind the phrase to save one of the ten columns.
    if (n == 1 || n == 2) {
        Put_at(t, FIELD_CASE, "%s %d", Phrase(PHRASE_ID_Target), n);
        return;
    }
    // Field 29 lies in 27-30 and gives the Case phrase with the number 3.
    for (const RUN& r : numbered)
        if (n >= r.first && n <= r.last) {
            Put_at(t, FIELD_CASE, "%s%d", Phrase(r.phrase), n - r.first + 1);
            return;
        }
    // Fields 5-9 index the array from 0, so field 7 is its third entry, the lighting. Field 0 and
    // those above 32 match no branch, and the node's name stands alone.
    if (n >= 5 && n <= 9)
        Put_at(t, FIELD_CASE, "%s", Phrase(single[n - 5]));
    else if (n == 20)
        Put_at(t, FIELD_CASE, "%s", Phrase(PHRASE_ID_Suct_Temp));
    else if (n == 31)
        Put_at(t, FIELD_CASE, "%s", Phrase(PHRASE_ID_Dual_Temp));
    else if (n == 32)
        Put_at(t, FIELD_CASE, "%s", Phrase(PHRASE_ID_Interlock));
}

// Table 7: a Carrier node's value.
uint32_t Carrier_phrase(uint16_t pnum, int32_t n, int32_t unit)
{
    // The eight discrete inputs of a unit whose hvcr_type is 0; the array below holds those of the
    // other types. The order differs, so input 4 is Cooling 1 in the first and Fan Status in the
    // second.
    static constexpr uint32_t discrete_0[8] = {PHRASE_ID_Fan_Status, PHRASE_ID_Heating_1, PHRASE_ID_Heating_2,
                                               PHRASE_ID_Cooling_1,  PHRASE_ID_Cooling_2, PHRASE_ID_Cooling_3,
                                               PHRASE_ID_Fire_Shutdown, PHRASE_ID_Enthalpy};
    static constexpr uint32_t discrete_1[8] = {PHRASE_ID_Fire_Shutdown, PHRASE_ID_Rem_Occupancy, PHRASE_ID_Enthalpy,
                                               PHRASE_ID_Fan_Status,    PHRASE_ID_Cooling_1,     PHRASE_ID_Cooling_2,
                                               PHRASE_ID_Heating_1,     PHRASE_ID_Heating_2};
    switch (pnum) {
    case hvcr_nvospacetemp: return PHRASE_ID_Space_Temp;
    case hvcr_nvooutsidetemp: return PHRASE_ID_Outside_Temp;
    case hvcr_nvotemp1: return PHRASE_ID_Supply_Air;
    case hvcr_nvotemp2: return PHRASE_ID_Heat_Demand;
    case hvcr_nvotemp3: return PHRASE_ID_Cool_Demand;
    case hvcr_nvounitstatus_pri_heat: return PHRASE_ID_Heating;
    case hvcr_nvounitstatus_cool: return PHRASE_ID_Cooling;
    case hvcr_nvounitstatus_econ: return PHRASE_ID_Economizer;
    case hvcr_nvoco2: return PHRASE_ID_CO2_Amount;
    case hvcr_nvopress1: return PHRASE_ID_Suction_Pres;
    case hvcr_nvopress2: return PHRASE_ID_Cond_Pres;
    case hvcr_nvodiscrete:
        if (n < 1 || n > 8)
            return 0;
        return pv::hvcr_type(unit - 1) == 0 ? discrete_0[n - 1] : discrete_1[n - 1];
    default: return 0;
    }
}

void Form_unit_node(char* t, BDPT_KIND kind, uint16_t pnum, uint8_t idx1, uint8_t idx2)
{
    // Both kinds are named by an HVAC unit, but each keeps its unit number in a parameter of its
    // own.
    const int32_t unit = Db_getval(kind == BDPT_KIND_CT ? hvac_ct_ah_num : hvcr_ah_num, DB_IDX_POINT, idx1);
    if (unit < 1 || unit > HVAC_UNITS)
        return;
    char name[SCRATCH];
    Name_field(t, Unit_name(name, unit), FIELD_NODE);
    if (kind == BDPT_KIND_CT) {
        // A CT value is told by its field number alone. A Carrier value is told by its parameter
        // number, with idx2 used for the discrete inputs.
        Ct_suffix(t, unit, idx2);
    } else if (const uint32_t id = Carrier_phrase(pnum, idx2, unit)) {
        Put_at(t, FIELD_NODE, " %s", Phrase(id));
    }
}

void Form_generic(char* t, uint8_t idx1, uint8_t idx2, uint8_t idx3)
{
    BDPT_REC rec;
    Bdpt_lookup(&rec, BDPT_KIND_GN, idx1);
    char name[SCRATCH];
    Node_name(name, idx1);
    char tag[SCRATCH];
    bool unit_node = false;
    // Looks for an HVAC unit served by this generic node and stops at the first match; such a node
    // is tagged by its node number instead of by the end of its name.
    for (int32_t u = 0; u < HVAC_UNITS && !unit_node; ++u)
        unit_node = pv::hvgn_addr(u) == idx1;
    if (unit_node) {
        // Node 7 becomes two blanks and "7:", so that numbers line up in a list.
        std::snprintf(tag, sizeof tag, "%3d:", rec.node);
    } else {
        // The last four characters of the name, three when the first of them is a blank; a
        // shorter name is its own tag.
        const int32_t len = static_cast<int32_t>(std::strlen(name));
        // The name "UNIT 101" ends in " 101"; its blank is skipped and the tag is "101".
        // "COOLER12" gives "ER12", and "ABC" is shorter than four and stays whole.
        const char* end = len >= TAG_CHARS ? name + len - TAG_CHARS : name;
        if (len >= TAG_CHARS && *end == ' ')
            ++end;
        std::snprintf(tag, sizeof tag, "%s", end);
    }
    Put_at(t, 0, "%-5.5s", tag);
    // Slot 0 means that no device is set up for the node, so its values have no names to show;
    // "UNIT 101" then reads "101  not cfg".
    const int32_t slot = Dev_slot_of_node(idx1);
    if (slot == 0) {
        Put_at(t, TAG_COLUMNS, "not cfg");
        return;
    }
    int32_t col = TAG_COLUMNS;
    if (Dev_slot_alarms(slot)->category == DEV_CATEGORY1_METER) {
        // A meter drops the tag written above and starts over with the beginning of the node's
        // name in 9 columns, which leaves 16 for the value instead of 20.
        std::memset(t, 0, HIST_NAME_SIZE);
        Name_field(t, name, FIELD_METER);
        col = FIELD_METER;
    }
    // The user's names while the user texts are enabled, else the description's own.
    Put_at(t, col, "%s", Dev_slot_parm_name(slot, idx2 * PARM_INDEX_STEP + idx3, pv::octl_gn_user_enable() != 0));
}

void Form_parameter(char* t, uint16_t pnum, uint8_t idx1, uint8_t idx2, uint8_t idx3)
{
    // A negative index means the parameter number is unknown. It is shown between question marks
    // and must not reach parm_def.
    const int32_t di = Db_parm_index(pnum);
    if (di < 0) {
        Put_at(t, 0, "???%d???", pnum);
        return;
    }
    const PARM_DEF& d = parm_def[di];
    const uint8_t idx[3] = {idx1, idx2, idx3};
    // A point records three index bytes, so no more than three dimensions can be shown.
    const int nd = d.num_dims < 3 ? d.num_dims : 3;
    const int32_t index[3] = {idx1, idx2, idx3};
    // A display name takes precedence; when one is found it is already in t and the indexes are
    // not added.
    if (Display_name_of(t, di, index, nd, HIST_NAME_TEXT_MAX, mmi_lang))
        return;
    // The name cut to leave room for the indexes: " 1 12 3".
    char index_text[SCRATCH] = "";
    int32_t n = 0;
    if (nd > 0) {
        // For indexes 1, 12 and 3 the length n grows 1, 3, 6, 8; the last blank is then taken off,
        // which leaves " 1 12 3" with n = 7.
        n = std::snprintf(index_text, sizeof index_text, " ");
        for (int j = 0; j < nd; ++j)
            n += std::snprintf(index_text + n, sizeof index_text - static_cast<size_t>(n), "%d ", idx[j]);
        index_text[--n] = 0;
        if (n > INDEX_TEXT_MAX)
            index_text[n = INDEX_TEXT_MAX] = 0;
    }
    // The name is what gets cut, never the indexes: with n = 7 it keeps 18 characters, and for a
    // parameter without dimensions all 25.
    Put_at(t, 0, "%.*s%s", HIST_NAME_TEXT_MAX - n, Db_parm_name(di), index_text);
}

}  // namespace

char* Hist_point_full_name_text(char* text, int32_t size, BDPT_KIND kind, uint16_t pnum, uint8_t idx1, uint8_t idx2,
                                uint8_t idx3)
{
    // Without room for even the closing zero the buffer is left untouched.
    if (size <= 0)
        return text;
    text[0] = 0;
    const int32_t slot = kind == BDPT_KIND_GN ? Dev_slot_of_node(idx1) : 0;
    if (slot == 0) {
        // The short form clears and fills HIST_NAME_SIZE bytes whatever the caller's size is, so
        // it works in a buffer of its own and the result is cut to size afterwards.
        char short_name[HIST_NAME_SIZE];
        Hist_point_name_text(short_name, kind, pnum, idx1, idx2, idx3);
        std::snprintf(text, static_cast<size_t>(size), "%s", short_name);
        return text;
    }
    char name[SCRATCH];
    Node_name(name, idx1);
    // Trailing blanks of the stored name are removed so that a single blank parts it from the
    // value's name.
    for (size_t n = std::strlen(name); n > 0 && name[n - 1] == ' '; --n)
        name[n - 1] = 0;
    std::snprintf(text, static_cast<size_t>(size), "%s %s", name,
                  Dev_slot_parm_name(slot, idx2 * PARM_INDEX_STEP + idx3, pv::octl_gn_user_enable() != 0));
    return text;
}

char* Hist_point_name_text(char* text, BDPT_KIND kind, uint16_t pnum, uint8_t idx1, uint8_t idx2, uint8_t idx3)
{
    // Nothing of what the buffer held before shows through.
    std::memset(text, 0, HIST_NAME_SIZE);
    char name[SCRATCH];
    // Analog and digital points are named by their own name, field nodes by the forms below; every
    // other class is treated as a plain parameter.
    switch (Point_kind_class(kind)) {
    case VALUE_CLASS_ANALOG:
        name[0] = 0;
        Put_at(text, 0, "%s", Text_of_get(name, Db_gets(name, anlg_name, DB_IDX_POINT, idx1)));
        break;
    case VALUE_CLASS_DIGITAL:
        name[0] = 0;
        Put_at(text, 0, "%s", Text_of_get(name, Db_gets(name, digi_name, DB_IDX_POINT, idx1)));
        break;
    case VALUE_CLASS_NODE:
        switch (kind) {
        case BDPT_KIND_59X:
            Form_59x(text, pnum, idx1);
            break;
        case BDPT_KIND_RT:
            Form_rt(text, idx1, idx2);
            break;
        case BDPT_KIND_EM:
            Name_field(text, Node_name(name, idx1), FIELD_NODE);
            if (const uint32_t id = Meter_phrase(pnum, idx2))
                Copy_in(text, FIELD_NODE, Phrase(id), COPY_NODE);
            break;
        case BDPT_KIND_LP:
        case BDPT_KIND_CH:
            // The name is not padded here: the number follows directly, as in "PUMP-3".
            Put_at(text, 0, "%s-%d", Node_name(name, idx1), idx2);
            break;
        case BDPT_KIND_RX:
        case BDPT_KIND_CM:
            Name_field(text, Node_name(name, idx1), FIELD_NODE);
            if (const char* s = Fixed_node_text(pnum))
                Copy_in(text, FIELD_NODE, s, COPY_NODE);
            break;
        case BDPT_KIND_JT:
            Put_at(text, 0, "err");
            break;
        case BDPT_KIND_DM:
            // For a circuit of another type nothing is written and the name stays empty, not even
            // the node's name appears. The DC nodes below follow the same rule with their own
            // type.
            if (Node_circuit(idx1).Type() == RFCT_TYPE_DERU) {
                Name_field(text, Node_name(name, idx1), FIELD_CASE);
                if (const uint32_t id = Dm_phrase(idx2))
                    Put_at(text, FIELD_CASE, "%s", Phrase(id));
            }
            break;
        case BDPT_KIND_DC:
            if (Node_circuit(idx1).Type() == RFCT_TYPE_RUZ) {
                Name_field(text, Node_name(name, idx1), FIELD_CASE);
                Dc_suffix(text, idx2);
            }
            break;
        case BDPT_KIND_CT:
        case BDPT_KIND_CR:
            Form_unit_node(text, kind, pnum, idx1, idx2);
            break;
        case BDPT_KIND_GN:
            Form_generic(text, idx1, idx2, idx3);
            break;
        default:
            break;
        }
        break;
    default:
        Form_parameter(text, pnum, idx1, idx2, idx3);
        break;
    }
    // A copy of 14 bytes at column 11 ends with byte 24, so this byte 25 is what closes a name
    // that fills all its columns.
    text[HIST_NAME_TEXT_MAX] = 0;
    return text;
}
