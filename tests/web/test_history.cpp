// History from the browser through the real server: the history task logs one sensor on the
// virtual clock for a day, then the client reads pages of samples, runs bulk queries and
// collects them, and lists the logged points.
#include "tests/web/web_world.h"

#include "db/dbget.h"
#include "db/dbput.h"
#include "db/dbtypes.h"
#include "db/histcommon.h"
#include "db_gen/pv.h"
#include "flash/histfiles.h"
#include "flash/histheap.h"
#include "flash/histtask.h"
#include "host/host_paths.h"
#include "http/hq.h"
#include "kernel/datetime.h"
#include "kernel/kernel.h"
#include "kernel/ktimer.h"
#include "kernel/kvars.h"
#include "tests/support/circuit_plant.h"
#include "tests/support/tasks.h"
#include "web/history/requests.h"
#include "web/refr/circuit_form.h"
#include "tests/support/hist_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {
constexpr int32_t SENSOR_LDP = 1;
constexpr int32_t SENSOR_POINT = 1;
constexpr int16_t RAW_72_F = 720;
constexpr uint8_t RATE_60 = 3;
constexpr uint32_t DAY = 86400;

// A count of occurrences of needle in text.
int Count(const std::string& text, const std::string& needle)
{
    int n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size()))
        ++n;
    return n;
}

// The number in <name>...</name>, or -1.
long long Elem_number(const std::string& text, const std::string& name)
{
    const size_t at = text.find("<" + name + ">");
    if (at == std::string::npos)
        return -1;
    return std::atoll(text.c_str() + at + name.size() + 2);
}

class WebHistory : public WebWorld {
protected:
    std::string db_dir;
    char saved_path[sizeof szDbPath] = {};
    uint32_t t0 = 0;                    // the first logged slot
    std::set<uint32_t> offline_slots;   // slots at which the sensor's node does not answer

    void SetUp() override
    {
        WebWorld::SetUp();
        char tmpl[] = "/tmp/qz_web_hist_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        db_dir = tmpl;
        std::memcpy(saved_path, szDbPath, sizeof saved_path);
        std::snprintf(szDbPath, sizeof szDbPath, "%s/", db_dir.c_str());
        Hist_task_reset();
        Hist_heap_reset();
        Hist_files_init();
        Hist_archive_limit_set();
        Install_task(HIST_ID, Hist_task);
        Hq_init();
        // The sensor: board point 1 of node 1, 72.0 degrees F, logged every 60 s.
        Plant_set_address(BDPT_KIND_SI, SENSOR_POINT, 301);
        pv::dbsy_node_status(BDPT_KIND_SI, 0) = 1;
        pv::anlg_current_value(SENSOR_POINT - 1) = RAW_72_F;
        Define(SENSOR_LDP, Bdpt_kind_number(BDPT_KIND_SI), anlg_current_value, RATE_60, 2, DBT_F2DEGF, SENSOR_POINT, 0, 0);
    }
    void TearDown() override
    {
        for (int32_t id : {hist_task.tick_timer, hist_task.slow_timer})
            if (id >= 0)
                Timer_delete(id);
        Hist_task_reset();
        Hist_files_reset();
        std::memcpy(szDbPath, saved_path, sizeof saved_path);
        std::filesystem::remove_all(db_dir);
        WebWorld::TearDown();
    }

    static void Define(int32_t ldp, uint8_t kind, int32_t pnum, uint8_t rate, uint8_t data_type, uint8_t row,
                       int32_t a0, int32_t a1, int32_t a2)
    {
        Hist_test_define_ldp(ldp, Bdpt_kind_from_number(kind), pnum, rate, data_type, row, a0, a1, a2);
        pv::hist_samp_rate_1st_ldp(0) = 0xFFFF;
    }

    // The history task started and run for `span` seconds of virtual time, the node of the sensor
    // not answering at the offline slots.
    void Run_history(uint32_t span = DAY)
    {
        pv::hist_state() = 5;
        pv::hist_clear_time() = static_cast<int32_t>(Time_to_seconds());
        MSG_BUF* m = nullptr;
        ASSERT_EQ(Get_buffer(POOL_TASK, &m), 1);
        m->kind = MSG_INITIALIZE;
        ajsend(HIST_ID, 3, &m);
        Run_all_pending_tasks();
        const uint32_t start = Time_to_seconds();
        t0 = start - start % 60 + 60;
        for (uint32_t t = start; t < start + span; t += 5) {
            const uint32_t slot = (t + 5) - (t + 5) % 60;   // the slot sampled during this step
            pv::dbsy_node_status(BDPT_KIND_SI, 0) = offline_slots.count(slot) ? 0 : 1;
            Advance(5000);
        }
        pv::dbsy_node_status(BDPT_KIND_SI, 0) = 1;
    }

    static uint32_t Now() { return Time_to_seconds(); }

    // The data reply is sent as it is (the start request carries the wish).
    static std::string Query(const std::string& attrs)
    {
        return Send("<cmd action=\"start_history_query\" compress=\"false\" " + attrs + "/>");
    }
    static uint32_t Query_id(const std::string& reply) { return static_cast<uint32_t>(Elem_number(reply, "query_id")); }
    static std::string Status(uint32_t id)
    {
        return Send("<cmd action=\"read_query_status\" query_id=\"" + std::to_string(id) + "\"/>");
    }
    static std::string Data(uint32_t id)
    {
        return Send("<cmd action=\"read_query_data\" compress=\"false\" query_id=\"" + std::to_string(id) + "\"/>");
    }
    static std::string Error_reply(int code)
    {
        char buf[160];
        std::snprintf(buf, sizeof buf, "<resp error=\"%d\">", code);
        return buf;
    }
    // The records of a data block: (status, value) of `size` bytes each after the 4-byte id.
    static std::vector<std::pair<int, int32_t>> Records(const std::string& block, int size)
    {
        std::vector<std::pair<int, int32_t>> out;
        for (size_t at = 4; at + static_cast<size_t>(size) <= block.size(); at += static_cast<size_t>(size)) {
            uint32_t v = 0;
            for (int b = 1; b < size; ++b)
                v = v << 8 | static_cast<uint8_t>(block[at + static_cast<size_t>(b)]);
            if (size == 5)
                out.emplace_back(static_cast<uint8_t>(block[at]), static_cast<int32_t>(v));
            else
                out.emplace_back(static_cast<uint8_t>(block[at]), static_cast<int32_t>(v));
        }
        return out;
    }
};

TEST_F(WebHistory, ReadHistoryAnswersTheLastPageInTheUnitsAsked)
{
    Run_history();
    const uint32_t now = Now();
    const std::string us = Ask("<cmd action=\"read_history\" compress=\"0\" hist_index=\"1\" sample_rate=\"60\"/>");
    EXPECT_EQ(Count(us, "<y> 72.0</y>"), 170) << us.substr(0, 1600);
    EXPECT_EQ(Count(us, "<y>"), 170);
    EXPECT_NE(us.find("<digital>0</digital>"), std::string::npos);
    EXPECT_NE(us.find("<total_number>170</total_number>"), std::string::npos);
    EXPECT_NE(us.find("<timezone>"), std::string::npos);
    EXPECT_NE(us.find("<daylightsavings>"), std::string::npos);
    EXPECT_NE(us.find("real_sample_rate=\"60\" actual_sample_rate=\"60\""), std::string::npos);
    // The last sample is the last slot of the grid not after now - 5 s: logged, never " -----".
    const size_t stop = us.find("<stoptime>");
    ASSERT_NE(stop, std::string::npos);
    const long long last = Elem_number(us.substr(stop), "epoch");
    EXPECT_LE(last, static_cast<long long>(now) - 5);
    EXPECT_GT(last, static_cast<long long>(now) - 65);
    EXPECT_EQ(us.find("-----"), std::string::npos);

    // Without a rate (or with 0) the page is read at the point's own period.
    for (const char* rate : {"", " sample_rate=\"0\""}) {
        const std::string own = Ask(std::string("<cmd action=\"read_history\" compress=\"0\" hist_index=\"1\"") + rate + "/>");
        EXPECT_NE(own.find("real_sample_rate=\"60\" actual_sample_rate=\"60\""), std::string::npos) << rate << own.substr(0, 300);
        EXPECT_EQ(Count(own, "<y> 72.0</y>"), 170) << rate;
    }

    const std::string si = Ask("<cmd action=\"read_history\" compress=\"0\" hist_index=\"1\" sample_rate=\"60\" units=\"SI\"/>");
    EXPECT_EQ(Count(si, "<y> 22.2</y>"), 170);

    // A start in the future: no samples.
    DATE_TIME dt{};
    Seconds_to_time(&dt, now + 3600);
    char start[200];
    std::snprintf(start, sizeof start,
                  "<starttime><year>%d</year><month>%d</month><day>%d</day><hour>%d</hour><minute>%d</minute>"
                  "<second>%d</second></starttime>",
                  dt.year, dt.month, dt.day, dt.hour, dt.minute, dt.second);
    const std::string future =
        Ask(std::string("<cmd action=\"read_history\" compress=\"0\" hist_index=\"1\" sample_rate=\"60\">") + start + "</cmd>");
    EXPECT_NE(future.find("<total_number>0</total_number>"), std::string::npos) << future;
    EXPECT_EQ(Count(future, "<y>"), 0);

    // Bad points: out of range, free, or a month that is no month.
    for (const char* bad : {"hist_index=\"601\"", "hist_index=\"2\"", "hist_index=\"0\""})
        EXPECT_NE(Ask(std::string("<cmd action=\"read_history\" compress=\"0\" sample_rate=\"60\" ") + bad + "/>").find(Error_reply(10)),
                  std::string::npos)
            << bad;
    EXPECT_NE(Ask("<cmd action=\"read_history\" compress=\"0\" hist_index=\"1\"><starttime><year>26</year><month>257</month><day>1"
                  "</day><hour>0</hour><minute>0</minute><second>0</second></starttime></cmd>")
                  .find(Error_reply(17)),
              std::string::npos);
}

TEST_F(WebHistory, QueryOverTheDayIsCollectedAsBinaryRecords)
{
    Run_history();
    const uint32_t stop = Now() - 60;
    const std::string span = "start_epoch=\"" + std::to_string(t0) + "\" stop_epoch=\"" + std::to_string(stop) + "\"";
    const std::string started = Query("hist_index=\"1\" sample_rate=\"60\" " + span);
    const uint32_t id = Query_id(started);
    ASSERT_EQ(id, 1u) << started;
    const std::string status = Status(id);
    EXPECT_NE(status.find("<status>complete</status>"), std::string::npos) << status;
    EXPECT_NE(status.find("<field_size>5</field_size>"), std::string::npos);
    EXPECT_NE(status.find("<exp>-1</exp>"), std::string::npos);
    EXPECT_NE(status.find("<unit>degf</unit>"), std::string::npos);
    const long long count = Elem_number(status, "field_count");
    EXPECT_EQ(count, static_cast<long long>((stop - t0) / 60 + 1));

    const std::string block = Data(id);
    ASSERT_GT(block.size(), 100u) << block << Status(id);
    ASSERT_EQ(block.size(), 4 + 5 * static_cast<size_t>(count));
    EXPECT_EQ(block.substr(0, 4), std::string("\0\0\0\1", 4));
    EXPECT_EQ(block.substr(4, 5), std::string("\0\0\0\x02\xD0", 5));
    for (const auto& [s, v] : Records(block, 5)) {
        ASSERT_EQ(s, 0);
        ASSERT_EQ(v, 720);
    }

    // The same span in SI units: tenths of degrees C; the next query gets the next id.
    const uint32_t id2 = Query_id(Query("hist_index=\"1\" sample_rate=\"60\" units=\"SI\" " + span));
    EXPECT_EQ(id2, 2u);
    const auto records = Records(Data(id2), 5);
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.front(), std::make_pair(0, 222));

    // Before the logging started the history has no samples: status 2, zero value bytes.
    const uint32_t id3 = Query_id(Query("hist_index=\"1\" sample_rate=\"60\" start_epoch=\"" + std::to_string(t0 - 120) +
                                        "\" stop_epoch=\"" + std::to_string(t0) + "\""));
    const auto early = Records(Data(id3), 5);
    ASSERT_EQ(early.size(), 3u);
    EXPECT_EQ(early[0], std::make_pair(2, 0));
    EXPECT_EQ(early[2], std::make_pair(0, 720));
}

TEST_F(WebHistory, AveragingCountsTheMissingSamples)
{
    // A window of three minutes with one sample missing, and one with all three missing.
    const uint32_t base = Now() - Now() % 60 + 3600;
    offline_slots = {base + 60, base + 180, base + 240, base + 300};
    Run_history();
    const std::string id = std::to_string(Query_id(Query(
        "hist_index=\"1\" sample_rate=\"60\" averaged_over=\"180\" start_epoch=\"" + std::to_string(base) +
        "\" stop_epoch=\"" + std::to_string(base + 539) + "\"")));
    const auto r = Records(Data(static_cast<uint32_t>(std::stoul(id))), 5);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0], std::make_pair(6, 720));
    EXPECT_EQ(r[1], std::make_pair(7, 0));
    EXPECT_EQ(r[2], std::make_pair(0, 720));

    // Without averaging an offline sample is status 4.
    const auto plain = Records(Data(Query_id(Query("hist_index=\"1\" sample_rate=\"60\" start_epoch=\"" +
                                                   std::to_string(base) + "\" stop_epoch=\"" +
                                                   std::to_string(base + 60) + "\""))),
                               5);
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(plain[1], std::make_pair(4, 0));
}

TEST_F(WebHistory, StopTimeAndArgumentErrors)
{
    Run_history(3600);
    const uint32_t now = Now();
    // The stop kept by the query: moved back by whole steps to now - 30 s or before.
    auto stop_kept = [&](uint32_t stop) {
        const uint32_t id = Query_id(Query("hist_index=\"1\" sample_rate=\"60\" start_epoch=\"" +
                                           std::to_string(now - 1200) + "\" stop_epoch=\"" + std::to_string(stop) + "\""));
        Data(id);
        return hq_state.request.stop;
    };
    EXPECT_EQ(stop_kept(now + 100), now - 80);
    EXPECT_EQ(stop_kept(now - 30 + 60), now - 30);
    EXPECT_EQ(stop_kept(now - 31), now - 31);

    const std::string span = " start_epoch=\"" + std::to_string(now - 600) + "\" stop_epoch=\"" + std::to_string(now - 60) + "\"";
    const struct {
        std::string attrs;
        int error;
    } cases[] = {
        {"hist_index=\"1\" sample_rate=\"45\"" + span, 34},
        {"hist_index=\"1\" sample_rate=\"60\" averaged_over=\"60\"" + span, 35},
        {"hist_index=\"1\" sample_rate=\"60\" start_epoch=\"1000\"", 28},
        {"hist_index=\"1\" sample_rate=\"60\" start_epoch=\"x1\" stop_epoch=\"2000\"", 28},
        {"hist_index=\"1\" sample_rate=\"60\"", 29},
        {"hist_index=\"601\" sample_rate=\"60\"" + span, 22},
        {"hist_index=\"2\" sample_rate=\"60\"" + span, 22},   // a free LDP has no rate
        {"nodetype=\"2\" node=\"0\" mod=\"0\" point=\"0\"" + span, 23},
        {"hist_index=\"1\" sample_rate=\"60\" start_epoch=\"" + std::to_string(now - 60) + "\" stop_epoch=\"" +
             std::to_string(now - 600) + "\"",
         36},
    };
    for (const auto& c : cases)
        EXPECT_NE(Query(c.attrs).find(Error_reply(c.error)), std::string::npos) << c.attrs;
    EXPECT_NE(Send("<cmd action=\"read_query_status\"/>").find(Error_reply(30)), std::string::npos);
    EXPECT_NE(Send("<cmd action=\"read_query_status\" query_id=\"one\"/>").find(Error_reply(32)), std::string::npos);
    EXPECT_NE(Send("<cmd action=\"abort_query\" query_id=\"1\"/>").find(Error_reply(10)), std::string::npos);
}

TEST_F(WebHistory, QueryLifecycle)
{
    Run_history(3600);
    const uint32_t now = Now();
    const std::string span = "hist_index=\"1\" sample_rate=\"60\" start_epoch=\"" + std::to_string(now - 1200) +
                             "\" stop_epoch=\"" + std::to_string(now - 60) + "\"";
    const uint32_t id = Query_id(Query(span));
    ASSERT_EQ(id, 1u);
    // Finished and not collected: a new start is busy for a few seconds after it finished, which
    // status polls do not lengthen (a client that never collects holds the engine for no longer).
    constexpr uint32_t SECOND_MS = 1000;
    EXPECT_NE(Query(span).find(Error_reply(26)), std::string::npos);
    Advance((HQ_COLLECT_SECONDS - 1) * SECOND_MS);
    Status(id);
    EXPECT_NE(Query(span).find(Error_reply(26)), std::string::npos);
    Advance(SECOND_MS);
    Status(id);
    const uint32_t id2 = Query_id(Query(span));
    EXPECT_EQ(id2, 2u);
    EXPECT_NE(Status(id).find(Error_reply(32)), std::string::npos);
    // Collected: the next start goes ahead at once.
    Data(id2);
    const uint32_t id3 = Query_id(Query(span));
    EXPECT_EQ(id3, 3u);
    Data(id3);

    // A query still running answers "active" and the two counts only; its data is not there yet.
    Hq_lock();
    hq_state.status = HQ_RUNNING;
    hq_state.touched = Now();
    Hq_unlock();
    EXPECT_EQ(Status(id3), Xml_reply("<resp action=\"read_query_status\" query_id=\"3\" total_points=\"0\" "
                                     "points_collected=\"0\" error=\"0\"><status>active</status></resp>"));
    EXPECT_NE(Data(id3).find(Error_reply(33)), std::string::npos);
    EXPECT_NE(Query(span).find(Error_reply(26)), std::string::npos);
}

TEST_F(WebHistory, AFullBufferEndsMore)
{
    Run_history();
    const uint32_t stop = Now() - 60;
    const uint32_t id = Query_id(Query("hist_index=\"1\" sample_rate=\"5\" start_epoch=\"" + std::to_string(t0) +
                                       "\" stop_epoch=\"" + std::to_string(stop) + "\""));
    const std::string s = Status(id);
    EXPECT_NE(s.find("<status>more</status>"), std::string::npos) << s;
    EXPECT_EQ(Elem_number(s, "field_count"), 6552);
    EXPECT_EQ(Elem_number(s.substr(s.find("<stoptime>")), "epoch"), static_cast<long long>(t0) + 6551 * 5);
    const auto r = Records(Data(id), 5);
    ASSERT_EQ(r.size(), 6552u);
    EXPECT_EQ(r.back(), std::make_pair(0, 720));
}

TEST_F(WebHistory, HistoryConfigurationLists)
{
    // LDPs 560 (the world's generic node, its case temperature) and 590 (a plain parameter).
    Define(560, Bdpt_kind_number(BDPT_KIND_GN), octl_generic_value, RATE_60, 2, DBT_F2DEGF, NODE_POSITION, 0, PARM_CASE_TEMP);
    Define(590, 255, rfsg_current_capacity, RATE_60, 2, DBT_FLOAT2, 1, 0, 0);
    const std::string r = Ask("<cmd action=\"read_history_cfg\" compress=\"0\" start_point=\"550\"/>");
    EXPECT_EQ(Count(r, "<history_cfg>"), 2) << r;
    EXPECT_NE(r.find("<total_list>2</total_list>"), std::string::npos);
    EXPECT_NE(r.find("<total_points>3</total_points>"), std::string::npos);
    const size_t gn = r.find("<history_cfg>");
    const std::string gn_cfg = r.substr(gn, r.find("</history_cfg>", gn) - gn);
    EXPECT_EQ(gn_cfg.find("<history_cfg><devicename>"), 0u) << gn_cfg;
    // The listed children and, after the unit's code, the unit as the point's graph shows it.
    EXPECT_EQ(Count(gn_cfg, "</"), 22) << gn_cfg;
    EXPECT_NE(gn_cfg.find("<units>degf</units><units_index>3</units_index><unit>\xC2\xB0" "F</unit>"), std::string::npos)
        << gn_cfg;
    EXPECT_NE(gn_cfg.find("<tag>CaseTemp</tag>"), std::string::npos);
    EXPECT_NE(gn_cfg.find("<hist_index>560</hist_index>"), std::string::npos);
    const size_t plain = r.find("<history_cfg>", gn + 1);
    const std::string plain_cfg = r.substr(plain, r.find("</history_cfg>", plain) - plain);
    EXPECT_EQ(Count(plain_cfg, "</"), 17) << plain_cfg;

    // By point: the sensor's LDP alone; bad starts and indexes.
    BDPT_REC rec{};
    Bdpt_lookup(&rec, BDPT_KIND_SI, SENSOR_POINT);
    const std::string one = Ask("<cmd action=\"read_history_cfg\" compress=\"0\" nodetype=\"2\" node=\"" +
                                std::to_string(rec.node) + "\" mod=\"" + std::to_string(rec.board) + "\" point=\"" +
                                std::to_string(rec.channel) + "\"/>");
    EXPECT_NE(one.find("<hist_index>1</hist_index>"), std::string::npos) << one;
    EXPECT_NE(one.find("<total_list>1</total_list>"), std::string::npos);
    EXPECT_NE(Ask("<cmd action=\"read_history_cfg\" compress=\"0\" start_point=\"601\"/>").find(Error_reply(10)), std::string::npos);
    EXPECT_NE(Ask("<cmd action=\"read_history_cfg\" compress=\"0\" hist_index=\"700\"/>").find(Error_reply(22)), std::string::npos);

    // A generic-node LDP whose device row is beyond the slot reads as not configured.
    Define(561, Bdpt_kind_number(BDPT_KIND_GN), octl_generic_value, RATE_60, 0, 0, NODE_POSITION, 0xFF, 0xFF);
    const std::string bad = Ask("<cmd action=\"read_history_cfg\" compress=\"0\" hist_index=\"561\"/>");
    EXPECT_NE(bad.find("<total_list>0</total_list>"), std::string::npos) << bad;
}

TEST(HistoryTexts, RateCodesAndGapStatuses)
{
    for (const auto& [seconds, code] : {std::pair{5, 1}, {6, 2}, {43200, 10}, {43201, 11}, {0, 11}, {-5, 11}})
        EXPECT_EQ(Hist_rate_code(seconds), code) << seconds;
    EXPECT_EQ(Hq_gap_status(static_cast<int32_t>(0x88CA6BFEu)), 2);
    EXPECT_EQ(Hq_gap_status(static_cast<int32_t>(0x88CA6BFBu)), 5);
    EXPECT_EQ(Hq_gap_status(-2000000100), 0xFF);
    for (const auto& [item, last, group] : {std::tuple{44, true, 44}, {45, false, 4}, {0, false, 0}, {56, false, -1}})
        EXPECT_EQ(Circuit_setting_group(item, last), group) << item;
}
}  // namespace
