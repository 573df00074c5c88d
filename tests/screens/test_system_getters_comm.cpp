// The getters of the communication screens, the access-code fields, the HVAC stage counts and
// targets, the drives and fans, and the unit, version and zone-name fields.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "db/dbver.h"
#include "nodes/devslot.h"
#include "screens/system/get_comm.h"
#include "screens/hvac/get_hvac_stages.h"
#include "screens/system/get_units.h"
#include "screens/common/getcommon.h"
#include "tests/screens/getters_test.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Communication logs and small counters.

TEST_F(Getters, CommunicationLogsShowTheNewestEntryFirstAndNothingPastTheirEntries)
{
    // Cursor 0: the newest entry is in the last slot.
    pv::comi_cursor(0) = 0;
    pv::comi_count(0) = 3;
    // Row 0 must come from slot 999, row 1 from 998 and row 2 from 997, so the table lists the
    // slots in the order the rows show them. The codes 13, 25 and 3 are there to check the wording
    // chosen for each.
    const struct {
        int32_t slot, code;
        const char* text;
    } entries[] = {{999, 13, "Connected"}, {998, 25, "Error"}, {997, 3, "Dialing"}};
    for (const auto& e : entries) {
        // The seconds are made from the slot number, so each row has its own time and a getter
        // that read the wrong slot would show another line.
        pv::raw::comi_stat(0, e.slot) = static_cast<uint8_t>(e.code);
        pv::raw::comi_secs(0, e.slot) = 1000000 + e.slot;
    }
    Page(1, 10);
    for (int32_t row = 0; row < 3; ++row) {
        Field(0, 0, static_cast<uint16_t>(row));
        const std::string line = Text(GEF_Get_modem_log_str);
        char expected[FV_TEXT_SIZE];
        // The expected line is built with the same formatter the screens use. The test therefore
        // checks which slot and which wording are picked, not how the time is laid out.
        Format_log_line(expected, sizeof expected, static_cast<uint32_t>(1000000 + entries[row].slot), entries[row].text);
        EXPECT_EQ(line, expected) << row;
    }
    Field(0, 0, 3);
    EXPECT_EQ(Text(GEF_Get_modem_log_str), "") << "a row past the entries in use shows nothing";
    // The RS232 channel has codes 0-6: 9 shows as 0.  Entry 5 is written next: the newest is
    // entry 4, in slot 3.
    pv::comi_cursor(1) = 5;
    pv::comi_count(1) = 1;
    pv::raw::comi_stat(1, 3) = 9;
    Field(0, 0, 0);
    // The time at the front of the line is left out of the comparison; the last five characters
    // are enough to show that the out-of-range code 9 got the wording of code 0.
    const std::string rs232 = Text(GEF_Get_RS232_log_str);
    EXPECT_EQ(rs232.substr(rs232.size() - 5), "Error");
}

// The cursor is one-based and names the entry written next, so the newest slot is cursor - 2, and
// older targets count down from there, wrapping at 1000. Cursor 500 with target 4 gives 500 - 2 -
// 4 = 494; cursor 2 with target 1 gives -1, which wraps to 999. Cursor 0 gives the same slots as
// cursor 1. A target below 0, or not less than the count, gives -1.
TEST_F(Getters, RingLogSlots)
{
    const struct {
        int32_t cursor, count, target, slot;
    } cases[] = {{0, 3, 0, 999}, {0, 3, 2, 997}, {1, 5, 0, 999}, {1, 5, 1, 998}, {2, 5, 0, 0}, {2, 5, 1, 999},
                 {500, 5, 4, 494}, {1000, 3, 0, 998}, {5, 5, 5, -1}, {5, 0, 0, -1}, {5, 9, -1, -1}, {1001, 2, 0, 999}};
    for (const auto& c : cases)
        EXPECT_EQ(Ring_log_slot(c.cursor, c.count, c.target, 1000), c.slot) << c.cursor << "," << c.count << "," << c.target;
}

TEST_F(Getters, TheVersionFieldShowsTheWholeSoftwareVersion)
{
    // The version record is filled here from DB_BUILD_VERSION, while the expected text is a
    // literal, so a new build number needs a new literal below.
    Version_rec_build(&this_compile_ver, DB_BUILD_VERSION, VERSION_NONE);
    Field();
    EXPECT_EQ(Text(GEF_Get_sram_version), "R02.155");
}

TEST_F(Getters, MinutesHoursDimmersAndCodeFields)
{
    // 125 is split as 2 * 60 + 5: the minutes getter shows the remainder padded to two digits, and
    // the hour getter the quotient.
    pv::list_count() = 125;
    Field(list_count, 0, 0, FT_ST);
    EXPECT_EQ(Text(GEF_Get_min), "05");
    // Besides the text, the getter leaves the plain number in field_value, here 5 without the
    // padding.
    EXPECT_EQ(field_value.mmi_fld_value.i, 5);
    EXPECT_EQ(Int(GEF_Get_hour), 2);
    // A dimmer's analogue value to the nearest whole number, halves away from zero.
    cur_dim[DK_LZ] = 1;
    const int32_t p = Plant_point(lite_dimmer, 1);
    ASSERT_NE(p, 0);
    // The value -0.5 is the telling case: adding a half and truncating would give 0, while
    // rounding away from zero gives -1.
    for (const auto& c : {std::pair<float, int32_t>{49.5f, 50}, {-0.5f, -1}, {12.4f, 12}}) {
        Plant_set_anlg(p, c.first);
        Field();
        EXPECT_EQ(Int(GEF_Get_dimmer_output), c.second) << c.first;
    }
    // The code fields are masked.
    SCREEN_FIELD* f = Field(0, 0, 1, FT_IN);
    // The getter hands back 0 instead of a code and rewrites the field's own type from FT_IN to
    // FT_STAR, which is why the pointer to the field is kept for the check after the call.
    EXPECT_EQ(Int(GEF_Get_S4_code_entered), 0);
    EXPECT_EQ(f->type, FT_STAR);
}

TEST_F(Getters, OilDevicePagesNameTheMissingDevice)
{
    // The page number picks the device: page 2 asks for the oil fan and page 3 for the oil heater.
    // The rack is given neither, so both pages show the text for a missing device.
    Rack(1, RFCT_TYPE_OWN_SENSORS);
    cur_dim[DK_CP] = 1;
    Page(2, 0);
    Field(0, 0, 1);
    EXPECT_EQ(Text(GEF_Get_correct_oil_scrn_name), "No Oil Fan");
    // A non-zero link is planted so that the zero found after the heater's page cannot be a
    // leftover.
    cur_screen_def.next_page = 1234;
    Page(3, 0);
    EXPECT_EQ(Text(GEF_Get_correct_oil_scrn_name), "No Oil Heater");
    EXPECT_EQ(cur_screen_def.next_page, 0) << "the heater is the last page";
}

TEST_F(Getters, StageCountsOfRi4AndOtherMakersUnits)
{
    Page(1, 10);
    constexpr int32_t UNIT = 2;
    // The pv accessors count units from 0, while Field and Node take the one-based number, hence
    // UNIT - 1 here and UNIT below.
    pv::hvcl_num_of_cool_stages(UNIT - 1) = 2;
    pv::hvht_num_of_htrm_stages(UNIT - 1) = 1;
    pv::hvht_num_of_aux_heat_stages(UNIT - 1) = 2;
    Field(hvcl_num_of_cool_stages, 0, UNIT, FT_IN);
    pv::hvac_cntl_mthd(UNIT - 1) = HVAC_CNTL_MTHD_RI4;
    EXPECT_EQ(Int(GEF_Get_number_of_cool_stages), 4) << "an RI4 unit with cooling runs four stages";
    pv::hvac_cntl_mthd(UNIT - 1) = HVAC_CNTL_MTHD_AHU;
    EXPECT_EQ(Int(GEF_Get_number_of_cool_stages), 2);
    Field(hvht_num_of_htrm_stages, 0, UNIT, FT_IN);
    // One heat reclaim stage plus two auxiliary stages makes 3.
    EXPECT_EQ(Int(GEF_Get_number_of_heat_stages), 3) << "heat reclaim stages and auxiliary heat";
    // A unit run by another maker's node: the node's stage parameters.
    pv::hvac_cntl_mthd(UNIT - 1) = HVAC_CNTL_MTHD_GENERIC;
    // Node 6 is index 5 in the octl_generic arrays. The getter goes from the unit to its node,
    // from the node's file index to device slot 3, and from that slot to the numbers of the stage
    // parameters.
    Node(Bdpt_kind_number(BDPT_KIND_GN), 6, 32, hvgn_addr, UNIT);
    pv::raw::octl_generic_file_idx(5) = 3;
    DEVICE_SLOT* d = Dev_slot_define(3, "MUN168_010x", DEV_CATEGORY1_HVAC, 0);
    // These are parameter numbers, not stage counts. They are one-based, so parameter 7 is read at
    // index 6 (value 3) and parameter 8 at index 7 (value 1).
    d->cool_stages = 7;
    d->heat_stages = 8;
    pv::raw::octl_generic_value(5, 6) = 3;
    pv::raw::octl_generic_value(5, 7) = 1;
    Field(hvcl_num_of_cool_stages, 0, UNIT, FT_IN);
    EXPECT_EQ(Int(GEF_Get_number_of_cool_stages), 3);
    Field(hvht_num_of_htrm_stages, 0, UNIT, FT_IN);
    EXPECT_EQ(Int(GEF_Get_number_of_heat_stages), 1);
    // The node still points at slot 3, so defining that slot again changes the make the getter
    // finds, without touching the node or the unit.
    Dev_slot_define(3, "LENNOX_010x", DEV_CATEGORY1_HVAC, 0);
    EXPECT_EQ(Int(GEF_Get_number_of_heat_stages), 1) << "other makes keep the unit's own count";
}

TEST_F(Getters, AddressBookRowsAboveThreeShowTheFirstEmailAddress)
{
    Db_puts("Office", comm_phone_name, 2);
    Db_puts("555-0100", comm_phone_number, 3);
    // The first address of entry 2 is empty, so row 5 has to move on to the second one, and it
    // shows just the part before the @ sign. Row 6 has no address stored and shows nothing.
    Db_puts("", acfg_email_send_to, 2, 1);
    Db_puts("service@example.com", acfg_email_send_to, 2, 2);
    const struct {
        uint16_t row;
        const char* text;
    } rows[] = {{2, "Office"}, {3, "555-0100"}, {5, "service"}, {6, ""}};
    for (const auto& r : rows) {
        Field(0, 0, r.row);
        EXPECT_EQ(Text(GEF_Get_phone_name_or_number), r.text) << r.row;
    }
}

// ---------------------------------------------------------------------------------------------
// HVAC targets, stage labels, drives and fans.

class HvacGetters : public Getters {
protected:
    static constexpr int32_t UNIT = 1;
    void SetUp() override
    {
        Getters::SetUp();
        // These getters take the unit from cur_dim, so the tests only pass the stage or row in
        // Field.
        cur_dim[DK_AH] = UNIT;
        Page(1, 0);
    }
};

TEST_F(HvacGetters, PreconditioningCoilRowsAreLabelledAndShowTheirTemperatures)
{
    // Two of the four stages are preconditioning coils, and they take the last rows: row 3 is coil
    // 1 and row 4 is coil 2.
    pv::hvcl_num_of_cool_stages(0) = 4;
    pv::hvcl_num_precond_coils(0) = 2;
    Db_putfval(55.0f, hvcl_precond1_enable_tmp, UNIT);
    Db_putfval(60.0f, hvcl_precond2_enable_tmp, UNIT);
    // The same row has a wider label on screen 6879 than elsewhere, so the label depends on
    // current_screen_moi as well as on the row.
    const struct {
        MMI_ID screen;
        uint16_t row;
        const char* label;
    } labels[] = {{0, 3, "OA1"}, {0, 4, "OA2"}, {6879, 3, " OA  1"}, {6879, 4, " OA  2"}};
    for (const auto& l : labels) {
        current_screen_moi = l.screen;
        Field(0, 0, l.row);
        EXPECT_EQ(Text(GEF_Get_cool_stage_label), l.label) << l.screen << " row " << l.row;
    }
    current_screen_moi = 0;
    // The field names hvcl_target, yet on a coil row the value comes from that coil's enable
    // temperature: 55 for row 3 and 60 for row 4.
    Field(hvcl_target, 0, 3, FT_FL);
    EXPECT_NEAR(Real(GEF_Get_cool_target), 55.0, 1e-4);
    Field(hvcl_target, 0, 4, FT_FL);
    EXPECT_NEAR(Real(GEF_Get_cool_target), 60.0, 1e-4);
}

TEST_F(HvacGetters, NightSetbackMovesTheTargetsUnlessTheManagerOverrides)
{
    Db_putfval(70.0f, hvht_target, UNIT, 1);
    Db_putfval(70.0f, hvcl_target, UNIT, 1);
    pv::hvcl_num_of_cool_stages(0) = 1;
    // The offset widens the band between the targets: heating goes down to 70 - 4 = 66 and cooling
    // up to 70 + 4 = 74.
    Db_putfval(4.0f, hvht_nsetbk_offset, UNIT);
    Db_putfval(4.0f, hvcl_nsetbk_offset, UNIT);
    pv::hvht_nsetbk_active(0) = 1;
    pv::hvcl_nsetbk_active(0) = 1;
    Field(hvht_target, 0, 1, FT_FL);
    EXPECT_NEAR(Real(GEF_Get_heat_target), 66.0, 1e-4);
    Field(hvcl_target, 0, 1, FT_FL);
    EXPECT_NEAR(Real(GEF_Get_cool_target), 74.0, 1e-4);
    // The set-back flags stay on; the override alone brings both targets back to 70. The cooling
    // field is still selected, so it is read again without a new Field call.
    pv::hvac_manager_override(0) = 1;
    EXPECT_NEAR(Real(GEF_Get_cool_target), 70.0, 1e-4);
    Field(hvht_target, 0, 1, FT_FL);
    EXPECT_NEAR(Real(GEF_Get_heat_target), 70.0, 1e-4);
}

TEST_F(HvacGetters, AnOldRtcShowsItsOwnTargetsAndAddsTheOffsetDuringItsSetback)
{
    pv::hvac_cntl_mthd(0) = HVAC_CNTL_MTHD_RTC;
    Node(Bdpt_kind_number(BDPT_KIND_RT), 4, 11, rtc_addr, UNIT);
    // Node 4 has record index 3. The level is a 16-bit number at byte 10 of a plain byte record,
    // so it is copied in with memcpy, which needs no alignment. Level 116 counts as old and 117 as
    // current.
    uint8_t* record = pv::octl_rtc_current_value2(3);
    const uint16_t level = 116;
    std::memcpy(record + 10, &level, sizeof level);
    // The RTC's own target and the unit's target differ on purpose, so the value shown tells which
    // of them was read.
    Db_putfval(68.0f, wkrt_heat1_tgt);
    Db_putfval(70.0f, hvht_target, UNIT, 1);
    Db_putfval(4.0f, hvht_nsetbk_offset, UNIT);
    pv::hvht_nsetbk_enable(0) = 1;
    Field(hvht_target, 0, 1, FT_FL);
    EXPECT_NEAR(Real(GEF_Get_heat_target), 68.0, 1e-4) << "no set-back running in the RTC";
    // With the RTC reporting its set-back, the offset is added to its own target: 68 + 4 = 72.
    // Enabling the set-back in the unit was not enough by itself.
    Db_putval(1, wkrt_night_setback_status);
    EXPECT_NEAR(Real(GEF_Get_heat_target), 72.0, 1e-4);
    // The RTC's set-back status is still 1 here, yet at level 117 the unit's 70 is shown with no
    // offset.
    const uint16_t current = 117;
    std::memcpy(record + 10, &current, sizeof current);
    Field(hvht_target, 0, 1, FT_FL);
    EXPECT_NEAR(Real(GEF_Get_heat_target), 70.0, 1e-4) << "a current RTC shows the unit's target";
}

TEST_F(Getters, DriveStatusWithItsSpeedAndOneRedrawWhenItFallsIntoBypass)
{
    Rack(1, RFCT_TYPE_OWN_SENSORS);
    cur_dim[DK_CP] = 2;
    Get_hvac_stages_reset();
    pv::rfcp_algo_inv_status(0, 1) = 1;
    // The speed is the maximum RPM scaled by the reference over the maximum speed: 3600 * 50 / 60
    // = 3000.
    Db_putfval(50.0f, rfsg_algo_reference, 1);
    Db_putval(3600, rfcp_rpm_at_max, 1);
    Db_putfval(60.0f, rfcp_sctn_max_speed, 1);
    Field(rfsg_algo_reference, 0, 0, FT_ST);
    EXPECT_EQ(Text(GEF_Get_inverter_status), " 50.0%  3000 RPM");
    // Cleared before each look, so a request found afterwards was made by that call. The redraw is
    // asked for when the status changes to 3, not while it stays there.
    extra_refresh = 0;
    pv::rfcp_algo_inv_status(0, 1) = 3;
    EXPECT_EQ(Text(GEF_Get_inverter_status), "Bypass On Fault");
    EXPECT_EQ(field_value.mmi_fld_value.i, 3);
    EXPECT_EQ(extra_refresh, REFRESH_ENTER);
    extra_refresh = 0;
    EXPECT_EQ(Text(GEF_Get_inverter_status), "Bypass On Fault");
    EXPECT_EQ(extra_refresh, 0) << "a second look in bypass asks nothing";
    // A drive without a maximum speed shows no speed rather than dividing by zero.
    EXPECT_EQ(Drive_rpm(3600, 0, 50), 0);
    // 1750 * 100 / 60 is 2916.67, so the result is cut off, not rounded.
    EXPECT_EQ(Drive_rpm(1750, 60, 100), 2916);
}

TEST_F(HvacGetters, SupplyFanSpeedAndItsBypassStates)
{
    // 1800 * 50 / 60 = 1500. In fan states 10 and 12 the same settings must show a blank instead
    // of this speed.
    Db_putval(1800, hvfn_rpm_at_max, UNIT);
    Db_putfval(60.0f, hvfn_inv_speed_max, UNIT);
    Db_putfval(50.0f, hvfn_inv_percentage, UNIT);
    Field();
    EXPECT_EQ(Text(GEF_Get_HVAC_RPM), "1500 RPM");
    for (uint8_t status : {10, 12}) {
        pv::hvac_fan_status(0) = status;
        EXPECT_EQ(Text(GEF_Get_HVAC_RPM), " ") << static_cast<int>(status);
    }
}

// ---------------------------------------------------------------------------------------------
// Units, versions, overrides and zone names.

TEST_F(Getters, NodeVersionTexts)
{
    // The number around the last dot is the one shown, so "1.2.3" gives v2.3. Something has to
    // stand before it: "1.04" alone gives the question marks, while "x 2.10" is accepted.
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {{"QZC 1.04", "v1.04"}, {"12.345.6789", "v?.??"}, {"1.2.3", "v2.3"}, {"1.04", "v?.??"}, {"", "v?.??"}, {"x 2.10", "v2.10"}};
    char out[16];
    for (const auto& c : cases)
        EXPECT_EQ(std::string(Format_node_version(out, sizeof out, c.text, 16)), c.shown) << c.text;
    // This array has no terminating zero, so the size passed in is the only thing that tells the
    // formatter where the text ends.
    const char full[4] = {'1', '.', '0', '4'};
    EXPECT_EQ(std::string(Format_node_version(out, sizeof out, full, sizeof full)), "v?.??") << "a text that fills its element";
}

TEST_F(Getters, PanelCircuitsNameTheirZoneAndRelay)
{
    constexpr int32_t ZONE = 3, PRODUCE = 8, USER_DEFINED = 33;
    pv::raw::list_arg2(0) = 7;
    cur_dim[DK_LP] = 1;
    // The zone sits above the low three bits and the relay in them: 3 << 3 | 2 = 26 is zone 3,
    // relay 2, shown as the letter b.
    pv::raw::lite_dererezid_zone(0, 0) = ZONE << 3 | 2;
    pv::lite_zone_name_type(ZONE - 1) = PRODUCE;
    pv::lite_zone_type(ZONE - 1) = 0;   // a panel zone
    pv::lite_num_of_relays(ZONE - 1) = 4;
    Page(1, 0);
    Field(0, 0, 1);
    EXPECT_EQ(Text(GEF_Get_dererezid_zone_name), "Produce 3b");
    pv::lite_zone_name_type(ZONE - 1) = USER_DEFINED;
    // Twelve letters are copied without a terminator, filling the name. The getter must stop after
    // L, and the blank and relay letter then bring the text to 14 characters.
    std::memcpy(pv::raw::lite_zone_edited_name(ZONE - 1), "ABCDEFGHIJKLMN", 12);
    const std::string user = Text(GEF_Get_dererezid_zone_name);
    EXPECT_EQ(user, "ABCDEFGHIJKL b");
    EXPECT_LE(user.size(), 14u) << "15 bytes with the terminator";
    // The same zone with relay 5, one more than its four relays.
    pv::raw::lite_dererezid_zone(0, 0) = ZONE << 3 | 5;
    pv::lite_num_of_relays(ZONE - 1) = 4;
    EXPECT_EQ(Text(GEF_Get_dererezid_zone_name), "Not configured") << "a relay the zone does not have";
}

TEST_F(Getters, OverrideTimeLeftUnitsAndRtcInputUnits)
{
    const int32_t p = Plant_free_point(BDPT_KIND_OI);
    ASSERT_NE(p, 0);
    pv::movr_oi_index(0) = static_cast<uint8_t>(p);
    Plant_set_digi(p, 1);
    pv::movr_timed_override_enable(0) = 1;
    // 3725 seconds is 3600 + 2 * 60 + 5, shown as 01:02:05. Once the input goes off, the text is
    // N/A even though the timer still holds this value.
    Db_putval(3725, movr_timer_remaining, 1);
    Field(0, 0, 1);
    EXPECT_EQ(Text(GEF_Get_time_remaining_in_override), "01:02:05");
    Plant_set_digi(p, 0);
    EXPECT_EQ(Text(GEF_Get_time_remaining_in_override), "N/A");
    // The generic pressure and temperature codes become the codes in use.
    Metric(true);
    // With metric units on, the generic code 1 becomes 2 and the generic code 3 becomes 4.
    pv::list_count() = 1;
    Field(list_count, 0, 0, FT_IN);
    EXPECT_EQ(Int(GEF_Get_units_index), 2);
    pv::list_count() = 3;
    EXPECT_EQ(Int(GEF_Get_units_index), 4);
    // RTC sensor inputs: type 9 is CO2 in ppm, 12 names no type.
    cur_dim[DK_AH] = 1;
    Db_putval(9, rtc_si1_type_cfg, 1);
    Field(0, 0, 1);
    EXPECT_EQ(Text(GEF_Get_RTC_uom), Unit_text(6));
    Db_putval(12, rtc_si1_type_cfg, 1);
    EXPECT_EQ(Text(GEF_Get_RTC_uom), "");
}

TEST_F(Getters, NightSetbackStateRows)
{
    cur_dim[DK_AH] = 1;
    pv::hvht_nsetbk_active(0) = 1;
    // The set-back flag is set for heating alone, so row 0 is Active and row 1 Inactive. The
    // manager's override replaces the Active text, and row 3 has no state to show.
    const struct {
        uint16_t row;
        uint8_t manager;
        const char* text;
    } rows[] = {{0, 0, "Active"}, {0, 1, "Overridden"}, {1, 0, "Inactive"}, {3, 0, ""}};
    for (const auto& r : rows) {
        pv::hvac_manager_override(0) = r.manager;
        Field(0, 0, r.row);
        EXPECT_EQ(Text(GEF_Get_HVAC_night_setback_state), r.text) << r.row;
    }
}

}  // namespace
