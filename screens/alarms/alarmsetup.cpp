/*
 * Handles entries on the alarm configuration and action screens, and sets up the lists those
 * screens show. An init routine picks the list class and objects and builds the list; a put then
 * finds its row, stores the entered value in the list_* work arrays, and Apply_row carries the row
 * to each controller, sensor or point the screen covers. Rows count from 1 in Gl_putval and
 * Db_getval but from 0 in the pv accessors, hence the many r - 1. Configuration rows, single
 * actions and I/O communication actions refuse a changed action while their alarm is active.
 */
#include "screens/alarms/alarmsetup.h"

#include <cstdio>

#include "Mmi/audit.h"
#include "Mmi/fieldval.h"
#include "Mmi/mmiid.h"
#include "Mmi/msgbox.h"
#include "Mmi/msgline.h"
#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "alarm/alarmcfg.h"
#include "alarm/alarmdef.h"
#include "alarm/alarmdefdb.h"
#include "alarm/alarmlog.h"
#include "db/changes/chg_cmd.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/dbunits.h"
#include "db_gen/param_values.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/common/members.h"
#include "screens/common/paging.h"
#include "screens/common/pointlist.h"
#include "screens/common/valentry.h"

namespace {
// Screens the configuration puts tell apart.
constexpr MMI_ID SCREEN_CFG_59X = 6809;
constexpr MMI_ID SCREEN_CFG_59X_B = 6811;
constexpr MMI_ID SCREEN_CFG_81EVAP = 6810;
constexpr MMI_ID SCREEN_CFG_VOZ_EVAP = 6818;
constexpr MMI_ID SCREEN_CFG_DERU = 6835;
constexpr MMI_ID SCREEN_CFG_RUZ = 6842;
// The pages of the actions that DERU and RUZ controllers raise themselves: their list is that of
// the circuit's alarm configuration, read for its first controller.
constexpr MMI_ID SCREEN_ACTIONS_DERU = SCN_01_1086;
constexpr MMI_ID SCREEN_ACTIONS_RUZ = SCN_01_1096;
constexpr MMI_ID SCREEN_CFG_ALARM = 7094;
constexpr MMI_ID SCREEN_CFG_HVAC_MENU = 7096;
constexpr MMI_ID SCREEN_CFG_REFRIG = 7095;
constexpr MMI_ID SCREEN_CFG_59X_CASE = 7098;
constexpr MMI_ID SCREEN_CFG_OWN_EVAP = 7099;
constexpr MMI_ID SCREEN_CFG_MISC_DIGI = 7103;
constexpr MMI_ID SCREEN_CFG_RTC = 7105;
constexpr MMI_ID SCREEN_CFG_59X_ONE = 7108;
constexpr MMI_ID SCREEN_CFG_ZONE = 7109;
constexpr MMI_ID SCREEN_CFG_MISC_59X = 7110;
constexpr MMI_ID SCREEN_CFG_LEAK = 7137;
constexpr MMI_ID SCREEN_RCO_COMM = 7067;
constexpr MMI_ID SCREEN_CALC_COMM = 7068;
constexpr MMI_ID SCREEN_RCV_COMM = 7071;
constexpr MMI_ID SCREEN_EMAIL_RECIPIENTS = 7199;

// The screens whose rows are the field's row ordinal alone (one page).
constexpr MMI_ID SINGLE_PAGE_SCREENS[] = {SCREEN_CFG_59X, SCREEN_CFG_59X_B, SCREEN_CFG_81EVAP,
                                          SCREEN_CFG_VOZ_EVAP, SCREEN_CFG_DERU, SCREEN_CFG_RUZ,
                                          SCREEN_CFG_59X_ONE, SCREEN_CFG_ZONE, SCREEN_CFG_MISC_59X};

// Object forms of a definition whose limit rows also write the unit's own limits.
constexpr BDPT_KIND FORM_ZONE_UNIT = BDPT_KIND_CT;
constexpr BDPT_KIND FORM_RUZ_CASE = BDPT_KIND_DC;
constexpr uint8_t UNITS_PPM = 6;
constexpr double PPM_TENTHS = 10.0;
constexpr int32_t MISC_DIGI_CYCLES_MAX = 9;
constexpr int32_t MON_LEVEL_BASE = 9;
constexpr uint16_t NO_SLOT = 65535;

// The 59X case-controller type (rf59_type) whose circuits have no evaporator rows.
constexpr int32_t CT_59X_NO_ROWS = 2;
constexpr int32_t ROWS_SYSTEM = 8, ROWS_FOUR = 4, ROWS_FIVE = 5, ROWS_EVAPORATORS = 16;   // rows per page wanted

constexpr int32_t RELAY_LIST = 10;   // alarm relays and OAB inputs listed
// Action rows 13-20 stand for connections 1-8, so taking off the base of 12 gives the connection
// number.
constexpr int32_t CONNECTION_ROW_FIRST = 13, CONNECTION_ROW_LAST = 20, CONNECTION_ROW_BASE = 12;
// 25 is the standard SMTP port.
constexpr int32_t PORT_EMAIL = 25, PORT_DEFAULT = 3001;
constexpr int32_t ETHERNET_EMAIL = 0;
constexpr int32_t INHIBIT_RUNNING = 3, INHIBIT_CANCEL_RUNNING = 4;
// A point list entry of kind 21 is looked up under kind 16 in the communication alarm parameters
// (Comm_alarm).
constexpr int32_t CONTROL_MODULE_KIND = 21, CONTROL_MODULE_AS = 16;
constexpr int32_t EMAIL_CONNECTION_OFFSET = 3;
constexpr int32_t KEY_CLOSE_BOX = '1';

// Reads the entry as a whole number. Set points that carry a fraction are taken from the d member
// instead (Store_setpoint).
int32_t Entered() { return field_value.mmi_fld_value.i; }
// Gives 0 when there is no current field, as does Field_bnum, so callers need no null test.
int32_t Field_pnum() { return global_v_fld ? global_v_fld->pnum : 0; }
int32_t Field_bnum() { return global_v_fld ? global_v_fld->bnum : 0; }

bool Single_page(MMI_ID s)
{
    for (MMI_ID x : SINGLE_PAGE_SCREENS)
        if (x == s)
            return true;
    return false;
}

// Row (1-based) of the list the put works on.
int32_t Put_row()
{
    // The result is not range-checked here; callers compare it with 1 and ALARM_CFG_ROWS before
    // using it as an index.
    return Single_page(current_screen_moi) ? Row_ordinal() : List_entry();
}

int32_t Sg() { return cur_dim[DK_SG]; }
int32_t Ct() { return cur_dim[DK_CT]; }

// Whether the log holds an active entry of the row's alarm (walked from the newest).
bool Row_alarm_active(int32_t r)
{
    // An entry counts as this row's alarm when the definition and all three arguments match, so
    // the same alarm on another object does not block the row.
    const int32_t i = r - 1;
    return Alarm_log_find_active(Alarm_list_def(i), pv::list_arg1(i), pv::list_arg2(i), pv::list_arg3(i)) != 0;
}

// Sends the stored row to one object: a is the object's number and b its ordinal within the
// circuit, or 0 for a plain point. The row must already hold the new value, since the value itself
// is not passed.
void Apply(int32_t r, int32_t a, int32_t b)
{
    if (Alarm_cfg_item_apply(r - 1, a, b, &cur_dim) == 0)
        Show_message_phrase(MPH_Operation_Failed);
    else
        Set_message_timeout(0);
}

// The slot parameter of the sensor alarms of the own-sensor lists.
int32_t Sensor_slot_parm(ALARM_DEF_NUM def)
{
    // A result of 0 tells Apply_sensor_rows that the alarm has no slot parameter.
    switch (def) {
    case ALARM_DEF_LO_CASE_TEMP: return almr_lo_case_temp;
    case ALARM_DEF_HI_CASE_TEMP: return almr_hi_case_temp;
    case ALARM_DEF_LO_CASE_DUAL: return almr_lo_case_dual;
    case ALARM_DEF_HI_CASE_DUAL: return almr_hi_case_dual;
    case ALARM_DEF_BOX_DOOR_OPEN: return almr_box_door_open;
    case ALARM_DEF_BOX_DOOR_POSITION: return almr_box_door_position;
    default: return 0;
    }
}

// Applies one row to each sensor of the selected circuit by rewriting the row's third argument and
// slot for sensor k before each Apply. With three sensors, the row is applied three times, with k
// from 1 to 3.
void Apply_sensor_rows(int32_t r)
{
    const int32_t i = r - 1;
    // The loop overwrites this argument, so it is kept and put back afterwards; otherwise the row
    // would go on naming the circuit's last sensor.
    const int32_t saved = pv::list_arg3(i);
    const ALARM_DEF_NUM def = Alarm_list_def(i);
    const int32_t n = Db_getval(rfct_num_of_sensors_per_circ, Sg(), Ct());
    for (int32_t k = 1; k <= n; ++k) {
        Gl_putval(k, list_arg3, r);
        // The case temperature sensor is the object unless the alarm is one of the two door
        // alarms, which have sensors of their own.
        int32_t a = Db_getval(rfct_case_temp, Sg(), Ct(), k);
        if (def == ALARM_DEF_BOX_DOOR_OPEN)
            a = Db_getval(rfct_box_door, Sg(), Ct(), k);
        else if (def == ALARM_DEF_BOX_DOOR_POSITION)
            a = Db_getval(rfct_door_position, Sg(), Ct(), k);
        const int32_t slot_parm = Sensor_slot_parm(def);
        // An alarm without a slot parameter is marked with 65535, the largest 16-bit value,
        // because 0 comes back from the lookup as "no parameter".
        const int32_t slot = slot_parm ? Db_getval(slot_parm, Sg(), Ct(), k) : NO_SLOT;
        Gl_putval(slot, list_cfgidx, r);
        Apply(r, a, k);
    }
    Gl_putval(saved, list_arg3, r);
}

// The case controller's object number: its door sensor for the door-position alarm, else its
// address.
int32_t Case_object(ALARM_DEF_NUM def, int32_t k)
{
    return def == ALARM_DEF_BOX_DOOR_POSITION ? Db_getval(rfct_door_position, Sg(), Ct(), k)
                                        : Db_getval(rf59_addr, Sg(), Ct(), k);
}

// Spreads a changed row over the objects its screen stands for. Circuit screens loop over the
// circuit's controllers or sensors, so a count of 0 applies nothing; other screens apply the row
// once, to its own point.
void Apply_row(int32_t r, int32_t pnum)
{
    const int32_t i = r - 1;
    switch (current_screen_moi) {
    case SCREEN_CFG_59X:
    case SCREEN_CFG_59X_B: {
        const int32_t n = Db_getval(rf59_num_of_qzc594s_in_circ, Sg(), Ct());
        for (int32_t k = 1; k <= n; ++k)
            Apply(r, Case_object(Alarm_list_def(i), k), k);
        return;
    }
    case SCREEN_CFG_59X_ONE:
        // The selected case serves both to find the object and as its ordinal, so the circuit's
        // other controllers keep their settings.
        Apply(r, Case_object(Alarm_list_def(i), cur_dim[DK_CA]), cur_dim[DK_CA]);
        return;
    case SCREEN_CFG_DERU: {
        const int32_t n = Db_getval(rfdm_num_of_dm_in_circ, Sg(), Ct());
        for (int32_t k = 1; k <= n; ++k)
            Apply(r, Db_getval(rfdm_addr, Sg(), Ct(), k), k);
        return;
    }
    case SCREEN_CFG_RUZ: {
        const int32_t n = Db_getval(rfdc_num_of_dc_in_circ, Sg(), Ct());
        for (int32_t k = 1; k <= n; ++k)
            Apply(r, Db_getval(rfdc_addr, Sg(), Ct(), k), k);
        return;
    }
    case SCREEN_CFG_81EVAP:
    case SCREEN_CFG_VOZ_EVAP:
        Apply_sensor_rows(r);
        return;
    case SCREEN_CFG_ZONE:
        // One delay field serves the zone's alarms: entered at row 2, it is copied to rows 3 and
        // 4, and each of those is applied to its own point.
        if (pnum == hvac_ct_alarm_delay) {
            const int32_t v = Entered();
            // A value the database refuses ends the put here, before the list rows could take a
            // delay that the unit itself does not have.
            if (Gl_putval(v, hvac_ct_alarm_delay, DB_IDX_VECTOR, cur_dim) != DB_AOK)
                return;
            for (int32_t k = r + 1; k <= r + 2 && k <= ALARM_CFG_ROWS; ++k) {
                Gl_putval(v, list_time_count, k);
                Apply(k, pv::list_bpindex(k - 1), 0);
            }
            return;
        }
        break;
    default: break;
    }
    // Reached by the screens that return nowhere above, and by the zone screen for fields other
    // than the delay.
    Apply(r, pv::list_bpindex(i), 0);
}

// The leak and CO2 amounts are always entered in tenths; the two general sensor limits are so only
// while their sensor reads ppm.
bool Ppm_limit(ALARM_DEF_NUM def, int32_t units)
{
    if (def == ALARM_DEF_RTC_CO2_AMOUNT || def == ALARM_DEF_LEAK_WARNING || def == ALARM_DEF_LEAK_DETECTOR || def == ALARM_DEF_LEAK_ZONE_FAIL)
        return true;
    return (def == ALARM_DEF_HI_SENSOR_VALUE || def == ALARM_DEF_LO_SENSOR_VALUE) && units == UNITS_PPM;
}

void Store_setpoint(int32_t r, int32_t units)
{
    const int32_t i = r - 1;
    const ALARM_DEF_NUM def = Alarm_list_def(i);
    // An entry of 125 on such a limit is stored as 12.5; any other limit is stored as entered.
    const double v = Ppm_limit(def, units) ? Entered() / PPM_TENTHS : field_value.mmi_fld_value.d;
    Gl_putfval(v, list_setpoint, r);
    // Without a definition the set point stays in the list, but no unit limit is written.
    const ALARM_DEF* d = Alarm_def(def);
    if (!d)
        return;
    // The row number alone decides which limit is written: row 1 is the high one and row 2 the low
    // one. The list must keep that order for both object forms.
    if (d->point_kind == FORM_ZONE_UNIT) {
        if (r == 1)
            Gl_putfval_display(v, hvac_ct_high_alarm, DB_IDX_VECTOR, cur_dim);
        else if (r == 2)
            Gl_putfval_display(v, hvac_ct_low_alarm, DB_IDX_VECTOR, cur_dim);
    } else if (d->point_kind == FORM_RUZ_CASE) {
        if (r == 1)
            Gl_putfval_display(v, rfdc_case_high_setpoint, DB_IDX_VECTOR, cur_dim);
        else if (r == 2)
            Gl_putfval_display(v, rfdc_case_low_setpoint, DB_IDX_VECTOR, cur_dim);
    }
}

// The action put of a configuration row: false when the put ends here (no apply, no redraw).
bool Store_action(int32_t r)
{
    // The order of the tests matters: an unchanged action ends the put first, so entering the same
    // value again on an active alarm brings up no box.
    const int32_t v = Entered();
    if (v == pv::list_action(r - 1))
        return false;
    if (v < 0 || v > Alarm_action_limit())
        return true;   // not stored; the row is still applied
    if (Row_alarm_active(r)) {
        Show_alarm_active_box();
        return false;
    }
    Gl_putval(v, list_action, r);
    return true;
}

// The action rule on a single alarm's own action parameter: stores the value through store()
// when it is taken.
void Single_action(int32_t status, void (*store)())
{
    // A value out of range is not stored, and the redraw puts the stored one back on the screen.
    const int32_t v = Entered();
    if (v < 0 || v > Alarm_action_limit()) {
        Refresh_request(REFRESH_REDRAW);
        return;
    }
    // A status of 1 means the alarm is active, and its action may not change until it is not.
    if (status == 1) {
        Show_alarm_active_box();
        return;
    }
    store();
}

// Gives Put_mmi_fld the plain void() form that Single_action takes as its store function.
void Store_put_mmi_fld() { Put_mmi_fld(); }

// The I/O communication alarm of the chosen row of the point list: its enable, status and action
// parameters and indexes.  False when the row shows no entry.
struct COMM_ALARM {
    int32_t enable, status, action;
    // An i2 of 0 means that the parameters have one index only; Comm_get and Comm_put choose the
    // call by it.
    int32_t i1, i2;
};
bool Comm_alarm(COMM_ALARM* c)
{
    // The list is paged, so the row on the screen is first turned into a list entry; a blank row
    // has none.
    const BDPT_LIST_ENTRY* e = Bdpt_list_entry(List_entry());
    if (!e)
        return false;
    const int32_t n = e->index[0], m = e->index[1], p = e->index[2];
    int32_t k = Bdpt_kind_number(e->kind);
    switch (current_screen_moi) {
    case SCREEN_RCO_COMM:
        *c = {alms_rco_comm_error, alms_rco_comm_error_stat, alms_rco_comm_fail_action, n, m};
        return true;
    case SCREEN_CALC_COMM:
        *c = {alms_cal_comm_error, alms_cal_comm_error_stat, alms_cal_comm_fail_action, p, 0};
        // These alarms are numbered by the entry's third index alone.
        return true;
    case SCREEN_RCV_COMM: {
        // The number goes on to index POINT_KIND_DEF, so one past the table must stop here.
        if (k >= POINT_KIND_COUNT)
            return false;
        const BDPT_KIND kind = Bdpt_kind_from_number(k);
        BDPT_REC rec{};
        // The address is encoded only to obtain the point number that serves as the second index.
        // The first is the kind's value class, counted from 1.
        Bdpt_encode_addr(&rec, kind, n, m, p);
        *c = {alms_rcv_comm_error, alms_rcv_comm_error_stat, alms_rcv_comm_fail_action,
              POINT_KIND_DEF[kind].value_class + 1, rec.point};
        return true;
    }
    default:
        // The parameters count kinds from 1, hence the k + 1 below: kind 21 becomes 16 and is read
        // at index 17.
        if (k == CONTROL_MODULE_KIND)
            k = CONTROL_MODULE_AS;
        *c = {alms_io_comm_error, alms_io_comm_error_stat, alms_io_comm_fail_action, k + 1, n};
        return true;
    }
}

int32_t Comm_get(int32_t pnum, const COMM_ALARM& c)
{
    return c.i2 ? Db_getval(pnum, c.i1, c.i2) : Db_getval(pnum, c.i1);
}
int32_t Comm_put(int32_t v, int32_t pnum, const COMM_ALARM& c)
{
    return c.i2 ? Gl_putval(v, pnum, c.i1, c.i2) : Gl_putval(v, pnum, c.i1);
}

// Runs as the callback of the box opened by Set_alarm_actions. It sends the command that sets the
// actions, then writes an audit line with the chosen action.
void Set_all_actions_confirmed()
{
    const int32_t command = DB_CMD_ALARM_ACTIONS;
    Db_cmd_send(&command, 1);
    char line[AUDIT_LINE_SIZE];
    std::snprintf(line, sizeof line, "%s %d", Phrase_text(FPH_Set_ALL_alarm_actions_to),
                  static_cast<int>(pv::acfg_all_actions()));
    Audit_phrase_entry(FPH_Alarm_Action, "", line);
}

void Relay_list(int32_t pnum)
{
    // Element 1 of list_mmi_bp holds the count, so the ten points go to elements 2-11 there but to
    // elements 1-10 of list_bpindex.
    Gl_putval(RELAY_LIST, list_mmi_bp, 1);
    for (int32_t k = 1; k <= RELAY_LIST; ++k) {
        const int32_t point = Db_getval(pnum, k);
        Gl_putval(point, list_mmi_bp, k + 1);
        Gl_putval(point, list_bpindex, k);
    }
    Gl_putval(RELAY_LIST, list_count);
}

void Evap_row(int32_t* count, int32_t a1, int32_t a2, int32_t a3, RFCT_TYPE type, int32_t point)
{
    // Once the list is full, further rows are dropped and the count stays at ALARM_CFG_ROWS.
    if (*count >= ALARM_CFG_ROWS)
        return;
    // The old count is the 0-based index of the new row, and the caller's count moves on by one.
    const int32_t i = (*count)++;
    pv::set::list_arg1(i, static_cast<uint8_t>(a1));
    pv::set::list_arg2(i, static_cast<uint8_t>(a2));
    pv::set::list_arg3(i, static_cast<uint8_t>(a3));
    pv::set::list_type(i, static_cast<uint8_t>(type));
    pv::set::list_bpindex(i, static_cast<uint8_t>(point));
}

}  // namespace

// The highest action accepted depends on a set-up option, so it is read at each entry instead of
// being a constant.
int32_t Alarm_action_limit()
{
    return pv::acfg_use_s5_extra_action() != 0 ? ALARM_ACTION_MAX_EXTRA : ALARM_ACTION_MAX;
}

// Closes the box on key '1' and asks for a redraw, which replaces the refused entry on the screen;
// other keys do nothing.
int32_t Alarm_active_box_key(int32_t key)
{
    if (key == KEY_CLOSE_BOX) {
        Refresh_request(REFRESH_REDRAW);
        erase_messagebox = 1;
    }
    return 0;
}

void Show_alarm_active_box()
{
    Messagebox_show(MSGBOX_UNTIL_CLOSED, Alarm_active_box_key, Phrase_text(MPH_Cant_change), "");
}

// The put behind the fields of a configuration row: checks the row, stores the value by the
// field's parameter, applies the row and redraws. The level puts below also end here.
void Alarm_configure()
{
    // With no controller in the circuit there is nothing to apply the row to, so the list is left
    // alone too.
    if (current_screen_moi == SCREEN_CFG_59X && Db_getval(rf59_num_of_qzc594s_in_circ, Sg(), Ct()) == 0)
        return;
    const int32_t r = Put_row();
    if (r < 1 || r > ALARM_CFG_ROWS)
        return;
    const int32_t i = r - 1;
    const int32_t point = pv::list_bpindex(i);
    // Units are looked up only for a real point number; 0 stands for none and makes Store_setpoint
    // take the entry as it is.
    const int32_t units = point >= 1 ? Db_get_units(nullptr, anlg_current_value, DB_IDX_POINT, point) : 0;
    const int32_t pnum = Field_pnum();
    // A delay or an action the row's alarm does not keep is stored nowhere: nothing to take.
    if ((pnum == list_time_unit || pnum == list_time_count) && !Alarm_cfg_row_keeps_delay(i))
        return;
    if (pnum == list_action && !Alarm_cfg_row_keeps_action(i))
        return;
    switch (pnum) {
    case list_enable:
    case list_time_unit:
    case list_time_count:
    case list_sched_on:
    case list_sched_off:
    case list_sched_days:
        Gl_putval(Entered(), pnum, r);
        break;
    case list_cycles: {
        int32_t v = Entered();
        // On this screen an entry above 9 is cut to 9 instead of being refused: 12 is stored as 9.
        if (current_screen_moi == SCREEN_CFG_MISC_DIGI && v > MISC_DIGI_CYCLES_MAX)
            v = MISC_DIGI_CYCLES_MAX;
        Gl_putval(v, list_cycles, r);
        break;
    }
    case list_setpoint: Store_setpoint(r, units); break;
    case list_action:
        // False means unchanged or refused because the alarm is active, so the row must not be
        // applied.
        if (!Store_action(r))
            return;
        break;
    // A level field lands here: its put has already stored the definition and level, and the row
    // still has to be applied.
    default: break;
    }
    Apply_row(r, pnum);
    Refresh_request(REFRESH_REDRAW);
}

void Put_alarm_misc_level()
{
    const int32_t v = Entered();
    const int32_t r = Put_row();
    if (r < 1 || r > ALARM_CFG_ROWS)
        return;
    ALARM_DEF_NUM def = ALARM_NO_DEF;
    int32_t level = 0;
    // The list's point kind sets the first definition and the level base, and the entry is added
    // to both: entry 1 on a digital input gives level 10. The bases 9, 6, 0 and 2 must match
    // LEVEL_OFFSET in alarmrows.cpp, which takes them off again.
    switch (Bdpt_kind_number(pv::list_nodetype(0))) {
    case 0: def = Alarm_def_offset(ALARM_DEF_DIGI_INPUT_ON, v); level = 9 + v; break;
    case 1: def = Alarm_def_offset(ALARM_DEF_DIGI_RELAY_ON, v); level = 6 + v; break;
    case 2: def = Alarm_def_offset(ALARM_DEF_HI_SENSOR_VALUE, v); level = v; break;
    case 3: def = Alarm_def_offset(ALARM_DEF_HI_OUTPUT_VALUE, v); level = 2 + v; break;
    case 4:
        if (current_screen_moi == SCREEN_CFG_MISC_59X) {
            def = Alarm_def_offset(ALARM_DEF_59X_HI_PRODUCT_TEMP, v);
            level = v;
        } else {
            def = Alarm_def_offset(ALARM_DEF_59X_MISC_HI_CASE_TEMP, v);
            level = 4 + v;
        }
        break;
    // For another kind neither definition nor level is known, so nothing is stored.
    default: return;
    }
    // Definition and level go in before Alarm_configure, because applying the row reads them from
    // the list.
    Alarm_list_def_put(def, r);
    Gl_putval(level, list_level, r);
    Alarm_configure();
}

// A non-zero entry turns an "on" definition into its "off" partner and zero turns it back; a
// definition outside the two pairs stays. Entry 0 stores level 9 and entry 1 stores level 10.
void Put_alarm_mon_level()
{
    const int32_t r = Put_row();
    if (r < 1 || r > ALARM_CFG_ROWS)
        return;
    const int32_t v = Entered();
    ALARM_DEF_NUM def = Alarm_list_def(r - 1);
    if (v != 0) {
        if (def == ALARM_DEF_MON_DEFROST_ON)
            def = ALARM_DEF_MON_DEFROST_OFF;
        else if (def == ALARM_DEF_MON_INPUT_ON)
            def = ALARM_DEF_MON_INPUT_OFF;
    } else {
        if (def == ALARM_DEF_MON_DEFROST_OFF)
            def = ALARM_DEF_MON_DEFROST_ON;
        else if (def == ALARM_DEF_MON_INPUT_OFF)
            def = ALARM_DEF_MON_INPUT_ON;
    }
    Alarm_list_def_put(def, r);
    Gl_putval(v + MON_LEVEL_BASE, list_level, r);
    Alarm_configure();
}

// The field's bnum is the number of the parameter to write here, not an index.
void Put_rfct_alarm_override_bpidx() { Gl_putval(Entered(), Field_bnum(), DB_IDX_VECTOR, cur_dim); }

namespace {
// The list's point kind (list_nodetype keeps its number).
void Set_list_kind(BDPT_KIND kind) { Gl_putval(Bdpt_kind_number(kind), list_nodetype, 1); }
}  // namespace

void Set_alarm_evap_cnfg_screen()
{
    const int32_t c = List_entry();
    if (c < 1 || c > ALARM_CFG_ROWS)
        return;
    // Type and point are read before anything is written, because the writes below reuse row 1 of
    // the same list and would destroy the choice when it was row 1.
    const RFCT_TYPE type = Alarm_list_circuit_type(c);
    const int32_t point = pv::list_bpindex(c - 1);
    if (type == RFCT_TYPE_OWN_SENSORS || type == RFCT_TYPE_SUBCOOLER) {
        Set_target(SCREEN_CFG_OWN_EVAP);
        Set_list_kind(BDPT_KIND_SI);
        Gl_putval(Alarm_list_of(ALARM_CLASS_CIRCUIT), list_class);
    } else if (type == RFCT_TYPE_N59X_CASE_CTRL) {
        Set_target(SCREEN_CFG_59X_CASE);
        Set_list_kind(BDPT_KIND_59X);
        Gl_putval(Alarm_list_of(ALARM_CLASS_CASE_NODE), list_class);
    }
    // The list shrinks to the one evaporator chosen, which becomes entry 1.
    Gl_putval(1, list_count);
    Alarm_list_put_circuit_type(type);
    Gl_putval(point, list_bpindex, 1);
}

void Set_alarm_bitz_cnfg_screen()
{
    // The module list holds its count first, then the modules: entry c is element c.
    const int32_t c = List_entry();
    if (c < 1 || c > pv::list_mmi_bp(0))
        return;
    Set_list_kind(BDPT_KIND_CM);
    // The configuration screen works on a single module, so the list is cut to one entry holding
    // its number.
    Gl_putval(1, list_count);
    Gl_putval(pv::list_mmi_bp(c), list_bpindex, 1);
}

void Set_HVAC_alarm_class()
{
    const int32_t c = List_entry() - 1;
    // The default target; it must be set before the switch, which replaces it for the control
    // methods that have a screen of their own.
    Set_target(SCREEN_CFG_ALARM);
    const HVAC_CNTL_MTHD method = Db_getval_of<hvac_cntl_mthd>(c + 1);
    // The alarm menu lists the units of every control method but a generic controller's.
    if (method >= HVAC_CNTL_MTHD_AHU && method <= HVAC_CNTL_MTHD_CARRIER)
        Gl_putval(Alarm_list_of(Alarm_hvac_unit_class(method)), list_class);
    switch (method) {
    case HVAC_CNTL_MTHD_CT_DASH_65:
    case HVAC_CNTL_MTHD_CT_DASH_1024: Set_target(SCREEN_CFG_ZONE); break;
    case HVAC_CNTL_MTHD_CARRIER: Set_target(SCREEN_CFG_HVAC_MENU); break;
    default: break;
    }
}

void Set_refrig_alarm_screen() { Set_target(SCREEN_CFG_REFRIG); }

// Fills the list for the screen being opened. Screens reached from a circuit set the class, kind
// and first object themselves; the others use what the screen before them left in the list
// parameters, as Set_alarm_evap_cnfg_screen does.
void Alarm_cfg_init()
{
    if (current_screen_moi == SCREEN_CFG_DERU || current_screen_moi == SCREEN_CFG_RUZ ||
        current_screen_moi == SCREEN_ACTIONS_DERU || current_screen_moi == SCREEN_ACTIONS_RUZ) {
        const bool deru = current_screen_moi == SCREEN_CFG_DERU || current_screen_moi == SCREEN_ACTIONS_DERU;
        // The configuration and action pages of a type share this call, so only the controller
        // type has to be told apart.
        Alarm_cfg_node_circuit(deru ? RFCT_TYPE_DERU : RFCT_TYPE_RUZ, Sg(), Ct());
    } else if (current_screen_moi == SCREEN_CFG_81EVAP) {
        // Opened from the circuit's set-up: the list is the alarms of its first case sensor, and a
        // change is stored for every sensor of the circuit (Apply_sensor_rows).
        Gl_putval(Alarm_list_of(ALARM_CLASS_CIRCUIT), list_class);
        Set_list_kind(BDPT_KIND_SI);
        Alarm_list_put_circuit_type(RFCT_TYPE_OWN_SENSORS);
        Gl_putval(Db_getval(rfct_case_temp, Sg(), Ct(), 1), list_bpindex, 1);
    } else if (current_screen_moi == SCN_01_0265) {
        // The alarms of the selected case of an own-I/O circuit, from the selection itself.
        Gl_putval(Alarm_list_of(ALARM_CLASS_CIRCUIT), list_class);
        Alarm_list_put_circuit_type(RFCT_TYPE_OWN_SENSORS);
    } else if (current_screen_moi == SCREEN_CFG_59X || current_screen_moi == SCREEN_CFG_59X_B) {
        // Opened from the circuit's set-up: the list is the alarms of its first 59x controller, and
        // a change is stored for every controller of the circuit (Apply_row).  The second page
        // (the controllers' own alarm actions) reads the same first controller.
        Gl_putval(Alarm_list_of(ALARM_CLASS_CASE_NODE), list_class);
        Set_list_kind(BDPT_KIND_59X);
        Alarm_list_put_circuit_type(RFCT_TYPE_N59X_CASE_CTRL);
        Gl_putval(Db_getval(rf59_addr, Sg(), Ct(), 1), list_bpindex, 1);
    } else if (current_screen_moi == SCREEN_CFG_59X_ONE) {
        // Opened from a 59x circuit's status: the alarms of the controller the selection names
        // (its case), stored for that controller alone (Apply_row).
        Gl_putval(Alarm_list_of(ALARM_CLASS_CASE_NODE), list_class);
        Set_list_kind(BDPT_KIND_59X);
        Alarm_list_put_circuit_type(RFCT_TYPE_N59X_CASE_CTRL);
        Gl_putval(Db_getval(rf59_addr, Sg(), Ct(), cur_dim[DK_CA]), list_bpindex, 1);
    }
    // Must come after the branches above, which choose the list class and the object to build for.
    Alarm_cfg_list_build(&cur_dim, current_screen ? Screen_key(*current_screen) : 0);
    // A page never counts more rows than the screen shows: eight system rows a page on a screen
    // of four left File Error, Host count error, Alarm send failed and No dial tone unseen, and
    // five a page on the case screen of two left its dual-temperature and door alarms unseen.
    if (Alarm_list_class(pv::list_class()) == ALARM_CLASS_SYSTEM)
        Set_per_page_held(ROWS_SYSTEM);
    else if (current_screen_moi == SCREEN_CFG_ALARM || current_screen_moi == SCREEN_CFG_RTC ||
             current_screen_moi == SCREEN_CFG_LEAK)
        Set_per_page_held(ROWS_FOUR);
    else
        Set_per_page_held(ROWS_FIVE);
}

static void Evap_rows_of_rack(int32_t* count_io, int32_t rack);

// Lists the evaporators of the selected rack, or of all racks when none is selected, one row for
// each sensor or controller.
void Alarm_evap_list_init()
{
    // Sixteen a page on a screen of ten rows left six evaporators of each page unseen.
    Set_per_page_held(ROWS_EVAPORATORS);
    // One count runs through all racks, so each rack's rows follow those of the rack before; it is
    // stored only when the list is complete.
    int32_t count = 0;
    // Opened from the alarm menu no rack is selected: the evaporators of every rack are listed.
    const int32_t selected = cur_dim[DK_RK];
    // Selecting rack 2 makes the loop run from 2 to 2; with no selection and three racks it runs
    // from 1 to 3.
    const int32_t first = selected >= 1 ? selected : 1;
    const int32_t last = selected >= 1 ? selected : Db_getval(refr_num_of_racks);
    for (int32_t rack = first; rack <= last; ++rack)
        Evap_rows_of_rack(&count, rack);
    Gl_putval(count, list_count);
}

static void Evap_rows_of_rack(int32_t* count_io, int32_t rack)
{
    int32_t& count = *count_io;
    const int32_t groups = Db_getval(refr_num_of_sctn_grps_per_rack, rack);
    for (int32_t slot = 1; slot <= groups; ++slot) {
        // A slot may be empty, which shows as an index below 1; it is passed over because later
        // slots can still be in use.
        const int32_t s = Db_getval(refr_sctn_grp_index, rack, slot);
        if (s < 1)
            continue;
        const int32_t circuits = Db_getval(rfct_num_of_circuits, s);
        for (int32_t c = 1; c <= circuits; ++c) {
            switch (Db_getval_of<rfct_type>(s, c)) {
            case RFCT_TYPE_OWN_SENSORS: {
                const int32_t n = Db_getval(rfct_num_of_sensors_per_circ, s, c);
                // Each sensor gets its own row, told apart by the third argument: three sensors
                // give arguments s, c, 1 to s, c, 3.
                for (int32_t k = 1; k <= n; ++k)
                    Evap_row(&count, s, c, k, RFCT_TYPE_OWN_SENSORS, Db_getval(rfct_case_temp, s, c, k));
                break;
            }
            case RFCT_TYPE_N59X_CASE_CTRL: {
                // The break leaves the switch only, so the walk goes on with the next circuit.
                if (Db_getval(rf59_type, s, c) == CT_59X_NO_ROWS)
                    break;
                const int32_t n = Db_getval(rf59_num_of_qzc594s_in_circ, s, c);
                for (int32_t k = 1; k <= n; ++k)
                    Evap_row(&count, s, c, k, RFCT_TYPE_N59X_CASE_CTRL, Db_getval(rf59_addr, s, c, k));
                break;
            }
            case RFCT_TYPE_SUBCOOLER: {
                // A subcooler's row carries its own index as the first argument and 0 in the other
                // two. An index below 1 is still listed, with point 0, and its temperature is not
                // looked up.
                const int32_t sc = Db_getval(rfct_subc_index, s, c);
                Evap_row(&count, sc, 0, 0, RFCT_TYPE_SUBCOOLER, sc >= 1 ? Db_getval(rfsc_temp, sc) : 0);
                break;
            }
            default: break;
            }
        }
    }
}

void Alarm_cfg_hvac_menu_init() { Set_per_page_to_16(); }

void Init_VOZ_817circuit_alarm_cfg()
{
    // Sets the class alone; kind and circuit type stay as they were before the screen opened.
    Gl_putval(Alarm_list_of(ALARM_CLASS_CIRCUIT), list_class);
    Alarm_cfg_list_build(&cur_dim, current_screen ? Screen_key(*current_screen) : 0);
}

// The field's bnum is the first index and its row the second, so this one put serves every cell of
// the matrix.
void Put_alrm_matrix_fld() { Gl_putval(Entered(), Field_pnum(), Field_bnum(), Row_ordinal()); }

void Put_alrm_uses_name()
{
    const int32_t o = Row_ordinal();
    // Row 15 writes the name of connection 3. Rows outside 13-20 are stored by the ordinary put.
    if (o >= CONNECTION_ROW_FIRST && o <= CONNECTION_ROW_LAST) {
        Gl_puts(field_value.mmi_fld_text, comm_phone_name, o - CONNECTION_ROW_BASE);
        return;
    }
    Put_mmi_fld();
}

void Put_all_alarm_actval()
{
    // The entry itself is cut to the maximum before the put, which stores from the same
    // field_value. The audit line for this value is written later, once the change is confirmed
    // (Set_all_actions_confirmed).
    if (field_value.mmi_fld_value.i > ALARM_ACTION_MAX && pv::acfg_use_s5_extra_action() == 0)
        field_value.mmi_fld_value.i = ALARM_ACTION_MAX;
    Put_mmi_fld_without_audit();
}

void Set_alarm_actions()
{
    // Nothing is sent yet: the actions change only if the box is confirmed and calls
    // Set_all_actions_confirmed.
    Confirm_box(Phrase_text(MPH_Warning_This_will_clear_alarm_ETC), Set_all_actions_confirmed);
}

void Put_alarm_action()
{
    // The same cut as in Put_all_alarm_actval, but followed by the put that does not leave out the
    // audit.
    if (field_value.mmi_fld_value.i > ALARM_ACTION_MAX && pv::acfg_use_s5_extra_action() == 0)
        field_value.mmi_fld_value.i = ALARM_ACTION_MAX;
    Put_mmi_fld();
}

void Put_alrm_action()
{
    const int32_t pnum = Field_pnum();
    // Two fields share this put. The field's parameter decides which alarm's status can block the
    // change, and any parameter but alml_zone_action takes the dimmer fault's status.
    const int32_t status_parm = pnum == alml_zone_action ? alml_zone_stat : alml_zone_dimr_flt_stat;
    // An unchanged value ends here, before the active-alarm test, so it brings up no box.
    if (Entered() == Db_getval(pnum, DB_IDX_VECTOR, cur_dim))
        return;
    Single_action(Db_getval(status_parm, DB_IDX_VECTOR, cur_dim), Store_put_mmi_fld);
}

void Put_no_float_alrm_action()
{
    if (Entered() == Db_getval(almr_mlc_no_float_action, Sg()))
        return;
    // Status and action both belong to the selected suction group, so one index is enough.
    Single_action(Db_getval(almr_mlc_no_float_stat, Sg()), Store_put_mmi_fld);
}

void Put_mon_pt_alrm_inhibit()
{
    // The code to store comes from the field's bnum, not from an entry. Code 0 while the inhibit
    // is in state 3 is stored as 4, to cancel a running one; in any other state 0 is stored as it
    // is.
    int32_t code = Field_bnum();
    if (code == 0 && Db_getval(rfct_mon_pt_alrm_inhibit, DB_IDX_VECTOR, cur_dim) == INHIBIT_RUNNING)
        code = INHIBIT_CANCEL_RUNNING;
    Gl_putval(code, rfct_mon_pt_alrm_inhibit, DB_IDX_VECTOR, cur_dim);
}

void Put_alrm_io_comm_enab()
{
    COMM_ALARM c{};
    if (!Comm_alarm(&c))
        return;
    // The parameter and its indexes both come from Comm_alarm, so the same put works for each of
    // the communication screens.
    Comm_put(Entered(), c.enable, c);
    Refresh_request(REFRESH_REDRAW);
}

void Put_alrm_io_comm_action()
{
    COMM_ALARM c{};
    if (!Comm_alarm(&c))
        return;
    const int32_t v = Entered();
    // Checked in the order range, change, active alarm: a value out of range is undone by the
    // redraw, and the box appears only for a real change.
    if (v < 0 || v > Alarm_action_limit()) {
        Refresh_request(REFRESH_REDRAW);
        return;
    }
    if (v == Comm_get(c.action, c))
        return;
    if (Comm_get(c.status, c) == 1) {
        Show_alarm_active_box();
        return;
    }
    Comm_put(v, c.action, c);
}

void Save_alarm_ether_type()
{
    // Type 0 selects port 25, any other type 3001. The port is stored before Save_and_force runs.
    const int32_t port = Entered() == ETHERNET_EMAIL ? PORT_EMAIL : PORT_DEFAULT;
    Gl_putval(port, comm_net_port, cur_dim[DK_PN]);
    Save_and_force();
}

void Goto_alarm_email_recips()
{
    // Only a supervisor gets to the recipients screen; anyone else stays here and sees the access
    // prompt.
    if (Condition(VIF_Supervisor)) {
        Set_target(SCREEN_EMAIL_RECIPIENTS);
        return;
    }
    Access_denied_prompt(global_v_fld);
}

void Init_alrm_bdpt_RO() { Relay_list(glob_alarm_relay); }

void Init_alrm_bdpt_OI() { Relay_list(glob_oab_enable_oi); }

void Init_alarm_action()
{
    for (int32_t i = 0; i < cur_screen_def.field_count; ++i) {
        // Changes the loaded screen's fields in place: the stop rule fields of rows 13-20 are
        // switched to another phrase list, while the other rows keep theirs.
        SCREEN_FIELD& f = screen_fields[i];
        if (f.phrase_id == LIS_ALARM_ACTION_STOP && f.ordinal >= CONNECTION_ROW_FIRST &&
            f.ordinal <= CONNECTION_ROW_LAST)
            f.phrase_id = LIS_ALARM_ACTION_STOP_NOT_VOZ;
    }
}

// Connection 4 selects element 1 of the DK_ALMNT dimension.
void Set_ALMNT() { cur_dim[DK_ALMNT] = cur_dim[DK_PN] - EMAIL_CONNECTION_OFFSET; }

void Init_alrm_action_scrn() { Gl_putval(0, acfg_action_show_what); }

void Init_alarm_sched_scrn()
{
    // Pages count from 0, so any page after the first drops its link and the schedule ends there.
    if (page_num != 0)
        cur_screen_def.next_page = 0;
}
