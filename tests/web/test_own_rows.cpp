// Rows that set what they show, through the requests a client sends, read back through the
// database on a plant whose objects differ: three suction groups (rack A holding groups 1 and 2,
// rack B group 3) of two compressors each, two meters on nodes of their own, two HVAC units.  A
// row sets its own object's setting and no neighbour's; a row of a setting the whole store shares
// says so; a coded setting shows its text.
#include "tests/web/web_world.h"

#include "db/dbget.h"
#include "db/dbinfo.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "Mmi/phrases.h"
#include "mmi_gen/mmi_ids.h"
#include "tests/support/circuit_plant.h"
#include "web/engine/item_callbacks.h"
#include "web/engine/object_kinds.h"
#include "web/engine/page.h"
#include "screens/system/webputs.h"
#include "alarm/alarmtext.h"
#include "db/dbpoint.h"
#include "web/alarms/setup_rows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace {
using ROW = LIST_ROW;
constexpr const char* USER = " acct=\"3\" auth=\"12345\"";
constexpr int32_t RACK_A = 1, RACK_B = 2, GROUPS = 3, GROUP_OF_RACK_B = 3;
constexpr int32_t COMPRESSORS = 2;

std::string Num(int32_t v) { return std::to_string(v); }

std::string Operation_of(const std::string& body)
{
    static const std::regex op("<operation>([^<]*)</operation>");
    std::smatch m;
    return std::regex_search(body, m, op) ? m[1].str() : "<no operation: " + body.substr(0, 400) + ">";
}

// The selection of an object's page: its kind's combo and its number (a set-up page with
// "isconfigure").
std::string Object(int32_t combo, int32_t number, bool setup = false)
{
    return " nodetype=\"255\" combo=\"" + Num(combo) + "\" arg1=\"" + Num(number) + "\"" +
           (setup ? " isconfigure=\"1\"" : "");
}

// A row of a tab as the reply gave it, with the page and slot it came from.
struct SHOWN_ROW {
    const PAGE_DEF* page;
    int32_t slot;
    ROW row;
};

class OwnRows : public WebWorld {
protected:
    void SetUp() override
    {
        WebWorld::SetUp();
        Install_page_catalogue();
        ASSERT_TRUE(Xml_kr_alloc_buffers());
        Plant_objects(3, 2);
        pv::refr_num_of_racks() = 2;
        pv::refr_rack_exists(RACK_B - 1) = 1;
        pv::refr_num_of_sctn_groups() = GROUPS;
        pv::refr_num_of_sctn_grps_per_rack(RACK_A - 1) = 2;
        pv::refr_num_of_sctn_grps_per_rack(RACK_B - 1) = 1;
        pv::refr_sctn_grp_index(RACK_A - 1, 1) = 2;
        pv::refr_sctn_grp_index(RACK_B - 1, 0) = GROUP_OF_RACK_B;
        for (int32_t sg = 1; sg <= GROUPS; ++sg) {
            pv::rfct_num_of_circuits(sg - 1) = 1;
            Db_putval(COMPRESSORS, rfcp_num_of_comp, sg);
        }
    }
    void TearDown() override
    {
        Web_set_catalogue(nullptr);
        WebWorld::TearDown();
    }
    static std::string Read(const PAGE_DEF* page, int32_t slot, const std::string& selection)
    {
        return Send("<cmd action=\"read_list\" compress=\"0\" tableaddress=\"" +
                    Num(static_cast<int32_t>(Page_handle(page))) + "\" index=\"" + Num(slot) + "\"" + selection +
                    USER + "/>");
    }
    // write_list of a row as the reply gave it, with the new value (a number, or a text).
    static std::string Write(const SHOWN_ROW& r, const std::string& selection, const std::string& value)
    {
        const bool number = std::regex_match(value, std::regex("-?[0-9]+(\\.[0-9]+)?"));
        const std::string ival = number ? value.substr(0, value.find('.')) : r.row.at("iVal");
        const std::string fval = number ? value : r.row.at("fVal");
        std::string attrs;
        for (const char* name : {"enterfunc", "pnum", "bnum", "over", "token", "type", "width", "domain"})
            if (r.row.count(name))
                attrs += std::string(" ") + name + "=\"" + r.row.at(name) + "\"";
        return Send("<cmd action=\"write_list\" tableaddress=\"" + Num(static_cast<int32_t>(Page_handle(r.page))) +
                    "\" index=\"" + Num(r.slot) + "\"" + selection + attrs + " ival=\"" + ival + "\" fval=\"" + fval +
                    "\" value=\"" + value + "\"" + USER + "/>");
    }
    // Every row of the parameter on the tabs of the pages given that list it, read for the
    // selection.
    static std::vector<SHOWN_ROW> Rows_of_parm(const std::vector<const PAGE_DEF*>& pages, int32_t pnum,
                                               const std::string& selection)
    {
        std::vector<SHOWN_ROW> out;
        for (const PAGE_DEF* page : pages)
            for (int32_t s = 0; page && s < static_cast<int32_t>(page->tab_count) && s < PAGE_TAB_SLOTS; ++s) {
                const TAB_DEF* tab = page->tabs[s];
                bool listed = false;
                for (int32_t k = 0; tab && tab->items && k < tab->count; ++k)
                    listed = listed || tab->items[k].pnum == pnum;
                if (!listed)
                    continue;
                for (const ROW& r : Rows_of(Read(page, s, selection)))
                    if (r.count("pnum") && r.at("pnum") == Num(pnum))
                        out.push_back({page, s, r});
            }
        return out;
    }
    // The rows of the parameter on one tab (a tab whose rows its builder lays out), read for the
    // selection.
    static std::vector<SHOWN_ROW> Rows_on_tab(const PAGE_DEF* page, int32_t slot, int32_t pnum,
                                              const std::string& selection)
    {
        std::vector<SHOWN_ROW> out;
        for (const ROW& r : Rows_of(Read(page, slot, selection)))
            if (r.count("pnum") && r.at("pnum") == Num(pnum))
                out.push_back({page, slot, r});
        return out;
    }
    static std::vector<const PAGE_DEF*> Every_page()
    {
        return {web_catalogue->pages, web_catalogue->pages + web_catalogue->page_count};
    }
};
}  // namespace

// The compressor "Inverter" row of a suction group's Settings tab and of its compressor set-up
// sets the drive of that group's first compressor (the compressor its step patterns keep running),
// which the Session sets as PUTVAL 1208 <group> 1; the other groups keep theirs.
TEST_F(OwnRows, TheInverterRowSetsItsGroupsFirstCompressor)
{
    constexpr int32_t VARIABLE_VO = 1;
    const PAGE_DEF* const pages[] = {web_catalogue->suction_group[0], web_catalogue->suction_group[1]};
    for (const PAGE_DEF* page : pages) {
        SCOPED_TRACE(Phrase_text(page->tab_labels[0]));
        for (int32_t sg = 1; sg <= GROUPS; ++sg)
            for (int32_t cp = 1; cp <= COMPRESSORS; ++cp)
                Db_putval(0, rfcp_inv_cntl_type, sg, cp);
        const std::string selection = Object(COMBO_GROUP, GROUP_OF_RACK_B, page == pages[1]);
        const std::vector<SHOWN_ROW> rows = Rows_of_parm({page}, rfcp_inv_cntl_type, selection);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(Operation_of(Write(rows[0], selection, Num(VARIABLE_VO))), "Success");
        for (int32_t sg = 1; sg <= GROUPS; ++sg)
            for (int32_t cp = 1; cp <= COMPRESSORS; ++cp)
                EXPECT_EQ(Db_getval(rfcp_inv_cntl_type, sg, cp), sg == GROUP_OF_RACK_B && cp == 1 ? VARIABLE_VO : 0)
                    << "group " << sg << " compressor " << cp;
        // And the row shows what the group's first compressor holds.
        const std::vector<SHOWN_ROW> again = Rows_of_parm({page}, rfcp_inv_cntl_type, selection);
        ASSERT_EQ(again.size(), 1u);
        EXPECT_EQ(again[0].row.at("iVal"), Num(VARIABLE_VO));
    }
}

// The drive rows a group shows once its first compressor runs on a variable-speed drive ("Proof
// delay", "Reset delay") set that compressor's, which the Session sets as PUTVAL 1253 <group> 1;
// the other groups and compressors keep theirs.
TEST_F(OwnRows, TheDriveDelayRowsSetTheirGroupsFirstCompressor)
{
    constexpr int32_t VARIABLE_RXT = 2, KEPT = 10, WRITTEN = 20;
    const PAGE_DEF* const pages[] = {web_catalogue->suction_group[0], web_catalogue->suction_group[1]};
    for (const int32_t pnum : {static_cast<int32_t>(rfcp_inv_proof_delay), static_cast<int32_t>(rfcp_inv_reset_delay)})
        for (const PAGE_DEF* page : pages) {
            SCOPED_TRACE(std::string(Db_parm_name(Db_parm_index(pnum))) + " on " + Phrase_text(page->tab_labels[0]));
            for (int32_t sg = 1; sg <= GROUPS; ++sg) {
                Db_putval(VARIABLE_RXT, rfcp_inv_cntl_type, sg, 1);
                for (int32_t cp = 1; cp <= COMPRESSORS; ++cp)
                    Db_putval(KEPT, pnum, sg, cp);
            }
            const std::string selection = Object(COMBO_GROUP, GROUP_OF_RACK_B, page == pages[1]);
            const std::vector<SHOWN_ROW> rows = Rows_of_parm({page}, pnum, selection);
            ASSERT_EQ(rows.size(), 1u);
            EXPECT_EQ(rows[0].row.at("iVal"), Num(KEPT));
            EXPECT_EQ(Operation_of(Write(rows[0], selection, Num(WRITTEN))), "Success");
            for (int32_t sg = 1; sg <= GROUPS; ++sg)
                for (int32_t cp = 1; cp <= COMPRESSORS; ++cp)
                    EXPECT_EQ(Db_getval(pnum, sg, cp), sg == GROUP_OF_RACK_B && cp == 1 ? WRITTEN : KEPT)
                        << "group " << sg << " compressor " << cp;
            const std::vector<SHOWN_ROW> again = Rows_of_parm({page}, pnum, selection);
            ASSERT_EQ(again.size(), 1u);
            EXPECT_EQ(again[0].row.at("iVal"), Num(WRITTEN));
        }
}

// The offered-language rows ("Enabled 1" to "Enabled 5" of the system settings): a choice equal to
// what the slot holds is taken and changes nothing (the blank of an empty slot too); a language
// another slot offers is refused with that reason; a free language is taken. The flags are read
// back through the database.
TEST_F(OwnRows, ALanguageSlotTakesItsOwnChoiceAndRefusesADuplicateWithItsReason)
{
    constexpr int32_t ENGLISH = 0, GERMAN = 3, DUTCH = 5, BLANK = 8, LANGUAGES = 8;
    // English and German offered: slots 1 and 2; slot 3 empty.
    const auto offer_english_and_german = [] {
        for (int32_t lang = 0; lang < LANGUAGES; ++lang)
            Db_putval(lang == ENGLISH || lang == GERMAN ? 1 : 0, syst_lang_enabl, lang + 1);
    };
    const auto slot_row = [&](int32_t slot) {
        const std::string label = "Enabled " + Num(slot);
        for (const PAGE_DEF* page : Every_page())
            for (int32_t s = 0; page && s < static_cast<int32_t>(page->tab_count) && s < PAGE_TAB_SLOTS; ++s) {
                const TAB_DEF* tab = page->tabs[s];
                bool slots = false;
                for (int32_t k = 0; tab && tab->items && k < tab->count; ++k)
                    slots = slots || tab->items[k].label == Label_language_slot;
                if (!slots)
                    continue;
                for (const ROW& r : Rows_of(Read(page, s, "")))
                    if (r.count("name") && r.at("name").rfind(label, 0) == 0)
                        return SHOWN_ROW{page, s, r};
            }
        return SHOWN_ROW{nullptr, 0, {}};
    };
    const struct {
        int32_t slot, value;
        bool taken;
        int32_t enabled;   // the language enabled by the write, or -1
    } cases[] = {
        {1, ENGLISH, true, -1},   // as stored
        {2, GERMAN, true, -1},    // as stored
        {3, BLANK, true, -1},     // an empty slot left empty
        {2, ENGLISH, false, -1},  // English is slot 1's
        {3, GERMAN, false, -1},   // German is slot 2's
        {3, DUTCH, true, DUTCH},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("slot " + Num(c.slot) + " language " + Num(c.value));
        offer_english_and_german();
        const SHOWN_ROW row = slot_row(c.slot);
        ASSERT_NE(row.page, nullptr);
        const std::string reply = Write(row, "", Num(c.value));
        EXPECT_EQ(Operation_of(reply), c.taken ? "Success" : "Failed") << reply;
        if (!c.taken) {
            EXPECT_NE(reply.find("already"), std::string::npos) << reply;
            EXPECT_EQ(reply.find("Out of range"), std::string::npos) << reply;
        }
        for (int32_t lang = 0; lang < LANGUAGES; ++lang)
            EXPECT_EQ(Db_getval(syst_lang_enabl, lang + 1),
                      lang == ENGLISH || lang == GERMAN || lang == c.enabled ? 1 : 0)
                << "language " << lang;
    }
}

// An evaporative condenser controlled to a target by its drop-leg temperature shows and sets
// the temperature target its control uses, not the discharge pressure target it ignores; the
// other rack's condenser keeps its targets.
TEST_F(OwnRows, AnEvaporativeCondenserOnATemperatureSensorSetsItsTemperatureTarget)
{
    constexpr int32_t EVAPORATIVE = 2, TO_TARGET = 2, DROP_LEG_TEMP = 0;
    constexpr float PSI_TARGET = 210.0f, TEMP_TARGETS[] = {80.0f, 85.0f}, WRITTEN = 90.0f;
    for (int32_t rk : {RACK_A, RACK_B}) {
        Db_putval(EVAPORATIVE, rfcd_cond_style, rk);
        Db_putval(TO_TARGET, rfcd_cntl_mthd, rk);
        Db_putval(DROP_LEG_TEMP, rfcd_cntl_sensor_type, rk);
        Db_putfval(PSI_TARGET, rfcd_target_dsch_psi_sp, rk);
        Db_putfval(TEMP_TARGETS[rk - 1], rfcd_target_temp, rk);
    }
    const std::string rack_b = Object(COMBO_CONDENSER, GROUP_OF_RACK_B, true);
    const std::vector<const PAGE_DEF*> pages = {web_catalogue->evap_condenser[0], web_catalogue->evap_condenser[1]};
    EXPECT_TRUE(Rows_of_parm(pages, rfcd_target_dsch_psi_sp, rack_b).empty()) << "the ignored pressure target";
    const std::vector<SHOWN_ROW> rows = Rows_of_parm(pages, rfcd_target_temp, rack_b);
    ASSERT_FALSE(rows.empty());
    EXPECT_NEAR(std::stod(rows[0].row.at("fVal")), TEMP_TARGETS[RACK_B - 1], 0.05);
    EXPECT_EQ(Operation_of(Write(rows[0], rack_b, "90.0")), "Success");
    EXPECT_NEAR(Db_getfval(rfcd_target_temp, RACK_B), WRITTEN, 0.05);
    EXPECT_NEAR(Db_getfval(rfcd_target_temp, RACK_A), TEMP_TARGETS[RACK_A - 1], 0.05);
    for (int32_t rk : {RACK_A, RACK_B})
        EXPECT_NEAR(Db_getfval(rfcd_target_dsch_psi_sp, rk), PSI_TARGET, 0.05) << rk;
}

// A meter's "Controller" row shows the name of the meter's own node and names it; the other
// meter's node keeps its name.
TEST_F(OwnRows, AMetersControllerRowNamesThatMetersNode)
{
    const int32_t nodes[] = {Plant_point(emon_addr, 1), Plant_point(emon_addr, 2)};
    ASSERT_NE(nodes[0], 0);
    ASSERT_NE(nodes[1], 0);
    ASSERT_NE(nodes[0], nodes[1]);
    Db_puts("Main meter", octl_name, DB_IDX_POINT, nodes[0]);
    Db_puts("Bakery meter", octl_name, DB_IDX_POINT, nodes[1]);
    for (const bool setup : {false, true}) {
        SCOPED_TRACE(setup ? "set-up page" : "meter page");
        const std::string meter2 = Object(COMBO_METER, 2, setup);
        const std::vector<SHOWN_ROW> rows = Rows_of_parm(Every_page(), octl_name, meter2);
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows[0].row.at("value"), setup ? "Deli meter" : "Bakery meter");
        const char* written = setup ? "Produce meter" : "Deli meter";
        EXPECT_EQ(Operation_of(Write(rows[0], meter2, written)), "Success");
        char text[32] = "";
        Db_gets(text, octl_name, DB_IDX_POINT, nodes[1]);
        EXPECT_STREQ(text, written);
        Db_gets(text, octl_name, DB_IDX_POINT, nodes[0]);
        EXPECT_STREQ(text, "Main meter");
    }
}

// A unit's dehumidification by cooling (HVAC configuration, tab "Other", row "Type") is taken
// where the unit has cooling stages, and refused with its reason where it has none; nothing is
// stored for the refused unit.
TEST_F(OwnRows, DehumidifyingByCoolingIsTakenOrRefusedWithItsReason)
{
    constexpr int32_t COOLING = 1, STAGES = 2, OTHER_TAB = 4;
    Db_putval(0, hvcl_num_of_cool_stages, 1);
    Db_putval(STAGES, hvcl_num_of_cool_stages, 2);
    for (int32_t unit : {1, 2}) {
        SCOPED_TRACE(unit);
        const std::string selection = Object(COMBO_HVAC, unit, true);
        const std::vector<SHOWN_ROW> rows = Rows_on_tab(web_catalogue->hvac[1], OTHER_TAB, hvdh_type, selection);
        ASSERT_FALSE(rows.empty());
        const std::string reply = Write(rows[0], selection, Num(COOLING));
        if (unit == 2) {
            EXPECT_EQ(Operation_of(reply), "Success");
        } else {
            EXPECT_NE(Operation_of(reply), "Success");
            EXPECT_NE(reply.find("cooling stages"), std::string::npos) << reply;
            EXPECT_EQ(reply.find("Out of range"), std::string::npos) << reply;
        }
    }
    EXPECT_EQ(Db_getval(hvdh_type, 1), 0);
    EXPECT_EQ(Db_getval(hvdh_type, 2), COOLING);
}

// A setting that holds for the whole store, shown on every object's page, says so in its label.
TEST_F(OwnRows, AStoreSettingOnAnObjectsPageSaysItIsTheStores)
{
    const struct {
        int32_t pnum;
        std::string selection;
        const char* says;
    } cases[] = {
        {rfsg_capacity_as_percentage, Object(COMBO_GROUP, GROUP_OF_RACK_B), "all suction groups"},
        {rfsg_capacity_as_percentage, Object(COMBO_GROUP, 1, true), "all suction groups"},
        {hvac_outside_deadband, Object(COMBO_HVAC, 2), "all HVAC units"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Db_parm_name(Db_parm_index(c.pnum)));
        const std::vector<SHOWN_ROW> rows = Rows_of_parm(Every_page(), c.pnum, c.selection);
        ASSERT_FALSE(rows.empty());
        for (const SHOWN_ROW& r : rows)
            EXPECT_NE(r.row.at("name").find(c.says), std::string::npos) << r.row.at("name");
    }
}

// A coded setting shows the text of its value, on rack B's condenser and receiver and on the
// history's set-up, where rack A holds another value.
TEST_F(OwnRows, ACodedSettingShowsItsText)
{
    constexpr int32_t WATER_COOLED = 3, EVAPORATIVE = 2;
    const std::string rack_b = Object(COMBO_CONDENSER, GROUP_OF_RACK_B, true);
    const std::string group_b = Object(COMBO_GROUP, GROUP_OF_RACK_B, true);
    const auto style = [](int32_t s) {
        return [=] {
            for (int32_t rk : {RACK_A, RACK_B})
                Db_putval(s, rfcd_cond_style, rk);
        };
    };
    const struct {
        const char* what;
        std::function<void()> setup;
        int32_t pnum;
        std::string selection;
        int32_t rack_a, rack_b;
        const char* text;
    } cases[] = {
        {"water-cooled control sensor", style(WATER_COOLED), rfcd_wcc_ctrl_snsr_type, rack_b, 0, 1, "Temperature"},
        {"water-cooled control sensor", style(WATER_COOLED), rfcd_wcc_ctrl_snsr_type, rack_b, 1, 0, "Pressure"},
        {"evaporative sump level", style(EVAPORATIVE), rfcd_evap_sump_enable, rack_b, 0, 1, "Yes"},
        {"receiver liquid level", [] {}, rfsu_mntr_liq_lvl_type, group_b, 2, 1, "Digital"},
        {"receiver liquid level", [] {}, rfsu_mntr_liq_lvl_type, group_b, 0, 2, "None"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + c.text);
        c.setup();
        ASSERT_EQ(Db_putval(c.rack_a, c.pnum, RACK_A), 0);
        ASSERT_EQ(Db_putval(c.rack_b, c.pnum, RACK_B), 0);
        const std::vector<SHOWN_ROW> rows = Rows_of_parm(Every_page(), c.pnum, c.selection);
        ASSERT_FALSE(rows.empty());
        for (const SHOWN_ROW& r : rows) {
            EXPECT_EQ(r.row.at("value"), c.text) << r.row.at("name");
            EXPECT_EQ(r.row.at("iVal"), Num(c.rack_b)) << r.row.at("name");
        }
    }
}

// The history's state shows its word.
TEST_F(OwnRows, TheHistoryStateShowsItsWord)
{
    const struct {
        int32_t state;
        const char* text;
    } cases[] = {{1, "Not configured"}, {4, "Suspended"}, {5, "Collecting"}};
    for (const auto& c : cases) {
        pv::hist_state() = static_cast<uint8_t>(c.state);
        const std::vector<SHOWN_ROW> rows = Rows_of_parm({web_catalogue->history_config_page}, hist_state, "");
        ASSERT_EQ(rows.size(), 1u) << c.state;
        EXPECT_EQ(rows[0].row.at("value"), c.text) << c.state;
    }
}

// A number row's limits read as a person writes them: a bound of zero is "0.0", never "-0.0"
// (a condenser's pressure limits, a circuit's, a suction group's, in psi and in bar).
TEST_F(OwnRows, ALimitOfZeroIsShownWithoutASign)
{
    constexpr int32_t AIR_COOLED = 1, UNITS_PSI = 1, UNITS_BAR = 2;
    for (int32_t rk : {RACK_A, RACK_B})
        Db_putval(AIR_COOLED, rfcd_cond_style, rk);
    const struct {
        const PAGE_DEF* page;
        std::string selection;
    } pages[] = {
        {web_catalogue->air_condenser[1], Object(COMBO_CONDENSER, GROUP_OF_RACK_B, true)},
        {web_catalogue->suction_group[1], Object(COMBO_GROUP, GROUP_OF_RACK_B, true)},
        {web_catalogue->circuit[1], Object(COMBO_CIRCUIT, GROUP_OF_RACK_B, true) + " arg2=\"1\""},
    };
    int32_t limits = 0;
    for (const int32_t units : {UNITS_PSI, UNITS_BAR}) {
        Db_putval(units, syst_mmiunits_pres);
        for (const auto& p : pages)
            for (int32_t s = 0; s < static_cast<int32_t>(p.page->tab_count) && s < PAGE_TAB_SLOTS; ++s) {
                if (!p.page->tabs[s] || !p.page->tabs[s]->items)
                    continue;
                for (const ROW& r : Rows_of(Read(p.page, s, p.selection)))
                    for (const char* bound : {"showmin", "showmax"})
                        if (r.count(bound)) {
                            ++limits;
                            EXPECT_FALSE(r.at(bound).rfind("-0", 0) == 0 && std::stod(r.at(bound)) == 0.0)
                                << r.at("name") << " " << bound << "=" << r.at(bound) << " units " << units;
                        }
            }
    }
    EXPECT_GT(limits, 20);
}


// An alarm set-up row names the alarm, its point and the point's address; a point without an
// address shows none, never the stars of an empty address ("**-*.*").
TEST_F(OwnRows, AnAlarmSetUpRowShowsNoEmptyAddress)
{
    constexpr int32_t SUCTION_GROUP_TABS = 2;   // the configure type of a suction group's set-up tabs
    const int32_t addressed = Plant_point(rfcp_outp, GROUP_OF_RACK_B, 2);
    ASSERT_NE(addressed, 0);
    char address[32] = "";
    Point_address_text(address, sizeof address, BDPT_KIND_RO, addressed);
    int32_t rows = 0, with_address = 0;
    for (int32_t p = 0; p < web_catalogue->page_count; ++p) {
        const PAGE_DEF* page = web_catalogue->pages[p];
        for (int32_t s = 0; s < static_cast<int32_t>(page->tab_count) && s < PAGE_TAB_SLOTS; ++s) {
            const TAB_DEF* tab = page->tabs[s];
            if (!tab || tab->items || tab->count != DYN_ALARM_SETUP_LIST || page->tab_types[s] != SUCTION_GROUP_TABS)
                continue;
            for (const ROW& r : Rows_of(Read(page, s, Object(COMBO_GROUP, GROUP_OF_RACK_B, true)))) {
                const std::string name = r.count("name") ? r.at("name") : "";
                if (name.find("Compressor") == std::string::npos)
                    continue;
                ++rows;
                EXPECT_EQ(name.find("*"), std::string::npos) << name;
                if (name.size() > std::strlen(address) && name.compare(name.size() - std::strlen(address), std::string::npos, address) == 0)
                    ++with_address;
            }
        }
    }
    EXPECT_GT(rows, 0);
    EXPECT_GT(with_address, 0) << "the addressed compressor's rows name its address " << address;
}

// A lighting zone's schedule and its dimmer's set-back schedule show the kind of schedule they
// run by its name: zone 1's relative, zone 2's standard.
TEST_F(OwnRows, ALightingScheduleShowsItsKind)
{
    constexpr int32_t STANDARD = 10, RELATIVE = 11;
    for (int32_t zone : {1, 2}) {
        Db_putval(1, lite_num_of_scheds, zone);
        Db_putval(1, lite_dimmer_use_nsb, zone);
        Db_putval(zone == 1 ? RELATIVE : STANDARD, lite_sched_type, zone, 1);
        Db_putval(zone == 1 ? RELATIVE : STANDARD, lite_nsb_sched_type, zone);
    }
    for (const int32_t pnum : {lite_sched_type, lite_nsb_sched_type})
        for (int32_t zone : {1, 2}) {
            SCOPED_TRACE(std::string(Db_parm_name(Db_parm_index(pnum))) + " zone " + Num(zone));
            const std::vector<SHOWN_ROW> rows =
                Rows_of_parm({web_catalogue->lighting_zone_page}, pnum, Object(COMBO_ZONE, zone));
            ASSERT_FALSE(rows.empty());
            EXPECT_EQ(rows[0].row.at("value"), zone == 1 ? "Relative" : "Standard");
        }
}

// A drive added to a suction group holds a node place without a device on it: its summary line
// says the drive is offline, its values "not cfg"; another group's drive on no node likewise.
TEST_F(OwnRows, ADriveWithoutItsNodeIsOffline)
{
    constexpr int32_t STYPE_DRIVE = 26;
    ASSERT_EQ(Db_putval(1, rfct_num_of_drives, GROUP_OF_RACK_B), 0);
    ASSERT_NE(Db_getval(rfgn_drive, GROUP_OF_RACK_B, 1), 0) << "the drive holds a node place";
    pv::rfct_num_of_drives(0) = 1;
    pv::rfgn_drive(0, 0) = 0;
    for (int32_t group : {1, GROUP_OF_RACK_B}) {
        SCOPED_TRACE(group);
        const std::string body = Send("<cmd action=\"read_kr_device_value\" stype=\"" + Num(STYPE_DRIVE) +
                                      "\" nodetype=\"255\" combo=\"" + Num(COMBO_DRIVE) + "\" arg1=\"" + Num(group) +
                                      "\" arg2=\"1\"/>");
        EXPECT_NE(body.find(std::string(" status=\"") + Phrase_text(FPH_Offline) + "\""), std::string::npos) << body;
        EXPECT_NE(body.find("value=\"not cfg"), std::string::npos) << body;
    }
}

// The network page's board counts name the kind of board each counts, not a type number.
TEST_F(OwnRows, ABoardCountNamesItsKindOfBoard)
{
    std::vector<SHOWN_ROW> rows = Rows_of_parm(Every_page(), dbsy_board_count, "");
    ASSERT_EQ(rows.size(), 5u);
    const char* const kinds[] = {"On/Off Inputs", "Relays", "Sensors", "Variable Outputs", "QZC 59x"};
    for (size_t k = 0; k < rows.size(); ++k)
        EXPECT_EQ(rows[k].row.at("name"), kinds[k]) << k;
}

// The fan cut-in and cut-out rows of a condenser with one fan, or with one two-speed fan, show
// and set that condenser's own fan settings: the single fan's are fan 1's, the "Low Speed" rows
// fan 1's and the "High Speed" rows fan 2's, which its control stages by; the other fans and the
// other rack's condenser keep theirs.  Pressure rows where a pressure controls, drop-leg
// temperature rows where the drop-leg temperature does.
TEST_F(OwnRows, TheFanRowsOfASingleOrTwoSpeedFanSetTheirOwnFan)
{
    constexpr int32_t AIR_COOLED = 1, EVAPORATIVE = 2, SINGLE_FAN = 0, TWO_SPEED = 2, CUTIN_CUTOUT = 1;
    constexpr int32_t DROP_LEG_TEMP = 0, DISCHARGE_PSI = 1, FANS = 12;
    constexpr float WRITTEN = 66.0f;
    const auto kept = [](int32_t rk, int32_t fn) { return 70.0f + static_cast<float>(rk * 10 + fn); };
    const struct {
        const char* what;
        int32_t style, fan_style, sensor;
        std::vector<int32_t> fans;   // the fan of each row, in the page's order
    } cases[] = {
        {"air-cooled single fan, pressure", AIR_COOLED, SINGLE_FAN, DISCHARGE_PSI, {1}},
        {"air-cooled single fan, drop-leg", AIR_COOLED, SINGLE_FAN, DROP_LEG_TEMP, {1}},
        {"air-cooled two-speed fan, pressure", AIR_COOLED, TWO_SPEED, DISCHARGE_PSI, {1, 2}},
        {"air-cooled two-speed fan, drop-leg", AIR_COOLED, TWO_SPEED, DROP_LEG_TEMP, {1, 2}},
        {"evaporative two-speed fan, pressure", EVAPORATIVE, TWO_SPEED, DISCHARGE_PSI, {1, 2}},
        {"evaporative two-speed fan, drop-leg", EVAPORATIVE, TWO_SPEED, DROP_LEG_TEMP, {1, 2}},
    };
    const std::string rack_b = Object(COMBO_CONDENSER, GROUP_OF_RACK_B, true);
    for (const auto& c : cases) {
        const bool pressure = c.sensor == DISCHARGE_PSI;
        const int32_t shown[] = {pressure ? rfcd_fan_ci_sp : rfcd_fan_ci_sp_dleg,
                                 pressure ? rfcd_fan_co_sp : rfcd_fan_co_sp_dleg};
        const PAGE_DEF* const* pages = c.style == AIR_COOLED ? web_catalogue->air_condenser : web_catalogue->evap_condenser;
        for (const int32_t pnum : shown) {
            SCOPED_TRACE(std::string(c.what) + " " + Db_parm_name(Db_parm_index(pnum)));
            int32_t tabs = 0;
            for (const PAGE_DEF* page : {pages[0], pages[1]})
                for (size_t k = 0; k < c.fans.size(); ++k) {
                    for (int32_t rk : {RACK_A, RACK_B}) {
                        Db_putval(c.style, rfcd_cond_style, rk);
                        Db_putval(c.fan_style, rfcd_fan_style, rk);
                        Db_putval(c.sensor, rfcd_cntl_sensor_type, rk);
                        Db_putval(CUTIN_CUTOUT, rfcd_cntl_mthd, rk);
                        for (int32_t fn = 1; fn <= FANS; ++fn)
                            Db_putfval(kept(rk, fn), pnum, rk, fn);
                    }
                    const std::vector<SHOWN_ROW> rows = Rows_of_parm({page}, pnum, rack_b);
                    if (rows.empty())
                        break;
                    tabs += k == 0;
                    ASSERT_EQ(rows.size(), c.fans.size());
                    const int32_t fan = c.fans[k];
                    EXPECT_NEAR(std::stod(rows[k].row.at("fVal")), kept(RACK_B, fan), 0.05) << "row " << k;
                    EXPECT_EQ(Operation_of(Write(rows[k], rack_b, "66.0")), "Success") << "row " << k;
                    for (int32_t rk : {RACK_A, RACK_B})
                        for (int32_t fn = 1; fn <= FANS; ++fn)
                            EXPECT_NEAR(Db_getfval(pnum, rk, fn), rk == RACK_B && fn == fan ? WRITTEN : kept(rk, fn), 0.05)
                                << "row " << k << ": rack " << rk << " fan " << fn;
                }
            EXPECT_GT(tabs, 0) << "no page shows the rows";
        }
    }
}

// A meter's "Phase A", "Phase B" and "Phase C" rows show that meter's voltage and current of
// phases 1, 2 and 3; the other meter holds other readings.
TEST_F(OwnRows, AMetersPhaseRowsShowTheirOwnPhase)
{
    constexpr int32_t METER_WNPLUS = 3, PHASES = 3, METERS = 2;
    const auto volts = [](int32_t em, int32_t ph) { return 200.0f + static_cast<float>(em * 10 + ph); };
    const auto amps = [](int32_t em, int32_t ph) { return 20.0f + static_cast<float>(em * 10 + ph); };
    for (int32_t em = 1; em <= METERS; ++em) {
        Db_putval(METER_WNPLUS, emon_is_an_emon, em);
        for (int32_t ph = 1; ph <= PHASES; ++ph) {
            Db_putfval(volts(em, ph), emon_wnp_phase_voltage, em, ph);
            Db_putfval(amps(em, ph), emon_wnp_phase_current, em, ph);
        }
    }
    for (const int32_t pnum : {static_cast<int32_t>(emon_wnp_phase_voltage), static_cast<int32_t>(emon_wnp_phase_current)}) {
        SCOPED_TRACE(Db_parm_name(Db_parm_index(pnum)));
        const std::vector<SHOWN_ROW> rows = Rows_of_parm({web_catalogue->energy_meter_page}, pnum, Object(COMBO_METER, 2));
        ASSERT_EQ(rows.size(), static_cast<size_t>(PHASES));
        for (int32_t ph = 1; ph <= PHASES; ++ph)
            EXPECT_NEAR(std::stod(rows[ph - 1].row.at("fVal")), pnum == emon_wnp_phase_voltage ? volts(2, ph) : amps(2, ph), 0.05)
                << "phase " << ph;
    }
}

// The night set-back rows of a suction group's "Suction" tab (Start, Stop, Days, Holidays) show
// and set the group's first set-back schedule; its other schedule and the other groups keep
// theirs.
TEST_F(OwnRows, TheNightSetbackRowsSetTheGroupsFirstSchedule)
{
    constexpr int32_t SCHEDULES = 2;
    const auto kept = [](int32_t pnum, int32_t sg, int32_t s) {
        switch (pnum) {
        case rfsg_sched_setbk_on_time: return sg * 100 + s;          // 1:01 AM and on
        case rfsg_sched_setbk_off_time: return 1200 + sg * 100 + s;  // 1:01 PM and on
        default: return sg * 8 + s;                                 // a day mask
        }
    };
    const struct {
        int32_t pnum;
        const char* written;
        int32_t stored;
    } cases[] = {
        {rfsg_sched_setbk_on_time, "10:00 PM", 2200},
        {rfsg_sched_setbk_off_time, "6:30 AM", 630},
        {rfsg_sched_setbk_days, "62", 62},
        {rfsg_sched_setbk_hdays, "129", 129},
    };
    const std::string group_b = Object(COMBO_GROUP, GROUP_OF_RACK_B, true);
    for (const auto& c : cases) {
        SCOPED_TRACE(Db_parm_name(Db_parm_index(c.pnum)));
        for (int32_t sg = 1; sg <= GROUPS; ++sg) {
            Db_putval(1, rfsg_night_setbk_enabl, sg);
            Db_putval(SCHEDULES, rfsg_num_of_setbk_scheds, sg);
            for (int32_t s = 1; s <= SCHEDULES; ++s)
                Db_putval(kept(c.pnum, sg, s), c.pnum, sg, s);
        }
        const std::vector<SHOWN_ROW> rows = Rows_of_parm(Every_page(), c.pnum, group_b);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].row.at("iVal"), Num(kept(c.pnum, GROUP_OF_RACK_B, 1)));
        const std::string reply = Write(rows[0], group_b, c.written);
        EXPECT_EQ(Operation_of(reply), "Success") << reply;
        for (int32_t sg = 1; sg <= GROUPS; ++sg)
            for (int32_t s = 1; s <= SCHEDULES; ++s)
                EXPECT_EQ(Db_getval(c.pnum, sg, s), sg == GROUP_OF_RACK_B && s == 1 ? c.stored : kept(c.pnum, sg, s))
                    << "group " << sg << " schedule " << s;
    }
}
