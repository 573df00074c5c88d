// The NAND driver, its block-buffer pool and the page codes, on the register-level device model.
#include "flash/filetime.h"
#include "flash/nand.h"
#include "flash/nandecc.h"
#include "tests/flash/flash_test.h"
#include "tests/support/nand_model.h"

#include <array>
#include <cstring>
#include <random>
#include <vector>

namespace {

// The device model is installed by the tests that need it and not in a SetUp, so that others can
// run with no device at all. TearDown removes it before the base class cleans up. The page codes
// work on plain memory and are tested without this fixture.
class Nand : public FlashTest {
protected:
    void TearDown() override
    {
        Nand_model_remove();
        FlashTest::TearDown();
    }
};

// The data must have at least 512 bytes. Returning an array lets both code bytes be compared at
// once.
std::array<uint8_t, 2> Main_code(const std::vector<uint8_t>& d)
{
    std::array<uint8_t, 2> c{};
    Ecc_compute_main(d.data(), c.data());
    return c;
}

// A block image with page codes in spare bytes 12-15.
std::vector<uint8_t> Coded_blocks(int32_t blocks, uint32_t seed)
{
    std::vector<uint8_t> data(static_cast<size_t>(blocks) * NAND_BLOCK_SIZE);
    std::mt19937 rng(seed);
    for (auto& b : data)
        b = static_cast<uint8_t>(rng());
    // The random fill covers the spare bytes too, and the codes then replace bytes 12 to 15. The
    // order matters: the main code in bytes 12 and 13 is itself covered by the spare code, so it
    // has to be in place before Ecc_compute_spare runs.
    for (int32_t p = 0; p < blocks * NAND_PAGES_PER_BLOCK; ++p) {
        uint8_t* page = data.data() + static_cast<size_t>(p) * NAND_PAGE_SIZE;
        Ecc_compute_main(page, page + NAND_MAIN_SIZE + NAND_SPARE_MAIN_CODE);
        Ecc_compute_spare(page + NAND_MAIN_SIZE, page + NAND_MAIN_SIZE + NAND_SPARE_SPARE_CODE);
    }
    return data;
}

}  // namespace

TEST(NandEcc, MainCodesOfKnownPages)
{
    std::vector<uint8_t> d(512, 0);
    // An erased page reads 0xFF throughout, its code bytes included, so the code of a page of 0xFF
    // has to be FF FF for an erased page to pass as correct. A page of zeros has the same code.
    EXPECT_EQ(Main_code(d), (std::array<uint8_t, 2>{0xFF, 0xFF}));
    std::fill(d.begin(), d.end(), 0xFF);
    EXPECT_EQ(Main_code(d), (std::array<uint8_t, 2>{0xFF, 0xFF}));
    std::fill(d.begin(), d.end(), 0);
    d[0] = 0x61, d[1] = 0x62, d[2] = 0x63;
    EXPECT_EQ(Main_code(d), (std::array<uint8_t, 2>{0xFD, 0xD7}));
    std::fill(d.begin(), d.end(), 0);
    d[0] = 1;
    // A single set bit at the very start changes just the lowest bit of the second code byte.
    // Moving it to byte 1 also clears 0x02 in the first byte, so the code tells the positions
    // apart.
    EXPECT_EQ(Main_code(d), (std::array<uint8_t, 2>{0xFF, 0xFE}));
    d[0] = 0, d[1] = 1;
    EXPECT_EQ(Main_code(d), (std::array<uint8_t, 2>{0xFD, 0xFE}));
}

TEST(NandEcc, EverySingleDataBitIsCorrectedAndTwoAreNot)
{
    std::mt19937 rng(7);
    std::vector<uint8_t> good(512);
    for (auto& b : good)
        b = static_cast<uint8_t>(rng());
    const auto code = Main_code(good);
    // All 512 * 8 bit positions are tried, with the code itself left intact. The correction is
    // made in place, so the data must equal the original again.
    for (int bit = 0; bit < 4096; ++bit) {
        auto d = good;
        d[bit / 8] ^= static_cast<uint8_t>(1 << (bit % 8));
        ASSERT_EQ(Ecc_correct_main(d.data(), code.data()), ECC_CORRECTED) << bit;
        ASSERT_EQ(d, good) << bit;
    }
    for (int k = 0; k < 2000; ++k) {
        const int a = static_cast<int>(rng() % 4096);
        int b = static_cast<int>(rng() % 4096);
        // Two flips of the same bit would cancel out and leave a good page. The step to the next
        // bit wraps at the end, from 4095 to 0.
        if (a == b)
            b = (b + 1) % 4096;
        auto d = good;
        d[a / 8] ^= static_cast<uint8_t>(1 << (a % 8));
        d[b / 8] ^= static_cast<uint8_t>(1 << (b % 8));
        // Data that cannot be corrected must come back as it was handed in, with no attempted
        // repair.
        const auto damaged = d;
        ASSERT_EQ(Ecc_correct_main(d.data(), code.data()), ECC_UNCORRECTABLE) << a << " " << b;
        ASSERT_EQ(d, damaged);
    }
    EXPECT_EQ(Ecc_correct_main(good.data(), code.data()), ECC_OK);
}

TEST(NandEcc, DamagedMainCodeBits)
{
    std::vector<uint8_t> d(512, 0x5A);
    d[100] = 0x13;
    const auto code = Main_code(d);
    const auto before = d;
    auto stored = code;
    // No single data bit changes the code in this one place alone, so the difference is reported
    // and the data stay as they are.
    stored[0] ^= 0x02;   // a P bit
    EXPECT_EQ(Ecc_correct_main(d.data(), stored.data()), ECC_UNCORRECTABLE);
    EXPECT_EQ(d, before);
    stored = code;
    // The known codes above show why: setting bit 0 of byte 0 turns FF FF into FF FE, the same
    // difference as this damaged code bit. The result is ECC_CORRECTED with a changed data byte,
    // so a caller cannot tell the two cases apart by the result.
    stored[1] ^= 0x01;   // the R bit: looks like bit 0 of byte 0
    EXPECT_EQ(Ecc_correct_main(d.data(), stored.data()), ECC_CORRECTED);
    EXPECT_EQ(d[0], before[0] ^ 1);
}

TEST(NandEcc, SpareCode)
{
    uint8_t zero[16] = {};
    uint8_t code[2];
    Ecc_compute_spare(zero, code);
    EXPECT_EQ(code[0], 0xFF);
    EXPECT_EQ(code[1], 0xFF);

    uint8_t spare[16];
    for (int i = 0; i < 16; ++i)
        spare[i] = static_cast<uint8_t>(i * 37 + 5);
    uint8_t good_code[2];
    Ecc_compute_spare(spare, good_code);
    // 112 bits, the first 14 spare bytes. The last two are where a page keeps this very code.
    for (int bit = 0; bit < 14 * 8; ++bit) {
        uint8_t d[16];
        std::memcpy(d, spare, 16);
        d[bit / 8] ^= static_cast<uint8_t>(1 << (bit % 8));
        ASSERT_EQ(Ecc_correct_spare(d, good_code), ECC_CORRECTED) << bit;
        ASSERT_EQ(0, std::memcmp(d, spare, 16)) << bit;
    }
    // Unlike the main code, no damaged bit of the spare code passes for a data error: all 16 are
    // reported and the spare bytes stay unchanged.
    for (int bit = 0; bit < 16; ++bit) {
        uint8_t stored[2] = {good_code[0], good_code[1]};
        stored[bit / 8] ^= static_cast<uint8_t>(1 << (bit % 8));
        uint8_t d[16];
        std::memcpy(d, spare, 16);
        EXPECT_EQ(Ecc_correct_spare(d, stored), ECC_UNCORRECTABLE) << bit;
        EXPECT_EQ(0, std::memcmp(d, spare, 16));
    }
    // Bytes 14 and 15 take no part.
    uint8_t other[16];
    std::memcpy(other, spare, 16);
    other[14] ^= 0xFF, other[15] ^= 0x0F;
    Ecc_compute_spare(other, code);
    EXPECT_EQ(code[0], good_code[0]);
    EXPECT_EQ(code[1], good_code[1]);
}

TEST_F(Nand, WithoutADeviceNothingTouchesTheRegisters)
{
    // Static, because lambdas that serve as plain function pointers cannot capture a local
    // variable. It keeps its value between runs of the test in one process and is therefore set to
    // 0 below.
    static int64_t touches;
    touches = 0;
    const NAND_REGISTERS counting{[](int32_t, uint8_t) { ++touches; },
                                  [](int32_t) -> uint8_t { ++touches; return 0; }, [] { return int32_t{1}; }};
    Flash_set_registers(&counting);
    // With a block count of 0 the driver has to refuse by itself; the counting registers would
    // record a call that got through. Calls that return an amount refuse with 0, the other two
    // with -1.
    ASSERT_EQ(nand_block_count, 0);
    std::vector<uint8_t> buf(NAND_BLOCK_SIZE);
    FLASH_CURSOR c{};
    Flash_buf_alloc(&c, buf.data());
    EXPECT_EQ(Flash_block_read(&c), 0);
    EXPECT_EQ(Flash_block_write(&c), 0);
    EXPECT_EQ(Flash_page_read(&c), 0);
    EXPECT_EQ(Flash_erase_block(0), 0);
    EXPECT_EQ(Flash_write_changed_blocks(buf.data(), 0, 0), -1);
    EXPECT_EQ(Flash_block_value(0, 0), -1);
    EXPECT_EQ(touches, 0);
}

TEST_F(Nand, BlocksWrittenWithCodesReadBackAndCorrect)
{
    Nand_model_install();
    const auto data = Coded_blocks(8, 11);
    std::vector<uint8_t> buf(NAND_BLOCK_SIZE);
    for (int32_t b = 0; b < 8; ++b) {
        FLASH_CURSOR c{};
        // The cursor takes a writable pointer for reading and writing alike. The block is only
        // written to the device here, hence the cast.
        Flash_buf_alloc(&c, const_cast<uint8_t*>(data.data() + b * NAND_BLOCK_SIZE));
        c.block = 100 + b;
        // The result counts pages, so 32 is a whole block. Eight blocks then make 8 erases and 8 *
        // 32 = 256 programs.
        ASSERT_EQ(Flash_block_write(&c), 32);
    }
    EXPECT_EQ(nand_model.erases, 8);
    EXPECT_EQ(nand_model.programs, 256);
    for (int32_t b = 0; b < 8; ++b) {
        FLASH_CURSOR c{};
        Flash_buf_alloc(&c, buf.data());
        c.block = 100 + b;
        ASSERT_EQ(Flash_block_read(&c), 32);
        ASSERT_EQ(0, std::memcmp(buf.data(), data.data() + b * NAND_BLOCK_SIZE, NAND_BLOCK_SIZE));
        for (int32_t p = 0; p < 32; ++p) {
            uint8_t* page = buf.data() + p * NAND_PAGE_SIZE;
            // Offsets 524 and 526 are 512 + 12 and 512 + 14, the places of the two codes in the
            // spare area.
            ASSERT_EQ(Ecc_correct_main(page, page + 524), ECC_OK);
            ASSERT_EQ(Ecc_correct_spare(page + 512, page + 526), ECC_OK);
        }
    }
    // A bit flipped on the way is corrected by the page's code.
    nand_model.flip_page = 100 * 32 + 3;
    nand_model.flip_byte = 200;
    nand_model.flip_bit = 5;
    FLASH_CURSOR c{};
    Flash_buf_alloc(&c, buf.data());
    c.page = 100 * 32 + 3;
    ASSERT_EQ(Flash_page_read(&c), NAND_PAGE_SIZE);
    // The read still succeeds and hands over the damaged byte: the driver does not apply the
    // codes, so a caller has to run Ecc_correct_main on what it read.
    EXPECT_NE(c.page_addr[200], data[3 * NAND_PAGE_SIZE + 200]);
    EXPECT_EQ(Ecc_correct_main(c.page_addr, c.page_addr + 524), ECC_CORRECTED);
    EXPECT_EQ(0, std::memcmp(c.page_addr, data.data() + 3 * NAND_PAGE_SIZE, NAND_PAGE_SIZE));
}

TEST_F(Nand, OnlyChangedBlocksAreRewritten)
{
    Nand_model_install();
    auto data = Coded_blocks(8, 3);
    // Both block numbers are included, 10 to 17, and the result is the number of blocks written.
    EXPECT_EQ(Flash_write_changed_blocks(data.data(), 10, 17), 8);
    nand_model.erases = nand_model.programs = 0;
    EXPECT_EQ(Flash_write_changed_blocks(data.data(), 10, 17), 0);
    EXPECT_EQ(nand_model.erases, 0);
    // Block 5 of the image is device block 15, whose first page is 15 * 32 = 480. One changed bit
    // costs one erase and all 32 pages of that block, since the erase takes its neighbours with
    // it.
    data[5 * NAND_BLOCK_SIZE + 77] ^= 0x40;
    EXPECT_EQ(Flash_write_changed_blocks(data.data(), 10, 17), 1);
    EXPECT_EQ(nand_model.erases, 1);
    EXPECT_EQ(nand_model.programs, 32);
    EXPECT_EQ(Nand_model_page(15 * 32)[77], data[5 * NAND_BLOCK_SIZE + 77]);
    // Out of range, a failed erase, or no pool buffer: -1.
    EXPECT_EQ(Flash_write_changed_blocks(data.data(), 1020, 1024), -1);
    EXPECT_EQ(Flash_write_changed_blocks(data.data(), 5, 4), -1);
    nand_model.fail_erase = true;
    // Without a change there would be nothing to erase, and the forced failure would not show.
    data[0] ^= 1;
    EXPECT_EQ(Flash_write_changed_blocks(data.data(), 10, 17), -1);
    nand_model.fail_erase = false;
    // Takes all four pool slots, so the comparison gets no buffer to read the device into.
    FLASH_CURSOR held[4];
    for (auto& h : held)
        Flash_buf_alloc(&h, nullptr);
    EXPECT_EQ(Flash_write_changed_blocks(data.data(), 10, 17), -1);
    for (auto& h : held)
        Flash_buf_free(&h);
    // The change to data[0] is still waiting, as neither failed call had written it.
    EXPECT_EQ(Flash_write_changed_blocks(data.data(), 10, 17), 1);
}

TEST_F(Nand, PageColumnAndBlockLimits)
{
    Nand_model_install();
    std::vector<uint8_t> page(NAND_PAGE_SIZE, 0x00);
    // Pages count from 0 through the whole device, so 32767 is the last of 1024 blocks.
    const int32_t last_page = 1024 * 32 - 1;
    EXPECT_EQ(Flash_program(page.data(), last_page, 0), 528);
    EXPECT_EQ(Flash_program(page.data(), last_page + 1, 0), 0);
    EXPECT_EQ(Flash_program(page.data(), -1, 0), 0);
    EXPECT_EQ(Flash_program(page.data(), 5, 528), 0);
    EXPECT_EQ(Flash_program(page.data(), 5, 600), 0);
    EXPECT_EQ(Flash_read(page.data(), 5, 528), 0);
    EXPECT_EQ(Flash_read(page.data(), 5, -3), 0);
    EXPECT_EQ(Flash_erase_block(1024), 0);
    // The spare area alone, through its pointer command.
    std::vector<uint8_t> spare(16, 0xA5);
    EXPECT_EQ(Flash_program(spare.data(), 40, 512), 16);
    std::vector<uint8_t> back(16);
    EXPECT_EQ(Flash_read(back.data(), 40, 512), 16);
    EXPECT_EQ(back, spare);
    std::vector<uint8_t> tail(NAND_PAGE_SIZE);
    // A read runs from its column to the end of the page: 528 - 300 = 228 bytes. Byte 212 of the
    // result is column 512, the first spare byte programmed above, while column 300 is still
    // erased.
    EXPECT_EQ(Flash_read(tail.data(), 40, 300), 228);
    EXPECT_EQ(tail[0], 0xFF);
    EXPECT_EQ(tail[212], 0xA5);
    // Programs only clear bits; a failed program reports 0.
    nand_model.fail_program = true;
    EXPECT_EQ(Flash_program(page.data(), 41, 0), 0);
    nand_model.fail_program = false;
    EXPECT_EQ(Flash_fill_block(3, 0x3C), 32);
    EXPECT_EQ(Flash_block_value(3, 0), 0x3C);
    // Going from 0x3C back to 0xFF sets bits, which programming cannot do, so the fill has to
    // erase the block first.
    EXPECT_EQ(Flash_fill_block(3, 0xFF), 32);
    EXPECT_EQ(Flash_block_value(3, 0), 0xFF);
    EXPECT_EQ(Flash_block_value(3, 528), -1);
    EXPECT_EQ(Flash_erase_blocks(2, 4), 3);
    EXPECT_EQ(Flash_erase_blocks(4, 2), 0);
    FLASH_CURSOR c{};
    std::vector<uint8_t> buf(NAND_BLOCK_SIZE);
    Flash_buf_alloc(&c, buf.data());
    c.block = 2;
    // Page limits are inclusive and checked before any read: a reversed range or page 32 gives 0,
    // and 30 to 31 gives 2.
    EXPECT_EQ(Flash_read_pages(&c, 3, 2), 0);
    EXPECT_EQ(Flash_read_pages(&c, 0, 32), 0);
    EXPECT_EQ(Flash_read_pages(&c, 30, 31), 2);
}

TEST_F(Nand, PoolHandsOutSlotsFourToOneThenTheFallback)
{
    FLASH_CURSOR c[6];
    // Slots are handed out from 4 down, and 0 means that no pool slot was left. A freed slot is
    // the next one given out, as c[5] shows with slot 3.
    const int32_t want[] = {4, 3, 2, 1, 0};
    for (int i = 0; i < 5; ++i) {
        Flash_buf_alloc(&c[i], nullptr);
        EXPECT_EQ(c[i].slot, want[i]);
    }
    Flash_buf_free(&c[1]);
    Flash_buf_alloc(&c[5], nullptr);
    EXPECT_EQ(c[5].slot, 3);
    for (auto& k : c)
        Flash_buf_free(&k);
    uint8_t own[16];
    // A buffer brought by the caller is used as it is and takes no pool slot, which is why it also
    // reports 0.
    Flash_buf_alloc(&c[0], own);
    EXPECT_EQ(c[0].slot, 0);
    EXPECT_EQ(c[0].buffer, own);
}

TEST_F(Nand, FileWriteChangedWritesOnlyTheDifference)
{
    const std::string base = "0123456789abcdefghijklmnopqrstuvwxyz";
    const std::string path = Path("f.bin");
    // The result is the number of bytes written, from the first difference to the last one or to
    // the new end of the file. With X at 10 and Y at 20 that is 20 - 10 + 1 = 11, the equal bytes
    // between them included. At offset 33 the base still has "xyz", so "xyzAB" writes just the 2
    // new bytes, while "QyzAB" differs at once and writes 5.
    struct CASE {
        const char* what;
        int32_t offset;
        std::string data;
        int32_t result;
        std::string after;
    } cases[] = {
        {"same", 0, base, 0, base},
        {"10 and 20", 0, base.substr(0, 10) + "X" + base.substr(11, 9) + "Y" + base.substr(21), 11,
         base.substr(0, 10) + "X" + base.substr(11, 9) + "Y" + base.substr(21)},
        {"append equal head", 33, "xyzAB", 2, base + "AB"},
        {"append changed head", 33, "QyzAB", 5, base.substr(0, 33) + "QyzAB"},
    };
    for (const auto& k : cases) {
        Write_file(path, base);
        EXPECT_EQ(File_write_changed(reinterpret_cast<const uint8_t*>(k.data.data()), path.c_str(), k.offset,
                                     static_cast<int32_t>(k.data.size())),
                  k.result)
            << k.what;
        EXPECT_EQ(Read_file(path), k.after) << k.what;
    }
    const std::string missing = Path("new.bin");
    // The file is created and the gap in front counts as written: 10 zero bytes and 4 of data. In
    // the same way, offset 16 in the 14-byte file below gives 2 + 2 = 4.
    EXPECT_EQ(File_write_changed(reinterpret_cast<const uint8_t*>("abcd"), missing.c_str(), 10, 4), 14);
    EXPECT_EQ(Read_file(missing), std::string(10, '\0') + "abcd");
    // Past the end of an existing file: zero bytes fill the gap.
    EXPECT_EQ(File_write_changed(reinterpret_cast<const uint8_t*>("zz"), missing.c_str(), 16, 2), 4);
    EXPECT_EQ(Read_file(missing), std::string(10, '\0') + "abcd" + std::string(2, '\0') + "zz");
}

TEST_F(Nand, RamInitErasesTheBuffers)
{
    // Starts from values the init has to change. The state is set to zero but the buffers to 0xFF,
    // the content of erased flash; the first and the last byte show that the full length is
    // filled.
    std::memset(boot_logo_buf, 0, sizeof boot_logo_buf);
    flash_state[7] = 9;
    Flash_ram_init();
    EXPECT_EQ(flash_state[7], 0);
    EXPECT_EQ(boot_logo_buf[0], 0xFF);
    EXPECT_EQ(boot_logo_buf[BOOT_LOGO_BUF_SIZE - 1], 0xFF);
    EXPECT_EQ(flash_work_buf[100], 0xFF);
}
