// The alarm set-up lists of the web client: for each alarm of the page's object its level,
// limit, delay and action (the MMI's dynamic alarm list, filled by the tab's set-up), and for an
// object run by a generic node the level and action of each device alarm of that node.
#pragma once
#include <cstdint>

#include "db/parmdef.h"
#include "web/engine/dynamic_screens.h"

// Dynamic screen types of these builders.
constexpr int32_t DYN_ALARM_SETUP_LIST = 502;
constexpr int32_t DYN_GN_ALARM_LIST = 505;

// The puts of these rows that the screens own (installed at start, one row of the install
// table); while none is installed the rows have no put.
struct WEB_ALARM_SETUP_CALLBACKS {
    ITEM_PUT_FN list_field;         // a setting of a dynamic alarm list entry
    ITEM_PUT_FN enable_all;         // every alarm of the node enabled, or
    ITEM_PUT_FN disable_all;        // disabled
    ITEM_PUT_FN gn_level;           // a device alarm's level in the node's alarm list
    ITEM_PUT_FN gn_action;          // its action
    ITEM_PUT_FN gn_list_entry;      // a device alarm added to or removed from the node's list
};
extern WEB_ALARM_SETUP_CALLBACKS web_alarm_setup_callbacks;
void Web_set_alarm_setup_callbacks(const WEB_ALARM_SETUP_CALLBACKS& callbacks);

// Every row of these screens carries this access word (the two commands with the message bit).
constexpr uint32_t ALARM_SETUP_ACCESS = 4096;

// Type 502: the alarm form, or for an object run by a generic node (the OC entry) the generic
// form: the enable-all and disable-all commands, then each device alarm in the node's alarm
// list with its level (and its action for the levels that have one).
int32_t Dyn_alarm_setup_list(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                             int32_t extra_b);
// Type 505: every device alarm of the page's generic node (those outside its alarm list at
// level 0), with a Show row under each when the device has more alarms than the list holds.
int32_t Dyn_gn_alarm_list(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                          int32_t extra_b);

// The dynamic screens of these builders, by type (collected into the engine's dispatch table by
// the build, tools/gen_pages.py --builders).
inline constexpr DYN_BUILDER_ROW ALARM_SETUP_DYN_ROWS[] = {
    {DYN_ALARM_SETUP_LIST, DYN_ALARM_SETUP_LIST, Dyn_alarm_setup_list},
    {DYN_GN_ALARM_LIST, DYN_GN_ALARM_LIST, Dyn_gn_alarm_list},
};
