/*
 * Turns a NUL-terminated string or an open file into logical lines and tokens, and loads or saves
 * whole files with UTF-8 conversion. Refill brings in pieces of the source, Peek and Take hand out
 * their bytes, Text_read_line gathers these into the line, and Text_next_token copies words from
 * the line into the token area. A reader must go through Text_reader_init first, and each line
 * read discards the line and tokens before it. For string sources line_pos ties the line to its
 * place in the source, which lets callers copy unchanged text around edits.
 */
#include "flash/textread.h"

#include <cstring>

#include "flash/filetime.h"
#include "flash/unzipx.h"
#include "kernel/utf8.h"
#include "kernel/util.h"
#include "host/host_reset.h"

// The extra byte holds the terminator when a load fills all FILE_XFER_SIZE bytes.
char file_xfer_buf[FILE_XFER_SIZE + 1];

namespace {
void Text_read_reset() { Reset_zero(file_xfer_buf, sizeof file_xfer_buf); }
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "flash/textread", Text_read_reset};
}

namespace {
constexpr int32_t FILE_LOAD_PROGRESS = 4;   // progress mode of an archive copy taken by File_load

// strchr also finds the terminator of its set, so '\0' must be ruled out first.
bool Is_delimiter(const TEXT_READER* r, char c) { return c != '\0' && std::strchr(r->delimiters, c); }
bool Is_single(const TEXT_READER* r, char c)
{
    return c != '\0' && r->single_chars[0] != '\0' && std::strchr(r->single_chars, c);
}

// Takes the next piece of the source into the input buffer.
void Refill(TEXT_READER* r)
{
    r->flag = 0;
    int32_t n = 0;
    if (r->file == FILE_NO_HANDLE) {
        // base stays at the start of this piece while text moves past it, so base + input_pos is
        // the next unread byte. Null text gives an empty piece, which ends the source.
        r->base = r->text;
        if (r->text) {
            while (n < TEXT_INPUT_SIZE && r->text[n] != '\0') {
                r->input[n] = r->text[n];
                ++n;
            }
            r->text += n;
        }
    } else {
        n = File_read(r->file, r->input, TEXT_INPUT_SIZE);
        if (n < 0)
            n = 0;   // a failed read ends the source
    }
    r->input_len = n;
    // A full piece holds TEXT_INPUT_SIZE bytes, so the input buffer needs two more for these
    // terminators.
    r->input[n] = '\0';
    r->input[n + 1] = '\0';
    r->input_pos = 0;
}

// The next source byte (refilling as needed), or -1 at the end; Peek leaves it unread.
int Peek(TEXT_READER* r)
{
    if (r->input_pos >= r->input_len) {
        // Once the source has ended it is not read again.
        if (r->at_end)
            return -1;
        Refill(r);
        if (r->input_len == 0) {
            r->at_end = 1;
            return -1;
        }
    }
    // Without the cast a byte 0xFF could come out as -1 and pass for the end of the source.
    return static_cast<uint8_t>(r->input[r->input_pos]);
}

int Take(TEXT_READER* r)
{
    const int c = Peek(r);
    if (c >= 0)
        ++r->input_pos;
    return c;
}

// The source address of the next unread byte, or null for a file. With a piece used up this equals
// text, where the next piece starts, so a refill does not shift it.
const char* Source_place(const TEXT_READER* r)
{
    return r->file == FILE_NO_HANDLE && r->base ? r->base + r->input_pos : nullptr;
}

void Clear_line(TEXT_READER* r)
{
    r->line_lead = '\0';
    r->line[0] = '\0';
    r->line_end = 0;
    r->word_start = 0;
    r->scan = 0;
    r->token_lead = '\0';
    r->tokens[0] = '\0';
    r->token_pos = 0;
    r->word = &r->token_lead;
}

// The empty token: the terminator just before the token write position.
char* Empty_token(TEXT_READER* r)
{
    // After the token "ab" token_pos is 3 and this returns tokens + 2, the '\0' behind the b; no
    // token space is used.
    return r->token_pos > 0 ? r->tokens + r->token_pos - 1 : &r->token_lead;
}

// Returns 0 just as the end of the source does; only too_long tells them apart. The flag stays set
// until Text_reader_init, so every later Text_read_line returns 0 as well.
int32_t Line_too_long(TEXT_READER* r)
{
    Debug_print("ERROR: Input Line is too long\n");
    r->too_long = 1;
    Clear_line(r);
    if (const char* p = Source_place(r))
        r->line_pos = p;
    return 0;
}

// Stores one character of the logical line: false when the line is full.
bool Store(TEXT_READER* r, int32_t* n, char c)
{
    // A line of exactly TEXT_LINE_MAX characters fits; the terminator then goes to
    // line[TEXT_LINE_MAX].
    if (*n >= TEXT_LINE_MAX)
        return false;
    r->line[(*n)++] = c;
    return true;
}

// Reads one logical line in extended mode into the line; the physical lines it took, or -1 for
// an over-long line.
int32_t Read_extended(TEXT_READER* r, int32_t* n)
{
    int32_t physical = 1;
    bool single = false, dbl = false;
    for (;;) {
        const int c = Take(r);
        // A newline ends the line even inside quotes, and the quote state is not carried to the
        // next line.
        if (c < 0 || c == '\n')
            return physical;
        if (c == '\r')
            continue;
        // The last character kept, not the last source byte: dropped bytes such as '\r' and
        // comments do not count.
        const char prev = *n > 0 ? r->line[*n - 1] : '\0';
        // Tested before the quotes, so a line is also continued inside a quoted string.
        if (c == '\\' && Peek(r) == '\n') {
            Take(r);
            ++physical;
            continue;
        }
        if (c == '/' && !single && !dbl) {
            const int next = Peek(r);
            if (next == '/') {
                Take(r);
                for (;;) {
                    const int d = Take(r);
                    if (d < 0 || d == '\n')
                        return physical;
                    // A backslash before the newline carries the // comment on to the next
                    // physical line.
                    if (d == '\\' && Peek(r) == '\n') {
                        Take(r);
                        ++physical;
                    }
                }
            }
            if (next == '*') {
                Take(r);
                for (;;) {
                    const int d = Take(r);
                    if (d < 0)
                        return physical;
                    if (d == '\n')
                        ++physical;
                    if (d == '*' && Peek(r) == '/') {
                        Take(r);
                        break;
                    }
                }
                continue;
            }
            if (!Store(r, n, '/'))
                return -1;
            // A line end is left unread for the main loop, which ends the line at '\n' and drops
            // '\r'.
            if (next >= 0 && next != '\n' && next != '\r') {
                Take(r);
                if (!Store(r, n, static_cast<char>(next)))
                    return -1;
            }
            continue;
        }
        // A quote of one kind is plain text inside the other kind, and one after a backslash
        // changes nothing. The quotes themselves stay in the line.
        if (c == '\'' && prev != '\\' && !dbl)
            single = !single;
        else if (c == '"' && prev != '\\' && !single)
            dbl = !dbl;
        if (!Store(r, n, static_cast<char>(c)))
            return -1;
    }
}

// Reads until capacity bytes are in or the source ends: the bytes read, or -1 on a failed read.
int32_t Read_full(FILE_HANDLE h, char* buffer, int32_t capacity)
{
    // File_read may deliver less than asked, so only 0 bytes count as the end.
    int32_t total = 0;
    while (total < capacity) {
        const int32_t n = File_read(h, buffer + total, capacity - total);
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        total += n;
    }
    return total;
}
}

// A handle takes precedence and text is then ignored. Text is not copied, so it must outlive the
// reading. Mode, delimiters and single characters go back to their defaults here, so set others
// after this call.
void Text_reader_init(TEXT_READER* reader, FILE_HANDLE handle, const char* text)
{
    if (!reader)
        return;
    reader->file = handle;
    reader->text = handle == FILE_NO_HANDLE ? text : nullptr;
    reader->base = reader->text;
    reader->line_pos = reader->text;
    reader->line_count = 0;
    reader->too_long = 0;
    reader->at_end = 0;
    reader->mode = TEXT_MODE_PLAIN;
    reader->delimiters = TEXT_DELIMITERS;
    reader->single_chars = "";
    Clear_line(reader);
    Refill(reader);
}

// Returns the physical lines taken, so an empty line gives 1 with line_end 0, and 0 means no line.
// A last line without a newline still counts: "a", newline, "b" gives two lines, while "a",
// newline gives one.
int32_t Text_read_line(TEXT_READER* reader)
{
    if (!reader)
        return 0;
    TEXT_READER* r = reader;
    Clear_line(r);
    if (r->too_long)
        return 0;
    if (const char* p = Source_place(r))
        r->line_pos = p;
    if (Peek(r) < 0) {
        if (r->file == FILE_NO_HANDLE)
            r->line_pos = r->base;
        return 0;
    }
    if (const char* p = Source_place(r))
        r->line_pos = p;

    int32_t n = 0;
    int32_t physical = 1;
    if (r->mode != TEXT_MODE_PLAIN) {
        physical = Read_extended(r, &n);
        if (physical < 0)
            return Line_too_long(r);
    } else {
        for (;;) {
            const int c = Take(r);
            if (c < 0 || c == '\n')
                break;
            if (c == '\r')
                continue;
            if (!Store(r, &n, static_cast<char>(c)))
                return Line_too_long(r);
        }
    }
    r->line[n] = '\0';
    r->line_end = n;
    r->line_count += physical;
    return physical;
}

// The token is a terminated copy that stays valid until the next line is read. At the end of the
// line the result is an empty string, however often it is called.
const char* Text_next_token(TEXT_READER* reader)
{
    if (!reader)
        return "";
    TEXT_READER* r = reader;
    const char* line = r->line;
    const int32_t len = r->line_end;
    int32_t pos = r->scan;
    if (pos < 0 || pos > len)
        pos = len;
    while (pos < len && Is_delimiter(r, line[pos]))
        ++pos;
    if (pos >= len || line[pos] == '\0') {
        r->scan = pos;
        r->word_start = pos;
        r->word = Empty_token(r);
        return r->word;
    }
    const int32_t rest = static_cast<int32_t>(strnlen(line + pos, static_cast<size_t>(len - pos)));
    // The rest of the line is the longest the token can be, so this one test covers the copy
    // below: with 10 characters left, 11 bytes must be free. If they are not, the line is cut here
    // and yields no more tokens.
    if (TEXT_TOKEN_SIZE - r->token_pos < rest + 1) {
        Debug_print("ERROR: Input Line is too long\n");
        r->line[pos] = '\0';
        r->line_end = pos;
        r->scan = pos;
        r->word = Empty_token(r);
        return r->word;
    }
    r->word_start = pos;
    char* dst = r->tokens + r->token_pos;
    int32_t k = 0;
    // With '=' as a single character, "a=b" gives the three tokens "a", "=" and "b".
    if (Is_single(r, line[pos])) {
        dst[k++] = line[pos++];
    } else {
        bool single = false, dbl = false;
        while (pos < len && line[pos] != '\0') {
            const char c = line[pos];
            // Inside quotes delimiters and single characters belong to the token: with a space as
            // delimiter, "a b" in double quotes is one token of five characters, quotes included.
            if (!single && !dbl && (Is_delimiter(r, c) || Is_single(r, c)))
                break;
            const char prev = pos > 0 ? line[pos - 1] : '\0';
            if (c == '\'' && prev != '\\' && !dbl)
                single = !single;
            else if (c == '"' && prev != '\\' && !single)
                dbl = !dbl;
            dst[k++] = c;
            ++pos;
        }
    }
    dst[k] = '\0';
    r->token_pos += k + 1;
    r->scan = pos;
    r->word = dst;
    return dst;
}

// Starts at the current token, not after it: for "a b c" with "b" just taken it gives "b c". The
// pointer leads into the line itself and lasts until the next read.
char* Text_rest_of_line(TEXT_READER* reader)
{
    int32_t at = reader->word_start;
    if (at < 0 || at > reader->line_end)
        at = reader->line_end;
    return reader->line + at;
}

// Compares from the current token on, so a token must have been taken first. On a match the token
// after the words becomes current: the words "a b" on the line "a b c" leave "c". Words that are
// empty or all delimiters match at once.
int32_t Text_match_words(TEXT_READER* reader, const char* words)
{
    if (!reader || !words)
        return 0;
    TEXT_READER* r = reader;
    const int32_t scan = r->scan, word_start = r->word_start, token_pos = r->token_pos;
    char* word = r->word;
    const char* cur = r->word;
    const char* w = words;
    for (;;) {
        while (*w && Is_delimiter(r, *w))
            ++w;
        if (*w == '\0')
            return 1;
        const char* end = w;
        while (*end && !Is_delimiter(r, *end))
            ++end;
        const size_t n = static_cast<size_t>(end - w);
        // The length test demands whole tokens, so "a" does not match "ab".
        if (std::strlen(cur) != n || std::strncmp(cur, w, n) != 0) {
            // A failed match puts the position back, so the caller can try other words on the same
            // token; the space of tokens taken meanwhile is reused.
            r->scan = scan;
            r->word_start = word_start;
            r->token_pos = token_pos;
            r->word = word;
            return 0;
        }
        cur = Text_next_token(r);
        w = end;
    }
}

// The count covers the skipped lines and the matching one, so a caller can keep its line number.
// An over-long line gives 0 too.
int32_t Text_find_line(TEXT_READER* reader, const char* words)
{
    int32_t total = 0;
    for (;;) {
        const int32_t n = Text_read_line(reader);
        if (n == 0)
            return 0;
        total += n;
        const char* token = Text_next_token(reader);
        // Without the first test, empty words would match a blank line.
        if (token[0] != '\0' && Text_match_words(reader, words))
            return total;
    }
}

// On return the first token of the line found is already current; Text_next_token would give the
// second.
int32_t Text_skip_blank_lines(TEXT_READER* reader)
{
    int32_t total = 0;
    for (;;) {
        const int32_t n = Text_read_line(reader);
        if (n == 0)
            return 0;
        total += n;
        if (Text_next_token(reader)[0] != '\0')
            return total;
    }
}

// Works for string sources only, as line_pos is null for a file, and leaves *out alone when place
// is outside the line. The offset carries over one to one only if nothing before place was
// dropped, such as '\r' or a comment.
void Text_source_offset(const char** out, const TEXT_READER* reader, const char* place)
{
    if (!out || !reader || !reader->line_pos || !place)
        return;
    if (place >= reader->line && place <= reader->line + reader->line_end)
        *out = reader->line_pos + (place - reader->line);
}

// Copies the source from the cursor up to the start of the line last read; a null out just moves
// the cursor. Once reading has reached the end, line_pos is at the terminator, so the remaining
// text is copied. The cursor must point into the reader's own string.
void Text_copy_to_line(const char** cursor, const TEXT_READER* reader, std::FILE* out)
{
    if (!cursor || !*cursor || !reader || !reader->line_pos)
        return;
    if (*cursor < reader->line_pos) {
        if (out)
            std::fwrite(*cursor, 1, static_cast<size_t>(reader->line_pos - *cursor), out);
        *cursor = reader->line_pos;
    }
}

void Text_copy_line(const char** cursor, std::FILE* out, bool with_newline)
{
    if (!cursor || !*cursor)
        return;
    const char* start = *cursor;
    Text_skip_line(cursor, with_newline);
    if (out)
        std::fwrite(start, 1, static_cast<size_t>(*cursor - start), out);
}

// For "ab", newline, "cd" the cursor ends on the c with with_newline and on the newline without
// it; a repeated call without it then stays put. It never passes the terminator.
void Text_skip_line(const char** cursor, bool with_newline)
{
    if (!cursor || !*cursor)
        return;
    const char* p = *cursor;
    while (*p && *p != '\n')
        ++p;
    if (*p == '\n' && with_newline)
        ++p;
    *cursor = p;
}

int32_t Text_utf8_bom(char* buffer, int32_t length, int32_t* signature_len)
{
    if (buffer && length >= UTF8_BOM_LEN && std::memcmp(buffer, UTF8_BOM, UTF8_BOM_LEN) == 0) {
        // Receives the byte length of the whole text before conversion, not that of the mark;
        // nonzero tells the caller the text was UTF-8.
        if (signature_len)
            *signature_len = length;
        return Utf8_to_dbcs(buffer, length, length);
    }
    if (signature_len)
        *signature_len = 0;
    return length;
}

// Adds no terminator; File_load does that for its callers.
int32_t Text_read_utf8(FILE_HANDLE handle, char* buffer, int32_t capacity, int32_t* signature_len)
{
    if (signature_len)
        *signature_len = 0;
    if (!buffer || capacity < 0)
        return -1;
    const int32_t n = Read_full(handle, buffer, capacity);
    if (n < 0)
        return -1;
    return Text_utf8_bom(buffer, n, signature_len);
}

// Converts in place, so the caller's text is overwritten and its buffer must really hold capacity
// bytes.
int32_t Text_write_utf8(FILE_HANDLE handle, char* text, int32_t length, int32_t capacity)
{
    if (!text || length < 0)
        return -1;
    const int32_t n = Dbcs_to_utf8(text, length, capacity);
    return File_write(handle, text, n);
}

// Takes the archive's member or the disk file and returns the length loaded, or -1 when the disk
// file is needed but cannot be opened or read. With signature_len the data is treated as text and
// terminated, so the buffer needs capacity + 1 bytes; without it the bytes stay raw and a
// successful load adds no terminator.
int32_t File_load(char* buffer, const char* directory, const char* name, int32_t* signature_len,
                  int32_t capacity, uint32_t* out_time, int32_t* out_size, FILE_PATH archive,
                  const char** out_source)
{
    if (signature_len)
        *signature_len = 0;
    if (!directory)
        directory = "";
    if (!name)
        name = "";
    if (capacity < 0)
        capacity = 0;
    char path[FILE_PATH_MAX + 1];
    const size_t dn = std::strlen(directory);
    const bool separator = dn > 0 && directory[dn - 1] != '/' && directory[dn - 1] != '\\';
    const int written = std::snprintf(path, sizeof path, "%s%s%s", directory,
                                      separator ? "/" : "", name);
    // The archive is searched by the last path component only: "a/b.txt" looks for "b.txt".
    const char* member = name;
    for (const char* p = name; *p; ++p)
        if (*p == '/' || *p == '\\')
            member = p + 1;

    uint32_t disk_time = 0;
    int32_t disk_size = 0;
    // snprintf returns the length the whole path needs, so a cut path is noticed and never opened;
    // the archive can still supply the member.
    const bool path_ok = written >= 0 && written <= FILE_PATH_MAX;
    if (path_ok && (out_time || out_size || !archive.none()))
        File_stat_info(path, &disk_time, &disk_size);

    ZIP_ENTRY_INFO info{};
    if (!archive.none() && Unzip_find_info(archive, member, &info) == ZIP_OK) {
        const uint32_t member_time = info.time.seconds;
        // The member wins when the disk file has no time, when the two times count as equal, or
        // when the member is newer. ZIP's classic time stamps have two-second steps, so an exact
        // comparison would tell equal files apart.
        if (disk_time == 0 || Times_within_2s(member_time, disk_time) || member_time > disk_time) {
            MEM_FILE scratch;
            // The member is extracted straight into the caller's buffer; a null buffer gets
            // capacity 0.
            Mem_file_init(&scratch, "", reinterpret_cast<uint8_t*>(buffer), buffer ? capacity : 0,
                          0, MEM_CUT);
            int32_t dirs = 0, files = 0;
            const int32_t err = Unzip_extract(archive, member, &scratch, 0, &dirs, &files,
                                              FILE_LOAD_PROGRESS);
            // Done before the result is tested, because scratch is a local and ends with this
            // block on either path.
            Mem_file_unregister(&scratch);
            // Any other outcome falls through to the disk file, which then overwrites what was
            // extracted.
            if (err == ZIP_OK && files == 1) {
                int32_t len = scratch.length;
                // The size recorded in the archive; the returned length is taken after the text
                // conversions and can differ.
                if (out_size)
                    *out_size = static_cast<int32_t>(info.uncompressed_size);
                if (out_time)
                    *out_time = member_time;
                if (out_source)
                    *out_source = File_name_of(archive);
                if (signature_len) {
                    if (!buffer || len == 0) {
                        *signature_len = 0;
                    } else {
                        len = Text_crlf_to_lf(buffer, buffer + len, 0);
                        len = Text_utf8_bom(buffer, len, signature_len);
                    }
                    if (buffer)
                        buffer[len] = '\0';
                }
                return len;
            }
        }
    }

    if (out_size)
        *out_size = disk_size;
    if (out_time)
        *out_time = disk_time;
    if (out_source)
        *out_source = directory;
    // With no buffer the call only reports size, time and source.
    if (!buffer)
        return 0;
    const FILE_HANDLE h = path_ok ? File_open_mode(path, FILE_RDONLY) : FILE_NO_HANDLE;
    if (h == FILE_NO_HANDLE) {
        buffer[0] = '\0';
        return -1;
    }
    int32_t n;
    if (signature_len) {
        n = Text_read_utf8(h, buffer, capacity, signature_len);
        buffer[n < 0 ? 0 : n] = '\0';
    } else {
        n = Read_full(h, buffer, capacity);
    }
    File_close(h);
    return n;
}

// Each call overwrites the shared buffer, so finish with one file before loading the next.
int32_t File_load_parse_buf(const char* directory, const char* name, int32_t* signature_len)
{
    return File_load(file_xfer_buf, directory, name, signature_len, FILE_XFER_SIZE, nullptr,
                     nullptr, nullptr, nullptr);
}

int32_t File_save(const void* data, const char* path, uint32_t time_stamp, int32_t length)
{
    const int32_t w = File_replace(path, data, length);
    if (w < 0)
        return -1;
    // A time stamp of 0 keeps the time the file got when it was written.
    if (time_stamp != 0)
        Set_file_time_pc(path, time_stamp);
    return w;
}
