// Every text about an alarm, in the alarm language `alm_lang`: names, point and object texts,
// time stamps, condition and value texts, the source columns, the log fields and status texts of
// the alarm screens, the report lines of the modem and printer channels and the unit link's VIP
// record; the searches that mark points, zones and meters in alarm; and the transmission log.
//
// Every text operation writes at most size - 1 characters and a terminator into the caller's
// buffer (never splitting a double-byte character) and returns it; none allocates and none
// fails: bad input gives a fixed text ("type error", "err bpidx", "not cfg", "***", "**-*.*",
// "  *", "err", "error", ...).  An operation that takes a language sets alm_lang to it for the
// call and puts the saved language back on every path; the log fields and status texts do the
// same with mmi_lang.
//
// Phrase and list texts come from the MMI's tables through the text services of db/dbphrase.h;
// what the texts read of the device slots lives in db/dbdevslot.h.
#pragma once
#include <cstddef>
#include <cstdint>

#include "db/parmdef.h"
#include "db/pointkind.h"
#include "db_gen/alarm_def_codes.h"

// Language (0 to 7) of alarm texts, independent of the MMI's language.
extern uint8_t alm_lang;
// The texts' globals back to their start.
void Alarm_text_reset();

// ---- Vocabulary ------------------------------------------------------------------------------

// The text of a phrase (by id) in alm_lang; of a list entry in alm_lang.
const char* Alarm_phrase(int32_t phrase_id);
const char* Alarm_list_phrase(int32_t list_id, int32_t value);
// Phrases the notification record uses: the unit word before the unit's address in the name
// field, and the status word after the value.
constexpr int32_t ALARM_PHRASE_UNIT = 81;
extern const int32_t ALARM_PHRASE_STAT;
// The heading of the report.
constexpr int32_t ALARM_PHRASE_REPORT_HEADING = 976;

// Time of day ("%02d:%02d" and AM/PM, or two blanks with the 24-hour flag) and date (date order
// 0 and 1 month first, others day first) of seconds since 1970 (0 now).
char* Alarm_time_text(char* out, size_t size, uint32_t seconds, int32_t h24);
char* Alarm_date_text(char* out, size_t size, uint32_t seconds, int32_t order);
// The alarm's name for definition def, of log entry e (0 to 249, -1 none), in a language, cut
// to the 17 columns of the log lines; Alarm_type_full_name gives it whole (the alarm set-up
// lists, whose name column is wider).
char* Alarm_type_name(char* out, size_t size, ALARM_DEF_NUM def, int32_t entry, int32_t lang);
char* Alarm_type_full_name(char* out, size_t size, ALARM_DEF_NUM def, int32_t entry, int32_t lang);
// The sensor name and "Fail" of a case-controller sensor alarm of node 1 to 120; for other nodes
// and definitions out keeps its text.  Cut at 17 bytes.
char* Node_sensor_name_text(char* out, size_t size, int32_t node, ALARM_DEF_NUM def);
// The name of point or node index of point kind 0 to 16, in a language.
char* Io_point_name(char* out, size_t size, int32_t index, BDPT_KIND kind, int32_t lang);
// The address text of a point or node of a kind; "  *" or "**-*.*" for none.
char* Point_address_text(char* out, size_t size, BDPT_KIND kind, int32_t point);
// The object an alarm slot (or, for node alarms, a node) watches.
char* Alarm_point_cfg_text(char* out, size_t size, int32_t arg, ALARM_DEF_NUM def);
// Which value Alarm_value_get reads.
enum ALARM_VALUE_WHICH : int32_t { ALARM_VALUE_TRIP = 0, ALARM_VALUE_SETTING = 1, ALARM_VALUE_CURRENT = 2 };
// The trip value of log entry index, the setting of slot index or the current value of analogue
// point index, in display units of value type `type` (a DB_TYPE_DEF row).
float Alarm_value_get(int32_t index, int32_t type, int32_t which);
// Unit word and UNIT_CLASS code of the power-monitoring alarms (their show column: V, A, kW, kWh).
char* Alarm_power_unit_text(char* out, size_t size, ALARM_DEF_NUM def);
int32_t Alarm_power_unit_code(ALARM_DEF_NUM def);
// The unit word next to the limit of configuration list row (0 to 599); sel gives the HVAC unit.
char* Alarm_cfg_unit_text(char* out, size_t size, int32_t row, const DIMS_VECTOR* sel);

// ---- Condition and value texts ---------------------------------------------------------------

// When slot (0 to 499) of definition def trips, for point or node `point`, in a language.
char* Alarm_value_text(char* out, size_t size, int32_t slot, ALARM_DEF_NUM def, int32_t point, int32_t lang);
// The value text of entry e (report flag 1 the report form; e given as ~e the short form, whose
// unit code and bare value text go to the optional outputs).
char* Alarm_entry_value_text(char* out, size_t size, int32_t entry, int32_t report,
                             int32_t* unit_code, char* value_text, size_t value_size);
// The value text of a communication alarm (ALARM_DEF_IO_COMM_ERROR, ALARM_DEF_RCO_COMM_ERROR,
// ALARM_DEF_RCV_COMM_ERROR, ALARM_DEF_CAL_COMM_ERROR).
char* Alarm_comm_status_text(char* out, size_t size, int32_t entry, ALARM_DEF_NUM def, int32_t report,
                             int32_t short_form);

// ---- Source columns --------------------------------------------------------------------------

// The source line of entry e: name, object and address columns (40 characters).
char* Alarm_source_text(char* out, size_t size, int32_t entry, int32_t lang);
// The address column alone, unpadded.
char* Alarm_address_text(char* out, size_t size, int32_t entry, int32_t lang);

// ---- Log fields, status texts and the transmission log -----------------------------------------

// View filters of Alarm_log_field_text.
constexpr int32_t ALARM_VIEW_CLOSED = 255;
constexpr int32_t ALARM_VIEW_ACKED = 254;
constexpr int32_t ALARM_VIEW_UNACKED = 0;
// Field `code` (1 to 16) of a log entry: the entry index when 0 or more, else row n of the view;
// returns the log index used.
int32_t Alarm_log_field_text(char* out, size_t size, int32_t n, int32_t code, int32_t index,
                             int32_t filter, int32_t* unit_code, char* value_text, size_t value_size);
// Field 1 to 3 of the n-th (0-based) configured slot, newest first; "error" when none.
char* Alarm_status_text(char* out, size_t size, int32_t n, int32_t field);
// When entry e was sent on channel 0 to 7.
char* Alarm_dialout_result_text(char* out, size_t size, int32_t entry, int32_t channel);
// Who acknowledged entry e, in form 0 to 4, in a language.
char* Alarm_ack_text(char* out, size_t size, int32_t entry, int32_t form, int32_t lang);
// Appends event code (an entry of the list ALARM_INFO) to the transmission log.
void Alarm_info_log_add(int32_t code);

// Codes of the transmission log.
constexpr int32_t ALARM_INFO_NO_RECEIVER = 9;

// ---- Searches ----------------------------------------------------------------------------------

struct BDPT_REC;
// Results of Alarm_find_point_alarm: bit 0 active, bit 2 acknowledged.
constexpr int32_t ALARM_FIND_NONE = 0;
constexpr int32_t ALARM_FIND_ACTIVE = 1;
constexpr int32_t ALARM_FIND_ACKED = 5;
// Whether an active alarm concerns the point; selector 0 or more (with the group flag) limits a
// generic node to the alarms of one of its groups.
int32_t Alarm_find_point_alarm(const BDPT_REC* rec, int32_t selector, int32_t group_flag);
int32_t Point_in_alarm(const BDPT_REC* rec);
// 1 when an active lighting alarm concerns zone z, or an active alarm energy meter m.
int32_t Alarm_find_zone_alarm(int32_t zone);
int32_t Alarm_find_emeter_alarm(int32_t meter);

// ---- Report ------------------------------------------------------------------------------------

// The report lines: next 0 resets the report and returns false; next 1 writes the next line
// of the channel being served and returns true, or false when nothing is left to report.
bool Alarm_report_lines(char* out, size_t size, int32_t next);
// The object line of entry e: out becomes the text and CR LF (append 0), or the text and LF are
// appended to out (append 1).
char* Alarm_report_point_line(char* out, size_t size, int32_t entry, ALARM_DEF_NUM def, int32_t slot,
                              int32_t append);
// The source columns of entry e: form 0 one printed line of 80 columns and two CR LF, form 2 the
// record lines of the VIP record, appended to out.
char* Alarm_report_source_lines(char* out, size_t size, int32_t entry, ALARM_DEF_NUM def, int32_t slot,
                                int32_t point, BDPT_KIND kind, int32_t form);
// The VIP record of the n-th newest entry (n from 1) in language lang (the unit link's vip_lang,
// which alm_lang keeps afterwards); "" when there is none.
char* Alarm_report_text(char* out, size_t size, int32_t n, int32_t lang);
// The value shown for the trip of alarms of the node kinds 10, 11 and 13, which report no number
// (the VIP record and the alarm detail record alike).
constexpr const char* ALARM_VALUE_PLACEHOLDER = "Node";
// The trip value of entry e for the VIP record.
char* Alarm_report_value_text(char* out, size_t size, int32_t entry);
