#include "screens/refr/webputs.h"

#include "db/dbget.h"
#include "db/dbput.h"
#include "db/parmdef.h"
#include "db_gen/param_values.h"
#include "db_gen/parm_table.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "format/plant_walks.h"
#include "format/point_formats.h"
#include "kernel/kvars.h"
#include "Mmi/phrases.h"
#include "db/dbpoint.h"
#include "db/dispname.h"
#include "kernel/text.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/refr/refrputs.h"
#include "web/engine/item_callbacks.h"
#include "web/common/object_texts.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace {
constexpr int32_t RACKS = DIM_SIZE_RK;
constexpr int32_t RACK_SLOTS = DIM_SIZE_SG;
constexpr int32_t GROUPS_MAX = DIM_SIZE_SG;
constexpr int32_t FANS_PAIRED = 1;
constexpr int32_t TARGET_RATE_OF_CHANGE = 1;
constexpr int32_t MODE_RATE_OF_CHANGE = 1;
constexpr int32_t MODE_NEUTRAL_ZONE = 3;
// Why a rack count is refused that needs more suction groups than are free (free groups, the most
// racks there can be).
constexpr const char* NO_FREE_GROUPS_TEXT = "Not enough free suction groups: %d free, at most %d racks";

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// The suction group that rack `rack` lists at position `slot`, 0 for none.
int32_t Group_at(int32_t rack, int32_t slot)
{
    if (!In(rack, 1, RACKS) || !In(slot, 1, RACK_SLOTS))
        return 0;
    const int32_t sg = pv::refr_sctn_grp_index(rack - 1, slot - 1);
    return In(sg, 1, dim_kind[DK_SG].count) ? sg : 0;
}

// The rack a rack row stands for: the rack whose number the row carries (index2), when it is one of
// the plant's existing racks; 0 otherwise.  A row read before the racks changed still names its own
// rack, so a write through it never reaches another one.
int32_t Row_rack(const FIELD_CTX* f) { return Rack_exists(f->index2) ? f->index2 : 0; }


bool Rack_has_digit_id()
{
    for (int32_t r = 1; r <= RACKS; ++r) {
        char id[4] = "";
        if (!Db_getval(refr_rack_exists, r))
            continue;
        Db_gets(id, refr_racks_id, r);
        if (std::isdigit(static_cast<unsigned char>(id[0])))
            return true;
    }
    return false;
}

// The id a rack takes by default, as a new rack gets it: its letter by place, or its digit where
// the racks are named by digits.
char Rack_default_id(int32_t rack)
{
    return static_cast<char>((Rack_has_digit_id() ? '0' : 'A') + rack - 1);
}
}  // namespace

int32_t Put_rack_count(FIELD_CTX* f)
{
    const int32_t count = f->ival;
    if (!In(count, 0, RACKS))
        return Web_put_refused();
    // The racks are counted as they exist, not by their places: a rack that lost its groups
    // leaves a free place among them.
    int32_t existing = 0;
    for (int32_t r = 1; r <= RACKS; ++r)
        existing += Db_getval(refr_rack_exists, r) ? 1 : 0;
    if (count > existing) {
        // Each new rack takes one suction group: the whole change is checked before anything is
        // stored, so a count that cannot be reached leaves the racks as they were and says why.
        const int32_t free_groups = GROUPS_MAX - Db_getval(refr_num_of_sctn_groups);
        if (count - existing > free_groups) {
            std::snprintf(item_put_msg, sizeof item_put_msg, NO_FREE_GROUPS_TEXT, static_cast<int>(free_groups),
                          static_cast<int>(existing + (free_groups > 0 ? free_groups : 0)));
            item_put_msg_kind = MSG_KIND_PLAIN;
            return Web_put_refused();
        }
        // New racks take the first free places until the count is reached.
        const bool digits = Rack_has_digit_id();
        for (int32_t r = 1; r <= RACKS && existing < count; ++r) {
            if (Db_getval(refr_rack_exists, r))
                continue;
            // Its letter (or digit) by place, or the first no other rack shows: a rack that took
            // the new place's letter keeps it alone.
            const char first = digits ? '0' : 'A', last = digits ? '9' : 'Z';
            char id[2] = {static_cast<char>(first + r - 1), '\0'};
            for (char c = first; Rack_showing_id(r, id) != 0 && c <= last; ++c)
                id[0] = c;
            Gl_puts(id, refr_racks_id, r);
            Gl_putval(1, refr_num_of_sctn_grps_per_rack, r);
            ++existing;
        }
    } else {
        // The existing racks past the first `count` of them go, the last first.
        for (int32_t r = RACKS; r >= 1 && existing > count; --r)
            if (Db_getval(refr_rack_exists, r)) {
                Gl_putval(0, refr_num_of_sctn_grps_per_rack, r);
                --existing;
            }
    }
    return Web_put_outcome(0);
}

int32_t Put_circuit_count(FIELD_CTX* f)
{
    const int32_t sg = Group_at(Row_rack(f), f->width);
    if (sg == 0)
        return Web_put_refused();
    return Web_put_outcome(Gl_putval(f->ival, rfct_num_of_circuits, sg));
}

int32_t Put_unloader_pct(FIELD_CTX* f)
{
    return Web_put_outcome(Gl_putval(f->ival, rfcp_unld_pct, Field_selection_dim(f, DK_SG), static_cast<int32_t>(f->index1),
                             static_cast<int32_t>(f->index2)));
}

// A row of a setting of a whole rack, or of a group at a position of the rack (width): stored for
// the rack the row carries and no other, and refused when that rack (or the group at that
// position) no longer exists.
int32_t Put_rack_row(FIELD_CTX* f)
{
    const int32_t rack = Row_rack(f);
    const int32_t sg = f->width != 0 ? Group_at(rack, f->width) : 0;
    if (rack == 0 || (f->width != 0 && sg == 0) || !f->selection)
        return Web_put_refused();
    (*f->selection)[DK_RK] = rack;
    if (sg != 0)
        (*f->selection)[DK_SG] = sg;
    // The stored element is taken from the vector: the group's place for a group row, else the rack.
    const uint16_t keep = f->index2;
    f->index2 = f->width;
    const int32_t status = Put_field_value(f);
    f->index2 = keep;
    return status;
}

int32_t Put_rack_id_row(FIELD_CTX* f)
{
    const int32_t rack = Row_rack(f);
    if (rack == 0 || f->pnum != refr_racks_id)
        return Web_put_refused();
    const char* typed = f->value_raw;
    while (*typed == ' ')
        ++typed;
    if (*typed == '\0') {
        const char id[2] = {Rack_default_id(rack), '\0'};
        Str_copy_bounded(f->value_raw, id, VALUE_RAW_SIZE - 1);
        Str_copy_bounded(f->value_text, id, VALUE_TEXT_SIZE - 1);
    }
    // The id another rack shows (its own, or its letter while it has none) is taken.
    if (const int32_t other = Rack_showing_id(rack, f->value_raw)) {
        const char id[2] = {Rack_name_letter(other), '\0'};
        std::snprintf(item_put_msg, sizeof item_put_msg, RACK_ID_TAKEN_TEXT, static_cast<int>(other), id);
        item_put_msg_kind = MSG_KIND_PLAIN;
        return Web_put_refused();
    }
    return Put_rack_row(f);
}

int32_t Put_sctn_grp_row(FIELD_CTX* f) { return f->width == 0 ? Web_put_refused() : Put_rack_row(f); }

int32_t Put_fan_monitoring_row(FIELD_CTX* f)
{
    const int32_t rack = Field_selection_dim(f, DK_RK);
    // Proofs by pairs on fans that are not paired would allocate no input a fan failure could
    // reach: refused with the reason, and the monitoring stays as it was.
    if (f->ival == FANS_PAIRED && !Condenser_fans_paired(rack)) {
        item_put_msg_kind = MSG_KIND_PLAIN;
        std::snprintf(item_put_msg, sizeof item_put_msg, "%s", PAIRED_PROOFS_NEED_PAIRED_FANS_TEXT);
        return Web_put_refused();
    }
    const uint16_t keep = f->index2;
    f->index2 = 0;
    const int32_t status = Put_field_value(f);
    f->index2 = keep;
    return status;
}

int32_t Put_cond_target_mode(FIELD_CTX* f)
{
    const int32_t mode = f->ival == TARGET_RATE_OF_CHANGE ? MODE_RATE_OF_CHANGE : MODE_NEUTRAL_ZONE;
    return Web_put_outcome(Gl_putval(mode, rfcd_target_mode, Field_selection_dim(f, DK_RK)));
}

int32_t Put_leak_monitor(FIELD_CTX* f)
{
    const int32_t sg = Field_selection_dim(f, DK_SG), ct = Field_selection_dim(f, DK_CT);
    if (!In(sg, 1, dim_kind[DK_SG].count) || !In(ct, 1, dim_kind[DK_CT].count))
        return Web_put_refused();
    if (f->ival == Db_getval(rfct_leak_monitor, sg, ct))
        return Web_put_outcome(0);
    const int32_t status = Put_field_value(f);
    if (status != 0)
        return status;
    (*f->selection)[DK_LEAK] = f->ival;
    return Web_put_outcome(Gl_putval(0, rfct_leak_zone_monitor, sg, ct));
}

int32_t Put_leak_zone(FIELD_CTX* f)
{
    const int32_t sg = Field_selection_dim(f, DK_SG), ct = Field_selection_dim(f, DK_CT);
    if (!In(sg, 1, dim_kind[DK_SG].count) || !In(ct, 1, dim_kind[DK_CT].count))
        return Web_put_refused();
    const int32_t leak = Db_getval(rfct_leak_monitor, sg, ct);
    const bool enabled = In(leak, 1, dim_kind[DK_LEAK].count) && In(f->ival, 1, dim_kind[DK_ZONE].count) &&
                         Db_getval(glob_leak_monitor_zone, leak, f->ival) != 0;
    if (f->ival != 0 && !enabled)
        return Web_put_refused();
    return Put_field_value(f);
}

int32_t Put_leak_cutin_cutout(FIELD_CTX* f) { return Put_field_value(f); }

// ---------------------------------------------------------------------------------------------
// Circuit gets.

namespace {
constexpr uint32_t CTRL_METHOD_PHRASES[] = {FPH_Min_Temp, FPH_Max_Temp, FPH_Average};
constexpr uint32_t TERM_METHOD_PHRASES[] = {FPH_All, FPH_Any, FPH_Average, FPH_One_to_one};
constexpr int32_t TERM_TYPE_ANALOG = 0;
constexpr int32_t TERM_TYPE_DIGITAL = 2;
constexpr float DOOR_INPUT_FULL = 5.0f;
constexpr int32_t PERCENT = 100;
constexpr float PPM_PER_INPUT_UNIT = 10.0f;
constexpr size_t NAME_TEXT_SIZE = 64;

struct CIRCUIT {
    int32_t sg, ct;
};

CIRCUIT Circuit_of(const FIELD_CTX* f)
{
    const int32_t sg = Field_selection_dim(f, DK_SG), ct = Field_selection_dim(f, DK_CT);
    if (!In(sg, 1, dim_kind[DK_SG].count) || !In(ct, 1, dim_kind[DK_CT].count))
        return {0, 0};
    return {sg, ct};
}

// The name of the point that a point parameter of the circuit holds for sensor n, "" when n is
// outside the table.
void Point_name(char* out, size_t size, int32_t name_pnum, int32_t point_pnum, CIRCUIT c, int32_t n)
{
    out[0] = '\0';
    if (c.sg == 0 || !In(n, 1, dim_kind[DK_CA].count))
        return;
    const int32_t point = Db_getval(point_pnum, c.sg, c.ct, n);
    if (point < 1)
        return;
    char name[NAME_TEXT_SIZE] = "";
    Db_gets(name, name_pnum, DB_IDX_POINT, point);
    Str_copy_dbcs(out, name, static_cast<int32_t>(size - 1));
}

void Method_value(FIELD_CTX* f, int32_t method)
{
    f->ival = method;
    f->value_kind = VK_INT;
    f->min = 0;
}

// A float saturated into an int32_t; NaN gives 0.
int32_t Saturated(float v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0f)
        return INT32_MAX;
    if (v <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

// A circuit row read from one of two parameters: the alternate one while the circuit runs on
// its dual-temperature input.
void Dual_temperature_value(FIELD_CTX* f, int32_t normal, int32_t alternate)
{
    const CIRCUIT c = Circuit_of(f);
    bool dual = false;
    if (c.sg != 0 && Db_getval(rfct_dual_temp_enable, c.sg, c.ct) != 0) {
        const int32_t point = Db_getval(rfct_dual_temp, c.sg, c.ct);
        dual = point >= 1 && Db_getval(digi_current_value, DB_IDX_POINT, point) != 0;
    }
    const uint16_t keep = f->pnum;
    f->pnum = static_cast<uint16_t>(dual ? alternate : normal);
    Get_field_value(f);
    f->pnum = keep;
    if (f->unit_code != 0)
        Temperature_units_text(f->unit_text, sizeof f->unit_text);
}
}  // namespace

void Get_ctrl_sensor_text(FIELD_CTX* f)
{
    const CIRCUIT c = Circuit_of(f);
    const int32_t method = c.sg ? Db_getval(rfct_temp_cntl_method, c.sg, c.ct) : 0;
    Method_value(f, method);
    if (In(method, 0, static_cast<int32_t>(std::size(CTRL_METHOD_PHRASES)) - 1)) {
        Str_copy_dbcs(f->value_raw, Phrase_text(CTRL_METHOD_PHRASES[method]), VALUE_RAW_SIZE - 1);
        return;
    }
    const int32_t sensor = method - static_cast<int32_t>(std::size(CTRL_METHOD_PHRASES)) + 1;
    if (c.sg == 0 || sensor > Db_getval(rfct_num_of_sensors_per_circ, c.sg, c.ct)) {
        f->value_raw[0] = '\0';
        return;
    }
    Point_name(f->value_raw, VALUE_RAW_SIZE, anlg_name, rfct_case_temp, c, sensor);
}

void Get_defrost_term_text(FIELD_CTX* f)
{
    const CIRCUIT c = Circuit_of(f);
    const int32_t method = c.sg ? Db_getval(rfct_defr_term_method, c.sg, c.ct) : 0;
    Method_value(f, method);
    if (In(method, 0, static_cast<int32_t>(std::size(TERM_METHOD_PHRASES)) - 1)) {
        Str_copy_dbcs(f->value_raw, Phrase_text(TERM_METHOD_PHRASES[method]), VALUE_RAW_SIZE - 1);
        return;
    }
    const int32_t sensor = method - static_cast<int32_t>(std::size(TERM_METHOD_PHRASES)) + 1;
    const int32_t type = c.sg ? Db_getval(rfct_defr_term_type, c.sg, c.ct) : 0;
    if (type == TERM_TYPE_ANALOG)
        Point_name(f->value_raw, VALUE_RAW_SIZE, anlg_name, rfct_anlg_defr_term, c, sensor);
    else if (type == TERM_TYPE_DIGITAL)
        Point_name(f->value_raw, VALUE_RAW_SIZE, digi_name, rfct_digi_defr_term, c, sensor);
    else
        Point_name(f->value_raw, VALUE_RAW_SIZE, anlg_name, rfct_case_temp, c, sensor);
}

void Get_leak_monitor_text(FIELD_CTX* f)
{
    const CIRCUIT c = Circuit_of(f);
    const int32_t detector = c.sg ? Db_getval(rfct_leak_monitor, c.sg, c.ct) : 0;
    Method_value(f, detector);
    f->value_raw[0] = '\0';
    if (detector == 0) {
        Str_copy_dbcs(f->value_raw, Phrase_text(FPH_None), VALUE_RAW_SIZE - 1);
        return;
    }
    if (!In(detector, 1, dim_kind[DK_LEAK].count))
        return;
    char name[NAME_TEXT_SIZE] = "";
    Db_gets(name, glob_leak_name, detector);
    Str_copy_dbcs(f->value_raw, name, VALUE_RAW_SIZE - 1);
}

void Get_target_temp(FIELD_CTX* f) { Dual_temperature_value(f, rfct_target_temp, rfct_alt_target_temp); }
void Get_temp_range(FIELD_CTX* f) { Dual_temperature_value(f, rfct_temp_range, rfct_alt_temp_range); }

void Get_door_pct(FIELD_CTX* f)
{
    const CIRCUIT c = Circuit_of(f);
    const int32_t ca = Field_selection_dim(f, DK_CA) > 0 ? Field_selection_dim(f, DK_CA) : 1;
    const int32_t point = c.sg && In(ca, 1, dim_kind[DK_CA].count) ? Db_getval(rfct_door_position, c.sg, c.ct, ca) : 0;
    float input = point >= 1 ? Db_getfval(anlg_current_value, DB_IDX_POINT, point) : 0.0f;
    if (std::isnan(input) || input < 0.0f)
        input = 0.0f;
    if (input > DOOR_INPUT_FULL)
        input = DOOR_INPUT_FULL;
    f->ival = Saturated(input * PERCENT / DOOR_INPUT_FULL);
    f->value_kind = VK_INT;
    std::snprintf(f->value_raw, sizeof f->value_raw, "%d%%", static_cast<int>(f->ival));
}

void Get_leak_ppm(FIELD_CTX* f)
{
    const CIRCUIT c = Circuit_of(f);
    const int32_t detector = c.sg ? Db_getval(rfct_leak_monitor, c.sg, c.ct) : 0;
    int32_t ppm = 0;
    if (In(detector, 1, dim_kind[DK_LEAK].count)) {
        if (Db_getval_of<glob_leak_type>(detector) == GLOB_LEAK_TYPE_HGM) {
            const int32_t zone = Db_getval(rfct_leak_zone_monitor, c.sg, c.ct);
            if (In(zone, 1, dim_kind[DK_ZONE].count))
                ppm = Db_getval(glob_leak_zone_ppm, detector, zone);
        } else {
            const int32_t point = Db_getval(glob_leak_detect, detector);
            if (point >= 1)
                ppm = Saturated(Db_getfval(anlg_current_value, DB_IDX_POINT, point) * PPM_PER_INPUT_UNIT);
        }
    }
    f->ival = ppm;
    f->value_kind = VK_INT;
    std::snprintf(f->value_raw, sizeof f->value_raw, "%d%s", static_cast<int>(ppm), Phrase_text(FPH_ppm));
}

// ---------------------------------------------------------------------------------------------
// Condenser fans.

namespace {
constexpr int32_t SENSOR_DISCHARGE_PSI = 1;
constexpr int32_t SENSOR_DISCHARGE_PSI_2 = 4;

bool Discharge_pressure_sensor(int32_t rk)
{
    if (!In(rk, 1, dim_kind[DK_RK].count))
        return false;
    const int32_t sensor = Db_getval(rfcd_cntl_sensor_type, rk);
    return sensor == SENSOR_DISCHARGE_PSI || sensor == SENSOR_DISCHARGE_PSI_2;
}

int32_t Put_fan_setting(FIELD_CTX* f, int32_t pressure, int32_t drop_leg)
{
    const uint16_t keep = f->pnum;
    f->pnum = static_cast<uint16_t>(Discharge_pressure_sensor(Field_selection_dim(f, DK_RK)) ? pressure : drop_leg);
    const int32_t status = Put_field_value(f);
    f->pnum = keep;
    return status;
}
}  // namespace

int32_t Put_fan_cutin_sp(FIELD_CTX* f) { return Put_fan_setting(f, rfcd_fan_ci_sp, rfcd_fan_ci_sp_dleg); }
int32_t Put_fan_cutout_sp(FIELD_CTX* f) { return Put_fan_setting(f, rfcd_fan_co_sp, rfcd_fan_co_sp_dleg); }
