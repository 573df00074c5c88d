// Fixture of the refrigeration and case-controller screen suites: a rack of suction groups and
// circuits set up directly in the database, field nodes given an address on the field network,
// and a capture of every message routed to the I/O network task in place of the network.
#pragma once
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "kernel/kernel.h"
#include "kernel/msgbuf.h"
#include "kernel/nodereq.h"
#include "tests/screens/screens_test.h"
#include "tests/support/circuit_plant.h"
#include "tests/support/tasks.h"

class NodeScreensTest : public ScreensTest {
protected:
    static inline std::vector<MSG_BUF> sent;

    void SetUp() override
    {
        ScreensTest::SetUp();
        sent.clear();
        Install_task(IOID_ID, Capture);
    }
    static void Capture(MSG_BUF* m)
    {
        sent.push_back(*m);
        Release_buffer(m, IOID_ID);
    }
    // The messages that reached the network since the last call.
    static std::vector<MSG_BUF> Sent()
    {
        Run_all_pending_tasks();
        std::vector<MSG_BUF> out;
        out.swap(sent);
        return out;
    }

    // Rack 1 holds suction groups `groups` (their numbers, in slot order); each group has the
    // circuit types given, selected: rack 1, the first group, circuit 1.
    static void Plant(std::initializer_list<int32_t> groups, std::initializer_list<RFCT_TYPE> types)
    {
        pv::refr_num_of_racks() = 1;
        pv::refr_rack_exists(0) = 1;
        pv::refr_num_of_sctn_grps_per_rack(0) = static_cast<uint8_t>(groups.size());
        int32_t slot = 0;
        for (int32_t g : groups) {
            pv::refr_sctn_grp_index(0, slot++) = static_cast<uint8_t>(g);
            pv::rfct_num_of_circuits(g - 1) = static_cast<uint8_t>(types.size());
            int32_t ct = 0;
            for (RFCT_TYPE t : types)
                pv::raw::rfct_type(g - 1, ct++) = t;
        }
        cur_dim[DK_RK] = 1;
        cur_dim[DK_SG] = *groups.begin();
        cur_dim[DK_CT] = 1;
        cur_dim[DK_CA] = 1;
    }

    // A node of the kind that `addr_pnum` addresses, at (sg, ct, ca), with network address
    // `address`.  Returns its position.
    static int32_t Node(int32_t addr_pnum, int32_t sg, int32_t ct, int32_t ca, int32_t address)
    {
        if (Db_putval(0xffff, addr_pnum, sg, ct, ca) != 0)
            return 0;
        const int32_t node = Db_getval(addr_pnum, sg, ct, ca);
        Plant_set_address(parm_def[Db_parm_index(addr_pnum)].point_kind, node, address);
        return node;
    }

    // A reply of the node to the pending request (command/return code 0: good).
    static void Reply(uint8_t command = 0)
    {
        MSG_BUF* m = nullptr;
        ASSERT_TRUE(Get_buffer(POOL_TASK, &m));
        Fill_data_msg(m, node_req.source, nullptr, 0, node_req.destination, node_req.code, 0, node_req.seq, command, 2);
        ajsend(MMIT_ID, 3, &m);
        Run_all_pending_tasks();
    }
};
