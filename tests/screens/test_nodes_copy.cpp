// Copying one object's configuration to alike objects, from the keypad and through the copy
// operations themselves, on a plant of one pack rack whose group has a single-section and a
// four-section generic case, three circuits of the controller's own sensors and more nodes of the
// case device (with and without a network address): the copy list of each kind, the marks, the
// confirmation, what is copied (settings, device values, alarm records, point allocations) and
// what is refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <string>

#include "Mmi/grid.h"
#include "Mmi/msgbox.h"
#include "Mmi/msgline.h"
#include "Mmi/scrstack.h"
#include "Mmi/setfuncs.h"
#include "alarm/alarmcopy.h"
#include "alarm/alarmdef.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "kernel/nodereq.h"
#include "nodes/devslot.h"
#include "nodes/gnmsg.h"
#include "screens/common/members.h"
#include "screens/common/nodeviews.h"
#include "screens/common/valentry.h"
#include "screens/nodes/copy_setup.h"
#include "screens/nodes/gn_cfgfile.h"
#include "screens/nodes/webputs.h"
#include "system/devlib.h"
#include "system/objcopy.h"
#include "tests/screens/gn_plant.h"
#include "tests/screens/panel_test.h"
#include "tests/support/circuit_plant.h"
#include "tests/support/db_fixture.h"

namespace {

constexpr int32_t RACK = 1, SG = 1;
constexpr int32_t CT_SINGLE = 1, CT_FOUR = 2, CT_OWN = 3, CT_OWN2 = 4, CT_OWN3 = 5, CT_FILELESS = 6, CT_MORE = 7;
constexpr int32_t CIRCUIT_OWN = 0, CIRCUIT_GENERIC = 6;
constexpr int32_t SLOT_CASE = 1, SLOT_FOUR = 2, SLOT_PACK = 3;
constexpr int32_t GN_NODE_KIND = 17;
constexpr int32_t NONE = ALARM_RECORD_NONE;
constexpr int32_t FREE = 255;

class CopyScreens : public PanelTest {
protected:
    int32_t case_node = 0, four_node = 0, pack_node = 0, fileless = 0, twin_online = 0, twin_offline = 0;

    void SetUp() override
    {
        PanelTest::SetUp();
        Gn_plant_reset();
        ASSERT_EQ(Db_puts("A", refr_racks_id, RACK), DB_AOK);
        ASSERT_EQ(Db_putval(1, refr_num_of_sctn_grps_per_rack, RACK), DB_AOK);
        ASSERT_EQ(Db_putval(1, refr_pack_enable, RACK), DB_AOK);
        ASSERT_EQ(Db_putval(CT_MORE, rfct_num_of_circuits, SG), DB_AOK);
        for (int32_t ct : {CT_SINGLE, CT_FOUR, CT_FILELESS, CT_MORE})
            ASSERT_EQ(Db_putval(CIRCUIT_GENERIC, rfct_type, SG, ct), DB_AOK);
        for (int32_t ct : {CT_OWN, CT_OWN2, CT_OWN3})
            ASSERT_EQ(Db_putval(CIRCUIT_OWN, rfct_type, SG, ct), DB_AOK);
        for (int32_t ct : {CT_SINGLE, CT_FOUR, CT_FILELESS, CT_MORE})
            ASSERT_EQ(Db_putval(1, rfgn_num_of_gn_in_circ, SG, ct), DB_AOK);
        ASSERT_EQ(Db_putval(2, rfgn_num_of_gn_in_circ, SG, CT_MORE), DB_AOK);
        ASSERT_EQ(Db_putval(1, rfgn_is_multi_evap, SG, CT_FOUR), DB_AOK);
        Load(SLOT_CASE, "QZ2CC303_010x", "qz2cc303.edf");
        // The four-section device as the device list gives it: a multi-section case (second
        // category word).
        ASSERT_EQ(Db_putval(1, octl_generic_category, SLOT_FOUR, 2), DB_AOK);
        Load(SLOT_FOUR, "QZ4CC410_010x", "qz4cc410.edf");
        Load(SLOT_PACK, "QZP220_010x", "qzp220.edf");
        case_node = Bind(rfgn_addr, SLOT_CASE, 41, SG, CT_SINGLE, 1);
        four_node = Bind(rfgn_addr, SLOT_FOUR, 42, SG, CT_FOUR, 1);
        pack_node = Bind(rfgn_pack, SLOT_PACK, 43, RACK);
        fileless = Bind(rfgn_addr, 0, 44, SG, CT_FILELESS, 1);
        twin_online = Bind(rfgn_addr, SLOT_CASE, 45, SG, CT_MORE, 1);
        twin_offline = Bind(rfgn_addr, SLOT_CASE, 0, SG, CT_MORE, 2);
        ASSERT_TRUE(case_node && four_node && pack_node && fileless && twin_online && twin_offline);
        Key(KEY_HOME);
    }
    static void Load(int32_t slot, const char* key, const char* file) { Gn_load_slot(slot, key, file); }
    // A node of the address parameter at the indexes, of the slot (0 none), on network address
    // `address` (0 none).
    template <class... A>
    static int32_t Bind(int32_t a, int32_t slot, int32_t address, A... idx)
    {
        return Gn_bind(a, slot, address, idx...);
    }
    void Focus_put(MMI_ID put)
    {
        for (int32_t i = 0; i < cur_screen_def.field_count && screen_fields[current_location].put_id != put; ++i)
            Key(KEY_UP);
        for (int32_t i = 0; i < 2 * cur_screen_def.field_count && screen_fields[current_location].put_id != put; ++i)
            Key(KEY_DOWN);
        ASSERT_EQ(screen_fields[current_location].put_id, put);
        global_v_fld = &screen_fields[current_location];
    }
    // Focus on list row o (1-13) of the copy screen's mark column, or the header (0).
    void Focus_mark(int32_t o)
    {
        Focus_put(PUF_Set_generic_copy_check);
        for (int32_t i = 0; i < 2 * cur_screen_def.field_count && screen_fields[current_location].ordinal != o; ++i)
            Key(KEY_DOWN);
        ASSERT_EQ(screen_fields[current_location].ordinal, o);
    }
    // Configuration -> Refrigeration -> Pack Configuration -> rack A -> Controllers -> the
    // single-section case's parameters (6853).
    void To_evap_config()
    {
        Key(KEY_HOME);
        Open(SCN_09_0001);
        Open(SCN_09_0102);
        Open(SCN_09_0103);
        Key(KEY_ENTER);
        ASSERT_EQ(current_screen_moi, SCN_01_1200);
        Open(SCN_01_1201);
        Open(SCN_01_1203);
        ASSERT_EQ(cur_dim[DK_CT], CT_SINGLE);
        ASSERT_EQ(cur_dim[DK_OCTL], case_node);
    }
    // The node rows, then the circuit rows, of the copy list as "n<node>" and "c<sg>.<ct>".
    static std::string Copy_list()
    {
        std::string s;
        for (int32_t r = 1; r <= pv::list_count(); ++r) {
            if (!s.empty())
                s += ' ';
            s += pv::list_type(r) == 1 ? "c" + std::to_string(pv::list_rack(r)) + "." + std::to_string(pv::list_circ(r))
                                       : "n" + std::to_string(pv::list_mmi_bp(r));
        }
        return s;
    }
    static std::string Nodes(std::initializer_list<int32_t> nodes)
    {
        std::string s;
        for (int32_t n : nodes)
            s += (s.empty() ? "n" : " n") + std::to_string(n);
        return s;
    }
    // An enabled alarm record r for definition def at the owner indexes, named by its slot.
    static void Record(int32_t r, int32_t def, int32_t slot_pnum, int32_t a1, int32_t a2, int32_t a3, int32_t level)
    {
        const int32_t i = r + 1;
        Db_putval(2, acfg_enable, i);
        Db_putval(3, acfg_action, i);
        Db_putval(def, acfg_lookup, i);
        Db_putval(level, acfg_level, i);
        Db_putval(a1, acfg_arg1, i);
        Db_putval(a2, acfg_arg2, i);
        Db_putval(a3, acfg_arg3, i);
        Db_putval(77, acfg_time_count, i);
        Db_putfval(-12.5, acfg_setpoint, i);
        Alarm_parm_put(slot_pnum, a1, a2, a3, r);
    }
    static int32_t Free_records()
    {
        int32_t n = 0;
        for (int32_t r = 0; r < 500; ++r)
            n += pv::acfg_enable(r) == FREE;
        return n;
    }
};

// From a circuit of the controller's own sensors (6818, reached by Next from the case's
// configuration grid): the list holds the node without a device file assigned to a circuit, then
// every other such circuit, never the source; two marked rows and '1' copy the six settings and
// one record per distinct source record (172 and 173 share theirs), then "Operation Successful".
TEST_F(CopyScreens, MonitoringCircuitCopiedByKeys)
{
    // The own-sensor circuits hold their case sensors; the source and the targets get a defrost
    // input.
    for (int32_t ct : {CT_OWN, CT_OWN2, CT_OWN3, CT_FILELESS})
        ASSERT_EQ(Db_putval(DB_POINT_ALLOCATE, rfct_mon_defr_oi, SG, ct), DB_AOK) << ct;
    ASSERT_EQ(Db_putval(DB_POINT_ALLOCATE, rfct_case_temp, SG, CT_FILELESS, 1), DB_AOK);
    Db_putval(2, rfct_num_of_sensors_per_circ, SG, CT_OWN);
    Db_putval(1, rfct_clean_oi_enab, SG, CT_OWN);
    Db_putval(1, rfct_mon_defr_oi_enab, SG, CT_OWN);
    Db_putval(9, almr_defrost_delay, SG, CT_OWN);
    Db_putval(7, almr_post_clean_delay, SG, CT_OWN);
    Record(0, 38, almr_hi_case_temp, SG, CT_OWN, 1, 3);
    Record(1, 39, almr_lo_case_temp, SG, CT_OWN, 1, 4);
    Record(2, 172, almr_mon_defr, SG, CT_OWN, 1, 5);
    // The targets' own records go before the copies are made.
    Record(3, 38, almr_hi_case_temp, SG, CT_OWN2, 1, 1);
    const int32_t free_before = Free_records();

    To_evap_config();
    for (int32_t i = 0; i < 12 && current_screen_moi != SCN_01_1059; ++i)
        Key(KEY_NEXT);
    ASSERT_EQ(current_screen_moi, SCN_01_1059);
    ASSERT_EQ(cur_dim[DK_CT], CT_OWN);
    EXPECT_GE(pv::list_count(), 3);   // its alarms: low and high case temperature, defrost input
    Open(SCN_01_1204);
    ASSERT_EQ(current_screen_moi, SCN_01_1204);
    EXPECT_EQ(Copy_list(), Nodes({fileless}) + " c1.4 c1.5");

    Focus_mark(1);
    Key(KEY_ENTER);
    Focus_mark(2);
    Key(KEY_ENTER);
    EXPECT_EQ(pv::list_enable(1), 1);
    EXPECT_EQ(pv::list_enable(2), 1);
    EXPECT_EQ(pv::list_enable(3), 0);
    Focus_put(PUF_Copy_voz_qz2);
    Key(KEY_ENTER);
    ASSERT_TRUE(Messagebox_waits_for_key());
    EXPECT_EQ(copy_dev, COPY_MONITOR_CIRCUIT);
    Key('1');
    EXPECT_NE(std::string(msg_line.text).find("Operation Successful"), std::string::npos) << msg_line.text;

    for (int32_t ct : {CT_FILELESS, CT_OWN2}) {
        EXPECT_EQ(pv::rfct_type(SG - 1, ct - 1), RFCT_TYPE_OWN_SENSORS) << ct;
        EXPECT_EQ(pv::rfct_num_of_sensors_per_circ(SG - 1, ct - 1), 2) << ct;
        EXPECT_EQ(pv::rfct_clean_oi_enab(SG - 1, ct - 1), 1) << ct;
        EXPECT_EQ(pv::almr_defrost_delay(SG - 1, ct - 1), 9) << ct;
        EXPECT_EQ(pv::almr_post_clean_delay(SG - 1, ct - 1), 7) << ct;
        const int32_t hi = Db_getval(almr_hi_case_temp, SG, ct, 1), lo = Db_getval(almr_lo_case_temp, SG, ct, 1);
        const int32_t defr = Db_getval(almr_mon_defr, SG, ct);
        ASSERT_TRUE(hi < 500 && lo < 500 && defr < 500) << ct;
        EXPECT_EQ(pv::acfg_level(hi), 3);
        EXPECT_EQ(pv::acfg_level(lo), 4);
        EXPECT_EQ(pv::acfg_level(defr), 5);
        EXPECT_EQ(pv::acfg_lookup(defr), ALARM_DEF_MON_DEFROST_ON);
        EXPECT_EQ(pv::acfg_bpindex(hi), Db_getval(rfct_case_temp, SG, ct, 1));
        EXPECT_EQ(pv::acfg_bpindex(defr), Db_getval(rfct_mon_defr_oi, SG, ct));
        EXPECT_NE(pv::acfg_bpindex(hi), 0);
        EXPECT_EQ(pv::acfg_arg2(hi), ct);
        EXPECT_EQ(pv::acfg_rack(hi), RACK);
        EXPECT_FLOAT_EQ(pv::acfg_setpoint(hi), pv::acfg_setpoint(0));
    }
    // The untouched third row and the source keep theirs.
    EXPECT_EQ(Db_getval(almr_hi_case_temp, SG, CT_OWN3, 1), NONE);
    EXPECT_EQ(Db_getval(almr_hi_case_temp, SG, CT_OWN, 1), 0);
    EXPECT_EQ(Db_getval(almr_mon_defr, SG, CT_OWN), 2);
    // Two targets of three records each, the target's old record freed first (and taken again):
    // no record is left that nothing names.
    EXPECT_EQ(Free_records(), free_before - 6 + 1);
}

// '2' cancels: nothing is copied and the message line says so.
TEST_F(CopyScreens, CancelledCopyChangesNothing)
{
    To_evap_config();
    Db_putval(5, octl_generic_value, DB_IDX_POINT, case_node, 3);
    Open(SCN_01_1204);
    ASSERT_EQ(current_screen_moi, SCN_01_1204);
    Focus_mark(0);
    Key(KEY_ENTER);
    Focus_put(PUF_Copy_voz_qz2);
    Key(KEY_ENTER);
    EXPECT_EQ(copy_dev, COPY_EVAPORATOR);
    Key('2');
    EXPECT_FALSE(Messagebox_waits_for_key());
    EXPECT_NE(std::string(msg_line.text).find("Operation Cancelled"), std::string::npos);
    EXPECT_NE(pv::octl_generic_value(twin_online - 1, 2), 5);
}

// From an evaporator's grid (6853, kind 3) only nodes of the same device are offered; the header
// mark marks every row; the copy gives both the device values and the alarm set-up, and the
// point allocations only to the node with a network address.
TEST_F(CopyScreens, EvaporatorCopyByKeys)
{
    To_evap_config();
    for (int32_t k = 1; k <= 300; ++k)
        Db_putval(k * 3, octl_generic_value, DB_IDX_POINT, case_node, k);
    Db_putval(2, almg_gn_action, DB_IDX_POINT, case_node, 150);
    Db_putval(1, rfct_mlc_include_circuit, SG, CT_SINGLE);
    // The source publishes device parameter 5 on its first SI point.
    ASSERT_EQ(Db_putval(5, octl_generic_si_bdpt_alloc, DB_IDX_POINT, case_node, 1), DB_AOK);
    ASSERT_NE(Db_getval(octl_generic_si_bdpt, DB_IDX_POINT, case_node, 1), 0);
    Open(SCN_01_1204);
    ASSERT_EQ(current_screen_moi, SCN_01_1204);
    // The node without a device file may take the case's device; the four-section case may not.
    EXPECT_EQ(Copy_list(), Nodes({fileless, twin_online, twin_offline}));
    Focus_mark(0);
    Key(KEY_ENTER);
    EXPECT_EQ(pv::list_dim1(), 1);
    EXPECT_EQ(pv::list_enable(1) + pv::list_enable(2) + pv::list_enable(3), 3);
    Key(KEY_ENTER);   // the header again clears every mark
    EXPECT_EQ(pv::list_enable(1) + pv::list_enable(2) + pv::list_enable(3), 0);
    Key(KEY_ENTER);
    Focus_mark(1);
    Key(KEY_ENTER);   // the fileless node left out
    Focus_put(PUF_Copy_voz_qz2);
    Key(KEY_ENTER);
    Key('1');
    EXPECT_NE(std::string(msg_line.text).find("Operation Successful"), std::string::npos);
    EXPECT_EQ(pv::octl_generic_file_idx(fileless - 1), 0);
    for (int32_t n : {twin_online, twin_offline}) {
        EXPECT_EQ(pv::octl_generic_value(n - 1, 0), 3) << n;
        EXPECT_EQ(pv::octl_generic_value(n - 1, 299), 900) << n;
        EXPECT_EQ(pv::almg_gn_action(n - 1, 149), 2) << n;
    }
    EXPECT_EQ(pv::rfct_mlc_include_circuit(SG - 1, CT_MORE - 1), 1);
    EXPECT_EQ(Db_getval(octl_generic_si_bdpt_alloc, DB_IDX_POINT, twin_online, 1), 5);
    EXPECT_NE(Db_getval(octl_generic_si_bdpt, DB_IDX_POINT, twin_online, 1), 0);
    EXPECT_EQ(Db_getval(octl_generic_si_bdpt_alloc, DB_IDX_POINT, twin_offline, 1), 0);
    EXPECT_EQ(Db_getval(octl_generic_si_bdpt, DB_IDX_POINT, twin_offline, 1), 0);
}

// The list: an undefined or oversized candidate parameter offers no node; a node of another
// device is never offered; with a monitoring circuit as the source the circuits follow the nodes.
TEST_F(CopyScreens, CopyListCandidates)
{
    Build_copy_node_list(1, rfgn_addr, case_node, SG, CT_SINGLE);
    EXPECT_EQ(Copy_list(), Nodes({fileless, twin_online, twin_offline}));
    Build_copy_node_list(1, 9999, case_node, SG, CT_SINGLE);
    EXPECT_EQ(Copy_list(), "");
    Build_copy_node_list(1, rfgn_pack, case_node, SG, CT_SINGLE);
    EXPECT_EQ(Copy_list(), "");   // no case node is a pack
    Build_copy_node_list(1, rfgn_pack, 0, SG, 0);
    EXPECT_EQ(Copy_list(), "");   // the pack node has a file, the source none
    Build_copy_node_list(1, rfgn_addr, four_node, SG, CT_FOUR);
    EXPECT_EQ(Copy_list(), Nodes({fileless}));
    Build_copy_node_list(1, rfgn_addr, 0, SG, CT_OWN2);
    EXPECT_EQ(Copy_list(), Nodes({fileless}) + " c1.3 c1.5");
}

// Rows that are no generic node, the source itself and a row whose node lost its slot are left
// untouched; no row copied, no message.
TEST_F(CopyScreens, RowsThatAreNoGenericNodeAreUntouched)
{
    Build_copy_node_list(1, rfgn_addr, case_node, SG, CT_SINGLE);
    ASSERT_EQ(pv::list_count(), 3);
    pv::set::list_mmi_bp(1, static_cast<uint8_t>(case_node));   // the source
    pv::set::list_mmi_bp(2, 119);                                // no node
    pv::set::list_enable(1, 1);
    pv::set::list_enable(2, 1);
    Db_putval(77, octl_generic_value, DB_IDX_POINT, case_node, 1);
    Show_message_line("");
    Copy_object_config(COPY_EVAPORATOR, SG, CT_SINGLE, 1, 0, case_node);
    EXPECT_EQ(pv::octl_generic_file_idx(118), 0);
    EXPECT_EQ(pv::octl_generic_value(118, 0), 0);
    EXPECT_EQ(std::string(msg_line.text).find("Operation Successful"), std::string::npos);
}

// A meter's records: the copy is owned by the target meter and the target's previous record is
// freed; a definition without a source record or a full table makes nothing.
TEST_F(CopyScreens, MeterAlarmRecordsOwnedByTheTarget)
{
    constexpr ALARM_DEF_NUM DEF = ALARM_DEF_METER_HI_VOLTAGE_A;
    constexpr int32_t SRC = 2, DST = 5;
    Record(10, Alarm_def_number(DEF), almp_volt_a_hi, SRC, 1, 1, 3);
    Record(11, Alarm_def_number(DEF), almp_volt_a_hi, DST, 1, 1, 1);
    Copy_meter_alarm_config(DEF, SRC, 1, 1, 33, DST);
    const int32_t r = Db_getval(almp_volt_a_hi, DST);
    ASSERT_LT(r, 500);
    EXPECT_NE(r, 10);
    EXPECT_EQ(pv::acfg_arg1(r), DST);
    EXPECT_EQ(pv::acfg_bpindex(r), 33);
    EXPECT_EQ(pv::acfg_level(r), 3);
    EXPECT_EQ(pv::acfg_enable(11), FREE);
    EXPECT_EQ(Db_getval(almp_volt_a_hi, SRC), 10);
    // Deleting the target's record never empties the source's slot.
    const int32_t free_now = Free_records();
    Copy_meter_alarm_config(Alarm_def_offset(DEF, 1), SRC, 1, 1, 33, DST);   // no source record
    EXPECT_EQ(Free_records(), free_now);
    for (int32_t k = 0; k < 500; ++k)
        if (pv::acfg_enable(k) == FREE)
            Db_putval(2, acfg_enable, k + 1);
    Copy_meter_alarm_config(DEF, SRC, 1, 1, 33, DST + 1);   // the table is full
    EXPECT_EQ(Db_getval(almp_volt_a_hi, DST + 1), NONE);
}

// A meter copy (kind 4): the source meter is the first whose node is the source node; the target
// meter takes the number of users and the alarm records, owned by it.
TEST_F(CopyScreens, MeterCopyTakesTheMeterOfTheNode)
{
    const int32_t m3 = Bind(emgn_addr, SLOT_CASE, 61, 3), m6 = Bind(emgn_addr, SLOT_CASE, 62, 6);
    ASSERT_TRUE(m3 && m6);
    Db_putval(4, emon_num_of_users, 3);
    Record(20, 230, Alarm_def(ALARM_DEF_METER_LO_VOLTAGE_A)->slot_parm, 3, 1, 1, 4);
    Build_copy_node_list(1, emgn_addr, m3, 0, 0);
    ASSERT_EQ(Copy_list(), Nodes({m6}));
    pv::set::list_enable(1, 1);
    Copy_object_config(COPY_METER, 0, 0, 0, 0, m3);
    EXPECT_EQ(pv::emon_num_of_users(5), 4);
    const int32_t r = Db_getval(Alarm_def(ALARM_DEF_METER_LO_VOLTAGE_A)->slot_parm, 6);
    ASSERT_LT(r, 500);
    EXPECT_NE(r, 20);
    EXPECT_EQ(pv::acfg_arg1(r), 6);
    EXPECT_EQ(pv::acfg_bpindex(r), m6);
    EXPECT_EQ(Db_getval(Alarm_def(ALARM_DEF_METER_LO_VOLTAGE_A)->slot_parm, 3), 20);
    EXPECT_NE(std::string(msg_line.text).find("Operation Successful"), std::string::npos);
}

// The web page's copy row copies the page's object (kind in pnum, the page's selection) to the
// marked rows as the keypad's copy does; a kind that is no copy kind stores nothing.
TEST_F(CopyScreens, WebCopyRowCopiesThePagesObject)
{
    const int32_t m3 = Bind(emgn_addr, SLOT_CASE, 61, 3), m6 = Bind(emgn_addr, SLOT_CASE, 62, 6);
    ASSERT_TRUE(m3 && m6);
    Db_putval(4, emon_num_of_users, 3);
    Build_copy_node_list(1, emgn_addr, m3, 0, 0);
    ASSERT_EQ(Copy_list(), Nodes({m6}));
    pv::set::list_enable(1, 1);
    DIMS_VECTOR page{};
    page[DK_OCTL] = m3;
    FIELD_CTX f{};
    f.selection = &page;
    f.pnum = COPY_DRIVE + 1;
    Put_copy_object_config(&f);
    EXPECT_NE(pv::emon_num_of_users(5), 4);
    f.pnum = COPY_METER;
    Put_copy_object_config(&f);
    EXPECT_EQ(pv::emon_num_of_users(5), 4);
}

// From the meter's configuration (7316), Copy opens the list of the other meters' nodes of the same
// device with the meter's own node as the source; the copy is of kind 4.
TEST_F(CopyScreens, MeterCopyFromTheMetersConfiguration)
{
    const int32_t m3 = Bind(emgn_addr, SLOT_CASE, 61, 3), m6 = Bind(emgn_addr, SLOT_CASE, 62, 6);
    ASSERT_TRUE(m3 && m6);
    Db_putval(4, emon_num_of_users, 3);
    cur_dim[DK_EM] = 3;
    cur_dim[DK_OCTL] = 0;
    Show(SCN_12_0502);
    Refresh_request(REFRESH_ENTER);
    Mmi_refresh_screen();
    Open(SCN_01_1204);
    ASSERT_EQ(current_screen_moi, SCN_01_1204);
    EXPECT_EQ(cur_dim[DK_OCTL], m3);
    EXPECT_EQ(Copy_list(), Nodes({m6}));
    Focus_mark(1);
    Key(KEY_ENTER);
    Focus_put(PUF_Copy_voz_qz2);
    Key(KEY_ENTER);
    EXPECT_EQ(copy_dev, COPY_METER);
    Key('1');
    EXPECT_EQ(pv::emon_num_of_users(5), 4);
}

// "HVAC Generic Copy" (7014) from the generic unit's set-up (02-1060): the generic HVAC nodes of
// the same device, the source unit's node never; the copy (kind 1) gives the unit settings and
// the device values.
TEST_F(CopyScreens, HvacCopyFromTheGenericUnitsMenu)
{
    constexpr int32_t METHOD_GENERIC = 7;
    ASSERT_EQ(Db_putval(3, hvac_num_of_ahu), DB_AOK);
    for (int32_t u = 1; u <= 3; ++u)
        ASSERT_EQ(Db_putval(METHOD_GENERIC, hvac_cntl_mthd, u), DB_AOK);
    const int32_t n1 = Bind(hvgn_addr, SLOT_CASE, 51, 1), n2 = Bind(hvgn_addr, SLOT_CASE, 52, 2);
    const int32_t n3 = Bind(hvgn_addr, SLOT_FOUR, 53, 3);
    ASSERT_TRUE(n1 && n2 && n3);
    Db_putval(3, hvac_num_zone_sensors, 1);
    Db_putval(1, hvfn_shtdwn_on_fire_alarm, 1);
    Db_putval(41, octl_generic_value, DB_IDX_POINT, n1, 7);
    Key(KEY_HOME);
    Open(SCN_09_0001);
    Open(SCN_02_0002);
    Keys({KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER});
    ASSERT_EQ(current_screen_moi, SCN_02_1060);
    ASSERT_EQ(cur_dim[DK_AH], 1);
    cur_dim[DK_OCTL] = 0;
    Open(SCN_02_1228);
    ASSERT_EQ(current_screen_moi, SCN_02_1228);
    EXPECT_EQ(Copy_list(), Nodes({n2}));
    Focus_mark(1);
    Key(KEY_ENTER);
    Focus_put(PUF_Copy_voz_qz2);
    Key(KEY_ENTER);
    EXPECT_EQ(copy_dev, COPY_HVAC);
    Key('1');
    EXPECT_EQ(pv::hvac_num_zone_sensors(1), 3);
    EXPECT_EQ(pv::hvfn_shtdwn_on_fire_alarm(1), 1);
    EXPECT_EQ(pv::octl_generic_value(n2 - 1, 6), 41);
    EXPECT_EQ(pv::hvac_num_zone_sensors(2), 0);
}

// The configuration file: from the evaporator's copy screen, File (6859), Write Yes and Start '1'
// write "<name>.cfx" in the device directory: the model key, layout 1, then 1864 bytes least
// significant first.  Read for another node of the same device it restores the values, alarm
// actions, levels and list, and the allocations only where the node has a network address; a
// missing file, another layout, another device, a short file or a name with a path gives
// "Operation Cancelled" and stores nothing.
TEST_F(CopyScreens, ConfigurationFileWrittenAndReadBack)
{
    char tmpl[] = "/tmp/qz_cfx_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = std::string(tmpl) + "/";
    char saved_dir[sizeof device_file_dir];
    std::memcpy(saved_dir, device_file_dir, sizeof saved_dir);
    std::snprintf(device_file_dir, sizeof device_file_dir, "%s", dir.c_str());

    for (int32_t k = 1; k <= 300; ++k)
        Db_putval(-k * 1000, octl_generic_value, DB_IDX_POINT, case_node, k);
    Db_putval(3, almg_gn_action, DB_IDX_POINT, case_node, 2);
    Db_putval(4, almg_generic_qz2, DB_IDX_POINT, case_node, 150);
    Db_putval(299, octl_generic_alarm_list, DB_IDX_POINT, case_node, 150);
    ASSERT_EQ(Db_putval(7, octl_generic_oi_bdpt_alloc, DB_IDX_POINT, case_node, 16), DB_AOK);
    To_evap_config();
    Open(SCN_01_1204);
    Open(SCN_01_1209);
    ASSERT_EQ(current_screen_moi, SCN_01_1209);
    Focus_put(PUF_Put_read_write_val);
    Int_value(1);
    Put(PUF_Put_read_write_val);
    std::snprintf(mmi_filepath, sizeof mmi_filepath, "%s", "case7");
    Focus_put(PUF_read_write_voz_qz2);
    Key(KEY_ENTER);
    ASSERT_TRUE(Messagebox_waits_for_key());
    Key('1');
    EXPECT_NE(std::string(msg_line.text).find("Operation Successful"), std::string::npos) << msg_line.text;
    std::string file;
    {
        FILE* f = std::fopen((dir + "case7.cfx").c_str(), "rb");
        ASSERT_NE(f, nullptr);
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
            file.append(buf, n);
        std::fclose(f);
    }
    const std::string head = "<CFG_DEVICE_ID>QZ2CC303_010x\n<CFG_FILE_LAYOUT_TYPE>1\n";
    ASSERT_EQ(file.size(), head.size() + 1864);
    EXPECT_EQ(file.substr(0, head.size()), head);
    const auto byte = [&](size_t at) { return static_cast<uint8_t>(file[head.size() + at]); };
    EXPECT_EQ(byte(1), 3);                                   // alarm action 2
    EXPECT_EQ(byte(150), 0x18);                              // value 1: -1000, least significant first
    EXPECT_EQ(byte(153), 0xFF);
    EXPECT_EQ(byte(1864 - 2), 7);                            // OI point 16's parameter

    // Read back into the node of the same device with an address, and into one without.
    const auto read_into = [&](int32_t node, const char* name) {
        cur_dim[DK_OCTL] = node;
        cur_dim[DK_DFILE] = SLOT_CASE;
        read_write = 0;
        std::snprintf(mmi_filepath, sizeof mmi_filepath, "%s", name);
        read_write_voz_qz2();
        EXPECT_TRUE(Messagebox_waits_for_key());
        Key('1');
        return std::string(msg_line.text);
    };
    EXPECT_NE(read_into(twin_online, "case7.cfx").find("Operation Successful"), std::string::npos);
    EXPECT_EQ(pv::octl_generic_value(twin_online - 1, 299), -300000);
    EXPECT_EQ(pv::almg_gn_action(twin_online - 1, 1), 3);
    EXPECT_EQ(pv::almg_generic_qz2(twin_online - 1, 149), 4);
    EXPECT_EQ(pv::octl_generic_alarm_list(twin_online - 1, 149), 299);
    EXPECT_EQ(Db_getval(octl_generic_oi_bdpt_alloc, DB_IDX_POINT, twin_online, 16), 7);
    EXPECT_NE(read_into(twin_offline, "case7.cfx").find("Operation Successful"), std::string::npos);
    EXPECT_EQ(pv::octl_generic_value(twin_offline - 1, 0), -1000);
    EXPECT_EQ(Db_getval(octl_generic_oi_bdpt_alloc, DB_IDX_POINT, twin_offline, 16), 0);

    // Files refused whole: nothing is stored.
    const auto write = [&](const char* name, const std::string& text) {
        FILE* f = std::fopen((dir + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    };
    std::string layout2 = file, other = file;
    layout2[layout2.find(">1\n") + 1] = '2';
    other.replace(other.find("QZ2CC303"), 8, "QZ4CC410");
    write("layout2.cfx", layout2);
    write("other.cfx", other);
    write("short.cfx", file.substr(0, file.size() - 1));
    Db_putval(5, octl_generic_value, DB_IDX_POINT, twin_online, 1);
    for (const char* name : {"none.cfx", "layout2.cfx", "other.cfx", "short.cfx", "../case7.cfx", "sub/case7.cfx"}) {
        EXPECT_NE(read_into(twin_online, name).find("Operation Cancelled"), std::string::npos) << name;
        EXPECT_EQ(pv::octl_generic_value(twin_online - 1, 0), 5) << name;
    }
    // Without a device file nothing is read or written.
    cur_dim[DK_DFILE] = 0;
    read_write_voz_qz2();
    Key('1');
    EXPECT_NE(std::string(msg_line.text).find("Operation Cancelled"), std::string::npos);

    std::memcpy(device_file_dir, saved_dir, sizeof saved_dir);
    EXPECT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0);
}

// The four-section case from the evaporator overview (by keys from the main menu): its row opens
// the section selector (6706) on case 1, with and without the VOZ screens.
TEST_F(CopyScreens, FourSectionCaseOpensTheSectionSelector)
{
    // The node runs its four sections.
    const DEVICE_SLOT* d = Dev_slot(SLOT_FOUR);
    ASSERT_TRUE(d && d->num_of_cases_idx != 0);
    ASSERT_EQ(Db_putval(4, octl_generic_value, DB_IDX_POINT, four_node, d->num_of_cases_idx), DB_AOK);
    for (int32_t voz : {0, 1}) {
        pv::syst_use_voz_screens() = static_cast<uint8_t>(voz);
        Key(KEY_HOME);
        Open(SCN_01_0001);
        Open(SCN_01_0280);
        GRID_CTX* g = grid_current;
        ASSERT_TRUE(g);
        int32_t row = -1;
        for (int32_t r = 0; r < g->total && r < GRID_ROWS && row < 0; ++r)
            if (g->rows[r].index2[0] == CT_FOUR)
                row = g->top + r;
        ASSERT_GE(row, 0);
        for (int32_t i = 0; i < g->total && g->selected < row; ++i)
            Key(KEY_DOWN);
        ASSERT_EQ(g->selected, row);
        cur_dim[DK_CA] = 3;
        Key(KEY_ENTER);
        EXPECT_EQ(current_screen_moi, SCN_01_0282) << voz;
        EXPECT_EQ(cur_dim[DK_CT], CT_FOUR);
        EXPECT_EQ(cur_dim[DK_CA], 1);
        EXPECT_EQ(cur_dim[DK_OCTL], four_node);
    }
}

// Raising a pack's counts of case controllers and drives by keys takes node points for the new
// ones; lowering them (confirmed) gives back every point the removed ones held, their published
// I/O points too, so the census is the one before the growth.
TEST_F(CopyScreens, PackCountsGiveBackThePointsOfWhatTheyRemove)
{
    Key(KEY_HOME);
    Open(SCN_09_0001);
    Open(SCN_09_0102);
    Open(SCN_09_0103);
    Key(KEY_ENTER);
    ASSERT_EQ(current_screen_moi, SCN_01_1200);
    const auto count_to = [&](MMI_ID put, const char* digits) {
        Focus_put(put);
        Type(digits);
        Key(KEY_ENTER);
        if (Messagebox_waits_for_key())
            Key('1');
    };
    count_to(PUF_Put_pack_drive_count, "1");
    ASSERT_EQ(Db_getval(rfct_num_of_drives, SG), 1);
    const POINT_CENSUS before = Qz_point_census();
    count_to(PUF_Put_pack_drive_count, "3");
    ASSERT_EQ(Db_getval(rfct_num_of_drives, SG), 3);
    const POINT_CENSUS grown = Qz_point_census();
    EXPECT_EQ(grown.per_kind[BDPT_KIND_GN], before.per_kind[BDPT_KIND_GN] + 2) << grown;
    // The third drive runs a device and publishes a parameter on an SI point.
    BDPT_REC rec{};
    ASSERT_EQ(Db_getbp(&rec, rfgn_drive, SG, 3), DB_AOK);
    const int32_t drive3 = rec.point;
    ASSERT_TRUE(drive3 >= 1 && drive3 <= 120);
    Plant_set_address(BDPT_KIND_GN, drive3, 46);
    ASSERT_EQ(Db_putval(SLOT_CASE, octl_generic_file_idx, DB_IDX_POINT, drive3), DB_AOK);
    ASSERT_EQ(Db_putval(5, octl_generic_si_bdpt_alloc, DB_IDX_POINT, drive3, 1), DB_AOK);
    EXPECT_GT(Qz_point_census().total, grown.total);
    count_to(PUF_Put_pack_drive_count, "1");
    ASSERT_EQ(Db_getval(rfct_num_of_drives, SG), 1);
    EXPECT_EQ(Qz_point_census(), before) << Qz_point_owners();

    // The last case controller's circuit holds two nodes, one publishing a point.
    ASSERT_EQ(Db_putval(5, octl_generic_si_bdpt_alloc, DB_IDX_POINT, twin_online, 1), DB_AOK);
    const POINT_CENSUS seven = Qz_point_census();
    count_to(PUF_Put_pack_case_controller_count, "6");
    ASSERT_EQ(Db_getval(rfct_num_of_circuits, SG), 6);
    const POINT_CENSUS six = Qz_point_census();
    EXPECT_EQ(six.per_kind[BDPT_KIND_GN], seven.per_kind[BDPT_KIND_GN] - 2) << six;
    EXPECT_EQ(six.total, seven.total - 3) << Qz_point_owners();
    // Up and down again: the census comes back.
    count_to(PUF_Put_pack_case_controller_count, "7");
    count_to(PUF_Put_pack_case_controller_count, "6");
    EXPECT_EQ(Qz_point_census(), six) << Qz_point_owners();
}

}  // namespace
