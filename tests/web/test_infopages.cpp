// The information dialog's pages: the controller information page, the audit trail page and the
// calculated-point page, row by row as the web client shows them.
#include "tests/web/web_world.h"

#include "Mmi/audit.h"
#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db/ioname.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "host/host_net.h"
#include "kernel/datetime.h"
#include "mmi_gen/mmi_ids.h"
#include "web/system/info_pages.h"
#include "web/engine/page.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct ROWS {
    INFO_ROW rows[INFO_PAGE_ROWS + 8];
    int32_t count;
};

std::vector<std::string> Texts(const INFO_ROW* rows, int32_t n)
{
    std::vector<std::string> out;
    for (int32_t k = 0; k < n; ++k)
        out.emplace_back(rows[k].text);
    return out;
}

// Both row builders put the value at column 32: here 30 for the label plus two blanks, in Sub30 a
// blank, 30 and a blank. A longer label is cut at 30 characters, so the expected text follows the
// page even for long phrases.
std::string Fmt30(const char* label, const std::string& value)
{
    char line[128];
    std::snprintf(line, sizeof line, "%-30.30s  %s", label, value.c_str());
    return line;
}
std::string Sub30(const char* label, const std::string& value)
{
    char line[128];
    std::snprintf(line, sizeof line, " %-30.30s %s", label, value.c_str());
    return line;
}

class InfoPages : public WebWorld {
protected:
    void SetUp() override
    {
        WebWorld::SetUp();
        std::snprintf(mac_address_text, sizeof mac_address_text, "%s", "00:1A:2B:3C:4D:5E");
        std::snprintf(own_ip_text, sizeof own_ip_text, "%s", "127.0.0.1");
        std::snprintf(web_port_text, sizeof web_port_text, "%s", "8080");
        // Each element feeds a value the tests expect back: element 0 is the base board "3", 1 to
        // 4 are the memory sizes 128, 2, 16 and 64, and 6 to 8 describe the RAM disk. Element 9
        // chooses the CPU name, 11 and 13 choose the flash makers, and 12 and 14 are the device
        // IDs 0x75 and 0x227e.
        const int32_t hw[15] = {3, 128, 2, 16, 64, 0, 32, 1000, 250, 1, 4, 0x98, 0x75, 1, 0x227e};
        for (int32_t k = 0; k < 15; ++k)
            pv::syst_817_hardware_info(k) = hw[k];
    }
    static std::vector<std::string> Info()
    {
        // The buffer is static and overwritten by the next call. Texts copies the rows into
        // strings, so a test can keep one result and compare it with a later one.
        static INFO_ROW rows[INFO_PAGE_ROWS];
        const int32_t n = Info_page_rows(rows);
        return Texts(rows, n);
    }
};

const char* Ph(uint32_t id) { return Phrase_text(id); }

}  // namespace

TEST_F(InfoPages, MacParmTextIsSixUpperCaseHexPairs)
{
    // The last byte, 0x0D, checks that a single-digit value keeps its leading zero, and the bytes
    // from 0xAA on check the upper case.
    const uint8_t mac[6] = {0x11, 0x22, 0xAA, 0xBB, 0xCC, 0x0D};
    for (int32_t k = 0; k < 6; ++k)
        pv::ethe_mac_address(k) = mac[k];
    char text[MAC_TEXT_SIZE + 4];
    // With the buffer full of '#', the comparison holds only if Mac_parm_text writes the
    // terminator itself after the 17 characters.
    std::memset(text, '#', sizeof text);
    Mac_parm_text(text);
    EXPECT_STREQ(text, "11:22:AA:BB:CC:0D");
}

TEST_F(InfoPages, InformationPageRowsInOrder)
{
    // These three settings fix the page's length: a load time of 0 leaves out the database block,
    // no internet reduces the network block to one note, and modem mode 2 gives "Yes" in the last
    // row.
    Db_putval(0, syst_load_time);
    Db_putval(0, ethe_use_internet);
    Db_putval(2, comm_modem_mode);
    const std::vector<std::string> rows = Info();
    ASSERT_GE(rows.size(), 17u);
    EXPECT_EQ(rows[0], Fmt30(Ph(FPH_Mac_Address), "00:1A:2B:3C:4D:5E"));
    EXPECT_EQ(rows[1], " ");
    EXPECT_EQ(rows[2], Ph(FPH_Design_Team_Credit));
    // rfind with position 0 finds a match at the start or nowhere, so this is a "starts with"
    // test. It checks the label and leaves the version text itself open.
    EXPECT_EQ(rows[3].rfind(Fmt30(Ph(FPH_Software_Version), ""), 0), 0u);
    EXPECT_EQ(rows[3].back(), ' ');
    // A build time of 0 does not convert.
    pv::syst_software_time(0) = 0;
    // The page is built again because rows was copied before the build time was cleared. The two
    // blanks after the phrase are part of the row.
    EXPECT_EQ(Info()[4], Fmt30(Ph(FPH_Software_Created), std::string(Ph(FPH_Unknown)) + "  "));
    EXPECT_EQ(rows[5].rfind(Fmt30(Ph(FPH_Boot_loader), ""), 0), 0u);
    EXPECT_EQ(rows[6].rfind(Fmt30(Ph(FPH_Web_Version), ""), 0), 0u);
    EXPECT_EQ(rows[7].rfind(Fmt30(Ph(FPH_Web_Creation), ""), 0), 0u);
    EXPECT_EQ(rows[8], Fmt30(Ph(FPH_CPU_VERSION), "MPC5125 V1.4"));
    EXPECT_EQ(rows[9], Fmt30(Ph(FPH_CPU_Base_Board), "3"));
    // Of a total of 1000 (element 7), 250 (element 8) are left, so (1000 - 250) / 1000 gives 75%.
    // The 32 is the size from element 6. The page shows this row twice, at 10 and at 17.
    const std::string ram_disk = Fmt30(Ph(FPH_RAM_Disk), std::string("32 ") + Ph(FPH_Mbyte) + " 75% " + Ph(FPH_Full));
    EXPECT_EQ(rows[10], ram_disk);
    // No database load: the network block follows at once; without internet only its note.
    EXPECT_EQ(rows[11], " ");
    EXPECT_EQ(rows[12], Ph(FPH_Internet_not_configured));
    EXPECT_EQ(rows[13], Fmt30(Ph(FPH_Dynamic_RAM), std::string("128 ") + Ph(FPH_Mbyte)));
    EXPECT_EQ(rows[14], Fmt30(Ph(FPH_Static_RAM), std::string("2 ") + Ph(FPH_Mbyte)));
    EXPECT_EQ(rows[15], Fmt30(Ph(FPH_Serial_Flash), std::string("16 ") + Ph(FPH_Mbyte) + "   Toshiba Device ID 0x75"));
    EXPECT_EQ(rows[16], Fmt30(Ph(FPH_Parallel_Flash), std::string("64 ") + Ph(FPH_Mbyte) + "   Spansion Device ID 0x227e"));
    EXPECT_EQ(rows[17], ram_disk);
    ASSERT_EQ(rows.size(), 19u);
    EXPECT_EQ(rows[18], Fmt30(Ph(FPH_Modem_Detected), Ph(FPH_Yes)));
    // Another CPU, an empty RAM disk total and unknown flash makers.
    pv::syst_817_hardware_info(9) = 0;
    // With a total of 0 there is nothing to divide by, and the row ends after the size, without a
    // percentage.
    pv::syst_817_hardware_info(7) = 0;
    pv::syst_817_hardware_info(11) = 0x33;
    pv::syst_817_hardware_info(13) = 7;
    const std::vector<std::string> other = Info();
    EXPECT_EQ(other[8], Fmt30(Ph(FPH_CPU_VERSION), "MPC823 V1.4"));
    EXPECT_EQ(other[10], Fmt30(Ph(FPH_RAM_Disk), std::string("32 ") + Ph(FPH_Mbyte)));
    EXPECT_EQ(other[15], Fmt30(Ph(FPH_Serial_Flash), std::string("16 ") + Ph(FPH_Mbyte) + "   Unknown Device ID 0x75"));
    EXPECT_EQ(other[16], Fmt30(Ph(FPH_Parallel_Flash), std::string("64 ") + Ph(FPH_Mbyte) + "   Unknown Devive ID 0x227e"));
}

TEST_F(InfoPages, DatabaseLoadAndNetworkBlocks)
{
    // The three flags after this one each have an effect below: the first two give the words
    // "DHCP" and "DNS" in the Internet row, and ethe_using_dns brings in the server rows.
    Db_putval(1, ethe_use_internet);
    Db_putval(1, ethe_using_dhcp_ornot_stack);
    Db_putval(1, ethe_using_dns_ornot_stack);
    Db_putval(1, ethe_using_dns);
    Db_puts("10.0.0.1", ethe_default_gateway_stack);
    Db_puts("255.255.255.0", ethe_network_mask_stack);
    Db_puts("store.example", ethe_domain_name_stack);
    Db_puts("master1", ethe_master_name_stack);
    Db_puts("10.0.0.53", ethe_dns_serv_ip_stack, 1);
    Db_puts("10.0.0.54", ethe_dns_serv_ip_stack, 2);
    Db_puts("STORE7", syst_load_file_name);
    Db_puts("01/02/26", syst_load_file_date);
    Db_puts("Spring set-up", syst_load_file_desc);
    // With both formats at 0 the load time shows month first and a 12-hour clock, "03/04/26 05:06
    // AM".
    Db_putval(0, syst_mmiunits_time);
    Db_putval(0, syst_mmiunits_date);
    // 2026-03-04 05:06:00 in the controller's seconds.
    DATE_TIME dt{0, 6, 5, 4, 3, 26, 3, 20};
    const uint32_t when = Time_to_seconds(&dt);
    // A zero result would look like "no database loaded" and drop the block under test.
    ASSERT_NE(when, 0u);
    Db_putval(static_cast<int32_t>(when), syst_load_time);
    const std::vector<std::string> rows = Info();
    ASSERT_GE(rows.size(), 24u);
    // The database block takes five rows, 11 to 15: a blank, the title, the file, the description
    // and the time. The network block, which began at row 11 without it, therefore begins at row
    // 16.
    EXPECT_EQ(rows[11], " ");
    EXPECT_EQ(rows[12], Ph(FPH_Last_Database_Loaded_From_File));
    EXPECT_EQ(rows[13], Sub30(Ph(FPH_File), "STORE7 01/02/26"));
    EXPECT_EQ(rows[14], Sub30(Ph(FPH_Desc), "Spring set-up"));
    EXPECT_EQ(rows[15], Sub30(Ph(FPH_When), "03/04/26 05:06 AM"));
    EXPECT_EQ(rows[16], " ");
    EXPECT_EQ(rows[17], Fmt30(Ph(FPH_Internet), "DHCP DNS"));
    // The address and the port are the texts set in SetUp, joined by a colon.
    EXPECT_EQ(rows[18], Sub30(Ph(FPH_IP_Address), "127.0.0.1:8080"));
    EXPECT_EQ(rows[19], Sub30(Ph(FPH_Default_Gateway), "10.0.0.1"));
    EXPECT_EQ(rows[20], Sub30(Ph(FPH_Network_Mask), "255.255.255.0"));
    EXPECT_EQ(rows[21], Sub30(Ph(FPH_Domain_Name), "store.example"));
    EXPECT_EQ(rows[22], Sub30(Ph(FPH_Master_Node_Name), "master1"));
    EXPECT_EQ(rows[23], Sub30("Domain Server 1", "10.0.0.53"));
    EXPECT_EQ(rows[24], Sub30("Domain Server 2", "10.0.0.54"));
    EXPECT_EQ(rows[25].rfind(Ph(FPH_Dynamic_RAM), 0), 0u);
    // Without the stack's DNS: no domain or master rows; without DNS servers: none of theirs.
    Db_putval(0, ethe_using_dhcp_ornot_stack);
    Db_putval(0, ethe_using_dns_ornot_stack);
    Db_putval(0, ethe_using_dns);
    const std::vector<std::string> plain = Info();
    EXPECT_EQ(plain[17], Fmt30(Ph(FPH_Internet), ""));
    EXPECT_EQ(plain[20], Sub30(Ph(FPH_Network_Mask), "255.255.255.0"));
    EXPECT_EQ(plain[21].rfind(Ph(FPH_Dynamic_RAM), 0), 0u);
}

TEST_F(InfoPages, ModemModes)
{
    const struct {
        int32_t mode;
        uint32_t phrase;
    } cases[] = {{1, FPH_No}, {0, FPH_Init}, {11, FPH_Init}, {13, FPH_Init}, {14, FPH_Init}, {2, FPH_Yes}, {12, FPH_Yes}};
    for (const auto& c : cases) {
        Db_putval(c.mode, comm_modem_mode);
        // The modem row is the last one on the page, so back() finds it however many rows come
        // before.
        EXPECT_EQ(Info().back(), Fmt30(Ph(FPH_Modem_Detected), Ph(c.phrase))) << c.mode;
    }
}

TEST_F(InfoPages, AuditEntriesFillFirstAndFurtherLines)
{
    static INFO_ROW rows[INFO_PAGE_ROWS];
    EXPECT_EQ(Audit_page_rows(rows), 0) << "an empty trail";
    // An entry with a text and no further parts takes three rows: a first line with the entry's
    // number, the text, and a rule of 40 underscores, the last two indented by two blanks.
    Audit_text_entry("Suction 1 setpoint", nullptr, nullptr, nullptr, nullptr);
    // 1 makes the page start from the newest entry; with 0, as further down, it is placed by the
    // entry number in audt_view_bnum.
    pv::audt_view_top() = 1;
    const int32_t n = Audit_page_rows(rows);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(rows[0].kind, 1u);
    EXPECT_EQ(rows[1].kind, 0u);
    EXPECT_EQ(rows[2].kind, 0u);
    EXPECT_NE(std::string(rows[0].text).find("00001"), std::string::npos) << rows[0].text;
    EXPECT_EQ(std::string(rows[1].text), "  Suction 1 setpoint");
    EXPECT_EQ(std::string(rows[2].text), "  " + std::string(40, '_'));
    // Newest first, and the page stops: no entry starts at 95 rows or more, 100 at most.
    for (int32_t k = 0; k < 60; ++k) {
        char text[32];
        std::snprintf(text, sizeof text, "Change %d", k);
        Audit_text_entry(text, nullptr, nullptr, nullptr, nullptr);
    }
    // Entries start at rows 0, 3, 6 and so on. The 32nd starts at 93, still below 95, and fills
    // rows 93 to 95, which makes 96 rows out of the 61 entries stored.
    const int32_t full = Audit_page_rows(rows);
    EXPECT_EQ(full, 96) << "32 entries of 3 lines; the 33rd would start at row 96";
    EXPECT_EQ(std::string(rows[1].text), "  Change 59");
    EXPECT_EQ(std::string(rows[4].text), "  Change 58");
    for (int32_t k = 0; k < full; ++k)
        EXPECT_EQ(rows[k].kind, k % 3 == 0 ? 1u : 0u) << k;
    // From the older end the page runs from one page newer down to the viewer's entry.
    pv::audt_view_top() = 0;
    const int32_t oldest = Audit_oldest_entry();
    Db_putval(oldest, audt_view_bnum);
    const int32_t older = Audit_page_rows(rows);
    ASSERT_GT(older, 0);
    ASSERT_LT(older, 96);
    // The last row is the entry's rule, so its text stands at older - 2. The ASSERT_GT above keeps
    // that index from going negative.
    EXPECT_EQ(std::string(rows[older - 2].text), "  Suction 1 setpoint") << "ends at the viewer's entry";
}

// The web's audit pages run from the newest entry whatever the audit screen was left at, and page
// back to the oldest.
TEST_F(InfoPages, AuditPagesRunNewestFirstWhereverTheScreenStands)
{
    static INFO_ROW rows[INFO_PAGE_ROWS];
    // Starting from true shows that the call itself clears the flag, even when it returns no rows.
    bool older = true;
    EXPECT_EQ(Audit_newest_page_rows(rows, 0, &older), 0) << "an empty trail";
    EXPECT_FALSE(older);
    for (int32_t k = 0; k < 61; ++k) {
        char text[32];
        std::snprintf(text, sizeof text, "Change %d", k);
        Audit_text_entry(text, nullptr, nullptr, nullptr, nullptr);
    }
    // The screen left at the oldest entry, as a fresh controller has it.
    pv::audt_view_top() = 0;
    Db_putval(Audit_oldest_entry(), audt_view_bnum);
    // The 61 entries, numbered 0 to 60, split into 32 (60 down to 29) and 29 (28 down to 0), and
    // 29 times 3 is 87 rows. The flag is true just while a further page of older entries exists.
    const struct {
        int32_t page, rows;
        const char* first;
        const char* last;
        bool older;
    } cases[] = {
        {0, 96, "  Change 60", "  Change 29", true},   // 32 entries of 3 lines
        {1, 87, "  Change 28", "  Change 0", false},   // the 29 left
    };
    for (const auto& c : cases) {
        const int32_t n = Audit_newest_page_rows(rows, c.page, &older);
        // This must stop the test on a mismatch, because n is used as an index two lines on.
        ASSERT_EQ(n, c.rows) << c.page;
        EXPECT_EQ(std::string(rows[1].text), c.first) << c.page;
        EXPECT_EQ(std::string(rows[n - 2].text), c.last) << c.page;
        EXPECT_EQ(rows[0].kind, INFO_KIND_AUDIT_FIRST) << c.page;
        EXPECT_EQ(older, c.older) << c.page;
    }
    EXPECT_EQ(Audit_newest_page_rows(rows, 2, &older), 0) << "past the oldest entry";
    EXPECT_FALSE(older);
}

TEST_F(InfoPages, CalculationPageListsConfiguredPoints)
{
    Db_putval(0, syst_mmiunits_pres);
    Db_putval(0, syst_mmiunits_temp);
    static INFO_ROW rows[INFO_PAGE_ROWS];
    char heading[80];
    // The heading and the point rows use different widths but meet at the same status column:
    // 5+1+17+2+15+1 and 5+1+17+1+16+1 are both 41. The word for the value starts one column
    // further right than the values do.
    std::snprintf(heading, sizeof heading, "%-5.5s %-17.17s  %-15.15s %.7s", Ph(FPH_Point), Ph(FPH_Description),
                  Ph(FPH_Value), Ph(FPH_Status));
    ASSERT_EQ(Calc_page_rows(rows), 1) << "no configured point";
    EXPECT_EQ(std::string(rows[0].text), heading);
    EXPECT_EQ(rows[0].kind, 20u);
    // The heading has the same kind as the point rows; id1 tells them apart, being 0 here and the
    // point number there.
    EXPECT_EQ(rows[0].id1, 0);
    // Points 3 (on/off, on), 7 (percent, 45.6), 9 (percent, below -999 tenths), 12 (ppm) and 20
    // (no unit).
    const struct {
        // Percent values are stored in tenths: 456 shows as 45.6%, while -1234 drops its tenth and
        // shows as -123%.
        int32_t point, units, value;
        const char* column;
    } cases[] = {{3, 2, 1, "   On"}, {7, 4 + 5, 456, " 45.6%"}, {9, 4 + 5, -1234, " -123%"},
                 {12, 4 + 6, 750, "  750ppm"}, {20, 1, 5, "   ---"}};
    for (const auto& c : cases) {
        // Points count from 1 and the arrays from 0, so point 3 is element 2. A unit other than 0
        // is what makes a point appear on the page.
        pv::cal_formula_units(c.point - 1) = static_cast<uint8_t>(c.units);
        pv::set::cal_point_value(c.point - 1, static_cast<int16_t>(c.value));
        pv::dbsy_point_status_cal(c.point - 1) = 1;
    }
    ASSERT_EQ(Calc_page_rows(rows), 6);
    for (int32_t k = 0; k < 5; ++k) {
        const auto& c = cases[k];
        const INFO_ROW& row = rows[k + 1];
        EXPECT_EQ(row.id1, c.point);
        EXPECT_EQ(row.kind, 20u);
        char name[64];
        Get_io_point_name(name, sizeof name, c.point, 1);
        // The point's name holds its short form first, such as "Ca-03", and the description from
        // position 6 on, after a further blank if there is one. A name of six characters or fewer
        // has no description.
        const char* desc = std::strlen(name) > 6 ? name + 6 + (name[6] == ' ' ? 1 : 0) : "";
        char unit[16];
        std::snprintf(unit, sizeof unit, "%s", c.column);
        char want[96];
        std::snprintf(want, sizeof want, "%-5.5s %-17.17s %-16.16s %.7s", name, desc, c.column,
                      List_entry_text(LIS_COMM_STATUS, 1));
        EXPECT_EQ(std::string(row.text), want) << c.point;
    }
    EXPECT_EQ(std::string(rows[1].text).substr(0, 5), "Ca-03");
}

TEST_F(InfoPages, CalculationPageStopsAtItsRows)
{
    for (int32_t p = 1; p <= 96; ++p)
        pv::cal_formula_units(p - 1) = 2;
    static INFO_ROW rows[INFO_PAGE_ROWS];
    // All 96 points and the heading make 97 rows, so point 96 stands in row 96. The unit alone is
    // set here; values and statuses are left as they were.
    EXPECT_EQ(Calc_page_rows(rows), 97);
    EXPECT_EQ(rows[96].id1, 96);
}
