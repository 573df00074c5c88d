// Compressor and rack protection: the safety checks of racks, suction groups and compressors and
// the oil management of screw compressors.  They run inside the rack step at their places (the
// COPE oil step in its own sub-pass) on the current `rack`, `suction_group` and `compressor`.  A
// check that finds a shutdown condition sets one of the rack step's shutdown flags
// (rack_shutdown, suction_shutdown, cp_shutdown, shutdown_low_side) and writes the matching
// pending_suct_status and rfcp_status codes; the compressor walk then switches the compressors off
// with override status 3.  Alarm evaluations are left out while the rack's alarm suspension runs,
// except the clearing calls named below; the checks themselves still act.  Every input is a
// configured read: a sensor without a point makes its check do nothing.
#pragma once
#include <cstdint>

// Oil monitoring kinds (rfcp_oil_mntr_digi_inp_enabl).
enum OIL_MONITOR_KIND : uint8_t {
    OIL_MONITOR_SENSOR = 0,   // oil pressure sensor
    OIL_MONITOR_SWITCH = 1,   // oil pressure switch
    OIL_MONITOR_COPE = 2,     // oil protection module (COPE step)
};

// Unloading starts this far below the discharge cut-out.
constexpr float UNLOAD_BEFORE_CUTOUT_PSI = 15.0f;
// The COPE counter locks the compressor out at this count.
constexpr int32_t COPE_LOCKOUT_COUNT = 240;

// Rack checks (current rack).
void Phase_loss_check();          // by rack, or by suction group when refr_phloss_by_suction
void Digital_shutdown_check();
void Defrost_shutdown_check();
void Discharge_pressure_check();
void Drop_leg_alarm();
// Suction-group checks (current suction group).
void Desuperheat_alarm();
void Superheat_step();
void Low_suction_check();
void Desuperheater_step();
void Low_side_check();            // low side of a two-stage rack
// Oil of a rack with screw compressors: pump by the rack's oil differential d, cooler fan,
// heater.
void Oil_pump_step(float d);
void Oil_cooler_fan_step();
void Oil_heater_step();
// Compressor checks (current compressor).
void Oil_failure_step();
void Discharge_temp_check();
void Oil_reset_start();
// COPE oil step of the current compressor (COPE sub-pass).
void Cope_oil_step();
