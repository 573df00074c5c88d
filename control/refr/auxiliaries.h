// Steps of the refrigeration task that serve the store as a whole: the most-loaded-case
// statistics that the dynamic suction float follows, the case-lights override, the rail-heat
// relays that follow the store's dew point, and the refrigerant leak detectors; and the on-line
// state of the node that serves a circuit case, for the circuit screens.
#pragma once
#include <cstdint>

#include "control/refr/refr_plant.h"

constexpr int32_t RAIL_RELAYS = 30;

// Rail heat: the value of rail_heat_time after which relay i may begin its next cycle, and after
// which it goes off ([relay - 1]).
extern uint32_t rail_heat_on_time[RAIL_RELAYS];
extern uint32_t rail_heat_off_time[RAIL_RELAYS];
// The case-lights timeout runs on the 32-bit countdown refr_countdowns.case_lights: a timeout may
// be set up to 9,999 minutes, which no 16-bit count of seconds holds.

// Case-lights states sent to the nodes.
enum CASE_LIGHTS_STATE : uint8_t { LIGHTS_AUTO = 0, LIGHTS_ON = 1, LIGHTS_OFF = 2 };

// Most-loaded-case statistics: at most once a minute while the node network is up.
void Mlc_load_statistics();
// Case-lights override from the switch setting and its two inputs.
void Case_lights_override_step();
// Dew point and the rail-heat relays.
void Rail_heat_step();
// The rail-heat relay times back to 0 (task initialisation).
void Rail_heat_state_reset();
// Every leak detector with its alarm and shunt relays.
void Leak_detector_step();
// The state of the node serving case e of circuit c of suction group g (all 1-based): 0 off-line,
// 1 on-line, 2 starting up; -1 for no node, or a state above 2.
int32_t Circuit_node_status(int32_t g, int32_t c, int32_t e);
