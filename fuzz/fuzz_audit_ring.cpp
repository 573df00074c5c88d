// The audit trail's ring arrives from database files and from other units, so its readers take
// any 33,000 bytes: the walks end within one turn of the ring, every index they give lies in
// 1-3000 (or is 0), a page has at most 18 rows and no row read back is longer than 40 characters.
// An entry written over such a ring lands where the write position says, or at block 1 when that
// position is out of range.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Mmi/audit.h"
#include "db/changes/chg_audit.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "fuzz/fuzz_db_state.h"
#include "host/host_reset.h"

namespace {

constexpr size_t HEADER = 8;
constexpr int32_t ROWS = 24;
constexpr int32_t PAGE_ROWS_MAX = 18;

void Check_index(int32_t index)
{
    if (index < 0 || index > AUDIT_BLOCKS)
        std::abort();
}

uint16_t Word(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

void Read_everything(int32_t start)
{
    Check_index(Audit_next_entry(start));
    Check_index(Audit_prev_entry(start));
    Check_index(Audit_newest_entry());
    Check_index(Audit_oldest_entry());
    Check_index(Audit_current_entry());
    Check_index(Audit_find_number(static_cast<uint16_t>(start)));
    Audit_record_number(start);
    int32_t at = start;
    if (!Audit_next_chunk(&at))
        std::abort();
    Check_index(at);
    char rows[ROWS][AUDIT_LINE_SIZE];
    for (uint8_t lang = 0; lang <= LANG_COUNT; ++lang) {
        const int32_t n = Audit_entry_rows(start, lang, rows, ROWS);
        if (n < 0 || n > ROWS)
            std::abort();
        for (int32_t r = 0; r < n; ++r)
            if (strnlen(rows[r], AUDIT_LINE_SIZE) > AUDIT_COLUMNS)
                std::abort();
    }
    if (Audit_entry_lines(start) < 0)
        std::abort();
    for (bool forward : {true, false}) {
        at = start;
        const int32_t page = forward ? Audit_page_forward(&at) : Audit_page_backward(&at);
        if (page < 0 || page > PAGE_ROWS_MAX)
            std::abort();
        Check_index(at);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = false;
    if (!started) {
        Reset_all();
        fuzz_db::Start_defaults();
        fuzz_db::Snapshot();
        started = true;
    }
    fuzz_db::Restore();
    if (size < HEADER)
        return 0;
    pv::audt_next_bnum() = Word(data);
    pv::audt_is_wrapped() = data[2];
    pv::audt_view_bnum() = Word(data + 3);
    pv::audt_view_top() = data[5];
    const int32_t start = Word(data + 6) % (AUDIT_BLOCKS + 2);
    uint8_t* ring = pv::raw::audt_blocks(0);
    const size_t ring_size = static_cast<size_t>(AUDIT_BLOCKS) * AUDIT_BLOCK_SIZE;
    const size_t n = size - HEADER < ring_size ? size - HEADER : ring_size;
    std::memset(ring, 0, ring_size);
    std::memcpy(ring, data + HEADER, n);
    Read_everything(start);
    // An entry written over it, and the ring read again.
    Audit_text_entry("fuzz", "", "x", "", "");
    const int32_t next = pv::audt_next_bnum();
    if (next < 1 || next > AUDIT_BLOCKS)
        std::abort();
    Read_everything(start);
    return 0;
}
