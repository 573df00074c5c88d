// Reading the history: page headers and pages of an LDP, the page finder that walks an LDP's
// chain back into the archive, and the two request handlers of the screens, the unit link and the
// web pages (a page request, code 900, and a statistics request, code 901).
//
// A request message carries 20 bytes: the request header (HIST_REQUEST, laid out as a page
// header) and the LDP's creation stamp as the requester knows it.  The reply is the same message:
// code 900 answers with a 528-byte page whose header holds the request time, start, end, LDP,
// rate and status; code 901 with the request header and three 32-bit values.
#pragma once
#include <cstddef>
#include <cstdint>

#include "flash/histdefs.h"
#include "kernel/msgbuf.h"

constexpr uint16_t HIST_PAGE_REQUEST = 900;
constexpr uint16_t HIST_STATS_REQUEST = 901;
constexpr uint16_t HIST_REQUEST_LENGTH = 20;
constexpr uint16_t HIST_STATS_LENGTH = 28;
// Maximum samples of a re-coded page: the unit link asks for 60, the web readers for 512.
constexpr int32_t HIST_SAMPLES_LINK = 60;
constexpr int32_t HIST_SAMPLES_WEB = 512;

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
static_assert(sizeof(HIST_REQUEST) == 16);
static_assert(offsetof(HIST_REQUEST, ldp) == 12);
static_assert(offsetof(HIST_REQUEST, status) == 15);

// The header of the page if it belongs to the LDP, else 16 zero bytes.
void Hist_header_get(HIST_PAGE_HDR* out, int32_t page, int32_t ldp);
// The whole page; an invalid, unreadable or foreign page comes back as an empty page of the LDP
// (its sample bytes are left as they were).
void Hist_page_get(HIST_PAGE* out, int32_t page, int32_t ldp);
// Finds, from `page` (or HIST_PAGE_OF_REQUEST for the LDP's current page), the page that holds
// the sample at `to`, walking back along the chain; the page found is left in `buf`.  Result:
// its number, or 0 when `buf` holds the last page reachable (its ldp is 0 when the request was
// refused).  Nothing newer than `from` is needed.
int32_t Hist_page_find(HIST_PAGE* buf, int32_t page, int32_t ldp, uint32_t from, uint32_t to);
// Builds the reply of a page request in the same message; at most `max_samples` samples in a
// re-coded page.
void Hist_page_fetch(MSG_BUF* msg, int32_t max_samples);
// Builds the reply of a statistics request in the same message.
void Hist_stats_fetch(MSG_BUF* msg);
