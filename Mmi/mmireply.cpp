/*
 * Handles the messages that reach the MMI and follows the one pending node request in node_req to
 * its end. Mmi_reply sorts a message into no receiver, reply to the request, or something
 * unrequested, while Node_req_tick ends a request whose time has run out. Before any follow-up the
 * request is marked idle, because the follow-up may set it to stepping and call a node step
 * through mmi_services. Failures share Failure_follow_up, except that refused reads and commands
 * are finished in Reply_bad. The quick set-up counters and the program-id tag live here between
 * messages.
 */
#include "Mmi/mmireply.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "db_gen/plant_sizes.h"
#include "Mmi/altview.h"
#include "Mmi/fieldedit.h"
#include "Mmi/fieldval.h"
#include "Mmi/histgraph.h"
#include "Mmi/keydisp.h"
#include "Mmi/mmisvc.h"
#include "Mmi/mmiid.h"
#include "Mmi/mmitask.h"
#include "Mmi/msgbox.h"
#include "Mmi/msgline.h"
#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "db/dbget.h"
#include "db/histcommon.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "host/host_console.h"
#include "host/host_lcd.h"
#include "host/host_reset.h"
#include "kernel/datetime.h"
#include "kernel/kernel.h"
#include "kernel/nodereq.h"
#include "kernel/router.h"
#include "kernel/util.h"

namespace {

// The values of a Carrier node that its parameter time stamp covers, with their index.
constexpr NODE_REQ_PARM CR_PARMS[] = {
    {hvcr_nvispacetemp, 1},          {hvcr_nvisetpoint, 2},
    {hvcr_nvisetptoffset, 3},        {hvcr_nvioutsidetemp, 4},
    {hvcr_nvospacetemp, 5},          {hvcr_nvoeffectsetpt, 6},
    {hvcr_nvooutsidetemp, 7},        {hvcr_nvotemp1, 8},
    {hvcr_nvotemp2, 9},              {hvcr_nvotemp3, 10},
    {hvcr_nvounitstatus_pri_heat, 11}, {hvcr_nvounitstatus_cool, 12},
    {hvcr_nvounitstatus_econ, 13},   {hvcr_nvico2, 14},
    {hvcr_nvoco2, 15},               {hvcr_ncico2limit, 16},
    {hvcr_nvidiscrete, 17},          {hvcr_nvodiscrete, 18},
    {hvcr_nvopress1, 19},            {hvcr_nvopress2, 20},
};
constexpr uint16_t CR_PARM_COUNT = sizeof CR_PARMS / sizeof CR_PARMS[0];
// Ties the table to its length: adding or removing a value stops the build until the number here
// is changed too. The indices in the rows run from 1 to 20 without a gap.
static_assert(CR_PARM_COUNT == 20);

// Message codes.
// Field nodes have network addresses 1 to 199; from 200 on the numbers are tasks.
constexpr int32_t NODE_ADDRESS_LAST = 199;
constexpr uint16_t CODE_RT = 254, CODE_59X = 255, CODE_DM = 847, CODE_JT = 848, CODE_EM = 849,
                   CODE_RX = 850, CODE_LP = 851, CODE_CM = 852, CODE_CT = 870, CODE_DC = 872,
                   CODE_CH = 875, CODE_CR = 879, CODE_GN = 890;
constexpr uint16_t CODE_LOCK_KEYBOARD = 256, CODE_UNLOCK_KEYBOARD = 257, CODE_RESET_DISPLAY = 258;
constexpr uint16_t CODE_REMOTE_PUT = 828, CODE_REMOTE_CMD = 902, CODE_REMOTE_CMD2 = 903;
constexpr uint16_t CODE_PROGRAM_ID = 893, CODE_PROGRAM_ID_ACCEPT = 891;
constexpr uint16_t CODE_FULL_REDRAW = 833;

// Return codes of a good reply.
constexpr uint8_t RC_BLANK = ' ', RC_ZERO_CHAR = '0', RC_ZERO = 0;

// Service-pin requests and the node kind each asks for.
struct PIN_CODE {
    // An inclusive range of codes; a single code has first equal to last.
    uint16_t first, last;
    BDPT_KIND kind;
};
constexpr PIN_CODE PIN_CODES[] = {
    {855, 855, BDPT_KIND_EM}, {856, 856, BDPT_KIND_RX}, {857, 857, BDPT_KIND_LP}, {858, 858, BDPT_KIND_CM},
    {859, 859, BDPT_KIND_DM}, {871, 871, BDPT_KIND_CT}, {873, 873, BDPT_KIND_DC}, {878, 878, BDPT_KIND_CR},
    {894, 897, BDPT_KIND_GN},
};

// What "Operation Failed %s not found" names when a request finds no receiver.
constexpr MMI_ID PHRASE_NOT_FOUND = 3954;
constexpr MMI_ID PHRASE_CONTROLLER_NOT_FOUND = 3947;
constexpr MMI_ID PHRASE_59X_NOT_FOUND = 3950;
constexpr MMI_ID PHRASE_RXT = 3726;
struct NOT_FOUND_TEXT {
    uint16_t first, last;
    MMI_ID phrase;       // a phrase of its own, or PHRASE_NOT_FOUND with the name below
    MMI_ID name_phrase;  // the name as a phrase (0: the text)
    const char* name;
};
// The code ranges do not overlap, so the order of the rows doesn't matter. A row with a phrase of
// its own needs no name; the others give the name either as a phrase id or as text.
constexpr NOT_FOUND_TEXT NOT_FOUND_TEXTS[] = {
    {828, 828, PHRASE_CONTROLLER_NOT_FOUND, 0, nullptr},
    {831, 831, PHRASE_CONTROLLER_NOT_FOUND, 0, nullptr},
    {902, 903, PHRASE_CONTROLLER_NOT_FOUND, 0, nullptr},
    {254, 254, PHRASE_NOT_FOUND, 0, "RTC"},
    {255, 255, PHRASE_59X_NOT_FOUND, 0, nullptr},
    {848, 848, PHRASE_NOT_FOUND, 0, "JTC"},
    {849, 849, PHRASE_NOT_FOUND, 0, "Utility Meter"},
    {855, 855, PHRASE_NOT_FOUND, 0, "Utility Meter"},
    {856, 856, PHRASE_NOT_FOUND, PHRASE_RXT, nullptr},
    {857, 857, PHRASE_NOT_FOUND, 0, "Dererezid"},
    {858, 858, PHRASE_NOT_FOUND, 0, "Unit"},
    {859, 859, PHRASE_NOT_FOUND, 0, "Rad Edediv"},
    {871, 871, PHRASE_NOT_FOUND, 0, "CT"},
    {873, 873, PHRASE_NOT_FOUND, 0, "RUZ"},
    {878, 879, PHRASE_NOT_FOUND, 0, "Carrier"},
    {890, 890, PHRASE_NOT_FOUND, 0, "Generic"},
    {894, 897, PHRASE_NOT_FOUND, 0, "Generic"},
};
// The names of the node kinds 4 to 16 for the codes without a text of their own (the boards'
// kinds have none).
constexpr size_t KIND_NAME_ROWS = 17;   // the kinds 0 to 16
constexpr BDPT_KIND_TABLE<const char*, KIND_NAME_ROWS> KIND_NAMES{{
    "", "", "", "", "QZC 59x", "RTC", "Utility Meter", "Dererezid", "RXT", "Unit", "JTC", "Rad Edediv", "CT",
    "RUZ", "Cutler/Siemens", "Carrier", "Generic",
}};

// Phrases.
constexpr MMI_ID PHRASE_NO_PIN = 4071;
constexpr MMI_ID PHRASE_VALID_PIN = 4112;
constexpr MMI_ID PHRASE_PROGRAM_ID = 4069;
constexpr MMI_ID PHRASE_OTHER_USER = 3913;
constexpr MMI_ID SCREEN_AUTHORIZATION = 7113;

// Waits.
constexpr int32_t REPLY_WAIT_TICKS = 5;       // model 81 lets the node settle for 500 ms
constexpr int32_t BUFFER_WAIT_TICKS = 5;      // 500 ms between tries for a buffer
// 60 waits of 500 ms make 30 seconds.
constexpr int32_t BUFFER_WAIT_TRIES = 60;     // then the answer is given up
constexpr int32_t MESSAGE_KEEP_SECONDS = 3;

// Remote-put message that the authorization dialog waits for.
constexpr uint16_t REMOTE_PUT_LENGTH = 14;
constexpr int32_t REMOTE_PUT_PNUM_WORD = 1;

// The program-id question: two 8-byte ids and the count of characters to show.
constexpr int32_t PROGRAM_ID_BYTES = 8;
constexpr int32_t PROGRAM_ID_RECEIVED = 0, PROGRAM_ID_EXPECTED = 8, PROGRAM_ID_CHARS = 16;
// Eight numbers of up to three digits with seven spaces between them need 31 characters and a NUL,
// which fits in these 33 bytes.
constexpr int32_t PROGRAM_ID_NUMBERS_SIZE = PROGRAM_ID_BYTES * 4 + 1;
constexpr uint8_t PRINTABLE_FIRST = 32, PRINTABLE_LAST = 126;

// Energy-meter replies: the three set-up bytes.
constexpr int32_t EM_SETUP_BYTES = 3;

// A message box kind and its text from a lock message: the second 32-bit word and byte 8 on.
constexpr int32_t LOCK_KIND_WORD = 1;
constexpr int32_t LOCK_TEXT_AT = 8;

// The payload text of a failure that a time-out caused.
constexpr char ERROR_PREFIX[] = "Error";
constexpr char TIMED_OUT[] = "timed out";

// Commands of the node steps and the quick set-up's closing step.
constexpr int32_t GN_STEP_CONTINUE = 254;
constexpr int32_t GN_STEP_NEXT_NODE = 252;
// A failed message of a 59X download: the step stamps every node of the circuit.
constexpr int32_t QZC59X_STEP_FAILED = 250;
constexpr int32_t GN_QUICK_SETUP_LAST = 180;
// What the fields waiting for node data show after a failure.
constexpr int32_t NODE_FIELD_CHAR_FAILED = '*';

// These limits decide how a selected group is read: below 46 it is combined with the compressor
// number, from 46 on the entry itself is the object number. Entries 46 to 50 and those from 51 on
// keep their node address in different parameters.
constexpr int32_t RX_DRIVE_GROUP_FIRST = 46;   // suction-group entries from 46 on are drives
constexpr int32_t RX_CONDENSER_GROUP_FIRST = 51;
constexpr int32_t COMPRESSORS_PER_GROUP = DIM_SIZE_CP;

// Tag of the last program-id question, kept because the answer is sent later, from the key
// handler.
uint8_t program_id_tag = 0;
int32_t quick_attempts = 0;
int32_t quick_step = 0;

// A word of the payload, read only within its length.
int32_t Payload_word(const MSG_BUF* m, int32_t word)
{
    // Both the message length and the buffer size limit the read. With length 14, word 2 (bytes 8
    // to 11) is read, but word 3 would end at 16 and gives 0. A caller can't tell that 0 from a
    // stored zero.
    const int32_t at = word * 4;
    if (at + 4 > m->length || at + 4 > static_cast<int32_t>(MSG_PAYLOAD_MAX))
        return 0;
    int32_t v;
    // Copied bytewise because the payload address need not be aligned for a 32-bit read.
    std::memcpy(&v, m->payload + at, 4);
    return v;
}

// The payload from byte `at` as a text: within the message length, cut at its first NUL.
void Payload_text(char* out, int32_t size, const MSG_BUF* m, int32_t at)
{
    // The text ends at the message length, the output size or a NUL, whichever comes first. A
    // start beyond the length gives an empty text. The size must be at least 1, as the NUL is
    // written in any case.
    int32_t len = m->length < static_cast<int32_t>(MSG_PAYLOAD_MAX) ? m->length : static_cast<int32_t>(MSG_PAYLOAD_MAX);
    int32_t n = 0;
    for (int32_t i = at; i < len && n < size - 1 && m->payload[i]; ++i)
        out[n++] = static_cast<char>(m->payload[i]);
    out[n] = '\0';
}

const NODE_REQ_ROW* Row_of_kind(BDPT_KIND kind)
{
    // Null when the table has no row for the kind, so callers have to test the result.
    for (const NODE_REQ_ROW& r : node_req_table)
        if (r.kind == kind)
            return &r;
    return nullptr;
}

// The node kind a service-pin request asks for; BDPT_KIND_INVALID for any other code.
BDPT_KIND Pin_kind(int32_t code)
{
    for (const PIN_CODE& p : PIN_CODES)
        if (code >= p.first && code <= p.last)
            return p.kind;
    return BDPT_KIND_INVALID;
}

// The node kind of the pending request, kept as its number in the kernel's request record.
BDPT_KIND Request_kind() { return Bdpt_kind_from_number(node_req.node_kind); }

// Blank, the character 0 and binary zero all count as success; any other code sends the reply to
// Reply_bad.
bool Good_return_code(uint8_t rc) { return rc == RC_BLANK || rc == RC_ZERO_CHAR || rc == RC_ZERO; }

// The node the pending request addressed (destination - controller << 8).
int32_t Request_node() { return node_req.destination - (this_81_addr << 8); }

// Calls of the node steps; an absent one does nothing.
void Step_node_init(BDPT_KIND kind, int32_t command)
{
    // The services are function pointers that may be unset. A missing step leaves node_req.busy as
    // the caller set it.
    if (mmi_services.node_init_step)
        mmi_services.node_init_step(kind, command);
}
void Step_gn_init(int32_t command)
{
    if (mmi_services.gn_init_step)
        mmi_services.gn_init_step(command);
}
void Step_gn_upload(int32_t command)
{
    if (mmi_services.gn_upload_step)
        mmi_services.gn_upload_step(command);
}
void Step_ct_init(int32_t first)
{
    if (mmi_services.ct_init_step)
        mmi_services.ct_init_step(first);
}
void Store_reply(BDPT_KIND kind, const MSG_BUF* m)
{
    if (mmi_services.octl_store_reply)
        mmi_services.octl_store_reply(static_cast<uint8_t>(kind), m);
}

bool Whole_network_init() { return octl_init_seq_flag == OCTL_SEQ_RUNNING; }
bool Whole_upload() { return octl_upload_flag == OCTL_SEQ_RUNNING; }

// A running node quick set-up takes its next step; `attempt` counts a failed one, and the sixth
// failure ends it.
void Quick_setup_continue(bool attempt)
{
    // Without a running quick set-up nothing is counted, so callers may call this after any reply
    // or time-out.
    if (!Db_getval(refr_quick_setup_check_flag))
        return;
    // Failures add up over the whole run; a good step in between does not set the count back. On
    // reaching the limit the closing step runs in place of the next one.
    if (attempt && ++quick_attempts >= QUICK_SETUP_ATTEMPTS) {
        if (mmi_services.gn_case_quick_setup)
            mmi_services.gn_case_quick_setup(GN_QUICK_SETUP_LAST);
        quick_attempts = quick_step = 0;
        return;
    }
    // The number advances after a failed message as well as after a good one. From 0, the first
    // call here asks for step 1.
    ++quick_step;
    if (mmi_services.gn_case_quick_setup)
        mmi_services.gn_case_quick_setup(quick_step);
    // The step just called may have ended the set-up by clearing the flag; zeroing the counters
    // lets the next run start from step 1.
    if (!Db_getval(refr_quick_setup_check_flag))
        quick_attempts = quick_step = 0;
}

// After a failure (time-out, no receiver, an error reply), by the request's purpose.
void Failure_follow_up()
{
    // A failed set-up is stamped on its node and may move on to the next one; other purposes just
    // mark the waiting fields as failed.
    if (node_req.purpose == NODE_REQ_INIT) {
        const BDPT_KIND kind = Request_kind();
        // The destination is the node's network address; its stamps belong to the node slot
        // that owns that address (slot numbers and addresses differ), none when no slot does.
        BDPT_REC owner{};
        const int32_t address = Request_node();
        // The record starts zeroed, so an address outside 1 to 199 leaves point at 0 and the
        // stamps below are skipped.
        if (address >= 1 && address <= NODE_ADDRESS_LAST)
            Bdpt_decode_addr(&owner, kind, address);
        const int32_t node = owner.point;
        // The range function has to return the number unchanged; a different result means it is no
        // point of this kind, and nothing is written.
        if (node > 0 && Point_num_in_range(kind, node) == node) {
            Gl_putval(static_cast<int32_t>(Time_to_seconds()), octl_init_time, DB_IDX_POINT, node);
            Gl_putval(0, octl_init_status, DB_IDX_POINT, node);
        }
        // This stands apart from the chain below, so a 59X failure runs its step and then also
        // reaches Gn_select_list_node.
        if (kind == BDPT_KIND_59X)
            Step_node_init(BDPT_KIND_59X, QZC59X_STEP_FAILED);
        // While the whole network is being set up, one failed node must not stop the run, so the
        // sequence is told to take the next node.
        if (kind == BDPT_KIND_RT && Whole_network_init())
            Step_node_init(BDPT_KIND_RT, GN_STEP_NEXT_NODE);
        else if (kind == BDPT_KIND_GN && Whole_network_init())
            Step_gn_init(GN_STEP_NEXT_NODE);
        else
            Gn_select_list_node(0, 1);
        return;
    }
    // An asterisk goes into the waiting fields, and the 0 turns off the enter function that a good
    // reply would ask for.
    Gn_select_list_node(NODE_FIELD_CHAR_FAILED, 0);
    if (node_req.purpose == NODE_REQ_COMMAND)
        Refresh_request(REFRESH_REDRAW);
}

// "Operation Failed %s not found" (or the code's own phrase) when a request finds no receiver.
void Show_not_found(uint16_t code)
{
    for (const NOT_FOUND_TEXT& t : NOT_FOUND_TEXTS) {
        if (code < t.first || code > t.last)
            continue;
        if (t.phrase != PHRASE_NOT_FOUND)
            Show_message_phrase(t.phrase);
        else
            Show_message_phrase_str(PHRASE_NOT_FOUND, t.name_phrase ? Phrase_text(t.name_phrase) : t.name);
        return;
    }
    // Codes without a row are named by the kind of the pending request; a kind beyond the name
    // table gives an empty name instead of reading past its end.
    const BDPT_KIND k = Request_kind();
    Show_message_phrase_str(PHRASE_NOT_FOUND, KIND_NAMES.Has(k) ? KIND_NAMES[k] : "");
}

// A payload that says the node timed out ("Error ... timed out").
bool Payload_timed_out(const MSG_BUF* m)
{
    // One byte more than the largest payload, so a full message still has room for its NUL.
    char text[MSG_PAYLOAD_MAX + 1];
    Payload_text(text, sizeof text, m, 0);
    // The text must begin with the prefix, compared without its NUL, while the second part may
    // stand anywhere after the start.
    return std::strncmp(text, ERROR_PREFIX, sizeof ERROR_PREFIX - 1) == 0 && std::strstr(text, TIMED_OUT);
}

void Reply_good(const MSG_BUF* m)
{
    // Shown before the purpose is looked at, so a later step can replace the text with a message
    // of its own.
    Show_message_phrase(node_req.success_phrase);
    Gn_select_list_node(0, 1);
    const uint16_t code = m->code;
    switch (node_req.purpose) {
    case NODE_REQ_READ: {
        // With comm_toggle set the countdown restarts at 1 instead of the request's own delay.
        node_req_countdown = comm_toggle ? 1 : node_req.refresh_delay;
        const BDPT_KIND pin = Pin_kind(code);
        if (pin != BDPT_KIND_INVALID) {
            // A service-pin reply goes first because its result handler does all the remaining
            // work: the box, the address and the redraw.
            Node_service_pin_result(1, pin, m->length, m->payload);
        } else if (code == CODE_JT) {
            Store_reply(BDPT_KIND_JT, m);
        } else if (code == CODE_RT) {
            Store_reply(BDPT_KIND_RT, m);
        } else if (code == CODE_59X) {
            Store_reply(BDPT_KIND_59X, m);
        } else if (code == CODE_FULL_REDRAW) {
            Refresh_request(REFRESH_REDRAW);
        } else if (code == CODE_CT) {
            // Marked as stepping before the call, so that the step has the last word and can leave
            // the request waiting or idle.
            node_req.busy = NODE_REQ_STEPPING;
            Step_ct_init(1);
        } else if (code == CODE_GN) {
            // During a quick set-up the reply advances that sequence, and the ordinary upload step
            // is not run.
            if (Db_getval(refr_quick_setup_check_flag)) {
                Quick_setup_continue(false);
            } else {
                node_req.busy = NODE_REQ_STEPPING;
                Step_gn_upload(GN_STEP_CONTINUE);
                // A step that leaves the request idle has nothing outstanding for this node. If
                // all nodes are being uploaded, the sequence then goes on to the next one;
                // otherwise it ends here.
                if (Whole_upload() && node_req.busy == NODE_REQ_IDLE)
                    Step_gn_upload(GN_STEP_NEXT_NODE);
            }
        }
        break;
    }
    case NODE_REQ_INIT:
        // Set for every code first; the cases without a further step put it back to idle, since a
        // request left stepping would look unfinished.
        node_req.busy = NODE_REQ_STEPPING;
        switch (code) {
        // This step is given the selected meter number, whereas the other one-call node steps get
        // 0.
        case CODE_EM: Step_node_init(BDPT_KIND_EM, cur_dim[DK_EM]); break;
        case CODE_DM: Step_node_init(BDPT_KIND_DM, 0); break;
        case CODE_RT:
            Step_node_init(BDPT_KIND_RT, GN_STEP_CONTINUE);
            // Same rule as for uploads: idle after the step means this node is done, and a run
            // over the whole network asks for the next.
            if (Whole_network_init() && node_req.busy == NODE_REQ_IDLE)
                Step_node_init(BDPT_KIND_RT, GN_STEP_NEXT_NODE);
            break;
        case CODE_59X: Step_node_init(BDPT_KIND_59X, 0); break;
        case CODE_JT: Step_node_init(BDPT_KIND_JT, 0); break;
        case CODE_CT: Step_ct_init(0); break;
        case CODE_DC: Step_node_init(BDPT_KIND_DC, 0); break;
        case CODE_CR:
            // No step follows for this kind, so its success is announced at once and the request
            // closed.
            Show_message_phrase(PHRASE_OPERATION_SUCCESSFUL);
            node_req.busy = NODE_REQ_IDLE;
            break;
        case CODE_GN:
            Step_gn_init(GN_STEP_CONTINUE);
            if (Whole_network_init() && node_req.busy == NODE_REQ_IDLE)
                Step_gn_init(GN_STEP_NEXT_NODE);
            break;
        default: node_req.busy = NODE_REQ_IDLE; break;
        }
        break;
    case NODE_REQ_COMMAND: Refresh_request(REFRESH_REDRAW); break;
    default: break;
    }
}

void Reply_bad(const MSG_BUF* m)
{
    PcPrintf("MMI Bad In: fc=%d #=%d s=%d rc=%d l=%d\n", m->code, m->tag, m->source, m->command,
             m->length);
    // A node's time-out can arrive as an ordinary error reply, recognised by its text; it then
    // gets the same phrase as a time-out counted here.
    Show_message_phrase(Payload_timed_out(m) ? node_req.timeout_phrase : node_req.refused_phrase);
    Quick_setup_continue(true);
    // Set-up failures need the node stamps and the move to the next node, which Failure_follow_up
    // provides; the lines below serve reads and commands.
    if (node_req.purpose == NODE_REQ_INIT) {
        Failure_follow_up();
        return;
    }
    // A refused generic node does not end an upload of all nodes; the sequence carries on with the
    // next.
    if (Request_kind() == BDPT_KIND_GN && Whole_upload())
        Step_gn_upload(GN_STEP_NEXT_NODE);
    Gn_select_list_node(NODE_FIELD_CHAR_FAILED, 0);
    if (node_req.purpose == NODE_REQ_COMMAND)
        Refresh_request(REFRESH_REDRAW);
}

bool Matches_request(const MSG_BUF* m)
{
    // A reply comes back with source and destination exchanged. The tag has to equal the request's
    // sequence number, so a late answer to an earlier request with the same code is not taken for
    // this one.
    return m->code == node_req.code && m->source == node_req.destination &&
           m->destination == node_req.source && m->tag == node_req.seq;
}

// ---- Messages that are no reply to the pending request.

void Reply_program_id(const MSG_BUF* m)
{
    // Bytes 0 to 7 hold the received id, 8 to 15 the expected one and 16 the number of characters
    // to show. The array starts zeroed, so a short message reads as zeros, and the copy length is
    // held between 0 and 17.
    uint8_t id[PROGRAM_ID_EXPECTED + PROGRAM_ID_BYTES + 1] = {};
    const int32_t have = m->length < static_cast<int32_t>(sizeof id) ? m->length : static_cast<int32_t>(sizeof id);
    std::memcpy(id, m->payload, static_cast<size_t>(have > 0 ? have : 0));
    // The count comes from the message, so it is limited to 8 before it serves as loop end and
    // index; a count of 12 shows 8 characters.
    int32_t shown = id[PROGRAM_ID_CHARS];
    if (shown > PROGRAM_ID_BYTES)
        shown = PROGRAM_ID_BYTES;
    char numbers[2][PROGRAM_ID_NUMBERS_SIZE];
    char chars[2][PROGRAM_ID_BYTES + 1];
    // The expected id is placed first, which sets the order of the four texts handed to the
    // phrase. Changing it would swap the two ids on the screen.
    const int32_t at[2] = {PROGRAM_ID_EXPECTED, PROGRAM_ID_RECEIVED};
    for (int32_t k = 0; k < 2; ++k) {
        const uint8_t* b = id + at[k];
        std::snprintf(numbers[k], sizeof numbers[k], "%d %d %d %d %d %d %d %d", b[0], b[1], b[2],
                      b[3], b[4], b[5], b[6], b[7]);
        // Bytes outside 32 to 126 become spaces: 65 shows as A, 7 as a blank. The numeric form
        // beside it still shows their values.
        for (int32_t i = 0; i < shown; ++i)
            chars[k][i] = b[i] >= PRINTABLE_FIRST && b[i] <= PRINTABLE_LAST ? static_cast<char>(b[i]) : ' ';
        chars[k][shown] = '\0';
    }
    const char* args[] = {numbers[0], chars[0], numbers[1], chars[1]};
    char text[MSGBOX_TEXT_SIZE];
    Phrase_put_texts(text, sizeof text, Phrase_text(PHRASE_PROGRAM_ID), args, 4);
    // Stored before the box opens, so that Program_id_key can send its answer under the same tag.
    program_id_tag = m->tag;
    Messagebox_show(MSGBOX_UNTIL_CLOSED, Program_id_key, text, "");
}

void Reply_lock_keyboard(const MSG_BUF* m)
{
    keyboard_disabled = 1;
    // With the timers stopped the display is woken and the timers restarted before the message is
    // put up.
    if (!mmi_timers_running) {
        Display_wake_hook();
        Mmi_timers_restart();
    }
    char text[MSGBOX_TEXT_SIZE];
    Payload_text(text, sizeof text, m, LOCK_TEXT_AT);
    // A message too short to hold the kind yields 0 here. The keyboard is then locked without a
    // box.
    const int32_t kind = Payload_word(m, LOCK_KIND_WORD);
    if (kind != 0)
        Messagebox_show(kind, nullptr, text, "");
}

void Reply_unlock_keyboard(const MSG_BUF*)
{
    keyboard_disabled = 0;
    // Takes down any box on show, whether or not the lock message put it there.
    Messagebox_show(0, nullptr, nullptr, nullptr);
}

void Reply_reset_display(const MSG_BUF*) { Display_reset_home(); }

void Reply_remote_put(const MSG_BUF* m)
{
    // The message counts only on a front-end unit, at the exact length, for the authorization
    // level parameter and with a nonzero command byte; otherwise it is dropped without a trace.
    if (unit_type != UNIT_TYPE_FRONT_END || m->length != REMOTE_PUT_LENGTH ||
        Payload_word(m, REMOTE_PUT_PNUM_WORD) != syst_auth_acct_level || m->command == 0)
        return;
    if (current_screen_moi == SCREEN_AUTHORIZATION || dialog_screen == SCREEN_AUTH_DIALOG) {
        Show_message_phrase(PHRASE_OTHER_USER);
        Refresh_request(REFRESH_REDRAW);
    }
}

void Reply_remote_result(const MSG_BUF* m)
{
    // The high byte of the source is the unit number and the low byte the task, so a result from
    // this unit gets no heading.
    if ((m->source >> 8) != this_unit_addr)
        Debug_print("On remote unit %d:\n", m->source >> 8);
    if (m->length == 0) {
        Debug_print("(no result message)\n");
        return;
    }
    char text[MSG_PAYLOAD_MAX + 1];
    Payload_text(text, sizeof text, m, 0);
    Debug_print("%s\n", text);
}

// The history graph's replies: a page for a pen, and a pen's statistics.
void Reply_hist_page(const MSG_BUF* m) { Hist_graph_page_reply(m); }
void Reply_hist_stats(const MSG_BUF* m) { Hist_stats_reply(m); }

// Searched from the top by Other_message, where the first row with the code wins. Two codes share
// the remote-result handler.
const MMI_REPLY_CASE MMI_REPLY_CASES[] = {
    {HIST_PAGE_REQUEST, Reply_hist_page},
    {HIST_STATS_REQUEST, Reply_hist_stats},
    {CODE_PROGRAM_ID, Reply_program_id},
    {CODE_LOCK_KEYBOARD, Reply_lock_keyboard},
    {CODE_UNLOCK_KEYBOARD, Reply_unlock_keyboard},
    {CODE_RESET_DISPLAY, Reply_reset_display},
    {CODE_REMOTE_PUT, Reply_remote_put},
    {CODE_REMOTE_CMD, Reply_remote_result},
    {CODE_REMOTE_CMD2, Reply_remote_result},
};

void Other_message(const MSG_BUF* m)
{
    for (const MMI_REPLY_CASE& c : MMI_REPLY_CASES) {
        if (c.code == m->code) {
            c.handle(m);
            return;
        }
    }
    // A reply that no longer fits the pending request ends up here as well, and is logged without
    // touching node_req.
    PcPrintf("MMI ignore: fc=%d #=%d s=%d rc=%d, l=%d\n", m->code, m->tag, m->source, m->command,
             m->length);
}

// The node number of the object at the current selection for a service-pin kind; 0 when it is
// no valid point number of the kind.
int32_t Pin_object_node(BDPT_KIND kind)
{
    int32_t n = 0;
    const int32_t group = cur_dim[DK_SG];
    switch (kind) {
    case BDPT_KIND_EM: n = cur_dim[DK_EM]; break;
    case BDPT_KIND_LP: n = cur_dim[DK_LP]; break;
    case BDPT_KIND_RX:
        // Compressors are numbered through all groups: group 2, compressor 3 is one full group
        // plus 3. From 46 on the selected entry is already the number.
        n = group < RX_DRIVE_GROUP_FIRST ? (group - 1) * COMPRESSORS_PER_GROUP + cur_dim[DK_CP] : group;
        break;
    case BDPT_KIND_CM: n = (group - 1) * COMPRESSORS_PER_GROUP + cur_dim[DK_CP]; break;
    // The remaining kinds use the network address of the pending request, so node_req must still
    // hold that request when this runs.
    default: n = Request_node(); break;
    }
    return n > 0 && Point_num_in_range(kind, n) == n ? n : 0;
}

// The parameter that holds the node address of the object of a service-pin kind.
int32_t Pin_address_parm(BDPT_KIND kind)
{
    // This kind is spread over three parameters chosen by the selected group, so the single
    // address in its node_req_table row isn't enough.
    if (kind == BDPT_KIND_RX) {
        const int32_t group = cur_dim[DK_SG];
        if (group < RX_DRIVE_GROUP_FIRST)
            return rfcp_rxt_comp;
        return group < RX_CONDENSER_GROUP_FIRST ? rfcd_rxt_cond : hvfn_inv_rxt;
    }
    const NODE_REQ_ROW* row = Row_of_kind(kind);
    // 0 means there is no address parameter, and the caller then stores nothing.
    return row ? row->addr_parm : 0;
}

// An energy meter's set-up bytes, and the reset of its counters.
void Pin_energy_meter(int32_t length, const uint8_t* data)
{
    // The set-up bytes are stored only from a reply of exactly three; the failure path passes
    // length 0 and a null pointer and so skips them.
    if (length == EM_SETUP_BYTES && data) {
        Gl_putval(data[0], emon_num_of_ct_sets, DB_IDX_VECTOR, cur_dim);
        Gl_putval(data[1], emon_voltage, DB_IDX_VECTOR, cur_dim);
        Gl_putval(data[2], emon_ct_current, DB_IDX_VECTOR, cur_dim);
    }
    // Gl_putf takes the address of its value, hence the named constants.
    const float minus_one = -1.0f, zero = 0.0f;
    Gl_putf(&minus_one, emon_wnp_kwh_offset, DB_IDX_VECTOR, cur_dim);
    // The caller has already stored the address when this runs. After a failed pin that is 0, so
    // the function returns before it resets any counter.
    const int32_t node = Db_getval(emon_addr, DB_IDX_VECTOR, cur_dim);
    if (node <= 0)
        return;
    // Read once, so that both reset stamps carry the same time.
    const int32_t now = static_cast<int32_t>(Time_to_seconds());
    for (int32_t p : {octl_emon_acc_kwh, octl_emon_peak_kw, octl_emon_kwh_last_hour_value,
                      octl_emon_acc_kwh_hourly, octl_emon_acc_kwh_daily})
        Gl_putf(&zero, p, DB_IDX_POINT, node);
    Gl_putval(0, octl_emon_kwh_last_hour_stored, DB_IDX_POINT, node);
    Gl_putval(now, octl_emon_last_acc_kwh_reset, DB_IDX_POINT, node);
    Gl_putval(now, octl_emon_last_peak_kw_reset, DB_IDX_POINT, node);
}

}  // namespace

// Rows are found by kind, not by position, so their order is free. Give a kind one row, since
// Row_of_kind stops at the first match. The last two columns belong together: a parameter list and
// its length, or null and 0.
const NODE_REQ_ROW node_req_table[NODE_REQ_ROWS] = {
    {BDPT_KIND_59X, CODE_59X, 6000, 6254, rf59_addr, 0, nullptr, 0},
    {BDPT_KIND_RT, CODE_RT, 2300, 2649, rtc_addr, 0, nullptr, 0},
    {BDPT_KIND_EM, CODE_EM, 0, 0, emon_addr, 0, nullptr, 0},
    {BDPT_KIND_LP, CODE_LP, 0, 0, lite_panel_addr, 0, nullptr, 0},
    {BDPT_KIND_RX, CODE_RX, 0, 0, rfcp_rxt_comp, 0, nullptr, 0},
    {BDPT_KIND_CM, CODE_CM, 0, 0, rfcp_bitz, 0, nullptr, 0},
    {BDPT_KIND_JT, CODE_JT, 0, 0, rfjt_addr, 0, nullptr, 0},
    {BDPT_KIND_DM, CODE_DM, 0, 0, rfdm_addr, 0, nullptr, 0},
    {BDPT_KIND_CT, CODE_CT, 0, 0, hvac_ct_addr, 0, nullptr, 0},
    {BDPT_KIND_DC, CODE_DC, 0, 0, rfdc_addr, 0, nullptr, 0},
    {BDPT_KIND_CH, CODE_CH, 0, 0, lite_ch_addr, 0, nullptr, 0},
    {BDPT_KIND_CR, CODE_CR, 0, 0, hvcr_addr, hvcr_param_timestamp, CR_PARMS, CR_PARM_COUNT},
    {BDPT_KIND_GN, CODE_GN, 0, 0, rfgn_addr, octl_generic_timestamp, nullptr, 0},
};

void Mmi_reply(const MSG_BUF* m)
{
    if (!m)
        return;
    // Tested before the match below: the command byte alone marks a message that found no
    // receiver, and it closes the pending request.
    if (node_req.busy == NODE_REQ_WAITING && m->command == CMD_NO_RECEIVER) {
        Show_not_found(m->code);
        node_req.busy = NODE_REQ_IDLE;
        Failure_follow_up();
        return;
    }
    if (node_req.busy == NODE_REQ_WAITING && Matches_request(m)) {
        if (unit_type == UNIT_TYPE_CONTROLLER)
            Task_delay(0, 0, REPLY_WAIT_TICKS);
        // Idle before the handlers run, because they may set stepping or start another request;
        // clearing it afterwards would lose that state.
        node_req.busy = NODE_REQ_IDLE;
        // The old text goes first, so the messages of the handlers below are not wiped out.
        Show_message_line("");
        if (Good_return_code(m->command))
            Reply_good(m);
        else
            Reply_bad(m);
        return;
    }
    Other_message(m);
}

void Node_req_tick()
{
    // Stepping and idle requests are not timed here.
    if (node_req.busy != NODE_REQ_WAITING)
        return;
    if (node_req.timeout > 0)
        --node_req.timeout;
    // A timeout of 3 expires on the third call: 2, 1, then 0. A value of 0 or less expires on the
    // first.
    if (node_req.timeout > 0)
        return;
    Show_message_phrase(node_req.timeout_phrase);
    // As with a reply, the request is closed before the follow-up, which may start the next node.
    node_req.busy = NODE_REQ_IDLE;
    Failure_follow_up();
    if (node_req.purpose == NODE_REQ_READ) {
        const BDPT_KIND pin = Pin_kind(node_req.code);
        // An unanswered service-pin request is a failed one: success 0 and no data, which clears
        // the stored address.
        if (pin != BDPT_KIND_INVALID)
            Node_service_pin_result(0, pin, 0, nullptr);
        Quick_setup_continue(true);
    }
    Refresh_request(REFRESH_ALL_VALUES);
}

void Node_service_pin_result(int32_t success, BDPT_KIND kind, int32_t length, const uint8_t* data)
{
    const int32_t node = Pin_object_node(kind);
    // The old box is erased and the screen redrawn at once, so the result box opens over a fresh
    // screen.
    Messagebox_show(0, nullptr, nullptr, nullptr);
    Refresh_request(REFRESH_REDRAW);
    Mmi_refresh_screen();
    Messagebox_show(MSGBOX_UNTIL_CLOSED, Messagebox_digit_key,
                    Phrase_text(success ? PHRASE_VALID_PIN : PHRASE_NO_PIN), "");
    // On success these four kinds keep their address parameter as it is. On failure the flag is
    // false for all kinds, so 0 is stored for them too.
    const bool no_store = success && (kind == BDPT_KIND_DM || kind == BDPT_KIND_CT || kind == BDPT_KIND_DC || kind == BDPT_KIND_CR);
    const int32_t parm = Pin_address_parm(kind);
    if (!no_store && parm)
        Gl_putval(success ? node : 0, parm, DB_IDX_VECTOR, cur_dim);
    // Has to follow the store above, because the counters are found through the address just
    // written.
    if (kind == BDPT_KIND_EM)
        Pin_energy_meter(length, data);
    Refresh_request(REFRESH_REDRAW);
}

int32_t Program_id_key(int32_t key)
{
    // Key 1 closes the question without sending an answer. Keys other than 1 and 2 leave the box
    // open.
    if (key == '1') {
        Set_message_timeout(MESSAGE_KEEP_SECONDS);
        Messagebox_show(0, nullptr, nullptr, nullptr);
        Refresh_request(REFRESH_REDRAW);
        return 0;
    }
    if (key != '2')
        return 0;
    MSG_BUF* out = nullptr;
    // The first try is made at once. If no buffer comes free within the waits, the function
    // returns with the box still open, so key 2 can be pressed again.
    for (int32_t tries = 0; !Get_buffer(POOL_TASK, &out); ++tries) {
        if (tries >= BUFFER_WAIT_TRIES)
            return 0;
        Task_delay(0, 0, BUFFER_WAIT_TICKS);
    }
    // An address is the unit in the high byte and the task in the low byte. The message carries no
    // data; the code and the saved tag tell the receiver which question was accepted.
    Fill_data_msg(out, static_cast<uint16_t>(this_81_addr << 8 | IOID_ID), nullptr, 0,
                  static_cast<uint16_t>(this_unit_addr << 8 | MMIT_ID), CODE_PROGRAM_ID_ACCEPT, 0,
                  program_id_tag, CMD_UNIT, 0);
    Send_task_msg(out);
    // The request is closed here, since no further reply to it is awaited.
    node_req.busy = NODE_REQ_IDLE;
    Set_message_timeout(MESSAGE_KEEP_SECONDS);
    Messagebox_show(0, nullptr, nullptr, nullptr);
    Refresh_request(REFRESH_REDRAW);
    return 0;
}

void Gn_select_list_node(int32_t field_char, int32_t run_enter)
{
    // Narrowed before the comparison because the stored values are bytes; a wider value would
    // otherwise look changed on every call.
    const uint8_t c = static_cast<uint8_t>(field_char);
    const uint8_t r = static_cast<uint8_t>(run_enter);
    // A repeated call with the same pair must not end an edit that is under way, so it returns
    // first.
    if (c == mmi_comm_fld_char && r == mmi_comm_run_enter)
        return;
    Field_edit_end();
    mmi_comm_fld_char = c;
    mmi_comm_run_enter = r;
}

void Mmireply_reset()
{
    program_id_tag = 0;
    quick_attempts = 0;
    quick_step = 0;
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "Mmi/mmireply", Mmireply_reset};
}
