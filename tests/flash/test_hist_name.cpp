// History point names: the forms by node kind and the parameter form, against a text table that
// stands in for the MMI's.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "db/dbdevslot.h"
#include "db/dbphrase.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/dispname.h"
#include "db_gen/phrase_ids.h"
#include "db_gen/pv.h"
#include "flash/histname.h"
#include "tests/support/db_fixture.h"

namespace {

std::map<uint32_t, std::string> texts;

const char* Text(uint32_t id, int32_t)
{
    auto it = texts.find(id);
    return it == texts.end() ? "?" : it->second.c_str();
}
uint32_t No_list_entry(uint32_t, int32_t) { return 0; }
uint32_t No_phrase_id(const char*) { return 0; }
const DB_TEXT_SERVICES text_double{Text, No_list_entry, No_phrase_id};

constexpr char CANARY = 'x';
constexpr int32_t BUFFER = 40;

class HistPointNames : public QzDbTest {
protected:
    void SetUp() override
    {
        QzDbTest::SetUp();
        texts = {{PHRASE_ID_SI, "SI"}, {PHRASE_ID_Setp_Adj, "Setp Adj"}, {PHRASE_ID_Zo2_Humid, "Zo2 Humid"},
                 {PHRASE_ID_Zo2_Temp, "Zo2 Temp"}, {PHRASE_ID_Case_Temp, "Case Temp"},
                 {PHRASE_ID_Cooling, "Cooling"}, {PHRASE_ID_DP_Zone, "DP Zone"}, {PHRASE_ID_RH_Zone, "RH Zone"},
                 {PHRASE_ID_Phase_B_Volts, "Phase B Volts"}, {PHRASE_ID_Refrig, "Refrig"},
                 {Display_name_row(hvac_unit_name)->phrase, "Unit"}};
        Db_set_text_services(&text_double);
    }
    void TearDown() override
    {
        Db_set_text_services(nullptr);
        QzDbTest::TearDown();
    }

    // The name, checking that nothing beyond the 26 bytes is written and the last is zero.
    static std::string Name(BDPT_KIND kind, uint16_t pnum, uint8_t i1, uint8_t i2 = 0, uint8_t i3 = 0)
    {
        char buf[BUFFER];
        std::memset(buf, CANARY, sizeof buf);
        EXPECT_EQ(Hist_point_name_text(buf, kind, pnum, i1, i2, i3), buf);
        EXPECT_EQ(buf[HIST_NAME_TEXT_MAX], 0);
        for (int32_t b = HIST_NAME_SIZE; b < BUFFER; ++b)
            EXPECT_EQ(buf[b], CANARY) << "byte " << b << " of kind " << int(kind) << " " << pnum;
        return buf;
    }
    static void Name_node(uint8_t point, const char* name) { Db_puts(name, octl_name, DB_IDX_POINT, point); }
};

TEST_F(HistPointNames, ParameterForms)
{
    // Without a display name: the name cut to leave room for " 1 12 3".
    EXPECT_EQ(Name(Bdpt_kind_from_number(HIST_KIND_PARAMETER), rfct_soft_alarm_time_remaining, 1, 12, 3), "rfct_soft_alarm_ti 1 12 3");
    EXPECT_EQ(Name(Bdpt_kind_from_number(HIST_KIND_PARAMETER), hist_disp_start_time, 7, 7, 7), "hist_disp_start_time");
    EXPECT_EQ(Name(Bdpt_kind_from_number(HIST_KIND_PARAMETER), 9898, 1), "???9898???");
    // With one: the builder at 25 characters.
    EXPECT_EQ(Name(Bdpt_kind_from_number(HIST_KIND_PARAMETER), hvac_unit_name, 4), "Unit 4");
    // Kinds without a value class name parameters too.
    EXPECT_EQ(Name(Bdpt_kind_from_number(20), 9898, 0), "???9898???");
}

TEST_F(HistPointNames, PointsByTheirOwnNames)
{
    Db_puts("Dairy Case", anlg_name, DB_IDX_POINT, 4);
    Db_puts("Door Switch", digi_name, DB_IDX_POINT, 9);
    EXPECT_EQ(Name(BDPT_KIND_SI, anlg_current_value, 4), "Dairy Case");
    EXPECT_EQ(Name(BDPT_KIND_OI, digi_current_value, 9), "Door Switch");
}

TEST_F(HistPointNames, CaseControllerValues)
{
    // Node 4 serves circuit 3 of group 2.
    Name_node(4, "Meat Case 12");
    pv::raw::boot_octl_dim1(3) = 2;
    pv::raw::boot_octl_dim2(3) = 3;
    EXPECT_EQ(Name(BDPT_KIND_59X, octl_case_temp, 4), "Meat Case 12   Case Temp");
    // Names of type 2: the user's text in full from column 15.
    pv::raw::rf59_sensor_name_type(1, 2) = 2;
    std::memcpy(pv::raw::rf59_ud_case_name(1, 2), "Top Shelf", 10);
    EXPECT_EQ(Name(BDPT_KIND_59X, octl_case_temp, 4), "Meat Case 12   Top Shelf");
    // A value the table does not name, and a listed name outside its list, append nothing.
    EXPECT_EQ(Name(BDPT_KIND_59X, octl_name, 4), "Meat Case 12   ");
    pv::raw::rf59_sensor_name_type(1, 2) = 1;
    EXPECT_EQ(Name(BDPT_KIND_59X, octl_case_temp, 4), "Meat Case 12   ");
    // DM and DC nodes name values only on circuits of their own type.
    EXPECT_EQ(Name(BDPT_KIND_DC, octl_name, 4, 3), "");
    pv::raw::rfct_type(1, 2) = RFCT_TYPE_RUZ;
    EXPECT_EQ(Name(BDPT_KIND_DC, octl_name, 4, 4), "Meat Case 12   Refrig2");
    EXPECT_EQ(Name(BDPT_KIND_DM, octl_name, 4, 4), "");
    EXPECT_EQ(Name(BDPT_KIND_JT, octl_name, 4), "err");
}

TEST_F(HistPointNames, HvacNodeValuesUseTheirUnitsName)
{
    // Rooftop node 2 serves unit 3; its sensor 5 is the setpoint adjustment.
    Db_putval(3, octl_rtc_ah_num, DB_IDX_POINT, 2);
    pv::rtc_target_adjust_input(2) = 1;
    EXPECT_EQ(Name(BDPT_KIND_RT, octl_rtc_current_value, 2, 13), "Unit 3      SI5 Setp Adj");
    EXPECT_EQ(Name(BDPT_KIND_RT, octl_rtc_current_value, 2, 10), "Unit 3      SI2 Zo2 Humid");
    EXPECT_EQ(Name(BDPT_KIND_RT, octl_rtc_current_value, 2, 99), "Unit 3     ");
    Db_putval(0, octl_rtc_ah_num, DB_IDX_POINT, 2);
    EXPECT_EQ(Name(BDPT_KIND_RT, octl_rtc_current_value, 2, 13), "");
    // A CT node: numbered values, humidity by the unit's sensor type, others by number.
    Db_putval(3, hvac_ct_ah_num, DB_IDX_POINT, 5);
    EXPECT_EQ(Name(BDPT_KIND_CT, octl_name, 5, 4), "Unit 3      Cooling 3");
    EXPECT_EQ(Name(BDPT_KIND_CT, octl_name, 5, 43), "Unit 3      DP Zone");
    pv::hvac_ct_humidity_snsr_type(2) = 1;
    EXPECT_EQ(Name(BDPT_KIND_CT, octl_name, 5, 33), "Unit 3      RH Zone");
    EXPECT_EQ(Name(BDPT_KIND_CT, octl_name, 5, 0), "Unit 3      0");
}

TEST_F(HistPointNames, MeterAndPanelNodes)
{
    Name_node(6, "Main Meter");
    EXPECT_EQ(Name(BDPT_KIND_EM, emon_wnp_phase_voltage, 6, 2), "Main Meter Phase B Volts");
    EXPECT_EQ(Name(BDPT_KIND_EM, emon_wnp_phase_voltage, 6, 4), "Main Meter ");
    Name_node(7, "Panel 1");
    EXPECT_EQ(Name(BDPT_KIND_LP, octl_name, 7, 12), "Panel 1-12");
}

TEST_F(HistPointNames, GenericNodes)
{
    Name_node(8, "Deli GN07");
    EXPECT_EQ(Name(BDPT_KIND_GN, octl_generic_value, 8, 0, 5), "GN07 not cfg");
    pv::raw::octl_generic_file_idx(7) = 2;
    std::strcpy(device_slot_names[1].parm_name_base[4], "Case Temp");
    std::strcpy(device_slot_names[1].parm_name[4], "Deli Air");
    EXPECT_EQ(Name(BDPT_KIND_GN, octl_generic_value, 8, 0, 5), "GN07 Case Temp");
    // The user's texts while they are enabled.
    pv::octl_gn_user_enable() = 1;
    EXPECT_EQ(Name(BDPT_KIND_GN, octl_generic_value, 8, 0, 5), "GN07 Deli Air");
    // Device parameters 0 and beyond 300 have no text; a short name is its own tag, a blank
    // before the last three characters leaves them.
    EXPECT_EQ(Name(BDPT_KIND_GN, octl_generic_value, 8, 0, 0), "GN07 ");
    EXPECT_EQ(Name(BDPT_KIND_GN, octl_generic_value, 8, 1, 45), "GN07 ");
    Name_node(8, "AB");
    EXPECT_EQ(Name(BDPT_KIND_GN, octl_generic_value, 8, 0, 5), "AB   Deli Air");
    Name_node(8, "Deli 107");
    EXPECT_EQ(Name(BDPT_KIND_GN, octl_generic_value, 8, 0, 5), "107  Deli Air");
    // An energy meter shows its whole name in 9 columns instead of the tag.
    device_slot_alarms[1].category = DEV_CATEGORY1_METER;
    Name_node(8, "Meter 2");
    EXPECT_EQ(Name(BDPT_KIND_GN, octl_generic_value, 8, 0, 5), "Meter 2  Deli Air");
}

TEST_F(HistPointNames, EveryFormStaysWithinItsTwentySixBytes)
{
    // Long names everywhere, every kind, values at the edges of their tables.
    const char* long_name = "ABCDEFGHIJKLMNO";
    for (uint8_t p = 1; p <= 20; ++p) {
        Name_node(p, long_name);
        Db_puts(long_name, anlg_name, DB_IDX_POINT, p);
        Db_puts(long_name, digi_name, DB_IDX_POINT, p);
        Db_putval(1, octl_rtc_ah_num, DB_IDX_POINT, p);
        Db_putval(1, hvac_ct_ah_num, DB_IDX_POINT, p);
        Db_putval(1, hvcr_ah_num, DB_IDX_POINT, p);
        pv::raw::octl_generic_file_idx(p - 1) = 1;
    }
    Db_puts(long_name, hvac_unit_name, 1);
    for (const auto& kv : texts)
        texts[kv.first] = "A phrase in another language that is far too long";
    const uint16_t pnums[] = {octl_case_temp, octl_hist_defrost_temp, emon_wnp_phase_current, octl_rxt_run,
                              hvcr_nvodiscrete, rfct_soft_alarm_time_remaining, rfct_case_temp, 9898};
    for (int kind = 0; kind <= 22; ++kind)
        for (uint16_t pnum : pnums)
            for (uint8_t i2 : {0, 1, 13, 29, 44, 45, 255})
                Name(Bdpt_kind_from_number(static_cast<uint8_t>(kind)), pnum, 3, i2, 7);
    Name(Bdpt_kind_from_number(HIST_KIND_PARAMETER), emon_cnsm_monthly_val, 1);
}

}  // namespace
