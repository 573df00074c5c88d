/*
 * Keeps dependent data in step when counts, settings and types of the miscellaneous points,
 * conversions and overrides change. Every action does its work only when `written` is nonzero.
 * Count changes allocate or free points and preset the affected elements, setting changes raise
 * calculation requests on a controller, and the remaining actions clear, convert or fill in values
 * that depend on the one changed.
 */
#include "db/changes/chg_misc.h"

#include <cstdio>
#include <initializer_list>

#include "db/changes/chg_common.h"
#include "db/dbcalcorder.h"
#include "db/dbget.h"
#include "db/dbphrase.h"
#include "db/dbput.h"
#include "db/dbtypes.h"
#include "db/dbunits.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"
#include "kernel/util.h"

namespace {

// Relay output 1 uses bit 96 and output 64 uses bit 159, just below bit 160 of variable output 1.
// The two ranges stay apart only while relay outputs number 64 or fewer.
constexpr int32_t RO_REQUEST_BASE = 95;    // request bit 95 + r of relay output r
constexpr int32_t VO_REQUEST_BASE = 159;   // request bit 159 + v of variable output v
constexpr int32_t CONVERSIONS = 10;
constexpr int32_t UNITS_PSI = 1, UNITS_BAR = 2, UNITS_DEGF = 3, UNITS_DEGC = 4;
constexpr int32_t NAME_SIZE = 32;

bool Controller() { return unit_type == UNIT_TYPE_CONTROLLER; }

// Bits are counted from the start of the pending array, most significant bit first, so the array
// is addressed as bytes. Units other than a controller raise no request.
void Request(int32_t bit)
{
    if (Controller())
        Set_bit_msb(reinterpret_cast<uint8_t*>(&pv::dbsy_calc_pt_pending(0)), static_cast<uint32_t>(bit));
}

// Allocates (grown or unchanged) or frees (shrunk) each element of the count's range with its own
// put; returns the range.
void Count_points(PARM_CB_ARGS* args, int32_t point_pnum, int32_t* first, int32_t* last)
{
    *first = Count_range_first(args);
    *last = Count_range_last(args);
    const int32_t op = Point_op_for_count(args);
    for (int32_t i = *first; i <= *last; ++i)
        Db_putval(op, point_pnum, i);
}

}  // namespace

DB_STATUS Chg_mis_oi_count(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    int32_t first, last;
    Count_points(args, mis_oi, &first, &last);
    return DB_AOK;
}

DB_STATUS Chg_mis_si_count(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    int32_t first, last;
    Count_points(args, mis_si, &first, &last);
    return DB_AOK;
}

// The presets are cleared over the whole changed range, when growing and when shrinking, so an
// output that is added again later does not inherit an old control point, delay or minimum time.
DB_STATUS Chg_mis_ro_count(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    int32_t first, last;
    Count_points(args, mis_ro, &first, &last);
    for (int32_t i = first; i <= last; ++i)
        for (int32_t pnum : {mis_ro_oi_control_point, mis_ro_predelay, mis_ro_postdelay, mis_ro_min_offtime,
                             mis_ro_min_ontime, mis_ro_end_of_delay})
            Db_putval(0, pnum, i);
    return DB_AOK;
}

DB_STATUS Chg_mis_vo_count(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    int32_t first, last;
    Count_points(args, mis_vo, &first, &last);
    // These fields go back to their element defaults rather than to a fixed 0, again for added and
    // removed outputs alike.
    for (int32_t i = first; i <= last; ++i)
        for (int32_t pnum : {mis_vo_si_control_point, mis_vo_si_lo_limit, mis_vo_si_hi_limit, mis_vo_digi_override_ntype,
                             mis_vo_digi_override_point, mis_vo_digi_override_vdc, mis_vo_digi_override_state})
            Chg_element_default(pnum, i, 0, 0);
    return DB_AOK;
}

DB_STATUS Chg_movr_number_of_overrides(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    const int32_t old_count = Chg_old_num(args), new_count = Chg_new_num(args);
    // Only added overrides are named; going from 2 to 4 names numbers 3 and 4, and existing names
    // stay as they are.
    if (new_count > old_count) {
        const char* word = Db_phrase_text_of_name("Override", mmi_lang);
        for (int32_t i = old_count + 1; i <= new_count; ++i) {
            char name[NAME_SIZE];
            // The word is cut to 13 characters, so with the space and the number the name fits the
            // buffer; the English word stands in when no phrase is found.
            std::snprintf(name, sizeof name, "%.13s %d", word ? word : "Override", static_cast<int>(i));
            Db_puts(name, movr_name, i);
        }
    }
    // One ranged put covers all affected overrides, unlike Count_points, which puts each element
    // separately.
    Db_putval(Point_op_for_count(args), movr_oi_index, DB_IDX_RANGE, Count_range_first(args), Count_range_last(args));
    return DB_AOK;
}

DB_STATUS Chg_mis_control_point(PARM_CB_ARGS* args)
{
    if (args->written != 0)
        Db_rebuild_point_links();
    return DB_AOK;
}

DB_STATUS Chg_mis_ro_setting(PARM_CB_ARGS* args)
{
    if (args->written != 0)
        Request(RO_REQUEST_BASE + Chg_dim(args, DK_MISRO));
    return DB_AOK;
}

DB_STATUS Chg_mis_vo_setting(PARM_CB_ARGS* args)
{
    if (args->written != 0)
        Request(VO_REQUEST_BASE + Chg_dim(args, DK_MISVO));
    return DB_AOK;
}

// A point number has meaning only within its type, so a new type clears the chosen point.
DB_STATUS Chg_mis_vo_digi_override_ntype(PARM_CB_ARGS* args)
{
    if (args->written != 0)
        Db_putval(0, mis_vo_digi_override_point, Chg_dim(args, DK_MISVO));
    return DB_AOK;
}

// Finds the earliest end among the relay outputs in use, limited to the array size. An end of 0
// means no delay and is skipped: ends of 0, 500 and 300 give 300, and with no delay at all the
// result is 0.
DB_STATUS Chg_mis_ro_end_of_delay(PARM_CB_ARGS* args)
{
    if (args->written == 0 || !Controller())
        return DB_AOK;
    const int32_t count = pv::mis_ro_count() < MISC_RO_COUNT ? pv::mis_ro_count() : MISC_RO_COUNT;
    uint32_t next = 0;
    for (int32_t i = 0; i < count; ++i) {
        const auto end = static_cast<uint32_t>(pv::mis_ro_end_of_delay(i));
        if (end != 0 && (next == 0 || end < next))
            next = end;
    }
    pv::mis_ro_next_end_of_delay() = static_cast<int32_t>(next);
    // The result was assigned straight to the variable, bypassing the put routines, so the store
    // is reported separately.
    Chg_stored_directly(mis_ro_next_end_of_delay, 0);
    return DB_AOK;
}

DB_STATUS Chg_mis_ucs_point_type(PARM_CB_ARGS* args)
{
    if (args->written != 0)
        Db_putval(0, mis_ucs_bp_index, Chg_dim(args, DK_MISUC));
    return DB_AOK;
}

DB_STATUS Chg_mis_conv_count(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    const int32_t old_count = Chg_old_num(args), new_count = Chg_new_num(args);
    if (new_count <= old_count)
        return DB_AOK;
    // Growing from 0 gives all ten conversions their default names, whatever the new count;
    // growing from 3 to 5 touches only 4 and 5.
    const int32_t first = old_count == 0 ? 1 : old_count + 1;
    const int32_t last = old_count == 0 ? CONVERSIONS : new_count;
    for (int32_t i = first; i <= last && i <= CONVERSIONS; ++i)
        Chg_element_default(mis_conv_name, i, 0, 0);
    return DB_AOK;
}

DB_STATUS Chg_mis_conv_dbunits(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    const int32_t old_units = Chg_old_num(args), new_units = Chg_new_num(args);
    if (new_units == UNITS_BAR || new_units == UNITS_DEGC)
        return DB_VAL;   // a conversion stores psi or °F
    // With psi and °F on display, stored and displayed numbers are the same, so the limits need no
    // conversion.
    if (pv::syst_mmiunits_pres() == UNITS_PSI && pv::syst_mmiunits_temp() == UNITS_DEGF)
        return DB_AOK;
    const int32_t c = Chg_dim(args, DK_SICNV);
    // Each limit goes from its old stored unit to the display unit, and that number is then read
    // as the new unit, so the user keeps seeing the same figure. With bar and °C on display, 14.5
    // psi becomes about 1.0, which a change to °F stores as 33.8.
    for (int32_t pnum : {mis_conv_min_value, mis_conv_max_value}) {
        float v = Db_getfval(pnum, c);
        if (old_units == UNITS_PSI)
            v = Units_to_display(v, DBT_F2PSI);
        else if (old_units == UNITS_DEGF)
            v = Units_to_display(v, DBT_F2DEGF);
        if (new_units == UNITS_PSI)
            v = Units_from_display(v, DBT_F2PSI);
        else if (new_units == UNITS_DEGF)
            v = Units_from_display(v, DBT_F2DEGF);
        Db_putfval(v, pnum, c);
    }
    return DB_AOK;
}

// Only a write of 1 acts, selecting each configured zone for this override; writing 0 leaves the
// selections as they are. The zone count is capped at the size of the zone dimension to keep the
// index in range.
DB_STATUS Chg_movr_all_zones_enable(PARM_CB_ARGS* args)
{
    if (args->written == 0 || Chg_new_num(args) != 1)
        return DB_AOK;
    const int32_t o = Chg_dim(args, DK_MOVR);
    const int32_t zones = pv::lite_num_of_zones() < dim_kind[DK_LZ].count ? pv::lite_num_of_zones() : dim_kind[DK_LZ].count;
    for (int32_t z = 1; z <= zones; ++z)
        Db_putval(1, movr_zones_selected, o, z);
    return DB_AOK;
}

// Works like the zone action, with the number of air handlers capped by its own dimension.
DB_STATUS Chg_movr_all_units_enable(PARM_CB_ARGS* args)
{
    if (args->written == 0 || Chg_new_num(args) != 1)
        return DB_AOK;
    const int32_t o = Chg_dim(args, DK_MOVR);
    const int32_t units = pv::hvac_num_of_ahu() < dim_kind[DK_AH].count ? pv::hvac_num_of_ahu() : dim_kind[DK_AH].count;
    for (int32_t a = 1; a <= units; ++a)
        Db_putval(1, movr_units_selected, o, a);
    return DB_AOK;
}
