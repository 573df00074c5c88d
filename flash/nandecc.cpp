#include "flash/nandecc.h"

#include <array>
#include <bit>
#include <cstring>

namespace {

// Per byte value: the parity of its bits, and the exclusive-or of the indexes of its 1 bits.
struct BYTE_TABLES {
    std::array<uint8_t, 256> parity{};
    std::array<uint8_t, 256> bit_xor{};
    std::array<uint8_t, 256> t{};   // T(x): per 1 bit i, ((~i & 7) << 3) | i, exclusive-ored
};

constexpr BYTE_TABLES Make_tables()
{
    BYTE_TABLES tb{};
    for (int x = 0; x < 256; ++x) {
        uint8_t p = 0, b = 0, t = 0;
        for (int i = 0; i < 8; ++i)
            if (x & (1 << i)) {
                p ^= 1;
                b ^= static_cast<uint8_t>(i);
                t ^= static_cast<uint8_t>(((~i & 7) << 3) | i);
            }
        tb.parity[x] = p;
        tb.bit_xor[x] = b;
        tb.t[x] = t;
    }
    return tb;
}

constexpr BYTE_TABLES TABLES = Make_tables();

constexpr int32_t MAIN_WORDS = ECC_MAIN_BYTES / 8;
constexpr int32_t SPARE_GROUP0 = 8;   // bytes 0-7; bytes 8-13 are group 1
constexpr uint8_t SPARE_CODE_BITS = 0x7F;
constexpr uint32_t ECC_X_EVEN_FLIP = 0xAAAAAA;
constexpr int32_t MAIN_SINGLE_ERROR_BITS = 12;

inline uint32_t Bit(uint32_t v, int n) { return (v >> n) & 1; }

// The 24-bit form of a main code: P's twelve bits in the odd bits, each even bit below holding
// that bit exclusive-or R.
uint32_t Main_x(const uint8_t* code)
{
    const uint32_t lo = static_cast<uint8_t>(~code[0]);
    const uint32_t hi = static_cast<uint8_t>(~code[1]);
    uint32_t x = ((hi & 0xFE) << 16) | ((lo & 0x55) << 9) | (lo & 0xAA);
    if (hi & 1)
        x |= (x ^ ECC_X_EVEN_FLIP) >> 1;
    else
        x |= x >> 1;
    return x;
}

}  // namespace

void Ecc_compute_main(const uint8_t* data, uint8_t* code)
{
    // P: the exclusive-or of the positions (byte x 8 + bit) of the 1 bits; R: their parity.  A
    // byte of odd parity contributes its byte index; every byte its bits' index exclusive-or.
    // Whole words of zero (or of 0xFF, whose 8 bits per byte cancel) contribute nothing.
    uint32_t p = 0, r = 0;
    for (int32_t w = 0; w < MAIN_WORDS; ++w) {
        uint64_t v;
        std::memcpy(&v, data + w * 8, 8);
        if (v == 0 || v == ~uint64_t{0})
            continue;
        for (int32_t k = 0; k < 8; ++k) {
            const uint8_t b = static_cast<uint8_t>(v >> (8 * k));
            const uint32_t par = TABLES.parity[b];
            p ^= (static_cast<uint32_t>(w * 8 + k) << 3) & (0u - par);
            p ^= TABLES.bit_xor[b];
            r ^= par;
        }
    }
    const uint8_t b0 = static_cast<uint8_t>(Bit(p, 7) | Bit(p, 3) << 1 | Bit(p, 8) << 2 | Bit(p, 4) << 3 |
                                            Bit(p, 9) << 4 | Bit(p, 5) << 5 | Bit(p, 10) << 6 | Bit(p, 6) << 7);
    const uint8_t b1 =
        static_cast<uint8_t>(r | Bit(p, 11) << 1 | Bit(p, 0) << 3 | Bit(p, 1) << 5 | Bit(p, 2) << 7);
    code[0] = static_cast<uint8_t>(~b0);
    code[1] = static_cast<uint8_t>(~b1);
}

int32_t Ecc_correct_main(uint8_t* data, const uint8_t* stored)
{
    uint8_t fresh[2];
    Ecc_compute_main(data, fresh);
    if (fresh[0] == stored[0] && fresh[1] == stored[1])
        return ECC_OK;
    const uint32_t xs = Main_x(stored), xf = Main_x(fresh);
    const uint32_t d = xs ^ xf;
    const int n = std::popcount(d);
    if (n == 0)
        return ECC_OK;
    if (n == 1)
        return ECC_CODE_ERROR;
    if (n == MAIN_SINGLE_ERROR_BITS && (Bit(xs, 0) ^ Bit(xs, 1)) != (Bit(xf, 0) ^ Bit(xf, 1))) {
        uint32_t byte = 0;
        for (int bit = 17; bit >= 1; bit -= 2)
            byte = (byte << 1) | Bit(d, bit);
        const uint32_t index = Bit(d, 23) << 2 | Bit(d, 21) << 1 | Bit(d, 19);
        data[byte] ^= static_cast<uint8_t>(1u << index);
        return ECC_CORRECTED;
    }
    return ECC_UNCORRECTABLE;
}

void Ecc_compute_spare(const uint8_t* data, uint8_t* code)
{
    uint32_t v[2] = {0, 0};
    uint8_t all = 0;
    for (int32_t i = 0; i < ECC_SPARE_BYTES; ++i) {
        const int g = i < SPARE_GROUP0 ? 0 : 1;
        const int j = i - g * SPARE_GROUP0;
        v[g] |= static_cast<uint32_t>(TABLES.parity[data[i]]) << j;
        all ^= data[i];
    }
    const uint32_t s = TABLES.t[v[0]] ^ TABLES.t[v[1]];
    const uint32_t k = TABLES.t[all];
    const uint32_t q0 = TABLES.parity[v[0]], q1 = TABLES.parity[v[1]];
    const uint32_t b0 = q0 * 64 + (s & 0x38) + (k >> 3);
    const uint32_t b1 = q1 * 64 + (s & 7) * 8 + (k & 7);
    code[0] = static_cast<uint8_t>(~b0);
    code[1] = static_cast<uint8_t>(~b1);
}

int32_t Ecc_correct_spare(uint8_t* data, const uint8_t* stored)
{
    uint8_t fresh[2];
    Ecc_compute_spare(data, fresh);
    const uint8_t d0 = stored[0] ^ fresh[0], d1 = stored[1] ^ fresh[1];
    if (d0 == 0 && d1 == 0)
        return ECC_OK;
    if ((d0 ^ d1) == SPARE_CODE_BITS) {
        const int byte = d1 >> 3, bit = d1 & 7;
        if (byte < ECC_SPARE_BYTES) {
            data[byte] ^= static_cast<uint8_t>(1u << bit);
            return ECC_CORRECTED;
        }
        return ECC_CODE_ERROR;
    }
    return ECC_UNCORRECTABLE;
}
