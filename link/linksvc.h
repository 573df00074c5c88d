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
};
extern LINK_SERVICES link_services;

// Installs the services (also the exit of the connection table's change action).
void Link_install_services(const LINK_SERVICES& services);

// Whether a trace switch of the settings file's section "Zuv 81" is on ("Mon46Load",
// "MonGlPut", "DebugVIP"); a change of the file takes effect within a second.
bool Link_trace_on(const char* key);
