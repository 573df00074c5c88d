/*
 * Lays out one audit-trail entry as rows of list_view: a head row built from the block's head
 * bytes, the non-empty text rows, then a separator. Each goes through Write_row, which bounds it
 * to AUDIT_LINE_SIZE. Rows are stored as soon as they are built, so giving up midway does not take
 * back those already written.
 */
#include "format/audit_formats.h"

#include <cstdio>
#include <cstring>

#include "Mmi/audit.h"
#include "Mmi/mmiid.h"
#include "db/changes/chg_audit.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"
#include "kernel/text.h"
#include "mmi_gen/mmi_ids.h"

namespace {

constexpr int32_t LAST_ENTRY_START_ROW = 16;   // an entry may start at row 16 at the latest
constexpr int32_t ROW_TEXT_MAX = 64;           // text rows of one entry looked at
constexpr int32_t DATE_LAYOUT = 15;
constexpr int32_t DATE_TEXT_SIZE = 16;
constexpr char SEPARATOR = '_';

void Write_row(int32_t r, const char* text)
{
    char row[AUDIT_LINE_SIZE] = {};
    Format_text(row, sizeof row, "%s", text);
    pv::set::list_view(r, row);
}

}  // namespace

int32_t Format_event_list_line(int32_t b, int32_t r)
{
    // Blocks count from 1 here and from 0 in pv::audt_blocks; a block without a record number is
    // turned away before b - 1 is read.
    if (r < 0 || r > LAST_ENTRY_START_ROW || Audit_record_number(b) == 0)
        return 0;
    const uint8_t* head = pv::audt_blocks(b - 1);
    char when[DATE_TEXT_SIZE] = {};
    Format_ymdhm(when, sizeof when, head + AUDIT_HEAD_YEAR, DATE_LAYOUT);
    const char* origin = List_entry_text(LIS_ORIGIN, head[AUDIT_HEAD_ORIGIN]);
    char line[AUDIT_LINE_SIZE];
    Format_text(line, sizeof line, "%05d       %-15.15s %-7.7s %d-%02d", static_cast<int>(Audit_record_number(b)),
                when, origin ? origin : "", head[AUDIT_HEAD_LEVEL], head[AUDIT_HEAD_ACCOUNT]);
    Write_row(r, line);
    int32_t used = 1;
    ++r;
    // The text rows of the entry; empty rows are not shown.
    char rows[ROW_TEXT_MAX][AUDIT_LINE_SIZE];
    const int32_t n = Audit_entry_rows(b, mmi_lang, rows, ROW_TEXT_MAX);
    for (int32_t k = 0; k < n; ++k) {
        if (rows[k][0] == '\0')
            continue;
        // Row 17 is kept for the separator. An entry starting at row 15 can hold one text row, at
        // 16; a second finds r at 17 and gives 0.
        if (r > LAST_ENTRY_START_ROW)
            return 0;
        Write_row(r, rows[k]);
        ++used;
        ++r;
    }
    char separator[AUDIT_LINE_SIZE] = {};
    std::memset(separator, SEPARATOR, AUDIT_COLUMNS);
    Write_row(r, separator);
    return used + 1;
}
