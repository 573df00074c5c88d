// The audit trail: who changed what and when, in every language the site keeps its trail in.
//
// Capture: just before a put function stores an edited value, the put dispatch copies, in each
// language taking part, the screen rows that describe the field as they would appear on the LCD
// into the audit text buffer: the base row (the first row under the title, or a dialog's first
// row), the two header rows marked with "^" above the field, the rows of the two enclosing tables
// marked with "{" and "}", and the field's own row with its old value.  A grid-edit dialog's
// capture names the device parameter instead.
//
// Writer: after the put, the new value is rendered into row 6 and the entry is written into the
// ring of the database (db/changes/chg_audit.h): a head block (record number, date and time, the user's
// level and account, the connection's origin) and text blocks of 11 bytes.  The text holds, per
// language in language order, a marker byte (0xA0 + language, or 0xDC + language after an Asian
// language; none for English), then the rows joined by newlines.  Rows 0-2 are trimmed and their
// blank runs made single; rows 3-6 lose their common indentation and keep blank runs as one byte
// (130 + run in a Western language, 190 + run in an Asian one).
//
// English always takes part, whatever `audt_lang_enabl` says, so that every entry has its rows;
// the other languages take part when they are enabled for the trail or shown on the MMI.
//
// Modes (`audit_mode`, set by the set functions before the put): 0 nothing, 1 a change (written
// only when the value changed), 2 a change written even when unchanged, 3 a prepared entry (the
// buffer's rows as they stand).
//
// Readers: entries are found by walking the ring from a head block; the walks stay within the
// indexes 1-3000, end after one turn at most and never read a row beyond 40 characters, whatever
// the ring holds (it arrives from database files and from other units).
#pragma once
#include <cstddef>
#include <cstdint>

#include "Mmi/mmitables.h"
#include "kernel/lang.h"

constexpr int32_t AUDIT_LINES = 7;        // rows of a language block
constexpr int32_t AUDIT_COLUMNS = 40;
constexpr int32_t AUDIT_LINE_SIZE = 41;   // 40 columns and a spare byte
// Rows of a language block.
constexpr int32_t AUDIT_ROW_BASE = 0;
constexpr int32_t AUDIT_ROW_HEADER1 = 1;
constexpr int32_t AUDIT_ROW_HEADER2 = 2;
constexpr int32_t AUDIT_ROW_TABLE_OUTER = 3;
constexpr int32_t AUDIT_ROW_TABLE_INNER = 4;
constexpr int32_t AUDIT_ROW_FIELD = 5;
constexpr int32_t AUDIT_ROW_VALUE = 6;

// Eight language blocks of seven rows.  A block whose first byte is 0 is a language that takes no
// part; in the English block a row whose first byte is 0 does not exist, in every language.
extern char audit_text_buf[LANG_COUNT][AUDIT_LINES][AUDIT_LINE_SIZE];
// 1 while a capture or a write renders texts; get functions may look at it.
extern uint8_t getting_audit_text;
// Set by the grid code before a grid-edit dialog opens: the dialog capture's first row, the
// device slot (0-9) and the device parameter (1-300) whose name is its second row.
extern char audit_alt_name[AUDIT_LINE_SIZE];
extern int32_t audit_alt_fx;
extern int32_t audit_alt_pnum;

// Condition and put functions the audit knows by id.
constexpr MMI_ID COND_AUDIT_BLOT = 4928;   // the field's value is never written into the trail
constexpr MMI_ID PUT_LANGUAGE = 6102;      // the language change: captured in all languages
// Phrase ids of the markers.
constexpr MMI_ID PHRASE_MARK_HEADER = 1;   // "^"
constexpr MMI_ID PHRASE_MARK_TABLE = 2;    // "{"
constexpr MMI_ID PHRASE_MARK_TABLE_END = 3;   // "}"
constexpr MMI_ID PHRASE_MARK_LAST = 3;

// The device parameter names of the grid-edit capture come from the field nodes; the program
// installs the look-up at start.  None installed: empty names.
struct AUDIT_SERVICES {
    // The name of device parameter parm (1-300) of device slot (0-9) as the screens show it.
    const char* (*device_parm_name)(int32_t slot, int32_t parm);
};
void Audit_set_services(const AUDIT_SERVICES& services);

// Captures the rows of the focused field of a screen or ordinary dialog, or of a grid-edit
// dialog, before a put.  Both leave the field value area, the focus and the MMI language as they
// found them and set `audit_mode` to 0 when nothing is to be written.
void Audit_capture_field();
void Audit_capture_dialog();
// Writes one entry from the buffer as `audit_mode` says.
void Audit_write();
// Writes the change of the focused field (mode 1).
void Audit_field_change();
// An entry of one or two rows per language: the phrase (with the argument put in when the phrase
// holds exactly one "%s"; any other phrase is written as it stands), then the second text when
// it is not empty.
void Audit_phrase_entry(MMI_ID phrase, const char* argument, const char* second);
// An entry whose rows are the non-empty texts, in order, the same in every language.
void Audit_text_entry(const char* t1, const char* t2, const char* t3, const char* t4, const char* t5);
// Before a prepared entry: row 6 of every captured language becomes the phrase of that language
// with the text put in (as Audit_phrase_entry), cut to 40 characters.
void Audit_set_value_text(MMI_ID phrase, const char* text);

// Ring readers (indexes 1-3000, 0 none).
int32_t Audit_next_entry(int32_t index);   // the next newer head block
int32_t Audit_prev_entry(int32_t index);   // the next older head block
int32_t Audit_newest_entry();
int32_t Audit_oldest_entry();
// The audit screen's entry: the remembered one when it is a head block, else the newest or the
// oldest as `audt_view_top` says.
int32_t Audit_current_entry();
// The head block holding the record number; 0 when none does (or for 0).
int32_t Audit_find_number(uint16_t number);
// The record number of a head block; 0 for anything else.
uint16_t Audit_record_number(int32_t block);
// Steps the index to the next block (3000 to 1) and returns that block's 11 bytes.
const uint8_t* Audit_next_chunk(int32_t* index);
// The screen rows of an entry: 2 (its head row and closing row) and its non-empty text rows in
// the first language part; 0 for an index that holds no head block.
int32_t Audit_entry_lines(int32_t index);
// The rows of a page of the audit screen from the entry at *index towards newer (older) entries:
// entries are added while the total is at most 16 and stays within 18; *index ends on the last
// entry added.  0 when *index is 0 (an index outside 1-3000 becomes 0).
int32_t Audit_page_forward(int32_t* index);
int32_t Audit_page_backward(int32_t* index);
// The text rows of an entry in the language's part (English when the entry has none for it):
// blank runs expanded, each row at most 40 characters and terminated.  Returns the rows written
// (at most max_rows); 0 for an index that holds no head block.
int32_t Audit_entry_rows(int32_t index, uint8_t language, char (*rows)[AUDIT_LINE_SIZE], int32_t max_rows);

// The ring changed: the audit screen, when shown, is drawn again (installed into the change
// action of `audt_blocks` at the MMI's start).
void Audit_ring_written();

// Date and time of a head block (year within the century, month, day, hour, minute) in the MMI's
// date order and time format, as the layout code of the clock formatter says.
void Format_ymdhm(char* dst, size_t size, const uint8_t ymdhm[5], int32_t layout);

void Audit_reset();
