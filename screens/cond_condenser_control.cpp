// The hand-written condition members of the condenser screens of averaged condenser control: the
// rows of screens/conditions/condenser_control.txt marked hand, and the fan style.
#include "screens/cond_condenser_control.h"

#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/condforms.h"
#include "screens_gen/cond_members.h"

namespace {

constexpr int32_t SENSOR_AVERAGE = 3;    // rfcd_cntl_sensor_type: the average of several sensors
constexpr int32_t FAN_STYLE_MULTI = 1;   // rfcd_fan_style

// A stored condenser setting at the current rack; the default without one.
int64_t Rack_stored(int32_t pnum, uint8_t& (*element)(int32_t))
{
    const int32_t rk = Cf_cur(DK_RK);
    return Cf_in(rk, Cf_count(DK_RK)) ? element(rk - 1) : Cf_stored_default(pnum);
}

}  // namespace

uint8_t Cond_multi_fan() { return Condenser_but_not_WC() && Cf_sel(rfcd_fan_style) == FAN_STYLE_MULTI ? 1 : 0; }

uint8_t Condenser_by_average()
{
    if (!Condenser_but_not_WC())
        return 0;
    const bool average = Rack_stored(rfcd_cntl_sensor_type, pv::rfcd_cntl_sensor_type) == SENSOR_AVERAGE;
    // On the condenser's first settings page the answer also chooses the page that follows.
    if (Cf_screen(SCN_01_0301)) {
        const bool evaporative = Condenser_evaporative() != 0;
        if (average)
            Cf_next_page(SCN_01_0307);
        else if (RXT_fan_control())
            Cf_next_page(SCN_01_0324);
        else if (evaporative && Have_water_pumps())
            Cf_next_page(SCN_01_0315);
        else if (evaporative && Rack_stored(rfcd_evap_louver_cntl_enabl, pv::rfcd_evap_louver_cntl_enabl) != 0)
            Cf_next_page(SCN_01_0322);
        else
            Cond_end_paging();
    }
    return average ? 1 : 0;
}
