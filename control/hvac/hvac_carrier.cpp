// Units of method 6: the Carrier node of the unit gets its sensor values, on/off inputs and
// occupancy, each stored first and then announced by a one-byte selector message.  Units of
// method 7 on a Carrier UPC device get their occupancy written into the device's parameter.
#include "control/hvac/hvac_nodes.h"
#include "control/hvac/hvac_state.h"
#include "control/common/pointio.h"
#include "db/changes/chg_common.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "db_gen/pvn.h"
#include "kernel/kvars.h"
#include "kernel/msgbuf.h"
#include "kernel/nodereq.h"
#include "nodes/devslot.h"
#include "nodes/gnmsg.h"
#include "nodes/nodecmds.h"

namespace {

constexpr uint16_t CARRIER_SELECTOR_CODE = 879;
// Selectors: what the node is to take from the controller's values.
enum CARRIER_SELECTOR : uint8_t {
    SEL_ROTATION = 1, SEL_SPACE_TEMP = 3, SEL_OUTSIDE_TEMP = 4, SEL_CO2 = 5, SEL_DISCRETE1 = 6,
    SEL_OCCUPANCY = 7, SEL_DISCRETE3 = 8, SEL_END = 10,
};
constexpr int32_t CARRIER_SENSOR_INPUTS = 3;
constexpr uint8_t INPUT_CONFIGURED = 1;
// The rotation of selector 1: one unit number every 30 seconds, over 45 numbers.
constexpr uint32_t ROTATION_SECONDS = 30;
constexpr uint32_t ROTATION_UNITS = 45;

// The Carrier UPC occupancy: device parameter index 10 (the slot's eleventh), value 11 of the node.
constexpr int32_t UPC_OCCUPANCY_INDEX = 10;
constexpr int32_t UPC_OCCUPANCY_VALUE = 11;
constexpr uint16_t PHRASE_BLANK = 4;
constexpr uint16_t UPC_RETRY_TICKS = 10;

bool Running_controller() { return unit_type == UNIT_TYPE_CONTROLLER && pv::syst_81_cpu_type() != 0; }

void Send_selector(int32_t address, uint8_t selector)
{
    Send_data_msg(Hvac_node_destination(address), &selector, 1, Hvac_task_source(), CARRIER_SELECTOR_CODE,
                  Next_msg_seq_num(), 0);
}

// The point of a configured input of the unit (element i, 1-based), 0 when the input is not set
// up: its address must decode to a point of the kind and its configuration be 1.
int32_t Configured_input(BDPT_KIND kind, uint16_t address, uint8_t config)
{
    if (config != INPUT_CONFIGURED)
        return 0;
    BDPT_REC rec{};
    Bdpt_decode_addr(&rec, kind, address);
    return rec.point;
}

int32_t Onoff_point(int32_t u0, int32_t i)
{
    return Configured_input(BDPT_KIND_OI, pv::hvcr_oi_recv_bdpt_config(u0, i - 1), pv::hvcr_oi_config(u0, i - 1));
}

void Store_discrete(int32_t u, int32_t i, int32_t v) { Gl_putval(v, hvcr_nvidiscrete, u, i); }

uint8_t Occupied_by_schedule(int32_t u)
{
    return Hvac_sched_active(Hvac_unit(u), rtc_sched_type, rtc_num_of_scheds, rtc_sched_ontime, rtc_sched_offtime,
                             rtc_sched_days, rtc_sched_hdays);
}

}  // namespace

void Carrier_update_unit(int32_t u, int32_t address, uint32_t tick_count)
{
    if (!Running_controller() || u < 1 || u > HVAC_UNITS || address < 1 || address > 199)
        return;
    const int32_t u0 = u - 1;
    static constexpr int32_t SENSOR_VALUE_PARM[CARRIER_SENSOR_INPUTS] = {hvcr_nvispacetemp, hvcr_nvioutsidetemp,
                                                                         hvcr_nvico2};
    static constexpr uint8_t SENSOR_SELECTOR[CARRIER_SENSOR_INPUTS] = {SEL_SPACE_TEMP, SEL_OUTSIDE_TEMP, SEL_CO2};
    for (int32_t i = 1; i <= CARRIER_SENSOR_INPUTS; ++i) {
        const int32_t p = Configured_input(BDPT_KIND_SI, pv::hvcr_si_recv_bdpt_config(u0, i - 1),
                                           pv::hvcr_si_config(u0, i - 1));
        if (p == 0)
            continue;
        Gl_putfval(static_cast<float>(pvn::anlg_current_value(p)) / 10.0f, SENSOR_VALUE_PARM[i - 1], u);
        Send_selector(address, SENSOR_SELECTOR[i - 1]);
    }
    if (const int32_t p = Onoff_point(u0, 1)) {
        Store_discrete(u, 1, pvn::digi_current_value(p));
        Send_selector(address, SEL_DISCRETE1);
    }
    int32_t occupied = Occupied_by_schedule(u) != 0 ? 1 : 0;
    if (!occupied)
        if (const int32_t p = Onoff_point(u0, 2))
            occupied = pvn::digi_current_value(p);
    Store_discrete(u, 2, occupied);
    Send_selector(address, SEL_OCCUPANCY);
    if (const int32_t p = Onoff_point(u0, 3)) {
        Store_discrete(u, 3, pvn::digi_current_value(p));
        Send_selector(address, SEL_DISCRETE3);
    }
    Send_selector(address, SEL_END);
    if (static_cast<uint32_t>(u0) == (tick_count / ROTATION_SECONDS) % ROTATION_UNITS)
        Send_selector(address, SEL_ROTATION);
}

void Gn_carrier_send_occupancy(int32_t u, int32_t slot)
{
    HVAC_NODE node{};
    if (!Hvac_node_of(hvgn_addr, u, &node) || slot < 0 || slot >= DEVICE_SLOT_COUNT ||
        device_slot[slot].parm_count <= UPC_OCCUPANCY_INDEX)
        return;
    if (node_req.busy != NODE_REQ_IDLE)
        return;   // a request waits for its reply: a later pass writes the occupancy
    const int32_t occupied = Occupied_by_schedule(u) != 0 ? 1 : 0;
    Chg_point_element_put(octl_generic_value, node.index, UPC_OCCUPANCY_VALUE, occupied);
    uint8_t payload[GN_WRITE_MSG_BYTES];
    Gn_write_payload(payload, GN_CMD_WRITE, slot, UPC_OCCUPANCY_INDEX, occupied);
    const uint16_t destination = Hvac_node_destination(node.address);
    const uint8_t seq = Next_msg_seq_num();
    Node_req_arm_to({PHRASE_TIMEOUT, PHRASE_INPUT_DENIED, PHRASE_BLANK, GN_MSG_CODE, NODE_REQ_COMMAND,
                     UPC_RETRY_TICKS, NODE_REQ_IDLE, BDPT_KIND_GN},
                    destination, seq, NODE_REQ_TIMEOUT_TICKS);
    node_req.source = Hvac_task_source();
    node_req_countdown = UPC_RETRY_TICKS;
    Send_data_msg(destination, payload, GN_WRITE_MSG_BYTES, Hvac_task_source(), GN_MSG_CODE, seq, 0);
}
