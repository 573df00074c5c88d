// Stream wrappers and database file names.
#include "db/startup/dbwrap.h"

#include <cstdio>
#include <cstring>

#include "db/dbheap.h"
#include "db/startup/dbstartup_services.h"
#include "db/startup/dbstream.h"
#include "host/host_reset.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"
#include "kernel/text.h"

namespace {
constexpr int32_t IMAGE_WRITER_MARGIN = 15;   // the image writer's block is the image less this
constexpr int32_t PROGRESS_STORING = 1;       // progress id of the storing phrase
constexpr int32_t NAME_LEN = 8;
constexpr int32_t STORE_NAME_SIZE = 16;
constexpr const char* DEFAULT_STORE = "Zuv 817";
// Bytes of the chain record's data: the largest parameter of any build a file may hold.
constexpr uint32_t CHAIN_DATA_MAX = 0x100000;
// Reader and writer both reach this buffer through the DB_CHAIN_REC set up in Db_file_to_image, so
// a parameter stays valid here only until the reader's next step overwrites it.
unsigned char chain_data[CHAIN_DATA_MAX];
DB_STREAM file_reader;
DB_STREAM image_writer;
DB_STREAM memory_writer;

using LOCK = DB_LOCK;

// A stored text parameter of the unit, directly or (before the database is open) from the stored
// image; empty when neither has it.
void Stored_text(char* out, int32_t pnum, const char* open_value)
{
    // The caller's buffer must hold STORE_NAME_SIZE bytes: up to 15 characters and the terminator.
    // It is emptied first, so the early return below leaves an empty text.
    out[0] = 0;
    char buf[STORE_NAME_SIZE] = {};
    if (ok_to_access_db)
        std::memcpy(buf, open_value, STORE_NAME_SIZE - 1);
    else if (Db_stored_element(buf, pnum, 0, STORE_NAME_SIZE) == buf)
        return;
    // The search stops after 15 characters, so a stored element that fills all 16 bytes without a
    // terminator is cut instead of being read past its end.
    const size_t n = strnlen(buf, STORE_NAME_SIZE - 1);
    std::memcpy(out, buf, n);
    out[n] = 0;
}
}  // namespace

char Base36_digit(int32_t value)
{
    if (value >= 0 && value <= 9)
        return static_cast<char>('0' + value);
    if (value >= 10 && value <= 35)
        return static_cast<char>('A' + value - 10);
    // Negative values end here too, so an out-of-range month or day still gives a one-character
    // place in the file name.
    return '_';
}

char* Db_default_file_name(char* out, size_t size)
{
    if (!out || size == 0)
        return out;
    // With two-digit fields and a time of at most four digits the name takes 12 characters, so
    // size should be at least 13; snprintf cuts the name in a smaller buffer.
    std::snprintf(out, size, "%02d%c%c%04d.S81", pv::syst_current_year() % 100, Base36_digit(pv::syst_current_month()),
                  Base36_digit(pv::syst_current_day()), pv::syst_current_time());
    return out;
}

void Db_set_file_name(const char* name, const char* description)
{
    Str_copy_pad_dbcs(sram.ldfname, name ? name : "", NAME_LEN);
    Str_copy_pad_dbcs(sram.ldfdesc, description ? description : "", DB_DESC_LEN);
}

// Joins the two names with ", " and puts a default in place of an empty one. Each name has at most
// 15 characters, so the joined form can reach 32, two over DB_DESC_LEN; the separator is shortened
// in just those two cases so that neither name loses a character.
void Get_unit_name(char* out)
{
    char store[STORE_NAME_SIZE], unit[STORE_NAME_SIZE];
    Stored_text(store, syst_store_name, *pv::ptr::syst_store_name());
    Stored_text(unit, syst_qzc81_name, *pv::ptr::syst_qzc81_name());
    char text[80];
    const size_t ls = std::strlen(store), lu = std::strlen(unit);
    if (!ls && !lu)
        std::snprintf(text, sizeof text, "%s, Unit %d", DEFAULT_STORE, this_81_addr);
    else if (!ls)
        std::snprintf(text, sizeof text, "%s, %s", DEFAULT_STORE, unit);
    else if (!lu)
        std::snprintf(text, sizeof text, "%s, Unit %d", store, this_81_addr);
    else if (ls + lu + 2 == 31)
        std::snprintf(text, sizeof text, "%s %s", store, unit);
    else if (ls + lu + 2 == 32)
        std::snprintf(text, sizeof text, "%s%s", store, unit);
    else
        std::snprintf(text, sizeof text, "%s, %s", store, unit);
    Str_copy_dbcs(out, text, DB_DESC_LEN);
}

// Builds the image as the description with its terminator, directly followed by the stream blocks.
// A description of 10 characters puts the stream at offset 11; two full blocks and a last one of
// 100 bytes then return 11 + 1056 + 100 = 1167. After a return of 0 the buffer may already hold
// part of an image.
int32_t Db_save_to_memory(unsigned char* buf, int32_t size, const volatile int32_t* stop, int32_t phrase_id,
                          const char* description)
{
    if (!buf || size < DB_UNIT_NAME_SIZE)
        return 0;
    char desc[DB_UNIT_NAME_SIZE];
    if (description && description[0])
        Str_copy_dbcs(desc, description, DB_DESC_LEN);
    else
        Get_unit_name(desc);
    const int32_t desc_len = static_cast<int32_t>(std::strlen(desc)) + 1;
    std::memcpy(buf, desc, static_cast<size_t>(desc_len));
    int32_t total = desc_len;
    LOCK lock;
    unsigned char block[DB_LINK_BLOCK + 24];
    if (Db_prepare_to_save(&memory_writer, block, DB_LINK_BLOCK, DB_SAVE_SAVED, nullptr) != DB_AOK)
        return 0;
    const int32_t phrase = phrase_id == PROGRESS_STORING ? DB_PHRASE_STORING_BLOCK : phrase_id;
    for (int32_t n = 1;; ++n) {
        const int32_t r = Db_save(&memory_writer);
        // Only the last block can be short, and its length is in the writer's context.
        const int32_t len = r == DB_STREAM_MORE ? DB_LINK_BLOCK : memory_writer.last_len;
        // Tested for each block before it is copied, so nothing is written past size; an image
        // that fills the buffer exactly is accepted.
        if ((stop && *stop) || total + len > size)
            return 0;
        std::memcpy(buf + total, block, static_cast<size_t>(len));
        total += len;
        if (phrase_id != 0 && db_startup_services.progress_phrase)
            db_startup_services.progress_phrase(phrase, n);
        if (r != DB_STREAM_MORE)
            break;
    }
    return total;
}

int32_t Db_file_block_len(unsigned char* block, int32_t got)
{
    if (got > 0)
        return got;
    block[0] = DB_STREAM_END_PROBE;
    return 1;
}

// Runs reader and writer in turn: each chained step of Db_load leaves one item in the chain
// record, and Db_save encodes it into the image before the reader goes on. The whole image is a
// single writer block. load_type must not be DB_LOAD_IMAGE, for which the reader takes its
// argument as an image target and not as a chain record.
int32_t Db_file_to_image(const DB_FILE_READER* file, unsigned char* image, int32_t* image_len, int32_t load_type)
{
    if (!file || !file->read || !image || !image_len)
        return DB_CRITER;
    const int32_t capacity = *image_len;
    *image_len = 0;
    DB_CHAIN_REC chain{};
    chain.data = chain_data;
    chain.data_size = CHAIN_DATA_MAX;
    LOCK lock;
    unsigned char block[DB_FILE_BLOCK];
    int32_t st = Db_prepare_to_load(&file_reader, block, DB_FILE_BLOCK, load_type, &chain);
    if (st != DB_AOK)
        return st;
    st = Db_prepare_to_save(&image_writer, image, capacity - IMAGE_WRITER_MARGIN, DB_SAVE_CHAINED, &chain);
    if (st != DB_AOK)
        return st;
    // The number of records is not known yet, so the count is held open here and set to 0 after
    // the loop, which makes the last Db_save close the stream.
    image_writer.remaining = DB_STREAM_CHAIN_OPEN;
    // Starts at -1 because the first chained step delivers the stream header, not a parameter: a
    // header and three parameters make four steps and leave 3.
    int32_t params = -1;
    int32_t result = DB_AOK;
    bool read_next = true;
    bool first_block = true;
    for (;;) {
        if (read_next) {
            const int32_t got = file->read(file->ctx, block, DB_FILE_BLOCK);
            if (got < 0) {
                result = DB_FILE;
                break;
            }
            if (got == 0 && first_block) {
                result = DB_LDFMT;   // an empty file holds no stream
                break;
            }
            first_block = false;
            file_reader.data_len = Db_file_block_len(block, got);
        }
        const int32_t r = Db_load(&file_reader);
        // The block may hold more parameters, so a new one is read only after DB_STREAM_MORE;
        // reading after a chained step would overwrite data the reader has not used.
        read_next = false;
        if (r == DB_STREAM_CHAINED) {
            const int32_t w = Db_save(&image_writer);
            if (w != DB_STREAM_CHAINED) {
                // A full block means the image has no room left, as there is no second block to go
                // on in.
                result = w == DB_STREAM_MORE ? DB_BUFLEN : DB_LDFMT;
                break;
            }
            ++params;
            continue;
        }
        if (r == DB_STREAM_MORE) {
            read_next = true;
            continue;
        }
        result = r == DB_STREAM_DONE ? DB_AOK : r;
        break;
    }
    lock.Release();
    if (result != DB_AOK)
        return result;
    image_writer.remaining = 0;
    const int32_t w = Db_save(&image_writer);
    if (w != DB_STREAM_DONE)
        return w == DB_STREAM_MORE ? DB_BUFLEN : w;
    // Puts the real count into the header's 16-bit big-endian record count, which the writer could
    // not know when it wrote the header: 300 parameters give the bytes 0x01 and 0x2C.
    image[2] = static_cast<unsigned char>(params >> 8);
    image[3] = static_cast<unsigned char>(params);
    *image_len = image_writer.last_len;
    return DB_AOK;
}

namespace {
// No stream under way (every call prepares its stream and the chain buffer anew).
void Db_wrap_reset()
{
    file_reader = DB_STREAM{};
    image_writer = DB_STREAM{};
    memory_writer = DB_STREAM{};
}
const RESET_REGISTRATION reset_entry{RESET_RANK_DB, "db/startup/dbwrap", Db_wrap_reset};
}  // namespace
