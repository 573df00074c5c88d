// History pages come from the archive files and from other units: decode any page at every time
// of its span, forward and backward, and answer page and statistics requests over it as the
// current page of an LDP.  Nothing may read or write outside the page or the message.
#include "db/startup/dbreset.h"
#include "db/parmdef.h"
#include "db_gen/pv.h"
#include "flash/histcode.h"
#include "flash/histfiles.h"
#include "flash/histread.h"
#include "host/host_console.h"
#include "kernel/kernel.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {
constexpr uint32_t SEEKS_MAX = 2048;   // grid times decoded per input
// Input: start, end (4 bytes each), rate, data type, request begin and end (4 each), display
// rate, then the 512 sample bytes.
constexpr size_t HEAD = 4 + 4 + 1 + 1 + 4 + 4 + 1;

uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

void Quiet(std::string_view, void*) {}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = false;
    if (!started) {
        Host_set_console_sink(Quiet, nullptr);
        Kernel_vars_reset();
        Os_buffer_reset();
        for (int32_t row = 0; row < PARM_DEF_COUNT; ++row)
            Db_set_row_default(row, DB_RESET_PLAIN);
        Hist_archive_limit_set();
        started = true;
    }
    if (size < HEAD)
        return 0;
    HIST_PAGE page{};
    std::memcpy(page.samples, data + HEAD, size - HEAD < HIST_PAGE_DATA ? size - HEAD : HIST_PAGE_DATA);
    page.hdr = HIST_PAGE_HDR{1, U32(data), U32(data + 4), 1, 0};
    const uint8_t rate = data[8] % 13;   // 12 lies outside the rate table
    const uint8_t type = data[9] % 17;

    HIST_CURSOR c;
    Hist_cursor_init(&c, &page.hdr, page.samples, rate, type);
    if (c.read_pos > HIST_PAGE_DATA)
        std::abort();
    const uint32_t step = rate >= 1 && rate <= 11 ? sample_rates[rate] : 5;
    uint64_t t = page.hdr.start > 0 ? page.hdr.start - 1 : 0;
    for (uint32_t k = 0; k < SEEKS_MAX && t <= UINT32_MAX; ++k, t += step) {
        Hist_cursor_seek(static_cast<uint32_t>(t), &c);
        if (c.read_pos > HIST_PAGE_DATA || c.rep_pos >= HIST_PAGE_DATA)
            std::abort();
        // Past the page's end, or past the codes it holds (every later seek starts again from
        // the first code and gives the same): nothing new to read.
        if (t > static_cast<uint64_t>(page.hdr.end) + step || (c.value == HIST_NO_DATA && t >= page.hdr.start))
            break;
    }
    for (uint32_t k = 0; k < 16; ++k)
        Hist_cursor_seek(page.hdr.start + (k * 7919u) % (SEEKS_MAX * step), &c);

    // The page as LDP 1's current page, asked for by a request of the input.
    pv::set::hist_ldp_create_time(0, 1);
    pv::set::hist_ldp_samp_rate(0, rate);
    pv::set::hist_ldp_data_type(0, type);
    pv::set::hist_ldp_node_type(0, data[9] >> 4 ? BDPT_KIND_INVALID : BDPT_KIND_RO);
    pv::set::hist_ldp_param_num(0, anlg_current_value);
    *Hist_dram_page(0) = page;
    for (uint16_t code : {HIST_PAGE_REQUEST, HIST_STATS_REQUEST}) {
        MSG_BUF* m = nullptr;
        if (!Get_buffer(POOL_TASK, &m))
            std::abort();
        const HIST_REQUEST r{7, U32(data + 10), U32(data + 14), 1, data[18], 1};
        const uint32_t stamp = 1;
        std::memcpy(m->payload, &r, sizeof r);
        std::memcpy(m->payload + sizeof r, &stamp, sizeof stamp);
        m->code = code;
        m->length = HIST_REQUEST_LENGTH;
        if (code == HIST_PAGE_REQUEST)
            Hist_page_fetch(m, HIST_SAMPLES_WEB);
        else
            Hist_stats_fetch(m);
        if (m->length > MSG_PAYLOAD_MAX)
            std::abort();
        Release_buffer(m, 0);
    }
    if (os_buffers_out != 0)
        std::abort();
    return 0;
}
