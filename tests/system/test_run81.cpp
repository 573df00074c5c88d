// Replies to remote commands on the front end: a READHIST reply's pages into RAM and archive
// pages, printed replies, the end of a reply and sequence errors.
#include "db/startup/dblaybuild.h"
#include "db/dblayout.h"
#include "db/startup/dbstartup.h"
#include "flash/histdefs.h"
#include "flash/histfiles.h"
#include "host/host_paths.h"
#include "kernel/kvars.h"
#include "system/run81.h"
#include "tests/support/db_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
// Plays the replies to a remote command into Run81_reply_receive one message at a time, then
// checks the console text and the stored history bytes. The message tag carries the order: a
// command text opens the reply, data messages count up from 0, and an end tag closes it. The
// receiver remembers its place between messages, so it has to be reset before each new reply.
// Every test gets its own temporary directory for the archive files.
class Run81 : public QzDbTest {
protected:
    std::string dir;
    void SetUp() override
    {
        QzDbTest::SetUp();
        unit_type = UNIT_TYPE_FRONT_END;
        // mkdtemp writes the final name over the X characters, so the template has to be a
        // writable array and not a string literal.
        char tmpl[] = "/tmp/qz_run81_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        std::snprintf(szDbPath, sizeof szDbPath, "%s/", dir.c_str());
        Sram_hdr_init(nullptr, true);
        Db_layout_build();
        ok_to_access_db = 1;
        Hist_files_init();
        Hist_archive_limit_set();
        Run81_reply_reset();
    }
    void TearDown() override
    {
        // If mkdtemp failed, dir is still empty here and the command removes nothing.
        std::string cmd = "rm -rf '" + dir + "'";
        (void)!std::system(cmd.c_str());
        QzDbTest::TearDown();
    }
    // Calls the receiver directly, without a task or a queue between. The payload must fit
    // m.payload.
    static void Reply(uint8_t tag, const std::vector<uint8_t>& payload)
    {
        MSG_BUF m{};
        m.kind = MSG_DATA;
        m.code = 827;
        m.tag = tag;
        m.length = static_cast<uint16_t>(payload.size());
        // An empty vector may return a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (!payload.empty())
            std::memcpy(m.payload, payload.data(), payload.size());
        Run81_reply_receive(&m);
    }
    static std::vector<uint8_t> Text(const char* t) { return std::vector<uint8_t>(t, t + std::strlen(t)); }
    static std::vector<uint8_t> Page(uint8_t fill) { return std::vector<uint8_t>(HIST_PAGE_SIZE, fill); }
};
}  // namespace

TEST_F(Run81, HistoryPagesGoToRamAndArchive)
{
    Reply(RUN81_TAG_TEXT, Text("readhist 599 3"));
    Reply(0, Page(0x11));
    Reply(1, Page(0x22));
    Reply(2, Page(0x33));
    Reply(RUN81_TAG_END, {});
    // The command counts pages from 1 and Hist_dram_page from 0, so page 599 is index 598. Tags 0,
    // 1 and 2 become pages 599, 600 and 2001.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(Hist_dram_page(598))[0], 0x11);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(Hist_dram_page(599))[5], 0x22);
    // Archive page 2001: the first sample bytes of arcdata.hst.
    FILE* f = std::fopen((dir + "/arcdata.hst").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::fgetc(f), 0x33);
    std::fclose(f);
    // The final count of 3 covers the pages only, not the command text or the end message.
    EXPECT_EQ(Console(), "Received History Page 599\nReceived History Page 600\nReceived History Page 2001\n"
                         "READHIST is done; received 3 msg(s)\n");
}

TEST_F(Run81, RepliesAndTheirErrors)
{
    struct Case {
        const char* what;
        std::vector<std::pair<uint8_t, std::vector<uint8_t>>> msgs;
        const char* console;
    } cases[] = {
        {"printed reply", {{254, Text("FILECMD DIR")}, {0, Text("a.edf\n")}, {1, {}}, {255, Text("bye\n")}},
         "a.edf\nbye\n"},
        {"a gap", {{254, Text("TEST x")}, {0, Text("one\n")}, {2, Text("three\n")}, {1, Text("two\n")}},
         "one\nRUN81 SEQ ERROR (got trans 2, expected trans 1)\n"},
        {"no command", {{0, Text("lost\n")}, {255, {}}}, ""},
        {"a short page", {{254, Text("READHIST 5 2")}, {0, Text("short")}},
         "RUN81 SEQ ERROR (got trans 0, expected trans 0)\n"},
        {"a page outside the ranges", {{254, Text("READHIST 700 1")}, {0, Page(1)}},
         "RUN81 SEQ ERROR (got trans 0, expected trans 0)\n"},
    };
    // In the gap case tag 2 arrives while 1 is expected; the error ends the reply, so the late tag
    // 1 prints nothing. A refused page reports equal numbers because its tag was right and its
    // content was not.
    for (const Case& c : cases) {
        Run81_reply_reset();
        // Reading the console also empties it, so each case compares only its own output.
        Console();
        for (const auto& [tag, payload] : c.msgs)
            Reply(tag, payload);
        EXPECT_EQ(Console(), c.console) << c.what;
    }
}
