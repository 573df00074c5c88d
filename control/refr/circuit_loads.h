// Load values of circuit cases: where a case's temperature lies within its thermostat band, as a
// filtered number from 0 to 50 (rfct_mlc_loadvalue) with a load factor from 0 to 2, and the
// temperature and target that produced it.  One load function per circuit kind reads the
// circuit's own sensors or the records its case-controller nodes report; each works on the
// current suction group and circuit.  Kinds 1 (subcooler) and 3 (JTC) have none.
#pragma once
#include <cstdint>

// A temperature is usable strictly between these.
constexpr float LOAD_TEMP_MIN = -100.0f;
constexpr float LOAD_TEMP_MAX = 100.0f;

// The common computation for case `ca` (1-15) of the current circuit: the load of temperature t in
// the band low..high is filtered into rfct_mlc_loadvalue and the results written.  A band without
// width has no load: the case is written as invalid.
void Circuit_load_compute(int32_t ca, float t, float low, float high, float target);
// The case has no valid load: 0 load, 0 factor, status 0 (target and temperature kept).
void Circuit_load_invalid(int32_t ca);

void Circuit_load_own_io();    // rfct_type 0, case 1
void Circuit_load_594();       // rfct_type 2, cases 1 to rf59_num_of_qzc594s_in_circ
void Circuit_load_dm();        // rfct_type 4, cases 1 to rfdm_num_of_dm_in_circ
void Circuit_load_ruz();       // rfct_type 5, cases 1 to rfdc_num_of_dc_in_circ
void Circuit_load_generic();   // rfct_type 6, the evaporators of 1 to rfgn_num_of_gn_in_circ nodes
// Whether every evaporator section of the generic-node circuit (sg, ct) (1-based) is in defrost:
// its node's device description gives the section's regulator state the defrost class.  A circuit
// without nodes has no sections and counts as in defrost; a node without a device description,
// a node that is not fully online and a state of any other class count as refrigerating.
bool Generic_circuit_in_defrost(int32_t sg, int32_t ct);
// The load of evaporator e (1-4) of a generic node in regulator class `cls`, for case `ca`.
void Generic_evap_load(int32_t slot, int32_t cls, int32_t e, int32_t ca, int32_t node);
