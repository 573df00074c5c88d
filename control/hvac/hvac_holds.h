// Holds of a cooling stage, whatever the space needs: freeze protection of its coil and the
// ambient lockout.  (The maximum suction lock is a step of the stage loop itself.)  Both work on
// the unit and cooling stage selected in `hvac_dims`.
#pragma once
#include <cstdint>

#include "control/hvac/hvac_state.h"

// Freeze-protection types (`hvcl_frzprot_cntl_type`).
enum HVAC_FREEZE_TYPE : uint8_t { FRZ_NONE = 0, FRZ_COIL_SENSOR = 1, FRZ_FREEZE_STAT = 2 };

// 1 while the stage, in state x, must be held off for freezing.
int Hvac_freeze_protect(const HVAC_UNIT& unit, uint8_t x);
// 1 while cooling is locked out by a cold outside.
int Hvac_cool_ambient_lockout(const HVAC_UNIT& unit);
