// VIP request frames arrive with any unit byte, sub-code and lengths: the reply always fits the
// 528-byte frame and its header agrees with the length returned.
#include "kernel/kvars.h"
#include "link/vip.h"
#include "host/host_console.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = false;
    if (!started) {
        Host_set_console_sink([](std::string_view, void*) {}, nullptr);
        started = true;
    }
    if (size < 3)
        return 0;
    this_unit_addr = data[0] % 4;
    vip_lang = data[1];
    const uint16_t requester = static_cast<uint16_t>(data[2] << 8 | 200);
    uint8_t frame[VIP_FRAME_SIZE] = {};
    std::memcpy(frame, data + 3, size - 3 < sizeof frame ? size - 3 : sizeof frame);
    const uint8_t byte1 = frame[1];
    const uint16_t n = Vip_handle_request(requester, frame);
    if (n < VIP_HEADER || n > VIP_FRAME_SIZE || (frame[2] | frame[3] << 8) != n ||
        (frame[6] | frame[7] << 8) != n - VIP_HEADER || frame[1] != byte1 || vip_lang > 7)
        std::abort();
    return 0;
}
