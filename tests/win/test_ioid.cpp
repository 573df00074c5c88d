// The simulated I/O network task: every configured board, module and node kept online on the
// task's timer, the jobs on their intervals, the communication watchdog taking silent nodes
// offline, and the node requests answered from the nodes' image files.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <unistd.h>

#include "db/dbpoint.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "kernel/kernel.h"
#include "kernel/ktimer.h"
#include "kernel/kvars.h"
#include "kernel/msgbuf.h"
#include "kernel/router.h"
#include "nodes/nodekind.h"
#include "nodes/octlmsg.h"
#include "tests/support/circuit_plant.h"
#include "tests/support/db_fixture.h"
#include "tests/support/tasks.h"
#include "win/ioid.h"

namespace {

// Drives the I/O network task against a test database and checks the node states, job timing,
// replies and image files it leaves behind. Requests are sent as if from the MMI task; a recorder
// installed in that task's place copies what comes back into the shared replies list, which
// Only_reply reads and empties. The fixture works in a temporary current directory because the
// task writes its image files there. Timed tests initialize the task twice, once to create its
// timer and once to start it, and then advance the clock. The derived fixture adds the node
// addresses that requests are resolved against.
struct REPLY {
    uint16_t code, source, destination;
    uint8_t tag, command;
    std::vector<uint8_t> payload;
};
std::vector<REPLY> replies;

void Mmi_recorder(MSG_BUF* m)
{
    // The payload is copied before the buffer is released, since the reply is examined long after
    // that.
    replies.push_back({m->code, m->source, m->destination, m->tag, m->command,
                       std::vector<uint8_t>(m->payload, m->payload + m->length)});
    Release_buffer(m, MMIT_ID);
}

// The unit is the high byte of a network address: node 5 here is 3 << 8 | 5 = 773.
constexpr int UNIT = 3;

class Ioid : public QzDbTest {
protected:
    std::filesystem::path dir, old_dir;
    void SetUp() override
    {
        QzDbTest::SetUp();
        Task_system_init();
        this_unit_addr = UNIT;
        this_81_addr = UNIT;
        Install_task(IOID_ID, Ioid_task);
        Install_task(MMIT_ID, Mmi_recorder);
        replies.clear();
        // The image files are written to the current directory.
        old_dir = std::filesystem::current_path();
        // mkdtemp fills in the X characters in place, so the template must be a writable array.
        char tmpl[] = "/tmp/qz_ioid_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        std::filesystem::current_path(dir);
    }
    void TearDown() override
    {
        // Pending messages run while the scratch directory is still current, so an image they
        // write cannot land in the caller's directory.
        Run_all_pending_tasks();
        std::filesystem::current_path(old_dir);
        std::filesystem::remove_all(dir);
        this_unit_addr = 0;
        this_81_addr = 0;
        QzDbTest::TearDown();
    }
    static void Initialize()
    {
        MSG_BUF* m = nullptr;
        ASSERT_EQ(Get_buffer(POOL_TASK, &m), 1);
        m->kind = MSG_INITIALIZE;
        // Calls the task directly instead of queueing, so the initialization has been handled when
        // this returns.
        Ioid_task(m);
    }
    // A node request from the MMI task to node `node` with the return-code byte `rc`.
    static void Request(uint16_t code, int node, uint8_t rc, const std::vector<uint8_t>& payload, uint8_t sub = 0)
    {
        MSG_BUF* m = nullptr;
        ASSERT_EQ(Get_buffer(POOL_TASK, &m), 1);
        // Tag 9 is what a reply must bring back. A return-code byte of 1 asks for a read, 0 for an
        // acknowledged write and 2 for a write without reply.
        Fill_data_msg(m, static_cast<uint16_t>(UNIT << 8 | node), payload.data(), static_cast<uint16_t>(payload.size()),
                      static_cast<uint16_t>(UNIT << 8 | MMIT_ID), code, sub, 9, rc, 2);
        Send_task_msg(m);
        // Runs the I/O task and then the recorder, so any reply is already in the list when
        // Request returns.
        Run_all_pending_tasks();
    }
    static REPLY Only_reply()
    {
        EXPECT_EQ(replies.size(), 1u);
        // The check above does not stop the test, so an empty list yields a zeroed reply instead
        // of reading past the vector.
        REPLY r = replies.empty() ? REPLY{} : replies.back();
        replies.clear();
        return r;
    }
    static intmax_t File_size(const char* name)
    {
        // The error-code form does not throw for a missing file; -1 keeps that case apart from an
        // empty file.
        std::error_code ec;
        const auto n = std::filesystem::file_size(name, ec);
        return ec ? -1 : static_cast<intmax_t>(n);
    }
    static void Module(int e, BDPT_KIND kind, int addr, int module)
    {
        // An entry is three bytes: kind, address and module number.
        pv::dbsy_module_list(e)[0] = static_cast<uint8_t>(kind);
        pv::dbsy_module_list(e)[1] = static_cast<uint8_t>(addr);
        pv::dbsy_module_list(e)[2] = static_cast<uint8_t>(module);
    }
};

std::vector<uint8_t> B(std::initializer_list<int> l)
{
    std::vector<uint8_t> v;
    for (int b : l)
        v.push_back(static_cast<uint8_t>(b));
    return v;
}

TEST_F(Ioid, EveryConfiguredModuleAndNodeIsOnlineWithinOneTick)
{
    Module(0, BDPT_KIND_OI, 3, 10);
    Module(1, BDPT_KIND_59X, 5, 0);
    Module(2, BDPT_KIND_GN, 7, 0);
    Module(3, BDPT_KIND_GN, 8, 2);
    Module(4, BDPT_KIND_RCO, 9, 1);
    Module(5, BDPT_KIND_RO, 4, 10);
    // The test sets this seconds counter by hand, so the time stamps checked below are exact.
    pv::syst_current_on_sec() = 1000;
    Initialize();   // creates the timer only
    Advance(2000);
    // Addresses count from 1 and the status tables from 0, so address 3 is at index 2. After a
    // single initialization no time passing brings it online.
    EXPECT_EQ(pv::dbsy_node_status(BDPT_KIND_OI, 2), 0);
    Initialize();   // starts it
    // Starting the timer stamps the node with the current second but leaves it offline until a
    // tick.
    EXPECT_EQ(pv::dbsy_last_msg_time(BDPT_KIND_59X, 4), 1000);
    EXPECT_EQ(pv::dbsy_node_status(BDPT_KIND_59X, 4), 0);   // a time-out of 120 s: not yet
    pv::syst_current_on_sec() = 1001;
    Advance(700);
    struct Want { int kind, addr; } want[] = {{Bdpt_kind_number(BDPT_KIND_OI), 3}, {Bdpt_kind_number(BDPT_KIND_59X), 5}, {Bdpt_kind_number(BDPT_KIND_GN), 7},
                                             {Bdpt_kind_number(BDPT_KIND_GN), 8}, {Bdpt_kind_number(BDPT_KIND_RO), 4}};
    for (const Want& w : want) {
        EXPECT_EQ(pv::dbsy_node_status(Bdpt_kind_from_number(w.kind), w.addr - 1), 1) << w.kind << "/" << w.addr;
        EXPECT_EQ(pv::dbsy_last_msg_time(Bdpt_kind_from_number(w.kind), w.addr - 1), 1001) << w.kind << "/" << w.addr;
    }
    // This kind is looked up by node and module, both from 0: address 9, module 1 is (8, 0).
    EXPECT_EQ(pv::dbsy_node_status_rco(8, 0), 1);

    // Without its refresh, a 59X node goes offline at the watchdog after its time-out.
    pv::syst_io_network_status() = 255;
    // A zero interval stops the job that refreshes these nodes; its countdown must then stand
    // still, as checked below.
    pv::syst_octl_msg_interval() = 0;
    // The last stamp was 1001, so the node has now been silent for 121 s, one more than its
    // time-out.
    pv::syst_current_on_sec() = 1001 + 121;
    // A countdown no greater than a tick is due, so the watchdog runs at the next one.
    pv::syst_io_countdown(IOID_JOB_WATCHDOG) = IOID_TICK;
    const int16_t stopped = pv::syst_io_countdown(IOID_JOB_NODES);
    Advance(700);
    EXPECT_EQ(pv::syst_io_countdown(IOID_JOB_NODES), stopped);
    EXPECT_EQ(pv::dbsy_node_status(BDPT_KIND_59X, 4), 0);
    EXPECT_EQ(pv::dbsy_node_status(BDPT_KIND_OI, 2), 1);   // the inputs are still heard
}

TEST_F(Ioid, JobsRunOnTheirIntervals)
{
    const int16_t intervals[IOID_JOB_COUNT] = {7, 7, 21, 7, 147, 1799, 8995};
    // In the same order as the intervals, so that index j means one job in every table of this
    // test.
    int16_t* settings[IOID_JOB_COUNT] = {&pv::syst_input_node_interval(), &pv::syst_octl_msg_interval(),
                                        &pv::syst_calc_point_interval(), &pv::syst_output_node_interval(),
                                        &pv::syst_bcast_send_interval(), &pv::syst_chk_offline_interval(),
                                        &pv::syst_alm_echelon_interval()};
    for (int j = 0; j < IOID_JOB_COUNT; ++j) {
        ASSERT_EQ(*settings[j], intervals[j]) << j;   // the defaults
        pv::syst_io_countdown(j) = intervals[j];
    }
    int runs[IOID_JOB_COUNT] = {};
    // 8995 / 7 = 1285 ticks, just enough for the slowest job to run once.
    constexpr int TICKS = 1285;
    for (int t = 0; t < TICKS; ++t) {
        int16_t before[IOID_JOB_COUNT];
        // Read beforehand because running the jobs changes the countdowns; a job counts as run
        // when at most one tick was left.
        for (int j = 0; j < IOID_JOB_COUNT; ++j)
            before[j] = pv::syst_io_countdown(j);
        Ioid_run_jobs();
        for (int j = 0; j < IOID_JOB_COUNT; ++j)
            runs[j] += before[j] <= IOID_TICK;
    }
    // The divisors are the intervals in ticks of 7: 21 / 7 = 3, 147 / 7 = 21 and 1799 / 7 = 257,
    // giving 428, 61 and 5 runs.
    const int expected[IOID_JOB_COUNT] = {TICKS, TICKS, TICKS / 3, TICKS, TICKS / 21, TICKS / 257, 1};
    for (int j = 0; j < IOID_JOB_COUNT; ++j)
        EXPECT_EQ(runs[j], expected[j]) << "job " << j + 1;
}

TEST_F(Ioid, WithoutABufferTheTickComesAgainInOneTick)
{
    Initialize();
    Initialize();
    int32_t id = -1;
    // The task does not hand out its timer number, so the running timer is found by its remaining
    // time.
    for (int32_t t = 0; t < 150 && id < 0; ++t)
        if (Timer_read(t) > 0)
            id = t;
    ASSERT_GE(id, 0);
    // With the limit equal to the buffers already out, the callback can get none for its tick
    // message.
    os_buffer_limit = os_buffers_out;
    Ioid_timer_callback(id);
    EXPECT_EQ(Timer_read(id), 1);
    // Must be put back, as the teardown and later tests need buffers.
    os_buffer_limit = OS_BUFFER_BLOCKS;
}

class IoidNodes : public Ioid {
protected:
    void SetUp() override
    {
        Ioid::SetUp();
        // Circuits 1 to 3 get nodes 5 to 7. The lists below repeat the addresses by index from 0,
        // and the two have to agree.
        Plant_set_address(BDPT_KIND_59X, 1, 5);
        Plant_set_address(BDPT_KIND_59X, 2, 6);
        Plant_set_address(BDPT_KIND_59X, 3, 7);
        Plant_set_address(BDPT_KIND_RT, 1, 17);
        Plant_set_address(BDPT_KIND_EM, 1, 30);
        Plant_set_address(BDPT_KIND_EM, 2, 31);
        pv::raw::dbsy_octl_59_bdpt_num(0) = 5;
        pv::raw::dbsy_octl_59_bdpt_num(1) = 6;
        pv::raw::dbsy_octl_59_bdpt_num(2) = 7;
        pv::raw::dbsy_octl_em_bdpt_num(0) = 30;
        pv::raw::dbsy_octl_em_bdpt_num(1) = 31;
    }
};

TEST_F(IoidNodes, A59xReadIsAnsweredFromTheImageAndAWriteRewritesIt)
{
    // A read carries item numbers alone; the reply puts the value after each number.
    Request(255, 5, 1, B({20, 21}));   // two floats
    REPLY r = Only_reply();
    EXPECT_EQ(r.command, 32);
    EXPECT_EQ(r.code, 255);
    EXPECT_EQ(r.source, UNIT << 8 | 5);
    EXPECT_EQ(r.destination, UNIT << 8 | MMIT_ID);
    EXPECT_EQ(r.tag, 9);
    // With no image file both floats read as four zero bytes.
    EXPECT_EQ(r.payload, B({20, 0, 0, 0, 0, 21, 0, 0, 0, 0}));
    EXPECT_EQ(File_size("OCTL-59.5"), -1);   // a read writes nothing

    // 1.5 is 0x3fc00000, sent low byte first, and the text is ended by its zero byte.
    Request(255, 5, 0, B({20, 0, 0, 0xc0, 0x3f, 164, 'v', '1', '.', '2', 0}));   // 1.5 and a text
    EXPECT_EQ(Only_reply().command, 32);
    // Two items were sent, yet the whole image is written.
    EXPECT_EQ(File_size("OCTL-59.5"), 6120);
    Request(255, 5, 1, B({164, 20}));
    r = Only_reply();
    // Values come back in the order asked for, not in number order.
    EXPECT_EQ(r.payload, B({164, 'v', '1', '.', '2', 0, 20, 0, 0, 0xc0, 0x3f}));
}

// The node keeps its values in the host's byte order: a write's float and word land in their
// slots as the host holds them (the neighbouring slots and nodes untouched), and a read gives
// back an image's values as they are stored, also those the file held before.
TEST_F(IoidNodes, TheImageHoldsValuesInTheHostsOrder)
{
    uint8_t payload[OCTL_PAYLOAD_MAX] = {};
    const float gas = 37.5f;
    const uint16_t valve = 300;
    // Returns the new payload length, which is where the next item is appended: 5 after the float,
    // 8 after the word.
    int32_t len = Append_octl(OV_FLOAT, payload, 0, Bdpt_kind_number(BDPT_KIND_59X), 21, &gas);
    len = Append_octl(OV_WORD, payload, len, Bdpt_kind_number(BDPT_KIND_59X), 19, &valve);
    ASSERT_EQ(len, 1 + 4 + 1 + 2);
    Request(255, 5, 0, std::vector<uint8_t>(payload, payload + len));
    EXPECT_EQ(Only_reply().command, 32);
    uint8_t image[IOID_IMAGE_MAX];
    Ioid_read_image(BDPT_KIND_59X, 5, image);
    EXPECT_EQ(std::memcmp(image + 21 * IOID_SLOT_BYTES, &gas, sizeof gas), 0);
    EXPECT_EQ(std::memcmp(image + 19 * IOID_SLOT_BYTES, &valve, sizeof valve), 0);
    // Slots on both sides of 21 stay zero, so the float did not spill out of its own slot.
    for (int slot : {20, 22})
        for (int b = 0; b < IOID_SLOT_BYTES; ++b)
            EXPECT_EQ(image[slot * IOID_SLOT_BYTES + b], 0) << slot;
    EXPECT_EQ(File_size("OCTL-59.6"), -1);

    // 12.5 put into slot 22 of the file, as the node keeps it.
    const float spht = 12.5f;
    std::memcpy(image + 22 * IOID_SLOT_BYTES, &spht, sizeof spht);
    // The stream closes at the end of the statement, so the file is complete before the read
    // request. It must have the full image size, or it would read as zeros.
    std::ofstream("OCTL-59.5", std::ios::binary).write(reinterpret_cast<const char*>(image), IOID_SLOTS * IOID_SLOT_BYTES);
    Request(255, 5, 1, B({21, 22, 19}));
    const REPLY r = Only_reply();
    EXPECT_EQ(r.command, 32);
    std::vector<uint8_t> want = {21};
    // Appends the bytes as they lie in memory, so the expected reply follows the host's order.
    const auto add = [&want](const void* v, size_t n) {
        want.insert(want.end(), static_cast<const uint8_t*>(v), static_cast<const uint8_t*>(v) + n);
    };
    add(&gas, sizeof gas);
    want.push_back(22);
    add(&spht, sizeof spht);
    want.push_back(19);
    add(&valve, sizeof valve);
    EXPECT_EQ(r.payload, want);
}

TEST_F(IoidNodes, RtNumbersFrom254TravelWithTheirEscapeAndTheImageHoldsAll350)
{
    Request(254, 17, 1, B({3}));   // no file: a zero of the item's size
    REPLY r = Only_reply();
    EXPECT_EQ(r.command, 32);
    ASSERT_GE(r.payload.size(), 2u);
    EXPECT_EQ(r.payload[0], 3);
    EXPECT_EQ(r.payload.size(), 1u + Octl_param_size(Bdpt_kind_number(BDPT_KIND_RT), 3));
    Request(254, 18, 1, B({3}));   // no RT node there: nothing to answer from
    r = Only_reply();
    EXPECT_EQ(r.command, 32);
    EXPECT_TRUE(r.payload.empty());

    const int s254 = Octl_param_size(Bdpt_kind_number(BDPT_KIND_RT), 254), s349 = Octl_param_size(Bdpt_kind_number(BDPT_KIND_RT), 349), s5 = Octl_param_size(Bdpt_kind_number(BDPT_KIND_RT), 5);
    ASSERT_EQ(s254, 2);
    ASSERT_EQ(s349, 1);
    // Numbers from 254 take two bytes that add up to the number: 254 + 0 is 254, 255 + 94 is 349.
    // Item 5 takes one byte.
    std::vector<uint8_t> w = {254, 0, 0x12, 0x34, 255, 94, 7, 5};
    w.resize(w.size() + static_cast<size_t>(s5), 0x11);
    Request(254, 17, 0, w);
    EXPECT_EQ(Only_reply().command, 32);
    // 8400 bytes divide into 350 slots of 24, as the 6120 of the other kinds divide into 255.
    EXPECT_EQ(File_size("OCTL-RT.17"), 8400);
    Request(254, 17, 1, B({255, 94, 254, 0, 5}));
    r = Only_reply();
    std::vector<uint8_t> want = {255, 94, 7, 254, 0, 0x12, 0x34, 5};
    want.resize(want.size() + static_cast<size_t>(s5), 0x11);
    EXPECT_EQ(r.payload, want);
}

TEST_F(IoidNodes, QuietWritesToAllAndToAGroupReachEachNode)
{
    // Node 1 in the address is no meter of this plant; the sub-code 255 is what selects them all.
    Request(849, 1, 2, B({0, 4}), 255);   // every meter: ct sets 4
    EXPECT_TRUE(replies.empty());
    for (const char* f : {"OCTL-EM.30", "OCTL-EM.31"})
        EXPECT_EQ(File_size(f), 6120) << f;
    uint8_t image[IOID_IMAGE_MAX];
    Ioid_read_image(BDPT_KIND_EM, 31, image);
    EXPECT_EQ(image[0], 4);

    // Circuits 1 and 2, nodes 5 and 6, share group 3, while circuit 3, node 7, is in group 4 and
    // must get no file.
    pv::raw::octl_group_id(0) = 3;
    pv::raw::octl_group_id(1) = 3;
    pv::raw::octl_group_id(2) = 4;
    Request(255, 1, 2, B({9, 1}), 3);   // a circuit's download to its group
    EXPECT_TRUE(replies.empty());
    EXPECT_EQ(File_size("OCTL-59.5"), 6120);
    EXPECT_EQ(File_size("OCTL-59.6"), 6120);
    EXPECT_EQ(File_size("OCTL-59.7"), -1);
}

TEST_F(IoidNodes, BadRequestsFailAndSaveNothing)
{
    // The last column is the expected reply command: 33 for a failed read, 34 for a failed write,
    // -1 for no reply at all.
    struct Case { const char* what; uint16_t code; int node; uint8_t rc; std::vector<uint8_t> payload; int reply; } cases[] = {
        {"return code 5", 255, 5, 5, {20}, -1},
        {"a read past the list", 849, 30, 1, {5}, 33},
        {"a write past the list", 849, 30, 0, {5, 0, 0, 0, 0}, 34},
        {"a value past the payload", 255, 5, 0, {20, 0x3f, 0xc0}, 34},
        {"a text without its zero", 255, 5, 0, {164, 'v', '1'}, 34},
        {"an escape without its second byte", 254, 17, 1, {254}, 33},
        {"a good item, then a bad one", 255, 5, 0, {20, 0x3f, 0xc0, 0, 0, 9}, 34},
        {"a generic read", 890, 7, 0, {2, 1, 0, 5}, -1},
        {"a generic write", 890, 7, 0, {6, 1}, -1},
        {"a DM read", 847, 7, 1, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Request(c.code, c.node, c.rc, c.payload);
        if (c.reply < 0) {
            EXPECT_TRUE(replies.empty());
        } else {
            const REPLY r = Only_reply();
            EXPECT_EQ(r.command, c.reply);
            EXPECT_TRUE(r.payload.empty());
        }
        // Keeps an unexpected reply in one case from failing the next one too.
        replies.clear();
    }
    // Checked once for all the cases. The good item before a bad one was not saved either, so a
    // write is kept whole or not at all.
    EXPECT_TRUE(std::filesystem::is_empty(dir));
    // Acknowledged with an empty reply: generic uploads, inits and init writes, DM downloads.
    for (int cmd : {1, 3, 5}) {
        Request(890, 7, 0, B({cmd, 0}));
        const REPLY r = Only_reply();
        EXPECT_EQ(r.command, 32) << cmd;
        EXPECT_TRUE(r.payload.empty());
    }
    Request(847, 7, 0, B({1, 2}));
    EXPECT_EQ(Only_reply().command, 32);
    // Without a buffer for the reply the request itself comes back.
    MSG_BUF* m = nullptr;
    ASSERT_EQ(Get_buffer(POOL_TASK, &m), 1);
    // Built by hand because the buffer limit has to drop after this request has its buffer and
    // before the task looks for another.
    Fill_data_msg(m, UNIT << 8 | 5, nullptr, 0, UNIT << 8 | MMIT_ID, 255, 0, 4, 1, 2);
    m->payload[0] = 20;
    m->length = 1;
    os_buffer_limit = os_buffers_out;
    Ioid_task(m);
    // Lifted before the queue runs, so that the shortage covers the I/O task's handling alone.
    os_buffer_limit = OS_BUFFER_BLOCKS;
    Run_all_pending_tasks();
    const REPLY r = Only_reply();
    // The returned request carries the failed-read command, its own tag 4 and no payload.
    EXPECT_EQ(r.command, 33);
    EXPECT_EQ(r.tag, 4);
    EXPECT_TRUE(r.payload.empty());
}

TEST_F(IoidNodes, AnImageOfAnotherSizeReadsAsZeros)
{
    Request(255, 5, 0, B({9, 1}));
    EXPECT_EQ(Only_reply().command, 32);
    // 120 bytes short of 6120: the file is not used in part, so item 9 reads 0 although 1 was
    // written.
    std::filesystem::resize_file("OCTL-59.5", 6000);
    Request(255, 5, 1, B({9}));
    EXPECT_EQ(Only_reply().payload, B({9, 0}));
    char name[32];
    Ioid_image_name(name, sizeof name, BDPT_KIND_RX, 12);
    EXPECT_STREQ(name, "OCTL-RX.12");
}

}  // namespace
