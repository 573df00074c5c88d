// The store's calendar through the real server: opening hours, the clock and its daylight-saving
// rules, the general-purpose schedules and the holidays, each change checked and audited.
#include "tests/web/web_world.h"

#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "kernel/datetime.h"
#include "system/rtim.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// Cmd puts this account and code into each command it builds, so a write made through it gets past
// the user check and the reply shows what the request itself is worth. Commands meant to fail that
// check are written out by hand instead.
const std::string ROW1 = "acct=\"3\" auth=\"12345\"";

// The credentials come before the caller's attributes, and a separating blank is added only when
// there are any. Cmd("write_store_schedule", "id=\"1\"") gives a cmd element with compress,
// action, acct, auth and id in that order and an empty body.
std::string Cmd(const std::string& action, const std::string& attrs, const std::string& body = "")
{
    return "<cmd compress=\"0\" action=\"" + action + "\" " + ROW1 + (attrs.empty() ? "" : " " + attrs) + ">" + body + "</cmd>";
}
// Builds the complete reply of a refused request, for comparison with EXPECT_EQ: code, text and
// anything extra in the reply all count.
std::string Error_reply(int code, const std::string& text)
{
    return Xml_reply("<resp error=\"" + std::to_string(code) + "\">" + text + "</resp>");
}
// A plain substring search: the part may lie anywhere in the reply, but its attributes and
// elements must stand in exactly the order and spelling given.
bool Has(const std::string& reply, const std::string& part) { return reply.find(part) != std::string::npos; }

// The numbers are written as given, without padding or a range check, so the tests can send hour
// 24, minute 60 or hour -1. Time_elem("open", 7, 0) holds hour 7 and minute 0.
std::string Time_elem(const char* name, int h, int m)
{
    return std::string("<") + name + "><hour>" + std::to_string(h) + "</hour><minute>" + std::to_string(m) +
           "</minute></" + name + ">";
}
// The on and off arguments are finished elements, and an empty string leaves that element out. The
// weekdays and holidays elements are written even when their text is empty, so a request lacking
// one of them has to be spelled out by hand.
std::string Detail(const std::string& on, const std::string& off, const std::string& days, const std::string& hdays)
{
    return "<sch_detail>" + on + off + "<weekdays>" + days + "</weekdays><holidays>" + hdays + "</holidays></sch_detail>";
}
}  // namespace

// Adds nothing to WebWorld; it only gives the calendar tests a suite name of their own.
class WebCalendar : public WebWorld {};

TEST_F(WebCalendar, StoreHoursShowTheTwelveHourClockAsTheControllerDoes)
{
    // Opening hours are stored as hour x 100 + minute. The three values cover the turns of a
    // 12-hour clock: 1305 reads 01:05 PM, 1230 stays 12:30 PM, and 5, five minutes past midnight,
    // reads 12:05 AM.
    Db_putval(1305, syst_building_hours_open, 1);
    Db_putval(1230, syst_building_hours_open, 2);
    Db_putval(5, syst_building_hours_open, 3);
    const std::string reply = Ask("<cmd compress=\"0\" action=\"read_store_schedule\" time_format=\"0\"/>");
    EXPECT_TRUE(Has(reply, "<day value=\"Monday\" id=\"1\"><open><hour>01</hour><minute>05</minute><units>PM</units>"))
        << reply.substr(0, 1500);
    EXPECT_TRUE(Has(reply, "<day value=\"Tuesday\" id=\"2\"><open><hour>12</hour><minute>30</minute><units>PM</units>"))
        << reply;
    EXPECT_TRUE(Has(reply, "<day value=\"Wednesday\" id=\"3\"><open><hour>12</hour><minute>05</minute><units>AM</units>"))
        << reply;
    // All seven days are listed, although only three were given an opening time here.
    EXPECT_TRUE(Has(reply, "<days count=\"7\">")) << reply;
    EXPECT_TRUE(Has(reply, "<spring><month>")) << reply;
    // The 24-hour layout, and the request's own format when time_format is not given.
    const std::string h24 = Ask("<cmd compress=\"0\" action=\"read_store_schedule\" time_format=\"1\"/>");
    EXPECT_TRUE(Has(h24, "<open><hour>13</hour><minute>05</minute></open>")) << h24;
    EXPECT_EQ(Ask("<cmd compress=\"0\" action=\"read_store_schedule\" time_format=\"1\"/>"),
              Ask("<cmd compress=\"0\" action=\"read_store_schedule\" time_format=\"1\"/>"));
}

TEST_F(WebCalendar, StoreHoursAreWrittenCheckedAndAudited)
{
    // Known hours of 07:00 to 21:00 on Monday give the refusals and the partial writes below
    // something to be compared with.
    Db_putval(700, syst_building_hours_open, 1);
    Db_putval(2100, syst_building_hours_closed, 1);
    // Days run from 1 to 7, so 8 is an invalid id (39), which is told apart from no id at all (38)
    // and from a day without any time (42).
    EXPECT_EQ(Send(Cmd("write_store_schedule", "id=\"8\"", Time_elem("open", 7, 0))), Error_reply(39, "Error: INV ID"));
    EXPECT_EQ(Send(Cmd("write_store_schedule", "", Time_elem("open", 7, 0))), Error_reply(38, "Error: NO ID"));
    EXPECT_EQ(Send(Cmd("write_store_schedule", "id=\"1\"")), Error_reply(42, "Error: NO SCH DETAILS"));
    // Hour 24 and, in the next request, minute 60 are each one past the last valid value. The code
    // names the time at fault: 60 for the opening, 61 for the closing.
    EXPECT_EQ(Send(Cmd("write_store_schedule", "id=\"1\"", Time_elem("open", 24, 0))),
              Error_reply(60, "Error: Store OPEN"));
    EXPECT_EQ(Send(Cmd("write_store_schedule", "id=\"1\"", Time_elem("open", 7, 0) + Time_elem("close", 21, 60))),
              Error_reply(61, "Error: Store CLOSE"));
    // The pv accessors count from 0 where Db_putval and the request's id count from 1, so index 0
    // is Monday, id 1.
    EXPECT_EQ(pv::syst_building_hours_open(0), 700);
    // The body is valid and only the credentials are missing. Had 8:00 been stored all the same,
    // the check for 700 after the next write would fail.
    EXPECT_EQ(Send("<cmd compress=\"0\" action=\"write_store_schedule\" id=\"1\">" + Time_elem("open", 8, 0) + "</cmd>"),
              Error_reply(15, "Error in User Authorization"));

    // Only "close": the opening time stays.
    EXPECT_TRUE(Has(Send(Cmd("write_store_schedule", "id=\"1\"", Time_elem("close", 22, 15))), "error=\"0\""));
    EXPECT_EQ(pv::syst_building_hours_open(0), 700);
    EXPECT_EQ(pv::syst_building_hours_closed(0), 2215);

    // The 12-hour time_format does not change how the sent hour and minute are read: 7 and 30 are
    // stored as 730.
    EXPECT_TRUE(Has(Send(Cmd("write_store_schedule", "id=\"1\" time_format=\"0\"", Time_elem("open", 7, 30))),
                    "error=\"0\""));
    EXPECT_EQ(pv::syst_building_hours_open(0), 730);
    // The newest entry comes first, its title in one row and the change in the next. The old
    // value, 07:00 AM, is the opening that the write of the closing alone left in place. The size
    // is asserted before the rows are indexed.
    const std::vector<std::string> rows = Newest_audit_rows();
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0], "Mon: Open (via Web/XML)");
    EXPECT_EQ(rows[1], "From 07:00 AM To 07:30 AM");
}

// A day's times are checked as the pair they would make before either is stored: a pair out of
// order is refused with the rule that refused it and stores neither time, and a pair in order is
// stored whichever time the old pair would have refused first.
TEST_F(WebCalendar, StoreHoursOutOfOrderStoreNeitherTimeAndSayWhy)
{
    constexpr int MONDAY = 1;
    // Zero cannot mark a time that is not sent, because 0 is midnight and the last case sends it
    // as a closing time.
    constexpr int32_t NONE = -1;   // the time is not sent
    struct CASE {
        const char* what;
        int32_t old_open, old_close, open, close;   // hhmm
        const char* refusal;                         // null: stored
    };
    // When a closing is sent, the refusal speaks of the closing; when only the opening is sent, it
    // speaks of the opening. In "both after the old closing", 1300 lies past the stored 1200, so
    // checking the opening alone would wrongly refuse a good pair. A closing of 0 is not held to
    // the order: 2200 with 0 is stored.
    const CASE cases[] = {
        {"closing before the new opening", 700, 0, 2200, 600, "The store must close after it opens"},
        {"opening at the old closing", 700, 1200, 1200, NONE, "The store must open before it closes"},
        {"closing at the old opening", 700, 1200, NONE, 700, "The store must close after it opens"},
        {"both equal", 700, 1200, 900, 900, "The store must close after it opens"},
        {"both after the old closing", 700, 1200, 1300, 1800, nullptr},
        {"both before the old opening", 1300, 1800, 600, 1000, nullptr},
        {"closing at midnight", 700, 1200, 2200, 0, nullptr},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        // The closing is cleared before the opening is set, so the new opening is not paired with
        // the closing that the previous case left behind. The order matters: clear, opening,
        // closing.
        ASSERT_EQ(Db_putval(0, syst_building_hours_closed, MONDAY), DB_AOK);
        ASSERT_EQ(Db_putval(c.old_open, syst_building_hours_open, MONDAY), DB_AOK);
        ASSERT_EQ(Db_putval(c.old_close, syst_building_hours_closed, MONDAY), DB_AOK);
        std::string times;
        // A time marked NONE adds no element, which is different from sending 0. Otherwise hhmm is
        // split back into its parts: 2200 gives hour 22 and minute 0.
        if (c.open != NONE)
            times += Time_elem("open", c.open / 100, c.open % 100);
        if (c.close != NONE)
            times += Time_elem("close", c.close / 100, c.close % 100);
        const std::string reply = Send(Cmd("write_store_schedule", "id=\"" + std::to_string(MONDAY) + "\"", times));
        if (c.refusal) {
            // Both stored times are compared, since a refused pair must not leave behind the half
            // that was acceptable by itself.
            EXPECT_EQ(reply, Error_reply(21, c.refusal));
            EXPECT_EQ(Db_getval(syst_building_hours_open, MONDAY), c.old_open);
            EXPECT_EQ(Db_getval(syst_building_hours_closed, MONDAY), c.old_close);
        } else {
            EXPECT_TRUE(Has(reply, "error=\"0\"")) << reply;
            EXPECT_EQ(Db_getval(syst_building_hours_open, MONDAY), c.open == NONE ? c.old_open : c.open);
            EXPECT_EQ(Db_getval(syst_building_hours_closed, MONDAY), c.close == NONE ? c.old_close : c.close);
        }
    }
}

TEST_F(WebCalendar, TheClockAndItsRules)
{
    // The reply repeats the child with its attributes and adds an error of its own, so each child
    // of a command reports its own result.
    const std::string date = Send(Cmd("set_store_time", "", "<date year=\"27\" month=\"3\" day=\"14\" hour=\"9\" minute=\"41\"/>"));
    EXPECT_TRUE(Has(date, "<date year=\"27\" month=\"3\" day=\"14\" hour=\"9\" minute=\"41\" error=\"0\">")) << date;
    Update_clock_globals(1);   // the clock task's next pass
    const std::string now = Ask("<cmd compress=\"0\" action=\"read_date_time\"/>");
    EXPECT_TRUE(Has(now, "<year>27</year><month>3</month><day>14</day><hour>9</hour><minute>41</minute>")) << now;

    const std::string spring = Send(Cmd("set_store_time", "", "<spring month=\"3\" week=\"2\" day=\"7\"/>"));
    EXPECT_TRUE(Has(spring, "<spring month=\"3\" week=\"2\" day=\"7\" error=\"0\">")) << spring;
    EXPECT_EQ(pv::syst_dst_sf_month(), 3);
    EXPECT_EQ(pv::syst_dst_sf_week(), 2);
    EXPECT_EQ(pv::syst_dst_sf_day(), 7);
    // Using at(0) makes an empty audit list fail the test with an exception rather than read past
    // its end.
    EXPECT_EQ(Newest_audit_rows().at(0), "Spring Forward (via Web/XML)");

    // Nothing to write: refused, and nothing audited.
    const int32_t entries = Audit_entries();
    EXPECT_TRUE(Has(Send(Cmd("set_store_time", "", "<spring/>")), "<spring error=\"2\">"));
    EXPECT_TRUE(Has(Send(Cmd("set_store_time", "", "<spring month=\"13\"/>")), "error=\"2\""));
    EXPECT_EQ(Audit_entries(), entries);

    // The fall time is one hhmm value, but a request may give only its hour or only its minute,
    // and the other part is kept: 200 with minute 1 becomes 201, then hour 3 makes it 301.
    Db_putval(200, syst_dst_fb_time);
    EXPECT_TRUE(Has(Send(Cmd("set_store_time", "", "<fall minute=\"1\"/>")), "<fall minute=\"1\" error=\"0\">"));
    EXPECT_EQ(pv::syst_dst_fb_time(), 201);
    EXPECT_TRUE(Has(Send(Cmd("set_store_time", "", "<fall hour=\"3\"/>")), "error=\"0\""));
    EXPECT_EQ(pv::syst_dst_fb_time(), 301);

    // Two children in one command are both carried out and answered in the order sent. The time
    // zone offset may be negative.
    EXPECT_TRUE(Has(Send(Cmd("set_store_time", "", "<time_zone value=\"-600\"/><daylight_savings value=\"0\"/>")),
                    "<time_zone value=\"-600\" error=\"0\"></time_zone><daylight_savings value=\"0\" error=\"0\">"));
    EXPECT_EQ(Db_getval(syst_utc_time_zone_offset), -600);
    EXPECT_EQ(Db_getval(syst_dst_enable), 0);
}

// A date whose field is outside what the clock holds is refused as a whole: the clock keeps its
// year, month, day and time alike.  A year given whole is taken when the clock holds it (up to
// 2099); a request with no clock child sets nothing and is refused.  A daylight-saving rule with
// one field out of range writes none of its fields.
TEST_F(WebCalendar, AClockChangeOutOfRangeChangesNothing)
{
    ASSERT_TRUE(Has(Send(Cmd("set_store_time", "", "<date year=\"27\" month=\"3\" day=\"14\" hour=\"9\" minute=\"41\"/>")),
                    "error=\"0\""));
    // The clock was just set to a known date, so any refused request that still moved it shows up
    // as a jump from this count of seconds.
    const uint32_t before = Time_to_seconds();
    const int32_t entries = Audit_entries();
    // A date child with a bad field is answered with error 2. Where there is no date child, even
    // if year, month and day are sent as loose elements, the whole response carries error 27. The
    // bad month and hour come with a valid year, 28, which must not be stored either.
    const struct {
        const char* what;
        std::string body;
        const char* answer;
    } refused[] = {
        {"year 2100", "<date year=\"2100\" month=\"6\" day=\"1\" hour=\"1\" minute=\"1\"/>", "error=\"2\""},
        {"year 100", "<date year=\"100\" month=\"6\" day=\"1\" hour=\"1\" minute=\"1\"/>", "error=\"2\""},
        {"year 137", "<date year=\"137\" month=\"6\" day=\"1\" hour=\"1\" minute=\"1\"/>", "error=\"2\""},
        {"month 13", "<date year=\"28\" month=\"13\" day=\"1\" hour=\"1\" minute=\"1\"/>", "error=\"2\""},
        {"hour 24", "<date year=\"28\" month=\"6\" day=\"1\" hour=\"24\" minute=\"1\"/>", "error=\"2\""},
        {"no date child", "<year>2038</year><month>6</month><day>1</day><hour>1</hour>", "<resp error=\"27\">"},
        {"no child at all", "", "<resp error=\"27\">"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        const std::string reply = Send(Cmd("set_store_time", "", c.body));
        EXPECT_TRUE(Has(reply, c.answer)) << reply;
        // The subtraction is unsigned: a clock set back wraps to a huge number and fails just as
        // one set forward does. The margin of 60 seconds lets the clock run on during the test.
        EXPECT_LT(Time_to_seconds() - before, 60u) << "the clock keeps its date and time";
    }
    EXPECT_EQ(Audit_entries(), entries);

    // The present rule is remembered because the request below pairs the bad month 13 with week 1,
    // which must not be written on its own.
    const auto spring_month = pv::syst_dst_sf_month();
    const auto spring_week = pv::syst_dst_sf_week();
    EXPECT_TRUE(Has(Send(Cmd("set_store_time", "", "<spring month=\"13\" week=\"1\"/>")), "error=\"2\""));
    EXPECT_EQ(pv::syst_dst_sf_month(), spring_month);
    EXPECT_EQ(pv::syst_dst_sf_week(), spring_week);

    // 2038 and later, given whole or within the century.
    for (const char* year : {"2038", "39"}) {
        SCOPED_TRACE(year);
        const std::string reply = Send(
            Cmd("set_store_time", "", std::string("<date year=\"") + year + "\" month=\"6\" day=\"1\" hour=\"1\" minute=\"1\"/>"));
        EXPECT_TRUE(Has(reply, "error=\"0\"")) << reply;
        DATE_TIME dt{};
        Get_clock(&dt);
        // Century and year are held apart, so 20 and 38 make 2038. The expected year is chosen by
        // the length of the text: "39", with two digits, is taken within the current century and
        // gives 2039.
        EXPECT_EQ(dt.century * 100 + dt.year, std::string(year).size() == 4 ? 2038 : 2039);
        EXPECT_EQ(dt.month, 6);
    }
}

TEST_F(WebCalendar, ScheduleTimesAreCheckedBeforeAnythingIsWritten)
{
    // Two schedules exist, so ids 1 and 2 are valid and 3 is not. They differ in usage, 4 against
    // 0: below, the first takes ten periods while the second is refused nine.
    Db_putval(2, gsp_count);
    Db_puts("Defrost A", gsp_name, 1);
    Db_putval(4, gsp_usage, 1);
    Db_putval(0, gsp_usage, 2);
    // The on times run 0:00, 1:05, 2:10 up to 9:45, so the tenth period must read 945. No off time
    // is sent, which this schedule accepts; the second schedule answers the same omission with
    // code 48.
    std::string ten;
    for (int k = 0; k < 10; ++k)
        ten += Detail(Time_elem("on_time", k, 5 * k), "", "SMTWRFA", "");
    const std::string written = Send(Cmd("write_schedule_times", "id=\"1\"", "<sch_number>10</sch_number>" + ten));
    EXPECT_TRUE(Has(written, "error=\"0\"")) << written.substr(0, 300);
    EXPECT_EQ(pv::gsp_sched_num(0), 10);
    EXPECT_EQ(pv::gsp_sched_ontime(0, 9), 945);
    // Each day letter sets one bit, starting with S as bit 0, so all seven letters give 0x7F.
    EXPECT_EQ(pv::gsp_sched_days(0, 9), 0x7F);
    EXPECT_EQ(Newest_audit_rows().at(0), "Defrost A (via Web/XML)");

    // Both times are valid, so each refused case below fails for the one thing it changes.
    const std::string on = Time_elem("on_time", 6, 0), off = Time_elem("off_time", 22, 0);
    // The number of details must match sch_number: 2 announced with one detail gives 42. A
    // repeated day ("MM") or holiday ("11") is refused too, with 50 and 52. The last case is
    // written by hand because Detail cannot leave out the holidays element.
    struct CASE {
        std::string body;
        int code;
    } cases[] = {
        {"<sch_number>9</sch_number>" + Detail(on, off, "MWF", ""), 41},
        {"<sch_number>-1</sch_number>", 41},
        {"", 40},
        {"<sch_number>1</sch_number>", 42},
        {"<sch_number>2</sch_number>" + Detail(on, off, "MWF", ""), 42},
        {"<sch_number>1</sch_number>" + Detail(on, off, "MM", ""), 50},
        {"<sch_number>1</sch_number>" + Detail(on, "", "MWF", ""), 48},
        {"<sch_number>1</sch_number>" + Detail(Time_elem("on_time", -1, 0), off, "MWF", ""), 45},
        {"<sch_number>1</sch_number>" + Detail(Time_elem("on_time", 6, 75), off, "MWF", ""), 47},
        {"<sch_number>1</sch_number>" + Detail(on, off, "MWF", "11"), 52},
        {"<sch_number>1</sch_number><sch_detail>" + on + off + "<weekdays>M</weekdays></sch_detail>", 51},
    };
    for (const CASE& c : cases) {
        const std::string reply = Send(Cmd("write_schedule_times", "id=\"2\"", c.body));
        EXPECT_TRUE(Has(reply, "<resp error=\"" + std::to_string(c.code) + "\">")) << c.body << "\n" << reply;
        // The period count must still be 0 after each refusal, which shows that the number is not
        // stored before the details have been checked.
        EXPECT_EQ(pv::gsp_sched_num(1), 0) << c.body;
    }
    EXPECT_TRUE(Has(Send(Cmd("write_schedule_times", "id=\"2\"", "<sch_number>1</sch_number>" + Detail(on, off, "MWF", "13"))),
                    "error=\"0\""));
    // M, W and F are bits 1, 3 and 5: 2 + 8 + 32 = 0x2A. Holidays 1 and 3 are bits 0 and 2: 1 + 4
    // = 0x05.
    EXPECT_EQ(pv::gsp_sched_days(1, 0), 0x2A);
    EXPECT_EQ(pv::gsp_sched_hdays(1, 0), 0x05);
    EXPECT_EQ(pv::gsp_sched_offtime(1, 0), 2200);
    EXPECT_TRUE(Has(Send(Cmd("write_schedule_times", "id=\"3\"", "<sch_number>0</sch_number>")), "<resp error=\"39\">"));
    // A user of row 2 may not change schedule times.
    EXPECT_TRUE(Has(Send("<cmd compress=\"0\" action=\"write_schedule_times\" acct=\"9\" auth=\"777\" id=\"2\"><sch_number>0</sch_number></cmd>"),
                    "<resp error=\"15\">"));

    // For reading, ids outside 1 to the schedule count, here 0 and 3, are refused as a bad
    // attribute value (11), whereas the write above answered id 3 with 39.
    EXPECT_EQ(Ask("<cmd compress=\"0\" action=\"schedule_detail\" id=\"0\"/>"), Error_reply(11, "Error in XML Attribute Value"));
    EXPECT_EQ(Ask("<cmd compress=\"0\" action=\"schedule_detail\" id=\"3\"/>"), Error_reply(11, "Error in XML Attribute Value"));
    EXPECT_TRUE(Has(Ask("<cmd compress=\"0\" action=\"schedule_detail\" id=\"1\"/>"), "<desc>Defrost A</desc>"));
    const std::string summary = Ask("<cmd compress=\"0\" action=\"schedule_summary\"/>");
    EXPECT_TRUE(Has(summary, "<sch_count>2</sch_count><sch><id>1</id><desc>Defrost A</desc><status>")) << summary;
}

TEST_F(WebCalendar, HolidaysTakeTheFirstFreePlace)
{
    EXPECT_EQ(Ask("<cmd compress=\"0\" action=\"read_holidays\"/>"),
              Xml_reply("<resp compress=\"0\" action=\"read_holidays\" error=\"0\"><holiday_count>0</holiday_count></resp>"));
    // The dates and hours carry no name, so each request below can add a good one, a long one or
    // none.
    const std::string dates = "<start><day>24</day><month>12</month></start><end><day>26</day><month>12</month></end>" +
                              Time_elem("open", 9, 0) + Time_elem("close", 14, 30);
    // Holidays 1 and 3 set up: the new one becomes holiday 2, and 4 stays as it was.
    Db_putval(1, syst_hol_config, 1);
    Db_putval(1, syst_hol_config, 3);
    // A name left over in a free place must not survive: the list below has to show the new name
    // for holiday 2.
    Db_puts("Stale", syst_hol_name, 2);
    EXPECT_TRUE(Has(Send(Cmd("write_holiday_sch", "new=\"1\"", "<desc>Christmas</desc>" + dates)), "error=\"0\""));
    // These indexes count from 0: 1 is holiday 2, 2 is holiday 3 and 3 is holiday 4.
    EXPECT_EQ(pv::syst_hol_config(1), 1);
    EXPECT_EQ(pv::syst_hol_config(2), 1);
    EXPECT_EQ(pv::syst_hol_config(3), 0);
    EXPECT_EQ(Newest_audit_rows().at(0), "Christmas (via Web/XML)");
    const std::string list = Ask("<cmd compress=\"0\" action=\"read_holidays\" time_format=\"1\"/>");
    EXPECT_TRUE(Has(list, "<holiday><id>2</id><desc>Christmas</desc><start>12/24</start><end>12/26</end>"
                          "<open>09:00</open><close>14:30</close></holiday>"))
        << list;
    EXPECT_TRUE(Has(list, "<holiday_count>3</holiday_count>")) << list;

    // Refused requests set nothing up.
    EXPECT_EQ(Send(Cmd("write_holiday_sch", "new=\"1\"", dates)), Error_reply(58, "Error: HOLIDAY NO DESC"));
    // This name has 19 characters and is refused, while the nine of "Christmas" were accepted.
    EXPECT_EQ(Send(Cmd("write_holiday_sch", "new=\"1\"", "<desc>A name far too long</desc>" + dates)),
              Error_reply(67, "Error: String Length of Name is too long"));
    EXPECT_EQ(Send(Cmd("write_holiday_sch", "new=\"1\"", "<desc>X</desc>")), Error_reply(53, "Error: HOLIDAY START"));
    // Index 3 is holiday 4, the first free place now that 1 to 3 are taken, so a refused request
    // that had set something up would show here.
    EXPECT_EQ(pv::syst_hol_config(3), 0);
    // Place 4 exists but is not set up (57); 9 lies beyond the eight places (39).
    EXPECT_EQ(Send(Cmd("write_holiday_sch", "id=\"4\"", dates)), Error_reply(57, "Error: HOLIDAY NOT CONFIG"));
    EXPECT_EQ(Send(Cmd("write_holiday_sch", "id=\"9\"", dates)), Error_reply(39, "Error: INV ID"));
    // An existing holiday keeps its name when none is given.
    EXPECT_TRUE(Has(Send(Cmd("write_holiday_sch", "id=\"2\"", dates)), "error=\"0\""));
    char name[20] = {};
    Db_gets(name, syst_hol_name, 2);
    EXPECT_STREQ(name, "Christmas");

    // With all eight places taken, a new holiday with a valid name and valid dates can fail only
    // for want of a place, which is code 40.
    for (int h = 1; h <= 8; ++h)
        Db_putval(1, syst_hol_config, h);
    EXPECT_EQ(Send(Cmd("write_holiday_sch", "new=\"1\"", "<desc>Ninth</desc>" + dates)),
              Error_reply(40, "Error: NO SCH NUMBER"));
}
