/*
 * Turns stored controller and lighting values into what the current field shows: times, targets
 * with their night set-back, flags, dimmer limits and readings. Each member returns at once
 * without a current field and leaves its result in field_value. Members that adjust a value call
 * Get_mmi_fld first and then change what it stored, so that order matters. Nothing is kept here
 * from one call to the next.
 */
#include "screens/hvac/get_hvac_values.h"

#include <cstdio>
#include <cstring>

#include "Mmi/phrases.h"
#include "control/lite/lighting_timers.h"
#include "db/dbtypes.h"
#include "db/dbunits.h"
#include "db_gen/pv.h"
#include "kernel/text.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/common/get_generic.h"
#include "screens/common/getcommon.h"

namespace {

constexpr int32_t LINE = 96;
constexpr int32_t NAME_SIZE = 48;
// The raw value of a 16-bit timer that is not running; Get_timer shows it as 0.
constexpr uint16_t TIMER16_STOPPED = 0xffff;

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

void Hours_minutes(int32_t seconds)
{
    char text[LINE];
    // Leftover seconds are dropped: 3725 seconds show as "1:02".
    Format_text(text, sizeof text, "%d:%02d", seconds / 3600, seconds % 3600 / 60);
    Fv_text_kind(text);
}

// The night set-back of the selected unit's dehumidification is in force.
bool Dehum_setback()
{
    const int32_t ah = cur_dim[DK_AH];
    // All three must hold: no manager override, the set-back enabled for this unit, and the night
    // status on.
    return Db_getval(hvac_manager_override, ah) == 0 && Db_getval(hvdh_nsetbk_enable, ah) != 0 && pv::wkrt_night_setback_status() != 0;
}

void Add_to_value(double add)
{
    // An integer field takes only the whole part of the amount.
    if ((field_value.mmi_fld_kind & FV_KIND_CLASS) == FV_INT)
        field_value.mmi_fld_value.i += static_cast<int32_t>(add);
    else
        field_value.mmi_fld_value.d += add;
}

}  // namespace

void Get_RTC_elapse_filter()
{
    if (global_v_fld)
        Hours_minutes(pv::wkrt_filter_timer_total());
}

void Get_RTC_runtime_filter()
{
    if (global_v_fld)
        Hours_minutes(pv::wkrt_filter_timer_runtime());
}

void Get_RTC_dehum_nsbk_ofs()
{
    // The stored value is in tenths and the division drops the remainder, so 55 shows as 5.
    if (global_v_fld)
        Fv_int(pv::wkrt_dehum_night_setback() / 10, 0);
}

void Get_RTC_dehum_target_RH()
{
    if (!global_v_fld)
        return;
    Get_mmi_fld();
    if (Dehum_setback())
        Add_to_value(Db_getval(hvdh_humid_nsetbk_offset, cur_dim[DK_AH]));
}

void Get_RTC_dehum_target_DP()
{
    if (!global_v_fld)
        return;
    Get_mmi_fld();
    // The dew point offset is a temperature and is converted to the display unit; the humidity
    // offset above is added as stored.
    if (Dehum_setback())
        Add_to_value(Units_to_display_d(Db_getfval(hvdh_dewpt_nsetbk_offset, cur_dim[DK_AH]), DBT_F2DEGFD));
}

void Get_rtc_damper_lockout()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    // Rows 1, 2 and 3 test bits 0x1, 0x2 and 0x4. Any other row, 0 included, tests 0x8.
    static constexpr int32_t BITS[] = {0x8, 0x1, 0x2, 0x4};
    const int32_t r = Field_ordinal();
    const int32_t bit = In(r, 1, 3) ? BITS[r] : BITS[0];
    Fv_int((Db_getval(f->pnum, DB_IDX_VECTOR, cur_dim) & bit) != 0 ? 1 : 0, 0);
}

void Get_override_dimmer()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    const int32_t v = Db_getval(f->pnum, DB_IDX_VECTOR, cur_dim);
    // The number stays in the field beside the text, which is the dimmer's name or the word for
    // none when it is 0.
    Fv_int(v, 0);
    if (v == 0) {
        Fv_text(Phrase_text(FPH_None));
        return;
    }
    char name[NAME_SIZE] = {};
    Db_gets(name, anlg_name, lite_dimmer, v);
    Fv_text(name);
}

void Get_timer()
{
    if (!global_v_fld)
        return;
    Get_mmi_fld();
    const uint32_t raw = static_cast<uint32_t>(field_value.mmi_fld_value.i);
    const uint32_t seconds = raw == TIMER16_STOPPED ? 0 : raw;
    // Rounds up to whole minutes: 1 to 60 seconds give 1, 61 give 2, and 0 stays 0. The sum is
    // done in 64 bits so that adding 59 cannot wrap.
    Fv_int(static_cast<int32_t>((static_cast<uint64_t>(seconds) + 59) / 60), 0);
}

void Get_dimmer_limit()
{
    if (!global_v_fld)
        return;
    constexpr int32_t VALUE_TYPE_INVERSE = 92, VALUE_TYPE_HALF = 93;
    const int32_t row = Field_ordinal();
    const int32_t pnum = row == 1 ? lite_dimmer_max_output : row == 2 ? lite_dimr_max_out_in_nsb : lite_dimmer_min_output;
    const double x = Db_getval(pnum, DB_IDX_VECTOR, cur_dim);
    const int32_t t = Db_getval(anlg_value_type, lite_dimmer, DB_IDX_VECTOR, cur_dim);
    // A stored 30 becomes 10 - 3 = 7.0 for the inverse type, 1.5 for the half type and 3.0 for the
    // others.
    const double v = t == VALUE_TYPE_INVERSE ? 10 - x / 10 : t == VALUE_TYPE_HALF ? x * 5 / 100 : x / 10;
    char text[LINE];
    Format_text(text, sizeof text, "%0.1f", v);
    Fv_text_kind(text);
    // Keeps the unrounded number next to the text with one decimal.
    field_value.mmi_fld_value.d = v;
}

void Get_lighting_timeout()
{
    if (!global_v_fld)
        return;
    constexpr int32_t STATUS_TIMED_ON = 9, STATUS_OVERRIDE = 4, STATUS_DELAY = 14;
    const int32_t z = cur_dim[DK_LZ];
    int64_t left = 0;
    switch (Db_getval(lite_zone_status, z)) {
    // Widened before subtracting, so the difference cannot overflow. A stop time already past
    // gives a negative result, which is raised to 0 below.
    case STATUS_TIMED_ON: left = static_cast<int64_t>(Db_getval(lite_timed_on_stop, z)) - pv::syst_current_tot_sec(); break;
    case STATUS_OVERRIDE: left = Lite_zone_timer_left(z, 0); break;
    case STATUS_DELAY: left = Lite_zone_timer_left(z, 1); break;
    // A zone in no timed state shows 00:00:00.
    default: break;
    }
    if (left < 0)
        left = 0;
    char text[LINE];
    Format_text(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(left / 3600), static_cast<long long>(left % 3600 / 60),
                static_cast<long long>(left % 60));
    Fv_text_kind(text);
}

void Get_carrier_status()
{
    if (!global_v_fld)
        return;
    constexpr double NO_READING = 3276;
    Get_mmi_fld_ignoring_override();
    // Other rows keep the value just read, without the text made below.
    if (!In(Field_ordinal(), 1, 12))
        return;
    const double v = (field_value.mmi_fld_kind & FV_KIND_CLASS) == FV_INT ? field_value.mmi_fld_value.i : field_value.mmi_fld_value.d;
    char text[LINE];
    // A value of 3276 or more is shown as not available rather than as a number.
    if (v >= NO_READING)
        Format_text(text, sizeof text, "%s", Phrase_text(FPH_N_A));
    else
        Format_text(text, sizeof text, "%5.1f", v);
    Fv_text(text);
}
