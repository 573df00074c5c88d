// The fixture of the schedule, meter and demand-limit suites: the BOOL task installed in the
// kernel and started by its INITIALIZE message as "STARTB" sends it, the node messages captured,
// field nodes with device slots of the test's making, and the controller's day set by hand.
#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "control/sched/bool_task.h"
#include "control/common/task_states.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "nodes/devslot.h"
#include "nodes/gnmsg.h"
#include "tests/support/circuit_plant.h"
#include "tests/support/db_fixture.h"
#include "tests/support/tasks.h"

constexpr int32_t SCHED_TEST_WEEKDAY = 3;   // Wednesday
constexpr int32_t SCHED_TEST_PARMS = 110;   // device parameters of the test devices
// The device parameters the test devices name for their node functions.
constexpr uint16_t SCHED_LIGHT_PARM = 5, SCHED_NSB_PARM = 6, SCHED_SHUTDOWN_PARM = 7, SCHED_DEFROST_PARM = 8;

class SchedTest : public QzDbTest {
protected:
    void SetUp() override
    {
        QzDbTest::SetUp();
        Task_system_init();
        Run_all_pending_tasks();
        Install_task(BOOL_ID, Bool_task);
        Plant_capture_node_msgs();
        Day(SCHED_TEST_WEEKDAY);
        At(12, 0);
        pv::syst_current_on_sec() = 1000;
    }

    static void Day(int dow, uint16_t holidays = 0)
    {
        pv::syst_current_dow() = static_cast<uint8_t>(dow);
        pv::syst_current_bit_day() = static_cast<uint16_t>(1u << (dow % 7) | holidays << 8);
    }
    static void At(int hh, int mm)
    {
        pv::syst_current_day_min() = static_cast<uint16_t>(hh * 60 + mm);
        pv::syst_current_time() = static_cast<uint16_t>(hh * 100 + mm);
    }
    static void Start()
    {
        MSG_BUF* m = nullptr;
        ASSERT_EQ(Get_buffer(POOL_TASK, &m), 1);
        m->kind = MSG_INITIALIZE;
        m->destination = BOOL_ID;
        ajsend(BOOL_ID, 3, &m);
        Run_all_pending_tasks();
    }
    static void Seconds(int n)
    {
        for (int i = 0; i < n; ++i) {
            pv::syst_current_on_sec() += 1;
            Advance(1000);
        }
    }
    // On to the end of the algorithm pass at tick `tick` (a multiple of the interval, 15).
    static void To_tick(uint32_t tick)
    {
        while (bool_tick_count < tick)
            Seconds(1);
    }

    // Device slot `slot` (1-10) of model `key` and category word `category`, with parameters of
    // type 'I' whose node functions are SCHED_*_PARM.
    static DEVICE_SLOT& Device(int slot, const char* key, uint16_t category)
    {
        DEVICE_SLOT& d = *Dev_slot_define(slot, key, category, 0);
        for (int p = 1; p <= SCHED_TEST_PARMS; ++p) {
            Dev_parm_define(slot, p, 'I', 0, 0, 0, "p");
            d.parm[p - 1].pnum = static_cast<uint16_t>(p);   // the write names the parameter by it
            d.parm[p - 1].max = 255;
        }
        d.function[DEVF_LIGHT] = SCHED_LIGHT_PARM;
        d.function[DEVF_NIGHTSB] = SCHED_NSB_PARM;
        d.function[DEVF_SHUTDOWN] = SCHED_SHUTDOWN_PARM;
        d.defrost_start = SCHED_DEFROST_PARM;
        return d;
    }
    // A generic node at position 0-119 (network address position + 1) using device slot `slot`.
    static void Node(int position, int slot)
    {
        Plant_node(BDPT_KIND_GN, position + 1, position + 1, 1, 1);
        Plant_store(octl_generic_file_idx, slot, (position) + 1);
    }
    // The parameter writes (device parameter, value) sent to each node position since the last
    // call.
    struct WRITE {
        int parm;
        int value;
    };
    static std::map<int, std::vector<WRITE>> Writes()
    {
        std::map<int, std::vector<WRITE>> out;
        for (const NODE_MSG& m : Plant_take_node_msgs()) {
            if (m.payload.size() < GN_WRITE_MSG_BYTES || m.payload[0] != GN_CMD_WRITE)
                continue;
            const int pnum = m.payload[2] << 8 | m.payload[3];
            const int value = static_cast<int>(static_cast<uint32_t>(m.payload[9]) << 24 | m.payload[10] << 16 |
                                               m.payload[11] << 8 | m.payload[12]);
            out[(m.destination & 0xFF) - 1].push_back(WRITE{pnum, value});
        }
        return out;
    }
};
