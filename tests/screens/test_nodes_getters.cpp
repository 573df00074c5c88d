// The getters of the field-node screens: network gateways and QZ2 modules, generic-node values and
// grid cells, analog points, meters and small status fields.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Mmi/lcd/lcd.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "control/lite/lighting_timers.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "screens/nodes/gn_grid_cells.h"
#include "screens/common/getcommon.h"
#include "tests/screens/getters_test.h"

namespace {

// Held as a plain number; Gn_node turns it back into a kind with Bdpt_kind_from_number before it
// sets the address.
constexpr int32_t GN = Bdpt_kind_number(BDPT_KIND_GN);

// The helpers seed database state that the getters then read, and their indices differ. Ndb takes
// a 0-based entry, while Gn_node takes a node position, an address and a device slot that all
// count from 1. The raw arrays are 0-based, so a test that writes a value itself for node 4 uses
// index 3.
class NodeGetters : public Getters {
protected:
    // Node database entry n (0-based) at address a with a model key and version.
    static void Ndb(int32_t n, int32_t a, const char* key, const char* version, int32_t subnet = 1)
    {
        pv::raw::ndb_addr(n) = static_cast<uint8_t>(a);
        pv::raw::ndb_subnet(n) = static_cast<uint8_t>(subnet);
        // The whole field is cleared first because the copy below brings no terminating zero.
        // Without this a shorter key would keep the tail of an earlier one, and the same holds for
        // the version.
        std::memset(pv::raw::ndb_generic_model_id(n), 0, 9);
        std::memcpy(pv::raw::ndb_generic_model_id(n), key, std::strlen(key));
        std::memset(pv::raw::ndb_generic_model_version(n), 0, 6);
        std::memcpy(pv::raw::ndb_generic_model_version(n), version, std::strlen(version));
        // The count is only ever raised, so entries can be seeded in any order and rewriting a low
        // one does not shorten the database.
        if (pv::ndb_no_nodes() < n + 1)
            pv::ndb_no_nodes() = static_cast<uint8_t>(n + 1);
    }
    // The rows of a list screen: entry 0 of list_arg1 the count, then the entries.
    static void Rows(std::initializer_list<int32_t> entries)
    {
        // Element 1 takes the count and the entries follow from element 2: Rows({7, 8}) stores 2,
        // 7, 8.
        Db_putval(static_cast<int32_t>(entries.size()), list_arg1, 1);
        int32_t k = 2;
        for (int32_t e : entries)
            Db_putval(e, list_arg1, k++);
    }
    // Generic node position n at address a with device slot s, online.
    static void Gn_node(int32_t n, int32_t a, int32_t s, bool online = true)
    {
        // Three index bases meet here: the address is set by node position n, the online status is
        // kept by address (a - 1), and the slot number is stored by position (n - 1). Slot 0 means
        // that the node has no device.
        Plant_set_address(Bdpt_kind_from_number(GN), n, a);
        pv::dbsy_node_status(BDPT_KIND_GN, a - 1) = online ? 1 : 0;
        pv::raw::octl_generic_file_idx(n - 1) = static_cast<uint8_t>(s);
    }
};

// ---------------------------------------------------------------------------------------------
// Network gateways, generic I/O nodes and QZ2 modules.

TEST_F(NodeGetters, QZ2ModuleRowsShowAColumnPerConfiguredOrAnsweringSubModule)
{
    Page(1, 10);
    Rows({7, 8});
    // Module 7: 3 configured, 4 answering (sub-modules 0, 1, 3 answer; 2 does not).
    uint8_t* r = pv::dbsy_qz2_status(6);
    // 0x0b is binary 1011, so bits 0, 1 and 3 are set and bit 2 is clear, which gives "OK OK Er
    // OK". Byte 10 is the configured count, the 3 in "4/3". The fourth column appears although
    // only three are configured, since the loop below gives four sub-modules a point count.
    r[0] = 0x0b;
    r[10] = 3;
    for (int32_t k = 1; k <= 4; ++k)
        Db_putval(1, dbsy_point_count_mod, 2, k, 7);
    Field(0, 0, 1);
    EXPECT_EQ(Text(GEF_QZ2_IO_Status), "  7    4/3    OK OK Er OK");
    // Module 8 has not reported: every column "**".
    uint8_t* q = pv::dbsy_qz2_status(7);
    // The two columns come from this configured count; no point count is seeded for module 8,
    // hence the 0 in "0/2".
    q[10] = 2;
    q[11] = 0xff;
    q[0] = 0xff;
    Field(0, 0, 2);
    EXPECT_EQ(Text(GEF_QZ2_IO_Status), "  8    0/2    ** **");
    // A configured count of 255 fills the text and stops at its end; bits above 15 read clear.
    r[10] = 255;
    r[0] = r[1] = 0xff;
    Field(0, 0, 1);
    const std::string full = Text(GEF_QZ2_IO_Status);
    // One byte of the buffer is left for the terminator.
    EXPECT_LE(full.size(), static_cast<size_t>(FV_TEXT_SIZE - 1));
    // Just the first 18 characters are compared, ending inside the second "OK", so the check does
    // not depend on how many columns fit the buffer.
    EXPECT_EQ(full.substr(0, 18), "  7    4/255  OK O");
    // The module screen's fields read module list_dim1.
    pv::list_dim1() = 7;
    r[6] = 3, r[7] = 4, r[8] = 5;
    // The 255 is still the configured count written to byte 10 above, so this check relies on
    // running after that step.
    EXPECT_EQ(Text(GEF_QZ2CM_addr_cfg_ins), "  7   4   255 ");
    EXPECT_EQ(Int(GEF_QZ2CM_state), 3);
    EXPECT_EQ(Int(GEF_QZ2CM_state_cmd), 4);
    EXPECT_EQ(Int(GEF_QZ2CM_error), 5);
    pv::list_dim1() = 200;   // no such module: nothing read
    EXPECT_EQ(Int(GEF_QZ2CM_state), 0);
}

TEST_F(NodeGetters, NodeRowsNameTheDeviceModelAndVersion)
{
    Page(1, 10);
    Ndb(0, 12, "QZE100", "0104");
    Ndb(1, 13, DEV_GATEWAY1_KEY, "0203");
    Ndb(2, 14, "QZD-102", "0100");
    // Six bytes are the five characters and their terminator. The alternative id, where present,
    // is shown in place of the model key.
    std::memcpy(pv::raw::ndb_alt_model_id(2), "QZD-9", 6);
    Ndb(3, 15, "QZE100", "0200");
    // The list holds 0-based database entries, while the last argument of Field picks a row from
    // 1: row 2 is entry 1, the node at address 13.
    Rows({0, 1, 2, 3});
    // A device-list entry of key "QZE100_0104".
    Db_putval(1, octl_generic_devlist_num);
    // The list is searched by key, underscore and version together. Entry 0 (QZE100, 0104)
    // therefore finds its name, while entry 3, the same model at 0200, does not.
    Db_puts("QZE100_0104", octl_generic_devlist_id, 1);
    Db_puts("Case Ctrl", octl_generic_devlist_name, 1);
    Field(0, 0, 1);
    EXPECT_EQ(Text(GEF_Generic_IO_info), " 12  QZE100    Case Ctrl         01.04");
    Field(0, 0, 2);
    EXPECT_EQ(Text(GEF_Generic_IO_info), " 13  81037200  RU-VI 200         02.03");
    Field(0, 0, 3);
    EXPECT_EQ(Text(GEF_Generic_IO_info), " 14  QZD-9     Uncfg             01.00");
    Field(0, 0, 4);   // no entry of its version and no gateway: "Uncfg"
    EXPECT_EQ(Text(GEF_Generic_IO_info), " 15  QZE100    Uncfg             02.00");
    Field(0, 0, 5);   // past the count: nothing
    EXPECT_EQ(Text(GEF_Generic_IO_info), "");
    // The gateway line and counts.
    pv::raw::rscn_ip_gw_sw_suffix(1) = 'b';
    Field(0, 0, 2);
    // The suffix letter follows the version directly, giving "02.03b".
    EXPECT_EQ(Text(GEF_Gateway_info), " 13 PI 200 02.03b");
    pv::raw::ndb_gateway(0) = 1;
    pv::raw::ndb_gateway(3) = 1;
    Field(999, 0, 2);
    EXPECT_EQ(Int(GEF_Gateway_info), 2);
    Field(999);
    EXPECT_EQ(Int(GEF_Get_gateways), 1);
    pv::rscn_ip_gw_addr(0) = 0x0a000001;
    pv::rscn_ip_gw_addr(2) = 0x0a000002;
    Field(0);
    // Addresses were set at indices 0 and 2 with none at 1, so the count of 2 shows that a gap
    // does not end the search.
    EXPECT_EQ(Int(GEF_Get_gateways), 2);
    // Bus quality of the gateway whose address the node has; none: 0.
    pv::rscn_ip_gw_bus_quality(2) = 77;
    // Row 2 is entry 1; its address equals the one at gateway index 2, so the quality 77 is found
    // through the address and not through a shared index. Row 1 has no address seeded and reads 0.
    pv::raw::ndb_ip_addr(1) = 0x0a000002;
    Field(rscn_ip_gw_bus_quality, 0, 2);
    EXPECT_EQ(Int(GEF_Gateway_info), 77);
    Field(rscn_ip_gw_bus_quality, 0, 1);
    EXPECT_EQ(Int(GEF_Gateway_info), 0);
    // Traffic counters of the row's node address.
    pv::raw::rscn_ip_udp_lost(12, 0) = 100;
    // Index 12 is node address 13 less one. The second index selects sent (0) or received (1), and
    // the lost figure is their difference: 100 - 97 = 3.
    pv::raw::rscn_ip_udp_lost(12, 1) = 97;
    Field(0, 0, 2);
    EXPECT_EQ(Int(GEF_PI_Deivce_info_send), 100);
    EXPECT_EQ(Int(GEF_PI_Deivce_info_rec), 97);
    EXPECT_EQ(Int(GEF_PI_Deivce_info_lost), 3);
    EXPECT_EQ(Text(GEF_PI_Deivce_info), " 13 81037200");
}

// Row 9 adds the two nodes on subnet 9 to the one on subnet 15, giving 3. Row 15 still counts its
// own node, and row 3 shows that other rows count just their own subnet.
TEST_F(NodeGetters, SubnetRowNineCountsSubnetFifteenToo)
{
    Ndb(0, 1, "A", "1", 9);
    Ndb(1, 2, "A", "1", 15);
    Ndb(2, 3, "A", "1", 9);
    Ndb(3, 4, "A", "1", 3);
    Field(0, 0, 9);
    EXPECT_EQ(Int(GEF_Get_node_subnet), 3);
    Field(0, 0, 15);
    EXPECT_EQ(Int(GEF_Get_node_subnet), 1);
    Field(0, 0, 3);
    EXPECT_EQ(Int(GEF_Get_node_subnet), 1);
}

// ---------------------------------------------------------------------------------------------
// Generic-node value formatters.

TEST_F(NodeGetters, GenericNodeParameterTexts)
{
    // Parameters are defined from 1 but formatted from 0, so "Raw" is index 0 and "State" index 1.
    // The 1 before "State" ties it to drop list 1 defined below, which is why its value appears as
    // text and that of "Raw" as a number.
    DEVICE_SLOT* d = Dev_slot_define(2, "QZE100_010x", 1, 0);
    Dev_parm_define(2, 1, 'I', 0, 0, 0, "Raw");
    Dev_parm_define(2, 2, 'I', 0, 0, 1, "State");
    const int32_t values[] = {0, 1, 5};
    const char* const texts[] = {"Off", " ", "Run"};
    Dev_drop_define(2, 1, 3, values, texts);
    Gn_node(4, 21, 2);
    char out[48];
    pv::raw::octl_generic_value(3, 0) = 0x1207;   // low byte 7
    EXPECT_STREQ(Format_gn_param_value(out, sizeof out, 4, 0), "7  ");
    pv::raw::octl_generic_value(3, 1) = 5;
    EXPECT_STREQ(Format_gn_param_value(out, sizeof out, 4, 1), "Run");
    pv::raw::octl_generic_value(3, 1) = 9;          // not in the list
    EXPECT_STREQ(Format_gn_param_value(out, sizeof out, 4, 1), " erx");
    pv::raw::octl_generic_value(3, 1) = 1;          // an entry whose text is blank
    EXPECT_STREQ(Format_gn_param_value(out, sizeof out, 4, 1), " no list");
    EXPECT_STREQ(Format_gn_param_value(out, sizeof out, 0, 1), "error");
    // Indices run from 0, so 299 is the 300th parameter, used below, and 300 is refused. Node 0 is
    // refused too, as nodes count from 1.
    EXPECT_STREQ(Format_gn_param_value(out, sizeof out, 4, 300), "error");
    // Offline: every parameter shows "Offline".
    pv::dbsy_node_status(BDPT_KIND_GN, 20) = 0;
    for (int32_t i : {0, 1, 299})
        EXPECT_STREQ(Format_gn_param_value(out, sizeof out, 4, i), "Offline") << i;
    // The specially treated models show "Online" once they answer.
    pv::dbsy_node_status(BDPT_KIND_GN, 20) = 1;
    // The slot is changed in place through d, so the node takes on the special model without being
    // assigned again.
    std::snprintf(d->model_key, sizeof d->model_key, "%s", DEV_SPECIAL_MODEL2_KEY);
    EXPECT_STREQ(Format_gn_param_value(out, sizeof out, 4, 0), "Online");
}

// Two tags work together here. The suction status tag names parameter 4, formatted as index 3, but
// its text is derived from the status word in parameter 9, stored at index 8.
TEST_F(NodeGetters, SpecialDriveStatusColumnsShowTheDriveState)
{
    DEVICE_SLOT* d = Dev_slot_define(3, "QZD102_010x", 0x2, 0);
    std::snprintf(d->model_name, sizeof d->model_name, "QZD-102 drive");
    d->pack_tag[DEV_TAG_PACK_SUCTION_STATUS - DEV_PACK_TAG_FIRST] = 4;
    d->drive_tag[DEV_TAG_DRIVE_STATUS_WORD - DEV_DRIVE_TAG_FIRST] = 9;
    Gn_node(5, 30, 3);
    pv::octl_generic_category(2, 0) = 0x2;
    // The cases fix the precedence of the bits. 0x40 with 0x8 reads "Lockout", although 0x8 with
    // 0x400 is "Trip". The fault and warning bits win over the "Stop" that 0x400 gives alone, and
    // a word without 0x400 or a fault reads "Speed".
    struct CASE {
        int32_t word;
        const char* text;
    } cases[] = {{0x40 | 0x8, "Lockout"}, {0x8 | 0x400, "Trip"}, {0x10 | 0x400, "Error"}, {0x80 | 0x400, "Warning"},
                 {0, "Speed"}, {0x400 | 0x2000, "Voltage"}, {0x400 | 0x4000, "Torque"}, {0x400 | 0x8000, "Timer"},
                 {0x400 | 0x800, "Running"}, {0x400, "Stop"}};
    char out[48];
    for (const CASE& c : cases) {
        pv::raw::octl_generic_value(4, 8) = c.word;
        EXPECT_STREQ(Format_gn_param_value(out, sizeof out, 5, 3), c.text) << c.word;
        // The grid must give the same word as the value formatter, without the leading blank that
        // numbers get.
        EXPECT_STREQ(Format_gn_grid_cell(out, sizeof out, 5, 5, 0), c.text) << c.word;
    }
}

TEST_F(NodeGetters, GridCellsTakeTheColumnParameterWithOneLeadingBlank)
{
    DEVICE_SLOT* d = Dev_slot_define(1, "QZE200_010x", 0x1, 0);
    Dev_parm_define(1, 3, 'I', 0, 0, 0, "Count");
    d->case_temp4 = 3;   // the row parameter of index 3 (column 3 + 17: the fourth section's temperature)
    d->valid = 0;
    Gn_node(2, 22, 1);
    // Node 2 and parameter 3 become indices 1 and 2; the value 42 is then right-aligned to three
    // characters as " 42".
    pv::raw::octl_generic_value(1, 2) = 42;
    char out[48];
    EXPECT_STREQ(Format_gn_grid_cell(out, sizeof out, 2, 0, 3), "  ?");   // not a valid description
    d->valid = 1;
    EXPECT_STREQ(Format_gn_grid_cell(out, sizeof out, 2, 0, 3), " 42");
    EXPECT_STREQ(Format_gn_grid_cell(out, sizeof out, 0, 0, 3), "  ?");
    EXPECT_STREQ(Format_gn_grid_cell(out, sizeof out, 2, 0, -1), "  ?");
    // A node without a slot gives an empty cell, unlike an invalid description, node or column,
    // which give "  ?".
    pv::raw::octl_generic_file_idx(1) = 0;   // no slot: empty
    EXPECT_STREQ(Format_gn_grid_cell(out, sizeof out, 2, 0, 3), "");
}

TEST_F(NodeGetters, StaleParametersAreQueuedHighByteFirst)
{
    pv::syst_current_tot_sec() = 1000;
    // The indices are 0-based, so this is parameter 300 of node 1. With the clock at 1000, ages of
    // 15 and 5 seconds lie on either side of the stale limit.
    pv::octl_generic_timestamp(0, 299) = 985;   // 15 s old
    pv::octl_generic_timestamp(0, 1) = 995;     // fresh
    uint8_t payload[8] = {};
    uint8_t count = 0;
    Gn_queue_stale_param(payload, sizeof payload, 1, &count, 300);
    Gn_queue_stale_param(payload, sizeof payload, 1, &count, 2);
    Gn_queue_stale_param(payload, sizeof payload, 0, &count, 300);
    // Of the three calls only the first is queued: parameter 2 is fresh, and node 0 does not
    // exist.
    EXPECT_EQ(count, 1);
    EXPECT_EQ(payload[2], 1);
    // 300 is 1 * 256 + 44, so byte 2 holds 1 and byte 3 holds 44. The first two payload bytes are
    // left to the header.
    EXPECT_EQ(payload[3], 44);
    // No room left: nothing written past the payload.
    count = 3;
    Gn_queue_stale_param(payload, sizeof payload, 1, &count, 300);
    EXPECT_EQ(count, 3);
}

// ---------------------------------------------------------------------------------------------
// Small status fields.

TEST_F(NodeGetters, MacAddressAndDisplayKind)
{
    const uint8_t mac[] = {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e};
    for (int32_t k = 0; k < 6; ++k)
        pv::ethe_mac_address(k) = mac[k];
    Field();
    EXPECT_EQ(Text(GEF_Get_mac_address), "00:1A:2B:3C:4D:5E");
    Page(1, 3);
    Field(0, 0, 2);
    EXPECT_EQ(Text(GEF_Get_mac_address_char), "1A");
    // The octet is (page - 1) * 3 + field: page 2, field 2 is the fifth, 4D. On page 3 it would be
    // the eighth of six, so the text is empty.
    Page(2, 3);
    EXPECT_EQ(Text(GEF_Get_mac_address_char), "4D");
    Page(3, 3);
    EXPECT_EQ(Text(GEF_Get_mac_address_char), "");
    EXPECT_EQ(Text(GEF_Get_display_status), "Real");
    lcd.display_state = 0;
    EXPECT_EQ(Text(GEF_Get_display_status), "Virtual");
}

TEST_F(NodeGetters, LightingTimeoutIsNeverNegative)
{
    cur_dim[DK_LZ] = 2;
    pv::syst_current_tot_sec() = 10000;
    Field();
    // Status 9 counts down to the stop time: 13725 - 10000 = 3725 seconds, or 01:02:05, and a stop
    // time already past gives zero. Status 4 shows timer 0, with a stopped timer as zero. Status
    // 14 shows the 7200 of timer 1 and not the 5 of timer 0. Status 1 shows zero although a stop
    // time and both timers are set.
    struct CASE {
        int32_t status;
        int32_t stop;
        LITE_TIMER timer0, timer1;
        const char* text;
    } cases[] = {
        {9, 10000 + 3725, 0, 0, "01:02:05"}, {9, 9000, 0, 0, "00:00:00"},  {4, 0, 61, 0, "00:01:01"},
        {4, 0, LITE_TIMER_STOPPED, 0, "00:00:00"}, {14, 0, 5, 7200, "02:00:00"}, {1, 20000, 60, 60, "00:00:00"},
    };
    for (const CASE& c : cases) {
        Db_putval(c.status, lite_zone_status, 2);
        Db_putval(c.stop, lite_timed_on_stop, 2);
        // Zone 2 is element 1 here, while the puts above count zones from 1.
        lite_zone_timers[1].timer[0] = c.timer0;
        lite_zone_timers[1].timer[1] = c.timer1;
        EXPECT_EQ(Text(GEF_Get_lighting_timeout), c.text) << c.status;
    }
}

// States 0 and 1 form one group and 2 and 3 the other, and a redraw is requested only on crossing
// between them. Hence 2 to 3 asks for nothing and 2 to 1 does. The getter compares with the state
// of its previous call, so the order of the sequence matters.
TEST_F(NodeGetters, WaterCooledPumpChangeRedrawsOnceEachWay)
{
    cur_dim[DK_RK] = 1;
    Field(rfcd_wcc_pump_switch_state);
    const uint8_t states[] = {0, 2, 3, 2, 1, 1, 3};
    const bool redraw[] = {false, true, false, false, true, false, true};
    for (size_t k = 0; k < sizeof states; ++k) {
        pv::rfcd_wcc_pump_switch_state(0) = states[k];
        // Cleared before each call, so that a request left from the previous step is not taken for
        // a new one.
        extra_refresh = 0;
        Call_get_fn(GEF_Get_WCC_pump_status);
        EXPECT_EQ(extra_refresh != 0, redraw[k]) << k;
    }
}

TEST_F(NodeGetters, CompressorCapacityWithUnloaders)
{
    Rack(1, RFCT_TYPE_OWN_SENSORS);
    cur_dim[DK_CP] = 1;
    Db_putval(1, rfcp_num_of_comp, 1);
    Db_putfval(7.5f, rfcp_btus, 1, 1);
    pv::rfsg_capacity_type() = 2;
    Field();
    EXPECT_EQ(Text(GEF_Compressor_cap_info), "7.5kW ");
    // The unloader count decides whether the bracketed part appears at all; with none the text
    // ends after the unit and a blank.
    pv::rfcp_num_of_unld(0, 0) = 2;
    pv::raw::rfcp_unld_pct(0, 0, 0) = 25;
    pv::raw::rfcp_unld_pct(0, 0, 1) = 50;
    EXPECT_EQ(Text(GEF_Compressor_cap_info), "7.5kW ( Unloaders 25% 50% )");
}

// The rank counts evaporator nodes from 0. Node 1 is a meter and is skipped, node 2 has rank 0,
// and node 3, which the circuit uses, has rank 1.
TEST_F(NodeGetters, EvaporatorNodeNamesItsDeviceAndRank)
{
    Rack(1, RFCT_TYPE_GENERIC);
    cur_dim[DK_CT] = 1;
    cur_dim[DK_CA] = 1;
    Dev_slot_define(1, "QZE100_010x", 0x1, 0);
    Db_puts("Case ctrl", octl_generic_device_name, 1);
    Dev_slot_define(2, "QZM200_010x", 0x10, 0);   // a meter: not counted
    Gn_node(1, 21, 2);
    Gn_node(2, 22, 1);
    Gn_node(3, 23, 1);
    // The circuit refers to the node by its position 3, not by its network address 23; 0 means
    // that none is assigned.
    pv::raw::rfgn_addr(0, 0, 0) = 3;
    Field();
    EXPECT_EQ(Int(GEF_Get_evap), 1);   // the second evaporator node
    const std::string text = Text(GEF_Get_evap);
    EXPECT_NE(text.find(" - Case ctrl"), std::string::npos) << text;
    pv::raw::rfgn_addr(0, 0, 0) = 0;
    EXPECT_EQ(Text(GEF_Get_evap), "Not configured");
}

TEST_F(NodeGetters, AveragedCondenserSensorsShowTheirSaturationTemperature)
{
    cur_dim[DK_RK] = 1;
    const int32_t t = Plant_point(rfcd_avg_cond_temp, 1, 1);
    const int32_t p = Plant_point(rfcd_avg_cond_pres, 1, 2);
    // A zero point number would leave the names and values below without a point, so the test
    // stops here.
    ASSERT_NE(t, 0);
    ASSERT_NE(p, 0);
    Db_puts("Cond out", anlg_name, DB_IDX_POINT, t);
    Db_puts("Cond psi", anlg_name, DB_IDX_POINT, p);
    // Type 1 marks input 1 as a temperature and type 0 marks input 2 as a pressure. The type
    // selects the unit, and only the pressure input gets a saturation temperature; the other shows
    // a blank.
    Plant_store(rfcd_avg_cond_type, 1, 1, 1);
    Plant_store(rfcd_avg_cond_type, 0, 1, 2);
    Plant_set_anlg(t, 95.0f);
    Plant_set_anlg(p, 200.0f);
    Field(0, 0, 1);
    EXPECT_EQ(Text(GEF_Condenser_avg_sensor_name), "Cond out");
    EXPECT_EQ(Text(GEF_Condenser_avg_sensor_val), std::string(" 95.0 ") + Temp_unit_name());
    EXPECT_EQ(Text(GEF_Condenser_avg_sensor_excluded), " ");
    Field(0, 0, 2);
    EXPECT_EQ(Text(GEF_Condenser_avg_sensor_name), "Cond psi");
    EXPECT_EQ(Text(GEF_Condenser_avg_sensor_val), std::string("200.0 ") + Press_unit_name());
    const std::string sat = Text(GEF_Condenser_avg_sensor_excluded);
    // Only the presence of a reading and its temperature unit are checked, not the converted
    // number.
    EXPECT_NE(sat, " ");
    EXPECT_NE(sat.find(Temp_unit_name()), std::string::npos);
    Field(0, 0, 9);   // no such input
    EXPECT_EQ(Text(GEF_Condenser_avg_sensor_name), "");
}

}  // namespace
