// Compressors, capacity steps and oil equipment of the suction groups and racks.
#include <cstdint>

#include "db/changes/chg_refr.h"
#include "db/changes/chg_refr_util.h"

namespace {
constexpr int32_t COMP_SCREW = 1;
// Values of rfcp_proof_type that have points. Another value, such as 0, gives a compressor no
// proof points.
constexpr int32_t PROOF_INPUT = 1, PROOF_CURRENT = 2, PROOF_BITZER = 3;
constexpr int32_t INV_VO = 1, INV_RXT = 2;
// A value other than 0 uses the monitoring input instead of the pressure point. The value 2 does
// so too and in addition turns on the shared rfcp_cope_oil_enabled flag.
constexpr int32_t OIL_BY_PRESSURE = 0, OIL_BY_MODULE = 2;
constexpr int32_t BYPASS_CLEAR_REQUESTED = 2;
// The largest int32_t, so a comparison with a time finds the end not yet reached.
constexpr int32_t RUNTIME_END_NONE = 2147483647;
constexpr int32_t RF_UNLOADERS = DIM_SIZE_UL;
constexpr float PERCENT = 100.0f;

// One piece of oil equipment: the rack setting that enables it, the point it needs and up to two
// setpoints. A 0 marks an unused setpoint entry, which Oil_rule skips.
struct OIL_RULE {
    int32_t enable;
    int32_t point;
    int32_t setpoints[2];
};
constexpr OIL_RULE OIL_PUMP{rfcp_oil_pump_cntl_enabl, rfcp_oil_pump, {rfcp_oil_pump_ci_sp, rfcp_oil_pump_co_sp}};
constexpr OIL_RULE OIL_FAN{rfcp_oil_fan_cntl_enabl, rfcp_oil_fan, {rfcp_oil_fan_ci_sp, rfcp_oil_fan_co_sp}};
// Shares its enable with OIL_FAN, so the fan and its temperature point come and go together. The
// heater and the sump temperature are paired in the same way.
constexpr OIL_RULE OIL_FAN_TEMP{rfcp_oil_fan_cntl_enabl, rfcp_oil_fan_temp, {0, 0}};
constexpr OIL_RULE OIL_HEATER{rfcp_oil_htr_cntl_enabl, rfcp_oil_htr, {rfcp_oil_htr_ci_sp, rfcp_oil_htr_co_sp}};
constexpr OIL_RULE OIL_SUMP_TEMP{rfcp_oil_htr_cntl_enabl, rfcp_oil_sump_temp, {0, 0}};

// A group of the rack runs screw compressors with oil monitoring.
bool Rack_has_screw_oil_monitoring(int32_t rack)
{
    // Both conditions must hold for the same group: a screw group without monitoring beside
    // another group with it does not count. A slot may yield no valid group, hence the check
    // before the readers use g - 1.
    for (int32_t s = 1; s <= Rf_rack_slots(rack); ++s) {
        const int32_t g = Rf_group_in_slot(rack, s);
        if (Rf_group_ok(g) && pv::rfcp_type(g - 1) == COMP_SCREW && pv::rfcp_oil_mntr_enabl(g - 1) != 0)
            return true;
    }
    return false;
}

// The rule of one piece of oil equipment.  The search for a screw group uses its own vector, so
// an action that runs the rules and then acts on its own group still finds that group in its own.
void Oil_rule(const DIMS_VECTOR& v, const OIL_RULE& r)
{
    const int32_t rack = v[DK_RK];
    if (!Rf_rack_ok(rack))
        return;
    // The enable alone is not enough; the rack also needs a monitored screw group. Since the
    // result is worked out afresh on each call, the same rule allocates and frees, and the
    // setpoints follow the point.
    const bool need = Db_getval(r.enable, rack) != 0 && Rack_has_screw_oil_monitoring(rack);
    Chg_point(need, r.point, v);
    for (int32_t p : r.setpoints)
        if (p != 0)
            Chg_odp(need, p, v);
}

// The proof points of a proof type for compressors first..last of group g.
void Proof_points(bool on, int32_t g, int32_t type, int32_t first, int32_t last, bool with_reset)
{
    // Used with on = false for the old type and on = true for the new one. The reset flag matters
    // only for the Bitzer type; unknown types have no points.
    switch (type) {
    case PROOF_INPUT: Chg_points(on, rfcp_inp, first, last, g); break;
    case PROOF_CURRENT: Chg_points(on, rfcp_ct, first, last, g); break;
    case PROOF_BITZER:
        Chg_points(on, rfcp_bitz, first, last, g);
        if (with_reset)
            Chg_points(on, rfcp_bitzer_reset, first, last, g);
        break;
    default: break;
    }
}

// The oil points of compressors first..last of group g while its oil monitoring is on.
void Oil_monitor_points(int32_t g, int32_t first, int32_t last)
{
    // The reset point exists only with the oil failure lockout. Of the input and the pressure
    // point a compressor gets exactly one, chosen by the kind of monitoring.
    if (pv::rfcp_lockout_on_oil_fail_enabl(g - 1))
        Chg_points(true, rfcp_oil_reset, first, last, g);
    Chg_points(true, pv::rfcp_oil_mntr_digi_inp_enabl(g - 1) != OIL_BY_PRESSURE ? rfcp_oil_mntr : rfcp_oil_psi, first,
               last, g);
}

int32_t Comps(int32_t g)
{
    // Capped because the result bounds loops and point ranges, and sizes the use of the step array
    // in Capacity_points_compute.
    const int32_t n = pv::rfcp_num_of_comp(g - 1);
    return n > RF_COMPS ? RF_COMPS : n;
}

// Only leaves a request, with no group in it, so several changes in a row can ask for the same
// rebuild.
void Request_rebuild() { Db_putval(REBUILD_PATTERNS_REQUEST, refr_rebuild_patterns); }

// The speed bounds: what an action writes as floats, in tenths.
void Put_speed(int32_t tenths, int32_t pnum, int32_t g) { Db_putfval(tenths / 10.0, pnum, g); }
}  // namespace

void Oil_pump_points_update(const DIMS_VECTOR& v) { Oil_rule(v, OIL_PUMP); }
void Oil_fan_points_update(const DIMS_VECTOR& v) { Oil_rule(v, OIL_FAN); }
void Oil_fan_temp_point_update(const DIMS_VECTOR& v) { Oil_rule(v, OIL_FAN_TEMP); }
void Oil_heater_points_update(const DIMS_VECTOR& v) { Oil_rule(v, OIL_HEATER); }
void Oil_sump_temp_point_update(const DIMS_VECTOR& v) { Oil_rule(v, OIL_SUMP_TEMP); }

void Oil_points_update(const DIMS_VECTOR& v)
{
    // The rules depend on the same screw group test, so a change of compressor type or oil
    // monitoring has to run them together.
    for (const OIL_RULE* r : {&OIL_PUMP, &OIL_FAN, &OIL_FAN_TEMP, &OIL_HEATER, &OIL_SUMP_TEMP})
        Oil_rule(v, *r);
}

void Capacity_points_compute(int32_t g)
{
    if (!Rf_group_ok(g))
        return;
    // Room for the largest case, a base step plus the full set of unloaders for each compressor.
    // Starting from zeros also means that steps no longer used are written back as 0.
    float step[RF_COMPS * (RF_UNLOADERS + 1)] = {};
    float total = 0.0f;
    int32_t k = 0;
    for (int32_t c = 1; c <= Comps(g); ++c) {
        const float b = Db_getfval(rfcp_btus, g, c);
        int32_t unloaders = pv::rfcp_num_of_unld(g - 1, c - 1);
        unloaders = unloaders > RF_UNLOADERS ? RF_UNLOADERS : unloaders;
        // The base step starts with the full capacity and loses the share of each unloader. A
        // compressor of 100 with two unloaders at 33 percent gives the steps 34, 33 and 33, which
        // add up to 100 again.
        step[k] = b;
        total += b;
        for (int32_t u = 1; u <= unloaders; ++u) {
            step[k + u] = static_cast<float>(pv::rfcp_unld_pct(g - 1, c - 1, u - 1)) * b / PERCENT;
            step[k] -= step[k + u];
        }
        // Moves past this compressor's base step and its unloaders, so k ends as the number of
        // steps in the group: two compressors with two and no unloaders give 3 + 1 = 4.
        k += unloaders + 1;
    }
    // Steps beyond the 32nd are counted but not stored.
    for (int32_t s = 0; s < CAPACITY_STEPS; ++s)
        Db_putfval(step[s], rfsg_point_capacity, g, s + 1);
    Db_putfval(total, rfsg_total_capacity, g);
    Db_putval(k, rfsg_point_count, g);
}

void Rack_dsch_psi_alloc(const DIMS_VECTOR& v)
{
    if (Rf_rack_ok(v[DK_RK]))
        Chg_point(true, rfcd_dsch_psi, v);
}

void Cope_oil_update()
{
    // The flag is shared by the groups, so it may go off only when no group monitors its oil by
    // module. That is why it is worked out from them all instead of being cleared by the group
    // that changes.
    int32_t on = 0;
    for (int32_t g = 0; g < RF_GROUPS; ++g)
        if (pv::rfcp_oil_mntr_enabl(g) != 0 && pv::rfcp_oil_mntr_digi_inp_enabl(g) == OIL_BY_MODULE)
            on = 1;
    Db_putval(on, rfcp_cope_oil_enabled);
}

DB_STATUS Chg_rfcp_num_of_comp(PARM_CB_ARGS* args)
{
    const int32_t g = Chg_dim(args, DK_SG);
    if (args->written == 0 || !Rf_group_ok(g))
        return DB_AOK;
    // Fills in the rack of the group, which the actions started from here may need.
    Set_rack_from_sctn_grp(args);
    Db_putval(0, rfcp_rotate_comp_enabl, g);
    const int32_t old = Chg_old_num(args), now = Chg_new_num(args);
    const int32_t proof = pv::rfcp_proof_type(g - 1);
    const bool bitzer_reset = pv::rfcp_reset_bitz_enabl(g - 1) != 0;
    if (now > old) {
        const int32_t a = old + 1, b = now;
        // Unloaders and drive are reset for new and leaving compressors alike, so a compressor
        // starts without settings left at its place.
        Chg_range(0, rfcp_num_of_unld, a, b, g);
        Chg_range(0, rfcp_inv_cntl_type, a, b, g);
        Chg_points(true, rfcp_outp, a, b, g);
        Proof_points(true, g, proof, a, b, bitzer_reset);
        if (pv::rfcp_mntr_indv_dsch_temp(g - 1))
            Chg_points(true, rfcp_dsch_temp, a, b, g);
        // Compressors that join a monitored group get the same oil points that
        // Chg_rfcp_oil_mntr_enabl gives the others.
        if (pv::rfcp_oil_mntr_enabl(g - 1))
            Oil_monitor_points(g, a, b);
    } else {
        const int32_t a = now + 1, b = old;
        Chg_range(0, rfcp_num_of_unld, a, b, g);
        Chg_range(0, rfcp_inv_cntl_type, a, b, g);
        Chg_points(false, rfcp_outp, a, b, g);
        Proof_points(false, g, proof, a, b, bitzer_reset);
        // A compressor that goes takes every point it may have: its Bitzer reset too, which the
        // reset setting gives it whatever the proof type.
        for (int32_t p : {rfcp_bitzer_reset, rfcp_dsch_temp, rfcp_oil_mntr, rfcp_oil_reset, rfcp_oil_psi})
            Chg_points(false, p, a, b, g);
    }
    // Reached when the group had exactly one compressor before, whatever the new count is.
    if (old == 1)
        Db_putval(0, rfsg_min_running_time_enabl, g);
    // Comes last, since it reads the compressor count and the unloaders that were just reset.
    Capacity_points_compute(g);
    return DB_AOK;
}

DB_STATUS Chg_rfcp_type(PARM_CB_ARGS* args)
{
    const int32_t g = Chg_dim(args, DK_SG);
    if (args->written == 0 || !Rf_group_ok(g))
        return DB_AOK;
    Set_rack_from_sctn_grp(args);
    const int32_t rack = Chg_dim(args, DK_RK);
    if (!Rf_rack_ok(rack))
        return DB_AOK;
    // The oil pump, fan and heater belong to the rack and serve its screw groups. If this group
    // stops being screw and no other group of the rack is, their enables are cleared; the group
    // itself is left out of the search.
    if (Chg_new_num(args) != COMP_SCREW) {
        bool other_screw = false;
        for (int32_t s = 1; s <= Rf_rack_slots(rack); ++s) {
            const int32_t o = Rf_group_in_slot(rack, s);
            if (Rf_group_ok(o) && o != g && pv::rfcp_type(o - 1) == COMP_SCREW)
                other_screw = true;
        }
        if (!other_screw)
            for (int32_t p : {rfcp_oil_pump_cntl_enabl, rfcp_oil_fan_cntl_enabl, rfcp_oil_htr_cntl_enabl})
                Db_putval(0, p, rack);
    }
    // Needed for a change in either direction: a group that becomes screw can bring the rack's oil
    // points into being.
    Oil_points_update(*args->dims);
    return DB_AOK;
}

DB_STATUS Chg_rfcp_btus(PARM_CB_ARGS* args)
{
    const int32_t g = Chg_dim(args, DK_SG);
    if (args->written == 0 || !Rf_group_ok(g))
        return DB_AOK;
    // Rotation is switched off here as in the actions for the compressor and unloader counts,
    // because the make-up of the group has changed.
    Db_putval(0, rfcp_rotate_comp_enabl, g);
    Request_rebuild();
    Capacity_points_compute(g);
    return DB_AOK;
}

DB_STATUS Chg_rfcp_num_of_unld(PARM_CB_ARGS* args)
{
    // Requested before the checks, so a rebuild follows even when the action returns early.
    Request_rebuild();
    const int32_t g = Chg_dim(args, DK_SG), c = Chg_dim(args, DK_CP);
    if (args->written == 0 || !Rf_group_ok(g) || c < 1 || c > RF_COMPS)
        return DB_AOK;
    Db_putval(0, rfcp_rotate_comp_enabl, g);
    Chg_points(Point_op_for_count(args) == DB_POINT_ALLOCATE, rfcp_unld, Count_range_first(args), Count_range_last(args),
               g, c);
    // The shares of the unloaders, stored directly (a put would run their action once each).
    const int32_t n = Chg_new_num(args);
    for (int32_t u = 1; u <= n && u <= RF_UNLOADERS; ++u)
        Chg_store_direct(rfcp_unld_pct, static_cast<int32_t>(PERCENT) / (n + 1), g, c, u);
    // The shares were stored without running Chg_rfcp_unld_pct, so the steps must be worked out
    // here, after the loop.
    Capacity_points_compute(g);
    return DB_AOK;
}

DB_STATUS Chg_rfcp_unld_pct(PARM_CB_ARGS* args)
{
    const int32_t g = Chg_dim(args, DK_SG);
    if (args->written == 0 || !Rf_group_ok(g))
        return DB_AOK;
    Request_rebuild();
    Capacity_points_compute(g);
    return DB_AOK;
}

DB_STATUS Chg_rfcp_inv_cntl_type(PARM_CB_ARGS* args)
{
    const int32_t g = Chg_dim(args, DK_SG), c = Chg_dim(args, DK_CP);
    if (args->written == 0 || !Rf_group_ok(g) || c < 1 || c > RF_COMPS)
        return DB_AOK;
    Request_rebuild();
    // Drive points are freed for the whole group first, then given to compressor c alone. The
    // other compressors' types are stored directly: a put would run this same action for them and
    // free the points again.
    for (int32_t p : {rfcp_rxt_comp, rfcp_inv_reset, rfcp_inv_proof, rfcp_inv_fault, rfcp_inv_bypass, rfcp_inv_speed})
        Chg_points(false, p, 1, RF_COMPS, g);
    // Only one compressor of a group has a drive.
    for (int32_t o = 1; o <= RF_COMPS; ++o)
        if (o != c && pv::rfcp_inv_cntl_type(g - 1, o - 1) != 0)
            Chg_store_direct(rfcp_inv_cntl_type, 0, g, o);
    // Type 1 gets the reset, proof, fault, bypass and speed points, type 2 its own output and the
    // bypass. Other types are left with none.
    const int32_t type = Chg_new_num(args);
    if (type == INV_VO)
        for (int32_t p : {rfcp_inv_reset, rfcp_inv_proof, rfcp_inv_fault, rfcp_inv_bypass, rfcp_inv_speed})
            Chg_point_at(true, p, g, c);
    else if (type == INV_RXT)
        for (int32_t p : {rfcp_rxt_comp, rfcp_inv_bypass})
            Chg_point_at(true, p, g, c);
    // A drive ends rotation and manual patterns for the group. Taking the drive away does not
    // bring them back.
    if (type == INV_VO || type == INV_RXT) {
        Db_putval(0, rfcp_rotate_comp_enabl, g);
        Db_putval(0, refr_manual_patterns, g);
    }
    return DB_AOK;
}

DB_STATUS Chg_rfcp_oil_mntr_enabl(PARM_CB_ARGS* args)
{
    const int32_t g = Chg_dim(args, DK_SG);
    if (args->written == 0 || !Rf_group_ok(g))
        return DB_AOK;
    Set_rack_from_sctn_grp(args);
    // Placed before the test for an empty group, because the rack's oil equipment depends on the
    // monitoring setting and not on the number of compressors.
    Oil_points_update(*args->dims);
    const int32_t n = Comps(g);
    if (n == 0)
        return DB_AOK;
    if (Chg_new_num(args) != 0) {
        // Switching on lets the helper choose between input and pressure. Switching off frees both
        // kinds and the reset points, whichever were in use, and then drops the lockout, which
        // cannot work without monitoring.
        Oil_monitor_points(g, 1, n);
    } else {
        for (int32_t p : {rfcp_oil_reset, rfcp_oil_mntr, rfcp_oil_psi})
            Chg_points(false, p, 1, n, g);
        Db_putval(0, rfcp_lockout_on_oil_fail_enabl, g);
        Cope_oil_update();
    }
    return DB_AOK;
}

DB_STATUS Chg_rfcp_oil_mntr_digi_inp_enabl(PARM_CB_ARGS* args)
{
    const int32_t g = Chg_dim(args, DK_SG);
    if (args->written == 0 || !Rf_group_ok(g))
        return DB_AOK;
    const int32_t kind = Chg_new_num(args);
    // One kind of point replaces the other: from 0 to 2 the pressure points are freed and the
    // inputs allocated. Without monitoring the group has neither, and Oil_monitor_points picks the
    // right kind when it is switched on.
    if (pv::rfcp_oil_mntr_enabl(g - 1)) {
        const bool input = kind != OIL_BY_PRESSURE;
        Chg_points(!input, rfcp_oil_psi, 1, Comps(g), g);
        Chg_points(input, rfcp_oil_mntr, 1, Comps(g), g);
    }
    // Module monitoring excludes the lockout. It can set the shared flag at once, while another
    // kind must first look whether some other group still uses a module.
    if (kind == OIL_BY_MODULE) {
        Db_putval(0, rfcp_lockout_on_oil_fail_enabl, g);
        Db_putval(1, rfcp_cope_oil_enabled);
    } else {
        Cope_oil_update();
    }
    return DB_AOK;
}

DB_STATUS Chg_rfcp_lockout_on_oil_fail_enabl(PARM_CB_ARGS* args)
{
    const int32_t g = Chg_dim(args, DK_SG);
    if (args->written == 0 || !Rf_group_ok(g) || Comps(g) == 0)
        return DB_AOK;
    // Freeing needs no condition, but allocating waits for oil monitoring. If that comes on later,
    // Oil_monitor_points adds the reset points then.
    if (Chg_new_num(args) == 0)
        Chg_points(false, rfcp_oil_reset, 1, Comps(g), g);
    else if (pv::rfcp_oil_mntr_enabl(g - 1))
        Chg_points(true, rfcp_oil_reset, 1, Comps(g), g);
    return DB_AOK;
}

DB_STATUS Chg_rfcp_mntr_indv_dsch_temp(PARM_CB_ARGS* args)
{
    const int32_t g = Chg_dim(args, DK_SG);
    if (args->written == 0 || !Rf_group_ok(g) || Comps(g) == 0)
        return DB_AOK;
    const bool on = Chg_new_num(args) != 0;
    Chg_points(on, rfcp_dsch_temp, 1, Comps(g), g);
    // Both stop settings rely on the individual discharge temperatures and go off with them.
    if (!on) {
        Db_putval(0, rfcp_stop_on_hi_dsch_tmp_enabl, g);
        Db_putval(0, rfcp_stop_on_lo_dsch, g);
    }
    return DB_AOK;
}

DB_STATUS Chg_rfcp_proof_type(PARM_CB_ARGS* args)
{
    const int32_t g = Chg_dim(args, DK_SG);
    if (args->written == 0 || !Rf_group_ok(g) || Comps(g) == 0)
        return DB_AOK;
    const int32_t n = Comps(g);
    const int32_t old = Chg_old_num(args);
    // The resets are left out here because clearing rfcp_reset_bitz_enabl just below frees them
    // through its own action.
    Proof_points(false, g, old, 1, n, false);
    if (old == PROOF_BITZER)
        Db_putval(0, rfcp_reset_bitz_enabl, g);
    // The reset setting is read after that put, so a group that leaves the Bitzer type does not
    // get its resets back.
    Proof_points(true, g, Chg_new_num(args), 1, n, pv::rfcp_reset_bitz_enabl(g - 1) != 0);
    return DB_AOK;
}

DB_STATUS Chg_rfcp_reset_bitz_enabl(PARM_CB_ARGS* args)
{
    const int32_t g = Chg_dim(args, DK_SG);
    if (args->written != 0 && Rf_group_ok(g))
        Chg_points(Chg_new_num(args) != 0, rfcp_bitzer_reset, 1, Comps(g), g);
    return DB_AOK;
}

DB_STATUS Chg_clear_inv_bypass(PARM_CB_ARGS* args)
{
    // One action serves three clear settings, for compressors, condenser and fans. The row whose
    // clear matches args->pnum names the relay and the status to act on, at the same place as the
    // written value.
    struct BYPASS {
        int32_t clear, relay, status;
    };
    static constexpr BYPASS BYPASSES[] = {
        {rfcp_clear_inv_bypass, rfcp_inv_bypass, rfcp_inv_bypass_stat},
        {rfcd_clear_inv_bypass, rfcd_inv_bypass, rfcd_inv_bypass_stat},
        {rffn_clear_inv_bypass, rffn_inv_bypass, rffn_inv_bypass_stat},
    };
    if (args->written == 0 || !args->dims)
        return DB_AOK;
    for (const BYPASS& b : BYPASSES) {
        if (b.clear != args->pnum)
            continue;
        // The override on the bypass relay is dropped before the status asks for the clearing.
        Db_putval(0, digi_override_status, b.relay, DB_IDX_VECTOR, args->dims);
        Db_putval(BYPASS_CLEAR_REQUESTED, b.status, DB_IDX_VECTOR, args->dims);
    }
    return DB_AOK;
}

DB_STATUS Chg_rfcp_clear_oil_lock(PARM_CB_ARGS* args)
{
    if (Chg_new_num(args) != 0)
        Chg_refr_clear_alternate_pattern(Chg_dim(args, DK_SG));
    return DB_AOK;
}

DB_STATUS Chg_rfcp_max_pattern2(PARM_CB_ARGS* args)
{
    if (args->written != 0)
        Request_rebuild();
    return DB_AOK;
}

DB_STATUS Chg_refr_manual_patterns(PARM_CB_ARGS* args)
{
    const int32_t g = Chg_dim(args, DK_SG);
    if (args->written == 0 || !Rf_group_ok(g))
        return DB_AOK;
    // Manual patterns are built on the capacity steps, so these are brought up to date when it is
    // switched on. Switching it off clears the second pattern limit instead, and both ways ask for
    // a rebuild.
    if (Chg_new_num(args) != 0)
        Capacity_points_compute(g);
    else
        Db_putval(0, rfcp_max_pattern2, g);
    Request_rebuild();
    return DB_AOK;
}

DB_STATUS Chg_rfcp_sctn_min_speed(PARM_CB_ARGS* args)
{
    const int32_t g = Chg_dim(args, DK_SG);
    // The minimum pushes the start speed up with it. Values are compared in tenths and written as
    // floats: with a start of 250 and a new minimum of 300 the start is put as 30.0.
    if (args->written != 0 && Rf_group_ok(g) && pv::rfcp_sctn_start_speed(g - 1) < Chg_new_num(args))
        Put_speed(Chg_new_num(args), rfcp_sctn_start_speed, g);
    return DB_AOK;
}

DB_STATUS Chg_rfcp_sctn_max_speed(PARM_CB_ARGS* args)
{
    const int32_t g = Chg_dim(args, DK_SG);
    if (args->written != 0 && Rf_group_ok(g) && pv::rfcp_sctn_start_speed(g - 1) > Chg_new_num(args))
        Put_speed(Chg_new_num(args), rfcp_sctn_start_speed, g);
    return DB_AOK;
}

DB_STATUS Chg_rfcp_sctn_start_speed(PARM_CB_ARGS* args)
{
    const int32_t g = Chg_dim(args, DK_SG);
    if (args->written == 0 || !Rf_group_ok(g))
        return DB_AOK;
    // Here the bounds give way to the start speed. The actions can set each other off but come to
    // rest: a start of 250 under a minimum of 300 puts the minimum to 25.0, and its action then
    // finds 250 not below 250.
    const int32_t start = Chg_new_num(args);
    if (start < pv::rfcp_sctn_min_speed(g - 1))
        Put_speed(start, rfcp_sctn_min_speed, g);
    if (start > pv::rfcp_sctn_max_speed(g - 1))
        Put_speed(start, rfcp_sctn_max_speed, g);
    return DB_AOK;
}

DB_STATUS Chg_rfsg_min_running_time_enabl(PARM_CB_ARGS* args)
{
    const int32_t g = Chg_dim(args, DK_SG);
    if (args->written == 0 || !Rf_group_ok(g) || Chg_new_num(args) == 0)
        return DB_AOK;
    // Switching on begins with a clean state: the default cycle time, cleared times and an end
    // that is not yet set. Switching off returns earlier and leaves the old values in place.
    Db_putdefault(rfsg_total_cycle_time, g);
    for (int32_t p : {rfsg_last_cutout_time, rfsg_min_running_time, rfsg_last_offtime, rfsg_runtime_timer})
        Db_putval(0, p, g);
    Db_putval(RUNTIME_END_NONE, rfsg_min_runtime_end, g);
    return DB_AOK;
}
