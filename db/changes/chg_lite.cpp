// Change actions of the lighting, energy-meter and demand-limit parameters: the points and node
// entries each setting needs are allocated as it is switched on or a count grows and freed as it
// is switched off or shrinks, dependent settings are reset, impossible values are refused, the
// relay points of a relay zone are named after the zone, and the zones and panel circuits keep
// their on/off statistics.
#include "db/changes/chg_lite.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "db/changes/chg_common.h"
#include "db/changes/chg_refr_util.h"
#include "db/changes/chg_services.h"
#include "db/dbget.h"
#include "db/dbphrase.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/dispname.h"
#include "db_gen/param_values.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"
#include "kernel/text.h"

namespace {
constexpr int32_t ZONES = DIM_SIZE_LZ;
constexpr int32_t PANELS = DIM_SIZE_LP;
constexpr int32_t CIRCUITS = 42;
constexpr int32_t SHARED_PHOTOCELLS = 8;
constexpr int32_t CUTLER_TYPES = 10;
constexpr int32_t METERS = DIM_SIZE_EM;
constexpr int32_t SOFT_START_STEPS = 4;

constexpr int32_t ZONE_PANEL = 0, ZONE_RELAYS = 1, ZONE_CUTLER = 2;
constexpr int32_t PHOTO_NONE = 0, PHOTO_INSIDE = 1, PHOTO_OUTSIDE = 2, PHOTO_SKYLIGHT = 3;
constexpr int32_t STATUS_TIMED_ON = 9;
constexpr int32_t RELAY_CODE_SHIFT = 3;
constexpr int32_t NAME_MAX = 16;
constexpr int32_t FULL_REDRAW = 4;
constexpr int32_t LIGHTING_GROUP = 3;
constexpr int32_t ZONE_SCREENS[] = {101, 102, 105, 109};
constexpr int32_t TIMED_ON_FACTOR[] = {1, 60, 3600};   // seconds, minutes, hours

constexpr int32_t VOL_UNITS_TYPE = 2;

// The entry "User Def." of the zone-name list (`lite_zone_name_type`).
constexpr int32_t LITE_ZONE_NAME_USER_DEFINED = 33;

bool Zone_ok(int32_t z) { return z >= 1 && z <= ZONES; }
// The stored count is capped at the array size, so loops that end here stay inside the zone
// tables.
int32_t Zones() { return pv::lite_num_of_zones() < ZONES ? pv::lite_num_of_zones() : ZONES; }
// Points are claimed and released by writing one of these two requests to the parameter that holds
// the point.
int32_t Mark(bool on) { return on ? DB_POINT_ALLOCATE : DB_POINT_FREE; }
bool Grew(const PARM_CB_ARGS* a) { return Point_op_for_count(a) == DB_POINT_ALLOCATE; }

// Claim of the outside or skylight photocell (one point for all zones): written only when no
// other zone uses that kind of photocell.
void Shared_claim(int32_t request, int32_t pnum, int32_t kind, int32_t zone)
{
    // The same test serves claiming and freeing. If zones 2 and 5 both use the outside photocell
    // and zone 2 gives it up, zone 5 matches and the point stays; if zone 2 comes back, the point
    // is already claimed. The calling zone is skipped because its own use is what is changing.
    for (int32_t z = 1; z <= Zones(); ++z)
        if (z != zone && pv::lite_photo_type(z - 1) == kind)
            return;
    Db_putval(request, pnum);
}

// The status counts as on (the zone's lights burn).
bool Status_on(int32_t s)
{
    // Codes not listed, such as 1, 3 and 8, count as off. Zone statistics depend on this split, so
    // a new status code must be placed on the right side.
    switch (s) {
    case 0: case 2: case 4: case 5: case 6: case 7: case 9: return true;
    default: return false;
    }
}

// A unit outside 0 to 2 is treated as hours, which also keeps the table index in range.
int32_t Timed_on_factor(int32_t unit) { return unit >= 0 && unit <= 2 ? TIMED_ON_FACTOR[unit] : TIMED_ON_FACTOR[2]; }

void Timed_on_stop(int32_t z, int32_t count, int32_t unit)
{
    // The product is formed in 64 bits so that a large count times 3600 cannot overflow on the
    // way. A count of 2 in hours puts the stop 7200 seconds after the present total.
    const int64_t stop = static_cast<int64_t>(pv::syst_current_tot_sec()) + static_cast<int64_t>(count) * Timed_on_factor(unit);
    Db_putval(static_cast<int32_t>(stop), lite_timed_on_stop, z);
}

// Panel circuit statistics, written directly (the panel state changes every pass).
void Circuit_stats(PARM_CB_ARGS* a, int32_t kind, int32_t on_pnum, int32_t off_pnum, int32_t cyc_pnum)
{
    const int32_t p = Chg_dim(a, kind);
    // The circuit dimension has to match the panel kind, or the wrong index would be taken from
    // the arguments.
    const int32_t c = Chg_dim(a, kind == DK_LP ? DK_LPCIR : DK_CHCIR);
    // An unchanged state is no switch, so it must not move the times or the cycle count.
    if (p < 1 || p > PANELS || c < 1 || c > CIRCUITS || Chg_new_num(a) == Chg_old_num(a))
        return;
    const int32_t now = pv::syst_current_time();
    if (Chg_new_num(a) != 0) {
        Chg_store_direct(on_pnum, now, p, c);
        return;
    }
    // Switching off completes a cycle, so the count goes up here and not at switch-on.
    Chg_store_direct(off_pnum, now, p, c);
    Chg_store_direct(cyc_pnum, Db_getval(cyc_pnum, p, c) + 1, p, c);
}

// Clears the zone code of every circuit of panels 1..count that names zone z.
void Clear_circuits(int32_t zone_pnum, int32_t panels, int32_t z)
{
    // The caller passes a stored count, which is limited here to the size of the panel tables.
    panels = panels < PANELS ? panels : PANELS;
    for (int32_t p = 1; p <= panels; ++p)
        for (int32_t c = 1; c <= CIRCUITS; ++c) {
            const int32_t code = Db_getval(zone_pnum, p, c);
            // The zone number sits above the low three bits, and the shift is applied before the
            // comparison: code 43 gives zone 5, as do all codes from 40 to 47. Circuits of other
            // zones are not written.
            if (code >> RELAY_CODE_SHIFT == z)
                Db_putval(0, zone_pnum, p, c);
        }
}
}  // namespace

// ------------------------------------------------------------------------------------------------
// Relay-zone naming.

void Lite_name_relay_zone(int32_t z)
{
    if (!Zone_ok(z))
        return;
    const int32_t type = pv::lite_zone_name_type(z - 1);
    // The user-defined entry is recognised by its number or by its list identifier; either one
    // selects the edited name.
    const bool user = type == LITE_ZONE_NAME_USER_DEFINED || Chg_list_entry_is(LIST_LIGHTING_ZONE, type, "User_Def_");
    char base[NAME_MAX + 1] = "";
    if (user) {
        Db_gets(base, lite_zone_edited_name, z);
        // A blank edited name falls back to the phrase for a zone in the display language, and to
        // the plain English word if that phrase is not found.
        if (Text_is_blank(base)) {
            const char* zone = Db_phrase_text_of_name("Zone", mmi_lang);
            std::snprintf(base, sizeof base, "%s", zone ? zone : "Zone");
        }
    } else {
        const char* t = Chg_list_text(LIST_LIGHTING_ZONE, type);
        std::snprintf(base, sizeof base, "%s", t ? t : "");
    }
    int32_t n = pv::lite_num_of_relays(z - 1);
    // At most six relays are named, so the letters run from a to f.
    n = n < 6 ? n : 6;
    // At most 16 characters, and no more than the point's name holds.
    const int32_t held = static_cast<int32_t>(parm_def[Db_parm_index(digi_name)].elem_size) - 1;
    // The size leaves out the terminating zero on both sides: the parameter's element size is
    // reduced by one, and the buffer has one byte more than NAME_MAX.
    const int32_t size = held < NAME_MAX ? held : NAME_MAX;
    for (int32_t i = 1; i <= n; ++i) {
        const int32_t point = pv::lite_zone_relays(z - 1, i - 1);
        if (point <= 0)
            continue;
        char name[NAME_MAX + 1];
        // The letter follows the relay's position, not the number of names given out. If relay 2
        // has no point, relay 3 is still c.
        const char letter = static_cast<char>('a' + i - 1);
        // A user's name is used without the zone number, while a list name needs it to tell zones
        // apart. Relay 2 of zone 3 becomes "Aisle b" from the user name Aisle and "Sales 3b" from
        // a list entry Sales; a single relay gets no letter.
        if (user) {
            if (n < 2)
                Format_prefixed(name, size, base, "%s", "");
            else
                Format_prefixed(name, size, base, " %c", letter);
        } else if (n < 2) {
            Format_prefixed(name, size, base, " %d", static_cast<int>(z));
        } else {
            Format_prefixed(name, size, base, " %d%c", static_cast<int>(z), letter);
        }
        Db_puts(name, digi_name, DB_IDX_POINT, point);
    }
}

// ------------------------------------------------------------------------------------------------
// Lighting.

DB_STATUS Chg_lite_num_of_panels(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    const int32_t now = Chg_new_num(args);
    Chg_range(Point_op_for_count(args), lite_panel_addr, Count_range_first(args), Count_range_last(args));
    // Chg_lite_zone_type refuses the panel type while there are no panels, so zones that still
    // have it are put back to their default.
    if (now == 0)
        for (int32_t z = 1; z <= ZONES; ++z)   // every zone, the last included
            if (pv::lite_zone_type(z - 1) == ZONE_PANEL)
                Db_putdefault(lite_zone_type, z);
    // With a non-zero panel type the addresses are held at 0. This has to follow the range request
    // above, which may just have claimed new address entries.
    if (pv::lite_dererezid_type() != 0)
        Chg_range(0, lite_panel_addr, 1, now);
    return DB_AOK;
}

DB_STATUS Chg_lite_dererezid_type(PARM_CB_ARGS* args)
{
    // Type 0 leaves the addresses as they are; any other type zeroes those of the existing panels,
    // as the panel count action does for new ones.
    if (args->written == 0 || Chg_new_num(args) == 0)
        return DB_AOK;
    Chg_range(0, lite_panel_addr, 1, pv::lite_num_of_panels());
    return DB_AOK;
}

DB_STATUS Chg_lite_num_of_cutlers(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    const int32_t now = Chg_new_num(args);
    Chg_range(Point_op_for_count(args), lite_ch_addr, Count_range_first(args), Count_range_last(args));
    // As with panels, a zone cannot keep a type whose equipment is gone.
    if (now == 0)
        for (int32_t z = 1; z <= ZONES; ++z)
            if (pv::lite_zone_type(z - 1) == ZONE_CUTLER)
                Db_putdefault(lite_zone_type, z);
    // After a reduction, a type entry is cleared when no remaining LP or CH node refers to it. The
    // lists are taken after the addresses were released above, so removed units no longer hold on
    // to their entry.
    if (now < Chg_old_num(args)) {
        uint8_t lp[256] = {}, ch[256] = {};
        const int32_t nlp = Bdpt_list_by_name(lp, sizeof lp, BDPT_KIND_LP, "%s", "");
        const int32_t nch = Bdpt_list_by_name(ch, sizeof ch, BDPT_KIND_CH, "%s", "");
        for (int32_t e = 1; e <= CUTLER_TYPES; ++e) {
            bool listed = false;
            // The limit of 256 keeps the reads inside the buffer whatever count the listing
            // returns.
            for (int32_t k = 0; k < nlp && k < 256 && !listed; ++k)
                listed = lp[k] == e;
            for (int32_t k = 0; k < nch && k < 256 && !listed; ++k)
                listed = ch[k] == e;
            if (!listed)
                Db_putval(0, lite_cutlr_siem_type, e);
        }
    }
    return DB_AOK;
}

DB_STATUS Chg_lite_keep_on_num(PARM_CB_ARGS* args)
{
    const int32_t z = Chg_dim(args, DK_LZ);
    if (args->written == 0 || !Zone_ok(z))
        return DB_AOK;
    // A zone with 3 relays accepts up to 3 here and refuses 4.
    return Chg_new_num(args) > pv::lite_num_of_relays(z - 1) ? DB_VAL : DB_AOK;
}

DB_STATUS Chg_lite_share_photocells(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    if (Chg_new_num(args) != 0) {
        // Sharing replaces the inside photocells of the single zones, so those points are given
        // back for all zones, also ones beyond the present count.
        Chg_range(DB_POINT_FREE, lite_inside_photo, 1, ZONES);
        // With a count already set its points are claimed directly. With none, the put of 1 raises
        // the count, and Chg_lite_num_photocells claims the point for the step from 0 to 1.
        if (pv::lite_num_photocells() != 0)
            Chg_range(DB_POINT_ALLOCATE, lite_shared_photo, 1, pv::lite_num_photocells());
        else
            Db_putval(1, lite_num_photocells);
        return DB_AOK;
    }
    // All eight are released whatever the count says. The count itself is kept, so sharing can be
    // switched on again with the same number.
    Chg_range(DB_POINT_FREE, lite_shared_photo, 1, SHARED_PHOTOCELLS);
    // Only zones that are set to an inside photocell get a point of their own back.
    for (int32_t z = 1; z <= Zones(); ++z)
        if (pv::lite_photo_type(z - 1) == PHOTO_INSIDE)
            Db_putval(DB_POINT_ALLOCATE, lite_inside_photo, z);
    return DB_AOK;
}

DB_STATUS Chg_lite_num_photocells(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    const int32_t now = Chg_new_num(args), old = Chg_old_num(args);
    // Only the difference is touched: going from 3 to 5 claims 4 and 5, and going from 5 to 2
    // frees 3 to 5.
    if (now > old)
        Chg_range(DB_POINT_ALLOCATE, lite_shared_photo, old + 1, now);
    else if (now < old)
        Chg_range(DB_POINT_FREE, lite_shared_photo, now + 1, old);
    return DB_AOK;
}

DB_STATUS Chg_lite_num_of_zones(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    // Both counts are limited to the table size, so the ranges derived from them cannot leave the
    // zone arrays.
    const int32_t now = std::clamp(Chg_new_num(args), 0, ZONES);
    const int32_t old = std::clamp(Chg_old_num(args), 0, ZONES);
    if (old < now) {
        const int32_t a = old + 1, b = now;
        // New zones start as relay zones with one relay. The type comes first because
        // Chg_lite_num_of_relays claims relay points only for a zone that already has the relay
        // type.
        Db_putval(1, lite_zone_type, DB_IDX_RANGE, a, b);
        Db_putval(1, lite_num_of_relays, DB_IDX_RANGE, a, b);
        // These are forced writes, so the dependent actions run and settle their points even where
        // the stored value is already 0.
        for (int32_t p : {lite_photo_type, lite_override_switch_enabl, lite_override_burglar_enabl, lite_override_fire_enabl,
                          lite_shutdown_input_enabl})
            Db_forceval(0, p, DB_IDX_RANGE, a, b);
        for (int32_t z = a; z <= b; ++z) {
            Chg_odp_list_update(ODP_LIST_ADD, lite_zone_status_hist, z);
            char name[NAME_MAX + 1];
            const char* zone = Db_phrase_text_of_name("Zone", mmi_lang);
            // Eight characters of the word, a space and the number fit in the 16 characters, so a
            // long translation cannot push the zone number out of the name.
            std::snprintf(name, sizeof name, "%.8s %d", zone ? zone : "Zone", static_cast<int>(z));
            Db_puts(name, lite_zone_edited_name, z);
            // Set after the edited name, so that naming the relays from here on finds the text in
            // place.
            Db_putval(LITE_ZONE_NAME_USER_DEFINED, lite_zone_name_type, z);
            Chg_stop_lite_zone_timers(z);
        }
    } else if (now < old) {
        const int32_t a = now + 1, b = old;
        Db_putdefault(lite_zone_name_type, DB_IDX_RANGE, a, b);
        // The relay type is restored before the relay count goes to 0 below, since
        // Chg_lite_num_of_relays frees relay points only for that type. In the other order a zone
        // of another type would be passed over.
        Db_putval(1, lite_zone_type, DB_IDX_RANGE, a, b);
        for (int32_t p : {lite_num_of_relays, lite_photo_type, lite_override_switch_enabl, lite_override_burglar_enabl,
                          lite_override_fire_enabl, lite_shutdown_input_enabl})
            Db_putval(0, p, DB_IDX_RANGE, a, b);
        for (int32_t z = a; z <= b; ++z)
            Chg_odp_list_update(ODP_LIST_REMOVE, lite_zone_status_hist, z);
        Db_putdefault(alml_zone, DB_IDX_RANGE, a, b);
        Db_putdefault(alml_zone_stat, DB_IDX_RANGE, a, b);
        // Every circuit that names a removed zone, whatever its relay.
        for (int32_t z = a; z <= b; ++z) {
            // Codes left behind would attach these circuits to a later zone with the same number.
            // This must happen before the panel counts are zeroed below, because Clear_circuits
            // visits only panels within the current count.
            Clear_circuits(lite_cutler_zone, pv::lite_num_of_cutlers(), z);
            Clear_circuits(lite_dererezid_zone, pv::lite_num_of_panels(), z);
        }
    }
    // With the last zone gone, the panels, the sharing settings and the type entries have no user
    // left and are cleared as well.
    if (Chg_new_num(args) == 0) {
        for (int32_t p : {lite_num_of_panels, lite_num_of_cutlers, lite_share_photocells, lite_zone_share_shtdwn_enabl})
            Db_putval(0, p);
        Db_putval(0, lite_cutlr_siem_type, DB_IDX_RANGE, 1, CUTLER_TYPES);
    }
    return DB_AOK;
}

DB_STATUS Chg_lite_zone_type(PARM_CB_ARGS* args)
{
    const int32_t z = Chg_dim(args, DK_LZ);
    if (args->written == 0 || !Zone_ok(z))
        return DB_AOK;
    const int32_t now = Chg_new_num(args);
    // A zone cannot be assigned to panels of a kind that does not exist. The refusal comes before
    // any relay point is claimed or freed.
    if ((now == ZONE_PANEL && pv::lite_num_of_panels() == 0) || (now == ZONE_CUTLER && pv::lite_num_of_cutlers() == 0))
        return DB_VAL;
    const int32_t n = pv::lite_num_of_relays(z - 1);
    // Only relay zones hold one point per relay, so a change to that type claims them for the
    // current count and a change to any other type frees them.
    if (n > 0)
        Chg_range(Mark(now == ZONE_RELAYS), lite_zone_relays, 1, n, z);
    return DB_AOK;
}

DB_STATUS Chg_lite_num_of_relays(PARM_CB_ARGS* args)
{
    const int32_t z = Chg_dim(args, DK_LZ);
    if (args->written == 0 || !Zone_ok(z))
        return DB_AOK;
    const int32_t now = Chg_new_num(args);
    // Zones of other types keep a relay count too, but have no points behind it, so the count
    // alone changes.
    if (pv::lite_zone_type(z - 1) == ZONE_RELAYS) {
        Chg_range(Point_op_for_count(args), lite_zone_relays, Count_range_first(args), Count_range_last(args), z);
        // Naming follows the claim because relays without a point are skipped. All relays of the
        // zone are named again, since growing from 1 to 2 adds a letter to the first one too.
        if (now > Chg_old_num(args))
            Lite_name_relay_zone(z);
    }
    // With a single relay, keeping one on would hold the whole zone on, and there is no second
    // relay to rotate with.
    if (now == 1) {
        Db_putval(0, lite_keep_a_relay_on, z);
        Db_putval(0, lite_auto_rotate, z);
    }
    // A zone with relays needs at least one schedule, but a count already set is kept. Without
    // relays the schedules and the settings that depend on them are cleared.
    if (now != 0) {
        if (pv::lite_num_of_scheds(z - 1) == 0)
            Db_putval(1, lite_num_of_scheds, z);
    } else {
        for (int32_t p : {lite_num_of_scheds, lite_failsafe_enable, lite_keep_a_relay_on})
            Db_putval(0, p, z);
    }
    return DB_AOK;
}

DB_STATUS Chg_lite_photo_type(PARM_CB_ARGS* args)
{
    const int32_t z = Chg_dim(args, DK_LZ);
    if (args->written == 0 || !Zone_ok(z))
        return DB_AOK;
    // A zone that had no photocell starts with control method 1; changing from one kind to another
    // keeps the method.
    if (Chg_old_num(args) == PHOTO_NONE)
        Db_putval(1, lite_cntl_mthd, z);
    switch (Chg_new_num(args)) {
    case PHOTO_INSIDE:
        // When photocells are shared, the zone uses one of the shared points and claims none of
        // its own.
        if (pv::lite_share_photocells() == 0)
            Db_putval(DB_POINT_ALLOCATE, lite_inside_photo, z);
        Shared_claim(DB_POINT_FREE, lite_outside_photo, PHOTO_OUTSIDE, z);
        Shared_claim(DB_POINT_FREE, lite_skylight_photo, PHOTO_SKYLIGHT, z);
        Db_putval(0, lite_failsafe_enable, z);
        break;
    // This is the one kind that leaves the failsafe setting as it is; the other branches switch it
    // off.
    case PHOTO_OUTSIDE:
        // Released without looking at the old type, so the result does not depend on which kind
        // the zone had before.
        Db_putval(DB_POINT_FREE, lite_inside_photo, z);
        Shared_claim(DB_POINT_ALLOCATE, lite_outside_photo, PHOTO_OUTSIDE, z);
        Shared_claim(DB_POINT_FREE, lite_skylight_photo, PHOTO_SKYLIGHT, z);
        break;
    case PHOTO_SKYLIGHT:
        Db_putval(DB_POINT_FREE, lite_inside_photo, z);
        Shared_claim(DB_POINT_FREE, lite_outside_photo, PHOTO_OUTSIDE, z);
        Shared_claim(DB_POINT_ALLOCATE, lite_skylight_photo, PHOTO_SKYLIGHT, z);
        Db_putval(0, lite_failsafe_enable, z);
        break;
    // No photocell, or an unknown kind, releases all three claims. Dimming is switched off here as
    // well, which no other branch does.
    default:
        Db_putval(DB_POINT_FREE, lite_inside_photo, z);
        Shared_claim(DB_POINT_FREE, lite_outside_photo, PHOTO_OUTSIDE, z);
        Shared_claim(DB_POINT_FREE, lite_skylight_photo, PHOTO_SKYLIGHT, z);
        Db_putval(0, lite_failsafe_enable, z);
        Db_putval(0, lite_dimmer_enable, z);
        break;
    }
    return DB_AOK;
}

DB_STATUS Chg_lite_override_switch_enabl(PARM_CB_ARGS* args)
{
    const int32_t z = Chg_dim(args, DK_LZ);
    if (args->written == 0 || !Zone_ok(z))
        return DB_AOK;
    // This input belongs to the single zone, so no other zone has to be consulted, unlike the
    // burglar and fire inputs below.
    Db_putval(Mark(Chg_new_num(args) != 0), lite_switch_override, z);
    return DB_AOK;
}

namespace {
// A system-wide input that any zone's enable claims.
DB_STATUS Shared_input(PARM_CB_ARGS* args, int32_t enable_pnum, int32_t input_pnum)
{
    const int32_t z = Chg_dim(args, DK_LZ);
    if (args->written == 0 || !Zone_ok(z))
        return DB_AOK;
    // The input stays claimed as long as one zone enables it: switching zone 3 off while zone 7 is
    // still on writes the claim again instead of freeing the point.
    bool any = Chg_new_num(args) != 0;
    for (int32_t k = 1; k <= Zones() && !any; ++k)
        any = Db_getval(enable_pnum, k) != 0;
    Db_putval(Mark(any), input_pnum);
    return DB_AOK;
}
}  // namespace

DB_STATUS Chg_lite_override_burglar_enabl(PARM_CB_ARGS* args)
{
    return Shared_input(args, lite_override_burglar_enabl, lite_burglar_override);
}

DB_STATUS Chg_lite_override_fire_enabl(PARM_CB_ARGS* args)
{
    return Shared_input(args, lite_override_fire_enabl, lite_fire_override);
}

DB_STATUS Chg_lite_shutdown_input_enabl(PARM_CB_ARGS* args)
{
    const int32_t z = Chg_dim(args, DK_LZ);
    if (args->written == 0 || !Zone_ok(z))
        return DB_AOK;
    // While the shutdown input is shared, a zone has no input of its own, even if its enable is
    // set.
    const bool own = pv::lite_zone_share_shtdwn_enabl() == 0 && Chg_new_num(args) != 0;
    Db_putval(Mark(own), lite_shutdown_input, z);
    return DB_AOK;
}

DB_STATUS Chg_lite_zone_share_shtdwn_enabl(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    Db_putval(Mark(Chg_new_num(args) != 0), lite_zone_share_shtdwn_input);
    // Each enable is written again with its own value, only to run Chg_lite_shutdown_input_enabl
    // for the zone. Zones thereby give up their own inputs when sharing starts and claim them
    // again when it ends; a plain put of the same value would not be certain to do that.
    for (int32_t z = 1; z <= ZONES; ++z)
        Db_forceval(pv::lite_shutdown_input_enabl(z - 1), lite_shutdown_input_enabl, z);
    return DB_AOK;
}

DB_STATUS Chg_lite_dimmer_enable(PARM_CB_ARGS* args)
{
    const int32_t z = Chg_dim(args, DK_LZ);
    if (args->written == 0 || !Zone_ok(z))
        return DB_AOK;
    const int32_t mark = Mark(Chg_new_num(args) >= Chg_old_num(args));
    Db_putval(mark, lite_dimmer, z);
    // The feedback input gets the same request as the dimmer output, so the two are claimed and
    // released together.
    Db_putval(mark, lite_dimmer_feedbk, z);
    if (Chg_new_num(args) == 0) {
        Db_putval(0, lite_dimmer_use_nsb, z);
        Db_putval(0, lite_dimmer_in_nsb, z);
    }
    return DB_AOK;
}

DB_STATUS Chg_lite_zone_naming(PARM_CB_ARGS* args)
{
    const int32_t z = Chg_dim(args, DK_LZ);
    if (args->written == 0 || !Zone_ok(z))
        return DB_AOK;
    // Only relay zones have relay points that carry the zone's name.
    if (pv::lite_zone_type(z - 1) == ZONE_RELAYS)
        Lite_name_relay_zone(z);
    return DB_AOK;
}

DB_STATUS Chg_lite_zone_status(PARM_CB_ARGS* args)
{
    const int32_t z = Chg_dim(args, DK_LZ);
    if (args->written == 0 || !Zone_ok(z))
        return DB_AOK;
    const int32_t now = Chg_new_num(args);
    // Handled before the on/off comparison, because a zone can go from another on status to timed
    // on. A change from 0 to 9 sets a stop time but counts as no switch.
    if (now == STATUS_TIMED_ON)
        Timed_on_stop(z, pv::lite_timed_on_count(z - 1), pv::lite_timed_on_unit(z - 1));
    const bool on = Status_on(now);
    // Moves between two on codes, such as 2 to 5, leave times, cycles and history alone.
    if (on == Status_on(Chg_old_num(args)))
        return DB_AOK;
    const int32_t time = pv::syst_current_time();
    if (on) {
        Chg_store_direct(lite_zstat_last_on_time, time, z);
    } else {
        Chg_store_direct(lite_zstat_last_off_time, time, z);
        Chg_store_direct(lite_zstat_cyc_today, pv::lite_zstat_cyc_today(z - 1) + 1, z);
    }
    // The history records plain on or off, not the status code.
    Db_putval(on ? 1 : 0, lite_zone_status_hist, z);
    return DB_AOK;
}

DB_STATUS Chg_lite_dererezid_state(PARM_CB_ARGS* args)
{
    Circuit_stats(args, DK_LP, lite_pstat_last_on_time, lite_pstat_last_off_time, lite_pstat_cyc_today);
    return DB_AOK;
}

DB_STATUS Chg_lite_cutler_state(PARM_CB_ARGS* args)
{
    Circuit_stats(args, DK_CH, lite_cstat_last_on_time, lite_cstat_last_off_time, lite_cstat_cyc_today);
    return DB_AOK;
}

DB_STATUS Chg_lite_timed_on_unit(PARM_CB_ARGS* args)
{
    const int32_t z = Chg_dim(args, DK_LZ);
    if (args->written == 0 || !Zone_ok(z))
        return DB_AOK;
    // The unit comes from the arguments and the count from storage; Chg_lite_timed_on_count does
    // it the other way round. The new period runs from the present moment, not from when the zone
    // was switched on.
    Timed_on_stop(z, pv::lite_timed_on_count(z - 1), Chg_new_num(args));
    return DB_AOK;
}

DB_STATUS Chg_lite_timed_on_count(PARM_CB_ARGS* args)
{
    const int32_t z = Chg_dim(args, DK_LZ);
    if (args->written == 0 || !Zone_ok(z))
        return DB_AOK;
    Timed_on_stop(z, Chg_new_num(args), pv::lite_timed_on_unit(z - 1));
    return DB_AOK;
}

DB_STATUS Chg_lite_timed_on_stop(PARM_CB_ARGS* args)
{
    // Only a stop time that becomes 0 asks for a redraw, and one request is enough whichever of
    // the screens is showing.
    if (args->written == 0 || Chg_new_num(args) != 0)
        return DB_AOK;
    for (int32_t n : ZONE_SCREENS)
        if (Chg_mmi_screen_shown(LIGHTING_GROUP, n)) {
            Chg_mmi_refresh(FULL_REDRAW);
            break;
        }
    return DB_AOK;
}

// ------------------------------------------------------------------------------------------------
// Energy meters and demand limit.

namespace {
void Consumption_values(bool add, int32_t m)
{
    // These values are listed for one meter at a time, and only while it is a volume pulse meter,
    // so every add for that type needs its matching removal when the type changes.
    for (int32_t p : {emon_cnsm_reset_val, emon_cnsm_last_hour_val, emon_cnsm_hourly_val, emon_cnsm_last_day_val, emon_cnsm_daily_val,
                      emon_cnsm_last_week_val, emon_cnsm_weekly_val, emon_cnsm_last_month_val, emon_cnsm_monthly_val,
                      emon_cnsm_last_year_val, emon_cnsm_yearly_val})
        Chg_odp_list_update(add ? ODP_LIST_ADD : ODP_LIST_REMOVE, p, m);
}
}  // namespace

DB_STATUS Chg_emon_num_of_meters(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    const int32_t first = Count_range_first(args);
    int32_t last = Count_range_last(args);
    last = last < METERS ? last : METERS;
    const bool grow = Grew(args);
    // The range is limited at both ends, since m indexes the meter tables directly.
    for (int32_t m = first < 1 ? 1 : first; m <= last; ++m) {
        // New meters begin as pulse meters, with an address entry and a pulse input. The address
        // is set to 0 after its entry has been claimed, so the order of these puts matters.
        if (grow) {
            Db_putval(DB_POINT_ALLOCATE, emon_addr, m);
            Db_putval(DB_POINT_ALLOCATE, emon_pulse_input, m);
            Db_putval(0, emon_addr, m);
            continue;
        }
        // What has to be freed depends on what the meter's type claimed, so these cases must stay
        // in step with those in Chg_emon_is_an_emon.
        switch (pv::emon_is_an_emon(m - 1)) {
        case EMON_IS_AN_EMON_PULSE:
            Db_putval(DB_POINT_FREE, emon_addr, m);
            Db_putval(DB_POINT_FREE, emon_pulse_input, m);
            break;
        case EMON_IS_AN_EMON_PULSE_VOL: Db_putval(DB_POINT_FREE, emon_pulse_input, m); break;
        case EMON_IS_AN_EMON_ECI_KW:
            Db_putval(DB_POINT_FREE, emon_addr, m);
            Db_putval(DB_POINT_FREE, emon_eci_kw_input, m);
            break;
        case EMON_IS_AN_EMON_GENERIC:
            Db_putval(DB_POINT_FREE, emgn_addr, m);
            Db_putval(0, emon_num_of_users, m);
            break;
        default: Db_putval(DB_POINT_FREE, emon_addr, m); break;
        }
        // The type returns to pulse only after the switch has used it, so a meter added later
        // matches what the grow branch claims. Chg_emon_is_an_emon ignores this put because m now
        // lies above the meter count.
        Db_putval_of<emon_is_an_emon>(EMON_IS_AN_EMON_PULSE, m);
    }
    return DB_AOK;
}

DB_STATUS Chg_emon_is_an_emon(PARM_CB_ARGS* args)
{
    const int32_t m = Chg_dim(args, DK_EM);
    if (args->written == 0 || m < 1 || m > METERS || m > pv::emon_num_of_meters())
        return DB_AOK;
    // A meter whose address, pulse input and generic address are all 0 has nothing to exchange, so
    // the type change ends here.
    if (pv::emon_addr(m - 1) == 0 && pv::emon_pulse_input(m - 1) == 0 && pv::emgn_addr(m - 1) == 0)
        return DB_AOK;
    // The old type's points are released before the new type claims its own, so a parameter used
    // by both, such as the address, ends up claimed and not freed.
    switch (Chg_old_of<emon_is_an_emon>(args)) {
    case EMON_IS_AN_EMON_PULSE:
        Db_putval(DB_POINT_FREE, emon_addr, m);
        Db_putval(DB_POINT_FREE, emon_pulse_input, m);
        break;
    case EMON_IS_AN_EMON_ECI_KW:
        Db_putval(DB_POINT_FREE, emon_addr, m);
        Db_putval(DB_POINT_FREE, emon_eci_kw_input, m);
        break;
    case EMON_IS_AN_EMON_GENERIC: Db_putval(DB_POINT_FREE, emgn_addr, m); break;
    case EMON_IS_AN_EMON_PULSE_VOL:
        Db_putval(DB_POINT_FREE, emon_pulse_input, m);
        Consumption_values(false, m);
        break;
    default: Db_putval(DB_POINT_FREE, emon_addr, m); break;
    }
    switch (Chg_new_of<emon_is_an_emon>(args)) {
    case EMON_IS_AN_EMON_PULSE:
        Db_putval(DB_POINT_ALLOCATE, emon_addr, m);
        Db_putval(DB_POINT_ALLOCATE, emon_pulse_input, m);
        Db_putval(0, emon_addr, m);
        break;
    case EMON_IS_AN_EMON_ECI_KW:
        Db_putval(DB_POINT_ALLOCATE, emon_addr, m);
        Db_putval(DB_POINT_ALLOCATE, emon_eci_kw_input, m);
        Db_putval(0, emon_addr, m);
        break;
    case EMON_IS_AN_EMON_GENERIC: Db_putval(DB_POINT_ALLOCATE, emgn_addr, m); break;
    case EMON_IS_AN_EMON_PULSE_VOL:
        Db_putval(DB_POINT_ALLOCATE, emon_pulse_input, m);
        // Earlier settings for units per pulse and unit type are overwritten, because they
        // belonged to another kind of measurement.
        Db_putval(1, emon_cnsm_units_per_pulse, m);
        Db_putval(VOL_UNITS_TYPE, emon_cnsm_units_type, m);
        Consumption_values(true, m);
        break;
    default: Db_putval(DB_POINT_ALLOCATE, emon_addr, m); break;
    }
    return DB_AOK;
}

DB_STATUS Chg_dlim_use_emon(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    if (Chg_new_num(args) != 0) {
        Db_putval(DB_POINT_ALLOCATE, dlim_emergency_switch);
        return DB_AOK;
    }
    // Switching the coupling enable off first lets Chg_dlim_coupling_switch_enable release the
    // coupling input too. Turning the meter use on claims only the emergency switch, and the
    // coupling switch remains a separate choice.
    Db_putval(0, dlim_coupling_switch_enable);
    Db_putval(DB_POINT_FREE, dlim_emergency_switch);
    return DB_AOK;
}

DB_STATUS Chg_dlim_coupling_switch_enable(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    Db_putval(Mark(Chg_new_num(args) != 0), dlim_coupling_switch);
    return DB_AOK;
}

DB_STATUS Chg_dlim_soft_start_step(PARM_CB_ARGS* args)
{
    const int32_t k = Chg_dim(args, DK_4);
    if (args->written == 0 || k < 1 || k > SOFT_START_STEPS)
        return DB_AOK;
    // Entries 1 and 2 are checked against the normal number of steps, 3 and 4 against the
    // emergency number. With 4 emergency steps, entry 3 accepts 4 and refuses 5.
    const int32_t steps = k <= 2 ? pv::dlim_normal_num_of_steps() : pv::dlim_emergency_num_of_steps();
    return Chg_new_num(args) > steps ? DB_VAL : DB_AOK;
}

DB_STATUS Chg_dlim_current_step(PARM_CB_ARGS* args)
{
    // Nothing is derived locally from the current step; a written value is only passed on to the
    // link.
    if (args->written != 0)
        Notify_link_of_put(args);
    return DB_AOK;
}
