/*
 * Supplies the contents of alarm screen fields: configuration rows, titles, the alarm and network
 * logs, and output settings. The getters work on the one current field, `global_v_fld`, and do
 * nothing when there is none. They turn page and row into an entry, read it from the `list_*`
 * tables or the database, and leave the result in the shared `field_value` through the Fv_ calls.
 * Many also change the field's type, width or selectability, and as the same field serves several
 * rows, such changes have to be made anew for the next one. The configuration getters rely on the
 * list and its class having been set up before the screen is drawn.
 */
#include "screens/alarms/get_alarm_cfg.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <iterator>

#include "db_gen/param_values.h"
#include "db_gen/plant_sizes.h"
#include "Mmi/audit.h"
#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "Mmi/scrstack.h"
#include "alarm/alarmcfg.h"
#include "alarm/alarmchan.h"
#include "alarm/alarmdef.h"
#include "alarm/alarmdefdb.h"
#include "alarm/alarmout.h"
#include "alarm/alarmtext.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbtypes.h"
#include "db/dbunits.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "kernel/datetime.h"
#include "kernel/kvars.h"
#include "kernel/text.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/points/get_calc.h"
#include "screens/system/get_comm.h"
#include "screens/common/get_lists.h"
#include "screens/common/getcommon.h"
#include "screens/common/members.h"

namespace {

constexpr int32_t NAME_SIZE = 48;
constexpr int32_t ALARM_LOG_SLOTS = 1000;
constexpr int32_t ALARM_INFO_CODES = 19;
// Only these three levels make an action field editable; 0, 1 and anything above 4 leave it
// locked.
constexpr int32_t ACTION_FIRST = 2, ACTION_LAST = 4;   // Normal, Severe, Critical
constexpr int32_t UNITS_PPM = 6;
constexpr int32_t LEVEL_BELOW = 1, LEVEL_BELOW_2 = 5, LEVEL_ON = 6, LEVEL_ON_2 = 9, LEVEL_OFF = 7, LEVEL_OFF_2 = 10;
constexpr int32_t ROUTED_OUTPUTS = 12, OUTPUT_BELL = 21;
constexpr int32_t STOP_BY_ACK = 1, STOP_BY_ACK_REP = 2, STOP_BY_CLEAR = 4;
constexpr int32_t CHANNEL_ROW_BASE = 1;
constexpr int32_t ACK_FORM_DETAIL = 4;
// Field codes of the alarm log's entry: its trip date, time and value on one line, the trip date
// and time alone, and (the screens' own code, after the log's sixteen) the trip value and the
// value now of that line without the date and time that start it, for a screen that shows the
// line on two rows.
constexpr int32_t LOG_FIELD_TRIP = 2, LOG_FIELD_TRIP_TIME = 12, LOG_FIELD_TRIP_VALUE = 17;
constexpr size_t LOG_LINE_SIZE = 256;
// Widths the single-compressor line is padded to: name with pressure, and target with unit.
constexpr int32_t NAME_COLUMN = 22, TARGET_COLUMN = 10;
constexpr int32_t RACK_GROUPS = DIM_SIZE_SG;
// The compressor nodes' miscellaneous list names its points as nodes.
constexpr BDPT_KIND MISC_KIND_NODE = BDPT_KIND_CM;
// The first level of a miscellaneous list's rows, by the list's point kind.
constexpr BDPT_KIND_TABLE<int32_t, 5> MISC_LEVEL_BASE{{9, 6, 0, 2, 4}};
// Monitor rows store their level from 9 upward, the same numbers as LEVEL_ON_2 and LEVEL_OFF_2 (9
// and 10).
constexpr int32_t MON_LEVEL_BASE = 9;
constexpr int32_t NODE_VALUE_CLASS = 2;

// Screens on which the rows of the configuration lists never scroll.
constexpr MMI_ID SCREEN_59X_CFG_1 = 6809, SCREEN_59X_CFG_2 = 6811, SCREEN_59X_CFG_3 = 7108;
constexpr MMI_ID SCREEN_EVAP_DM_CFG = 6835, SCREEN_EVAP_RUZ_CFG = 6842;
constexpr MMI_ID SCREEN_ALARM_CFG = 7109, SCREEN_MISC_ALARM_CFG = 7110, SCREEN_MONITOR_CFG = 6817;
constexpr MMI_ID SCREEN_ALARM_DETAIL = 7086, SCREEN_ALARM_DETAIL_2 = 7091;
constexpr MMI_ID SCREEN_QZ2_DETAIL = 7089, SCREEN_QZ2_DETAIL_2 = 7090;
constexpr MMI_ID SCREEN_QZ2_LOG = 7088, SCREEN_MONITOR_LOG = 7093;
constexpr MMI_ID SCREEN_EXHAUST_FANS = 6868, SCREEN_EXHAUST_FANS_2 = 6869;
constexpr MMI_ID SCREEN_NETLOG_1 = 7060, SCREEN_NETLOG_2 = 7061, SCREEN_NETLOG_3 = 7062;

// Network alarm log records (elements counted from 1).
constexpr int32_t NET_RECORDS = 250;
// The pieces lie close together: the time takes elements 8 to 11, the second text 53 to 77 and the
// third 78 to 118. A changed length therefore moves what follows it.
constexpr int32_t NET_FLAGS = 4, NET_TIME = 8, NET_TEXT1 = 12, NET_TEXT2 = 53, NET_TEXT2_LEN = 25,
                  NET_TEXT3 = 78, NET_TEXT3_LEN = 41;
constexpr int32_t NET_TRIPPED = 0x01, NET_BIT1 = 0x02, NET_BIT2 = 0x04, NET_BIT3 = 0x08;
constexpr int32_t LINE_WIDTH = 40;
constexpr int LAYOUT_DATE = 81, LAYOUT_TIME = 7;
// Columns within the 40-character line: date from 0, time from 9, second text from 16, which
// leaves 24 characters for that text.
constexpr int32_t NET_TIME_AT = 9, NET_TEXT2_AT = 16;

// Can be null, so callers test the result before they use it.
SCREEN_FIELD* Fld() { return global_v_fld; }

bool Screen_in(std::initializer_list<MMI_ID> screens)
{
    for (MMI_ID s : screens)
        if (current_screen_moi == s)
            return true;
    return false;
}

// Takes the enable level of an alarm, not its action number; the action can be edited only while
// this holds.
bool Action_level(int32_t v) { return v >= ACTION_FIRST && v <= ACTION_LAST; }

// The zero-based configuration entry of the row: without the page on the screens given.
int32_t Cfg_index(std::initializer_list<MMI_ID> without_page) { return List_row_index(!Screen_in(without_page)); }

// The rows of the setpoint, delay and unit columns leave out the page on these screens.
int32_t Index_fixed()
{
    // On the screens named here the row alone selects the entry, while on others the page is added
    // to it.
    return Cfg_index({SCREEN_59X_CFG_1, SCREEN_59X_CFG_2, SCREEN_59X_CFG_3, SCREEN_EVAP_RUZ_CFG, SCREEN_MISC_ALARM_CFG,
                      SCREEN_EVAP_DM_CFG});
}
// Differs from Index_fixed on the two evaporator screens: those are not named here, so the page
// counts there for the word and unit columns.
int32_t Index_pred() { return Cfg_index({SCREEN_59X_CFG_1, SCREEN_59X_CFG_2, SCREEN_MISC_ALARM_CFG, SCREEN_59X_CFG_3}); }

// The definition of row i of the configuration list.
ALARM_DEF_NUM List_def(int32_t i) { return Alarm_list_def_at(i + 1); }

// An unknown definition counts as not counting, which gives the caller the ordinary wording.
bool Counting(ALARM_DEF_NUM def)
{
    const ALARM_DEF* d = Alarm_def(def);
    return d && d->mode == ALARM_MODE_COUNTING;
}

// The unit code of the analogue point of an entry.
int32_t Entry_point_units(int32_t i) { return Db_get_units(nullptr, anlg_current_value, DB_IDX_POINT, List_at(list_bpindex, i)); }

void Text_kind(const char* text) { Fv_text_kind(text); }

// The value of list row `pnum` at entry i; 0 past the entries in use.
void Entry_int(int32_t pnum, int32_t i) { Fv_int(List_entry_in_use(i) ? List_at(pnum, i) : 0, 0); }

// The entry of a word column (Index_pred) in *i; false, with the field blank, past the entries
// in use.
bool Pred_entry(int32_t* i)
{
    *i = Index_pred();
    // The index is stored before this test, so *i is set even when the result is false.
    if (List_entry_in_use(*i))
        return true;
    Text_kind("");
    return false;
}

// A title: the text, and the field as wide as the text.
void Title(const char* text)
{
    Fv_text_kind(text);
    // The width is measured on the stored field text rather than on the argument, so it matches
    // what the field really holds.
    if (Fld())
        Fld()->width = static_cast<uint8_t>(std::strlen(field_value.mmi_fld_text));
}

void Title_phrase(MMI_ID phrase) { Title(Phrase_text(phrase)); }

// Returns the caller's buffer, which lets the call stand directly among the arguments of a format;
// the buffer must outlive that format call.
const char* Rack_id(char* buf, size_t size, int32_t rack)
{
    char id[8] = {};
    Db_gets(id, refr_racks_id, Plain_index(rack));
    return Format_text(buf, size, "%s", id);
}

const char* Unit_name(char* buf, size_t size, int32_t unit)
{
    char name[NAME_SIZE] = {};
    Db_gets(name, hvac_unit_name, Plain_index(unit));
    return Format_text(buf, size, "%s", name);
}

// Not selectable with the text, shown as a text field.
void Locked_text(const char* text)
{
    // Replaces whatever value was put in the field before, so callers may fetch the normal value
    // first and lock afterwards.
    Fv_text(text);
    Field_not_selectable();
    if (Fld())
        Fld()->type = FT_ST;
}

// Whether entry i's delay is shown: past the entries in use the column shows its blank row as
// before; an alarm that keeps no delay (a status alarm: a compressor module's, a node's fault)
// shows none, since a delay typed there would be stored in no alarm.
bool Delay_shown(int32_t i) { return !List_entry_in_use(i) || Alarm_cfg_row_keeps_delay(i); }

// The stored action stays visible in either case; a level outside 2 to 4 only stops the cursor
// from selecting it.
void Action_selectable_while(int32_t level)
{
    if (!Fld())
        return;
    Get_mmi_fld();
    if (!Action_level(level))
        Field_not_selectable();
}

// The kind and point of a miscellaneous-alarm list (entry 0).
// The point kind of list entry i, as list_nodetype holds it.
BDPT_KIND List_kind(int32_t i) { return Bdpt_kind_from_number(List_at(list_nodetype, i)); }
BDPT_KIND Misc_kind() { return List_kind(0); }
int32_t Misc_point() { return List_at(list_bpindex, 0); }

// The kind decides which name table the point number belongs to, since the same number means
// different points in the digital, analogue and node tables. A kind without a table gives an
// asterisk.
const char* Misc_point_name(char* buf, size_t size)
{
    int32_t pnum = 0;
    switch (Misc_kind()) {
    case BDPT_KIND_OI: case BDPT_KIND_RO: pnum = digi_name; break;
    case BDPT_KIND_SI: case BDPT_KIND_VO: pnum = anlg_name; break;
    case BDPT_KIND_59X: case MISC_KIND_NODE: pnum = octl_name; break;
    default: return Format_text(buf, size, "%s", "*");
    }
    char name[NAME_SIZE] = {};
    Db_gets(name, pnum, DB_IDX_POINT, Misc_point());
    return Format_text(buf, size, "%s", name);
}

// Converts the element number, counted from 1, to the table's index from 0; the record number is
// already counted from 0.
uint8_t Net_byte(int32_t record, int32_t element) { return pv::alog_network_data(record, element - 1); }

// A text of a network-log record (elements from `first`, at most len bytes, up to a zero).
void Net_text(char* out, size_t size, int32_t record, int32_t first, int32_t len)
{
    int32_t n = 0;
    // Stops one byte short of the buffer, so the closing zero has room even when the record holds
    // no zero of its own.
    for (; n < len && static_cast<size_t>(n) + 1 < size; ++n) {
        const uint8_t b = Net_byte(record, first + n);
        if (!b)
            break;
        out[n] = static_cast<char>(b);
    }
    out[n] = '\0';
}

// Chooses the records of each log screen by flag bits. Flags 0x00 belong to the first screen, 0x02
// to the second, 0x0E to the third, and 0x0F to both the second and the third. Flags 0x06 match
// none of them.
bool Net_matches(int32_t flags, MMI_ID screen)
{
    switch (screen) {
    case SCREEN_NETLOG_1: return (flags & NET_BIT1) == 0;
    case SCREEN_NETLOG_2: return (flags & NET_BIT1) && ((flags & NET_TRIPPED) || !(flags & NET_BIT2));
    case SCREEN_NETLOG_3: return (flags & (NET_BIT1 | NET_BIT2 | NET_BIT3)) == (NET_BIT1 | NET_BIT2 | NET_BIT3);
    default: return false;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Alarm log, status and the enable and action columns.

void Get_rfct_alarm_override_name()
{
    SCREEN_FIELD* f = Fld();
    if (!f)
        return;
    // The field's first index serves as a parameter number here. That parameter, read at the
    // current dimensions, holds the point number, with 0 for not configured.
    const int32_t n = Db_getval(Field_first_index(f), DB_IDX_VECTOR, cur_dim);
    Field_value_reset(FV_TEXT);
    Fv_int(n, 0);
    char name[NAME_SIZE] = {};
    if (n == 0)
        Format_text(name, sizeof name, "%s", Phrase_text(FPH_Not_configured));
    else
        Db_gets(name, digi_name, DB_IDX_POINT, Plain_index(n));
    Point_name_row(BDPT_KIND_OI, n, name);
}

void Get_alarm_tx_log_str()
{
    if (!Fld())
        return;
    // Blanked first, so that each early return below leaves an empty row.
    Text_kind("");
    // Computed in 64 bits, because a large page number times the rows per page could overflow 32
    // bits before the range check.
    const int64_t target = static_cast<int64_t>(Mmi_page_index()) * flds_per_page + Row_ordinal();
    if (target < 0 || target >= ALARM_LOG_SLOTS)
        return;
    // Translates the place in the list into a slot of the ring from its cursor and count; a
    // negative slot means the log has no entry there.
    const int32_t slot = Ring_log_slot(pv::almi_cursor(), pv::almi_count(), static_cast<int32_t>(target), ALARM_LOG_SLOTS);
    if (slot < 0)
        return;
    int32_t code = pv::almi_stat(slot);
    // Codes past the known 19 use the text of code 0, which keeps the text lookup inside its list.
    if (code >= ALARM_INFO_CODES)
        code = 0;
    char line[FV_TEXT_SIZE];
    Format_log_line(line, sizeof line, static_cast<uint32_t>(pv::almi_secs(slot)), List_entry_text(LIS_ALARM_INFO, code));
    Fv_text(line);
}

void Get_alarm_tx_log_empty_line()
{
    if (!Fld())
        return;
    // The message disappears as soon as one transmission is logged, so it can share the screen
    // with the rows.
    Text_kind(pv::almi_count() == 0 ? Phrase_text(FPH_No_alarm_transmissions_yet) : "");
}

void Get_alarm_log_str()
{
    const SCREEN_FIELD* f = Fld();
    if (!f)
        return;
    const int64_t e64 = static_cast<int64_t>(Mmi_page_index()) * flds_per_page + Row_ordinal();
    // Clamped before the cast to 32 bits; a place past the log becomes 1000 rather than a wrapped
    // number.
    const int32_t e = e64 > ALARM_LOG_SLOTS ? ALARM_LOG_SLOTS : static_cast<int32_t>(e64);
    int32_t n = e, index = -1;
    if (Screen_in({SCREEN_ALARM_DETAIL, SCREEN_ALARM_DETAIL_2})) {
        // The detail screens address the entry by a negative number: row 3 asks for -3.
        n = -e;
    } else if (Screen_in({SCREEN_QZ2_DETAIL, SCREEN_QZ2_DETAIL_2})) {
        n = 0;
        // These screens show one alarm in all their fields, so the entry comes from the selected
        // detail and not from the row.
        index = pv::alog_alarm_detail();
    } else if (Screen_in({SCREEN_QZ2_LOG, SCREEN_MONITOR_LOG})) {
        // These screens go through a list of log indexes built beforehand, which has 600 places
        // counted from 1. Rows outside it get -1.
        index = e >= 1 && e <= 600 ? Db_getval(list_pnum, e) : -1;
    }
    char text[FV_TEXT_SIZE] = {};
    if (f->bnum != LOG_FIELD_TRIP_VALUE) {
        Alarm_log_field_text(text, sizeof text, n, f->bnum, index, pv::list_dim1(), nullptr, nullptr, 0);
        Text_kind(text);
        return;
    }
    // The whole line, wider than a field's text: the values are taken from it before they are cut.
    char line[LOG_LINE_SIZE] = {}, head[FV_TEXT_SIZE] = {};
    Alarm_log_field_text(line, sizeof line, n, LOG_FIELD_TRIP, index, pv::list_dim1(), nullptr, nullptr, 0);
    Alarm_log_field_text(head, sizeof head, n, LOG_FIELD_TRIP_TIME, index, pv::list_dim1(), nullptr, nullptr, 0);
    const size_t length = std::strlen(head);
    const char* value = line;
    // The date and time are removed only when the line really starts with them; otherwise the
    // whole line is kept. If the line is "10:15  7.5" and the head "10:15", the value starts at
    // the blanks and the loop below moves it to "7.5".
    if (length > 0 && std::strncmp(line, head, length) == 0)
        value = line + length;
    while (*value == ' ')   // the blanks that set the values apart from the time on one line
        ++value;
    Text_kind(value);
}

void Get_alarm_state_str()
{
    const SCREEN_FIELD* f = Fld();
    if (!f)
        return;
    // Entries are counted from 0 here, so the first row of the first page asks for entry 0.
    const int64_t n = static_cast<int64_t>(Mmi_page_index()) * flds_per_page + Row_ordinal() - 1;
    char text[FV_TEXT_SIZE] = {};
    Alarm_status_text(text, sizeof text, n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n), f->bnum);
    Text_kind(text);
}

namespace {
constexpr std::initializer_list<MMI_ID> FIXED_ROW_SCREENS = {SCREEN_59X_CFG_1, SCREEN_59X_CFG_2, SCREEN_59X_CFG_3, SCREEN_EVAP_DM_CFG,
                                                             SCREEN_EVAP_RUZ_CFG, SCREEN_ALARM_CFG, SCREEN_MISC_ALARM_CFG};
// On the case-controller configuration screen, a circuit without case controllers has no alarms.
bool No_case_controllers()
{
    return current_screen_moi == SCREEN_59X_CFG_1 && Db_getval(rf59_num_of_qzc594s_in_circ, cur_dim[DK_SG], cur_dim[DK_CT]) == 0;
}
}  // namespace

void Get_alarm_cfg_enable()
{
    if (!Fld())
        return;
    const int32_t i = Cfg_index(FIXED_ROW_SCREENS);
    // The circuit test comes first, so a circuit without case controllers shows 0 even if the list
    // still has entries.
    Fv_int(No_case_controllers() || !List_entry_in_use(i) ? 0 : List_at(list_enable, i), 0);
}

void Get_alarm_cfg_action()
{
    if (!Fld())
        return;
    // Leaves before the field's type or selectability is touched, so this case changes the value
    // alone.
    if (No_case_controllers()) {
        Fv_int(0, 0);
        return;
    }
    const int32_t i = Cfg_index(FIXED_ROW_SCREENS);
    const bool in_use = List_entry_in_use(i);
    // An alarm that keeps no action (a compressor module's) shows none.
    if (in_use && !Alarm_cfg_row_keeps_action(i)) {
        Locked_text("");
        return;
    }
    // A row without an action turns the field into locked text, so the type is set back here for
    // the rows that do have one.
    Fld()->type = FT_IN;
    Fv_int(in_use ? List_at(list_action, i) : 0, 0);
    // An action can be chosen only for an entry in use whose enable level is 2 to 4; otherwise its
    // number is shown but locked.
    if (!in_use || !Action_level(List_at(list_enable, i)))
        Field_not_selectable();
}

void Get_alarm_cfg_action_label()
{
    if (!Fld())
        return;
    const int32_t i = Cfg_index(FIXED_ROW_SCREENS);
    // The word vanishes together with the action it labels. Rows past the entries in use keep it,
    // matching the 0 shown beside it.
    Text_kind(List_entry_in_use(i) && !Alarm_cfg_row_keeps_action(i) ? "" : Phrase_text(FPH_Action));
}

void Get_lite_alrm_action()
{
    const SCREEN_FIELD* f = Fld();
    if (!f)
        return;
    // The value is fetched for either field; the tests below only decide on locking, each action
    // by the enable level of its own alarm in the zone.
    Get_mmi_fld();
    const int32_t zone = cur_dim[DK_LZ];
    if (f->pnum == alml_zone_action && !Action_level(Db_getval(alml_zone, zone)))
        Field_not_selectable();
    else if (f->pnum == alml_zone_dimr_flt_action && !Action_level(Db_getval(alml_zone_dimr_flt, zone)))
        Field_not_selectable();
}

// ---------------------------------------------------------------------------------------------
// Alarm-configuration rows.  Rows past the entries in use show 0 or nothing.

void Get_alarm_cfg_setpoint()
{
    SCREEN_FIELD* f = Fld();
    if (!f)
        return;
    const int32_t i = Index_fixed();
    // Tested before the row's definition is read, as the checks that follow need a real entry.
    if (!List_entry_in_use(i)) {
        Fv_real(0.0, FV_MIN_FLOAT_SIGNED);
        return;
    }
    // A status alarm has no limit: nothing to show or edit beside it.  The column's type follows
    // the row's alarm each time, since a page's next rows may hold other kinds.
    if (Alarm_cfg_row_is_status(i)) {
        f->type = FT_ST;
        Text_kind("");
        Field_not_selectable();
        return;
    }
    f->type = FT_FL;
    // The database call counts list entries from 1, while i and List_at count from 0.
    const double x = Db_getfval(list_setpoint, i + 1);
    const ALARM_DEF_NUM d = List_def(i);
    // These alarms are edited as whole numbers. Sensor value alarms join them only when their
    // point is measured in ppm, so the same definition can show a decimal on another row.
    const bool whole = d == ALARM_DEF_RTC_CO2_AMOUNT || d == ALARM_DEF_LEAK_WARNING || d == ALARM_DEF_LEAK_DETECTOR || d == ALARM_DEF_LEAK_ZONE_FAIL ||
                       ((d == ALARM_DEF_HI_SENSOR_VALUE || d == ALARM_DEF_LO_SENSOR_VALUE) && Entry_point_units(i) == UNITS_PPM);
    if (whole) {
        // The list holds a tenth of the number shown. Half a tenth is added away from zero before
        // the truncation, which rounds to nearest: 2.48 becomes 2.53, then 25.3, and shows as 25;
        // -2.48 shows as -25.
        Fv_int(Saturate_trunc((x >= 0 ? x + 0.05 : x - 0.05) * 10.0), 0);
        f->type = FT_IN;
        return;
    }
    Fv_real(x, FV_MIN_FLOAT_SIGNED);
}

void Get_alarm_cfg_cycles()
{
    if (!Fld())
        return;
    const int32_t i = List_row_index(true);
    Entry_int(list_cycles, i);
    Fld()->width = 2;
}

namespace {
// A part of the row's delay as a field of `type`, or a blank locked field for an alarm that keeps
// no delay.
void Delay_part(int32_t pnum, uint8_t type)
{
    // Shared by the unit and count columns, so both are blanked or shown by the same test and
    // cannot disagree on a row.
    SCREEN_FIELD* f = Fld();
    if (!f)
        return;
    const int32_t i = Index_fixed();
    if (!Delay_shown(i)) {
        Locked_text("");
        return;
    }
    // Undoes the text type that a locked row may have left on this field.
    f->type = type;
    Entry_int(pnum, i);
}
}  // namespace

void Get_alarm_cfg_time_unit() { Delay_part(list_time_unit, FT_LI); }

void Get_alarm_cfg_time_count() { Delay_part(list_time_count, FT_IN); }

void Get_alarm_cfg_time_pred()
{
    if (!Fld())
        return;
    int32_t i = 0;
    if (!Pred_entry(&i))
        return;
    if (!Delay_shown(i)) {
        Text_kind("");
        return;
    }
    // A counting alarm trips on a number of cycles within a time, the others after a condition has
    // lasted that long, hence "in" against "for".
    Text_kind(Phrase_text(Counting(List_def(i)) ? FPH_in : FPH_for));
}

void Get_alarm_cfg_sensor_unit()
{
    if (!Fld())
        return;
    const int32_t i = Index_pred();
    char text[FV_TEXT_SIZE] = {};
    // Status alarms have no limit and therefore no unit; like unused rows they leave the text
    // empty.
    if (List_entry_in_use(i) && !Alarm_cfg_row_is_status(i)) {
        const BDPT_KIND kind = List_kind(i);
        const ALARM_DEF_NUM d = List_def(i);
        // The order of these tests matters: the two node kinds come first, so a counting alarm on
        // such a row takes the node's unit and not the cycle word. The point's own unit is the
        // last resort.
        if (kind == BDPT_KIND_RT)
            Alarm_cfg_unit_text(text, sizeof text, i, &cur_dim);
        else if (kind == BDPT_KIND_CT)
            Format_text(text, sizeof text, "%s", Unit_text(Units_setting_of(DBT_F2DEGF)));
        else if (Counting(d))
            Format_text(text, sizeof text, "%s", Phrase_text(FPH_Cyc));
        else if (Alarm_list_class(pv::list_class()) == ALARM_CLASS_POWER_METER)
            Alarm_power_unit_text(text, sizeof text, d);
        else
            Format_text(text, sizeof text, "%s", Unit_text(Entry_point_units(i)));
    }
    Text_kind(text);
}

void Get_alarm_cfg_level_str()
{
    if (!Fld())
        return;
    int32_t i = 0;
    if (!Pred_entry(&i))
        return;
    // A status alarm has no limit, so no word compares one.
    if (Alarm_cfg_row_is_status(i)) {
        Text_kind("");
        return;
    }
    // Levels not named below, such as 0 and 2, read as "above". Two numbers share each of the
    // other words: 1 and 5 below, 6 and 9 on, 7 and 10 off.
    MMI_ID phrase = FPH_above;
    switch (List_at(list_level, i)) {
    case LEVEL_BELOW: case LEVEL_BELOW_2: phrase = FPH_below; break;
    case LEVEL_ON: case LEVEL_ON_2: phrase = FPH_On; break;
    case LEVEL_OFF: case LEVEL_OFF_2: phrase = FPH_Off; break;
    default: break;
    }
    Text_kind(Phrase_text(phrase));
}

void Get_alarm_cfg_type_str()
{
    if (!Fld())
        return;
    // This column has its own screen set: the monitor screen is included, while on the evaporator
    // screens the page counts.
    const int32_t i = Cfg_index({SCREEN_59X_CFG_1, SCREEN_59X_CFG_2, SCREEN_59X_CFG_3, SCREEN_MISC_ALARM_CFG, SCREEN_ALARM_CFG,
                                 SCREEN_MONITOR_CFG});
    char text[FV_TEXT_SIZE] = {};
    if (List_entry_in_use(i))
        Alarm_type_full_name(text, sizeof text, List_def(i), -1, mmi_lang);
    Text_kind(text);
}

void Get_voz_dig_alrm_type_name()
{
    if (!Fld())
        return;
    const int32_t i = List_row_index(true);
    const ALARM_DEF_NUM d = List_entry_in_use(i) ? List_def(i) : ALARM_NO_DEF;
    // Only the defrost and input alarms get a word; for other definitions and unused rows this
    // blank remains.
    Text_kind("");
    if (d == ALARM_DEF_MON_DEFROST_ON || d == ALARM_DEF_MON_DEFROST_OFF)
        Fv_printf("%s", Phrase_text(FPH_Defrost));
    else if (d == ALARM_DEF_MON_INPUT_ON || d == ALARM_DEF_MON_INPUT_OFF)
        Fv_printf("%s", Phrase_text(FPH_Digital));
}

void Get_alarm_cfg_point_name()
{
    if (!Fld())
        return;
    const int32_t i = List_row_index(true);
    char text[FV_TEXT_SIZE] = {};
    if (List_entry_in_use(i)) {
        const ALARM_DEF_NUM d = List_def(i);
        const BDPT_KIND kind = List_kind(i);
        char part[NAME_SIZE];
        // From here the first match wins, from the most special source to the plain point name.
        // The rack suspension and the leak zone are tested by definition because their names come
        // from the entry's arguments, not from its point number.
        if (Alarm_list_class(pv::list_class()) == ALARM_CLASS_SYSTEM) {
            // The controller's own alarms belong to no point.
        } else if (d == ALARM_DEF_ALMS_SUSPEND) {
            Format_text(text, sizeof text, "%s %s", Phrase_text(FPH_Rack), Rack_id(part, sizeof part, List_at(list_arg1, i)));
        } else if (kind == BDPT_KIND_RT || kind == BDPT_KIND_CT) {
            // The unit comes from the list as a whole, since such a list belongs to one unit and
            // the entry's point would name a node.
            Format_text(text, sizeof text, "%s", Unit_name(part, sizeof part, pv::list_dim1()));
        } else if (Alarm_list_class(pv::list_class()) == ALARM_CLASS_LEAK && d == ALARM_DEF_LEAK_ZONE_FAIL) {
            char zone[NAME_SIZE] = {};
            Db_gets(zone, glob_zone_name, List_at(list_arg1, i), List_at(list_arg2, i));
            Format_text(text, sizeof text, "%s", zone);
        } else {
            Io_point_name(text, sizeof text, List_at(list_bpindex, i), kind, mmi_lang);
        }
    }
    Text_kind(text);
}

void Get_alarm_cfg_board_point()
{
    if (!Fld())
        return;
    const int32_t i = List_row_index(true);
    char text[FV_TEXT_SIZE] = {};
    if (List_entry_in_use(i)) {
        // A suspension alarm has no board point, so the controller's own address is shown in its
        // place.
        if (List_def(i) == ALARM_DEF_ALMS_SUSPEND)
            Format_text(text, sizeof text, " %d", static_cast<int>(this_81_addr));
        else
            Point_address_text(text, sizeof text, Bdpt_kind_from_number(List_at(list_nodetype, i)), List_at(list_bpindex, i));
    }
    Text_kind(text);
}

// The test alarm's enable level is a plain system value, whereas the next getter reads its level
// for the current dimension.
void Get_test_alrm_action() { Action_selectable_while(pv::alms_test_alarm()); }
void Get_no_float_alrm_action() { Action_selectable_while(Db_getval(almr_mlc_no_float, cur_dim[DK_SG])); }

void Get_alrm_matrix_fld()
{
    const SCREEN_FIELD* f = Fld();
    if (!f)
        return;
    // One parameter serves the whole matrix: the field's first index gives the row and its ordinal
    // the column.
    Fv_int(Db_getval(f->pnum, Plain_index(Field_first_index(f)), Plain_index(f->ordinal)), 0);
}

void Get_alrm_uses_name()
{
    const SCREEN_FIELD* f = Fld();
    if (!f)
        return;
    const int32_t output = f->ordinal;
    // An output that no alarm class uses has nothing to name, so it shows a dash and cannot be
    // selected.
    if (Alarm_output_class_count(output) == 0) {
        Fv_text("   -");
        Field_not_selectable();
        return;
    }
    // Outputs 1 to 12 and 21 have names the field's own parameter holds. The others are phone
    // channels, and output 13 reads phone name 1.
    if (output <= ROUTED_OUTPUTS || output == OUTPUT_BELL) {
        Get_mmi_fld();
        return;
    }
    char name[NAME_SIZE] = {};
    Db_gets(name, comm_phone_name, Plain_index(output - ROUTED_OUTPUTS));
    Text_kind(name);
}

void Get_alrm_act_setup()
{
    const SCREEN_FIELD* f = Fld();
    if (!f)
        return;
    // Fetched before the checks, because Locked_text overwrites the value where the setting does
    // not apply.
    Get_mmi_fld();
    const int32_t output = f->ordinal;
    if (Alarm_output_class_count(output) == 0) {
        Locked_text("--");
        return;
    }
    if (f->pnum == acfg_action_dur || f->pnum == acfg_action_dur_uom) {
        const int32_t stop = Db_getval(acfg_action_stop, output);
        // With stop codes 1, 2 and 4 an acknowledgement or the clearing of the alarm ends the
        // action, so its duration and unit are not editable. Other codes, 3 among them, keep both
        // fields.
        if (stop == STOP_BY_ACK || stop == STOP_BY_ACK_REP || stop == STOP_BY_CLEAR)
            Locked_text("--");
    }
}

void Get_alrm_act_SWC_setup()
{
    const SCREEN_FIELD* f = Fld();
    if (!f)
        return;
    Get_mmi_fld();
    // These rows count from 1 but describe the outputs after the twelve routed ones, so row 1 asks
    // about output 13.
    if (Alarm_output_class_count(f->ordinal + ROUTED_OUTPUTS) == 0)
        Locked_text("---");
}

// ---------------------------------------------------------------------------------------------
// Titles and headings.

void Get_config_rack_string()
{
    if (!Fld())
        return;
    char text[FV_TEXT_SIZE], id[8];
    // The same field appears on screens reached through the exhaust fans. The stack is searched,
    // not just the current screen, so the heading holds on screens opened from there.
    if (Screen_on_stack(SCREEN_EXHAUST_FANS_2) || Screen_on_stack(SCREEN_EXHAUST_FANS))
        Format_text(text, sizeof text, "%s %s", Phrase_text(FPH_Config), Phrase_text(FPH_Exh_Fan));
    else
        Format_text(text, sizeof text, "%s %s %s", Phrase_text(FPH_Configure), Phrase_text(FPH_Rack),
                    Rack_id(id, sizeof id, cur_dim[DK_RK]));
    Title(text);
}

void Get_rack_string()
{
    if (!Fld())
        return;
    char text[FV_TEXT_SIZE], id[8];
    Format_text(text, sizeof text, "%s %s", Phrase_text(FPH_Rack), Rack_id(id, sizeof id, cur_dim[DK_RK]));
    Title(text);
}

void Get_suct_or_single_comp_name()
{
    if (!Fld())
        return;
    Get_mmi_fld();
    // The length search is bounded by the text buffer, so a text that fills it without a closing
    // zero is not read past its end.
    Fld()->width = static_cast<uint8_t>(strnlen(field_value.mmi_fld_text, FV_TEXT_SIZE));
}

void Get_compressor_num_string()
{
    if (!Fld())
        return;
    char text[FV_TEXT_SIZE];
    Format_text(text, sizeof text, "%s %d", Phrase_text(FPH_Compressor), static_cast<int>(cur_dim[DK_CP]));
    Title(text);
}

char* Format_single_compressor_line(char* out, size_t size, const char* name, const char* pressure, const char* target,
                                    const char* unit)
{
    // Name and pressure fill 22 columns, target and unit 10, with the first unit between them. For
    // "SUCTION A", "23.5", "22.0" and "psi" the pads are 22 - 13 = 9 and 10 - 7 = 3, and the line
    // is 35 long. Texts that are too long get a pad of 0 and widen the line instead of being cut.
    const int32_t pad1 = NAME_COLUMN - static_cast<int32_t>(std::strlen(name) + std::strlen(pressure));
    const int32_t pad2 = TARGET_COLUMN - static_cast<int32_t>(std::strlen(target) + std::strlen(unit));
    return Format_text(out, size, "%s%*s%s%s%*s%s%s", name, pad1 > 0 ? static_cast<int>(pad1) : 0, "", pressure, unit,
                       pad2 > 0 ? static_cast<int>(pad2) : 0, "", target, unit);
}

void Get_single_compressor_status()
{
    if (!Fld())
        return;
    const int64_t s64 = (static_cast<int64_t>(page_num) - 1) * flds_per_page + Row_ordinal();
    // A row outside the groups becomes index 0 before the cast; the lookups below then all use the
    // same index.
    const int32_t s = s64 < 0 || s64 > RACK_GROUPS ? 0 : static_cast<int32_t>(s64);
    char name[NAME_SIZE] = {}, pressure[24], target[24];
    Db_gets(name, digi_name, rfcp_outp, s, 1);
    // Both pressures are converted to the display unit before formatting, so the numbers agree
    // with the unit text added to the line.
    Format_text(pressure, sizeof pressure, "%.1f", Units_to_display(Db_getfval(anlg_current_value, rfsg_sctn_psi, s), DBT_F2PSI));
    Format_text(target, sizeof target, "%.1f", Units_to_display(Db_getfval(rfsg_algo_reference, s), DBT_F2PSI));
    char text[FV_TEXT_SIZE];
    Format_single_compressor_line(text, sizeof text, name, pressure, target, Unit_text(Units_setting_of(DBT_F2PSI)));
    Text_kind(text);
}

void Get_compressor_name()
{
    if (!Fld())
        return;
    char name[NAME_SIZE] = {};
    // The output number found at the current dimensions is itself the index of the name.
    Db_gets(name, digi_name, rfcp_outp, DB_IDX_VECTOR, cur_dim);
    Title(name);
}

void Get_alarm_cfg_screen_title()
{
    if (!Fld())
        return;
    const int32_t list = pv::list_class();
    char text[FV_TEXT_SIZE] = {}, part[NAME_SIZE];
    const char* configure = Phrase_text(FPH_Configure);
    const char* alarms = Phrase_text(FPH_Alarms);
    // A rack's list of several classes is titled as a list of one of them.
    const bool rack_list = list == ALARM_LIST_RACK_OTHER || list == ALARM_LIST_RACK;
    // The two rack lists are mapped to a class of the shared rack branch here, so Alarm_list_class
    // is not asked about a list that holds several classes.
    switch (rack_list ? ALARM_CLASS_SUCTION : Alarm_list_class(list)) {
    case ALARM_CLASS_CASE_NODE: case ALARM_CLASS_CASE_NODE_FAULT: {
        char name[NAME_SIZE] = {};
        // A case node's list concerns one node, so entry 0 is enough to name it.
        Db_gets(name, octl_name, DB_IDX_POINT, List_at(list_bpindex, 0));
        Format_text(text, sizeof text, "%s %s %s", configure, name, alarms);
        break;
    }
    case ALARM_CLASS_SUCTION: case ALARM_CLASS_COMPRESSOR: case ALARM_CLASS_CONDENSER:
    case ALARM_CLASS_RECEIVER: case ALARM_CLASS_RECLAIM: case ALARM_CLASS_COMP_MODULE:
        Format_text(text, sizeof text, "%s %s %s %s", configure, Phrase_text(FPH_Rack), Rack_id(part, sizeof part, pv::list_dim1()), alarms);
        break;
    case ALARM_CLASS_CIRCUIT:
        Format_text(text, sizeof text, "%s %s %s", configure, Phrase_text(FPH_Monitor), alarms);
        break;
    case ALARM_CLASS_HVAC: case ALARM_CLASS_ROOFTOP: case ALARM_CLASS_ROOFTOP_NODE:
        Format_text(text, sizeof text, "%s %s %s", configure, Unit_name(part, sizeof part, pv::list_dim1()), alarms);
        break;
    case ALARM_CLASS_SYSTEM: Format_text(text, sizeof text, "%s", Phrase_text(FPH_Configure_System_Alarms)); break;
    case ALARM_CLASS_POINTS: Format_text(text, sizeof text, "%s", Phrase_text(FPH_Configure_Misc_Alarms)); break;
    case ALARM_CLASS_LEAK: Format_text(text, sizeof text, "%s", Phrase_text(FPH_Configure_Leak_Alarms)); break;
    case ALARM_CLASS_POWER_METER: Format_text(text, sizeof text, "%s", Phrase_text(FPH_Configure_Meter_Alarms)); break;
    case ALARM_CLASS_EXHAUST_FAN:
        Format_text(text, sizeof text, "%s %s %s", configure, Phrase_text(FPH_Exh_Fan), alarms);
        break;
    // Lists with no title of their own (a rack's list above is no door list).
    case ALARM_CLASS_POSTED: case ALARM_CLASS_DOORS: case ALARM_CLASS_PRESSURE: case ALARM_CLASS_NODE_PLAIN:
    case ALARM_CLASS_DISPLAY_CASE: case ALARM_CLASS_CASE_NODE_2050: case ALARM_CLASS_LIGHTING:
    case ALARM_CLASS_CARRIER: case ALARM_CLASS_GENERIC_NODE: break;
    }
    // Lists without a title arrive here with an empty text, which also clears what the field held
    // before.
    Title(text);
}

void Get_alarm_title()
{
    if (!Fld())
        return;
    // On the alarm list screens the list's first dimension holds the chosen view; any value other
    // than closed or acknowledged is titled as active.
    const int32_t view = pv::list_dim1();
    Text_kind(Phrase_text(view == ALARM_VIEW_CLOSED ? FPH_Cleared_Alarms : view == ALARM_VIEW_ACKED ? FPH_Acknowledged_Alarms : FPH_Active_Alarms));
}

void Get_alarm_rack_menu_screen_title()
{
    if (Fld())
        Title_phrase(FPH_Configure_Rack_Alarms);
}

void Get_alarm_hvac_menu_screen_title()
{
    if (Fld())
        Title_phrase(FPH_Configure_HVAC_Alarms);
}

void Get_alarm_syst_cfg_screen_title()
{
    if (Fld())
        Title_phrase(FPH_Configure_System_Alarms);
}

void Get_alarm_misc_cfg_screen_title()
{
    if (!Fld())
        return;
    constexpr BDPT_KIND_TABLE<MMI_ID, 5> KIND_WORDS{
        {FPH_OnSLASHOff_Inputs, FPH_Relay_Outputs, FPH_Sensor_Inputs, FPH_Variable_Outputs, FPH_QZC_59x_Controls}};
    const BDPT_KIND kind = Misc_kind();
    // The table has words for five kinds and is indexed only after Has confirms the kind.
    const char* word = KIND_WORDS.Has(kind) ? Phrase_text(KIND_WORDS[kind]) : "*";
    char text[FV_TEXT_SIZE];
    Format_text(text, sizeof text, "%s - %s", Phrase_text(FPH_Misc_Alarms), word);
    Title(text);
}

void Get_alarm_misc_cfg_point_title()
{
    SCREEN_FIELD* f = Fld();
    if (!f)
        return;
    char name[NAME_SIZE], text[FV_TEXT_SIZE];
    Misc_point_name(name, sizeof name);
    if (getting_audit_text) {
        // For the audit text the words are cut to 5 and 6 characters to leave room for the point
        // name, and the field is moved to column 0.
        Format_text(text, sizeof text, "%.5s %.6s - %s", Phrase_text(FPH_Alarm), Phrase_text(FPH_Config), name);
        f->col = 0;
    } else {
        Format_text(text, sizeof text, "%s - %s", Phrase_text(FPH_Config), name);
    }
    Title(text);
}

void Get_alarm_hvac_menu_item()
{
    if (!Fld())
        return;
    constexpr const char* TYPE_WORDS[] = {"AHU", "RTU", "RTC", "RI4", "CT-65", "CT-1024", "Carrier"};
    const int64_t n64 = static_cast<int64_t>(Mmi_page_index()) * flds_per_page + Row_ordinal();
    // A row beyond 65535 becomes 0 instead of being cut by the cast into some other valid unit
    // number.
    const int32_t n = n64 > 0xffff ? 0 : static_cast<int32_t>(n64);
    const int32_t method = Db_getval(hvac_cntl_mthd, n);   // the method's number picks its word
    // The order of TYPE_WORDS has to follow the method numbers: method 0 gives "AHU" and 3 gives
    // "RI4". A number outside the table falls back to "RTC".
    const char* word = method >= 0 && method < static_cast<int32_t>(std::size(TYPE_WORDS)) ? TYPE_WORDS[method] : "RTC";
    char text[FV_TEXT_SIZE], name[NAME_SIZE];
    // The word is right-aligned in 7 places, the length of "Carrier", so that the names line up
    // down the menu.
    Format_text(text, sizeof text, "%7s: %s", word, Unit_name(name, sizeof name, n));
    Title(text);
}

// ---------------------------------------------------------------------------------------------
// Miscellaneous-alarm rows.

void Get_alarm_misc_count()
{
    if (!Fld())
        return;
    const int32_t i = List_row_index(true) + 1;   // entry 0 holds the count of the points after it
    // An index below 1 is turned into -1, so the count kept in entry 0 cannot be taken for a point
    // number.
    const int32_t p = List_at(list_mmi_bp, i < 1 ? -1 : i);
    int32_t count = 0;
    switch (Misc_kind()) {
    case BDPT_KIND_SI: case BDPT_KIND_VO: count = Db_getval(anlg_alarm_count, DB_IDX_POINT, p); break;
    // These nodes keep their alarms in two counters, and the screen shows the sum.
    case BDPT_KIND_59X: count = Db_getval(octl_alarm_count, DB_IDX_POINT, p) + Db_getval(octl_alarm_count2, DB_IDX_POINT, p); break;
    case BDPT_KIND_OI: case BDPT_KIND_RO: count = Db_getval(digi_alarm_count, DB_IDX_POINT, p); break;
    default: break;
    }
    Fv_int(count, 0);
}

void Get_alarm_misc_cfg_bdpt()
{
    if (!Fld())
        return;
    const BDPT_KIND kind = Misc_kind();
    const int32_t point = Misc_point();
    BDPT_REC rec{};
    int32_t value = 0;
    if (point != 0) {
        Bdpt_lookup(&rec, kind, point);
        // Node kinds are known by their node number, other points by their address. The value
        // stays 0 when the list has no point or the lookup finds none.
        if (rec.kind != BDPT_KIND_INVALID)
            value = Point_kind_class(kind) == NODE_VALUE_CLASS ? rec.node : rec.addr;
    }
    Fv_int(value, 0);
}

void Get_alarm_misc_level()
{
    if (!Fld())
        return;
    const BDPT_KIND kind = Misc_kind();
    const int32_t level = List_at(list_level, List_row_index(false));
    // The screen counts levels from 0 while the list holds them from the kind's base: with base 9
    // a stored 10 shows as 1. A kind without a base shows 0.
    Fv_int(MISC_LEVEL_BASE.Has(kind) ? level - MISC_LEVEL_BASE[kind] : 0, FV_MIN_NONE);
}

void Get_alarm_mon_level()
{
    // The same shift as for the miscellaneous lists but with one fixed base, so 9 shows as 0 and
    // 10 as 1.
    if (Fld())
        Fv_int(List_at(list_level, List_row_index(false)) - MON_LEVEL_BASE, FV_MIN_NONE);
}

void Get_alarm_misc_case_type()
{
    if (!Fld())
        return;
    const int32_t n = List_at(list_bpindex, List_row_index(false));
    // The case type is kept by circuit position, not by node, so the node's two stored dimensions
    // are looked up first and then used as the indexes.
    Fv_int(Db_getval(rf59_type, Db_getval(boot_octl_dim1, DB_IDX_POINT, n), Db_getval(boot_octl_dim2, DB_IDX_POINT, n)), 0);
}

void Get_alarm_evap_cnfg_name()
{
    if (!Fld())
        return;
    const int32_t i = List_row_index(true);
    char name[NAME_SIZE] = {};
    if (List_entry_in_use(i)) {
        // The evaporator list holds each row's circuit type.
        const RFCT_TYPE type = Alarm_list_circuit_type(i + 1);
        const int32_t point = List_at(list_bpindex, i);
        if (type == RFCT_TYPE_OWN_SENSORS) {
            Db_gets(name, anlg_name, DB_IDX_POINT, point);
        } else if (type == RFCT_TYPE_SUBCOOLER) {
            Db_gets(name, digi_name, rfsc_outp, List_at(list_arg1, i), 1);
            // The subcooler's output name without its number: the last non-blank character after
            // the first position becomes a blank.
            for (size_t k = std::strlen(name); k-- > 1;)
                if (name[k] != ' ') {
                    // Blanks the character but keeps the length: "VALVE 3" becomes "VALVE" and two
                    // blanks. The first character is never reached, so a one-character name stays
                    // whole.
                    name[k] = ' ';
                    break;
                }
        } else if (type >= RFCT_TYPE_N59X_CASE_CTRL && type <= RFCT_TYPE_RUZ) {
            // The test is a range over the enumeration, so a circuit type inserted between its two
            // ends would also take its name from the node table.
            Db_gets(name, octl_name, DB_IDX_POINT, point);
        }
    }
    Text_kind(name);
}

// ---------------------------------------------------------------------------------------------
// Notification rows and the network alarm log.

void Get_alarm_phone_results()
{
    if (!Fld())
        return;
    char text[FV_TEXT_SIZE] = {};
    // Channels count from 0 and rows from 1, hence the subtraction; the alarm is the one selected
    // for the detail screen.
    Alarm_dialout_result_text(text, sizeof text, pv::alog_alarm_detail(), Row_ordinal() - CHANNEL_ROW_BASE);
    Text_kind(text);
}

void Get_alarm_current_phone()
{
    if (!Fld())
        return;
    // The star needs a controller with something in its alarm log, and then marks only the row of
    // the channel being served.
    const bool serving = unit_type == UNIT_TYPE_CONTROLLER && pv::alog_count() != 0 &&
                         Row_ordinal() - CHANNEL_ROW_BASE == Alarm_current_channel();
    Text_kind(serving ? "*" : " ");
}

void Get_alarm_acknowledge()
{
    if (!Fld())
        return;
    char text[FV_TEXT_SIZE] = {};
    Alarm_ack_text(text, sizeof text, pv::alog_alarm_detail(), ACK_FORM_DETAIL, mmi_lang);
    Text_kind(text);
}

// Finds the t-th matching record, newest first, or gives -1 when fewer match. The walk starts just
// before the write index and wraps at the front: from index 2 it visits 1, 0, 249, 248. The
// caller's screen decides what matches.
int32_t Network_log_record(int32_t t, MMI_ID screen)
{
    int32_t position = pv::alog_network_index();
    const int32_t count = pv::alog_network_count();
    int32_t found = 0;
    // Limited by the table size as well as by the stored count, so no record is visited twice even
    // if the count is larger than 250.
    for (int32_t k = 0; k < count && k < NET_RECORDS; ++k) {
        position = position <= 0 || position > NET_RECORDS ? NET_RECORDS - 1 : position - 1;
        // The counter rises only for matching records, because the second half is not evaluated
        // for the others.
        if (Net_matches(Net_byte(position, NET_FLAGS), screen) && ++found == t)
            return position;
    }
    return -1;
}

void Get_network_alarm_log()
{
    const SCREEN_FIELD* f = Fld();
    if (!f)
        return;
    Text_kind("");
    const int64_t t = static_cast<int64_t>(Mmi_page_index()) * flds_per_page + Row_ordinal();
    // The range is tested on the 64-bit value, which makes the cast to 32 bits lossless.
    const int32_t record = t >= 1 && t <= NET_RECORDS ? Network_log_record(static_cast<int32_t>(t), current_screen_moi) : -1;
    if (record < 0)
        return;   // fewer records match than the row's place: the row stays empty
    const int32_t flags = Net_byte(record, NET_FLAGS);
    char text[FV_TEXT_SIZE] = {};
    switch (f->bnum) {
    case 1:
        Net_text(text, sizeof text, record, NET_TEXT1, LINE_WIDTH);
        break;
    case 2: {
        // The line starts as 40 blanks with its end already set; the parts are then laid over it
        // at fixed columns, so a short date or time does not shift what follows.
        std::memset(text, ' ', LINE_WIDTH);
        text[LINE_WIDTH] = '\0';
        uint32_t seconds = 0;
        // The lowest byte is stored first, so the loop runs from the last one down. Bytes 0x10,
        // 0x0E, 0, 0 give 0x0E10, which is 3600 seconds.
        for (int32_t b = 3; b >= 0; --b)
            seconds = seconds << 8 | Net_byte(record, NET_TIME + b);
        DATE_TIME dt{};
        Seconds_to_time(&dt, seconds);
        char date[FV_TEXT_SIZE] = {}, time[FV_TEXT_SIZE] = {}, second[NET_TEXT2_LEN + 1] = {};
        Format_date_time(date, sizeof date, &dt, LAYOUT_DATE, pv::syst_mmiunits_date(), pv::syst_mmiunits_time());
        Format_date_time(time, sizeof time, &dt, LAYOUT_TIME, pv::syst_mmiunits_date(), pv::syst_mmiunits_time());
        Net_text(second, sizeof second, record, NET_TEXT2, LINE_WIDTH - NET_TEXT2_AT);
        // Only the characters are copied, without their closing zero, which would otherwise end
        // the line early. The limits of 8 and 7 keep column 8 blank and stop the time before
        // column 16.
        std::memcpy(text, date, strnlen(date, NET_TIME_AT - 1));
        std::memcpy(text + NET_TIME_AT, time, strnlen(time, NET_TEXT2_AT - NET_TIME_AT));
        std::memcpy(text + NET_TEXT2_AT, second, std::strlen(second));
        break;
    }
    case 3: {
        char third[NET_TEXT3_LEN + 1] = {};
        Net_text(third, sizeof third, record, NET_TEXT3, NET_TEXT3_LEN);
        // The mark after the text is a star or a blank, so the status word begins in the same
        // column for texts of equal length.
        Format_text(text, sizeof text, "%s%s", third, flags & NET_BIT1 ? "*" : " ");
        const size_t used = std::strlen(text);
        if (flags & NET_TRIPPED)
            Format_text(text + used, sizeof text - used, "%s", Phrase_text(FPH_Trip));
        else
            Format_text(text + used, sizeof text - used, " %s", Phrase_text(FPH_OK));
        break;
    }
    default: break;
    }
    Fv_text(text);
}
