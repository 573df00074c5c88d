// The counts of the refrigeration plant that the screens and the web pages share: a circuit's
// evaporators and the electric defrosts that a manual defrost would run beside.
#pragma once
#include <cstdint>

// The evaporators of circuit (sg0, ct0), both counted from 0, by the circuit's kind.
int32_t Num_evaps_in_circuit(int32_t sg0, int32_t ct0);

// Minutes of a day.
constexpr int32_t DAY_MINUTES = 1440;

// Whether a manual defrost of circuit (sg, ct), starting now for its manual duration, keeps every
// minute within the suction group's limit of concurrent electric defrosts, counted over the whole
// rack of the MMI's selection (the circuit's own schedules never count).
bool Manual_defrost_within_limit(int32_t sg, int32_t ct);
// The scheduled electric defrosts running in each minute of the day over the rack (every circuit
// except (sg, ct)); the manual check's table, for tests.
void Scheduled_defrost_counts(int32_t rack, int32_t sg, int32_t ct, uint16_t counts[DAY_MINUTES]);
