// Database staging on the controller: the load request, the numbered blocks into the staging
// area, the staging file written whole, and the checks before a restart into it.
#include "db/startup/dblaybuild.h"
#include "db/dblayout.h"
#include "db/dbmem.h"
#include "db/dbput.h"
#include "db/startup/dbstartup.h"
#include "db_gen/pv.h"
#include "flash/histfiles.h"
#include "Mmi/refresh.h"
#include "host/host_clock.h"
#include "host/host_paths.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "link/linkmsg.h"
#include "system/dbstage.h"
#include "tests/support/db_fixture.h"
#include "tests/support/tasks.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {
std::vector<MSG_BUF> sent;

template <TASK_ID ID>
void Capture(MSG_BUF* m)
{
    sent.push_back(*m);
    Release_buffer(m, ID);
}

constexpr int FRONT_END = 100;
constexpr int SLOT = 1;

class Staging : public QzDbTest {
protected:
    std::string dir;
    void SetUp() override
    {
        QzDbTest::SetUp();
        unit_type = UNIT_TYPE_CONTROLLER;
        this_unit_addr = 0;
        char tmpl[] = "/tmp/qz_stage_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        std::snprintf(szDbPath, sizeof szDbPath, "%s/", dir.c_str());
        staging_file_name[0] = '\0';
        // A stored database that a restart keeps.
        Sram_hdr_init(nullptr, true);
        Db_layout_build();
        ok_to_access_db = 1;
        for (TASK_ID id : {R232_ID, MODM_ID, ETHR_ID, DBIF_ID, MMIT_ID})
            Install_task(id, id == R232_ID   ? Capture<R232_ID>
                             : id == MODM_ID ? Capture<MODM_ID>
                             : id == ETHR_ID ? Capture<ETHR_ID>
                             : id == DBIF_ID ? Capture<DBIF_ID>
                                             : Capture<MMIT_ID>);
        Db_putval(Uconn_code(FRONT_END, 1), syst_uconn_info, SLOT + 1);
        pv::syst_num_of_connected_units() = 2;
        Task_system_init();
        Run_all_pending_tasks();
        sent.clear();
    }
    void TearDown() override
    {
        std::string cmd = "rm -rf '" + dir + "'";
        (void)!std::system(cmd.c_str());
        QzDbTest::TearDown();
    }
    // A staging message from the front end, turned round as DBIF hands it on; the messages that
    // left in answer.
    static std::vector<MSG_BUF> Send(uint16_t code, const std::vector<uint8_t>& data, uint8_t tag = 0, int slot = SLOT)
    {
        sent.clear();
        MSG_BUF* m = nullptr;
        EXPECT_TRUE(Get_buffer(POOL_TASK, &m));
        std::memset(m, 0, sizeof *m);
        m->kind = MSG_DATA;
        m->code = code;
        m->source = DBIF_ID;
        m->destination = static_cast<uint16_t>(FRONT_END << 8 | DBIF_ID);
        m->tag = tag;
        m->command = CMD_UNIT;
        Msg_set_port_mode(m, 1, 1);
        m->length = static_cast<uint16_t>(data.size());
        if (!data.empty())
            std::memcpy(m->payload, data.data(), data.size());
        if (!Staging_request(m, slot))
            Release_buffer(m, DBIF_ID);
        Run_all_pending_tasks();
        return sent;
    }
    static std::vector<uint8_t> Announce()
    {
        std::vector<uint8_t> p(STAGING_REQUEST_LEN, 0);
        std::memcpy(p.data(), "SITE2", 5);
        std::memcpy(p.data() + STAGING_NAME_LEN, "Second site", 11);
        return p;
    }
    static std::vector<uint8_t> Block(int n, size_t len) { return std::vector<uint8_t>(len, static_cast<uint8_t>(n)); }
    std::string Staged()
    {
        std::ifstream f(dir + "/latest.l81", std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    static std::string Text_of(const MSG_BUF& m) { return reinterpret_cast<const char*>(m.payload); }
};
}  // namespace

TEST_F(Staging, BlocksGoWholeToTheStagingFile)
{
    std::vector<MSG_BUF> r = Send(UMSG_DB_LOAD_REQUEST, Announce());
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].code, UMSG_DB_LOAD_READY);
    EXPECT_EQ(r[0].destination, FRONT_END << 8 | DBIF_ID);
    EXPECT_STREQ(sram.ldfname, "SITE2");
    EXPECT_STREQ(sram.ldfdesc, "Second site");
    EXPECT_TRUE(Send(UMSG_DB_LOAD_TO_81, Block(1, 528), 1).empty());
    EXPECT_TRUE(Send(UMSG_DB_LOAD_TO_81, Block(2, 528), 2).empty());
    // A repeat is logged and dropped.
    EXPECT_TRUE(Send(UMSG_DB_LOAD_TO_81, Block(2, 528), 2).empty());
    EXPECT_NE(Console().find("Ignore retry:block ( 2); len=528\n"), std::string::npos);
    r = Send(UMSG_DB_LOAD_TO_81, Block(3, 72), 3);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].code, UMSG_DB_STAGED);
    EXPECT_EQ(Staged(), std::string("Second site") + '\0' + std::string(528, '\1') + std::string(528, '\2') +
                            std::string(72, '\3'));
    EXPECT_EQ(staging_written, SLOT);
    EXPECT_EQ(Console().find("Staged final block ( 3); len=72\n") != std::string::npos, true);

    // A new announcement starts again at block 1; an empty last block after full ones.
    Send(UMSG_DB_LOAD_REQUEST, Announce());
    EXPECT_EQ(staging_written, 0);
    Send(UMSG_DB_LOAD_TO_81, Block(7, 528), 1);
    r = Send(UMSG_DB_LOAD_TO_81, {}, 2);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].code, UMSG_DB_STAGED);
    EXPECT_EQ(Staged(), std::string("Second site") + '\0' + std::string(528, '\7'));
}

TEST_F(Staging, ErrorsAnswer839AndStartAgain)
{
    Send(UMSG_DB_LOAD_REQUEST, Announce());
    Send(UMSG_DB_LOAD_TO_81, Block(1, 528), 1);
    Send(UMSG_DB_LOAD_TO_81, Block(2, 528), 2);
    std::vector<MSG_BUF> r = Send(UMSG_DB_LOAD_TO_81, Block(5, 528), 5);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].code, UMSG_DB_LOAD_RESULT);
    EXPECT_EQ(Text_of(r[0]), "Error: QZ817 received STAGING block 5, expecting block 3");
    EXPECT_EQ(r[0].length, Text_of(r[0]).size() + 1);
    EXPECT_EQ(staged_block, 0);
    // Numbering starts again: anything but block 1 is dropped.
    EXPECT_TRUE(Send(UMSG_DB_LOAD_TO_81, Block(3, 528), 3).empty());

    // 250 full blocks fill the area: a 251st full one is refused, an empty one ends the image.
    for (int pass = 0; pass < 2; ++pass) {
        Send(UMSG_DB_LOAD_REQUEST, Announce());
        for (int b = 1; b <= STAGING_BLOCKS; ++b)
            ASSERT_TRUE(Send(UMSG_DB_LOAD_TO_81, Block(b, 528), static_cast<uint8_t>(b)).empty()) << b;
        r = Send(UMSG_DB_LOAD_TO_81, pass == 0 ? Block(251, 528) : std::vector<uint8_t>{}, 251);
        ASSERT_EQ(r.size(), 1u);
        if (pass == 0) {
            EXPECT_EQ(Text_of(r[0]), "Error: QZ817 STAGING buffer full during block 251");
        } else {
            EXPECT_EQ(r[0].code, UMSG_DB_STAGED);
            EXPECT_EQ(Staged().size(), std::strlen("Second site") + 1 + STAGING_AREA_SIZE);
        }
    }
}

TEST_F(Staging, OnlyTheAnnouncingFrontEndStagesAndResets)
{
    // From an unconnected unit nothing is taken.
    EXPECT_TRUE(Send(UMSG_DB_LOAD_REQUEST, Announce(), 0, 0).empty());
    EXPECT_NE(Console().find("from UNCONNECTED_46"), std::string::npos);
    // 838 before a whole staging file: refused with a text, no restart.
    std::vector<MSG_BUF> r = Send(UMSG_DB_LOAD_RESET, {});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].code, UMSG_DB_LOAD_RESULT);
    EXPECT_EQ(Text_of(r[0]), "Error: QZ817 STAGING file is not complete; no reset");
    EXPECT_EQ(Console().find("RESETTING"), std::string::npos);
    // Blocks of a slot that announced nothing are dropped.
    Db_putval(Uconn_code(101, 1), syst_uconn_info, 3);
    Send(UMSG_DB_LOAD_REQUEST, Announce());
    EXPECT_TRUE(Send(UMSG_DB_LOAD_TO_81, Block(1, 10), 1, 2).empty());
    EXPECT_EQ(staging_written, 0);
    // A half-written staging (blocks, no last one) is not loaded either.
    Send(UMSG_DB_LOAD_TO_81, Block(1, 528), 1);
    r = Send(UMSG_DB_LOAD_RESET, {});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].code, UMSG_DB_LOAD_RESULT);
    EXPECT_GT(r[0].length, 1);
}

namespace {
MSG_BUF* Request(uint16_t code, int from)
{
    MSG_BUF* m = nullptr;
    EXPECT_TRUE(Get_buffer(POOL_TASK, &m));
    std::memset(m, 0, sizeof *m);
    m->kind = MSG_DATA;
    m->code = code;
    m->source = DBIF_ID;
    m->destination = static_cast<uint16_t>(from << 8 | DBIF_ID);
    m->command = CMD_UNIT;
    return m;
}
}  // namespace

// A restart asked by a front end records cause 2, one asked by a controller keeps the cause; the
// front ends are told first, and a clear names who asked for it.
TEST_F(Staging, RestartAndClearTellTheFrontEndsAndRecordWhoAsked)
{
    struct Case {
        uint16_t code;
        int from;
        int32_t cause_after;
        uint16_t notice;
        const char* reason;
    } cases[] = {
        {UMSG_RESET, 105, RESET_CAUSE_FRONT_END, UMSG_RESET_NOTICE, nullptr},
        {UMSG_RESET, 3, 12, UMSG_RESET_NOTICE, nullptr},
        {UMSG_DB_CLEAR, 100, 12, UMSG_DB_CLEAR_NOTICE, "DB cleared (via 46 at addr 100)"},
        {UMSG_DB_CLEAR, 0, 12, UMSG_DB_CLEAR_NOTICE, "DB cleared (via back door of 817)"},
    };
    // The database as a running controller holds it: started once.
    Db_startup();
    for (const Case& c : cases) {
        Db_putval(Uconn_code(FRONT_END, 1), syst_uconn_info, SLOT + 1);
        pv::syst_num_of_connected_units() = 2;
        pv::rese_last_reset_cause() = 12;
        staged_block = 3;
        sent.clear();
        Console();
        Remote_reset(Request(c.code, c.from), c.from);
        Run_all_pending_tasks();
        const std::string out = Console();
        EXPECT_NE(out.find("RESETTING \n"), std::string::npos) << c.from;
        bool told = false, mmi = false;
        for (const MSG_BUF& m : sent) {
            told |= m.code == c.notice && m.destination == (FRONT_END << 8 | DBIF_ID) && m.payload[0] == 60;
            mmi |= m.code == UMSG_TOP_LINE_CHANGED;
        }
        EXPECT_TRUE(told) << c.from;
        EXPECT_TRUE(mmi) << c.from;
        if (c.code == UMSG_RESET) {
            EXPECT_EQ(pv::rese_last_reset_cause(), c.cause_after) << c.from;
        }
        if (c.reason) {
            EXPECT_TRUE(std::strstr(sram.bootup_msg, c.reason) || std::strstr(sram.prev_bootup_msg, c.reason))
                << sram.bootup_msg << " | " << sram.prev_bootup_msg;
        }
        // Whatever was open is over; the top line is free again.
        EXPECT_EQ(staged_block, 0);
        EXPECT_EQ(top_line_msg[0], '\0');
    }
}

// The front end of a reset controller shows that it waits, starts its database again and,
// 4 s after the notice, connects anew.
TEST_F(Staging, AFrontEndWaitsAndConnectsAgain)
{
    unit_type = UNIT_TYPE_FRONT_END;
    this_unit_addr = FRONT_END;
    this_81_addr = 0;
    sent.clear();
    MSG_BUF* m = Request(UMSG_RESET_NOTICE, 0);
    m->destination = static_cast<uint16_t>(FRONT_END << 8 | DBIF_ID);
    const uint32_t start = Host_tick_ms();
    Reset_notice(m);
    Run_all_pending_tasks();
    EXPECT_EQ(Host_tick_ms() - start, 4000u);
    bool connect = false;
    for (const MSG_BUF& s : sent)
        connect |= s.code == UMSG_CONNECT_REQUEST;
    EXPECT_TRUE(connect);
    EXPECT_EQ(top_line_msg[0], '\0');
    // Until the reload the database is not the unit's: a refused connect (another front end is
    // uploading) is asked again instead of being the end.
    EXPECT_EQ(db_is_initialized, 0);
}
