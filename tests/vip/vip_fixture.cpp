/*
 * Writes an active alarm straight into the alarm configuration and log, linking the two through
 * the slot index.
 */
#include "tests/vip/vip_fixture.h"

#include "alarm/alarmdef.h"

void Vip_test_alarm(int32_t e, int32_t s, BDPT_KIND kind, int32_t point, ALARM_DEF_NUM def)
{
    pv::raw::acfg_lookup(s) = def;
    pv::raw::acfg_node_type(s) = kind;
    pv::raw::acfg_bpindex(s) = static_cast<uint8_t>(point);
    pv::raw::acfg_enable(s) = 2;
    pv::raw::alog_lookup(e) = def;
    const ALARM_DEF* d = Alarm_def(def);
    pv::raw::alog_class(e) = d ? d->alarm_class : ALARM_CLASS_CASE_NODE;
    pv::raw::alog_config_index(e) = static_cast<uint16_t>(s);
    pv::raw::alog_status(e) = 1;
    pv::raw::alog_acknowledge(e) = 0;
    // The cursor is the place after the newest entry and wraps, so e = 249 gives 0.
    pv::alog_cursor() = static_cast<uint8_t>((e + 1) % 250);
    if (pv::alog_count() < e + 1)
        pv::alog_count() = static_cast<uint8_t>(e + 1);
}
