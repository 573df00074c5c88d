// Alarm answers of the monitoring and device-alarm pages: whether a monitored case of a circuit
// has an alarm configured and enabled, whether a circuit's monitoring alarms are inhibited or
// shown, the address text of an alarm-log entry's source with its point kind and number, and
// whether the web may clear an entry in bulk.  Also the monitoring point requests: the state of
// one point, the summary of every circuit's points, the details of one or more points, and the
// settings of one point.
#pragma once
#include <cstddef>
#include <cstdint>

#include "http/xmlkey.h"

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
// The monitoring state of circuit ct (1-40) of suction group sg (1-5); empty outside.
void Mon_point_state_text(char* text, size_t size, int32_t sg, int32_t ct);
// Configured, the circuit neither cleaning, inhibited nor in another algorithm state, and no
// active high case temperature alarm logged for the case.
bool Monitor_alarm_shown(int32_t g, int32_t c, int32_t k, int32_t subcooler, int32_t type);

// The address text of entry e's source in a language (alm_lang as before afterwards), with its
// point kind and number where the source has them (left as they were otherwise).
void Xml_alarm_addr_text(char* out, size_t size, int32_t* kind, uint8_t* number, int32_t e, int32_t lang);
// Whether a bulk clear from the web may clear entry e: never.
bool Xml_alarm_clearable(int32_t e);

// ---- Monitoring point requests ------------------------------------------------------------------
//
// A monitoring point is a circuit's case temperature sensor (point kind 2, owned by
// rfct_case_temp) or one of its three monitoring on/off inputs (kind 0: the defrost, cleaning and
// digital inputs); the request names it by "nodetype", "node", "mod" and "point".  An input is
// answered as its circuit, through the circuit's first case sensor.

// read_monitor: the state of one point in 15 elements.
uint8_t Xml_read_monitor(XML_NODE* root, XML_ARG* args);
// read_monitor_summary: every monitoring point of the controlled circuits, per circuit.
uint8_t Xml_read_monitor_summary(XML_NODE* root, XML_ARG* args);
// read_monitor_detail: the settings and values of the request's point, or of each "monitor"
// element's point (a faulty one answered by its own "error" attribute).
uint8_t Xml_read_monitor_detail(XML_NODE* root, XML_ARG* args);
// set_monitor_point: the names, alarm limits, delays and conditions of one sensor's circuit,
// each given child element marked with its outcome.
uint8_t Xml_set_monitor_point(XML_NODE* root, XML_ARG* args);

// The summary's inputs of circuit (g0, c0) (zero-based): when assigned, an "input" element under
// the circuit's "monitor" element, which the first of them creates under root (*monitor starts
// null for each circuit).  False when an element could not be added.
bool Mon_summary_add_case_sensor(XML_NODE* root, XML_NODE** monitor, int32_t g0, int32_t c0);
bool Mon_summary_add_defrost_input(XML_NODE* root, XML_NODE** monitor, int32_t g0, int32_t c0);
bool Mon_summary_add_clean_input(XML_NODE* root, XML_NODE** monitor, int32_t g0, int32_t c0);
bool Mon_summary_add_digital_input(XML_NODE* root, XML_NODE** monitor, int32_t g0, int32_t c0);
