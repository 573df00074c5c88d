// Bitmap files come from designers' tools: take any bytes as the source of BMP2BMP (into each of
// the four LCD formats, with cell counts from the input's first byte) and as an icon's bitmap file
// read back by the icon source generator.  Every header whose sizes, offsets or depth do not add
// up must be refused before anything is read past the bytes read, and no output is left by a
// refused source.
#include "Mmi/lcd/lcd.h"
#include "Mmi/mmiid.h"
#include "Mmi/mminames.h"
#include "Mmi/mmitables.h"
#include "flash/textread.h"
#include "fuzz/tooltree.h"
#include "win/bmpconv.h"
#include "win/icontool.h"
#include "win/toolfile.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {
// Longer inputs only repeat what shorter ones reach, more slowly.
constexpr size_t INPUT_MAX = 1 << 16;
constexpr int32_t CELLS_MAX = 4;
TOOL_OUT icodata_out;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > INPUT_MAX)
        return 0;
    const std::string& root = Fuzz_tree_start();
    static const bool bmp_folder = std::filesystem::create_directories(root + "/BMP");
    (void)bmp_folder;
    const uint8_t choice = data[0], icon_pick = data[1];
    data += 2;
    size -= 2;
    Fuzz_tree_write("WIN/in.bmp", data, size);
    const int32_t format = choice % 4 + 1;
    const int32_t w = choice / 4 % CELLS_MAX + 1, h = choice / 16 % CELLS_MAX + 1;
    char out[32], line[64];
    std::snprintf(out, sizeof out, "%s_out.bmp", Lcd_bmp_format(format)->prefix);
    std::snprintf(line, sizeof line, "%s %d %d in.bmp", out, w, h);
    std::error_code ec;
    std::filesystem::remove(out, ec);
    TEXT_READER reader;
    Text_reader_init(&reader, FILE_NO_HANDLE, line);
    Text_read_line(&reader);
    if (Convert_bmp_for_lcd(&reader) == 0 && std::filesystem::exists(out))
        __builtin_trap();   // a refused source left an output behind

    // The same bytes as the bitmap file of an icon with an array of that format.
    const MMI_ID id = static_cast<MMI_ID>(MMI_ICON_FIRST + icon_pick % MMI_ICON_COUNT);
    const ICON_DEF* icon = Icon_record(id);
    if (!icon || !icon->bitmap[format - 1])
        return 0;
    if (!Tool_out_create(&icodata_out, "icodata.out"))
        return 0;
    // The icon's own file name: "../Bmp/<prefix>_<name>.bmp", found case-blind as "../BMP/".
    char name[MMI_SYMBOL_SIZE];
    Mmi_id_display_name(name, id);
    for (char* c = name; *c; ++c)
        *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    char file[TOOL_PATH_SIZE];
    std::snprintf(file, sizeof file, "BMP/%s_%s.bmp", Lcd_bmp_format(format)->prefix, name);
    Fuzz_tree_write(file, data, size);
    Icon_bmp_to_icodata(&icodata_out, id, format);
    Tool_out_close(&icodata_out);
    return 0;
}
