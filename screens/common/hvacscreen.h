// The screens of the selected HVAC unit (`cur_dim` AH) by its control method: the first status
// screen, the settings screen and the schedule screen.
#pragma once
#include <cstdint>

#include "Mmi/histsetup.h"
#include "Mmi/screenrec.h"

// The unit's first status screen into *screen; with the overview flag the overview of the units
// that have one.  A method above 7 leaves *screen as it was.  For a unit on a generic node (method
// 7) a device slot is chosen first when none is (`cur_dim` DFILE := 1).
void Hvac_status_screen_for_unit(MMI_ID* screen, bool overview);
// The configuration screen of a unit on a generic node (method 7) with a device slot chosen, by
// the device: Munters, Lennox, Carrier UPC or any other.  Other units leave *screen as it was.
void Hvac_cfg_screen_for_unit(MMI_ID* screen);
// The unit's settings and schedule screens: Get_hvac_setting_screen, Get_hvac_schedule_screen
// (Mmi/histsetup.h), beside the history set-up that also picks them.
