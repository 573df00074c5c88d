// The system report byte for byte: the header, the sections a plant has and only those, the
// fixed lines of an empty controller, the buffer's end, and read_report through the server.
#include "tests/web/web_world.h"

#include "Mmi/audit.h"
#include "db/dbdevslot.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/dbver.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "host/host_net.h"
#include "http/webstart.h"
#include "kernel/datetime.h"
#include "tests/support/circuit_plant.h"
#include "tests/support/web_fixture.h"
#include "web/engine/page.h"
#include "web/common/object_texts.h"
#include "web/system/report_requests.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Separator line the report puts between its blocks. A block with nothing to show still leaves its
// separator, so empty blocks appear as several of these in a row.
const std::string DASHES = std::string(59, '-') + "\r\n";

// The alarm set-up page's routing line stands in as "R" and the output number.
void Fake_output_line(FIELD_CTX* f) { std::snprintf(f->value_raw, sizeof f->value_raw, "R%02d", f->index2); }

std::string Report()
{
    // The static buffer is reused by each call. The returned string copies the n bytes written, so
    // a test can keep one report while it builds another.
    static char buffer[SYSTEM_REPORT_SIZE];
    const size_t n = Build_system_report(buffer, sizeof buffer);
    return std::string(buffer, n);
}

// Gives each header field a known value and sets the section counts to zero, so that a test adds
// just the objects whose section it checks. Header() and Alarm_routing() hold the text these
// values must produce; change a value in SetUp and the matching line there has to follow.
class SystemReport : public WebWorld {
protected:
    void SetUp() override
    {
        WebWorld::SetUp();
        // No generic node: the world's node is taken away.
        ASSERT_EQ(Db_point_entry_put(BDPT_SLOT_FREE, BDPT_KIND_GN, NODE_POSITION), DB_AOK);
        Report_set_alarm_output_line(Fake_output_line);
        std::snprintf(own_ip_text, sizeof own_ip_text, "%s", "127.0.0.1");
        std::snprintf(web_port_text, sizeof web_port_text, "%s", "8080");
        // The controller's own address, which its Controller Info page shows; the host's network
        // card has another that the report must not show.
        std::snprintf(mac_address_text, sizeof mac_address_text, "%s", "00-1A-2B-3C-4D-5E");
        // The last byte, 0x0D, makes the header show both zero padding and upper-case hex:
        // 11:22:AA:BB:CC:0D.
        const uint8_t mac[6] = {0x11, 0x22, 0xAA, 0xBB, 0xCC, 0x0D};
        for (int32_t k = 0; k < 6; ++k)
            pv::ethe_mac_address(k) = mac[k];
        // Element 0 is the base board (3), 1 to 4 the sizes of dynamic RAM, static RAM, serial
        // flash and parallel flash (128, 2, 16, 64), and 6 the RAM disk (32). Elements 11 and 12
        // give the serial flash maker and device (0x98 Toshiba, 0x75), 13 and 14 the same for the
        // parallel flash (7 is unknown, 0x227e). Elements 7 and 8 stay zero, so no fill percentage
        // is printed.
        const int32_t hw[15] = {3, 128, 2, 16, 64, 0, 32, 0, 0, 1, 4, 0x98, 0x75, 7, 0x227e};
        for (int32_t k = 0; k < 15; ++k)
            pv::syst_817_hardware_info(k) = hw[k];
        // A software time of zero is what the header reports as "Unknown" under Software Created.
        pv::syst_software_time(0) = 0;
        Db_puts("Store 7", syst_store_name);
        Db_puts("BL 2.1", syst_bootloader_version);
        // With both unit settings at 0 the header prints a 12-hour clock and puts the month first:
        // 03/04/26 05:06 AM.
        Db_putval(0, syst_mmiunits_time);
        Db_putval(0, syst_mmiunits_date);
        // The fields run from seconds upward: 05:06:07 on 4 March 2026. Minute, hour, day and
        // month all differ, so a mix-up between them would change the "Created on" line.
        DATE_TIME now{7, 6, 5, 4, 3, 26, 3, 20};
        ASSERT_EQ(Set_clock(&now), 1);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a report reads the version and timestamp from it. TearDown deletes it.
        std::ofstream(std::string(web_root_dir) + "/html/webver.xml") << "<w webversion=\"3.1.0\" timestamp=\"today\"/>";
        // With these four counts at zero the refrigeration, schedule, HVAC and lighting sections
        // are left out entirely, heading included.
        Db_putval(0, refr_num_of_sctn_groups);
        Db_putval(0, gsp_count);
        Db_putval(0, hvac_num_of_ahu);
        Db_putval(0, lite_num_of_zones);
    }
    void TearDown() override
    {
        Report_set_alarm_output_line(nullptr);
        std::remove((std::string(web_root_dir) + "/html/webver.xml").c_str());
        WebWorld::TearDown();
    }

    // Expected header for the values SetUp stores. The software version comes from
    // Software_version_text, so a new program version does not break the comparison; everything
    // else is spelled out, trailing spaces included.
    static std::string Header()
    {
        char version[128];
        Software_version_text(version, sizeof version);
        return "System Report            : Store 7\r\n"
               "MAC Address              : 11:22:AA:BB:CC:0D\r\n"
               "Created on               : 03/04/26 05:06 AM\r\n"
               "Software Version         : " +
               std::string(version) +
               "  \r\n"
               "Software Created         : Unknown  \r\n"
               "Boot loader              : BL 2.1\r\n"
               "Web Version              : 3.1.0\r\n"
               "Web Creation             : today\r\n"
               "CPU Base Board           : 3\r\n"
               "CPU Version              : MPC5125 V1.4\r\n"
               "Dynamic RAM              : 128 Mbyte\r\n"
               "Static RAM               : 2 Mbyte\r\n"
               "Serial Flash             : 16 Mbyte   Toshiba Device ID 0x75\r\n"
               "Parallel Flash           : 64 Mbyte   Unknown Devive ID 0x227e\r\n"
               "RAM Disk                 : 32 Mbyte\r\n"
               "IP Address               : 127.0.0.1:8080\r\n";
    }
    // The numbers come from Fake_output_line and show which output index the report asks for in
    // each row. They do not simply count up: the relays use 1 to 5, the LED and buzzer 11 and 12,
    // the internal relay 21, and the phones and networks continue with 13 to 17.
    static std::string Alarm_routing()
    {
        return "Alarms:\r\n"
               "\r\n"
               "Component           Action    Del  Dur  Stop\r\n"
               "                    12345678\r\n"
               "Relay A             R01\r\n"
               "Relay B             R02\r\n"
               "Relay C             R03\r\n"
               "Relay D             R04\r\n"
               "Relay E             R05\r\n"
               "Front LED           R11\r\n"
               "Buzzer              R12\r\n"
               "Int. relay          R21\r\n"
               "Phone 1             R13\r\n"
               "Phone 2             R14\r\n"
               "Phone 3             R15\r\n"
               "Network 1           R16\r\n"
               "Network 2           R17\r\n";
    }
};

// The count of point slots of a kind that the report would list.
int32_t Listed(BDPT_KIND kind)
{
    // The first byte receives the count and the slot numbers follow from index 1, so 256 bytes
    // hold a count byte and up to 255 slots.
    uint8_t list[256] = {};
    Bdpt_list_by_name(list, sizeof list, kind, nullptr, "");
    return list[0];
}

}  // namespace

TEST_F(SystemReport, AnEmptyControllerWritesOnlyTheFixedParts)
{
    // Checks the starting point first: a stray point would add a section, and this names its kind
    // where the long text comparison below would only show a difference.
    for (const BDPT_KIND kind : {BDPT_KIND_OI, BDPT_KIND_RO, BDPT_KIND_SI, BDPT_KIND_VO, BDPT_KIND_GN})
        ASSERT_EQ(Listed(kind), 0) << "the world has points of kind " << kind;
    // The line holding a single space closes the header. The four separators in a row enclose
    // blocks that are empty here; the audit trail keeps its heading without entries, and the alarm
    // routing is always expected last.
    const std::string want = Header() + " \r\n" + DASHES + DASHES + DASHES + DASHES + "Audit Trail:\r\n" + DASHES +
                             Alarm_routing();
    EXPECT_EQ(Report(), want);
}

TEST_F(SystemReport, HeaderVariantsAndTheRamDiskFill)
{
    // Elements 7 and 8 are the RAM disk's total and free space: 1000 with 250 free gives (1000 -
    // 250) / 1000, or 75% full. Clearing element 9 turns the CPU from MPC5125 into MPC823, 0x20 in
    // element 11 selects ST, and 1 in element 13 selects Spansion.
    pv::syst_817_hardware_info(7) = 1000;
    pv::syst_817_hardware_info(8) = 250;
    pv::syst_817_hardware_info(9) = 0;
    pv::syst_817_hardware_info(11) = 0x20;
    pv::syst_817_hardware_info(13) = 1;
    const std::string r = Report();
    // The line ends on both sides of the pattern pin the whole line, so extra text before or after
    // it fails the test.
    EXPECT_NE(r.find("\r\nRAM Disk                 : 32 Mbyte  75% Full\r\n"), std::string::npos) << r;
    EXPECT_NE(r.find("\r\nCPU Version              : MPC823 V1.4\r\n"), std::string::npos);
    EXPECT_NE(r.find("\r\nSerial Flash             : 16 Mbyte   ST Device ID 0x75\r\n"), std::string::npos);
    EXPECT_NE(r.find("\r\nParallel Flash           : 64 Mbyte   Spansion Device ID 0x227e\r\n"), std::string::npos);
}

TEST_F(SystemReport, SchedulesAndLightingSections)
{
    Db_putval(5, gsp_count);
    const char* names[5] = {"Morning", "Coils", "S3", "S4", ""};
    // Usage 0 prints as Misc., 1 as Case Lighting, 2 as Night Setback and 4 as Defrost. Control 0
    // prints as Time, 1 as Digital and 2 as Time and Digital. The empty fifth name must come out
    // as "Schedule 5".
    const int32_t usage[5] = {0, 4, 1, 1, 2};
    const int32_t control[5] = {0, 2, 1, 1, 0};
    for (int32_t k = 1; k <= 5; ++k) {
        Db_puts(names[k - 1], gsp_name, k);
        Db_putval(usage[k - 1], gsp_usage, k);
        Db_putval(control[k - 1], gsp_sched_ctrl, k);
        // No input is assigned, so the schedules with digital control (2, 3 and 4) print "Digital
        // input: Not configured"; the time-only ones print no such line.
        Db_putval(0, gsp_oi_bpidx, k);
        Db_putval(0, gsp_sched_num, k);
    }
    // Schedule 1: weekdays 6:00 to 18:30, holiday 2; schedule 2: defrosts at 4:00 and 16:15;
    // schedule 5: one event relative to sunset.
    Db_putval(1, gsp_sched_num, 1);
    Db_putval(0, gsp_sched_type, 1, 1);
    // Times are stored as hours times 100 plus minutes: 600 prints as 06:00AM and 1830 as 06:30PM.
    Db_putval(600, gsp_sched_ontime, 1, 1);
    Db_putval(1830, gsp_sched_offtime, 1, 1);
    // Bit 0 is Sunday and bit 6 Saturday, so 0x3E (bits 1 to 5) prints as -MTWRF-. In the holiday
    // mask bit 0 is holiday 1, so 0x02 prints as -2------.
    Db_putval(0x3E, gsp_sched_days, 1, 1);
    Db_putval(0x02, gsp_sched_hdays, 1, 1);
    Db_putval(2, gsp_sched_num, 2);
    // A defrost schedule lists only its start times, all on one line and each followed by a space,
    // so no stop times or days are set.
    Db_putval(400, gsp_sched_ontime, 2, 1);
    Db_putval(1615, gsp_sched_ontime, 2, 2);
    Db_putval(1, gsp_sched_num, 5);
    Db_putval(11, gsp_sched_type, 5, 1);
    // For a relative event the value is a signed offset in the same hours-and-minutes form: -30
    // prints as -00:30, and 145 as +01:45, which is one hour 45 minutes and not 145 minutes.
    Db_putval(-30, gsp_sched_ontime, 5, 1);
    Db_putval(145, gsp_sched_offtime, 5, 1);
    Db_putval(0x7F, gsp_sched_days, 5, 1);
    Db_putval(0, gsp_sched_hdays, 5, 1);
    // One lighting zone without schedules.
    Db_putval(1, lite_num_of_zones);
    Db_putval(0, lite_num_of_scheds, 1);
    char line[160], zone[64];
    // Called only for the zone's name, which lands in `zone`. The expected row then has dashes in
    // the start, stop, day and holiday columns, because the zone has no schedules.
    Lighting_line_text(line, sizeof line, LITE_LINE_ZONE, 1, 0, 0, true, LINE_PARTS{zone, nullptr, sizeof zone});
    char zone_line[128];
    std::snprintf(zone_line, sizeof zone_line, "%-16.16s ------- ------- ------- --------\r\n", zone);

    // Schedules 3 and 4 have no events and so no time table. The usage table prints its column
    // heading and legend even though no controller uses a schedule.
    const std::string want_schedules = "Schedules:\r\n"
                                       "#1 Morning\r\n"
                                       "   Misc.: Time\r\n"
                                       "   Start   Stop    Days    Holidays\r\n"
                                       "   06:00AM 06:30PM -MTWRF- -2------\r\n"
                                       "#2 Coils\r\n"
                                       "   Defrost: Time and Digital\r\n"
                                       "   Digital input: Not configured\r\n"
                                       "   04:00AM 04:15PM \r\n"
                                       "#3 S3\r\n"
                                       "   Case Lighting: Digital\r\n"
                                       "   Digital input: Not configured\r\n"
                                       "#4 S4\r\n"
                                       "   Case Lighting: Digital\r\n"
                                       "   Digital input: Not configured\r\n"
                                       "#5 Schedule 5\r\n"
                                       "   Night Setback: Time\r\n"
                                       "   Start   Stop    Days    Holidays\r\n"
                                       "   -00:30  +01:45  SMTWRFA --------\r\n"
                                       "\r\n"
                                       "Schedule usage:\r\n"
                                       "Controller        A  B  C  D\r\n"
                                       "  A = Defrost\r\n"
                                       "  B = Case Lighting\r\n"
                                       "  C = Night Setback\r\n"
                                       "  D = Shutdown\r\n"
                                       " \r\n";
    const std::string want_lighting = "Lighting:\r\n"
                                      "Name             Start   Stop    Days    Holidays\r\n" +
                                      std::string(zone_line) + " \r\n";
    // The zone's relay output is a point of its own.
    ASSERT_EQ(Listed(BDPT_KIND_RO), 1);
    uint8_t relays[256] = {};
    Bdpt_list_by_name(relays, sizeof relays, BDPT_KIND_RO, nullptr, "");
    // The relay's address text and name are read back from the database, so the expected row does
    // not depend on which slot or address the relay was given.
    BDPT_REC rec{};
    Bdpt_lookup(&rec, BDPT_KIND_RO, relays[1]);
    Bdpt_to_text(&rec);
    char relay_name[32] = "";
    Db_gets(relay_name, digi_name, DB_IDX_POINT, relays[1]);
    char relay_line[128];
    std::snprintf(relay_line, sizeof relay_line, "%-16.16s %-10.10s %-7.7s %s\r\n", relay_name, "N-Closed", rec.text,
                  "Off");
    const std::string want_relays =
        "Relays:\r\nName             Type       Address Value\r\n" + std::string(relay_line) + " \r\n";
    // Schedules and lighting share the block between the first two separators, and the relays fill
    // the next one. The block after that stays empty, which leaves two separators together before
    // the audit trail.
    const std::string want = Header() + " \r\n" + DASHES + want_schedules + want_lighting + DASHES + want_relays +
                             DASHES + DASHES + "Audit Trail:\r\n" + DASHES + Alarm_routing();
    EXPECT_EQ(Report(), want);
}

TEST_F(SystemReport, TheAuditTrailNewestFirst)
{
    Audit_text_entry("First change", nullptr, nullptr, nullptr, nullptr);
    Audit_text_entry("Second change", "its value", nullptr, nullptr, nullptr);
    // Moving the view's top must not shift the report: both entries are still expected, starting
    // with the newest.
    pv::audt_view_top() = 1;
    const std::string r = Report();
    const size_t at = r.find("Audit Trail:\r\n");
    ASSERT_NE(at, std::string::npos);
    // The search starts at the heading, which skips the separators of the earlier blocks and stops
    // at the one that closes the trail.
    const size_t end = r.find(DASHES, at);
    const std::string trail = r.substr(at, end - at);
    // Splits the trail at its line ends. The loop relies on the trail ending in "\r\n", which
    // holds when the closing separator starts on a line of its own.
    const std::vector<std::string> lines = [&] {
        std::vector<std::string> out;
        size_t p = 0;
        while (p < trail.size()) {
            const size_t e = trail.find("\r\n", p);
            out.push_back(trail.substr(p, e - p));
            p = e + 2;
        }
        return out;
    }();
    // One heading, then four lines for the entry with a value (number line, text, value, rule) and
    // three for the entry without one.
    ASSERT_EQ(lines.size(), 1u + 4u + 3u) << trail;
    EXPECT_EQ(lines[1].rfind(" 00002", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2], "   Second change");
    EXPECT_EQ(lines[3], "   its value");
    EXPECT_EQ(lines[4], "   " + std::string(40, '_'));
    EXPECT_EQ(lines[5].rfind(" 00001", 0), 0u);
    EXPECT_EQ(lines[6], "   First change");
}

TEST_F(SystemReport, AFullBufferStopsAtTheLastWholeLine)
{
    const std::string whole = Report();
    // Size 1 has room for the terminator alone. Size 40 fits the 36-byte first line but not the
    // 46-byte second. At whole.size() the text would fit but its terminator would not, so the last
    // line has to go; one byte more holds everything.
    for (size_t size : {size_t{1}, size_t{40}, size_t{200}, whole.size(), whole.size() + 1}) {
        // The 16 extra bytes are a guard area: the builder is told only `size`, so any '#' changed
        // beyond it is an overrun.
        std::vector<char> buffer(size + 16, '#');
        const size_t n = Build_system_report(buffer.data(), size);
        ASSERT_LT(n, size) << "room is kept for the terminator";
        EXPECT_EQ(std::string(buffer.data(), n), whole.substr(0, n));
        EXPECT_TRUE(n == 0 || (buffer[n - 2] == '\r' && buffer[n - 1] == '\n')) << size;
        EXPECT_EQ(buffer[n], '\0');
        for (size_t k = size; k < buffer.size(); ++k)
            ASSERT_EQ(buffer[k], '#') << "written past the buffer at " << k;
    }
    std::vector<char> exact(whole.size() + 1);
    EXPECT_EQ(Build_system_report(exact.data(), exact.size()), whole.size());
}

// The served file is the report in UTF-8 behind its signature, so that a browser shows a degree
// sign as one ("\xB0" alone reads as a broken character there).
TEST_F(SystemReport, ReadReportServesTheReportInUtf8)
{
    // 0xB0 is the degree sign in the report's one-byte character set; UTF-8 needs the two bytes C2
    // B0.
    Db_puts("Cold \xB0 7", syst_store_name);
    std::string expected = "\xEF\xBB\xBF" + Report();
    const size_t degree = expected.find('\xB0');
    ASSERT_NE(degree, std::string::npos);
    expected.replace(degree, 1, "\xC2\xB0");
    // The replacement's own second byte is 0xB0 at degree + 1, so the search for another one
    // starts at degree + 2.
    EXPECT_EQ(expected.find('\xB0', degree + 2), std::string::npos) << "one code-page character in the report";
    // The request has to come before the download: its reply names the report file that is then
    // fetched.
    EXPECT_EQ(Send("<cmd action=\"read_report\"/>"),
              Xml_reply("<resp action=\"read_report\" error=\"0\"><operation>Success</operation>"
                        "<filename>report.txt</filename></resp>"));
    std::string body;
    Serve_while([&] { body = Get(port, "/html/report.txt"); });
    // The first empty line ends the HTTP headers; the report starts four bytes later.
    const size_t at = body.find("\r\n\r\n");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(body.substr(at + 4), expected);
    EXPECT_NE(body.find("System Report            : Cold \xC2\xB0 7\r\n"), std::string::npos);
}

namespace {
// The report's lines between a heading and the blank line that ends its section.
std::vector<std::string> Section(const std::string& report, const std::string& heading)
{
    // Returns an empty list when the heading is absent. The heading line itself is left out, and a
    // line holding exactly one space ends the section.
    std::vector<std::string> out;
    size_t p = report.find(heading + ":\r\n");
    if (p == std::string::npos)
        return out;
    // Skips the heading and the three characters ":\r\n" after it.
    p += heading.size() + 3;
    while (p < report.size()) {
        const size_t e = report.find("\r\n", p);
        const std::string line = report.substr(p, e - p);
        if (line == " ")
            break;
        out.push_back(line);
        p = e + 2;
    }
    return out;
}
}  // namespace

TEST_F(SystemReport, ACondenserStandsOnceUnderItsRacksFirstGroup)
{
    // Rack 1 holds groups 1 and 2 with an air-cooled condenser; rack 2 holds group 3 with an
    // evaporative one.
    pv::refr_num_of_racks() = 2;
    // Racks and positions are indexed from 0, but the group numbers stored in refr_sctn_grp_index
    // count from 1.
    pv::refr_num_of_sctn_groups() = 3;
    pv::refr_rack_exists(0) = 1;
    pv::refr_rack_exists(1) = 1;
    pv::refr_num_of_sctn_grps_per_rack(0) = 2;
    pv::refr_num_of_sctn_grps_per_rack(1) = 1;
    pv::refr_sctn_grp_index(0, 0) = 1;
    pv::refr_sctn_grp_index(0, 1) = 2;
    pv::refr_sctn_grp_index(1, 0) = 3;
    pv::rfcd_cond_style(0) = RFCD_COND_STYLE_AIR_COOLED;
    pv::rfcd_cond_style(1) = RFCD_COND_STYLE_EVAPORATIVE;
    pv::rfcd_cond_style(2) = RFCD_COND_STYLE_WATER_COOLED;   // no rack 3 holds a group: never shown
    for (int32_t s = 0; s < 3; ++s)
        pv::rfct_num_of_circuits(s) = 0;
    const std::vector<std::string> lines = Section(Report(), "Refrigeration");
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "Name             Type             Setpoint   Value");
    char name[64];
    for (const auto& [at, sg] : {std::pair{1, 1}, std::pair{3, 2}, std::pair{4, 3}}) {
        Suction_group_name_text(name, sizeof name, sg);
        char start[32];
        std::snprintf(start, sizeof start, "%-16.16s ", name);
        EXPECT_EQ(lines[at].rfind(start, 0), 0u) << lines[at];
    }
    // A condenser is named by its rack, as every reply names it.
    for (const auto& [at, rk, type] : {std::tuple{2, 1, "Air cooled"}, std::tuple{5, 2, "Evaporative"}}) {
        Condenser_name_text(name, sizeof name, rk);
        char start[48];
        std::snprintf(start, sizeof start, "%-16.16s %-16.16s ", name, type);
        EXPECT_EQ(lines[at].rfind(start, 0), 0u) << lines[at];
    }
}

TEST_F(SystemReport, NodesShowTheirOwnTextsAndAlarmLevels)
{
    // The world's case controller (position 3) and a second one at position 4, both on slot 1;
    // a drive node at position 6.
    ASSERT_EQ(Db_point_entry_put(BDPT_NOT_CONFIGURED, BDPT_KIND_GN, NODE_POSITION), DB_AOK);
    Plant_node(BDPT_KIND_GN, NODE_POSITION, NODE_ADDRESS, 1, 1);
    Plant_node(BDPT_KIND_GN, 4, 6, 1, 2);
    Db_putval(NODE_SLOT, octl_generic_file_idx, DB_IDX_POINT, 4);
    Plant_node(BDPT_KIND_GN, 6, 8, 1, 1);
    Db_putval(NODE_SLOT, octl_generic_file_idx, DB_IDX_POINT, NODE_POSITION);
    // Two device alarms; node 3 sets alarm 1 Severe (action 5), node 4 alarm 2 Normal (action 7).
    DEVICE_SLOT_ALARMS& a = device_slot_alarms[NODE_SLOT - 1];
    a.alarm_count = 2;
    std::snprintf(a.alarm_text[0], sizeof a.alarm_text[0], "High temp");
    std::snprintf(a.alarm_text[1], sizeof a.alarm_text[1], "Low temp");
    // The first index is the position less one, the second the entry in that node's alarm list,
    // and the stored value the device alarm's number counted from 1. Entry 0 therefore means "High
    // temp" on node 3 and "Low temp" on node 4, and a report that mixed up entry and alarm number
    // would print the wrong text.
    pv::set::octl_generic_alarm_list(NODE_POSITION - 1, 0, 1);
    pv::set::almg_generic_qz2(NODE_POSITION - 1, 0, 3);
    pv::set::almg_gn_action(NODE_POSITION - 1, 0, 5);
    pv::set::octl_generic_alarm_list(4 - 1, 0, 2);
    pv::set::almg_generic_qz2(4 - 1, 0, 2);
    pv::set::almg_gn_action(4 - 1, 0, 7);
    // The owners, as the node assignments record them.
    const struct {
        int32_t position, owner, dim1, dim2;
    } nodes[] = {{NODE_POSITION, rfgn_addr, 1, 1}, {4, rfgn_addr, 1, 2}, {6, rfgn_drive, 1, 1}};
    for (const auto& n : nodes) {
        pv::set::boot_octl_pnum(n.position - 1, static_cast<uint16_t>(n.owner));
        pv::set::boot_octl_dim1(n.position - 1, static_cast<uint8_t>(n.dim1));
        pv::set::boot_octl_dim2(n.position - 1, static_cast<uint8_t>(n.dim2));
    }
    // The same assignments seen from the owner's side, with zero-based indices: dimensions 1, 2 of
    // node 4 become (0, 1, 0). Both directions have to agree with the table above.
    pv::raw::rfgn_addr(0, 0, 0) = NODE_POSITION;
    pv::raw::rfgn_addr(0, 1, 0) = 4;
    pv::rfgn_drive(0, 0) = 6;
    const std::string r = Report();

    // The drive node is named as a drive.
    char drive[64];
    Gn_drive_name_text(drive, sizeof drive, 1, 1);
    char start[32];
    std::snprintf(start, sizeof start, "%-16.16s ", drive);
    const std::vector<std::string> controllers = Section(r, "Controllers");
    // A column heading and three nodes; the drive at position 6 comes last.
    ASSERT_EQ(controllers.size(), 4u) << r;
    EXPECT_EQ(controllers[3].rfind(start, 0), 0u) << controllers[3];

    // Each case controller's alarm block holds its own level.
    const size_t alarms_at = r.find("Alarms:\r\n");
    ASSERT_NE(alarms_at, std::string::npos);
    // Cut here so that the node names in the Controllers section cannot be mistaken for alarm
    // blocks.
    const std::string alarms = r.substr(alarms_at);
    char name3[64], name4[64];
    Circuit_name_text(name3, sizeof name3, 0, 1, 1, 1, 0);
    Circuit_name_text(name4, sizeof name4, 0, 1, 2, 1, 0);
    // The first column is 41 characters wide: "Alarm" plus 36 spaces, "High temp" plus 32, "Low
    // temp" plus 33.
    const std::string column = "Alarm" + std::string(36, ' ') + "Enable    Action\r\n";
    const std::string high = "High temp" + std::string(32, ' ') + "Severe    5\r\n";
    const std::string low = "Low temp" + std::string(33, ' ') + "Normal    7\r\n";
    const size_t block3 = alarms.find("\r\n" + std::string(name3) + "   ");
    // Nodes in the order of their tags: position 3's block comes first.
    const size_t block4 = alarms.find("\r\n" + std::string(name4) + "   ", block3 + 2);
    ASSERT_NE(block3, std::string::npos) << alarms;
    ASSERT_NE(block4, std::string::npos) << alarms;
    ASSERT_LT(block3, block4);
    // block3 points at the line end before the name, so the search from block3 + 2 finds the end
    // of the name line. The extra 3 bytes are the closing " \r\n": a second alarm row in the block
    // would take its place and fail the comparison.
    EXPECT_EQ(alarms.substr(alarms.find("\r\n", block3 + 2) + 2, column.size() + high.size() + 3),
              column + high + " \r\n");
    EXPECT_EQ(alarms.substr(alarms.find("\r\n", block4 + 2) + 2, column.size() + low.size() + 3), column + low + " \r\n");
    EXPECT_EQ(alarms.find(std::string(drive) + "   "), std::string::npos) << "no alarm block for a drive";
}

TEST_F(SystemReport, StoredCountsAboveTheirTablesAreWalkedWithinThem)
{
    // Counts as a database file from elsewhere may hold them.
    pv::refr_num_of_sctn_groups() = 255;
    pv::hvac_num_of_ahu() = 255;
    pv::lite_num_of_zones() = 255;
    pv::gsp_count() = 255;
    for (int32_t s = 0; s < 5; ++s)
        pv::rfct_num_of_circuits(s) = 255;
    // Usage 4 and control 0 make schedule 1 a time-controlled defrost schedule, so its oversized
    // event count of 255 is walked as well.
    Db_putval(4, gsp_usage, 1);
    Db_putval(0, gsp_sched_ctrl, 1);
    pv::set::gsp_sched_num(0, 255);
    pv::raw::rfct_defr_type(0, 0) = 1;
    pv::raw::rfct_defr_num_per_day(0, 0) = 255;
    const std::string r = Report();
    for (const char* heading : {"Refrigeration:", "Defrost:", "Schedules:", "HVAC:", "Lighting:", "Alarms:"})
        EXPECT_NE(r.find(heading), std::string::npos) << heading;
    // The last schedule the table can hold must be listed and the next number must not. The
    // trailing space keeps a number from matching the start of a longer one, as "#1" would match
    // "#12".
    EXPECT_NE(r.find("#" + std::to_string(dim_kind[DK_GSP].count) + " "), std::string::npos);
    EXPECT_EQ(r.find("#" + std::to_string(dim_kind[DK_GSP].count + 1) + " "), std::string::npos);
}
