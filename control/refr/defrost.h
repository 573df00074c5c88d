// The defrost decisions of an own-I/O circuit: which scheduled defrost is due, whether a running
// defrost must go on, the termination methods, the evaporator fans in and after defrost, the
// evaporator pressure valves before the defrost output comes on, and the release of the rack's
// master hot-gas valve.  Everything works on the current suction group and circuit.
//
// Times of day are hour x 100 + minute (syst_current_time).
#pragma once
#include <cstdint>

// The number (1-12) of the scheduled defrost whose window holds the current time (the highest of
// overlapping ones), 0 when none is due or the defrost is skipped.
int32_t Defrost_due();
// The same with the dual-temperature input read already (Dual_temp_active).
int32_t Defrost_due(bool dual);
// 1 while the running defrost must go on, 0 when it may end.
int32_t Defrost_continue();

// Termination methods (rfct_defr_term_method 0, 1, 2, 3 and 4 up): 1 to continue; each stores its
// per-case flags in term_relay.
int32_t Defr_term_any();
int32_t Defr_term_all();
int32_t Defr_term_average();
int32_t Defr_term_each_case();
int32_t Defr_term_single();

// Fans that are off and not overridden go on at a defrost or pump-out start (with fan control and
// fans on during defrost).
void Fans_on_at_defrost_start();
// The fans of statuses 3 and 4 (defrost) and 2 and 9 (drip, equalizing).
void Defrost_fans_step(int32_t status);
// The fan restart after defrost, while take_care_of_fans is set.
void Fan_delay_step();
// 1 while the fans must wait for the coil to cool after defrost.
int32_t Fan_start_wait();
// Evaporator pressure valve before the defrost output (statuses 3 and 4 with the valve control):
// true when the defrost output may come on.
bool Eepr_defrost_ready();
// A defrost output went off: the rack's master hot-gas valve is released when no hot-gas circuit
// of the rack defrosts any more.
void Hot_gas_master_release();
