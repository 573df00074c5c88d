/*
 * Converts the phrase table one phrase at a time, with the reader standing one line ahead: after a
 * text and its comments are read, the current word already belongs to the next entry, and an empty
 * word means the end of the file. Each phrase's texts are gathered back to back in one store and
 * its comments in another, because the foreign lines leave in a different order than they arrive
 * and the comments follow them all. The English line is written as soon as it is checked, the
 * foreign ones only once the whole phrase has proved valid. The helpers share one reader, one
 * output and the counters, so one conversion can run at a time.
 */
#include "win/phrconv.h"

#include <cstdio>
#include <cstring>

#include "flash/fileio.h"
#include "host/host_msgbox.h"
#include "host/host_reset.h"
#include "kernel/util.h"
#include "win/console.h"
#include "win/toolfile.h"

namespace {
// The older form's languages, in the order their lines follow the English one.
enum OLD_LANG : int32_t { OL_ENG, OL_SPA, OL_POR, OL_GER, OL_FRE, OL_DUT, OL_CHI, OL_JAP, OLD_LANG_COUNT };
// Indexed by OLD_LANG, so the order must match the enum. The same codes are matched on input and
// written on output.
constexpr const char* OLD_CODES[OLD_LANG_COUNT] = {"Eng", "Spa", "Por", "Ger", "Fre", "Dut", "Chi", "Jap"};
// The current form's foreign lines, in the order they are written (Japanese is dropped).
constexpr int32_t NEW_ORDER[] = {OL_CHI, OL_DUT, OL_FRE, OL_GER, OL_POR, OL_SPA};

constexpr const char* RULER_LINE =
    "// **************************************** \"....5...10...15...20...25...30...35.\\n\"";
constexpr int32_t RULER_LEN = 84;
// The literal is repeated because sizeof on the RULER_LINE pointer would give the pointer's size;
// the - 1 removes the terminator. Change both literals and the length together.
static_assert(sizeof "// **************************************** \"....5...10...15...20...25...30...35.\\n\"" - 1 == RULER_LEN);

constexpr const char* TABLE_NAME = "phrases.tbl";
constexpr const char* TREE_TABLE_NAME = "../mmi/phrases.tbl";
constexpr int32_t NAME_SIZE = 300;

// What became of a foreign language of the phrase.
enum FOREIGN_STATE : uint8_t { FS_BARE = 0, FS_REMOVED, FS_TEXT };

// The text is not owned: it points into phrase_store, into bare_comments or at an empty literal,
// and holds only until the next phrase reuses those buffers.
struct FOREIGN {
    uint8_t state;
    const char* text;     // FS_TEXT: its lines in the phrase store; FS_BARE: the comment or ""
    int32_t length;
};

// Holds the English text first and the foreign texts behind it, restarted for each phrase.
char phrase_store[PHRASE_CONV_STORE];
char comment_store[PHRASE_CONV_STORE];
// One slice per language, 50000 / 8 = 6250 bytes, for the comment that survives when a foreign
// text is reduced to its bare code.
char bare_comments[OLD_LANG_COUNT][PHRASE_CONV_STORE / OLD_LANG_COUNT];
FOREIGN foreign[OLD_LANG_COUNT];
// Slot OL_ENG stays 0 here and in not_needed, since English is counted by all_phrases and
// english_phrases.
int32_t translated[OLD_LANG_COUNT];
int32_t not_needed[OLD_LANG_COUNT];
int32_t all_phrases;
int32_t english_phrases;
TEXT_READER conv_reader;
TOOL_OUT conv_out;

// Also runs at the start of each conversion, so a second run counts from zero. The two stores are
// left alone because each phrase restarts them itself.
void Phrconv_reset()
{
    std::memset(foreign, 0, sizeof foreign);
    std::memset(translated, 0, sizeof translated);
    std::memset(not_needed, 0, sizeof not_needed);
    all_phrases = english_phrases = 0;
    conv_out.length = 0;
    conv_out.failed = false;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_PROGRAM, "win/phrconv", Phrconv_reset};

// Once one text has been refused, every later one is refused too, even if it would fit, so a store
// never holds text with a gap in the middle. With 10 bytes left, 9 characters fit and the last
// byte takes the terminator.
bool Put(PHRASE_STORE* out, const char* text, int32_t n)
{
    if (out->full || n > out->end - out->cursor - 1) {
        out->full = true;
        return false;
    }
    std::memcpy(out->cursor, text, static_cast<size_t>(n));
    out->cursor += n;
    *out->cursor = '\0';
    return true;
}

bool Starts(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

// The text of a language's lines as compared: up to the "|" or "//" of the last line, without
// trailing blanks and line ends.
int32_t Core_length(const char* text, int32_t n)
{
    int32_t end = n;
    while (end > 0 && text[end - 1] == '\n')
        --end;
    int32_t last = end;
    while (last > 0 && text[last - 1] != '\n')
        --last;
    // Only the last line is searched, so a "|" in an earlier line counts as text, as does a single
    // "/". For " Hello | // x" the scan stops at the "|" and the trimming below leaves " Hello",
    // length 6.
    for (int32_t i = last; i < end; ++i)
        if (text[i] == '|' || (text[i] == '/' && i + 1 < end && text[i + 1] == '/')) {
            end = i;
            break;
        }
    while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\n'))
        --end;
    return end;
}

// The "//" comment of the last line (to its end), or null.
const char* Last_line_comment(const char* text, int32_t n, int32_t* length)
{
    int32_t end = n;
    while (end > 0 && text[end - 1] == '\n')
        --end;
    int32_t last = end;
    while (last > 0 && text[last - 1] != '\n')
        --last;
    for (int32_t i = last; i + 1 < end; ++i)
        if (text[i] == '/' && text[i + 1] == '/') {
            *length = end - i;
            return text + i;
        }
    return nullptr;
}

// True also when there is no line end at all; a line end anywhere but in the last position means a
// continuation follows.
bool Single_line(const char* text, int32_t n)
{
    const char* lf = static_cast<const char*>(std::memchr(text, '\n', static_cast<size_t>(n)));
    return !lf || lf == text + n - 1;
}

// Pads the last line of the English text so that "|" stands PHRASE_RULER_COLUMN characters after
// the blank behind its "...".  False when the line does not allow it.
bool Apply_ruler(PHRASE_STORE* store, char* start)
{
    // Works on the tail of the store, so it has to run before any foreign text is appended behind
    // the English one.
    char* end = store->cursor;
    if (end <= start || end[-1] != '\n')
        return false;
    char* last = end - 1;
    while (last > start && last[-1] != '\n')
        --last;
    if (last == start || !Starts(last, "..."))
        return false;   // no continuation
    // Points at the blank that Copy_phrase_string puts before each text; columns are counted from
    // here.
    const char* blank = last + 3;
    const int32_t line_len = static_cast<int32_t>(end - 1 - blank);
    char line[PHRASE_CONV_STORE / 8];
    if (line_len < 1 || line_len >= static_cast<int32_t>(sizeof line) - PHRASE_RULER_COLUMN - 2)
        return false;
    std::memcpy(line, blank, static_cast<size_t>(line_len));
    line[line_len] = '\0';
    const char* comment = std::strstr(line, "//");
    int32_t text_len = comment ? static_cast<int32_t>(comment - line) : line_len;
    // Stops at 1 so that the leading blank is kept even when the text is empty.
    while (text_len > 1 && (line[text_len - 1] == ' ' || line[text_len - 1] == '\t'))
        --text_len;
    if (comment) {
        // With a comment the limit applies to everything between the leading blank and the "//",
        // including the blanks before it, not to the trimmed text.
        if (comment - line - 1 > PHRASE_RULER_TEXT_MAX)
            return false;
    } else if (text_len - 1 > PHRASE_RULER_TEXT_MAX) {
        return false;
    }
    char ruled[sizeof line + PHRASE_RULER_COLUMN + 4];
    // The width pads and the precision cuts: " Hello" (6 characters) gets 33 blanks and the "|"
    // lands at offset 39. The longest accepted text, 38 with its leading blank, still leaves one
    // blank before the "|".
    int32_t n = std::snprintf(ruled, sizeof ruled, "%-*.*s|", PHRASE_RULER_COLUMN, text_len, line);
    if (comment)
        n += std::snprintf(ruled + n, sizeof ruled - static_cast<size_t>(n), " %s", comment);
    // Steps back to just behind the "..." so that the ruled line replaces the old one in place.
    store->cursor = const_cast<char*>(blank);
    return Put(store, ruled, n) && Put(store, "\n", 1);
}

// No separator is needed after the code because a stored text starts with its own blank: "Eng" and
// " Hello" give "Eng Hello".
bool Write_text(const char* code, const char* text, int32_t n)
{
    Tool_out_text(&conv_out, code);
    return Tool_out_write(&conv_out, text, n);
}

// One language's text: the quoted line and its "..." continuations, the comments after them.
// 1 valid, 0 invalid; *ruler raised by a ruler line among the comments.
int32_t Read_language_text(PHRASE_STORE* texts, PHRASE_STORE* comments, bool* ruler)
{
    // On entry the current word is the one just before the quoted text, here the phrase id and in
    // the loop the "...". On return it is the first word of the next line that is not a comment.
    TEXT_READER* r = &conv_reader;
    const char* comments_start = comments->cursor;
    Text_next_token(r);
    if (!Copy_phrase_string(texts, r))
        return 0;
    if (Read_phrase_comments(comments, r))
        *ruler = true;
    while (std::strcmp(r->word, "...") == 0) {
        // The comment store is shared by all languages of the phrase, so the test is against its
        // position at entry. Ruler lines and empty lines store nothing by themselves and may
        // therefore stand before a continuation.
        if (comments->cursor != comments_start)
            return 0;   // comments between a line and its continuation
        if (!Put(texts, "...", 3))
            return 0;
        Text_next_token(r);
        if (!Copy_phrase_string(texts, r))
            return 0;
        if (Read_phrase_comments(comments, r))
            *ruler = true;
    }
    // Read_phrase_comments does not report a comment that did not fit, so the flag is checked
    // here; an overflow of the texts has already returned 0.
    return comments->full ? 0 : 1;
}

int32_t Old_lang_of(const char* code)
{
    for (int32_t k = 0; k < OLD_LANG_COUNT; ++k)
        if (std::strcmp(code, OLD_CODES[k]) == 0)
            return k;
    return -1;
}

// An error: what was written stays.
int32_t Fail()
{
    Tool_out_abandon(&conv_out);
    return 0;
}
}  // namespace

int32_t Copy_phrase_string(PHRASE_STORE* out, TEXT_READER* reader)
{
    const char* word = reader->word;
    const int32_t len = static_cast<int32_t>(std::strlen(word));
    // A closing quote behind a backslash belongs to the text, so such a word counts as incomplete.
    // The word "" passes and gives an empty text.
    const bool complete = len >= 2 && word[0] == '"' && word[len - 1] == '"' && word[len - 2] != '\\';
    if (!complete) {
        Put(out, "\n", 1);
        return 0;
    }
    char* start = out->cursor;
    // This blank separates the text from its language code on output, and both the ruler and the
    // tests for an empty text count on it.
    bool ok = Put(out, " ", 1);
    // The text without its quotes; \" is a quote, a final \n is dropped.
    int32_t inner_end = len - 1;
    // The bound keeps the test behind the opening quote. "Hi\n" has length 6, so the end moves
    // from 5 to 3 and only Hi is copied; "\n" alone becomes an empty text.
    if (inner_end - 1 >= 2 && word[inner_end - 2] == '\\' && word[inner_end - 1] == 'n')
        inner_end -= 2;
    for (int32_t i = 1; ok && i < inner_end; ++i) {
        // Only the backslash before a quote is dropped; other escapes are copied unchanged, both
        // characters.
        if (word[i] == '\\' && i + 1 < inner_end && word[i + 1] == '"')
            ++i;
        ok = Put(out, word + i, 1);
    }
    // The rest of the raw line after the closing quote, without trailing blanks and tabs.
    const char* rest = reader->line + reader->scan;
    int32_t rest_len = static_cast<int32_t>(std::strlen(rest));
    while (rest_len > 0 && (rest[rest_len - 1] == ' ' || rest[rest_len - 1] == '\t'))
        --rest_len;
    if (ok)
        ok = Put(out, rest, rest_len) && Put(out, "\n", 1);
    if (!ok) {
        // Takes back the part already written, so the store ends with the last complete text.
        out->cursor = start;
        *start = '\0';
        out->full = true;
        return 0;
    }
    return 1;
}

int32_t Read_phrase_comments(PHRASE_STORE* comments, TEXT_READER* reader)
{
    int32_t ruler = 0;
    bool pending = false;
    for (;;) {
        if (Text_read_line(reader) <= 0) {
            // The empty word is the end mark that the loops in Convert_phrase_table test. It is a
            // literal and must not be written through.
            reader->word = const_cast<char*>("");
            return ruler;
        }
        const char* word = Text_next_token(reader);
        if (word[0] == '\0') {
            pending = true;
            continue;
        }
        if (!Starts(word, "//"))
            return ruler;
        // The raw line is compared from its first character, so an indented ruler is kept as an
        // ordinary comment. The pending flag survives a ruler line.
        if (std::strncmp(reader->line, RULER_LINE, RULER_LEN) == 0) {
            ruler = 1;
            continue;
        }
        // Several empty lines in a row shrink to one, and empty lines with no comment after them
        // vanish; the blank line between phrases is written by Convert_phrase_table.
        if (pending)
            Put(comments, "\n", 1);
        pending = false;
        Put(comments, reader->line, static_cast<int32_t>(std::strlen(reader->line)));
        Put(comments, "\n", 1);
    }
}

int32_t Convert_phrase_table()
{
    Phrconv_reset();
    char in_path[NAME_SIZE];
    std::snprintf(in_path, sizeof in_path, "%s", TABLE_NAME);
    FILE_HANDLE h = File_open_mode(in_path, FILE_RDONLY);
    if (h < 0) {
        char tree[TOOL_PATH_SIZE];
        h = File_open_mode(Tool_tree_path(tree, sizeof tree, TREE_TABLE_NAME), FILE_RDONLY);
        // The messages and the output name are built from in_path, so it has to follow the file
        // that was tried last.
        std::snprintf(in_path, sizeof in_path, "%s", TREE_TABLE_NAME);
    }
    if (h < 0) {
        Sim_message_box(0, MB_ICONSTOP, "ERROR: Could not open %s or %s", TABLE_NAME, TREE_TABLE_NAME);
        return 0;
    }
    TEXT_READER* r = &conv_reader;
    Text_reader_init(r, h, nullptr);
    r->single_chars = "|";
    const bool first = Text_read_line(r) > 0;
    // The tests stop at the first mismatch, so a line shorter than three bytes is not read beyond
    // its terminator.
    if (!first || !(static_cast<uint8_t>(r->line[0]) == 0xEF && static_cast<uint8_t>(r->line[1]) == 0xBB &&
                    static_cast<uint8_t>(r->line[2]) == 0xBF)) {
        File_close(h);
        Sim_message_box(0, MB_ICONSTOP, "ERROR: 1st 3 bytes of %s must be UTF8 signature EF BB BF", in_path);
        return 0;
    }
    char out_path[NAME_SIZE];
    const int32_t in_len = static_cast<int32_t>(std::strlen(in_path));
    // Swaps the three-letter extension: of the 11 characters of "phrases.tbl" the first 8 stay and
    // "new" follows. The output is created only after the signature test, so an input refused
    // there does not touch an earlier result.
    std::snprintf(out_path, sizeof out_path, "%.*snew", in_len - 3, in_path);
    char tree[TOOL_PATH_SIZE];
    if (!Tool_out_create(&conv_out, Tool_tree_path(tree, sizeof tree, out_path))) {
        File_close(h);
        Sim_message_box(0, MB_ICONSTOP, "Cannot (re)create file %s - maybe it is write-protected", out_path);
        return 0;
    }

    // The header, up to the first English line.
    Tool_out_text(&conv_out, r->line);
    Tool_out_text(&conv_out, "\n");
    for (;;) {
        if (Text_read_line(r) <= 0) {
            // With no English line in the file the phrase loop does not run and the output is just
            // the copied header.
            r->word = const_cast<char*>("");
            break;
        }
        if (std::strcmp(Text_next_token(r), "Eng") == 0)
            break;
        Tool_out_text(&conv_out, r->line);
        Tool_out_text(&conv_out, "\n");
    }

    // Lives outside the loop because a ruler line found after one phrase's last text applies to
    // the English text of the next phrase.
    bool ruler = false;
    // At the top of each pass the current word is "Eng" or empty; a phrase that ends on any other
    // word has already left through an error.
    while (r->word[0] != '\0') {
        PHRASE_STORE texts{phrase_store, phrase_store + sizeof phrase_store, false};
        PHRASE_STORE comments{comment_store, comment_store + sizeof comment_store, false};
        phrase_store[0] = comment_store[0] = '\0';
        char id[PHRASE_CONV_ID_MAX + 1];
        const char* id_word = Text_next_token(r);
        if (std::strlen(id_word) > static_cast<size_t>(PHRASE_CONV_ID_MAX)) {
            Sim_message_box(0, MB_ICONSTOP, "BAD PHRASE ID (too long) when reading file %s\n   lang=Eng  id=%s\nAborting the creation of file %s.\n",
                   in_path, id_word, out_path);
            File_close(h);
            return Fail();
        }
        // Copied because the reader moves on while the id is still needed for comparing the
        // foreign lines and for the messages.
        std::snprintf(id, sizeof id, "%s", id_word);
        Tool_out_text(&conv_out, id);
        Tool_out_text(&conv_out, "\n");

        const char* lang = "Eng";
        bool valid = true;
        // The English text.
        char* english = texts.cursor;
        valid = Read_language_text(&texts, &comments, &ruler) == 1;
        const int32_t english_len = static_cast<int32_t>(texts.cursor - english);
        // A stored text begins with a blank, so even one visible character gives a core length of
        // 2; anything up to 1 is empty.
        if (valid && Single_line(english, english_len) && Core_length(english, english_len) <= 1)
            valid = false;   // empty, or a comment alone
        if (valid && ruler) {
            ruler = false;
            if (!Apply_ruler(&texts, english)) {
                Sim_message_box(0, MB_ICONSTOP, "...35.\\n comment problem when reading file %s\n   lang=Eng  id=%s\nAborting the creation of file %s.\n",
                       in_path, id, out_path);
                File_close(h);
                return Fail();
            }
        }
        // Measured again because the ruler may have lengthened the last line; english_len stays
        // usable for comparing, as only blanks and a "|" were put behind the text.
        const int32_t english_final = static_cast<int32_t>(texts.cursor - english);
        // English followed directly by the next phrase or the end of the file has no foreign
        // lines, so its one text serves as "All".
        const bool all = valid && (r->word[0] == '\0' || std::strcmp(r->word, "Eng") == 0);
        if (all) {
            Write_text("All", english, english_final);
            ++all_phrases;
            Tool_out_write(&conv_out, comment_store, static_cast<int32_t>(comments.cursor - comment_store));
        } else if (valid) {
            if (comments.cursor != comment_store)
                valid = false;   // comments between the English and the foreign lines
        }
        if (valid && !all) {
            Write_text("Eng", english, english_final);
            ++english_phrases;
            std::memset(foreign, 0, sizeof foreign);
            // The last language handled. Each foreign line must lie further on in OLD_LANG, which
            // refuses both wrong order and a repeated language.
            int32_t position = OL_ENG;
            while (valid && r->word[0] != '\0' && std::strcmp(r->word, "Eng") != 0) {
                lang = r->word;
                const int32_t k = Old_lang_of(r->word);
                if (k < 0) {
                    valid = false;
                    break;
                }
                if (k <= position) {
                    char code[8];
                    std::snprintf(code, sizeof code, "%s", r->word);
                    Sim_message_box(0, MB_ICONSTOP, "LANGUAGE SEQUENCE ERROR when reading file %s\n   lang=%s  id=%s\nAborting the creation of file %s.\n",
                           in_path, code, id, out_path);
                    File_close(h);
                    return Fail();
                }
                // Languages passed over count as needing no translation: when Ger (3) follows Spa
                // (1), Por (2) becomes a bare line.
                for (int32_t skipped = position + 1; skipped < k; ++skipped) {
                    foreign[skipped] = FOREIGN{FS_BARE, "", 0};
                    ++not_needed[skipped];
                }
                position = k;
                // Replaces the pointer to the reader's word, which changes with the next token, by
                // the constant code, so a later syntax message names the right language.
                lang = OLD_CODES[k];
                const char* this_id = Text_next_token(r);
                if (std::strcmp(this_id, id) != 0) {
                    char other[PHRASE_CONV_ID_MAX + 2];
                    std::snprintf(other, sizeof other, "%s", this_id);
                    Sim_message_box(0, MB_ICONSTOP, "Phrase ID error when reading file %s\n   Eng ID = %s    %s ID = %s\nAborting the creation of file %s.\n",
                           in_path, id, OLD_CODES[k], other, out_path);
                    File_close(h);
                    return Fail();
                }
                char* text = texts.cursor;
                if (Read_language_text(&texts, &comments, &ruler) != 1) {
                    valid = false;
                    break;
                }
                const int32_t n = static_cast<int32_t>(texts.cursor - text);
                const int32_t core = Core_length(text, n);
                int32_t comment_len = 0;
                const char* comment = Last_line_comment(text, n, &comment_len);
                // An empty text without a comment gets no line in the output and is counted
                // neither as translated nor as not needed.
                if (Single_line(text, n) && core <= 1 && !comment) {
                    foreign[k] = FOREIGN{FS_REMOVED, "", 0};   // needs a translation
                } else if (Single_line(text, n) && core <= 1) {
                    // Only the cores are compared, so a foreign line that differs from the English
                    // one merely in its "|" or its last comment still counts as equal.
                    foreign[k] = FOREIGN{FS_TEXT, text, n};    // a comment alone: needs one
                } else if (core == Core_length(english, english_len) &&
                           std::memcmp(text, english, static_cast<size_t>(core)) == 0) {
                    char* kept = bare_comments[k];
                    // Keeps the foreign line's own comment, so the result is the code, a blank and
                    // the comment. Without one, the precision 0 and the empty literal keep a null
                    // pointer away from the format.
                    std::snprintf(kept, sizeof bare_comments[k], "%s%.*s", comment ? " " : "",
                                  comment ? comment_len : 0, comment ? comment : "");
                    foreign[k] = FOREIGN{FS_BARE, kept, static_cast<int32_t>(std::strlen(kept))};
                    ++not_needed[k];
                } else {
                    foreign[k] = FOREIGN{FS_TEXT, text, n};
                    ++translated[k];
                }
            }
            if (valid) {
                // The languages behind the last one found are treated like those skipped in
                // between.
                for (int32_t rest = position + 1; rest < OLD_LANG_COUNT; ++rest) {
                    foreign[rest] = FOREIGN{FS_BARE, "", 0};
                    ++not_needed[rest];
                }
                // Japanese was read, checked and counted like the others but is not in NEW_ORDER,
                // so its text ends here. FS_REMOVED matches neither branch and writes nothing.
                for (const int32_t k : NEW_ORDER) {
                    const FOREIGN& f = foreign[k];
                    if (f.state == FS_TEXT) {
                        Write_text(OLD_CODES[k], f.text, f.length);
                    } else if (f.state == FS_BARE) {
                        Tool_out_text(&conv_out, OLD_CODES[k]);
                        Tool_out_write(&conv_out, f.text, f.length);
                        Tool_out_text(&conv_out, "\n");
                    }
                }
                // Comments that stood between the foreign lines are all gathered here, behind the
                // last of them.
                Tool_out_write(&conv_out, comment_store, static_cast<int32_t>(comments.cursor - comment_store));
            }
        }
        // Catches every syntax error and also a store that overflowed, even if the lines
        // themselves were well formed.
        if (!valid || texts.full || comments.full) {
            char code[8];
            std::snprintf(code, sizeof code, "%s", lang);
            Sim_message_box(0, MB_ICONSTOP, "BAD PHRASE SYNTAX when reading file %s\n   lang=%s  id=%s\nAborting the creation of file %s.\n",
                   in_path, code, id, out_path);
            File_close(h);
            return Fail();
        }
        // One blank line between phrases, none after the last.
        if (r->word[0] != '\0')
            Tool_out_text(&conv_out, "\n");
    }
    const bool cut = r->too_long != 0;
    File_close(h);
    // The close comes first in the test so that the output is closed even when an input line was
    // too long; that case returns 0 without a message from here.
    if (!Tool_out_close(&conv_out) || cut) {
        if (!cut)
            Sim_message_box(0, MB_ICONSTOP, "Cannot (re)create file %s - maybe it is write-protected", out_path);
        return 0;
    }

    Debug_print("Converted phrases.tbl to %s.\n                  need translated  not needed\n"
                "Lang  translated  (entry missing)  (All/bare)\n----  ----------  ---------------  ----------\n",
                out_path);
    const int32_t total = english_phrases + all_phrases;
    for (int32_t k = 0; k < OLD_LANG_COUNT; ++k) {
        if (k == OL_JAP) {
            Debug_print("%s   (deleted)\n", OLD_CODES[k]);
            continue;
        }
        const int32_t done = k == OL_ENG ? english_phrases : translated[k];
        const int32_t bare = k == OL_ENG ? all_phrases : not_needed[k];
        Debug_print("%s %9d %13d %14d\n", OLD_CODES[k], done, total - done - bare, bare);
    }
    return 1;
}
