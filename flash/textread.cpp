#include "flash/textread.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "host/host_console.h"

namespace {
bool Is_separator(uint8_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The next byte of the source, or -1 at its end.  A text ends at its terminator; a file at its
// end or at a read error.
int Next_byte(TEXT_READER* r)
{
    if (r->at_end)
        return -1;
    if (r->text) {
        const uint8_t c = static_cast<uint8_t>(r->text[r->text_pos]);
        if (c == 0) {
            r->at_end = 1;
            return -1;
        }
        ++r->text_pos;
        return c;
    }
    if (r->chunk_pos >= r->chunk_len) {
        ssize_t n = -1;
        if (r->file >= 0) {
            do
                n = ::read(r->file, r->chunk, sizeof r->chunk);
            while (n < 0 && errno == EINTR);
        }
        if (n <= 0) {
            r->at_end = 1;
            return -1;
        }
        r->chunk_len = static_cast<int32_t>(n);
        r->chunk_pos = 0;
    }
    return static_cast<uint8_t>(r->chunk[r->chunk_pos++]);
}

void Clear_line(TEXT_READER* r)
{
    r->line[0] = '\0';
    r->line_len = 0;
    r->scan = 0;
    r->word_start = 0;
    r->word[0] = '\0';
}
}

void Text_reader_init(TEXT_READER* reader, int32_t file, const char* text)
{
    if (!reader)
        return;
    reader->file = text ? -1 : file;
    reader->text = text;
    reader->text_pos = 0;
    reader->chunk_len = 0;
    reader->chunk_pos = 0;
    reader->at_end = (!text && file < 0) ? 1 : 0;
    reader->too_long = 0;
    reader->options = TEXT_OPT_NONE;
    reader->line_count = 0;
    Clear_line(reader);
}

int Text_read_line(TEXT_READER* reader)
{
    if (!reader)
        return 0;
    Clear_line(reader);
    if (reader->at_end || reader->too_long)
        return 0;
    bool got_any = false;
    for (;;) {
        const int c = Next_byte(reader);
        if (c < 0)
            break;
        got_any = true;
        if (c == '\n')
            break;
        if (c == '\r')
            continue;
        if (reader->line_len >= TEXT_LINE_MAX) {
            // The reading of this source ends here; the caller learns why from too_long.
            PcPrintf("ERROR: Input Line is too long\n");
            reader->too_long = 1;
            reader->at_end = 1;
            Clear_line(reader);
            return 0;
        }
        reader->line[reader->line_len++] = static_cast<char>(c);
    }
    if (!got_any)
        return 0;
    reader->line[reader->line_len] = '\0';
    ++reader->line_count;
    return 1;
}

const char* Text_next_token(TEXT_READER* reader)
{
    if (!reader)
        return "";
    // The line may have been changed from the current word on: never read past its length or
    // its first terminator.
    const char* line = reader->line;
    const int32_t len = reader->line_len;
    int32_t pos = reader->scan;
    if (pos < 0 || pos > len)
        pos = len;
    while (pos < len && line[pos] != '\0' && Is_separator(static_cast<uint8_t>(line[pos])))
        ++pos;
    reader->word_start = pos;

    int32_t n = 0;
    char quote = 0;
    while (pos < len && line[pos] != '\0') {
        const char c = line[pos];
        if (quote == 0) {
            if (Is_separator(static_cast<uint8_t>(c)))
                break;
            if (c == '"' || c == '\'')
                quote = c;
        } else if (c == quote && line[pos - 1] != '\\') {
            quote = 0;
        }
        reader->word[n++] = c;   // n <= pos - word_start < TEXT_LINE_MAX + 1
        ++pos;
    }
    reader->word[n] = '\0';
    reader->scan = pos;
    return reader->word;
}

char* Text_rest_of_line(TEXT_READER* reader)
{
    int32_t at = reader->word_start;
    if (at < 0 || at > reader->line_len)
        at = reader->line_len;
    return reader->line + at;
}
