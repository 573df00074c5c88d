// Anti-sweat heaters of own-I/O circuits, driven by the store's dew point (a time-proportioned
// relay, or an analog percentage), the readers of the inside humidity and the inside dew point,
// and the broadcast of the suction dew-point record to the field nodes.
#pragma once
#include <cstdint>

#include "control/refr/circuit.h"
#include "control/refr/refr_plant.h"
#include "control/refr/refr_state.h"
#include "db_gen/pv.h"

// Anti-sweat states (rfct_antisweat_state).
enum ANTISWEAT_STATE : uint8_t { AS_OFF = 0, AS_FULL_ON = 1, AS_PROPORTIONING = 2 };

// Seconds of the running relay phase beyond what the circuit's 16-bit anti-sweat countdown holds
// ([Sg()][Ct()]): a period may be up to 1440 minutes, longer than any 16-bit
// count of seconds, so a long phase runs as several loads of the countdown.
extern uint32_t antisweat_rest[REFR_SCTN_GRPS][REFR_CIRCUITS];

// The anti-sweat step of the current circuit (rfct_type 0), every pass.
void Antisweat_step();
// Whether the step of circuit ct0 of suction group sg0 (zero-based) would do nothing this pass:
// no anti-sweat, or a relay whose phase runs on outside a defrost that holds it off.  The pass
// asks this of each circuit before it selects it for the step.
inline bool Antisweat_idle(int sg0, int ct0)
{
    if (!pv::rfct_antisweat_enable(sg0, ct0))
        return true;
    if (pv::rfct_antisweat_digi_anlg(sg0, ct0) != 0)
        return false;
    if (Circuit_status_in_defrost(pv::rfct_algo_status(sg0, ct0)) && !pv::rfct_antisw_cntl_during_defr(sg0, ct0))
        return false;
    return Timer16_running(&refr_countdowns.circ[sg0][ct0][CTT_ANTISWEAT]) != 0;
}
// The inside humidity (%) and dew point (degrees F) from their sensors, by their methods; true
// when at least one sensor was valid (the value is then the one stored in rfct_inside_humidity or
// rfct_inside_dewpoint).
bool Inside_humidity_read(float* rh);
bool Inside_dewpoint_read(float* degf);
// Sends refr_suct_dewpt to the I/O network task for the nodes (nothing without a free buffer).
void Suction_dewpoint_broadcast();
