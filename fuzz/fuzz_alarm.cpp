// Messages of any form reach the alarm task: alarm messages of the checks and the field nodes,
// relay requests, remote acknowledgements, notifications and timer messages.  Every buffer
// comes back and the log keeps its bounds.
#include "alarm/alarmcheck.h"
#include "alarm/alarmlog.h"
#include "alarm/alarmout.h"
#include "db/startup/dbbind.h"
#include "db/dbmem.h"
#include "db/startup/dbreset.h"
#include "db/parmdef.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"
#include "kernel/kernel.h"
#include "tests/support/tasks.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr size_t HEADER = 7;   // kind, code (2), source (2), cmdret, length

// The configured database, taken once and restored before every input.
std::vector<uint8_t> memory_copy;
std::vector<uint8_t> work_copy;

void Configure_database()
{
    Reset_all();
    for (int32_t i = 0; i < PARM_DEF_COUNT; ++i)
        Db_set_row_default(i, DB_RESET_PLAIN);
    // Every slot in use, with every action and level; the LED, a relay and a channel routed.
    for (int32_t s = 0; s < ALARM_SLOTS; ++s) {
        pv::set::acfg_enable(s, static_cast<uint8_t>(1 + s % 4));
        pv::set::acfg_action(s, static_cast<uint8_t>(1 + s % 8));
        pv::set::acfg_lookup(s, Alarm_def_offset(ALARM_DEF_59X_LO_CASE_TEMP, s % 194));   // rows 0 to 193 in turn
        pv::set::acfg_arg1(s, static_cast<uint8_t>(s % 5 + 1));
    }
    for (int32_t a = 0; a < ALARM_ACTIONS; ++a) {
        pv::acfg_action_sel(ALARM_OUT_LED, a) = 1;
        pv::acfg_action_sel(ALARM_OUT_RELAY_A, a) = static_cast<uint8_t>(a % 4);
        pv::acfg_action_sel(ALARM_OUT_PHONE_1, a) = 1;
    }
    pv::glob_alarm_relay(0) = 3;
    pv::acfg_rly_817_addr(0) = 0;
    const auto* mem = reinterpret_cast<const uint8_t*>(&db_memory);
    memory_copy.assign(mem, mem + sizeof db_memory);
    work_copy.assign(db_work, db_work + DB_WORK_SIZE);
}

// Every module at its start, the configured database, and the alarm task started.
void Start()
{
    Reset_all();
    std::memcpy(&db_memory, memory_copy.data(), memory_copy.size());
    std::memcpy(db_work, work_copy.data(), work_copy.size());
    Db_bind_kernel_vars();
    Task_system_init();
    Run_all_pending_tasks();
    Install_task(ALRM_ID, Alarm_task);
    for (int i = 0; i < 2; ++i) {
        MSG_BUF* m = nullptr;
        Get_buffer(POOL_TASK, &m);
        m->kind = MSG_INITIALIZE;
        ajsend(ALRM_ID, 3, &m);
        Run_all_pending_tasks();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool configured = false;
    if (!configured) {
        Configure_database();
        configured = true;
    }
    Start();
    size_t at = 0;
    while (size - at >= HEADER) {
        const uint8_t* h = data + at;
        const size_t length = h[6] < size - at - HEADER ? h[6] : size - at - HEADER;
        MSG_BUF* m = nullptr;
        if (!Get_buffer(h[0] % 3 == 1 ? POOL_ALARM : POOL_TASK, &m))
            std::abort();
        m->kind = static_cast<uint16_t>(h[0] % 4 == 3 ? MSG_TIMER : h[0] % 3 == 1 ? MSG_ALARM : MSG_DATA);
        m->code = static_cast<uint16_t>(h[1] | h[2] << 8);
        m->source = static_cast<uint16_t>(h[3] | h[4] << 8);
        m->destination = ALRM_ID;
        m->command = h[5];
        m->length = h[6];   // as sent: the task must not trust it
        std::memcpy(m->payload, h + HEADER, length);
        ajsend(ALRM_ID, 3, &m);
        Run_all_pending_tasks();
        at += HEADER + length;
    }
    if (os_buffers_out != 0 || pv::alog_count() > ALARM_LOG_SIZE || pv::alog_cursor() >= ALARM_LOG_SIZE ||
        pv::alog_network_count() > ALARM_NETWORK_LIST || pv::alog_network_index() >= ALARM_NETWORK_LIST)
        std::abort();
    for (int32_t s = 0; s < ALARM_SLOTS; ++s)
        if (pv::acfg_in_log(s) > ALARM_IN_LOG_CLEARED)
            std::abort();
    return 0;
}
