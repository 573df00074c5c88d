// The argument parsers of the Session words read what a user types: take any bytes as one
// command line (the first byte picks the parser) and parse it with the word's own parser.  The
// parsers only fill their records; a record they accept must hold what its command relies on.
#include "host/host_msgbox.h"
#include "win/sess_args.h"
#include "win/sess_files.h"
#include "win/sess_util.h"
#include "win/settings.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {
// Lines longer than the reader's line only repeat what it cuts.
constexpr size_t LINE_MAX_BYTES = TEXT_LINE_MAX + 16;

int Answer_box(HOST_WINDOW, uint32_t, const char*, const char*) { return IDOK; }

// The link commands whose request Sess_link_request builds.
constexpr const char* LINK_WORDS[] = {"FILECMD", "RESET81", "LOADPARAMS", "SAVEPARAMS", "READ81", "RUN81"};
constexpr size_t LINK_WORD_COUNT = sizeof LINK_WORDS / sizeof LINK_WORDS[0];

// Each parser gets the tokens after its word.
enum PARSER : uint8_t { P_DEV_RANGE, P_DEV_LIST, P_INI, P_SCREEN, P_SPLIT, P_NUMBERS, P_LINK, PARSER_COUNT };

void Check(bool ok) {
    if (!ok)
        std::abort();
}

void Parse(uint8_t pick, TEXT_READER* reader, char* text, size_t size)
{
    switch (pick % (PARSER_COUNT + LINK_WORD_COUNT - 1)) {
    case P_DEV_RANGE:
    case P_DEV_LIST: {
        const bool list = pick % (PARSER_COUNT + LINK_WORD_COUNT - 1) == P_DEV_LIST;
        const int32_t max = list ? PDLIST_ROW_MAX : PDFILE_SLOT_MAX;
        DEV_RANGE_ARGS args{};
        if (Parse_dev_range(reader, max, list ? PDLIST_DEFAULT_OUT : PDFILE_DEFAULT_OUT, &args)) {
            Check(0 <= args.first && args.first <= args.last && args.last <= max);
            Check(std::memchr(args.outfile, 0, sizeof args.outfile) && args.outfile[0]);
        }
        break;
    }
    case P_INI: {
        INI_ARGS args{};
        const char* const delimiters = reader->delimiters;
        if (Parse_ini_args(reader, &args)) {
            Check(args.row >= 0 && args.row < INI_SETTING_COUNT);
            Check(!args.has_value || args.value >= 0);
        }
        Check(reader->delimiters == delimiters);   // the next command reads '=' again
        break;
    }
    case P_SCREEN: {
        auto args = std::make_unique<SCREEN_ARGS>();
        if (Parse_screen_args(reader, args.get())) {
            Check(std::strlen(args->ext) <= 3);
            Check(std::memchr(args->gen_by, 0, sizeof args->gen_by) != nullptr);
            Check(args->key >= -1);
        }
        break;
    }
    case P_SPLIT: {
        // The converter buffer as the Open dialog leaves it: the bytes and two NULs.
        std::unique_ptr<char[]> buffer(new char[size + 2]);
        std::memcpy(buffer.get(), text, size);
        buffer[size] = buffer[size + 1] = '\0';
        Split_chosen_files(buffer.get(), static_cast<int32_t>(size + 2),
                           [](void*, const char* dir, const char* name) { return std::strlen(dir) + std::strlen(name) < 1u << 20; },
                           nullptr);
        break;
    }
    case P_NUMBERS: {
        for (const char* token = Text_next_token(reader); token[0]; token = Text_next_token(reader)) {
            int32_t e1 = 0, e2 = 0;
            Sess_int(token, &e1);
            Sess_uint(token, &e2);
            Sess_int_too_wide(token);
        }
        break;
    }
    default: {
        const size_t w = pick % (PARSER_COUNT + LINK_WORD_COUNT - 1) - P_LINK;
        auto request = std::make_unique<LINK_REQUEST>();
        if (Sess_link_request(LINK_WORDS[w], reader, request.get()) == LB_SEND)
            Check(request->length <= MSG_PAYLOAD_MAX);
        break;
    }
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > LINE_MAX_BYTES)
        return 0;
    Host_set_message_box(Answer_box);
    const size_t n = size - 1;
    // The line in a block of exactly its size, so that a read past its end is caught.
    std::unique_ptr<char[]> text(new char[n + 1]);
    std::memcpy(text.get(), data + 1, n);
    text[n] = '\0';
    auto reader = std::make_unique<TEXT_READER>();
    Text_reader_init(reader.get(), -1, text.get());
    if (Text_read_line(reader.get()))
        Parse(data[0], reader.get(), text.get(), n);
    return 0;
}
