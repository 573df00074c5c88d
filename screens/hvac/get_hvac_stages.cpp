/*
 * Fills in the field being drawn on the HVAC, condenser, exhaust, compressor and drive screens.
 * The screen members take that field from global_v_fld and leave without a change when there is
 * none; the row comes from its ordinal and the selected unit, rack or compressor from cur_dim.
 * Values and texts end up in field_value, while the icon members also change the field's own
 * phrase_id or bnum. Where a member redirects pnum or bnum, it must do so before the call that
 * reads or animates the field. The running marks are the state kept between draws, and they limit
 * an extra redraw to the moment a running machine changes state.
 */
#include "screens/hvac/get_hvac_stages.h"

#include <cmath>
#include <cstring>

#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbtypes.h"
#include "db/dbunits.h"
#include "db_gen/param_values.h"
#include "db_gen/parm_table.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"
#include "format/cells.h"
#include "kernel/text.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/common/get_drawing.h"
#include "screens/common/get_lists.h"
#include "screens/common/getcommon.h"
#include "screens/common/members.h"

namespace {

constexpr int32_t RTC_LEVEL_CURRENT = 117;      // RTC software levels below it are old
// The level word takes bytes 10 and 11 of the record, so the buffer must hold at least 12 bytes;
// RTC_VALUE2_SIZE gives 22.
constexpr int32_t RTC_LEVEL_OFFSET = 10;        // byte offset of the level word in the value record
constexpr int32_t RTC_VALUE2_SIZE = 22;
constexpr int32_t TARGET_STAGES = 3;
constexpr int32_t HVAC_STATUS_HEATING = 8, HVAC_STATUS_COOLING = 5, HVAC_STATUS_DEHUMID = 11;
constexpr int32_t FLOAT_ON_BDPT = 1, FLOAT_ON_ADDRESS = 2, FLOAT_ON_BDPT_2 = 3;
constexpr int32_t ADDRESS_MASK = 0x7f, STATUS_BIT = 7;
constexpr int32_t INV_OK = 1, INV_BYPASS_FAULT = 3, INV_BYPASS_NO_PROOF = 4, INV_BYPASS_PRESSURE = 5;
constexpr int32_t COMP_ON = 3, COMP_LOCKED_OFF_ON_OIL = 12;
constexpr int32_t FAN_BYPASS_FAULT = 10, FAN_BYPASS_NO_PROOF = 12;
constexpr int32_t PAIRED_ICON_WIDTH = 5;
constexpr int32_t SPLIT_DROP_ODD = 1, SPLIT_DROP_EVEN = 2;
constexpr int32_t MONITOR_INPUTS = 1;
constexpr int32_t SUCTION_GROUPS = DIM_SIZE_SG, COMPRESSORS = DIM_SIZE_CP;
constexpr uint8_t REDRAW = REFRESH_ENTER;

constexpr MMI_ID SCREEN_COOLING_SETTINGS = 6879;
constexpr MMI_ID SCREEN_HVAC_COND_1 = 6913, SCREEN_HVAC_COND_2 = 6914;
constexpr MMI_ID SCREEN_EXHAUST_MAIN = 6863, SCREEN_EXHAUST_2 = 6864;
constexpr MMI_ID SCREEN_AIR_COND_HOURS = 6724, SCREEN_EXHAUST_FANS = 6868;

// The running marks.
int32_t comp_inverter_running = 0;
// Indexed from 0, while suction groups and compressors are numbered from 1, so 1 is taken off each
// number after its range has been checked.
int32_t compressor_running[SUCTION_GROUPS][COMPRESSORS] = {};
int32_t cond_inverter_running = 0;
int32_t hvac_fan_running = 0;

const RESET_REGISTRATION reset_entry{RESET_RANK_MEMBERS, "screens/hvac/get_hvac_stages", Get_hvac_stages_reset};

SCREEN_FIELD* Fld() { return global_v_fld; }

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

int32_t Sel(int32_t pnum) { return Db_getval(pnum, DB_IDX_VECTOR, cur_dim); }
double Sel_float(int32_t pnum) { return Db_getfval(pnum, DB_IDX_VECTOR, cur_dim); }
// Converts the offset first, so that it is in the same unit as the displayed target it is added
// to.
double Offset_in_display(int32_t pnum) { return Units_to_display_d(Sel_float(pnum), DBT_F2DEGFD); }

// The unit is run by an RTC node of a software level below the current one.
bool Old_rtc()
{
    // A unit under another control method is not old, and no record is read for it.
    if (Db_getval_of<hvac_cntl_mthd>(DB_IDX_VECTOR, cur_dim) != HVAC_CNTL_MTHD_RTC)
        return false;
    uint8_t record[RTC_VALUE2_SIZE] = {};
    // A non-zero answer means there is no record to judge by; the unit is then handled as one of
    // the current level.
    if (Db_geta(record, octl_rtc_current_value2, rtc_addr, Plain_index(cur_dim[DK_AH])) != 0)
        return false;
    uint16_t level = 0;
    // Copied rather than read through a cast pointer, because a word inside a byte buffer need not
    // be aligned. The bytes are taken in the machine's own order.
    std::memcpy(&level, record + RTC_LEVEL_OFFSET, sizeof level);
    // Level 116 is old, level 117 is not.
    return level < RTC_LEVEL_CURRENT;
}

void Add_to_real(double delta)
{
    // A field of another kind keeps the value it was read with.
    if ((field_value.mmi_fld_kind & FV_KIND_CLASS) == FV_FLOAT)
        field_value.mmi_fld_value.d += delta;
}

// The row is a pre-conditioning coil: *coil receives its number (1 the first).
bool Precond_row(int32_t r, int32_t* coil)
{
    // The coils take the last k of the n stage rows. With n = 4 and k = 2, rows 1 and 2 are
    // ordinary stages, row 3 gives coil 2 - (4 - 3) = 1 and row 4 gives coil 2. When the answer is
    // false, *coil is left as it was.
    const int32_t n = Sel(hvcl_num_of_cool_stages), k = Sel(hvcl_num_precond_coils);
    if (k <= 0 || r <= n - k)
        return false;
    *coil = k - (n - r);
    return true;
}

// The unit is run by an RTC node that controls by its analog temperature.
bool Rtc_analog_control() { return Db_getval_of<hvac_cntl_mthd>(DB_IDX_VECTOR, cur_dim) == HVAC_CNTL_MTHD_RTC && Condition(VIF_RTC_uses_anlg_temp_cntl); }

void Rtc_damper_text(const char* word)
{
    char text[FV_TEXT_SIZE];
    // The percent sign is passed as an argument, so it needs no escaping in the format: "Heating"
    // at 45 becomes "Heating 45.0%".
    Format_text(text, sizeof text, "%s %3.1f%s", word, Db_getfval(wkrt_damper_position), "%");
    Fv_text(text);
}

void Status_list(int32_t value, MMI_ID list)
{
    // The number has to be in field_value first, since the list text that replaces it on the
    // screen is looked up by it.
    Fv_int(value, 0);
    List_text_to_field(list);
}

// The split valve of the selected rack's paired fans is open.
bool Split_valve_on()
{
    const int32_t rack = cur_dim[DK_RK];
    // Without paired fans or with the split valve not enabled, the valve counts as closed and its
    // point is not read.
    if (!Db_getval(rfcd_air_paired_fans, rack) || !Db_getval(rfcd_air_split_valve_enabl, rack))
        return false;
    uint8_t on = 0;
    // Both the read and the value must be non-zero, so a point that gives no reading also counts
    // as closed.
    return Db_cgetb(&on, digi_current_value, rfcd_split_vlv, Plain_index(rack)) != 0 && on != 0;
}

int32_t Fan_input(int32_t rack, int64_t fan)
{
    // The fan number arrives as 64 bits because callers double a row number. It is checked before
    // it is narrowed, and a number outside 1 to 65535 reads as off.
    if (fan < 1 || fan > 0xffff)
        return 0;
    return Db_getval(digi_current_value, rfcd_fan_inp, rack, static_cast<int32_t>(fan)) != 0;
}

struct PAIRED_ICONS {
    MMI_ID both, left, right;
};
constexpr PAIRED_ICONS PAIRED_HORIZONTAL{ICO_PAIRED_COND_FAN, ICO_PAIRED_COND_FAN_L, ICO_PAIRED_COND_FAN_R};
constexpr PAIRED_ICONS PAIRED_VERTICAL{ICO_PAIRED_COND_FANV, ICO_PAIRED_COND_FANV_L, ICO_PAIRED_COND_FANV_R};

// The icon of a pair of condenser fans (row ordinal r is the pair); the member ends here.
void Paired_fan_icon(const PAIRED_ICONS& icons, int32_t monitor, bool drop_odd_right)
{
    SCREEN_FIELD* f = Fld();
    const int32_t rack = cur_dim[DK_RK], r = f->ordinal;
    // With monitoring on, the pair has one point, numbered like the row, and the split valve
    // decides which half is drawn. With monitoring 0, each fan of the pair is judged by its own
    // input.
    if (monitor) {
        MMI_ID icon = icons.both;
        if (Split_valve_on()) {
            // With drop_odd_right set, dropping the odd fans leaves the right half and dropping
            // the even fans leaves the left half. Another setting keeps the icon of both fans.
            const int32_t drop = Db_getval(rfcd_air_split_drop_fans, rack);
            if (drop == SPLIT_DROP_ODD)
                icon = drop_odd_right ? icons.right : icons.left;
            else if (drop == SPLIT_DROP_EVEN)
                icon = drop_odd_right ? icons.left : icons.right;
        }
        // Set before the point is tested, so a pair that is off still shows the right icon, only
        // without animation.
        f->phrase_id = icon;
        // Monitoring value 1 watches the fan inputs, another non-zero value the outputs.
        const int32_t point = monitor == MONITOR_INPUTS ? rfcd_fan_inp : rfcd_fan_outp;
        if (Db_getval(digi_current_value, point, rack, r) == 0)
            return;
        Animate_icon();
        return;
    }
    // Row r stands for fans 2r - 1 and 2r, so row 3 reads fans 5 and 6.
    const bool a = Fan_input(rack, 2 * static_cast<int64_t>(r) - 1), b = Fan_input(rack, 2 * static_cast<int64_t>(r));
    if (!a && !b) {
        f->phrase_id = icons.both;
        return;
    }
    // Just one fan on shows its half: the odd fan is on the left, the even one on the right.
    f->phrase_id = a && b ? icons.both : a ? icons.left : icons.right;
    Animate_icon();
}

// The status of a drive with its speed: s is the drive's state (1 OK).
void Drive_status(int32_t s, int32_t* mark, double rpm_at_max, double max_speed)
{
    if (s == INV_OK) {
        *mark = 1;
        // The field's own parameter holds the speed percentage. It may be stored as a float or an
        // integer, so the kind decides which member of the value is read.
        Get_mmi_fld();
        const double percent = (field_value.mmi_fld_kind & FV_KIND_CLASS) == FV_FLOAT ? field_value.mmi_fld_value.d
                                                                                       : field_value.mmi_fld_value.i;
        char text[FV_TEXT_SIZE];
        // With 1750 rpm at a maximum speed of 100, a reading of 50 gives " 50.0%  875" followed by
        // the rpm word.
        Format_text(text, sizeof text, "%5.1f%%  %d %s", percent, static_cast<int>(Drive_rpm(rpm_at_max, max_speed, percent)),
                    Phrase_text(FPH_RPM));
        Fv_text(text);
        return;
    }
    // Clearing the mark makes the redraw a single one: the next draw in the same bypass state
    // finds it 0. Other states leave the mark alone, so a drive that passes through one of them on
    // its way to bypass still gets its redraw.
    if ((s == INV_BYPASS_FAULT || s == INV_BYPASS_NO_PROOF || s == INV_BYPASS_PRESSURE) && *mark) {
        extra_refresh = REDRAW;
        *mark = 0;
    }
    Status_list(s, LIS_INVERTER_STATUS);
}

}  // namespace

void Get_hvac_stages_reset()
{
    comp_inverter_running = 0;
    std::memset(compressor_running, 0, sizeof compressor_running);
    cond_inverter_running = 0;
    hvac_fan_running = 0;
}

int32_t Drive_rpm(double rpm_at_max, double max_speed, double percent)
{
    // Keeps the division below from running with a divisor of 0.
    if (max_speed == 0.0)
        return 0;
    // Worked out in floating point and cut only at the end: 1750 / 100 x 33.3 = 582.75 gives 582.
    return Saturate_trunc(rpm_at_max / max_speed * percent);
}

void Get_heat_target()
{
    SCREEN_FIELD* f = Fld();
    if (!f)
        return;
    constexpr int32_t TARGETS[TARGET_STAGES] = {wkrt_heat1_tgt, wkrt_heat2_tgt, wkrt_heat3_tgt};
    const bool old = Old_rtc();
    // An old node's targets for rows 1 to 3 are shown from its own working values. The parameter
    // has to be replaced before Get_mmi_fld, which reads the field through it.
    if (old && In(f->ordinal, 1, TARGET_STAGES))
        f->pnum = static_cast<uint16_t>(TARGETS[f->ordinal - 1]);
    Get_mmi_fld();
    const bool manager = Sel(hvac_manager_override) != 0;
    if (old) {
        // Here the offset is added with the sign it is stored with, while the branch for current
        // units subtracts it. A manager override suppresses the set-back in both.
        if (!manager && Sel(hvht_nsetbk_enable) && Db_getval(wkrt_night_setback_status))
            Add_to_real(Offset_in_display(hvht_nsetbk_offset));
        return;
    }
    // A target of 68 with an offset of 5 is shown as 63 while the set-back is active.
    if (Sel(hvht_nsetbk_active) && !manager)
        Add_to_real(-Offset_in_display(hvht_nsetbk_offset));
}

void Get_cool_target()
{
    SCREEN_FIELD* f = Fld();
    if (!f)
        return;
    int32_t coil = 0;
    // A pre-conditioning row shows the coil's enable temperature as stored; neither the old node's
    // targets nor the set-back apply to it.
    if (Precond_row(f->ordinal, &coil)) {
        // There are enable temperatures for coils 1 and 2; a higher coil number leaves the field
        // untouched.
        if (coil == 1 || coil == 2) {
            f->pnum = static_cast<uint16_t>(coil == 1 ? hvcl_precond1_enable_tmp : hvcl_precond2_enable_tmp);
            Get_mmi_float_fld(f->pnum, DB_IDX_VECTOR, cur_dim);
        }
        return;
    }
    constexpr int32_t TARGETS[TARGET_STAGES] = {wkrt_cool1_tgt, wkrt_cool2_tgt, wkrt_cool3_tgt};
    if (Old_rtc() && In(f->ordinal, 1, TARGET_STAGES))
        f->pnum = static_cast<uint16_t>(TARGETS[f->ordinal - 1]);
    Get_mmi_fld();
    // Uses the same function as the note under the targets, so the amount in the note matches what
    // was added to the rows.
    Add_to_real(Cool_target_shown_offset());
}

void Get_cool_setback_note()
{
    if (!Fld())
        return;
    const double offset = Cool_target_shown_offset();
    // An exact comparison works here: when no adjustment applies, the offset is still the 0.0 it
    // started from.
    if (offset == 0.0) {
        Fv_text("");
        return;
    }
    char amount[FV_TEXT_SIZE], note[FV_TEXT_SIZE];
    // The plus flag keeps the sign visible for a rise as well as for a drop.
    Format_text(amount, sizeof amount, "%+.1f%s", offset, Temp_unit_name());
    Format_phrase_text(note, sizeof note, Phrase_text(MPH_Includes_set_back_PCTS), amount);
    Fv_text(note);
}

double Cool_target_shown_offset()
{
    const bool manager = Sel(hvac_manager_override) != 0;
    double offset = 0.0;
    // An old node is judged by the unit's enable setting together with the node's night status; a
    // current unit has a single flag for a set-back in force.
    if (Old_rtc()) {
        if (!manager && Sel(hvcl_nsetbk_enable) && Db_getval(wkrt_night_setback_status))
            offset += Offset_in_display(hvcl_nsetbk_offset);
        // The humidity adjustment does not depend on the manager override, so the result can
        // differ from 0 while the override is on. A set-back of 5 with an adjustment of 2 gives 3.
        if (Sel(rtc_adjust_on_humidity))
            offset -= Units_to_display_d(Db_getfval(wkrt_adjusted_cooling_setpoint), DBT_F2DEGFD);
        return offset;
    }
    if (Sel(hvcl_nsetbk_active) && !manager)
        offset += Offset_in_display(hvcl_nsetbk_offset);
    return offset;
}

void Get_cool_stage_label()
{
    SCREEN_FIELD* f = Fld();
    if (!f)
        return;
    const int32_t r = f->ordinal;
    // The cooling settings screen puts a blank in front of the coil labels.
    const bool settings = current_screen_moi == SCREEN_COOLING_SETTINGS;
    char text[FV_TEXT_SIZE];
    int32_t coil = 0;
    if (Precond_row(r, &coil)) {
        // A single coil needs no number and reads "OA"; two coils read "OA1" and "OA2", or " OA
        // 1" and " OA  2" on the settings screen.
        if (Sel(hvcl_num_precond_coils) == 1)
            Format_text(text, sizeof text, "%s", settings ? " OA" : "OA");
        else
            Format_text(text, sizeof text, settings ? " OA  %d" : "OA%d", static_cast<int>(coil));
    } else {
        Format_phrase_int(text, sizeof text, Phrase_text(f->phrase_id), r);
    }
    Fv_text_kind(text);
}

void Get_heat1_status()
{
    if (!Fld())
        return;
    // Under analog control the damper position is shown in place of a stage status.
    if (Rtc_analog_control()) {
        if (Sel(hvac_status) == HVAC_STATUS_HEATING)
            Rtc_damper_text("Heating");
        else
            Fv_text("Heating Off");
        return;
    }
    Status_list(Db_getval(wkrt_heat1_status), LIS_HEAT_STATUS);
}

void Get_cool1_status()
{
    if (!Fld())
        return;
    if (Rtc_analog_control()) {
        // Cooling and dehumidifying both show the damper position; every other unit status,
        // heating included, reads as cooling off.
        const int32_t status = Sel(hvac_status);
        if (status == HVAC_STATUS_COOLING)
            Rtc_damper_text("Cooling");
        else if (status == HVAC_STATUS_DEHUMID)
            Rtc_damper_text("Dehumid");
        else
            Fv_text("Cooling Off");
        return;
    }
    Status_list(Db_getval(wkrt_cool1_status), LIS_COOLING_STATUS);
}

void Get_address_bdpt_or_num()
{
    if (!Fld())
        return;
    // Blanked first, so a type with no label of its own leaves an empty field.
    Fv_text_kind("");
    const int32_t type = Sel(rfsg_float_on_type);
    if (type == FLOAT_ON_BDPT || type == FLOAT_ON_BDPT_2)
        Fv_text(Phrase_text(FPH_Bd_Pt_));
    else if (type == FLOAT_ON_ADDRESS)
        Fv_text(Phrase_text(FPH_Address_));
}

void Set_condenser()
{
    SCREEN_FIELD* f = Fld();
    if (!f)
        return;
    // Starts the icon from a value of 0, so nothing left from an earlier field is carried over.
    field_value.mmi_fld_value.i = 0;
    const int32_t r = f->ordinal, rack = cur_dim[DK_RK];
    const MMI_ID screen = current_screen_moi;
    if (screen == SCREEN_HVAC_COND_1 || screen == SCREEN_HVAC_COND_2) {
        f->bnum = hvac_cond_out;
    } else if (screen == SCREEN_EXHAUST_MAIN || screen == SCREEN_EXHAUST_2 ||
               (screen == SCREEN_AIR_COND_HOURS && Screen_on_stack(SCREEN_EXHAUST_FANS))) {
        // The monitored input replaces the field's preset point only where one is assigned to this
        // fan; otherwise the preset stays. The hours screen comes here only when it was reached
        // through the exhaust fans screen.
        if (pv::rffn_air_monitor_fans() && Db_get_assigned_bdpt(rffn_fan_inp, r))
            f->bnum = rffn_fan_inp;
    } else {
        const int32_t monitor = Db_getval(rfcd_air_monitor_fans, rack);
        // Paired fans are finished by Paired_fan_icon, including the animation, so the single-fan
        // path below must not run for them.
        if (Db_getval(rfcd_air_paired_fans, rack)) {
            f->phrase_id = ICO_PAIRED_COND_FAN;
            f->width = PAIRED_ICON_WIDTH;
            Paired_fan_icon(PAIRED_HORIZONTAL, monitor, true);
            return;
        }
        // Monitoring 0 means the fans have inputs of their own; a fan without an assigned input
        // keeps the field's preset point.
        if (monitor == 0 && Db_get_assigned_bdpt(rfcd_fan_inp, rack, r))
            f->bnum = rfcd_fan_inp;
    }
    Animate_icon_if_on();
}

void Set_vertical_condenser()
{
    SCREEN_FIELD* f = Fld();
    if (!f)
        return;
    field_value.mmi_fld_value.i = 0;
    const int32_t rack = cur_dim[DK_RK];
    const int32_t monitor = Db_getval(rfcd_air_monitor_fans, rack);
    // The same pair logic as in Set_condenser with the upright icons; the field's width is not
    // changed here.
    if (Db_getval(rfcd_air_paired_fans, rack)) {
        f->phrase_id = ICO_PAIRED_COND_FANV;
        Paired_fan_icon(PAIRED_VERTICAL, monitor, true);
        return;
    }
    if (monitor == 0)
        f->bnum = rfcd_fan_inp;
    Animate_icon_if_on();
}

void Set_split_valve_icon()
{
    SCREEN_FIELD* f = Fld();
    if (!f)
        return;
    field_value.mmi_fld_value.i = 0;
    f->phrase_id = ICO_SPLIT_OFF;
    // With the valve open, every drop setting other than the even one shows the odd icon.
    if (Split_valve_on())
        f->phrase_id = Db_getval(rfcd_air_split_drop_fans, cur_dim[DK_RK]) == SPLIT_DROP_EVEN ? ICO_SPLIT_ON_EVEN : ICO_SPLIT_ON_ODD;
}

void Get_freezprot_stat()
{
    if (Fld())
        Fv_int(Db_getval(digi_current_value, hvcl_frzprot_stat, DB_IDX_VECTOR, cur_dim), 0);
}

void Get_condenser_fan_stat()
{
    SCREEN_FIELD* f = Fld();
    if (!f)
        return;
    const int32_t rack = cur_dim[DK_RK];
    if (Db_getval(rfcd_air_paired_fans, rack) == 0) {
        Get_mmi_fld();
        return;
    }
    // For paired fans the odd fan's status stands for the pair: row 3 shows fan 5.
    Fv_int(Db_getval(rfcd_fan_status, rack, 2 * f->ordinal - 1), 0);
}

void Get_host_comm_81_count()
{
    if (Fld())
        Fv_int(pv::syst_num_of_qzc81s(), 0);
}

namespace {
int32_t Qzc81_byte()
{
    // Numbers the rows on across pages: row 2 of page 3 with 10 rows a page is entry 22. The
    // product is formed in 64 bits, and an entry outside 1 to 65535 yields 0, shown as address 0
    // and status 0.
    const int64_t n = Row_ordinal() + (static_cast<int64_t>(page_num) - 1) * flds_per_page;
    return n >= 1 && n <= 0xffff ? Db_getval(syst_address_of_qzc81, static_cast<int32_t>(n)) : 0;
}
}  // namespace

void Get_host_comm_81_address()
{
    // One byte carries both values: 0x85 is address 5 in the low seven bits and status 1 in the
    // top bit.
    if (Fld())
        Fv_int(Qzc81_byte() & ADDRESS_MASK, 0);
}

void Get_host_comm_81_status()
{
    if (Fld())
        Fv_int((Qzc81_byte() >> STATUS_BIT) & 1, 0);
}

void Get_inverter_status()
{
    if (!Fld())
        return;
    Drive_status(Sel(rfcp_algo_inv_status), &comp_inverter_running, Sel(rfcp_rpm_at_max), Sel_float(rfcp_sctn_max_speed));
}

void Get_compressor_status()
{
    if (!Fld())
        return;
    const int32_t status = Sel(rfcp_status);
    // Set before the range check below, so the status text appears even when the selection has no
    // mark.
    Status_list(status, LIS_COMPRESSOR_STATUS);
    const int32_t sg = cur_dim[DK_SG], cp = cur_dim[DK_CP];
    if (!In(sg, 1, SUCTION_GROUPS) || !In(cp, 1, COMPRESSORS))
        return;
    int32_t& mark = compressor_running[sg - 1][cp - 1];
    // Only a compressor seen running before the oil lock-out asks for the redraw; other states
    // keep the mark.
    if (status == COMP_ON) {
        mark = 1;
    } else if (status == COMP_LOCKED_OFF_ON_OIL && mark) {
        extra_refresh = REDRAW;
        mark = 0;
    }
}

void Get_HVAC_RPM()
{
    if (!Fld())
        return;
    const int32_t status = Sel(hvac_fan_status);
    // In bypass no drive speed applies, so the field is blanked instead of showing a figure.
    if (status == FAN_BYPASS_FAULT || status == FAN_BYPASS_NO_PROOF) {
        Fv_text_kind(" ");
        return;
    }
    char text[FV_TEXT_SIZE];
    Format_text(text, sizeof text, "%d %s",
                static_cast<int>(Drive_rpm(Sel(hvfn_rpm_at_max), Sel_float(hvfn_inv_speed_max), Sel_float(hvfn_inv_percentage))),
                Phrase_text(FPH_RPM));
    Fv_text_kind(text);
}

void Get_condenser_inverter_status()
{
    if (!Fld())
        return;
    const int32_t rack = cur_dim[DK_RK];
    // The main exhaust screen has one drive without a rack index; the other screens use the
    // selected rack's drive. Both share one running mark.
    if (current_screen_moi == SCREEN_EXHAUST_MAIN)
        Drive_status(pv::rffn_inv_status(), &cond_inverter_running, pv::rffn_rpm_at_max(), Db_getfval(rffn_max_speed));
    else
        Drive_status(Db_getval(rfcd_inv_status, rack), &cond_inverter_running, Db_getval(rfcd_rpm_at_max, rack),
                     Db_getfval(rfcd_max_speed, rack));
}

void Get_HVAC_fan_status()
{
    if (!Fld())
        return;
    Get_mmi_fld();
    // Needs the number that Get_mmi_fld has just stored, so the two calls must stay in this order.
    List_text_to_field(LIS_HVAC_FAN_STATUS);
    const int32_t status = Sel(hvac_fan_status);
    // Every status but the two bypass ones sets the mark, so the redraw comes on the first draw
    // after a change into bypass.
    if (status != FAN_BYPASS_FAULT && status != FAN_BYPASS_NO_PROOF) {
        hvac_fan_running = 1;
    } else if (hvac_fan_running) {
        extra_refresh = REDRAW;
        hvac_fan_running = 0;
    }
}
