// The getters of the node lists, the plant status fields, the file screens and text viewer, the
// network scan, the generic-node alarms and the generic board points, by id through Call_get_fn.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Mmi/condfn.h"
#include "Mmi/grid.h"
#include "Mmi/msgline.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "alarm/alarmdef.h"
#include "db/changes/chg_uconn.h"
#include "flash/textread.h"
#include "kernel/kvars.h"
#include "nodes/devslot.h"
#include "screens/nodes/get_netscan.h"
#include "screens/refr/get_plant.h"
#include "screens/common/nodeviews.h"
#include "screens/common/gnpointscr.h"
#include "screens/system/txview.h"
#include "screens/common/valentry.h"
#include "tests/screens/getters_test.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Check marks, page indicators and node-list columns.

TEST_F(Getters, PageIndicatorsDrawOnlyWhereThereIsAPageToGoTo)
{
    struct CASE {
        int32_t page, pages;
        MMI_ID screen, id;
        const char* text;   // null: nothing drawn (width 0)
    };
    // The two indicators share the work by position: page up is drawn on the last page of several,
    // page down on the pages before it. Page 2 of 3 therefore gives no page-up text but does give
    // "PG DN 2/3". Screen 7085 takes a shorter wording, and a page count of 0 is printed as 1, so
    // an empty list reads 1/1.
    const CASE cases[] = {
        {1, 1, 0, GEF_Get_pageup_indicator, nullptr},
        {2, 3, 0, GEF_Get_pageup_indicator, nullptr},
        {3, 3, 0, GEF_Get_pageup_indicator, "PG UP for previous 3/3"},
        {3, 3, 7085, GEF_Get_pageup_indicator, "PG UP for prev 3/3"},
        {1, 1, 0, GEF_Get_pageup_indicator2, nullptr},
        {3, 3, 7085, GEF_Get_pageup_indicator2, "PG UP 3/3"},
        {1, 3, 0, GEF_Get_pagedown_indicator, "PG DN for more 1/3"},
        {2, 3, 0, GEF_Get_pagedown_indicator2, "PG DN 2/3"},
        {1, 0, 0, GEF_Get_pagedown_indicator, "PG DN for more 1/1"},   // an empty list
        {1, 0, 7085, GEF_Get_pagedown_indicator2, "PG DN 1/1"},
    };
    for (const CASE& c : cases) {
        // The getter answers through the field as well as through the text: a width of 0 is how it
        // says that nothing is drawn. The field is therefore set up again for each case, before
        // the globals are changed and the getter runs.
        SCREEN_FIELD* f = Field();
        page_num = c.page;
        total_pages = c.pages;
        current_screen_moi = c.screen;
        EXPECT_EQ(Text(c.id), c.text ? c.text : "") << c.id << " " << c.page << "/" << c.pages;
        EXPECT_EQ(f->width, c.text ? 40 : 0) << c.id << " " << c.page << "/" << c.pages;
    }
}

TEST_F(Getters, NodeCommandTimesAndMarks)
{
    // Element 1 of the list holds the count, so row r is found at element r + 1. The values are
    // node numbers from 1, while the pv arrays count from 0: row 1 is node 7, whose time and
    // status are at index 6.
    Db_putval(3, list_mmi_bp, 1);   // count
    Db_putval(7, list_mmi_bp, 2);   // entry 1: node 7
    Db_putval(8, list_mmi_bp, 3);   // entry 2: node 8
    Db_putval(9, list_mmi_bp, 4);   // entry 3: node 9
    // The status is decided before the time. Node 7 has a valid time but status 0 and reads
    // "Fail"; node 8 has status 1 but time 0 and reads "Unknown"; node 9 has both and gets a
    // formatted time, of which just the length is checked.
    pv::octl_init_time(6) = 1700000000;
    pv::octl_init_status(6) = 0;   // failed, though a time is stored
    pv::octl_init_time(7) = 0;
    pv::octl_init_status(7) = 1;
    pv::octl_init_time(8) = 1700000000;
    pv::octl_init_status(8) = 1;
    Page(1, 10);
    Field(0, 0, 1);
    EXPECT_EQ(Text(GEF_Get_GN_init_time), "Fail");
    Field(0, 0, 2);
    EXPECT_EQ(Text(GEF_Get_GN_init_time), "Unknown");
    Field(0, 0, 3);
    const std::string t = Text(GEF_Get_GN_init_time);
    EXPECT_EQ(t.size(), 15u);
    EXPECT_NE(t, "Unknown");

    // The schedule check by the schedule's use: defrost marks the nodes following the schedule.
    cur_dim[DK_GSP] = 4;
    // The usage belongs to schedule 4, the one selected in cur_dim. With usage 5 the getter
    // compares each node's defrost schedule with it: node 7 stores 4 and is marked, node 8 stores
    // 3 and is not. After the usage becomes 6, node 7 still stores 4 but must lose its mark.
    Db_putval(5, gsp_usage, 4);
    pv::raw::octl_gsp_defrost(6) = 4;
    pv::raw::octl_gsp_defrost(7) = 3;
    Field(0, 0, 1);
    EXPECT_EQ(Text(GEF_Get_generic_sched_check), "X");
    Field(0, 0, 2);
    EXPECT_EQ(Text(GEF_Get_generic_sched_check), " ");
    Db_putval(6, gsp_usage, 4);   // no use the nodes follow: every row blank
    Field(0, 0, 1);
    EXPECT_EQ(Text(GEF_Get_generic_sched_check), " ");

    // The relay letter follows from the row alone, so row 3 of page 1 gives the third letter.
    Field(0, 0, 3);
    EXPECT_EQ(Text(GEF_Get_rly_alpha_id), "Relay C");
}

TEST_F(Getters, AlarmHideMarksTheParametersOfTheNodesAlarmList)
{
    cur_dim[DK_OCTL] = 4;
    Db_putval(3, octl_generic_num_param_list);
    Db_putval(11, octl_generic_param_list, 1);
    Db_putval(12, octl_generic_param_list, 2);
    Db_putval(0, octl_generic_param_list, 3);
    // Node 4 is index 3 here. The matching parameter sits far along the node's list, at place 149,
    // so a search that stopped earlier would leave row 2 blank.
    pv::raw::octl_generic_alarm_list(3, 149) = 12;
    Page(1, 10);
    const char* expected[] = {" ", "X", " "};   // a row without parameter never matches an empty place
    for (int32_t o = 1; o <= 3; ++o) {
        Field(0, 0, static_cast<uint16_t>(o));
        EXPECT_EQ(Text(GEF_Get_alarm_hide), expected[o - 1]) << o;
    }
}

// ---------------------------------------------------------------------------------------------
// Rack, pack, schedule and plant status fields.

TEST_F(Getters, RackRowsCountOnlyExistingRacks)
{
    // Racks 1 and 3 exist and rack 2 is a gap. Row 2 must skip the gap and land on rack 3, whose
    // stored group count is 4.
    pv::refr_rack_exists(0) = 1;
    pv::refr_rack_exists(2) = 1;
    Db_putval(4, refr_num_of_sctn_grps_per_rack, 3);
    Page(1, 10);
    Field(0, 0, 2);
    EXPECT_EQ(Int(GEF_Get_number_of_sucts), 4);
    // Besides returning the count, the getter leaves the rack it found in cur_dim. A row without a
    // rack has to put 0 there, otherwise rack 3 from this read would remain selected.
    EXPECT_EQ(cur_dim[DK_RK], 3);
    // Page 2 row 1 is the sixth existing rack: none.
    Page(2, 10);
    Field(0, 0, 1);
    EXPECT_EQ(Int(GEF_Get_number_of_sucts), 0);
    EXPECT_EQ(cur_dim[DK_RK], 0);
}

TEST_F(Getters, SchedulesCaseStatesAndOutsideTemperature)
{
    Page(1, 10);
    // The name is read first while none is stored, which gives the numbered default, and again
    // after one has been stored.
    Field(0, 0, 7);
    EXPECT_EQ(Text(GEF_Get_GSP_name), "Schedule 7");
    Db_puts("Lights", gsp_name, 7);
    EXPECT_EQ(Text(GEF_Get_GSP_name), "Lights");

    cur_dim[DK_SG] = 1;
    cur_dim[DK_CT] = 2;
    Db_putval(4, rfct_clean_oi_active, 1, 2);
    Db_putval(12, rfct_mmi_disp_timer, 1, 2);
    Field();
    // The getter remembers what it showed last and asks for a redraw by setting extra_refresh.
    // Clearing it before the read proves that the 5 comes from this call, and the identical second
    // read must leave it at 0. The reads depend on each other, so their order cannot be changed.
    extra_refresh = 0;
    EXPECT_EQ(Text(GEF_Get_voz_case_clean_status), "Clean             Alarm delay 12 min");
    EXPECT_EQ(extra_refresh, 5);   // from nothing shown to a state
    extra_refresh = 0;
    EXPECT_EQ(Text(GEF_Get_voz_case_clean_status), "Clean             Alarm delay 12 min");
    EXPECT_EQ(extra_refresh, 0);
    Db_putval(3, rfct_clean_oi_active, 1, 2);
    EXPECT_EQ(Text(GEF_Get_voz_case_clean_status), "Clean             Active");
    EXPECT_EQ(extra_refresh, 0);   // a state to another state: the layout stays
    Db_putval(0, rfct_clean_oi_active, 1, 2);
    EXPECT_EQ(Text(GEF_Get_voz_case_clean_status), "");
    EXPECT_EQ(extra_refresh, 5);

    // 50 degrees F outside, shown in degrees C.
    cur_dim[DK_RK] = 1;
    // Point numbers start at 1 and 0 means that no point was made, hence the check before p - 1 is
    // used as an index. The value is stored in tenths of a degree F: 500 is 50.0 F, and (50 - 32)
    // * 5 / 9 gives 10.0 C. Switching the units changes the shown value while the stored one stays
    // as it is.
    const int32_t p = Plant_point(glob_outside_air_temp);
    ASSERT_NE(p, 0);
    pv::anlg_current_value(p - 1) = 500;
    Metric(true);
    Field();
    EXPECT_NEAR(Real(GEF_Get_condenser_outside_temp), 10.0, 1e-6);
    Metric(false);
    EXPECT_NEAR(Real(GEF_Get_condenser_outside_temp), 50.0, 1e-6);
}

// Unlike the clean status above, a change from one state to another asks for a redraw here too:
// going from 3 to 5 sets extra_refresh again. Reading the same state twice does not.
TEST_F(Getters, CaseAlgorithmStateAsksOneRedrawPerChange)
{
    cur_dim[DK_SG] = 1;
    cur_dim[DK_CT] = 1;
    cur_dim[DK_CA] = 1;
    ASSERT_NE(Plant_point(rfct_case_temp, 1, 1, 1), 0);
    Field(rfct_algo_status);
    Db_putval(3, rfct_algo_status, 1, 1);
    extra_refresh = 0;
    EXPECT_EQ(Text(GEF_Get_voz_case_status), "Defrosting");
    EXPECT_EQ(extra_refresh, 5);
    extra_refresh = 0;
    Text(GEF_Get_voz_case_status);
    EXPECT_EQ(extra_refresh, 0);
    Db_putval(5, rfct_algo_status, 1, 1);
    EXPECT_EQ(Text(GEF_Get_voz_case_status), "Off");
    EXPECT_EQ(extra_refresh, 5);
    // The algorithm state is still 5, which read "Off" a moment ago. The inhibit value takes
    // precedence over it in the text.
    Db_putval(2, rfct_mon_pt_alrm_inhibit, 1, 1);
    EXPECT_EQ(Text(GEF_Get_voz_case_status), "Inhibit wait");
}

// ---------------------------------------------------------------------------------------------
// Files and the text viewer.

// Loads text into the viewer as its loader does: the text, then the line table from the end.
void Load_text(const char* path, const std::string& text, int32_t first_line, int32_t first_col)
{
    std::snprintf(txview.path, sizeof txview.path, "%s", path);
    // The whole text is copied, so callers must pass one that fits txview_buf together with its
    // line table.
    std::memcpy(txview_buf, text.data(), text.size());
    txview.length = static_cast<int32_t>(text.size());
    int32_t lines = 0, width = 0, start = 0;
    for (int32_t i = 0; i <= txview.length; ++i)
        if (i == txview.length || text[static_cast<size_t>(i)] == '\n') {
            // A failed assertion leaves this function but not the calling test, and the line count
            // and widths below then keep their former values.
            ASSERT_TRUE(Txview_set_line_offset(++lines, start));
            width = std::max(width, i - start);
            start = i + 1;
        }
    txview.lines = lines;
    txview.max_width = width;
    txview.first_line = first_line;
    txview.first_col = first_col;
}

TEST_F(Getters, TextViewerTitleAndMessageLine)
{
    // A file of the user directory: shown without the directory, its date right-aligned.
    const std::string dir = ::testing::TempDir();
    // The viewer's directory is pointed at the temporary directory before the title is read,
    // because the title drops this prefix from the path.
    std::snprintf(user_dir_str, sizeof user_dir_str, "%s", dir.c_str());
    const std::string name = "abcdefghijklmnopqrstuvwxyz1234";   // 30 characters: date layout 81
    const std::string path = dir + name;
    ASSERT_EQ(File_save("one\ntwo", path.c_str(), 1600000000, 7), 7);
    Load_text(path.c_str(), "one\ntwo", 0, 0);
    // Row 0 is the title; the text lines start at row 1. Reading the title also fills the message
    // line, which is why msg_line is checked after this one call. Its "Max 2,3" is the line count
    // and the widest line that Load_text worked out for "one\ntwo".
    Field(0, 0, 0);
    std::string t = Text(GEF_Get_txview_line);
    EXPECT_EQ(t.size(), 40u);
    EXPECT_EQ(t.substr(0, 30), name);
    EXPECT_NE(t.back(), ' ');
    EXPECT_EQ(std::string(msg_line.text), "Row 1-20, Col 1-40               Max 2,3");
    // 45 characters: their last 40, no date.
    const std::string long_name = "0123456789012345678901234567890123456789ABCDE";
    const std::string long_path = dir + long_name;
    ASSERT_EQ(File_save("x", long_path.c_str(), 1600000000, 1), 1);
    Load_text(long_path.c_str(), "x", 0, 0);
    EXPECT_EQ(Text(GEF_Get_txview_line), long_name.substr(5));
}

TEST_F(Getters, TextViewerLines)
{
    // Line 2 holds a double-byte character at columns 2-3.
    const std::string text = std::string("ab\n") + "xy\x85\xa1z\n" + "0123456789";
    Load_text("/User/t.txt", text, 0, 0);
    // The expected texts below hold only if 0x85 starts a double-byte character, so that premise
    // is checked first.
    ASSERT_TRUE(Is_lead_byte(0x85));
    struct CASE {
        int32_t first_col, row;
        const char* text;
    };
    // Columns count bytes from 0. Row 2 is x, y, 0x85, 0xa1, z at columns 0 to 4. Starting at
    // column 3 would begin with the second half of the character, so a blank stands in its place
    // and the result is " z". Starting at column 2 keeps the character whole.
    const CASE cases[] = {
        {0, 1, "ab"},  {0, 2, "xy\x85\xa1z"},  {3, 1, ""},     // shorter than the first column
        {3, 2, " z"},                                            // inside the double-byte character
        {2, 2, "\x85\xa1z"}, {0, 3, "0123456789"}, {0, 4, ""},   // past the last line
        {15, 3, ""},                                             // past the loaded bytes
    };
    for (const CASE& c : cases) {
        txview.first_col = c.first_col;
        Field(0, 0, static_cast<uint16_t>(c.row));
        EXPECT_EQ(Text(GEF_Get_txview_line), c.text) << c.first_col << " " << c.row;
    }
    // A line table entry that would lie inside the loaded text is not read.
    txview.length = TXVIEW_CAPACITY - 5;
    // The loop left the first column at 15, past the 5 bytes of row 2. Without this reset the row
    // would be empty for that reason and the check of the line table would prove nothing.
    txview.first_col = 0;
    Field(0, 0, 2);
    EXPECT_EQ(Text(GEF_Get_txview_line), "");
    // A narrow field cuts before a double-byte character that would not fit whole.
    txview.length = static_cast<int32_t>(text.size());
    SCREEN_FIELD* f = Field(0, 0, 2);
    // After x and y one column is left of three, while the next character needs two.
    f->width = 3;
    EXPECT_EQ(Text(GEF_Get_txview_line), "xy");
}

TEST_F(Getters, FileListingLookupsAndHardware)
{
    this_uconn = 1;
    Db_putval(2, octl_dir_result_num, 1);
    Db_puts("a.edf", octl_dir_result, 1, 1);
    Db_puts("b.cfx", octl_dir_result, 2, 1);
    // The getter looks the selected path up in the listing and returns its place, here 2. A name
    // that is not listed returns 0 and also overwrites mmi_filepath with "None", so the selection
    // itself changes through the read.
    std::snprintf(mmi_filepath, sizeof mmi_filepath, "%s", "b.cfx");
    Field();
    EXPECT_EQ(Int(GEF_Get_cfg_filename), 2);
    EXPECT_EQ(std::string(field_value.mmi_fld_text), "b.cfx");
    std::snprintf(mmi_filepath, sizeof mmi_filepath, "%s", "gone.cfx");
    EXPECT_EQ(Int(GEF_Get_cfg_filename), 0);
    EXPECT_EQ(std::string(field_value.mmi_fld_text), "None");
    EXPECT_EQ(std::string(mmi_filepath), "None");

    cur_dim[DK_FILES] = 2;
    Db_puts("1.04", octl_dir_result_ver, 2, 1);
    Db_putval(1, octl_dir_result_beta, 2, 1);
    EXPECT_EQ(Text(GEF_Get_file_detail_name), "b.cfx");
    EXPECT_EQ(Text(GEF_Get_file_detail_ver), "1.04");
    EXPECT_EQ(Text(GEF_Get_file_detail_beta), "Beta");
    // The listing holds two files; an index outside it must give an empty text.
    cur_dim[DK_FILES] = 201;
    EXPECT_EQ(Text(GEF_Get_file_detail_name), "");

    // 333 of 1000 leaves 667 used, or 66.7 percent, which is cut to 66 and not rounded up.
    Db_putval(1000, syst_817_hardware_info, 8);
    Db_putval(333, syst_817_hardware_info, 9);
    EXPECT_EQ(Int(GEF_Get_ramdisk_used), 66);
    Db_putval(0xEC, syst_817_hardware_info, 12);
    Db_putval(0x71, syst_817_hardware_info, 13);
    EXPECT_EQ(Text(GEF_Get_sflash_details), "Samsung Device ID.. 0x71");
    Db_putval(2, syst_817_hardware_info, 11);
    EXPECT_EQ(Text(GEF_Get_cpu_version), "MPC823 V1.2");
}

// ---------------------------------------------------------------------------------------------
// Network scan and SNMP.

TEST_F(Getters, ScanProgressAndNodeAddresses)
{
    struct CASE {
        int32_t progress;
        const char* text;
    };
    // The highest part that is set decides the text. 0x020000 has 2 in bits 16 to 23 and reads
    // "Installing 2"; 0x02FF05 reads the same although its lower bytes are set too. With those
    // bits 0, bits 8 to 15 give the device number or a special mark such as 0xFF, and a lone low
    // byte is the gateway number.
    const CASE cases[] = {{0xFF00, "Gateway Scanning"}, {0x0300, "Found device 3"}, {0x020000, "Installing 2"},
                          {0x02FF05, "Installing 2"},   {0x05, "Gateway 5"},        {0xFE00, ""},
                          {0, ""}};
    Field();
    for (const CASE& c : cases) {
        Db_putval(c.progress, rscn_ip_current, 1);
        EXPECT_EQ(Text(GEF_Get_ip_address), c.text) << c.progress;
    }
    // A node that answered the scan, selected, with its second word still 0.
    Db_putval(static_cast<int32_t>(0xC0A80A05u), smgt_jtc_detected_ip, 3, 1);
    Db_putval(1, smgt_jtc_select_node, 3);
    Page(1, 10);
    Field(0, 0, 3);
    EXPECT_EQ(Text(GEF_Get_rscn_node_ipaddr), "192.168.10.5 (?)");
    Db_putval(0, smgt_jtc_select_node, 3);
    EXPECT_EQ(Text(GEF_Get_rscn_node_ipaddr), "192.168.10.5");
    Field(0, 0, 4);
    EXPECT_EQ(Text(GEF_Get_rscn_node_ipaddr), "Not found");
    // A gateway address, most significant byte first.
    Db_putval(1, list_arg1, 2);
    Db_putval(static_cast<int32_t>(0xC0A80A05u), rscn_ip_gw_ndb_ip_addr, 2);
    Field(0, 0, 2);
    EXPECT_EQ(Text(GEF_Get_ng640_ip_addr), "192.168.10.5");
}

TEST_F(Getters, SnmpDetailsFollowTheRecordOfTheNodesLonAddress)
{
    // The details are found in steps: the shown index 2 gives address 0x123, and the record whose
    // column 5 holds that address supplies the values. The first two reads come before such a
    // record exists and must give 0 and an empty text.
    Db_putval(2, smgt_jtc_show_idx);
    Db_putval(0x123, smgt_jtc_lon_address, 2);
    Field();
    EXPECT_EQ(Int(GEF_Get_Snmp_jtc_heapTot), 0);   // no record
    EXPECT_EQ(Text(GEF_Get_Snmp_jtc_host), "");
    Db_putval(0x123, smgt_jtc_nonpnu_rsv, 120, 5);
    Db_putval(4096, smgt_jtc_nonpnu_int, 120, 7);
    Db_puts("case-12", smgt_jtc_nonpnu_str, 120, 2);
    EXPECT_EQ(Find_snmp_jtc_record(0x123), 120);
    EXPECT_EQ(Int(GEF_Get_Snmp_jtc_heapTot), 4096);
    EXPECT_EQ(Text(GEF_Get_Snmp_jtc_host), "case-12");
    EXPECT_EQ(Int(GEF_Get_Snmp_jtc_Lon_Addr), 0x123);
}

// ---------------------------------------------------------------------------------------------
// Generic-node alarms and the alarm-log counts.

TEST_F(Getters, GenericAlarmSetupAndActionReachability)
{
    // Row 2 is parameter 41, found at place 6 of the alarm list of node 5 (index 4). That same
    // place then indexes the setup and the action, so all three arrays must be filled alike.
    cur_dim[DK_OCTL] = 5;
    Db_putval(2, octl_generic_num_param_list);
    Db_putval(40, octl_generic_param_list, 1);
    Db_putval(41, octl_generic_param_list, 2);
    pv::raw::octl_generic_alarm_list(4, 6) = 41;
    pv::raw::almg_gn_action(4, 6) = 2;
    Page(1, 10);
    SCREEN_FIELD* f = Field(0, 0, 1);   // parameter 40: not in the alarm list
    // Set to 1 beforehand so that the 0 expected below can only come from the getters.
    f->selectable = 1;
    EXPECT_EQ(Int(GEF_Get_gn_alrm_setup), 0);
    EXPECT_EQ(Int(GEF_Get_gn_alrm_action), 0);
    EXPECT_EQ(f->selectable, 0);
    struct CASE {
        int32_t setup;
        uint8_t reachable;
    };
    // The setup decides whether the action can be selected: 3 and 4 allow it, 0 and 1 do not. The
    // stored action 2 is returned in each case, so a field that cannot be reached still shows its
    // value.
    for (const CASE& c : {CASE{3, 1}, CASE{1, 0}, CASE{4, 1}, CASE{0, 0}}) {
        pv::raw::almg_generic_qz2(4, 6) = static_cast<uint8_t>(c.setup);
        f = Field(0, 0, 2);
        f->selectable = 1;
        EXPECT_EQ(Int(GEF_Get_gn_alrm_setup), c.setup);
        EXPECT_EQ(Int(GEF_Get_gn_alrm_action), 2);
        EXPECT_EQ(f->selectable, c.reachable) << c.setup;
    }
}

TEST_F(Getters, AlarmLogCountsWalkTheRingBackwards)
{
    // A definition without status parameter (counted by its configuration) and one with.
    int32_t plain = -1, posted = -1;
    // The first definition of each sort is searched for in the table, so the test does not depend
    // on particular alarm numbers. Numbers without a definition are skipped.
    for (int32_t d = 0; d < ALARM_DEF_COUNT; ++d) {
        const ALARM_DEF* a = Alarm_def(Alarm_def_from_number(d));
        if (a && a->status_parm == 0 && plain < 0)
            plain = d;
        if (a && a->status_parm != 0 && posted < 0)
            posted = d;
    }
    ASSERT_GE(plain, 0);
    ASSERT_GE(posted, 0);
    // Cursor 0, three entries: 249, 248, 247 (elements 250, 249, 248).
    Db_putval(0, alog_cursor);
    Db_putval(3, alog_count);
    for (int32_t el : {250, 249, 248, 1}) {
        Db_putval(plain, alog_lookup, el);
        // Entry e is stored at element e + 1, and configuration slot s likewise at s + 1. Elements
        // 250 and 249 use slot 8, enabled with 1, and count; element 248 uses slot 9, which holds
        // 0xFF, and does not. That gives "#2". Element 1 is filled as well, to show that the entry
        // at the cursor is left out.
        Db_putval(el == 248 ? 9 : 8, alog_config_index, el);
    }
    Db_putval(0xFF, acfg_enable, 10);   // slot 9: never counted
    Db_putval(1, acfg_enable, 9);
    Db_putval(1, alog_acknowledge, 1);  // outside the three: not read
    Field();
    Db_putval(0, list_dim1);
    EXPECT_EQ(Text(GEF_Get_alarm_count), "#2");
    Db_putval(posted, alog_lookup, 248);   // a posted alarm counts whatever its slot says
    EXPECT_EQ(Text(GEF_Get_alarm_count), "#3");
    Db_putval(0xFF, list_dim1);   // cleared: none
    EXPECT_EQ(Text(GEF_Get_alarm_count), "");

    // The network log by the menu's screen number.
    Db_putval(1, alog_network_index);
    // From index 1 the two newest entries are 0 and, after wrapping round, 249. Their flags are in
    // elements 1 and 250.
    Db_putval(2, alog_network_count);
    Db_putval(0x0E, alog_network_data, 1, 4);     // entry 0: acknowledged, cleared, removed
    Db_putval(0x00, alog_network_data, 250, 4);   // entry 249: new
    struct CASE {
        MMI_ID screen;
        const char* text;
    };
    for (const CASE& c : {CASE{SCN_04_0402, "#1"}, CASE{SCN_04_0403, ""}, CASE{SCN_04_0404, "#1"}, CASE{SCN_01_0802, ""}}) {
        current_screen = Screen_record(c.screen);
        EXPECT_EQ(Text(GEF_Get_network_alarm_count), c.text) << c.screen;
    }
}

// ---------------------------------------------------------------------------------------------
// Generic board points.

TEST_F(Getters, GenericBoardPointsOfTheImportScreens)
{
    // Node 3 is index 2 in the raw arrays, and its address 21 is printed with three digits. Row 12
    // reads channel index 11, which is assigned parameter 7 of device slot 2, and the parameter's
    // name completes the text. Row 11 has no assignment.
    cur_dim[DK_OCTL] = 3;
    Plant_set_address(BDPT_KIND_GN, 3, 21);
    current_screen = Screen_record(SCN_11_0505);
    ASSERT_EQ(Gn_point_screen_kind(*current_screen), GN_POINTS_SI);
    cur_dim[DK_DFILE] = 2;
    Dev_slot_define(2, "GEN", 0, 0);
    Dev_parm_define(2, 7, 'I', 0, 0, 0, "Fan speed");
    pv::raw::octl_generic_si_bdpt_alloc(2, 11) = 7;
    Page(1, 20);
    Field(octl_name, 0, 12);
    EXPECT_EQ(Text(GEF_Get_generic_bdpt), "021:12 Fan speed");   // module 11, point 4
    EXPECT_EQ(field_value.mmi_fld_value.i, 7);
    Field(octl_name, 0, 11);
    EXPECT_EQ(Text(GEF_Get_generic_bdpt), "Not configured");
    // A row past the channels keeps what the generic read gave.
    Field(octl_name, 0, 17);
    Call_get_fn(GEF_Get_generic_bdpt);
    EXPECT_EQ(field_value.mmi_fld_value.i, 0);

    // Value types of imported analog points.
    const int32_t p = Plant_point(rfct_case_temp, 1, 1, 1);
    ASSERT_NE(p, 0);
    // The assignment is a single byte, so this works for point numbers up to 255.
    pv::raw::octl_generic_si_bdpt(2, 0) = static_cast<uint8_t>(p);
    Field(0, 0, 1);
    for (auto [type, shown] : {std::pair{25, 3}, {24, 0}, {1, 1}, {23, 7}}) {
        Db_putval(type, anlg_value_type, DB_IDX_POINT, p);
        EXPECT_EQ(Int(GEF_Get_gn_bp_type), shown) << type;
    }
}

TEST_F(Getters, CombinedPointListShowsAnalogThenOnOffPoints)
{
    // Element 1 of either list is its count: 3 analog and 2 on/off points. Rows 1 to 3 are analog;
    // a later row r reads list_bpindex at r - 3 + 1. Row 4 thus gives element 2, point 4, "Door",
    // and row 5 gives point 5. Row 6 is past 3 + 2 and stays empty in all three getters.
    Db_putval(3, list_mmi_bp, 1);
    Db_putval(2, list_bpindex, 1);
    for (int32_t k = 1; k <= 3; ++k)
        Db_putval(k, list_mmi_bp, k + 1);
    Db_putval(4, list_bpindex, 2);
    Db_putval(5, list_bpindex, 3);
    Db_puts("Oil fail", digi_name, DB_IDX_POINT, 5);
    Db_puts("Door", digi_name, DB_IDX_POINT, 4);
    Page(1, 10);
    Field(0, 0, 4);   // the second on/off point: list_bpindex [2]
    EXPECT_EQ(Text(GEF_Get_bp_name_fid), "Door");
    Field(0, 0, 5);
    EXPECT_EQ(Text(GEF_Get_bp_name_fid), "Oil fail");
    Field(0, 0, 6);
    EXPECT_EQ(Text(GEF_Get_bp_name_fid), "");
    EXPECT_EQ(Int(GEF_Get_bp_pt_fid), 0);
    EXPECT_EQ(Text(GEF_Get_bp_type_fid), "");
}

TEST_F(Getters, MonitoringRowsOfAnEvaporator)
{
    Rack(1, RFCT_TYPE_OWN_SENSORS);
    cur_dim[DK_CT] = 1;
    cur_dim[DK_CA] = 1;
    const int32_t p = Plant_point_at(301, rfct_case_temp, 1, 1, 1);
    ASSERT_NE(p, 0);
    pv::anlg_current_value(p - 1) = 355;
    pv::dbsy_node_status(BDPT_KIND_SI, 0) = 1;
    Field(rfct_case_temp, 0, 5);
    EXPECT_EQ(Text(GEF_Get_monitoring_data), "");   // responding: no "Offline"
    EXPECT_EQ(field_value.mmi_fld_text[0], '\0');
    pv::dbsy_node_status(BDPT_KIND_SI, 0) = 0;
    // A new field is set up after the node stops responding, and its pointer is kept because the
    // getter changes the row number while it works and must restore it.
    SCREEN_FIELD* f = Field(rfct_case_temp, 0, 5);
    EXPECT_EQ(Text(GEF_Get_monitoring_data), "Offline");
    EXPECT_EQ(f->ordinal, 5);   // read as row 1, given back its row
    // The point still holds 355, but while its node is offline the value row shows stars in its
    // place.
    Field(rfct_case_temp, 0, 1);
    EXPECT_EQ(Text(GEF_Get_monitoring_data), "***");
}

}  // namespace
