/*
 * Runs the follow-up work after an alarm log or alarm configuration element has been stored. The
 * actions take the new and old value and the element's index from the callback arguments and read
 * neighbouring settings back through pv, so they see the state after the write. The helpers above
 * them translate an alarm slot into a rooftop definition, turn counts and units into timer values,
 * and set up or release an output. Element indexes run from 1 in the put and get calls and from 0
 * in the pv accessors, hence the many "- 1". Nested puts can start other actions here, so the
 * order of writes matters.
 */
#include "db/changes/chg_alarm.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "db/changes/chg_services.h"
#include "db/dbget.h"
#include "db/dbphrase.h"
#include "db/dbput.h"
#include "db_gen/alarm_def_codes.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"
#include "kernel/datetime.h"
#include "kernel/kvars.h"
#include "kernel/text.h"

namespace {

CHG_ALARM_ACK_FN acknowledge_hook = nullptr;

// This value makes Chg_alog_acknowledge return DB_VAL, though only after the acknowledgement work
// is done.
constexpr int32_t ACK_REFUSED = 65535;
constexpr int32_t LEVEL_DELETE = 5;
constexpr int32_t LEVEL_DISABLED = 0;
constexpr int32_t TEST_LASTDAY_NONE = 255;
constexpr int32_t TEST_RATE_INTERVAL = 2;
constexpr int32_t TEST_COUNT_MIN_SECONDS = 5;
constexpr int32_t SUSPEND_UNIT_HOURS = 2;
constexpr int32_t MINUTES_PER_HOUR = 60;
constexpr int32_t NO_UNIT = 10;
constexpr int32_t STOP_ACK = 1, STOP_CLEAR = 2, STOP_ACK_REP = 4;
constexpr int32_t DUR_FOREVER = 99;
constexpr int32_t UOM_MINUTES = 1;
constexpr int32_t OUTPUTS_RELAY_LAST = 10;     // DB indexes 1 to 10 are relays A to J
constexpr int32_t OUTPUT_LED = 11, OUTPUT_BUZZER = 12, OUTPUT_PHONE_1 = 13, OUTPUT_NETWORK_1 = 16;
constexpr int32_t OUTPUT_PRINTER = 20, OUTPUT_INT_RELAY = 21;
// Outputs 13-15 are phone channels 1-3, outputs 16-19 network channels 4-7 and output 20 the
// printer channel 8.
constexpr int32_t CHANNEL_BASE = 12;           // channel c is output c + 12
constexpr int32_t ACTIONS = 8;
constexpr int32_t PHONES = 3, NETWORKS_LAST = 7, PRINTER_CHANNEL = 8;
// A full redraw of the shown screen; the alarm service screen (04-0201).
constexpr int32_t REFRESH_FULL = 4;
constexpr int32_t ALARM_SERVICE_GROUP = 4, ALARM_SERVICE_NUMBER = 201;

// Rooftop alarm definitions and where their settings go in the unit's download image.
constexpr ALARM_DEF_NUM RTC_FAIL_FIRST = ALARM_DEF_RTC_ZONE_1_HUMID_FAIL, RTC_FAIL_LAST = ALARM_DEF_RTC_RETURN_TEMP_FAIL;
constexpr ALARM_DEF_NUM RTC_HILO_FIRST = ALARM_DEF_RTC_ZONE_1_HI_HUMIDITY, RTC_HILO_LAST = ALARM_DEF_RTC_RETURN_LO_TEMP;
constexpr ALARM_DEF_NUM RTC_PROOF_FIRST = ALARM_DEF_RTC_FAN_PROOF_FAIL, RTC_PROOF_LAST = ALARM_DEF_RTC_SMOKE_DETECT_FAIL;
// Proof alarms share one mask with the sensor failures, which fill it from bit 0; the failure
// range must stay within eight definitions or the two would overlap.
constexpr int32_t RTC_PROOF_BIT = 8;
constexpr ALARM_DEF_NUM RTC_MISC_FIRST = ALARM_DEF_RTC_COOLING_FAIL, RTC_MISC_LAST = ALARM_DEF_RTC_POWER_FAIL;
constexpr int32_t RTC_CO2_BIT = 5, RTC_CO2_ELEMENT = 33;
constexpr int32_t RTC_CO2_FAIL_BIT = 6;
// The definitions from RTC_FAIL_FIRST on keep their limit and time in the elements from 1 on.
constexpr int32_t RTC_FIRST_ELEMENT = 1;

// Copies four bytes rather than casting the pointer, so old_value needs no alignment but must hold
// a full 32-bit number.
int32_t Old_num(const PARM_CB_ARGS* a)
{
    int32_t v;
    std::memcpy(&v, a->old_value, sizeof v);
    return v;
}
int32_t New_num(const PARM_CB_ARGS* a) { return static_cast<int32_t>(a->new_value); }
// Gives 0 when the write carries no dimensions; as elements count from 1, 0 stands for no element.
int32_t Dim(const PARM_CB_ARGS* a, int kind) { return a->dims ? (*a->dims)[kind] : 0; }

// Seconds per unit: 0 is seconds, 1 minutes, and everything else counts as hours.
int32_t Unit_factor(int32_t unit) { return unit == 0 ? 1 : unit == 1 ? 60 : 3600; }

// The rooftop unit the configuration list shows, or 0.
int32_t Rtc_list_unit() { return pv::list_class() == LIST_CLASS_ROOFTOP ? pv::list_dim1() : 0; }

// The enable-bit parameter and bit of a rooftop alarm definition; false for none.
bool Rtc_enable_bit(ALARM_DEF_NUM d, int32_t* pnum, int32_t* bit)
{
    // The range tests rely on the order of the definition numbers. A definition two places after
    // RTC_PROOF_FIRST, for example, gets bit 8 + 2 = 10 of the failure mask.
    if (d >= RTC_FAIL_FIRST && d <= RTC_FAIL_LAST) {
        *pnum = rtc_init_alrm_enab_failure;
        *bit = Alarm_def_distance(d, RTC_FAIL_FIRST);
    } else if (d >= RTC_HILO_FIRST && d <= RTC_HILO_LAST) {
        *pnum = rtc_init_alrm_enab_hi_lo;
        *bit = Alarm_def_distance(d, RTC_HILO_FIRST);
    } else if (d >= RTC_PROOF_FIRST && d <= RTC_PROOF_LAST) {
        *pnum = rtc_init_alrm_enab_failure;
        *bit = RTC_PROOF_BIT + Alarm_def_distance(d, RTC_PROOF_FIRST);
    } else if (d >= RTC_MISC_FIRST && d <= RTC_MISC_LAST) {
        *pnum = rtc_init_alrm_enab_misc;
        *bit = Alarm_def_distance(d, RTC_MISC_FIRST);
    } else if (d == ALARM_DEF_RTC_CO2_AMOUNT) {
        *pnum = rtc_init_alrm_enab_misc;
        *bit = RTC_CO2_BIT;
    } else if (d == ALARM_DEF_RTC_CO2_FAIL) {
        *pnum = rtc_init_alrm_enab_misc;
        *bit = RTC_CO2_FAIL_BIT;
    } else {
        return false;
    }
    return true;
}

// The element of the rooftop limit and time arrays of a definition, or 0 for none.
int32_t Rtc_element(ALARM_DEF_NUM d)
{
    // One unbroken run from the first failure to the last miscellaneous definition maps to
    // elements 1, 2, 3 and so on, so inserting a definition inside it shifts the elements of those
    // behind it. The CO2 amount has its own fixed element.
    if (d >= RTC_FAIL_FIRST && d <= RTC_MISC_LAST)
        return Alarm_def_distance(d, RTC_FAIL_FIRST) + RTC_FIRST_ELEMENT;
    return d == ALARM_DEF_RTC_CO2_AMOUNT ? RTC_CO2_ELEMENT : 0;
}

// Carries a slot's on/off state into the unit's settings. Most rooftop definitions have a bit in
// an enable mask; the two filter alarms are switched through their limit instead, and other
// definitions are left alone.
void Rtc_enable(int32_t slot, int32_t unit, bool enabled)
{
    const ALARM_DEF_NUM d = pv::acfg_lookup(slot - 1);
    int32_t pnum = 0, bit = 0;
    if (Rtc_enable_bit(d, &pnum, &bit)) {
        // The mask holds the bits of several alarms, so it is read, changed in one bit and written
        // back.
        int32_t mask = Db_getval(pnum, unit);
        mask = enabled ? (mask | 1 << bit) : (mask & ~(1 << bit));
        Db_putval(mask, pnum, unit);
        return;
    }
    if (d != ALARM_DEF_RTC_FILTER_ELAPSED && d != ALARM_DEF_RTC_FILTER_RUNTIME)
        return;
    // A filter alarm that is off gets limit 0; one that is on gets the time count of its slot
    // back.
    int32_t limit = 0;
    if (enabled) {
        // The almh element holds the slot counted from 0, while acfg_time_count is indexed from 1.
        const int32_t s = Db_getval(d == ALARM_DEF_RTC_FILTER_ELAPSED ? almh_rtc_filter_elapse : almh_rtc_filter_runtime, unit);
        limit = Db_getval(acfg_time_count, s + 1);
    }
    Db_putval(limit, d == ALARM_DEF_RTC_FILTER_ELAPSED ? rtc_filter_almstpt_total : rtc_filter_almstpt_runtime, unit);
}

// The test timer runs in seconds: count 5 with unit 1 (minutes) stores 300.
void Set_test_timer(int32_t count, int32_t unit)
{
    Db_putval(count * Unit_factor(unit), acfg_test_timer);
}

// The suspension counts down in minutes: hours turn into 60 minutes each.
int32_t Suspend_minutes(int32_t count, int32_t unit)
{
    return unit == SUSPEND_UNIT_HOURS ? count * MINUTES_PER_HOUR : count;
}

// Counts how many of the eight actions are routed to the output. Called after the write is stored,
// it already includes the new selection.
int32_t Routed_actions(int32_t output)
{
    int32_t n = 0;
    for (int32_t a = 0; a < ACTIONS; ++a)
        if (pv::acfg_action_sel(output - 1, a) != 0)
            ++n;
    return n;
}

// The name an output takes when its first action is routed to it.
void Output_name(int32_t o, uint8_t lang, char* out, size_t size)
{
    // A relay output takes the name of the digital point assigned to it and stays unnamed without
    // one; the other outputs get a phrase in the user's language. Output 14 becomes phone 2,
    // output 17 network 2.
    if (o <= OUTPUTS_RELAY_LAST) {
        const int32_t point = pv::glob_alarm_relay(o - 1);
        out[0] = '\0';
        if (point > 0)
            Db_gets(out, digi_name, DB_IDX_POINT, point);
        return;
    }
    if (o == OUTPUT_LED)
        std::snprintf(out, size, "%s", Db_phrase_text(PHR_Front_LED, lang));
    else if (o == OUTPUT_BUZZER)
        std::snprintf(out, size, "%s", Db_phrase_text(PHR_Buzzer, lang));
    else if (o < OUTPUT_NETWORK_1)   // phrases are formats only where they take the number
        Format_phrase_int(out, size, Db_phrase_text(PHR_Phone_PCTD, lang), o - CHANNEL_BASE);
    else if (o < OUTPUT_PRINTER)
        Format_phrase_int(out, size, Db_phrase_text(PHR_Network_PCTD, lang), o - OUTPUT_NETWORK_1 + 1);
    else if (o == OUTPUT_PRINTER)
        std::snprintf(out, size, "%s", Db_phrase_text(PHR_Printer, lang));
    else
        std::snprintf(out, size, "%s", Db_phrase_text(PHR_Int_relay, lang));
}

// Prepares an output that has just received its first action: relay ownership, names and the stop
// condition.
void First_routing(int32_t o, uint8_t lang)
{
    // Output_name reads glob_alarm_relay back, so the relay has to be marked before the name is
    // made.
    if (o <= OUTPUTS_RELAY_LAST) {
        Db_putval(0xFFFF, glob_alarm_relay, o);
        if (pv::acfg_rly_817_addr(o - 1) != this_81_addr)
            Db_putval(this_81_addr, acfg_rly_817_addr, o);
    }
    char name[64];
    Output_name(o, lang, name, sizeof name);
    Db_puts(name, acfg_action_use, o);
    // A channel name that is already filled in is kept; only an empty one takes the output's name.
    if (o >= OUTPUT_PHONE_1 && o <= OUTPUT_PRINTER && pv::comm_phone_name(o - CHANNEL_BASE - 1)[0] == '\0')
        Db_puts(name, comm_phone_name, o - CHANNEL_BASE);
    // This put runs the stop action nested, which also sets the duration to 99 minutes.
    Db_putval(STOP_CLEAR, acfg_action_stop, o);
}

// Undoes First_routing once no action uses the output any more, so that a later first routing
// starts from cleared settings.
void Last_routing_removed(int32_t o)
{
    if (o <= OUTPUTS_RELAY_LAST) {
        if (pv::glob_alarm_relay(o - 1) != 0)
            Db_putval(DB_POINT_FREE, glob_alarm_relay, o);
        if (pv::acfg_rly_817_addr(o - 1) != NO_UNIT)
            Db_putval(NO_UNIT, acfg_rly_817_addr, o);
    }
    Db_puts("", acfg_action_use, o);
    // The stop condition may safely be cleared after the duration: 0 is none of the codes for
    // which the stop action would set the duration to 99 again.
    for (int32_t p : {acfg_action_dly, acfg_action_dly_uom, acfg_action_dur, acfg_action_dur_uom, acfg_action_stop})
        Db_putval(0, p, o);
    if (o >= OUTPUT_PHONE_1 && o <= OUTPUT_PRINTER)
        Db_putval(0, comm_phone_dial_cleared, o - CHANNEL_BASE);
}

// Schedules of channels first to last (1-based) are switched off.
void Clear_schedules(int32_t first, int32_t last)
{
    // With nothing left to clear the range is empty and no put is made, for example first 8 and
    // last 7 when four networks remain.
    if (first <= last)
        Db_putval(0, comm_phone_sched_type, DB_IDX_RANGE, first, last, DB_IDX_ALL);
}

}  // namespace

void Chg_alarm_install(CHG_ALARM_ACK_FN acknowledge) { acknowledge_hook = acknowledge; }

void Chg_alarm_reset() { acknowledge_hook = nullptr; }

void Chg_alarm_cmd_reset_group(int32_t group)
{
    const int32_t cmd[] = {DB_CMD_ALARM, group};
    Db_cmd_send(cmd, 2);
}

DB_STATUS Chg_alog_acknowledge(PARM_CB_ARGS* args)
{
    // Every write counts, unchanged ones too.
    const int32_t entry = Dim(args, DK_ALRMS);
    const int32_t v = New_num(args);
    // The outputs are acknowledged only on a controller and only for a nonzero value; without an
    // installed hook just the time is recorded.
    if (unit_type == UNIT_TYPE_CONTROLLER && v != 0 && acknowledge_hook)
        acknowledge_hook(entry);
    Db_putval(static_cast<int32_t>(Time_to_seconds()), alog_secs_acked, entry);
    return v == ACK_REFUSED ? DB_VAL : DB_AOK;
}

DB_STATUS Chg_acfg_enable(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    const int32_t v = New_num(args);
    const int32_t unit = Rtc_list_unit();
    // Every level except disabled (0) and delete (5) counts as enabled for the rooftop unit.
    if (unit != 0)
        Rtc_enable(Dim(args, DK_ACIDX), unit, v != LEVEL_DISABLED && v != LEVEL_DELETE);
    if (v == LEVEL_DELETE)
        Chg_alarm_cmd_reset_group(DB_ALARM_GROUP_LOG);
    return DB_AOK;
}

DB_STATUS Chg_acfg_setpoint(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    const int32_t slot = Dim(args, DK_ACIDX);
    // Stopping the timer keeps a delay that was running against the old setpoint from tripping the
    // alarm under the new one.
    Db_putval(CHG_TIMER_STOPPED, acfg_trip_timer, slot);
    const int32_t unit = Rtc_list_unit();
    const int32_t element = unit != 0 ? Rtc_element(pv::acfg_lookup(slot - 1)) : 0;
    // The slot stores tenths, the download image the real value: 725 is written as 72.5.
    if (element != 0)
        Db_putfval(New_num(args) / 10.0, rtc_init_alrm_setpoint, unit, element);
    return DB_AOK;
}

DB_STATUS Chg_acfg_time_count(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    const int32_t slot = Dim(args, DK_ACIDX);
    Db_putval(CHG_TIMER_STOPPED, acfg_trip_timer, slot);
    const int32_t unit = Rtc_list_unit();
    if (unit == 0)
        return DB_AOK;
    const ALARM_DEF_NUM d = pv::acfg_lookup(slot - 1);
    const int32_t v = New_num(args);
    // Definitions with an element keep their time in the array; the filter alarms write it
    // straight to the limit that Rtc_enable also sets.
    if (const int32_t element = Rtc_element(d))
        Db_putval(v, rtc_init_alrm_time, unit, element);
    else if (d == ALARM_DEF_RTC_FILTER_ELAPSED)
        Db_putval(v, rtc_filter_almstpt_total, unit);
    else if (d == ALARM_DEF_RTC_FILTER_RUNTIME)
        Db_putval(v, rtc_filter_almstpt_runtime, unit);
    return DB_AOK;
}

DB_STATUS Chg_acfg_test_sched_time(PARM_CB_ARGS* args)
{
    // The stored day of the last test belongs to the old schedule time, so it is set back to none.
    if (args->written != 0)
        Db_putval(TEST_LASTDAY_NONE, acfg_test_sched_lastday);
    return DB_AOK;
}

DB_STATUS Chg_acfg_test_select_rate(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    // Only the interval rate (2) needs the timer, which starts from the stored count and unit; the
    // other rates stop it.
    if (New_num(args) == TEST_RATE_INTERVAL)
        Set_test_timer(pv::acfg_test_time_count(), pv::acfg_test_time_unit());
    else
        Db_putval(CHG_TIMER_STOPPED, acfg_test_timer);
    Chg_mmi_refresh(REFRESH_FULL);
    return DB_AOK;
}

DB_STATUS Chg_acfg_test_time_unit(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    const int32_t unit = New_num(args);
    // Seconds allow no count below 5, so a smaller one is raised first. Changing 3 minutes to
    // seconds gives 5 seconds, and the timer below reads the raised count.
    if (unit == 0 && pv::acfg_test_time_count() < TEST_COUNT_MIN_SECONDS)
        Db_putval(TEST_COUNT_MIN_SECONDS, acfg_test_time_count);
    Set_test_timer(pv::acfg_test_time_count(), unit);
    return DB_AOK;
}

DB_STATUS Chg_acfg_test_time_count(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    const int32_t unit = pv::acfg_test_time_unit();
    // A count under 5 seconds is refused with DB_VAL and the timer keeps running as it was; with
    // minutes, 4 is accepted and gives 240 seconds.
    if (unit == 0 && New_num(args) < TEST_COUNT_MIN_SECONDS)
        return DB_VAL;
    Set_test_timer(New_num(args), unit);
    return DB_AOK;
}

DB_STATUS Chg_acfg_suspend(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    // A 1 starts the countdown from the stored settings, so 2 hours give 120 minutes; a 0 stops
    // it.
    if (New_num(args) == 1)
        Db_putval(Suspend_minutes(pv::acfg_suspend_time_count(), pv::acfg_suspend_time_unit()), acfg_suspend_timer);
    else if (New_num(args) == 0) {
        Db_putval(CHG_TIMER_STOPPED, acfg_suspend_timer);
        if (Chg_mmi_screen_shown(ALARM_SERVICE_GROUP, ALARM_SERVICE_NUMBER))
            Chg_mmi_refresh(REFRESH_FULL);
    }
    return DB_AOK;
}

DB_STATUS Chg_acfg_suspend_time(PARM_CB_ARGS* args)
{
    // Only a running suspension is affected, and it starts over with the full new length rather
    // than keeping the time already elapsed.
    if (args->written == 0 || pv::acfg_suspend() != 1)
        return DB_AOK;
    // The element is stored already: both settings read as they now stand.
    Db_putval(Suspend_minutes(pv::acfg_suspend_time_count(), pv::acfg_suspend_time_unit()), acfg_suspend_timer);
    return DB_AOK;
}

DB_STATUS Chg_acfg_rly_817_addr(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    const int32_t relay = Dim(args, DK_ALRLY);
    // A relay moving to this unit is marked as an alarm relay; one leaving it gives up its alarm
    // point and its enable point. Moves between other units change nothing here.
    if (New_num(args) == this_81_addr) {
        Db_putval(0xFFFF, glob_alarm_relay, relay);
    } else if (Old_num(args) == this_81_addr) {
        Db_putval(DB_POINT_FREE, glob_oab_enable_oi, relay);
        Db_putval(DB_POINT_FREE, glob_alarm_relay, relay);
    } else {
        return DB_AOK;
    }
    Chg_mmi_refresh(REFRESH_FULL);
    return DB_AOK;
}

DB_STATUS Chg_acfg_action_sel(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    const int32_t o = Dim(args, DK_AACMP);
    if (o < 1 || o > OUTPUT_INT_RELAY)
        return DB_AOK;
    const int32_t n = Routed_actions(o);
    // Setup needs a change from unselected to selected as well as a count of 1. Changing the value
    // of the only routed action therefore leaves the output's name and stop condition alone.
    if (Old_num(args) == 0 && n == 1)
        First_routing(o, args->lang);
    else if (n == 0)
        Last_routing_removed(o);
    // Also redraws when the count falls from 2 to 1, not just on setup and release.
    if (n <= 1)
        Chg_mmi_refresh(REFRESH_FULL);
    return DB_AOK;
}

DB_STATUS Chg_acfg_action_stop(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    const int32_t v = New_num(args);
    // With these conditions an event ends the output instead of a time, so the duration is set to
    // 99; other codes leave it as it is.
    if (v == STOP_ACK || v == STOP_CLEAR || v == STOP_ACK_REP) {
        const int32_t o = Dim(args, DK_AACMP);
        Db_putval(DUR_FOREVER, acfg_action_dur, o);
        Db_putval(UOM_MINUTES, acfg_action_dur_uom, o);
        Chg_mmi_refresh(REFRESH_FULL);
    }
    return DB_AOK;
}

DB_STATUS Chg_acfg_action_comp_state(PARM_CB_ARGS* args)
{
    const int32_t o = Dim(args, DK_AACMP);
    // Does not look at the written flag: the comparison with the saved copy decides, so an equal
    // state causes no further put.
    if (Db_getval(acfg_action_comp_state_save, o) != New_num(args))
        Db_putval(New_num(args), acfg_action_comp_state_save, o);
    return DB_AOK;
}

DB_STATUS Chg_acfg_comm_num_phones(PARM_CB_ARGS* args)
{
    // Only a smaller count leaves channels unused: going from 3 phones to 1 clears channels 2 to
    // 3.
    if (args->written != 0 && New_num(args) < Old_num(args))
        Clear_schedules(New_num(args) + 1, PHONES);
    return DB_AOK;
}

DB_STATUS Chg_acfg_comm_num_nets(PARM_CB_ARGS* args)
{
    // Networks follow the three phone channels, so going from 4 to 2 clears channels 2 + 3 + 1 = 6
    // to 7.
    if (args->written != 0 && New_num(args) < Old_num(args))
        Clear_schedules(New_num(args) + PHONES + 1, NETWORKS_LAST);
    return DB_AOK;
}

DB_STATUS Chg_acfg_comm_use_printer(PARM_CB_ARGS* args)
{
    if (args->written != 0 && New_num(args) == 0)
        Clear_schedules(PRINTER_CHANNEL, PRINTER_CHANNEL);
    return DB_AOK;
}

namespace {
// Ties the hook to the host reset; after one, the alarm task has to install its acknowledgement
// again.
const RESET_REGISTRATION reset_entry{RESET_RANK_DB, "db/changes/chg_alarm", Chg_alarm_reset};
}
