// The database command channel: operations that every unit of an installation must run at once
// travel as writes of two parameters.  A sender writes a command record (eight signed 32-bit
// words) into dbsy_global_command, or a command text into dbsy_simple_global_command, with a
// global put; the change action runs the command on this unit inside the put and, when it
// accepted it, the put engine queues the write for the other units, whose local puts run the
// same action there.  A refused record is neither run nor sent.
//
// Records: word 0 is the command code (negated by the interpreter once it ran the command on this
// unit, so that the same command written again is a change and runs again); words 1 to 7 are the
// arguments:
//   {1, rate, stamp}          history automatic configuration (its result in the result word)
//   {2, mode}                 history clear, 1 data and configuration, 0 data only (result word)
//   {3, pnum, kind, rate, idx1, idx2, idx3, stamp}   create a logged data point
//   {4, ldp}                  delete a logged data point
//   {11, 20, entry}           clear alarm-log entry 0-249 by hand
//   {11, group}               reset alarm group 1-5
//   {21, point, units, style} restore calculated point 1-96 from the restore buffers
//   {31}                      restore the authorization and account codes
//   {41}                      clear the alarm log and set every alarm action to acfg_all_actions
// Texts: "DBINIT <prefix>", "CLEARWATCHDOG", "CLEARAUDITTRAIL", "CLEARNODESTATUSES",
// "SENDTESTALARM"; anything else does nothing.
#pragma once
#include <cstdint>

#include "db/parmdef.h"

constexpr int32_t DB_GLOBAL_CMD_WORDS = 8;
constexpr int32_t DB_CMD_HIST_AUTOCONFIG = 1;
constexpr int32_t DB_CMD_HIST_CLEAR = 2;
constexpr int32_t DB_CMD_HIST_SET_POINT = 3;
constexpr int32_t DB_CMD_HIST_DELETE_POINT = 4;
constexpr int32_t DB_CMD_ALARM = 11;
constexpr int32_t DB_CMD_ALARM_CLEAR_ENTRY = 20;   // word 1 of the entry clear
constexpr int32_t DB_ALARM_GROUP_LOG = 1;
constexpr int32_t DB_ALARM_GROUP_BOTH = 3;
constexpr int32_t DB_ALARM_GROUP_BOTH_TOO = 4;
constexpr int32_t DB_CMD_CAL_RESTORE = 21;
constexpr int32_t DB_CMD_AUTH_RESTORE = 31;
constexpr int32_t DB_CMD_ALARM_ACTIONS = 41;

// The result word: the 8-bit result of the last history configuration or clear run on this unit
// (codes 1 and 2).  Not part of the record: neither stored, saved nor sent.
extern int32_t db_cmd_result;

// Writes the record (words beyond `count` are zero) with a global put: the put's status.
int32_t Db_cmd_send(const int32_t* words, int32_t count);

// The change actions of dbsy_global_command (0 ran, 6 refused) and dbsy_simple_global_command
// (always 0).
DB_STATUS Global_command_action(PARM_CB_ARGS* args);
DB_STATUS Simple_command_action(PARM_CB_ARGS* args);

// Screens whose refresh the audit-trail clear asks for when they are shown.
constexpr int32_t AUTH_SCREEN_GROUP = 5, AUTH_SCREEN_NUMBER = 101;
constexpr int32_t AUTH_DIALOG_GROUP = 99, AUTH_DIALOG_NUMBER = 2;
