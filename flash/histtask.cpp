/*
 * Runs the history task, which samples the configured LDPs into history storage and asks case
 * controllers for the readings it cannot take from the database directly. A one-second timer
 * message leads to Hist_sampling_tick, which turns elapsed time into five-second slots and runs
 * Hist_sampling_pass for them; the pass walks one linked list of LDPs per sampling rate, reading
 * each value with Hist_read_value and handing it to Hist_store_sample. A five-second timer message
 * drives the node poll, the backup and the compaction check. Poll replies return as data messages
 * and are put into the database, where later passes find them through Parameter_value.
 * MSG_INITIALIZE has to arrive first, since it creates and starts both timers; the timer numbers,
 * the last slot and the poll position live in hist_task.
 */
#include "flash/histtask.h"

#include "db/dbdevslot.h"
#include "db/dbget.h"
#include "db/startup/dbimage.h"
#include "db/dbinfo.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/havedata.h"
#include "db_gen/param_values.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "flash/histcfg.h"
#include "flash/histcode.h"
#include "flash/histdefs.h"
#include "flash/histfiles.h"
#include "flash/histheap.h"
#include "flash/histwrite.h"
#include "kernel/datetime.h"
#include "kernel/kernel.h"
#include "kernel/ktimer.h"
#include "kernel/router.h"
#include "host/host_install.h"
#include "host/host_reset.h"

#include <cstring>
#include <iterator>

// A last slot of 0 means no pass has run yet, a negative timer number means the timer is still to
// be created, and a poll position outside 1-99 makes the next poll begin at 1.
HIST_TASK_STATE hist_task = {0, -1, -1, 0};

namespace {
// The clock is checked every second although slots are five seconds long, so a slot is sampled
// soon after it begins.
constexpr int32_t TICK_MS = 1000;
constexpr int32_t SLOW_MS = 5000;
constexpr uint32_t SLOT_SECONDS = 5;
// Catch-up: at most this many missed slots are sampled one by one.
constexpr uint32_t CATCH_UP_MAX = 6;
// Gaps of this many slots or more are not counted as long gaps.
constexpr uint32_t LONG_GAP_LIMIT = 36000;
// Elapsed-time statistics: the upper bound in seconds of each bucket.
constexpr uint32_t ELAPSED_BOUND[16] = {5, 10, 15, 20, 25, 30, 45, 60, 120, 180, 240, 300, 900,
                                        1800, 3600, 36000};
// In seconds, and equal to the last entry of ELAPSED_BOUND, so a gap that passes this limit test
// always finds a bucket.
constexpr uint32_t ELAPSED_LIMIT = 36000;
// A first entry of hist_samp_rate_1st_ldp above this asks for the sampling lists to be rebuilt.
constexpr uint16_t LISTS_STALE = HIST_LDP_MAX;

// Communication status values.
constexpr uint8_t COMM_ONLINE = 1, COMM_STARTING = 2;
// A broadcast point takes its status from dbsy_point_status_rcv.
constexpr uint8_t BCAST_RECEIVED = 2;
constexpr int32_t RCV_ROW_ANALOG = 0, RCV_ROW_DIGITAL = 1;
// The I/O network is up.
constexpr uint16_t NETWORK_UP = 255;

// Rooftop controller records: relay byte, input byte, and the values of record 1.
constexpr int32_t RT_RELAYS = 21, RT_INPUTS = 20;
// Compared with the upper four bits of the input byte; the lower four bits are the inputs
// themselves, items 17-20.
constexpr uint8_t RT_INPUTS_NO_DATA = 0xD;
constexpr int32_t RT_DAMPER_METHOD = 3;

// The history request to a case controller: node parameters 20, 21, 24, 22 and 140.
constexpr uint8_t POLL_REQUEST[] = {0x14, 0x15, 0x18, 0x16, 0x8C};
constexpr int32_t POLL_ITEMS = 5;
// One leading byte, which is skipped, then a four-byte float with its high byte first.
constexpr int32_t POLL_ITEM_BYTES = 5;
constexpr uint8_t POLL_MODE = 2;
constexpr int32_t POLL_KIND_MAX = 99;   // positions of the "59X" kind
// Must stay in the order of POLL_REQUEST: Store_node_reply assigns the reply's items by position,
// so swapping two entries in only one of the tables would file readings under the wrong parameter.
const int32_t POLL_TARGETS[POLL_ITEMS] = {octl_hist_liq_temp, octl_hist_gas_temp,
                                          octl_hist_defrost_temp, octl_hist_super_heat,
                                          octl_hist_super_heat_ref};

// Node counts of the status tables.
constexpr int32_t NODE_MAX = 199;
constexpr int32_t RCO_NODES = 99, RCO_MODULES = 9;
constexpr int32_t CAL_POINTS = DIM_SIZE_CALPT;
constexpr int32_t OCTL_SLOTS = DIM_SIZE_OCTL;
constexpr int32_t POINT_SLOTS = DIM_SIZE_BPIDX;
constexpr int32_t AH_COUNT = 45;
constexpr int32_t EMON_COUNT = 80;

// Tested after sign extension, so it is the largest positive 16-bit value, 32767, and cannot be
// mistaken for a negative reading.
constexpr int32_t NODE_NO_VALUE16 = 0x7FFF;

// Copies the bytes instead of casting the pointer, so odd offsets into a record are allowed. The
// word is taken in the processor's own byte order and sign-extended: the pattern 0xFFF6 gives -10.
int32_t Get16_native(const uint8_t* p)
{
    int16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Communication status of point `point` of `kind` (0-16): 1 online, 2 starting, else offline.
int32_t Point_status(BDPT_KIND kind, int32_t point)
{
    // The lookup turns the logical point into the place that supplies it. Its kind may differ from
    // the one asked for, which is why the switch below tests rec.kind and not kind.
    BDPT_REC rec;
    Bdpt_lookup(&rec, kind, point);
    const bool slot_ok = point >= 1 && point <= POINT_SLOTS;
    // For kinds up to BDPT_KIND_VO a zero node is let through, because a received broadcast point
    // or a calculated point gets its status below without using the node.
    if (rec.kind == BDPT_KIND_INVALID || (kind > BDPT_KIND_VO && rec.node == 0)) {
        if (kind == BDPT_KIND_EM && point >= 1 && point <= OCTL_SLOTS) {
            const int32_t meter = pv::emon_octl_to_emon(point - 1);
            if (meter >= 1 && meter <= EMON_COUNT) {
                // Pulse and ECI kW meters count as present.
                const EMON_IS_AN_EMON kind = pv::emon_is_an_emon(meter - 1);
                return kind == EMON_IS_AN_EMON_PULSE || kind == EMON_IS_AN_EMON_ECI_KW ? COMM_ONLINE : 0;
            }
        }
        return 0;
    }
    // Broadcast status is looked up by the point's own number and comes before the node tables, so
    // a received point does not depend on the node in its record.
    if (slot_ok && (kind == BDPT_KIND_OI || kind == BDPT_KIND_RO) && pv::digi_bcast(point - 1) == BCAST_RECEIVED)
        return pv::dbsy_point_status_rcv(RCV_ROW_DIGITAL, point - 1);
    if (slot_ok && kind == BDPT_KIND_SI && pv::anlg_bcast(point - 1) == BCAST_RECEIVED)
        return pv::dbsy_point_status_rcv(RCV_ROW_ANALOG, point - 1);
    const int32_t node = rec.node;
    switch (rec.kind) {
    case BDPT_KIND_RCO:
        // Here a status belongs to a node and module pair, so both numbers are checked before they
        // index the table; a pair out of range reads as offline.
        if (node >= 1 && node <= RCO_NODES && rec.board >= 1 && rec.board <= RCO_MODULES)
            return pv::dbsy_node_status_rco(node - 1, rec.board - 1);
        return 0;
    case BDPT_KIND_CTL:   // a controller module's status is its generic node's
        return node >= 1 && node <= NODE_MAX ? pv::dbsy_node_status(BDPT_KIND_GN, node - 1) : 0;
    case BDPT_KIND_CAL:
        return rec.channel >= 1 && rec.channel <= CAL_POINTS ? pv::dbsy_point_status_cal(rec.channel - 1) : 0;
    default:
        if (rec.kind <= BDPT_KIND_LAST && node >= 1 && node <= NODE_MAX)
            return pv::dbsy_node_status(rec.kind, node - 1);
        return 0;
    }
}

// A value of a rooftop controller's current-value records.
int32_t Rooftop_value(int32_t slot, int32_t item)
{
    const uint8_t* r1 = pv::octl_rtc_current_value(slot - 1);
    const uint8_t* r2 = pv::octl_rtc_current_value2(slot - 1);
    const uint8_t* r3 = pv::octl_rtc_current_value3(slot - 1);
    // The marker covers the whole controller: no item of any of the three records is reported
    // while it is set.
    if (r1[RT_INPUTS] >> 4 == RT_INPUTS_NO_DATA)
        return HIST_NOT_AVAIL;
    if (item >= 1 && item <= 8)
        return r1[RT_RELAYS] >> (item - 1) & 1;
    // For a unit with its damper enabled, and either control method 3 or the CO2 override, item 10
    // comes from offset 2 of the second record, the same word as item 22. Otherwise it falls
    // through to offset 2 of the first record. This test must stay ahead of the general 9-16
    // range, which would catch item 10 first.
    if (item == 10) {
        const int32_t unit = pv::octl_rtc_ah_num(slot - 1);
        if (unit >= 1 && unit <= AH_COUNT && pv::hvdm_damper_enabled(unit - 1) &&
            (pv::hvdm_cntl_mthd(unit - 1) == RT_DAMPER_METHOD || pv::hvdm_co2_override(unit - 1)))
            return Get16_native(r2 + (item - 9) * 2);
    }
    if (item >= 9 && item <= 16)
        return Get16_native(r1 + (item - 9) * 2);
    if (item >= 17 && item <= 20)
        return r1[RT_INPUTS] >> (item - 17) & 1;
    if (item >= 21 && item <= 25)
        return Get16_native(r2 + (item - 21) * 2);
    if (item >= 26 && item <= 29)
        return Get16_native(r3 + (item - 26) * 2);
    return 0;
}

// A 16-bit field of a node record; 0x7FFF is a value the node does not have.
int32_t Node_word(const uint8_t* r, int32_t at)
{
    // Use this instead of Get16_native wherever a node may mark a field as absent; otherwise 32767
    // would be stored in the history as a real reading.
    const int32_t v = Get16_native(r + at);
    return v == NODE_NO_VALUE16 ? HIST_NOT_AVAIL : v;
}

// A case controller of kind DM (octl_dm_current_value): idx2 4 and 5 its bytes 4 and 5, 7 the
// unsigned word at 6 (case status), 8-16 the nine temperatures at 8-24.
int32_t Dm_value(int32_t slot, int32_t item)
{
    const uint8_t* r = pv::octl_dm_current_value(slot - 1);
    if (item == 4 || item == 5)
        return r[item];
    if (item == 7) {
        // Kept unsigned, so a status word with its top bit set stays positive instead of being
        // sign-extended.
        uint16_t v;
        std::memcpy(&v, r + 6, sizeof v);
        return v;
    }
    if (item >= 8 && item <= 16)
        return Get16_native(r + (item - 8) * 2 + 8);
    return HIST_NOT_AVAIL;
}

// A rooftop unit of kind CT: item for item as the VIP value map reads the same records, one up.
int32_t Ct_value(int32_t slot, int32_t item)
{
    enum RECORD { NONE, STATUS, CHANNELS, TEMPS };
    // The item number first selects the record that holds it, because each record has its own
    // received flag. An item outside 1-44 gives 0, while a known item whose record has not arrived
    // gives HIST_NOT_AVAIL.
    RECORD rec = NONE;
    if (item >= 1 && item <= 25)
        rec = STATUS;
    else if (item >= 26 && item <= 39)
        rec = CHANNELS;
    else if (item >= 40 && item <= 44)
        rec = TEMPS;
    if (rec == NONE)
        return 0;
    if ((rec == STATUS && !have_ct_status) || (rec == CHANNELS && !have_ct_channels) ||
        (rec == TEMPS && !have_ct_temps))
        return HIST_NOT_AVAIL;
    const uint8_t* st = pv::hvac_ct_nvostatus(slot - 1);
    const uint8_t* ch = pv::hvac_ct_nvochanvals(slot - 1);
    const uint8_t* tp = pv::hvac_ct_nvotemps(slot - 1);
    // From here on each test relies on the earlier ones having returned, so only upper bounds are
    // checked and the order matters. Item 10, for example, passes the first test and reads bit 1
    // of byte 7.
    if (item <= 8)
        return st[6] >> (item - 1) & 1;
    if (item <= 16)
        return st[7] >> (item - 9) & 1;
    if (item <= 23)
        return st[8] >> (item - 17) & 1;
    if (item == 24)
        return st[19];
    if (item == 25)
        return st[18];
    if (item <= 29)
        return Node_word(ch, (item - 26) * 2);
    if (item <= 32)
        return Node_word(ch, 16 + (item - 30) * 2);
    // The two channel words move with the unit's humidity sensor setting: offsets 26 and 28 with a
    // sensor type set, 22 and 24 without one or when the unit number is out of range.
    if (item == 33 || item == 34) {
        const int32_t unit = pv::hvac_ct_ah_num(slot - 1);
        const bool humidity = unit >= 1 && unit <= AH_COUNT && pv::hvac_ct_humidity_snsr_type(unit - 1) != 0;
        return Node_word(ch, item == 33 ? (humidity ? 26 : 22) : (humidity ? 28 : 24));
    }
    if (item == 35)
        return 0;
    if (item <= 39)
        return ch[30] >> (item - 36) & 1;
    constexpr int32_t TEMP_AT[] = {6, 2, 12, 8, 4};   // items 40-44
    return Node_word(tp, TEMP_AT[item - 40]);
}

// A RUZ node of kind DC: idx2 1-32 as its history point names list them.
enum DC_RECORD : uint8_t { DC_STATUS, DC_TEMPS, DC_VAL1, DC_VAL2 };
// A byte is returned as it is, while a word goes through Node_word, so only words can report the
// no-value mark.
enum DC_FORM : uint8_t { DC_BYTE, DC_WORD };
struct DC_ITEM {
    DC_RECORD record;
    DC_FORM form;
    uint8_t at;
};
// Indexed by item number less one, so the order of the rows is the item numbering and a row
// inserted in the middle would shift the meaning of LDPs already configured.
constexpr DC_ITEM DC_ITEMS[32] = {
    {DC_STATUS, DC_WORD, 0},  {DC_STATUS, DC_WORD, 2},    // 1, 2 Target 1, 2
    {DC_STATUS, DC_BYTE, 18}, {DC_STATUS, DC_BYTE, 19},   // 3, 4 Refrig 1, 2
    {DC_STATUS, DC_BYTE, 20}, {DC_STATUS, DC_BYTE, 21},   // 5 Defrost, 6 Fan
    {DC_STATUS, DC_BYTE, 24}, {DC_STATUS, DC_BYTE, 25},   // 7 Lighting, 8 Auxiliary
    {DC_STATUS, DC_BYTE, 26},                             // 9 ASH Duty
    {DC_TEMPS, DC_WORD, 0},   {DC_TEMPS, DC_WORD, 2},     // 10, 11 Case tmp 1, 2
    {DC_TEMPS, DC_WORD, 4},   {DC_TEMPS, DC_WORD, 6},     // 12, 13 Suprht 1, 2
    {DC_STATUS, DC_WORD, 4},  {DC_STATUS, DC_WORD, 6},    // 14, 15 Hi alrm 1, 2
    {DC_STATUS, DC_WORD, 8},  {DC_STATUS, DC_WORD, 10},   // 16, 17 Lo alrm 1, 2
    {DC_TEMPS, DC_WORD, 8},   {DC_TEMPS, DC_WORD, 10},    // 18, 19 Defrost 1, 2
    {DC_TEMPS, DC_WORD, 12},                              // 20 Suct Temp
    {DC_VAL1, DC_BYTE, 16},   {DC_VAL1, DC_BYTE, 17},     // 21, 22 Valve 1, 2
    {DC_VAL1, DC_WORD, 0},    {DC_VAL1, DC_WORD, 2},      // 23, 24 Evap in 1, 2
    {DC_VAL1, DC_WORD, 4},    {DC_VAL1, DC_WORD, 6},      // 25, 26 Evap out 1, 2
    {DC_VAL2, DC_WORD, 8},    {DC_VAL2, DC_WORD, 10},     // 27-30 Case 1-4
    {DC_VAL2, DC_WORD, 12},   {DC_VAL2, DC_WORD, 14},
    {DC_VAL2, DC_BYTE, 16},   {DC_VAL2, DC_BYTE, 17},     // 31 Dual Temp, 32 Interlock
};

int32_t Dc_value(int32_t slot, int32_t item)
{
    if (item < 1 || item > static_cast<int32_t>(std::size(DC_ITEMS)))
        return HIST_NOT_AVAIL;
    const DC_ITEM& d = DC_ITEMS[item - 1];
    const uint8_t* r = nullptr;
    bool have = false;
    // Each record is paired with its own received flag, so one missing record leaves the items of
    // the other three readable.
    switch (d.record) {
    case DC_STATUS: r = pv::octl_dc_status(slot - 1), have = have_ruz_status; break;
    case DC_TEMPS: r = pv::octl_dc_system_temps(slot - 1), have = have_ruz_sys_temps; break;
    case DC_VAL1: r = pv::octl_dc_input_val1(slot - 1), have = have_ruz_val1; break;
    case DC_VAL2: r = pv::octl_dc_input_val2(slot - 1), have = have_ruz_val2; break;
    }
    if (!have)
        return HIST_NOT_AVAIL;
    return d.form == DC_BYTE ? r[d.at] : Node_word(r, d.at);
}

// A parameter element by the kind's index form.
int32_t Parameter_value(BDPT_KIND kind, int32_t pnum, uint8_t data_type, int32_t idx1, int32_t idx2,
                        int32_t idx3)
{
    // Tenths are fetched as raw stored elements, the other accepted types through Db_getval; a
    // type that is neither gives HIST_NOT_AVAIL before the database is touched.
    const bool tenths = data_type == HIST_TYPE_TENTHS16 || data_type == HIST_TYPE_TENTHS32;
    if (!tenths && data_type != HIST_TYPE_BYTE && data_type != HIST_TYPE_WORD &&
        data_type != HIST_TYPE_TIME && data_type != HIST_TYPE_INT)
        return HIST_NOT_AVAIL;
    auto read = [&](auto... idx) -> int32_t {
        if (!tenths)
            return Db_getval(pnum, idx...);
        uint8_t raw[4] = {};
        Db_geta(raw, pnum, idx...);
        int32_t v;
        // A two-byte element has to be widened through int16_t, or a negative value such as -5
        // would come out as 65531.
        if (Db_parm_info(DBI_ELEM_SIZE, pnum) == 2) {
            int16_t s;
            std::memcpy(&s, raw, sizeof s);
            v = s;
        } else {
            std::memcpy(&v, raw, sizeof v);
        }
        return data_type == HIST_TYPE_TENTHS16 ? static_cast<int16_t>(static_cast<uint16_t>(v)) : v;
    };
    const bool in_slot = idx1 >= 1 && idx1 <= OCTL_SLOTS;
    switch (kind) {
    case BDPT_KIND_59X:
        // The polled readings count only once the slot's received flag is set; until then the
        // history gets HIST_NOT_AVAIL instead of whatever the database holds. The range test
        // depends on the order of the parameter numbers.
        if (pnum >= octl_hist_liq_temp && pnum <= octl_hist_super_heat_ref &&
            (!in_slot || !pv::octl_hist_data_received(idx1 - 1)))
            return HIST_NOT_AVAIL;
        return read(DB_IDX_POINT, idx1);
    case BDPT_KIND_RX:
    case BDPT_KIND_CM:
    case BDPT_KIND_JT:
        return read(DB_IDX_POINT, idx1);
    case BDPT_KIND_EM:
        // These parameters are indexed by the slot itself; the remaining ones of this kind are
        // indexed by meter number, so the slot is translated below, with 0 passed for a slot out
        // of range.
        if (pnum == octl_emon_acc_kwh_hourly || pnum == octl_emon_acc_kwh_daily ||
            pnum == octl_emon_acc_kwh || pnum == octl_emon_cur_kw || pnum == octl_emon_peak_kw)
            return read(DB_IDX_POINT, idx1);
        return read(in_slot ? pv::emon_octl_to_emon(idx1 - 1) : 0, idx2);
    case BDPT_KIND_LP:
    case BDPT_KIND_CH:
        return read(in_slot ? pv::boot_octl_dim1(idx1 - 1) : 0, idx2);
    case BDPT_KIND_CR:
        return read(in_slot ? pv::boot_octl_dim1(idx1 - 1) : 0, idx2, idx3);
    case BDPT_KIND_GN: {
        // The node's value by its point, as its other node values are read; a scaled value is
        // kept in tenths by the exponent the node's device description gives it.
        const int32_t parm = (idx2 << HIST_GN_PARM_BYTE_BITS) | idx3;
        const int32_t v = read(DB_IDX_POINT, idx1, parm);
        const int32_t slot = Dev_slot_of_node(idx1);
        // Scaling needs all of these: a 32-bit tenths type, the generic value parameter, a known
        // device slot and an installed scaling service. If one is lacking, the value is returned
        // as read.
        if (data_type == HIST_TYPE_TENTHS32 && pnum == octl_generic_value && slot != 0 &&
            hist_device_services.parm_scale_int)
            return hist_device_services.parm_scale_int(v, slot, parm);
        return v;
    }
    default:
        return read(idx1, idx2, idx3);
    }
}

// Rebuilds one singly linked list of LDP numbers per sampling rate, with 0 as the end mark. LDPs
// are appended in ascending order: if 2 and 5 share rate 3, the head for rate 3 is 2, the
// successor of 2 is 5 and that of 5 is 0. Writing the heads also removes the stale mark that
// Hist_sampling_pass tests.
void Rebuild_lists()
{
    for (int32_t r = 0; r < HIST_LDP_RATE_MAX; ++r)
        pv::hist_samp_rate_1st_ldp(r) = 0;
    uint16_t tail[HIST_LDP_RATE_MAX] = {};
    for (int32_t ldp = 1; ldp <= HIST_LDP_MAX; ++ldp) {
        // Cleared before the checks, so an unused LDP or one with an invalid rate keeps no old
        // link. Later LDPs only write the link of a lower number, so this never wipes a link made
        // in the same rebuild.
        pv::set::hist_samp_rate_next_ldp(ldp - 1, 0);
        const uint8_t rate = pv::hist_ldp_samp_rate(ldp - 1);
        if (!Hist_ldp_in_use(ldp) || rate < 1 || rate > HIST_LDP_RATE_MAX)
            continue;
        if (tail[rate - 1] == 0)
            pv::hist_samp_rate_1st_ldp(rate - 1) = static_cast<uint16_t>(ldp);
        else
            pv::set::hist_samp_rate_next_ldp(tail[rate - 1] - 1, static_cast<uint16_t>(ldp));
        tail[rate - 1] = static_cast<uint16_t>(ldp);
    }
}

// Expects the gap in seconds as measured, before rounding to slots. Exactly 5 goes to bucket 0;
// other gaps go to the first bound from bucket 1 up that is not below them, so 6 and 10 go to
// bucket 1 and 11 to bucket 2. A gap over the limit changes neither the buckets nor the recent
// time.
void Count_elapsed(uint32_t gap, uint32_t now)
{
    if (gap > ELAPSED_LIMIT)
        return;
    int32_t bucket = 0;
    if (gap != SLOT_SECONDS) {
        bucket = 1;
        while (gap > ELAPSED_BOUND[bucket])
            ++bucket;
    }
    ++pv::hist_elapsed_times(bucket);
    pv::hist_most_recent_time() = static_cast<int32_t>(now);
}

void Store_node_reply(const MSG_BUF* msg)
{
    // The subtraction leaves the node number only if the high byte of the source is this unit's
    // address; a message from another unit falls outside 1-199 and is dropped. With unit 5, source
    // 0x0507 gives node 7.
    const int32_t node = msg->source - this_unit_addr * 256;
    if (node < 1 || node > NODE_MAX || msg->length < POLL_ITEMS * POLL_ITEM_BYTES)
        return;
    for (int32_t k = 0; k < POLL_ITEMS; ++k) {
        const uint8_t* b = msg->payload + k * POLL_ITEM_BYTES + 1;
        // The float is assembled by shifts, so the result does not depend on the processor's byte
        // order: 41 20 00 00 gives 10.0.
        const uint32_t bits = static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 |
                              static_cast<uint32_t>(b[2]) << 8 | b[3];
        float value;
        std::memcpy(&value, &bits, sizeof value);
        // The node's slot through the case controllers' index table.
        Db_putf(&value, POLL_TARGETS[k], BDPT_KIND_59X, node);
    }
}
}

// Takes the zero-based LDP index, one less than the LDP number used in the lists. All three
// outputs are set on every path, with HIST_NOT_AVAIL or HIST_OFFLINE standing in for a value that
// cannot be read.
void Hist_read_value(int32_t* value, uint8_t* data_type, int32_t* deadband, int32_t i)
{
    const BDPT_KIND kind = pv::hist_ldp_node_type(i);
    const uint8_t type = pv::hist_ldp_data_type(i);
    const int32_t idx1 = pv::hist_ldp_param_args(i, 0);
    const int32_t idx2 = pv::hist_ldp_param_args(i, 1);
    const int32_t idx3 = pv::hist_ldp_param_args(i, 2);
    *data_type = type;
    *deadband = type == HIST_TYPE_TENTHS16 || type == HIST_TYPE_TENTHS32 ? HIST_TENTHS_DEADBAND : 0;
    // For the input and output kinds the point kind decides, overriding the data type: the analog
    // ones get the tenths deadband and the digital ones 0, so that every change of state counts.
    if (kind <= BDPT_KIND_VO)
        *deadband = kind >= BDPT_KIND_SI ? HIST_TENTHS_DEADBAND : 0;
    // Kinds above BDPT_KIND_LAST have no point behind them, so they skip the status check. A point
    // that is starting is recorded differently from one that is offline.
    if (kind <= BDPT_KIND_LAST) {
        const int32_t status = Point_status(kind, idx1);
        if (status != COMM_ONLINE) {
            *value = status == COMM_STARTING ? HIST_NOT_AVAIL : HIST_OFFLINE;
            return;
        }
    }
    const bool in_point = idx1 >= 1 && idx1 <= POINT_SLOTS;
    switch (kind) {
    case BDPT_KIND_OI:
    case BDPT_KIND_RO:
        *value = in_point ? pv::digi_current_value(idx1 - 1) : HIST_NOT_AVAIL;
        return;
    case BDPT_KIND_SI:
    case BDPT_KIND_VO:
        *value = in_point ? pv::anlg_current_value(idx1 - 1) : HIST_NOT_AVAIL;
        return;
    case BDPT_KIND_RT:
        *value = idx1 >= 1 && idx1 <= OCTL_SLOTS ? Rooftop_value(idx1, idx2) : HIST_NOT_AVAIL;
        return;
    case BDPT_KIND_DM:
        *value = idx1 >= 1 && idx1 <= OCTL_SLOTS ? Dm_value(idx1, idx2) : HIST_NOT_AVAIL;
        return;
    case BDPT_KIND_CT:
        *value = idx1 >= 1 && idx1 <= OCTL_SLOTS ? Ct_value(idx1, idx2) : HIST_NOT_AVAIL;
        return;
    case BDPT_KIND_DC:
        *value = idx1 >= 1 && idx1 <= OCTL_SLOTS ? Dc_value(idx1, idx2) : HIST_NOT_AVAIL;
        return;
    default:
        if (kind > BDPT_KIND_LAST && kind != HIST_PARAM_KIND) {
            *value = HIST_NOT_AVAIL;
            return;
        }
        *value = Parameter_value(kind, pv::hist_ldp_param_num(i), type, idx1, idx2, idx3);
        return;
    }
}

// Samples every LDP whose rate divides t, which is the slot's time in seconds. Rates are numbered
// from 1 in sample_rates but from 0 in the list heads.
void Hist_sampling_pass(uint32_t t)
{
    // Done before any list is walked, since a stale head is no valid LDP number and the walk for
    // the first rate would end at once.
    if (pv::hist_samp_rate_1st_ldp(0) > LISTS_STALE)
        Rebuild_lists();
    hist_new_page_count = 0;
    for (int32_t rate = 1; rate <= HIST_LDP_RATE_MAX; ++rate) {
        if (t % sample_rates[rate] != 0)
            continue;
        int32_t steps = 0;
        // The walk ends at the 0 link or at any number out of range; the step count also stops it
        // after HIST_LDP_MAX entries, should damaged links form a loop.
        for (int32_t ldp = pv::hist_samp_rate_1st_ldp(rate - 1);
             ldp >= 1 && ldp <= HIST_LDP_MAX && steps < HIST_LDP_MAX;
             ldp = pv::hist_samp_rate_next_ldp(ldp - 1), ++steps) {
            int32_t value, deadband;
            uint8_t type;
            Hist_read_value(&value, &type, &deadband, ldp - 1);
            Hist_store_sample(ldp - 1, t, value, static_cast<uint8_t>(rate), type, deadband);
        }
    }
    // New pages are started once, after all lists have been walked, and with both archive files
    // closed beforehand.
    if (hist_new_page_count > 0) {
        File_close_ref(&fdw_arcdata);
        File_close_ref(&fdw_archead);
        Hist_start_new_pages();
    }
}

void Hist_sampling_tick()
{
    // Returning here leaves the last slot as it was, so when collecting resumes the whole pause is
    // seen as one gap.
    if (pv::hist_num_of_ldps() == 0 || pv::hist_state() != HIST_STATE_COLLECTING || !hist_storage_present)
        return;
    uint32_t now = Time_to_seconds();
    const uint32_t last = hist_task.last_slot;
    // Unsigned on purpose of the tests below: if the clock was set back, the difference wraps to a
    // very large number, which leads to a single pass at the new time and is counted in no
    // statistic.
    const uint32_t gap = now - last;
    // The last slot is a multiple of five, so a gap of five means that the next slot has begun:
    // after slot 100, second 104 returns here and 105 goes on.
    if (gap < SLOT_SECONDS)
        return;
    now -= now % SLOT_SECONDS;
    // The request flag clears itself. This runs before Count_elapsed, so the present gap is the
    // first one in the fresh statistics.
    if (pv::hist_reset_stats() == 1) {
        pv::hist_reset_stats() = 0;
        for (int32_t b = 0; b < 16; ++b)
            pv::hist_elapsed_times(b) = 0;
        pv::hist_long_gaps() = 0;
        pv::hist_time_cleared() = static_cast<int32_t>(now);
        pv::hist_most_recent_time() = static_cast<int32_t>(now);
    }
    Count_elapsed(gap, now);
    const uint32_t passes = gap / SLOT_SECONDS;
    if (last == 0) {
        Hist_sampling_pass(now);
    } else if (passes > CATCH_UP_MAX) {
        // With seven or more slots missed only the present one is sampled, and the slots between
        // get no sample.
        if (passes < LONG_GAP_LIMIT)
            ++pv::hist_long_gaps();
        Hist_sampling_pass(now);
    } else {
        // Each missed slot gets its own pass, so slower rates that fall due in between are not
        // skipped. After slot 100, a tick at 113 has a gap of 13 and runs passes for 105 and 110.
        // The values are those of this moment, stored under the earlier times.
        for (uint32_t k = 1; k <= passes; ++k)
            Hist_sampling_pass(last + k * SLOT_SECONDS);
    }
    hist_task.last_slot = now;
}

// Spreads the 99 positions over the scan time, asking a share of them on each slow tick and
// keeping the next position in hist_task.
void Hist_node_poll()
{
    if (pv::hist_num_of_ldps() == 0 || pv::hist_state() != HIST_STATE_COLLECTING ||
        pv::syst_io_network_status() != NETWORK_UP)
        return;
    // The scan time is in minutes and gives 12 ticks for each. One minute makes 12 ticks of 99 /
    // 12 = 8 positions.
    const int32_t ticks = pv::hist_scc_scan_time() * 60 * 1000 / SLOW_MS;
    // At least one node a tick, also when a cycle has more ticks than there are positions.
    int32_t per_tick = ticks > 0 ? POLL_KIND_MAX / ticks : POLL_KIND_MAX;
    if (per_tick < 1)
        per_tick = 1;
    int32_t first = hist_task.poll_position;
    int32_t last;
    if (first < 1 || first > POLL_KIND_MAX) {
        first = 1;
        last = per_tick;
    } else {
        last = first + per_tick - 1;
        // The last tick of a cycle also takes what the division left over. With 12 ticks of 8, the
        // start at 89 would end at 96, which is above 8 * 11 = 88, so it runs on to 99.
        if (last > per_tick * (ticks - 1))
            last = POLL_KIND_MAX;
    }
    if (last > POLL_KIND_MAX)
        last = POLL_KIND_MAX;
    for (int32_t node = first; node <= last; ++node) {
        BDPT_REC rec;
        Bdpt_set_direct(&rec, BDPT_KIND_59X, node);
        // Positions with no point, with no request pending or with a nonzero octl_qzc596_ver are
        // passed over, but still use up their place in this tick's share.
        if (rec.point == 0 || !pv::octl_hist_data_request_needed(rec.point - 1) ||
            pv::octl_qzc596_ver(rec.point - 1) != 0)
            continue;
        MSG_BUF* m = nullptr;
        if (!Get_buffer(POOL_TASK, &m))
            break;
        // HIST_NODE_REPLY is the code by which Hist_task recognises the answer and passes it to
        // Store_node_reply.
        Fill_data_msg(m, static_cast<uint16_t>(this_81_addr << 8 | node), POLL_REQUEST,
                      sizeof POLL_REQUEST, static_cast<uint16_t>(this_unit_addr << 8 | HIST_ID),
                      HIST_NODE_REPLY, 0, 0, CMD_LONG_NODE, POLL_MODE);
        Send_task_msg(m);
    }
    // After position 99 this becomes 100, which is out of range and makes the next tick start a
    // new cycle at 1.
    hist_task.poll_position = last + 1;
}

// Only posts a message, so the sampling and file work runs in the task and not in the timer
// callback.
void Hist_timer_callback(int32_t id) { Send_timer_msg(HIST_ID, id); }

void Hist_task(MSG_BUF* msg)
{
    Note_task_run(HIST_ID);
    if (!msg)
        return;
    switch (msg->kind) {
    case MSG_INITIALIZE:
        // A timer that already exists is kept, so a repeated MSG_INITIALIZE restarts it instead of
        // creating a second one. A failed creation leaves -1, and the next MSG_INITIALIZE tries
        // again.
        if (hist_task.tick_timer < 0 && Timer_create(&hist_task.tick_timer, 0, Hist_timer_callback) != 0)
            hist_task.tick_timer = -1;
        if (hist_task.slow_timer < 0 && Timer_create(&hist_task.slow_timer, 0, Hist_timer_callback) != 0)
            hist_task.slow_timer = -1;
        if (hist_task.tick_timer >= 0)
            Timer_start(hist_task.tick_timer, Ms_to_ticks(TICK_MS));
        if (hist_task.slow_timer >= 0)
            Timer_start(hist_task.slow_timer, Ms_to_ticks(SLOW_MS));
        break;
    case MSG_TIMER:
        if (msg->code == hist_task.tick_timer) {
            // The timer is restarted even while storage is absent, so that work picks up by itself
            // once hist_storage_present is set.
            Timer_start(hist_task.tick_timer, Ms_to_ticks(TICK_MS));
            if (hist_storage_present)
                Hist_sampling_tick();
        } else if (msg->code == hist_task.slow_timer) {
            Timer_start(hist_task.slow_timer, Ms_to_ticks(SLOW_MS));
            if (hist_storage_present) {
                Hist_node_poll();
                Hist_backup();
                Hist_compact_check();
            }
        }
        break;
    case MSG_DATA:
        if (msg->code == HIST_NODE_REPLY)
            Store_node_reply(msg);
        else if (msg->code == FMEM_POST_CODE)
            Fmem_post(0);
        break;
    default:
        break;
    }
    // The task owns each message it is given, so every kind, including unknown ones, must reach
    // this line; a return inside the switch would lose the buffer.
    Release_buffer(msg, HIST_ID);
}

void Hist_task_reset()
{
    // Forgets the timer numbers, so the next MSG_INITIALIZE creates timers anew, and sets the poll
    // position just past the end, so polling begins at 1.
    hist_task = HIST_TASK_STATE{0, -1, -1, POLL_KIND_MAX + 1};
    Hist_write_reset();
}

void Hist_task_install() { Task_install(HIST_ID, Hist_task); }

namespace {
// Constructing these two objects at program start registers the reset and install functions, which
// nothing else here calls.
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "flash/histtask", Hist_task_reset};
const INSTALL_REGISTRATION task_entry{INSTALL_RANK_TASKS, "flash/histtask:HIST", Hist_task_install};
}
