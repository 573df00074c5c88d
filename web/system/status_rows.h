// The dynamic screens of the audit trail, the status lists of the miscellaneous points, rail heat
// and leak detectors, the file listings, an energy meter's reset buttons and a suction group's
// float view.  Each builder writes display rows into the page's row array and returns their
// number; none writes more than the row array holds.
#pragma once
#include <cstdint>

#include "web/engine/dynamic_screens.h"

// Dynamic screen types of these builders (the node file list, which the page requests show by its
// line, is the engine's DYN_NODE_FILE_LIST).
constexpr int32_t DYN_AUDIT_PAGE = 508;
constexpr int32_t DYN_MISC_RELAY_STATUS = 520;
constexpr int32_t DYN_MISC_INPUT_STATUS = 521;
constexpr int32_t DYN_MISC_SENSOR_STATUS = 522;
constexpr int32_t DYN_MISC_VO_STATUS = 523;
constexpr int32_t DYN_RAIL_HEAT_STATUS = 524;
constexpr int32_t DYN_LEAK_DETECTOR_STATUS = 525;
constexpr int32_t DYN_USER_FILE_LIST = 589;
constexpr int32_t DYN_METER_RESET_BUTTONS = 602;
constexpr int32_t DYN_SUCTION_FLOAT_VIEW = 611;

// The audit page holds at most this many rows; from AUDIT_PAGE_SHORT_ROWS rows on, each further
// entry shows only its first line.
constexpr int32_t AUDIT_PAGE_ROWS = 396;
constexpr int32_t AUDIT_PAGE_SHORT_ROWS = 101;

// The put callbacks the rows of these screens name; they live with the screens' other puts and
// are installed at start (null until then: the rows name no put).
struct WEB_STATUS_PUTS {
    ITEM_PUT_FN user_file_delete;    // an entry of the user web-file listing
    ITEM_PUT_FN node_file_delete;    // an entry of the controller's file listing
    ITEM_PUT_FN meter_node_reset;    // a meter read through a generic node: index 2 = 1 to 3
    ITEM_PUT_FN meter_totals_reset;  // the kWh counter of a meter
    ITEM_PUT_FN meter_peak_reset;    // the peak kW value of a meter
};
void Web_set_status_puts(const WEB_STATUS_PUTS* puts);
extern const WEB_STATUS_PUTS* web_status_puts;

int32_t Dyn_audit_page(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                       int32_t extra_b);
int32_t Dyn_misc_relay_status(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                              int32_t extra_b);
int32_t Dyn_misc_input_status(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                              int32_t extra_b);
int32_t Dyn_misc_sensor_status(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                               int32_t extra_b);
int32_t Dyn_misc_vo_status(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                           int32_t extra_b);
int32_t Dyn_rail_heat_status(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                             int32_t extra_b);
int32_t Dyn_leak_detector_status(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                                 int32_t extra_b);
int32_t Dyn_user_file_list(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                           int32_t extra_b);
int32_t Dyn_node_file_list(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                           int32_t extra_b);
int32_t Dyn_meter_reset_buttons(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                                int32_t extra_b);
int32_t Dyn_suction_float_view(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                               int32_t extra_b);

// The dynamic screens of these builders, by type (collected into the engine's dispatch table by
// the build, tools/gen_pages.py --builders).
inline constexpr DYN_BUILDER_ROW STATUS_DYN_ROWS[] = {
    {DYN_AUDIT_PAGE, DYN_AUDIT_PAGE, Dyn_audit_page},
    {DYN_MISC_RELAY_STATUS, DYN_MISC_RELAY_STATUS, Dyn_misc_relay_status},
    {DYN_MISC_INPUT_STATUS, DYN_MISC_INPUT_STATUS, Dyn_misc_input_status},
    {DYN_MISC_SENSOR_STATUS, DYN_MISC_SENSOR_STATUS, Dyn_misc_sensor_status},
    {DYN_MISC_VO_STATUS, DYN_MISC_VO_STATUS, Dyn_misc_vo_status},
    {DYN_RAIL_HEAT_STATUS, DYN_RAIL_HEAT_STATUS, Dyn_rail_heat_status},
    {DYN_LEAK_DETECTOR_STATUS, DYN_LEAK_DETECTOR_STATUS, Dyn_leak_detector_status},
    {DYN_USER_FILE_LIST, DYN_USER_FILE_LIST, Dyn_user_file_list},
    {DYN_NODE_FILE_LIST, DYN_NODE_FILE_LIST, Dyn_node_file_list},
    {DYN_METER_RESET_BUTTONS, DYN_METER_RESET_BUTTONS, Dyn_meter_reset_buttons},
    {DYN_SUCTION_FLOAT_VIEW, DYN_SUCTION_FLOAT_VIEW, Dyn_suction_float_view},
};
