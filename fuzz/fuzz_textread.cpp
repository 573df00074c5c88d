// Session scripts, command files, text-update and phrase files are outside text: read every line
// and token of any bytes from a text and, in text mode, from an in-memory file, plain and with
// continuations and comments; check each line as a phrase-file line.  A token never runs past
// its line, no read or write leaves its buffer.
#include "flash/textread.h"
#include "kernel/phrasechk.h"
#include "kernel/utf8.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
constexpr int LINES_MAX = 10000;

void Read_all(TEXT_READER* reader, PHRASE_LINE_STATE* phrases)
{
    for (int lines = 0; lines < LINES_MAX && Text_read_line(reader); ++lines) {
        if (static_cast<int32_t>(std::strlen(reader->line)) > TEXT_LINE_MAX)
            std::abort();
        if (phrases) {
            std::string line(reader->line);
            line.push_back('\0');
            if (Check_phrase_line(phrases, line.data()) < 0 &&
                std::strlen(phrases->message) >= sizeof phrases->message)
                std::abort();
        }
        for (int tokens = 0; tokens <= TEXT_LINE_MAX; ++tokens) {
            const char* t = Text_next_token(reader);
            if (!t || std::strlen(t) > static_cast<size_t>(TEXT_LINE_MAX))
                std::abort();
            if (!*t)
                break;
        }
        Text_rest_of_line(reader);
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TEXT_READER reader;
    static PHRASE_LINE_STATE phrases;

    std::string text(reinterpret_cast<const char*>(data), size);   // ends at the first zero byte
    Text_reader_init(&reader, -1, text.c_str());
    std::memset(&phrases, 0, sizeof phrases);
    Read_all(&reader, &phrases);

    std::vector<uint8_t> bytes(data, data + size);
    MEM_FILE file;
    Mem_file_init(&file, "fuzz.txt", bytes.data(), static_cast<int32_t>(size),
                  static_cast<int32_t>(size), MEM_STRICT);
    for (const uint8_t mode : {TEXT_MODE_PLAIN, TEXT_MODE_EXTENDED}) {
        const FILE_HANDLE h = File_open(&file, FILE_RDONLY, 0);
        Text_reader_init(&reader, h, nullptr);
        reader.mode = mode;
        Read_all(&reader, nullptr);
        File_close(h);
    }

    std::vector<char> utf8(bytes.begin(), bytes.end());
    utf8.resize(size * 2 + 4);
    Text_utf8_bom(utf8.data(), static_cast<int32_t>(size), nullptr);
    Dbcs_to_utf8(utf8.data(), static_cast<int32_t>(size), static_cast<int32_t>(utf8.size()));
    Mem_file_reset();
    return 0;
}
