// The system report, the user list, system notes, the web client's language files, the
// controller's language and software identity, the statistics reset, and the requests this
// system refuses.  Files go to the web folder (web_root_dir + "/html") through a whole-file
// replacement, so a failed write leaves the previous file whole and the reply says it failed.
#pragma once
#include <cstddef>
#include <cstdint>

#include "http/xmlkey.h"
#include "web/engine/page.h"

// The report buffer read_report takes.
constexpr size_t SYSTEM_REPORT_SIZE = 1048576;

// The system report into buffer (size bytes): the characters written.  Lines are written whole;
// a report that reaches the end of the buffer stops after the last line that fits (the text is
// always terminated within size).
size_t Build_system_report(char* buffer, size_t size);
// The report as read_report writes it to its file: UTF-8 behind its signature (the code page's
// "°" is two bytes there), built in the first half of buffer and converted within size bytes.
// The bytes written, 0 when nothing was.
constexpr size_t REPORT_UTF8_GROWTH = 2;
size_t Report_utf8(char* buffer, size_t size);
// The alarm outputs' routing line of the alarm set-up page (the screens install it; none: the
// report's routing lines carry no routing text).
void Report_set_alarm_output_line(ITEM_TEXT_FN getter);

// Texts of the report's lines.
// The letters of the day phrase (holidays: of the holiday phrase), '-' where bit i of mask is
// clear.
char* Days_mask_text(char* text, size_t size, int32_t mask, bool holidays);
// A schedule line: on time, off time, day letters and holiday letters; times are hhmm words,
// signed offsets for type 11 (sunrise and sunset), times of day otherwise; type 999 gives dashes.
char* Schedule_line_text(char* text, size_t size, int32_t type, int32_t on, int32_t off, int32_t days, int32_t hdays);
// The value types of on/off inputs (11-15) and relays (13-14); "***" for others.
const char* Input_type_text(int32_t value_type);
const char* Relay_type_text(int32_t value_type);
// Digital point: remote override, manual override or its off/on text.
char* Digital_point_state_text(char* text, size_t size, int32_t point);
// Analog point: its reading in display units ("(Man)" in override); its calibration offset.
char* Analog_point_value_text(char* text, size_t size, int32_t point);
char* Analog_point_offset_text(char* text, size_t size, int32_t point);
// The name of a system note: "filename" as given, else the first character of "type" and the
// first two of "arg1", "arg2" and "arg3", each right-aligned in its width, blanks made "0", and
// ".txt" ("type" A, "arg1" 7: "A070000.txt").
void Xml_sys_note_name(char* out, size_t size, const XML_ARG* args);
// Writes the text, after the UTF-8 byte-order mark, as file `name` of the web folder; false when
// the file could not be written (the previous file then stays whole).
bool Html_file_write(const char* name, const char* text);

uint8_t Xml_read_report(XML_NODE* root, XML_ARG* args);
uint8_t Xml_get_users(XML_NODE* root, XML_ARG* args);
uint8_t Xml_write_sys_notes(XML_NODE* root, XML_ARG* args);
uint8_t Xml_read_sys_notes(XML_NODE* root, XML_ARG* args);
uint8_t Xml_write_language(XML_NODE* root, XML_ARG* args);
uint8_t Xml_set_din_lang(XML_NODE* root, XML_ARG* args);
uint8_t Xml_read_software(XML_NODE* root, XML_ARG* args);
uint8_t Xml_clear_prof_stats(XML_NODE* root, XML_ARG* args);
// update_code, save_database, load_database, force_reset, read_directory, check_db_upload_status,
// check_update_status, write_history and read_ftp_status: refused (error 10), nothing read.
uint8_t Xml_refused_request(XML_NODE* root, XML_ARG* args);
