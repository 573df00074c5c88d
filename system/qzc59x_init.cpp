// The initialisation download of a circuit's 59X case controllers: twelve init messages of the
// circuit's settings, message code 255.  Most go once to the circuit's group (the group id of the
// selected case's node as sub-address); message 7, and message 0 in a circuit whose nodes run
// mixed software versions, depend on each node's version and go to each node by itself, one node
// per reply.  The download keeps the circuit it started with for all its steps.
#include "system/qzc59x_init.h"

#include <cstdio>
#include <cstring>

#include "Mmi/audit.h"
#include "Mmi/fieldval.h"
#include "Mmi/mmiid.h"
#include "Mmi/msgbox.h"
#include "Mmi/msgline.h"
#include "Mmi/phrases.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "host/host_console.h"
#include "host/host_reset.h"
#include "kernel/kvars.h"
#include "kernel/nodereq.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/nodecmds.h"
#include "nodes/nodekind.h"
#include "nodes/octlmsg.h"
#include "system/nodeinit.h"

QZC59X_INIT qzc59x_init = {};

namespace {

constexpr int32_t NODE_ADDR_MAX = 199;
constexpr int32_t STATUS_DONE = 1, STATUS_FAILED = 0;
// Messages and the plan rows they are built from.
constexpr int32_t MSG_PER_NODE = 7;          // to each node by itself
constexpr int32_t MSG_FIRST_LIGHTS = 8;      // 8, 9, 10: the light schedules
constexpr int32_t MSG_ALARMS = 11;
constexpr int32_t MSG_LAST = 11;
constexpr int32_t ROW_594_FIRST = 8, ROW_OLD_FIRST = 9, ROW_NEW_FIRST = 10;
constexpr int32_t ROW_OLD_PER_NODE = 6, ROW_NEW_PER_NODE = 11;
// Software versions: classes 0, 2 and 4 or more.
constexpr int32_t VERSION_NEW = 4, VERSION_MID = 2;
constexpr int32_t TYPE_594 = 0;
constexpr int32_t DEFROSTS_OLD_MAX = 8;
constexpr int32_t BOX_TWELVE_DEFROSTS = 10, BOX_MIXED = 15;   // the boxes' kinds: they close by themselves
// Node parameters built without the plan.
constexpr int32_t ITEM_SUCTION_AND_UNIT = 177;
constexpr int32_t ITEM_ANTISWEAT_CYCLE = 84;
constexpr int32_t ANTISWEAT_594_MIN_SECONDS = 1200, ANTISWEAT_594_DEFAULT = 20, SECONDS_PER_MINUTE = 60;
constexpr int32_t ITEM_FIRST_LIGHT_SCHEDULE = 71;   // schedule s is item 71 + s
constexpr int32_t LIGHT_SCHEDULES = 8, SCHEDULES_PER_MESSAGE = 3;
constexpr int32_t LIGHT_SCHEDULE_BYTES = 6;
constexpr int32_t ITEM_ALARM_THERMOSTAT = 39, ITEM_HI_LIMIT = 40, ITEM_LO_LIMIT = 41, ITEM_HI_DELAY_DEFROST = 42,
                  ITEM_HI_DELAY = 43, ITEM_LO_DELAY = 44;
// Alarm configuration slots: indexes from this one up name none.
constexpr int32_t ALARM_SLOT_NONE_FROM = 500;
constexpr int32_t TIME_UNIT_HOURS = 2;

int32_t Now() { return pv::syst_current_tot_sec(); }

QZC59X_INIT& S() { return qzc59x_init; }

// The circuit's nodes: a count, then the node positions.
int32_t Circuit_nodes(uint8_t* list, int32_t size)
{
    if (Bdpt_list_by_name(list, size, BDPT_KIND_59X, "SG%02dCT%02d", S().sg, S().ct) != 0)
        return 0;
    return list[0];
}

int32_t Version(int32_t position) { return position >= 1 ? pv::octl_qzc596_ver(position - 1) : 0; }

void Stamp(int32_t position, int32_t status)
{
    if (position < 1)
        return;
    Db_putval(Now(), octl_init_time, DB_IDX_POINT, position);
    Db_putval(status, octl_init_status, DB_IDX_POINT, position);
}

// The end of the download: its text (unless the MMI has shown why it failed), and every node of
// the circuit stamped.
void Finish(bool done, bool show = true)
{
    if (show)
        Show_message_phrase(done ? FPH_Operation_Successful : MPH_Operation_Failed);
    node_req.busy = NODE_REQ_IDLE;
    S().active = 0;
    uint8_t list[QZC59X_LIST_SIZE] = {};
    const int32_t n = Circuit_nodes(list, sizeof list);
    for (int32_t i = 1; i <= n; ++i)
        Stamp(list[i], done ? STATUS_DONE : STATUS_FAILED);
    if (n == 0)
        Stamp(S().rec.point, done ? STATUS_DONE : STATUS_FAILED);
}

// The node of case `ca` of the kept circuit; false without a node.
bool Case_node(int32_t ca, BDPT_REC* rec)
{
    *rec = BDPT_REC{};
    return Db_getbp(rec, rf59_addr, S().sg, S().ct, ca) == DB_AOK && rec->point != 0;
}

int32_t Circuit_value(int32_t pnum, int32_t element = 0)
{
    return element ? Db_getval(pnum, S().sg, S().ct, element) : Db_getval(pnum, S().sg, S().ct);
}

// One plan item read at the circuit (and the item's element), as Append_octl takes it.
int32_t Append_plan_item(uint8_t* payload, int32_t length, int32_t index)
{
    if (index == ITEM_SUCTION_AND_UNIT) {
        const int32_t v = S().sg * 256 + this_81_addr;
        return Append_octl_long(payload, length, Bdpt_kind_number(BDPT_KIND_59X), index, v);
    }
    if (index == ITEM_ANTISWEAT_CYCLE && S().type == TYPE_594) {
        const int32_t v = Circuit_value(rf59_antisw_cyc_time_sp);
        const int32_t minutes = v > ANTISWEAT_594_MIN_SECONDS ? v / SECONDS_PER_MINUTE : ANTISWEAT_594_DEFAULT;
        return Append_octl_long(payload, length, Bdpt_kind_number(BDPT_KIND_59X), index, minutes);
    }
    const int32_t circuit[2] = {S().sg, S().ct};
    return Node_append_item(payload, length, BDPT_KIND_59X, index, circuit, 2);
}

int32_t Build_row(int32_t row, uint8_t* payload)
{
    const NODE_KIND_REC& k = NODE_KIND_DEF[Bdpt_kind_number(BDPT_KIND_59X)];
    int32_t length = 0;
    for (int32_t i = 0; i < NODE_PLAN_ROW_ITEMS; ++i) {
        const uint16_t index = k.plan[row][i];
        if (index >= k.parm_count)
            break;
        length = Append_plan_item(payload, length, index);
    }
    return length;
}

int32_t Build_lights(int32_t msg, uint8_t* payload)
{
    int32_t length = 0;
    const int32_t first = SCHEDULES_PER_MESSAGE * (msg - MSG_FIRST_LIGHTS) + 1;
    const int32_t kept = Circuit_value(rf59_lite_num_of_scheds);
    for (int32_t s = first; s < first + SCHEDULES_PER_MESSAGE && s <= LIGHT_SCHEDULES; ++s) {
        uint8_t value[LIGHT_SCHEDULE_BYTES] = {};
        if (s <= kept) {
            const uint16_t on = static_cast<uint16_t>(Circuit_value(rf59_lite_sched_ontime, s));
            const uint16_t duration = static_cast<uint16_t>(Circuit_value(rf59_lite_sched_duration, s));
            std::memcpy(value, &on, 2);
            std::memcpy(value + 2, &duration, 2);
            value[4] = static_cast<uint8_t>(Circuit_value(rf59_lite_sched_days, s));
            value[5] = static_cast<uint8_t>(Circuit_value(rf59_lite_sched_hdays, s));
        }
        length = Append_octl_native(payload, length, Bdpt_kind_number(BDPT_KIND_59X), ITEM_FIRST_LIGHT_SCHEDULE + s, value);
    }
    return length;
}

bool Alarm_slot(int32_t slot) { return slot >= 1 && slot < ALARM_SLOT_NONE_FROM; }

int32_t Delay_minutes(int32_t slot)
{
    const int32_t count = pv::acfg_time_count(slot - 1);
    return pv::acfg_time_unit(slot - 1) == TIME_UNIT_HOURS ? count * SECONDS_PER_MINUTE : count;
}

int32_t Build_alarms(uint8_t* payload)
{
    int32_t length = 0;
    BDPT_REC first{};
    const int32_t position = Case_node(1, &first) ? first.point : 0;
    const int32_t lo = position ? pv::alma_lo_case_temp(position - 1) : 0;
    const int32_t hi = position ? pv::alma_hi_case_temp(position - 1) : 0;
    if (Alarm_slot(lo)) {
        length = Append_octl_float(payload, length, Bdpt_kind_number(BDPT_KIND_59X), ITEM_LO_LIMIT, Db_getfval(acfg_setpoint, lo));
        length = Append_octl_long(payload, length, Bdpt_kind_number(BDPT_KIND_59X), ITEM_LO_DELAY, Delay_minutes(lo));
    }
    if (Alarm_slot(hi)) {
        length = Append_octl_float(payload, length, Bdpt_kind_number(BDPT_KIND_59X), ITEM_HI_LIMIT, Db_getfval(acfg_setpoint, hi));
        length = Append_octl_long(payload, length, Bdpt_kind_number(BDPT_KIND_59X), ITEM_HI_DELAY, Delay_minutes(hi));
        length = Append_octl_long(payload, length, Bdpt_kind_number(BDPT_KIND_59X), ITEM_HI_DELAY_DEFROST,
                                  pv::alma_delay_after_defrost(position - 1));
    }
    const int32_t any = Alarm_slot(lo) || Alarm_slot(hi) ? 1 : 0;
    return Append_octl_long(payload, length, Bdpt_kind_number(BDPT_KIND_59X), ITEM_ALARM_THERMOSTAT, any);
}

// Shows the progress, arms the request for the node of S().rec and sends the payload, to the
// group or to that node alone.  The state is complete before the message goes: its reply may be
// handled before the send returns.
void Send(int32_t msg, const uint8_t* payload, int32_t length, bool group)
{
    char text[64];
    std::snprintf(text, sizeof text, "%s (%d)", Phrase_text(MPH_Wait___writing_data_to_QZC59x), S().msg_count++);
    Show_message_line(text);
    const uint8_t seq = Node_req_arm({PHRASE_59X_TIMEOUT, PHRASE_59X_REFUSED, PHRASE_OPERATION_SUCCESSFUL,
                                      NODE_KIND_DEF[Bdpt_kind_number(BDPT_KIND_59X)].msg_code, NODE_REQ_INIT, 0, NODE_REQ_WAITING, BDPT_KIND_59X},
                                     S().rec.node);
    if (mon_octl && mon_writes)
        PcPrintf("*** %s Init Msg %d: ***\n", POINT_KIND_DEF[BDPT_KIND_59X].code, msg);
    if (group)
        Send_octl_msg_sub(node_req.destination, S().group_id, payload, length, node_req.source, seq);
    else
        Send_octl_msg(node_req.destination, payload, length, node_req.source, seq);
}

// The per-node message `msg` (0 or 7) to the node_i-th node of the circuit; false when there is
// no such node.
bool Send_to_node(int32_t msg)
{
    uint8_t list[QZC59X_LIST_SIZE] = {};
    const int32_t n = Circuit_nodes(list, sizeof list);
    if (S().node_i < 1 || S().node_i > n)
        return false;
    BDPT_REC rec{};
    if (!Case_node(S().node_i, &rec) || rec.node < 1 || rec.node > NODE_ADDR_MAX)
        return false;
    S().rec = rec;
    const bool is_new = Version(list[S().node_i]) >= VERSION_NEW;
    const int32_t row = msg == 0 ? (Version(list[S().node_i]) != 0 ? ROW_NEW_FIRST : ROW_OLD_FIRST)
                                 : (is_new ? ROW_NEW_PER_NODE : ROW_OLD_PER_NODE);
    uint8_t payload[OCTL_PAYLOAD_MAX];
    const int32_t length = Build_row(row, payload);
    Send(msg, payload, length, false);
    return true;
}

// The group message S().part, or the first per-node message 7.
void Send_part()
{
    const int32_t p = S().part;
    if (p == MSG_PER_NODE) {
        S().node_i = 1;
        if (!Send_to_node(MSG_PER_NODE))
            Finish(false);   // no node of the circuit to send to
        return;
    }
    uint8_t payload[OCTL_PAYLOAD_MAX];
    int32_t length = 0;
    if (p == 0)
        length = Build_row(S().first_row, payload);
    else if (p < MSG_FIRST_LIGHTS)
        length = Build_row(p, payload);
    else if (p < MSG_ALARMS)
        length = Build_lights(p, payload);
    else
        length = Build_alarms(payload);
    ++S().part;
    Send(p, payload, length, true);
}

void Start()
{
    S() = QZC59X_INIT{};
    S().sg = cur_dim[DK_SG];
    S().ct = cur_dim[DK_CT];
    S().ca = cur_dim[DK_CA];
    S().msg_count = 1;
    if (!Case_node(S().ca, &S().rec)) {
        Show_message_phrase(MPH_Operation_Failed);
        return;
    }
    if (S().rec.node < 1 || S().rec.node > NODE_ADDR_MAX) {   // never sent to address 0
        Show_message_phrase(MPH_Operation_Failed);
        Stamp(S().rec.point, STATUS_FAILED);
        return;
    }
    S().active = 1;
    S().type = Circuit_value(rf59_type);
    const int32_t position = S().rec.point;
    S().group_id = static_cast<uint8_t>(pv::octl_group_id(position - 1));
    char name[24] = {};
    std::snprintf(name, sizeof name, "%.16s", pv::octl_name(position - 1));
    char second[64];
    std::snprintf(second, sizeof second, "%s:%d %s", Phrase_text(FPH_Addr), S().rec.node, name);
    Audit_phrase_entry(FPH_Initialize_PCTS, Phrase_text(FPH_QZC_59x_Controls), second);
    audit_mode = 0;

    S().part = 0;
    if (S().type == TYPE_594) {
        S().first_row = ROW_594_FIRST;
        Send_part();
        return;
    }
    uint8_t list[QZC59X_LIST_SIZE] = {};
    const int32_t n = Circuit_nodes(list, sizeof list);
    bool v0 = false, v2 = false, v4 = false;
    for (int32_t i = 1; i <= n; ++i) {
        const int32_t v = Version(list[i]);
        v0 = v0 || v == 0;
        v2 = v2 || v == VERSION_MID;
        v4 = v4 || v >= VERSION_NEW;
    }
    bool twelve_box = false;
    if (Circuit_value(rf59_defr_num_per_day_sp) > DEFROSTS_OLD_MAX && (v0 || v2)) {
        Messagebox_show(BOX_TWELVE_DEFROSTS, nullptr, Phrase_text(MPH_Twelve_defrost_warning), "");
        Db_putval(DEFROSTS_OLD_MAX, rf59_defr_num_per_day_sp, S().sg, S().ct);
        twelve_box = true;
    }
    if (static_cast<int>(v0) + static_cast<int>(v2) + static_cast<int>(v4) >= 2) {
        if (!twelve_box)
            Messagebox_show(BOX_MIXED, nullptr, Phrase_text(MPH_Circuit_contains_mixed), "");
        S().mixed = 1;
        S().node_i = 1;
        if (!Send_to_node(0))
            Finish(false);
        return;
    }
    S().first_row = Version(position) != 0 ? ROW_NEW_FIRST : ROW_OLD_FIRST;
    Send_part();
}

}  // namespace

void Qzc59x_init_step(int32_t command)
{
    if (command == QZC59X_STEP_FAILED) {
        if (S().active)
            Finish(false, false);
        return;
    }
    if (node_req.busy == NODE_REQ_IDLE) {
        Start();
        return;
    }
    if (!S().active) {
        node_req.busy = NODE_REQ_IDLE;
        return;
    }
    // A reply came: the next node of a per-node message, or the next message.
    if (S().node_i > 0) {   // a per-node message is under way
        const int32_t msg = S().part;
        ++S().node_i;
        uint8_t list[QZC59X_LIST_SIZE] = {};
        if (S().node_i <= Circuit_nodes(list, sizeof list)) {
            if (!Send_to_node(msg))
                Finish(false);
            return;
        }
        S().part = msg + 1;
        S().node_i = 0;
    }
    if (S().part < 0 || S().part > MSG_LAST) {
        Finish(S().part == MSG_LAST + 1);
        return;
    }
    Send_part();
}

int32_t Qzc59x_message_payload(int32_t sg, int32_t ct, int32_t msg, uint8_t* payload)
{
    if (msg < 0 || msg > MSG_LAST)
        return 0;
    const QZC59X_INIT kept = S();
    S() = QZC59X_INIT{};
    S().sg = sg;
    S().ct = ct;
    S().ca = 1;
    S().type = Circuit_value(rf59_type);
    int32_t length = 0;
    BDPT_REC first{};
    const int32_t version = Case_node(1, &first) ? Version(first.point) : 0;
    if (msg == 0)
        length = Build_row(S().type == TYPE_594 ? ROW_594_FIRST : (version != 0 ? ROW_NEW_FIRST : ROW_OLD_FIRST), payload);
    else if (msg == MSG_PER_NODE)
        length = Build_row(version >= VERSION_NEW ? ROW_NEW_PER_NODE : ROW_OLD_PER_NODE, payload);
    else if (msg < MSG_FIRST_LIGHTS)
        length = Build_row(msg, payload);
    else if (msg < MSG_ALARMS)
        length = Build_lights(msg, payload);
    else
        length = Build_alarms(payload);
    S() = kept;
    return length;
}

void Qzc59x_init_reset() { qzc59x_init = QZC59X_INIT{}; }

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "system/qzc59x_init", Qzc59x_init_reset};
}
