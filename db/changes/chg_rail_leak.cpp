// Change actions of the anti-sweat rail heaters, the refrigerant leak detectors, the global alarm
// relays and the case alarm settings that field nodes and points keep a copy of.  Each keeps the
// I/O points of its feature in step with the configuration: a feature switched on or a count
// grown gets its points, a feature switched off or a count shrunk gives them back.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "db/changes/chg_common.h"
#include "db/changes/chg_refr_util.h"
#include "db/changes/chg_services.h"
#include "db/dbget.h"
#include "db/dbphrase.h"
#include "db/dbput.h"
#include "db_gen/param_values.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"

namespace {
// Rail heat.
constexpr int32_t RAIL_METHOD_CALCULATED = 1, RAIL_METHOD_SENSOR = 2;
// Starting setpoints and duty cycles of relay 1 only; each later relay copies the relay before it.
constexpr double RAIL_FIRST_DEW_SPOINT = 45.0, RAIL_FIRST_DEW_SPOINT2 = 25.0;
constexpr int32_t RAIL_FIRST_DUTY = 0, RAIL_FIRST_DUTY2 = 100;

// Leak detection: the detectors, the zones one detector watches and its shunt relays.
constexpr int32_t LEAK_DETECTORS = DIM_SIZE_LEAK, LEAK_ZONES = DIM_SIZE_ZONE, LEAK_SHUNTS = DIM_SIZE_SHNT;
constexpr int32_t LEAK_SCALED_FULL_SCALE = 3000;
// Limits the phrase, not the whole name: the space and detector number are added after the cut, so
// a long translation can't push the number out.
constexpr int32_t LEAK_NAME_PHRASE_CHARS = 13;
constexpr int32_t NAME_BUFFER = 64;
const char* const PHRASE_LEAK_ENGLISH = "Leak";
const char* const PHRASE_ZONE_ENGLISH = "Zone";

// Writes an allocate or free request, not a point number, to the point parameter pnum. The indices
// that follow are one-based, and a parameter without dimensions takes none.
template <class... I>
void Mark(bool allocate, int32_t pnum, I... idx)
{
    Db_putval(allocate ? DB_POINT_ALLOCATE : DB_POINT_FREE, pnum, idx...);
}

// ---- Rail heat ----

bool Rail_in_use() { return pv::rail_relay_count() > 0 || pv::rail_use_adaptive() != 0; }

// The input points of the dewpoint method while rail heat is in use; none otherwise.
void Rail_inputs_update()
{
    // Every input gets either an allocate or a free, so one call settles all three whatever the
    // earlier settings were. With the sensor method only rail_dewpoint is held; with the
    // calculated method and HVAC humidity in use, only rail_temperature.
    const bool on = Rail_in_use();
    const int32_t m = pv::rail_dewpoint_method();
    Mark(on && m == RAIL_METHOD_SENSOR, rail_dewpoint);
    Mark(on && m == RAIL_METHOD_CALCULATED && pv::rail_use_hvac_hum() == 0, rail_humidity);
    Mark(on && m == RAIL_METHOD_CALCULATED, rail_temperature);
}

// ---- Leak detection ----

const char* Phrase_or(const char* name, const char* english)
{
    const char* t = Db_phrase_text_of_name(name, mmi_lang);
    // An empty phrase counts as missing, so a name never starts with a blank where the word
    // belongs.
    return t && *t ? t : english;
}

// The text cut to what the element holds (its size less the terminator).
void Put_text_cut(char* text, int32_t pnum, int32_t i1, int32_t i2)
{
    const int32_t di = Db_parm_index(pnum);
    if (di < 0)
        return;
    // The test for 0 keeps the unsigned subtraction from wrapping to a huge room. An element of 16
    // bytes leaves room for 15 characters.
    const size_t room = parm_def[di].elem_size > 0 ? parm_def[di].elem_size - 1u : 0u;
    // Cuts the caller's own buffer in place. The terminator is written only when the text is
    // longer than the room, so the write stays inside the text.
    if (std::strlen(text) > room)
        text[room] = '\0';
    // Indices are one-based, so an i2 of 0 means the parameter has a single dimension, as for a
    // detector name.
    if (i2 > 0)
        Db_puts(text, pnum, i1, i2);
    else
        Db_puts(text, pnum, i1);
}

// Zone z of detector i named "<detector>:<Zone> z" for every zone.
void Name_zones(int32_t i, const char* detector_name)
{
    const char* zone = Phrase_or("Zone", PHRASE_ZONE_ENGLISH);
    for (int32_t z = 1; z <= LEAK_ZONES; ++z) {
        char name[NAME_BUFFER];
        // Detector name "Leak 2" and zone 3 give "Leak 2:Zone 3". A result longer than the buffer
        // is truncated here, before Put_text_cut fits it to the element.
        std::snprintf(name, sizeof name, "%s:%s %d", detector_name, zone, static_cast<int>(z));
        Put_text_cut(name, glob_zone_name, i, z);
    }
}

bool Leak_ok(int32_t i) { return i >= 1 && i <= LEAK_DETECTORS; }

// The I/O point of a case, 0 for a case outside the tables.
int32_t Case_point(int32_t pnum, const DIMS_VECTOR& v)
{
    // Checks the indices before the table is read; the caller takes the 0 to mean there is nowhere
    // to copy to.
    if (!Rf_circuit_ok(v[DK_SG], v[DK_CT]) || v[DK_CA] < 1 || v[DK_CA] > RF_CASES)
        return 0;
    return Db_getval(pnum, v[DK_SG], v[DK_CT], v[DK_CA]);
}

// One copied setting: the parameter that changes, the parameter holding the case's I/O point, and
// the parameter that takes the value, indexed by that point and not by group, circuit and case.
struct CASE_COPY {
    int32_t setting, point, copy;
};
constexpr CASE_COPY CASE_COPIES[] = {
    {rf59_monitor_disc_b_enable, rf59_addr, boot_data_1455},
    {rf59_monitor_disc_c_enable, rf59_addr, boot_data_1456},
    {almr_hi_case_temp, rfct_case_temp, boot_data_7161},
    {almr_lo_case_temp, rfct_case_temp, boot_data_7162},
    {almr_lo_case_dual, rfct_case_temp, boot_data_7173},
    {almr_hi_case_dual, rfct_case_temp, boot_data_7174},
    {almr_box_door_open, rfct_box_door, boot_data_7176},
    {almr_box_door_position, rfct_door_position, boot_data_7177},
};
}  // namespace

// ---- Rail heat ------------------------------------------------------------------------------------

DB_STATUS Chg_rail_relay_count(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    const int32_t old = Chg_old_num(args), now = Chg_new_num(args);
    if (now == 0)
        for (int32_t p : {rail_dewpoint, rail_humidity, rail_temperature})
            Mark(false, p);
    // Only the step from no relays to some sets the method. It is forced so that the method's
    // action runs and allocates the inputs even if the method was already the calculated one; this
    // action allocates only relay points itself.
    if (now != 0 && old == 0)
        Db_forceval(RAIL_METHOD_CALCULATED, rail_dewpoint_method);
    // Must run upwards, because each new relay copies its predecessor. Growing from 0 to 3 gives
    // relay 1 the starting values, then 2 copies 1 and 3 copies 2; growing from 2 to 3 copies
    // relay 2 as it is now set. A shrink skips the loop.
    for (int32_t i = old + 1; i <= now; ++i) {
        if (i == 1) {
            Db_putfval(RAIL_FIRST_DEW_SPOINT, rail_dew_spoint, i);
            Db_putfval(RAIL_FIRST_DEW_SPOINT2, rail_dew_spoint2, i);
            Db_putval(RAIL_FIRST_DUTY, rail_duty_cycle, i);
            Db_putval(RAIL_FIRST_DUTY2, rail_duty_cycle2, i);
            continue;
        }
        Db_putfval(Db_getfval(rail_dew_spoint, i - 1), rail_dew_spoint, i);
        Db_putfval(Db_getfval(rail_dew_spoint2, i - 1), rail_dew_spoint2, i);
        Db_putval(Db_getval(rail_duty_cycle, i - 1), rail_duty_cycle, i);
        Db_putval(Db_getval(rail_duty_cycle2, i - 1), rail_duty_cycle2, i);
    }
    Chg_range(Point_op_for_count(args), rail_heat_relay, Count_range_first(args), Count_range_last(args));
    return DB_AOK;
}

DB_STATUS Chg_rail_dewpoint_method(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    const int32_t m = Chg_new_num(args);
    // Cleared before the inputs are updated; the HVAC humidity choice matters only to the
    // calculated method.
    if (m == RAIL_METHOD_SENSOR)
        Db_putval(0, rail_use_hvac_hum);
    // Any other method value leaves the input points as they are.
    if (m == RAIL_METHOD_CALCULATED || m == RAIL_METHOD_SENSOR)
        Rail_inputs_update();
    return DB_AOK;
}

DB_STATUS Chg_rail_use_adaptive(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    if (Chg_new_num(args) != 0)
        Db_putval(0, rail_relay_count);
    // Has to follow the write of the relay count: a count going to 0 frees all three inputs, and
    // this call then gives back those that adaptive control needs.
    Rail_inputs_update();
    return DB_AOK;
}

DB_STATUS Chg_rail_use_hvac_hum(PARM_CB_ARGS* args)
{
    if (args->written != 0)
        Rail_inputs_update();
    return DB_AOK;
}

// ---- Leak detection and the global relays ------------------------------------------------------

DB_STATUS Chg_glob_leak_number_of_detectors(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    const int32_t old = Chg_old_num(args), now = Chg_new_num(args);
    const char* leak = Phrase_or("Leak", PHRASE_LEAK_ENGLISH);
    // Only the added detectors are named and given a point: from 2 to 4, detectors 3 and 4. Names
    // already set on detectors 1 and 2 stay.
    for (int32_t i = old + 1; i <= now && i <= LEAK_DETECTORS; ++i) {
        char name[NAME_BUFFER];
        std::snprintf(name, sizeof name, "%.*s %d", LEAK_NAME_PHRASE_CHARS, leak, static_cast<int>(i));
        Put_text_cut(name, glob_leak_name, i, 0);
        Db_putval(DB_POINT_ALLOCATE, glob_leak_detect, i);
    }
    for (int32_t i = now + 1; i <= old && i <= LEAK_DETECTORS; ++i) {
        Db_putdefault(glob_leak_refrig_type, i);
        // The pv accessors count from 0 and the Db_ calls from 1, so both forms here mean detector
        // i.
        if (pv::glob_leak_type(i - 1) == GLOB_LEAK_TYPE_HGM) {
            // Resetting the type runs its action, which frees the zone and ppm points of the HGM
            // type. As i is now beyond the detector count, that action stops before it allocates
            // anything.
            Db_putdefault(glob_leak_type, i);
            Db_putdefault(glob_leak_scale, i);
            Db_putdefault(glob_leak_system_error, i);
            for (int32_t z = 1; z <= LEAK_ZONES; ++z)
                Db_putdefault(glob_leak_monitor_zone, i, z);
        } else {
            Db_putval(DB_POINT_FREE, glob_leak_detect, i);
        }
    }
    return DB_AOK;
}

DB_STATUS Chg_glob_leak_name(PARM_CB_ARGS* args)
{
    const int32_t i = Chg_dim(args, DK_LEAK);
    if (args->written == 0 || !Leak_ok(i))
        return DB_AOK;
    char name[NAME_BUFFER] = {};
    Db_gets(name, glob_leak_name, i);
    name[sizeof name - 1] = '\0';
    // Zone names embed the detector name, so renaming a detector rewrites all of its zone names,
    // including any edited by hand.
    Name_zones(i, name);
    return DB_AOK;
}

DB_STATUS Chg_glob_leak_type(PARM_CB_ARGS* args)
{
    const int32_t i = Chg_dim(args, DK_LEAK);
    if (args->written == 0 || !Leak_ok(i))
        return DB_AOK;
    const GLOB_LEAK_TYPE old = Chg_old_of<glob_leak_type>(args);
    const GLOB_LEAK_TYPE now = Chg_new_of<glob_leak_type>(args);
    // The old type's points are freed before the count is checked, so a detector beyond the count
    // still gives its points back.
    if (old == GLOB_LEAK_TYPE_HGM) {
        Mark(false, glob_leak_yoko_zone, i);
        Mark(false, glob_leak_yoko_ppm, i);
    } else {
        Mark(false, glob_leak_detect, i);
    }
    if (i > pv::glob_leak_number_of_detectors())
        return DB_AOK;
    if (now == GLOB_LEAK_TYPE_HGM) {
        // An HGM detector runs without an alarm relay or shunt relays; writing 0 lets the actions
        // of these two settings free their points.
        Db_putval(0, glob_leak_alarm_relay_enable, i);
        Db_putval(0, glob_leak_num_of_shunt_relay, i);
        Mark(true, glob_leak_yoko_zone, i);
        Mark(true, glob_leak_yoko_ppm, i);
        return DB_AOK;
    }
    // Other types keep the scale they have.
    if (now == GLOB_LEAK_TYPE_IR_F4_R)
        Db_putval(LEAK_SCALED_FULL_SCALE, glob_leak_scale, i);
    Mark(true, glob_leak_detect, i);
    return DB_AOK;
}

DB_STATUS Chg_glob_leak_system_error(PARM_CB_ARGS* args)
{
    const int32_t i = Chg_dim(args, DK_LEAK);
    if (args->written != 0 && Leak_ok(i))
        Mark(Chg_new_num(args) == 1, glob_leak_sys_error, i);
    return DB_AOK;
}

DB_STATUS Chg_glob_leak_monitor_zone(PARM_CB_ARGS* args)
{
    const int32_t i = Chg_dim(args, DK_LEAK), z = Chg_dim(args, DK_ZONE);
    if (Leak_ok(i) && z >= 1 && z <= LEAK_ZONES)
        Chg_odp_list_update(Chg_new_num(args) != 0 ? ODP_LIST_ADD : ODP_LIST_REMOVE, glob_leak_zone_ppm, i, z);
    return DB_AOK;
}

DB_STATUS Chg_glob_leak_alarm_relay_enable(PARM_CB_ARGS* args)
{
    const int32_t i = Chg_dim(args, DK_LEAK);
    if (args->written != 0 && Leak_ok(i))
        Mark(Chg_new_num(args) == 1, glob_leak_alarm_relay, i);
    return DB_AOK;
}

DB_STATUS Chg_glob_leak_num_of_shunt_relay(PARM_CB_ARGS* args)
{
    const int32_t i = Chg_dim(args, DK_LEAK);
    if (args->written == 0 || !Leak_ok(i))
        return DB_AOK;
    const int32_t old = Chg_old_num(args), now = Chg_new_num(args);
    // From 1 to 3 allocates shunts 2 and 3; from 3 to 1 frees the same two. The detector index
    // goes after the bounds of the range.
    if (now > old)
        Chg_range(DB_POINT_ALLOCATE, glob_leak_shunt_relay, old + 1, now > LEAK_SHUNTS ? LEAK_SHUNTS : now, i);
    else
        Chg_range(DB_POINT_FREE, glob_leak_shunt_relay, now + 1, old, i);
    return DB_AOK;
}

DB_STATUS Chg_glob_oab_enable_oi_needed(PARM_CB_ARGS* args)
{
    const int32_t i = Chg_dim(args, DK_ALRLY);
    if (args->written != 0 && i >= 1)
        Mark(Chg_new_num(args) == 1, glob_oab_enable_oi, i);
    return DB_AOK;
}

// ---- Case alarm settings copied to the field node or point ------------------------------------------

DB_STATUS Chg_case_alarm_copy(PARM_CB_ARGS* args)
{
    if (args->written == 0 || !args->dims)
        return DB_AOK;
    for (const CASE_COPY& c : CASE_COPIES) {
        if (c.setting != args->pnum)
            continue;
        const int32_t at = Case_point(c.point, *args->dims);
        // A case without an assigned point has nowhere to keep the copy, so the setting is stored
        // but not passed on.
        if (at != 0)
            Db_putval(Chg_new_num(args), c.copy, DB_IDX_POINT, at);
    }
    return DB_AOK;
}
