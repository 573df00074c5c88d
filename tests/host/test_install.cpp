// The install table: its order, the program's two steps (the services, then the tasks), its
// refusals, and that the fixture runs the services after the resets.
#include "host/host_install.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/host_reset.h"
#include "tests/support/host_fixture.h"

namespace {
// What the rows of this suite did since the last reset, in order.
std::vector<std::string> ran;

void Row_task() { ran.push_back("task"); }
void Row_b() { ran.push_back("b"); }
void Row_a() { ran.push_back("a"); }
void Nothing() {}

// Registered out of order on purpose: the table keeps rank, then name.
const INSTALL_REGISTRATION task_row{INSTALL_RANK_TASKS, "test/a:TASK", Row_task};
const INSTALL_REGISTRATION row_b{INSTALL_RANK_SERVICES, "test/b", Row_b};
const INSTALL_REGISTRATION row_a{INSTALL_RANK_SERVICES, "test/a", Row_a};

// The rows' record goes with the resets, which the fixture runs first.
void Test_reset() { ran.clear(); }
const RESET_REGISTRATION reset_entry{RESET_RANK_HOST, "test/install", Test_reset};
}  // namespace

using InstallTable = QzHostTest;

TEST_F(InstallTable, RunsByRankThenNameAndTheProgramRunsItsTwoStepsApart)
{
    ASSERT_EQ(Install_count(), 3);
    const char* order[] = {"test/a", "test/b", "test/a:TASK"};
    for (int32_t i = 0; i < Install_count(); ++i)
        EXPECT_STREQ(Install_entry(i)->name, order[i]);
    EXPECT_EQ(Install_entry(-1), nullptr);
    EXPECT_EQ(Install_entry(Install_count()), nullptr);
    ASSERT_NE(Install_find("test/b"), nullptr);
    EXPECT_EQ(Install_find("test/b")->fn, &Row_b);
    EXPECT_EQ(Install_find("test/c"), nullptr);
    EXPECT_EQ(Install_find(nullptr), nullptr);

    ran.clear();
    Install_ranks(INSTALL_RANK_SERVICES, INSTALL_RANK_SERVICES);
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
    ran.clear();
    Install_ranks(INSTALL_RANK_TASKS, INSTALL_RANK_TASKS);
    EXPECT_EQ(ran, (std::vector<std::string>{"task"}));
    ran.clear();
    Install_all();
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "task"}));
}

TEST_F(InstallTable, TheFixtureInstallsTheServicesAfterTheResets)
{
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
    Reset_all();
    EXPECT_TRUE(ran.empty());
    Qz_reset_host();
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
}

TEST(InstallTableDeathTest, RefusesFaultyRegistrations)
{
    EXPECT_DEATH(Install_register(INSTALL_RANK_SERVICES, "test/a", Nothing), "second entry of one name");
    EXPECT_DEATH(Install_register(INSTALL_RANK_SERVICES, "test/none", nullptr), "without a name or function");
    EXPECT_DEATH(Install_register(INSTALL_RANK_SERVICES, nullptr, Nothing), "without a name or function");
    EXPECT_DEATH(Install_register(INSTALL_RANK_LAST + 1, "test/late", Nothing), "rank outside the table");
    EXPECT_DEATH(Install_register(INSTALL_RANK_FIRST - 1, "test/early", Nothing), "rank outside the table");
    EXPECT_DEATH(
        {
            static char names[INSTALL_TABLE_SIZE + 1][24];
            for (int i = 0; i <= INSTALL_TABLE_SIZE; ++i) {
                std::snprintf(names[i], sizeof names[i], "test/filler%d", i);
                Install_register(INSTALL_RANK_SERVICES, names[i], Nothing);
            }
        },
        "table full");
}
