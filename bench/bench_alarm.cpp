// Alarm checks of slots that do not change state (idle and quiet, or tripped and already in the
// log), and the alarm task's trip and clear of a slot alarm on a full log of 250 entries.
#include "alarm/alarmchan.h"
#include "alarm/alarmcheck.h"
#include "alarm/alarmdefdb.h"
#include "alarm/alarmlog.h"
#include "alarm/alarmout.h"
#include "alarm/alarmtext.h"
#include "alarm/alarmxml.h"
#include "kernel/datetime.h"
#include "db/dbput.h"
#include "db/startup/dbreset.h"
#include "db/parmdef.h"
#include "db_gen/pv.h"
#include "host/host_console.h"
#include "host/host_reset.h"
#include "kernel/kernel.h"
#include "tests/support/mmi_phrases.h"
#include "tests/support/tasks.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

constexpr int32_t SLOT = 42;

void Defaults()
{
    Reset_all();
    for (int32_t i = 0; i < PARM_DEF_COUNT; ++i)
        Db_set_row_default(i, DB_RESET_PLAIN);
    Task_system_init();
    Run_all_pending_tasks();
    Install_task(ALRM_ID, Alarm_task);
}

// Slot n watching definition def at the indexes, enabled at level 2, set point 20.0.
void Configure_slot(int32_t n, ALARM_DEF_NUM def, int32_t i1, int32_t i2, int32_t level)
{
    Alarm_parm_put(Alarm_def_row(def).slot_parm, i1, i2, 0, n);
    pv::raw::acfg_enable(n) = 2;
    pv::raw::acfg_action(n) = 1;
    pv::raw::acfg_lookup(n) = def;
    pv::raw::acfg_arg1(n) = static_cast<uint8_t>(i1);
    pv::raw::acfg_arg2(n) = static_cast<uint8_t>(i2);
    pv::raw::acfg_level(n) = static_cast<uint8_t>(level);
    pv::raw::acfg_setpoint(n) = 200;
    pv::raw::acfg_time_unit(n) = 0;
    pv::raw::acfg_time_count(n) = 0;
}

void BM_alarm_check_quiet(benchmark::State& state)
{
    Defaults();
    Configure_slot(SLOT, ALARM_DEF_HI_SUCTION_PSI, 1, 0, 2);
    double v = 15.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Alarm_check(ALARM_DEF_HI_SUCTION_PSI, 1, 0, 0, v));
        benchmark::ClobberMemory();
    }
    if (pv::alog_count() != 0)
        state.SkipWithError("a quiet slot logged something");
}
BENCHMARK(BM_alarm_check_quiet);

void BM_alarm_check_held_in_alarm(benchmark::State& state)
{
    Defaults();
    Configure_slot(SLOT, ALARM_DEF_HI_SUCTION_PSI, 1, 0, 2);
    Alarm_check(ALARM_DEF_HI_SUCTION_PSI, 1, 0, 0, 25.0);
    Run_all_pending_tasks();
    if (pv::acfg_in_log(SLOT) != ALARM_IN_LOG_ACTIVE)
        state.SkipWithError("the trip was not logged");
    for (auto _ : state) {
        benchmark::DoNotOptimize(Alarm_check(ALARM_DEF_HI_SUCTION_PSI, 1, 0, 0, 25.0));
        benchmark::ClobberMemory();
    }
    Run_all_pending_tasks();
    if (pv::alog_count() != 1 || task_queue_len != 0)
        state.SkipWithError("a held alarm sent reports");
}
BENCHMARK(BM_alarm_check_held_in_alarm);

void BM_alarm_check_digital_quiet(benchmark::State& state)
{
    Defaults();
    Configure_slot(SLOT, ALARM_DEF_COMP_FAIL, 3, 7, 10);
    for (auto _ : state) {
        benchmark::DoNotOptimize(Alarm_check_int(ALARM_DEF_COMP_FAIL, 3, 7, 0, 1));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_alarm_check_digital_quiet);

void BM_alarm_check_no_slot(benchmark::State& state)
{
    Defaults();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Alarm_check(ALARM_DEF_HI_SUCTION_PSI, 1, 0, 0, 25.0));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_alarm_check_no_slot);

// The alarm task's work on a full log of 250 entries, most of them active: one slot alarm
// tripped by its check (the task writes a new entry over the oldest, releases what that entry
// held, sends the notification and stores it in the network list) and cleared again (the task
// walks all 250 entries for the slot's active ones).  One iteration is one trip and one clear.
void BM_alarm_task_trip_and_clear_full_log(benchmark::State& state)
{
    iPcMon = 0;
    Defaults();
    // A full log: 250 entries of other slots, most of them active.
    for (int32_t s = 100; s < 100 + ALARM_LOG_SIZE; ++s) {
        pv::raw::acfg_enable(s) = 2;
        Alarm_slot_event_apply(s, 100, ALARM_CLASS_PRESSURE, 1);
        Run_all_pending_tasks();
    }
    if (pv::alog_count() != ALARM_LOG_SIZE)
        state.SkipWithError("the log is not full");
    Configure_slot(SLOT, ALARM_DEF_HI_SUCTION_PSI, 1, 0, 2);
    const int32_t ref_before = pv::mst_alog_ref_num();
    int32_t active = 0;
    for (auto _ : state) {
        Alarm_check(ALARM_DEF_HI_SUCTION_PSI, 1, 0, 0, 25.0);
        Run_all_pending_tasks();
        active += pv::acfg_in_log(SLOT) == ALARM_IN_LOG_ACTIVE ? 1 : 0;
        Alarm_check(ALARM_DEF_HI_SUCTION_PSI, 1, 0, 0, 15.0);
        Run_all_pending_tasks();
    }
    // Every iteration logged one entry and cleared it again.
    const int32_t written = pv::mst_alog_ref_num() - ref_before;
    state.counters["entries_written"] = written;
    state.counters["log_count"] = pv::alog_count();
    if (written != static_cast<int32_t>(state.iterations()) || active != written ||
        pv::acfg_in_log(SLOT) != ALARM_IN_LOG_CLEARED || pv::alog_count() != ALARM_LOG_SIZE)
        state.SkipWithError("a trip or a clear did not reach the log");
}
BENCHMARK(BM_alarm_task_trip_and_clear_full_log)->Unit(benchmark::kMicrosecond);

// The three texts of every line of the alarm log screen and the notifications: source line,
// log-form value text and condition text of each of 250 entries of mixed kinds (slot alarms of
// points and case controllers, posted alarms, node and communication alarms).
void BM_alarm_texts_full_log(benchmark::State& state)
{
    Defaults();
    Qz_install_phrases();
    constexpr ALARM_DEF_NUM DEFS[] = {ALARM_DEF_HI_SUCTION_PSI,       ALARM_DEF_59X_HI_CASE_TEMP,
                                      ALARM_DEF_59X_CASE_SENSOR_FAIL, ALARM_DEF_IO_COMM_ERROR,
                                      ALARM_DEF_LITE_BREAKER_FAULT,   ALARM_DEF_FILE_ERROR,
                                      ALARM_DEF_GENERIC,              ALARM_DEF_DM_PRODUCT_SENSOR_FAIL,
                                      ALARM_DEF_HOST_COMM_ERROR,      ALARM_DEF_COMP_FAIL};
    for (int32_t e = 0; e < ALARM_LOG_SIZE; ++e) {
        const ALARM_DEF_NUM def = DEFS[e % 10];
        const int32_t slot = e;
        Configure_slot(slot, def, 1 + e % 4, 1 + e % 3, 2);
        pv::raw::acfg_node_type(slot) =
            Bdpt_kind_from_number(def == ALARM_DEF_59X_HI_CASE_TEMP ? 4 : def == ALARM_DEF_COMP_FAIL ? 0 : 2);
        pv::raw::acfg_bpindex(slot) = static_cast<uint8_t>(1 + e % 20);
        pv::raw::acfg_time_count(slot) = 5;
        pv::raw::alog_lookup(e) = def;
        pv::raw::alog_class(e) = Alarm_def_row(def).alarm_class;
        pv::raw::alog_arg1(e) = static_cast<uint8_t>(1 + e % 4);
        pv::raw::alog_arg2(e) = static_cast<uint8_t>(1 + e % 16);
        pv::raw::alog_config_index(e) = static_cast<uint16_t>(slot);
        pv::raw::alog_status(e) = static_cast<uint8_t>(e % 2);
        pv::raw::alog_trip_value(e) = static_cast<int16_t>(100 + e);
    }
    pv::alog_count() = ALARM_LOG_SIZE;
    char text[256];
    for (auto _ : state) {
        for (int32_t e = 0; e < ALARM_LOG_SIZE; ++e) {
            Alarm_source_text(text, sizeof text, e, 0);
            benchmark::DoNotOptimize(text);
            Alarm_entry_value_text(text, sizeof text, e, 0, nullptr, nullptr, 0);
            benchmark::DoNotOptimize(text);
            Alarm_value_text(text, sizeof text, e, Alarm_entry_def(e), pv::acfg_bpindex(e), 0);
            benchmark::DoNotOptimize(text);
        }
    }
}
BENCHMARK(BM_alarm_texts_full_log)->Unit(benchmark::kMicrosecond);

// One XML alarm record of a slot alarm on a named point: the detail record filled from the log,
// the definition, the slot and the texts, and the template written with every text escaped.
void BM_alarm_xml_record(benchmark::State& state)
{
    Defaults();
    Qz_install_phrases();
    Configure_slot(SLOT, ALARM_DEF_HI_SUCTION_PSI, 1, 0, 2);
    pv::raw::acfg_bpindex(SLOT) = 7;
    pv::raw::acfg_node_type(SLOT) = BDPT_KIND_SI;
    std::memcpy(pv::raw::anlg_name(6), "Suct <A> & \"B\"", 15);
    std::memcpy(pv::syst_store_name(), "Store 'Main'", 12);
    Alarm_check(ALARM_DEF_HI_SUCTION_PSI, 1, 0, 0, 25.0);
    Run_all_pending_tasks();
    const int32_t e = Alarm_log_newest();
    char record[ALARM_XML_RECORD_SIZE];
    int32_t length = 0;
    for (auto _ : state) {
        length = Alarm_xml_record(e, 0, record, sizeof record);
        benchmark::DoNotOptimize(record);
    }
    state.counters["bytes"] = length;
    if (length <= 0 || std::strstr(record, "&amp;") == nullptr)
        state.SkipWithError("no escaped record written");
}
BENCHMARK(BM_alarm_xml_record)->Unit(benchmark::kMicrosecond);

// One second of the notification dispatcher on a full log of 250 active entries routed to every
// channel, each already sent on every channel: the channel's schedule, and a walk over the whole
// log that finds nothing due.
void BM_alarm_dispatch_full_log(benchmark::State& state)
{
    iPcMon = 0;
    Defaults();
    for (int32_t s = 100; s < 100 + ALARM_LOG_SIZE; ++s) {
        pv::raw::acfg_enable(s) = 2;
        pv::raw::acfg_action(s) = 1;
        Alarm_slot_event_apply(s, 100, ALARM_CLASS_PRESSURE, 1);
        Run_all_pending_tasks();
    }
    const int32_t now = static_cast<int32_t>(Time_to_seconds());
    pv::syst_current_tot_sec() = now;
    pv::syst_current_bit_day() = 0x7F;
    for (int32_t c = 0; c < ALARM_CHANNELS; ++c) {
        pv::acfg_action_sel(ALARM_OUT_FIRST_CHANNEL + c, 0) = 1;
        pv::comm_phone_sched_type(c, 0) = 1;
        std::memcpy(pv::raw::comm_phone_number(c), "5551234", 8);
        for (int32_t e = 0; e < ALARM_LOG_SIZE; ++e) {
            pv::raw::alog_dial_status(e, c) = 1;
            pv::raw::alog_dial_flags(e, c) = 0;
            pv::raw::alog_secs_dialed(e, c) = now;
        }
    }
    const uint32_t out_before = static_cast<uint32_t>(os_buffers_out);
    for (auto _ : state) {
        Alarm_output_dispatch();
        benchmark::ClobberMemory();
    }
    if (pv::alog_count() != ALARM_LOG_SIZE || alarm_channel_busy != 0 ||
        static_cast<uint32_t>(os_buffers_out) != out_before || task_queue_len != 0)
        state.SkipWithError("the dispatcher found something to send");
}
BENCHMARK(BM_alarm_dispatch_full_log)->Unit(benchmark::kMicrosecond);

}  // namespace
