/*
 * Notes step calls in a ring and closes the sequence the MMI has open instead of sending a further
 * request. The init and upload steps do this through node_req.busy; the quick set-up leaves busy
 * alone and clears its check flag from step 180 on.
 */
#include "nodes/nodesteps.h"

#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "host/host_reset.h"
#include "kernel/nodereq.h"

namespace {

NODE_STEP_CALL step_log[NODE_STEP_LOG_SIZE];
int32_t step_count = 0;

void Note(NODE_STEP_FN fn, int32_t arg1, int32_t arg2)
{
    // step_count is never wrapped, so it serves both as the total and, modulo 64, as the next
    // slot: the 65th call overwrites slot 0.
    step_log[step_count % NODE_STEP_LOG_SIZE] = NODE_STEP_CALL{fn, arg1, arg2};
    ++step_count;
}

// A step of a sequence the MMI is running: with nothing further to send, the sequence ends.
void End_sequence()
{
    if (node_req.busy == NODE_REQ_STEPPING)
        node_req.busy = NODE_REQ_IDLE;
}

}  // namespace

void Node_init_step(int32_t kind, int32_t command)
{
    Note(NSF_NODE_INIT, kind, command);
    End_sequence();
}

void Gn_init_step(int32_t command)
{
    Note(NSF_GN_INIT, command, 0);
    End_sequence();
}

void Gn_upload_step(int32_t command)
{
    Note(NSF_GN_UPLOAD, command, 0);
    End_sequence();
}

void Ct_init_step(int32_t first)
{
    Note(NSF_CT_INIT, first, 0);
    End_sequence();
}

void Gn_case_quick_setup(int32_t step)
{
    Note(NSF_GN_QUICK_SETUP, step, 0);
    if (step >= GN_QUICK_SETUP_END)
        Db_putval(0, refr_quick_setup_check_flag);
}

int32_t Node_step_count() { return step_count; }

const NODE_STEP_CALL* Node_step_at(int32_t i)
{
    const int32_t kept = step_count < NODE_STEP_LOG_SIZE ? step_count : NODE_STEP_LOG_SIZE;
    if (i < 0 || i >= kept)
        return nullptr;
    // After 70 calls 64 are kept and first is 6, so i = 0 reads slot 6 and i = 63 reads slot 5,
    // the newest.
    const int32_t first = step_count - kept;
    return &step_log[(first + i) % NODE_STEP_LOG_SIZE];
}

void Nodesteps_reset()
{
    step_count = 0;
    for (NODE_STEP_CALL& c : step_log)
        c = NODE_STEP_CALL{};
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "nodes/nodesteps", Nodesteps_reset};
}
