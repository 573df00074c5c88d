/*
 * Checks writes to the point address tables and carries their effects through the database.
 * Bdpt_num_action decodes the address before and after the write, refuses unusable ones and
 * rebuilds the derived point tables. Allocation and free then restore the point's settings, while
 * a move between addresses restarts communication states. The refusal checks read counts and index
 * tables as they stood before the change, so they must run ahead of the rebuild; the ECI16 board
 * type is counted from the index tables and must follow it. Points, boards and channels are
 * numbered from 1 here, but the pv accessors count from 0.
 */
#include "db/changes/chg_bpnum.h"

#include <initializer_list>

#include "db/changes/chg_cmd.h"
#include "db/changes/chg_common.h"
#include "db/changes/chg_services.h"
#include "db/dbcalcorder.h"
#include "db/dbget.h"
#include "db/dbinventory.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"
#include "kernel/kvars.h"
#include "kernel/util.h"

// -1 differs from any second counted from 0, so the first point freed after a reset still resets
// the log.
int32_t bpnum_last_alarm_reset = -1;

namespace {
void Chg_bpnum_reset() { bpnum_last_alarm_reset = -1; }
const RESET_REGISTRATION reset_entry{RESET_RANK_DB, "db/changes/chg_bpnum", Chg_bpnum_reset};

constexpr int32_t PLATFORM_EXPANSION = 1;
constexpr int32_t PLANE_OWN = 1;            // dbsy_point_count: points that are not received
constexpr int32_t STATUS_STARTING = 2;
constexpr int32_t ALARM_SLOTS = 500;
constexpr int32_t LDP_COUNT = 600;
constexpr int32_t GN_CHANNELS = 16;

// The point's own settings, by value class: the definition rows of the class's dimension between
// two parameters, and the tag tables.  The address tables are the allocation itself and are
// never restored here; a generic node's download and upload lists only when it is freed.
struct OWN_PARMS {
    // A definition row is taken only when its first dimension is of this kind; other rows in the
    // range are passed over.
    uint8_t dim;
    // Parameter numbers, both included. Restore_own_parms turns them into definition rows and
    // walks the rows, not the numbers.
    uint16_t first, last;
    // A 0 means no tag table, as in the node entry.
    uint16_t tags[2];
};
// Indexed directly by value class, so the entries must stay in the order of the class values from
// VALUE_CLASS_ANALOG to VALUE_CLASS_NODE.
constexpr OWN_PARMS OWN[3] = {
    {DK_ANLG, anlg_stat_avgtime_today, anlg_ao_predef_value, {dbsy_anlg_si_bdpt_tag, dbsy_anlg_vo_bdpt_tag}},
    {DK_DIGI, digi_override_status, digi_cmt_ro_override_status, {dbsy_digi_oi_bdpt_tag, dbsy_digi_ro_bdpt_tag}},
    {DK_OCTL, emon_octl_to_emon, dbsy_octl_gn_bdpt_tag, {0, 0}},
};

bool Is_address_table(int32_t pnum)
{
    for (const BDPT_KIND k : Bdpt_kinds(BDPT_KIND_OI, BDPT_KIND_LAST))
        if (POINT_KIND_DEF[k].addr_pnum == pnum)
            return true;
    return false;
}

// Walks the class's definition rows and sets element bp of each fitting row to its default. It
// runs on allocation as well as on free, so a new point never inherits the settings of the
// previous holder of its number.
void Restore_own_parms(int32_t cls, int32_t bp)
{
    if (cls < VALUE_CLASS_ANALOG || cls > VALUE_CLASS_NODE)
        return;
    const OWN_PARMS& o = OWN[cls];
    const int32_t first = Db_parm_index(o.first), last = Db_parm_index(o.last);
    // A range end without a definition gives a negative row, and the loop then does nothing.
    for (int32_t row = first; first >= 0 && row <= last; ++row) {
        const PARM_DEF& d = parm_def[row];
        // Defaulting an address table here would write the very entry whose change is being
        // handled. The two node lists must survive an allocation, so Freed defaults them instead.
        if (d.num_dims == 0 || d.dim_kind[0] != o.dim || Is_address_table(d.pnum) || d.pnum == octl_init_list ||
            d.pnum == octl_upload_list)
            continue;
        Chg_point_row_default(d.pnum, bp);
    }
    // The tag tables are named one by one and do not depend on the row range.
    for (uint16_t tag : o.tags)
        if (tag != 0)
            Chg_point_row_default(tag, bp);
}

// The node alarm settings of a freed node, by its kind.
struct NODE_ALARMS {
    BDPT_KIND kind;
    uint16_t first, last;
};
constexpr NODE_ALARMS NODE_ALARM_RANGES[] = {
    {BDPT_KIND_59X, alma_lo_superheat, alma_rzv_ntc_fail_stat},
    {BDPT_KIND_CM, almb_dirty_filter, almb_run_proof_stat},
    {BDPT_KIND_DM, almd_case_clean, almd_def_term_sensr_stat},
    {BDPT_KIND_GN, almg_generic_qz2, almg_generic_qz2_stat},
};

void Restore_node_alarms(BDPT_KIND kind, int32_t bp)
{
    for (const NODE_ALARMS& r : NODE_ALARM_RANGES) {
        if (r.kind != kind)
            continue;
        // This range is walked by parameter number, so numbers without a definition have to be
        // skipped.
        for (int32_t pnum = r.first; pnum <= r.last; ++pnum)
            if (Db_parm_index(pnum) >= 0)
                Chg_point_row_default(pnum, bp);
    }
}

// A logged point is matched by kind and by point number together, because the same number exists
// in several kinds.
void Delete_logged_points(BDPT_KIND kind, int32_t bp)
{
    if (pv::hist_num_of_ldps() == 0)
        return;
    // A creation time of 0 marks an unused entry. The entries count from 0 but are deleted by
    // number from 1, so entry 4 is deleted as logged point 5.
    for (int32_t l = 0; l < LDP_COUNT; ++l)
        if (pv::hist_ldp_create_time(l) != 0 && pv::hist_ldp_node_type(l) == kind && pv::hist_ldp_param_args(l, 0) == bp)
            Chg_hist_delete_point(l + 1);
}

void Release_alarm_slots(BDPT_KIND kind, int32_t bp)
{
    for (int32_t s = 0; s < ALARM_SLOTS; ++s) {
        if (pv::acfg_node_type(s) != kind || pv::acfg_bpindex(s) != bp)
            continue;
        int32_t slot_pnum = 0, status_pnum = 0;
        // The slot's lookup and arguments lead to the alarm definition that uses it, so that
        // definition's elements are defaulted first; clearing the slot beforehand would lose the
        // way to them. A slot whose lookup finds no definition is still cleared.
        if (Chg_alarm_def_parms(pv::acfg_lookup(s), &slot_pnum, &status_pnum)) {
            const int32_t a1 = pv::acfg_arg1(s), a2 = pv::acfg_arg2(s), a3 = pv::acfg_arg3(s);
            if (slot_pnum != 0)
                Chg_element_default(slot_pnum, a1, a2, a3);
            if (status_pnum != 0)
                Chg_element_default(status_pnum, a1, a2, a3);
        }
        for (int32_t pnum : {acfg_enable, acfg_in_log, acfg_node_type, acfg_bpindex, acfg_lookup, acfg_pend_start,
                             acfg_trip_timer})
            Db_putdefault(pnum, s + 1);
    }
}

bool Is_broadcast(BDPT_KIND kind, int32_t bp)
{
    if (kind == BDPT_KIND_OI)
        return pv::digi_bcast(bp - 1) == BCAST_RECEIVED;
    if (kind == BDPT_KIND_SI)
        return pv::anlg_bcast(bp - 1) == BCAST_RECEIVED;
    return false;
}

bool Is_valid(const BDPT_REC& r) { return r.kind != BDPT_KIND_INVALID; }

// Counts the points of one I/O type on a node, leaving out received ones. A type or node out of
// range gives 0, which Board_limit_refuses reads as a board not yet in use.
int32_t Points_on(BDPT_KIND iotyp, int32_t node)
{
    if (iotyp > IOTYP_LAST || node < 1 || node > dim_kind[DK_NADDR].count)
        return 0;
    return pv::dbsy_point_count(PLANE_OWN, iotyp, node - 1);
}

// The other kind's twin of an RCO channel in use: on/off input p and sensor input p + 16 are one
// physical channel.
bool Rco_twin_in_use(BDPT_KIND kind, const BDPT_REC& r)
{
    // Moves the channel from one kind's first device point to the other's. With the two 16 apart,
    // on/off input 3 looks for sensor input 19, and sensor input 19 for on/off input 3.
    int32_t twin = 0;
    if (kind == BDPT_KIND_OI)
        twin = r.channel - min_devpt[BDPT_KIND_OI] + min_devpt[BDPT_KIND_SI];
    else if (kind == BDPT_KIND_SI)
        twin = r.channel - min_devpt[BDPT_KIND_SI] + min_devpt[BDPT_KIND_OI];
    else
        return false;
    // The twin, node and board are used as table indexes next; one out of range means there is no
    // twin to collide with.
    if (twin < 1 || twin > dim_kind[DK_DEVPT].count || r.node < 1 || r.node > dim_kind[DK_RCOND].count ||
        r.board < 1 || r.board > dim_kind[DK_RCOMD].count)
        return false;
    return pv::dbsy_rco_bp_index(r.node - 1, r.board - 1, twin - 1) != 0;
}

// With BOARD_LIMIT boards in use a new board is only had by giving one up.
bool Board_limit_refuses(BDPT_KIND kind, int32_t bp, const BDPT_REC& old_rec, const BDPT_REC& new_rec)
{
    // Nothing is refused below the limit, for a calculated or received point, or when the target
    // board already has points of this type, since no board is added then.
    if (pv::dbsy_board_count_total() < BOARD_LIMIT || new_rec.kind == BDPT_KIND_CAL || Is_broadcast(kind, bp) ||
        Points_on(new_rec.kind, new_rec.node) != 0)
        return false;
    // The counts still include this point at its old address, so 1 means it is the last one there.
    // At 120 boards, moving the only point of board 7 to an unused board 9 is accepted; with two
    // points on board 7 it is refused.
    const bool gives_one_up = Is_valid(old_rec) && old_rec.point == bp && old_rec.kind != BDPT_KIND_CAL &&
                              Points_on(old_rec.kind, old_rec.node) <= 1;
    return !gives_one_up;
}

// The point index table of an I/O kind on an expansion board, element (board, channel).
int32_t Index_entry(BDPT_KIND kind, int32_t board, int32_t channel)
{
    // Returns the number of the point at a board and channel. 0 stands for a free channel, and
    // also for a position outside the table or a table without two dimensions.
    const int32_t di = Db_parm_index(POINT_KIND_DEF[kind].index_pnum);
    if (di < 0 || parm_def[di].num_dims != 2)
        return 0;
    const int32_t n0 = dim_kind[parm_def[di].dim_kind[0]].count, n1 = dim_kind[parm_def[di].dim_kind[1]].count;
    if (board < 1 || board > n0 || channel < 1 || channel > n1)
        return 0;
    // The table is stored board by board: with 16 channels a board, board 2 channel 3 is element 1
    // * 16 + 3 - 1 = 18.
    return static_cast<const uint8_t*>(parm_def[di].storage)[(board - 1) * n1 + channel - 1];
}

// Keeps one board from mixing eight-channel and 16-channel addressing. A board of type ECI16_NONE
// accepts either, and its first addressed input settles the type through Eci16_board_type_update.
bool Eci16_refuses(BDPT_KIND kind, const BDPT_REC& r)
{
    if (pv::ecio_legacy_iotype() != PLATFORM_EXPANSION || r.kind > BDPT_KIND_VO ||
        (kind != BDPT_KIND_OI && kind != BDPT_KIND_SI))
        return false;
    if (r.node < 1 || r.node > dim_kind[DK_ECIND].count)
        return false;
    const int32_t type = pv::ecio_cfg16_chan_typ(r.node - 1);
    // An eight-channel board takes addresses with expansion 0, and the 16-channel types below take
    // the others.
    if (type == ECI16_EIGHT_CHANNEL)
        return r.expansion != 0;
    if (type < ECI16_SI_ONLY || type > ECI16_BOTH)
        return false;
    if (r.expansion == 0)
        return true;
    // On a 16-channel board an on/off input and a sensor input share a channel number, so the
    // other kind must not hold it already.
    const BDPT_KIND other = kind == BDPT_KIND_OI ? BDPT_KIND_SI : BDPT_KIND_OI;
    return Index_entry(other, r.node, r.channel) != 0;
}

// Removes what still names the freed point, so that the next point to get this number does not
// take over its history or alarms.
void Freed(BDPT_KIND kind, int32_t bp)
{
    Delete_logged_points(kind, bp);
    if (kind == BDPT_KIND_GN) {
        Chg_point_row_default(octl_init_list, bp);
        Chg_point_row_default(octl_upload_list, bp);
    }
    Release_alarm_slots(kind, bp);
    Restore_node_alarms(kind, bp);
    const int32_t now = pv::syst_current_tot_sec();
    // Freeing many points within one second resets the alarm log once, at the first of them.
    if (now != bpnum_last_alarm_reset) {
        bpnum_last_alarm_reset = now;
        Chg_alarm_reset_group(DB_ALARM_GROUP_LOG);
    }
}

void Address_changed(BDPT_KIND kind, int32_t cls, int32_t bp, const BDPT_REC& old_rec, const BDPT_REC& new_rec)
{
    if (old_rec.kind == BDPT_KIND_CAL)
        Db_putval(STATUS_STARTING, dbsy_point_status_cal, old_rec.channel);
    // Writing the stored value back, forced, runs the value's change action, which hands the value
    // to the newly linked point. The links must have been rebuilt by then.
    if (new_rec.kind == BDPT_KIND_CAL) {
        Db_forceval(pv::cal_point_value(new_rec.channel - 1), cal_point_value, new_rec.channel);
        Db_putval(STATUS_STARTING, dbsy_point_status_cal, new_rec.channel);
    }
    const bool received = cls == VALUE_CLASS_DIGITAL  ? pv::digi_bcast(bp - 1) == BCAST_RECEIVED
                          : cls == VALUE_CLASS_ANALOG ? pv::anlg_bcast(bp - 1) == BCAST_RECEIVED
                                                      : false;
    if (received)
        Db_putval(STATUS_STARTING, dbsy_point_status_rcv, cls + 1, bp);
    // A generic node's channel points depend on the node address, so they are written again when
    // the node part changes.
    if (kind == BDPT_KIND_GN && old_rec.node != new_rec.node)
        Gn_points_reassign(bp);
}
}  // namespace

DB_STATUS Bdpt_num_action(PARM_CB_ARGS* args)
{
    // The mask keeps addresses unsigned: 65500 read as a signed 16-bit number is -36, and -36 &
    // 0xFFFF is 65500 again, so the comparison with DB_POINT_FREE holds.
    const int32_t old_addr = Chg_old_num(args) & 0xFFFF, new_addr = Chg_new_num(args) & 0xFFFF;
    const PARM_DEF& d = parm_def[args->def_index];
    const int32_t bp = d.num_dims == 0 ? 0 : Chg_dim(args, d.dim_kind[0]);
    // Whether an entry is allocated is the database's to say: only its own allocation writes 0
    // into an unallocated entry and only its own free writes the mark, forced or not.  Anyone
    // else's mark would unlink the point from its owner, and the next allocation would hand it to
    // a second one.
    if (old_addr != new_addr && !Db_point_engine_write(d.pnum, bp)) {
        if (old_addr == DB_POINT_FREE)
            return DB_BPALLO;
        if (new_addr == DB_POINT_FREE)
            return DB_VAL;
    }
    if (args->written != 1)
        return DB_AOK;
    // Even the database's own allocation goes from free to 0 first; the address comes in a later
    // write, when the point exists.
    if (old_addr == DB_POINT_FREE && new_addr != BDPT_NOT_CONFIGURED)
        return DB_BPALLO;
    const BDPT_KIND kind = d.point_kind;
    if (kind > BDPT_KIND_LAST || d.num_dims == 0)
        return DB_AOK;
    const int32_t cls = POINT_KIND_DEF[kind].value_class;
    // Checked before bp is used to reach into the table's storage.
    if (bp < 1 || static_cast<uint32_t>(bp) > Db_parm_elements(args->def_index))
        return DB_AOK;
    // The old address is decoded as the tables stood before the write: the entry holds it again
    // for the moment.
    auto* entry = static_cast<uint16_t*>(d.storage) + (bp - 1);
    BDPT_REC old_rec, new_rec;
    *entry = static_cast<uint16_t>(old_addr);
    Bdpt_decode_addr(&old_rec, kind, old_addr);
    *entry = static_cast<uint16_t>(new_addr);
    Bdpt_decode_addr(&new_rec, kind, new_addr);
    // The free mark and 0 are no addresses, so they skip these checks. Every refusal returns
    // before the derived tables are rebuilt.
    if (new_addr != DB_POINT_FREE && new_addr != BDPT_NOT_CONFIGURED) {
        // An address may belong to nobody or to this same point, which makes writing a point's own
        // address again acceptable.
        if (!Is_valid(new_rec) || (new_rec.point != 0 && new_rec.point != bp))
            return DB_VAL;
        if (new_rec.kind == BDPT_KIND_RCO && Rco_twin_in_use(kind, new_rec))
            return DB_VAL;
        if (Board_limit_refuses(kind, bp, old_rec, new_rec) || Eci16_refuses(kind, new_rec))
            return DB_VAL;
    }
    Db_rebuild_point_links();
    if (pv::ecio_legacy_iotype() == PLATFORM_EXPANSION) {
        // Both boards are counted again: the one left may lose its type and the one joined may
        // gain one.
        if (Is_valid(old_rec) && old_rec.kind <= BDPT_KIND_VO)
            Eci16_board_type_update(old_rec.node);
        if (Is_valid(new_rec) && new_rec.kind <= BDPT_KIND_VO)
            Eci16_board_type_update(new_rec.node);
    }
    // Going from 0 to an address or back is no allocation, so the point keeps its settings and
    // goes through Address_changed.
    if (old_addr == DB_POINT_FREE || new_addr == DB_POINT_FREE) {
        Restore_own_parms(cls, bp);
        if (new_addr == DB_POINT_FREE)
            Freed(kind, bp);
    } else {
        Address_changed(kind, cls, bp, old_rec, new_rec);
    }
    return DB_AOK;
}

void Eci16_board_type_update(int32_t board)
{
    if (pv::ecio_legacy_iotype() != PLATFORM_EXPANSION || board < 1 || board > ECI16_BOARD_LAST ||
        board > dim_kind[DK_ECIND].count)
        return;
    // The type is counted afresh from the board's inputs, so no earlier type can linger once its
    // points are gone.
    int32_t eight = 0, oi16 = 0, si16 = 0;
    for (const BDPT_KIND kind : {BDPT_KIND_OI, BDPT_KIND_SI}) {
        for (int32_t ch = 1; ch <= max_ecipt[kind]; ++ch) {
            const int32_t p = Index_entry(kind, board, ch);
            if (p == 0)
                continue;
            BDPT_REC r;
            Bdpt_lookup(&r, kind, p);
            // Points without a usable address do not influence the type.
            if (!Is_valid(r) || r.addr == BDPT_NOT_CONFIGURED)
                continue;
            if (r.expansion == 0)
                ++eight;
            else if (kind == BDPT_KIND_OI)
                ++oi16;
            else
                ++si16;
        }
    }
    int32_t type = ECI16_NONE;
    // Eight-channel points win over 16-channel ones: 2 of the first and 1 sensor input give type 1
    // and a debug message, while 3 on/off inputs alone give type 3.
    if (eight > 0) {
        type = ECI16_EIGHT_CHANNEL;
        if (oi16 + si16 > 0)
            Debug_print("ECI16 error: CHAN8=%d, OI16=%d, SI16=%d\n", eight, oi16, si16);
    } else if (si16 > 0 && oi16 > 0) {
        type = ECI16_BOTH;
    } else if (si16 > 0) {
        type = ECI16_SI_ONLY;
    } else if (oi16 > 0) {
        type = ECI16_OI_ONLY;
    }
    if (type != pv::ecio_cfg16_chan_typ(board - 1))
        Db_putval(type, ecio_cfg16_chan_typ, board);
    // This runs even when the type stayed the same, because a point may have changed within it.
    if (unit_type == UNIT_TYPE_CONTROLLER && type >= ECI16_SI_ONLY && type <= ECI16_BOTH)
        Eci16_board_changed(board);
}

void Eci16_board_changed(int32_t board)
{
    if (board < 1 || board > dim_kind[DK_ECIND].count)
        return;
    // Raises the overall counter and the board's own one, then stamps the time, so a reader can
    // tell that something changed and on which board.
    Db_putval(pv::ecio_cfg16_counter(0) + 1, ecio_cfg16_counter, 1);
    Db_putval(pv::ecio_cfg16_counters(0, board - 1) + 1, ecio_cfg16_counters, 1, board);
    Db_putval(pv::syst_current_on_sec(), ecio_cfg16_on_sec);
}

void Gn_points_reassign(int32_t node)
{
    if (node < 1 || node > GN_NODE_LAST)
        return;
    struct CHANNELS {
        uint16_t points, alloc;
    };
    for (const CHANNELS c : {CHANNELS{octl_generic_si_bdpt, octl_generic_si_bdpt_alloc},
                             CHANNELS{octl_generic_oi_bdpt, octl_generic_oi_bdpt_alloc}}) {
        for (int32_t ch = 1; ch <= GN_CHANNELS; ++ch) {
            const int32_t pi = Db_parm_index(c.points), ai = Db_parm_index(c.alloc);
            if (pi < 0 || ai < 0)
                return;
            // Both tables are stored node by node: node 3 channel 5 is element 2 * 16 + 4 = 36.
            const uint32_t at = static_cast<uint32_t>(node - 1) * GN_CHANNELS + static_cast<uint32_t>(ch - 1);
            if (static_cast<const uint8_t*>(parm_def[pi].storage)[at] == 0)
                continue;
            // The allocation written again, forced, so that its change action runs for the new
            // node address.  A 0 first would free the channel's point, and the next allocation
            // could give the channel another point (the lowest free one) than the one configured.
            const int32_t v = static_cast<const uint16_t*>(parm_def[ai].storage)[at];
            Db_forceval(v, c.alloc, DB_IDX_POINT, node, ch);
        }
    }
}
