#include "flash/histwrite.h"

#include "db_gen/pv.h"
#include "flash/histcode.h"
#include "flash/histfiles.h"
#include "flash/histheap.h"
#include "host/host_reset.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

HIST_NEW_PAGE hist_new_pages[HIST_LDP_MAX];
int32_t hist_new_page_count = 0;

namespace {
// Archive writes try at most this many page numbers before the full page is given up.
constexpr int32_t ARCHIVE_ATTEMPTS = 50;
// Bytes of the repeat-run codes by run length.
constexpr int32_t RUN_BYTES_ONE = 1;
constexpr int32_t RUN_BYTES_SHORT = 2;
constexpr int32_t RUN_BYTES_LONG = 3;

int32_t Room(const HIST_LDP_INFO* info) { return HIST_PAGE_DATA - info->length; }

void Lower_dirty(int32_t i, int32_t position)
{
    uint16_t& dirty = pv::hist_dram_dirty_idx(i);
    if (dirty > position)
        dirty = static_cast<uint16_t>(position);
}

void Append(HIST_LDP_INFO* info, HIST_PAGE* page, uint8_t byte) { page->samples[info->length++] = byte; }

void Append(int32_t i, uint8_t byte) { Append(Hist_dram_info(i), Hist_dram_page(i), byte); }

// Appends a repeat run of n (1 to 65535) samples; the caller checks the room.
void Append_run(int32_t i, uint32_t n)
{
    if (n == 1) {
        Append(i, HC_REPEAT);
    } else if (n <= HC_RUN8_MAX) {
        Append(i, HC_RUN8);
        Append(i, static_cast<uint8_t>(n));
    } else {
        Append(i, HC_RUN16);
        Append(i, static_cast<uint8_t>(n >> 8));
        Append(i, static_cast<uint8_t>(n));
    }
}

int32_t Run_bytes(uint32_t n) { return n == 1 ? RUN_BYTES_ONE : n <= HC_RUN8_MAX ? RUN_BYTES_SHORT : RUN_BYTES_LONG; }

// Writes v as an absolute value (a mark as its code byte): false when the page is full.
bool Write_absolute(int32_t i, uint32_t t, int32_t v, uint8_t data_type)
{
    HIST_LDP_INFO* info = Hist_dram_info(i);
    const int32_t width = Hist_value_width(data_type);
    if (Room(info) < (width > 0 ? width + 1 : 1))
        return false;
    if (v < HIST_MARK_LIMIT) {
        Hist_put_mark(i, v);
    } else {
        Append(i, HC_ABSOLUTE);
        Hist_put_value(i, v, data_type);
    }
    info->value = v;
    info->repeats = 0;
    info->end = t;
    return true;
}

// The clock went back inside the page: cut the page after the sample before t.  False when
// nothing of the page is left to keep.  Out of line, as Write_missed: both are rare, and inlined
// they made every sample reserve room for a cursor.
[[gnu::noinline]] bool Cut_page(int32_t i, uint32_t t, uint8_t rate, uint8_t data_type, uint32_t interval)
{
    HIST_LDP_INFO* info = Hist_dram_info(i);
    HIST_PAGE* page = Hist_dram_page(i);
    if (t - page->hdr.start < interval)
        return false;
    const uint32_t end = t - interval;
    page->hdr.end = info->end = end;
    HIST_CURSOR c;
    Hist_cursor_init(&c, &page->hdr, page->samples, rate, data_type);
    Hist_cursor_seek(end, &c);
    if (c.value == HIST_NO_DATA)
        return false;
    const int32_t old_length = info->length;
    info->value = c.value;
    if (c.repeats_left == 0) {
        info->length = c.read_pos;
        info->repeats = 0;
    } else {
        const uint8_t code = page->samples[c.rep_pos];
        const int32_t bytes = code == HC_RUN8 ? 1 : code == HC_RUN16 ? 2 : 4;
        uint32_t count = 0;
        for (int32_t k = 1; k <= bytes && c.rep_pos + k < HIST_PAGE_DATA; ++k)
            count = count << 8 | page->samples[c.rep_pos + k];
        uint32_t n = count - c.repeats_left;
        if (n < 1 || n > HC_RUN16_MAX)
            n = 1;
        info->length = c.rep_pos;
        Append_run(i, n);
        info->repeats = static_cast<uint16_t>(n);
    }
    Lower_dirty(i, c.repeats_left == 0 ? info->length : c.rep_pos);
    if (info->length < old_length)
        std::memset(page->samples + info->length, 0, static_cast<size_t>(old_length - info->length));
    return true;
}

// Missed slots: one not-available sample, then the rest as repeats of it.  False when the page
// filled up.
[[gnu::noinline]] bool Write_missed(int32_t i, uint64_t missed, uint32_t interval)
{
    HIST_LDP_INFO* info = Hist_dram_info(i);
    if (Room(info) < 1)
        return false;
    Append(i, HC_NOT_AVAIL);
    info->value = HIST_NOT_AVAIL;
    info->repeats = 0;
    info->end += interval;
    for (uint64_t rest = missed - 1; rest > 0;) {
        const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(rest, HC_RUN16_MAX));
        if (Room(info) < Run_bytes(n))
            return false;
        Append_run(i, n);
        info->end += n * interval;
        rest -= n;
    }
    return true;
}

// Whether the page ends with the run code that `repeats` repeats imply (a working record rebuilt
// from damaged storage may say otherwise).
bool Run_code_at_end(const HIST_LDP_INFO* info, const uint8_t* s, uint32_t repeats)
{
    const int32_t n = info->length;
    if (repeats == 1)
        return n >= 1 && s[n - 1] == HC_REPEAT;
    if (repeats <= HC_RUN8_MAX)
        return n >= 2 && s[n - 2] == HC_RUN8;
    return n >= 3 && s[n - 3] == HC_RUN16;
}

// One more repeat of the last value: false when the page is full.  info and page: LDP index i's
// working record and current page.
bool Write_repeat(int32_t i, HIST_LDP_INFO* info, HIST_PAGE* page, uint32_t t)
{
    uint8_t* s = page->samples;
    uint16_t repeats = static_cast<uint16_t>(info->repeats + 1);
    if (repeats == 0 || (repeats > 1 && !Run_code_at_end(info, s, repeats - 1u)))
        repeats = 1;   // a run of 65535 is closed (or the page does not end with one): a new run
    if (repeats == 1) {
        if (Room(info) < 1)
            return false;
        Append(info, page, HC_REPEAT);
    } else if (repeats == 2) {
        if (Room(info) < 1)
            return false;
        --info->length;
        Lower_dirty(i, info->length);
        Append_run(i, 2);
    } else if (repeats <= HC_RUN8_MAX) {
        s[info->length - 1] = static_cast<uint8_t>(repeats);
        Lower_dirty(i, info->length - 1);
    } else if (repeats == HC_RUN8_MAX + 1) {
        if (Room(info) < 1)
            return false;
        info->length = static_cast<uint16_t>(info->length - 2);
        Lower_dirty(i, info->length);
        Append_run(i, repeats);
    } else {
        s[info->length - 2] = static_cast<uint8_t>(repeats >> 8);
        s[info->length - 1] = static_cast<uint8_t>(repeats);
        Lower_dirty(i, info->length - 2);
    }
    info->repeats = repeats;
    info->end = t;
    return true;
}
}

uint8_t Hist_put_value(int32_t i, int32_t v, uint8_t data_type)
{
    HIST_LDP_INFO* info = Hist_dram_info(i);
    const int32_t width = Hist_value_width(data_type);
    if (width == 0 || Room(info) < width)
        return 0;
    uint8_t* at = Hist_dram_page(i)->samples + info->length;
    Hist_write_abs(at, v, data_type);
    info->length = static_cast<uint16_t>(info->length + width);
    return at[0];
}

void Hist_put_mark(int32_t i, int32_t mark)
{
    if (Room(Hist_dram_info(i)) >= 1)
        Append(i, Hist_mark_byte(mark));
}

void Hist_page_start(int32_t i, int32_t v, uint8_t data_type, uint32_t t, uint16_t prev)
{
    v = Hist_coded_value(v, data_type);
    HIST_LDP_INFO* info = Hist_dram_info(i);
    *info = HIST_LDP_INFO{v, data_type, 0, t, t};
    Hist_journal_info_set(i + 1, prev, info);
    info->repeats = 0;
    HIST_PAGE* page = Hist_dram_page(i);
    std::memset(page, 0, sizeof *page);
    page->hdr = HIST_PAGE_HDR{Hist_ldp_stamp(i + 1), t, t, static_cast<uint16_t>(i + 1), prev};
    pv::hist_dram_dirty_idx(i) = 0;
    if (v < HIST_MARK_LIMIT) {
        Hist_put_mark(i, v);
        return;
    }
    const uint8_t first = Hist_put_value(i, v, data_type);
    // A first byte that reads as a repeat run, a prefix or a mark takes the prefix.
    if (first >= HC_RUN8 && first <= HC_SUSPENDED) {
        info->length = 0;
        Append(i, HC_ABSOLUTE);
        Hist_put_value(i, v, data_type);
    }
}

namespace {
// info and page: LDP index i's working record and current page, which never move.
void Store_in_page(int32_t i, HIST_LDP_INFO* info, HIST_PAGE* page, uint32_t t, int32_t v, uint8_t rate,
                   uint8_t data_type, int32_t deadband)
{
    const uint32_t interval = sample_rates[rate];
    v = Hist_coded_value(v, data_type);
    if (page->hdr.ldp != i + 1 || page->hdr.create_time != Hist_ldp_stamp(i + 1) || t <= page->hdr.start) {
        Hist_page_start(i, v, data_type, t, pv::hist_sram_previous_page(i));
        return;
    }
    if (t <= info->end && !Cut_page(i, t, rate, data_type, interval)) {
        Hist_page_start(i, v, data_type, t, pv::hist_sram_previous_page(i));
        return;
    }
    const uint64_t slots = (t - info->end) / interval;
    if (slots > 1) {
        if (!Write_missed(i, slots - 1, interval) || !Write_absolute(i, t, v, data_type))
            Hist_page_archive(i, t, v, data_type);
        return;
    }
    const int64_t delta = static_cast<int64_t>(v) - info->value;
    const int64_t size = std::llabs(delta);
    if (delta != 0 && (size >= deadband || v < HIST_MARK_LIMIT)) {
        if (size <= HC_DELTA_MAX && v >= HIST_MARK_LIMIT) {
            if (Room(info) < 1) {
                Hist_page_archive(i, t, v, data_type);
                return;
            }
            Append(info, page, static_cast<uint8_t>(static_cast<int8_t>(delta)));
            info->value = v;
            info->repeats = 0;
            info->end = t;
        } else if (!Write_absolute(i, t, v, data_type)) {
            Hist_page_archive(i, t, v, data_type);
        }
        return;
    }
    if (!Write_repeat(i, info, page, t))
        Hist_page_archive(i, t, v, data_type);
}
}

void Hist_store_sample(int32_t i, uint32_t t, int32_t v, uint8_t rate, uint8_t data_type,
                       int32_t deadband)
{
    if (i < 0 || i >= HIST_LDP_MAX || rate >= HIST_RATE_COUNT)
        return;
    HIST_LDP_INFO* info = Hist_dram_info(i);
    HIST_PAGE* page = Hist_dram_page(i);
    Store_in_page(i, info, page, t, v, rate, data_type, deadband);
    // The page header's end follows the working record's.
    page->hdr.end = info->end;
}

void Hist_page_archive(int32_t i, uint32_t t, int32_t v, uint8_t data_type)
{
    const int32_t last = HIST_ARC_BASE + max_flash_hist_pages;
    uint16_t& next = pv::hist_sram_next_pgnum();
    if (next > last || next < HIST_ARC_FIRST)
        next = HIST_ARC_FIRST;
    const int32_t first = next;
    int32_t p = first;
    uint16_t prev = pv::hist_sram_previous_page(i);
    for (int32_t attempt = 0; attempt < ARCHIVE_ATTEMPTS; ++attempt) {
        if (Hist_arcpage_put(Hist_dram_page(i), p) == HIST_PAGE_SIZE) {
            next = static_cast<uint16_t>(p >= last ? HIST_ARC_FIRST : p + 1);
            prev = static_cast<uint16_t>(p);
            break;
        }
        p = p >= last ? HIST_ARC_FIRST : p + 1;
        if (p == first)
            break;
    }
    int32_t slot = 0;
    while (slot < hist_new_page_count && hist_new_pages[slot].i != i)
        ++slot;
    if (slot == hist_new_page_count) {
        if (hist_new_page_count >= HIST_LDP_MAX)
            return;
        ++hist_new_page_count;
    }
    hist_new_pages[slot] = HIST_NEW_PAGE{static_cast<uint16_t>(i), prev, v, t, data_type};
}

void Hist_start_new_pages()
{
    for (int32_t k = 0; k < hist_new_page_count; ++k) {
        const HIST_NEW_PAGE& n = hist_new_pages[k];
        Hist_page_start(n.i, n.value, n.data_type, n.time, n.prev);
    }
    hist_new_page_count = 0;
}

void Hist_write_reset() { hist_new_page_count = 0; }

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "flash/histwrite", Hist_write_reset};
}
