// A settings screen as the audit suites and benchmarks use it, laid over the working copy of the
// shown screen: a base row, two "^" header rows, a table nested in another and a closed table
// above the edited field, and 20 fields (the edited one first, focused).
//
//   row  2     Alarms
//   row  4   ^ History
//   row  5   ^ Lighting
//   row  7  {  Main Menu
//   row  8  {  Closed
//   row  9  {                    (closed again on row 10)
//   row 10  }
//   row 12     Timeout after     [nnn]  (the edited field: 3 positions at column 24)
//   row 12                       [nnnn] (a value beside it)
//   rows 13-21 more value fields
#pragma once
#include <cstdint>

#include "Mmi/mminames.h"
#include "Mmi/mmiid.h"
#include "Mmi/refresh.h"
#include "Mmi/screenrec.h"
#include "db_gen/parm_table.h"

constexpr MMI_ID AUDIT_SCREEN_GET_MMI_FLD = 5480;
constexpr MMI_ID AUDIT_SCREEN_PUT_MMI_FLD = 6071;
constexpr uint8_t AUDIT_SCREEN_FIELD_ROW = 12;
constexpr uint8_t AUDIT_SCREEN_FIELD_COL = 24;
constexpr int32_t AUDIT_SCREEN_FIELDS = 20;

inline void Audit_screen_text(int32_t i, uint8_t row, uint8_t col, uint8_t width, const char* phrase)
{
    SCREEN_TEXT& t = screen_texts[i];
    t = SCREEN_TEXT{};
    t.row = row;
    t.col = col;
    t.width = width;
    t.phrase = Phrase_id_of_name(phrase);
}

inline void Audit_screen_marker(int32_t i, uint8_t row, uint8_t col, MMI_ID mark)
{
    SCREEN_TEXT& t = screen_texts[i];
    t = SCREEN_TEXT{};
    t.row = row;
    t.col = col;
    t.width = 1;
    t.phrase = mark;
}

inline SCREEN_FIELD& Audit_screen_field(int32_t i, uint8_t row, uint8_t col, uint8_t width, uint16_t pnum)
{
    SCREEN_FIELD& f = screen_fields[i];
    f = SCREEN_FIELD{};
    f.row = row;
    f.col = col;
    f.width = width;
    f.justify = 2;
    f.type = FT_IN;
    f.selectable = 1;
    f.pnum = pnum;
    f.get_id = AUDIT_SCREEN_GET_MMI_FLD;
    for (uint8_t& nb : f.nb)
        nb = NO_NEIGHBOUR;
    return f;
}

// Lays the screen over the working copy; the edited field (index 0) gets the focus.
inline void Audit_screen_build()
{
    int32_t t = 0;
    Audit_screen_text(t++, 2, 4, 20, "Alarms");
    Audit_screen_marker(t++, 4, 2, 1);
    Audit_screen_text(t++, 4, 3, 12, "History");
    Audit_screen_marker(t++, 5, 2, 1);
    Audit_screen_text(t++, 5, 3, 12, "Lighting");
    Audit_screen_marker(t++, 7, 1, 2);
    Audit_screen_text(t++, 7, 2, 12, "Main_Menu");
    Audit_screen_marker(t++, 8, 1, 2);
    Audit_screen_text(t++, 8, 2, 12, "Closed");
    Audit_screen_marker(t++, 9, 1, 2);
    Audit_screen_marker(t++, 10, 1, 3);
    Audit_screen_text(t++, AUDIT_SCREEN_FIELD_ROW, 2, 20, "Timeout_after");
    int32_t f = 0;
    SCREEN_FIELD& edited = Audit_screen_field(f++, AUDIT_SCREEN_FIELD_ROW, AUDIT_SCREEN_FIELD_COL, 3,
                                              syst_display_idle_timeout);
    edited.editable = 1;
    edited.put_id = AUDIT_SCREEN_PUT_MMI_FLD;
    Audit_screen_field(f++, AUDIT_SCREEN_FIELD_ROW, 32, 4, syst_mmiunits_time);
    for (uint8_t row = AUDIT_SCREEN_FIELD_ROW + 1; f < AUDIT_SCREEN_FIELDS; ++row) {
        Audit_screen_field(f++, row, 10, 6, syst_display_idle_timeout);
        Audit_screen_field(f++, row, 24, 6, syst_mmiunits_date);
    }
    cur_screen_def.text_count = static_cast<uint8_t>(t);
    cur_screen_def.field_count = static_cast<uint8_t>(f);
    current_location = 0;
    pending_location = 0;
    global_v_fld = &screen_fields[0];
}
