// Bytes the field-reference tool sends to the main window: read them as copy-data frames with the
// transport's frame reader and hand every frame it takes to the link's receiver, in the program's
// start state with the MMI's tables built.  Every frame must lie within the bytes given, every
// answer must be 0 or 1, and nothing may read outside its buffer.
#include "Mmi/lcd/lcd.h"
#include "Mmi/mmistart.h"
#include "fuzz/fuzz_world.h"
#include "host/host_copydata.h"
#include "win/toollink.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz_world_reset();
    Mmi_build_tables();
    Lcd_init(nullptr);
    size_t at = 0;
    while (at < size) {
        COPYDATA_FRAME f{};
        const long used = Copydata_parse_frame(data + at, size - at, &f);
        if (used <= 0)
            break;
        if (static_cast<size_t>(used) > size - at || f.size > COPYDATA_MAX_BYTES ||
            f.data + f.size > data + size)
            std::abort();
        const VARNEX_COPYDATA message{f.code, f.size, f.data};
        const int32_t answer = Varnex_receive(nullptr, &message);
        if (answer != 0 && answer != 1)
            std::abort();
        at += static_cast<size_t>(used);
    }
    return 0;
}
