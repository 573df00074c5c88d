/*
 * Fills the screen field being drawn with text, numbers or bar data taken from the database and
 * from the raw bytes that nodes report. A getter gives up at once when global_v_fld is null;
 * otherwise cur_dim supplies the selected unit, group or zone, and the field ordinal or list row
 * picks the item. Results go out through the Fv_ calls or, for bars, through the shared bar
 * variables that go with text_artwork. The HVAC getters first turn the unit into a node slot with
 * Ct_node; slots count from 1, so the record arrays are read at node - 1. Several getters write a
 * default first, so that an early return leaves it on the screen.
 */
#include "screens/refr/get_devuz.h"

#include <algorithm>
#include <cstring>

#include "Mmi/drawtext.h"
#include "Mmi/lcd/lcdbox.h"
#include "Mmi/lcd/lcdgraph.h"
#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "Mmi/scrstack.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbtypes.h"
#include "db/dbunits.h"
#include "db_gen/param_values.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "kernel/text.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/common/evaplist.h"
#include "format/value_formats.h"
#include "screens/common/getcommon.h"
#include "screens/common/members.h"
#include "screens_gen/cond_members.h"

namespace {

constexpr int32_t LINE = 96;
constexpr int32_t NAME_SIZE = 48;
constexpr int32_t DM_UPDATE_SIZE = 22;
// A temperature word with this value carries no reading; without the test in
// Get_DEVUZ_current_temps it would print as 3276.7 degrees.
constexpr int32_t CT_TEMP_NONE = 0x7fff;
constexpr int32_t CT_OUTPUTS = 24;   // three bytes of output bits
constexpr const char* NO_NODE_TEXT = "*    ";
constexpr int32_t MINUTES_PER_DAY = 1440;
constexpr MMI_ID SCREEN_LIGHT_PANEL_NODES = SCN_09_0431;
constexpr MMI_ID SCREEN_LIGHT_PANELS_1 = SCN_03_0113, SCREEN_LIGHT_PANELS_2 = SCN_03_0313;
constexpr int32_t NODE_KIND_LP = Bdpt_kind_number(BDPT_KIND_LP);

// Flags of the VuzorEZEZ status (bytes 2-4).
constexpr int32_t MODE_COOL = 0x1 | 0x2, MODE_DEHUMIDIFY = 0x4, MODE_HEAT = 0x8 | 0x10, MODE_FAN = 0x20,
                  MODE_HR_FLUSH = 0x2000;
// Alarm flags (byte 20).
constexpr int32_t ALARM_HIGH = 0x1, ALARM_LOW = 0x2, ALARM_AIRFLOW = 0x4, ALARM_PHASE = 0x8, ALARM_INVERTER = 0x10,
                  ALARM_FIRE = 0x20;
// Byte offsets into the status record. The mode is a 24-bit number, low byte first. ST_ON,
// ST_OVR_ACTIVE, ST_OVR_ON and ST_FORCED each begin a three-byte map with one bit per output,
// which is why they lie 3 apart; Bit_of reads them.
constexpr int32_t ST_MODE = 2, ST_ON = 6, ST_OVR_ACTIVE = 9, ST_OVR_ON = 12, ST_FORCED = 15, ST_NUM1 = 18, ST_NUM2 = 19,
                  ST_ALARMS = 20;

// Both ends count as inside. Index checks lean on this, as with 1 to NODE_SLOTS before a slot
// minus one is used as an index.
bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// Words are stored low byte first: bytes 0x2C, 0x01 give 300. S16 reads the same bytes as signed,
// so 0xFF9C becomes -100. The offset is in bytes, so callers double a word number.
int32_t U16(const uint8_t* r, int32_t at) { return r[at] | r[at + 1] << 8; }
int32_t S16(const uint8_t* r, int32_t at) { return static_cast<int16_t>(U16(r, at)); }

// A failed read counts as off, so an input that cannot be read does not by itself bring up the
// fire or phase-loss text.
bool Input_on(int32_t pnum, int32_t ah)
{
    uint8_t v = 0;
    return Db_cgetb(&v, digi_current_value, pnum, ah) != 0 && v != 0;
}

// The VuzorEZEZ node (position 1-120) of HVAC unit ah; 0 without one.
int32_t Ct_node(int32_t ah)
{
    BDPT_REC rec{};
    // Db_getbp reports success as 0, while a nonzero result of Db_cgetb means that a value was
    // read. The range test on the point also covers the callers, which use the result minus one as
    // an index.
    if (Db_getbp(&rec, hvac_ct_addr, ah) != 0 || rec.node == 0 || !In(rec.point, 1, NODE_SLOTS))
        return 0;
    return rec.point;
}

// The field's text starts as `mark`; the VuzorEZEZ node of the selected HVAC unit, 0 without a
// field or a node.
int32_t Marked_ct_node(const char* mark)
{
    if (!global_v_fld)
        return 0;
    // The mark is set before the lookup, so a unit without a node keeps it and the caller can
    // simply return on 0.
    Fv_text_kind(mark);
    return Ct_node(cur_dim[DK_AH]);
}

// Output b sits in byte base + b / 8 at bit b % 8: output 13 in the ST_ON map is byte 7, bit 5. A
// number outside 0 to 23 reads as clear without touching the record, which covers a field ordinal
// of 0 giving b = -1.
bool Bit_of(const uint8_t* r, int32_t base, int32_t b) { return In(b, 0, CT_OUTPUTS - 1) && ((r[base + b / 8] >> (b % 8)) & 1); }

// The value is in tenths: 725 is 72.5 before the conversion to display units. Missing markers must
// be sorted out by the caller, since this prints whatever number it gets.
void Temp_text(char* out, size_t size, int32_t v)
{
    Format_text(out, size, "%4.1f", Units_to_display(static_cast<float>(v / 10.0), DBT_F2DEGF));
}

// The schedule slot of the row (0-based) and its list element (1-based).
int32_t Slot() { return List_row0(); }

// Bars of one schedule: start hhmm (or minutes) and a stop after it.
struct BARS {
    int32_t count = 0;
    // Writes straight into the shared bar arrays, so a new BARS starts at slot 0 and overwrites
    // the previous schedule. Bars beyond BAR_SCHED_MAX are dropped. The count stays local until
    // Get_schedule_bar publishes it.
    void add(int32_t start, int32_t stop)
    {
        if (count >= BAR_SCHED_MAX)
            return;
        bar_sched_start[count] = start;
        bar_sched_stop[count] = stop;
        ++count;
    }
};

// The clock time is a decimal number: 1430 gives 14 * 60 + 30 = 870 minutes after midnight.
int32_t Hhmm_minutes(int32_t hhmm) { return hhmm / 100 * 60 + hhmm % 100; }

// The enable setting is tested first, so the input is not read when the feature is off; a failed
// read means not active.
bool Dual_temp_active(int32_t g, int32_t c)
{
    uint8_t v = 0;
    return Db_getval(rfct_dual_temp_enable, g, c) != 0 && Db_cgetb(&v, digi_current_value, rfct_dual_temp, g, c) != 0 && v != 0;
}

// Adds one bar per scheduled defrost of circuit c in group g, in minutes of the day. Controller
// types keep their times in different parameters and have their own length rules, hence a branch
// for each; an unlisted type leaves the list empty. A stop is not wrapped at midnight: a start of
// 2330 with 45 minutes gives 1410 to 1455.
void Schedule_bars(BARS* bars, int32_t g, int32_t c)
{
    constexpr int32_t PLAIN_SCHEDULES = 12, SP_SCHEDULES = 12, RUZ_SCHEDULES = 6, GN_SCHEDULES = 12;
    constexpr int32_t GSP_DEFROST_FIRST = 4, GSP_DEFROST_LAST = 5;
    constexpr int32_t GN_BAR_MINUTES = 20;
    switch (Db_getval_of<rfct_type>(g, c)) {
    case RFCT_TYPE_OWN_SENSORS: {
        const int32_t n = std::min(Db_getval(rfct_defr_num_per_day, g, c), PLAIN_SCHEDULES);
        // The alternate interval replaces the normal one while the dual-temperature input is on.
        // The pump-out and equalize intervals lengthen the bar just where they are enabled.
        int32_t length = Db_getval(Dual_temp_active(g, c) ? rfct_alt_defr_interval : rfct_defr_interval, g, c);
        if (Db_getval(rfct_pump_out_enabl, g, c) != 0)
            length += Db_getval(rfct_defr_pump_out_interval, g, c);
        if (Db_getval(rfct_equalize_enabl, g, c) != 0)
            length += Db_getval(rfct_defr_equalize_interval, g, c);
        const int32_t drip = Db_getval(rfct_defr_dripdown_interval, g, c);
        for (int32_t i = 1; i <= n; ++i) {
            const int32_t start = Hhmm_minutes(Db_getval(rfct_defr_start_time, g, c, i));
            // The drip time is divided by 60 while the other parts are added as they are, and a
            // partial minute is lost: start 360, length 30 and drip 150 give a bar from 360 to
            // 392.
            bars->add(start, start + length + drip / 60);
        }
        return;
    }
    case RFCT_TYPE_N59X_CASE_CTRL: {
        const int32_t n = std::min(Db_getval(rf59_defr_num_per_day_sp, g, c), SP_SCHEDULES);
        const int32_t duration = Db_getval(rf59_defr_duration_sp, g, c);
        for (int32_t i = 1; i <= n; ++i) {
            const int32_t start = Hhmm_minutes(Db_getval(rf59_defr_start_time_sp, g, c, i));
            bars->add(start, start + duration);
        }
        return;
    }
    case RFCT_TYPE_DERU: {
        const int32_t n = std::min(Db_getval(rfdm_num_of_defr, g, c), BAR_SCHED_MAX);
        // The count is also the divisor below, so zero or less must leave before MINUTES_PER_DAY /
        // n.
        if (n <= 0)
            return;
        const int32_t length = Db_getval(rf59_defr_duration_sp, g, c) + Db_getval(rfdm_drip_fan_delay, g, c, 1);
        int32_t start = Hhmm_minutes(Db_getval(rfct_defr_start_time, g, c, 1));
        for (int32_t i = 1; i <= n; ++i) {
            bars->add(start, start + length);
            // Only the first start is read; the others are spread evenly and wrap at midnight.
            // With n = 4 and a first start of 1200 the bars begin at 720, 1080, 0 and 360.
            start = (start + MINUTES_PER_DAY / n) % MINUTES_PER_DAY;
        }
        return;
    }
    case RFCT_TYPE_RUZ: {
        const int32_t n = std::min(Db_getval(rfdm_num_of_defr, g, c), RUZ_SCHEDULES);
        const int32_t length = Db_getval(rfdc_max_time, g, c) + Db_getval(rfdc_drip_down_delay, g, c);
        for (int32_t i = 1; i <= n; ++i) {
            const int32_t start = Hhmm_minutes(Db_getval(rfdc_start_time, g, c, i));
            bars->add(start, start + length);
        }
        return;
    }
    case RFCT_TYPE_GENERIC: {
        BDPT_REC rec{};
        // A generic circuit follows the schedule assigned to the node of its first case, so
        // without that node there are no bars.
        if (Db_getbp(&rec, rfgn_addr, g, c, 1) != 0 || !In(rec.point, 1, NODE_SLOTS))
            return;
        const int32_t sched = pv::octl_gsp_defrost(rec.point - 1);
        const int32_t usage = Db_getval(gsp_usage, sched);
        if (sched == 0 || !In(usage, GSP_DEFROST_FIRST, GSP_DEFROST_LAST))
            return;
        const int32_t n = std::min(Db_getval(gsp_sched_num, sched), GN_SCHEDULES);
        for (int32_t i = 1; i <= n; ++i) {
            const int32_t start = Hhmm_minutes(Db_getval(gsp_sched_ontime, sched, i));
            // Only on-times are read from this schedule, so the bar has a fixed width and does not
            // tell how long the defrost runs.
            bars->add(start, start + GN_BAR_MINUTES);
        }
        return;
    }
    default: return;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Defrost module and VuzorEZEZ rows.

void Get_DERU_service()
{
    if (!global_v_fld)
        return;
    // Zero is the answer for a row without an entry, a readable address or a node, so it is set
    // before those tests.
    Fv_int(0, 0);
    const EVAP_ENTRY* en = Current_evap_entry();
    BDPT_REC rec{};
    // The order matters: the entry must exist before its type is read, must not be the end marker
    // before its indices are used, and Db_getbp must succeed before rec is examined.
    if (!en || en->type == EVAP_LIST_END || Db_getbp(&rec, rfdm_addr, en->sg, en->ct, en->ca) != 0 || rec.node == 0 ||
        !In(rec.point, 1, NODE_SLOTS))
        return;
    // The copy holds bytes 0 to 21, so 21 is the last offset the cases below may read.
    uint8_t r[DM_UPDATE_SIZE];
    std::memcpy(r, pv::octl_dm_update_value(rec.point - 1), sizeof r);
    // Turns a flag byte into one of three values: 0 stays 0, exactly 0x80 gives 2, and anything
    // else gives 1, so 0x81 gives 1 as well.
    const auto state = [](uint8_t b) { return b == 0 ? 0 : b == 0x80 ? 2 : 1; };
    switch (Field_ordinal()) {
    case 2: Fv_int(state(r[11]), 0); return;
    case 3: Fv_int(state(r[12]), 0); return;
    case 4: Fv_int(state(r[20]), 0); return;
    case 5: Fv_int(state(r[13]), 0); return;
    case 7: Fv_int(state(r[14]), 0); return;
    case 8: Fv_int(U16(r, 18), 0); return;
    case 9: Fv_int(r[9], 0); return;
    case 10: Fv_int(r[21], 0); return;
    default: return;
    }
}

// The field ordinal picks mode, alarm or one of the numbers. An ordinal not handled returns before
// Fv_text, so the question mark set by Marked_ct_node stays.
void Get_DEVUZ_current_status()
{
    const int32_t ah = cur_dim[DK_AH];
    const int32_t node = Marked_ct_node("?");
    if (!node)
        return;
    const uint8_t* r = pv::hvac_ct_nvostatus(node - 1);
    const int32_t mode = r[ST_MODE] | r[ST_MODE + 1] << 8 | r[ST_MODE + 2] << 16;
    const int32_t alarms = r[ST_ALARMS];
    char text[LINE];
    switch (Field_ordinal()) {
    case 1: {
        MMI_ID p = FPH_Off;
        // Several mode bits can be set together, so the order of the tests decides the phrase: a
        // mode of 0x5 has a cooling bit and the dehumidify bit and reads as dehumidify.
        if (mode & MODE_DEHUMIDIFY)
            p = FPH_Dehumidify;
        else if (mode & MODE_COOL)
            p = FPH_Cooling;
        else if (mode & MODE_HEAT)
            p = FPH_Heat;
        else if (mode & MODE_FAN)
            p = FPH_Fan;
        else if (mode & MODE_HR_FLUSH)
            p = FPH_HR_flush;
        Format_text(text, sizeof text, "%s", Phrase_text(p));
        break;
    }
    case 2: {
        MMI_ID p = FPH_None;
        // One alarm is shown, the first that matches in this order. Fire and phase loss can also
        // come from the unit's monitor inputs, but only where the matching shutdown is enabled;
        // they then show even if the node has not set its own bit.
        if ((alarms & ALARM_FIRE) || (Db_getval(hvfn_shtdwn_on_fire_alarm, ah) != 0 && Input_on(hvac_mntr_fire, ah)))
            p = FPH_Fire;
        else if ((alarms & ALARM_PHASE) || (Db_getval(hvac_shtdwn_phloss_enabl, ah) != 0 && Input_on(hvac_mntr_phloss, ah)))
            p = FPH_Phase_Loss;
        else if (alarms & ALARM_AIRFLOW)
            p = FPH_No_Airflow;
        else if (alarms & ALARM_HIGH)
            p = FPH_High_Temp;
        else if (alarms & ALARM_LOW)
            p = FPH_Low_Temp;
        else if (alarms & ALARM_INVERTER)
            p = FPH_Inv_Fault;
        Format_text(text, sizeof text, "%s", Phrase_text(p));
        break;
    }
    case 3: Format_text(text, sizeof text, "%d", U16(r, 0)); break;
    // The top bit is not part of the number: 0x83 shows as 3.
    case 8: Format_text(text, sizeof text, "%d", r[ST_NUM1] & 0x7f); break;
    case 9: Format_text(text, sizeof text, "%d", r[ST_NUM2] & 0x7f); break;
    default: return;
    }
    Fv_text(text);
}

// Gives 3 for a forced output, 1 or 2 for one overridden on or off, and 0 for no override or no
// node. Forced is tested first and hides an override on the same output.
void Get_DEVUZ_output_override()
{
    if (!global_v_fld)
        return;
    Fv_int(0, 0);
    const int32_t node = Ct_node(cur_dim[DK_AH]);
    if (!node)
        return;
    const uint8_t* r = pv::hvac_ct_nvostatus(node - 1);
    const int32_t b = Field_ordinal() - 1;
    if (Bit_of(r, ST_FORCED, b))
        Fv_int(3, 0);
    else if (Bit_of(r, ST_OVR_ACTIVE, b))
        Fv_int(Bit_of(r, ST_OVR_ON, b) ? 1 : 2, 0);
}

// Shows one output as a short code: O when forced or overridden, f or a stage number when on, k
// when locked out and a dash when off. An ordinal outside 1 to 24 keeps the question mark.
void Get_DEVUZ_output_status()
{
    if (!global_v_fld)
        return;
    const int32_t node = Ct_node(cur_dim[DK_AH]);
    if (!node) {
        Fv_text_kind("");
        return;
    }
    Fv_text_kind("?");
    const uint8_t* r = pv::hvac_ct_nvostatus(node - 1);
    const int32_t b = Field_ordinal() - 1;
    if (!In(b, 0, CT_OUTPUTS - 1))
        return;
    const int32_t mode = r[ST_MODE] | r[ST_MODE + 1] << 8 | r[ST_MODE + 2] << 16;
    char text[LINE];
    if (Bit_of(r, ST_FORCED, b) || Bit_of(r, ST_OVR_ACTIVE, b)) {
        Format_text(text, sizeof text, "O");
    } else if (Bit_of(r, ST_ON, b)) {
        if (In(b, 13, 16) && (mode & MODE_HR_FLUSH))
            Format_text(text, sizeof text, "f");
        else {
            // Stages restart at 1 in each group of outputs, 1-6, 7-12, 13-16, 17-20 and 21-22: b =
            // 9 is stage 3 and b = 18 is stage 2. Output 0 stands alone and shows 1.
            const int32_t stage = b == 0 ? 1 : b <= 6 ? b : b <= 12 ? b - 6 : b <= 16 ? b - 12 : b <= 20 ? b - 16 : b <= 22 ? b - 20 : b & 7;
            Format_text(text, sizeof text, "%d", stage);
        }
    } else {
        // The groups up to output 20 each have a lockout bit in the mode; outputs above that have
        // none and show a dash whenever they are off. The group bounds must stay in step with
        // those of the stage rule.
        const int32_t lockout = b == 0 ? 0x40 : b <= 6 ? 0x80 : b <= 12 ? 0x100 : b <= 16 ? 0x200 : b <= 20 ? 0x400 : 0;
        Format_text(text, sizeof text, "%s", lockout && (mode & lockout) ? "k" : "-");
    }
    Fv_text(text);
}

void Get_DEVUZ_current_temps()
{
    const int32_t node = Marked_ct_node("*");
    if (!node)
        return;
    int32_t word = -1;
    // Ordinals do not follow the word order of the record, so they are mapped one by one: ordinal
    // 13 is word 4, read at byte 8. An ordinal not listed keeps the asterisk.
    switch (Field_ordinal()) {
    case 2: word = 3; break;
    case 7: word = 6; break;
    case 12: word = 1; break;
    case 13: word = 4; break;
    case 14: word = 2; break;
    case 41: word = 0; break;
    default: return;
    }
    const int32_t v = S16(pv::hvac_ct_nvotemps(node - 1), 2 * word);
    char text[LINE];
    if (v == CT_TEMP_NONE)
        Format_text(text, sizeof text, "%s", Phrase_text(FPH_n_a));
    else
        Temp_text(text, sizeof text, v);
    Fv_text(text);
}

void Get_DEVUZ_channel_type()
{
    if (!global_v_fld)
        return;
    // The row is first turned into a channel number. Channel 0 means that none serves the row, and
    // the type is then 0 without a second lookup.
    const int32_t c = Db_getval(hvac_ct_chan_for_cfg_type, DB_IDX_VECTOR_NTH, cur_dim, Field_ordinal());
    Fv_int(c != 0 ? Db_getval(hvac_ct_channel_type, cur_dim[DK_AH], c) : 0, 0);
}

void Get_DEVUZ_current_channels()
{
    const int32_t node = Marked_ct_node("*");
    if (!node)
        return;
    constexpr int32_t TEMP_HIGHEST = 1500, TEMP_LOWEST = -400;
    static constexpr uint8_t CONTACT_BIT[] = {0x1, 0x2, 0x8, 0x4, 0x10};   // rows 15 to 19
    const uint8_t* r = pv::hvac_ct_nvochanvals(node - 1);
    const int32_t row = Field_ordinal();
    char text[LINE] = {};
    int32_t v = 0;
    bool temperature = false;
    // Rows 1 to 11 are words 0 to 10 of the record, so row 4 is read at byte 6.
    if (In(row, 1, 11)) {
        v = S16(r, 2 * (row - 1));
        temperature = true;
    } else if (row == 13 || row == 14) {
        // The channel type selects between two pairs of words. Text written here stands only if
        // the temperature step below does not replace it.
        const bool dew_point = Devuz_dp_channel_type() & 1;
        if (dew_point) {
            v = S16(r, row == 13 ? 22 : 24);
        } else {
            v = S16(r, row == 13 ? 26 : 28);
            Format_text(text, sizeof text, "%d", v / 10);
        }
        temperature = !(Devuz_rh_channel_type() & 1);
    } else if (In(row, 15, 19)) {
        // The contact bits are not in row order, row 17 testing 0x8 and row 18 testing 0x4, so the
        // table is needed. A set bit means open.
        Format_text(text, sizeof text, "%s", Phrase_text(r[30] & CONTACT_BIT[row - 15] ? FPH_Open : FPH_Closed));
    } else {
        return;
    }
    if (temperature) {
        // The limits are stored tenths, -40.0 to 150.0, and are checked before conversion. They
        // also catch the marker 0x7fff.
        if (v > TEMP_HIGHEST || v < TEMP_LOWEST)
            Format_text(text, sizeof text, "%s", Phrase_text(FPH_n_a));
        else
            Temp_text(text, sizeof text, v);
    }
    if (text[0])
        Fv_text(text);
}

void Get_DEVUZ_channel_offsets()
{
    if (!global_v_fld)
        return;
    const int32_t row = Field_ordinal();
    const int32_t ah = cur_dim[DK_AH];
    const int32_t c = Db_getval(hvac_ct_chan_for_cfg_type, DB_IDX_VECTOR_NTH, cur_dim, row);
    // A row without a channel shows 0.0 instead of reading an offset for channel 0.
    if (c == 0) {
        Fv_real(0.0, FV_MIN_FLOAT_SIGNED);
        return;
    }
    if ((row == 13 || row == 14) && (Devuz_rh_humidity_snsr_type() & 1)) {
        Fv_int(Db_getval(hvac_ct_chan_offsets, ah, c), FV_MIN_NONE);
        return;
    }
    Get_mmi_float_fld(hvac_ct_chan_offsets, ah, c);
}

// ---------------------------------------------------------------------------------------------
// Schedule bars and circuit groups.

void Get_schedule_bar()
{
    if (!global_v_fld)
        return;
    text_artwork = ART_SCHEDULE;
    BARS bars;
    Schedule_bars(&bars, cur_dim[DK_SG], Slot() + 1);
    // Published after the bars are in the arrays. A circuit without a schedule sets 0, so bars
    // left there by an earlier row do not count.
    bar_sched_count = bars.count;
}

void Get_GTE_bar()
{
    if (!global_v_fld)
        return;
    const int32_t g = cur_dim[DK_SG], row = Slot() + 1;
    char text[LINE] = {};
    // The formatter decides whether the row has a bar. If not, its text is shown and the bar
    // variables stay as they were.
    if (!Format_gte_bar(text, sizeof text, cur_dim[DK_RK], g, row)) {
        Fv_text_kind(text);
        return;
    }
    constexpr int32_t PERIOD_WEEK = 2, PERIOD_MONTH = 3;
    constexpr int32_t MINUTES_WEEK = 10080, MINUTES_MONTH = 43200;
    const int32_t length = Db_getval(rfct_mlc_time_length);
    // Codes 2 and 3 select a week and a 30-day month; any other code counts as a day.
    const int32_t period = length == PERIOD_WEEK ? MINUTES_WEEK : length == PERIOD_MONTH ? MINUTES_MONTH : MINUTES_PER_DAY;
    text_artwork = ART_LEVEL_BAR;
    bar_graph_start = 0;
    // The end is a percentage of the period: 360 minutes of a day end the bar at 25. The product
    // is formed in 64 bits so that the factor 100 cannot overflow it.
    bar_graph_end = static_cast<int32_t>(static_cast<int64_t>(List_byte(list_time, row)) * 100 / period);
    bar_graph_rows = 1;
}

void Get_GTE_val()
{
    if (!global_v_fld)
        return;
    char text[LINE] = {};
    Format_gte_value(text, sizeof text, cur_dim[DK_SG], Slot() + 1);
    Fv_text_kind(text);
}

void Get_GTE_sel()
{
    if (!global_v_fld)
        return;
    const int32_t g = cur_dim[DK_SG], row = Slot() + 1;
    // Circuit and case must both match, since cases of the same circuit have rows of their own.
    const bool selected = List_byte(list_circ, row) == Db_getval(rfct_mlc_circuit, g) && List_byte(list_case, row) == Db_getval(rfct_mlc_case, g);
    Fv_text_kind(selected ? "*" : " ");
}

void Get_GTE_name_and_stat()
{
    if (!global_v_fld)
        return;
    char text[LINE] = {};
    int32_t value = 0;
    Format_gte_name_and_status(text, sizeof text, cur_dim[DK_RK], cur_dim[DK_SG], &value);
    Fv_int(value, 0);
    Fv_text(text);
}

void Get_circuit_or_case_name()
{
    if (!global_v_fld)
        return;
    char text[LINE] = {};
    int32_t value = 0;
    Format_circuit_or_case_name(text, sizeof text, cur_dim[DK_RK], cur_dim[DK_SG], Slot() + 1, &value);
    field_value.mmi_fld_value.i = value;
    Fv_text_kind(text);
}

void Get_MLC_setup_vs_total()
{
    if (!global_v_fld)
        return;
    const int32_t g = cur_dim[DK_SG];
    int32_t counted = 0, with_node = 0;
    const int32_t circuits = Db_getval(rfct_num_of_circuits, g);
    for (int32_t c = 1; c <= circuits; ++c) {
        const int32_t cases = Db_getval(rfgn_num_of_gn_in_circ, g, c);
        const bool included = Db_getval(rfct_mlc_include_circuit, g, c) != 0;
        for (int32_t k = 1; k <= cases; ++k) {
            BDPT_REC rec{};
            // The break leaves only the inner loop, so the next circuit is still counted, but
            // cases behind a gap in the same circuit are not.
            if (Db_getbp(&rec, rfgn_addr, g, c, k) != 0 || rec.point == 0 || rec.node == 0)
                break;   // past the cases of a circuit, or a case without node
            ++with_node;
            if (included)
                ++counted;
        }
    }
    char text[LINE];
    Format_text(text, sizeof text, "%s %d %s %d %s.", Phrase_text(FPH_for), counted, Phrase_text(FPH_of), with_node, Phrase_text(FPH_cases));
    Fv_text_kind(text);
}

void Get_door_position()
{
    if (!global_v_fld)
        return;
    constexpr double DOOR_FULL = 5.0;
    double x = Db_getfval(anlg_current_value, rfct_door_position, DB_IDX_VECTOR, cur_dim);
    // Full travel reads as 5.0, and the clamp keeps the text within 0% and 100%: 2.5 shows as 50%
    // and 5.2 as 100%.
    x = x < 0 ? 0 : x > DOOR_FULL ? DOOR_FULL : x;
    char text[LINE];
    Format_text(text, sizeof text, "%d%%", static_cast<int32_t>(x * 100 / DOOR_FULL));
    Fv_text_kind(text);
}

namespace {
// The unit number of the row: list_mmi_bp at the zero-based row (entry page x rows + o - 1).
int32_t Row_unit() { return List_byte(list_mmi_bp, List_entry()); }
}  // namespace

void Get_devuz_temp()
{
    if (!global_v_fld)
        return;
    // The unit comes from the list row instead of cur_dim, so each row shows its own unit.
    const int32_t node = Ct_node(Row_unit());
    if (!node) {
        Fv_text_kind(NO_NODE_TEXT);
        return;
    }
    constexpr int32_t SPACE_WORD = 3;
    const int32_t v = S16(pv::hvac_ct_nvotemps(node - 1), 2 * SPACE_WORD);
    char text[LINE];
    Format_text(text, sizeof text, "%4.1f%s ", Units_to_display(static_cast<float>(v / 10.0), DBT_F2DEGF), Temp_unit_name());
    Fv_text_kind(text);
}

void Get_carrier_temp()
{
    if (!global_v_fld)
        return;
    const int32_t n = Row_unit();
    BDPT_REC rec{};
    // The address only decides whether there is anything to show. The temperature itself is a
    // database value already in degrees, so it is not divided by ten.
    if (Db_getbp(&rec, hvcr_addr, n) != 0 || rec.node == 0) {
        Fv_text_kind(NO_NODE_TEXT);
        return;
    }
    char text[LINE];
    Format_text(text, sizeof text, "%4.1f%s ", Units_to_display(Db_getfval(hvcr_nvospacetemp, n), DBT_F2DEGF), Temp_unit_name());
    Fv_text_kind(text);
}

void Get_zone_control_sensor()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    constexpr int32_t FIRST_PHOTOCELL = 3;
    // The field's own parameter is read, and its value has two meanings: 0 to 2 choose minimum,
    // maximum or average, while 3 and up name a single photocell, 3 being the first, hence v - 2
    // below.
    const int32_t v = Db_getval(f->pnum, DB_IDX_VECTOR, cur_dim);
    Fv_int(v, 0);
    static constexpr MMI_ID METHODS[] = {FPH_Min, FPH_Max, FPH_Average};
    if (In(v, 0, FIRST_PHOTOCELL - 1)) {
        Fv_text(Phrase_text(METHODS[v]));
        return;
    }
    char name[NAME_SIZE] = {};
    Db_gets(name, anlg_name, lite_shared_photo, v - 2);
    Fv_text(name);
}

void Get_light_panel_name()
{
    if (!global_v_fld)
        return;
    char name[NAME_SIZE] = {};
    const auto by_kind = [&](int32_t kind) {
        BDPT_REC rec{};
        Db_getbp(&rec, kind == NODE_KIND_LP ? lite_panel_addr : lite_ch_addr, DB_IDX_VECTOR, cur_dim);
        Octl_name_text(name, sizeof name, rec.point);
    };
    // The screen decides where the node comes from: these screens take a node kind from element 1
    // of their own list and look the address up, while others find the slot directly in
    // list_mmi_bp.
    if (current_screen_moi == SCREEN_LIGHT_PANEL_NODES)
        by_kind(List_byte(list_nodetype, 1));
    else if (current_screen_moi == SCREEN_LIGHT_PANELS_1 || current_screen_moi == SCREEN_LIGHT_PANELS_2)
        by_kind(List_byte(list_arg2, 1));
    else
        Octl_name_text(name, sizeof name, List_byte(list_mmi_bp, Field_ordinal()));
    Fv_text_kind(name);
}

void Get_light_control_status()
{
    if (!global_v_fld)
        return;
    constexpr int32_t ZONE_RELAYS = 1;
    const int32_t z = cur_dim[DK_LZ], r = Field_ordinal();
    const int32_t type = Db_getval(lite_zone_type, z);
    // A relay zone shows the present state of the relay output, types 0 and 2 show the control
    // point, and any other type leaves the field as it was.
    if (type == ZONE_RELAYS)
        Fv_int(Db_getval(digi_current_value, lite_zone_relays, z, r), 0);
    else if (type == 0 || type == 2)
        Fv_int(Db_getval(lite_control_point, z, r), 0);
}
