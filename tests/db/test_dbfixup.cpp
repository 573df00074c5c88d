// The post-load fix-up: its guards, the conversions of old values, and a load of an old stream.
#include "db/startup/dbfixup.h"
#include "db/dbget.h"
#include "db/dbmem.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/startup/dbstartup.h"
#include "db/startup/dbstream.h"
#include "db/dbver.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"
#include "tests/db/store_support.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {
struct MESSAGE {
    int32_t key;
    std::string phrase;
    int32_t arg1, arg2;
};
// Kept at namespace scope because the message hook is a plain function with no fixture argument.
// SetUp empties it, so a test counts only the warnings raised by its own runs.
std::vector<MESSAGE> messages;
void Record_message(int32_t key, const char* phrase, int32_t arg1, int32_t arg2)
{
    // The phrase is copied into a std::string, so a recorded message stays readable whatever
    // happens to the caller's text after the call.
    messages.push_back({key, phrase, arg1, arg2});
}

// Each test pokes old values into the database, calls Run with the version the data is meant to
// come from, and reads the converted values back. Two things decide which conversions apply: the
// stream's version and load type, and the upgrade counter held in the database itself.
class DbFixup : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // The message list and the stream are shared by the whole program, so what an earlier test
        // left there has to be wiped before the next one starts.
        messages.clear();
        db_startup_services.fixup_message_box = Record_message;
        std::memset(&stream, 0, sizeof stream);
        stream.load_type = DB_LOAD_ALL;
        stream.version = DB_BUILD_VERSION;
        // With the counter at 5 the conversions guarded by it count as already done. Tests that
        // want one of them lower the counter themselves before calling Run, as with 0 for point
        // addresses or 4 for the last analog type step.
        pv::dbsy_upgrade_counter() = 5;
    }
    // Calls the fix-up directly without reading a stream, so the database holds exactly what the
    // test wrote. Fields other than version and load type, such as chain, keep their values from
    // one call to the next.
    void Run(int32_t version, int32_t load_type = DB_LOAD_ALL)
    {
        stream.version = version;
        stream.load_type = load_type;
        Db_post_load_fixup(&stream);
    }
    static DB_STREAM stream;
};
DB_STREAM DbFixup::stream;

// Wraps the in-place conversion so that a table row can compare a returned value; the caller's
// number is untouched.
uint16_t Convert(BDPT_KIND kind, uint16_t v)
{
    Bdpt_num_convert(kind, &v);
    return v;
}
}  // namespace

// An address that names no existing point must become 0, not a neighbouring point. Old board
// addresses are node * 100 + point, and the two valid rows give (point + 2) * 100 + node: 305
// becomes 703 and 302 becomes 403. Old device addresses pack point, node and module after a
// leading 1, so 13579 is point 3, node 57, module 9, and is repacked as 3957.
TEST_F(DbFixup, OldPointAddressesTakeTheCurrentNumbering)
{
    struct Case {
        BDPT_KIND kind;
        uint16_t old_value, new_value;
    } cases[] = {
        {BDPT_KIND_SI, 305, 703},      // node 3, board point 5
        {BDPT_KIND_OI, 309, 0},        // board point 9 does not exist
        {BDPT_KIND_VO, 302, 403},      // a "VO" board has two points ...
        {BDPT_KIND_VO, 303, 0},        // ... not three
        {BDPT_KIND_OI, 5, 0},          // node 0
        {BDPT_KIND_OI, 10000, 65500},
        {BDPT_KIND_OI, 65500, 65500},
        {BDPT_KIND_OI, 0, 0},
        {BDPT_KIND_OI, 13579, 3957},   // device point 3 of module 9 of node 57
        {BDPT_KIND_SI, 13579, 0},      // device point 3 is an "OI" point
        {BDPT_KIND_OI, 13570, 0},      // module 0
        {BDPT_KIND_SI, 40517, 49005},  // controller device point 17 of node 5
        {BDPT_KIND_SI, 40529, 0},      // device point 29
        {BDPT_KIND_OI, 50012, 65012},  // calculated point 12
        {BDPT_KIND_OI, 50096, 65096},
        {BDPT_KIND_OI, 50000, 0},
        {BDPT_KIND_OI, 50097, 0},
        {BDPT_KIND_RT, 1200, 12},      // node kinds: node = value / 100
        {BDPT_KIND_GN, 15000, 0},
        {BDPT_KIND_GN, 10000, 65500},
        {BDPT_KIND_RT, 0, 0},
    };
    // The kind is part of the input: 13579 converts as "OI" but gives 0 as "SI". For node kinds
    // the special value 10000 must be recognised before dividing by 100, or it would come out as
    // node 100 instead of 65500.
    for (const Case& c : cases)
        EXPECT_EQ(Convert(c.kind, c.old_value), c.new_value) << c.kind << " " << c.old_value;
    uint16_t v = 305;
    Bdpt_num_convert(Bdpt_kind_from_number(17), &v);   // no such kind: left alone
    EXPECT_EQ(v, 305);
}

// Type 44 and counter 0 are bait: version 2000 data in this state would be converted if a guard
// failed. Comparing the whole memory image also catches a stray write to a field that no other
// check reads.
TEST_F(DbFixup, LoadsThatNeedNoFixUpLeaveTheDatabaseAlone)
{
    pv::raw::anlg_value_type(0) = 44;
    pv::dbsy_upgrade_counter() = 0;
    const std::vector<uint8_t> before = Memory_image();
    DB_CHAIN_REC chain{};
    // A chain alone must stop the fix-up, even for a full load of an old version.
    stream.chain = &chain;
    Run(2000, DB_LOAD_ALL);
    // The chain is cleared so that the next three runs depend on their load type alone.
    stream.chain = nullptr;
    Run(2000, DB_LOAD_STAMPED);
    Run(2000, DB_LOAD_IMAGE);
    Run(2000, DB_LOAD_TRANSFER);
    EXPECT_EQ(Memory_image(), before);
    EXPECT_EQ(pv::anlg_value_type(0), 44);
    EXPECT_EQ(db_loaded_version, DB_BUILD_VERSION);
    // A file load does record the stream's version, unlike the four runs before it, after which
    // the loaded version still reads as the build's own.
    Run(2150, DB_LOAD_FILE);
    EXPECT_EQ(db_loaded_version, 2150);
}

// Both conditions must hold: a version of at most 2020 and a counter of 0. The first run fails on
// the counter, the second on the version, and the third meets both. Converting twice would be
// destructive, because 703 read as an old address means node 7, point 3.
TEST_F(DbFixup, OldAddressesAreConvertedOnceByUpgradeCounter)
{
    pv::raw::dbsy_anlg_si_bdpt_num(0) = 305;
    pv::raw::rf59_suction_bdpt(1, 3) = 40517;
    // The type stored beside this address selects how it is read. As a node address 1200 becomes
    // 12; as a board point it would be taken for node 12, point 0.
    pv::rfsg_float_on_type(2) = 2;             // a node: converted as a node address
    pv::rfsg_float_on_bdpt(2) = 1200;
    pv::raw::rtc_oi_recv_bdpt_config(44, 3) = 10000;
    pv::dbsy_upgrade_counter() = 1;
    Run(2020);
    EXPECT_EQ(pv::dbsy_anlg_si_bdpt_num(0), 305);
    pv::dbsy_upgrade_counter() = 0;
    Run(2021);
    EXPECT_EQ(pv::dbsy_anlg_si_bdpt_num(0), 305);
    Run(2020);
    EXPECT_EQ(pv::dbsy_anlg_si_bdpt_num(0), 703);
    EXPECT_EQ(pv::rf59_suction_bdpt(1, 3), 49005);
    EXPECT_EQ(pv::rfsg_float_on_bdpt(2), 12);
    EXPECT_EQ(pv::rtc_oi_recv_bdpt_config(44, 3), 65500);
    EXPECT_EQ(db_loaded_version, 2020);
}

// The steps run in sequence, each starting from the result of the one before, so an old type
// passes through every later renumbering. With version 2079 and counter 4, 44 goes to 46, 47, 49,
// 50 and finally 64. Version 2081 enters after the first +2, so 46 ends at 50. The 2140 and 2141
// rows share counter 4 and type 61 but only the first changes, which shows that the last step is
// bounded by version as well.
TEST_F(DbFixup, AnalogValueTypesFollowEveryRenumbering)
{
    struct Case {
        int32_t version;
        uint8_t counter, old_type, new_type;
    } cases[] = {
        {2079, 4, 44, 64},     // +2, +1, +2, +1, +14
        {2079, 5, 44, 50},     // the last step was done already
        {2081, 5, 46, 50},
        {2101, 5, 49, 50},
        {2140, 4, 61, 91},
        {2141, 4, 61, 61},
        {2033, 5, 43, 50},     // +1, then +2 and +2 and ... (44 -> 46 -> 47 -> 49 -> 50)
        {1999, 5, 6, 15},      // the translation tables by version range
        {2005, 5, 6, 1},
        {2029, 5, 36, 15},
        {2025, 5, 70, 72},     // no entry: left to the later steps
        {2025, 5, 200, 200},
        {2155, 5, 44, 44},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        SCOPED_TRACE(c.old_type);
        // Counter and type are set afresh for each case, so no row depends on what the previous
        // run left behind.
        pv::dbsy_upgrade_counter() = c.counter;
        pv::raw::anlg_value_type(9) = c.old_type;
        Run(c.version);
        EXPECT_EQ(pv::anlg_value_type(9), c.new_type);
    }
}

// Route flag i turns into selection 12 + i: flags 0 and 3 of the system route set 12 and 15, and
// flag 7 of the fire route sets 19 in its own column, 7. Entry 8 is a number and not a flag, so 5
// sets selection 4.
TEST_F(DbFixup, OldAlarmRoutingAndRetripsBecomeActions)
{
    pv::acfg_route_syst_pre2080(0) = 1;
    pv::acfg_route_syst_pre2080(3) = 1;
    pv::acfg_route_syst_pre2080(8) = 5;
    pv::acfg_route_fire_pre2080(7) = 1;
    pv::acfg_oab_retrip_enable_pre2080() = 1;
    pv::acfg_oab_retrip_count_pre2080() = 20;
    pv::acfg_oab_retrip_unit_pre2080() = 2;
    // The stored value 3 becomes 4 in several separate tables. High indexes are used so that a
    // loop ending too early would be noticed.
    pv::raw::acfg_enable(499) = 3;
    pv::raw::almg_generic_qz2(119, 149) = 3;
    pv::raw::alms_io_comm_error(BDPT_KIND_GN, 198) = 3;
    pv::alms_test_alarm() = 3;
    Run(2079);
    EXPECT_EQ(pv::acfg_action_sel(12, 0), 1);
    EXPECT_EQ(pv::acfg_action_sel(15, 0), 1);
    EXPECT_EQ(pv::acfg_action_sel(4, 0), 1);
    // Route flag 1 was never set, so its selection has to stay clear.
    EXPECT_EQ(pv::acfg_action_sel(13, 0), 0);
    EXPECT_EQ(pv::acfg_action_sel(19, 7), 1);
    EXPECT_EQ(pv::acfg_action_repeat_dly(), 998);   // 20 minutes, at most 998 seconds
    EXPECT_EQ(pv::acfg_action_stop(9), 4);
    EXPECT_EQ(pv::acfg_enable(499), 4);
    EXPECT_EQ(pv::almg_generic_qz2(119, 149), 4);
    EXPECT_EQ(pv::alms_io_comm_error(BDPT_KIND_GN, 198), 4);
    EXPECT_EQ(pv::alms_test_alarm(), 4);
}

// The stub makes class = lookup - 1, which lets the table choose classes directly: lookup 1 is
// class 0 and gives action 4, while lookup 13 is class 12 and gives action 1. Lookup 0 yields -1,
// meaning no class.
TEST_F(DbFixup, AlarmActionsFollowTheAlarmClassWhenTheAlarmsAreInstalled)
{
    db_startup_services.alarm_class_of = [](int32_t lookup) -> int32_t { return lookup == 0 ? -1 : lookup - 1; };
    const struct {
        uint8_t lookup;
        uint8_t action;
    } cases[] = {{1, 4}, {4, 3}, {12, 5}, {14, 6}, {18, 2}, {13, 1}, {29, 3}, {40, 1}};
    for (int32_t s = 0; s < 8; ++s)
        pv::raw::ptr::acfg_lookup()[s] = cases[s].lookup;   // stored numbers the fix-up reads
    // Action 2 is written beforehand so that an entry left alone can be told from one reset to
    // some default.
    pv::raw::acfg_action(8) = 2;
    pv::raw::ptr::acfg_lookup()[8] = 0;   // no alarm: the action stays
    Run(2079);
    for (int32_t s = 0; s < 8; ++s)
        EXPECT_EQ(pv::acfg_action(s), cases[s].action) << s;
    EXPECT_EQ(pv::acfg_action(8), 2);
}

// Languages are collected from the alarm, audit and user settings, in that order, after Italian
// and Chinese have been replaced. Once the limit is reached, further ones are not enabled.
TEST_F(DbFixup, ExtraLanguagesAreLimitedAndTheWarningShowsTheCount)
{
    pv::dbsy_upgrade_counter() = 3;
    mmi_lang = 0;
    // Six languages beyond English: Spanish and Italian (which becomes English) for alarms,
    // French and Chinese (whose audit flag moves to French) in the audit trail, Portuguese, German,
    // Dutch for users.
    pv::comm_alarm_language(0) = 1;
    pv::comm_alarm_language(1) = 7;
    pv::audt_lang_enabl(4) = 1;
    pv::audt_lang_enabl(5) = 1;
    pv::syst_auth_kr_lang(0) = 2;
    pv::syst_auth_kr_lang(1) = 3;
    // German is chosen by two users but counts once, so the total is six with English included.
    pv::syst_auth_kr_lang(2) = 3;
    pv::syst_auth_kr_lang(3) = 5;
    Run(2140);
    EXPECT_EQ(pv::comm_alarm_language(1), 0);
    EXPECT_EQ(pv::audt_lang_enabl(4), 0);
    EXPECT_EQ(pv::audt_lang_enabl(6), 1);
    // Taken in order: Spanish, Dutch (audit), French (audit), Portuguese; German is surplus.
    const uint8_t want[8] = {1, 1, 1, 0, 0, 1, 1, 0};
    for (int32_t l = 0; l < 8; ++l)
        EXPECT_EQ(pv::syst_lang_enabl(l), want[l]) << l;
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].key, '9');
    EXPECT_EQ(messages[0].phrase, "Warning_Enabled_Language_limit_ETC");
    // The first argument is the limit of five enabled languages, English included, and the second
    // is the number found in use.
    EXPECT_EQ(messages[0].arg1, 5);
    EXPECT_EQ(messages[0].arg2, 6);
}

// The menu language is held in two places, the running variable and the sram copy, and both must
// change. English and the one user's French stay below the limit, so no warning is raised.
TEST_F(DbFixup, AnItalianMenuLanguageBecomesEnglish)
{
    pv::dbsy_upgrade_counter() = 3;
    mmi_lang = 7;
    sram.language = 7;
    pv::syst_auth_kr_lang(5) = 6;
    Run(2100);
    EXPECT_EQ(mmi_lang, 0);
    EXPECT_EQ(sram.language, 0);
    const uint8_t want[8] = {1, 0, 0, 0, 0, 0, 1, 0};
    for (int32_t l = 0; l < 8; ++l)
        EXPECT_EQ(pv::syst_lang_enabl(l), want[l]) << l;
    EXPECT_TRUE(messages.empty());
    // Puts the global back to English, since SetUp in this fixture does not set it.
    mmi_lang = 0;
}

// The walk translates marker bytes after a record's first byte, which is kept as it is. In the
// first record 1 becomes 10, 2 becomes 132, 25 becomes 155 and 27 becomes 0xA5, while 26 keeps its
// value.
TEST_F(DbFixup, AuditRecordsGetTheNewMarkersUntilTheSecondEmptyRecord)
{
    pv::dbsy_upgrade_counter() = 3;
    const uint8_t rec0[11] = {'A', 1, 2, 25, 26, 27, 28, 29, 30, 31, 0};
    std::memcpy(pv::raw::audt_blocks(0), rec0, 11);
    // A record starting with 0xFF only has that byte cleared; its 1 and 2 stay untranslated. It
    // does not count as an empty record either, otherwise the walk would end at record 2 and
    // record 3 would keep its 1.
    const uint8_t rec1[11] = {0xFF, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    std::memcpy(pv::raw::audt_blocks(1), rec1, 11);
    const uint8_t rec2[11] = {0, 1, 'x'};   // the first empty record is still translated
    std::memcpy(pv::raw::audt_blocks(2), rec2, 11);
    const uint8_t rec3[11] = {'B', 1};
    std::memcpy(pv::raw::audt_blocks(3), rec3, 11);
    const uint8_t rec4[11] = {0, 1};        // the second ends the walk
    std::memcpy(pv::raw::audt_blocks(4), rec4, 11);
    const uint8_t rec5[11] = {'C', 1};
    std::memcpy(pv::raw::audt_blocks(5), rec5, 11);
    Run(2140);
    const uint8_t want0[11] = {'A', 10, 132, 155, 26, 0xA5, 0xA6, 0xA3, 0xA2, 0xA1, 0};
    EXPECT_EQ(std::memcmp(pv::audt_blocks(0), want0, 11), 0);
    const uint8_t want1[11] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    EXPECT_EQ(std::memcmp(pv::audt_blocks(1), want1, 11), 0);
    EXPECT_EQ(pv::audt_blocks(2)[1], 10);
    EXPECT_EQ(pv::audt_blocks(3)[1], 10);
    EXPECT_EQ(pv::audt_blocks(4)[1], 1);
    // Record 5 is not empty but lies beyond the end of the walk, so its marker stays at 1.
    EXPECT_EQ(pv::audt_blocks(5)[1], 1);
}

// Runs with the build's own version, so these steps cannot depend on the stream being old. Counts
// are compared with zero-based indexes: with 2 units, index 1 keeps its 60 and index 2 goes back
// to 20; with 29 zones, index 28 is the last one kept.
TEST_F(DbFixup, EveryStreamGetsDefaultsForUnusedUnitsAndZones)
{
    pv::hvac_num_of_ahu() = 2;
    pv::lite_num_of_zones() = 29;
    pv::hvht_gas_valve_min_open(1) = 60;
    pv::hvht_gas_valve_min_open(2) = 60;
    pv::lite_cntl_mthd(28) = 2;
    pv::lite_cntl_mthd(29) = 2;
    pv::rtc_si1_type_cfg(7) = 3;
    Run(DB_BUILD_VERSION);
    EXPECT_EQ(pv::hvht_gas_valve_min_open(1), 60);
    EXPECT_EQ(pv::hvht_gas_valve_min_open(2), 20);
    EXPECT_EQ(pv::lite_cntl_mthd(28), 2);
    EXPECT_NE(pv::lite_cntl_mthd(29), 2);
    EXPECT_EQ(pv::rtc_init_si1_type_cfg(7), 3);
    EXPECT_EQ(db_loaded_version, DB_BUILD_VERSION);
}

// Refrigerant numbers from 29 up move by one, so 29 becomes 30 and 30 becomes 31, while 28 stays.
// Each number must move only once, or 29 would end at 31.
TEST_F(DbFixup, ValueChangesOfTheVersionsBefore2080)
{
    pv::refr_refrigerant(0) = 29;
    pv::refr_refrigerant(1) = 28;
    pv::glob_leak_refrig_type(49) = 30;
    // Two racks get the sensor type that calls for the warning, yet a single message is expected.
    pv::rfcd_cntl_sensor_type(1) = 2;
    pv::rfcd_cntl_sensor_type(3) = 2;
    pv::mis_conv_dbunits(9) = 15;
    pv::rfcd_cond_style(4) = RFCD_COND_STYLE_WATER_COOLED;
    pv::raw::rfct_digital_oi_enab(4, 39) = 1;
    pv::syst_comm_timeout_std(BDPT_KIND_GN) = 30;
    Run(1999);
    EXPECT_EQ(pv::refr_refrigerant(0), 30);
    EXPECT_EQ(pv::refr_refrigerant(1), 28);
    EXPECT_EQ(pv::glob_leak_refrig_type(49), 31);
    EXPECT_EQ(pv::mis_conv_dbunits(9), 20);
    EXPECT_EQ(pv::rfcd_cond_style(4), RFCD_COND_STYLE_WATER_COOLED);       // only streams of 2040 and 2041
    EXPECT_EQ(pv::rfct_digital_oi_enab(4, 39), 0);
    EXPECT_EQ(pv::syst_comm_timeout_std(BDPT_KIND_GN), 600);
    // One warning for the racks whose condenser now needs a drop-leg sensor.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].phrase, "Condenser_config_warning");
    EXPECT_EQ(messages[0].key, '1');

    // Same style, second version: 1999 kept it, and 2041 must reset it to none.
    pv::rfcd_cond_style(4) = RFCD_COND_STYLE_WATER_COOLED;
    Run(2041);
    EXPECT_EQ(pv::rfcd_cond_style(4), RFCD_COND_STYLE_NONE);
}

// An input still assigned to a circuit whose option is off would keep its point occupied.
// Releasing it takes three changes: the circuit's reference goes to 0, the board address is marked
// free and the point's type becomes invalid.
TEST_F(DbFixup, AStreamBefore2074GivesBackTheCircuitsMonitorDefrostInputs)
{
    // Circuit 5 of group 2 holds on/off input 9 at a board address; its option is already off.
    constexpr int32_t POINT = 9;
    // The point is first registered as an "OI" point and then given its address, so there is a
    // real entry to release. Point numbers start at 1, hence POINT - 1 in the type table below.
    ASSERT_EQ(Db_point_entry_put(BDPT_NOT_CONFIGURED, BDPT_KIND_OI, POINT), DB_AOK);
    ASSERT_EQ(Db_putval(301, dbsy_digi_oi_bdpt_num, DB_IDX_POINT, POINT), DB_AOK);
    pv::raw::rfct_mon_defr_oi(1, 4) = POINT;
    pv::raw::rfct_mon_defr_oi_enab(1, 4) = 0;
    Run(2073);
    EXPECT_EQ(pv::rfct_mon_defr_oi(1, 4), 0);
    EXPECT_EQ(Db_getval(dbsy_digi_oi_bdpt_num, DB_IDX_POINT, POINT), BDPT_SLOT_FREE);
    EXPECT_EQ(pv::dbsy_nclass_ntype(1, POINT - 1), BDPT_KIND_INVALID);
}

// On a front end the first character of each text is the mark: a space when the revision equals
// its own, '*' when it differs. The default texts, with '?' in the second place, must pass through
// unchanged.
TEST_F(DbFixup, TheFrontEndMarksRevisionsThatDifferFromItsOwn)
{
    unit_type = UNIT_TYPE_FRONT_END;
    Db_putdefault(syst_pvcs_revision, DB_IDX_ALL);
    char own[33];
    // A copy is needed because the fix-up may edit the text in place, and a pointer would then
    // compare it with itself.
    std::memcpy(own, pv::syst_pvcs_revision(0), sizeof own);
    ASSERT_EQ(own[1], '?');
    // The front end's own defaults: nothing to compare.
    Run(DB_BUILD_VERSION);
    EXPECT_EQ(std::memcmp(pv::syst_pvcs_revision(0), own, sizeof own), 0);
    // The unit's texts: entry 1 as the front end's revision, entry 2 another one.
    const std::string rev(own + 17);
    std::snprintf(pv::syst_pvcs_revision(0), 33, " %s", rev.c_str());
    std::snprintf(pv::syst_pvcs_revision(1), 33, " X9.999 extra");
    // A transfer skips the database conversions, as an earlier test shows, but a front end still
    // compares revisions after it.
    Run(DB_BUILD_VERSION, DB_LOAD_TRANSFER);
    EXPECT_EQ(pv::syst_pvcs_revision(0)[0], ' ');
    EXPECT_EQ(std::string(pv::syst_pvcs_revision(0) + 1, rev.size()), rev);
    EXPECT_EQ(pv::syst_pvcs_revision(1)[0], '*');
    EXPECT_EQ(std::string(pv::syst_pvcs_revision(1) + 1, 6), "X9.999");
    EXPECT_EQ(pv::syst_pvcs_revision(1)[7], ' ');   // the place-holder after the first word
    unit_type = UNIT_TYPE_CONTROLLER;
}

// Here the loader has to call the fix-up through the installed hook. SetUp left the counter at 5,
// which would block the address conversion, and the stream carries no counter record, so the
// expected 703 also depends on the load setting it back.
TEST_F(DbFixup, AnOldStreamLoadedThroughTheLoaderIsFixedUp)
{
    Db_fixup_install();
    STREAM_REC addr{dbsy_anlg_si_bdpt_num, DB_INT, 0, {255}, std::vector<int32_t>(255, 65500), {}, {}};
    addr.nums[0] = 305;
    std::vector<uint8_t> stream_bytes = Write_records({addr});
    // The header's version word: 2020.
    stream_bytes[4] = 0;
    stream_bytes[5] = 0;
    // The version word is stored high byte first: 2020 is 7 * 256 + 228.
    stream_bytes[6] = 2020 >> 8;
    stream_bytes[7] = 2020 & 0xFF;
    ASSERT_EQ(Load_stream(stream_bytes, DB_LOAD_ALL), DB_STREAM_DONE);
    EXPECT_EQ(db_loaded_version, 2020);
    EXPECT_EQ(pv::dbsy_anlg_si_bdpt_num(0), 703);
}

TEST_F(DbFixup, ValueChangesOfTheVersionsFrom2000To2040)
{
    // Thirty zones keep indexes 0 and 1 in use; otherwise the defaults for unused zones would
    // overwrite the lighting values under test.
    pv::lite_num_of_zones() = 30;
    pv::lite_cntl_mthd(0) = 4;
    pv::lite_photo_type(0) = 2;
    pv::lite_cntl_mthd(1) = 5;
    pv::rfct_eepr_intgr_period() = 250;
    pv::rfcd_inv_proof_delay(2) = 3;
    // The order of the two leak steps matters: the zone has to be checked against monitor 16,
    // index 15, after the lowering from 20. Its zone 3, index 2, is off, so the circuit's zone is
    // cleared to 0.
    pv::raw::rfct_leak_monitor(1, 5) = 20;       // lowered to 16, whose zone 3 is not monitored
    pv::raw::rfct_leak_zone_monitor(1, 5) = 3;
    pv::raw::glob_leak_monitor_zone(15, 2) = 0;
    pv::raw::rfct_leak_monitor(1, 6) = 4;        // zone 2 of monitor 4 is monitored
    pv::raw::rfct_leak_zone_monitor(1, 6) = 2;
    pv::raw::glob_leak_monitor_zone(3, 1) = 1;
    // Point numbers start at 1, so point 3 takes its type from index 2. The override of 5 is
    // scaled in the same way and becomes 50.
    pv::mis_vo(0) = 3;                      // misc variable output 1 drives "VO" point 3 ...
    pv::raw::anlg_value_type(2) = 91;            // ... whose values are taken x 10
    pv::mis_vo_digi_override_vdc(0) = 5;
    pv::raw::dbsy_octl_gn_bdpt_num(6) = 12;      // generic node slot 7 is in use
    Run(2005);
    EXPECT_EQ(pv::lite_cntl_mthd(0), 1);
    EXPECT_EQ(pv::lite_cntl_mthd(1), 2);
    EXPECT_EQ(pv::rfct_eepr_intgr_period(), 60);
    EXPECT_EQ(pv::rfcd_inv_proof_delay(2), 5);
    EXPECT_EQ(pv::rfct_leak_monitor(1, 5), 16);
    EXPECT_EQ(pv::rfct_leak_zone_monitor(1, 5), 0);
    EXPECT_EQ(pv::rfct_leak_zone_monitor(1, 6), 2);
    EXPECT_EQ(pv::mis_vo_digi_override_vdc(0), 50);
    // A slot in use gets its alarm list filled with consecutive numbers, entry n holding n + 1.
    // Slot index 5 has no node and must stay at 0.
    EXPECT_EQ(pv::octl_generic_alarm_list(6, 0), 1);
    EXPECT_EQ(pv::octl_generic_alarm_list(6, 149), 150);
    EXPECT_EQ(pv::octl_generic_alarm_list(5, 149), 0);
}

// Each operator is renumbered in a single step from its old value: 107 becomes 108 and must not go
// on to 109, which is the new number of 108. Operator 101 has no new number and stays.
TEST_F(DbFixup, AnOldStreamRenumbersTheFormulasOncePerRun)
{
    Db_fixup_install();
    // A stream of version 2040 with formula numbering 2: calculated point 5 in use, point 6 not.
    constexpr int32_t POINTS = 96, LINES = 13, LINE_LEN = 8;
    STREAM_REC version{cal_formula_version, DB_BYTE, 0, {}, {2}, {}, {}};
    STREAM_REC units{cal_formula_units, DB_BYTE, 0, {POINTS}, std::vector<int32_t>(POINTS, 0), {}, {}};
    // A nonzero unit is what marks calculated point 5 as in use here.
    units.nums[4] = 3;
    STREAM_REC lines{cal_formula_line, DB_ARRAY, LINE_LEN, {POINTS, LINES}, {}, {},
                     std::vector<std::vector<uint8_t>>(POINTS * LINES, std::vector<uint8_t>(LINE_LEN, 0))};
    const uint8_t ops[] = {95, 107, 108, 101};
    for (int32_t line = 0; line < 4; ++line)
        lines.arrays[4 * LINES + line][0] = ops[line];
    // The unused point holds an operator that would change to 102, which proves it was skipped.
    lines.arrays[5 * LINES][0] = 95;
    std::vector<uint8_t> stream_bytes = Write_records({version, units, lines});
    // The header's version word: 2040, older than the renumbering of operators 107 and 108.
    stream_bytes[4] = 0;
    stream_bytes[5] = 0;
    stream_bytes[6] = 2040 >> 8;
    stream_bytes[7] = 2040 & 0xFF;
    ASSERT_EQ(Load_stream(stream_bytes, DB_LOAD_ALL), DB_STREAM_DONE);
    const uint8_t want[] = {102, 108, 109, 101};
    for (int32_t line = 0; line < 4; ++line)
        EXPECT_EQ(pv::cal_formula_line(4, line)[0], want[line]) << line;
    EXPECT_EQ(pv::cal_formula_line(5, 0)[0], 95);
    EXPECT_EQ(pv::cal_formula_version(), 4);
    // A later load in the same run leaves the formulas alone, though the stream sets the
    // numbering back.
    ASSERT_EQ(Load_stream(stream_bytes, DB_LOAD_ALL), DB_STREAM_DONE);
    // The version stays at the stream's 2, so what prevents a second conversion is not the stored
    // numbering but state kept for the run.
    EXPECT_EQ(pv::cal_formula_version(), 2);
    for (int32_t line = 0; line < 4; ++line)
        EXPECT_EQ(pv::cal_formula_line(4, line)[0], ops[line]) << line;
}
