// The device list: the built-in list and a list in the device directory, its errors, emergency
// files, sorting, the list's limit, and the build the start-up runs with its alarms.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "db/dbdevslot.h"
#include "flash/filetime.h"
#include "flash/textread.h"
#include "kernel/kvars.h"
#include "kernel/lang.h"
#include "kernel/text.h"
#include "nodes/devslot.h"
#include "Mmi/msgbox.h"
#include "Mmi/phrases.h"
#include "mmi_gen/mmi_ids.h"
#include "alarm/alarmtext.h"
#include "system/devlib.h"
#include "tests/system/devlib_test.h"

namespace {

// Tests of the device list and the start-up build around it. A test puts a list, emergency files
// or slot names in place, runs one reader or the whole build, then checks the database rows, the
// loaded slots, the console text and the file alarms. The row count octl_generic_devlist_num
// steers the flow: the build skips the list while the count is not 0, so a test that builds twice
// from a changed file sets it to 0 in between. Name_slot, Dev_load_device_file and the device_slot
// arrays count slots from 0, whereas database elements and Dev_slot_parm_name count them from 1.
class DevList : public DevLibTest {
protected:
    static int32_t Count() { return Db_getval(octl_generic_devlist_num); }
    static std::string Row(int32_t pnum, int32_t e)
    {
        // Zeroed, so that a read that stores nothing yields an empty string.
        char text[48] = {};
        Db_gets(text, pnum, e);
        return text;
    }
    // A list of layout 2 with the header lines and the rows given.
    static std::string Table(const std::string& rows, const std::string& langs = "<FOREIGN_LANGUAGES> 1, Ger,\n")
    {
        // The MODEL NAME line is the column heading. The reader expects a line between <START> and
        // the first row, and a table without one fails with DEVLIST_NO_TABLE_HEADER. With the
        // default langs, a row's info has two fields, English and German; an empty langs leaves
        // the language tag out altogether.
        return "A list.\n<VELMORA DEVICE LIB REVISION> 1.0\n" + langs +
               "<LST_FILE_LAYOUT_TYPE> 2\n<START>\nMODEL NAME CAT SUB VER FILE INFO\n" + rows + "<END>\n";
    }
    // The rows are out of order on purpose, and "charlie" is in lower case: a sort by byte value
    // would put it behind "EMX" and "ZED", a case-blind one puts it third. The version joins the
    // model to form the id (AAA_010x) and the name to form the shown name (Alpha-010x). The second
    // row has no German info.
    static constexpr const char* THREE = "AAA Alpha 1 0 010x a.edf Alpha,Alpha de,\n"
                                         "CCC charlie 2 0 010x c.edf Charlie,\n"
                                         "BBB Bravo 1 1 020x b.edf Bravo,Bravo de,\n";
};

TEST_F(DevList, TheBuiltInListSortedCaseBlindAndShown)
{
    ASSERT_EQ(Dev_read_device_list("device.lst"), DEVLIST_OK);
    ASSERT_EQ(Count(), 8);
    Dev_sort_device_list();
    // Compares each row with the one before it; equal names are allowed, so the test asks for
    // ascending order and not for distinct names.
    for (int32_t e = 2; e <= Count(); ++e)
        EXPECT_LE(Str_icmp(Row(octl_generic_devlist_name, e - 1).c_str(), Row(octl_generic_devlist_name, e).c_str()), 0);
    EXPECT_EQ(Row(octl_generic_devlist_name, 1), "Lennox-010x");
    EXPECT_EQ(Row(octl_generic_devlist_id, 1), "LENNOX_010x");
    EXPECT_EQ(Row(octl_generic_devlist_filename, 1), "lennox.edf");
    EXPECT_EQ(Db_getval(octl_generic_devlist_category, 1, 1), 8);
    EXPECT_EQ(Row(octl_generic_devlist_info, 1), "Rooftop unit controller");
    for (int32_t e = 1; e <= Count(); ++e)
        EXPECT_EQ(Db_getval(octl_generic_devlist_show, e), 1) << e;
    // Every archived description loads for each of its device ids.
    for (int32_t e = 1; e <= Count(); ++e) {
        const std::string id = Row(octl_generic_devlist_id, e), file = Row(octl_generic_devlist_filename, e);
        // Category element 1 is the category, element 2 the subcategory.
        Name_slot(2, id.c_str(), file.c_str(), Db_getval(octl_generic_devlist_category, e, 1),
                  Db_getval(octl_generic_devlist_category, e, 2));
        // The same slot serves every row. A slot marked as loaded is not read again, so without
        // this reset a load could return DEV_LOAD_OK with the previous row's description still in
        // place.
        device_slot_alarms[2].loaded = 0;
        EXPECT_EQ(Dev_load_device_file(2), DEV_LOAD_OK) << id;
        EXPECT_STREQ(device_slot[2].model_key, id.c_str());
    }
    EXPECT_EQ(Console().find("Bad"), std::string::npos);
    // The info in the current language where the list has it.
    Db_putval(0, octl_generic_devlist_num);
    // A row keeps a single info text, picked while the list is read, so the language has to be set
    // before the read.
    mmi_lang = LANG_GERMAN;
    ASSERT_EQ(Dev_read_device_list("device.lst"), DEVLIST_OK);
    // Row 7 is counted in the order the reader left, as no sort follows this second read. The
    // umlaut is the single byte E4.
    EXPECT_EQ(Row(octl_generic_devlist_info, 7), "Energiez\xE4hler - dreiphasig");
}

TEST_F(DevList, TheFamiliesTheBuiltInDescriptionsServe)
{
    const struct {
        const char* id;
        const char* file;
        int32_t category, sub;
    } devices[] = {{"LENNOX_010x", "lennox.edf", 8, 0}, {"LENNOX_020x", "lennox.edf", 8, 0},
                   {"QZD-102_010x", "qzd102.edf", 34, 0}, {"QZ4CC410_010x", "qz4cc410.edf", 1, 1}};
    // Entry k goes to slot k, so the checks below that take a slot number from 1 use k + 1: the
    // drive is entry 2 and slot 3.
    for (int32_t k = 0; k < 4; ++k) {
        Name_slot(k, devices[k].id, devices[k].file, devices[k].category, devices[k].sub);
        ASSERT_EQ(Dev_load_device_file(k), DEV_LOAD_OK) << devices[k].id;
    }
    // The rooftop unit: the HVAC commands' parameters in both issues.
    for (int32_t slot : {1, 2}) {
        EXPECT_EQ(Dev_is_lennox(slot), 1);
        const DEVICE_SLOT& s = device_slot[slot - 1];
        // The value is a row number: row 4 is the one named "Unit mode" in the next check.
        EXPECT_EQ(s.hvac_mode, 4);
        EXPECT_STREQ(Dev_slot_parm_name(slot, 4, false), "Unit mode");
        EXPECT_STREQ(Dev_slot_parm_name(slot, 5, false), "Fan mode");
        EXPECT_STREQ(Dev_slot_parm_name(slot, 85, false), "Set-back source");
        EXPECT_EQ(s.parm_count, 88);
    }
    EXPECT_EQ(Dev_is_lennox_010x(1), 1);
    EXPECT_EQ(Dev_is_lennox_020x(2), 1);
    // Both issues come from the same file, yet row 61 differs between them. This shows that the
    // load applied the block of the id asked for and not just the base description.
    EXPECT_STREQ(Dev_slot_parm_name(1, 61, false), "Night purge");
    EXPECT_STREQ(Dev_slot_parm_name(2, 61, false), "Dehumidify enable");
    // Index 5 is row 6, as rows count from 1 and the array from 0.
    EXPECT_EQ(device_slot[1].parm[5].def, 3) << "the second issue's own default";
    EXPECT_EQ(device_slot_alarms[0].alarm_count, 12);
    EXPECT_EQ(device_slot_alarms[1].alarm_count, 14);
    // The drive: its status word at row 287.
    EXPECT_EQ(Dev_is_qzd102(3), 1);
    // The tag yields a row number, which the name of row 287 then confirms.
    EXPECT_EQ(Dev_tag(&device_slot[2], DEV_TAG_DRIVE_STATUS_WORD), 287);
    EXPECT_STREQ(Dev_slot_parm_name(3, 287, false), "Status word");
    EXPECT_EQ(device_slot[2].parm_count, 290);
    // Four sections.
    EXPECT_EQ(device_slot[3].num_of_sections, 4);
    // The fourth section's case temperature is in row 5; the section argument counts from 1.
    EXPECT_EQ(Dev_case_temp(&device_slot[3], 4), 5);
    EXPECT_EQ(Dev_category(&device_slot[3], 1), 1);
    EXPECT_EQ(device_slot[3].booleanize.present, 1);
}

// The drive's and the pack controller's rows carry their unit in their unit column, never in
// their names: a page shows "Power" with "0.00" and "kW" beside it, not "Power kW 0.00".
TEST_F(DevList, TheDriveAndPackRowsNameNoUnit)
{
    const struct {
        const char* id;
        const char* file;
        int32_t category;
    } devices[] = {{"QZD-102_010x", "qzd102.edf", 34}, {"QZP220_010x", "qzp220.edf", 2}};
    const char* const unit_words[] = {"kW", "kWh", "V", "A", "Hz", "%", "rpm"};
    for (int32_t k = 0; k < 2; ++k) {
        Name_slot(k, devices[k].id, devices[k].file, devices[k].category, 0);
        ASSERT_EQ(Dev_load_device_file(k), DEV_LOAD_OK) << devices[k].id;
        const DEVICE_SLOT& s = device_slot[k];
        for (int32_t p = 1; p <= s.parm_count; ++p) {
            const std::string name = Dev_slot_parm_name(k + 1, p, false);
            // Takes the last word of the name. For a name without a blank, rfind gives npos, and
            // npos + 1 wraps to 0, so the whole name is compared: "Power" stays "Power", while
            // "Power kW" would give "kW" and fail.
            const std::string last = name.substr(name.rfind(' ') + 1);
            for (const char* unit : unit_words)
                EXPECT_NE(last, unit) << devices[k].file << " row " << p << " \"" << name << "\"";
        }
    }
    // The drive's power readout: "Power", in kW.
    constexpr int32_t POWER_ROW = 277, UNIT_KW = 9;
    EXPECT_STREQ(Dev_slot_parm_name(1, POWER_ROW, false), "Power");
    EXPECT_EQ(device_slot[0].parm[POWER_ROW - 1].unit_class, UNIT_KW);
}

TEST_F(DevList, ANewerListInTheDirectoryWinsAndEmergencyFilesJoinIt)
{
    Write("device.lst", Table(THREE));
    Write("extra.emf", "<EDF_FILE_LAYOUT_TYPE> 1\n<BASICINFO_SECTION_START>\n<MODEL> EMX\n<CATEGORY> 16\n"
                       "<SUBCATEGORY> 0\n<VERSION> 090x\n<BASICINFO_SECTION_END>\n");
    // Stops after the model, with no category, version or end tag. The build has to report this
    // file and still add the other two.
    Write("broken.emf", "<EDF_FILE_LAYOUT_TYPE> 1\n<BASICINFO_SECTION_START>\n<MODEL> BAD\n");
    Write("zed.emf", "<EDF_FILE_LAYOUT_TYPE> 1\n<BASICINFO_SECTION_START>\n<MODEL> ZED\n<CATEGORY> 1\n"
                     "<SUBCATEGORY> 0\n<VERSION> 010x\n<BASICINFO_SECTION_END>\n");
    // One call reads the list, adds the emergency files and sorts the result, which is why the
    // rows below are checked in name order.
    Dev_build_device_list();
    ASSERT_EQ(Count(), 5) << "three rows and two good emergency files";
    EXPECT_EQ(Row(octl_generic_devlist_name, 1), "Alpha-010x");
    EXPECT_EQ(Row(octl_generic_devlist_name, 2), "Bravo-020x");
    EXPECT_EQ(Row(octl_generic_devlist_name, 3), "charlie-010x");
    EXPECT_EQ(Row(octl_generic_devlist_info, 3), "Charlie");
    EXPECT_EQ(Row(octl_generic_devlist_name, 4), "EMX-090x");
    EXPECT_EQ(Row(octl_generic_devlist_info, 4), "Emergency");
    // An emergency file that adds a device is itself the description file of the new row.
    EXPECT_EQ(Row(octl_generic_devlist_filename, 4), "extra.emf");
    EXPECT_EQ(Db_getval(octl_generic_devlist_category, 4, 1), 16);
    EXPECT_NE(Console().find("Emergency file broken.emf not added"), std::string::npos);
    // The list's time is kept; an unchanged time keeps what the operator hid, a new one shows all.
    Db_putval(0, octl_generic_devlist_show, 2);
    // A count of 0 makes the next build read the list again; the file and its time are unchanged.
    Db_putval(0, octl_generic_devlist_num);
    Dev_build_device_list();
    EXPECT_EQ(Db_getval(octl_generic_devlist_show, 2), 0);
    Db_putval(0, octl_generic_devlist_num);
    // The rows are the same as before and just the file's time differs, so the time alone must
    // bring the hidden row back.
    Write("device.lst", Table(THREE), 1800000000);
    Dev_build_device_list();
    EXPECT_EQ(Db_getval(octl_generic_devlist_show, 2), 1);
    EXPECT_EQ(Db_getval(octl_generic_devlist_date), static_cast<int32_t>(File_time_unit("./device.lst")));
    // A list already in the database is not read again.
    Write("device.lst", Table("QQQ Quebec 1 0 010x q.edf Q,Q,\n"));
    // Had this list been read, the count would be 3: its one row and the two good emergency files.
    Dev_build_device_list();
    EXPECT_EQ(Count(), 5);
}

TEST_F(DevList, AnEmergencyFileOfAListedDeviceRenamesTheSlotThatHasIt)
{
    Write("device.lst", Table(THREE));
    // Model and version give the id AAA_010x, which the list's first row already has.
    Write("alpha.emf", "<EDF_FILE_LAYOUT_TYPE> 1\n<BASICINFO_SECTION_START>\n<MODEL> AAA\n<CATEGORY> 1\n"
                       "<SUBCATEGORY> 0\n<VERSION> 010x\n<BASICINFO_SECTION_END>\n");
    // Slot index 4 is database element 5, the one checked below. File, name and category all
    // differ from the list's row, so each change can be seen.
    Name_slot(4, "AAA_010x", "old.edf", 2, 1, "Old");
    ASSERT_EQ(Dev_read_device_list("device.lst"), DEVLIST_OK);
    Dev_add_emergency_files();
    // No row is added for a known id. The slot with that id takes the file, name and category of
    // the list's row: a.edf, not alpha.emf.
    EXPECT_EQ(Count(), 3);
    char text[20];
    Db_gets(text, octl_generic_filename, 5);
    EXPECT_STREQ(text, "a.edf");
    Db_gets(text, octl_generic_device_name, 5);
    EXPECT_STREQ(text, "Alpha-010x");
    EXPECT_EQ(Db_getval(octl_generic_category, 5, 1), 1);
}

TEST_F(DevList, ListErrorsAndTheirTexts)
{
    // The first cases spoil the header and the later ones a single column: a model of 9
    // characters, a name of 12, a category or subcategory of three digits, a row that ends before
    // its version, a file name of 15 characters.
    const struct {
        std::string text;
        int32_t result;
        const char* line;
    } cases[] = {
        {"<VELMORA DEVICE LIB REVISION> 1\n<LST_FILE_LAYOUT_TYPE> 2\n<START>\nh\n", DEVLIST_NO_END, "END"},
        {"<LST_FILE_LAYOUT_TYPE> 2\n<START>\nh\n<END>\n", DEVLIST_NO_REVISION_TAG, "VELMORA"},
        {"<VELMORA DEVICE LIB REVISION> 1234567\n<LST_FILE_LAYOUT_TYPE> 2\n<START>\nh\n<END>\n", DEVLIST_NO_REVISION,
         "LIBREV"},
        {"<VELMORA DEVICE LIB REVISION> 1\n<LST_FILE_LAYOUT_TYPE> 2\nh\n<END>\n", DEVLIST_NO_START, "START"},
        {"<VELMORA DEVICE LIB REVISION> 1\n<START>\nh\n<END>\n", DEVLIST_NO_LAYOUT, "LAYOUT"},
        {"<VELMORA DEVICE LIB REVISION> 1\n<LST_FILE_LAYOUT_TYPE> 3\n<START>\nh\n<END>\n", DEVLIST_BAD_LAYOUT,
         "UNSUPPORTED_LAYOUT"},
        {"<VELMORA DEVICE LIB REVISION> 1\n<FOREIGN_LANGUAGES> 1, Xyz,\n<LST_FILE_LAYOUT_TYPE> 2\n<START>\nh\n<END>\n",
         DEVLIST_BAD_LANGUAGES, "FOREIGN_LANGUAGES"},
        {"<VELMORA DEVICE LIB REVISION> 1\n<LST_FILE_LAYOUT_TYPE> 2\n<START>\n<END>\n", DEVLIST_NO_TABLE_HEADER,
         "TABLE_HEADER"},
        {Table("ABCDEFGHI Name 1 0 010x a.edf I,I,\n"), DEVLIST_BAD_MODEL, "MODEL"},
        {Table("AAA Twelve_chars 1 0 010x a.edf I,I,\n"), DEVLIST_BAD_NAME, "NAME"},
        {Table("AAA Name 123 0 010x a.edf I,I,\n"), DEVLIST_BAD_CATEGORY, "CATEGORY"},
        {Table("AAA Name 1 123 010x a.edf I,I,\n"), DEVLIST_BAD_SUBCATEGORY, "SUBCATEGORY"},
        {Table("AAA Name 1 0\n"), DEVLIST_BAD_VERSION, "VERSION"},
        {Table("AAA Name 1 0 010x toolongname.edf I,I,\n"), DEVLIST_BAD_FILENAME, "FILENAME"},
    };
    for (const auto& c : cases) {
        Db_putval(0, octl_generic_devlist_num);
        Write("device.lst", c.text);
        const int32_t r = Dev_read_device_list("device.lst");
        EXPECT_EQ(r, c.result) << c.line;
        // Console() hands over the collected text and empties it. Calling it here drops what the
        // read wrote, so the comparison below sees the report's line alone.
        Console();
        Dev_report_list_error(r);
        EXPECT_EQ(Console(), std::string("device.lst error - ") + c.line + "!\n");
    }
    // A number that is no list result still gives a complete line.
    Dev_report_list_error(99);
    EXPECT_EQ(Console(), "device.lst error - unknown!\n");
    EXPECT_EQ(Dev_read_device_list("../device.lst"), DEVLIST_UNREADABLE);
    // Rows read before an error stay.
    Db_putval(0, octl_generic_devlist_num);
    Write("device.lst", Table("AAA Name 1 0 010x a.edf I,I,\nBBB Twelve_chars 1 0 010x a.edf I,I,\n"));
    // The second row's name has 12 characters. The reader stops there, and the first row remains
    // counted.
    EXPECT_EQ(Dev_read_device_list("device.lst"), DEVLIST_BAD_NAME);
    EXPECT_EQ(Count(), 1);
}

TEST_F(DevList, InfoTextsByLanguageAndTheTaggedLayout)
{
    // Without a language tag the list has seven languages; an English text and seven empty
    // fields give the English text, an empty English field keeps the single blank.
    Write("device.lst", Table("AAA Name 1 0 010x a.edf English,,,,\nBBB Name 1 0 010x b.edf ,,,,\n", ""));
    ASSERT_EQ(Dev_read_device_list("device.lst"), DEVLIST_OK);
    EXPECT_EQ(Row(octl_generic_devlist_info, 1), "English");
    EXPECT_EQ(Row(octl_generic_devlist_info, 2), " ");
    // Layout 1.
    Db_putval(0, octl_generic_devlist_num);
    // In layout 1 each value follows its own tag and a device may run over several lines. The
    // second device has no <INFO>, so its text stays the single blank.
    Write("device.lst", "<VELMORA DEVICE LIB REVISION> 1\n<FOREIGN_LANGUAGES> 1, Ger,\n<LST_FILE_LAYOUT_TYPE> 1\n<START>\n"
                        "<MODEL> AAA <NAME> Alpha <CATEGORY> 1 <SUBCATEGORY> 0\n<VERSION> 010x <FILENAME> a.edf\n"
                        "<INFO> First,Erste,\n<MODEL> BBB <NAME> Bravo <CATEGORY> 2 <SUBCATEGORY> 0\n<VERSION> 030x\n"
                        "<FILENAME> b.edf\n<END>\n");
    ASSERT_EQ(Dev_read_device_list("device.lst"), DEVLIST_OK);
    ASSERT_EQ(Count(), 2);
    EXPECT_EQ(Row(octl_generic_devlist_id, 2), "BBB_030x");
    EXPECT_EQ(Row(octl_generic_devlist_info, 1), "First");
    EXPECT_EQ(Row(octl_generic_devlist_info, 2), " ");
    EXPECT_EQ(devlist_layout, 1);
}

TEST_F(DevList, TheListStopsAt800Entries)
{
    std::string rows;
    // The reader has a limit of its own, DEVLIST_FILE_ENTRIES, below the 800 of the whole list,
    // which keeps places free for emergency files. The 795 rows are enough to reach it.
    for (int k = 0; k < 795; ++k)
        rows += "M" + std::to_string(k) + " Name 1 0 010x a.edf I,I,\n";
    Write("device.lst", Table(rows));
    // All twelve ids are new, so each file asks for a place of its own. There have to be more
    // files than places left, or the "list full" message would not appear.
    for (int k = 0; k < 12; ++k)
        Write("e" + std::to_string(k) + ".emf", "<EDF_FILE_LAYOUT_TYPE> 1\n<BASICINFO_SECTION_START>\n<MODEL> E" +
                                                    std::to_string(k) + "\n<CATEGORY> 1\n<SUBCATEGORY> 0\n"
                                                                        "<VERSION> 010x\n<BASICINFO_SECTION_END>\n");
    ASSERT_EQ(Dev_read_device_list("device.lst"), DEVLIST_OK);
    EXPECT_EQ(Count(), DEVLIST_FILE_ENTRIES);
    Dev_add_emergency_files();
    EXPECT_EQ(Count(), DEVLIST_ENTRIES);
    EXPECT_NE(Console().find("Device list full (800 entries)"), std::string::npos);
}

TEST_F(DevList, EdfNamesOfAList)
{
    // The transfer buffer is both input and output: the list text goes in, and the file names
    // replace it. The added row names a.edf a second time.
    std::snprintf(file_xfer_buf, FILE_XFER_SIZE, "%s", Table(THREE + std::string("DDD D 1 0 010x a.edf x,\n")).c_str());
    char error[DEV_LIST_ERROR_TEXT_SIZE];
    // Four names from four rows and the extra file: the repeated a.edf counts once. The names keep
    // the order of their first appearance, with the extra one last.
    ASSERT_EQ(Dev_list_edf_names(error, "extra.edf"), 4);
    const char* p = file_xfer_buf;
    for (const char* name : {"a.edf", "c.edf", "b.edf", "extra.edf"}) {
        EXPECT_STREQ(p, name);
        // The names lie one behind the other, each with its terminating zero: "a.edf" takes 6
        // bytes, so the next name starts at offset 6. An empty string ends the series.
        p += std::strlen(p) + 1;
    }
    EXPECT_STREQ(p, "");
    std::snprintf(file_xfer_buf, FILE_XFER_SIZE, "%s", Table("A N 1 0 010x a.edf, x,\n").c_str());
    EXPECT_EQ(Dev_list_edf_names(error, ""), -1);
    EXPECT_STREQ(error, "Unexpected character (,) immediately after '.edf'");
    std::snprintf(file_xfer_buf, FILE_XFER_SIZE, "%s", Table("A N 1 0 010x .edf x,\n").c_str());
    EXPECT_EQ(Dev_list_edf_names(error, ""), -1);
    // rfind with position 0 can match at the start of the text alone, so this checks how the
    // message begins and leaves its remainder open.
    EXPECT_EQ(std::string(error).rfind("Invalid .edf filename length (4)", 0), 0u);
    std::snprintf(file_xfer_buf, FILE_XFER_SIZE, "no end");
    EXPECT_EQ(Dev_list_edf_names(error, ""), -1);
    EXPECT_STREQ(error, "<END> tag not found");
}

TEST_F(DevList, TheBuildLoadsTheUsedSlotsAndReportsWhatFailed)
{
    for (int32_t i = 1; i <= 12; ++i)
        Db_putval(1, alms_file_fail, i);
    Db_putval(1, syst_81_cpu_type);
    // Node 7 uses slot 1 (the first case controller); node 8 slot 2, whose file is missing.
    Name_slot(0, "QZ2CC303_010x", "qz2cc303.edf");
    Name_slot(1, "TST_010x", "missing.edf");
    // Index 6 is node 7, since raw indexes count from 0, but the value stored is a slot number
    // from 1.
    pv::raw::octl_generic_file_idx(6) = 1;
    pv::raw::octl_generic_file_idx(7) = 2;
    pv::raw::dbsy_octl_gn_bdpt_num(6) = 0;
    // The two entries are alarm numbers. The build keeps 3 and sets 11 to 0, as the description
    // loaded for this node has 10 alarms.
    pv::raw::octl_generic_alarm_list(6, 0) = 3;
    pv::raw::octl_generic_alarm_list(6, 1) = 11;   // above the device's 10 alarms
    Dev_build_device_list();
    EXPECT_EQ(dev_load_result[0], DEV_LOAD_OK);
    EXPECT_EQ(device_slot_alarms[0].loaded, 1);
    EXPECT_EQ(dev_load_result[1], DEV_LOAD_UNREADABLE);
    EXPECT_EQ(device_slot[1].valid, 0);
    EXPECT_EQ(pv::octl_generic_alarm_list(6, 0), 3);
    EXPECT_EQ(pv::octl_generic_alarm_list(6, 1), 0);
    // The counter of unfinished builds is back at 0 once a build has run to its end, even though
    // one slot failed to load.
    EXPECT_EQ(Db_getval(syst_file_err, 1), 0);
    // File alarms 1 and 2 belong to the slots of the same number, 11 to the list and 12 to a
    // blocked build.
    EXPECT_EQ(File_alarm(1), 0);
    EXPECT_EQ(File_alarm(2), 1) << "slot 2 failed";
    EXPECT_EQ(File_alarm(11), 0) << "the list was read";
    // The technician is told which file in use did not load, and any key closes the box.
    Messagebox_show(0, nullptr, "", "");
    // The box was closed just before, so the one found now comes from this call. It has to name
    // the missing file and not the one that loaded.
    Dev_show_load_failures();
    ASSERT_EQ(draw_messagebox, 1);
    EXPECT_NE(std::strstr(messagebox_text, "missing.edf"), nullptr) << messagebox_text;
    EXPECT_EQ(std::strstr(messagebox_text, "qz2cc303.edf"), nullptr) << messagebox_text;
    EXPECT_EQ(std::strncmp(messagebox_text, Alarm_phrase(FPH_Unable_to_load_file),
                           std::strlen(Alarm_phrase(FPH_Unable_to_load_file))), 0);
    EXPECT_STREQ(messagebox_caption, Phrase_text(FPH_Press_Anykey_to_Continue));
    EXPECT_EQ(messagebox_key_cb, &Messagebox_close_cb);
    Messagebox_show(0, nullptr, "", "");
    // Three builds that never finished block the next one and raise index 12.
    Db_putval(3, syst_file_err, 1);
    Dev_build_device_list();
    // The blocked build leaves the counter at 3, so later builds stay blocked until it is set
    // back, as happens below.
    EXPECT_EQ(Db_getval(syst_file_err, 1), 3);
    EXPECT_EQ(File_alarm(12), 1);
    Db_putval(0, syst_file_err, 1);
    Dev_build_device_list();
    EXPECT_EQ(File_alarm(12), 2) << "cleared";
}

TEST_F(DevList, AStartThatDoesNotReadTheListReportsNoListError)
{
    for (int32_t i = 1; i <= 12; ++i)
        Db_putval(1, alms_file_fail, i);
    Db_putval(1, syst_81_cpu_type);
    // The unit type is a global that outlasts the test, so the last line sets it back. The checks
    // in between are EXPECT and not ASSERT: a failed ASSERT would return early and skip that line.
    unit_type = UNIT_TYPE_FRONT_END;
    Name_slot(0, "QZ2CC303_010x", "qz2cc303.edf");
    pv::raw::octl_generic_file_idx(0) = 1;
    Dev_build_device_list();
    EXPECT_EQ(Count(), 0) << "the front end reads no list";
    EXPECT_EQ(device_slot_alarms[0].loaded, 1) << "its slots still load";
    // An empty list is no error here, because the build did not try to read one.
    EXPECT_EQ(File_alarm(11), 0);
    unit_type = UNIT_TYPE_CONTROLLER;
}

}  // namespace
