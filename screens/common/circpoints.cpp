/*
 * Reads one of a circuit's four watched points and derives its assigned, offline and
 * not-configured flags. Circ_point_check fetches the record, gets the node's state from
 * Circ_point_status, then has Circ_point_channel find which monitoring channel a control-module
 * point uses. Records count nodes, boards and points from 1 while the tables count from 0, so a
 * range test precedes each table read here.
 */
#include "screens/common/circpoints.h"

#include "db/dbget.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "screens/common/getcommon.h"

namespace {

constexpr int32_t NODE_ADDRESSES = 199;
constexpr int32_t RCO_NODES = 99, RCO_MODULES = 9;
constexpr int32_t CALC_POINTS = DIM_SIZE_BPIDX;
constexpr int32_t CALC_STATUS_ROW = 1;          // dbsy_point_status_rcv row of calculated points
constexpr int32_t CTL_MODULE_HIGH = 11;         // the module of channels 9-16
constexpr int32_t CTL_CHANNELS = 16;
constexpr int32_t ANALOG_CHANNEL_BASE = 16;     // analog channels of a control module are 17-32

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

}  // namespace

int32_t Circ_point_status(const BDPT_REC& rec, BDPT_KIND node_kind)
{
    switch (rec.kind) {
    case BDPT_KIND_RCO:
        return In(rec.node, 1, RCO_NODES) && In(rec.board, 1, RCO_MODULES) ? pv::dbsy_node_status_rco(rec.node - 1, rec.board - 1) : 0;
    case BDPT_KIND_CTL:
        return Gn_node_state(rec.node);
    case BDPT_KIND_CAL:
        return In(rec.point, 1, CALC_POINTS) ? pv::dbsy_point_status_rcv(CALC_STATUS_ROW, rec.point - 1) : 0;
    default:
        return node_kind <= BDPT_KIND_LAST && In(rec.node, 1, NODE_ADDRESSES) ? pv::dbsy_node_status(node_kind, rec.node - 1) : 0;
    }
}

bool Circ_point_channel(const BDPT_REC& rec, bool analog, int32_t* channel, int32_t* gn_slot)
{
    if (rec.kind != BDPT_KIND_CTL)
        return false;
    // Analog channel 18 becomes 2, and on module 11 then 10; a digital channel 3 on another module
    // stays 3.
    int32_t c = rec.channel - (analog ? ANALOG_CHANNEL_BASE : 0);
    if (rec.board == CTL_MODULE_HIGH)
        c += 8;
    // A node without a generic node record gives slot 0, which the caller's range test turns into
    // "not configured".
    BDPT_REC gn{};
    Bdpt_set_direct(&gn, BDPT_KIND_GN, rec.node);
    *channel = c;
    *gn_slot = gn.kind == BDPT_KIND_INVALID ? 0 : gn.point;
    return true;
}

bool Circ_point_check(CIRC_POINT* p, int32_t role, int32_t sg, int32_t ct, int32_t ca)
{
    *p = CIRC_POINT{};
    const bool analog = role == CP_TEMP;
    switch (role) {
    case CP_TEMP: Db_getbp(&p->rec, rfct_case_temp, sg, ct, ca); break;
    case CP_CLEAN: Db_getbp(&p->rec, rfct_clean_oi, sg, ct); break;
    case CP_DEFROST: Db_getbp(&p->rec, rfct_mon_defr_oi, sg, ct); break;
    default: Db_getbp(&p->rec, rfct_mon_digi_oi, sg, ct); break;
    }
    p->assigned = p->rec.point != 0;
    // The status is worked out even for an empty record; the assigned and node tests below keep
    // such a point from counting as offline.
    const int32_t s = Circ_point_status(p->rec, analog ? BDPT_KIND_SI : BDPT_KIND_OI);
    p->offline = p->assigned && p->rec.node != 0 && s == 0;
    int32_t c = 0, g = 0;
    if (Circ_point_channel(p->rec, analog, &c, &g)) {
        // A slot or channel out of range reads nothing and leaves alloc at 0, the same result as a
        // channel its node does not monitor.
        const int32_t alloc = In(g, 1, 120) && In(c, 1, CTL_CHANNELS)
                                  ? (analog ? pv::octl_monitor_si_bdpt_alloc(g - 1, c - 1) : pv::octl_monitor_oi_bdpt_alloc(g - 1, c - 1))
                                  : 0;
        p->not_configured = alloc == 0;
    }
    return p->offline;
}
