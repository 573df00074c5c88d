/*
 * Builds the rows of four dynamic web screens: the alarm choice of a generic device, the nodes of
 * an I/O group, and the device-type choices for circuits and for HVAC units. The builders write
 * into the caller's row array and return the index after the last row. For the node list,
 * Dyn_group_node_list reads the group selector, lets Lighting_rows or Meter_rows add their nodes
 * first and then runs Generic_rows on the same counter, so the row limits include what was added
 * before. Slot and dimension numbers are 1-based, and In is the range check in front of table
 * reads.
 */
#include "web/nodes/node_rows.h"

#include "Mmi/phrases.h"
#include "alarm/alarmcfg.h"
#include "db/dbdevslot.h"
#include "db/dbget.h"
#include "db_gen/param_values.h"
#include "db_gen/parm_table.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "db/dbpoint.h"
#include "db_gen/pv.h"
#include "kernel/datetime.h"
#include "web/engine/device_types.h"
#include "web/nodes/comm_rows.h"
#include "web/points/config_rows.h"
#include "web/common/gn_alarm_list.h"
#include "web/engine/item_callbacks.h"

#include <cstdio>

namespace {
// The I/O group selector of an HVAC unit's nodes.
constexpr int32_t IOGROUP_HVAC_UNIT = 5;
// Device slots are numbered 1 to 10. Any other stored value, 0 included, counts as a node without
// a device: the alarm choice adds nothing and the node list shows "not cfg".
constexpr int32_t SLOT_LAST = 10;
// Compared with the row index and not with the number of rows added, so rows in front of first_row
// use up part of the 400.
constexpr int32_t ALARM_ROW_LIMIT = 400;
constexpr uint32_t COMMAND_ACCESS = 0x80001000u;
constexpr uint32_t ALARM_ACCESS = 4096;
constexpr uint8_t ROW_REFRESH = 1;
// The "Hide all" and "Default" rows, which are counted into the length of the list when the pages
// are worked out.
constexpr int32_t COMMAND_ROWS = 2;

// Both ends are included. With a last of 0, as for a dimension without entries, no value passes.
bool In(int32_t v, int32_t first, int32_t last) { return v >= first && v <= last; }

}  // namespace

// Rows are added from first_row on, and an early return hands that index back unchanged, so the
// caller sees that nothing was added.
int32_t Dyn_gn_alarm_select(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t first_row,
                            int32_t)
{
    int32_t n = first_row < 0 ? 0 : first_row;
    if (!selection || !rows || !Alarm_list_is_generic(*selection))
        return n;
    const int32_t node = (*selection)[DK_OCTL];
    if (!In(node, 1, GN_NODES))
        return n;
    // The node record holds the device slot. It is range-checked before Dev_slot_alarms sees it,
    // and an unusable slot ends in the same null test as a slot without alarm data.
    const int32_t slot = Db_getval(octl_generic_file_idx, DB_IDX_POINT, node);
    const DEVICE_SLOT_ALARMS* alarms = In(slot, 1, SLOT_LAST) ? Dev_slot_alarms(slot) : nullptr;
    // A device with exactly GN_ALARM_SELECT_MIN (150) alarms still gets no rows here; the choice
    // starts at 151.
    if (!alarms || alarms->alarm_count <= GN_ALARM_SELECT_MIN)
        return n;
    // Without a web catalogue the three handlers stay null and the rows are still built.
    const ITEM_PUT_FN entry_put = web_catalogue ? web_catalogue->alarm_list_entry_put : nullptr;
    const ITEM_PUT_FN clear_put = web_catalogue ? web_catalogue->alarm_list_clear_put : nullptr;
    const ITEM_PUT_FN fill_put = web_catalogue ? web_catalogue->alarm_list_fill_put : nullptr;

    // The alarms below both the list in use and the device's own count.
    int32_t count = Db_getval(list_count);
    // The smaller of the two counts wins and a negative one becomes 0, so j stays a valid alarm
    // index of this device.
    if (count > alarms->alarm_count)
        count = alarms->alarm_count;
    if (count < 0)
        count = 0;
    // The page comes from the client: one outside the list shows the first.
    const int32_t total = Db_getval(list_count) + COMMAND_ROWS;
    // Rounds up. A list_count of 250 gives a total of 252 and (252 + 99) / 100 = 3 pages; page 2
    // then covers indexes 200 to 299, and the loop below stops at count.
    const int32_t pages = total > GN_ALARMS_PER_PAGE ? (total + GN_ALARMS_PER_PAGE - 1) / GN_ALARMS_PER_PAGE : 1;
    int32_t page = g_iPageNum;
    if (page < 0 || page >= pages)
        page = 0;
    int32_t first = 0, last = count - 1;
    if (total > GN_ALARMS_PER_PAGE) {
        first = page * GN_ALARMS_PER_PAGE;
        last = first + GN_ALARMS_PER_PAGE - 1;
        // The page count is reported in one byte, so it is capped at 255 instead of wrapping. It
        // is left untouched when everything fits on one page.
        g_iMultiPage = static_cast<uint8_t>(pages > UINT8_MAX ? UINT8_MAX : pages);
    }

    // The two commands act on the whole list, so they stand in front of the alarms on the first
    // page and are not repeated on later ones.
    if (page == 0) {
        Add_display_row(rows, n++, tab, Phrase_text(FPH_Hide_all), "", "", clear_put, nullptr, 0, 0, DKIND_TEXT, 0,
                        0, 0, 0, ROW_REFRESH, 0, 0.0, 0, 0, 1, selection, 0, COMMAND_ACCESS);
        Add_display_row(rows, n++, tab, Phrase_text(FPH_Default), "", "", fill_put, nullptr, 0, 0, DKIND_TEXT, 0,
                        0, 0, 0, ROW_REFRESH, 0, 0.0, 0, 0, 1, selection, 0, COMMAND_ACCESS);
    }
    const bool user = Db_getval(octl_gn_user_enable) != 0;
    // j is the 0-based alarm index. The alarm number in the label and in the row is j + 1.
    for (int32_t j = first; j <= last && j < count && n < ALARM_ROW_LIMIT; ++j) {
        // Hidden parameters are skipped without renumbering the others, so a page can hold fewer
        // rows than its range covers.
        if (Dev_parm_hidden(slot, j + 1))
            continue;
        char label[LABEL_CHARS + 1];
        // Index bases differ between these calls: the text is looked up by the 0-based j, while
        // the hidden check and the list search take j + 1, and the search takes the node 0-based.
        // Index 6 is labelled "007" followed by its text.
        std::snprintf(label, sizeof label, "%03d %s", static_cast<int>(j + 1), Dev_slot_alarm_text(slot, j, user));
        const bool shown = Gn_alrm_list_find(j + 1, node - 1) >= 0;
        Add_display_row(rows, n++, tab, label, Phrase_text(shown ? FPH_Show : FPH_Hide), "", entry_put, nullptr, 0,
                        0, DKIND_TEXT, almg_generic_qz2, 0, static_cast<uint16_t>(j + 1), 0, ROW_REFRESH, 0, 0.0, 0,
                        0, 1, selection, 0, ALARM_ACCESS);
    }
    return n;
}

namespace {
// Goes into index1 of rows whose field belongs to a node, with the node's point number in index2.
// Rows that start a locate request for a panel or meter put that unit's number straight into
// index1 instead.
constexpr uint16_t POINT_MARKER = 0xFFFC;
constexpr int32_t ADDRESS_MAX = 65096;
// The lists end silently at these row counts.
constexpr int32_t PANEL_ROW_LIMIT = 399;
// Tested once per node, before its rows are added. A node adds up to five rows (name, address,
// locate, download, upload), so one that starts at 395 ends at 400.
constexpr int32_t GENERIC_ROW_LIMIT = 396;
constexpr int32_t TYPE_ROW_LIMIT = 400;
constexpr uint32_t LIGHTING_ACCESS = 16;
constexpr uint32_t METER_ACCESS = 32;
constexpr uint32_t NODE_NAME_ACCESS = 32;
constexpr uint32_t NODE_ACCESS = 4;
constexpr uint32_t HVAC_NODE_ACCESS = 8;
constexpr uint32_t DEVICE_TYPE_ACCESS = 4;
constexpr uint8_t LIGHTING_REFRESH = 33;
constexpr uint8_t METER_REFRESH = 11;
constexpr uint8_t NODE_REFRESH = 129;
constexpr uint8_t HVAC_REFRESH = 65;
// Passed on as the editable value of the generic name and address rows when the selected group is
// not HVAC, lighting or meter; those three use 1.
constexpr uint8_t EDIT_OTHER_GROUP = 4;
// The row codes of the device-type choices.
constexpr uint16_t DEVICE_ROWS_CIRCUITS = 0;
constexpr uint16_t DEVICE_ROWS_HVAC = 2;
constexpr int32_t DATE_LAYOUT = 15;
constexpr size_t NODE_TEXT_SIZE = 64;



// out must hold NODE_TEXT_SIZE bytes, because the last of them is written here whatever the length
// of the name. Clearing the first byte leaves an empty name when the get writes nothing.
void Node_name(char* out, int32_t node)
{
    out[0] = '\0';
    Db_gets(out, octl_name, DB_IDX_POINT, node);
    out[NODE_TEXT_SIZE - 1] = '\0';
}

// The name row of a panel, channel module or meter node.
void Name_row(FIELD_CTX* rows, int32_t* n, const TAB_DEF* tab, DIMS_VECTOR* selection, int32_t node,
              uint8_t refresh, uint32_t access)
{
    char name[NODE_TEXT_SIZE];
    Node_name(name, node);
    Add_named_row(rows, n, tab, selection,
                 DISPLAY_ROW{.label = name, .value = name, .put = Put_field_value_plain, .pnum = octl_name,
                          .index1 = POINT_MARKER, .index2 = static_cast<uint16_t>(node), .editable = 1,
                          .refresh = refresh, .access = access});
}

// Adds the panels first and the channel modules after them, using the same list buffer for both
// passes.
void Lighting_rows(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t* n)
{
    const WEB_NODE_ROW_CALLBACKS& cb = web_node_row_callbacks;
    uint8_t list[PTLIST_SIZE];
    char text[NODE_TEXT_SIZE];
    // Byte 0 of the list is its length and the point numbers follow from byte 1, so an empty group
    // skips the loop.
    Dyn_point_list_by_group(list, BDPT_KIND_LP, selection);
    for (int32_t q = 1; q <= list[0] && *n < PANEL_ROW_LIMIT; ++q) {
        const int32_t p = list[q];
        Name_row(rows, n, tab, selection, p, LIGHTING_REFRESH, LIGHTING_ACCESS);
        const int32_t a = Db_getval(dbsy_octl_lp_bdpt_num, DB_IDX_POINT, p);
        std::snprintf(text, sizeof text, "%d", static_cast<int>(a));
        // The locate request takes the panel's own number (not its place in the list).
        Add_named_row(rows, n, tab, selection,
                     DISPLAY_ROW{.label = Phrase_text(FPH_Address_), .value = text, .put = cb.lp_locate,
                              .kind = DKIND_POINT, .pnum = dbsy_octl_lp_bdpt_num, .index1 = static_cast<uint16_t>(p),
                              .refresh = LIGHTING_REFRESH, .ival = a, .max = ADDRESS_MAX, .indent = 1,
                              .access = LIGHTING_ACCESS});
    }
    Dyn_point_list_by_group(list, BDPT_KIND_CH, selection);
    for (int32_t q = 1; q <= list[0] && *n < PANEL_ROW_LIMIT; ++q) {
        const int32_t p = list[q];
        Name_row(rows, n, tab, selection, p, LIGHTING_REFRESH, LIGHTING_ACCESS);
        const int32_t a = Db_getval(dbsy_octl_ch_bdpt_num, DB_IDX_POINT, p);
        std::snprintf(text, sizeof text, "%d", static_cast<int>(a));
        // Unlike the panel's address above, this one is edited in place: the row is editable and
        // its put stores the value, where the panel row starts a locate request.
        Add_named_row(rows, n, tab, selection,
                     DISPLAY_ROW{.label = Phrase_text(FPH_Address_), .value = text, .put = Put_field_value_plain,
                              .kind = DKIND_POINT, .pnum = dbsy_octl_ch_bdpt_num, .index1 = POINT_MARKER,
                              .index2 = static_cast<uint16_t>(p), .editable = 1, .refresh = LIGHTING_REFRESH,
                              .ival = a, .max = ADDRESS_MAX, .indent = 1, .access = LIGHTING_ACCESS});
    }
}

void Meter_rows(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t* n)
{
    const WEB_NODE_ROW_CALLBACKS& cb = web_node_row_callbacks;
    uint8_t list[PTLIST_SIZE];
    char text[NODE_TEXT_SIZE];
    Dyn_point_list_by_group(list, BDPT_KIND_EM, selection);
    for (int32_t q = 1; q <= list[0] && *n < PANEL_ROW_LIMIT; ++q) {
        const int32_t p = list[q];
        // The meter number behind the node is read from a 0-based table, hence p - 1. A node or
        // meter number out of range becomes m = 0, which stands for no known meter.
        int32_t m = In(p, 1, dim_kind[DK_OCTL].count) ? pv::boot_octl_dim1(p - 1) : 0;
        if (!In(m, 1, dim_kind[DK_EM].count))
            m = 0;
        // With no known meter the type is not read from the database; the node is listed as a watt
        // node.
        const EMON_IS_AN_EMON emon = m ? Db_getval_of<emon_is_an_emon>(m) : EMON_IS_AN_EMON_WATT_NODE;
        // Pulse meters are served by another kind of node; WN Plus meters may have a link of their own.
        if (emon == EMON_IS_AN_EMON_PULSE)
            continue;
        const int32_t a = Db_getval(dbsy_octl_em_bdpt_num, DB_IDX_POINT, p);
        std::snprintf(text, sizeof text, "%d", static_cast<int>(a));
        // A nonzero communication type reduces the meter to one editable address row, and the
        // continue skips its name, locate and initialise rows. m cannot be 0 here, since that case
        // was given the watt-node type above.
        if (emon == EMON_IS_AN_EMON_WN_PLUS && Db_getval(emon_wnp_comm_type, m) != 0) {
            Add_named_row(rows, n, tab, selection,
                         DISPLAY_ROW{.label = Phrase_text(FPH_Address_), .value = text, .put = Put_field_value_plain,
                                  .kind = DKIND_POINT, .pnum = dbsy_octl_em_bdpt_num, .index1 = POINT_MARKER,
                                  .index2 = static_cast<uint16_t>(p), .editable = 1, .ival = a, .max = ADDRESS_MAX,
                                  .indent = 1, .access = METER_ACCESS});
            continue;
        }
        Name_row(rows, n, tab, selection, p, METER_REFRESH, METER_ACCESS);
        // The locate request is given the meter number m, not the node's point number. An address
        // of 0 means that the device has not been located.
        Add_named_row(rows, n, tab, selection,
                     DISPLAY_ROW{.label = Phrase_text(FPH_Press_to_locate),
                              .value = Phrase_text(a != 0 ? FPH_Device_found : FPH_Device_not_located),
                              .put = cb.em_locate, .kind = DKIND_POINT, .pnum = dbsy_octl_em_bdpt_num,
                              .index1 = static_cast<uint16_t>(m), .refresh = METER_REFRESH, .ival = a,
                              .max = ADDRESS_MAX, .indent = 1, .access = METER_ACCESS});
        // Initialising is offered once the meter has an address; until then the row is left out.
        if (a != 0)
            Add_named_row(rows, n, tab, selection,
                         DISPLAY_ROW{.label = Phrase_text(FPH_Press_to_initialize), .value = " ",
                                  .put = web_meter_row_callbacks.reset_totals, .index2 = static_cast<uint16_t>(m),
                                  .max = ADDRESS_MAX, .indent = 1, .access = METER_ACCESS});
    }
}

// The download or upload state of a generic node: empty when never done, "Fail", or its time.
void Transfer_text(char* out, size_t size, int32_t time, int32_t status)
{
    out[0] = '\0';
    // Tested before the status, because a transfer that was never done may also have status 0 and
    // must not show as failed.
    if (time == 0)
        return;
    if (status == 0) {
        std::snprintf(out, size, "%s", Phrase_text(FPH_Fail));
        return;
    }
    // When the seconds cannot be converted, out keeps the empty text set at the start.
    DATE_TIME dt{};
    if (Seconds_to_time(&dt, static_cast<uint32_t>(time)) == 0)
        Format_date_time(out, size, &dt, DATE_LAYOUT, pv::syst_mmiunits_date(), pv::syst_mmiunits_time());
}

// A nonzero hvac_unit changes the name row, the refresh and access values, and adds the locate
// row. Download and upload rows are added in both modes.
void Generic_rows(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t* n, uint8_t editable,
                  int32_t hvac_unit)
{
    const WEB_NODE_ROW_CALLBACKS& cb = web_node_row_callbacks;
    const bool h = hvac_unit != 0;
    uint8_t list[PTLIST_SIZE];
    Dyn_point_list_by_group(list, BDPT_KIND_GN, selection);
    for (int32_t q = 1; q <= list[0] && *n < GENERIC_ROW_LIMIT; ++q) {
        const int32_t p = list[q];
        const auto node = static_cast<uint16_t>(p);
        // device keeps "not cfg" unless a valid slot supplies a name. title has room for both
        // texts of up to 63 characters, the space between them and the terminator: 128 of its 130
        // bytes.
        char name[NODE_TEXT_SIZE], device[NODE_TEXT_SIZE] = "not cfg", title[NODE_TEXT_SIZE * 2 + 2];
        Node_name(name, p);
        const int32_t slot = Db_getval(octl_generic_file_idx, DB_IDX_POINT, p);
        if (In(slot, 1, SLOT_LAST)) {
            Db_gets(device, octl_generic_device_name, slot);
            device[NODE_TEXT_SIZE - 1] = '\0';
        }
        std::snprintf(title, sizeof title, "%s %s", name, device);
        // For an HVAC unit the name row edits the unit's name instead of the node's, so several
        // nodes in the list show and change the same name. The node's own name remains visible in
        // the title.
        if (h) {
            char unit[NODE_TEXT_SIZE] = "", label[NODE_TEXT_SIZE * 2 + 2];
            Db_gets(unit, hvac_unit_name, hvac_unit);
            unit[NODE_TEXT_SIZE - 1] = '\0';
            std::snprintf(label, sizeof label, "%s %s", unit, device);
            Add_named_row(rows, n, tab, selection,
                         DISPLAY_ROW{.label = label, .value = unit, .title = title, .put = Put_field_value_plain,
                                  .pnum = hvac_unit_name, .index1 = static_cast<uint16_t>(hvac_unit), .index2 = node,
                                  .editable = editable, .refresh = HVAC_REFRESH, .access = NODE_NAME_ACCESS});
        } else {
            Add_named_row(rows, n, tab, selection,
                         DISPLAY_ROW{.label = title, .value = name, .title = title, .put = Put_field_value_plain,
                                  .pnum = octl_name, .index1 = POINT_MARKER, .index2 = node, .editable = editable,
                                  .refresh = NODE_REFRESH, .access = NODE_NAME_ACCESS});
        }
        const uint32_t access = h ? HVAC_NODE_ACCESS : NODE_ACCESS;
        const int32_t a = Db_getval(dbsy_octl_gn_bdpt_num, DB_IDX_POINT, p);
        char text[NODE_TEXT_SIZE];
        std::snprintf(text, sizeof text, "%d", static_cast<int>(a));
        Add_named_row(rows, n, tab, selection,
                     DISPLAY_ROW{.label = Phrase_text(FPH_Address_), .value = text, .title = title,
                              .put = Put_field_value_plain, .kind = DKIND_POINT, .pnum = dbsy_octl_gn_bdpt_num,
                              .index1 = POINT_MARKER, .index2 = node, .editable = editable,
                              .refresh = h ? HVAC_REFRESH : NODE_REFRESH, .ival = a, .max = ADDRESS_MAX,
                              .indent = 1, .access = access});
        // A locate request needs an address to go to, so a node at address 0 gets no locate row.
        if (h && a != 0)
            Add_named_row(rows, n, tab, selection,
                         DISPLAY_ROW{.label = Phrase_text(FPH_Locate), .put = cb.hvac_locate, .index2 = node,
                                  .indent = 1, .access = HVAC_NODE_ACCESS});
        Transfer_text(text, sizeof text, Db_getval(octl_init_time, DB_IDX_POINT, p),
                      Db_getval(octl_init_status, DB_IDX_POINT, p));
        Add_named_row(rows, n, tab, selection,
                     DISPLAY_ROW{.label = Phrase_text(FPH_Download), .value = text, .put = cb.node_init,
                              .index2 = node, .indent = 1, .access = access});
        Transfer_text(text, sizeof text, Db_getval(octl_upload_time, DB_IDX_POINT, p),
                      Db_getval(octl_upload_status, DB_IDX_POINT, p));
        Add_named_row(rows, n, tab, selection,
                     DISPLAY_ROW{.label = Phrase_text(FPH_Upload), .value = text, .put = cb.node_upload,
                              .index2 = node, .indent = 1, .access = access});
    }
}
}  // namespace

// Without a selection or a row array there is nothing to build and the result is 0.
int32_t Dyn_group_node_list(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t, int32_t)
{
    int32_t n = 0;
    if (!selection || !rows)
        return n;
    uint8_t editable = 1;
    int32_t hvac_unit = 0;
    switch ((*selection)[DK_KRCFG]) {
    case IOGROUP_HVAC_UNIT: {
        // The unit counts only when it is in range and its control method is generic. Otherwise
        // hvac_unit stays 0 and the generic nodes are listed by their own names.
        const int32_t unit = (*selection)[DK_AH];
        if (In(unit, 1, dim_kind[DK_AH].count) && Db_getval_of<hvac_cntl_mthd>(unit) == HVAC_CNTL_MTHD_GENERIC)
            hvac_unit = unit;
        break;
    }
    case IOGROUP_LIGHTING:
        Lighting_rows(tab, selection, rows, &n);
        break;
    case IOGROUP_METER:
        Meter_rows(tab, selection, rows, &n);
        break;
    default:
        editable = EDIT_OTHER_GROUP;
        break;
    }
    // Runs for every selector and continues at n. Panel or meter rows already added count towards
    // GENERIC_ROW_LIMIT, so a long list in front can leave no room for generic nodes.
    Generic_rows(tab, selection, rows, &n, editable, hvac_unit);
    return n;
}

int32_t Dyn_circuit_device_types(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t, int32_t)
{
    int32_t n = 0;
    if (!selection || !rows)
        return n;
    const int32_t g = (*selection)[DK_SG];
    if (!In(g, 1, dim_kind[DK_SG].count))
        return n;
    const WEB_NODE_ROW_CALLBACKS& cb = web_node_row_callbacks;
    int32_t circuits = Db_getval(rfct_num_of_circuits, g);
    // The stored count is held to the size of the dimension, because c is used as a circuit index.
    // A count of 0 or less gives no rows.
    if (circuits > dim_kind[DK_CT].count)
        circuits = dim_kind[DK_CT].count;
    for (int32_t c = 1; c <= circuits && n < TYPE_ROW_LIMIT; ++c) {
        // The texts are read on a copy of the selection: their gets select the circuit in it.
        DIMS_VECTOR scratch_selection = *selection;
        FIELD_CTX label{}, value{};
        // The callbacks read their position from the field context: the suction group in width and
        // the circuit in index2.
        label.width = value.width = static_cast<uint8_t>(g);
        label.index2 = value.index2 = static_cast<uint16_t>(c);
        label.selection = value.selection = &scratch_selection;
        // Without this callback the label stays empty, as the context starts zeroed; the row is
        // added all the same.
        if (cb.circuit_name)
            cb.circuit_name(&label);
        Get_circuit_type_text(&value);
        label.value_raw[VALUE_RAW_SIZE - 1] = value.value_raw[VALUE_RAW_SIZE - 1] = '\0';
        Add_display_row(rows, n, tab, label.value_raw, value.value_raw, "", cb.device_type_evap,
                        Build_device_type_options, 0, 0, DKIND_LIST_CB, DEVICE_ROWS_CIRCUITS, 0,
                        static_cast<uint16_t>(c), 1, NODE_REFRESH, value.ival, 0.0, 0, 0, 0, selection, 0,
                        DEVICE_TYPE_ACCESS);
        // Group and circuit are stored once the row has been filled, in the same fields that the
        // two text contexts use. n must move on after this, or the values would land in the next
        // row.
        rows[n].width = static_cast<uint8_t>(g);
        rows[n].index2 = static_cast<uint16_t>(c);
        ++n;
    }
    return n;
}

// Unlike the circuit list, this one accepts a null selection, since it shows every unit and not
// those of a selected group.
int32_t Dyn_hvac_device_types(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t, int32_t)
{
    int32_t n = 0;
    if (!rows)
        return n;
    const WEB_NODE_ROW_CALLBACKS& cb = web_node_row_callbacks;
    int32_t units = Db_getval(hvac_num_of_ahu);
    // Keeps u a valid unit index when the stored count is larger than the dimension.
    if (units > dim_kind[DK_AH].count)
        units = dim_kind[DK_AH].count;
    for (int32_t u = 1; u <= units && n < TYPE_ROW_LIMIT; ++u) {
        // Made afresh for each unit, so whatever the text callbacks change in the selection
        // reaches neither the caller nor the next unit.
        DIMS_VECTOR scratch_selection = selection ? *selection : DIMS_VECTOR{};
        FIELD_CTX label{}, value{};
        label.index2 = value.index2 = static_cast<uint16_t>(u);
        label.selection = value.selection = &scratch_selection;
        if (cb.hvac_unit_name)
            cb.hvac_unit_name(&label);
        Get_hvac_unit_type_text(&value);
        // Forces an end on both texts before they are passed on as strings, even if a callback
        // filled the whole buffer.
        label.value_raw[VALUE_RAW_SIZE - 1] = value.value_raw[VALUE_RAW_SIZE - 1] = '\0';
        Add_display_row(rows, n++, tab, label.value_raw, value.value_raw, "", cb.device_type_hvac,
                        Build_device_type_options, 0, 0, DKIND_LIST_CB, DEVICE_ROWS_HVAC, 0, static_cast<uint16_t>(u),
                        1, HVAC_REFRESH, value.ival, 0.0, 0, 0, 0, selection, 0, DEVICE_TYPE_ACCESS);
    }
    return n;
}
