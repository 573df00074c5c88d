/*
 * Records each incoming copy-data message in the caller's VARNEX_PEER and picks the scripted
 * answer from the log's length; outgoing requests use none of that state.
 */
#include "tools/varnex_peer.h"

#include "host/host_copydata.h"

#include <cstdio>

namespace {
constexpr uint16_t CODE_ITEM = 141;
constexpr int64_t ANSWER_TAKEN = 1, ANSWER_REFUSED = 0;

int64_t Receive(void* user, uint32_t code, const uint8_t* data, uint32_t size)
{
    auto* peer = static_cast<VARNEX_PEER*>(user);
    const VARNEX_PEER_ROW row{static_cast<uint16_t>(code & 0xFFFF), static_cast<uint16_t>(code >> 16), size};
    peer->log.push_back(row);
    if (peer->print) {
        std::printf("%u %u %u\n", row.code, row.high, row.size);
        std::fflush(stdout);
    }
    if (row.code == CODE_ITEM)
        peer->last_item.assign(data, data + size);
    // The row is already logged, so the first message has n = 1; hanging wins over refuse_at.
    const auto n = static_cast<int32_t>(peer->log.size());
    if (peer->hang_at && n >= peer->hang_at)
        return COPYDATA_NO_ANSWER;
    return n == peer->refuse_at ? ANSWER_REFUSED : ANSWER_TAKEN;
}
}  // namespace

// The peer must outlive the listening, since Receive writes through this pointer.
bool Varnex_peer_start(VARNEX_PEER* peer) { return Copydata_listen(VARNEX_PEER_NAME, Receive, peer); }

void Varnex_peer_stop() { Copydata_unlisten(VARNEX_PEER_NAME); }

bool Varnex_peer_request(const char* target, uint16_t code, uint16_t high, const void* data, uint32_t size,
                         uint32_t* answer)
{
    const COPYDATA_PEER p = Copydata_find(target);
    // When the target is not found, nothing is sent and *answer keeps its value.
    return p && Copydata_send(p, static_cast<uint32_t>(high) << 16 | code, data, size, answer);
}
