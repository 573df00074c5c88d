// ZIP archives come from outside (file commands, the unit link): open any bytes as an in-memory
// archive, walk and read every member plain and raw, list it and extract it into memory, and
// inflate the bytes as one-shot streams.  Nothing may read or write outside its buffers.
#include "flash/memfile.h"
#include "flash/unzipx.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {
constexpr int MEMBERS_MAX = 64;            // members walked per input
constexpr uint32_t MEMBER_BYTES_MAX = 1 << 20;   // bytes read per member
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 24))
        return 0;
    std::vector<uint8_t> bytes(data, data + size);
    MEM_FILE archive;
    Mem_file_init(&archive, "fuzz.zip", bytes.data(), static_cast<int32_t>(size),
                  static_cast<int32_t>(size), MEM_STRICT);

    if (ZIP_READER* r = Unzip_open(&archive)) {
        int n = 0;
        static char buffer[4096];
        for (int32_t e = Unzip_first_file(r, nullptr); e == ZIP_OK && n < MEMBERS_MAX;
             e = Unzip_next_file(r, nullptr), ++n) {
            ZIP_ENTRY_INFO info;
            char name[ZIP_NAME_MAX + 1];
            char extra[64], comment[64];
            unzGetCurrentFileInfo(r, &info, name, sizeof name, extra, sizeof extra, comment,
                                  sizeof comment);
            int32_t method = 0, level = 0;
            if (Unzip_open_member(r, &method, &level, n & 1) != ZIP_OK)
                continue;
            uint32_t total = 0;
            for (int32_t got; total < MEMBER_BYTES_MAX &&
                              (got = Unzip_read_member(r, buffer, sizeof buffer)) > 0;)
                total += static_cast<uint32_t>(got);
            if (total > MEMBER_BYTES_MAX + sizeof buffer)
                std::abort();
            Unzip_local_extra(r, extra, sizeof extra);
            Unzip_tell(r);
            Unzip_eof(r);
            Unzip_close_member(r);
        }
        char comment[128];
        Unzip_global_comment(r, comment, sizeof comment);
        Unzip_close(r);
    }

    ZIP_READER* listing = nullptr;
    if (Unzip_list_begin(&listing, &archive, "**") == ZIP_OK && listing) {
        for (int i = 0; i < MEMBERS_MAX && Unzip_list_next(listing, "**") == ZIP_OK; ++i)
            Unzip_clear_name(listing);
        Unzip_close(listing);
    }

    static uint8_t out[1 << 16];
    MEM_FILE target;
    Mem_file_init(&target, "", out, sizeof out, 0, MEM_CUT);
    int32_t dirs = 0, files = 0;
    Unzip_extract(&archive, nullptr, &target, 0, &dirs, &files, 0);
    if (target.length < 0 || target.length > static_cast<int32_t>(sizeof out))
        std::abort();

    uint32_t out_len = sizeof out;
    Zlib_uncompress(out, &out_len, data, static_cast<uint32_t>(size));
    out_len = sizeof out;
    Zlib_uncompress_gzip(out, &out_len, data, static_cast<uint32_t>(size));
    Mem_file_reset();
    return 0;
}
