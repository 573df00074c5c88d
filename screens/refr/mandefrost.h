// Manual defrost and the circuit's schedule and defrost set-up pages.  A manual defrost start must
// not push the rack over the number of electric defrosts that may run at once while the suction
// group schedules them itself: `Set_manual_defrost` counts, minute by minute over the day, the
// scheduled electric defrosts of every other circuit of the rack and asks for a confirmation when
// the new one would exceed the limit.  The other members choose the pages of the shutdown and
// defrost set-up chains.
#pragma once
#include <cstdint>

// Minutes of a day.
constexpr int32_t DAY_MINUTES = 1440;

// Whether a manual defrost of circuit (sg, ct), starting now for its manual duration, keeps every
// minute within the suction group's limit of concurrent electric defrosts, counted over the whole
// rack of the MMI's selection (the circuit's own schedules never count).
bool Manual_defrost_within_limit(int32_t sg, int32_t ct);
// The scheduled electric defrosts running in each minute of the day over the rack (every circuit
// except (sg, ct)); the manual check's table, for tests.
void Scheduled_defrost_counts(int32_t rack, int32_t sg, int32_t ct, uint16_t counts[DAY_MINUTES]);

// Put members.
void Set_manual_defrost();
void Put_594_defrost_status();
void Put_evap_shutdown_sched_num();
void Put_advanced_defrost_setup();

// Init members.
void Check_allow_manual_defrost();
void ChkIfShutdownSchedNext();
void Prepare_for_defrost_setup();
void Prepare_81evap_shutdown_sched();
void Prepare_for_81evap_shutdowns();
void Prepare_evap_cond_sched();
void Config_594_circuits();
