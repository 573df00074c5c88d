/*
 * Builds and classifies the blocks of the audit ring and moves the ring on after each block
 * written. A writer makes a head with the next record number and puts it into the ring; that put
 * runs the change action, which clears the following block, records the new position and then
 * calls the display hook.
 */
#include "db/changes/chg_audit.h"

#include <cstring>

#include "db/dbheap.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"

namespace {
constexpr uint16_t RECORD_NUMBER_LAST = 0xFFFF;
constexpr int32_t HEAD_MARK_BYTES = 4;
constexpr int32_t HOUR_DIVISOR = 100;
constexpr int32_t CENTURY = 100;

void (*ring_written_hook)() = nullptr;

// No display installed.
void Chg_audit_reset() { ring_written_hook = nullptr; }
const RESET_REGISTRATION reset_entry{RESET_RANK_DB, "db/changes/chg_audit", Chg_audit_reset};

bool First_bytes_zero(const uint8_t* block)
{
    for (int32_t i = 0; i < HEAD_MARK_BYTES; ++i)
        if (block[i] != 0)
            return false;
    return true;
}
}  // namespace

// A nonzero record number is what tells a head from the end mark: record 1 starts with the bytes
// 0, 0, 1.
bool Audit_is_head(const uint8_t* block) { return block[0] == 0 && !First_bytes_zero(block); }

bool Audit_is_empty(const uint8_t* block) { return First_bytes_zero(block); }

uint16_t Audit_next_record_number(uint16_t last)
{
    return last >= RECORD_NUMBER_LAST ? 1 : static_cast<uint16_t>(last + 1);
}

void Audit_make_head(uint8_t block[AUDIT_BLOCK_SIZE], uint16_t number, uint8_t level,
                     uint8_t account, uint8_t origin)
{
    // The clock is one number of hours and minutes: 1435 is split into 14 and 35.
    const int32_t time = pv::syst_current_time();
    block[0] = 0;
    // Record 300 is stored as the bytes 1 and 44.
    block[AUDIT_HEAD_NUMBER] = static_cast<uint8_t>(number >> 8);
    block[AUDIT_HEAD_NUMBER + 1] = static_cast<uint8_t>(number & 0xFF);
    block[AUDIT_HEAD_YEAR] = static_cast<uint8_t>(pv::syst_current_year() % CENTURY);
    block[AUDIT_HEAD_MONTH] = pv::syst_current_month();
    block[AUDIT_HEAD_DAY] = pv::syst_current_day();
    block[AUDIT_HEAD_HOUR] = static_cast<uint8_t>(time / HOUR_DIVISOR);
    block[AUDIT_HEAD_MINUTE] = static_cast<uint8_t>(time % HOUR_DIVISOR);
    block[AUDIT_HEAD_LEVEL] = level;
    block[AUDIT_HEAD_ACCOUNT] = account;
    block[AUDIT_HEAD_ORIGIN] = origin;
}

DB_STATUS Chg_audt_blocks(PARM_CB_ARGS* args)
{
    const int32_t b = args->dims ? args->dims->v[DK_AUDTB] : 0;
    if (b < 1 || b > AUDIT_BLOCKS)
        return DB_AOK;
    int32_t next = b + 1;
    if (next > AUDIT_BLOCKS) {
        Db_putval(1, audt_is_wrapped);
        next = 1;
    }
    Db_putval(next, audt_next_bnum);
    // The end mark is cleared in place: a put would run this action again.
    std::memset(pv::raw::audt_blocks(next - 1), 0, AUDIT_BLOCK_SIZE);
    // Clearing in place bypasses the put, so the block is handed to the heap store explicitly,
    // with its index counted from 0.
    Db_heap_store_element(Db_parm_index(audt_blocks), static_cast<uint32_t>(next - 1));
    const uint8_t* written = pv::audt_blocks(b - 1);
    if (Audit_is_head(written))
        Db_putval(written[AUDIT_HEAD_NUMBER] << 8 | written[AUDIT_HEAD_NUMBER + 1], audu_final_anum, 1);
    // The remembered entry can no longer be shown once its block has been overwritten or cleared.
    const int32_t view = pv::audt_view_bnum();
    if (view == b || view == next) {
        Db_putval(0, audt_view_bnum);
        Db_putval(0, audt_view_top);
    }
    // Called last, so the display finds position, end mark and record number already up to date.
    if (ring_written_hook)
        ring_written_hook();
    return DB_AOK;
}

void Chg_audit_set_ring_written(void (*ring_written)()) { ring_written_hook = ring_written; }
