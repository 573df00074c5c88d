// BMP2BMP of 16 eight-bit sources of 3 x 3 cells (48 x 60 pixels), each with its own palette of
// 256 colours and pixels over all of them, into one l8 file (target: 1 ms or less).  The files
// live in a scratch folder in memory when the machine has one (/dev/shm), so that the figure is
// the tool's and not the disk's flush of the finished file.
#include "flash/textread.h"
#include "host/host_console.h"
#include "win/bmpconv.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

#include <unistd.h>

namespace {
constexpr int SOURCES = 16;
constexpr int WIDTH = 48, HEIGHT = 60;   // 3 x 3 cells of 16 x 20
constexpr int COLOURS = 256;

void No_console(std::string_view, void*) {}

void Put32(std::string& s, size_t at, uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        s[at + k] = static_cast<char>(v >> (8 * k));
}

std::string Source(std::mt19937& random)
{
    const uint32_t offset = 14 + 40 + COLOURS * 4;
    std::string s(offset + WIDTH * HEIGHT, '\0');
    s[0] = 'B';
    s[1] = 'M';
    Put32(s, 2, static_cast<uint32_t>(s.size()));
    Put32(s, 10, offset);
    Put32(s, 14, 40);
    Put32(s, 18, WIDTH);
    Put32(s, 22, HEIGHT);
    s[26] = 1;
    s[28] = 8;
    Put32(s, 34, WIDTH * HEIGHT);
    Put32(s, 46, COLOURS);
    for (int i = 0; i < COLOURS * 4; ++i)
        s[54 + i] = static_cast<char>(i % 4 == 3 ? 0 : random());
    for (int i = 0; i < WIDTH * HEIGHT; ++i)
        s[offset + i] = static_cast<char>(i % COLOURS);
    return s;
}

struct FOLDER {
    std::string root, was;
    FOLDER()
    {
        const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        std::string tmpl = std::string(base) + "/qz_bench_bmp_XXXXXX";
        if (!mkdtemp(tmpl.data()))
            std::abort();
        root = tmpl;
        was = std::filesystem::current_path().string();
        if (chdir(root.c_str()) != 0)
            std::abort();
    }
    ~FOLDER()
    {
        if (chdir(was.c_str()) != 0)
            std::perror("chdir");
        std::filesystem::remove_all(root);
    }
};

void BM_Bmp2bmp_l8_16(benchmark::State& state)
{
    FOLDER folder;
    std::mt19937 random(1);
    std::string line = "l8_bench.bmp 3 3";
    for (int k = 0; k < SOURCES; ++k) {
        const std::string name = "src" + std::to_string(k) + ".bmp";
        std::ofstream(name, std::ios::binary) << Source(random);
        line += " " + name;
    }
    Host_set_console_sink(No_console, nullptr);
    for (auto _ : state) {
        TEXT_READER reader;
        Text_reader_init(&reader, -1, line.c_str());
        Text_read_line(&reader);
        if (Convert_bmp_for_lcd(&reader) != 1) {
            state.SkipWithError("BMP2BMP failed");
            break;
        }
    }
    Host_set_console_sink(nullptr, nullptr);
}
BENCHMARK(BM_Bmp2bmp_l8_16)->Unit(benchmark::kMicrosecond);
}  // namespace
