/*
 * Coordinates the case-controller nodes of a refrigeration circuit with each other and with the
 * rack: shutdown, evaporator closing, defrost, clock and shared temperatures. A circuit step works
 * on the current suction group and circuit, has Circuit_nodes list its nodes by point name, reads
 * what they report and answers with messages through Node_send or with records written back to the
 * database. The 59x and Dizavi Zerozo steps also switch the circuit's defrost relay, whose changes
 * feed a count per rack that drives the hot-gas master valve. State kept between passes limits
 * many commands to a change or a new minute. Steps with a `first` argument refresh values there
 * that later circuits of the same pass reuse.
 */
#include "control/refr/circuit_nodes.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "alarm/alarmcheck.h"
#include "control/refr/circuit.h"
#include "control/common/pointio.h"
#include "control/refr/refr_state.h"
#include "control/common/refrigerant.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "db_gen/pvn.h"
#include "host/host_reset.h"
#include "kernel/datetime.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "kernel/router.h"
#include "nodes/devslot.h"
#include "nodes/gnmsg.h"

// Shutdown command state per circuit: 0 is nothing to send, 1 and 2 are input off and on still to
// be sent. Circuit_59x_coord adds 2 after a send that reaches the last node, so 2 goes to 4 and
// then to 6, where sending stops.
uint8_t shutdown_circuit[REFR_SCTN_GRPS][REFR_CIRCUITS];
// The last evaporator command per node position: 1 for open, 0 for closed. The 59x and generic
// steps use the same entries through Evaporator_change.
uint8_t open_valve[REFR_SCTN_GRPS][REFR_CIRCUITS][CIRCUIT_NODES_MAX];

namespace {
// Message codes and tags of node messages.
constexpr uint16_t NODE_PARM_CODE = 255;
constexpr uint16_t JT_PARM_CODE = 848;
constexpr uint8_t TAG_PLAIN = 23;
constexpr uint8_t TAG_SUB = 24;
constexpr uint8_t SUB_ALL = 255;
constexpr uint8_t NODE_MSG_MODE = 2;
// Node_send refuses anything longer. The longest payload built here is the pair of temperatures, 7
// + 7 = 14 bytes.
constexpr int32_t NODE_PAYLOAD_MAX = 22;

// Node parameter identifiers the coordination sends.
constexpr uint8_t ID59_SHUTDOWN = 106;
constexpr uint8_t ID59_DEWPOINT = 159;
constexpr uint8_t ID59_CLOSE_EVAP = 246;
constexpr uint8_t ID59_SUCTION = 238;
constexpr uint8_t ID59_DISCHARGE = 240;
constexpr uint8_t ID59_SUCTION_ITEM = 20;
constexpr uint8_t ID59_DISCHARGE_ITEM = 23;
constexpr uint8_t ID59_DEFROST_WAIT = 104;
constexpr uint8_t ID59_DEFROST_READY = 105;
// The close-evaporator payload after its leading pair: the four items it clears.
constexpr uint8_t CLOSE_EVAP_TAIL[8] = {110, 0, 111, 0, 112, 0, 113, 0};
constexpr uint8_t JTC_DEFROST_START[4] = {0xF5, 0x03, 0x01, 0x00};

// Regulator states of 59x nodes.
constexpr int32_t REG_DEFROST = 4;
constexpr int32_t REG_WAIT_DEFROST = 5;
// A second state that counts as defrost; the door alarm and the defrost coordination test for
// both.
constexpr int32_t REG_DEFROST_ALT = 17;

// Suction and discharge temperatures the nodes accept.
constexpr float SUCTION_SEND_MIN = -100.0f, SUCTION_SEND_MAX = 100.0f;
constexpr float DISCHARGE_SEND_MIN = -100.0f, DISCHARGE_SEND_MAX = 200.0f;
// Has to stay outside both send ranges: it is above 100 and not below 200, so Append_temp turns it
// into "no value" for suction and discharge alike.
constexpr float NOT_USED_TEMP = 200.0f;

// Temperatures to Dizavi Zerozo nodes: hundredths of a degree Celsius; none.
constexpr int16_t DM_NO_TEMP = 0x7FFF;
// Takes degrees above 32 F to tenths of a degree Celsius; a further factor of 10 gives the
// hundredths sent. 50 F is 18 * 5.5556 = 100 tenths, or 1000 hundredths.
constexpr float DEGF_TO_TENTHS_C = 5.555555555f;
constexpr int32_t DM_SEND_CLOCK_SECONDS = 1200;
constexpr int32_t DM_SEND_SECONDS = 20;
// Line-up control (rfdm_lineup_temp_ctrl).
enum LINEUP : int32_t { LINEUP_NONE = 0, LINEUP_LOWEST = 1, LINEUP_HIGHEST = 2, LINEUP_AVERAGE = 3 };
// Offsets in the Dizavi Zerozo records.
constexpr int DMC_REFRIG = 1, DMC_STATE = 5, DMC_FLAGS = 6, DMC_TEMP = 8;
// The command and the weekday are single bytes; the other fields are 16 bits wide and written with
// Put16.
constexpr int DMU_SEND = 0, DMU_LINEUP = 2, DMU_DEWPOINT = 4, DMU_SUCTION = 6, DMU_COMMAND = 8,
              DMU_WEEKDAY = 15, DMU_MINUTES = 16;
// With coordination on, this state counts as in defrost together with 3 and 4, and it also turns
// the command for the circuit from defrost to wait.
constexpr int32_t DM_STATE_WAITING = 5;
constexpr uint8_t DM_CMD_NONE = 0, DM_CMD_DEFROST = 1, DM_CMD_END = 4, DM_CMD_WAIT = 5;
// The node's defrost-termination temperature that the hot-gas master follows (its second entry),
// and the margin above the water-leaving temperature.
constexpr int32_t DM_TERM_TEMP_ENTRY = 2;
constexpr float DM_HOT_GAS_MARGIN = 2.0f;
constexpr int32_t DM_DEFR_TYPE_WATER = 3;

// Offsets of the RUZ status-out record.
constexpr int DCO_SEND = 0, DCO_MINUTES = 4, DCO_WEEKDAY = 6, DCO_STATUS = 7;
// A node's request for the time. It cannot be mistaken for a real minute of the day, which ends at
// 1439.
constexpr uint16_t DC_ASKS_TIME = 1500;
constexpr uint16_t DC_NO_TIME = 0x7FFF;
constexpr uint8_t DC_CLOSE_EVAPS = 0x40;
constexpr uint8_t DC_CLOSE_RELEASED = 0x01;

// The flags a 59x dew-point minute and the JTC minute start with.
constexpr uint16_t NO_MINUTE = 0xFFFF;

// The start value matches no clock minute, so the first pass after a reset sends the dew point
// without waiting for the minute to change.
uint16_t dewpoint_minute_59x = NO_MINUTE;
uint16_t jtc_minute = NO_MINUTE;
// Time of day as hour * 100 + minute, so 14:05 is 1405; the configured start times are compared in
// the same form.
int32_t jtc_now = 0;
bool jtc_handled = false;
// Set up on the first circuit of a pass and read by all its Dizavi Zerozo circuits, so that they
// send the clock in the same pass and share one dew point.
uint8_t dm_send = 0;
int16_t dm_dewpoint = DM_NO_TEMP;
int32_t dm_stamp_clock = 0;
int32_t dm_stamp_send = 0;
// The defrost state last passed on per hold group. Groups run from 1 to 255, so the group number
// is the index and entry 0 stays unused.
uint8_t defrost_hold_flag[256];

void Circuit_nodes_reset()
{
    std::memset(shutdown_circuit, 0, sizeof shutdown_circuit);
    std::memset(open_valve, 0, sizeof open_valve);
    std::memset(defrost_hold_flag, 0, sizeof defrost_hold_flag);
    dewpoint_minute_59x = NO_MINUTE;
    jtc_minute = NO_MINUTE;
    jtc_now = 0;
    jtc_handled = false;
    dm_send = 0;
    dm_dewpoint = DM_NO_TEMP;
    dm_stamp_clock = dm_stamp_send = 0;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_TASKS, "control/refr/circuit_nodes", Circuit_nodes_reset};

uint16_t Refr_source() { return static_cast<uint16_t>((this_unit_addr << 8) | REFR_ID); }

// Returns 1 once the message is handed to the router, which says nothing about its arrival, and 0
// when no buffer is free or the payload is refused.
int32_t Node_send(uint16_t destination, uint8_t sub_address, const uint8_t* payload, int32_t length,
                  uint16_t code, uint8_t tag, uint8_t command)
{
    MSG_BUF* m = nullptr;
    if (!Get_buffer(POOL_TASK, &m))
        return 0;
    // The buffer is already taken at this point, so a refusal has to release it or the pool would
    // lose one each time. An empty payload is allowed, a null pointer only with length 0.
    if (length < 0 || length > NODE_PAYLOAD_MAX || (length > 0 && !payload)) {
        m->kind = MSG_REFUSED_LENGTH;
        Release_buffer(m, MMIT_ID);
        return 0;
    }
    Fill_data_msg(m, destination, payload, static_cast<uint16_t>(length), Refr_source(), code,
                  sub_address, tag, command, NODE_MSG_MODE);
    Send_task_msg(m);
    return 1;
}

// Copies bytes because a record offset need not be aligned for a 16-bit access. Only the low 16
// bits are kept: -5 is stored as 0xFFFB and Get16 reads it back as -5.
void Put16(uint8_t* b, int32_t v)
{
    const uint16_t w = static_cast<uint16_t>(v);
    std::memcpy(b, &w, 2);
}
int32_t Get16(const uint8_t* b)
{
    int16_t w = 0;
    std::memcpy(&w, b, 2);
    return w;
}
// For flags and minutes, where the top bit must not become a sign; temperatures go through Get16.
uint16_t Get16u(const uint8_t* b)
{
    uint16_t w = 0;
    std::memcpy(&w, b, 2);
    return w;
}

// Half away from zero.
int32_t Round_away(float v) { return static_cast<int32_t>(v + (v < 0.0f ? -0.5f : 0.5f)); }

// Saturation temperature of a pressure sensor whose address a setting holds; 200.0 without one.
float Saturation_from_address(uint16_t address)
{
    BDPT_REC rec;
    Bdpt_decode_addr(&rec, BDPT_KIND_SI, address);
    float psi = 0.0f;
    // Point 0 means that the setting names no sensor. An unreadable sensor gives the same 200.0,
    // so callers need only one check.
    if (rec.point == 0 || !Anlg_read(BDPT_KIND_SI, rec.point, &psi))
        return NOT_USED_TEMP;
    return Refr_psig_to_temp(pv::refr_refrigerant(Rk()), psi);
}

// A payload part: id, 1, item and a float, or id, 0 outside the range.
int32_t Append_temp(uint8_t* b, int32_t n, uint8_t id, uint8_t item, float t, float lo, float hi)
{
    // Returns the new length so that calls can be chained into one payload. A value within the
    // limits takes 7 bytes and any other 2; the limits themselves are outside, and so is a NaN,
    // which fails both comparisons. The caller provides the room.
    b[n++] = id;
    if (t > lo && t < hi) {
        b[n++] = 1;
        b[n++] = item;
        std::memcpy(b + n, &t, 4);
        return n + 4;
    }
    b[n++] = 0;
    return n;
}

void Master_hot_gas(int32_t on)
{
    Digi_output(on, pv::rfct_defr_mast_hot_gas_vlv(Rk()));
}

// The circuit's defrost relay follows the nodes: on at the first, off when the last ends, with
// the rack's count of hot-gas defrosts.
void Node_defrost_relay_on(bool hot_gas)
{
    // The coordination calls this on every pass of a defrost. Stopping when the relay is already
    // on, or cannot be read, makes each circuit count once per defrost.
    int32_t v = 0;
    const int32_t p = pv::rfct_defr(Sg(), Ct());
    if (!Digi_read(BDPT_KIND_RO, p, &v) || v)
        return;
    Digi_output(1, p);
    if (!hot_gas)
        return;
    // The first hot-gas circuit of the rack opens the master valve and later ones only raise the
    // count. With two circuits the count is 2; the first to end leaves 1 and the valve open, the
    // second leaves 0 and closes it. The on and off calls of a circuit must agree on hot_gas, or
    // the count drifts.
    uint8_t& count = number_of_hot_gas_defrosts[Rk()];
    if (count == 0)
        Master_hot_gas(1);
    if (count < 0xFF)
        ++count;
}

void Node_defrost_relay_off(bool hot_gas)
{
    // Mirror of the on call: only a relay that is really on is switched off and counted down, so
    // passes without a defrost may call this repeatedly.
    int32_t v = 0;
    const int32_t p = pv::rfct_defr(Sg(), Ct());
    if (!Digi_read(BDPT_KIND_RO, p, &v) || !v)
        return;
    Digi_output(0, p);
    if (!hot_gas)
        return;
    uint8_t& count = number_of_hot_gas_defrosts[Rk()];
    if (count > 0)
        --count;
    if (count == 0)
        Master_hot_gas(0);
}

// The evaporator close command of a node at position i (59x and generic nodes): sent once per
// change of the close condition.  Returns +1 for a close, -1 for an open, 0 for nothing.
int32_t Evaporator_change(int32_t i)
{
    // The entry changes together with the returned command, so a lasting condition gives one
    // result and then 0. Callers skip offline nodes before calling, which leaves the change
    // pending until the node is back.
    uint8_t& open = open_valve[Sg()][Ct()][i - 1];
    const bool close = Evaporators_close_asked();
    if (close && open) {
        open = 0;
        return 1;
    }
    if (!close && !open) {
        open = 1;
        return -1;
    }
    return 0;
}

void Send_close_evaporator(int32_t node, int32_t close)
{
    uint8_t b[2 + sizeof CLOSE_EVAP_TAIL] = {ID59_CLOSE_EVAP, static_cast<uint8_t>(close ? 1 : 0)};
    std::memcpy(b + 2, CLOSE_EVAP_TAIL, sizeof CLOSE_EVAP_TAIL);
    Circuit_node_send(NODE_SEND_PLAIN, node, 0, sizeof b, b);
}
}   // namespace

int32_t Circuit_node_send(int32_t type, int32_t node, int32_t sub_address, int32_t length,
                          const uint8_t* payload)
{
    // A node address has the unit in the high byte and the node in the low byte: unit 2, node 7 is
    // 0x0207.
    const uint16_t unit = static_cast<uint16_t>(this_unit_addr << 8);
    switch (type) {
    case NODE_SEND_PLAIN:
        return Node_send(static_cast<uint16_t>(unit + node), 0, payload, length, NODE_PARM_CODE, TAG_PLAIN,
                         CMD_WRITE);
    case NODE_SEND_SUB:
        return Node_send(static_cast<uint16_t>(unit + node), static_cast<uint8_t>(sub_address), payload,
                         length, NODE_PARM_CODE, TAG_SUB, CMD_WRITE);
    // The node and sub-address arguments are ignored here: the message goes to address 1 of the
    // unit with sub-address 255 and the unit command.
    case NODE_SEND_CH2:
        return Node_send(static_cast<uint16_t>(unit + 1), SUB_ALL, payload, length, NODE_PARM_CODE,
                         TAG_PLAIN, CMD_UNIT);
    default:
        return 0;
    }
}

int32_t Jtc_group_send(int32_t node, int32_t sub_address, int32_t length, const uint8_t* payload)
{
    const uint16_t dest = static_cast<uint16_t>((this_unit_addr << 8) + node);
    return Node_send(dest, static_cast<uint8_t>(sub_address), payload, length, JT_PARM_CODE, TAG_SUB,
                     CMD_WRITE);
}

int32_t Circuit_nodes(BDPT_KIND kind, bool with_address, uint8_t* slots, uint8_t* nodes)
{
    // Entry 0 receives the number of points found and the point numbers follow. The name uses the
    // 1-based numbers, so group 2, circuit 5 is "SG02CT05", or "#SG02CT05" with the address form.
    uint8_t list[256] = {};
    if (Bdpt_list_by_name(list, sizeof list, kind, with_address ? "#SG%02dCT%02d" : "SG%02dCT%02d",
                          static_cast<int>(suction_group), static_cast<int>(circuit)) != 0)
        return 0;
    // The callers' arrays hold CIRCUIT_NODES_MAX entries, so further points are dropped.
    const int32_t n = list[0] < CIRCUIT_NODES_MAX ? list[0] : CIRCUIT_NODES_MAX;
    for (int32_t k = 0; k < n; ++k) {
        BDPT_REC rec;
        Bdpt_lookup(&rec, kind, list[k + 1]);
        slots[k] = list[k + 1];
        // A point without a valid record keeps its position but gets node 0, which Node_status
        // reports as offline. Positions therefore stay matched to open_valve and the door sensors.
        nodes[k] = rec.kind == BDPT_KIND_INVALID ? 0 : rec.node;
    }
    return n;
}

// Node numbers start at 1 and table columns at 0. A kind or node outside the table reads as status
// 0, the same as offline, so callers may pass node 0.
int32_t Node_status(BDPT_KIND kind, int32_t node)
{
    // The node-status table has a row per node kind.
    if (Bdpt_kind_number(kind) >= dim_kind[DK_NTYPE].count || node < 1 || node > dim_kind[DK_NADDR].count)
        return 0;
    return pv::dbsy_node_status(kind, node - 1);
}

// Accepts every status but 0; Defrost_hold_group_step is stricter and requires exactly 1.
bool Node_online(BDPT_KIND kind, int32_t node) { return Node_status(kind, node) != 0; }

bool Evaporators_close_asked()
{
    const int32_t sg = Sg();
    if (!pv::rfsg_close_evaps_on_shutdown(sg))
        return false;
    // The address is used as a row index below, so a setting outside the table counts as no
    // request.
    const int32_t a = pv::rfsg_close_evaps_address(sg);
    if (a < 0 || a >= dim_kind[DK_QZ81].count)
        return false;
    const uint8_t rack_id = static_cast<uint8_t>(pv::refr_racks_id(Rk())[0]);
    const uint8_t sg_id = pv::rfsg_sctn_grps_id(sg);
    // An entry holds the rack id in its high byte and the suction group id in its low byte: rack
    // id 0x41 with group id 2 matches 0x4102. One match anywhere in the row is enough.
    for (int32_t k = 0; k < REFR_SCTN_GRPS; ++k) {
        const uint16_t e = pv::rfsg_close_evaps_status(a, k);
        if ((e & 0xFF) == sg_id && (e >> 8) == rack_id)
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// 59x nodes.
// ---------------------------------------------------------------------------------------------
void Dewpoint_to_59x()
{
    // The stored dew point is in tenths and goes out as whole degrees, low byte first: 453 becomes
    // 45 and the bytes 159, 45, 0. Anything between -9 and 9 truncates to 0 and is not sent.
    const int16_t d = static_cast<int16_t>(pv::glob_calculated_dewpoint() / 10);
    if (d == 0)
        return;
    const uint8_t b[3] = {ID59_DEWPOINT, static_cast<uint8_t>(d & 0xFF), static_cast<uint8_t>((d >> 8) & 0xFF)};
    Circuit_node_send(NODE_SEND_CH2, 0, 0, sizeof b, b);
}

void Shutdown_input_track()
{
    int32_t q = 0;
    if (!Digi_read(BDPT_KIND_OI, pv::rfct_shutdown_circ(Sg(), Ct()), &q))
        return;
    q = q ? 1 : 0;
    uint8_t& s = shutdown_circuit[Sg()][Ct()];
    // Strips the send progress from the state and leaves 1 for off, 2 for on or 0 for never sent:
    // 6, 4 and 2 all give 2. An input that is off and was never sent needs no command; a changed
    // input restarts the sending at q + 1.
    const int32_t p = s > 4 ? s - 4 : (s > 2 ? s - 2 : s);
    if ((p == 0 && q == 0) || (p != 0 && p == q + 1))
        return;
    s = static_cast<uint8_t>(q + 1);
}

void Circuit_59x_step(int32_t first)
{
    // At most once a minute and only from the first circuit, since the message goes to the whole
    // unit and not to the nodes of one circuit.
    if (first && pv::syst_io_network_status() == 0xFF && pv::syst_current_time() != dewpoint_minute_59x) {
        Dewpoint_to_59x();
        dewpoint_minute_59x = pv::syst_current_time();
    }
    Circuit_59x_coord();
}

void Circuit_59x_coord()
{
    const int32_t sg = Sg(), ct = Ct();
    uint8_t slots[CIRCUIT_NODES_MAX], nodes[CIRCUIT_NODES_MAX];
    const int32_t n = Circuit_nodes(BDPT_KIND_59X, false, slots, nodes);
    if (n == 0)
        return;
    Shutdown_input_track();
    float suction = NOT_USED_TEMP, discharge = NOT_USED_TEMP;
    if (pv::rf59_use_suction_pressure(sg, ct))
        suction = Saturation_from_address(pv::rf59_suction_bdpt(sg, ct));
    if (pv::rf59_use_discharge_pressure(sg, ct))
        discharge = Saturation_from_address(pv::rf59_discharge_bdpt(sg, ct));

    uint8_t& s = shutdown_circuit[sg][ct];
    for (int32_t i = 1; i <= n; ++i) {
        const int32_t slot = slots[i - 1], node = nodes[i - 1];
        if (!Node_online(BDPT_KIND_59X, node))
            continue;
        const int32_t reg = pvn::octl_regulator_status(slot);
        // The door position is not checked while the node defrosts or while the rack's or the
        // case's alarms are suspended.
        if (pv::rfct_monitor_door_position(sg, ct) && reg != REG_DEFROST && reg != REG_DEFROST_ALT &&
            !Rack_alarms_suspended() && !Case_alarms_suspended(i)) {
            float position = 0.0f;
            Anlg_read(BDPT_KIND_SI, pv::rfct_door_position(sg, ct, i - 1), &position);
            Alarm_check(ALARM_DEF_BOX_DOOR_POSITION, suction_group, circuit, i, static_cast<double>(position));
        }
        // The value sent is the input state: 1 and 3 give 0, 2 and 4 give 1. The state advances
        // only at the last position, so that all online nodes of the pass get the same value.
        if (s >= 1 && s <= 4) {
            const uint8_t b[2] = {ID59_SHUTDOWN, static_cast<uint8_t>((s - 1) % 2)};
            Circuit_node_send(NODE_SEND_PLAIN, node, 0, sizeof b, b);
            if (i == n)
                s = static_cast<uint8_t>(s + 2);
        }
        // Nodes that report version 0 take part in the shutdown above but get no close command and
        // no temperatures.
        if (pvn::octl_qzc596_ver(slot) == 0)
            continue;
        const int32_t change = Evaporator_change(i);
        if (change != 0)
            Send_close_evaporator(node, change > 0);
        // These temperatures go out on every pass, without a check for change. A sensor not in use
        // is still sent, as an id followed by 0.
        if (pv::rf59_type(sg, ct) == 2) {
            uint8_t b[NODE_PAYLOAD_MAX];
            int32_t len = Append_temp(b, 0, ID59_SUCTION, ID59_SUCTION_ITEM, suction, SUCTION_SEND_MIN,
                                      SUCTION_SEND_MAX);
            len = Append_temp(b, len, ID59_DISCHARGE, ID59_DISCHARGE_ITEM, discharge, DISCHARGE_SEND_MIN,
                              DISCHARGE_SEND_MAX);
            Circuit_node_send(NODE_SEND_PLAIN, node, 0, len, b);
        }
    }

    const bool hot_gas = pv::rf59_defr_hot_gas(sg, ct) != 0;
    if (!pv::rf59_defr_coord_defr_sp(sg, ct) && !hot_gas)
        return;
    // ready counts only online nodes while n counts all of them, so a single offline node prevents
    // the skip message. n is at least 1 here, so ready == n also means that first_ready is set.
    int32_t ready = 0, first_ready = 0, first_waiting = 0;
    bool defrosting = false;
    for (int32_t i = 1; i <= n; ++i) {
        const int32_t slot = slots[i - 1], node = nodes[i - 1];
        if (!Node_online(BDPT_KIND_59X, node))
            continue;
        const bool an596 = pvn::octl_an_qzc596(slot) != 0;
        if (an596 && pvn::octl_ready_to_skip_defr(slot) && ready++ == 0)
            first_ready = i;
        const int32_t reg = pvn::octl_regulator_status(slot);
        if (reg == REG_DEFROST || reg == REG_DEFROST_ALT)
            defrosting = true;
        else if (reg == REG_WAIT_DEFROST && an596 && first_waiting == 0)
            first_waiting = i;
    }
    // Every node is ready to skip: the first of them is told so.
    if (ready == n) {
        const uint8_t b[2] = {ID59_DEFROST_READY, 1};
        Circuit_node_send(NODE_SEND_SUB, nodes[first_ready - 1],
                          pvn::octl_group_id(slots[first_ready - 1]), sizeof b, b);
    }
    // While any online node defrosts, the relay stays on and the waiting nodes get no message; the
    // return keeps them from being answered early.
    if (defrosting) {
        Node_defrost_relay_on(hot_gas);
        return;
    }
    // No node is in defrost any more. Only the first waiting node is answered in a pass, at its
    // group's sub-address, and the relay goes off.
    if (first_waiting) {
        const int32_t slot = slots[first_waiting - 1];
        const uint8_t b[2] = {ID59_DEFROST_WAIT, 1};
        Circuit_node_send(NODE_SEND_SUB, nodes[first_waiting - 1], pvn::octl_group_id(slot), sizeof b, b);
    }
    Node_defrost_relay_off(hot_gas);
}

// ---------------------------------------------------------------------------------------------
// "JT" nodes.
// ---------------------------------------------------------------------------------------------
void Jtc_defrost_start(int32_t first)
{
    const int32_t sg = Sg(), ct = Ct();
    if (!pv::rf59_defr_cntl(sg, ct))
        return;
    // Later circuits reuse this time and jtc_handled, so all are judged by the same minute.
    // Storing jtc_minute below does not stop them, because it is compared only here; it makes the
    // next pass within that minute skip.
    if (first) {
        DATE_TIME now;
        Get_time_of_day(&now);
        jtc_now = now.hour * 100 + now.minute;
        jtc_handled = jtc_now == jtc_minute;
    }
    if (jtc_handled)
        return;
    jtc_minute = static_cast<uint16_t>(jtc_now);
    int32_t starts = pv::rf59_defr_num_per_day_sp(sg, ct);
    // The setting may exceed the number of start times the table holds; the cap keeps the index
    // inside it.
    starts = starts > dim_kind[DK_ASCHD].count ? dim_kind[DK_ASCHD].count : starts;
    for (int32_t k = 1; k <= starts; ++k) {
        if (pv::rf59_defr_start_time_sp(sg, ct, k - 1) != jtc_now)
            continue;
        uint8_t slots[CIRCUIT_NODES_MAX], nodes[CIRCUIT_NODES_MAX];
        if (Circuit_nodes(BDPT_KIND_JT, true, slots, nodes) > 0)
            Jtc_group_send(nodes[0], pvn::octl_group_id(slots[0]), sizeof JTC_DEFROST_START,
                           JTC_DEFROST_START);
        // The first matching start time ends the search, so a time entered twice starts one
        // defrost. Only the first node of the circuit is addressed.
        return;
    }
}

// ---------------------------------------------------------------------------------------------
// Dizavi Zerozo nodes.
// ---------------------------------------------------------------------------------------------
void Dm_circuit_step(int32_t first)
{
    const int32_t sg = Sg(), ct = Ct();
    float psi = 0.0f;
    int16_t suction = DM_NO_TEMP;
    // An unreadable pressure leaves the suction temperature at "none". Otherwise it is sent in
    // hundredths of a degree Celsius: 20 F gives -12 * 5.5556 * 10 = -666.7, rounded to -667.
    if (Anlg_read(BDPT_KIND_SI, pv::rfsg_sctn_psi(sg), &psi)) {
        const float t = Refr_psig_to_temp(pv::refr_refrigerant(Rk()), psi);
        suction = static_cast<int16_t>(Round_away((t - 32.0f) * DEGF_TO_TENTHS_C * 10.0f));
    }
    if (first) {
        dm_send = 0;
        const float d = static_cast<float>(pv::glob_calculated_dewpoint()) / 10.0f;
        if (pv::glob_calculated_dewpoint() == 0) {
            dm_dewpoint = DM_NO_TEMP;
        } else {
            // Adding 0.05 of a tenth is half a hundredth, so the truncation below rounds to
            // nearest. A dew point of 453 is 45.3 F: 73.89 tenths, 73.94 with the half added,
            // stored as 739, or 7.39 C.
            float x = (d - 32.0f) * DEGF_TO_TENTHS_C;
            x += x < 0.0f ? -0.05f : 0.05f;
            dm_dewpoint = static_cast<int16_t>(x * 10.0f);
        }
        const int32_t sec = pv::syst_current_day_sec();
        // The stamps are seconds of the day. The absolute difference also covers midnight: from
        // 86390 to 5 it is 86385, which is over the limit, so sending does not stall for a day.
        if (std::abs(sec - dm_stamp_clock) > DM_SEND_CLOCK_SECONDS) {
            dm_send = 1;
            dm_stamp_clock = sec;
        }
        if (std::abs(sec - dm_stamp_send) > DM_SEND_SECONDS) {
            dm_send = 1;
            dm_stamp_send = sec;
        }
    }
    uint8_t slots[CIRCUIT_NODES_MAX], nodes[CIRCUIT_NODES_MAX];
    const int32_t n = Circuit_nodes(BDPT_KIND_DM, false, slots, nodes);
    if (n == 0)
        return;

    // Works on copies of the update records, written back at the end. Bytes not set here keep
    // their value; with coordination on, that includes the command of a node whose state is not 0.
    uint8_t upd[CIRCUIT_NODES_MAX][sizeof(pv::octl_dm_update_value(0))];
    const int32_t lineup_mode = pv::rfdm_lineup_temp_ctrl(sg, ct);
    const bool coordinate = pv::rfdm_coord_defr(sg, ct) != 0;
    int32_t offline = 0, in_defrost = 0, waiting = 0, temps = 0;
    int64_t sum = 0;
    int32_t lowest = 0, highest = 0;
    bool refrig_request = false, defrost_request = false;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t slot = slots[i];
        std::memcpy(upd[i], pvn::octl_dm_update_value(slot), sizeof upd[i]);
        const uint8_t* cur = pvn::octl_dm_current_value(slot);
        const bool online = Node_online(BDPT_KIND_DM, nodes[i]);
        // An offline node contributes no temperature, no request and state 0, so its stale record
        // cannot influence the circuit and its command is cleared below.
        const int32_t temp = online ? Get16(cur + DMC_TEMP) : DM_NO_TEMP;
        const int32_t refrig = online ? cur[DMC_REFRIG] : 0;
        const int32_t state = online ? cur[DMC_STATE] : 0;
        if (!online)
            ++offline;
        Put16(upd[i] + DMU_DEWPOINT, dm_dewpoint);
        Put16(upd[i] + DMU_SUCTION, suction);
        if (temp != DM_NO_TEMP) {
            lowest = temps == 0 || temp < lowest ? temp : lowest;
            highest = temps == 0 || temp > highest ? temp : highest;
            sum += temp;
            ++temps;
        }
        if (refrig & 1)
            refrig_request = true;
        if (online && (Get16u(cur + DMC_FLAGS) & 0x02))
            defrost_request = true;
        if (state == DM_STATE_WAITING)
            ++waiting;
        // Without coordination in_defrost stays 0. As n is at least 1, the tests for in_defrost ==
        // n below can then not succeed and no end command is given.
        if (coordinate) {
            if (state == 3 || state == 4 || state == DM_STATE_WAITING)
                ++in_defrost;
        } else {
            upd[i][DMU_COMMAND] = DM_CMD_NONE;
        }
        if (state == 0)
            upd[i][DMU_COMMAND] = DM_CMD_NONE;
        if (dm_send) {
            Put16(upd[i] + DMU_MINUTES, pv::syst_current_day_min());
            upd[i][DMU_WEEKDAY] = static_cast<uint8_t>(pv::syst_current_dow() % 7);
            Put16(upd[i] + DMU_SEND, 1);
        } else {
            // The same "none" marker as for temperatures: a record carries a time only in the
            // passes that send the clock.
            Put16(upd[i] + DMU_MINUTES, DM_NO_TEMP);
        }
    }
    // Line-up: the combined case temperature of the circuit to every node.  With one node, no
    // line-up control, or no node reporting a temperature, the nodes get "none".
    int32_t lineup = DM_NO_TEMP;
    if (n > 1 && lineup_mode != LINEUP_NONE && temps > 0) {
        float a = 0.0f;
        switch (lineup_mode) {
        case LINEUP_LOWEST: a = static_cast<float>(lowest); break;
        case LINEUP_HIGHEST: a = static_cast<float>(highest); break;
        default: a = static_cast<float>(sum) / static_cast<float>(temps); break;
        }
        Db_putfval(a / 10.0f, rfdm_cntl_temp, suction_group, circuit);
        // The case temperatures are in tenths of a degree Fahrenheit. An average of 352.5 is
        // stored as 35.25, becomes 3525 hundredths here and then (3525 - 3200) * 0.5556 = 180, or
        // 1.80 C.
        const float hundredths = static_cast<float>(static_cast<int32_t>((a + (a < 0 ? -0.05f : 0.05f)) * 10.0f));
        lineup = static_cast<int32_t>((hundredths - 3200.0f) * 0.55555555555f);
    }
    for (int32_t i = 0; i < n; ++i)
        Put16(upd[i] + DMU_LINEUP, lineup);

    // Once every node is in one of the defrost states, a request still reported is dropped, which
    // leads to the branch below that gives the end command and switches the relay off.
    if (in_defrost == n)
        defrost_request = false;
    // The refrigeration valve: on while any node asks for refrigeration, or none can be heard.
    const int32_t valve = pv::rfdm_refrig_valve(sg, ct);
    if (Point_assigned(BDPT_KIND_RO, valve))
        Digi_output(refrig_request || offline == n ? 1 : 0, valve);
    int32_t v = 0;

    if (defrost_request) {
        // All nodes get the same command: as long as one of them is waiting they are told to wait,
        // otherwise to defrost.
        if (coordinate)
            for (int32_t i = 0; i < n; ++i)
                upd[i][DMU_COMMAND] = waiting ? DM_CMD_WAIT : DM_CMD_DEFROST;
        const int32_t relay = pv::rfct_defr(sg, ct);
        if (Digi_read(BDPT_KIND_RO, relay, &v)) {
            Node_defrost_relay_on(true);
            float w = 0.0f;
            if (pv::rfdm_defr_type(sg, ct) == DM_DEFR_TYPE_WATER &&
                Anlg_read(BDPT_KIND_SI, pv::rfdm_wl_anlg(sg, ct), &w)) {
                // For water defrost the master valve follows the temperatures in place of the
                // count, so this has to come after the relay call. With a termination temperature
                // of 48.0, leaving water at 46.5 opens it (48.0 < 48.5) and at 45.0 closes it
                // (48.0 is not below 47.0).
                const float term = static_cast<float>(pv::rfdm_defrost_term_temp(sg, ct, DM_TERM_TEMP_ENTRY - 1)) / 10.0f;
                Master_hot_gas(term < w + DM_HOT_GAS_MARGIN ? 1 : 0);
            }
        }
    } else {
        if (in_defrost == n)
            for (int32_t i = 0; i < n; ++i) {
                upd[i][DMU_COMMAND] = DM_CMD_END;
                Put16(upd[i] + DMU_SEND, 1);
            }
        Node_defrost_relay_off(true);
    }
    for (int32_t i = 0; i < n; ++i)
        Gl_puta(upd[i], octl_dm_update_value, DB_IDX_POINT, slots[i]);
}

// ---------------------------------------------------------------------------------------------
// "DC" nodes.
// ---------------------------------------------------------------------------------------------
void Ruz_status_step(uint8_t flags)
{
    uint8_t slots[CIRCUIT_NODES_MAX], nodes[CIRCUIT_NODES_MAX];
    const int32_t n = Circuit_nodes(BDPT_KIND_DC, false, slots, nodes);
    for (int32_t i = 0; i < n; ++i) {
        uint8_t r[sizeof(pv::octl_dc_status_out(0))];
        std::memcpy(r, pvn::octl_dc_status_out(slots[i]), sizeof r);
        bool send = false;
        const uint16_t minutes = Get16u(r + DCO_MINUTES);
        // The time is written on the caller's clock flag or when the record holds the request
        // value 1500. On the next pass without either, the branch below replaces it with "none",
        // so a time stands for one pass and is not taken for a current one later.
        if ((flags & RUZ_SEND_CLOCK) || minutes == DC_ASKS_TIME) {
            Put16(r + DCO_MINUTES, pv::syst_current_day_min());
            r[DCO_WEEKDAY] = static_cast<uint8_t>(pv::syst_current_dow() % 7);
            send = true;
        } else if (minutes != DC_NO_TIME) {
            Put16(r + DCO_MINUTES, DC_NO_TIME);
            r[DCO_WEEKDAY] = 0;
            send = true;
        }
        // The close bit is sent only when it changes. Clearing it sets the released bit in the
        // same byte, so the record shows a release and not just the absence of a request.
        if (flags & RUZ_CLOSE_EVAPS) {
            if (!(r[DCO_STATUS] & DC_CLOSE_EVAPS)) {
                r[DCO_STATUS] |= DC_CLOSE_EVAPS;
                send = true;
            }
        } else if (r[DCO_STATUS] & DC_CLOSE_EVAPS) {
            r[DCO_STATUS] = static_cast<uint8_t>((r[DCO_STATUS] & ~DC_CLOSE_EVAPS) | DC_CLOSE_RELEASED);
            send = true;
        }
        if (send)
            Put16(r + DCO_SEND, 1);
        // Also true for a send flag left from an earlier pass, so the record is written again
        // until that flag reads 0.
        if (Get16u(r + DCO_SEND) != 0)
            Gl_puta(r, octl_dc_status_out, DB_IDX_POINT, slots[i]);
    }
}

// ---------------------------------------------------------------------------------------------
// Generic nodes.
// ---------------------------------------------------------------------------------------------
void Case_close_valve_step()
{
    uint8_t slots[CIRCUIT_NODES_MAX], nodes[CIRCUIT_NODES_MAX];
    const int32_t n = Circuit_nodes(BDPT_KIND_GN, false, slots, nodes);
    for (int32_t i = 1; i <= n; ++i) {
        const int32_t slot = slots[i - 1];
        if (!Node_online(BDPT_KIND_GN, nodes[i - 1]))
            continue;
        const int32_t change = Evaporator_change(i);
        if (change == 0)
            continue;
        const int32_t close = change > 0 ? 1 : 0;
        // The state is kept in the point's record and also passed to the node. The record is
        // addressed by the 1-based slot, Gn_set_injection by the 0-based one.
        Db_putval(close, octl_case_close_valve, DB_IDX_POINT, slot);
        Gn_set_injection(slot - 1, close, GN_BY_CONTROL);
    }
}

void Defrost_hold_group_step(int32_t g)
{
    // Rejects group 0 along with numbers beyond the flag array.
    if (g < 1 || g > 255)
        return;
    bool any = false, defrosting = false;
    // Searches all generic nodes, not just those of the current circuit, since a hold group may
    // span circuits. One member at status 1 with an active defrost relay is enough to hold the
    // whole group.
    for (int32_t slot = 1; slot <= GN_NODE_COUNT; ++slot) {
        if (pvn::octl_gsp_defrost(slot) != g)
            continue;
        any = true;
        const DEVICE_SLOT* dev = Node_device_slot(slot);
        BDPT_REC rec;
        Bdpt_lookup(&rec, BDPT_KIND_GN, slot);
        if (dev && Node_status(BDPT_KIND_GN, rec.node) == 1 && dev->defrost_relays != 0 &&
            Gn_value(slot, dev->defrost_relays) != 0)
            defrosting = true;
    }
    if (!any)
        return;
    uint8_t& flag = defrost_hold_flag[g];
    // Only a change of the group's state is passed on. A group with no members returned earlier
    // and keeps its flag.
    if (defrosting == (flag != 0))
        return;
    flag = defrosting ? 1 : 0;
    for (int32_t slot = 1; slot <= GN_NODE_COUNT; ++slot) {
        if (pvn::octl_gsp_defrost(slot) != g || !Node_device_slot(slot))
            continue;
        BDPT_REC rec;
        Bdpt_lookup(&rec, BDPT_KIND_GN, slot);
        if (Node_status(BDPT_KIND_GN, rec.node) == 1)
            Gn_set_defrost_hold(slot - 1, flag, GN_BY_CONTROL);
    }
}

void Circuit_nodes_init()
{
    // Sg() and Ct() index the arrays below, so a group or circuit out of range must leave before
    // they are used.
    if (suction_group < 1 || suction_group > REFR_SCTN_GRPS || circuit < 1 || circuit > REFR_CIRCUITS)
        return;
    // Forgets the shutdown history: an input that is off then sends nothing, one that is on is
    // sent again. The valve entries set to 1 count as already open, so no open command follows
    // until a close has been sent.
    shutdown_circuit[Sg()][Ct()] = 0;
    for (int32_t i = 0; i < CIRCUIT_NODES_MAX - 1; ++i)
        open_valve[Sg()][Ct()][i] = 1;
}
