// What every part of the history log shares: the page layout, the per-point working record, the
// page numbers and the sample codes, and the typed views of the history parameters that hold
// pages, records and heaps.  The LDP numbering, page size, value marks and sample rates, which the
// displays share, are db/histcommon.h's.
#pragma once
#include <cstddef>
#include <cstdint>

#include "db/histcommon.h"
#include "db_gen/pv.h"

// Page numbers.
constexpr uint16_t HIST_PAGE_NONE = 0;
constexpr uint16_t HIST_ARC_FIRST = 2001;       // first archive page
constexpr uint16_t HIST_ARC_BASE = 2000;        // archive page p is record p - 2001 of the files
constexpr uint16_t HIST_PAGE_OF_REQUEST = 0xFFFE;   // requests: the LDP's current page

// Sample codes of the page bytes.
constexpr uint8_t HC_REPEAT = 0x00;        // one repeat of the previous value
constexpr int32_t HC_DELTA_MAX = 124;      // 0x01-0x7C add, 0x84-0xFF subtract up to this
constexpr uint8_t HC_RUN8 = 0x7D;          // then n (1 byte): n repeats
constexpr uint8_t HC_RUN16 = 0x7E;         // then n (2 bytes, big-endian)
constexpr uint8_t HC_RUN32 = 0x7F;         // then n (4 bytes, big-endian); read only
constexpr uint8_t HC_ABSOLUTE = 0x80;      // then the value at the data type's width
constexpr uint8_t HC_NOT_AVAIL = 0x81;
constexpr uint8_t HC_OFFLINE = 0x82;
constexpr uint8_t HC_SUSPENDED = 0x83;
constexpr uint32_t HC_RUN16_MAX = 65535;
constexpr uint32_t HC_RUN8_MAX = 255;

// Data types of logged values (DB_ELEM_TYPE values, and 15 for a 32-bit value in tenths).
constexpr uint8_t HIST_TYPE_BYTE = 0;
constexpr uint8_t HIST_TYPE_WORD = 1;
constexpr uint8_t HIST_TYPE_TENTHS16 = 2;
constexpr uint8_t HIST_TYPE_TIME = 3;
constexpr uint8_t HIST_TYPE_INT = 4;
constexpr uint8_t HIST_TYPE_TENTHS32 = 15;
constexpr uint8_t HIST_KEEP = 255;   // cursor start: keep the rate or data type it has
// The deadband of values in tenths: a smaller change is recorded as a repeat.
constexpr int32_t HIST_TENTHS_DEADBAND = 5;

#pragma pack(push, 1)
// The 16-byte page header, also stored and copied on its own.
struct HIST_PAGE_HDR {
    uint32_t create_time;   // creation stamp of the owning LDP when the page was started
    uint32_t start;         // time of the first sample
    uint32_t end;           // time of the last sample; 0 in an empty page
    uint16_t ldp;           // 1 to 600; 0 invalid or unfilled
    uint16_t prev;          // the LDP's previous (older) page, 0 none
};
struct HIST_PAGE {
    uint8_t samples[HIST_PAGE_DATA];
    HIST_PAGE_HDR hdr;
};
// The working record of an LDP's current page.
struct HIST_LDP_INFO {
    int32_t value;      // last value written (the reference of deltas)
    uint16_t repeats;   // length of the repeat run the page ends with
    uint16_t length;    // page bytes in use
    uint32_t start;     // page start time
    uint32_t end;       // time of the last sample
};
#pragma pack(pop)
static_assert(sizeof(HIST_PAGE_HDR) == HIST_PAGE_HDR_SIZE);
static_assert(sizeof(HIST_PAGE) == HIST_PAGE_SIZE);
static_assert(offsetof(HIST_PAGE, hdr) == 512);
static_assert(offsetof(HIST_PAGE_HDR, start) == 4);
static_assert(offsetof(HIST_PAGE_HDR, end) == 8);
static_assert(offsetof(HIST_PAGE_HDR, ldp) == 12);
static_assert(offsetof(HIST_PAGE_HDR, prev) == 14);
static_assert(sizeof(HIST_LDP_INFO) == 16);
static_assert(offsetof(HIST_LDP_INFO, repeats) == 4);
static_assert(offsetof(HIST_LDP_INFO, length) == 6);
static_assert(offsetof(HIST_LDP_INFO, start) == 8);
static_assert(offsetof(HIST_LDP_INFO, end) == 12);

// Typed views of the history parameters (index = LDP - 1).  Callers check the index.  Inline,
// as the stamp and the use below: every sample of every LDP goes through them.
inline HIST_PAGE* Hist_dram_page(int32_t i)
{
    return reinterpret_cast<HIST_PAGE*>(pv::ptr::hist_dram_page() + i * HIST_PAGE_SIZE);
}
inline HIST_LDP_INFO* Hist_dram_info(int32_t i) { return reinterpret_cast<HIST_LDP_INFO*>(pv::ptr::hist_dram_info()[i]); }
inline HIST_LDP_INFO* Hist_sram_info(int32_t i) { return reinterpret_cast<HIST_LDP_INFO*>(pv::ptr::hist_sram_info()[i]); }

// True for LDP numbers 1 to 600.
inline bool Hist_ldp_valid(int32_t ldp) { return ldp >= 1 && ldp <= HIST_LDP_MAX; }
// The LDP is in use (its creation stamp is not 0).
inline bool Hist_ldp_in_use(int32_t ldp) { return Hist_ldp_valid(ldp) && pv::hist_ldp_create_time(ldp - 1) != 0; }
// The LDP's creation stamp, 0 for a free slot or a number outside 1 to 600.
inline uint32_t Hist_ldp_stamp(int32_t ldp)
{
    return Hist_ldp_valid(ldp) ? static_cast<uint32_t>(pv::hist_ldp_create_time(ldp - 1)) : 0;
}
// Seconds per sample of the LDP's rate; 0 when its rate index is outside 1 to 7.
uint32_t Hist_ldp_interval(int32_t ldp);
