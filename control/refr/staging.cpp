#include "control/refr/staging.h"

#include <cstring>

#include "alarm/alarmcheck.h"
#include "control/refr/cond_io.h"
#include "control/common/outputs.h"
#include "control/refr/patterns.h"
#include "control/refr/protect.h"
#include "control/refr/refr_state.h"
#include "control/refr/suction.h"
#include "control/refr/varspeed.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "db_gen/pvn.h"
#include "kernel/kvars.h"
#include "host/host_reset.h"

uint8_t rack_shutdown;
uint8_t shutdown_low_side;
uint8_t suction_shutdown;
uint8_t cp_shutdown;
uint8_t pending_suct_status;
uint8_t unload_on_high_discharge_flag[REFR_RACKS];
uint8_t rack_screw_flag[REFR_RACKS];
uint8_t lead_compressor[REFR_SCTN_GRPS] = {1, 1, 1, 1, 1};
float running_capacity[REFR_SCTN_GRPS];

namespace {
// No shutdown pending, no flags, compressor 1 leading every suction group.
void Staging_reset()
{
    rack_shutdown = shutdown_low_side = suction_shutdown = cp_shutdown = 0;
    pending_suct_status = SG_MAINTAINING_CAPACITY;
    std::memset(unload_on_high_discharge_flag, 0, sizeof unload_on_high_discharge_flag);
    std::memset(rack_screw_flag, 0, sizeof rack_screw_flag);
    for (uint8_t& lead : lead_compressor)
        lead = 1;
    for (float& c : running_capacity)
        c = 0.0f;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_TASKS, "control/refr/staging", Staging_reset};
}

namespace {

bool Rack_shutdown_status(int32_t s)
{
    return s == SG_SHUTDOWN_HI_DISCH || s == SG_SHUTDOWN_ON_PHASE || s == SG_SHUTDOWN_ON_DIGI_INPUT ||
           s == SG_SHUTDOWN_FOR_DEFROST;
}

// The rack step reads its own settings and the compressors' relays at their storage places (as
// the gets would find them, without their cost: the walk runs for every compressor of the
// largest plant in every algorithm pass), and writes statuses and relays only when they change.
int32_t Now() { return pv::syst_current_on_sec(); }

// The current compressor's output relay: its point, state and override status.
int32_t Output_point() { return pv::rfcp_outp(Sg(), Cp()); }
int32_t Output_on() { return Digi_value(Output_point()); }
int32_t Output_override() { return Digi_override(Output_point()); }
bool Output_held_by_hand(int32_t status)
{
    return status == OVR_MANUAL || status == OVR_FORCED_ON || status == OVR_FORCED_OFF;
}

void Set_status(int32_t status)
{
    Put_changed(pv::rfcp_status(Sg(), Cp()), status, rfcp_status, suction_group, compressor);
}

// A configured digital input of the current compressor: false when it has no point.
bool Read_comp_input(int32_t assign_pnum, uint8_t* value)
{
    *value = 0;
    return Db_cgetb(value, digi_current_value, assign_pnum, suction_group, compressor) != 0;
}

// The current transformer of the current compressor: false when it has no point.
bool Read_comp_current(float* amps)
{
    *amps = 0;
    return Db_cgetf(amps, anlg_current_value, rfcp_ct, suction_group, compressor) != 0;
}

float Ct_trigger_level() { return static_cast<float>(Db_getval(syst_low_ct_trig_level)); }

bool Min_runtime_enabled() { return pv::rfsg_min_running_time_enabl(Sg()) != 0; }

// The running time still owed, from the end of the owed time.
void Update_runtime_timer()
{
    const int32_t end = Db_getval(rfsg_min_runtime_end, suction_group);
    if (end == MIN_RUNTIME_END_NONE)
        return;
    const int32_t now = Now();
    Db_putval(end > now ? end - now : 0, rfsg_runtime_timer, suction_group);
}

// Bookkeeping of a switch-off with the minimum running time enabled.  A shutdown of the whole
// rack or suction group also sends the group back to pattern 1, so it stages up from nothing when
// it restarts.  A compressor switched off by a step down or by a protection of its own leaves the
// pattern alone: the rest of the walk, and the next passes, switch the other compressors by the
// pattern the suction control chose (back at index 1 they would all stop).
void Note_cutout(bool back_to_first_pattern)
{
    const int32_t sg = suction_group;
    Db_putval(Now(), rfsg_last_cutout_time, sg);
    Db_putval(0, rfsg_last_offtime, sg);
    Db_putval(0, rfsg_min_running_time, sg);
    Db_putval(0, rfsg_runtime_timer, sg);
    Db_putval(MIN_RUNTIME_END_NONE, rfsg_min_runtime_end, sg);
    if (back_to_first_pattern)
        Db_putval(1, refr_rack_pattern1_index, sg);
}

// Speed output of a variable-speed compressor to 0 and its percentage to 0.0; with set_alt the
// suction group also falls back to its alternate list.
void Speed_off(bool set_alt)
{
    const int32_t sg = suction_group;
    const int32_t cp = compressor;
    const int32_t type = Db_getval(rfcp_inv_cntl_type, sg, cp);
    if (type == INV_VO)
        Put_anlg_point_value(0.0f, rfcp_inv_speed, sg, cp);
    else if (type == INV_RXT)
        Gl_putval(0, octl_rxt_run, rfcp_rxt_comp, sg, cp);
    else
        return;
    Db_putfval(0.0, rfcp_algo_inv_pct, sg, cp);
    if (set_alt)
        alternate_pattern[Sg()] = 1;
}

// Every unloader of the current compressor held off by control.
void Unloaders_shut_down()
{
    const int32_t n = Db_getval(rfcp_num_of_unld, suction_group, compressor);
    for (int32_t ul = 1; ul <= n && ul <= REFR_UNLOADERS; ++ul) {
        Put_digi_override_status(OVR_SHUTDOWN, rfcp_unld, suction_group, compressor, ul);
        Put_digi_point_value(0, rfcp_unld, suction_group, compressor, ul);
    }
}

// What the walk over the compressors of the current suction group carries from one compressor
// to the next.
struct COMPRESSOR_WALK {
    int32_t u;                        // unloader bits of the positions walked so far
    int32_t before[REFR_COMPS + 1];   // [c]: unloader bits of the compressors before c in the layout
};

// A walk's start: nothing walked, and the unloader bits before each of the n compressors (1 to
// REFR_COMPS), counted once for the walk rather than for each compressor.
void Compressor_walk_start(COMPRESSOR_WALK* walk, int32_t n)
{
    walk->u = 0;
    walk->before[1] = 0;
    for (int32_t k = 1; k < n; ++k)
        walk->before[k + 1] = walk->before[k] + pv::rfcp_num_of_unld(Sg(), k - 1);
}

// Automatic compressor: switched by its pattern bit, its unloaders by theirs.
void Automatic_compressor(COMPRESSOR_WALK* walk)
{
    const int32_t sg = suction_group;
    const int32_t cp = compressor;
    const int32_t n = pv::rfcp_num_of_comp(Sg());
    const int32_t lead = lead_compressor[Sg()];
    // The list of a group whose compressor 1 has variable speed keeps that compressor's bit (the
    // first position) in every pattern: rotation would hand the inverter's place to a fixed
    // compressor while the speed went to the stopped one, so it applies only to the fixed lists
    // (the alternate list included).
    const bool vs_list = pv::rfcp_inv_cntl_type(Sg(), 0) != INV_FIXED_SPEED && !alternate_pattern[Sg()];
    const bool rotate = pv::rfcp_rotate_comp_enabl(Sg()) != 0 && n > 1 && !vs_list;
    const int32_t position = rotate ? ((cp - lead + n) % n) + 1 : cp;
    // With rotation the walk visits the positions in order, so the unloader bits counted so far
    // lie before this position; without it the compressor keeps its own place in the layout,
    // whichever compressor the walk started at.
    const int32_t u = rotate ? walk->u : walk->before[cp];

    Refr_set_unloader(0);
    if (Pattern_position_bit_on(position, u))
        Compressor_on();
    else
        Compressor_off();
    const int32_t unloaders = pv::rfcp_num_of_unld(Sg(), Cp());
    for (int32_t ul = 1; ul <= unloaders && ul <= REFR_UNLOADERS; ++ul) {
        Refr_set_unloader(ul);
        if (Db_getval(digi_override_status, rfcp_unld, sg, cp, ul) == OVR_AUTO)
            Put_digi_point_value(Pattern_position_bit_on(position, u), rfcp_unld, sg, cp, ul);
    }
    walk->u += unloaders;

    const int32_t type = pv::rfcp_inv_cntl_type(Sg(), Cp());
    if (type != INV_FIXED_SPEED && !alternate_pattern[Sg()]) {
        const bool inverter_ok =
            type == INV_RXT || (Db_getval(rfcp_inv_bypass_stat, sg, cp) == 0 &&
                          Db_getval(digi_current_value, rfcp_inv_reset, sg, cp) == 0);
        if (inverter_ok)
            Db_putval(Output_on() ? 1 : 0, rfcp_algo_inv_status, sg, cp);
        else
            Put_anlg_point_value(0.0f, rfcp_inv_speed, sg, cp);
    } else if (type == INV_VO && alternate_pattern[Sg()] &&
               Db_getval(rfcp_inv_bypass_stat, sg, cp) == 0 &&
               Db_getval(rfcp_status, sg, cp) != CP_TURNING_ON_VFY) {
        // Bypass: the compressor runs across the line while the suction group uses the
        // alternate list.
        Put_anlg_point_value(0.0f, rfcp_inv_speed, sg, cp);
        Gl_putval(1, digi_current_value, rfcp_inv_bypass, sg, cp);
        Gl_putval(OVR_LOCKED, digi_override_status, rfcp_inv_bypass, sg, cp);
        Db_putval(1, rfcp_inv_bypass_stat, sg, cp);
        Db_putval(0, rfcp_algo_inv_status, sg, cp);
        Comp_inverter_bypassed();
    }
    if (pv::rfcp_oil_mntr_enabl(Sg()) != 0 && pv::rfcp_lockout_on_oil_fail_enabl(Sg()) != 0 &&
        Digi_value(pv::rfcp_oil_reset(Sg(), Cp())) != 0)
        Set_status(CP_ON_RESETTING_OIL);
}

void Compressor_step(COMPRESSOR_WALK* walk)
{
    const int32_t sg = suction_group;
    const int32_t cp = compressor;
    cp_shutdown = 0;
    Oil_failure_step();
    Discharge_temp_check();
    if (unload_on_high_discharge_flag[Rk()])
        pending_suct_status = SG_UNLOADING_ON_HIGH_DISCHARGE;

    if (!rack_shutdown && !cp_shutdown && !suction_shutdown &&
        pv::rfcp_cope_oil_shutdown(Sg(), Cp()) == 0) {
        if (Output_override() == OVR_SHUTDOWN) {
            Put_digi_override_status(OVR_AUTO, rfcp_outp, sg, cp);
            const int32_t n = Db_getval(rfcp_num_of_unld, sg, cp);
            for (int32_t ul = 1; ul <= n && ul <= REFR_UNLOADERS; ++ul)
                Put_digi_override_status(OVR_AUTO, rfcp_unld, sg, cp, ul);
        }
        // The inverter supervision stops the compressor while its inverter resets.
        if (pv::rfcp_inv_cntl_type(Sg(), Cp()) != INV_FIXED_SPEED) {
            Comp_inverter_step();
            if (cp_shutdown) {
                Compressor_output_set(0, OVR_SHUTDOWN);
                Speed_off(false);
            }
        }
    } else if (Output_override() == OVR_AUTO) {
        Compressor_output_set(0, OVR_SHUTDOWN);
    }

    switch (Output_override()) {
    case OVR_AUTO:
        Automatic_compressor(walk);
        break;
    case OVR_LOCKED:
        Set_status(CP_LOCKED_OFF_ON_OIL);
        Speed_off(true);
        Unloaders_shut_down();
        break;
    case OVR_MANUAL:
        Set_status(Output_on() ? CP_MANUAL_ON : CP_MANUAL_OFF);
        break;
    case OVR_SHUTDOWN:
        if (rack_shutdown || suction_shutdown)
            Db_putval(1, refr_rack_pattern1_index, sg);
        if (shutdown_low_side && Db_getval(rfsg_low_side, sg) != 0)
            Set_status(CP_SHUTDOWN_BY_HIGH_SIDE);
        Speed_off(false);
        Unloaders_shut_down();
        break;
    default:
        break;
    }
}

// Whether the current suction group's close-evaporators word of this unit's entry differs from
// word.  The request is written in every pass; a global put of the stored value queues nothing
// and the word's change action only tells the unit link of a change, so an equal write is left
// out.  An entry outside the table always differs: the put reports it.
bool Close_evaps_status_differs(int32_t entry, int32_t word)
{
    return entry < 1 || entry > dim_kind[DK_QZ81].count ||
           pv::rfsg_close_evaps_status(entry - 1, Sg()) != word;
}

// The close-evaporators request of the current suction group, published for every unit.
void Close_evaporators_request()
{
    const int32_t sg = suction_group;
    const int32_t entry = this_81_addr + 1;
    float psi = 0;
    const bool have_psi = Sensor_read(pvn::rfsg_sctn_psi(sg), &psi);
    const bool high = have_psi && Tenths_of(pvn::rfsg_algo_reference(sg)) +
                                          Tenths_of(pvn::rfsg_close_evaps_setpoint(sg)) < psi;
    SW_TIMER16* countdown = Sg_countdown(SGT_CLOSE_EVAPS);
    if (!high && (pvn::rfsg_close_evaps_on_shutdown(sg) == 0 || (!rack_shutdown && !suction_shutdown))) {
        Timer16_stop(countdown);
        if (Close_evaps_status_differs(entry, CLOSE_EVAPS_NONE))
            Gl_putval(CLOSE_EVAPS_NONE, rfsg_close_evaps_status, entry, sg);
        return;
    }
    const int32_t delay = pvn::rfsg_close_evaps_delay(sg);
    if (Timer16_start_expired(countdown, static_cast<uint16_t>(delay))) {
        char id[8] = {};
        Db_gets(id, refr_racks_id, rack);
        const int32_t word = static_cast<uint8_t>(id[0]) * 256 + pvn::rfsg_sctn_grps_id(sg);
        if (Close_evaps_status_differs(entry, word))
            Gl_putval(word, rfsg_close_evaps_status, entry, sg);
    }
}

// One suction group of the rack step; `last` is set for the rack's last suction group, `oil_diff`
// is the rack's oil differential.
void Suction_group_step(bool last, float* oil_diff)
{
    const int32_t rk = rack;
    const int32_t sg = suction_group;
    suction_shutdown = 0;

    // Carry the status forward: a rack shutdown found this pass holds for every suction group of
    // the rack; rack and high-side shutdowns that ended are cleared.
    const int32_t stored = pvn::rfsg_algo_sctn_status(sg);
    if (!rack_shutdown && Rack_shutdown_status(stored))
        pending_suct_status = SG_MAINTAINING_CAPACITY;
    else if (!Rack_shutdown_status(pending_suct_status))
        pending_suct_status = static_cast<uint8_t>(stored);
    if (pending_suct_status == SG_SHUTDOWN_BY_HIGH_SIDE)
        pending_suct_status = SG_MAINTAINING_CAPACITY;
    // The phase loss of the group is checked once its status is carried forward, so a loss that
    // lasts keeps its status in every pass.
    if (pv::refr_phloss_by_suction(Rk()) != 0)
        Phase_loss_check();

    const int32_t comps = pvn::rfcp_num_of_comp(sg);
    bool has_vs = false;
    for (int32_t c = 1; c <= comps && c <= REFR_COMPS; ++c)
        if (pvn::rfcp_inv_cntl_type(sg, c) != INV_FIXED_SPEED)
            has_vs = true;
    if (alternate_pattern[Sg()])
        has_vs = false;
    if (pvn::rfcp_type(sg) == CP_TYPE_SCREW_NONSLIDE)
        rack_screw_flag[Rk()] = 1;

    Desuperheat_alarm();
    Superheat_step();
    Low_suction_check();

    if (pv::refr_two_stage_cntl_enabl(Rk()) != 0) {
        Desuperheater_step();
        if (pv::rfsg_low_side(Sg()) != 0) {
            Low_side_check();
            const int32_t high = High_side_group();
            if (high >= 1 && high != sg && pvn::rfsg_algo_sctn_status(high) > SG_START_UP)
                shutdown_low_side = 1;
            if (shutdown_low_side) {
                suction_shutdown = 1;
                pending_suct_status = SG_SHUTDOWN_BY_HIGH_SIDE;
            }
        }
    }

    // Oil of screw compressors: the smallest differential of the rack's screw groups drives the
    // oil pump after the last suction group.
    if (rack_screw_flag[Rk()]) {
        float dsch = 0.0f, psi = 0.0f;
        if (pv::rfcp_type(Sg()) == CP_TYPE_SCREW_NONSLIDE && pv::rfcp_oil_pump_cntl_enabl(Rk()) != 0 &&
            Db_cgetf(&dsch, anlg_current_value, rfcd_dsch_psi, rk) != 0 &&
            Db_cgetf(&psi, anlg_current_value, rfsg_sctn_psi, sg) != 0 && dsch - psi < *oil_diff)
            *oil_diff = dsch - psi;
        if (last) {
            if (pv::rfcd_dsch_psi(Rk()) != 0)
                Oil_pump_step(*oil_diff);
            Oil_cooler_fan_step();
            Oil_heater_step();
        }
    }

    // The suction pressure control moves the pattern index; a shutdown status (9 to 14) found
    // before it is kept.
    const uint8_t shutdown_status = pending_suct_status;
    Suction_control_step(has_vs ? 1 : 0);
    if (shutdown_status >= SG_SHUTDOWN_LO_SUCT && shutdown_status <= SG_SHUTDOWN_FOR_DEFROST)
        pending_suct_status = shutdown_status;

    if (!has_vs && (rack_shutdown || suction_shutdown))
        Suction_nz_init(&suction_nz[Sg()]);

    Close_evaporators_request();
    Compressor_walk();

    Put_changed(pvn::rfsg_algo_sctn_status(sg), pending_suct_status, rfsg_algo_sctn_status, sg);
    running_capacity[Sg()] = Suction_running_capacity();
    Putf_changed(pvn::rfsg_current_capacity(sg), Capacity_as_reported(running_capacity[Sg()]),
                 rfsg_current_capacity, sg);
}

}  // namespace

void Rack_step()
{
    const int32_t rk = rack;
    if (rk < 1 || rk > REFR_RACKS)
        return;
    rack_shutdown = 0;
    shutdown_low_side = 0;
    pending_suct_status = SG_MAINTAINING_CAPACITY;
    rack_screw_flag[Rk()] = 0;

    // Rack protections.
    if (pv::refr_phloss_by_suction(Rk()) == 0)
        Phase_loss_check();
    if (pv::refr_shut_on_digital(Rk()) != 0)
        Digital_shutdown_check();
    if (pv::refr_shut_on_defrost(Rk()) != 0)
        Defrost_shutdown_check();
    Discharge_pressure_check();
    Drop_leg_alarm();
    float oil_diff = 0.0f;
    if (pv::rfcp_oil_pump_cntl_enabl(Rk()) != 0)
        Db_cgetf(&oil_diff, anlg_current_value, rfcd_dsch_psi, rk);

    int32_t slots = pv::refr_num_of_sctn_grps_per_rack(Rk());
    if (slots > REFR_SLOTS_PER_RACK)
        slots = REFR_SLOTS_PER_RACK;
    int32_t last = 0;
    for (int32_t j = 1; j <= slots; ++j) {
        const int32_t sg = pv::refr_sctn_grp_index(Rk(), j - 1);
        if (sg >= 1 && sg <= REFR_SCTN_GRPS)
            last = j;
    }
    for (int32_t j = 1; j <= last; ++j) {
        const int32_t sg = pv::refr_sctn_grp_index(Rk(), j - 1);
        if (sg < 1 || sg > REFR_SCTN_GRPS)
            continue;
        Refr_set_suction_group(sg);
        Suction_group_step(j == last, &oil_diff);
    }
}

namespace {
// The suction group in slot j (1 or 2) of the current rack, 0 when none.
int32_t Slot_group(int32_t j)
{
    if (rack < 1 || rack > REFR_RACKS || pv::refr_num_of_sctn_grps_per_rack(Rk()) < j)
        return 0;
    const int32_t sg = pv::refr_sctn_grp_index(Rk(), j - 1);
    return sg >= 1 && sg <= REFR_SCTN_GRPS ? sg : 0;
}
}  // namespace

int32_t High_side_group()
{
    const int32_t first = Slot_group(1);
    return first != 0 && pvn::rfsg_low_side(first) != 0 ? Slot_group(2) : first;
}

int32_t Low_side_group()
{
    const int32_t first = Slot_group(1);
    return first != 0 && pvn::rfsg_low_side(first) == 0 ? Slot_group(2) : first;
}

void Compressor_walk()
{
    const int32_t sg = suction_group;
    if (sg < 1 || sg > REFR_SCTN_GRPS)
        return;
    const int32_t n = pv::rfcp_num_of_comp(Sg());
    if (n < 1 || n > REFR_COMPS)
        return;
    int32_t lead = lead_compressor[Sg()];
    if (lead < 1 || lead > n)
        lead = 1;
    COMPRESSOR_WALK walk;
    Compressor_walk_start(&walk, n);
    int32_t c = lead;
    do {
        Refr_set_compressor(c);
        Compressor_step(&walk);
        c = (c + 1) % (n + 1);
        if (c == 0)
            c = 1;
    } while (c != lead);
}

void Compressor_on()
{
    const int32_t sg = suction_group;
    const int32_t cp = compressor;
    SW_TIMER16* proof_countdown = Comp_countdown(CPT_START_PROOF);
    if (!Output_on()) {
        Comp_output_min_run(1);
        Set_status(CP_TURNING_ON_VFY);
        Timer16_set(proof_countdown, START_PROOF_SECONDS);
        return;
    }
    Digi_output(1, Output_point());
    if (Min_runtime_enabled())
        Update_runtime_timer();

    const int32_t proof_type = pv::rfcp_proof_type(Sg());
    bool proven = true;
    if (proof_type == PROOF_DIGITAL) {
        uint8_t input = 0;
        if (Read_comp_input(rfcp_inp, &input)) {
            const int expired = Timer16_start_expired(proof_countdown, START_PROOF_SECONDS);
            if (!expired && !input)
                return;   // still waiting for the proof
            proven = input != 0;
        }
    } else if (proof_type == PROOF_CT) {
        float amps = 0;
        if (Read_comp_current(&amps)) {
            const bool running = amps > Ct_trigger_level();
            const int expired = Timer16_start_expired(proof_countdown, START_PROOF_SECONDS);
            if (!expired && !running)
                return;
            proven = running;
        }
    }
    if (proven) {
        Set_status(CP_ON);
        Alarm_check_int(ALARM_DEF_COMP_FAIL, sg, cp, 0, 1);
    } else {
        Set_status(CP_ON_NO_RESPONSE);
        if (!Rack_alarms_suspended())
            Alarm_check_int(ALARM_DEF_COMP_FAIL, sg, cp, 0, 0);
    }
}

void Compressor_off()
{
    if (Output_on()) {
        if (Min_runtime_enabled())
            Update_runtime_timer();
        if (Comp_output_min_run(0) == 0)
            return;
        Set_status(CP_TURNING_OFF_VFY);
        return;
    }
    Digi_output(0, Output_point());
    bool still_running = false;
    const int32_t proof_type = pv::rfcp_proof_type(Sg());
    if (proof_type == PROOF_DIGITAL) {
        uint8_t input = 0;
        still_running = Read_comp_input(rfcp_inp, &input) && input != 0;
    } else if (proof_type == PROOF_CT) {
        float amps = 0;
        still_running = Read_comp_current(&amps) && amps > Ct_trigger_level();
    }
    Set_status(still_running ? CP_OFF_NO_RESPONSE : CP_OFF);
}

int32_t Comp_output_min_run(int32_t request)
{
    const int32_t sg = suction_group;
    const int32_t cp = compressor;
    if (Output_held_by_hand(Output_override()))
        return 1;
    const bool on = Output_on() != 0;
    if (!Min_runtime_enabled()) {
        if (on && request == 0)
            Short_cycle_count();
        Put_digi_point_value(request, rfcp_outp, sg, cp);
        return 1;
    }
    const int32_t now = Now();
    if (!on && request == 1) {
        const int32_t cycle = Db_getval(rfsg_total_cycle_time, sg) * 60;
        int32_t off_for = now - Db_getval(rfsg_last_cutout_time, sg);
        int32_t owed = 0;
        if (off_for >= cycle || off_for < 0)
            off_for = cycle;
        else
            owed = cycle - off_for;
        Db_putval(off_for, rfsg_last_offtime, sg);
        Db_putval(owed, rfsg_min_running_time, sg);
        Db_putval(owed, rfsg_runtime_timer, sg);
        Db_putval(now + owed, rfsg_min_runtime_end, sg);
        Put_digi_point_value(1, rfcp_outp, sg, cp);
        return 1;
    }
    if (on && request == 0) {
        // No owed time is recorded as MIN_RUNTIME_END_NONE: it never holds a compressor on.
        const int32_t end = Db_getval(rfsg_min_runtime_end, sg);
        if (end != MIN_RUNTIME_END_NONE && now < end) {
            Db_putval(end - now, rfsg_runtime_timer, sg);
            return 0;
        }
        Short_cycle_count();
        Note_cutout(false);
        Put_digi_point_value(0, rfcp_outp, sg, cp);
        return 1;
    }
    return 1;
}

void Compressor_output_set(int32_t state, int32_t status)
{
    const int32_t sg = suction_group;
    const int32_t cp = compressor;
    const bool was_on = Output_on() != 0;
    if (was_on && state == 0)
        Short_cycle_count();
    if (Min_runtime_enabled()) {
        if (state == 0) {
            // Only a compressor that was running cuts out.  A compressor held off by a
            // protection is set off again in every pass; noting a cut-out each time would
            // restart the group's cycle and release the minimum running time of the compressors
            // still running, which then stop short.
            if (was_on)
                Note_cutout(rack_shutdown || suction_shutdown);
        } else {
            Db_putval(Db_getval(rfsg_total_cycle_time, sg) * 60, rfsg_last_offtime, sg);
            Db_putval(0, rfsg_min_running_time, sg);
            Db_putval(0, rfsg_runtime_timer, sg);
            Db_putval(Now(), rfsg_min_runtime_end, sg);
        }
    }
    Gl_putval(state, digi_current_value, rfcp_outp, sg, cp);
    Gl_putval(status, digi_override_status, rfcp_outp, sg, cp);
}

void Short_cycle_count()
{
    const int32_t sg = suction_group;
    const int32_t cp = compressor;
    if (sg < 1 || sg > REFR_SCTN_GRPS || cp < 1 || cp > REFR_COMPS)
        return;
    const int32_t slot = Db_getval(almr_comp_short_cycle, sg, cp);
    if (slot == NO_ALARM_SLOT)
        return;
    uint8_t position = static_cast<uint8_t>(Db_getval(almr_cyc_comp_index, sg, cp));
    int32_t* ring = &pv::almr_cyc_comp_secs(Sg(), Cp(), 0);
    const int32_t count = Alarm_repeat_count(slot, Db_getval(almr_cyc_comp_count, sg, cp),
                                             &position, ring, ALARM_RING_MAX);
    Db_putval(position, almr_cyc_comp_index, sg, cp);
    Db_putval(count, almr_cyc_comp_count, sg, cp);
    if (!Rack_alarms_suspended())
        Alarm_check_int(ALARM_DEF_COMP_SHORT_CYCLE, sg, cp, 0, count);
}

namespace {
// Positions of a suction group's capacity list (the second dimension of rfsg_point_capacity).
constexpr int32_t CAPACITY_POSITIONS = 32;

bool Sg_valid() { return suction_group >= 1 && suction_group <= REFR_SCTN_GRPS; }

// The capacity of position k (1-based) of the current suction group's capacity list, as the get
// reads it (0 past its end); the suction group is valid.
float Point_capacity(int32_t k)
{
    return k >= 1 && k <= CAPACITY_POSITIONS ? Tenths_of(pv::rfsg_point_capacity(Sg(), k - 1)) : 0.0f;
}
}  // namespace

float Suction_running_capacity()
{
    const int32_t sg = suction_group;
    if (sg < 1 || sg > REFR_SCTN_GRPS)
        return 0;
    const int32_t n = pv::rfcp_num_of_comp(Sg());
    float total = 0;
    int32_t k = 1;
    for (int32_t c = 1; c <= n && c <= REFR_COMPS; ++c) {
        const bool on = Digi_value(pv::rfcp_outp(Sg(), c - 1)) != 0;
        if (on) {
            float cap = Point_capacity(k);
            if (pv::rfcp_inv_cntl_type(Sg(), c - 1) != INV_FIXED_SPEED)
                cap = cap * Tenths_of(pv::rfcp_algo_inv_pct(Sg(), c - 1)) / 100;
            total += cap;
        }
        ++k;
        const int32_t unloaders = pv::rfcp_num_of_unld(Sg(), c - 1);
        for (int32_t ul = 1; ul <= unloaders && ul <= REFR_UNLOADERS; ++ul, ++k)
            if (on && Digi_value(pv::rfcp_unld(Sg(), c - 1, ul - 1)) != 0)
                total += Point_capacity(k);
    }
    return total;
}

float Capacity_as_reported(float capacity)
{
    if (pv::rfsg_capacity_as_percentage() == 0)
        return capacity;
    const float all = Sg_valid() ? Tenths_of(pv::rfsg_total_capacity(Sg())) : 0.0f;
    return all > 0 ? capacity / all * 100 : 0;
}

float Suction_capacity_now() { return Capacity_as_reported(Suction_running_capacity()); }

void Clear_alternate_pattern() { Clear_alternate_pattern_of(suction_group); }

bool Running_time_holds()
{
    if (suction_group < 1 || suction_group > REFR_SCTN_GRPS || !Min_runtime_enabled())
        return false;
    const int32_t end = pv::rfsg_min_runtime_end(Sg());
    return end != MIN_RUNTIME_END_NONE && Now() < end;
}

void Clear_alternate_pattern_of(int32_t sg)
{
    if (sg >= 1 && sg <= REFR_SCTN_GRPS)
        alternate_pattern[sg - 1] = 0;
}
