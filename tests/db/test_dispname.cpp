// Display names: the forms and rules of the builders, run through the definition rows as every
// caller runs them, against a small plant and a text table standing in for the MMI's.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "db/dbdevslot.h"
#include "db/dbget.h"
#include "db/dbphrase.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/dispname.h"
#include "db/parmdef.h"
#include "db_gen/display_table.h"
#include "db_gen/phrase_ids.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"
#include "tests/support/db_fixture.h"

namespace {

// The texts the MMI would give: phrases by id, list entries by list and value.
std::map<uint32_t, std::string> phrase_texts;
std::map<std::pair<uint32_t, int32_t>, uint32_t> list_entries;

const char* Phrase_text_double(uint32_t id, int32_t)
{
    auto it = phrase_texts.find(id);
    return it == phrase_texts.end() ? "?" : it->second.c_str();
}
uint32_t List_value_double(uint32_t list, int32_t value)
{
    auto it = list_entries.find({list, value});
    return it == list_entries.end() ? 0 : it->second;
}
uint32_t No_phrase_id(const char*) { return 0; }
const DB_TEXT_SERVICES text_double{Phrase_text_double, List_value_double, No_phrase_id};

// Phrase ids of the entries added here (beyond the phrase table's real ids).
constexpr uint32_t PH_MEAT_BOX = 4100;
constexpr uint32_t PH_PRODUCE = 4101;
constexpr uint32_t PH_LETTER_A = 4110;   // "A" to "Z" from here
constexpr uint32_t PH_RTU = 4140;
constexpr uint32_t PH_GALLONS = 4150;
constexpr int32_t FIXTURE_MEAT_BOX = 5;
constexpr int32_t FIXTURE_USER = 9;
constexpr int32_t ZONE_PRODUCE = 3;
constexpr int32_t ZONE_USER = 33;

uint32_t Phrase_of(int32_t pnum) { return Display_name_row(pnum)->phrase; }
uint32_t Alt_of(int32_t pnum) { return Display_name_row(pnum)->alt; }

class DisplayNames : public QzDbTest {
protected:
    void SetUp() override
    {
        QzDbTest::SetUp();
        phrase_texts.clear();
        list_entries.clear();
        Db_set_text_services(&text_double);
        // Rack 1 "A" holds suction group 2, whose letter is "B".
        for (int v = 0; v < 26; ++v) {
            phrase_texts[PH_LETTER_A + v] = std::string(1, static_cast<char>('A' + v));
            list_entries[{LIST_SUCTION_ID, v}] = PH_LETTER_A + v;
        }
        std::memcpy(pv::refr_racks_id(0), "A", 2);
        pv::refr_sctn_grp_index(0, 0) = 2;
        pv::rfsg_sctn_grps_id(1) = 1;
        Texts_of(rfct_mon_defr_oi, "Defrost");
        phrase_texts[PHRASE_ID_User_Def_] = "User Def.";
        phrase_texts[PH_MEAT_BOX] = "Meat Box";
        phrase_texts[PH_PRODUCE] = "Produce";
        list_entries[{LIST_CASE_FIXTURE_NAME, FIXTURE_MEAT_BOX}] = PH_MEAT_BOX;
        list_entries[{LIST_CASE_FIXTURE_NAME, FIXTURE_USER}] = PHRASE_ID_User_Def_;
        list_entries[{LIST_LIGHTING_ZONE, ZONE_PRODUCE}] = PH_PRODUCE;
        list_entries[{LIST_LIGHTING_ZONE, ZONE_USER}] = PHRASE_ID_User_Def_;
    }
    void TearDown() override
    {
        Db_set_text_services(nullptr);
        QzDbTest::TearDown();
    }

    static void Texts_of(int32_t pnum, const char* text) { phrase_texts[Phrase_of(pnum)] = text; }

    // The name of the element, built as the database builds it: the row's builder with the
    // element's indexes in the vector of its dimension kinds.
    static std::string Name(int32_t pnum, std::initializer_list<int32_t> idx, int32_t text_len = 15, uint8_t lang = 0)
    {
        const int32_t di = Db_parm_index(pnum);
        EXPECT_GE(di, 0);
        EXPECT_EQ(static_cast<int>(idx.size()), parm_def[di].num_dims) << pnum;
        char buf[NAME_BUFFER_MIN + 8];
        std::memset(buf, 'x', sizeof buf);
        EXPECT_TRUE(Display_name_of(buf, di, std::data(idx), static_cast<int32_t>(idx.size()), text_len, lang)) << pnum;
        EXPECT_NE(std::memchr(buf, 0, NAME_BUFFER_MIN), nullptr) << "unterminated name of " << pnum;
        return buf;
    }
};

TEST_F(DisplayNames, EveryBuilderIsRegisteredInItsRow)
{
    int32_t with_builder = 0;
    for (int32_t i = 0; i < PARM_DEF_COUNT; ++i)
        with_builder += parm_def[i].display_name != nullptr;
    EXPECT_EQ(with_builder, 275);
    EXPECT_EQ(DISPLAY_NAME_ROW_COUNT, 275);
    for (int32_t k = 0; k < DISPLAY_NAME_ROW_COUNT; ++k)
        EXPECT_NE(parm_def[Db_parm_index(display_name_rows[k].pnum)].display_name, nullptr)
            << display_name_rows[k].pnum;
}

TEST_F(DisplayNames, CircuitNumberingAndTheCutOfALongPhrase)
{
    EXPECT_EQ(Name(rfct_mon_defr_oi, {2, 12}), "Defrost AB12");
    Texts_of(rfct_target_temp, "Circuit Target Temp");
    EXPECT_EQ(Name(rfct_target_temp, {2, 12}), "Circuit Ta AB12");
    // A numbering longer than the limit is itself cut and the phrase dropped.
    EXPECT_EQ(Name(rfct_mon_defr_oi, {2, 12}, 3), " AB");
    // A group that no rack holds has no rack letter.
    EXPECT_EQ(Name(rfct_mon_defr_oi, {3, 4}), "Defrost  A4");
}

TEST_F(DisplayNames, FixtureKindsAndEditedNames)
{
    pv::raw::rfct_fixture_name_num(1, 11) = FIXTURE_MEAT_BOX;
    pv::raw::rfct_num_of_sensors_per_circ(1, 11) = 1;
    EXPECT_EQ(Name(rfct_name, {2, 12}), "Meat Box AB12");
    pv::raw::rfct_fixture_name_num(1, 11) = FIXTURE_USER;
    std::memcpy(pv::raw::rfct_edited_name(1, 11), "Deli 4", 7);
    EXPECT_EQ(Name(rfct_name, {2, 12}), "Deli 4 AB12");
    EXPECT_EQ(Name(rfct_case_temp, {2, 12, 1}), "Deli 4 AB12");
    // A value outside the list reads as "?" and keeps the numbering.
    pv::raw::rfct_fixture_name_num(1, 11) = 77;
    EXPECT_EQ(Name(rfct_temp_cntl, {2, 12}), "? AB12");
    // The suction group's own name follows its edited name.
    std::memcpy(pv::rfsg_edited_name(1), "Low Temp", 9);
    EXPECT_EQ(Name(rfsg_name, {2}), "Low Temp AB");
}

TEST_F(DisplayNames, CaseLettersFollowTheCircuitsCasesAndTermination)
{
    Texts_of(rfct_defr_term, "Def Term");
    pv::raw::rfct_type(1, 11) = RFCT_TYPE_SUBCOOLER;
    pv::raw::rfct_num_of_sensors_per_circ(1, 11) = 3;
    pv::raw::rfct_term_input_each_case(1, 11) = 0;
    pv::raw::rfct_term_output_each_case(1, 11) = 0;
    EXPECT_EQ(Name(rfct_defr_term, {2, 12, 2}), "Def Term AB12");
    pv::raw::rfct_term_output_each_case(1, 11) = 1;
    EXPECT_EQ(Name(rfct_defr_term, {2, 12, 1}), "Def Term AB12a");
    EXPECT_EQ(Name(rfct_defr_term, {2, 12, 3}), "Def Term AB12c");
    // The input terminations follow the input flag, and a case index 0 shows no letter.
    EXPECT_EQ(Name(rfct_digi_defr_term, {2, 12, 2}), "Def Term AB12");
    pv::raw::rfct_term_input_each_case(1, 11) = 1;
    EXPECT_EQ(Name(rfct_digi_defr_term, {2, 12, 2}), "Def Term AB12b");
    EXPECT_EQ(Name(rfct_box_door, {2, 12, 0}).back(), '2');
    // A sensed termination is a defrost: the case letter is kept whatever the flag.
    phrase_texts[Alt_of(rfct_anlg_defr_term)] = "Defrost";
    pv::raw::rfct_term_input_each_case(1, 11) = 0;
    pv::raw::rfct_defr_term_type(1, 11) = 1;
    EXPECT_EQ(Name(rfct_anlg_defr_term, {2, 12, 2}), "Defrost AB12b");
    // Circuits of type 3 have no cases.
    pv::raw::rfct_type(1, 11) = RFCT_TYPE_NOT_AVAILABLE;
    EXPECT_EQ(Name(rfct_box_door, {2, 12, 2}), "? AB12");
}

TEST_F(DisplayNames, DefrostPhraseByCircuitAndDefrostType)
{
    phrase_texts[PHRASE_ID_HG_Defrst] = "HG Defrst";
    phrase_texts[PHRASE_ID_WL_Defrst] = "WL Defrst";
    phrase_texts[PHRASE_ID_Elc_Defrst] = "Elc Defrst";
    phrase_texts[PHRASE_ID_Air_Defrst] = "Air Defrst";
    phrase_texts[PHRASE_ID_Defrost] = "Defrost";
    struct Case { RFCT_TYPE type; uint8_t defr, dm; const char* want; };
    const Case cases[] = {
        {RFCT_TYPE_N59X_CASE_CTRL, 0, 0, "HG Defrst AB1"}, {RFCT_TYPE_DERU, 0, 2, "HG Defrst AB1"},
        {RFCT_TYPE_RUZ, 0, 3, "WL Defrst AB1"},            {RFCT_TYPE_SUBCOOLER, 1, 0, "HG Defrst AB1"},
        {RFCT_TYPE_SUBCOOLER, 4, 0, "Elc Defrst AB1"},     {RFCT_TYPE_SUBCOOLER, 2, 0, "Air Defrst AB1"},
        // A circuit of type 4 or 5 with another defrost type is named a defrost all the same.
        {RFCT_TYPE_DERU, 0, 1, "Defrost AB1"},             {RFCT_TYPE_RUZ, 0, 0, "Defrost AB1"},
    };
    for (const Case& c : cases) {
        pv::raw::rfct_type(1, 0) = c.type;
        pv::raw::rfct_defr_type(1, 0) = c.defr;
        pv::raw::rfdm_defr_type(1, 0) = c.dm;
        EXPECT_EQ(Name(rfct_defr, {2, 1}), c.want) << Param_value_name(c.type) << " " << int(c.defr) << " " << int(c.dm);
    }
}

TEST_F(DisplayNames, RackCondenserAndFanRules)
{
    Texts_of(rfcd_inv_proof, "Fan Inv Proof");
    phrase_texts[Alt_of(rfcd_inv_proof)] = "CT Fan InvPrf";
    EXPECT_EQ(Name(rfcd_inv_proof, {1}), "Fan Inv Proof A");
    pv::rfcd_cond_style(0) = RFCD_COND_STYLE_WATER_COOLED;
    EXPECT_EQ(Name(rfcd_inv_proof, {1}), "CT Fan InvPrf A");

    // Pumps are numbered only where the condenser has several.
    Texts_of(rfcd_wcc_pump_ctrl, "WC Pump");
    EXPECT_EQ(Name(rfcd_wcc_pump_ctrl, {1, 2}), "WC Pump A");
    pv::rfcd_wcc_use_alt_pumps(0) = 1;
    EXPECT_EQ(Name(rfcd_wcc_pump_ctrl, {1, 2}), "WC Pump A2");

    // Fans: paired, numbered, or a two-speed fan's speed by the fan index.
    Texts_of(rfcd_fan_outp, "Cond Fan");
    phrase_texts[PHRASE_ID_LO] = "LO";
    phrase_texts[PHRASE_ID_HI] = "HI";
    pv::rfcd_cond_style(0) = RFCD_COND_STYLE_AIR_COOLED;
    pv::rfcd_num_of_fans(0) = 1;
    pv::rfcd_air_paired_fans(0) = 0;
    pv::rfcd_air_monitor_fans(0) = 0;
    pv::rfcd_fan_style(0) = 1;
    EXPECT_EQ(Name(rfcd_fan_outp, {1, 3}), "Cond Fan A");
    pv::rfcd_num_of_fans(0) = 4;
    EXPECT_EQ(Name(rfcd_fan_outp, {1, 3}), "Cond Fan A3");
    pv::rfcd_air_paired_fans(0) = 1;
    EXPECT_EQ(Name(rfcd_fan_outp, {1, 3}), "Cond Fan A5&6");
    EXPECT_EQ(Name(rfcd_fan_inp, {1, 3}), "Cond Fan A3");
    pv::rfcd_air_paired_fans(0) = 0;
    pv::rfcd_fan_style(0) = 2;
    EXPECT_EQ(Name(rfcd_fan_outp, {1, 1}), "Cond Fan A-LO");
    EXPECT_EQ(Name(rfcd_fan_outp, {1, 2}), "Cond Fan A-HI");
    phrase_texts[Alt_of(rfcd_fan_ci_sp_dleg)] = "Cond Fan Cutin";
    EXPECT_EQ(Name(rfcd_fan_ci_sp_dleg, {1, 1}), "Cond Fan C A-LO");

    // The heat reclaim output of a hot-water reclaim.
    Texts_of(rfhr_outp, "Heat Reclaim");
    phrase_texts[Alt_of(rfhr_outp)] = "Hot Water HTRM";
    pv::rfhr_type(0, 1) = 1;
    EXPECT_EQ(Name(rfhr_outp, {1, 2}), "Heat Reclaim A2");
    pv::rfhr_type(0, 1) = 5;
    EXPECT_EQ(Name(rfhr_outp, {1, 2}), "Hot Water HT A2");
}

TEST_F(DisplayNames, CompressorsSubcoolersAndDrives)
{
    Texts_of(rfcp_unld, "Unloader");
    EXPECT_EQ(Name(rfcp_unld, {2, 3, 2}), "Unloader AB3");
    pv::rfcp_num_of_unld(1, 2) = 2;
    EXPECT_EQ(Name(rfcp_unld, {2, 3, 2}), "Unloader AB3b");
    // The subcooler's circuit gives its rack and group.
    Texts_of(rfsc_outp, "Subcooler");
    pv::raw::rfct_subc_index(1, 6) = 4;
    pv::rfsc_num_of_valves(3) = 2;
    EXPECT_EQ(Name(rfsc_outp, {4, 1}), "Subcooler AB4a");
    Texts_of(rfgn_drive, "Drive");
    EXPECT_EQ(Name(rfgn_drive, {2, 3}), "Drive P2-03");
}

TEST_F(DisplayNames, HvacForms)
{
    Texts_of(hvac_unit_name, "Unit");
    EXPECT_EQ(Name(hvac_unit_name, {3}), "Unit 3");
    Texts_of(hvfn_inv_proof, "InvProof");
    phrase_texts[PH_RTU] = "RTU";
    list_entries[{LIST_HVAC_CONTROL_METHOD, 1}] = PH_RTU;
    pv::hvac_cntl_mthd(1) = HVAC_CNTL_MTHD_RTU;
    EXPECT_EQ(Name(hvfn_inv_proof, {2}), "InvProof RTU 2");
    // The speed names of an RI4 unit use the unit form.
    Texts_of(hvfn_lo_speed, "Fan Low");
    EXPECT_EQ(Name(hvfn_lo_speed, {2}), "Fan Low RTU 2");
    pv::hvac_cntl_mthd(1) = HVAC_CNTL_MTHD_RI4;
    EXPECT_EQ(Name(hvfn_lo_speed, {2}), "Fan Low 2");
    // Stages and pre-conditioning coils.
    Texts_of(hvcl_cool_stages_outp, "Cool");
    phrase_texts[Alt_of(hvcl_cool_stages_outp)] = "OA Coil";
    pv::hvcl_num_of_cool_stages(1) = 4;
    EXPECT_EQ(Name(hvcl_cool_stages_outp, {2, 4}), "Cool 2-4");
    pv::hvcl_num_precond_coils(1) = 1;
    EXPECT_EQ(Name(hvcl_cool_stages_outp, {2, 4}), "OA Coil 2");
    pv::hvcl_num_precond_coils(1) = 2;
    EXPECT_EQ(Name(hvcl_cool_stages_outp, {2, 3}), "OA Coil 2a");
    EXPECT_EQ(Name(hvcl_cool_stages_outp, {2, 2}), "Cool 2-2");
    // A padded phrase, and a stage setpoint whose stage a long phrase never cuts.
    Texts_of(hvac_entering_air_hum, "Entering  RH");
    EXPECT_EQ(Name(hvac_entering_air_hum, {7}), "Entering  RH  7");
    Texts_of(hvcl_target, "HVCL TARGET");
    EXPECT_EQ(Name(hvcl_target, {45, 6}), "HVCL TARGE 45-6");
    Texts_of(hvac_return_air_snsr, "Return Air");
    EXPECT_EQ(Name(hvac_return_air_snsr, {4, 2}), "Return Air 4-2");
}

TEST_F(DisplayNames, LightingZonesAndRelays)
{
    Texts_of(lite_dimmer, " ");
    pv::lite_zone_name_type(2) = ZONE_PRODUCE;
    EXPECT_EQ(Name(lite_dimmer, {3}), "Produce     ");
    pv::lite_num_of_relays(2) = 2;
    EXPECT_EQ(Name(lite_zone_relays, {3, 2}), "Produce 3b");
    // The zone's status names have no relay index: the zone is named as for one relay.
    EXPECT_EQ(Name(lite_zone_status, {3}), "Produce");
    EXPECT_EQ(Name(lite_zone_status_hist, {3}), "Produce");
    pv::lite_num_of_relays(2) = 1;
    EXPECT_EQ(Name(lite_zone_relays, {3, 2}), "Produce");
    pv::lite_zone_name_type(2) = ZONE_USER;
    pv::lite_num_of_relays(2) = 2;
    std::memcpy(pv::raw::lite_zone_edited_name(2), "Bakery", 7);
    EXPECT_EQ(Name(lite_zone_relays, {3, 1}), "Bakery a");
    Texts_of(lite_shared_photo, "Photocell ID");
    EXPECT_EQ(Name(lite_shared_photo, {5}), "Photocell ID#5");
}

TEST_F(DisplayNames, ExhaustFansIndexesAndPlainNames)
{
    Texts_of(rffn_fan_outp, "Exh Fan");
    pv::rffn_num_of_fans() = 1;
    EXPECT_EQ(Name(rffn_fan_outp, {1}), "Exh Fan ");
    pv::rffn_num_of_fans() = 2;
    EXPECT_EQ(Name(rffn_fan_outp, {2}), "Exh Fan 2");
    Texts_of(emon_pulse_input, "Meter");
    EXPECT_EQ(Name(emon_pulse_input, {12}), "Meter 12");
    Texts_of(lite_panel_addr, "Dererezid");
    EXPECT_EQ(Name(lite_panel_addr, {4}, 25), "Dererezid 4");
    Texts_of(glob_outside_air_temp, "Outside Temp");
    EXPECT_EQ(Name(glob_outside_air_temp, {}, 7), "Outside");
}

TEST_F(DisplayNames, FixedNames)
{
    EXPECT_EQ(Name(rtc_addr, {4}), "RT2257 AH4");
    EXPECT_EQ(Name(hvac_ct_addr, {45}, 8), "CT3500 A");
    phrase_texts[PHRASE_ID_HGM] = "HGM";
    Texts_of(glob_leak_yoko_ppm, "ppm");
    EXPECT_EQ(Name(glob_leak_yoko_ppm, {2}), "HGM 2 ppm");
    Texts_of(glob_leak_shunt_relay, "Shunt Trip");
    EXPECT_EQ(Name(glob_leak_shunt_relay, {3, 2}), "Shunt Trip 3-2");
    Texts_of(glob_oab_enable_oi, "Enable");
    EXPECT_EQ(Name(glob_oab_enable_oi, {7}), "Enable #7");
    Texts_of(glob_alarm_relay, "Alarm");
    pv::acfg_action_use(2)[0] = 0;
    EXPECT_EQ(Name(glob_alarm_relay, {3}), "Alarm 3");
    std::memcpy(pv::acfg_action_use(2), "Walk-in horn", 13);
    EXPECT_EQ(Name(glob_alarm_relay, {3}), "Walk-in horn");
    std::memcpy(pv::raw::glob_zone_name(1, 4), "Aisle 5", 8);
    EXPECT_EQ(Name(glob_leak_zone_ppm, {2, 5}), "Aisle 5");
    std::memcpy(pv::raw::movr_name(0), "Manager", 8);
    EXPECT_EQ(Name(movr_oi_index, {1}), "Manager");
}

TEST_F(DisplayNames, ConsumptionNamesAreTwentyFiveLong)
{
    // The meter's pulse input is analog point 7, named "Gas Meter"; units 1 are gallons.
    pv::emon_pulse_input(0) = 7;
    Db_puts("Gas Meter", anlg_name, DB_IDX_POINT, 7);
    phrase_texts[PH_GALLONS] = "G";
    list_entries[{LIST_CONSUMPTION_UNITS, 1}] = PH_GALLONS;
    pv::emon_cnsm_units_type(0) = 1;
    Texts_of(emon_cnsm_daily_val, "Daily");
    EXPECT_EQ(Name(emon_cnsm_daily_val, {1}), "Gas Meter: Daily G");
    Texts_of(emon_cnsm_last_month_val, "Last month");
    EXPECT_EQ(Name(emon_cnsm_last_month_val, {1}), "Gas Meter: Last month G");
    // A unit outside the list gives no unit text.
    pv::emon_cnsm_units_type(0) = 9;
    EXPECT_EQ(Name(emon_cnsm_daily_val, {1}), "Gas Meter: Daily ");
}

TEST_F(DisplayNames, GenericNodePoints)
{
    char out[NAME_BUFFER_MIN];
    EXPECT_STREQ(Display_name_generic_columns(out, 25, "ab", "Suction Pressure X"), "ab    Suction Pressu");
    EXPECT_STREQ(Display_name_generic_columns(out, 25, "abcdefgh", "Suction Pressure X"), "abcdef Suction Press");
    EXPECT_STREQ(Display_name_generic_columns(out, 15, "ab", "Suction"), "ab    Suction");
    EXPECT_EQ(Name(octl_generic_si_bdpt, {121, 1}), "erro");
    EXPECT_EQ(Name(octl_generic_si_bdpt, {0, 1}), "erro");
    // A node without a device slot, then with one: the address text and the device
    // parameter's name, from the user texts while they are enabled.
    const std::string errf = Name(octl_generic_si_bdpt, {5, 2}, 25);
    ASSERT_EQ(errf.size(), 11u);
    EXPECT_EQ(errf.substr(6), " errf");
    pv::raw::octl_generic_file_idx(4) = 2;
    pv::raw::octl_generic_si_bdpt_alloc(4, 1) = 17;
    std::strcpy(device_slot_names[1].parm_name_base[16], "Case Temp");
    std::strcpy(device_slot_names[1].parm_name[16], "Meat Case Temp");
    const std::string named = Name(octl_generic_si_bdpt, {5, 2}, 25);
    EXPECT_EQ(named.substr(0, 6), errf.substr(0, 6));
    EXPECT_EQ(named.substr(named.size() - 9), "Case Temp");
    EXPECT_EQ(named.find("Meat"), std::string::npos);
    pv::octl_gn_user_enable() = 1;
    EXPECT_NE(Name(octl_generic_si_bdpt, {5, 2}, 25).find("Meat Case Tem"), std::string::npos);
}

// The database's name get reads the display name of a name that is empty, and a put of exactly
// that name keeps it empty, so it keeps following the display name.
TEST_F(DisplayNames, ThroughTheDatabasesNameGetAndPut)
{
    Texts_of(hvac_unit_name, "Unit");
    char buf[64] = {};
    ASSERT_EQ(Db_gets(buf, hvac_unit_name, 3), DB_AOK);
    EXPECT_STREQ(buf, "Unit 3");

    // Analog point 9 is the case temperature of case 1 of circuit 12 of group 2.
    pv::raw::rfct_fixture_name_num(1, 11) = FIXTURE_MEAT_BOX;
    pv::raw::boot_anlg_pnum(8) = rfct_case_temp;
    pv::raw::boot_anlg_dim1(8) = 2;
    pv::raw::boot_anlg_dim2(8) = 12;
    pv::raw::boot_anlg_dim3(8) = 1;
    ASSERT_EQ(Db_gets(buf, anlg_name, DB_IDX_POINT, 9), DB_AOK);
    EXPECT_STREQ(buf, "Meat Box AB12");
    ASSERT_EQ(Db_puts("Meat Box AB12", anlg_name, DB_IDX_POINT, 9), DB_AOK);
    EXPECT_EQ(pv::anlg_name(8)[0], 0);
    ASSERT_EQ(Db_puts("Deli", anlg_name, DB_IDX_POINT, 9), DB_AOK);
    EXPECT_STREQ(pv::anlg_name(8), "Deli");
}

}  // namespace
