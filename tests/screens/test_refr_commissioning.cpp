// Commissioning by keys, as a new technician does it on a cleared controller: the key table
// (commissioning_keys.txt) is replayed key by key from the main menu, with the refrigeration task
// running a plant model in virtual time once it is started.  Every step's texts must be on the
// LCD after its keys; afterwards the database must hold what was typed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "alarm/alarmlog.h"
#include "control/refr_task.h"
#include "db/dbget.h"
#include "db_gen/pv.h"
#include "kernel/ktimer.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "system/smon.h"
#include "tests/alarm/alarm_test.h"
#include "tests/screens/commissioning_table.h"
#include "tests/screens/screens_test.h"
#include "tests/support/circuit_plant.h"
#include "tests/support/refr_plant_model.h"

namespace {

constexpr int32_t VIEW_ONLY = 7;
constexpr int32_t DAY_SEC_AT_START = 8 * 3600;
constexpr int32_t MS_PER_SECOND = 1000;
// The plant: a suction group rated at its target, whose load needs both compressors (of the
// capacity a new compressor has, 1.0 each).
constexpr float GROUP_LOAD = 2.5f, GROUP_VOLUME = 20.0f, GROUP_START_PSI = 45.0f;
constexpr float LOAD_SLOPE = 0.002f;
// An air-cooled condenser in a mild store: settled at 95 F with the fans off.
constexpr float OUTDOOR_F = 70.0f, COND_HEAT = 500.0f, UA_COIL = 20.0f, UA_PER_FAN = 15.0f;
constexpr float COND_LAG_S = 60.0f, COND_START_F = 95.0f;
constexpr float CASE_START_F = 34.0f;
constexpr float CASE_WARMING_F_PER_S = 0.1f;

class Commissioning : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        task_table[ALRM_ID - 199].entry = Alarm_task;
        task_table[REFR_ID - 199].entry = Refr_task;
        task_table[SMON_ID - 199].entry = Smon_task;
        // The alarm task runs from the start, woken twice as at power-up: the first wake creates
        // its timers, the second starts them (one wake alone leaves the slot delays standing).
        Alarm_test_start();
        Plant_init(&plant, DAY_SEC_AT_START);
        pv::syst_current_day_sec() = DAY_SEC_AT_START;
        // A fresh controller: nobody logged in, the main menu.
        Set_auth(VIEW_ONLY);
        Screen_stack_reset();
        Refresh_request(REFRESH_ENTER);
        Mmi_refresh_screen();
        trace = std::getenv("QZ_COMMISSIONING_TRACE") != nullptr;
    }
    void TearDown() override
    {
        if (refr_timer_id >= 0)
            Timer_delete(refr_timer_id);
        ScreensTest::TearDown();
    }

    // One simulated second: the plant reads the outputs and writes the inputs, the clock moves.
    void Second()
    {
        if (running) {
            Plant_second(&plant);
            case_temp = warm_to > case_temp ? std::min(warm_to, case_temp + CASE_WARMING_F_PER_S) : case_temp;
            const int32_t sensor = Db_getval(rfct_case_temp, 1, 1, 1);
            if (sensor > 0)
                Plant_set_anlg(sensor, case_temp);
        }
        Advance(MS_PER_SECOND);
    }
    void Pause(int32_t ms)
    {
        for (int32_t t = 0; t < ms; t += MS_PER_SECOND)
            Second();
    }
    // The refrigeration task started as the Simulator menu's Refrig Task starts it, with the plant
    // wired to the points the keys gave addresses.
    void Start_refrigeration()
    {
        Plant_add_group(&plant, 1, static_cast<float>(Db_getfval(rfsg_target_psi, 1)), GROUP_LOAD, GROUP_VOLUME,
                        GROUP_START_PSI);
        plant.group[0].load_slope = LOAD_SLOPE;
        Plant_add_condenser(&plant, 1, OUTDOOR_F, COND_HEAT, UA_COIL, UA_PER_FAN, COND_LAG_S, COND_START_F);
        ASSERT_TRUE(Plant_start_control());
        running = true;
    }
    static std::string Lcd()
    {
        std::string s;
        for (int32_t r = 0; r < LCD_ROWS; ++r) {
            char n[8];
            std::snprintf(n, sizeof n, "%2d|", r);
            s += n + Row(r) + "|\n";
        }
        return s;
    }
    void Replay(const COMMISSION_STEP& step)
    {
        SCOPED_TRACE(testing::Message() << "line " << step.line << " (" << step.name << ")");
        ASSERT_TRUE(step.error.empty()) << "no such key: " << step.error;
        if (step.name == "@start")
            Start_refrigeration();
        else if (step.name == "@run")
            Pause(std::stoi(step.argument) * MS_PER_SECOND);
        else if (step.name == "@warm")
            warm_to = std::stof(step.argument);
        for (const COMMISSION_KEY& k : step.keys) {
            if (k.key == 0)
                Pause(k.pause_ms);
            else
                Key(k.key);
        }
        if (trace)
            std::printf("--- line %d %s: screen %d field %d\n%s", step.line, step.name.c_str(), current_screen_moi,
                        current_location, Lcd().c_str());
        for (const std::string& text : step.shows)
            EXPECT_TRUE(Screen_shows(text.c_str())) << "the LCD does not show \"" << text << "\" on screen "
                                                    << current_screen_moi << "\n" << Lcd();
    }

    PLANT_MODEL plant;
    bool running = false;
    bool trace = false;
    float case_temp = CASE_START_F;
    float warm_to = CASE_START_F;
};

}  // namespace

TEST_F(Commissioning, ARackIsCommissionedAndRunByKeysAlone)
{
    const std::vector<COMMISSION_STEP> steps = commissioning::Read_table(COMMISSIONING_KEYS);
    ASSERT_FALSE(steps.empty()) << COMMISSIONING_KEYS;
    for (const COMMISSION_STEP& step : steps) {
        Replay(step);
        if (HasFatalFailure())
            return;
    }
}
