// Sample coding of history pages: the width of absolute values by data type, the value a mark
// byte stands for, and the cursor that decodes a page sample by sample at any time.
//
// Samples lie on a grid: the page start, then one sample per interval.  Each byte sequence codes
// one or more samples (histdefs.h names the codes): a repeat, a delta of up to 124, a repeat run
// of n, an absolute value, or one of the three marks.  The first sample of a page is an absolute
// value without the 0x80 prefix, or a mark byte; a first value whose first byte lies in 0x7D-0x83
// takes the prefix.  The byte after the last sample is 0.
#pragma once
#include <cstdint>

#include "flash/histdefs.h"

// Bytes of an absolute value of the data type: 1 (type 0), 2 (1 to 3), 4 (4 and 15); 0 for a
// data type that cannot be decoded.
int32_t Hist_value_width(uint8_t data_type);

// The value a page would give back for v: marks (below -2,000,000,000) become the mark their
// code byte decodes to (every other value below the limit reads back as not available), and a
// number keeps the bits its data type's width keeps (unsigned 8 or 16 bits, signed 16 bits); a
// data type that cannot be decoded gives not available.  Inline: every sample is coded.
inline int32_t Hist_coded_value(int32_t v, uint8_t data_type)
{
    if (v < HIST_MARK_LIMIT)
        return v == HIST_SUSPENDED || v == HIST_OFFLINE ? v : HIST_NOT_AVAIL;
    switch (data_type) {
    case HIST_TYPE_BYTE:
        return v & 0xFF;
    case HIST_TYPE_WORD:
        return v & 0xFFFF;
    case HIST_TYPE_TENTHS16:
    case HIST_TYPE_TIME:
        return static_cast<int16_t>(static_cast<uint16_t>(v));
    case HIST_TYPE_INT:
    case HIST_TYPE_TENTHS32:
        return v;
    default:
        return HIST_NOT_AVAIL;   // a data type no page can hold
    }
}

// The code byte of a mark: 0x83 suspended, 0x82 offline, 0x81 for any other mark.
uint8_t Hist_mark_byte(int32_t mark);

// Big-endian absolute value of the width at p (the caller checks the bytes exist).
int32_t Hist_read_abs(const uint8_t* p, uint8_t data_type);
// Writes v big-endian at the data type's width; returns the bytes written (0 for a bad type).
int32_t Hist_write_abs(uint8_t* p, int32_t v, uint8_t data_type);

// The decoding cursor of one pass over one page.
struct HIST_CURSOR {
    const HIST_PAGE_HDR* header;   // start and end times
    const uint8_t* data;           // the 512 sample bytes
    int32_t value;                 // the sample at `time`
    uint32_t time;                 // time of the current sample
    uint32_t interval;             // seconds per sample
    uint32_t repeats_left;         // samples still covered by the last repeat code
    uint16_t rep_pos;              // position of the last repeat code byte
    uint16_t read_pos;             // position of the next byte
    uint8_t data_type;
};

// Positions the cursor on the page's first sample.  rate: index into sample_rates, or 255 to
// keep the cursor's interval; data_type: or 255 to keep the cursor's.
void Hist_cursor_init(HIST_CURSOR* c, const HIST_PAGE_HDR* header, const uint8_t* data,
                      uint8_t rate, uint8_t data_type);
// Moves the cursor (forward, or from the page start when `time` lies before it) so that its
// value is the sample that covers `time`: HIST_NO_DATA before the page start or in an empty
// page, HIST_NOT_AVAIL after its end.  Never reads outside the 512 bytes.
void Hist_cursor_seek(uint32_t time, HIST_CURSOR* c);

// The samples of a whole page (HIST_PAGE_SIZE bytes, its header behind the sample bytes) at the
// times first, first + step, ... (count of them), as a cursor at the rate index and data type
// gives them: what a display decodes from a page reply.  A rate outside 1 to 11 gives no data.
void Hist_decode_samples(const uint8_t* page, uint8_t rate, uint8_t data_type, uint32_t first, uint32_t step,
                         int32_t count, int32_t* out);
