// Row callbacks of the point pages and of the set-up rows that choose a point or a sensor: the
// chosen point or sensor by name with the choices in the same order, the manual states and
// values of I/O points, the voltages of analog outputs, the board counts of the network page and
// the network scan status.  Every table a row indexes (sensors, points, list entries) is bounded
// by its dimension: a position outside shows "?????" or nothing, and nothing outside is read.
#include "db_gen/plant_sizes.h"
#include "screens/points/webputs.h"

#include "db/dbget.h"
#include "db/dbinfo.h"
#include "db/dbpoint.h"
#include "db/dbtypes.h"
#include "db/dbunits.h"
#include "db/ioname.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "kernel/datetime.h"
#include "kernel/text.h"
#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "mmi_gen/mmi_ids.h"
#include "web/engine/item_callbacks.h"
#include "web/engine/row_helpers.h"
#include "web/points/point_rows.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace {
constexpr int32_t UNIT_CODES = 25;
constexpr int32_t UNIT_FIRST_HIDDEN = 15;   // codes 15-19 are never offered
constexpr int32_t UNIT_LAST_HIDDEN = 19;
constexpr int32_t UNIT_CHOICES_MAX = 255;
constexpr int32_t CHOICES_CUT = 799;        // a list that would reach 800 choices is cut to 799
constexpr int32_t SENSOR_FIXED = 3;         // minimum, maximum, average
constexpr int32_t TERM_FIXED = 4;           // all, any, average, one to one
// Types other than these two read the analog termination sensors, see Term_sensor_name.
constexpr int32_t TERM_TYPE_CASE = 1;
constexpr int32_t TERM_TYPE_DIGITAL = 2;
// As a row's first index this gives an empty candidate list, which leaves "Not configured" as the
// one choice.
constexpr int32_t NO_CANDIDATES = 9999;
constexpr int32_t CAL_POINTS_MAX = DIM_SIZE_CALPT;
constexpr int32_t POINT_MAX = DIM_SIZE_BPIDX;
constexpr int32_t SUCTION_GROUPS = DIM_SIZE_SG;
constexpr int32_t OVERRIDE_MANUAL = 2;
constexpr int32_t REMOTE_ON = 6;
constexpr int32_t REMOTE_OFF = 7;
// The four states that digital rows return in ival; 0 stands for a row without a valid point.
constexpr int32_t STATE_MANUAL_ON = 1;
constexpr int32_t STATE_MANUAL_OFF = 2;
constexpr int32_t STATE_OFF = 3;
constexpr int32_t STATE_ON = 4;
constexpr int32_t PHOTO_TYPE_FIRST = 13;
constexpr int32_t PHOTO_TYPE_LAST = 15;
constexpr int32_t AO_INVERTED = 92;   // 10-0 V
constexpr int32_t AO_FIVE_VOLT = 93;  // 0-5 V
constexpr double FULL_SCALE_V = 10.0;
constexpr double HALF_SCALE_V = 5.0;
constexpr double PERCENT = 100.0;
constexpr int32_t AO_LIMIT_MIN = -32768;
constexpr int32_t AO_LIMIT_MAX = 32767;
constexpr int32_t AO_OVERRIDE_MAX = 1000;
constexpr int32_t CAL_UNIT_OFFSET = 4;       // formula units 4 and above are UNITS codes + 4
constexpr int32_t ALARM_COUNT_MAX = 3;
constexpr int32_t FAILSAFE_SCALE = 10;
constexpr int32_t MINUTES_PER_HOUR = 60;
constexpr int32_t SCAN_RUNNING_LAST = 119;
constexpr int32_t VERIFY_FIRST = 1000;
constexpr int32_t VERIFY_LAST = 1119;
// Verification progress counts from 1: status 1000 is shown as 1 and 1119 as 120.
constexpr int32_t VERIFY_BASE = 999;
constexpr int32_t DATE_LAYOUT_LONG = 17;
constexpr size_t NAME_SIZE = 64;
constexpr size_t ADDR_LINE_SIZE = 96;
const char UNKNOWN_SENSOR[] = "?????";

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// Passes size - 1 to leave room for the terminator, so size must be at least 1.
void Copy(char* out, size_t size, const char* text) { Str_copy_dbcs(out, text, static_cast<int32_t>(size - 1)); }
void Copy_phrase(char* out, size_t size, uint32_t phrase) { Copy(out, size, Phrase_text(phrase)); }


// Yields 0 both for a stored 0 and for a row without a selection, so callers treat the two alike,
// as not configured.
int32_t Vector_value(const FIELD_CTX* f, int32_t pnum)
{
    return f->selection ? Db_getval(pnum, DB_IDX_VECTOR, f->selection) : 0;
}

// The count of the last dimension of a parameter (its table's size).
int32_t Last_dim_count(int32_t pnum)
{
    // A parameter without dimensions counts as 1, so loops bounded by this still cover its single
    // value.
    const int32_t dims = Db_parm_info(DBI_NUM_DIMS, pnum);
    return dims >= 1 ? Db_parm_info(DBI_DIM_COUNT, pnum, dims) : 1;
}

// On/off inputs and relays keep their names in the digital name parameter; other kinds use the
// analog one.
int32_t Name_pnum(BDPT_KIND kind) { return kind == BDPT_KIND_OI ? digi_name : kind == BDPT_KIND_RO ? digi_name : anlg_name; }

// "%-6.6s " of the point's address, then its name (name parameter name_pnum).
void Point_line(char* out, size_t size, BDPT_KIND kind, int32_t point, int32_t name_pnum)
{
    BDPT_REC rec{};
    Bdpt_lookup(&rec, kind, point);
    Bdpt_to_text(&rec);
    // An unknown address becomes an empty text, which the format pads to six blanks, so the names
    // in a list stay in one column. Longer addresses are cut to six characters.
    if (rec.kind == BDPT_KIND_INVALID)
        rec.text[0] = '\0';
    char name[NAME_SIZE] = "";
    // The name is read just for a point inside the table; otherwise it stays empty and the line
    // holds the address column alone.
    if (In(point, 1, POINT_MAX))
        Db_gets(name, name_pnum, DB_IDX_POINT, point);
    char line[ADDR_LINE_SIZE];
    std::snprintf(line, sizeof line, "%-6.6s %s", rec.text, name);
    Copy(out, size, line);
}

// The kind of the override point of variable output vo (mis_vo_digi_override_ntype).
BDPT_KIND Override_kind(int32_t vo) { return Bdpt_kind_from_number(Db_getval(mis_vo_digi_override_ntype, vo)); }

void Add_choice(OPTION_LIST* list, int32_t value, const char* text)
{
    // Entries past the 799th are dropped without notice, so a later choice can be missing but the
    // arrays are not overrun.
    if (list->count >= CHOICES_CUT)
        return;
    list->values[list->count] = static_cast<int16_t>(value);
    Copy(list->texts[list->count], OPTION_TEXT_SIZE, text);
    ++list->count;
}

// ---- Point selection by parameter --------------------------------------------------------------

BDPT_KIND Select_kind(int32_t index1)
{
    // The three on/off input rows are named here; other rows choose among sensors.
    return index1 == rfct_alarm_override_oi_bpidx || index1 == hvac_mntr_phloss || index1 == gsp_oi_bpidx
               ? BDPT_KIND_OI
               : BDPT_KIND_SI;
}

// The candidates of a point-selection row; returns their number (at most size).
int32_t Select_candidates(int32_t index1, BDPT_KIND kind, int16_t* out, int32_t size)
{
    // Four sources: nothing for the sentinel, the phase loss monitors' points, the suction groups'
    // pressure points, or the points of the kind by name. Every loop also stops at size, the
    // caller's buffer.
    int32_t n = 0;
    if (index1 == NO_CANDIDATES)
        return 0;
    if (index1 == hvac_mntr_phloss) {
        const int32_t monitors = Db_getval(hvac_num_phase_loss_monitors);
        // The configured number of monitors is a stored value, so the table's size bounds it as
        // well.
        const int32_t limit = Last_dim_count(hvac_mntr_phloss_real_point);
        for (int32_t k = 1; k <= monitors && k <= limit && n < size; ++k)
            out[n++] = static_cast<int16_t>(Db_getval(hvac_mntr_phloss_real_point, k));
        return n;
    }
    if (index1 == hvcl_max_suction_index) {
        for (int32_t sg = 1; sg <= SUCTION_GROUPS && n < size; ++sg)
            if (const int32_t p = Db_getval(rfsg_sctn_psi, sg); p != 0)
                out[n++] = static_cast<int16_t>(p);
        return n;
    }
    uint8_t points[POINT_LIST_MAX + 1] = {};
    Bdpt_list_by_name(points, sizeof points, kind, nullptr, "");
    // Byte 0 holds the number of entries and the point numbers follow from byte 1, one byte each.
    for (int32_t i = 0; i < points[0] && n < size; ++i) {
        const int32_t p = points[1 + i];
        if (index1 == rfct_alarm_override_oi_bpidx) {
            char name[NAME_SIZE] = "";
            Db_gets(name, Name_pnum(kind), DB_IDX_POINT, p);
            // For this row just the inputs whose name contains "MS" in capitals are offered.
            if (!std::strstr(name, "MS"))
                continue;
        }
        out[n++] = static_cast<int16_t>(p);
    }
    return n;
}

void Point_select_text(FIELD_CTX* f, BDPT_KIND kind, int32_t name_pnum)
{
    // Leaves the point number itself in ival. Build_point_select_options relies on that to find
    // the current choice.
    f->ival = Vector_value(f, f->index1);
    f->value_kind = VK_INT;
    f->min = 0;
    if (f->ival == 0) {
        Copy_phrase(f->value_raw, VALUE_RAW_SIZE, FPH_Not_configured);
        return;
    }
    Point_line(f->value_raw, VALUE_RAW_SIZE, kind, f->ival, name_pnum);
}

// ---- Sensor selection ---------------------------------------------------------------------------

enum SENSOR_GROUP : uint8_t { GROUP_TEMP, GROUP_HUMIDITY, GROUP_DEWPOINT, GROUP_PHOTO };

// Describes where a sensor row finds its sensors, so that the text shown and the list of choices
// come from the same source and keep the same order.
struct SENSOR_ROW {
    uint16_t row;      // the row's method parameter
    uint16_t count;    // the number of sensors
    uint16_t sensor;   // the point parameter of sensor k (its last index)
    SENSOR_GROUP group;
};

constexpr SENSOR_ROW SENSOR_ROWS[] = {
    {rfct_temp_cntl_method, rfct_num_of_sensors_per_circ, rfct_case_temp, GROUP_TEMP},
    {rfct_humi_calc_method, hvac_num_humi_sensors, glob_inside_humidity, GROUP_HUMIDITY},
    {rfct_dept_sensor_to_use, hvac_num_dept_sensors, glob_dewpoint_sensor, GROUP_DEWPOINT},
    {hvac_cool_cntl_method, hvac_num_zone_sensors, hvac_zone_temp, GROUP_TEMP},
    {hvac_heat_cntl_method, hvac_num_zone_sensors, hvac_zone_temp, GROUP_TEMP},
    {hvac_calc_dept_use_temp_sens, hvac_num_zone_sensors, hvac_zone_temp, GROUP_TEMP},
    {hvac_retn_cntl_method, hvac_num_retn_sensors, hvac_return_air_snsr, GROUP_TEMP},
    {hvac_supp_cntl_method, hvac_num_supp_sensors, hvac_supply_air_snsr, GROUP_TEMP},
    {hvac_calc_dept_use_humi_sens, hvac_num_humi_sensors, glob_inside_humidity, GROUP_HUMIDITY},
    {lite_control_sensor, lite_num_photocells, lite_shared_photo, GROUP_PHOTO},
    // hvac_humi_cntl_method: chosen at run time by the dehumidification method (below).
};
constexpr SENSOR_ROW HUMI_CNTL_DEWPOINT = {hvac_humi_cntl_method, hvac_num_dept_sensors, glob_dewpoint_sensor, GROUP_DEWPOINT};
constexpr SENSOR_ROW HUMI_CNTL_HUMIDITY = {hvac_humi_cntl_method, hvac_num_humi_sensors, glob_inside_humidity, GROUP_HUMIDITY};

// Finds the sensor source of a row. The humidity control row has two possible sources, and the
// dehumidification method stored for the same selection picks one each time; the rest come from
// the table. Returns false, leaving *out unchanged, for an unlisted parameter.
bool Sensor_row_of(const FIELD_CTX* f, SENSOR_ROW* out)
{
    if (f->pnum == hvac_humi_cntl_method) {
        *out = Vector_value(f, hvdh_cntl_mthd) != 0 ? HUMI_CNTL_DEWPOINT : HUMI_CNTL_HUMIDITY;
        return true;
    }
    for (const SENSOR_ROW& r : SENSOR_ROWS)
        if (r.row == f->pnum) {
            *out = r;
            return true;
        }
    return false;
}

// The number of sensors, at most the sensor table's size.
int32_t Sensor_count(const FIELD_CTX* f, const SENSOR_ROW& r)
{
    // The stored count may be negative or larger than the table; it is brought into 0..limit so
    // that it can serve directly as a loop bound.
    const int32_t n = Vector_value(f, r.count);
    const int32_t limit = Last_dim_count(r.sensor);
    return n < 0 ? 0 : n > limit ? limit : n;
}

// The name of sensor k (1-based) of the row: "?????" past the sensors there are.
void Sensor_name(char* out, size_t size, const FIELD_CTX* f, const SENSOR_ROW& r, int32_t k, int32_t count)
{
    if (!In(k, 1, count) || !f->selection) {
        Copy(out, size, UNKNOWN_SENSOR);
        return;
    }
    const int32_t point = Db_getval(r.sensor, DB_IDX_VECTOR_NTH, f->selection, k);
    char name[NAME_SIZE] = "";
    if (In(point, 1, POINT_MAX))
        Db_gets(name, anlg_name, DB_IDX_POINT, point);
    Copy(out, size, name);
}

// Position must be 0, 1 or 2, since it is not checked here; both callers keep to that range.
uint32_t Fixed_sensor_phrase(SENSOR_GROUP group, int32_t position)
{
    // The rows stand in the order of SENSOR_GROUP, because the group is used as the index. A new
    // group needs its row at the same place.
    static constexpr uint32_t PHRASES[][SENSOR_FIXED] = {
        {FPH_Min_Temp, FPH_Max_Temp, FPH_Average},
        {FPH_Min_humidity, FPH_Max_humidity, FPH_Average},
        {FPH_Min_dewpoint, FPH_Max_dewpoint, FPH_Average},
        {FPH_Min, FPH_Max, FPH_Average},
    };
    return PHRASES[group][position];
}

// The name of the point that a defrost termination sensor k of the circuit names.
void Term_sensor_name(char* out, size_t size, const FIELD_CTX* f, int32_t k)
{
    // The termination type decides which table holds the sensors: 2 the digital inputs, 1 the case
    // temperatures, and other values the analog termination sensors. The name parameter must
    // follow the same choice, as digital and analog names are stored apart.
    const int32_t type = Vector_value(f, rfct_defr_term_type);
    const int32_t pnum = type == TERM_TYPE_DIGITAL ? rfct_digi_defr_term
                         : type == TERM_TYPE_CASE  ? rfct_case_temp
                                                   : rfct_anlg_defr_term;
    // Bounded by the size of the chosen table, not by the number of sensors configured for the
    // circuit.
    const int32_t count = Last_dim_count(pnum);
    if (!In(k, 1, count) || !f->selection) {
        Copy(out, size, UNKNOWN_SENSOR);
        return;
    }
    const int32_t point = Db_getval(pnum, DB_IDX_VECTOR_NTH, f->selection, k);
    char name[NAME_SIZE] = "";
    if (In(point, 1, POINT_MAX))
        Db_gets(name, type == TERM_TYPE_DIGITAL ? digi_name : anlg_name, DB_IDX_POINT, point);
    Copy(out, size, name);
}

// ---- Values of points ---------------------------------------------------------------------------

int32_t Page_point(const FIELD_CTX* f)
{
    // Returns 0 for a missing or out-of-range selection, so callers need just one test before they
    // read point tables.
    const int32_t p = Field_selection_dim(f, DK_BPIDX);
    return In(p, 1, POINT_MAX) ? p : 0;
}

int32_t Analog_unit_code(int32_t point)
{
    const int32_t type = Db_getval(anlg_value_type, DB_IDX_POINT, point);
    // Value types count from 1 and the table from 0; a type outside the table has no unit (0).
    return In(type, 1, DBUNITS_PER_SITYP_COUNT) ? dbunits_per_sityp[type - 1] : 0;
}

bool Pressure_code(int32_t code) { return code == UNIT_PSI || code == UNIT_BAR; }
bool Temperature_code(int32_t code) { return code == UNIT_DEGF || code == UNIT_DEGC; }

// The UNITS text of a code as it is shown: pressures and temperatures in the display units.
void Shown_unit_text(char* out, size_t size, int32_t code)
{
    out[0] = '\0';
    // The stored code says just that this is a pressure or a temperature; the display setting
    // decides the unit. A setting other than psi shows bar, and one other than degrees F shows
    // degrees C.
    if (Pressure_code(code))
        code = Db_getval(syst_mmiunits_pres) == UNIT_PSI ? UNIT_PSI : UNIT_BAR;
    else if (Temperature_code(code))
        code = Db_getval(syst_mmiunits_temp) == UNIT_DEGF ? UNIT_DEGF : UNIT_DEGC;
    // Code 0 and codes past the list leave the text empty, as it was set at the start.
    if (In(code, 1, UNIT_CODES - 1))
        Copy(out, size, List_entry_text(LIS_UNITS, code));
}

// An analog point's float parameter with its unit, as the value rows show it.
void Analog_text(FIELD_CTX* f, int32_t pnum, int32_t point)
{
    if (point == 0) {
        Row_show_nothing(f);
        return;
    }
    // The float read takes its parameter from the field, so pnum is swapped for the call and put
    // back at once; otherwise later code would treat the row as a different parameter.
    const uint16_t keep = f->pnum;
    f->pnum = static_cast<uint16_t>(pnum);
    Get_float_field_value(f, Db_args(DB_IDX_POINT, point));
    f->pnum = keep;
    const int32_t code = Analog_unit_code(point);
    // Values in ppm are shown as whole numbers, ten times the value read: 40.0 becomes 400.
    if (code == UNIT_PPM)
        std::snprintf(f->value_raw, VALUE_RAW_SIZE, "%ld", std::lround(f->fval * 10.0));
    else   // with the decimals that store the value unchanged when it is typed back
        std::snprintf(f->value_raw, VALUE_RAW_SIZE, "%0.*f", static_cast<int>(Float_decimals(f->value_kind)), f->fval);
    char unit[UNIT_TEXT_SIZE] = "";
    const int32_t type = Db_getval(anlg_value_type, DB_IDX_POINT, point);
    // Light sensor types bypass the unit table: the photo display setting chooses between
    // foot-candles and percent.
    if (In(type, PHOTO_TYPE_FIRST, PHOTO_TYPE_LAST))
        Copy(unit, sizeof unit, Db_getval(lite_photo_display_type) != 0 ? Phrase_text(FPH_fc) : "%");
    else
        Shown_unit_text(unit, sizeof unit, code);
    // The unit is added right behind the number, with the remaining space as its limit, so a long
    // value shortens the unit and does not overrun the buffer.
    const size_t len = std::strlen(f->value_raw);
    Copy(f->value_raw + len, VALUE_RAW_SIZE - len, unit);
}

// The voltage of a percentage on an analog output of value type `type`.
double Output_volts(int32_t type, double pct)
{
    // At 25 percent the inverted output gives 10 - 2.5 = 7.5 V, the 0-5 V output 1.25 V and other
    // types 2.5 V.
    if (type == AO_INVERTED)
        return FULL_SCALE_V - pct * FULL_SCALE_V / PERCENT;
    if (type == AO_FIVE_VOLT)
        return pct * HALF_SCALE_V / PERCENT;
    return pct * FULL_SCALE_V / PERCENT;
}

int32_t Misc_vo(const FIELD_CTX* f)
{
    const int32_t vo = Field_selection_dim(f, DK_MISVO);
    return In(vo, 1, dim_kind[DK_MISVO].count) ? vo : 0;
}

int32_t Output_type_of(int32_t vo)
{
    // Output 0 or one without a point gives type 0, which Output_volts treats as an ordinary 0-10
    // V output.
    const int32_t point = vo ? Db_getval(mis_vo, vo) : 0;
    return In(point, 1, POINT_MAX) ? Db_getval(anlg_value_type, DB_IDX_POINT, point) : 0;
}

// The UNITS code a control point's values are in (0 none): a calculated point's formula units,
// an analog point's own unit code.
int32_t Control_point_unit(int32_t p)
{
    // Negative numbers name calculated points: -3 reads formula 3. Formula units 9 become code 5,
    // while units below 4 have no unit. The caller must have checked that -p lies within the
    // formula table.
    if (p < 0) {
        const int32_t units = Db_getval(cal_formula_units, -p);
        return units >= CAL_UNIT_OFFSET ? units - CAL_UNIT_OFFSET : 0;
    }
    return p > 0 ? Analog_unit_code(p) : 0;
}

int32_t Unit_row_of(int32_t code)
{
    // Returns the conversion row for pressure or temperature; 0 tells the caller to show the value
    // unconverted.
    return Pressure_code(code) ? DBT_F2PSI : Temperature_code(code) ? DBT_F2DEGF : 0;
}

// Sets ival to one of the four states. An automatic point gets a text for on or off. A manual one
// is first checked for a remote override, whose text replaces the plain manual state; without one,
// value_raw is left untouched.
void Digi_state_of(FIELD_CTX* f, int32_t point)
{
    f->value_kind = VK_INT;
    f->ival = 0;
    if (!In(point, 1, POINT_MAX))
        return;
    const bool on = Db_getval(digi_current_value, DB_IDX_POINT, point) != 0;
    if (Db_getval(digi_override_status, DB_IDX_POINT, point) == OVERRIDE_MANUAL) {
        const int32_t remote = Db_getval(digi_rco_ro_override_status, DB_IDX_POINT, point);
        // The remote command decides the state here, not the current value: a remote off reads as
        // off even while the value is still on.
        if (remote == REMOTE_OFF) {
            f->ival = STATE_OFF;
            Copy_phrase(f->value_raw, VALUE_RAW_SIZE, FPH_Remote_Off);
        } else if (remote == REMOTE_ON) {
            f->ival = STATE_ON;
            Copy_phrase(f->value_raw, VALUE_RAW_SIZE, FPH_Remote_On);
        } else {
            f->ival = on ? STATE_MANUAL_ON : STATE_MANUAL_OFF;
        }
        return;
    }
    f->ival = on ? STATE_ON : STATE_OFF;
    Copy_phrase(f->value_raw, VALUE_RAW_SIZE, on ? FPH_Auto_DASH_On : FPH_Auto_DASH_Off);
}

// Reads parameter pnum of a point by its element type, as the point value rows do.
void Point_value_by_type(FIELD_CTX* f, int32_t point)
{
    // The element type decides how the value is read. Arrays and parameters without type
    // information (-1) cannot be shown as one value.
    switch (Db_parm_info(DBI_ELEM_TYPE, f->pnum)) {
    case DB_FLOAT:
        Get_float_field_value(f, Db_args(DB_IDX_POINT, point));
        break;
    case DB_STRING: {
        char text[NAME_SIZE * 4] = "";
        Db_gets(text, f->pnum, DB_IDX_POINT, point);
        Copy(f->value_raw, VALUE_RAW_SIZE, text);
        f->value_kind = VK_TEXT;
        break;
    }
    case DB_ARRAY:
    case -1:
        Row_show_nothing(f);
        break;
    default:
        f->ival = Db_getval(f->pnum, DB_IDX_POINT, point);
        f->value_kind = VK_INT;
        // Keeps just the sign bit of the lower limit: a minimum of -50 becomes the lowest 32-bit
        // number, while 0 or 5 becomes 0. The row thus knows whether negative numbers are allowed,
        // but not the exact minimum.
        f->min = static_cast<int32_t>(static_cast<uint32_t>(Db_parm_info(DBI_MIN, f->pnum)) & 0x80000000u);
        f->max = Db_parm_info(DBI_MAX, f->pnum);
        break;
    }
}

void Minutes_hhmm(FIELD_CTX* f, int32_t pnum)
{
    const int32_t p = Page_point(f);
    if (p == 0) {
        Row_show_nothing(f);
        return;
    }
    // 135 minutes are shown as 02:15. Hours are not wrapped, so 1440 minutes read 24:00.
    const int32_t minutes = Db_getval(pnum, DB_IDX_POINT, p);
    std::snprintf(f->value_raw, VALUE_RAW_SIZE, "%02d:%02d", static_cast<int>(minutes / MINUTES_PER_HOUR),
                  static_cast<int>(minutes % MINUTES_PER_HOUR));
    f->value_kind = VK_TEXT;
}

void Point_int(FIELD_CTX* f, int32_t pnum, int32_t divisor = 1)
{
    const int32_t p = Page_point(f);
    if (p == 0) {
        Row_show_nothing(f);
        return;
    }
    // Whole division: with a divisor of 60, 150 minutes give 2 hours and the rest is dropped.
    f->ival = Db_getval(pnum, DB_IDX_POINT, p) / divisor;
    f->value_kind = VK_INT;
    f->min = 0;
}
}  // namespace

// ---- Point and sensor selection -----------------------------------------------------------------

void Get_point_select_text(FIELD_CTX* f)
{
    // The point's kind comes from the row's first index, but its name parameter from the row's own
    // pnum; anything other than digi_name reads the analog name.
    const int32_t name_pnum = f->pnum == digi_name ? digi_name : anlg_name;
    Point_select_text(f, Select_kind(f->index1), name_pnum);
}

void Get_digital_input_text(FIELD_CTX* f) { Point_select_text(f, BDPT_KIND_OI, digi_name); }

// Offers "Not configured" and then the candidates, with the point number as each choice's value.
// On entry ival holds the chosen point's number; on return it holds the position of that choice in
// the list.
void Build_point_select_options(FIELD_CTX* f, OPTION_LIST* list)
{
    const BDPT_KIND kind = Select_kind(f->index1);
    const int32_t name_pnum = f->pnum == digi_name || f->pnum == anlg_name ? f->pnum : Name_pnum(kind);
    int16_t candidates[OPTION_CHOICES] = {};
    // One place less than the list's limit, because "Not configured" takes the first: 798
    // candidates and 1 make 799.
    const int32_t n = Select_candidates(f->index1, kind, candidates, CHOICES_CUT - 1);
    list->count = 0;
    list->first = 0;
    list->mapped = 1;
    Add_choice(list, 0, Phrase_text(FPH_Not_configured));
    int32_t position = 0;
    for (int32_t k = 0; k < n; ++k) {
        char text[OPTION_TEXT_SIZE];
        Point_line(text, sizeof text, kind, candidates[k], name_pnum);
        Add_choice(list, candidates[k], text);
        // The first match wins if a point appears twice. The + 1 skips "Not configured"; a point
        // that is no longer a candidate leaves position 0.
        if (position == 0 && f->ival != 0 && candidates[k] == f->ival)
            position = k + 1;
    }
    f->ival = position;
}

void Get_sensor_select_text(FIELD_CTX* f)
{
    // The stored number is a choice: 0-2 are the fixed methods and from 3 on it names a sensor.
    f->ival = f->selection ? Db_getval(f->pnum, DB_IDX_VECTOR, f->selection) : 0;
    f->value_kind = VK_INT;
    f->min = 0;
    SENSOR_ROW r{};
    if (!Sensor_row_of(f, &r)) {
        Copy(f->value_raw, VALUE_RAW_SIZE, UNKNOWN_SENSOR);
        return;
    }
    if (In(f->ival, 0, SENSOR_FIXED - 1)) {
        Copy_phrase(f->value_raw, VALUE_RAW_SIZE, Fixed_sensor_phrase(r.group, f->ival));
        return;
    }
    // Choice 3 is sensor 1: 3 - (3 - 1) = 1. A negative choice gives a sensor number below 1,
    // which Sensor_name shows as unknown.
    Sensor_name(f->value_raw, VALUE_RAW_SIZE, f, r, f->ival - (SENSOR_FIXED - 1), Sensor_count(f, r));
}

void Get_lite_sensor_text(FIELD_CTX* f) { Get_sensor_select_text(f); }

// Three kinds of rows share this builder: leak detectors, defrost termination and the sensor
// methods. The values added must match the stored numbers that the text callbacks decode, so the
// offsets here and there have to change together.
void Build_sensor_select_options(FIELD_CTX* f, OPTION_LIST* list)
{
    list->count = 0;
    list->first = 0;
    list->mapped = 1;
    char text[OPTION_TEXT_SIZE];
    if (f->pnum == rfct_leak_monitor) {
        const int32_t detectors = Db_getval(glob_leak_number_of_detectors);
        const int32_t limit = Last_dim_count(glob_leak_name);
        Add_choice(list, 0, Phrase_text(FPH_None));
        // Both limits are needed: the detector count is a setting, the other is the size of the
        // name table.
        for (int32_t p = 1; p <= detectors && p <= limit; ++p) {
            char name[NAME_SIZE] = "";
            Db_gets(name, glob_leak_name, p);
            Add_choice(list, p, name);
        }
        return;
    }
    if (f->pnum == rfct_defr_term_method) {
        static constexpr uint32_t TERM_PHRASES[TERM_FIXED] = {FPH_All, FPH_Any, FPH_Average, FPH_One_to_one};
        for (int32_t p = 0; p < TERM_FIXED; ++p)
            Add_choice(list, p, Phrase_text(TERM_PHRASES[p]));
        const int32_t sensors = f->selection ? Db_getval(rfct_num_of_sensors_per_circ, DB_IDX_VECTOR, f->selection) : 0;
        const int32_t limit = Last_dim_count(rfct_case_temp);
        for (int32_t k = 1; k <= sensors && k <= limit; ++k) {
            Term_sensor_name(text, sizeof text, f, k);
            // Sensors follow the four fixed methods 0-3, so sensor 1 gets the value 4 - 1 + 1 = 4.
            Add_choice(list, TERM_FIXED - 1 + k, text);
        }
        return;
    }
    SENSOR_ROW r{};
    const bool known = Sensor_row_of(f, &r);
    // A row that is not in the sensor table still offers the three fixed methods, worded for
    // temperature, and no sensors.
    for (int32_t p = 0; p < SENSOR_FIXED; ++p)
        Add_choice(list, p, Phrase_text(Fixed_sensor_phrase(known ? r.group : GROUP_TEMP, p)));
    if (!known)
        return;
    const int32_t count = Sensor_count(f, r);
    for (int32_t k = 1; k <= count; ++k) {
        Sensor_name(text, sizeof text, f, r, k, count);
        // The reverse of Get_sensor_select_text: sensor 1 is stored as 3 - 1 + 1 = 3.
        Add_choice(list, SENSOR_FIXED - 1 + k, text);
    }
}

void Get_control_point_text(FIELD_CTX* f)
{
    const bool analog_row = f->pnum == mis_vo_si_control_point || f->pnum == mis_vo_digi_override_point;
    // The two analog rows belong to a variable output, the remaining row to a relay output; the
    // bound checked next must be that of the same dimension.
    const int32_t instance = analog_row ? Misc_vo(f) : Field_selection_dim(f, DK_MISRO);
    if (instance < 1 || instance > dim_kind[analog_row ? DK_MISVO : DK_MISRO].count) {
        Row_show_nothing(f);
        return;
    }
    f->value_kind = VK_INT;
    f->ival = 0;
    f->value_raw[0] = '\0';
    const int32_t p = Db_getval(f->pnum, instance);
    // Outside both the formulas (negative) and the points (positive) the row stays empty with
    // choice 0.
    if (p < -CAL_POINTS_MAX || p > POINT_MAX)
        return;
    // Has room for all listed points, all calculated points and the leading "not configured"
    // entry.
    int16_t list[POINT_LIST_MAX + CAL_POINTS_MAX + 1];
    const int32_t n = Build_point_list(f, list, static_cast<int32_t>(std::size(list)));
    int32_t position = -1;
    for (int32_t k = 0; k < n && position < 0; ++k)
        if (list[k] == p)
            position = k;
    if (position < 0) {
        // A stored point that is missing from the list is shown as "err" instead of the name of a
        // different choice.
        Copy(f->value_raw, VALUE_RAW_SIZE, "err");
        return;
    }
    f->ival = position;
    if (p < 0) {
        Get_io_point_name(f->value_raw, VALUE_RAW_SIZE, -p, 0);
        return;
    }
    if (p == 0) {
        // Blanks stand in for the address, so this line aligns with those that Point_line makes.
        std::snprintf(f->value_raw, VALUE_RAW_SIZE, "%-6.6s %s", "",
                      Phrase_text(f->pnum == mis_vo_digi_override_point ? FPH_Not_applicable : FPH_Not_configured));
        return;
    }
    const BDPT_KIND kind = f->pnum == mis_vo_si_control_point      ? BDPT_KIND_SI
                           : f->pnum == mis_vo_digi_override_point ? Override_kind(instance)
                                                                   : BDPT_KIND_OI;
    Point_line(f->value_raw, VALUE_RAW_SIZE, kind, p, Name_pnum(kind));
}

void Get_ro_control_input_text(FIELD_CTX* f)
{
    Get_control_point_text(f);
    const int32_t ro = Field_selection_dim(f, DK_MISRO);
    // When the field is not shown as text, the list position is replaced by the stored point
    // number.
    if (f->display_kind != DKIND_TEXT && ro >= 1 && ro <= dim_kind[DK_MISRO].count)
        f->ival = Db_getval(mis_ro_oi_control_point, ro);
}

// Lists the same points in the same order as Get_control_point_text, since both call
// Build_point_list; that is what makes the position in ival match a choice.
void Build_control_point_options(FIELD_CTX* f, OPTION_LIST* list)
{
    list->count = 0;
    list->first = 0;
    list->mapped = 1;
    int16_t points[POINT_LIST_MAX + CAL_POINTS_MAX + 1];
    const int32_t n = Build_point_list(f, points, static_cast<int32_t>(std::size(points)));
    const BDPT_KIND kind = f->pnum == mis_vo_si_control_point      ? BDPT_KIND_SI
                           : f->pnum == mis_vo_digi_override_point ? Override_kind(Misc_vo(f) ? Misc_vo(f) : 1)
                                                                   : BDPT_KIND_OI;
    char text[OPTION_TEXT_SIZE];
    std::snprintf(text, sizeof text, "%-6.6s %s", "",
                  Phrase_text(f->pnum == mis_vo_digi_override_point ? FPH_Not_applicable : FPH_Not_configured));
    Add_choice(list, 0, text);
    // Starts at 1 because place 0 of the list is the "not configured" line added just above. The
    // value of a choice is its position, not the point number.
    for (int32_t k = 1; k < n; ++k) {
        if (points[k] < 0)
            Get_io_point_name(text, sizeof text, -points[k], 0);
        else
            Point_line(text, sizeof text, kind, points[k], Name_pnum(kind));
        Add_choice(list, k, text);
    }
}

// Skipped codes leave gaps, so each choice carries its own unit code as value and a position must
// not be taken for a code.
void Build_unit_options(FIELD_CTX* f, OPTION_LIST* list)
{
    list->count = 0;
    list->first = 0;
    list->mapped = 1;
    const int32_t pres = Db_getval(syst_mmiunits_pres), temp = Db_getval(syst_mmiunits_temp);
    const int32_t list_id = f->domain != 0 ? f->domain : LIS_UNITS;
    for (int32_t code = 0; code < UNIT_CODES && list->count < UNIT_CHOICES_MAX; ++code) {
        // Of pressures and temperatures just the units chosen for display are offered: with psi
        // set, bar is left out.
        if ((Pressure_code(code) && code != pres) || (Temperature_code(code) && code != temp) ||
            In(code, UNIT_FIRST_HIDDEN, UNIT_LAST_HIDDEN))
            continue;
        Add_choice(list, code, List_entry_text(static_cast<MMI_ID>(list_id), code));
    }
}

// ---- Manual states and values ---------------------------------------------------------------------

void Get_digi_ovr_state_at(FIELD_CTX* f) { Digi_state_of(f, f->index1 != 0 ? f->index1 : f->index2); }
void Get_digi_ovr_state(FIELD_CTX* f) { Digi_state_of(f, Page_point(f)); }
// Here the first index is not a point but the parameter that holds the point for the selected
// object.
void Get_digi_ovr_state_vec(FIELD_CTX* f) { Digi_state_of(f, Vector_value(f, f->index1)); }

void Get_digi_override_mode(FIELD_CTX* f)
{
    const int32_t p = Page_point(f);
    if (p == 0) {
        Row_show_nothing(f);
        return;
    }
    int32_t state = 0;
    uint8_t editable = 0;
    // Delivers the state, its text and the edit permission together; the state is then translated
    // into the choice the row offers.
    Digi_point_state(&state, f->value_raw, VALUE_RAW_SIZE, &editable, p);
    f->ival = Digi_override_choice(state);
    f->value_kind = VK_INT;
    // Permission is just withdrawn here: a row that was already read-only does not become
    // editable.
    if (!editable)
        f->editable = 0;
}

void Get_anlg_ovr_state(FIELD_CTX* f)
{
    const int32_t p = Page_point(f);
    // The point is tested first, so a page without one reads as automatic and the status is not
    // read.
    f->ival = p != 0 && Db_getval(anlg_override_status, DB_IDX_POINT, p) == OVERRIDE_MANUAL ? 1 : 0;
    f->value_kind = VK_INT;
}

void Get_point_value_type(FIELD_CTX* f)
{
    // A row of no point (its object has none, its page selects none) shows nothing.
    int32_t stored = 0;
    // A trial read with the row's own indexes: its result code tells a row without a point from a
    // stored 0, which the value alone could not.
    if (Db_get_core(DB_CALL_GETI, DB_INT, &stored, f->pnum, Item_selection_args(f)) != DB_AOK) {
        Row_show_nothing(f);
        return;
    }
    // Must come before the list check, which uses the ival set here.
    Get_field_value(f);
    // A type that is none of the list's (a point allocated by hand and never set up holds 0) is
    // shown as not set, and the row offers the list's types to choose one.
    const int32_t list_id = f->domain != 0 ? f->domain : Db_list_id_of(f->pnum, 1);
    if (List_entry_value(static_cast<MMI_ID>(list_id), f->ival) == 0)
        Str_copy_dbcs(f->value_raw, Phrase_text(FPH_Not_Set), VALUE_RAW_SIZE - 1);
}

void Get_anlg_value_text(FIELD_CTX* f) { Analog_text(f, anlg_current_value, Page_point(f)); }
void Get_anlg_calibration_text(FIELD_CTX* f) { Analog_text(f, anlg_calibration, Page_point(f)); }

void Get_page_point_value(FIELD_CTX* f)
{
    const int32_t p = Page_point(f);
    if (p == 0) {
        Row_show_nothing(f);
        return;
    }
    Point_value_by_type(f, p);
}

void Get_list_point_value(FIELD_CTX* f)
{
    const int32_t entries = Db_getval(list_count);
    const int32_t limit = Last_dim_count(list_bpindex);
    // The position must lie within both the current list and its table; the count alone is a
    // stored value and could exceed the table.
    if (!In(f->index2, 1, entries) || f->index2 > limit) {
        Row_show_nothing(f);
        return;
    }
    const int32_t p = Db_getval(list_bpindex, f->index2);
    if (!In(p, 1, POINT_MAX)) {
        Row_show_nothing(f);
        return;
    }
    Point_value_by_type(f, p);
    // Float rows get whole-number limits: -32768 as the lower one if the parameter allows negative
    // values, else 0.
    if ((f->value_kind & VK_KIND_MASK) == VK_FLOAT) {
        f->min = Db_parm_info(DBI_MIN, f->pnum) < 0 ? AO_LIMIT_MIN : 0;
        f->max = Db_parm_info(DBI_MAX, f->pnum);
    }
}

void Get_point_alarm_count(FIELD_CTX* f)
{
    // The general read may set its own limits, so the count's range of 0-3 is set after it.
    Get_page_point_value(f);
    f->min = 0;
    f->max = ALARM_COUNT_MAX;
}

void Get_list_point_alarm_count(FIELD_CTX* f)
{
    Get_list_point_value(f);
    f->min = 0;
    f->max = ALARM_COUNT_MAX;
}

void Get_ao_failsafe_value(FIELD_CTX* f)
{
    // Takes the first entry of the point list, so the list must hold the output being set up
    // before this row is drawn.
    const int32_t p = Db_getval(list_bpindex, 1);
    f->value_kind = VK_INT;
    f->min = 0;
    f->ival = In(p, 1, POINT_MAX) ? Db_getval(f->pnum, DB_IDX_POINT, p) : 0;
    if (f->pnum == anlg_ao_predef_value) {
        // Stored in tenths of a percent and shown in whole percent: 455 becomes 45.
        // Save_anlg_AO_predef_parms multiplies by 10 on the way back.
        f->ival /= FAILSAFE_SCALE;
        Copy(f->unit_text, UNIT_TEXT_SIZE, "%");
    }
}

void Get_digi_runtime_today(FIELD_CTX* f) { Minutes_hhmm(f, digi_stat_runtime_today); }
void Get_digi_runtime_yesterday(FIELD_CTX* f) { Minutes_hhmm(f, digi_stat_runtime_yesterday); }
// The total is kept in minutes and shown in full hours.
void Get_digi_total_hours(FIELD_CTX* f) { Point_int(f, digi_stat_total_runtime, MINUTES_PER_HOUR); }
void Get_digi_cycles_today(FIELD_CTX* f) { Point_int(f, digi_stat_cyc_today); }
void Get_digi_cycles_yesterday(FIELD_CTX* f) { Point_int(f, digi_stat_cyc_yesterday); }
void Get_digi_last_on(FIELD_CTX* f) { Point_int(f, digi_stat_last_on_time); }
void Get_digi_last_off(FIELD_CTX* f) { Point_int(f, digi_stat_last_off_time); }

// ---- Analog outputs of miscellaneous outputs ------------------------------------------------------

void Label_ao_limit_voltage(FIELD_CTX* f)
{
    const int32_t type = Output_type_of(Misc_vo(f));
    // The second index chooses the end of the range. An inverted output shows 10.0V at 0% and 0.0V
    // at 100%.
    const bool high = f->index2 != 0;
    std::snprintf(f->value_raw, VALUE_RAW_SIZE, high ? "%s 100%% (%2.1fV) %s" : "%s   0%% (%2.1fV) %s",
                  Phrase_text(FPH_Output), Output_volts(type, high ? PERCENT : 0.0), Phrase_text(FPH_at));
}

void Get_control_point_unit(FIELD_CTX* f)
{
    f->value_raw[0] = '\0';
    const int32_t vo = Misc_vo(f);
    if (vo == 0)
        return;
    const int32_t p = Db_getval(mis_vo_si_control_point, vo);
    // No control point, or a number outside both tables, leaves the unit empty.
    if (p < -CAL_POINTS_MAX || p > POINT_MAX || p == 0)
        return;
    Shown_unit_text(f->value_raw, VALUE_RAW_SIZE, Control_point_unit(p));
}

// Shows a limit in the unit of the output's control point. Without a valid control point there is
// no unit to convert to, so the row shows nothing although a limit may be stored.
void Get_ao_limit_value(FIELD_CTX* f)
{
    f->value_kind = VK_FLOAT;
    f->min = AO_LIMIT_MIN;
    f->max = AO_LIMIT_MAX;
    f->fval = 0.0;
    const int32_t vo = Misc_vo(f);
    const int32_t p = vo ? Db_getval(mis_vo_si_control_point, vo) : 0;
    if (vo == 0 || p == 0 || p < -CAL_POINTS_MAX || p > POINT_MAX) {
        Row_show_nothing(f);
        return;
    }
    const int32_t row = Unit_row_of(Control_point_unit(p));
    const double limit = Db_getfval(f->pnum, vo);
    // The number and the unit text are both derived from the same control point, so they change
    // together when the display units change.
    f->fval = row != 0 ? Units_to_display_d(limit, row) : limit;
    char unit[UNIT_TEXT_SIZE] = "";
    Shown_unit_text(unit, sizeof unit, Control_point_unit(p));
    std::snprintf(f->value_raw, VALUE_RAW_SIZE, "%0.1f%s", f->fval, unit);
}

void Get_ao_override_output(FIELD_CTX* f)
{
    f->value_kind = VK_FLOAT;
    f->min = 0;
    f->max = AO_OVERRIDE_MAX;
    const int32_t vo = Misc_vo(f);
    if (vo == 0) {
        Row_show_nothing(f);
        return;
    }
    f->fval = Db_getfval(mis_vo_digi_override_vdc, vo);
    // Adds the voltage for the output's type: 50 percent on a 0-5 V output reads "50.0% (2.5V)".
    std::snprintf(f->value_raw, VALUE_RAW_SIZE, "%0.1f%% (%2.1fV)", f->fval, Output_volts(Output_type_of(vo), f->fval));
}

void Get_converted_float(FIELD_CTX* f)
{
    f->value_kind = VK_FLOAT;
    f->min = AO_LIMIT_MIN;
    f->max = AO_LIMIT_MAX;
    // The first index names the parameter that holds the unit; without it or a selection the value
    // cannot be interpreted.
    if (!f->selection || f->index1 == 0) {
        Row_show_nothing(f);
        return;
    }
    f->fval = Db_getfval(f->pnum, DB_IDX_VECTOR_NTH, f->selection, f->index2);
    const int32_t unit = Db_getval(f->index1, DB_IDX_VECTOR_NTH, f->selection, f->index2);
    if (unit == UNIT_PPM) {
        // Values in ppm turn the row into an integer one, scaled by 10 and rounded: 12.3 becomes
        // 123. The lower limit changes to 0 with it.
        f->ival = static_cast<int32_t>(std::lround(f->fval * 10.0));
        f->value_kind = VK_INT;
        f->min = 0;
        return;
    }
    if (const int32_t row = Unit_row_of(unit); row != 0)
        f->fval = Units_to_display_d(f->fval, row);
}

// ---- Network and boards -------------------------------------------------------------------------------

void Get_board_count_heading(FIELD_CTX* f)
{
    // The first column is 12 wide plus two blanks, the same as in Get_board_counts, so heading and
    // numbers line up.
    std::snprintf(f->value_raw, VALUE_RAW_SIZE, "%-12s  %s", Phrase_text(FPH_Configured), Phrase_text(FPH_Scanned));
}

void Get_board_counts(FIELD_CTX* f)
{
    struct BOARD_KIND {
        uint8_t board_type, node_kind;
    };
    // Pairs a board type with the node kind the scan reports for it: for {3, 4}, row 3 counts the
    // nodes of kind 4. A type that is not listed has a configured number but shows N/A as scanned.
    static constexpr BOARD_KIND KINDS[] = {{1, 2}, {2, 1}, {3, 4}, {4, 3}, {7, 7}, {8, 9}, {9, 8}, {17, 18}, {21, 16}};
    constexpr int32_t TYPE_WITH_SECOND = 8, SECOND_TYPE = 15, SECOND_NODE_KIND = 15;
    const int32_t t = f->index2;
    const int32_t types = Last_dim_count(dbsy_board_count);
    int32_t configured = In(t, 1, types) ? Db_getval(dbsy_board_count, t) : 0;
    int32_t node_kind = -1;
    for (const BOARD_KIND& k : KINDS)
        if (k.board_type == t)
            node_kind = k.node_kind;
    if (node_kind < 0) {
        std::snprintf(f->value_raw, VALUE_RAW_SIZE, "%-12d  %s", static_cast<int>(configured), Phrase_text(FPH_N_A));
        return;
    }
    // Type 8 covers two kinds of boards: type 15 is added to the configured number, and nodes of
    // kind 15 are counted below to match.
    if (t == TYPE_WITH_SECOND && SECOND_TYPE <= types)
        configured += Db_getval(dbsy_board_count, SECOND_TYPE);
    const int32_t nodes = Db_getval(ndb_no_nodes);
    const int32_t limit = Last_dim_count(ndb_subnet);
    int32_t scanned = 0;
    // Counts by walking the node table, up to the smaller of the node number and the table's size.
    for (int32_t n = 1; n <= nodes && n <= limit; ++n) {
        const int32_t kind = Db_getval(ndb_subnet, n);
        if (kind == node_kind || (t == TYPE_WITH_SECOND && kind == SECOND_NODE_KIND))
            ++scanned;
    }
    std::snprintf(f->value_raw, VALUE_RAW_SIZE, "%-12d  %d", static_cast<int>(configured), static_cast<int>(scanned));
}

void Label_board_type_row(FIELD_CTX* f)
{
    // Board type t counts the boards of point kind t - 1: on/off inputs, relays, sensors,
    // variable outputs, case controllers.
    static constexpr MMI_ID BOARD_TYPE_NAMES[] = {FPH_On_Off_Inputs, FPH_Relays, FPH_Sensors, FPH_Variable_Outputs,
                                                  FPH_QZC_59x};
    constexpr int32_t NAMED = static_cast<int32_t>(sizeof BOARD_TYPE_NAMES / sizeof BOARD_TYPE_NAMES[0]);
    // Types 1-5 have names here; other rows fall back to the phrase that the row itself gives.
    if (In(f->index2, 1, NAMED)) {
        Copy_phrase(f->value_raw, VALUE_RAW_SIZE, BOARD_TYPE_NAMES[f->index2 - 1]);
        return;
    }
    Label_phrase_row(f);
}

void Label_io_scan_status(FIELD_CTX* f)
{
    const int32_t status = Db_getval(syst_io_network_status);
    // Status up to 119 means scanning, 1000-1119 verifying, and other values a finished scan.
    // Get_io_scan_status must split at the same limits, or the label would not fit the value
    // beside it.
    Copy_phrase(f->value_raw, VALUE_RAW_SIZE,
                status <= SCAN_RUNNING_LAST                   ? FPH_Scanning
                : In(status, VERIFY_FIRST, VERIFY_LAST) ? FPH_Verifying
                                                              : FPH_Last_scan);
}

void Get_io_scan_status(FIELD_CTX* f)
{
    const int32_t status = Db_getval(syst_io_network_status);
    f->value_kind = VK_TEXT;
    if (status <= SCAN_RUNNING_LAST) {
        std::snprintf(f->value_raw, VALUE_RAW_SIZE, "%d", static_cast<int>(status));
        return;
    }
    if (In(status, VERIFY_FIRST, VERIFY_LAST)) {
        // Status 1003 is shown as 1003 - 999 = 4.
        std::snprintf(f->value_raw, VALUE_RAW_SIZE, "%d", static_cast<int>(status - VERIFY_BASE));
        return;
    }
    // With no scan running the row shows when the last one took place, in the date and time layout
    // of the display settings.
    f->ival = Db_getval(syst_last_io_scan_time);
    DATE_TIME dt{};
    Seconds_to_time(&dt, static_cast<uint32_t>(f->ival));
    Format_date_time(f->value_raw, VALUE_RAW_SIZE, &dt, DATE_LAYOUT_LONG, Db_getval(syst_mmiunits_date),
                     Db_getval(syst_mmiunits_time));
}

// ---- Forms that address the point by a plain index or a point parameter ---------------------

void Get_page_point_value_plain(FIELD_CTX* f)
{
    // A first index within the point table names the point directly; otherwise the page's
    // selection is used.
    const int32_t p = In(f->index1, 1, POINT_MAX) ? f->index1 : Page_point(f);
    if (p == 0) {
        Row_show_nothing(f);
        return;
    }
    Point_value_by_type(f, p);
}

void Get_anlg_ovr_state_vec(FIELD_CTX* f)
{
    const int32_t p = Vector_value(f, f->index1);
    // An index outside the point table reads as automatic, the same as a page without a point.
    f->ival = In(p, 1, POINT_MAX) && Db_getval(anlg_override_status, DB_IDX_POINT, p) == OVERRIDE_MANUAL ? 1 : 0;
    f->value_kind = VK_INT;
}

void Get_anlg_value_text_vec(FIELD_CTX* f)
{
    const int32_t p = Vector_value(f, f->index1);
    // An invalid number is turned into 0, which Analog_text shows as nothing.
    Analog_text(f, anlg_current_value, In(p, 1, POINT_MAX) ? p : 0);
}

void Get_anlg_calibration_text_vec(FIELD_CTX* f)
{
    const int32_t p = Vector_value(f, f->index1);
    Analog_text(f, anlg_calibration, In(p, 1, POINT_MAX) ? p : 0);
}

void Get_free_node_count(FIELD_CTX* f)
{
    constexpr int32_t NODES_MAX = 120, BOARDS_ROW = 1, CALC_ROW = 3;
    f->value_kind = VK_INT;
    if (f->index2 == BOARDS_ROW) {
        f->ival = NODES_MAX - Db_getval(dbsy_board_count_total);
    } else if (f->index2 == CALC_ROW) {
        int32_t used = 0;
        // A formula counts as used when its units are not 0; the rest of the table is free.
        for (int32_t k = 1; k <= CAL_POINTS_MAX; ++k)
            if (Db_getval(cal_formula_units, k) != 0)
                ++used;
        f->ival = CAL_POINTS_MAX - used;
    } else {
        // Rows other than the board and formula ones count the nodes: with 20 nodes, 120 - 20 =
        // 100 are free.
        f->ival = NODES_MAX - Db_getval(ndb_no_nodes);
    }
}

void Get_dlim_switch_state(FIELD_CTX* f)
{
    constexpr int32_t LEGACY_ECI = 1, LEGACY_CMT = 2, ECI_REMOTE = 5, SWITCH_STATE_MAX = 2;
    f->value_kind = VK_INT;
    f->min = 0;
    f->max = SWITCH_STATE_MAX;
    f->ival = 0;
    // The row's parameter holds a point number and takes no index. Without a valid point the state
    // stays 0 and no text is set here.
    const int32_t point = Db_getval(f->pnum);
    if (!In(point, 1, POINT_MAX))
        return;
    // The legacy boards keep their own remote override status; RCO modules and controller
    // channels that of the RCO.
    BDPT_REC rec{};
    Bdpt_lookup(&rec, BDPT_KIND_OI, point);
    // Kinds up to variable outputs sit on boards; this relies on the numeric order of BDPT_KIND.
    const bool board = rec.kind <= BDPT_KIND_VO;
    const int32_t legacy = Db_getval(ecio_legacy_iotype);
    const bool eci = board && legacy == LEGACY_ECI;
    // Which status parameter applies depends on the point's kind and, for boards, on the legacy
    // type; points on other modules ignore the legacy type.
    const int32_t source = eci                                ? digi_eci_ro_override_status
                           : board && legacy == LEGACY_CMT ? digi_cmt_ro_override_status
                                                              : digi_rco_ro_override_status;
    const bool on = Db_getval(digi_current_value, DB_IDX_POINT, point) != 0;
    // An automatic point is finished here: its remote status is not read, since a remote command
    // counts just under a manual override.
    if (Db_getval(digi_override_status, DB_IDX_POINT, point) != OVERRIDE_MANUAL) {
        f->ival = on ? STATE_ON : STATE_OFF;
        Copy_phrase(f->value_raw, VALUE_RAW_SIZE, on ? FPH_Auto_DASH_On : FPH_Auto_DASH_Off);
        return;
    }
    const int32_t remote = Db_getval(source, DB_IDX_POINT, point);
    // The first legacy type has a single remote code, 5, shown as off; the other sources tell
    // remote off (7) from remote on (6). Testing eci in each branch keeps a code of one source
    // from being read by the rules of another.
    if (eci && remote == ECI_REMOTE) {
        f->ival = STATE_OFF;
        Copy_phrase(f->value_raw, VALUE_RAW_SIZE, FPH_Remote);
    } else if (!eci && remote == REMOTE_OFF) {
        f->ival = STATE_OFF;
        Copy_phrase(f->value_raw, VALUE_RAW_SIZE, FPH_Remote_Off);
    } else if (!eci && remote == REMOTE_ON) {
        f->ival = STATE_ON;
        Copy_phrase(f->value_raw, VALUE_RAW_SIZE, FPH_Remote_On);
    } else {
        // No remote command is active, so the override is a manual one and the current value tells
        // on from off.
        f->ival = on ? STATE_MANUAL_ON : STATE_MANUAL_OFF;
    }
}
