/*
 * Supplies the kernel with entry functions for the broadcast receiver, SMGS and the rows idle on
 * the desktop. The registration object at the end passes Bcast_tasks_install to the host's install
 * table, and that function ties each task id to its entry. A message is then either readdressed
 * and sent on, or released under the receiving task's id.
 */
#include "win/bcasttask.h"

#include "host/host_install.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "kernel/router.h"


namespace {
// Task ids of rows the kernel's id list does not name.
constexpr TASK_ID VDIH_ID = 221, VDIS_ID = 222, VDCS_ID = 223, DHC0_ID = 225, ETR1_ID = 226, ETR5_ID = 230,
                  SMGR_ID = 232, MBUS_ID = 234;

// The id is a template parameter because an entry function receives only the message, while
// Release_buffer also takes a task id.
template <TASK_ID ID>
void Empty_task(MSG_BUF* msg)
{
    // Nothing to do on the desktop; the buffer goes back to its pool.
    if (msg)
        Release_buffer(msg, ID);
}
}

// Paired by index with EMPTY in Bcast_tasks_install, so both lists must keep the same order.
const TASK_ID empty_task_ids[EMPTY_TASK_ROWS] = {
    TEST_ID, ETHL_ID, EMUL_ID, VDIH_ID, VDIS_ID, VDCS_ID, DHC0_ID, ETR1_ID, ETR1_ID + 1,
    ETR1_ID + 2, ETR1_ID + 3, ETR5_ID, SMGR_ID, MBMG_ID, MBUS_ID, FTPC_ID, RFMG_ID, ETIP_ID,
};

void R485_task(MSG_BUF* msg)
{
    if (!msg)
        return;
    const uint8_t unit = static_cast<uint8_t>(msg->destination >> 8);
    const uint8_t task = static_cast<uint8_t>(msg->destination & 0xFF);
    const uint8_t source_unit = static_cast<uint8_t>(msg->source >> 8);
    // A broadcast for R485 itself would come straight back here if sent on.
    if (msg->kind == MSG_DATA && unit == UNIT_ALL && task != R485_ID &&
        source_unit != static_cast<uint8_t>(this_unit_addr)) {
        // On unit 3, destination 0xC805 becomes 0x0305; the buffer travels on, so this path must
        // not release it.
        msg->destination = static_cast<uint16_t>((this_unit_addr & 0xFF) << 8 | task);
        Count_msg_done(task);
        Send_task_msg(msg);
        return;
    }
    Release_buffer(msg, R485_ID);
}

void Smgs_task(MSG_BUF* msg)
{
    if (msg)
        Release_buffer(msg, SMGS_ID);
}

void Bcast_tasks_install()
{
    Task_install(R485_ID, R485_task);
    Task_install(SMGS_ID, Smgs_task);
    static constexpr TASK_ENTRY_FN EMPTY[EMPTY_TASK_ROWS] = {
        Empty_task<TEST_ID>,     Empty_task<ETHL_ID>,     Empty_task<EMUL_ID>,     Empty_task<VDIH_ID>,
        Empty_task<VDIS_ID>,     Empty_task<VDCS_ID>,     Empty_task<DHC0_ID>,     Empty_task<ETR1_ID>,
        Empty_task<ETR1_ID + 1>, Empty_task<ETR1_ID + 2>, Empty_task<ETR1_ID + 3>, Empty_task<ETR5_ID>,
        Empty_task<SMGR_ID>,     Empty_task<MBMG_ID>,     Empty_task<MBUS_ID>,     Empty_task<FTPC_ID>,
        Empty_task<RFMG_ID>,     Empty_task<ETIP_ID>,
    };
    for (int i = 0; i < EMPTY_TASK_ROWS; ++i)
        Task_install(empty_task_ids[i], EMPTY[i]);
}

namespace {
const INSTALL_REGISTRATION task_entry{INSTALL_RANK_TASKS, "win/bcasttask:R485,SMGS,empty rows", Bcast_tasks_install};
}
