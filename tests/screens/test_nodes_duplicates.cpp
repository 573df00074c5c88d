// The nodes that share a network address by keys: Communication -> Field Nodes -> Duplicates.  On
// a node database where two nodes answer at one address, a third at another address and a fourth
// at the same address on another subnet, the list shows the two that clash, each on its own line
// with its model and address, and nothing for the others.
#include <gtest/gtest.h>

#include <string>

#include "db_gen/pv.h"
#include "tests/support/node_db_model.h"
#include "tests/screens/panel_test.h"

namespace {

constexpr int32_t FIRST_LIST_ROW = 5;
constexpr int32_t ADDRESS_COL = 15, ADDRESS_WIDTH = 3, MODEL_WIDTH = 4;
constexpr int32_t SUBNET = 3, CLASH = 21, ALONE = 22, OTHER_SUBNET = 4;

class NodeDuplicates : public PanelTest {
protected:
    static void Node(int32_t i, int32_t subnet, int32_t address, char board)
    {
        Seed_node_db_entry(i, subnet, address, board);
    }
};

TEST_F(NodeDuplicates, ListShowsTheNodesThatShareAnAddressAndNoOthers)
{
    Node(0, SUBNET, CLASH, '2');          // RE8
    Node(1, SUBNET, ALONE, '3');          // VU8, an address of its own
    Node(2, SUBNET, CLASH, '5');          // RA8
    Node(3, OTHER_SUBNET, CLASH, '6');    // 596, the same number on another subnet
    Key(KEY_HOME);
    Open(SCN_08_0001);
    Open(SCN_08_0102);
    Open(SCN_08_0114);
    Mmi_refresh_screen();
    ASSERT_EQ(current_screen_moi, SCN_08_0114);
    const std::string first = Row(FIRST_LIST_ROW), second = Row(FIRST_LIST_ROW + 1);
    EXPECT_EQ(first.substr(0, MODEL_WIDTH), "RE8 ") << first;
    EXPECT_EQ(second.substr(0, MODEL_WIDTH), "RA8 ") << second;
    EXPECT_EQ(first.substr(ADDRESS_COL, ADDRESS_WIDTH), " 21") << first;
    EXPECT_EQ(second.substr(ADDRESS_COL, ADDRESS_WIDTH), " 21") << second;
    EXPECT_EQ(Row(FIRST_LIST_ROW + 2).find_first_not_of(' '), std::string::npos) << Row(FIRST_LIST_ROW + 2);
    EXPECT_FALSE(Screen_shows("VU8")) << "the node alone at its address";
    EXPECT_FALSE(Screen_shows("596")) << "the node on the other subnet";
}

}  // namespace
