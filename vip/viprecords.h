// One-line records of circuits, HVAC units and lighting zones for a front end's overview screens:
// fixed-column texts with a tail of numbers after a "$".
#pragma once
#include <cstddef>
#include <cstdint>

// The record of case `ca` (0-14) of circuit `ct` (0-39) of suction group `sg` (0-4): name, status
// letter, temperature, target and the tail; "g error" for an index out of range, "err" for a JTC
// circuit.  out: size bytes, always terminated.
char* Vip_circuit_record(char* out, size_t size, int32_t sg, int32_t ct, int32_t ca);
// The record of HVAC unit u (0-based): name, mode, temperature, state and the tail.
char* Vip_hvac_record(char* out, size_t size, int32_t u);
// The record of lighting zone z (0-based): name, state, counts and its twelve schedules.
char* Vip_lighting_record(char* out, size_t size, int32_t z);
