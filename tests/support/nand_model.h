// A register-level model of the NAND device behind the driver's register seam (flash/nand.h):
// 1,024 blocks of 32 pages of 528 bytes, erased to 0xFF, programs that only clear bits, status
// 0x70 when an operation passed.  It counts erases, programs and register touches, and on demand
// flips a bit on read or fails an erase or a program.  Install it, and remove it at the end.
#pragma once
#include <cstdint>
#include <vector>

struct NAND_MODEL {
    std::vector<uint8_t> cells;   // blocks x 16,896 bytes
    int32_t blocks = 0;
    int32_t erases = 0;
    int32_t programs = 0;
    int64_t touches = 0;          // register writes and reads
    bool fail_erase = false;
    bool fail_program = false;
    int32_t flip_page = -1;       // a read of this page returns flip_byte with flip_bit inverted
    int32_t flip_byte = 0;
    int32_t flip_bit = 0;
};

constexpr int32_t NAND_MODEL_BLOCKS = 1024;

extern NAND_MODEL nand_model;

// Installs the model's registers and its block count (nand_block_count); the cells erased.
void Nand_model_install(int32_t blocks = NAND_MODEL_BLOCKS);
// Back to the plain registers and a block count of 0.
void Nand_model_remove();
// The stored bytes of a page.
uint8_t* Nand_model_page(int32_t page);
