// The history table before and after a restart, as a technician meets it: rack A's suction
// pressure logged for half an hour, the program saved with SAVERAM and started again from its RAM
// image (every module back at its start), then History -> History Table opened by keys from the
// main menu (the focus on Suction History takes the group's logged points as pens).  The first
// pen names the point and its column holds the twelve samples logged before the restart, read
// through the real history task and DBIF.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Mmi/histgraph.h"
#include "db/dbmem.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/startup/dbstartup.h"
#include "db/dbtypes.h"
#include "db/dbver.h"
#include "db/histcommon.h"
#include "db/dbdevslot.h"
#include "db_gen/pv.h"
#include "flash/fileio.h"
#include "flash/histcfg.h"
#include "flash/histcode.h"
#include "flash/histfiles.h"
#include "flash/histheap.h"
#include "flash/histread.h"
#include "flash/histtask.h"
#include "host/host_clock.h"
#include "host/host_paths.h"
#include "kernel/datetime.h"
#include "kernel/ktimer.h"
#include "kernel/kvars.h"
#include "link/dbif.h"
#include "tests/support/circuit_plant.h"
#include "tests/support/hist_folder.h"
#include "tests/win/restart_test.h"
#include "win/dbfiles.h"
#include "win/session.h"

namespace {

int32_t point_no = 0;   // the suction pressure's sensor
constexpr int32_t NODE = 7;
constexpr uint8_t RATE_5S = 1;
constexpr int32_t ANALOG_INPUT = 2;
constexpr int32_t SI_NODE_BASE = 300;
constexpr int32_t LOGGED_MINUTES = 30;
constexpr int32_t PEN_NAME_ROW = 2, FIRST_SAMPLE_ROW = 8, LAST_SAMPLE_ROW = 19;
constexpr int32_t PEN1_COLUMN = 10, VALUE_WIDTH = 6;

// The point reads 25.0 plus a tenth per minute.
int16_t Value_at(int64_t t) { return static_cast<int16_t>(250 + (t / 60) % 100); }
// The point moves a whole degree at every sample, so that each sample takes a byte of its page
// and the pages fill within the hour.
int16_t Moving_value_at(int64_t t) { return static_cast<int16_t>(250 + (t / 5) % 2 * 10); }

// The samples of LDP 1 from `first` to `last` (5 s apart) that read as values, each found by
// walking the chain from the current page back into the archive, as the readers do.
int32_t Samples_between(uint32_t first, uint32_t last)
{
    int32_t n = 0;
    HIST_PAGE page{};
    for (uint32_t t = first; t <= last; t += 5) {
        Hist_page_find(&page, HIST_PAGE_OF_REQUEST, 1, t, t);
        int32_t v = HIST_NO_DATA;
        Hist_decode_samples(reinterpret_cast<const uint8_t*>(&page), RATE_5S, pv::hist_ldp_data_type(0), t, 5, 1, &v);
        n += v >= HIST_MARK_LIMIT ? 1 : 0;
    }
    return n;
}

std::string File_bytes(const std::string& path)
{
    std::string out;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f))
            out.push_back(static_cast<char>(c));
        std::fclose(f);
    }
    return out;
}

class HistoryRestart : public RestartTest {
protected:
    void SetUp() override
    {
        Start_in_own_folder("qz_histrestart");
        program_start_more = [] {
            Hist_files_init();
            db_startup_services.history_restore = Hist_restore;
        };
        // The first start: the database start-up on a memory that holds no image clears it.
        Program_start();
        Db_startup();
        Set_auth(SUPERVISOR);
        Refresh_request(REFRESH_ENTER);
        Mmi_refresh_screen();
        Start_history();
    }
    void TearDown() override
    {
        Stop_history_timers();
        Run_all_pending_tasks();
        Hist_task_reset();
        Hist_files_reset();
        RestartTest::TearDown();
    }
    static void Stop_history_timers()
    {
        for (int32_t id : {hist_task.tick_timer, hist_task.slow_timer})
            if (id >= 0)
                Timer_delete(id);
    }
    static void Start_history() { ASSERT_TRUE(Hist_test_tasks_start()); }
    static void Sensor(int16_t v)
    {
        pv::set::dbsy_anlg_si_bdpt_num(point_no - 1, static_cast<uint16_t>(SI_NODE_BASE + NODE));
        pv::dbsy_node_status(BDPT_KIND_SI, NODE - 1) = 1;
        pv::anlg_current_value(point_no - 1) = v;
    }
    static void Run_seconds(int32_t seconds, int16_t (*value_at)(int64_t) = Value_at)
    {
        for (int32_t s = 0; s < seconds; s += 5) {
            Sensor(value_at(Time_to_seconds()));
            pv::syst_current_on_sec() += 5;
            Advance(5000);
        }
    }
    // SAVERAM, then the program ends and starts again on the same clock from its RAM image.
    void Restart_program()
    {
        ASSERT_TRUE(Session_command("SAVERAM", nullptr));
        Start_from_image();
    }
    // The program starts again on the same clock from its RAM image, taking back the history kept
    // beside it as the program's start does.
    void Start_from_image()
    {
        Stop_history_timers();
        RestartTest::Start_from_image([] { Restore_kept_history(); }, [] { Start_history(); });
    }
    // The program starts again on the same clock as its start does: the history files settled,
    // then `before_startup` (the image restored, a database file named), the database start-up.
    void Start_program(const std::function<void()>& before_startup)
    {
        Stop_history_timers();
        const uint32_t tick = Host_tick_ms();
        const int64_t now = Host_unix_time();
        Qz_reset_world();
        Host_clock_use_virtual(tick, now);
        Db_bind_kernel_vars();
        Program_start();
        ASSERT_TRUE(Settle_history_files());
        before_startup();
        Db_startup();
        Start_panel([] { Start_history(); });
    }
    // A plain start: the image restored with the history kept beside it.
    void Start_plain()
    {
        Start_program([] {
            ASSERT_TRUE(Restore_ram_image());
            Restore_kept_history();
        });
    }
    static int32_t Shown_samples()
    {
        int32_t n = 0;
        for (int32_t r = FIRST_SAMPLE_ROW; r <= LAST_SAMPLE_ROW; ++r) {
            const std::string v = Row(r).substr(PEN1_COLUMN, VALUE_WIDTH);
            if (v.find_first_of("0123456789") != std::string::npos && v.find('*') == std::string::npos)
                ++n;
        }
        return n;
    }
};

TEST_F(HistoryRestart, TheTableShowsTheSuctionPressureAndItsSamplesAfterARestart)
{
    // Rack A with one suction group whose suction pressure is sensor POINT on the sensor node.
    ASSERT_EQ(Db_puts("A", refr_racks_id, 1), DB_AOK);
    ASSERT_EQ(Db_putval(1, refr_num_of_sctn_grps_per_rack, 1), DB_AOK);
    ASSERT_EQ(Db_putval(0xffff, rfsg_sctn_psi, 1), DB_AOK);
    point_no = Db_getval(rfsg_sctn_psi, 1);
    ASSERT_GT(point_no, 0);
    Sensor(Value_at(Time_to_seconds()));
    ASSERT_EQ(Hist_ldp_create(anlg_current_value, ANALOG_INPUT, RATE_5S, point_no, 0, 0, 1001, 0), 1);
    ASSERT_EQ(Db_putval(HIST_STATE_COLLECTING, hist_state), DB_AOK);
    ASSERT_EQ(Db_putval(static_cast<int32_t>(Time_to_seconds()), hist_clear_time), DB_AOK);
    Run_seconds(LOGGED_MINUTES * 60);
    while (hist_last_backup != static_cast<uint32_t>(pv::syst_current_on_sec()))
        Run_seconds(5);

    // Before the restart: History, where the focus on Suction History takes the group's logged
    // points as pens, then the table.
    for (int32_t run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "before the restart" : "after the restart");
        if (run == 1)
            Restart_program();
        Open(Screen_id(10, 1));
        Open(Screen_id(10, 501));
        Run_all_pending_tasks();
        Mmi_refresh_screen();
        EXPECT_EQ(pv::hist_disp_dp(0, 0), 1);
        EXPECT_EQ(Row(PEN_NAME_ROW).find("Not configured"), std::string::npos) << Row(PEN_NAME_ROW);
        EXPECT_EQ(Shown_samples(), LAST_SAMPLE_ROW - FIRST_SAMPLE_ROW + 1)
            << Row(FIRST_SAMPLE_ROW) << "\n" << Row(LAST_SAMPLE_ROW);
        Key(KEY_HOME);
        Key(KEY_HOME);
    }
}

// The samples taken after SAVERAM: the exit keeps them beside the RAM image and the next start from
// that image reads every one back, the current page as the exit left it.  A kept file that belongs
// to another image (the image written again by another program) or that is damaged changes
// nothing: the start says so and the history is the image's.
TEST_F(HistoryRestart, SamplesTakenAfterSaveramAreKeptForTheNextStartFromTheImage)
{
    ASSERT_EQ(Db_puts("A", refr_racks_id, 1), DB_AOK);
    ASSERT_EQ(Db_putval(1, refr_num_of_sctn_grps_per_rack, 1), DB_AOK);
    ASSERT_EQ(Db_putval(0xffff, rfsg_sctn_psi, 1), DB_AOK);
    point_no = Db_getval(rfsg_sctn_psi, 1);
    Sensor(Value_at(Time_to_seconds()));
    ASSERT_EQ(Hist_ldp_create(anlg_current_value, ANALOG_INPUT, RATE_5S, point_no, 0, 0, 1001, 0), 1);
    ASSERT_EQ(Db_putval(HIST_STATE_COLLECTING, hist_state), DB_AOK);
    ASSERT_EQ(Db_putval(static_cast<int32_t>(Time_to_seconds()), hist_clear_time), DB_AOK);
    Run_seconds(5 * 60);
    ASSERT_TRUE(Session_command("SAVERAM", nullptr));

    enum SPOIL { NOTHING, IMAGE_WRITTEN_AGAIN, KEPT_FILE_DAMAGED };
    struct CASE {
        SPOIL spoil;
        bool kept;
        const char* said;
    } cases[] = {
        {NOTHING, true, "Restored the history samples taken up to the last exit from WIN81.HST"},
        {IMAGE_WRITTEN_AGAIN, false, "WIN81.HST belongs to another RAM image"},
        {KEPT_FILE_DAMAGED, false, "ERROR: WIN81.HST is damaged"},
    };
    const std::string image = dir + "/WIN81.RAM", kept = dir + "/WIN81.HST";
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.said);
        // Samples after the image, a backup among them, and the last ones since that backup.
        Run_seconds(7 * 60 + 35);
        const HIST_LDP_INFO at_saveram = *Hist_sram_info(0);
        const HIST_LDP_INFO at_exit = *Hist_dram_info(0);
        HIST_PAGE page_at_exit;
        std::memcpy(&page_at_exit, Hist_dram_page(0), sizeof page_at_exit);
        ASSERT_GT(at_exit.end, at_saveram.end);
        Console();
        ASSERT_TRUE(Session_command("LOGOFF", nullptr));
        EXPECT_NE(Console().find("Kept the history samples taken since the RAM image in WIN81.HST"),
                  std::string::npos);
        if (c.spoil == IMAGE_WRITTEN_AGAIN) {
            std::FILE* f = std::fopen(image.c_str(), "ab");
            ASSERT_NE(f, nullptr);
            std::fputc(0, f);
            std::fclose(f);
        } else if (c.spoil == KEPT_FILE_DAMAGED) {
            std::FILE* f = std::fopen(kept.c_str(), "r+b");
            ASSERT_NE(f, nullptr);
            std::fseek(f, -1, SEEK_END);
            std::fputc(0x5A, f);
            std::fclose(f);
        }
        Start_from_image();
        EXPECT_NE(Console().find(c.said), std::string::npos) << Console();
        const HIST_LDP_INFO now = *Hist_dram_info(0);
        const bool as_at_exit = now.end == at_exit.end && now.length == at_exit.length &&
                                std::memcmp(Hist_dram_page(0)->samples, page_at_exit.samples, now.length) == 0;
        EXPECT_EQ(as_at_exit, c.kept) << "end " << now.end << " / " << at_exit.end << ", length " << now.length
                                      << " / " << at_exit.length;
        // The next case starts from an image that holds everything so far.
        ASSERT_TRUE(Session_command("SAVERAM", nullptr));
    }
}

// A run whose history was cleared after the image was written (as a start from a database file
// clears it) no longer continues the image's history: a start from the image could never take
// its samples back.  Its exit keeps nothing and says so, and the history kept at the exit before
// stays for the next start from the image, which takes it back.
TEST_F(HistoryRestart, AnExitAfterTheHistoryWasClearedLeavesTheKeptHistoryAlone)
{
    ASSERT_EQ(Db_puts("A", refr_racks_id, 1), DB_AOK);
    ASSERT_EQ(Db_putval(1, refr_num_of_sctn_grps_per_rack, 1), DB_AOK);
    ASSERT_EQ(Db_putval(0xffff, rfsg_sctn_psi, 1), DB_AOK);
    point_no = Db_getval(rfsg_sctn_psi, 1);
    Sensor(Value_at(Time_to_seconds()));
    ASSERT_EQ(Hist_ldp_create(anlg_current_value, ANALOG_INPUT, RATE_5S, point_no, 0, 0, 1001, 0), 1);
    ASSERT_EQ(Db_putval(HIST_STATE_COLLECTING, hist_state), DB_AOK);
    ASSERT_EQ(Db_putval(static_cast<int32_t>(Time_to_seconds()), hist_clear_time), DB_AOK);
    Run_seconds(60);
    ASSERT_TRUE(Session_command("SAVERAM", nullptr));
    Run_seconds(2 * 60 + 35);
    const HIST_LDP_INFO at_exit = *Hist_dram_info(0);
    ASSERT_TRUE(Session_command("LOGOFF", nullptr));
    ASSERT_NE(Console().find("Kept the history samples taken since the RAM image in WIN81.HST"), std::string::npos);
    const auto bytes_of = File_bytes;
    const std::string kept_path = dir + "/WIN81.HST";
    const std::string kept = bytes_of(kept_path);
    ASSERT_FALSE(kept.empty());

    Start_from_image();
    ASSERT_NE(Console().find("Restored the history samples taken up to the last exit from WIN81.HST"),
              std::string::npos);
    ASSERT_EQ(Hist_clear(0), 1);
    Run_seconds(60);
    ASSERT_TRUE(Session_command("LOGOFF", nullptr));
    const std::string at_second_exit = Console();
    EXPECT_EQ(at_second_exit.find("Kept the history"), std::string::npos) << at_second_exit;
    EXPECT_NE(at_second_exit.find("The history samples of this run are not kept beside WIN81.RAM"), std::string::npos)
        << at_second_exit;
    EXPECT_EQ(bytes_of(kept_path), kept) << "the history kept at the exit before stays as it was";

    Start_from_image();
    const std::string at_start = Console();
    EXPECT_NE(at_start.find("Restored the history samples taken up to the last exit from WIN81.HST"), std::string::npos)
        << at_start;
    EXPECT_EQ(at_start.find("belongs to another RAM image"), std::string::npos) << at_start;
    EXPECT_EQ(Hist_dram_info(0)->end, at_exit.end);
}

// A plant whose logged point has filled archive pages, saved with SAVERAM and ended with its exit.
// A start from a database file, and a start from a damaged image, begin their history afresh in
// files of their own and leave the image's history files as they are: after their exit (and the
// good image put back) the next plain start reads every sample of the image's last hour and a
// half it read before.  A SAVERAM of a run that logs into its own files hands them to the image
// it writes, and the next plain start reads that run's samples.  When QZ_HISTORY_FOLDER_OUT names
// a folder, the plant's folder as the exit left it is copied there (the program test starts the
// real program on it).
TEST_F(HistoryRestart, AStartThatBeginsTheHistoryAfreshLeavesTheImagesArchive)
{
    ASSERT_NE(hist_file_services.folder_files_kept, nullptr) << "the program's services are installed";
    ASSERT_EQ(Db_puts("A", refr_racks_id, 1), DB_AOK);
    ASSERT_EQ(Db_putval(1, refr_num_of_sctn_grps_per_rack, 1), DB_AOK);
    ASSERT_EQ(Db_putval(0xffff, rfsg_sctn_psi, 1), DB_AOK);
    point_no = Db_getval(rfsg_sctn_psi, 1);
    Sensor(Moving_value_at(Time_to_seconds()));
    ASSERT_EQ(Hist_ldp_create(anlg_current_value, ANALOG_INPUT, RATE_5S, point_no, 0, 0, 1001, 0), 1);
    ASSERT_EQ(Db_putval(HIST_STATE_COLLECTING, hist_state), DB_AOK);
    ASSERT_EQ(Db_putval(static_cast<int32_t>(Time_to_seconds()), hist_clear_time), DB_AOK);
    constexpr int32_t LOGGED_SECONDS = 90 * 60;
    const uint32_t first = Time_to_seconds() + 5;
    Run_seconds(LOGGED_SECONDS, Moving_value_at);
    ASSERT_TRUE(Session_command("SAVERAM", nullptr));
    Run_seconds(3 * 60, Moving_value_at);
    const uint32_t last = Hist_dram_info(0)->end;
    const int32_t logged = Samples_between(first, last);
    ASSERT_GT(logged, LOGGED_SECONDS / 5);
    Console();
    ASSERT_TRUE(Session_command("LOGOFF", nullptr));
    ASSERT_NE(Console().find("Kept the history samples taken since the RAM image in WIN81.HST"), std::string::npos);

    const std::string folder[] = {dir + "/current.hst", dir + "/arcdata.hst", dir + "/archead.hst",
                                  dir + "/WIN81.HST", dir + "/WIN81.RAM"};
    std::string at_exit[std::size(folder)];
    for (size_t k = 0; k < std::size(folder); ++k)
        at_exit[k] = File_bytes(folder[k]);
    ASSERT_GE(at_exit[1].size(), 2u * HIST_PAGE_DATA) << "archive pages were written";
    if (const char* out = std::getenv("QZ_HISTORY_FOLDER_OUT")) {
        std::filesystem::copy(dir, out,
                              std::filesystem::copy_options::overwrite_existing | std::filesystem::copy_options::recursive);
        std::FILE* f = std::fopen((std::string(out) + "/window.txt").c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fprintf(f, "%u %u %d\n", first, last, logged);
        std::fclose(f);
    }
    std::filesystem::copy_file(folder[4], dir + "/PLANT.S81");
    const std::string damaged = at_exit[4].substr(0, at_exit[4].size() / 2);

    enum START { DATABASE_FILE, DAMAGED_IMAGE, DATABASE_FILE_TWICE };
    for (const START start : {DATABASE_FILE, DAMAGED_IMAGE, DATABASE_FILE_TWICE}) {
        SCOPED_TRACE(start == DATABASE_FILE ? "database file" : start == DAMAGED_IMAGE ? "damaged image" : "twice");
        for (int32_t run = 0; run < (start == DATABASE_FILE_TWICE ? 2 : 1); ++run) {
            if (start == DAMAGED_IMAGE) {
                std::FILE* f = std::fopen(folder[4].c_str(), "wb");
                ASSERT_NE(f, nullptr);
                std::fwrite(damaged.data(), 1, damaged.size(), f);
                std::fclose(f);
            }
            Console();
            Start_program([&] {
                const bool image = Restore_ram_image();
                EXPECT_EQ(image, start != DAMAGED_IMAGE);
                if (start != DAMAGED_IMAGE) {
                    std::snprintf(load_fname12, sizeof load_fname12, "PLANT.S81");
                    Leave_ram_image();
                } else {
                    EXPECT_TRUE(Report_damaged_ram_image(""));
                }
            });
            const std::string said = Console();
            if (start == DAMAGED_IMAGE) {
                EXPECT_NE(said.find("the plant now runs cleared"), std::string::npos) << said;
            }
            EXPECT_EQ(hist_file_set, HIST_FILES_RUN);
            Run_seconds(60, Moving_value_at);
            ASSERT_TRUE(Session_command("LOGOFF", nullptr));
            for (size_t k = 0; k < 4; ++k)
                EXPECT_TRUE(File_bytes(folder[k]) == at_exit[k]) << folder[k] << " as the image's exit left it";
        }
        if (start == DAMAGED_IMAGE) {
            std::FILE* f = std::fopen(folder[4].c_str(), "wb");
            ASSERT_NE(f, nullptr);
            std::fwrite(at_exit[4].data(), 1, at_exit[4].size(), f);
            std::fclose(f);
        }
        Console();
        Start_plain();
        EXPECT_NE(Console().find("Restored the history samples taken up to the last exit from WIN81.HST"),
                  std::string::npos);
        EXPECT_EQ(hist_file_set, HIST_FILES_FOLDER);
        EXPECT_FALSE(std::filesystem::exists(dir + "/arcdata.new")) << "a run's own files belong to no image";
        EXPECT_EQ(Samples_between(first, last), logged);
        ASSERT_TRUE(Session_command("LOGOFF", nullptr));
        // The next case starts from the image and its files as this exit left them.
        for (size_t k = 0; k < std::size(folder); ++k)
            at_exit[k] = File_bytes(folder[k]);
    }

    // A start from the database file, then SAVERAM: the image it writes takes that run's history.
    Start_program([&] {
        ASSERT_TRUE(Restore_ram_image());
        std::snprintf(load_fname12, sizeof load_fname12, "PLANT.S81");
        Leave_ram_image();
    });
    const uint32_t load_first = Time_to_seconds() + 5;
    Run_seconds(5 * 60, Moving_value_at);
    ASSERT_TRUE(Session_command("SAVERAM", nullptr));
    EXPECT_EQ(hist_file_set, HIST_FILES_FOLDER);
    EXPECT_FALSE(std::filesystem::exists(dir + "/" + HISTORY_MOVE_NAME));
    EXPECT_FALSE(std::filesystem::exists(dir + "/current.new"));
    Run_seconds(60, Moving_value_at);
    const uint32_t load_last = Hist_dram_info(0)->end;
    const int32_t load_logged = Samples_between(load_first, load_last);
    EXPECT_GT(load_logged, 5 * 60 / 5);
    ASSERT_TRUE(Session_command("LOGOFF", nullptr));
    Start_plain();
    EXPECT_EQ(Samples_between(load_first, load_last), load_logged);
    EXPECT_EQ(Samples_between(first, last), 0) << "the image written over the old one has no part of its history";
}

// Generic nodes whose devices come from the built-in library: the Session's HISTAUTOCONFIG logs
// the values each description flags for logging (the case controller's two states, the pack
// controller's suction status; nothing of the node without a device), the command the web and
// keypad send logs the case temperature, and after SAVERAM and a start from the RAM image the
// start-up keeps every point as it was and its samples read back.
TEST_F(HistoryRestart, GenericNodeValuesConfiguredFromTheSessionSurviveARestart)
{
    constexpr int32_t CASE = 3, PACK = 4, BARE = 5;   // node slots
    constexpr int32_t CASE_TEMP = 2, CASE_STATUS = 8, CASE_STATE = 26, SUCTION_STATUS = 6;
    constexpr uint8_t RATE_1MIN = 3;
    struct DEVICE {
        int32_t slot;
        const char* id;
        const char* file;
        int32_t node;
    };
    const DEVICE devices[] = {{1, "QZ2CC303_010x", "qz2cc303.edf", CASE}, {2, "QZP220_010x", "qzp220.edf", PACK}};
    for (const int32_t n : {CASE, PACK, BARE})
        Plant_node(BDPT_KIND_GN, n, 40 + n, 1, n);
    for (const DEVICE& d : devices) {
        ASSERT_EQ(Db_puts(d.id, octl_generic_device_id, d.slot), DB_AOK);
        ASSERT_EQ(Db_puts(d.file, octl_generic_filename, d.slot), DB_AOK);
        ASSERT_EQ(Db_putval(d.slot, octl_generic_file_idx, DB_IDX_POINT, d.node), DB_AOK);
        ASSERT_EQ(device_slot_alarms[d.slot - 1].loaded, 1) << d.file;
    }
    struct VALUE {
        int32_t node, parm, raw;
    };
    const VALUE values[] = {{CASE, CASE_STATUS, 2}, {CASE, CASE_STATE, 1}, {PACK, SUCTION_STATUS, 3}, {CASE, CASE_TEMP, 385}};
    for (const VALUE& v : values)
        pv::raw::octl_generic_value(v.node - 1, v.parm - 1) = v.raw;

    char command[] = "HISTAUTOCONFIG 60";
    ASSERT_TRUE(Run_session_script(0, command));
    ASSERT_EQ(Hist_cmd_set_point(octl_generic_value, Bdpt_kind_number(BDPT_KIND_GN), RATE_1MIN, CASE, 0, CASE_TEMP,
                                 static_cast<int32_t>(Time_to_seconds())),
              DB_AOK);
    struct LDP {
        int32_t ldp, kind, pnum, a1, a2, a3, row, data_type, rate, stamp;
        bool operator==(const LDP&) const = default;
    };
    const auto ldps = [] {
        std::vector<LDP> v;
        for (int32_t l = 1; l <= HIST_LDP_MAX; ++l)
            if (pv::hist_ldp_create_time(l - 1) != 0)
                v.push_back(LDP{l, Bdpt_kind_number(pv::hist_ldp_node_type(l - 1)), pv::hist_ldp_param_num(l - 1),
                                pv::hist_ldp_param_args(l - 1, 0), pv::hist_ldp_param_args(l - 1, 1),
                                pv::hist_ldp_param_args(l - 1, 2), pv::hist_ldp_param_type(l - 1),
                                pv::hist_ldp_data_type(l - 1), pv::hist_ldp_samp_rate(l - 1),
                                pv::hist_ldp_create_time(l - 1)});
        return v;
    };
    const std::vector<LDP> made = ldps();
    // The two devices' flagged states are signed words; the case temperature a scaled temperature.
    ASSERT_EQ(made.size(), std::size(values));
    for (size_t k = 0; k < made.size(); ++k) {
        SCOPED_TRACE(k);
        const LDP& l = made[k];
        EXPECT_EQ(l.kind, Bdpt_kind_number(BDPT_KIND_GN));
        EXPECT_EQ(l.pnum, octl_generic_value);
        EXPECT_EQ(l.a1, values[k].node);
        EXPECT_EQ(l.a2 << 8 | l.a3, values[k].parm);
        EXPECT_EQ(l.rate, RATE_1MIN);
        EXPECT_EQ(l.row, values[k].parm == CASE_TEMP ? DBT_F2DEGF : DBT_SWORD);
        EXPECT_EQ(l.data_type, values[k].parm == CASE_TEMP ? HIST_TYPE_TENTHS32 : HIST_TYPE_TIME);
    }

    // Ten minutes of samples, saved to the history files.
    ASSERT_EQ(Db_putval(HIST_STATE_COLLECTING, hist_state), DB_AOK);
    const uint32_t start = Time_to_seconds();
    ASSERT_EQ(Db_putval(static_cast<int32_t>(start), hist_clear_time), DB_AOK);
    const auto run = [](int32_t seconds) {
        for (int32_t s = 0; s < seconds; s += 5) {
            pv::syst_current_on_sec() += 5;
            Advance(5000);
        }
    };
    run(10 * 60);
    while (hist_last_backup != static_cast<uint32_t>(pv::syst_current_on_sec()))
        run(5);
    // The samples of each point from its second minute to its ninth.
    constexpr int32_t MINUTES = 8;
    const auto samples_of = [&](const LDP& l) {
        HIST_PAGE page{};
        const uint32_t first = start + 120;
        Hist_page_find(&page, HIST_PAGE_OF_REQUEST, l.ldp, 0, first);
        std::vector<int32_t> out(MINUTES);
        Hist_decode_samples(page.samples, static_cast<uint8_t>(l.rate), static_cast<uint8_t>(l.data_type), first, 60,
                            MINUTES, out.data());
        return out;
    };
    for (int32_t run_no = 0; run_no < 2; ++run_no) {
        SCOPED_TRACE(run_no == 0 ? "before the restart" : "after the restart");
        if (run_no == 1) {
            Restart_program();
            EXPECT_EQ(ldps(), made) << "the start-up keeps every generic-node point as it was";
            EXPECT_EQ(pv::hist_num_of_ldps(), static_cast<int32_t>(made.size()));
        }
        for (size_t k = 0; k < made.size(); ++k)
            EXPECT_EQ(samples_of(made[k]), std::vector<int32_t>(MINUTES, values[k].raw)) << "LDP " << made[k].ldp;
    }
}

// A pack controller on node slot 1 whose description arrives from device slot 1, the Session's
// HISTAUTOCONFIG given after a restart: the node logs the values its description asks to log
// automatically (history code 2 in bits 1-2 of the X column: the suction status, X = 4), and not
// those it only offers for logging (code 1, X = 2: the suction and discharge pressures), before
// and after another restart.
TEST_F(HistoryRestart, APackControllerLogsItsAutomaticValuesWhenConfiguredAfterARestart)
{
    constexpr int32_t PACK = 1, DEVICE_SLOT = 1;   // node slot and device slot
    constexpr int32_t SUCTION_PRESSURE = 2, DISCHARGE_PRESSURE = 4, SUCTION_STATUS = 6;
    Plant_node(BDPT_KIND_GN, PACK, 41, 1, 1);
    ASSERT_EQ(Db_puts("QZP220_010x", octl_generic_device_id, DEVICE_SLOT), DB_AOK);
    ASSERT_EQ(Db_puts("qzp220.edf", octl_generic_filename, DEVICE_SLOT), DB_AOK);
    ASSERT_EQ(Db_putval(DEVICE_SLOT, octl_generic_file_idx, DB_IDX_POINT, PACK), DB_AOK);
    ASSERT_EQ(device_slot_alarms[DEVICE_SLOT - 1].loaded, 1);
    const auto node_parms = [] {
        std::vector<int32_t> v;
        for (int32_t l = 1; l <= HIST_LDP_MAX; ++l)
            if (pv::hist_ldp_create_time(l - 1) != 0 && pv::hist_ldp_node_type(l - 1) == BDPT_KIND_GN &&
                pv::hist_ldp_param_args(l - 1, 0) == PACK)
                v.push_back(pv::hist_ldp_param_args(l - 1, 1) << 8 | pv::hist_ldp_param_args(l - 1, 2));
        return v;
    };
    for (int32_t run_no = 0; run_no < 2; ++run_no) {
        SCOPED_TRACE(run_no == 0 ? "after the first restart" : "after the second restart");
        Restart_program();
        ASSERT_EQ(device_slot_alarms[DEVICE_SLOT - 1].loaded, 1) << "the description is loaded again";
        char command[] = "HISTAUTOCONFIG 5";
        ASSERT_TRUE(Run_session_script(0, command));
        const std::vector<int32_t> parms = node_parms();
        EXPECT_EQ(parms, std::vector<int32_t>{SUCTION_STATUS});
        for (const int32_t offered : {SUCTION_PRESSURE, DISCHARGE_PRESSURE})
            EXPECT_EQ(std::count(parms.begin(), parms.end(), offered), 0) << "parameter " << offered;
    }
}

}  // namespace
