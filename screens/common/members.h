// What every screen member stands on.  The MMI engine calls the members by their MMI id (put,
// init, key and button functions; conditions and getters likewise); they take no arguments (key
// functions the key) and work on the focused field `global_v_fld`, the field value area and the
// MMI's selection `cur_dim`.  This file holds the forms they share: the row formulas of list
// screens, the focused field's jump target, the confirmation box, calls of members of other
// families by id, the MMI's scratch cells and the few selection globals the screens hand on to
// each other.
#pragma once
#include <cstdint>

#include "Mmi/fieldval.h"
#include "Mmi/mmiid.h"
#include "Mmi/screenrec.h"
#include "Mmi/setfuncs.h"

// Row formulas of list screens (o is the focused field's row ordinal, fpp `flds_per_page`, the page
// index `Mmi_page_index()`):
//   row entry        o + page index x fpp when fpp and o are both non-zero, else o
//   list entry       page index x fpp + o, whatever fpp is (the list puts)
//   zero-based row   list entry - 1
//   page slot        page_num - page_offset (a per-page index of the page-step hooks)
//   evaporator row   (page_num - 1) x fpp + o - 1 (the current line of an evaporator grid)
// Without a focused field o counts as 0.
int32_t Row_ordinal();
int32_t Row_entry();
int32_t List_entry();
int32_t List_row0();
int32_t Page_slot();
int32_t Evaporator_row();
// The rows a page of the shown screen's list holds: the highest row ordinal among the screen's
// own fields (an open dialog's are not counted); `fallback` for a screen without list rows.  A
// list init sets `flds_per_page` from it, so that every row on the screen is a row of the page and
// paging reaches every entry.
int32_t Screen_list_rows(int32_t fallback);

// The focused field's jump target (what Enter opens after the put); 0 means no jump.
MMI_ID Target();
void Set_target(MMI_ID screen);

// The confirmation box: an ordinary message box (kind -1) with the text; key '1' runs the action,
// key '2' cancels (the cancel action, by default `audit_mode` 0 so that no audit entry follows);
// both ask for the box to be removed.  Every other key is consumed and leaves the box up.  The
// caption is the box's first line (none when empty).
using CONFIRM_ACTION = void (*)();
void Confirm_box(const char* text, CONFIRM_ACTION on_confirm, CONFIRM_ACTION on_cancel = nullptr,
                 const char* caption = "");
// The box's key callback (also for boxes opened elsewhere with the same contract).
int32_t Confirm_box_key(int32_t key);
// The default cancel: no audit entry.
void Cancel_without_audit();

// Members of other families called by id through the installed tables, without the dispatch
// frame around them (no audit capture, no paging reset): ids outside the range do nothing; a
// condition outside its range holds.
void Run_put_member(MMI_ID id);
void Run_get_member(MMI_ID id);
void Run_button_member(MMI_ID id);
bool Condition(MMI_ID id);

// The MMI's scratch cells (Mmi_cell, Mmi_cell_set) and pending_screen_moi live beside the set
// functions (Mmi/setfuncs.h), update_qz2_now beside the grids (Mmi/grid.h).

// Selection state the screens hand on to each other.
extern int32_t group_selection;     // selection of list screens with a page bar
extern uint8_t init_check_flag;     // the node initialisation is to be checked

void Members_reset();
