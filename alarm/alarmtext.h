// Texts about alarms: names, sources, values, report lines and the transmission log.  They come
// with the alarm texts; until then each writes an empty text (the alarm name falls back to the
// name of its definition row) and the transmission log records nothing.  Every text operation
// writes at most size - 1 characters and a terminator into the caller's buffer and returns it.
#pragma once
#include <cstddef>
#include <cstdint>

// Language (0 to 7) of alarm texts, independent of the MMI's language.
extern uint8_t alm_lang;
// The texts' globals back to their start.
void Alarm_text_reset();

// The text of a phrase in alm_lang.
const char* Alarm_phrase(int32_t phrase_id);
// Phrases the notification record uses: the unit word, and the status word (its id is given
// with the phrase table).
constexpr int32_t ALARM_PHRASE_UNIT = 81;
extern const int32_t ALARM_PHRASE_STAT;
// The alarm's name for definition def, of log entry e (0 to 249, -1 none), in a language.
char* Alarm_type_name(char* out, size_t size, int32_t def, int32_t entry, int32_t lang);
// The source line of entry e: where the alarm comes from.
char* Alarm_source_text(char* out, size_t size, int32_t entry, int32_t lang);
// The value text of entry e (report flag 1 the report form); unit code and bare value text go to
// the optional outputs.
char* Alarm_entry_value_text(char* out, size_t size, int32_t entry, int32_t report,
                             int32_t* unit_code, char* value_text, size_t value_size);
// The report lines: next 0 resets the report and returns false; next 1 writes the next line
// of the channel being served and returns true, or false when nothing is left to report.
bool Alarm_report_lines(char* out, size_t size, int32_t next);
// Appends event code (an entry of the list ALARM_INFO) to the transmission log.
void Alarm_info_log_add(int32_t code);

// Codes of the transmission log.
constexpr int32_t ALARM_INFO_NO_RECEIVER = 9;
