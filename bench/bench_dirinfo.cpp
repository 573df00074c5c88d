// The file screens' costs.  Targets: BM_get_dir_info_500, the listing of a device directory of 500
// files (300 matching the masks, mixed case) and an archive of 40 entries written into this
// connection's results, 2 ms or less; BM_Txview_load_99999, loading and indexing a 99,999-byte
// text of 4,000 lines with double-byte characters into the viewer, 1 ms or less.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "db/startup/dbbind.h"
#include "db/startup/dbreset.h"
#include "db_gen/parm_table.h"
#include "flash/dirent.h"
#include "flash/unzip.h"
#include "flash/zipwrite.h"
#include "host/host_reset.h"
#include "kernel/text.h"
#include "nodes/devslot.h"
#include "screens/system/files.h"
#include "screens/system/txview.h"

namespace {

// Each benchmark resets the program, fills a new scratch directory with files and then times one
// repeated call on them: the directory listing or the viewer's load. The files are written before
// the timed loop, and a check after it reports an error if the result is not the expected kind, so
// a fast figure from an empty result does not pass unnoticed.
constexpr int32_t UCONN = 1;

void Start()
{
    Reset_all();
    for (int32_t i = 0; i < PARM_DEF_COUNT; ++i)
        Db_set_row_default(i, DB_RESET_PLAIN);
    Db_bind_kernel_vars();
}

bool Scratch(std::string* dir)
{
    // mkdtemp replaces the X's in place, so the name must be a writable array and not a pointer to
    // a literal. The caller's string is set only on success.
    char name[] = "/tmp/qz_bench_dirinfo_XXXXXX";
    if (!mkdtemp(name))
        return false;
    *dir = name;
    return true;
}

void Write(const std::string& path, const std::string& bytes)
{
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

void BM_get_dir_info_500(benchmark::State& state)
{
    Start();
    std::string dir;
    if (!Scratch(&dir)) {
        state.SkipWithError("no scratch folder");
        return;
    }
    static const char* const MATCHING[] = {"Dev%03d.EDF", "user%03d.udf", "Cfg%03d.cfx"};
    for (int i = 0; i < 500; ++i) {
        char name[32];
        // The first 300 names take the three patterns in turn, 100 each: 0 gives Dev000.EDF, 1
        // gives user001.udf and 299 gives Cfg299.cfx.
        if (i < 300)
            std::snprintf(name, sizeof name, MATCHING[i % 3], i);
        else
            std::snprintf(name, sizeof name, "other%03d.bin", i);
        Write(dir + "/" + name, "x");
    }
    const std::string archive = dir + "/edf.zip";
    ZIP_WRITER* w = Zip_open2(archive.c_str(), ZIP_OPEN_CREATE);
    // A null writer skips the loop and is caught by the test below, which calls Zip_close only on
    // a writer that exists.
    for (int i = 0; w && i < 40; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "lib%02d.edf", i);
        Zip_open_new_file_plain(w, name, nullptr, nullptr, 0, nullptr, 0, nullptr, 8, 6);
        Zip_write(w, "Revision: 1\n", 12);
    }
    if (!w || Zip_close(w, nullptr) != ZIP_OK) {
        state.SkipWithError("no archive");
        return;
    }
    const std::string device_dir = dir + "/";
    for (auto _ : state)
        benchmark::DoNotOptimize(get_dir_info(UCONN, 0, device_dir.c_str(), archive.c_str()));
    // One further call, outside the timing, checks the result without adding a comparison to each
    // timed pass.
    if (get_dir_info(UCONN, 0, device_dir.c_str(), archive.c_str()) != DIR_RESULT_FILES)
        state.SkipWithError("the listing is not full");
}
BENCHMARK(BM_get_dir_info_500)->Unit(benchmark::kMicrosecond);

void BM_Txview_load_99999(benchmark::State& state)
{
    Start();
    std::string dir;
    if (!Scratch(&dir)) {
        state.SkipWithError("no scratch folder");
        return;
    }
    // Takes the first byte from 0x80 up that the text code accepts as a lead byte. If there is
    // none, lead stays 0 and the lines are built without double-byte characters.
    int lead = 0;
    for (int b = 0x80; b < 0x100 && !lead; ++b)
        if (Is_lead_byte(static_cast<uint8_t>(b)))
            lead = b;
    // 4,000 lines of 24 bytes (two double-byte characters among them), then filler to 99,999.
    std::string text;
    for (int i = 0; i < 4000; ++i) {
        std::string line = "line " + std::to_string(10000 + i) + " of the text";
        while (line.size() < 19)
            line += ' ';
        if (lead) {
            line += static_cast<char>(lead);
            line += 'A';
            line += static_cast<char>(lead);
            line += 'B';
        }
        text += line + "\n";
    }
    // The resize cuts a longer text or pads a shorter one, so the file has exactly 99,999 bytes
    // either way. With a lead byte a line takes 27 bytes and 3,703 whole lines fit; without one,
    // 4,000 lines of 23 bytes make 92,000 and 7,999 filler bytes follow. Both stay above the 3,000
    // lines checked at the end.
    text.resize(99999, 'z');
    Write(dir + "/big.txt", text);
    std::snprintf(device_file_dir, sizeof device_file_dir, "%s/", dir.c_str());
    for (auto _ : state) {
        Txview_load("big.txt");
        benchmark::DoNotOptimize(txview.lines);
    }
    if (txview.lines < 3000)
        state.SkipWithError("the text was not indexed");
}
BENCHMARK(BM_Txview_load_99999)->Unit(benchmark::kMicrosecond);

}  // namespace
