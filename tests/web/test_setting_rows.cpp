// Setting rows as a user meets them through read_list and write_list on a plant of two racks and
// two objects of each other kind: a number stored as another than the one typed says what was
// stored and the row gives the step between the values it stores; a leak alarm's limit is in ppm;
// a row offers and shows only what its write keeps (a rooftop unit's fan types, the schedule and
// sensor counts, the alarm routing's components); a rack's id clears back to its default; the
// low battery alarm's action is one the form takes; a condenser's status shows the target it
// controls to; a meter's node takes no name another node has; a variable output's limits carry
// the unit of its control input, a calculated point's too.
#include "tests/web/web_world.h"

#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "alarm/alarmcfg.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db/dispname.h"
#include "db/dbtypes.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "http/xmltext.h"
#include "kernel/lang.h"
#include "mmi_gen/mmi_ids.h"
#include "tests/support/circuit_plant.h"
#include "web/engine/object_kinds.h"
#include "web/engine/page.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {
constexpr const char* USER = " acct=\"3\" auth=\"12345\"";
constexpr int32_t CIRCUITS[3] = {3, 4, 7};
constexpr int32_t PSI = 1, BAR = 2, DEG_F = 3, DEG_C = 4;

std::string Num(int64_t v) { return std::to_string(v); }

std::string Trim(const std::string& s)
{
    const size_t a = s.find_first_not_of(' ');
    return a == std::string::npos ? "" : s.substr(a, s.find_last_not_of(' ') - a + 1);
}

std::string Operation_of(const std::string& body)
{
    static const std::regex op("<operation>([^<]*)</operation>");
    std::smatch m;
    return std::regex_search(body, m, op) ? m[1].str() : "<no operation>";
}

std::string Message_of(const std::string& body)
{
    static const std::regex message("<message[^>]*>([^<]*)</message>");
    std::smatch m;
    return std::regex_search(body, m, message) ? m[1].str() : "";
}

// The selection of an object as the client sends it (its set-up page).
std::string Object(int32_t combo, int32_t a, int32_t b = 0)
{
    return " nodetype=\"255\" combo=\"" + Num(combo) + "\" arg1=\"" + Num(a) + "\" arg2=\"" + Num(b) +
           "\" isconfigure=\"1\"";
}

// A unit's text as a reply writes it (UTF-8).
std::string Unit_text(int32_t code)
{
    char unit[XML_TEXT_SIZE] = {};
    std::snprintf(unit, sizeof unit, "%s", List_entry_text(LIS_UNITS, code));
    Xml_text_to_utf8(unit);
    return Trim(unit);
}

// A row of a reply: its attributes and the values of its choices.
struct ROW {
    std::map<std::string, std::string> a;
    std::vector<std::string> choices;
    std::string Get(const std::string& k) const { return a.count(k) ? a.at(k) : ""; }
};

std::vector<ROW> Rows(const std::string& body)
{
    static const std::regex group("<listgroup devicetype=\"([0-9]+)\"[^>]*>(.*?)</listgroup>");
    static const std::regex item("<listitem ([^>]*?)(/>|>(.*?)</listitem>)");
    static const std::regex attr("([a-zA-Z0-9_]+)=\"([^\"]*)\"");
    static const std::regex choice("<listdata [^>]*(?:datavalue|itemindex)=\"(-?[0-9]+)\"");
    const auto choices_of = [](const std::string& text) {
        std::vector<std::string> out;
        for (auto c = std::sregex_iterator(text.begin(), text.end(), choice); c != std::sregex_iterator(); ++c)
            out.push_back((*c)[1].str());
        return out;
    };
    std::map<std::string, std::vector<std::string>> groups;
    for (auto g = std::sregex_iterator(body.begin(), body.end(), group); g != std::sregex_iterator(); ++g)
        groups[(*g)[1].str()] = choices_of((*g)[2].str());
    std::vector<ROW> out;
    for (auto i = std::sregex_iterator(body.begin(), body.end(), item); i != std::sregex_iterator(); ++i) {
        ROW r;
        const std::string attrs = (*i)[1].str();
        for (auto a = std::sregex_iterator(attrs.begin(), attrs.end(), attr); a != std::sregex_iterator(); ++a)
            r.a[(*a)[1].str()] = (*a)[2].str();
        r.choices = choices_of((*i)[3].str());
        if (r.choices.empty() && r.a.count("devicetype") && groups.count(r.a.at("devicetype")))
            r.choices = groups.at(r.a.at("devicetype"));
        out.push_back(r);
    }
    return out;
}

// A row as a tab of a page shows it for a selection: the page, the tab's slot and the row.
struct FOUND {
    const PAGE_DEF* page = nullptr;
    int32_t slot = -1;
    ROW row;
};

class SettingRows : public PageWorld {
protected:
    void SetUp() override
    {
        PageWorld::SetUp();
        Plant_two_racks(CIRCUITS);
        pv::refr_num_of_sctn_groups() = 3;
        Db_puts("A", refr_racks_id, 1);
        Db_puts("B", refr_racks_id, 2);
    }
    static std::string Read(const PAGE_DEF* page, int32_t slot, const std::string& selection)
    {
        return Send("<cmd action=\"read_list\" compress=\"0\" tableaddress=\"" + Num(Page_handle(page)) +
                    "\" index=\"" + Num(slot) + "\"" + selection + USER + "/>");
    }
    // Every tab of every page (and sub-page) of the catalogue, read for the selection.
    static void Each_tab(const std::string& selection,
                         const std::function<void(const PAGE_DEF*, int32_t, const std::vector<ROW>&)>& f)
    {
        const WEB_CATALOGUE& c = *web_catalogue;
        std::set<const PAGE_DEF*> seen;
        std::vector<const PAGE_DEF*> pages(c.pages, c.pages + c.page_count);
        for (size_t n = 0; n < pages.size(); ++n) {
            const PAGE_DEF* page = pages[n];
            if (!page || !seen.insert(page).second)
                continue;
            for (int32_t s = 0; s < static_cast<int32_t>(page->tab_count) && s < PAGE_TAB_SLOTS; ++s) {
                if (page->subpages[s])
                    pages.push_back(page->subpages[s]);
                if (page->tabs[s])
                    f(page, s, Rows(Read(page, s, selection)));
            }
        }
    }
    // The first row of the parameter (labelled `label` where one is given) that a tab of the
    // given pages (every page where none is given) shows for the selection.
    static FOUND Shown(const std::string& selection, int32_t pnum, const std::string& label = "",
                       const std::vector<const PAGE_DEF*>& pages = {})
    {
        FOUND found;
        const auto look = [&](const PAGE_DEF* page, int32_t s, const std::vector<ROW>& rows) {
            for (const ROW& r : rows)
                if (found.slot < 0 && r.Get("pnum") == Num(pnum) && (label.empty() || Trim(r.Get("name")) == label))
                    found = {page, s, r};
        };
        if (pages.empty()) {
            Each_tab(selection, look);
            return found;
        }
        for (const PAGE_DEF* page : pages)
            for (int32_t s = 0; page && s < static_cast<int32_t>(page->tab_count) && s < PAGE_TAB_SLOTS; ++s)
                if (page->tabs[s] && found.slot < 0)
                    look(page, s, Rows(Read(page, s, selection)));
        return found;
    }
    // The row read again from its tab (by parameter and indexes).
    static ROW Again(const FOUND& f, const std::string& selection)
    {
        for (const ROW& r : Rows(Read(f.page, f.slot, selection)))
            if (r.Get("pnum") == f.row.Get("pnum") && r.Get("bnum") == f.row.Get("bnum") &&
                r.Get("over") == f.row.Get("over"))
                return r;
        return {};
    }
    // write_list of the row as the reply gave it, with the value as the client sends it: a real
    // number in "fval", a whole one or a choice in "ival", a text in "value".
    static std::string Write(const FOUND& f, const std::string& selection, const std::string& value)
    {
        const ROW& row = f.row;
        std::string attrs;
        for (const char* name : {"enterfunc", "pnum", "bnum", "over", "token", "type", "width", "domain", "units"})
            if (row.a.count(name))
                attrs += std::string(" ") + name + "=\"" + row.a.at(name) + "\"";
        const std::string token = row.Get("token");
        const bool real = token == "7";
        const bool number = real || token == "4" || token == "5" || token == "6";
        const std::string sent = !number ? "" : real ? " ival=\"" + row.Get("iVal") + "\" fval=\"" + value + "\""
                                                     : " ival=\"" + value + "\" fval=\"" + row.Get("fVal") + "\"";
        return Send("<cmd action=\"write_list\" tableaddress=\"" + Num(Page_handle(f.page)) + "\" index=\"" +
                    Num(f.slot) + "\"" + selection + attrs + sent + " value=\"" + value + "\" audit2=\"" +
                    row.Get("name") + "\"" + USER + "/>");
    }
};
}  // namespace

// A value typed in degrees C that no stored tenth of a degree F shows is stored as the nearest
// and the reply says what was stored: a circuit's target of 31.0 F shows -0.56 C; -0.55 typed
// answered a bare "Success" and stored nothing new.  A value typed as shown says nothing more,
// and every number row tells its step: a stored tenth of a degree F is 0.05556 degrees C, a
// tenth of a psi 0.006897 bar, a whole number's 1.
TEST_F(SettingRows, ANumberStoredAsAnotherSaysWhatWasStored)
{
    ASSERT_EQ(Db_putval(BAR, syst_mmiunits_pres), DB_AOK);
    ASSERT_EQ(Db_putval(DEG_C, syst_mmiunits_temp), DB_AOK);
    constexpr int32_t GROUP = 1, CIRCUIT = 1, UNIT = 1;
    const std::string degc = Unit_text(UNIT_DEGC);
    const std::string circuit = Object(COMBO_CIRCUIT, GROUP, CIRCUIT), unit = Object(COMBO_HVAC, UNIT);
    const auto target = [&](float v) { return Db_putfval(v, rfct_target_temp, GROUP, CIRCUIT); };
    const auto band = [&](float v) { return Db_putfval(v, hvac_zone_deadband, UNIT); };
    const struct {
        const char* what;
        int32_t pnum;
        std::string selection;
        const PAGE_DEF* page;
        std::function<int32_t(float)> put;
        float before;              // the setting before, in its stored unit
        const char* shown;         // as the row shows it
        const char* typed;
        const char* message;       // before the unit; "" for none
        float after;               // stored after
    } cases[] = {
        {"circuit target", rfct_target_temp, circuit, web_catalogue->circuit[1], target, 31.0f, "-0.56", "-0.55",
         "Stored as -0.56 ", 31.0f},
        {"circuit target typed as shown", rfct_target_temp, circuit, web_catalogue->circuit[1], target, 31.0f, "-0.56",
         "-0.56", "", 31.0f},
        {"circuit target a step up", rfct_target_temp, circuit, web_catalogue->circuit[1], target, 31.0f, "-0.56",
         "-0.52", "Stored as -0.5 ", 31.1f},
        // A dead band is a difference: 1.8 F is 1.0 C, and 1.02 C (1.836 F) is stored as 1.8 F.
        {"HVAC zone dead band", hvac_zone_deadband, unit, web_catalogue->hvac[1], band, 1.8f, "1.0", "1.02",
         "Stored as 1.0 ", 1.8f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.put(c.before), DB_AOK);
        const FOUND f = Shown(c.selection, c.pnum, "", {c.page});
        ASSERT_GE(f.slot, 0);
        EXPECT_EQ(Trim(f.row.Get("value")), c.shown);
        EXPECT_EQ(f.row.Get("step"), "0.05556");
        const std::string reply = Write(f, c.selection, c.typed);
        EXPECT_EQ(Operation_of(reply), "Success") << reply;
        EXPECT_EQ(Message_of(reply), c.message[0] ? c.message + degc : "") << reply;
        const float after = c.pnum == rfct_target_temp ? Db_getfval(c.pnum, GROUP, CIRCUIT) : Db_getfval(c.pnum, UNIT);
        EXPECT_NEAR(after, c.after, 0.001f);
    }
    // A tenth of a psi in bar; a whole number's step.
    const FOUND neutral = Shown(Object(COMBO_GROUP, GROUP), rfsg_neutral_zone_psi, "",
                                {web_catalogue->suction_group[0], web_catalogue->suction_group[1]});
    ASSERT_GE(neutral.slot, 0);
    EXPECT_EQ(neutral.row.Get("step"), "0.006897");
    const FOUND compressors = Shown(Object(COMBO_GROUP, GROUP), rfcp_num_of_comp, "",
                                    {web_catalogue->suction_group[0], web_catalogue->suction_group[1]});
    ASSERT_GE(compressors.slot, 0);
    EXPECT_EQ(compressors.row.Get("step"), "1");
    // In degrees F a stored tenth is the row's last decimal.
    ASSERT_EQ(Db_putval(PSI, syst_mmiunits_pres), DB_AOK);
    ASSERT_EQ(Db_putval(DEG_F, syst_mmiunits_temp), DB_AOK);
    const FOUND imperial = Shown(circuit, rfct_target_temp, "", {web_catalogue->circuit[1]});
    ASSERT_GE(imperial.slot, 0);
    EXPECT_EQ(imperial.row.Get("step"), "0.1");
    const std::string reply = Write(imperial, circuit, "35.04");
    EXPECT_EQ(Operation_of(reply), "Success") << reply;
    EXPECT_EQ(Message_of(reply), "Stored as 35.0 " + Unit_text(UNIT_DEGF)) << reply;
}

// A leak detector's warning and alarm limits are in ppm: the alarm form showed 1000 with no unit
// for 100.0 ppm, and 1500 typed stored 150.0.  Shown in ppm with the unit, 150.0 typed is stored
// and shown as 150.0 ppm; the range shown is the one taken, 0 to 3276.7 ppm.
TEST_F(SettingRows, ALeakAlarmsLimitIsInPpm)
{
    constexpr int32_t DETECTOR = 1, LEVEL_WITH_ACTION = 2;
    ASSERT_NE(Plant_point(glob_leak_detect, DETECTOR), 0);
    const std::string leak = Object(COMBO_LEAK, DETECTOR);
    // Every alarm of the form at a level with an action, as a user sets it: its limit shows then.
    FOUND level = Shown(leak, list_enable, "", {web_catalogue->leak[0], web_catalogue->leak[1]});
    ASSERT_GE(level.slot, 0);
    for (const ROW& r : Rows(Read(level.page, level.slot, leak)))
        if (r.Get("pnum") == Num(list_enable)) {
            const FOUND f{level.page, level.slot, r};
            EXPECT_EQ(Operation_of(Write(f, leak, Num(LEVEL_WITH_ACTION))), "Success") << r.Get("name");
        }
    const std::string ppm = Unit_text(UNIT_PPM);
    ASSERT_FALSE(ppm.empty());
    int32_t limits = 0;
    for (const ROW& r : Rows(Read(level.page, level.slot, leak))) {
        if (r.Get("pnum") != Num(list_setpoint))
            continue;
        ++limits;
        const std::string where = "limit of entry " + r.Get("over");
        EXPECT_EQ(Trim(r.Get("units")), ppm) << where;
        EXPECT_TRUE(std::regex_match(Trim(r.Get("value")), std::regex("[0-9]+\\.[0-9]"))) << where << " " << r.Get("value");
        const FOUND f{level.page, level.slot, r};
        // The limit's range as the row shows it is the range the store takes: 0 to 3276.7 ppm
        // (the row showed no maximum, and 3276.8 was refused).
        EXPECT_EQ(r.Get("showmin"), "0.0") << where;
        EXPECT_EQ(r.Get("showmax"), "3276.7") << where;
        EXPECT_EQ(Operation_of(Write(f, leak, "3276.7")), "Success") << where;
        EXPECT_EQ(Trim(Again(f, leak).Get("value")), "3276.7") << where;
        const std::string above = Write(f, leak, "3276.8");
        EXPECT_EQ(Operation_of(above), "Failed") << where;
        EXPECT_EQ(Message_of(above), "Out of range") << where;
        EXPECT_EQ(Trim(Again(f, leak).Get("value")), "3276.7") << where;
        const std::string reply = Write(f, leak, "150.0");
        EXPECT_EQ(Operation_of(reply), "Success") << where << reply;
        const ROW after = Again(f, leak);
        EXPECT_EQ(Trim(after.Get("value")), "150.0") << where;
        EXPECT_EQ(Trim(after.Get("units")), ppm) << where;
    }
    EXPECT_GE(limits, 2) << "the warning and the alarm limit";
}

// A row offers and shows only what its write keeps.  A rooftop unit's "Fan Type" offered the
// variable-speed fans and refused them "Out of range"; a schedule's count showed 0 to 12 and a
// schedule that is no defrost one keeps 8; the humidity and dew-point sensor counts showed 0 to
// 255 and share 45 inputs.  Every choice offered is taken, the shown maximum is taken and one
// above it refused.
TEST_F(SettingRows, ARowOffersAndShowsWhatItsWriteKeeps)
{
    constexpr int32_t ROOFTOP = 1, UNIT = 2;
    ASSERT_EQ(Db_putval(ROOFTOP, hvac_cntl_mthd, UNIT), DB_AOK);
    const std::string unit = Object(COMBO_HVAC, UNIT);
    const FOUND fan = Shown(unit, hvfn_fan_type, "", {web_catalogue->hvac[0], web_catalogue->hvac[1]});
    ASSERT_GE(fan.slot, 0);
    EXPECT_FALSE(fan.row.choices.empty());
    for (const std::string& choice : fan.row.choices) {
        const std::string reply = Write(fan, unit, choice);
        EXPECT_EQ(Operation_of(reply), "Success") << "fan type " << choice << ": " << Message_of(reply);
    }
    // Counts: the shown maximum is taken, one above refused.
    constexpr int32_t SCHEDULE = 1, USAGE_LIGHTING = 1, HUMIDITY_SENSORS = 10;
    ASSERT_EQ(Db_putval(1, gsp_count), DB_AOK);
    ASSERT_EQ(Db_putval(USAGE_LIGHTING, gsp_usage, SCHEDULE), DB_AOK);
    ASSERT_EQ(Db_putval(HUMIDITY_SENSORS, hvac_num_humi_sensors), DB_AOK);
    const struct {
        const char* what;
        int32_t pnum;
        std::string selection;
        const char* max;
    } counts[] = {
        {"schedule count", gsp_sched_num, " combo=\"" + Num(COMBO_SCHEDULE) + "\" arg1=\"" + Num(SCHEDULE) + "\"", "8"},
        {"dew-point sensors", hvac_num_dept_sensors, "", "35"},
        {"humidity sensors", hvac_num_humi_sensors, "", "45"},
    };
    for (const auto& c : counts) {
        SCOPED_TRACE(c.what);
        const FOUND f = Shown(c.selection, c.pnum);
        ASSERT_GE(f.slot, 0);
        EXPECT_EQ(f.row.Get("showmax"), c.max);
        const int32_t above = std::stoi(c.max) + 1;
        EXPECT_EQ(Operation_of(Write(f, c.selection, Num(above))), "Failed");
        EXPECT_EQ(Operation_of(Write(f, c.selection, c.max)), "Success");
        EXPECT_EQ(Db_getval(c.pnum, c.pnum == gsp_sched_num ? SCHEDULE : 1), std::stoi(c.max));
        if (c.pnum == hvac_num_dept_sensors) {
            ASSERT_EQ(Db_putval(0, c.pnum), DB_AOK);
        }
    }
}

// The alarm routing lists a row per component its parameter holds (21): components 22 to 28
// were rows past it.  (The routing page of one output, which the menu opens on the first, names
// its output by the selection: its name row carries no component of its own.)
TEST_F(SettingRows, AlarmRoutingListsTheComponentsItHolds)
{
    std::set<std::string> components;
    Each_tab("", [&](const PAGE_DEF*, int32_t, const std::vector<ROW>& rows) {
        for (const ROW& r : rows)
            if (r.Get("pnum") == Num(acfg_action_use) && r.Get("over") != "0")
                components.insert(r.Get("over"));
    });
    EXPECT_EQ(components.size(), 21u);
    EXPECT_EQ(components.count("22"), 0u);
}

// A rack's id once set clears back to its default: an empty id stored nothing ("Value not
// accepted").  An id another rack shows is refused with the reason and stores nothing, whether
// that rack holds it or shows it as its letter by place: rack C without an id of its own shows
// "C" in every menu, alarm and object name, and rack B saved as "C" gave two racks "C" and two
// "Suction CA".  The other racks keep theirs.
TEST_F(SettingRows, ARacksIdClearsToItsDefault)
{
    constexpr int32_t RACK_A = 1, RACK_B = 2, RACK_C = 3;
    const FOUND f = Shown("", refr_racks_id, "Rack B");
    ASSERT_GE(f.slot, 0) << "no row of rack B's id";
    FOUND row = f;
    EXPECT_EQ(Operation_of(Write(row, "", "X")), "Success");
    char id[4] = "";
    Db_gets(id, refr_racks_id, RACK_B);
    EXPECT_STREQ(id, "X");
    row.row = Again(row, "");
    struct CASE {
        const char* typed;
        const char* operation;
        const char* message;
        const char* stored;
    };
    const auto writes = [&](std::initializer_list<CASE> cases) {
        for (const CASE& c : cases) {
            SCOPED_TRACE(std::string("\"") + c.typed + "\"");
            const std::string reply = Write(row, "", c.typed);
            EXPECT_EQ(Operation_of(reply), c.operation) << reply;
            EXPECT_EQ(Message_of(reply), c.message);
            Db_gets(id, refr_racks_id, RACK_B);
            EXPECT_STREQ(id, c.stored);
            Db_gets(id, refr_racks_id, RACK_A);
            EXPECT_STREQ(id, "A");
            EXPECT_EQ(pv::refr_racks_id(RACK_C - 1)[0], '\0');
        }
    };
    writes({{"", "Success", "", "B"},
            {"A", "Failed", "Rack 1 already has the id A", "B"},
            {"C", "Success", "", "C"},
            {" ", "Success", "", "B"}});
    // Rack C, without an id of its own, shows its letter.
    ASSERT_EQ(Db_putval(1, refr_num_of_sctn_grps_per_rack, RACK_C), DB_AOK);
    ASSERT_NE(pv::refr_rack_exists(RACK_C - 1), 0);
    std::memset(pv::refr_racks_id(RACK_C - 1), 0, sizeof pv::refr_racks_id(RACK_C - 1));
    ASSERT_EQ(Rack_name_letter(RACK_C), 'C');
    writes({{"C", "Failed", "Rack 3 already has the id C", "B"}, {"D", "Success", "", "D"}});
    // The database refuses it by whatever route: a stored id another rack shows is no id.
    EXPECT_NE(Db_puts("C", refr_racks_id, RACK_A), DB_AOK);
}

// The low battery alarm is enabled from the start; its action was 0, shown under the form's
// limits 1 to 8 and written nowhere else.  It is 1, the action enabling any alarm gives.
TEST_F(SettingRows, TheLowBatteryAlarmsActionIsOneTheFormTakes)
{
    EXPECT_EQ(Db_getval(alms_batt_low_action), 1);
    int32_t actions = 0;
    Each_tab("", [&](const PAGE_DEF*, int32_t, const std::vector<ROW>& rows) {
        for (const ROW& r : rows) {
            if (r.Get("pnum") != Num(list_action) || r.Get("showmin").empty())
                continue;
            ++actions;
            const int32_t action = std::stoi(Trim(r.Get("value")));
            EXPECT_GE(action, std::stoi(r.Get("showmin"))) << r.Get("name") << " entry " << r.Get("over");
            EXPECT_LE(action, std::stoi(r.Get("showmax"))) << r.Get("name") << " entry " << r.Get("over");
        }
    });
    EXPECT_GT(actions, 0);
}

// A condenser shows the target it controls to on its status: an evaporative condenser on its
// drop leg's temperature showed "Target pressure 0.0 psi"; it shows its temperature target.
TEST_F(SettingRows, ACondensersStatusShowsTheTargetItControlsTo)
{
    constexpr int32_t RACK = 1, COND_EVAPORATIVE = 2, ON_DROP_LEG_TEMP = 0, ON_DISCHARGE_PSI = 1;
    ASSERT_EQ(Db_putval(COND_EVAPORATIVE, rfcd_cond_style, RACK), DB_AOK);
    ASSERT_EQ(Db_putfval(85.0f, rfcd_target_temp, RACK), DB_AOK);
    ASSERT_EQ(Db_putfval(180.0f, rfcd_target_dsch_psi_sp, RACK), DB_AOK);
    const std::string condenser = " nodetype=\"255\" combo=\"" + Num(COMBO_CONDENSER) + "\" arg1=\"" + Num(RACK) +
                                  "\" arg2=\"0\" isconfigure=\"0\"";
    const struct {
        int32_t sensor;
        const char* value;
        int32_t unit;
    } cases[] = {{ON_DROP_LEG_TEMP, "85.0", UNIT_DEGF}, {ON_DISCHARGE_PSI, "180.0", UNIT_PSI}};
    for (const auto& c : cases) {
        SCOPED_TRACE("sensor type " + Num(c.sensor));
        pv::rfcd_cntl_sensor_type(RACK - 1) = static_cast<uint8_t>(c.sensor);
        std::vector<ROW> targets;
        for (const PAGE_DEF* page : {web_catalogue->evap_condenser[0]})
            for (int32_t s = 0; page && s < static_cast<int32_t>(page->tab_count) && s < PAGE_TAB_SLOTS; ++s)
                if (page->tabs[s] && std::string(Phrase_text(page->tab_labels[s])) == "Status")
                    for (const ROW& r : Rows(Read(page, s, condenser)))
                        if (r.Get("pnum") == Num(rfcd_target_dsch_psi_sp))
                            targets.push_back(r);
        ASSERT_EQ(targets.size(), 1u);
        EXPECT_EQ(Trim(targets[0].Get("value")), c.value);
        EXPECT_EQ(Trim(targets[0].Get("units")), Unit_text(c.unit));
    }
}

// A meter's "Controller" row names the meter's own node: a name another node already has is
// refused with the reason (two nodes were named "Meter 3"); a name of its own is stored.
TEST_F(SettingRows, AMetersNodeTakesNoNameAnotherNodeHas)
{
    constexpr int32_t METER = 2, OWN_NODE = 12, OTHER_NODE = 11;
    pv::emon_addr(0) = OTHER_NODE;
    pv::emon_addr(METER - 1) = OWN_NODE;
    ASSERT_EQ(Db_puts("Meter 3", octl_name, DB_IDX_POINT, OTHER_NODE), DB_AOK);
    ASSERT_EQ(Db_puts("Meter 2", octl_name, DB_IDX_POINT, OWN_NODE), DB_AOK);
    const std::string meter = Object(COMBO_METER, METER);
    const FOUND f = Shown(meter, octl_name, "", {web_catalogue->energy_meter_page});
    ASSERT_GE(f.slot, 0);
    const struct {
        const char* typed;
        const char* operation;
        const char* message;
        const char* stored;
    } cases[] = {
        {"Meter 3", "Failed", "Another node is already named \"Meter 3\"", "Meter 2"},
        {"meter 3 ", "Failed", "Another node is already named \"Meter 3\"", "Meter 2"},
        {"Meter 4", "Success", "", "Meter 4"},
        {"Meter 2", "Success", "", "Meter 2"},
    };
    for (const auto& c : cases) {
        const std::string reply = Write(f, meter, c.typed);
        EXPECT_EQ(Operation_of(reply), c.operation) << c.typed;
        EXPECT_EQ(Message_of(reply), c.message) << c.typed;
        char name[24] = "";
        Db_gets(name, octl_name, DB_IDX_POINT, OWN_NODE);
        EXPECT_EQ(Trim(name), c.stored) << c.typed;
        char other[24] = "";
        Db_gets(other, octl_name, DB_IDX_POINT, OTHER_NODE);
        EXPECT_EQ(Trim(other), "Meter 3");
    }
}

// Numbers whose unit was missing beside them: a condenser's high pressure delay (seconds), and a
// variable output's "Output 0 % at" and "Output 100 % at", values of its control input, in that
// input's unit (converted to degrees C with it, and taken back in it).
TEST_F(SettingRows, NumbersCarryTheirUnitBesideThem)
{
    constexpr int32_t RACK = 1, COND_AIR = 1, OUTPUT = 1, TYPE_DEGF = 1;
    ASSERT_EQ(Db_putval(COND_AIR, rfcd_cond_style, RACK), DB_AOK);
    const std::string condenser = Object(COMBO_CONDENSER, RACK);
    const FOUND delay = Shown(condenser, rfcd_high_press_delay, "", {web_catalogue->air_condenser[1]});
    ASSERT_GE(delay.slot, 0);
    EXPECT_EQ(Trim(delay.row.Get("units")), Unit_text(UNIT_SEC));
    // The output follows a sensor in degrees F; its limits are 40.0 and 50.0 degrees F.
    const int32_t sensor = Plant_point(mis_si, 1);
    ASSERT_NE(sensor, 0);
    ASSERT_EQ(Db_putval(TYPE_DEGF, anlg_value_type, DB_IDX_POINT, sensor), DB_AOK);
    ASSERT_EQ(Db_putval(sensor, mis_vo_si_control_point, OUTPUT), DB_AOK);
    ASSERT_EQ(Db_putfval(40.0f, mis_vo_si_lo_limit, OUTPUT), DB_AOK);
    ASSERT_EQ(Db_putfval(50.0f, mis_vo_si_hi_limit, OUTPUT), DB_AOK);
    const std::string output = Object(COMBO_OUTPUT, OUTPUT);
    const struct {
        int32_t temp;
        int32_t unit;
        const char* lo;
        const char* typed;
        float stored;
    } cases[] = {{DEG_F, UNIT_DEGF, "40.0", "45.0", 45.0f}, {DEG_C, UNIT_DEGC, "4.44", "10.0", 50.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(Unit_text(c.unit));
        ASSERT_EQ(Db_putval(c.temp, syst_mmiunits_temp), DB_AOK);
        const FOUND lo = Shown(output, mis_vo_si_lo_limit, "", {web_catalogue->point_pages[3]});
        const FOUND hi = Shown(output, mis_vo_si_hi_limit, "", {web_catalogue->point_pages[3]});
        ASSERT_GE(lo.slot, 0);
        ASSERT_GE(hi.slot, 0);
        EXPECT_EQ(Trim(lo.row.Get("units")), Unit_text(c.unit));
        EXPECT_EQ(Trim(hi.row.Get("units")), Unit_text(c.unit));
        EXPECT_EQ(Trim(lo.row.Get("value")), c.lo);
        EXPECT_EQ(Operation_of(Write(hi, output, c.typed)), "Success");
        EXPECT_NEAR(Db_getfval(mis_vo_si_hi_limit, OUTPUT), c.stored, 0.01f);
    }
    // The points list of the outputs shows an output's value with its unit beside it ("Config
    // 0.0" had none): the output's value type is a percentage.
    constexpr int32_t TYPE_PERCENT = 91;
    const int32_t valve = Plant_point(mis_vo, OUTPUT);
    ASSERT_NE(valve, 0);
    ASSERT_EQ(Db_putval(TYPE_PERCENT, anlg_value_type, DB_IDX_POINT, valve), DB_AOK);
    int32_t outputs = 0;
    Each_tab("", [&](const PAGE_DEF*, int32_t, const std::vector<ROW>& rows) {
        for (const ROW& r : rows)
            if (r.Get("pnum") == Num(anlg_stat_runtime_today) && r.Get("bnum") == Num(valve)) {
                ++outputs;
                EXPECT_EQ(Trim(r.Get("units")), Unit_text(UNIT_PERCENT)) << r.Get("name") << " " << r.Get("value");
            }
    });
    EXPECT_GT(outputs, 0);
}

// A variable output's "Output 0 % at" and "Output 100 % at" are values of its control input: with
// a calculated point as the input they carry the unit of the point's units setting, on the
// output's own page and on the Variable Outputs tab of Configuration > Control > Misc (they
// showed none), converted to bar with it and taken back in bar.  An output without an input has
// no value its limits apply to, and they show no unit.
TEST_F(SettingRows, AnOutputsLimitsCarryTheUnitOfItsCalculatedInput)
{
    constexpr int32_t OUTPUT = 1, CALC = 3, UNITS_PSI = 5, UNITS_PERCENT = 9, NO_INPUT = 0;
    const std::string output = Object(COMBO_OUTPUT, OUTPUT);
    ASSERT_EQ(Db_putfval(50.0f, mis_vo_si_lo_limit, OUTPUT), DB_AOK);
    // The tabs that show the output's limits: its own page's and the Misc page's.
    std::vector<std::pair<const PAGE_DEF*, int32_t>> tabs;
    Each_tab(output, [&](const PAGE_DEF* page, int32_t s, const std::vector<ROW>& rows) {
        for (const ROW& r : rows)
            if (r.Get("pnum") == Num(mis_vo_si_lo_limit)) {
                tabs.emplace_back(page, s);
                break;
            }
    });
    ASSERT_GE(tabs.size(), 2u);
    const struct {
        int32_t input;          // the output's control input: a calculated point as -CALC
        int32_t units;          // the calculated point's units setting
        int32_t pres;           // the pressure unit shown
        int32_t unit;           // the unit beside the limits
        const char* lo;         // 50.0 as shown
        const char* typed;      // typed for the 100 % limit
        float stored;           // and stored
    } cases[] = {
        {-CALC, UNITS_PSI, PSI, UNIT_PSI, "50.0", "60.0", 60.0f},
        {-CALC, UNITS_PSI, BAR, UNIT_BAR, "3.45", "5.0", 72.5f},
        {-CALC, UNITS_PERCENT, BAR, UNIT_PERCENT, "50.0", "70.0", 70.0f},
        {NO_INPUT, 0, PSI, UNIT_NONE, "50.0", "80.0", 80.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("input " + Num(c.input) + " units " + Num(c.units) + " pressure " + Num(c.pres));
        ASSERT_EQ(Db_putval(c.units, cal_formula_units, CALC), DB_AOK);
        ASSERT_EQ(Db_putval(c.input, mis_vo_si_control_point, OUTPUT), DB_AOK);
        ASSERT_EQ(Db_putval(c.pres, syst_mmiunits_pres), DB_AOK);
        const std::string unit = c.unit == UNIT_NONE ? "" : Unit_text(c.unit);
        for (const auto& [page, slot] : tabs) {
            FOUND lo, hi;
            for (const ROW& r : Rows(Read(page, slot, output))) {
                if (r.Get("pnum") == Num(mis_vo_si_lo_limit))
                    lo = {page, slot, r};
                if (r.Get("pnum") == Num(mis_vo_si_hi_limit))
                    hi = {page, slot, r};
            }
            ASSERT_GE(lo.slot, 0);
            ASSERT_GE(hi.slot, 0);
            const std::string where = std::string(Phrase_text(page->tab_labels[slot]));
            EXPECT_EQ(Trim(lo.row.Get("units")), unit) << where;
            EXPECT_EQ(Trim(hi.row.Get("units")), unit) << where;
            EXPECT_EQ(Trim(lo.row.Get("value")), c.lo) << where;
            ASSERT_EQ(Db_putfval(0.0f, mis_vo_si_hi_limit, OUTPUT), DB_AOK);
            EXPECT_EQ(Operation_of(Write(hi, output, c.typed)), "Success") << where;
            EXPECT_NEAR(Db_getfval(mis_vo_si_hi_limit, OUTPUT), c.stored, 0.05f) << where;
            EXPECT_FLOAT_EQ(Db_getfval(mis_vo_si_lo_limit, OUTPUT), 50.0f) << where;
        }
    }
}
