// History set-up from the screens: starting and suspending collection, the sample rate of each
// loggable value on the set-up lists (one list per point kind, node kind, allocated points and
// the values of one node), automatic configuration and clearing behind two-step prompts.  Every
// change of the logged points travels as a history command of the database command channel.
#pragma once
#include <cstdint>

#include "db/pointkind.h"

// The set-up list of screen group 9 number `number` (rows of the current page filled); the
// list's point kind, HIST_PARAM_KIND for allocated points and screens without a list.
BDPT_KIND Hist_config_list_build(int32_t number);

void Histsetup_reset();

// Put members.
void Put_hist_collection_state();
void Put_hist_datapoint_info();
void Check_hist_autocfg();
void Do_hist_autocfg_if_yes();
void Check_hist_clear();
void Do_hist_clear_if_yes();

// Init members.
void Check_history_state();
void Init_hist_config_list();
void Init_hist_autocfg_prompts();
void Init_hist_clear_prompts();
