// Database streams arrive from files, RAM images and other units with any bytes: load them, of
// every load type, all at once and block by block.  The database starts each input from the
// same state; a load may reset, reshape, repair and post whatever the stream names, but every
// write must stay in the definitions' storage and the stored image, and every read in the block.
#include "fuzz/fuzz_db_state.h"
#include "db/startup/dbbind.h"
#include "db/dblayout.h"
#include "db/dbmem.h"
#include "db/startup/dbreset.h"
#include "db/startup/dbstream.h"
#include "db/dbver.h"
#include "db/parmdef.h"
#include "host/host_console.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
DB_STREAM stream;
DB_CHAIN_REC chain;
unsigned char chain_data[1 << 20];

void Start()
{
    fuzz_db::Start_defaults();
    fuzz_db::Snapshot();
}

// Feeds the stream in blocks of blen bytes (the last one short) until the reader is done.
void Feed(const uint8_t* data, size_t size, int32_t blen, int32_t load_type, void* arg)
{
    static unsigned char block[DB_STREAM_READ_BLOCK_MAX];
    if (Db_prepare_to_load(&stream, block, blen, load_type, arg) != DB_AOK)
        return;
    size_t at = 0;
    bool next = true;
    for (int guard = 0; guard < 1 << 20; ++guard) {
        if (next) {
            if (at >= size)
                return;
            const size_t n = size - at < static_cast<size_t>(blen) ? size - at : static_cast<size_t>(blen);
            std::memset(block, 0xEE, sizeof block);
            std::memcpy(block, data + at, n);
            stream.data_len = static_cast<int32_t>(n);
            at += n;
        }
        const int32_t r = Db_load(&stream);
        if (r == DB_STREAM_CHAINED) {
            next = false;
            continue;
        }
        if (r != DB_STREAM_MORE)
            return;
        next = true;
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = false;
    if (!started) {
        Start();
        started = true;
    }
    if (size < 2)
        return 0;
    fuzz_db::Restore();
    // Byte 0: load type and chaining; byte 1: the block length (0 for one block of the whole
    // stream).
    const int32_t load_type = data[0] % 6;
    const bool chained = (data[0] & 0x80) && load_type != DB_LOAD_IMAGE;
    int32_t blen = DB_STREAM_BLOCK_MIN + data[1] * 4;
    if (data[1] == 0)
        blen = DB_STREAM_READ_BLOCK_MAX;
    data += 2;
    size -= 2;
    chain = DB_CHAIN_REC{};
    chain.data = chain_data;
    chain.data_size = sizeof chain_data;
    if (load_type == DB_LOAD_IMAGE) {
        Feed(data, size, blen, load_type, nullptr);
        int target = 1;
        Feed(data, size, blen, load_type, &target);
    } else {
        Feed(data, size, blen, load_type, chained ? &chain : nullptr);
    }
    return 0;
}
