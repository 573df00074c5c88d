// Nodes that share an address: the duplicates list from the node database and from the
// controllers the network rescan found over IP, and the lines the duplicates screen shows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "db_gen/pv.h"
#include "tests/support/node_db_model.h"
#include "nodes/duplist.h"
#include "tests/support/db_fixture.h"

namespace {

class DupList : public QzDbTest {
protected:
    static void Node(int32_t i, int32_t subnet, int32_t address, char board)
    {
        Seed_node_db_entry(i, subnet, address, board);
    }
    static void Controller(int32_t k, int32_t address, int32_t ip, const char* mac)
    {
        pv::smgt_jtc_lon_address(k) = address;
        pv::smgt_jtc_detected_ip(k, 0) = ip;
        auto& m = pv::smgt_jtc_detected_mac(k);
        std::memset(m, 0, sizeof m);
        std::memcpy(m, mac, std::min(std::strlen(mac), sizeof m));
        if (pv::smgt_rscn_tot_nodes(0) < k + 1)
            pv::smgt_rscn_tot_nodes(0) = k + 1;
    }
    DUP_NODE_ITEM list[DUP_LIST_SIZE]{};
};

TEST_F(DupList, NodesOnOneSubnetAndAddress)
{
    Node(0, 3, 21, '2');
    Node(1, 3, 21, '5');
    Node(2, 3, 21, '2');
    Node(3, 4, 21, '2');   // another subnet: no duplicate
    int32_t count = 0;
    EXPECT_EQ(Find_duplicate_node_addrs(list, &count), 3);
    EXPECT_EQ(count, 3);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(list[i].position, i);
}

TEST_F(DupList, IpControllersSharingANodeAddress)
{
    constexpr uint32_t RESCAN = 1700000123;
    pv::syst_rscn_last_sec() = static_cast<int32_t>(RESCAN);
    Controller(0, 0x105, 11, "00:11:22:33:44:55");
    Controller(1, 0x105, 12, "00:11:22:33:44:66");
    int32_t count = 0;
    ASSERT_EQ(Find_duplicate_node_addrs(list, &count), 2);
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(list[i].subnet, 18);
        EXPECT_EQ(list[i].kind, '>');
        EXPECT_EQ(list[i].address, 5);
    }
    Controller(2, 0x105, 13, "00:11:22:33:44:77");
    ASSERT_EQ(Find_duplicate_node_addrs(list, &count), 3) << "the first is not listed twice";

    // Whatever node the made-up position names, an IP item shows the rescan time and its text:
    // here an RCO node and an 'H' node sit at the positions.
    for (int32_t i = 0; i < 8; ++i)
        Node(i, 1, 90 + i, i % 2 ? 'C' : 'H');
    pv::ndb_no_nodes() = 8;
    ASSERT_EQ(Find_duplicate_node_addrs(list, &count), 3);
    for (int32_t i = 0; i < 3; ++i) {
        DUP_NODE_LINE line{};
        ASSERT_TRUE(Get_duplicate_node_item(list, count, i, &line));
        EXPECT_EQ(line.time, RESCAN) << i;
        EXPECT_EQ(std::string(line.text).substr(0, 2), "33") << i;
    }
}

}  // namespace
