// Clipboard text from other programs: arbitrary UTF-16 units to the LCD's double-byte text, and
// arbitrary bytes as double-byte text to UTF-16, with output room from none to plenty.
#include "win/lcdclip.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int32_t room = data[0];
    ++data;
    --size;
    std::vector<uint16_t> units(size / 2);
    if (!units.empty())
        std::memcpy(units.data(), data, units.size() * 2);
    std::vector<char> out(static_cast<size_t>(room) + 1);
    Utf16_to_dbcs(units.data(), static_cast<int32_t>(units.size()), out.data(), room + 1);
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    std::vector<uint16_t> back(static_cast<size_t>(room) + 1);
    Dbcs_to_utf16(text.data(), back.data(), room);
    return 0;
}
