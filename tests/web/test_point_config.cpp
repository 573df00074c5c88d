// The point configuration tabs of a group (relays, sensors, on/off inputs, variable outputs):
// read_list through the web server on the loopback, rows compared field by field.
#include "tests/web/web_world.h"
#include "tests/support/circuit_plant.h"
#include "tests/support/web_test.h"

#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "mmi_gen/mmi_ids.h"
#include "web/points/config_rows.h"
#include "web/engine/item_callbacks.h"
#include "web/engine/page.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
// Sends read_list requests through the web server and checks the rows that come back, down to
// callbacks, ranges and titles. The fixture installs a one-page catalogue with four tabs and
// plants a known set of points whose tags place them in groups. A read counts the list items in
// the reply and copies that many entries from the shared web_rows array, which the tests compare
// with expected rows. Two tests skip the server and call the list and title builders directly. The
// expected addresses and order come from the planted points, so planting has to precede building
// the expectations.
constexpr int TAB_RO = 0, TAB_SI = 1, TAB_OI = 2, TAB_VO = 3;
constexpr uint32_t ACCESS = 32;

// The page points at these tabs, the catalogue at the page list, and the server is handed the
// catalogue's address. They therefore live at file scope, where they outlast SetUp, and are
// assigned anew for each test so that nothing carries over.
TAB_DEF ro_tab, si_tab, oi_tab, vo_tab;
PAGE_DEF page;
const PAGE_DEF* pages[1];
const ITEM_PUT_FN puts[] = {Put_field_value_plain};
WEB_CATALOGUE catalogue;

// Clears the whole field first, so a shorter tag leaves no tail of a longer one. The text may have
// at most 16 characters, which keeps a zero at the end: "EM00 KW" fills 7 bytes and leaves 10
// zeros.
void Tag(char (&field)[17], const char* text)
{
    std::memset(field, 0, sizeof field);
    std::memcpy(field, text, std::strlen(text));
}

// Turns a stored address into the text expected in a row or title. The tests compute it because
// planting chooses the address, so no literal could be written down.
std::string Address_text(int32_t address)
{
    BDPT_REC rec;
    Bdpt_decode_addr(&rec, Bdpt_kind_from_number(255), address);
    Bdpt_to_text(&rec);
    return rec.text;
}

// One expected row: the columns a builder sets.
struct ROW {
    std::string label;   // as shown, indent included
    std::string value;
    // True when the row's callback is Put_field_value_plain; a null or different callback counts
    // as false.
    bool put;
    uint8_t kind;
    uint16_t pnum;
    // DB_IDX_POINT on rows that show a point parameter; on a Setup/Alarms row the point's
    // boot_digi_dim1 value.
    uint16_t index1;
    // The point number, except on a Setup/Alarms row, where it is the point's place in the list,
    // counted from 1.
    uint16_t index2;
    // A number, not a flag: 4 for misc points, 3 for the rack relay, 2 for the meter sensor, 1 for
    // outputs and 0 on Setup/Alarms.
    uint8_t editable;
    // Set on name and address rows and differing by kind: relays 5, sensors 7, inputs 3, outputs
    // 9. Type rows have 0.
    uint8_t refresh;
    // The number behind the shown text, such as the address or type. Name rows have 0, and a
    // relay's Setup/Alarms row repeats its type.
    int32_t ival;
    int32_t min;
    int32_t max;
    uint8_t indent;
    uint8_t unit;
};

class PointConfig : public WebWorld {
protected:
    // Point numbers count from 1, so they go to the Db_ calls unchanged and to the pv accessors
    // less one.
    int32_t relay_misc = 0, relay_spare = 0, relay_rack = 0, input_misc = 0, sensor_meter = 0, sensor_misc = 0,
            step_out = 0, volt_out = 0;

    void SetUp() override
    {
        WebWorld::SetUp();
        ro_tab = TAB_DEF{558, 0, 1, 0, nullptr, nullptr, 0, nullptr, nullptr, 0, 40};
        si_tab = TAB_DEF{559, 0, 1, 0, nullptr, nullptr, 0, nullptr, nullptr, 0, 40};
        oi_tab = TAB_DEF{560, 0, 1, 0, nullptr, nullptr, 0, nullptr, nullptr, 0, 40};
        vo_tab = TAB_DEF{561, 0, 1, 0, nullptr, nullptr, 0, nullptr, nullptr, 0, 40};
        // A tab's place in this list is the index sent in the request, so the order must match
        // TAB_RO to TAB_VO.
        page = PAGE_DEF{4, {&ro_tab, &si_tab, &oi_tab, &vo_tab}, {}, {FPH_Type, FPH_Type, FPH_Type, FPH_Type}, {}};
        pages[0] = &page;
        catalogue = WEB_CATALOGUE{};
        catalogue.pages = pages;
        catalogue.page_count = 1;
        catalogue.puts = puts;
        catalogue.put_count = 1;
        Web_set_catalogue(&catalogue);
        // A fatal failure here makes gtest skip the test body, though TearDown still runs.
        ASSERT_TRUE(Xml_kr_alloc_buffers());

        relay_misc = Plant_point(mis_ro, 1);
        ASSERT_GT(relay_misc, 0);
        Point(BDPT_KIND_RO, relay_misc, "MS FAN", "Misc Fan", digi_value_type, 14);
        relay_spare = Plant_free_point(BDPT_KIND_RO);
        // Address 0 overwrites the planted one, giving a point that exists and is listed but has
        // no address.
        Db_putval(0, dbsy_digi_ro_bdpt_num, DB_IDX_POINT, relay_spare);
        Point(BDPT_KIND_RO, relay_spare, "MS SPARE", "Spare", digi_value_type, 13);
        relay_rack = Plant_free_point(BDPT_KIND_RO);
        // The tag prefix places a point in its group: this relay is expected under selector 1,
        // while the "MS" relays belong to the misc group.
        Point(BDPT_KIND_RO, relay_rack, "RK00 COMP", "Comp 1", digi_value_type, 13);
        input_misc = Plant_free_point(BDPT_KIND_OI);
        Point(BDPT_KIND_OI, input_misc, "MS DOOR", "Door", digi_value_type, 12);
        sensor_meter = Plant_free_point(BDPT_KIND_SI);
        Point(BDPT_KIND_SI, sensor_meter, "EM00 KW", "Meter kW", anlg_value_type, 1);
        sensor_misc = Plant_free_point(BDPT_KIND_SI);
        Point(BDPT_KIND_SI, sensor_misc, "MS TEMP", "Room", anlg_value_type, 1);
        step_out = Plant_free_point(BDPT_KIND_VO);
        Point(BDPT_KIND_VO, step_out, "MS VALVE", "Valve", anlg_value_type, 94);
        volt_out = Plant_free_point(BDPT_KIND_VO);
        Point(BDPT_KIND_VO, volt_out, "MS DAMPER", "Damper", anlg_value_type, 91);
        const uint16_t stepper[] = {anlg_max_steps, anlg_step_rate, anlg_step_hysteresis, anlg_step_overdrive,
                                    anlg_step_man_failsafe, anlg_step_phase_current, anlg_step_hold_current};
        // Gives the settings the distinct values 10 to 16 in array order, so two swapped rows
        // would show. Step hysteresis, third in the array, gets 12.
        for (int i = 0; i < 7; ++i)
            Db_putval(10 + i, stepper[i], DB_IDX_POINT, step_out);
    }
    void TearDown() override
    {
        // Detaches the server from this file's catalogue before the base fixture is torn down.
        Web_set_catalogue(nullptr);
        WebWorld::TearDown();
    }
    // Writes a point's tag, name and type. The caller passes the type parameter that fits the
    // kind, digi_value_type for relays and inputs and anlg_value_type for the rest.
    static void Point(BDPT_KIND kind, int32_t p, const char* tag, const char* name, int32_t type_pnum, int32_t type)
    {
        // The accessors count from 0, so point 1 is entry 0. The default branch serves variable
        // outputs.
        switch (kind) {
        case BDPT_KIND_RO: Tag(pv::dbsy_digi_ro_bdpt_tag(p - 1), tag); break;
        case BDPT_KIND_OI: Tag(pv::dbsy_digi_oi_bdpt_tag(p - 1), tag); break;
        case BDPT_KIND_SI: Tag(pv::dbsy_anlg_si_bdpt_tag(p - 1), tag); break;
        default: Tag(pv::dbsy_anlg_vo_bdpt_tag(p - 1), tag); break;
        }
        const bool digital = kind == BDPT_KIND_RO || kind == BDPT_KIND_OI;
        Db_puts(name, digital ? digi_name : anlg_name, DB_IDX_POINT, p);
        Db_putval(type, type_pnum, DB_IDX_POINT, p);
    }
    static int32_t Address(int32_t pnum, int32_t p) { return Db_getval(pnum, DB_IDX_POINT, p); }

    // The rows of one tab as read_list builds them for the group selector.
    static std::vector<FIELD_CTX> Read(int tab, int selector)
    {
        // The selector travels as configuretype and the tab as index. The reply supplies just the
        // row count; the fields themselves are taken from web_rows.
        const std::string body = Ask("<cmd compress=\"0\" action=\"read_list\" tableaddress=\"1\" index=\"" + std::to_string(tab) +
                                     "\" configuretype=\"" + std::to_string(selector) + "\"/>");
        int n = 0;
        // The blank after the tag name keeps longer element names that begin the same way out of
        // the count.
        for (size_t at = body.find("<listitem "); at != std::string::npos; at = body.find("<listitem ", at + 1))
            ++n;
        // EXPECT, because gtest's ASSERT macros can't be used in a function that returns a value.
        // With no items the result is an empty vector.
        EXPECT_GT(n, 0) << body.substr(0, 600);
        // Returns a copy, so a test can keep these rows while a later read fills web_rows again.
        return std::vector<FIELD_CTX>(web_rows, web_rows + n);
    }
    static void Expect_rows(const std::vector<FIELD_CTX>& got, const std::vector<ROW>& want, const char* what)
    {
        // Stops before got is indexed past its end. A failed ASSERT leaves this helper alone; the
        // calling test carries on.
        ASSERT_EQ(got.size(), want.size()) << what;
        for (size_t i = 0; i < want.size(); ++i) {
            const FIELD_CTX& g = got[i];
            const ROW& w = want[i];
            SCOPED_TRACE(std::string(what) + " row " + std::to_string(i));
            EXPECT_EQ(g.label_text, w.label);
            EXPECT_EQ(g.value_text, w.value);
            EXPECT_EQ(g.put == Put_field_value_plain, w.put);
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
            EXPECT_EQ(g.unit_code, w.unit);
            // Held as one constant instead of a ROW column, since the compared rows share the
            // value.
            EXPECT_EQ(g.access, ACCESS);
        }
    }
};

// The two leading blanks are part of the label text, and the rows that use them also carry indent
// 1.
const std::string ADDRESS = "  Address", TYPE = "  Type";
constexpr uint16_t PT = DB_IDX_POINT;
}  // namespace

TEST_F(PointConfig, RelaysOfTheMiscGroupAndOfARack)
{
    // Brace initialisation of a ROW rejects narrowing a runtime int32_t to uint16_t, hence the
    // explicit cast.
    const auto r = [](int32_t p) { return static_cast<uint16_t>(p); };
    const int32_t a = Address(dbsy_digi_ro_bdpt_num, relay_misc);
    // Each relay takes a block of four rows: entries 0 to 3 are the fan, 4 to 7 the spare.
    const std::vector<ROW> misc = {
        {"Misc Fan", "Misc Fan", true, DKIND_TEXT, digi_name, PT, r(relay_misc), 4, 5, 0, 0, 0, 0, 0},
        {ADDRESS, Address_text(a), true, DKIND_POINT, dbsy_digi_ro_bdpt_num, PT, r(relay_misc), 4, 5, a, 0, 65096, 1, 0},
        {TYPE, "N-Closed", true, DKIND_LIST, digi_value_type, PT, r(relay_misc), 4, 0, 14, 13, 14, 1, 0},
        {"  Setup/Alarms", "", false, DKIND_INTEGER, mis_ro_count,
         static_cast<uint16_t>(Db_getval(boot_digi_dim1, relay_misc)), 1, 0, 0, 14, 0, 0, 1, 0},
        // The point assigned no address reads as no point at all.
        {"Spare", "Spare", true, DKIND_TEXT, digi_name, PT, r(relay_spare), 4, 5, 0, 0, 0, 0, 0},
        {ADDRESS, "00-0.0", true, DKIND_POINT, dbsy_digi_ro_bdpt_num, PT, r(relay_spare), 4, 5, 0, 0, 65096, 1, 0},
        {TYPE, "N-Open", true, DKIND_LIST, digi_value_type, PT, r(relay_spare), 4, 0, 13, 13, 14, 1, 0},
        {"  Setup/Alarms", "", false, DKIND_INTEGER, mis_ro_count,
         static_cast<uint16_t>(Db_getval(boot_digi_dim1, relay_spare)), 2, 0, 0, 13, 0, 0, 1, 0},
    };
    // The list runs by point number.
    std::vector<ROW> want = misc;
    // Planting decides which relay has the lower number, so the blocks change places when the
    // spare comes first.
    if (relay_spare < relay_misc)
        want = {misc[4], misc[5], misc[6], misc[7], misc[0], misc[1], misc[2], misc[3]};
    want[3].index2 = want[7].index2 = 0;
    // Setup/Alarms numbers follow the place in the list and not the relay. After a swap, row 3
    // came from misc[7] with 2 and has to become 1.
    want[3].index2 = 1;
    want[7].index2 = 2;
    std::vector<FIELD_CTX> got = Read(TAB_RO, IOGROUP_MISC);
    Expect_rows(got, want, "misc relays");
    // The title: name, address and type, two blanks apart.
    const std::vector<FIELD_CTX> mine = relay_spare < relay_misc ? std::vector<FIELD_CTX>(got.begin() + 4, got.end())
                                                                 : got;
    // The fan's block starts at row 4 when the spare is listed first, so mine begins there. Its
    // name, address and type rows share one title.
    EXPECT_EQ(std::string(mine[0].msg_title), "Misc Fan  " + Address_text(a) + "  N-Closed");
    EXPECT_EQ(std::string(mine[1].msg_title), mine[0].msg_title);
    EXPECT_EQ(std::string(mine[2].msg_title), mine[0].msg_title);

    // A rack group: three rows, no Setup/Alarms.
    const int32_t b = Address(dbsy_digi_ro_bdpt_num, relay_rack);
    Expect_rows(Read(TAB_RO, 1), {
        {"Comp 1", "Comp 1", true, DKIND_TEXT, digi_name, PT, r(relay_rack), 3, 5, 0, 0, 0, 0, 0},
        {ADDRESS, Address_text(b), true, DKIND_POINT, dbsy_digi_ro_bdpt_num, PT, r(relay_rack), 3, 5, b, 0, 65096, 1, 0},
        {TYPE, "N-Open", true, DKIND_LIST, digi_value_type, PT, r(relay_rack), 3, 0, 13, 13, 14, 1, 0},
    }, "rack relays");
}

TEST_F(PointConfig, SensorsInputsAndOutputs)
{
    const auto r = [](int32_t p) { return static_cast<uint16_t>(p); };
    // Looked up in the sensor list for type 1, the type SetUp gave both sensors, so the test
    // doesn't depend on the wording.
    const std::string sensor_type = List_entry_text(LIS_ANALOG_SENSOR, 1);
    // A meter group's sensor has no type row.
    const int32_t m = Address(dbsy_anlg_si_bdpt_num, sensor_meter);
    Expect_rows(Read(TAB_SI, IOGROUP_METER), {
        {"Meter kW", "Meter kW", true, DKIND_TEXT, anlg_name, PT, r(sensor_meter), 2, 7, 0, 0, 0, 0, 0},
        {ADDRESS, Address_text(m), true, DKIND_POINT, dbsy_anlg_si_bdpt_num, PT, r(sensor_meter), 2, 7, m, 0, 65096, 1, 0},
    }, "meter sensors");
    // In the misc group: name, address, type and Setup/Alarms.
    const std::vector<FIELD_CTX> misc = Read(TAB_SI, IOGROUP_MISC);
    // The checks below index up to row 3, so a wrong count has to end the test here.
    ASSERT_EQ(misc.size(), 4u);
    EXPECT_EQ(std::string(misc[2].value_text), sensor_type);
    EXPECT_EQ(misc[2].pnum, anlg_value_type);
    EXPECT_EQ(misc[2].domain, LIS_ANALOG_SENSOR);
    for (const FIELD_CTX& f : misc)
        EXPECT_EQ(f.editable, f.put ? 4 : 0);
    EXPECT_EQ(misc[3].pnum, mis_si_count);
    EXPECT_EQ(misc[3].index2, 1);
    EXPECT_EQ(misc[2].min, 1);
    EXPECT_EQ(misc[2].max, 73);
    // A sensor type past the fixed ones reads as the user's conversion.
    Db_puts("Brine", mis_conv_name, 2);
    // Type 65 has to show conversion name 2, an offset of 63, and the same name must appear in the
    // title.
    Db_putval(65, anlg_value_type, DB_IDX_POINT, sensor_misc);
    const std::vector<FIELD_CTX> converted = Read(TAB_SI, IOGROUP_MISC);
    ASSERT_EQ(converted.size(), 4u);
    EXPECT_STREQ(converted[2].value_text, "Brine");
    EXPECT_EQ(converted[2].ival, 65);
    EXPECT_EQ(std::string(converted[0].msg_title), "Room  " + Address_text(Address(dbsy_anlg_si_bdpt_num, sensor_misc)) + "  Brine");

    // On/off inputs refresh every 3.
    const int32_t d = Address(dbsy_digi_oi_bdpt_num, input_misc);
    const std::vector<FIELD_CTX> inputs = Read(TAB_OI, IOGROUP_MISC);
    // Compares the name, address and type rows; the slice keeps whatever follows them out of the
    // size check.
    Expect_rows({inputs.begin(), inputs.begin() + 3}, {
        {"Door", "Door", true, DKIND_TEXT, digi_name, PT, r(input_misc), 4, 3, 0, 0, 0, 0, 0},
        {ADDRESS, Address_text(d), true, DKIND_POINT, dbsy_digi_oi_bdpt_num, PT, r(input_misc), 4, 3, d, 0, 65096, 1, 0},
        {TYPE, "No Voltage", true, DKIND_LIST, digi_value_type, PT, r(input_misc), 4, 0, 12, 11, 15, 1, 0},
    }, "inputs");
    EXPECT_EQ(std::string(inputs[0].msg_title), "Door  " + Address_text(d) + "  No Voltage");

    // Every output: the stepper gets its seven settings, the 0-10 V output none; no titles.
    const int32_t s = Address(dbsy_anlg_vo_bdpt_num, step_out), v = Address(dbsy_anlg_vo_bdpt_num, volt_out);
    // Ten rows: name, address, type and the seven settings with the values 10 to 16 planted in
    // SetUp. Type 94 is the top of the 91 to 94 range and reads "Max Steps".
    const std::vector<ROW> stepper = {
        {"Valve", "Valve", true, DKIND_TEXT, anlg_name, PT, r(step_out), 1, 9, 0, 0, 0, 0, 0},
        {ADDRESS, Address_text(s), true, DKIND_POINT, dbsy_anlg_vo_bdpt_num, PT, r(step_out), 1, 9, s, 0, 65096, 1, 0},
        {TYPE, "Max Steps", true, DKIND_LIST, anlg_value_type, PT, r(step_out), 1, 0, 94, 91, 94, 1, 0},
        {"  Max Steps", "10", true, DKIND_INTEGER, anlg_max_steps, PT, r(step_out), 1, 0, 10, 0, 65096, 1, 0},
        {"  Rate (steps/second)", "11", true, DKIND_INTEGER, anlg_step_rate, PT, r(step_out), 1, 0, 11, 0, 65096, 1, 0},
        {"  Step hysteresis", "12", true, DKIND_INTEGER, anlg_step_hysteresis, PT, r(step_out), 1, 0, 12, 0, 65096, 1, 0},
        {"  Overdrive at init", "13", true, DKIND_INTEGER, anlg_step_overdrive, PT, r(step_out), 1, 0, 13, 0, 65096, 1, 5},
        {"  Manual failsafe", "14", true, DKIND_INTEGER, anlg_step_man_failsafe, PT, r(step_out), 1, 0, 14, 0, 65096, 1, 5},
        {"  Max phase current (milliamps)", "15", true, DKIND_INTEGER, anlg_step_phase_current, PT, r(step_out), 1, 0,
         15, 0, 65096, 1, 0},
        {"  Max holding current", "16", true, DKIND_INTEGER, anlg_step_hold_current, PT, r(step_out), 1, 0, 16, 0,
         65096, 1, 5},
    };
    const std::vector<ROW> volts = {
        {"Damper", "Damper", true, DKIND_TEXT, anlg_name, PT, r(volt_out), 1, 9, 0, 0, 0, 0, 0},
        {ADDRESS, Address_text(v), true, DKIND_POINT, dbsy_anlg_vo_bdpt_num, PT, r(volt_out), 1, 9, v, 0, 65096, 1, 0},
        {TYPE, "0-10 Volts", true, DKIND_LIST, anlg_value_type, PT, r(volt_out), 1, 0, 91, 91, 94, 1, 0},
    };
    // The output with the lower point number comes first. want is a copy because the other block
    // is appended to it, making 13 rows.
    std::vector<ROW> want = step_out < volt_out ? stepper : volts;
    const std::vector<ROW>& second = step_out < volt_out ? volts : stepper;
    want.insert(want.end(), second.begin(), second.end());
    const std::vector<FIELD_CTX> outputs = Read(TAB_VO, 14);
    Expect_rows(outputs, want, "outputs");
    for (const FIELD_CTX& f : outputs)
        EXPECT_STREQ(f.msg_title, "");
}

TEST_F(PointConfig, EmptyGroupsAndTheRowLimit)
{
    // Selectors without a group, and a group without points, show the placeholder.
    for (int selector : {0, 3, 8, 11, 13, 18, 20, 255, -1}) {
        // The placeholder is a single row with a null callback and parameter 0, so an empty result
        // still yields one list item.
        const std::vector<FIELD_CTX> rows = Read(TAB_RO, selector);
        ASSERT_EQ(rows.size(), 1u) << selector;
        EXPECT_EQ(rows[0].put, nullptr) << selector;
        EXPECT_EQ(rows[0].pnum, 0) << selector;
    }
    EXPECT_EQ(Read(TAB_OI, 10).size(), 1u);
    // 120 relays of the misc group: whole blocks of four up to the limit, 400 rows.
    for (int i = 0; i < 120; ++i) {
        const int32_t p = Plant_free_point(BDPT_KIND_RO);
        ASSERT_GT(p, 0);
        Tag(pv::dbsy_digi_ro_bdpt_tag(p - 1), "MS MORE");
    }
    Db_putval(1, dbsy_bp_sort);
    // Read back instead of assumed to be 1, so the later comparison holds for whatever value the
    // database kept.
    const int32_t sort = Db_getval(dbsy_bp_sort);
    const std::vector<FIELD_CTX> rows = Read(TAB_RO, IOGROUP_MISC);
    ASSERT_EQ(rows.size(), 400u);
    // Row 396 opens the hundredth block, as 99 blocks of four precede it, and row 399 closes it
    // with place number 100.
    EXPECT_EQ(rows[396].pnum, digi_name);
    EXPECT_EQ(rows[399].pnum, mis_ro_count);
    EXPECT_EQ(rows[399].index2, 100);
    // A page view leaves the stored point order alone.
    EXPECT_EQ(Db_getval(dbsy_bp_sort), sort);
}

TEST_F(PointConfig, GroupListsByPointNumber)
{
    // Whatever the stored sort, the list ascends; the setting is not written.
    Db_putval(1, dbsy_bp_sort);
    const int32_t before = Db_getval(dbsy_bp_sort);
    DIMS_VECTOR sel{};
    sel[DK_KRCFG] = IOGROUP_MISC;
    uint8_t list[PTLIST_SIZE];
    Dyn_point_list_by_group(list, BDPT_KIND_RO, &sel);
    // Entry 0 is the count and the point numbers follow from entry 1. The fan and the spare make
    // 2; the rack relay is left out by its tag.
    ASSERT_EQ(list[0], 2);
    EXPECT_LT(list[1], list[2]);
    EXPECT_EQ(Db_getval(dbsy_bp_sort), before);
    // The lighting group's sensors: the zone's, then the "SF" sensors, each run ascending.
    const int32_t zone = Plant_free_point(BDPT_KIND_SI), sf = Plant_free_point(BDPT_KIND_SI);
    Tag(pv::dbsy_anlg_si_bdpt_tag(zone - 1), "LZ02 LUX");
    Tag(pv::dbsy_anlg_si_bdpt_tag(sf - 1), "SF PHOTO");
    sel[DK_KRCFG] = IOGROUP_LIGHTING;
    // Zone 2 matches the sensor tagged "LZ02".
    sel[DK_LZ] = 2;
    Dyn_point_list_by_group(list, BDPT_KIND_SI, &sel);
    ASSERT_EQ(list[0], 2);
    EXPECT_EQ(list[1], zone);
    EXPECT_EQ(list[2], sf);
    // No sensor is tagged for zone 3, so the "SF" sensor remains alone: it is listed whichever
    // zone is chosen.
    sel[DK_LZ] = 3;
    Dyn_point_list_by_group(list, BDPT_KIND_SI, &sel);
    ASSERT_EQ(list[0], 1);
    EXPECT_EQ(list[1], sf);
}

TEST_F(PointConfig, AddressTextsAndTitles)
{
    char text[MSG_TITLE_SIZE];
    // Point number 0 stands for no point. Relays and sensors then show a starred address pattern,
    // the other two kinds a star after two blanks.
    const struct {
        BDPT_KIND kind;
        int32_t point;
        const char* want;
    } stars[] = {{BDPT_KIND_RO, 0, "**-*.*"}, {BDPT_KIND_SI, 0, "**-*.*"}, {BDPT_KIND_EM, 0, "  *"},
                 {BDPT_KIND_GN, 0, "  *"}};
    for (const auto& c : stars) {
        Point_address_or_star(text, c.kind, c.point);
        EXPECT_STREQ(text, c.want) << c.kind;
    }
    // An existing point whose address is 0 prints zeros, not stars, so the two cases stay
    // distinguishable.
    Point_address_or_star(text, BDPT_KIND_RO, relay_spare);
    EXPECT_STREQ(text, "00-0.0");
    // The first parameter tells the builder the kind of point. digi_name isn't a point-number
    // parameter, so the error text comes back instead of a title.
    Point_config_title(text, digi_name, boot_digi_pnum, LIS_RELAY, relay_misc, nullptr);
    EXPECT_STREQ(text, "err nodetype");
    Point_config_title(text, dbsy_digi_ro_bdpt_num, boot_digi_pnum, LIS_RELAY, relay_spare, nullptr);
    EXPECT_STREQ(text, "Spare  00-0.0  N-Open");
    // A title cut to its field never overruns it.
    Db_puts("A very long relay name!", digi_name, DB_IDX_POINT, relay_spare);
    Point_config_title(text, dbsy_digi_ro_bdpt_num, boot_digi_pnum, LIS_RELAY, relay_spare, nullptr);
    EXPECT_LT(std::strlen(text), MSG_TITLE_SIZE);
}
