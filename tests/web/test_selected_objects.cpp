// Rows and pages read and write the object the request names, through the requests a client
// sends, on a plant whose objects differ: rack A holding suction groups 1 and 2, rack B holding
// group 3, two objects of every point kind, each with its own point and name.  A page selected by
// one of the object's points shows that object; the Control tab's suction group rows show and set
// their own group; a drop-leg condenser's fan rows show and set the drop-leg set points; an
// object beyond its count is refused in every selection form.
#include "tests/web/web_world.h"

#include "db/dbcall.h"
#include "db/dbget.h"
#include "db/dbinfo.h"
#include "db/dbput.h"
#include "db/dbpoint.h"
#include "db/devcategory.h"
#include "db_gen/param_values.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "http/xmlreq.h"
#include "Mmi/mmiid.h"
#include "mmi_gen/mmi_ids.h"
#include "tests/support/circuit_plant.h"
#include "Mmi/phrases.h"
#include "web/engine/item_callbacks.h"
#include "web/engine/object_kinds.h"
#include "web/engine/page.h"
#include "web/engine/selection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <cstring>
#include <functional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace {
using ROW = LIST_ROW;
constexpr const char* USER = " acct=\"3\" auth=\"12345\"";
constexpr int32_t SETTINGS_TAB = 1;
// Rack A holds groups 1 and 2, rack B group 3; their circuit counts.
constexpr int32_t RACK_A = 1, RACK_B = 2;
constexpr int32_t CIRCUITS[3] = {3, 4, 7};
constexpr int32_t UNIT_DEGF = 3, UNIT_DEGC = 4;
constexpr int32_t SENSOR_DROP_LEG_TEMP = 0, SENSOR_DISCHARGE_PSI = 1;
constexpr int32_t CUT_IN_OUT = 1, FANS_STAGED = 1;
constexpr int32_t AIR_COOLED = 1;
// The address type of a point on a node's modules, as the keypad and the client write it.
constexpr int32_t IOTYPE_MODULES = 20;

std::string Num(int32_t v) { return std::to_string(v); }

int32_t Error_of(const std::string& body)
{
    static const std::regex error("<resp[^>]* error=\"([0-9]+)\"");
    std::smatch m;
    return std::regex_search(body, m, error) ? std::stoi(m[1].str()) : 0;
}

std::string Operation_of(const std::string& body)
{
    static const std::regex op("<operation>([^<]*)</operation>");
    std::smatch m;
    return std::regex_search(body, m, op) ? m[1].str() : "<no operation: " + body + ">";
}

class SelectedObjects : public PageWorld {
protected:
    void SetUp() override
    {
        PageWorld::SetUp();
        Plant_two_racks(CIRCUITS);
    }
    static std::string Read(const PAGE_DEF* page, int32_t slot, const std::string& selection)
    {
        return Send("<cmd action=\"read_list\" compress=\"0\" tableaddress=\"" + Num(static_cast<int32_t>(Page_handle(page))) +
                    "\" index=\"" + Num(slot) + "\"" + selection + "/>");
    }
    // write_list of a row as the reply gave it, with the new value text (and number); the reply.
    static std::string Write(const PAGE_DEF* page, int32_t slot, const std::string& selection, const ROW& row,
                             const std::string& value, const std::string& extra = "")
    {
        // A number goes in "ival" and "fval" as well; a text (an address) keeps the row's.
        const bool number = std::regex_match(value, std::regex("-?[0-9]+(\\.[0-9]+)?"));
        const std::string ival = number ? value.substr(0, value.find('.')) : row.at("iVal");
        const std::string fval = number ? value : row.at("fVal");
        std::string attrs;
        for (const char* name : {"enterfunc", "pnum", "bnum", "over", "token", "type", "width", "domain"})
            if (row.count(name))
                attrs += std::string(" ") + name + "=\"" + row.at(name) + "\"";
        return Send("<cmd action=\"write_list\" tableaddress=\"" + Num(static_cast<int32_t>(Page_handle(page))) +
                    "\" index=\"" + Num(slot) + "\"" + selection + attrs + " ival=\"" + ival + "\" fval=\"" + fval +
                    "\" value=\"" + value + "\"" + extra + USER + "/>");
    }
    // The label and value of every row of a reply, in order.
    static std::vector<std::pair<std::string, std::string>> Shown(const std::string& body)
    {
        std::vector<std::pair<std::string, std::string>> out;
        for (const ROW& r : Rows_of(body))
            out.emplace_back(r.count("name") ? r.at("name") : "", r.count("value") ? r.at("value") : "");
        return out;
    }
    // The rows of a parameter in a reply, in order.
    static std::vector<ROW> All(const std::vector<ROW>& rows, int32_t pnum)
    {
        std::vector<ROW> out;
        for (const ROW& r : rows)
            if (r.count("pnum") && r.at("pnum") == Num(pnum))
                out.push_back(r);
        return out;
    }
    // The page and slot of the tab whose items name the parameter, on the page given.
    static int32_t Slot_with(const PAGE_DEF* page, int32_t pnum)
    {
        for (int32_t s = 0; page && s < static_cast<int32_t>(page->tab_count) && s < PAGE_TAB_SLOTS; ++s) {
            const TAB_DEF* tab = page->tabs[s];
            for (int32_t k = 0; tab && tab->items && k < tab->count; ++k)
                if (tab->items[k].pnum == pnum)
                    return s;
        }
        return -1;
    }
};
}  // namespace

// A point page selected by one of the object's points ("nodetype" 0 to 3 and its point number
// "bpidx", as the device lists hand them out) shows the object that owns the point, as the page
// selected by the object's number does; a name written through it is the named object's, and its
// neighbour's stays.
TEST_F(SelectedObjects, APointPageSelectedByItsPointShowsAndWritesThatObject)
{
    const struct {
        const char* kind;
        int32_t nodetype, stype, combo, assign, name_pnum;
    } cases[] = {
        {"on/off input", 0, 16, 15, mis_oi, digi_name},
        {"relay", 1, 17, 16, mis_ro, digi_name},
        {"sensor", 2, 18, 17, mis_si, anlg_name},
        {"variable output", 3, 19, 18, mis_vo, anlg_name},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Object 2's point first, so that its point number differs from its object number.
        const int32_t second = Plant_point(c.assign, 2), first = Plant_point(c.assign, 1);
        ASSERT_NE(first, 0);
        ASSERT_NE(second, 0);
        ASSERT_NE(first, second);
        Db_puts("First", c.name_pnum, DB_IDX_POINT, first);
        Db_puts("Second", c.name_pnum, DB_IDX_POINT, second);
        const PAGE_DEF* page = web_catalogue->point_pages[c.nodetype];
        const std::string by_point = " nodetype=\"" + Num(c.nodetype) + "\" bpidx=\"" + Num(second) +
                                     "\" combo=\"" + Num(c.combo) + "\" stype=\"" + Num(c.stype) + "\" isconfigure=\"0\"";
        const std::string by_number = " nodetype=\"255\" arg1=\"2\" combo=\"" + Num(c.combo) + "\" stype=\"" +
                                      Num(c.stype) + "\" isconfigure=\"0\"";
        const std::string status = Send("<cmd action=\"read_status\"" + by_point + "/>");
        EXPECT_EQ(Error_of(status), 0) << status.substr(0, 2000);
        const std::string shown = Read(page, SETTINGS_TAB, by_point);
        const ROW name = Find(Rows_of(shown), c.name_pnum);
        ASSERT_FALSE(name.empty()) << shown.substr(0, 3000);
        EXPECT_EQ(name.at("value"), "Second");
        EXPECT_EQ(Shown(shown), Shown(Read(page, SETTINGS_TAB, by_number))) << "the same object by its number";

        EXPECT_EQ(Operation_of(Write(page, SETTINGS_TAB, by_point, name, "Renamed")), "Success");
        char text[32] = "";
        Db_gets(text, c.name_pnum, DB_IDX_POINT, second);
        EXPECT_STREQ(text, "Renamed");
        Db_gets(text, c.name_pnum, DB_IDX_POINT, first);
        EXPECT_STREQ(text, "First");
    }
}

// The Control tab's suction group rows of each rack show and set the group at their place: with
// rack A holding groups 1 and 2 and rack B group 3, "Rack A Suction Group 2 Number of circuits"
// is group 2's count.
TEST_F(SelectedObjects, ControlTabGroupRowsShowAndSetTheirOwnGroup)
{
    const PAGE_DEF* page = nullptr;
    int32_t slot = -1;
    for (int32_t p = 0; p < web_catalogue->page_count && slot < 0; ++p)
        if ((slot = Slot_with(web_catalogue->pages[p], rfct_num_of_circuits)) >= 0)
            page = web_catalogue->pages[p];
    ASSERT_NE(page, nullptr);
    const std::string body = Read(page, slot, "");
    const std::vector<ROW> rows = All(Rows_of(body), rfct_num_of_circuits);
    ASSERT_EQ(rows.size(), 3u) << body.substr(0, 4000);
    const char* const labels[] = {"Rack A Suction Group 1", "Rack A Suction Group 2", "Rack B Suction Group 1"};
    for (size_t k = 0; k < rows.size(); ++k) {
        EXPECT_EQ(rows[k].at("value"), Num(CIRCUITS[k])) << labels[k];
        EXPECT_EQ(rows[k].at("name").rfind(labels[k], 0), 0u) << rows[k].at("name");
    }
    EXPECT_EQ(Operation_of(Write(page, slot, "", rows[1], "9")), "Success");
    EXPECT_EQ(pv::rfct_num_of_circuits(0), CIRCUITS[0]);
    EXPECT_EQ(pv::rfct_num_of_circuits(1), 9);
    EXPECT_EQ(pv::rfct_num_of_circuits(2), CIRCUITS[2]);
    const std::vector<ROW> again = All(Rows_of(Read(page, slot, "")), rfct_num_of_circuits);
    ASSERT_EQ(again.size(), 3u);
    EXPECT_EQ(again[1].at("value"), "9");
}

// A condenser controlled by its drop-leg temperature shows its fan stages' drop-leg cut-in and
// cut-out set points, labelled in the temperature unit, and a write sets that set point of that
// stage in the unit shown; a condenser controlled by discharge pressure keeps its pressure set
// points.  Stages and racks not written keep theirs.
TEST_F(SelectedObjects, DropLegCondenserFanRowsShowAndSetTheDropLegSetPoints)
{
    constexpr int32_t FANS = 3;
    for (int32_t rk : {RACK_A, RACK_B}) {
        Db_putval(AIR_COOLED, rfcd_cond_style, rk);
        Db_putval(rk == RACK_A ? SENSOR_DROP_LEG_TEMP : SENSOR_DISCHARGE_PSI, rfcd_cntl_sensor_type, rk);
        Db_putval(CUT_IN_OUT, rfcd_cntl_mthd, rk);
        Db_putval(FANS_STAGED, rfcd_fan_style, rk);
        Db_putval(0, rfcd_air_paired_fans, rk);
        Db_putval(FANS, rfcd_num_of_fans, rk);
    }
    const struct {
        const char* block;
        const PAGE_DEF* page;
    } pages[] = {{"air-cooled", web_catalogue->air_condenser[1]}, {"evaporative", web_catalogue->evap_condenser[1]}};
    for (const auto& pg : pages) {
        SCOPED_TRACE(pg.block);
        const int32_t slot = Slot_with(pg.page, rfcd_fan_ci_sp);
        ASSERT_GE(slot, 0);
        const struct {
            int32_t group, rack;
            const char* cut_in;
            const char* unit;
        } racks[] = {{1, RACK_A, "75.0", "(\xc2\xb0""F)"}, {3, RACK_B, "150.0", "(psi)"}};
        for (const auto& r : racks) {
            const std::string selection = " nodetype=\"255\" combo=\"1\" arg1=\"" + Num(r.group) + "\" isconfigure=\"1\"";
            const std::string body = Read(pg.page, slot, selection);
            const std::vector<ROW> ins = All(Rows_of(body), rfcd_fan_ci_sp);
            ASSERT_EQ(ins.size(), static_cast<size_t>(FANS)) << r.rack << "\n" << body.substr(0, 3000);
            for (const ROW& row : ins) {
                EXPECT_EQ(row.at("value"), r.cut_in) << r.rack;
                EXPECT_NE(row.at("name").find(r.unit), std::string::npos) << row.at("name");
            }
        }
    }
    // Stage 2 of rack A set to 30.0 degrees C: the drop-leg cut-in of that stage is 86.0 degrees F.
    Db_putval(UNIT_DEGC, syst_mmiunits_temp);
    const PAGE_DEF* page = web_catalogue->air_condenser[1];
    const int32_t slot = Slot_with(page, rfcd_fan_ci_sp);
    const std::string selection = " nodetype=\"255\" combo=\"1\" arg1=\"1\" isconfigure=\"1\"";
    const std::vector<ROW> ins = All(Rows_of(Read(page, slot, selection)), rfcd_fan_ci_sp);
    ASSERT_EQ(ins.size(), static_cast<size_t>(FANS));
    EXPECT_EQ(ins[1].at("value"), "23.9");
    EXPECT_EQ(Operation_of(Write(page, slot, selection, ins[1], "30.0")), "Success");
    EXPECT_NEAR(Db_getfval(rfcd_fan_ci_sp_dleg, RACK_A, 2), 86.0f, 0.05f);
    EXPECT_NEAR(Db_getfval(rfcd_fan_ci_sp_dleg, RACK_A, 1), 75.0f, 0.05f);
    EXPECT_NEAR(Db_getfval(rfcd_fan_ci_sp, RACK_A, 2), 150.0f, 0.05f);
    EXPECT_NEAR(Db_getfval(rfcd_fan_ci_sp_dleg, RACK_B, 2), 75.0f, 0.05f);
    Db_putval(UNIT_DEGF, syst_mmiunits_temp);
}

// Fan proofs by pairs on a condenser whose fans are not paired were answered "Success" and stored
// as None: no proof input, so a failed fan raised no alarm.  They are refused with the reason and
// the proofs kept; on paired fans they are stored; and fans unpaired through their row take
// proofs of each fan, never None.
TEST_F(SelectedObjects, PairedFanProofsNeedPairedFans)
{
    constexpr int32_t FANS = 4;
    constexpr int32_t PROOF_EACH_FAN = 0, PROOF_PAIRED = 1;
    Db_putval(AIR_COOLED, rfcd_cond_style, RACK_A);
    Db_putval(FANS_STAGED, rfcd_fan_style, RACK_A);
    Db_putval(0, rfcd_air_paired_fans, RACK_A);
    Db_putval(FANS, rfcd_num_of_fans, RACK_A);
    Db_putval(PROOF_EACH_FAN, rfcd_air_monitor_fans, RACK_A);
    const PAGE_DEF* page = web_catalogue->air_condenser[1];
    const int32_t slot = Slot_with(page, rfcd_air_monitor_fans);
    ASSERT_GE(slot, 0);
    const std::string selection = " nodetype=\"255\" combo=\"1\" arg1=\"1\" isconfigure=\"1\"";
    const auto row = [&](int32_t pnum) {
        const std::string body = Read(page, slot, selection);
        const std::vector<ROW> rows = All(Rows_of(body), pnum);
        EXPECT_EQ(rows.size(), 1u) << pnum << "\n" << body.substr(0, 3000);
        return rows.empty() ? ROW{} : rows[0];
    };
    const auto message = [](const std::string& body) {
        static const std::regex text("<message[^>]*>([^<]*)</message>");
        std::smatch m;
        return std::regex_search(body, m, text) ? m[1].str() : "";
    };
    const std::string refused = Write(page, slot, selection, row(rfcd_air_monitor_fans), Num(PROOF_PAIRED));
    EXPECT_EQ(Operation_of(refused), "Failed") << refused;
    EXPECT_EQ(message(refused), "Paired proofs need paired fans") << refused;
    EXPECT_EQ(Db_getval(rfcd_air_monitor_fans, RACK_A), PROOF_EACH_FAN);

    EXPECT_EQ(Operation_of(Write(page, slot, selection, row(rfcd_air_paired_fans), "1")), "Success");
    ASSERT_EQ(Db_getval(rfcd_air_paired_fans, RACK_A), 1);
    EXPECT_EQ(Operation_of(Write(page, slot, selection, row(rfcd_air_monitor_fans), Num(PROOF_PAIRED))), "Success");
    EXPECT_EQ(Db_getval(rfcd_air_monitor_fans, RACK_A), PROOF_PAIRED);

    EXPECT_EQ(Operation_of(Write(page, slot, selection, row(rfcd_air_paired_fans), "0")), "Success");
    EXPECT_EQ(Db_getval(rfcd_air_monitor_fans, RACK_A), PROOF_EACH_FAN) << "unpaired fans are proved one by one";
    // An evaporative condenser's fans are never paired, whatever its paired-fans setting holds.
    Db_putval(1, rfcd_air_paired_fans, RACK_B);
    Db_putval_of<rfcd_cond_style>(RFCD_COND_STYLE_EVAPORATIVE, RACK_B);
    Db_putval(FANS, rfcd_num_of_fans, RACK_B);
    Db_putval(PROOF_EACH_FAN, rfcd_air_monitor_fans, RACK_B);
    const PAGE_DEF* evaporative = web_catalogue->evap_condenser[1];
    const int32_t evap_slot = Slot_with(evaporative, rfcd_air_monitor_fans);
    ASSERT_GE(evap_slot, 0);
    const std::string rack_b = " nodetype=\"255\" combo=\"1\" arg1=\"3\" isconfigure=\"1\"";
    const std::vector<ROW> evap_rows = All(Rows_of(Read(evaporative, evap_slot, rack_b)), rfcd_air_monitor_fans);
    ASSERT_FALSE(evap_rows.empty());
    const std::string evap = Write(evaporative, evap_slot, rack_b, evap_rows[0], Num(PROOF_PAIRED));
    EXPECT_EQ(message(evap), "Paired proofs need paired fans") << evap;
    EXPECT_EQ(Db_getval(rfcd_air_monitor_fans, RACK_B), PROOF_EACH_FAN);
}

// An object beyond its count is refused with error 65 in every form a request names it: by its
// number with or without the node type of its controller or a combo, and by one of its points; so
// is a kind named with number 0 or none, and a point object named by a point of another kind.  The objects that exist are shown, their summary naming
// them.
TEST_F(SelectedObjects, AnObjectBeyondItsCountIsRefusedInEverySelectionForm)
{
    // HVAC units 1 and 2, each with a zone sensor, and a zone sensor still recorded for unit 3;
    // group 1 without generic drives.
    const int32_t zone2 = Plant_point(hvac_zone_temp, 2, 1), zone3 = Plant_point(hvac_zone_temp, 3, 1);
    ASSERT_NE(zone2, 0);
    ASSERT_NE(zone3, 0);
    Db_puts("Unit Two", hvac_unit_name, 2);
    pv::rfct_num_of_drives(0) = 0;
    const int32_t unowned = Plant_free_point(BDPT_KIND_RO);
    ASSERT_NE(unowned, 0);
    // An on/off input's point, numbered among the digital points as relays are.
    const int32_t input = Plant_point(mis_oi, 1);
    ASSERT_NE(input, 0);
    const struct {
        const char* form;
        int32_t stype;
        std::string selection;
        int32_t error;
    } cases[] = {
        {"unit 3 by number", 1, " nodetype=\"255\" combo=\"6\" arg1=\"3\"", XE_BAD_INDEX},
        {"unit 3 by number, native controller", 1, " nodetype=\"2\" combo=\"6\" arg1=\"3\"", XE_BAD_INDEX},
        {"unit 3 by number, generic controller", 1, " nodetype=\"16\" combo=\"6\" arg1=\"3\"", XE_BAD_INDEX},
        {"unit 3 by its zone sensor", 1, " nodetype=\"2\" combo=\"6\" bpidx=\"" + Num(zone3) + "\"", XE_BAD_INDEX},
        {"unit 2 by number, native controller", 1, " nodetype=\"2\" combo=\"6\" arg1=\"2\"", 0},
        {"unit 2 by its zone sensor", 1, " nodetype=\"2\" combo=\"6\" bpidx=\"" + Num(zone2) + "\"", 0},
        {"drive 1 of a group without drives", 26, " nodetype=\"255\" combo=\"24\" arg1=\"1\" arg2=\"1\"", XE_BAD_INDEX},
        {"relay by a point of no relay", 17, " nodetype=\"1\" combo=\"16\" bpidx=\"" + Num(unowned) + "\"",
         XE_BAD_INDEX},
        {"relay by a point beyond the points", 17, " nodetype=\"1\" combo=\"16\" bpidx=\"999\"", XE_BAD_INDEX},
        // A point of another kind names no object of the combo's kind, whatever its first index.
        {"relay by an on/off input's point", 17, " nodetype=\"1\" combo=\"16\" bpidx=\"" + Num(input) + "\"",
         XE_BAD_INDEX},
        {"sensor by a unit's zone sensor", 18, " nodetype=\"2\" combo=\"17\" bpidx=\"" + Num(zone2) + "\"",
         XE_BAD_INDEX},
        // A number 0 or none names no object of the kind the combo names.
        {"group 0", 4, " nodetype=\"255\" combo=\"2\" arg1=\"0\"", XE_BAD_INDEX},
        {"circuit 0 of group 1", 5, " nodetype=\"255\" combo=\"4\" arg1=\"1\" arg2=\"0\"", XE_BAD_INDEX},
        {"unit 0, native controller", 1, " nodetype=\"2\" combo=\"6\" arg1=\"0\"", XE_BAD_INDEX},
        {"condenser of group 0", 21, " nodetype=\"255\" combo=\"1\" arg1=\"0\"", XE_BAD_INDEX},
        {"zone 0", 6, " nodetype=\"255\" combo=\"7\" arg1=\"0\"", XE_BAD_INDEX},
        {"relay 0", 17, " nodetype=\"255\" combo=\"16\" arg1=\"0\"", XE_BAD_INDEX},
        {"rack without a number", 4, " nodetype=\"255\" combo=\"27\"", XE_BAD_INDEX},
        {"drive without a number", 26, " nodetype=\"255\" combo=\"24\"", XE_BAD_INDEX},
        // Without a combo the status type names the object's kind.
        {"unit 3 without a combo", 1, " nodetype=\"2\" arg1=\"3\"", XE_BAD_INDEX},
        {"drive without a combo or number", 26, " nodetype=\"255\"", XE_BAD_INDEX},
        {"unit 2 without a combo", 1, " nodetype=\"2\" arg1=\"2\"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        const std::string selection = " stype=\"" + Num(c.stype) + "\"" + c.selection + " isconfigure=\"0\"";
        for (const char* action : {"read_status", "read_kr_device_value"}) {
            const std::string body = Send("<cmd action=\"" + std::string(action) + "\"" + selection + "/>");
            EXPECT_EQ(Error_of(body), c.error) << action << "\n" << body.substr(0, 1500);
            if (c.error == 0 && std::string(action) == "read_kr_device_value") {
                EXPECT_NE(body.find("name=\"Unit Two\""), std::string::npos) << body.substr(0, 1500);
            }
        }
    }
}

// A point's board address set from its settings tab, as the client sends it (the node, module
// and point fields) and as a tool sends it (the address text): node 1, module 2, point 3 is the
// third input of the row's kind on module 2 of node 1, stored as the keypad stores it and shown
// back as written, its editor's fields as sent; an address that names no input of the kind (a
// point beyond the module's eight of the kind, a module beyond the node's) is refused with its
// reason and stores nothing.  The other point of the kind keeps its address throughout.
TEST_F(SelectedObjects, ABoardAddressIsStoredWhenValidAndRefusedWithItsReasonOtherwise)
{
    const struct {
        const char* kind;
        int32_t assign, bdpt_kind, nodetype, combo;
    } kinds[] = {
        {"sensor", mis_si, Bdpt_kind_number(BDPT_KIND_SI), 2, 17},
        {"relay", mis_ro, Bdpt_kind_number(BDPT_KIND_RO), 1, 16},
    };
    const struct {
        const char* form;
        std::string value, fields;
        bool valid;
    } cases[] = {
        {"client, module form", "1-2-3", " iotype=\"20\" node=\"1\" mod=\"2\" point=\"3\"", true},
        {"tool, address text", "01-2.3", "", true},
        {"client, no such module point", "1-99-99", " iotype=\"20\" node=\"1\" mod=\"99\" point=\"99\"", false},
        {"tool, no such module point", "1-99-99", "", false},
        {"client, point 9 of a module", "1-2-9", " iotype=\"20\" node=\"1\" mod=\"2\" point=\"9\"", false},
        {"tool, point 9 of a module", "01-2.9", "", false},
        {"client, point 12 of a module", "1-2-12", " iotype=\"20\" node=\"1\" mod=\"2\" point=\"12\"", false},
        {"tool, point 9 of module 9 of node 99", "99-9.9", "", false},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        const int32_t first = Plant_point(k.assign, 1), second = Plant_point(k.assign, 2);
        ASSERT_NE(first, 0);
        ASSERT_NE(second, 0);
        const int32_t addr_pnum = POINT_KIND_DEF[Bdpt_kind_from_number(k.bdpt_kind)].addr_pnum;
        const auto address = [&](int32_t p) { return Db_getval(addr_pnum, DB_IDX_POINT, p); };
        const int32_t first_at = address(first), second_at = address(second);
        // The keypad's address of the third input of the kind on module 2 of node 1.
        BDPT_REC keypad{};
        Bdpt_encode_addr(&keypad, Bdpt_kind_from_number(IOTYPE_MODULES), 1, 2, Node_board_slot(Bdpt_kind_from_number(k.bdpt_kind), 3));
        ASSERT_NE(keypad.kind, BDPT_KIND_INVALID);
        Bdpt_to_text(&keypad);
        const std::string keypad_text(keypad.text, strnlen(keypad.text, sizeof keypad.text));

        const PAGE_DEF* page = web_catalogue->point_pages[k.nodetype];
        const std::string selection =
            " nodetype=\"255\" combo=\"" + Num(k.combo) + "\" arg1=\"1\" isconfigure=\"0\"";
        const auto row = [&] { return Find(Rows_of(Read(page, SETTINGS_TAB, selection)), addr_pnum); };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.form);
            Db_putval(first_at, addr_pnum, DB_IDX_POINT, first);
            ASSERT_EQ(address(first), first_at);
            const ROW shown = row();
            ASSERT_FALSE(shown.empty());
            const std::string reply = Write(page, SETTINGS_TAB, selection, shown, c.value, c.fields);
            static const std::regex message("<message[^>]*>([^<]+)</message>");
            std::smatch m;
            if (c.valid) {
                EXPECT_EQ(Operation_of(reply), "Success") << reply;
                EXPECT_EQ(address(first), keypad.addr);
                const ROW back = row();
                EXPECT_EQ(back.at("value"), keypad_text);
                EXPECT_EQ(back.at("node") + "-" + back.at("mod") + "-" + back.at("point"), "1-2-3")
                    << "the editor's fields as written";
            } else {
                EXPECT_EQ(Operation_of(reply), "Failed") << reply;
                EXPECT_TRUE(std::regex_search(reply, m, message)) << "a refusal says why: " << reply;
                EXPECT_EQ(address(first), first_at) << "nothing is stored";
            }
            EXPECT_EQ(address(second), second_at);
        }
    }
}

// A refused write says why and leaves the row as it was: a device type beyond the types its list
// offers (a circuit's type row is the first of its set-up), a text a row needs given empty, a
// number beyond its row's limits (a sensor's offset, a suction group's inverter choice, a zone's
// name past the zone-name list).
TEST_F(SelectedObjects, ARefusedWriteSaysWhyAndChangesNothing)
{
    Db_puts("Meter node", octl_name, DB_IDX_POINT, 1);
    ASSERT_NE(Plant_point(mis_si, 1), 0);
    const int32_t circuit_type = Db_getval(rfct_type, 1, 1);
    const std::string sensor = " stype=\"18\" nodetype=\"255\" combo=\"17\" arg1=\"1\" isconfigure=\"1\"";
    // The group's set-up tab stands while the plant counts its suction groups.
    pv::refr_num_of_sctn_groups() = 3;
    const std::string group = " stype=\"4\" nodetype=\"255\" combo=\"3\" arg1=\"1\" isconfigure=\"1\"";
    const std::string zone = " stype=\"6\" nodetype=\"255\" combo=\"7\" arg1=\"1\" isconfigure=\"1\"";
    const int32_t zone_name = Db_getval(lite_zone_name_type, 1);
    constexpr const char* ANY_REASON = nullptr;
    constexpr const char* OUT_OF_RANGE = "Out of range";
    const struct {
        const char* what;
        const PAGE_DEF* page;
        std::string selection, label, value;
        const char* reason;
    } cases[] = {
        {"unit device type 256", web_catalogue->hvac[1], " stype=\"1\" nodetype=\"2\" combo=\"6\" arg1=\"1\" isconfigure=\"1\"",
         "Unit 1", "256", ANY_REASON},
        {"unit device type 257", web_catalogue->hvac[1], " stype=\"1\" nodetype=\"2\" combo=\"6\" arg1=\"1\" isconfigure=\"1\"",
         "Unit 1", "257", ANY_REASON},
        {"unit device type 99999999", web_catalogue->hvac[1],
         " stype=\"1\" nodetype=\"2\" combo=\"6\" arg1=\"1\" isconfigure=\"1\"", "Unit 1", "99999999", ANY_REASON},
        {"circuit device type 2 without such a type", web_catalogue->circuit[0],
         " stype=\"5\" nodetype=\"255\" combo=\"4\" arg1=\"1\" arg2=\"1\" isconfigure=\"1\"", "", "2", ANY_REASON},
        {"circuit device type 99999999", web_catalogue->circuit[0],
         " stype=\"5\" nodetype=\"255\" combo=\"4\" arg1=\"1\" arg2=\"1\" isconfigure=\"1\"", "", "99999999", ANY_REASON},
        {"meter controller empty", web_catalogue->energy_meter_page,
         " stype=\"7\" nodetype=\"255\" combo=\"9\" arg1=\"1\" isconfigure=\"1\"", "Controller", "", ANY_REASON},
        {"sensor offset above its limit", web_catalogue->point_pages[2], sensor, "Offset", "99999", OUT_OF_RANGE},
        {"sensor offset below its limit", web_catalogue->point_pages[2], sensor, "Offset", "-99999", OUT_OF_RANGE},
        {"group inverter choice 3", web_catalogue->suction_group[1], group, "Inverter", "3", OUT_OF_RANGE},
        {"group inverter choice -1", web_catalogue->suction_group[1], group, "Inverter", "-1", OUT_OF_RANGE},
        {"group inverter choice 99999999", web_catalogue->suction_group[1], group, "Inverter", "99999999", OUT_OF_RANGE},
        // A zone's name is an entry of the zone-name list: a number past its last entry names none.
        {"zone name 34 past the list", web_catalogue->lighting_zone_page, zone, "Zone name", "34", OUT_OF_RANGE},
        {"zone name 255", web_catalogue->lighting_zone_page, zone, "Zone name", "255", OUT_OF_RANGE},
        {"zone name -1", web_catalogue->lighting_zone_page, zone, "Zone name", "-1", OUT_OF_RANGE},
    };
    static const std::regex message("<message[^>]*>([^<]+)</message>");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.page, nullptr);
        int32_t slot = -1;
        ROW row;
        std::string seen;
        for (int32_t s = 0; s < static_cast<int32_t>(c.page->tab_count) && s < PAGE_TAB_SLOTS && slot < 0; ++s)
            for (const ROW& r : Rows_of(Read(c.page, s, c.selection + USER))) {
                const std::string name = r.count("name") ? r.at("name") : "";
                seen += name + "|";
                // A row under a heading is indented by blanks.
                const std::string label = name.substr(std::min(name.find_first_not_of(' '), name.size()));
                if (slot < 0 && r.count("enterfunc") && r.at("enterfunc") != "0" && label.rfind(c.label, 0) == 0) {
                    slot = s;
                    row = r;
                }
            }
        ASSERT_GE(slot, 0) << seen;
        if (c.label.empty()) {
            ASSERT_EQ(row.at("token"), "5") << "the circuit's device-type row comes first";
        }
        const std::string reply = Write(c.page, slot, c.selection, row, c.value);
        std::smatch m;
        EXPECT_EQ(Operation_of(reply), "Failed") << reply;
        EXPECT_TRUE(std::regex_search(reply, m, message)) << "a refusal says why: " << reply;
        if (c.reason != ANY_REASON && !m.empty()) {
            EXPECT_EQ(m[1].str(), c.reason) << reply;
        }
        const ROW after = Find(Rows_of(Read(c.page, slot, c.selection + USER)), std::stoi(row.at("pnum")));
        EXPECT_EQ(after.count("value") ? after.at("value") : "", row.at("value")) << "the row is as it was";
    }
    EXPECT_EQ(pv::hvac_cntl_mthd(0), HVAC_CNTL_MTHD_AHU);
    EXPECT_EQ(Db_getval(rfct_type, 1, 1), circuit_type) << "the circuit keeps its type";
    EXPECT_EQ(Db_getval(lite_zone_name_type, 1), zone_name) << "the zone keeps its name";
}

// A row written from a page is audited on the object the page names, with the row's value before
// the store and after it as the row shows them (unit and format): an integer count of a Control
// tab row, a drop-leg condenser's cut-in temperature (its pressure set point's unit would
// mislead), a sensor's board address and a relay's name.  Writing the value the row already
// shows records nothing.
TEST_F(SelectedObjects, AWriteIsAuditedOnItsObjectWithTheValueBeforeAndAfter)
{
    constexpr int32_t FANS = 3;
    Db_putval(AIR_COOLED, rfcd_cond_style, RACK_A);
    Db_putval(SENSOR_DROP_LEG_TEMP, rfcd_cntl_sensor_type, RACK_A);
    Db_putval(CUT_IN_OUT, rfcd_cntl_mthd, RACK_A);
    Db_putval(FANS_STAGED, rfcd_fan_style, RACK_A);
    Db_putval(0, rfcd_air_paired_fans, RACK_A);
    Db_putval(FANS, rfcd_num_of_fans, RACK_A);
    // The lines of the newest audit entry as the browser's audit page reads them (read_info of
    // the audit trail, newest first): after the first head line, up to the next head line.
    const auto newest_entry_lines = [] {
        const std::string reply = Send("<cmd action=\"read_info\" compress=\"0\" info_index=\"1\" page=\"0\"/>");
        static const std::regex line("<name([^>]*)>([^<]*)</name>");
        std::vector<std::string> out;
        int heads = 0;
        for (auto it = std::sregex_iterator(reply.begin(), reply.end(), line); it != std::sregex_iterator(); ++it) {
            if ((*it)[1].str().find("atitle=\"1\"") != std::string::npos) {
                if (++heads > 1)
                    break;
                continue;
            }
            // A line as shown: without its indent and the markup's escapes; the entry ends at its
            // rule of underscores.
            std::string text = std::regex_replace((*it)[2].str(), std::regex("^ +"), "");
            text = std::regex_replace(text, std::regex("&gt;"), ">");
            text = std::regex_replace(text, std::regex("&amp;"), "&");
            if (heads == 1 && text.find_first_not_of('_') != std::string::npos)
                out.push_back(text);
        }
        return out;
    };
    const int32_t sensor = Plant_point(mis_si, 1), relay = Plant_point(mis_ro, 1);
    ASSERT_NE(sensor, 0);
    ASSERT_NE(relay, 0);
    Db_puts("Suction probe", anlg_name, DB_IDX_POINT, sensor);
    Db_puts("Fan relay", digi_name, DB_IDX_POINT, relay);
    const int32_t sensor_addr = POINT_KIND_DEF[BDPT_KIND_SI].addr_pnum;
    // The keypad's text of the third input on module 2 of node 1.
    BDPT_REC keypad{};
    Bdpt_encode_addr(&keypad, Bdpt_kind_from_number(IOTYPE_MODULES), 1, 2, Node_board_slot(BDPT_KIND_SI, 3));
    Bdpt_to_text(&keypad);
    const std::string keypad_text(keypad.text, strnlen(keypad.text, sizeof keypad.text));

    const PAGE_DEF* control = nullptr;
    int32_t control_slot = -1;
    for (int32_t p = 0; p < web_catalogue->page_count && control_slot < 0; ++p)
        if ((control_slot = Slot_with(web_catalogue->pages[p], rfct_num_of_circuits)) >= 0)
            control = web_catalogue->pages[p];
    ASSERT_NE(control, nullptr);
    const PAGE_DEF* condenser = web_catalogue->air_condenser[1];
    const std::string degf = "\xc2\xb0""F";
    const struct {
        const char* kind;
        const PAGE_DEF* page;
        int32_t slot, pnum, nth;   // the nth row of the parameter on the tab
        std::string selection, value;
        std::string object;        // what the entry's first line begins with
        std::string label;         // what its second line holds
        std::string before, after;
    } cases[] = {
        {"integer count", control, control_slot, rfct_num_of_circuits, 1, "", "5", "", "Rack A Suction Group 2", "4",
         "5"},
        {"drop-leg cut-in", condenser, Slot_with(condenser, rfcd_fan_ci_sp), rfcd_fan_ci_sp, 1,
         " nodetype=\"255\" combo=\"1\" arg1=\"1\" isconfigure=\"1\"", "80.0", "Condenser A - ", "Cutin",
         "75.0 " + degf, "80.0 " + degf},
        {"board address", web_catalogue->point_pages[2], SETTINGS_TAB, sensor_addr, 0,
         " nodetype=\"255\" combo=\"17\" arg1=\"1\" isconfigure=\"0\"", "01-2.3", "Suction probe - ", "", "",
         keypad_text},
        {"name", web_catalogue->point_pages[1], SETTINGS_TAB, digi_name, 0,
         " nodetype=\"255\" combo=\"16\" arg1=\"1\" isconfigure=\"0\"", "Pump relay", "Fan relay - ", "", "Fan relay",
         "Pump relay"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_NE(c.page, nullptr);
        ASSERT_GE(c.slot, 0);
        const auto row = [&] {
            const std::vector<ROW> rows = All(Rows_of(Read(c.page, c.slot, c.selection)), c.pnum);
            return static_cast<size_t>(c.nth) < rows.size() ? rows[c.nth] : ROW{};
        };
        const ROW shown = row();
        ASSERT_FALSE(shown.empty());
        // The board address row shows the address the plant gave the sensor.
        const std::string before = c.before.empty() ? shown.at("value") : c.before;
        EXPECT_EQ(shown.at("value") + (shown.at("units").empty() ? "" : " " + shown.at("units")), before);
        std::string label = shown.at("name");
        label.erase(0, label.find_first_not_of(' '));
        label.erase(label.find_last_not_of(' ') + 1);
        const std::string audit2 = " audit2=\"" + label + "\"";
        ASSERT_EQ(Operation_of(Write(c.page, c.slot, c.selection, shown, c.value, audit2)), "Success");
        const std::vector<std::string> lines = newest_entry_lines();
        std::string all;
        for (const std::string& l : lines)
            all += l + "|";
        ASSERT_GE(lines.size(), 3u) << all;
        EXPECT_EQ(lines[0].rfind(c.object, 0), 0u) << all;
        EXPECT_NE(lines[0].find("(via Web/XML)"), std::string::npos) << all;
        EXPECT_NE(lines[1].find(c.label), std::string::npos) << all;
        EXPECT_EQ(lines.back(), before + " -> " + c.after) << all;

        // The value the row now shows, written again: nothing changed, nothing recorded.
        const int32_t entries = Audit_entries();
        const ROW again = row();
        ASSERT_FALSE(again.empty());
        ASSERT_EQ(Operation_of(Write(c.page, c.slot, c.selection, again, again.at("value"), audit2)), "Success");
        EXPECT_EQ(Audit_entries(), entries);
    }
}

// A circuit's device type whose node cannot take the device (the circuit has no node) is refused
// with its reason, and the circuit keeps the type it had: the type is not left generic without a
// device.
TEST_F(SelectedObjects, ACircuitDeviceTypeItsNodeCannotTakeKeepsTheOldType)
{
    // One case controller in the device list: choice 2, the first device after "Monitoring".
    constexpr int32_t DEVICE_CHOICE = 2;
    Db_putval(1, octl_generic_devlist_num);
    Db_puts("QZCC2_010x", octl_generic_devlist_id, 1);
    Db_puts("Case controller", octl_generic_devlist_name, 1);
    Db_puts("qzcc2.edf", octl_generic_devlist_filename, 1);
    Db_putval(DEV_CATEGORY1_EVAPORATOR, octl_generic_devlist_category, 1, 1);
    Db_putval(1, octl_generic_devlist_show, 1);
    ASSERT_EQ(Db_getval(rfgn_addr, 1, 1, 1), 0) << "circuit 1 of group 1 has no node";
    const int32_t type = Db_getval(rfct_type, 1, 1), neighbour = Db_getval(rfct_type, 1, 2);

    const PAGE_DEF* page = web_catalogue->circuit[0];
    const std::string selection = " stype=\"5\" nodetype=\"255\" combo=\"4\" arg1=\"1\" arg2=\"1\" isconfigure=\"1\"";
    int32_t slot = -1;
    ROW row;
    for (int32_t s = 0; s < static_cast<int32_t>(page->tab_count) && s < PAGE_TAB_SLOTS && slot < 0; ++s)
        for (const ROW& r : Rows_of(Read(page, s, selection + USER)))
            if (slot < 0 && r.count("token") && r.at("token") == "5" && r.at("enterfunc") != "0") {
                slot = s;
                row = r;
            }
    ASSERT_GE(slot, 0) << "the circuit's device-type row";
    const std::string reply = Write(page, slot, selection, row, Num(DEVICE_CHOICE));
    EXPECT_EQ(Operation_of(reply), "Failed") << reply;
    static const std::regex message("<message[^>]*>([^<]+)</message>");
    std::smatch m;
    EXPECT_TRUE(std::regex_search(reply, m, message)) << "a refusal says why: " << reply;
    EXPECT_EQ(Db_getval(rfct_type, 1, 1), type) << "the circuit keeps its type";
    EXPECT_EQ(Db_getval(rfct_type, 1, 2), neighbour);
}

// An empty name written on an object's name row, as the client sends it, is stored on every
// kind of object that has a name row, and the reply says "Success" only because it was: the
// object written holds an empty name, its neighbour keeps its own.  A name that the store
// generates when none is given (a point's, an HVAC unit's) then reads, on the row and from the
// store, as that generated name, as it does on the keypad; a circuit's or a zone's own name has
// none and reads empty.
TEST_F(SelectedObjects, AnEmptyNameIsStoredOnEveryKindOfObject)
{
    enum OWNER { BY_POINT, BY_NUMBER, BY_CIRCUIT };
    const int32_t points[][2] = {{Plant_point(mis_si, 1), Plant_point(mis_si, 2)},
                                 {Plant_point(mis_ro, 1), Plant_point(mis_ro, 2)},
                                 {Plant_point(mis_oi, 1), Plant_point(mis_oi, 2)}};
    for (const auto& p : points) {
        ASSERT_NE(p[0], 0);
        ASSERT_NE(p[1], 0);
    }
    constexpr int32_t SENSORS = 0, RELAYS = 1, INPUTS = 2, NONE = -1;
    // Circuits and zones show their name row while their name is the user's own: the entry of
    // their name lists that names no fixture.
    const auto user_entry = [](MMI_ID list) {
        int32_t v = 0;
        while (v < UINT8_MAX && List_entry_value(list, v) != FPH_User_Def_)
            ++v;
        return v;
    };
    for (int32_t n = 1; n <= 2; ++n) {
        ASSERT_EQ(Db_putval(user_entry(LIS_CASE_FIXTURE_NAME), rfct_fixture_name_num, 1, n), DB_AOK);
        ASSERT_EQ(Db_putval(user_entry(LIS_LIGHTING_ZONE), lite_zone_name_type, n), DB_AOK);
    }
    const struct {
        const char* kind;
        const PAGE_DEF* page;
        // The selection of object n: head, n, tail.
        std::string head, tail;
        int32_t name_pnum;
        OWNER owner;
        int32_t points;
        const char* reads_empty_as;
    } cases[] = {
        {"misc sensor", web_catalogue->point_pages[2], " stype=\"18\" nodetype=\"255\" combo=\"17\" arg1=\"",
         "\" isconfigure=\"0\"", anlg_name, BY_POINT, SENSORS, "Misc Sensor 1"},
        {"misc relay", web_catalogue->point_pages[1], " stype=\"17\" nodetype=\"255\" combo=\"16\" arg1=\"",
         "\" isconfigure=\"0\"", digi_name, BY_POINT, RELAYS, "Misc Relay 1"},
        {"misc input", web_catalogue->point_pages[0], " stype=\"16\" nodetype=\"255\" combo=\"15\" arg1=\"",
         "\" isconfigure=\"0\"", digi_name, BY_POINT, INPUTS, "Misc Input 1"},
        {"HVAC unit", web_catalogue->hvac[1], " stype=\"1\" nodetype=\"2\" combo=\"6\" arg1=\"", "\" isconfigure=\"1\"",
         hvac_unit_name, BY_NUMBER, NONE, "Unit 1"},
        {"circuit", web_catalogue->circuit[0], " stype=\"5\" nodetype=\"255\" combo=\"4\" arg1=\"1\" arg2=\"",
         "\" isconfigure=\"1\"", rfct_edited_name, BY_CIRCUIT, NONE, ""},
        {"lighting zone", web_catalogue->lighting_zone_page, " stype=\"6\" nodetype=\"255\" combo=\"7\" arg1=\"",
         "\" isconfigure=\"1\"", lite_zone_edited_name, BY_NUMBER, NONE, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_NE(c.page, nullptr);
        // The name of object n as the store hands it out, and as it holds it.
        const auto read = [&](int32_t n) {
            char text[64] = "";
            switch (c.owner) {
            case BY_POINT: Db_gets(text, c.name_pnum, DB_IDX_POINT, points[c.points][n - 1]); break;
            case BY_NUMBER: Db_gets(text, c.name_pnum, n); break;
            case BY_CIRCUIT: Db_gets(text, c.name_pnum, 1, n); break;
            }
            return std::string(text);
        };
        const auto held = [&](int32_t n) -> std::string {
            switch (c.name_pnum) {
            case anlg_name: return pv::anlg_name(points[c.points][n - 1] - 1);
            case digi_name: return pv::digi_name(points[c.points][n - 1] - 1);
            case hvac_unit_name: return pv::hvac_unit_name(n - 1);
            case rfct_edited_name: return pv::rfct_edited_name(0, n - 1);
            default: return pv::lite_zone_edited_name(n - 1);
            }
        };
        const auto name = [&](int32_t n, const char* text) {
            switch (c.owner) {
            case BY_POINT: Db_puts(text, c.name_pnum, DB_IDX_POINT, points[c.points][n - 1]); break;
            case BY_NUMBER: Db_puts(text, c.name_pnum, n); break;
            case BY_CIRCUIT: Db_puts(text, c.name_pnum, 1, n); break;
            }
        };
        name(1, "First");
        name(2, "Second");
        ASSERT_EQ(held(1), "First");
        ASSERT_EQ(held(2), "Second");
        // The name row of object 1, on whichever tab holds it.
        const std::string selection = c.head + "1" + c.tail;
        int32_t slot = -1;
        ROW row;
        std::string seen;
        for (int32_t s = 0; s < static_cast<int32_t>(c.page->tab_count) && s < PAGE_TAB_SLOTS && slot < 0; ++s)
            for (const ROW& r : Rows_of(Read(c.page, s, selection + USER))) {
                seen += (r.count("name") ? r.at("name") : "") + "|";
                if (slot < 0 && r.count("pnum") && r.at("pnum") == Num(c.name_pnum) && r.count("enterfunc") &&
                    r.at("enterfunc") != "0") {
                    slot = s;
                    row = r;
                }
            }
        ASSERT_GE(slot, 0) << seen;
        ASSERT_EQ(row.at("value"), "First");
        const std::string reply = Write(c.page, slot, selection, row, "");
        EXPECT_EQ(Operation_of(reply), "Success") << reply;
        EXPECT_EQ(held(1), "") << "the empty name is stored";
        EXPECT_EQ(read(1), c.reads_empty_as);
        EXPECT_EQ(held(2), "Second");
        const ROW after = Find(Rows_of(Read(c.page, slot, selection + USER)), c.name_pnum);
        EXPECT_EQ(after.count("value") ? after.at("value") : "<no row>", c.reads_empty_as);
    }
}

namespace {
// The object kinds whose pages the plant holds two objects or more of: the kind, the selection
// elements that are the object's own (a row of the object's page that indexes one of them must
// name the object's), the objects as the requests name them (first and second number) and the
// pages that show them.
struct OBJECT_PAGES {
    const char* kind;
    int32_t combo;
    std::vector<int32_t> own;
    std::vector<std::pair<int32_t, int32_t>> objects;
    std::vector<const PAGE_DEF*> pages;
};

// Rows of an object's page whose index 2 names another instance of one of the object's own
// elements: the parameter and label of such rows, and why.
struct OTHER_INSTANCE_ROW {
    int32_t pnum;
    MMI_ID label;
    const char* why;
};
constexpr OTHER_INSTANCE_ROW OTHER_INSTANCE_ROWS[] = {
    {emgn_addr, FPH_User_PCTd_address,
     "a generic meter's user address rows (set-up tab): user n's node is the node address of meter n"},
};

bool Other_instance_row(const SCREEN_ITEM& item)
{
    for (const OTHER_INSTANCE_ROW& r : OTHER_INSTANCE_ROWS)
        if (item.index2 != 0 && r.pnum == item.pnum && r.label == item.label_phrase)
            return true;
    return false;
}

// Whether a row reads and writes its parameter through the engine's selection arguments.
bool Selection_row(const SCREEN_ITEM& item)
{
    return item.get == Get_field_value || item.get == Get_field_value_units || item.get == Get_field_value_max_width ||
           item.put == Put_field_value;
}

// The pages and the sub-pages they hold, each once.
std::vector<const PAGE_DEF*> With_subpages(const std::vector<const PAGE_DEF*>& pages)
{
    std::vector<const PAGE_DEF*> out;
    for (const PAGE_DEF* p : pages) {
        if (!p || std::find(out.begin(), out.end(), p) != out.end())
            continue;
        out.push_back(p);
        for (int32_t s = 0; s < static_cast<int32_t>(p->tab_count) && s < PAGE_TAB_SLOTS; ++s)
            if (p->subpages[s] && std::find(out.begin(), out.end(), p->subpages[s]) == out.end())
                out.push_back(p->subpages[s]);
    }
    return out;
}
}  // namespace

// Every row that an object's page reads and writes through the selection names that object: on
// every page of every kind the plant holds two or more of (racks and their condensers of each
// style, suction groups, circuits, HVAC units, lighting zones, meters, leak detectors, drives,
// points of each kind), each row, whatever its condition, resolves the object's own dimensions
// to the object's numbers.  A row whose index 2 rightly names another instance is listed above
// with the reason.
TEST_F(SelectedObjects, EveryRowOfAnObjectsPageAddressesThatObject)
{
    constexpr int32_t ZONES = 3, DRIVES = 2;
    pv::lite_num_of_zones() = ZONES;
    pv::rfct_num_of_drives(0) = pv::rfct_num_of_drives(2) = DRIVES;
    const WEB_CATALOGUE& c = *web_catalogue;
    const std::vector<std::pair<int32_t, int32_t>> two = {{1, 0}, {2, 0}};
    const std::vector<OBJECT_PAGES> kinds = {
        {"condenser", COMBO_CONDENSER, {DK_RK}, {{1, 0}, {3, 0}},
         {c.air_condenser[0], c.air_condenser[1], c.evap_condenser[0], c.evap_condenser[1], c.water_condenser[0],
          c.water_condenser[1]}},
        {"rack", COMBO_RACK, {DK_RK}, two,
         {c.suction_group[0], c.suction_group[1], c.generic_pack[0], c.generic_pack[1]}},
        {"suction group", COMBO_GROUP, {DK_SG, DK_RK}, {{1, 0}, {2, 0}, {3, 0}},
         {c.suction_group[0], c.suction_group[1], c.generic_pack[0], c.generic_pack[1]}},
        {"circuit", COMBO_CIRCUIT, {DK_SG, DK_CT, DK_RK}, {{1, 1}, {1, 2}, {3, 1}},
         {c.circuit[0], c.circuit[1], c.generic_circuit[0], c.generic_circuit[1]}},
        {"drive", COMBO_DRIVE, {DK_SG, DK_RFDRV, DK_RK}, {{1, 1}, {1, 2}, {3, 1}},
         {c.generic_drive[0], c.generic_drive[1]}},
        {"HVAC unit", COMBO_HVAC, {DK_AH}, two, {c.hvac[0], c.hvac[1], c.generic_hvac[0], c.generic_hvac[1]}},
        {"lighting zone", COMBO_ZONE, {DK_LZ}, {{1, 0}, {2, 0}, {3, 0}}, {c.lighting_zone_page}},
        {"meter", COMBO_METER, {DK_EM}, two, {c.energy_meter_page}},
        {"leak detector", COMBO_LEAK, {DK_LEAK}, two, {c.leak[0], c.leak[1], c.leak_zone[0], c.leak_zone[1]}},
        {"on/off input", COMBO_INPUT, {DK_MISOI}, two, {c.point_pages[0]}},
        {"relay", COMBO_RELAY, {DK_MISRO}, two, {c.point_pages[1]}},
        {"sensor", COMBO_SENSOR, {DK_MISSI}, two, {c.point_pages[2]}},
        {"output", COMBO_OUTPUT, {DK_MISVO}, two, {c.point_pages[3]}},
    };
    int32_t checked = 0;
    std::set<std::string> faults;
    for (const OBJECT_PAGES& k : kinds) {
        const OBJECT_KIND* kind = Object_kind(k.combo);
        ASSERT_NE(kind, nullptr) << k.kind;
        ASSERT_NE(kind->select, nullptr) << k.kind;
        for (const auto& [a, b] : k.objects) {
            KIND_REQUEST r{};
            r.a = a;
            r.b = b;
            r.named = true;
            ASSERT_FALSE(kind->missing && kind->missing(r)) << k.kind << " " << a << ":" << b;
            DIMS_VECTOR d{};
            kind->select(r, &d);
            for (const PAGE_DEF* page : With_subpages(k.pages)) {
                for (int32_t s = 0; s < static_cast<int32_t>(page->tab_count) && s < PAGE_TAB_SLOTS; ++s) {
                    const TAB_DEF* tab = page->tabs[s];
                    for (int32_t j = 0; tab && tab->items && j < tab->count; ++j) {
                        const SCREEN_ITEM& item = tab->items[j];
                        if (item.pnum == 0 || !Selection_row(item) || Other_instance_row(item))
                            continue;
                        FIELD_CTX f{};
                        f.selection = &d;
                        f.pnum = item.pnum;
                        f.index1 = item.index1;
                        f.index2 = item.index2;
                        DB_CALL call{};
                        Db_call_resolve(&call, item.pnum, Item_selection_args(&f));
                        if (call.idx < 0 || call.nv_param != DB_FORM_PLAIN)
                            continue;
                        const PARM_DEF& def = parm_def[call.pidx];
                        for (int32_t dim = 0; dim < def.num_dims; ++dim) {
                            const int32_t dk = def.dim_kind[dim];
                            if (std::find(k.own.begin(), k.own.end(), dk) == k.own.end() || d[dk] == 0)
                                continue;
                            ++checked;
                            if (call.sel.given[dim] != d[dk])
                                faults.insert(std::string(k.kind) + " " + std::to_string(a) + ":" +
                                              std::to_string(b) + ", tab \"" + Phrase_text(page->tab_labels[s]) +
                                              "\" row " + std::to_string(j) + " " + Db_parm_name(call.idx) +
                                              " i2=" + std::to_string(item.index2) + ": dimension " +
                                              std::to_string(dim + 1) + " reads " +
                                              std::to_string(call.sel.given[dim]) + ", the object is " +
                                              std::to_string(d[dk]));
                        }
                    }
                }
            }
        }
    }
    EXPECT_GT(checked, 1000);
    std::string all;
    for (const std::string& f : faults)
        all += f + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " rows address another object:\n" << all;
}

// A setting shown in one of two forms by its object's state (a lighting zone's relay count by its
// type; a condenser's target mode by its fan drive, its target by its control sensor, its discharge
// margin by its pressure sensor) reads the value of the object whose page shows it, and a value
// written there is that object's, its neighbours keeping theirs: zone 3 of three, rack B's
// evaporative and air-cooled condenser.
TEST_F(SelectedObjects, ASettingOfTwoFormsReadsAndWritesItsOwnObject)
{
    constexpr int32_t ZONES = 3, GROUP_OF_RACK_B = 3;
    constexpr int32_t EVAPORATIVE = 2, TO_TARGET = 2, DISCHARGE_PSI = 1, DROP_LEG = 0;
    pv::lite_num_of_zones() = ZONES;
    const WEB_CATALOGUE& c = *web_catalogue;
    const std::string zone3 = " nodetype=\"255\" combo=\"7\" arg1=\"3\"";
    const std::string rack_b = " nodetype=\"255\" combo=\"1\" arg1=\"" + Num(GROUP_OF_RACK_B) + "\" isconfigure=\"1\"";
    const auto condensers = [](int32_t style, int32_t sensor, int32_t drive) {
        return [=] {
            for (int32_t rk : {RACK_A, RACK_B}) {
                Db_putval(style, rfcd_cond_style, rk);
                Db_putval(TO_TARGET, rfcd_cntl_mthd, rk);
                Db_putval(sensor, rfcd_cntl_sensor_type, rk);
                Db_putval(drive, rfcd_inv_cntl_type, rk);
            }
        };
    };
    const auto frostwarden = [](int32_t spr_sensor) {
        return [=] {
            for (int32_t rk : {RACK_A, RACK_B}) {
                Db_putval(AIR_COOLED, rfcd_cond_style, rk);
                Db_putval(1, rfcd_enable_frostwarden, rk);
                Db_putval(spr_sensor, rfcd_spr_sensor_type, rk);
            }
        };
    };
    const auto zone_type = [](int32_t type) {
        return [=] {
            for (int32_t lz = 1; lz <= ZONES; ++lz)
                Db_putval(type, lite_zone_type, lz);
        };
    };
    const struct {
        const char* what;
        const PAGE_DEF* page;
        std::string selection;
        std::function<void()> setup;
        int32_t pnum;
        std::vector<double> stored;   // by object, the first one 1
        int32_t object;
        double written;
    } cases[] = {
        {"relays of a direct zone", c.lighting_zone_page, zone3, zone_type(1), lite_num_of_relays, {1, 3, 4}, 3, 2},
        {"relays of a zone of another type", c.lighting_zone_page, zone3, zone_type(2), lite_num_of_relays, {1, 3, 4}, 3, 2},
        {"target mode, fans staged", c.evap_condenser[1], rack_b, condensers(EVAPORATIVE, DISCHARGE_PSI, 0),
         rfcd_target_mode, {1, 2}, RACK_B, 3},
        {"target mode, fans on a drive", c.evap_condenser[1], rack_b, condensers(EVAPORATIVE, DISCHARGE_PSI, 1),
         rfcd_target_mode, {1, 2}, RACK_B, 3},
        {"target by discharge pressure", c.evap_condenser[1], rack_b, condensers(EVAPORATIVE, DISCHARGE_PSI, 0),
         rfcd_target_dsch_psi_sp, {150, 160}, RACK_B, 175},
        {"target by drop-leg temperature", c.evap_condenser[1], rack_b, condensers(EVAPORATIVE, DROP_LEG, 0),
         rfcd_target_temp, {80, 85}, RACK_B, 90},
        {"discharge margin, pressure sensor", c.air_condenser[1], rack_b, frostwarden(1), rfcd_high_spr_discharge,
         {40, 45}, RACK_B, 55},
        {"discharge margin, no pressure sensor", c.air_condenser[1], rack_b, frostwarden(0), rfcd_high_spr_discharge,
         {40, 45}, RACK_B, 55},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        k.setup();
        const bool real = Db_parm_info(DBI_ELEM_TYPE, k.pnum) == DB_FLOAT;
        const auto stored = [&](int32_t n) { return real ? Db_getfval(k.pnum, n) : Db_getval(k.pnum, n); };
        for (size_t n = 0; n < k.stored.size(); ++n) {
            const int32_t object = static_cast<int32_t>(n) + 1;
            if (real)
                Db_putfval(static_cast<float>(k.stored[n]), k.pnum, object);
            else
                Db_putval(static_cast<int32_t>(k.stored[n]), k.pnum, object);
            ASSERT_NEAR(stored(object), k.stored[n], 0.05) << object;
        }
        const int32_t slot = Slot_with(k.page, k.pnum);
        ASSERT_GE(slot, 0);
        const std::string body = Read(k.page, slot, k.selection);
        const std::vector<ROW> rows = All(Rows_of(body), k.pnum);
        ASSERT_EQ(rows.size(), 1u) << body.substr(0, 3000);
        const double shown = std::stod(rows[0].at(real ? "fVal" : "iVal"));
        EXPECT_NEAR(shown, k.stored[static_cast<size_t>(k.object - 1)], 0.05) << rows[0].at("value");
        const std::string value = real ? std::to_string(k.written).substr(0, std::to_string(k.written).find('.') + 2)
                                       : Num(static_cast<int32_t>(k.written));
        EXPECT_EQ(Operation_of(Write(k.page, slot, k.selection, rows[0], value)), "Success");
        for (size_t n = 0; n < k.stored.size(); ++n) {
            const int32_t object = static_cast<int32_t>(n) + 1;
            EXPECT_NEAR(stored(object), object == k.object ? k.written : k.stored[n], 0.05) << "object " << object;
        }
    }
}

// A compressor's unloader rows on a suction group's page read and write that group's compressor:
// group 3 (rack B) with two compressors of two unloaders each, groups 1 and 2 holding other values.
TEST_F(SelectedObjects, UnloaderRowsReadAndWriteTheirGroupsCompressor)
{
    constexpr int32_t GROUP = 3, COMPRESSORS = 2, UNLOADERS = 2, WRITTEN = 75;
    const auto pct = [](int32_t sg, int32_t cp, int32_t ul) { return 10 * sg + 4 * cp + ul; };
    pv::refr_num_of_sctn_groups() = 3;
    for (int32_t sg = 1; sg <= 3; ++sg) {
        Db_putval(COMPRESSORS, rfcp_num_of_comp, sg);
        for (int32_t cp = 1; cp <= COMPRESSORS; ++cp) {
            Db_putval(UNLOADERS, rfcp_num_of_unld, sg, cp);
            for (int32_t ul = 1; ul <= UNLOADERS; ++ul)
                Db_putval(pct(sg, cp, ul), rfcp_unld_pct, sg, cp, ul);
        }
    }
    const PAGE_DEF* page = web_catalogue->suction_group[1];
    const int32_t slot = Slot_with(page, rfcp_unld_pct);
    ASSERT_GE(slot, 0);
    const std::string selection = " nodetype=\"255\" combo=\"2\" arg1=\"" + Num(GROUP) + "\" isconfigure=\"1\"";
    const std::string body = Read(page, slot, selection + USER);
    const std::vector<ROW> rows = All(Rows_of(body), rfcp_unld_pct);
    ASSERT_EQ(rows.size(), static_cast<size_t>(COMPRESSORS * UNLOADERS)) << body.substr(0, 3000);
    for (const ROW& r : rows)
        EXPECT_EQ(r.at("iVal"), Num(pct(GROUP, std::stoi(r.at("bnum")), std::stoi(r.at("over"))))) << r.at("name");
    const ROW& second = rows[3];   // compressor 2, unloader 2
    ASSERT_EQ(second.at("bnum"), "2");
    ASSERT_EQ(second.at("over"), "2");
    EXPECT_EQ(Operation_of(Write(page, slot, selection, second, Num(WRITTEN))), "Success");
    for (int32_t sg = 1; sg <= 3; ++sg)
        for (int32_t cp = 1; cp <= COMPRESSORS; ++cp)
            for (int32_t ul = 1; ul <= UNLOADERS; ++ul)
                EXPECT_EQ(Db_getval(rfcp_unld_pct, sg, cp, ul),
                          sg == GROUP && cp == 2 && ul == 2 ? WRITTEN : pct(sg, cp, ul))
                    << sg << "." << cp << "." << ul;
}

// A point's own page opened from the point lists of Network nodes > Points (the link row names the
// point by its number) and kept open while the object that had the point goes: on/off input 3
// after the inputs go from 4 to 2, circuit 3's relay and case sensor after its group's circuits go
// from 3 to 2.  Reading the page answers that the object is gone, and its Name written, as the
// page would send it, answers so too and stores nothing: the freed slot keeps what it held and the
// points that remain keep their names.  The points that remain still open and write.
TEST_F(SelectedObjects, APointPageFromThePointListsOfARemovedObjectAnswersThatItIsGone)
{
    constexpr int32_t NTYPE_OI = 0, NTYPE_RO = 1, NTYPE_SI = 2;
    ASSERT_EQ(Db_putval(4, mis_oi_count), DB_AOK);
    const struct {
        const char* object;
        int32_t ntype, stat_pnum, name_pnum;
        int32_t gone, kept;   // the points of the object that goes and of one that stays
        std::function<void()> remove;
    } cases[] = {
        {"on/off input 3", NTYPE_OI, digi_stat_last_on_time, digi_name, Plant_point(mis_oi, 3), Plant_point(mis_oi, 2),
         [] { ASSERT_EQ(Db_putval(2, mis_oi_count), DB_AOK); }},
        {"circuit 3's relay", NTYPE_RO, digi_stat_last_off_time, digi_name, Plant_point(rfct_temp_cntl, 1, 3),
         Plant_point(rfct_temp_cntl, 1, 2), [] { ASSERT_EQ(Db_putval(2, rfct_num_of_circuits, 1), DB_AOK); }},
        {"circuit 3's case sensor", NTYPE_SI, anlg_stat_avgtime_today, anlg_name, Plant_point(rfct_case_temp, 1, 3, 1),
         Plant_point(rfct_case_temp, 1, 2, 1), [] {}},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.gone, 0) << c.object;
        ASSERT_NE(c.kept, 0) << c.object;
        ASSERT_EQ(Db_puts("Going", c.name_pnum, DB_IDX_POINT, c.gone), DB_AOK);
        ASSERT_EQ(Db_puts("Staying", c.name_pnum, DB_IDX_POINT, c.kept), DB_AOK);
    }
    const auto link = [](const auto& c, int32_t point) {
        return " useparent=\"1\" parentpnum=\"" + Num(c.stat_pnum) + "\" parentbnum=\"" + Num(point) + "\"";
    };
    const auto name_of = [](const auto& c, int32_t point) {
        char text[32] = "";
        Db_gets(text, c.name_pnum, DB_IDX_POINT, point);
        return std::string(text);
    };
    // Each page as the user opened it before the object went.
    std::vector<ROW> names;
    for (const auto& c : cases) {
        const std::string body = Read(web_catalogue->point_detail_pages[c.ntype], 0, link(c, c.gone));
        ASSERT_EQ(Error_of(body), 0) << c.object << "\n" << body.substr(0, 600);
        names.push_back(Find(Rows_of(body), c.name_pnum));
        ASSERT_FALSE(names.back().empty()) << c.object << "\n" << body.substr(0, 2000);
        EXPECT_EQ(names.back().at("value").substr(0, 5), "Going") << c.object;
    }
    for (const auto& c : cases)
        c.remove();
    for (size_t k = 0; k < std::size(cases); ++k) {
        const auto& c = cases[k];
        SCOPED_TRACE(c.object);
        const PAGE_DEF* page = web_catalogue->point_detail_pages[c.ntype];
        const std::string freed = name_of(c, c.gone);
        const std::string read = Read(page, 0, link(c, c.gone));
        EXPECT_EQ(Error_of(read), XE_BAD_INDEX) << read.substr(0, 600);
        EXPECT_NE(read.find(WEB_OBJECT_GONE_TEXT), std::string::npos) << read.substr(0, 600);
        const std::string written = Write(page, 0, link(c, c.gone), names[k], "Ghost");
        EXPECT_EQ(Error_of(written), XE_BAD_INDEX) << written;
        EXPECT_EQ(written.find("Success"), std::string::npos) << written;
        EXPECT_EQ(name_of(c, c.gone), freed);
        EXPECT_EQ(name_of(c, c.kept), "Staying");
        // The point that stays opens and writes as before.
        const std::string kept = Read(page, 0, link(c, c.kept));
        ASSERT_EQ(Error_of(kept), 0) << kept.substr(0, 600);
        const ROW name = Find(Rows_of(kept), c.name_pnum);
        ASSERT_FALSE(name.empty());
        EXPECT_EQ(Operation_of(Write(page, 0, link(c, c.kept), name, "Renamed")), "Success");
        EXPECT_EQ(name_of(c, c.kept), "Renamed");
    }
}

// Configuration > Control's Misc tab read as its tab strip gives it (its configure type and the
// combo of the relays it opens on, no object), and each tab of the Misc page read the same way
// (Relays with its combo, Conv Factors, Calculations): none is an object the plant lacks, on a
// plant without a relay and on one with an allocated relay.  The Misc tab answers the Misc page's
// tab strip; the Relays tab shows the plant's first relay, or its placeholder without one.
TEST_F(SelectedObjects, TheMiscTabAndItsTabsOpenAsTheirTabStripsGiveThem)
{
    constexpr int32_t CONTROL_SLOT = 4, MISC_SLOT = 2, RELAYS_SLOT = 0, CONV_FACTORS_SLOT = 4, CALCULATIONS_SLOT = 5;
    const PAGE_DEF* control = web_catalogue->by_name[4]->subpages[CONTROL_SLOT];
    ASSERT_NE(control, nullptr);
    const PAGE_DEF* misc = control->subpages[MISC_SLOT];
    ASSERT_NE(misc, nullptr);
    // The configure type and combo the tab strip of a page gives its tab at a slot.
    const auto strip_selection = [](const PAGE_DEF* page, int32_t slot) {
        const std::string strip = Send("<cmd action=\"read_table\" compress=\"0\" tableaddress=\"" +
                                       Num(static_cast<int32_t>(Page_handle(page))) + "\"/>");
        const std::regex tab("<tabitem index=\"" + Num(slot) + "\"[^>]* configuretype=\"([0-9]+)\"[^>]* combo=\"([0-9]+)\"");
        std::smatch m;
        EXPECT_TRUE(std::regex_search(strip, m, tab)) << strip.substr(0, 1500);
        return m.empty() ? std::string() : " configuretype=\"" + m[1].str() + "\" combo=\"" + m[2].str() + "\"";
    };
    const std::string misc_tab = strip_selection(control, MISC_SLOT);
    EXPECT_EQ(misc_tab, " configuretype=\"0\" combo=\"" + Num(COMBO_RELAY) + "\"");
    const struct {
        const char* plant;
        int32_t relays;
    } plants[] = {{"no relay", 0}, {"an allocated relay", 1}};
    for (const auto& p : plants) {
        SCOPED_TRACE(p.plant);
        ASSERT_EQ(Db_putval(p.relays, mis_ro_count), DB_AOK);
        if (p.relays > 0) {
            ASSERT_EQ(Db_putval(0xFFFF, mis_ro, 1), DB_AOK);
            ASSERT_NE(Db_getval(mis_ro, 1), 0);
        }
        const std::string body = Read(control, MISC_SLOT, misc_tab);
        EXPECT_EQ(Error_of(body), 0) << body.substr(0, 800);
        EXPECT_NE(body.find("<tableaddress>" + Num(static_cast<int32_t>(Page_handle(misc))) + "</tableaddress>"),
                  std::string::npos)
            << body.substr(0, 800);
        for (const int32_t slot : {RELAYS_SLOT, CONV_FACTORS_SLOT, CALCULATIONS_SLOT}) {
            SCOPED_TRACE(slot);
            const std::string tab = Read(misc, slot, strip_selection(misc, slot));
            EXPECT_EQ(Error_of(tab), 0) << tab.substr(0, 800);
            EXPECT_FALSE(Rows_of(tab).empty()) << tab.substr(0, 800);
        }
        const ROW name = Find(Rows_of(Read(misc, RELAYS_SLOT, strip_selection(misc, RELAYS_SLOT))), digi_name);
        EXPECT_EQ(name.empty(), p.relays == 0);
    }
}
