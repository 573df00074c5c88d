// ZIP archives made by a test with zlib, as a hostile sender would make them: members of any size
// (a short text repeated, so that a huge member costs no memory) whose records may declare sizes
// that are not theirs.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

// An archive made with zlib.  A member's data is `data` repeated `repeat` times, deflated;
// its records declare `declared` bytes when that is not -1, else the true size.
struct ZIP_MEMBER {
    std::string name;
    std::string data;
    int64_t repeat = 1;
    int64_t declared = -1;
};

inline void Zip_put_le(std::string& out, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>(v >> (8 * i)));
}

inline std::string Zip_of(const std::vector<ZIP_MEMBER>& members)
{
    constexpr uint32_t LOCAL_SIG = 0x04034B50, CENTRAL_SIG = 0x02014B50, END_SIG = 0x06054B50;
    constexpr uint32_t VERSION = 20, DEFLATED = 8, DOS_DATE_1980 = 0x21;
    std::string archive, central;
    for (const ZIP_MEMBER& m : members) {
        z_stream z{};
        EXPECT_EQ(deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY), Z_OK);
        std::string packed;
        uLong crc = crc32(0, nullptr, 0);
        std::vector<unsigned char> out(1 << 16);
        for (int64_t k = 0; k <= m.repeat; ++k) {
            const bool last = k == m.repeat;
            if (!last)
                crc = crc32(crc, reinterpret_cast<const Bytef*>(m.data.data()), static_cast<uInt>(m.data.size()));
            z.next_in = last ? nullptr : reinterpret_cast<Bytef*>(const_cast<char*>(m.data.data()));
            z.avail_in = last ? 0 : static_cast<uInt>(m.data.size());
            do {
                z.next_out = out.data();
                z.avail_out = static_cast<uInt>(out.size());
                deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
                packed.append(reinterpret_cast<char*>(out.data()), out.size() - z.avail_out);
            } while (z.avail_out == 0);
        }
        deflateEnd(&z);
        const uint32_t size = static_cast<uint32_t>(m.declared >= 0 ? m.declared : m.repeat * static_cast<int64_t>(m.data.size()));
        const uint32_t offset = static_cast<uint32_t>(archive.size());
        auto fields = [&](std::string& rec) {
            Zip_put_le(rec, VERSION, 2);   // version needed
            Zip_put_le(rec, 0, 2);         // flags
            Zip_put_le(rec, DEFLATED, 2);
            Zip_put_le(rec, 0, 2);         // time
            Zip_put_le(rec, DOS_DATE_1980, 2);
            Zip_put_le(rec, static_cast<uint32_t>(crc), 4);
            Zip_put_le(rec, static_cast<uint32_t>(packed.size()), 4);
            Zip_put_le(rec, size, 4);
            Zip_put_le(rec, static_cast<uint32_t>(m.name.size()), 2);
            Zip_put_le(rec, 0, 2);         // extra field
        };
        Zip_put_le(archive, LOCAL_SIG, 4);
        fields(archive);
        archive += m.name + packed;
        Zip_put_le(central, CENTRAL_SIG, 4);
        Zip_put_le(central, VERSION, 2);   // made by MS-DOS
        fields(central);
        Zip_put_le(central, 0, 2);         // comment
        Zip_put_le(central, 0, 2);         // disk
        Zip_put_le(central, 0, 2);         // internal attributes
        Zip_put_le(central, 0, 4);         // external attributes
        Zip_put_le(central, offset, 4);
        central += m.name;
    }
    const uint32_t central_at = static_cast<uint32_t>(archive.size());
    archive += central;
    Zip_put_le(archive, END_SIG, 4);
    Zip_put_le(archive, 0, 4);   // disks
    Zip_put_le(archive, static_cast<uint32_t>(members.size()), 2);
    Zip_put_le(archive, static_cast<uint32_t>(members.size()), 2);
    Zip_put_le(archive, static_cast<uint32_t>(central.size()), 4);
    Zip_put_le(archive, central_at, 4);
    Zip_put_le(archive, 0, 2);
    return archive;
}
