// History screens: sample rates on the set-up lists and their LDPs, the prompts, the detail rows,
// the pens of the display lists and the automatic view, the span of the views, and the energy
// history views with their ring.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Mmi/keycodes.h"
#include "Mmi/keydisp.h"
#include "Mmi/msgline.h"
#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "Mmi/screenrec.h"
#include "Mmi/scrstack.h"
#include "Mmi/setfuncs.h"
#include "control/energy/emonhist.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/dbtypes.h"
#include "db/dbunits.h"
#include "db_gen/pv.h"
#include "flash/histcfg.h"
#include "flash/histdefs.h"
#include "kernel/datetime.h"
#include "nodes/devslot.h"
#include "screens/history/hist_setup_members.h"
#include "screens/history/histviews.h"
#include "tests/screens/alarm_screens_test.h"
#include "tests/support/circuit_plant.h"

namespace {

constexpr int32_t SI_LIST = 411, SI_DISPLAY = 461, RTC_DETAIL = 426;

class HistoryScreens : public AlarmScreensTest {
protected:
    void SetUp() override
    {
        AlarmScreensTest::SetUp();
        Hist_chg_services_install();
    }
    // LDP l of the kind logging point a1 of pnum.
    static void Ldp(int32_t l, BDPT_KIND kind, int32_t pnum, int32_t a1, int32_t rate = 3)
    {
        pv::raw::hist_ldp_create_time(l - 1) = 1000 + l;
        pv::raw::hist_ldp_node_type(l - 1) = kind;
        pv::raw::hist_ldp_param_num(l - 1) = static_cast<uint16_t>(pnum);
        pv::raw::hist_ldp_param_args(l - 1, 0) = static_cast<uint8_t>(a1);
        pv::raw::hist_ldp_samp_rate(l - 1) = static_cast<uint8_t>(rate);
        ++pv::hist_num_of_ldps();
    }
    // The LDP of kind 2 that logs SI point p; 0 none.
    static int32_t Si_ldp(int32_t p)
    {
        for (int32_t l = 0; l < 600; ++l)
            if (pv::hist_ldp_create_time(l) != 0 && pv::hist_ldp_node_type(l) == BDPT_KIND_SI && pv::hist_ldp_param_args(l, 0) == p)
                return l + 1;
        return 0;
    }
    static int32_t Pen(int32_t pen, int32_t column) { return pv::hist_disp_dp(pen - 1, column - 1); }
    void Rate(int32_t row, int32_t rate)
    {
        Focus(0, 0, static_cast<uint16_t>(row));
        Int_value(rate);
        audit_mode = AUDIT_CHANGE;
        Put(PUF_Put_hist_datapoint_info);
    }
    void Check(int32_t row, int32_t on)
    {
        Focus(0, 0, static_cast<uint16_t>(row));
        Int_value(on);
        Put(PUF_Config_hist_display_datapoint);
    }
    static void Today(int32_t month, int32_t day)
    {
        DATE_TIME dt{0, 0, 12, static_cast<uint8_t>(day), static_cast<uint8_t>(month), 26, 0, 20};
        ASSERT_EQ(Set_clock(&dt), 1);
    }
    static int32_t Day(int32_t month, int32_t day)
    {
        DATE_TIME dt{0, 0, 0, static_cast<uint8_t>(day), static_cast<uint8_t>(month), 26, 0, 20};
        return static_cast<int32_t>(Time_to_seconds(&dt) / 86400);
    }
};

TEST_F(HistoryScreens, SampleRateOfAnSiRowMakesTheLdpAndFillsAPen)
{
    const int32_t p = Plant_free_point(BDPT_KIND_SI);
    ASSERT_NE(p, 0);
    page_num = 1;
    flds_per_page = 8;
    ASSERT_EQ(Hist_config_list_build(SI_LIST), BDPT_KIND_SI);
    int32_t row = 0;
    for (int32_t n = 1; n <= pv::list_count() && n <= 8; ++n)
        if (pv::list_arg1(n - 1) == p)
            row = n;
    ASSERT_NE(row, 0);
    EXPECT_EQ(pv::list_pnum(row - 1), anlg_current_value);

    Rate(row, 3);
    const int32_t l = Si_ldp(p);
    ASSERT_NE(l, 0);
    EXPECT_EQ(pv::hist_ldp_samp_rate(l - 1), 3);
    EXPECT_EQ(pv::hist_ldp_create_time(l - 1), static_cast<int32_t>(Time_to_seconds()));

    // The rate it logs with already: nothing, and no audit line.
    Hist_config_list_build(SI_LIST);
    EXPECT_EQ(pv::list_ldp(row - 1), l);
    Rate(row, 3);
    EXPECT_EQ(audit_mode, AUDIT_NONE);
    EXPECT_EQ(Si_ldp(p), l);

    // Another rate: deleted and made anew.
    Rate(row, 5);
    const int32_t l2 = Si_ldp(p);
    ASSERT_NE(l2, 0);
    EXPECT_EQ(pv::hist_ldp_samp_rate(l2 - 1), 5);

    // Checked on its display list, it takes the first pen.
    Hist_display_list_build(SI_DISPLAY);
    ASSERT_GE(pv::list_count(), 1);
    EXPECT_EQ(pv::list_ldp(0), l2);
    flds_per_page = 6;
    Check(1, 1);
    EXPECT_EQ(Pen(1, HIST_PEN_MANUAL), l2);

    // "Off" deletes it and makes none.
    Hist_config_list_build(SI_LIST);
    flds_per_page = 8;
    Rate(row, 0);
    EXPECT_EQ(Si_ldp(p), 0);
}

TEST_F(HistoryScreens, SetUpListsShowEveryPointOnceAndEveryRowTakesARate)
{
    // The relay outputs' set-up list, opened and paged with PgDn as a user does: every point is on
    // exactly one row, no row is blank before the list ends, and the ninth point takes a rate.
    constexpr int32_t FIRST_ROW = 5, NAME_COL = 1, NAME_WIDTH = 24;
    Set_auth(0);
    std::vector<int32_t> made;
    for (const int32_t points : {9, 23}) {
        for (int32_t i = static_cast<int32_t>(made.size()); i < points; ++i) {
            const int32_t p = Plant_free_point(BDPT_KIND_RO);
            ASSERT_NE(p, 0);
            Db_puts(("Relay " + std::to_string(100 + i)).c_str(), digi_name, DB_IDX_POINT, p);
            made.push_back(p);
        }
        Open_screen(9, 410);
        std::vector<std::string> names;
        for (int32_t page = 0; page < 10; ++page) {
            bool blank_seen = false;
            for (int32_t row = FIRST_ROW; row < FIRST_ROW + 10; ++row) {
                std::string name = Row(row).substr(NAME_COL, NAME_WIDTH);
                name.erase(name.find_last_not_of(' ') + 1);
                if (name.empty()) {
                    blank_seen = true;
                    continue;
                }
                EXPECT_FALSE(blank_seen) << "a blank row above " << name;
                names.push_back(name);
            }
            const int32_t shown = page_num;
            Key(KEY_PGDN);
            if (page_num == shown)
                break;
        }
        std::vector<std::string> sorted = names;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end()) << "a point on two rows";
        EXPECT_EQ(static_cast<int32_t>(names.size()), pv::list_count());
        ASSERT_GE(pv::list_count(), points);
        if (points == 9) {
            // Row 9 of the first page: down eight rows from the first rate, "05 Secs" stored.
            Open_screen(9, 410);
            for (int32_t i = 0; i < 8; ++i)
                Key(KEY_DOWN);
            Keys({KEY_TOGGLE, KEY_DOWN, KEY_ENTER});
            const int32_t p = pv::list_arg1(8);
            int32_t logged = 0;
            for (int32_t l = 0; l < 600; ++l)
                if (pv::hist_ldp_create_time(l) != 0 && pv::hist_ldp_node_type(l) == BDPT_KIND_RO &&
                    pv::hist_ldp_param_args(l, 0) == p)
                    logged = l + 1;
            ASSERT_NE(p, 0);
            EXPECT_NE(logged, 0) << "the ninth point is logged";
        }
    }
}

TEST_F(HistoryScreens, DisplayListsOfAnObjectPageByTheRowsTheyShow)
{
    // Thirteen logged values of the generic node of suction group 1's pack, on the display list of
    // the pack, paged with PgDn: ten rows, then three, and every value once.
    constexpr int32_t NODE = 9, VALUES = 13, FIRST_ROW = 5, ROWS = 10, TYPE_COL = 30;
    pv::rfgn_pack(0) = NODE;
    cur_dim[DK_SG] = 1;
    pv::raw::list_level(0) = 72;
    for (int32_t k = 1; k <= VALUES; ++k) {
        Ldp(k, BDPT_KIND_GN, octl_generic_value, NODE);
        pv::raw::hist_ldp_param_args(k - 1, 2) = static_cast<uint8_t>(k);
    }
    Open_screen(9, 476);
    ASSERT_EQ(pv::list_count(), VALUES);
    std::vector<int32_t> per_page;
    for (int32_t page = 0; page < 5; ++page) {
        int32_t shown = 0;
        for (int32_t row = FIRST_ROW; row < FIRST_ROW + ROWS; ++row)
            if (Row(row).substr(TYPE_COL, 4).find_first_not_of(' ') != std::string::npos)
                ++shown;
        per_page.push_back(shown);
        const int32_t at = page_num;
        Key(KEY_PGDN);
        if (page_num == at)
            break;
    }
    EXPECT_EQ(per_page, (std::vector<int32_t>{ROWS, VALUES - ROWS}));
}

TEST_F(HistoryScreens, RowsOutsideTheListChangeNothing)
{
    pv::list_count() = 2;
    pv::raw::list_nodetype(0) = BDPT_KIND_SI;
    flds_per_page = 0;
    Rate(3, 3);
    EXPECT_EQ(audit_mode, AUDIT_NONE);
    EXPECT_EQ(pv::hist_num_of_ldps(), 0);
    // An allocated point that is gone.
    pv::raw::list_nodetype(0) = BDPT_KIND_INVALID;
    pv::raw::list_odp(0) = 7;
    Rate(1, 3);
    EXPECT_EQ(pv::hist_num_of_ldps(), 0);
}

TEST_F(HistoryScreens, PromptsRunOnceAndClearingSuspends)
{
    Mmi_cell_set(1, 0);
    Mmi_cell_set(2, 3);
    Int_value(1);
    Put(PUF_Do_hist_autocfg_if_yes);
    EXPECT_EQ(Mmi_cell(1), 1);
    msg_line.text[0] = 0;
    Put(PUF_Do_hist_autocfg_if_yes);
    EXPECT_EQ(msg_line.text[0], 0);

    pv::hist_state() = 5;
    Mmi_cell_set(1, 0);
    Mmi_cell_set(2, 0);
    Int_value(1);
    Put(PUF_Do_hist_clear_if_yes);
    EXPECT_EQ(pv::hist_state(), 4);
}

TEST_F(HistoryScreens, RtcNodeWithoutAUnitDisablesEveryRow)
{
    cur_dim[DK_OCTL] = 1;
    pv::raw::octl_rtc_ah_num(0) = 0;
    page_num = 1;
    flds_per_page = 29;
    Hist_config_list_build(RTC_DETAIL);
    ASSERT_EQ(pv::list_count(), 29);
    for (int32_t r = 0; r < 29; ++r)
        EXPECT_EQ(pv::list_enable(r), 0) << r;
}

TEST_F(HistoryScreens, GenericNodeRowsAreItsDeviceParameters)
{
    cur_dim[DK_OCTL] = 2;
    page_num = 1;
    flds_per_page = 8;
    pv::list_count() = 77;
    pv::raw::octl_generic_file_idx(1) = 0;
    Hist_config_list_build(440);   // no device slot: the list stays
    EXPECT_EQ(pv::list_count(), 77);
    device_slot[3].parm_count = 260;
    pv::raw::octl_generic_file_idx(1) = 4;
    Ldp(9, Bdpt_kind_from_number(16), octl_generic_value, 2);
    pv::raw::hist_ldp_param_args(8, 1) = 0;
    pv::raw::hist_ldp_param_args(8, 2) = 3;
    Hist_config_list_build(440);
    EXPECT_EQ(pv::list_count(), 260);
    EXPECT_EQ(pv::list_arg3(2), 3);
    EXPECT_EQ(pv::list_ldp(2), 9);
    EXPECT_EQ(pv::list_ldp(1), 0);
}

// Generic nodes logged by their device descriptions: node slots 3 and 4 use device slot 1 (nine
// parameters flagged for logging, of every type letter), node slot 5 device slot 2, node slot 6
// names no device.  Each value is typed by its parameter's type letter and unit code.
namespace {
constexpr int32_t GN_A = 3, GN_B = 4, GN_OTHER = 5, GN_NO_DEVICE = 6;
constexpr uint8_t ROW_BPCT = 1, ROW_BOOL = 2;
struct GN_PARM {
    char type;
    uint8_t unit;
    uint8_t log, user_log;
    uint8_t row, data_type;   // what history logs it as
};
// Device slot 1, parameters 1-12.
constexpr GN_PARM GN_PARMS[] = {
    {'B', 3, 2, 0, ROW_BOOL, HIST_TYPE_BYTE},            // on/off: the unit code does not count
    {'S', 0, 2, 2, DBT_BYTE, HIST_TYPE_BYTE},
    {'C', 5, 2, 0, ROW_BPCT, HIST_TYPE_BYTE},             // a percentage in a byte
    {'F', 5, 1, 2, DBT_F2PCT, HIST_TYPE_TENTHS32},       // logged only by the user's copy
    {'D', 0, 2, 0, DBT_INT, HIST_TYPE_INT},
    {'L', 1, 2, 0, DBT_F2PSI, HIST_TYPE_INT},
    {'F', 3, 2, 2, DBT_F2DEGF, HIST_TYPE_TENTHS32},
    {'I', 15, 2, 0, DBT_F2DEGFD, HIST_TYPE_TIME},
    {'W', 0, 2, 0, DBT_WORD, HIST_TYPE_WORD},
    {'X', 2, 2, 0, DBT_F2PSI, HIST_TYPE_WORD},            // the ninth flagged: past the eight per node
    {'F', 4, 0, 2, DBT_F2DEGF, HIST_TYPE_TENTHS32},       // not flagged in the description
    {'I', 0, 3, 3, DBT_SWORD, HIST_TYPE_TIME},            // another flag
};

void Define_devices()
{
    DEVICE_SLOT* d = Dev_slot_define(1, "QZ2-HIST", 1, 0);
    ASSERT_NE(d, nullptr);
    for (int32_t p = 1; p <= static_cast<int32_t>(std::size(GN_PARMS)); ++p) {
        const GN_PARM& g = GN_PARMS[p - 1];
        Dev_parm_define(1, p, g.type, 1, g.unit, 0, "value");
        d->parm[p - 1].log = g.log;
        d->parm[p - 1].user_log = g.user_log;
    }
    DEVICE_SLOT* other = Dev_slot_define(2, "QZ2-OTHER", 2, 0);
    ASSERT_NE(other, nullptr);
    Dev_parm_define(2, 1, 'F', 1, 0, 0, "first");
    Dev_parm_define(2, 2, 'I', 0, 0, 0, "second");
    other->parm[1].log = other->parm[1].user_log = 2;
    for (const int32_t n : {GN_A, GN_B, GN_OTHER, GN_NO_DEVICE})
        Plant_node(BDPT_KIND_GN, n, 40 + n, 1, n);
    pv::raw::octl_generic_file_idx(GN_A - 1) = 1;
    pv::raw::octl_generic_file_idx(GN_B - 1) = 1;
    pv::raw::octl_generic_file_idx(GN_OTHER - 1) = 2;
    pv::raw::octl_generic_file_idx(GN_NO_DEVICE - 1) = 0;
}

// The LDP that logs device parameter `parm` of node slot `node`; 0 none.
int32_t Gn_ldp(int32_t node, int32_t parm)
{
    for (int32_t l = 0; l < HIST_LDP_MAX; ++l)
        if (pv::hist_ldp_create_time(l) != 0 && pv::hist_ldp_node_type(l) == BDPT_KIND_GN &&
            pv::hist_ldp_param_num(l) == octl_generic_value && pv::hist_ldp_param_args(l, 0) == node &&
            (pv::hist_ldp_param_args(l, 1) << 8 | pv::hist_ldp_param_args(l, 2)) == parm)
            return l + 1;
    return 0;
}
std::vector<int32_t> Gn_logged(int32_t node)
{
    std::vector<int32_t> parms;
    for (int32_t p = 1; p <= DEVICE_PARM_COUNT; ++p)
        if (Gn_ldp(node, p))
            parms.push_back(p);
    return parms;
}
}  // namespace

TEST_F(HistoryScreens, AutomaticConfigurationLogsTheFlaggedValuesOfEachGenericNodeTyped)
{
    Define_devices();
    // The keypad's automatic configuration writes the command the interpreter runs.
    ASSERT_EQ(Hist_cmd_autoconfig(3, 5000), 1);
    const std::vector<int32_t> first_eight = {1, 2, 3, 5, 6, 7, 8, 9};
    EXPECT_EQ(Gn_logged(GN_A), first_eight);
    EXPECT_EQ(Gn_logged(GN_B), first_eight) << "every node of the device";
    EXPECT_EQ(Gn_logged(GN_OTHER), std::vector<int32_t>{2});
    EXPECT_TRUE(Gn_logged(GN_NO_DEVICE).empty());
    EXPECT_EQ(pv::hist_num_of_ldps(), 17);
    for (const int32_t p : first_eight) {
        SCOPED_TRACE("parameter " + std::to_string(p));
        const int32_t l = Gn_ldp(GN_A, p);
        EXPECT_EQ(pv::hist_ldp_param_type(l - 1), GN_PARMS[p - 1].row);
        EXPECT_EQ(pv::hist_ldp_data_type(l - 1), GN_PARMS[p - 1].data_type);
        EXPECT_EQ(pv::hist_ldp_samp_rate(l - 1), 3);
    }
    EXPECT_EQ(pv::hist_ldp_param_type(Gn_ldp(GN_OTHER, 2) - 1), DBT_SWORD);

    // With the user texts enabled the user's copy of the flags counts.
    pv::octl_gn_user_enable() = 1;
    ASSERT_EQ(Hist_cmd_autoconfig(3, 5000), 1);
    EXPECT_EQ(Gn_logged(GN_A), (std::vector<int32_t>{2, 4, 7, 11}));
    EXPECT_EQ(pv::hist_ldp_param_type(Gn_ldp(GN_A, 4) - 1), DBT_F2PCT);
    EXPECT_EQ(pv::hist_ldp_data_type(Gn_ldp(GN_A, 4) - 1), HIST_TYPE_TENTHS32);

    // A scaled temperature is shown in the display unit: 50.0 F is 10.0 C.
    const int32_t temp = Gn_ldp(GN_A, 7);
    pv::syst_mmiunits_temp() = UNIT_DEGC;
    EXPECT_EQ(Hist_value_int(500, temp), 100);
    EXPECT_FLOAT_EQ(Hist_value_float(500, temp), Units_to_display(50.0f, DBT_F2DEGF));
}

TEST_F(HistoryScreens, AGenericNodeValueTakesARateOnItsSetUpListAndIsTypedByItsParameter)
{
    Define_devices();
    // The node's set-up list: its device parameters, the seventh (a scaled temperature) and the
    // tenth (a pressure of another letter) given a rate.
    cur_dim[DK_OCTL] = GN_B;
    page_num = 1;
    flds_per_page = 12;
    ASSERT_EQ(Hist_config_list_build(440), BDPT_KIND_GN);
    ASSERT_EQ(pv::list_count(), static_cast<int32_t>(std::size(GN_PARMS)));
    for (const int32_t row : {7, 10}) {
        Rate(row, 1);
        const int32_t l = Gn_ldp(GN_B, row);
        ASSERT_NE(l, 0) << "row " << row;
        EXPECT_EQ(pv::hist_ldp_samp_rate(l - 1), 1);
        EXPECT_EQ(pv::hist_ldp_param_type(l - 1), GN_PARMS[row - 1].row);
        EXPECT_EQ(pv::hist_ldp_data_type(l - 1), GN_PARMS[row - 1].data_type);
    }
    EXPECT_EQ(Gn_logged(GN_B), (std::vector<int32_t>{7, 10}));
    EXPECT_TRUE(Gn_logged(GN_A).empty()) << "the neighbour on the same device is not logged";

    // A value the node cannot have (past its description), or of a node without a device, is
    // refused and logs nothing.
    EXPECT_NE(Hist_cmd_set_point(octl_generic_value, Bdpt_kind_number(BDPT_KIND_GN), 1, GN_B, 0, 13, 5000), DB_AOK);
    EXPECT_NE(Hist_cmd_set_point(octl_generic_value, Bdpt_kind_number(BDPT_KIND_GN), 1, GN_NO_DEVICE, 0, 1, 5000), DB_AOK);
    EXPECT_EQ(pv::hist_num_of_ldps(), 2);
}

TEST_F(HistoryScreens, CaseHistoryListsThePointsOfTheCase)
{
    const int32_t p = Plant_point(rfct_case_temp, 1, 1, 1);
    ASSERT_NE(p, 0);
    Ldp(1, Bdpt_kind_from_number(2), anlg_current_value, p);
    Ldp(2, Bdpt_kind_from_number(2), anlg_current_value, p == 1 ? 2 : 1);
    pv::raw::list_level(0) = 1;
    cur_dim[DK_SG] = 1;
    cur_dim[DK_CT] = 1;
    cur_dim[DK_CA] = 1;
    Init(ENF_Init_case_history_cfg);
    ASSERT_EQ(pv::list_count(), 1);
    EXPECT_EQ(pv::list_ldp(0), 1);
    EXPECT_EQ(pv::list_nodetype(0), BDPT_KIND_SI);
    cur_dim[DK_CT] = 2;
    Init(ENF_Init_case_history_cfg);
    EXPECT_EQ(pv::list_count(), 0);
}

TEST_F(HistoryScreens, PensOfTheDisplayList)
{
    for (int32_t l = 1; l <= 6; ++l)
        Ldp(l, Bdpt_kind_from_number(2), anlg_current_value, l);
    Hist_display_list_build(SI_DISPLAY);
    ASSERT_EQ(pv::list_count(), 6);
    page_num = 1;
    flds_per_page = 6;
    for (int32_t row = 1; row <= 6; ++row)
        Check(row, 1);
    EXPECT_EQ(Pen(4, HIST_PEN_MANUAL), 4);
    EXPECT_EQ(Pen(5, HIST_PEN_MANUAL), 6);   // the sixth replaces pen 5
    Check(5, 0);   // point 5 is on no pen: nothing
    EXPECT_EQ(Pen(5, HIST_PEN_MANUAL), 6);

    // The automatic view keeps the manual column.
    Put(PUF_Set_hist_display_auto_view);
    EXPECT_EQ(pv::hist_disp_auto_view(), 1);
    for (int32_t pen = 1; pen <= 5; ++pen)
        EXPECT_EQ(Pen(pen, HIST_PEN_AUTO), pen);
    EXPECT_EQ(Pen(5, HIST_PEN_MANUAL), 6);
}

// The graph names its pens beside their legend lines (the first two cells of rows 1 to 5), and
// none of its texts lies under a legend line.
TEST_F(HistoryScreens, TheGraphNamesItsPensBesideTheirLegend)
{
    const int32_t p = Plant_free_point(BDPT_KIND_SI);
    ASSERT_NE(p, 0);
    ASSERT_EQ(Db_puts("Graph Sensor", anlg_name, DB_IDX_POINT, p), DB_AOK);
    Ldp(1, Bdpt_kind_from_number(2), anlg_current_value, p);
    Db_putval(1, hist_disp_dp, 1, HIST_PEN_MANUAL);
    Screen_goto(SCN_10_0502);
    Mmi_refresh_screen();
    constexpr int32_t LEGEND_FIRST_ROW = 1, LEGEND_ROWS = 5, LEGEND_CELLS_END = 3;
    EXPECT_EQ(Row(LEGEND_FIRST_ROW).find("Graph Sensor"), static_cast<size_t>(LEGEND_CELLS_END)) << Row(1);
    for (int32_t r = LEGEND_FIRST_ROW + 1; r < LEGEND_FIRST_ROW + LEGEND_ROWS; ++r)
        EXPECT_EQ(Row(r).find(Phrase_text(FPH_Not_configured)), static_cast<size_t>(LEGEND_CELLS_END)) << Row(r);
    for (int32_t i = 0; i < cur_screen_def.text_count; ++i) {
        const SCREEN_TEXT& t = screen_texts[i];
        EXPECT_FALSE(t.row >= LEGEND_FIRST_ROW && t.row < LEGEND_FIRST_ROW + LEGEND_ROWS && t.col < LEGEND_CELLS_END)
            << "text " << i << " at row " << int(t.row) << " column " << int(t.col);
    }
}

// The graph's area is the curves' alone: no field of the screen blanks a band across it (a band
// that hid the scale's middle label and broke the line), so every cell inside its frame keeps
// the graph's own attribute after the whole screen is drawn.
TEST_F(HistoryScreens, NoFieldCutsABandAcrossTheGraph)
{
    const int32_t p = Plant_free_point(BDPT_KIND_SI);
    ASSERT_NE(p, 0);
    Ldp(1, Bdpt_kind_from_number(2), anlg_current_value, p);
    Db_putval(1, hist_disp_dp, 1, HIST_PEN_MANUAL);
    Screen_goto(SCN_10_0502);
    Mmi_refresh_screen();
    constexpr int32_t FRAME_TOP = 6, FRAME_ROWS = 14, FRAME_LEFT = 1, FRAME_WIDTH = 38, GRAPH_ATTR = 2;
    const uint8_t inside = Attr(FRAME_TOP + 1, FRAME_LEFT + 1);
    EXPECT_EQ(inside, GRAPH_ATTR);
    for (int32_t r = FRAME_TOP + 1; r < FRAME_TOP + FRAME_ROWS - 1; ++r)
        for (int32_t c = FRAME_LEFT + 1; c < FRAME_LEFT + FRAME_WIDTH - 1; ++c)
            ASSERT_EQ(Attr(r, c), inside) << "row " << r << " column " << c;
}

TEST_F(HistoryScreens, AutomaticViewSteps)
{
    for (int32_t l = 1; l <= 7; ++l)
        Ldp(l, Bdpt_kind_from_number(2), anlg_current_value, l);
    // "Next" with no later point of the kind keeps the pens.
    for (int32_t pen = 1; pen <= 5; ++pen)
        Db_putval(pen == 1 ? 7 : 0, hist_disp_dp, pen, HIST_PEN_AUTO);
    Put(PUF_Set_hist_display_auto_next);
    EXPECT_EQ(Pen(1, HIST_PEN_AUTO), 7);
    // "Previous" with two earlier points fills pens 5 and 4 and keeps 1 to 3.
    for (int32_t pen = 1; pen <= 5; ++pen)
        Db_putval(pen == 1 ? 3 : 20 + pen, hist_disp_dp, pen, HIST_PEN_AUTO);
    Put(PUF_Set_hist_display_auto_prev);
    EXPECT_EQ(Pen(5, HIST_PEN_AUTO), 2);
    EXPECT_EQ(Pen(4, HIST_PEN_AUTO), 1);
    EXPECT_EQ(Pen(1, HIST_PEN_AUTO), 3);
    EXPECT_EQ(Pen(2, HIST_PEN_AUTO), 22);
    EXPECT_EQ(Pen(3, HIST_PEN_AUTO), 23);
}

TEST_F(HistoryScreens, SpanOfTheViews)
{
    Db_putval(3, hist_disp_display_rate);   // 60 s
    Db_putval(30, hist_disp_graph_num_of_samples);
    Db_putval(13, hist_disp_scroll_rate);
    Db_putval(100800, hist_disp_start_time);   // on the 60 s grid the setting keeps
    Show(HIST_VIEW_SCREEN_GRAPH);
    Focus(0, 0, 1);
    Put(PUF_Scroll_history);
    EXPECT_EQ(pv::hist_disp_start_time(), 101700);

    // From the table to the graph both end at the same time.
    Show(HIST_VIEW_SCREEN_TABLE);
    cur_screen_def.field_count = 1;
    screen_fields[0] = SCREEN_FIELD{};
    screen_fields[0].target_id = HIST_VIEW_SCREEN_GRAPH;
    current_location = 0;
    key_pressed = KEY_ENTER;
    Button(EXF_Adjust_hist_start_secs);
    EXPECT_EQ(pv::hist_disp_start_time(), 101700 - 1080);

    // An end time on the statistics screen starts a day earlier.
    Show(HIST_VIEW_SCREEN_STATS);
    Int_value(504000);
    Put(PUF_Put_hist_display_end_time);
    EXPECT_EQ(pv::hist_disp_start_time(), 504000 - 86400);
}

TEST_F(HistoryScreens, EnergyHistoryRanges)
{
    cur_dim[DK_EM] = 1;
    Today(12, 15);
    Show(HIST_VIEW_SCREEN_EMON_MONTH);
    previous_screen = nullptr;
    Init(ENF_MonthlyEmonHist);
    EXPECT_EQ(Emon_hist_stat(EMON_STAT_RANGE_START), Day(12, 1));
    EXPECT_EQ(Emon_hist_stat(EMON_STAT_RANGE_END), Day(12, 31));
    // Back from its second page the range stays.
    Today(11, 3);
    previous_screen = Screen_record(HIST_VIEW_SCREEN_EMON_MONTH);
    Init(ENF_MonthlyEmonHist);
    EXPECT_EQ(Emon_hist_stat(EMON_STAT_RANGE_END), Day(12, 31));

    Show(HIST_VIEW_SCREEN_EMON_WEEK);
    previous_screen = nullptr;
    Today(12, 13);   // a Sunday
    Init(ENF_WeeklyEmonHist);
    EXPECT_EQ(Emon_hist_stat(EMON_STAT_RANGE_START), Day(12, 13));
    Today(12, 14);   // a Monday
    Init(ENF_WeeklyEmonHist);
    EXPECT_EQ(Emon_hist_stat(EMON_STAT_RANGE_START), Day(12, 13));
    EXPECT_EQ(Emon_hist_stat(EMON_STAT_RANGE_END), Day(12, 19));
}

TEST_F(HistoryScreens, EnergyHistoryTotalAndDeletion)
{
    cur_dim[DK_EM] = 1;
    Today(12, 15);
    pv::emon_hist_index() = 0xFF;
    Show(HIST_VIEW_SCREEN_EMON_TOTAL);
    cur_screen_def.next_page = 1234;
    Init(ENF_TotalEmonHist);
    EXPECT_EQ(cur_screen_def.next_page, 0);   // no records: one page
    EXPECT_EQ(Emon_hist_stat(EMON_STAT_AVERAGE), 0);

    Emon_hist_record(1, EMON_HIST_KWH, 1000);
    Emon_hist_record(1, EMON_HIST_KWH, 1250);
    Emon_hist_record(1, EMON_HIST_KW, 80);
    EXPECT_EQ(Select_emon_hist(1, 0, 65535), 250);
    EXPECT_EQ(Emon_hist_stat(EMON_STAT_PEAK), 80);
    EXPECT_EQ(Select_emon_hist(1, 10, 9), 0);
    EXPECT_EQ(Emon_hist_stat(EMON_STAT_COUNT), 0);

    Int_value(0);   // "No"
    Put(PUF_Do_emon_hist_clear);
    EXPECT_EQ(Select_emon_hist(1, 0, 65535), 250);
    Int_value(1);
    Put(PUF_Do_emon_hist_clear);
    EXPECT_EQ(Select_emon_hist(1, 0, 65535), 0);
    EXPECT_EQ(pv::emon_emon_index(0), 0xFF);
}

}  // namespace
