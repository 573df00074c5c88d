#include "alarm/alarmchan.h"

#include "alarm/alarmcheck.h"
#include "alarm/alarmdef.h"
#include "alarm/alarmlog.h"
#include "alarm/alarmout.h"
#include "alarm/alarmxml.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"
#include "kernel/datetime.h"

int32_t iAlmRxType = 0;
uint8_t alarm_channel_busy = 0;

namespace {
constexpr int32_t RETRY_DELAY_SECONDS = 300;
// The channel served last; the dispatcher advances it before use.
int32_t current_channel = 0;
}  // namespace

void Alarm_output_dispatch() {}

int32_t Alarm_current_channel() { return current_channel; }

bool Alarm_channel_scheduled(int32_t) { return false; }

namespace {
constexpr int32_t LEVEL_LOG_ONLY = 1;
constexpr int32_t LEVEL_SEVERE = 3;
constexpr int32_t LEVEL_CRITICAL = 4;
constexpr int32_t LEVEL_SKIPPED = 6;
constexpr int32_t STOP_TIME_REPEAT = 3;
constexpr int32_t STOP_ACK_REPEAT = 4;
constexpr int32_t SECONDS_PER_MINUTE = 60;

// The action level of entry e: a posted alarm's level parameter at its indexes, else the level
// of its slot; false when the entry has no slot.
bool Entry_level(int32_t e, int32_t* level)
{
    const ALARM_DEF* d = Alarm_def(pv::alog_lookup(e));
    if (d && d->status_parm != 0) {
        *level = 0;
        Alarm_parm_get(d->slot_parm, pv::alog_arg1(e), pv::alog_arg2(e), pv::alog_arg3(e), level);
        return true;
    }
    const int32_t slot = pv::alog_config_index(e);
    if (slot == ALARM_NO_SLOT || slot < 0 || slot >= ALARM_SLOTS)
        return false;
    *level = pv::acfg_enable(slot);
    return true;
}

// True when the entry's last sending is older than the repeat delay in minutes.
bool Repeat_due(int32_t e, int32_t c, int32_t minutes)
{
    return static_cast<int64_t>(pv::alog_secs_dialed(e, c)) + SECONDS_PER_MINUTE * static_cast<int64_t>(minutes) <
           static_cast<int64_t>(pv::syst_current_tot_sec());
}
}  // namespace

int32_t Alarm_channel_next_entry(int32_t c)
{
    if (c < 0 || c >= ALARM_CHANNELS)
        return -1;
    const int32_t count = pv::alog_count();
    int32_t e = Alarm_log_newest();
    for (int32_t k = 0; k < count && k < ALARM_LOG_SIZE; ++k, e = Alarm_log_older(e)) {
        int32_t level = 0;
        if (!Entry_level(e, &level) || level == LEVEL_SKIPPED || pv::alog_dial_flags(e, c) == 1 ||
            !Alarm_entry_routed_to_channel(e, c))
            continue;
        const bool active = pv::alog_status(e) == 1;
        const bool idle = pv::alog_dial_flags(e, c) == 0;
        const bool unacked = pv::alog_acknowledge(e) == 0;
        const int32_t stop = pv::acfg_action_stop(ALARM_OUT_FIRST_CHANNEL + c);
        if ((stop == STOP_TIME_REPEAT || stop == STOP_ACK_REPEAT) && active && idle &&
            Repeat_due(e, c, pv::acfg_action_repeat_dly()))
            pv::set::alog_dial_flags(e, c, 2);
        else if (level == LEVEL_CRITICAL && active && unacked && idle && Repeat_due(e, c, pv::acfg_critical_repeat_dly()))
            pv::set::alog_dial_flags(e, c, 2);
        else if (level == LEVEL_SEVERE && active && unacked && idle && Repeat_due(e, c, pv::acfg_severe_repeat_dly()))
            pv::set::alog_dial_flags(e, c, 2);
        if (level <= LEVEL_LOG_ONLY || level > LEVEL_CRITICAL)
            continue;
        const bool changed = Alarm_xml_mark_changes(c, e);
        const bool done = pv::alog_dial_status(e, c) == 1;
        if ((active && pv::alog_dial_flags(e, c) == 2) || !done ||
            (pv::comm_phone_dial_cleared(c) == 1 && !active && done && pv::alog_dial_status_c(e, c) != 1) || changed)
            return e;
    }
    return -1;
}

void Alarm_mark_delivered(int32_t e, int32_t c, bool skip_if_done)
{
    if (e < 0 || e >= ALARM_LOG_SIZE || c < 0 || c >= ALARM_CHANNELS)
        return;
    if (!skip_if_done || pv::alog_dial_status(e, c) != 1)
        Gl_putval(1, alog_dial_status, e + 1, c + 1);
    const int32_t now = static_cast<int32_t>(Time_to_seconds());
    if (pv::alog_status(e) == 0) {
        Gl_putval(1, alog_dial_status_c, e + 1, c + 1);
        Gl_putval(now, alog_secs_dialed_c, e + 1, c + 1);
        if (pv::alog_secs_dialed(e, c) == 0)
            Gl_putval(now, alog_secs_dialed, e + 1, c + 1);
    } else {
        Gl_putval(now, alog_secs_dialed, e + 1, c + 1);
    }
    pv::set::alog_dial_flags(e, c, 0);
}

bool Alarm_entry_routed_to_channel(int32_t entry, int32_t channel)
{
    if (entry < 0 || entry >= ALARM_LOG_SIZE || channel < 0 || channel >= ALARM_CHANNELS)
        return false;
    int32_t a = pv::alog_action(entry);
    if (a > ALARM_ACTIONS)
        a -= ALARM_ACTIONS;
    if (a < 1 || a > ALARM_ACTIONS)
        return false;
    return pv::acfg_action_sel(ALARM_OUT_FIRST_CHANNEL + channel, a - 1) != 0;
}

void Alarm_modem_step(int32_t) {}

void Alarm_printer_step(int32_t) {}

void Alarm_modem_timeout() {}

int32_t Alarm_retry_delay() { return RETRY_DELAY_SECONDS; }

void Alarm_info_text_add(const char*, int32_t) {}

void Alarm_db_hook_noop() {}

void Alarm_channel_reset()
{
    current_channel = 0;
    iAlmRxType = 0;
    alarm_channel_busy = 0;
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "alarm/alarmchan", Alarm_channel_reset};
}
