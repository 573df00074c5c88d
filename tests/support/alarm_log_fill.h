// A full alarm log of mixed states written straight into the log's arrays, for the web alarm
// benchmark and fuzzer: 250 sensor high-value alarms on slots 0-249 of sensor inputs 1-5, the
// ring wrapped with its cursor at `cursor`, reference numbers rising from the oldest entry, and
// the entries in turn active, acknowledged and active, cleared and cleared by hand.
#pragma once
#include <cstdint>

#include "alarm/alarmlog.h"
#include "db/dbpoint.h"
#include "db_gen/pv.h"

inline void Alarm_log_fill_mixed(int32_t cursor, uint32_t first_trip)
{
    constexpr ALARM_DEF_NUM SENSOR_HIGH = ALARM_DEF_HI_SENSOR_VALUE;
    constexpr int32_t SENSORS = 5, STATES = 4;
    pv::alog_count() = ALARM_LOG_SIZE;
    pv::alog_cursor() = static_cast<uint8_t>(cursor % ALARM_LOG_SIZE);
    for (int32_t age = 0; age < ALARM_LOG_SIZE; ++age) {
        // Entry `age` steps newer than the oldest (which sits at the cursor).
        const int32_t e = (cursor + age) % ALARM_LOG_SIZE;
        const int32_t slot = e;
        const uint32_t trip = first_trip + static_cast<uint32_t>(age) * 60;
        pv::raw::acfg_node_type(slot) = BDPT_KIND_SI;
        pv::raw::acfg_bpindex(slot) = static_cast<uint8_t>(1 + age % SENSORS);
        pv::raw::acfg_enable(slot) = 2;
        pv::raw::acfg_lookup(slot) = SENSOR_HIGH;
        pv::raw::alog_lookup(e) = SENSOR_HIGH;
        pv::raw::alog_config_index(e) = static_cast<uint16_t>(slot);
        pv::raw::alog_arg1(e) = static_cast<uint8_t>(1 + age % SENSORS);
        pv::raw::alog_arg2(e) = 1;
        pv::raw::alog_trip_value(e) = static_cast<int16_t>(250 + age);
        pv::raw::alog_secs_tripped(e) = static_cast<int32_t>(trip);
        pv::raw::web_alog_ref_num(e) = 1000 + age;
        const int32_t state = age % STATES;
        pv::raw::alog_status(e) = state < 2 ? 1 : 0;
        pv::raw::alog_acknowledge(e) = state == 0 ? 0 : 0x0203;
        pv::raw::alog_secs_acked(e) = state == 0 ? 0 : static_cast<int32_t>(trip + 10);
        pv::raw::alog_secs_cleared(e) = state < 2 ? 0 : static_cast<int32_t>(trip + 20);
        pv::raw::alog_secs_man_cleared(e) = state == 3 ? static_cast<int32_t>(trip + 30) : 0;
        pv::raw::alog_cleared_by(e) = state == 3 ? 0x0103 : 0;
    }
}
