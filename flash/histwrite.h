// The sample writer: codes each sample of a logged data point into its current page, starts
// pages and moves full ones into the archive.
//
// A steady value costs nothing more than a rewritten repeat count (a run of up to 65,535 repeats
// takes three bytes); a change of less than 125 units one byte; anything else 0x80 and the value.
// A change below the deadband (5 tenths for values in tenths) is a repeat and keeps the reference.
// Every value is coded as the page gives it back: the reference of the next delta is always the
// value a reader decodes.
#pragma once
#include <cstdint>

#include "flash/histdefs.h"

// Writes one sample of LDP index i (0-599) at time t.
void Hist_store_sample(int32_t i, uint32_t t, int32_t v, uint8_t rate, uint8_t data_type,
                       int32_t deadband);
// Starts a new current page with its first value.
void Hist_page_start(int32_t i, int32_t v, uint8_t data_type, uint32_t t, uint16_t prev);
// Moves the full current page into the archive and queues the new page that starts at t with v.
void Hist_page_archive(int32_t i, uint32_t t, int32_t v, uint8_t data_type);
// Appends v big-endian at the data type's width: the first byte written.
uint8_t Hist_put_value(int32_t i, int32_t v, uint8_t data_type);
// Appends the code byte of a mark.
void Hist_put_mark(int32_t i, int32_t mark);

// Pages queued by Hist_page_archive during a sampling pass.
struct HIST_NEW_PAGE {
    uint16_t i;
    uint16_t prev;
    int32_t value;
    uint32_t time;
    uint8_t data_type;
};
extern HIST_NEW_PAGE hist_new_pages[HIST_LDP_MAX];
extern int32_t hist_new_page_count;
// Starts the queued pages in queue order and empties the queue.
void Hist_start_new_pages();

// Back to the start-up state (program start and tests).
void Hist_write_reset();
