// Point values, manual states and node addresses, and the evaporator lines and names.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "db/dbunits.h"
#include "nodes/devslot.h"
#include "screens/common/evaplist.h"
#include "screens/refr/get_evap.h"
#include "screens/common/pointlist.h"
#include "tests/screens/getters_test.h"

namespace {

using Points = Getters;

// A listed point (list_mmi_bp element 1) of kind, on a node or not.
int32_t Listed(BDPT_KIND kind, int32_t address)
{
    const int32_t p = Plant_free_point(kind);
    Plant_set_address(kind, p, address);
    // Index 2 of list_mmi_bp takes the point number, so a second call replaces the point listed
    // before it. A test can therefore list one kind after another and keep reading row 1.
    Db_putval(1, list_mmi_bp, 1);
    Db_putval(p, list_mmi_bp, 2);
    return p;
}

// Address 0 stands for a point without a node. The star is padded with blanks to the column's
// width: five characters for the digital value and the case temperature, seven for the analog
// value. A getter that dropped the padding would fail here.
TEST_F(Points, RowsWithoutANodeShowAStar)
{
    Listed(BDPT_KIND_RO, 0);
    Field(0, Bdpt_kind_number(BDPT_KIND_RO), 1);
    EXPECT_EQ(Text(GEF_Get_M_digital_value), "*    ");
    Listed(BDPT_KIND_SI, 0);
    Field(0, Bdpt_kind_number(BDPT_KIND_SI), 1);
    EXPECT_EQ(Text(GEF_Get_M_analog_value), "*      ");
    Listed(BDPT_KIND_59X, 0);
    Field(0, 0, 1);
    EXPECT_EQ(Text(GEF_Get_QZC59x_case_temp), "*    ");
}

// The expected text is put together from the stored tenths, a unit of three characters and the
// override mark. With an override status of 2 the mark is M, and with 0 two blanks take its place.
TEST_F(Points, ManualAnalogValuesMarkTheOverride)
{
    const int32_t p = Listed(BDPT_KIND_SI, 203);
    Db_putval(1, anlg_value_type, DB_IDX_POINT, p);   // a pressure in psi
    uint8_t row = 0;
    // The unit phrase is looked up through the same database tables instead of being written out,
    // so the expectation follows the unit system in use.
    const int32_t unit = Db_get_units(&row, anlg_current_value, DB_IDX_POINT, p);
    const std::string unit_text = Phrase_text(List_entry_value(LIS_UNITS, unit));
    pv::anlg_current_value(p - 1) = 12345;   // 1234.5
    pv::raw::anlg_override_status(p - 1) = 2;
    Field(0, Bdpt_kind_number(BDPT_KIND_SI), 1);
    const std::string text = Text(GEF_Get_M_analog_value);
    // Units longer than three characters are cut and shorter ones padded, so the part before the
    // mark has a fixed length for a given number.
    std::string unit3 = unit_text.substr(0, 3);
    unit3.resize(3, ' ');
    const std::string number_unit = "1234.5" + unit3;
    // Here "1234.5" has six characters and the unit three, which makes nine, so the M follows
    // directly. The blank before M is expected only when number and unit take eight characters or
    // fewer.
    EXPECT_EQ(text, number_unit + (number_unit.size() <= 8 ? " M" : "M"));
    pv::raw::anlg_override_status(p - 1) = 0;
    EXPECT_EQ(Text(GEF_Get_M_analog_value), number_unit + "  ");
}

// A raw value of exactly 0.0 reads as N/A, while 0.1 gives a zero-filled number with an R. With
// the legacy I/O type, value type 34 is divided by 100 and ends in V: 250.0 becomes 002.50V.
TEST_F(Points, RawInputs)
{
    const int32_t p = Listed(BDPT_KIND_SI, 203);
    // This getter is tested through the page list, so the point number goes into list_bpindex as
    // well, and the field below uses first index 1 and row 1.
    Db_putval(p, list_bpindex, 1);
    Db_putval(50, anlg_value_type, DB_IDX_POINT, p);
    pv::ecio_legacy_iotype() = 0;
    Db_putfval(0.0, anlg_raw_value, DB_IDX_POINT, p);
    Field(anlg_raw_value, 1, 1);
    EXPECT_EQ(Text(GEF_Get_analog_raw_input), "N/A");
    Db_putfval(0.1, anlg_raw_value, DB_IDX_POINT, p);
    EXPECT_EQ(Text(GEF_Get_analog_raw_input), "0000.1R");
    // Legacy I/O: volts, the scaled types in hundredths.
    pv::ecio_legacy_iotype() = 1;
    Db_putval(34, anlg_value_type, DB_IDX_POINT, p);
    Db_putfval(250.0, anlg_raw_value, DB_IDX_POINT, p);
    EXPECT_EQ(Text(GEF_Get_analog_raw_input), "002.50V");
}

// One relay output is listed as row 1, and each test varies its stored state through Set. The Db_
// calls take the point number from 1, while the pv arrays count from 0, hence the point - 1 in
// Set.
class Relays : public Getters {
protected:
    int32_t point = 0;
    void SetUp() override
    {
        Getters::SetUp();
        point = Plant_free_point(BDPT_KIND_RO);
        Plant_set_address(BDPT_KIND_RO, point, 203);   // board 0 of node 3
        Db_putval(point, list_bpindex, 1);
        Field(0, 1, 1)->selectable = 1;                  // a list row (first index 1)
    }
    void Set(int32_t current, int32_t override, int32_t eci)
    {
        pv::digi_current_value(point - 1) = static_cast<uint8_t>(current);
        pv::raw::digi_override_status(point - 1) = static_cast<uint8_t>(override);
        pv::digi_eci_ro_override_status(point - 1) = static_cast<uint8_t>(eci);
        // The getter can clear this flag, as the remote and shutdown cases expect. Without setting
        // it again, a cleared flag would carry over into the next case.
        field.selectable = 1;
    }
};

// The result joins the override status with the current value: 1 and 2 are manual on and off, 4
// and 3 automatic on and off. Shutdown and locked keep the codes 4 and 3 and differ only in their
// text and in whether the field can be selected.
TEST_F(Relays, ManualStatesOfARelay)
{
    struct CASE {
        int32_t platform, current, override, eci;
        int32_t value;
        const char* text;
        uint8_t selectable;
    };
    // The manual rows expect an empty text, so the code alone tells the state there. In the first
    // row the status is 2 as well, but the legacy type together with eci 5 turns it into "Remote",
    // which cannot be selected.
    const CASE cases[] = {
        {1, 0, 2, 5, 3, "Remote", 0},           // remote override on a legacy board
        {0, 1, 3, 0, 4, "On (Shutdown)", 0},    // shut down while on
        {0, 0, 3, 0, 3, "Off (Shutdown)", 0},
        {0, 1, 1, 0, 4, "On (Locked)", 1},
        {0, 1, 0, 0, 4, "Auto-On", 1},
        {0, 0, 0, 0, 3, "Auto-Off", 1},
        {0, 1, 2, 0, 1, "", 1},                 // manual on
        {0, 0, 2, 0, 2, "", 1},
    };
    for (const CASE& c : cases) {
        pv::ecio_legacy_iotype() = static_cast<uint8_t>(c.platform);
        Set(c.current, c.override, c.eci);
        // This call has to come first: it runs the getter, and the two checks after it read the
        // text and the flag that the getter left behind.
        EXPECT_EQ(Int(GEF_Get_digital_auto_man), c.value) << c.text;
        EXPECT_STREQ(field_value.mmi_fld_text, c.text);
        EXPECT_EQ(field.selectable, c.selectable) << c.text;
    }
}

// Zone 2 is current, so its status lies at index 1. Statuses 15 and 0 both give code 5 with
// "Auto-On", and 1 gives code 4 with "Auto-Off". Statuses 2, 3 and 9 give codes 1, 2 and 3 and
// must leave the text empty.
TEST_F(Points, ZoneAndPanelStates)
{
    cur_dim[DK_LZ] = 2;
    struct CASE {
        int32_t status, value;
        const char* text;
    };
    const CASE cases[] = {{15, 5, "Auto-On"}, {0, 5, "Auto-On"}, {1, 4, "Auto-Off"}, {2, 1, ""}, {3, 2, ""}, {9, 3, ""}};
    Field();
    for (const CASE& c : cases) {
        pv::lite_zone_status(1) = static_cast<uint8_t>(c.status);
        EXPECT_EQ(Int(GEF_Get_zone_auto_man), c.value) << c.status;
        EXPECT_STREQ(field_value.mmi_fld_text, c.text);
    }
}

// The available counts are limits less what is in use: 96 - 3 = 93 calculated points in row 3, and
// 120 - 20 = 100 nodes in row 2. The light panel count adds up two board kinds, 2 + 1 = 3.
TEST_F(Points, NodeCountsAndAddresses)
{
    Db_putval(3, dbsy_board_count, 23);   // three calculated points
    Field(0, 0, 3);
    EXPECT_EQ(Int(GEF_Get_nodes_available), 93);
    pv::ndb_no_nodes() = 20;
    Field(0, 0, 2);
    EXPECT_EQ(Int(GEF_Get_nodes_available), 100);
    Db_putval(2, dbsy_board_count, 8);
    Db_putval(1, dbsy_board_count, 15);
    EXPECT_EQ(Int(GEF_Get_light_panel_node_count), 3);
}

// One circuit with one DM node at point 4 is planted first, and the evaporator list is prepared
// only then, because it is built from that configuration. Tests change bytes of record, and Row
// stores the whole record before it reads a row, so a byte set earlier in a test stays in force
// for later rows.
class Deru : public Getters {
protected:
    uint8_t record[53] = {};
    void SetUp() override
    {
        Getters::SetUp();
        Rack(1, RFCT_TYPE_DERU);
        pv::raw::rfdm_num_of_dm_in_circ(0, 0) = 1;
        Node(Bdpt_kind_number(BDPT_KIND_DM), 4, 21, 0);
        pv::raw::rfdm_addr(0, 0, 0) = 4;
        Init(ENF_Prepare_evaporator_list);
        current_evaporator = 1;
    }
    std::string Row(int32_t r)
    {
        Db_puta(record, octl_dm_current_value, DB_IDX_POINT, 4);
        Field(0, 0, static_cast<uint16_t>(r));
        return Text(GEF_Get_DERU_current_value);
    }
};

// The time is held as minutes since midnight in bytes 26 and 27, low byte first. For 780 (0x030c)
// the bytes are 0x0c and 0x03, and 780 / 60 = 13 hours shows as 1:00 PM. Hours 0 and 12 both have
// to show as 12.
TEST_F(Deru, TimesOfDayOnTheTwelveHourClock)
{
    auto minutes = [this](int32_t m) {
        record[26] = static_cast<uint8_t>(m & 0xff);
        record[27] = static_cast<uint8_t>(m >> 8);
        return Row(23);
    };
    EXPECT_EQ(minutes(780), "1:00 PM");
    EXPECT_EQ(minutes(720), "12:00 PM");    // noon
    EXPECT_EQ(minutes(0), "12:00 AM");      // midnight
    EXPECT_EQ(minutes(9 * 60 + 5), "9:05 AM");
    // Row 23 still shows a time at this point, so the star belongs to row 29 itself and not to the
    // state of the node.
    EXPECT_EQ(Row(29), "*");
    // The node offline: nothing shown.
    pv::dbsy_node_status(BDPT_KIND_DM, 20) = 0;
    EXPECT_EQ(Row(23), "*");
}

// State rows are read from bits of the record and temperature rows from words in tenths. When
// several state bits are set, only one phrase is shown, here the fan delay.
TEST_F(Deru, StatesOutputsAndChannels)
{
    record[6] = 0x02 | 0x08;   // defrosting, fan delay: the last one set
    EXPECT_EQ(Row(3), Phrase_text(FPH_Fan_Delay));
    record[1] = 0x40;
    EXPECT_EQ(Row(13), "ON ");
    EXPECT_EQ(Row(15), "OFF");
    EXPECT_EQ(Row(6), "N/A");   // channel 1 not configured
    // Row 6 shows N/A until its sensor channel is configured, whatever the record holds, so the
    // setting comes before the reading is checked.
    pv::raw::rfdm_sensor_channel(0, 0, 0) = 1;
    record[12] = 0x2c;
    record[13] = 0x01;   // 300: 30.0
    EXPECT_EQ(Row(6), "30.0");
    // Bytes 45 to 47 filled with 0xff count as nothing to show, and the row is a single blank, not
    // a star or N/A.
    std::memcpy(record + 45, "\xff\xff\xff", 3);
    EXPECT_EQ(Row(28), " ");
}

// ---------------------------------------------------------------------------------------------
// Evaporator lines.

class Evaporators : public Getters {
protected:
    // Entries count from 1, as in evaporator_list. The result is a std::string, so the text
    // outlives the local buffer it was formatted in.
    static std::string Line(int32_t entry)
    {
        char out[FV_TEXT_SIZE];
        return Format_evaporator_line(out, sizeof out, entry);
    }
    // Call this after the circuits and nodes are planted, since the list is built from them.
    // Values changed afterwards still show, because a line reads them when it is formatted; a
    // circuit type changed afterwards does not alter the entries already made.
    static void List()
    {
        cur_dim[DK_RK] = 1;
        Init(ENF_Prepare_evaporator_list);
    }
};

// The entry shown is the page offset plus the row: page 2 with ten lines and row 3 gives 10 + 3 =
// 13, hence "Case 13". The name is padded to sixteen columns.
TEST_F(Evaporators, PagesOfTenLines)
{
    Rack(25, RFCT_TYPE_OWN_SENSORS);
    Db_puts("1", refr_racks_id, 1);
    for (int32_t c = 0; c < 25; ++c) {
        pv::raw::rfct_num_of_sensors_per_circ(0, c) = 1;
        const int32_t p = Plant_point(rfct_case_temp, 1, c + 1, 1);
        char name[16];
        std::snprintf(name, sizeof name, "Case %d", static_cast<int>(c + 1));
        Db_puts(name, anlg_name, DB_IDX_POINT, p);
    }
    List();
    Page(2, 10);
    Field(0, 0, 3);
    EXPECT_EQ(Text(GEF_Get_evaporator_data).substr(0, 16), "Case 13         ");
    Page(1, 10);
    Field(0, 0, 1);
    EXPECT_EQ(Text(GEF_Get_evaporator_data).substr(0, 16), "Case 1          ");
    // A circuit of the unit's own I/O without sensors: its fixture name and state, no "n/a".
    pv::raw::rfct_num_of_sensors_per_circ(0, 12) = 0;
    pv::raw::rfct_fixture_name_num(0, 12) = 0;
    pv::rfct_algo_status(0, 12) = 1;
    // Entry 13 was made while the circuit had a sensor, so it is still in the list once the sensor
    // count is 0. The name then comes from the fixture name, the rack's id 1, the letter A and
    // circuit 13.
    const std::string line = Line(13);
    EXPECT_EQ(line, "Meat Box 1A13          O");
    EXPECT_EQ(line.find("n/a"), std::string::npos);
}

// Each circuit of one rack gets another type, and every kind of line is formatted from its own
// source of name and values. Circuits and points count from 1 in the calls and from 0 in the pv
// arrays, so node point 3 has its data at index 2.
TEST_F(Evaporators, LinesByCircuitKind)
{
    Rack(6, RFCT_TYPE_OWN_SENSORS);
    pv::raw::rfct_type(0, 0) = RFCT_TYPE_NOT_AVAILABLE;   // JTC
    pv::raw::rfct_type(0, 1) = RFCT_TYPE_SUBCOOLER;   // subcooler
    pv::raw::rfct_subc_index(0, 1) = 1;
    pv::raw::rfct_type(0, 2) = RFCT_TYPE_RUZ;   // RUZ
    pv::raw::rfdc_num_of_dc_in_circ(0, 2) = 1;
    pv::raw::rfct_type(0, 3) = RFCT_TYPE_N59X_CASE_CTRL;   // 594 family
    pv::raw::rf59_num_of_qzc594s_in_circ(0, 3) = 1;
    pv::raw::rfct_type(0, 4) = RFCT_TYPE_GENERIC;   // generic
    pv::raw::rfgn_num_of_gn_in_circ(0, 4) = 1;
    pv::rfct_num_of_circuits(0) = 5;
    // Subcooler with two valves.
    const int32_t out = Plant_point(rfsc_outp, 1, 1);
    Db_puts("SubCool 1A", digi_name, DB_IDX_POINT, out);
    pv::rfsc_num_of_valves(0) = 2;
    // RUZ without readings.
    Node(Bdpt_kind_number(BDPT_KIND_DC), 3, 30, 0);
    pv::raw::rfdc_addr(0, 2, 0) = 3;
    Node_name(3, "RUZ node");
    // The two bytes make 0x7fff, low byte first, which marks a reading as missing. The line must
    // show 0.0 for it and not 3276.7.
    pv::octl_dc_system_temps(2)[0] = 0xff;
    pv::octl_dc_system_temps(2)[1] = 0x7f;
    pv::octl_dc_status(2)[0] = 0x34;   // 5.2 degrees: the target shows
    pv::octl_dc_status(2)[1] = 0x00;
    // A 594 in delta mode, 9 degrees F of difference.
    Node(Bdpt_kind_number(BDPT_KIND_59X), 5, 31, 0);
    pv::raw::rf59_addr(0, 3, 0) = 5;
    pv::raw::rf59_type(0, 3) = 2;
    pv::raw::rf59_temp_cntl_mthd(0, 3) = 0;
    // This is a difference in tenths, so the change to Celsius only scales it: 9.0 * 5 / 9 = 5.0.
    // Treated as a temperature, with 32 taken off first, it would come out as -12.8.
    pv::octl_delta_case_temp(4) = 90;
    // A generic node without a device slot.
    Node(Bdpt_kind_number(BDPT_KIND_GN), 6, 32, 0);
    pv::raw::rfgn_addr(0, 4, 0) = 6;
    Node_name(6, "GenNode");
    List();
    // evap_num is the index of the end entry, one more than the number of lines. The subcooler,
    // the RUZ and the 594 circuit fill entries 1 to 3, so it is 4 here.
    ASSERT_EQ(evap_num, 4);   // the JTC circuit has no line, the generic one counts no device
    // The generic entry is written by hand over the old end entry. The end marker then moves to
    // index 5, and evap_num has to move with it.
    evaporator_list[4] = EVAP_ENTRY{RFCT_TYPE_GENERIC, 1, 5, 1, 0};
    evaporator_list[5] = EVAP_ENTRY{EVAP_LIST_END, 0, 0, 0, 0};
    evap_num = 5;
    EXPECT_EQ(Line(1).substr(0, 10), "SubCool 1 ");
    const std::string ruz = Line(2);
    EXPECT_EQ(ruz.substr(0, 8), "RUZ node");
    EXPECT_NE(ruz.find("  0.0"), std::string::npos) << ruz;   // the missing reading
    EXPECT_NE(ruz.find("   5.2"), std::string::npos) << ruz;
    Metric(true);
    const std::string delta = Line(3);
    EXPECT_NE(delta.find("  5.0"), std::string::npos) << delta;
    Metric(false);
    const std::string generic = Line(4);
    EXPECT_EQ(generic.substr(0, 20), "GenNode          32 ");   // name, address
    EXPECT_EQ(generic.substr(20, 4), "0   ");                    // status "0  " in four columns
    EXPECT_EQ(generic.substr(24, 5), "  0.0") << generic;
    // The JTC circuit's line, when a list has one.
    evaporator_list[1].type = RFCT_TYPE_NOT_AVAILABLE;
    EXPECT_EQ(Line(1), "err");
}

// Here the generic node does have a device slot: file index 1 leads to slot 1, whose case_temp1
// names parameter 3. The value is therefore read at index 2 of node point 6, which is index 5. A
// stored 355 shows as 35.5.
TEST_F(Evaporators, GenericValueMissingShowsNaN)
{
    Rack(1, RFCT_TYPE_GENERIC);
    pv::raw::rfgn_num_of_gn_in_circ(0, 0) = 1;
    Node(Bdpt_kind_number(BDPT_KIND_GN), 6, 32, 0);
    pv::raw::rfgn_addr(0, 0, 0) = 6;
    pv::raw::octl_generic_file_idx(5) = 1;
    DEVICE_SLOT* d = Dev_slot_define(1, "CASE", 1, 0);
    d->case_temp1 = 3;
    Dev_parm_define(1, 3, 'F', 1, DEV_UNIT_DEGF, 0, "Case temp");
    pv::raw::octl_generic_value(5, 2) = -21474830;   // -2147483.0
    List();
    const std::string line = Format_evaporator_line(field_value.mmi_fld_text, FV_TEXT_SIZE, 1);
    EXPECT_NE(line.find("NaN"), std::string::npos) << line;
    pv::raw::octl_generic_value(5, 2) = 355;
    const std::string shown = Format_evaporator_line(field_value.mmi_fld_text, FV_TEXT_SIZE, 1);
    EXPECT_NE(shown.find(" 35.5"), std::string::npos) << shown;
}

// Control method 1 makes the line use the case temperature, not the difference. Both values stand
// at the ends of the 16-bit range, where their text is longest, and the finished line must still
// leave room for its terminator.
TEST_F(Evaporators, LargeValuesStayWithinTheField)
{
    Rack(1, RFCT_TYPE_N59X_CASE_CTRL);
    pv::raw::rf59_num_of_qzc594s_in_circ(0, 0) = 1;
    Node(Bdpt_kind_number(BDPT_KIND_59X), 5, 31, 0);
    pv::raw::rf59_addr(0, 0, 0) = 5;
    pv::raw::rf59_temp_cntl_mthd(0, 0) = 1;
    std::memcpy(pv::raw::octl_name(4), "A name longer th", 16);   // all sixteen bytes, no terminator
    pv::octl_case_temp(4) = 32767;
    pv::octl_target_temp(4) = -32768;
    List();
    Field(0, 0, 1);
    Page(1, 10);
    Call_get_fn(GEF_Get_evaporator_data);
    EXPECT_LT(std::strlen(field_value.mmi_fld_text), static_cast<size_t>(FV_TEXT_SIZE));
    // Fifteen characters of the name are kept and the sixteenth column is a blank, so the "h" is
    // gone.
    EXPECT_EQ(std::string(field_value.mmi_fld_text).substr(0, 16), "A name longer t ");
}

// The name joins the fixture name, a blank, the rack's id, the group letter and the circuit
// number. Fixture name 0 gives "Meat Box"; number 13 takes the text stored in rfct_edited_name for
// that rack and circuit.
TEST_F(Evaporators, FixtureAndEvaporatorNames)
{
    Rack(3, RFCT_TYPE_OWN_SENSORS);
    Db_puts("1", refr_racks_id, 1);
    pv::rfsg_sctn_grps_id(0) = 0;   // A
    pv::raw::rfct_fixture_name_num(0, 2) = 0;
    Field();
    Format_evaporator_name(1, 3);
    EXPECT_STREQ(field_value.mmi_fld_text, "Meat Box 1A3");
    // A user-defined name.
    pv::raw::rfct_fixture_name_num(0, 2) = 13;
    Db_puts("Cheese", rfct_edited_name, 1, 3);
    Format_evaporator_name(1, 3);
    EXPECT_STREQ(field_value.mmi_fld_text, "Cheese 1A3");
    // On the evaporator overview: the node's name, or "Device P1-03".
    current_screen_moi = SCN_01_0280;
    Format_evaporator_name(1, 3);
    // No node name is planted, so the fallback is expected: rack 1 and circuit 3, the circuit in
    // two digits.
    EXPECT_EQ(std::string(field_value.mmi_fld_text), std::string(Phrase_text(FPH_Device)) + " P1-03");
}

}  // namespace
