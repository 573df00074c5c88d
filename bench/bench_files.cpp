// Extracting a 10 MB deflated member into memory, against zlib's own one-shot uncompress of the
// same data in the same run.  Target: the extraction within 1.5 times uncompress (the ratio
// counter of BM_Extract_vs_uncompress).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>
#include <zlib.h>

#include "flash/memfile.h"
#include "flash/unzipx.h"

namespace {
// The same generated text is packed twice, as a raw deflate member of a hand-built zip archive and
// as a zlib stream, and each form is then unpacked into memory under the clock. All of it lives in
// one fixture, built at the first call of Data() and shared by the three benchmarks. The two
// unpackers write to the same output buffer, so they have to run one after the other.
constexpr size_t DATA_SIZE = 10u * 1024 * 1024;

// Text-like data that deflates to about a third: words drawn by a fixed pseudo-random sequence.
std::vector<uint8_t> Make_data()
{
    static const char* const WORDS[] = {"suction ", "pressure ", "rack ", "circuit ", "defrost ",
                                        "condenser ", "alarm ", "12.5 ", "-3.0 ", "\r\n",
                                        "compressor ", "valve ", "setpoint ", "case "};
    std::vector<uint8_t> data;
    data.reserve(DATA_SIZE);
    uint32_t x = 12345;
    while (data.size() < DATA_SIZE) {
        // The low bits of this generator repeat quickly, so the word is picked from bit 16 up. The
        // low four bits run through a cycle of 16, so the test below adds a digit after exactly
        // one word in 16.
        x = x * 1103515245u + 12345u;
        const char* w = WORDS[(x >> 16) % (sizeof WORDS / sizeof WORDS[0])];
        data.insert(data.end(), w, w + std::strlen(w));
        if ((x & 0xF) == 0)
            data.push_back(static_cast<uint8_t>('0' + ((x >> 8) % 10)));
    }
    // The last word may run past the end; this cuts it off at DATA_SIZE.
    data.resize(DATA_SIZE);
    return data;
}

// Zip fields are stored low byte first, whatever the host's own order: Put32 of 0x04034B50 gives
// the bytes 50 4B 03 04.
void Put16(std::vector<uint8_t>& v, uint32_t x)
{
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
}
void Put32(std::vector<uint8_t>& v, uint32_t x)
{
    Put16(v, x & 0xFFFF);
    Put16(v, x >> 16);
}

// A one-member archive: "big.bin", raw deflate at the default level.
std::vector<uint8_t> Make_zip(const std::vector<uint8_t>& data)
{
    z_stream s{};
    // Negative window bits make raw deflate, without the zlib header and checksum, which is the
    // form a zip member holds.
    deflateInit2(&s, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the worst case for these settings, so the single deflate call with
    // Z_FINISH has room to complete.
    std::vector<uint8_t> packed(deflateBound(&s, static_cast<uLong>(data.size())));
    s.next_in = const_cast<Bytef*>(data.data());
    s.avail_in = static_cast<uInt>(data.size());
    s.next_out = packed.data();
    s.avail_out = static_cast<uInt>(packed.size());
    deflate(&s, Z_FINISH);
    packed.resize(s.total_out);
    deflateEnd(&s);
    // The archive's CRC covers the unpacked data, not the deflated bytes.
    const uint32_t crc = static_cast<uint32_t>(crc32(0, data.data(), static_cast<uInt>(data.size())));
    const std::string name = "big.bin";
    // The date is in the high half, with years since 1980 from bit 25, the month from 21 and the
    // day from 16; the hour starts at bit 11, and minutes and seconds are 0.
    const uint32_t dos_time = (41u << 25) | (3u << 21) | (4u << 16) | (5u << 11);

    std::vector<uint8_t> zip;
    // The local and central headers share the run of fields from the version needed to the extra
    // length. The central one puts a version before it and the comment length, disk, attributes
    // and local offset after it, so the order of these writes is the file format.
    auto header = [&](bool central) {
        Put32(zip, central ? 0x02014B50 : 0x04034B50);
        if (central)
            Put16(zip, 20);
        Put16(zip, 20);
        Put16(zip, 0);
        Put16(zip, 8);
        Put32(zip, dos_time);
        Put32(zip, crc);
        Put32(zip, static_cast<uint32_t>(packed.size()));
        Put32(zip, static_cast<uint32_t>(data.size()));
        Put16(zip, static_cast<uint32_t>(name.size()));
        Put16(zip, 0);
        if (central) {
            Put16(zip, 0);
            Put16(zip, 0);
            Put16(zip, 0);
            Put32(zip, 0);
            Put32(zip, 0);   // local header at 0
        }
        zip.insert(zip.end(), name.begin(), name.end());
    };
    header(false);
    zip.insert(zip.end(), packed.begin(), packed.end());
    // Taken before the central header is appended, because the end record needs both where the
    // directory starts and, by subtraction, its size.
    const uint32_t central_at = static_cast<uint32_t>(zip.size());
    header(true);
    const uint32_t central_size = static_cast<uint32_t>(zip.size()) - central_at;
    Put32(zip, 0x06054B50);
    Put16(zip, 0);
    Put16(zip, 0);
    Put16(zip, 1);
    Put16(zip, 1);
    Put32(zip, central_size);
    Put32(zip, central_at);
    Put16(zip, 0);
    return zip;
}

// Members are initialised in the order they are declared, so data must stay ahead of zip, which is
// made from it.
struct Fixture {
    std::vector<uint8_t> data = Make_data();
    std::vector<uint8_t> zip = Make_zip(data);
    std::vector<uint8_t> zlib_stream;
    std::vector<uint8_t> out = std::vector<uint8_t>(DATA_SIZE);
    Fixture()
    {
        // n goes in as the room available and comes back as the bytes written, to which the stream
        // is then cut.
        uLongf n = compressBound(static_cast<uLong>(data.size()));
        zlib_stream.resize(n);
        compress2(zlib_stream.data(), &n, data.data(), static_cast<uLong>(data.size()),
                  Z_DEFAULT_COMPRESSION);
        zlib_stream.resize(n);
    }
};

Fixture& Data()
{
    static Fixture f;
    return f;
}

bool Extract_once(Fixture& f)
{
    // Both memory files are set up anew on each call, so every extraction starts with the archive
    // at full length and an empty target over the same output buffer.
    MEM_FILE archive, target;
    Mem_file_init(&archive, "big.zip", f.zip.data(), static_cast<int32_t>(f.zip.size()),
                  static_cast<int32_t>(f.zip.size()), MEM_STRICT);
    Mem_file_init(&target, "", f.out.data(), static_cast<int32_t>(f.out.size()), 0, MEM_STRICT);
    int32_t dirs = 0, files = 0;
    const int32_t err = Unzip_extract(&archive, "big.bin", &target, 0, &dirs, &files, 0);
    return err == 0 && files == 1 && target.length == static_cast<int32_t>(DATA_SIZE);
}

bool Uncompress_once(Fixture& f)
{
    // uncompress overwrites n with the size produced, so the capacity has to be set again for each
    // call.
    uLongf n = static_cast<uLongf>(f.out.size());
    return uncompress(f.out.data(), &n, f.zlib_stream.data(),
                      static_cast<uLong>(f.zlib_stream.size())) == Z_OK &&
           n == DATA_SIZE;
}

void BM_Zlib_uncompress(benchmark::State& state)
{
    Fixture& f = Data();
    for (auto _ : state)
        if (!Uncompress_once(f))
            state.SkipWithError("uncompress failed");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * DATA_SIZE);
}
BENCHMARK(BM_Zlib_uncompress)->Unit(benchmark::kMillisecond);

void BM_Unzip_extract_to_memory(benchmark::State& state)
{
    Fixture& f = Data();
    for (auto _ : state)
        if (!Extract_once(f))
            state.SkipWithError("extraction failed");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * DATA_SIZE);
}
BENCHMARK(BM_Unzip_extract_to_memory)->Unit(benchmark::kMillisecond);

// Both in turn, so they share the machine's state: ratio = extraction time / uncompress time.
void BM_Extract_vs_uncompress(benchmark::State& state)
{
    Fixture& f = Data();
    using Clock = std::chrono::steady_clock;
    double unzip_s = 0, zlib_s = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const bool a = Extract_once(f);
        const auto t1 = Clock::now();
        const bool b = Uncompress_once(f);
        const auto t2 = Clock::now();
        if (!a || !b)
            state.SkipWithError("extraction or uncompress failed");
        unzip_s += std::chrono::duration<double>(t1 - t0).count();
        zlib_s += std::chrono::duration<double>(t2 - t1).count();
    }
    // The ratio is taken from the summed times, not averaged per pass: 30 ms against 20 ms gives
    // 1.5. The test avoids a division by zero when no time was measured.
    state.counters["ratio"] = zlib_s > 0 ? unzip_s / zlib_s : 0;
}
BENCHMARK(BM_Extract_vs_uncompress)->Unit(benchmark::kMillisecond)->MinTime(2.0);
}
