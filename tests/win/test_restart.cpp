// A restart of the controller program through its RAM image: the Session's SAVERAM, a new process
// (every module back at its start, the database memory all zero), the image restored and the
// database started up as the program starts it.  What the program keeps comes back: the alarm log
// with its cursor, count and entry statuses, the statuses of posted alarms and the alarm slots'
// state (so that logged alarms clear and trip again), the rings of the dial-out and
// communication logs, the message statistics, the field nodes' alarm lists and operator
// overrides, and the history with its pages, archive links and sampling lists.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "alarm/alarmlog.h"
#include "alarm/alarmchan.h"
#include "alarm/alarmout.h"
#include "alarm/alarmxml.h"
#include "db/dblayout.h"
#include "db/dbmem.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db/startup/dbstartup.h"
#include "db/dbver.h"
#include "db_gen/pv.h"
#include "flash/histcfg.h"
#include "flash/histcode.h"
#include "flash/histfiles.h"
#include "flash/histheap.h"
#include "flash/histread.h"
#include "flash/histtask.h"
#include "host/host_clock.h"
#include "host/host_paths.h"
#include "host/host_pump.h"
#include "kernel/datetime.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "tests/alarm/alarm_test.h"
#include "tests/alarm/xml_receiver.h"
#include "tests/flash/hist_trend.h"
#include "tests/support/db_fixture.h"
#include "tests/support/tasks.h"
#include "win/dbfiles.h"
#include "win/session.h"
#include "win/startup.h"

namespace {
constexpr uint8_t RATE_5S = 1, RATE_30S = 2;
constexpr int32_t SENSOR_NODE = 7;
constexpr int32_t SENSORS = 5;
constexpr uint8_t NODE_ONLINE = 1;
constexpr int32_t SI_NODE_BASE = 300;   // point address of an analog input: 300 + node

void Give_back(MSG_BUF* m) { Release_buffer(m, IOID_ID); }

class Restart : public QzDbTest {
protected:
    std::string dir;

    void SetUp() override
    {
        QzDbTest::SetUp();
        char tmpl[] = "/tmp/qz_restart_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        // The first start: an empty memory, which the database start-up clears.
        Program_start();
        db_startup_services.history_restore = Hist_restore;
        Db_startup();
        Start_tasks();
        Console();
    }
    void TearDown() override
    {
        Run_all_pending_tasks();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        QzDbTest::TearDown();
    }

    // What the program sets before its tasks start: the controller model, the database folder,
    // the memory's size and this build's version, the history's files.
    void Program_start()
    {
        unit_type = UNIT_TYPE_CONTROLLER;
        std::snprintf(szDbPath, sizeof szDbPath, "%s/", dir.c_str());
        sram.size = DB_MEMORY_SIZE;
        Version_rec_build(&this_compile_ver, DB_BUILD_VERSION, VERSION_NONE);
        Hist_files_init();
    }
    // The alarm and history tasks, started as the program starts them.
    static void Start_tasks()
    {
        Task_system_init();
        Run_all_pending_tasks();
        Alarm_test_install();
        Alarm_test_start();
        Install_task(HIST_ID, Hist_task);
        Install_task(IOID_ID, Give_back);
        MSG_BUF* m = nullptr;
        ASSERT_EQ(Get_buffer(POOL_TASK, &m), 1);
        m->kind = MSG_INITIALIZE;
        ajsend(HIST_ID, 3, &m);
        Run_all_pending_tasks();
    }
    // SAVERAM, then the program ends and starts again on the same clock.
    void Restart_program()
    {
        ASSERT_TRUE(Session_command("SAVERAM", nullptr));
        const uint32_t tick = Host_tick_ms();
        const int64_t now = Host_unix_time();
        Qz_reset_world();
        Host_clock_use_virtual(tick, now);
        Program_start();
        db_startup_services.history_restore = Hist_restore;
        ASSERT_TRUE(Restore_ram_image());
        Db_startup();
        Start_tasks();
        Console();
    }

    // Sensor p (1-based) of the sensor node reads v (tenths); the node is online.
    static void Sensor(int32_t p, int16_t v)
    {
        pv::set::dbsy_anlg_si_bdpt_num(p - 1, static_cast<uint16_t>(SI_NODE_BASE + SENSOR_NODE));
        pv::dbsy_node_status(BDPT_KIND_SI, SENSOR_NODE - 1) = NODE_ONLINE;
        pv::anlg_current_value(p - 1) = v;
    }
    // The sensors move every 5 seconds; the clock task's seconds of operation move with them.
    static void Run_seconds(int32_t seconds)
    {
        for (int32_t s = 0; s < seconds; s += 5) {
            const uint32_t t = Time_to_seconds();
            for (int32_t p = 1; p <= SENSORS; ++p)
                Sensor(p, static_cast<int16_t>((p * 7919u + t / 5 * 104729u) % 2000u));
            pv::syst_current_on_sec() += 5;
            Advance(5000);
        }
    }
    static std::map<uint32_t, int32_t> Trend(int32_t ldp) { return Hist_trend_of(ldp); }
};
}  // namespace

TEST_F(Restart, TheAlarmLogGoesOnWhereItStood)
{
    // A slot alarm (high suction pressure of group 1) and a posted one (communication error of
    // node 2), both active.
    Alarm_test_slot({.slot = 12, .def = ALARM_DEF_HI_SUCTION_PSI, .i1 = 1, .i2 = 0, .i3 = 0, .level = 2,
                     .setpoint = 200});
    Alarm_parm_put(alms_io_comm_error, 1, 2, 0, ALARM_LEVEL_SEVERE);
    ASSERT_EQ(Alarm_check(ALARM_DEF_HI_SUCTION_PSI, 1, 0, 0, 25.0), 1);
    Alarm_post_event(ALARM_DEF_IO_COMM_ERROR, 1, 2, 0, 1);
    Run_all_pending_tasks();
    ASSERT_EQ(pv::alog_count(), 2);
    ASSERT_EQ(pv::alog_cursor(), 2);
    ASSERT_EQ(pv::alms_io_comm_error_stat(BDPT_KIND_OI, 1), 1);

    Restart_program();
    EXPECT_EQ(pv::alog_count(), 2);
    EXPECT_EQ(pv::alog_cursor(), 2);
    EXPECT_EQ(pv::mst_alog_ref_num(), 2);
    EXPECT_EQ(pv::alog_status(0), 1) << "the slot alarm is still active";
    EXPECT_EQ(pv::alog_status(1), 1) << "the posted alarm is still active";
    EXPECT_EQ(pv::acfg_in_log(12), ALARM_IN_LOG_ACTIVE);
    EXPECT_EQ(pv::alms_io_comm_error_stat(BDPT_KIND_OI, 1), 1);

    // Both clear into their entries, and trip again into new ones behind them.
    EXPECT_EQ(Alarm_check(ALARM_DEF_HI_SUCTION_PSI, 1, 0, 0, 19.0), 0);
    Alarm_post_event(ALARM_DEF_IO_COMM_ERROR, 1, 2, 0, 0);
    Run_all_pending_tasks();
    EXPECT_EQ(pv::alog_status(0), 0);
    EXPECT_NE(pv::alog_secs_cleared(0), 0);
    EXPECT_EQ(pv::alog_status(1), 0);
    EXPECT_EQ(pv::alms_io_comm_error_stat(BDPT_KIND_OI, 1), 2);
    EXPECT_EQ(pv::acfg_in_log(12), ALARM_IN_LOG_CLEARED);
    EXPECT_EQ(Alarm_check(ALARM_DEF_HI_SUCTION_PSI, 1, 0, 0, 25.0), 1);
    Alarm_post_event(ALARM_DEF_IO_COMM_ERROR, 1, 2, 0, 1);
    Run_all_pending_tasks();
    EXPECT_EQ(pv::alog_count(), 4);
    EXPECT_EQ(pv::alog_cursor(), 4);
    EXPECT_EQ(pv::alog_status(2), 1);
    EXPECT_EQ(pv::alog_status(3), 1);
    EXPECT_EQ(pv::web_alog_ref_num(3), 4) << "reference numbers go on";
}

TEST_F(Restart, LogRingsStatisticsAlarmListsAndOverridesAreKept)
{
    // Each ring with its count, cursor and entries; the suspension with its countdown.
    struct ROW {
        uint16_t pnum;
        int32_t value;
        int32_t i1, i2;   // 1-based indexes, 0 where the row has fewer dimensions
    } rows[] = {
        {almi_count, 3, 0, 0},   {almi_cursor, 4, 0, 0},   {almi_stat, 2, 3, 0},   {almi_secs, 1772384000, 3, 0},
        {alog_info_count, 2, 0, 0}, {alog_info_cursor, 3, 0, 0}, {alog_info_secs, 1772384100, 2, 0},
        {comi_count, 5, 1, 0},   {comi_cursor, 6, 1, 0},   {comi_stat, 1, 1, 5},   {comi_secs, 1772384200, 1, 5},
        {acfg_suspend, 1, 0, 0}, {acfg_suspend_timer, 25, 0, 0},
    };
    auto put = [](const ROW& r) {
        return r.i2 ? Db_putval(r.value, r.pnum, r.i1, r.i2) : r.i1 ? Db_putval(r.value, r.pnum, r.i1) : Db_putval(r.value, r.pnum);
    };
    auto get = [](const ROW& r) {
        return r.i2 ? Db_getval(r.pnum, r.i1, r.i2) : r.i1 ? Db_getval(r.pnum, r.i1) : Db_getval(r.pnum);
    };
    for (const ROW& r : rows)
        ASSERT_EQ(put(r), DB_AOK) << r.pnum;
    ASSERT_EQ(Db_putval(17, octl_generic_alarm_list, DB_IDX_POINT, 3, 17), DB_AOK);
    pv::set::digi_override_status(8, 2);   // an operator's manual overrides
    pv::set::anlg_override_status(3, 2);
    pv::info_task_execute_time(5, 1) = 4321;   // the kernel's statistics, kept on
    pv::info_pool_buffers(2, 1) = 77;
    ASSERT_EQ(Db_putval(1, syst_bufstats_enable_pc), DB_AOK);

    Restart_program();
    for (const ROW& r : rows)
        EXPECT_EQ(get(r), r.value) << r.pnum << "[" << r.i1 << "][" << r.i2 << "]";
    EXPECT_EQ(Db_getval(octl_generic_alarm_list, DB_IDX_POINT, 3, 17), 17);
    EXPECT_EQ(pv::digi_override_status(8), 2);
    EXPECT_EQ(pv::anlg_override_status(3), 2);
    EXPECT_EQ(pv::info_pool_buffers(2, 1), 77);
    // The start-up takes each task's last execution time over from the statistics.
    EXPECT_EQ(pv::info_task_last_execute_time(5), 4321);
}

TEST_F(Restart, TheHistoryComesBackAndEveryPointIsSampledAgain)
{
    // Three points every 5 seconds and two every 30 seconds.
    for (int32_t p = 1; p <= SENSORS; ++p) {
        Sensor(p, 0);
        ASSERT_EQ(Hist_ldp_create(anlg_current_value, 2, p <= 3 ? RATE_5S : RATE_30S, p, 0, 0, 1000 + p, 0), 1);
    }
    ASSERT_EQ(Db_putval(HIST_STATE_COLLECTING, hist_state), DB_AOK);
    ASSERT_EQ(Db_putval(static_cast<int32_t>(Time_to_seconds()), hist_clear_time), DB_AOK);
    // Twenty minutes: the 5-second points fill a page, archive it and start the next, backed
    // up every five minutes.  SAVERAM right after a backup: a restart keeps every sample.
    Run_seconds(20 * 60);
    while (hist_last_backup != static_cast<uint32_t>(pv::syst_current_on_sec()))
        Run_seconds(5);
    std::map<uint32_t, int32_t> before[SENSORS + 1];
    for (int32_t ldp = 1; ldp <= SENSORS; ++ldp) {
        before[ldp] = Trend(ldp);
        ASSERT_NE(Hist_sram_info(ldp - 1)->end, 0u);
    }
    ASSERT_NE(Hist_dram_page(0)->hdr.prev, 0) << "the first page went to the archive";
    ASSERT_GT(before[1].size(), 200u);

    Restart_program();
    for (int32_t ldp = 1; ldp <= SENSORS; ++ldp)
        EXPECT_TRUE(Trend(ldp) == before[ldp]) << "LDP " << ldp << ": " << Trend(ldp).size() << " samples, "
                                              << before[ldp].size() << " before";

    // Every point is sampled again, each rate's list whole, and the new samples join the chain.
    const uint32_t restarted = Time_to_seconds();
    Run_seconds(60);
    for (int32_t ldp = 1; ldp <= SENSORS; ++ldp) {
        const auto after = Trend(ldp);
        ASSERT_FALSE(after.empty()) << ldp;
        EXPECT_GE(after.rbegin()->first, restarted) << "LDP " << ldp << " is sampled after the restart";
        EXPECT_EQ(after.begin()->first, before[ldp].begin()->first) << "LDP " << ldp << " reaches back";
    }
}

TEST_F(Restart, AnEntryHandedToANotificationChannelStaysHandedOver)
{
    // The first notification channel takes action 1 at once.
    const int32_t o = ALARM_OUT_FIRST_CHANNEL;
    ASSERT_EQ(Db_putval(ALARM_ROUTE_ALWAYS, acfg_action_sel, o + 1, 1), DB_AOK);
    ASSERT_EQ(Db_putval(0, acfg_action_dly, o + 1), DB_AOK);
    Alarm_test_slot({.slot = 12, .def = ALARM_DEF_HI_SUCTION_PSI, .i1 = 1, .i2 = 0, .i3 = 0, .level = 2,
                     .setpoint = 200});
    ASSERT_EQ(Alarm_check(ALARM_DEF_HI_SUCTION_PSI, 1, 0, 0, 25.0), 1);
    Run_all_pending_tasks();
    Advance(2000);
    ASSERT_EQ(pv::alog_dial_flags(0, 0), 2) << "released to the channel";

    Restart_program();
    EXPECT_EQ(pv::alog_dial_flags(0, 0), 2);
}

TEST_F(Restart, AnXmlRecordWaitingForItsReceiverGoesOnceAfterTheRestart)
{
    // Network channel 1 sends XML records to a receiver on this machine that is down; action 1
    // goes to it at once, retried every 10 s for ever.
    XML_RECEIVER r(8, false);
    Polled_receivers() = {&r};
    const int32_t c = ALARM_CHANNEL_FIRST_NETWORK, o = ALARM_OUT_FIRST_CHANNEL + c;
    ASSERT_EQ(Db_putval(ALARM_ROUTE_ALWAYS, acfg_action_sel, o + 1, 1), DB_AOK);
    ASSERT_EQ(Db_putval(0, acfg_action_dly, o + 1), DB_AOK);
    ASSERT_EQ(Db_putval(1, comm_phone_sched_type, c + 1, 1), DB_AOK);
    ASSERT_EQ(Db_putval(2, comm_ethernet_type, c + 1), DB_AOK);
    ASSERT_EQ(Db_puts("127.0.0.1", comm_phone_number, c + 1), DB_AOK);
    ASSERT_EQ(Db_putval(r.port, comm_net_port, c + 1), DB_AOK);
    ASSERT_EQ(Db_putval(10, acfg_xmlrcv_retry_dly, 1), DB_AOK);
    auto run = [&](int32_t seconds) {
        Host_set_wait_hook(Poll_receivers);
        pv::syst_current_bit_day() = 0x7F;
        Advance(static_cast<uint32_t>(seconds) * 1000);
    };
    Alarm_test_slot({.slot = 12, .def = ALARM_DEF_HI_SUCTION_PSI, .i1 = 1, .i2 = 0, .i3 = 0, .level = 2,
                     .setpoint = 200});
    ASSERT_EQ(Alarm_check(ALARM_DEF_HI_SUCTION_PSI, 1, 0, 0, 25.0), 1);
    Run_all_pending_tasks();
    run(15);
    ASSERT_EQ(alarm_xml_links[0].pending, 1) << "the first attempt was refused";

    // The restart finds the receiver still down; it comes up 20 s later.
    Restart_program();
    run(20);
    EXPECT_EQ(r.connections, 0);
    EXPECT_EQ(pv::alog_dial_status(0, c), 0);
    r.Up();
    run(30);
    ASSERT_EQ(r.records.size(), 1u);
    EXPECT_EQ(r.records[0].Text("ref"), std::to_string(pv::web_alog_ref_num(0)));
    EXPECT_EQ(pv::alog_dial_status(0, c), 1);
    run(60);
    EXPECT_EQ(r.records.size(), 1u) << "delivered once";
    Polled_receivers().clear();
}

TEST_F(Restart, SaveramAndTheExitTakeTheHistoryBackupFirst)
{
    for (int32_t p = 1; p <= SENSORS; ++p) {
        Sensor(p, 0);
        ASSERT_EQ(Hist_ldp_create(anlg_current_value, 2, p <= 3 ? RATE_5S : RATE_30S, p, 0, 0, 1000 + p, 0), 1);
    }
    ASSERT_EQ(Db_putval(HIST_STATE_COLLECTING, hist_state), DB_AOK);
    ASSERT_EQ(Db_putval(static_cast<int32_t>(Time_to_seconds()), hist_clear_time), DB_AOK);
    // Seven minutes: one periodic backup after five, and two minutes of samples since then that
    // only the memory pages hold.
    Run_seconds(7 * 60);
    std::map<uint32_t, int32_t> before[SENSORS + 1];
    for (int32_t ldp = 1; ldp <= SENSORS; ++ldp) {
        before[ldp] = Trend(ldp);
        ASSERT_FALSE(before[ldp].empty());
        ASSERT_LT(Hist_sram_info(ldp - 1)->end, before[ldp].rbegin()->first) << "LDP " << ldp << " has samples since its backup";
    }

    // SAVERAM keeps every sample, not only those of the last periodic backup.
    Restart_program();
    for (int32_t ldp = 1; ldp <= SENSORS; ++ldp)
        EXPECT_TRUE(Trend(ldp) == before[ldp]) << "LDP " << ldp << ": " << Trend(ldp).size() << " samples, "
                                              << before[ldp].size() << " before";

    // The program's exit backs up what was sampled since.
    Run_seconds(60);
    const uint32_t newest = Trend(1).rbegin()->first;
    ASSERT_LT(Hist_sram_info(0)->end, newest);
    EXPECT_EQ(Exit_simulator(), 0);
    EXPECT_EQ(Hist_sram_info(0)->end, newest);
}
