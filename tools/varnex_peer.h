// A stand-in for the field-reference tool, for tests: it takes the copy-data messages of the
// simulator at the endpoint "Field Reference Dialog", logs each one's code, high word and byte
// count, and answers 1 (0 at a scripted message; from another scripted message on it answers
// nothing, like a program that hangs).  On request it sends the simulator the tool's requests:
// code 1 (link), 21 (live tracking on or off) and 41 (go to an item).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr const char* VARNEX_PEER_NAME = "Field Reference Dialog";

struct VARNEX_PEER_ROW {
    uint16_t code;
    uint16_t high;
    uint32_t size;
};

struct VARNEX_PEER {
    int32_t refuse_at = 0;   // the message (1-based) answered 0; 0 none
    int32_t hang_at = 0;     // from this message (1-based) on nothing is answered; 0 never
    bool print = false;      // also print each row: "code high size"
    std::vector<VARNEX_PEER_ROW> log;
    std::vector<uint8_t> last_item;   // the bytes of the last code 141
};

// Opens the peer's endpoint; false when another program holds it.
bool Varnex_peer_start(VARNEX_PEER* peer);
// Closes it (the tool exits).
void Varnex_peer_stop();
// Sends a request to the simulator's endpoint (`target`, "LCD81" or "LCD46"): true with the
// answer when it was answered.
bool Varnex_peer_request(const char* target, uint16_t code, uint16_t high, const void* data,
                         uint32_t size, uint32_t* answer);
