// The Session's node alarm commands as a tester uses them: the messages they build reach the
// alarm task's node handlers, which log each alarm once and clear it again.
#include <string>
#include <vector>

#include "alarm/alarmcheck.h"
#include "alarm/alarmlog.h"
#include "db_gen/pv.h"
#include "host/host_window.h"
#include "kernel/kernel.h"
#include "tests/alarm/alarm_test.h"
#include "tests/support/circuit_plant.h"
#include "win/session.h"

namespace {

constexpr int32_t NODE = 5;
constexpr int32_t ADDRESS = 12;

class SessAlarms : public AlarmTaskTest {
protected:
    static void Run(const std::string& script)
    {
        std::vector<char> text(script.begin(), script.end());
        text.push_back('\0');
        Run_session_script(hwnd_main, text.data());
        Run_all_pending_tasks();
    }
};

TEST_F(SessAlarms, NodeAlarmCommandsReachTheHandlers)
{
    // A case controller of product 1849 at address 12, a compressor module and a generic device.
    Plant_set_address(Bdpt_kind_from_number(4), NODE, ADDRESS);
    pv::raw::boot_octl_pnum(NODE - 1) = 1849;
    pv::raw::alma_sensor_fail(NODE - 1) = ALARM_LEVEL_NORMAL;
    pv::raw::almb_dirty_filter(NODE - 1) = ALARM_LEVEL_NORMAL;
    pv::raw::octl_generic_file_idx(NODE - 1) = 1;
    pv::raw::octl_generic_alarm_list(NODE - 1, 0) = 300;
    pv::raw::almg_generic_qz2(NODE - 1, 0) = ALARM_LEVEL_NORMAL;

    Run("ALARM59 101 12 1");
    Run("ALARM59 101 12 1");
    EXPECT_EQ(Alarm_test_entries(ALARM_DEF_59X_GAS_SENSOR_FAIL, NODE, 0, 0), 1);
    Run("ALARMB 5 128");
    EXPECT_EQ(Alarm_log_find_active(ALARM_DEF_MODULE_OIL_FILTER, NODE, 0, 0), 1);
    Run("ALARMQZ2 5 300 1");
    EXPECT_EQ(Alarm_log_find_active(ALARM_DEF_GENERIC, NODE, 1, 0), 1);
    EXPECT_EQ(pv::alog_count(), 3);
    Run("ALARM59 101 12 0;ALARMB 5 0;ALARMQZ2 5 300 0");
    EXPECT_EQ(Alarm_log_find_active(ALARM_DEF_59X_GAS_SENSOR_FAIL, NODE, 0, 0), 0);
    EXPECT_EQ(Alarm_log_find_active(ALARM_DEF_MODULE_OIL_FILTER, NODE, 0, 0), 0);
    EXPECT_EQ(Alarm_log_find_active(ALARM_DEF_GENERIC, NODE, 1, 0), 0);
    EXPECT_EQ(pv::alog_count(), 3);
    // A code the node does not list changes nothing.
    Run("ALARMQZ2 5 301 1");
    EXPECT_EQ(pv::alog_count(), 3);
}

}  // namespace
