// A compressor's own status pages by keys: main menu, Refrigeration, the rack, Compressors; the
// name on a compressor's line opens its Bitzer module, its state opens its field-network drive,
// and Page Down on the drive page shows the module of the same compressor.  The pages read the
// nodes that the compressor's assignments name, so each line shows its own compressor's node.
#include <gtest/gtest.h>

#include <string>

#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "Mmi/mmiid.h"
#include "tests/screens/panel_test.h"

namespace {

constexpr int32_t RACK = 1, SG = 1, COMPRESSORS = 2;
constexpr int32_t PROOF_INPUT = 1, PROOF_BITZER = 3, DRIVE_RXT = 2;
// Bits of the Bitzer module's status word and of the drive's status and warning words.
constexpr uint16_t BITZ_MOTOR_OVERLOAD = 1u << 1, BITZ_ROTATION_FAIL = 1u << 6;
constexpr uint16_t RXT_TRIPPED = 1u << 0, RXT_RUNNING = 1u << 2;
constexpr uint16_t RXT_MOTOR_TEMP_LIMIT = 1u << 3, RXT_VOLTAGE_LOW = 1u << 13;

class CompressorStatus : public PanelTest {
protected:
    // Rack A, one suction group of two compressors proved as `proof`; compressor `drive` (0 none)
    // runs on a field-network drive.
    static void Plant(int32_t proof, int32_t drive)
    {
        ASSERT_EQ(Db_puts("A", refr_racks_id, RACK), DB_AOK);
        ASSERT_EQ(Db_putval(1, refr_num_of_sctn_grps_per_rack, RACK), DB_AOK);
        ASSERT_EQ(Db_putval(COMPRESSORS, rfcp_num_of_comp, SG), DB_AOK);
        ASSERT_EQ(Db_putval(proof, rfcp_proof_type, SG), DB_AOK);
        if (drive != 0) {
            ASSERT_EQ(Db_putval(DRIVE_RXT, rfcp_inv_cntl_type, SG, drive), DB_AOK);
        }
    }
    static int32_t Node(int32_t pnum, int32_t cp)
    {
        const int32_t node = Db_getval(pnum, SG, cp);
        EXPECT_GT(node, 0) << pnum << " of compressor " << cp;
        return node;
    }
    // Refrigeration -> rack A -> Compressors, then line `line` and the field `right` steps right
    // of its number (1 the name, 2 the state), and Enter.
    static void Enter_on_line(int32_t line, int32_t right)
    {
        Key(KEY_HOME);
        Open(SCN_01_0001);
        Open(SCN_01_0002);
        Open(SCN_01_0103);
        for (int32_t i = 1; i < line; ++i)
            Key(KEY_DOWN);
        for (int32_t i = 0; i < right; ++i)
            Key(KEY_RIGHT);
        Key(KEY_ENTER);
    }
    static std::string Text()
    {
        std::string all;
        for (int32_t r = 0; r < 24; ++r)
            all += Row(r) + "\n";
        return all;
    }
    static bool Has_line(const std::string& label, const std::string& value)
    {
        for (int32_t r = 0; r < 24; ++r) {
            const std::string row = Row(r);
            if (row.find(label) != std::string::npos && row.find(value, row.find(label) + label.size()) != std::string::npos)
                return true;
        }
        return false;
    }
};

// Each line's name opens the Bitzer module of that line's compressor: its status bits, one a line,
// read from that compressor's node and no other's.
TEST_F(CompressorStatus, NameOpensTheModuleOfItsOwnCompressor)
{
    Plant(PROOF_BITZER, 0);
    pv::octl_bitz_status_in(Node(rfcp_bitz, 1) - 1) = BITZ_ROTATION_FAIL;
    pv::octl_bitz_status_in(Node(rfcp_bitz, 2) - 1) = BITZ_MOTOR_OVERLOAD;
    pv::octl_bitz_comp_status(Node(rfcp_bitz, 2) - 1) = 1;
    const struct {
        int32_t line;
        const char* name;
        const char* overload;
        const char* rotation;
        const char* state;
    } cases[] = {{1, "Compressor AA1", "Off", "On", "Off"}, {2, "Compressor AA2", "On", "Off", "On"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "line " << c.line);
        Enter_on_line(c.line, 1);
        ASSERT_EQ(current_screen_moi, SCN_01_0118);
        const std::string text = Text();
        EXPECT_NE(text.find(c.name), std::string::npos) << text;
        EXPECT_TRUE(Has_line("Bitzer motor overload", c.overload)) << text;
        EXPECT_TRUE(Has_line("Bitzer rotation fail", c.rotation)) << text;
        EXPECT_TRUE(Has_line("Status", c.state)) << text;
        EXPECT_EQ(text.find('?'), std::string::npos) << text;
        Key(KEY_ESC);
        EXPECT_EQ(current_screen_moi, SCN_01_0103);
    }
}

// The state opens the compressor's drive: its status bits by name and its warnings, a set bit by
// its name and a clear one as dashes; Page Down then shows the module of the same compressor.
TEST_F(CompressorStatus, StateOpensTheDriveAndPageDownItsModule)
{
    Plant(PROOF_BITZER, 2);
    const int32_t drive = Node(rfcp_rxt_comp, 2);
    pv::octl_rxt_drv_status_in(drive - 1) = RXT_TRIPPED | RXT_RUNNING;
    pv::octl_rxt_warning_in(drive - 1) = RXT_MOTOR_TEMP_LIMIT | RXT_VOLTAGE_LOW;
    pv::octl_bitz_status_in(Node(rfcp_bitz, 2) - 1) = BITZ_MOTOR_OVERLOAD;
    Enter_on_line(2, 2);
    ASSERT_EQ(current_screen_moi, SCN_01_0116);
    const std::string text = Text();
    for (const char* shown : {"Compressor AA2", "Drive Tripped", "No Warning", "Running", "Auto", "Motor Temp Limit",
                              "Voltage Low", "-------------------"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
    for (const char* hidden : {"No Fault", "Not Running", "Current Limit", "Voltage High"})
        EXPECT_EQ(text.find(hidden), std::string::npos) << hidden << "\n" << text;
    Key(KEY_PGDN);
    ASSERT_EQ(current_screen_moi, SCN_01_0118);
    EXPECT_NE(Text().find("Compressor AA2"), std::string::npos) << Text();
    EXPECT_TRUE(Has_line("Bitzer motor overload", "On")) << Text();
}

// A group proved by inputs has no module: a line's name and state open nothing.
TEST_F(CompressorStatus, GroupWithoutModulesOpensNoCompressorPage)
{
    Plant(PROOF_INPUT, 1);
    for (int32_t right : {1, 2}) {
        Enter_on_line(1, right);
        EXPECT_EQ(current_screen_moi, SCN_01_0103) << right;
    }
}

}  // namespace
