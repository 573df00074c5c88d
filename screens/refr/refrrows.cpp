// Row callbacks of the rack, suction group, compressor and condenser rows of the web pages: they
// pick the instance a row stands for, give labels that follow the configuration, and compute the
// values a row shows (saturation temperatures, split states, oil pressure).  A row whose instance
// lies outside its table reads nothing and shows an empty value.
#include "db_gen/plant_sizes.h"
#include "screens/refr/webputs.h"

#include "control/common/refrigerant.h"
#include "control/refr/circuit.h"
#include "db/changes/chg_refr_util.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/dbtypes.h"
#include "db/dbunits.h"
#include "db/parmdef.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "format/plant_walks.h"
#include "kernel/kvars.h"
#include "kernel/text.h"
#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "mmi_gen/mmi_ids.h"
#include "screens_gen/item_members.h"
#include "web/engine/item_callbacks.h"
#include "web/common/object_texts.h"
#include "web/engine/row_helpers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {
constexpr int32_t CIRCUITS_SHOWN_MAX = DIM_SIZE_CT;
constexpr float NO_SENSOR_MARGIN = 0.05f;   // the control's no-sensor mark, read back as a float
constexpr int32_t UNLOADER_PCT_MAX = 99;
constexpr int32_t SINGLE_COMPRESSOR = 2;   // below this count a group's rows are not numbered
constexpr int32_t TARGET_MODE_RATE = 1;
constexpr int32_t TARGET_MODE_OLD_NEUTRAL = 2;
constexpr int32_t TARGET_MODE_NEUTRAL = 3;
constexpr int32_t SHOWN_MODE_NEUTRAL = 2;
constexpr int32_t ALGO_EXT_HOT_GAS = 1;
constexpr int32_t ALGO_EXT_HIGH_SIDE = 2;
constexpr int32_t FLOAT_ON_BDPT_A = 1;
constexpr int32_t FLOAT_ON_ADDRESS = 2;
constexpr int32_t FLOAT_ON_BDPT_B = 3;
constexpr int32_t SPLIT_SINGLE_VALVE = 0;
constexpr int32_t SPLIT_TWO_VALVES = 1;
constexpr int32_t SPLIT_BOTH_IS_THIRD = 2;
constexpr int32_t SPLIT_THREE_VALVES = 3;
constexpr int32_t OIL_INPUT_TIMED = 2;
constexpr int32_t OIL_TIMEOUT_SECONDS = 120;
constexpr int32_t OIL_TIMER_TICKS_PER_SECOND = 2;
constexpr size_t NAME_SIZE = 64;
constexpr int32_t DEFROST_SCHED_MAX = 3;
constexpr int32_t OFFLINE_DELAY_MAX = 9;
constexpr int32_t DESUPERHEAT_OUT = 1;
constexpr int32_t DESUPERHEAT_SUCTION = 2;
constexpr int32_t SENSOR_TEMP_GOES_ON = 0;     // a temperature target that takes the offsets
constexpr int32_t SENSOR_PRES_A = 1;
constexpr int32_t SENSOR_TEMP_A = 2;
constexpr int32_t SENSOR_TEMP_B = 3;
constexpr int32_t SENSOR_PRES_B = 4;
constexpr int32_t AVG_TEMPERATURE = 1;
constexpr int32_t RAIL_NAME_COLUMN = 20;
constexpr int32_t FLOAT_DISPLAY_MIN = -32768;

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

int32_t Count_of(int32_t kind) { return dim_kind[kind].count; }

// The suction group that rack `rack` lists at position `slot`, 0 for none or one outside the table.
int32_t Group_at_slot(int32_t rack, int32_t slot)
{
    const int32_t sg = Rf_group_in_slot(rack, slot);
    return In(sg, 1, Count_of(DK_SG)) ? sg : 0;
}

int32_t Selected(const FIELD_CTX* f, int32_t kind)
{
    const int32_t v = Field_selection_dim(f, kind);
    return In(v, 1, Count_of(kind)) ? v : 0;
}


void Copy_phrase(char* out, size_t size, uint32_t phrase) { Str_copy_dbcs(out, Phrase_text(phrase), static_cast<int32_t>(size - 1)); }

bool Temp_in_celsius() { return Db_getval(syst_mmiunits_temp) != UNIT_DEGF; }

// A saturation or stored temperature (degrees F) in the temperature unit shown.
double Shown_temp(double degf) { return Temp_in_celsius() ? (degf - 32.0) / 1.8 : degf; }

// The unit text of a temperature row: the row's own unit code in degrees F, degrees C otherwise.
void Temp_unit_text(FIELD_CTX* f)
{
    if (f->unit_code == 0)
        return;
    int32_t code = f->unit_code;
    if (Temp_in_celsius())
        code = UNIT_DEGC;
    Str_copy_dbcs(f->unit_text, List_entry_text(LIS_UNITS, code), UNIT_TEXT_SIZE - 1);
}

void Pres_unit_name(char* out, size_t size)
{
    const int32_t code = Db_getval(syst_mmiunits_pres) == UNIT_PSI ? UNIT_PSI : UNIT_BAR;
    Str_copy_dbcs(out, List_entry_text(LIS_UNITS, code), static_cast<int32_t>(size - 1));
}

float Saturation(int32_t rk, float psig) { return Refr_psig_to_temp(rk ? Db_getval(refr_refrigerant, rk) : 0, psig); }

// The value of the analog point that point parameter pnum holds (configured points only).
bool Point_value(float* v, int32_t pnum, int32_t i1, int32_t i2 = 0)
{
    *v = 0;
    if (i2 != 0)
        return Db_cgetf(v, anlg_current_value, pnum, i1, i2) != 0;
    return Db_cgetf(v, anlg_current_value, pnum, i1) != 0;
}

bool Digital_on(int32_t pnum, int32_t i1, int32_t i2 = 0)
{
    const int32_t point = i2 != 0 ? Db_getval(pnum, i1, i2) : Db_getval(pnum, i1);
    return point >= 1 && Db_getval(digi_current_value, DB_IDX_POINT, point) != 0;
}

// The rack a rack row stands for: the rack whose number the row carries (index2), when it is one
// of the plant's existing racks; 0 otherwise.  A row read before the racks changed still names the
// same rack, so its write can never reach another one.
int32_t Row_rack(const FIELD_CTX* f) { return Rack_exists(f->index2) ? f->index2 : 0; }

// Reads the row with the vector's rack set to the row's rack and, for a row of a group position
// (width), its group to the group that rack lists there; false (and nothing shown) when the row's
// rack does not exist or that position is empty.  The read takes the rack from the vector, never
// from the row's index, which names the rack and not its count among the existing racks.
bool Read_rack_slot(FIELD_CTX* f, bool group_row)
{
    if (f->index2 == 0) {
        Get_field_value_units(f);
        return true;
    }
    const int32_t rack = Row_rack(f);
    const int32_t sg = f->width != 0 ? Group_at_slot(rack, f->width) : 0;
    if (rack == 0 || (f->width != 0 && sg == 0) || !f->selection) {
        Row_show_nothing(f);
        return false;
    }
    (*f->selection)[DK_RK] = rack;
    if (sg != 0)
        (*f->selection)[DK_SG] = sg;
    const uint16_t keep = f->index2;
    f->index2 = group_row ? f->width : 0;
    if (f->width == 0)
        Get_field_value_units(f);
    else
        Get_field_value(f);
    f->index2 = keep;
    return true;
}
}  // namespace

void Get_rack_row_value(FIELD_CTX* f) { Read_rack_slot(f, false); }

void Get_sg_row_value(FIELD_CTX* f) { Read_rack_slot(f, true); }

void Get_sg_circuit_count(FIELD_CTX* f)
{
    const int32_t sg = Group_at_slot(Row_rack(f), f->width);
    if (sg == 0) {
        Row_show_nothing(f);
        return;
    }
    f->ival = Db_getval(rfct_num_of_circuits, sg);
    f->value_kind = VK_INT;
    f->min = 0;
    f->max = CIRCUITS_SHOWN_MAX;
}

void Get_unloader_pct(FIELD_CTX* f)
{
    const int32_t sg = Selected(f, DK_SG);
    if (sg == 0 || !In(f->index1, 1, Count_of(DK_CP)) || !In(f->index2, 1, Count_of(DK_UL))) {
        Row_show_nothing(f);
        return;
    }
    f->ival = Db_getval(rfcp_unld_pct, sg, f->index1, f->index2);
    f->value_kind = VK_INT;
    f->min = 0;
    f->max = UNLOADER_PCT_MAX;
    Str_copy_bounded(f->unit_text, "%", UNIT_TEXT_SIZE - 1);
}

void Label_float_on_point(FIELD_CTX* f)
{
    f->value_raw[0] = '\0';
    const int32_t sg = Selected(f, DK_SG);
    const int32_t type = sg == 0 ? 0 : Db_getval(rfsg_float_on_type, sg);
    if (type == FLOAT_ON_BDPT_A || type == FLOAT_ON_BDPT_B)
        Copy_phrase(f->value_raw, VALUE_RAW_SIZE, FPH_Bd_Pt_);
    else if (type == FLOAT_ON_ADDRESS)
        Copy_phrase(f->value_raw, VALUE_RAW_SIZE, FPH_Address_);
    // No float source chosen: the row keeps its own label phrase, so it still names itself.
    if (!f->value_raw[0])
        Label_phrase_row(f);
}

void Label_compressor_row(FIELD_CTX* f)
{
    const int32_t sg = Selected(f, DK_SG);
    if (sg != 0 && Db_getval(rfcp_num_of_comp, sg) < SINGLE_COMPRESSOR) {
        Copy_phrase(f->value_raw, VALUE_RAW_SIZE, f->index1 == 1 ? FPH_Compressor_Status : FPH_Compressor_size_);
        return;
    }
    Copy_phrase(f->value_raw, VALUE_RAW_SIZE, f->domain);
    if (char* x = std::strchr(f->value_raw, 'X'))
        *x = static_cast<char>('0' + f->index2 % 10);
}

void Get_cond_target_mode(FIELD_CTX* f)
{
    const int32_t rk = Selected(f, DK_RK);
    f->ival = 0;
    f->value_kind = VK_INT;
    f->min = 0;
    if (rk == 0)
        return;
    switch (Db_getval(rfcd_target_mode, rk)) {
    case TARGET_MODE_RATE:
        f->ival = TARGET_MODE_RATE;
        break;
    case TARGET_MODE_OLD_NEUTRAL:
        // The older neutral-zone code is stored as the current one the first time it is shown.
        f->ival = SHOWN_MODE_NEUTRAL;
        Gl_putval(TARGET_MODE_NEUTRAL, rfcd_target_mode, rk);
        break;
    case TARGET_MODE_NEUTRAL:
        f->ival = SHOWN_MODE_NEUTRAL;
        break;
    default:
        break;
    }
}

void Get_compressor_status_row(FIELD_CTX* f)
{
    const int32_t sg = Selected(f, DK_SG);
    if (sg == 0 || !In(f->index2, 1, Count_of(DK_CP)) || !f->selection) {
        Row_show_nothing(f);
        return;
    }
    (*f->selection)[DK_CP] = f->index2;
    f->ival = Db_getval(rfcp_status, sg, f->index2);
    f->value_kind = VK_INT;
    f->min = 0;
    Row_list_entry_text(f, LIS_COMPRESSOR_STATUS);
}

void Get_sg_algo_status(FIELD_CTX* f)
{
    const int32_t sg = Selected(f, DK_SG);
    if (sg == 0) {
        Row_show_nothing(f);
        return;
    }
    const int32_t ext = Db_getval(rfsg_algo_sctn_status_ext, sg);
    if (ext == ALGO_EXT_HOT_GAS || ext == ALGO_EXT_HIGH_SIDE) {
        Copy_phrase(f->value_raw, VALUE_RAW_SIZE, ext == ALGO_EXT_HOT_GAS ? FPH_Hot_gas_defrost_required : FPH_High_side_required);
        f->value_kind = VK_TEXT;
        return;
    }
    f->ival = Db_getval(rfsg_algo_sctn_status, sg);
    f->value_kind = VK_INT;
    Row_list_entry_text(f, LIS_SUCTION_STATUS);
}

void Get_cond_algo_status(FIELD_CTX* f)
{
    const int32_t rk = Selected(f, DK_RK);
    f->ival = rk == 0 ? 0 : Db_getval(rfcd_algo_status, rk);
    f->value_kind = VK_INT;
    if (f->ival == 0 || !Row_list_entry_text(f, LIS_CONDENSER_STATUS))
        Row_show_nothing(f);
}

void Get_sg_capacity(FIELD_CTX* f)
{
    const int32_t sg = Selected(f, DK_SG);
    if (sg == 0) {
        Row_show_nothing(f);
        return;
    }
    f->fval = Db_getfval(rfsg_current_capacity, sg);
    f->value_kind = VK_FLOAT;
    Str_copy_dbcs(f->unit_text, List_entry_text(LIS_CAPACITY_TYPE, Db_getval(rfsg_capacity_type)), UNIT_TEXT_SIZE - 1);
}

void Get_compressor_capacity(FIELD_CTX* f)
{
    Get_field_value(f);
    Str_copy_dbcs(f->unit_text, List_entry_text(LIS_CAPACITY_TYPE, Db_getval(rfsg_capacity_type)), UNIT_TEXT_SIZE - 1);
}

namespace {
// Whether one of the case sensors a circuit counts has an address.
bool Case_sensor_addressed(int32_t sg, int32_t ct)
{
    const int32_t sensors = std::min(Db_getval(rfct_num_of_sensors_per_circ, sg, ct), DIM_SIZE_CA);
    for (int32_t k = 1; k <= sensors; ++k)
        if (Db_get_assigned_bdpt(rfct_case_temp, sg, ct, k))
            return true;
    return false;
}
}  // namespace

// The circuit's control temperature.  While no case sensor gives one (the control holds its
// no-sensor mark) the row says why: no sensor addressed, or the addressed ones failing.
void Get_circuit_control_value(FIELD_CTX* f)
{
    const int32_t sg = Selected(f, DK_SG), ct = Selected(f, DK_CT);
    if (sg == 0 || ct == 0) {
        Row_show_nothing(f);
        return;
    }
    if (Db_getfval(rfct_temp_cntl_value, sg, ct) >= CIRCUIT_NO_SENSOR_VALUE - NO_SENSOR_MARGIN) {
        Row_show_nothing(f);
        Str_copy_dbcs(f->value_raw,
                      Phrase_text(Case_sensor_addressed(sg, ct) ? FPH_Sensor_Failure : MPH_No_sensor_addressed),
                      VALUE_RAW_SIZE - 1);
        return;
    }
    Get_field_value_units(f);
}

void Get_sg_target_temp(FIELD_CTX* f)
{
    const int32_t sg = Selected(f, DK_SG);
    if (sg == 0) {
        Row_show_nothing(f);
        return;
    }
    f->fval = Shown_temp(Saturation(Selected(f, DK_RK), Db_getfval(rfsg_target_psi, sg)));
    f->value_kind = VK_FLOAT;
    Temp_unit_text(f);
}

void Get_cond_temp_target(FIELD_CTX* f)
{
    const int32_t rk = Selected(f, DK_RK);
    if (rk == 0) {
        Row_show_nothing(f);
        return;
    }
    f->fval = Shown_temp(Db_getfval(rfcd_target_temp, rk));
    f->value_kind = VK_FLOAT;
    Str_copy_dbcs(f->unit_text, List_entry_text(LIS_UNITS, Temp_in_celsius() ? UNIT_DEGC : UNIT_DEGF), UNIT_TEXT_SIZE - 1);
}

void Get_sg_actual_temp(FIELD_CTX* f)
{
    const int32_t sg = Selected(f, DK_SG);
    if (sg == 0) {
        Row_show_nothing(f);
        return;
    }
    float v = 0;
    double degf = 0.0;
    if (Db_getval(rfsg_mntr_sctn_temp_enabl, sg) != 0 && Point_value(&v, rfsg_current_sctn_temp, sg))
        degf = v;
    else if (Point_value(&v, rfsg_sctn_psi, sg))
        degf = Saturation(Selected(f, DK_RK), v);
    else
        degf = Temp_in_celsius() ? 32.0 : 0.0;   // no value: 0 in the unit shown
    f->fval = Shown_temp(degf);
    f->value_kind = VK_FLOAT;
    Temp_unit_text(f);
}

void Get_oil_pressure_text(FIELD_CTX* f)
{
    const int32_t sg = Selected(f, DK_SG), cp = Selected(f, DK_CP);
    if (sg == 0 || cp == 0) {
        Row_show_nothing(f);
        return;
    }
    const int32_t digital_input = Db_getval(rfcp_oil_mntr_digi_inp_enabl, sg);
    if (Db_getval(rfcp_proof_type, sg) != 0 && digital_input == 0) {
        float psi = 0;
        Point_value(&psi, rfcp_oil_psi, sg, cp);
        f->fval = Units_to_display_d(psi, DBT_F2PSI);
        char unit[UNIT_TEXT_SIZE] = "";
        Pres_unit_name(unit, sizeof unit);
        std::snprintf(f->value_raw, VALUE_RAW_SIZE, "%4.1f%s", f->fval, unit);
        f->value_kind = VK_FLOAT;
        return;
    }
    const int32_t point = Db_getval(rfcp_oil_mntr, sg, cp);
    f->ival = point >= 1 ? Db_getval(digi_current_value, DB_IDX_POINT, point) : 0;
    f->value_kind = VK_TEXT;
    Copy_phrase(f->value_raw, VALUE_RAW_SIZE, f->ival ? FPH_FAIL : FPH_OK);
    if (f->ival || unit_type != UNIT_TYPE_CONTROLLER || digital_input != OIL_INPUT_TIMED || !Digital_on(rfcp_outp, sg, cp))
        return;
    const int32_t t = Db_getval(rfcp_cope_oil_timeout, sg, cp);
    if (t == 0)
        return;
    const size_t len = std::strlen(f->value_raw);
    std::snprintf(f->value_raw + len, VALUE_RAW_SIZE - len, "   T:%04d", OIL_TIMEOUT_SECONDS - t / OIL_TIMER_TICKS_PER_SECOND);
}

void Get_cond_split_state(FIELD_CTX* f)
{
    f->value_kind = VK_TEXT;
    Copy_phrase(f->value_raw, VALUE_RAW_SIZE, FPH_Off);
    const int32_t rk = Selected(f, DK_RK);
    if (rk == 0)
        return;
    const auto valve_on = [rk](int32_t n) { return Digital_on(rfcd_split_vlv_multi, rk, n); };
    const auto name = [f, rk](int32_t n) {
        char text[NAME_SIZE] = "";
        Db_gets(text, rfcd_split_name, rk, n);
        Str_copy_dbcs(f->value_raw, text, VALUE_RAW_SIZE - 1);
    };
    const int32_t method = Db_getval(rfcd_split_method, rk);
    switch (method) {
    case SPLIT_SINGLE_VALVE:
        if (Digital_on(rfcd_split_vlv, rk))
            Copy_phrase(f->value_raw, VALUE_RAW_SIZE, FPH_On);
        return;
    case SPLIT_BOTH_IS_THIRD:
        if (valve_on(2) && valve_on(1)) {
            name(3);
            return;
        }
        break;
    case SPLIT_THREE_VALVES:
        if (valve_on(3)) {
            name(3);
            return;
        }
        break;
    case SPLIT_TWO_VALVES:
        break;
    default:
        return;
    }
    if (valve_on(2))
        name(2);
    else if (valve_on(1))
        name(1);
}

void Get_discharge_pressure(FIELD_CTX* f)
{
    const int32_t rk = Selected(f, DK_RK), sg = Selected(f, DK_SG);
    if (rk == 0 || Db_getval(refr_two_stage_cntl_enabl, rk) == 0) {
        Get_field_value(f);
    } else {
        const int32_t first = Group_at_slot(rk, 1), second = Group_at_slot(rk, 2);
        const int32_t low = first != 0 && Db_getval(rfsg_low_side, first) != 0 ? first : second;
        const int32_t high = low == first ? second : first;
        float psi = 0;
        if (sg != 0 && sg == low && high != 0)
            Point_value(&psi, rfsg_sctn_psi, high);
        else
            Point_value(&psi, rfcd_dsch_psi, rk);
        f->fval = Units_to_display_d(psi, DBT_F2PSI);
        f->value_kind = VK_FLOAT;
        f->min = -32768;
    }
    if (f->unit_code != 0)
        Pres_unit_name(f->unit_text, sizeof f->unit_text);
}

void Get_defrost_sched_max(FIELD_CTX* f)
{
    f->value_kind = VK_INT;
    f->min = 0;
    f->max = DEFROST_SCHED_MAX;
    f->ival = In(f->index2, 1, Count_of(DK_SG)) ? Db_getval(rfct_defr_auto_sched_max, f->index2) : 0;
}

void Get_offline_delay(FIELD_CTX* f)
{
    f->value_kind = VK_INT;
    f->min = 0;
    f->max = OFFLINE_DELAY_MAX;
    f->ival = In(f->index2, 1, Count_of(DK_SG)) ? Db_getval(rfsg_offline_dly_for_no_po, f->index2) : 0;
}

void Get_compressor_output_name(FIELD_CTX* f)
{
    const int32_t sg = Selected(f, DK_SG);
    f->value_raw[0] = '\0';
    if (sg == 0 || !In(f->index2, 1, Count_of(DK_CP)) || !f->selection)
        return;
    (*f->selection)[DK_CP] = f->index2;
    const int32_t point = Db_getval(rfcp_outp, sg, f->index2);
    if (point >= 1)
        Db_gets(f->value_raw, digi_name, DB_IDX_POINT, point);
}

void Get_rail_relay_name(FIELD_CTX* f)
{
    f->value_raw[0] = '\0';
    if (!In(f->index2, 1, Count_of(DK_RAIL)))
        return;
    const int32_t point = Db_getval(rail_heat_relay, f->index2);
    if (point >= 1)
        Db_gets(f->value_raw, digi_name, DB_IDX_POINT, point);
}

namespace {
// A rail row's label: the relay's name or blanks in the first 20 columns, then the phrase and
// the comparison.
void Rail_label(FIELD_CTX* f, bool named, uint32_t phrase, const char* comparison)
{
    char name[VALUE_RAW_SIZE] = "";
    if (named) {
        Get_rail_relay_name(f);
        Str_copy_dbcs(name, f->value_raw, VALUE_RAW_SIZE - 1);
    }
    std::snprintf(f->value_raw, VALUE_RAW_SIZE, "%-*.*s%s%s", RAIL_NAME_COLUMN, RAIL_NAME_COLUMN, name,
                  Phrase_text(phrase), comparison);
}
}  // namespace

void Label_rail_dewpoint_on(FIELD_CTX* f) { Rail_label(f, true, FPH_Dewpoint, " >"); }
void Label_rail_dewpoint_off(FIELD_CTX* f) { Rail_label(f, false, FPH_Dewpoint, " <"); }
void Label_rail_duty_on(FIELD_CTX* f) { Rail_label(f, false, FPH_Duty_Cycle, " >"); }
void Label_rail_duty_off(FIELD_CTX* f) { Rail_label(f, false, FPH_Duty_Cycle, " <"); }

namespace {
// A fan stage's set point: where the condenser is not controlled by discharge pressure, the
// drop-leg temperature's, shown in the temperature unit its label names.
void Get_fan_stage_value(FIELD_CTX* f, uint16_t drop_leg)
{
    const uint16_t keep = f->pnum;
    if (!Item_cond_sens_disch_psi(f)) {
        f->pnum = drop_leg;
        f->unit_code = UNIT_DEGF;
    }
    Get_field_value(f);
    f->pnum = keep;
}
}  // namespace

void Get_fan_cutin_value(FIELD_CTX* f) { Get_fan_stage_value(f, rfcd_fan_ci_sp_dleg); }
void Get_fan_cutout_value(FIELD_CTX* f) { Get_fan_stage_value(f, rfcd_fan_co_sp_dleg); }

void Label_fan_stage_limit(FIELD_CTX* f)
{
    int32_t pnum = f->pnum;
    if (!Item_cond_sens_disch_psi(f))
        pnum = pnum == rfcd_fan_ci_sp ? rfcd_fan_ci_sp_dleg : pnum == rfcd_fan_co_sp ? rfcd_fan_co_sp_dleg : pnum;
    const bool cutin = pnum == rfcd_fan_ci_sp || pnum == rfcd_fan_ci_sp_dleg;
    const bool pressure = pnum == rfcd_fan_ci_sp || pnum == rfcd_fan_co_sp;
    char unit[UNIT_TEXT_SIZE] = "";
    if (pressure)
        Pres_unit_name(unit, sizeof unit);
    else
        Str_copy_dbcs(unit, List_entry_text(LIS_UNITS, Temp_in_celsius() ? UNIT_DEGC : UNIT_DEGF), UNIT_TEXT_SIZE - 1);
    std::snprintf(f->value_raw, VALUE_RAW_SIZE, "%s %s (%s) ", Phrase_text(FPH_Stage),
                  Phrase_text(cutin ? FPH_Cutin : FPH_Cutout), unit);
}

void Label_avg_cond_sensor(FIELD_CTX* f)
{
    f->value_raw[0] = '\0';
    const int32_t rk = Selected(f, DK_RK);
    if (rk != 0 && In(f->index2, 1, Count_of(DK_CNDAV))) {
        const int32_t pnum =
            Db_getval(rfcd_avg_cond_type, rk, f->index2) == AVG_TEMPERATURE ? rfcd_avg_cond_temp : rfcd_avg_cond_pres;
        const int32_t point = Db_getval(pnum, rk, f->index2);
        if (point >= 1)
            Db_gets(f->value_raw, anlg_name, DB_IDX_POINT, point);
    }
    // An input without a point, or whose point has no name, keeps the row's label phrase with
    // its number ("Input 3").
    if (!f->value_raw[0])
        Label_phrase_row(f);
}

void Get_avg_cond_sensor_value(FIELD_CTX* f)
{
    const int32_t rk = Selected(f, DK_RK);
    if (rk == 0 || !In(f->index2, 1, Count_of(DK_CNDAV))) {
        Row_show_nothing(f);
        return;
    }
    f->value_kind = VK_TEXT;
    char temp_unit[UNIT_TEXT_SIZE] = "";
    Str_copy_dbcs(temp_unit, List_entry_text(LIS_UNITS, Temp_in_celsius() ? UNIT_DEGC : UNIT_DEGF), UNIT_TEXT_SIZE - 1);
    float v = 0;
    if (Db_getval(rfcd_avg_cond_type, rk, f->index2) == AVG_TEMPERATURE) {
        Point_value(&v, rfcd_avg_cond_temp, rk, f->index2);
        std::snprintf(f->value_raw, VALUE_RAW_SIZE, "%5.1f %s", Units_to_display_d(v, DBT_F2DEGF), temp_unit);
        return;
    }
    Point_value(&v, rfcd_avg_cond_pres, rk, f->index2);
    char pres_unit[UNIT_TEXT_SIZE] = "";
    Pres_unit_name(pres_unit, sizeof pres_unit);
    char text[VALUE_RAW_SIZE];
    std::snprintf(text, sizeof text, "%5.1f %s", Units_to_display_d(v, DBT_F2PSI), pres_unit);
    if (Item_cond_avg_sensor_excluded(f))
        Format_text(f->value_raw, VALUE_RAW_SIZE, "%s  (%s)", text, Phrase_text(FPH_Excluded_));
    else
        Format_text(f->value_raw, VALUE_RAW_SIZE, "%s  %5.1f %s", text, Shown_temp(Saturation(rk, v)), temp_unit);
}

void Get_desuperheat_temp(FIELD_CTX* f)
{
    const int32_t sg = Selected(f, DK_SG);
    if (sg != 0 && Db_getval(rfsg_control_despht, sg) != 0) {
        const int32_t sensor = Db_getval(rfsg_despht_sensor, sg);
        const int32_t pnum = sensor == DESUPERHEAT_OUT       ? rfsg_despht_out
                             : sensor == DESUPERHEAT_SUCTION ? rfsg_current_sctn_temp
                                                             : rfsg_despht_in;
        float v = 0;
        Point_value(&v, pnum, sg);
        f->fval = Units_to_display_d(v, DBT_F2DEGF);
        f->value_kind = VK_FLOAT;
        f->min = FLOAT_DISPLAY_MIN;
    } else {
        Get_field_value(f);
    }
    if (f->unit_code != 0)
        Str_copy_dbcs(f->unit_text, List_entry_text(LIS_UNITS, Temp_in_celsius() ? UNIT_DEGC : UNIT_DEGF), UNIT_TEXT_SIZE - 1);
}

void Get_cond_target(FIELD_CTX* f)
{
    const int32_t rk = Selected(f, DK_RK);
    if (rk == 0) {
        Row_show_nothing(f);
        return;
    }
    const int32_t type = Db_getval(rfcd_cntl_sensor_type, rk);
    const bool pressure = type == SENSOR_PRES_A || type == SENSOR_PRES_B;
    Get_field_value(f);
    if (type == SENSOR_TEMP_GOES_ON || type == SENSOR_TEMP_A || type == SENSOR_TEMP_B) {
        const uint16_t keep = f->pnum;
        f->pnum = rfcd_target_temp;
        Get_field_value(f);
        f->pnum = keep;
    }
    if (f->unit_code != 0) {
        if (pressure)
            Pres_unit_name(f->unit_text, sizeof f->unit_text);
        else
            Str_copy_dbcs(f->unit_text, List_entry_text(LIS_UNITS, Temp_in_celsius() ? UNIT_DEGC : UNIT_DEGF), UNIT_TEXT_SIZE - 1);
    }
    if (type == SENSOR_TEMP_A || type == SENSOR_TEMP_B || (!pressure && type != SENSOR_TEMP_GOES_ON))
        return;
    // The offset in force: hot gas while the master hot-gas valve is on, else heat reclaim while
    // its output is on and the outside air is at or below the lock temperature (stored units).
    int32_t offset = 0;
    if (Db_getval(rfcd_enable_hotgas_target, rk) != 0 && Digital_on(rfct_defr_mast_hot_gas_vlv, rk)) {
        offset = pressure ? rfcd_hotgas_target_offset : rfcd_hotgas_target_offset_t;
    } else if (Db_getval(rfcd_enable_htrclm_target, rk) != 0 && Digital_on(rfhr_outp, rk, 1)) {
        float outside = 0;
        Db_getf(&outside, anlg_current_value, glob_outside_air_temp);
        if (outside <= Db_getfval(rfcd_htrclm_offset_amb_lock, rk))
            offset = pressure ? rfcd_htrclm_target_offset : rfcd_htrclm_target_offset_t;
    }
    if (offset == 0)
        return;
    FIELD_CTX o = *f;
    o.pnum = static_cast<uint16_t>(offset);
    o.index2 = 0;
    Get_field_value(&o);
    f->fval += o.fval;
}
