// The DC (RUZ) case controllers' initialisation download: eleven records (100 to 1100, message
// code 872) of the circuit's settings.  Temperatures are stored in tenths of a degree Fahrenheit
// and go as stored when the display unit is Fahrenheit, else in tenths of a degree Celsius.
#include <cstdint>
#include <cstring>

#include "db/dbget.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/nodekind.h"
#include "system/recinit.h"

namespace {

constexpr int32_t UNITS_FAHRENHEIT = 3;   // syst_mmiunits_temp
constexpr double TENTHS_FAHRENHEIT_ZERO = 320.0, FAHRENHEIT_PER_CELSIUS = 1.8;

// Decides both the conversion in Dc_temperature and the flag in record 1100, so a controller is
// told the same scale its values were converted to.
bool Sends_celsius() { return pv::syst_mmiunits_temp() != UNITS_FAHRENHEIT; }

// Absolute readings lose the 32 degrees before scaling, differences are only scaled. For Celsius
// an absolute 350 gives (350 - 320) / 1.8 = 16.67 and goes as 16, that is 1.6 degrees; a
// difference of 90 gives 50. The cast drops the fraction towards zero.
int32_t Dc_temperature(float f, bool absolute)
{
    double v = static_cast<double>(f);
    if (Sends_celsius())
        v = (absolute ? v - TENTHS_FAHRENHEIT_ZERO : v) / FAHRENHEIT_PER_CELSIUS;
    // The limits come before the cast, because converting a double outside the range of int32_t is
    // undefined in C++.
    if (v >= 2147483647.0)
        return INT32_MAX;
    if (v <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

// A row is byte offset, width, parameter, element, conversion and trace label. The labels are null
// in all DC tables, and DC_FAMILY has no trace name either.
constexpr REC_FIELD R100[] = {
    {2, 2, rfdc_cutin, 0, RC_TEMP_ABS, nullptr},           {4, 2, rfdc_cutout, 0, RC_TEMP_ABS, nullptr},
    {6, 2, rfdc_superheat, 0, RC_TEMP_ABS, nullptr},       {8, 2, rfdc_aux_temp_offset, 0, RC_TEMP_DIFF, nullptr},
    {10, 2, rfdc_suct_temp_offset, 0, RC_TEMP_DIFF, nullptr}, {12, 2, rfdc_eev_off_delta, 0, RC_TEMP_DIFF, nullptr},
    {14, 1, rfdc_min_off_time, 0, RC_INT, nullptr},
};
// Ends at byte 11; Group adds the suction group behind it at 12.
constexpr REC_FIELD R200[] = {
    {2, 1, rfdc_control_type, 0, RC_INT, nullptr},        {3, 1, rfdc_steps_per_second, 0, RC_INT, nullptr},
    {4, 1, rfdc_aux_refr_control, 0, RC_INT, nullptr},    {5, 1, rfdc_aux_relay_use, 0, RC_INT, nullptr},
    {6, 1, rfdc_interlock_case_off, 0, RC_INT, nullptr},  {7, 1, rfdc_interlock_refr_off, 0, RC_INT, nullptr},
    {8, 1, rfdc_interlock_fan_off, 0, RC_INT, nullptr},   {9, 1, rfdc_interlock_lights_on, 0, RC_INT, nullptr},
    {10, 1, rfdc_time_interlock, 0, RC_INT, nullptr},     {11, 1, rfdc_interlock_duration, 0, RC_INT, nullptr},
};
// Bytes 4 to 15 are left free for the start times that Starts writes; a field placed there would
// share its bytes with them.
constexpr REC_FIELD R400[] = {
    {2, 2, rfdc_term_temp, 0, RC_TEMP_ABS, nullptr},       {16, 2, rfdc_fan_start_setpoint, 0, RC_TEMP_ABS, nullptr},
    {18, 1, rfdc_min_time, 0, RC_INT, nullptr},            {19, 1, rfdc_max_time, 0, RC_INT, nullptr},
    {20, 1, rfdc_drip_down_delay, 0, RC_INT, nullptr},     {21, 1, rfdc_fan_start_delay, 0, RC_INT, nullptr},
    {22, 1, rfdc_term_type, 0, RC_INT, nullptr},           {23, 1, rfdc_refr_valve_in_defr, 0, RC_INT, nullptr},
    {24, 1, rfdc_fans_in_defr, 0, RC_INT, nullptr},        {25, 1, rfdc_lights_in_defr, 0, RC_INT, nullptr},
    {26, 1, rfdc_ash_in_defr, 0, RC_INT, nullptr},
};
constexpr REC_FIELD R500[] = {
    {2, 2, rfdc_high_setpoint, 0, RC_TEMP_ABS, nullptr},
    {4, 2, rfdc_low_setpoint, 0, RC_TEMP_ABS, nullptr},
    {6, 1, rfdc_ash_period, 0, RC_INT, nullptr},
};
constexpr REC_FIELD R600[] = {
    {2, 2, rfdc_case_high_setpoint, 0, RC_TEMP_ABS, nullptr}, {4, 2, rfdc_case_low_setpoint, 0, RC_TEMP_ABS, nullptr},
    {6, 1, rfdc_alarm_delay, 0, RC_INT, nullptr},             {7, 1, rfdc_lights_in_alarm, 0, RC_INT, nullptr},
    {8, 1, rfdc_ash_in_alarm, 0, RC_INT, nullptr},            {9, 1, rfdc_alarm_if_interlock, 0, RC_INT, nullptr},
};
// The seven on times come first, in bytes 2 to 15, then the seven off times in 16 to 29. The CT
// schedules differ: they alternate start and stop day by day.
constexpr REC_FIELD R700[] = {
    {2, 2, rfdc_on_time, 1, RC_TIME_OF_DAY, nullptr},   {4, 2, rfdc_on_time, 2, RC_TIME_OF_DAY, nullptr},
    {6, 2, rfdc_on_time, 3, RC_TIME_OF_DAY, nullptr},   {8, 2, rfdc_on_time, 4, RC_TIME_OF_DAY, nullptr},
    {10, 2, rfdc_on_time, 5, RC_TIME_OF_DAY, nullptr},  {12, 2, rfdc_on_time, 6, RC_TIME_OF_DAY, nullptr},
    {14, 2, rfdc_on_time, 7, RC_TIME_OF_DAY, nullptr},  {16, 2, rfdc_off_time, 1, RC_TIME_OF_DAY, nullptr},
    {18, 2, rfdc_off_time, 2, RC_TIME_OF_DAY, nullptr}, {20, 2, rfdc_off_time, 3, RC_TIME_OF_DAY, nullptr},
    {22, 2, rfdc_off_time, 4, RC_TIME_OF_DAY, nullptr}, {24, 2, rfdc_off_time, 5, RC_TIME_OF_DAY, nullptr},
    {26, 2, rfdc_off_time, 6, RC_TIME_OF_DAY, nullptr}, {28, 2, rfdc_off_time, 7, RC_TIME_OF_DAY, nullptr},
};

// 200: byte +12 the suction group.
constexpr int32_t SUCTION_GROUP_OFFSET = 12;
void Group(const REC_FAMILY&, REC_BUILD& b) { Rec_put(b, SUCTION_GROUP_OFFSET, 1, b.sg, false, nullptr); }

// 300: the first 16 characters of the node's name.
constexpr int32_t NAME_OFFSET = 2, NAME_CHARS = 16;
void Name(const REC_FAMILY&, REC_BUILD& b)
{
    // Without a point there is no name to look up, and the name's bytes stay as they are. Points
    // count from 1, the pv element from 0.
    if (b.point < 1)
        return;
    const char* name = pv::octl_name(b.point - 1);
    // No NUL is added: a name of 16 characters or more fills bytes 2 to 17 without an end mark,
    // and a shorter one writes only its own characters.
    const size_t n = strnlen(name, NAME_CHARS);
    std::memcpy(b.buf + NAME_OFFSET, name, n);
}

// 400: the six defrost start times as minutes, those beyond the circuit's defrost count 0.
constexpr int32_t DEFROST_STARTS = 6, STARTS_OFFSET = 4;
void Starts(const REC_FAMILY&, REC_BUILD& b)
{
    const int32_t defrosts = Rec_value(b, rfdm_num_of_defr);
    // The comparison keeps values still stored for unused starts from being sent. With 4 defrosts,
    // starts 1 to 4 go to bytes 4, 6, 8 and 10, and bytes 12 and 14 get 0.
    for (int32_t i = 1; i <= DEFROST_STARTS; ++i)
        Rec_put(b, STARTS_OFFSET + 2 * (i - 1), 2, i <= defrosts ? Rec_minutes(Rec_value(b, rfdc_start_time, i)) : 0,
                false, nullptr);
}

// 800: the eighteen sensor channels; byte +20 the control sensors as bits 0 to 3.
constexpr int32_t CHANNELS = 18, CONTROL_SENSORS = 4, CONTROL_OFFSET = 20;
void Channels(const REC_FAMILY&, REC_BUILD& b)
{
    // Channel i goes to byte 1 + i, so the eighteen fill 2 to 19 and leave byte 20 for the control
    // bits.
    for (int32_t i = 1; i <= CHANNELS; ++i)
        Rec_put(b, 1 + i, 1, Rec_value(b, rfdc_sensor_channel, i), false, nullptr);
    int32_t bits = 0;
    // Sensor i + 1 sets bit i, whatever its nonzero value: sensors 1 and 3 give 1 + 4 = 5.
    for (int32_t i = 0; i < CONTROL_SENSORS; ++i)
        if (Rec_value(b, rfdc_is_control, i + 1) != 0)
            bits |= 1 << i;
    Rec_put(b, CONTROL_OFFSET, 1, bits, false, nullptr);
}

// 900 and 1000: the eleven inputs' types and offsets.
constexpr int32_t INPUTS = 11;
void Types(const REC_FAMILY&, REC_BUILD& b)
{
    // One byte each, so the eleven types take bytes 2 to 12 of the 14-byte record.
    for (int32_t i = 1; i <= INPUTS; ++i)
        Rec_put(b, 1 + i, 1, Rec_value(b, rfdc_sensor_type, i), false, nullptr);
}
void Offsets(const REC_FAMILY& f, REC_BUILD& b)
{
    // The false marks an offset as a difference, so no 32 degrees are taken off: for Celsius a
    // stored 18 goes as 10. At two bytes each the last one lies at 22, which ends the record at 24
    // bytes.
    for (int32_t i = 1; i <= INPUTS; ++i)
        Rec_put(b, 2 * i, 2, f.temperature(Rec_fvalue(b, rfdc_channel_offset, i), false), true, nullptr);
}

// 1100: the controller-wide send and receive times and the unit of the temperatures.
void Times(const REC_FAMILY&, REC_BUILD& b)
{
    // Read without an index, so these times are the same for every circuit. This one is fetched as
    // a float and loses its fraction in the cast.
    Rec_put(b, 2, 2, static_cast<int32_t>(Db_getfval(rfdc_min_send_time)), false, nullptr);
    Rec_put(b, 4, 2, Db_getval(rfdc_max_send_time), false, nullptr);
    Rec_put(b, 6, 2, Db_getval(rfdc_max_recv_time), false, nullptr);
    // 1 when the temperatures go out in Celsius, 0 for Fahrenheit.
    Rec_put(b, 8, 1, Sends_celsius() ? 1 : 0, false, nullptr);
}

template <size_t N>
constexpr uint8_t Count(const REC_FIELD (&)[N])
{
    return static_cast<uint8_t>(N);
}

// A row is number, size, field table with its count, and builder. Records 200 and 400 use both a
// table and a builder, which must write different bytes. The size has to reach past the last
// field: in record 400 that is byte 26, within 28.
constexpr REC_DEF DC_RECORDS[] = {
    {100, 16, R100, Count(R100), nullptr}, {200, 14, R200, Count(R200), Group},
    {300, 24, nullptr, 0, Name},           {400, 28, R400, Count(R400), Starts},
    {500, 8, R500, Count(R500), nullptr},  {600, 10, R600, Count(R600), nullptr},
    {700, 30, R700, Count(R700), nullptr}, {800, 22, nullptr, 0, Channels},
    {900, 14, nullptr, 0, Types},          {1000, 24, nullptr, 0, Offsets},
    {1100, 10, nullptr, 0, Times},
};

}  // namespace

// The count is derived from the table, so an added row is included without a change here. The null
// at the end stands where the CT family has its trace name.
const REC_FAMILY DC_FAMILY = {BDPT_KIND_DC,          rfdc_addr,      FPH_RUZ,
                              DC_RECORDS,     static_cast<int32_t>(sizeof DC_RECORDS / sizeof DC_RECORDS[0]),
                              Dc_temperature, nullptr};
