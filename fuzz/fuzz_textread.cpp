// Session scripts and imported command files are outside text: read every line and token of any
// bytes; a token never runs past its line.
#include "flash/textread.h"

#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);   // ends at the first zero byte
    static TEXT_READER reader;
    Text_reader_init(&reader, -1, text.c_str());
    int lines = 0;
    while (Text_read_line(&reader) && lines++ < 10000) {
        for (int tokens = 0; tokens < 10000; ++tokens) {
            const char* t = Text_next_token(&reader);
            if (!t)
                std::abort();
            if (std::strlen(t) > static_cast<size_t>(TEXT_LINE_MAX))
                std::abort();
            if (!*t)
                break;
        }
        Text_rest_of_line(&reader);
    }
    return 0;
}
