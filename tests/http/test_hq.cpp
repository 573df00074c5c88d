#include "http/hq.h"

#include "kernel/datetime.h"
#include "tests/support/fixture.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

TEST(HistoryQuery, InitialisesOnce)
{
    EXPECT_EQ(Hq_init(), 1);
    EXPECT_EQ(hq_sghq_sem, 1);
    EXPECT_EQ(hq_rhqb_sem, 1);
    EXPECT_EQ(Hq_init(), 0);
}

class HistoryQueryTurns : public QzTest {
protected:
    static constexpr uint32_t STEP_MS = 100;
    static constexpr uint32_t SECOND_MS = 1000;
    static constexpr uint32_t CONTEST_S = 120;

    // A query of `client` started and finished at once; nobody has collected it yet.
    static void Finished_query_of(const char* client)
    {
        hq_state.status = HQ_COMPLETE;
        hq_state.taken = 0;
        hq_state.finished = Time_to_seconds();
        if (client != hq_state.client)   // the query that runs keeps its client
            std::snprintf(hq_state.client, sizeof hq_state.client, "%s", client);
    }

    // For two minutes (or the time given) a hog starts a query every STEP_MS from `addresses` addresses in turn and
    // collects none; another client asks once a second and collects each query it is given.  A
    // query runs for RUN_MS before it finishes.  Returns how many of the other client's asks were
    // served.
    static int Served_beside_hog(int addresses, uint32_t contest_s = CONTEST_S)
    {
        constexpr uint32_t RUN_MS = 2000;
        constexpr char WAITER[] = "127.0.0.5";
        int served = 0, next = 0;
        uint32_t running_ms = 0;   // left of the query that runs, 0 when none runs
        bool waiter_runs = false;
        for (uint32_t t = 0; t < contest_s * SECOND_MS; t += STEP_MS) {
            if (running_ms > 0 && (running_ms -= STEP_MS) == 0) {
                Finished_query_of(hq_state.client);
                if (waiter_runs)
                    hq_state.taken = 1;   // collected at once
            }
            auto start = [&](const char* client) {
                if (!Hq_may_start(client))
                    return false;
                hq_state.status = HQ_RUNNING;
                hq_state.touched = Time_to_seconds();
                std::snprintf(hq_state.client, sizeof hq_state.client, "%s", client);
                running_ms = RUN_MS;
                return true;
            };
            char hog[WEB_CLIENT_TEXT_SIZE];
            std::snprintf(hog, sizeof hog, "127.0.6.%d", next++ % addresses + 1);
            if (start(hog))
                waiter_runs = false;
            if (t % SECOND_MS == 0 && start(WAITER)) {
                waiter_runs = true;
                ++served;
            }
            Advance(STEP_MS);
        }
        return served;
    }
};

// Whatever addresses a client that never collects uses, another client that asks once a second is
// served in its turn, after the queries of those ahead of it in line (each of the hog's queries
// holds the engine while it runs and for HQ_COLLECT_SECONDS after): against two addresses every
// third turn, and against many that each ask rarely nearly whenever it asks.  Against twenty
// addresses that each ask again within their turn, the hog's addresses go behind the client that
// collects: one hog query between two of its own, not twenty.
TEST_F(HistoryQueryTurns, AHogsAddressesCannotJumpTheLine)
{
    struct CASE {
        int addresses;
        uint32_t contest_s;
        int served_min;   // of the other client's queries in that time
    };
    constexpr CASE CASES[] = {{1, CONTEST_S, 6}, {2, CONTEST_S, 7}, {20, CONTEST_S, 40}, {199, CONTEST_S, 15}};
    for (const CASE& c : CASES) {
        Qz_reset_world();
        EXPECT_GE(Served_beside_hog(c.addresses, c.contest_s), c.served_min)
            << c.addresses << " hog addresses for " << c.contest_s << " s";
    }
}

// The line is kept in the order the clients were first refused; a client that stops asking gives
// up its place, and the first in line gives way once the engine is free and it does not claim it.
TEST_F(HistoryQueryTurns, WaitersAreServedInOrderAndGiveWayWhenTheyStopAsking)
{
    Finished_query_of("a");
    // "b", "c" and "a" ask once a second while the query waits to be collected.
    for (uint32_t s = 0; s < HQ_COLLECT_SECONDS; ++s) {
        for (const char* client : {"b", "c", "a"})
            EXPECT_FALSE(Hq_may_start(client)) << client << " at " << s << " s";
        Advance(SECOND_MS);
    }
    // Free now, and "b" was refused first: "c" and "a" wait on.
    EXPECT_FALSE(Hq_may_start("c"));
    EXPECT_FALSE(Hq_may_start("a"));
    EXPECT_TRUE(Hq_may_start("b"));
    hq_state.taken = 1;
    EXPECT_FALSE(Hq_may_start("a"));
    EXPECT_TRUE(Hq_may_start("c"));
    hq_state.taken = 1;
    EXPECT_TRUE(Hq_may_start("a"));
    hq_state.taken = 1;
    // Nobody waits: the engine is free for whoever asks.
    EXPECT_TRUE(Hq_may_start("d"));
    // "e" is refused once and does not ask again: once the engine is free and its claim has run
    // out, it holds nobody back.
    Finished_query_of("d");
    EXPECT_FALSE(Hq_may_start("e"));
    hq_state.taken = 1;
    EXPECT_FALSE(Hq_may_start("f"));
    Advance(HQ_CLAIM_SECONDS * SECOND_MS);
    EXPECT_TRUE(Hq_may_start("f"));
}
