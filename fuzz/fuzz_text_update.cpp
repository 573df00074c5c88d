// Text-update files lie in the database folder where anyone may put them: any bytes are read as
// the file of this version through the file interface's line reader.  Whatever the file holds,
// every phrase entry must stay a terminated text in its language's area, the English area or the
// text-update area, and no text in the text-update area may pass its free mark.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Mmi/mmisvc.h"
#include "Mmi/mmistart.h"
#include "Mmi/phrases.h"
#include "Mmi/textupd.h"
#include "db/dbver.h"
#include "flash/memfile.h"
#include "host/host_console.h"
#include "host/host_paths.h"
#include "host/host_reset.h"
#include "tests/support/mmi_files.h"
#include "tests/support/mmi_phrases.h"

namespace {

MEM_FILE input;
const char* built[LANG_COUNT * MMI_PHRASE_COUNT];
char* built_loc = nullptr;
bool started = false;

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
        Qz_install_phrases();
        std::memcpy(built, mo_phrase, sizeof built);
        built_loc = mo_bufloc;
        started = true;
    }
    // Every input starts from the tables as built.
    std::memcpy(mo_phrase, built, sizeof built);
    mo_bufloc = built_loc;
    // The file of this version, in memory under the name the database folder "&:" gives it (the
    // record's name is "&:" and the name handed to Mem_file_init).
    this_compile_ver.number = 2155;
    std::snprintf(szDbPath, sizeof szDbPath, "&:");
    Mmi_set_services(Qz_mmi_file_services());
    static uint8_t copy[1 << 20];
    std::memcpy(copy, data, size);
    char name[TEXT_UPDATE_NAME_SIZE];
    Text_update_filename(name, this_compile_ver.number);
    Mem_file_init(&input, name, copy, static_cast<int32_t>(size), static_cast<int32_t>(size), MEM_STRICT);
    if (Mem_file_register(&input) != 0)
        std::abort();
    char path[TEXT_UPDATE_PATH_SIZE];
    Text_update_path(path, this_compile_ver.number);
    if (Mem_file_find(path) != &input)
        std::abort();   // the reader would open nothing: the target would test nothing
    Text_update_load();
    Mem_file_unregister(&input);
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
