// The alarm texts, searches, configuration list and report lines, with the MMI's real phrase and
// list tables installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>

#include "alarm/alarmcfg.h"
#include "alarm/alarmchan.h"
#include "alarm/alarmcheck.h"
#include "alarm/alarmdefdb.h"
#include "alarm/alarmdetail.h"
#include "alarm/alarmlog.h"
#include "db/ioname.h"
#include "db/dbput.h"
#include "alarm/alarmout.h"
#include "alarm/alarmtext.h"
#include "alarm/alarmtext_int.h"
#include "db/changes/chg_alarm.h"
#include "db/dbdevslot.h"
#include "db/dbphrase.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/dbtypes.h"
#include "db/dbver.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "kernel/datetime.h"
#include "kernel/kvars.h"
#include "kernel/text.h"
#include "tests/alarm/alarm_test.h"
#include "tests/support/db_fixture.h"
#include "tests/support/mmi_phrases.h"

namespace {

// Names of this definition come from the device slot tables at run time, so the name tests have to
// fill those tables first; see GenericDeviceAlarmNameAndItsFixedTexts.
constexpr ALARM_DEF_NUM DEF_GENERIC = ALARM_DEF_GENERIC;
constexpr ALARM_DEF_NUM DEF_HIGH_CASE = ALARM_DEF_59X_HI_CASE_TEMP;   // 59X high case temperature, slot alarm of kind 4

// Base fixture for the text, search and report tests. Its helpers write the log and the
// configuration slots directly through the raw accessors, without running the alarm engine, so a
// test decides exactly which definition, indexes and status a text is made from. A typical test
// calls Slot() first and then Entry() with that slot's number, because the log entry refers to its
// slot by index.
class AlarmText : public QzDbTest {
protected:
    void SetUp() override
    {
        // The base fixture runs first and the phrases are installed on top of the database it
        // prepares.
        QzDbTest::SetUp();
        Qz_install_phrases();
    }

    // Writes log entry e and makes it the newest.
    void Entry(int32_t e, ALARM_DEF_NUM def, int32_t a1, int32_t a2, int32_t slot, int32_t status = 1)
    {
        // A definition that Alarm_def() does not know is still logged as given; the class then
        // falls back to ALARM_CLASS_CASE_NODE so that the entry has a defined class.
        pv::raw::alog_lookup(e) = def;
        const ALARM_DEF* d = Alarm_def(def);
        pv::raw::alog_class(e) = d ? d->alarm_class : ALARM_CLASS_CASE_NODE;
        // Both indexes are stored as single bytes, so a value above 255 would wrap. They hold the
        // 1-based numbers of the object, such as 12 for the node whose values sit at index 11.
        pv::raw::alog_arg1(e) = static_cast<uint8_t>(a1);
        pv::raw::alog_arg2(e) = static_cast<uint8_t>(a2);
        pv::raw::alog_config_index(e) = static_cast<uint16_t>(slot);
        pv::raw::alog_status(e) = static_cast<uint8_t>(status);
        pv::raw::alog_acknowledge(e) = 0;
        // The cursor names the place after the newest entry and wraps at ALARM_LOG_SIZE, so
        // setting it to e + 1 is what makes e the newest, whatever was written before.
        pv::alog_cursor() = static_cast<uint16_t>((e + 1) % ALARM_LOG_SIZE);
        // The count grows but does not shrink. After Entry(30) and then Entry(15) the cursor is 16
        // while the count stays 31, so the higher entries still belong to the log.
        if (pv::alog_count() < e + 1)
            pv::alog_count() = static_cast<uint16_t>(e + 1);
    }
    // Fills slot s as an enabled alarm on one point. The setpoint is in tenths of the stored unit,
    // so 300 is 30.0 psi. The delay fields are not touched; a test that needs a delay sets
    // acfg_time_count and acfg_time_unit itself.
    void Slot(int32_t s, ALARM_DEF_NUM def, BDPT_KIND kind, int32_t point, int32_t setpoint = 0)
    {
        pv::raw::acfg_lookup(s) = def;
        pv::raw::acfg_node_type(s) = kind;
        pv::raw::acfg_bpindex(s) = static_cast<uint8_t>(point);
        pv::raw::acfg_setpoint(s) = static_cast<int16_t>(setpoint);
        pv::raw::acfg_enable(s) = 2;
    }
    // Looks a phrase up by its table name and returns the English text, language 0, whatever
    // language is current.
    std::string Phrase(const char* name) { return Db_phrase_text_lang(Db_phrase_id_of_name(name), 0); }
};

// Builds a time stamp from calendar parts. The year is split as the record wants it, 2011 giving
// century 20 and year 11, and the seconds stay 0 from the zeroed record.
uint32_t Seconds(int year, int month, int day, int hour, int minute)
{
    DATE_TIME dt{};
    dt.year = static_cast<uint8_t>(year % 100);
    dt.century = static_cast<uint8_t>(year / 100);
    dt.month = static_cast<uint8_t>(month);
    dt.day = static_cast<uint8_t>(day);
    dt.hour = static_cast<uint8_t>(hour);
    dt.minute = static_cast<uint8_t>(minute);
    // The weekday is a fixed value and is not worked out from the date; the texts checked with
    // these stamps hold no weekday.
    dt.weekday = 1;
    return Time_to_seconds(&dt);
}

// ---- Vocabulary ------------------------------------------------------------------------------

TEST_F(AlarmText, PhrasesAndListsTheTextsUseExist)
{
    // An id of 0 means that no phrase was found, so this loop catches an enum value added without
    // a table entry.
    for (int32_t p = 0; p < ALARM_PHRASE_COUNT; ++p)
        EXPECT_NE(Alarm_phrase_id(static_cast<ALARM_PHRASE>(p)), 0u) << p;
    // The constants are compiled in while the table is looked up by name. Comparing the two
    // catches a phrase table whose numbering has shifted against the code.
    EXPECT_EQ(static_cast<uint32_t>(ALARM_PHRASE_STAT), Db_phrase_id_of_name("Stat"));
    EXPECT_EQ(Alarm_phrase_id(AP_Notify_Unit), static_cast<uint32_t>(ALARM_PHRASE_UNIT));
    // The leading blank belongs to the phrase; a line that puts it after a name needs no separator
    // of its own.
    EXPECT_STREQ(Alarm_phrase(ALARM_PHRASE_UNIT), " Unit");
    EXPECT_EQ(Alarm_phrase_id(AP_Alarm_Report_Heading), static_cast<uint32_t>(ALARM_PHRASE_REPORT_HEADING));
    // The English texts the alarm lines are made of, and the nine that are not the name.
    EXPECT_EQ(Phrase("Alarm_if_above"), "Alarm if above");
    EXPECT_EQ(Phrase("Exhaust_Fan"), "Exhaust Fans");
    EXPECT_EQ(Phrase("Unable_to_load_file"), "Unable to load file -");
    EXPECT_EQ(Phrase("QZ2_SC817_Unit"), "QZ2-SC817 Unit");
    EXPECT_EQ(Phrase("kwh"), "kWh");
    // Every definition has its name (reserved rows blank), and the other lists are complete.
    for (int32_t def = 0; def < ALARM_DEF_COUNT; ++def)
        EXPECT_NE(Db_list_entry_phrase(LIST_ALARM_TYPE, def), 0u) << def;
    // One known entry from each list pins its numbering: a row inserted or lost higher up would
    // move these texts to another index.
    EXPECT_STREQ(Alarm_list_phrase(LIST_ALARM_TYPE, 1), "High case temp");
    EXPECT_STREQ(Alarm_list_phrase(LIST_ALARM_INFO, 18), "E-Mail sent");
    EXPECT_STREQ(Alarm_list_phrase(LIST_ALT_DEFROST_NAME, 6), "Refr. in");
    EXPECT_STREQ(Alarm_list_phrase(LIST_NODE_TYPE_ABBREV, 16), "GN");
    EXPECT_STREQ(Alarm_list_phrase(LIST_ALARM_ACTION, 5), "<Delete>");
    EXPECT_STREQ(Alarm_list_phrase(LIST_UNITS, 24), "RPM");
}

TEST_F(AlarmText, TimeAndDateTexts)
{
    char t[32];
    // Format 1 is the 24-hour clock, padded with two blanks to the seven characters of the 12-hour
    // form, so a column after the time stays in place.
    EXPECT_STREQ(Alarm_time_text(t, sizeof t, Seconds(2011, 12, 25, 13, 5), 1), "13:05  ");
    EXPECT_STREQ(Alarm_time_text(t, sizeof t, Seconds(2011, 12, 25, 13, 5), 0), "01:05PM");
    // Midnight is hour 0 and has to read 12 on the 12-hour clock, not 00.
    EXPECT_STREQ(Alarm_time_text(t, sizeof t, Seconds(2011, 12, 25, 0, 0), 0), "12:00AM");
    // Format 2 puts the day first; 0 and 1 both put the month first. The 25th makes a swapped day
    // and month show at once.
    EXPECT_STREQ(Alarm_date_text(t, sizeof t, Seconds(2011, 12, 25, 13, 5), 2), "25/12/11");
    EXPECT_STREQ(Alarm_date_text(t, sizeof t, Seconds(2011, 12, 25, 13, 5), 0), "12/25/11");
    EXPECT_STREQ(Alarm_date_text(t, sizeof t, Seconds(2011, 12, 25, 13, 5), 1), "12/25/11");
}

TEST_F(AlarmText, GenericDeviceAlarmNameAndItsFixedTexts)
{
    char t[64];
    // A marker value for the current language. The calls below pass language 0 and leave through
    // several different exits, and alm_lang must be 3 again after them.
    alm_lang = 3;
    // The first index, the node number, is 1-based, so 0 names no node and gives the fixed text
    // "err bpidx".
    Entry(5, DEF_GENERIC, 0, 1, ALARM_CONFIG_NONE);
    EXPECT_STREQ(Alarm_type_name(t, sizeof t, DEF_GENERIC, 5, 0), "err bpidx");
    EXPECT_EQ(alm_lang, 3);
    EXPECT_STREQ(Alarm_type_name(t, sizeof t, DEF_GENERIC, 250, 0), "type error");
    // Node 7 is row 6 of the octl tables.
    pv::raw::alog_arg1(5) = 7;
    // A device slot of 0 or 11 selects no loaded device file, which reads "not cfg" and not a bad
    // index.
    for (int32_t slot : {0, 11}) {
        pv::raw::octl_generic_file_idx(6) = static_cast<uint8_t>(slot);
        EXPECT_STREQ(Alarm_type_name(t, sizeof t, DEF_GENERIC, 5, 0), "not cfg");
        EXPECT_EQ(alm_lang, 3);
    }
    // The lookup chain is: node 7 gives row 6, its file index 2 gives device_slot_alarms[1], the
    // entry's alarm number 1 gives list column 0, and the 4 found there gives text index 3. Each
    // step turns a 1-based number into a 0-based index.
    pv::raw::octl_generic_file_idx(6) = 2;
    pv::raw::octl_generic_alarm_list(6, 0) = 4;   // the node's alarm 1 is device alarm 3
    std::strcpy(device_slot_alarms[1].alarm_text[3], "Evap fan overload");
    std::strcpy(device_slot_alarms[1].user_alarm_text[3], "Fan 2");
    EXPECT_STREQ(Alarm_type_name(t, sizeof t, DEF_GENERIC, 5, 0), "Evap fan overload");
    // With the user texts enabled, the same slot and index are read from user_alarm_text.
    pv::octl_gn_user_enable() = 1;
    EXPECT_STREQ(Alarm_type_name(t, sizeof t, DEF_GENERIC, 5, 0), "Fan 2");
    // Positions and alarm numbers outside the tables read nothing.
    pv::raw::alog_arg2(5) = 151;
    EXPECT_STREQ(Alarm_type_name(t, sizeof t, DEF_GENERIC, 5, 0), "err bpidx");
    pv::raw::alog_arg2(5) = 1;
    pv::raw::octl_generic_alarm_list(6, 0) = 9000;
    EXPECT_STREQ(Alarm_type_name(t, sizeof t, DEF_GENERIC, 5, 0), "err bpidx");
    EXPECT_EQ(alm_lang, 3);
}

TEST_F(AlarmText, NamesAreCutAt17BytesWithoutSplittingACharacter)
{
    char t[64];
    // The expected text is the head of the full phrase, at whatever length the call returned, so
    // the check also holds if the cut fell a byte earlier to keep a character whole.
    Alarm_type_name(t, sizeof t, ALARM_DEF_DM_PRODUCT_SENSOR_FAIL, -1, 0);   // a name longer than 17
    EXPECT_LE(std::strlen(t), 17u);
    EXPECT_EQ(std::string(Alarm_list_phrase(LIST_ALARM_TYPE, 148)).substr(0, std::strlen(t)), t);
    // Takes the first lead byte that Is_lead_byte() reports, so the test is not tied to one
    // particular double-byte value.
    int lead = 0;
    for (int b = 0x81; b < 256 && !lead; ++b)
        if (Is_lead_byte(static_cast<uint8_t>(b)))
            lead = b;
    // Without a lead byte the strings below would hold no double-byte character and would prove
    // nothing, so the test stops here.
    ASSERT_NE(lead, 0);
    // The sixteen letters fill bytes 0 to 15, the lead byte is byte 16 and its second half byte
    // 17. A plain cut at 17 would keep the lead byte alone; Cut() has to drop it and leave 16
    // bytes.
    std::string wide(16, 'a');
    wide += static_cast<char>(lead);
    wide += static_cast<char>(0xA1);
    wide += "bc";
    char cut[64];
    std::strcpy(cut, wide.c_str());
    EXPECT_EQ(std::string(Cut(cut, 17)), std::string(16, 'a'));
    // The same rule at the end of a buffer: 8 bytes leave 7 for text, six letters take 6 of them,
    // and the double-byte character needs 2 more. It is left out whole.
    char small[8];
    EXPECT_EQ(std::string(Put(small, 8, (std::string(6, 'x') + wide.substr(16)).c_str())), std::string(6, 'x'));
}

TEST_F(AlarmText, PointNamesValuesAndUnits)
{
    char t[64];
    // Kinds without a point name give fixed texts: a single blank for RT, and an error text
    // carrying the point number for number 17.
    EXPECT_STREQ(Io_point_name(t, sizeof t, 3, BDPT_KIND_RT, 0), " ");
    EXPECT_STREQ(Io_point_name(t, sizeof t, 3, Bdpt_kind_from_number(17), 0), "Error bpidx:3");
    // Point 0 stands for no point, and the address becomes a mask whose form depends on the kind.
    EXPECT_STREQ(Point_address_text(t, sizeof t, BDPT_KIND_SI, 0), "**-*.*");
    EXPECT_STREQ(Point_address_text(t, sizeof t, BDPT_KIND_CM, 0), "  *");
    // A low-pressure slot's setting of 30.0 psi, asked as FLOAT2, reads in bar.
    Slot(4, ALARM_DEF_LO_SUCTION_PSI, Bdpt_kind_from_number(2), 1, 300);
    pv::syst_mmiunits_pres() = UNIT_BAR;
    // 30.0 psi times 0.06895 is about 2.07 bar; the tolerance covers rounding in the conversion.
    EXPECT_NEAR(Alarm_value_get(4, DBT_FLOAT2, ALARM_VALUE_SETTING), 2.07, 0.01);
    // Trip and current values keep the type passed.
    Entry(0, ALARM_DEF_LO_SUCTION_PSI, 1, 0, 4);
    // The display unit is still bar here, so 30.0 shows that the logged trip value is returned
    // without the conversion the setting went through.
    pv::raw::alog_trip_value(0) = 300;
    EXPECT_NEAR(Alarm_value_get(0, DBT_FLOAT2, ALARM_VALUE_TRIP), 30.0, 0.01);
    EXPECT_STREQ(Alarm_power_unit_text(t, sizeof t, ALARM_DEF_EM_HI_KW), "kW");
    EXPECT_STREQ(Alarm_power_unit_text(t, sizeof t, ALARM_DEF_RTC_SUPPLY_HI_TEMP), "");
}

// ---- Condition and value texts -------------------------------------------------------------

TEST_F(AlarmText, CaseControllerLogLineAndReportLine)
{
    char t[128];
    // Point 12 of the slot is index 11 of octl_case_temp below. Trip and current values are tenths
    // of a degree, so 452 and 410 read 45.2 and 41.0.
    Slot(7, DEF_HIGH_CASE, Bdpt_kind_from_number(4), 12);
    Entry(3, DEF_HIGH_CASE, 12, 1, 7);
    pv::raw::alog_trip_value(3) = 452;
    pv::octl_case_temp(11) = 410;
    const std::string unit = Alarm_list_phrase(LIST_UNITS, UNIT_DEGF);
    const std::string trip = "at 45.2" + unit;
    Alarm_entry_value_text(t, sizeof t, 3, 0, nullptr, nullptr, 0);
    // The trip part is padded to a 12-character column. "at 45.2" and the two-byte unit make 9
    // characters, so three blanks follow before "Now:".
    EXPECT_EQ(std::string(t), trip + std::string(12 - trip.size(), ' ') + "Now:41.0");
    // A trip part as wide as the column keeps a blank before the now part.
    pv::raw::alog_trip_value(3) = -12345;
    // "at -1234.5" is 10 characters and the unit adds 2, which fills the column exactly. The
    // assertion keeps the test on that boundary if the unit text ever changes.
    const std::string wide = "at -1234.5" + unit;
    ASSERT_EQ(wide.size(), 12u);
    Alarm_entry_value_text(t, sizeof t, 3, 0, nullptr, nullptr, 0);
    EXPECT_EQ(std::string(t), wide + " Now:41.0");
    pv::raw::alog_trip_value(3) = 452;
    // Not active any more: the report line ends in Current Value: Cleared.
    pv::raw::alog_status(3) = 0;
    Alarm_entry_value_text(t, sizeof t, 3, 1, nullptr, nullptr, 0);
    EXPECT_EQ(std::string(t).substr(21), "Current Value: Cleared");
    // The short form gives the unit code and the value.
    int32_t code = -1;
    char value[16];
    // The complement of the entry number, -4 for entry 3, asks for the short form. The value text
    // then comes without its unit, which is returned as a code.
    Alarm_entry_value_text(t, sizeof t, ~3, 0, &code, value, sizeof value);
    EXPECT_EQ(code, UNIT_DEGF);
    EXPECT_STREQ(value, "41.0");
}

TEST_F(AlarmText, TripPartsLongerThanTheColumnAndCounts)
{
    char t[128];
    // A digital cycle alarm shows the count of its definition's counter (a point's counter by the
    // slot's point and alarm number, the others by the slot's indexes).  Every counting definition
    // of the table has a counter, so none shows the 666 of a definition without one.
    constexpr int32_t POINT = 3, A1 = 1, A2 = 2;
    // Names the counter parameter of a definition and the 1-based indexes under which its count is
    // stored; 0 stands for an index the parameter does not use.
    struct COUNTER {
        ALARM_DEF_NUM def;
        uint16_t pnum;
        int32_t i1, i2;
    };
    const COUNTER counters[] = {
        {ALARM_DEF_COMP_SHORT_CYCLE, almr_cyc_comp_count, A1, A2}, {ALARM_DEF_COMP_HI_RESETS, almr_cyc_inv_count, A1, A2},
        {ALARM_DEF_HI_OIL_RESETS, almr_cyc_oil_count, A1, A2},      {ALARM_DEF_COND_HI_RESETS, almr_cyc_cond_count, A1, 0},
        {ALARM_DEF_FAN_DRIVE_RESETS, almh_cyc_fan_count, A1, 0},                        {ALARM_DEF_EXHA_HI_RESETS, almr_cyc_exha_count, 1, 0},
        {ALARM_DEF_DIGI_CYCLES_RO, almm_digi_cyc_count, POINT, A2}, {ALARM_DEF_DIGI_CYCLES_OI, almm_digi_cyc_count, POINT, A2},
    };
    int32_t counting = 0;
    // The loop runs over the definition table and not over the list above, so a counting
    // definition added later fails here until its counter is listed.
    for (const ALARM_DEF_NUM def : Alarm_def_all()) {
        const ALARM_DEF* d = Alarm_def(def);
        if (!d || d->mode != ALARM_MODE_COUNTING)
            continue;
        ++counting;
        const COUNTER* c = std::find_if(std::begin(counters), std::end(counters),
                                        [def](const COUNTER& k) { return k.def == def; });
        ASSERT_NE(c, std::end(counters)) << "counting definition " << def << " has no counter";
        // Point and indexes are set together, since some counters are found through the slot's
        // point and others through its two arguments.
        Slot(2, def, Bdpt_kind_from_number(1), POINT);
        pv::raw::acfg_arg1(2) = A1;
        pv::raw::acfg_arg2(2) = A2;
        Entry(1, def, A1, A2, 2);
        pv::raw::alog_trip_value(1) = 7;
        // The counts run from 41 upwards, one more for each definition. They differ from the trip
        // value 7 and from the count of the previous round, so a stale or wrong cell does not
        // match.
        const int32_t count = 40 + counting;   // a byte for every counter
        ASSERT_EQ(Alarm_parm_put(c->pnum, c->i1, c->i2, 0, count), DB_AOK) << def;
        Alarm_entry_value_text(t, sizeof t, 1, 0, nullptr, nullptr, 0);
        EXPECT_NE(std::string(t).find("Now:" + std::to_string(count)), std::string::npos) << def << ": " << t;
    }
    // The reverse check: a row in the list whose definition is no longer a counting one leaves the
    // two numbers unequal.
    EXPECT_EQ(counting, static_cast<int32_t>(std::size(counters)));
    // A trip part of 15 characters is followed by 3 blanks.
    Slot(8, DEF_HIGH_CASE, Bdpt_kind_from_number(4), 12);
    Entry(4, DEF_HIGH_CASE, 12, 1, 8);
    pv::raw::alog_trip_value(4) = 12345;
    pv::octl_case_temp(11) = 0;
    Alarm_entry_value_text(t, sizeof t, 4, 0, nullptr, nullptr, 0);
    const std::string line = t;
    const size_t now = line.find("Now:");
    // Walks back from "Now:" over the blanks to find where the trip part really ends.
    const std::string trip = line.substr(0, line.find_last_not_of(' ', now - 1) + 1);
    // The gap is the distance between the trip part and the 12-character column, counted from
    // either side. Here "at 1234.5" with its two-byte unit is 11 characters, so one blank follows
    // and "Now:" starts at column 12.
    EXPECT_EQ(now - trip.size(), trip.size() > 12 ? trip.size() - 12 : 12 - trip.size());
}

TEST_F(AlarmText, ConditionDelays)
{
    char t[128];
    struct CASE {
        int32_t count, unit;
        const char* tail;
    };
    // Units 0, 1 and 2 are seconds, minutes and hours. A count of 1 takes the singular, larger
    // counts the plural, and a count of 0 means no delay and has an empty tail.
    for (const CASE& c : {CASE{1, 1, "for 1 minute"}, CASE{2, 2, "for 2 hours"}, CASE{30, 0, "for 30 seconds"},
                          CASE{0, 1, ""}}) {
        Slot(5, ALARM_DEF_HI_SUCTION_PSI, Bdpt_kind_from_number(2), 1, 500);
        pv::raw::acfg_time_count(5) = static_cast<uint16_t>(c.count);
        pv::raw::acfg_time_unit(5) = static_cast<uint8_t>(c.unit);
        // The text is copied into a string because the buffer is used again in the next round.
        const std::string s = Alarm_value_text(t, sizeof t, 5, ALARM_DEF_HI_SUCTION_PSI, 1, 0);
        // "Alarm if above" and one blank are 15 characters; the setpoint and its unit follow.
        EXPECT_EQ(s.substr(0, 15), "Alarm if above ");
        EXPECT_EQ(s.substr(s.size() - std::strlen(c.tail)), c.tail) << s;
    }
    // Counting definitions say "in".
    Slot(6, ALARM_DEF_COMP_SHORT_CYCLE, Bdpt_kind_from_number(1), 1);
    pv::raw::acfg_time_count(6) = 1;
    pv::raw::acfg_time_unit(6) = 1;
    const std::string s = Alarm_value_text(t, sizeof t, 6, ALARM_DEF_COMP_SHORT_CYCLE, 1, 0);
    EXPECT_NE(s.find(" in 1 minute"), std::string::npos) << s;
}

// ---- Source columns ------------------------------------------------------------------------

TEST_F(AlarmText, SourceLines)
{
    char t[128];
    // An 8-input board's communication error on the expansion-module platform.
    pv::ecio_legacy_iotype() = 1;
    Entry(0, ALARM_DEF_IO_COMM_ERROR, 1, 17, ALARM_CONFIG_NONE);
    Alarm_source_text(t, sizeof t, 0, 0);
    // The source line has a fixed width of 40: the address column starts at 34 and takes the last
    // six characters.
    EXPECT_EQ(std::strlen(t), 40u);
    EXPECT_EQ(std::string(t).substr(34, 3), "201");
    Alarm_address_text(t, sizeof t, 0, 0);
    EXPECT_STREQ(t, "201");
    // A lighting alarm has no address: the line ends in six blanks.
    Entry(1, ALARM_DEF_LITE_BREAKER_FAULT, 2, 0, ALARM_CONFIG_NONE);
    Alarm_source_text(t, sizeof t, 1, 0);
    EXPECT_EQ(std::string(t).substr(34), "      ");
    // The device list's file error: the two-column line.
    Entry(2, ALARM_DEF_FILE_ERROR, 11, 0, ALARM_CONFIG_NONE);
    Alarm_source_text(t, sizeof t, 2, 0);
    // This form fills the same 40 characters with two columns: 22 for the message, one blank
    // between, and 17 for the file name padded on the right.
    EXPECT_EQ(std::string(t), std::string("Unable to load file - ") + " " + "device.lst       ");
}

// The communication alarm of a calculated point names the point as the point lists do.
TEST_F(AlarmText, CalculatedPointCommunicationAlarmNamesThePoint)
{
    // The point number is 1-based. The pv accessors take C - 1, while the log entry,
    // Get_io_point_name() and Db_puts() take C itself.
    constexpr int32_t C = 5;
    pv::cal_formula_units(C - 1) = 2;
    pv::cal_formula_style(C - 1) = 33;
    Entry(0, ALARM_DEF_CAL_COMM_ERROR, C, 0, ALARM_CONFIG_NONE);
    ALARM_DETAIL d{};
    Fill_alarm_detail(0, 2, &d, 1, ALARM_DETAIL_RECORD_FORMATS);
    // No description is stored yet, so the name falls back to the kind of the point in brackets,
    // which comes from the units and style set above.
    EXPECT_NE(std::string(d.deviceName).find("(OI Latch)"), std::string::npos) << d.deviceName;
    EXPECT_EQ(std::string(d.addr), "Ca-05");
    char name[64];
    Get_io_point_name(name, sizeof name, C, 0);
    EXPECT_EQ(std::string(name), "Ca-05 (OI Latch)");
    Db_puts("Chiller", cal_formula_desc, C);
    // A fresh zeroed record, so that no text from the first fill can be left in the fields checked
    // now.
    ALARM_DETAIL named{};
    Fill_alarm_detail(0, 2, &named, 1, ALARM_DETAIL_RECORD_FORMATS);
    EXPECT_NE(std::string(named.deviceName).find(": Chiller"), std::string::npos) << named.deviceName;
}

TEST_F(AlarmText, CaseControllerSensorNameOnlyForItsOwnNodes)
{
    char t[128];
    // Node 5 is row 4. Its bound indexes 1 and 2 are 1-based too and lead to
    // rf59_sensor_name_type(0, 1), from which the sensor's own name is chosen.
    pv::raw::boot_octl_pnum(4) = rf59_addr;
    pv::raw::boot_octl_dim1(4) = 1;
    pv::raw::boot_octl_dim2(4) = 2;
    pv::raw::rf59_sensor_name_type(0, 1) = 0;
    Entry(0, ALARM_DEF_59X_CASE_SENSOR_FAIL, 5, 1, ALARM_CONFIG_NONE);
    Alarm_source_text(t, sizeof t, 0, 0);
    // The name column is 17 characters wide; the 14 characters of "Case Temp Fail" are followed by
    // three blanks.
    EXPECT_EQ(std::string(t).substr(0, 17), "Case Temp Fail   ");
    // The log entry stays the same and just the node's binding changes. The rf59 table no longer
    // applies to this node, so the definition's general text is used.
    pv::raw::boot_octl_pnum(4) = rfjt_addr;
    Alarm_source_text(t, sizeof t, 0, 0);
    EXPECT_EQ(std::string(t).substr(0, 14), "Sensor Failure");
}

// ---- Searches ------------------------------------------------------------------------------

TEST_F(AlarmText, PointSearches)
{
    BDPT_REC rec{};
    rec.kind_asked = Bdpt_kind_from_number(2);
    rec.point = 9;
    // Two slots watch the same point, so a search for the point has to weigh the log entries of
    // both.
    Slot(10, ALARM_DEF_LO_SUCTION_PSI, Bdpt_kind_from_number(2), 9);
    Slot(11, ALARM_DEF_HI_SUCTION_PSI, Bdpt_kind_from_number(2), 9);
    Entry(20, ALARM_DEF_LO_SUCTION_PSI, 1, 0, 10);
    // A non-zero acknowledge word marks the entry as acknowledged. While it is the one alarm on
    // the point, the result is ALARM_FIND_ACKED.
    pv::raw::alog_acknowledge(20) = 0x0101;
    EXPECT_EQ(Point_in_alarm(&rec), ALARM_FIND_ACKED);
    Entry(30, ALARM_DEF_HI_SUCTION_PSI, 1, 0, 11);
    // Written last, entry 15 is the newest although its index is below 20 and 30. One
    // unacknowledged alarm is enough to make the point active, wherever the acknowledged one lies.
    Entry(15, ALARM_DEF_HI_SUCTION_PSI, 1, 0, 11);   // lower index, not acknowledged
    EXPECT_EQ(Point_in_alarm(&rec), ALARM_FIND_ACTIVE);
    // A generic node without a loaded slot is never in alarm with a selector.
    BDPT_REC gn{};
    gn.kind_asked = Bdpt_kind_from_number(16);
    gn.point = 3;
    Entry(40, Alarm_def_from_number(245), 3, 1, ALARM_CONFIG_NONE);
    // No device file was assigned to the node, so a selector cannot be matched to one of its
    // alarms, even though an entry for node 3 is in the log.
    for (int32_t selector : {0, 21, 99})
        EXPECT_EQ(Alarm_find_point_alarm(&gn, selector, 0), ALARM_FIND_NONE);
    // A board point is not in alarm through its node's communication error; the node is.
    Entry(50, ALARM_DEF_IO_COMM_ERROR, 1, 4, ALARM_CONFIG_NONE);
    BDPT_REC board{};
    board.kind_asked = Bdpt_kind_from_number(0);
    board.node = 4;
    board.board = 2;
    board.point = 77;
    EXPECT_EQ(Point_in_alarm(&board), ALARM_FIND_NONE);
    // Board 0 addresses the node itself, and that is the object the communication error belongs
    // to.
    board.board = 0;
    EXPECT_EQ(Point_in_alarm(&board), ALARM_FIND_ACTIVE);
    // Zones.
    Entry(60, ALARM_DEF_LITE_BREAKER_FAULT, 4, 0, ALARM_CONFIG_NONE);
    EXPECT_EQ(Alarm_find_zone_alarm(4), 1);
    EXPECT_EQ(Alarm_find_zone_alarm(5), 0);
}

// ---- Log fields and status texts ---------------------------------------------------------

TEST_F(AlarmText, LogFields)
{
    char t[128];
    Slot(3, ALARM_DEF_HI_SUCTION_PSI, Bdpt_kind_from_number(2), 1, 500);
    Slot(4, ALARM_DEF_LO_SUCTION_PSI, Bdpt_kind_from_number(2), 1, 100);
    Entry(0, ALARM_DEF_HI_SUCTION_PSI, 1, 0, 3);
    Entry(1, ALARM_DEF_LO_SUCTION_PSI, 1, 0, 4);
    Entry(2, ALARM_DEF_HI_SUCTION_PSI, 1, 0, 3);
    // An enable of 255 marks a slot as deleted. The log entries that point to it stay in the log
    // but no longer count as rows of the view.
    pv::raw::acfg_enable(3) = 255;   // entries 0 and 2 belong to a deleted slot
    // Rows of the view are numbered from 1. Entries 2 and 0 are passed over, so row 1 is entry 1;
    // asking for row 0 ends three steps older than the newest, past the three entries written.
    EXPECT_EQ(Alarm_log_field_text(t, sizeof t, 1, 12, -1, ALARM_VIEW_UNACKED, nullptr, nullptr, 0), 1);
    EXPECT_EQ(Alarm_log_field_text(t, sizeof t, 0, 12, -1, ALARM_VIEW_UNACKED, nullptr, nullptr, 0),
              Alarm_log_older(Alarm_log_newest(), 3));
    // Field 3: the condition from its tenth byte, the acknowledgement from column 29.
    Alarm_log_field_text(t, sizeof t, 0, 3, 1, 0, nullptr, nullptr, 0);
    EXPECT_EQ(std::string(t).substr(0, 6), "below ");
    EXPECT_EQ(std::string(t).substr(29), "Ack: No");
    // Field 16 of a clear by the system.
    pv::raw::alog_secs_cleared(1) = static_cast<int32_t>(Seconds(2020, 1, 2, 3, 4));
    // Cleared-by 0 is the system and not a user; the text then ends in the seven characters "
    // (99-1)".
    pv::raw::alog_cleared_by(1) = 0;
    Alarm_log_field_text(t, sizeof t, 0, 16, 1, 0, nullptr, nullptr, 0);
    EXPECT_EQ(std::string(t).substr(std::strlen(t) - 7), " (99-1)");
    // A field number that is not known gives an error text with the number in it and leaves no old
    // text in the buffer.
    Alarm_log_field_text(t, sizeof t, 0, 42, 1, 0, nullptr, nullptr, 0);
    EXPECT_STREQ(t, "Error 42");
}

TEST_F(AlarmText, StatusTextOfARunningDelay)
{
    char t[64];
    Slot(0, ALARM_DEF_HI_SUCTION_PSI, Bdpt_kind_from_number(2), 1, 500);
    // With the cursor at 1, slot 0 is the one slot in use, which is why the status of slot 1 reads
    // "error" below.
    pv::acfg_cursor() = 1;
    pv::raw::acfg_time_unit(0) = ALARM_UNIT_SECONDS;
    pv::raw::acfg_time_count(0) = 15;
    // The delay began ten seconds ago by the running clock, so 15 - 10 leaves 5 seconds, set
    // right-aligned in five characters.
    pv::raw::acfg_pend_start(0) = static_cast<int32_t>(Time_to_seconds()) - 10;
    EXPECT_STREQ(Alarm_status_text(t, sizeof t, 0, 2), "    5");
    EXPECT_STREQ(Alarm_status_text(t, sizeof t, 1, 2), "error");
}

TEST_F(AlarmText, TransmissionLogWrapsAtAThousand)
{
    // The remainder keeps the codes between 0 and 18, the last of them being the "E-Mail sent"
    // entry of LIST_ALARM_INFO.
    for (int32_t i = 0; i < 1000; ++i)
        Alarm_info_log_add(i % 19);
    EXPECT_EQ(pv::almi_count(), 1000);
    // The cursor is the 1-based place of the next write. A thousand entries fill the log and bring
    // it back to 1, while the count stays at its limit from then on.
    EXPECT_EQ(pv::almi_cursor(), 1);
    Alarm_info_log_add(5);
    EXPECT_EQ(pv::almi_count(), 1000);
    EXPECT_EQ(pv::almi_cursor(), 2);
    // The next entry went to place 1, which is index 0, and replaced the oldest one there.
    EXPECT_EQ(pv::almi_stat(0), 5);
}

// ---- Language guard ------------------------------------------------------------------------

TEST_F(AlarmText, EveryOperationWithALanguagePutsItBack)
{
    char t[256];
    Slot(0, ALARM_DEF_HI_SUCTION_PSI, Bdpt_kind_from_number(2), 1, 500);
    Entry(0, ALARM_DEF_HI_SUCTION_PSI, 1, 0, 0);
    // Three different languages are in play: 6 current, 2 for the display and 3 passed to the
    // calls. Whichever of them leaked into alm_lang, the check at the end would show it.
    alm_lang = 6;
    mmi_lang = 2;
    Alarm_source_text(t, sizeof t, 0, 3);
    Alarm_address_text(t, sizeof t, 0, 3);
    Alarm_value_text(t, sizeof t, 0, ALARM_DEF_HI_SUCTION_PSI, 1, 3);
    Alarm_value_text(t, sizeof t, 0, ALARM_DEF_LITE_BREAKER_FAULT, 1, 3);   // a fixed text
    Alarm_ack_text(t, sizeof t, 0, 1, 3);
    // The calls with an entry of -1, a kind of 99 and a slot of 99 leave early through error
    // texts. Those paths have to restore the language as well.
    Alarm_type_name(t, sizeof t, DEF_GENERIC, -1, 3);
    Io_point_name(t, sizeof t, 1, Bdpt_kind_from_number(99), 3);
    // Goes through the field numbers 0 to 17, since a field may switch the language in its own
    // branch.
    for (int32_t code = 0; code <= 17; ++code)
        Alarm_log_field_text(t, sizeof t, 1, code, -1, 0, nullptr, nullptr, 0);
    Alarm_status_text(t, sizeof t, 0, 1);
    Alarm_status_text(t, sizeof t, 99, 1);
    EXPECT_EQ(alm_lang, 6);
    // mmi_lang is a global and outlives the test, so it is put back to 0 for the tests that
    // follow.
    mmi_lang = 0;
}

// ---- Configuration list --------------------------------------------------------------------

class AlarmCfg : public AlarmText {
protected:
    // The selected objects by kind. The list builder reads them and may also write them, and
    // applying a row takes the same vector.
    DIMS_VECTOR sel{};
    // Reads the posted command record as consecutive 32-bit words: word 0 is the command, word 1
    // its first argument.
    int32_t Command_word(int k) { return reinterpret_cast<const int32_t*>(&pv::dbsy_global_command())[k]; }
};

TEST_F(AlarmCfg, NewRowTakesTheLowestFreeSlotAndDeleteFreesIt)
{
    // 255 means free. With slot 0 alone in use, the lowest free slot is 1, and that is the number
    // expected below.
    for (int32_t s = 0; s < ALARM_SLOTS; ++s)
        pv::raw::acfg_enable(s) = 255;
    pv::raw::acfg_enable(0) = 2;
    pv::list_class() = 3;
    pv::list_dim1() = 1;
    // The rack needs a suction group with a pressure sensor bound to it before the builder has an
    // object for the suction alarms.
    pv::refr_num_of_sctn_grps_per_rack(0) = 1;
    pv::refr_sctn_grp_index(0, 0) = 1;
    pv::rfsg_sctn_psi(0) = 9;
    Alarm_cfg_list_build(&sel, 0);
    int32_t row = -1;
    for (int32_t r = 0; r < pv::list_count(); ++r)
        if (Alarm_list_def(r) == ALARM_DEF_HI_SUCTION_PSI)
            row = r;
    ASSERT_GE(row, 0);
    // 0xFFFF is the mark for a row that has no slot yet; applying it enabled is what allocates
    // one.
    EXPECT_EQ(pv::list_cfgidx(row), 0xFFFF);
    // Gl_putval() counts rows from 1 while the pv accessors count from 0, hence row + 1.
    Gl_putval(2, list_enable, row + 1);
    EXPECT_EQ(Alarm_cfg_item_apply(row, 9, 0, &sel), 1);
    EXPECT_EQ(pv::list_cfgidx(row), 1);
    EXPECT_EQ(pv::acfg_enable(1), 2);
    EXPECT_EQ(pv::acfg_action(1), 1);
    // The definition's slot parameter is the way back from the object to its slot. It must name
    // slot 1 after the enable and 0xFFFF after the delete; otherwise it would go on pointing at a
    // slot that another alarm may take.
    int32_t bound = -1;
    Alarm_parm_get(Alarm_def(ALARM_DEF_HI_SUCTION_PSI)->slot_parm, 1, 1, 1, &bound);
    EXPECT_EQ(bound, 1);
    Gl_putval(ALARM_CFG_ENABLE_DELETE, list_enable, row + 1);
    EXPECT_EQ(Alarm_cfg_item_apply(row, 9, 0, &sel), 1);
    EXPECT_EQ(pv::acfg_enable(1), 255);
    Alarm_parm_get(Alarm_def(ALARM_DEF_HI_SUCTION_PSI)->slot_parm, 1, 1, 1, &bound);
    EXPECT_EQ(bound, 0xFFFF);
    // The group-1 reset was posted through the command channel, which ran it (a command that
    // ran reads negated).
    EXPECT_EQ(Command_word(0), -DB_CMD_ALARM);
    EXPECT_EQ(Command_word(1), DB_ALARM_GROUP_LOG);
}

TEST_F(AlarmCfg, LimitsAreStoredInStoredUnitsRoundedHalfAway)
{
    for (int32_t s = 0; s < ALARM_SLOTS; ++s)
        pv::raw::acfg_enable(s) = 255;
    struct CASE {
        int32_t display_tenths, unit, stored;
    };
    // -17.8 C is -0.04 F (stored 0), -17.9 C is -0.22 F (stored -2 tenths).
    for (const CASE& c : {CASE{-178, UNIT_DEGC, 0}, CASE{-179, UNIT_DEGC, -2}, CASE{100, UNIT_DEGC, 500},
                          CASE{455, UNIT_DEGF, 455}}) {
        pv::syst_mmiunits_temp() = static_cast<uint8_t>(c.unit);
        pv::list_class() = 13;
        // The row is written by hand and not built, so that just the conversion in the apply step
        // is under test. Its 0xFFFF makes the apply take a new slot.
        pv::list_count() = 1;
        pv::raw::list_lkup(0) = 77;
        pv::raw::list_nodetype(0) = BDPT_KIND_59X;
        pv::raw::list_cfgidx(0) = 0xFFFF;
        Gl_putval(2, list_enable, 1);
        pv::raw::list_setpoint(0) = static_cast<int16_t>(c.display_tenths);
        pv::raw::boot_octl_pnum(0) = rf59_addr;
        Alarm_cfg_item_apply(0, 1, 0, &sel);
        const int32_t s = pv::list_cfgidx(0);
        // The number is used as an index in the next line, so the test stops if no slot was
        // allocated.
        ASSERT_TRUE(Slot_ok(s));
        EXPECT_EQ(pv::acfg_setpoint(s), c.stored);
        // Frees the slot again, so the next case starts with all slots free as the first one did.
        pv::raw::acfg_enable(s) = 255;
    }
    pv::syst_mmiunits_temp() = UNIT_DEGF;
}

TEST_F(AlarmCfg, SystemStatusAlarmEnabledGetsActionOne)
{
    pv::list_class() = 12;
    Alarm_cfg_list_build(&sel, 0);
    ASSERT_GT(pv::list_count(), 0);
    const ALARM_DEF_NUM def = Alarm_list_def(0);
    const ALARM_DEF* d = Alarm_def(def);
    ASSERT_NE(d, nullptr);
    // For this class the definition's slot parameter holds the enable itself and no slot number.
    // It is cleared first so that the 2 read at the end can only come from the apply.
    Alarm_parm_put(d->slot_parm, 1, 1, 1, 0);
    Gl_putval(2, list_enable, 1);
    EXPECT_EQ(Alarm_cfg_item_apply(0, 1, 0, &sel), 1);
    // The row had no action chosen; enabling it fills in action 1.
    EXPECT_EQ(pv::list_action(0), 1);
    EXPECT_EQ(Parm_at(d->slot_parm, 1), 2);
}

TEST_F(AlarmCfg, RackClassListsSuctionCompressorCondenserReclaimInOrder)
{
    pv::list_class() = 10;
    pv::list_dim1() = 1;
    // The group, the condenser, the reclaim and the compressor get point numbers of their own, so
    // rows from different parts do not share an object by accident.
    pv::refr_num_of_sctn_grps_per_rack(0) = 1;
    pv::refr_sctn_grp_index(0, 0) = 1;
    pv::rfsg_sctn_psi(0) = 9;
    pv::rfcd_dsch_psi(0) = 10;
    pv::rfhr_water_temp(0, 0) = 11;
    pv::rfcp_num_of_comp(0) = 1;
    pv::rfcp_inp(0, 0) = 3;
    Alarm_cfg_list_build(&sel, 0);
    // The definition numbers are joined into one string, so a missing, extra or misplaced row
    // shows in a single comparison.
    std::string order;
    for (int32_t r = 0; r < pv::list_count(); ++r)
        order += std::to_string(pv::list_lkup(r)) + " ";
    // The compressors and the condenser both watch the discharge sensor: its alarm is one row.
    EXPECT_EQ(order, "178 21 20 37 24 192 50 ");
}

// The rack's other list gathers the heat reclaim's alarms, then the receiver's, each row carrying
// the rack.
TEST_F(AlarmCfg, RackOtherListHeatReclaimThenReceiver)
{
    pv::list_class() = 8;
    pv::list_dim1() = 1;
    pv::rfhr_water_temp(0, 0) = 11;
    pv::rfsu_liq_lvl_anlg_inp(0) = 12;
    Alarm_cfg_list_build(&sel, 0);
    std::string order;
    for (int32_t r = 0; r < pv::list_count(); ++r) {
        order += std::to_string(pv::list_lkup(r)) + " ";
        EXPECT_EQ(pv::list_rack(r), 1) << r;
    }
    // 50 comes from the reclaim's water temperature, 48 from the receiver's liquid level.
    EXPECT_EQ(order, "50 48 ");
}

// The circuit builder by list_type, on the circuit screens and elsewhere: the rows (definition,
// point, indexes, rack) and the circuit it leaves in the selection.
TEST_F(AlarmCfg, CircuitBuilderRowsByObjectKind)
{
    // The numbers are chosen so that a row shows where its values came from: 20@(2,3,4) is the
    // point with group, circuit and case, 30@(30,0,0) a node carrying its own number.
    constexpr int32_t RACK = 2, SG = 2, CT = 3, CA = 4, P = 20, NODE = 30, DOOR = 12, DOOR_POS = 13;
    constexpr int32_t OUTSIDE = 0;   // a screen other than the three circuit screens
    constexpr int32_t SCREEN_CIRCUIT = 10265, SCREEN_EVAP_CFG = 11060;   // group x 10000 + number
    // One situation for the builder. The setup functions have no captures, so they fit a plain
    // function pointer; each runs on freshly reset defaults, just before the list is built.
    struct CASE {
        const char* name;
        int32_t type;
        int32_t screen;
        void (*setup)();
        const char* rows;       // "def@point(a1,a2,a3)" in order; the rack is checked apart
        int32_t sg, ct, ca, sc;   // the selection afterwards
    };
    // Binds analog point P to the case temperature of circuit 2, 3, 4 and gives that case a door
    // input. The helpers are static so that the captureless functions in the table can call them.
    static const auto case_temp_point = [] {
        pv::raw::boot_anlg_pnum(P - 1) = rfct_case_temp;
        pv::raw::boot_anlg_dim1(P - 1) = SG;
        pv::raw::boot_anlg_dim2(P - 1) = CT;
        pv::raw::boot_anlg_dim3(P - 1) = CA;
        pv::raw::rfct_box_door(SG - 1, CT - 1, CA - 1) = DOOR;
    };
    // Two settings are needed for the door position row: the circuit's monitor flag and the input
    // bound to the case.
    static const auto door_position = [] {
        pv::raw::rfct_monitor_door_position(SG - 1, CT - 1) = 1;
        pv::raw::rfct_door_position(SG - 1, CT - 1, CA - 1) = DOOR_POS;
    };
    // Binds node NODE to the given parameter at circuit 2, 3, 4. The parameter decides whether the
    // node fits the list type: a DM binding under the 59X type gives no rows.
    static const auto node = [](int32_t pnum) {
        pv::raw::boot_octl_pnum(NODE - 1) = static_cast<uint16_t>(pnum);
        pv::raw::boot_octl_dim1(NODE - 1) = SG;
        pv::raw::boot_octl_dim2(NODE - 1) = CT;
        pv::raw::boot_octl_dim3(NODE - 1) = CA;
    };
    const CASE cases[] = {
        {"case temperature elsewhere", 0, OUTSIDE, [] { case_temp_point(); },
         "39@20(2,3,4) 38@20(2,3,4) 127@20(2,3,4) 128@20(2,3,4) 140@12(2,3,4) ", SG, CT, CA, 0},
        {"box door row also without a door", 0, OUTSIDE,
         [] { case_temp_point(); pv::raw::rfct_box_door(SG - 1, CT - 1, CA - 1) = 0; },
         "39@20(2,3,4) 38@20(2,3,4) 127@20(2,3,4) 128@20(2,3,4) 140@0(2,3,4) ", SG, CT, CA, 0},
        {"door position when monitored", 0, OUTSIDE, [] { case_temp_point(); door_position(); },
         "39@20(2,3,4) 38@20(2,3,4) 127@20(2,3,4) 128@20(2,3,4) 140@12(2,3,4) 154@13(2,3,4) ", SG, CT, CA,
         0},
        {"point not a case temperature", 0, OUTSIDE, [] { pv::raw::boot_anlg_pnum(P - 1) = rfsc_temp; }, "", 0, 0,
         0, 0},
        {"circuit screen: sensors of the selected circuit, fallback definitions", 0, SCREEN_CIRCUIT,
         [] {
             pv::raw::rfct_case_temp(SG - 1, CT - 1, CA - 1) = 5;
             pv::raw::rfct_mon_defr_oi(SG - 1, CT - 1) = 6;
             // With no slot assigned to the monitored input, the builder uses the fallback
             // definitions, 172 for the defrost input and 174 for the digital one.
             pv::raw::almr_mon_defr(SG - 1, CT - 1) = 0xFFFF;
             pv::raw::rfct_mon_digi_oi(SG - 1, CT - 1) = 7;
             pv::raw::almr_mon_oi(SG - 1, CT - 1) = 0xFFFF;
         },
         "39@5(2,3,4) 38@5(2,3,4) 172@6(2,3,4) 174@7(2,3,4) ", SG, CT, CA, 0},
        {"circuit screen: a monitored input's slot names its definition", 0, SCREEN_EVAP_CFG,
         [] {
             pv::raw::rfct_mon_digi_oi(SG - 1, CT - 1) = 7;
             // Here the input has slot 3, so the definition found in that slot, 175, takes the
             // place of the fallback 174.
             pv::raw::almr_mon_oi(SG - 1, CT - 1) = 3;
             pv::raw::acfg_lookup(3) = ALARM_DEF_MON_INPUT_OFF;
         },
         "175@7(2,3,4) ", SG, CT, CA, 0},
        {"subcooler", 1, OUTSIDE,
         [] {
             pv::raw::boot_anlg_pnum(P - 1) = rfsc_temp;
             pv::raw::boot_anlg_dim1(P - 1) = 3;
         },
         "41@20(3,0,0) 40@20(3,0,0) ", 0, 0, 0, 3},
        {"subcooler point not bound", 1, OUTSIDE, [] {}, "", 0, 0, 0, 0},
        {"59X node", 2, OUTSIDE, [] { node(rf59_addr); },
         "0@30(30,0,0) 1@30(30,0,0) 6@30(30,0,0) 7@30(30,0,0) 8@30(30,0,0) 9@30(30,0,0) 10@30(30,0,0) "
         "11@30(30,0,0) 12@30(30,0,0) 3@30(30,0,0) ",
         SG, CT, CA, 0},
        {"59X node with a monitored door position", 2, OUTSIDE, [] { node(rf59_addr); door_position(); },
         "0@30(30,0,0) 1@30(30,0,0) 6@30(30,0,0) 7@30(30,0,0) 8@30(30,0,0) 9@30(30,0,0) 10@30(30,0,0) "
         "11@30(30,0,0) 12@30(30,0,0) 3@30(30,0,0) 154@13(2,3,4) ",
         SG, CT, CA, 0},
        {"59X type, node bound to another parameter", 2, OUTSIDE, [] { node(rfdm_addr); }, "", 0, 0, 0, 0},
        {"DM node", 4, OUTSIDE, [] { node(rfdm_addr); },
         "141@30(30,0,0) 142@30(30,0,0) 143@30(30,0,0) 144@30(30,0,0) 145@30(30,0,0) 146@30(30,0,0) "
         "147@30(30,0,0) 148@30(30,0,0) 149@30(30,0,0) 150@30(30,0,0) 151@30(30,0,0) 152@30(30,0,0) "
         "153@30(30,0,0) ",
         SG, CT, CA, 0},
        {"DC node", 5, OUTSIDE, [] { node(rfdc_addr); },
         "167@30(30,0,0) 168@30(30,0,0) 169@30(30,0,0) 170@30(30,0,0) ", SG, CT, CA, 0},
        {"other type", 3, OUTSIDE, [] { node(rf59_addr); case_temp_point(); }, "", 0, 0, 0, 0},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from plain defaults; bindings left by the previous one would otherwise
        // add rows.
        Qz_db_plain_defaults();
        pv::list_class() = 0;
        pv::list_dim1() = RACK;
        // Row 0 is the input as well as the output: its type and index name the object to list,
        // and the builder then writes its own rows over it.
        pv::raw::list_type(0) = static_cast<uint8_t>(c.type);
        pv::raw::list_bpindex(0) = static_cast<uint8_t>(c.type == 0 || c.type == 1 ? P : NODE);
        DIMS_VECTOR s{};
        // On a circuit screen the circuit comes in through the selection. Elsewhere the selection
        // starts at zero and the builder has to fill it from what the point or node is bound to.
        if (c.screen != OUTSIDE) {
            s[DK_SG] = SG;
            s[DK_CT] = CT;
            s[DK_CA] = CA;
        }
        c.setup();
        Alarm_cfg_list_build(&s, c.screen);
        std::string rows;
        for (int32_t r = 0; r < pv::list_count(); ++r) {
            rows += std::to_string(pv::list_lkup(r)) + "@" + std::to_string(pv::list_bpindex(r)) + "(" +
                    std::to_string(pv::list_arg1(r)) + "," + std::to_string(pv::list_arg2(r)) + "," +
                    std::to_string(pv::list_arg3(r)) + ") ";
            EXPECT_EQ(pv::list_rack(r), RACK);
            EXPECT_EQ(pv::list_cfgidx(r), 0xFFFF);
        }
        EXPECT_EQ(rows, c.rows);
        // A case that lists nothing must also leave the selection at zero; the last four columns
        // of the table state that.
        EXPECT_EQ(s[DK_SG], c.sg);
        EXPECT_EQ(s[DK_CT], c.ct);
        EXPECT_EQ(s[DK_CA], c.ca);
        EXPECT_EQ(s[DK_SC], c.sc);
    }
}

// A case controller's posted alarms (a status parameter, the slot parameter an action level)
// show and store their node's own enable; they never read the level as a slot number, so the
// alarm that owns slot 2 is neither shown nor rewritten, and other nodes keep their settings.
TEST_F(AlarmCfg, NodeStatusRowsKeepTheirNodesOwnEnable)
{
    // Two nodes with different settings, so that a write reaching the wrong one is seen.
    constexpr int32_t NODE = 30, OTHER = 1;
    for (int32_t s = 0; s < ALARM_SLOTS; ++s)
        pv::raw::acfg_enable(s) = 255;
    // Slot 2 is given to another alarm on purpose: the node's enable below is also 2, so code that
    // took the level for a slot number would end up in this slot.
    ALARM_TEST_SLOT other{2, ALARM_DEF_HI_SUCTION_PSI, 1, 1, 1, 2};
    other.setpoint = 500;
    Alarm_test_slot(other);
    struct CASE {
        int32_t type, bind, def, enable_parm;
    };
    // One case for each controller kind, with the definition that is posted and the parameter that
    // holds its enable for the node.
    for (const CASE& c : {CASE{4, rfdm_addr, 146, almd_door}, CASE{2, rf59_addr, 7, alma_def_exceed}}) {
        SCOPED_TRACE(c.def);
        pv::raw::boot_octl_pnum(NODE - 1) = static_cast<uint16_t>(c.bind);
        Alarm_parm_put(c.enable_parm, NODE, 1, 1, 2);
        Alarm_parm_put(c.enable_parm, OTHER, 1, 1, 0);
        pv::list_class() = c.type == 4 ? 20 : 0;
        pv::raw::list_type(0) = static_cast<uint8_t>(c.type);
        pv::raw::list_bpindex(0) = NODE;
        Alarm_cfg_list_build(&sel, 0);
        int32_t row = -1;
        for (int32_t r = 0; r < pv::list_count(); ++r)
            if (pv::list_lkup(r) == c.def)
                row = r;
        ASSERT_GE(row, 0);
        // The 2 is the node's own parameter, and the row has no slot behind it.
        EXPECT_EQ(pv::list_enable(row), 2);
        EXPECT_EQ(pv::list_cfgidx(row), 0xFFFF);
        // 3 differs from the node's old level and from the enable of slot 2, so it is clear which
        // of them the apply changed.
        Gl_putval(3, list_enable, row + 1);
        EXPECT_EQ(Alarm_cfg_item_apply(row, NODE, 0, &sel), 1);
        EXPECT_EQ(Parm_at(c.enable_parm, NODE), 3);
        EXPECT_EQ(Parm_at(c.enable_parm, OTHER), 0);
        // Lookup, enable and setpoint of slot 2 are all checked, because a row applied to that
        // slot would overwrite them together.
        EXPECT_EQ(pv::acfg_lookup(2), ALARM_DEF_HI_SUCTION_PSI);
        EXPECT_EQ(pv::acfg_enable(2), 2);
        EXPECT_EQ(pv::acfg_setpoint(2), 500);
    }
}

TEST_F(AlarmCfg, The601stRowIsDropped)
{
    pv::list_class() = 12;
    Gl_putval(0, list_count);
    // Distinct objects: a row the list already holds is not added again.
    for (int32_t i = 0; i < 601; ++i)
        Alarm_cfg_list_add(ALARM_DEF_IO_NETWORK_FAIL, 1, i + 1, 0, 0, 0, &sel);
    // The add beyond the last row is ignored: the count stops at ALARM_CFG_ROWS and does not run
    // past the row arrays.
    EXPECT_EQ(pv::list_count(), ALARM_CFG_ROWS);
}

// ---- Report ------------------------------------------------------------------------------

class AlarmReport : public AlarmText {
protected:
    void SetUp() override
    {
        AlarmText::SetUp();
        Slot(0, ALARM_DEF_HI_SUCTION_PSI, Bdpt_kind_from_number(2), 1, 500);
        Entry(0, ALARM_DEF_HI_SUCTION_PSI, 1, 0, 0);
        // The entry carries action 2, which is column 1 of the action table; the report takes the
        // entry when the channel is switched on in that column.
        pv::raw::alog_action(0) = 2;
        pv::acfg_action_sel(ALARM_OUT_FIRST_CHANNEL + ALARM_CHANNEL_PRINTER, 1) = 1;
    }
};

TEST_F(AlarmReport, EightLinesPerEntryThenTheNextHeading)
{
    // The dispatcher starts at channel 0 and advances before use; the report serves channel 7
    // only when the dispatcher is there, so the test reads the channel it is on.
    const int32_t c = Alarm_current_channel();
    pv::acfg_action_sel(ALARM_OUT_FIRST_CHANNEL + c, 1) = 1;
    char line[512];
    // One call gives one line of the report, and the position is kept between the calls, so the
    // lines have to be asked for in order.
    for (int32_t i = 1; i <= 8; ++i) {
        ASSERT_TRUE(Alarm_report_lines(line, sizeof line, 1)) << i;
        const std::string s = line;
        EXPECT_EQ(s.substr(s.size() - 2), "\r\n") << i;
        if (i == 5) {
            // 80 characters and two line ends of two bytes each: the fifth line is followed by an
            // empty one.
            EXPECT_EQ(s.size(), 84u);
            EXPECT_EQ(s.substr(80), "\r\n\r\n");
        }
        if (i == 8) {
            EXPECT_EQ(s, std::string(80, '-') + "\r\n");
        }
    }
    // After the eighth line the entry is marked as delivered on this channel, and that mark is
    // what keeps it from being printed again.
    EXPECT_EQ(pv::alog_dial_status(0, c), 1);
    EXPECT_FALSE(Alarm_report_lines(line, sizeof line, 1));   // delivered: nothing left
    // Taking the mark away makes the entry due again, and the report begins anew with the heading,
    // whose first line opens with a line end.
    pv::raw::alog_dial_status(0, c) = 0;
    ASSERT_TRUE(Alarm_report_lines(line, sizeof line, 1));
    EXPECT_EQ(std::string(line).substr(0, 2), "\r\n");
}

TEST_F(AlarmReport, TheHeadingNamesTheWholeSoftwareVersion)
{
    // The heading reads the version from this global record, so it is built before the report is
    // asked for.
    Version_rec_build(&this_compile_ver, DB_BUILD_VERSION, VERSION_NONE);
    char version[16];
    ASSERT_EQ(Software_version_text(version, sizeof version), 7u);
    EXPECT_STREQ(version, "R02.155");
    // Four bytes hold three characters and the terminator. The return value is the length actually
    // written, not the length the full text would need.
    char cut[4];
    EXPECT_EQ(Software_version_text(cut, sizeof cut), 3u);
    EXPECT_STREQ(cut, "R02");
    // The third line of the report ends in column 80 with the version.
    const int32_t c = Alarm_current_channel();
    pv::acfg_action_sel(ALARM_OUT_FIRST_CHANNEL + c, 1) = 1;
    char line[512];
    for (int32_t i = 1; i <= 3; ++i)
        ASSERT_TRUE(Alarm_report_lines(line, sizeof line, 1)) << i;
    const std::string s = line;
    // 80 columns and two line ends, as in the fifth line above.
    ASSERT_EQ(s.size(), 84u) << s;
    const std::string tail = Phrase("Version") + " R02.155";
    // The word and the number are right-aligned as one piece, so the start is found by counting
    // its length back from column 80.
    EXPECT_EQ(s.substr(80 - tail.size(), tail.size()), tail) << s;
}

TEST_F(AlarmReport, VipRecord)
{
    char t[1024];
    // Entries are numbered from 1, the newest first. With one entry in the log, both 0 and 2 are
    // outside it and give an empty text.
    EXPECT_STREQ(Alarm_report_text(t, sizeof t, 0, 0), "");
    EXPECT_STREQ(Alarm_report_text(t, sizeof t, 2, 0), "");
    Entry(1, ALARM_DEF_NO_DIAL_TONE, 7, 0, ALARM_CONFIG_NONE);
    Alarm_report_text(t, sizeof t, 1, 0);
    const std::string s = t;
    const std::string name = std::string(Alarm_list_phrase(LIST_ALARM_TYPE, Alarm_def_type_entry(ALARM_DEF_NO_DIAL_TONE))) + "\n";
    const size_t at = s.find(name);
    ASSERT_NE(at, std::string::npos) << s;
    // The 14 characters after the name are three lines of 6, 4 and 4 bytes; the 07 in the last one
    // is the entry's first index.
    EXPECT_EQ(s.substr(at + name.size(), 14), "QZC81\n255\nA07\n");
    // Every definition gives the same number of lines.
    Entry(2, ALARM_DEF_ALMS_SUSPEND, 1, 0, ALARM_CONFIG_NONE);
    Alarm_report_text(t, sizeof t, 1, 0);
    const std::string s178 = t;
    // Fields are told apart by their line, so a definition that has nothing to say in one still
    // has to give an empty line for it.
    EXPECT_EQ(std::count(s.begin(), s.end(), '\n'), std::count(s178.begin(), s178.end(), '\n'));
}

}  // namespace
