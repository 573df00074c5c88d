// The copy-data transport: messages answered between two endpoints of one process, a partner that
// is down at first, one that never answers (one time-out on the virtual clock, then counted
// absent until it speaks again), frames beyond the bound, and the rendezvous folder's checks.
#include "tests/support/link_dir.h"

#include "host/host_copydata.h"

#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {
struct END {
    std::vector<uint32_t> codes;
    std::vector<uint32_t> sizes;
    int64_t answer = 7;
};

int64_t Receive(void* user, uint32_t code, const uint8_t*, uint32_t size)
{
    auto* e = static_cast<END*>(user);
    e->codes.push_back(code);
    e->sizes.push_back(size);
    return e->answer;
}

class Copydata : public QzHostTest {
protected:
    LinkDir dir;
    END tool, sim;
};

TEST_F(Copydata, AnsweredBothWaysAndLargeMessagesWhole)
{
    ASSERT_TRUE(Copydata_listen("Tool", Receive, &tool));
    ASSERT_TRUE(Copydata_listen("Sim", Receive, &sim));
    EXPECT_FALSE(Copydata_listen("Tool", Receive, &tool));   // held
    const COPYDATA_PEER p = Copydata_find("Tool");
    ASSERT_NE(p, 0u);
    std::vector<uint8_t> big(300000, 0x5A);
    uint32_t answer = 0;
    ASSERT_TRUE(Copydata_send(p, 83 | 8u << 16, big.data(), static_cast<uint32_t>(big.size()), &answer));
    EXPECT_EQ(answer, 7u);
    tool.answer = 0;
    ASSERT_TRUE(Copydata_send(p, 1, nullptr, 0, &answer));
    EXPECT_EQ(answer, 0u);
    EXPECT_EQ(tool.codes, (std::vector<uint32_t>{83 | 8u << 16, 1}));
    EXPECT_EQ(tool.sizes, (std::vector<uint32_t>{300000, 0}));
    // The other way on its own connection.
    const COPYDATA_PEER back = Copydata_find("Sim");
    ASSERT_TRUE(Copydata_send(back, 41, "abcd", 4, &answer));
    EXPECT_EQ(sim.sizes, (std::vector<uint32_t>{4}));
    EXPECT_FALSE(Copydata_send(p, 1, big.data(), COPYDATA_MAX_BYTES + 1, &answer));
}

TEST_F(Copydata, DownAtFirstThenFoundAndGoneAgain)
{
    EXPECT_EQ(Copydata_find("Tool"), 0u);
    ASSERT_TRUE(Copydata_listen("Tool", Receive, &tool));
    const COPYDATA_PEER p = Copydata_find("Tool");
    ASSERT_NE(p, 0u);
    EXPECT_EQ(Copydata_find("Tool"), p);   // the same connection while it lasts
    Copydata_unlisten("Tool");
    uint32_t answer = 99;
    EXPECT_FALSE(Copydata_send(p, 1, nullptr, 0, &answer));
    EXPECT_EQ(Copydata_find("Tool"), 0u);
    EXPECT_EQ(Copydata_timeouts(), 0u);
}

TEST_F(Copydata, SilentPartnerCostsOneTimeoutUntilItSpeaks)
{
    tool.answer = COPYDATA_NO_ANSWER;
    ASSERT_TRUE(Copydata_listen("Tool", Receive, &tool));
    ASSERT_TRUE(Copydata_listen("Sim", Receive, &sim));
    const uint32_t start = Host_tick_ms();
    uint32_t answer = 99;
    EXPECT_FALSE(Copydata_send(Copydata_find("Tool"), 141, "abcd", 4, &answer));
    EXPECT_EQ(Host_tick_ms() - start, COPYDATA_WAIT_MS);
    EXPECT_EQ(Copydata_timeouts(), 1u);
    // Absent now: nothing more is waited for.
    EXPECT_EQ(Copydata_find("Tool"), 0u);
    EXPECT_EQ(Host_tick_ms() - start, COPYDATA_WAIT_MS);
    // A message that arrives at this program's endpoint: the partner is looked for again.
    ASSERT_TRUE(Copydata_send(Copydata_find("Sim"), 1, nullptr, 0, &answer));
    tool.answer = 1;
    ASSERT_NE(Copydata_find("Tool"), 0u);
    EXPECT_TRUE(Copydata_send(Copydata_find("Tool"), 141, "abcd", 4, &answer));
    EXPECT_EQ(answer, 1u);
}

TEST_F(Copydata, FrameReaderAndOversizedFramesFromARawSocket)
{
    const uint8_t ok[] = {41, 0, 0, 0, 2, 0, 0, 0, 'x', 'y', 0xEE};
    COPYDATA_FRAME f{};
    EXPECT_EQ(Copydata_parse_frame(ok, 7, &f), 0);
    EXPECT_EQ(Copydata_parse_frame(ok, 9, &f), 0);
    ASSERT_EQ(Copydata_parse_frame(ok, sizeof ok, &f), 10);
    EXPECT_EQ(f.code, 41u);
    EXPECT_EQ(f.size, 2u);
    EXPECT_EQ(f.data, ok + 8);
    uint8_t huge[8] = {1, 0, 0, 0};
    const uint32_t over = COPYDATA_MAX_BYTES + 1;
    std::memcpy(huge + 4, &over, 4);
    EXPECT_EQ(Copydata_parse_frame(huge, sizeof huge, &f), -1);

    ASSERT_TRUE(Copydata_listen("Tool", Receive, &tool));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un sa{};
    sa.sun_family = AF_UNIX;
    std::snprintf(sa.sun_path, sizeof sa.sun_path, "%s/Tool", dir.Path().c_str());
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    ASSERT_EQ(::write(fd, huge, sizeof huge), static_cast<ssize_t>(sizeof huge));
    while (Copydata_poll(0) > 0) {
    }
    // Closed without an answer, and the receiver never saw it.
    uint8_t b[4];
    EXPECT_EQ(::read(fd, b, sizeof b), 0);
    EXPECT_TRUE(tool.codes.empty());
    ::close(fd);
}

TEST_F(Copydata, FolderOpenToOthersIsNotUsed)
{
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0);
    EXPECT_FALSE(Copydata_listen("Tool", Receive, &tool));
    EXPECT_EQ(Copydata_find("Tool"), 0u);
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0700), 0);
    EXPECT_TRUE(Copydata_listen("Tool", Receive, &tool));
}
}  // namespace
