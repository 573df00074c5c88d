// The audit writer, its feeders and the readers of the ring.
#include "Mmi/audit.h"

#include <cstdio>
#include <cstring>

#include "Mmi/auditlang.h"
#include "Mmi/drawtext.h"
#include "Mmi/fieldval.h"
#include "Mmi/mmiid.h"
#include "Mmi/msgline.h"
#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "db/changes/chg_audit.h"
#include "db/dbget.h"
#include "db/dbmem.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"
#include "kernel/datetime.h"
#include "kernel/kvars.h"
#include "kernel/text.h"

char audit_text_buf[LANG_COUNT][AUDIT_LINES][AUDIT_LINE_SIZE];
uint8_t getting_audit_text = 0;
char audit_alt_name[AUDIT_LINE_SIZE];
int32_t audit_alt_fx = 0;
int32_t audit_alt_pnum = 0;

namespace {

constexpr char BLANK = ' ';
constexpr char WRITTEN_BLOT = '*';
constexpr uint8_t NEWLINE = 0x0A;
constexpr int32_t RUN_MIN = 2;               // a run this long or longer becomes one byte
constexpr int32_t RUN_MAX = 25;
constexpr uint8_t RUN_BASE_WESTERN = 130;    // 130 + run length
constexpr uint8_t RUN_BASE_ASIAN = 190;
constexpr int32_t SHORT_ROW = 3;             // rows 0-2 with more characters keep single blanks
constexpr int32_t STREAM_SIZE = LANG_COUNT * (1 + AUDIT_LINES * AUDIT_LINE_SIZE);
constexpr int32_t FORMAT_SIZE = 256;
constexpr int32_t PAGE_ADD_WHILE = 16;       // a page takes more entries while it has this many rows
constexpr int32_t PAGE_ROWS = 18;
constexpr int32_t ENTRY_FRAME_ROWS = 2;      // the head row and the closing row of an entry
constexpr int32_t FIRST_BLOCK = 1;
constexpr uint8_t CENTURY_20 = 20;
constexpr int32_t TEXT_ENTRY_TEXTS = 5;
constexpr int32_t AUDIT_SCREEN_KEY = 50201;  // "Audit Trail", group 5 number 201

uint8_t stream[STREAM_SIZE];

const uint8_t* Block(int32_t index) { return pv::audt_blocks(index - 1); }
bool Valid_index(int32_t index) { return index >= FIRST_BLOCK && index <= AUDIT_BLOCKS; }
int32_t Next_index(int32_t index) { return index >= AUDIT_BLOCKS ? FIRST_BLOCK : index + 1; }
int32_t Prev_index(int32_t index) { return index <= FIRST_BLOCK ? AUDIT_BLOCKS : index - 1; }

// The columns of a row that a text of the width at the column covers, cut at column 40.
int32_t Row_span(int32_t col, int32_t width)
{
    if (col < 0 || col >= AUDIT_COLUMNS)
        return 0;
    return width < AUDIT_COLUMNS - col ? width : AUDIT_COLUMNS - col;
}

bool English_row_exists(int32_t row) { return audit_text_buf[LANG_ENGLISH][row][0] != '\0'; }

// A row of the buffer as characters: single bytes, or a lead byte and its trail byte.
struct ROW_UNITS {
    uint8_t byte[AUDIT_COLUMNS][2];
    uint8_t size[AUDIT_COLUMNS];
    int32_t count;
};

void Units_of(const char* row, ROW_UNITS* u)
{
    u->count = 0;
    for (int32_t i = 0; i < AUDIT_COLUMNS;) {
        const uint8_t b = static_cast<uint8_t>(row[i]);
        if (Is_lead_byte(b) && i + 1 < AUDIT_COLUMNS && row[i + 1] != '\0') {
            u->byte[u->count][0] = b;
            u->byte[u->count][1] = static_cast<uint8_t>(row[i + 1]);
            u->size[u->count++] = 2;
            i += 2;
            continue;
        }
        // Anything that is not a character (a terminator, a line feed of a phrase) reads as a blank.
        u->byte[u->count][0] = CHAR_CLASS[b].char_class == CC_PRINTABLE ? b : BLANK;
        u->size[u->count++] = 1;
        ++i;
    }
}

bool Unit_blank(const ROW_UNITS& u, int32_t k) { return u.size[k] == 1 && u.byte[k][0] == BLANK; }

int32_t Leading_blanks(const ROW_UNITS& u)
{
    int32_t k = 0;
    while (k < u.count && Unit_blank(u, k))
        ++k;
    return k;
}

int32_t Used_units(const ROW_UNITS& u)
{
    int32_t n = u.count;
    while (n > 0 && Unit_blank(u, n - 1))
        --n;
    return n;
}

void Put_unit(const ROW_UNITS& u, int32_t k, uint8_t* out, int32_t* n)
{
    for (int32_t j = 0; j < u.size[k]; ++j)
        out[(*n)++] = u.byte[k][j];
}

// Rows 0-2: trimmed at both ends; when more than 3 characters are left, blank runs become one.
int32_t Reduce_heading(const ROW_UNITS& u, uint8_t* out)
{
    const int32_t end = Used_units(u);
    const int32_t begin = Leading_blanks(u) < end ? Leading_blanks(u) : end;
    const bool squeeze = end - begin > SHORT_ROW;
    int32_t n = 0;
    for (int32_t k = begin; k < end; ++k) {
        if (squeeze && Unit_blank(u, k) && k > begin && Unit_blank(u, k - 1))
            continue;
        Put_unit(u, k, out, &n);
    }
    return n;
}

// Rows 3-6: trimmed at the end, the indentation removed, blank runs as one byte each.
int32_t Reduce_table(const ROW_UNITS& u, int32_t indent, bool asian, uint8_t* out)
{
    const int32_t end = Used_units(u);
    const uint8_t base = asian ? RUN_BASE_ASIAN : RUN_BASE_WESTERN;
    int32_t n = 0;
    for (int32_t k = indent < end ? indent : end; k < end;) {
        if (!Unit_blank(u, k)) {
            Put_unit(u, k++, out, &n);
            continue;
        }
        int32_t run = 0;
        while (k < end && Unit_blank(u, k)) {
            ++run;
            ++k;
        }
        while (run > 0) {
            const int32_t piece = run > RUN_MAX ? RUN_MAX : run;
            out[n++] = piece >= RUN_MIN ? static_cast<uint8_t>(base + piece) : static_cast<uint8_t>(BLANK);
            run -= piece;
        }
    }
    return n;
}

// The smallest indentation among the language's table rows that hold text (0: none removed).
int32_t Table_indent(uint8_t lang)
{
    int32_t indent = AUDIT_COLUMNS;
    for (int32_t r = AUDIT_ROW_TABLE_OUTER; r < AUDIT_LINES; ++r) {
        if (!English_row_exists(r))
            continue;
        ROW_UNITS u;
        Units_of(audit_text_buf[lang][r], &u);
        if (Used_units(u) == 0)
            continue;
        const int32_t lead = Leading_blanks(u);
        indent = lead < indent ? lead : indent;
    }
    return indent >= AUDIT_COLUMNS ? 0 : indent;
}

// The entry's text stream: per language taking part, its marker and its rows.
int32_t Build_stream()
{
    int32_t n = 0;
    bool any_row = false;
    for (int32_t r = 0; r < AUDIT_LINES; ++r)
        any_row = any_row || English_row_exists(r);
    if (!any_row)
        return 0;
    bool previous_asian = false;
    for (uint8_t lang = 0; lang < LANG_COUNT; ++lang) {
        if (!Audit_lang_captured(lang))
            continue;
        if (lang != LANG_ENGLISH)
            stream[n++] = lang_info[lang].audit_marker[previous_asian ? 1 : 0];
        const bool asian = lang_info[lang].asian != 0;
        const int32_t indent = Table_indent(lang);
        bool first = true;
        for (int32_t r = 0; r < AUDIT_LINES; ++r) {
            if (!English_row_exists(r))
                continue;
            if (!first)
                stream[n++] = NEWLINE;
            first = false;
            ROW_UNITS u;
            Units_of(audit_text_buf[lang][r], &u);
            n += r <= AUDIT_ROW_HEADER2 ? Reduce_heading(u, stream + n) : Reduce_table(u, indent, asian, stream + n);
        }
        previous_asian = asian;
    }
    return n;
}

// The head block and the text blocks, each at the then current write position.
void Write_entry(int32_t length)
{
    if (!Valid_index(pv::audt_next_bnum()))
        Db_putval(FIRST_BLOCK, audt_next_bnum);
    uint8_t level, account;
    if (bVIPchange) {
        level = bVIPauth;
        account = bVIPacct;
        bVIPchange = 0;
    } else {
        const uint16_t user = pv::syst_auth_acct_level(Mmi_uconn() - 1);
        level = static_cast<uint8_t>(user >> 8);
        account = static_cast<uint8_t>(user & 0xFF);
    }
    uint8_t block[AUDIT_BLOCK_SIZE];
    Audit_make_head(block, Audit_next_record_number(pv::audu_final_anum(0)), level, account,
                    pv::syst_connect_origin(Mmi_uconn() - 1));
    P81_puta(block, audt_blocks, static_cast<int32_t>(pv::audt_next_bnum()));
    for (int32_t at = 0; at < length; at += AUDIT_BLOCK_SIZE) {
        std::memset(block, 0, sizeof block);
        const int32_t n = length - at < AUDIT_BLOCK_SIZE ? length - at : AUDIT_BLOCK_SIZE;
        std::memcpy(block, stream + at, static_cast<size_t>(n));
        P81_puta(block, audt_blocks, static_cast<int32_t>(pv::audt_next_bnum()));
    }
}

// The new value's display text of the focused field into row 6 of every captured language.
void Render_new_value(SCREEN_FIELD* f, const FIELD_VALUE& saved)
{
    if (f->cond_id == COND_AUDIT_BLOT) {
        for (auto& block : audit_text_buf)
            Audit_fill_in_row(block[AUDIT_ROW_FIELD], f->col, WRITTEN_BLOT, f->width);
        return;
    }
    Audit_render_field(f, AUDIT_ROW_VALUE, reget_audit_val ? nullptr : &saved);
}

// Mode 1: the English value row equals the field's columns of its row.
bool Value_unchanged(const SCREEN_FIELD* f)
{
    const int32_t width = Row_span(f->col, f->width);
    if (width <= 0)
        return true;
    return std::memcmp(audit_text_buf[LANG_ENGLISH][AUDIT_ROW_VALUE] + f->col,
                       audit_text_buf[LANG_ENGLISH][AUDIT_ROW_FIELD] + f->col, static_cast<size_t>(width)) == 0;
}

// Mode 3: row 5 of every captured language cut at 40 characters, without its leading blanks.
void Left_align_field_rows()
{
    for (uint8_t lang = 0; lang < LANG_COUNT; ++lang) {
        char* row = audit_text_buf[lang][AUDIT_ROW_FIELD];
        if (!Audit_lang_captured(lang) || row[0] == '\0')
            continue;
        row[AUDIT_COLUMNS] = '\0';
        int32_t lead = 0;
        while (lead < AUDIT_COLUMNS && row[lead] == BLANK)
            ++lead;
        if (lead == 0 || lead == AUDIT_COLUMNS)
            continue;
        std::memmove(row, row + lead, static_cast<size_t>(AUDIT_COLUMNS - lead));
        std::memset(row + AUDIT_COLUMNS - lead, BLANK, static_cast<size_t>(lead));
    }
}

// Writes text into a row: at most 40 bytes, never half a double-byte character, blank-padded.
void Set_row(uint8_t lang, int32_t row, const char* text)
{
    char* line = audit_text_buf[lang][row];
    std::memset(line, BLANK, AUDIT_COLUMNS);
    line[AUDIT_COLUMNS] = '\0';
    char copy[AUDIT_LINE_SIZE];
    const int32_t n = Str_copy_dbcs(copy, text ? text : "", AUDIT_COLUMNS);
    std::memcpy(line, copy, static_cast<size_t>(n));
}

// The phrase in the current language with the argument put in when it holds exactly one "%s";
// any other phrase as it stands.
void Phrase_with_argument(char* out, MMI_ID phrase, const char* argument)
{
    const char* text = Phrase_text(phrase);
    if (Format_takes_one(text, 's'))
        std::snprintf(out, FORMAT_SIZE, text, argument ? argument : "");
    else
        Str_copy_bounded(out, text, FORMAT_SIZE - 1);
}

// Starts an entry of rows the feeders write: a blank buffer, no English row, the languages
// taking part chosen (English's block reads as taking part again once its first row is written).
void Begin_prepared_entry(bool takes[LANG_COUNT])
{
    Audit_buffer_blank();
    Audit_choose_languages(mmi_lang, false, takes);
    for (auto& row : audit_text_buf[LANG_ENGLISH])
        row[0] = '\0';
}

void Finish_prepared_entry(uint8_t saved_lang)
{
    mmi_lang = saved_lang;
    sram.language = mmi_lang;
    audit_mode = AUDIT_PREPARED;
    Audit_write();
}

// Reads an entry's text stream block by block from the block after its head: bytes until a 0
// (the end of the text, a head block or the end mark) or one full turn of the ring.
struct STREAM_READER {
    int32_t block;
    int32_t pos;
    int32_t blocks;
    bool ended;
};

STREAM_READER Reader_at(int32_t head)
{
    return STREAM_READER{head, AUDIT_BLOCK_SIZE, 0, !Valid_index(head) || !Audit_is_head(Block(head))};
}

// The next byte of the stream, or 0 at its end.
uint8_t Read_byte(STREAM_READER* r)
{
    if (r->ended)
        return 0;
    if (r->pos >= AUDIT_BLOCK_SIZE) {
        if (++r->blocks >= AUDIT_BLOCKS) {
            r->ended = true;
            return 0;
        }
        r->block = Next_index(r->block);
        r->pos = 0;
    }
    const uint8_t b = Block(r->block)[r->pos++];
    if (b == 0)
        r->ended = true;
    return b;
}

// Decodes the rows of one language part: wanted part `lang` (LANG_NONE: the first part).  With
// rows given, the rows are written (at most max_rows, each at most 40 characters); in any case
// the number of rows and of non-empty rows of the part come back.
struct PART_ROWS {
    int32_t rows;
    int32_t non_empty;
    bool found;
};

PART_ROWS Decode_part(int32_t head, uint8_t wanted, char (*rows)[AUDIT_LINE_SIZE], int32_t max_rows)
{
    PART_ROWS result{0, 0, false};
    STREAM_READER r = Reader_at(head);
    int32_t col = 0;
    auto end_row = [&]() {
        if (rows && result.rows < max_rows)
            rows[result.rows][col] = '\0';
        if (col > 0)
            ++result.non_empty;
        ++result.rows;
        col = 0;
    };
    auto put = [&](uint8_t c) {
        if (col >= AUDIT_COLUMNS)
            return;
        if (rows && result.rows < max_rows)
            rows[result.rows][col] = static_cast<char>(c);
        ++col;
    };
    // A stream that does not start with a marker starts with the English part.
    uint8_t b = Read_byte(&r);
    uint8_t part = LANG_ENGLISH;
    if (b != 0 && CHAR_CLASS[b].first_marker < 0) {
        part = static_cast<uint8_t>(-CHAR_CLASS[b].first_marker);
        b = Read_byte(&r);
    }
    bool asian = lang_info[part].asian != 0;
    bool in_part = wanted == LANG_NONE || wanted == part;
    result.found = in_part;
    for (; b != 0; b = Read_byte(&r)) {
        const int8_t code = asian ? CHAR_CLASS[b].second_marker : CHAR_CLASS[b].first_marker;
        if (code < 0) {
            if (in_part)
                break;
            part = static_cast<uint8_t>(-code);
            asian = lang_info[part].asian != 0;
            in_part = part == wanted;
            result.found = result.found || in_part;
            continue;
        }
        if (b == NEWLINE) {
            if (in_part)
                end_row();
            continue;
        }
        uint8_t trail = 0;
        if (code < RUN_MIN && asian && Is_lead_byte(b)) {
            trail = Read_byte(&r);
            if (trail == 0)
                break;
        }
        if (!in_part)
            continue;
        if (code >= RUN_MIN && code <= RUN_MAX) {
            for (int32_t k = 0; k < code; ++k)
                put(BLANK);
            continue;
        }
        if (trail && col + 2 > AUDIT_COLUMNS) {
            col = AUDIT_COLUMNS;   // no half character at the end of a row
            continue;
        }
        put(b);
        if (trail)
            put(trail);
    }
    if (in_part)
        end_row();
    return result;
}

int32_t Page(int32_t* index, bool forward)
{
    if (!index)
        return 0;
    // An index outside the ring names no entry.
    if (!Valid_index(*index)) {
        *index = 0;
        return 0;
    }
    int32_t total = Audit_entry_lines(*index);
    int32_t at = *index;
    while (total <= PAGE_ADD_WHILE) {
        const int32_t next = forward ? Audit_next_entry(at) : Audit_prev_entry(at);
        if (next == 0)
            break;
        const int32_t lines = Audit_entry_lines(next);
        if (total + lines > PAGE_ROWS)
            break;
        at = next;
        total += lines;
        *index = at;
    }
    return total < PAGE_ROWS ? total : PAGE_ROWS;
}

// Walks from the index in one direction, at most one turn: the first head block, or 0 at an
// empty block.
int32_t Walk_to_head(int32_t index, bool forward)
{
    if (!Valid_index(index))
        return 0;
    int32_t at = index;
    for (int32_t steps = 1; steps < AUDIT_BLOCKS; ++steps) {
        at = forward ? Next_index(at) : Prev_index(at);
        const uint8_t* b = Block(at);
        if (Audit_is_empty(b))
            return 0;
        if (Audit_is_head(b))
            return at;
    }
    return 0;
}

}  // namespace

void Audit_put_in_row(char* line, int32_t col, const char* text, int32_t width)
{
    const int32_t n = Row_span(col, width);
    if (n > 0)
        std::memcpy(line + col, text, static_cast<size_t>(n));
}

void Audit_fill_in_row(char* line, int32_t col, char c, int32_t width)
{
    const int32_t n = Row_span(col, width);
    if (n > 0)
        std::memset(line + col, c, static_cast<size_t>(n));
}

void Audit_render_field(SCREEN_FIELD* f, int32_t row, const FIELD_VALUE* value)
{
    const SCREEN_FIELD kept = *f;
    for (uint8_t lang = 0; lang < LANG_COUNT; ++lang) {
        if (!Audit_lang_captured(lang))
            continue;
        mmi_lang = lang;
        global_v_fld = f;
        if (value) {
            field_value = *value;
            Field_format_value(f);
        } else {
            Call_get_fn(f->get_id);
        }
        Audit_put_in_row(audit_text_buf[lang][row], f->col, fld_disp_text, f->width);
    }
    *f = kept;
}

void Audit_buffer_blank()
{
    for (auto& block : audit_text_buf)
        for (auto& row : block) {
            std::memset(row, BLANK, AUDIT_COLUMNS);
            row[AUDIT_COLUMNS] = '\0';
        }
}

void Audit_choose_languages(uint8_t current, bool all, bool* takes)
{
    for (uint8_t lang = 0; lang < LANG_COUNT; ++lang) {
        const bool takes_part = lang == LANG_ENGLISH || all || lang == current || pv::audt_lang_enabl(lang) != 0;
        if (!takes_part)
            audit_text_buf[lang][0][0] = '\0';
        if (takes)
            takes[lang] = takes_part;
    }
}

bool Audit_lang_captured(uint8_t language)
{
    return language < LANG_COUNT && audit_text_buf[language][0][0] != '\0';
}

void Audit_write()
{
    if (audit_mode == AUDIT_NONE)
        return;
    SCREEN_FIELD* f = global_v_fld;
    if (audit_mode != AUDIT_PREPARED && !f)
        return;
    const FIELD_VALUE saved_value = field_value;
    const uint8_t saved_lang = mmi_lang;
    getting_audit_text = 1;
    if (audit_mode != AUDIT_PREPARED)
        Render_new_value(f, saved_value);
    field_value = saved_value;
    mmi_lang = saved_lang;
    global_v_fld = f;
    sram.language = mmi_lang;
    getting_audit_text = 0;
    if (audit_mode == AUDIT_CHANGE && Value_unchanged(f))
        return;
    if (audit_mode == AUDIT_PREPARED)
        Left_align_field_rows();
    Write_entry(Build_stream());
}

void Audit_field_change()
{
    audit_mode = AUDIT_CHANGE;
    Audit_write();
}

void Audit_phrase_entry(MMI_ID phrase, const char* argument, const char* second)
{
    const uint8_t saved_lang = mmi_lang;
    bool takes[LANG_COUNT];
    Begin_prepared_entry(takes);
    for (uint8_t lang = 0; lang < LANG_COUNT; ++lang) {
        if (!takes[lang])
            continue;
        mmi_lang = lang;
        char text[FORMAT_SIZE];
        Phrase_with_argument(text, phrase, argument);
        Set_row(lang, AUDIT_ROW_BASE, text);
        if (second && second[0])
            Set_row(lang, AUDIT_ROW_HEADER1, second);
    }
    Finish_prepared_entry(saved_lang);
}

void Audit_text_entry(const char* t1, const char* t2, const char* t3, const char* t4, const char* t5)
{
    const uint8_t saved_lang = mmi_lang;
    bool takes[LANG_COUNT];
    Begin_prepared_entry(takes);
    const char* const texts[TEXT_ENTRY_TEXTS] = {t1, t2, t3, t4, t5};
    for (uint8_t lang = 0; lang < LANG_COUNT; ++lang) {
        if (!takes[lang])
            continue;
        int32_t row = 0;
        for (const char* t : texts)
            if (t && t[0])
                Set_row(lang, row++, t);
    }
    Finish_prepared_entry(saved_lang);
}

void Audit_set_value_text(MMI_ID phrase, const char* text)
{
    const uint8_t saved_lang = mmi_lang;
    for (uint8_t lang = 0; lang < LANG_COUNT; ++lang) {
        if (!Audit_lang_captured(lang))
            continue;
        mmi_lang = lang;
        char line[FORMAT_SIZE];
        Phrase_with_argument(line, phrase, text);
        Set_row(lang, AUDIT_ROW_VALUE, line);
    }
    mmi_lang = saved_lang;
}

int32_t Audit_next_entry(int32_t index) { return Walk_to_head(index, true); }

int32_t Audit_prev_entry(int32_t index) { return Walk_to_head(index, false); }

int32_t Audit_newest_entry() { return Audit_prev_entry(pv::audt_next_bnum()); }

int32_t Audit_oldest_entry()
{
    if (pv::audt_is_wrapped())
        return Audit_next_entry(pv::audt_next_bnum());
    return Audit_is_head(Block(FIRST_BLOCK)) ? FIRST_BLOCK : 0;
}

int32_t Audit_current_entry()
{
    const int32_t view = pv::audt_view_bnum();
    if (Valid_index(view) && Audit_is_head(Block(view)))
        return view;
    return pv::audt_view_top() ? Audit_newest_entry() : Audit_oldest_entry();
}

int32_t Audit_find_number(uint16_t number)
{
    if (number == 0)
        return 0;
    int32_t empties = 0;
    for (int32_t i = FIRST_BLOCK; i <= AUDIT_BLOCKS; ++i) {
        const uint8_t* b = Block(i);
        if (Audit_is_head(b) && (b[AUDIT_HEAD_NUMBER] << 8 | b[AUDIT_HEAD_NUMBER + 1]) == number)
            return i;
        if (Audit_is_empty(b) && ++empties >= 2)
            return 0;
    }
    return 0;
}

uint16_t Audit_record_number(int32_t block)
{
    if (!Valid_index(block) || !Audit_is_head(Block(block)))
        return 0;
    const uint8_t* b = Block(block);
    return static_cast<uint16_t>(b[AUDIT_HEAD_NUMBER] << 8 | b[AUDIT_HEAD_NUMBER + 1]);
}

const uint8_t* Audit_next_chunk(int32_t* index)
{
    if (!index)
        return nullptr;
    *index = Valid_index(*index) ? Next_index(*index) : FIRST_BLOCK;
    return Block(*index);
}

int32_t Audit_entry_lines(int32_t index)
{
    if (!Valid_index(index) || !Audit_is_head(Block(index)))
        return 0;
    return ENTRY_FRAME_ROWS + Decode_part(index, LANG_NONE, nullptr, 0).non_empty;
}

int32_t Audit_page_forward(int32_t* index) { return Page(index, true); }

int32_t Audit_page_backward(int32_t* index) { return Page(index, false); }

int32_t Audit_entry_rows(int32_t index, uint8_t language, char (*rows)[AUDIT_LINE_SIZE], int32_t max_rows)
{
    if (!rows || max_rows <= 0 || !Valid_index(index) || !Audit_is_head(Block(index)))
        return 0;
    PART_ROWS got{};
    if (language < LANG_COUNT && language != LANG_ENGLISH)
        got = Decode_part(index, language, rows, max_rows);
    if (!got.found)
        got = Decode_part(index, LANG_NONE, rows, max_rows);
    return got.rows < max_rows ? got.rows : max_rows;
}

void Audit_ring_written()
{
    const int32_t id = Find_screen(AUDIT_SCREEN_KEY);
    if (id > 0 && current_screen_moi == id)
        Refresh_request(REFRESH_REDRAW);
}

void Format_ymdhm(char* dst, size_t size, const uint8_t ymdhm[5], int32_t layout)
{
    if (!dst || size == 0)
        return;
    DATE_TIME dt{};
    dt.year = ymdhm[0];
    dt.month = ymdhm[1];
    dt.day = ymdhm[2];
    dt.hour = ymdhm[3];
    dt.minute = ymdhm[4];
    dt.century = CENTURY_20;
    Format_date_time(dst, size, &dt, layout, Db_getval(syst_mmiunits_date), Db_getval(syst_mmiunits_time) != 0);
}

void Audit_reset()
{
    Audit_buffer_blank();
    getting_audit_text = 0;
    std::memset(audit_alt_name, 0, sizeof audit_alt_name);
    audit_alt_fx = 0;
    audit_alt_pnum = 0;
    std::memset(stream, 0, sizeof stream);
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "Mmi/audit", Audit_reset};
}
