// What the history log shares with its displays and the change actions of its display settings,
// which sit beside it or below it: the sample rates, the numbering of logged data points, the page
// size, the value marks, and the header of the page and statistics requests and their replies.
#pragma once
#include <cstddef>
#include <cstdint>

// Logged data points (LDPs) are numbered 1 to HIST_LDP_MAX; arrays run over index LDP - 1.
constexpr int32_t HIST_LDP_MAX = 600;

// Page layout sizes.
constexpr int32_t HIST_PAGE_DATA = 512;    // coded sample bytes of a page
constexpr int32_t HIST_PAGE_HDR_SIZE = 16;
constexpr int32_t HIST_PAGE_SIZE = HIST_PAGE_DATA + HIST_PAGE_HDR_SIZE;

// Sample values below this are marks, not numbers.
constexpr int32_t HIST_MARK_LIMIT = -2000000000;
constexpr int32_t HIST_SUSPENDED = static_cast<int32_t>(0x88CA6BFBu);   // -2,000,000,005
constexpr int32_t HIST_OFFLINE = static_cast<int32_t>(0x88CA6BFCu);     // -2,000,000,004
constexpr int32_t HIST_NOT_AVAIL = static_cast<int32_t>(0x88CA6BFDu);   // -2,000,000,003
constexpr int32_t HIST_NO_DATA = static_cast<int32_t>(0x88CA6BFEu);     // -2,000,000,002
constexpr int32_t HIST_NO_SAMPLE = static_cast<int32_t>(0x88CA6BFFu);   // -2,000,000,001

// Sample rates: seconds per sample by rate index.  Logged data points use the indexes 1 to 7,
// the history displays also 8 to 11; index 0 is no rate.
constexpr int32_t HIST_RATE_COUNT = 12;
constexpr int32_t HIST_LDP_RATE_MAX = 7;
constexpr int32_t HIST_DISPLAY_RATE_MAX = 11;
extern const uint32_t sample_rates[HIST_RATE_COUNT];

// Seconds per sample of a display rate index 1 to 11; 0 for any other index.
inline uint32_t Hist_rate_seconds(int32_t rate)
{
    return rate >= 1 && rate <= HIST_DISPLAY_RATE_MAX ? sample_rates[rate] : 0;
}

// The factor of a logged value that is kept in tenths of the unit it is shown in: 10 for the
// current value of an analog point assigned to a leak detector (glob_leak_detect) or to a
// miscellaneous sensor whose type row is parts per million; 1 for every other LDP.
int32_t Hist_sensor_scale(int32_t ldp);

// Page and statistics requests (message codes 900 and 901).  A request carries 20 bytes: the
// request header and the LDP's creation stamp as the requester knows it.  The reply is the same
// message: code 900 answers with a 528-byte page whose header holds the request time, start, end,
// LDP, rate and status; code 901 with the request header and three 32-bit values.
constexpr uint16_t HIST_PAGE_REQUEST = 900;
constexpr uint16_t HIST_STATS_REQUEST = 901;
constexpr uint16_t HIST_REQUEST_LENGTH = 20;
constexpr uint16_t HIST_STATS_LENGTH = 28;
constexpr int32_t HIST_STATS_VALUES = 3;

// Reply statuses.
constexpr uint8_t HIST_STATUS_REFUSED = 0;
constexpr uint8_t HIST_STATUS_OLDEST = 3;   // the page returned is the oldest available
constexpr uint8_t HIST_STATUS_OLDER = 4;    // older pages exist

#pragma pack(push, 1)
struct HIST_REQUEST {
    uint32_t request_time;   // the requester's identification, echoed in every reply
    uint32_t begin;
    uint32_t end;
    uint16_t ldp;
    uint8_t rate;     // requests: the display rate index; raw-page replies: the LDP's own
    uint8_t status;
};
#pragma pack(pop)
static_assert(sizeof(HIST_REQUEST) == HIST_PAGE_HDR_SIZE);
static_assert(offsetof(HIST_REQUEST, ldp) == 12);
static_assert(offsetof(HIST_REQUEST, status) == 15);
