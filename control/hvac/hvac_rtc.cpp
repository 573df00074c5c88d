/*
 * Carries values between HVAC units and the rooftop controller nodes serving them. Inbound,
 * Rtc_read_unit_status turns a node's record into the unit's stored status, damper state and
 * control temperature. Outbound, Rtc_send_safeties and the timed Rtc_send_global_update pack items
 * into payloads that leave through Rtc_send_node_msg. The sensor type settings serve both
 * directions: they decide which temperatures count and which node item a forwarded reading
 * becomes. Unit and input numbers start at 1, so direct array access subtracts 1.
 */
#include "control/hvac/hvac_rtc.h"

#include <cstring>

#include "control/hvac/hvac_io.h"
#include "control/hvac/hvac_nodes.h"
#include "control/hvac/hvac_state.h"
#include "control/common/pointio.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "db_gen/pvn.h"
#include "kernel/msgbuf.h"
#include "nodes/octlmsg.h"

namespace {

// Entry i - 1 belongs to input i, in the same order as TYPE_SETTINGS. Find_rtc_si_by_type reads
// through one table or the other depending on the unit, so a change to one order must be made in
// both.
constexpr int32_t TYPE_PARMS[RTC_SENSOR_INPUTS] = {rtc_si1_type_cfg, rtc_si2_type_cfg, rtc_si3_type_cfg,
                                                   rtc_si4_type_cfg, rtc_si5_type_cfg, rtc_si6_type_cfg,
                                                   rtc_si7_type_cfg, rtc_ra8_type_cfg};

// The stored type settings of the eight inputs, one byte per unit.
uint8_t* (*const TYPE_SETTINGS[RTC_SENSOR_INPUTS])() = {
    pv::ptr::rtc_si1_type_cfg, pv::ptr::rtc_si2_type_cfg, pv::ptr::rtc_si3_type_cfg, pv::ptr::rtc_si4_type_cfg,
    pv::ptr::rtc_si5_type_cfg, pv::ptr::rtc_si6_type_cfg, pv::ptr::rtc_si7_type_cfg, pv::ptr::rtc_ra8_type_cfg};

// Sensor types (list "RTC_INPUT_SNSR_TYPES") the control temperature uses.
enum RTC_SENSOR_TYPE : int32_t {
    RTC_RETURN_TEMP = 1, RTC_ZONE1_TEMP = 3, RTC_ZONE2_TEMP = 4,
};
// Control temperature choices (`hvac_clht_sensor_use`, list "RTC_COOLING_CONTROL").
enum RTC_CONTROL_USE : int32_t { USE_RETURN = 0, USE_AVERAGE = 1, USE_HIGH = 2, USE_ZONE1 = 3, USE_ZONE2 = 4 };

// The node's item index of each sensor type that is forwarded (0: not forwarded).
constexpr int32_t SENSOR_ITEM[] = {
    0,     // 0 not used
    79,    // 1 return temperature
    78,    // 2 supply temperature
    75,    // 3 zone 1 temperature
    76,    // 4 zone 2 temperature
    77,    // 5 ambient temperature
    72,    // 6 zone 1 humidity
    73,    // 7 zone 2 humidity
    74,    // 8 outside humidity
    286,   // 9 CO2
    337,   // 10 outside dew point
};
// Bounds the lookup by type: the table ends at type 10, so a setting of 11 to 14 is not forwarded.
constexpr int32_t SENSOR_TYPES_FORWARDED = static_cast<int32_t>(sizeof SENSOR_ITEM / sizeof SENSOR_ITEM[0]);

// Node items the controller writes.
constexpr int32_t ITEM_ONOFF_BASE = 79;          // on/off input k is item 79 + k
constexpr int32_t ITEM_SMOKE = 137;
constexpr int32_t ITEM_FIRE = 138;
constexpr int32_t ITEM_PHASE_LOSS = 139;
constexpr int32_t ITEM_DEMAND = 140;
constexpr int32_t ITEM_MANAGER_OVERRIDE = 206;
constexpr int32_t ITEM_TARGET_ADJUST = 316;

// A payload is sent once it has reached these lengths, so that the next item still fits the 22
// bytes: a sensor item takes 3 bytes (4 with an index of 254 or more), an on/off item 2.
constexpr int32_t SENSOR_ITEMS_FULL = 18;
constexpr int32_t ONOFF_ITEMS_FULL = 21;

// "Rec" in list "HVAC_RTC_SI": the input is forwarded to the node.
constexpr uint8_t RTC_INPUT_FORWARDED = 2;

constexpr uint16_t RTC_WRITE_CODE = 254;
constexpr uint8_t RTC_WRITE_COMMAND = 2;
constexpr uint16_t IO_NETWORK_RUNNING = 255;
constexpr uint8_t DAMPER_CO2_OPEN = 6;

// The RTC record `octl_rtc_current_value`.
constexpr int32_t REC_ZONE1_TMP = 6;
constexpr int32_t REC_ZONE2_TMP = 8;
constexpr int32_t REC_RETURN_TMP = 14;
constexpr int32_t REC_DAMPER = 18;     // high nibble
constexpr int32_t REC_STATUS = 20;     // high nibble
constexpr int32_t REC_RELAYS = 21;
constexpr uint8_t RELAY_COOL3 = 1u << 4;

// Copies the two bytes because the record is a plain byte array with no promised alignment. The
// value is signed, so temperatures below zero survive, and widening it lets two words be added
// without overflow.
int32_t Rec_word(const uint8_t* rec, int32_t at)
{
    int16_t v = 0;
    std::memcpy(&v, rec + at, sizeof v);
    return v;
}

bool In_units(int32_t u) { return u >= 1 && u <= HVAC_UNITS; }

// Whether a sensor of the type serves the unit: some input has that type and is configured.
bool Usable(int32_t u, int32_t type)
{
    const int32_t s = Find_rtc_si_by_type(u, type);
    // Input 0 means no input has the type, and is ruled out before it can serve as an index.
    return s != 0 && pvn::rtc_si_config(u, s) != 0;
}

// The control temperature in tenths from the node's record.
int32_t Control_tenths(int32_t u, const uint8_t* rec, int32_t status)
{
    const int32_t z1 = Rec_word(rec, REC_ZONE1_TMP), z2 = Rec_word(rec, REC_ZONE2_TMP);
    const bool has1 = Usable(u, RTC_ZONE1_TEMP), has2 = Usable(u, RTC_ZONE2_TEMP);
    switch (pvn::hvac_clht_sensor_use(u)) {
    case USE_RETURN:
        return Usable(u, RTC_RETURN_TEMP) ? Rec_word(rec, REC_RETURN_TMP) : 0;
    case USE_AVERAGE:
        // With both zones usable, 701 and 724 give 1425 / 2 = 712 tenths, the half being dropped.
        // With one usable zone its reading stands alone.
        return has1 && has2 ? (z1 + z2) / 2 : has1 ? z1 : has2 ? z2 : 0;
    case USE_HIGH: {
        if (!(has1 && has2))
            return has1 ? z1 : has2 ? z2 : 0;
        const bool heating = status == HST_MAINT_HEAT || status == HST_INCR_HEAT || status == HST_DECR_HEAT;
        // The zone furthest from comfort leads: with 680 and 720 the result is 680 while the unit
        // heats and 720 in any other status.
        return heating ? (z1 < z2 ? z1 : z2) : (z1 > z2 ? z1 : z2);
    }
    case USE_ZONE1:
        return has1 ? z1 : 0;
    case USE_ZONE2:
        return has2 ? z2 : 0;
    default:
        return 0;
    }
}

// The value of an on/off safety input when its shut-down is enabled and it reads, else 0.
int32_t Safety_item(int32_t point, uint8_t enabled)
{
    int32_t v = 0;
    if (enabled == 0 || !Hvac_oi(point, &v))
        return 0;
    return v;
}

// The length is also the position of the next append, so the result of each append must be stored
// back into it.
struct PAYLOAD {
    uint8_t bytes[OCTL_PAYLOAD_MAX] = {};
    int32_t length = 0;
};

// Empties the payload whether or not the send succeeded, so unsent items are not retried; the next
// round reads the inputs afresh. An empty payload sends no message.
void Flush(int32_t u, PAYLOAD* p)
{
    if (p->length != 0)
        Rtc_send_node_msg(u, p->bytes, p->length);
    p->length = 0;
}

void Forward_unit(int32_t u)
{
    PAYLOAD p;
    float adjust = 0;
    // When the adjustment does not read, nothing is sent and the stored value stays as it was.
    // Otherwise it goes out in a message of its own, leaving the payload empty for the sensors.
    if (Anlg_read(BDPT_KIND_SI, pvn::rtc_target_adjust_pot(u), &adjust)) {
        Gl_putfval(adjust, rtc_target_adjust_value, u);
        p.length = Append_octl_float(p.bytes, p.length, Bdpt_kind_number(BDPT_KIND_RT), ITEM_TARGET_ADJUST, adjust);
        Flush(u, &p);
    }
    for (int32_t s = 1; s <= RTC_SENSOR_INPUTS; ++s) {
        if (pvn::rtc_si_config(u, s) != RTC_INPUT_FORWARDED)
            continue;
        BDPT_REC rec{};
        Bdpt_decode_addr(&rec, BDPT_KIND_SI, pvn::rtc_si_recv_bdpt_config(u, s));
        const int32_t type = TYPE_SETTINGS[s - 1]()[u - 1];
        // The range tests must come before the table lookup, which the type indexes.
        if (rec.point == 0 || type < 0 || type >= SENSOR_TYPES_FORWARDED || SENSOR_ITEM[type] == 0)
            continue;
        float v = 0;
        if (!Anlg_read(BDPT_KIND_SI, rec.point, &v))
            continue;
        p.length = Append_octl_float(p.bytes, p.length, Bdpt_kind_number(BDPT_KIND_RT), SENSOR_ITEM[type], v);
        // Six 3-byte items reach 18 and are sent. At 17 bytes the payload stays open, as even a
        // 4-byte item brings it only to 21.
        if (p.length >= SENSOR_ITEMS_FULL)
            Flush(u, &p);
    }
    // Continues in the payload the sensors left open, which holds at most 17 bytes here. From 17,
    // two inputs bring it to 19 and then 21, where it is sent.
    for (int32_t k = 1; k <= RTC_ONOFF_INPUTS; ++k) {
        if (pvn::rtc_oi_config(u, k) != RTC_INPUT_FORWARDED)
            continue;
        BDPT_REC rec{};
        Bdpt_decode_addr(&rec, BDPT_KIND_OI, pvn::rtc_oi_recv_bdpt_config(u, k));
        int32_t v = 0;
        if (rec.point == 0 || !Digi_read(BDPT_KIND_OI, rec.point, &v))
            continue;
        // Inputs 1 to 4 become items 80 to 83.
        p.length = Append_octl_long(p.bytes, p.length, Bdpt_kind_number(BDPT_KIND_RT), ITEM_ONOFF_BASE + k, v);
        if (p.length >= ONOFF_ITEMS_FULL)
            Flush(u, &p);
    }
    Flush(u, &p);
}

}  // namespace

int32_t Rtc_si_type_cfg_parm(int32_t input)
{
    return input >= 1 && input <= RTC_SENSOR_INPUTS ? TYPE_PARMS[input - 1] : 0;
}

int32_t Find_rtc_si_by_type(int32_t unit, int32_t type)
{
    // The settings as stored; a unit beyond the units has the settings' defaults.
    const bool stored = unit >= 1 && unit <= dim_kind[DK_AH].count;
    for (int32_t i = 1; i <= RTC_SENSOR_INPUTS; ++i) {
        // The lowest matching input wins when several share a type. Only a unit within the stored
        // count may index the setting bytes directly.
        const int32_t setting = stored ? TYPE_SETTINGS[i - 1]()[unit - 1] : Db_getval(TYPE_PARMS[i - 1], unit);
        if (setting == type)
            return i;
    }
    return 0;
}

void Rtc_read_unit_status(int32_t u)
{
    if (!In_units(u))
        return;
    HVAC_NODE node{};
    // These defaults are written when the unit has no node or its node is not up, so values from
    // an earlier contact do not linger.
    int32_t status = HST_OFFLINE;
    int32_t damper = 0;
    const uint8_t* rec = nullptr;
    if (Hvac_node_of(rtc_addr, u, &node) && pv::dbsy_node_status(BDPT_KIND_RT, node.address - 1) != 0) {
        rec = pvn::octl_rtc_current_value(node.index);
        // A byte of 0x5A gives 5, HST_MAINT_COOL. Four bits hold 0 to 15, so statuses 20 and 21
        // cannot come from a node.
        status = rec[REC_STATUS] >> 4;
        damper = rec[REC_DAMPER] >> 4;
        if (pvn::rtc_dmpr_cool3_is_co2_out(u) != 0 && (rec[REC_RELAYS] & RELAY_COOL3) != 0)
            damper = DAMPER_CO2_OPEN;
    }
    Hvac_put(pvn::hvac_status(u), status, hvac_status, u);
    Hvac_put(pvn::hvac_damper_status(u), damper, hvac_damper_status, u);
    // The record pointer is tested first because it stays null without a live node; the
    // temperature is then stored from 0 tenths.
    const int32_t tenths =
        rec && status != HST_OFFLINE && status != HST_NO_STATUS ? Control_tenths(u, rec, status) : 0;
    Hvac_putf(pvn::hvac_calc_cool_temp(u), Hvac_from_tenths(tenths), hvac_calc_cool_temp, u);
}

void Rtc_send_safeties(int32_t u)
{
    // The pass count is only read here, not cleared, so sending for one unit does not use up the
    // interval for the next.
    if (!In_units(u) || hvac_pass_count < pv::rtc_safeties_update_interval())
        return;
    const int32_t u0 = u - 1;
    PAYLOAD p;
    p.length = Append_octl_long(p.bytes, p.length, Bdpt_kind_number(BDPT_KIND_RT), ITEM_MANAGER_OVERRIDE, pv::hvac_manager_override(u0));
    // The fire input is one point shared by all units, while smoke and phase loss have a point per
    // unit. Each shut-down is enabled per unit.
    p.length = Append_octl_long(p.bytes, p.length, Bdpt_kind_number(BDPT_KIND_RT), ITEM_FIRE,
                                Safety_item(pv::hvac_mntr_fire(), pv::hvfn_shtdwn_on_fire_alarm(u0)));
    p.length = Append_octl_long(p.bytes, p.length, Bdpt_kind_number(BDPT_KIND_RT), ITEM_SMOKE,
                                Safety_item(pv::hvac_mntr_smoke(u0), pv::hvfn_shtdwn_on_smoke_detect(u0)));
    p.length = Append_octl_long(p.bytes, p.length, Bdpt_kind_number(BDPT_KIND_RT), ITEM_PHASE_LOSS,
                                Safety_item(pv::hvac_mntr_phloss(u0), pv::hvac_shtdwn_phloss_enabl(u0)));
    p.length = Append_octl_long(p.bytes, p.length, Bdpt_kind_number(BDPT_KIND_RT), ITEM_DEMAND, Hvac_demand_shed(u) ? 1 : 0);
    Rtc_send_node_msg(u, p.bytes, p.length);
}

int Rtc_send_node_msg(int32_t u, const uint8_t* payload, int32_t length)
{
    // The length is checked before it is narrowed to a byte below. A null payload is accepted only
    // with length 0; a refused message returns 0.
    if (pv::syst_io_network_status() != IO_NETWORK_RUNNING || length < 0 || length > OCTL_PAYLOAD_MAX ||
        (length > 0 && !payload))
        return 0;
    HVAC_NODE node{};
    if (!Hvac_node_of(rtc_addr, u, &node))
        return 0;
    return Send_data_msg(Hvac_node_destination(node.address), payload, static_cast<uint8_t>(length),
                         Hvac_task_source(), RTC_WRITE_CODE, 0, RTC_WRITE_COMMAND);
}

void Rtc_send_global_update()
{
    const int32_t interval = pv::rtc_global_update_interval();
    // A stopped countdown is loaded by this call, so the first round comes one interval after the
    // start; an interval of 0 sends on each call.
    if (!Hvac_timer_start_expired(&hvac_countdowns.rtc_global_update, interval))
        return;
    // Reloaded before the sending, since a countdown left at 0 would count as expired on the next
    // call too.
    Hvac_timer_set(&hvac_countdowns.rtc_global_update, interval);
    int32_t n = pv::hvac_num_of_ahu();
    if (n > HVAC_UNITS)
        n = HVAC_UNITS;
    for (int32_t u = 1; u <= n; ++u)
        if (pvn::hvac_ahu_exists(u) != 0 && pvn::hvac_cntl_mthd(u) == HVAC_CNTL_MTHD_RTC)
            Forward_unit(u);
}
