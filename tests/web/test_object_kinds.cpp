// The table of object kinds, walked kind by kind through every question the page engine asks of
// it: the wire numbers stay what the client and the stored links use, each status type and tab
// type leads to its kind, every kind with a count refuses an object beyond it (error 65, as a
// request sees it), the first object is the plant's first, names are given by the kinds that have
// them, and the page each kind picks is the one its object takes.
#include "control/refr/refr_plant.h"
#include "db/pointkind.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "http/xmlkey.h"
#include "http/xmlreq.h"
#include "tests/web/selection_steps.h"
#include "tests/web/web_world.h"
#include "web/engine/object_kinds.h"
#include "web/engine/page.h"
#include "web/engine/page_requests.h"

#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <set>
#include <string>

namespace {
class ObjectKinds : public WebWorld {};

// Objects of each counted kind the plant of these tests has.
constexpr int32_t UNITS = 2;
constexpr int32_t CIRCUITS = 2;
constexpr int32_t DRIVES = 2;
constexpr int32_t COMPRESSORS = 3;
// The suction group rack 1 holds: not 1, so that a kind that takes "1" for the first object fails.
constexpr int32_t GROUP = 3;
constexpr int32_t LIGHT_PANEL_NODETYPE = 7;
constexpr int32_t ANY_NODETYPE = 255;

void Whole_plant()
{
    pv::rfct_num_of_drives(GROUP - 1) = DRIVES;
    pv::rfcp_num_of_comp(GROUP - 1) = COMPRESSORS;
    pv::gsp_count() = UNITS;
    pv::lite_num_of_panels() = UNITS;
    pv::glob_leak_type(0) = GLOB_LEAK_TYPE_ANALOG;   // detectors, not zones
}
// A tab beyond every page's tabs: the request's own object, never its tab's.
constexpr int32_t NO_TAB = 99;

int32_t Error_of(const std::string& body)
{
    static const std::regex error("<resp[^>]* error=\"([0-9]+)\"");
    std::smatch m;
    return std::regex_search(body, m, error) ? std::stoi(m[1].str()) : -1;
}

// The request's object: the kind's number, its status and node type, and its numbers.
struct OBJECT {
    int32_t combo, stype, nodetype, a, b;
};
KIND_REQUEST Request_of(const OBJECT& o)
{
    KIND_REQUEST r{};
    r.stype = o.stype;
    r.nodetype = Bdpt_kind_from_number(o.nodetype);
    r.a = o.a;
    r.b = o.b;
    r.named = true;
    return r;
}
}  // namespace

// The numbers on the wire are what the client's links and a stored page's rows send: a kind
// renumbered or renamed in the table would open another kind's page.
TEST(ObjectKindTable, KindsKeepTheirNumbersAndAnswerTheirOwnTypes)
{
    struct WIRE {
        const char* name;
        int32_t combo;
    };
    static constexpr WIRE WIRES[] = {
        {"condenser", 1},     {"group", 2},          {"rack_group", 3},   {"circuit_status", 4},
        {"circuit", 5},       {"hvac", 6},           {"zone", 7},         {"schedule", 8},
        {"meter", 9},         {"lighting_node", 10}, {"node", 11},        {"generic", 12},
        {"leak", 13},         {"calc_point", 14},    {"input", 15},       {"relay", 16},
        {"sensor", 17},       {"output", 18},        {"input_point", 19}, {"relay_point", 20},
        {"sensor_point", 21}, {"output_point", 22},  {"points_of_type", 23}, {"drive", 24},
        {"meter_points", 25}, {"pack_group", 26},    {"rack", 27},        {"compressor", 28},
    };
    ASSERT_EQ(object_kinds.size(), std::size(WIRES));
    for (const WIRE& w : WIRES) {
        const OBJECT_KIND* k = Object_kind(w.combo);
        ASSERT_NE(k, nullptr) << w.name;
        EXPECT_STREQ(k->name, w.name);
    }
    EXPECT_EQ(Object_kind(COMBO_NONE), nullptr);
    EXPECT_EQ(Object_kind(29), nullptr);

    // Each status type and tab type leads back to its kind; the I/O address page lists the rack
    // of exactly the kinds the table says.
    for (const OBJECT_KIND& k : object_kinds) {
        // Every kind says whether its object exists and sets its selection.
        EXPECT_NE(k.missing, nullptr) << k.name;
        EXPECT_NE(k.select, nullptr) << k.name;
        for (int32_t s : k.stypes) {
            if (s != 0) {
                EXPECT_EQ(Stype_combo(s), k.combo) << k.name << " stype " << s;
            }
        }
        for (int32_t t : k.tab_types) {
            if (t != 0) {
                EXPECT_EQ(Cfgtype_combo(t), k.combo) << k.name << " tab type " << t;
                EXPECT_EQ(Cfgtype_lists_rack(t), k.io_by_rack) << k.name << " tab type " << t;
            }
        }
        if (k.alias != 0) {
            EXPECT_NE(Object_kind(k.alias), nullptr) << k.name;
        }
        if (k.pick == PAGE_PICK::PAGES) {
            EXPECT_TRUE(k.alternate || k.standard) << k.name << " picks its pages from none";
        }
    }
    // Types of no kind: none, the request's own type, a type past the table.
    for (int32_t t : {0, 6, 10, 14, CFGTYPE_REQUEST, CFGTYPE_WIRE}) {
        EXPECT_EQ(Cfgtype_combo(t), COMBO_NONE) << t;
        EXPECT_FALSE(Cfgtype_lists_rack(t)) << t;
    }
    for (int32_t s : {0, 8, 11, 12, 14, 15, 20, 22})
        EXPECT_EQ(Stype_combo(s), COMBO_NONE) << s;
}

// Every kind with a count: its last object exists, the one past it does not, and a request for
// the one past it answers error 65.  A kind the cases leave out fails, so a new counted kind
// comes with its case.
TEST_F(ObjectKinds, EveryCountedKindRefusesAnObjectBeyondItsCount)
{
    Plant_objects(CIRCUITS, UNITS, GROUP);
    Whole_plant();
    Install_page_catalogue();
    struct CASE {
        OBJECT last, beyond;
    };
    // The node places and the calculated points the store has room for.
    const int32_t nodes = dim_kind[DK_OCTL].count;
    const int32_t calc_points = dim_kind[DK_CALPT].count;
    const CASE CASES[] = {
        {{COMBO_CONDENSER, 0, ANY_NODETYPE, GROUP, 0}, {COMBO_CONDENSER, 0, ANY_NODETYPE, GROUP + 1, 0}},
        {{COMBO_GROUP, 0, ANY_NODETYPE, GROUP, 0}, {COMBO_GROUP, 0, ANY_NODETYPE, 1, 0}},
        {{COMBO_RACK_GROUP, 0, ANY_NODETYPE, GROUP, 0}, {COMBO_RACK_GROUP, 0, ANY_NODETYPE, GROUP + 1, 0}},
        {{COMBO_CIRCUIT_STATUS, 0, ANY_NODETYPE, GROUP, CIRCUITS},
         {COMBO_CIRCUIT_STATUS, 0, ANY_NODETYPE, GROUP, CIRCUITS + 1}},
        {{COMBO_CIRCUIT, 0, ANY_NODETYPE, GROUP, CIRCUITS}, {COMBO_CIRCUIT, 0, ANY_NODETYPE, GROUP, CIRCUITS + 1}},
        {{COMBO_HVAC, 0, ANY_NODETYPE, UNITS, 0}, {COMBO_HVAC, 0, ANY_NODETYPE, UNITS + 1, 0}},
        {{COMBO_ZONE, 0, ANY_NODETYPE, UNITS, 0}, {COMBO_ZONE, 0, ANY_NODETYPE, UNITS + 1, 0}},
        {{COMBO_SCHEDULE, 0, ANY_NODETYPE, UNITS, 0}, {COMBO_SCHEDULE, 0, ANY_NODETYPE, UNITS + 1, 0}},
        {{COMBO_METER, 0, ANY_NODETYPE, UNITS, 0}, {COMBO_METER, 0, ANY_NODETYPE, UNITS + 1, 0}},
        {{COMBO_LIGHTING_NODE, 0, LIGHT_PANEL_NODETYPE, UNITS, 0},
         {COMBO_LIGHTING_NODE, 0, LIGHT_PANEL_NODETYPE, UNITS + 1, 0}},
        {{COMBO_GENERIC, STYPE_HVAC, ANY_NODETYPE, UNITS, 0}, {COMBO_GENERIC, STYPE_HVAC, ANY_NODETYPE, UNITS + 1, 0}},
        {{COMBO_LEAK, 0, ANY_NODETYPE, UNITS, 0}, {COMBO_LEAK, 0, ANY_NODETYPE, UNITS + 1, 0}},
        {{COMBO_INPUT, 0, ANY_NODETYPE, UNITS, 0}, {COMBO_INPUT, 0, ANY_NODETYPE, UNITS + 1, 0}},
        {{COMBO_RELAY, 0, ANY_NODETYPE, UNITS, 0}, {COMBO_RELAY, 0, ANY_NODETYPE, UNITS + 1, 0}},
        {{COMBO_SENSOR, 0, ANY_NODETYPE, UNITS, 0}, {COMBO_SENSOR, 0, ANY_NODETYPE, UNITS + 1, 0}},
        {{COMBO_OUTPUT, 0, ANY_NODETYPE, UNITS, 0}, {COMBO_OUTPUT, 0, ANY_NODETYPE, UNITS + 1, 0}},
        {{COMBO_DRIVE, 0, ANY_NODETYPE, GROUP, DRIVES}, {COMBO_DRIVE, 0, ANY_NODETYPE, GROUP, DRIVES + 1}},
        {{COMBO_PACK_GROUP, 0, ANY_NODETYPE, GROUP, 0}, {COMBO_PACK_GROUP, 0, ANY_NODETYPE, GROUP + 1, 0}},
        {{COMBO_RACK, 0, ANY_NODETYPE, 1, 0}, {COMBO_RACK, 0, ANY_NODETYPE, 2, 0}},
        {{COMBO_COMPRESSOR, 0, ANY_NODETYPE, GROUP, COMPRESSORS},
         {COMBO_COMPRESSOR, 0, ANY_NODETYPE, GROUP, COMPRESSORS + 1}},
        {{COMBO_NODE, 0, ANY_NODETYPE, nodes, 0}, {COMBO_NODE, 0, ANY_NODETYPE, nodes + 1, 0}},
        {{COMBO_CALC_POINT, 0, ANY_NODETYPE, calc_points, 0}, {COMBO_CALC_POINT, 0, ANY_NODETYPE, calc_points + 1, 0}},
    };
    // The kinds that take any number: a lighting channel, a point by its index, the points of a
    // node type.
    const std::set<int32_t> uncounted = {COMBO_INPUT_POINT,  COMBO_RELAY_POINT,    COMBO_SENSOR_POINT,
                                         COMBO_OUTPUT_POINT, COMBO_POINTS_OF_TYPE, COMBO_METER_POINTS};
    const std::string page = std::to_string(Page_handle(web_catalogue->by_name[0]));
    std::set<int32_t> covered;
    for (const CASE& c : CASES) {
        covered.insert(c.last.combo);
        EXPECT_FALSE(Kind_object_missing(c.last.combo, Request_of(c.last))) << Object_kind(c.last.combo)->name;
        EXPECT_TRUE(Kind_object_missing(c.beyond.combo, Request_of(c.beyond))) << Object_kind(c.beyond.combo)->name;
        // A request names the kind and no object: refused as well.
        OBJECT none = c.last;
        none.a = 0;
        none.b = 0;
        EXPECT_TRUE(Kind_object_missing(none.combo, Request_of(none))) << Object_kind(none.combo)->name;
        // As a request sees it: a page asked for the object past the count answers error 65, the
        // last one does not.
        auto read = [&](const OBJECT& o) {
            const std::string object = "\" combo=\"" + std::to_string(o.combo) + "\" stype=\"" +
                                       std::to_string(o.stype) + "\" nodetype=\"" + std::to_string(o.nodetype) +
                                       "\" arg1=\"" + std::to_string(o.a) + "\" arg2=\"" + std::to_string(o.b);
            return Error_of(Send("<cmd action=\"read_list\" compress=\"0\" tableaddress=\"" + page +
                                 "\" index=\"0" + object + "\"/>"));
        };
        EXPECT_EQ(read(c.beyond), XE_BAD_INDEX) << Object_kind(c.beyond.combo)->name;
        EXPECT_NE(read(c.last), XE_BAD_INDEX) << Object_kind(c.last.combo)->name;
    }
    for (const OBJECT_KIND& k : object_kinds) {
        if (uncounted.count(k.combo)) {
            KIND_REQUEST far{};
            far.nodetype = Bdpt_kind_from_number(ANY_NODETYPE);
            far.a = 1000;
            far.named = true;
            EXPECT_FALSE(k.missing(far)) << k.name << " has a count: give it a case";
        } else {
            EXPECT_TRUE(covered.count(k.combo)) << k.name << " has a count and no case";
        }
    }
}

// The point kinds refuse a point page selected by a point that another parameter holds (an input,
// a circuit's relay, a sensor): the parameter that assigns each kind's points is its row's, and
// the kinds that are no point kinds never refuse a point.
TEST_F(ObjectKinds, PointKindsRefuseAPointAnotherParameterHolds)
{
    struct CASE {
        int32_t combo;
        uint16_t assign;
        BDPT_KIND nodetype;   // OI and RO digital points, SI and VO analog ones
        uint16_t other;     // a parameter that holds no point of the kind
    };
    constexpr BDPT_KIND NODE_NODETYPE = BDPT_KIND_59X;
    constexpr int32_t POINT = 1;
    const CASE CASES[] = {
        {COMBO_INPUT, mis_oi, BDPT_KIND_OI, mis_ro},
        {COMBO_RELAY, mis_ro, BDPT_KIND_RO, rfct_box_door},
        {COMBO_SENSOR, mis_si, BDPT_KIND_SI, rfct_case_temp},
        {COMBO_OUTPUT, mis_vo, BDPT_KIND_VO, mis_si},
    };
    std::set<int32_t> point_kinds;
    for (const CASE& c : CASES) {
        point_kinds.insert(c.combo);
        const char* name = Object_kind(c.combo)->name;
        EXPECT_EQ(Object_kind(c.combo)->point_assign, c.assign) << name;
        const bool digital = c.nodetype <= BDPT_KIND_DIGITAL_LAST;
        auto hold = [&](uint16_t pnum) {
            if (digital)
                pv::set::boot_digi_pnum(POINT - 1, pnum);
            else
                pv::set::boot_anlg_pnum(POINT - 1, pnum);
        };
        const int32_t points = dim_kind[digital ? DK_DIGI : DK_ANLG].count;
        hold(c.assign);
        EXPECT_FALSE(Kind_point_of_other_kind(c.combo, c.nodetype, POINT)) << name;
        // No point named, or a node type of no point: nothing to refuse.
        EXPECT_FALSE(Kind_point_of_other_kind(c.combo, c.nodetype, 0)) << name;
        EXPECT_FALSE(Kind_point_of_other_kind(c.combo, NODE_NODETYPE, POINT)) << name;
        EXPECT_TRUE(Kind_point_of_other_kind(c.combo, c.nodetype, points + 1)) << name;
        hold(c.other);
        EXPECT_TRUE(Kind_point_of_other_kind(c.combo, c.nodetype, POINT)) << name;
    }
    for (const OBJECT_KIND& k : object_kinds) {
        if (point_kinds.count(k.combo))
            continue;
        EXPECT_EQ(k.point_assign, 0) << k.name;
        EXPECT_FALSE(Kind_point_of_other_kind(k.combo, BDPT_KIND_OI, POINT)) << k.name;
    }
}

// The first object of a kind is the plant's first: the first group of the first rack that holds
// one (and its first circuit), the first rack, otherwise object 1; none in a plant without one.
TEST_F(ObjectKinds, FirstObjectOfEveryKindIsThePlantsFirst)
{
    struct CASE {
        int32_t combo, a, b;
    };
    Plant_objects(CIRCUITS, UNITS, GROUP);
    Whole_plant();
    const CASE WHOLE[] = {
        {COMBO_CONDENSER, GROUP, 0}, {COMBO_GROUP, GROUP, 0},   {COMBO_RACK_GROUP, GROUP, 0},
        {COMBO_CIRCUIT_STATUS, GROUP, 1}, {COMBO_CIRCUIT, GROUP, 1}, {COMBO_DRIVE, GROUP, 0},
        {COMBO_PACK_GROUP, GROUP, 0}, {COMBO_COMPRESSOR, GROUP, 0}, {COMBO_RACK, 1, 0},
        {COMBO_HVAC, 1, 0},          {COMBO_ZONE, 1, 0},          {COMBO_LEAK, 1, 0},
        {COMBO_INPUT, 1, 0},         {COMBO_NODE, 1, 0},
    };
    for (const CASE& c : WHOLE) {
        int32_t a = -1, b = -1;
        Kind_first_object(c.combo, &a, &b);
        EXPECT_EQ(a, c.a) << Object_kind(c.combo)->name;
        EXPECT_EQ(b, c.b) << Object_kind(c.combo)->name;
    }
    // A plant without racks, units or points: no first object of a counted kind.
    Plant_objects(0, 0, GROUP);
    pv::refr_rack_exists(0) = 0;
    for (const CASE& c : WHOLE) {
        if (c.combo == COMBO_NODE)
            continue;
        int32_t a = -1, b = -1;
        Kind_first_object(c.combo, &a, &b);
        EXPECT_EQ(a, 0) << Object_kind(c.combo)->name;
        EXPECT_EQ(b, 0) << Object_kind(c.combo)->name;
    }
}

// The kinds that name their object, and the address parameter whose groups name its settings.
TEST_F(ObjectKinds, NamesAndGroupsComeFromTheKindsThatHaveThem)
{
    Plant_objects(CIRCUITS, UNITS, GROUP);
    Whole_plant();
    const std::set<int32_t> named = {COMBO_CONDENSER, COMBO_GROUP, COMBO_RACK_GROUP, COMBO_CIRCUIT_STATUS,
                                     COMBO_CIRCUIT,   COMBO_HVAC,  COMBO_METER,      COMBO_GENERIC,
                                     COMBO_LEAK,      COMBO_DRIVE, COMBO_PACK_GROUP, COMBO_RACK,
                                     COMBO_INPUT,     COMBO_RELAY, COMBO_SENSOR,     COMBO_OUTPUT,
                                     COMBO_ZONE};
    for (const OBJECT_KIND& k : object_kinds) {
        DIMS_VECTOR d{};
        KIND_REQUEST r{};
        r.stype = STYPE_HVAC;
        r.nodetype = Bdpt_kind_from_number(ANY_NODETYPE);
        r.a = k.combo == COMBO_HVAC || k.combo == COMBO_GENERIC ? 1 : GROUP;
        r.b = 1;
        r.c = 1;
        k.select(r, &d);
        char name[64] = "";
        EXPECT_EQ(Kind_object_name(k.combo, STYPE_HVAC, d, name, sizeof name), named.count(k.combo) == 1) << k.name;
        if (k.combo == COMBO_GROUP || k.combo == COMBO_CIRCUIT || k.combo == COMBO_HVAC) {
            EXPECT_STRNE(name, "") << k.name;
        }
    }
    ASSERT_TRUE(Leave_selection_element(DK_EM, 0));
    struct GROUPS {
        int32_t combo, stype, pnum;
    };
    const GROUPS CASES[] = {
        {COMBO_GROUP, 0, rfgn_pack},           {COMBO_RACK_GROUP, 0, rfgn_pack}, {COMBO_PACK_GROUP, 0, rfgn_pack},
        {COMBO_CIRCUIT, 0, rfgn_addr},         {COMBO_CIRCUIT_STATUS, 0, rfgn_addr}, {COMBO_HVAC, 0, hvgn_addr},
        {COMBO_DRIVE, 0, rfgn_drive},          {COMBO_METER, 0, emon_addr},
        {COMBO_GENERIC, STYPE_HVAC, hvgn_addr}, {COMBO_GENERIC, STYPE_GENERIC_CIRCUIT, rfgn_addr},
        {COMBO_GENERIC, STYPE_GENERIC_PACK, rfgn_pack}, {COMBO_GENERIC, STYPE_DRIVE, rfgn_drive},
        {COMBO_GENERIC, STYPE_ZONE, 0},         {COMBO_CONDENSER, 0, 0}, {COMBO_RACK, 0, 0},
        {COMBO_COMPRESSOR, 0, 0},               {COMBO_ZONE, 0, 0},      {COMBO_NONE, 0, 0},
    };
    for (const GROUPS& g : CASES)
        EXPECT_EQ(Kind_group_address(g.combo, g.stype), g.pnum) << g.combo << " stype " << g.stype;
}

// The page each kind picks for its object, native and on a generic controller; a tab type that the
// I/O address page lists by rack opens the rack's points.
TEST_F(ObjectKinds, EveryKindPicksThePageItsObjectTakes)
{
    Plant_objects(CIRCUITS, UNITS, GROUP);
    Whole_plant();
    Install_page_catalogue();
    const WEB_CATALOGUE& c = *web_catalogue;
    struct CASE {
        const char* what;
        int32_t combo, stype, nodetype, isconfigure;
        void (*plant)();
        const PAGE_DEF* page;   // the page the object turns the request to; null: none
    };
    auto native = [] {};
    const CASE CASES[] = {
        {"native group", COMBO_GROUP, 0, ANY_NODETYPE, 0, native, c.suction_group[0]},
        {"native group set-up", COMBO_GROUP, 0, ANY_NODETYPE, 1, native, c.suction_group[1]},
        {"generic pack", COMBO_GROUP, 0, ANY_NODETYPE, 0, [] { pv::refr_type_of_rack(0) = REFR_TYPE_OF_RACK_GENERIC; },
         c.generic_pack[0]},
        {"native rack", COMBO_RACK, 0, ANY_NODETYPE, 0, native, nullptr},
        {"generic rack", COMBO_RACK, 0, ANY_NODETYPE, 1, [] { pv::refr_type_of_rack(0) = REFR_TYPE_OF_RACK_GENERIC; },
         c.generic_pack[1]},
        {"native circuit", COMBO_CIRCUIT, 0, ANY_NODETYPE, 0, native, c.circuit[0]},
        {"generic circuit", COMBO_CIRCUIT_STATUS, 0, ANY_NODETYPE, 1,
         [] { pv::raw::rfct_type(GROUP - 1, 0) = RFCT_TYPE_GENERIC; }, c.generic_circuit[1]},
        {"native HVAC unit", COMBO_HVAC, 0, ANY_NODETYPE, 0, native, c.hvac[0]},
        {"generic HVAC unit", COMBO_HVAC, 0, ANY_NODETYPE, 0, [] { pv::hvac_cntl_mthd(0) = HVAC_CNTL_MTHD_GENERIC; },
         c.generic_hvac[0]},
        {"leak detector", COMBO_LEAK, 0, ANY_NODETYPE, 0, native, c.leak[0]},
        {"leak zone", COMBO_LEAK, 0, ANY_NODETYPE, 0, [] { pv::glob_leak_type(0) = GLOB_LEAK_TYPE_HGM; }, c.leak_zone[0]},
        {"leak zone set-up", COMBO_LEAK, 0, ANY_NODETYPE, 1, [] { pv::glob_leak_type(0) = GLOB_LEAK_TYPE_HGM; },
         c.leak_zone[1]},
        // The type is the detector's own: another detector's zones leave this one's page.
        {"leak detector beside a zoned one", COMBO_LEAK, 0, ANY_NODETYPE, 0,
         [] { pv::glob_leak_type(1) = GLOB_LEAK_TYPE_HGM; }, c.leak[0]},
        {"drive", COMBO_DRIVE, 0, ANY_NODETYPE, 0, native, c.generic_drive[0]},
        {"air condenser", COMBO_CONDENSER, 0, ANY_NODETYPE, 0, [] { pv::rfcd_cond_style(0) = RFCD_COND_STYLE_AIR_COOLED; },
         c.air_condenser[0]},
        {"evaporative condenser", COMBO_CONDENSER, 0, ANY_NODETYPE, 0,
         [] { pv::rfcd_cond_style(0) = RFCD_COND_STYLE_EVAPORATIVE; }, c.evap_condenser[0]},
        {"water condenser", COMBO_CONDENSER, 0, ANY_NODETYPE, 1, [] { pv::rfcd_cond_style(0) = RFCD_COND_STYLE_WATER_COOLED; },
         c.water_condenser[1]},
        {"relay", COMBO_RELAY, 0, 1, 0, native, c.point_pages[1]},
        {"relay set-up", COMBO_RELAY, 0, 1, 1, native, nullptr},
        {"zone", COMBO_ZONE, 0, ANY_NODETYPE, 0, native, nullptr},
    };
    for (const CASE& k : CASES) {
        pv::refr_type_of_rack(0) = REFR_TYPE_OF_RACK_RACK;
        pv::raw::rfct_type(GROUP - 1, 0) = RFCT_TYPE_OWN_SENSORS;
        pv::hvac_cntl_mthd(0) = HVAC_CNTL_MTHD_AHU;
        pv::glob_leak_type(0) = pv::glob_leak_type(1) = GLOB_LEAK_TYPE_ANALOG;
        k.plant();
        Xml_kr_clear_request_state();
        Web_selection_clear();
        XML_ARG args[XML_ARG_SLOTS]{};
        auto set = [&](int32_t code, int32_t value) {
            args[code].set = 1;
            std::snprintf(args[code].text, sizeof args[code].text, "%d", static_cast<int>(value));
        };
        set(XK_COMBO, k.combo);
        set(XK_STYPE, k.stype);
        set(XK_NODETYPE, k.nodetype);
        set(XK_ARG1, k.combo == COMBO_RACK ? 1 : k.combo == COMBO_HVAC || k.combo == COMBO_LEAK ||
                                                     k.combo == COMBO_RELAY || k.combo == COMBO_ZONE
                                                 ? 1
                                                 : GROUP);
        set(XK_ARG2, 1);
        set(XK_ISCONFIGURE, k.isconfigure);
        set(XK_INDEX, NO_TAB);
        Xml_kr_load_context(args, c.by_name[0]);
        EXPECT_EQ(web_object_missing, 0) << k.what;
        EXPECT_EQ(web_override_page, k.page) << k.what;
        // A zoned detector's page shows its first zone.
        if (k.combo == COMBO_LEAK) {
            EXPECT_EQ(web_page_dim[DK_ZONE], k.page == c.leak_zone[k.isconfigure] ? 1 : 0) << k.what;
        }
    }
    // The I/O address page opened for a kind it lists by rack shows the rack's points.
    for (const OBJECT_KIND& k : object_kinds)
        for (int32_t t : k.tab_types) {
            if (t == 0)
                continue;
            ASSERT_TRUE(Leave_selection_element(DK_KRCFG, 0));
            const int32_t combo = Xml_kr_tab_combo(t, c.io_address_page);
            EXPECT_EQ(combo, k.io_by_rack ? COMBO_RACK_GROUP : k.combo) << k.name;
            EXPECT_EQ(Xml_kr_tab_combo(t, c.by_name[0]), k.combo) << k.name;
        }
}
