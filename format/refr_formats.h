// The counts of the refrigeration plant that the screens and the web pages share: a circuit's
// evaporators, the electric defrosts that a manual defrost would run beside and the overview's
// word for what a circuit does.
#pragma once
#include <cstdint>

// The evaporators of circuit (sg0, ct0), both counted from 0, by the circuit's kind.
int32_t Num_evaps_in_circuit(int32_t sg0, int32_t ct0);

// Minutes of a day.
constexpr int32_t DAY_MINUTES = 1440;

// Whether a manual defrost of circuit (sg, ct), starting now for its manual duration, keeps every
// minute within the suction group's limit of concurrent electric defrosts, counted over the whole
// rack `rack` (1-based, the circuit's own rack; the circuit's own schedules never count).
bool Manual_defrost_within_limit(int32_t rack, int32_t sg, int32_t ct);

// rfct_manual_defr_state values (list AUTO_OR_MANUAL).
constexpr int32_t MANUAL_DEFROST_AUTO = 0, MANUAL_DEFROST_START = 1, MANUAL_DEFROST_STOP = 2;
// Whether a web user may store manual defrost state `state` for circuit (sg, ct) of rack `rack`
// now: a start only within the rack's limit of concurrent electric defrosts while the group
// schedules its defrosts automatically, a stop only while the circuit defrosts (states 3 and 4),
// the return to the schedule always.  False for a state outside the list or a circuit outside the
// plant.  The circuit form and the schedule button take own-I/O circuits only and check the kind
// themselves; the service tab's defrost row serves node circuits too.
bool Manual_defrost_state_allowed(int32_t rack, int32_t sg, int32_t ct, int32_t state);
// The scheduled electric defrosts running in each minute of the day over the rack (every circuit
// except (sg, ct)); the manual check's table, for tests.
void Scheduled_defrost_counts(int32_t rack, int32_t sg, int32_t ct, uint16_t counts[DAY_MINUTES]);

// The overview's word for a circuit the controller runs itself, as an entry of the overview's
// state list (VOZ_CONTROL_STATES: "OK", "Alarm", "Defrost PD", "Defrosting", "Off"): "Alarm" only
// while `in_alarm` (a point of the circuit has an active alarm in the log; a disabled alarm never
// has one), else "Defrosting" in any part of a defrost, "Off" shut down, and "OK" while it
// refrigerates (a thermostat cut in or out, or temperature control held by hand).  The circuit's
// status (rfct_algo_status, list CIRCUIT_CONTROL_STATES) is no index of that list.
int32_t Circuit_overview_state(int32_t circuit_status, bool in_alarm);
