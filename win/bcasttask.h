// Host bodies of the RS-485 broadcast receiver R485, of SMGS, and of the task rows that have work
// only on the real controller.  R485 hands a broadcast from another unit (destination unit 200) to
// the addressed task of this unit; everything else, and every message to SMGS or to an empty row,
// is given back to its pool, so that no message to these rows is ever lost from the pools.
#pragma once
#include "kernel/msgbuf.h"

// The unit address that reaches every unit of the installation.
constexpr uint8_t UNIT_ALL = 200;

void R485_task(MSG_BUF* msg);
void Smgs_task(MSG_BUF* msg);
// The rows without work on the desktop: TEST, ETHL, EMUL, VDIH, VDIS, VDCS, DHC0, ETR1-ETR5,
// SMGR, MBMG, MBUS, FTPC, RFMG, ETIP.
constexpr int EMPTY_TASK_ROWS = 18;
extern const TASK_ID empty_task_ids[EMPTY_TASK_ROWS];
// Installs R485, SMGS and the empty rows (the module's row of the install table).
// C linkage: win/CMakeLists.txt keeps the row linked by its name.
extern "C" void Bcast_tasks_install();
