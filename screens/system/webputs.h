// Put callbacks of the web rows of system and communication settings that need a check, a
// dependent change or a message to a task (the contract of web/itemcb.h; a refusal stores
// nothing and reports 6).
#pragma once
#include "web/page.h"

int32_t Put_holiday_count(FIELD_CTX* f);
int32_t Put_gsp_spread_times(FIELD_CTX* f);
int32_t Put_system_time(FIELD_CTX* f);
int32_t Put_ethernet_type(FIELD_CTX* f);
int32_t Put_ip_backup(FIELD_CTX* f);
int32_t Put_field_value_dims(FIELD_CTX* f);
int32_t Put_field_value_dims_row(FIELD_CTX* f);
int32_t Put_input_point(FIELD_CTX* f);
