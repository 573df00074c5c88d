// Device description files and user files: a slot loaded from the built-in archive and from the
// device directory, the parser's rules and its errors, variants, and counts that would pass
// their arrays.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Mmi/altview.h"
#include "db/dbdevslot.h"
#include "flash/textread.h"
#include "kernel/kvars.h"
#include "kernel/lang.h"
#include "nodes/devslot.h"
#include "tests/system/devlib_test.h"

namespace {

class DevFiles : public DevLibTest {
protected:
    // Writes the description as `file` and loads slot 0 for the device id: the load's result.
    int32_t Load(const EDF_PARTS& parts, const char* id = "TST_010x", const char* file = "tst.edf")
    {
        Write(file, Edf(parts));
        Name_slot(0, id, file);
        return Dev_load_device_file(0);
    }
    static std::string Name(int32_t row, bool user = false) { return Dev_slot_parm_name(1, row, user); }
};

TEST_F(DevFiles, TheFirstCaseControllerLoadsFromTheArchive)
{
    Name_slot(0, "QZ2CC303_010x", "qz2cc303.edf", 1, 0, "QZ2CC-303US-010x");
    Db_puts("none", octl_generic_userfile, 1);
    alt_view_len = 0;
    ASSERT_EQ(Dev_load_device_file(0), DEV_LOAD_OK);
    EXPECT_NE(std::string(alt_view_buf, alt_view_len).find("Loading:qz2cc303.edf 0"), std::string::npos);
    const DEVICE_SLOT& s = device_slot[0];
    const DEVICE_SLOT_ALARMS& a = device_slot_alarms[0];
    EXPECT_EQ(a.loaded, 1);
    EXPECT_EQ(a.alarms_ready, 1);
    EXPECT_EQ(s.valid, 1);
    EXPECT_STREQ(s.model_key, "QZ2CC303_010x");
    EXPECT_STREQ(s.model_name, "QZ2CC-303US-010x");
    EXPECT_STREQ(s.file_name, "qz2cc303.edf");
    EXPECT_EQ(a.category, 1);
    EXPECT_EQ(s.parm_count, 33);
    EXPECT_EQ(a.alarm_count, 10);
    char rev[16] = {};
    Db_gets(rev, octl_generic_pvcs_rev, 1);
    EXPECT_STREQ(rev, "1.3");
    // The case temperature: 'F', exponent 1, class 3, 38.0.
    const uint16_t temp = Dev_case_temp(&s, 1);
    ASSERT_EQ(temp, 2);
    EXPECT_EQ(s.parm[temp - 1].type, 'F');
    EXPECT_EQ(s.parm[temp - 1].exp_code, 1);
    EXPECT_EQ(s.parm[temp - 1].unit_class, 3);
    EXPECT_EQ(s.parm[temp - 1].def, 380);
    EXPECT_EQ(s.num_of_sections, 1);
    EXPECT_EQ(s.status_char_list, 1);
    EXPECT_EQ(s.status_mlc_count, 7);
    EXPECT_EQ(s.status_mlc_codes[2], MLC_CLASS_DEFROST);
    EXPECT_NE(s.function[DEVF_MAIN_SWITCH], 0);
    EXPECT_NE(s.function[DEVF_DEFROST], 0);
    EXPECT_NE(s.function[DEVF_CLEANING], 0);
    EXPECT_EQ(s.langs[0], LANG_ENGLISH);
    EXPECT_EQ(s.langs[1], LANG_GERMAN);
    EXPECT_EQ(s.langs[2], LANG_NONE);
    EXPECT_EQ(Name(2), "Case temperature");
    EXPECT_STREQ(Dev_slot_alarm_text(1, 0, false), "High case temperature");
    EXPECT_STREQ(s.enums[0].name, "Ctrl status");
    // Keys ascend over the parameters, each with its row.
    for (int32_t k = 1; k < s.parm_count; ++k)
        EXPECT_LE(s.parm_key[k - 1], s.parm_key[k]);
    const int32_t row = s.parm_key_row[0];
    EXPECT_EQ(s.parm_key[0], (static_cast<uint32_t>(s.parm[row].pnum) << 16) + s.parm[row].remote);
    // The XML names are sorted by tag and each parameter knows its own.
    EXPECT_EQ(s.xml_count, 4);
    EXPECT_STREQ(s.xml[0].tag, "case_temp");
    EXPECT_EQ(s.parm[1].xml, 1);
    EXPECT_EQ(Console().find("Error"), std::string::npos);
}

TEST_F(DevFiles, GermanTextsWhereTheFileHasThemAndTheUserFileOverThem)
{
    Name_slot(0, "QZ2CC303_010x", "qz2cc303.edf");
    Db_puts("qz2cc303.udf", octl_generic_userfile, 1);
    mmi_lang = LANG_GERMAN;
    ASSERT_EQ(Dev_load_device_file(0), DEV_LOAD_OK);
    EXPECT_EQ(Name(4), "Einschaltpunkt");
    EXPECT_STREQ(Dev_group_text(1, 2), "Abtauung");
    // The user file's German names, defaults and alarm text; a name the file leaves empty keeps
    // the description's.
    EXPECT_EQ(Name(4, true), "Molkerei Ein");
    EXPECT_EQ(Name(27, true), "Alarmverz\xF6g. min");
    EXPECT_EQ(device_slot[0].parm[1].user_def, 360);
    EXPECT_EQ(device_slot[0].parm[1].def, 380);
    EXPECT_STREQ(Dev_slot_alarm_text(1, 0, true), "Molkerei zu warm");
    EXPECT_EQ(device_slot_alarms[0].user_alarm_level[0], 3);
    EXPECT_EQ(device_slot[0].parm[26].hide, 1);
    EXPECT_EQ(device_slot[0].parm[26].hide_base, 0);
    // The description logs the case temperature with code 1: the user file cannot change it.
    EXPECT_EQ(device_slot[0].parm[1].user_log, 1);
    // Back to English: a reload reads the English texts.
    mmi_lang = LANG_ENGLISH;
    Dev_load_node_devices();   // no node names slot 1: it stays stale
    EXPECT_EQ(device_slot_alarms[0].loaded, 0);
    Db_putval(1, octl_generic_file_idx, DB_IDX_POINT, 5);
    Dev_load_node_devices();
    EXPECT_EQ(device_slot_alarms[0].loaded, 1);
    EXPECT_EQ(Name(4), "Cut-in");
}

TEST_F(DevFiles, ANewerFileOnDiskWinsAndAnOlderOneDoesNot)
{
    EDF_PARTS p;
    p.model = "QZ2CC303";
    Write("qz2cc303.edf", Edf(p));
    Name_slot(0, "QZ2CC303_010x", "qz2cc303.edf");
    ASSERT_EQ(Dev_load_device_file(0), DEV_LOAD_OK);
    EXPECT_EQ(device_slot[0].parm_count, 3) << "the newer file in the device directory";
    const long year_2020 = 1577836800;
    Write("qz2cc303.edf", Edf(p), year_2020);
    device_slot_alarms[0].loaded = 0;
    ASSERT_EQ(Dev_load_device_file(0), DEV_LOAD_OK);
    EXPECT_EQ(device_slot[0].parm_count, 33) << "the archive's member is newer";
}

TEST_F(DevFiles, LoaderResultsAndAFailedLoadLeavesAnEmptySlot)
{
    EXPECT_EQ(Dev_load_device_file(10), DEV_LOAD_BAD_SLOT);
    EXPECT_EQ(Dev_load_device_file(-1), DEV_LOAD_BAD_SLOT);
    Name_slot(0, "TST_010x", "missing.edf");
    EXPECT_EQ(Dev_load_device_file(0), DEV_LOAD_UNREADABLE);
    EXPECT_NE(Console().find("Could not read file! missing"), std::string::npos);
    // A name with a directory part or a parent reads nothing, not even a file that is there.
    Write("tst.edf", Edf(EDF_PARTS{}));
    for (const char* name : {"../tst.edf", "sub/tst.edf", "./tst.edf", "&:edf.zip"}) {
        Name_slot(0, "TST_010x", name);
        EXPECT_EQ(Dev_load_device_file(0), DEV_LOAD_UNREADABLE) << name;
    }
    // Without the version tag: not a description.
    EDF_PARTS p;
    p.head = "Revision: 1\n";
    EXPECT_EQ(Load(p), DEV_LOAD_NOT_EDF);
    // A section error after part of the description was read leaves nothing of it in the slot.
    p = EDF_PARTS{};
    p.dyn = "<DYN_LIST_START>\n1,\n1, 0, Modes, 3, Off, 0,\n<DYN_LIST_END>\n";
    Console();
    EXPECT_EQ(Load(p), DEV_LOAD_UNREADABLE);
    EXPECT_NE(Console().find("Could not install text list info!"), std::string::npos);
    EXPECT_EQ(device_slot[0].parm_count, 0);
    EXPECT_EQ(device_slot[0].parm[0].def, 0);
    EXPECT_EQ(device_slot_alarms[0].alarm_count, 0);
    EXPECT_EQ(Name(1), "");
    // An id the description has neither as its base nor as a variant: 5, said by nobody.
    Console();
    EXPECT_EQ(Load(EDF_PARTS{}, "OTHER_010x"), DEV_LOAD_UNREADABLE);
    EXPECT_EQ(Console().find("Error processing"), std::string::npos);
    // A loaded slot is not read again.
    ASSERT_EQ(Load(EDF_PARTS{}), DEV_LOAD_OK);
    Write("tst.edf", "nothing");
    EXPECT_EQ(Dev_load_device_file(0), DEV_LOAD_OK);
}

TEST_F(DevFiles, ParameterRowsTheirTypesNamesAndRanges)
{
    EDF_PARTS p;
    p.parms = "<PARAMETER_SECTION_START>\n4,\n"
              "1, 3, 2, 0, 0, 10, 1, M, F, 38.0, -40.0, 100.0, 0, 7, R, Temperature, Temperatur,\n"
              "2, 0, 16, 1, -3, 11, 1, S, I, 1, 0, 3, 0, 9, W, Mode, ,\n"
              "3, 4, 0, 0, 0, 12, 1, S, F, -100.0, -200.0, 100.0, 0, 1, W, Cold, Kalt,\n"
              "4, 0, 0, 0, 0, 13, 1, S, F, 1234, 0, 9999, 15, 252, W, Raw, Roh,\n"
              "<PARAMETER_SECTION_END>\n";
    mmi_lang = LANG_GERMAN;
    ASSERT_EQ(Load(p), DEV_LOAD_OK);
    const DEVICE_PARM* r = device_slot[0].parm;
    EXPECT_EQ(r[0].exp_code, 1) << "'F' with exponent 7 gets code 1";
    EXPECT_EQ(r[1].exp_code, 0) << "other types have no exponent";
    EXPECT_EQ(r[1].flag4, 1);
    EXPECT_EQ(r[1].scaling, -3);
    EXPECT_EQ(r[1].group, 1);
    EXPECT_EQ(r[3].group, 16) << "the last group column, 15, is group 16: every group";
    EXPECT_EQ(r[2].def, -1480);
    EXPECT_EQ(r[3].def, 1234) << "exponent 252 in the row's own units is the raw value";
    EXPECT_EQ(Name(1), "Temperatur");
    EXPECT_EQ(Name(2), "Mode") << "an empty name keeps the English one";
    // Row 301 of layout 1.
    p.parms = "<PARAMETER_SECTION_START>\n1,\n301, 0, 0, 0, 0, 1, 1, S, I, 0, 0, 1, 0, 0, W, Far, Weit,\n"
              "<PARAMETER_SECTION_END>\n";
    Console();
    device_slot_alarms[0].loaded = 0;
    EXPECT_EQ(Load(p), DEV_LOAD_UNREADABLE);
    EXPECT_NE(Console().find("ERROR: more than 300 Rev params!"), std::string::npos);
    // Too many rows, a missing field, an FPN outside 1-700, a group column outside 0-15 (groups
    // 1 to 16), the largest number a field holds among them.
    const struct {
        const char* parms;
        const char* text;
    } bad[] = {
        {"301,\n", "Bad <PARAMETER_SECTION_START> row count (301)!"},
        {"1,\n0, 3, 2, 0, 0, 10, 1, M, F, 38.0, -40.0, 100.0, 0, 1, R, A, B,\n", "Bad param num (entry #1: 0)!"},
        {"1,\n701, 3, 2, 0, 0, 10, 1, M, F, 38.0, -40.0, 100.0, 0, 1, R, A, B,\n", "Bad param num (entry #1: 701)!"},
        {"1,\n1, 3, 2, 0, 0, 10, 1, M, F, 38.0, -40.0, 100.0, 16, 1, R, A, B,\n", "Bad group # (RPN 1)!"},
        {"1,\n1, 3, 2, 0, 0, 10, 1, M, F, 38.0, -40.0, 100.0, -1, 1, R, A, B,\n", "Bad group # (RPN 1)!"},
        {"1,\n1, 3, 2, 0, 0, 10, 1, M, F, 38.0, -40.0, 100.0, 2147483647, 1, R, A, B,\n", "Bad group # (RPN 1)!"},
        {"1,\n1, 3, 2, 0, 0, 10, 1, M, F, 38.0, -40.0, 100.0, 99999999999, 1, R, A, B,\n", "Bad group # (RPN 1)!"},
    };
    for (const auto& b : bad) {
        p.parms = std::string("<PARAMETER_SECTION_START>\n") + b.parms + "<PARAMETER_SECTION_END>\n";
        Console();
        device_slot_alarms[0].loaded = 0;
        EXPECT_EQ(Load(p), DEV_LOAD_UNREADABLE) << b.text;
        EXPECT_NE(Console().find(b.text), std::string::npos) << b.text;
    }
}

TEST_F(DevFiles, OverLongFieldsAreCutAtAWholeCharacter)
{
    EDF_PARTS p;
    // 19 letters, then a two-byte character: the name keeps 19 bytes.
    const std::string long_name = "Abcdefghijklmnopqrs\xE4\xB8\x80xyz";
    p.parms = "<PARAMETER_SECTION_START>\n1,\n1, 0, 0, 0, 0, 1, 1, S, I, 0, 0, 1, 0, 0, W, " + long_name +
              ", B,\n<PARAMETER_SECTION_END>\n";
    Write("tst.edf", "\xEF\xBB\xBF" + Edf(p));
    Name_slot(0, "TST_010x", "tst.edf");
    ASSERT_EQ(Dev_load_device_file(0), DEV_LOAD_OK);
    EXPECT_EQ(Name(1), "Abcdefghijklmnopqrs");
    EXPECT_NE(Console().find("LONG TEXT!: Abcdefghijklmnopqrs"), std::string::npos);
}

TEST_F(DevFiles, LanguagesAlarmsAndListsFromTheirSections)
{
    EDF_PARTS p;
    // Count 0: English only.
    p.langs = "<FOREIGN_LANGUAGES> 0,\n";
    p.parms = "<PARAMETER_SECTION_START>\n1,\n1, 0, 0, 0, 0, 1, 1, S, I, 0, 0, 1, 0, 0, W, One,\n"
              "<PARAMETER_SECTION_END>\n";
    p.groups = "<GROUPTEXT_SECTION_START>\n1,\n1, 0, Main,\n<GROUPTEXT_SECTION_END>\n";
    p.alarms = "<ALARM_SECTION_START>\n1,\n1, 2, Warm,\n<ALARM_SECTION_END>\n";
    p.dyn = "<DYN_LIST_START>\n1,\n7, 0, M, 1, Off, 0,\n<DYN_LIST_END>\n";
    ASSERT_EQ(Load(p), DEV_LOAD_OK);
    EXPECT_EQ(device_slot[0].langs[1], LANG_NONE);
    EXPECT_STREQ(device_slot[0].enums[6].name, "List 7") << "a one-character name";
    EXPECT_EQ(device_slot[0].dynlist_top, 7);
    // Count 2: English, German, French; a name that is no short name is refused.
    uint8_t langs[DEVICE_LANG_PLACES];
    const char two[] = "<FOREIGN_LANGUAGES> 2, Ger, Fre,\n";
    ASSERT_EQ(Install_language_info(langs, two, two + sizeof two - 1), 0);
    EXPECT_EQ(langs[1], LANG_GERMAN);
    EXPECT_EQ(langs[2], LANG_FRENCH);
    EXPECT_EQ(langs[3], LANG_NONE);
    const char bad[] = "<FOREIGN_LANGUAGES> 1, German,\n";
    EXPECT_EQ(Install_language_info(langs, bad, bad + sizeof bad - 1), DEV_SECTION_ERROR);
    EXPECT_NE(Console().find("(bad abbreviation: German)"), std::string::npos);
    const char few[] = "<FOREIGN_LANGUAGES> 3, Ger,\n";
    EXPECT_EQ(Install_language_info(langs, few, few + sizeof few - 1), DEV_SECTION_ERROR);
    const char none[] = "nothing";
    ASSERT_EQ(Install_language_info(langs, none, none + sizeof none - 1), 0);
    EXPECT_EQ(langs[6], LANG_CHINESE) << "the seven-language default";

    // 150 alarms, then the expanded marker with a total of 213.
    std::string alarms = "<ALARM_SECTION_START>\n150,\n";
    for (int a = 1; a <= 150; ++a)
        alarms += std::to_string(a) + ", 2, Alarm " + std::to_string(a) + ", Alarm,\n";
    alarms += "<ALARM_EXPANDED_SUPPORT> 213,\n";
    for (int a = 151; a <= 213; ++a)
        alarms += std::to_string(a) + ", 2, Late " + std::to_string(a) + ", Spät,\n";
    p = EDF_PARTS{};
    p.alarms = alarms + "<ALARM_SECTION_END>\n";
    device_slot_alarms[0].loaded = 0;
    ASSERT_EQ(Load(p), DEV_LOAD_OK);
    EXPECT_EQ(device_slot_alarms[0].alarm_count, 213);
    EXPECT_STREQ(Dev_slot_alarm_text(1, 212, false), "Late 213");
    // A total beyond the 500 alarms a slot holds is a section error.
    p.alarms = "<ALARM_SECTION_START>\n1,\n1, 2, A, B,\n<ALARM_EXPANDED_SUPPORT> 501,\n<ALARM_SECTION_END>\n";
    device_slot_alarms[0].loaded = 0;
    Console();
    EXPECT_EQ(Load(p), DEV_LOAD_UNREADABLE);
    EXPECT_NE(Console().find("Bad alarm count (501)!"), std::string::npos);
    // No XML section: no XML names, and the description loads.
    p = EDF_PARTS{};
    device_slot_alarms[0].loaded = 0;
    ASSERT_EQ(Load(p), DEV_LOAD_OK);
    EXPECT_EQ(device_slot[0].xml_count, 0);
}

TEST_F(DevFiles, DeviceSpecificValuesAndCountsThatWouldPassTheirArrays)
{
    EDF_PARTS p;
    std::string codes = "<0103_EVAP_STATUS_MLC_CODES> 150";
    for (int k = 0; k < 150; ++k)
        codes += " 2";
    p.specific = "<DEVICE_SPECIFIC_START>\n<0101_EVAP_MAX_CASES> 6\n<0105_EVAP_CASE_TEMP1> 1\n" + codes +
                 "\n<0003_SUMMARY_SET_LIST> 50 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 "
                 "26 27 28 29 30 31 32 33 34 35 36 37 38 39 40 41 42 43 44 45 46 47 48 49 50\n"
                 "<0169_EVAP_EEV_TYPE> 2 7\n<0011_SERVICE_PIN> 3\n<0129_EVAP_VIP_TEMP_ALM_HI1> 4 5 6 1 2\n"
                 "<9999_UNKNOWN> 4\n<0311_PACK_SETPOINT_TYPE> 2\n<DEVICE_SPECIFIC_END>\n";
    ASSERT_EQ(Load(p), DEV_LOAD_OK);
    const DEVICE_SLOT& s = device_slot[0];
    EXPECT_EQ(s.num_of_sections, 4) << "6 cases give 4";
    EXPECT_EQ(s.status_mlc_count, DEVICE_ENUM_VALUES) << "the count is the codes kept";
    EXPECT_EQ(s.summary_set.count, DEV_SUMMARY_ENTRIES);
    EXPECT_EQ(s.summary_set.parm[47], 48) << "the rest of the line is skipped";
    EXPECT_EQ(s.eev_type, 2);
    EXPECT_EQ(s.eev_type2, 7);
    EXPECT_EQ(s.service_pin, 3);
    EXPECT_EQ(s.vip_temp_alarm_hi[0].count, 4);
    EXPECT_EQ(s.vip_temp_alarm_hi[0].value[1], 6);
    EXPECT_EQ(s.vip_temp_alarm_hi[0].value[2], 1) << "the third value on is a row";
    EXPECT_EQ(s.pack_tag[DEV_TAG_PACK_SETPOINT_TYPE - DEV_PACK_TAG_FIRST], 2);

    // New counts beyond their arrays, and a base count of layout 2 beyond its rows, are refused.
    for (const char* tag : {"<1000_NEW_PARM_CNT> 301", "<1001_NEW_ALARM_CNT> 501", "<1002_NEW_GROUP_CNT> 17"}) {
        p.specific = std::string("<DEVICE_SPECIFIC_START>\n") + tag + "\n<DEVICE_SPECIFIC_END>\n";
        device_slot_alarms[0].loaded = 0;
        EXPECT_EQ(Load(p), DEV_LOAD_UNREADABLE) << tag;
    }
    p = EDF_PARTS{};
    p.specific = "<DEVICE_SPECIFIC_START>\n<1000_NEW_PARM_CNT> 2\n<DEVICE_SPECIFIC_END>\n";
    device_slot_alarms[0].loaded = 0;
    ASSERT_EQ(Load(p), DEV_LOAD_OK);
    EXPECT_EQ(device_slot[0].parm_count, 2);
    p = EDF_PARTS{};
    p.layout = 2;
    p.parms = "<PARAMETER_SECTION_START>\n1, 301, 1,\n1, 0, 0, 0, 0, 1, 1, S, I, 0, 0, 1, 0, 0, W, A, B,\n"
              "<PARAMETER_SECTION_END>\n";
    device_slot_alarms[0].loaded = 0;
    Console();
    EXPECT_EQ(Load(p), DEV_LOAD_UNREADABLE);
    EXPECT_NE(Console().find("base count"), std::string::npos);
}

TEST_F(DevFiles, ListItemsAndFunctionItemsBeyondTheirRecordsAreDropped)
{
    EDF_PARTS p;
    std::string items;
    for (int k = 0; k < 120; ++k)
        items += "I" + std::to_string(k) + ", " + std::to_string(k) + ", ";
    p.dyn = "<DYN_LIST_START>\n1,\n1, 0, Long, 120, " + items + "\n<DYN_LIST_END>\n";
    p.extra = "<SP_IO_FUNC2_SECTION_START>\n1, 2, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12,\n"
              "<SP_IO_FUNC2_SECTION_END>\n<SP_IO_FUNC1_SECTION_START>\n1,\n2, 3,\n<SP_IO_FUNC1_SECTION_END>\n";
    ASSERT_EQ(Load(p), DEV_LOAD_OK);
    const DEVICE_SLOT& s = device_slot[0];
    EXPECT_EQ(s.enums[0].count, DEVICE_ENUM_VALUES);
    EXPECT_EQ(s.enums[0].values[100], 100);
    char text[20];
    Dev_slot_drop_text(text, sizeof text, 1, 1, 100, false);
    EXPECT_STREQ(text, "I100");
    EXPECT_EQ(s.booleanize.present, 1);
    EXPECT_EQ(s.booleanize.count, DEVICE_BOOLEANIZE_ITEMS);
    EXPECT_EQ(s.booleanize.items[9], 10);
    EXPECT_EQ(s.booleanize.source, 1);
    EXPECT_EQ(s.parm[1].sp_offset_row, 3);
    EXPECT_EQ(s.sp_offset_count, 1);
}

TEST_F(DevFiles, VariantsTakeTheirOwnBlockRowsAndPlaces)
{
    // Layout 2: row 2 is absent in the second issue, row 4 only there, where it takes place 2.
    EDF_PARTS p;
    p.layout = 2;
    p.fpn2rpn = "<FPN2RPN_DIFFS_START>\n1,\nTST_020x, 1, 004002,\n<FPN2RPN_DIFFS_END>\n";
    p.parms = "<PARAMETER_SECTION_START>\n4, 3, 3,\n"
              "1, xxx, 0, 0, 0, 0, 1, 1, S, I, 1, 0, 9, 0, 0, W, One, Eins,\n"
              "2, x-x, 0, 0, 0, 0, 2, 1, S, I, 2, 0, 9, 0, 0, W, Two, Zwei,\n"
              "3, xxx, 0, 0, 0, 0, 3, 1, S, I, 3, 0, 9, 0, 0, W, Three, Drei,\n"
              "4, -x-, 0, 0, 0, 0, 4, 1, S, I, 4, 0, 9, 0, 0, W, Four, Vier,\n"
              "<PARAMETER_SECTION_END>\n";
    p.specific = "<DEVICE_SPECIFIC_START>\n<0105_EVAP_CASE_TEMP1> 3\n<DEVICE_SPECIFIC_END>\n";
    // The second issue has no block of its own; the third changes row 3's default.
    p.variants = "<EDF_DEVICE_ID> TST_020x\n<EDF_DEVICE_ID> TST_030x\n<BASE_MODIFICATIONS_START>\n<NO_GROUP_MOD>\n"
                 "<NO_XMLNAME_MOD>\n<NO_ALARM_MOD>\n<NO_DYNLIST_MOD>\n<NO_DEVICE_SPECIFIC_MOD>\n"
                 "<PARAMETER_SECTION_START>\n1,\n3, 0, 0, 0, 0, 3, 1, S, I, 33, 0, 99, 0, 0, W, Three, Drei,\n"
                 "<PARAMETER_SECTION_END>\n<BASE_MODIFICATIONS_END>\n";
    ASSERT_EQ(Load(p), DEV_LOAD_OK);
    const DEVICE_SLOT& s = device_slot[0];
    EXPECT_EQ(s.parm_count, 3);
    EXPECT_EQ(s.parm[1].def, 2) << "the base issue: rows 1 to 3 in order";
    EXPECT_EQ(s.parm[2].def, 3);
    EXPECT_EQ(Dev_case_temp(&s, 1), 3);

    device_slot_alarms[0].loaded = 0;
    ASSERT_EQ(Load(p, "TST_020x"), DEV_LOAD_OK);
    EXPECT_EQ(s.parm[1].def, 4) << "row 4 on place 2";
    EXPECT_EQ(s.parm[2].def, 3) << "no block of its own: not the next issue's";
    EXPECT_EQ(Name(2), "Four");

    device_slot_alarms[0].loaded = 0;
    alt_view_len = 0;
    ASSERT_EQ(Load(p, "TST_030x"), DEV_LOAD_OK);
    EXPECT_EQ(s.parm[1].def, 2) << "rows 1 to 3, row 4 absent";
    EXPECT_EQ(s.parm[2].def, 33);
    EXPECT_NE(std::string(alt_view_buf, alt_view_len).find("Read mod info for TST_030x"), std::string::npos);

    // A pair that takes a place twice.
    p.fpn2rpn = "<FPN2RPN_DIFFS_START>\n1,\nTST_020x, 2, 004002, 003002,\n<FPN2RPN_DIFFS_END>\n";
    device_slot_alarms[0].loaded = 0;
    Console();
    EXPECT_EQ(Load(p, "TST_020x"), DEV_LOAD_UNREADABLE);
    EXPECT_NE(Console().find("Bad fpn2rpn entry (#1, 003002)!"), std::string::npos);
}

TEST_F(DevFiles, AUserFileNeedsItsWholeDeviceIdAndALoadedSlot)
{
    const std::string udf = "<UDF_DEVICE_ID> TST_010x\n<UDF_FROM_EDF> tst.edf\n<UDF_FILE_LAYOUT_TYPE> 1\n"
                            "<FOREIGN_LANGUAGES> 1, Ger,\n<NO_GROUP_MOD>\n<PARAMETER_SECTION_START>\n2,\n"
                            "1, 1, 40.0, Mine, Meine,\n3, 6, 3.0, , ,\n<PARAMETER_SECTION_END>\n<NO_ALARM_MOD>\n"
                            "<NO_DYNLIST_MOD>\n<UDF_EOF>\n";
    Write("tst.udf", udf);
    // Not loaded: nothing is read into the slot.
    Name_slot(0, "TST_010x", "tst.edf");
    EXPECT_EQ(Dev_read_udf(0, "tst.udf"), DEV_UDF_UNUSABLE);
    ASSERT_EQ(Load(EDF_PARTS{}), DEV_LOAD_OK);
    ASSERT_EQ(Dev_read_udf(0, "tst.udf"), DEV_UDF_OK);
    const DEVICE_PARM* r = device_slot[0].parm;
    EXPECT_EQ(r[0].user_def, 400);
    EXPECT_EQ(r[0].hide, 1);
    // Row 3: the description hides it and logs it with code 2: the user may not show it but may
    // change the log code (bit 0 of the description's is clear).
    EXPECT_EQ(r[2].hide, 1);
    EXPECT_EQ(r[2].user_log, 3);
    EXPECT_EQ(r[2].user_def, 435) << "3.0 bar in its own units";
    EXPECT_EQ(Name(1, true), "Mine");
    EXPECT_EQ(Name(3, true), "Pressure");
    // "None" in any case: no user file.
    EXPECT_EQ(Dev_read_udf(0, "None"), DEV_UDF_OK);
    // An id that only begins like the slot's is not the slot's.
    Name_slot(0, "TST_010", "tst.edf");
    EXPECT_EQ(Dev_read_udf(0, "tst.udf"), DEV_UDF_UNUSABLE);
    // A user file that fails half-way leaves the description's values in the user copy.
    Name_slot(0, "TST_010x", "tst.edf");
    Write("bad.udf", "<UDF_DEVICE_ID> TST_010x\n<UDF_FROM_EDF> tst.edf\n<UDF_FILE_LAYOUT_TYPE> 1\n"
                     "<FOREIGN_LANGUAGES> 1, Ger,\n<NO_GROUP_MOD>\n"
                     "<PARAMETER_SECTION_START>\n2,\n1, 1, 41.0, Mine, Meine,\n999, 1, 1,\n"
                     "<PARAMETER_SECTION_END>\n<UDF_EOF>\n");
    EXPECT_EQ(Dev_read_udf(0, "bad.udf"), DEV_UDF_NOT_INSTALLED);
    EXPECT_EQ(r[0].user_def, r[0].def);
    EXPECT_EQ(Name(1, true), "Temperature");
    // The header of a user file.
    char id[14], edf[13];
    EXPECT_STREQ(Dev_read_udf_header(id, edf, "tst.udf"), "TST_010x");
    EXPECT_STREQ(edf, "tst.edf");
    EXPECT_STREQ(Dev_read_udf_header(id, edf, "gone.udf"), "");
}

TEST_F(DevFiles, ProgressLineAndErrorTexts)
{
    Dev_progress("Reading device file...", "qz2cc303");
    Dev_report_error("Could not read file!", "qz2cc303");
    EXPECT_EQ(Console(), "Could not read file! qz2cc303\n");
    Dev_report_error(nullptr, nullptr);
    EXPECT_EQ(Console(), "");
    EXPECT_EQ(Dev_fail("Could not install group info!"), DEV_SECTION_ERROR);
    EXPECT_EQ(Console(), "Could not install group info!\n");
}

TEST_F(DevFiles, FieldsNumbersAndKeys)
{
    char f[8];
    const char text[] = "  ab c ,x,";
    const char* p = Dev_next_field(f, text, text + sizeof text - 1, 7);
    EXPECT_STREQ(f, "ab c ");
    p = Dev_next_field(f, p, text + sizeof text - 1, 7);
    EXPECT_STREQ(f, "x");
    EXPECT_EQ(Dev_next_field(f, p, text + sizeof text - 1, 7), nullptr) << "no comma before the end";
    const char open[] = "abc";
    EXPECT_EQ(Dev_next_field(f, open, open + 3, 7), nullptr);
    // The FPN map of the last description (layout 1: identity).
    ASSERT_EQ(Load(EDF_PARTS{}), DEV_LOAD_OK);
    EXPECT_EQ(Dev_fpn_to_rpn("12"), 12);
    EXPECT_EQ(Dev_fpn_to_rpn("701"), 0);
    EXPECT_EQ(Dev_fpn_to_rpn("0"), 0);
    int16_t list[3] = {5, 0, 800};
    Dev_map_fpn_list(list, 3);
    EXPECT_EQ(list[0], 5);
    EXPECT_EQ(list[2], 0);
    // Keys sorted ascending with their rows, as unsigned numbers.
    DEVICE_SLOT& s = device_slot[1];
    const uint32_t keys[] = {0x80000000u, 5, 0x00010002u, 1};
    for (int k = 0; k < 4; ++k) {
        s.parm_key[k] = keys[k];
        s.parm_key_row[k] = static_cast<uint16_t>(k);
    }
    Dev_sort_parm_keys(1, 4);
    EXPECT_EQ(s.parm_key[0], 1u);
    EXPECT_EQ(s.parm_key_row[0], 3);
    EXPECT_EQ(s.parm_key[3], 0x80000000u);
    EXPECT_EQ(s.parm_key_row[3], 0);
    Dev_sort_parm_keys(1, 5000);   // bounded by the array
}

TEST_F(DevFiles, CaseDetailTagsFillTheSlot)
{
    // The tags the front end's case detail reads: maximum defrost rows, the write target type
    // and a VIP low temperature alarm list (alarm number, limit row, delay row).
    EDF_PARTS p;
    p.specific = "<DEVICE_SPECIFIC_START>\n<0149_EVAP_MAX_DEFROST1> 2\n<0152_EVAP_MAX_DEFROST4> 3\n"
                 "<0171_EVAP_WR_TARGET_TYPE> 5\n<0133_EVAP_VIP_TEMP_ALM_LO1> 5 9 0 1 0 2\n"
                 "<0136_EVAP_VIP_TEMP_ALM_LO4> 3 7 0 3\n<DEVICE_SPECIFIC_END>\n";
    ASSERT_EQ(Load(p), DEV_LOAD_OK);
    const DEVICE_SLOT& s = device_slot[0];
    EXPECT_EQ(s.max_defrost[0], 2);
    EXPECT_EQ(s.max_defrost[3], 3);
    EXPECT_EQ(s.wr_target_type, 5);
    EXPECT_EQ(s.vip_temp_alarm_lo[0].count, 5);
    EXPECT_EQ(s.vip_temp_alarm_lo[0].value[0], 9);
    EXPECT_EQ(s.vip_temp_alarm_lo[0].value[2], 1);
    EXPECT_EQ(s.vip_temp_alarm_lo[0].value[4], 2);
    EXPECT_EQ(s.vip_temp_alarm_lo[3].value[2], 3);
}

}  // namespace
