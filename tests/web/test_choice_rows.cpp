// Choice rows of the real catalogue through the web server on the loopback: every choice a row
// offers has its text and is one the row's put takes.  The display units offer only the units of
// their kind; a sensor point's override is Auto or Manual; a relay output's control input names
// the on/off inputs by address and name and stores the one chosen; an on/off input's type is that
// of the selected input; a point that is not there has no type to choose.  And rows an item array
// names twice show once: the damper's schedule count by the damper's control method and auxiliary
// heat stages, as the LCD shows it on one of two pages.
#include "tests/web/web_world.h"

#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "mmi_gen/mmi_ids.h"
#include "tests/support/circuit_plant.h"
#include "web/engine/page.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {
using ROW = LIST_ROW;
using CHOICES = std::vector<std::pair<std::string, std::string>>;   // value, text
constexpr const char* ROW1 = " acct=\"3\" auth=\"12345\"";
constexpr int32_t UNIT_PSI = 1, UNIT_BAR = 2, UNIT_DEGF = 3, UNIT_DEGC = 4;
constexpr int32_t OVERRIDE_AUTO = 0, OVERRIDE_MANUAL = 2;
constexpr int32_t TYPE_CLOSED = 14;
constexpr int32_t RELAY_SETTINGS_TAB = 1, INPUT_SETTINGS_TAB = 1;
constexpr int32_t RELAY_COMBO = 16, INPUT_COMBO = 15, SENSOR_POINT_COMBO = 21;
constexpr int32_t RTC_METHOD = 2, DAMPER_BY_SCHEDULE = 1, DAMPER_OTHER = 0;
constexpr int32_t DEHUMIDIFY_TAB = 4;

std::string Selection(int32_t combo, int32_t a, int32_t isconfigure = 0)
{
    return " nodetype=\"255\" combo=\"" + std::to_string(combo) + "\" arg1=\"" + std::to_string(a) +
           "\" isconfigure=\"" + std::to_string(isconfigure) + "\"";
}

class ChoiceRows : public WebWorld {
protected:
    void SetUp() override
    {
        WebWorld::SetUp();
        Install_page_catalogue();
        ASSERT_TRUE(Xml_kr_alloc_buffers());
        Plant_objects(1, 1);
    }
    void TearDown() override
    {
        Web_set_catalogue(nullptr);
        WebWorld::TearDown();
    }
    // The page and slot of the first tab whose items name the parameter.
    static std::pair<const PAGE_DEF*, int32_t> Tab_with(int32_t pnum)
    {
        for (int32_t p = 0; p < web_catalogue->page_count; ++p) {
            const PAGE_DEF* page = web_catalogue->pages[p];
            for (int32_t s = 0; s < static_cast<int32_t>(page->tab_count) && s < PAGE_TAB_SLOTS; ++s) {
                const TAB_DEF* tab = page->tabs[s];
                for (int32_t k = 0; tab && tab->items && k < tab->count; ++k)
                    if (tab->items[k].pnum == pnum)
                        return {page, s};
            }
        }
        return {nullptr, 0};
    }
    static std::string Tab(const PAGE_DEF* page, int32_t slot, const std::string& selection)
    {
        return Send("<cmd action=\"read_list\" compress=\"0\" tableaddress=\"" + std::to_string(Page_handle(page)) +
                    "\" index=\"" + std::to_string(slot) + "\"" + selection + "/>");
    }
    // The choices of the row of a parameter in a reply, in order.
    static CHOICES Choices(const std::string& body, int32_t pnum)
    {
        CHOICES out;
        const size_t at = body.find("pnum=\"" + std::to_string(pnum) + "\"");
        if (at == std::string::npos)
            return out;
        const size_t end = body.find("</listitem>", at);
        const std::string item = body.substr(at, end == std::string::npos ? std::string::npos : end - at);
        static const std::regex choice("<listdata [^>]*(?:datavalue|itemindex)=\"([^\"]*)\"[^>]*>([^<]*)</listdata>");
        for (auto c = std::sregex_iterator(item.begin(), item.end(), choice); c != std::sregex_iterator(); ++c)
            out.emplace_back((*c)[1].str(), (*c)[2].str());
        return out;
    }
    // write_list of a row as the reply gave it, with the new value; the reply's operation.
    static std::string Write(const PAGE_DEF* page, int32_t slot, const std::string& selection, const ROW& row,
                             int32_t value)
    {
        const std::string v = std::to_string(value);
        const std::string reply =
            Send("<cmd action=\"write_list\" tableaddress=\"" + std::to_string(Page_handle(page)) + "\" index=\"" +
                 std::to_string(slot) + "\"" + selection + " enterfunc=\"" + row.at("enterfunc") + "\" pnum=\"" +
                 row.at("pnum") + "\" bnum=\"" + row.at("bnum") + "\" over=\"" + row.at("over") + "\" token=\"" +
                 row.at("token") + "\" type=\"" + row.at("type") + "\" ival=\"" + v + "\" value=\"" + v + "\"" + ROW1 +
                 "/>");
        static const std::regex op("<operation>([^<]*)</operation>");
        std::smatch m;
        return std::regex_search(reply, m, op) ? m[1].str() : "<no operation: " + reply + ">";
    }
};
}  // namespace

// The system's display units: pressure psi or bar, temperature degrees F or C, nothing else (the
// unit list's blank code 0 and the other kind's units are not offered); a unit chosen reads back.
TEST_F(ChoiceRows, DisplayUnitsOfferOnlyTheUnitsOfTheirKind)
{
    const auto [page, slot] = Tab_with(syst_mmiunits_pres);
    ASSERT_NE(page, nullptr);
    const std::string body = Tab(page, slot, "");
    const struct {
        int32_t pnum, first, second;
    } cases[] = {{syst_mmiunits_pres, UNIT_PSI, UNIT_BAR}, {syst_mmiunits_temp, UNIT_DEGF, UNIT_DEGC}};
    for (const auto& c : cases) {
        const CHOICES got = Choices(body, c.pnum);
        ASSERT_EQ(got.size(), 2u) << c.pnum << "\n" << body.substr(0, 4000);
        EXPECT_EQ(got[0].first, std::to_string(c.first)) << c.pnum;
        EXPECT_EQ(got[1].first, std::to_string(c.second)) << c.pnum;
        for (const auto& [value, text] : got)
            EXPECT_FALSE(text.empty()) << c.pnum << " choice " << value;
    }
    const CHOICES pressures = Choices(body, syst_mmiunits_pres);
    ASSERT_EQ(pressures.size(), 2u);
    EXPECT_EQ(pressures[0].second, "psi");
    const ROW pres = Find(Rows_of(body), syst_mmiunits_pres);
    ASSERT_FALSE(pres.empty());
    EXPECT_EQ(pres.at("value"), pressures[0].second);
    EXPECT_EQ(Write(page, slot, "", pres, UNIT_BAR), "Success");
    EXPECT_EQ(pv::syst_mmiunits_pres(), UNIT_BAR);
    EXPECT_EQ(Find(Rows_of(Tab(page, slot, "")), syst_mmiunits_pres).at("value"), pressures[1].second);
}

// A sensor point's override: Auto or Manual, read from the point's override status (manual 2),
// and written back as that status.
TEST_F(ChoiceRows, SensorPointOverrideIsAutoOrManual)
{
    const int32_t point = Plant_point(mis_si, 1);
    ASSERT_NE(point, 0);
    const PAGE_DEF* page = web_catalogue->point_detail_pages[2];
    const std::string selection = Selection(SENSOR_POINT_COMBO, 0) + " bpidx=\"" + std::to_string(point - 1) + "\"";
    std::string body = Tab(page, 0, selection);
    const CHOICES got = Choices(body, anlg_override_status);
    ASSERT_EQ(got.size(), 2u) << body.substr(0, 4000);
    EXPECT_EQ(got[0].second, "Auto");
    EXPECT_EQ(got[1].second, "Manual");
    ROW row = Find(Rows_of(body), anlg_override_status);
    EXPECT_EQ(row.at("value"), "Auto");

    EXPECT_EQ(Write(page, 0, selection, row, 1), "Success");
    EXPECT_EQ(Db_getval(anlg_override_status, DB_IDX_POINT, point), OVERRIDE_MANUAL);
    row = Find(Rows_of(Tab(page, 0, selection)), anlg_override_status);
    EXPECT_EQ(row.at("value"), "Manual");
    EXPECT_EQ(Write(page, 0, selection, row, 0), "Success");
    EXPECT_EQ(Db_getval(anlg_override_status, DB_IDX_POINT, point), OVERRIDE_AUTO);
}

// A relay output's control input: "Not configured", then the on/off inputs by address and name,
// each choice's value its point; the input chosen is stored and read back by its name, the row's
// value the chosen point.
TEST_F(ChoiceRows, RelayControlInputNamesTheInputsAndStoresTheOneChosen)
{
    const int32_t input = Plant_point(mis_oi, 1);
    ASSERT_NE(input, 0);
    Db_puts("Door 1", digi_name, DB_IDX_POINT, input);
    const PAGE_DEF* page = web_catalogue->point_pages[1];
    const std::string selection = Selection(RELAY_COMBO, 1);
    const std::string body = Tab(page, RELAY_SETTINGS_TAB, selection);
    const CHOICES got = Choices(body, mis_ro_oi_control_point);
    ASSERT_GE(got.size(), 2u) << body.substr(0, 4000);
    EXPECT_NE(got[0].second.find("Not configured"), std::string::npos) << got[0].second;
    int32_t door = -1;
    for (size_t k = 0; k < got.size(); ++k) {
        EXPECT_FALSE(got[k].second.find_first_not_of(' ') == std::string::npos) << "choice " << k << " has no text";
        if (got[k].second.find("Door 1") != std::string::npos)
            door = static_cast<int32_t>(k);
    }
    ASSERT_GT(door, 0) << "the input is offered by its name";
    EXPECT_EQ(got[static_cast<size_t>(door)].first, std::to_string(input)) << "a choice's value is its point";
    ROW row = Find(Rows_of(body), mis_ro_oi_control_point);
    ASSERT_FALSE(row.empty());
    EXPECT_NE(row.at("value").find("Not configured"), std::string::npos) << row.at("value");

    EXPECT_EQ(Write(page, RELAY_SETTINGS_TAB, selection, row, std::stoi(got[static_cast<size_t>(door)].first)),
              "Success");
    EXPECT_EQ(Db_getval(mis_ro_oi_control_point, 1), input);
    row = Find(Rows_of(Tab(page, RELAY_SETTINGS_TAB, selection)), mis_ro_oi_control_point);
    EXPECT_NE(row.at("value").find("Door 1"), std::string::npos) << row.at("value");
    EXPECT_EQ(row.at("iVal"), std::to_string(input)) << "the value the client finds its choice by";
}

// An on/off input's settings name the selected input and its type; the input point page of a
// point that is not there shows no type.
TEST_F(ChoiceRows, OnOffInputSettingsShowTheSelectedInput)
{
    const int32_t input = Plant_point(mis_oi, 1);
    ASSERT_NE(input, 0);
    Db_puts("Door 1", digi_name, DB_IDX_POINT, input);
    ASSERT_EQ(Db_putval(TYPE_CLOSED, digi_value_type, DB_IDX_POINT, input), DB_AOK);
    const PAGE_DEF* page = web_catalogue->point_pages[0];
    const std::string body = Tab(page, INPUT_SETTINGS_TAB, Selection(INPUT_COMBO, 1));
    const std::vector<ROW> rows = Rows_of(body);
    ASSERT_FALSE(Find(rows, digi_name).empty()) << body.substr(0, 3000);
    EXPECT_EQ(Find(rows, digi_name).at("value"), "Door 1");
    EXPECT_EQ(Find(rows, digi_value_type).at("value"), List_entry_text(LIS_ON_OFF_INPUT, TYPE_CLOSED));

    const ROW none = Find(Rows_of(Tab(web_catalogue->point_detail_pages[0], 0, "")), digi_value_type);
    ASSERT_FALSE(none.empty());
    EXPECT_EQ(none.at("value"), "");
    EXPECT_EQ(none.at("editable"), "0");
}

// A sensor's and a variable output's Settings show the selected sensor or output: its name,
// address and type are those of its point, as the on/off input's are.
TEST_F(ChoiceRows, SensorAndOutputSettingsShowTheSelectedPoint)
{
    constexpr int32_t SENSOR_COMBO = 17, OUTPUT_COMBO = 18, SENSOR_PAGE = 2, OUTPUT_PAGE = 3, SETTINGS_TAB = 1;
    const struct {
        uint16_t assign;
        int32_t combo, page;
        const char* name;
    } cases[] = {{mis_si, SENSOR_COMBO, SENSOR_PAGE, "Outside air"}, {mis_vo, OUTPUT_COMBO, OUTPUT_PAGE, "Fan speed"}};
    for (const auto& c : cases) {
        const int32_t point = Plant_point(c.assign, 1);
        ASSERT_NE(point, 0) << c.name;
        Db_puts(c.name, anlg_name, DB_IDX_POINT, point);
        const std::string body = Tab(web_catalogue->point_pages[c.page], SETTINGS_TAB, Selection(c.combo, 1));
        const ROW name = Find(Rows_of(body), anlg_name);
        ASSERT_FALSE(name.empty()) << c.name << "\n" << body.substr(0, 3000);
        EXPECT_EQ(name.at("value"), c.name);
    }
    // The output's control input names the sensor it follows, as the relay's names its input.
    const int32_t sensor = Plant_point(mis_si, 1);
    ASSERT_EQ(Db_putval(sensor, mis_vo_si_control_point, 1), DB_AOK);
    const ROW input = Find(Rows_of(Tab(web_catalogue->point_pages[OUTPUT_PAGE], SETTINGS_TAB, Selection(OUTPUT_COMBO, 1))),
                           mis_vo_si_control_point);
    ASSERT_FALSE(input.empty());
    EXPECT_NE(input.at("value").find("Outside air"), std::string::npos) << input.at("value");
    // Chosen back in the browser, by the choice that names it, the same sensor is stored.
    const PAGE_DEF* page = web_catalogue->point_pages[OUTPUT_PAGE];
    const std::string selection = Selection(OUTPUT_COMBO, 1);
    ASSERT_EQ(Db_putval(0, mis_vo_si_control_point, 1), DB_AOK);
    const CHOICES got = Choices(Tab(page, SETTINGS_TAB, selection), mis_vo_si_control_point);
    int32_t chosen = -1;
    for (const auto& [value, text] : got)
        if (text.find("Outside air") != std::string::npos)
            chosen = std::stoi(value);
    ASSERT_GE(chosen, 1) << "the sensor is offered by its name";
    EXPECT_EQ(Write(page, SETTINGS_TAB, selection, input, chosen), "Success");
    EXPECT_EQ(Db_getval(mis_vo_si_control_point, 1), sensor);
}

// An RTC unit's damper schedule count shows once: beside the damper's method when the damper
// runs by schedule without CO2 override and night mode is not allowed (three or more auxiliary
// heat stages), else among the night-mode rows when the damper or its night mode runs by schedule.  The second humidity
// setpoint of the cooling tab is the high one.
TEST_F(ChoiceRows, RtcRowsAnArrayNamesTwiceShowOnce)
{
    const PAGE_DEF* page = web_catalogue->hvac[1];
    const std::string selection = Selection(6, 1, 1);
    Db_putval(RTC_METHOD, hvac_cntl_mthd, 1);
    Db_putval(1, hvdm_damper_enabled, 1);
    const struct {
        int32_t method, aux_stages, night_schedule, shown;
    } cases[] = {
        {DAMPER_BY_SCHEDULE, 3, 0, 1}, {DAMPER_BY_SCHEDULE, 1, 0, 1}, {DAMPER_BY_SCHEDULE, 3, 1, 1},
        {DAMPER_OTHER, 1, 0, 1},       {DAMPER_OTHER, 3, 0, 1},       {DAMPER_OTHER, 1, 1, 0},
    };
    for (const auto& c : cases) {
        Db_putval(c.method, hvdm_cntl_mthd, 1);
        Db_putval(c.aux_stages, hvht_num_of_aux_heat_stages, 1);
        Db_putval(c.night_schedule, rtc_dmpr_night_mode_sched, 1);
        int32_t shown = 0;
        for (const ROW& r : Rows_of(Tab(page, DEHUMIDIFY_TAB, selection)))
            shown += r.count("pnum") && r.at("pnum") == std::to_string(hvdm_num_of_scheds) ? 1 : 0;
        EXPECT_EQ(shown, c.shown) << "method " << c.method << ", " << c.aux_stages << " auxiliary stages, night "
                                  << c.night_schedule;
    }
    const std::vector<ROW> cooling = Rows_of(Tab(page, 2, selection));
    EXPECT_FALSE(Find(cooling, rtc_hi_humidity_setpoint).empty());
}

// Settings that hold a code for one of a few things show the thing's name, offer each name, and a
// name chosen stores its code: the clock's and the date's formats, the photocell's scale, where the
// refrigeration's dew point comes from, the point kind of a variable output's override input, and
// the condenser's target mode.
TEST_F(ChoiceRows, CodedSettingsShowTheirNamesAndStoreTheCodeChosen)
{
    constexpr int32_t OUTPUT_COMBO = 18, OUTPUT_PAGE = 3, CONDENSER_COMBO = 1;   // a condenser by its group
    constexpr int32_t AIR_COOLED = 1, TARGET_CONTROL = 2, NO_INVERTER = 0;
    ASSERT_NE(Plant_point(mis_vo, 1), 0);
    ASSERT_EQ(Db_putval(AIR_COOLED, rfcd_cond_style, 1), DB_AOK);
    ASSERT_EQ(Db_putval(TARGET_CONTROL, rfcd_cntl_mthd, 1), DB_AOK);
    ASSERT_EQ(Db_putval(NO_INVERTER, rfcd_inv_cntl_type, 1), DB_AOK);
    const struct {
        uint16_t pnum;
        int32_t combo, page;   // the object page of the row (page -1: the first tab that names it)
        int32_t stored;
        const char* shown;
        int32_t chosen;
        const char* shown_after;
    } cases[] = {
        {syst_mmiunits_time, 0, -1, 0, "12 Hour", 1, "24 Hour"},
        {syst_mmiunits_date, 0, -1, 0, "MM/DD/YY", 3, "DD/MM/YYYY"},
        {lite_photo_display_type, 0, -1, 0, "%", 1, "fc"},
        {rfct_dewpoint_method, 0, -1, 1, "Temp and humidity", 2, "Dewpoint sensor"},
        {mis_vo_digi_override_ntype, OUTPUT_COMBO, OUTPUT_PAGE, 0, "On/Off Input", 1, "Relay Output"},
        {rfcd_target_mode, CONDENSER_COMBO, -1, 3, "Rate of change", 1, "Neutral Zone"},
    };
    for (const auto& c : cases) {
        const PAGE_DEF* page = nullptr;
        int32_t slot = 1;
        if (c.page >= 0)
            page = web_catalogue->point_pages[c.page];
        else
            std::tie(page, slot) = Tab_with(c.pnum);
        ASSERT_NE(page, nullptr) << c.pnum;
        const std::string selection = c.combo ? Selection(c.combo, 1) : "";
        ASSERT_EQ(Db_putval(c.stored, c.pnum, 1), DB_AOK) << c.pnum;
        const std::string body = Tab(page, slot, selection);
        const ROW row = Find(Rows_of(body), c.pnum);
        ASSERT_FALSE(row.empty()) << c.pnum << "\n" << body.substr(0, 3000);
        EXPECT_EQ(row.at("value"), c.shown) << c.pnum;
        const CHOICES got = Choices(body, c.pnum);
        bool offered = false;
        for (const auto& [value, text] : got) {
            EXPECT_FALSE(text.empty()) << c.pnum << " choice " << value;
            offered = offered || (value == std::to_string(c.chosen) && text == c.shown_after);
        }
        EXPECT_TRUE(offered) << c.pnum << ": \"" << c.shown_after << "\" is offered as code " << c.chosen;
        EXPECT_EQ(Write(page, slot, selection, row, c.chosen), "Success") << c.pnum;
        EXPECT_EQ(Db_getval(c.pnum, 1), c.chosen) << c.pnum;
        EXPECT_EQ(Find(Rows_of(Tab(page, slot, selection)), c.pnum).at("value"), c.shown_after) << c.pnum;
    }
}
