// The rows of the alarm set-up pages: the alarm outputs (routing, delays, stop rule, names), the
// test-alarm and suspend countdowns, the service messages' clear button, and the rows of a
// field node's alarm list (one row per entry of the MMI's current list).
#pragma once
#include <cstdint>

#include "screens/alarms/webputs.h"
#include "web/engine/page.h"

// Alarm outputs 1-21: relays and named outputs 1-10, front LED 11, buzzer 12, phones 13-15,
// network outputs 16-19, printer 20, internal relay 21.
constexpr int32_t ALARM_OUTPUT_FIRST = 1;
constexpr int32_t ALARM_OUTPUT_LAST = 21;

void Get_alarm_output_line(FIELD_CTX* f);
void Get_alarm_output_heading(FIELD_CTX* f);
void Get_alarm_output_name(FIELD_CTX* f);
void Label_relay_letter(FIELD_CTX* f);
void Label_relay_letter_vec(FIELD_CTX* f);
void Label_phone_output(FIELD_CTX* f);
void Label_network_output(FIELD_CTX* f);
void Get_test_alarm_action(FIELD_CTX* f);
// The labels the alarm service page's rows name (the relay rows' names, the test-alarm and
// suspend countdowns) are declared with its puts in screens/alarms/webputs.h.
// The Clear_Messages button's put, Put_clear_service_messages, is declared with the other
// button puts in screens/alarms/webputs.h.

// Node alarm-list rows (entry index2 of the list arrays).
void Get_list_enable(FIELD_CTX* f);
void Get_list_level(FIELD_CTX* f);
void Get_list_cycles(FIELD_CTX* f);
void Get_list_time_count(FIELD_CTX* f);
void Get_list_time_unit(FIELD_CTX* f);
void Get_list_action(FIELD_CTX* f);
void Get_list_field_value(FIELD_CTX* f);
void Get_list_arg_value(FIELD_CTX* f);
void Get_list_setpoint(FIELD_CTX* f);
void Get_list_range_value(FIELD_CTX* f);
