// Flash storage and firmware images.
//  - BM_Nand_write_read_128k: 8 blocks (128 KiB of main data) written with their page codes and
//    read back through the register-level device model, each page checked by Ecc_correct_main
//    and Ecc_correct_spare.  Target: 2 ms or less.
//  - BM_Firmware_mot_to_csi_1mb: Convert_to_csi of the 1 MB two-part image's .mot (about 2.8 MB
//    of text).  Target: 50 ms or less.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "flash/nand.h"
#include "flash/nandecc.h"
#include "tests/support/fw_image.h"
#include "tests/support/nand_model.h"
#include "win/fwconv.h"

namespace {

// One benchmark passes pseudo-random blocks through the flash calls and checks the page codes on
// the way back; the other converts a firmware text file in a scratch directory. Test data is made
// before the timed loops. The flash calls need the device model, so it is installed first and
// removed last.
constexpr int32_t BLOCKS = 8;
constexpr int32_t FIRST_BLOCK = 40;

void BM_Nand_write_read_128k(benchmark::State& state)
{
    Nand_model_install();
    std::vector<uint8_t> data(static_cast<size_t>(BLOCKS) * NAND_BLOCK_SIZE);
    uint32_t x = 99;
    for (auto& b : data)
        b = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 16);
    std::vector<uint8_t> back(NAND_BLOCK_SIZE);
    int64_t bad = 0;
    for (auto _ : state) {
        for (int32_t b = 0; b < BLOCKS; ++b) {
            uint8_t* block = data.data() + static_cast<size_t>(b) * NAND_BLOCK_SIZE;
            for (int32_t p = 0; p < NAND_PAGES_PER_BLOCK; ++p) {
                uint8_t* page = block + p * NAND_PAGE_SIZE;
                // Both codes are stored in the page's own spare area, which follows its main
                // bytes. They are computed inside the loop, so their cost is part of the measured
                // time.
                Ecc_compute_main(page, page + NAND_MAIN_SIZE + NAND_SPARE_MAIN_CODE);
                Ecc_compute_spare(page + NAND_MAIN_SIZE, page + NAND_MAIN_SIZE + NAND_SPARE_SPARE_CODE);
            }
            FLASH_CURSOR c{};
            Flash_buf_alloc(&c, block);
            c.block = FIRST_BLOCK + b;
            // The comparison adds 1 for a block whose returned count is not the full number of
            // pages, and 0 otherwise. Failures are only summed here and reported once after the
            // loop.
            bad += Flash_block_write(&c) != NAND_PAGES_PER_BLOCK;
        }
        for (int32_t b = 0; b < BLOCKS; ++b) {
            FLASH_CURSOR c{};
            Flash_buf_alloc(&c, back.data());
            c.block = FIRST_BLOCK + b;
            bad += Flash_block_read(&c) != NAND_PAGES_PER_BLOCK;
            // back holds one block and the next read overwrites it, so its pages must be checked
            // before the loop moves on.
            for (int32_t p = 0; p < NAND_PAGES_PER_BLOCK; ++p) {
                uint8_t* page = back.data() + p * NAND_PAGE_SIZE;
                // Anything but ECC_OK counts as a failure, since the data was written with
                // matching codes.
                bad += Ecc_correct_main(page, page + NAND_MAIN_SIZE + NAND_SPARE_MAIN_CODE) != ECC_OK;
                bad += Ecc_correct_spare(page + NAND_MAIN_SIZE, page + NAND_MAIN_SIZE + NAND_SPARE_SPARE_CODE) != ECC_OK;
            }
        }
    }
    if (bad)
        state.SkipWithError("pages failed");
    Nand_model_remove();
}
BENCHMARK(BM_Nand_write_read_128k)->Unit(benchmark::kMillisecond);

void BM_Firmware_mot_to_csi_1mb(benchmark::State& state)
{
    char tmpl[] = "/tmp/qz_bench_fw_XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    const std::string mot = Fw_test_mot(Fw_test_image_1mb());
    FILE* f = std::fopen((dir + "/d1.mot").c_str(), "wb");
    std::fwrite(mot.data(), 1, mot.size(), f);
    std::fclose(f);
    char msg[FWCONV_MSG_SIZE];
    for (auto _ : state) {
        if (!Convert_to_csi(dir.c_str(), "d1.mot", msg)) {
            // The converter's own message becomes the error text. Leaving by break, not return,
            // still lets the scratch files be removed below.
            state.SkipWithError(msg);
            break;
        }
    }
    state.counters["mot_bytes"] = static_cast<double>(mot.size());
    std::remove((dir + "/d1.mot").c_str());
    // rmdir removes only an empty directory, so the converted file has to go as well as the
    // source.
    std::remove((dir + "/d1.csi").c_str());
    rmdir(dir.c_str());
}
BENCHMARK(BM_Firmware_mot_to_csi_1mb)->Unit(benchmark::kMillisecond);

}  // namespace
