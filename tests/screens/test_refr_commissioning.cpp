// Commissioning by keys, as a new technician does it on a cleared controller: the key table
// (commissioning_keys.txt) is replayed key by key from the main menu, with the refrigeration task
// running a plant model in virtual time once it is started.  Every step's texts must be on the
// LCD after its keys, and each screen's texts pass the screen text check (units, list texts, names,
// nothing cut); afterwards the database must hold what was typed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "alarm/alarmlog.h"
#include "control/refr/refr_task.h"
#include "db/dbget.h"
#include "db/dbinventory.h"
#include "db/dblayout.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "flash/fileio.h"
#include "flash/histcfg.h"
#include "flash/histcode.h"
#include "flash/histdefs.h"
#include "flash/histfiles.h"
#include "flash/histheap.h"
#include "flash/histread.h"
#include "flash/histtask.h"
#include "host/host_lcd.h"
#include "host/host_paths.h"
#include "kernel/ktimer.h"
#include "link/dbif.h"
#include "link/linksvc.h"
#include "Mmi/histgraph.h"
#include "Mmi/lcd/lcdgraph.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "system/smon.h"
#include "tests/alarm/alarm_test.h"
#include "tests/screens/commissioning_test.h"
#include "tests/support/circuit_plant.h"
#include "tests/support/hist_folder.h"
#include "tests/support/refr_plant_model.h"
#include "tests/support/tasks.h"

namespace {

constexpr int32_t VIEW_ONLY = 7;
constexpr int32_t DAY_SEC_AT_START = 8 * 3600;
// The plant: a suction group rated at its target, whose load needs both compressors (of the
// capacity a new compressor has, 1.0 each).
constexpr float GROUP_LOAD = 2.5f, GROUP_VOLUME = 20.0f, GROUP_START_PSI = 45.0f;
constexpr float LOAD_SLOPE = 0.002f;
// An air-cooled condenser in a mild store: settled at 95 F with the fans off.
constexpr float OUTDOOR_F = 70.0f, COND_HEAT = 500.0f, UA_COIL = 20.0f, UA_PER_FAN = 15.0f;
constexpr float COND_LAG_S = 60.0f, COND_START_F = 95.0f;
constexpr float CASE_START_F = 34.0f;
constexpr float CASE_WARMING_F_PER_S = 0.1f;
constexpr int32_t NODE_HEARD = 1;   // a node's communication status: online
// The history graph's area in cells (columns 1 to 38 of rows 6 to 19), and the pen of its first
// line.
constexpr int32_t GRAPH_LEFT_CELL = 1, GRAPH_RIGHT_CELL = 39, GRAPH_TOP_CELL = 6, GRAPH_BOTTOM_CELL = 20;
constexpr int32_t FIRST_PEN = 3;
// The history table: twelve rows of samples from row 8, the first pen's in columns 6 to 11.
constexpr int32_t TABLE_FIRST_ROW = 8, TABLE_ROWS = 12, TABLE_PEN1_COLUMN = 10, TABLE_CELL_WIDTH = 6;
// The plant's suction pressure over the table's span (twelve minutes and a little), and the
// rounding of a sample shown to a tenth.
constexpr int32_t RECENT_SECONDS = 13 * 60;
constexpr float SAMPLE_ROUNDING_PSI = 0.05f;

class Commissioning : public CommissioningTest {
protected:
    void SetUp() override
    {
        CommissioningTest::SetUp();
        Install_task(ALRM_ID, Alarm_task);
        Install_task(REFR_ID, Refr_task);
        Install_task(SMON_ID, Smon_task);
        Start_history();
        Record_lines();
        // As the program stands after its database start-up: the point inventory and links follow
        // each address given.
        dbparm.bNewDB = 1;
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
    }
    void TearDown() override
    {
        if (refr_timer_id >= 0)
            Timer_delete(refr_timer_id);
        Hist_test_folder_close(&hist_folder);
        Host_set_lcd_painters(nullptr);
        lines.clear();
        line_points.clear();
        CommissioningTest::TearDown();
    }

    // The history task and the unit-link task started as the program starts them: the history
    // files in a folder of their own, the history's set-up actions, DBIF answering the history
    // views' page and statistics requests, and the views decoding and scaling the samples.
    void Start_history()
    {
        ASSERT_TRUE(Hist_test_folder_open(&hist_folder, "qz_commissioning"));
        Hist_chg_services_install();
        link_services.hist_page_fetch = [](MSG_BUF* msg, int32_t count) -> int32_t {
            Hist_page_fetch(msg, count);
            return 0;
        };
        link_services.hist_stats_fetch = [](MSG_BUF* msg) -> int32_t {
            Hist_stats_fetch(msg);
            return 0;
        };
        Hist_graph_set_decoder(Hist_decode_samples);
        Lcd_set_hist_value_fn(Hist_value_int);
        ASSERT_TRUE(Hist_test_tasks_start());
    }

    // The plant's part of one simulated second: it reads the outputs and writes the inputs.
    void Plant_tick() override
    {
        if (!running)
            return;
        Plant_second(&plant);
        recent_psi[recent_at++ % RECENT_SECONDS] = plant.group[0].psi;
        case_temp = warm_to > case_temp ? std::min(warm_to, case_temp + CASE_WARMING_F_PER_S) : case_temp;
        const int32_t sensor = Db_getval(rfct_case_temp, 1, 1, 1);
        if (sensor > 0)
            Plant_set_anlg(sensor, case_temp);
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
        Hear_modules();
        running = true;
    }
    // The simulated field network hears every module the addresses name, as the program's I/O
    // task does at start: their inputs count as current (the history logs them, rather than
    // marking them not available).
    static void Hear_modules()
    {
        for (int32_t e = 0; e < DBSY_MODULE_LIST_MAX; ++e) {
            const uint8_t(&m)[3] = pv::dbsy_module_list(e);
            const int32_t kind = m[0], addr = m[1], module = m[2];
            if (addr == 0)
                break;
            if (kind == Bdpt_kind_number(BDPT_KIND_RCO) && module >= 1)
                Gl_putval(NODE_HEARD, dbsy_node_status_rco, addr, module);
            else if (kind <= Bdpt_kind_number(BDPT_KIND_LAST))
                Gl_putval(NODE_HEARD, dbsy_node_status, kind + 1, addr);
        }
    }
    // The LCD's line painter as the program's window has it, recording the lines of the graphs.
    static inline std::vector<LCD_PLOT> lines;
    static inline std::vector<std::vector<LCD_POINT>> line_points;
    static void Record_lines()
    {
        LCD_PAINTERS p{};
        p.draw_polyline = [](const LCD_PLOT* plot) {
            lines.push_back(*plot);
            line_points.emplace_back();
            if (plot->points && plot->count >= 2)
                line_points.back().assign(plot->points, plot->points + plot->count);
        };
        Host_set_lcd_painters(&p);
    }
    // The history graph drawn by the last keys: its first pen's line lies in the graph's area
    // and runs across most of it (the window's samples are logged, not missing).
    static void Expect_first_pen_drawn()
    {
        const int32_t left = GRAPH_LEFT_CELL * lcd.chr.x, right = GRAPH_RIGHT_CELL * lcd.chr.x;
        const int32_t top = GRAPH_TOP_CELL * lcd.chr.y, bottom = GRAPH_BOTTOM_CELL * lcd.chr.y;
        int32_t x0 = right, x1 = left, outside = 0;
        for (size_t k = 0; k < lines.size(); ++k) {
            if (lines[k].pen != FIRST_PEN || line_points[k].empty())
                continue;
            for (const LCD_POINT& pt : line_points[k]) {
                x0 = std::min(x0, pt.x), x1 = std::max(x1, pt.x);
                outside += pt.x < left || pt.x >= right || pt.y < top || pt.y >= bottom ? 1 : 0;
            }
        }
        EXPECT_GE((x1 - x0) * 2, right - left) << "the first pen's line runs from pixel " << x0 << " to " << x1
                                               << " of the graph's " << left << " to " << right << "\n" << Lcd();
        EXPECT_EQ(outside, 0) << "points of the first pen's line off the graph";
    }
    // The history table on the LCD: each of its rows shows the first pen's sample as a number the
    // plant's suction pressure had during the run's last minutes (within the history's deadband).
    void Expect_first_pen_samples()
    {
        ASSERT_GT(recent_at, 0) << "the plant has not run";
        float low = recent_psi[0], high = recent_psi[0];
        for (int32_t k = 0; k < RECENT_SECONDS && k < recent_at; ++k)
            low = std::min(low, recent_psi[k]), high = std::max(high, recent_psi[k]);
        const float deadband = HIST_TENTHS_DEADBAND / 10.0f + SAMPLE_ROUNDING_PSI;
        for (int32_t r = TABLE_FIRST_ROW; r < TABLE_FIRST_ROW + TABLE_ROWS; ++r) {
            const std::string cell = Row(r).substr(TABLE_PEN1_COLUMN, TABLE_CELL_WIDTH);
            char* end = nullptr;
            const float v = std::strtof(cell.c_str(), &end);
            ASSERT_TRUE(end != cell.c_str()) << "row " << r << " shows \"" << cell << "\"\n" << Lcd();
            EXPECT_GE(v, low - deadband) << "row " << r << "\n" << Lcd();
            EXPECT_LE(v, high + deadband) << "row " << r << "\n" << Lcd();
        }
    }
    bool Act(const COMMISSION_STEP& step) override
    {
        if (step.name == "@start")
            Start_refrigeration();
        else if (step.name == "@run")
            Pause(std::stoi(step.argument) * MS_PER_SECOND);
        else if (step.name == "@warm")
            warm_to = std::stof(step.argument);
        else if (step.name == "@graph")
            Expect_first_pen_drawn();
        else if (step.name == "@samples")
            Expect_first_pen_samples();
        else
            return false;
        return true;
    }
    void Before_keys() override
    {
        lines.clear();
        line_points.clear();
    }

    PLANT_MODEL plant;
    bool running = false;
    float case_temp = CASE_START_F;
    float warm_to = CASE_START_F;
    float recent_psi[RECENT_SECONDS] = {};
    int32_t recent_at = 0;
    HIST_TEST_FOLDER hist_folder;
};

}  // namespace

TEST_F(Commissioning, ARackIsCommissionedAndRunByKeysAlone)
{
    Replay_table(COMMISSIONING_KEYS);
}
