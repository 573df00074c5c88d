// Stream wrappers and database file names: saving into memory behind a description, re-encoding
// a database file into a memory image, the loaded file's name, the default file name and the
// unit title.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "db/dbmem.h"
#include "db/startup/dbstream.h"
#include "db/startup/dbwrap.h"
#include "db/parmdef.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"
#include "tests/db/store_support.h"

namespace {
using Bytes = std::vector<uint8_t>;

class Wrap : public StoreTest {};

// A database file in memory, read in blocks.
struct MEM_FILE {
    // Not owned: the bytes must outlive the reader that uses this struct.
    const Bytes* data;
    // Must not pass the size of data, or the unsigned subtraction in Read_mem would wrap.
    size_t at;
    bool fail;
};

// Block reader handed to Db_file_to_image through DB_FILE_READER. It returns the bytes copied,
// fewer than asked for near the end, 0 once the data is used up and -1 for a failed read.
int32_t Read_mem(void* ctx, void* dst, int32_t count)
{
    auto* f = static_cast<MEM_FILE*>(ctx);
    if (f->fail)
        return -1;
    const size_t n = std::min(static_cast<size_t>(count), f->data->size() - f->at);
    std::memcpy(dst, f->data->data() + f->at, n);
    f->at += n;
    return static_cast<int32_t>(n);
}
}  // namespace

TEST_F(Wrap, DefaultFileNames)
{
    pv::syst_current_year() = 2026;
    pv::syst_current_month() = 12;
    pv::syst_current_day() = 9;
    pv::syst_current_time() = 1405;
    char name[16];
    // Two digits of the year, one base 36 digit each for month and day, then the time in four
    // digits: 2026, 12, 9 and 1405 give 26, C, 9 and 1405.
    EXPECT_STREQ(Db_default_file_name(name, sizeof name), "26C91405.S81");
    pv::syst_current_month() = 0;
    pv::syst_current_day() = 35;
    pv::syst_current_time() = 7;
    // Month 0 and day 35 are no calendar values but still give one character each, and time 7 is
    // padded to 0007, so the name keeps its length.
    EXPECT_STREQ(Db_default_file_name(name, sizeof name), "260Z0007.S81");
    EXPECT_EQ(Base36_digit(9), '9');
    EXPECT_EQ(Base36_digit(10), 'A');
    EXPECT_EQ(Base36_digit(35), 'Z');
    EXPECT_EQ(Base36_digit(36), '_');
    EXPECT_EQ(Base36_digit(255), '_');
}

TEST_F(Wrap, LoadedFileNameAndUnitTitle)
{
    Db_set_file_name("LONGNAME123", "A description that is longer than thirty characters");
    // The name is cut to 8 characters, and the description below to 30.
    EXPECT_STREQ(sram.ldfname, "LONGNAME");
    EXPECT_EQ(std::string(sram.ldfdesc), std::string("A description that is longer t"));
    Db_set_file_name("AB", "");
    // All 9 bytes are compared, since the shorter name must also clear what the longer one left
    // behind it.
    EXPECT_EQ(Bytes(sram.ldfname, sram.ldfname + 9), (Bytes{'A', 'B', 0, 0, 0, 0, 0, 0, 0}));

    struct CASE {
        const char* store;
        const char* unit;
        const char* title;
    };
    // An empty store or unit name gets a default. The separator shrinks to keep the title within
    // 30 characters: 14 + 15 leaves room for one space but not for a comma and a space, and 15 +
    // 15 leaves room for neither.
    const CASE cases[] = {
        {"", "", "Zuv 817, Unit 0"},
        {"", "Back room", "Zuv 817, Back room"},
        {"Main St", "", "Main St, Unit 0"},
        {"Main St", "Rack A", "Main St, Rack A"},
        {"Fourteen chars", "Fifteen letters", "Fourteen chars Fifteen letters"},
        {"Fifteen letters", "Fifteen letters", "Fifteen lettersFifteen letters"},
    };
    for (const CASE& c : cases) {
        std::snprintf(*pv::ptr::syst_store_name(), 16, "%s", c.store);
        std::snprintf(*pv::ptr::syst_qzc81_name(), 16, "%s", c.unit);
        char title[DB_UNIT_NAME_SIZE];
        Get_unit_name(title);
        EXPECT_STREQ(title, c.title) << c.store << "/" << c.unit;
    }
}

TEST_F(Wrap, SaveToMemory)
{
    pv::refr_num_of_racks() = 4;
    Bytes buf(400000);
    const int32_t n = Db_save_to_memory(buf.data(), static_cast<int32_t>(buf.size()), nullptr, 0, "Store 12");
    ASSERT_GT(n, 100);
    EXPECT_STREQ(reinterpret_cast<const char*>(buf.data()), "Store 12");
    // The text "Store 12" and its terminating zero take 9 bytes, and the stream follows. It is
    // copied out because later calls write into buf again.
    const Bytes stream(buf.begin() + 9, buf.begin() + n);
    EXPECT_EQ(stream[1], DB_SAVE_SAVED);
    // Changed after the save, so the 4 read back below can only come from the loaded stream.
    pv::refr_num_of_racks() = 1;
    ASSERT_EQ(Load_stream(stream, DB_LOAD_SAVED, DB_LINK_BLOCK), DB_STREAM_DONE);
    EXPECT_EQ(pv::refr_num_of_racks(), 4);
    // Too small a buffer, or a stop request, gives 0.
    EXPECT_EQ(Db_save_to_memory(buf.data(), n - 1, nullptr, 0, "Store 12"), 0);
    // 30 bytes hold the description but not the stream behind it, whereas the call above is short
    // by a single byte.
    EXPECT_EQ(Db_save_to_memory(buf.data(), 30, nullptr, 0, "Store 12"), 0);
    const volatile int32_t stop = 1;
    EXPECT_EQ(Db_save_to_memory(buf.data(), static_cast<int32_t>(buf.size()), &stop, 0, "x"), 0);
}

TEST_F(Wrap, FileToImage)
{
    pv::refr_num_of_racks() = 4;
    const Bytes file = Save_stream(DB_SAVE_ALL, DB_FILE_BLOCK);
    Bytes image(file.size() + 1000);
    // Goes in as the capacity of the image and comes back as the length used, or as 0 on failure.
    int32_t len = static_cast<int32_t>(image.size());
    MEM_FILE f{&file, 0, false};
    DB_FILE_READER reader{Read_mem, &f};
    ASSERT_EQ(Db_file_to_image(&reader, image.data(), &len, DB_LOAD_FILE), DB_AOK);
    ASSERT_GT(len, 100);
    // Cut to the length used before parsing, so the spare bytes at the end are not taken for
    // records.
    image.resize(static_cast<size_t>(len));
    // The image holds the file-loadable parameters, counted in its header, and loads.
    const std::vector<STREAM_REC> recs = Read_records(image);
    // The record count sits in bytes 2 and 3, high byte first.
    EXPECT_EQ(image[2] << 8 | image[3], static_cast<int>(recs.size()));
    pv::refr_num_of_racks() = 1;
    ASSERT_EQ(Load_stream(image, DB_LOAD_FILE, DB_FILE_BLOCK), DB_STREAM_DONE);
    EXPECT_EQ(pv::refr_num_of_racks(), 4);

    struct CASE {
        const char* what;
        size_t file_len;
        int32_t image_len;
        bool fail;
        int32_t status;
    };
    // Each case breaks one thing. Cutting 3 bytes damages the 2-byte end mark, and a cut after two
    // whole blocks makes the next read return 0 with no end mark seen. Both are format errors,
    // unlike a failed read, which gives DB_FILE.
    const CASE cases[] = {
        {"image too small", file.size(), 600, false, DB_BUFLEN},
        {"file cut before its end marker", file.size() - 3, 400000, false, DB_LDFMT},
        {"file cut on a block boundary", DB_FILE_BLOCK * 2, 400000, false, DB_LDFMT},
        {"file unreadable", file.size(), 400000, true, DB_FILE},
    };
    for (const CASE& c : cases) {
        // Declared inside the loop because the MEM_FILE below keeps a pointer to it until the call
        // is done.
        const Bytes part(file.begin(), file.begin() + c.file_len);
        MEM_FILE g{&part, 0, c.fail};
        DB_FILE_READER r{Read_mem, &g};
        Bytes img(static_cast<size_t>(c.image_len));
        int32_t l = c.image_len;
        EXPECT_EQ(Db_file_to_image(&r, img.data(), &l, DB_LOAD_FILE), c.status) << c.what;
        EXPECT_EQ(l, 0) << c.what;
    }
}

TEST_F(Wrap, AFileWhoseStreamEndsInTheLastBytesOfAFullBlockIsReEncoded)
{
    // The character places of the stored text rows, element by element: characters written one
    // place after the other move the stream's end a byte at a time.
    std::vector<char*> places;
    // Keeps string rows that accept the letters A to Z and whose storage can be written directly.
    // The last byte of each element is left out, so a filled text still has its terminating zero.
    for (int32_t r = 0; r < PARM_DEF_COUNT; ++r) {
        const PARM_DEF& d = parm_def[r];
        if (d.elem_type != DB_STRING || (d.mem_class & MEMC_R) || (d.store_class & STORC_HEAP) || d.elem_size < 2 ||
            d.min_value > 'A' || d.max_value < 'Z' || d.pnum < 4000)
            continue;
        auto* p = static_cast<char*>(d.storage);
        for (uint32_t e = 0; e < Db_parm_elements(r); ++e)
            for (uint32_t k = 0; k + 1 < d.elem_size; ++k)
                places.push_back(p + e * d.elem_size + k);
    }
    // Bring the stream's end mark (its last 2 bytes) into the last bytes of a block, which the
    // reader keeps back until it knows whether more bytes follow.
    constexpr size_t END_FIRST = DB_FILE_BLOCK - DB_STREAM_READ_MARGIN + 2, END_AIM = DB_FILE_BLOCK - 6;
    Bytes stream;
    size_t used = 0;
    // Each round saves, measures where the stream ends within its block and adds the characters
    // needed to reach END_AIM. A character written over an existing one adds no length, so one
    // round may fall short and the stream is saved and measured again.
    for (int step = 0; step < 60; ++step) {
        stream = Save_stream(DB_SAVE_ALL, DB_FILE_BLOCK);
        const size_t at = stream.size() % DB_FILE_BLOCK;
        if (at >= END_FIRST)
            break;
        // Places are used in order, so a text grows without gaps. Letters cycle with the count:
        // place 0 gets A, place 25 gets Z and place 26 gets A again.
        for (size_t n = END_AIM - at; n > 0 && used < places.size(); --n, ++used)
            *places[used] = static_cast<char>('A' + used % 26);
    }
    // The loop can also end by running out of rounds or places, so the position is checked before
    // the test relies on it.
    ASSERT_GE(stream.size() % DB_FILE_BLOCK, END_FIRST);
    // At least one letter must have been written, because the last check expects A in the first
    // place.
    ASSERT_GT(used, 0u);
    // The file ends with that block: the end mark lies in its last bytes.
    Bytes file = stream;
    // Zeros fill the last block, so the file length is a whole number of blocks and the end of the
    // file shows only when the next read returns nothing.
    file.resize((stream.size() / DB_FILE_BLOCK + 1) * DB_FILE_BLOCK, 0);
    Bytes image(file.size() + 1000);
    int32_t len = static_cast<int32_t>(image.size());
    MEM_FILE f{&file, 0, false};
    DB_FILE_READER reader{Read_mem, &f};
    ASSERT_EQ(Db_file_to_image(&reader, image.data(), &len, DB_LOAD_FILE), DB_AOK);
    image.resize(static_cast<size_t>(len));
    *places[0] = 'z';
    // The first place was just overwritten with z, so finding A there afterwards shows that the
    // load wrote it from the image.
    ASSERT_EQ(Load_stream(image, DB_LOAD_FILE, DB_FILE_BLOCK), DB_STREAM_DONE);
    EXPECT_EQ(*places[0], 'A') << "the image holds the file's texts";
}

