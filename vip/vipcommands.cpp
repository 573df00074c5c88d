// Sub-codes 31, 32, 38, 41 and 42: a front-end user starts or stops a circuit's manual defrost,
// switches a lighting zone, forces a digital point, switches a generic node's main switch, and
// reads the status summary of a pack's generic node.  Changes are written with global puts (so
// the other units of the installation follow) and audited under the user's level and account.
#include <cstdio>
#include <cstring>

#include "alarm/alarmtext.h"
#include "control/common/outputs.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/param_values.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"
#include "kernel/nodereq.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "nodes/gnmsg.h"
#include "nodes/gnvalue.h"
#include "nodes/nodekind.h"
#include "nodes/octlmsg.h"
#include "screens/nodes/gn_bind.h"
#include "vip/vipcommon.h"
#include "vip/viphandlers.h"
#include "vip/vipnames.h"
#include "vip/vippoint.h"

namespace {
// A circuit's evaporators are its case slots.
constexpr int32_t SUCTION_GROUPS = DIM_SIZE_SG, CIRCUITS = DIM_SIZE_CT, EVAPORATORS = DIM_SIZE_CA, LIGHT_ZONES = DIM_SIZE_LZ;
// Errors are told by the reply's length: 1 an argument out of range, 2 a request the object's
// state refuses (a circuit that cannot defrost, a point control shut down or locked).
constexpr uint16_t ARGUMENT_OUT_OF_RANGE = 1, CANNOT_DEFROST = 2, HELD_BY_CONTROL = 2;
constexpr int32_t TEXT_WORK = 128;

// Sub-code 31: payload 9 to 11 bytes.
constexpr uint16_t DEFROST_LEN_MIN = 9, DEFROST_LEN_EVAP = 10, DEFROST_LEN_MAX = 11;
constexpr int32_t DEFROST_UNIT_AT = 8, DEFROST_SG_AT = 12, DEFROST_CT_AT = 13, DEFROST_ACTION_AT = 14,
                  DEFROST_AUTH_AT = 15, DEFROST_ACCT_AT = 16, DEFROST_EVAP_AT = 17, DEFROST_INTERVAL_AT = 18;
enum : int32_t { ACTION_AUTO = 0, ACTION_MANUAL_ON = 1, ACTION_MANUAL_OFF = 2 };
// The node parameter of a 594-family controller that takes the manual defrost command (6100).
constexpr int32_t NODE_PARM_MANUAL_DEFROST = 100;
constexpr uint16_t VIP_TASK_SOURCE = 201;
// The command byte of a Dizavi Zerozo update record and of a RUZ status-out record.
constexpr int32_t DM_COMMAND_AT = 20, RUZ_COMMAND_AT = 13;
constexpr uint8_t NODE_DEFROST_AUTO = 0x00, NODE_DEFROST_ON = 0xE4, NODE_DEFROST_OFF = 0x80;

// Sub-code 32: payload 7 bytes; the reply's payload length 15.
constexpr uint16_t ZONE_LEN = 7, ZONE_REPLY_LEN = 15;
constexpr int32_t ZONE_UNIT_AT = 8, ZONE_AT = 11, ZONE_ACTION_AT = 12, ZONE_AUTH_AT = 13, ZONE_ACCT_AT = 14;
enum : int32_t { ZONE_ON = 0, ZONE_OFF = 1, ZONE_MANUAL_ON = 2, ZONE_MANUAL_OFF = 3, ZONE_TIMED_ON = 9 };

// Sub-code 38: payload 8 bytes.
constexpr uint16_t FORCE_LEN = 8;
constexpr int32_t FORCE_UNIT_AT = 10, FORCE_ADDR_AT = 11, FORCE_ACTION_AT = 15;
constexpr int32_t FORCE_ACTIONS = 4;
// Per action: override status and value.
constexpr uint8_t FORCE_OVERRIDE[FORCE_ACTIONS] = {0, 0, 2, 2};
constexpr uint8_t FORCE_VALUE[FORCE_ACTIONS] = {1, 0, 1, 0};

// Sub-code 41: payload 10 bytes; reply 11.
constexpr uint16_t SWITCH_LEN = 10, SWITCH_REPLY_LEN = 11;
constexpr int32_t SWITCH_UNIT_AT = 8, SWITCH_AUTH_AT = 11, SWITCH_ACCT_AT = 12, SWITCH_SELECT_AT = 13,
                  SWITCH_INDEX_AT = 14, SWITCH_COMMAND_AT = 17, SWITCH_RESULT_AT = 18;

// Sub-code 42: payload 7 bytes.
constexpr uint16_t PACK_LEN = 7;
constexpr int32_t PACK_TAG_BYTE_AT = 9, PACK_UNIT_AT = 10, PACK_ADDR_AT = 11, PACK_NODE_AT = 15,
                  PACK_ALARM_AT = 16, PACK_POSITION_AT = 17, PACK_VALUES_AT = 18, PACK_CH7_AT = 24,
                  PACK_CH3_AT = 26, PACK_CH4_AT = 27, PACK_ITEMS_AT = 28, PACK_TEXT_AT = 32;
constexpr int32_t PACKS = 5;
constexpr int32_t PACK_ALARM_SELECTOR = 5;   // the point-alarm search selector of the pack's alarm flag
// The node item numbers 20002 and 20003 as the front end knows them.
constexpr uint8_t PACK_ITEM_BYTES[4] = {'N', '"', 'N', '#'};

VIP_POINT_ADDR Addr_at(const uint8_t* p) { return VIP_POINT_ADDR{p[0], p[1], p[2], p[3]}; }

bool Own_unit(uint8_t unit) { return unit == static_cast<uint8_t>(this_unit_addr); }

const char* Action_text(int32_t action)
{
    switch (action) {
    case ACTION_AUTO: return Vip_phrase_text(FPH_Auto);
    case ACTION_MANUAL_ON: return Vip_phrase_text(FPH_Manual_On);
    case ACTION_MANUAL_OFF: return Vip_phrase_text(FPH_Manual_Off);
    default: return Vip_phrase_text(FPH_Timed_On);
    }
}

// The circuit's node of a node-kind circuit, by its point parameter; 0 when none is assigned.
int32_t Circuit_node(BDPT_REC* rec, int32_t pnum, int32_t sg, int32_t ct, int32_t evap)
{
    if (Db_getbp(rec, pnum, sg, ct, evap) != 0)
        return 0;
    return rec->point;
}

// The command byte of a node's defrost record for an action.
uint8_t Node_defrost_command(int32_t action)
{
    return action == ACTION_MANUAL_ON ? NODE_DEFROST_ON : action == ACTION_MANUAL_OFF ? NODE_DEFROST_OFF
                                                                                      : NODE_DEFROST_AUTO;
}

// Sub-code 31: a circuit's manual defrost.
void Vip_defrost(VIP_REQUEST* r)
{
    uint8_t* f = r->frame;
    const uint16_t len = r->payload_len;
    if (len < DEFROST_LEN_MIN || len > DEFROST_LEN_MAX || !Own_unit(f[DEFROST_UNIT_AT]))
        return;
    const int32_t sg = f[DEFROST_SG_AT], ct = f[DEFROST_CT_AT], action = f[DEFROST_ACTION_AT];
    const int32_t evap = len >= DEFROST_LEN_EVAP ? f[DEFROST_EVAP_AT] : 1;
    const int32_t interval = len == DEFROST_LEN_MAX ? f[DEFROST_INTERVAL_AT] : 0;
    if (sg < 1 || sg > SUCTION_GROUPS || ct < 1 || ct > CIRCUITS || evap < 1 || evap > EVAPORATORS ||
        action > ACTION_MANUAL_OFF) {
        r->reply_len = ARGUMENT_OUT_OF_RANGE;
        return;
    }
    r->reply_len = len;
    bool changed = false;
    BDPT_REC rec{};
    switch (pv::rfct_type(sg - 1, ct - 1)) {
    case RFCT_TYPE_OWN_SENSORS:
        if (pv::rfct_manual_defr_state(sg - 1, ct - 1) == action)
            break;
        if (interval != 0)
            Gl_putval(interval, rfct_manual_defr_interval, sg, ct);
        Gl_putval(action, rfct_manual_defr_state, sg, ct);
        changed = true;
        break;
    case RFCT_TYPE_N59X_CASE_CTRL: {
        const int32_t node = Circuit_node(&rec, rf59_addr, sg, ct, 1);
        if (node == 0) {
            r->reply_len = ARGUMENT_OUT_OF_RANGE;
            return;
        }
        uint8_t payload[OCTL_PAYLOAD_MAX];
        const int32_t value = action;
        const int32_t n = Append_octl(OV_INT, payload, 0, Bdpt_kind_number(BDPT_KIND_59X), NODE_PARM_MANUAL_DEFROST, &value);
        Send_octl_msg_sub(static_cast<uint16_t>(this_81_addr << 8 | rec.node), pv::octl_group_id(node - 1), payload, n,
                          static_cast<uint16_t>(this_unit_addr << 8 | VIP_TASK_SOURCE), Next_msg_seq_num());
        changed = true;
        break;
    }
    case RFCT_TYPE_DERU: case RFCT_TYPE_RUZ: {
        const bool dm = pv::rfct_type(sg - 1, ct - 1) == RFCT_TYPE_DERU;
        const int32_t node = Circuit_node(&rec, dm ? rfdm_addr : rfdc_addr, sg, ct, evap);
        if (node == 0) {
            r->reply_len = ARGUMENT_OUT_OF_RANGE;
            return;
        }
        // A copy of the node's record with the command set, put back whole.
        uint8_t record[sizeof pv::octl_dm_update_value(0)] = {};
        const size_t size = dm ? sizeof pv::octl_dm_update_value(0) : sizeof pv::octl_dc_status_out(0);
        static_assert(sizeof pv::octl_dc_status_out(0) <= sizeof record);
        std::memcpy(record, dm ? pv::octl_dm_update_value(node - 1) : pv::octl_dc_status_out(node - 1), size);
        record[0] = 1;
        record[1] = 0;
        record[dm ? DM_COMMAND_AT : RUZ_COMMAND_AT] = Node_defrost_command(action);
        if (dm)
            Gl_puta(record, octl_dm_update_value, DB_IDX_POINT, node);
        else
            Gl_puta(record, octl_dc_status_out, DB_IDX_POINT, node);
        changed = true;
        break;
    }
    case RFCT_TYPE_GENERIC: {
        const int32_t node = Circuit_node(&rec, rfgn_addr, sg, ct, evap);
        if (node == 0 || Vip_node_slot(node) < 0) {
            r->reply_len = ARGUMENT_OUT_OF_RANGE;
            return;
        }
        if (action == ACTION_MANUAL_OFF)
            Gn_stop_defrost(node - 1);
        else
            Gn_start_defrost(node - 1);
        changed = true;
        break;
    }
    case RFCT_TYPE_NOT_AVAILABLE:
        r->reply_len = ARGUMENT_OUT_OF_RANGE;
        return;
    default:
        r->reply_len = CANNOT_DEFROST;
        return;
    }
    if (!changed)
        return;
    char line2[TEXT_WORK], name[TEXT_WORK], argument[2 * TEXT_WORK];
    std::snprintf(line2, sizeof line2, Vip_phrase_text(FPH_VIP_set_to_pctS), Action_text(action));
    Vip_circuit_name_by_sg(name, sizeof name, sg, ct);
    std::snprintf(argument, sizeof argument, "%s %s", name, Vip_phrase_text(FPH_Defrost));
    Vip_audit(FPH_Str, argument, line2, f[DEFROST_AUTH_AT], f[DEFROST_ACCT_AT]);
}

// Sub-code 32: a lighting zone's mode.
void Vip_lighting_zone(VIP_REQUEST* r)
{
    uint8_t* f = r->frame;
    if (r->payload_len != ZONE_LEN || !Own_unit(f[ZONE_UNIT_AT]))
        return;
    const int32_t zone = f[ZONE_AT], action = f[ZONE_ACTION_AT];
    if (zone < 1 || zone > LIGHT_ZONES) {
        r->reply_len = ARGUMENT_OUT_OF_RANGE;
        return;
    }
    r->reply_len = ZONE_REPLY_LEN;
    const int32_t status = pv::lite_zone_status(zone - 1);
    int32_t to = status, history = 0;
    switch (action) {
    case ACTION_AUTO:
        if (status == ZONE_MANUAL_ON)
            to = ZONE_ON, history = 1;
        else if (status == ZONE_MANUAL_OFF)
            to = ZONE_OFF, history = 0;
        break;
    case ACTION_MANUAL_ON: to = ZONE_MANUAL_ON, history = 1; break;
    case ACTION_MANUAL_OFF: to = ZONE_MANUAL_OFF, history = 0; break;
    default: to = ZONE_TIMED_ON, history = 1; break;
    }
    if (to == status)
        return;
    Gl_putval(to, lite_zone_status, zone);
    Gl_putval(history, lite_zone_status_hist, zone);
    char line2[TEXT_WORK], name[TEXT_WORK];
    std::snprintf(line2, sizeof line2, Vip_phrase_text(FPH_VIP_set_to_pctS), Action_text(action));
    Vip_zone_name(name, sizeof name, zone);
    Vip_audit(FPH_Lighting_pctS, name, line2, f[ZONE_AUTH_AT], f[ZONE_ACCT_AT]);
}

// Sub-code 38: forces an on/off input or a relay.
void Vip_force_point(VIP_REQUEST* r)
{
    uint8_t* f = r->frame;
    if (r->payload_len != FORCE_LEN)
        return;
    BDPT_REC rec;
    Vip_point_lookup(&rec, Addr_at(f + FORCE_ADDR_AT));
    const BDPT_KIND kind = Bdpt_kind_from_number(f[FORCE_ADDR_AT]);
    const int32_t action = f[FORCE_ACTION_AT];
    if (!Own_unit(f[FORCE_UNIT_AT]) || rec.point == 0 || (kind != BDPT_KIND_OI && kind != BDPT_KIND_RO) ||
        action >= FORCE_ACTIONS) {
        r->reply_len = ARGUMENT_OUT_OF_RANGE;
        return;
    }
    // A point control shut down or locked takes no override (the override rule).
    if (Digi_override_refusal(rec.point) != OVERRIDE_FREE) {
        r->reply_len = HELD_BY_CONTROL;
        return;
    }
    Gl_putval(FORCE_OVERRIDE[action], digi_override_status, DB_IDX_POINT, rec.point);
    Gl_putval(FORCE_VALUE[action], digi_current_value, DB_IDX_POINT, rec.point);
}

// Sub-code 41: a generic node's main switch, "Manual Off" or "Auto".
void Vip_node_switch(VIP_REQUEST* r)
{
    uint8_t* f = r->frame;
    if (r->payload_len != SWITCH_LEN || !Own_unit(f[SWITCH_UNIT_AT]))
        return;
    const int32_t pnum = f[SWITCH_SELECT_AT] == 0 ? rfgn_addr : rfgn_pack;
    const int32_t i1 = f[SWITCH_INDEX_AT], i2 = f[SWITCH_INDEX_AT + 1], i3 = f[SWITCH_INDEX_AT + 2];
    BDPT_REC rec{};
    if (Db_getbp(&rec, pnum, i1, i2, i3) != 0 || rec.point == 0 || rec.node == 0)
        return;
    const int32_t slot = Vip_node_slot(rec.point);
    if (slot < 0)
        return;
    const bool off = f[SWITCH_COMMAND_AT] == 0;
    const char* text = Vip_phrase_text(off ? FPH_Manual_Off : FPH_Auto);
    const bool sent = Send_generic_node_cmd(slot, pnum, i1, i2, i3, off ? 0 : 1, false);
    f[SWITCH_RESULT_AT] = sent ? 1 : 0;
    r->reply_len = SWITCH_REPLY_LEN;
    if (!sent)
        return;
    char line2[TEXT_WORK], name[TEXT_WORK], argument[2 * TEXT_WORK];
    std::snprintf(line2, sizeof line2, Vip_phrase_text(FPH_VIP_set_to_pctS), text);
    Vip_fixed_text(name, sizeof name, pv::octl_name(rec.point - 1));
    std::snprintf(argument, sizeof argument, "%s %s", name, Vip_phrase_text(FPH_Main_Switch));
    Vip_audit(FPH_Str, argument, line2, f[SWITCH_AUTH_AT], f[SWITCH_ACCT_AT]);
}

// Sub-code 42: the status summary of a pack's generic node.
void Vip_pack_status(VIP_REQUEST* r)
{
    uint8_t* f = r->frame;
    if (r->payload_len != PACK_LEN || !Own_unit(f[PACK_UNIT_AT]))
        return;
    BDPT_REC rec;
    Vip_point_lookup(&rec, Addr_at(f + PACK_ADDR_AT));
    if (rec.point == 0 || f[PACK_ADDR_AT] != Bdpt_kind_number(BDPT_KIND_GN))
        return;
    const int32_t node = rec.point;
    int32_t position = 0;
    for (int32_t k = 1; k <= PACKS && position == 0; ++k)
        if (pv::rfgn_pack(k - 1) == node)
            position = k;
    if (position == 0)
        return;
    const int32_t slot = Vip_node_slot(node);
    f[PACK_TAG_BYTE_AT] = slot >= 0 ? static_cast<uint8_t>(Dev_tag(&device_slot[slot], DEV_TAG_PACK_SETPOINT_TYPE)) : 0;
    f[PACK_NODE_AT] = static_cast<uint8_t>(node);
    f[PACK_ALARM_AT] = (Alarm_find_point_alarm(&rec, PACK_ALARM_SELECTOR, 1) & ALARM_FIND_ACTIVE) ? 1 : 0;
    f[PACK_POSITION_AT] = static_cast<uint8_t>(position);
    for (int32_t ch = 0; ch < 3; ++ch)
        Vip_put16(f + PACK_VALUES_AT + 2 * ch, static_cast<uint32_t>(Gn_channel_value(node, ch)));
    constexpr int32_t CH3 = 3, CH4 = 4, CH7 = 7;
    Vip_put16(f + PACK_CH7_AT, static_cast<uint32_t>(Gn_channel_value(node, CH7)));
    f[PACK_CH3_AT] = static_cast<uint8_t>(Gn_channel_value(node, CH3));
    f[PACK_CH4_AT] = static_cast<uint8_t>(Gn_channel_value(node, CH4));
    std::memcpy(f + PACK_ITEMS_AT, PACK_ITEM_BYTES, sizeof PACK_ITEM_BYTES);
    // The payload length counts from the start of the frame: the position after the NUL.
    VIP_TEXT text = Vip_text(f, PACK_TEXT_AT, PACK_TEXT_AT + 1);
    char status[TEXT_WORK];
    Gn_status_item_text(status, sizeof status, node, GN_ITEM_PACK_SUCTION_STATUS);
    text.Add("%s", status);
    r->reply_len = static_cast<uint16_t>(PACK_TEXT_AT + text.len + 1);
}
}  // namespace

void Vip_commands_install()
{
    Vip_set_handler(VIP_SUB_DEFROST, Vip_defrost);
    Vip_set_handler(VIP_SUB_LIGHTING_ZONE, Vip_lighting_zone);
    Vip_set_handler(VIP_SUB_FORCE_POINT, Vip_force_point);
    Vip_set_handler(VIP_SUB_NODE_SWITCH, Vip_node_switch);
    Vip_set_handler(VIP_SUB_PACK_STATUS, Vip_pack_status);
}
