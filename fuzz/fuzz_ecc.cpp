// Pages read from flash carry any bits: run both corrections over any page and stored code.
// A correction may change at most one bit of the data, and a page whose code was computed from
// it must read back unchanged.
#include "flash/nandecc.h"

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {
constexpr size_t INPUT = ECC_MAIN_BYTES + 2 + ECC_SPARE_BYTES + 2;

int Bits_changed(const uint8_t* a, const uint8_t* b, size_t n)
{
    int d = 0;
    for (size_t i = 0; i < n; ++i)
        d += std::popcount(static_cast<unsigned>(a[i] ^ b[i]));
    return d;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    uint8_t in[INPUT] = {};
    std::memcpy(in, data, size < INPUT ? size : INPUT);
    uint8_t main[ECC_MAIN_BYTES], spare[ECC_SPARE_BYTES];
    std::memcpy(main, in, sizeof main);
    std::memcpy(spare, in + ECC_MAIN_BYTES + 2, sizeof spare);
    const uint8_t* main_code = in + ECC_MAIN_BYTES;
    const uint8_t* spare_code = in + ECC_MAIN_BYTES + 2 + ECC_SPARE_BYTES;

    const int32_t rm = Ecc_correct_main(main, main_code);
    const int dm = Bits_changed(main, in, sizeof main);
    if (rm < 0 || rm > 3 || dm > 1 || (dm == 1) != (rm == ECC_CORRECTED))
        std::abort();
    const int32_t rs = Ecc_correct_spare(spare, spare_code);
    const int ds = Bits_changed(spare, in + ECC_MAIN_BYTES + 2, sizeof spare);
    if (rs < 0 || rs > 3 || ds > 1 || (ds == 1) != (rs == ECC_CORRECTED))
        std::abort();

    uint8_t code[2];
    std::memcpy(main, in, sizeof main);
    Ecc_compute_main(main, code);
    if (Ecc_correct_main(main, code) != ECC_OK || std::memcmp(main, in, sizeof main) != 0)
        std::abort();
    std::memcpy(spare, in + ECC_MAIN_BYTES + 2, sizeof spare);
    Ecc_compute_spare(spare, code);
    if (Ecc_correct_spare(spare, code) != ECC_OK)
        std::abort();
    return 0;
}
