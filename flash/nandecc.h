// Error-correcting codes of a NAND page (flash/nand.h): two bytes over the 512-byte main area and
// two over spare bytes 0-13.  Both are stored complemented, so erased (0xFF) and zero areas give
// FF FF.  The correction calls flip at most the one data bit they correct.
#pragma once
#include <cstdint>

constexpr int32_t ECC_MAIN_BYTES = 512;
constexpr int32_t ECC_SPARE_BYTES = 14;

// Results of the correction calls.
enum ECC_RESULT : int32_t {
    ECC_OK = 0,             // no error
    ECC_CORRECTED = 1,      // one data bit corrected
    ECC_CODE_ERROR = 2,     // the difference lies in the code bytes; data unchanged
    ECC_UNCORRECTABLE = 3,  // data unchanged
};

void Ecc_compute_main(const uint8_t* data, uint8_t* code);
int32_t Ecc_correct_main(uint8_t* data, const uint8_t* stored);
void Ecc_compute_spare(const uint8_t* data, uint8_t* code);
int32_t Ecc_correct_spare(uint8_t* data, const uint8_t* stored);
