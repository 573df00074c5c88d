// The list requests of the store tree and the object lists through the real server on the
// loopback: racks, condensers, suction groups, compressors and evaporators on the largest plant
// grown with a pack node and a case controller on loaded device slots, then the lighting, HVAC,
// miscellaneous, drive, calculation-point, schedule and point lists.
#include "tests/web/device_world.h"

#include "bench/bench_plant.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db/dbpoint.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"
#include "tests/support/circuit_plant.h"
#include "web/system/store_tree.h"

#include <gtest/gtest.h>
#include <regex>

#include <string>
#include <vector>

namespace {
// SetUp stores this in this_81_addr, and the rows carry it as their "host" attribute. The
// whole-row comparisons below spell it out as host="4", so a new value here means changing those
// strings too.
constexpr int32_t HOST = 4;
// The largest plant: 5 racks of one suction group, 9 compressors and 40 circuits each.
constexpr int32_t RACKS = bench_plant::RACKS, COMPS = bench_plant::COMPS, CIRCUITS = bench_plant::CIRCUITS;
// The pack node runs suction group 4; rack 2 has no condenser of its own.
constexpr int32_t PACK_SG = 4, NO_COND_RACK = 2;
// A generic node without device slot.
constexpr int32_t BARE_POSITION = 30, BARE_ADDRESS = 40;

// Builds an element without children. The action is put in as it stands, with no escaping, so it
// must be a plain keyword. The compress attribute comes back in the reply, as the whole-reply
// comparison for a store without racks shows.
std::string Cmd(const char* action) { return std::string("<cmd action=\"") + action + "\" compress=\"0\"/>"; }

// One device row of a reply: its start tag's attributes in order, and its child texts.
struct ROW {
    // A vector of pairs and not a map, because the order of the attributes is part of what the
    // tests check through Names().
    std::vector<std::pair<std::string, std::string>> attrs;
    // Rows() cuts the element just before its closing tag, so a comparison of a whole row has to
    // append "</device>" first.
    std::string text;   // the whole element
    std::string Attr(const std::string& name) const
    {
        for (const auto& a : attrs)
            if (a.first == name)
                return a.second;
        return "<none>";
    }
    // Joins the names with single spaces and none in front, so one string comparison against an
    // attribute list checks presence, absence and order together.
    std::string Names() const
    {
        std::string s;
        for (const auto& a : attrs)
            s += (s.empty() ? "" : " ") + a.first;
        return s;
    }
    std::string Child(const std::string& name) const { return Text_of(text, name); }
    std::string Type() const { return Child("type"); }
};

// Takes the reply apart by text search, without an XML parser. The search string ends in a space,
// so only device elements with attributes are found. The rows keep the order of the reply, which
// the tree walk and Types() depend on.
std::vector<ROW> Rows(const std::string& reply)
{
    std::vector<ROW> rows;
    for (size_t at = reply.find("<device "); at != std::string::npos; at = reply.find("<device ", at + 1)) {
        const size_t end = reply.find("</device>", at);
        ROW r;
        r.text = reply.substr(at, end - at);
        // The 8 is the length of "<device " with its space. From <device host="4" alarm="0"> this
        // leaves host="4" alarm="0". The tag ends at the first '>', so the parse needs attribute
        // values without that character.
        const std::string tag = reply.substr(at + 8, reply.find('>', at) - at - 8);
        for (size_t p = 0; p < tag.size();) {
            // Each pass takes one name="value" pair. For host="4" addr="" the first pass has eq 4
            // and close 7, giving the value "4" and p 8; the second reads " addr" with its leading
            // space and an empty value.
            const size_t eq = tag.find("=\"", p);
            // Whatever is left without =" is no attribute, such as a trailing slash or blanks, and
            // ends the loop.
            if (eq == std::string::npos)
                break;
            const size_t close = tag.find('"', eq + 2);
            std::string name = tag.substr(p, eq - p);
            // After the first pair p stands on the separating space, which would otherwise become
            // part of the next name.
            while (!name.empty() && name[0] == ' ')
                name.erase(0, 1);
            r.attrs.emplace_back(name, tag.substr(eq + 2, close - eq - 2));
            p = close + 1;
        }
        rows.push_back(r);
    }
    return rows;
}

// std::stoi throws when the text does not start with a number, so a reply with no usable total
// fails the test and is not taken for 0.
int32_t Total(const std::string& reply) { return std::stoi(Text_of(reply, "total")); }

// These lists are compared with Names() as whole strings, so moving one word is as much a failure
// as leaving it out.
const char* const RACK_ATTRS = "host nodetype addr filex modelname combo comboindex comboindexall bpidx node alarm "
                               "online mod point condenser value arg1 arg2 arg3 dblclk indent";
const char* const COND_ATTRS = "host nodetype addr combo comboindex bpidx node alarm online mod point condenser "
                               "dblclk value indent";
const char* const GROUP_ATTRS = "host nodetype addr filex modelname combo comboindex comboindexall bpidx node alarm "
                                "online mod point condenser value dblclk indent";
// The same names as in RACK_ATTRS, but arg1 to arg3 come after dblclk and not before it. Keep the
// two lists apart.
const char* const SINGLE_ATTRS = "host nodetype addr filex modelname combo comboindex comboindexall bpidx node "
                                 "alarm online mod point condenser value dblclk arg1 arg2 arg3 indent";
const char* const EVAP_ATTRS = "host nodetype addr filex modelname combo comboindex bpidx alarm online defrost "
                               "node mod point dblclk value indent";

// Every test starts from the full plant with the changes made in SetUp, then writes its own
// settings straight into the database variables and asks the server. Several tests change a value
// between two requests and expect the second reply to show it, so no reply may be kept for reuse.
class DeviceLists : public WebWorld {
protected:
    void SetUp() override
    {
        WebWorld::SetUp();
        // The settings further down replace parts of this plant, so they have to follow it.
        bench_plant::Own_io_plant();
        Web_devices_install();
        this_81_addr = HOST;
        Db_puts("Unit 1", syst_qzc81_name);
        Db_puts("Main Store", syst_store_name);
        // Indexed by rack number less one, so the list needs at least RACKS names. The first one
        // gives the "Rack A" of the whole-row comparison.
        const char* ids[] = {"A", "B", "C", "D", "E"};
        for (int32_t r = 1; r <= RACKS; ++r)
            Db_puts(ids[r - 1], refr_racks_id, r);
        // The pv accessors count from 0 while the Db_ functions count from 1, hence the - 1 on
        // numbers that name a rack, group or circuit.
        pv::rfcd_cond_style(NO_COND_RACK - 1) = RFCD_COND_STYLE_NONE;
        // Circuit 2 of suction group 1 is the case controller's; suction group 4 the pack's.
        pv::raw::rfgn_addr(CC_SG - 1, CC_CT - 1, 0) = CC_POSITION;
        pv::rfgn_pack(PACK_SG - 1) = PACK_POSITION;
        WebDevices::Gn_node(BARE_POSITION, BARE_ADDRESS, 0, hvgn_addr, 1, 0);
    }
    void TearDown() override
    {
        // This variable is global and outlives the fixture, so it is put back to 0 for the tests
        // that run afterwards.
        this_81_addr = 0;
        WebWorld::TearDown();
    }
    // Takes the slot counted from 1. The "filex" attribute of the same device is one less, so a
    // row of CC_SLOT is checked against CC_SLOT - 1 and Model(CC_SLOT).
    static std::string Model(int32_t slot)
    {
        char name[32] = "";
        Db_gets(name, octl_generic_device_name, slot);
        return name;
    }
};
}  // namespace

// Checks the tree in a single pass. A rack row sets the state (rack, group_rec) that the rows
// below it are judged by, and one counter per kind gives the expected comboindex. The totals after
// the loop catch rows that never came, which the loop itself cannot notice.
TEST_F(DeviceLists, ReadDevicesStoreTree)
{
    const std::string r = Ask(Cmd("read_devices"));
    EXPECT_EQ(Text_of(r, "unit_name"), "Unit 1");
    EXPECT_EQ(Text_of(r, "store_name"), "Main Store");
    const std::vector<ROW> rows = Rows(r);
    // Fatal, because rows[0] is read right below.
    ASSERT_FALSE(rows.empty()) << r;
    EXPECT_EQ(Total(r), static_cast<int32_t>(rows.size()));

    // The first rack row as a whole.
    EXPECT_EQ(rows[0].text + "</device>",
              "<device host=\"4\" nodetype=\"255\" addr=\"\" filex=\"0\" modelname=\"\" combo=\"27\" comboindex=\"0\" "
              "comboindexall=\"0\" bpidx=\"0\" node=\"0\" alarm=\"0\" online=\"1\" mod=\"0\" point=\"0\" "
              "condenser=\"1\" value=\"\" arg1=\"1\" arg2=\"0\" arg3=\"0\" dblclk=\"1\" indent=\"0\"><name>Rack A</name>"
              "<type>RACK_ONLY</type><stype>28</stype><rack_id num_suction=\"1\">1</rack_id></device>");

    // Walk the tree: the kinds in order, the attribute lists, the counters.
    int32_t all = 0, racks = 0, comps = 0, evaps = 0, conds = 0, groups = 0;
    // The number of the latest rack row. As each rack of this plant has one suction group, it also
    // serves as the group number, both in the database lookup and in the comparisons with PACK_SG.
    int32_t rack = 0;
    std::string previous;
    BDPT_REC group_rec{};
    for (const ROW& row : rows) {
        const std::string type = row.Type();
        // Racks, suction groups and compressors share one running number on top of their own. The
        // first rack takes 0, its condenser takes none, and the next row of the three kinds takes
        // 1. The counters may step inside the macro because googletest evaluates each argument
        // once.
        if (type == "RACK_ONLY" || type == "RACK" || type == "COMPRESSOR")
            EXPECT_EQ(row.Attr("comboindexall"), std::to_string(all++)) << row.text;
        else
            EXPECT_EQ(row.Attr("comboindexall"), "<none>") << row.text;
        EXPECT_EQ(row.Attr("host"), "4");
        if (type == "RACK_ONLY") {
            ++rack;
            EXPECT_EQ(row.Names(), RACK_ATTRS);
            EXPECT_EQ(row.Attr("comboindex"), std::to_string(racks++));
            EXPECT_EQ(row.Attr("arg1"), std::to_string(rack));
            EXPECT_EQ(row.Attr("condenser"), rack == NO_COND_RACK ? "0" : "1");
            // Prepares what the condenser row after this rack must show. The group's point
            // normally comes from its suction pressure, but the pack's group has its point in
            // rfgn_pack. The text form is needed for the "addr" comparison.
            Db_getbp(&group_rec, rack == PACK_SG ? rfgn_pack : rfsg_sctn_psi, rack);
            Bdpt_to_text(&group_rec);
        } else if (type == "COND") {
            // Right after its rack, with the first suction group's point.
            EXPECT_EQ(previous, "RACK_ONLY");
            EXPECT_NE(rack, NO_COND_RACK);
            EXPECT_EQ(row.Names(), COND_ATTRS);
            EXPECT_EQ(row.Attr("comboindex"), std::to_string(conds++));
            EXPECT_EQ(row.Attr("addr"), group_rec.text);
            EXPECT_EQ(row.Attr("node"), std::to_string(group_rec.node));
            EXPECT_EQ(row.Attr("bpidx"), std::to_string(group_rec.point));
            EXPECT_EQ(row.Child("stype"), "21");
        } else if (type == "RACK") {
            // The pack's rack still has its rack and condenser rows here; only its suction group,
            // compressors and circuits are left out.
            EXPECT_NE(rack, PACK_SG) << "a pack's group is read_generic's";
            EXPECT_EQ(row.Names(), GROUP_ATTRS);
            EXPECT_EQ(row.Attr("comboindex"), std::to_string(groups++));
            EXPECT_EQ(row.Attr("nodetype"), "2");
            EXPECT_EQ(row.Attr("combo"), "26");
            EXPECT_EQ(row.Attr("value"), "30.0 psi");
        } else if (type == "COMPRESSOR") {
            EXPECT_EQ(row.Attr("comboindex"), std::to_string(comps++));
            EXPECT_EQ(row.Attr("nodetype"), "0");
            EXPECT_EQ(row.Attr("value"), "Off");
        } else if (type == "EVAPIO" || type == "EVAP") {
            EXPECT_NE(rack, PACK_SG);
            EXPECT_EQ(row.Names(), EVAP_ATTRS);
            EXPECT_EQ(row.Attr("comboindex"), std::to_string(evaps++));
            EXPECT_EQ(row.Attr("indent"), "4");
        } else {
            ADD_FAILURE() << "unexpected row " << row.text;
        }
        previous = type;
    }
    // The missing ones belong to different racks: rack 2 has no condenser, while rack 4 has no
    // group because of the pack. With 5 racks that makes 4 condensers, 4 groups and 4 * 9 = 36
    // compressors.
    EXPECT_EQ(racks, RACKS);
    EXPECT_EQ(conds, RACKS - 1);
    EXPECT_EQ(groups, RACKS - 1);
    EXPECT_EQ(comps, (RACKS - 1) * COMPS);
    // Every own-I/O circuit of the four listed groups, and the case controller's evaporators.
    int32_t generic = 0;
    // Own-I/O circuits are typed EVAPIO and those of the case controller EVAP. How many EVAP rows
    // there are depends on the controller, so the test counts them and asks only for more than
    // none.
    for (const ROW& row : rows)
        generic += row.Type() == "EVAP";
    EXPECT_GT(generic, 0);
    // One circuit is taken off because the case controller has the place of circuit 2 in group 1:
    // 4 * 40 - 1 = 159 own-I/O rows, plus the controller's own.
    EXPECT_EQ(evaps, (RACKS - 1) * CIRCUITS - 1 + generic);
}

TEST_F(DeviceLists, ReadDevicesGenericEvaporatorByNodeState)
{
    // The node's status: online, alarm (its own test has no alarm here).
    struct CASE {
        int32_t status;
        const char* online;
        const char* alarm;
    };
    // Status 0 is the only one read as offline, and it raises the alarm as well. 3 and 4 are
    // online with an alarm; the remaining ones are online without.
    const CASE cases[] = {{0, "0", "1"}, {1, "1", "0"}, {2, "1", "0"}, {3, "1", "1"},
                          {4, "1", "1"}, {5, "1", "0"}, {6, "1", "0"}, {7, "1", "0"}};
    for (const CASE& c : cases) {
        WebDevices::Node_state(CC_ADDRESS, c.status);
        const std::vector<ROW> rows = Rows(Ask(Cmd("read_devices")));
        // Points into rows, which lives until the end of this pass and is not changed. The !evap
        // test in the loop keeps the first match.
        const ROW* evap = nullptr;
        for (const ROW& row : rows)
            if (row.Type() == "EVAP" && !evap)
                evap = &row;
        ASSERT_NE(evap, nullptr);
        EXPECT_EQ(evap->Attr("online"), c.online) << c.status;
        EXPECT_EQ(evap->Attr("alarm"), c.alarm) << c.status;
        EXPECT_EQ(evap->Attr("nodetype"), "16");
        EXPECT_EQ(evap->Attr("filex"), std::to_string(CC_SLOT - 1));
        EXPECT_EQ(evap->Attr("modelname"), Model(CC_SLOT));
        EXPECT_EQ(evap->Attr("node"), std::to_string(CC_ADDRESS));
        EXPECT_EQ(evap->Attr("bpidx"), std::to_string(CC_POSITION));
        const std::string value = evap->Attr("value");
        if (c.status == 0) {
            // rfind with position 0 can match only at the start, so this tests for the prefix.
            EXPECT_EQ(value.rfind("OffLn ", 0), 0u) << value;
            // Four bytes, not three: the space, the two UTF-8 bytes of the degree sign, and the F.
            EXPECT_EQ(value.substr(value.size() - 4), " \u00b0F") << value;
        }
    }
}

TEST_F(DeviceLists, ReadGenericListsThePackAndTheNodes)
{
    // An HVAC unit and a meter on generic nodes: the unit's node has no device slot.
    pv::hvac_num_of_ahu() = 2;
    pv::hvac_ahu_exists(0) = 1;
    pv::hvac_cntl_mthd(0) = HVAC_CNTL_MTHD_GENERIC;
    pv::hvgn_addr(0) = BARE_POSITION;
    Db_puts("Deli AHU", hvac_unit_name, 1);
    pv::hvac_ahu_exists(1) = 1;   // a unit without generic node: not listed
    const std::string r = Ask(Cmd("read_generic"));
    const std::vector<ROW> rows = Rows(r);
    EXPECT_EQ(Total(r), static_cast<int32_t>(rows.size()));
    // At least the pack, one evaporator of the case controller and the HVAC unit. It is fatal
    // because rows.back() is used below.
    ASSERT_GE(rows.size(), 3u) << r;
    const ROW* pack = nullptr;
    for (const ROW& row : rows)
        if (row.Attr("bpidx") == std::to_string(PACK_POSITION))
            pack = &row;
    ASSERT_NE(pack, nullptr) << r;
    EXPECT_EQ(pack->Names(), "host filex nodetype addr bpidx node alarm online mod point condenser value");
    EXPECT_EQ(pack->Attr("filex"), std::to_string(PACK_SLOT - 1));
    EXPECT_EQ(pack->Attr("nodetype"), "16");
    EXPECT_EQ(pack->Child("stypeindex"), "1");
    EXPECT_EQ(pack->Child("stype"), "Refrigeration");
    const ROW& unit = rows.back();
    EXPECT_EQ(unit.Names(), "host filex alarm online nodetype addr bpidx node mod point value");
    EXPECT_EQ(unit.Child("name"), "Deli AHU");
    // "filex" is the device slot less one, so a node without a slot (0) shows -1. The pack row
    // above follows the same rule with PACK_SLOT - 1.
    EXPECT_EQ(unit.Attr("filex"), "-1");
    EXPECT_EQ(unit.Child("stypeindex"), "2");
    EXPECT_EQ(unit.Child("stype"), "HVAC");
    // The case controller's evaporators.
    int32_t cases = 0;
    for (const ROW& row : rows) {
        if (row.Attr("bpidx") != std::to_string(CC_POSITION))
            continue;
        ++cases;
        EXPECT_EQ(row.Names(), "host filex nodetype addr bpidx alarm online node mod point value");
        EXPECT_EQ(row.Child("stype"), "Refrigeration");
    }
    EXPECT_GT(cases, 0);
}

TEST_F(DeviceLists, StoreWithoutRacksAndRackCountsBeyondThePlant)
{
    // The pack node and the case controller stay configured, yet both lists come back empty: their
    // rows are reached only by way of the racks. The whole reply is compared, so the names and a
    // total of 0 must still be there.
    pv::refr_num_of_racks() = 0;
    for (const char* a : {"read_devices", "read_generic"})
        EXPECT_EQ(Ask(Cmd(a)), Xml_reply(std::string("<resp action=\"") + a +
                                         "\" compress=\"0\" error=\"0\"><unit_name>Unit 1</unit_name>"
                                         "<store_name>Main Store</store_name><total>0</total></resp>"));
    // More racks asked than exist: the walk ends after the fifth position.
    pv::refr_num_of_racks() = 200;
    // Index 2 is rack 3. A gap must be stepped over and not end the walk: racks 1, 2, 4 and 5
    // remain, which is the RACKS - 1 expected below.
    pv::refr_rack_exists(2) = 0;
    int32_t racks = 0;
    for (const ROW& row : Rows(Ask(Cmd("read_devices"))))
        racks += row.Type() == "RACK_ONLY";
    EXPECT_EQ(racks, RACKS - 1);
}

TEST_F(DeviceLists, PlainSuctionGroupEntry)
{
    // The rack type is read at the group's index: group 3 of rack 3.
    pv::refr_type_of_rack(2) = REFR_TYPE_OF_RACK_SINGLE;
    for (const ROW& row : Rows(Ask(Cmd("read_devices")))) {
        // Ordinary group rows carry no arg2, so having one marks the plain entry.
        if (row.Type() != "RACK" || row.Attr("arg2") == "<none>")
            continue;
        EXPECT_EQ(row.Names(), SINGLE_ATTRS);
        EXPECT_EQ(row.Attr("combo"), "3");
        // Two ordinary groups come before this one, yet its index is 0: plain entries are not
        // numbered along with the groups.
        EXPECT_EQ(row.Attr("comboindex"), "0");
        EXPECT_EQ(row.Attr("nodetype"), "255");
        EXPECT_EQ(row.Attr("value"), " ");
        EXPECT_EQ(row.Attr("arg1"), "3");
        EXPECT_EQ(row.Attr("arg2"), "3");
        // Leaves at the first plain entry. Falling out of the loop means that there was none, and
        // the failure after it keeps the test from passing without having checked anything.
        return;
    }
    ADD_FAILURE() << "no plain entry";
}

namespace {
// Gives the kinds of all rows in one string, so a single comparison covers their number and their
// order, and a failure shows the whole sequence.
std::string Types(const std::vector<ROW>& rows)
{
    std::string s;
    for (const ROW& row : rows)
        s += (s.empty() ? "" : " ") + row.Type();
    return s;
}
constexpr int32_t CH_NODE = 40, CH_PANEL_POINT = 1, LP_PANEL_POINT = 2;
}  // namespace

TEST_F(DeviceLists, ReadLightingZonesCircuitsAndPanels)
{
    pv::lite_num_of_zones() = 2;
    pv::lite_zone_type(0) = 2;   // zone 1 on a contactor panel
    pv::lite_zone_type(1) = 0;   // zone 2 on a lighting panel
    Plant_node(BDPT_KIND_CH, CH_PANEL_POINT, CH_NODE, 0, 0);
    Db_puts("Contactors", octl_name, DB_IDX_POINT, CH_PANEL_POINT);
    pv::lite_num_of_cutlers() = 1;
    pv::lite_ch_addr(0) = CH_PANEL_POINT;
    // Breakers 1 and 3 belong to zone 1 (its number in the upper five bits), breaker 2 to zone 2.
    pv::raw::lite_cutler_zone(0, 0) = 1 << 3;
    pv::raw::lite_cutler_zone(0, 1) = 2 << 3;
    // Stores 13: 13 >> 3 is zone 1, and the 5 in the lower three bits must not affect the match.
    // The plain entries above are 1 << 3 = 8 and 2 << 3 = 16.
    pv::raw::lite_cutler_zone(0, 2) = (1 << 3) | 5;
    // A lighting panel without address: breaker 4 in zone 2.
    pv::lite_num_of_panels() = 1;
    pv::lite_panel_addr(0) = LP_PANEL_POINT;
    pv::raw::lite_dererezid_zone(0, 3) = 2 << 3;
    pv::dbsy_node_status(BDPT_KIND_LP, 0) = 1;   // the panel by its number

    std::string r = Ask(Cmd("read_lighting"));
    std::vector<ROW> rows = Rows(r);
    // Zone 1 lists breakers 1 and 3 of the contactor panel. Breaker 2 there also names zone 2, but
    // that zone is on a lighting panel, so its one LIGHTING row is breaker 4 of the lighting panel
    // (nodetype 7 below). The panels follow after the zones.
    EXPECT_EQ(Types(rows), "ZONE LIGHTING LIGHTING ZONE LIGHTING PANEL PANEL") << r;
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(Total(r), 7);
    EXPECT_EQ(rows[0].Names(), "host nodetype addr combo comboindex bpidx node mod point alarm indent arg1 value");
    EXPECT_EQ(rows[0].Attr("addr"), "0");
    EXPECT_EQ(rows[0].Child("index"), "1");
    // Zones have a counter of their own: this is the fourth row but the second zone.
    EXPECT_EQ(rows[3].Attr("comboindex"), "1");
    for (int i : {1, 2}) {
        EXPECT_EQ(rows[i].Names(), "host nodetype alarm online addr combo comboindex bpidx node mod point indent value");
        EXPECT_EQ(rows[i].Attr("nodetype"), "14");
        EXPECT_EQ(rows[i].Attr("combo"), "10");
        EXPECT_EQ(rows[i].Attr("online"), "1");
        EXPECT_EQ(rows[i].Attr("node"), std::to_string(CH_NODE));
        EXPECT_EQ(rows[i].Attr("comboindex"), std::to_string(i - 1));
    }
    EXPECT_EQ(rows[4].Attr("nodetype"), "7");
    EXPECT_EQ(rows[4].Attr("online"), "0") << "the panel's node without its number";
    // The panels: the contactor panel by its address, the lighting panel not configured.
    EXPECT_EQ(rows[5].Child("name"), "Contactors");
    EXPECT_EQ(rows[5].Attr("online"), "1");
    EXPECT_EQ(rows[5].Attr("value"), rows[5].Attr("addr"));
    EXPECT_EQ(rows[5].Attr("comboindex"), "0");
    EXPECT_EQ(rows[6].Attr("nodetype"), "7");
    EXPECT_EQ(rows[6].Attr("online"), "0");
    EXPECT_EQ(rows[6].Attr("value"), "Not configured");
    EXPECT_EQ(rows[6].Attr("comboindex"), "1");

    // By the panel's number: online though the point has no node.
    pv::lite_dererezid_type() = 1;
    rows = Rows(Ask(Cmd("read_lighting")));
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[4].Attr("online"), "1");
}

TEST_F(DeviceLists, ReadHvacUnitsByMethod)
{
    // Three units are counted but the third does not exist, so two rows are expected.
    pv::hvac_num_of_ahu() = 3;
    pv::hvac_ahu_exists(0) = 1;
    pv::hvac_cntl_mthd(0) = HVAC_CNTL_MTHD_AHU;
    pv::raw::hvac_zone_temp(0, 0) = 1;
    Db_puts("Sales Floor", hvac_unit_name, 1);
    pv::hvac_ahu_exists(1) = 1;
    pv::hvac_cntl_mthd(1) = HVAC_CNTL_MTHD_GENERIC;
    pv::hvgn_addr(1) = BARE_POSITION;
    pv::hvac_ahu_exists(2) = 0;
    std::string r = Ask(Cmd("read_hvac"));
    std::vector<ROW> rows = Rows(r);
    ASSERT_EQ(rows.size(), 2u) << r;
    EXPECT_EQ(Total(r), 2);
    EXPECT_EQ(rows[0].Names(),
              "host alarm online modelname nodetype ahindex addr combo comboindex bpidx node mod point value");
    EXPECT_EQ(rows[0].Attr("nodetype"), "2");
    EXPECT_EQ(rows[0].Attr("bpidx"), "1");
    EXPECT_EQ(rows[0].Attr("modelname"), "");
    EXPECT_EQ(rows[0].Child("name"), "Sales Floor");
    EXPECT_EQ(rows[1].Attr("nodetype"), "16");
    // "ahindex" is the unit's number from 1, while "comboindex" beside it is the row's place from
    // 0.
    EXPECT_EQ(rows[1].Attr("ahindex"), "2");
    EXPECT_EQ(rows[1].Attr("comboindex"), "1");
    // A generic node without a device slot has no model to name and shows this text; the unit on
    // the controller's own points shows an empty one.
    EXPECT_EQ(rows[1].Attr("modelname"), "not cfg");
    EXPECT_EQ(rows[1].Attr("online"), "1");
    // The node goes offline.
    WebDevices::Node_state(BARE_ADDRESS, 0);
    rows = Rows(Ask(Cmd("read_hvac")));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].Attr("online"), "0");
    EXPECT_EQ(rows[1].Attr("alarm"), "1");
    EXPECT_EQ(rows[1].Attr("value").rfind("OffLn ", 0), 0u) << rows[1].Attr("value");
    // The unit that is not on the node must keep its value when the node goes offline.
    EXPECT_EQ(rows[0].Attr("value").find("OffLn"), std::string::npos);
}

TEST_F(DeviceLists, ReadMiscOrderCountersAndCaptions)
{
    pv::emon_num_of_meters() = 2;
    pv::emon_is_an_emon(1) = EMON_IS_AN_EMON_GENERIC;
    pv::emgn_addr(1) = BARE_POSITION;
    pv::rail_relay_count() = 2;
    pv::rail_heat_relay(0) = 1;
    pv::rail_heat_relay(1) = 2;
    pv::rail_humidity() = 3;
    pv::mis_ro_count() = 1;
    pv::mis_ro(0) = 5;
    pv::mis_si_count() = 1;
    pv::mis_si(0) = 4;
    pv::glob_leak_number_of_detectors() = 2;
    pv::glob_leak_type(0) = GLOB_LEAK_TYPE_HGM;
    // The second index is the zone from 0, so detector 1 watches zones 2 and 5. This type gets one
    // row per watched zone, with the detector in arg1 and the zone in arg2. The analog detector
    // gets a single row without arg2, so two detectors make three rows.
    pv::raw::glob_leak_monitor_zone(0, 1) = 1;
    pv::raw::glob_leak_monitor_zone(0, 4) = 1;
    pv::glob_leak_type(1) = GLOB_LEAK_TYPE_ANALOG;

    std::string r = Ask(Cmd("read_misc"));
    std::vector<ROW> rows = Rows(r);
    EXPECT_EQ(Types(rows), "METER METER SI_RH RO_RH RO_RH RO SI LEAK LEAK LEAK") << r;
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(Total(r), 10);
    EXPECT_EQ(rows[0].Attr("nodetype"), "6");
    EXPECT_EQ(rows[1].Names(), "host nodetype alarm online modelname addr combo comboindex bpidx node mod point value");
    EXPECT_EQ(rows[1].Attr("nodetype"), "16");
    EXPECT_EQ(rows[1].Attr("modelname"), "not cfg");
    EXPECT_EQ(rows[1].Attr("comboindex"), "1");
    EXPECT_EQ(rows[2].Names(), "host nodetype alarm online addr combo comboindex bpidx node mod point unit value");
    EXPECT_EQ(rows[2].Attr("bpidx"), "3");
    EXPECT_EQ(rows[3].Names(),
              "host nodetype alarm online addr combo comboindex bpidx node mod point value numberval indent");
    // The relay counter runs on from the rail-heat relays.
    EXPECT_EQ(rows[4].Attr("comboindex"), "1");
    // The two rail-heat relays took 0 and 1, so the first miscellaneous relay continues with 2.
    // Once they are gone, at the end of this test, the same relay has 0.
    EXPECT_EQ(rows[5].Attr("comboindex"), "2");
    EXPECT_EQ(rows[5].Attr("bpidx"), "5");
    EXPECT_EQ(rows[5].Names(), "host nodetype alarm online addr combo comboindex bpidx node mod point value numberval");
    EXPECT_EQ(rows[6].Names(), "host nodetype alarm online addr combo comboindex bpidx node mod point unit value");
    EXPECT_EQ(rows[7].Attr("arg1"), "1");
    EXPECT_EQ(rows[7].Attr("arg2"), "2");
    EXPECT_EQ(rows[8].Attr("arg2"), "5");
    EXPECT_EQ(rows[9].Attr("arg1"), "2");
    EXPECT_EQ(rows[9].Attr("arg2"), "<none>");
    // The captions come before the total.
    EXPECT_NE(r.find("<name_oi>On/Off Inputs</name_oi><name_ro>Relays</name_ro><name_si>Sensors</name_si>"
                     "<name_vo>Variable Outputs</name_vo><total>"),
              std::string::npos)
        << r;

    // Without relays and adaptive control: no rail-heat rows, the relays count from 0.
    pv::rail_relay_count() = 0;
    // Cleared along with the relay count, since the humidity sensor row (SI_RH) has to disappear
    // together with the two relay rows.
    pv::rail_use_adaptive() = 0;
    rows = Rows(Ask(Cmd("read_misc")));
    EXPECT_EQ(Types(rows), "METER METER RO SI LEAK LEAK LEAK");
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[2].Attr("comboindex"), "0");
}

// The store overview reads the rows' values as a person does: a number and its unit apart
// ("OffLn 0.0 °F", "0.0 %"), in every summary reply it reads.
TEST_F(DeviceLists, SummaryValuesPartNumberAndUnit)
{
    pv::mis_si_count() = 1;
    pv::mis_si(0) = 4;
    pv::mis_vo_count() = 1;
    pv::mis_vo(0) = 2;
    pv::mis_ro_count() = 1;
    pv::mis_ro(0) = 5;
    constexpr int32_t TYPE_DEGF = 1;   // a temperature sensor's value type
    constexpr int32_t TYPE_PERCENT = 91;   // an output's value type shown in percent
    // Points 4 and 2 are the ones entered above as miscellaneous sensor and output. Their value
    // types decide which unit the rows show.
    Db_putval(TYPE_DEGF, anlg_value_type, DB_IDX_POINT, 4);
    Db_putval(TYPE_PERCENT, anlg_value_type, DB_IDX_POINT, 2);
    // Matches a digit directly followed by a unit: "0.0°F" is found, "0.0 °F" is not. The degree
    // sign is given as its two UTF-8 bytes because the expression works on chars. V counts only as
    // the end of a word.
    const std::regex glued("[0-9](\xC2\xB0|%|psi|bar|kW|V\\b)");
    // Counts the values that do have a number, a space and a unit. Without it the test would also
    // pass on replies that show no numbers at all.
    int32_t numbers = 0;
    for (const char* action : {"read_devices", "read_hvac", "read_lighting", "read_misc", "read_others"}) {
        const std::string r = Ask(Cmd(action));
        for (const ROW& row : Rows(r)) {
            const std::string value = row.Attr("value");
            EXPECT_FALSE(std::regex_search(value, glued)) << action << ": " << value;
            numbers += std::regex_search(value, std::regex("[0-9] (\xC2\xB0|%)")) ? 1 : 0;
        }
    }
    // The misc sensor's and output's rows carry a number and a unit.
    EXPECT_GE(numbers, 2);
}

TEST_F(DeviceLists, ReadOthersDrivesAndCalculationPoints)
{
    constexpr int32_t DRIVE_POINT = 2, DRIVE_NODE = 50;
    Plant_node(BDPT_KIND_RX, DRIVE_POINT, DRIVE_NODE, 0, 0);
    Db_puts("Fan Drive", octl_name, DB_IDX_POINT, DRIVE_POINT);
    // A calculation point is listed when its units entry is not 0. Indexes 6 and 11 become Ca-07
    // and Ca-12, the index plus one in two digits, while index 2 with 0 is left out. The rows
    // follow the index, not the order of these writes.
    pv::cal_formula_units(6) = 1;
    pv::cal_formula_units(2) = 0;
    pv::cal_formula_units(11) = 3;
    const std::string r = Ask(Cmd("read_others"));
    const std::vector<ROW> rows = Rows(r);
    EXPECT_EQ(Types(rows), "RXT CALPT CALPT") << r;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(Total(r), 3);
    EXPECT_EQ(rows[0].Names(), "host nodetype alarm addr combo comboindex bpidx node mod point");
    EXPECT_EQ(rows[0].Child("name"), "Fan Drive");
    EXPECT_EQ(rows[0].Attr("node"), std::to_string(DRIVE_NODE));
    EXPECT_EQ(rows[1].text + "</device>",
              "<device host=\"4\" comboindex=\"0\" combo=\"14\" nodetype=\"255\" arg1=\"7\"><name>Ca-07</name>"
              "<type>CALPT</type><stype>15</stype></device>");
    EXPECT_EQ(rows[2].Child("name"), "Ca-12");
    // Calculation points are numbered among themselves: neither the drive row before them nor the
    // unlisted points use up a number.
    EXPECT_EQ(rows[2].Attr("comboindex"), "1");
}

TEST_F(DeviceLists, ReadScheduleNamesUnnamedOnes)
{
    pv::gsp_count() = 7;
    Db_puts("Night", gsp_name, 1);
    Db_puts("Caf\xe9", gsp_name, 2);   // a code-page name reaches the client in UTF-8
    const std::string r = Ask(Cmd("read_schedule"));
    const std::vector<ROW> rows = Rows(r);
    ASSERT_EQ(rows.size(), 7u) << r;
    EXPECT_EQ(Total(r), 7);
    EXPECT_EQ(rows[0].Child("name"), "Night");
    EXPECT_EQ(rows[1].Child("name"), "Caf\u00e9");
    // A schedule without a name is shown under its number, which is also its arg1.
    EXPECT_EQ(rows[6].text + "</device>",
              "<device host=\"4\" combo=\"8\" nodetype=\"255\" arg1=\"7\"><name>Schedule 7</name><type>SCHED</type>"
              "<stype>12</stype></device>");
}

TEST_F(DeviceLists, ReadPointsOfOneKind)
{
    Db_puts("Case 1", anlg_name, DB_IDX_POINT, 1);
    Db_puts("Solenoid 1", digi_name, DB_IDX_POINT, 1);
    // Index 0 is digital point 1, the one named "Solenoid 1" above; its state must come back as
    // "numberval" in the relay list.
    pv::digi_current_value(0) = 1;
    struct CASE {
        const char* action;
        int32_t total;
        const char* attrs;
        const char* type;
    };
    // The plant: 85 sensors, 205 relays, 40 door inputs, no variable outputs.
    const CASE cases[] = {
        {"read_points_si", 85, "nodetype alarm addr combo comboindex bpidx node mod point value unit", "ALL_SI"},
        {"read_points_ro", 205, "nodetype alarm addr combo comboindex bpidx node mod point numberval", "ALL_RO"},
        {"read_points_oi", 40, "nodetype alarm addr combo comboindex bpidx node mod point numberval", "ALL_OI"},
        {"read_points_vo", 0, "", "ALL_VO"},
    };
    // Numbering is checked on every row, but the attribute list and type only on the first. The
    // fatal size check keeps the indexing within the rows.
    for (const CASE& c : cases) {
        const std::string r = Ask(Cmd(c.action));
        const std::vector<ROW> rows = Rows(r);
        EXPECT_EQ(Total(r), c.total) << c.action;
        ASSERT_EQ(static_cast<int32_t>(rows.size()), c.total) << c.action;
        for (size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(rows[i].Attr("comboindex"), std::to_string(i));
        // The plant has no variable outputs, so that list is empty and there is no first row to
        // look at.
        if (rows.empty())
            continue;
        EXPECT_EQ(rows[0].Names(), c.attrs) << c.action;
        EXPECT_EQ(rows[0].Type(), c.type);
    }
    const std::vector<ROW> si = Rows(Ask(Cmd("read_points_si")));
    EXPECT_EQ(si[0].Child("name"), "Case 1");
    EXPECT_EQ(si[0].Attr("value").rfind("35.0", 0), 0u) << si[0].Attr("value");
    const std::vector<ROW> ro = Rows(Ask(Cmd("read_points_ro")));
    EXPECT_EQ(ro[0].Child("name"), "Solenoid 1");
    EXPECT_EQ(ro[0].Attr("numberval"), "1");
}

TEST_F(DeviceLists, StoredCountsAboveTheTablesAndBadAttributes)
{
    // Every count at its byte's top: the lists stay within their tables.
    pv::hvac_num_of_ahu() = 255;
    pv::lite_num_of_zones() = 255;
    // Gives the zones relay type with the highest relay count and a dimmer, so the loop over a
    // zone's relays is driven past its table as well as the loop over the zones.
    for (int32_t z = 0; z < 30; ++z) {
        pv::lite_zone_type(z) = 1;
        pv::lite_num_of_relays(z) = 255;
        pv::lite_dimmer_enable(z) = 1;
    }
    pv::lite_num_of_cutlers() = 255;
    pv::lite_num_of_panels() = 255;
    pv::emon_num_of_meters() = 255;
    pv::rail_relay_count() = 255;
    pv::mis_ro_count() = 255;
    pv::mis_si_count() = 255;
    pv::mis_oi_count() = 255;
    pv::mis_vo_count() = 255;
    pv::glob_leak_number_of_detectors() = 255;
    pv::gsp_count() = 255;
    pv::rfcp_num_of_comp(0) = 255;
    pv::rfct_num_of_circuits(0) = 255;
    pv::refr_num_of_sctn_grps_per_rack(0) = 255;
    for (const char* a : {"read_devices", "read_generic", "read_lighting", "read_hvac", "read_misc", "read_others",
                          "read_schedule"}) {
        const std::string r = Ask(Cmd(a));
        EXPECT_NE(r.find(" error=\"0\""), std::string::npos) << a;
        // The total has to be the number of rows really sent, not the sum of the stored counts,
        // which are far higher here.
        EXPECT_EQ(Total(r), static_cast<int32_t>(Rows(r).size())) << a;
    }
    // The schedules end at their table.
    EXPECT_LT(Total(Ask(Cmd("read_schedule"))), 255);
    // An attribute that is no keyword fails the request (the request cycle's attribute error).
    const std::string bad = Ask("<cmd action=\"read_devices\" rackz=\"1\"/>");
    EXPECT_EQ(bad.find(" error=\"0\""), std::string::npos) << bad;
    // The request must fail before any row is written, not after part of the list.
    EXPECT_EQ(bad.find("<device"), std::string::npos) << bad;
}

TEST_F(DeviceLists, ReadLightingRelayZoneWithDimmer)
{
    const int32_t dimmer = Plant_free_point(BDPT_KIND_VO);
    // 0 means that no variable output point is free. Going on with it would compare the dimmer row
    // with a point that does not exist.
    ASSERT_NE(dimmer, 0);
    pv::lite_num_of_zones() = 1;
    pv::lite_zone_type(0) = 1;
    pv::lite_num_of_relays(0) = 2;
    pv::raw::lite_zone_relays(0, 0) = 1;
    pv::raw::lite_zone_relays(0, 1) = 2;
    pv::lite_dimmer_enable(0) = 1;
    // The cast keeps the low eight bits only. A point number above 255 would be stored as another
    // one, and the bpidx check below would then fail.
    pv::lite_dimmer(0) = static_cast<uint8_t>(dimmer);
    const std::string r = Ask(Cmd("read_lighting"));
    const std::vector<ROW> rows = Rows(r);
    EXPECT_EQ(Types(rows), "ZONE ZONEDIMMER LIGHTING LIGHTING") << r;
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1].Names(), "host nodetype alarm online addr combo comboindex bpidx node mod point indent arg1 value");
    EXPECT_EQ(rows[1].Attr("nodetype"), "3");
    EXPECT_EQ(rows[1].Attr("bpidx"), std::to_string(dimmer));
    EXPECT_EQ(rows[1].Child("index"), "1");
    EXPECT_EQ(rows[1].Child("stype"), "9");
    for (int i : {2, 3}) {
        EXPECT_EQ(rows[i].Names(), "host nodetype alarm online addr combo comboindex bpidx node mod point indent value");
        EXPECT_EQ(rows[i].Attr("nodetype"), "1");
        EXPECT_EQ(rows[i].Attr("combo"), "7");
        // Rows 2 and 3 are relay points 1 and 2, so bpidx is i - 1. Their comboindex is i - 2,
        // counting from 0: the zone and dimmer rows in front take no number from the relays.
        EXPECT_EQ(rows[i].Attr("bpidx"), std::to_string(i - 1));
        EXPECT_EQ(rows[i].Attr("comboindex"), std::to_string(i - 2));
        EXPECT_EQ(rows[i].Child("index"), "1");
    }
}
