// CSI images come from outside (a developer's files): take any bytes as an App CSI image in
// memory and turn it into .mot and .cmot text.  Header checks must refuse every image whose
// sizes do not add up before anything is read past its end.
#include "kernel/util.h"
#include "win/fwconv.h"

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    char msg[FWCONV_MSG_SIZE];
    for (int pass = 0; pass < 2; ++pass) {
        auto* image = static_cast<uint8_t*>(Malloc_32(FWCONV_TAG, size ? size : 1));
        if (!image)
            return 0;
        if (size)
            std::memcpy(image, data, size);
        uint32_t out_size = 0;
        char* out = pass == 0 ? Csi_to_srec(&out_size, nullptr, image, static_cast<uint32_t>(size), msg, FW_KIND_APP)
                              : Csi_to_cmot(&out_size, nullptr, image, static_cast<uint32_t>(size), msg);
        if (out)
            Free_32(FWCONV_TAG, out);
    }
    return 0;
}
