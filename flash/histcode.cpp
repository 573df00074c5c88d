/*
 * Decodes pages of logged samples, stored as a first value followed by one code per sample or per
 * run of equal samples, and converts values and marks to and from their stored bytes. A cursor
 * holds the decoding state: the current sample's time and value, the next byte to read and the
 * repeats still owed by a run. Hist_cursor_init places it on the page's first sample, and
 * Hist_cursor_seek then moves it forward code by code, starting again from the first sample when
 * asked for an earlier time. Hist_decode_samples runs both over one page to fill an array at
 * evenly spaced times.
 */
#include "flash/histcode.h"

#include <cstring>

int32_t Hist_value_width(uint8_t data_type)
{
    switch (data_type) {
    case HIST_TYPE_BYTE:
        return 1;
    case HIST_TYPE_WORD:
    case HIST_TYPE_TENTHS16:
    case HIST_TYPE_TIME:
        return 2;
    case HIST_TYPE_INT:
    case HIST_TYPE_TENTHS32:
        return 4;
    default:
        return 0;
    }
}

// Any mark other than suspended or offline, HIST_NO_DATA included, is stored as not available, so
// it reads back as HIST_NOT_AVAIL.
uint8_t Hist_mark_byte(int32_t mark)
{
    if (mark == HIST_SUSPENDED)
        return HC_SUSPENDED;
    if (mark == HIST_OFFLINE)
        return HC_OFFLINE;
    return HC_NOT_AVAIL;
}

int32_t Hist_read_abs(const uint8_t* p, uint8_t data_type)
{
    switch (data_type) {
    case HIST_TYPE_BYTE:
        return p[0];
    case HIST_TYPE_WORD:
        return p[0] << 8 | p[1];
    case HIST_TYPE_TENTHS16:
    case HIST_TYPE_TIME:
        // The 16-bit cast restores the sign: bytes FF FE give -2 here but 65534 as HIST_TYPE_WORD.
        return static_cast<int16_t>(static_cast<uint16_t>(p[0] << 8 | p[1]));
    case HIST_TYPE_INT:
    case HIST_TYPE_TENTHS32:
        return static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 24 |
                                    static_cast<uint32_t>(p[1]) << 16 |
                                    static_cast<uint32_t>(p[2]) << 8 | p[3]);
    default:
        return HIST_NO_DATA;
    }
}

// Writes the high byte first, as Hist_read_abs expects, and returns the bytes used. Bits above the
// type's width are dropped, so 300 as HIST_TYPE_BYTE is stored as 44; an unknown type writes
// nothing and returns 0.
int32_t Hist_write_abs(uint8_t* p, int32_t v, uint8_t data_type)
{
    const uint32_t u = static_cast<uint32_t>(v);
    const int32_t width = Hist_value_width(data_type);
    for (int32_t k = 0; k < width; ++k)
        p[k] = static_cast<uint8_t>(u >> (8 * (width - 1 - k)));
    return width;
}

namespace {
int32_t Mark_of_byte(uint8_t b)
{
    return b == HC_SUSPENDED ? HIST_SUSPENDED : b == HC_OFFLINE ? HIST_OFFLINE : HIST_NOT_AVAIL;
}

// Unsigned count of `bytes` bytes (1, 2 or 4) at the read position; false when they run past
// the page.
bool Read_count(HIST_CURSOR* c, int32_t bytes, uint32_t* n)
{
    if (c->read_pos + bytes > HIST_PAGE_DATA)
        return false;
    uint32_t v = 0;
    for (int32_t k = 0; k < bytes; ++k)
        v = v << 8 | c->data[c->read_pos + k];
    c->read_pos = static_cast<uint16_t>(c->read_pos + bytes);
    *n = v;
    return true;
}

// Applies the next code byte; false when the page ends inside it (the value is then no data).
bool Apply_code(HIST_CURSOR* c)
{
    const uint16_t at = c->read_pos;
    // Read without a bounds check: the caller must have made sure that read_pos is below
    // HIST_PAGE_DATA.
    const uint8_t b = c->data[c->read_pos++];
    if (b == HC_REPEAT)
        return true;
    if (b <= HC_DELTA_MAX || b >= 0x84) {
        // The code byte is itself the signed difference: 0xFF is -1 and 0x84 is -124. The sum is
        // formed unsigned so that an overflow wraps instead of being undefined.
        const int32_t delta = static_cast<int8_t>(b);
        c->value = static_cast<int32_t>(static_cast<uint32_t>(c->value) + static_cast<uint32_t>(delta));
        return true;
    }
    if (b == HC_RUN8 || b == HC_RUN16 || b == HC_RUN32) {
        uint32_t n = 0;
        if (!Read_count(c, b == HC_RUN8 ? 1 : b == HC_RUN16 ? 2 : 4, &n))
            return false;
        // The code's first sample is the one being read; a count of 0 stands for that one alone.
        c->repeats_left = n > 0 ? n - 1 : 0;
        c->rep_pos = at;
        return true;
    }
    if (b == HC_ABSOLUTE) {
        const int32_t width = Hist_value_width(c->data_type);
        if (width == 0 || c->read_pos + width > HIST_PAGE_DATA)
            return false;
        c->value = Hist_read_abs(c->data + c->read_pos, c->data_type);
        c->read_pos = static_cast<uint16_t>(c->read_pos + width);
        return true;
    }
    c->value = Mark_of_byte(b);
    return true;
}
}

// HIST_KEEP leaves the cursor's interval or data type as it was, which lets a seek rewind without
// knowing them; the first call on a new cursor must therefore give both.
void Hist_cursor_init(HIST_CURSOR* c, const HIST_PAGE_HDR* header, const uint8_t* data,
                      uint8_t rate, uint8_t data_type)
{
    c->header = header;
    c->data = data;
    c->time = header->start;
    c->repeats_left = 0;
    c->rep_pos = 0;
    if (rate != HIST_KEEP)
        c->interval = rate < HIST_RATE_COUNT ? sample_rates[rate] : 0;
    if (data_type != HIST_KEEP)
        c->data_type = data_type;
    const int32_t width = Hist_value_width(c->data_type);
    const uint8_t first = data[0];
    if (width == 0) {
        c->value = HIST_NO_DATA;
        c->read_pos = HIST_PAGE_DATA;
    } else if (first == HC_ABSOLUTE) {
        c->value = Hist_read_abs(data + 1, c->data_type);
        c->read_pos = static_cast<uint16_t>(1 + width);
    } else if (first >= HC_NOT_AVAIL && first <= HC_SUSPENDED) {
        c->value = Mark_of_byte(first);
        c->read_pos = 1;
    } else {
        c->value = Hist_read_abs(data, c->data_type);
        c->read_pos = static_cast<uint16_t>(width);
    }
}

void Hist_cursor_seek(uint32_t time, HIST_CURSOR* c)
{
    const uint32_t end = c->header->end;
    if (end == 0 || time < c->header->start) {
        c->value = HIST_NO_DATA;
        return;
    }
    // HIST_NO_DATA also tells that the cursor may have stopped inside a broken code, so decoding
    // restarts from the first sample rather than going on from there.
    if (time < c->time || c->value == HIST_NO_DATA) {
        Hist_cursor_init(c, c->header, c->data, HIST_KEEP, HIST_KEEP);
        if (c->value == HIST_NO_DATA)
            return;
    }
    // An interval of 0 would divide by zero below or never advance the time.
    if (c->interval == 0) {
        c->value = HIST_NO_DATA;
        return;
    }
    const uint64_t interval = c->interval;
    // The last grid time that a sample at or before `time` can start from.
    const int64_t target = static_cast<int64_t>(time) - static_cast<int64_t>(interval);
    // Stops on the last sample at or before `time`. With start 1000, interval 60 and time 1150 the
    // target is 1090: the cursor moves to 1060, then to 1120, which is past the target, and that
    // sample's value holds for 1150.
    while (static_cast<int64_t>(c->time) <= target) {
        const uint64_t gap = static_cast<uint64_t>(target - c->time);
        if (c->repeats_left > 0) {
            // A reader stepping through the page moves one sample at a time: no division then.
            uint64_t k = gap < interval ? 1 : gap / interval + 1;
            if (k > c->repeats_left)
                k = c->repeats_left;
            c->time = static_cast<uint32_t>(c->time + k * interval);
            c->repeats_left = static_cast<uint32_t>(c->repeats_left - k);
            continue;
        }
        // Kept in 64 bits so that a time near the 32-bit limit does not wrap and pass the end
        // test.
        const uint64_t next = c->time + interval;
        if (time > end && next > end) {
            c->value = HIST_NOT_AVAIL;
            // The time moves past the page's end along with the mark, so a later seek to a time
            // within the page is seen as a step back and rewinds.
            c->time = static_cast<uint32_t>(c->time + (gap / interval + 1) * interval);
            return;
        }
        c->time = static_cast<uint32_t>(next);
        if (c->read_pos >= HIST_PAGE_DATA || !Apply_code(c)) {
            c->value = HIST_NO_DATA;
            return;
        }
    }
}

void Hist_decode_samples(const uint8_t* page, uint8_t rate, uint8_t data_type, uint32_t first, uint32_t step,
                         int32_t count, int32_t* out)
{
    if (Hist_rate_seconds(rate) == 0) {
        for (int32_t k = 0; k < count; ++k)
            out[k] = HIST_NO_DATA;
        return;
    }
    HIST_PAGE_HDR header;
    // The header lies directly behind the data bytes; copying it avoids relying on the page's
    // alignment.
    std::memcpy(&header, page + HIST_PAGE_DATA, sizeof header);
    HIST_CURSOR c;
    Hist_cursor_init(&c, &header, page, rate, data_type);
    for (int32_t k = 0; k < count; ++k) {
        // One cursor serves all the samples, so ascending times decode the page in a single pass.
        Hist_cursor_seek(first + static_cast<uint32_t>(k) * step, &c);
        out[k] = c.value;
    }
}
