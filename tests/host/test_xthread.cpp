// The hand-off of calls from other threads onto the main thread, which the web server's workers
// use.  This thread plays the main thread.
#include "host/host_xthread.h"
#include "tests/support/host_fixture.h"

#include <poll.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {
constexpr int GIVE_UP_MS = 30000;

class Xthread : public QzHostTest {
protected:
    void SetUp() override
    {
        QzHostTest::SetUp();
        Host_xthread_open();
    }
    void TearDown() override
    {
        Host_xthread_open();
        QzHostTest::TearDown();
    }
    // Waits until `count` jobs wait for the main thread (woken by the hand-off's descriptor).
    static bool Wait_for_jobs(int count)
    {
        for (int waited = 0; Host_xthread_waiting() < count; waited += 100) {
            if (waited > GIVE_UP_MS)
                return false;
            pollfd p{Host_xthread_wake_fd(), POLLIN, 0};
            poll(&p, 1, 100);
            Host_xthread_clear_wake();
        }
        return true;
    }
};

void Add_one(void* ctx) { ++*static_cast<int*>(ctx); }
}

TEST_F(Xthread, JobsRunOnTheMainThreadInArrivalOrder)
{
    ASSERT_GE(Host_xthread_wake_fd(), 0);
    constexpr int WORKERS = 8;
    std::vector<int> order;
    struct JOB {
        std::vector<int>* order;
        int id;
        std::thread::id ran_on;
    } jobs[WORKERS];
    std::atomic<int> returned{0};
    std::vector<std::thread> threads;
    for (int k = 0; k < WORKERS; ++k) {
        jobs[k] = JOB{&order, k, {}};
        // Each worker waits until the one before it is queued, so the arrival order is known.
        ASSERT_TRUE(Wait_for_jobs(k));
        threads.emplace_back([&, k] {
            const bool ran = Host_xthread_call(
                [](void* c) {
                    auto* j = static_cast<JOB*>(c);
                    j->order->push_back(j->id);
                    j->ran_on = std::this_thread::get_id();
                },
                &jobs[k], HOST_XTHREAD_WAIT_FOREVER);
            if (ran)
                ++returned;
        });
    }
    ASSERT_TRUE(Wait_for_jobs(WORKERS));
    EXPECT_EQ(returned, 0);   // every worker still waits
    // A slice takes the oldest jobs only; the next call the rest.
    EXPECT_EQ(Host_xthread_run_pending(3), 3);
    EXPECT_EQ(Host_xthread_waiting(), WORKERS - 3);
    EXPECT_EQ(Host_xthread_run_pending(), WORKERS - 3);
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(returned, WORKERS);
    for (int k = 0; k < WORKERS; ++k) {
        EXPECT_EQ(order[static_cast<size_t>(k)], k);
        EXPECT_EQ(jobs[k].ran_on, std::this_thread::get_id());
    }
    EXPECT_EQ(Host_xthread_run_pending(), 0);
}

TEST_F(Xthread, EveryCallerOfASliceIsAnsweredWithoutTheMainThread)
{
    // The main thread answers a slice with at most one wake-up and the callers wake one another:
    // once the slice has run, every caller returns while the main thread does nothing more.
    constexpr int CALLERS = 6;
    for (int round = 0; round < 3; ++round) {
        std::atomic<int> returned{0};
        int ran[CALLERS] = {};
        std::vector<std::thread> threads;
        for (int k = 0; k < CALLERS; ++k)
            threads.emplace_back([&, k] {
                if (Host_xthread_call(Add_one, &ran[k], HOST_XTHREAD_WAIT_FOREVER))
                    ++returned;
            });
        ASSERT_TRUE(Wait_for_jobs(CALLERS));
        EXPECT_EQ(Host_xthread_run_pending(), CALLERS);
        for (int waited = 0; returned < CALLERS && waited < GIVE_UP_MS; ++waited)
            poll(nullptr, 0, 1);
        EXPECT_EQ(returned, CALLERS) << "round " << round;
        if (returned < CALLERS)
            Host_xthread_run_pending();   // never reached while the chain holds
        for (auto& t : threads)
            t.join();
        for (int k = 0; k < CALLERS; ++k)
            EXPECT_EQ(ran[k], 1);
    }
}

TEST_F(Xthread, UntakenJobsTimeOutOrEndWithTheHandOff)
{
    int count = 0;
    // Nobody runs jobs: the caller gives up after its wait and the job never runs.
    std::thread late([&] { EXPECT_FALSE(Host_xthread_call(Add_one, &count, 0)); });
    late.join();
    EXPECT_EQ(Host_xthread_waiting(), 0);
    EXPECT_EQ(Host_xthread_run_pending(), 0);
    EXPECT_EQ(count, 0);

    // Closing lets a waiting caller go, and refuses new ones.
    std::thread waiting([&] { EXPECT_FALSE(Host_xthread_call(Add_one, &count, HOST_XTHREAD_WAIT_FOREVER)); });
    ASSERT_TRUE(Wait_for_jobs(1));
    Host_xthread_close();
    waiting.join();
    std::thread refused([&] { EXPECT_FALSE(Host_xthread_call(Add_one, &count, HOST_XTHREAD_WAIT_FOREVER)); });
    refused.join();
    EXPECT_EQ(count, 0);
    Host_xthread_open();
    std::thread again([&] { EXPECT_TRUE(Host_xthread_call(Add_one, &count, HOST_XTHREAD_WAIT_FOREVER)); });
    ASSERT_TRUE(Wait_for_jobs(1));
    Host_xthread_run_pending();
    again.join();
    EXPECT_EQ(count, 1);
}

TEST_F(Xthread, OneJobAtATimeAndRefusedJobsNeverRun)
{
    // A job that runs (a dialog it opened serves the main thread's events) starts no other job,
    // and the waiting ones can be refused: their callers return at once, the jobs never run, and
    // the hand-off goes on taking jobs.
    struct STATE {
        int count = 0;
        int ran_inside = -1;
        bool in_job = false;
        int refused = 0;
    } state;
    std::thread second;
    std::atomic<bool> second_returned{false};
    std::thread first([&] {
        EXPECT_TRUE(Host_xthread_call(
            [](void* c) {
                auto& st = *static_cast<STATE*>(c);
                st.in_job = Host_xthread_in_job();
                ASSERT_TRUE(Wait_for_jobs(1));
                st.ran_inside = Host_xthread_run_pending();
                st.refused = Host_xthread_refuse_waiting();
            },
            &state, HOST_XTHREAD_WAIT_FOREVER));
    });
    ASSERT_TRUE(Wait_for_jobs(1));
    second = std::thread([&] {
        EXPECT_FALSE(Host_xthread_call(Add_one, &state.count, HOST_XTHREAD_WAIT_FOREVER));
        second_returned = true;
    });
    EXPECT_FALSE(Host_xthread_in_job());
    EXPECT_EQ(Host_xthread_run_pending(1), 1);
    first.join();
    second.join();
    EXPECT_TRUE(state.in_job);
    EXPECT_EQ(state.ran_inside, 0);
    EXPECT_EQ(state.refused, 1);
    EXPECT_TRUE(second_returned);
    EXPECT_EQ(state.count, 0);
    EXPECT_FALSE(Host_xthread_in_job());
    std::thread again([&] { EXPECT_TRUE(Host_xthread_call(Add_one, &state.count, HOST_XTHREAD_WAIT_FOREVER)); });
    ASSERT_TRUE(Wait_for_jobs(1));
    EXPECT_EQ(Host_xthread_run_pending(), 1);
    again.join();
    EXPECT_EQ(state.count, 1);
}

TEST_F(Xthread, ManyCallersEachSeeTheirOwnJobEndOnce)
{
    // Callers on many threads, some giving up at once, the main thread taking slices of three:
    // every job that ran was reported as run to its caller and to no other, every job reported
    // as not run never ran, and no caller is left waiting.
    constexpr int THREADS = 16, CALLS = 200;
    std::atomic<int> reported_run{0}, finished_threads{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t)
        threads.emplace_back([&] {
            for (int k = 0; k < CALLS; ++k) {
                int mine = 0;
                const uint32_t wait = k % 5 == 0 ? 0 : HOST_XTHREAD_WAIT_FOREVER;
                const bool ran = Host_xthread_call([](void* c) { ++*static_cast<int*>(c); }, &mine, wait);
                EXPECT_EQ(mine, ran ? 1 : 0);
                if (ran)
                    ++reported_run;
            }
            ++finished_threads;
        });
    int ran = 0;
    for (int waited = 0; finished_threads < THREADS && waited < GIVE_UP_MS * 10; ++waited) {
        const int n = Host_xthread_run_pending(3);
        ran += n;
        if (n == 0) {
            pollfd p{Host_xthread_wake_fd(), POLLIN, 0};
            poll(&p, 1, 1);
            Host_xthread_clear_wake();
        }
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(finished_threads, THREADS);
    EXPECT_EQ(ran, reported_run.load());
    EXPECT_GE(reported_run, THREADS * CALLS * 4 / 5);   // every call that waits for ever runs
    EXPECT_EQ(Host_xthread_waiting(), 0);
}
