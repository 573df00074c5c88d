// Change actions of the alarm log (alog_) and of the alarm configuration (acfg_): acknowledging
// a log entry, keeping the trip timers of alarm slots in step with their settings, copying a
// rooftop unit's alarm settings into its node download image while the configuration list shows
// that unit, the test-alarm and suspension timers, setting up and releasing the alarm outputs
// when actions are routed to them, and clearing the schedules of channels no longer used.  Settings
// that change what the alarm screens show ask the display for a full redraw; the printer unit, the
// repeat delay, the e-mail form and the LED and buzzer state are only reported to the front end
// (Chg_notify_link, db/changes/chg_syst.h).
//
// Unless noted, an action does nothing when the element was written unchanged (written 0); a
// forced write counts as a change.  Writes go through the put family, so the written
// parameters' own actions run nested.  The acknowledgement of the alarm outputs belongs to the
// alarm task, which installs it at its start.
#pragma once
#include <cstdint>

#include "db/alarmclass.h"
#include "db/changes/chg_cmd.h"
#include "db/parmdef.h"

// Writes the command that resets an alarm group on every unit (the database command channel:
// {11, group}).
void Chg_alarm_cmd_reset_group(int32_t group);

// The alarm task's acknowledgement of log entry 1 to 250 (its outputs and notification).
using CHG_ALARM_ACK_FN = void (*)(int32_t entry);
void Chg_alarm_install(CHG_ALARM_ACK_FN acknowledge);
// Back to no acknowledgement installed.
void Chg_alarm_reset();

// The configuration list shows a rooftop unit while list_class holds this value.
constexpr int32_t LIST_CLASS_ROOFTOP = Alarm_list_of(ALARM_CLASS_ROOFTOP);

// Stopped test-alarm and suspension timers.
constexpr int32_t CHG_TIMER_STOPPED = 1000000;

DB_STATUS Chg_alog_acknowledge(PARM_CB_ARGS* args);
DB_STATUS Chg_acfg_enable(PARM_CB_ARGS* args);
DB_STATUS Chg_acfg_setpoint(PARM_CB_ARGS* args);
DB_STATUS Chg_acfg_time_count(PARM_CB_ARGS* args);
DB_STATUS Chg_acfg_test_sched_time(PARM_CB_ARGS* args);
DB_STATUS Chg_acfg_test_select_rate(PARM_CB_ARGS* args);
DB_STATUS Chg_acfg_test_time_unit(PARM_CB_ARGS* args);
DB_STATUS Chg_acfg_test_time_count(PARM_CB_ARGS* args);
DB_STATUS Chg_acfg_suspend(PARM_CB_ARGS* args);
DB_STATUS Chg_acfg_suspend_time(PARM_CB_ARGS* args);   // unit and count alike
DB_STATUS Chg_acfg_rly_817_addr(PARM_CB_ARGS* args);
DB_STATUS Chg_acfg_action_sel(PARM_CB_ARGS* args);
DB_STATUS Chg_acfg_action_stop(PARM_CB_ARGS* args);
DB_STATUS Chg_acfg_action_comp_state(PARM_CB_ARGS* args);
DB_STATUS Chg_acfg_comm_num_phones(PARM_CB_ARGS* args);
DB_STATUS Chg_acfg_comm_num_nets(PARM_CB_ARGS* args);
DB_STATUS Chg_acfg_comm_use_printer(PARM_CB_ARGS* args);
