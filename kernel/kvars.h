// Globals of the firmware that the kernel reads: the product mode, the unit addresses, the
// database-access flag, and the database parameters that the kernel keeps its statistics in.
//
// The parameters are reached through the `kp` binding: at start each one points at storage of the
// kernel's own (with the parameter's default); once the database exists it points them at the
// parameters' real storage.
#pragma once
#include <cstdint>

// The two product models `unit_type` selects.
constexpr int32_t UNIT_TYPE_CONTROLLER = 81;   // the simulated controller
constexpr int32_t UNIT_TYPE_FRONT_END = 46;    // the PC front end working with one unit

extern int32_t unit_type;          // UNIT_TYPE_CONTROLLER or UNIT_TYPE_FRONT_END
extern int32_t this_unit_addr;     // 0 for the controller, 100 + network number for the front end
extern int32_t this_81_addr;       // the controller unit this program is or talks to
extern int32_t this_81_connport;   // link port of this program's window (0-3)
extern uint8_t ok_to_access_db;    // the database is open
extern int32_t rs485_or_eth485;    // non-zero: R485 carries the unit network, else ETHL
extern uint8_t mmi_lang;           // language of the MMI (0-7): texts default to it
extern uint8_t back_door_open;     // the MMI's service mode is open
// The user of a change that arrived from a front end or a web request: the handler sets the flag
// with the user's level and account before it writes, and the next audit entry names that user
// instead of the connection's and clears the flag.
extern uint8_t bVIPchange;
extern uint8_t bVIPauth;
extern uint8_t bVIPacct;
// Set by the web interface while it runs a screen's put function for a web client; audit texts
// written meanwhile say so.
extern uint8_t web_put_active;
// The outcome of a web put: 0 accepted, else a DB_STATUS or an action's code; whether a message
// goes to the user (0 none); a display language chosen during the put (-1 none).
extern int32_t item_put_status;
extern int32_t item_put_msg_kind;
extern int32_t web_disp_lang;

constexpr int KP_TASKS = 63;       // statistics rows, task ids 200-262
constexpr int KP_POOLS = 5;
constexpr int KP_UNITS = 10;       // source units of the learned routes

struct KERNEL_PARMS {
    int32_t* info_pool_buffers;          // [5 pools][4]: gets, frees, failures, failure alarms
    int32_t* info_task_task_buffers;     // [63][5]: received, given back, outstanding, source, code
    int32_t* info_task_timer_buffers;    // [63][3]: received, given back, outstanding
    int32_t* info_task_execute_time;     // [63][2]: times run, stamp of the last run
    int32_t* erro_no_receiver;           // [63]
    int32_t* info_msg_trashed_by_router;
    int32_t* info_buffer_free_error;
    uint8_t* info_trashed_message;       // [128]
    int32_t* rese_last_reset_cause;
    uint8_t* syst_bufstats_enable_pc;
    int32_t* syst_max_buff_fail_task;
    int32_t* syst_max_buff_fail_timer;
    int32_t* syst_max_buff_fail_lon;
    int32_t* syst_max_buff_fail_alarm;
    int32_t* erro_enable_interrupts;     // [3]
    uint16_t* syst_io_network_status;
    int32_t* syst_81_version_info;       // [10 units][3]: version, port for 0/1, port for 2/3
    uint8_t* refr_sctn_grp_index;        // [5 racks][5 slots]
};
extern KERNEL_PARMS kp;

// Point every binding at the kernel's own storage and load the defaults; also resets the product
// mode and addresses to the controller's.
void Kernel_vars_reset();
