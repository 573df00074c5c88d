/*
 * Turns status writes on the controller into two effects: dependent calculated points are marked
 * pending, and the communication alarm is raised or cleared. The four entry points differ in their
 * indexes and in what they treat as a fault, but share Mark_dependants for the first effect and
 * Post for the second. Post compares the wanted state with the stored alarm status, so a handler
 * may ask for the same state repeatedly. Receivers and calculated points also have a last-message
 * time stamped.
 */
#include "db/changes/chg_nstat.h"

#include "db/changes/chg_common.h"
#include "db/changes/chg_services.h"
#include "db/dbget.h"
#include "db_gen/alarm_def_codes.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"

namespace {
constexpr int32_t OFFLINE = 0, ONLINE = 1, STARTING = 2;
constexpr int32_t MASK_WORDS = 3;               // the words of the calculated points 1 to 96
constexpr int32_t NODE_TYPES_WITH_BOARDS = 4;
constexpr int32_t NODE_TYPE_CONTROL_MODULE = 17;
constexpr int32_t CONTROLLER_MODULES[] = {10, 11};
constexpr int32_t COUNT_CONFIGURED = 2;         // first index of the point counts
constexpr int32_t ROLE_BYTE = 3, SOURCE_BYTE = 6, ROLE_RECEIVE = 2;
constexpr int32_t STYLE_RECEIVE_A = 35, STYLE_RECEIVE_B = 45;

// The alarm's level and status parameters at the indexes.
struct COMM_ALARM {
    ALARM_DEF_NUM def;
    int32_t level_pnum;
    int32_t status_pnum;
};
constexpr COMM_ALARM IO_COMM{ALARM_DEF_IO_COMM_ERROR, alms_io_comm_error, alms_io_comm_error_stat};
constexpr COMM_ALARM RCO_COMM{ALARM_DEF_RCO_COMM_ERROR, alms_rco_comm_error, alms_rco_comm_error_stat};
constexpr COMM_ALARM RCV_COMM{ALARM_DEF_RCV_COMM_ERROR, alms_rcv_comm_error, alms_rcv_comm_error_stat};
constexpr COMM_ALARM CAL_COMM{ALARM_DEF_CAL_COMM_ERROR, alms_cal_comm_error, alms_cal_comm_error_stat};

// Raises (state 1) or clears (0) the alarm when its level allows and its state differs.
void Post(const COMM_ALARM& a, int32_t i1, int32_t i2, int32_t state)
{
    // An i2 of 0 marks an alarm with a single index, as calculated points use, so the parameters
    // are then read with i1 alone.
    const int32_t level = i2 != 0 ? Db_getval(a.level_pnum, i1, i2) : Db_getval(a.level_pnum, i1);
    const int32_t status = i2 != 0 ? Db_getval(a.status_pnum, i1, i2) : Db_getval(a.status_pnum, i1);
    // Only a stored status of 1 counts as active. With level 2, status 1 and state 0 the clear is
    // posted; with state 1 nothing is.
    if (level == 0 || (status == 1) == (state == 1))
        return;
    Chg_alarm_post_event(a.def, i1, i2, 0, state);
}

// Words 1 to 3 of the pending recalculation take the words of the mask at the leading indexes.
template <class... I>
void Mark_dependants(int32_t pnum, I... idx)
{
    for (int32_t w = 1; w <= MASK_WORDS; ++w) {
        const int32_t mask = Db_getval(pnum, idx..., w);
        if (mask == 0)
            continue;
        // ORing keeps points that are already pending. The write bypasses Db_putval, so the
        // element is reported separately under its 0-based index: mask word 3 goes to element 2.
        pv::dbsy_calc_pt_pending(w - 1) |= mask;
        Chg_stored_directly(dbsy_calc_pt_pending, static_cast<uint32_t>(w - 1));
    }
}

// A node or module going offline raises its alarm when points are configured on it, else clears
// it; online clears it; starting changes nothing.
void Node_alarm(const COMM_ALARM& a, int32_t i1, int32_t i2, int32_t status, int32_t points)
{
    if (status == OFFLINE)
        Post(a, i1, i2, points != 0 ? 1 : 0);
    else if (status == ONLINE)
        Post(a, i1, i2, 0);
}

// The time of the last message of a broadcast receiver or a calculated point, stored directly.
void Stamp_receiver(int32_t c, int32_t b)
{
    if (c < 1 || c > dim_kind[DK_NCBRO].count || b < 1 || b > dim_kind[DK_BPIDX].count)
        return;
    pv::dbsy_last_msg_time_rcv(c - 1, b - 1) = pv::syst_current_on_sec();
    Chg_stored_directly(dbsy_last_msg_time_rcv, static_cast<uint32_t>((c - 1) * dim_kind[DK_BPIDX].count + b - 1));
}

void Stamp_calculated(int32_t p)
{
    if (p < 1 || p > dim_kind[DK_CALPT].count)
        return;
    pv::dbsy_last_msg_time_cal(p - 1) = pv::syst_current_on_sec();
    Chg_stored_directly(dbsy_last_msg_time_cal, static_cast<uint32_t>(p - 1));
}
}  // namespace

DB_STATUS Chg_dbsy_node_status(PARM_CB_ARGS* args)
{
    if (unit_type != UNIT_TYPE_CONTROLLER)
        return DB_AOK;
    const int32_t t = Chg_dim(args, DK_NTYPE), n = Chg_dim(args, DK_NADDR);
    // Type 17 marks through modules 10 and 11, whose masks are indexed module first, then node.
    // Other types above 4 mark nothing but still reach the alarm step.
    if (args->written != 0) {
        if (t >= 1 && t <= NODE_TYPES_WITH_BOARDS)
            Mark_dependants(cal_recalc_per_status_bd, t, n);
        else if (t == NODE_TYPE_CONTROL_MODULE)
            for (int32_t m : CONTROLLER_MODULES)
                Mark_dependants(cal_recalc_per_status_mod, m, n);
    }
    Node_alarm(IO_COMM, t, n, Chg_new_num(args), Db_getval(dbsy_point_count, COUNT_CONFIGURED, t, n));
    return DB_AOK;
}

DB_STATUS Chg_dbsy_node_status_rco(PARM_CB_ARGS* args)
{
    if (unit_type != UNIT_TYPE_CONTROLLER)
        return DB_AOK;
    const int32_t n = Chg_dim(args, DK_RCOND), m = Chg_dim(args, DK_RCOMD);
    if (args->written != 0)
        Mark_dependants(cal_recalc_per_status_mod, m, n);
    // The alarm takes node then module, while the point count and the masks take module then node;
    // swapping a pair would address another element.
    Node_alarm(RCO_COMM, n, m, Chg_new_num(args), Db_getval(dbsy_point_count_mod, COUNT_CONFIGURED, m, n));
    return DB_AOK;
}

DB_STATUS Chg_dbsy_point_status_rcv(PARM_CB_ARGS* args)
{
    if (unit_type != UNIT_TYPE_CONTROLLER)
        return DB_AOK;
    const int32_t c = Chg_dim(args, DK_NCBRO), b = Chg_dim(args, DK_BPIDX);
    const int32_t status = Chg_new_num(args);
    if (args->written != 0)
        Mark_dependants(cal_recalc_per_bpidx, c, b);
    uint8_t info[8] = {};
    Db_geta(info, dbsy_point_info, c, b);
    const bool receiver = info[ROLE_BYTE] == ROLE_RECEIVE && info[SOURCE_BYTE] != 0;
    // Starting asks for a clear here, unlike for nodes, and a point that is no receiver does so
    // whatever its status.
    if (!receiver || status != OFFLINE)
        Post(RCV_COMM, c, b, 0);
    if (!receiver)
        return DB_AOK;
    if (status == OFFLINE)
        Post(RCV_COMM, c, b, 1);
    else if (status == STARTING)
        Stamp_receiver(c, b);
    return DB_AOK;
}

DB_STATUS Chg_dbsy_point_status_cal(PARM_CB_ARGS* args)
{
    if (unit_type != UNIT_TYPE_CONTROLLER)
        return DB_AOK;
    const int32_t p = Chg_dim(args, DK_CALPT);
    const int32_t status = Chg_new_num(args), old = Chg_old_num(args) & 0xFF;
    if (args->written != 0)
        Mark_dependants(cal_recalc_per_calpt, p);
    if (Db_getval(cal_formula_units, p) == 0 || status == ONLINE || status == STARTING) {
        Post(CAL_COMM, p, 0, 0);
        // Starting stamps on every write, online only on the change into it: 0 to 1 stamps, 1 to 1
        // does not.
        if (status == STARTING || (status == ONLINE && old != ONLINE))
            Stamp_calculated(p);
        return DB_AOK;
    }
    const int32_t style = Db_getval(cal_formula_style, p);
    // The status is neither online nor starting from here on. Styles 35 and 45 raise the alarm
    // only while dbsy_cal_bp_index is 0; other styles post nothing and stamp only on leaving
    // online or starting, so a change from 0 to 3 keeps the earlier time.
    if (style == STYLE_RECEIVE_A || style == STYLE_RECEIVE_B) {
        Post(CAL_COMM, p, 0, Db_getval(dbsy_cal_bp_index, p) != 0 ? 0 : 1);
    } else if (old == ONLINE || old == STARTING) {
        Stamp_calculated(p);
    }
    return DB_AOK;
}
