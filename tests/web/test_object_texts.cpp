// The object texts: the shared formatting rules byte for byte, the bounds every builder keeps, and
// read_kr_device_value through the loopback server for the plant objects of each status type.
#include "control/hvac/hvac_status.h"
#include "control/lite/lite_task.h"
#include "kernel/ktimer.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "http/xmltext.h"
#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "tests/support/circuit_plant.h"
#include "tests/web/device_world.h"
#include "tests/web/selection_steps.h"
#include "web/engine/object_kinds.h"
#include "web/engine/page.h"
#include "web/engine/page_requests.h"
#include "web/common/object_texts.h"
#include "http/xmlkey.h"
#include "web/hvac/requests.h"
#include "db/dbunits.h"

#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>
#include <vector>
#include <utility>

// The HVAC task's steps (control/hvac/hvac_task.h, whose names this suite's web headers share).
void Hvac_init_units();
void Hvac_unit_pass();
extern int32_t hvac_timer_id;

namespace {

// The HVAC task's start and its passes up to its first pass over unit 1: the status it shows is
// then one the task has worked out, not the default a new unit holds.
void Hvac_pass_over_unit_1()
{
    // The unit is one of the plant's, as its set-up makes it.
    if (pv::hvac_num_of_ahu() < 1)
        pv::hvac_num_of_ahu() = 1;
    pv::hvac_ahu_exists(0) = 1;
    Hvac_init_units();
    for (int32_t tick = 0; tick <= pv::syst_hvac_algo_interval() && !Hvac_status_known(1); ++tick)
        Hvac_unit_pass();
    ASSERT_TRUE(Hvac_status_known(1));
    if (hvac_timer_id >= 0)
        Timer_delete(hvac_timer_id);
}
constexpr int32_t TEXT = 80;
constexpr int32_t AUDIT_LABEL_SIZE = 120;   // the write handler's label buffer
constexpr int32_t UNITS_PSI = 1, UNITS_DEGF = 3, UNITS_DEGC = 4;
constexpr ALARM_DEF_NUM SENSOR_HIGH = ALARM_DEF_HI_SENSOR_VALUE;   // an alarm definition of an analog point
constexpr int32_t ZONE_STATUS_MANAGER = 7;

std::string Utf8(const char* text)
{
    char buffer[XML_TEXT_SIZE];
    std::snprintf(buffer, sizeof buffer, "%s", text);
    Xml_text_to_utf8(buffer);
    return buffer;
}

// One active alarm on point `point` of kind `kind`, as the alarm log holds it.
void Raise_alarm(BDPT_KIND kind, int32_t point)
{
    pv::alog_count() = 1;
    pv::raw::acfg_node_type(0) = kind;
    pv::raw::acfg_bpindex(0) = static_cast<uint8_t>(point);
    pv::raw::acfg_enable(0) = 2;
    pv::raw::acfg_lookup(0) = SENSOR_HIGH;
    pv::raw::alog_lookup(0) = SENSOR_HIGH;
    pv::raw::alog_config_index(0) = 0;
    pv::raw::alog_status(0) = 1;
}

// A rack of one suction group with one circuit; the group's number.
int32_t One_circuit_rack()
{
    Db_putval(1, refr_num_of_sctn_grps_per_rack, 1);
    const int32_t sg = pv::refr_sctn_grp_index(0, 0);
    Db_putval(1, rfct_num_of_circuits, sg);
    return sg;
}

// The request context selects an object through the program's page catalogue.
class ObjectTexts : public WebDevices {
protected:
    void SetUp() override
    {
        WebDevices::SetUp();
        Install_page_catalogue();
    }
    void TearDown() override
    {
        Web_set_catalogue(nullptr);
        WebDevices::TearDown();
    }
};
}  // namespace

TEST_F(ObjectTexts, TrimTrailingZerosKeepsOneDigit)
{
    const struct {
        const char* in;
        const char* want;
    } cases[] = {{"12.50", "12.5"}, {"12.00", "12.0"}, {"3.000", "3.0"}, {"12", "12"}, {"100", "100"}, {"0.0", "0.0"},
                 {"-1.250", "-1.25"}};
    for (const auto& c : cases) {
        char source[16], out[TEXT];
        std::snprintf(source, sizeof source, "%s", c.in);
        EXPECT_STREQ(Trim_trailing_zeros(out, sizeof out, source), c.want) << c.in;
        EXPECT_STREQ(source, c.want) << "changed in place";
    }
}

TEST_F(ObjectTexts, RelayDelayAndPointReferenceTexts)
{
    char out[TEXT];
    const int32_t relay = Io_point(Bdpt_kind_number(BDPT_KIND_RO), "Fan", mis_ro, 1, 0);
    pv::mis_ro(0) = static_cast<uint8_t>(relay);
    const int32_t now = Db_getval(syst_current_tot_sec);
    const struct {
        int32_t left;
        std::string want;
    } delays[] = {{150, std::string(" 3 ") + Phrase_text(FPH_minutes)},
                  {1, std::string(" 1 ") + Phrase_text(FPH_second)},
                  {99, std::string("99 ") + Phrase_text(FPH_seconds)},
                  {0, ""},
                  {-5, ""}};
    for (const auto& d : delays) {
        Db_putval(now + d.left, mis_ro_end_of_delay, 1);
        EXPECT_EQ(Relay_delay_text(out, sizeof out, 1), d.want) << d.left;
        EXPECT_EQ(Relay_delay_text(out, sizeof out, 0), d.want) << "relay 0 counts as 1";
    }
    Db_putval(now + 150, mis_ro_end_of_delay, 1);
    Db_putval(2, digi_override_status, DB_IDX_POINT, relay);
    EXPECT_STREQ(Relay_delay_text(out, sizeof out, 1), "") << "in override";
    EXPECT_STREQ(Relay_delay_text(out, sizeof out, 65), "");

    // A pressure sensor at 45.2 psi, a ppm sensor at 4.5, no reference.
    Db_putval(UNITS_PSI, syst_mmiunits_pres);
    Db_putval(UNITS_DEGF, syst_mmiunits_temp);
    const int32_t psi = Io_point(Bdpt_kind_number(BDPT_KIND_SI), "Suction", mis_si, 1, 0);
    Db_putval(1, anlg_value_type, DB_IDX_POINT, psi);
    Db_putfval(45.2f, anlg_current_value, DB_IDX_POINT, psi);
    uint8_t row = 0;
    const int32_t unit = Db_get_units(&row, anlg_current_value, DB_IDX_POINT, psi);
    pv::mis_si(0) = static_cast<uint8_t>(psi);
    const std::string want = std::string("45.2") + Phrase_text(List_entry_value(LIS_UNITS, unit));
    EXPECT_EQ(Point_ref_value_text(out, sizeof out, mis_si, 1), want);
    EXPECT_EQ(Point_ref_value_text(out, sizeof out, mis_si, 0), want) << "index 0 counts as 1";
    pv::mis_si(1) = static_cast<uint8_t>(0);
    EXPECT_STREQ(Point_ref_value_text(out, sizeof out, mis_si, 2), "");
    // The value type whose unit is ppm.
    int32_t ppm_type = 0;
    for (int32_t t = 1; t <= DBUNITS_PER_SITYP_COUNT && !ppm_type; ++t)
        if (dbunits_per_sityp[t - 1] == 6)
            ppm_type = t;
    ASSERT_NE(ppm_type, 0);
    Db_putval(ppm_type, anlg_value_type, DB_IDX_POINT, psi);
    Db_putfval(4.5f, anlg_current_value, DB_IDX_POINT, psi);
    EXPECT_EQ(Point_ref_value_text(out, sizeof out, mis_si, 1), std::string("45") + Phrase_text(FPH_ppm));
}

TEST_F(ObjectTexts, GnParmValueTextRefusesEveryIndexOutsideItsTable)
{
    char out[TEXT];
    GN_PARM_VALUE v{};
    const int32_t slot = CC_SLOT - 1;
    const int32_t count = device_slot[slot].parm_count;
    ASSERT_GT(count, 0);
    pv::raw::octl_generic_value(CC_POSITION - 1, CC_TEMP1 - 1) = 385;
    EXPECT_TRUE(Gn_parm_value_text(out, sizeof out, CC_POSITION, slot, CC_TEMP1 - 1, GN_VALUE_CURRENT, &v, false));
    EXPECT_STREQ(out, "38.5");
    EXPECT_EQ(v.kind, 7);
    EXPECT_EQ(v.raw, 385);
    EXPECT_FLOAT_EQ(v.fval, 38.5f);
    const struct {
        int32_t node, slot, parm;
    } bad[] = {{0, slot, 0}, {121, slot, 0}, {CC_POSITION, -1, 0}, {CC_POSITION, 10, 0}, {CC_POSITION, slot, -1},
               {CC_POSITION, slot, count}, {CC_POSITION, slot, DEVICE_PARM_COUNT}};
    for (const auto& b : bad) {
        v = GN_PARM_VALUE{1, 1, 1.0f, 1};
        EXPECT_FALSE(Gn_parm_value_text(out, sizeof out, b.node, b.slot, b.parm, GN_VALUE_CURRENT, &v, false))
            << b.node << " " << b.slot << " " << b.parm;
        EXPECT_STREQ(out, "Err");
        EXPECT_EQ(v.raw, 0);
        EXPECT_EQ(v.field_kind, 0x100);
    }
}

TEST_F(ObjectTexts, LineTextsKeepTheirColumns)
{
    char line[TEXT], name[TEXT], value[TEXT];
    const LINE_PARTS parts{name, value, sizeof name};
    // Leak detector readings round half away from zero.
    Db_putval(1, glob_leak_number_of_detectors);
    const int32_t leak = Io_point(Bdpt_kind_number(BDPT_KIND_SI), "Leak", glob_leak_detect, 1, 0);
    pv::glob_leak_detect(0) = static_cast<uint8_t>(leak);
    Db_puts("Machine room", glob_leak_name, 1);
    const struct {
        float v;
        const char* want;
    } readings[] = {{4.96f, "50"}, {-0.04f, "0"}, {0.05f, "1"}};
    for (const auto& r : readings) {
        Db_putfval(r.v, anlg_current_value, DB_IDX_POINT, leak);
        char out[TEXT];
        EXPECT_EQ(std::string(Leak_reading_text(out, sizeof out, 1, 0)), std::string(r.want) + Phrase_text(FPH_ppm));
    }
    // A name filling its field (15 characters): two blanks, the value in column 18.
    Db_puts("ABCDEFGHIJKLMNO", glob_leak_name, 1);
    EXPECT_EQ(Leak_line_text(line, sizeof line, 1, 0, parts), 1);
    EXPECT_EQ(std::string(line), std::string("ABCDEFGHIJKLMNO  ") + value);
    EXPECT_STREQ(name, "ABCDEFGHIJKLMNO");
    // A short name: the value starts in column 18.
    Db_puts("Leak", glob_leak_name, 1);
    Leak_line_text(line, sizeof line, 1, 0, parts);
    EXPECT_EQ(std::string(line).substr(0, 17), "Leak             ");

    // A breaker: 19 characters of name before the value, however short the numbers.
    Lighting_line_text(line, sizeof line, LITE_LINE_PANEL_BREAKER, 1, 1, 2, true, parts);
    EXPECT_EQ(std::strlen(name), 19u) << name;
    EXPECT_EQ(std::string(line), std::string(name) + value);
    EXPECT_STREQ(value, Phrase_text(FPH_Off));
    Lighting_line_text(line, sizeof line, LITE_LINE_PANEL_BREAKER, 1, 1, 2, false, parts);
    EXPECT_STREQ(value, Phrase_text(FPH_Offline));

    // An offline meter: OffLn in line and value, result 0; a generic meter shows "kW ".
    pv::emon_is_an_emon(0) = EMON_IS_AN_EMON_E_MON;
    pv::emon_addr(0) = static_cast<uint8_t>(PACK_POSITION);
    Db_putfval(12.5f, octl_emon_acc_kwh, DB_IDX_POINT, PACK_POSITION);
    EXPECT_EQ(Meter_line_text(line, sizeof line, 1, parts), 0);
    const std::string offln = Phrase_text(FPH_OffLn);
    EXPECT_EQ(std::string(value), offln + " 12.5 kWh");
    EXPECT_NE(std::string(line).find(offln + " 12.5 kWh"), std::string::npos) << line;
    pv::emon_is_an_emon(0) = EMON_IS_AN_EMON_GENERIC;
    pv::emgn_addr(0) = static_cast<uint8_t>(PACK_POSITION);
    pv::raw::octl_generic_value(PACK_POSITION - 1, 3) = 125;
    EXPECT_EQ(Meter_line_text(line, sizeof line, 1, parts), 1);
    EXPECT_STREQ(value, "12.5 kW ");
    // Bad numbers.
    EXPECT_EQ(Meter_line_text(line, sizeof line, 81, parts), 0);
    EXPECT_EQ(Meter_in_alarm(0), 1);
    EXPECT_EQ(Zone_in_alarm(31), 1);
    EXPECT_EQ(Point_parm_in_alarm(65, mis_ro), 1);
    EXPECT_EQ(Leak_in_alarm(0, 0), 1);
}

TEST_F(ObjectTexts, EveryTextStaysWithinItsCallersBuffer)
{
    // The longest names and pads: every builder is asked into a buffer of 12 bytes, guarded.
    Db_puts("ABCDEFGHIJKLMNOP", glob_leak_name, 1);
    Db_puts("ABCDEFGHIJKLMNOP", hvac_unit_name, 1);
    Db_puts("ABCDEFGHIJK", rfsg_edited_name, 1);
    constexpr size_t SMALL = 12;
    struct GUARDED {
        char text[SMALL];
        char guard[8];
    };
    auto check = [&](const char* what, auto&& build) {
        GUARDED g{};
        std::memset(g.guard, 0x5A, sizeof g.guard);
        build(g.text, SMALL);
        EXPECT_LT(std::strlen(g.text), SMALL) << what;
        for (char c : g.guard)
            EXPECT_EQ(c, 0x5A) << what;
    };
    const LINE_PARTS none{nullptr, nullptr, 0};
    check("leak line", [&](char* t, size_t n) { Leak_line_text(t, n, 1, 0, none); });
    check("breaker", [&](char* t, size_t n) { Lighting_line_text(t, n, LITE_LINE_PANEL_BREAKER, 1, 5, 42, true, none); });
    check("zone", [&](char* t, size_t n) { Lighting_line_text(t, n, LITE_LINE_ZONE, 1, 0, 0, true, none); });
    check("meter", [&](char* t, size_t n) { Meter_line_text(t, n, 1, none); });
    check("hvac", [&](char* t, size_t n) { Hvac_unit_name_text(t, n, 1); });
    check("label", [&](char* t, size_t n) { Suction_group_label_text(t, n, 1, 1); });
    check("rail", [&](char* t, size_t n) { Rail_dewpoint_line_text(t, n, none); });
}

TEST_F(ObjectTexts, SuctionGroupLabelKeepsBothLetters)
{
    Db_puts("Freezers", rfsg_edited_name, 1);
    Db_puts("B", refr_racks_id, 1);
    Db_putval(2, rfsg_sctn_grps_id, 1);
    char out[TEXT];
    EXPECT_STREQ(Suction_group_label_text(out, sizeof out, 1, 1), "Freezers BC");
    // Bounded by the caller: the name gives way, the letters remain.
    char small[8];
    EXPECT_STREQ(Suction_group_label_text(small, sizeof small, 1, 1), "Free BC");
    EXPECT_STREQ(Suction_group_label_text(out, sizeof out, 1, 6), "sg err");
    // A single-controller rack without an oil-type text is named Controllers.
    pv::refr_type_of_rack(0) = REFR_TYPE_OF_RACK_SINGLE;
    EXPECT_STREQ(Suction_group_label_text(out, sizeof out, 1, 1), Phrase_text(FPH_Controllers));
    EXPECT_STREQ(Suction_group_name_text(out, sizeof out, 1), Phrase_text(FPH_Controllers));
}

TEST_F(ObjectTexts, CondenserSetPointAddsOffsetsInStoredUnits)
{
    Db_putval(1, refr_num_of_sctn_grps_per_rack, 1);
    Db_putval(UNITS_DEGC, syst_mmiunits_temp);
    Db_putval(0, rfcd_cntl_sensor_type, 1);
    Db_putfval(95.0f, rfcd_target_temp, 1);   // 35.0 degrees C
    char out[TEXT];
    EXPECT_STREQ(Condenser_setpoint_text(out, sizeof out, 1), "35.0");
    // A 9 degrees F hot-gas offset is 5 K: 104 F = 40.0 C (not 35 + (9 - 32) / 1.8).
    Db_putval(1, rfcd_enable_hotgas_target, 1);
    Db_putfval(9.0f, rfcd_hotgas_target_offset_t, 1);
    const int32_t valve = Plant_point(rfct_defr_mast_hot_gas_vlv, 1);
    ASSERT_NE(valve, 0);
    Db_putval(1, digi_current_value, DB_IDX_POINT, valve);
    EXPECT_STREQ(Condenser_setpoint_text(out, sizeof out, 1), "40.0");
    // Heat reclaim on, outside warmer than the lockout: no offset; colder: the offset.
    Db_putval(0, digi_current_value, DB_IDX_POINT, valve);
    Db_putval(1, rfcd_enable_htrclm_target, 1);
    Db_putfval(18.0f, rfcd_htrclm_target_offset_t, 1);
    Db_putfval(50.0f, rfcd_htrclm_offset_amb_lock, 1);
    const int32_t reclaim = Plant_point(rfhr_outp, 1, 1);
    const int32_t outside = Plant_point(glob_outside_air_temp);
    ASSERT_NE(reclaim, 0);
    ASSERT_NE(outside, 0);
    Db_putval(1, digi_current_value, DB_IDX_POINT, reclaim);
    Db_putfval(70.0f, anlg_current_value, DB_IDX_POINT, outside);
    EXPECT_STREQ(Condenser_setpoint_text(out, sizeof out, 1), "35.0");
    Db_putfval(30.0f, anlg_current_value, DB_IDX_POINT, outside);
    EXPECT_STREQ(Condenser_setpoint_text(out, sizeof out, 1), "45.0");
    EXPECT_STREQ(Condenser_setpoint_text(out, sizeof out, 6), "rk err");
    Db_putval(3, rfcd_algo_status, 1);
    EXPECT_STREQ(Condenser_status_text(out, sizeof out, 1), Phrase_text(FPH_Increasing_Capacity));
}

TEST_F(ObjectTexts, HvacTargetFollowsTheRememberedMode)
{
    Db_putval(0, hvac_cntl_mthd, 1);
    Db_putval(2, hvcl_num_of_cool_stages, 1);
    Db_putfval(74.0f, hvcl_target, 1, 1);
    Db_putfval(68.0f, hvht_aux_target, 1, 1);
    char out[TEXT];
    Db_putval(9, hvac_status, 1);   // heating
    EXPECT_STREQ(Hvac_unit_target_text(out, sizeof out, 1), "68.0");
    Db_putval(4, hvac_status, 1);   // satisfied after heating
    EXPECT_STREQ(Hvac_unit_target_text(out, sizeof out, 1), "68.0");
    Object_texts_reset();           // a restart: nothing remembered
    EXPECT_STREQ(Hvac_unit_target_text(out, sizeof out, 1), "74.0");
    EXPECT_STREQ(Hvac_unit_target_text(out, sizeof out, 46), "ah err");
    EXPECT_EQ(Hvac_unit_in_alarm(46), 1);
}

// A unit the controller runs on its own I/O points has its texts whatever its kind (a new unit is
// a roof-top unit); a unit run by a node of another kind has none, and shows "err" and an alarm.
TEST_F(ObjectTexts, HvacUnitsRunOnTheControllersPointsHaveTheirTexts)
{
    constexpr int32_t AHU = 0, RTU = 1, RTC = 2, RI4 = 3, CT65 = 4, CARRIER = 6;
    constexpr int32_t SATISFIED = 4;
    struct CASE {
        int32_t method;
        bool own;
    } const cases[] = {{AHU, true}, {RTU, true}, {RI4, true}, {RTC, false}, {CT65, false}, {CARRIER, false}};
    char out[TEXT];
    Hvac_pass_over_unit_1();   // the statuses shown are ones the HVAC task has worked out
    for (const CASE& c : cases) {
        // The method's change actions set the unit up anew: its stages and values come after.
        Db_putval(c.method, hvac_cntl_mthd, 1);
        Db_putval(2, hvcl_num_of_cool_stages, 1);
        Db_putfval(74.0f, hvcl_target, 1, 1);
        Db_putfval(71.5f, hvac_calc_cool_temp, 1);
        Db_putval(SATISFIED, hvac_status, 1);
        const std::string where = "method " + std::to_string(c.method);
        EXPECT_STREQ(Hvac_unit_target_text(out, sizeof out, 1), c.own ? "74.0" : "err") << where;
        EXPECT_STREQ(Hvac_unit_value_text(out, sizeof out, 1), c.own ? "71.5" : "err") << where;
        EXPECT_STREQ(Hvac_unit_status_text(out, sizeof out, 1),
                     c.own ? List_entry_text(LIS_HVAC_STATUS, SATISFIED) : "err") << where;
        EXPECT_EQ(Hvac_unit_in_alarm(1), c.own ? 0 : 1) << where;
    }
}

TEST_F(ObjectTexts, SuctionGroupAlarmSeesTheLastCompressor)
{
    const int32_t sg = One_circuit_rack();
    Db_putval(3, rfcp_num_of_comp, sg);
    int32_t last = 0;
    for (int32_t cp = 1; cp <= 3; ++cp)
        last = Plant_point(rfcp_outp, sg, cp);
    ASSERT_NE(last, 0);
    EXPECT_EQ(Suction_group_in_alarm(sg), 0);
    Raise_alarm(BDPT_KIND_RO, last);
    EXPECT_EQ(Suction_group_in_alarm(sg), 1);
    char out[TEXT];
    EXPECT_STREQ(Suction_group_alarm_text(out, sizeof out, sg), Phrase_text(FPH_Yes));
}

TEST_F(ObjectTexts, CircuitDefrostStatesAndCaseNames)
{
    for (int32_t state = 0; state <= 9; ++state) {
        Db_putval(state, rfct_algo_status, 1, 1);
        EXPECT_EQ(Circuit_in_defrost(nullptr, 0, 0, 0, 0), state >= 2 && state <= 4 ? 1 : 0) << state;
    }
    EXPECT_EQ(Circuit_in_defrost(nullptr, 0, 5, 0, 0), 0);
    // The generic circuit of the case controller: its second case is named by the node and 'b'
    // (a device of several cases); a single-case device gives one trailing blank.
    pv::raw::rfgn_addr(CC_SG - 1, CC_CT - 1, 1) = static_cast<uint8_t>(CC_POSITION);
    Db_putval(6, rfct_type, CC_SG, CC_CT);
    pv::raw::octl_description(CC_POSITION - 1, 1)[0] = '\0';
    pv::raw::rfgn_addr(CC_SG - 1, CC_CT - 1, 0) = static_cast<uint8_t>(CC_POSITION);
    Db_puts("Dairy", octl_name, DB_IDX_POINT, CC_POSITION);
    char out[TEXT];
    EXPECT_STREQ(Circuit_name_text(out, sizeof out, 0, CC_SG, CC_CT, 2, 0), "Dairyb");
    Db_putval(0, octl_generic_category, CC_SLOT, 2);
    EXPECT_STREQ(Circuit_name_text(out, sizeof out, 0, CC_SG, CC_CT, 2, 0), "Dairy ");
    Db_puts("Dairy left", octl_description, DB_IDX_POINT, CC_POSITION, 2);
    EXPECT_STREQ(Circuit_name_text(out, sizeof out, 0, CC_SG, CC_CT, 2, 0), "Dairy left");
    Db_putval(5, rfct_type, CC_SG, CC_CT);
    EXPECT_STREQ(Circuit_name_text(out, sizeof out, 0, CC_SG, CC_CT, 2, 0), "err");
    EXPECT_EQ(Circuit_in_alarm(CC_SG, CC_CT, 2), 1);
}

// The audit label of a web change names the HVAC unit and the leak detector as their pages do,
// named, unnamed and out of range alike.
TEST_F(ObjectTexts, AuditLabelNamesUnitsAndLeakDetectorsAsTheirPages)
{
    XML_ARG args[XML_ARG_SLOTS] = {};
    auto label = [&](int32_t combo) {
        std::snprintf(args[Xml_keyword_code("combo")].text, sizeof args[0].text, "%d", static_cast<int>(combo));
        args[Xml_keyword_code("combo")].set = 1;
        char out[AUDIT_LABEL_SIZE];
        Audit_label_of_state(args, nullptr, out, sizeof out);
        return std::string(out);
    };
    constexpr int32_t COMBO_HVAC = 6, COMBO_LEAK = 13;
    char page[TEXT];
    Db_putval(1, glob_leak_number_of_detectors);
    for (int32_t unit : {1, 0}) {
        ASSERT_TRUE(Leave_selection_element(DK_AH, unit));
        for (const char* name : {"", "Bakery AHU"}) {
            if (unit)
                Db_puts(name, hvac_unit_name, unit);
            EXPECT_EQ(label(COMBO_HVAC), std::string(Hvac_unit_name_text(page, sizeof page, unit)) + " - ") << unit;
        }
    }
    EXPECT_EQ(label(COMBO_HVAC), "ah err - ");
    for (const char* name : {"", "Machine room"}) {
        ASSERT_TRUE(Leave_selection_element(DK_LEAK, 1));
        Db_puts(name, glob_leak_name, 1);
        EXPECT_EQ(label(COMBO_LEAK), std::string(name) + " - ");
        EXPECT_EQ(label(COMBO_LEAK), std::string(Leak_name_text(page, sizeof page, 1, 0)) + " - ");
    }
}

// An edit on object N's page is audited with object N's name as the page names it, then the tab
// it was made on: every kind the browser's menu opens, each with a neighbour named otherwise.
TEST_F(ObjectTexts, AuditLabelNamesEveryMenuObjectAndItsTab)
{
    constexpr int32_t N = 2, ZONE = 3, TAB = 1;
    // A page of several tabs, none of them the alarm routing page.
    const PAGE_DEF* page = nullptr;
    for (int32_t p = 0; p < web_catalogue->page_count && !page; ++p) {
        const PAGE_DEF* c = web_catalogue->pages[p];
        if (c && c != web_catalogue->by_name[3] && c->tab_count > TAB && c->tab_labels[TAB] != 0)
            page = c;
    }
    ASSERT_NE(page, nullptr);
    const std::string tab = Phrase_text(page->tab_labels[TAB]);

    pv::refr_num_of_racks() = 2;
    pv::refr_rack_exists(1) = 1;
    pv::lite_num_of_zones() = ZONE;
    // The zone's own name: the entry of the name list that names no fixture.
    int32_t user_def = 0;
    while (user_def < UINT8_MAX && List_entry_value(LIS_LIGHTING_ZONE, user_def) != FPH_User_Def_)
        ++user_def;
    for (int32_t z = 1; z <= ZONE; ++z) {
        ASSERT_EQ(Db_putval(user_def, lite_zone_name_type, z), DB_AOK);
        Db_puts(z == ZONE ? "Bakery" : "Aisle", lite_zone_edited_name, z);
    }
    Db_putval(N, glob_leak_number_of_detectors);
    Db_puts("Deli", glob_leak_name, 1);
    Db_puts("Machine room", glob_leak_name, N);
    Db_puts("Store AHU", hvac_unit_name, 1);
    Db_puts("Bakery AHU", hvac_unit_name, N);
    // The points of each kind, number N named.
    const struct {
        int32_t assign, name_pnum;
        const char* name;
    } points[] = {{mis_ro, digi_name, "Fan relay"},
                  {mis_oi, digi_name, "Door switch"},
                  {mis_si, anlg_name, "Suction probe"},
                  {mis_vo, anlg_name, "Valve output"}};
    for (const auto& pt : points) {
        Plant_point(pt.assign, 1);
        const int32_t point = Plant_point(pt.assign, N);
        ASSERT_NE(point, 0) << pt.name;
        Db_puts(pt.name, pt.name_pnum, DB_IDX_POINT, point);
    }
    char text[TEXT];
    using NAME_FN = std::string (*)(char* out);
    const struct {
        const char* kind;
        int32_t combo;
        std::vector<std::pair<int32_t, int32_t>> dims;   // selection element, object
        NAME_FN name;                                    // the name its page heading shows
    } cases[] = {
        {"rack", COMBO_RACK, {{DK_RK, N}}, [](char* o) { return std::string(Rack_name_text(o, TEXT, N)); }},
        {"condenser", COMBO_CONDENSER, {{DK_RK, N}},
         [](char* o) { return std::string(Condenser_name_text(o, TEXT, N)); }},
        {"group", COMBO_GROUP, {{DK_SG, N}}, [](char* o) { return std::string(Suction_group_name_text(o, TEXT, N)); }},
        {"circuit", COMBO_CIRCUIT, {{DK_SG, 1}, {DK_CT, N}},
         [](char* o) { return std::string(Circuit_object_name(o, TEXT, 1, N, 0)); }},
        {"drive", COMBO_DRIVE, {{DK_SG, 1}, {DK_RFDRV, 1}},
         [](char* o) { return std::string(Gn_drive_name_text(o, TEXT, 1, 1)); }},
        {"HVAC unit", COMBO_HVAC, {{DK_AH, N}}, [](char*) { return std::string("Bakery AHU"); }},
        {"lighting zone", COMBO_ZONE, {{DK_LZ, ZONE}}, [](char*) { return std::string("Bakery"); }},
        {"leak detector", COMBO_LEAK, {{DK_LEAK, N}}, [](char*) { return std::string("Machine room"); }},
        {"relay", COMBO_RELAY, {{DK_MISRO, N}}, [](char*) { return std::string("Fan relay"); }},
        {"input", COMBO_INPUT, {{DK_MISOI, N}}, [](char*) { return std::string("Door switch"); }},
        {"sensor", COMBO_SENSOR, {{DK_MISSI, N}}, [](char*) { return std::string("Suction probe"); }},
        {"output", COMBO_OUTPUT, {{DK_MISVO, N}}, [](char*) { return std::string("Valve output"); }},
    };
    XML_ARG args[XML_ARG_SLOTS] = {};
    const uint16_t combo_arg = Xml_keyword_code("combo"), index_arg = Xml_keyword_code("index");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        Web_selection_clear();
        for (const auto& [kind, value] : c.dims)
            ASSERT_TRUE(Leave_selection_element(kind, value));
        std::snprintf(args[combo_arg].text, sizeof args[0].text, "%d", static_cast<int>(c.combo));
        args[combo_arg].set = 1;
        std::snprintf(args[index_arg].text, sizeof args[0].text, "%d", static_cast<int>(TAB));
        args[index_arg].set = 1;
        char out[AUDIT_LABEL_SIZE];
        Audit_label_of_state(args, page, out, sizeof out);
        const std::string name = c.name(text);
        EXPECT_FALSE(name.empty());
        EXPECT_EQ(std::string(out), name + " - " + tab);
    }
    // A drive's page lists its node's parameter groups: an edit made under the first entry (the
    // summary of them all, no group of the node) is named by the tab it was made on.
    Web_selection_clear();
    ASSERT_TRUE(Leave_selection_element(DK_SG, 1));
    ASSERT_TRUE(Leave_selection_element(DK_RFDRV, 1));
    web_group_count = 2;
    std::snprintf(args[combo_arg].text, sizeof args[0].text, "%d", static_cast<int>(COMBO_DRIVE));
    {
        char out[AUDIT_LABEL_SIZE];
        Audit_label_of_state(args, page, out, sizeof out);
        EXPECT_EQ(std::string(out), std::string(Gn_drive_name_text(text, sizeof text, 1, 1)) + " - " + tab);
    }
    web_group_count = 0;
    // A zone beyond the plant's names none.
    Web_selection_clear();
    ASSERT_TRUE(Leave_selection_element(DK_LZ, 0));
    std::snprintf(args[combo_arg].text, sizeof args[0].text, "%d", static_cast<int>(COMBO_ZONE));
    char out[AUDIT_LABEL_SIZE];
    Audit_label_of_state(args, page, out, sizeof out);
    EXPECT_EQ(std::string(out), tab);
}

// ---- read_kr_device_value through the server ---------------------------------------------------

TEST_F(ObjectTexts, DeviceValueOfANativeCircuitInCelsius)
{
    const int32_t sg = One_circuit_rack();
    Db_putval(0, rfct_type, sg, 1);
    Db_putval(1, rfct_num_of_sensors_per_circ, sg, 1);
    const int32_t sensor = Plant_point(rfct_case_temp, sg, 1, 1);
    ASSERT_NE(sensor, 0);
    Db_puts("Dairy case", anlg_name, DB_IDX_POINT, sensor);
    Db_putfval(41.0f, anlg_current_value, DB_IDX_POINT, sensor);
    Db_putfval(32.0f, rfct_target_temp, sg, 1);
    Db_putval(1, rfct_algo_status, sg, 1);
    Db_putval(UNITS_DEGC, syst_mmiunits_temp);
    const std::string ask = "<cmd action=\"read_kr_device_value\" stype=\"5\" nodetype=\"255\" combo=\"4\" arg1=\"" +
                            std::to_string(sg) + "\" arg2=\"1\" arg3=\"1\"/>";
    const std::string body = Ask(ask);
    char units[TEXT];
    const std::string degc = Utf8(Temperature_units_text(units, sizeof units));
    // The line names the circuit as every reply does, not its case sensor.
    char circuit[TEXT];
    const std::string want = "<devicevalue name=\"" + Utf8(Circuit_object_name(circuit, sizeof circuit, sg, 1, 1)) +
                             "\" status=\"" + Utf8(Phrase_text(FPH_Thermostat_Cutout)) +
                             "\" setpoint=\"0.0 " + degc + "\" alarm=\"" + Phrase_text(FPH_OK) + "\" addr=\"\" value=\"5.0 " +
                             degc + "\" alarm_exist=\"0\"";
    EXPECT_NE(body.find(want), std::string::npos) << body << "\n" << want;
    // An alarm on the case sensor: "Yes" and alarm_exist 1.
    Raise_alarm(BDPT_KIND_SI, sensor);
    const std::string alarmed = Ask(ask);
    EXPECT_NE(alarmed.find(std::string("alarm=\"") + Phrase_text(FPH_Yes) + "\""), std::string::npos) << alarmed;
    EXPECT_NE(alarmed.find("alarm_exist=\"1\""), std::string::npos) << alarmed;
}

TEST_F(ObjectTexts, DeviceValueOfAGenericCircuitWithAMismatch)
{
    Db_putval(1, refr_num_of_sctn_grps_per_rack, 1);
    Db_putval(CC_CT, rfct_num_of_circuits, CC_SG);
    pv::raw::rfct_type(CC_SG - 1, CC_CT - 1) = RFCT_TYPE_GENERIC;
    pv::raw::rfgn_addr(CC_SG - 1, CC_CT - 1, 1 - 1) = static_cast<uint8_t>(CC_POSITION);
    pv::raw::octl_generic_value(CC_POSITION - 1, CC_TEMP1 - 1) = 385;
    Db_putval(1, octl_generic_mismatch, DB_IDX_POINT, CC_POSITION);
    const std::string body = Ask("<cmd action=\"read_kr_device_value\" stype=\"2\" nodetype=\"255\" combo=\"4\" arg1=\"" +
                                 std::to_string(CC_SG) + "\" arg2=\"" + std::to_string(CC_CT) + "\" arg3=\"1\"/>");
    EXPECT_NE(body.find("name=\"Dairy A * " + std::string(Phrase_text(FPH_Mismatch)) + " *\""), std::string::npos)
        << body;
    EXPECT_NE(body.find("value=\"38.5 "), std::string::npos) << body;
}

// A circuit's rfgn_addr holds its node's position (10), which differs from the node's network
// address (20); a node sits at position 20 as a decoy. Both the object value request and the
// device request name the circuit from the node at position 10.
TEST_F(ObjectTexts, CircuitNodeIsReadAtItsPositionNotItsAddress)
{
    ASSERT_NE(CC_POSITION, CC_ADDRESS);
    Db_putval(1, refr_num_of_sctn_grps_per_rack, 1);
    Db_putval(CC_CT, rfct_num_of_circuits, CC_SG);
    pv::raw::rfct_type(CC_SG - 1, CC_CT - 1) = RFCT_TYPE_GENERIC;   // a circuit of generic nodes
    pv::raw::rfgn_addr(CC_SG - 1, CC_CT - 1, 0) = static_cast<uint8_t>(CC_POSITION);
    Db_puts("Wrong node", octl_name, DB_IDX_POINT, CC_ADDRESS);
    Db_puts("Wrong desc", octl_description, DB_IDX_POINT, CC_ADDRESS, 1);
    Db_puts("Dairy", octl_name, DB_IDX_POINT, CC_POSITION);
    const std::string kr = "<cmd action=\"read_kr_device_value\" stype=\"2\" nodetype=\"255\" combo=\"4\" arg1=\"" +
                           std::to_string(CC_SG) + "\" arg2=\"" + std::to_string(CC_CT) + "\" arg3=\"1\"/>";
    const std::string dev = "<cmd action=\"read_device\" nodetype=\"16\" node=\"" + std::to_string(CC_ADDRESS) +
                            "\" mod=\"0\" point=\"0\" sect=\"1\"/>";
    // The node's description line for the case.
    std::string body = Ask(kr);
    EXPECT_NE(body.find("name=\"Dairy A\""), std::string::npos) << body;
    body = Ask(dev);
    EXPECT_NE(body.find("<name>Dairy A</name>"), std::string::npos) << body;
    // Without it, the node's name and the case letter of a device of several cases.
    pv::raw::octl_description(CC_POSITION - 1, 0)[0] = '\0';
    body = Ask(kr);
    EXPECT_NE(body.find("name=\"Dairya\""), std::string::npos) << body;
    body = Ask(dev);
    EXPECT_NE(body.find("<name>Dairya</name>"), std::string::npos) << body;
    EXPECT_EQ(body.find("Wrong"), std::string::npos) << body;
}

TEST_F(ObjectTexts, DeviceValueOfDrivesAndPacks)
{
    Db_putval(1, refr_num_of_sctn_grps_per_rack, 1);
    // Group 1 has two drives (a drive beyond the group's count is refused as missing).
    pv::rfct_num_of_drives(0) = 2;
    // Drive 2 of group 1 has no node: "not cfg", Offline, Error.
    std::string body = Ask("<cmd action=\"read_kr_device_value\" stype=\"26\" nodetype=\"255\" combo=\"24\" arg1=\"1\" arg2=\"2\"/>");
    EXPECT_NE(body.find(std::string("name=\"") + Phrase_text(FPH_Error) + "\" status=\"" + Phrase_text(FPH_Offline) +
                        "\" setpoint=\"not cfgnot cfg\""),
              std::string::npos)
        << body;
    EXPECT_NE(body.find("value=\"not cfgnot cfg\" alarm_exist=\"0\""), std::string::npos) << body;
    // Drive 1 runs on its node: its name and its reference value, trimmed.
    pv::rfgn_drive((1) - 1, (1) - 1) = static_cast<uint8_t>(DRIVE_POSITION);
    pv::raw::octl_generic_value(DRIVE_POSITION - 1, DRIVE_HZ - 1) = 50;
    body = Ask("<cmd action=\"read_kr_device_value\" stype=\"26\" nodetype=\"255\" combo=\"24\" arg1=\"1\" arg2=\"1\"/>");
    EXPECT_NE(body.find("name=\"Drive A\""), std::string::npos) << body;
    EXPECT_NE(body.find("setpoint=\"50"), std::string::npos) << body;
    // The generic pack: its description, its suction pressure in its units.
    pv::rfgn_pack(0) = static_cast<uint8_t>(PACK_POSITION);
    pv::raw::octl_generic_value(PACK_POSITION - 1, PACK_SUCT - 1) = 305;
    body = Ask("<cmd action=\"read_kr_device_value\" stype=\"3\" nodetype=\"255\" combo=\"2\" arg1=\"1\"/>");
    EXPECT_NE(body.find("name=\"Rack A\""), std::string::npos) << body;
    EXPECT_NE(body.find("value=\"30.5 "), std::string::npos) << body;
}

TEST_F(ObjectTexts, DeviceValueOfPointsMetersAndZones)
{
    Plant_objects(1, 1);
    const int32_t relay = Io_point(Bdpt_kind_number(BDPT_KIND_RO), "Door heater", mis_ro, 1, 0);
    pv::mis_ro(0) = static_cast<uint8_t>(relay);
    Db_putval(1, digi_current_value, DB_IDX_POINT, relay);
    std::string body = Ask("<cmd action=\"read_kr_device_value\" stype=\"17\" nodetype=\"255\" combo=\"16\" arg1=\"1\"/>");
    EXPECT_NE(body.find(std::string("name=\"Door heater\" status=\"") + Phrase_text(FPH_On) + "\""), std::string::npos)
        << body;
    // A sensor's reading with its unit apart from the number, as every other summary shows it.
    const int32_t sensor = Io_point(Bdpt_kind_number(BDPT_KIND_SI), "Room temp", mis_si, 1, 0);
    pv::mis_si(0) = static_cast<uint8_t>(sensor);
    constexpr int32_t SENSOR_TYPE_TEMPERATURE = 1;
    Db_putval(SENSOR_TYPE_TEMPERATURE, anlg_value_type, DB_IDX_POINT, sensor);
    Db_putfval(40.0f, anlg_current_value, DB_IDX_POINT, sensor);
    body = Ask("<cmd action=\"read_kr_device_value\" stype=\"18\" nodetype=\"255\" combo=\"17\" arg1=\"1\"/>");
    EXPECT_TRUE(std::regex_search(body, std::regex("name=\"Room temp\" status=\"40\\.0 [^\" 0-9]"))) << body;
    Db_puts("Sales floor", lite_zone_edited_name, 1);
    Db_putval(33, lite_zone_name_type, 1);
    Db_putval(1, lite_zone_status, 1);
    lite_zone_state[0].status_worked_out = 1;   // as the lighting task leaves a zone it has passed
    body = Ask("<cmd action=\"read_kr_device_value\" stype=\"6\" nodetype=\"255\" combo=\"7\" arg1=\"1\"/>");
    EXPECT_NE(body.find(std::string("name=\"Sales floor\" status=\"") + Phrase_text(FPH_Off) + "\""), std::string::npos)
        << body;
    Db_putval(ZONE_STATUS_MANAGER, lite_zone_status, 1);
    Db_putval(1, movr_zones_selected, 1, 1);
    pv::movr_timer_remaining(0) = 3725;
    body = Ask("<cmd action=\"read_kr_device_value\" stype=\"6\" nodetype=\"255\" combo=\"7\" arg1=\"1\"/>");
    EXPECT_NE(body.find("01:02:05\""), std::string::npos) << body;
}

TEST_F(ObjectTexts, GenericCaseDefrostByItsRegulationState)
{
    // A case controller in slot 6 whose parameter 1 is the regulation state of section 1: list
    // values 0 (cooling), 1 (no load), 2 (defrost).
    constexpr int32_t SLOT = 6, POSITION = 30, ADDRESS = 40;
    DEVICE_SLOT* s = Dev_slot_define(SLOT, "QZREG_010x", DEV_CATEGORY1_EVAPORATOR, 0);
    ASSERT_NE(s, nullptr);
    Dev_parm_define(SLOT, 1, 'I', 0, 0, 1, "Regulation");
    const int32_t values[] = {0, 1, 2};
    const char* const texts[] = {"Cooling", "Idle", "Defrost"};
    Dev_drop_define(SLOT, 1, 3, values, texts);
    s->mlc_reg_status1 = 1;
    s->status_mlc_count = 3;
    s->status_mlc_codes[0] = MLC_CLASS_COOLING;
    s->status_mlc_codes[1] = MLC_CLASS_NONE;
    s->status_mlc_codes[2] = MLC_CLASS_DEFROST;
    Gn_node(POSITION, ADDRESS, SLOT, rfgn_addr, 1, 1);
    BDPT_REC rec{};
    Bdpt_lookup(&rec, BDPT_KIND_GN, POSITION);
    const struct {
        int32_t item, value, want;
    } cases[] = {{22, 2, 1}, {26, 2, 1}, {21, 2, 1}, {22, 0, 0}, {22, 1, 0}, {22, 101, 0}, {20, 2, 0}, {29, 2, 0}};
    for (const auto& c : cases) {
        pv::raw::octl_generic_value(POSITION - 1, 0) = c.value;
        EXPECT_EQ(Circuit_in_defrost(&rec, c.item, 0, 0, 0), c.want) << c.item << " " << c.value;
    }
    // Offline: no defrost is seen.
    pv::raw::octl_generic_value(POSITION - 1, 0) = 2;
    Node_state(ADDRESS, 0);
    EXPECT_EQ(Circuit_in_defrost(&rec, 22, 0, 0, 0), 0);
}

TEST_F(ObjectTexts, GenericHvacTargetByModeAndSelector)
{
    // An HVAC device in slot 7 with 96 parameters: mode at 79, selector at 88, set points 12-17.
    constexpr int32_t SLOT = 7, POSITION = 31, ADDRESS = 41;
    Dev_slot_define(SLOT, "QZHV_010x", 0x0008, 0);
    for (int32_t p = 1; p <= 88; ++p)
        Dev_parm_define(SLOT, p, 'I', 0, 0, 0, "P");
    device_slot[SLOT - 1].parm_count = 88;
    Gn_node(POSITION, ADDRESS, SLOT, hvgn_addr, 1, 0);
    pv::hvac_cntl_mthd(0) = HVAC_CNTL_MTHD_GENERIC;
    pv::hvgn_addr(0) = POSITION;
    for (int32_t p = 12; p <= 17; ++p)
        pv::raw::octl_generic_value(POSITION - 1, p - 1) = p * 10;
    auto target = [&](int32_t mode, int32_t selector) {
        pv::raw::octl_generic_value(POSITION - 1, 78) = mode;
        pv::raw::octl_generic_value(POSITION - 1, 87) = selector;
        char out[TEXT];
        return std::string(Hvac_unit_target_text(out, sizeof out, 1));
    };
    EXPECT_EQ(target(3, 0), "120");   // cooling, selector 0: parameter 12
    EXPECT_EQ(target(3, 1), "140");
    EXPECT_EQ(target(3, 3), "130");
    EXPECT_EQ(target(0, 0), "120");   // no mode: the remembered cooling
    EXPECT_EQ(target(1, 0), "150");   // heating
    EXPECT_EQ(target(0, 3), "160");   // the remembered heating
    // A selector outside 0, 1 and 3 names parameter 87; a device without parameter 96 of the one
    // family would give "Err" the same way.
    EXPECT_EQ(target(3, 2), "0");
    device_slot[SLOT - 1].parm_count = 10;
    EXPECT_EQ(target(3, 2), "Err");
}

TEST_F(ObjectTexts, DeviceValueOfHvacLeakMeterAndRail)
{
    Plant_objects(1, 1);
    // An HVAC unit of the controller's own, cooling: a status the HVAC task has worked out.
    Db_puts("Sales AHU", hvac_unit_name, 1);
    pv::hvac_cntl_mthd(0) = HVAC_CNTL_MTHD_AHU;
    Hvac_pass_over_unit_1();
    Db_putval(1, hvcl_num_of_cool_stages, 1);
    Db_putfval(74.0f, hvcl_target, 1, 1);
    Db_putfval(72.5f, hvac_calc_cool_temp, 1);
    Db_putval(5, hvac_status, 1);
    std::string body = Ask("<cmd action=\"read_kr_device_value\" stype=\"1\" nodetype=\"255\" combo=\"6\" arg1=\"1\"/>");
    char units[TEXT];
    const std::string degf = Utf8(Temperature_units_text(units, sizeof units));
    EXPECT_NE(body.find("name=\"Sales AHU\" status=\"" + Utf8(List_entry_text(LIS_HVAC_STATUS, 5)) + "\" setpoint=\"74.0 " +
                        degf + "\""),
              std::string::npos)
        << body;
    EXPECT_NE(body.find("value=\"72.5 " + degf + "\""), std::string::npos) << body;
    // A unit run by a roof-top controller node has no texts here: "err", with no unit after it.
    pv::hvac_cntl_mthd(0) = HVAC_CNTL_MTHD_RTC;
    body = Ask("<cmd action=\"read_kr_device_value\" stype=\"1\" nodetype=\"255\" combo=\"6\" arg1=\"1\"/>");
    EXPECT_NE(body.find("setpoint=\"err\""), std::string::npos) << body;
    EXPECT_NE(body.find("value=\"err\""), std::string::npos) << body;
    pv::hvac_cntl_mthd(0) = HVAC_CNTL_MTHD_AHU;
    // An evaporative condenser has no value: its text stands without a unit.
    pv::rfcd_cond_style(0) = RFCD_COND_STYLE_EVAPORATIVE;
    body = Ask("<cmd action=\"read_kr_device_value\" stype=\"21\" nodetype=\"255\" combo=\"1\" arg1=\"1\"/>");
    EXPECT_NE(body.find("value=\"not supported\""), std::string::npos) << body;
    // A leak detector at 4.96 on its sensor: 50 ppm.
    Db_putval(1, glob_leak_number_of_detectors);
    const int32_t leak = Io_point(Bdpt_kind_number(BDPT_KIND_SI), "Leak", glob_leak_detect, 1, 0);
    pv::glob_leak_detect(0) = static_cast<uint8_t>(leak);
    Db_putfval(4.96f, anlg_current_value, DB_IDX_POINT, leak);
    Db_puts("Machine room", glob_leak_name, 1);
    body = Ask("<cmd action=\"read_kr_device_value\" stype=\"13\" nodetype=\"255\" combo=\"13\" arg1=\"1\"/>");
    EXPECT_NE(body.find(std::string("name=\"Machine room\" status=\"50 ") + Phrase_text(FPH_ppm) + "\""), std::string::npos)
        << body;
    // A meter whose node does not answer: OffLn.
    pv::emon_is_an_emon(0) = EMON_IS_AN_EMON_E_MON;
    pv::emon_addr(0) = static_cast<uint8_t>(PACK_POSITION);
    body = Ask("<cmd action=\"read_kr_device_value\" stype=\"7\" nodetype=\"255\" combo=\"9\" arg1=\"1\"/>");
    EXPECT_NE(body.find(std::string("status=\"") + Phrase_text(FPH_OffLn) + " 0.0 kWh\""), std::string::npos) << body;
    // Rail heat: the dewpoint, no address, no set point.
    body = Ask("<cmd action=\"read_kr_device_value\" stype=\"27\" nodetype=\"255\"/>");
    EXPECT_NE(body.find(std::string("name=\"") + Phrase_text(FPH_Dewpoint) + "\""), std::string::npos) << body;
    EXPECT_NE(body.find("setpoint=\"\" alarm=\"" + std::string(Phrase_text(FPH_OK)) + "\" addr=\"\""), std::string::npos)
        << body;
}
