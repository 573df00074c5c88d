#include "alarm/alarmxml.h"

void Alarm_xml_channel_send(int32_t, int32_t) {}

void Alarm_xml_link_check() {}

void Alarm_xml_retry() {}

void Alarm_xml_clear_pending() {}

bool Alarm_xml_mark_changes(int32_t, int32_t) { return false; }

int32_t Alarm_xml_record(int32_t, int32_t, char* out, size_t size)
{
    if (out && size > 0)
        out[0] = '\0';
    return 0;
}
