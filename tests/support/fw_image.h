// Application firmware images for the image loader and converter tests and benchmarks: sections
// of pseudo-random bytes over 64 values with a run of zeros in every ten pieces, written as
// S-records by the converters' own writer.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "win/fwconv.h"

struct FW_TEST_SECTION {
    uint32_t address;
    std::vector<uint8_t> bytes;
};

constexpr uint32_t FW_TEST_PART1 = 0x300000;
constexpr uint32_t FW_TEST_PART2 = 0x410000;
constexpr uint32_t FW_TEST_PIECE = 40;

// `size` bytes of the fixed sequence; every tenth piece of 40 bytes is zeros, and so are the last
// `trailing_zeros` bytes.
inline std::vector<uint8_t> Fw_test_bytes(uint32_t size, uint32_t seed, uint32_t trailing_zeros = 0)
{
    std::vector<uint8_t> out(size);
    uint32_t x = seed * 2654435761u + 1;
    for (uint32_t i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        const bool zero_piece = (i / FW_TEST_PIECE) % 10 == 9;
        out[i] = zero_piece || i + trailing_zeros >= size ? 0 : static_cast<uint8_t>(1 + ((x >> 16) & 63));
    }
    return out;
}

// The sections as a .mot text (header, data lines, end line with the first section's address).
inline std::string Fw_test_mot(const std::vector<FW_TEST_SECTION>& sections)
{
    std::string text;
    for (size_t k = 0; k < sections.size(); ++k) {
        const auto& s = sections[k];
        std::vector<char> out(s.bytes.size() * 3 + 4096);
        const bool last = k + 1 == sections.size();
        const uint32_t n = Write_srec_records(out.data(), static_cast<uint32_t>(out.size()), s.bytes.data(),
                                              static_cast<uint32_t>(s.bytes.size()), true, s.address, k == 0,
                                              last ? sections[0].address : 0, false);
        text.append(out.data(), n);
    }
    return text;
}

// The 1 MB two-part image: part 1 at 0x300000, part 2 at 0x410000.
inline std::vector<FW_TEST_SECTION> Fw_test_image_1mb()
{
    return {{FW_TEST_PART1, Fw_test_bytes(0x90000, 1, 7)}, {FW_TEST_PART2, Fw_test_bytes(0x70000, 2)}};
}
