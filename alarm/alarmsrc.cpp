/*
 * Turns alarm messages from field nodes and periodically read plant values into alarm events.
 * Alarm_node_command checks a message's length and routes it by its command byte; the handlers
 * unpack bits and values for Node_event, which follows a status parameter, or for a configured
 * alarm slot. Rack and case overrides can drop trips on this path, but not clears.
 * Alarm_periodic_checks is the second path: it walks units, meters, leak detectors and point lists
 * and passes their readings to the alarm checks. The paths share the service callbacks' record and
 * little else; the pass counter belongs to the periodic path.
 */
#include "alarm/alarmsrc.h"

#include <cstring>
#include <span>

#include "alarm/alarmcheck.h"
#include "alarm/alarmdef.h"
#include "alarm/alarmdefdb.h"
#include "alarm/alarmlog.h"
#include "alarm/alarmtext_int.h"
#include "db/dbput.h"
#include "db/dbpoint.h"
#include "db_gen/param_values.h"
#include "db_gen/parm_table.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"
#include "kernel/kvars.h"
#include "kernel/util.h"

// Both pointers start null, and the two wrappers below test them before calling, so messages
// handled before the control installs its callbacks find no hold running.
ALARM_SOURCE_SERVICES alarm_source_services{};

namespace {
constexpr int32_t DAYS_PER_WEEK = 7;
constexpr int32_t NODES = DIM_SIZE_OCTL;
constexpr int32_t POINTS = DIM_SIZE_BPIDX;
constexpr int32_t RACKS = DIM_SIZE_RK;
// A point list marks an unused point with either 0 or this value; Assigned tests for both.
constexpr int32_t POINT_UNASSIGNED = 65500;

// Products with their own override rules.
constexpr int32_t PRODUCT_1849 = 1849;
// 4283 and 4294 have their first node dimension read as a rack number, where Rack_override reads a
// suction group for other products. 4280 is the generic-node product whose trips also obey the
// case overrides.
constexpr int32_t PRODUCT_4280 = 4280;
constexpr int32_t PRODUCT_4283 = 4283;
constexpr int32_t PRODUCT_4294 = 4294;

// Regulator states of a case controller during which its case temperature is not judged.
bool Regulator_idle(int32_t status) { return status == 4 || status == 5 || status == 6 || status == 17; }

// The alarm numbers of command 2 and their definitions (-1 ignored): a case controller's own
// rows, those of its point kind in the case-node classes.
bool Case_node_row(const ALARM_DEF& d)
{
    // The filter confines the number lookup to these rows, so an equal number in a row of another
    // kind or class is not taken for a case controller's alarm.
    return d.point_kind == BDPT_KIND_59X &&
           (d.alarm_class == ALARM_CLASS_CASE_NODE || d.alarm_class == ALARM_CLASS_CASE_NODE_FAULT);
}
ALARM_DEF_NUM Def_of_1849(int32_t number) { return Alarm_def_of_number(number, Case_node_row); }

// A rooftop controller's alarm numbers and their definitions: the rows of its point kind.
bool Rooftop_row(const ALARM_DEF& d) { return d.point_kind == BDPT_KIND_RT; }
// Trips with this command 2 number are also dropped while the regulator is idle; see
// Alarm_node_1849.
constexpr int32_t NUMBER_HIGH_CASE_TEMP = 105;

// The passes of the periodic checks since the start.
uint32_t periodic_passes = 0;
// The slower checks run on passes 4, 8, 12 and so on, counted from the last reset.
constexpr uint32_t SLOW_CHECK_EVERY = 4;
constexpr int32_t MASTER_AFTER_SECONDS = 600;

// The high byte comes first: 0x01, 0x2C gives 1 * 256 + 44 = 300.
int32_t Word_hi_first(const uint8_t* p) { return p[0] << 8 | p[1]; }
// The cast to 16 bits restores the sign: 0xFF, 0xF6 is 65526 before it and -10 after it, which is
// -1.0 in tenths.
int16_t Signed_hi_first(const uint8_t* p) { return static_cast<int16_t>(p[0] << 8 | p[1]); }

bool Rack_hold_running(int32_t rack)
{
    return alarm_source_services.rack_hold_running && alarm_source_services.rack_hold_running(rack);
}

bool Case_hold_running(int32_t sg, int32_t ct, int32_t ca)
{
    return alarm_source_services.case_hold_running && alarm_source_services.case_hold_running(sg, ct, ca);
}

// Nodes are numbered from 1 and the table from 0. A bad node gives product 0, which equals none of
// the product constants, so it takes the default branch wherever products are compared.
int32_t Product(int32_t node) { return Node_ok(node) ? pv::boot_octl_pnum(node - 1) : 0; }

// Trips of the node are suppressed: its rack's alarm override runs.
bool Rack_override(int32_t node)
{
    const int32_t product = Product(node);
    // For these two products dimension 1 is already the rack. For the rest it is a suction group
    // that must first be mapped to its rack; mixing the two up would consult another rack's
    // override.
    const int32_t rack = (product == PRODUCT_4283 || product == PRODUCT_4294) ? Node_dim(node, 1)
                                                                              : Rack_of_suction_group(Node_dim(node, 1));
    // The range test comes first because a failed lookup can leave no usable rack to index with.
    // The flag alone is not enough: the hold countdown must also be running, so an override left
    // at 1 ends with its countdown.
    return rack >= 1 && rack <= RACKS && pv::refr_rack_alarm_override(rack - 1) == 1 && Rack_hold_running(rack);
}

// The case's soft override or the circuit's override input (case controllers).
bool Case_override(int32_t node)
{
    const int32_t sg = Node_dim(node, 1), ct = Node_dim(node, 2), ca = Node_dim(node, 3);
    // The soft override belongs to the single case and needs both its flag and its running
    // countdown; the input override below belongs to the whole circuit.
    if (Parm_at(rfct_soft_alarm_override, sg, ct, ca) == 1 && Case_hold_running(sg, ct, ca))
        return true;
    if (Parm_at(rfct_alarm_override_enabled, sg, ct) == 0)
        return false;
    const int32_t input = Parm_at(rfct_alarm_override_oi_bpidx, sg, ct);
    // An input number outside the point table is not read here; control then goes on to the timer.
    if (input >= 1 && input <= POINTS && pv::digi_current_value(input - 1) != 0)
        return true;
    // Even with the input off, the override holds while its timer has a value other than idle. A
    // timer that cannot be read falls back to idle and so does not suppress.
    const int32_t timer = Parm_at(alma_override_timer, input, 1, 1, ALARM_TIMER_IDLE);
    return timer != ALARM_TIMER_IDLE;
}

// Whether a trip of the node is suppressed; with_case adds the case controllers' overrides.
bool Trip_suppressed(int32_t node, bool with_case)
{
    // Case_override reads dimensions 1 to 3 as suction group, circuit and case, so with_case may
    // be true only for nodes whose dimensions have that meaning.
    return Rack_override(node) || (with_case && Case_override(node));
}

// The node event rule: a posted alarm applied when its slot parameter is set and its state
// changes.
void Node_event(ALARM_DEF_NUM def, int32_t i1, int32_t i2, int32_t i3, int32_t state, bool suppressed)
{
    // An unknown definition and a slot parameter of 0 both end here, for clears as well as trips.
    const ALARM_DEF* d = Alarm_def(def);
    if (!d || Parm_at(d->slot_parm, i1, i2, i3) == 0)
        return;
    // Without a status parameter the status counts as 0, so an unsuppressed trip is applied at
    // each message.
    const int32_t status = d->status_parm != 0 ? Parm_at(d->status_parm, i1, i2, i3) : 0;
    // Status 1 means already tripped. The same set bit sent twice is applied once, provided
    // applying the event moves the status to 1. Suppression is tested for trips alone, so an alarm
    // set before an override began can still clear during it.
    if (state != 0) {
        if (suppressed || status == 1)
            return;
        Alarm_event_apply(def, i1, i2, i3, ALARM_STATE_SET);
    } else if (status == 1) {
        Alarm_event_apply(def, i1, i2, i3, ALARM_STATE_CLEAR);
    }
}

// A slot alarm of a node: the slot its definition names at the indexes, with a value in tenths.
void Node_slot_event(ALARM_DEF_NUM def, int32_t i1, int32_t tenths, ALARM_CLASS cls, int32_t state, bool suppressed)
{
    const ALARM_DEF* d = Alarm_def(def);
    if (!d || (state != 0 && suppressed))
        return;
    // The fallback is ALARM_NO_SLOT so that an unreadable parameter fails Slot_ok rather than
    // passing for slot 0, which is a valid slot.
    const int32_t slot = Parm_at(d->slot_parm, i1, 0, 0, ALARM_NO_SLOT);
    // No status is compared here, unlike in Node_event: repeated messages reach the slot each
    // time, with the current value.
    if (Slot_ok(slot))
        Alarm_slot_event_apply(slot, tenths, cls, state != 0 ? ALARM_STATE_SET : ALARM_STATE_CLEAR);
}

int32_t Bit(int32_t byte, int32_t n) { return (byte >> n) & 1; }

// Command 15: a rooftop controller's alarm with its value.
void Rooftop(int32_t node, const uint8_t* p)
{
    // The definitions are indexed by unit, not by node, so a node without a unit has nowhere to
    // record its alarm.
    const int32_t unit = Parm_at(octl_rtc_ah_num, node);
    if (unit == 0)
        return;
    const ALARM_DEF_NUM def = Alarm_def_of_number(Word_hi_first(p + 1), Rooftop_row);
    if (def == ALARM_NO_DEF)
        return;
    // Payload: bytes 1 and 2 alarm number, byte 3 state, bytes 4 and 5 signed value in tenths.
    // That is the six bytes Command_length demands.
    Node_slot_event(def, unit, Signed_hi_first(p + 4), ALARM_CLASS_ROOFTOP, p[3], false);
}

void Comp_module(const uint8_t* p)
{
    const int32_t node = p[1];
    if (!Node_ok(node))
        return;
    // Computed once for the message, so its eight alarms are judged by the same override state.
    const bool suppressed = Trip_suppressed(node, false);
    // The highest bit belongs to the first definition: 0x80 trips offset 0 and reports the other
    // seven as clear. The eight definitions must therefore stay consecutive and in this order.
    for (int32_t k = 0; k < 8; ++k)
        Node_event(Alarm_def_offset(ALARM_DEF_MODULE_OIL_FILTER, k), node, 0, 0, Bit(p[2], 7 - k), suppressed);
}

void Display_case(const uint8_t* p)
{
    const int32_t node = p[1];
    if (!Node_ok(node))
        return;
    const bool suppressed = Trip_suppressed(node, false);
    // Bit 4 of byte 2 says whether byte 3 counts. When it is 0 the faults are taken as 0, so the
    // loop below clears the six sensor alarms instead of leaving them set.
    const int32_t faults = Bit(p[2], 4) ? p[3] : 0;
    for (int32_t k = 0; k < 6; ++k)
        Node_event(Alarm_def_offset(ALARM_DEF_DM_PRODUCT_SENSOR_FAIL, k), node, 0, 0, Bit(faults, k), suppressed);
    // Bits 5 to 7 of the same status byte; bits 0 to 3 are the temperature alarms of the last
    // loop.
    for (int32_t k = 0; k < 3; ++k)
        Node_event(Alarm_def_offset(ALARM_DEF_DM_CASE_CLEANING, k), node, 0, 0, Bit(p[2], 5 + k), suppressed);
    // The first two alarms share the value in bytes 4 and 5, the last two that in bytes 6 and 7.
    // Byte 7 is why this command needs eight bytes.
    for (int32_t k = 0; k < 4; ++k)
        Node_slot_event(Alarm_def_offset(ALARM_DEF_DM_HI_CASE_TEMP, k), node, Signed_hi_first(p + (k < 2 ? 4 : 6)), ALARM_CLASS_DISPLAY_CASE,
                        Bit(p[2], k), suppressed);
}

// A signed 16-bit value of a node's record at a byte offset (the node's own byte order).
int32_t Record_word(const uint8_t* record, size_t size, size_t at)
{
    // A value that would run past the record reads as 0 instead of touching the bytes behind it.
    if (at + 2 > size)
        return 0;
    int16_t v;
    // Copied rather than read through a cast pointer, since the offset need not be aligned for a
    // 16-bit load.
    std::memcpy(&v, record + at, sizeof v);
    return v;
}

void Rooftop_unit(const uint8_t* p)
{
    const int32_t node = p[1];
    if (!Node_ok(node))
        return;
    const int32_t unit = pv::hvac_ct_ah_num(node - 1);
    if (unit == 0)
        return;
    constexpr size_t TEMP_AT = 6;
    // sizeof does not evaluate its operand, so the index 0 in it reads no element; it supplies the
    // record's size for the bounds test.
    const int32_t value = Record_word(pv::hvac_ct_nvotemps(node - 1), sizeof pv::hvac_ct_nvotemps(0), TEMP_AT);
    // The value comes from the node's stored record, not from the message, which carries just the
    // bits. Both zone alarms report the same temperature.
    for (int32_t k = 0; k < 2; ++k)
        Node_slot_event(Alarm_def_offset(ALARM_DEF_CT_HI_ZONE_TEMP, k), unit, value, ALARM_CLASS_ROOFTOP_NODE, Bit(p[2], k), false);
    for (int32_t k = 0; k < 5; ++k)
        Node_event(Alarm_def_offset(ALARM_DEF_CT_NO_AIRFLOW, k), unit, 0, 0, Bit(p[2], 2 + k), false);
}

void Case_2050(const uint8_t* p)
{
    const int32_t node = p[1];
    if (!Node_ok(node))
        return;
    const bool suppressed = Trip_suppressed(node, false);
    const uint8_t* temps = pv::octl_dc_system_temps(node - 1);
    // Taken from the accessor's type, because sizeof temps would give the size of a pointer.
    const size_t size = sizeof pv::octl_dc_system_temps(0);
    constexpr size_t CASE_AT = 8, PRODUCT_AT = 12;
    // The first two alarms log a temperature from the stored record. The other two have no
    // measurement, so their own state bit, 0 or 1, serves as the value.
    const int32_t values[4] = {Record_word(temps, size, CASE_AT), Record_word(temps, size, PRODUCT_AT),
                               Bit(p[2], 2), Bit(p[2], 3)};
    for (int32_t k = 0; k < 4; ++k)
        Node_slot_event(Alarm_def_offset(ALARM_DEF_DC_HI_CASE_TEMP, k), node, values[k], ALARM_CLASS_CASE_NODE_2050, Bit(p[2], k), suppressed);
}

void Lighting(const uint8_t* p, int32_t length)
{
    const int32_t zones = pv::lite_num_of_zones();
    for (int32_t z = 1; z <= zones; ++z) {
        // Zones are packed eight to a byte after the command byte, highest bit first. Zone 10 lies
        // in byte 1 + 9 / 8 = 2, at bit 7 - 9 % 8 = 6.
        const int32_t byte = 1 + (z - 1) / 8;
        // Command_length guarantees just the first zone byte, so the rest is checked here. Zones
        // beyond a short message keep their state.
        if (byte >= length)
            break;
        Node_event(ALARM_DEF_LITE_BREAKER_FAULT, z, 0, 0, Bit(p[byte], 7 - (z - 1) % 8), false);
    }
}

void Carrier(const uint8_t* p)
{
    const int32_t node = p[1];
    if (!Node_ok(node))
        return;
    const int32_t unit = pv::hvcr_ah_num(node - 1);
    if (unit != 0)
        Node_event(ALARM_DEF_CARRIER, unit, 0, 0, p[2] != 0, false);
}

void Generic(const uint8_t* p)
{
    // The state is in byte 1 and the node in byte 2, the reverse of what the other handlers'
    // layout would suggest.
    const int32_t node = p[2];
    const int32_t code = Word_hi_first(p + 3);
    // Code 0 is refused before the search, as it would otherwise match a list entry holding 0.
    if (!Node_ok(node) || code == 0)
        return;
    const int32_t entries = dim_kind[DK_GNALM].count;
    // The node's own list translates the code into a position, and the position is what identifies
    // the alarm from here on. If a code is listed twice the first entry wins; an unlisted code has
    // no effect.
    for (int32_t k = 0; k < entries; ++k)
        if (pv::octl_generic_alarm_list(node - 1, k) == code) {
            Alarm_node_generic(node, k, p[1]);
            return;
        }
}

// Bytes each node command reads.
int32_t Command_length(uint8_t command)
{
    // Alarm_node_command compares this with the message length, so the handlers index the payload
    // without checks of their own. A handler that reads a further byte needs its number raised
    // here.
    switch (command) {
    case ALARM_NODE_CMD_ROOFTOP: return 6;
    case ALARM_NODE_CMD_DISPLAY_CASE: return 8;
    case ALARM_NODE_CMD_LIGHTING: return 2;
    case ALARM_NODE_CMD_GENERIC: return 5;
    default: return 3;
    }
}

// ---- Periodic checks ------------------------------------------------------------------------------

constexpr int32_t DB_CLEARED_SET = 1;
constexpr int32_t DB_CLEARED_CLEAR = 2;
constexpr int32_t UNIT_PRESENT_BIT = 0x80;
constexpr int32_t UNIT_ADDRESS_MASK = 0x7F;
constexpr int32_t HW_RAMDISK_TOTAL = 7;   // elements of syst_817_hardware_info
constexpr int32_t HW_RAMDISK_FREE = 8;
constexpr int32_t PHASES = 3;
constexpr int32_t LEAK_ZONES = DIM_SIZE_ZONE;   // zones one detector watches
constexpr int32_t LEVEL_RELAY_CYCLES = 8;
constexpr int32_t LEVEL_INPUT_CYCLES = 11;

// Limits the value to the unsigned 16-bit range, so the caller's cast cannot wrap: 70000 becomes
// 65535 and -3 becomes 0.
int32_t Clamp_tenths(double v) { return v > 65535.0 ? 65535 : v < 0 ? 0 : static_cast<int32_t>(v); }

void Database_cleared()
{
    const int32_t flag = pv::alms_db_cleared_flag();
    if (flag != DB_CLEARED_SET && flag != DB_CLEARED_CLEAR)
        return;
    Alarm_post_event(ALARM_DEF_DB_CLEARED, this_81_addr, 0, 0,
                     flag == DB_CLEARED_SET ? ALARM_STATE_SET : ALARM_STATE_CLEAR);
    // Resetting the flag after posting makes each request post once; otherwise the event would be
    // posted again on the next pass.
    Db_putval(0, alms_db_cleared_flag);
}

void Unit_counts()
{
    const int32_t units = pv::alms_host_cnt_physical();
    const int32_t listed = dim_kind[DK_QZ81].count;
    // Starts at the second table entry and stops at the table's size, even if the configured count
    // is larger.
    for (int32_t u = 2; u <= units && u <= listed; ++u) {
        const int32_t a = pv::syst_address_of_qzc81(u - 1);
        // The top bit is presence and the low seven the address. 0x83 is address 3, present, and
        // clears the alarm at index 4; 0x03 sets it. Entries with address 0 are passed over.
        const int32_t b = a & UNIT_ADDRESS_MASK;
        if (b != 0)
            Alarm_post_event(ALARM_DEF_HOST_COMM_ERROR, b + 1, 0, 0,
                             (a & UNIT_PRESENT_BIT) ? ALARM_STATE_CLEAR : ALARM_STATE_SET);
    }
    Alarm_post_event(ALARM_DEF_HOST_COUNT_ERROR, this_81_addr, 0, 0,
                     pv::syst_num_of_qzc81s() != units ? ALARM_STATE_SET : ALARM_STATE_CLEAR);
}

void Ram_disk()
{
    const int32_t total = pv::syst_817_hardware_info(HW_RAMDISK_TOTAL - 1);
    // A total of 0 would make the division below meaningless, so nothing is posted then.
    if (pv::alms_ramdisk_full() == 0 || total == 0)
        return;
    const float free = static_cast<float>(pv::syst_817_hardware_info(HW_RAMDISK_FREE - 1));
    // With total 200 and free 50 this is 100 - 25 = 75 percent used. The comparison is strict: at
    // a setpoint of 75 the alarm is clear, at 74 it is set.
    const int32_t used = static_cast<int32_t>(100.0f - free / static_cast<float>(total) * 100.0f);
    Alarm_post_event(ALARM_DEF_RAMDISK_FULL, 0, 0, 0,
                     used > pv::alms_ramdisk_full_setpoint() ? ALARM_STATE_SET : ALARM_STATE_CLEAR);
}

double Float_parm(int32_t pnum, int32_t i1, int32_t i2 = 1)
{
    // Turns stored tenths into units: 1205 becomes 120.5.
    return Parm_at(pnum, i1, i2) / 10.0;
}

void Energy_meters()
{
    const int32_t meters = pv::emon_num_of_meters();
    // The limit step belongs to this unit, not to a meter, so it is read once. The address counts
    // from 0 and the parameter index from 1.
    const int32_t step = Parm_at(dlim_current_step, this_81_addr + 1);
    for (int32_t m = 1; m <= meters && m <= dim_kind[DK_EM].count; ++m) {
        const EMON_IS_AN_EMON kind = pv::emon_is_an_emon(m - 1);
        if (kind == EMON_IS_AN_EMON_WN_PLUS) {
            for (int32_t c = 1; c <= PHASES; ++c) {
                const double volts = Float_parm(emon_wnp_phase_voltage, m, c);
                const double amps = Float_parm(emon_wnp_phase_current, m, c);
                // The phase picks the definition and is also passed as the second index. The
                // generic meter below passes 0 there, because its definitions are indexed by meter
                // alone.
                Alarm_check(Alarm_def_offset(ALARM_DEF_EM_HI_VOLTAGE_A, c - 1), m, c, 0, volts);
                Alarm_check(Alarm_def_offset(ALARM_DEF_EM_LO_VOLTAGE_A, c - 1), m, c, 0, volts);
                Alarm_check(Alarm_def_offset(ALARM_DEF_EM_HI_CURRENT_A, c - 1), m, c, 0, amps);
                Alarm_check(Alarm_def_offset(ALARM_DEF_EM_LO_CURRENT_A, c - 1), m, c, 0, amps);
            }
            const int32_t node = pv::emon_addr(m - 1);
            Alarm_check(ALARM_DEF_EM_HI_KW, m, 0, 0, Float_parm(octl_emon_cur_kw, node));
            Alarm_check(ALARM_DEF_EM_LO_KW, m, 0, 0, Float_parm(octl_emon_cur_kw, node));
            Alarm_check(ALARM_DEF_EM_HI_KWH, m, 0, 0, Float_parm(octl_emon_acc_kwh_hourly, node));
            Alarm_check(ALARM_DEF_EM_LO_KWH, m, 0, 0, Float_parm(octl_emon_acc_kwh_hourly, node));
            Alarm_check(ALARM_DEF_EM_LO_POWER_FACTOR, m, 0, 0, Float_parm(emon_wnp_pfavg, m));
            Alarm_check_int(ALARM_DEF_EM_DEMAND_LIMIT, m, 0, 0, step);
        } else if (kind == EMON_IS_AN_EMON_GENERIC) {
            const int32_t node = pv::emgn_addr(m - 1);
            // A generic meter's readings are numbered elements of its node, each with its own
            // scale: voltages in tenths, power factor in thousandths (985 is 0.985), currents and
            // kW unscaled.
            auto value = [node](int32_t element) { return static_cast<double>(Parm_at(octl_generic_value, node, element)); };
            for (int32_t c = 0; c < PHASES; ++c) {
                const double volts = value(20 + c) / 10.0;
                const double amps = value(23 + c);
                Alarm_check(Alarm_def_offset(ALARM_DEF_METER_HI_VOLTAGE_A, c), m, 0, 0, volts);
                Alarm_check(Alarm_def_offset(ALARM_DEF_METER_LO_VOLTAGE_A, c), m, 0, 0, volts);
                Alarm_check(Alarm_def_offset(ALARM_DEF_METER_HI_CURRENT_A, c), m, 0, 0, amps);
                Alarm_check(Alarm_def_offset(ALARM_DEF_METER_LO_CURRENT_A, c), m, 0, 0, amps);
            }
            Alarm_check(ALARM_DEF_METER_HI_KW, m, 0, 0, value(2));
            Alarm_check(ALARM_DEF_METER_LO_KW, m, 0, 0, value(2));
            Alarm_check(ALARM_DEF_METER_HI_KWH, m, 0, 0, Float_parm(octl_emon_acc_kwh_hourly, node));
            Alarm_check(ALARM_DEF_METER_LO_KWH, m, 0, 0, Float_parm(octl_emon_acc_kwh_hourly, node));
            Alarm_check(ALARM_DEF_METER_LO_POWER_FACTOR, m, 0, 0, value(7) / 1000.0);
            Alarm_check_int(ALARM_DEF_METER_DEMAND_LIMIT, m, 0, 0, step);
        }
    }
}

void Leak_detectors()
{
    const int32_t detectors = pv::glob_leak_number_of_detectors();
    for (int32_t d = 1; d <= detectors && d <= dim_kind[DK_LEAK].count; ++d) {
        if (pv::glob_leak_type(d - 1) == GLOB_LEAK_TYPE_HGM) {
            const int32_t point = pv::glob_leak_sys_error(d - 1);
            // A detector without a valid error input reads as 0, so the check still runs and sees
            // no error.
            const int32_t on = point >= 1 && point <= POINTS ? pv::digi_current_value(point - 1) : 0;
            Alarm_check_int(ALARM_DEF_LEAK_SYS_ERROR, d, 0, 0, on);
            for (int32_t z = 1; z <= LEAK_ZONES && z <= dim_kind[DK_ZONE].count; ++z)
                if (pv::glob_leak_monitor_zone(d - 1, z - 1) != 0)
                    Alarm_check_tenths(ALARM_DEF_LEAK_ZONE_FAIL, d, z, 0,
                                       static_cast<uint16_t>(Clamp_tenths(pv::glob_leak_zone_ppm(d - 1, z - 1))));
        } else {
            // One reading feeds two alarms, the warning and the detector alarm. A point outside
            // the table reads as 0.0.
            const double v = Anlg_tenths(pv::glob_leak_detect(d - 1)) / 10.0;
            Alarm_check(ALARM_DEF_LEAK_WARNING, d, 0, 0, v);
            Alarm_check(ALARM_DEF_LEAK_DETECTOR, d, 0, 0, v);
        }
    }
}

bool Assigned(int32_t bdpt) { return bdpt != 0 && bdpt != POINT_UNASSIGNED; }

// The slot of a point alarm when it is in use and its window is open now; -1 otherwise.
int32_t Active_slot(int32_t slot, int32_t skip_level)
{
    // Slot_ok must stay first, since the other tests index the slot tables. Callers that exclude
    // no level pass -1 as skip_level.
    if (!Slot_ok(slot) || pv::acfg_enable(slot) == ALARM_LEVEL_FREE || pv::acfg_level(slot) == skip_level ||
        !Alarm_slot_sched_active(slot))
        return -1;
    return slot;
}

// A point list's board points, one for each point 1 to 255 (read straight from the row: the
// pass looks at every point of four lists).
using POINT_ROW = std::span<const uint16_t, POINTS>;

void Analogue_points(POINT_ROW assignment)
{
    const int32_t alarms = dim_kind[DK_ANLGA].count;
    for (int32_t p = 1; p <= POINTS; ++p) {
        // Each call covers one point list, so a point is evaluated here just when that list has a
        // board point for it.
        if (!Assigned(assignment[p - 1]))
            continue;
        const int32_t count = pv::anlg_alarm_count(p - 1);
        for (int32_t k = 1; k <= count && k <= alarms; ++k) {
            const int32_t s = Active_slot(pv::almm_anlg_alarm_index(p - 1, k - 1), -1);
            // The slot supplies the definition, while the point and the alarm's position on it are
            // the indexes. The value goes from tenths to units.
            if (s >= 0)
                Alarm_check(Alarm_slot_def(s), p, k, 0, Anlg_tenths(p) / 10.0);
        }
    }
}

void Case_nodes()
{
    const int32_t alarms = dim_kind[DK_OCTLA].count;
    for (int32_t n = 1; n <= NODES; ++n) {
        // An idle regulator skips the node's two alarm lists altogether, so the periodic check
        // neither sets nor clears them until regulation resumes.
        if (!Assigned(pv::dbsy_octl_59_bdpt_num(n - 1)) || Regulator_idle(pv::octl_regulator_status(n - 1)))
            continue;
        const double temp = Float_parm(octl_case_temp, n);
        const double defrost = Float_parm(octl_hist_defrost_temp, n);
        for (int32_t k = 1; k <= pv::octl_alarm_count(n - 1) && k <= alarms; ++k) {
            const int32_t s = Active_slot(pv::almm_octl_alarm_index(n - 1, k - 1), -1);
            if (s >= 0)
                Alarm_check(Alarm_slot_def(s), n, k, 0, temp);
        }
        // The second list is judged by the defrost temperature, with its own count and slot table
        // but the same dimension limit.
        for (int32_t k = 1; k <= pv::octl_alarm_count2(n - 1) && k <= alarms; ++k) {
            const int32_t s = Active_slot(pv::almm_octl_alarm_index2(n - 1, k - 1), -1);
            if (s >= 0)
                Alarm_check(Alarm_slot_def(s), n, k, 0, defrost);
        }
    }
}

void Digital_points(POINT_ROW assignment, int32_t skip_level)
{
    const int32_t alarms = dim_kind[DK_DIGIA].count;
    for (int32_t p = 1; p <= POINTS; ++p) {
        if (!Assigned(assignment[p - 1]))
            continue;
        const int32_t count = pv::digi_alarm_count(p - 1);
        for (int32_t k = 1; k <= count && k <= alarms; ++k) {
            const int32_t s = Active_slot(pv::almm_digi_alarm_index(p - 1, k - 1), skip_level);
            // Digital values go to the integer check, without the division by ten used for
            // analogue points.
            if (s >= 0)
                Alarm_check_int(Alarm_slot_def(s), p, k, 0, pv::digi_current_value(p - 1));
        }
    }
}
}  // namespace

bool Alarm_is_node_command(uint8_t command)
{
    switch (command) {
    case ALARM_NODE_CMD_1849: case ALARM_NODE_CMD_ROOFTOP: case ALARM_NODE_CMD_COMP_MODULE:
    case ALARM_NODE_CMD_DISPLAY_CASE: case ALARM_NODE_CMD_ROOFTOP_UNIT: case ALARM_NODE_CMD_CASE_2050:
    case ALARM_NODE_CMD_LIGHTING: case ALARM_NODE_CMD_CARRIER: case ALARM_NODE_CMD_GENERIC:
        return true;
    default:
        return false;
    }
}

void Alarm_node_command(const MSG_BUF* msg)
{
    // The length is tested before the payload, because an empty message has no command byte to
    // look at.
    if (!msg || msg->length < 1 || msg->length > MSG_PAYLOAD_MAX)
        return;
    const uint8_t* p = msg->payload;
    const int32_t length = msg->length;
    if (length < Command_length(p[0]))
        return;
    switch (p[0]) {
    // The sender's address is the low byte of the source. In the payload the state comes before
    // the alarm number, hence p[2] ahead of p[1].
    case ALARM_NODE_CMD_1849: Alarm_node_1849(msg->source & 0xFF, p[2], p[1]); break;
    case ALARM_NODE_CMD_ROOFTOP: Rooftop(msg->source & 0xFF, p); break;
    case ALARM_NODE_CMD_COMP_MODULE: Comp_module(p); break;
    case ALARM_NODE_CMD_DISPLAY_CASE: Display_case(p); break;
    case ALARM_NODE_CMD_ROOFTOP_UNIT: Rooftop_unit(p); break;
    case ALARM_NODE_CMD_CASE_2050: Case_2050(p); break;
    case ALARM_NODE_CMD_LIGHTING: Lighting(p, length); break;
    case ALARM_NODE_CMD_CARRIER: Carrier(p); break;
    case ALARM_NODE_CMD_GENERIC: Generic(p); break;
    default: break;
    }
}

void Alarm_node_1849(int32_t node_addr, int32_t alarm_number, int32_t state)
{
    if (node_addr <= 0)
        return;
    BDPT_REC rec{};
    // Messages carry a network address, while the tables are indexed by node. This lookup
    // translates one into the other and leaves an invalid kind when the address belongs to no
    // point.
    Bdpt_set_direct(&rec, BDPT_KIND_59X, node_addr);
    const int32_t node = rec.kind == BDPT_KIND_INVALID ? 0 : rec.point;
    if (!Node_ok(node) || Product(node) != PRODUCT_1849)
        return;
    const ALARM_DEF_NUM def = Def_of_1849(alarm_number);
    if (def == ALARM_NO_DEF)
        return;
    // A high case temperature trip is also dropped while the regulator is idle; the other numbers
    // are unaffected by that state.
    const bool suppressed = Trip_suppressed(node, true) ||
                            (alarm_number == NUMBER_HIGH_CASE_TEMP && Regulator_idle(pv::octl_regulator_status(node - 1)));
    // These two alarms live in configured slots and log a temperature, so they bypass Node_event
    // and its status comparison. The remaining numbers use it.
    if (def == ALARM_DEF_59X_LO_CASE_TEMP || def == ALARM_DEF_59X_HI_CASE_TEMP) {
        if (state != 0 && suppressed)
            return;
        const ALARM_DEF* d = Alarm_def(def);
        const int32_t slot = d ? Parm_at(d->slot_parm, node, 1, 1, ALARM_NO_SLOT) : ALARM_NO_SLOT;
        int32_t tenths = 0;
        // A missing or disabled slot, or an unreadable temperature, ends the event, and this holds
        // for clears too.
        if (!Slot_ok(slot) || !Alarm_level_enabled(pv::acfg_enable(slot)) ||
            !Alarm_parm_get(octl_case_temp, node, 0, 0, &tenths))
            return;
        Alarm_slot_event_apply(slot, tenths, ALARM_CLASS_CASE_NODE, state != 0 ? ALARM_STATE_SET : ALARM_STATE_CLEAR);
        return;
    }
    Node_event(def, node, 0, 0, state, suppressed);
}

void Alarm_node_generic(int32_t node, int32_t code_index, int32_t state)
{
    if (!Node_ok(node) || code_index < 0 || pv::octl_generic_file_idx(node - 1) == 0)
        return;
    const int32_t product = Product(node);
    // Trips of other products ignore the overrides. Of these three, just 4280 is also tested for
    // the case overrides.
    const bool overrides = product == PRODUCT_4280 || product == PRODUCT_4283 || product == PRODUCT_4294;
    const bool suppressed = overrides && Trip_suppressed(node, product == PRODUCT_4280);
    // code_index counts from 0, the definition's second index from 1: list entry 0 is alarm 1.
    Node_event(ALARM_DEF_GENERIC, node, code_index + 1, 0, state, suppressed);
}

void Alarm_periodic_checks()
{
    if (unit_type != UNIT_TYPE_CONTROLLER)
        return;
    Database_cleared();
    // The counter wraps at a multiple of four, so the rhythm survives overflow.
    if (++periodic_passes % SLOW_CHECK_EVERY == 0) {
        // Just the unit with address 0 judges the network, and not in its first 600 seconds.
        if (this_81_addr == 0 && pv::syst_current_on_sec() > MASTER_AFTER_SECONDS)
            Unit_counts();
        Ram_disk();
        Energy_meters();
    }
    Leak_detectors();
    // POINT_ROW has a fixed extent, so the count passed must equal POINTS and each table row must
    // hold that many entries.
    Analogue_points(POINT_ROW(pv::ptr::dbsy_anlg_si_bdpt_num(), POINTS));
    Analogue_points(POINT_ROW(pv::ptr::dbsy_anlg_vo_bdpt_num(), POINTS));
    Case_nodes();
    // Relay outputs and inputs each leave out slots of one level; the two levels differ, so the
    // calls cannot share one constant.
    Digital_points(POINT_ROW(pv::ptr::dbsy_digi_ro_bdpt_num(), POINTS), LEVEL_RELAY_CYCLES);
    Digital_points(POINT_ROW(pv::ptr::dbsy_digi_oi_bdpt_num(), POINTS), LEVEL_INPUT_CYCLES);
}

bool Alarm_slot_sched_active(int32_t slot)
{
    if (slot < 0 || slot >= ALARM_SLOTS)
        return false;
    // The remainder keeps the shift within the seven day bits; a day number of 7 lands on bit 0.
    const int32_t day_bit = 1 << (pv::syst_current_dow() % DAYS_PER_WEEK);
    if ((pv::acfg_sched_days(slot) & day_bit) == 0)
        return false;
    const int32_t on = pv::acfg_sched_on(slot);
    const int32_t off = pv::acfg_sched_off(slot);
    const int32_t now = pv::syst_current_time();
    if (on < off)
        return on <= now && now < off;
    // The window runs over midnight. With on 1320 and off 360, the times 1400 and 100 are inside
    // and 700 is outside. Equal on and off times make the window last the whole day.
    return now >= on || now < off;
}

void Alarm_source_reset()
{
    // Restarting the count puts the next slow checks four passes away. The callbacks are emptied
    // too, so holds count as not running until they are installed again.
    periodic_passes = 0;
    alarm_source_services = ALARM_SOURCE_SERVICES{};
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "alarm/alarmsrc", Alarm_source_reset};
}
