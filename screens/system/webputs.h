// Put callbacks of the web rows of system and communication settings that need a check, a
// dependent change or a message to a task (the contract of web/engine/item_callbacks.h; a refusal stores
// nothing and reports 6).
#pragma once
#include "web/engine/page.h"

int32_t Put_holiday_count(FIELD_CTX* f);
int32_t Put_gsp_spread_times(FIELD_CTX* f);
int32_t Put_system_time(FIELD_CTX* f);
int32_t Put_ethernet_type(FIELD_CTX* f);
int32_t Put_ip_backup(FIELD_CTX* f);
int32_t Put_field_value_dims(FIELD_CTX* f);
int32_t Put_field_value_dims_row(FIELD_CTX* f);
int32_t Put_input_point(FIELD_CTX* f);
// The modem's type and the current type's initialisation string: stored, then the modem task is
// told to set the modem up.  A message buffer is waited for at most MODEM_BUFFER_WAIT_MS; when
// none comes the setting stays stored and the put reports PUT_MODEM_NOT_TOLD.
constexpr int32_t MODEM_BUFFER_WAIT_MS = 10000;
constexpr int32_t PUT_MODEM_NOT_TOLD = 100;
int32_t Put_modem_brand_row(FIELD_CTX* f);
int32_t Put_modem_init_string_row(FIELD_CTX* f);
// Node ival takes or gives up the selected general-purpose schedule for the schedule's usage.
int32_t Put_gsp_node_assign(FIELD_CTX* f);

// Gets and labels of system rows.  A language slot row (index1 1-5) stands for the slot-th
// enabled language, the Display row (index1 0) for the language shown (the web pages' during a
// web request, else the MMI's); with a parameter the row reads its value for that language.
void Get_language_slot(FIELD_CTX* f);
void Label_language_slot(FIELD_CTX* f);
// The number of holidays set (1-8).
void Get_holiday_count(FIELD_CTX* f);
// "Open  Monday" ... for index2 1-7 (Monday first), "Close Monday" ...
void Label_open_hours(FIELD_CTX* f);
void Label_close_hours(FIELD_CTX* f);
// The put of a language slot row or the Display row (see Language_row_put); a Display change
// made from the web also becomes the web pages' language, and the reply announces it.
int32_t Put_language_row(FIELD_CTX* f);
// The language a slot row or the Display row stands for, LANGUAGE_NONE when none.
constexpr int32_t LANGUAGE_NONE = 8;
int32_t Language_of_row(const FIELD_CTX* f);

// Rows of the system pages: the current time, the ten weather lines ("Requesting weather
// information..." until the first report), address rows, schedule counts (12 for usages 4 and
// 5, else 8), user levels, leak detector and zone names, the case controllers on the network.
void Get_current_time_text(FIELD_CTX* f);
void Label_weather_line(FIELD_CTX* f);
void Get_ip_address_value(FIELD_CTX* f);
void Get_sched_count(FIELD_CTX* f);
void Build_user_level_options(FIELD_CTX* f, OPTION_LIST* list);
void Label_leak_detector_name(FIELD_CTX* f);
void Label_leak_zone_name(FIELD_CTX* f);
void Get_qzc81_address(FIELD_CTX* f);
void Get_qzc81_comm_state(FIELD_CTX* f);
void Get_qzc81_address_line(FIELD_CTX* f);
