// Session command MON: DB monitoring level and per-parameter monitor levels.
#include "db/dbget.h"
#include "db/parmdef.h"
#include "db_gen/pv.h"
#include "tests/support/db_fixture.h"
#include "host/host_console.h"
#include "host/host_msgbox.h"
#include "win/session.h"

#include <string>
#include <vector>

namespace {
// Texts of the boxes shown since the last clear, in order; Record_box appends, and tests compare
// the whole list, so an extra box fails too.
std::vector<std::string> boxes;

int Record_box(HOST_WINDOW, uint32_t flags, const char*, const char* text)
{
    // Masks out the button and other flags, leaving only the icon bits to compare.
    EXPECT_EQ(flags & 0xF0, MB_ICONSTOP);
    boxes.emplace_back(text);
    return IDOK;
}

class Monitor : public QzDbTest {
protected:
    void SetUp() override
    {
        QzDbTest::SetUp();
        boxes.clear();
        Host_set_message_box(Record_box);
    }
    void TearDown() override
    {
        // Unhooked before the base teardown, so no later box can reach Record_box.
        Host_set_message_box(nullptr);
        QzDbTest::TearDown();
    }
    static bool Run(const std::string& script)
    {
        // The runner takes a writable char buffer, so the script is copied and given its
        // terminating zero by hand.
        std::vector<char> text(script.begin(), script.end());
        text.push_back('\0');
        return Run_session_script(hwnd_main, text.data());
    }
    // Takes a parameter number and maps it to its table index, whereas Count_at walks the indexes
    // directly.
    static uint8_t Level(int32_t pnum) { return pv::syst_param_monitor_level(Db_parm_index(pnum)); }
    static int32_t Count_at(uint8_t level)
    {
        int32_t n = 0;
        for (int32_t i = 0; i < 3400; ++i)
            n += pv::syst_param_monitor_level(i) == level;
        return n;
    }
};

constexpr const char* SYNTAX = "Syntax:  MON level [ALL | param_list..]";
constexpr const char* RANGE = "Monitor level for parameters must be in range 0-255.";
}

TEST_F(Monitor, RefusalsChangeNothingAndTheScriptGoesOn)
{
    struct Case {
        const char* script;
        const char* box;
    };
    // Numbers beyond 32 bits are no numbers here: never clamped to a level.
    const Case cases[] = {
        {"MON", SYNTAX},       {"MON x", SYNTAX},        {"MON 5x 4851", SYNTAX},
        {"MON -0 ALL", SYNTAX}, {"MON 300 4851", RANGE}, {"MON -1 ALL", RANGE},
        {"MON 4294967296", SYNTAX}, {"MON -2147483649", SYNTAX}, {"MON 99999999999 4851", SYNTAX},
    };
    for (const Case& c : cases) {
        boxes.clear();
        // Puts the report level at a known 0, so the iPcMon check below shows that this case left
        // it alone.
        Set_db_error_report_level(0);
        // The refused MON changes nothing; the next command of the script still runs.
        EXPECT_TRUE(Run(std::string(c.script) + ";GETB 4851")) << c.script;
        EXPECT_EQ(boxes, (std::vector<std::string>{c.box})) << c.script;
        EXPECT_EQ(Count_at(100), 3400) << c.script;
        EXPECT_EQ(iPcMon, 0) << c.script;
        // GETB's own output proves that the script went on past the refused command.
        EXPECT_NE(Console().find("GETB(4851"), std::string::npos) << c.script;
    }
}

TEST_F(Monitor, LevelAloneSetsTheReportLevelWithoutLimit)
{
    EXPECT_TRUE(Run("MON 300"));
    EXPECT_EQ(iPcMon, 300);
    // A negative level leaves iPcMon at 300 but holds back reports: after -2 the next two queries
    // say no and the third says yes.
    EXPECT_TRUE(Run("MON -2"));
    EXPECT_EQ(iPcMon, 300);
    EXPECT_FALSE(Db_error_report_wanted(0));
    EXPECT_FALSE(Db_error_report_wanted(0));
    EXPECT_TRUE(Db_error_report_wanted(0));
    EXPECT_EQ(Count_at(100), 3400);
    EXPECT_EQ(Console(), "");
}

TEST_F(Monitor, ListsAndAll)
{
    // 9999 and abc are passed over without a box, so two levels change and 3400 - 2 = 3398 keep
    // the default 100.
    EXPECT_TRUE(Run("MON 20 4851 9999 abc 1000"));
    EXPECT_EQ(Level(4851), 20);
    EXPECT_EQ(Level(1000), 20);
    EXPECT_EQ(Count_at(20), 2);
    EXPECT_EQ(Count_at(100), 3398);

    // ALL counts anywhere in the list, and in lower case as well.
    EXPECT_TRUE(Run("MON 30 4851 ALL 1000"));
    EXPECT_EQ(Count_at(30), 3400);
    EXPECT_TRUE(Run("MON 0 all"));
    EXPECT_EQ(Count_at(0), 3400);
    EXPECT_TRUE(Run("MON 255 1000"));
    EXPECT_EQ(Level(1000), 255);
    EXPECT_EQ(Console(), "");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Monitor, ParameterLevelsDecideWhatIsTraced)
{
    const int32_t other = 1102;   // a parameter left at the default level
    // With the report level at 50, parameter 4851 at level 50 is traced, while 1102 at its default
    // 100 is not.
    ASSERT_TRUE(Run("MON 50;MON 50 4851"));
    Db_getval(4851, 1);
    Db_getval(other, 1);
    std::string out = Console();
    EXPECT_NE(out.find("syst_param_monitor_level"), std::string::npos) << out;
    EXPECT_EQ(out.find("(1102"), std::string::npos) << out;

    // Now 500 lets the default 100 through, but level 0 silences 4851 altogether. The check needs
    // Console() to return only the output since its last call.
    ASSERT_TRUE(Run("MON 500;MON 0 4851"));
    Db_getval(4851, 1);
    Db_getval(other, 1);
    out = Console();
    EXPECT_EQ(out.find("syst_param_monitor_level"), std::string::npos) << out;
    EXPECT_NE(out.find("(1102"), std::string::npos) << out;
}
