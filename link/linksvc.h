// What the unit link needs of the folders above it (the program's exit, the link's byte order,
// task wakes, the unit identity, history pages, node replies).  The program installs them at
// start; a service left null is not available, and the link does without it: the requests that
// need it are treated as unknown.
#pragma once
#include <cstdint>

#include "kernel/msgbuf.h"

struct LINK_SERVICES {
    int (*exit_program)();                                  // ends the program
    void (*swap_byte_order)(MSG_BUF* msg, int direction);   // 0 outgoing, 1 incoming
    void (*wake_task)(TASK_ID id);                          // INITIALIZE to a task
    int32_t (*get_unit_identity)(void* out);                // 16 bytes
    int32_t (*set_unit_identity)(const void* in);
    int32_t (*hist_page_fetch)(MSG_BUF* msg, int32_t count);
    int32_t (*hist_stats_fetch)(MSG_BUF* msg);
    void (*octl_store_reply)(uint8_t kind, const MSG_BUF* msg);
    uint32_t software_time;                                 // the build's time stamp
    // Front end: finds the cached copy of the controller's database (quik_s81_fname8 entries 1
    // to 3 filled in) and loads it; the record level it holds, 0 when none was loaded.
    uint16_t (*cached_db_load)();
    // Front end: saves the database as the cached copy and deletes an obsolete one.
    void (*cached_db_save)();
    // After a database upload: the clock globals and the history archive's limit.
    void (*clock_refresh)();
    void (*hist_archive_limit_refresh)();
    // The parameter file (902 list, 903): the status text's length written into the message
    // as its answer, or -1 when the message was not used.
    int32_t (*params_save)(MSG_BUF* msg);
    int32_t (*params_load)(MSG_BUF* msg);
    // File commands: the controller's server of 862 and the front end's end of 863 (1 when the
    // record goes back, which DBIF sends), and the file period's end on either.
    int32_t (*fcmd_server)(MSG_BUF* msg);
    int32_t (*fcmd_client)(MSG_BUF* msg);
    void (*fcmd_timeout)();
    // A reply to a remote command (827).
    void (*run81_reply)(const MSG_BUF* msg);
    // The reply text emptied when DBIF starts.
    void (*run81_reset)();
    // After a database upload, once the device list is built: tells the technician which device
    // files in use could not be loaded.
    void (*device_load_failures_show)();
    // Controller: database staging (834 announce, 836 block, 838 restart into the staged file)
    // from the front end in connection slot `slot` (0: not a connected front end); 1 when the
    // message was used (answered or kept), 0 when DBIF gives it back.
    int32_t (*staging_request)(MSG_BUF* msg, int slot);
    // Controller: a restart (830) or a clear and restart (825) asked by unit `requester`; the
    // message is used.
    void (*remote_reset)(MSG_BUF* msg, int requester);
    // Front end: its controller restarts (259) or clears its database (260); the message is used.
    void (*reset_notice)(MSG_BUF* msg);
    // Front end: the controller's staging answers (835, 837, 839); the message is used.
    void (*staging_reply)(MSG_BUF* msg);
};
extern LINK_SERVICES link_services;

// Installs the services (also the exit of the connection table's change action).
void Link_install_services(const LINK_SERVICES& services);

// Whether a trace switch of the settings file's section "Zuv 81" is on ("Mon46Load",
// "MonGlPut", "DebugVIP"); a change of the file takes effect within a second.
bool Link_trace_on(const char* key);
