// S-record and binary firmware input comes from outside (a developer's files): feed any bytes to
// the image loader in random chunks, under every image type, into a small buffer, and finish.
// Nothing may be written outside the buffer, whose guard bytes are checked after each input.
#include "flash/fwimage.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
constexpr uint32_t TYPES[] = {1, 2, 3, 0xA774EADE, 0xB004EADE, 0xDE11655C, 77};
constexpr uint32_t LIMIT = 0x2000;
constexpr uint32_t GUARD = 64;
constexpr uint8_t GUARD_BYTE = 0xA5;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > (1u << 20))
        return 0;
    const uint32_t type = TYPES[data[0] % (sizeof TYPES / sizeof TYPES[0])];
    uint32_t seed = data[1];
    data += 2;
    size -= 2;
    std::vector<uint8_t> buf(LIMIT + 2 * GUARD, GUARD_BYTE);
    std::memset(buf.data() + GUARD, 0, LIMIT);
    if (!Image_load_begin(type, buf.data() + GUARD, LIMIT))
        std::abort();
    size_t at = 0;
    while (at < size) {
        seed = seed * 1103515245u + 12345u;
        const size_t n = std::min<size_t>(size - at, 1 + (seed >> 16) % 97);
        Image_load_srec(reinterpret_cast<const char*>(data + at), static_cast<int32_t>(n));
        at += n;
    }
    Image_load_finish(seed & 1 ? 1 : 0);
    for (uint32_t i = 0; i < GUARD; ++i)
        if (buf[i] != GUARD_BYTE || buf[GUARD + LIMIT + i] != GUARD_BYTE)
            std::abort();
    return 0;
}
