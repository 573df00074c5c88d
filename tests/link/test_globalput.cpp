// Global-put items: packing by stored type, buffer limits, and the flush message to DBIF.
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "kernel/kernel.h"
#include "link/globalput.h"
#include "tests/support/db_fixture.h"
#include "tests/support/tasks.h"

#include <cstring>
#include <vector>

namespace {
// The tests queue parameter changes into the shared buffer gp_buf, whose fill level is gp_buf_len,
// and compare its bytes with hand-built items. A flush posts the buffer as a message to DBIF's
// task, whose body is replaced here by one that copies the payload into flushed and counts in
// flushes. By the time a queue or flush call returns, that body has already run, so the tests can
// check the copy at once.
std::vector<uint8_t> flushed;
int flushes = 0;

void Dbif_body(MSG_BUF* m)
{
    ++flushes;
    EXPECT_EQ(m->code, 829);
    EXPECT_EQ(m->command, CMD_UNIT);
    EXPECT_EQ(m->source, DBIF_ID);
    EXPECT_EQ(m->destination, DBIF_ID);
    EXPECT_EQ(Msg_mode(m), 1);
    // Copy the payload first: once the buffer is released it belongs to the pool again.
    flushed.assign(m->payload, m->payload + m->length);
    Release_buffer(m, DBIF_ID);
}

class GlobalPut : public QzDbTest {
protected:
    void SetUp() override
    {
        QzDbTest::SetUp();
        // The fill level is a global that outlives a test; leftover bytes would shift every
        // expected offset.
        gp_buf_len = 0;
        Global_put_install();
        flushed.clear();
        flushes = 0;
        Install_task(DBIF_ID, Dbif_body);
        Task_system_init();
        // Two is the smallest count with which a controller queues anything.
        pv::syst_num_of_connected_units() = 2;
    }
    static std::vector<uint8_t> Pending() { return {gp_buf, gp_buf + gp_buf_len}; }
};
}

TEST_F(GlobalPut, ItemsTakeTheSmallestWidth)
{
    // 200 fits an unsigned byte. -2 needs a sign and becomes 0xfffe, low byte first. 40000
    // (0x9c40) exceeds 32767 but fits an unsigned word, and 70000 (0x00011170) needs four bytes.
    struct Case {
        int32_t value;
        uint8_t code;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {200, GP_BYTE, {200}},
        {-2, GP_SWORD, {0xfe, 0xff}},
        {40000, GP_WORD, {0x40, 0x9c}},
        {70000, GP_INT, {0x70, 0x11, 0x01, 0x00}},
    };
    const int32_t row = Db_parm_index(erro_total_count);   // an int parameter without indexes
    for (const Case& c : cases) {
        gp_buf_len = 0;
        Global_put_queue(&c.value, row, 0, 0, 0, 0, 0);
        // An item starts with the parameter number, low byte first, then one byte with the type
        // code in the high four bits and the index count, here 0, in the low four.
        std::vector<uint8_t> want = {uint8_t(erro_total_count & 0xff), uint8_t(erro_total_count >> 8),
                                     uint8_t(c.code << 4)};
        want.insert(want.end(), c.bytes.begin(), c.bytes.end());
        EXPECT_EQ(Pending(), want) << c.value;
    }
}

TEST_F(GlobalPut, FloatsTextsAndRecords)
{
    // -55 tenths is -5.5; as a 16-bit value it is 0xffc9, hence the bytes c9 ff.
    const int16_t tenths = -55;
    Global_put_queue(&tenths, Db_parm_index(rfsg_temp_target), 1, 3, 0, 0, 0);
    EXPECT_EQ(Pending(), (std::vector<uint8_t>{rfsg_temp_target & 0xff, rfsg_temp_target >> 8,
                                               GP_TENTHS2 << 4 | 1, 3, 0, 0xc9, 0xff}));
    gp_buf_len = 0;
    // A text item carries a length byte, here 3, and the characters without terminator or padding.
    const char name[11] = "Low";
    Global_put_queue(name, Db_parm_index(rfsg_edited_name), 1, 2, 0, 0, 0);
    EXPECT_EQ(Pending(), (std::vector<uint8_t>{rfsg_edited_name & 0xff, rfsg_edited_name >> 8,
                                               GP_TEXT << 4 | 1, 2, 0, 3, 'L', 'o', 'w'}));
}

TEST_F(GlobalPut, NothingQueuedWithFewerThanTwoUnits)
{
    pv::syst_num_of_connected_units() = 1;
    const int32_t v = 1;
    Global_put_queue(&v, Db_parm_index(erro_total_count), 0, 0, 0, 0, 0);
    EXPECT_EQ(gp_buf_len, 0);
    // The front end queues whatever the count says.
    unit_type = UNIT_TYPE_FRONT_END;
    Global_put_queue(&v, Db_parm_index(erro_total_count), 0, 0, 0, 0, 0);
    EXPECT_EQ(gp_buf_len, 4);
    Global_put_flush();   // but a flush with fewer than two units drops them
    EXPECT_EQ(gp_buf_len, 0);
    EXPECT_EQ(flushes, 0);
}

TEST_F(GlobalPut, FullBufferIsFlushedBeforeTheNextItem)
{
    // 100000 does not fit 16 bits, so an item is 2 + 1 + 4 bytes. 75 of them fill 525 bytes; the
    // 76th would make 532 and forces the flush.
    const int32_t v = 100000;   // 7-byte items
    const int32_t row = Db_parm_index(erro_total_count);
    for (int i = 0; i < 75; ++i)
        Global_put_queue(&v, row, 0, 0, 0, 0, 0);
    EXPECT_EQ(gp_buf_len, 525);
    EXPECT_EQ(flushes, 0);
    Global_put_queue(&v, row, 0, 0, 0, 0, 0);
    EXPECT_EQ(flushes, 1);
    EXPECT_EQ(flushed.size(), 525u);
    EXPECT_EQ(gp_buf_len, 7);
    Global_put_flush();
    EXPECT_EQ(flushes, 2);
    EXPECT_EQ(gp_buf_len, 0);
    EXPECT_EQ(os_buffers_out, 0);
}

TEST_F(GlobalPut, GlobalPutsQueueOnlyChangedSharedElements)
{
    EXPECT_EQ(Gl_putval(2, rfsg_temp_range, 1), DB_AOK);   // the default 2.0 again: unchanged
    EXPECT_EQ(gp_buf_len, 0);
    EXPECT_EQ(Gl_putval(5, rfsg_temp_range, 1), DB_AOK);
    EXPECT_EQ(gp_buf_len, 7);   // number, type byte, one index, two bytes of tenths
    // A forced global put queues an unchanged record too.
    gp_buf_len = 0;
    uint8_t rec[12];
    std::memcpy(rec, &pv::refr_suct_dewpt(), sizeof rec);
    EXPECT_EQ(P81_puta(rec, refr_suct_dewpt), DB_AOK);
    // Number, type byte, length byte and the 12 bytes of the record.
    EXPECT_EQ(gp_buf_len, 2 + 1 + 1 + 12);
    // A local parameter is never queued.
    gp_buf_len = 0;
    EXPECT_EQ(Gl_putval(3, erro_total_count), DB_AOK);
    EXPECT_EQ(gp_buf_len, 0);
}
