// Callbacks of the web rows of the point pages: the alarm settings of a point, which the rows
// read and write through the shared alarm configuration list (built for the page's point when
// its tab opens), and the choices of a relay output's control input.  The puts keep the
// contract of web/itemcb.h: a refused value stores nothing and leaves item_put_status at 6.
#pragma once
#include "web/page.h"

// Tab set-up of the relay settings: the alarm list of the selected relay output's point.
void Setup_relay_alarm_list(DIMS_VECTOR* selection);
// "Alarm N" (index2 = N) is shown while N is within the point's alarm count; its settings
// while that alarm is also enabled.
uint8_t Cond_point_alarm_shown(FIELD_CTX* f);
uint8_t Cond_point_alarm_on(FIELD_CTX* f);
void Get_list_cfg_field(FIELD_CTX* f);
int32_t Put_list_cfg_field(FIELD_CTX* f);
int32_t Put_list_level(FIELD_CTX* f);
void Build_ro_control_input_options(FIELD_CTX* f, OPTION_LIST* list);
