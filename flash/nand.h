// NAND flash driver: page and block read, program and erase through three byte-wide controller
// registers, a pool of block buffers, operations that rewrite only what changed (whole blocks, or
// a byte range of a file), and the error-correcting codes of each page's spare area
// (flash/nandecc.h).
//
// The registers are reached through a seam (NAND_REGISTERS): by default they are plain bytes with
// nothing behind them, the ready wait reports ready at once and nand_block_count is 0, so every
// block and page operation is refused with its nothing-done value.  A device model (tests, bench)
// installs its own registers and block count.
#pragma once
#include <cstdint>

#include "flash/fileio.h"

// Geometry.
constexpr int32_t NAND_MAIN_SIZE = 512;
constexpr int32_t NAND_SPARE_SIZE = 16;
constexpr int32_t NAND_PAGE_SIZE = NAND_MAIN_SIZE + NAND_SPARE_SIZE;   // 528
constexpr int32_t NAND_PAGES_PER_BLOCK = 32;
constexpr int32_t NAND_BLOCK_SIZE = NAND_PAGE_SIZE * NAND_PAGES_PER_BLOCK;   // 16,896 (0x4200)
constexpr int32_t NAND_PAGE_SHIFT = 5;                                         // page number >> 5 = block

// Spare area: bytes 0-11 free for the page's user, 12-13 the main-area code, 14-15 the spare code.
constexpr int32_t NAND_SPARE_USER_BYTES = 12;
constexpr int32_t NAND_SPARE_MAIN_CODE = 12;
constexpr int32_t NAND_SPARE_SPARE_CODE = 14;

// Registers.
enum NAND_REGISTER : int32_t { REG_CMD = 0, REG_ADDR = 1, REG_DATA = 2, NAND_REGISTER_COUNT = 3 };

// Command bytes.
constexpr uint8_t NAND_CMD_READ_A = 0x00;      // pointer: first half of the main area
constexpr uint8_t NAND_CMD_READ_B = 0x01;      // pointer: second half (column 256-511)
constexpr uint8_t NAND_CMD_READ_C = 0x50;      // pointer: spare area (column 512 on)
constexpr uint8_t NAND_CMD_PROGRAM = 0x80;     // serial data input
constexpr uint8_t NAND_CMD_PROGRAM_GO = 0x10;  // program confirm
constexpr uint8_t NAND_CMD_ERASE = 0x60;       // block erase set-up
constexpr uint8_t NAND_CMD_ERASE_GO = 0xD0;    // erase confirm
constexpr uint8_t NAND_CMD_STATUS = 0x70;      // read status

// Status after NAND_CMD_STATUS: (status & MASK) == PASSED means ready and passed.
constexpr uint8_t NAND_STATUS_MASK = 0x41;
constexpr uint8_t NAND_STATUS_PASSED = 0x40;

// The register seam: a byte written to or read from a register, and the ready wait (1 ready).
struct NAND_REGISTERS {
    void (*write)(int32_t reg, uint8_t value);
    uint8_t (*read)(int32_t reg);
    int32_t (*wait_ready)();
};
// Installs a device's registers (null: the plain bytes again).
void Flash_set_registers(const NAND_REGISTERS* regs);

// Blocks of the device; 0 in the desktop system (no device).
extern int32_t nand_block_count;

// The blocks of the flash file system: two ranges (first block, block count); a count of 0 holds
// no block.  Empty in the desktop system.
struct FFS_BLOCK_RANGE {
    int32_t first;
    int32_t count;
};
constexpr int32_t FFS_RANGES = 2;
extern FFS_BLOCK_RANGE ffs_block_ranges[FFS_RANGES];
// The block lies in a range of the flash file system.
bool Ffs_block(int32_t block);

// The pool: four block buffers (slots 1-4) and a fallback buffer (slot 0, "no buffer" for a
// caller that asked the pool).
constexpr int32_t FLASH_POOL_SLOTS = 4;

struct FLASH_CURSOR {
    int32_t slot;         // 0 = a caller's buffer (or no pool buffer); 1-4 = pooled
    int32_t block;
    int32_t page;         // page number = block x 32 + page within the block
    uint8_t* page_addr;   // buffer + (page & 31) x 528
    uint8_t* buffer;      // one block
};

// The flash RAM.
constexpr int32_t FLASH_STATE_SIZE = 4096;
constexpr int32_t BOOT_LOGO_BLOCKS = 19;
constexpr int32_t BOOT_LOGO_BUF_SIZE = BOOT_LOGO_BLOCKS * NAND_BLOCK_SIZE;   // 321,024
extern uint8_t flash_state[FLASH_STATE_SIZE];
extern uint8_t flash_work_buf[NAND_BLOCK_SIZE];
extern uint8_t boot_logo_buf[BOOT_LOGO_BUF_SIZE];
extern uint32_t flash_start_time;   // the storage start-up's start time, copied by Flash_ram_init

// Clears the flash state, fills the work and boot-logo buffers with 0xFF and records the start time.
void Flash_ram_init();

int32_t Flash_wait_ready();
// 1 when the erase passed, else 0.
int32_t Flash_erase_block(int32_t block);
// 528 - column when the program passed, else 0 (also for a page or column out of range).
int32_t Flash_program(const uint8_t* data, int32_t page, int32_t column);
// 528 - column, or 0 when refused or not ready.
int32_t Flash_read(uint8_t* buffer, int32_t page, int32_t column);
// Blocks erased.
int32_t Flash_erase_blocks(int32_t first, int32_t last);
// Pages holding the value (32 when all).
int32_t Flash_fill_block(int32_t block, uint8_t value);
int32_t Flash_page_write(FLASH_CURSOR* c);
int32_t Flash_page_read(FLASH_CURSOR* c);
// Pages written / read (32 when all).
int32_t Flash_block_write(FLASH_CURSOR* c);
int32_t Flash_block_read(FLASH_CURSOR* c);
int32_t Flash_read_pages(FLASH_CURSOR* c, int32_t first, int32_t last);
// The single byte value filling the block from the column on in every page, or -1.
int32_t Flash_block_value(int32_t block, int32_t column);
// Rewrites the blocks whose contents differ from `data` (one block after another): the number
// rewritten, or -1.
int32_t Flash_write_changed_blocks(const uint8_t* data, int32_t first, int32_t last);
// Writes `length` bytes at `offset` of the file, rewriting only what differs: the length of the
// region that changed, or -1.
int32_t File_write_changed(const uint8_t* data, const char* path, int32_t offset, int32_t length);

// Binds the cursor to `buffer`, or (null) to a pool buffer: slots 4, 3, 2, 1, then slot 0.
FLASH_CURSOR* Flash_buf_alloc(FLASH_CURSOR* c, uint8_t* buffer);
void Flash_buf_free(FLASH_CURSOR* c);
