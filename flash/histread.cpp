/*
 * Reads the logged samples of an LDP and answers page and statistics requests inside the message
 * buffer that brought them. Each LDP has a current page in memory, and the prev links lead from it
 * to ever older archive pages. Hist_page_find walks that chain to the page holding a given time;
 * Hist_page_fetch and Hist_stats_fetch call it repeatedly, from the newest page back. A page
 * counts as the LDP's own when both its number and its creation stamp match, and this is tested at
 * each step because archive pages get reused.
 */
#include "flash/histread.h"

#include "db_gen/pv.h"
#include "flash/histcode.h"
#include "flash/histfiles.h"

#include <algorithm>
#include <cstring>

namespace {
// Samples of a re-coded page by data type: 2, 3 and 5 bytes each.
constexpr int32_t RECODE_CAP_BYTE = 256;
// Each size is one code byte plus the value: 170 samples of 3 bytes and 102 of 5 bytes both take
// 510 bytes.
constexpr int32_t RECODE_CAP_WORD = 170;
constexpr int32_t RECODE_CAP_INT = 102;
constexpr int32_t SECONDS_PER_MINUTE = 60;
constexpr int32_t SHARE_SCALE = 1000;

int32_t Last_archive_page() { return HIST_ARC_BASE + max_flash_hist_pages; }

bool Is_archive_page(int32_t page) { return page >= HIST_ARC_FIRST && page <= Last_archive_page(); }

void Empty_page(HIST_PAGE* out, int32_t ldp)
{
    // The header carries the LDP's number and stamp but start and end 0, so callers take it for
    // the LDP's own page without samples. The sample bytes are left as they are.
    out->hdr = HIST_PAGE_HDR{Hist_ldp_stamp(ldp), 0, 0, static_cast<uint16_t>(ldp), 0};
}

bool Owned(const HIST_PAGE_HDR& h, int32_t ldp)
{
    // The number alone isn't enough, as a page left from another definition of the same LDP has a
    // different stamp. Excluding 0 keeps a cleared header from counting as owned.
    return h.ldp == ldp && ldp != 0 && h.create_time == Hist_ldp_stamp(ldp);
}

// A raw page reply: the request time in the first field, the rate and status bytes in place of
// the previous page.
void Raw_reply(HIST_PAGE* page, const HIST_REQUEST& r, uint8_t rate, uint8_t status)
{
    // The request structure is laid over the page header, so start, end and ldp must stay at the
    // same offsets in both.
    HIST_REQUEST h{r.request_time, page->hdr.start, page->hdr.end, page->hdr.ldp, rate, status};
    std::memcpy(&page->hdr, &h, sizeof h);
}

void Header_reply(HIST_PAGE* page, const HIST_REQUEST& r, uint8_t status)
{
    HIST_REQUEST h = r;
    h.status = status;
    std::memcpy(&page->hdr, &h, sizeof h);
}

uint8_t Status_by_prev(const HIST_PAGE_HDR& h)
{
    // Judges by the link alone; whether the older page still belongs to the LDP is found out when
    // the chain is followed.
    return h.prev == 0 || h.prev > Last_archive_page() ? HIST_STATUS_OLDEST : HIST_STATUS_OLDER;
}

uint32_t Earliest(uint32_t begin, uint32_t interval)
{
    // With begin 1000 and an interval of 60 this is 941, so a page that ended up to 59 seconds
    // before the span still counts. The first case keeps the unsigned difference from wrapping
    // below zero.
    return begin < interval ? 1 : begin - interval + 1;
}

// Writes the samples oldest first, each an absolute value or a mark; the first without a prefix
// unless its first byte would read as a code.
void Write_recoded(uint8_t* out, const int32_t* samples, int32_t count, uint8_t data_type)
{
    std::memset(out, 0, HIST_PAGE_DATA);
    const int32_t width = Hist_value_width(data_type);
    int32_t pos = 0;
    // Room for a code byte and a whole value is required before each sample, so none is written in
    // part.
    for (int32_t k = 0; k < count && pos + width + 1 <= HIST_PAGE_DATA; ++k) {
        const int32_t v = samples[k];
        // Values below the limit are marks, not measurements, and take a single code byte.
        if (v < HIST_MARK_LIMIT) {
            out[pos++] = Hist_mark_byte(v);
            continue;
        }
        uint8_t bytes[4];
        Hist_write_abs(bytes, v, data_type);
        if (k > 0 || (bytes[0] >= HC_RUN8 && bytes[0] <= HC_SUSPENDED))
            out[pos++] = HC_ABSOLUTE;
        std::memcpy(out + pos, bytes, static_cast<size_t>(width));
        pos += width;
    }
}

// Statistics of one span.
struct STATS {
    int64_t count = 0;        // samples that are numbers
    int64_t nonzero = 0;
    int64_t sum = 0;
    int32_t min = 0;
    int32_t max = 0;
    int64_t switch_ons = 0;
    bool have_first = false;   // first and last numbers of the span, in time order
    int32_t first = 0;
    int32_t last = 0;

    // Takes a value that repeats times in a row. Since it doesn't change within the run, at most
    // one switch-on is counted: 0 five times and then 1 three times gives count 8, nonzero 3 and
    // one switch-on.
    void Add(int32_t v, int64_t times)
    {
        if (count == 0) {
            min = max = v;
        } else {
            min = std::min(min, v);
            max = std::max(max, v);
        }
        // The first number has no predecessor here, so it can't count as a switch-on;
        // Hist_stats_fetch settles that with the neighbouring page.
        if (!have_first) {
            have_first = true;
            first = v;
        } else if (last == 0 && v != 0) {
            ++switch_ons;
        }
        last = v;
        count += times;
        sum += static_cast<int64_t>(v) * times;
        if (v != 0)
            nonzero += times;
    }
};

// Adds the samples of the page at times t, t - r, ... down to `from` (at most its end).
void Page_stats(const HIST_PAGE* page, uint8_t rate, uint8_t data_type, uint32_t from, int64_t t,
                int32_t scale, STATS* s)
{
    const uint32_t r = sample_rates[rate];
    const int64_t end = page->hdr.end;
    // Steps back in whole intervals so that the sample times keep their grid: with end 1000, t
    // 1130 and a rate of 60 it goes back three steps to 950.
    if (t > end)
        t -= (t - end + r - 1) / r * r;
    if (t < from)
        return;
    // From t = 950 and from = 700 this is 950 - 4 x 60 = 710. The samples are then read forward in
    // time.
    int64_t x = t - (t - from) / r * r;   // the oldest sample time of the span
    HIST_CURSOR c;
    Hist_cursor_init(&c, &page->hdr, page->samples, rate, data_type);
    while (x <= t) {
        Hist_cursor_seek(static_cast<uint32_t>(x), &c);
        if (c.value == HIST_NO_DATA)
            break;   // the page's codes end before its end time: nothing more to read
        // The samples a repeat run still covers are all the same: take them at once.
        const int64_t same = 1 + std::min<int64_t>(c.repeats_left, (t - x) / r);
        // Marks are left out of the statistics, but the time below still moves past them. The
        // scaled value is clamped because the product may not fit 32 bits.
        if (c.value >= HIST_MARK_LIMIT)
            s->Add(static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(c.value) * scale, INT32_MIN, INT32_MAX)),
                   same);
        x += same * r;
    }
}

}

void Hist_header_get(HIST_PAGE_HDR* out, int32_t page, int32_t ldp)
{
    HIST_PAGE_HDR h{};
    if (Hist_ldp_valid(ldp) && page == ldp)
        h = Hist_dram_page(ldp - 1)->hdr;
    else if (Is_archive_page(page))
        Hist_archead_get(&h, page);
    // Whatever was read, a header that isn't the LDP's own is returned cleared, so its ldp of 0
    // tells the caller there is no such page.
    if (!Owned(h, ldp))
        h = HIST_PAGE_HDR{};
    *out = h;
}

void Hist_page_get(HIST_PAGE* out, int32_t page, int32_t ldp)
{
    if (Hist_ldp_valid(ldp) && page == ldp) {
        *out = *Hist_dram_page(ldp - 1);
        return;
    }
    // The header is checked before the whole page is read, and the page's own header once more
    // afterwards, because the archive page may have been rewritten in between.
    HIST_PAGE_HDR h;
    Hist_header_get(&h, page, ldp);
    if (Is_archive_page(page) && Owned(h, ldp) && Hist_arcpage_get(out, page) == HIST_PAGE_SIZE &&
        Owned(out->hdr, ldp))
        return;
    Empty_page(out, ldp);
}

// Returns the number of the newest page that starts at or before to, or 0 when there is none. On 0
// the buffer still tells why: ldp 0 means the request was not acceptable, otherwise it holds an
// empty page or the last one reached.
int32_t Hist_page_find(HIST_PAGE* buf, int32_t page, int32_t ldp, uint32_t from, uint32_t to)
{
    const uint32_t stamp = Hist_ldp_stamp(ldp);
    if (stamp == 0 ||
        (page != HIST_PAGE_OF_REQUEST && (page > Last_archive_page() || (page < HIST_ARC_FIRST && page != ldp)))) {
        buf->hdr.ldp = 0;
        return 0;
    }
    HIST_PAGE_HDR h;
    int32_t current;
    if (page == HIST_PAGE_OF_REQUEST) {
        h = Hist_dram_page(ldp - 1)->hdr;
        if (!Owned(h, ldp)) {
            Empty_page(buf, ldp);
            return 0;
        }
        current = ldp;
    } else {
        // When the search continues, the buffer normally still holds the page found last, so its
        // header serves without another read. The caller must therefore pass that same buffer and
        // page number.
        if (Owned(buf->hdr, ldp))
            h = buf->hdr;
        else
            Hist_header_get(&h, page, ldp);
        if (!Owned(h, ldp)) {
            buf->hdr.ldp = 0;
            return 0;
        }
        current = page;
    }
    // Even the page the search starts from ends before the span, and older ones end earlier still.
    if (h.end < from) {
        Hist_page_get(buf, current, ldp);
        return 0;
    }
    // With pages starting at 900, 500 and 100 and to = 450, the walk stops at the page starting at
    // 100. Each older page must start earlier than the one before, which also keeps a damaged
    // chain from looping forever.
    while (to < h.start) {
        const int32_t prev = h.prev;
        HIST_PAGE_HDR older{};
        if (Hist_ldp_valid(prev))
            older = Hist_dram_page(prev - 1)->hdr;
        else if (Is_archive_page(prev))
            Hist_archead_get(&older, prev);
        // The chain ends, leaves the LDP, or the archive wrapped over it.
        if (prev == 0 || !Owned(older, ldp) || older.start >= h.start) {
            Hist_page_get(buf, current, ldp);
            return 0;
        }
        h = older;
        current = prev;
    }
    Hist_page_get(buf, current, ldp);
    return current;
}

void Hist_page_fetch(MSG_BUF* msg, int32_t max_samples)
{
    HIST_REQUEST r;
    uint32_t stamp;
    // Request and stamp are copied out first, because the reply is built over them in the same
    // payload.
    std::memcpy(&r, msg->payload, sizeof r);
    std::memcpy(&stamp, msg->payload + sizeof r, sizeof stamp);
    msg->length = HIST_PAGE_SIZE;
    msg->command = CMD_WRITE;
    HIST_PAGE* buf = reinterpret_cast<HIST_PAGE*>(msg->payload);
    std::memset(buf, 0, sizeof *buf);
    const int32_t ldp = r.ldp;
    if (!Hist_ldp_valid(ldp) || stamp != Hist_ldp_stamp(ldp) || stamp == 0) {
        Header_reply(buf, r, HIST_STATUS_REFUSED);
        return;
    }
    const uint8_t own_rate = pv::hist_ldp_samp_rate(ldp - 1);
    const uint8_t data_type = pv::hist_ldp_data_type(ldp - 1);
    const uint32_t earliest = Earliest(r.begin, Hist_ldp_interval(ldp));
    int32_t found = Hist_page_find(buf, HIST_PAGE_OF_REQUEST, ldp, earliest, r.end);
    if (found == 0) {
        // The LDP is valid but has nothing in the span; its page is still sent, with a status that
        // tells whether asking further back makes sense.
        if (buf->hdr.ldp == ldp)
            Raw_reply(buf, r, own_rate,
                      buf->hdr.end == 0 || earliest <= buf->hdr.end ? HIST_STATUS_OLDEST : HIST_STATUS_OLDER);
        else
            Header_reply(buf, r, HIST_STATUS_REFUSED);
        return;
    }
    const uint8_t status = Status_by_prev(buf->hdr);
    // One page covers the span, or there is nothing older to add, so the page goes out as stored
    // and at its own rate.
    if (status == HIST_STATUS_OLDEST || buf->hdr.start <= r.begin) {
        Raw_reply(buf, r, own_rate, status);
        return;
    }
    // The span reaches into older pages: a page of absolute samples at the display rate.
    const int32_t width = Hist_value_width(data_type);
    int32_t cap = width == 1 ? RECODE_CAP_BYTE : width == 2 ? RECODE_CAP_WORD : RECODE_CAP_INT;
    cap = std::min({cap, max_samples, HIST_SAMPLES_WEB});
    // The rate is tested before it indexes the table and divides. The last test refuses a span
    // that needs more samples than fit: 600 seconds at 60 need 11, so a cap of 10 is refused. It
    // also keeps the samples within the array below.
    if (r.rate == 0 || r.rate >= HIST_RATE_COUNT || r.end < r.begin ||
        static_cast<uint32_t>(std::max(cap, 0)) <= (r.end - r.begin) / sample_rates[r.rate]) {
        Header_reply(buf, r, HIST_STATUS_REFUSED);
        return;
    }
    const uint32_t d = sample_rates[r.rate];
    const int32_t needed = static_cast<int32_t>((r.end - r.begin) / d) + 1;
    int32_t samples[HIST_SAMPLES_WEB];
    int32_t count = 0;
    int64_t t = r.end;
    bool ran_out = false;
    for (;;) {
        if (buf->hdr.ldp != ldp) {
            ran_out = true;
            break;
        }
        const int64_t start = buf->hdr.start;
        if (t >= start) {
            // Samples are filled in from the end of the array. With 11 needed, a step of 100, t =
            // 1000 and a page starting at 650, k is 4: the times 700 to 1000 go into places 7 to
            // 10, and t moves on to 600.
            const int32_t k = static_cast<int32_t>(std::min<int64_t>((t - start) / d + 1, needed - count));
            HIST_CURSOR c;
            Hist_cursor_init(&c, &buf->hdr, buf->samples, own_rate, data_type);
            for (int32_t j = 0; j < k; ++j) {
                // Once the page's codes run out every later sample of it is no data as well.
                if (j == 0 || c.value != HIST_NO_DATA)
                    Hist_cursor_seek(static_cast<uint32_t>(t - static_cast<int64_t>(k - 1 - j) * d), &c);
                samples[needed - count - k + j] = c.value;
            }
            count += k;
            t -= static_cast<int64_t>(k) * d;
        }
        if (count >= needed || t < r.begin)
            break;
        // The lower limit 0 lets any older page qualify; the loop itself watches the start of the
        // span.
        found = Hist_page_find(buf, found, ldp, 0, static_cast<uint32_t>(t));
        if (found == 0) {
            ran_out = true;
            break;
        }
    }
    if (count == 0) {
        if (buf->hdr.ldp != ldp) {
            Empty_page(buf, ldp);
            Raw_reply(buf, r, own_rate, HIST_STATUS_OLDEST);
        } else {
            Raw_reply(buf, r, own_rate, Status_by_prev(buf->hdr));
        }
        return;
    }
    // If the chain ended early, the places before needed - count were never filled, so writing
    // starts behind them and the reply's start time is computed from count.
    Write_recoded(buf->samples, samples + (needed - count), count, data_type);
    HIST_REQUEST h{r.request_time, static_cast<uint32_t>(r.end - static_cast<int64_t>(count - 1) * d), r.end,
                   static_cast<uint16_t>(ldp), r.rate, ran_out ? HIST_STATUS_OLDEST : HIST_STATUS_OLDER};
    std::memcpy(&buf->hdr, &h, sizeof h);
}

void Hist_stats_fetch(MSG_BUF* msg)
{
    HIST_REQUEST r;
    uint32_t stamp;
    std::memcpy(&r, msg->payload, sizeof r);
    std::memcpy(&stamp, msg->payload + sizeof r, sizeof stamp);
    msg->length = HIST_STATS_LENGTH;
    msg->command = CMD_WRITE;
    int32_t values[3] = {0, 0, 0};
    // The reply stays a refusal with zeros unless the request passes the checks below.
    uint8_t status = HIST_STATUS_REFUSED;
    const int32_t ldp = r.ldp;
    if (Hist_ldp_valid(ldp) && stamp == Hist_ldp_stamp(ldp) && stamp != 0) {
        HIST_PAGE* buf = reinterpret_cast<HIST_PAGE*>(msg->payload);
        std::memset(buf, 0, sizeof *buf);
        const uint8_t rate = pv::hist_ldp_samp_rate(ldp - 1);
        const uint8_t data_type = pv::hist_ldp_data_type(ldp - 1);
        const uint32_t interval = Hist_ldp_interval(ldp);
        // An interval of 0 is caught here because the walk divides by it.
        int32_t found = interval == 0 ? 0
                                      : Hist_page_find(buf, HIST_PAGE_OF_REQUEST, ldp,
                                                       Earliest(r.begin, interval), r.end);
        if (found == 0) {
            if (buf->hdr.ldp == ldp && interval != 0) {
                values[0] = values[1] = values[2] = HIST_NO_DATA;
                status = HIST_STATUS_OLDEST;
            }
        } else {
            const bool digital = pv::hist_ldp_node_type(ldp - 1) <= BDPT_KIND_DIGITAL_LAST;   // on/off values
            const int32_t scale = digital ? 1 : Hist_sensor_scale(ldp);
            // Pages are walked from the newest back; each page's span is summed on its own and
            // joined to the newer spans, so that switch-ons across page borders count.
            STATS total;
            bool have_newer = false;
            int32_t newer_first = 0;
            int64_t t = r.end;
            bool ran_out = false;
            for (;;) {
                if (buf->hdr.ldp != ldp) {
                    ran_out = true;
                    break;
                }
                const uint32_t from = std::max(buf->hdr.start, r.begin);
                if (t >= from) {
                    STATS page;
                    Page_stats(buf, rate, data_type, from, t, scale, &page);
                    // Moves t to the first grid time before this page's span: from 950 with from =
                    // 700 and an interval of 60 it goes back five steps to 650.
                    t -= ((t - from) / interval + 1) * interval;
                    if (page.count > 0) {
                        if (total.count == 0) {
                            total.min = page.min;
                            total.max = page.max;
                        } else {
                            total.min = std::min(total.min, page.min);
                            total.max = std::max(total.max, page.max);
                        }
                        total.count += page.count;
                        total.nonzero += page.nonzero;
                        total.sum += page.sum;
                        total.switch_ons += page.switch_ons;
                        // Pages come newest first, so this page's last number is followed in time
                        // by newer_first; 0 followed by a nonzero value is a switch-on at the
                        // border. Pages without numbers are passed over and keep the older
                        // comparison value.
                        if (have_newer && page.last == 0 && newer_first != 0)
                            ++total.switch_ons;
                        have_newer = true;
                        newer_first = page.first;
                    }
                }
                if (t < r.begin || t < 0)
                    break;
                found = Hist_page_find(buf, found, ldp, 0, static_cast<uint32_t>(t));
                if (found == 0) {
                    ran_out = true;
                    break;
                }
            }
            status = ran_out ? HIST_STATUS_OLDEST : HIST_STATUS_OLDER;
            if (digital) {
                // Nonzero samples times the interval, in minutes: 90 samples at 60 seconds are 90
                // minutes.
                values[0] = static_cast<int32_t>(total.nonzero * interval / SECONDS_PER_MINUTE);
                // The share is in thousandths, so 25 nonzero samples of 200 give 125.
                values[1] = total.count > 0 ? static_cast<int32_t>(total.nonzero * SHARE_SCALE / total.count) : 0;
                values[2] = static_cast<int32_t>(total.switch_ons);
            } else if (total.count > 0) {
                values[0] = total.min;
                values[1] = total.max;
                // The mean is cut toward zero, not rounded.
                values[2] = static_cast<int32_t>(total.sum / total.count);
            }
        }
    }
    // Written last, because until here the payload served as the page buffer.
    HIST_REQUEST h = r;
    h.status = status;
    std::memcpy(msg->payload, &h, sizeof h);
    std::memcpy(msg->payload + sizeof h, values, sizeof values);
}
