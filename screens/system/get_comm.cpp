/*
 * Fills the current screen field with values that a plain parameter read would not show as wanted.
 * The field getters do nothing while global_v_fld is null. Some change the field's pnum or bnum
 * and then call Get_mmi_fld, some call it first and then correct field_value, and others format a
 * text and put it with the Fv_ functions. That order matters, because a redirect after the read
 * has no effect on it and a correction before it would be overwritten. The row, the page and
 * cur_dim select the entry to show, and related getters share a helper that differs only in its
 * arguments.
 */
#include "screens/system/get_comm.h"

#include <algorithm>
#include <cstring>

#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "Mmi/screenrec.h"
#include "Mmi/scrstack.h"
#include "alarm/alarmtext.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbunits.h"
#include "db/dbver.h"
#include "db_gen/param_values.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "kernel/text.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "screens/common/get_lists.h"
#include "format/value_formats.h"
#include "screens/common/getcommon.h"
#include "screens/common/members.h"

namespace {

constexpr int32_t COMM_LOG_SLOTS = 1000;
constexpr int32_t CHANNEL_MODEM = 1, CHANNEL_RS232 = 2;
constexpr int32_t MODEM_CODES = 20, RS232_CODES = 7;
constexpr int32_t ACCOUNT_ROWS = 10;            // account codes: the row ordinal's tens and units
constexpr int32_t MINUTES_PER_HOUR = 60;
constexpr int32_t RI4_COOL_STAGES = 4;
constexpr int32_t PHONE_ROWS = 3;               // rows above it name e-mail notification entries
constexpr int32_t EMAIL_ADDRESSES = 5;
constexpr int32_t EMAIL_SIZE = 41;
constexpr int32_t PHONE_NAME_SIZE = 17, PHONE_NUMBER_SIZE = 22;
constexpr int32_t DEFROST_STATE_DONE = 4, DEFROST_STATE_SHOWN = 3;
constexpr int32_t HWPIN_STATE_BASE = 6;
constexpr int32_t OIL_PAGE_PUMP = 1, OIL_PAGE_FAN = 2, OIL_PAGE_HEATER = 3;
constexpr int32_t PHOTO_INSIDE = 1, PHOTO_OUTSIDE = 2, PHOTO_SKYLIGHT = 3;
constexpr int32_t ROW_DEGF = 18;
constexpr MMI_ID SCREEN_AIR_COND_HOURS = 6724;  // "Air Cooled Cond - M.hrs"
constexpr MMI_ID SCREEN_EXHAUST_FANS = 6868;

// Modem states (comm_modem_mode).
constexpr int32_t MODEM_INIT = 0, MODEM_DEAD = 1, MODEM_READY = 2, MODEM_TRANSMITTING = 3, MODEM_RECEIVING = 4,
                  MODEM_RESET = 11, MODEM_DIALING = 12, MODEM_HANGUP = 13, MODEM_HANGUP_2 = 14;

SCREEN_FIELD* Fld() { return global_v_fld; }

// Writes into the field record itself, so the new parameter stays there after the call. Set_bnum
// works the same way.
void Set_pnum(int32_t pnum)
{
    if (Fld())
        Fld()->pnum = static_cast<uint16_t>(pnum);
}
void Set_bnum(int32_t bnum)
{
    if (Fld())
        Fld()->bnum = static_cast<uint16_t>(bnum);
}

void Comm_log_line(int32_t channel, MMI_ID list, int32_t codes)
{
    if (!Fld())
        return;
    // The field is made blank first, so rows past the end of the log stay empty when the function
    // returns early.
    Fv_text_kind("");
    // Position counted back from the newest entry, which is 0. The product is taken in 64 bits so
    // that a large page number cannot overflow before the range check.
    const int64_t target = static_cast<int64_t>(Mmi_page_index()) * flds_per_page + Row_ordinal();
    if (target < 0 || target >= COMM_LOG_SLOTS)
        return;
    // Channels count from 1 but the log arrays from 0, hence channel - 1 here and in the reads
    // below.
    const int32_t slot = Ring_log_slot(pv::comi_cursor(channel - 1), pv::comi_count(channel - 1),
                                       static_cast<int32_t>(target), COMM_LOG_SLOTS);
    if (slot < 0)
        return;
    int32_t code = pv::comi_stat(channel - 1, slot);
    // A code at or above the channel's number of codes is shown as list entry 0, so modem code 20
    // becomes 0.
    if (code >= codes)
        code = 0;
    char line[FV_TEXT_SIZE];
    Format_log_line(line, sizeof line, static_cast<uint32_t>(pv::comi_secs(channel - 1, slot)), List_entry_text(list, code));
    Fv_text(line);
}

// Get_mmi_fld with the field's parameter replaced first when `replace` holds.
void Setpoint_by_sensor(bool replace, int32_t pnum)
{
    if (!Fld())
        return;
    if (replace)
        Set_pnum(pnum);
    Get_mmi_fld();
}

bool Discharge_control() { return Condition(VIF_Cond_ctrl_sens_disch_psi); }

void Hwpin_status(int32_t hwpin)
{
    if (!Fld())
        return;
    Get_mmi_fld();
    // Only a zero state is replaced, by 6 minus the pin setting: a setting of 1 shows state 5. A
    // nonzero state is shown as read.
    if (field_value.mmi_fld_value.i == 0)
        field_value.mmi_fld_value.i = HWPIN_STATE_BASE - hwpin;
}

// HVAC unit of a stage-count row.
int32_t Stage_unit() { return static_cast<int32_t>((static_cast<int64_t>(page_num) - 1) * flds_per_page + Row_ordinal()); }

// Starts from the field's own value and corrects it by control method. RI4 cooling shows 4 stages
// whenever the value is not zero, a generic controller may supply its own count, and for heating
// with the other methods the auxiliary stages are added.
void Stage_count(bool cool)
{
    if (!Fld())
        return;
    Get_mmi_fld();
    // Rows run on across pages: with 8 rows per page, row 3 of page 2 is unit 11.
    const int32_t u = Stage_unit();
    const HVAC_CNTL_MTHD method = Db_getval_of<hvac_cntl_mthd>(u);
    if (cool && method == HVAC_CNTL_MTHD_RI4 && field_value.mmi_fld_value.i != 0) {
        field_value.mmi_fld_value.i = RI4_COOL_STAGES;
        return;
    }
    if (method == HVAC_CNTL_MTHD_GENERIC) {
        const NODE_AT node = Node_at(hvgn_addr, u);
        // Node slots count from 1 and 0 means there is no node, so the file index is read only for
        // a real slot.
        const int32_t slot = node.slot ? pv::octl_generic_file_idx(node.slot - 1) : 0;
        // For other device types the value that Get_mmi_fld read stays as it is.
        if (!Dev_is_distech_munters_carrier(slot))
            return;
        const DEVICE_SLOT* d = Dev_slot(slot);
        // The device slot says which of the node's values holds the stage count; without a device
        // slot the count is 0.
        field_value.mmi_fld_value.i = d ? Gn_value(node.slot, cool ? d->cool_stages : d->heat_stages) : 0;
        return;
    }
    if (!cool)
        field_value.mmi_fld_value.i =
            Saturate_trunc(static_cast<double>(field_value.mmi_fld_value.i) + Db_getval(hvht_num_of_aux_heat_stages, u));
}

// Takes 64 bits so that callers can combine page and row without overflow; the number is narrowed
// to 32 bits only when it is put into the field's phrase.
void Phrase_with_number(int64_t number)
{
    if (!Fld())
        return;
    char out[FV_TEXT_SIZE];
    Format_phrase_int(out, sizeof out, Phrase_text(Fld()->phrase_id), static_cast<int32_t>(number));
    Fv_text_kind(out);
}

// The name takes precedence and the number is used only when the name is empty. If both are empty
// the field is blank.
void Phone_text(int32_t row)
{
    char name[PHONE_NAME_SIZE + 1] = {};
    Db_gets(name, comm_phone_name, Plain_index(row));
    if (name[0]) {
        Fv_text_kind(name);
        return;
    }
    char number[PHONE_NUMBER_SIZE + 1] = {};
    Db_gets(number, comm_phone_number, Plain_index(row));
    Fv_text_kind(number);
}

void Dimmer(int32_t point_pnum)
{
    if (!Fld())
        return;
    // The parameter number serves as an index into anlg_current_value here, so the output and the
    // feedback getter differ only in the point they pass.
    const double v = Db_getfval(anlg_current_value, point_pnum, DB_IDX_VECTOR, cur_dim);
    Fv_int(Saturate_round(v), FV_MIN_NONE);
}

}  // namespace

// Finds the slot of the entry that lies `target` places behind the newest, or -1 when there is
// none. With 1000 slots and cursor 5, target 0 is slot 3 and target 4 wraps to slot 999.
int32_t Ring_log_slot(int32_t cursor, int32_t count, int32_t target, int32_t slots)
{
    if (slots < 1 || target < 0 || target >= count || target >= slots)
        return -1;
    // The cursor counts entries from 1: entry `cursor` (slot cursor - 1) is written next, so the
    // newest is the slot before it.  A cursor outside 1 to slots is written as 1.
    const int32_t next = (cursor >= 1 && cursor <= slots) ? cursor - 1 : 0;
    int32_t slot = next - 1 - target;
    // The target is below the number of slots, so adding the ring size once is enough to get back
    // into range.
    if (slot < 0)
        slot += slots;
    return slot;
}

char* Format_log_line(char* out, size_t size, uint32_t seconds, const char* event)
{
    char date[24], time[24];
    Alarm_date_text(date, sizeof date, seconds, pv::syst_mmiunits_date());
    Alarm_time_text(time, sizeof time, seconds, pv::syst_mmiunits_time());
    return Format_text(out, size, "%s %s  %s", date, time, event ? event : "");
}

// Any state other than the initialising, reset, hang-up and dead ones counts as a detected modem,
// so an unknown state also shows "Yes". Get_modem_stats shows a blank for such a state.
void Modem_detected()
{
    if (!Fld())
        return;
    const int32_t mode = Db_getval(comm_modem_mode);
    MMI_ID phrase = FPH_Yes;
    if (mode == MODEM_INIT || mode == MODEM_RESET || mode == MODEM_HANGUP || mode == MODEM_HANGUP_2)
        phrase = FPH_Init;
    else if (mode == MODEM_DEAD)
        phrase = FPH_No;
    Fv_text_kind(Phrase_text(phrase));
}

void Get_modem_log_str() { Comm_log_line(CHANNEL_MODEM, LIS_MODEM_INFO, MODEM_CODES); }
void Get_RS232_log_str() { Comm_log_line(CHANNEL_RS232, LIS_RS232_INFO, RS232_CODES); }

void Get_sram_version()
{
    if (!Fld())
        return;
    char version[sizeof this_compile_ver.text];
    Software_version_text(version, sizeof version);
    Fv_text_kind(version);
}

void Get_account_code()
{
    if (!Fld())
        return;
    const int32_t o = Row_ordinal();
    uint8_t b = 0;
    // The row ordinal's tens give the first index and its units the second, so ordinal 23 reads 2
    // and 3. Later pages add a page's worth of rows to the second index only.
    Db_getb(&b, syst_acct_codes, Plain_index(o / ACCOUNT_ROWS), Plain_index(o % ACCOUNT_ROWS + static_cast<int64_t>(Mmi_page_index()) * flds_per_page));
    Fv_int(b, 0);
}

void Get_override_num_with_page() { Phrase_with_number(Row_ordinal() + static_cast<int64_t>(Mmi_page_index()) * flds_per_page); }

void Get_comp_num_in_string()
{
    if (Fld())
        Fv_printf("%d", static_cast<int>(cur_dim[DK_RK]));
}

void Get_compressor_num_in_string()
{
    if (!Fld())
        return;
    char text[FV_TEXT_SIZE];
    // The digit is put into a copy, so the phrase itself keeps its X for the next compressor.
    Str_copy_dbcs(text, Phrase_text(Fld()->phrase_id), FV_TEXT_SIZE - 1);
    // The compressor the page shows (the compressor set-up's init chose it from the page); a
    // suction group has at most nine, one digit.
    constexpr int32_t LAST_DIGIT = 9;
    // Only the first X is replaced, and a phrase without one is shown unchanged. The clamp keeps
    // the result a single digit: 3 gives '3' and 12 gives '9'.
    if (char* x = std::strchr(text, 'X'))
        *x = static_cast<char>('0' + std::clamp<int32_t>(cur_dim[DK_CP], 0, LAST_DIGIT));
    Fv_text_kind(text);
}

void Get_digital_state()
{
    SCREEN_FIELD* f = Fld();
    if (!f)
        return;
    Get_mmi_fld();
    // An overridden point is shown two states higher, so 0 and 1 become 2 and 3. The field's value
    // list has to hold the overridden states in that order.
    if (Db_getval(digi_override_status, Field_first_index(f), DB_IDX_VECTOR, cur_dim) != 0)
        field_value.mmi_fld_value.i = Saturate_trunc(static_cast<double>(field_value.mmi_fld_value.i) + 2);
}

void Get_S4_code_entered()
{
    if (!Fld())
        return;
    // The field starts from 0 rather than a stored code, and its type is set to FT_STAR on each
    // call.
    Fv_int(0, 0);
    Fld()->type = FT_STAR;
}

// These two switch to the _dleg setpoints when discharge control is off; under discharge control
// they read the field's own parameter.
void Get_cutIn_value() { Setpoint_by_sensor(!Discharge_control(), rfcd_fan_ci_sp_dleg); }
void Get_cutOut_value() { Setpoint_by_sensor(!Discharge_control(), rfcd_fan_co_sp_dleg); }
// From here to the louver getters the test is the other way round: the parameter is replaced only
// under discharge control.
void Get_evap_fan_cutIn_value() { Setpoint_by_sensor(Discharge_control(), rfcd_fan_ci_sp); }
void Get_evap_fan_cutOut_value() { Setpoint_by_sensor(Discharge_control(), rfcd_fan_co_sp); }
void Get_evap_pump_cutIn_value() { Setpoint_by_sensor(Discharge_control(), rfcd_evap_pump_ci_sp); }
void Get_evap_pump_cutOut_value() { Setpoint_by_sensor(Discharge_control(), rfcd_evap_pump_co_sp); }
void Get_evap_louver_cutIn_value() { Setpoint_by_sensor(Discharge_control(), rfcd_evap_louver_ci_sp); }
void Get_evap_louver_cutOut_value() { Setpoint_by_sensor(Discharge_control(), rfcd_evap_louver_co_sp); }

void Get_previous_schedule()
{
    if (!Fld())
        return;
    // The text starts empty, so the field is blank if no event is written into it.
    char text[FV_TEXT_SIZE] = {};
    Format_sched_event(text, sizeof text, cur_dim, SCHED_EVENT_CURRENT);
    Fv_text_kind(text);
}

void Get_next_schedule()
{
    if (!Fld())
        return;
    char text[FV_TEXT_SIZE] = {};
    Format_sched_event(text, sizeof text, cur_dim, SCHED_EVENT_NEXT);
    Fv_text_kind(text);
}

// Each of pages 1 to 3 stands for one oil device. If its condition holds, the field is redirected
// to the name of the device's point; if not, it says that there is no such device. Any other page
// leaves the field untouched.
void Get_correct_oil_scrn_name()
{
    SCREEN_FIELD* f = Fld();
    if (!f)
        return;
    MMI_ID condition = 0;
    int32_t point = 0;
    switch (page_num) {
    case OIL_PAGE_PUMP: condition = VIF_Oil_pump_control, point = rfcp_oil_pump; break;
    case OIL_PAGE_FAN: condition = VIF_Oil_fan_control, point = rfcp_oil_fan; break;
    case OIL_PAGE_HEATER:
        condition = VIF_Oil_separator_heater_ctrl, point = rfcp_oil_htr;
        cur_screen_def.next_page = 0;   // the heater is the last oil device
        break;
    default: return;
    }
    if (Condition(condition)) {
        f->pnum = digi_name;
        f->bnum = static_cast<uint16_t>(point);
        Get_mmi_fld();
        return;
    }
    Fv_int(page_num, 0);
    char text[FV_TEXT_SIZE];
    // LIS_OIL_CAN is looked up with the page number, so its entries must keep the order of the
    // OIL_PAGE_ constants.
    Format_text(text, sizeof text, "%s %s", Phrase_text(FPH_No), List_entry_text(LIS_OIL_CAN, page_num));
    Fv_text(text);
}

void Get_594_fan_status() { Hwpin_status(pv::wk59_hwpin_fan()); }
void Get_594_lights_status() { Hwpin_status(pv::wk59_hwpin_lite()); }
void Get_594_antisweat_status() { Hwpin_status(pv::wk59_hwpin_antisw()); }

void Get_594_defrost_status()
{
    if (!Fld())
        return;
    Get_mmi_fld();
    // State 4 is shown as state 3; the other states pass through unchanged.
    if (field_value.mmi_fld_value.i == DEFROST_STATE_DONE)
        field_value.mmi_fld_value.i = DEFROST_STATE_SHOWN;
}

void Get_number_of_heat_stages() { Stage_count(false); }
void Get_number_of_cool_stages() { Stage_count(true); }

void Get_modem_stats()
{
    if (!Fld())
        return;
    MMI_ID phrase = 0;
    switch (pv::comm_modem_mode()) {
    case MODEM_INIT: phrase = FPH_Init; break;
    case MODEM_DEAD: phrase = FPH_Dead; break;
    case MODEM_READY: phrase = FPH_Ready; break;
    case MODEM_TRANSMITTING: phrase = FPH_Transmitting; break;
    case MODEM_RECEIVING: phrase = FPH_Receiving; break;
    case MODEM_RESET: phrase = FPH_Reset; break;
    case MODEM_DIALING: phrase = FPH_Dialing; break;
    case MODEM_HANGUP: case MODEM_HANGUP_2: phrase = FPH_Hangup; break;
    // An unknown state shows a single blank instead of a phrase.
    default: Fv_text_kind(" "); return;
    }
    Fv_text_kind(Phrase_text(phrase));
}

void Get_page_num()
{
    if (Fld())
        Fv_printf("%d", static_cast<int>(page_num));
}

void Get_page_num_minus_1()
{
    if (Fld())
        Fv_printf("%d", static_cast<int>(page_num - 1));
}

void Get_page_num_in_string() { Phrase_with_number(page_num); }
// The row is subtracted from the page number: page 12, row 4 puts 8 into the phrase.
void Get_str_and_page_minus_ovrd() { Phrase_with_number(static_cast<int64_t>(page_num) - Row_ordinal()); }

void Get_phone_name_or_number()
{
    if (!Fld())
        return;
    const int32_t r = Row_ordinal();
    // Blank in advance, because a row without an e-mail address may return below without writing
    // anything.
    Fv_text_kind("");
    if (r > PHONE_ROWS) {
        // Rows past the third name e-mail entries counted from 1, so row 5 is entry 2. The first
        // address that is not empty is used, cut before its '@' to save room on the row.
        for (int32_t k = 1; k <= EMAIL_ADDRESSES; ++k) {
            char address[EMAIL_SIZE + 1] = {};
            Db_gets(address, acfg_email_send_to, Plain_index(r - PHONE_ROWS), k);
            if (!address[0])
                continue;
            if (char* at = std::strchr(address, '@'))
                *at = '\0';
            Fv_text(address);
            return;
        }
        // Reached only when all five addresses are empty. With an ethernet type of 0 the row stays
        // blank; otherwise it falls back to the phone name or number.
        if (Db_getval(comm_ethernet_type, r) == 0)
            return;
    }
    Phone_text(r);
}

void Get_net_name_or_address()
{
    if (Fld())
        Phone_text(Row_ordinal());
}

void Get_hour()
{
    if (!Fld())
        return;
    // On this one path the field must read another point, so its board number is replaced before
    // Get_mmi_fld runs.
    if (current_screen_moi == SCREEN_AIR_COND_HOURS && Screen_on_stack(SCREEN_EXHAUST_FANS))
        Set_bnum(rffn_fan_outp);
    Get_mmi_fld();
    // The value is held in minutes and this getter keeps the whole hours, while Get_min keeps the
    // rest: 125 gives 2 here and "05" there.
    field_value.mmi_fld_value.i /= MINUTES_PER_HOUR;
}

void Get_min()
{
    if (!Fld())
        return;
    Get_mmi_fld();
    field_value.mmi_fld_value.i %= MINUTES_PER_HOUR;
    Fv_printf("%02d", static_cast<int>(field_value.mmi_fld_value.i));
}

void Get_dimmer_output() { Dimmer(lite_dimmer); }
void Get_dimmer_feedbk() { Dimmer(lite_dimmer_feedbk); }

void Get_photocell_board()
{
    if (!Fld())
        return;
    // The photocell type selects which point the field reads, so the redirect has to be done
    // before the read at the end. An unknown type sets board number 0.
    switch (Db_getval(lite_photo_type, cur_dim[DK_LZ])) {
    case PHOTO_INSIDE:
        // With shared photocells the inside case changes the parameter to the calculated level and
        // leaves the board number alone.
        if (pv::lite_share_photocells())
            Set_pnum(lite_calc_level);
        else
            Set_bnum(lite_inside_photo);
        break;
    case PHOTO_OUTSIDE: Set_bnum(lite_outside_photo); break;
    case PHOTO_SKYLIGHT: Set_bnum(lite_skylight_photo); break;
    default: Set_bnum(0); break;
    }
    Get_mmi_fld();
}

void Get_dewpoint()
{
    if (!Fld())
        return;
    // The stored dew point is converted to the display unit through the degF row of the units
    // table before it is put.
    Fv_real(Units_to_display_d(Db_getfval(hvdh_calculated_dewpoint, DB_IDX_VECTOR, cur_dim), ROW_DEGF), FV_MIN_FLOAT_SIGNED);
}
