// Reading the history: page headers and pages of an LDP, the page finder that walks an LDP's
// chain back into the archive, and the two request handlers of the screens, the unit link and the
// web pages (a page request, code 900, and a statistics request, code 901).
// The requests, their header (HIST_REQUEST) and reply statuses are db/histcommon.h's.
#pragma once
#include <cstddef>
#include <cstdint>

#include "flash/histdefs.h"
#include "kernel/msgbuf.h"

// Maximum samples of a re-coded page: the unit link asks for 60, the web readers for 512.
constexpr int32_t HIST_SAMPLES_LINK = 60;
constexpr int32_t HIST_SAMPLES_WEB = 512;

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
