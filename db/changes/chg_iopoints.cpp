/*
 * Change actions take a parameter write described by the callback arguments and bring dependent
 * state into line, returning DB_AOK or, to refuse, DB_VAL. Most leave at once when nothing was
 * written, look the point up with Db_point_info and then issue further puts for whatever depends
 * on it. Value, override and dependency changes meet in one shared pending map, which gathers bits
 * until the points are recalculated. Alarm counts go through one shared release routine, and
 * generic-node channels through one routine that swaps addresses and claims points. Element
 * numbers are one-based in puts and zero-based in direct storage access.
 */
#include "db/changes/chg_iopoints.h"

#include <cstring>

#include "db/changes/chg_bpnum.h"
#include "db/changes/chg_common.h"
#include "db/changes/chg_services.h"
#include "db/dbget.h"
#include "db/dbinventory.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/param_values.h"
#include "db_gen/parm_table.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"
#include "kernel/util.h"

namespace {

constexpr int32_t POINTS = DIM_SIZE_BPIDX;
constexpr int32_t CAL_POINTS_MAX = DIM_SIZE_CALPT;
// Upper bound of the record's extra number for a bit in the pending map; 208 bits fill bytes 0 to
// 25.
constexpr int32_t COMPUTED_POINTS = 208;
// An analog point in either of these states keeps its current value when its calibration changes.
constexpr uint8_t OVERRIDE_HELD_A = 2, OVERRIDE_HELD_B = 5;
constexpr uint8_t OVERRIDE_RECEIVED = 4;
constexpr uint8_t BCAST_REC = 2;
constexpr int32_t BOARD_TABLE_FULL = 120;
constexpr int32_t POINT_COUNT_PLANE = 1;   // the second plane of dbsy_point_count
constexpr uint16_t ALARM_INDEX_NONE = 65535;
constexpr int32_t ALARM_SLOTS = 500;
constexpr int32_t SLOT_ENABLE_RESET = 255;
constexpr int32_t SLOT_TRIP_TIMER_RESET = 1000000;
constexpr int32_t ALARM_GROUP_SLOTS = 1;
constexpr int32_t CYCLE_RING = 10;
constexpr int32_t SUCTION_GROUPS = DIM_SIZE_SG, CIRCUITS = DIM_SIZE_CT;
constexpr int32_t SECONDS_PER_MINUTE = 60;
constexpr int32_t LEVEL_DIGITAL_CYCLES = 8, LEVEL_CYCLES = 11;
constexpr int32_t SECTION_NAME = 1;
constexpr int32_t RTC_RECORD_FLAG_BYTE = 8;
constexpr int32_t RTC_SCREEN_GROUP = 2;
constexpr int32_t RTC_SCREENS[] = {131, 231, 331, 303, 304};
constexpr int32_t REFRESH_RELOAD = 5;
constexpr int32_t PLATFORM_EXPANSION = 1;
constexpr uint8_t CHAN_TYPE_A = 2, CHAN_TYPE_B = 4;
constexpr int32_t GN_SI_VALUE_TYPE = 1, GN_OI_VALUE_TYPE = 11;

bool Controller() { return unit_type == UNIT_TYPE_CONTROLLER; }

bool Held(uint8_t o) { return o == OVERRIDE_HELD_A || o == OVERRIDE_HELD_B; }
// This is the storage that Recalc_mark fills word by word, viewed as bytes because the override
// action sets one single bit in it.
uint8_t* Pending_bytes() { return reinterpret_cast<uint8_t*>(&pv::dbsy_calc_pt_pending(0)); }

// Output pending mark of a point's record.
void Output_pending(const DBSY_POINT_REC& r)
{
    // Address 0 leaves no node to mark. Otherwise a board number selects the module mark, and a
    // point without a board marks its node by output kind; other kinds mark nothing.
    if (r.addr == 0)
        return;
    if (r.board != 0) {
        Db_putval(1, dbsy_dev_mod_pending, r.addr, r.board);
        return;
    }
    if (r.kind == BDPT_KIND_VO)
        Db_putval(1, dbsy_vo_node_pending, r.addr);
    else if (r.kind == BDPT_KIND_RO)
        Db_putval(1, dbsy_ro_node_pending, r.addr);
}

DB_STATUS Count_action(PARM_CB_ARGS* args, int32_t index_pnum, int kind)
{
    // Only a written value of exactly 1 goes on, which is stricter than the non-zero test used by
    // most actions here.
    if (args->written != 1)
        return DB_AOK;
    Release_alarm_slots(index_pnum, Chg_dim(args, kind), Chg_old_num(args), Chg_new_num(args));
    return DB_AOK;
}

// The digital cycle count of point d after it switched off.
void Cycle_count(int32_t d)
{
    // Points numbered above the DK_OCTL count skip the timer restart and go straight to the alarm
    // slots. The search ends at the first matching circuit, since there is one timer per point and
    // a second restart would add nothing.
    if (d <= dim_kind[DK_OCTL].count) {
        bool restarted = false;
        for (int32_t sg = 1; sg <= SUCTION_GROUPS && !restarted; ++sg)
            for (int32_t ct = 1; ct <= CIRCUITS && !restarted; ++ct)
                if (pv::rfct_type(sg - 1, ct - 1) == RFCT_TYPE_N59X_CASE_CTRL &&
                    pv::rfct_alarm_override_enabled(sg - 1, ct - 1) != 0 &&
                    pv::rfct_alarm_override_oi_bpidx(sg - 1, ct - 1) == d) {
                    // The delay is kept in minutes and the timer in seconds, so a delay of 5
                    // starts the timer at 300.
                    pv::alma_override_timer(d - 1) = pv::alma_delay_after_override(d - 1) * SECONDS_PER_MINUTE;
                    // The line above assigns storage without a put, so the changed element is
                    // reported separately, by its zero-based index.
                    Chg_stored_directly(alma_override_timer, static_cast<uint32_t>(d - 1));
                    restarted = true;
                }
    }
    const int32_t slots = dim_kind[DK_DIGIA].count;
    // The stored count is limited to the index's second dimension, so a count that is too large
    // cannot read past the point's row.
    const int32_t count = pv::digi_alarm_count(d - 1) < slots ? pv::digi_alarm_count(d - 1) : slots;
    for (int32_t k = 1; k <= count; ++k) {
        const int32_t s = pv::almm_digi_alarm_index(d - 1, k - 1);
        if (s == ALARM_INDEX_NONE || s >= ALARM_SLOTS)
            continue;
        const BDPT_KIND node_type = pv::acfg_node_type(s);
        const int32_t level = pv::acfg_level(s);
        // A slot of node type RO counts cycles only at level 8 and one of type OI only at level
        // 11; other node types pass at any level. An RO slot at level 11 is therefore skipped.
        if (!((node_type != BDPT_KIND_RO || level == LEVEL_DIGITAL_CYCLES) && (node_type != BDPT_KIND_OI || level == LEVEL_CYCLES)))
            continue;
        // The ring position goes through a local because the repeat count takes it by address; it
        // must be stored back, or the next switch-off would start from the old position.
        uint8_t position = pv::almm_digi_cyc_index(d - 1, k - 1);
        const int32_t n = Chg_alarm_repeat_count(s, pv::almm_digi_cyc_count(d - 1, k - 1), &position,
                                                 &pv::almm_digi_cyc_secs(d - 1, k - 1, 0), CYCLE_RING);
        pv::almm_digi_cyc_index(d - 1, k - 1) = position;
        // The put takes the one-based d and k, while the direct accesses above use d - 1 and k - 1
        // for the same element.
        Gl_putval(n, almm_digi_cyc_count, DB_IDX_POINT, d, k);
        Chg_alarm_check(pv::acfg_lookup(s), d, k, 0, static_cast<double>(n));
    }
}

// The broadcast role of point p of value class cls (0 analog, 1 digital).
DB_STATUS Bcast_action(PARM_CB_ARGS* args, int32_t cls)
{
    if (args->written != 1)
        return DB_AOK;
    const int32_t p = Chg_dim(args, cls == VALUE_CLASS_ANALOG ? DK_ANLG : DK_DIGI);
    // Checked before the lookup and the puts, because p indexes both the status and the override
    // parameter.
    if (p < 1 || p > POINTS)
        return DB_AOK;
    const int32_t old_role = Chg_old_num(args), new_role = Chg_new_num(args);
    const DBSY_POINT_REC r = Db_point_info(cls, p);
    const BDPT_KIND input_kind = cls == VALUE_CLASS_ANALOG ? BDPT_KIND_SI : BDPT_KIND_OI;
    // Leaving the receive role is refused for an addressed input when the board total has reached
    // 120 and its type and address have a zero count in the second plane. The test stands ahead of
    // the puts, so a refusal leaves the receive status and override untouched.
    if (old_role == BCAST_REC) {
        if (r.addr != 0 && r.kind == input_kind && pv::dbsy_board_count_total() >= BOARD_TABLE_FULL &&
            r.iotyp <= IOTYP_LAST && pv::dbsy_point_count(POINT_COUNT_PLANE, r.iotyp, r.addr - 1) == 0)
            return DB_VAL;
        // The first index of the receive status is the value class plus one: 1 for analog, 2 for
        // digital.
        Chg_element_default(dbsy_point_status_rcv, cls + 1, p, 0);
    }
    const int32_t override_pnum = cls == VALUE_CLASS_ANALOG ? anlg_override_status : digi_override_status;
    // A receiving point is marked by override status 4. Every other new role writes 0, which also
    // drops an override that was set for another reason.
    if (new_role == BCAST_REC) {
        Db_putval(OVERRIDE_RECEIVED, override_pnum, DB_IDX_POINT, p);
        Db_putval(BCAST_REC, dbsy_point_status_rcv, cls + 1, p);
    } else {
        Db_putval(0, override_pnum, DB_IDX_POINT, p);
    }
    if (r.pt == 0)
        return DB_AOK;
    // A full rebuild is needed if the point has an address or if receiving is neither the old nor
    // the new role. What remains is an unaddressed point that starts or stops receiving, for which
    // writing 0 to the address parameter of its kind is enough.
    if (r.addr != 0 || (old_role != BCAST_REC && new_role != BCAST_REC)) {
        Db_rebuild_node_points();
        return DB_AOK;
    }
    int32_t addr_pnum;
    if (cls == VALUE_CLASS_ANALOG)
        addr_pnum = r.kind == BDPT_KIND_SI ? dbsy_anlg_si_bdpt_num : dbsy_anlg_vo_bdpt_num;
    else
        addr_pnum = r.kind == BDPT_KIND_OI ? dbsy_digi_oi_bdpt_num : dbsy_digi_ro_bdpt_num;
    Db_putval(0, addr_pnum, DB_IDX_POINT, p);
    return DB_AOK;
}

int32_t Channel_point_of(int32_t point_pnum, int32_t n, int32_t c)
{
    // Out-of-range numbers give 0, which the caller also reads as a channel without a point.
    if (n < 1 || n > dim_kind[DK_OCTL].count || c < 1 || c > dim_kind[DK_GNSI].count)
        return 0;
    return point_pnum == octl_generic_si_bdpt ? pv::octl_generic_si_bdpt(n - 1, c - 1) : pv::octl_generic_oi_bdpt(n - 1, c - 1);
}

// A generic node's channel point of kind SI or OI.
DB_STATUS Channel_point(PARM_CB_ARGS* args, BDPT_KIND kind)
{
    if (args->written == 0)
        return DB_AOK;
    const bool si = kind == BDPT_KIND_SI;
    const int32_t point_pnum = si ? octl_generic_si_bdpt : octl_generic_oi_bdpt;
    const int32_t addr_pnum = si ? dbsy_anlg_si_bdpt_num : dbsy_digi_oi_bdpt_num;
    const int32_t n = Chg_dim(args, DK_OCTL);
    const int32_t c = Chg_dim(args, si ? DK_GNSI : DK_GNOI);
    if (n < 1 || n > dim_kind[DK_OCTL].count || c < 1 || c > dim_kind[si ? DK_GNSI : DK_GNOI].count)
        return DB_VAL;
    // Writing 0 to a channel asks for its point to be freed; no address work is needed then.
    if (Chg_new_num(args) == 0) {
        Db_putval(DB_POINT_FREE, point_pnum, DB_IDX_POINT, n, c);
        return DB_AOK;
    }
    const int32_t module = Node_io_module_num(c);
    const int32_t slot = Node_board_slot(kind, c);
    BDPT_REC node{};
    Bdpt_lookup(&node, BDPT_KIND_GN, n);
    if (node.kind == BDPT_KIND_INVALID)
        return DB_VAL;
    // The address stays 0 if the node has none yet or if the encoded position is invalid. The
    // channel still gets its point in that case, only without an address.
    uint16_t addr = 0;
    if (node.addr != 0) {
        BDPT_REC at{};
        Bdpt_encode_addr(&at, kind, node.node, module, slot);
        if (at.kind != BDPT_KIND_INVALID) {
            addr = at.addr;
            // Another point that already sits at this address is moved to address 0 first, so that
            // two points do not claim the same input. The channel's own point is left alone.
            if (at.point != 0 && at.point != Channel_point_of(point_pnum, n, c))
                Db_putval(0, addr_pnum, DB_IDX_POINT, at.point);
        }
    }
    // The database gives the channel's element a point of its kind (the point form names the
    // channel in the node's row).
    if (Channel_point_of(point_pnum, n, c) == 0 && Db_putval(DB_POINT_ALLOCATE, point_pnum, DB_IDX_POINT, n, c) != DB_AOK)
        return DB_VAL;
    // Read again here because the allocation above fills the element; a number outside 1 to POINTS
    // means no usable point resulted.
    const int32_t p = Channel_point_of(point_pnum, n, c);
    if (p < 1 || p > POINTS)
        return DB_VAL;
    Db_putval(addr, addr_pnum, DB_IDX_POINT, p);
    return DB_AOK;
}

}  // namespace

void Release_alarm_slots(int32_t index_pnum, int32_t p, int32_t old_count, int32_t new_count)
{
    const int32_t di = Db_parm_index(index_pnum);
    // The table is read below as raw uint16_t, so a parameter with another element size is turned
    // away together with a bad index or point number.
    if (di < 0 || p < 1 || p > dim_kind[parm_def[di].dim_kind[0]].count || parm_def[di].elem_size != sizeof(uint16_t))
        return;
    const int32_t dim = parm_def[di].num_dims > 1 ? dim_kind[parm_def[di].dim_kind[1]].count : 0;
    bool group_reset = false;
    // Starting at the dimension keeps k inside the row: with old 5, new 2 and dimension 4, entries
    // 4 and 3 are released. A parameter with one dimension gives 0 and releases nothing.
    const int32_t from = old_count < dim ? old_count : dim;
    for (int32_t k = from; k > new_count && k >= 1; --k) {
        // The slot number must be read before the entry is overwritten. Storage is row by row, so
        // p 3 and k 2 with dimension 10 is element 21.
        const int32_t s = static_cast<const uint16_t*>(parm_def[di].storage)[(p - 1) * dim + (k - 1)];
        Db_putval(ALARM_INDEX_NONE, index_pnum, DB_IDX_POINT, p, k);
        if (s < 0 || s >= ALARM_SLOTS)
            continue;
        // Index entries hold zero-based slot numbers but puts count from one, so entry 0 resets
        // element 1.
        Db_putval(SLOT_ENABLE_RESET, acfg_enable, s + 1);
        Db_putval(SLOT_TRIP_TIMER_RESET, acfg_trip_timer, s + 1);
        Db_putval(0, acfg_bpindex, s + 1);
        Db_putval(0, acfg_pend_start, s + 1);
        // The group reset waits for the first valid slot, so a call that finds only empty entries
        // leaves the group alone.
        if (!group_reset) {
            Chg_alarm_reset_group(ALARM_GROUP_SLOTS);
            group_reset = true;
        }
    }
}

void Recalc_mark(int32_t cls, int32_t p)
{
    if (!Controller() || cls < 0 || cls > VALUE_CLASS_DIGITAL || p < 1 || p > POINTS)
        return;
    const int32_t words = dim_kind[DK_CMOBM].count;
    // The masks are ORed in, so marks left by earlier changes that have not been worked off yet
    // survive.
    for (int32_t w = 0; w < words; ++w)
        pv::dbsy_calc_pt_pending(w) |= pv::cal_recalc_per_bpidx(cls, p - 1, w);
}

DB_STATUS Chg_anlg_current_value(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    const int32_t a = Chg_dim(args, DK_ANLG);
    const DBSY_POINT_REC r = Db_point_info(VALUE_CLASS_ANALOG, a);
    // Only output kinds have something to send to a node, but the dependents are marked below for
    // every kind, inputs included.
    if (r.kind == BDPT_KIND_VO)
        Output_pending(r);
    Recalc_mark(VALUE_CLASS_ANALOG, a);
    return DB_AOK;
}

DB_STATUS Chg_digi_current_value(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    const int32_t d = Chg_dim(args, DK_DIGI);
    if (d < 1 || d > POINTS)
        return DB_AOK;
    const DBSY_POINT_REC r = Db_point_info(VALUE_CLASS_DIGITAL, d);
    if (r.kind == BDPT_KIND_RO)
        Output_pending(r);
    // Stamped on every write, also one that repeats the state, unlike the statistics below.
    pv::raw::digi_last_change(d - 1) = pv::syst_current_tot_sec();
    // Statistics and cycles count real switches only: a forced write of the state the point
    // already has is no switch.
    const bool on = Chg_new_num(args) != 0;
    // Both values are reduced to on or off first, so a change from 1 to 3 is not a switch.
    if (on != (Chg_old_num(args) != 0)) {
        if (on) {
            pv::raw::digi_stat_last_on_time(d - 1) = pv::syst_current_time();
            Chg_stored_directly(digi_stat_last_on_time, static_cast<uint32_t>(d - 1));
        } else {
            pv::raw::digi_stat_last_off_time(d - 1) = pv::syst_current_time();
            Chg_stored_directly(digi_stat_last_off_time, static_cast<uint32_t>(d - 1));
            // A cycle is counted when the point switches off, and the count stops at 65535 instead
            // of wrapping to 0.
            if (pv::digi_stat_cyc_today(d - 1) < UINT16_MAX)
                ++pv::raw::digi_stat_cyc_today(d - 1);
            Chg_stored_directly(digi_stat_cyc_today, static_cast<uint32_t>(d - 1));
            if (Controller())
                Cycle_count(d);
        }
    }
    Recalc_mark(VALUE_CLASS_DIGITAL, d);
    return DB_AOK;
}

DB_STATUS Chg_io_override_status(PARM_CB_ARGS* args)
{
    if (args->written == 0 || !Controller())
        return DB_AOK;
    // One action serves both override parameters, and the parameter number tells which value class
    // the point belongs to.
    const bool analog = args->pnum == anlg_override_status;
    const int32_t p = Chg_dim(args, analog ? DK_ANLG : DK_DIGI);
    const DBSY_POINT_REC r = Db_point_info(analog ? VALUE_CLASS_ANALOG : VALUE_CLASS_DIGITAL, p);
    // Sets the single bit that belongs to the record's extra number, 1 giving bit 0, whereas
    // Recalc_mark ORs in a whole mask of dependents. Zero or a number above 208 has no bit.
    if (r.extra >= 1 && r.extra <= COMPUTED_POINTS)
        Set_bit_msb(Pending_bytes(), static_cast<uint32_t>(r.extra - 1));
    return DB_AOK;
}

DB_STATUS Chg_anlg_calibration(PARM_CB_ARGS* args)
{
    if (args->written == 0 || !Controller())
        return DB_AOK;
    const int32_t a = Chg_dim(args, DK_ANLG);
    const DBSY_POINT_REC r = Db_point_info(VALUE_CLASS_ANALOG, a);
    const int32_t k = r.extra;
    // Extra number 0 means there is no calculated value to correct, and a held point must keep the
    // value it was given.
    if (k == 0 || k > CAL_POINTS_MAX || Held(pv::anlg_override_status(a - 1)))
        return DB_AOK;
    // The new offset is added to the calculated value, not to the current one, so repeated changes
    // do not pile up. The sum is formed in 32 bits to allow clamping: 32760 plus 20 becomes 32767.
    int32_t v = pv::cal_point_value(k - 1) + Chg_new_num(args);
    v = v < INT16_MIN ? INT16_MIN : v > INT16_MAX ? INT16_MAX : v;   // never wraps
    const int16_t value = static_cast<int16_t>(v);
    Db_put_core(DB_CALL_GL_PUTA, DB_ARRAY, &value, anlg_current_value, Db_args(DB_IDX_POINT, a));
    return DB_AOK;
}

DB_STATUS Chg_anlg_value_type(PARM_CB_ARGS* args)
{
    if (args->written == 0 || !Controller() || pv::ecio_legacy_iotype() != PLATFORM_EXPANSION)
        return DB_AOK;
    const DBSY_POINT_REC r = Db_point_info(VALUE_CLASS_ANALOG, Chg_dim(args, DK_ANLG));
    // The address is used as an index into the board configuration just below, so it has to lie
    // within the DK_ECIND count.
    if (r.iotyp > BDPT_KIND_VO || r.addr < 1 || r.addr > dim_kind[DK_ECIND].count)
        return DB_AOK;
    const uint8_t t = pv::ecio_cfg16_chan_typ(r.addr - 1);
    if (t == CHAN_TYPE_A || t == CHAN_TYPE_B)
        Eci16_board_changed(r.addr);
    return DB_AOK;
}

DB_STATUS Chg_anlg_bcast(PARM_CB_ARGS* args) { return Bcast_action(args, VALUE_CLASS_ANALOG); }
DB_STATUS Chg_digi_bcast(PARM_CB_ARGS* args) { return Bcast_action(args, VALUE_CLASS_DIGITAL); }

// Each count must be paired with its own index parameter and with the dimension that numbers its
// first index; a wrong pair would release slots of other elements.
DB_STATUS Chg_anlg_alarm_count(PARM_CB_ARGS* args) { return Count_action(args, almm_anlg_alarm_index, DK_ANLG); }
DB_STATUS Chg_digi_alarm_count(PARM_CB_ARGS* args) { return Count_action(args, almm_digi_alarm_index, DK_DIGI); }
DB_STATUS Chg_octl_alarm_count(PARM_CB_ARGS* args) { return Count_action(args, almm_octl_alarm_index, DK_OCTL); }
DB_STATUS Chg_octl_alarm_count2(PARM_CB_ARGS* args) { return Count_action(args, almm_octl_alarm_index2, DK_OCTL); }

DB_STATUS Chg_octl_hist_value(PARM_CB_ARGS* args)
{
    // There is no test for a written value, so each call for a valid node marks its history data
    // as received.
    const int32_t n = Chg_dim(args, DK_OCTL);
    if (n >= 1 && n <= dim_kind[DK_OCTL].count) {
        pv::octl_hist_data_received(n - 1) = 1;
        Chg_stored_directly(octl_hist_data_received, static_cast<uint32_t>(n - 1));
    }
    return DB_AOK;
}

DB_STATUS Chg_octl_description(PARM_CB_ARGS* args)
{
    // A put in the point form selects the first section of the node's row.
    if (args->written == 0 || Chg_dim(args, DK_SECT) > SECTION_NAME)
        return DB_AOK;
    // One byte longer than the source and zeroed, so the text is terminated even when all of the
    // new bytes are used.
    char text[sizeof args->new_bytes + 1] = {};
    std::memcpy(text, args->new_bytes, sizeof args->new_bytes);
    Db_puts(text, octl_name, DB_IDX_POINT, Chg_dim(args, DK_OCTL));
    return DB_AOK;
}

DB_STATUS Chg_octl_rtc_current_value3(PARM_CB_ARGS* args)
{
    // Only this byte of the record decides on a redraw; changes elsewhere in it pass without one.
    // One refresh request is enough, so the search stops at the first screen shown.
    if (args->new_bytes[RTC_RECORD_FLAG_BYTE] == args->old_value[RTC_RECORD_FLAG_BYTE])
        return DB_AOK;
    for (int32_t screen : RTC_SCREENS)
        if (Chg_mmi_screen_shown(RTC_SCREEN_GROUP, screen)) {
            Chg_mmi_refresh(REFRESH_RELOAD);
            break;
        }
    return DB_AOK;
}

DB_STATUS Chg_octl_generic_si_bdpt(PARM_CB_ARGS* args)
{
    // The element's new value is itself the point number, so 0 leaves no point whose value type
    // could be set.
    if (args->written != 0 && Chg_new_num(args) != 0)
        Db_putval(GN_SI_VALUE_TYPE, anlg_value_type, DB_IDX_POINT, Chg_new_num(args));
    return DB_AOK;
}

DB_STATUS Chg_octl_generic_oi_bdpt(PARM_CB_ARGS* args)
{
    if (args->written != 0 && Chg_new_num(args) != 0)
        Db_putval(GN_OI_VALUE_TYPE, digi_value_type, DB_IDX_POINT, Chg_new_num(args));
    return DB_AOK;
}

DB_STATUS Chg_octl_generic_si_bdpt_alloc(PARM_CB_ARGS* args) { return Channel_point(args, BDPT_KIND_SI); }
DB_STATUS Chg_octl_generic_oi_bdpt_alloc(PARM_CB_ARGS* args) { return Channel_point(args, BDPT_KIND_OI); }
