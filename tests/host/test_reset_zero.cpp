// Reset_zero: a reset's table back to all zeros, whole pages of zero-initialised data handed back
// to the system, the rest cleared.
#include "host/host_reset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {
constexpr size_t PAGE = 4096;
// Zero-initialised tables of the kinds resets clear: many pages, a few pages, less than a page.
alignas(PAGE) unsigned char pages_table[64 * PAGE + 123];
unsigned char odd_table[5 * PAGE + 77];
unsigned char small_table[300];

bool All_zero(const unsigned char* p, size_t n)
{
    return std::all_of(p, p + n, [](unsigned char c) { return c == 0; });
}
}

TEST(ResetZero, EveryByteOfTheTableIsZeroAgainAndNothingBesideIt)
{
    struct {
        const char* what;
        unsigned char* data;
        size_t size;
    } cases[] = {
        {"page-aligned table", pages_table, sizeof pages_table},
        {"table starting and ending inside pages", odd_table, sizeof odd_table},
        {"table of less than a page", small_table, sizeof small_table},
        {"inner part of a table", pages_table + 1000, 20 * PAGE + 5},
    };
    for (const auto& c : cases) {
        std::memset(pages_table, 0xA5, sizeof pages_table);
        std::memset(odd_table, 0xA5, sizeof odd_table);
        std::memset(small_table, 0xA5, sizeof small_table);
        Reset_zero(c.data, c.size);
        EXPECT_TRUE(All_zero(c.data, c.size)) << c.what;
        // The bytes around the cleared part keep their values.
        unsigned char* table = c.data == pages_table + 1000 ? pages_table : c.data;
        const size_t whole = table == pages_table ? sizeof pages_table : c.size;
        const size_t before = static_cast<size_t>(c.data - table);
        EXPECT_TRUE(std::all_of(table, c.data, [](unsigned char b) { return b == 0xA5; })) << c.what;
        EXPECT_TRUE(std::all_of(c.data + c.size, table + whole, [](unsigned char b) { return b == 0xA5; }))
            << c.what << " " << before;
    }
    // Cleared twice, and written again after: the pages handed back are usable memory.
    Reset_zero(pages_table, sizeof pages_table);
    EXPECT_TRUE(All_zero(pages_table, sizeof pages_table));
    pages_table[10 * PAGE] = 7;
    EXPECT_EQ(pages_table[10 * PAGE], 7);
    Reset_zero(pages_table, sizeof pages_table);
    EXPECT_TRUE(All_zero(pages_table, sizeof pages_table));
}

TEST(ResetZero, MemoryOutsideTheZeroInitialisedDataIsCleared)
{
    // A heap block and a table with start values are written over, never handed back.
    constexpr size_t SIZE = 32 * PAGE;
    std::unique_ptr<unsigned char[]> heap(new unsigned char[SIZE]);
    std::memset(heap.get(), 0x5A, SIZE);
    Reset_zero(heap.get(), SIZE);
    EXPECT_TRUE(All_zero(heap.get(), SIZE));
    static unsigned char with_values[8 * PAGE] = {1, 2, 3};
    std::memset(with_values, 0x5A, sizeof with_values);
    Reset_zero(with_values, sizeof with_values);
    EXPECT_TRUE(All_zero(with_values, sizeof with_values));
}
