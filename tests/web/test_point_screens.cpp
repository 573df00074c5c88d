// The network points lists of a group and the "Service" tabs that override points, a lighting
// zone and a circuit's defrost: read_list and write_list through the web server on the loopback,
// rows compared field by field.
#include "tests/web/web_world.h"
#include "tests/support/circuit_plant.h"
#include "tests/support/web_test.h"

#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "control/lite/lite_task.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/points/webputs.h"
#include "screens/refr/webputs.h"
#include "web/points/point_rows.h"
#include "web/points/config_rows.h"
#include "web/engine/item_callbacks.h"
#include "format/line_formats.h"
#include "web/engine/page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {
// The tabs of the test page, by position.
constexpr int TAB_RO_LIST = 0, TAB_OI_LIST = 1, TAB_SI_LIST = 2, TAB_VO_LIST = 3, TAB_ZONE = 4, TAB_CIRCUIT = 5,
              TAB_RELAYS = 6, TAB_SENSORS = 7, TAB_RAIL = 8, TAB_GROUP = 9;
constexpr uint16_t TAB_TYPES[] = {603, 604, 605, 606, 596, 593, 597, 599, 601, 592};
constexpr uint32_t POINT_ACCESS = 2048;
constexpr uint16_t MARK = 0xFFFC;
constexpr int32_t SG = 1, CT = 1, CA = 1, ZONE = 2;

TAB_DEF tabs[10];
PAGE_DEF page;
const PAGE_DEF* pages[1];
const ITEM_PUT_FN row_puts[] = {Put_field_value_plain,  Put_digi_manual_override, Put_anlg_override,
                            Put_point_float_field,  Put_lite_zone_override,   Put_manual_defrost_state,
                            Put_soft_alarm_override, Put_soft_alarm_duration};
WEB_CATALOGUE catalogue;

void Tag(char (&field)[17], const char* text)
{
    std::memset(field, 0, sizeof field);
    std::memcpy(field, text, std::strlen(text));
}

// One expected row: the columns the builders set.
struct ROW {
    std::string label;   // as shown, indent included
    std::string value;
    ITEM_PUT_FN put;
    uint16_t list;
    uint8_t kind;
    uint16_t pnum;
    uint16_t index1;
    uint16_t index2;
    uint8_t editable;
    uint8_t refresh;
    int32_t ival;
    int32_t min;
    int32_t max;
    uint8_t indent;
    uint32_t access;
};

std::string Ph(MMI_ID id) { return Phrase_text(id); }

class PointScreens : public WebWorld {
protected:
    // Misc relays and inputs, misc sensors and outputs, a zone's sensors and two "SF" sensors.
    int32_t relay_a = 0, relay_b = 0, input = 0, sensor = 0, manual_sensor = 0, output = 0, zone_sensor = 0,
            sf_a = 0, sf_b = 0;

    void SetUp() override
    {
        WebWorld::SetUp();
        for (int i = 0; i < 10; ++i)
            tabs[i] = TAB_DEF{TAB_TYPES[i], 0, 1, 0, nullptr, nullptr, 0, nullptr, nullptr, 0, 40};
        page = PAGE_DEF{10, {}, {}, {}, {}};
        for (int i = 0; i < 10; ++i) {
            page.tabs[i] = &tabs[i];
            page.tab_labels[i] = FPH_Service;
        }
        pages[0] = &page;
        catalogue = WEB_CATALOGUE{};
        catalogue.pages = pages;
        catalogue.page_count = 1;
        catalogue.puts = row_puts;
        catalogue.put_count = static_cast<int32_t>(std::size(row_puts));
        Web_set_catalogue(&catalogue);
        ASSERT_TRUE(Xml_kr_alloc_buffers());

        relay_a = Point(BDPT_KIND_RO, "MS FAN", "Fan");
        relay_b = Point(BDPT_KIND_RO, "MS PUMP", "Pump");
        input = Point(BDPT_KIND_OI, "MS DOOR", "Door");
        sensor = Point(BDPT_KIND_SI, "MS TEMP", "Room");
        manual_sensor = Point(BDPT_KIND_SI, "MS HUM", "Humid");
        output = Point(BDPT_KIND_VO, "MS DAMPER", "Damper");
        sf_a = Point(BDPT_KIND_SI, "SF LUX", "Lux A");
        zone_sensor = Point(BDPT_KIND_SI, "LZ02 PHOTO", "Photo");
        sf_b = Point(BDPT_KIND_SI, "SF LUX", "Lux B");
        ASSERT_GT(sf_b, 0);
        Db_putval(1, anlg_value_type, DB_IDX_POINT, sensor);
        Db_putfval(12.5f, anlg_current_value, DB_IDX_POINT, sensor);
        Db_putval(2, anlg_override_status, DB_IDX_POINT, manual_sensor);
        Plant_objects(CT, ZONE, SG);
    }
    void TearDown() override
    {
        Web_set_catalogue(nullptr);
        WebWorld::TearDown();
    }
    static int32_t Point(BDPT_KIND kind, const char* tag, const char* name)
    {
        const int32_t p = Plant_free_point(kind);
        EXPECT_GT(p, 0);
        switch (kind) {
        case BDPT_KIND_RO: Tag(pv::dbsy_digi_ro_bdpt_tag(p - 1), tag); break;
        case BDPT_KIND_OI: Tag(pv::dbsy_digi_oi_bdpt_tag(p - 1), tag); break;
        case BDPT_KIND_SI: Tag(pv::dbsy_anlg_si_bdpt_tag(p - 1), tag); break;
        default: Tag(pv::dbsy_anlg_vo_bdpt_tag(p - 1), tag); break;
        }
        const bool digital = kind == BDPT_KIND_RO || kind == BDPT_KIND_OI;
        Db_puts(name, digital ? digi_name : anlg_name, DB_IDX_POINT, p);
        return p;
    }

    // The rows of one tab as read_list builds them, with the request's selection attributes.
    static std::vector<FIELD_CTX> Read(int tab, const std::string& attrs)
    {
        const std::string body = Ask("<cmd compress=\"0\" action=\"read_list\" tableaddress=\"1\" index=\"" +
                                     std::to_string(tab) + "\" " + attrs + "/>");
        int n = 0;
        for (size_t at = body.find("<listitem "); at != std::string::npos; at = body.find("<listitem ", at + 1))
            ++n;
        EXPECT_GT(n, 0) << body.substr(0, 600);
        return std::vector<FIELD_CTX>(web_rows, web_rows + n);
    }
    static std::string Group(int selector) { return "configuretype=\"" + std::to_string(selector) + "\""; }
    // The object of a page is taken from arg1 to arg3 by a request that names no point.
    static std::string Zone() { return "nodetype=\"255\" combo=\"7\" arg1=\"" + std::to_string(ZONE) + "\""; }
    static std::string Circuit()
    {
        return "nodetype=\"255\" combo=\"4\" arg1=\"" + std::to_string(SG) + "\" arg2=\"" + std::to_string(CT) + "\" arg3=\"" +
               std::to_string(CA) + "\"";
    }
    static void Expect_rows(const std::vector<FIELD_CTX>& got, const std::vector<ROW>& want, const char* what)
    {
        ASSERT_EQ(got.size(), want.size()) << what;
        for (size_t i = 0; i < want.size(); ++i) {
            const FIELD_CTX& g = got[i];
            const ROW& w = want[i];
            SCOPED_TRACE(std::string(what) + " row " + std::to_string(i));
            EXPECT_EQ(g.label_text, w.label);
            EXPECT_EQ(g.value_text, w.value);
            EXPECT_EQ(g.put, w.put);
            EXPECT_EQ(g.domain, w.list);
            EXPECT_EQ(g.display_kind, w.kind);
            EXPECT_EQ(g.pnum, w.pnum);
            EXPECT_EQ(g.index1, w.index1);
            EXPECT_EQ(g.index2, w.index2);
            EXPECT_EQ(g.editable, w.editable);
            EXPECT_EQ(g.refresh, w.refresh);
            EXPECT_EQ(g.ival, w.ival);
            EXPECT_EQ(g.min, w.min);
            EXPECT_EQ(g.max, w.max);
            EXPECT_EQ(g.indent, w.indent);
            EXPECT_EQ(g.access, w.access);
        }
    }
    // The value text Get_anlg_value_text (or the calibration's) gives for point p.
    static std::string Analog(ITEM_TEXT_FN get, int32_t p)
    {
        DIMS_VECTOR s{};
        s[DK_BPIDX] = p;
        FIELD_CTX f{};
        f.selection = &s;
        get(&f);
        return f.value_raw;
    }
    // The number at the start of a value text, as an edited row carries it (its unit beside it).
    static std::string Number(const std::string& text)
    {
        size_t k = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
        while (k < text.size() && (std::isdigit(static_cast<unsigned char>(text[k])) || text[k] == '.'))
            ++k;
        return text.substr(0, k);
    }
    static std::string Line(const char* a, const char* b, const char* c)
    {
        char text[80];
        std::snprintf(text, sizeof text, "%-6.6s %-15.15s %-8.8s", a, b, c);
        return text;
    }
    static std::string Line_of(BDPT_KIND kind, int32_t p, const char* name)
    {
        BDPT_REC rec{};
        Bdpt_lookup(&rec, kind, p);
        Bdpt_to_text(&rec);
        char status[40];
        Format_point_online_status(status, sizeof status, kind, p);
        return Line(rec.text, name, status);
    }
    static std::string Trimmed(std::string s)
    {
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        return s;
    }
};
}  // namespace

TEST_F(PointScreens, PointListsOfTheMiscGroup)
{
    // Relays: a header, then the points by number with their state.
    const std::string header = Line(Ph(FPH_Bd_Pt).c_str(), Ph(FPH_Name).c_str(), Ph(FPH_Status).c_str());
    std::vector<FIELD_CTX> rows = Read(TAB_RO_LIST, Group(IOGROUP_MISC));
    const int32_t lo = std::min(relay_a, relay_b), hi = std::max(relay_a, relay_b);
    const char* lo_name = lo == relay_a ? "Fan" : "Pump";
    const char* hi_name = lo == relay_a ? "Pump" : "Fan";
    const auto u = [](int32_t v) { return static_cast<uint16_t>(v); };
    Expect_rows(rows,
                {{header, Ph(FPH_Value), nullptr, 0, DKIND_TEXT, 0, 0, 0, 0, 0, 0, 0, 0, 0, POINT_ACCESS},
                 {Line_of(BDPT_KIND_RO, lo, lo_name), Ph(FPH_Auto_DASH_Off), nullptr, 0, DKIND_TEXT,
                  digi_stat_last_off_time, u(lo), 0, 0, 0, 0, 0, 0, 0, POINT_ACCESS},
                 {Line_of(BDPT_KIND_RO, hi, hi_name), Ph(FPH_Auto_DASH_Off), nullptr, 0, DKIND_TEXT,
                  digi_stat_last_off_time, u(hi), 0, 0, 0, 0, 0, 0, 0, POINT_ACCESS}},
                "relays");
    rows = Read(TAB_OI_LIST, Group(IOGROUP_MISC));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].pnum, digi_stat_last_on_time);
    EXPECT_EQ(rows[1].index1, input);

    // Sensors: value, offset and input; a manual sensor is marked and shows no offset or input.
    rows = Read(TAB_SI_LIST, Group(IOGROUP_MISC));
    ASSERT_EQ(rows.size(), 3u);
    char want[80];
    std::snprintf(want, sizeof want, "%-10.10s %-10.10s %-8.8s", Ph(FPH_Value).c_str(), Ph(FPH_Offset).c_str(),
                  Ph(FPH_Input).c_str());
    EXPECT_EQ(rows[0].value_text, std::string(want));
    const bool manual_first = manual_sensor < sensor;
    const FIELD_CTX& plain = rows[manual_first ? 2 : 1];
    const FIELD_CTX& manual = rows[manual_first ? 1 : 2];
    char raw[16];
    Si_raw_input_text(raw, sizeof raw, sensor);
    std::snprintf(want, sizeof want, " %-10.10s %-10.10s %-8.8s", Analog(Get_anlg_value_text, sensor).c_str(),
                  Analog(Get_anlg_calibration_text, sensor).c_str(), raw);
    EXPECT_EQ(plain.value_text, std::string(want));
    EXPECT_NE(std::string(plain.value_text).find("12.5"), std::string::npos) << plain.value_text;
    std::snprintf(want, sizeof want, "M%-10.10s %-10.10s %-8.8s", Analog(Get_anlg_value_text, manual_sensor).c_str(), "------",
                  "------");
    EXPECT_EQ(manual.value_text, std::string(want));
    EXPECT_EQ(plain.pnum, anlg_stat_avgtime_today);
    EXPECT_EQ(plain.index1, sensor);

    rows = Read(TAB_VO_LIST, Group(IOGROUP_MISC));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].value_text, Ph(FPH_Value));
    EXPECT_EQ(rows[1].value_text, Analog(Get_anlg_value_text, output));
    EXPECT_EQ(rows[1].pnum, anlg_stat_runtime_today);
}

TEST_F(PointScreens, SelectorsOfTheSensorList)
{
    // The lighting group: the zone's sensors, then every "SF" sensor, two ascending runs.
    std::vector<FIELD_CTX> rows = Read(TAB_SI_LIST, Group(IOGROUP_LIGHTING) + " " + Zone());
    std::vector<int32_t> want = {zone_sensor, std::min(sf_a, sf_b), std::max(sf_a, sf_b)};
    ASSERT_EQ(rows.size(), want.size() + 1);
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(rows[i + 1].index1, want[i]) << i;
    // Sensors tagged for the zone and "SF" are in both runs: the list stops at 255 entries.
    for (int i = 0; i < 130; ++i)
        Point(BDPT_KIND_SI, "LZ02 SF", "Both");
    DIMS_VECTOR sel{};
    sel[DK_KRCFG] = IOGROUP_LIGHTING;
    sel[DK_LZ] = ZONE;
    uint8_t list[PTLIST_SIZE];
    Dyn_point_list_by_group(list, BDPT_KIND_SI, &sel);
    EXPECT_EQ(list[0], PTLIST_MAX);
    EXPECT_EQ(Read(TAB_SI_LIST, Group(IOGROUP_LIGHTING) + " " + Zone()).size(), 1u + PTLIST_MAX);
    // Selectors without a group show the placeholder.
    for (int selector : {3, 8, 11, 13, 18, 20, 255}) {
        rows = Read(TAB_SI_LIST, Group(selector));
        ASSERT_EQ(rows.size(), 1u) << selector;
        EXPECT_EQ(rows[0].pnum, 0) << selector;
        EXPECT_EQ(std::string(rows[0].label_text), Ph(FPH_No_data__or_not_authorized_)) << selector;
    }
}

TEST_F(PointScreens, RawInputTexts)
{
    struct CASE {
        int legacy;
        int type;
        float raw;
        int count;
        const char* text;
    };
    const CASE cases[] = {
        {0, 50, 0.0f, 0, "N/A"},         {2, 52, -3.0f, 0, "N/A"},        {0, 51, 12.0f, 0, "0012.0R"},
        {0, 1, 345.6f, 0, "0345.6R"},     {2, 4, 7.0f, 0, "0007.0V"},      {1, 35, 1234.0f, 0, "012.34V"},
        {1, 4, 250.0f, 0xFFFF, "002.50V"}, {1, 4, 25.0f, 0, "0025.0V"},     {1, 50, 0.0f, 0, "0000.0V"},
    };
    for (const CASE& c : cases) {
        pv::ecio_legacy_iotype() = static_cast<uint8_t>(c.legacy);
        Db_putval(c.type, anlg_value_type, DB_IDX_POINT, sensor);
        Db_putfval(c.raw, anlg_raw_value, DB_IDX_POINT, sensor);
        Db_putval(c.count, anlg_count, DB_IDX_POINT, sensor);
        char text[16];
        Si_raw_input_text(text, sizeof text, sensor);
        EXPECT_STREQ(text, c.text) << c.legacy << " " << c.type << " " << c.raw;
    }
}

TEST_F(PointScreens, OverrideSectionsAndARelayPutInManualOn)
{
    // Relay b is held by a remote override: no put, not editable.
    Db_putval(2, digi_override_status, DB_IDX_POINT, relay_b);
    Db_putval(6, digi_rco_ro_override_status, DB_IDX_POINT, relay_b);
    const auto u = [](int32_t v) { return static_cast<uint16_t>(v); };
    const int32_t lo = std::min(relay_a, relay_b), hi = std::max(relay_a, relay_b);
    const auto relay_row = [&](int32_t p) {
        const bool remote = p == relay_b;
        return ROW{"  " + std::string(p == relay_a ? "Fan" : "Pump"),
                   remote ? Ph(FPH_Remote_On) : Ph(FPH_Auto_DASH_Off),
                   remote ? nullptr : Put_digi_manual_override,
                   LIS_AUTO_OR_MANUAL, DKIND_LIST, digi_override_status, MARK, u(p), static_cast<uint8_t>(!remote), 0,
                   0, 0, 2, 1, POINT_ACCESS};
    };
    const ROW relays = {Ph(FPH_Auto_Manual_Relays), " ", nullptr, 0, DKIND_TEXT, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                        POINT_ACCESS};
    Expect_rows(Read(TAB_RELAYS, Group(IOGROUP_MISC)), {relays, relay_row(lo), relay_row(hi)}, "relays");

    // Sensors: an offset row under an automatic sensor, a value row under a manual one.
    const auto sensor_rows = [&](int32_t p, bool manual, const char* name) {
        return std::vector<ROW>{
            {"  " + std::string(name), manual ? "Manual" : "Auto", Put_anlg_override, LIS_AUTO_OR_MANUAL_SI,
             DKIND_LIST, anlg_override_status, MARK, u(p), 1, 1, manual, 0, 1, 1, POINT_ACCESS},
            {"    " + Ph(manual ? FPH_Value : FPH_Offset),
             Number(Analog(manual ? Get_anlg_value_text : Get_anlg_calibration_text, p)), Put_point_float_field, 0,
             DKIND_FLOAT, static_cast<uint16_t>(manual ? anlg_current_value : anlg_calibration), 0, u(p), 1, 0, 0,
             -32768, 32767, 2, POINT_ACCESS}};
    };
    std::vector<ROW> sensors = {{Ph(FPH_Auto_Manual_Sensors), " ", nullptr, 0, DKIND_TEXT, 0, 0, 0, 0, 0, 0, 0, 0,
                                 0, POINT_ACCESS}};
    for (const auto& [p, manual, name] :
         {std::tuple{std::min(sensor, manual_sensor), std::min(sensor, manual_sensor) == manual_sensor, ""},
          std::tuple{std::max(sensor, manual_sensor), std::max(sensor, manual_sensor) == manual_sensor, ""}}) {
        const auto two = sensor_rows(p, manual, manual ? "Humid" : "Room");
        sensors.insert(sensors.end(), two.begin(), two.end());
    }
    Expect_rows(Read(TAB_SENSORS, Group(IOGROUP_MISC)), sensors, "sensors");

    // The rail tab: relays then sensors; the group tab relays, inputs, sensors.
    EXPECT_EQ(Read(TAB_RAIL, Group(IOGROUP_MISC)).size(), 3u + 5u);
    const std::vector<FIELD_CTX> group = Read(TAB_GROUP, Group(IOGROUP_MISC));
    ASSERT_EQ(group.size(), 3u + 2u + 5u);
    EXPECT_EQ(group[3].label_text, Ph(FPH_Auto_Manual_Inputs));

    // write_list of relay a's row with choice 1: manual on, the relay's output on.
    const std::vector<FIELD_CTX> rows = Read(TAB_RELAYS, Group(IOGROUP_MISC));
    const FIELD_CTX& row = rows[relay_a == lo ? 1 : 2];
    const std::string reply =
        Send("<cmd action=\"write_list\" tableaddress=\"1\" index=\"" + std::to_string(TAB_RELAYS) +
             "\" configuretype=\"6\" enterfunc=\"" + std::to_string(Put_handle(row.put)) + "\" pnum=\"" +
             std::to_string(row.pnum) + "\" bnum=\"" + std::to_string(row.index1) + "\" over=\"" +
             std::to_string(row.index2) + "\" token=\"4\" type=\"256\" domain=\"7400\" ival=\"1\" value=\"1\" " +
             "acct=\"3\" auth=\"12345\"/>");
    EXPECT_NE(reply.find("<operation>Success</operation>"), std::string::npos) << reply;
    EXPECT_EQ(Db_getval(digi_override_status, DB_IDX_POINT, relay_a), 2);
    EXPECT_EQ(Plant_digi(relay_a), 1);
    EXPECT_EQ(Read(TAB_RELAYS, Group(IOGROUP_MISC))[relay_a == lo ? 1 : 2].value_text, Ph(FPH_Manual_On));
}

// The number editor of a sensor's offset or manual value keeps the number of the value and takes
// the unit from the row's unit text: a unit written into the value would be lost on the page.
TEST_F(PointScreens, SensorOffsetAndValueRowsCarryTheirUnitBesideTheNumber)
{
    struct CASE {
        int32_t type;          // the sensor's value type
        int32_t manual;        // 1: the manual value row, 0: the offset row
        float stored;          // the offset or value stored
        int32_t light_unit;    // how light levels are shown (0 percent, 1 foot-candles)
        const char* value;
        const char* units;
    };
    const CASE cases[] = {
        {1, 0, 1.5f, 0, "1.5", "\xC2\xB0" "F"},   // a temperature's offset
        {4, 0, -2.0f, 0, "-2.0", "psi"},             // a pressure's
        {10, 0, 3.0f, 0, "3.0", "%"},                // a percentage's
        {17, 0, 0.5f, 0, "5", "ppm"},                // parts per million, in whole ppm
        {13, 0, 4.0f, 0, "4.0", "%"},                // a light level in percent
        {13, 0, 4.0f, 1, "4.0", "fc"},               // and in foot-candles
        {4, 1, 120.0f, 0, "120.0", "psi"},           // a manual pressure
        {1, 1, 40.0f, 0, "40.0", "\xC2\xB0" "F"},  // a manual temperature
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + (c.manual ? " manual" : " offset"));
        Db_putval(c.type, anlg_value_type, DB_IDX_POINT, sensor);
        Db_putval(c.light_unit, lite_photo_display_type);
        Db_putval(c.manual ? 2 : 0, anlg_override_status, DB_IDX_POINT, sensor);
        Db_putfval(c.stored, c.manual ? anlg_current_value : anlg_calibration, DB_IDX_POINT, sensor);
        const std::string body = Ask("<cmd compress=\"0\" action=\"read_list\" tableaddress=\"1\" index=\"" +
                                     std::to_string(TAB_SENSORS) + "\" " + Group(IOGROUP_MISC) + "/>");
        const std::string pnum = std::to_string(c.manual ? anlg_current_value : anlg_calibration);
        const size_t at = body.find("pnum=\"" + pnum + "\" bnum=\"0\" over=\"" + std::to_string(sensor) + "\"");
        ASSERT_NE(at, std::string::npos) << body;
        const size_t start = body.rfind("<listitem ", at);
        const std::string item = body.substr(start, body.find('>', at) - start);
        EXPECT_NE(item.find(" value=\"" + std::string(c.value) + "\""), std::string::npos) << item;
        EXPECT_NE(item.find(" units=\"" + std::string(c.units) + "\""), std::string::npos) << item;
    }
}

// A number typed into a sensor's offset or manual value row is stored in the scale the row shows:
// a reading in parts per million is shown in whole ppm (ten times the stored value), so 7 typed
// there is 0.7 stored and reads back as 7; other units are stored as typed.
TEST_F(PointScreens, ATypedSensorValueIsStoredInTheScaleItIsShown)
{
    struct CASE {
        int32_t type;      // the sensor's value type
        int32_t manual;    // 1: the manual value row, 0: the offset row
        const char* typed;
        float stored;
    };
    const CASE cases[] = {
        {17, 1, "7", 0.7f},       // a manual reading in ppm
        {17, 0, "3", 0.3f},       // a ppm offset
        {4, 1, "120.5", 120.5f},  // a manual pressure
        {1, 0, "-1.5", -1.5f},    // a temperature's offset
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + (c.manual ? " manual" : " offset"));
        const int32_t pnum = c.manual ? anlg_current_value : anlg_calibration;
        Db_putval(c.type, anlg_value_type, DB_IDX_POINT, sensor);
        Db_putval(c.manual ? 2 : 0, anlg_override_status, DB_IDX_POINT, sensor);
        Db_putfval(0.0f, pnum, DB_IDX_POINT, sensor);
        const float neighbour = Db_getfval(pnum, DB_IDX_POINT, manual_sensor);
        const std::string reply =
            Send("<cmd action=\"write_list\" tableaddress=\"1\" index=\"" + std::to_string(TAB_SENSORS) +
                 "\" " + Group(IOGROUP_MISC) + " enterfunc=\"" + std::to_string(Put_handle(Put_point_float_field)) +
                 "\" pnum=\"" + std::to_string(pnum) + "\" bnum=\"0\" over=\"" + std::to_string(sensor) +
                 "\" token=\"7\" type=\"513\" fval=\"" + c.typed + "\" value=\"" + c.typed +
                 "\" acct=\"3\" auth=\"12345\"/>");
        EXPECT_NE(reply.find("<operation>Success</operation>"), std::string::npos) << reply;
        EXPECT_NEAR(Db_getfval(pnum, DB_IDX_POINT, sensor), c.stored, 1e-4);
        EXPECT_EQ(Db_getfval(pnum, DB_IDX_POINT, manual_sensor), neighbour);
        const std::string body = Ask("<cmd compress=\"0\" action=\"read_list\" tableaddress=\"1\" index=\"" +
                                     std::to_string(TAB_SENSORS) + "\" " + Group(IOGROUP_MISC) + "/>");
        const size_t at = body.find("pnum=\"" + std::to_string(pnum) + "\" bnum=\"0\" over=\"" +
                                    std::to_string(sensor) + "\"");
        ASSERT_NE(at, std::string::npos) << body;
        const size_t start = body.rfind("<listitem ", at);
        const std::string item = body.substr(start, body.find('>', at) - start);
        EXPECT_NE(item.find(" value=\"" + std::string(c.typed) + "\""), std::string::npos) << item;
    }
}

namespace {
// The text a sensor's reading gives, as the sensor rows ask for it: a number with its unit, or a
// mark where the sensor gives no reading.
const char* reading_text = "";
void Reading_text(FIELD_CTX* f)
{
    std::snprintf(f->value_raw, VALUE_RAW_SIZE, "%s", reading_text);
    f->fval = 0.0;
}
}  // namespace

// An offset or manual value row shows the number of its reading without the unit (the unit stands
// beside it), and a reading that is no number as it stands: a mark cut down to "its number" would
// leave the row empty.
TEST_F(PointScreens, SensorRowsShowTheNumberOrTheMarkOfTheirReading)
{
    const WEB_POINT_ROW_CALLBACKS installed = web_point_row_callbacks;
    struct RESTORE {
        WEB_POINT_ROW_CALLBACKS callbacks;
        ~RESTORE() { Web_set_point_row_callbacks(callbacks); }
    } restore{installed};
    WEB_POINT_ROW_CALLBACKS reading = installed;
    reading.anlg_value_text = Reading_text;
    reading.anlg_calibration_text = Reading_text;
    Web_set_point_row_callbacks(reading);
    Db_putval(4, anlg_value_type, DB_IDX_POINT, sensor);   // a pressure: its rows carry "psi"
    const struct {
        int32_t manual;
        const char* text;
        const char* value;
    } cases[] = {
        {0, "0.0psi", "0.0"},     {0, "-2.5psi", "-2.5"}, {1, "120.0psi", "120.0"},
        {0, "------", "------"},  {1, "----", "----"},    {0, "**-*.*", "**-*.*"},
        {0, "Sensor fail", "Sensor fail"},                {1, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.manual ? "manual value " : "offset ") + "\"" + c.text + "\"");
        reading_text = c.text;
        Db_putval(c.manual ? 2 : 0, anlg_override_status, DB_IDX_POINT, sensor);
        const uint16_t pnum = static_cast<uint16_t>(c.manual ? anlg_current_value : anlg_calibration);
        const FIELD_CTX* row = nullptr;
        const std::vector<FIELD_CTX> rows = Read(TAB_SENSORS, Group(IOGROUP_MISC));
        for (const FIELD_CTX& f : rows)
            if (f.pnum == pnum && f.index2 == sensor)
                row = &f;
        ASSERT_NE(row, nullptr);
        EXPECT_STREQ(row->value_text, c.value);
        EXPECT_STREQ(row->unit_text, "psi");
    }
}

TEST_F(PointScreens, ZoneStateRows)
{
    Tag(pv::dbsy_digi_ro_bdpt_tag(relay_a - 1), "LZ02 LIGHTS");
    const auto u = [](int32_t v) { return static_cast<uint16_t>(v); };
    struct CASE {
        int status;
        MMI_ID shown;
        int choice;
    };
    lite_zone_state[ZONE - 1].status_worked_out = 1;   // as the lighting task leaves a zone it has passed
    for (const CASE& c : {CASE{1, FPH_Auto_DASH_Off, 0}, CASE{2, FPH_Manual_On, 1}, CASE{3, FPH_Manual_Off, 2},
                          CASE{9, FPH_Timed_On, 3}, CASE{5, FPH_Auto_DASH_On, 0}}) {
        Db_putval(c.status, lite_zone_status, ZONE);
        Db_putval(45, lite_timed_on_count, ZONE);
        Db_putval(1, lite_timed_on_unit, ZONE);
        const std::vector<FIELD_CTX> rows = Read(TAB_ZONE, Group(IOGROUP_LIGHTING) + " " + Zone());
        std::vector<ROW> want = {{Ph(FPH_Zone_State), Ph(c.shown), Put_lite_zone_override, LIS_AUTO_MAN_TIMED,
                                  DKIND_LIST, lite_zone_status, 0, u(ZONE), 1, 1, c.choice, 0, 3, 0, 1024}};
        if (c.status == 9) {
            want.push_back({"  " + Ph(FPH_Timeout_after), "45", Put_field_value_plain, 0, DKIND_INTEGER,
                            lite_timed_on_count, u(ZONE), 0, 1, 0, 45, 1, 999, 1, 1024});
            want.push_back({"  " + Ph(FPH_Unit), "min", Put_field_value_plain, LIS_SEC_MIN_HOUR, DKIND_LIST,
                            lite_timed_on_unit, u(ZONE), 0, 1, 0, 1, 0, 2, 1, 1024});
        }
        // Then the relay section of the zone's relay and the sensor section of its sensors (the
        // zone's and the two "SF" sensors, an offset row under each).
        ASSERT_EQ(rows.size(), want.size() + 2 + 7) << c.status;
        Expect_rows(std::vector<FIELD_CTX>(rows.begin(), rows.begin() + static_cast<long>(want.size())), want,
                    "zone");
        EXPECT_EQ(rows[want.size()].label_text, Ph(FPH_Auto_Manual_Relays));
        EXPECT_EQ(rows[want.size() + 1].index2, relay_a);
    }
}

TEST_F(PointScreens, CircuitDefrostAndAlarmSuspension)
{
    const auto u = [](int32_t v) { return static_cast<uint16_t>(v); };
    const ROW suspend_off = {Ph(FPH_Suspend_alarm_generation), "Off", Put_soft_alarm_override, LIS_OFF_ON,
                             DKIND_LIST, rfct_manual_defr_state, u(SG), u(CT), 1, 1, 0, 0, 1, 0, 256};
    // No defrost: the suspension row first, then the sections (none in this group).
    Db_putval(0, rfct_defr_type, SG, CT);
    Db_putval(0, rfct_soft_alarm_override, SG, CT, CA);
    Expect_rows(Read(TAB_CIRCUIT, Circuit()), {suspend_off}, "no defrost");

    // With a defrost and the suspension on: the defrost rows, the timeout and the time left.
    Db_putval(1, rfct_defr_type, SG, CT);
    Db_putval(2, rfct_manual_defr_state, SG, CT);
    Db_putval(40, rfct_manual_defr_interval, SG, CT);
    Db_putval(3, rfct_soft_alarm_override, SG, CT, CA);
    Db_putval(30, rfct_soft_alarm_duration, SG, CT, CA);
    Db_putval(61, rfct_soft_alarm_time_remaining, SG, CT, CA);
    ROW suspend_on = suspend_off;
    suspend_on.value = "On";
    suspend_on.ival = 1;
    const std::string minutes = " " + Ph(FPH_minutes);
    const std::vector<FIELD_CTX> rows = Read(TAB_CIRCUIT, Circuit());
    Expect_rows(rows,
                {{Ph(FPH_Manual_Defrost), " ", nullptr, 0, DKIND_TEXT, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                 {"  Defrost operation", "Manual Off", Put_manual_defrost_state, LIS_AUTO_OR_MANUAL, DKIND_LIST,
                  rfct_manual_defr_state, u(SG), u(CT), 1, 1, 2, 0, 2, 1, 256},
                 {"  Max Manual Defrost Time", "40", Put_field_value_plain, 0, DKIND_INTEGER,
                  rfct_manual_defr_interval, u(SG), u(CT), 1, 0, 40, 0, 255, 1, 256},
                 suspend_on,
                 {"  " + Ph(FPH_Timeout_after), "30" + minutes, Put_soft_alarm_duration, 0, DKIND_INTEGER,
                  rfct_soft_alarm_duration, 0, 0, 1, 0, 30, 0, 255, 1, 256},
                 {"  " + Ph(FPH_Time_Remaining), "2" + minutes, nullptr, 0, DKIND_INTEGER, 0, 0, 0, 0, 0, 2, 0,
                  INT32_MAX, 1, 256}},
                "defrost");

    // The timeout row writes the selected case's suspension time; a time past 255 is refused.
    const FIELD_CTX& timeout = rows[4];
    const auto write = [&](int minutes_value) {
        return Send("<cmd action=\"write_list\" tableaddress=\"1\" index=\"" + std::to_string(TAB_CIRCUIT) + "\" " +
                    Circuit() + " enterfunc=\"" + std::to_string(Put_handle(timeout.put)) + "\" pnum=\"" +
                    std::to_string(timeout.pnum) + "\" bnum=\"0\" over=\"0\" token=\"6\" type=\"256\" ival=\"" +
                    std::to_string(minutes_value) + "\" value=\"" + std::to_string(minutes_value) +
                    "\" acct=\"3\" auth=\"12345\"/>");
    };
    EXPECT_NE(write(45).find("<operation>Success</operation>"), std::string::npos);
    EXPECT_EQ(Db_getval(rfct_soft_alarm_duration, SG, CT, CA), 45);
    EXPECT_EQ(write(300).find("<operation>Success</operation>"), std::string::npos);
    EXPECT_EQ(Db_getval(rfct_soft_alarm_duration, SG, CT, CA), 45);

    // The manual defrost: a stop only while the circuit defrosts.
    const FIELD_CTX& defrost = rows[1];
    const auto defrost_write = [&](int choice) {
        return Send("<cmd action=\"write_list\" tableaddress=\"1\" index=\"" + std::to_string(TAB_CIRCUIT) +
                    "\" " + Circuit() + " enterfunc=\"" + std::to_string(Put_handle(defrost.put)) + "\" pnum=\"" +
                    std::to_string(defrost.pnum) + "\" bnum=\"" + std::to_string(SG) + "\" over=\"" +
                    std::to_string(CT) + "\" token=\"4\" type=\"256\" domain=\"7400\" ival=\"" +
                    std::to_string(choice) + "\" value=\"" + std::to_string(choice) +
                    "\" acct=\"3\" auth=\"12345\"/>");
    };
    Db_putval(0, rfct_manual_defr_state, SG, CT);
    Db_putval(0, rfct_algo_status, SG, CT);
    EXPECT_EQ(defrost_write(2).find("<operation>Success</operation>"), std::string::npos);
    EXPECT_EQ(Db_getval(rfct_manual_defr_state, SG, CT), 0);
    Db_putval(3, rfct_algo_status, SG, CT);
    EXPECT_NE(defrost_write(2).find("<operation>Success</operation>"), std::string::npos);
    EXPECT_EQ(Db_getval(rfct_manual_defr_state, SG, CT), 2);

    // The program's put registry holds every put these rows name.
    Install_page_catalogue();
    for (ITEM_PUT_FN put : row_puts)
        EXPECT_NE(Put_handle(put), 0u);
}
