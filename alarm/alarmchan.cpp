#include "alarm/alarmchan.h"

#include "alarm/alarmlog.h"
#include "alarm/alarmout.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"

int32_t iAlmRxType = 0;

namespace {
constexpr int32_t RETRY_DELAY_SECONDS = 300;
// The channel served last; the dispatcher advances it before use.
int32_t current_channel = 0;
}  // namespace

void Alarm_output_dispatch() {}

int32_t Alarm_current_channel() { return current_channel; }

bool Alarm_channel_scheduled(int32_t) { return false; }

int32_t Alarm_channel_next_entry(int32_t) { return -1; }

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
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "alarm/alarmchan", Alarm_channel_reset};
}
