// The parameter screens of a generic node that serves a pack, a case, a drive or an HVAC unit:
// its measurements or its settings (the settings after a header of the controller's own settings
// for that equipment), one row per device parameter, with its value, units and limits.
#pragma once
#include <cstdint>

#include "db/parmdef.h"
#include "web/engine/dynamic_screens.h"

// Dynamic screen types of these builders.
constexpr int32_t DYN_GN_STATUS_TABS_FIRST = 516;
constexpr int32_t DYN_GN_STATUS_TABS_LAST = 519;
constexpr int32_t DYN_GN_SETTINGS_TABS_FIRST = 553;
constexpr int32_t DYN_GN_SETTINGS_TABS_LAST = 556;

struct BDPT_REC;

// The put and option-list callbacks of these rows that the screens own (installed at start, one
// row of the install table); while none is installed those rows have no put.
struct WEB_GN_PARM_CALLBACKS {
    ITEM_PUT_FN parm_value;        // writes a device parameter row's value to the node
    ITEM_PUT_FN userfile_select;   // the user-file choice of the node's device
    ITEM_PUT_FN point_select;      // a point choice by the parameter in index 1 (selection vector)
    ITEM_LIST_FN point_options;    // the choices of that point
    ITEM_PUT_FN node_text;         // a text of the node (index1 the node, index2 the element)
};
extern WEB_GN_PARM_CALLBACKS web_gn_parm_callbacks;
void Web_set_gn_parm_callbacks(const WEB_GN_PARM_CALLBACKS& callbacks);

// Access words of the parameter rows by the node's address parameter.
constexpr uint32_t GN_ACCESS_REFR = 4;
constexpr uint32_t GN_ACCESS_HVAC = 8;
constexpr uint32_t GN_ACCESS_OTHER = 32;
// At most this many entries of a measurements or settings list are looked at.
constexpr int32_t GN_LIST_ENTRIES_SHOWN = 48;
// A parameter value read longer ago than this is marked old.
constexpr int32_t GN_VALUE_OLD_SECONDS = 60;
// The HVAC unit's device parameters (1-based) that hold its cooling and heating stage counts:
// values of the unit's own node, shown and written as its parameter rows are.
constexpr int32_t GN_HVAC_COOL_STAGES_PARM = 59;
constexpr int32_t GN_HVAC_HEAT_STAGES_PARM = 58;

// The node that address parameter `addr_pnum` names at the selection: its point record into
// *rec and its device slot (1-10); 0 when the parameter names no node or the node has no slot.
int32_t Gn_node_slot_of(BDPT_REC* rec, int32_t addr_pnum, DIMS_VECTOR* selection);

// Whether device parameter `parm` (0-299) of slot index `slot` (0-9) takes a value from a user
// (Dev_parm_writable), the parameters the keypad's generic screens edit; the others are shown
// read-only, and a write to them is refused.  False outside the slots and parameters.
bool Gn_parm_writable(int32_t slot, int32_t parm);
// The reason a write to a parameter that takes none is refused with.
inline constexpr char GN_READ_ONLY_TEXT[] = "Read only: the device does not take this value";
// Refuses such a write: item_put_status PUT_VALUE_REFUSED with GN_READ_ONLY_TEXT on the reply's
// message line; returns the status.
int32_t Gn_parm_read_only_refused();

// One parameter row at rows[n]: device parameter index `parm` (0-299) of slot index `slot`
// (0-9) for the node `rec`, with its label, value text (the number alone) and the device's unit in
// the row's unit text, limits (a floating value's in whole units of its shown decimals, within the
// 32-bit range), the age mark and the node's put; editable only where the parameter is writable
// (Gn_parm_writable).
// window_first -1, or n within window_first to window_last, reads the value from the node too.
void Gn_parm_row(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t n, const BDPT_REC& rec,
                 int32_t addr_pnum, int32_t parm, int32_t slot, uint32_t access, int32_t settings,
                 int32_t window_first, int32_t window_last);

// The headers of a settings screen, written from row 0: row count.  Each sets the DFILE entry of
// the selection and of the MMI's selection to the node's slot (the user-file list reads it).
int32_t Gn_header_evaporator(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows);
int32_t Gn_header_rack(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows);
int32_t Gn_header_drive(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows);
int32_t Gn_header_hvac(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows);

// The screen of the node of `addr_pnum`: measurements (settings 0) or settings (1); row count.
// With no GROUP selection the device's measurements or settings list (its first 48 entries) is
// shown, else (or for an empty list) every parameter of group 16, then of the selected group.
// A node that has no device description gives one row that says so ("Device", "Not configured");
// no node at all gives no row.
int32_t Dyn_gn_parm_screen(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t addr_pnum,
                           int32_t settings, int32_t window_first, int32_t window_last);

// The builder of types 516-519 and 553-556: the address parameter and list by type.
int32_t Dyn_gn_parm_tab(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                        int32_t extra_b);

// The dynamic screens of these builders, by type (collected into the engine's dispatch table by
// the build, tools/gen_pages.py --builders).
inline constexpr DYN_BUILDER_ROW GN_PARAMETER_DYN_ROWS[] = {
    {DYN_GN_STATUS_TABS_FIRST, DYN_GN_STATUS_TABS_LAST, Dyn_gn_parm_tab},
    {DYN_GN_SETTINGS_TABS_FIRST, DYN_GN_SETTINGS_TABS_LAST, Dyn_gn_parm_tab},
};
