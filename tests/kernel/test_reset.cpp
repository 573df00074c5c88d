// The reset table: its order, its refusals, and that a suite holds the resets of exactly the
// modules linked into it (this suite links the kernel and the host layer only).
#include "host/host_reset.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "kernel/util.h"
#include "host/host_clock.h"
#include "host/host_console.h"
#include "tests/support/fixture.h"
#include "tests/support/tasks.h"

namespace {
// The rank of the folder a table name starts with; 0 for an unknown folder.
int32_t Folder_rank(const std::string& name)
{
    // Without a slash, find gives npos and substr keeps the whole name; "host/clock" gives "host".
    const std::string folder = name.substr(0, name.find('/'));
    struct RANK {
        const char* folder;
        int32_t rank;
    };
    constexpr RANK ranks[] = {
        {"host", RESET_RANK_HOST},         {"kernel", RESET_RANK_KERNEL},
        {"db", RESET_RANK_DB},             {"nodes", RESET_RANK_SUBSYSTEM},
        {"link", RESET_RANK_SUBSYSTEM},    {"alarm", RESET_RANK_SUBSYSTEM},
        {"flash", RESET_RANK_SUBSYSTEM},   {"Mmi", RESET_RANK_SUBSYSTEM},
        {"Bmp", RESET_RANK_SUBSYSTEM},     {"http", RESET_RANK_SUBSYSTEM},
        {"system", RESET_RANK_TASKS},      {"control", RESET_RANK_TASKS},
        {"format", RESET_RANK_FORMAT},     {"web", RESET_RANK_WEB},
        {"screens", RESET_RANK_MEMBERS},
        {"win", RESET_RANK_PROGRAM},
    };
    for (const RANK& r : ranks)
        if (folder == r.folder)
            return r.rank;
    // An unlisted folder then fails the rank comparison in the order test, unless its entry
    // carries rank 0 itself.
    return 0;
}

void Nothing() {}
}  // namespace

TEST(ResetTable, RunsByFolderRankThenNameEachUnderItsFoldersRank)
{
    // An empty table would let the loop pass without checking anything.
    ASSERT_GT(Reset_count(), 0);
    for (int32_t i = 0; i < Reset_count(); ++i) {
        const RESET_ENTRY* e = Reset_entry(i);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->rank, Folder_rank(e->name)) << e->name;
        if (i > 0) {
            const RESET_ENTRY* before = Reset_entry(i - 1);
            // Checking neighbours proves the whole order, since it is transitive. The strict
            // strcmp also rejects one name appearing twice under the same rank.
            EXPECT_TRUE(before->rank < e->rank ||
                        (before->rank == e->rank && std::strcmp(before->name, e->name) < 0))
                << before->name << " runs before " << e->name;
        }
    }
    // The positions just outside the table, -1 and the count itself, must give null.
    EXPECT_EQ(Reset_entry(-1), nullptr);
    EXPECT_EQ(Reset_entry(Reset_count()), nullptr);
}

TEST(ResetTable, HoldsTheLinkedModulesAndNoOthers)
{
    for (const char* name : {"host/clock", "host/console", "host/pump", "host/timer", "host/win_timer",
                             "host/zone", "kernel/datetime", "kernel/kvars", "kernel/msgbuf",
                             "kernel/sched"})
        EXPECT_NE(Reset_find(name), nullptr) << name;
    // Nothing above the kernel is linked into this suite, so nothing above it is in the table.
    for (int32_t i = 0; i < Reset_count(); ++i)
        EXPECT_LE(Reset_entry(i)->rank, RESET_RANK_KERNEL) << Reset_entry(i)->name;
    EXPECT_EQ(Reset_find("db/dbmem"), nullptr);
    EXPECT_EQ(Reset_find(nullptr), nullptr);
}

using ResetAll = QzTest;

TEST_F(ResetAll, PutsHostAndKernelGlobalsBackAtTheirStart)
{
    // Each global gets a value other than the one expected after the reset, so a reset that
    // skipped it would show.
    unit_type = UNIT_TYPE_FRONT_END;
    this_unit_addr = 103;
    memalloctimes = 7;
    pcprintf_to_file = 1;
    std::snprintf(szLogFile, sizeof szLogFile, "%s", "other.out");
    // The clock must be virtual at this point, or the later check that it is not would prove
    // nothing.
    ASSERT_TRUE(Host_clock_is_virtual());
    Install_task(REFR_ID, [](MSG_BUF*) {});

    Reset_all();

    EXPECT_EQ(unit_type, UNIT_TYPE_CONTROLLER);
    EXPECT_EQ(this_unit_addr, 0);
    EXPECT_EQ(memalloctimes, 0);
    EXPECT_EQ(pcprintf_to_file, 0);
    EXPECT_STREQ(szLogFile, "ziz81.out");
    EXPECT_FALSE(Host_clock_is_virtual());
    EXPECT_EQ(Task_entry(REFR_ID).entry, nullptr);
    // Reset_all also turned off the virtual clock the test began with, so the world is reset once
    // more before the fixture's teardown runs.
    Qz_reset_world();
}

TEST(ResetTableDeathTest, RefusesFaultyRegistrations)
{
    // Each death statement runs in a child process, so nothing registered here reaches this
    // process's table. "host/clock" is already in it, which makes this a duplicate.
    EXPECT_DEATH(Reset_register(RESET_RANK_HOST, "host/clock", Nothing), "second entry of one name");
    EXPECT_DEATH(Reset_register(RESET_RANK_HOST, "host/nothing", nullptr), "without a name or function");
    EXPECT_DEATH(Reset_register(RESET_RANK_HOST, nullptr, Nothing), "without a name or function");
    EXPECT_DEATH(
        {
            static char names[RESET_TABLE_SIZE + 1][24];
            for (int i = 0; i <= RESET_TABLE_SIZE; ++i) {
                // Distinct names keep the duplicate refusal from ending the run before the table
                // is full. One more than RESET_TABLE_SIZE overflows it even from empty.
                std::snprintf(names[i], sizeof names[i], "host/filler%d", i);
                Reset_register(RESET_RANK_HOST, names[i], Nothing);
            }
        },
        "table full");
}
