#include "fuzz/fuzz_world.h"

#include "Mmi/mmiboot.h"
#include "control/refr/refr_task.h"
#include "control/refr/suction.h"
#include "db/startup/dbbind.h"
#include "db/dbmem.h"
#include "db/dbput.h"
#include "db/startup/dbstartup.h"
#include "flash/memfile.h"
#include "host/host_reset.h"
#include "host/host_clock.h"
#include "host/host_console.h"
#include "host/host_msgbox.h"
#include "host/host_net.h"
#include "host/host_pump.h"
#include "host/host_timer.h"
#include "host/host_zone.h"
#include "host/win_timer.h"
#include "kernel/datetime.h"
#include "kernel/kernel.h"
#include "link/globalput.h"
#include "screens/common/install.h"
#include "system/byteorder.h"
#include "system/nodemsg.h"
#include "system/rtim.h"
#include "system/smon.h"
#include "win/settings.h"
#include "win/startup.h"
#include "tests/support/tasks.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <string_view>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr const char* WORK_DIR_PARENT = "/tmp";
char work_dir[64];
char ini_path[96];

void Quiet(std::string_view, void*) {}

int First_button(HOST_WINDOW, uint32_t flags, const char*, const char*)
{
    const uint32_t buttons = flags & 0x0F;
    return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDYES : IDOK;
}

int32_t Port_free(int32_t) { return 0; }

// Removes what the firmware wrote into the private directory, folders (the web folder) included.
void Remove_files_written()
{
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(work_dir, ec))
        std::filesystem::remove_all(entry.path(), ec);
}

// The private directories of fuzz processes that ended without removing theirs (a crash ends a
// process at once).
void Remove_stale_work_dirs()
{
    DIR* d = ::opendir(WORK_DIR_PARENT);
    if (!d)
        return;
    while (const dirent* e = ::readdir(d)) {
        int pid = 0;
        char rest = 0;
        if (std::sscanf(e->d_name, "qzfuzz-%d%c", &pid, &rest) != 1 || pid <= 0)
            continue;
        if (::kill(pid, 0) == 0 || errno != ESRCH)
            continue;   // its process still runs, or may
        char dir[sizeof work_dir];
        std::snprintf(dir, sizeof dir, "%s/qzfuzz-%d", WORK_DIR_PARENT, pid);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    ::closedir(d);
}

// Empties and removes the private directory (it holds only what the firmware wrote).
void Remove_work_dir()
{
    Remove_files_written();
    ::rmdir(work_dir);
}

// The fuzzer's own paths (corpus directories, inputs, artifacts) made absolute, so that they
// still name the same files once the process works in its private directory.
char* Absolute(const char* start_dir, const char* prefix, const char* path)
{
    const size_t n = std::strlen(start_dir) + std::strlen(prefix) + std::strlen(path) + 2;
    char* out = static_cast<char*>(std::malloc(n));   // held by `args` for the process's life
    if (!out)
        std::abort();
    if (path[0] == '/')
        std::snprintf(out, n, "%s%s", prefix, path);
    else
        std::snprintf(out, n, "%s%s/%s", prefix, start_dir, path);
    return out;
}

// The argument list handed back to the fuzzer; it lives as long as the process.
char** args = nullptr;

constexpr const char* PATH_FLAGS[] = {"-artifact_prefix=", "-exact_artifact_path=", "-dict=",
                                      "-merge_control_file=", "-features_dir=",
                                      "-mutation_graph_file="};

// A link task: converts the message into the peer's byte order as it does before sending, then
// gives the buffer back (nothing is at the other end).
void Link_body(MSG_BUF* m)
{
    Swap_msg_byte_order(m, MSG_OUTGOING);
    Release_buffer(m, Current_task_id());
}

// The MMI is ready once woken, so the system monitor's later wakes do not wait for it.
void Mmi_body(MSG_BUF* m)
{
    if (m->kind == MSG_INITIALIZE)
        mmi_init_counter = 1;
    Release_buffer(m, Current_task_id());
}

void Give_back_body(MSG_BUF* m) { Release_buffer(m, Current_task_id()); }

// ---- The database start-up, replayed ----
//
// The database start-up sets every parameter to its default, which takes most of an input's time
// under the sanitizers.  Its result depends only on what the default rules read: the product
// mode and addresses, the language, the clock and zone, and the stored image header (the rest of
// the memory is zero, as at program start, when it runs).  So the first start-up of each such
// situation runs for real and its result is kept (as the runs of bytes that differ from the first
// result kept); later start-ups in the same situation restore it, with what the start-up leaves
// besides the memory (the kernel bound to the database, the message statistics added in, the
// database open).  The first restore of each situation is checked once against a real start-up,
// so a default rule that reads something else stops the run instead of fuzzing a wrong database.
// Compared as bytes: the fields leave no padding between them.
struct STARTUP_KEY {
    int64_t unix_seconds;
    int32_t unit_type;
    int32_t this_unit_addr;
    int32_t this_81_addr;
    int32_t connport;
    int32_t mmi_lang;
    int32_t clock_offset;
    int32_t zone_offset;
    int32_t zone_dst;
    uint8_t header[sizeof(SRAM_HDR)];
};
static_assert(sizeof(STARTUP_KEY) == 8 + 8 * 4 + sizeof(SRAM_HDR));

struct STARTUP_RUN {
    uint32_t offset;
    std::vector<uint8_t> bytes;
};

struct STARTUP_RESULT {
    STARTUP_KEY key;
    std::vector<STARTUP_RUN> runs;   // where it differs from the first result kept
    MSG_STATS stats;
    bool checked;
};

constexpr size_t DB_IMAGE_BYTES = sizeof db_memory + DB_WORK_SIZE;
// Results are compared and kept in chunks of this many bytes.
constexpr size_t RUN_CHUNK = 64;

std::vector<uint8_t> first_image;
std::vector<STARTUP_RESULT> startup_results;

STARTUP_KEY Startup_key()
{
    STARTUP_KEY k;
    std::memset(&k, 0, sizeof k);
    k.unit_type = unit_type;
    k.this_unit_addr = this_unit_addr;
    k.this_81_addr = this_81_addr;
    k.connport = this_81_connport;
    k.mmi_lang = mmi_lang;
    k.unix_seconds = Host_unix_time();
    k.clock_offset = clock_offset;
    k.zone_offset = Host_zone_offset();
    k.zone_dst = Host_zone_keeps_dst();
    std::memcpy(k.header, &sram, sizeof k.header);
    return k;
}

void Copy_image(std::vector<uint8_t>* out)
{
    out->resize(DB_IMAGE_BYTES);
    std::memcpy(out->data(), Db_mem_base(), sizeof db_memory);
    std::memcpy(out->data() + sizeof db_memory, db_work, DB_WORK_SIZE);
}

void Write_image(const std::vector<uint8_t>& image)
{
    std::memcpy(Db_mem_base(), image.data(), sizeof db_memory);
    std::memcpy(db_work, image.data() + sizeof db_memory, DB_WORK_SIZE);
}

// The chunks where an image differs from the first result.
std::vector<STARTUP_RUN> Runs_from_first(const std::vector<uint8_t>& image)
{
    std::vector<STARTUP_RUN> runs;
    for (size_t at = 0; at < DB_IMAGE_BYTES; at += RUN_CHUNK) {
        const size_t n = DB_IMAGE_BYTES - at < RUN_CHUNK ? DB_IMAGE_BYTES - at : RUN_CHUNK;
        if (std::memcmp(image.data() + at, first_image.data() + at, n) == 0)
            continue;
        if (!runs.empty() && runs.back().offset + runs.back().bytes.size() == at)
            runs.back().bytes.insert(runs.back().bytes.end(), image.begin() + at,
                                     image.begin() + at + n);
        else
            runs.push_back(STARTUP_RUN{static_cast<uint32_t>(at),
                                       std::vector<uint8_t>(image.begin() + at,
                                                            image.begin() + at + n)});
    }
    return runs;
}

void Restore(const STARTUP_RESULT& r)
{
    Write_image(first_image);
    for (const STARTUP_RUN& run : r.runs) {
        size_t at = run.offset, n = run.bytes.size();
        const uint8_t* b = run.bytes.data();
        if (at < sizeof db_memory) {
            const size_t k = n < sizeof db_memory - at ? n : sizeof db_memory - at;
            std::memcpy(Db_mem_base() + at, b, k);
            at += k;
            b += k;
            n -= k;
        }
        if (n > 0)
            std::memcpy(db_work + (at - sizeof db_memory), b, n);
    }
}

bool Image_equals_result(const STARTUP_RESULT& r)
{
    std::vector<uint8_t> now;
    Copy_image(&now);
    const std::vector<STARTUP_RUN> runs = Runs_from_first(now);
    if (runs.size() != r.runs.size())
        return false;
    for (size_t i = 0; i < runs.size(); ++i)
        if (runs[i].offset != r.runs[i].offset || runs[i].bytes != r.runs[i].bytes)
            return false;
    return std::memcmp(&msg_stats_plain, &r.stats, sizeof r.stats) == 0;
}
}  // namespace

extern "C" void __real__Z10Db_startupv();

// Every call of Db_startup in the fuzz targets ends here (the link option --wrap of the fuzz
// library).
extern "C" void __wrap__Z10Db_startupv()
{
    const STARTUP_KEY key = Startup_key();
    STARTUP_RESULT* known = nullptr;
    for (STARTUP_RESULT& r : startup_results)
        if (std::memcmp(&r.key, &key, sizeof key) == 0)
            known = &r;
    if (!known || !known->checked) {
        __real__Z10Db_startupv();
        if (first_image.empty())
            Copy_image(&first_image);
        if (known) {
            if (!Image_equals_result(*known)) {
                std::fprintf(stderr, "fuzz_world: the database start-up gave two results in one "
                                     "situation; a default rule reads state the key misses\n");
                std::abort();
            }
            known->checked = true;
            return;
        }
        STARTUP_RESULT r;
        r.key = key;
        std::vector<uint8_t> image;
        Copy_image(&image);
        r.runs = Runs_from_first(image);
        r.stats = msg_stats_plain;
        r.checked = false;
        startup_results.push_back(std::move(r));
        return;
    }
    // What the start-up leaves besides the memory: the kernel bound to it, the plain message
    // statistics added in, the database open.
    Restore(*known);
    msg_stats_plain = known->stats;
    Db_bind_kernel_vars();
    ok_to_access_db = 1;
    db_is_initialized = 1;
}

const char* const FUZZ_UNIT_FORMS[FUZZ_UNIT_FORM_COUNT] = {
    "",          "46.0.0.E", "46.3.7.E",   "46.9.9.M",
    "46.1.2.L",  "46.5.0.F", "46.2.4.E.3", "46.0.1.E",
};

size_t FUZZ_READER::Bytes(void* out, size_t n)
{
    const size_t k = n < Left() ? n : Left();
    std::memcpy(out, data + at, k);
    at += k;
    return k;
}

void Fuzz_process_init()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    Remove_stale_work_dirs();
    std::snprintf(work_dir, sizeof work_dir, "%s/qzfuzz-%d", WORK_DIR_PARENT,
                  static_cast<int>(getpid()));
    // A folder of this process's id was left by an earlier process of the same id: it goes.
    if (::mkdir(work_dir, 0700) != 0 && errno == EEXIST) {
        std::error_code ec;
        std::filesystem::remove_all(work_dir, ec);
        ::mkdir(work_dir, 0700);
    }
    if (::chdir(work_dir) != 0)
        std::abort();
    std::snprintf(ini_path, sizeof ini_path, "%s/%s", work_dir, INI_FILE_NAME);
    setenv("QZ817_INI", ini_path, 1);
    setenv("TZ", "UTC", 1);
    tzset();
    if (!std::freopen("/dev/null", "w", stdout))
        std::abort();
    std::atexit(Remove_work_dir);
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    char start_dir[4096];
    if (!::getcwd(start_dir, sizeof start_dir))
        std::abort();
    // The new argument list: every path absolute, and crash inputs written where the fuzzer was
    // started (not into the private directory, which is removed at exit).
    args = static_cast<char**>(std::calloc(static_cast<size_t>(*argc) + 2, sizeof(char*)));
    if (!args)
        std::abort();
    int n = 0;
    bool has_artifact_prefix = false;
    for (int i = 0; i < *argc; ++i) {
        char* a = (*argv)[i];
        if (i > 0 && a[0] != '-') {
            args[n++] = Absolute(start_dir, "", a);
            continue;
        }
        bool done = false;
        for (const char* flag : PATH_FLAGS) {
            const size_t k = std::strlen(flag);
            if (std::strncmp(a, flag, k) == 0) {
                char prefix[64];
                std::snprintf(prefix, sizeof prefix, "%s", flag);
                args[n++] = Absolute(start_dir, prefix, a + k);
                has_artifact_prefix |= std::strcmp(flag, "-artifact_prefix=") == 0;
                done = true;
                break;
            }
        }
        if (!done)
            args[n++] = a;
    }
    if (!has_artifact_prefix)
        args[n++] = Absolute(start_dir, "-artifact_prefix=", "");
    *argc = n;
    *argv = args;
    Fuzz_process_init();
    return 0;
}

const char* Fuzz_ini_path() { return ini_path; }

void Fuzz_world_reset()
{
    // Every linked module back at its program-start state, with the screen members and the
    // refrigeration task's services installed as the program installs them (the targets wire the
    // tasks and the rest themselves), then what only the fuzzer sets.
    Reset_all();
    Screen_members_install();
    Refr_services_install();
    Host_clock_use_virtual(FUZZ_START_TICK, FUZZ_START_UNIX);
    Host_zone_use_virtual(0, false);
    Host_set_console_sink(Quiet, nullptr);
    Host_set_after_dispatch(Run_all_pending_tasks);
    Host_set_message_box(First_button);
    Host_net_set_port_probe(Port_free);
    // Each input starts without the files an earlier one wrote (the log, the settings).
    Remove_files_written();
}

void Fuzz_set_product_from(FUZZ_READER* in)
{
    char form[16];
    std::snprintf(form, sizeof form, "%s", FUZZ_UNIT_FORMS[in->Byte() % FUZZ_UNIT_FORM_COUNT]);
    Parse_unit_command_line(form);
}


void Fuzz_install_tasks()
{
    for (int row = 1; row < TASK_ROWS; ++row)
        Install_task(Task_table_id(row), Give_back_body);
    for (TASK_ID id : {R232_ID, R485_ID, ETHR_ID, ETHL_ID, MODM_ID})
        Install_task(id, Link_body);
    Install_task(MMIT_ID, Mmi_body);
    Install_task(SMON_ID, Smon_task);
    Install_task(RTIM_ID, Rtim_task);
    Install_task(REFR_ID, Refr_task);
}
