// Text-update files lie in the database folder where anyone may put them: any bytes are read as
// the file of this version through the file interface's line reader.  Whatever the file holds,
// every phrase entry must stay a terminated text in its language's area, the English area or the
// text-update area, and no text in the text-update area may pass its free mark.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Mmi/mmisvc.h"
#include "Mmi/mmistart.h"
#include "Mmi/phrases.h"
#include "Mmi/textupd.h"
#include "db/dbver.h"
#include "flash/fileio.h"
#include "flash/memfile.h"
#include "flash/textread.h"
#include "flash/unzipx.h"
#include "host/host_console.h"
#include "host/host_reset.h"

namespace {

MEM_FILE input;
TEXT_READER reader;
const char* built[LANG_COUNT * MMI_PHRASE_COUNT];
char* built_loc = nullptr;
bool started = false;

int32_t Read_member(const uint8_t* archive, int32_t size, const char* member, char* area,
                    int32_t capacity)
{
    MEM_FILE zip, out;
    Mem_file_init(&zip, "lng.zip", const_cast<uint8_t*>(archive), size, size, MEM_STRICT);
    Mem_file_init(&out, "", reinterpret_cast<uint8_t*>(area), capacity, 0, MEM_CUT);
    int32_t files = 0;
    const int32_t rc = Unzip_extract(&zip, member, &out, 0, nullptr, &files, 0);
    return rc == ZIP_OK && files == 1 ? out.length : 0;
}

// The file of this version is the input, read as the program reads files.
int32_t Lines(const char*, MMI_LINE_FN fn, void* context)
{
    const FILE_HANDLE h = File_open_mode(&input, 0);
    if (h < 0)
        return -1;
    Text_reader_init(&reader, h, nullptr);
    while (Text_read_line(&reader) > 0 && fn(context, reader.line)) {
    }
    File_close(h);
    return 0;
}

bool Inside(const char* p, const char* area, int32_t size)
{
    return p >= area && p < area + size && std::memchr(p, 0, static_cast<size_t>(area + size - p));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    if (!started) {
        Reset_all();
        Host_set_console_sink([](std::string_view, void*) {}, nullptr);
        Mmi_set_lng_reader(Read_member);
        Mmi_build_tables();
        std::memcpy(built, mo_phrase, sizeof built);
        built_loc = mo_bufloc;
        started = true;
    }
    // Every input starts from the tables as built.
    std::memcpy(mo_phrase, built, sizeof built);
    mo_bufloc = built_loc;
    this_compile_ver.number = 2155;
    MMI_SERVICES s{};
    s.text_file_lines = Lines;
    s.file_size = [](const char*) { return static_cast<int32_t>(input.length); };
    Mmi_set_services(s);
    static uint8_t copy[1 << 20];
    std::memcpy(copy, data, size);
    Mem_file_init(&input, "&:tx02_155.upd", copy, static_cast<int32_t>(size), static_cast<int32_t>(size), MEM_STRICT);
    Text_update_load();
    const char* mark = mo_bufend - MO_BUFFER_RESERVE;
    if (mo_bufloc < built_loc || mo_bufloc > mark + 1)
        std::abort();
    for (int lang = 0; lang < LANG_COUNT; ++lang) {
        const char* area = lang == 0 ? lng_eng : lng_4en + (lang - 1) * LNG_OTHER_SIZE;
        const int32_t area_size = lang == 0 ? LNG_ENG_SIZE : LNG_OTHER_SIZE;
        for (int id = 0; id < MMI_PHRASE_COUNT; ++id) {
            const char* t = Phrase_text_lang(static_cast<uint32_t>(id), lang);
            if (t == built[lang * MMI_PHRASE_COUNT + id] || Inside(t, lng_eng, LNG_ENG_SIZE) ||
                Inside(t, area, area_size))
                continue;
            if (!Inside(t, mo_buffer, MO_BUFFER_SIZE) || t + std::strlen(t) > mark)
                std::abort();
        }
    }
    return 0;
}
