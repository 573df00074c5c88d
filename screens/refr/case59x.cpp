/*
 * Reads and writes parameters of 59x case controllers for the screens that show them, and adapts
 * some loaded screen fields to the controller's set-up. The current line of the evaporator list
 * gives sg, ct and ca, from which the node to talk to is found. A read passes a list of parameter
 * numbers through Read to Read_59x_parms; a write encodes the entered value, stores it locally and
 * then sends it. Both arm the shared record node_req first, because the sequence number this
 * returns must travel in the message.
 */
#include "screens/refr/case59x.h"

#include <cstring>

#include "Mmi/fieldedit.h"
#include "Mmi/fieldval.h"
#include "Mmi/mmireply.h"
#include "Mmi/msgline.h"
#include "Mmi/refresh.h"
#include "db/dbget.h"
#include "db/dbinfo.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/dbunits.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "kernel/msgbuf.h"
#include "kernel/nodereq.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/nodecmds.h"
#include "nodes/nodekind.h"
#include "screens/common/evaplist.h"
#include "screens/common/members.h"
#include "system/nodemsg.h"

namespace {

// The pending request of the 59x screens.
constexpr uint16_t CODE_59X = 255;
// Goes into node_req.refresh_delay, and only for a read that asked for refreshing and was sent.
constexpr uint16_t READ_REFRESH = 10;
// What a node screen's fields show while they wait for the node, and Enter then.
constexpr int32_t FIELD_CHAR_WAIT = 32, RUN_ENTER_OFF = 0;
constexpr uint8_t WRITE_MODE = 2;
constexpr uint8_t CMD_DATA_WRITE = 0;   // command/return code of a data message that writes
// wk59_dummy: the addressee of a main-switch write.
constexpr int32_t TO_CONTROLLER = 0, TO_GROUP = 1, TO_ALL = 2;
constexpr uint8_t SUB_ADDRESS_ALL = 255;
constexpr int32_t MAIN_SWITCH_FIRST = 106;   // node parameters 106-109
constexpr int32_t MAIN_SWITCHES = 4;
constexpr int32_t DEFROST_TERM_DIGITAL = 2;
constexpr int32_t SENSOR_NAMES_USER = 2;
constexpr int32_t USER_NAME_OFFSET = 4;   // rf59_ud_* follow rf59_alt_* four numbers higher
constexpr int32_t QZC596_VER_EXTENDED = 4;
constexpr int32_t TEXT_ITEM_SIZE = 64;

// True while the current screen differs from the previous one; the readers use it to tell the
// first call for a screen from repeated ones.
bool Newly_entered() { return current_screen != previous_screen; }

// The line of the evaporator list the 59x screens are on.
bool Current_line(int32_t* sg, int32_t* ct, int32_t* ca)
{
    // A missing entry and the end marker both count as no line. The outputs are then left
    // untouched, so callers set them to 0 beforehand and must test the result.
    const EVAP_ENTRY* e = Current_evap_entry();
    if (!e || e->type == EVAP_LIST_END)
        return false;
    *sg = e->sg;
    *ct = e->ct;
    *ca = e->ca;
    return true;
}

// Gives 0 when there is no current line, which callers treat as no node to address.
int32_t Current_node(BDPT_KIND kind)
{
    int32_t sg = 0, ct = 0, ca = 0;
    return Current_line(&sg, &ct, &ca) ? Node_network_address(Bdpt_kind_number(kind), sg, ct, ca) : 0;
}

void Show_writing(BDPT_KIND kind)
{
    // The lookup can give null for a kind; the message then appears with an empty name.
    const NODE_KIND_REF* k = Node_kind_ref(Bdpt_kind_number(kind));
    Show_message_phrase_str(MPH_Wait___writing_to_PCTs, k ? k->name : "");
}

// The array length is deduced from the argument, so adding a parameter number to a list needs no
// separate count. Returns what the send returned, 0 meaning nothing was sent.
template <size_t N>
int32_t Read(const uint8_t (&list)[N], bool refresh)
{
    const int32_t sent = Read_59x_parms(list, static_cast<int32_t>(N));
    if (sent && refresh)
        node_req.refresh_delay = READ_REFRESH;
    return sent;
}

}  // namespace

// Arms the request with the texts and code shared by 59x reads and writes; purpose tells the two
// apart. The caller must put the returned sequence number into the message it sends next.
uint8_t Arm_59x_request(int32_t node, uint8_t purpose)
{
    return Node_req_arm({PHRASE_59X_TIMEOUT, PHRASE_59X_REFUSED, PHRASE_OPERATION_SUCCESSFUL, CODE_59X, purpose, 0,
                         NODE_REQ_WAITING, BDPT_KIND_59X},
                        node);
}

int32_t Read_59x_parms(const uint8_t* list, int32_t count)
{
    // The node is resolved before anything is shown or armed, so without a line no waiting message
    // appears and no request is left pending.
    const int32_t node = Current_node(BDPT_KIND_59X);
    if (node == 0)
        return 0;
    Show_message_phrase(FPH_Wait___reading_data_from_QZC59x);
    // Fields are switched to their waiting look on entry only; a repeated read of the same screen
    // leaves them as they are.
    if (Newly_entered())
        Gn_select_list_node(FIELD_CHAR_WAIT, RUN_ENTER_OFF);
    const uint8_t seq = Arm_59x_request(node, NODE_REQ_READ);
    return Send_octl_msg_long(Node_req_destination(node), list, count, Node_req_source(), seq);
}

// Sends the edited value of the current field to one node as a single-item message. Returns 0 when
// the field, the kind or a busy request rules the write out, or no address is found; otherwise the
// result of the send.
int32_t Node_field_write(BDPT_KIND kind, int32_t sg, int32_t ct, int32_t ca)
{
    // The node messages and the node kind table take the kind's number.
    const int32_t number = Bdpt_kind_number(kind);
    const SCREEN_FIELD* f = global_v_fld;
    if (!f || number >= NODE_KIND_COUNT)
        return 0;
    // Indexing is valid only after the NODE_KIND_COUNT test above.
    const NODE_KIND_REC& k = NODE_KIND_DEF[number];
    // Only scalar parameters of the kind's mirrored block are node parameters.
    if (k.first_parm == 0 || f->pnum < k.first_parm || f->pnum > k.last_parm || Db_parm_info(DBI_NUM_DIMS, f->pnum) != 0)
        return 0;
    // A request that waits (a download, a read) keeps its record: the write is refused whole.
    if (node_req.busy != NODE_REQ_IDLE) {
        // Leaving here, before Put_mmi_fld, keeps the local value unchanged too, so screen data
        // and node do not drift apart.
        Show_message_phrase(PHRASE_OPERATION_FAILED);
        return 0;
    }
    // The node counts parameters from the start of the kind's block: a field at first_parm + 3 is
    // sent as index 3.
    const int32_t index = f->pnum - k.first_parm;
    uint8_t payload[OCTL_PAYLOAD_MAX] = {};
    int32_t length = 0;
    switch (edit_value.mmi_fld_kind & FV_KIND_CLASS) {
    case FV_INT:
        length = Append_octl(OV_INT, payload, 0, number, index, &edit_value.mmi_fld_value.i);
        break;
    case FV_FLOAT: {
        // The entry is in display units while the node takes native ones, so it is converted back,
        // using the unit row of this very parameter, before being narrowed to float.
        double v = edit_value.mmi_fld_value.d;
        if (!Display_units_native()) {
            uint8_t row = 0;
            Db_vget_units(&row, f->pnum, Relative_args(f));
            v = Units_from_display_d(v, row);
        }
        const float stored = static_cast<float>(v);
        length = Append_octl(OV_FLOAT, payload, 0, number, index, &stored);
        break;
    }
    default: {
        // The copy takes FV_TEXT_SIZE bytes whatever the text's length, so that size must never
        // exceed TEXT_ITEM_SIZE; bytes beyond it stay zero.
        char text[TEXT_ITEM_SIZE] = {};
        std::memcpy(text, edit_value.mmi_fld_text, FV_TEXT_SIZE);
        length = Append_octl(OV_TEXT, payload, 0, number, index, text);
        break;
    }
    }
    // The local store precedes the address lookup, so the value is kept even when no node is found
    // and nothing is sent.
    Put_mmi_fld();
    const int32_t node = Node_network_address(number, sg, ct, ca);
    if (node == 0 || length == 0)
        return 0;
    Show_writing(kind);
    const uint8_t seq = kind == BDPT_KIND_59X ? Arm_59x_request(node, NODE_REQ_COMMAND)
                                       : Node_req_arm({PHRASE_TIMEOUT, PHRASE_INPUT_DENIED, PHRASE_OPERATION_SUCCESSFUL,
                                                       k.msg_code, NODE_REQ_COMMAND, 0, NODE_REQ_WAITING, kind},
                                                      node);
    // The request's own tag goes with the write, so that the node's answer is matched to it.  A 59x
    // node takes a node parameter message; the other kinds a data message with command 0.  Both
    // ask for the acknowledgement the request waits for: a write without reply would store the
    // value and still end in the time-out text 35 seconds later, refusing every other request
    // meanwhile.
    if (kind == BDPT_KIND_59X)
        return Send_data_msg_mode(Node_req_destination(node), payload, static_cast<uint8_t>(length),
                                  Node_req_source(), k.msg_code, seq, CMD_DATA_WRITE, WRITE_MODE);
    return Send_data_msg(Node_req_destination(node), payload, static_cast<uint8_t>(length), Node_req_source(),
                         k.msg_code, seq, CMD_DATA_WRITE);
}

void Put_594_fld()
{
    int32_t sg = 0, ct = 0, ca = 0;
    if (!Current_line(&sg, &ct, &ca)) {
        // Without a line there is no controller: the value is kept locally only.
        const SCREEN_FIELD* f = global_v_fld;
        const NODE_KIND_REC& k = NODE_KIND_DEF[Bdpt_kind_number(BDPT_KIND_59X)];
        // The same block limits as in Node_field_write, so a field of some other parameter is not
        // stored from here.
        if (f && f->pnum >= k.first_parm && f->pnum <= k.last_parm)
            Put_mmi_fld();
        return;
    }
    Node_field_write(BDPT_KIND_59X, sg, ct, ca);
}

// Sends all four main switches together, although only one row was edited, to one controller, its
// group or all of them.
void Enable_or_disable_shutdown()
{
    const int32_t r = Row_ordinal();
    const int32_t v = field_value.mmi_fld_value.i;
    const int32_t stored[MAIN_SWITCHES] = {pv::wk59_mainswitch_shutdown(), pv::wk59_mainswitch_lite(),
                                           pv::wk59_mainswitch_fan(), pv::wk59_mainswitch_antisw()};
    uint8_t payload[OCTL_PAYLOAD_MAX] = {};
    int32_t length = 0;
    const int32_t kind_59x = Bdpt_kind_number(BDPT_KIND_59X);   // the payload's kind byte
    // Rows count from 1. With r = 2 and v = 1, parameter 107 carries 1 while 106, 108 and 109
    // repeat their stored values. A row outside 1 to 4 would send the stored values alone.
    for (int32_t i = 0; i < MAIN_SWITCHES; ++i)
        length = Append_octl_long(payload, length, kind_59x, MAIN_SWITCH_FIRST + i, r == i + 1 ? v : stored[i]);
    Put_mmi_fld();
    int32_t sg = 0, ct = 0, ca = 0;
    if (!Current_line(&sg, &ct, &ca))
        return;
    BDPT_REC rec{};
    // Point numbers start at 1, so a zero point must be turned away before rec.point - 1 is used
    // as an index below.
    if (Db_getbp(&rec, rf59_addr, sg, ct, ca) != DB_AOK || rec.point == 0 || rec.node == 0)
        return;
    // The choice changes only the sub-address: 0 for the controller itself, its own group number,
    // or 255 for all. The message still goes by way of this controller's node. Any other choice
    // ends here, after the local store but before a request is armed.
    const int32_t to = pv::wk59_dummy();
    uint8_t sub = 0;
    if (to == TO_GROUP)
        sub = pv::octl_group_id(rec.point - 1);
    else if (to == TO_ALL)
        sub = SUB_ADDRESS_ALL;
    else if (to != TO_CONTROLLER)
        return;
    Show_writing(BDPT_KIND_59X);
    const uint8_t seq = Arm_59x_request(rec.node, NODE_REQ_COMMAND);
    Send_octl_msg_sub(Node_req_destination(rec.node), sub, payload, length, Node_req_source(), seq);
}

void Read_status1_data_from_594()
{
    static constexpr uint8_t LIST[] = {9, 19, 20, 21, 22, 23, 24, 26, 27, 28, 52, 63, 98, 99, 114, 117, 120, 121, 122, 140, 164, 165};
    Read(LIST, true);
}

void Read_status2_data_from_594()
{
    static constexpr uint8_t LIST[] = {20, 21, 23, 26, 27, 81, 82, 101, 116, 159, 164, 201, 202, 203, 204, 205, 206, 207};
    static constexpr uint8_t LIST_596[] = {20,  21,  23,  26,  27,  81,  82,  101, 116, 159,
                                           164, 201, 202, 203, 204, 205, 206, 207, 220, 221};
    // A 596 is asked for parameters 220 and 221 as well.
    if (Condition(VIF_Case_controller_596))
        Read(LIST_596, true);
    else
        Read(LIST, true);
}

void Read_setting_data_from_594()
{
    // Settings are requested once per visit; further calls on the same screen send nothing.
    if (!Newly_entered())
        return;
    static constexpr uint8_t LIST[] = {31, 32, 36, 37, 46, 52, 54, 58, 59, 60, 61, 81, 82, 84};
    static constexpr uint8_t LIST_596[] = {31, 32, 36, 37, 46, 52, 54, 58, 59, 60, 61, 81, 82, 84, 221};
    if (Condition(VIF_Case_controller_596))
        Read(LIST_596, false);
    else
        Read(LIST, false);
}

void Read_setting2_data_from_594()
{
    if (!Newly_entered())
        return;
    static constexpr uint8_t LIST[] = {85, 86, 87, 88, 89, 90, 91, 92, 93, 94};
    Read(LIST, false);
}

void Read_defrost_data_from_594()
{
    static constexpr uint8_t LIST[] = {62, 63, 64, 65, 66, 67, 68, 69, 70, 71};
    static constexpr uint8_t LIST_EXTENDED[] = {62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 247, 248, 249, 250};
    int32_t sg = 0, ct = 0, ca = 0;
    BDPT_REC rec{};
    // The tests run in this order so that the version is looked up only for a point that exists.
    // Versions from 4 up get parameters 247 to 250 too; no line, a failed lookup or point 0 falls
    // back to the short list.
    const bool extended = Current_line(&sg, &ct, &ca) && Db_getbp(&rec, rf59_addr, sg, ct, ca) == DB_AOK &&
                          rec.point != 0 && pv::octl_qzc596_ver(rec.point - 1) >= QZC596_VER_EXTENDED;
    if (extended)
        Read(LIST_EXTENDED, false);
    else
        Read(LIST, false);
}

void Read_manual_op_data_from_594()
{
    static constexpr uint8_t LIST[] = {96, 97, 98, 99, 100, 101, 102};
    Read(LIST, false);
}

void Prepare_case_man_op()
{
    cur_screen_def.next_page = 0;
    Read_manual_op_data_from_594();
}

void Read_shutdown_data_from_594()
{
    // Entering the screen sets the addressee back to the single controller, so a group or all
    // choice from an earlier visit cannot widen the next switch write.
    if (Newly_entered())
        Db_putval(0, wk59_dummy);
    static constexpr uint8_t LIST[] = {106, 107, 108, 109};
    Read(LIST, false);
}

void Read_status_data_from_597()
{
    static constexpr uint8_t LIST[] = {19, 20, 21, 22, 23, 24, 26, 32, 36, 37, 164, 165};
    Read(LIST, true);
}

void Read_sensor_data_from_594()
{
    static constexpr uint8_t LIST[] = {242, 243, 244, 245, 20, 21, 23, 24, 238, 239, 240, 241};
    Read(LIST, true);
}

// Requests the same parameters as Read_sensor_data_from_594 except 242 to 245.
void Read_sensor_automan_from_594()
{
    static constexpr uint8_t LIST[] = {238, 239, 240, 241, 20, 21, 23, 24};
    Read(LIST, true);
}

// Where the case type uses user-defined names, redirects the loaded fields from the alternative
// names to the user names. It relies on cur_dim already holding the right sg and ct.
void CaseSensorNameSetup()
{
    if (Db_getval(rf59_sensor_name_type, cur_dim[DK_SG], cur_dim[DK_CT]) != SENSOR_NAMES_USER)
        return;
    for (int32_t i = 0; i < cur_screen_def.field_count && i < SCREEN_FIELDS_MAX; ++i) {
        SCREEN_FIELD& f = screen_fields[i];
        // Valid only while the two groups of parameters keep the same order and spacing:
        // rf59_alt_case_name moves to the number four higher, and the field becomes type FT_ST.
        if (f.pnum >= rf59_alt_case_name && f.pnum <= rf59_alt_defr_name) {
            f.pnum = static_cast<uint16_t>(f.pnum + USER_NAME_OFFSET);
            f.type = FT_ST;
        }
    }
}

// Makes the current list line the selection in cur_dim and, for a digital defrost termination,
// turns the analog termination field into a digital one.
void Store_sensor_number()
{
    int32_t sg = 0, ct = 0, ca = 0;
    if (!Current_line(&sg, &ct, &ca))
        return;
    cur_dim[DK_SG] = sg;
    cur_dim[DK_CT] = ct;
    cur_dim[DK_CA] = ca;
    if (Db_getval(rfct_defr_term_type, sg, ct) != DEFROST_TERM_DIGITAL)
        return;
    for (int32_t i = 0; i < cur_screen_def.field_count && i < SCREEN_FIELDS_MAX; ++i) {
        SCREEN_FIELD& f = screen_fields[i];
        // Value parameter and point parameter are replaced together, since a digital value must be
        // looked up through the digital point. Only the first matching field is changed.
        if (f.pnum == anlg_current_value && f.bnum == rfct_anlg_defr_term) {
            f.pnum = digi_current_value;
            f.bnum = rfct_digi_defr_term;
            return;
        }
    }
}
