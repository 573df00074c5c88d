// The file screens by keys and through their members: the listing, a file's details, deleting
// with confirmation (only plain listed names), the text viewer's paging over its line table, the
// front end's requests, the device list and the user files of a device slot.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "Mmi/keycodes.h"
#include "Mmi/mmisvc.h"
#include "Mmi/msgbox.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "db/changes/chg_uconn.h"
#include "db_gen/pv.h"
#include "flash/dirent.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "kernel/text.h"
#include "nodes/devslot.h"
#include "screens/common/valentry.h"
#include "screens/nodes/devlists.h"
#include "screens/system/files.h"
#include "screens/system/txview.h"
#include "system/udflist.h"
#include "tests/screens/screens_test.h"
#include "tests/support/tasks.h"

namespace {

// Copies of the messages sent to the replaced tasks, in order of arrival. It lives outside the
// fixture because Capture is a plain function with no object to store them in, so SetUp has to
// empty it for each test.
std::vector<MSG_BUF> captured;
// The task id is a template argument because a handler receives just the message, yet
// Release_buffer needs the id of the task giving the buffer back. The message is copied before the
// release, since the buffer may be used again after it.
template <TASK_ID ID>
void Capture(MSG_BUF* m)
{
    captured.push_back(*m);
    Release_buffer(m, ID);
}

// Each test gets its own temporary folder with a fixed set of files, and device_file_dir points
// the screens at it. Write records what it creates, so that TearDown can empty and remove the
// folder.
class SystemFiles : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        // mkdtemp replaces the X's in place, so this has to be a writable array, and dir can be
        // taken from it only after the call.
        char pattern[] = "/tmp/qz817-files-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        // device_file_dir ends in a slash while dir does not, which is why the helpers below put
        // one in themselves.
        std::snprintf(device_file_dir, sizeof device_file_dir, "%s/", dir.c_str());
        for (const char* name : {"A.edf", "c.cfx", "logo.lgo", "logo2.lgo", "TX1.UPD", "notes.bin"})
            Write(name, "Revision: 3.2 of today\n");
        // Unlike the other files, this one has nothing after the version number. The details test
        // relies on that: A.edf with its trailing words reads as beta 1, b.udf as beta 0.
        Write("b.udf", "Revision: 1.0\n");
        captured.clear();
        Set_auth(0);
    }
    void TearDown() override
    {
        // rmdir removes only an empty folder, so a file created other than through Write would
        // keep it on disk. Names already deleted by a test do no harm, as the result of remove is
        // ignored.
        for (const std::string& f : written)
            std::remove((dir + "/" + f).c_str());
        ::rmdir(dir.c_str());
        ScreensTest::TearDown();
    }
    void Write(const std::string& name, const std::string& bytes)
    {
        if (FILE* f = std::fopen((dir + "/" + name).c_str(), "wb")) {
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
        // Recorded even when the file could not be opened; TearDown then tries to remove a file
        // that is not there, which has no effect.
        written.push_back(name);
    }
    bool Exists(const std::string& name) const { return ::access((dir + "/" + name).c_str(), F_OK) == 0; }
    // Listing entries count from 1. The buffer starts empty, so it is a valid string whatever the
    // database call writes.
    static std::string Listed(int32_t k)
    {
        char name[32] = "";
        Db_gets(name, octl_dir_result, k, this_uconn);
        return name;
    }
    static int32_t Count() { return Db_getval(octl_dir_result_num, this_uconn); }
    // Searches the listing from entry 1 and returns 0 for a name that is not there. As 0 is not a
    // valid entry, callers check for at least 1 before using the result as a row.
    static int32_t Entry_of(const std::string& name)
    {
        for (int32_t k = 1; k <= Count(); ++k)
            if (Listed(k) == name)
                return k;
        return 0;
    }
    // From the Configuration Menu through the File Management Menu to the device files.
    static void To_listing()
    {
        Screen_goto(SCN_09_0001);
        Mmi_refresh_screen();
        // Seven steps down reach the File Management entry, so this count depends on the order of
        // the Configuration Menu. A failed ASSERT leaves only this helper and not the test that
        // called it.
        for (int i = 0; i < 7; ++i)
            Key(KEY_DOWN);
        Key(KEY_ENTER);
        ASSERT_EQ(current_screen_moi, SCN_09_0351);
        Key(KEY_ENTER);
        ASSERT_EQ(current_screen_moi, SCN_09_0350);
    }
    // The command field of listing row o (1-15), focused, with command c.
    void Command(int32_t o, int32_t c)
    {
        Focus(0, 0, static_cast<uint16_t>(o));
        Int_value(c);
    }
    std::string dir;
    std::vector<std::string> written;
};

TEST_F(SystemFiles, TheListingShowsTheMaskedFilesByKeys)
{
    To_listing();
    EXPECT_TRUE(Screen_shows("A.edf"));
    EXPECT_TRUE(Screen_shows("b.udf"));
    EXPECT_TRUE(Screen_shows("TX1.UPD"));
    // Both files are in the folder, so it is the listing's mask that keeps them out.
    EXPECT_FALSE(Screen_shows("logo2.lgo"));
    EXPECT_FALSE(Screen_shows("notes.bin"));
    EXPECT_EQ(flds_per_page, 15);
    // Case-blind order: A.edf before b.udf before c.cfx.
    EXPECT_LT(Entry_of("A.edf"), Entry_of("b.udf"));
    EXPECT_LT(Entry_of("b.udf"), Entry_of("c.cfx"));
}

// The details show the device folder whole on the two rows under its label: a short folder on
// the first row, a longer one on both; one longer than both rows shows its start on the first
// and its end, after a mark, on the second.
TEST_F(SystemFiles, TheDetailsShowTheDeviceFolderWhole)
{
    constexpr int32_t FIRST_ROW = 6, SECOND_ROW = 7, COL = 2, WIDTH = 38;
    const std::string kept = device_file_dir;
    const std::string short_dir = "/srv/qz817/devices/";
    const std::string two_rows = "/srv/qz817/store-0042/device-descriptions/controllers/";
    const std::string long_dir =
        "/srv/qz817/stores/region-north-east/district-0042/store-0042-main-street/backups/descriptions/";
    // With rows of 38 characters, two_rows has 54 and splits into 38 + 16. long_dir has 94, more
    // than the 76 that fit, so the second row gives 3 places to the mark and 35 to the end of the
    // path.
    struct Case {
        std::string dir, first, second;
    };
    const Case cases[] = {
        {short_dir, short_dir, ""},
        {two_rows, two_rows.substr(0, WIDTH), two_rows.substr(WIDTH)},
        {long_dir, long_dir.substr(0, WIDTH), "..." + long_dir.substr(long_dir.size() - (WIDTH - 3))},
    };
    // Cuts the value out of a screen row and drops the padding. On a blank row find_last_not_of
    // gives npos, and adding 1 wraps it to 0, so the result is an empty string.
    auto at = [](int32_t row) {
        std::string t = Row(row).substr(COL, WIDTH);
        return t.substr(0, t.find_last_not_of(' ') + 1);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        std::snprintf(device_file_dir, sizeof device_file_dir, "%s", c.dir.c_str());
        Show(SCN_09_0352);
        // The same screen comes up in every round with another folder, so an entry refresh is
        // asked for explicitly.
        Refresh_request(REFRESH_ENTER);
        Mmi_refresh_screen();
        EXPECT_EQ(at(FIRST_ROW), c.first);
        EXPECT_EQ(at(SECOND_ROW), c.second);
        if (c.dir.size() <= 2 * static_cast<size_t>(WIDTH)) {
            EXPECT_EQ(at(FIRST_ROW) + at(SECOND_ROW), c.dir);
        }
    }
    // Points the global back at the test's own folder.
    std::snprintf(device_file_dir, sizeof device_file_dir, "%s", kept.c_str());
}

TEST_F(SystemFiles, InfoOpensTheDetailsAndTheArrowsWrapAroundTheListing)
{
    To_listing();
    const int32_t a = Entry_of("A.edf");
    // The entry number doubles as a screen row in Command, which holds only on the first page of
    // 15.
    ASSERT_GE(a, 1);
    ASSERT_LE(a, 15);
    Command(a, 1);
    Put(PUF_File_cmd);
    EXPECT_EQ(field.target_id, SCN_09_0352);
    EXPECT_EQ(cur_dim[DK_FILES], a);
    EXPECT_STREQ(mmi_filepath, "A.edf");

    Screen_goto(SCN_09_0352);
    Mmi_refresh_screen();
    char ver[16] = "";
    Db_gets(ver, octl_dir_result_ver, a, this_uconn);
    // Only the number is taken from "Revision: 3.2 of today"; the words after it show up in the
    // beta flag instead.
    EXPECT_STREQ(ver, "3.2");
    EXPECT_EQ(Db_getval(octl_dir_result_beta, a, this_uconn), 1);
    const int32_t b = Entry_of("b.udf");
    cur_dim[DK_FILES] = b;
    // cur_dim was changed directly, without a key, so the redraw that reads b.udf's details has to
    // be requested.
    Refresh_request(REFRESH_ENTER);
    Mmi_refresh_screen();
    EXPECT_EQ(Db_getval(octl_dir_result_beta, b, this_uconn), 0);

    // Previous on the first file shows the last, next on the last the first.
    cur_dim[DK_FILES] = 1;
    // The key function returns 1 for a key it handles and 0 for one it leaves alone, such as the
    // digit below. KEY_DOWN acts as next here and wraps from the last file to the first.
    EXPECT_EQ(Key_fn(KEF_Keypress_file_details, KEY_PREVIOUS), 1);
    EXPECT_EQ(cur_dim[DK_FILES], Count());
    EXPECT_EQ(Key_fn(KEF_Keypress_file_details, KEY_DOWN), 1);
    EXPECT_EQ(cur_dim[DK_FILES], 1);
    EXPECT_EQ(Key_fn(KEF_Keypress_file_details, '5'), 0);
}

TEST_F(SystemFiles, DelAsksAndKeyOneRemovesTheFile)
{
    mmi_services.file_unlink = [](const char* path) { return static_cast<int32_t>(std::remove(path) == 0 ? 0 : 2); };
    To_listing();
    const int32_t c = Entry_of("c.cfx");
    ASSERT_GE(c, 1);
    // '2' has to come first: it declines and leaves the file for the second round, while '1'
    // deletes it.
    for (int32_t answer : {'2', '1'}) {
        Command(c, 2);
        Put(PUF_File_cmd);
        ASSERT_TRUE(Messagebox_waits_for_key());
        EXPECT_NE(std::string(messagebox_text).find("Please confirm file delete"), std::string::npos);
        EXPECT_STREQ(messagebox_caption, "Warning");
        Key(answer);
        EXPECT_EQ(Exists("c.cfx"), answer == '2');
    }
    // Gone on re-entry.
    To_listing();
    EXPECT_EQ(Entry_of("c.cfx"), 0);
}

TEST_F(SystemFiles, OnlyAPlainListedNameIsDeleted)
{
    int32_t unlinks = 0;
    // The lambda captures nothing, so it reaches the counter through a static pointer, which is
    // set anew on each run because unlinks is a local.
    static int32_t* count = nullptr;
    count = &unlinks;
    mmi_services.file_unlink = [](const char*) { ++*count; return int32_t{0}; };
    // Must come before the deletes, since a name is checked against the current listing; without
    // it c.cfx would be refused too.
    List_device_files(0);
    // The names cover parent, absolute and nested paths with both kinds of slash, a file that
    // exists but is masked out, one that does not exist, and an empty name. Each must be refused
    // before the unlink service is called.
    for (const char* name : {"../c.cfx", "/etc/c.cfx", "sub/c.cfx", "sub\\c.cfx", "..", "notes.bin", "gone.txt", ""})
        EXPECT_EQ(Delete_listed_file(name, this_uconn), -1) << name;
    EXPECT_EQ(unlinks, 0);
    EXPECT_EQ(Delete_listed_file("c.cfx", this_uconn), 0);
    EXPECT_EQ(unlinks, 1);
}

TEST_F(SystemFiles, RowsPastTheListingAndAnEmptyListingDoNothing)
{
    List_device_files(0);
    std::snprintf(mmi_filepath, sizeof mmi_filepath, "%s", "kept");
    // The first row past the end: it must neither ask for confirmation nor change the chosen name.
    Command(Count() + 1, 2);
    Put(PUF_File_cmd);
    EXPECT_FALSE(Messagebox_waits_for_key());
    EXPECT_STREQ(mmi_filepath, "kept");
    Focus(0, 0, 1);
    Int_value(Count() + 1);
    Put(PUF_Put_cfg_filename);
    EXPECT_STREQ(mmi_filepath, "kept");

    // With no files there is nothing to wrap to. The key still counts as handled, but the index
    // must stay 0 and not move to 1.
    Db_putval(0, octl_dir_result_num, this_uconn);
    cur_dim[DK_FILES] = 0;
    EXPECT_EQ(Key_fn(KEF_Keypress_file_details, KEY_NEXT), 1);
    EXPECT_EQ(cur_dim[DK_FILES], 0);
    Command(1, 1);
    Put(PUF_File_cmd);
    EXPECT_EQ(field.target_id, 0);
}

// Builds n lines of equal width, each of one repeated letter. Newlines go between lines and not
// after the last, so the viewer counts exactly n lines and the text has n * (width + 1) - 1 bytes.
std::string Lines(int n, int width = 10)
{
    std::string text;
    for (int i = 0; i < n; ++i) {
        if (i)
            text += "\n";
        text += std::string(static_cast<size_t>(width), static_cast<char>('a' + i % 26));
    }
    return text;
}

TEST_F(SystemFiles, TheViewerPagesAndWrapsOverItsLines)
{
    Write("long.txt", Lines(45, 60));
    Txview_load("long.txt");
    ASSERT_EQ(txview.lines, 45);
    EXPECT_EQ(txview.max_width, 60);
    // Each step goes on from the one before. A page is 20 lines, so 45 lines stop at 45 - 20 = 25,
    // where down wraps to 0 and up from 0 returns to 25. Sideways, 60 columns stop at 20, which
    // leaves 40 in view; the arrows do not wrap there.
    struct Step {
        int32_t key;
        int32_t line, col;
    } steps[] = {
        {KEY_PGDN, 20, 0}, {KEY_PGDN, 25, 0}, {KEY_DOWN, 0, 0}, {KEY_UP, 25, 0}, {KEY_PGUP, 5, 0},
        {KEY_NEXT, 5, 20}, {KEY_NEXT, 5, 20}, {KEY_RIGHT, 5, 20}, {KEY_LEFT, 5, 19}, {KEY_PREVIOUS, 5, 0},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(Key_fn(KEF_Keypress_txview, s.key), 1) << s.key;
        EXPECT_EQ(txview.first_line, s.line) << s.key;
        EXPECT_EQ(txview.first_col, s.col) << s.key;
    }
    EXPECT_EQ(Key_fn(KEF_Keypress_txview, '5'), 0);

    Write("short.txt", Lines(10));
    Txview_load("short.txt");
    EXPECT_EQ(txview.lines, 10);
    // Ten lines of ten characters fit in the window whole, so paging, wrapping and moving sideways
    // all have to stay at 0.
    for (int32_t key : {KEY_PGDN, KEY_DOWN, KEY_UP, KEY_NEXT}) {
        Key_fn(KEF_Keypress_txview, key);
        EXPECT_EQ(txview.first_line, 0) << key;
        EXPECT_EQ(txview.first_col, 0) << key;
    }
}

TEST_F(SystemFiles, AFileLargerThanTheViewerIsCutWhereItMeetsTheLineTable)
{
    // 200000 / 11 + 1 is 18182 lines of ten letters and a newline, 200001 bytes in all without a
    // last newline, enough to overrun the viewer's buffer.
    Write("big.txt", Lines(200000 / 11 + 1, 10));
    Txview_load("big.txt");
    const TXVIEW& v = txview;
    ASSERT_GT(v.lines, 1000);
    // The text ends below the last line's entry, and every entry lies above the text.
    EXPECT_LE(v.length + 4 * v.lines, v.capacity + 1);
    EXPECT_GE(Txview_line_offset(v.lines), 0);
    EXPECT_LE(Txview_line_offset(v.lines), v.length);
    EXPECT_EQ(Txview_line_offset(2), 11);
}

TEST_F(SystemFiles, ADoubleByteCharacterIsNeverSplit)
{
    int lead = 0;
    // Which bytes are lead bytes depends on the character set in use, so the test takes the first
    // one it finds instead of fixing a value.
    for (int b = 0x80; b < 0x100 && !lead; ++b)
        if (Is_lead_byte(static_cast<uint8_t>(b)))
            lead = b;
    ASSERT_NE(lead, 0);
    // A text whose last byte is a lead byte: the character is left out whole.
    std::string text = "ab";
    text += static_cast<char>(lead);
    // The x is the second half of the first double-byte character. The text has 5 bytes, and
    // dropping the lone lead byte at the end leaves 4.
    text += 'x';
    text += static_cast<char>(lead);
    Write("dbcs.txt", text);
    Txview_load("dbcs.txt");
    EXPECT_EQ(txview.length, 4);
    EXPECT_EQ(txview.max_width, 4);
}

TEST_F(SystemFiles, TheFrontEndAsksTheControllerAndSendsTransfers)
{
    // The front end of unit 101 with controller 0: requests leave over the link (captured there).
    Install_task(R232_ID, Capture<R232_ID>);
    Install_task(ETHR_ID, Capture<ETHR_ID>);
    Install_task(DBIF_ID, Capture<DBIF_ID>);
    unit_type = UNIT_TYPE_FRONT_END;
    constexpr int32_t FRONT_END_UNIT = 101;
    this_unit_addr = FRONT_END_UNIT;
    this_81_addr = 0;
    // A full address has the unit in the high byte and the task in the low byte.
    constexpr uint16_t DBIF_HERE = FRONT_END_UNIT << 8 | DBIF_ID;
    Show(SCN_09_0350);
    // Init calls the function directly without a screen refresh, so the mode that marks an entry
    // is set by hand.
    refresh_mode = REFRESH_ENTER;
    Init(ENF_get_all_files);
    // Messages are only queued until the tasks run, so captured has to be read after this call.
    Run_all_pending_tasks();
    ASSERT_GE(captured.size(), 1u);
    EXPECT_EQ(captured[0].code, FILE_LIST_REQUEST);
    EXPECT_EQ(captured[0].destination, BOOL_ID);
    EXPECT_EQ(captured[0].source, FRONT_END_UNIT << 8 | MMIT_ID);
    EXPECT_EQ(captured[0].length, 1);
    EXPECT_EQ(captured[0].payload[0], 0);
    EXPECT_EQ(captured[0].flags & 3, 1);

    // The details: code 301 with h and the name.
    captured.clear();
    const int32_t a = Entry_of("A.edf");
    cur_dim[DK_FILES] = a;
    Show(SCN_09_0352);
    refresh_mode = REFRESH_ENTER;
    Init(ENF_Get_file_details);
    Run_all_pending_tasks();
    ASSERT_GE(captured.size(), 1u);
    EXPECT_EQ(captured[0].code, FILE_DETAIL_REQUEST);
    // One leading byte, five characters of the name and its terminator make 7.
    EXPECT_EQ(captured[0].length, 7);
    // Compared as bytes because the payload starts with 0, where a string comparison would stop at
    // once.
    EXPECT_EQ(std::memcmp(captured[0].payload, "\0A.edf\0", 7), 0);

    // Read (the controller's files) and Write (the PC's): code 863 to DBIF.
    for (int32_t location : {1, 0}) {
        captured.clear();
        Db_putval(location, octl_dir_location);
        // No controller answers in this test, so its one-file listing is filled in by hand, under
        // connection 1. The PC's own listing is still there from the first request.
        if (location == 1) {
            Db_putval(1, octl_dir_result_num, 1);
            Db_puts("A.edf", octl_dir_result, 1, 1);
        }
        Command(location == 1 ? 1 : a, 3);
        Put(PUF_File_cmd);
        Run_all_pending_tasks();
        ASSERT_EQ(captured.size(), 1u);
        const MSG_BUF& m = captured[0];
        EXPECT_EQ(m.code, FILE_TRANSFER_REQUEST);
        EXPECT_EQ(m.destination, DBIF_HERE);
        EXPECT_EQ(m.source, DBIF_HERE);
        EXPECT_EQ(m.command, location == 1 ? 1 : 0);
        EXPECT_EQ(m.flags & 3, 3);
        EXPECT_EQ(m.length, 4 + 5 + 1);
        // Four bytes come before the name: the first is 8 for a read and 3 for a write, the other
        // three are 0. With the name and its terminator that gives the length of 10.
        const uint8_t want[] = {static_cast<uint8_t>(location == 1 ? 8 : 3), 0, 0, 0, 'A', '.', 'e', 'd', 'f', 0};
        EXPECT_EQ(std::memcmp(m.payload, want, sizeof want), 0);
    }
    unit_type = UNIT_TYPE_CONTROLLER;
}

TEST_F(SystemFiles, ADeviceInUseCannotBeHiddenButCanAlwaysBeShown)
{
    Db_putval(2, octl_generic_devlist_num);
    Db_puts("QZ2CC303_010x", octl_generic_devlist_id, 1);
    Db_puts("QZ2VS100_001x", octl_generic_devlist_id, 2);
    Db_puts("QZ2CC303_010x", octl_generic_device_id, 1);
    // Nodes count from 0 in this array and slots from 1. Slot 1 has the same id as list entry 1,
    // which makes that entry a device in use.
    pv::raw::octl_generic_file_idx(4) = 1;   // node 5 uses slot 1
    Show(SCN_09_0354);
    flds_per_page = 10;
    page_num = 1;
    Focus(0, 0, 1);
    // The function toggles the flag of the focused row. Entry 1 is in use and must stay shown,
    // while entry 2, which no node uses, becomes hidden.
    Put(PUF_Set_device_hide);
    EXPECT_EQ(Db_getval(octl_generic_devlist_show, 1), 1);
    Focus(0, 0, 2);
    Put(PUF_Set_device_hide);
    EXPECT_EQ(Db_getval(octl_generic_devlist_show, 2), 0);
    // Hidden while in use (bound elsewhere): it can be shown again.
    Db_putval(0, octl_generic_devlist_show, 1);
    Focus(0, 0, 1);
    Put(PUF_Set_device_hide);
    EXPECT_EQ(Db_getval(octl_generic_devlist_show, 1), 1);
    // Row r of the second page is list position 10 + r.
    page_num = 2;
    Db_putval(3, octl_generic_devlist_num);
    Focus(0, 0, 1);
    Put(PUF_Set_device_hide);
    EXPECT_EQ(Db_getval(octl_generic_devlist_show, 11), 0);
}

TEST_F(SystemFiles, AUserFileBelongsToTheSlotWhoseModelKeyStartsItsDeviceId)
{
    // Only this file should be listed: its id starts with the slot's key, and the _v2 after it
    // does not matter. late.udf has the tag too far into the file, other.udf has another device's
    // id, and dev.edf has the right id but the wrong extension.
    Write("good.udf", "<UDF_DEVICE_ID>QZ2CC303_010x_v2\n");
    Write("late.udf", std::string(101, ' ') + "<UDF_DEVICE_ID>QZ2CC303_010x\n");
    Write("other.udf", "<UDF_DEVICE_ID>QZ2VS100_001x\n");
    Write("dev.edf", "<UDF_DEVICE_ID>QZ2CC303_010x\n");
    Db_puts("QZ2CC303_010x", octl_generic_device_id, 1);
    List_udf_files_for_device(1, this_uconn, 0);
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(Listed(1), "good.udf");

    // Slot 0 leaves the list as it was.
    List_udf_files_for_device(0, this_uconn, 0);
    EXPECT_EQ(Count(), 1);

    // The refresh lists again only when asked or on a new screen.
    Show(SCN_09_0350);
    Mmi_refresh_screen();
    cur_dim[DK_DFILE] = 1;
    // Emptying the count makes a new listing visible: it stays 0 if the refresh skips the work and
    // goes back to 1 if the files are listed again.
    Db_putval(0, octl_dir_result_num, this_uconn);
    previous_screen = current_screen;   // a redraw of the same screen
    Refresh_udf_file_list();
    EXPECT_EQ(Count(), 0);
    // The request works once: the refresh clears it after listing, so later redraws do not read
    // the folder again.
    g_getUDF = 1;
    Refresh_udf_file_list();
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(g_getUDF, 0);
    // A new screen lists again.
    Db_putval(0, octl_dir_result_num, this_uconn);
    previous_screen = nullptr;
    Refresh_udf_file_list();
    EXPECT_EQ(Count(), 1);
}

TEST_F(SystemFiles, AUserFileChoiceStoresTheListedNameOrNone)
{
    List_device_files(0);
    cur_dim[DK_DFILE] = 1;
    struct Case {
        int32_t v;
        const char* stored;
    } cases[] = {{Entry_of("b.udf"), "b.udf"}, {0, "None"}, {Count() + 1, "None"}};
    for (const Case& c : cases) {
        Focus(0, 0, 1);
        Int_value(c.v);
        Put(PUF_Put_user_dir_value);
        char stored[32] = "";
        Db_gets(stored, octl_generic_userfile, 1);
        EXPECT_STREQ(stored, c.stored) << c.v;
        EXPECT_STREQ(mmi_filepath, c.stored) << c.v;
    }
}

}  // namespace
