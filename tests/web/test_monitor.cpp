// The monitoring pages' alarm answers: configured and shown monitor alarms of a case, and the
// address text of a log entry's source.
#include "tests/web/web_world.h"

#include "Mmi/mmiid.h"
#include "Mmi/screenrec.h"
#include "alarm/alarmdef.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "http/xmlkey.h"
#include "web/alarms/monitor_requests.h"

#include <gtest/gtest.h>

namespace {
constexpr int32_t G = 2, C = 3, K = 4;
constexpr int32_t NONE = 0xFFFF;
constexpr ALARM_DEF_NUM LIGHTING_FAULT = ALARM_DEF_LITE_BREAKER_FAULT;   // a lighting zone's breaker fault (class 24)

class WebMonitor : public WebWorld {
protected:
    void SetUp() override
    {
        WebWorld::SetUp();
        for (int32_t p : {almr_lo_case_temp, almr_hi_case_temp, almr_lo_case_dual, almr_hi_case_dual,
                          almr_box_door_open, almr_box_door_position})
            Db_putval(NONE, p, G, C, K);
        Db_putval(NONE, almr_mon_defr, G, C);
        Db_putval(NONE, almr_mon_oi, G, C);
    }
};
}  // namespace

TEST_F(WebMonitor, ConfiguredShownAndInhibited)
{
    Db_putval(12, almr_box_door_open, G, C, K);
    pv::raw::acfg_enable(12) = 2;
    EXPECT_TRUE(Monitor_alarm_configured(G, C, K, 0, MONITOR_DOOR_OPEN));
    EXPECT_FALSE(Monitor_alarm_configured(G, C, K, 0, MONITOR_DOOR_POSITION));
    pv::raw::acfg_enable(12) = 0;
    EXPECT_FALSE(Monitor_alarm_configured(G, C, K, 0, MONITOR_DOOR_OPEN));

    // Type 17: a temperature alarm set up, even a disabled one.
    EXPECT_FALSE(Monitor_alarm_configured(G, C, K, 0, MONITOR_ANY_TEMP));
    Db_putval(30, almr_lo_case_dual, G, C, K);
    pv::raw::acfg_enable(30) = 0;
    EXPECT_TRUE(Monitor_alarm_configured(G, C, K, 0, MONITOR_ANY_TEMP));
    EXPECT_FALSE(Monitor_alarm_configured(G, C, K, 0, 99));

    // Shown unless the circuit cleans, is inhibited or is in another state.
    Db_putval(31, almr_hi_case_temp, G, C, K);
    pv::raw::acfg_enable(31) = 2;
    EXPECT_TRUE(Monitor_alarm_shown(G, C, K, 0, MONITOR_HI_TEMP));
    Db_putval(1, rfct_clean_oi_active, G, C);
    EXPECT_FALSE(Monitor_alarm_shown(G, C, K, 0, MONITOR_HI_TEMP));
    Db_putval(0, rfct_clean_oi_active, G, C);
    EXPECT_FALSE(Monitor_alarms_inhibited(G, C));
    Db_putval(4, rfct_mon_pt_alrm_inhibit, G, C);
    EXPECT_FALSE(Monitor_alarms_inhibited(G, C));
    EXPECT_FALSE(Monitor_alarm_shown(G, C, K, 0, MONITOR_HI_TEMP));
    Db_putval(2, rfct_mon_pt_alrm_inhibit, G, C);
    EXPECT_TRUE(Monitor_alarms_inhibited(G, C));

    // The keypad's any-alarm row counts outside a request, never inside one.
    SCREEN_FIELD field{};
    field.ordinal = MONITOR_ANY_ALARM_ROW;
    SCREEN_FIELD* saved = global_v_fld;
    global_v_fld = &field;
    EXPECT_TRUE(Monitor_alarm_configured(G, C, K, 0, MONITOR_DOOR_OPEN));
    in_xml_request = 1;
    EXPECT_FALSE(Monitor_alarm_configured(G, C, K, 0, MONITOR_DOOR_OPEN));
    in_xml_request = 0;
    global_v_fld = nullptr;
    EXPECT_FALSE(Monitor_alarm_configured(G, C, K, 0, MONITOR_DOOR_OPEN));
    global_v_fld = saved;
}

TEST_F(WebMonitor, SourceAddressOfALightingAlarm)
{
    pv::alog_count() = 1;
    pv::alog_cursor() = 1;
    pv::raw::alog_lookup(0) = LIGHTING_FAULT;
    pv::raw::alog_arg1(0) = 6;
    pv::raw::alog_config_index(0) = 0xFFFF;
    char text[64];
    int32_t kind = -1;
    uint8_t number = 0;
    Xml_alarm_addr_text(text, sizeof text, &kind, &number, 0, 3);
    EXPECT_STREQ(text, "Lighting");
    EXPECT_EQ(kind, 7);
    EXPECT_EQ(number, 6);
    EXPECT_FALSE(Xml_alarm_clearable(0));
}
