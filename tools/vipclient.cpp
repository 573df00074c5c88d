// qz817_vipclient: a VIP server for tests.  It registers the service "VIP", connects to the
// controller ("VUD 81", which must run with SIMVIP=1 and then connects back on "VIP Topic"),
// pokes one VIP request frame and prints the reply.
//
// usage: qz817_vipclient [--dir DIRECTORY] [--wait MS] [--length N] UNIT SUBCODE [BYTE ...]
//   UNIT      byte 0 of the frame (the controller addressed)
//   SUBCODE   bytes 4-5
//   BYTE ...  the payload (decimal or 0x hex); --length sets bytes 6-7 to N instead of their
//             count.  The frame is always poked whole (528 bytes, zeros beyond the payload).
// Prints "VIP reply: unit=U sub-code=S payload=P total=T" and the payload bytes in hex; exits 0
// on a reply, 1 when no controller answers within the wait (default 5000 ms), 2 on bad usage.
#include "host/host_link.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {
constexpr size_t FRAME = 528;
constexpr size_t HEADER = 8;
constexpr int DEFAULT_WAIT_MS = 5000;
constexpr int POLL_STEP_MS = 50;

uint8_t reply[FRAME];
size_t reply_len = 0;
bool have_reply = false;

uint32_t Callback(void*, const LINK_CB_ARGS& a)
{
    switch (a.type) {
    case LINK_XTYP_CONNECT:
        return std::strcmp(a.service, "VIP") == 0 && std::strcmp(a.topic, "VIP Topic") == 0;
    case LINK_XTYP_POKE:
        if (std::strcmp(a.item, "VIP Item") != 0)
            return 0;
        reply_len = a.size < FRAME ? a.size : FRAME;
        std::memcpy(reply, a.data, reply_len);
        have_reply = true;
        return LINK_FACK;
    default:
        return 0;
    }
}

long Now_ms()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

int Usage()
{
    std::fprintf(stderr, "usage: qz817_vipclient [--dir DIRECTORY] [--wait MS] [--length N] UNIT "
                         "SUBCODE [BYTE ...]\n");
    return 2;
}
}  // namespace

int main(int argc, char** argv)
{
    int wait_ms = DEFAULT_WAIT_MS;
    long length = -1;
    int i = 1;
    for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
        if (i + 1 >= argc)
            return Usage();
        if (std::strcmp(argv[i], "--dir") == 0)
            Link_set_dir(argv[++i]);
        else if (std::strcmp(argv[i], "--wait") == 0)
            wait_ms = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--length") == 0)
            length = std::strtol(argv[++i], nullptr, 0);
        else
            return Usage();
    }
    if (argc - i < 2 || argc - i - 2 > static_cast<int>(FRAME - HEADER))
        return Usage();
    uint8_t frame[FRAME] = {};
    frame[0] = static_cast<uint8_t>(std::strtol(argv[i++], nullptr, 0));
    const long sub = std::strtol(argv[i++], nullptr, 0);
    size_t n = 0;
    for (; i < argc; ++i)
        frame[HEADER + n++] = static_cast<uint8_t>(std::strtol(argv[i], nullptr, 0));
    const uint16_t plen = static_cast<uint16_t>(length >= 0 ? length : static_cast<long>(n));
    const uint16_t total = static_cast<uint16_t>(plen + HEADER);
    frame[2] = static_cast<uint8_t>(total);
    frame[3] = static_cast<uint8_t>(total >> 8);
    frame[4] = static_cast<uint8_t>(sub);
    frame[5] = static_cast<uint8_t>(sub >> 8);
    frame[6] = static_cast<uint8_t>(plen);
    frame[7] = static_cast<uint8_t>(plen >> 8);

    const LINK_INST inst = Link_initialize(Callback, nullptr, LINK_DISPATCH_DIRECT);
    if (!inst || !Link_name_service(inst, "VIP", true)) {
        std::fprintf(stderr, "qz817_vipclient: cannot register the service VIP in %s: %s\n", Link_dir(),
                     Link_problem());
        return 1;
    }
    const LINK_HCONV conv = Link_connect(inst, "VUD 81", "MsgTopic");
    if (!conv) {
        std::fprintf(stderr, "qz817_vipclient: no controller in %s\n", Link_dir());
        return 1;
    }
    if (!Link_poke(conv, "VIP Item", frame, FRAME, LINK_CF_TEXT, LINK_TIMEOUT_ASYNC)) {
        std::fprintf(stderr, "qz817_vipclient: the request could not be sent\n");
        return 1;
    }
    const long deadline = Now_ms() + wait_ms;
    while (!have_reply && Now_ms() < deadline)
        Link_poll(POLL_STEP_MS);
    if (!have_reply) {
        std::fprintf(stderr, "qz817_vipclient: no reply\n");
        return 1;
    }
    const unsigned rsub = reply[4] | reply[5] << 8;
    const unsigned rlen = reply[6] | reply[7] << 8;
    const unsigned rtotal = reply[2] | reply[3] << 8;
    std::printf("VIP reply: unit=%u sub-code=%u payload=%u total=%u size=%u\n", reply[0], rsub, rlen,
                rtotal, static_cast<unsigned>(reply_len));
    for (size_t k = HEADER; k < reply_len && k < HEADER + rlen; ++k)
        std::printf("%02x%s", reply[k], (k + 1 - HEADER) % 32 == 0 ? "\n" : " ");
    std::printf("\n");
    Link_uninitialize(inst);
    return 0;
}
