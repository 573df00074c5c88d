/*
 * Runs one unit's DBIF task inside the test process and plays the other end of the link. SetUp
 * puts recorders in place of the tasks that carry messages away, and a Start function must then
 * give the unit its identity before messages are fed in. Receive injects through the router, and
 * what the unit answers collects in link_sent, from which both Sent and Ack_upload read.
 * Connect_front_end and Ack_upload act as a front end towards a controller, while Feed_upload acts
 * as the controller towards a front end.
 */
#include "tests/link/link_fixture.h"
#include "tests/support/tasks.h"

#include "db/startup/dblaybuild.h"

std::vector<LINK_SENT> link_sent;
std::vector<MSG_BUF> rtim_received;
int link_exits = 0;

namespace {
// Stands in for several tasks, so it asks which one is running, both to label the copy and to
// release the buffer as its holder. The message is copied before the release, and kinds other than
// MSG_DATA are released unrecorded.
void Record(MSG_BUF* m)
{
    const TASK_ID id = Current_task_id();
    if (m->kind == MSG_DATA)
        link_sent.push_back({id, *m});
    Release_buffer(m, id);
}

void Rtim_record(MSG_BUF* m)
{
    if (m->kind == MSG_DATA)
        rtim_received.push_back(*m);
    Release_buffer(m, RTIM_ID);
}

int Fake_exit()
{
    ++link_exits;
    return 0;
}

void Init_dbif()
{
    MSG_BUF* m = nullptr;
    ASSERT_TRUE(Get_buffer(POOL_TASK, &m));
    m->kind = MSG_INITIALIZE;
    m->length = 1;
    m->payload[0] = static_cast<uint8_t>(this_unit_addr);
    ajsenw(DBIF_ID, 3, &m);
}
}  // namespace

void LinkTest::SetUp()
{
    QzDbTest::SetUp();
    link_sent.clear();
    rtim_received.clear();
    link_exits = 0;
    Global_put_install();
    // Value-initialised, so the services not set here stay zero. Fake_exit only counts, which lets
    // a test see an exit request and carry on.
    LINK_SERVICES s{};
    s.exit_program = Fake_exit;
    Link_install_services(s);
    // The link tasks, and the own MMI (the transfer notice), record what they get.
    for (TASK_ID t : {R232_ID, MODM_ID, ETHR_ID, MMIT_ID})
        Install_task(t, Record);
    Install_task(RTIM_ID, Rtim_record);
    Install_task(DBIF_ID, Dbif_task);
    // A database that can be saved as a stream: the stored layout of its defaults.
    Sram_hdr_init(nullptr, true);
    Db_layout_build();
    sram.version = 41230;
    pv::syst_current_on_sec() = 1000;
}

void LinkTest::TearDown()
{
    // The link's conversations and services end with the next test's reset.
    QzDbTest::TearDown();
}

void LinkTest::Start_controller()
{
    unit_type = 81;
    this_unit_addr = 0;
    this_81_addr = 0;
    Task_system_init();
    Init_dbif();
}

// The identity is set first because Init_dbif copies this_unit_addr into the initialize message.
void LinkTest::Start_front_end(int unit, int port)
{
    unit_type = 46;
    this_unit_addr = unit;
    this_81_addr = 0;
    this_81_connport = port;
    Task_system_init();
    Init_dbif();
}

void LinkTest::Receive(uint16_t code, uint16_t source, uint16_t destination, uint8_t command,
                       const std::vector<uint8_t>& payload, uint8_t tag, int port)
{
    MSG_BUF* m = nullptr;
    ASSERT_TRUE(Get_buffer(POOL_TASK, &m));
    m->kind = MSG_DATA;
    m->code = code;
    m->source = source;
    m->destination = destination;
    m->tag = tag;
    Msg_set_port_mode(m, port, 1);
    m->command = command;
    m->length = static_cast<uint16_t>(payload.size());
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!payload.empty())
        std::memcpy(m->payload, payload.data(), payload.size());
    Send_task_msg(m);
}

std::vector<MSG_BUF> LinkTest::Sent(uint16_t code)
{
    std::vector<MSG_BUF> out;
    for (const LINK_SENT& s : link_sent)
        if (s.msg.code == code)
            out.push_back(s.msg);
    return out;
}

void LinkTest::Run_seconds(int seconds)
{
    for (int i = 0; i < seconds; ++i) {
        // The counter moves before the clock, so work that falls due during this second already
        // reads the new value.
        ++pv::syst_current_on_sec();
        Advance(1000);
    }
}

int LinkTest::Connect_front_end(int unit, int port)
{
    std::vector<uint8_t> version(4);
    std::memcpy(version.data(), &sram.version, 4);
    Receive(UMSG_CONNECT_REQUEST, static_cast<uint16_t>(unit << 8 | DBIF_ID), DBIF_ID, CMD_UNIT,
            version, 9, port);
    // Kept before the acknowledgements, because xfer_slot changes once the upload is over.
    const int slot = xfer_slot;
    Ack_upload(unit, port);
    return slot;
}

void LinkTest::Ack_upload(int unit, int port)
{
    const int slot = xfer_slot;
    Receive(UMSG_NEXT_BLOCK, static_cast<uint16_t>(unit << 8 | DBIF_ID), DBIF_ID, CMD_UNIT,
            {1, 0, 0}, 0, port);
    // The database stream: every block acknowledged as it comes.
    for (int guard = 0; xfer_slot == slot && slot != 0 && guard < XFER_MBOX_SIZE; ++guard) {
        Run_all_pending_tasks();
        // The record still holds the earlier blocks, so the last match is the newest one, and its
        // tag is what gets acknowledged.
        const MSG_BUF* last = nullptr;
        for (const LINK_SENT& s : link_sent)
            if (s.msg.code == UMSG_DB_LOAD_TO_46 && s.msg.destination >> 8 == unit)
                last = &s.msg;
        if (!last)
            break;
        Receive(UMSG_NEXT_BLOCK, static_cast<uint16_t>(unit << 8 | DBIF_ID), DBIF_ID, CMD_UNIT,
                {last->tag}, 0, port);
    }
}

int LinkTest::Feed_upload(const std::vector<uint8_t>& identity, int port)
{
    const uint16_t ctl = DBIF_ID;
    const uint16_t fe = static_cast<uint16_t>(this_unit_addr << 8 | DBIF_ID);
    Receive(UMSG_DB_LOAD_TO_46, ctl, fe, CMD_UNIT, identity, 1, port);
    // The controller's stream of every row, made from this database.
    static DB_STREAM stream;
    static unsigned char block[MSG_PAYLOAD_MAX];
    const uint16_t level = 0;
    EXPECT_EQ(Db_prepare_to_save(&stream, block, MSG_PAYLOAD_MAX, DB_SAVE_CHANGED, &level), DB_AOK);
    std::vector<std::vector<uint8_t>> blocks;
    int32_t st;
    do {
        st = Db_save(&stream);
        EXPECT_TRUE(st == DB_STREAM_MORE || st == DB_STREAM_DONE);
        const int32_t len = st == DB_STREAM_DONE ? stream.last_len : MSG_PAYLOAD_MAX;
        // Each Db_save call fills the same block buffer, so its bytes are copied out before the
        // next call. Only the final block may be shorter than MSG_PAYLOAD_MAX.
        blocks.emplace_back(block, block + len);
    } while (st == DB_STREAM_MORE);
    // The identity block is number 1 and the stream starts at 2: three stream blocks travel with
    // tags 2, 3 and 4, and the final number is 4. The first stream block carries that number in
    // its second byte, so all blocks are made before any is sent.
    const int final_block = static_cast<int>(blocks.size()) + 1;
    blocks[0][1] = static_cast<uint8_t>(final_block);
    for (size_t i = 0; i < blocks.size(); ++i)
        Receive(UMSG_DB_LOAD_TO_46, ctl, fe, CMD_UNIT, blocks[i], static_cast<uint8_t>(i + 2), port);
    return final_block;
}
