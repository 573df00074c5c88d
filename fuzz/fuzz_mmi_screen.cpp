// Screen records hold packed text and field lists: decode any bytes as either list, with counts
// taken from the input, into arrays whose ends are guarded.  The decoder may stop early but never
// reads past the data nor writes past the room it is given.
#include "Mmi/screenrec.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int32_t count = data[0];
    const int32_t room = data[1] % (SCREEN_FIELDS_MAX + 1);
    // The lists in their own allocations, so that a read past them is caught.
    std::vector<uint8_t> list(data + 2, data + size);
    static SCREEN_FIELD fields[SCREEN_FIELDS_MAX + 1];
    static SCREEN_TEXT texts[SCREEN_FIELDS_MAX + 1];
    std::memset(&fields[room], 0xA5, sizeof fields[room]);
    std::memset(&texts[room], 0xA5, sizeof texts[room]);
    const SCREEN_FIELD guard_f = fields[room];
    const SCREEN_TEXT guard_t = texts[room];

    const int32_t nf = Unpack_fields(fields, room, list.data(), list.size(), count);
    const int32_t nt = Unpack_texts(texts, room, list.data(), list.size(), count);
    if (nf < 0 || nf > room || nf > count || nt < 0 || nt > room || nt > count)
        std::abort();
    if (std::memcmp(&fields[room], &guard_f, sizeof guard_f) != 0 ||
        std::memcmp(&texts[room], &guard_t, sizeof guard_t) != 0)
        std::abort();

    // The same bytes as a screen and a dialog of the working copy.
    SCREEN_DEF screen {};
    screen.fields = list.data();
    screen.field_bytes = static_cast<uint16_t>(list.size() > 0xFFFF ? 0xFFFF : list.size());
    screen.field_count = static_cast<uint8_t>(count);
    screen.texts = list.data();
    screen.text_bytes = screen.field_bytes;
    screen.text_count = static_cast<uint8_t>(data[1]);
    if (Screen_build_working_copy(&screen, &screen) == 1) {
        // A dialog's neighbours point at the dialog's own fields or nowhere.
        for (int32_t i = dlg_v_fld_offset; i < cur_screen_def.field_count; ++i) {
            for (uint8_t nb : screen_fields[i].nb) {
                if (nb != NO_NEIGHBOUR && nb < dlg_v_fld_offset)
                    std::abort();
            }
        }
    }
    return 0;
}
