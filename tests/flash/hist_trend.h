// The decoded samples of a logged data point's whole chain, from its current page back through
// the archive (time -> value), as the history's page finder and reader give them.
#pragma once
#include <cstdint>
#include <map>

#include "db_gen/pv.h"
#include "flash/histcode.h"
#include "flash/histdefs.h"
#include "flash/histread.h"

inline std::map<uint32_t, int32_t> Hist_trend_of(int32_t ldp)
{
    std::map<uint32_t, int32_t> out;
    const uint32_t interval = Hist_ldp_interval(ldp);
    HIST_PAGE buf{};
    int32_t found = Hist_page_find(&buf, HIST_PAGE_OF_REQUEST, ldp, 0, 0xFFFFFFFFu);
    while (found != 0 && interval != 0) {
        HIST_CURSOR c;
        Hist_cursor_init(&c, &buf.hdr, buf.samples, pv::hist_ldp_samp_rate(ldp - 1),
                         pv::hist_ldp_data_type(ldp - 1));
        for (uint32_t t = buf.hdr.start; t <= buf.hdr.end; t += interval) {
            Hist_cursor_seek(t, &c);
            out.emplace(t, c.value);
        }
        if (buf.hdr.start == 0)
            break;
        found = Hist_page_find(&buf, found, ldp, 0, buf.hdr.start - 1);
    }
    return out;
}
