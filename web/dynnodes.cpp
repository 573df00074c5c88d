/*
 * Writes the rows of the alarm choice for one generic device. The selection is checked first, then
 * leads from the node to its device slot and from the slot to the alarm table; a step that fails
 * returns the start row, so no row is added. After that the page number decides which alarm
 * indexes are written, with the two command rows ahead of them on page 0. The result is the index
 * after the last row written, so a caller can go on from there.
 */
#include "web/dynnodes.h"

#include "Mmi/phrases.h"
#include "db/dbdevslot.h"
#include "db/dbget.h"
#include "db_gen/parm_table.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "web/gnalist.h"

#include <cstdio>

namespace {
// The screen list classes whose device this screen serves, and the kinds that make a circuit,
// a rack or an HVAC unit a generic device's.
constexpr int32_t CLASS_CIRCUIT = 9;
constexpr int32_t CLASS_RACK = 10;
constexpr int32_t CLASS_HVAC = 11;
constexpr int32_t CIRCUIT_GENERIC = 6;
constexpr int32_t RACK_GENERIC = 2;
constexpr int32_t HVAC_GENERIC = 7;
constexpr int32_t SLOT_LAST = 10;
constexpr int32_t ALARM_ROW_LIMIT = 400;
constexpr uint32_t COMMAND_ACCESS = 0x80001000u;
constexpr uint32_t ALARM_ACCESS = 4096;
constexpr uint8_t ROW_REFRESH = 1;
constexpr int32_t COMMAND_ROWS = 2;

bool In(int32_t v, int32_t first, int32_t last) { return v >= first && v <= last; }

bool Generic_device_selected(const DIMS_VECTOR& s)
{
    // The range tests stand before the database reads because the selection's numbers index those
    // parameters; && stops at the first one out of range.
    switch (Db_getval(list_class)) {
    case CLASS_CIRCUIT:
        return In(s[DK_SG], 1, dim_kind[DK_SG].count) && In(s[DK_CT], 1, dim_kind[DK_CT].count) &&
               Db_getval(rfct_type, s[DK_SG], s[DK_CT]) == CIRCUIT_GENERIC;
    case CLASS_RACK:
        return In(s[DK_RK], 1, dim_kind[DK_RK].count) && Db_getval(refr_type_of_rack, s[DK_RK]) == RACK_GENERIC;
    case CLASS_HVAC:
        return In(s[DK_AH], 1, dim_kind[DK_AH].count) && Db_getval(hvac_cntl_mthd, s[DK_AH]) == HVAC_GENERIC;
    default:
        return false;
    }
}
}  // namespace

int32_t Dyn_gn_alarm_select(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t first_row,
                            int32_t)
{
    int32_t n = first_row < 0 ? 0 : first_row;
    if (!selection || !rows || !Generic_device_selected(*selection))
        return n;
    const int32_t node = (*selection)[DK_OCTL];
    if (!In(node, 1, GN_NODES))
        return n;
    const int32_t slot = Db_getval(octl_generic_file_idx, DB_IDX_POINT, node);
    const DEVICE_SLOT_ALARMS* alarms = In(slot, 1, SLOT_LAST) ? Dev_slot_alarms(slot) : nullptr;
    if (!alarms || alarms->alarm_count <= GN_ALARM_SELECT_MIN)
        return n;
    const ITEM_PUT_FN entry_put = web_catalogue ? web_catalogue->alarm_list_entry_put : nullptr;
    const ITEM_PUT_FN clear_put = web_catalogue ? web_catalogue->alarm_list_clear_put : nullptr;
    const ITEM_PUT_FN fill_put = web_catalogue ? web_catalogue->alarm_list_fill_put : nullptr;

    // The alarms below both the list in use and the device's own count.
    int32_t count = Db_getval(list_count);
    if (count > alarms->alarm_count)
        count = alarms->alarm_count;
    if (count < 0)
        count = 0;
    // The page comes from the client: one outside the list shows the first.
    const int32_t total = Db_getval(list_count) + COMMAND_ROWS;
    // Rounds up: with list_count 250 the total is 252 and gives (252 + 99) / 100 = 3 pages. Page 2
    // then covers alarm indexes 200 to 299, and the row loop stops at count.
    const int32_t pages = total > GN_ALARMS_PER_PAGE ? (total + GN_ALARMS_PER_PAGE - 1) / GN_ALARMS_PER_PAGE : 1;
    int32_t page = g_iPageNum;
    if (page < 0 || page >= pages)
        page = 0;
    int32_t first = 0, last = count - 1;
    if (total > GN_ALARMS_PER_PAGE) {
        first = page * GN_ALARMS_PER_PAGE;
        last = first + GN_ALARMS_PER_PAGE - 1;
        // The page count is stored in one byte, so it is capped at 255 instead of wrapping.
        g_iMultiPage = static_cast<uint8_t>(pages > UINT8_MAX ? UINT8_MAX : pages);
    }

    if (page == 0) {
        Add_display_row(rows, n++, tab, Phrase_text(FPH_Hide_all), "", "", clear_put, nullptr, 0, 0, DKIND_TEXT, 0,
                        0, 0, 0, ROW_REFRESH, 0, 0.0, 0, 0, 1, selection, 0, COMMAND_ACCESS);
        Add_display_row(rows, n++, tab, Phrase_text(FPH_Default), "", "", fill_put, nullptr, 0, 0, DKIND_TEXT, 0,
                        0, 0, 0, ROW_REFRESH, 0, 0.0, 0, 0, 1, selection, 0, COMMAND_ACCESS);
    }
    const bool user = Db_getval(octl_gn_user_enable) != 0;
    // n starts at first_row, so the limit bounds the row index with the rows before it included.
    for (int32_t j = first; j <= last && j < count && n < ALARM_ROW_LIMIT; ++j) {
        // A hidden alarm takes no row but keeps its number, so a page can show fewer than 100
        // alarms.
        if (Dev_parm_hidden(slot, j + 1))
            continue;
        char label[LABEL_CHARS + 1];
        std::snprintf(label, sizeof label, "%03d %s", static_cast<int>(j + 1), Dev_slot_alarm_text(slot, j, user));
        // The search takes the alarm number counted from 1 but the node counted from 0. A negative
        // result means the alarm is not in the list, and the row then reads Hide.
        const bool shown = Gn_alrm_list_find(j + 1, node - 1) >= 0;
        Add_display_row(rows, n++, tab, label, Phrase_text(shown ? FPH_Show : FPH_Hide), "", entry_put, nullptr, 0,
                        0, DKIND_TEXT, almg_generic_qz2, 0, static_cast<uint16_t>(j + 1), 0, ROW_REFRESH, 0, 0.0, 0,
                        0, 1, selection, 0, ALARM_ACCESS);
    }
    return n;
}
