// Control tasks, test alarms and field-node access from the Session console.
#include "win/sess_task.h"

#include <cstdio>
#include <cstring>

#include "alarm/alarmcheck.h"
#include "control/refr/refr_task.h"
#include "control/common/task_states.h"
#include "db/dbput.h"
#include "db/dbarray.h"
#include "db/parmdef.h"
#include "host/host_console.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "kernel/router.h"
#include "kernel/text.h"
#include "nodes/nodekind.h"
#include "system/nodemsg.h"
#include "system/smon.h"
#include "win/sess_args.h"
#include "win/sess_parm.h"
#include "win/session.h"
#include "win/session_commands.h"

namespace {
// ---------------------------------------------------------------------------------------------
// Starting and stopping the control tasks.

// INITIALIZE messages a command sends, by the task's start-up state 0 to 3.
struct TASK_CMD {
    // Not read by the code here; the link from a command to its row is the index given to
    // Task_cmd.
    const char* word;
    TASK_ID id;
    // Points at the task's live start-up counter, not a copy, so Run_task_cmd sees the change
    // after each message.
    uint8_t* state;
    uint8_t messages[4];
};
// The row order matters: Sess_startr to Sess_stopb pick their row by number. In the REFR start row
// {2, 1, 0, 1}, state 0 asks for two messages, state 1 for one, state 2 for none and state 3 for
// one.
const TASK_CMD TASK_CMDS[] = {
    {"STARTR", REFR_ID, &init_message_count, {2, 1, 0, 1}},
    {"STOPR", REFR_ID, &init_message_count, {0, 2, 1, 0}},
    {"STARTH", HVAC_ID, &HVAC_init_message_count, {2, 1, 0, 1}},
    {"STOPH", HVAC_ID, &HVAC_init_message_count, {0, 2, 1, 0}},
    {"STARTL", LITE_ID, &light_init_message_count, {2, 1, 0, 1}},
    {"STOPL", LITE_ID, &light_init_message_count, {0, 2, 1, 0}},
    {"STARTB", BOOL_ID, &bool_init_message_count, {1, 0, 0, 1}},
    {"STOPB", BOOL_ID, &bool_init_message_count, {0, 0, 1, 0}},
};
// Must match the size of TASK_CMD::messages, because it is the bound that keeps *state a valid
// index into that array.
constexpr int32_t TASK_STATE_COUNT = 4;

// The number of messages is fixed from the state at entry, and the later looks at the state can
// only cut it short. STOPR in state 1 plans two messages; if the first one moves the task to state
// 0, whose entry is 0, the second is not sent.
bool Run_task_cmd(const TASK_CMD& cmd)
{
    if (*cmd.state >= TASK_STATE_COUNT)
        return true;   // a state no task sets: nothing is known to be needed
    // Wake_task waits until the task has handled each message, so the state is looked at again
    // before the next one: a task that finishes its start on the first message (REFR does when
    // the message comes from the system monitor) is not stopped again by the second.  A task
    // whose body is not built gets the messages its state asks for.
    const int32_t count = cmd.messages[*cmd.state];
    for (int32_t i = 0; i < count; ++i) {
        // The range test comes first because the state may have changed since entry, and it guards
        // the index that follows.
        if (*cmd.state >= TASK_STATE_COUNT || cmd.messages[*cmd.state] == 0)
            break;
        // Mailboxes are stored from TASK_ID_FIRST on, so the task id is shifted down to get a
        // zero-based index.
        Wake_task(task_mbox[cmd.id - TASK_ID_FIRST], cmd.id);
    }
    return true;
}

// Gives each table row its own function with the handler signature. N is a row of TASK_CMDS, and
// the reader is ignored because these commands take no arguments.
template <int N>
bool Task_cmd(TEXT_READER*)
{
    return Run_task_cmd(TASK_CMDS[N]);
}

// The control pass intervals FASTALGO sets to one second, in this order.
constexpr int32_t FAST_ALGO_PARMS[] = {
    syst_lite_algo_interval, syst_bool_algo_interval, syst_hvac_algo_interval,
    syst_circ_algo_interval, syst_refr_algo_interval, syst_cond_algo_interval,
};

bool Fast_algo(TEXT_READER*)
{
    // Results of the individual puts are not looked at, so the message below is printed whatever
    // they return.
    for (int32_t pnum : FAST_ALGO_PARMS)
        Gl_putval(1, pnum);
    PcPrintf("All control algos set to one second operation!\n");
    return true;
}

// ---------------------------------------------------------------------------------------------
// Alarm definitions: the firmware's own alarm checks and event posts.

enum ALARM_DEF_KIND { AD_CHECK, AD_FILL_CHECK, AD_POST, AD_FILL_POST };
// The kind decides both which alarm function runs and how the fifth argument is used: as a value
// for the plain forms, as a repeat count for the fill forms.
struct ALARM_DEF_CMD {
    ALARM_DEF_KIND kind;
    const char* usage;
};
constexpr int32_t ALARM_DEF_ARGS = 5;   // alm_index dim1 dim2 dim3 val|count

// Sess_alarm to Sess_alarmfills select these rows by position, so a new row belongs at the end or
// the numbers there must change too.
const ALARM_DEF_CMD ALARM_DEF_CMDS[] = {
    {AD_CHECK, "ALARM alm_index dim1 dim2 dim3 val"},
    {AD_FILL_CHECK, "ALARMFILLC alm_index dim1 dim2 dim3 count"},
    {AD_POST, "ALARMS alm_index dim1 dim2 dim3 val"},
    {AD_FILL_POST, "ALARMFILLS alm_index dim1 dim2 dim3 count"},
};

// Reads n integers; false after showing the usage when one is not a number.
bool Read_ints(TEXT_READER* reader, int32_t* out, int32_t n, const char* usage)
{
    // Numbers read before a bad one are already stored in out, so the caller must not use the
    // array after a false return.
    for (int32_t i = 0; i < n; ++i) {
        int32_t err = 0;
        out[i] = Sess_next_int(reader, &err);
        if (err) {
            Sess_stop_box("%s", usage);
            return false;
        }
    }
    return true;
}

// Reads five integers, turns the first into an alarm definition and passes the next three on as
// its dimensions. It returns true in each case, so a usage error does not count as a failed
// command.
bool Run_alarm_def(const ALARM_DEF_CMD& cmd, TEXT_READER* reader)
{
    int32_t a[ALARM_DEF_ARGS];
    if (!Read_ints(reader, a, ALARM_DEF_ARGS, cmd.usage))
        return true;   // the usage was shown; the script goes on
    const ALARM_DEF_NUM def = Alarm_def_from_number(a[0]);
    switch (cmd.kind) {
    case AD_CHECK:
        Alarm_check(def, a[1], a[2], a[3], static_cast<double>(a[4]));
        break;
    case AD_FILL_CHECK:
        // Each round raises the value to 1 and then drops it to 0, so a count of 3 makes six
        // calls. A count of zero or below makes none.
        for (int32_t i = 0; i < a[4]; ++i) {
            Alarm_check_int(def, a[1], a[2], a[3], 1);
            Alarm_check_int(def, a[1], a[2], a[3], 0);
        }
        break;
    case AD_POST:
        Alarm_post_event(def, a[1], a[2], a[3], a[4]);
        break;
    case AD_FILL_POST:
        // Same pairing as the check form, but through the event post: a count of 2 posts 1, 0, 1,
        // 0.
        for (int32_t i = 0; i < a[4]; ++i) {
            Alarm_post_event(def, a[1], a[2], a[3], 1);
            Alarm_post_event(def, a[1], a[2], a[3], 0);
        }
        break;
    }
    return true;
}

template <int N>
bool Alarm_def_cmd(TEXT_READER* reader)
{
    return Run_alarm_def(ALARM_DEF_CMDS[N], reader);
}

// ---------------------------------------------------------------------------------------------
// Node alarm messages: what a field node's alarm looks like when it reaches the alarm task.

constexpr uint8_t NODE_ALARM_TAG = 66;
constexpr uint8_t NODE_ALARM_MODE = 3;
// Fits the widest of the ordinary forms, ALARMRTC, which fills p[0] to p[5]. Shorter forms leave
// the remaining bytes zero.
constexpr uint16_t NODE_ALARM_LENGTH = 6;
// One kind byte plus the seven arguments of ALARMDM, one byte each.
constexpr uint16_t NODE_ALARM_LENGTH_DM = 8;
constexpr int32_t NODE_ALARM_ARGS_MAX = 7;
// Both ends are accepted: ALARM59 takes 100 and 118, and refuses 99 and 119.
constexpr int32_t ALARM59_FCODE_FIRST = 100;
constexpr int32_t ALARM59_FCODE_LAST = 118;
constexpr uint16_t ALARMRTC_CODE = 100;

// Payload kind bytes: the kind of node that reports the alarm.
constexpr uint8_t NODE_59X = 2, NODE_RTC = 15, NODE_BITZER = 16, NODE_JTC = 19, NODE_DM = 20,
                  NODE_CT = 21, NODE_DC = 22, NODE_CR = 25, NODE_QZ2 = 26;

enum NODE_ALARM_FORM {
    NA_59X, NA_JTC, NA_QZ2, NA_BITZER, NA_DM, NA_DC, NA_RTC, NA_CT, NA_CR,
};
// The args field says how many integers are read from the line. It must cover each a[] index the
// form's case uses and may not exceed NODE_ALARM_ARGS_MAX.
struct NODE_ALARM_CMD {
    NODE_ALARM_FORM form;
    int32_t args;
    const char* usage;
};
// Rows are chosen by position from Sess_alarm59 to Sess_alarmcr; the form field, not the position,
// then selects the payload layout.
const NODE_ALARM_CMD NODE_ALARM_CMDS[] = {
    {NA_59X, 3, "ALARM59 fcode address status"},
    {NA_JTC, 3, "ALARMJTC bpidx num status"},
    {NA_QZ2, 3, "ALARMQZ2 bpidx num status"},
    {NA_BITZER, 2, "ALARMB bpidx flags"},
    {NA_DM, 7, "ALARMDM bpidx flags snsr casehi/lo producthi/lo "},
    {NA_DC, 2, "ALARMDC bpidx flags "},
    {NA_RTC, 4, "ALARMRTC address alarmcode status val"},
    {NA_CT, 2, "ALARMCT bpidx flags "},
    {NA_CR, 2, "ALARMCR bpidx flags "},
};

uint8_t Lo(int32_t v) { return static_cast<uint8_t>(v & 0xFF); }
// Together with Lo this splits a number into two bytes, high byte first in the payloads: 300 gives
// Hi 1 and Lo 44. Bits above the low sixteen are dropped.
uint8_t Hi(int32_t v) { return static_cast<uint8_t>((v >> 8) & 0xFF); }

// Packs the unit address into the high byte and a task id or node address into the low byte: unit
// 2 with address 5 gives 0x0205. An address above 255 keeps just its low byte.
uint16_t Unit_source(int32_t task_or_address)
{
    return static_cast<uint16_t>(this_unit_addr << 8 | Lo(task_or_address));
}

// Builds one alarm message by hand and sends it to the alarm task of this unit. Header fields
// common to all forms are set first, and the switch then overrides the code, source or length
// where a form differs, so the defaults have to stay ahead of it.
bool Run_node_alarm(const NODE_ALARM_CMD& cmd, TEXT_READER* reader)
{
    int32_t a[NODE_ALARM_ARGS_MAX] = {};
    if (!Read_ints(reader, a, cmd.args, cmd.usage))
        return true;
    if (cmd.form == NA_59X && (a[0] < ALARM59_FCODE_FIRST || a[0] > ALARM59_FCODE_LAST)) {
        Sess_stop_box("%s", cmd.usage);
        return true;
    }
    MSG_BUF* m = nullptr;
    // The buffer is taken only after the arguments have passed, so none of the refusals above has
    // a buffer to give back.
    if (!Get_buffer(POOL_ALARM, &m))
        return true;   // no alarm buffer: the test alarm is dropped
    // Clears the whole buffer so that payload bytes a form does not set, but which still count in
    // its length, go out as zero.
    std::memset(m, 0, sizeof *m);
    m->kind = MSG_ALARM;
    m->destination = static_cast<uint16_t>(this_unit_addr << 8 | ALRM_ID);
    m->tag = NODE_ALARM_TAG;
    Msg_set_port_mode(m, 0, NODE_ALARM_MODE);
    m->command = CMD_UNIT;
    m->length = NODE_ALARM_LENGTH;
    m->source = Unit_source(IOID_ID);
    // The first argument serves as the code unless the form replaces it: ALARMQZ2 sends 0 and
    // ALARMRTC sends ALARMRTC_CODE.
    m->code = static_cast<uint16_t>(a[0]);
    uint8_t* p = m->payload;
    switch (cmd.form) {
    case NA_59X:
        // The alarm must seem to come from the node, so its address takes the place of IOID_ID in
        // the source.
        m->source = Unit_source(a[1]);
        p[0] = NODE_59X; p[1] = Lo(a[2]); p[2] = Lo(a[0]);
        break;
    case NA_JTC:
        p[0] = NODE_JTC; p[1] = Lo(a[0]); p[2] = Lo(a[1]); p[3] = Lo(a[2]);
        break;
    case NA_QZ2:
        m->code = 0;
        // The order differs from ALARMJTC: status comes before the index, and num takes two bytes.
        // For "ALARMQZ2 4 300 1" the bytes after the kind are 1, 4, 1, 44.
        p[0] = NODE_QZ2; p[1] = Lo(a[2]); p[2] = Lo(a[0]); p[3] = Hi(a[1]); p[4] = Lo(a[1]);
        break;
    case NA_BITZER:
        p[0] = NODE_BITZER; p[1] = Lo(a[0]); p[2] = Lo(a[1]);
        break;
    case NA_DM:
        m->length = NODE_ALARM_LENGTH_DM;
        p[0] = NODE_DM;
        // Arguments are copied in the order typed, a[0] to p[1] up to a[6] to p[7], which fills
        // the eight-byte length exactly.
        for (int32_t i = 0; i < cmd.args; ++i)
            p[1 + i] = Lo(a[i]);
        break;
    case NA_DC:
        p[0] = NODE_DC; p[1] = Lo(a[0]); p[2] = Lo(a[1]);
        break;
    case NA_RTC:
        m->code = ALARMRTC_CODE;
        m->source = Unit_source(a[0]);
        // Alarm code and value are both sixteen-bit, high byte first, with the one-byte status
        // between them.
        p[0] = NODE_RTC; p[1] = Hi(a[1]); p[2] = Lo(a[1]); p[3] = Lo(a[2]);
        p[4] = Hi(a[3]); p[5] = Lo(a[3]);
        break;
    case NA_CT:
        p[0] = NODE_CT; p[1] = Lo(a[0]); p[2] = Lo(a[1]);
        break;
    case NA_CR:
        p[0] = NODE_CR; p[1] = Lo(a[0]); p[2] = Lo(a[1]);
        break;
    }
    // Hands the filled buffer over; it is neither used nor released here afterwards.
    Send_task_msg(m);
    return true;
}

template <int N>
bool Node_alarm_cmd(TEXT_READER* reader)
{
    return Run_node_alarm(NODE_ALARM_CMDS[N], reader);
}

// ---------------------------------------------------------------------------------------------
// Field-node parameters read and written through the unit link (front end).

constexpr int32_t NODE_INDEX_ESCAPE = 254;   // an index of 254 or more goes as 254, index - 254
constexpr uint8_t NODE_REQUEST_CODE_RT = 254;
constexpr uint8_t NODE_READ_TAG = 1;
constexpr uint8_t NODE_WRITE_TAG = 0;

// One record serves both reading and writing. The kind number indexes NODE_KIND_DEF, and is also
// compared with the 59X number to choose the send call.
struct NODE_ACCESS {
    int32_t kind;       // NODE_KIND
    const char* name;   // the kind's name in messages
};
constexpr NODE_ACCESS NODE_59X_ACCESS{Bdpt_kind_number(BDPT_KIND_59X), "59X"};
constexpr NODE_ACCESS NODE_RTC_ACCESS{Bdpt_kind_number(BDPT_KIND_RT), "RTC"};

// Lets "1,2,3" read like "1 2 3" by editing the rest of the line in place. It has to run before
// the first token is taken, and it also turns commas inside a value into blanks.
void Commas_to_blanks(TEXT_READER* reader)
{
    for (char* c = Text_rest_of_line(reader); *c; ++c)
        if (*c == ',')
            *c = ' ';
}

// Addresses count from 1, so 0 is refused and the kind's point count is itself still valid.
bool Address_valid(const NODE_ACCESS& k, int32_t address)
{
    return address >= 1 && address <= POINT_KIND_DEF[Bdpt_kind_from_number(k.kind)].count;
}

// The lower limit comes first, so zero and other numbers below 1000 are refused without a database
// lookup.
bool Defined(int32_t pnum) { return pnum >= 1000 && Db_parm_index(pnum) >= 0; }

// Whether p names a node parameter of the kind that the database mirrors.
bool Node_index_valid(const NODE_ACCESS& k, int32_t p)
{
    const NODE_KIND_REC& rec = NODE_KIND_DEF[k.kind];
    if (p < 0 || p > rec.parm_count)
        return false;
    // First try: the mirror lies at a fixed offset from the kind's first parameter. If first_parm
    // were 5000, index 12 would be looked for at 5012. An undefined number or one past last_parm
    // is not yet a refusal.
    const int32_t by_base = rec.first_parm + p;
    if (by_base <= rec.last_parm && Defined(by_base))
        return true;
    // Second try: the explicit map, for indexes whose mirror is not at the fixed offset. A pnum of
    // 0 there means no mirror, so the index is refused.
    const NODE_PARM_MAP* entry = Node_parm_entry(k.kind, p);
    return entry && entry->pnum != 0 && Defined(entry->pnum);
}

uint16_t Node_destination(int32_t address)
{
    return static_cast<uint16_t>(this_81_addr << 8 | Lo(address));
}

// Parses an address and a list of parameter indexes, packs the indexes and sends one read request.
// It returns as soon as the request is sent and does not itself wait for the values.
bool Node_read(const NODE_ACCESS& k, TEXT_READER* reader)
{
    Commas_to_blanks(reader);
    int32_t err = 0;
    const char* addr_token = Text_next_token(reader);
    char address_text[TEXT_TOKEN_SIZE];
    // The address text is kept in its own buffer because the error message below needs it after
    // further tokens have been read.
    std::snprintf(address_text, sizeof address_text, "%s", addr_token);
    const int32_t address = Sess_int(address_text, &err);
    const char* token = Text_next_token(reader);
    // An address that is not a number and a missing first parameter both end in the syntax
    // message; a number outside the range gets its own message further down.
    if (err || token[0] == '\0') {
        Sess_stop_box("Syntax:  %s  addr  param1  [ param2 .. param%d ]", session_cmd_word,
                      NODE_READ_PARMS_MAX);
        return false;
    }
    if (!Address_valid(k, address)) {
        Sess_stop_box("Invalid %s address:  %s", k.name, address_text);
        return false;
    }
    // Two bytes for each parameter is the worst case, reached when every index needs the escape
    // form.
    uint8_t payload[NODE_READ_PARMS_MAX * 2];
    int32_t length = 0;
    // Nothing is sent until the whole list has passed, so one bad index cancels the request.
    // Tokens beyond NODE_READ_PARMS_MAX are left unread.
    for (int32_t n = 0; n < NODE_READ_PARMS_MAX && token[0] != '\0'; ++n) {
        const int32_t p = Sess_int(token, &err);
        if (err || !Node_index_valid(k, p)) {
            Sess_stop_box("Invalid %s parameter:  %s", k.name, token);
            return false;
        }
        if (p < NODE_INDEX_ESCAPE) {
            payload[length++] = static_cast<uint8_t>(p);
        } else {
            // The escape value itself also takes two bytes, so that a lone 254 cannot be mistaken
            // for an index: 253 goes as 253, 254 as 254, 0 and 300 as 254, 46.
            payload[length++] = NODE_INDEX_ESCAPE;
            payload[length++] = static_cast<uint8_t>(p - NODE_INDEX_ESCAPE);
        }
        token = Text_next_token(reader);
    }
    const uint16_t source = Unit_source(DBIF_ID);
    // 59X nodes and the other kind use different message calls, with the same destination,
    // payload, source and tag.
    if (k.kind == Bdpt_kind_number(BDPT_KIND_59X))
        Send_octl_msg_long(Node_destination(address), payload, length, source, NODE_READ_TAG);
    else
        Send_data_msg_ch20(Node_destination(address), payload, static_cast<uint8_t>(length), source,
                           NODE_REQUEST_CODE_RT, NODE_READ_TAG);
    return true;
}

// The record value of a node parameter, field by field from the following tokens.  The first
// field that does not read ends the record; a token that is there but does not read is refused.
bool Read_record(TEXT_READER* reader, const char* first, int32_t pnum, uint8_t* record,
                 int32_t size, const char** bad)
{
    // The layout of the mirrored database parameter tells how to split the record. Without one
    // there is nothing to parse by, and the text put in *bad becomes the end of the caller's error
    // message.
    const ARRAY_LAYOUT* layout = Db_array_layout(pnum);
    if (!layout) {
        *bad = "(cannot interpret array)";
        return false;
    }
    const char* token = first;
    // Running out of tokens is not an error: the remaining fields keep what the caller put in the
    // record, which is zero in Node_write. Tokens beyond the last field are ignored.
    for (uint32_t f = 0; f < layout->count && token[0] != '\0'; ++f) {
        const ARRAY_FIELD* field = &layout->fields[f];
        // Keeps writes inside the record when the layout is longer than the node's size. Parsing
        // stops there and still succeeds.
        if (field->offset + field->size > size)
            break;
        int32_t err = 0;
        switch (field->field_type) {
        case AF_TENTHS: {
            const double v = Parse_real(token, &err);
            if (!err)
                Db_array_set_float(static_cast<float>(v), record, field);
            break;
        }
        case AF_TEXT: {
            const size_t width = field->size;
            const size_t n = std::strlen(token);
            // One byte is held back for the terminating zero, so a field of width 4 takes at most
            // three characters.
            if (n >= width) {
                err = 1;
                break;
            }
            std::memset(record + field->offset, 0, width);
            std::memcpy(record + field->offset, token, n);
            break;
        }
        default:
            // The field is stored before err is tested. On an error the function returns false and
            // Node_write discards the record.
            Db_array_set_int(Sess_int(token, &err), record, field);
            break;
        }
        if (err) {
            *bad = token;
            return false;
        }
        token = Text_next_token(reader);
    }
    return true;
}

// Checks run from syntax to address, parameter and value, and the message is sent only when all
// have passed. The value is first converted to the type the parameter map gives, then encoded by
// Append_octl.
bool Node_write(const NODE_ACCESS& k, TEXT_READER* reader)
{
    Commas_to_blanks(reader);
    char address_text[TEXT_TOKEN_SIZE];
    char parm_text[TEXT_TOKEN_SIZE];
    std::snprintf(address_text, sizeof address_text, "%s", Text_next_token(reader));
    std::snprintf(parm_text, sizeof parm_text, "%s", Text_next_token(reader));
    // The third token must be exactly "="; the value is fetched even if it is not, and both faults
    // share one syntax message.
    const bool has_equals = std::strcmp(Text_next_token(reader), "=") == 0;
    const char* value = Text_next_token(reader);
    if (!has_equals || value[0] == '\0') {
        Sess_stop_box("Syntax:  %s  address  param_num  =  value\n", session_cmd_word);
        return false;
    }
    int32_t err = 0;
    const int32_t address = Sess_int(address_text, &err);
    if (err || !Address_valid(k, address)) {
        Sess_stop_box("Invalid %s address:  %s", k.name, address_text);
        return false;
    }
    const int32_t p = Sess_int(parm_text, &err);
    // The size is looked up only if the index was read as a number. Sizes of zero or below are
    // refused later with the same message as an unknown index.
    const int32_t size = err ? -1 : Octl_param_size(k.kind, p);
    if (err || !Node_index_valid(k, p) || size <= 0) {
        Sess_stop_box("Invalid %s parameter:  %s", k.name, parm_text);
        return false;
    }
    const NODE_PARM_MAP* entry = Node_parm_entry(k.kind, p);
    const uint8_t dtype = entry ? entry->dtype : static_cast<uint8_t>(ND_FLOAT);

    // The value in the type Append_octl takes.
    alignas(8) uint8_t record[MSG_PAYLOAD_MAX] = {};
    // What the error message will quote: the first value token, unless Read_record replaces it
    // with the field that failed.
    const char* bad = value;
    bool ok = true;
    int32_t vtype = OV_FLOAT;
    int32_t int_value = 0;
    float float_value = 0.0f;
    // The vtype and data variables must always change together, since Append_octl gets an untyped
    // pointer and has only vtype to tell what it points to. They start as the float pair, which
    // the default case relies on.
    const void* data = &float_value;
    switch (dtype) {
    case ND_INT:
        vtype = OV_INT;
        int_value = Sess_int(value, &err);
        ok = !err;
        data = &int_value;
        break;
    case ND_TEXT: {
        vtype = OV_TEXT;
        const char* text = Text_rest_of_line(reader);
        // The text ends at a carriage return, line feed or tab, so it may contain blanks.
        const size_t n = std::strcspn(text, "\r\n\t");
        // The text must be shorter than the parameter, which leaves at least one zero byte from
        // the cleared record behind it, and the parameter must fit in the record.
        ok = static_cast<int32_t>(n) < size && size <= static_cast<int32_t>(sizeof record);
        if (ok)
            std::memcpy(record, text, n);
        data = record;
        break;
    }
    case ND_ARRAY:
        vtype = OV_NATIVE;
        // The size test has to come first, because Read_record limits its writes by size and not
        // by the real length of the buffer.
        ok = size <= static_cast<int32_t>(sizeof record) &&
             Read_record(reader, value, Node_parm_mirror(k.kind, p), record, size, &bad);
        data = record;
        break;
    default: {
        const double v = Parse_real(value, &err);
        ok = !err;
        float_value = static_cast<float>(v);
        break;
    }
    }
    if (!ok) {
        Sess_stop_box("Invalid value:  %s", bad);
        return false;
    }
    uint8_t payload[OCTL_PAYLOAD_MAX_JT] = {};
    const int32_t length = Append_octl(vtype, payload, 0, k.kind, p, data);
    if (length <= 0)
        return false;   // Append_octl has said why
    const uint16_t source = Unit_source(DBIF_ID);
    // The same split by kind as in Node_read, here with the write tag and, for the other kind, an
    // explicit CMD_WRITE.
    if (k.kind == Bdpt_kind_number(BDPT_KIND_59X))
        Send_octl_msg(Node_destination(address), payload, length, source, NODE_WRITE_TAG);
    else
        Send_data_msg(Node_destination(address), payload, static_cast<uint8_t>(length), source,
                      NODE_REQUEST_CODE_RT, NODE_WRITE_TAG, CMD_WRITE);
    return true;
}

}

// Public handlers for the command list. Each template number is a row of the matching table above,
// so reordering a table would make a command run another row without any compile error.
bool Sess_startr(TEXT_READER* reader) { return Task_cmd<0>(reader); }
bool Sess_stopr(TEXT_READER* reader) { return Task_cmd<1>(reader); }
bool Sess_starth(TEXT_READER* reader) { return Task_cmd<2>(reader); }
bool Sess_stoph(TEXT_READER* reader) { return Task_cmd<3>(reader); }
bool Sess_startl(TEXT_READER* reader) { return Task_cmd<4>(reader); }
bool Sess_stopl(TEXT_READER* reader) { return Task_cmd<5>(reader); }
bool Sess_startb(TEXT_READER* reader) { return Task_cmd<6>(reader); }
bool Sess_stopb(TEXT_READER* reader) { return Task_cmd<7>(reader); }
bool Sess_fastalgo(TEXT_READER* reader) { return Fast_algo(reader); }
bool Sess_alarm(TEXT_READER* reader) { return Alarm_def_cmd<0>(reader); }
bool Sess_alarmfillc(TEXT_READER* reader) { return Alarm_def_cmd<1>(reader); }
bool Sess_alarms(TEXT_READER* reader) { return Alarm_def_cmd<2>(reader); }
bool Sess_alarmfills(TEXT_READER* reader) { return Alarm_def_cmd<3>(reader); }
bool Sess_alarm59(TEXT_READER* reader) { return Node_alarm_cmd<0>(reader); }
bool Sess_alarmjtc(TEXT_READER* reader) { return Node_alarm_cmd<1>(reader); }
bool Sess_alarmqz2(TEXT_READER* reader) { return Node_alarm_cmd<2>(reader); }
bool Sess_alarmb(TEXT_READER* reader) { return Node_alarm_cmd<3>(reader); }
bool Sess_alarmdm(TEXT_READER* reader) { return Node_alarm_cmd<4>(reader); }
bool Sess_alarmdc(TEXT_READER* reader) { return Node_alarm_cmd<5>(reader); }
bool Sess_alarmrtc(TEXT_READER* reader) { return Node_alarm_cmd<6>(reader); }
bool Sess_alarmct(TEXT_READER* reader) { return Node_alarm_cmd<7>(reader); }
bool Sess_alarmcr(TEXT_READER* reader) { return Node_alarm_cmd<8>(reader); }
bool Sess_read59x(TEXT_READER* reader) { return Node_read(NODE_59X_ACCESS, reader); }
bool Sess_readrtc(TEXT_READER* reader) { return Node_read(NODE_RTC_ACCESS, reader); }
bool Sess_write59x(TEXT_READER* reader) { return Node_write(NODE_59X_ACCESS, reader); }
bool Sess_writertc(TEXT_READER* reader) { return Node_write(NODE_RTC_ACCESS, reader); }
