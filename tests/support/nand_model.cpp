/*
 * Simulates a NAND flash chip behind the driver's register functions, with the cells in memory. A
 * command byte selects a mode, address bytes set the page and column, and data bytes then move
 * through the page one column at a time. Programs and erases take effect at their second command,
 * which also leaves the result for a status read. The counters and fault settings in nand_model
 * are shared with the tests, and installing clears them, so a test sets its faults afterwards.
 */
#include "tests/support/nand_model.h"

#include <cstring>

#include "flash/nand.h"

NAND_MODEL nand_model;

namespace {

constexpr uint8_t STATUS_PASS = 0x70;
constexpr uint8_t STATUS_FAIL = 0x71;
constexpr int32_t HALF = 256;

enum MODE { IDLE, READ, PROGRAM, ERASE, STATUS };

struct STATE {
    MODE mode = IDLE;
    int32_t base = 0;        // column base of the pointer command
    uint8_t addr[4] = {};
    int32_t addr_count = 0;
    int32_t page = 0;
    int32_t column = 0;
    uint8_t status = STATUS_PASS;
    uint8_t page_buf[NAND_PAGE_SIZE];
} st;

void Decode_page_address()
{
    // The first address byte is the column within the area chosen by the pointer command, the rest
    // the page, low byte first: 4 after READ_B is column 260, and 0x21, 0x01, 0 is page 289.
    st.column = st.base + st.addr[0];
    st.page = st.addr[1] | st.addr[2] << 8 | st.addr[3] << 16;
}

void Write(int32_t reg, uint8_t v)
{
    ++nand_model.touches;
    if (reg == REG_CMD) {
        switch (v) {
        case NAND_CMD_READ_A: st.base = 0; st.mode = READ; st.addr_count = 0; break;
        case NAND_CMD_READ_B: st.base = HALF; st.mode = READ; st.addr_count = 0; break;
        case NAND_CMD_READ_C: st.base = NAND_MAIN_SIZE; st.mode = READ; st.addr_count = 0; break;
        case NAND_CMD_PROGRAM:
            // The column base is left alone, so a pointer command sent before this one decides
            // where the data goes.
            st.mode = PROGRAM;
            st.addr_count = 0;
            // Bytes that are not sent stay 0xFF and so leave their cells as they were.
            std::memset(st.page_buf, 0xFF, sizeof st.page_buf);
            break;
        case NAND_CMD_PROGRAM_GO: {
            // Failure stands unless the cells are really changed; a wrong mode, a page out of
            // range or a set fault leaves it.
            st.status = STATUS_FAIL;
            if (st.mode == PROGRAM && st.page < nand_model.blocks * NAND_PAGES_PER_BLOCK) {
                ++nand_model.programs;
                if (!nand_model.fail_program) {
                    uint8_t* cell = Nand_model_page(st.page);
                    // Programming can only clear bits: 0xF0 written over 0x3C leaves 0x30, and
                    // only an erase sets them again.
                    for (int32_t i = 0; i < NAND_PAGE_SIZE; ++i)
                        cell[i] &= st.page_buf[i];
                    st.status = STATUS_PASS;
                }
            }
            st.mode = IDLE;
            break;
        }
        case NAND_CMD_ERASE: st.mode = ERASE; st.addr_count = 0; break;
        case NAND_CMD_ERASE_GO: {
            st.status = STATUS_FAIL;
            // An erase address has no column byte, so the page starts at the first one. Dropping
            // its low five bits gives the block: page 325 (0x45, 0x01) is 2 + 8 = block 10.
            const int32_t block = (st.addr[0] >> 5) | st.addr[1] << 3 | st.addr[2] << 11;
            if (st.mode == ERASE && block < nand_model.blocks) {
                ++nand_model.erases;
                if (!nand_model.fail_erase) {
                    std::memset(Nand_model_page(block * NAND_PAGES_PER_BLOCK), 0xFF, NAND_BLOCK_SIZE);
                    st.status = STATUS_PASS;
                }
            }
            st.mode = IDLE;
            break;
        }
        case NAND_CMD_STATUS: st.mode = STATUS; break;
        default: st.mode = IDLE; break;
        }
    } else if (reg == REG_ADDR) {
        if (st.addr_count < 4)
            st.addr[st.addr_count++] = v;
        if ((st.mode == READ || st.mode == PROGRAM) && st.addr_count == 4)
            Decode_page_address();
    } else if (reg == REG_DATA && st.mode == PROGRAM && st.column < NAND_PAGE_SIZE) {
        st.page_buf[st.column++] = v;
    }
}

uint8_t Read(int32_t reg)
{
    ++nand_model.touches;
    if (reg != REG_DATA)
        return 0;
    if (st.mode == STATUS)
        return st.status;
    if (st.mode != READ || st.column >= NAND_PAGE_SIZE || st.page >= nand_model.blocks * NAND_PAGES_PER_BLOCK)
        return 0xFF;
    uint8_t v = Nand_model_page(st.page)[st.column];
    // The flip changes the byte returned, not the cell, so each read of that byte shows the same
    // error.
    if (st.page == nand_model.flip_page && st.column == nand_model.flip_byte)
        v ^= static_cast<uint8_t>(1u << nand_model.flip_bit);
    ++st.column;
    return v;
}

int32_t Ready() { return 1; }

constexpr NAND_REGISTERS MODEL_REGISTERS{Write, Read, Ready};

}  // namespace

uint8_t* Nand_model_page(int32_t page) { return nand_model.cells.data() + static_cast<size_t>(page) * NAND_PAGE_SIZE; }

void Nand_model_install(int32_t blocks)
{
    nand_model = NAND_MODEL{};
    nand_model.blocks = blocks;
    nand_model.cells.assign(static_cast<size_t>(blocks) * NAND_BLOCK_SIZE, 0xFF);
    st = STATE{};
    Flash_set_registers(&MODEL_REGISTERS);
    nand_block_count = blocks;
}

void Nand_model_remove()
{
    // The registers are withdrawn before the cells they reach are released.
    Flash_set_registers(nullptr);
    nand_block_count = 0;
    nand_model = NAND_MODEL{};
}
