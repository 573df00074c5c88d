#include "system/nodeinit.h"

#include <cstdio>
#include <cstring>

#include "Mmi/audit.h"
#include "Mmi/fieldval.h"
#include "Mmi/mmiid.h"
#include "Mmi/msgbox.h"
#include "Mmi/msgline.h"
#include "Mmi/phrases.h"
#include "db/dbget.h"
#include "db/dbinfo.h"
#include "db/dbput.h"
#include "db/parmdef.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "host/host_console.h"
#include "host/host_reset.h"
#include "kernel/msgbuf.h"
#include "kernel/nodereq.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/nodecmds.h"
#include "nodes/nodekind.h"
#include "nodes/octlmsg.h"
#include "system/nodesteps.h"
#include "system/qzc59x_init.h"
#include "system/recinit.h"

int32_t node_init_pos = 0;
int32_t node_init_part = 0;
BDPT_REC node_init_rec = {};

namespace {

constexpr int32_t NODE_ADDR_MAX = 199;
constexpr int32_t STATUS_DONE = 1, STATUS_FAILED = 0;
// The RTC version word sits at this byte of the node's second block of current values.
constexpr int32_t RTC_VERSION_BYTE = 10;
struct RTC_PARTS {
    int32_t from_version;
    int32_t last_part;
};
constexpr RTC_PARTS RTC_LAST_PARTS[] = {{118, 35}, {117, 30}, {116, 28}, {RTC_VERSION_VARIABLE_OUTPUTS, 26}};
constexpr int32_t RTC_LAST_PART_OLD = 20;
// An old RTC cannot drive a variable-speed fan or a damper on an analog output.
constexpr int32_t FAN_TYPE_VARIABLE = 2;
constexpr int32_t DAMPER_BY_VARIABLE_OUTPUT = 1;
constexpr int32_t RTC_REFUSED_BOX = 15;   // the box's kind: it closes by itself
// A value read for an item: room for the longest record a node parameter mirrors.
constexpr int32_t ITEM_VALUE_MAX = 64;

int32_t Now() { return pv::syst_current_tot_sec(); }

bool Address_ok(int32_t address) { return address >= 1 && address <= NODE_ADDR_MAX; }

void Stamp(int32_t point, int32_t status)
{
    if (point < 1)
        return;
    Db_putval(Now(), octl_init_time, DB_IDX_POINT, point);
    Db_putval(status, octl_init_status, DB_IDX_POINT, point);
}

// The download ends: its text, the node's stamp, and nothing waits any more.
void Finish(bool done)
{
    Show_message_phrase(done ? FPH_Operation_Successful : MPH_Operation_Failed);
    node_req.busy = NODE_REQ_IDLE;
    Stamp(node_init_rec.point, done ? STATUS_DONE : STATUS_FAILED);
}

void End_run()
{
    octl_init_seq_flag = OCTL_SEQ_IDLE;
    node_req.busy = NODE_REQ_IDLE;
}

int32_t Units_in_range()
{
    const int32_t stop = pv::octl_init_stop();
    const int32_t units = pv::hvac_num_of_ahu();
    return stop < units ? stop : units;
}

// The node of `object` through the kind's address parameter; for RT also its RTC point's address.
bool Read_node(BDPT_KIND kind, int32_t object, BDPT_REC* rec)
{
    *rec = BDPT_REC{};
    const NODE_KIND_REF* k = Node_kind_ref(Bdpt_kind_number(kind));
    if (!k || !k->addr_parm || Db_getbp(rec, k->addr_parm, object) != DB_AOK || rec->point == 0)
        return false;
    if (kind == BDPT_KIND_RT)
        return pv::dbsy_octl_rt_bdpt_num(rec->point - 1) != 0;
    return true;
}

// The RTC unit to work on during an all-units run: `unit`, or the next one within the run's range
// that has both a node and a point; NODE_UNIT_NONE when none.
int32_t Unit_with_node(int32_t unit, BDPT_REC* rec)
{
    for (int32_t u = unit; u >= 1 && u <= Units_in_range(); ++u)
        if (Read_node(BDPT_KIND_RT, u, rec))
            return u;
    return NODE_UNIT_NONE;
}

// The refusal of a download to an old RTC that drives variable outputs.
bool Rtc_refused(int32_t point)
{
    const int32_t unit = pv::octl_rtc_ah_num(point - 1);
    if (unit < 1 || unit > Db_parm_info(DBI_DIM_COUNT, hvfn_fan_type, 1))
        return false;
    return pv::hvfn_fan_type(unit - 1) == FAN_TYPE_VARIABLE ||
           pv::rtc_damper_ctrl_by(unit - 1) == DAMPER_BY_VARIABLE_OUTPUT;
}

OCTL_VALUE_TYPE Value_type(int32_t elem_type)
{
    switch (elem_type) {
    case DB_BYTE: return OV_BYTE;
    case DB_WORD: return OV_WORD;
    case DB_FLOAT: return OV_FLOAT;
    case DB_SWORD: return OV_SWORD;
    case DB_INT: return OV_INT;
    case DB_STRING: return OV_TEXT;
    default: return OV_NATIVE;
    }
}

void Show_progress(BDPT_KIND kind)
{
    const char* name = NODE_KIND_DEF[Bdpt_kind_number(kind)].name;
    if (kind != BDPT_KIND_RT) {
        Show_message_phrase_str(MPH_Wait___writing_to_PCTs, name);
        return;
    }
    char text[48];
    std::snprintf(text, sizeof text, "%s @ %s %d (%d)", name, Phrase_text(FPH_Addr), node_init_rec.node,
                  node_init_part + 1);
    Show_message_phrase_str(MPH_Wait___writing_to_PCTs, text);
}

void Audit_download(BDPT_KIND kind)
{
    char name[24] = {};
    if (kind == BDPT_KIND_RT)
        std::snprintf(name, sizeof name, "%.16s", pv::hvac_unit_name(node_init_pos - 1));
    else
        std::snprintf(name, sizeof name, "%.16s", pv::octl_name(node_init_rec.point - 1));
    char second[64];
    std::snprintf(second, sizeof second, "%s:%d %s", Phrase_text(FPH_Addr), node_init_rec.node, name);
    Audit_phrase_entry(FPH_Initialize_PCTS, NODE_KIND_DEF[Bdpt_kind_number(kind)].name, second);
    audit_mode = 0;
}

NODE_REQ_ARM Init_request(BDPT_KIND kind, uint8_t purpose)
{
    return NODE_REQ_ARM{PHRASE_TIMEOUT, PHRASE_INPUT_DENIED, PHRASE_OPERATION_SUCCESSFUL,
                        NODE_KIND_DEF[Bdpt_kind_number(kind)].msg_code, purpose, 0, NODE_REQ_WAITING, kind};
}

// One step of an RT or EM download for node_init_pos.
void Plan_step(BDPT_KIND kind)
{
    const bool all_units = kind == BDPT_KIND_RT && octl_init_seq_flag == OCTL_SEQ_RUNNING;
    const bool continuing = node_req.busy != NODE_REQ_IDLE;
    BDPT_REC rec{};
    if (!Read_node(kind, node_init_pos, &rec)) {
        const BDPT_REC missing = rec;
        const int32_t next = all_units && !continuing ? Unit_with_node(node_init_pos, &rec) : NODE_UNIT_NONE;
        if (next == NODE_UNIT_NONE) {
            // No node, or one that lost its address mid-way: the download fails at once.
            node_init_rec = missing;
            Finish(false);
            End_run();
            return;
        }
        node_init_pos = next;
    }
    node_init_rec = rec;
    if (!Address_ok(rec.node)) {   // nothing to address: never sent to address 0
        Finish(false);
        if (all_units)
            Node_init_step(kind, NODE_STEP_NEXT);
        else
            End_run();
        return;
    }

    int32_t last = NODE_KIND_DEF[Bdpt_kind_number(kind)].plan_rows - 1;
    if (kind == BDPT_KIND_RT) {
        const int32_t version = Rtc_version(rec.point);
        last = Rtc_last_part(version);
        if (version < RTC_VERSION_VARIABLE_OUTPUTS && Rtc_refused(rec.point)) {
            char text[96];
            std::snprintf(text, sizeof text, "%s\n%s", Phrase_text(FPH_This_RTC_does_not_have),
                          Phrase_text(FPH_variable_outputs_));
            Messagebox_show(RTC_REFUSED_BOX, Messagebox_close_cb, text, "");
            Finish(false);
            // An all-units run goes on with the next unit rather than staying marked as running.
            if (all_units)
                Node_init_step(kind, NODE_STEP_NEXT);
            else
                End_run();
            return;
        }
    }
    if (!continuing) {
        node_init_part = 0;
    } else if (node_init_part < 0 || node_init_part > last) {
        Finish(node_init_part == last + 1);
        return;
    }

    Show_progress(kind);
    const uint8_t seq = Node_req_arm(Init_request(kind, NODE_REQ_INIT), rec.node);
    if (mon_octl && mon_writes)
        PcPrintf("*** %s Init Msg %d: ***\n", POINT_KIND_DEF[kind].code, node_init_part);
    uint8_t payload[OCTL_PAYLOAD_MAX];
    const int32_t length = Node_init_payload(kind, node_init_pos, node_init_part, last, payload);
    if (node_init_part == 0)
        Audit_download(kind);
    // The part counts as sent before it goes: its reply may be handled before the send returns.
    ++node_init_part;
    Send_data_msg(node_req.destination, payload, static_cast<uint8_t>(length), node_req.source,
                  NODE_KIND_DEF[Bdpt_kind_number(kind)].msg_code, seq, CMD_WRITE);
}

}  // namespace

int32_t Rtc_last_part(int32_t version)
{
    for (const RTC_PARTS& r : RTC_LAST_PARTS)
        if (version >= r.from_version)
            return r.last_part;
    return RTC_LAST_PART_OLD;
}

int32_t Rtc_version(int32_t point)
{
    if (point < 1 || point > Db_parm_info(DBI_DIM_COUNT, octl_rtc_current_value2, 1))
        return 0;
    uint16_t v = 0;
    std::memcpy(&v, pv::octl_rtc_current_value2(point - 1) + RTC_VERSION_BYTE, sizeof v);
    return v;
}

int32_t Node_append_item(uint8_t* payload, int32_t length, BDPT_KIND kind, int32_t index, const int32_t* object,
                         int32_t objects)
{
    const int32_t number = Bdpt_kind_number(kind);   // the node tables are kept by kind number
    const NODE_PARM_MAP* e = Node_parm_entry(number, index);
    const int32_t pnum = Node_parm_mirror(number, index);
    const int32_t dims = Db_parm_info(DBI_NUM_DIMS, pnum);
    const int32_t type = Db_parm_info(DBI_ELEM_TYPE, pnum);
    if (!e || dims < 0 || dims > DB_DIMS_MAX || type < 0 || objects < 0 || objects > DB_DIMS_MAX ||
        Db_parm_info(DBI_ELEM_SIZE, pnum) > ITEM_VALUE_MAX)
        return length;
    // The object's indexes, then the item's element; a parameter with fewer dimensions takes the
    // last of them (one kept once for all objects takes only the element).
    int32_t all[DB_DIMS_MAX + 1] = {};
    int32_t n = 0;
    for (int32_t i = 0; i < objects; ++i)
        all[n++] = object[i];
    if (e->detail != 0)
        all[n++] = e->detail;
    while (n < dims)
        all[n++] = 1;
    const int32_t* idx = all + (n - dims);
    alignas(8) uint8_t value[ITEM_VALUE_MAX + 1] = {};
    const int32_t call = type == DB_STRING ? DB_CALL_GETS : type == DB_ARRAY ? DB_CALL_GETA : DB_CALL_GET;
    switch (dims) {
    case 0: Db_get_core(call, type, value, pnum, Db_args()); break;
    case 1: Db_get_core(call, type, value, pnum, Db_args(idx[0])); break;
    case 2: Db_get_core(call, type, value, pnum, Db_args(idx[0], idx[1])); break;
    default: Db_get_core(call, type, value, pnum, Db_args(idx[0], idx[1], idx[2])); break;
    }
    return Append_octl(Value_type(type), payload, length, number, index, value);
}

int32_t Node_init_payload(BDPT_KIND kind, int32_t object, int32_t part, int32_t last, uint8_t* payload)
{
    const NODE_KIND_REC& k = NODE_KIND_DEF[Bdpt_kind_number(kind)];
    if (!k.plan || part < 0)
        return 0;
    if (kind == BDPT_KIND_RT && part == last)
        return Node_append_item(payload, 0, kind, RTC_CLEAR_EEPROM_ITEM, &object, 1);
    if (part >= k.plan_rows + (kind == BDPT_KIND_RT ? 1 : 0))
        return 0;
    int32_t length = 0;
    for (int32_t i = 0; i < NODE_PLAN_ROW_ITEMS; ++i) {
        const uint16_t index = k.plan[part][i];
        if (index >= k.parm_count)
            break;
        length = Node_append_item(payload, length, kind, index, &object, 1);
    }
    return length;
}

int32_t Node_check_online(int32_t addr_pnum, BDPT_KIND kind, int32_t object)
{
    BDPT_REC rec{};
    if (Db_getbp(&rec, addr_pnum, object) != DB_AOK)
        rec = BDPT_REC{};
    const int32_t status = Address_ok(rec.node) ? pv::dbsy_node_status(kind, rec.node - 1) : 0;
    if (status != 1)
        Stamp(rec.point, STATUS_FAILED);
    return status;
}

int32_t Node_next_init_unit(int32_t unit)
{
    const int32_t stop = pv::octl_init_stop();
    if (unit > stop)
        return unit;
    for (int32_t u = unit < 1 ? 1 : unit; u <= stop; ++u)
        if (Node_check_online(rtc_addr, BDPT_KIND_RT, u) == 1)
            return u;
    return NODE_UNIT_NONE;
}

void Node_init_jtc()
{
    BDPT_REC rec{};
    if (Db_getbp(&rec, rfjt_addr, DB_IDX_VECTOR, cur_dim) != DB_AOK || rec.point == 0)
        return;
    node_init_rec = rec;
    if (!Address_ok(rec.node)) {
        Finish(false);
        return;
    }
    Show_message_phrase_str(MPH_Wait___writing_to_PCTs, NODE_KIND_DEF[Bdpt_kind_number(BDPT_KIND_JT)].name);
    const uint8_t seq = Node_req_arm(Init_request(BDPT_KIND_JT, NODE_REQ_COMMAND), rec.node);
    node_req.timeout = JTC_INIT_TIMEOUT_TICKS;
    // The node's settings have no parameters of their own in this database: the message goes
    // out without items, and the node keeps the settings it has.
    Send_data_msg(node_req.destination, nullptr, 0, node_req.source, NODE_KIND_DEF[Bdpt_kind_number(BDPT_KIND_JT)].msg_code, seq,
                  CMD_WRITE);
}

NODE_REQ_ARM Node_init_request(BDPT_KIND kind) { return Init_request(kind, NODE_REQ_INIT); }

void Node_init_step(BDPT_KIND kind, int32_t command)
{
    if (kind == BDPT_KIND_59X) {
        Qzc59x_init_step(command);
        return;
    }
    const bool plan_kind = kind == BDPT_KIND_RT || kind == BDPT_KIND_EM;
    if (kind == BDPT_KIND_DM || kind == BDPT_KIND_DC) {
        if (kind == BDPT_KIND_DM)
            Dm_init_step();
        else
            Dc_init_step();
        return;
    }
    if (!plan_kind && kind != BDPT_KIND_JT) {
        Node_step_record(kind, command);   // the downloads of the other kinds
        return;
    }
    // A new download while a request waits would take over its reply.
    if (command != NODE_STEP_CONTINUE && node_req.busy == NODE_REQ_WAITING) {
        Show_message_phrase(MPH_Operation_Failed);
        return;
    }
    if (kind == BDPT_KIND_JT) {
        if (node_req.busy == NODE_REQ_STEPPING)
            node_req.busy = NODE_REQ_IDLE;   // its one message was answered
        else
            Node_init_jtc();
        return;
    }
    switch (command) {
    case NODE_STEP_FIRST:
        node_req.busy = NODE_REQ_IDLE;
        octl_init_seq_flag = OCTL_SEQ_RUNNING;
        node_init_pos = Node_next_init_unit(pv::octl_init_start());
        if (node_init_pos == NODE_UNIT_NONE) {
            End_run();
            return;
        }
        break;
    case NODE_STEP_NEXT:
        node_req.busy = NODE_REQ_IDLE;
        node_init_pos = Node_next_init_unit(node_init_pos + 1);
        if (node_init_pos == NODE_UNIT_NONE || node_init_pos > pv::octl_init_stop()) {
            End_run();
            return;
        }
        Node_list_follow(node_init_pos);
        octl_init_seq_flag = OCTL_SEQ_RUNNING;
        node_init_part = 0;
        break;
    case NODE_STEP_CONTINUE:
        break;
    default:
        // A reply's step names the object again: the download keeps the one it started with.
        if (node_req.busy == NODE_REQ_IDLE) {
            node_init_pos = command;
            octl_init_seq_flag = OCTL_SEQ_IDLE;
        }
        break;
    }
    Plan_step(kind);
}

void Nodeinit_reset()
{
    node_init_pos = 0;
    node_init_part = 0;
    node_init_rec = BDPT_REC{};
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "system/nodeinit", Nodeinit_reset};
}
