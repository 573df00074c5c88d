/*
 * Runs the JTC, DERU and RUZ case controller screens: actions on a list line, sensor-channel
 * tables, service overrides and parameter reads. Downloads, uploads and locates first copy the
 * line's suction group, circuit and case into cur_dim, because the node lookups take their indexes
 * from there. Reads go through Node_read_request, which arms the shared node_req record and sends
 * its sequence number with the message. Service overrides are changed in a copy of a stored
 * record, which is then written back with a send mark. Init_RUZ_Service fills ruz_ovrds, and
 * Put_RUZ_service compares new entries with it.
 */
#include "screens/refr/casenodes.h"

#include <cstring>

#include "Mmi/fieldedit.h"
#include "Mmi/fieldval.h"
#include "Mmi/mmireply.h"
#include "Mmi/msgbox.h"
#include "Mmi/msgline.h"
#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "Mmi/setfuncs.h"
#include "control/refr/refr_plant.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"
#include "kernel/msgbuf.h"
#include "kernel/router.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/nodecmds.h"
#include "nodes/nodekind.h"
#include "nodes/nodereply.h"
#include "system/nodesteps.h"
#include "screens/points/bdptlists.h"
#include "screens/refr/case59x.h"
#include "screens/common/evaplist.h"
#include "screens/refr/get_evap.h"
#include "screens/common/members.h"
#include "screens/nodes/nodelists.h"
#include "screens/common/pointlist.h"
#include "screens/common/valentry.h"
#include "kernel/text.h"

// Holds the screen's coding, not the record's bytes: rows 2 to 4 are 0 automatic, 1 on, 2 off, and
// row 5 is a plain percentage.
uint16_t ruz_ovrds[RUZ_SERVICE_ROWS] = {};
uint8_t ruz_first = 0;

namespace {

constexpr int32_t FIELD_CHAR_WAIT = 32, RUN_ENTER_OFF = 0;
constexpr int32_t GN_NODE_POSITIONS = DIM_SIZE_OCTL;
constexpr uint16_t READ_REFRESH = 10;
constexpr uint16_t PIN_TIMEOUT_TICKS = 601;
constexpr uint16_t CODE_LOCATE_DM = 859, CODE_LOCATE_DC = 873;
constexpr int32_t READ_ITEMS_MAX = 64;
constexpr int32_t POINT_LIST_BYTES = 256;
constexpr int32_t JTC_LINES_PER_PAGE = 12;
// DERU sensors 1-6 and the row of the seventh (the defrost-termination input).
constexpr int32_t DERU_SENSORS = 6, DERU_ROW_TERMINATION = 7;
constexpr int32_t DERU_TYPE_TERMINATION = 3;
// RUZ sensor rows: 1-16 share channels, 17 and 18 need one of their own.
constexpr int32_t RUZ_SHARED_ROWS = 16, RUZ_ROW_OWN_FIRST = 17, RUZ_ROW_OWN_LAST = 18;
constexpr int32_t RUZ_TYPE_OWN = 2;
constexpr int32_t RUZ_CHANNELS = 11;
// Service records: their first word asks the node code to send the record.
constexpr int32_t SERVICE_DM_SIZE = 22, SERVICE_DC_SIZE = 14;
constexpr uint16_t RECORD_SEND = 1, RECORD_KEEP = 0;
// On equals the percent coding of 100 (0x80 + 100 = 0xE4) and off that of 0 with the override bit
// still set, so both differ from automatic.
constexpr uint8_t OVERRIDE_AUTO = 0x00, OVERRIDE_ON = 0xE4, OVERRIDE_OFF = 0x80;
constexpr uint8_t PERCENT_OVERRIDE = 0x80, PERCENT_MASK = 0x7F;
constexpr int32_t PERCENT_MAX = 100, MINUTES_MAX = 999, BIT_MAX = 7;
// The RUZ status record: output state bits, then the override bytes of outputs 0 to 5.
constexpr int32_t RUZ_STATE_BYTE = 3, RUZ_OVERRIDE_BYTE = 20;
constexpr int32_t RUZ_CONTROL_ON_OFF = 1;

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }
int32_t Value() { return field_value.mmi_fld_value.i; }
int32_t Sg() { return cur_dim[DK_SG]; }
int32_t Ct() { return cur_dim[DK_CT]; }
bool Newly_entered() { return current_screen != previous_screen; }

// The line of a case list the focused row stands for (current_evaporator := its index).
const BDPT_LIST_ENTRY* Line_of_row()
{
    // The index counts from 0 and the list entries from 1, hence the + 1 below. The entry can be
    // null, so callers test it.
    current_evaporator = Evaporator_row();
    return Bdpt_list_entry(current_evaporator + 1);
}

void Select_line(const BDPT_LIST_ENTRY* e)
{
    cur_dim[DK_SG] = e->index[0];
    cur_dim[DK_CT] = e->index[1];
    cur_dim[DK_CA] = e->index[2];
}

// The node kind table's row of a kind (the table is numbered by kind).
const NODE_KIND_REF* Kind_ref(BDPT_KIND kind) { return Node_kind_ref(Bdpt_kind_number(kind)); }

// The node position of the kind's node at the selection, 0 none.
int32_t Selected_position(BDPT_KIND kind)
{
    const NODE_KIND_REF* k = Kind_ref(kind);
    BDPT_REC rec{};
    // The address parameter yields a node and a point. This function returns the point only if
    // there is a node, and Selected_address the node only if there is a point, so each is non-zero
    // only for a complete address.
    if (!k || !k->addr_parm || Db_getbp(&rec, k->addr_parm, DB_IDX_VECTOR, cur_dim) != DB_AOK)
        return 0;
    return rec.node != 0 ? rec.point : 0;
}

int32_t Selected_address(BDPT_KIND kind)
{
    const NODE_KIND_REF* k = Kind_ref(kind);
    BDPT_REC rec{};
    if (!k || !k->addr_parm || Db_getbp(&rec, k->addr_parm, DB_IDX_VECTOR, cur_dim) != DB_AOK || rec.point == 0)
        return 0;
    return rec.node;
}

// Node parameter numbers as a read request's 16-bit items.
template <size_t N>
int32_t Read_16(BDPT_KIND kind, const uint16_t (&list)[N], bool refresh)
{
    // Limits a request to 64 items, 128 bytes, which fits the one-byte length of
    // Node_read_request. Twelve items go out as 24 bytes.
    static_assert(N <= READ_ITEMS_MAX);
    uint8_t data[N * 2];
    std::memcpy(data, list, sizeof data);
    const int32_t sent = Node_read_request(kind, data, static_cast<int32_t>(sizeof data));
    if (sent && refresh)
        node_req.refresh_delay = READ_REFRESH;
    return sent;
}

// The download reads its circuit and case from the selection: the row's own, whatever was
// selected before.
void Init_kind(BDPT_KIND kind)
{
    if (const BDPT_LIST_ENTRY* e = Line_of_row()) {
        Select_line(e);
        Node_init_step(kind, 0);
    }
}

void Upload_kind(BDPT_KIND kind)
{
    const BDPT_LIST_ENTRY* e = Line_of_row();
    if (!e)
        return;
    Select_line(e);
    // The same flag marks uploads of all three kinds. It is raised before the request goes out, so
    // it is already set when a reply arrives.
    jtc_upload_flag = 1;
    static constexpr uint16_t LIST[] = {109, 110};
    Read_16(kind, LIST, false);
}

void Locate(BDPT_KIND kind, uint16_t code)
{
    // With page index 1, 12 rows a page and row 3 focused this gives 1 x 12 + 3 - 1 = 14, so list
    // entry 15 is used.
    current_evaporator = Mmi_page_index() * flds_per_page + Row_ordinal() - 1;
    const BDPT_LIST_ENTRY* e = Bdpt_list_entry(current_evaporator + 1);
    if (!e)
        return;
    Select_line(e);
    const int32_t node = Selected_address(kind);
    const int32_t position = Selected_position(kind);
    if (node == 0 || !In(position, 1, GN_NODE_POSITIONS))
        return;
    // One byte longer than the stored name and zeroed, so the copy is terminated even when the
    // name fills its element.
    char name[sizeof pv::octl_name(0) + 1] = {};
    std::memcpy(name, pv::octl_name(position - 1), sizeof pv::octl_name(0));
    Node_service_pin_request(node, code, kind, name);
}

// The service override byte of a row (0 automatic, 1 on, 2 off).
uint8_t Override_byte(int32_t v) { return v == 1 ? OVERRIDE_ON : v == 2 ? OVERRIDE_OFF : OVERRIDE_AUTO; }

void Store_record_word(uint8_t* record, uint16_t word) { std::memcpy(record, &word, sizeof word); }

int32_t Ruz_channel(int32_t row) { return Db_getval(rfdc_sensor_channel, Sg(), Ct(), row); }

// Rows among `first` to `last` (except `skip`) on channel ch.
int32_t Rows_on_channel(int32_t first, int32_t last, int32_t skip, int32_t ch)
{
    int32_t n = 0;
    for (int32_t r = first; r <= last; ++r)
        if (r != skip && Ruz_channel(r) == ch)
            ++n;
    return n;
}

}  // namespace

int32_t Node_position_at_selection(BDPT_KIND kind) { return Selected_position(kind); }

uint8_t Ruz_service_code(int32_t service) { return Override_byte(service); }

int32_t Node_read_request(BDPT_KIND kind, const uint8_t* data, int32_t length)
{
    const NODE_KIND_REF* k = Kind_ref(kind);
    const int32_t node = k ? Selected_address(kind) : 0;
    // The length travels as one byte, so more than 255 is refused instead of being cut by the cast
    // below. A kind without a table row also gives node 0, which is why k can be used after this
    // test.
    if (node == 0 || length < 0 || length > UINT8_MAX)
        return 0;
    Show_message_phrase_str(MPH_Wait___reading_data_from_PCTs, k->name);
    if (Newly_entered())
        Gn_select_list_node(FIELD_CHAR_WAIT, RUN_ENTER_OFF);
    // Arming has to come before sending, because it returns the sequence number that the message
    // carries.
    const uint8_t seq = Node_req_arm({PHRASE_TIMEOUT, PHRASE_INPUT_DENIED, PHRASE_OPERATION_SUCCESSFUL, k->msg_code,
                                      NODE_REQ_READ, 0, NODE_REQ_WAITING, kind},
                                     node);
    return Send_data_msg_ch20(Node_req_destination(node), data, static_cast<uint8_t>(length), Node_req_source(),
                              k->msg_code, seq);
}

void Node_service_pin_request(int32_t node, uint16_t code, BDPT_KIND kind, const char* name)
{
    // A request that waits (a download, a read) keeps its record: nothing is sent, no box.
    if (node_req.busy != NODE_REQ_IDLE) {
        Show_message_phrase(PHRASE_OPERATION_FAILED);
        return;
    }
    const uint8_t seq = Node_req_arm({PHRASE_TIMEOUT, PHRASE_INPUT_DENIED, PHRASE_OPERATION_SUCCESSFUL, code,
                                      NODE_REQ_READ, 0, NODE_REQ_WAITING, kind},
                                     node);
    node_req.timeout = PIN_TIMEOUT_TICKS;
    Send_data_msg(Node_req_destination(node), nullptr, 0, Node_req_source(), code, seq, CMD_WRITE);
    char text[MSGBOX_TEXT_SIZE];
    Format_phrase_text(text, sizeof text, Phrase_text(MPH_Press_the_service_pin_ETC), name ? name : "");
    Messagebox_show(MSGBOX_UNTIL_CLOSED, nullptr, text, "");
}

void Init_smart_jtc() { Init_kind(BDPT_KIND_JT); }
void Init_DERU() { Init_kind(BDPT_KIND_DM); }
void Init_RUZ() { Init_kind(BDPT_KIND_DC); }

// Works from the line's own indexes and leaves cur_dim alone, though current_evaporator still
// moves to the row. A line without a network address ends before the wait message is shown.
void Wink_jtc_case()
{
    const BDPT_LIST_ENTRY* e = Line_of_row();
    if (!e || Node_network_address(Bdpt_kind_number(BDPT_KIND_JT), e->index[0], e->index[1], e->index[2]) == 0)
        return;
    Show_message_phrase_str(MPH_Wait___writing_to_PCTs, Kind_ref(BDPT_KIND_JT)->name);
    if (Node_wink_jtc_case(e->index[0], e->index[1], e->index[2]) == NODE_CMD_BUSY)
        Show_message_phrase(PHRASE_OPERATION_FAILED);
}

void Wink_DERU_case()
{
    const BDPT_LIST_ENTRY* e = Line_of_row();
    if (!e || Node_network_address(Bdpt_kind_number(BDPT_KIND_DM), e->index[0], e->index[1], e->index[2]) == 0)
        return;
    Show_message_phrase_str(MPH_Wait___writing_to_PCTs, Kind_ref(BDPT_KIND_DM)->name);
    Node_wink_deru_case(e->index[0], e->index[1], e->index[2]);
}

void Upload_jtc_case()
{
    const BDPT_LIST_ENTRY* e = Line_of_row();
    if (!e)
        return;
    Select_line(e);
    jtc_upload_flag = 1;
    static constexpr uint16_t LIST[] = {109,  110,  111,  112,  1001, 2003, 105,  113,  114,  10002, 10006, 10007, 10008,
                                        10009, 10010, 500, 501, 502, 1000, 1002, 1003, 1004, 1005, 1007,  1006,  1008,
                                        1009,  1010, 1014, 1015, 1500, 1503, 2000, 2001, 2013, 2018, 2021};
    static_assert(sizeof LIST / sizeof LIST[0] == 37);
    Read_16(BDPT_KIND_JT, LIST, false);
}

void Upload_DERU() { Upload_kind(BDPT_KIND_DM); }
void Upload_RUZ() { Upload_kind(BDPT_KIND_DC); }

void Locate_DERU() { Locate(BDPT_KIND_DM, CODE_LOCATE_DM); }
void Locate_RUZ() { Locate(BDPT_KIND_DC, CODE_LOCATE_DC); }

void Put_jtc_fld() { Node_field_write(BDPT_KIND_JT, Sg(), Ct(), cur_dim[DK_CA]); }

// Takes the path of a typed entry: the editor's working copy becomes 1 and Put_jtc_fld writes it.
// The focused field therefore decides which node parameter receives the 1.
void Start_jtc_defrost()
{
    edit_value.mmi_fld_kind = FV_INT;
    edit_value.mmi_fld_value.i = 1;
    Put_jtc_fld();
}

// Types are stored per sensor, so sensors sharing a channel are kept on one type by copying. The
// comparisons use the new value v, as the focused field is left to Save_and_force at the end.
// Channel 0 unassigns the row and changes no type.
void Put_DERU_Channel_Num()
{
    const int32_t s = Row_ordinal(), v = Value();
    if (v != 0 && s == DERU_ROW_TERMINATION) {
        // With sensors 2 and 5 on channel 4, entering 4 in row 7 gives both of them type 3.
        for (int32_t i = 1; i <= DERU_SENSORS; ++i)
            if (Db_getval(rfdm_sensor_channel, Sg(), Ct(), i) == v)
                Gl_putval(DERU_TYPE_TERMINATION, rfdm_sensor_type, Sg(), Ct(), i);
    } else if (v != 0 && In(s, 1, DERU_SENSORS)) {
        for (int32_t i = 1; i <= DERU_SENSORS; ++i)
            if (i != s && Db_getval(rfdm_sensor_channel, Sg(), Ct(), i) == v) {
                // If sensor 1 is on channel 4 with type 2, moving sensor 3 to channel 4 gives it
                // type 2 as well. The first match is enough when the sharing sensors already
                // agree.
                Gl_putval(Db_getval(rfdm_sensor_type, Sg(), Ct(), i), rfdm_sensor_type, Sg(), Ct(), s);
                break;
            }
    }
    Save_and_force();
}

// Passes the entered type to the other sensors on the same channel, row 7 included as a source. A
// row without a channel spreads nothing; otherwise all unassigned sensors would match on 0.
void Put_DERU_Channel_Type()
{
    const int32_t s = Row_ordinal();
    const int32_t ch = In(s, 1, DERU_ROW_TERMINATION) ? Db_getval(rfdm_sensor_channel, Sg(), Ct(), s) : 0;
    if (ch != 0)
        for (int32_t i = 1; i <= DERU_SENSORS; ++i)
            if (i != s && Db_getval(rfdm_sensor_channel, Sg(), Ct(), i) == ch)
                Gl_putval(Value(), rfdm_sensor_type, Sg(), Ct(), i);
    Save_and_force();
}

// Types here are stored by channel, not by row as for DERU, so rows on one channel share a type
// without copying.
void Put_RUZ_Channel_Num()
{
    const int32_t r = Row_ordinal(), v = Value();
    if (!In(r, 1, RUZ_ROW_OWN_LAST) || !In(v, 0, RUZ_CHANNELS)) {
        Refresh_request(REFRESH_REDRAW);
        return;
    }
    // Read before any write, because the last step needs the channel the row is leaving. If row 3
    // goes from channel 5 to 6 while row 9 still uses 5, the type of channel 5 stays; without row
    // 9 it becomes 0.
    const int32_t old = Ruz_channel(r);
    bool conflict = false;
    if (v == 0) {
        Gl_putval(0, rfdc_sensor_channel, Sg(), Ct(), r);
    } else if (r >= RUZ_ROW_OWN_FIRST) {
        if (Rows_on_channel(1, r - 1, 0, v) == 0) {
            Gl_putval(v, rfdc_sensor_channel, Sg(), Ct(), r);
            Gl_putval(RUZ_TYPE_OWN, rfdc_sensor_type, Sg(), Ct(), v);
        } else {
            conflict = true;
        }
    } else if (Ruz_channel(RUZ_ROW_OWN_FIRST) == v || Ruz_channel(RUZ_ROW_OWN_LAST) == v) {
        // A shared row may not join a channel held by row 17 or 18; nothing is stored then.
        conflict = true;
    } else {
        Gl_putval(v, rfdc_sensor_channel, Sg(), Ct(), r);
    }
    // A channel that no shared row uses any more loses its type.
    if (!conflict && old != 0 && old != v && Rows_on_channel(1, RUZ_SHARED_ROWS, r, old) == 0)
        Gl_putval(0, rfdc_sensor_type, Sg(), Ct(), old);
    Refresh_request(REFRESH_REDRAW);
}

void Put_RUZ_Channel_Type()
{
    const int32_t r = Row_ordinal();
    // The row leads to its channel, and the type is stored under that channel. Rows 17 and 18
    // store type 2 whatever was entered, and a row without a channel has its field set back to 0.
    const int32_t ch = In(r, 1, RUZ_ROW_OWN_LAST) ? Ruz_channel(r) : 0;
    if (In(ch, 1, RUZ_CHANNELS))
        Gl_putval(r >= RUZ_ROW_OWN_FIRST ? RUZ_TYPE_OWN : Value(), rfdc_sensor_type, Sg(), Ct(), ch);
    else
        field_value.mmi_fld_value.i = 0;
    Refresh_request(REFRESH_REDRAW);
}

void Put_RUZ_Channel_Offset()
{
    // The offset also belongs to the channel, so changing it in one row changes it for every row
    // on that channel.
    const int32_t r = Row_ordinal();
    const int32_t ch = In(r, 1, RUZ_ROW_OWN_LAST) ? Ruz_channel(r) : 0;
    if (In(ch, 1, RUZ_CHANNELS))
        Gl_putfval_display(field_value.mmi_fld_value.d, rfdc_channel_offset, Sg(), Ct(), ch);
    Refresh_request(REFRESH_REDRAW);
}

void Put_DERU_service()
{
    const int32_t position = Selected_position(BDPT_KIND_DM);
    if (position == 0)
        return;
    // The whole record is copied first, so changing one row keeps what the other bytes already
    // hold. Positions count from 1, the pv accessor from 0.
    uint8_t record[SERVICE_DM_SIZE];
    std::memcpy(record, pv::octl_dm_update_value(position - 1), sizeof record);
    const int32_t v = Value();
    uint16_t word = RECORD_SEND;
    // Byte places do not follow row order: row 3 goes to byte 12, row 4 to byte 20 and row 5 to
    // byte 13.
    switch (Row_ordinal()) {
    case 2: record[11] = Override_byte(v); break;
    case 3: record[12] = Override_byte(v); break;
    case 4: record[20] = Override_byte(v); break;
    case 5: record[13] = Override_byte(v); break;
    case 7: record[14] = Override_byte(v); break;
    case 8: {
        const uint16_t w = static_cast<uint16_t>(v);
        std::memcpy(&record[18], &w, sizeof w);
        break;
    }
    case 9: record[9] = static_cast<uint8_t>(v); break;
    case 10: record[21] = static_cast<uint8_t>(v); break;
    default: word = RECORD_KEEP; break;   // row 6 and any other: no update
    }
    // Bytes 0 and 1 are replaced in every case, so a send mark still in the copied record is not
    // repeated for a row that changes nothing.
    Store_record_word(record, word);
    Gl_puta(record, octl_dm_update_value, DB_IDX_POINT, position);
    Refresh_request(REFRESH_REDRAW);
}

void Put_RUZ_service()
{
    const int32_t position = Selected_position(BDPT_KIND_DC);
    const int32_t row = Row_ordinal(), v = Value();
    // An entry equal to the remembered one ends here, so confirming an unchanged field sends
    // nothing. The row is range-checked first because it indexes ruz_ovrds.
    if (position == 0 || !In(row, 0, RUZ_SERVICE_ROWS - 1) || v == ruz_ovrds[row])
        return;
    uint8_t record[SERVICE_DC_SIZE];
    std::memcpy(record, pv::octl_dc_status_out(position - 1), sizeof record);
    bool ok = true;
    // Values 1 to 100 are stored with the override bit, 40 as 0xA8 for example, while 0 is stored
    // as plain 0 and so removes the override. A value out of range leaves the byte alone and
    // clears ok.
    const auto percent = [&](int32_t at) {
        ok = In(v, 0, PERCENT_MAX);
        if (ok)
            record[at] = static_cast<uint8_t>(v | (v ? PERCENT_OVERRIDE : 0));
    };
    switch (row) {
    case 0: percent(8); break;
    case 1: percent(9); break;
    case 2: record[13] = Override_byte(v); break;
    case 3: record[10] = Override_byte(v); break;
    case 4: record[11] = Override_byte(v); break;
    case 5: percent(12); break;
    case 6: {
        ok = In(v, 0, MINUTES_MAX);
        const uint16_t w = static_cast<uint16_t>(v);
        if (ok)
            std::memcpy(&record[2], &w, sizeof w);
        break;
    }
    default:
        // Row 7 sets one output bit; a bit number outside 0 to 7 is no output.
        ok = In(v, 0, BIT_MAX);
        // Bit 3 gives 0x08. The byte is assigned, not merged, so an earlier bit in it is replaced.
        if (ok)
            record[7] = static_cast<uint8_t>(1u << v);
        break;
    }
    // A refused value changes neither ruz_ovrds nor the stored record.
    if (!ok) {
        Refresh_request(REFRESH_REDRAW);
        return;
    }
    ruz_ovrds[row] = static_cast<uint16_t>(v);
    Store_record_word(record, RECORD_SEND);
    Gl_puta(record, octl_dc_status_out, DB_IDX_POINT, position);
}

void Init_JTC_case_list() { Build_circuit_node_list(RFCT_TYPE_NOT_AVAILABLE); }
void Init_DERU_case_list() { Build_circuit_node_list(RFCT_TYPE_DERU); }
void Init_RUZ_case_list() { Build_circuit_node_list(RFCT_TYPE_RUZ); }

void Init_bdpt_JTC()
{
    flds_per_page = JTC_LINES_PER_PAGE;
    uint8_t list[POINT_LIST_BYTES] = {};
    Bdpt_list_by_name(list, sizeof list, BDPT_KIND_JT, nullptr, "");
    // Runs up to and including list[0], so the count in element 0 is copied with the entries; an
    // empty list copies just the 0.
    for (int32_t i = 0; i <= list[0]; ++i)
        pv::set::list_mmi_bp(i, list[i]);
    bdpt_list_len = list[0];
    pv::set::list_nodetype(0, BDPT_KIND_JT);
}

void Read_status_data_from_JTC()
{
    static constexpr uint16_t LIST[] = {107, 108, 109, 110, 111, 112, 503, 1502, 1012, 1011, 1001, 2003};
    Read_16(BDPT_KIND_JT, LIST, true);
}

void Read_settings1_data_from_JTC()
{
    static constexpr uint16_t LIST[] = {109, 110, 111, 112, 113, 114};
    Read_16(BDPT_KIND_JT, LIST, false);
}

void Read_settings2_data_from_JTC()
{
    static constexpr uint16_t LIST[] = {10002, 10006, 10007, 10008, 10009};
    Read_16(BDPT_KIND_JT, LIST, false);
}

void Read_settings3_data_from_JTC()
{
    static constexpr uint16_t LIST[] = {1000, 1001, 1002, 1005};
    Read_16(BDPT_KIND_JT, LIST, false);
}

void Read_schedule_data_from_JTC()
{
    static constexpr uint16_t LIST[] = {1003};
    Read_16(BDPT_KIND_JT, LIST, false);
}

// Turns the controller's status record back into the codes that Put_RUZ_service compares with.
// Without a node, ruz_ovrds keeps its contents.
void Init_RUZ_Service()
{
    const int32_t position = Selected_position(BDPT_KIND_DC);
    if (position == 0)
        return;
    const uint8_t* status = pv::octl_dc_status(position - 1);
    const int32_t control = Db_getval(rfdc_control_type, Sg(), Ct());
    for (int32_t row = 0; row < RUZ_SERVICE_ROWS; ++row) {
        // Cleared first, so rows 6 and 7 and outputs without an override end up as 0.
        ruz_ovrds[row] = 0;
        int32_t overridden = 0;
        if (row > 5)
            continue;
        Ruz_output_override_state(Sg(), Ct(), cur_dim[DK_CA], row, &overridden);
        if (!overridden)
            continue;
        // The outputs share one state byte but each has its own override byte: output 2 uses bit 2
        // of byte 3, and byte 22.
        const bool bit = (status[RUZ_STATE_BYTE] >> row) & 1;
        const uint8_t byte = status[RUZ_OVERRIDE_BYTE + row];
        // A byte of 0xA8 gives 40. Where rows 0 and 1 show a percentage, an override to 0 percent
        // becomes 1, which keeps it apart from no override.
        const int32_t pct = (byte & PERCENT_OVERRIDE) ? (byte & PERCENT_MASK) : 0;
        if (row >= 2 && row <= 4)
            ruz_ovrds[row] = bit ? 1 : 2;
        else if (row <= 1 && control == RUZ_CONTROL_ON_OFF)
            ruz_ovrds[row] = bit ? 1 : 0;
        else if (byte & PERCENT_OVERRIDE)
            ruz_ovrds[row] = static_cast<uint16_t>(row <= 1 && pct == 0 ? 1 : pct);
    }
}

void Set_ruz_screen()
{
    cur_screen_def.next_page = Db_getval(rfdm_num_of_defr, Sg(), Ct()) != 0 ? SCN_01_1090 : SCN_01_1092;
}

void Clear_ruz_first() { ruz_first = 0; }
void Clear_yoko_msg() { yoko_msg = 0; }
void Comm_toggle() { comm_toggle = 0; }

// Restores the start values of the variables defined here; yoko_msg and comm_toggle are not
// touched.
void Casenodes_reset()
{
    std::memset(ruz_ovrds, 0, sizeof ruz_ovrds);
    ruz_first = 0;
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_MEMBERS, "screens/refr/casenodes", Casenodes_reset};
}
