// History display set-up and the HVAC screen pickers.
//
// When the user picks the history of a circuit, rack, HVAC unit, lighting zone or generic node,
// its set function fills the five slots of the history display's manual view with the logged
// data points that belong to the selected object: the category (the focused row) names a list of
// parameters for a first and a second pass, and a logged point belongs when the parameter it
// stands for is in the list and its indexes match the selected instances.  A logged point stands
// for its own parameter (node type 255), or for the parameter the board point (node types 0-3)
// or the node (other node types) numbered by its first index byte is assigned to.
#pragma once
#include <cstdint>

#include "Mmi/screenrec.h"
#include "db/startup/dbfinish.h"   // HIST_LDP_COUNT, the logged data points

constexpr int32_t HIST_SLOTS = 5;

// The five set functions' common set-up.
enum HIST_MEMBER : uint8_t { HIST_CASE, HIST_RACK, HIST_HVAC, HIST_LITE, HIST_GENERIC };
void Setup_history(HIST_MEMBER member, int32_t category);

// Membership of logged point ldp (1-600) in the category's list of the pass (1 or 2) for the
// selected instances of cur_dim.
bool Setup_case_history_points(int32_t ldp, int32_t category, int32_t pass);
bool Setup_rack_history_points(int32_t ldp, int32_t category, int32_t pass);
bool Setup_hvac_history_points(int32_t ldp, int32_t category, int32_t pass);
bool Setup_lite_history_points(int32_t ldp, int32_t category, int32_t pass);

// The settings and schedule screens of the HVAC unit cur_dim[AH] (0 none); the settings picker
// selects device slot 1 for a generic unit that has none.
void Get_hvac_setting_screen(MMI_ID* screen);
void Get_hvac_schedule_screen(MMI_ID* screen);
