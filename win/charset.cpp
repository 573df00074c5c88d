/*
 * Turns the phrase texts, the character class table, the built-in fonts and the LCD window's font
 * into a console report of byte usage, C table sources of glyphs, and a list of character codes.
 * Texts are read byte by byte, with a lead byte and its trail byte taken as one character. The
 * table makers take control bytes from the built-in glyphs and draw the other characters through
 * the installed cell renderer, which must be set first or those cells come out blank. The file
 * writers share one output, so each run closes it before another may start.
 */
#include "win/charset.h"

#include <cstdio>
#include <cstring>

#include "Mmi/lcd/lcd.h"
#include "Mmi/lcd/lcdfont.h"
#include "Mmi/phrases.h"
#include "host/host_console.h"
#include "host/host_reset.h"
#include "kernel/lang.h"
#include "kernel/text.h"
#include "win/lcdgeom.h"
#include "win/sess_window.h"
#include "win/testtimer.h"
#include "win/toolfile.h"

namespace {

CHARSET_CELL_FN cell_renderer = nullptr;

constexpr int32_t BYTE_VALUES = 256;
constexpr int32_t USAGE_COLUMNS = 2;            // single bytes, trail bytes of double-byte pairs
constexpr MMI_ID USAGE_FIRST_ID = 1;
// Both ends are counted, so the report covers ids 1 to MMI_MESSAGE_LAST - 1, while
// Collect_asian_codes goes through the whole phrase table from id 0.
constexpr MMI_ID USAGE_LAST_ID = MMI_MESSAGE_LAST - 1;
constexpr uint8_t ARROW_LEFT = 127, ARROW_UP = 128, ARROW_RIGHT = 129, ARROW_DOWN = 130;
constexpr uint8_t DOUBLE_QUOTE = 34;
constexpr uint8_t QUESTION_MARK = '?';
// A code whose low byte is zero cannot keep that byte as its trail, since a zero ends the text.
// This lead marks such a pair, and the trail then holds the high byte.
constexpr uint8_t ZERO_LOW_LEAD = 0xFF;
constexpr int32_t FILTER_FIRST = 0x20, FILTER_LAST = 0xFC;
constexpr int32_t PROGRESS_EVERY = 1000;
constexpr int32_t GEOMETRY_TEXT = 2048;

constexpr const char* S1_PATH = "../win/s1_ascii.tmp";
constexpr const char* L1_PATH = "../win/l1_ascii.tmp";
constexpr const char* ASIAN_PATH = "../win/l1_asian.tmp";
constexpr const char* FILTER_PATH = "../make817/fontfilt.txt";

// Indexed by byte value, language and column; for a pair the byte value is that of the trail.
int32_t usage[BYTE_VALUES][LANG_COUNT][USAGE_COLUMNS];
uint8_t asian_codes[ASIAN_CODE_COUNT];
TOOL_OUT table_out;

// The renderer is dropped too, so it must be installed again after a reset before the tables are
// drawn.
void Charset_reset()
{
    cell_renderer = nullptr;
    std::memset(usage, 0, sizeof usage);
    std::memset(asian_codes, 0, sizeof asian_codes);
    Tool_out_abandon(&table_out);
}
const RESET_REGISTRATION reset_entry{RESET_RANK_PROGRAM, "win/charset", Charset_reset};

// A class above CC_PRINTABLE marks a lead byte, and its value is then the high byte of the
// character codes that lead stands for.
uint8_t Class_of(uint8_t b) { return CHAR_CLASS[b].char_class; }

// The table is flat, with MMI_PHRASE_COUNT entries per language: language 2, id 5 is entry 2 *
// MMI_PHRASE_COUNT + 5. A missing phrase reads as an empty text, so the callers' byte loops end at
// once.
const char* Phrase(int32_t lang, int32_t id)
{
    const char* text = mo_phrase[lang * MMI_PHRASE_COUNT + id];
    return text ? text : "";
}

// The result carries the line end as well, so the formats that print it must not add one.
const char* Arrow_word(uint8_t c)
{
    switch (c) {
    case ARROW_LEFT: return " LEFT\n";
    case ARROW_UP: return " UP\n";
    case ARROW_RIGHT: return " RIGHT\n";
    case ARROW_DOWN: return " DOWN\n";
    default: return "\n";
    }
}

// The character code of a lead byte and its trail byte.
uint16_t Pair_code(uint8_t lead, uint8_t trail)
{
    // A lead of class 0x4E with trail 0x2D gives 0x4E2D; lead 0xFF with trail 0x4E gives 0x4E00.
    if (lead == ZERO_LOW_LEAD)
        return static_cast<uint16_t>(trail << 8);
    return static_cast<uint16_t>(Class_of(lead) << 8 | trail);
}

// The two code-page bytes of a character code.
void Code_bytes(uint16_t code, uint8_t* lead, uint8_t* trail)
{
    // The reverse of Pair_code. The table is indexed here by the code's high byte to find the
    // lead, whereas Class_of indexes it by the lead to find the high byte, so the two columns must
    // agree.
    if ((code & 0xFF) == 0) {
        *lead = ZERO_LOW_LEAD;
        *trail = static_cast<uint8_t>(code >> 8);
    } else {
        *lead = CHAR_CLASS[code >> 8].lead_byte;
        *trail = static_cast<uint8_t>(code);
    }
}

// The built-in glyph record of a single-byte character, or null.
const uint8_t* Small_glyph(uint8_t c)
{
    // A map value of LCD_SB_GLYPHS or more has no single-byte glyph. The offset skips to where the
    // rows start within the record.
    const uint16_t k = mmicode_map[c];
    return k < LCD_SB_GLYPHS ? lcd_font_8x10[k] + LCD_FONT_8X10_ROWS : nullptr;
}
const uint8_t* Large_glyph(uint8_t c)
{
    // As for the small font, but each row takes two bytes.
    const uint16_t k = mmicode_map[c];
    return k < LCD_SB_GLYPHS ? lcd_font_16x20[k] + LCD_FONT_16X20_ROWS : nullptr;
}

// Draws one character into a cell; the rows stay zero when it cannot be drawn.
void Draw_cell(uint16_t code, int32_t cell_w, int32_t cell_h, uint8_t* rows)
{
    // The full maximum size is cleared whatever the cell's size, so the caller's buffer must hold
    // CHARSET_CELL_H_MAX * CHARSET_ROW_BYTES bytes.
    std::memset(rows, 0, CHARSET_CELL_H_MAX * CHARSET_ROW_BYTES);
    if (cell_renderer)
        cell_renderer(lcd_logfont, code, cell_w, cell_h, lcd.scoff.x, lcd.scoff.y, rows);
}

// What sets one table maker apart from the next. The first_line text is used as a print format and
// must keep exactly one %s, which takes the LCD geometry.
struct TABLE_TOOL {
    const char* word;         // for the messages
    const char* path;
    const char* first_line;   // the comment naming the file and its array
};
constexpr TABLE_TOOL S1_TOOL{"S1_ASCII", S1_PATH,
                             " // s1_ascii.tmp - s1_ascii[][2+10] (ASCII 320x240) charset.h defs, based on:\n //\n%s\n"};
constexpr TABLE_TOOL L1_TOOL{"L1_ASCII", L1_PATH,
                             " // l1_ascii.tmp - l1_ascii[][2+40] (ASCII 640x480) charset.h defs, based on:\n //\n%s\n"};
constexpr TABLE_TOOL ASIAN_TOOL{"L1_ASIAN", ASIAN_PATH,
                                " // l1_asian.tmp - l1_asian[][2+80] (ASIAN 640x480) charset.h defs, based on:\n //\n%s\n"};

// The refusal in a graphic style, then the file and its first lines: false after a printed error.
bool Open_table(const TABLE_TOOL& tool)
{
    // Checked before the output is opened, so a refusal leaves an existing table file alone.
    if (lcd.type != LCD_MODE_TEXT) {
        PcPrintf("ERROR: %s can only be run from Windows (non-AMX) mode.\n", tool.word);
        return false;
    }
    char path[TOOL_PATH_SIZE];
    Tool_tree_path(path, sizeof path, tool.path);
    if (!Tool_out_replace(&table_out, path)) {
        PcPrintf("ERROR: Could not create %s\n", tool.path);
        return false;
    }
    char geometry[GEOMETRY_TEXT];
    Str_copy_bounded(geometry, Format_lcd_geometry(" // "), GEOMETRY_TEXT - 1);
    Tool_out_printf(&table_out, tool.first_line, geometry);
    return true;
}

// The results of the single prints are not looked at, so the close decides whether the table
// counts as written.
bool Close_table(const TABLE_TOOL& tool)
{
    if (!Tool_out_close(&table_out)) {
        PcPrintf("ERROR: Could not write %s\n", tool.path);
        return false;
    }
    return true;
}

void Progress(const char* word, int32_t k)
{
    Session_set_command_text("%s: char %04x %5d", word, k, k);
}

}  // namespace

void Charset_set_cell_renderer(CHARSET_CELL_FN render) { cell_renderer = render; }

int32_t Ascii_usage_report()
{
    std::memset(usage, 0, sizeof usage);
    for (int32_t lang = 0; lang < LANG_COUNT; ++lang) {
        const bool asian = lang_info[lang].asian != 0;
        for (int32_t id = USAGE_FIRST_ID; id <= USAGE_LAST_ID; ++id) {
            const uint8_t* t = reinterpret_cast<const uint8_t*>(Phrase(lang, id));
            for (; *t; ++t) {
                // Only the trail of a pair is counted, in the second column. A lead byte at the
                // very end of a text counts as a single byte: stepping over its missing trail
                // would carry the loop past the terminating zero.
                if (asian && Class_of(*t) > CC_PRINTABLE && t[1] != 0) {
                    ++t;
                    ++usage[*t][lang][1];
                } else {
                    ++usage[*t][lang][0];
                }
            }
        }
    }
    char header[256] = "Dec Hex Chr", rule[256] = "--- --- ---";
    for (int32_t lang = 0; lang < LANG_COUNT; ++lang) {
        const size_t n = std::strlen(header), m = std::strlen(rule);
        // Each column is six characters wide, three blanks and a name cut or padded to three, to
        // stand over the %6d counts below.
        std::snprintf(header + n, sizeof header - n, "   %-3.3s%s", lang_info[lang].short_name,
                      lang_info[lang].asian ? "   mc2" : "");
        std::snprintf(rule + m, sizeof rule - m, " -----%s", lang_info[lang].asian ? " -----" : "");
    }
    PcPrintf("%s\n%s\n", header, rule);
    for (int32_t c = 0; c < BYTE_VALUES; ++c) {
        char line[256];
        int32_t n;
        const uint8_t cls = Class_of(static_cast<uint8_t>(c));
        // Both forms are 11 characters wide like the header's start. A lead byte shows its class,
        // the high byte of its codes, in place of a character.
        if (cls <= CC_PRINTABLE)
            n = std::snprintf(line, sizeof line, "%3d  %2X  %c ", c, c, cls == CC_PRINTABLE ? c : ' ');
        else
            n = std::snprintf(line, sizeof line, "%3d  %2X x%2X", c, c, cls);
        // n must stay below the size of line, as the space left is an unsigned difference: 11
        // characters and 40 columns of six make 251 of the 256.
        for (int32_t lang = 0; lang < LANG_COUNT; ++lang) {
            n += std::snprintf(line + n, sizeof line - n, "%6d", usage[c][lang][0]);
            if (lang_info[lang].asian)
                n += std::snprintf(line + n, sizeof line - n, "%6d", usage[c][lang][1]);
        }
        PcPrintf("%s\n", line);
    }
    return 1;
}

int32_t Make_s1_ascii_table()
{
    if (!Open_table(S1_TOOL))
        return 0;
    uint8_t rows[CHARSET_CELL_H_MAX * CHARSET_ROW_BYTES];
    for (int32_t c = 0; c < BYTE_VALUES; ++c) {
        const uint8_t cls = Class_of(static_cast<uint8_t>(c));
        if (cls == CC_RESERVED) {
            const uint8_t* g = Small_glyph(static_cast<uint8_t>(c));
            // A byte without a glyph gets no record, so a record's position does not tell its
            // byte; the second value in the record does.
            if (!g)
                continue;
            Tool_out_printf(&table_out, " {0x00,0x%02x, 0x%02x", c, g[0]);
            for (int32_t r = 1; r < LCD_CELL_ROWS_SMALL; ++r)
                Tool_out_printf(&table_out, ",0x%02x", g[r]);
            Tool_out_printf(&table_out, "}, //   %3d%s", c, Arrow_word(static_cast<uint8_t>(c)));
        } else if (cls == CC_PRINTABLE) {
            Draw_cell(static_cast<uint16_t>(c), AMX_CELL.x, AMX_CELL.y, rows);
            Tool_out_printf(&table_out, " {0x00,0x%02x, 0x%02x", c, rows[0]);
            // Drawn rows lie four bytes apart and only the first byte is used, the leftmost eight
            // pixels.
            for (int32_t r = 1; r < LCD_CELL_ROWS_SMALL; ++r)
                Tool_out_printf(&table_out, ",0x%02x", rows[r * CHARSET_ROW_BYTES]);
            if (c == DOUBLE_QUOTE)
                Tool_out_printf(&table_out, "}, //   %3d DQUOTE\n", c);
            else
                Tool_out_printf(&table_out, "}, // %c %3d\n", c, c);
        }
    }
    if (!Close_table(S1_TOOL))
        return 0;
    PcPrintf("%s created.\n", S1_PATH);
    return 1;
}

int32_t Make_l1_ascii_table()
{
    if (!Open_table(L1_TOOL))
        return 0;
    uint8_t drawn[CHARSET_CELL_H_MAX * CHARSET_ROW_BYTES];
    // A line ends only after every fifth row, so the row count must be a multiple of five for a
    // record to end its last line: 20 rows make four lines.
    constexpr int32_t ROWS_PER_LINE = 5;
    for (int32_t c = 0; c < BYTE_VALUES; ++c) {
        const uint8_t cls = Class_of(static_cast<uint8_t>(c));
        const uint8_t* rows;
        // The bytes from one row to the next, 2 in the built-in font and 4 in a drawn cell, let
        // one loop print both kinds.
        int32_t pitch;
        if (cls == CC_RESERVED) {
            rows = Large_glyph(static_cast<uint8_t>(c));
            if (!rows)
                continue;
            pitch = 2;
            Tool_out_printf(&table_out,
                            " {0x00,0x%02x,                                             //   %3d%s",
                            c, c, Arrow_word(static_cast<uint8_t>(c)));
        } else if (cls == CC_PRINTABLE) {
            Draw_cell(static_cast<uint16_t>(c), WIN640_CELL.x, WIN640_CELL.y, drawn);
            rows = drawn;
            pitch = CHARSET_ROW_BYTES;
            Tool_out_printf(&table_out, " {0x00,0x%02x,                                             ", c);
            if (c == DOUBLE_QUOTE)
                Tool_out_printf(&table_out, "//   %3d DQUOTE\n", c);
            else
                Tool_out_printf(&table_out, "// %c %3d\n", c, c);
        } else {
            // Lead bytes have no glyph of their own.
            continue;
        }
        for (int32_t r = 0; r < LCD_CELL_ROWS_LARGE; ++r) {
            if (r % ROWS_PER_LINE == 0)
                Tool_out_text(&table_out, " ");
            const uint8_t* row = rows + r * pitch;
            Tool_out_printf(&table_out, " 0x%02x,0x%02x%s,", row[0], row[1],
                            r == LCD_CELL_ROWS_LARGE - 1 ? "}" : "");
            if (r % ROWS_PER_LINE == ROWS_PER_LINE - 1)
                Tool_out_text(&table_out, "\n");
        }
    }
    if (!Close_table(L1_TOOL))
        return 0;
    PcPrintf("%s created.\n", L1_PATH);
    return 1;
}

void Collect_asian_codes(uint8_t* flags)
{
    std::memset(flags, 0, ASIAN_CODE_COUNT);
    // Language 0 is left out whatever its asian flag says.
    for (int32_t lang = 1; lang < LANG_COUNT; ++lang) {
        if (!lang_info[lang].asian)
            continue;
        for (int32_t id = 0; id < MMI_PHRASE_COUNT; ++id) {
            const uint8_t* t = reinterpret_cast<const uint8_t*>(Phrase(lang, id));
            for (; *t; ++t) {
                if (Class_of(*t) > CC_PRINTABLE && t[1] != 0) {
                    // The 16-bit code stays within the flags' 65536 entries. A character used many
                    // times sets the same flag, so the callers count distinct codes.
                    flags[Pair_code(t[0], t[1])] = 1;
                    ++t;
                }
            }
        }
    }
    // Code 0 stands for the placeholder record of L1_ASIAN; the font filter counts it but does not
    // write it.
    flags[0] = 1;
}

// Goes through the codes in rising order, so the records are sorted by character code and not by
// their lead and trail bytes.
int32_t Make_l1_asian_table()
{
    if (!Open_table(ASIAN_TOOL))
        return 0;
    Collect_asian_codes(asian_codes);
    Progress("L1_ASIAN", 0);
    // Cleared before the loop and again after it, so that a stop request is neither carried in
    // from earlier work nor left for later work.
    session_abort = 0;
    int32_t count = 0;
    bool stopped = false;
    constexpr int32_t ROWS_PER_LINE = 3;
    constexpr int32_t ASIAN_CELL_W = 32;
    uint8_t rows[CHARSET_CELL_H_MAX * CHARSET_ROW_BYTES];
    for (int32_t k = 0; k < ASIAN_CODE_COUNT; ++k) {
        if (k % PROGRESS_EVERY == 0)
            Progress("L1_ASIAN", k);
        // Asked before the code is counted, so after a stop the count still matches the records
        // written.
        if (Check_escape_abort()) {
            stopped = true;
            break;
        }
        if (!asian_codes[k])
            continue;
        ++count;
        uint8_t lead = 0, trail = 0;
        char label[8];
        if (k == 0) {
            // The placeholder record: the large "?" twice side by side.
            std::memset(rows, 0, sizeof rows);
            if (const uint8_t* q = Large_glyph(QUESTION_MARK))
                for (int32_t r = 0; r < LCD_CELL_ROWS_LARGE; ++r) {
                    // Two-byte glyph rows go into four-byte cell rows: for r = 3, q[6] and q[7]
                    // land in bytes 12 and 13 and again in 14 and 15.
                    rows[r * 4] = rows[r * 4 + 2] = q[r * 2];
                    rows[r * 4 + 1] = rows[r * 4 + 3] = q[r * 2 + 1];
                }
            // The backslash keeps the two question marks and the quote from being read as a
            // trigraph.
            std::snprintf(label, sizeof label, "'?\?'");
        } else {
            Code_bytes(static_cast<uint16_t>(k), &lead, &trail);
            // The renderer gets the character code itself, while the record starts with the
            // code-page bytes that the phrase texts use.
            Draw_cell(static_cast<uint16_t>(k), ASIAN_CELL_W, WIN640_CELL.y, rows);
            std::snprintf(label, sizeof label, "%04x", k);
        }
        Tool_out_printf(&table_out,
                        " {0x%02x,0x%02x,           0x%02x,0x%02x,0x%02x,0x%02x, 0x%02x,0x%02x,0x%02x,0x%02x, // %s %5d\n",
                        lead, trail, rows[0], rows[1], rows[2], rows[3], rows[4], rows[5], rows[6],
                        rows[7], label, k);
        // Rows 0 and 1 stand on the record's first line, so the grouping counts from row 2: the
        // other 18 of 20 rows fill six lines of three.
        for (int32_t r = 2; r < LCD_CELL_ROWS_LARGE; ++r) {
            if ((r - 2) % ROWS_PER_LINE == 0)
                Tool_out_text(&table_out, " ");
            const uint8_t* row = rows + r * CHARSET_ROW_BYTES;
            Tool_out_printf(&table_out, " 0x%02x,0x%02x,0x%02x,0x%02x%s,", row[0], row[1], row[2],
                            row[3], r == LCD_CELL_ROWS_LARGE - 1 ? "}" : "");
            if ((r - 2) % ROWS_PER_LINE == ROWS_PER_LINE - 1)
                Tool_out_text(&table_out, "\n");
        }
    }
    session_abort = 0;
    Tool_out_printf(&table_out,
                    "\n#define ASIAN_COUNT   %d // number of Asian char defs in l1_asian\n", count);
    // The file is closed after a stop too, which leaves a shorter table with a matching
    // ASIAN_COUNT, yet the result is 0.
    const bool written = Close_table(ASIAN_TOOL);
    if (written)
        PcPrintf("%s created with ASIAN_COUNT=%d%s.\n", ASIAN_PATH, count,
                 stopped ? " (incomplete because ESC was hit)" : "");
    Session_set_command_text("%s", "");
    return written && !stopped ? 1 : 0;
}

// Draws nothing, so it goes without Open_table with its style check and heading lines.
int32_t Make_font_filter()
{
    char path[TOOL_PATH_SIZE];
    Tool_tree_path(path, sizeof path, FILTER_PATH);
    if (!Tool_out_replace(&table_out, path)) {
        PcPrintf("ERROR: Could not create %s\n", FILTER_PATH);
        return 0;
    }
    Collect_asian_codes(asian_codes);
    // The single-byte range comes first, 221 lines with both ends. Pairs give codes of 0x0100 and
    // up, so the loop below repeats none of these.
    for (int32_t k = FILTER_FIRST; k <= FILTER_LAST; ++k)
        Tool_out_printf(&table_out, "0x%04x\n", k);
    session_abort = 0;
    int32_t count = 0;
    bool stopped = false;
    for (int32_t k = 0; k < ASIAN_CODE_COUNT; ++k) {
        if (k % PROGRESS_EVERY == 0)
            Progress("FILTER", k);
        if (Check_escape_abort()) {
            stopped = true;
            break;
        }
        if (!asian_codes[k])
            continue;
        ++count;
        // Code 0 is counted but not listed, which keeps the count of a full run equal to that of
        // L1_ASIAN; the single-byte range is not part of it.
        if (k != 0)
            Tool_out_printf(&table_out, "0x%04x\n", k);
    }
    session_abort = 0;
    if (!Tool_out_close(&table_out)) {
        PcPrintf("ERROR: Could not write %s\n", FILTER_PATH);
        Session_set_command_text("%s", "");
        return 0;
    }
    PcPrintf("%s created with ASIAN_COUNT=%d%s.\n", FILTER_PATH, count,
             stopped ? " (incomplete because ESC was hit)" : "");
    Session_set_command_text("%s", "");
    return stopped ? 0 : 1;
}
