/*
 * Brings derived data into line with the parameters once a start-up has them in place. The order
 * matters: formulas are renumbered before they are checked, and calculated values are copied to
 * their points before the alarm relay states are. Work that belongs to other modules goes through
 * db_startup_services, where an entry that is not installed is skipped. Point, relay and log
 * numbers count from 1 with 0 for none, while the pv accessors count from 0, hence the many "- 1"
 * indices.
 */
#include "db/startup/dbfinish.h"

#include "db/dbcalcorder.h"
#include "db/startup/dbclear.h"
#include "db/startup/dbfixup.h"
#include "db/dbget.h"
#include "db/dbinventory.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/startup/dbstartup_services.h"
#include "db/parmdef.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"

namespace {
// Parameter numbers the finishing steps use.
constexpr int32_t PN_ALOG_UNIT_HAS_ALARM = 7028;
constexpr int32_t PN_ACFG_ACTION_COMP_STATE_SAVE = 7118;
constexpr int32_t PN_ACFG_ACTION_COMP_STATE = 7119;
constexpr int32_t PN_GLOB_ALARM_RELAY = 5040;
constexpr int32_t PN_DIGI_CURRENT_VALUE = 4607;
constexpr int32_t PN_ANLG_CURRENT_VALUE = 4554;
constexpr int32_t PN_OCTL_RTC_CURRENT_VALUE3 = 4299, PN_OCTL_RTC_CURRENT_VALUE = 4301;
constexpr int32_t PN_OCTL_DM_CURRENT_VALUE = 4693;
constexpr int32_t PN_HVAC_CT_NVOSTATUS = 3503, PN_HVAC_CT_NVOTEMPS = 3504, PN_HVAC_CT_NVOCHANVALS = 3506;
constexpr int32_t PN_OCTL_DC_STATUS = 4310, PN_OCTL_DC_INPUT_VAL2 = 4313;

constexpr int32_t CAL_POINTS = DIM_SIZE_CALPT;

// Override states that keep a point's value.
constexpr uint8_t OVERRIDE_HELD_A = 2, OVERRIDE_HELD_B = 5;

bool Overridden(uint8_t status) { return status == OVERRIDE_HELD_A || status == OVERRIDE_HELD_B; }

// The parameters a logged data point of each kind may log.  The node types beyond the point kinds
// (above BDPT_KIND_LAST, below BDPT_KIND_INVALID) log none; a parameter (BDPT_KIND_INVALID) any.
bool Ldp_valid(BDPT_KIND t, int32_t p, uint8_t a2)
{
    switch (t) {
    case BDPT_KIND_OI:
    case BDPT_KIND_RO: return p == PN_DIGI_CURRENT_VALUE;
    case BDPT_KIND_SI:
    case BDPT_KIND_VO: return p == PN_ANLG_CURRENT_VALUE;
    // The range takes in 4299 to 4301. A zero a2 rules out each parameter of this kind.
    case BDPT_KIND_RT: return a2 != 0 && p >= PN_OCTL_RTC_CURRENT_VALUE3 && p <= PN_OCTL_RTC_CURRENT_VALUE;
    case BDPT_KIND_DM: return a2 != 0 && p == PN_OCTL_DM_CURRENT_VALUE;
    case BDPT_KIND_CT:
        return a2 != 0 && (p == PN_HVAC_CT_NVOSTATUS || p == PN_HVAC_CT_NVOTEMPS || p == PN_HVAC_CT_NVOCHANVALS);
    case BDPT_KIND_DC: return a2 != 0 && p >= PN_OCTL_DC_STATUS && p <= PN_OCTL_DC_INPUT_VAL2;
    // A kind up to BDPT_KIND_LAST without a case of its own also lands here and may log any
    // parameter.
    default: return !(t > BDPT_KIND_LAST && t < BDPT_KIND_INVALID);
    }
}
}  // namespace

void Cal_points_to_bdpts()
{
    bool digital_changed = false, analog_changed = false;
    for (int32_t c = 0; c < CAL_POINTS; ++c) {
        // The point number counts from 1; 0 means that the calculated point addresses no I/O
        // point.
        const int32_t b = pv::dbsy_cal_bp_index(c);
        if (b == 0)
            continue;
        const int32_t value = pv::cal_point_value(c);
        switch (pv::dbsy_cal_node_type(c)) {
        case BDPT_KIND_OI:
            if (!Overridden(pv::digi_override_status(b - 1))) {
                const uint8_t v = value != 0 ? 1 : 0;
                digital_changed |= pv::digi_current_value(b - 1) != v;
                pv::digi_current_value(b - 1) = v;
            }
            break;
        case BDPT_KIND_SI:
            if (!Overridden(pv::anlg_override_status(b - 1))) {
                // The point's calibration is added before the value is narrowed to 16 bits: 700
                // with a calibration of -5 is stored as 695.
                const int16_t v = static_cast<int16_t>(value + pv::anlg_calibration(b - 1));
                analog_changed |= pv::anlg_current_value(b - 1) != v;
                pv::anlg_current_value(b - 1) = v;
            }
            break;
        default: break;
        }
    }
    // The use is counted once per parameter, however many points changed, and not at all when the
    // stored values were already right.
    if (digital_changed)
        Db_count_parm_use(PN_DIGI_CURRENT_VALUE);
    if (analog_changed)
        Db_count_parm_use(PN_ANLG_CURRENT_VALUE);
}

void Hist_points_revalidate()
{
    for (int32_t n = 1; n <= HIST_LDP_COUNT; ++n) {
        if (pv::hist_ldp_create_time(n - 1) == 0)
            continue;
        const BDPT_KIND t = pv::hist_ldp_node_type(n - 1);
        const int32_t p = pv::hist_ldp_param_num(n - 1);
        const uint8_t a1 = pv::hist_ldp_param_args(n - 1, 0), a2 = pv::hist_ldp_param_args(n - 1, 1),
                      a3 = pv::hist_ldp_param_args(n - 1, 2);
        // Ldp_valid decides first, so a misfit is never offered to hist_ldp_create. A return of 0
        // from that call also leads to deletion; without the service the result of Ldp_valid
        // stands alone.
        bool keep = Ldp_valid(t, p, a2);
        if (keep && db_startup_services.hist_ldp_create)
            keep = db_startup_services.hist_ldp_create(p, Bdpt_kind_number(t), 0, a1, a2, a3, a3, n) != 0;
        if (!keep && db_startup_services.hist_delete_point)
            db_startup_services.hist_delete_point(n);
    }
}

void Db_startup_finish()
{
    Cal_formula_upgrade();
    // Every formula in use is checked against the points as they now stand: a line saved or
    // loaded with a reference that does not point backwards, or to a missing point, is repaired.
    Db_rebuild_node_points();
    Cal_formulas_check();
    Db_rebuild_point_links();
    Cal_points_to_bdpts();
    Db_reset_parm(PN_ALOG_UNIT_HAS_ALARM);
    for (int32_t a = 1; a <= ALARM_RELAY_COUNT; ++a) {
        // The saved state is put back into the working parameter and mirrored as 0 or 1 in the
        // digital point assigned to the relay. Coming after Cal_points_to_bdpts, it wins where
        // both address the same point.
        const int32_t state = Db_getval(PN_ACFG_ACTION_COMP_STATE_SAVE, a);
        Db_putval(state, PN_ACFG_ACTION_COMP_STATE, a);
        const uint8_t b = Db_get_assigned_bdpt(PN_GLOB_ALARM_RELAY, a);
        if (b != 0)
            pv::digi_current_value(b - 1) = state != 0 ? 1 : 0;
    }
    // Gateways are taken off the count for I/O type 1: 40 nodes with 2 gateways are stored as 38.
    int32_t nodes = pv::ndb_no_nodes();
    if (pv::ecio_legacy_iotype() == 1)
        nodes -= pv::ecio_total_gateways();
    pv::syst_no_nodes() = static_cast<uint8_t>(nodes);
    // The device list into the database, and the device slots the nodes use.
    if (db_startup_services.progress)
        db_startup_services.progress("Loading device info to Database...");
    if (db_startup_services.dev_build_device_list)
        db_startup_services.dev_build_device_list();
    if (db_startup_services.progress)
        db_startup_services.progress("");
    if (db_startup_services.history_restore)
        db_startup_services.history_restore();
    // Runs after history_restore, so the logged points are judged as the restore left them.
    Hist_points_revalidate();
    // Element 1 of each task's row is saved as the last execute time and element 0 starts again
    // from 0.
    if (pv::syst_bufstats_enable_pc() && ok_to_access_db) {
        for (int32_t t = 0; t < TASK_STATS_COUNT; ++t) {
            pv::info_task_last_execute_time(t) = pv::info_task_execute_time(t, 1);
            pv::info_task_execute_time(t, 0) = 0;
        }
    }
}
