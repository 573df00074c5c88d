// Refrigeration point puts: the leak outputs' cut-in and cut-out pairs, the clearing of a
// compressor's oil failure, the condenser fan-monitoring choice, the single-compressor screens
// (rack n, suction group n, compressor 1) and the oil-output rows of the suction screens.
#pragma once
#include <cstdint>

// Put members.
void Put_leak_setpoint();
void Clear_oil_failure();
void Put_fan_monitoring();
void Put_single_comp_fld();
void Set_single_comp_num();
// Init members.
void Init_single_comp_config();
void Set_oil_focus();
