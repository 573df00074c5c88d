// Check marks, page indicators and the columns of the generic-node lists: the "X" in front of the
// selected rows of the node and device lists, the page-down and page-up indicators, the time and
// result of a node's last initialisation download and parameter upload, and the few members that
// only switch the screen into a state of its own.
#pragma once
#include <cstdint>

void Get_generic_copy_check();
void Get_generic_init_check();
void Get_generic_upload_check();
void Get_generic_sched_check();
void Get_GN_init_time();
void Get_GN_upload_time();
void Get_device_hide();
void Get_alarm_hide();
void Get_pagedown_indicator();
void Get_pagedown_indicator2();
void Get_pageup_indicator();
void Get_pageup_indicator2();
void Get_rly_alpha_id();
void Get_measures_or_settings();
void Get_read_write_val();
void Get_val_and_enab_nav();
void Ethnet_cfg_screen2();

// The selection mark of a list row: the phrase "X" when selected, one blank otherwise.
const char* Check_mark(bool selected);
// Whether device parameter `parm` is one of the alarm-raising parameters of node slot 1-120
// (octl_generic_alarm_list); parameter 0 never is.
bool Gn_parm_raises_alarm(int32_t node, int32_t parm);
