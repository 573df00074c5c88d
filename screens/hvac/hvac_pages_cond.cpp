// The hand-written condition members of the HVAC pages: the rows of
// screens/hvac/hvac_pages.cond.txt marked hand.  The page-order members walk the page chains of
// a unit: from the unit's control method and the functions it has, which screen the page key
// opens next, passing over the functions the unit lacks.
#include <cstring>

#include "db/dbget.h"
#include "db_gen/param_values.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/common/condforms.h"
#include "screens_gen/cond_members.h"

namespace {

// Control methods with a page chain: 0 and 1 the unit's own control, 2 a rooftop unit (RTC),
// 3 the third kind of control; every other method has none.
enum CHAIN_CLASS { CHAIN_OWN, CHAIN_RTC, CHAIN_THIRD, CHAIN_CLASSES };

// One step of a chain: when the test holds (none: always) the next page is `page`, or
// `page_wheel` when the unit dries with a desiccant wheel and that is given; a page of 0 ends
// paging.  A chain ends with a step without a test.
using TEST = uint8_t (*)();
struct PAGE_STEP {
    TEST test;
    MMI_ID page;
    MMI_ID page_wheel;
};
constexpr int32_t STEPS_MAX = 5;
using PAGE_CHAIN = PAGE_STEP[STEPS_MAX];
constexpr PAGE_STEP END{nullptr, 0, 0};

// The tests the chains make besides the members they call.
uint8_t Heat_reclaim_stages()
{
    const int32_t ah = Cf_cur(DK_AH);
    return Cf_in(ah, Cf_count(DK_AH)) ? pv::hvht_num_of_htrm_stages(ah - 1) != 0
                                      : Cf_stored_default(hvht_num_of_htrm_stages) != 0;
}
uint8_t Condenser_fans() { return Cf_at(hvac_num_cond_fans, Cf_cur(DK_AH)) != 0 ? 1 : 0; }
uint8_t Heating_or_analog_rtc() { return Have_any_heating() || RTC_uses_anlg_temp_cntl() ? 1 : 0; }

// The chains of one member, by class.
struct PAGE_ORDER {
    PAGE_CHAIN chain[CHAIN_CLASSES];
};

// Steps shared by several chains.
constexpr PAGE_STEP DEHUM_STATUS{Use_dehumidification, SCN_02_0301, SCN_02_0311};
constexpr PAGE_STEP TO_SUMMARY{nullptr, SCN_02_0401, 0};

constexpr PAGE_ORDER COOLING{{
    {{Have_aux_heating, SCN_02_0201, 0}, {Heat_reclaim_stages, SCN_02_0204, 0}, DEHUM_STATUS, TO_SUMMARY},
    {{Heating_or_analog_rtc, SCN_02_0231, 0}, {Use_dehumidification, SCN_02_0331, 0}, {Use_damper, SCN_02_0304, 0},
     {nullptr, SCN_02_0303, 0}},
    {{Have_any_heating, SCN_02_0706, 0}, {Use_dehumidification, SCN_02_0707, 0}, {Condenser_fans, SCN_02_0703, 0},
     TO_SUMMARY},
}};
constexpr PAGE_ORDER HEATING{{
    {{Heat_reclaim_stages, SCN_02_0204, 0}, DEHUM_STATUS, TO_SUMMARY},
    {{Use_dehumidification, SCN_02_0331, 0}, {Use_damper, SCN_02_0304, 0}, {nullptr, SCN_02_0303, 0}},
    {{Use_dehumidification, SCN_02_0707, 0}, {Condenser_fans, SCN_02_0703, 0}, TO_SUMMARY},
}};
constexpr PAGE_ORDER HEAT_RECLAIM{{
    {DEHUM_STATUS, TO_SUMMARY},
    {END},
    {END},
}};
constexpr PAGE_ORDER DEHUM{{
    {TO_SUMMARY},
    {{Use_damper, SCN_02_0304, 0}, {nullptr, SCN_02_0303, 0}},
    {{Condenser_fans, SCN_02_0703, 0}, TO_SUMMARY},
}};
constexpr PAGE_ORDER COOLING_SETTINGS{{
    {{Have_aux_heating, SCN_02_0202, 0}, {Heat_reclaim_stages, SCN_02_0205, 0},
     {Use_dehumidification, SCN_02_0302, 0}, END},
    {{Heating_or_analog_rtc, SCN_02_0232, 0}, {Use_dehumidification, SCN_02_0332, 0}, END},
    {{Have_any_heating, SCN_02_0709, 0}, {Use_dehumidification, SCN_02_0702, 0}, {Condenser_fans, SCN_02_0705, 0},
     END},
}};
constexpr PAGE_ORDER HEATING_SETTINGS{{
    {{Heat_reclaim_stages, SCN_02_0205, 0}, {Use_dehumidification, SCN_02_0302, 0}, END},
    {{Use_dehumidification, SCN_02_0332, 0}, END},
    {{Use_dehumidification, SCN_02_0702, 0}, {Condenser_fans, SCN_02_0705, 0}, END},
}};
constexpr PAGE_ORDER HEAT_RECLAIM_SETTINGS{{
    {{Use_dehumidification, SCN_02_0302, 0}, END},
    {END},
    {END},
}};
constexpr PAGE_ORDER DEHUM_SETTINGS{{
    {END},
    {END},
    {{Condenser_fans, SCN_02_0705, 0}, END},
}};
constexpr PAGE_ORDER DAMPER_SCHEDULE{{
    {{Night_setback_4_Cooling, SCN_02_0103, 0}, {Night_setback_4_Heating, SCN_02_0203, 0},
     {Night_setback_4_dehum, SCN_02_0708, 0}, END},
    {END},
    {END},
}};
constexpr PAGE_ORDER COOLING_SCHEDULE{{
    {{Night_setback_4_Heating, SCN_02_0203, 0}, {Night_setback_4_dehum, SCN_02_0708, 0}, END},
    {END},
    {{Night_setback_4_Heating, SCN_02_0203, 0}, {Night_setback_4_dehum, SCN_02_0708, 0}, END},
}};
constexpr PAGE_ORDER HEATING_SCHEDULE{{
    {{Night_setback_4_dehum, SCN_02_0708, 0}, END},
    {END},
    {{Night_setback_4_dehum, SCN_02_0708, 0}, END},
}};

// Walks the chain of the current unit's control method; sets the next page it finds (true) or
// ends paging (false).
uint8_t Page_down(const PAGE_ORDER& order)
{
    const int32_t ah = Cf_cur(DK_AH);
    const HVAC_CNTL_MTHD m = Cf_in(ah, Cf_count(DK_AH))
                                 ? pv::hvac_cntl_mthd(ah - 1)
                                 : Cf_stored_default_of<hvac_cntl_mthd>();
    MMI_ID next = 0;
    if (m >= HVAC_CNTL_MTHD_AHU && m <= HVAC_CNTL_MTHD_RI4) {
        const CHAIN_CLASS by = m <= HVAC_CNTL_MTHD_RTU ? CHAIN_OWN : m == HVAC_CNTL_MTHD_RTC ? CHAIN_RTC : CHAIN_THIRD;
        const PAGE_CHAIN& chain = order.chain[by];
        for (const PAGE_STEP& step : chain) {
            if (step.test && !step.test())
                continue;
            next = step.page_wheel && Use_desiccant_wheel() ? step.page_wheel : step.page;
            break;
        }
    }
    if (next == 0) {
        Cond_end_paging();
        return 0;
    }
    Cf_next_page(next);
    return 1;
}

}  // namespace

uint8_t Page_down_cooling() { return Page_down(COOLING); }
uint8_t Page_down_heating() { return Page_down(HEATING); }
uint8_t Page_down_heatrclm() { return Page_down(HEAT_RECLAIM); }
uint8_t Page_down_dehum() { return Page_down(DEHUM); }
uint8_t Page_down_cooling_settings() { return Page_down(COOLING_SETTINGS); }
uint8_t Page_down_heating_settings() { return Page_down(HEATING_SETTINGS); }
uint8_t Page_down_heatrclm_settings() { return Page_down(HEAT_RECLAIM_SETTINGS); }
uint8_t Page_down_dehum_settings() { return Page_down(DEHUM_SETTINGS); }
uint8_t Page_down_damper_schedule() { return Page_down(DAMPER_SCHEDULE); }
uint8_t Page_down_cooling_schedule() { return Page_down(COOLING_SCHEDULE); }
uint8_t Page_down_heating_schedule() { return Page_down(HEATING_SCHEDULE); }

uint8_t Remote_setpoint_adjust_SI_addr()
{
    float value = 0;
    const int32_t ah = Cf_cur(DK_AH);
    return static_cast<uint8_t>(Db_cgetf(&value, anlg_current_value, rtc_target_adjust_pot, ah));
}

uint8_t RTC_fan_locked_out()
{
    // The rooftop controller's third status record; its last byte is the fan lock-out.
    constexpr int32_t RECORD_SIZE = 9, FAN_LOCKOUT_BYTE = 8;
    const int64_t node = Cf_at(rtc_addr, Cf_cur(DK_AH));
    if (!Cf_in(node, Cf_count(DK_OCTL)))
        return 0;
    uint8_t record[RECORD_SIZE] = {};
    Db_geta(record, octl_rtc_current_value3, DB_IDX_POINT, static_cast<int32_t>(node));
    return record[FAN_LOCKOUT_BYTE] != 0 ? 1 : 0;
}
