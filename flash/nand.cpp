/*
 * Drives a NAND flash device through a replaceable set of register functions and builds page,
 * block and file operations on them. The lowest routines erase a block or transfer one page and
 * take no lock; the cursor and multi-block routines check their arguments, take the flash lock and
 * call them. A cursor ties a block or page number to a block-sized buffer, which comes from its
 * user or from a small shared pool. Two further routines compare new data with what is stored and
 * write only where it differs. Block and page numbers are checked against the block count, so that
 * must be set before the device can be used.
 */
#include "flash/nand.h"

#include <cstring>

#include "flash/filetime.h"
#include "flash/histfiles.h"
#include "host/host_reset.h"

int32_t nand_block_count = 0;
FFS_BLOCK_RANGE ffs_block_ranges[FFS_RANGES] = {};
uint8_t flash_state[FLASH_STATE_SIZE];
uint8_t flash_work_buf[NAND_BLOCK_SIZE];
uint8_t boot_logo_buf[BOOT_LOGO_BUF_SIZE];
uint32_t flash_start_time = 0;

namespace {

constexpr uint8_t ERASED = 0xFF;
constexpr int32_t HALF_PAGE = 256;
constexpr int32_t ADDR_BYTE = 0xFF;
// For a block of 32 pages these shifts give the same bits as page >> 8 and page >> 16, taken from
// the block number: block 2050 starts at page 65600, and both ways give 256 and 1.
constexpr int32_t ERASE_ADDR_SHIFT1 = 3, ERASE_ADDR_SHIFT2 = 11;
constexpr int32_t FILE_RW_BINARY = FILE_BINARY | FILE_RDWR;   // 0x8002
constexpr int32_t FILE_W_BINARY = FILE_BINARY | FILE_WRONLY;  // 0x8001

// The plain registers of a build without a device.
uint8_t plain_regs[NAND_REGISTER_COUNT];
void Plain_write(int32_t reg, uint8_t value) { plain_regs[reg] = value; }
uint8_t Plain_read(int32_t reg) { return plain_regs[reg]; }
int32_t Plain_ready() { return 1; }
constexpr NAND_REGISTERS PLAIN_REGISTERS{Plain_write, Plain_read, Plain_ready};

NAND_REGISTERS regs = PLAIN_REGISTERS;

// Slot 0 is never marked as taken, so several cursors may be given it at once; work that must keep
// its buffer to itself has to check for it.
uint8_t pool[FLASH_POOL_SLOTS + 1][NAND_BLOCK_SIZE];   // [0] is the fallback
uint8_t pool_taken[FLASH_POOL_SLOTS + 1];

void Nand_reset()
{
    regs = PLAIN_REGISTERS;
    std::memset(plain_regs, 0, sizeof plain_regs);
    nand_block_count = 0;
    std::memset(ffs_block_ranges, 0, sizeof ffs_block_ranges);
    std::memset(pool_taken, 0, sizeof pool_taken);
    flash_start_time = 0;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "flash/nand", Nand_reset};

// Holds the flash lock for a scope; the lock is taken again by its holder without waiting.
struct FLASH_LOCK_SCOPE {
    FLASH_LOCK_SCOPE() { Flash_lock(); }
    ~FLASH_LOCK_SCOPE() { Flash_unlock(); }
    FLASH_LOCK_SCOPE(const FLASH_LOCK_SCOPE&) = delete;
    FLASH_LOCK_SCOPE& operator=(const FLASH_LOCK_SCOPE&) = delete;
};

inline void Cmd(uint8_t c) { regs.write(REG_CMD, c); }
inline void Addr(int32_t a) { regs.write(REG_ADDR, static_cast<uint8_t>(a & ADDR_BYTE)); }

}  // namespace

bool Ffs_block(int32_t block)
{
    // A range covers first up to but not including first + count: first 10 with count 5 holds
    // blocks 10 to 14. Entries with a count of 0 are unused.
    for (const FFS_BLOCK_RANGE& r : ffs_block_ranges)
        if (r.count > 0 && block >= r.first && block < r.first + r.count)
            return true;
    return false;
}

namespace {
bool Block_ok(int32_t block) { return block >= 0 && block < nand_block_count; }
bool Page_ok(int32_t page) { return page >= 0 && (page >> NAND_PAGE_SHIFT) < nand_block_count; }
bool Column_ok(int32_t column) { return column >= 0 && column < NAND_PAGE_SIZE; }

// The address cycle carries just the low eight bits of a column, so the command has to select the
// part of the page. Column 300 is sent as 44, and column 256 as 0, which only the command tells
// apart from column 0.
uint8_t Pointer_command(int32_t column)
{
    if (column < HALF_PAGE)
        return NAND_CMD_READ_A;
    if (column < NAND_MAIN_SIZE)
        return NAND_CMD_READ_B;
    return NAND_CMD_READ_C;
}

void Page_address(int32_t page, int32_t column)
{
    // The order is fixed: the column, then the page number from its low byte up. Page 70000
    // (0x11170) goes out as 0x70, 0x11, 0x01.
    Addr(column);
    Addr(page);
    Addr(page >> 8);
    Addr(page >> 16);
}

bool Status_passed()
{
    // After this command the data register gives the status instead of page data, so it is asked
    // for only once the device is ready, and the next transfer must start with its own command.
    Cmd(NAND_CMD_STATUS);
    return (regs.read(REG_DATA) & NAND_STATUS_MASK) == NAND_STATUS_PASSED;
}

}  // namespace

// The table is copied, so the caller's need not outlive the call; null brings back the plain
// registers.
void Flash_set_registers(const NAND_REGISTERS* r) { regs = r ? *r : PLAIN_REGISTERS; }

void Flash_ram_init()
{
    std::memset(flash_state, 0, sizeof flash_state);
    std::memset(flash_work_buf, ERASED, sizeof flash_work_buf);
    std::memset(boot_logo_buf, ERASED, sizeof boot_logo_buf);
    flash_start_time = OsSecCount;
}

int32_t Flash_wait_ready() { return regs.wait_ready() ? 1 : 0; }

int32_t Flash_erase_block(int32_t block)
{
    if (!Block_ok(block))
        return 0;
    const int32_t page = block * NAND_PAGES_PER_BLOCK;
    Cmd(NAND_CMD_ERASE);
    // An erase addresses a whole block and so sends page bits only, with no column cycle before
    // them.
    Addr(page);
    Addr(block >> ERASE_ADDR_SHIFT1);
    Addr((block >> ERASE_ADDR_SHIFT2) & 1);
    Cmd(NAND_CMD_ERASE_GO);
    if (!Flash_wait_ready())
        return 0;
    return Status_passed() ? 1 : 0;
}

// A column of 528 or more would leave nothing (or less) to transfer: refused.
int32_t Flash_program(const uint8_t* data, int32_t page, int32_t column)
{
    if (!data || !Page_ok(page) || !Column_ok(column))
        return 0;
    Cmd(Pointer_command(column));
    Cmd(NAND_CMD_PROGRAM);
    Flash_wait_ready();
    Page_address(page, column);
    // The data starts at data[0] whatever the column is, and the transfer runs to the end of the
    // page: column 512 of a 528-byte page takes 16 bytes from the caller.
    for (int32_t i = column; i < NAND_PAGE_SIZE; ++i)
        regs.write(REG_DATA, data[i - column]);
    Cmd(NAND_CMD_PROGRAM_GO);
    if (!Flash_wait_ready())
        return 0;
    return Status_passed() ? NAND_PAGE_SIZE - column : 0;
}

int32_t Flash_read(uint8_t* buffer, int32_t page, int32_t column)
{
    if (!buffer || !Page_ok(page) || !Column_ok(column))
        return 0;
    Flash_wait_ready();
    Cmd(Pointer_command(column));
    Page_address(page, column);
    // The device first loads the page into its own register; bytes read before it is ready would
    // not be that page's.
    if (!Flash_wait_ready())
        return 0;
    for (int32_t i = column; i < NAND_PAGE_SIZE; ++i)
        buffer[i - column] = regs.read(REG_DATA);
    return NAND_PAGE_SIZE - column;
}

int32_t Flash_erase_blocks(int32_t first, int32_t last)
{
    if (last < first || first < 0 || last >= nand_block_count)
        return 0;
    FLASH_LOCK_SCOPE lock;
    int32_t n = 0;
    // A block that fails does not stop the loop, so a result below last - first + 1 means that
    // some were not erased.
    for (int32_t b = first; b <= last; ++b)
        n += Flash_erase_block(b);
    return n;
}

int32_t Flash_fill_block(int32_t block, uint8_t value)
{
    if (!Block_ok(block))
        return 0;
    FLASH_LOCK_SCOPE lock;
    if (!Flash_erase_block(block))
        return 0;
    // The erase has already left every byte at this value; the full page count is returned as if
    // the pages had been programmed.
    if (value == ERASED)
        return NAND_PAGES_PER_BLOCK;
    uint8_t page[NAND_PAGE_SIZE];
    std::memset(page, value, sizeof page);
    int32_t n = 0;
    for (int32_t p = 0; p < NAND_PAGES_PER_BLOCK; ++p)
        n += Flash_program(page, block * NAND_PAGES_PER_BLOCK + p, 0) == NAND_PAGE_SIZE;
    return n;
}

int32_t Flash_page_write(FLASH_CURSOR* c)
{
    if (!c || !c->buffer || !Page_ok(c->page))
        return 0;
    FLASH_LOCK_SCOPE lock;
    c->block = c->page >> NAND_PAGE_SHIFT;
    // The buffer stands for the whole block, so the page is taken from its place inside it: with
    // 32 pages to a block, page 37 is the sixth, at 5 * 528 = 2640. The mask needs a page count
    // that is a power of two. Nothing is erased here, and programming cannot turn 0 bits back into
    // 1, so the page must have been erased before.
    c->page_addr = c->buffer + (c->page & (NAND_PAGES_PER_BLOCK - 1)) * NAND_PAGE_SIZE;
    return Flash_program(c->page_addr, c->page, 0);
}

int32_t Flash_page_read(FLASH_CURSOR* c)
{
    if (!c || !c->buffer || !Page_ok(c->page))
        return 0;
    FLASH_LOCK_SCOPE lock;
    c->block = c->page >> NAND_PAGE_SHIFT;
    c->page_addr = c->buffer + (c->page & (NAND_PAGES_PER_BLOCK - 1)) * NAND_PAGE_SIZE;
    return Flash_read(c->page_addr, c->page, 0);
}

int32_t Flash_block_write(FLASH_CURSOR* c)
{
    if (!c || !c->buffer || !Block_ok(c->block))
        return 0;
    FLASH_LOCK_SCOPE lock;
    c->page = c->block * NAND_PAGES_PER_BLOCK;
    c->page_addr = c->buffer;
    // The old contents are gone from here on, so the buffer must hold all pages of the block,
    // including those that did not change.
    if (!Flash_erase_block(c->block))
        return 0;
    int32_t n = 0;
    for (int32_t p = 0; p < NAND_PAGES_PER_BLOCK; ++p)
        n += Flash_program(c->buffer + p * NAND_PAGE_SIZE, c->page + p, 0) == NAND_PAGE_SIZE;
    return n;
}

int32_t Flash_block_read(FLASH_CURSOR* c)
{
    if (!c || !c->buffer || !Block_ok(c->block))
        return 0;
    return Flash_read_pages(c, 0, NAND_PAGES_PER_BLOCK - 1);
}

int32_t Flash_read_pages(FLASH_CURSOR* c, int32_t first, int32_t last)
{
    if (!c || !c->buffer || !Block_ok(c->block) || first < 0 || last < first || last >= NAND_PAGES_PER_BLOCK)
        return 0;
    FLASH_LOCK_SCOPE lock;
    c->page = c->block * NAND_PAGES_PER_BLOCK;
    c->page_addr = c->buffer;
    int32_t n = 0;
    // Each page lands at its own offset within the block, not at the start of the buffer, and the
    // parts for pages outside first to last stay as they were. A failed page only lowers the
    // count.
    for (int32_t p = first; p <= last; ++p)
        n += Flash_read(c->buffer + p * NAND_PAGE_SIZE, c->page + p, 0) == NAND_PAGE_SIZE;
    return n;
}

int32_t Flash_block_value(int32_t block, int32_t column)
{
    if (!Block_ok(block) || !Column_ok(column))
        return -1;
    FLASH_LOCK_SCOPE lock;
    uint8_t page[NAND_PAGE_SIZE];
    const int32_t want = NAND_PAGE_SIZE - column;
    int32_t value = -1;
    for (int32_t p = 0; p < NAND_PAGES_PER_BLOCK; ++p) {
        if (Flash_read(page, block * NAND_PAGES_PER_BLOCK + p, column) != want)
            return -1;
        // The first byte of the first page becomes the reference for all later bytes; a byte value
        // is never negative, so it is set only once.
        if (value < 0)
            value = page[0];
        for (int32_t i = 0; i < want; ++i)
            if (page[i] != value)
                return -1;
    }
    return value;
}

int32_t Flash_write_changed_blocks(const uint8_t* data, int32_t first, int32_t last)
{
    if (!data || last < first || first < 0 || last >= nand_block_count)
        return -1;
    FLASH_CURSOR pc{};
    Flash_buf_alloc(&pc, nullptr);
    // Slot 0 is the shared fallback, whose contents another cursor could replace between the read
    // and the comparison.
    if (pc.slot == 0)
        return -1;
    int32_t count = 0;
    for (int32_t b = first; b <= last; ++b) {
        const uint8_t* want = data + static_cast<size_t>(b - first) * NAND_BLOCK_SIZE;
        pc.block = b;
        if (Flash_block_read(&pc) != NAND_PAGES_PER_BLOCK) {
            count = -1;
            break;
        }
        // An equal block is left alone, which spares it an erase.
        if (std::memcmp(pc.buffer, want, NAND_BLOCK_SIZE) == 0)
            continue;
        FLASH_CURSOR wc{};
        // A cursor on a caller's buffer holds no pool slot, so wc needs no release.
        Flash_buf_alloc(&wc, const_cast<uint8_t*>(want));   // programmed from, never written to
        wc.block = b;
        if (Flash_block_write(&wc) != NAND_PAGES_PER_BLOCK) {
            // Blocks written before the failure keep their new contents; the result is then -1 and
            // not their count.
            count = -1;
            break;
        }
        ++count;
    }
    Flash_buf_free(&pc);
    return count;
}

int32_t File_write_changed(const uint8_t* data, const char* path, int32_t offset, int32_t length)
{
    if (!data || !path || offset < 0 || length < 0)
        return -1;
    // A file whose size cannot be had counts as empty, which sends even offset 0 into the branch
    // below.
    int32_t size = File_size(path);
    if (size < 0)
        size = 0;
    if (offset >= size) {
        const FILE_HANDLE f = File_create(path, FILE_W_BINARY);
        if (f == FILE_NO_HANDLE)
            return -1;
        int32_t result = -1;
        // The result is the growth of the file, including a gap before the data: size 100, offset
        // 120 and length 30 give 50.
        if (File_seek_extend(f, offset) == offset && File_write(f, data, length) == length)
            result = offset + length - size;
        if (File_close(f) != 0)
            result = -1;
        return result;
    }
    const FILE_HANDLE f = File_open_mode(path, FILE_RW_BINARY);
    if (f == FILE_NO_HANDLE)
        return -1;
    FLASH_CURSOR pc{};
    Flash_buf_alloc(&pc, nullptr);
    int32_t result = -1;
    if (pc.slot != 0 && File_seek(f, offset, FILE_SEEK_SET) == offset) {
        // Only bytes the file already has can be compared: size 1000, offset 900 and length 300
        // give an overlap of 100, and the other 200 are appended.
        const int32_t overlap = size - offset < length ? size - offset : length;
        int32_t first = -1, last = -1;
        bool ok = true;
        for (int32_t done = 0; done < overlap && ok;) {
            const int32_t piece = overlap - done < NAND_BLOCK_SIZE ? overlap - done : NAND_BLOCK_SIZE;
            if (File_read(f, pc.buffer, piece) != piece) {
                ok = false;
                break;
            }
            for (int32_t i = 0; i < piece; ++i)
                if (pc.buffer[i] != data[done + i]) {
                    if (first < 0)
                        first = done + i;
                    last = done + i;
                }
            done += piece;
        }
        Flash_buf_free(&pc);
        if (ok) {
            const bool append = length > overlap;
            // One write covers everything from the first to the last difference, equal bytes
            // between them included: differences at 10 and 40 write 31 bytes.
            if (first >= 0)
                ok = File_seek(f, offset + first, FILE_SEEK_SET) == offset + first &&
                     File_write(f, data + first, last - first + 1) == last - first + 1;
            if (ok && append)
                ok = File_seek(f, size, FILE_SEEK_SET) == size &&
                     File_write(f, data + overlap, length - overlap) == length - overlap;
            // When the file grows, the result counts from the first difference to the new end:
            // length 300 with a first difference at 40 gives 260, and with none in an overlap of
            // 100 it gives 200.
            if (ok)
                result = append ? length - (first >= 0 ? first : overlap) : (first >= 0 ? last - first + 1 : 0);
        }
    } else {
        Flash_buf_free(&pc);
    }
    if (File_close(f) != 0)
        result = -1;
    return result;
}

FLASH_CURSOR* Flash_buf_alloc(FLASH_CURSOR* c, uint8_t* buffer)
{
    if (!c)
        return nullptr;
    // Slot 0 marks a buffer that is not from the pool, so freeing such a cursor does nothing.
    if (buffer) {
        c->slot = 0;
        c->buffer = buffer;
    } else {
        // The search and the marking happen under one lock, so two tasks cannot be given the same
        // slot. When all are taken the slot stays 0 and the cursor gets the fallback buffer.
        FLASH_LOCK_SCOPE lock;
        c->slot = 0;
        for (int32_t s = FLASH_POOL_SLOTS; s >= 1; --s)
            if (!pool_taken[s]) {
                pool_taken[s] = 1;
                c->slot = s;
                break;
            }
        c->buffer = pool[c->slot];
    }
    c->block = 0;
    c->page = 0;
    c->page_addr = c->buffer;
    return c;
}

void Flash_buf_free(FLASH_CURSOR* c)
{
    if (!c || c->slot < 1 || c->slot > FLASH_POOL_SLOTS)
        return;
    FLASH_LOCK_SCOPE lock;
    // The cursor keeps its slot number and buffer pointer, so it must be freed once only and its
    // buffer not used afterwards, as the slot may already belong to another cursor.
    pool_taken[c->slot] = 0;
}
