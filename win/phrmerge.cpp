/*
 * Merges returned translations into the master phrase table in three passes, each feeding a file
 * line by line through the phrase-line checker to a callback. The first pass stores the texts of
 * phrases.upd in the shared scratch buffer, filed by phrase id or, for phrases unknown to the
 * program, in a linked record. The second compares them with phrases.bse and marks what was added
 * or changed. The third copies phrases.tbl to phrases.new, putting the marked texts in place of
 * the old ones. The passes must run in this order, because each relies on the offsets, marks and
 * flags left by the one before. An error goes through Fail, which closes the files and makes the
 * callers return false up to Merge.
 */
#include "win/phrmerge.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Mmi/mmiboot.h"
#include "Mmi/mminames.h"
#include "Mmi/mmitables.h"
#include "flash/fileio.h"
#include "flash/filetime.h"
#include "flash/textread.h"
#include "host/host_console.h"
#include "host/host_msgbox.h"
#include "host/host_reset.h"
#include "kernel/lang.h"
#include "kernel/phrasechk.h"
#include "kernel/utf8.h"
#include "win/console.h"
#include "win/sess_parm.h"
#include "win/toolfile.h"

namespace {
constexpr const char* UPD_NAME = "phrases.upd";
constexpr const char* BSE_NAME = "phrases.bse";
constexpr const char* TBL_NAME = "phrases.tbl";
constexpr const char* NEW_NAME = "phrases.new";
constexpr const char* LOG_NAME = "phrases.log";
constexpr const char* TREE_PREFIX = "../mmi/";
constexpr int32_t MMI_INITIALIZED = 2;
constexpr int32_t MESSAGE_SIZE = 2 * MERGE_LINE_MAX + 4 * PHRASE_MSG_SIZE + 2000;
constexpr int32_t PHRASE_HOLD_SIZE = 65536;   // one phrase's lines of phrases.bse or phrases.tbl
// The work area is the front part of temp_buf, so it must not be larger than that buffer. The
// stored offsets point into it, so nothing else may write there while a merge runs.
static_assert(MERGE_AREA_SIZE <= TEMP_BUF_SIZE);

// The foreign languages in the order phrases.new lists them.
constexpr uint8_t FOREIGN_ORDER[] = {LANG_CHINESE, LANG_DUTCH, LANG_FRENCH, LANG_GERMAN,
                                     LANG_ITALIAN, LANG_PORTUGUESE, LANG_SPANISH};

// Texts in the work area: a marker byte, the text, its terminator.  Offset 0 is no text.
constexpr uint32_t NO_TEXT = 0;
// The mark has two readers: Check_all_matched demands it on the English text of a phrase, and
// Tbl_phrase_ended takes a foreign text from phrases.upd when it carries the mark.
constexpr uint8_t MARK_STORED = 0;
constexpr uint8_t MARK_MATCHED = 1;   // matched with phrases.bse (English), added or changed (foreign)

// A phrase of phrases.upd that the program does not know: 40 bytes in the area.
struct NEW_PHRASE {
    uint32_t id_text;
    uint32_t text[LANG_COUNT];
    uint32_t next;
};
// Records are copied in and out of the area as raw bytes. The 40 bytes are two offsets of 4 bytes
// plus eight languages of 4 bytes each, so a change in the number of languages stops the build
// here.
static_assert(sizeof(NEW_PHRASE) == 40);

// One phrase being read from phrases.bse or phrases.tbl: per language its text (bse) or its raw
// lines (tbl), and for the table its English text as the checker copied it.
struct HELD_PHRASE {
    char buffer[PHRASE_HOLD_SIZE];
    // Bytes taken in buffer, terminators included. While anything is held, the last terminator is
    // at used - 1, which is where Hold continues a text.
    int32_t used;
    int32_t start[LANG_COUNT];   // -1: none
    char english[PHRASE_HOLD_SIZE / 4];   // the table's English text as the checker copied it
    int32_t english_len;         // -1: none
    char id[PHRASE_ID_SIZE];
    // The id line as it was read, so that Tbl_phrase_ended can write it back unchanged.
    char id_line[MERGE_LINE_MAX + 1];
    // Set by Hold or Read_tbl when a line does not fit. The passes test it after storing a line
    // and end the merge, so a cut phrase is not written.
    bool full;
};

char* area = temp_buf;
uint32_t area_used;
uint32_t last_text;                    // the text stored last, which a continuation extends
// Offsets into the area by phrase id and language. NO_TEXT means phrases.upd has no such line,
// while an offset to an empty string means the line is there but blank, which deletes the table's
// entry.
uint32_t upd_text[MMI_PHRASE_COUNT][LANG_COUNT];
// Set in the second pass when a foreign text of this id was added or changed. The third pass keeps
// the table's own lines for a phrase without it.
uint8_t changed[MMI_PHRASE_COUNT];
// The chain of NEW_PHRASE records in the order they were read. Offset 0 ends it, which works
// because the first byte of the area is never given out.
uint32_t records_head, records_tail;
int32_t altered[LANG_COUNT];
bool area_full;
// Either empty or "../mmi/", whose 7 characters and terminator fill the array exactly. It is put
// before all five file names.
char prefix[8];
uint16_t named[MMI_PHRASE_COUNT];     // the named phrase ids in id order: the memory order
int32_t named_count;
TOOL_OUT log_out;
TOOL_OUT new_out;
bool log_open, new_open;
int32_t last_box;
HELD_PHRASE held;
TEXT_READER merge_reader;
PHRASE_LINE_STATE check_state;
FILE_HANDLE open_handle = FILE_NO_HANDLE;

// Puts the state back to its starting values without closing anything: open files are simply
// forgotten. Merge sets up the area again itself, with area_used at 1 rather than 0.
void Phrmerge_reset()
{
    area_used = last_text = 0;
    std::memset(upd_text, 0, sizeof upd_text);
    std::memset(changed, 0, sizeof changed);
    records_head = records_tail = 0;
    std::memset(altered, 0, sizeof altered);
    area_full = false;
    prefix[0] = '\0';
    named_count = 0;
    log_open = new_open = false;
    log_out.length = new_out.length = 0;
    log_out.failed = new_out.failed = false;
    last_box = 0;
    open_handle = FILE_NO_HANDLE;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_PROGRAM, "win/phrmerge", Phrmerge_reset};

// Ids with no name, an empty name or a name beginning with "Spare_" are unused places. They take
// no part in the memory order, so phrases.tbl must not list them.
bool Named(uint32_t id)
{
    const char* name = mo_id[id];
    return name && name[0] && std::strncmp(name, "Spare_", 6) != 0;
}

void Build_memory_order()
{
    named_count = 0;
    // Walking the ids upward leaves named in ascending order, which the binary search of Place_of
    // depends on.
    for (uint32_t id = MMI_PHRASE_FIRST; id <= MMI_MESSAGE_LAST; ++id)
        if (Named(id))
            named[named_count++] = static_cast<uint16_t>(id);
}

// The place of a named id in the memory order, or -1.
int32_t Place_of(uint32_t id)
{
    // Finds the first entry not below id. With named holding 5, 7, 9, a search for 7 ends at place
    // 1, while one for 8 ends at place 2, where 9 is not equal, and gives -1.
    int32_t lo = 0, hi = named_count;
    while (lo < hi) {
        const int32_t mid = (lo + hi) / 2;
        if (named[mid] < id)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo < named_count && named[lo] == id ? lo : -1;
}

// The program's phrase id of an id line: the next one in memory order when it carries that id's
// name, else the id of its symbol; 0 when the program has no such phrase.  *cursor is the place
// after the last phrase found.
uint32_t Resolve(const char* id_text, int32_t* cursor)
{
    // The comparison below skips the prefix, so a shorter text would be read past its end.
    if (std::strlen(id_text) < MMI_PREFIX_LEN)
        return 0;
    // The usual case: files that follow the memory order match at the cursor without a symbol
    // lookup.
    if (*cursor < named_count && std::strcmp(id_text + MMI_PREFIX_LEN, mo_id[named[*cursor]]) == 0)
        return named[(*cursor)++];
    // Out of order, so look the symbol up. On success the cursor moves to just behind the phrase
    // found, and the following lines match directly again. For an unknown phrase it stays put, so
    // a new phrase between two known ones does not disturb the sequence.
    const uint32_t id = Mmi_id_from_symbol(id_text);
    if (id < MMI_PHRASE_FIRST || id > MMI_MESSAGE_LAST || !Named(id))
        return 0;
    *cursor = Place_of(id) + 1;
    return id;
}

// ---------------------------------------------------------------------------------------------
// The work area

char* Text_at(uint32_t off) { return area + off + 1; }
uint8_t Mark_of(uint32_t off) { return static_cast<uint8_t>(area[off]); }
void Mark(uint32_t off) { area[off] = static_cast<char>(MARK_MATCHED); }

bool Room(uint32_t bytes)
{
    // Comparing with the space left avoids an overflowing sum, and area_used never passes the
    // limit. With area_used at 4194300 there are 4 bytes left: a request for 5 is refused, and
    // from then on so is one for 1, because area_full stays set until the next merge.
    if (area_full || bytes > static_cast<uint32_t>(MERGE_AREA_SIZE) - area_used) {
        area_full = true;
        return false;
    }
    return true;
}

uint32_t Store_text(const char* text, int32_t n)
{
    // The 2 extra bytes are the marker and the terminator. "Hello" stored at offset 1 has its
    // marker at 1, its characters at 2 to 6 and its terminator at 7, and area_used becomes 8.
    if (!Room(static_cast<uint32_t>(n) + 2))
        return NO_TEXT;
    const uint32_t off = area_used;
    area[off] = static_cast<char>(MARK_STORED);
    std::memcpy(area + off + 1, text, static_cast<size_t>(n));
    area[off + 1 + n] = '\0';
    area_used += static_cast<uint32_t>(n) + 2;
    last_text = off;
    return off;
}

// Appends to a stored text (a copy is stored when it is not the last one): its offset, or NO_TEXT.
uint32_t Extend_text(uint32_t off, const char* separator, const char* text, int32_t n)
{
    const int32_t s = static_cast<int32_t>(std::strlen(separator));
    // A text can grow in place only while nothing has been stored behind it. Otherwise it is
    // copied to the end first, and the old bytes stay behind unused. The caller must keep the
    // returned offset, as it may differ from the one passed in.
    if (off != last_text) {
        const int32_t old = static_cast<int32_t>(std::strlen(Text_at(off)));
        if (!Room(static_cast<uint32_t>(old + s + n) + 2))
            return NO_TEXT;
        const uint32_t copy = Store_text(Text_at(off), old);
        // Store_text has set a fresh marker, so the old one is carried over.
        area[copy] = area[off];
        off = copy;
    }
    // After a copy this check cannot fail, since the space was asked for above. It matters when
    // the text is extended in place.
    if (!Room(static_cast<uint32_t>(s + n)))
        return NO_TEXT;
    char* end = Text_at(off) + std::strlen(Text_at(off));
    std::memcpy(end, separator, static_cast<size_t>(s));
    std::memcpy(end + s, text, static_cast<size_t>(n));
    end[s + n] = '\0';
    // The new characters start on the old terminator, so the text grows by s + n bytes and no
    // more: "Hello" extended by a line end and "abc" takes area_used from 8 to 12.
    area_used += static_cast<uint32_t>(s + n);
    return off;
}

// Records follow texts of any length and so can begin at any offset. They are copied with memcpy
// instead of being reached through a pointer, and a changed copy must go back through Record_put.
NEW_PHRASE Record_at(uint32_t off)
{
    NEW_PHRASE r;
    std::memcpy(&r, area + off, sizeof r);
    return r;
}
void Record_put(uint32_t off, const NEW_PHRASE& r) { std::memcpy(area + off, &r, sizeof r); }

uint32_t New_record(const char* id_text)
{
    // The id text is stored before its record, which also moves last_text to it. A phrase text
    // stored earlier can then no longer be extended in place, which would overwrite the record.
    const uint32_t id_off = Store_text(id_text, static_cast<int32_t>(std::strlen(id_text)));
    if (id_off == NO_TEXT || !Room(sizeof(NEW_PHRASE)))
        return NO_TEXT;
    const uint32_t off = area_used;
    area_used += sizeof(NEW_PHRASE);
    NEW_PHRASE r{};
    r.id_text = id_off;
    Record_put(off, r);
    if (records_tail != NO_TEXT) {
        NEW_PHRASE tail = Record_at(records_tail);
        tail.next = off;
        Record_put(records_tail, tail);
    } else {
        records_head = off;
    }
    records_tail = off;
    return off;
}

uint32_t Find_record(const char* id_text)
{
    for (uint32_t off = records_head; off != NO_TEXT; off = Record_at(off).next)
        if (std::strcmp(Text_at(Record_at(off).id_text), id_text) == 0)
            return off;
    return NO_TEXT;
}

// ---------------------------------------------------------------------------------------------
// Messages

void Log_text(const char* text)
{
    if (log_open)
        Tool_out_text(&log_out, text);
}

void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Log(const char* format, ...)
{
    // Static because of its size. It has room for a full held phrase besides the message, and a
    // longer text is cut by vsnprintf. The next call overwrites it.
    static char text[MESSAGE_SIZE + PHRASE_HOLD_SIZE];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    Log_text(text);
}

// Ends whatever is still open. An unfinished phrases.new is abandoned, while the log is closed
// normally so that its messages are kept. The flags and the handle are cleared, so a second call
// finds nothing to do.
void Close_all()
{
    if (open_handle >= 0)
        File_close(open_handle);
    open_handle = FILE_NO_HANDLE;
    if (new_open)
        Tool_out_abandon(&new_out);
    if (log_open)
        Tool_out_close(&log_out);
    new_open = log_open = false;
}

// An error: into the log, on the console and in a box; the merge ends.
bool Fail(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Returns false in all cases, so a caller can write "return Fail(...)". The text is logged before
// Close_all, because Log_text drops it once the log is closed.
bool Fail(const char* format, ...)
{
    char text[MESSAGE_SIZE];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    Log_text(text);
    Close_all();
    last_box = Merge_error(text);
    return false;
}

bool Area_failed()
{
    return Fail("\nERROR: temp_buf[%d] is too small for the texts of %s%s\n", MERGE_AREA_SIZE, prefix, UPD_NAME);
}

// ---------------------------------------------------------------------------------------------
// Reading through the checker

enum MERGE_FILE : uint8_t { MF_UPD, MF_BSE, MF_TBL };

// A foreign text line: without its code (or "...") and one blank after it, trailing blanks
// removed.
int32_t Foreign_text(const char* raw, const char** text)
{
    const int32_t len = static_cast<int32_t>(std::strlen(raw));
    // The code and "..." both take 3 characters. For "...  ab " the text starts at 4, after one of
    // the two blanks, and the last blank is dropped, which gives " ab" with length 3. A line with
    // just the code gives length 0.
    int32_t at = len < 3 ? len : 3;
    if (at < len && raw[at] == ' ')
        ++at;
    int32_t end = len;
    while (end > at && (raw[end - 1] == ' ' || raw[end - 1] == '\t'))
        --end;
    *text = raw + at;
    return end - at;
}

bool Continuation(const char* raw) { return std::strncmp(raw, "...", 3) == 0; }

// Stores (or extends) the text of a line of phrases.upd into a slot.
bool Store_upd_line(uint32_t* slot, const char* raw, const PHRASE_LINE_STATE& st)
{
    const bool english = st.line_lang == LANG_ENGLISH;
    const char* text = st.text_copy;
    int32_t n = static_cast<int32_t>(std::strlen(st.text_copy));
    if (!english)
        n = Foreign_text(raw, &text);
    // A line that does not continue another starts a new text and replaces what the slot held.
    // Continued foreign lines are joined by a line end, which Write_upd_text later splits again,
    // while English lines are joined directly.
    if (*slot == NO_TEXT || !Continuation(raw))
        *slot = Store_text(text, n);
    else
        *slot = Extend_text(*slot, english ? "" : "\n", text, n);
    return *slot != NO_TEXT;
}

// The slot of a language of a phrase of phrases.upd (its id, or its record).
uint32_t Upd_text(uint32_t id, uint32_t record, int32_t lang)
{
    if (id != 0)
        return upd_text[id][lang];
    if (record == NO_TEXT)
        return NO_TEXT;
    return Record_at(record).text[lang];
}
void Set_upd_text(uint32_t id, uint32_t record, int32_t lang, uint32_t off)
{
    if (id != 0) {
        upd_text[id][lang] = off;
        return;
    }
    NEW_PHRASE r = Record_at(record);
    r.text[lang] = off;
    Record_put(record, r);
}

// Reads the open file line by line through the checker, and one empty line after its end; calls
// `line` for each.  False when an error ended the merge.
template <typename LINE_FN>
bool Check_file(const char* name, LINE_FN line)
{
    // The state is cleared for each file and lives across its lines. The callback runs after the
    // checker has taken the line, so it sees the state that belongs to that line.
    TEXT_READER* r = &merge_reader;
    Text_reader_init(r, open_handle, nullptr);
    std::memset(&check_state, 0, sizeof check_state);
    check_state.keep_text = 1;
    static char raw[MERGE_LINE_MAX + 1];
    static char work[MERGE_LINE_MAX + 1];
    for (bool at_end = false; !at_end;) {
        if (Text_read_line(r) > 0) {
            const size_t n = std::strlen(r->line);
            if (n > static_cast<size_t>(MERGE_LINE_MAX))
                return Fail("\nERROR: line %d of %s%s is longer than %d characters\n", r->line_count, prefix, name,
                            MERGE_LINE_MAX);
            std::memcpy(raw, r->line, n + 1);
        } else {
            // No line was returned, which means either the end of the file or a line too long for
            // the reader. The second must not pass for the end, or the rest of the file would be
            // dropped silently.
            if (r->too_long)
                return Fail("\nERROR: line %d of %s%s is longer than %d characters\n", r->line_count + 1, prefix,
                            name, MERGE_LINE_MAX);
            // The empty line gives the checker the chance to report the end of a last phrase that
            // has no line after it.
            raw[0] = '\0';
            at_end = true;
        }
        // The checker works on a copy, so the callback gets the line as it was read.
        std::memcpy(work, raw, sizeof raw);
        const int32_t result = Check_phrase_line(&check_state, work);
        if (result < 0)
            return Fail("\nERROR parsing %s%s, line %d:\n%s\n", prefix, name, check_state.line_number,
                        check_state.message);
        if (!line(raw, result, check_state, at_end))
            return false;
    }
    return true;
}

bool Open_input(const char* name)
{
    char path[TOOL_PATH_SIZE], tree[TOOL_PATH_SIZE];
    std::snprintf(path, sizeof path, "%s%s", prefix, name);
    open_handle = File_open_mode(Tool_tree_path(tree, sizeof tree, path), FILE_RDONLY);
    return open_handle >= 0;
}

void Close_input()
{
    if (open_handle >= 0)
        File_close(open_handle);
    open_handle = FILE_NO_HANDLE;
}

// ---------------------------------------------------------------------------------------------
// The three passes

bool Read_upd()
{
    // After an id line exactly one of the two is set: id for a phrase the program knows, record
    // for one it does not. Upd_text and Set_upd_text choose the storage by testing id first.
    uint32_t id = 0, record = NO_TEXT;
    bool in_phrase = false;
    int32_t cursor = 0;
    return Check_file(UPD_NAME, [&](const char* raw, int32_t result, const PHRASE_LINE_STATE& st, bool) {
        if (result == PHRASE_ID) {
            id = Resolve(st.current_id, &cursor);
            record = NO_TEXT;
            in_phrase = true;
            if (id == 0 && (record = New_record(st.current_id)) == NO_TEXT)
                return Area_failed();
        } else if (result == PHRASE_TEXT && in_phrase) {
            // The slot is a local copy because a record cannot be changed in place and an extended
            // text may have moved. Set_upd_text then stores the new offset.
            uint32_t slot = Upd_text(id, record, st.line_lang);
            if (!Store_upd_line(&slot, raw, st))
                return Area_failed();
            Set_upd_text(id, record, st.line_lang, slot);
        }
        return true;
    });
}

// Appends text to the held phrase's language (a new entry at -1): the entry's start, or -2 when
// the hold is full.
int32_t Hold(int32_t start, const char* separator, const char* text, int32_t n)
{
    const int32_t s = static_cast<int32_t>(std::strlen(separator));
    if (start < 0) {
        // The 1 is for the terminator. Holding "abc" in an empty buffer gives start 0 and used 4.
        // Extending it with a line end and "de" writes from index 3, over the terminator, and used
        // becomes 7.
        if (held.used + n + 1 > PHRASE_HOLD_SIZE) {
            held.full = true;
            return -2;
        }
        start = held.used;
        std::memcpy(held.buffer + start, text, static_cast<size_t>(n));
        held.buffer[start + n] = '\0';
        held.used += n + 1;
        return start;
    }
    // The language's lines are the last held.
    if (held.used + s + n > PHRASE_HOLD_SIZE) {
        held.full = true;
        return -2;
    }
    char* end = held.buffer + held.used - 1;
    std::memcpy(end, separator, static_cast<size_t>(s));
    std::memcpy(end + s, text, static_cast<size_t>(n));
    end[s + n] = '\0';
    held.used += s + n;
    return start;
}

void Clear_held(const char* id, const char* id_line)
{
    // Setting used to 0 is enough to drop the old phrase. Its bytes stay in the buffer, but with
    // the starts at -1 nothing refers to them.
    held.used = 0;
    held.full = false;
    held.english_len = -1;
    held.english[0] = '\0';
    for (int32_t& s : held.start)
        s = -1;
    std::snprintf(held.id, sizeof held.id, "%s", id);
    std::snprintf(held.id_line, sizeof held.id_line, "%s", id_line);
}

const char* Held_text(int32_t start) { return start >= 0 ? held.buffer + start : nullptr; }

// The "//" comment part of a foreign text, or null.
const char* Comment_part(const char* text) { return text ? std::strstr(text, "//") : nullptr; }

// A phrase of phrases.bse has ended: its row in phrases.upd is checked and its changes marked.
bool Bse_phrase_ended(uint32_t id, uint32_t record)
{
    const uint32_t upd_english = Upd_text(id, record, LANG_ENGLISH);
    const char* bse_english = Held_text(held.start[LANG_ENGLISH]);
    // The phrase came back with foreign lines but no English one. The English text of phrases.bse
    // is taken over and marked, so Check_all_matched accepts the phrase and Tbl_phrase_ended can
    // compare it with the table.
    if (upd_english == NO_TEXT) {
        if (bse_english) {
            const uint32_t copy = Store_text(bse_english, static_cast<int32_t>(std::strlen(bse_english)));
            if (copy == NO_TEXT)
                return Area_failed();
            Set_upd_text(id, record, LANG_ENGLISH, copy);
            Mark(copy);
        }
    } else {
        if (!bse_english)
            return Fail("\nERROR: %s Eng text not found in %s%s\n", held.id, prefix, BSE_NAME);
        // The English text identifies what was translated, so it must be the same in both files. A
        // difference ends the merge.
        if (std::strcmp(bse_english, Text_at(upd_english)) != 0)
            return Fail("\nERROR: %s Eng text in %s%s differs from upd\n", held.id, prefix, BSE_NAME);
        Mark(upd_english);
    }
    for (int32_t lang = 1; lang < LANG_COUNT; ++lang) {
        const uint32_t u = Upd_text(id, record, lang);
        // A language that phrases.upd leaves out is not a deletion: it stays unmarked and the
        // table keeps its lines.
        if (u == NO_TEXT)
            continue;
        const char* upd = Text_at(u);
        const char* bse = Held_text(held.start[lang]);
        const bool added = !bse;
        // Both sides were cut by Foreign_text and joined in the same way, so a plain comparison
        // finds real changes and ignores trailing blanks.
        if (!added && std::strcmp(bse, upd) == 0)
            continue;
        Mark(u);
        const char* short_name = lang_info[lang].short_name;
        // The master table has no place for this phrase, so its change is reported but not flagged
        // for the third pass.
        if (id == 0) {
            if (added)
                Log("\n*** %s not in tbl, but %s added to upd ***\n*** upd: %s\n", held.id, short_name, upd);
            else
                Log("\n*** %s not in tbl, but %s changed in upd ***\n*** bse: %s\n*** upd: %s\n", held.id, short_name,
                    bse, upd);
            continue;
        }
        changed[id] = 1;
        if (added) {
            if (Comment_part(upd))
                Log("\n*** %s %s was added with a comment in upd ***\n*** upd: %s\n", held.id, short_name, upd);
            continue;
        }
        const char* cu = Comment_part(upd);
        const char* cb = Comment_part(bse);
        // True when just one side has a comment, or when both have one and they differ. This only
        // adds a report; the text is applied either way.
        if ((cu == nullptr) != (cb == nullptr) || (cu && std::strcmp(cu, cb) != 0))
            Log("\n*** %s %s comment changed in upd ***\n*** bse: %s\n*** upd: %s\n", held.id, short_name, bse, upd);
    }
    return true;
}

bool Read_bse()
{
    uint32_t id = 0, record = NO_TEXT;
    bool row = false;
    int32_t cursor = 0;
    return Check_file(BSE_NAME, [&](const char* raw, int32_t result, const PHRASE_LINE_STATE& st, bool) {
        if (result == PHRASE_ID) {
            Clear_held(st.current_id, raw);
            id = Resolve(st.current_id, &cursor);
            record = id == 0 ? Find_record(st.current_id) : NO_TEXT;
            row = false;
            // A phrase is compared only if phrases.upd has at least one text for it. The others
            // are skipped, and their lines are not held.
            for (int32_t lang = 0; lang < LANG_COUNT; ++lang)
                if ((id != 0 || record != NO_TEXT) && Upd_text(id, record, lang) != NO_TEXT)
                    row = true;
            return true;
        }
        if (result == PHRASE_TEXT) {
            const int32_t lang = st.line_lang;
            // The English line is always kept for the comparison, but a foreign line only when
            // phrases.upd has that language too. A missing foreign text in the hold therefore
            // means "added", as the languages skipped here are skipped again at the end of the
            // phrase.
            if (!row || (lang != LANG_ENGLISH && Upd_text(id, record, lang) == NO_TEXT))
                return true;
            const char* text = st.text_copy;
            int32_t n = static_cast<int32_t>(std::strlen(st.text_copy));
            if (lang != LANG_ENGLISH)
                n = Foreign_text(raw, &text);
            // The same rule as in Store_upd_line: a line without "..." starts the text anew, so
            // both files give comparable texts.
            const bool extend = Continuation(raw) && held.start[lang] >= 0;
            held.start[lang] = Hold(extend ? held.start[lang] : -1, lang == LANG_ENGLISH ? "" : "\n", text, n);
            if (held.full)
                return Fail("\nERROR: phrase %s of %s%s is too long\n", held.id, prefix, BSE_NAME);
            return true;
        }
        if (st.phrase_ended && row) {
            row = false;
            return Bse_phrase_ended(id, record);
        }
        return true;
    });
}

// Every phrase of phrases.upd was found in phrases.bse.
bool Check_all_matched()
{
    char symbol[MMI_SYMBOL_SIZE];
    for (uint32_t id = MMI_PHRASE_FIRST; id <= MMI_MESSAGE_LAST; ++id) {
        bool present = false;
        for (int32_t lang = 0; lang < LANG_COUNT; ++lang)
            present = present || upd_text[id][lang] != NO_TEXT;
        if (!present)
            continue;
        // The mark on the English text shows that the second pass reached this phrase in
        // phrases.bse. Without it the foreign texts were never compared, and their changes would
        // be lost unnoticed.
        const uint32_t e = upd_text[id][LANG_ENGLISH];
        if (e == NO_TEXT || Mark_of(e) != MARK_MATCHED)
            return Fail("\nERROR: %s is in %s%s but not in bse\n", Mmi_id_symbol(symbol, id), prefix, UPD_NAME);
    }
    for (uint32_t off = records_head; off != NO_TEXT; off = Record_at(off).next) {
        const NEW_PHRASE r = Record_at(off);
        if (r.text[LANG_ENGLISH] == NO_TEXT || Mark_of(r.text[LANG_ENGLISH]) != MARK_MATCHED)
            return Fail("\nERROR: %s is in %s%s but not in bse\n", Text_at(r.id_text), prefix, UPD_NAME);
    }
    return true;
}

void Write_line(const char* text)
{
    Tool_out_text(&new_out, text);
    Tool_out_text(&new_out, "\n");
}

// A text of phrases.upd as lines of phrases.new: the code, then per line "..." before every line
// but the first, a blank and the line when it is not empty.
void Write_upd_text(const char* code, const char* text)
{
    Tool_out_text(&new_out, code);
    // A text "ab", empty line, "cd" with the code "Xyz" becomes the three lines "Xyz ab", "..."
    // and "... cd". Foreign_text turns them back into the same text. An empty line gets no blank
    // after its dots.
    for (const char* line = text;;) {
        const char* lf = std::strchr(line, '\n');
        const int32_t n = lf ? static_cast<int32_t>(lf - line) : static_cast<int32_t>(std::strlen(line));
        if (n > 0) {
            Tool_out_text(&new_out, " ");
            Tool_out_write(&new_out, line, n);
        }
        Tool_out_text(&new_out, "\n");
        if (!lf)
            break;
        line = lf + 1;
        Tool_out_text(&new_out, "...");
    }
}

// A phrase of phrases.tbl has ended: written to phrases.new with the changes applied.
bool Tbl_phrase_ended(uint32_t id)
{
    const char* tbl_english = held.english;
    const uint32_t e = upd_text[id][LANG_ENGLISH];
    // The master's English text has moved on since the files were handed out, so the translation
    // may no longer fit. It is still applied, and the log asks for a check.
    if (changed[id] && e != NO_TEXT && std::strcmp(Text_at(e), tbl_english) != 0)
        Log("\n*** Eng text differs, Foreign updated; verify %s ***\n*** bse: %s\n*** tbl: %s\n", held.id, Text_at(e),
            tbl_english);
    const char* english_lines = Held_text(held.start[LANG_ENGLISH]);
    if (!english_lines)
        return Fail("\nERROR: Eng not found for %s in %s%s.\n", held.id, prefix, TBL_NAME);
    Write_line(held.id_line);
    Write_line(english_lines);
    // The first character of the raw English line decides: with an 'A' the phrase is finished
    // after its English lines, and foreign lines are not written.
    if (english_lines[0] == 'A')
        return true;
    for (const uint8_t lang : FOREIGN_ORDER) {
        const char* lines = Held_text(held.start[lang]);
        const uint32_t u = upd_text[id][lang];
        const char* short_name = lang_info[lang].short_name;
        // All three conditions lead to the table's own lines: nothing changed in the phrase, no
        // text came back for this language, or the text that came back equals the one handed out.
        if (!changed[id] || u == NO_TEXT || Mark_of(u) != MARK_MATCHED) {
            if (lines)
                Write_line(lines);
            continue;
        }
        const char* upd = Text_at(u);
        if (!lines) {
            // Blank in phrases.upd and absent from the table: there is nothing to write, and it is
            // not counted as altered.
            if (upd[0] != '\0') {
                ++altered[lang];
                Log("%s: add %s\n", short_name, held.id);
                Write_upd_text(short_name, upd);
            }
            continue;
        }
        ++altered[lang];
        Log("%s: chg %s\n", short_name, held.id);
        // The deletion consists of writing nothing for this language. It still counts as altered,
        // and the log keeps the removed lines.
        if (upd[0] == '\0')
            Log("\n*** %s %s blanked in upd, deleting tbl entry ***\n*** deleted from tbl: %s\n", held.id,
                short_name, lines);
        else
            Write_upd_text(short_name, upd);
    }
    return true;
}

bool Read_tbl()
{
    uint32_t id = 0;
    bool in_phrase = false;
    int32_t cursor = 0;
    return Check_file(TBL_NAME, [&](const char* raw, int32_t result, const PHRASE_LINE_STATE& st, bool at_end) {
        if (result == PHRASE_ID) {
            // Stricter than Resolve: the phrase must be the very next one in memory order, with no
            // lookup when it is not. The id found this way selects the changes to apply, so a
            // table in another order is refused.
            if (cursor >= named_count || std::strcmp(st.current_id + MMI_PREFIX_LEN, mo_id[named[cursor]]) != 0)
                return Fail("\nERROR: %s in %s%s is not in same order as in memory.\nTo merge, %s must be exact "
                            "file built into win817.exe\n",
                            st.current_id, prefix, TBL_NAME, TBL_NAME);
            id = named[cursor++];
            Clear_held(st.current_id, raw);
            in_phrase = true;
            return true;
        }
        if (result == PHRASE_TEXT && in_phrase) {
            const int32_t lang = st.line_lang;
            // Raw lines are held with their codes and dots, so an unchanged language is written
            // back as it was read.
            held.start[lang] = Hold(held.start[lang], "\n", raw, static_cast<int32_t>(std::strlen(raw)));
            if (lang == LANG_ENGLISH) {
                const int32_t n = static_cast<int32_t>(std::strlen(st.text_copy));
                // The checker's English text is collected without separators, as in the other two
                // passes, so that it can be compared with the stored one. The copy includes the
                // terminator, which the next part overwrites.
                const int32_t at = held.english_len < 0 ? 0 : held.english_len;
                if (at + n + 1 > static_cast<int32_t>(sizeof held.english))
                    held.full = true;
                else {
                    std::memcpy(held.english + at, st.text_copy, static_cast<size_t>(n + 1));
                    held.english_len = at + n;
                }
            }
            if (held.full)
                return Fail("\nERROR: phrase %s of %s%s is too long\n", held.id, prefix, TBL_NAME);
            return true;
        }
        // The phrase is written before the line that ended it, which is copied just below. This
        // keeps the order of the table.
        if (st.phrase_ended && in_phrase) {
            in_phrase = false;
            if (!Tbl_phrase_ended(id))
                return false;
        }
        // The empty line added after the end of the file is not part of the table and must not
        // reach phrases.new.
        if (!at_end)
            Write_line(raw);
        return true;
    });
}

bool Merge()
{
    // Nothing is open yet, so this reports directly instead of going through Fail.
    if (mmi_init_counter < MMI_INITIALIZED) {
        last_box = Merge_error("cannot merge to phrases.new until MMI Initialization is done\n");
        return false;
    }
    // Must come before the passes: Resolve and Read_tbl both step through this list.
    Build_memory_order();
    prefix[0] = '\0';
    if (!Open_input(UPD_NAME)) {
        std::snprintf(prefix, sizeof prefix, "%s", TREE_PREFIX);
        if (!Open_input(UPD_NAME)) {
            prefix[0] = '\0';
            return Fail("ERROR: could not open %s or %s%s\n", UPD_NAME, TREE_PREFIX, UPD_NAME);
        }
    }
    char path[TOOL_PATH_SIZE], tree[TOOL_PATH_SIZE];
    std::snprintf(path, sizeof path, "%s%s", prefix, UPD_NAME);
    const int32_t upd_size = File_size(Tool_tree_path(tree, sizeof tree, path));
    // Calculated in 64 bits so that a large size cannot overflow. With an area of 4194304 bytes,
    // the largest file accepted is 1398101 bytes. The factor leaves space for markers, records and
    // copied texts; Room still checks each request.
    if (static_cast<int64_t>(upd_size) * MERGE_UPD_FACTOR > MERGE_AREA_SIZE)
        return Fail("ERROR: temp_buf[%d] is less that 3 times the size of %s (%d)\n", TEMP_BUF_SIZE, path, upd_size);
    Close_input();
    // Opened just to see that it is there, so that a missing file is reported before the log is
    // created.
    if (!Open_input(BSE_NAME))
        return Fail("ERROR: could not open %s%s\n", prefix, BSE_NAME);
    Close_input();
    std::snprintf(path, sizeof path, "%s%s", prefix, LOG_NAME);
    if (!Tool_out_create(&log_out, Tool_tree_path(tree, sizeof tree, path)))
        return Fail("ERROR: could not create %s\n", path);
    log_open = true;
    // Must be the first output to the log, as the three bytes count as a UTF-8 mark only at the
    // very start of a file.
    Log("%c%c%c(this file must begin with 3 UTF-8 indicator bytes: 0xEF 0xBB 0xBF)\n\n", UTF8_BOM[0], UTF8_BOM[1],
        UTF8_BOM[2]);

    // The area: its first byte stays unused, so that offset 0 means no text.
    area_used = 1;
    last_text = NO_TEXT;
    std::memset(upd_text, 0, sizeof upd_text);
    std::memset(changed, 0, sizeof changed);
    records_head = records_tail = NO_TEXT;
    area_full = false;
    std::memset(altered, 0, sizeof altered);

    if (!Open_input(UPD_NAME))
        return Fail("ERROR: could not open %s%s\n", prefix, UPD_NAME);
    if (!Read_upd())
        return false;
    Close_input();
    if (!Open_input(BSE_NAME))
        return Fail("ERROR: could not open %s%s\n", prefix, BSE_NAME);
    if (!Read_bse())
        return false;
    Close_input();
    // phrases.new is created only after this check, so a mismatch between the two translation
    // files ends the merge before any output table is begun.
    if (!Check_all_matched())
        return false;
    if (!Open_input(TBL_NAME))
        return Fail("\nERROR: could not open %s%s\n", prefix, TBL_NAME);
    std::snprintf(path, sizeof path, "%s%s", prefix, NEW_NAME);
    if (!Tool_out_create(&new_out, Tool_tree_path(tree, sizeof tree, path)))
        return Fail("\nERROR: could not create %s\n", path);
    new_open = true;
    if (!Read_tbl())
        return false;
    Close_input();
    // Cleared before the close, because Close_all would otherwise abandon a file that is already
    // finished.
    new_open = false;
    const bool written = Tool_out_close(&new_out);

    char summary[MESSAGE_SIZE];
    int32_t n = std::snprintf(summary, sizeof summary,
                              "\nMerged phrases.bse/upd to phrases.tbl/new.\nSee %s%s for details.\nNumber of altered "
                              "phrases in %s%s:\n",
                              prefix, LOG_NAME, prefix, NEW_NAME);
    for (const uint8_t lang : FOREIGN_ORDER)
        n += std::snprintf(summary + n, sizeof summary - static_cast<size_t>(n), "  %s: %d\n",
                           lang_info[lang].short_name, altered[lang]);
    Log_text("\n******************\n");
    Log_text(summary);
    PcPrintf("%s", summary);
    Tool_out_close(&log_out);
    log_open = false;
    if (!written)
        return Fail("\nERROR: could not write %s%s\n", prefix, NEW_NAME);
    return true;
}
}  // namespace

int32_t Merge_error(const char* text)
{
    PcPrintf("%s", text);
    // The leading line ends separate messages on the console and in the log, and would only be
    // empty lines in the box.
    while (*text == '\n')
        ++text;
    return Sim_message_box(0, MB_ICONSTOP, "%s", text);
}

int32_t Merge_phrase_files()
{
    last_box = 0;
    // The result of Merge is not needed, since Fail has already reported any error and its box
    // result is in last_box. After a merge without a box the value is still the 0 set above.
    Merge();
    Close_all();
    return last_box;
}
