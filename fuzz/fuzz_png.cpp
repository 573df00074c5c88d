// PNG files come from outside (golden images, files a user points at): decode any bytes into a
// buffer of exactly the announced size, so a write past it is caught.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "host/host_png.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    const auto length = static_cast<int32_t>(size);
    int32_t w = 0, h = 0;
    if (Png_decode_size(data, length, &w, &h) != PNG_OK)
        return 0;
    if (static_cast<int64_t>(w) * h > 4 << 20)
        return 0;
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
    int32_t dw = 0, dh = 0;
    if (Png_decode_rgb(data, length, rgb.data(), static_cast<int32_t>(rgb.size()), &dw, &dh) == PNG_OK &&
        (dw != w || dh != h))
        std::abort();   // the pixels must have the size the header gave
    return 0;
}
