// A week of the history task in virtual time: 600 logged points of every data type and several
// sample rates, sensors whose nodes go offline now and then, backups and compactions on the task's
// own timers.  The plant's values are kept in a log; every point's trend read back through its
// page chain must give every sample the plant produced.  Under the address sanitizer the span is
// one day, so that the suite stays quick; the release build runs the whole week.
#include <algorithm>
#include <cstring>
#include <vector>

#include "db_gen/pv.h"
#include "flash/histcfg.h"
#include "flash/histcode.h"
#include "flash/histfiles.h"
#include "flash/histheap.h"
#include "flash/histread.h"
#include "flash/histtask.h"
#include "kernel/kernel.h"
#include "kernel/ktimer.h"
#include "tests/flash/test_hist_fixture.h"
#include "tests/support/tasks.h"

namespace {
#if defined(__SANITIZE_ADDRESS__)
// Both spans are whole days, so the end of the span lies on a full hour like its start. A day is
// 17280 steps of five seconds and a week 120960.
constexpr uint32_t SPAN = 86400;
#else
constexpr uint32_t SPAN = 7 * 86400;
#endif

// A hash without state: the same pair gives the same number on each run, so the plant is
// repeatable without a stored sequence. Unsigned arithmetic wraps modulo 2^32, which the
// multiplications rely on.
uint32_t Mix(uint32_t a, uint32_t b)
{
    uint32_t x = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
    x ^= x >> 15;
    x *= 0x2C1B3C6Du;
    x ^= x >> 12;
    x *= 0x297A2D39u;
    x ^= x >> 15;
    return x;
}

// One logged point of the plant: where its value lives and how it moves.
struct PLANT_POINT {
    uint8_t kind;
    int32_t pnum;
    uint8_t type;
    uint8_t rate;
    // Counted from 1, as Define_ldp takes them; unused places stay 0.
    int32_t idx[3];
    void* storage;   // the element the sampler reads
    int32_t node;    // the I/O node whose status counts, 0 none
    uint32_t period; // samples between changes
    // Times ascend and neighbouring entries differ in value. Logged searches by time and depends
    // on that order.
    std::vector<std::pair<uint32_t, int32_t>> log;   // (time, value) at every change
};

// Keeps a simulated plant beside the real task. Build_plant defines the points through Add,
// Set_plant moves their values before each tick and writes down what a sampler should see, and
// Check reads the stored pages back and compares them with that record through Logged.
class HistWeek : public HistTest {
protected:
    void SetUp() override
    {
        HistTest::SetUp();
        Task_system_init();
        Install_task(HIST_ID, Hist_task);
    }
    void TearDown() override
    {
        // As the ids live in hist_task, the timers go first and the reset follows.
        for (int32_t id : {hist_task.tick_timer, hist_task.slow_timer})
            if (id >= 0)
                Timer_delete(id);
        Hist_task_reset();
        HistTest::TearDown();
    }

    std::vector<PLANT_POINT> plant;

    // The LDP number is the place in `plant` plus one, so it must be taken before push_back, and
    // the test later finds LDP n at plant[n - 1]. At most three indexes fit into p.idx.
    void Add(uint8_t kind, int32_t pnum, uint8_t type, std::initializer_list<int32_t> idx, void* storage,
             int32_t node = 0)
    {
        PLANT_POINT p{};
        const int32_t ldp = static_cast<int32_t>(plant.size()) + 1;
        p.kind = kind;
        p.pnum = pnum;
        p.type = type;
        // Gives rates 1 to 7. As 3 and 7 share no factor, seven LDPs in a row get seven different
        // rates: LDP 1 gets 4, LDP 2 gets 7, LDP 7 gets 1. Each group of points thus mixes the
        // rates.
        p.rate = static_cast<uint8_t>(1 + (ldp * 3) % 7);
        int32_t k = 0;
        for (int32_t v : idx)
            p.idx[k++] = v;
        p.storage = storage;
        p.node = node;
        // Between 6 and 55 samples pass before a new value is drawn; LDP 1 gets 13. A trend
        // therefore has runs of equal samples as well as changes.
        p.period = 6 + static_cast<uint32_t>(ldp * 7) % 50;
        Define_ldp(ldp, kind, pnum, p.rate, type, p.idx[0], p.idx[1], p.idx[2], 1000 + ldp);
        plant.push_back(p);
    }

    void Build_plant()
    {
        // Each sensor has a node of its own, so Set_plant can switch a node off without touching
        // another point.
        for (int32_t point = 1; point <= 80; ++point) {
            pv::raw::dbsy_anlg_si_bdpt_num(point - 1) = static_cast<uint16_t>(300 + point);
            Add(2, anlg_current_value, HIST_TYPE_TENTHS16, {point}, &pv::anlg_current_value(point - 1), point);
        }
        for (int32_t point = 1; point <= 60; ++point) {
            pv::raw::dbsy_digi_oi_bdpt_num(point - 1) = static_cast<uint16_t>(300 + point);
            // These statuses stay at 1, and Add gets no node, so the digital points are expected
            // to deliver a value throughout.
            pv::dbsy_node_status(BDPT_KIND_OI, point - 1) = 1;
            Add(0, digi_current_value, HIST_TYPE_BYTE, {point}, &pv::digi_current_value(point - 1));
        }
        // The definition and the storage address must name the same element, one counting from 1
        // and the other from 0: k = 99 is {5, 20, 1} and (4, 19, 0).
        for (int32_t k = 0; k < 100; ++k)
            Add(255, rfct_mlc_status, HIST_TYPE_BYTE, {1 + k / 20, 1 + k % 20, 1},
                &pv::rfct_mlc_status(k / 20, k % 20, 0));
        for (int32_t k = 0; k < 90; ++k)
            Add(255, rfct_defr_start_time, HIST_TYPE_WORD, {1 + k / 20, 1 + k % 20, 1},
                &pv::raw::rfct_defr_start_time(k / 20, k % 20, 0));
        for (int32_t k = 0; k < 90; ++k)
            Add(255, rtc_sched_ontime, HIST_TYPE_TIME, {1 + k / 2, 1 + k % 2}, &pv::raw::rtc_sched_ontime(k / 2, k % 2));
        for (int32_t k = 0; k < 60; ++k)
            Add(255, emon_samples, HIST_TYPE_INT, {1 + k, 1}, &pv::raw::emon_samples(k, 0));
        for (int32_t k = 0; k < 60; ++k)
            Add(255, rfct_mlc_target, HIST_TYPE_TENTHS16, {1 + k / 12, 1 + k % 12, 2},
                &pv::raw::rfct_mlc_target(k / 12, k % 12, 1));
        for (int32_t k = 0; k < 60; ++k)
            Add(255, emon_wnp_phase_voltage, HIST_TYPE_TENTHS32, {1 + k / 3, 1 + k % 3},
                &pv::raw::emon_wnp_phase_voltage(k / 3, k % 3));
        // The eight groups add up to 600, the full LDP table. On a mismatch the ASSERT returns
        // before Collect starts the sampling.
        ASSERT_EQ(plant.size(), static_cast<size_t>(HIST_LDP_MAX));
        Collect();
    }

    // The plant at slot t: every point's value, and the node statuses of the sensors.
    void Set_plant(uint32_t t)
    {
        for (size_t k = 0; k < plant.size(); ++k) {
            PLANT_POINT& p = plant[k];
            const uint32_t interval = sample_rates[p.rate];
            // A point moves on its own sample slots and nowhere else, so no change falls between
            // two samples, where the trend could not show it.
            if (t % interval != 0)
                continue;
            // The slot's sample number divided by the period stays the same for `period` samples,
            // and so does the hash; then a new value is drawn.
            const uint32_t h = Mix(static_cast<uint32_t>(k), t / interval / p.period);
            int32_t v;
            switch (p.type) {
            case HIST_TYPE_BYTE:
                v = p.kind == 0 ? static_cast<int32_t>(h % 2) : static_cast<int32_t>(h % 256);
                *static_cast<uint8_t*>(p.storage) = static_cast<uint8_t>(v);
                break;
            case HIST_TYPE_WORD:
                v = static_cast<int32_t>(h % 65536);
                *static_cast<uint16_t*>(p.storage) = static_cast<uint16_t>(v);
                break;
            case HIST_TYPE_TIME:
                v = static_cast<int16_t>(h);
                *static_cast<int16_t*>(p.storage) = static_cast<int16_t>(v);
                break;
            case HIST_TYPE_TENTHS16:
                // Steps of 5, from -5000 to 4995. Two different values are at least 5 apart, the
                // deadband that the tenths types read with, so a change is not lost in it.
                v = 5 * (static_cast<int32_t>(h % 2000) - 1000);
                *static_cast<int16_t*>(p.storage) = static_cast<int16_t>(v);
                break;
            case HIST_TYPE_TENTHS32:
                // The range -1000000000 to 999999995 fits 32 bits, and the step of 5 is again the
                // deadband.
                v = 5 * (static_cast<int32_t>(h % 400000000u) - 200000000);
                std::memcpy(p.storage, &v, 4);
                break;
            default:
                v = static_cast<int32_t>(h % 2000000000u) - 1000000000;
                std::memcpy(p.storage, &v, 4);
                break;
            }
            if (p.node != 0) {
                // A sensor's node is off or starting in about one hour of ten.
                const uint32_t hour = Mix(1000 + static_cast<uint32_t>(p.node), t / 3600) % 10;
                // A draw of 0 switches the node off for the hour, 1 has it starting, and 2 to 9
                // leave it on. The storage keeps the drawn value in each case; only the expected
                // value v becomes a mark, so the sampler must go by the status.
                const uint8_t status = hour == 0 ? 0 : hour == 1 ? 2 : 1;
                pv::dbsy_node_status(BDPT_KIND_SI, p.node - 1) = status;
                if (status != 1)
                    v = status == 2 ? HIST_NOT_AVAIL : HIST_OFFLINE;
            }
            if (p.log.empty() || p.log.back().second != v)
                p.log.emplace_back(t, v);
        }
    }

    static int32_t Logged(const PLANT_POINT& p, uint32_t t)
    {
        // Paired with INT32_MAX, the search finds the first entry later than t, even if one lies
        // exactly at t. With entries at 100 and 160, t = 160 takes the second and t = 159 the
        // first. Before the first entry there is no data.
        auto it = std::upper_bound(p.log.begin(), p.log.end(), std::make_pair(t, INT32_MAX));
        return it == p.log.begin() ? HIST_NO_DATA : std::prev(it)->second;
    }

    // Walks the LDP's chain from the current page back and compares every sample with the log.
    // Returns the samples compared.
    static int64_t Check(int32_t ldp, const PLANT_POINT& p, uint32_t first, uint32_t last)
    {
        const uint32_t interval = sample_rates[p.rate];
        HIST_PAGE buf{};
        // Open limits on both sides ask for the newest page. The result is then passed back as the
        // place from which the next older page is looked for.
        int32_t found = Hist_page_find(&buf, HIST_PAGE_OF_REQUEST, ldp, 0, 0xFFFFFFFFu);
        int64_t compared = 0;
        uint32_t newest_start = 0xFFFFFFFFu;
        while (found != 0) {
            EXPECT_LT(buf.hdr.end, newest_start) << "LDP " << ldp << ": pages overlap";
            HIST_CURSOR c;
            Hist_cursor_init(&c, &buf.hdr, buf.samples, p.rate, p.type);
            for (uint32_t t = buf.hdr.start; t <= buf.hdr.end; t += interval) {
                Hist_cursor_seek(t, &c);
                if (c.value != Logged(p, t)) {
                    // Stops at the first difference, so one bad page does not report thousands of
                    // samples. ADD_FAILURE and EXPECT are used because an ASSERT cannot return
                    // from a function with a result.
                    ADD_FAILURE() << "LDP " << ldp << " at " << t << ": " << c.value << " logged " << Logged(p, t);
                    return compared;
                }
                ++compared;
            }
            newest_start = buf.hdr.start;
            if (buf.hdr.start <= first)
                break;
            // Ending the range one second before this page's start leaves only older pages. The
            // start is above `first` here, so the subtraction cannot wrap.
            found = Hist_page_find(&buf, found, ldp, 0, buf.hdr.start - 1);
        }
        EXPECT_EQ(newest_start, first) << "LDP " << ldp << ": the chain reaches back to the first sample";
        // Together with the overlap check this rules out holes: pages that do not overlap and
        // still hold the full number of samples leave no slot out.
        EXPECT_EQ(compared, static_cast<int64_t>((last - first) / interval + 1)) << "LDP " << ldp;
        return compared;
    }
};

TEST_F(HistWeek, EverySampleOfTheSpanIsReadBack)
{
    Build_plant();
    const uint32_t t0 = Now();
    ASSERT_EQ(t0 % 3600, 0u);
    // The values for t0 must stand before the task starts, as its first tick samples that slot.
    Set_plant(t0);
    MSG_BUF* m = nullptr;
    ASSERT_EQ(Get_buffer(POOL_TASK, &m), 1);
    m->kind = MSG_INITIALIZE;
    ajsend(HIST_ID, 3, &m);
    Run_all_pending_tasks();
    Advance(1000);
    // Time runs one second behind the slots after Advance(1000), so the tick for slot t falls
    // inside the Advance that follows Set_plant(t).
    for (uint32_t t = t0 + 5; t <= t0 + SPAN; t += 5) {
        Set_plant(t);
        pv::syst_current_on_sec() = static_cast<int32_t>(t - t0);
        Advance(5000);
    }
    EXPECT_EQ(Console(), "") << "no storage fault on the way";
    EXPECT_GT(pv::hist_sram_heap_count(2), 0) << "backups went to flash heaps";
    EXPECT_EQ(pv::hist_long_gaps(), 0);
    const int32_t archived = pv::hist_sram_next_pgnum() - HIST_ARC_FIRST;
    EXPECT_GT(archived, 100);
    // A wrapped archive would have overwritten the oldest pages, and Check could not get back to
    // the first sample.
    EXPECT_LT(archived, max_flash_hist_pages) << "the archive did not wrap";

    int64_t samples = 0;
    for (int32_t ldp = 1; ldp <= HIST_LDP_MAX && !HasFailure(); ++ldp) {
        const PLANT_POINT& p = plant[ldp - 1];
        const uint32_t interval = sample_rates[p.rate];
        // The first slot is t0 rounded up to the point's interval and the last one is the end
        // rounded down. With t0 = 10800 an interval of 7200 would give 10800 - 3600 + 7200 =
        // 14400.
        const uint32_t first = t0 - t0 % interval + (t0 % interval ? interval : 0);
        const uint32_t last = (t0 + SPAN) - (t0 + SPAN) % interval;
        samples += Check(ldp, p, first, last);
    }
    // A lower bound against an empty comparison: rate 1 falls to the LDPs divisible by 7, which
    // are 85 of the 600, and each has more than SPAN / 5 samples.
    EXPECT_GT(samples, static_cast<int64_t>(SPAN / 5) * 80);

    // The current pages survive a power loss right after a backup.
    Hist_backup_now();
    // Must be taken before Restart, which is the power loss that the pages have to survive.
    // Comparing inside EXPECT_TRUE lets the message describe the difference.
    const PAGES pages = Current_pages();
    Restart();
    EXPECT_TRUE(Current_pages() == pages) << Describe_difference(Current_pages(), pages);
}
}  // namespace
