// Change actions of the network address texts, the modem and DNS settings, and the communication
// statuses of nodes, modules, broadcast receivers and calculated points with their alarms.
#include <cstring>
#include <string>
#include <vector>

#include "db/changes/chg_comm.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"
#include "tests/db/chg_support.h"

namespace {

// The tests write through Db_putval or Db_puts, so each write runs its change action, and then
// read back the stored field or the alarm posts. Posted alarms feed their status back into the
// database, which is how a later write in the same test meets an alarm that is already active or
// already cleared.
class ChgComm : public ChgTest {
protected:
    void SetUp() override
    {
        // The alarm hook is assigned last, after the base set-up and Record_services, so that this
        // version stays installed. It both records the post and stores a status.
        ChgTest::SetUp();
        Record_services();
        // The alarm task's part: a raise makes the alarm active, a clear logged-and-cleared.
        chg_services.alarm_post_event = [](ALARM_DEF_NUM d, int32_t i1, int32_t i2, int32_t i3, int32_t st) {
            // The row read back by Posts is definition number, three indices and the state, so
            // {69, 2, 9, 0, 1} is a raise for type 2, node 9, and a final 0 is a clear.
            svc_calls.push_back(SVC_CALL{"alarm_post_event", {Alarm_def_number(d), i1, i2, i3, st}});
            const int32_t status = st == 1 ? 1 : 2;
            switch (d) {
            // The indices arrive counted from 1 and the arrays count from 0. Type 2 therefore
            // reaches BDPT_KIND_RO and type 1 BDPT_KIND_OI, which is how the tests below set their
            // alarm levels.
            case ALARM_DEF_IO_COMM_ERROR: pv::raw::alms_io_comm_error_stat(Bdpt_kind_from_number(i1 - 1), i2 - 1) = static_cast<uint8_t>(status); break;
            case ALARM_DEF_RCO_COMM_ERROR: pv::raw::alms_rco_comm_error_stat(i1 - 1, i2 - 1) = static_cast<uint8_t>(status); break;
            case ALARM_DEF_RCV_COMM_ERROR: pv::raw::alms_rcv_comm_error_stat(i1 - 1, i2 - 1) = static_cast<uint8_t>(status); break;
            // A calculated point has a single index; i2 and i3 arrive as 0 and take no part in the
            // lookup.
            case ALARM_DEF_CAL_COMM_ERROR: pv::alms_cal_comm_error_stat(i1 - 1) = static_cast<uint8_t>(status); break;
            default: break;
            }
        };
    }
    static std::string Text(int32_t pnum)
    {
        char t[64] = {};
        Db_gets(t, pnum);
        return t;
    }
    // Returns the alarm posts made since the records were last cleared, oldest first, so each call
    // covers just the writes after the previous one.
    static std::vector<std::vector<int32_t>> Posts()
    {
        std::vector<std::vector<int32_t>> out;
        for (const SVC_CALL& c : Calls("alarm_post_event"))
            out.push_back(c.args);
        // Empties the records of every service, not only the alarm posts; anything else a test
        // wants to count has to be read before this call.
        svc_calls.clear();
        return out;
    }
};

TEST_F(ChgComm, AddressesThatDoNotReadAreReplacedByTheirErrorText)
{
    struct CASE {
        const char* text;
        bool kept;
    };
    const CASE cases[] = {
        {"192.168.1.10", true}, {"192.168.1", false}, {"192.168.1.10.5", false}, {"300.1.1.1", false},
        {"255.255.255.255", false}, {"a.b.c.d", false}, {"   ", true}, {"ERROR", true},
    };
    for (int32_t pnum : {ethe_master_ip_addr, ethe_slave_ip_addr, ethe_internet_ip_addr, ethe_default_gateway}) {
        // The gateway has its own error text; the three other fields share one.
        const std::string error = pnum == ethe_default_gateway ? CHG_ERROR_GATEWAY : CHG_ERROR_ADDRESS;
        for (const CASE& c : cases) {
            // An unreadable address is not refused: the write returns DB_AOK, and the replacement
            // only shows when the field is read back.
            ASSERT_EQ(Db_puts(c.text, pnum), DB_AOK) << c.text;
            const std::string stored = Text(pnum);
            // A blank text may come back in another form, so for that case the condition accepts
            // whatever is stored.
            if (c.kept)
                EXPECT_TRUE(stored == c.text || std::string(c.text).find_first_not_of(' ') == std::string::npos)
                    << pnum << " " << c.text << " -> " << stored;
            else
                EXPECT_EQ(stored, error) << pnum << " " << c.text;
        }
    }
    // The gateway's own error text stays; the address's error text in the gateway does not.
    ASSERT_EQ(Db_puts(CHG_ERROR_GATEWAY, ethe_default_gateway), DB_AOK);
    EXPECT_EQ(Text(ethe_default_gateway), CHG_ERROR_GATEWAY);
    ASSERT_EQ(Db_puts(CHG_ERROR_ADDRESS, ethe_default_gateway), DB_AOK);
    EXPECT_EQ(Text(ethe_default_gateway), CHG_ERROR_GATEWAY);
}

TEST_F(ChgComm, MasksAreOneRunOfBitsFromTheTop)
{
    struct CASE {
        const char* text;
        bool kept;
    };
    const CASE cases[] = {
        {"255.255.255.0", true}, {"255.255.255.254", true}, {"128.0.0.0", true}, {"0.0.0.0", true},
        {"255.0.255.0", false},  {"0.255.255.255", false},  {"255.255.255.255", false}, {"255.255", false},
        {"ERROR", true},
    };
    for (const CASE& c : cases) {
        ASSERT_EQ(Db_puts(c.text, ethe_network_mask), DB_AOK) << c.text;
        EXPECT_EQ(Text(ethe_network_mask), c.kept ? std::string(c.text) : std::string(CHG_ERROR_NETMASK)) << c.text;
    }
}

TEST_F(ChgComm, ModemDnsAndHostName)
{
    // The baud code is looked up from the brand, not copied: brand 7 happens to give 7, but brand
    // 4 gives 6.
    ASSERT_EQ(Db_putval(7, comm_modem_brand), DB_AOK);
    EXPECT_EQ(pv::comm_uart_baud(), 7);
    ASSERT_EQ(Db_putval(4, comm_modem_brand), DB_AOK);
    EXPECT_EQ(pv::comm_uart_baud(), 6);
    // Both flags are set directly through pv, which bypasses the change actions, so the write to
    // ethe_using_dns is what clears them.
    pv::ethe_ntp_server_by_name() = 1;
    pv::acfg_email_srv_byname() = 1;
    ASSERT_EQ(Db_putval(0, ethe_using_dns), DB_AOK);   // already 0: every write counts
    EXPECT_EQ(pv::ethe_ntp_server_by_name(), 0);
    EXPECT_EQ(pv::acfg_email_srv_byname(), 0);
    // With ethe_master set, only the master's name is emptied when the preferred host name is
    // switched off; the slave's name has to survive.
    pv::ethe_master() = 1;
    Db_puts("master-host", ethe_master_name);
    Db_puts("slave-host", ethe_slave_name);
    ASSERT_EQ(Db_putval(1, ethe_preferred_hostname), DB_AOK);
    EXPECT_EQ(Text(ethe_master_name), "master-host");
    ASSERT_EQ(Db_putval(0, ethe_preferred_hostname), DB_AOK);
    EXPECT_EQ(Text(ethe_master_name), "");
    EXPECT_EQ(Text(ethe_slave_name), "slave-host");
}

TEST_F(ChgComm, ANodeGoingOfflineRaisesItsAlarmOnce)
{
    constexpr int32_t T = 2, N = 9;
    // A raise needs both a level other than 0 and at least one point on the node. The second half
    // of the test takes these away one at a time.
    pv::raw::alms_io_comm_error(BDPT_KIND_RO, N - 1) = 2;
    pv::dbsy_point_count(1, BDPT_KIND_RO, N - 1) = 3;
    ASSERT_EQ(Db_putval(0, dbsy_node_status, T, N), DB_AOK);   // unchanged (default 0): posts all the same
    EXPECT_EQ(Posts(), (std::vector<std::vector<int32_t>>{{69, T, N, 0, 1}}));
    ASSERT_EQ(Db_putval(0, dbsy_node_status, T, N), DB_AOK);
    EXPECT_TRUE(Posts().empty());
    // Status 2 after 0 leaves the active alarm alone; the clear comes with status 1.
    ASSERT_EQ(Db_putval(2, dbsy_node_status, T, N), DB_AOK);
    EXPECT_TRUE(Posts().empty());
    ASSERT_EQ(Db_putval(1, dbsy_node_status, T, N), DB_AOK);
    EXPECT_EQ(Posts(), (std::vector<std::vector<int32_t>>{{69, T, N, 0, 0}}));
    // A node without points clears instead of raising; level 0 posts nothing at all.
    ASSERT_EQ(Db_putval(0, dbsy_node_status, T, N), DB_AOK);
    // Drains the raise from the write above, which would otherwise stand first in the next
    // comparison. The alarm itself stays active, so there is something to clear.
    Posts();
    pv::dbsy_point_count(1, BDPT_KIND_RO, N - 1) = 0;
    ASSERT_EQ(Db_putval(2, dbsy_node_status, T, N), DB_AOK);
    ASSERT_EQ(Db_putval(0, dbsy_node_status, T, N), DB_AOK);
    EXPECT_EQ(Posts(), (std::vector<std::vector<int32_t>>{{69, T, N, 0, 0}}));
    // With the level at 0 and points present again, going 1 to 0 neither raises nor clears.
    pv::raw::alms_io_comm_error(BDPT_KIND_RO, N - 1) = 0;
    pv::dbsy_point_count(1, BDPT_KIND_RO, N - 1) = 3;
    ASSERT_EQ(Db_putval(1, dbsy_node_status, T, N), DB_AOK);
    ASSERT_EQ(Db_putval(0, dbsy_node_status, T, N), DB_AOK);
    EXPECT_TRUE(Posts().empty());
}

TEST_F(ChgComm, ChangedStatusesMarkTheirCalculatedPoints)
{
    constexpr int32_t T = 1, N = 4, P = 5;
    // The map is kept in bytes: mask 0x30 in byte 1 of this node's map must turn up in byte 1 of
    // the pending marks.
    pv::cal_recalc_per_status_bd(T - 1, N - 1, 1) = 0x30;
    pv::cal_recalc_per_calpt(P - 1, 0) = 0x01;
    ASSERT_EQ(Db_putval(1, dbsy_node_status, T, N), DB_AOK);
    EXPECT_EQ(pv::dbsy_calc_pt_pending(1), 0x30);
    // Emptied by hand so that a mark set by the repeated write would show.
    pv::dbsy_calc_pt_pending(1) = 0;
    ASSERT_EQ(Db_putval(1, dbsy_node_status, T, N), DB_AOK);   // unchanged: no mark
    EXPECT_EQ(pv::dbsy_calc_pt_pending(1), 0);
    // A calculated point marks its dependants through its own map, here bit 0 of byte 0.
    ASSERT_EQ(Db_putval(2, dbsy_point_status_cal, P), DB_AOK);
    EXPECT_EQ(pv::dbsy_calc_pt_pending(0), 0x01);
}

TEST_F(ChgComm, BroadcastReceiversAndCalculatedPoints)
{
    constexpr int32_t C = 1, B = 6, P = 3;
    pv::raw::alms_rcv_comm_error(C - 1, B - 1) = 2;
    pv::syst_current_on_sec() = 500;
    // Not a receiver: only ever cleared.
    ASSERT_EQ(Db_putval(2, dbsy_point_status_rcv, C, B), DB_AOK);
    ASSERT_EQ(Db_putval(0, dbsy_point_status_rcv, C, B), DB_AOK);
    EXPECT_TRUE(Posts().empty());
    // With these two bytes set the point counts as a receiver, and the same writes of 2 and then 0
    // that posted nothing above now raise the alarm.
    pv::dbsy_point_info(C - 1, B - 1)[3] = 2;
    pv::dbsy_point_info(C - 1, B - 1)[6] = 12;
    ASSERT_EQ(Db_putval(2, dbsy_point_status_rcv, C, B), DB_AOK);
    EXPECT_EQ(pv::dbsy_last_msg_time_rcv(C - 1, B - 1), 500);
    ASSERT_EQ(Db_putval(0, dbsy_point_status_rcv, C, B), DB_AOK);
    EXPECT_EQ(Posts(), (std::vector<std::vector<int32_t>>{{183, C, B, 0, 1}}));

    pv::alms_cal_comm_error(P - 1) = 2;
    pv::cal_formula_units(P - 1) = 5;
    pv::cal_formula_style(P - 1) = 35;   // Receive, not on a board point: raises
    // Status 3 raises as well, so for this style the raise is not tied to status 0.
    ASSERT_EQ(Db_putval(3, dbsy_point_status_cal, P), DB_AOK);
    EXPECT_EQ(Posts(), (std::vector<std::vector<int32_t>>{{184, P, 0, 0, 1}}));
    // The raise above left the alarm active, so this write has an alarm to clear.
    pv::dbsy_cal_bp_index(P - 1) = 9;   // on a board point: clears instead
    ASSERT_EQ(Db_putval(0, dbsy_point_status_cal, P), DB_AOK);
    EXPECT_EQ(Posts(), (std::vector<std::vector<int32_t>>{{184, P, 0, 0, 0}}));
    // Another style never raises; going from 1 to 0 stamps the last message.
    pv::cal_formula_style(P - 1) = 40;
    ASSERT_EQ(Db_putval(1, dbsy_point_status_cal, P), DB_AOK);
    // The clock moves between the two writes, so a stamp of 900 can only come from the change to
    // 0.
    pv::syst_current_on_sec() = 900;
    ASSERT_EQ(Db_putval(0, dbsy_point_status_cal, P), DB_AOK);
    EXPECT_TRUE(Posts().empty());
    EXPECT_EQ(pv::dbsy_last_msg_time_cal(P - 1), 900);
}

TEST_F(ChgComm, TheFrontEndOnlyStoresStatuses)
{
    unit_type = UNIT_TYPE_FRONT_END;
    // Level, point count and recalculation map are all filled in, as in the tests where they cause
    // posts and marks; the empty results below therefore come from the unit type.
    pv::raw::alms_io_comm_error(BDPT_KIND_OI, 0) = 2;
    pv::dbsy_point_count(1, BDPT_KIND_OI, 0) = 3;
    pv::cal_recalc_per_status_bd(0, 0, 0) = 1;
    ASSERT_EQ(Db_putval(1, dbsy_node_status, 1, 1), DB_AOK);
    ASSERT_EQ(Db_putval(0, dbsy_node_status, 1, 1), DB_AOK);
    EXPECT_EQ(pv::dbsy_node_status(BDPT_KIND_OI, 0), 0);
    EXPECT_TRUE(Posts().empty());
    EXPECT_EQ(pv::dbsy_calc_pt_pending(0), 0);
}

}  // namespace
