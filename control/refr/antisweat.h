// Anti-sweat heaters of own-I/O circuits, driven by the store's dew point (a time-proportioned
// relay, or an analog percentage), the readers of the inside humidity and the inside dew point,
// and the broadcast of the suction dew-point record to the field nodes.
#pragma once
#include <cstdint>
#include <cstring>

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
// The fields the idle test reads, as rows over the circuits of one suction group (index: the
// zero-based circuit, below REFR_CIRCUITS): the pass tests each of its many circuits every second,
// and a row read needs no bounds test of its own.
struct ANTISWEAT_ROWS {
    const uint8_t* enable;
    const uint8_t* digi_anlg;
    const uint8_t* status;
    const uint8_t* during_defrost;
    const SW_TIMER16 (*countdowns)[CTT_TIMER_COUNT];
};
inline ANTISWEAT_ROWS Antisweat_rows(int sg0)
{
    return ANTISWEAT_ROWS{&pv::rfct_antisweat_enable(sg0, 0), &pv::rfct_antisweat_digi_anlg(sg0, 0),
                          &pv::rfct_algo_status(sg0, 0), &pv::rfct_antisw_cntl_during_defr(sg0, 0),
                          refr_countdowns.circ[sg0]};
}
// Whether the step of circuit ct0 of the rows' suction group would do nothing this pass: no
// anti-sweat, or a relay whose phase runs on outside a defrost that holds it off.  The pass asks
// this of each circuit before it selects it for the step.
inline bool Antisweat_idle(const ANTISWEAT_ROWS& r, int ct0)
{
    if (!r.enable[ct0])
        return true;
    if (r.digi_anlg[ct0] != 0)
        return false;
    if (Circuit_status_in_defrost(r.status[ct0]) && !r.during_defrost[ct0])
        return false;
    return Timer16_running(&r.countdowns[ct0][CTT_ANTISWEAT]) != 0;
}
// The pass tests the circuits eight at a time from whole rows first: the bytes of eight circuits
// of a row as one word.
constexpr int ANTISWEAT_BLOCK = 8;
inline uint64_t Row_bytes8(const uint8_t* row, int ct0)
{
    uint64_t w = 0;
    std::memcpy(&w, row + ct0, sizeof w);
    return w;
}
// Whether each of the eight bytes of a row word is 0 or 1.
inline bool Bytes8_at_most_one(uint64_t w) { return (w & 0xFEFEFEFEFEFEFEFEu) == 0; }
// True when Antisweat_idle holds for each of the eight circuits from ct0 on, as found from whole
// rows: anti-sweat enabled (1) on a relay, a status outside defrost (cut in or cut out) and the
// phase running.  False says nothing: the circuits are then asked one by one.
inline bool Antisweat_block_idle(const ANTISWEAT_ROWS& r, int ct0)
{
    static_assert(CIRC_THERMOSTAT_CUTIN == 0 && CIRC_THERMOSTAT_CUTOUT == 1, "statuses 0 and 1 cut in and out");
    constexpr uint64_t ALL_ONE = 0x0101010101010101u;
    if (Row_bytes8(r.enable, ct0) != ALL_ONE || Row_bytes8(r.digi_anlg, ct0) != 0 ||
        !Bytes8_at_most_one(Row_bytes8(r.status, ct0)))
        return false;
    int running = 1;
    for (int k = 0; k < ANTISWEAT_BLOCK; ++k)
        running &= Timer16_running(&r.countdowns[ct0 + k][CTT_ANTISWEAT]);
    return running != 0;
}
// The inside humidity (%) and dew point (degrees F) from their sensors, by their methods; true
// when at least one sensor was valid (the value is then the one stored in rfct_inside_humidity or
// rfct_inside_dewpoint).
bool Inside_humidity_read(float* rh);
bool Inside_dewpoint_read(float* degf);
// Sends refr_suct_dewpt to the I/O network task for the nodes (nothing without a free buffer).
void Suction_dewpoint_broadcast();
