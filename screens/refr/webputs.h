// Put callbacks of the web rows of racks, suction groups, condensers and circuits that need more
// than the default put: a check before the store, a changed index, or a second parameter that
// follows.  Each keeps the put contract of web/itemcb.h: a refused value stores nothing and
// leaves item_put_status at 6 (the put answers "Failed").
#pragma once
#include "web/page.h"

int32_t Put_rack_count(FIELD_CTX* f);
int32_t Put_circuit_count(FIELD_CTX* f);
int32_t Put_unloader_pct(FIELD_CTX* f);
int32_t Put_sctn_grp_row(FIELD_CTX* f);
int32_t Put_fan_monitoring_row(FIELD_CTX* f);
int32_t Put_cond_target_mode(FIELD_CTX* f);
int32_t Put_leak_monitor(FIELD_CTX* f);
int32_t Put_leak_zone(FIELD_CTX* f);
int32_t Put_leak_cutin_cutout(FIELD_CTX* f);
