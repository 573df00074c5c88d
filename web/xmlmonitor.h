// Alarm answers of the monitoring and device-alarm pages: whether a monitored case of a circuit
// has an alarm configured and enabled, whether a circuit's monitoring alarms are inhibited or
// shown, the address text of an alarm-log entry's source with its point kind and number, and
// whether the web may clear an entry in bulk.
#pragma once
#include <cstddef>
#include <cstdint>

// Monitor alarm types.
enum MONITOR_ALARM_TYPE : int32_t {
    MONITOR_LO_TEMP = 1,        // low case (or subcooler) temperature
    MONITOR_HI_TEMP = 2,
    MONITOR_LO_DUAL = 3,
    MONITOR_HI_DUAL = 4,
    MONITOR_DOOR_OPEN = 5,
    MONITOR_DOOR_POSITION = 6,
    MONITOR_DEFROST = 7,
    MONITOR_ON_OFF_INPUT = 8,
    MONITOR_ANY_TEMP = 17,      // any temperature alarm set up, enabled or not
};
// The focused screen row on which the monitoring screen asks for any of a case's alarms.
constexpr uint16_t MONITOR_ANY_ALARM_ROW = 9;

// Suction group g (1-5), circuit c (1-40), case k (1-15); the subcooler flag 1 asks the
// subcooler of g for the temperature types.
bool Monitor_alarm_configured(int32_t g, int32_t c, int32_t k, int32_t subcooler, int32_t type);
bool Monitor_alarms_inhibited(int32_t g, int32_t c);
// Configured, the circuit neither cleaning, inhibited nor in another algorithm state, and no
// active high case temperature alarm logged for the case.
bool Monitor_alarm_shown(int32_t g, int32_t c, int32_t k, int32_t subcooler, int32_t type);

// The address text of entry e's source in a language (alm_lang as before afterwards), with its
// point kind and number where the source has them (left as they were otherwise).
void Xml_alarm_addr_text(char* out, size_t size, int32_t* kind, uint8_t* number, int32_t e, int32_t lang);
// Whether a bulk clear from the web may clear entry e: never.
bool Xml_alarm_clearable(int32_t e);
