// Small builders of the dynamic rows and list rows of the web pages: the language choices, the
// alarm-log count by state, a digital point's manual or automatic state, and point lists.
#pragma once
#include <cstddef>
#include <cstdint>

#include "web/engine/page.h"
#include "db_gen/plant_sizes.h"

// Where Build_row_option_lists finds a list id's table: the MMI's list tables (List_table) while
// this is none; a test may stand a source of its own in (the reset removes it).
struct LIST_TABLE;
using ROW_LIST_SOURCE = const LIST_TABLE* (*)(uint16_t list_id);
extern ROW_LIST_SOURCE row_list_source;

// The text of the row's value in list table list_id: 1 when the list exists and holds the value,
// else 0 and the text is left as it was.
int32_t Row_list_entry_text(FIELD_CTX* f, int32_t list_id);

// Option-list callbacks of language rows: the enabled languages and the row's own language;
// the blank entry, the languages not enabled and the language of the row's display slot.
void Build_lang_options(FIELD_CTX* f, OPTION_LIST* list);
void Build_lang_slot_options(FIELD_CTX* f, OPTION_LIST* list);
// The blank entry of the LANGUAGE list.
constexpr int32_t LANG_BLANK_ENTRY = 8;

// Alarm-log entries by state: ALOG_FILTER_CLEARED (acknowledged and cleared),
// ALOG_FILTER_ACKNOWLEDGED (acknowledged, still active or not cleared by hand), any other value
// the entries not acknowledged.  Entries of records switched off that no status names are not
// counted.
constexpr int32_t ALOG_FILTER_CLEARED = 255;
constexpr int32_t ALOG_FILTER_ACKNOWLEDGED = 254;
int32_t Count_alarm_list_entries(int32_t filter);

// The state of digital point 1-255 (1 manual on, 2 manual off, 3 off, 4 on), its phrase text
// into text (size bytes) and whether a user may change it.
void Digi_point_state(int32_t* state, char* text, size_t size, uint8_t* editable, int32_t point);

// One entry of a point list.
#pragma pack(push, 1)
struct POINT_LIST_ENTRY {
    uint8_t flag;          // cleared
    uint8_t unused1[3];
    uint32_t kind;         // the caller's kind value
    uint8_t node;
    uint8_t board;
    uint8_t point;
    uint8_t unused11;
    uint8_t mark;          // cleared
    uint8_t unused13[3];
};
#pragma pack(pop)
static_assert(sizeof(POINT_LIST_ENTRY) == 16);
static_assert(offsetof(POINT_LIST_ENTRY, kind) == 4);
static_assert(offsetof(POINT_LIST_ENTRY, node) == 8);
static_assert(offsetof(POINT_LIST_ENTRY, mark) == 12);
constexpr int32_t POINT_LIST_MAX = DIM_SIZE_BPIDX;
// Appends an entry to a list of at most 255 (entries has room for them); a full list is left as
// it is.
void Append_point_list_entry(POINT_LIST_ENTRY* entries, uint8_t* count, uint32_t kind, uint8_t node, uint8_t board,
                             uint8_t point);
