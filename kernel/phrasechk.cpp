/*
 * Checks one phrase-file line per call and carries the open phrase from call to call in the
 * caller's record. Check_phrase_line sorts a line by its state and first characters and passes it
 * to Id_line, Translation_line or Continuation_line; the last two meet in Check_text, which splits
 * off the bar and comment, converts the text in place and adds up the sizes. The message is
 * emptied at the start of a call, so a non-empty one after a helper returns means the line failed.
 * The record's pointers mostly lead into the line buffer, which must therefore outlive their use.
 */
#include "kernel/phrasechk.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "kernel/text.h"
#include "host/host_reset.h"

namespace {
char empty_text[1] = {'\0'};   // what empty text and comment pointers point at

// The shared buffer has to be writable because comments are converted and trimmed in place, so a
// reset puts its terminator back.
void Phrase_check_reset() { empty_text[0] = '\0'; }
const RESET_REGISTRATION reset_entry{RESET_RANK_KERNEL, "kernel/phrasechk", Phrase_check_reset};

// Cuts the message to the record's buffer and returns the bad-line code, so that a check can
// report and leave in one statement.
__attribute__((format(printf, 2, 3))) int32_t Fail(PHRASE_LINE_STATE* st, const char* format, ...)
{
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(st->message, sizeof st->message, format, ap);
    va_end(ap);
    return PHRASE_BAD_LINE;
}

bool Starts(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

bool Space(char c) { return Is_text_space(static_cast<uint8_t>(c)); }

void No_comment(PHRASE_LINE_STATE* st)
{
    st->comment = empty_text;
    st->comment_gap = -1;
    st->comment_len = 0;
}

// The id is copied before it is emptied. The line counts are left alone: phrase_ended makes the
// next Check_phrase_line call clear them, which gives the caller time to read them.
void End_phrase(PHRASE_LINE_STATE* st)
{
    st->phrase_ended = 1;
    std::memcpy(st->previous_id, st->current_id, sizeof st->previous_id);
    st->current_id[0] = '\0';
    st->state = PHRASE_STATE_ENDED;
}

int32_t Line_after_id(PHRASE_LINE_STATE* st)
{
    return Fail(st, "Line after %s must be a translation", st->current_id);
}

// The text of a translation or continuation line, from `text` on, for the current language.
int32_t Check_text(PHRASE_LINE_STATE* st, char* text, bool continuation)
{
    const uint8_t lang = st->line_lang;
    const bool mph = Starts(st->current_id, "MPH_");
    st->state = PHRASE_STATE_TEXT;
    st->text = text;
    const int32_t count = ++st->line_counts[lang];
    if (count > PHRASE_MAX_LINES)
        return Fail(st, "Phrase exceeds maximum of %d lines", PHRASE_MAX_LINES);
    // English, when present, comes before the other languages, so its count is final here. With
    // one English line, the second line of any other language has count 2 and is refused.
    if (count > 1 && st->line_counts[LANG_ENGLISH] == 1)
        return Fail(st, "This phrase must contain only 1 line");

    char* end = text;
    // A single '/' is ordinary text; only a '|' or a double slash stops the scan.
    while (*end && *end != '|' && !(end[0] == '/' && end[1] == '/'))
        ++end;
    char* after = end;   // where a comment or the line's end must follow
    int32_t bar_gap = -1;
    if (*end == '|') {
        if (lang != LANG_ENGLISH)
            return Fail(st, "'|' is not allowed on a Foreign Language line");
        if (st->bar_column > 0)
            return Fail(st, "'|' may only be specified on final line of phrase");
        // A continuation's text begins with the newline put there by Continuation_line, which is
        // no column. In newline, "AB|" the bar lies at offset 3 and gives column 2, the same as
        // "AB|" on a first line.
        st->bar_column = static_cast<int32_t>(end - text) - (count > 1 ? 1 : 0);
        after = end + 1;
        bar_gap = 0;
        while (Space(*after)) {
            ++after;
            ++bar_gap;
        }
    }
    // This must be settled before the text is terminated below: with no blanks ahead of "//", the
    // terminator lands on the first slash and the comment could no longer be recognised.
    const bool has_comment = after[0] == '/' && after[1] == '/';
    const bool trailing_text = !has_comment && *after != '\0';

    // Trim the text (a continuation's leading newline stays) and terminate it.
    char* floor = text + (continuation ? 1 : 0);
    char* trimmed = end;
    while (trimmed > floor && Space(trimmed[-1]))
        --trimmed;
    const int32_t plain_gap = static_cast<int32_t>(end - trimmed);
    *trimmed = '\0';

    // The copy has to be taken before Phrase_text_check, which converts the text in place and so
    // loses the raw bytes.
    if (st->keep_text)
        Str_copy_bounded(st->text_copy, text, PHRASE_TEXT_COPY_MAX);
    if (text[0] != '\0') {
        const int32_t before = static_cast<int32_t>(std::strlen(text));
        char check_msg[PHRASE_MSG_SIZE];
        const int32_t n = Phrase_text_check(text, lang, mph, mph, check_msg);
        // The bar was measured in bytes before conversion. When the text shrinks, the column moves
        // left by the same amount: column 6 in a text that goes from 6 to 5 becomes 5.
        if (lang == LANG_ENGLISH && st->bar_column > 0 && n < before) {
            st->bar_column -= before - n;
            if (st->bar_column < 0)
                st->bar_column = 0;
        }
        if (check_msg[0] != '\0')
            return Fail(st, "%s", check_msg);
        if (n > PHRASE_MAX_WIDTH)
            return Fail(st, "Phrase exceeds maximum line width of %d chars", PHRASE_MAX_WIDTH);
        if (n > st->widest_line)
            st->widest_line = n;
        // The sum covers a tagged line and its continuations, because it is set back to zero only
        // by a new tag or a new id.
        st->text_size += n;
        if (Starts(st->current_id, "MPH_BIG_")) {
            if (st->text_size > PHRASE_BIG_MAX_SIZE)
                return Fail(st, "MPH_BIG_.. phrase exceeds maximum size of %d chars",
                            PHRASE_BIG_MAX_SIZE);
        } else if (st->text_size > PHRASE_MAX_SIZE) {
            return Fail(st, "Phrase exceeds maximum size of %d chars", PHRASE_MAX_SIZE);
        }
    } else if (std::strcmp(st->current_id, "FPH_BLANK") == 0) {
        // After a bare "Eng" the text points at the line's own terminator, and a blank written
        // there would push the new terminator past the end. The record's own buffer holds the
        // blank instead.
        std::strcpy(st->blank_text, " ");
        st->text = st->blank_text;
        st->text_size = 1;
        st->widest_line = 1;
        if (st->keep_text)
            std::strcpy(st->text_copy, " ");
    }

    if (has_comment) {
        st->comment = after + 2;
        st->comment_gap = bar_gap >= 0 ? bar_gap : plain_gap;
        const int32_t r = Check_phrase_comment(st, lang);
        // A good comment returns PHRASE_END, which is the wrong class for a text line, so the
        // message decides and only an error result is passed on.
        if (st->message[0] != '\0')
            return r;
    } else if (trailing_text) {
        return Fail(st, "Invalid text at end of line");
    } else {
        No_comment(st);
    }
    return PHRASE_TEXT;
}

int32_t Continuation_line(PHRASE_LINE_STATE* st, char* line)
{
    if (line[3] != '\0' && line[3] != ' ')
        return Fail(st, "Invalid character in column after '...'");
    char* text = line[3] != '\0' ? line + 4 : line + 3;
    if (st->state != PHRASE_STATE_TEXT)
        return Fail(st, "Unexpected '...' continuation line");
    if (Starts(st->current_id, "FPH_"))
        return Fail(st, "FPH_.. phrases cannot have more than 1 line");
    // The record still describes the line above at this point. A further line proves that it was
    // not the last, so a bar or comment found on it is an error.
    if (st->line_lang == LANG_ENGLISH && st->bar_column > 0)
        return Fail(st, "Eng '|' specifier is not on final line of phrase");
    if (st->comment_len > 0)
        return Fail(st, "%s '//' comment is not on final line of phrase",
                    lang_info[Check_lang_index(st->line_lang)].short_name);
    // The byte before the text is reused for the newline: the blank in "... ab", or the third dot
    // when the line is a bare "...". No extra room is needed.
    --text;
    *text = '\n';
    return Check_text(st, text, true);
}

int32_t Id_line(PHRASE_LINE_STATE* st, char* line)
{
    const bool fph = line[0] == 'F';
    if (fph && st->mph_count > 0)
        return Fail(st, "FPH_.. ID found in MPH_.. section");
    char* end = line + 4;
    while (*end && !Space(*end) && *end != '/')
        ++end;
    const int32_t len = static_cast<int32_t>(end - line);
    if (len >= PHRASE_ID_SIZE)
        return Fail(st, "Phrase ID (%.*s) exceeds %d chars", len, line, PHRASE_ID_SIZE - 1);
    char id[PHRASE_ID_SIZE];
    std::memcpy(id, line, static_cast<size_t>(len));
    id[len] = '\0';
    // A phrase that is still open has not had its closing blank or "//" line, so a new id cannot
    // start yet.
    if (st->state == PHRASE_STATE_ID || st->state == PHRASE_STATE_TEXT)
        return Fail(st, "Line preceding %s must be blank", id);

    st->state = PHRASE_STATE_ID;
    st->text = empty_text;
    No_comment(st);
    st->text_size = 0;
    st->widest_line = 0;
    st->bar_column = 0;
    st->line_lang = LANG_ENGLISH;
    if (fph)
        ++st->fph_count;
    else
        ++st->mph_count;
    std::memcpy(st->current_id, id, sizeof id);

    // Only blanks may follow the id. Even a "//" comment is refused, although '/' also ends the id
    // scan above.
    for (const char* p = end; *p; ++p)
        if (!Space(*p))
            return Fail(st, "Unexpected text at end of %s line", id);
    *end = '\0';
    return PHRASE_ID;
}

int32_t Translation_line(PHRASE_LINE_STATE* st, char* line)
{
    char* tag_end = line;
    while (*tag_end && !Space(*tag_end) && *tag_end != '|' && *tag_end != '/')
        ++tag_end;
    // The tag must be exactly three characters, and a slash directly after it is accepted only as
    // the start of "//".
    if (tag_end != line + 3 || (line[3] == '/' && line[4] != '/'))
        return Fail(st, "Invalid text at front of line");
    const char col4 = line[3];
    // Cuts the tag off as a string for the comparisons; col4 keeps the overwritten character,
    // which decides below where the text starts.
    line[3] = '\0';

    const bool all = std::strcmp(line, "All") == 0;
    if (all || std::strcmp(line, "Eng") == 0) {
        if (st->state != PHRASE_STATE_ID)
            return Fail(st, "Unexpected English line (%s)", line);
        const bool fph = Starts(st->current_id, "FPH_");
        if (all) {
            if (fph) {
                // fph_count already includes this phrase, so the counts match only while all FPH_
                // phrases so far were "All". After "All", "Eng", a third phrase tagged "All"
                // compares 2 with 3 and fails.
                if (++st->fph_all_count < st->fph_count)
                    return Fail(st, "FPH_.. 'All' phrases must come before all other phrases");
            } else {
                ++st->mph_all_count;
            }
        } else if (st->mph_all_count > 0) {
            return Fail(st, "MPH_.. 'Eng' phrases must be before MPH_.. 'All' phrases");
        }
        st->line_lang = LANG_ENGLISH;
    } else {
        const uint8_t lang = Lang_by_name(line);
        if (lang >= LANG_COUNT)
            return Fail(st, "Invalid text at front of line");
        if (st->state != PHRASE_STATE_ID && st->state != PHRASE_STATE_TEXT)
            return Fail(st, "Unexpected Foreign Language line (%s)", line);
        if (st->line_counts[lang] > 0)
            return Fail(st, "Foreign Lang (%s) appears twice for this phrase", line);
        // Whether the open phrase lies in an "All" section: the counts of its own section.
        const bool fph = Starts(st->current_id, "FPH_");
        // The two kinds run in opposite order. FPH_ phrases start with the "All" ones, so equal
        // counts mean this phrase is one of them; MPH_ phrases end with them, so a single one seen
        // means the section has begun.
        const bool in_all = fph ? st->fph_count == st->fph_all_count : st->mph_all_count > 0;
        if (in_all)
            return Fail(st, "Foreign Lang (%s) not allowed in \"All\" section", line);
        st->line_lang = lang;
    }

    // Each language has its own sums. bar_column is not cleared, since it belongs to the English
    // text and stays valid through the phrase's other languages.
    st->text_size = 0;
    st->widest_line = 0;
    char* text;
    if (col4 == ' ') {
        text = line + 4;
    } else if (col4 == '|' || col4 == '/') {
        // The bar or slash goes back into the line and the text starts on it, so that Check_text
        // finds it as it would after a longer text.
        line[3] = col4;
        text = line + 3;
    } else if (col4 == '\0') {
        text = line + 3;
    } else {
        return Fail(st, "Invalid whitespace char (%d) in 4th column", static_cast<uint8_t>(col4));
    }
    return Check_text(st, text, false);
}
}

int32_t Check_phrase_comment(PHRASE_LINE_STATE* st, int32_t language)
{
    if (!st)
        return PHRASE_BAD_COMMENT;
    if (!st->comment)
        st->comment = empty_text;
    char check_msg[PHRASE_MSG_SIZE];
    Phrase_text_check(st->comment, language, false, false, check_msg);
    char* end = st->comment + std::strlen(st->comment);
    Trim_right(st->comment, &end);
    st->comment_len = static_cast<int32_t>(end - st->comment);
    if (st->comment_len > PHRASE_COMMENT_MAX) {
        st->comment_len = Str_copy_dbcs(st->comment, st->comment, PHRASE_COMMENT_MAX);
        if (st->message[0] == '\0')
            std::snprintf(st->message, sizeof st->message,
                          "Comment exceeds maximum size of %d chars", PHRASE_COMMENT_MAX);
        return PHRASE_BAD_COMMENT;
    }
    if (check_msg[0] != '\0') {
        // sizeof counts the prefix's terminator, so 12 prefix characters, the cut message and the
        // final zero fill the buffer at most exactly.
        if (st->message[0] == '\0')
            std::snprintf(st->message, sizeof st->message, "In comment: %.*s",
                          static_cast<int>(sizeof st->message - sizeof "In comment: "), check_msg);
        return PHRASE_BAD_COMMENT;
    }
    return PHRASE_END;
}

int32_t Check_phrase_line(PHRASE_LINE_STATE* st, char* line)
{
    if (!st)
        return PHRASE_BAD_LINE;
    if (!line)
        line = empty_text;
    st->line = line;
    ++st->line_number;

    if (st->line_number == 1) {
        st->message[0] = '\0';
        const auto b = [&](int i) { return static_cast<uint8_t>(line[i]); };
        // The chain stops at the first mismatch, so a line shorter than three bytes is not read
        // past its terminator.
        if (!(b(0) == UTF8_BOM[0] && b(1) == UTF8_BOM[1] && b(2) == UTF8_BOM[2]))
            return Fail(st, "1st 3 bytes must be UTF8 signature EF BB BF");
        st->text = st->current_id;
        st->comment = line;
        st->comment_gap = -1;
        st->comment_len = static_cast<int32_t>(std::strlen(line));
        return PHRASE_HEADER;
    }

    st->message[0] = '\0';
    if (st->phrase_ended) {
        st->phrase_ended = 0;
        std::memset(st->line_counts, 0, sizeof st->line_counts);
    }

    if (line[0] == '\0') {
        st->comment = line;
        st->comment_gap = -1;
        st->comment_len = 0;
        if (st->state == PHRASE_STATE_ID)
            return Line_after_id(st);
        if (st->state == PHRASE_STATE_TEXT) {
            End_phrase(st);
            return PHRASE_END;
        }
        // Only the states NONE and ENDED get here, and their values 0 and 3 are also those of
        // PHRASE_HEADER and PHRASE_END, so the state serves as the result.
        return st->state;
    }

    // Coming ahead of the other tests, this lets header text begin with blanks, a slash or "MPH_"
    // without being held to the phrase format.
    if (st->state == PHRASE_STATE_NONE && !Starts(line, "FPH_")) {
        if (Starts(line, "//")) {
            st->comment = line + 2;
            st->comment_gap = 0;
        } else {
            st->comment = line;
            st->comment_gap = -1;
        }
        const int32_t r = Check_phrase_comment(st, LANG_ENGLISH);
        return st->message[0] != '\0' ? r : PHRASE_HEADER;
    }

    // The comment check is borrowed to trim the line. If nothing remains, the line counts as blank
    // and may end a phrase; otherwise the leading blank is an error.
    if (Space(line[0])) {
        st->comment = line;
        st->comment_gap = -1;
        const int32_t r = Check_phrase_comment(st, LANG_ENGLISH);
        if (r != PHRASE_END || st->comment_len > 0)
            return Fail(st, "Whitespace not allowed at front of line");
        if (st->state == PHRASE_STATE_ID)
            return Line_after_id(st);
        if (st->state == PHRASE_STATE_TEXT) {
            End_phrase(st);
            return PHRASE_END;
        }
        return st->state;
    }

    if (line[0] == '/') {
        if (line[1] != '/')
            return Fail(st, "Invalid text at front of line: %.2s", line);
        st->comment = line + 2;
        st->comment_gap = 0;
        if (st->state == PHRASE_STATE_ID)
            return Line_after_id(st);
        // The phrase is closed first, so it counts as ended even when the comment then proves bad.
        if (st->state == PHRASE_STATE_TEXT)
            End_phrase(st);
        return Check_phrase_comment(st, LANG_ENGLISH);
    }
    if (Starts(line, "..."))
        return Continuation_line(st, line);
    if ((line[0] == 'F' || line[0] == 'M') && Starts(line + 1, "PH_"))
        return Id_line(st, line);
    return Translation_line(st, line);
}
