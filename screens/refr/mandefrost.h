// Manual defrost and the circuit's schedule and defrost set-up pages.  A manual defrost start must
// not push the rack over the number of electric defrosts that may run at once while the suction
// group schedules them itself: `Set_manual_defrost` counts, minute by minute over the day, the
// scheduled electric defrosts of every other circuit of the rack and asks for a confirmation when
// the new one would exceed the limit (format/refr_formats.h, which the web pages share).  The other
// members choose the pages of the shutdown and defrost set-up chains.
#pragma once
#include <cstdint>

#include "format/refr_formats.h"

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
