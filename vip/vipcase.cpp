// Sub-code 14: everything a front end's case screen shows about one case or cold room, named by
// its circuit's case sensor (or subcooler sensor) or by the point address of its case
// controller: the circuit, the items it may write back with sub-code 26, temperatures and set
// points, the defrost schedule, the alarm limits as texts and a status text.
#include <cstdio>
#include <cstring>

#include "alarm/alarmtext.h"
#include "db/dbget.h"
#include "db/dbinfo.h"
#include "db/dbpoint.h"
#include "db/havedata.h"
#include "db_gen/alarm_def_codes.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "host/host_console.h"
#include "kernel/kvars.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "nodes/gnvalue.h"
#include "vip/vipcommon.h"
#include "vip/viphandlers.h"
#include "vip/vippoint.h"

namespace {
constexpr int32_t SUCTION_GROUPS = DIM_SIZE_SG, CIRCUITS = DIM_SIZE_CT, CASES = DIM_SIZE_CA, SUBCOOLERS = DIM_SIZE_SC;
// Payload starts at byte 8, so length 7 covers bytes 8 to 14 and ends with the four address bytes,
// length 8 adds the value-set code in byte 15, and length 15 carries a role and three indexes in
// place of the address.
constexpr uint16_t LEN_POINT = 7, LEN_POINT_SET = 8, LEN_ROLE = 15;
// ROLE_AT and ADDR_AT are the same byte: a role request holds its role and indexes in bytes 11 to
// 14, where the other two forms hold the point address.
constexpr int32_t UNIT_FLAG_AT = 9, UNIT_AT = 10, ADDR_AT = 11, SET_AT = 15, ROLE_AT = 11, ROLE_INDEX_AT = 12;
// The reply record begins on the byte that holds the value-set code in a length-8 request, so that
// code must be read before the first write. Bytes 11 to 14 lie before the record and still carry
// the point address in the reply.
constexpr int32_t RECORD_AT = 15;
constexpr int32_t ROLES = 7;
constexpr uint8_t FLAG_ALARM = 1, FLAG_DEFROST_OFF_ROW = 8;
constexpr uint16_t NO_LIMIT = 0xFFFF;
constexpr int32_t TEXT_WORK = 160;
// The items of each record (parameter numbers the front end writes back with sub-codes 25 and 26).
constexpr int32_t ITEM_RFSC_CUTIN = 1707, ITEM_RFSC_CUTOUT = 1708, ITEM_59X_TARGET = 1406, ITEM_59X_RANGE = 1405,
                  ITEM_ALMA_LO = 7401, ITEM_ALMA_HI = 7402, ITEM_ALMD_LO = 7471, ITEM_ALMD_HI = 7470,
                  ITEM_ALMU_LO = 7571, ITEM_ALMU_HI = 7570, ITEM_ALMR_LO_SUBCOOL = 7170, ITEM_ALMR_HI_SUBCOOL = 7169;
constexpr int32_t SCHEDULE_USAGE_DEFROST = 4;
constexpr uint8_t DEGREE_SIGN = 0xBA;
// Positions, counted from 0, within a device's alarm number list. A list needs at least 3 values
// to give a limit and at least 5 to give a delay.
constexpr int32_t ALARM_LIST_NUMBER = 0, ALARM_LIST_LIMIT_ROW = 2, ALARM_LIST_DELAY_ROW = 4;
constexpr int32_t GN_ALARM_PLACES = 150;
constexpr int32_t SUBCOOLER_VALVE_OVERRIDE_ON = 5, SUBCOOLER_VALVE_OVERRIDE_OFF = 6, SUBCOOLER_ON = 0,
                  SUBCOOLER_OFF = 1;
constexpr int32_t VALVE_TYPE_NO_FLAG = 2;
constexpr int32_t RUZ_STATE_AT = 18;
constexpr int32_t DM_STATE_AT = 6;
constexpr int32_t ITEM_NODE_CASE_SETPOINT = 20000, ITEM_NODE_CASE_DIFF = 20001;

// Positions count from 1, as the front end and the Db_ calls take them, while the pv accessors
// count from 0; hence the g - 1, c - 1, a - 1 throughout.
struct CIRCUIT_POS {
    int32_t g = 0, c = 0, a = 0;   // 1-based
};

// The circuit (suction group, circuit, case in ascending order) whose point parameter (read by
// `get` at 0-based indexes) holds the point or node p; false when none does.
template <class GET>
bool Find_circuit(GET get, int32_t p, CIRCUIT_POS* out)
{
    // The first match wins when several circuits share a point. The caller must rule out p = 0
    // beforehand, and *out stays unchanged when nothing matches.
    for (int32_t g = 1; g <= SUCTION_GROUPS; ++g)
        for (int32_t c = 1; c <= CIRCUITS; ++c)
            for (int32_t a = 1; a <= CASES; ++a)
                if (get(g - 1, c - 1, a - 1) == p) {
                    *out = CIRCUIT_POS{g, c, a};
                    return true;
                }
    return false;
}
// Wraps a pv accessor so that it can be passed to Find_circuit; the cast gives the comparison with
// p the same signed type whatever the parameter's stored type.
#define QZ_CIRCUIT_POINTS(NAME) [](int32_t g, int32_t c, int32_t a) { return static_cast<int32_t>(pv::NAME(g, c, a)); }

// An alarm limit as the front end shows it: the slot's condition text, " " without a slot.
void Limit_text(VIP_WRITER* w, uint16_t slot, ALARM_DEF_NUM def, int32_t point)
{
    char text[TEXT_WORK];
    // A missing slot must not reach Alarm_value_text; the single space still fills the text's
    // place, so the fields after it stay in order.
    if (slot == NO_LIMIT)
        std::snprintf(text, sizeof text, " ");
    else
        Alarm_value_text(text, sizeof text, slot, def, point, vip_lang);
    w->Text(text);
}

// Two parameter numbers, target side first or low limit before high, which are followed in the
// record by the indexes that belong to them.
void Item_pair(VIP_WRITER* w, int32_t a, int32_t b)
{
    w->Word(a);
    w->Word(b);
}

void Bytes4(VIP_WRITER* w, int32_t a, int32_t b, int32_t c, int32_t d)
{
    w->Byte(a);
    w->Byte(b);
    w->Byte(c);
    w->Byte(d);
}

// Defrost starts per day, kept within the parameter's dimension.
int32_t Starts(int32_t n, int32_t pnum)
{
    // The third dimension of the start time parameter is the number of times it can hold, so the
    // result bounds the loops that read it. If that size were 6, a stored count of 9 would give 6
    // and a count of -1 would give 0.
    const int32_t most = Db_parm_info(DBI_DIM_COUNT, pnum, 3);
    return n < 0 ? 0 : n > most ? most : n;
}

// Point numbers count from 1. Point 0, an unassigned output or input, reads as off and never
// becomes index -1.
bool Digital_on(int32_t point) { return point >= 1 && pv::digi_current_value(point - 1) != 0; }

// A little-endian word of a stored record.
template <size_t N>
int32_t Le_word(const uint8_t (&rec)[N], int32_t at)
{
    static_assert(N >= 2);
    // The low byte comes first, and the int16_t cast restores the sign: bytes F6 FF make 0xFFF6,
    // which is returned as -10. An offset whose two bytes do not both lie inside the record gives
    // 0.
    return at >= 0 && at + 1 < static_cast<int32_t>(N) ? static_cast<int16_t>(rec[at] | rec[at + 1] << 8) : 0;
}

// The order of the writes is the record's layout. The start times vary in number, so the fields
// after them have no fixed offset, and adding, dropping or moving a write shifts everything behind
// it for the front end.
void Circuit_sensor(VIP_WRITER* w, const BDPT_REC& rec, const CIRCUIT_POS& at)
{
    const int32_t g = at.g, c = at.c, a = at.a, p = rec.point;
    w->Byte(p);
    w->Byte((Point_in_alarm(&rec) ? FLAG_ALARM : 0) | Vip_point_defrost_flag(&rec));
    Item_pair(w, rfct_target_temp, rfct_temp_range);
    Bytes4(w, 1, g, c, a);
    // The alarm limit items take three indexes, which follow as the next three bytes; the target
    // items above take theirs from the group before.
    Item_pair(w, almr_lo_case_temp, almr_hi_case_temp);
    w->Byte(g);
    w->Byte(c);
    w->Byte(a);
    w->Byte(pv::rfct_manual_defr_state(g - 1, c - 1));
    w->Word(pv::anlg_current_value(p - 1));
    w->Word(pv::rfct_target_temp(g - 1, c - 1));
    w->Byte(pv::rfct_defr_interval(g - 1, c - 1));
    const int32_t n = Starts(pv::rfct_defr_num_per_day(g - 1, c - 1), rfct_defr_start_time);
    w->Byte(pv::rfct_defr_num_per_day(g - 1, c - 1));
    for (int32_t k = 1; k <= n; ++k)
        w->Word(pv::rfct_defr_start_time(g - 1, c - 1, k - 1));
    w->Text(Vip_list_text(LIS_DEFROST, pv::rfct_defr_type(g - 1, c - 1)));
    w->Text(Vip_list_text(LIS_DEFROST_TERMINATION, pv::rfct_defr_term_type(g - 1, c - 1)));
    // The dual temperature limits count only while the feature is enabled and its digital point is
    // on.
    const bool dual = pv::rfct_dual_temp_enable(g - 1, c - 1) && Digital_on(pv::rfct_dual_temp(g - 1, c - 1));
    const uint16_t lo_dual = pv::almr_lo_case_dual(g - 1, c - 1, a - 1), hi_dual = pv::almr_hi_case_dual(g - 1, c - 1, a - 1);
    // Low and high are decided separately: a circuit in dual temperature with just one dual limit
    // slot shows that one and falls back to the normal limit for the other.
    if (dual && lo_dual != NO_LIMIT)
        Limit_text(w, lo_dual, ALARM_DEF_LO_CASE_DUAL, p);
    else
        Limit_text(w, pv::almr_lo_case_temp(g - 1, c - 1, a - 1), ALARM_DEF_LO_CASE_TEMP, p);
    if (dual && hi_dual != NO_LIMIT)
        Limit_text(w, hi_dual, ALARM_DEF_HI_CASE_DUAL, p);
    else
        Limit_text(w, pv::almr_hi_case_temp(g - 1, c - 1, a - 1), ALARM_DEF_HI_CASE_TEMP, p);
    w->Text(Vip_list_text(LIS_CIRCUIT_CONTROL_STATES, pv::rfct_algo_status(g - 1, c - 1)));
}

// Follows the circuit sensor's layout field by field, with fillers where a subcooler has nothing
// to show, so one reading order serves both records.
void Subcooler_sensor(VIP_WRITER* w, const BDPT_REC& rec, int32_t k)
{
    const int32_t p = rec.point;
    w->Byte(p);
    w->Byte(Point_in_alarm(&rec) ? FLAG_ALARM : 0);
    Item_pair(w, ITEM_RFSC_CUTIN, ITEM_RFSC_CUTOUT);
    // The indexes k and 1 address the cut-in and cut-out items, matching the (k - 1, 0) used to
    // read the cut-in below.
    Bytes4(w, 2, k, 1, 0);
    Item_pair(w, ITEM_ALMR_LO_SUBCOOL, ITEM_ALMR_HI_SUBCOOL);
    // Subcooler limits have one index; the zeros fill the other two index bytes and the place of
    // the manual defrost state.
    Bytes4(w, k, 0, 0, 0);
    w->Word(pv::anlg_current_value(p - 1));
    w->Word(pv::rfsc_cutin_sp(k - 1, 0));
    // This zero word covers the defrost interval and the starts-per-day bytes, so no start times
    // follow; the two blank texts stand for the defrost type and termination.
    w->Word(0);
    w->Text(" ");
    w->Text(" ");
    Limit_text(w, pv::almr_lo_subcool_temp(k - 1), ALARM_DEF_LO_SUBCOOL_TEMP, p);
    Limit_text(w, pv::almr_hi_subcool_temp(k - 1), ALARM_DEF_HI_SUBCOOL_TEMP, p);
    // An output of 0 means none is assigned; the test keeps it from becoming index -1, and the
    // state then comes out as off without override.
    const int32_t out = pv::rfsc_outp(k - 1, 0);
    const bool overridden = out >= 1 && pv::digi_override_status(out - 1) != 0;
    const bool on = Digital_on(out);
    // An overridden output that is on gives 5 and one that is off gives 6; without override the
    // codes are 0 and 1. They are entries of the same state list the circuit record uses.
    const int32_t state = overridden ? (on ? SUBCOOLER_VALVE_OVERRIDE_ON : SUBCOOLER_VALVE_OVERRIDE_OFF)
                                     : (on ? SUBCOOLER_ON : SUBCOOLER_OFF);
    w->Text(Vip_list_text(LIS_CIRCUIT_CONTROL_STATES, state));
}

// Shared by the records whose alarm belongs to the whole node. Node_generic builds its own flags
// because there the alarm and defrost state belong to one temperature item.
uint8_t Node_flags(const BDPT_REC& rec)
{
    return static_cast<uint8_t>((Point_in_alarm(&rec) ? FLAG_ALARM : 0) | Vip_point_defrost_flag(&rec));
}

void Node_59x(VIP_WRITER* w, const BDPT_REC& rec, const CIRCUIT_POS& at)
{
    const int32_t g = at.g, c = at.c, n = rec.point;
    w->Byte(n);
    w->Byte(Node_flags(rec));
    Item_pair(w, ITEM_59X_TARGET, ITEM_59X_RANGE);
    Bytes4(w, pv::rf59_valve_type(g - 1, c - 1) != VALVE_TYPE_NO_FLAG ? 1 : 0, g, c, at.a);
    Item_pair(w, ITEM_ALMA_LO, ITEM_ALMA_HI);
    // Node alarm limits are indexed by node number alone, so the zeros fill the unused index
    // bytes.
    Bytes4(w, n, 0, 0, 0);
    w->Word(pv::octl_case_temp(n - 1));
    w->Word(pv::octl_target_temp(n - 1));
    w->Byte(pv::rf59_defr_duration_sp(g - 1, c - 1));
    const int32_t starts = Starts(pv::rf59_defr_num_per_day_sp(g - 1, c - 1), rf59_defr_start_time_sp);
    w->Byte(pv::rf59_defr_num_per_day_sp(g - 1, c - 1));
    for (int32_t k = 1; k <= starts; ++k)
        w->Word(pv::rf59_defr_start_time_sp(g - 1, c - 1, k - 1));
    w->Word(0);
    w->Byte(pv::octl_valve_od(n - 1));
    w->Byte(pv::octl_init_flag(n - 1));
    w->Byte(pv::octl_shut_flag(n - 1));
    w->Byte(pv::octl_an_qzc596(n - 1));
    w->Text(Vip_list_text(LIS_REGULATOR_STATES, pv::octl_regulator_status(n - 1)));
    w->Text("0");
    w->Text("0");
    Limit_text(w, pv::alma_lo_case_temp(n - 1), ALARM_DEF_59X_LO_CASE_TEMP, n);
    Limit_text(w, pv::alma_hi_case_temp(n - 1), ALARM_DEF_59X_HI_CASE_TEMP, n);
}

// The state text of a Dizavi Zerozo controller: the highest state bit set wins.
const char* Dm_state_text(int32_t bits)
{
    // The position in this table is the bit number, so the order must not change. Bits 0 and 2 set
    // (value 5) pass through Refrigeration and end at Drip Down, because the loop runs on after a
    // match. No bit among the six gives a blank.
    static constexpr MMI_ID STATES[] = {FPH_Refrigeration, FPH_Defrosting, FPH_Drip_Down,
                                        FPH_Fan_Delay,     FPH_Case_Cleaning, FPH_Case_Off};
    const char* text = " ";
    for (int32_t k = 0; k < static_cast<int32_t>(std::size(STATES)); ++k)
        if (bits & (1 << k))
            text = Vip_phrase_text(STATES[k]);
    return text;
}

void Node_dm(VIP_WRITER* w, const BDPT_REC& rec, const CIRCUIT_POS& at)
{
    const int32_t g = at.g, c = at.c, n = rec.point;
    // A reference, so that the array keeps its size: Le_word takes its bounds from the array type
    // and would not accept a pointer.
    const auto& d = pv::octl_dm_current_value(n - 1);
    w->Byte(n);
    w->Byte(Node_flags(rec));
    Item_pair(w, ITEM_59X_TARGET, ITEM_59X_RANGE);
    Bytes4(w, 1, g, c, at.a);
    Item_pair(w, ITEM_ALMD_LO, ITEM_ALMD_HI);
    Bytes4(w, n, 0, 0, 0);
    // Byte offsets in the order the reply sends them, which is not ascending: offset 18 goes last,
    // after 24. Sorting the table would change the record.
    static constexpr int8_t WORDS_AT[] = {8, 10, 12, 14, 16, 20, 22, 24, 18};
    for (const int8_t k : WORDS_AT)
        w->Word(Le_word(d, k));
    // Six bytes go out whatever the channels hold, so the fields behind them keep their places.
    constexpr int32_t SENSOR_CHANNELS = 6;
    for (int32_t k = 1; k <= SENSOR_CHANNELS; ++k)
        w->Byte(pv::rfdm_sensor_channel(g - 1, c - 1, k - 1));
    w->Byte(pv::rf59_defr_min_duration(g - 1, c - 1));
    w->Byte(pv::rf59_defr_duration_sp(g - 1, c - 1));
    w->Byte(pv::rfdm_num_of_defr(g - 1, c - 1));
    w->Word(pv::rfct_defr_start_time(g - 1, c - 1, 0));
    w->Text(Dm_state_text(Le_word(d, DM_STATE_AT)));
    Limit_text(w, pv::almd_case_lo_temp(n - 1), ALARM_DEF_DM_LO_CASE_TEMP, n);
    Limit_text(w, pv::almd_case_hi_temp(n - 1), ALARM_DEF_DM_HI_CASE_TEMP, n);
    Limit_text(w, pv::almd_prod_lo_temp(n - 1), ALARM_DEF_DM_LO_PRODUCT_TEMP, n);
    Limit_text(w, pv::almd_prod_hi_temp(n - 1), ALARM_DEF_DM_HI_PRODUCT_TEMP, n);
}

void Node_dc(VIP_WRITER* w, const BDPT_REC& rec, const CIRCUIT_POS& at)
{
    const int32_t g = at.g, c = at.c, n = rec.point;
    w->Byte(n);
    w->Byte(Node_flags(rec));
    Item_pair(w, rfdc_cutin, rfdc_cutout);
    Bytes4(w, 2, g, c, at.a);
    Item_pair(w, ITEM_ALMU_LO, ITEM_ALMU_HI);
    Bytes4(w, n, 0, 0, 0);
    // All four node data flags must be set before the temperature is taken from the node's record.
    // Until then the word is sent as 0 rather than left out, which keeps the layout.
    const bool ready = have_ruz_status && have_ruz_sys_temps && have_ruz_val1 && have_ruz_val2;
    w->Word(ready ? Le_word(pv::octl_dc_system_temps(n - 1), 0) : 0);
    w->Word(pv::rfdc_cutin(g - 1, c - 1));
    w->Word(pv::rfdc_cutout(g - 1, c - 1));
    w->Byte(pv::rfdc_min_time(g - 1, c - 1));
    w->Byte(pv::rfdc_max_time(g - 1, c - 1));
    // The count comes from one parameter and the times from another, so it is limited by the size
    // of the one the loop reads.
    const int32_t starts = Starts(pv::rfdm_num_of_defr(g - 1, c - 1), rfdc_start_time);
    w->Byte(pv::rfdm_num_of_defr(g - 1, c - 1));
    for (int32_t k = 1; k <= starts; ++k)
        w->Word(pv::rfdc_start_time(g - 1, c - 1, k - 1));
    const char* state = " ";
    // The state byte is matched as a whole value, unlike the bit test in Dm_state_text: 4 shows
    // Drip Down, but a combination such as 3 shows a blank.
    switch (pv::octl_dc_status(n - 1)[RUZ_STATE_AT]) {
    case 1: state = Vip_phrase_text(FPH_Refrigeration); break;
    case 2: state = Vip_phrase_text(FPH_Defrosting); break;
    case 4: state = Vip_phrase_text(FPH_Drip_Down); break;
    case 8: state = Vip_phrase_text(FPH_Fan_Delay); break;
    default: break;
    }
    w->Text(state);
    // The high limit text goes before the low one here, the reverse of the other records, though
    // the item pair above is low then high.
    Limit_text(w, pv::almu_case_hi_temp(n - 1), ALARM_DEF_DC_HI_CASE_TEMP, n);
    Limit_text(w, pv::almu_case_lo_temp(n - 1), ALARM_DEF_DC_LO_CASE_TEMP, n);
}

// A generic node's temperature alarm of value set s, low or high, as the front end shows it.
void Gn_alarm_text(VIP_WRITER* w, int32_t slot, int32_t node, int32_t s, bool high, bool celsius)
{
    // The slot must be a valid index and s lie within 1 to DEVICE_EVAPORATORS; Vip_case checks
    // both before it builds the record.
    const DEVICE_SLOT& d = device_slot[slot];
    const DEVICE_NUMBER_LIST& list = high ? d.vip_temp_alarm_hi[s - 1] : d.vip_temp_alarm_lo[s - 1];
    char text[TEXT_WORK];
    // The blank is set first, so a short list, an alarm number the node does not have or a zero
    // almg_generic_qz2 entry all end in the same one-space text.
    std::snprintf(text, sizeof text, " ");
    if (list.count > ALARM_LIST_LIMIT_ROW) {
        const int32_t number = list.value[ALARM_LIST_NUMBER];
        int32_t place = 0;
        // Looks up where the node keeps this alarm number. Places count from 1, which leaves 0
        // free to mean not found and to stop the loop at the first hit.
        for (int32_t k = 1; k <= GN_ALARM_PLACES && place == 0; ++k)
            if (pv::octl_generic_alarm_list(node - 1, k - 1) == number)
                place = k;
        if (place != 0 && pv::almg_generic_qz2(node - 1, place - 1) != 0) {
            const double limit = Gn_alarm_limit_value(slot, node, s, list.value[ALARM_LIST_LIMIT_ROW], celsius ? 1 : 0);
            // A limit of 41 in Fahrenheit gives the phrase, then 41.0 padded to five characters,
            // the degree byte and F. The return value is kept as the place where the delay is
            // appended.
            int n = std::snprintf(text, sizeof text, "%s %5.1f%c%c",
                                  Vip_phrase_text(high ? FPH_Alarm_if_above : FPH_Alarm_if_below), limit,
                                  static_cast<char>(DEGREE_SIGN), celsius ? 'C' : 'F');
            // A list without a fifth value, or a row outside the device's parameters, gives 0
            // minutes and therefore no delay text.
            const int32_t row = list.count > ALARM_LIST_DELAY_ROW ? list.value[ALARM_LIST_DELAY_ROW] : 0;
            const int32_t minutes = row >= 1 && row <= DEVICE_PARM_COUNT ? pv::octl_generic_value(node - 1, row - 1) : 0;
            // snprintf returns the length it wanted to write, which can reach the buffer size or
            // be negative on error; appending at such an n would start outside the text. One
            // minute takes the singular phrase, two the plural.
            if (minutes != 0 && n > 0 && n < static_cast<int>(sizeof text))
                std::snprintf(text + n, sizeof text - static_cast<size_t>(n), " %s %d %s", Vip_phrase_text(FPH_for),
                              minutes, Vip_phrase_text(minutes < 2 ? FPH_minute : FPH_minutes));
        }
    }
    w->Text(text);
}

void Node_generic(VIP_WRITER* w, const BDPT_REC& rec, const CIRCUIT_POS& at, int32_t s, bool celsius)
{
    const int32_t n = rec.point;
    const int32_t slot = Vip_node_slot(n);
    const DEVICE_SLOT& d = device_slot[slot];
    // Value sets count from 1, so set 1 is the first temperature item and set 3 the third.
    const int32_t temp_item = GN_ITEM_TEMP_FIRST - 1 + s;
    w->Byte(n);
    uint8_t flags = static_cast<uint8_t>(Gn_defrost_flag(&rec, temp_item));
    // The search names the temperature item, so an alarm on another value set of the same node
    // does not set this flag.
    if (Alarm_find_point_alarm(&rec, temp_item, 1) & ALARM_FIND_ACTIVE)
        flags |= FLAG_ALARM;
    if (d.function[DEVF_DEFROST_OFF] != 0)
        flags |= FLAG_DEFROST_OFF_ROW;
    w->Byte(flags);
    Item_pair(w, ITEM_NODE_CASE_SETPOINT, ITEM_NODE_CASE_DIFF);
    Bytes4(w, d.wr_target_type, at.g, at.c, at.a);
    // No alarm limit items are offered for a generic node; the zero pair holds their place ahead
    // of the index bytes.
    Item_pair(w, 0, 0);
    Bytes4(w, at.g, at.c, at.a, 0);
    w->Word(Gn_channel_value(n, GN_CHANNEL_CASE_TEMP + s));
    w->Word(Gn_channel_value(n, GN_CHANNEL_CASE_SETPOINT + s));
    // The channel bases are one below the first channel, since s counts from 1: set 1 reads the
    // difference from channel 52, set 2 from 53.
    constexpr int32_t GN_CHANNEL_CASE_DIFF = 51;
    w->Word(Gn_channel_value(n, GN_CHANNEL_CASE_DIFF + s));
    w->Byte(s);
    const int32_t sched = pv::octl_gsp_defrost(n - 1);
    const int32_t schedules = Db_parm_info(DBI_DIM_COUNT, gsp_usage, 1);
    // The range is tested before gsp_usage is read, because the schedule number serves as an index
    // and 0 would give -1. A schedule with another usage is treated like none.
    if (sched >= 1 && sched <= schedules && pv::gsp_usage(sched - 1) == SCHEDULE_USAGE_DEFROST) {
        const int32_t p = d.max_defrost[s - 1];
        w->Byte(p >= 1 && p <= DEVICE_PARM_COUNT ? pv::octl_generic_value(n - 1, p - 1) : 0);
        const int32_t most = Db_parm_info(DBI_DIM_COUNT, gsp_sched_ontime, 2);
        const int32_t count = pv::gsp_sched_num(sched - 1);
        w->Byte(count);
        for (int32_t k = 1; k <= count && k <= most; ++k)
            w->Word(pv::gsp_sched_ontime(sched - 1, k - 1));
    } else {
        // Zeros for the longest defrost and the number of starts, so the status text follows at
        // once.
        w->Byte(0);
        w->Byte(0);
    }
    char status[TEXT_WORK];
    Gn_status_item_text(status, sizeof status, n, GN_ITEM_STATUS_FIRST - 1 + s);
    w->Text(status);
    Gn_alarm_text(w, slot, n, s, false, celsius);
    Gn_alarm_text(w, slot, n, s, true, celsius);
}

// Codes 26, 27 and 28 select sets 2, 3 and 4, for example 27 - 26 + 2 = 3; other codes mean set 1.
// The result may exceed what a device has, which Vip_case tests for generic nodes.
int32_t Value_set(uint8_t code)
{
    constexpr uint8_t FIRST_CODE = 26, LAST_CODE = 28;
    return code >= FIRST_CODE && code <= LAST_CODE ? code - FIRST_CODE + 2 : 1;
}

// The point parameter of a role (length-15 requests), 0 for none.
int32_t Role_pnum(int32_t role)
{
    // The role byte of the request is the index into this table, so the order is part of the
    // protocol and new roles belong at the end, with ROLES raised to match.
    static constexpr int32_t PNUMS[ROLES] = {rfct_case_temp, rfsc_temp, rf59_addr, rfjt_addr,
                                             rfdm_addr,      rfdc_addr, rfgn_addr};
    return role >= 0 && role < ROLES ? PNUMS[role] : 0;
}

// A length-15 request names its point by role and indexes: turned into a point address in the
// frame.  False (the request left as it came) for an unknown role or a failed read.
bool Point_by_role(uint8_t* f, int32_t* s)
{
    // Role and indexes are copied out before anything is written, because the point address later
    // replaces these same four bytes.
    const int32_t role = f[ROLE_AT];
    const int32_t g = f[ROLE_INDEX_AT], c = f[ROLE_INDEX_AT + 1], a = f[ROLE_INDEX_AT + 2];
    const int32_t pnum = Role_pnum(role);
    if (pnum == 0)
        return false;
    BDPT_REC rec{};
    int32_t status = 0;
    // A subcooler is not indexed by circuit: the circuit's rfct_subc_index first gives its number
    // k, and the sensor is then read at k. A failure of either read ends the request.
    if (pnum == rfsc_temp) {
        int32_t k = 0;
        status = Db_geti(&k, rfct_subc_index, g, c);
        if (status == 0)
            status = Db_getbp(&rec, rfsc_temp, k);
    } else {
        status = Db_getbp(&rec, pnum, g, c, a);
    }
    if (status != 0)
        return false;
    *s = a == 0 ? 1 : a;
    // Done last, after every read has succeeded, so a failed request keeps its bytes. From here on
    // the frame looks like a length-7 request.
    Vip_point_bytes(f + ADDR_AT, rec);
    return true;
}

// Sub-code 14.
void Vip_case(VIP_REQUEST* r)
{
    uint8_t* f = r->frame;
    uint16_t len = r->payload_len;
    int32_t s = 1;
    // A resolved role request goes on as length 7 with s from its third index. A failed one keeps
    // length 15, matches neither accepted length below and ends in the length message.
    if (len == LEN_ROLE && Point_by_role(f, &s))
        len = LEN_POINT;
    else if (len == LEN_POINT_SET)
        s = Value_set(f[SET_AT]);
    if (len != LEN_POINT && len != LEN_POINT_SET) {
        PcPrintf("VIP_CASE length wrong: %d\n", len);
        return;
    }
    BDPT_REC rec;
    // The lookup result is tested together with the unit number: a request for another unit or an
    // unknown point ends without a reply length being set here.
    Vip_point_lookup(&rec, VIP_POINT_ADDR{f[ADDR_AT], f[ADDR_AT + 1], f[ADDR_AT + 2], f[ADDR_AT + 3]});
    if (f[UNIT_AT] != static_cast<uint8_t>(this_unit_addr) || rec.point == 0)
        return;
    const bool celsius = f[UNIT_FLAG_AT] != 0;
    // Writing starts at byte 15, so the value-set code and the unit flag have been taken out of
    // the frame by now.
    VIP_WRITER w{f, RECORD_AT};
    CIRCUIT_POS at;
    switch (Bdpt_kind_from_number(f[ADDR_AT])) {
    case BDPT_KIND_SI:
        // An analog input may be a case sensor or a subcooler sensor. The circuits are searched
        // first, so a point used as both is shown as a case.
        if (Find_circuit(QZ_CIRCUIT_POINTS(rfct_case_temp), rec.point, &at)) {
            Circuit_sensor(&w, rec, at);
        } else {
            int32_t k = 0;
            for (int32_t i = 1; i <= SUBCOOLERS && k == 0; ++i)
                if (pv::rfsc_temp(i - 1) == rec.point)
                    k = i;
            if (k == 0)
                return;
            Subcooler_sensor(&w, rec, k);
        }
        break;
    case BDPT_KIND_59X:
        // A node that no circuit uses gets no record, since the record's parameters are indexed by
        // the circuit found here.
        if (!Find_circuit(QZ_CIRCUIT_POINTS(rf59_addr), rec.point, &at))
            return;
        Node_59x(&w, rec, at);
        break;
    case BDPT_KIND_DM:
        if (!Find_circuit(QZ_CIRCUIT_POINTS(rfdm_addr), rec.point, &at))
            return;
        Node_dm(&w, rec, at);
        break;
    case BDPT_KIND_DC:
        if (!Find_circuit(QZ_CIRCUIT_POINTS(rfdc_addr), rec.point, &at))
            return;
        Node_dc(&w, rec, at);
        break;
    case BDPT_KIND_GN:
        // These tests come before Node_generic because it uses s - 1 and the slot as array indexes
        // without checking them again. In a role request s is the case index, which can be larger
        // than the number of evaporators.
        if (s < 1 || s > DEVICE_EVAPORATORS || Vip_node_slot(rec.point) < 0 ||
            !Find_circuit(QZ_CIRCUIT_POINTS(rfgn_addr), rec.point, &at))
            return;
        Node_generic(&w, rec, at, s, celsius);
        break;
    default:
        return;
    }
    // The reply length is set after the whole record is written; the early returns above leave it
    // as the caller set it.
    r->reply_len = w.Len();
}
}  // namespace

void Vip_case_install() { Vip_set_handler(VIP_SUB_CASE, Vip_case); }
