// The audit entry of a hand command to a generic node: which of the node's texts names it, the
// status's second row, and the positions that write nothing.
#include <algorithm>
#include <cstring>
#include <string>

#include "Mmi/audit.h"
#include "Mmi/mmiid.h"
#include "db_gen/pv.h"
#include "screens/nodes/node_cmd.h"
#include "tests/screens/screens_test.h"

namespace {

// Positions count from 1, so the raw tables hold this node at index 6.
constexpr int32_t NODE_POS = 7;
constexpr int32_t CASE_SECTION = 3;

class NodeCmdAudit : public ScreensTest {
protected:
    // The field is zeroed first so that a shorter text leaves nothing of the previous case behind.
    // A text of 16 characters, such as "Seafood case 12A", fills the field and leaves no
    // terminating zero.
    static void Text(char (&to)[16], const char* text)
    {
        std::memset(to, 0, sizeof to);
        std::memcpy(to, text, std::min(std::strlen(text), sizeof to));
    }
    // Reads back only the newest audit entry, so call it right after the command under test; r
    // must be 0 to 3.
    static std::string Row(int32_t r)
    {
        char rows[4][AUDIT_LINE_SIZE] = {};
        Audit_entry_rows(Audit_newest_entry(), 0, rows, 4);
        return rows[r];
    }
    static void Texts(const char* section1, const char* case_section, const char* name)
    {
        Text(pv::raw::octl_description(NODE_POS - 1, 0), section1);
        Text(pv::raw::octl_description(NODE_POS - 1, CASE_SECTION - 1), case_section);
        Text(pv::raw::octl_name(NODE_POS - 1), name);
    }
};

}  // namespace

TEST_F(NodeCmdAudit, FirstRowNamesTheNodeByItsBestText)
{
    // With rfgn_addr the text of the given section is expected, with hvgn_addr that of section 1.
    // Where that text is empty the node's name follows, then "err": the third case gives "GN-07"
    // although section 1 has a text.
    const struct {
        const char *section1, *case_section, *name;
        int32_t addr_pnum;
        const char* first;
    } cases[] = {
        {"Deli cases", "Case 3 lights", "GN-07", rfgn_addr, "Case 3 lights Main Switch"},
        {"Deli cases", "Case 3 lights", "GN-07", hvgn_addr, "Deli cases Main Switch"},
        {"Deli cases", "", "GN-07", rfgn_addr, "GN-07 Main Switch"},
        {"", "Case 3 lights", "GN-07", emgn_addr, "GN-07 Main Switch"},
        {"", "", "", hvgn_addr, "err Main Switch"},
        {"Seafood case 12A", "", "", hvgn_addr, "Seafood case 12A Main Switch"},
    };
    for (const auto& c : cases) {
        Texts(c.section1, c.case_section, c.name);
        // Set again for each case, because the call leaves AUDIT_NONE and the last check would
        // otherwise pass without proving anything.
        audit_mode = AUDIT_CHANGE;
        EXPECT_TRUE(Show_node_cmd_result(c.addr_pnum, NODE_POS, CASE_SECTION, FPH_Main_Switch, NODE_CMD_MANUAL_ON));
        EXPECT_EQ(Row(0), c.first);
        EXPECT_EQ(Row(1), "Manual On");
        EXPECT_EQ(audit_mode, AUDIT_NONE) << "the put writes no entry of its own";
    }
}

TEST_F(NodeCmdAudit, SecondRowFollowsTheStatus)
{
    Texts("Produce", "", "");
    const struct {
        int32_t status;
        const char* second;
    } cases[] = {{NODE_CMD_MANUAL_ON, "Manual On"}, {NODE_CMD_MANUAL_OFF, "Manual Off"}, {NODE_CMD_AUTO, "Auto"},
                 {NODE_CMD_ENABLE_ALL, "Enable All"}, {NODE_CMD_DISABLE_ALL, "Disable All"}, {4, "unknown"},
                 {0, "unknown"}};
    for (const auto& c : cases) {
        // A failed call must stop the test here, since Row would then read the previous case's
        // entry.
        ASSERT_TRUE(Show_node_cmd_result(hvgn_addr, NODE_POS, 1, FPH_Main_Switch, c.status));
        EXPECT_EQ(Row(1), c.second) << c.status;
    }
}

TEST_F(NodeCmdAudit, PositionsOutsideTheNodeTableWriteNothing)
{
    const int32_t before = Audit_newest_entry();
    // 0 and 121 are the nearest positions refused on either side.
    for (const int32_t position : {0, -1, 121, 100000}) {
        audit_mode = AUDIT_CHANGE;
        EXPECT_FALSE(Show_node_cmd_result(rfgn_addr, position, 1, FPH_Main_Switch, NODE_CMD_AUTO)) << position;
        // A refused position must leave the caller's audit mode as it was, unlike a successful
        // command.
        EXPECT_EQ(audit_mode, AUDIT_CHANGE);
    }
    EXPECT_EQ(Audit_newest_entry(), before);
}
