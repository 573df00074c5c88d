/*
 * Formats the short texts that web pages show: names, status, setpoints, measured values, alarms
 * and units, and the communication state of a node. The char* functions write into the caller's
 * buffer and return it, so they can be used directly inside an expression. Indexes are checked
 * before they reach the database, and where there is nothing to show the text is empty. Measured
 * values take two steps: a configuration parameter gives a point number, and the point gives the
 * current value.
 */
#include "web/pagetext.h"

#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "alarm/alarmtext.h"
#include "db/dbtypes.h"
#include "db/dbunits.h"
#include "mmi_gen/mmi_ids.h"
#include "kernel/text.h"

#include <cstdio>
#include <initializer_list>
#include <cstring>

namespace {
constexpr int32_t RACKS = 5;
constexpr int32_t RACK_SLOTS = 5;
constexpr int32_t NAME_SIZE = 32;
// The results of Ref_node_comm_status. They keep a node that does not answer apart from a position
// that has no node at all.
constexpr int32_t COMM_OK = 0;
constexpr int32_t COMM_FAILED = 1;
constexpr int32_t COMM_NO_NODE = 2;

// Searches rack by rack for the place that holds the group; if two places held it, the first would
// win. rack and slot are left alone when the group is not found. The test sg > 0 keeps a table
// entry of 0 from matching group 0.
bool Rack_and_slot(int32_t sg, int32_t* rack, int32_t* slot)
{
    for (int32_t r = 1; r <= RACKS; ++r)
        for (int32_t j = 1; j <= RACK_SLOTS; ++j)
            if (sg > 0 && pv::refr_sctn_grp_index(r - 1, j - 1) == sg) {
                *rack = r;
                *slot = j;
                return true;
            }
    return false;
}
}  // namespace

// The name is the rack letter followed by the slot letter: rack 2, slot 3 gives "BC". A group
// without a place in a rack has an empty name.
char* Suction_group_name_text(char* out, size_t size, int32_t sg)
{
    int32_t rack = 0, slot = 0;
    if (Rack_and_slot(sg, &rack, &slot))
        std::snprintf(out, size, "%c%c", 'A' + rack - 1, 'A' + slot - 1);
    else if (size)
        out[0] = '\0';
    return out;
}

char* Circuit_name_text(char* out, size_t size, int32_t, int32_t sg, int32_t ct, int32_t ca, int32_t)
{
    char name[NAME_SIZE] = "";
    // Outside the two dimensions the database is not read, and the name is built from the numbers
    // instead.
    if (sg >= 1 && sg <= dim_kind[DK_SG].count && ct >= 1 && ct <= dim_kind[DK_CT].count)
        Db_gets(name, rfct_edited_name, sg, ct);
    // An edited name that is empty or starts with a space counts as not set.
    if (name[0] && name[0] != ' ') {
        // size must be at least 1 here, because size - 1 is passed as the length.
        Str_copy_dbcs(out, name, static_cast<int32_t>(size - 1));
        return out;
    }
    char group[NAME_SIZE];
    Suction_group_name_text(group, sizeof group, sg);
    // In group "AB", circuit 7 becomes "AB7", and with a ca of 2 it becomes "AB7B". A ca of 0 or
    // less adds no letter.
    if (ca > 0)
        std::snprintf(out, size, "%s%d%c", group, static_cast<int>(ct), 'A' + ca - 1);
    else
        std::snprintf(out, size, "%s%d", group, static_cast<int>(ct));
    return out;
}

char* Hvac_unit_name_text(char* out, size_t size, int32_t ah)
{
    char name[NAME_SIZE] = "";
    // A unit number out of range is not looked up but still gets the built name, such as "HVAC 3"
    // for unit 3.
    if (ah >= 1 && ah <= dim_kind[DK_AH].count)
        Db_gets(name, hvac_unit_name, ah);
    if (name[0] && name[0] != ' ')
        Str_copy_dbcs(out, name, static_cast<int32_t>(size - 1));
    else
        std::snprintf(out, size, "HVAC %d", static_cast<int>(ah));
    return out;
}

// The drive number is padded to two digits: group 2, drive 5 gives "P2-05".
char* Gn_drive_name_text(char* out, size_t size, int32_t sg, int32_t drive)
{
    std::snprintf(out, size, "P%d-%02d", static_cast<int>(sg), static_cast<int>(drive));
    return out;
}

int32_t Ref_node_comm_status(int32_t kind, int32_t position)
{
    BDPT_REC rec{};
    if (kind < 0 || kind > BDPT_KIND_LAST || position <= 0)
        return COMM_NO_NODE;
    Bdpt_lookup(&rec, kind, position);
    // rec starts zeroed, so a lookup that fills in nothing is reported as no node. The kind is
    // compared as well, so a record of another kind is not taken for the one asked for.
    if (rec.kind != kind || rec.node == 0)
        return COMM_NO_NODE;
    // dbsy_node_status is kept per node kind (1-based) and network address: 0 while the node
    // does not answer.
    return Db_getval(dbsy_node_status, kind + 1, rec.node) != 0 ? COMM_OK : COMM_FAILED;
}

namespace {
// Returns out so that callers can leave with it in one statement. A size of 0 writes nothing.
char* Empty(char* out, size_t size)
{
    if (size)
        out[0] = '\0';
    return out;
}
}  // namespace

char* Hvac_unit_status_text(char* out, size_t size, int32_t) { return Empty(out, size); }
char* Hvac_unit_target_text(char* out, size_t size, int32_t) { return Empty(out, size); }
char* Hvac_unit_value_text(char* out, size_t size, int32_t) { return Empty(out, size); }
char* Hvac_unit_alarm_text(char* out, size_t size, int32_t) { return Empty(out, size); }
char* Circuit_status_text(char* out, size_t size, int32_t, int32_t, int32_t) { return Empty(out, size); }
char* Circuit_target_text(char* out, size_t size, int32_t, int32_t, int32_t) { return Empty(out, size); }
char* Circuit_temp_text(char* out, size_t size, int32_t, int32_t, int32_t) { return Empty(out, size); }
char* Circuit_alarm_text(char* out, size_t size, int32_t, int32_t, int32_t) { return Empty(out, size); }

namespace {
constexpr uint32_t SUCTION_STATUS_LIST = 7456;
// A generic pack stands behind the group when its node position is set: its texts come from the
// node's device parameters, which these native texts do not read.
bool Native_group(int32_t sg) { return sg >= 1 && sg <= dim_kind[DK_SG].count && Db_getval(rfgn_pack, sg) == 0; }

// Converts the stored pressure to the display setting and rounds it to one decimal. The text
// carries no unit; Pressure_units_text gives that separately.
char* Pressure_text(char* out, size_t size, float stored)
{
    std::snprintf(out, size, "%.1f", static_cast<double>(Units_to_display(stored, DBT_F2PSI)));
    return out;
}

// cp selects the form of the lookup: 0 reads a parameter indexed by sg alone, another value one
// indexed by sg and compressor. The condenser code uses the first form with a rack number in sg.
bool Point_alarm_on(int32_t pnum, int32_t sg, int32_t cp)
{
    BDPT_REC rec{};
    const int32_t status = cp != 0 ? Db_getbp(&rec, pnum, sg, cp) : Db_getbp(&rec, pnum, sg);
    // A point that cannot be fetched counts as not in alarm.
    if (status != DB_AOK)
        return false;
    // Other bits of the result are masked out, so only an active alarm counts.
    return (Point_in_alarm(&rec) & ALARM_FIND_ACTIVE) != 0;
}
}  // namespace

char* Suction_group_status_text(char* out, size_t size, int32_t sg)
{
    if (!Native_group(sg))
        return Empty(out, size);
    // The stored status is a code; its wording is looked up in the phrase list for suction status.
    Str_copy_dbcs(out, List_entry_text(SUCTION_STATUS_LIST, Db_getval(rfsg_algo_sctn_status, sg)),
                  static_cast<int32_t>(size - 1));
    return out;
}

char* Suction_group_setpoint_text(char* out, size_t size, int32_t sg)
{
    if (!Native_group(sg))
        return Empty(out, size);
    return Pressure_text(out, size, Db_getfval(rfsg_algo_reference, sg));
}

char* Suction_group_value_text(char* out, size_t size, int32_t sg)
{
    if (!Native_group(sg))
        return Empty(out, size);
    // The parameter holds the number of the sensor's point, not a pressure. Below 1 no sensor is
    // configured, and the text stays empty instead of showing 0.0.
    const int32_t point = Db_getval(rfsg_sctn_psi, sg);
    if (point < 1)
        return Empty(out, size);
    return Pressure_text(out, size, Db_getfval(anlg_current_value, DB_IDX_POINT, point));
}

// Looks at the compressor outputs, then the suction pressure sensor, then the oil points, and
// returns at the first active alarm. The order affects how many lookups are made, not the result.
bool Suction_group_in_alarm(int32_t sg)
{
    if (!Native_group(sg))
        return false;
    const int32_t compressors = Db_getval(rfcp_num_of_comp, sg);
    // Bounded by the stored number of compressors and by the dimension, so a stored number that is
    // too large cannot take cp out of range.
    for (int32_t cp = 1; cp <= compressors && cp <= dim_kind[DK_CP].count; ++cp)
        if (Point_alarm_on(rfcp_outp, sg, cp))
            return true;
    if (Point_alarm_on(rfsg_sctn_psi, sg, 0))
        return true;
    for (const int32_t pnum : {rfcp_oil_psi, rfcp_oil_reset})
        for (int32_t cp = 1; cp <= compressors && cp <= dim_kind[DK_CP].count; ++cp)
            if (Point_alarm_on(pnum, sg, cp))
                return true;
    return false;
}

char* Suction_group_alarm_text(char* out, size_t size, int32_t sg)
{
    // Needed although Suction_group_in_alarm makes the same test: that returns false for a generic
    // pack, which would show here as "OK" instead of an empty text.
    if (!Native_group(sg))
        return Empty(out, size);
    Str_copy_dbcs(out, Phrase_text(Suction_group_in_alarm(sg) ? FPH_Yes : FPH_OK), static_cast<int32_t>(size - 1));
    return out;
}
char* Suction_group_units_text(char* out, size_t size, int32_t) { return Empty(out, size); }
void Lighting_line_text(char* name, char* status, size_t size, int32_t)
{
    Empty(name, size);
    Empty(status, size);
}
char* Zone_alarm_text(char* out, size_t size, int32_t) { return Empty(out, size); }
void Meter_line_text(char* name, char* status, size_t size, int32_t)
{
    Empty(name, size);
    Empty(status, size);
}
char* Meter_alarm_text(char* out, size_t size, int32_t) { return Empty(out, size); }
void Leak_line_text(char* name, char* status, size_t size, int32_t, int32_t)
{
    Empty(name, size);
    Empty(status, size);
}
char* Leak_alarm_text(char* out, size_t size, int32_t, int32_t) { return Empty(out, size); }
void Onoff_input_line_text(char* name, char* status, size_t size, int32_t)
{
    Empty(name, size);
    Empty(status, size);
}
void Relay_output_line_text(char* name, char* status, size_t size, int32_t)
{
    Empty(name, size);
    Empty(status, size);
}
void Sensor_input_line_text(char* name, char* status, size_t size, int32_t)
{
    Empty(name, size);
    Empty(status, size);
}
void Var_output_line_text(char* name, char* status, size_t size, int32_t)
{
    Empty(name, size);
    Empty(status, size);
}
char* Point_parm_alarm_text(char* out, size_t size, int32_t, int32_t) { return Empty(out, size); }
char* Condenser_status_text(char* out, size_t size, int32_t) { return Empty(out, size); }

namespace {
constexpr int32_t COND_STYLE_OWN = 1;
constexpr int32_t COND_SENSOR_TEMPERATURE = 0;
// This constant and COND_SENSOR_TEMP_B have the same value, 3. The value text uses this name and
// the setpoint text the other, so a change to the sensor type must reach both.
constexpr int32_t COND_SENSOR_SAT_TEMP = 3;
constexpr int32_t COND_SENSOR_TEMP_A = 2;
constexpr int32_t COND_SENSOR_TEMP_B = 3;

// The guard for functions that use rk as a database index. Condenser_name_text does without it, as
// it only prints the number.
bool Rack_ok(int32_t rk) { return rk >= 1 && rk <= dim_kind[DK_RK].count; }

char* Tenths_text(char* out, size_t size, double value)
{
    std::snprintf(out, size, "%.1f", value);
    return out;
}

// A configured digital point that is on.
bool Digital_on(int32_t pnum, int32_t rk, int32_t index)
{
    // An index of 0 stands for a parameter indexed by rack alone.
    const int32_t point = index ? Db_getval(pnum, rk, index) : Db_getval(pnum, rk);
    return point >= 1 && Db_getval(digi_current_value, DB_IDX_POINT, point) != 0;
}

// The outside air temperature, false when no point is configured for it.
bool Outside_air(float* temp)
{
    const int32_t point = Db_getval(glob_outside_air_temp);
    // temp is left unset in this case, so the caller must look at the result before using it.
    if (point < 1)
        return false;
    *temp = Db_getfval(anlg_current_value, DB_IDX_POINT, point);
    return true;
}
}  // namespace

char* Condenser_name_text(char* out, size_t size, int32_t rk)
{
    std::snprintf(out, size, "%s %d", Phrase_text(FPH_Condenser), static_cast<int>(rk));
    return out;
}

char* Condenser_setpoint_text(char* out, size_t size, int32_t rk)
{
    if (!Rack_ok(rk))
        return Empty(out, size);
    const int32_t sensor = Db_getval(rfcd_cntl_sensor_type, rk);
    // Sensor types 2 and 3 show the target temperature alone; the hot-gas and heat-reclaim offsets
    // below do not apply to them.
    if (sensor == COND_SENSOR_TEMP_A || sensor == COND_SENSOR_TEMP_B)
        return Tenths_text(out, size, Units_to_display(Db_getfval(rfcd_target_temp, rk), DBT_F2DEGF));
    // Chooses between the temperature and the pressure parameters, for the base and for both
    // offsets alike, so the two are in the same quantity when they are added.
    const bool temperature = sensor == COND_SENSOR_TEMPERATURE;
    const float base = temperature ? Db_getfval(rfcd_target_temp, rk) : Db_getfval(rfcd_target_dsch_psi_sp, rk);
    float offset = 0.0f;
    // Hot gas comes first and the offsets are not summed: with both active, a base of 180.0 and a
    // hot-gas offset of 15.0 show 195.0 whatever the heat-reclaim offset is. If hot gas is enabled
    // but its valve is off, heat reclaim is still considered.
    if (Db_getval(rfcd_enable_hotgas_target, rk) != 0 && Digital_on(rfct_defr_mast_hot_gas_vlv, rk, 0)) {
        offset = Db_getfval(temperature ? rfcd_hotgas_target_offset_t : rfcd_hotgas_target_offset, rk);
    } else if (Db_getval(rfcd_enable_htrclm_target, rk) != 0 && Digital_on(rfhr_outp, rk, 1)) {
        // Outside_air fills this in before the comparison on the right of the && runs. With a
        // lockout of 80, an outside value of 90 locks the offset out, while exactly 80 does not.
        float outside = 0.0f;
        // Warmer outside than the lockout: no heat-reclaim offset.  Without an outside sensor the
        // offset applies.
        const bool locked = Outside_air(&outside) && Db_getfval(rfcd_htrclm_offset_amb_lock, rk) < outside;
        if (!locked)
            offset = Db_getfval(temperature ? rfcd_htrclm_target_offset_t : rfcd_htrclm_target_offset, rk);
    }
    return Tenths_text(out, size, static_cast<double>(base) + offset);
}

char* Condenser_value_text(char* out, size_t size, int32_t rk)
{
    if (!Rack_ok(rk))
        return Empty(out, size);
    // Other condenser styles get a fixed text, before any sensor is read.
    if (Db_getval(rfcd_cond_style, rk) != COND_STYLE_OWN) {
        Str_copy_dbcs(out, "not supported", static_cast<int32_t>(size - 1));
        return out;
    }
    // The saturated temperature is stored directly as a value, whereas the discharge pressure
    // further down is reached through its point number.
    if (Db_getval(rfcd_cntl_sensor_type, rk) == COND_SENSOR_SAT_TEMP)
        return Tenths_text(out, size, Units_to_display(Db_getfval(rfcd_sat_cond_temp, rk), DBT_F2DEGF));
    const int32_t point = Db_getval(rfcd_dsch_psi, rk);
    if (point < 1)
        return Empty(out, size);
    return Pressure_text(out, size, Db_getfval(anlg_current_value, DB_IDX_POINT, point));
}

char* Condenser_alarm_text(char* out, size_t size, int32_t rk)
{
    if (!Rack_ok(rk))
        return Empty(out, size);
    // The alarm state is that of the discharge pressure point alone. If that point cannot be
    // fetched, the text is "OK".
    Str_copy_dbcs(out, Phrase_text(Point_alarm_on(rfcd_dsch_psi, rk, 0) ? FPH_Yes : FPH_OK),
                  static_cast<int32_t>(size - 1));
    return out;
}
char* Gn_drive_status_text(char* out, size_t size, int32_t, int32_t) { return Empty(out, size); }
char* Gn_drive_setpoint_text(char* out, size_t size, int32_t, int32_t) { return Empty(out, size); }
char* Gn_drive_value_text(char* out, size_t size, int32_t, int32_t) { return Empty(out, size); }
char* Gn_drive_units_text(char* out, size_t size, int32_t, int32_t) { return Empty(out, size); }
char* Gn_drive_alarm_text(char* out, size_t size, int32_t, int32_t) { return Empty(out, size); }
char* Rail_dewpoint_value_text(char* out, size_t size) { return Empty(out, size); }
char* Rail_heat_alarm_text(char* out, size_t size) { return Empty(out, size); }
bool Rail_heat_in_alarm() { return false; }

namespace {
// Entries of the units list and the display unit settings.
constexpr int32_t UNITS_PSI = 1, UNITS_BAR = 2, UNITS_DEGF = 3, UNITS_DEGC = 4;
// These are values of the display settings, while the UNITS_ constants are positions in the phrase
// list. The psi and degF numbers agree in both, but they are separate sets.
constexpr int32_t SHOW_PSI = 1, SHOW_DEGF = 3;
constexpr uint32_t UNITS_LIST = 7558;
}  // namespace

char* Temperature_units_text(char* out, size_t size)
{
    // Any setting other than SHOW_DEGF shows degrees C.
    const int32_t code = Db_getval(syst_mmiunits_temp) == SHOW_DEGF ? UNITS_DEGF : UNITS_DEGC;
    Str_copy_dbcs(out, List_entry_text(UNITS_LIST, code), static_cast<int32_t>(size - 1));
    return out;
}

char* Pressure_units_text(char* out, size_t size)
{
    // Any setting other than SHOW_PSI shows bar.
    const int32_t code = Db_getval(syst_mmiunits_pres) == SHOW_PSI ? UNITS_PSI : UNITS_BAR;
    Str_copy_dbcs(out, List_entry_text(UNITS_LIST, code), static_cast<int32_t>(size - 1));
    return out;
}
