/*
 * Runs the alarm service page's clear, delete and test-alarm buttons, each reporting outcome 0
 * once its command has been issued.
 */
#include "screens/alarms/webputs.h"

#include "Mmi/audit.h"
#include "alarm/alarmlog.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/alarms/alarmlogs.h"
#include "web/engine/item_callbacks.h"

namespace {
constexpr int32_t RESET_ALARM_LOGS = 1;
constexpr int32_t RESET_ALARM_CONFIG = 5;

int32_t Reset_group(int32_t group, MMI_ID phrase)
{
    // Both reset buttons come through here, differing only in group number and audited phrase.
    Alarm_cmd_reset_group(group);
    Audit_phrase_entry(phrase, "", "");
    return Web_put_outcome(0);
}
}  // namespace

int32_t Clear_alarm_logs(FIELD_CTX*) { return Reset_group(RESET_ALARM_LOGS, FPH_Clear_Alarm_Logs); }

int32_t Delete_alarm_config(FIELD_CTX*) { return Reset_group(RESET_ALARM_CONFIG, FPH_Delete_Alarm_Configuration); }

int32_t Send_test_alarm_now(FIELD_CTX*)
{
    Send_test_alarm_command();
    return Web_put_outcome(0);
}
