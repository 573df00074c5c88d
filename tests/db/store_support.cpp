/*
 * Puts a default database in place for each test and moves parameter streams through the
 * block-wise writer and reader. Write_records and Read_records hand over single records through a
 * DB_CHAIN_REC, while Save_stream and Load_stream pass on the caller's save or load type. In each,
 * a prepare call comes first; after it DB_STREAM_MORE means a full block when saving and a wish
 * for the next block when loading. The stream objects are static, so a helper must not be entered
 * again while it is running.
 */
#include "tests/db/store_support.h"

#include <cstring>

#include "db/dbheap.h"
#include "db/startup/dblaybuild.h"
#include "db/dblayout.h"
#include "db/startup/dbload.h"
#include "db/dbmem.h"
#include "db/dbver.h"
#include "kernel/kvars.h"

void StoreTest::SetUp()
{
    QzDbTest::SetUp();
    // The stream is tested as it loads, without the post-load fix-up the install table gives it;
    // the fix-up's own tests install it (Db_fixup_install).
    db_load_services = DB_LOAD_SERVICES{};
    Db_store_reset();
    std::memset(&db_memory, 0, sizeof db_memory.sram);
    // DB_HEAP_START counts from the start of the whole memory, header included, so the header size
    // comes off before it indexes body.
    std::memset(db_memory.body + (DB_HEAP_START - DB_HEADER_SIZE), 0, DB_MEMORY_SIZE - DB_HEAP_START);
    sram.size = DB_MEMORY_SIZE;
    Version_rec_build(&this_compile_ver, DB_BUILD_VERSION, VERSION_NONE);
    Qz_db_plain_defaults();
    Sram_hdr_init(nullptr, true);
    Db_layout_build();
    // Opened last, when defaults, header and layout are in place; TearDown closes it again.
    ok_to_access_db = 1;
}

void StoreTest::TearDown()
{
    Db_store_reset();
    ok_to_access_db = 0;
    QzDbTest::TearDown();
}

std::vector<uint8_t> Stream_header(uint16_t count)
{
    // The count goes in high byte first: 300 is stored as 1, 44.
    return {0, 2, static_cast<uint8_t>(count >> 8), static_cast<uint8_t>(count), 0, 0, 0x08, 0x6B, 3, 1, 26, 12, 0};
}

namespace {
uint32_t Width_of(const STREAM_REC& r)
{
    if (r.vtype == DB_STRING || r.vtype == DB_ARRAY)
        return r.esize;
    return r.vtype == DB_BYTE ? 1 : 4;
}
}  // namespace

std::vector<uint8_t> Write_records(const std::vector<STREAM_REC>& recs, int32_t blen)
{
    static DB_STREAM w;
    // One record's packed elements must fit in these 2,097,152 bytes; the loops below fill it
    // without checking.
    std::vector<uint8_t> data(1 << 21);
    std::vector<uint8_t> header = Stream_header(static_cast<uint16_t>(recs.size()));
    DB_CHAIN_REC chain{};
    chain.data = header.data();
    std::vector<uint8_t> block(static_cast<size_t>(blen));
    std::vector<uint8_t> out;
    if (Db_prepare_to_save(&w, block.data(), blen, DB_SAVE_CHAINED, &chain) != DB_AOK)
        return out;
    // Only a full block is copied out. On other results the bytes stay in the block until a later
    // save fills it or the last append takes them.
    auto flush = [&](int32_t r) {
        if (r == DB_STREAM_MORE)
            out.insert(out.end(), block.begin(), block.end());
    };
    flush(Db_save(&w));   // the header
    for (const STREAM_REC& r : recs) {
        chain.pnum = r.pnum;
        chain.value_type = r.vtype;
        chain.elem_size = static_cast<uint8_t>(Width_of(r));
        chain.ndims = static_cast<uint8_t>(r.dims.size());
        // Unused dimensions become 1, so the product of all three is still the element count: {5,
        // 3} is passed as 5, 3, 1.
        for (int k = 0; k < 3; ++k)
            chain.dims[k] = k < static_cast<int>(r.dims.size()) ? r.dims[k] : 1;
        const uint32_t w8 = Width_of(r);
        uint32_t n = 0;
        if (r.vtype == DB_STRING) {
            for (const std::string& t : r.texts) {
                // Shorter texts are padded with zeros to the element width and longer ones are
                // cut; a text that fills the width has no terminator.
                std::memset(&data[n], 0, w8);
                std::memcpy(&data[n], t.data(), t.size() < w8 ? t.size() : w8);
                n += w8;
            }
        } else if (r.vtype == DB_ARRAY) {
            for (const auto& a : r.arrays) {
                std::memcpy(&data[n], a.data(), w8);
                n += w8;
            }
        } else {
            for (int32_t v : r.nums) {
                if (w8 == 1)
                    data[n] = static_cast<uint8_t>(v);
                else
                    std::memcpy(&data[n], &v, 4);
                n += w8;
            }
        }
        chain.data = data.data();
        int32_t res;
        // One record may fill several blocks, so saving goes on until the writer stops reporting a
        // full one; only then may chain and data be reused for the next record.
        while ((res = Db_save(&w)) == DB_STREAM_MORE)
            flush(res);
    }
    // Cleared before the closing saves, which finish the stream; the last block is partly filled
    // and contributes last_len bytes.
    w.remaining = 0;
    int32_t res;
    while ((res = Db_save(&w)) == DB_STREAM_MORE)
        flush(res);
    out.insert(out.end(), block.begin(), block.begin() + w.last_len);
    return out;
}

std::vector<STREAM_REC> Read_records(const std::vector<uint8_t>& stream, int32_t blen, int32_t* status)
{
    static DB_STREAM r;
    static std::vector<uint8_t> data(1 << 22);
    std::vector<STREAM_REC> out;
    DB_CHAIN_REC chain{};
    chain.data = data.data();
    chain.data_size = static_cast<uint32_t>(data.size());
    std::vector<uint8_t> block(static_cast<size_t>(blen));
    int32_t res = Db_prepare_to_load(&r, block.data(), blen, DB_LOAD_ALL, &chain);
    size_t at = 0;
    // A new block is fed only at the start and after DB_STREAM_MORE; after a chained record the
    // reader still has unread bytes in the present block.
    bool need = true;
    while (res == DB_AOK || res == DB_STREAM_MORE || res == DB_STREAM_CHAINED) {
        if (need) {
            if (at >= stream.size())
                break;
            const size_t n = stream.size() - at < static_cast<size_t>(blen) ? stream.size() - at : blen;
            std::memset(block.data(), 0, block.size());
            std::memcpy(block.data(), &stream[at], n);
            r.data_len = static_cast<int32_t>(n);
            at += n;
        }
        res = Db_load(&r);
        need = res == DB_STREAM_MORE;
        if (res == DB_STREAM_CHAINED && chain.data != data.data())
            continue;
        if (res == DB_STREAM_CHAINED && r.target == 1 && r.state == DBS_PARM_HEADER) {
            STREAM_REC rec{};
            rec.pnum = chain.pnum;
            rec.vtype = chain.value_type;
            rec.esize = chain.elem_size;
            // The element count is the product of the dimensions: {5, 3} gives 15, and a record
            // without dimensions gives 1.
            uint32_t count = 1;
            for (int k = 0; k < chain.ndims; ++k) {
                rec.dims.push_back(chain.dims[k]);
                count *= chain.dims[k];
            }
            for (uint32_t e = 0; e < count; ++e) {
                if (rec.vtype == DB_STRING) {
                    const char* t = reinterpret_cast<const char*>(&data[e * rec.esize]);
                    // The length is bounded by the element width because a text that fills it has
                    // no terminator.
                    rec.texts.emplace_back(t, strnlen(t, rec.esize));
                } else if (rec.vtype == DB_ARRAY) {
                    rec.arrays.emplace_back(&data[e * rec.esize], &data[(e + 1) * rec.esize]);
                } else if (rec.vtype == DB_BYTE) {
                    rec.nums.push_back(data[e]);
                } else {
                    int32_t v;
                    std::memcpy(&v, &data[4 * e], 4);
                    rec.nums.push_back(v);
                }
            }
            out.push_back(rec);
        }
    }
    // DB_STREAM_MORE here means the bytes ran out while the reader still wanted a block.
    if (status)
        *status = res;
    return out;
}

std::vector<uint8_t> Save_stream(int32_t save_type, int32_t blen, const void* arg)
{
    static DB_STREAM w;
    std::vector<uint8_t> block(static_cast<size_t>(blen) + 24);
    std::vector<uint8_t> out;
    if (Db_prepare_to_save(&w, block.data(), blen, save_type, arg) != DB_AOK)
        return out;
    for (;;) {
        const int32_t r = Db_save(&w);
        if (r == DB_STREAM_MORE) {
            out.insert(out.end(), block.begin(), block.begin() + blen);
            continue;
        }
        // Any result but DB_STREAM_MORE ends the loop, and the final block adds just its last_len
        // bytes.
        out.insert(out.end(), block.begin(), block.begin() + w.last_len);
        return out;
    }
}

int32_t Load_stream(const std::vector<uint8_t>& stream, int32_t load_type, int32_t blen, void* arg)
{
    static DB_STREAM r;
    std::vector<uint8_t> block(static_cast<size_t>(blen));
    int32_t res = Db_prepare_to_load(&r, block.data(), blen, load_type, arg);
    if (res != DB_AOK)
        return res;
    size_t at = 0;
    for (;;) {
        // With blocks of 1000, a stream of 2500 bytes is fed as 1000, 1000 and 500. The tail of
        // the last block keeps older bytes, so data_len marks where the valid ones end.
        const size_t n = stream.size() - at < static_cast<size_t>(blen) ? stream.size() - at : blen;
        std::memcpy(block.data(), &stream[at], n);
        r.data_len = static_cast<int32_t>(n);
        at += n;
        res = Db_load(&r);
        // DB_STREAM_MORE is returned when the stream ends before the loader is satisfied, which
        // lets a test recognise a truncated stream.
        if (res != DB_STREAM_MORE || at >= stream.size())
            return res;
    }
}

std::vector<uint8_t> Memory_image()
{
    const auto* p = reinterpret_cast<const uint8_t*>(&db_memory);
    return std::vector<uint8_t>(p, p + sizeof db_memory);
}
