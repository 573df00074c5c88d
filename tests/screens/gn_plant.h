// Generic nodes on a test plant: a slot loaded from the built-in device library, and a node bound
// to an object's address parameter with its device slot and network address, as the node
// screens' suites set them up.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>

#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "kernel/nodereq.h"
#include "nodes/gnmsg.h"
#include "nodes/devslot.h"
#include "system/devlib.h"
#include "tests/support/circuit_plant.h"

// No node message under way, and the built-in device list read.
inline void Gn_plant_reset()
{
    Gn_msg_reset();
    node_req.busy = NODE_REQ_IDLE;
    Db_putval(0, octl_generic_devlist_num);
    ASSERT_EQ(Dev_read_device_list("device.lst"), DEVLIST_OK);
}

// Slot 1-10 gets the library's description `file` of device `key`.
inline void Gn_load_slot(int32_t slot, const char* key, const char* file)
{
    ASSERT_EQ(Db_puts(key, octl_generic_device_id, slot), DB_AOK);
    ASSERT_EQ(Db_puts(file, octl_generic_filename, slot), DB_AOK);
    Dev_load_device_file(slot - 1);
    ASSERT_TRUE(Dev_slot(slot) != nullptr) << file;
}

// A node of the address parameter a at the indexes, of the slot (0 none), on network address
// `address` (0 none), answering; the node's number, 0 when none could be bound.
template <class... A>
int32_t Gn_bind(int32_t a, int32_t slot, int32_t address, A... idx)
{
    if (Db_putval(0xffff, a, idx...) != DB_AOK)
        return 0;
    BDPT_REC rec{};
    if (Db_getbp(&rec, a, idx...) != DB_AOK || rec.point < 1 || rec.point > 120)
        return 0;
    const int32_t node = rec.point;
    if (address) {
        Plant_set_address(BDPT_KIND_GN, node, address);
        pv::dbsy_node_status(BDPT_KIND_GN, address - 1) = 1;
    }
    pv::raw::octl_generic_file_idx(node - 1) = static_cast<uint8_t>(slot);
    return node;
}
