#include "control/refr/refr_steps.h"

#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "control/refr/cond_split.h"
#include "control/refr/refr_state.h"
#include "mmi_gen/mmi_ids.h"

void Wcc_reset() { Wcc_reset_rack(rack); }

void Condenser_state_reset()
{
    Cond_fan_state_reset();
    Split_state_reset();
}

void Rack_condenser_flags_reset()
{
    Evap_rack_flags_reset();
    if (rack < 1 || rack > REFR_RACKS)
        return;
    split_override_flag[Rk()] = 0;
    number_of_hot_gas_defrosts[Rk()] = 0;
}

void Exhaust_state_reset()
{
    Exhaust_fan_state_reset();
    Exhaust_inv_state_reset();
}

// The screens redrawn when the data behind them changes outside an edit: the case alarm
// suspension screens when a suspension runs out, the dynamic suction float screen after the
// statistics chose its case, the exhaust fan status screens when fast recovery switches itself
// off.  A screen that is not shown is left alone: it is drawn anew when it is entered.
void Soft_alarm_screen_refresh()
{
    if (current_screen_moi == SCN_01_0237 || current_screen_moi == SCN_01_0238)
        Refresh_request(REFRESH_REDRAW);
}

void Mlc_screen_refresh() { Mmi_set_refresh_code(SCN_01_0266, REFRESH_REDRAW); }

void Exhaust_screen_refresh()
{
    if (current_screen_moi == SCN_01_1301 || current_screen_moi == SCN_01_1304)
        Refresh_request(REFRESH_REDRAW);
}
