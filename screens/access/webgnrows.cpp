// The callbacks of the generic-node rows that web/ builds at request time (the parameter screens,
// the copy, mapping and device-list screens and the alarm set-up lists), installed into web/ at
// start.  Installed from here, the feature folder that reaches the puts of every other.
#include "screens/access/webputs.h"
#include "screens/alarms/webputs.h"
#include "screens/nodes/webputs.h"
#include "screens/points/webputs.h"
#include "screens/system/webputs.h"

#include "host/host_install.h"
#include "web/alarms/setup_rows.h"
#include "web/nodes/gn_copy_rows.h"
#include "web/nodes/gn_parameter_tabs.h"

extern "C" void Web_gn_row_puts_install()
{
    Web_set_gn_parm_callbacks(
        WEB_GN_PARM_CALLBACKS{Put_gn_addr_param_value, Put_gn_userfile_select, Put_field_value_dims,
                              Build_point_select_options, Put_gn_node_description});
    Web_set_alarm_setup_callbacks(WEB_ALARM_SETUP_CALLBACKS{Put_list_cfg_field, Enable_all_gn_alarms,
                                                            Disable_all_gn_alarms, Put_gn_alrm_level,
                                                            Put_gn_alrm_action_if_changed, Put_gn_alrm_list_entry});
    Web_set_gn_node_callbacks(WEB_GN_NODE_CALLBACKS{
        Put_gn_copy_to_selection, Set_all_gn_copy_targets, Toggle_gn_copy_target, Put_gn_point_param,
        Put_field_value_dims_row,
        Put_gn_anlg_name, Put_gn_anlg_value_type, Put_gn_digi_name, Put_gn_digi_value_type, Clear_file_error,
        Show_all_gn_devices, Show_used_gn_devices, Put_gn_devlist_show});
}

namespace {
const INSTALL_REGISTRATION install_entry{INSTALL_RANK_SERVICES, "screens/access/webgnrows", Web_gn_row_puts_install};
}  // namespace
