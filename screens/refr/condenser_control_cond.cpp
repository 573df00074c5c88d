// The hand-written condition members of the condenser screens: the rows of
// screens/refr/condenser_control.cond.txt marked hand (the page order of the condenser status
// pages and the averaged control).
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/common/condforms.h"
#include "screens_gen/cond_members.h"

namespace {

constexpr int32_t SENSOR_AVERAGE = 3;    // rfcd_cntl_sensor_type: the average of several sensors
constexpr int32_t FAN_STYLE_MULTI = 1, FAN_STYLE_TWO_SPEED = 2;   // rfcd_fan_style
constexpr int32_t INVERTER_ON_NETWORK = 2;   // rfcd_inv_cntl_type: a drive on the field network

// A stored condenser setting at the current rack; the default without one.
int64_t Rack_stored(int32_t pnum, uint8_t& (*element)(int32_t))
{
    const int32_t rk = Cf_cur(DK_RK);
    return Cf_in(rk, Cf_count(DK_RK)) ? element(rk - 1) : Cf_stored_default(pnum);
}

}  // namespace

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

uint8_t Evap_cond_status_page_down()
{
    const int64_t sensor = Rack_stored(rfcd_cntl_sensor_type, pv::rfcd_cntl_sensor_type);
    const int64_t inverter = Rack_stored(rfcd_inv_cntl_type, pv::rfcd_inv_cntl_type);
    const int64_t fan_style = Rack_stored(rfcd_fan_style, pv::rfcd_fan_style);
    const int64_t pumps = Rack_stored(rfcd_evap_num_of_pumps, pv::rfcd_evap_num_of_pumps);
    const bool louvers = Rack_stored(rfcd_evap_louver_cntl_enabl, pv::rfcd_evap_louver_cntl_enabl) != 0;
    MMI_ID next = 0;
    switch (current_screen_moi) {
    case SCN_01_0313:   // the condenser's status
        next = sensor == SENSOR_AVERAGE ? SCN_01_0307 : inverter == INVERTER_ON_NETWORK ? SCN_01_0324 : SCN_01_0314;
        break;
    case SCN_01_0307:   // the averaged sensors
        if (inverter == INVERTER_ON_NETWORK)
            next = SCN_01_0324;
        else if (Condenser_air_cooled())
            next = 0;
        else if (fan_style == FAN_STYLE_MULTI && Condenser_evaporative())
            next = pumps != 0 ? SCN_01_0315 : louvers ? SCN_01_0322 : 0;
        else
            next = SCN_01_0314;
        break;
    case SCN_01_0324:   // the drive
        if (fan_style == FAN_STYLE_MULTI)
            next = Condenser_evaporative() ? SCN_01_0315 : 0;
        else
            next = SCN_01_0314;
        break;
    case SCN_01_0314:   // the fans: a two-speed fan's first speed is followed by its second
        next = Cf_cur(DK_FN) == 1 && fan_style == FAN_STYLE_TWO_SPEED ? SCN_01_0314
               : pumps != 0                                           ? SCN_01_0315
               : louvers                                              ? SCN_01_0322
                                                                      : 0;
        break;
    case SCN_01_0315:   // the pumps, one page each
        next = pumps > 1 && Cf_cur(DK_PP) < pumps ? SCN_01_0315 : louvers ? SCN_01_0322 : 0;
        break;
    default: return 1;   // another screen keeps its next page
    }
    if (next == 0) {
        Cond_end_paging();
        return 0;
    }
    Cf_next_page(next);
    return 1;
}

uint8_t Condenser_by_average_or_evap_or_RXT()
{
    // The first settings page of an evaporative condenser with neither pumps nor louvers has no
    // page to choose: the averaged control is not asked, and the next page stays as it is.
    if (Cf_screen(SCN_01_0301) && Condenser_evaporative() && !Have_water_pumps() &&
        Rack_stored(rfcd_evap_louver_cntl_enabl, pv::rfcd_evap_louver_cntl_enabl) == 0)
        return 0;
    return Condenser_by_average() || Condenser_evaporative() || RXT_fan_control() ? 1 : 0;
}
