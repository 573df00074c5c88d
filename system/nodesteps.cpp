/*
 * Runs the download (init) and upload of generic nodes as a state machine driven by replies: a
 * call of Step sends at most one message, and the reply leads to the next call. Both directions
 * use the same Step, with a GN_SEQ pointing at their own position, part and list. They share
 * gn_node_rec, gn_main_switch_value and the pending request node_req, so they must not be
 * interleaved. An idle node_req.busy starts the node at part 1; otherwise the next part is sent or
 * the node is closed. The quick set-up of two models uses the same request and can end in a
 * download.
 */
#include "system/nodesteps.h"

#include <cstdio>
#include <cstring>

#include "Mmi/audit.h"
#include "Mmi/fieldval.h"
#include "Mmi/keydisp.h"
#include "Mmi/mmiid.h"
#include "Mmi/mmitask.h"
#include "Mmi/msgbox.h"
#include "Mmi/msgline.h"
#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "db/changes/chg_common.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"
#include "kernel/kernel.h"
#include "kernel/msgbuf.h"
#include "kernel/nodereq.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "nodes/gnmsg.h"
#include "nodes/nodecmds.h"
#include "nodes/nodekind.h"

BDPT_REC gn_node_rec = {};
int32_t gn_init_pos = 0, gn_upload_pos = 0;
// The part is the next message to send, counted from 1. The parts count is one past the last
// message, so the two are equal once all have been sent.
int32_t gn_init_part = 0, gn_init_parts = 0, gn_upload_part = 0, gn_upload_parts = 0;
uint16_t gn_init_list[GN_SEQ_LIST_MAX] = {}, gn_upload_list[GN_SEQ_LIST_MAX] = {};
uint16_t gn_init_list_len = 0, gn_upload_list_len = 0, gn_init_list_pos = 0, gn_upload_list_pos = 0;
int32_t gn_main_switch_value = 0;
int32_t saved_quick_setup_value = 0;

namespace {

constexpr int32_t NODE_ADDR_MAX = 199;
constexpr int32_t GN_PART_INDEXES = GN_LIST_MAX;   // indexes of one message
constexpr int32_t PAUSE_TICKS = 10;            // 1 s between the parts of a sequence
constexpr uint8_t KEY_PAGE_DOWN = 18;
constexpr uint8_t MODE_INIT_WRITE = 2, MODE_LIST = 0;
constexpr int32_t STATUS_DONE = 1, STATUS_FAILED = 0;
// Device parameters the init list leaves out on the two quick-set-up models.
constexpr int32_t QZ2CC_SKIPPED = 23;
constexpr int32_t ZAZO_SKIPPED_PNUM = 206, ZAZO_SKIPPED_REMOTE = 1;
// The quick-set-up parameters: A is checked, B read with it.
constexpr int32_t QZ2CC_A = 22, QZ2CC_B = 19;
constexpr int32_t ZAZO_A_PNUM = 86, ZAZO_A_REMOTE = 11, ZAZO_B_PNUM = 11, ZAZO_B_REMOTE = 28;
constexpr int32_t QUICK_SETUP_BOX = MSGBOX_UNTIL_CLOSED;

// The sequence a step works on: the download or the upload.
struct GN_SEQ {
    bool init;
    int32_t* flag;
    int32_t* pos;
    int32_t* part;
    int32_t* parts;
    uint16_t* list;
    uint16_t* len;
    uint16_t* list_pos;
};
const GN_SEQ INIT_SEQ{true, &octl_init_seq_flag, &gn_init_pos, &gn_init_part, &gn_init_parts,
                      gn_init_list, &gn_init_list_len, &gn_init_list_pos};
const GN_SEQ UPLOAD_SEQ{false, &octl_upload_flag, &gn_upload_pos, &gn_upload_part, &gn_upload_parts,
                        gn_upload_list, &gn_upload_list_len, &gn_upload_list_pos};

int32_t Now() { return pv::syst_current_tot_sec(); }

void Stamp(const GN_SEQ& s, int32_t position, int32_t status)
{
    Db_putval(Now(), s.init ? octl_init_time : octl_upload_time, DB_IDX_POINT, position);
    Db_putval(status, s.init ? octl_init_status : octl_upload_status, DB_IDX_POINT, position);
}

// The node's device slot 0-9, or -1.
int32_t Node_slot(int32_t position)
{
    // The file index is 1-based: index 3 gives slot 2, provided device_slot[2] is valid, and an
    // index below 1 gives -1.
    if (position < 1 || position > GN_LIST_ENTRIES)
        return -1;
    const int32_t f = pv::octl_generic_file_idx(position - 1);
    return f >= 1 && f <= DEVICE_SLOT_COUNT && device_slot[f - 1].valid ? f - 1 : -1;
}

// The main switch of a device that has one (its slot names a main-switch row), 0 none.
int32_t Main_switch(int32_t slot) { return device_slot[slot].function[DEVF_MAIN_SWITCH]; }

bool Listed(const DEVICE_PARM& p)
{
    // Only writable parameters are taken. Bit 0 of a hide mask leaves a parameter out, and the
    // user-enable setting chooses which of the two masks counts.
    if (p.access != DEV_ACCESS_WRITE)
        return false;
    return pv::octl_gn_user_enable() ? (p.hide & 1) == 0 : (p.hide_base & 1) == 0;
}

void Build_list(const GN_SEQ& s, int32_t slot)
{
    const DEVICE_SLOT& d = device_slot[slot];
    const int32_t count = d.parm_count < DEVICE_PARM_COUNT ? d.parm_count : DEVICE_PARM_COUNT;
    const int32_t ms = Main_switch(slot);
    const bool qz2cc = Gn_slot_is_model(slot, GN_MODEL_QZ2CC), zazo = Gn_slot_is_model(slot, GN_MODEL_ZAZO);
    uint16_t n = 0;
    for (int32_t i = 1; i <= count; ++i) {
        const DEVICE_PARM& p = d.parm[i - 1];
        if (!Listed(p))
            continue;
        // A download writes the main switch in messages of its own, before and after the list, so
        // it must not appear among the listed parameters. The two model exclusions are the
        // parameters that Quick_setup_failed writes back. An upload reads all of them.
        if (s.init && ((ms != 0 && i == ms) || (qz2cc && i == QZ2CC_SKIPPED) ||
                       (zazo && p.pnum == ZAZO_SKIPPED_PNUM && p.remote == ZAZO_SKIPPED_REMOTE)))
            continue;
        s.list[n++] = static_cast<uint16_t>(i);
    }
    *s.len = n;
    *s.list_pos = 0;
    *s.parts = n / GN_PART_INDEXES + (n % GN_PART_INDEXES != 0 ? 2 : 1);
    // The count is one past the last message. With L indexes to a message, 2L + 5 parameters give
    // 2 + 2 = 4, so parts 1 to 3 are sent; exactly 2L give 2 + 1 = 3, so parts 1 and 2. A main
    // switch adds one message before the list and one after it.
    if (s.init && ms != 0)
        *s.parts += 2;
}

int32_t Next_node(const GN_SEQ& s, int32_t start)
{
    // Offline nodes are passed over, and Gn_node_online stamps them failed on the way. When no
    // entry is found gn_node_rec keeps its old contents, so a caller must test the returned entry
    // or clear the record first.
    for (int32_t e = start < 1 ? 1 : start; e <= GN_LIST_ENTRIES; ++e) {
        const int32_t position = s.init ? pv::octl_init_list(e - 1) : pv::octl_upload_list(e - 1);
        if (position < 1 || position > GN_LIST_ENTRIES || Gn_node_online(position, s.init) != 1)
            continue;
        Bdpt_lookup(&gn_node_rec, BDPT_KIND_GN, position);
        return e;
    }
    return GN_LIST_NONE;
}

void Show_progress(const GN_SEQ& s, int32_t part)
{
    char text[48];
    std::snprintf(text, sizeof text, "%s %d (%d)", NODE_KIND_DEF[Bdpt_kind_number(BDPT_KIND_GN)].name, gn_node_rec.node, part);
    Show_message_phrase_str(s.init ? MPH_Wait___writing_to_PCTs : MPH_Wait___reading_data_from_PCTs, text);
}

void Audit_init(int32_t position)
{
    char name[24] = {};
    std::snprintf(name, sizeof name, "%.16s", pv::octl_name(position - 1));
    char second[64];
    std::snprintf(second, sizeof second, "%s:%d %s", Phrase_text(FPH_Addr), gn_node_rec.node, name);
    Audit_phrase_entry(FPH_Initialize_PCTS, NODE_KIND_DEF[Bdpt_kind_number(BDPT_KIND_GN)].name, second);
    audit_mode = 0;
}

// Arms the pending request for the sequence's message and sends it.
void Send_part(const GN_SEQ& s, const uint8_t* payload, int32_t length, uint8_t mode)
{
    // Arming comes before the send because the message takes its sequence number from this call's
    // result and its addresses from node_req.
    const uint8_t seq = Node_req_arm({PHRASE_TIMEOUT, PHRASE_INPUT_DENIED, PHRASE_OPERATION_SUCCESSFUL, GN_MSG_CODE,
                                      s.init ? NODE_REQ_INIT : NODE_REQ_READ, 0, NODE_REQ_WAITING, BDPT_KIND_GN},
                                     gn_node_rec.node);
    node_req_countdown = 0;
    Send_data_msg_mode(node_req.destination, payload, static_cast<uint8_t>(length), node_req.source, GN_MSG_CODE, seq,
                       0, mode);
}

void Step(const GN_SEQ& s, int32_t command)
{
    switch (command) {
    case NODE_STEP_FIRST:
        // Cleared so that a list without an online node leaves position 0, which the check after
        // the switch turns into an idle sequence.
        gn_node_rec = BDPT_REC{};
        *s.pos = Next_node(s, 1);
        *s.flag = OCTL_SEQ_RUNNING;
        node_req.busy = NODE_REQ_IDLE;   // a new node
        break;
    case NODE_STEP_NEXT:
        *s.pos = Next_node(s, *s.pos + 1);
        // The run ends here, before gn_node_rec, which still names the last node, could be started
        // again.
        if (*s.pos > GN_LIST_ENTRIES) {
            *s.flag = OCTL_SEQ_IDLE;
            node_req.busy = NODE_REQ_IDLE;
            return;
        }
        if (s.init)
            Node_list_follow(*s.pos);
        *s.flag = OCTL_SEQ_RUNNING;
        *s.part = 0;
        // Idle makes the code after the switch treat this as a new node, set part 1 and build its
        // list.
        node_req.busy = NODE_REQ_IDLE;
        break;
    case NODE_STEP_CONTINUE:
        break;
    // A single selected node: the list flag stays idle, and gn_node_rec must already be loaded, as
    // Start does.
    default:
        *s.flag = OCTL_SEQ_IDLE;
        node_req.busy = NODE_REQ_IDLE;
        break;
    }
    const int32_t position = gn_node_rec.point;
    const int32_t slot = Node_slot(position);
    if (position == 0 || gn_node_rec.node == 0 || gn_node_rec.node > NODE_ADDR_MAX || slot < 0) {
        *s.flag = OCTL_SEQ_IDLE;
        node_req.busy = NODE_REQ_IDLE;
        return;
    }
    if (node_req.busy == NODE_REQ_IDLE) {
        const int32_t ms = Main_switch(slot);
        // Read before part 1 sends 0 to the main switch, since the last part writes this value
        // back.
        gn_main_switch_value = ms != 0 ? pv::octl_generic_value(position - 1, ms - 1) : 0;
        *s.part = 1;
        Build_list(s, slot);
    } else if (*s.part < 0 || *s.part >= *s.parts) {
        // The part was advanced at the last send, so meeting the parts count exactly is success,
        // and a negative or larger part is failure. The node is stamped and closed here; going on
        // to the next list entry takes a NODE_STEP_NEXT call.
        const bool done = *s.part == *s.parts;
        Show_message_phrase(done ? FPH_Operation_Successful : MPH_Operation_Failed);
        node_req.busy = NODE_REQ_IDLE;
        Stamp(s, position, done ? STATUS_DONE : STATUS_FAILED);
        return;
    }
    Show_progress(s, *s.part);
    // The pause comes before the part is sent: a part's reply is then handled after this step
    // has returned, never inside it, so a long download does not nest one step per part.
    if (*s.part > 1)
        Task_delay(0, 0, PAUSE_TICKS);
    uint8_t payload[2 + 2 * GN_PART_INDEXES];
    int32_t length = 0;
    uint8_t mode = MODE_LIST;
    const int32_t ms = Main_switch(slot);
    // The main switch is set to 0 by part 1 and gets its saved value back in the last part, with
    // the listed parameters in between. With a parts count of 4 these are parts 1 and 3.
    if (s.init && ms != 0 && (*s.part == 1 || *s.part == *s.parts - 1)) {
        Gn_write_payload(payload, GN_CMD_INIT_WRITE, slot, ms - 1, *s.part == 1 ? 0 : gn_main_switch_value);
        length = GN_WRITE_MSG_BYTES;
        mode = MODE_INIT_WRITE;
    } else {
        int32_t n = 0;
        while (n < GN_PART_INDEXES && *s.list_pos < *s.len) {
            const uint16_t index = s.list[(*s.list_pos)++];
            payload[2 + 2 * n] = static_cast<uint8_t>(index >> 8);
            payload[3 + 2 * n] = static_cast<uint8_t>(index);
            ++n;
        }
        payload[0] = s.init ? GN_CMD_INIT_LIST : GN_CMD_UPLOAD;
        payload[1] = static_cast<uint8_t>(n);
        length = 2 + 2 * n;
    }
    // Tied to part 1 so that a node gets one audit entry per download, not one per message.
    if (s.init && *s.part == 1)
        Audit_init(position);
    // Advanced before the send, so the step called for the reply finds the next part, or the parts
    // count when this was the last.
    ++*s.part;
    Send_part(s, payload, length, mode);
}

int32_t Start(const GN_SEQ& s, int32_t position)
{
    if (node_req.busy != NODE_REQ_IDLE) {
        Show_message_phrase(MPH_Operation_Failed);
        return NODE_CMD_BUSY;
    }
    if (position < 1 || position > GN_LIST_ENTRIES)
        return NODE_CMD_NO_NODE;
    Bdpt_lookup(&gn_node_rec, BDPT_KIND_GN, position);
    Step(s, NODE_STEP_SELECTED);
    return NODE_CMD_SENT;
}

// The node at the MMI's selection: position, address and slot (1-10); false without one.
bool Selected_node(int32_t* position, int32_t* address, int32_t* slot)
{
    BDPT_REC rec{};
    if (Db_getbp(&rec, rfgn_addr, DB_IDX_VECTOR, cur_dim) != DB_AOK || rec.point == 0 || rec.node == 0)
        return false;
    const int32_t s = Node_slot(rec.point);
    if (s < 0)
        return false;
    *position = rec.point;
    *address = rec.node;
    *slot = s + 1;
    return true;
}

void Quick_setup_failed(int32_t position, int32_t slot)
{
    // Puts the saved value back into the quick set-up field and, for the two known models, into
    // the generic value behind it. Any other model leaves the parameter at 0, and only the field
    // is restored.
    Db_putval(0, refr_quick_setup_check_flag);
    Db_putval(saved_quick_setup_value, rfct_quick_setup_value, DB_IDX_POINT, position);
    int32_t parm = 0;
    if (Gn_slot_is_model(slot - 1, GN_MODEL_QZ2CC))
        parm = QZ2CC_SKIPPED;
    else if (Gn_slot_is_model(slot - 1, GN_MODEL_ZAZO))
        parm = Gn_find_parm(slot - 1, ZAZO_SKIPPED_PNUM, ZAZO_SKIPPED_REMOTE);
    if (parm != 0)
        Chg_point_element_put(octl_generic_value, position, parm, saved_quick_setup_value);
    refresh_mode = REFRESH_REDRAW;
    Messagebox_show(QUICK_SETUP_BOX, Messagebox_close_cb, Phrase_text(MPH_Quick_setups_failed), "");
    Mmi_inject_timer_start();
}

}  // namespace

void Node_list_follow(int32_t entry)
{
    // With 10 fields per page on page 1, entry 10 stays (10 < 10 is false) and entry 11 sends Page
    // Down. A call sends one key at most, so the view moves on by single pages.
    if (flds_per_page > 0 && page_num * flds_per_page < entry) {
        allow_page_down = 1;
        Send_key_msg(KEY_PAGE_DOWN);
    }
}

void Gn_init_step(int32_t command) { Step(INIT_SEQ, command); }

void Gn_upload_step(int32_t command) { Step(UPLOAD_SEQ, command); }

int32_t Gn_init_start(int32_t position) { return Start(INIT_SEQ, position); }

int32_t Gn_upload_start(int32_t position) { return Start(UPLOAD_SEQ, position); }

int32_t Gn_node_online(int32_t position, uint8_t init_flag)
{
    BDPT_REC rec{};
    Bdpt_lookup(&rec, BDPT_KIND_GN, position);
    const int32_t status =
        rec.node >= 1 && rec.node <= NODE_ADDR_MAX ? pv::dbsy_node_status(BDPT_KIND_GN, rec.node - 1) : 0;
    // Asking has an effect: a node that is not at status 1 is recorded as a failed init or upload,
    // as init_flag chooses.
    if (status != 1 && position >= 1 && position <= GN_LIST_ENTRIES)
        Stamp(init_flag ? INIT_SEQ : UPLOAD_SEQ, position, STATUS_FAILED);
    return status;
}

// Also loads gn_node_rec, so a call in the middle of a running sequence would change the node it
// works on.
int32_t Gn_next_init_node(int32_t start) { return Next_node(INIT_SEQ, start); }

int32_t Gn_next_upload_node(int32_t start) { return Next_node(UPLOAD_SEQ, start); }

void Gn_case_quick_setup(int32_t step)
{
    int32_t position = 0, address = 0, slot = 0;
    if (!Selected_node(&position, &address, &slot))
        return;
    // Running out of steps and a node that is not online both end in Quick_setup_failed below.
    if (step < GN_QUICK_SETUP_END && pv::dbsy_node_status(BDPT_KIND_GN, address - 1) == 1) {
        int32_t a = 0, b = 0;
        if (Gn_slot_is_model(slot - 1, GN_MODEL_QZ2CC)) {
            a = QZ2CC_A;
            b = QZ2CC_B;
        } else if (Gn_slot_is_model(slot - 1, GN_MODEL_ZAZO)) {
            a = Gn_find_parm(slot - 1, ZAZO_A_PNUM, ZAZO_A_REMOTE);
            b = Gn_find_parm(slot - 1, ZAZO_B_PNUM, ZAZO_B_REMOTE);
        }
        // Models without a quick set-up, and a ZAZO device lacking either parameter, leave before
        // the keyboard is disabled.
        if (a == 0 || b == 0)
            return;
        keyboard_disabled = 1;
        Gn_quick_setup_step(position, address, slot, step, a, b);
        return;
    }
    Quick_setup_failed(position, slot);
}

void Gn_quick_setup_step(int32_t position, int32_t address, int32_t slot, int32_t step, int32_t a, int32_t b)
{
    if (position < 1 || position > GN_LIST_ENTRIES || address < 1 || address > NODE_ADDR_MAX || slot < 1 ||
        slot > DEVICE_SLOT_COUNT || a < 1 || a > DEVICE_PARM_COUNT || b < 1 || b > DEVICE_PARM_COUNT)
        return;
    // Step 0 issues the write for A and goes on to the read. Later steps look at the value held
    // for A: 1 ends the checking and asks the user, anything else leads to another read.
    if (step == 0) {
        Gn_write_parm_mode2(position - 1, a - 1, slot - 1, 1);
    } else if (pv::octl_generic_value(position - 1, a - 1) == 1) {
        Db_putval(0, refr_quick_setup_check_flag);
        refresh_mode = REFRESH_REDRAW;
        Mmi_inject_timer_start();
        Messagebox_show(QUICK_SETUP_BOX, Gn_quick_setup_confirm, Phrase_text(MPH_Do_you_wish_to_download_Init_ETC), "");
        return;
    }
    // The read of B and A: its reply (or failure) carries the set-up on.
    Task_delay(0, 0, PAUSE_TICKS);
    // B goes before A, high byte first: for A = 22 and B = 19 the bytes after the command are 2,
    // 0, 19, 0, 22.
    const uint8_t payload[] = {GN_CMD_UPLOAD, 2, static_cast<uint8_t>(b >> 8), static_cast<uint8_t>(b),
                               static_cast<uint8_t>(a >> 8), static_cast<uint8_t>(a)};
    const uint8_t seq = Node_req_arm({PHRASE_TIMEOUT, PHRASE_INPUT_DENIED, 4, GN_MSG_CODE, NODE_REQ_READ, 0,
                                      NODE_REQ_WAITING, BDPT_KIND_GN},
                                     address);
    node_req_countdown = 0;
    Send_data_msg_mode(node_req.destination, payload, sizeof payload, node_req.source, GN_MSG_CODE, seq, 0, MODE_LIST);
}

int32_t Gn_quick_setup_confirm(int32_t key)
{
    // The selection is looked up again because the box hands over only the key, so the download
    // goes to the node selected at that moment.
    if (key == '1') {
        int32_t position = 0, address = 0, slot = 0;
        if (Selected_node(&position, &address, &slot))
            Gn_init_start(position);
    } else if (key == '2') {
        audit_mode = 0;
    } else {
        return 0;   // the box stays
    }
    Set_message_timeout(0);
    erase_messagebox = 1;
    refresh_mode = REFRESH_REDRAW;
    return 0;
}

// ---- The downloads of the kinds still to be built: noted ----

namespace {
NODE_STEP_CALL step_log[NODE_STEP_LOG_SIZE];
int32_t step_count = 0;

void Note(NODE_STEP_FN fn, int32_t arg1, int32_t arg2)
{
    step_log[step_count % NODE_STEP_LOG_SIZE] = NODE_STEP_CALL{fn, arg1, arg2};
    ++step_count;
}

// Releases a request only in the stepping state; one in another state, such as waiting for its
// reply, is left alone.
void End_sequence()
{
    if (node_req.busy == NODE_REQ_STEPPING)
        node_req.busy = NODE_REQ_IDLE;
}
}  // namespace

void Node_step_record(BDPT_KIND kind, int32_t command)
{
    Note(NSF_NODE_INIT, Bdpt_kind_number(kind), command);   // the log keeps its calls' arguments as numbers
    End_sequence();
}

int32_t Node_step_count() { return step_count; }

const NODE_STEP_CALL* Node_step_at(int32_t i)
{
    const int32_t kept = step_count < NODE_STEP_LOG_SIZE ? step_count : NODE_STEP_LOG_SIZE;
    if (i < 0 || i >= kept)
        return nullptr;
    // Entry 0 is the oldest one kept. With room for S calls (S above 3) and S + 3 noted, S are
    // kept and entry 0 is at index 3, the place that would be overwritten next.
    return &step_log[(step_count - kept + i) % NODE_STEP_LOG_SIZE];
}

// Clears the sequence state and the step log; the two sequence flags and node_req are not touched
// here.
void Nodesteps_reset()
{
    gn_node_rec = BDPT_REC{};
    gn_init_pos = gn_upload_pos = 0;
    gn_init_part = gn_init_parts = gn_upload_part = gn_upload_parts = 0;
    std::memset(gn_init_list, 0, sizeof gn_init_list);
    std::memset(gn_upload_list, 0, sizeof gn_upload_list);
    gn_init_list_len = gn_upload_list_len = gn_init_list_pos = gn_upload_list_pos = 0;
    gn_main_switch_value = 0;
    saved_quick_setup_value = 0;
    step_count = 0;
    for (NODE_STEP_CALL& c : step_log)
        c = NODE_STEP_CALL{};
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_TASKS, "system/nodesteps", Nodesteps_reset};
}
