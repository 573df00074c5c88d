// The web rows of generic nodes: the download and upload starts and lists, the device list, the
// node's point set-up and the requests that ask a node to identify itself, and the tab set-ups
// that fill the generic parameter list a node's tabs read.
#include "screens/nodes/webputs.h"

#include "Mmi/fieldval.h"
#include "Mmi/phrases.h"
#include "db/dbdevslot.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"
#include "kernel/msgbuf.h"
#include "kernel/nodereq.h"
#include "kernel/text.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "nodes/nodecmds.h"
#include "screens/nodes/gn_bind.h"
#include "system/nodesteps.h"
#include "system/objcopy.h"
#include "db/changes/chg_uconn.h"
#include "web/engine/device_types.h"
#include "web/nodes/comm_rows.h"
#include "web/nodes/gn_parameter_tabs.h"
#include "screens/nodes/gntexts.h"
#include "host/host_install.h"
#include "host/host_reset.h"
#include "web/common/gn_alarm_list.h"
#include "http/xmltext.h"
#include "web/common/gn_request_values.h"
#include "web/engine/item_callbacks.h"
#include "format/point_formats.h"

#include <cmath>
#include <cstdio>
#include <strings.h>
#include <cstring>

namespace {
// Start_node compares the result of Gn_node_online with this value exactly, so any other result
// counts as not online.
constexpr int32_t ONLINE = 1;
constexpr uint8_t INIT_MODE = 1, UPLOAD_MODE = 0;
// Upper bound for walks over the device list. Loops that also use the stored count test both, so a
// larger stored count cannot carry an index past entry 800.
constexpr int32_t DEVICE_LIST_ENTRIES = 800;
constexpr size_t DEVICE_ID_SIZE = 15;
// Unit classes of device parameters that the unit tab lists.
constexpr uint8_t UNIT_TAB_CLASSES[] = {7, 8, 9};
// Read-only parameters of these groups fill the read tab.
constexpr uint8_t READ_TAB_GROUPS[] = {1, 16};
constexpr int32_t PARAM_LIST_MAX = 500;   // entries of octl_generic_param_list

// Node requests: the message codes, the kind of the node named in the message, the message kinds.
constexpr uint16_t CODE_LIGHT_PANEL = 857, CODE_METER = 855;
constexpr uint16_t CODE_DT0012XX = 895, CODE_DT000AXX = 894, CODE_MUNTERS = 897, CODE_LENNOX = 896;
constexpr int32_t MSG_KIND_PANEL = 1, MSG_KIND_METER = 2, MSG_KIND_HVAC = 3;
constexpr uint16_t NODE_REQUEST_TIMEOUT = 601;
constexpr size_t NAME_SIZE = 64;

// Leaves the busy text and kind for the web answer and returns the outcome, so a caller can return
// the result directly. It replaces a message kind that the caller had set before, as the three
// Request_ puts do.
int32_t Busy()
{
    std::snprintf(item_put_msg, sizeof item_put_msg, "%s", Phrase_text(FPH_Busy_Channel));
    item_put_msg_kind = PUT_MSG_BUSY;
    return Web_put_outcome(PUT_NODE_REQ_BUSY);
}

// Node numbers start at 1, so the 0 that stands for no node fails here as well as numbers above
// GN_NODES.
bool Node_ok(int32_t node) { return node >= 1 && node <= GN_NODES; }

// A single node's download (init) or upload from its row: index2 is the node.
int32_t Start_node(const FIELD_CTX* f, bool init)
{
    // The range is tested before the busy state, so a bad row is refused even while another
    // request is running.
    const int32_t node = f->index2;
    if (!Node_ok(node))
        return Web_put_refused();
    // There is a single node_req for all requests. Starting a transfer while it is in use would
    // disturb the request that is still waiting.
    if (node_req.busy != NODE_REQ_IDLE)
        return Busy();
    // An offline node is stamped failed and nothing is asked of it: the put says so.
    if (Gn_node_online(node, init ? INIT_MODE : UPLOAD_MODE) != ONLINE)
        return Web_put_outcome(PUT_NODE_REQ_BUSY);
    // The step functions take a step and no node number, so the chosen node's record is loaded
    // into the shared gn_node_rec before the step is called.
    Bdpt_lookup(&gn_node_rec, BDPT_KIND_GN, node);
    if (init)
        Gn_init_step(NODE_STEP_SELECTED);
    else
        Gn_upload_step(NODE_STEP_SELECTED);
    return Web_put_outcome(0);
}

// Starts the transfer at NODE_STEP_FIRST instead of at one chosen node. No node is tested for
// being online here, and the busy case shows the plain "operation failed" text rather than the one
// from Busy.
int32_t Start_all(bool init)
{
    if (node_req.busy != NODE_REQ_IDLE) {
        std::snprintf(item_put_msg, sizeof item_put_msg, "%s", Phrase_text(MPH_Operation_Failed));
        item_put_msg_kind = MSG_KIND_PLAIN;
        return Web_put_outcome(PUT_NODE_REQ_BUSY);
    }
    if (init)
        Gn_init_step(NODE_STEP_FIRST);
    else
        Gn_upload_step(NODE_STEP_FIRST);
    return Web_put_outcome(0);
}

// Each list position holds a node number or 0. With index2 0 and index1 7, position 1 goes from 0
// to 7; if it already holds a number, even one other than 7, it goes back to 0.
int32_t Toggle_list_entry(const FIELD_CTX* f, int32_t pnum)
{
    // The row index counts from 0 and the parameter's positions from 1, so the last accepted
    // index2 is GN_NODES - 1.
    const int32_t pos = f->index2 + 1;
    if (pos < 1 || pos > GN_NODES || !Node_ok(f->index1))
        return Web_put_refused();
    return Web_put_outcome(Gl_putval(Db_getval(pnum, DB_IDX_POINT, pos) != 0 ? 0 : f->index1, pnum, DB_IDX_POINT, pos));
}

// Rebuilds or empties a node list, depending on index2: 0 fills it with the configured nodes, any
// other value leaves it cleared. Nodes are packed to the front, so if only nodes 2 and 5 exist,
// positions 1 and 2 hold 2 and 5 and the rest hold 0.
int32_t Fill_list(const FIELD_CTX* f, int32_t pnum)
{
    // Every position is cleared first because the new list may be shorter than the old one, whose
    // tail would otherwise remain.
    for (int32_t pos = 1; pos <= GN_NODES; ++pos)
        Gl_putval(0, pnum, DB_IDX_POINT, pos);
    if (f->index2 != 0)
        return Web_put_outcome(0);
    int32_t next = 1;
    for (int32_t node = 1; node <= GN_NODES; ++node) {
        // A fresh zeroed record for each node keeps the previous node's data out of the test
        // below.
        BDPT_REC rec{};
        Bdpt_lookup(&rec, BDPT_KIND_GN, node);
        if (rec.node != 0)
            Gl_putval(node, pnum, DB_IDX_POINT, next++);
    }
    return Web_put_outcome(0);
}

// The slot (1-10) of the node of the selection's OCTL, 0 for none.
int32_t Selected_slot(const DIMS_VECTOR& s, int32_t* node)
{
    *node = s[DK_OCTL];
    // The node is handed back even when it is out of range; callers must go by the returned slot,
    // not by the node.
    return Node_ok(*node) ? Dev_slot_of_node(*node) : 0;
}

// octl_generic_param_list := the device parameters of the slot that `keep` accepts.
template <class F>
void Fill_param_list(int32_t slot, F keep)
{
    // Counts the accepted parameters and is also the last position written. If parameters 3 and 8
    // are accepted, entry 1 becomes 3, entry 2 becomes 8 and the stored count is 2.
    int32_t n = 0;
    const DEVICE_SLOT* d = slot ? Dev_slot(slot) : nullptr;
    const int32_t count = slot ? Dev_parm_count(slot) : 0;
    // Without a slot, d is null and the loop does not run. The list limit is tested before each
    // parameter, so the pre-increment below reaches PARAM_LIST_MAX at most.
    for (int32_t p = 1; d && p <= count && n < PARAM_LIST_MAX; ++p) {
        const DEVICE_PARM* parm = Device_parm(d, p);
        if (parm && keep(*parm))
            Gl_putval(p, octl_generic_param_list, ++n);
    }
    // The count is written even when it is 0, which is what empties the list. Entries beyond it
    // keep their old values, so readers must stop at the count.
    Gl_putval(n, octl_generic_num_param_list);
}

// Copies one of the two ready-made summaries of the selected node's device, settings or
// measurements, into the same shared list that Fill_param_list writes. No filter is applied, and a
// missing selection or slot gives an empty list.
void Copy_summary(const DIMS_VECTOR* selection, bool settings)
{
    int32_t node = 0;
    const int32_t slot = selection ? Selected_slot(*selection, &node) : 0;
    const DEVICE_SLOT* d = slot ? Dev_slot(slot) : nullptr;
    int32_t n = 0;
    if (d) {
        const DEVICE_SUMMARY& list = settings ? d->summary_set : d->summary_msr;
        // The count comes from the device's data; the second test holds the index below
        // DEV_SUMMARY_ENTRIES whatever that count says.
        for (int32_t k = 0; k < list.count && k < DEV_SUMMARY_ENTRIES; ++k)
            Gl_putval(list.parm[k], octl_generic_param_list, ++n);
    }
    Gl_putval(n, octl_generic_num_param_list);
}

// Arms the pending node request for a request to `node` with `code` and sends it, and says where
// the user is to press the service pin.  The MMI selection follows the row, as the keypad's
// request does (the request cycle puts the LCD's back afterwards).
int32_t Send_node_request(FIELD_CTX* f, int32_t node, uint16_t code, BDPT_KIND name_kind)
{
    // Tested before the selection and node_req are touched, so a refused request leaves the one in
    // progress as it was.
    if (node_req.busy != NODE_REQ_IDLE)
        return Busy();
    // Covers a row without a node. The outcome code is the busy one, but no text is written here.
    if (node < 1)
        return Web_put_outcome(PUT_NODE_REQ_BUSY);
    // cur_dim is shared state, so it is changed only once the request has passed both tests above.
    // Callers must have put their row's dimension into the selection by now.
    if (f->selection)
        cur_dim = *f->selection;
    // One sequence number goes into both the armed request and the message, tying the two
    // together.
    const uint8_t seq = Next_msg_seq_num();
    // Arming comes before sending, so the request is already waiting when the first reply can
    // arrive.
    Node_req_arm_to({PHRASE_TIMEOUT, PHRASE_INPUT_DENIED, PHRASE_OPERATION_SUCCESSFUL, code, NODE_REQ_READ, 0,
                     NODE_REQ_WAITING, name_kind},
                    Node_req_destination(node), seq, NODE_REQUEST_TIMEOUT);
    // Nothing went out, so the armed request is withdrawn. Left armed, it would make the idle
    // tests in this file turn away further requests while it waited for a reply that cannot come.
    if (!Send_data_msg(Node_req_destination(node), nullptr, 0, Node_req_source(), code, seq, CMD_WRITE)) {
        node_req.busy = NODE_REQ_IDLE;
        return Web_put_outcome(PUT_NODE_REQ_BUSY);
    }
    char name[NAME_SIZE] = "";
    Node_name_text(name, sizeof name, name_kind, node);
    // The phrase holds one "%s" for the name; it is never used as a format.
    const char* phrase = Phrase_text(MPH_Press_the_service_pin_ETC);
    // Splits the phrase around the marker. For "Press %s now" and the name "Panel 3", len is 6,
    // the text resumes two characters after the marker, and the result is "Press Panel 3 now". A
    // phrase without the marker is copied whole and the name is left out.
    const char* at = std::strstr(phrase, "%s");
    const int len = at ? static_cast<int>(at - phrase) : static_cast<int>(std::strlen(phrase));
    std::snprintf(item_put_msg, sizeof item_put_msg, "%.*s%s%s", len, phrase, at ? name : "", at ? at + 2 : "");
    return Web_put_outcome(0);
}
}  // namespace

int32_t Start_gn_node_init(FIELD_CTX* f) { return Start_node(f, true); }
int32_t Start_gn_node_upload(FIELD_CTX* f) { return Start_node(f, false); }
int32_t Start_gn_node_init_all(FIELD_CTX*) { return Start_all(true); }
int32_t Start_gn_node_upload_all(FIELD_CTX*) { return Start_all(false); }
int32_t Put_node_init_list_entry(FIELD_CTX* f) { return Toggle_list_entry(f, octl_init_list); }
int32_t Put_node_upload_list_entry(FIELD_CTX* f) { return Toggle_list_entry(f, octl_upload_list); }
int32_t Fill_node_init_list(FIELD_CTX* f) { return Fill_list(f, octl_init_list); }
int32_t Fill_node_upload_list(FIELD_CTX* f) { return Fill_list(f, octl_upload_list); }

// Starts a configuration copy for the current selection. Put_gn_copy_to_selection also ends here,
// after it has prepared the list of targets.
int32_t Put_copy_object_config(FIELD_CTX* f)
{
    // For these rows pnum carries the kind of copy and not a database parameter, hence the range
    // test against the COPY_ constants.
    const int32_t kind = f->pnum;
    if (kind < COPY_MONITOR_CIRCUIT || kind > COPY_DRIVE || !f->selection)
        return Web_put_refused();
    const DIMS_VECTOR& v = *f->selection;
    Copy_object_config(kind, v[DK_SG], v[DK_CT], v[DK_CA], v[DK_AH], v[DK_OCTL]);
    return Web_put_outcome(0);
}

int32_t Put_gn_overview_value(FIELD_CTX* f)
{
    const int32_t node = Field_selection_dim(f, DK_OCTL);
    if (!Node_ok(node))
        return Web_put_refused();
    return Web_put_outcome(Gl_putval(f->ival, octl_status_overview_val, DB_IDX_POINT, node, 1));
}

int32_t Show_all_gn_devices(FIELD_CTX*)
{
    const int32_t n = Db_getval(octl_generic_devlist_num);
    for (int32_t e = 1; e <= n && e <= DEVICE_LIST_ENTRIES; ++e)
        Gl_putval(1, octl_generic_devlist_show, e);
    return Web_put_outcome(0);
}

namespace {
// Whether a device slot 1-10 that some node uses holds the device `id`.
bool Device_in_use(const char* id, int32_t* used_slot = nullptr)
{
    // A slot counts when it holds a device id and at least one node is mapped to it. With a null
    // id any such slot matches, otherwise the id must be equal.
    for (int32_t slot = 1; slot <= DEVSLOT_COUNT; ++slot) {
        char slot_id[DEVICE_ID_SIZE] = "";
        Db_gets(slot_id, octl_generic_device_id, slot);
        if (!slot_id[0] || (id && std::strcmp(slot_id, id) != 0))
            continue;
        for (int32_t node = 1; node <= GN_NODES; ++node)
            if (Dev_slot_of_node(node) == slot) {
                // Written only when a slot is found, so the caller's variable keeps its value on a
                // false result.
                if (used_slot)
                    *used_slot = slot;
                return true;
            }
    }
    return false;
}
}  // namespace

// Hides the whole list and then shows the devices that nodes use. It works from the slots to the
// list, since nodes refer to slots and the two tables share only the device id.
int32_t Show_used_gn_devices(FIELD_CTX*)
{
    const int32_t n = Db_getval(octl_generic_devlist_num);
    for (int32_t e = 1; e <= n && e <= DEVICE_LIST_ENTRIES; ++e)
        Gl_putval(0, octl_generic_devlist_show, e);
    for (int32_t slot = 1; slot <= DEVSLOT_COUNT; ++slot) {
        bool used = false;
        for (int32_t node = 1; node <= GN_NODES && !used; ++node)
            used = Dev_slot_of_node(node) == slot;
        char slot_id[DEVICE_ID_SIZE] = "";
        Db_gets(slot_id, octl_generic_device_id, slot);
        // An empty slot id must be skipped: it would compare equal to the first list entry whose
        // id is empty and show that one.
        if (!used || !slot_id[0])
            continue;
        for (int32_t e = 1; e <= DEVICE_LIST_ENTRIES; ++e) {
            char id[DEVICE_ID_SIZE] = "";
            Db_gets(id, octl_generic_devlist_id, e);
            if (std::strcmp(id, slot_id) == 0) {
                Gl_putval(1, octl_generic_devlist_show, e);
                // The first entry with this id is shown and the search ends, so a duplicate
                // further down stays hidden.
                break;
            }
        }
    }
    return Web_put_outcome(0);
}

int32_t Put_gn_devlist_show(FIELD_CTX* f)
{
    // Here index2 is the list entry itself, counted from 1, unlike the positions in
    // Toggle_list_entry.
    const int32_t e = f->index2;
    if (e < 1 || e > Db_getval(octl_generic_devlist_num) || e > DEVICE_LIST_ENTRIES || f->ival < 0 || f->ival > 1)
        return Web_put_refused();
    // Only hiding needs the check for use; showing an entry is allowed at any time. An entry with
    // an empty id can be hidden without the check.
    if (f->ival == 0) {
        char id[DEVICE_ID_SIZE] = "";
        Db_gets(id, octl_generic_devlist_id, e);
        // A device that a node uses stays offered.
        if (id[0] && Device_in_use(id))
            return Web_put_refused();
    }
    return Web_put_outcome(Gl_putval(f->ival, octl_generic_devlist_show, e));
}

int32_t Request_node_conv_factor(FIELD_CTX* f)
{
    // The panel goes into the selection first because Send_node_request copies the selection to
    // cur_dim.
    if (f->selection)
        (*f->selection)[DK_LP] = f->index1;
    item_put_msg_kind = MSG_KIND_PANEL;
    return Send_node_request(f, f->index1, CODE_LIGHT_PANEL, BDPT_KIND_LP);
}

int32_t Request_node_conv_factors(FIELD_CTX* f)
{
    if (f->selection)
        (*f->selection)[DK_EM] = f->index1;
    item_put_msg_kind = MSG_KIND_METER;
    return Send_node_request(f, f->index1, CODE_METER, BDPT_KIND_EM);
}

int32_t Request_hvac_node_setting(FIELD_CTX* f)
{
    item_put_msg_kind = MSG_KIND_HVAC;
    BDPT_REC rec{};
    // The node is looked up through the unit's own address parameter, and a point of 0 means that
    // the unit has no node.
    if (!f->selection || Db_getbp(&rec, hvgn_addr, DB_IDX_VECTOR, f->selection) != DB_AOK || rec.point == 0)
        return Web_put_outcome(PUT_NODE_REQ_BUSY);
    // The slot is also stored in the selection's DK_DFILE, before sending, so that cur_dim
    // receives it. Refresh_gn_read_params takes its slot from that dimension.
    const int32_t slot = Dev_slot_of_node(rec.point);
    (*f->selection)[DK_DFILE] = slot;
    // Stays 0 when no model matches. The tests below are independent, so if more than one held,
    // the last would decide the code.
    uint16_t code = 0;
    if (slot >= 1 && slot <= DEVSLOT_COUNT) {
        if (Dev_is_distech_dt0012xx(slot))
            code = CODE_DT0012XX;
        if (Dev_is_distech_dt000axx(slot))
            code = CODE_DT000AXX;
        if (Dev_is_munters(slot))
            code = CODE_MUNTERS;
        if (Dev_is_lennox(slot))
            code = CODE_LENNOX;
    }
    // No model to ask: nothing is sent.
    if (code == 0)
        return Web_put_outcome(PUT_NODE_REQ_BUSY);
    return Send_node_request(f, rec.point, code, BDPT_KIND_GN);
}

// Takes the slot directly from DK_DFILE, not by way of the node as the other refreshes do. A slot
// outside 1 to DEVSLOT_COUNT is passed on as 0 and gives an empty list.
void Refresh_gn_read_params(DIMS_VECTOR* selection)
{
    const int32_t slot = selection ? (*selection)[DK_DFILE] : 0;
    Fill_param_list(slot >= 1 && slot <= DEVSLOT_COUNT ? slot : 0, [](const DEVICE_PARM& p) {
        return p.access == DEV_ACCESS_READ && (p.group == READ_TAB_GROUPS[0] || p.group == READ_TAB_GROUPS[1]);
    });
}

void Refresh_gn_unit_params(DIMS_VECTOR* selection)
{
    int32_t node = 0;
    const int32_t slot = selection ? Selected_slot(*selection, &node) : 0;
    Fill_param_list(slot, [](const DEVICE_PARM& p) {
        for (const uint8_t c : UNIT_TAB_CLASSES)
            if (p.unit_class == c)
                return true;
        return false;
    });
}

void Refresh_gn_list1_params(DIMS_VECTOR* selection) { Copy_summary(selection, true); }
void Refresh_gn_list2_params(DIMS_VECTOR* selection) { Copy_summary(selection, false); }

namespace {
constexpr int32_t GN_POINTS = 16;
constexpr uint8_t UNIT_CLASS_PERCENT = 9, UNIT_CLASS_HERTZ = 7;
constexpr int32_t VALUE_TYPE_PERCENT = 43, VALUE_TYPE_HERTZ = 49, VALUE_TYPE_PLAIN = 23;
// anlg_value_type by choice 1-7 of the generic analog point's type row; any other choice 24.
constexpr int32_t ANLG_TYPE_OF_CHOICE[] = {1, 6, 25, 29, 43, 49, 23};
constexpr int32_t ANLG_TYPE_OTHER = 24;

// The analog or digital point of row index2 (1-16) of the selected node; 0 for none.
int32_t Gn_point(const FIELD_CTX* f, uint16_t pnum)
{
    const int32_t node = Field_selection_dim(f, DK_OCTL);
    if (!Node_ok(node) || f->index2 < 1 || f->index2 > GN_POINTS)
        return 0;
    return Db_getval(pnum, DB_IDX_POINT, node, f->index2);
}
}  // namespace

// Assigns a device parameter to one of the node's points. The choice is a position in the shared
// parameter list, so it depends on what the last refresh put there: with 3 and 8 in the list,
// choice 2 stores parameter 8. Choice 0 clears the assignment and leaves the point's value type
// alone.
int32_t Put_gn_point_param(FIELD_CTX* f)
{
    const int32_t node = Field_selection_dim(f, DK_OCTL);
    if (!f->selection || !Node_ok(node) || f->index2 < 1 || f->index2 > GN_POINTS)
        return Web_put_refused();
    // The row's parameter is one of the node's point rows: node, then point 1-16.
    if (f->ival == 0)
        return Web_put_outcome(Gl_putval(0, f->pnum, DB_IDX_POINT, node, f->index2));
    // The choice is entry ival (1 to the count) of the node's parameter list.
    const int32_t count = Db_getval(octl_generic_num_param_list);
    // The stored count excludes entries left over from a longer list, and PARAM_LIST_MAX bounds
    // the index in case the count is too large.
    if (f->ival < 1 || f->ival > count || f->ival > PARAM_LIST_MAX)
        return Web_put_refused();
    const int32_t parm = Db_getval(octl_generic_param_list, f->ival);
    // If this write fails, its status is returned and the value type is not changed, so the two
    // stay in step.
    const int32_t status = Gl_putval(parm, f->pnum, DB_IDX_POINT, node, f->index2);
    if (status != 0)
        return Web_put_outcome(status);
    int32_t selected = 0;
    const int32_t slot = Selected_slot(*f->selection, &selected);
    const DEVICE_PARM* p = slot ? Device_parm(Dev_slot(slot), parm) : nullptr;
    // The analog value type follows the parameter's unit class: class 9 gives 43, class 7 gives
    // 49, and any other class or an unknown parameter gives 23. A node without a slot gets 49.
    const int32_t type = !slot                                  ? VALUE_TYPE_HERTZ
                         : p && p->unit_class == UNIT_CLASS_PERCENT ? VALUE_TYPE_PERCENT
                         : p && p->unit_class == UNIT_CLASS_HERTZ   ? VALUE_TYPE_HERTZ
                                                                    : VALUE_TYPE_PLAIN;
    // A row with no analog point behind it has no type to set, and the put still succeeds.
    if (const int32_t point = Gn_point(f, octl_generic_si_bdpt))
        Gl_putval(type, anlg_value_type, DB_IDX_POINT, point);
    return Web_put_outcome(0);
}

int32_t Put_gn_anlg_value_type(FIELD_CTX* f)
{
    const int32_t point = Gn_point(f, octl_generic_si_bdpt);
    if (!point || f->ival < 0)
        return Web_put_refused();
    const int32_t n = static_cast<int32_t>(sizeof ANLG_TYPE_OF_CHOICE / sizeof ANLG_TYPE_OF_CHOICE[0]);
    // Choices count from 1 and the table from 0: choice 3 reads index 2 and gives 25, while choice
    // 0 or 8 gives 24.
    const int32_t type = f->ival >= 1 && f->ival <= n ? ANLG_TYPE_OF_CHOICE[f->ival - 1] : ANLG_TYPE_OTHER;
    return Web_put_outcome(Gl_putval(type, anlg_value_type, DB_IDX_POINT, point));
}

int32_t Put_gn_digi_value_type(FIELD_CTX* f)
{
    const int32_t point = Gn_point(f, octl_generic_oi_bdpt);
    if (!point)
        return Web_put_refused();
    // Unlike the analog type, the digital choice is stored as it comes, without a table.
    return Web_put_outcome(Gl_putval(f->ival, digi_value_type, DB_IDX_POINT, point));
}

int32_t Put_gn_anlg_name(FIELD_CTX* f)
{
    // The point number comes straight from the selection's DK_BPIDX, not from a node and row as in
    // Gn_point.
    const int32_t point = Field_selection_dim(f, DK_BPIDX);
    if (point < 1)
        return Web_put_refused();
    return Web_put_outcome(Gl_puts(f->value_raw, anlg_name, DB_IDX_POINT, point));
}

int32_t Put_gn_digi_name(FIELD_CTX* f)
{
    const int32_t point = Field_selection_dim(f, DK_BPIDX);
    if (point < 1)
        return Web_put_refused();
    return Web_put_outcome(Gl_puts(f->value_raw, digi_name, DB_IDX_POINT, point));
}

namespace {
constexpr int32_t SECOND_WORD_EXCLUDED = 0x01;
constexpr int32_t MSG_KIND_ASSIGN = 5;
constexpr int32_t CHOICE_CONTROLLERS = 1;
constexpr size_t OIL_TYPE_SIZE = 17;

// What sets one kind of device row apart from another. The category, list type and second-word
// flag steer Build_device_list; the kind and the rack, hvac and meter flags are handed to the
// assignment.
struct DEVICE_CHOICE {
    GN_OBJECT_KIND kind;
    uint16_t category;
    int32_t list_type;
    bool test_second_word;
    bool rack, hvac, meter;
};

// The selectable device types of a category into octl_generic_list_idx, and their count.
void Build_device_list(const DEVICE_CHOICE& c)
{
    Gl_putval(c.list_type, octl_generic_list_type);
    const int32_t n = Db_getval(octl_generic_devlist_num);
    int32_t k = 0;
    for (int32_t e = 1; e <= n && e <= DEVICE_LIST_ENTRIES; ++e) {
        // The category is a bit mask, so an entry may belong to several: a first word of 0x05
        // passes for category 0x04 and for 0x01.
        if (!(Db_getval(octl_generic_devlist_category, e, 1) & c.category))
            continue;
        if (c.test_second_word && (Db_getval(octl_generic_devlist_category, e, 2) & SECOND_WORD_EXCLUDED))
            continue;
        // This is the flag that the show-all, show-used and single-entry puts maintain.
        if (Db_getval(octl_generic_devlist_show, e) == 0)
            continue;
        // The values the device-type rows offer count only the scanned types while the list
        // is limited to them.
        if (pv::syst_show_scanned_list() != 0 && !Gn_device_is_listed(e - 1))
            continue;
        // Accepted entries are packed without gaps: if entries 4 and 9 pass, positions 1 and 2
        // hold 4 and 9 and the count is 2.
        Gl_putval(e, octl_generic_list_idx, ++k);
    }
    Gl_putval(k, octl_generic_list_num);
}

// The outcome of a device assignment: 0, or the result with its message in the request's
// language.
int32_t Show_device_assign_result(int32_t result)
{
    // The kind is set on success too, so the answer is marked as an assignment either way.
    item_put_msg_kind = MSG_KIND_ASSIGN;
    if (result == 0)
        return Web_put_outcome(0);
    const MMI_ID phrase = result == GN_ASSIGN_UNPROCESSABLE ? FPH_Error_Unable_to_process_file
                          : result == GN_ASSIGN_NO_SLOT     ? FPH_Error_Limit_of_installed_files
                                                            : FPH_Unknown_error;
    std::snprintf(item_put_msg, sizeof item_put_msg, "%s", Phrase_text(phrase));
    return Web_put_outcome(result);
}

int32_t Device_choice(FIELD_CTX* f, const DEVICE_CHOICE& c, int32_t row, int32_t mismatch_node)
{
    if (!f->selection || f->ival < 0)
        return Web_put_refused();
    // The list is shared by all device categories, so it is rebuilt for this one before the choice
    // is acted on; it may still hold another category's entries.
    Build_device_list(c);
    // Callers read this node before the assignment, so the mark is cleared on the node the row had
    // until now. A caller without one passes 0 and nothing is cleared.
    if (Node_ok(mismatch_node))
        Gl_putval(0, octl_generic_mismatch, DB_IDX_POINT, mismatch_node);
    const int32_t result = Assign_device_file_to_node(c.kind, row, f->ival, f->selection, c.rack, c.hvac, c.meter);
    return Show_device_assign_result(result);
}
}  // namespace

int32_t Put_gn_device_drive(FIELD_CTX* f)
{
    if (f->selection)
        (*f->selection)[DK_SG] = f->width;
    // In drive rows width carries the suction group and index2 the drive.
    const int32_t node = f->selection ? Db_getval(rfgn_drive, f->width, f->index2) : 0;
    return Device_choice(f, {GN_OBJ_DRIVE, DEV_CATEGORY1_DRIVE, GN_CHOICE_LIST_PLAIN, false, false, false, false}, f->index2,
                         node);
}

int32_t Put_gn_device_pack(FIELD_CTX* f)
{
    const int32_t sg = f->index2;
    if (f->selection)
        (*f->selection)[DK_SG] = sg;
    const int32_t rack = f->selection ? (*f->selection)[DK_RK] : 0;
    // Choice 1 also writes the controllers phrase, cut to 16 characters, as the rack's oil type.
    // This happens before the assignment and stays whatever its result.
    if (f->ival == CHOICE_CONTROLLERS && rack >= 1) {
        char text[OIL_TYPE_SIZE] = "";
        std::snprintf(text, sizeof text, "%s", Phrase_text(FPH_Controllers));
        Gl_puts(text, refr_oil_type, rack);
    }
    return Device_choice(f, {GN_OBJ_PACK, DEV_CATEGORY1_PACK, GN_CHOICE_LIST_MONITORING, true, true, false, false}, sg,
                         sg >= 1 ? Db_getval(rfgn_pack, sg) : 0);
}

int32_t Fill_gn_device_list_evap(FIELD_CTX* f)
{
    if (f->selection)
        (*f->selection)[DK_SG] = f->width;
    // A width of 0 is not used as an index; the node is then 0 and Device_choice skips the
    // mismatch reset.
    const int32_t node = f->selection && f->width >= 1 ? Db_getval(rfgn_addr, f->width, f->index2, 1) : 0;
    return Device_choice(f, {GN_OBJ_PACK_CIRCUIT, DEV_CATEGORY1_EVAPORATOR, GN_CHOICE_LIST_MONITORING, true, false, false, false},
                         f->index2, node);
}

int32_t Fill_gn_device_list_hvac(FIELD_CTX* f)
{
    if (f->selection)
        (*f->selection)[DK_AH] = f->index2;
    return Device_choice(f, {GN_OBJ_HVAC, DEV_CATEGORY1_HVAC, GN_CHOICE_LIST_PLAIN, true, false, true, false}, f->index2, 0);
}

int32_t Put_gn_device_meter(FIELD_CTX* f)
{
    if (f->selection)
        (*f->selection)[DK_EM] = f->index2;
    return Device_choice(f, {GN_OBJ_METER, DEV_CATEGORY1_METER, GN_CHOICE_LIST_MONITORING, true, false, false, true}, f->index2,
                         0);
}

// The rows of these puts show the device type in use (by family code), and the generic meter's
// parameter rows their node's value.
extern "C" void Web_type_text_puts_install()
{
    // The table is read by position, so the order must match what Gn_set_type_text_puts expects.
    // The entries share one function type, and a swapped pair would still compile.
    static constexpr ITEM_PUT_FN PUTS[TYPE_TEXT_PUTS] = {Fill_gn_device_list_evap, Put_gn_device_pack,
                                                         Fill_gn_device_list_hvac, Put_gn_device_meter,
                                                         Put_gn_device_drive, Get_gn_addr_param_value};
    Gn_set_type_text_puts(PUTS);
}

// The node lists, the field node screens and the device-type choices (built in web/) put and
// read through these.
extern "C" void Web_node_row_callbacks_install()
{
    // Filled by position as well. Upload comes before init in the first three pairs, but init
    // comes first in the pair for single nodes.
    Web_set_node_row_callbacks(WEB_NODE_ROW_CALLBACKS{
        Start_gn_node_upload_all, Start_gn_node_init_all, Fill_node_upload_list, Fill_node_init_list,
        Put_node_upload_list_entry, Put_node_init_list_entry, Start_gn_node_init, Start_gn_node_upload,
        Request_node_conv_factor, Request_node_conv_factors, Request_hvac_node_setting,
        Fill_gn_device_list_evap, Fill_gn_device_list_hvac, Get_circuit_name_mismatch, Get_hvac_unit_name});
}

namespace {
const INSTALL_REGISTRATION node_rows_install{INSTALL_RANK_SERVICES, "screens/nodes/webnode.rows",
                                             Web_node_row_callbacks_install};
// No device-type texts until the install table runs again.
void Web_type_text_puts_reset() { Gn_set_type_text_puts(nullptr); }
const RESET_REGISTRATION type_text_reset{RESET_RANK_SUBSYSTEM, "screens/nodes/webnode", Web_type_text_puts_reset};
const INSTALL_REGISTRATION type_text_install{INSTALL_RANK_SERVICES, "screens/nodes/webnode",
                                             Web_type_text_puts_install};
}  // namespace

namespace {
constexpr size_t USERFILE_SIZE = 18;
constexpr size_t DIR_NAME_SIZE = 22;
constexpr int32_t DIR_FILES = 200;
constexpr const char* NO_USER_FILE = "none";
constexpr uint8_t DKIND_INT_FIRST = 4, DKIND_INT_LAST = 6, DKIND_REAL = 7;
constexpr size_t VALUE_TEXT_BYTES = 64;

// The slot (1-10) and node of the row's selected node; 0 for none.
int32_t Row_slot(const FIELD_CTX* f, int32_t* node)
{
    *node = Field_selection_dim(f, DK_OCTL);
    return Node_ok(*node) ? Dev_slot_of_node(*node) : 0;
}
}  // namespace

// Stores the chosen user file name for the device slot, not for the node, so nodes that share the
// slot share the file.
int32_t Put_gn_userfile_select(FIELD_CTX* f)
{
    int32_t node = 0;
    const int32_t slot = Row_slot(f, &node);
    if (!slot || f->ival < 0 || f->ival > DIR_FILES)
        return Web_put_refused();
    char name[DIR_NAME_SIZE] = "";
    if (f->ival == 0) {
        std::snprintf(name, sizeof name, "%s", Phrase_text(FPH_None));
    } else {
        // Directory results are kept per connection, so the choice is checked against the count
        // found for this connection, and a request without one is refused.
        if (this_uconn < 1 || f->ival > Db_getval(octl_dir_result_num, this_uconn))
            return Web_put_refused();
        Db_gets(name, octl_dir_result, f->ival, this_uconn);
    }
    char file[USERFILE_SIZE] = "";
    // Directory names can be longer than the stored field: a 21-character name keeps its first 17
    // characters.
    std::snprintf(file, sizeof file, "%.*s", static_cast<int>(USERFILE_SIZE - 1), name);
    return Web_put_outcome(Gl_puts(file, octl_generic_userfile, slot));
}

// Writes a default into every writable parameter of the node. The values are stored per node,
// while the defaults come from the device in its slot.
int32_t Put_gn_load_defaults(FIELD_CTX* f)
{
    int32_t node = 0;
    const int32_t slot = Row_slot(f, &node);
    const DEVICE_SLOT* d = slot ? Dev_slot(slot) : nullptr;
    if (!d)
        return Web_put_refused();
    char user[USERFILE_SIZE] = "";
    Db_gets(user, octl_generic_userfile, slot);
    // User defaults need the enable flag and a file name that is neither empty nor "none" in any
    // letter case; otherwise the device's own defaults are used.
    const bool user_defaults = Db_getval(octl_gn_user_enable) != 0 && user[0] && strcasecmp(user, NO_USER_FILE) != 0;
    for (int32_t p = 1; p <= GN_DEVICE_PARMS; ++p) {
        const DEVICE_PARM* parm = Device_parm(d, p);
        // Parameter numbers without a definition and parameters that take no write are passed
        // over, and their stored values stay as they are.
        if (!parm || !Dev_parm_writable(*parm))
            continue;
        Gl_putval(user_defaults ? parm->user_def : parm->def, octl_generic_value, DB_IDX_POINT, node, p);
    }
    return Web_put_outcome(0);
}

// Despite its name this writes a value to the node. It differs from Put_gn_addr_param_value in
// counting index1 from 1.
int32_t Get_gn_addr_param_value(FIELD_CTX* f)
{
    BDPT_REC rec{};
    if (!f->selection || Db_getbp(&rec, f->pnum, DB_IDX_VECTOR, f->selection) != DB_AOK || !Node_ok(rec.point))
        return Web_put_refused();
    const int32_t slot = Dev_slot_of_node(rec.point);
    // Display kinds below 4 are refused here, before the read-only test, so they get the general
    // refusal.
    if (!slot || f->index1 < 1 || f->index1 > GN_DEVICE_PARMS || f->display_kind <= DKIND_INT_FIRST - 1)
        return Web_put_refused();
    // Both arguments count from 0 here: slot 3 and parameter 5 are passed as 2 and 4.
    if (!Gn_parm_writable(slot - 1, f->index1 - 1))
        return Gn_parm_read_only_refused();
    // The writer takes text, so 12 becomes "12" and 2.5 becomes "2.500000". Infinities and NaN are
    // refused before they can be turned into words.
    char value[VALUE_TEXT_BYTES] = "";
    if (f->display_kind >= DKIND_INT_FIRST && f->display_kind <= DKIND_INT_LAST)
        std::snprintf(value, sizeof value, "%d", static_cast<int>(f->ival));
    else if (f->display_kind == DKIND_REAL && std::isfinite(f->fval))
        std::snprintf(value, sizeof value, "%f", f->fval);
    else
        return Web_put_refused();
    char written[XML_TEXT_SIZE] = "";   // the writer fills up to XML_TEXT_SIZE bytes
    // Checked against the parameter's limits, converted and sent by the web's own parameter write.
    if (!Xml_write_gn_parm(written, rec.point, slot - 1, f->index1 - 1, value))
        return Web_put_refused();
    return Web_put_outcome(0);
}
