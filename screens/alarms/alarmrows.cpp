/*
 * Fills the field context of each row on the alarm set-up pages: a callback reads the database by
 * the row's index and leaves either text in value_raw or a number with its kind and limits. Output
 * rows take their output number from index2 or from the field's selection, and Output_line lays
 * out both the rows and their heading. Alarm-list rows go through List_row_entry, where 0 stands
 * for a row past the end and shows as zero or empty text. The output line is also handed to the
 * system report when the install entry runs.
 */
#include "screens/alarms/alarmrows.h"

#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "alarm/alarmdefdb.h"
#include "alarm/alarmout.h"
#include "db/dbget.h"
#include "db/dbinfo.h"
#include "db/dbput.h"
#include "db/dbtypes.h"
#include "db/dbunits.h"
#include "db_gen/alarm_def_codes.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"
#include "kernel/text.h"
#include "mmi_gen/mmi_ids.h"
#include "host/host_install.h"
#include "web/engine/item_callbacks.h"
#include "web/system/report_requests.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace {
constexpr int32_t ROUTING_FLAGS = 8;
constexpr int32_t LAST_NAMED_OUTPUT = 12;      // outputs below 13 are named by acfg_action_use
constexpr int32_t FIRST_PHONE = 13, LAST_PHONE = 15;
constexpr int32_t FIRST_NETWORK = 16, LAST_NETWORK = 19;
constexpr int32_t PRINTER = 20, INTERNAL_RELAY = 21;
constexpr int32_t PHONE_BASE = 12;             // comm_phone_name and phone numbers count from 13
constexpr int32_t NETWORK_BASE = 15;
// Outputs 13-20 and the stop rules that end on acknowledge or clear show no duration.
constexpr int32_t NO_DURATION_FIRST = 13, NO_DURATION_LAST = 20;
constexpr int32_t STOP_ACK = 1, STOP_CLEAR = 2, STOP_ACK_REPEAT = 4;
// Column widths of the output line.
constexpr int32_t ROUTING_WIDTH = 10, DELAY_WIDTH = 5, DURATION_WIDTH = 5;
constexpr size_t COLUMN_SIZE = 64;
constexpr int32_t RELAY_LETTER_BASE = 64;      // relay 1 is 'A'
constexpr int32_t TIMER_NOT_RUNNING = 1000000;
constexpr int32_t SECONDS_PER_MINUTE = 60, SECONDS_PER_HOUR = 3600;
constexpr int32_t ACTION_FIRST = 1, ACTION_LAST = 8;
constexpr int32_t SERVICE_MESSAGES = 10;
constexpr size_t NAME_SIZE = 40;
// Alarm-list rows.
constexpr int32_t BYTE_MAX = 255, CYCLES_MAX = 99, WORD_MAX = 65535, TIME_UNIT_MAX = 2;
constexpr int32_t FLOAT_MIN = -32768, FLOAT_MAX = 32767;
constexpr uint32_t SIGN_BIT = 0x80000000u;
constexpr int32_t NO_MAX = 0x7fffffff;
// Entry kinds whose set points are counts in tenths shown whole, and the leak kinds that are so
// while their sensor reads ppm.
constexpr ALARM_DEF_NUM TENTHS_KINDS[] = {ALARM_DEF_RTC_CO2_AMOUNT, ALARM_DEF_LEAK_WARNING, ALARM_DEF_LEAK_DETECTOR, ALARM_DEF_LEAK_ZONE_FAIL};
constexpr ALARM_DEF_NUM LEAK_KINDS[] = {ALARM_DEF_HI_SENSOR_VALUE, ALARM_DEF_LO_SENSOR_VALUE};
constexpr int32_t UNIT_CODE_PPM = 6;
constexpr double TENTHS = 10.0;
// The level of an entry is stored raised by its node kind's first level.
constexpr int32_t LEVEL_OFFSET[] = {9, 6, 0, 2};

// The limit is one below the buffer size, leaving a byte for the terminator.
void Set_text(FIELD_CTX* f, const char* text) { Str_copy_dbcs(f->value_raw, text, VALUE_RAW_SIZE - 1); }

// A phrase used as a format with one number; a translation that is not such a format is shown
// as it stands.
void Phrase_with_number(FIELD_CTX* f, MMI_ID phrase, int32_t n)
{
    const char* format = Phrase_text(phrase);
    // snprintf reads its argument as the format tells it to, so a phrase with another conversion
    // would be undefined behaviour; hence the check before use.
    if (Format_takes_one(format, 'd'))
        std::snprintf(f->value_raw, VALUE_RAW_SIZE, format, static_cast<int>(n));
    else
        Set_text(f, format);
}

bool Output_ok(int32_t b) { return b >= ALARM_OUTPUT_FIRST && b <= ALARM_OUTPUT_LAST; }

// For fields that carry no output number in index2: the number is the one selected in the DK_AACMP
// dimension.
int32_t Vector_output(const FIELD_CTX* f) { return Field_selection_dim(f, DK_AACMP); }

// The line of four columns: routing, delay, duration, stop rule.
void Output_line(FIELD_CTX* f, const char* routing, const char* delay, const char* duration, const char* stop)
{
    // Gives the blanks still needed after a text: "30s" in the delay column of 5 leaves 2. Lengths
    // are counted in bytes.
    const auto pad = [](int32_t width, const char* s) { return width - static_cast<int32_t>(std::strlen(s)); };
    Format_text(f->value_raw, VALUE_RAW_SIZE, "%s%*s%s%*s%s%*s%s", routing, pad(ROUTING_WIDTH, routing), "", delay,
                pad(DELAY_WIDTH, delay), "", duration, pad(DURATION_WIDTH, duration), "", stop);
}

void Set_int(FIELD_CTX* f, int32_t v, int32_t min, int32_t max)
{
    f->ival = v;
    f->value_kind = VK_INT;
    f->min = min;
    f->max = max;
}

// The entry of an alarm-list row; 0 when it lies beyond the list.
int32_t List_row_entry(const FIELD_CTX* f)
{
    // Entries count from 1, which leaves 0 free to mean "no entry". Callers must test for it
    // before they index a list array.
    const int32_t e = f->index2;
    return e >= 1 && e <= Db_getval(list_count) ? e : 0;
}

void List_byte(FIELD_CTX* f, int32_t pnum, int32_t min, int32_t max)
{
    const int32_t e = List_row_entry(f);
    Set_int(f, e ? Db_getval(pnum, e) : 0, min, max);
}

// Reads the row's parameter at the indexes by its element type.
void Read_list_value(FIELD_CTX* f, const DB_ARGS& args, bool in_list)
{
    // The kind and limits are set even for a row past the list, so such a field keeps its type and
    // shows 0 or empty text.
    switch (Db_parm_info(DBI_ELEM_TYPE, f->pnum)) {
    case DB_FLOAT: {
        float v = 0;
        if (in_list)
            Db_get_core(DB_CALL_GETFVAL, DB_FLOAT, &v, f->pnum, args);
        f->fval = v;
        f->value_kind = VK_FLOAT;
        // A parameter that may go negative gets the fixed floor of -32768 instead of its own
        // minimum; the others start at 0.
        f->min = Db_parm_info(DBI_MIN, f->pnum) < 0 ? FLOAT_MIN : 0;
        f->max = Db_parm_info(DBI_MAX, f->pnum);
        break;
    }
    case DB_STRING: {
        char text[VALUE_RAW_SIZE + 1] = "";
        if (in_list)
            Db_get_core(DB_CALL_GETS, DB_STRING, text, f->pnum, args);
        Set_text(f, text);
        f->value_kind = VK_TEXT;
        break;
    }
    default: {
        int32_t v = 0;
        if (in_list)
            Db_get_core(DB_CALL_GETI, DB_INT, &v, f->pnum, args);
        f->ival = v;
        f->value_kind = VK_INT;
        // Keeps just the sign bit of the minimum: -40 becomes -2147483648, the lowest int32_t,
        // while 5 becomes 0.
        f->min = static_cast<int32_t>(static_cast<uint32_t>(Db_parm_info(DBI_MIN, f->pnum)) & SIGN_BIT);
        f->max = Db_parm_info(DBI_MAX, f->pnum);
        break;
    }
    }
}

template <class T, size_t N>
bool In(const T (&set)[N], T v)
{
    for (T x : set)
        if (x == v)
            return true;
    return false;
}
}  // namespace

// Joins the eight routing flags into one text, then adds delay, duration and stop rule for an
// output that is in use. An output number outside 1-21 leaves the field as it was.
void Get_alarm_output_line(FIELD_CTX* f)
{
    const int32_t b = f->index2;
    if (!Output_ok(b))
        return;
    char routing[COLUMN_SIZE] = "";
    for (int32_t k = 1; k <= ROUTING_FLAGS; ++k) {
        // The length is taken again on each pass so that the next flag's text is appended, and the
        // room passed on shrinks by what is already there.
        const size_t n = std::strlen(routing);
        Str_copy_dbcs(routing + n, List_entry_text(LIS_DASH_X_D_N, Db_getval(acfg_action_sel, b, k)),
                      static_cast<int32_t>(sizeof routing - 1 - n));
    }
    // An output with a class count of 0 shows its routing flags but keeps "---" in the other three
    // columns.
    const bool used = Alarm_output_class_count(b) != 0;
    char delay[COLUMN_SIZE] = "---", duration[COLUMN_SIZE] = "---", stop[COLUMN_SIZE] = "---";
    const int32_t stop_rule = Db_getval(acfg_action_stop, b);
    if (used) {
        std::snprintf(delay, sizeof delay, "%d%s", static_cast<int>(Db_getval(acfg_action_dly, b)),
                      List_entry_text(LIS_S_M, Db_getval(acfg_action_dly_uom, b)));
        // Both tests must pass. Output 3 or 21 with stop rule 3 shows its duration; with rule 4
        // either one keeps "---".
        if ((b < NO_DURATION_FIRST || b > NO_DURATION_LAST) && stop_rule != STOP_ACK && stop_rule != STOP_CLEAR &&
            stop_rule != STOP_ACK_REPEAT)
            std::snprintf(duration, sizeof duration, "%d%s", static_cast<int>(Db_getval(acfg_action_dur, b)),
                          List_entry_text(LIS_S_M, Db_getval(acfg_action_dur_uom, b)));
        std::snprintf(stop, sizeof stop, "%s", List_entry_text(LIS_ALARM_ACTION_STOP, stop_rule));
    }
    Output_line(f, routing, delay, duration, stop);
}

// Uses the same Output_line as the rows, so a change of column width moves heading and rows
// together.
void Get_alarm_output_heading(FIELD_CTX* f)
{
    Output_line(f, Phrase_text(FPH_Action), Phrase_text(FPH_Del), Phrase_text(FPH_Dur), Phrase_text(FPH_Stop));
}

// Looks for a stored name first and falls back to a fixed phrase for outputs 13-21. Outputs up to
// 12 have no fallback here and may come out empty.
void Get_alarm_output_name(FIELD_CTX* f)
{
    const int32_t b = f->index2 != 0 ? f->index2 : Vector_output(f);
    f->value_raw[0] = '\0';
    if (!Output_ok(b))
        return;   // no such output: no name
    char name[NAME_SIZE] = "";
    if (b <= LAST_NAMED_OUTPUT) {
        Db_gets(name, acfg_action_use, b);
        Set_text(f, name);
        return;
    }
    // Output 16 reads name entry 4. The size of the DK_PN dimension bounds the index; beyond it
    // the name stays empty and the phrases below are used.
    if (b - PHONE_BASE <= static_cast<int32_t>(dim_kind[DK_PN].count))
        Db_gets(name, comm_phone_name, b - PHONE_BASE);
    f->value_kind = VK_TEXT;
    if (name[0]) {
        Set_text(f, name);
        return;
    }
    // Each group counts from 1 again: output 14 is phone 2 and output 17 is network 2.
    if (b >= FIRST_PHONE && b <= LAST_PHONE)
        Phrase_with_number(f, FPH_Phone_PCTD, b - PHONE_BASE);
    else if (b >= FIRST_NETWORK && b <= LAST_NETWORK)
        Phrase_with_number(f, FPH_Network_PCTD, b - NETWORK_BASE);
    else if (b == PRINTER)
        Set_text(f, Phrase_text(FPH_Printer));
    else if (b == INTERNAL_RELAY)
        Set_text(f, Phrase_text(FPH_Int_relay));
}

void Label_alarm_output_use(FIELD_CTX* f)
{
    // Starts empty and is read just for outputs 1-12, so a number outside them ends up with the
    // letter label below.
    char name[NAME_SIZE] = "";
    if (Output_ok(f->index2) && f->index2 <= LAST_NAMED_OUTPUT)
        Db_gets(name, acfg_action_use, static_cast<int32_t>(f->index2));
    Set_text(f, name);
    // A relay given no use is named by its letter ("Relay A").
    if (!f->value_raw[0])
        Label_relay_letter(f);
}

// Output 3 gives 64 + 3 = 67, the character code of 'C'.
void Label_relay_letter(FIELD_CTX* f) { Phrase_with_number(f, FPH_Relay_PCTC, RELAY_LETTER_BASE + f->index2); }

void Label_relay_letter_vec(FIELD_CTX* f) { Phrase_with_number(f, FPH_Relay_PCTC, RELAY_LETTER_BASE + Vector_output(f)); }

// The phrase comes from the field's domain, so the page picks the wording; output 13 is number 1.
void Label_phone_output(FIELD_CTX* f) { Phrase_with_number(f, f->domain, f->index2 - PHONE_BASE); }

void Label_network_output(FIELD_CTX* f) { Phrase_with_number(f, f->domain, f->index2 - NETWORK_BASE); }

// Splits the seconds left into hours, minutes and seconds: 3725 shows as 01:02:05. The text is
// emptied first, so it stays blank when the timer is not running, is negative, or the unit is not
// a controller.
void Label_test_alarm_countdown(FIELD_CTX* f)
{
    const int32_t t = pv::acfg_test_timer();
    f->value_raw[0] = '\0';
    if (unit_type == UNIT_TYPE_CONTROLLER && t != TIMER_NOT_RUNNING && t >= 0)
        std::snprintf(f->value_raw, VALUE_RAW_SIZE, "%s %02d:%02d:%02d", Phrase_text(FPH_Next_alarm),
                      static_cast<int>(t / SECONDS_PER_HOUR), static_cast<int>(t % SECONDS_PER_HOUR / SECONDS_PER_MINUTE),
                      static_cast<int>(t % SECONDS_PER_MINUTE));
}

// Minutes are not carried into hours, so 3700 seconds show as 61:40. Unlike the test-alarm
// countdown, this one does not depend on the unit type.
void Label_alarm_suspend_countdown(FIELD_CTX* f)
{
    const int32_t t = pv::acfg_suspend_timer();
    f->value_raw[0] = '\0';
    if (t != TIMER_NOT_RUNNING && t >= 0)
        std::snprintf(f->value_raw, VALUE_RAW_SIZE, "%s %02d:%02d", Phrase_text(FPH_Suspended),
                      static_cast<int>(t / SECONDS_PER_MINUTE), static_cast<int>(t % SECONDS_PER_MINUTE));
}

void Get_test_alarm_action(FIELD_CTX* f)
{
    Get_field_value(f);
    // Set after Get_field_value so that these limits replace whatever that call left in the field.
    f->min = ACTION_FIRST;
    f->max = ACTION_LAST;
}

int32_t Put_clear_service_messages(FIELD_CTX*)
{
    // The message elements count from 1; each one is overwritten with an empty string.
    for (int32_t k = 1; k <= SERVICE_MESSAGES; ++k)
        Gl_puts("", comm_service_msg, k);
    return Web_put_outcome(0);
}

void Get_list_enable(FIELD_CTX* f) { List_byte(f, list_enable, 0, BYTE_MAX); }
void Get_list_cycles(FIELD_CTX* f) { List_byte(f, list_cycles, 0, CYCLES_MAX); }
void Get_list_time_count(FIELD_CTX* f) { List_byte(f, list_time_count, 0, WORD_MAX); }
void Get_list_time_unit(FIELD_CTX* f) { List_byte(f, list_time_unit, 0, TIME_UNIT_MAX); }
void Get_list_action(FIELD_CTX* f) { List_byte(f, list_action, ACTION_FIRST, ACTION_LAST); }

// Takes the node kind's offset off the stored level: 11 on a node of kind 0 shows as 11 - 9 = 2.
void Get_list_level(FIELD_CTX* f)
{
    const int32_t e = List_row_entry(f);
    int32_t level = 0;
    if (e) {
        const int32_t kind = Db_getval(list_nodetype, e);
        // The kind indexes LEVEL_OFFSET, so it is checked against the table's size first; a kind
        // without an offset shows level 0.
        if (kind >= 0 && kind < static_cast<int32_t>(std::size(LEVEL_OFFSET)))
            level = Db_getval(list_level, e) - LEVEL_OFFSET[kind];
    }
    Set_int(f, level, 0, BYTE_MAX);
}

// The row's entry number is itself the index of the field's parameter.
void Get_list_field_value(FIELD_CTX* f)
{
    const int32_t e = List_row_entry(f);
    Read_list_value(f, Db_args(e), e != 0);
}

// Here the parameter is indexed by the three arguments stored with the entry, not by the entry
// number.
void Get_list_arg_value(FIELD_CTX* f)
{
    const int32_t e = List_row_entry(f);
    Read_list_value(f,
                    Db_args(e ? Db_getval(list_arg1, e) : 0, e ? Db_getval(list_arg2, e) : 0,
                            e ? Db_getval(list_arg3, e) : 0),
                    e != 0);
    // Must follow the read, which has just set the limits from the parameter's database range.
    if (f->pnum == almn_anlg_sensor_fail_act) {
        f->min = ACTION_FIRST;
        f->max = ACTION_LAST;
    }
}

void Get_list_setpoint(FIELD_CTX* f)
{
    const int32_t e = List_row_entry(f);
    f->fval = e ? Db_getfval(list_setpoint, e) : 0.0;
    // A row past the list gets ALARM_NO_DEF. It must stay out of both kind tables, since a match
    // with the leak kinds reads list_bpindex at the entry.
    const ALARM_DEF_NUM kind = e ? Alarm_list_def_at(e) : ALARM_NO_DEF;
    bool whole = In(TENTHS_KINDS, kind);
    if (!whole && In(LEAK_KINDS, kind)) {
        uint8_t row = 0;
        whole = Db_get_units(&row, anlg_current_value, DB_IDX_POINT, Db_getval(list_bpindex, e)) == UNIT_CODE_PPM;
    }
    if (whole) {
        // A set point of 12.3 shows as 123. Rounding keeps a product that falls just under a whole
        // number from losing one. Store_setpoint in alarmsetup.cpp divides by the same ten, so the
        // two must change together.
        Set_int(f, static_cast<int32_t>(std::lround(f->fval * TENTHS)), 0, NO_MAX);
        f->display_kind = DKIND_INTEGER;
        return;
    }
    f->value_kind = VK_FLOAT;
    f->min = FLOAT_MIN;
    f->max = FLOAT_MAX;
}

// Shows the first value of the list table named by the field's domain, with the table's span as
// limits: first 1 and count 8 give 1 to 8. Without a table the limits are 0 and -1, an empty
// range.
void Get_list_range_value(FIELD_CTX* f)
{
    const LIST_TABLE* t = List_table(f->domain);
    const int32_t first = t ? t->first : 0;
    const int32_t count = t ? t->count : 0;
    Set_int(f, first, first, first + count - 1);
}

// The system report's alarm routing lines show the routing of this page's rows.
extern "C" void Report_alarm_output_line_install() { Report_set_alarm_output_line(Get_alarm_output_line); }

namespace {
const INSTALL_REGISTRATION install_entry{INSTALL_RANK_SERVICES, "screens/alarms/alarmrows",
                                         Report_alarm_output_line_install};
}  // namespace
