// The remote command "TEST": developer tests of the flash layer and its error-correcting codes,
// answered as text in the RUN81 reply stream.
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "flash/nand.h"
#include "flash/nandecc.h"
#include "kernel/kernel.h"
#include "kernel/router.h"
#include "kernel/text.h"
#include "system/run81exec.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
constexpr const char* NO_BUFFER = "Could not open block stream\n";
constexpr int32_t SPARE_AT = NAND_MAIN_SIZE;                                  // page byte 512
constexpr int32_t MAIN_CODE_AT = NAND_MAIN_SIZE + NAND_SPARE_MAIN_CODE;       // 524
constexpr int32_t SPARE_CODE_AT = NAND_MAIN_SIZE + NAND_SPARE_SPARE_CODE;     // 526
constexpr uint32_t BLOCK_NUMBER_MASK = 0xFFFF;
constexpr int32_t ECC_RESULTS = 4;
constexpr int32_t BITS_PER_BYTE = 8;

char* Payload_text(MSG_BUF* m) { return reinterpret_cast<char*>(m->payload); }

int32_t Number(RUN81_CTX* c) { return std::atoi(Next_token(&c->args)); }

// The final message holds the text (length with the NUL).
void Final_text(RUN81_CTX* c)
{
    const size_t n = strnlen(Payload_text(c->request), RUN81_TEXT_LIMIT);
    c->request->length = static_cast<uint16_t>(n ? n + 1 : 0);
}

// "Could not open block stream": the final message, sent with the text's length without its NUL.
void No_buffer(RUN81_CTX* c)
{
    Run81_printf(c, "%s", NO_BUFFER);
    c->request->length = static_cast<uint16_t>(std::strlen(NO_BUFFER));
}

// A slot of 0 means that no buffer was obtained. After a true return the caller holds the buffer
// and has to end with Flash_buf_free, as the tests do on their way out.
bool Take_buffer(FLASH_CURSOR* cursor)
{
    Flash_buf_alloc(cursor, nullptr);
    return cursor->slot != 0;
}

// One data message (tag 0) with the text.
void Data_text(RUN81_CTX* c, const char* text)
{
    // The tag is fixed at 0, so a command can use this once; a second message would fail the
    // receiver's sequence check.
    MSG_BUF* m = Run81_new_reply(0, c->source, c->destination, c->port);
    const size_t n = strnlen(text, RUN81_TEXT_LIMIT);
    std::memcpy(m->payload, text, n);
    m->payload[n] = '\0';
    m->length = static_cast<uint16_t>(n + 1);
    Send_task_msg(m);
}
}  // namespace

void Run81_test(RUN81_CTX* c)
{
    char word[RUN81_TEXT_LIMIT + 1];
    std::snprintf(word, sizeof word, "%s", Next_token(&c->args));
    for (char* p = word; *p; ++p)
        *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    if (std::strcmp(word, "MISC") == 0)
        Run81_test_misc(c);
    else if (std::strcmp(word, "ECC") == 0)
        Run81_test_ecc(c);
    else if (std::strcmp(word, "FBS") == 0)
        Run81_test_fbs(c);
    else {
        Run81_printf(c, "%s: Bad RUN81 TEST subcommand\n", word);
        Final_text(c);
    }
}

void Run81_test_misc(RUN81_CTX* c)
{
    const int32_t fill = Number(c);
    const int32_t split = Number(c);
    const int32_t fill2 = Number(c);
    FLASH_CURSOR cur{};
    if (!Take_buffer(&cur))
        return No_buffer(c);
    uint8_t* page = cur.buffer;
    // A split outside the page means one fill for all of it. A split of 512 gives the main area
    // the first value and the spare area the second.
    if (split <= 0 || split >= NAND_PAGE_SIZE) {
        std::memset(page, fill & 0xFF, NAND_PAGE_SIZE);
    } else {
        std::memset(page, fill & 0xFF, static_cast<size_t>(split));
        std::memset(page + split, fill2 & 0xFF, static_cast<size_t>(NAND_PAGE_SIZE - split));
    }
    char text[200];
    // The main code is stored at 524, inside the spare area, so the spare code is computed once
    // before and once after it is written, and the two printed lines show whether that changed it.
    Ecc_compute_spare(page + SPARE_AT, page + SPARE_CODE_AT);
    int n = std::snprintf(text, sizeof text, "ECC_spare %2X %2X\n", page[SPARE_CODE_AT], page[SPARE_CODE_AT + 1]);
    Ecc_compute_main(page, page + MAIN_CODE_AT);
    n += std::snprintf(text + n, sizeof text - n, "ECC_main  %2X %2X\n", page[MAIN_CODE_AT], page[MAIN_CODE_AT + 1]);
    Ecc_compute_spare(page + SPARE_AT, page + SPARE_CODE_AT);
    std::snprintf(text + n, sizeof text - n, "ECC_spare %2X %2X\n", page[SPARE_CODE_AT], page[SPARE_CODE_AT + 1]);
    Data_text(c, text);
    Flash_buf_free(&cur);
    // The text has gone out as data, so the final message is left empty and the front end prints
    // its own closing line.
    c->request->length = 0;
}

void Run81_test_ecc(RUN81_CTX* c)
{
    const int32_t passes = Number(c);
    const int32_t flips = Number(c);
    const bool main_area = Number(c) == 0;
    FLASH_CURSOR cur{};
    if (!Take_buffer(&cur))
        return No_buffer(c);
    // Page 0 keeps the good data while page 1 is damaged and corrected, so the two can be compared
    // at the end of a pass.
    uint8_t* page0 = cur.buffer;
    uint8_t* page1 = cur.buffer + NAND_PAGE_SIZE;
    const int32_t at = main_area ? 0 : SPARE_AT;
    const int32_t len = main_area ? ECC_MAIN_BYTES : ECC_SPARE_BYTES;
    int32_t results[ECC_RESULTS] = {};
    int32_t diffs = 0;
    for (int32_t pass = 0; pass < passes; ++pass) {
        for (int32_t i = 0; i < len; ++i)
            page1[at + i] = static_cast<uint8_t>(std::rand() & 0xFF);
        std::memcpy(page0 + at, page1 + at, static_cast<size_t>(len));
        uint8_t code[2];
        if (main_area)
            Ecc_compute_main(page0 + at, code);
        else
            Ecc_compute_spare(page0 + at, code);
        // The flips go to neighbouring bytes, one random bit in each, and wrap from the last byte
        // to the first. While flips does not exceed the area's length no byte is hit twice, so no
        // flip cancels another.
        int32_t pos = std::rand() % len;
        for (int32_t f = 0; f < flips; ++f) {
            page1[at + pos] ^= static_cast<uint8_t>(1u << (std::rand() % BITS_PER_BYTE));
            pos = (pos + 1) % len;
        }
        // The correction works on the damaged bytes with the code of the good ones. A result
        // outside 0 to 3 is not counted, so the four numbers can add up to less than the passes.
        const int32_t r = main_area ? Ecc_correct_main(page1 + at, code) : Ecc_correct_spare(page1 + at, code);
        if (r >= 0 && r < ECC_RESULTS)
            ++results[r];
        // Checked apart from the result, so a correction that reports success but leaves wrong
        // bytes still shows up in diffs.
        if (std::memcmp(page0 + at, page1 + at, static_cast<size_t>(len)) != 0)
            ++diffs;
    }
    char text[120];
    std::snprintf(text, sizeof text, "%c: %d %d %d %d, diffs=%d\n", main_area ? 'm' : 's', results[0], results[1],
                  results[2], results[3], diffs);
    Data_text(c, text);
    Flash_buf_free(&cur);
    c->request->length = 0;
}

void Run81_test_fbs(RUN81_CTX* c)
{
    char op[RUN81_TEXT_LIMIT + 1];
    std::snprintf(op, sizeof op, "%s", Next_token(&c->args));
    for (char* p = op; *p; ++p)
        *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    const int32_t number = Number(c);
    Run81_printf(c, "%s", op);
    const bool erase = std::strcmp(op, "ERASE") == 0;
    const bool get_b = std::strcmp(op, "GET_B") == 0, put_b = std::strcmp(op, "PUT_B") == 0;
    const bool get_p = std::strcmp(op, "GET_P") == 0, put_p = std::strcmp(op, "PUT_P") == 0;
    if (!erase && !get_b && !put_b && !get_p && !put_p) {
        Run81_printf(c, ": Bad RUN81 TEST FBS subcommand\n");
        return Final_text(c);
    }
    Run81_printf(c, "(%d): ", number);
    // ERASE keeps the low 16 bits of the number, so 65537 means block 1. The page commands divide
    // to find the block: if a block held 32 pages, page 70 would be slot 6 of block 2.
    const int32_t block = erase ? static_cast<int32_t>(static_cast<uint32_t>(number) & BLOCK_NUMBER_MASK)
                                : (get_p || put_p ? number / NAND_PAGES_PER_BLOCK : number);
    const int32_t slot = number % NAND_PAGES_PER_BLOCK;
    // FFS blocks can be read with this command but not erased or written; the page form of the
    // same test follows.
    if ((erase || put_b) && Ffs_block(block)) {
        Run81_printf(c, "Bad block_num (it is an FFS block)\n");
        return Final_text(c);
    }
    if (put_p && Ffs_block(block)) {
        Run81_printf(c, "Bad page_num (it is an FFS page)\n");
        return Final_text(c);
    }
    // A block past the end is refused before anything touches the device, an erase too.
    if ((erase || get_b) && (block < 0 || block >= nand_block_count)) {
        Run81_printf(c, "Bad block_num (beyond end of Flash)\n");
        return Final_text(c);
    }
    if ((get_p || put_p) && (number < 0 || (get_p && block >= nand_block_count))) {
        Run81_printf(c, "Bad page_num (beyond end of Flash)\n");
        return Final_text(c);
    }
    if (erase) {
        Run81_printf(c, "%d (blocks erased)\n", Flash_erase_block(block));
        return Final_text(c);
    }
    FLASH_CURSOR cur{};
    // The command's name is already in the output, so the length is counted over the whole text
    // instead of taken from NO_BUFFER alone.
    if (!Take_buffer(&cur)) {
        Run81_printf(c, "%s", NO_BUFFER);
        return Final_text(c);
    }
    // The GET commands store what they read in info_run81_test, whose rows count from 1, and the
    // PUT commands write from its rows. The page commands use the row of the page's place in its
    // block, so a page keeps its position either way.
    uint8_t* rows = pv::ptr::info_run81_test();
    if (get_b) {
        cur.block = block;
        Run81_printf(c, "%d (pages read)\n", Flash_block_read(&cur));
        for (int32_t r = 0; r < NAND_PAGES_PER_BLOCK; ++r)
            Gl_putb(cur.buffer + r * NAND_PAGE_SIZE, info_run81_test, r + 1, DB_IDX_ALL);
    } else if (put_b) {
        std::memcpy(cur.buffer, rows, NAND_BLOCK_SIZE);
        cur.block = block;
        Run81_printf(c, "%d (pages written)\n", Flash_block_write(&cur));
    } else {
        cur.page = number;
        cur.block = block;
        // The buffer spans a whole block, and a page sits at its own slot in it: slot 3 starts
        // three pages in.
        uint8_t* at = cur.buffer + slot * NAND_PAGE_SIZE;
        if (get_p) {
            Run81_printf(c, "%d (bytes read)\n", Flash_page_read(&cur));
            Gl_putb(at, info_run81_test, slot + 1, DB_IDX_ALL);
        } else {
            std::memcpy(at, rows + slot * NAND_PAGE_SIZE, NAND_PAGE_SIZE);
            Run81_printf(c, "%d (bytes written)\n", Flash_page_write(&cur));
        }
    }
    Flash_buf_free(&cur);
    Final_text(c);
}
