// The texts of logged points and their samples, and the schedule and monitoring texts the web
// pages share with them.
#include "tests/web/web_world.h"

#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/dbtypes.h"
#include "db/histcommon.h"
#include "db_gen/pv.h"
#include "http/xmldoc.h"
#include "Mmi/mmistart.h"
#include "kernel/util.h"
#include "tests/support/circuit_plant.h"
#include "web/alarms/monitor_requests.h"
#include "web/history/requests.h"
#include "web/hvac/schedule_texts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {
constexpr int32_t LDP = 10;

void Define(BDPT_KIND kind, int32_t pnum, uint8_t data_type, uint8_t row, int32_t a0, int32_t a1, int32_t a2)
{
    const int32_t i = LDP - 1;
    pv::set::hist_ldp_create_time(i, 5000);
    pv::set::hist_ldp_samp_rate(i, 3);
    pv::set::hist_ldp_node_type(i, kind);
    pv::set::hist_ldp_data_type(i, data_type);
    pv::set::hist_ldp_param_type(i, row);
    pv::set::hist_ldp_param_num(i, static_cast<uint16_t>(pnum));
    pv::set::hist_ldp_param_args(i, 0, static_cast<uint8_t>(a0));
    pv::set::hist_ldp_param_args(i, 1, static_cast<uint8_t>(a1));
    pv::set::hist_ldp_param_args(i, 2, static_cast<uint8_t>(a2));
}

std::string Sample(int32_t raw, uint8_t* flag = nullptr)
{
    char text[200] = "";
    const uint8_t f = Xml_hist_sample_text(text, sizeof text, LDP, raw);
    if (flag)
        *flag = f;
    return text;
}

std::string Name(BDPT_KIND kind, int32_t pnum, uint8_t a0, uint8_t a1, uint8_t a2)
{
    char text[200];
    const uint8_t a[3] = {a0, a1, a2};
    return Xml_hist_point_name(text, sizeof text, kind, pnum, a);
}
}  // namespace

TEST_F(WebWorld, HistorySampleTexts)
{
    Define(BDPT_KIND_SI, anlg_current_value, 2, DBT_F2DEGF, 1, 0, 0);
    EXPECT_EQ(Sample(720), " 72.0");
    EXPECT_EQ(Sample(HIST_NO_DATA), " -----");
    EXPECT_EQ(Sample(HIST_SUSPENDED), " Susp");
    EXPECT_EQ(Sample(HIST_NO_SAMPLE), "");   // the text stays as it was
    uint8_t flag = 9;
    Define(Bdpt_kind_from_number(255), gsp_confirmed, 0, 2, 1, 0, 0);   // a two-state value
    EXPECT_EQ(Sample(5, &flag), "1");
    EXPECT_EQ(flag, 1);
    Mmi_build_tables();   // the screen lists, as the program's start binds them
    Define(Bdpt_kind_from_number(255), gsp_usage, 0, 4, 1, 0, 0);   // a list value without an entry
    EXPECT_EQ(Sample(99, &flag), "0 Error");
    EXPECT_EQ(flag, 0);
    // A generic node's whole value from its device's drop list; without a slot or a row: "cfgx".
    Define(BDPT_KIND_GN, octl_generic_value, 4, 0, NODE_POSITION, 0, PARM_MODE);
    EXPECT_EQ(Sample(1), "1~Auto");
    EXPECT_EQ(Sample(7), "0~Error");
    Define(BDPT_KIND_GN, octl_generic_value, 4, 0, NODE_POSITION + 1, 0, PARM_MODE);
    EXPECT_EQ(Sample(1), "cfgx");
    Define(BDPT_KIND_GN, octl_generic_value, 4, 0, 200, 0xFF, 0xFF);
    EXPECT_EQ(Sample(1), "cfgx");
    // A case controller's state word: the highest set bit; none set reads offline.
    Define(BDPT_KIND_DM, octl_dm_current_value, 0, 0, 1, 7, 0);
    EXPECT_EQ(Sample(3), "Dfrst");
    EXPECT_EQ(Sample(0), "OffLn");
    EXPECT_EQ(Sample(32), "CsOff");
    // An LDP out of range or free.
    char text[32];
    Xml_hist_sample_text(text, sizeof text, 601, 1);
    EXPECT_STREQ(text, "Invalid Data");
}

TEST_F(WebWorld, HistoryPointNames)
{
    constexpr int32_t node = 7;
    Db_puts("ABCDEF", octl_name, DB_IDX_POINT, node);
    EXPECT_EQ(Name(BDPT_KIND_59X, octl_target_temp, node, 0, 0), "ABCDEF         Target");
    // A roof-top point of unit 0: no name.
    pv::raw::octl_rtc_ah_num(node - 1) = 0;
    EXPECT_EQ(Name(BDPT_KIND_RT, octl_rtc_current_value, node, 1, 0), "");
    // A VuzorEZEZ point beyond its table: the unit's name padded to 11, then the number.
    pv::raw::hvac_ct_ah_num(node - 1) = 1;
    Db_puts("Unit1", hvac_unit_name, 1);
    EXPECT_EQ(Name(BDPT_KIND_CT, hvac_ct_nvotemps, node, 50, 0), "Unit1       50");
    // A generic node's row, and one beyond its slot.
    EXPECT_EQ(Name(BDPT_KIND_GN, octl_generic_value, NODE_POSITION, 0, PARM_CASE_TEMP), "Case 5:  Case Temp");
    EXPECT_EQ(Name(BDPT_KIND_GN, octl_generic_value, NODE_POSITION, 1, 0), "Case 5:  not cfg");
    EXPECT_EQ(Name(Bdpt_kind_from_number(255), 9999, 1, 0, 0), "???9999???");
}

TEST_F(WebWorld, HistoryPointNamesOfEveryKind)
{
    // One node in circuit 1-2 and one HVAC unit, named; each case sets what its label depends on.
    constexpr int32_t node = 7, sg = 1, ct = 2, unit = 1;
    Db_puts("ABCDEF", octl_name, DB_IDX_POINT, node);
    Db_puts("Unit1", hvac_unit_name, unit);
    ASSERT_EQ(Db_puts("Door", digi_name, DB_IDX_POINT, node), 0);   // the points at the same position
    ASSERT_EQ(Db_puts("Probe", anlg_name, DB_IDX_POINT, node), 0);
    pv::set::boot_octl_dim1(node - 1, sg);
    pv::set::boot_octl_dim2(node - 1, ct);
    pv::set::octl_rtc_ah_num(node - 1, unit);
    pv::set::hvac_ct_ah_num(node - 1, unit);
    pv::set::hvcr_ah_num(node - 1, unit);
    Db_puts("MyCase", rf59_ud_case_name, sg, ct);
    const std::string case_node = "ABCDEF         ";   // padded to column 15
    const std::string node11 = "ABCDEF     ";          // to column 11
    const std::string unit11 = "Unit1      ";
    struct CASE {
        BDPT_KIND kind;
        int32_t pnum;
        uint8_t a1;
        void (*setup)();
        std::string expected;
    };
    const auto none = [] {};
    const CASE cases[] = {
        {BDPT_KIND_OI, digi_current_value, 0, none, "Door"},
        {BDPT_KIND_SI, anlg_current_value, 0, none, "Probe"},
        // 594 family: fixed labels, then the sensor labels by the circuit's naming and kind.
        {BDPT_KIND_59X, octl_regulator_status, 0, none, case_node + "Reg Stat"},
        {BDPT_KIND_59X, octl_case_temp, 0, [] { pv::set::rf59_type(0, 1, 0); }, case_node + "Case Temp"},
        {BDPT_KIND_59X, octl_case_temp, 0, [] { pv::set::rf59_type(0, 1, 2); }, case_node + "SysLiqIn"},
        {BDPT_KIND_59X, octl_hist_defrost_temp, 0, none, case_node + "SysLiqOut"},
        {BDPT_KIND_59X, octl_hist_defrost_temp, 0,
         [] { pv::set::rf59_type(0, 1, 0); pv::set::rf59_show_product_temp(0, 1, 1); }, case_node + "Product"},
        {BDPT_KIND_59X, octl_hist_liq_temp, 0, [] { pv::set::rf59_valve_type(0, 1, 2); }, case_node + "Disch B"},
        {BDPT_KIND_59X, octl_hist_gas_temp, 0, none, case_node + "Disch C"},
        {BDPT_KIND_59X, octl_case_temp, 0,
         [] { pv::set::rf59_sensor_name_type(0, 1, 1); pv::set::rf59_alt_case_name(0, 1, 2); }, case_node + "Space"},
        {BDPT_KIND_59X, octl_case_temp, 0, [] { pv::set::rf59_sensor_name_type(0, 1, 2); }, case_node + "MyCase"},
        {BDPT_KIND_59X, octl_emon_cur_kw, 0, none, case_node},
        // Roof-top units: outputs and inputs, the set-point adjustment and CO2 inputs, lists.
        {BDPT_KIND_RT, octl_rtc_current_value, 1, none, unit11 + " RO1 Fan"},
        {BDPT_KIND_RT, octl_rtc_current_value, 10, [] { pv::rtc_target_adjust_input(0) = 2; }, unit11 + " SI2 Setp Adj"},
        {BDPT_KIND_RT, octl_rtc_current_value, 13, [] { pv::rtc_target_adjust_input(0) = 1; }, unit11 + " SI2 Setp Adj"},
        {BDPT_KIND_RT, octl_rtc_current_value, 13, [] { pv::rtc_target_adjust_input(0) = 0; }, unit11 + " SI5 Zo2 Temp"},
        {BDPT_KIND_RT, octl_rtc_current_value, 10,
         [] { pv::hvdm_damper_enabled(0) = 1; pv::hvdm_co2_override(0) = 1; }, unit11 + " SI2 CO2 Sensr"},
        {BDPT_KIND_RT, octl_rtc_current_value, 18, none, unit11 + " OI2 Cool 1"},
        {BDPT_KIND_RT, octl_rtc_current_value, 19, [] { pv::rtc_oi_3_type_config(0) = 1; }, unit11 + " OI3 Heat 1   "},
        {BDPT_KIND_RT, octl_rtc_current_value, 21, none, unit11 + " In. Enthalpy "},
        {BDPT_KIND_RT, octl_rtc_current_value, 24, none, unit11 + " Cool Target 2"},
        {BDPT_KIND_RT, octl_rtc_current_value, 29, none, unit11 + "Outside Dewp."},
        // Meters, lighting panels, drives, compressor modules, JTC.
        {BDPT_KIND_EM, octl_emon_cur_kw, 0, none, node11 + "Curr kW Load"},
        {BDPT_KIND_EM, emon_wnp_phase_voltage, 2, none, node11 + "Phase B Volts"},
        {BDPT_KIND_EM, emon_wnp_phase_current, 3, none, node11 + "Phase C Amps"},
        {BDPT_KIND_EM, emon_wnp_reactive_pwr, 0, none, node11 + "Reactive Power"},
        {BDPT_KIND_LP, octl_target_temp, 3, none, "ABCDEF-3"},
        {BDPT_KIND_RX, octl_rxt_run, 0, none, node11 + "Run"},
        {BDPT_KIND_CM, octl_bitz_loader_2, 0, none, node11 + "Loader 2"},
        {BDPT_KIND_JT, octl_target_temp, 0, none, "err"},
        // Case nodes named only while their circuit has their control type.
        {BDPT_KIND_DM, octl_dm_current_value, 13, [] { pv::set::rfct_type(0, 1, RFCT_TYPE_DERU); }, case_node + "Superheat"},
        {BDPT_KIND_DC, octl_dm_current_value, 13, none, ""},
        {BDPT_KIND_DC, octl_dm_current_value, 2, [] { pv::set::rfct_type(0, 1, RFCT_TYPE_RUZ); }, case_node + "Target 2"},
        {BDPT_KIND_DC, octl_dm_current_value, 4, none, case_node + "Refrig2"},
        {BDPT_KIND_DC, octl_dm_current_value, 28, none, case_node + "Case2"},
        // VuzorEZEZ units: numbered rows, single words, the humidity sensor's kind.
        {BDPT_KIND_CT, hvac_ct_nvotemps, 3, none, unit11 + " Cooling 2"},
        {BDPT_KIND_CT, hvac_ct_nvotemps, 1, none, unit11 + "Economizer"},
        {BDPT_KIND_CT, hvac_ct_nvotemps, 33, [] { pv::hvac_ct_humidity_snsr_type(0) = 0; }, unit11 + "DP Zone"},
        {BDPT_KIND_CT, hvac_ct_nvotemps, 44, [] { pv::hvac_ct_humidity_snsr_type(0) = 1; }, unit11 + "RH Outside"},
        // Units on CR nodes: by parameter, discrete inputs by the unit's type.
        {BDPT_KIND_CR, hvcr_nvospacetemp, 0, none, unit11 + " Space Temp"},
        {BDPT_KIND_CR, hvcr_nvodiscrete, 2, [] { pv::hvcr_type(0) = 0; }, unit11 + " Heating 1"},
        {BDPT_KIND_CR, hvcr_nvodiscrete, 2, [] { pv::hvcr_type(0) = 1; }, unit11 + " Rem Occupancy"},
    };
    for (const CASE& c : cases) {
        c.setup();
        EXPECT_EQ(Name(c.kind, c.pnum, node, c.a1, 0), c.expected) << "kind " << c.kind << " pnum " << c.pnum << " a1 "
                                                                    << static_cast<int>(c.a1);
    }
    // Node and unit numbers outside their tables name nothing.
    EXPECT_EQ(Name(BDPT_KIND_RT, octl_rtc_current_value, 0, 1, 0), "");
    EXPECT_EQ(Name(BDPT_KIND_CR, hvcr_nvospacetemp, 200, 1, 0), "");
    EXPECT_EQ(Name(BDPT_KIND_DM, octl_dm_current_value, 0, 4, 0), "");
}

TEST_F(WebWorld, ScheduleAndMonitorTexts)
{
    // Schedule 1: confirmed, one event on Monday and Friday, holidays 1 and 8.
    pv::raw::gsp_confirmed(0) = 1;
    pv::raw::gsp_sched_num(0) = 1;
    pv::raw::gsp_sched_days(0, 0) = 0x22;
    pv::raw::gsp_sched_hdays(0, 0) = 0x81;
    XML_DOC* doc = Xml_new("resp");
    ASSERT_TRUE(Xml_schedule_detail_elems(&doc->root, 0));
    char* text = Xml_toxml(&doc->root);
    const std::string xml = text;
    Free_32(XML_MEM_TAG, text);
    Xml_free(doc);
    EXPECT_NE(xml.find("<weekdays> M   F </weekdays>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<holidays>1      8</holidays>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<usage>Misc.</usage>"), std::string::npos) << xml;

    char state[64] = "x";
    Mon_point_state_text(state, sizeof state, 6, 1);
    EXPECT_STREQ(state, "");
    Mon_point_state_text(state, sizeof state, 1, 41);
    EXPECT_STREQ(state, "");
    Mon_point_state_text(state, sizeof state, 0, 1);
    EXPECT_STREQ(state, "");
}

TEST_F(WebWorld, MonitorHistoryConfigListsTheCaseSensorAndItsInputs)
{
    // Circuit 1 of group 1: its first case sensor and its defrost input, both logged.
    const int32_t sensor = Plant_point_at(301, rfct_case_temp, 1, 1, 1);
    const int32_t input = Plant_point_at(302, rfct_mon_defr_oi, 1, 1);
    ASSERT_NE(sensor, 0);
    ASSERT_NE(input, 0);
    Plant_store(rfct_mon_defr_oi_enab, 1, 1, 1);
    auto log = [](int32_t ldp, BDPT_KIND kind, int32_t pnum, int32_t point) {
        const int32_t i = ldp - 1;
        pv::set::hist_ldp_create_time(i, 5000 + ldp);
        pv::set::hist_ldp_samp_rate(i, 3);
        pv::set::hist_ldp_node_type(i, kind);
        pv::set::hist_ldp_data_type(i, kind == BDPT_KIND_SI ? 2 : 0);
        pv::set::hist_ldp_param_num(i, static_cast<uint16_t>(pnum));
        pv::set::hist_ldp_param_args(i, 0, static_cast<uint8_t>(point));
        ++pv::hist_num_of_ldps();
    };
    log(3, BDPT_KIND_SI, anlg_current_value, sensor);
    log(8, BDPT_KIND_OI, digi_current_value, input);
    auto ask = [&](BDPT_KIND kind, int32_t point) {
        BDPT_REC rec{};
        Bdpt_lookup(&rec, kind, point);
        return Ask("<cmd action=\"read_monitor_history_cfg\" nodetype=\"" + std::to_string(Bdpt_kind_number(kind)) + "\" node=\"" +
                   std::to_string(rec.node) + "\" mod=\"" + std::to_string(rec.board) + "\" point=\"" +
                   std::to_string(rec.channel) + "\"/>");
    };
    for (const std::string& r : {ask(BDPT_KIND_SI, sensor), ask(BDPT_KIND_OI, input)}) {
        EXPECT_NE(r.find("<hist_index>3</hist_index>"), std::string::npos) << r;
        EXPECT_NE(r.find("<hist_index>8</hist_index>"), std::string::npos) << r;
        EXPECT_NE(r.find("<total_points>2</total_points>"), std::string::npos) << r;
    }
    // A point that is no monitoring input.
    EXPECT_NE(Ask("<cmd action=\"read_monitor_history_cfg\" nodetype=\"0\" node=\"9\" mod=\"0\" point=\"0\"/>")
                  .find("<resp error=\"14\">"),
              std::string::npos);
    // abort_query is not carried out.
    EXPECT_NE(Ask("<cmd action=\"abort_query\" query_id=\"1\"/>").find("<resp error=\"10\">"), std::string::npos);
}
