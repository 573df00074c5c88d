// The history task: its timers, the sampling tick with catch-up and long gaps, the sampling lists,
// reading the values of the point kinds, and the case-controller poll.
#include <cstring>
#include <vector>

#include "db/startup/dbimage.h"
#include "db/startup/dblaybuild.h"
#include "db/dblayout.h"
#include "db/dbmem.h"
#include "db/dbpoint.h"
#include "db/havedata.h"
#include "db_gen/pv.h"
#include "flash/histcfg.h"
#include "flash/histfiles.h"
#include "flash/histheap.h"
#include "flash/histtask.h"
#include "kernel/kernel.h"
#include "kernel/ktimer.h"
#include "tests/flash/test_hist_fixture.h"
#include "tests/support/tasks.h"

namespace {
// Rate codes count from 1, while the heads of the sampling lists are read at code minus one, so
// hist_samp_rate_1st_ldp(2) belongs to RATE_1MIN.
constexpr uint8_t RATE_5S = 1, RATE_30S = 2, RATE_1MIN = 3;

// Holds copies of the messages, not pointers, so the entries stay valid after the buffers are
// released. SetUp and the poll test clear it.
std::vector<MSG_BUF> node_messages;
// Takes the place of the IOID_ID task, so a test can read what the history task sent. The copy has
// to come before Release_buffer, since the buffer is no longer this task's afterwards. A null
// message adds no entry.
void Capture_node_message(MSG_BUF* m)
{
    if (m)
        node_messages.push_back(*m);
    Release_buffer(m, IOID_ID);
}

// Runs Hist_task on the test kernel. A test defines its points, sets the pv values they read,
// calls Collect, sends MSG_INITIALIZE and then moves virtual time with Advance. Tests that need
// exact control over one step call Hist_sampling_tick, Hist_read_value or Hist_node_poll directly
// and start no timers.
class HistTask : public HistTest {
protected:
    void SetUp() override
    {
        HistTest::SetUp();
        node_messages.clear();
        // The task system is initialized before the two tasks are installed in it. IOID_ID gets
        // the capturing task, so polls end up in node_messages.
        Task_system_init();
        Install_task(HIST_ID, Hist_task);
        Install_task(IOID_ID, Capture_node_message);
    }
    void TearDown() override
    {
        // The timers are deleted while hist_task still holds their ids, so Hist_task_reset has to
        // follow. A negative id is skipped, which covers the tests that never sent MSG_INITIALIZE.
        for (int32_t id : {hist_task.tick_timer, hist_task.slow_timer})
            if (id >= 0)
                Timer_delete(id);
        Hist_task_reset();
        HistTest::TearDown();
    }
    // The ASSERT leaves just this helper when no buffer is free; the calling test goes on, with
    // the failure recorded.
    static void Send_initialize()
    {
        MSG_BUF* m = nullptr;
        ASSERT_EQ(Get_buffer(POOL_TASK, &m), 1);
        m->kind = MSG_INITIALIZE;
        ajsend(HIST_ID, 3, &m);
        Run_all_pending_tasks();
    }
    // An analog input at board point 1 of node `node`, its node's status as given.
    static void Sensor(int32_t point, int32_t node, uint8_t status, int16_t value)
    {
        // Point and node each have their own index, both less one: Sensor(4, 7, 1, 455) stores 307
        // and the value 455 at index 3, and status 1 at node index 6.
        pv::raw::dbsy_anlg_si_bdpt_num(point - 1) = static_cast<uint16_t>(300 + node);
        pv::dbsy_node_status(BDPT_KIND_SI, node - 1) = status;
        pv::anlg_current_value(point - 1) = value;
    }
    // A case controller at node address n in slot n.
    static void Case_controller(int32_t n)
    {
        // The set request flag and version 0 together make the poll ask this node. The poll test
        // later changes one of them for node 5 and the other for node 6 to have them skipped.
        pv::dbsy_octl_59_bp_index(n - 1) = static_cast<uint8_t>(n);
        pv::raw::dbsy_octl_59_bdpt_num(n - 1) = static_cast<uint16_t>(n);
        pv::octl_hist_data_request_needed(n - 1) = 1;
        pv::octl_qzc596_ver(n - 1) = 0;
    }
};

TEST_F(HistTask, TimersSampleEveryFiveSecondSlot)
{
    Define_ldp(1, 2, anlg_current_value, RATE_5S, HIST_TYPE_TENTHS16, 4);
    Define_ldp(2, 2, anlg_current_value, RATE_30S, HIST_TYPE_TENTHS16, 4);
    Sensor(4, 7, 1, 455);
    Collect();
    Send_initialize();
    // One second is enough for the first tick to run. From here each Advance(5000) crosses exactly
    // one further slot.
    Advance(1000);
    const uint32_t first = Hist_dram_page(0)->hdr.start;
    EXPECT_EQ(first % 5, 0u);
    EXPECT_EQ(Trend(1).at(first), 455);
    for (int k = 0; k < 12; ++k) {
        // The value changes before time moves, so the tick inside the following Advance logs it.
        // Round k = 0 sets 465 for slot first + 5, and round k = 11 sets 575 for slot first + 60.
        pv::anlg_current_value(3) = static_cast<int16_t>(455 + 10 * (k + 1));
        Advance(5000);
    }
    const auto one = Trend(1);
    // One sample from the first tick and twelve from the loop.
    EXPECT_EQ(one.size(), 13u);
    EXPECT_EQ(one.at(first + 60), 575);
    const auto thirty = Trend(2);
    for (const auto& [t, v] : thirty)
        EXPECT_EQ(t % 30, 0u) << "the 30-second point samples on its own slots";
    // Bucket 0 counts gaps of 5 s. Thirteen ticks have twelve gaps between them, so the first tick
    // adds nothing.
    EXPECT_EQ(pv::hist_elapsed_times(0), 12) << "every tick 5 s after the last";
}

TEST_F(HistTask, CatchUpAndLongGaps)
{
    Define_ldp(1, 255, hist_scc_scan_time, RATE_5S, HIST_TYPE_BYTE);
    Collect();
    // Rounded down to a five-second slot, because the tick records slots and not raw times: after
    // a tick that samples, last_slot has to equal this value.
    const uint32_t now = Now() - Now() % 5;
    const struct {
        uint32_t gap;
        size_t samples;   // samples the tick adds
        int32_t bucket;
        int32_t long_gaps;
    } cases[] = {
        {30, 6, 5, 0},    // caught up slot by slot
        {40, 8, 6, 1},    // one pass at the new slot; the missed slots are a run of marks
        {3, 0, -1, 0},    // not yet a slot
    };
    // A gap of 30 s leaves the slots now - 25 to now, six samples, and counts in bucket 30 / 5 - 1
    // = 5. A gap of 40 s gives seven marks from now - 35 to now - 5 plus one real value, eight in
    // all, counted in bucket 6 and as a long gap. Bucket -1 is not used as an index, since the
    // case without samples skips that check.
    for (const auto& c : cases) {
        // Each case starts over, so the counters hold the result of one tick. Otherwise the long
        // gap of the 40-second case would still show in the 3-second case, which expects 0.
        Fresh();
        Define_ldp(1, 255, hist_scc_scan_time, RATE_5S, HIST_TYPE_BYTE);
        Collect();
        hist_task.last_slot = now - c.gap;
        // Puts a sample at the old slot, so that the gap has a beginning in the trend. It is taken
        // before the count in `before`, and the difference is therefore the work of the tick
        // alone.
        Hist_sampling_pass(hist_task.last_slot);
        const size_t before = Trend(1).size();
        Hist_sampling_tick();
        const auto trend = Trend(1);
        EXPECT_EQ(trend.size() - before, c.samples) << "gap " << c.gap;
        if (c.samples > 0) {
            EXPECT_EQ(hist_task.last_slot, now);
            EXPECT_EQ(trend.at(now), 4);
            EXPECT_EQ(pv::hist_elapsed_times(c.bucket), 1);
        }
        EXPECT_EQ(pv::hist_long_gaps(), c.long_gaps);
        if (c.gap == 40) {
            EXPECT_EQ(trend.at(now - 5), HIST_NOT_AVAIL);
        }
    }
    // The reset is a request that the next tick carries out and then takes back. The old counts
    // are cleared before the tick counts its own gap: with last_slot 5 s back, bucket 0 ends at 1
    // and not at 0.
    pv::hist_reset_stats() = 1;
    hist_task.last_slot = now - 5;
    Hist_sampling_tick();
    EXPECT_EQ(pv::hist_reset_stats(), 0);
    EXPECT_EQ(pv::hist_long_gaps(), 0);
    EXPECT_EQ(pv::hist_time_cleared(), static_cast<int32_t>(now));
    EXPECT_EQ(pv::hist_elapsed_times(0), 1);
}

TEST_F(HistTask, NothingIsSampledUnlessCollecting)
{
    Define_ldp(1, 255, hist_scc_scan_time, RATE_5S, HIST_TYPE_BYTE);
    for (uint8_t state : {HIST_STATE_CONFIGURED, HIST_STATE_SUSPENDED}) {
        pv::hist_state() = state;
        Hist_sampling_tick();
        // The page header still has LDP 0, so no page was taken into use. The unary plus hands the
        // macro a plain value instead of a reference to the field.
        EXPECT_EQ(+Hist_dram_page(0)->hdr.ldp, 0) << int(state);
    }
}

TEST_F(HistTask, SamplingListsRunInLdpOrderPerRate)
{
    // Defined out of order on purpose; the lists must come out ascending. LDP 7 has another rate
    // and must not appear between 5 and 9.
    for (int32_t ldp : {9, 2, 5, 7})
        Define_ldp(ldp, 255, hist_scc_scan_time, ldp == 7 ? RATE_1MIN : RATE_5S, HIST_TYPE_BYTE);
    Collect();
    // A multiple of 60 is a slot for the 5-second, 30-second and one-minute rates alike.
    Hist_sampling_pass(Now() - Now() % 60);
    // Links are read at LDP minus one and hold LDP numbers, with 0 as the end: 2, then entry 1
    // gives 5, entry 4 gives 9, entry 8 gives 0. A head of 0 is an empty list, as for the
    // 30-second rate.
    EXPECT_EQ(pv::hist_samp_rate_1st_ldp(0), 2);
    EXPECT_EQ(pv::hist_samp_rate_next_ldp(1), 5);
    EXPECT_EQ(pv::hist_samp_rate_next_ldp(4), 9);
    EXPECT_EQ(pv::hist_samp_rate_next_ldp(8), 0);
    EXPECT_EQ(pv::hist_samp_rate_1st_ldp(2), 7);
    EXPECT_EQ(pv::hist_samp_rate_1st_ldp(1), 0);
}

TEST_F(HistTask, PointValuesFollowTheirCommunicationStatus)
{
    // Three sensors that differ in the status of their node: 1 delivers the value, 2 reads as not
    // available and 3 as offline.
    Sensor(4, 7, 1, 455);
    Sensor(5, 8, 2, 100);
    Sensor(6, 9, 3, 100);
    pv::raw::dbsy_digi_oi_bdpt_num(10) = 311;   // board point 1 of node 11
    pv::digi_current_value(10) = 1;
    pv::raw::digi_bcast(10) = 2;
    pv::dbsy_point_status_rcv(1, 10) = 1;
    pv::dbsy_node_status(BDPT_KIND_OI, 10) = 0;       // the node is off, the broadcast value is not
    const struct {
        uint8_t kind;
        int32_t point;
        int32_t pnum;
        uint8_t type;
        int32_t value;
        int32_t deadband;
    } cases[] = {
        {2, 4, anlg_current_value, HIST_TYPE_TENTHS16, 455, 5},
        {2, 5, anlg_current_value, HIST_TYPE_TENTHS16, HIST_NOT_AVAIL, 5},   // starting
        {2, 6, anlg_current_value, HIST_TYPE_TENTHS16, HIST_OFFLINE, 5},     // error
        {2, 7, anlg_current_value, HIST_TYPE_TENTHS16, HIST_OFFLINE, 5},     // no address
        {0, 11, digi_current_value, HIST_TYPE_BYTE, 1, 0},
        {4, 3, octl_case_temp, HIST_TYPE_TENTHS16, HIST_OFFLINE, 5},         // no such node
        {255, 0, hist_backup_interval, HIST_TYPE_BYTE, 5, 0},
        {255, 0, hist_backup_interval, 7, HIST_NOT_AVAIL, 0},                // a text type
        {19, 0, hist_backup_interval, HIST_TYPE_BYTE, HIST_NOT_AVAIL, 0},    // no such kind
    };
    for (const auto& c : cases) {
        Define_ldp(1, c.kind, c.pnum, RATE_5S, c.type, c.point);
        int32_t value, deadband;
        uint8_t type;
        // The final argument 0 selects LDP 1, the point just defined. The deadband follows the
        // data type and is filled in even if no value can be read: an offline TENTHS16 point still
        // gives 5.
        Hist_read_value(&value, &type, &deadband, 0);
        EXPECT_EQ(value, c.value) << "kind " << int(c.kind) << " point " << c.point;
        EXPECT_EQ(deadband, c.deadband) << "kind " << int(c.kind);
        EXPECT_EQ(type, c.type);
    }
    // Values in tenths of a parameter: 16 bits kept signed, 32 bits whole.
    pv::raw::rfct_mlc_target(1, 2, 0) = -125;
    pv::raw::emon_wnp_phase_voltage(2, 0) = 123456789;
    // Indexes in a point definition count from 1 and those of the pv arrays from 0, so 2, 3, 1
    // reads the element set above as (1, 2, 0).
    Define_ldp(1, 255, rfct_mlc_target, RATE_5S, HIST_TYPE_TENTHS16, 2, 3, 1);
    int32_t value, deadband;
    uint8_t type;
    Hist_read_value(&value, &type, &deadband, 0);
    EXPECT_EQ(value, -125);
    Define_ldp(1, 255, emon_wnp_phase_voltage, RATE_5S, HIST_TYPE_TENTHS32, 3, 1);
    Hist_read_value(&value, &type, &deadband, 0);
    EXPECT_EQ(value, 123456789);
    EXPECT_EQ(deadband, 5);
    // Point 0, the sensor without an address and the unknown kind 19 were all read without
    // counting an index fault.
    EXPECT_EQ(pv::index_faults, 0u);
}

TEST_F(HistTask, CaseControllerPollCoversEveryNodeOncePerCycle)
{
    for (int32_t n = 1; n <= 99; ++n)
        Case_controller(n);
    Define_ldp(1, 255, hist_scc_scan_time, RATE_5S, HIST_TYPE_BYTE);
    Collect();
    pv::syst_io_network_status() = 255;
    const struct {
        // The scan time sets the ticks of a cycle, twelve five-second ticks to the minute, and 99
        // nodes are divided among them with the rest left to the last tick. One minute gives 12
        // ticks of 99 / 12 = 8 nodes, the twelfth taking 99 - 11 * 8 = 11. Nine minutes would be
        // 108 ticks and a quotient of 0, which is raised to 1, so the nodes are through after 99
        // ticks.
        uint8_t minutes;
        int ticks;          // ticks of one cycle
        int first_tick;     // nodes of the first tick
        int last_tick;      // nodes of the last tick
    } cases[] = {
        {4, 48, 2, 5},      // 2 a tick, the 48th tick 95 to 99
        {1, 12, 8, 11},
        {9, 99, 1, 1},      // fewer positions than ticks: still one node a tick
        {10, 99, 1, 1},
    };
    for (const auto& c : cases) {
        pv::hist_scc_scan_time() = c.minutes;
        // A position past node 99 makes the next poll begin a new cycle at node 1, whatever the
        // previous case left behind.
        hist_task.poll_position = 100;
        std::vector<int> per_tick;
        std::vector<int> nodes;
        for (int tick = 0; tick < c.ticks; ++tick) {
            node_messages.clear();
            Hist_node_poll();
            Run_all_pending_tasks();
            per_tick.push_back(static_cast<int>(node_messages.size()));
            for (const MSG_BUF& m : node_messages) {
                // The low byte of the destination is the node address; collected over the cycle,
                // it proves both the order and that no node is asked twice.
                nodes.push_back(m.destination & 0xFF);
                EXPECT_EQ(m.length, 5);
                EXPECT_EQ(std::memcmp(m.payload, "\x14\x15\x18\x16\x8C", 5), 0);
                EXPECT_EQ(m.source, this_unit_addr << 8 | HIST_ID);
                EXPECT_EQ(m.code, HIST_NODE_REPLY);
            }
        }
        EXPECT_EQ(per_tick.front(), c.first_tick) << int(c.minutes) << " minutes";
        EXPECT_EQ(per_tick.back(), c.last_tick) << int(c.minutes) << " minutes";
        // This has to be an ASSERT, because the loop below indexes 99 entries.
        ASSERT_EQ(nodes.size(), 99u) << int(c.minutes) << " minutes";
        for (int n = 1; n <= 99; ++n)
            EXPECT_EQ(nodes[n - 1], n);
    }
    // A node that has its values, or a newer controller, is not asked.
    pv::octl_hist_data_request_needed(4) = 0;
    pv::octl_qzc596_ver(5) = 3;
    pv::hist_scc_scan_time() = 1;
    hist_task.poll_position = 100;
    node_messages.clear();
    Hist_node_poll();
    Run_all_pending_tasks();
    // Skipped nodes still use up their positions in the tick: the poll does not move on to nodes 9
    // and 10 to fill it up to eight.
    EXPECT_EQ(node_messages.size(), 6u) << "nodes 1-8 less 5 and 6";
}

TEST_F(HistTask, CaseControllerReplyIsStored)
{
    Case_controller(12);
    Send_initialize();
    MSG_BUF* m = nullptr;
    ASSERT_EQ(Get_buffer(POOL_TASK, &m), 1);
    m->kind = MSG_DATA;
    m->code = HIST_NODE_REPLY;
    // The low byte names the node that answers, 12, and so decides that the values go to index 11.
    m->source = static_cast<uint16_t>(this_unit_addr * 256 + 12);
    m->length = 25;
    const float values[5] = {10.5f, -3.0f, 40.0f, 8.5f, 6.0f};
    // The payload is five entries of five bytes, an id from 1 to 5 and then a float with its high
    // byte first. 10.5 has the bits 0x41280000 and goes out as 01 41 28 00 00. Shifting the bits
    // keeps this order independent of the host's byte order.
    for (int k = 0; k < 5; ++k) {
        uint32_t bits;
        std::memcpy(&bits, &values[k], 4);
        m->payload[5 * k] = static_cast<uint8_t>(k + 1);
        for (int b = 0; b < 4; ++b)
            m->payload[5 * k + 1 + b] = static_cast<uint8_t>(bits >> (24 - 8 * b));
    }
    ajsend(HIST_ID, 3, &m);
    Run_all_pending_tasks();
    // The ids select the fields and the floats are stored in tenths, so -3.0 becomes -30.
    EXPECT_EQ(pv::octl_hist_liq_temp(11), 105);
    EXPECT_EQ(pv::octl_hist_gas_temp(11), -30);
    EXPECT_EQ(pv::octl_hist_defrost_temp(11), 400);
    EXPECT_EQ(pv::octl_hist_super_heat(11), 85);
    EXPECT_EQ(pv::octl_hist_super_heat_ref(11), 60);
}

TEST_F(HistTask, BackupRunsOnTheSlowTimerAfterItsInterval)
{
    Define_ldp(1, 2, anlg_current_value, RATE_5S, HIST_TYPE_TENTHS16, 4);
    Sensor(4, 7, 1, 455);
    Collect();
    Send_initialize();
    pv::hist_backup_interval() = 1;
    Advance(10000);
    EXPECT_EQ(+Hist_sram_info(0)->length, 0) << "no backup before the interval";
    // The backup goes by this on-time counter, which the test sets by hand. Ten seconds of timer
    // ticks alone started no backup; once the counter shows 61 with an interval of 1, the next
    // slow tick does, and hist_last_backup keeps the 61.
    pv::syst_current_on_sec() = 61;
    Advance(5000);
    EXPECT_EQ(+Hist_sram_info(0)->length, +Hist_dram_info(0)->length);
    EXPECT_EQ(hist_last_backup, 61u);
}
}  // namespace

TEST_F(HistTask, APostOfTheFlashImageAskedByAnotherTaskIsWrittenByTheHistoryTask)
{
    // A flash region of two sectors inside the heap, its file in the test's folder.
    Db_layout_build();
    dbparm.fmem_db = DB_VADDR_HEAP + 0x10000;
    dbparm.fm_db_size = 2 * DB_FLASH_SECTOR;
    dbparm.f_sect_cnt = 2;
    sram.flash_db = 0;
    std::snprintf(fmem_path, sizeof fmem_path, "%s/flash.img", dir.c_str());
    static_cast<uint8_t*>(Db_vptr(dbparm.fmem_db + 5, 1))[0] = 0x5A;
    // Just one of the two sectors is marked, which is why the file is expected to be one sector
    // long.
    fmem_dirty[0] = 1;   // sector 0 waits for its post
    // The message another task sends when it hands a post to the history task.
    fmem_post_pending = 1;
    // The mark and the pending flag alone write nothing; the file appears once the history task
    // has handled the message.
    EXPECT_FALSE(File_exists(fmem_path));
    MSG_BUF* m = nullptr;
    ASSERT_EQ(Get_buffer(POOL_TASK, &m), 1);
    m->kind = MSG_DATA;
    m->code = FMEM_POST_CODE;
    m->destination = HIST_ID;
    m->length = 0;
    ajsend(HIST_ID, 3, &m);
    Run_all_pending_tasks();
    EXPECT_EQ(fmem_post_pending, 0);
    ASSERT_EQ(File_bytes(fmem_path).size(), DB_FLASH_SECTOR);
    EXPECT_EQ(static_cast<uint8_t>(File_bytes(fmem_path)[5]), 0x5A);
    // These globals outlive the test, so the path and the size are taken back here and no later
    // test finds an image region set up.
    fmem_path[0] = '\0';
    dbparm.fm_db_size = 0;
}

// Values of the DM, CT and DC node records, logged by the running task once the nodes delivered
// their records; a record not yet delivered, or a word 0x7FFF, logs "not available".
TEST_F(HistTask, NodeRecordsOfDmCtAndDcNodesAreLogged)
{
    constexpr int32_t SLOT = 3;
    pv::raw::dbsy_octl_dm_bdpt_num(SLOT - 1) = SLOT;
    pv::raw::dbsy_octl_ct_bdpt_num(SLOT - 1) = SLOT;
    pv::raw::dbsy_octl_dc_bdpt_num(SLOT - 1) = SLOT;
    for (const BDPT_KIND kind : {BDPT_KIND_DM, BDPT_KIND_CT, BDPT_KIND_DC})
        pv::dbsy_node_status(kind, SLOT - 1) = 1;
    // Copies the two bytes in host order and needs no aligned address, as the records are plain
    // byte arrays.
    auto put16 = [](uint8_t* r, int at, int16_t v) { std::memcpy(r + at, &v, 2); };
    uint8_t* st = pv::hvac_ct_nvostatus(SLOT - 1);
    uint8_t* ch = pv::hvac_ct_nvochanvals(SLOT - 1);
    uint8_t* tp = pv::hvac_ct_nvotemps(SLOT - 1);
    // Status bits are numbered from 1 across bytes 6 to 8, lowest bit first: 0x05 sets idx2 1 and
    // 3, 0x80 in byte 7 sets 16, and 0x40 in byte 8 sets 23. The two byte values are crossed, idx2
    // 24 reading byte 19 and idx2 25 reading byte 18.
    st[6] = 0x05, st[7] = 0x80, st[8] = 0x40, st[18] = 33, st[19] = 44;
    for (int k = 0; k < 15; ++k)
        put16(ch, 2 * k, static_cast<int16_t>(100 + k));
    // Replaces channel 1, so idx2 27 stays unavailable even after the record has been delivered.
    put16(ch, 2, 0x7FFF);
    ch[30] = 0x0A;
    for (int k = 0; k < 9; ++k)
        put16(tp, 2 * k, static_cast<int16_t>(-10 * k));
    uint8_t* dm = pv::octl_dm_current_value(SLOT - 1);
    dm[4] = 7, dm[5] = 9;
    // This word is read unsigned and must log 65534, while the words from offset 8 on are signed:
    // idx2 8 gives -50 and idx2 16 gives -42.
    put16(dm, 6, static_cast<int16_t>(0xFFFE));
    for (int k = 0; k < 9; ++k)
        put16(dm, 8 + 2 * k, static_cast<int16_t>(-50 + k));
    uint8_t* dcs = pv::octl_dc_status(SLOT - 1);
    put16(dcs, 0, 385);
    dcs[20] = 1;
    uint8_t* dcv2 = pv::octl_dc_input_val2(SLOT - 1);
    put16(dcv2, 14, -12);
    dcv2[17] = 1;
    const struct {
        uint8_t kind;
        int32_t idx2;
        // The DM rows are the same in both columns, since no delivery flag holds them back. CT and
        // DC rows change once their flags are set, except where the index has no value: idx2 45 of
        // kind 12 gives 0 both times.
        int32_t before;   // until the records are delivered
        int32_t after;
    } cases[] = {
        {11, 4, 7, 7}, {11, 5, 9, 9}, {11, 7, 0xFFFE, 0xFFFE}, {11, 8, -50, -50}, {11, 16, -42, -42},
        {11, 6, HIST_NOT_AVAIL, HIST_NOT_AVAIL},
        {12, 1, HIST_NOT_AVAIL, 1}, {12, 2, HIST_NOT_AVAIL, 0}, {12, 3, HIST_NOT_AVAIL, 1},
        {12, 16, HIST_NOT_AVAIL, 1}, {12, 23, HIST_NOT_AVAIL, 1}, {12, 24, HIST_NOT_AVAIL, 44},
        {12, 25, HIST_NOT_AVAIL, 33}, {12, 26, HIST_NOT_AVAIL, 100}, {12, 27, HIST_NOT_AVAIL, HIST_NOT_AVAIL},
        {12, 30, HIST_NOT_AVAIL, 108}, {12, 33, HIST_NOT_AVAIL, 111}, {12, 34, HIST_NOT_AVAIL, 112},
        {12, 35, HIST_NOT_AVAIL, 0}, {12, 36, HIST_NOT_AVAIL, 0}, {12, 37, HIST_NOT_AVAIL, 1},
        {12, 40, HIST_NOT_AVAIL, -30}, {12, 44, HIST_NOT_AVAIL, -20}, {12, 45, 0, 0},
        {13, 1, HIST_NOT_AVAIL, 385}, {13, 5, HIST_NOT_AVAIL, 1}, {13, 30, HIST_NOT_AVAIL, -12},
        {13, 32, HIST_NOT_AVAIL, 1}, {13, 33, HIST_NOT_AVAIL, HIST_NOT_AVAIL},
    };
    auto read_all = [&](bool after) {
        for (const auto& c : cases) {
            Define_ldp(1, c.kind, 0, RATE_5S, HIST_TYPE_TENTHS16, SLOT, c.idx2);
            int32_t value, deadband;
            uint8_t type;
            Hist_read_value(&value, &type, &deadband, 0);
            EXPECT_EQ(value, after ? c.after : c.before) << "kind " << int(c.kind) << " idx2 " << c.idx2;
        }
    };
    // Has to run before the flags are set. The records are already filled at this point, so a
    // value that came through would show that a flag was ignored.
    read_all(false);
    have_ct_status = have_ct_temps = have_ct_channels = 1;
    have_ruz_status = have_ruz_sys_temps = have_ruz_val1 = have_ruz_val2 = 1;
    read_all(true);
    // The humidity sensor of the node's unit chooses the other value pair.
    pv::raw::hvac_ct_ah_num(SLOT - 1) = 2;
    // Unit 2 is index 1 here. With this sensor type, idx2 33 moves from channel 11, value 111, to
    // channel 13, value 113.
    pv::hvac_ct_humidity_snsr_type(1) = 1;
    Define_ldp(1, 12, 0, RATE_5S, HIST_TYPE_TENTHS16, SLOT, 33);
    int32_t value, deadband;
    uint8_t type;
    Hist_read_value(&value, &type, &deadband, 0);
    EXPECT_EQ(value, 113);

    // The running task logs a CT word until a record is taken back as not delivered.
    have_ct_channels = 1;
    Define_ldp(1, 12, 0, RATE_5S, HIST_TYPE_TENTHS16, SLOT, 26);
    Collect();
    Send_initialize();
    Advance(1000);
    const uint32_t first = Hist_dram_page(0)->hdr.start;
    EXPECT_EQ(Trend(1).at(first), 100);
    put16(ch, 0, 120);
    Advance(5000);
    EXPECT_EQ(Trend(1).at(first + 5), 120);
    // The record still holds 120, but without its flag the next sample is the mark and not the old
    // value.
    have_ct_channels = 0;
    Advance(5000);
    EXPECT_EQ(Trend(1).at(first + 10), HIST_NOT_AVAIL);
    EXPECT_EQ(pv::index_faults, 0u);
}
