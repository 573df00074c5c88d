// The DM case controllers' initialisation download: ten records (100 to 800, 820 and 900, message
// code 847) of the circuit's settings.  Temperatures go in hundredths of a degree Celsius.
#include <cstdint>

#include "db/dbget.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/nodekind.h"
#include "system/recinit.h"

namespace {

// Builds the settings records sent to a DM controller from a circuit's stored parameters. Most
// records are plain tables of REC_FIELD rows, while functions fill the parts that need a lookup or
// a loop: alarms, lights, sensor channels and offsets. DM_RECORDS ties each record number to its
// length, table and function, and DM_FAMILY hands that list out together with the temperature
// conversion. Alarms and Offsets reach the conversion through the family they are given, not by
// calling Dm_temperature directly.
constexpr double FAHRENHEIT_ZERO = 32.0;
constexpr double CELSIUS_PER_FAHRENHEIT = 5.0 / 9.0;
constexpr double HUNDREDTHS = 100.0;

// Stored Fahrenheit to hundredths of a degree Celsius, truncated.
int32_t Dm_temperature(float f, bool absolute)
{
    // The 32 degree shift applies to readings only; a difference such as a deadband is just
    // scaled. So 40 absolute gives 8 * 5 / 9 = 4.444 and then 444, while a difference of 5 gives
    // 277.
    const double c = (absolute ? static_cast<double>(f) - FAHRENHEIT_ZERO : static_cast<double>(f)) * CELSIUS_PER_FAHRENHEIT;
    const double h = c * HUNDREDTHS;
    // Both limits are tested before the cast, because converting a double outside the int32_t
    // range is undefined behaviour.
    if (h >= 2147483647.0)
        return INT32_MAX;
    if (h <= -2147483648.0)
        return INT32_MIN;
    // The cast drops the fraction towards zero, so -17.8 hundredths becomes -17, not -18.
    return static_cast<int32_t>(h);
}

// Each row gives the byte offset in the record, the size in bytes, the parameter, its index, the
// conversion and the label. RC_TEMP_ABS suits a temperature and RC_TEMP_DIFF a span; swapping them
// would shift the result by 32 degrees Fahrenheit. The rows here and in the other tables start at
// offset 2 or later.
constexpr REC_FIELD R100[] = {
    {2, 2, rf59_temp_target_sp, 0, RC_TEMP_ABS, "Target temp.   "},
    {4, 2, rf59_temp_target_range_sp, 0, RC_TEMP_DIFF, "Target deadband"},
    {6, 2, rfdm_superheat, 0, RC_TEMP_DIFF, "Superheat      "},
    {8, 2, rfdm_dual_temp_offset, 1, RC_TEMP_DIFF, "Dual temp.     "},
    {10, 2, rfdm_defrost_term_temp, 4, RC_TEMP_ABS, "Fan temp.      "},
    {12, 2, rfdm_ref_misc_time, 3, RC_INT, "Min. OFF time  "},
    {14, 1, rfdm_return_air_weight, 0, RC_INT, "Rtn temp weight"},
};
// One-byte settings packed without gaps from offset 2 to 11, which fills the record's length of 12
// exactly.
constexpr REC_FIELD R200[] = {
    {2, 1, rfdm_refr_control_type, 0, RC_INT, "Ref. control type"},
    {3, 1, rfdm_refr_valve_type, 0, RC_INT, "Valve type       "},
    {4, 1, rfdm_valve_polarity, 0, RC_INT, "Valve polarity   "},
    {5, 1, rfdm_fan_cycle_control, 0, RC_INT, "Fan cycle control"},
    {6, 1, rfdm_aux_relay, 0, RC_INT, "Fan Defr Select  "},
    {7, 1, rfdm_door_state, 0, RC_INT, "Sw When Door Clos"},
    {8, 1, rfdm_door_lights, 0, RC_INT, "Lights W Dr Open "},
    {9, 1, rfdm_door_fan, 0, RC_INT, "Fans W Dr Open   "},
    {10, 1, rfdm_door_refrig, 0, RC_INT, "Refr W Dr Open   "},
    {11, 1, rfdm_dual_temp_mode, 0, RC_INT, "Dual Temp Mode   "},
};
// The record's order is not the parameter's index order: the step rate is index 1 of
// rfdm_valve_control but goes last.
constexpr REC_FIELD R300[] = {
    {2, 2, rfdm_pwm_value, 0, RC_INT, "PWM period"},
    {4, 2, rfdm_valve_control, 2, RC_INT, "Step range"},
    {6, 2, rfdm_valve_control, 3, RC_INT, "step hyst "},
    {8, 2, rfdm_valve_control, 4, RC_INT, "step reset"},
    {10, 2, rfdm_valve_control, 1, RC_INT, "step rate "},
};
// Two-byte values come first, at even offsets up to 16, and one-byte choices follow from 18. The
// last byte used is 24, within the length of 26.
constexpr REC_FIELD R400[] = {
    {2, 2, rfdm_defrost_term_temp, 3, RC_TEMP_ABS, "Fan start temp"},
    {4, 2, rfdm_defrost_term_temp, 1, RC_TEMP_ABS, "Def term temp "},
    {6, 2, rfct_defr_start_time, 1, RC_INT, "Def start time"},
    {8, 2, rf59_defr_min_duration, 0, RC_INT, "Min. def time "},
    {10, 2, rf59_defr_duration_sp, 0, RC_INT, "Max. def time "},
    {12, 2, rfdm_drip_fan_delay, 1, RC_INT, "Drip down dly "},
    {14, 2, rfdm_drip_fan_delay, 2, RC_INT, "Fan start dly "},
    {16, 2, rfdm_ref_misc_time, 1, RC_INT, "Ref recov time"},
    {18, 1, rfdm_defr_term_type, 0, RC_INT, "Def term type "},
    {19, 1, rfdm_num_of_defr, 0, RC_INT, "Num. of def   "},
    {20, 1, rf59_rzv_open_during_defrost, 0, RC_INT, "Valve dur def "},
    {21, 1, rfdm_fans_dur_def, 0, RC_INT, "Fan dur def   "},
    {22, 1, rfdm_lights_dur_def, 0, RC_INT, "Lights dur def"},
    {23, 1, rfdm_ash_dur_def, 0, RC_INT, "ASH dur def   "},
    {24, 1, rfdm_defr_type, 0, RC_INT, "Defrost type  "},
};
constexpr REC_FIELD R500[] = {
    {2, 2, rfdm_ash_tergets, 1, RC_TEMP_ABS, "ASH high target"},
    {4, 2, rfdm_ash_tergets, 2, RC_TEMP_ABS, "ASH low target "},
    {6, 1, rfdm_ash_duty_cycle, 1, RC_INT, "Min. duty 1"},
    {7, 1, rfdm_ash_duty_cycle, 2, RC_INT, "Max. duty 1"},
    {8, 1, rfdm_ash_duty_cycle, 3, RC_INT, "Min. duty 2"},
    {9, 1, rfdm_ash_duty_cycle, 4, RC_INT, "Max. duty 2"},
    {10, 1, rfdm_ash_duty_cycle, 5, RC_INT, "Min. duty 3"},
    {11, 1, rfdm_ash_duty_cycle, 6, RC_INT, "Max. duty 3"},
};
// Starts at offset 10 because Alarms fills offsets 2 to 9 of the same record with its four
// two-byte temperatures.
constexpr REC_FIELD R600[] = {
    {10, 2, rfdm_ref_misc_time, 8, RC_INT, "Alarm delay    "},
    {12, 2, rfdm_ref_misc_time, 10, RC_INT, "Door delay     "},
    {14, 2, rfdm_ref_misc_time, 9, RC_INT, "Case clean     "},
    {16, 1, rfdm_lite_ash_during_alm, 2, RC_INT, "Lights dur alrm"},
    {17, 1, rfdm_lite_ash_during_alm, 1, RC_INT, "ASH dur alarm  "},
};
// Takes its times from rfdm_ref_misc_time, the same indexed parameter that records 100, 400 and
// 600 read; each of its indexes 1 to 10 is used by just one row across the four tables.
constexpr REC_FIELD R900[] = {
    {10, 2, rfdm_ref_misc_time, 4, RC_INT, "Max. ovrd time "},
    {12, 2, rfdm_ref_misc_time, 5, RC_INT, "Max. send time "},
    {14, 2, rfdm_ref_misc_time, 6, RC_INT, "Min. send time "},
    {16, 2, rfdm_ref_misc_time, 2, RC_INT, "Max. recov time"},
    {18, 1, rfdm_display_temp, 0, RC_INT, "Default dislay "},
    {19, 1, rfdm_ref_misc_time, 7, RC_INT, "Show temp in °C"},
};

// Alarm configuration indexes from this one up name no configuration.
constexpr int32_t ALARM_SLOT_NONE_FROM = 500;
// Sent in place of a temperature when an alarm has no configuration; it is the largest value a
// signed two-byte field can hold.
constexpr int32_t NO_ALARM_VALUE = 0x7fff;

// 600: the four alarm temperatures of the circuit's first DM node's alarm configurations.
void Alarms(const REC_FAMILY& f, REC_BUILD& b)
{
    BDPT_REC first{};
    // A failed lookup or a zero point both end as position 0, which makes every alarm below count
    // as not configured.
    const int32_t position =
        Db_getbp(&first, rfdm_addr, b.sg, b.ct, 1) == DB_AOK && first.point != 0 ? first.point : 0;
    struct ALARM_FIELD {
        uint8_t offset;
        uint16_t pnum;
        const char* label;
    };
    static constexpr ALARM_FIELD ALARMS[] = {
        {2, almd_case_hi_temp, "Hi case alarm  "},
        {4, almd_case_lo_temp, "Lo case alarm  "},
        {6, almd_prod_hi_temp, "Hi product alrm"},
        {8, almd_prod_lo_temp, "Lo product alrm"},
    };
    for (const ALARM_FIELD& a : ALARMS) {
        // The node's point only names a configuration slot; the temperature itself is read from
        // acfg_setpoint at that slot. Without a node the slot is 0 and the database is not read.
        const int32_t slot = position ? Db_getval(a.pnum, DB_IDX_POINT, position) : 0;
        // Slots 1 to 499 are accepted; 0, negative numbers and 500 upwards yield NO_ALARM_VALUE.
        const bool configured = slot >= 1 && slot < ALARM_SLOT_NONE_FROM;
        const int32_t v = configured ? f.temperature(Db_getfval(acfg_setpoint, slot), true) : NO_ALARM_VALUE;
        Rec_put(b, a.offset, 2, v, true, a.label);
    }
}

// 700: the light schedule by weekday, ON times from +2, OFF times from +16; a later schedule
// overwrites an earlier one.
constexpr int32_t WEEKDAYS = 7, LIGHT_SCHEDULES = 7;
// Seven two-byte ON times take offsets 2 to 15, so the OFF times begin at 16 and end at 29,
// matching the record length of 30.
constexpr int32_t ON_FIRST = 2, OFF_FIRST = 16;
void Lights(const REC_FAMILY&, REC_BUILD& b)
{
    // Days that no schedule names keep 0 for both times.
    int32_t on[WEEKDAYS] = {}, off[WEEKDAYS] = {};
    int32_t n = Rec_value(b, rfdm_lite_num_of_scheds);
    // Caps the stored count so that the loop reads schedule indexes 1 to 7 only; a zero or
    // negative count skips it.
    if (n > LIGHT_SCHEDULES)
        n = LIGHT_SCHEDULES;
    for (int32_t i = 1; i <= n; ++i) {
        const int32_t days = Rec_value(b, rfdm_lite_sched_days, i);
        for (int32_t d = 0; d < WEEKDAYS; ++d)
            if (days & (1 << d)) {
                // Bit 0 of the day mask is the first weekday slot. A mask of 0x41 sets days 0 and
                // 6, whose ON times go to offsets 2 and 14. ON and OFF are replaced together, so a
                // day's pair comes from one schedule.
                on[d] = Rec_minutes(Rec_value(b, rfdm_lite_sched_ontime, i));
                off[d] = Rec_minutes(Rec_value(b, rfdm_lite_sched_offtime, i));
            }
    }
    static constexpr const char* ON_LABEL[WEEKDAYS] = {"Lights 1 ON ", "Lights 2 ON ", "Lights 3 ON ", "Lights 4 ON ",
                                                       "Lights 5 ON ", "Lights 6 ON ", "Lights 7 ON "};
    static constexpr const char* OFF_LABEL[WEEKDAYS] = {"Lights 1 OFF", "Lights 2 OFF", "Lights 3 OFF", "Lights 4 OFF",
                                                        "Lights 5 OFF", "Lights 6 OFF", "Lights 7 OFF"};
    for (int32_t d = 0; d < WEEKDAYS; ++d) {
        Rec_put(b, ON_FIRST + 2 * d, 2, on[d], false, ON_LABEL[d]);
        Rec_put(b, OFF_FIRST + 2 * d, 2, off[d], false, OFF_LABEL[d]);
    }
}

// 800: the seven sensors' channels, then the type of each sensor on channels 1 to 5.
constexpr int32_t SENSORS = 7, CHANNEL_MAX = 5, OFFSET_SENSORS = 6;
void Channels(const REC_FAMILY&, REC_BUILD& b)
{
    static constexpr const char* CHANNEL_LABEL[SENSORS] = {"Product chnl  ", "Coil in chnl  ", "Coil out chnl ",
                                                           "Disch channel ", "Return channel", "Defrost chnl  ",
                                                           "Door channel  "};
    static constexpr const char* TYPE_LABEL[CHANNEL_MAX] = {"Channel 1 type", "Channel 2 type", "Channel 3 type",
                                                            "Channel 4 type", "Channel 5 type"};
    // Channel numbers go out as stored at offsets 2 to 8, even those outside 1 to 5.
    for (int32_t i = 1; i <= SENSORS; ++i)
        Rec_put(b, 1 + i, 1, Rec_value(b, rfdm_sensor_channel, i), false, CHANNEL_LABEL[i - 1]);
    for (int32_t i = 1; i <= SENSORS; ++i) {
        const int32_t c = Rec_value(b, rfdm_sensor_channel, i);
        // Types are placed by channel, not by sensor: sensor 3 on channel 2 puts its type at
        // offset 10. The range check keeps the offset within 9 to 13 and the label index within
        // its array.
        if (c >= 1 && c <= CHANNEL_MAX)
            Rec_put(b, 8 + c, 1, Rec_value(b, rfdm_sensor_type, i), false, TYPE_LABEL[c - 1]);
    }
}

// 820: the offsets of the sensors on channels 1 to 5 (differences).
void Offsets(const REC_FAMILY& f, REC_BUILD& b)
{
    static constexpr const char* LABEL[CHANNEL_MAX] = {"Channel 1 Offset", "Channel 2 Offset", "Channel 3 Offset",
                                                       "Channel 4 Offset", "Channel 5 Offset"};
    // Stops at sensor 6, so the seventh, labelled as the door channel, gets no offset.
    for (int32_t i = 1; i <= OFFSET_SENSORS; ++i) {
        // As with the types, the channel picks the place: channel 3 goes to offset 6. If two
        // sensors share a channel, the higher-numbered one is put last.
        const int32_t c = Rec_value(b, rfdm_sensor_channel, i);
        if (c >= 1 && c <= CHANNEL_MAX)
            Rec_put(b, 2 * c, 2, f.temperature(Rec_fvalue(b, rfdm_sensor_offset, i), false), true, LABEL[c - 1]);
    }
}

// Takes the row count from the array's type, so adding a row needs no second edit. The result is
// one byte, so a table must stay at 255 rows or fewer.
template <size_t N>
constexpr uint8_t Count(const REC_FIELD (&)[N])
{
    return static_cast<uint8_t>(N);
}

// Columns are record number, length in bytes, field table, row count and filling function. Lengths
// are written by hand, so a field added past the end needs a larger one. Records 700, 800 and 820
// have no table and rely on their function alone; 600 uses both.
constexpr REC_DEF DM_RECORDS[] = {
    {100, 16, R100, Count(R100), nullptr}, {200, 12, R200, Count(R200), nullptr},
    {300, 12, R300, Count(R300), nullptr}, {400, 26, R400, Count(R400), nullptr},
    {500, 12, R500, Count(R500), nullptr}, {600, 18, R600, Count(R600), Alarms},
    {700, 30, nullptr, 0, Lights},         {800, 14, nullptr, 0, Channels},
    {820, 12, nullptr, 0, Offsets},        {900, 20, R900, Count(R900), nullptr},
};

}  // namespace

const REC_FAMILY DM_FAMILY = {BDPT_KIND_DM,           rfdm_addr,      FPH_Dizavi_Zerozo,
                              DM_RECORDS,      static_cast<int32_t>(sizeof DM_RECORDS / sizeof DM_RECORDS[0]),
                              Dm_temperature,  "DM"};
