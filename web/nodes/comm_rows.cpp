/*
 * Builds the display rows for node status, node selection, duplicate addresses, network devices,
 * I/O modules and communication alarms. Each Dyn_ function fills the caller's row buffer and
 * returns the number of rows; without a buffer it returns 0, though some still record the display
 * mode first. Most gather nodes with points into a NODE_LIST, have List_line format the header and
 * each entry, and add the lines as rows. The alarm lists send each entry through Alarm_rows, which
 * adds editable rows. Several functions keep their list in static storage, so a function must not
 * be entered again while it is still running.
 */
#include "web/nodes/comm_rows.h"

#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/duplist.h"
#include "format/bdpt_entry.h"
#include "web/engine/item_callbacks.h"
#include "format/line_formats.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// The callbacks start out empty, so the selection rows have no action until
// Web_set_node_row_callbacks has been called.
WEB_NODE_ROW_CALLBACKS web_node_row_callbacks{};
WEB_METER_ROW_CALLBACKS web_meter_row_callbacks{};

// The whole structure is copied, so the caller's own need not outlive the call. A field left empty
// replaces an earlier callback.
void Web_set_node_row_callbacks(const WEB_NODE_ROW_CALLBACKS& callbacks) { web_node_row_callbacks = callbacks; }
void Web_set_meter_row_callbacks(const WEB_METER_ROW_CALLBACKS& callbacks) { web_meter_row_callbacks = callbacks; }

namespace {
// Puts both callback sets back to empty. After a reset they have to be set again before the
// selection lists offer working rows.
void Node_row_callbacks_reset()
{
    web_node_row_callbacks = WEB_NODE_ROW_CALLBACKS{};
    web_meter_row_callbacks = WEB_METER_ROW_CALLBACKS{};
}
const RESET_REGISTRATION reset_entry{RESET_RANK_WEB, "web/nodes/comm_rows", Node_row_callbacks_reset};

// Text lines, headers and status rows carry NODE_ACCESS; the alarm level and action rows carry
// ALARM_ACCESS. The headers of the alarm lists come from Add_line and so stay at the node level.
constexpr uint32_t NODE_ACCESS = 1;
constexpr uint32_t ALARM_ACCESS = 4096;
// The node lists stop adding entries once the row index passes this.
constexpr int32_t LIST_ROW_LIMIT = 400;

// Counting sets of dbsy_point_count (1 every point, 2 the controller's own) and the kinds of
// module sub-modules and of module nodes.
constexpr int32_t SET_ALL = 1, SET_OWN = 2;
// Modules are listed once per sub-module, controllers once per node with the fixed board number
// CONTROLLER_BOARD.
constexpr BDPT_KIND KIND_MODULE = BDPT_KIND_RCO, KIND_CONTROLLER = BDPT_KIND_CTL;
constexpr int32_t MODULE_NODES = 99, CONTROLLER_NODES = 199, CONTROLLER_BOARD = 10;
constexpr int32_t CAL_NODES = DIM_SIZE_CALPT;

// Node selection list modes (syst_init_stat_display), and the columns they drop.
constexpr int32_t MODE_STATUS = 0, MODE_INIT = 1, MODE_ALL = 2, MODE_UPLOAD = 3;
// Characters cut from the front of a formatted line in the selection lists. Header and entries
// lose the same number, which keeps their columns in line.
constexpr size_t SELECT_LINE_SKIP = 10;

// The network device list: subnet 18, the search key's length, the device list's slots.
constexpr int32_t SUBNET_DEVICES = 18;
// Only this many characters of the "id_version" key are compared, so two keys that first differ in
// character 14 count as the same model.
constexpr size_t KEY_CHARS = 13;
constexpr int32_t SLOT_FIRST = 1, SLOT_LAST = 10;
constexpr size_t ID_SIZE = 16, VERSION_SIZE = 8, NAME_SIZE = 24, FILE_SIZE = 24;

// An I/O module's status record: answered sub-modules (first word), state, command, error,
// installed count and the mark of a module that does not answer.
constexpr int32_t STATUS_SIZE = 12;
constexpr int32_t STATUS_STATE = 6, STATUS_COMMAND = 7, STATUS_ERROR = 8, STATUS_INSTALLED = 10,
                  STATUS_SILENT = 11;
// A module whose mark byte has this value shows "**" in every cell of the grid, whatever its
// answer bits say.
constexpr uint8_t SILENT = 255;
constexpr int32_t NODE_SUBNET_MODULES = 16;
// Value of ndb_node_to_idx at which the module grid takes an address to have no node behind it.
constexpr int32_t NO_NODE_INDEX = 255;

// Communication alarm levels and their actions.
constexpr int32_t LEVEL_LOG_ONLY = 1;
constexpr int32_t LEVEL_MAX = 255;
constexpr int32_t ACTION_MIN = 1, ACTION_MAX = 8;

constexpr size_t TEXT_SIZE = 96;

// Both ends belong to the range, so In(1, 1, 99) and In(99, 1, 99) are true.
bool In(int32_t v, int32_t first, int32_t last) { return v >= first && v <= last; }
const char* Ph(MMI_ID phrase) { return Phrase_text(phrase); }

// A line of text: a blank value, seen at the node access level.
void Add_line(FIELD_CTX* rows, int32_t* n, const TAB_DEF* tab, DIMS_VECTOR* selection, const char* label)
{
    Add_named_row(rows, n, tab, selection, DISPLAY_ROW{.label = label, .value = " ", .access = NODE_ACCESS});
}

// A node list: entries as the line formatter reads them (node, board, point, kind).
struct NODE_LIST {
    BDPT_LIST_ENTRY e[NODE_LIST_MAX];
    int32_t count = 0;
};

// A full list drops further entries without a word, so count never passes NODE_LIST_MAX. The
// numbers are stored in single bytes; the largest node number used here, 199, fits.
void Append(NODE_LIST& list, BDPT_KIND kind, int32_t node, int32_t board, int32_t point)
{
    if (list.count >= NODE_LIST_MAX)
        return;
    BDPT_LIST_ENTRY& e = list.e[list.count++];
    // The lists are static and reused, so the slot is cleared first; otherwise fields of an entry
    // from an earlier call would remain.
    e = BDPT_LIST_ENTRY{};
    e.index[0] = static_cast<uint8_t>(node);
    e.index[1] = static_cast<uint8_t>(board);
    e.index[2] = static_cast<uint8_t>(point);
    e.kind = kind;
}

// The point counts of the inventory are kept by the kind's number.
int32_t Point_count(int32_t set, BDPT_KIND kind, int32_t node)
{
    // Callers count sets and nodes from 1, the stored table from 0. SET_OWN with node 5 reads set
    // 1, node 4.
    return pv::dbsy_point_count(set - 1, kind, node - 1);
}
int32_t Module_count(int32_t set, int32_t board, int32_t node)
{
    // Here the board is shifted as well: SET_OWN, board 3, node 7 reads set 1, board 2, node 6.
    return pv::dbsy_point_count_mod(set - 1, board - 1, node - 1);
}

// The nodes of one kind that have points.
void Collect_kind(NODE_LIST& list, BDPT_KIND kind)
{
    // Board and point stay 0 because these entries stand for the whole node.
    for (int32_t j = 1; j <= POINT_KIND_DEF[kind].count; ++j)
        if (Point_count(SET_ALL, kind, j) != 0)
            Append(list, kind, j, 0, 0);
}

// The sub-modules of every module node.
void Collect_modules(NODE_LIST& list)
{
    for (int32_t j = 1; j <= MODULE_NODES; ++j) {
        if (Point_count(SET_ALL, KIND_MODULE, j) == 0)
            continue;
        // A module with points on sub-modules 1 and 3 gives two entries, (node, 1) and (node, 3).
        // A sub-module without points gives none.
        for (int32_t b = 1; b <= MODULE_SUBMODULES; ++b)
            if (Module_count(SET_ALL, b, j) != 0)
                Append(list, KIND_MODULE, j, b, 0);
    }
}

// Modules, controllers, then every node kind.
void Collect_full(NODE_LIST& list)
{
    // The order matters beyond looks: an entry's position goes into index2 of its row, so
    // inserting or moving a group changes the entry each later index2 refers to.
    Collect_modules(list);
    for (int32_t j = 1; j <= CONTROLLER_NODES; ++j)
        if (Point_count(SET_ALL, KIND_CONTROLLER, j) != 0)
            Append(list, KIND_CONTROLLER, j, CONTROLLER_BOARD, 0);
    for (const BDPT_KIND k : Bdpt_kinds(BDPT_KIND_OI, BDPT_KIND_LAST))
        Collect_kind(list, k);
}

void List_line(char* out, size_t size, const NODE_LIST& list, int32_t entry, bool full)
{
    // Entry -1 asks for the header line, 0 and above for the line of that one entry. The whole
    // list is passed each time, so it must be complete before the header is formatted.
    Format_point_list_line(out, size, list.e, list.count, full, false, 0, entry < 0 ? 0 : 1, entry, true);
}

// Common body of the upload, init and all lists. MODE_ALL shows every kind as plain status lines;
// the other modes take only the GN nodes and add the command rows and a selected mark per node.
int32_t Node_select_rows(int32_t mode, const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows)
{
    int32_t n = 0;
    // Recorded ahead of the buffer check, so a call that only passes null still switches the
    // display mode.
    pv::syst_init_stat_display() = static_cast<uint8_t>(mode);
    if (!rows)
        return n;
    // One list serves all modes, so the count is set back on each call.
    static NODE_LIST list;
    list.count = 0;
    if (mode == MODE_ALL)
        Collect_full(list);
    else
        Collect_kind(list, BDPT_KIND_GN);
    const WEB_NODE_ROW_CALLBACKS& cb = web_node_row_callbacks;
    const bool select = mode != MODE_ALL;
    // In MODE_ALL these keep their empty values: the rows have no action, and list_pnum is not
    // read because the test for a chosen entry stops at select.
    ITEM_PUT_FN entry_put = nullptr;
    uint16_t list_pnum = 0;
    if (select) {
        const bool upload = mode == MODE_UPLOAD;
        ITEM_PUT_FN fill = upload ? cb.fill_upload_list : cb.fill_init_list;
        Add_named_row(rows, &n, tab, selection,
            DISPLAY_ROW{.label = Ph(upload ? FPH_Press_to_upload_from_selection : FPH_Press_to_download_to_selection),
                .value = "", .put = upload ? cb.upload_all : cb.init_all, .refresh = 1, .access = NODE_ACCESS});
        // Select all and deselect all use the same fill callback. They are told apart by index2,
        // which only the deselect row sets, to 1.
        Add_named_row(rows, &n, tab, selection,
            DISPLAY_ROW{.label = Ph(FPH_Press_to_select_all), .value = "", .put = fill, .refresh = 1, .indent = 2,
                        .access = NODE_ACCESS});
        Add_named_row(rows, &n, tab, selection,
            DISPLAY_ROW{.label = Ph(FPH_Press_to_deselect_all), .value = "", .put = fill, .index2 = 1, .refresh = 1,
                .indent = 2, .access = NODE_ACCESS});
        Add_named_row(rows, &n, tab, selection, DISPLAY_ROW{.label = " ", .value = "", .access = NODE_ACCESS});
        entry_put = upload ? cb.upload_list_entry : cb.init_list_entry;
        list_pnum = upload ? octl_upload_list : octl_init_list;
    }
    // The selection modes still return their command rows when there is no GN node; only the
    // header and the entries are left out.
    if (list.count == 0)
        return n;
    char line[TEXT_SIZE];
    // A line shorter than the cut is shown whole, so the pointer never passes its end. The result
    // points into the line buffer and holds only until the next List_line call.
    const auto shown = [&](const char* text) { return select && std::strlen(text) >= SELECT_LINE_SKIP ? text + SELECT_LINE_SKIP : text; };
    List_line(line, sizeof line, list, -1, true);
    Add_named_row(rows, &n, tab, selection,
                  DISPLAY_ROW{.label = shown(line), .value = select ? Ph(FPH_Select) : " ", .refresh = 0,
                              .access = NODE_ACCESS});
    // The limit is tested before a row is added. With four command rows and the header, the first
    // entry meets n = 5 and the last one n = 400, which makes room for 396 entries.
    for (int32_t m = 0; m < list.count && n <= LIST_ROW_LIMIT; ++m) {
        List_line(line, sizeof line, list, m, true);
        const int32_t node = list.e[m].index[0];
        // The selection is stored by list position and not by node number: entry m is at index m +
        // 1. Positions past the DK_OCTL dimension are not looked up and show as not selected.
        const bool chosen = select && In(m + 1, 1, dim_kind[DK_OCTL].count) &&
                            Db_getval(list_pnum, DB_IDX_POINT, m + 1) != 0;
        // index1 carries the node number in the selection lists and 0 in the full list; index2 is
        // the position counted from 0.
        Add_named_row(rows, &n, tab, selection,
            DISPLAY_ROW{.label = shown(line), .value = select ? Ph(chosen ? FPH_Selected : FPH_Not_Selected) : " ",
                .put = entry_put, .pnum = dbsy_node_status, .index1 = static_cast<uint16_t>(select ? node : 0),
                .index2 = static_cast<uint16_t>(m), .refresh = 1, .access = NODE_ACCESS});
    }
    return n;
}

// Installed and configured sub-modules of module m (1-99) and the record behind them.
struct MODULE_STATE {
    uint8_t status[STATUS_SIZE];
    int32_t installed;    // at most MODULE_SUBMODULES, whatever the record says
    int32_t configured;   // sub-modules with points
    int32_t highest;      // the highest sub-module with points
};

MODULE_STATE Module_state(int32_t m)
{
    // Starting from zero matters for the two counters, which the loop below only raises or
    // overwrites.
    MODULE_STATE s{};
    Db_geta(s.status, dbsy_qz2_status, m);
    s.installed = s.status[STATUS_INSTALLED] > MODULE_SUBMODULES ? MODULE_SUBMODULES : s.status[STATUS_INSTALLED];
    // The count and the highest number differ when there are gaps: points on sub-modules 1 and 4
    // give configured 2 and highest 4. Only the controller's own points are looked at.
    for (int32_t b = 1; b <= MODULE_SUBMODULES; ++b)
        if (Module_count(SET_OWN, b, m) != 0) {
            ++s.configured;
            s.highest = b;
        }
    return s;
}

// The alarm row of an entry and, above "Log Only", its action row.
void Alarm_rows(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t* n, const char* line,
                uint16_t level_pnum, uint16_t action_pnum, int32_t i1, int32_t i2)
{
    // An i2 of 0 means the parameter has a single index. The calibration alarms pass (point, 0),
    // the module alarms (node, sub-module), so a real second index has to start at 1.
    const int32_t level = i2 ? Db_getval(level_pnum, i1, i2) : Db_getval(level_pnum, i1);
    const int32_t action = i2 ? Db_getval(action_pnum, i1, i2) : Db_getval(action_pnum, i1);
    const char* text = List_entry_text(LIS_ALARM_ACTION2, level);
    const auto index1 = static_cast<uint16_t>(i1), index2 = static_cast<uint16_t>(i2);
    // ival carries the number behind the text, so the row still has its level when the list has no
    // text for it and the value is shown empty.
    Add_named_row(rows, n, tab, selection,
        DISPLAY_ROW{.label = line, .value = text ? text : "", .put = Put_field_value_plain,
                    .list = LIS_ALARM_ACTION2,
            .kind = DKIND_LIST, .pnum = level_pnum, .index1 = index1, .index2 = index2, .editable = 1,
            .refresh = 1, .ival = level, .min = 0, .max = LEVEL_MAX, .access = ALARM_ACCESS});
    // Levels 0 and 1 end here with one row. A level of 20 goes on to a second row that takes an
    // action from 1 to 8.
    if (level <= LEVEL_LOG_ONLY)
        return;
    char label[TEXT_SIZE], value[TEXT_SIZE];
    std::snprintf(label, sizeof label, "    %s", Ph(FPH_Action));
    std::snprintf(value, sizeof value, "%d", static_cast<int>(action));
    Add_named_row(rows, n, tab, selection,
        DISPLAY_ROW{.label = label, .value = value, .put = Put_field_value_plain, .kind = DKIND_INTEGER,
            .pnum = action_pnum, .index1 = index1, .index2 = index2, .editable = 1, .ival = action,
            .min = ACTION_MIN, .max = ACTION_MAX, .indent = 1, .access = ALARM_ACCESS});
}

void Alarm_header(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t* n)
{
    char label[TEXT_SIZE];
    // Width and precision are equal in the first three columns, so a phrase that is too long is
    // cut and a short one padded, and the columns after it do not move.
    std::snprintf(label, sizeof label, "   %-4.4s   %-7.7s %-21.21s %s", Ph(FPH_Type), Ph(FPH_Address),
                  Ph(FPH_Status), Ph(FPH_Alarm));
    Add_line(rows, n, tab, selection, label);
}

// The alarm rows of every entry of a node list of one kind group (alms_io_comm_*).
void Kind_alarm_rows(const NODE_LIST& list, const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows,
                     int32_t* n)
{
    char line[TEXT_SIZE];
    // An entry can add two rows, so a start at n = 400 may end at 402. The row buffer needs that
    // room above LIST_ROW_LIMIT.
    for (int32_t m = 0; m < list.count && *n <= LIST_ROW_LIMIT; ++m) {
        List_line(line, sizeof line, list, m, false);
        // The alarm parameters are indexed by kind and node. The kind number is raised by 1
        // because the database index counts from 1.
        Alarm_rows(tab, selection, rows, n, line, alms_io_comm_error, alms_io_comm_fail_action, Bdpt_kind_number(list.e[m].kind) + 1,
                   list.e[m].index[0]);
    }
}
}  // namespace

int32_t Dyn_node_comm_list(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t, int32_t)
{
    int32_t n = 0;
    // Set even when no rows are asked for, which takes the display out of a selection mode left by
    // an earlier list.
    pv::syst_init_stat_display() = MODE_STATUS;
    if (!rows)
        return n;
    static NODE_LIST list;
    list.count = 0;
    Collect_full(list);
    if (list.count == 0)
        return n;
    char line[TEXT_SIZE];
    List_line(line, sizeof line, list, -1, true);
    Add_line(rows, &n, tab, selection, line);
    for (int32_t m = 0; m < list.count && n <= LIST_ROW_LIMIT; ++m) {
        List_line(line, sizeof line, list, m, true);
        // Only the list position goes with the row; the node number is not passed on as it is in
        // the selection lists.
        Add_named_row(rows, &n, tab, selection,
            DISPLAY_ROW{.label = line, .value = " ", .pnum = dbsy_node_status, .index2 = static_cast<uint16_t>(m),
                        .refresh = 1, .access = NODE_ACCESS});
    }
    return n;
}

// The three lists below differ only in the mode they pass to Node_select_rows.
int32_t Dyn_node_upload_list(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t, int32_t)
{
    return Node_select_rows(MODE_UPLOAD, tab, selection, rows);
}

int32_t Dyn_node_init_list(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t, int32_t)
{
    return Node_select_rows(MODE_INIT, tab, selection, rows);
}

int32_t Dyn_node_all_list(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t, int32_t)
{
    return Node_select_rows(MODE_ALL, tab, selection, rows);
}

int32_t Dyn_duplicate_node_list(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t, int32_t)
{
    int32_t n = 0;
    if (!rows)
        return n;
    DUP_NODE_ITEM items[DUP_LIST_SIZE];
    int32_t count = 0;
    Find_duplicate_node_addrs(items, &count);
    if (count <= 0)
        return n;
    // Keeps the loop and the formatter inside items, should the search report more duplicates than
    // the array has slots.
    if (count > DUP_LIST_SIZE)
        count = DUP_LIST_SIZE;
    char line[TEXT_SIZE];
    std::snprintf(line, sizeof line, "%-5.5s %-8.8s %-5.5s%-12.12s %-7.7s", Ph(FPH_Type), Ph(FPH_Subnet),
                  Ph(FPH_Node), Ph(FPH_Last_Message), Ph(FPH_Active));
    Add_line(rows, &n, tab, selection, line);
    for (int32_t j = 0; j < count && n <= LIST_ROW_LIMIT; ++j) {
        Format_duplicate_node_line(line, sizeof line, j, items, count);
        Add_named_row(rows, &n, tab, selection,
                      DISPLAY_ROW{.label = line, .value = " ", .index2 = static_cast<uint16_t>(j),
                                  .access = NODE_ACCESS});
    }
    return n;
}

int32_t Dyn_network_device_list(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t, int32_t)
{
    int32_t n = 0;
    if (!rows)
        return n;
    // The entries of subnet 18 ordered by address; equal addresses keep their database order.
    int32_t order[NODE_LIST_MAX];
    int32_t count = 0;
    // The stored node count is held to the DK_NODE dimension, so a count that is too large does
    // not lead past the table.
    const int32_t nodes = std::min<int32_t>(pv::ndb_no_nodes(), dim_kind[DK_NODE].count);
    for (int32_t i = 0; i < nodes && count < NODE_LIST_MAX; ++i) {
        if (pv::ndb_subnet(i) != SUBNET_DEVICES)
            continue;
        // Insertion sort on the addresses. Only a strictly greater address is moved up, which
        // keeps equal ones in order: addresses 5, 3, 5 at nodes 0, 1, 2 give the order 1, 0, 2.
        int32_t at = count++;
        for (; at > 0 && pv::ndb_addr(order[at - 1]) > pv::ndb_addr(i); --at)
            order[at] = order[at - 1];
        order[at] = i;
    }
    if (count == 0)
        return n;
    char line[TEXT_SIZE];
    std::snprintf(line, sizeof line, "%-4.4s %-8.8s  %-16.16s  %s", Ph(FPH_Addr), Ph(FPH_Device), Ph(FPH_Model),
                  Ph(FPH_SW_Version));
    Add_line(rows, &n, tab, selection, line);
    const int32_t entries = std::min<int32_t>(Db_getval(octl_generic_devlist_num), dim_kind[DK_DLIST].count);
    for (int32_t q = 0; q < count && n <= LIST_ROW_LIMIT; ++q) {
        const int32_t i = order[q];
        const int32_t address = pv::ndb_addr(i);
        char id[ID_SIZE] = "", version[VERSION_SIZE] = "", key[ID_SIZE + VERSION_SIZE + 2];
        // The pv accessors count nodes from 0, the Db_ calls from 1, hence i + 1 for the same
        // node.
        Db_gets(id, ndb_generic_model_id, i + 1);
        Db_gets(version, ndb_generic_model_version, i + 1);
        // Both texts are closed by hand before strlen and the formatting below rely on their end.
        id[ID_SIZE - 1] = version[VERSION_SIZE - 1] = '\0';
        // The key has room for the longest case: 15 characters, the underscore, 7 characters and
        // the end mark make 24 of its 26 bytes.
        std::snprintf(key, sizeof key, "%s_%s", id, version);
        char shown[VERSION_SIZE + 2];
        // A dot is put after the second character: "0123" is shown as "01.23". With two characters
        // or fewer nothing follows the dot, so "5" gives "5.".
        std::snprintf(shown, sizeof shown, "%.2s.%.2s", version, std::strlen(version) > 2 ? version + 2 : "");
        // The device list's entry of the node's own device file when a generic node is set up at
        // that address, else the first entry of the model.
        char slot_file[FILE_SIZE] = "";
        BDPT_REC rec{};
        Bdpt_set_direct(&rec, BDPT_KIND_GN, address);
        // A point outside the DK_OCTL range gives slot 0, which the next test treats as not
        // configured, so the database is not read with a bad index.
        const int32_t slot = In(rec.point, 1, dim_kind[DK_OCTL].count)
                                 ? Db_getval(octl_generic_file_idx, DB_IDX_POINT, rec.point)
                                 : 0;
        const bool configured = In(slot, SLOT_FIRST, SLOT_LAST);
        if (configured)
            Db_gets(slot_file, octl_generic_filename, slot);
        // This text stays when no device list entry fits. That includes a configured node whose
        // model is listed but only with other device files.
        const char* device = Ph(FPH_Uncfg);
        char name[NAME_SIZE] = "";
        for (int32_t e = 1; e <= entries; ++e) {
            char entry_id[ID_SIZE] = "";
            Db_gets(entry_id, octl_generic_devlist_id, e);
            if (std::strncmp(entry_id, key, KEY_CHARS) != 0)
                continue;
            // For a configured node the model alone is not enough: the search goes on until the
            // file name matches too. Without a configured slot the first entry of the model ends
            // it.
            if (configured) {
                char file[FILE_SIZE] = "";
                Db_gets(file, octl_generic_devlist_filename, e);
                if (std::strcmp(file, slot_file) != 0)
                    continue;
            }
            Db_gets(name, octl_generic_devlist_name, e);
            name[NAME_SIZE - 1] = '\0';
            // device now points into name, which lives only for this pass of the outer loop; the
            // line is formatted before the pass ends.
            device = name;
            break;
        }
        std::snprintf(line, sizeof line, "%3d  %-8.8s  %-16.16s  %s", static_cast<int>(address), id, device, shown);
        Add_line(rows, &n, tab, selection, line);
    }
    return n;
}

int32_t Dyn_io_module_detail(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t, int32_t)
{
    int32_t n = 0;
    if (!rows || !selection)
        return n;
    // The module comes from the page's selection, which is why a missing selection ends the
    // function above. An address outside 1 to 99 gives an empty list.
    const int32_t m = (*selection)[DK_ADRS];
    if (!In(m, 1, MODULE_NODES))
        return n;
    const MODULE_STATE s = Module_state(m);
    char line[TEXT_SIZE], first[TEXT_SIZE];
    std::snprintf(line, sizeof line, "%-4.4s %-7.7s %-13.13s %-16.16s %s", Ph(FPH_Addr), Ph(FPH_Cfg_Ins),
                  Ph(FPH_State), Ph(FPH_State_Command), Ph(FPH_Error));
    Add_line(rows, &n, tab, selection, line);
    // Address and counts are formatted apart so that they fill the 12 columns which the header
    // gives to its first two titles. Module 7 with 2 configured and 3 installed gives "  7   2   3
    // ", exactly 12 characters.
    std::snprintf(first, sizeof first, "%3d   %d   %d ", static_cast<int>(m), static_cast<int>(s.configured),
                  static_cast<int>(s.installed));
    const auto text = [](MMI_ID list, int32_t v) {
        const char* t = List_entry_text(list, v);
        return t ? t : "";
    };
    std::snprintf(line, sizeof line, "%-12.12s %-13.13s %-16.16s %s", first,
                  text(LIS_QZ2CM_STATE, s.status[STATUS_STATE]), text(LIS_QZ2CM_STATE_CMD, s.status[STATUS_COMMAND]),
                  text(LIS_QZ2CM_ERROR, s.status[STATUS_ERROR]));
    Add_line(rows, &n, tab, selection, line);
    Add_line(rows, &n, tab, selection, " ");
    Add_line(rows, &n, tab, selection, Ph(FPH_I_O_Modules));
    std::snprintf(line, sizeof line, "# %-4.4s  %-7.7s  %-3.3s  %-6.6s  +12V  +5v  %s", Ph(FPH_Type),
                  Ph(FPH_Cfg_Ins), Ph(FPH_Err), Ph(FPH_Supply), Ph(FPH_Temp));
    Add_line(rows, &n, tab, selection, line);
    const int32_t last = s.installed > s.highest ? s.installed : s.highest;
    for (int32_t i = 1; i <= last; ++i) {
        Format_qz2_module_info(line, sizeof line, m, i, last, true);
        Add_line(rows, &n, tab, selection, line);
    }
    return n;
}

int32_t Dyn_io_module_grid(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t, int32_t)
{
    int32_t n = 0;
    if (!rows)
        return n;
    char line[TEXT_SIZE];
    for (int32_t m = 1; m <= MODULE_NODES && n <= LIST_ROW_LIMIT; ++m) {
        // A module is left out only when both tests fail to find it: it has no points of the
        // controller's own and no node at its address in the module subnet.
        if (Point_count(SET_OWN, KIND_MODULE, m) == 0 &&
            Db_getval(ndb_node_to_idx, NODE_SUBNET_MODULES, m) == NO_NODE_INDEX)
            continue;
        // The header waits for the first module that is shown, so a system without modules returns
        // no rows at all.
        if (n == 0) {
            std::snprintf(line, sizeof line, "%-4.4s %-11.11s  1  2  3  4  5  6  7  8  9", Ph(FPH_Addr),
                          Ph(FPH_Cfg_Ins));
            Add_line(rows, &n, tab, selection, line);
        }
        const MODULE_STATE s = Module_state(m);
        const int32_t cells = s.installed > s.configured ? s.installed : s.configured;
        // at holds the length written so far. snprintf returns the length it wanted even when it
        // had to cut, so the loop compares at with the buffer size before each further cell.
        int32_t at = std::snprintf(line, sizeof line, "%3d  %3d/%-3d     ", static_cast<int>(m),
                                   static_cast<int>(s.configured), static_cast<int>(s.installed));
        // The first byte holds the low bits. With status bytes 5 and 1 the word is 0x0105, so bits
        // 0, 2 and 8 are set and cells 1, 3 and 9 show the OK phrase.
        const auto answered = static_cast<uint16_t>(s.status[0] | s.status[1] << 8);
        for (int32_t q = 0; q < cells && at > 0 && at < static_cast<int32_t>(sizeof line); ++q) {
            if (s.status[STATUS_SILENT] == SILENT)
                at += std::snprintf(line + at, sizeof line - static_cast<size_t>(at), " **");
            else
                at += std::snprintf(line + at, sizeof line - static_cast<size_t>(at), " %s",
                                    Ph((answered >> q) & 1 ? FPH_OK : FPH_Er));
        }
        Add_named_row(rows, &n, tab, selection,
                      DISPLAY_ROW{.label = line, .value = " ", .pnum = dbsy_qz2_status,
                                  .index1 = static_cast<uint16_t>(m), .access = NODE_ACCESS});
    }
    return n;
}

int32_t Dyn_cal_comm_alarms(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t, int32_t)
{
    int32_t n = 0;
    if (!rows)
        return n;
    static NODE_LIST list;
    list.count = 0;
    // Calibration points have no node or board of their own here, so both are 0 and the number q
    // goes into the point field. Points without a valid kind are skipped.
    for (int32_t q = 1; q <= CAL_NODES; ++q)
        if (const BDPT_KIND kind = pv::dbsy_cal_node_type(q - 1); kind != BDPT_KIND_INVALID)
            Append(list, kind, 0, 0, q);
    if (list.count == 0)
        return n;
    Alarm_header(tab, selection, rows, &n);
    char line[TEXT_SIZE];
    for (int32_t m = 0; m < list.count && n <= LIST_ROW_LIMIT; ++m) {
        List_line(line, sizeof line, list, m, false);
        // index[2] is the point number stored above; the 0 after it selects the single-index form
        // in Alarm_rows.
        Alarm_rows(tab, selection, rows, &n, line, alms_cal_comm_error, alms_cal_comm_fail_action,
                   list.e[m].index[2], 0);
    }
    return n;
}

int32_t Dyn_module_comm_alarms(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t, int32_t)
{
    int32_t n = 0;
    if (!rows)
        return n;
    static NODE_LIST list;
    list.count = 0;
    Collect_modules(list);
    if (list.count == 0)
        return n;
    Alarm_header(tab, selection, rows, &n);
    char line[TEXT_SIZE];
    for (int32_t m = 0; m < list.count && n <= LIST_ROW_LIMIT; ++m) {
        List_line(line, sizeof line, list, m, false);
        // Node and sub-module together pick the alarm parameter. Collect_modules numbers
        // sub-modules from 1, so the second index is never 0.
        Alarm_rows(tab, selection, rows, &n, line, alms_rco_comm_error, alms_rco_comm_fail_action,
                   list.e[m].index[0], list.e[m].index[1]);
    }
    return n;
}

int32_t Dyn_gn_comm_alarms(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t, int32_t)
{
    int32_t n = 0;
    // The GN, VO and EM alarm lists put the display back to status mode; the calibration and
    // module alarm lists leave it as it is.
    pv::syst_init_stat_display() = MODE_STATUS;
    if (!rows)
        return n;
    static NODE_LIST list;
    list.count = 0;
    Collect_kind(list, BDPT_KIND_GN);
    if (list.count == 0)
        return n;
    Alarm_header(tab, selection, rows, &n);
    Kind_alarm_rows(list, tab, selection, rows, &n);
    return n;
}

int32_t Dyn_vo_em_comm_alarms(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t, int32_t)
{
    int32_t n = 0;
    pv::syst_init_stat_display() = MODE_STATUS;
    if (!rows)
        return n;
    static NODE_LIST list;
    // Both kinds use the same static list in turn, so the rows of the VO nodes have to be added
    // before the list is emptied for the EM nodes.
    for (const BDPT_KIND kind : {BDPT_KIND_VO, BDPT_KIND_EM}) {
        list.count = 0;
        Collect_kind(list, kind);
        if (list.count == 0)
            continue;
        // The meters bring their own header only when no VO node came before them.
        if (kind == BDPT_KIND_VO || n == 0)
            Alarm_header(tab, selection, rows, &n);
        // n runs on across both kinds, so the row limit applies to them together: many VO rows
        // leave fewer for the meters.
        Kind_alarm_rows(list, tab, selection, rows, &n);
    }
    return n;
}
