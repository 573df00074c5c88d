#include <arpa/inet.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "host/host_console.h"
#include "kernel/kvars.h"
#include "kernel/util.h"
#include "tests/support/fixture.h"

// The exhaustion tests ask for absurd sizes; under AddressSanitizer such a request must answer
// none like the C heap does instead of stopping the program.  Weak, so that another suite of this
// executable may give its own options.
extern "C" __attribute__((weak)) const char* __asan_default_options()
{
    return "allocator_may_return_null=1";
}

namespace {
constexpr size_t ABSURD_SIZE = SIZE_MAX / 2;
}

using Util = QzTest;

TEST_F(Util, MallocCountsZeroFilledBlocks)
{
    memalloctimes = 0;
    auto* a = static_cast<uint8_t*>(Malloc_32(1, 64));
    ASSERT_NE(a, nullptr);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(a[i], 0) << i;
    void* b = Mem_alloc(2, 0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(memalloctimes, 2);

    Free_32(1, nullptr);
    EXPECT_EQ(memalloctimes, 2);
    Mem_free(2, b);
    Free_32(1, a);
    EXPECT_EQ(memalloctimes, 0);
}

TEST_F(Util, ReallocKeepsContentsAndCount)
{
    memalloctimes = 0;
    auto* p = static_cast<char*>(Malloc_32(3, 8));
    ASSERT_NE(p, nullptr);
    std::strcpy(p, "abcdefg");
    p = static_cast<char*>(Realloc_32(3, p, 4096));
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p, "abcdefg");
    EXPECT_EQ(memalloctimes, 1);

    // A size of 0 still answers a block, which the caller gives back as usual.
    p = static_cast<char*>(Realloc_32(3, p, 0));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(memalloctimes, 1);
    Free_32(3, p);
    EXPECT_EQ(memalloctimes, 0);
}

TEST_F(Util, MallocFailureMarksCountAndReportsOnDebuggerOutput)
{
    memalloctimes = 5;
    Host_set_debug_stream(stderr);   // someone watches the debugger output
    testing::internal::CaptureStderr();
    void* p = Malloc_32(0, ABSURD_SIZE);
    std::string debug = testing::internal::GetCapturedStderr();
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(memalloctimes, -1000000);
    EXPECT_NE(debug.find("Error in Malloc_32; Memory allocated: -1000000\n"), std::string::npos)
        << debug;
    EXPECT_EQ(Console(), "");

    // Later allocations count on from the mark.
    void* q = Malloc_32(0, 16);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(memalloctimes, -999999);
    Free_32(0, q);
    EXPECT_EQ(memalloctimes, -1000000);
}

TEST_F(Util, ReallocFailureKeepsBlockAndCount)
{
    memalloctimes = 0;
    auto* p = static_cast<char*>(Malloc_32(0, 8));
    ASSERT_NE(p, nullptr);
    std::strcpy(p, "keep");
    Host_set_debug_stream(stderr);
    testing::internal::CaptureStderr();
    void* r = Realloc_32(0, p, ABSURD_SIZE);
    std::string debug = testing::internal::GetCapturedStderr();
    EXPECT_EQ(r, nullptr);
    EXPECT_EQ(memalloctimes, 1);
    EXPECT_NE(debug.find("Error in Realloc_32; Memory allocated: 1\n"), std::string::npos) << debug;
    EXPECT_EQ(Console(), "");
    EXPECT_STREQ(p, "keep");
    Free_32(0, p);
}

TEST_F(Util, DebugPrintNeverInterpretsPercentInItsText)
{
    Debug_print("%s", "100% sure %d\n");
    EXPECT_EQ(Console(), "100% sure %d\n");
    Debug_print("plain line\n");
    EXPECT_EQ(Console(), "plain line\n");
    Debug_print("%d%% of %s\n", 50, "a%sb");
    EXPECT_EQ(Console(), "50% of a%sb\n");
}

TEST_F(Util, DebugPrintFormatsIntoA2000CharacterBuffer)
{
    std::string long_text(3000, 'x');
    Debug_print("<%s>", long_text.c_str());
    EXPECT_EQ(Console(), "<" + std::string(1998, 'x'));
    // The pass-through forms are not cut.
    Debug_print("%s", long_text.c_str());
    EXPECT_EQ(Console().size(), 3000u);
}

TEST_F(Util, DeleteFlashStubOnlyPrints)
{
    Delete_flash_files_stub();
    EXPECT_EQ(Console(),
              "This command is for use from real 817.\n"
              "In Windows the delete flash files should be\n"
              "done via the session window commands.\n");
}

TEST(UtilIp, TextToAddr)
{
    constexpr uint32_t UNTOUCHED = 0x12345678;
    struct Case {
        const char* text;
        int32_t result;
        bool written;
        uint32_t addr_host;   // the address in host byte order when written
    };
    const Case cases[] = {
        {"192.168.1.10", 0, true, 0xC0A8010A},
        {"0.0.0.0", 0, true, 0},
        {"10.0.0.255", 0, true, 0x0A0000FF},
        {"255.255.255.255", -1, true, 0xFFFFFFFF},   // the broadcast text is refused
        {"1.2.3.x", -1, true, 0xFFFFFFFF},
        {"300.1.1.1", -1, true, 0xFFFFFFFF},
        {"10.1.2.3", 0, true, 0x0A010203},
        // Only four decimal parts of 0-255: no octal, hex, blanks, signs or trailing text.
        {"010.1.1.1", 0, true, 0x0A010101},   // a leading zero is decimal
        {"0x0A.1.1.1", -1, true, 0xFFFFFFFF},
        {"1.2.3.4 junk", -1, true, 0xFFFFFFFF},
        {" 1.2.3.4", -1, true, 0xFFFFFFFF},
        {"1.2.3.+4", -1, true, 0xFFFFFFFF},
        {"1..3.4", -1, true, 0xFFFFFFFF},
        {"1.2.3.", -1, true, 0xFFFFFFFF},
        {"1.2.3.0004", -1, true, 0xFFFFFFFF},
        {"256.1.1.1", -1, true, 0xFFFFFFFF},
        {"1.2.3", -1, false, 0},
        {"1.2.3.4.5", -1, false, 0},
        {"", -1, false, 0},
    };
    for (const Case& c : cases) {
        uint32_t out = UNTOUCHED;
        EXPECT_EQ(Ip_text_to_addr(c.text, &out), c.result) << c.text;
        if (c.written)
            EXPECT_EQ(out, htonl(c.addr_host)) << c.text;
        else
            EXPECT_EQ(out, UNTOUCHED) << c.text;
    }
    // Network byte order: the first number is the first byte in memory.
    uint32_t out = 0;
    ASSERT_EQ(Ip_text_to_addr("192.168.1.10", &out), 0);
    uint8_t bytes[4];
    std::memcpy(bytes, &out, 4);
    EXPECT_EQ(bytes[0], 192);
    EXPECT_EQ(bytes[3], 10);
}

TEST(UtilIp, AddrToText)
{
    char text[16];
    EXPECT_EQ(Ip_addr_to_text(0xC0A8010A, text, sizeof text), 0);
    EXPECT_STREQ(text, "192.168.1.10");
    EXPECT_EQ(Ip_addr_to_text(0xFFFFFFFF, text, sizeof text), 0);
    EXPECT_STREQ(text, "255.255.255.255");

    // A buffer too small for the text gets nothing.
    char small[15];
    std::memset(small, '#', sizeof small);
    EXPECT_EQ(Ip_addr_to_text(0xFFFFFFFF, small, sizeof small), -1);
    EXPECT_EQ(small[0], '#');
}

TEST(UtilControl, FilterAverage)
{
    EXPECT_FLOAT_EQ(Filter_average(10.0f, 20.0f, 4.0f), 12.5f);
    EXPECT_FLOAT_EQ(Filter_average(10.0f, 20.0f, 1.0f), 20.0f);
    EXPECT_FLOAT_EQ(Filter_average(-3.0f, 5.0f, 2.0f), 1.0f);
    // A weight of 0 would give a non-number that sticks in the average for good.
    EXPECT_FLOAT_EQ(Filter_average(10.0f, 20.0f, 0.0f), 10.0f);
}

TEST_F(Util, RackOfSuctionGroup)
{
    uint8_t* index = kp.refr_sctn_grp_index;
    std::memset(index, 0, 25);
    index[0 * 5 + 0] = 1;
    index[1 * 5 + 4] = 7;
    index[2 * 5 + 1] = 12;
    index[3 * 5 + 0] = 7;   // listed twice: the first rack wins
    index[4 * 5 + 4] = 255;

    const struct {
        int32_t group;
        int32_t rack;
    } cases[] = {{1, 1}, {7, 2}, {12, 3}, {255, 5}, {3, 0}, {0, 0}, {-1, 0}, {256 + 1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(Rack_of_suction_group(c.group), c.rack) << c.group;
}

TEST(UtilBits, MostSignificantFirst)
{
    uint8_t a[28] = {};
    EXPECT_EQ(Set_bit_msb(a, 0), 0x80);
    EXPECT_EQ(Set_bit_msb(a, 7), 0x81);
    EXPECT_EQ(Set_bit_msb(a, 9), 0x40);
    EXPECT_EQ(Get_bit_msb(a, 0), 1);
    EXPECT_EQ(Get_bit_msb(a, 1), 0);
    EXPECT_EQ(Get_bit_msb(a, 9), 1);
    EXPECT_EQ(Get_bit_msb(a, 8), 0);
    EXPECT_EQ(Set_bit_msb(a, 223), 0x01);   // last bit of seven 32-bit words
    EXPECT_EQ(a[27], 0x01);

    uint8_t b[32] = {};
    const uint8_t list[] = {0, 8, 15, 255};
    EXPECT_EQ(Set_bits_msb_list(b, list, 4), 4);
    EXPECT_EQ(b[0], 0x80);
    EXPECT_EQ(b[1], 0x81);
    EXPECT_EQ(b[31], 0x01);
    EXPECT_EQ(Set_bits_msb_list(b, list, 0), 0);
}

TEST(UtilBits, LeastSignificantFirst)
{
    uint8_t a[32] = {};
    Set_bit(a, 0);
    Set_bit(a, 3);
    Set_bit(a, 255);
    EXPECT_EQ(a[0], 0x09);
    EXPECT_EQ(a[31], 0x80);
    EXPECT_EQ(Test_bit(a, 0), 1);
    EXPECT_EQ(Test_bit(a, 1), 0);
    EXPECT_EQ(Test_bit(a, 255), 1);

    // The bit number is 8 bits wide: 256 reads bit 0.
    int wide = 256;
    EXPECT_EQ(Test_bit(a, wide), 1);

    EXPECT_EQ(Clear_bit(a, 0), 0x08);
    EXPECT_EQ(Test_bit(a, 0), 0);
    EXPECT_EQ(Clear_bit(a, 0), 0x08);
    EXPECT_EQ(Clear_bit(a, 255), 0x00);
}
