// Point lists by kind and owner: the init functions of the board-point screens build the screen's
// point list (`list_mmi_bp`: count in element 0, points in elements 1 to count) from the points
// of one kind whose owner tag matches a pattern, set the rows per page, say whether a further page
// exists, and put the cursor back on the point that had it before the list was rebuilt.
#pragma once
#include <cstdint>

#include "db/pointkind.h"

// Pages whose focused point the list screens remember (element p of list_bpindex, p = page_num -
// page_offset).
constexpr int32_t LIST_FOCUS_PAGES = 599;

// The gas-detector note of the leak screens has been shown (nothing here clears it).
extern uint8_t yoko_msg;

// The points of `kind` (0 to 16) whose tag matches the pattern (format applied to arg, "|" between
// alternatives, empty: every point) into list_mmi_bp, sorted by name; bdpt_list_len := the count.
// With page_check the screen's next page is dropped when the shown page holds the list's end.
// Then Keep_list_focus.
void Build_point_list_by_tag(BDPT_KIND kind, const char* pattern, int32_t arg, bool page_check);
// The next-page id of the shown screen becomes 0 when (page_num - page_offset) x flds_per_page
// reaches count.
void List_page_check(int32_t count);
// Keeps the cursor on the point that had it on this page before the list was rebuilt, paging as
// needed, and installs the recorder of that point in the engine's leave hook.
void Keep_list_focus();
// The CM points of the rack's list with their owner suction group and compressor in the rows of
// the evaporator table.
void Build_owned_module_list();

// Init members.
void Init_refr_bdpt_OI();
void Init_refr_bdpt_RO();
void Init_refr_bdpt_SI();
void Init_refr_bdpt_VO();
void Init_refr_bdpt_OI_case_lights();
void Init_refr_bdpt_CM_12();
void Init_refr_bdpt_CM_16();
void Init_refr_bdpt_RX_12();
void Init_hvac_bdpt_RX_12();
void Init_hvac_bdpt_OI();
void Init_hvac_bdpt_RO();
void Init_hvac_bdpt_SI();
void Init_hvac_bdpt_VO();
void Init_dem_bdpt_OI();
void Init_emon_bdpt_SI();
void Init_lite_bdpt_OI();
void Init_lite_bdpt_RO();
void Init_lite_bdpt_SI();
void Init_lite_bdpt_VO();
void Init_ovr_bdpt_OI();
void Init_leak_bdpt_SI();
void Init_leak_bdpt_OI();
void Init_leak_bdpt_RO();
void Init_bdpt_OI();
void Init_bdpt_RO();
void Init_bdpt_SI();
void Init_bdpt_VO();
void Init_bdpt_59();
void Init_bdpt_RTC();
void Init_bdpt_EM();
void Init_bdpt_CM();
void Init_bdpt_RX();
void Init_bdpt_DM();
void Init_bdpt_DC();
void Init_bdpt_CT();
void Init_bdpt_CR();
void Init_bdpt_GN();
void Init_bdpt_LP();
void Init_misc_points();
void Init_invalid_points();
void Init_IO_Duplicates();

void Bdptlists_reset();
