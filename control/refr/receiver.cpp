/*
 * Decides for each heat-reclaim stage of the current rack whether an override, a flush, a shutdown
 * or normal demand governs its relay, and separately works the surge valve and the receiver level
 * alarms. The stored stage status carries a shutdown from one pass to the next, and a rack
 * countdown sets the least time it lasts. Both steps take the rack from the position global, so it
 * must be selected before they are called.
 */
#include "control/refr/receiver.h"

#include "alarm/alarmcheck.h"
#include "control/refr/cond_io.h"
#include "control/refr/condenser.h"
#include "control/common/outputs.h"
#include "control/refr/refr_state.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "db_gen/pvn.h"

namespace {
constexpr int32_t MINUTES_PER_DAY = 1440;
constexpr int32_t HHMM_HOUR = 100;
constexpr int32_t MINUTES_PER_HOUR = 60;
// HVAC heat-reclaim statuses that call for heat.
constexpr uint8_t HVAC_RECLAIM_CALLS[] = {7, 8, 9, 10, 11, 15, 16};
constexpr int32_t HVAC_UNIT_INDEXES = DIM_SIZE_QZ81, HVAC_UNITS = DIM_SIZE_AH, HVAC_RECLAIM_STAGES = DIM_SIZE_AHHRS;

// A flush also holds its stage but is no shutdown: it loads no minimum off time and needs no
// release.
bool Shutdown_state(int32_t s) { return s == HR_SHUT_LOW_DISCH || s == HR_SHUT_LIQ_LEVEL || s == HR_SHUT_HIGH_DISCH; }

// The HVAC unit's heat-reclaim status calls for heat; an address outside the tables never does.
bool Hvac_reclaim_calls(int rk, int j)
{
    const int32_t addr = pv::rfhr_use_htrm_status_addr(rk, j);
    const int32_t unit = pv::rfhr_use_htrm_status_unit(rk, j);
    const int32_t stage = pv::rfhr_use_htrm_status_stge(rk, j);
    // The address is zero-based while unit and stage count from 1, so a unit or stage of 0 is
    // refused here before it could index the table at -1.
    if (addr < 0 || addr >= HVAC_UNIT_INDEXES || unit < 1 || unit > HVAC_UNITS || stage < 1 ||
        stage > HVAC_RECLAIM_STAGES)
        return false;
    const uint8_t s = pv::hvht_htrm_status(addr, unit - 1, stage - 1);
    for (uint8_t c : HVAC_RECLAIM_CALLS)
        if (s == c)
            return true;
    return false;
}

// Demand drive of a stage in normal operation.
void Stage_demand(int rk, int j, int32_t relay)
{
    switch (pv::rfhr_type(rk, j)) {
    case HR_TYPE_HVAC:
        // With rfhr_use_htrm_status at 0 no command is given and the relay stays as it is.
        if (pv::rfhr_use_htrm_status(rk, j) != 0)
            Digi_output(Hvac_reclaim_calls(rk, j) ? 1 : 0, relay);
        break;
    case HR_TYPE_GLOBAL: {
        int32_t v = 0;
        Input_read(pv::rfhr_global_inp(rk, j), &v);
        Digi_output(v ? 1 : 0, relay);
        break;
    }
    // Takes HR_TYPE_WATER and any type not listed above. Without a temperature reading the relay
    // is left alone.
    default: {
        float t = 0.0f;
        if (!Sensor_read(pv::rfhr_water_temp(rk, j), &t))
            break;
        if (!Rack_alarms_suspended())
            Alarm_check(ALARM_DEF_LO_WATER_TEMP, rack, j + 1, 0, static_cast<double>(t));
        // Between the setpoints the relay keeps its state: with cut-in 110.0 and cut-out 120.0, a
        // reading of 110.0 switches on, 115.0 and 120.0 change nothing, and 120.1 switches off.
        if (Tenths_of(pv::rfhr_ci_sp(rk, j)) >= t)
            Digi_output(1, relay);
        else if (Tenths_of(pv::rfhr_co_sp(rk, j)) < t)
            Digi_output(0, relay);
        break;
    }
    }
}
}   // namespace

bool In_time_window(int32_t start, int32_t end)
{
    // Minutes since midnight: a window of 1410 to 30 runs from 23:30 up to, but not including,
    // 00:30. Equal bounds cover the whole day.
    const int32_t now = pv::syst_current_day_min();
    if (start < end)
        return start <= now && now < end;
    return now >= start || now < end;
}

bool Heat_reclaim_running()
{
    const int rk = Rk();
    if (pv::rfhr_cntl_enabl(rk) == 0)
        return false;
    int32_t n = pv::rfhr_num_of_stages(rk);
    n = n > REFR_HR_STAGES ? REFR_HR_STAGES : n;
    for (int j = 0; j < n; ++j) {
        const int32_t s = pv::rfhr_algo_status(rk, j);
        // A stage that is only flushing does not count as running.
        if (s == HR_ON || s == HR_MANUAL_ON)
            return true;
    }
    return false;
}

// Flush is tested first, then low head pressure, high head pressure and receiver level; the first
// one that holds a stage skips the rest.
void Heat_reclaim_step()
{
    const int rk = Rk();
    if (rk < 0 || rk >= REFR_RACKS || pv::rfhr_cntl_enabl(rk) == 0)
        return;
    const int32_t hhmm = pv::rfhr_flush_start_time(rk);
    // HHMM becomes minutes: 2330 gives 23 * 60 + 30 = 1410. With a duration of 60 the end, 1470,
    // wraps to 30.
    const int32_t start = (hhmm / HHMM_HOUR) * MINUTES_PER_HOUR + hhmm % HHMM_HOUR;
    int32_t end = start + pv::rfhr_flush_duration(rk);
    if (end > MINUTES_PER_DAY - 1)
        end -= MINUTES_PER_DAY;
    int32_t n = pv::rfhr_num_of_stages(rk);
    n = n > REFR_HR_STAGES ? REFR_HR_STAGES : n;
    SW_TIMER16* min_off = Rack_countdown(RKT_RECLAIM_MIN_OFF);
    const int32_t m = pv::rfhr_min_off_time(rk);
    float psi = 0.0f;
    // Read once for all stages; without a reading both pressure checks are skipped.
    const bool have_psi = Cond_head_pressure(&psi);
    for (int j = 0; j < n; ++j) {
        dims[DK_HR] = static_cast<uint16_t>(j + 1);
        const int32_t relay = pv::rfhr_outp(rk, j);
        const int32_t ovr = Digi_override(relay);
        const bool on = Relay_on(relay);
        // Under these overrides the step only reports the relay's state; flush, shutdowns,
        // countdown and demand are passed over.
        if (ovr == OVR_LOCKED || ovr == OVR_MANUAL || ovr == OVR_SHUTDOWN) {
            Put_changed(pv::rfhr_algo_status(rk, j), on ? HR_MANUAL_ON : HR_MANUAL_OFF, rfhr_algo_status, rack, j + 1);
            continue;
        }
        const int32_t prev = pv::rfhr_algo_status(rk, j);
        int32_t state = on ? HR_ON : HR_OFF;
        bool hold = false, release = false;
        // The relay number must be at least 1 before it may index the cycle count. A stage that
        // was on, or whose relay has cycled today, gets no flush.
        if (pv::rfhr_flush_cyc_enabl(rk) != 0 && prev != HR_ON && relay >= 1 &&
            pvn::digi_stat_cyc_today(relay) == 0 && In_time_window(start, end)) {
            state = HR_FLUSH;
            hold = true;
        }
        if (!hold && pv::rfhr_shut_lo_dsch_psi_enabl(rk) != 0 && have_psi) {
            // With cut-out 150.0 and cut-in 170.0, a pressure of 149 shuts the stage, 160 keeps a
            // shut stage held, and 171 offers its release. The test of prev ties the release to
            // the shutdown that this check caused.
            if (Tenths_of(pv::rfhr_shut_psi_sp(rk)) > psi) {
                state = HR_SHUT_LOW_DISCH;
                hold = true;
            } else if (prev == HR_SHUT_LOW_DISCH) {
                hold = true;
                release = Tenths_of(pv::rfhr_shut_psi_sp_cutin(rk)) < psi;
            }
        }
        if (!hold && pv::rfhr_shut_hi_dsch_psi_enabl(rk) != 0 && have_psi) {
            // The low check mirrored: it shuts above the cut-out and releases below the cut-in, so
            // here the cut-in belongs below the cut-out.
            if (Tenths_of(pv::rfhr_shut_hi_psi_sp_cutout(rk)) < psi) {
                state = HR_SHUT_HIGH_DISCH;
                hold = true;
            } else if (prev == HR_SHUT_HIGH_DISCH) {
                hold = true;
                release = Tenths_of(pv::rfhr_shut_hi_psi_sp_cutin(rk)) > psi;
            }
        }
        if (!hold && pv::rfhr_shut_low_liq_lvl_enabl(rk) != 0) {
            const int32_t type = pv::rfsu_mntr_liq_lvl_type(rk);
            if (type == LEVEL_SWITCH) {
                int32_t sw = 0;
                Input_read(pv::rfsu_liq_lvl_digi_inp(rk), &sw);
                // A switch has no band: the release is offered as soon as it reads 0, and only the
                // minimum off time can still delay it.
                if (sw) {
                    state = HR_SHUT_LIQ_LEVEL;
                    hold = true;
                } else if (prev == HR_SHUT_LIQ_LEVEL) {
                    hold = true;
                    release = true;
                }
            } else if (type == LEVEL_ANALOG) {
                float level = 0.0f;
                if (Sensor_read(pv::rfsu_liq_lvl_anlg_inp(rk), &level)) {
                    if (Tenths_of(pv::rfhr_liq_lvl_sp(rk)) > level) {
                        state = HR_SHUT_LIQ_LEVEL;
                        hold = true;
                    } else if (prev == HR_SHUT_LIQ_LEVEL) {
                        hold = true;
                        release = Tenths_of(pv::rfhr_liq_lvl_sp_cutin(rk)) < level;
                    }
                }
            }
        }
        if (hold) {
            // Loaded only when the cause differs from the stored status, so a lasting cause does
            // not keep restarting the countdown. A different cause found during a shutdown does
            // reload it.
            if (Shutdown_state(state) && state != prev && m != 0)
                Timer16_set(min_off, Count_seconds(m));
            // A shutdown ends only when its release is offered and the minimum off time has run
            // out or is 0. Until then the old status stays, even over a flush or another cause
            // chosen above, and the relay is held off.
            if (Shutdown_state(prev)) {
                if (release && (m == 0 || !Timer16_running(min_off))) {
                    state = HR_OFF;
                    hold = false;
                } else {
                    state = prev;
                }
            }
            if (hold)
                Digi_output_direct(state == HR_FLUSH ? 1 : 0, relay);
        }
        // The state comes from the relay as read at the top of the loop, so a switch made by
        // Stage_demand below shows in the status no earlier than the next pass.
        Put_changed(pv::rfhr_algo_status(rk, j), state, rfhr_algo_status, rack, j + 1);
        if (relay >= 1)
            Put_changed(pvn::digi_ignore_broadcast(relay), hold ? 1 : 0, digi_ignore_broadcast, DB_IDX_POINT, relay);
        // A stage released just above comes through here in the same pass and follows demand at
        // once.
        if (!hold) {
            Timer16_stop(min_off);
            Stage_demand(rk, j, relay);
        }
    }
}

void Receiver_step()
{
    const int rk = Rk();
    if (rk < 0 || rk >= REFR_RACKS)
        return;
    if (pv::rfsu_cntl_enabl(rk) != 0) {
        // The surge valve opens on a cold drop leg and closes once it is warm again, compared in
        // stored tenths as signed numbers (a drop leg below 0 is cold, not very warm).  Without a
        // reading of the drop leg (unassigned, no address, a value error) there is nothing to
        // act on: the valve stays closed, and an assigned sensor raises its sensor alarm.
        const int32_t p = pv::rfcd_dleg_temp(rk);
        float reading = 0.0f;
        // The call guards the use of p as an index below; the comparison takes the stored integer
        // instead of this reading.
        if (!Cond_sensor_reported(p, &reading)) {
            Digi_output(0, pv::rfsu_outp(rk));
        } else {
            const int32_t t = pvn::anlg_current_value(p);
            // With cut-in 500 and cut-out 600, a stored 500 opens the valve, 501 to 600 leave it
            // as it is, and 601 closes it.
            if (t <= pv::rfsu_cntl_ci_sp(rk))
                Digi_output(1, pv::rfsu_outp(rk));
            else if (t > pv::rfsu_cntl_co_sp(rk))
                Digi_output(0, pv::rfsu_outp(rk));
        }
    }
    // Tested after the valve, so a suspension silences the level alarms without stopping the surge
    // valve.
    if (Rack_alarms_suspended())
        return;
    const int32_t level = pv::rfsu_liq_lvl_anlg_inp(rk);
    // An assigned analog level ends the step here, so the switch is evaluated only without one.
    // Unlike the heat-reclaim check, this choice ignores rfsu_mntr_liq_lvl_type.
    if (level != 0 && Point_assigned(BDPT_KIND_SI, level)) {
        Alarm_check(ALARM_DEF_LO_LIQUID_LEVEL, rack, 0, 0, static_cast<double>(Tenths_of(pvn::anlg_current_value(level))));
        return;
    }
    int32_t sw = 0;
    if (Input_read(pv::rfsu_liq_lvl_digi_inp(rk), &sw))
        Alarm_check_int(ALARM_DEF_LO_LIQUID_SWITCH, rack, 0, 0, sw);
}
