/*
 * Holds the firmware's global state and gives every database parameter in `kp` a place to live
 * before the database exists. Kernel_vars_reset restores the globals, clears the private storage
 * and points `kp` back at it, once during static initialisation and again through the reset
 * registration.
 */
#include "kernel/kvars.h"
#include "host/host_reset.h"

#include <cstring>

int32_t unit_type = UNIT_TYPE_CONTROLLER;
int32_t this_unit_addr = 0;
int32_t this_81_addr = 0;
int32_t this_81_connport = 0;
uint8_t ok_to_access_db = 0;
int32_t rs485_or_eth485 = 0;
uint8_t mmi_lang = 0;
uint8_t back_door_open = 0;
uint8_t bVIPchange = 0;
uint8_t bVIPauth = 0;
uint8_t bVIPacct = 0;
uint8_t web_put_active = 0;
int32_t item_put_status = 0;
int32_t item_put_msg_kind = 0;
int32_t web_disp_lang = -1;

namespace {
// Array sizes must match the row counts and row widths that users of `kp` index with, since the
// bare pointers carry no bounds.
struct OWN_STORAGE {
    int32_t info_pool_buffers[KP_POOLS * 4];
    int32_t info_task_task_buffers[KP_TASKS * 5];
    int32_t info_task_timer_buffers[KP_TASKS * 3];
    int32_t info_task_execute_time[KP_TASKS * 2];
    int32_t erro_no_receiver[KP_TASKS];
    int32_t info_msg_trashed_by_router;
    int32_t info_buffer_free_error;
    uint8_t info_trashed_message[128];
    int32_t rese_last_reset_cause;
    uint8_t syst_bufstats_enable_pc;
    int32_t syst_max_buff_fail_task;
    int32_t syst_max_buff_fail_timer;
    int32_t syst_max_buff_fail_lon;
    int32_t syst_max_buff_fail_alarm;
    int32_t erro_enable_interrupts[3];
    uint16_t syst_io_network_status;
    int32_t syst_81_version_info[KP_UNITS * 3];
    uint8_t refr_sctn_grp_index[5 * 5];
};
OWN_STORAGE own{};
}

KERNEL_PARMS kp{};

void Kernel_vars_reset()
{
    unit_type = UNIT_TYPE_CONTROLLER;
    this_unit_addr = 0;
    this_81_addr = 0;
    this_81_connport = 0;
    ok_to_access_db = 0;
    rs485_or_eth485 = 0;
    mmi_lang = 0;
    back_door_open = 0;
    bVIPchange = bVIPauth = bVIPacct = 0;
    web_put_active = 0;
    item_put_status = 0;
    item_put_msg_kind = 0;
    web_disp_lang = -1;

    // Clears everything first, so only parameters with a non-zero default need a line below.
    std::memset(&own, 0, sizeof own);
    // These must not stay 0: Get_buffer raises a failure alarm once the count exceeds the limit,
    // so with 0 the first failure would already do it.
    own.syst_max_buff_fail_task = 5000;
    own.syst_max_buff_fail_timer = 5000;
    own.syst_max_buff_fail_lon = 5000;
    own.syst_max_buff_fail_alarm = 5000;
    own.syst_io_network_status = 255;

    // Filled by position: the order must follow KERNEL_PARMS exactly. Most members are int32_t
    // pointers, so two swapped entries would still compile.
    kp = KERNEL_PARMS{
        own.info_pool_buffers,
        own.info_task_task_buffers,
        own.info_task_timer_buffers,
        own.info_task_execute_time,
        own.erro_no_receiver,
        &own.info_msg_trashed_by_router,
        &own.info_buffer_free_error,
        own.info_trashed_message,
        &own.rese_last_reset_cause,
        &own.syst_bufstats_enable_pc,
        &own.syst_max_buff_fail_task,
        &own.syst_max_buff_fail_timer,
        &own.syst_max_buff_fail_lon,
        &own.syst_max_buff_fail_alarm,
        own.erro_enable_interrupts,
        &own.syst_io_network_status,
        own.syst_81_version_info,
        own.refr_sctn_grp_index,
    };
}

namespace {
// The binding is valid from the first instruction on.
struct KP_INIT {
    KP_INIT() { Kernel_vars_reset(); }
} kp_init;
const RESET_REGISTRATION reset_entry{RESET_RANK_KERNEL, "kernel/kvars", Kernel_vars_reset};
}
