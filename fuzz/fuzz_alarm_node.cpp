// Alarm messages of the field nodes into the alarm task's dispatcher: any command byte, node,
// bits, codes and values, of any length, against nodes of every product that have alarm lists,
// slots and levels.  Every buffer comes back and the log keeps its bounds.
#include "alarm/alarmcheck.h"
#include "alarm/alarmlog.h"
#include "alarm/alarmsrc.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "fuzz/fuzz_db_state.h"
#include "host/host_reset.h"
#include "kernel/kernel.h"
#include "tests/support/tasks.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t HEADER = 3;   // source address, length, command byte of the node
// The 7 in the configuration loop below is the number of entries in PRODUCTS, so a product added
// there needs that divisor raised too.
constexpr int32_t NODES = DIM_SIZE_OCTL;
constexpr uint16_t PRODUCTS[] = {1849, 1808, 1853, 2050, 4280, 4283, 4294};

// Set from the current message before it is sent and read by the two service callbacks, which
// capture nothing and so need it at namespace scope.
bool hold = false;

// Runs once. The snapshot comes last because Start restores it for each input, so a setting made
// after it would be lost.
void Configure_database()
{
    Reset_all();
    fuzz_db::Start_defaults();
    for (int32_t n = 0; n < NODES; ++n) {
        pv::raw::boot_octl_pnum(n) = PRODUCTS[n % 7];
        // The different divisors spread the combinations over the nodes: node 45 gets product 2050
        // with dimensions 3, 4 and 13, while node 0 gets zero for all three.
        pv::raw::boot_octl_dim1(n) = static_cast<uint8_t>(n % 6);
        pv::raw::boot_octl_dim2(n) = static_cast<uint8_t>(n % 41);
        pv::raw::boot_octl_dim3(n) = static_cast<uint8_t>(n % 16);
        pv::raw::octl_generic_file_idx(n) = static_cast<uint8_t>(n % 11);
        for (int32_t k = 0; k < 4; ++k) {
            pv::raw::octl_generic_alarm_list(n, k) = static_cast<uint16_t>(k + 1);
            pv::raw::almg_generic_qz2(n, k) = 2;
        }
        pv::raw::alma_sensor_fail(n) = 2;
        pv::raw::alma_hi_case_temp(n) = static_cast<uint16_t>(n % 50);
        pv::raw::almd_case_clean(n) = 2;
        pv::raw::almb_dirty_filter(n) = 2;
        pv::raw::hvac_ct_ah_num(n) = static_cast<uint8_t>(n % 9);
        pv::raw::hvcr_ah_num(n) = static_cast<uint8_t>(n % 9);
        pv::raw::octl_rtc_ah_num(n) = static_cast<uint8_t>(n % 9);
    }
    for (int32_t s = 0; s < 50; ++s) {
        pv::raw::acfg_enable(s) = 2;
        pv::raw::acfg_action(s) = 1;
        pv::raw::acfg_lookup(s) = ALARM_DEF_59X_HI_CASE_TEMP;
    }
    pv::lite_num_of_zones() = 40;
    for (int32_t z = 0; z < 40; ++z)
        pv::alml_zone(z) = 2;
    pv::refr_sctn_grp_index(0, 0) = 1;
    pv::refr_rack_alarm_override(0) = 1;
    fuzz_db::Snapshot();
}

// Restore follows Reset_all so that the configured database is what the task finds. No
// MSG_INITIALIZE is sent, so the first message sent to the task here comes from the input.
void Start()
{
    Reset_all();
    fuzz_db::Restore();
    Db_bind_kernel_vars();
    Task_system_init();
    Run_all_pending_tasks();
    Install_task(ALRM_ID, Alarm_task);
    alarm_source_services.rack_hold_running = [](int32_t) { return hold; };
    alarm_source_services.case_hold_running = [](int32_t, int32_t, int32_t) { return hold; };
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
        // The same byte is also the source, so sources 128 to 255 run with the holds on and 0 to
        // 127 with them off.
        hold = (h[0] & 0x80) != 0;
        const size_t available = size - at - HEADER;
        // With h[1] = 30 the message claims 6 bytes; if only 4 are left in the input, 4 are copied
        // and m->length still says 6.
        const size_t length = h[1] % 12 < available ? h[1] % 12 : available;
        MSG_BUF* m = nullptr;
        if (!Get_buffer(POOL_ALARM, &m))
            std::abort();
        // Clears what the pool buffer held before, so that bytes claimed but not delivered read as
        // zero and a run depends on its input alone.
        std::memset(m, 0, sizeof *m);
        m->kind = MSG_ALARM;
        m->source = h[0];
        m->destination = ALRM_ID;
        m->command = 2;
        m->length = static_cast<uint16_t>(h[1] % 12);   // as sent: the handlers must not trust it
        m->payload[0] = h[2];
        std::memcpy(m->payload + 1, h + HEADER, length);
        ajsend(ALRM_ID, 3, &m);
        // Each message is handled to its end before the next one changes hold.
        Run_all_pending_tasks();
        at += HEADER + length;
    }
    // The count may equal ALARM_LOG_SIZE when the log is full, but the cursor must stay below it.
    if (os_buffers_out != 0 || pv::alog_count() > ALARM_LOG_SIZE || pv::alog_cursor() >= ALARM_LOG_SIZE)
        std::abort();
    return 0;
}
