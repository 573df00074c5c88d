// The front end's Load Database wizard and Load Files: the dialogs answered as a user answers
// them, the unit's answers handed in as DBIF hands them, the messages captured where they leave.
#include "db/startup/dblaybuild.h"
#include "db/dblayout.h"
#include "db/dbmem.h"
#include "db/startup/dbstartup.h"
#include "db/startup/dbstream.h"
#include "db/dbver.h"
#include "db/startup/dbwrap.h"
#include "Mmi/mmistart.h"
#include "Mmi/phrases.h"
#include "flash/unzipx.h"
#include "host/host_file.h"
#include "host/host_paths.h"
#include "host/host_timer.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "link/linkmsg.h"
#include "system/dbstage.h"
#include "tests/support/db_fixture.h"
#include "tests/support/tasks.h"
#include "win/dbfiles.h"
#include "win/loaddb.h"
#include "win/savedlg.h"
#include "win/startup.h"
#include "win/settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
// Runs the Load Database wizard and Load Files against fake tasks and fake dialogs, with time
// moved on by hand. Messages that reach the four captured tasks are copied into this list; dialog
// openings and closings go to the two variables below. A test presses OK through
// Load_db_dialog_event, plays the unit with Answer, moves the clock with Advance and then reads
// what was sent. SetUp empties all three records after startup, so startup traffic is not counted.
std::vector<MSG_BUF> sent;
std::vector<std::string> opened;   // captions of the dialogs 102 opened
int closes = 0;

// The message is copied before its buffer is released, so tests can read it after the pool has
// reused the buffer. The release needs the owning task's id, which the handler is not passed;
// hence one instance per task.
template <TASK_ID ID>
void Capture(MSG_BUF* m)
{
    sent.push_back(*m);
    Release_buffer(m, ID);
}

void Record_ui(LOAD_DB_DIALOG* d, int32_t action)
{
    if (action == LDB_UI_OPEN)
        opened.push_back(d->caption);
    else if (action == LDB_UI_CLOSE)
        ++closes;
}

// Plays the user in the file choice. It returns 0 when SITE2 is not listed, so a test that walks
// the wizard has to save SITE2.S81 first.
int Choose_site2(uint32_t mode)
{
    static DB_DIALOG_LIST list;
    Db_dialog_fill_list(mode, &list);
    const int32_t line = Db_dialog_find_line(&list, "SITE2");
    if (line < 0)
        return 0;
    Db_dialog_take_line(list.lines[line]);
    return 1;
}

// Gives each test its own database folder, capturing tasks, a freshly built database layout and
// the fake dialogs.
class LoadDb : public QzDbTest {
protected:
    std::string dir;
    void SetUp() override
    {
        QzDbTest::SetUp();
        char tmpl[] = "/tmp/qz_loaddb_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        // The trailing slash belongs to the path: file names are appended to it directly, as the
        // Load Files test does with its directory.
        std::snprintf(szDbPath, sizeof szDbPath, "%s/", dir.c_str());
        for (TASK_ID id : {R232_ID, MODM_ID, ETHR_ID})
            Install_task(id, id == R232_ID ? Capture<R232_ID> : id == MODM_ID ? Capture<MODM_ID> : Capture<ETHR_ID>);
        Install_task(DBIF_ID, Capture<DBIF_ID>);
        Task_system_init();
        Run_all_pending_tasks();
        Version_rec_build(&this_compile_ver, DB_BUILD_VERSION, VERSION_NONE);
        Sram_hdr_init(nullptr, true);
        Db_layout_build();
        Mmi_set_lng_reader(Unzip_read_member);
        Mmi_build_tables();
        sent.clear();
        opened.clear();
        closes = 0;
        Load_db_set_ui(Record_ui);
        Db_dialog_set_ui(Choose_site2);
    }
    void TearDown() override
    {
        std::string cmd = "rm -rf '" + dir + "'";
        (void)!std::system(cmd.c_str());
        QzDbTest::TearDown();
    }
    // Makes the program a front end; the tests then expect unit 7 in the captions and in the high
    // byte of message destinations.
    static void Front_end()
    {
        char line[] = "46.3.7.E";
        Parse_unit_command_line(line);
        ok_to_access_db = 1;
    }
    // Returns copies in the order of sending. Counts add up from the last clear of the record, so
    // a test that repeats a transfer clears it first.
    static std::vector<MSG_BUF> Sent(uint16_t code)
    {
        std::vector<MSG_BUF> out;
        for (const MSG_BUF& m : sent)
            if (m.code == code)
                out.push_back(m);
        return out;
    }
    // The unit's answer, as DBIF hands it on.
    static void Answer(uint16_t code, const char* text = nullptr)
    {
        MSG_BUF* m = nullptr;
        ASSERT_TRUE(Get_buffer(POOL_TASK, &m));
        // Without a text the payload stays zeroed and the length 0, which is how a result without
        // an error looks.
        std::memset(m, 0, sizeof *m);
        m->kind = MSG_DATA;
        m->code = code;
        if (text) {
            std::memcpy(m->payload, text, std::strlen(text) + 1);
            // The length counts the closing NUL, so "abc" gives 4.
            m->length = static_cast<uint16_t>(std::strlen(text) + 1);
        }
        Forward_staging_reply(m);
        // This millisecond counts in the timing checks of the tests.
        Advance(1);
    }
};
}  // namespace

TEST_F(LoadDb, TheWizardStagesTheChosenFileAndResetsTheUnit)
{
    Front_end();
    ASSERT_TRUE(Save_database_file("SITE2.S81", "Second site", false));
    Console();
    Load_database_to_unit(hwnd_main);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "Load Database to QZ2-SC817 Unit 7 - Opening Screen");
    Load_db_dialog_event(LDB_OK);
    Advance(1);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1], "Step 2 of 3: Transfer File to the QZ2-SC817 Staging Area");
    // The file is of this version: no upgrade text.
    EXPECT_NE(std::string(load_db_dialog.text).find("SITE2, version "), std::string::npos);
    EXPECT_EQ(std::string(load_db_dialog.text).find("will Upgrade"), std::string::npos);
    EXPECT_STREQ(load_db_dialog.question, "OK to transfer SITE2 to the Staging Area of QZ2-SC817 Unit 7 now?");

    Load_db_dialog_event(LDB_OK);
    std::vector<MSG_BUF> req = Sent(UMSG_DB_LOAD_REQUEST);
    ASSERT_EQ(req.size(), 1u);
    // The unit stands in the high byte and the task in the low byte; the shift binds tighter than
    // the OR.
    EXPECT_EQ(req[0].destination, 7 << 8 | DBIF_ID);
    EXPECT_EQ(req[0].source, 103 << 8 | 201);
    EXPECT_EQ(req[0].length, STAGING_REQUEST_LEN);
    EXPECT_STREQ(reinterpret_cast<const char*>(req[0].payload), "SITE2");
    // The description starts at a fixed offset behind the name field, however short the name is.
    EXPECT_STREQ(reinterpret_cast<const char*>(req[0].payload + STAGING_NAME_LEN), "Second site");
    EXPECT_FALSE(load_db_dialog.ok_enabled);

    mon_46_load = 1;
    // 835: the image leaves in blocks, one per interval plus the block's own wait.
    Answer(UMSG_DB_LOAD_READY);
    EXPECT_STREQ(load_db_dialog.question, "Transferring SITE2 to Staging Area of QZ2-SC817 Unit 7...");
    const int32_t image = static_cast<int32_t>(staging_end - dbtmp);
    ASSERT_GT(image, 0);
    // The last block is always shorter than a full one, and empty when the image is an exact
    // multiple. With blocks of 528 bytes, 600 bytes take 2 blocks and 1056 take 3.
    const int blocks = image / STAGING_BLOCK_SIZE + 1;
    // With the millisecond spent in Answer this makes 2499, one short of the 2500 at which the
    // first block leaves.
    Advance(2000 + 498);   // the answer took 1 ms
    EXPECT_TRUE(Sent(UMSG_DB_LOAD_TO_81).empty());
    Advance(1);
    EXPECT_EQ(Sent(UMSG_DB_LOAD_TO_81).size(), 1u);
    Advance(static_cast<uint32_t>(blocks) * 2500);
    const std::vector<MSG_BUF> got = Sent(UMSG_DB_LOAD_TO_81);
    ASSERT_EQ(got.size(), static_cast<size_t>(blocks));
    std::vector<uint8_t> joined;
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].tag, i + 1);
        EXPECT_EQ(got[i].length, i + 1 < got.size() ? STAGING_BLOCK_SIZE : image % STAGING_BLOCK_SIZE);
        joined.insert(joined.end(), got[i].payload, got[i].payload + got[i].length);
    }
    // Comparing the joined payloads with the staging image shows that no byte is lost, repeated or
    // out of order between blocks.
    EXPECT_EQ(joined, std::vector<uint8_t>(dbtmp, dbtmp + image));
    EXPECT_NE(Console().find("Sending Staging block 1; len=528\n"), std::string::npos);

    // 837: on to the reset; OK sends 838; 839 without a text ends the wizard.
    Answer(UMSG_DB_STAGED);
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[2], "Step 3 of 3: Reset QZ2-SC817 Unit 7 to Update to the New Database");
    EXPECT_NE(std::string(load_db_dialog.text).find("THIS IS YOUR FINAL CHANCE"), std::string::npos);
    Load_db_dialog_event(LDB_OK);
    const std::vector<MSG_BUF> reset = Sent(UMSG_DB_LOAD_RESET);
    ASSERT_EQ(reset.size(), 1u);
    EXPECT_EQ(reset[0].destination, 7 << 8 | DBIF_ID);
    EXPECT_EQ(reset[0].length, 0);
    Answer(UMSG_DB_LOAD_RESULT);
    EXPECT_EQ(load_db_step, 0);
    EXPECT_EQ(hwnd_db_dialog, 0u);
    // One close for each of the three dialogs, the last one brought by the empty result.
    EXPECT_EQ(closes, 3);
}

// Drives the block sender directly, without the wizard, by setting its position, end and sequence
// number by hand.
TEST_F(LoadDb, BlocksEndShortOrEmptyAndCancelStopsTheTransfer)
{
    Front_end();
    struct Case {
        int32_t image;
        std::vector<uint16_t> lengths;
    } cases[] = {{1056, {528, 528, 0}}, {600, {528, 72}}};
    for (const Case& c : cases) {
        sent.clear();
        // The sender goes on only while a dialog window is set; the second half of this test
        // clears it to stop the transfer.
        hwnd_db_dialog = LOAD_DB_WINDOW;
        staging_seq = 0;
        staging_pos = dbtmp;
        staging_end = dbtmp + c.image;
        Host_set_timer_proc(LOAD_DB_WINDOW, STAGING_TIMER_ID, 20, Send_staging_block);
        // Far more time than the blocks need, so the exact count also shows that nothing follows
        // the short or empty one.
        Advance(10000);
        const std::vector<MSG_BUF> got = Sent(UMSG_DB_LOAD_TO_81);
        ASSERT_EQ(got.size(), c.lengths.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].tag, i + 1);   // numbering starts at 1 in each transfer
            EXPECT_EQ(got[i].length, c.lengths[i]);
        }
    }
    // A dialog that ended stops the transfer at the next tick; later answers are only given back.
    sent.clear();
    staging_seq = 0;
    staging_pos = dbtmp;
    // 5000 bytes would take ten blocks, nine full ones and 248 bytes, so the transfer is far from
    // done when the dialog goes.
    staging_end = dbtmp + 5000;
    Host_set_timer_proc(LOAD_DB_WINDOW, STAGING_TIMER_ID, 20, Send_staging_block);
    // Long enough for one block but not for a second, although the timer is set to 20.
    Advance(600);
    EXPECT_EQ(Sent(UMSG_DB_LOAD_TO_81).size(), 1u);
    hwnd_db_dialog = 0;
    Advance(10000);
    EXPECT_EQ(Sent(UMSG_DB_LOAD_TO_81).size(), 1u);
    Answer(UMSG_DB_STAGED);
    EXPECT_TRUE(opened.empty());
}

TEST_F(LoadDb, NothingOpensOnTheControllerOrWithoutTheFile)
{
    unit_type = UNIT_TYPE_CONTROLLER;
    Load_database_to_unit(hwnd_main);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(load_db_step, 0);

    // A chosen file that has gone: the transfer says so and the wizard ends.
    Front_end();
    ASSERT_TRUE(Save_database_file("SITE2.S81", "Second site", false));
    Load_database_to_unit(hwnd_main);
    Load_db_dialog_event(LDB_OK);
    Advance(1);
    // The file goes only after step 2 has opened, so it was still there to be chosen and is
    // missing when the transfer needs it.
    Host_file_remove((dir + "/SITE2.S81").c_str());
    Load_db_dialog_event(LDB_OK);
    Answer(UMSG_DB_LOAD_READY);
    EXPECT_EQ(load_db_step, 0);
    // Well past the 2500 ms at which a first block would have left.
    Advance(10000);
    EXPECT_TRUE(Sent(UMSG_DB_LOAD_TO_81).empty());

    // The unit's error text ends the wizard.
    ASSERT_TRUE(Save_database_file("SITE2.S81", "Second site", false));
    Load_database_to_unit(hwnd_main);
    Load_db_dialog_event(LDB_OK);
    Advance(1);
    Load_db_dialog_event(LDB_OK);
    // The same code that ends the wizard after a reset, here with a text and while the transfer
    // step is still open.
    Answer(UMSG_DB_LOAD_RESULT, "Error: QZ817 STAGING buffer full during block 251");
    EXPECT_EQ(load_db_step, 0);
}

TEST_F(LoadDb, LoadFilesSendsTheChosenFilesFiveSecondsApart)
{
    Front_end();
    // Fills three path slots and returns how many it filled.
    Load_files_set_ui([](const char*, const char* directory, char (*out)[DEFINITION_PATH_SIZE], int32_t) {
        for (int i = 0; i < 3; ++i)
            std::snprintf(out[i], DEFINITION_PATH_SIZE, "%s%s", directory, i == 0 ? "first.edf" : i == 1 ? "second.edf" : "third.edf");
        return 3;
    });
    Load_definition_files(hwnd_main);
    Run_all_pending_tasks();
    // Collects the path of each file message sent so far; it starts at payload byte 4. The checks
    // inside are EXPECTs because an ASSERT cannot be used in a function that returns a value.
    auto Names = [] {
        std::vector<std::string> out;
        for (const MSG_BUF& m : Sent(UMSG_FILECMD_REPLY)) {
            EXPECT_EQ(m.payload[0], 3);
            EXPECT_EQ(m.destination, 103 << 8 | DBIF_ID);
            out.push_back(reinterpret_cast<const char*>(m.payload + 4));
        }
        return out;
    };
    // The last chosen file goes out at once; the others follow in the order chosen: third, first,
    // second.
    ASSERT_EQ(Names().size(), 1u);
    EXPECT_EQ(Names()[0], dir + "/third.edf");
    EXPECT_NE(Console().find("multi files selected: " + dir + "/third.edf\n"), std::string::npos);
    for (const char* next : {"first.edf", "second.edf"}) {
        const size_t before = Names().size();
        // Each call starts the wait for one more file: nothing at 4999 ms, the message at 5000.
        Send_next_definition_file();
        Advance(4999);
        EXPECT_EQ(Names().size(), before);
        Advance(1);
        ASSERT_EQ(Names().size(), before + 1);
        EXPECT_EQ(Names().back(), dir + "/" + next);
    }
    // With all three files sent, a further call sends nothing, even after twice the usual wait.
    Send_next_definition_file();
    Advance(10000);
    EXPECT_EQ(Names().size(), 3u);
}
