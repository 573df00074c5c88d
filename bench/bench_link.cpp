// The unit link between two programs through the relay: the time from a global put on a front
// end to its arrival at the controller's DBIF, a burst of 10,000 puts that must arrive complete
// and in order, and a front end's whole database upload (the largest plant) from its connect
// request to its database in use.
//
// Three processes in a rendezvous directory of their own: the relay, a controller (a child
// running the firmware's DBIF behind the link transport) and this process as the front end.  The
// controller reports every arrival on a pipe, with its time on the shared monotonic clock.
//
// Beside the put, the bare round trip that bounds it: a message of the put's frame size from
// this process to an echoing process and back, through a middle process that forwards each side's
// bytes to the other as they arrive (Unix stream sockets, blocking reads, a poll loop in the
// middle; no link code).  The put's median is reported as a ratio to the bare round trip's
// median (goal 1.5 or less) and to the bare way there alone (the echo's arrival, as the put's
// time ends at the controller's), and its p99 as a ratio to its own median (goal 3 or less).
#include "db/changes/chg_uconn.h"
#include "bench/bench_run.h"
#include "bench/bench_plant.h"
#include "db/startup/dbbind.h"
#include "db/startup/dblaybuild.h"
#include "db/dblayout.h"
#include "db/startup/dbstartup.h"
#include "db/dbput.h"
#include "db/startup/dbreset.h"
#include "db_gen/pv.h"
#include "kernel/kernel.h"
#include "link/dbif.h"
#include "link/dde.h"
#include "link/globalput.h"
#include "link/linkmsg.h"
#include "link/linksvc.h"
#include "link/unitcmd.h"
#include "link/xfer.h"
#include "host/host_clock.h"
#include "host/host_console.h"
#include "host/host_link.h"
#include "host/host_pump.h"
#include "host/host_reset.h"
#include "tools/relay.h"
#include "tests/support/tasks.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {
constexpr int BURST = 10000;
constexpr int WAIT_MS = 10000;
// The element the puts write: syst_uconn_vals of slot 2, value 1.
constexpr int SLOT = 2, VALUE = 1;

// A report from the controller: the value that arrived and when.
struct ARRIVAL {
    int32_t value;
    int64_t ns;
};

int reports[2] = {-1, -1};
pid_t relay_pid = -1, controller_pid = -1;
std::string dir;

int64_t Now_ns()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void Quiet_console() { Host_set_console_sink([](std::string_view, void*) {}, nullptr); }

// The firmware side of a unit: database at its defaults, DBIF, the link tasks and the link.
// The controller holds the largest plant, whose database the upload carries.
void Start_unit(int32_t type)
{
    Reset_all();
    Quiet_console();
    Host_clock_use_real();
    Host_set_after_dispatch(Run_all_pending_tasks);
    if (type == 81)
        bench_plant::Own_io_plant();
    else
        for (int32_t i = 0; i < PARM_DEF_COUNT; ++i)
            Db_set_row_default(i, DB_RESET_PLAIN);
    Db_bind_kernel_vars();
    Sram_hdr_init(nullptr, true);
    Db_layout_build();
    if (type == 81)
        bench_plant::Post_heap_rows();   // the stream carries the stored rows: the plant's, not defaults
    Global_put_install();
    unit_type = type;
    this_unit_addr = type == 46 ? 100 : 0;
    this_81_addr = 0;
    this_81_connport = 1;
    Install_task(DBIF_ID, Dbif_task);
    for (TASK_ID t : {R232_ID, MODM_ID, ETHR_ID})
        Install_task(t, Link_task);
    Task_system_init();
    MSG_BUF* m = nullptr;
    Get_buffer(POOL_TASK, &m);
    m->kind = MSG_INITIALIZE;
    m->length = 1;
    m->payload[0] = static_cast<uint8_t>(this_unit_addr);
    ajsenw(DBIF_ID, 3, &m);
    // The front end of unit 100 on Ethernet port 1 holds connection slot 1.
    pv::syst_uconn_info(SLOT - 1) = Uconn_code(100, 1);
    pv::syst_num_of_connected_units() = 2;
    this_uconn = type == 46 ? SLOT : 1;
    Dde_configure(0, 0);
    Dde_init();
}

// The controller's DBIF, watched: after each code-824 message every value of the element's
// items is reported.
void Watched_dbif(MSG_BUF* m)
{
    std::vector<int32_t> values;
    if (m->kind == MSG_DATA && m->code == UMSG_GLPUT) {
        const uint8_t* p = m->payload;
        size_t pos = 0;
        while (pos + 3 <= m->length) {
            const int code = p[pos + 2] >> 4, count = p[pos + 2] & 0x0F;
            pos += 3 + 2u * count;
            int32_t v = 0;
            if (code == GP_BYTE) {
                v = p[pos];
                pos += 1;
            } else if (code == GP_SWORD) {
                int16_t t;
                std::memcpy(&t, p + pos, 2);
                v = t;
                pos += 2;
            } else
                break;
            values.push_back(v);
        }
    }
    Dbif_task(m);
    const int64_t ns = Now_ns();
    for (int32_t v : values) {
        const ARRIVAL a{v, ns};
        if (write(reports[1], &a, sizeof a) != sizeof a)
            std::_Exit(3);
    }
}

[[noreturn]] void Run_controller()
{
    Start_unit(81);
    Install_task(DBIF_ID, Watched_dbif);
    const ARRIVAL ready{-1, 0};
    if (write(reports[1], &ready, sizeof ready) != sizeof ready)
        std::_Exit(3);
    for (;;) {
        Link_poll(1);
        bool quit = false;
        int code = 0;
        while (Host_dispatch_top_level(&quit, &code)) {
        }
    }
}

bool Read_arrival(ARRIVAL* a)
{
    size_t got = 0;
    while (got < sizeof *a) {
        const ssize_t n = read(reports[0], reinterpret_cast<char*>(a) + got, sizeof *a - got);
        if (n <= 0)
            return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

bool Wait_for_file(const std::string& path)
{
    for (int i = 0; i < WAIT_MS; ++i) {
        struct stat st;
        if (stat(path.c_str(), &st) == 0)
            return true;
        usleep(1000);
    }
    return false;
}

bool Start_programs()
{
    char tmpl[] = "/tmp/qz817-bench-link-XXXXXX";
    if (!mkdtemp(tmpl))
        return false;
    dir = tmpl;
    setenv("QZ817_LINK_DIR", tmpl, 1);
    if (pipe(reports) != 0)
        return false;
    relay_pid = fork();
    if (relay_pid == 0) {
        if (!Relay_start(nullptr))
            std::_Exit(2);
        for (;;)
            Link_poll(-1);
    }
    if (!Wait_for_file(dir + "/ZAR 46"))
        return false;
    controller_pid = fork();
    if (controller_pid == 0)
        Run_controller();
    ARRIVAL ready{};
    if (!Read_arrival(&ready) || ready.value != -1)
        return false;
    Start_unit(46);
    return hconv_46 != 0;
}

void Stop_programs()
{
    for (pid_t p : {controller_pid, relay_pid})
        if (p > 0) {
            kill(p, SIGKILL);
            waitpid(p, nullptr, 0);
        }
    std::string cmd = "rm -rf '" + dir + "'";
    (void)!std::system(cmd.c_str());
}

int32_t next_value = 1;

// One put on the front end, flushed at once.
void Put(int32_t v)
{
    Gl_putval(v, syst_uconn_vals, SLOT, VALUE);
}

// ---- The bare round trip ----

// The bytes of a global put's frame: the link's frame header, the poke's transaction, format and
// item fields, the unit message's header and one element of syst_uconn_vals.
constexpr size_t BARE_BYTES = LINK_HEADER_SIZE + 16 + DDE_MSG_HEADER + 9;
constexpr int ROUND_TRIPS = 2000;

// Forwards what arrives on either socket to the other until one closes.
[[noreturn]] void Run_middle(int a, int b)
{
    pollfd fds[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
    char buf[4096];
    for (;;) {
        if (poll(fds, 2, -1) < 0)
            continue;
        for (int i = 0; i < 2; ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n <= 0)
                std::_Exit(0);
            if (write(fds[1 - i].fd, buf, static_cast<size_t>(n)) != n)
                std::_Exit(3);
        }
    }
}

bool Read_full(int fd, char* buf, size_t len)
{
    size_t got = 0;
    while (got < len) {
        const ssize_t n = read(fd, buf + got, len - got);
        if (n <= 0)
            return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

// Sends each message back whole, its first bytes replaced by the time it arrived.
[[noreturn]] void Run_echo(int fd)
{
    char buf[BARE_BYTES];
    while (Read_full(fd, buf, sizeof buf)) {
        const int64_t ns = Now_ns();
        std::memcpy(buf, &ns, sizeof ns);
        if (write(fd, buf, sizeof buf) != static_cast<ssize_t>(sizeof buf))
            std::_Exit(3);
    }
    std::_Exit(0);
}

// The bare medians: the round trip, and the way there alone (to the echo's arrival).
double bare_median_us = 0;
double bare_one_way_median_us = 0;

void BM_bare_round_trip_through_middle(benchmark::State& state)
{
    int front[2], back[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, front) != 0 || socketpair(AF_UNIX, SOCK_STREAM, 0, back) != 0)
        return state.SkipWithError("no socket pair");
    const pid_t middle = fork();
    if (middle == 0) {
        close(front[0]);
        close(back[1]);
        Run_middle(front[1], back[0]);
    }
    const pid_t echo = fork();
    if (echo == 0) {
        close(front[0]);
        close(front[1]);
        close(back[0]);
        Run_echo(back[1]);
    }
    close(front[1]);
    close(back[0]);
    close(back[1]);
    std::vector<int64_t> lat, one_way;
    char msg[BARE_BYTES] = {};
    for (auto _ : state) {
        const int64_t t0 = Now_ns();
        if (write(front[0], msg, sizeof msg) != static_cast<ssize_t>(sizeof msg) || !Read_full(front[0], msg, sizeof msg)) {
            state.SkipWithError("the middle or the echo stopped");
            break;
        }
        const int64_t ns = Now_ns() - t0;
        int64_t arrived = 0;
        std::memcpy(&arrived, msg, sizeof arrived);
        one_way.push_back(arrived - t0);
        lat.push_back(ns);
        state.SetIterationTime(static_cast<double>(ns) / 1e9);
    }
    close(front[0]);
    for (pid_t p : {middle, echo}) {
        kill(p, SIGKILL);
        waitpid(p, nullptr, 0);
    }
    std::sort(lat.begin(), lat.end());
    std::sort(one_way.begin(), one_way.end());
    if (!lat.empty()) {
        bare_median_us = static_cast<double>(lat[lat.size() / 2]) / 1000.0;
        bare_one_way_median_us = static_cast<double>(one_way[one_way.size() / 2]) / 1000.0;
        state.counters["one_way_median_us"] = bare_one_way_median_us;
        state.counters["median_us"] = bare_median_us;
        state.counters["p99_us"] = static_cast<double>(lat[lat.size() * 99 / 100]) / 1000.0;
        state.counters["bytes"] = BARE_BYTES;
    }
}
BENCHMARK(BM_bare_round_trip_through_middle)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(ROUND_TRIPS);

void BM_global_put_through_relay(benchmark::State& state)
{
    std::vector<int64_t> lat;
    for (auto _ : state) {
        const int32_t v = (next_value++ % 30000) + 1;
        const int64_t t0 = Now_ns();
        Put(v);
        Global_put_flush();
        ARRIVAL a{};
        do {
            if (!Read_arrival(&a)) {
                state.SkipWithError("the controller stopped");
                return;
            }
        } while (a.value != v);
        const int64_t ns = a.ns - t0;
        lat.push_back(ns);
        state.SetIterationTime(static_cast<double>(ns) / 1e9);
        Link_poll(0);
    }
    std::sort(lat.begin(), lat.end());
    if (!lat.empty()) {
        state.counters["median_us"] = static_cast<double>(lat[lat.size() / 2]) / 1000.0;
        const double median = static_cast<double>(lat[lat.size() / 2]) / 1000.0;
        const double p99 = static_cast<double>(lat[lat.size() * 99 / 100]) / 1000.0;
        state.counters["median_us"] = median;
        state.counters["p99_us"] = p99;
        state.counters["p99_per_median"] = median > 0 ? p99 / median : 0.0;
        if (bare_median_us > 0)
            state.counters["median_per_bare_round_trip"] = median / bare_median_us;
        if (bare_one_way_median_us > 0)
            state.counters["median_per_bare_one_way"] = median / bare_one_way_median_us;
    }
}
BENCHMARK(BM_global_put_through_relay)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(ROUND_TRIPS);

void BM_burst_of_10000_puts(benchmark::State& state)
{
    for (auto _ : state) {
        // Values 1 to BURST after a reset to 0, so that every put changes the element.
        Put(0);
        Global_put_flush();
        ARRIVAL a{};
        do {
            if (!Read_arrival(&a))
                return state.SkipWithError("the controller stopped");
        } while (a.value != 0);
        const int64_t t0 = Now_ns();
        for (int32_t v = 1; v <= BURST; ++v)
            Put(v);
        Global_put_flush();
        int32_t expect = 1;
        bool in_order = true;
        while (expect <= BURST) {
            if (!Read_arrival(&a))
                return state.SkipWithError("the controller stopped");
            if (a.value != expect)
                in_order = false;
            expect = a.value + 1;
        }
        state.SetIterationTime(static_cast<double>(a.ns - t0) / 1e9);
        state.counters["complete_in_order"] = in_order ? 1 : 0;
        if (!in_order)
            state.SkipWithError("puts arrived out of order or incomplete");
    }
}
BENCHMARK(BM_burst_of_10000_puts)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Runs this unit's tasks and the link until the front end's database is in use.
bool Wait_for_database()
{
    const int64_t deadline = Now_ns() + int64_t{WAIT_MS} * 1000000;
    while (!db_is_initialized && Now_ns() < deadline) {
        Link_poll(1);
        bool quit = false;
        int code = 0;
        while (Host_dispatch_top_level(&quit, &code)) {
        }
    }
    return db_is_initialized != 0;
}

// The front end leaves (814 frees its slot) and connects again: the whole upload, block 1 to the
// final block, each acknowledged, and the database loaded.
void BM_database_upload_through_relay(benchmark::State& state)
{
    int blocks = 0;
    for (auto _ : state) {
        Send_gateway_msg(UMSG_PEER_DISCONNECTED, nullptr, DBIF_ID, DBIF_ID);
        Link_poll(0);
        usleep(20000);   // the controller frees the slot before the connect arrives
        db_is_initialized = 0;
        Xfer_local_reset();
        const int64_t t0 = Now_ns();
        Send_gateway_msg(UMSG_CONNECT_REQUEST, nullptr, DBIF_ID, DBIF_ID);
        if (!Wait_for_database())
            return state.SkipWithError("the upload did not end");
        state.SetIterationTime(static_cast<double>(Now_ns() - t0) / 1e9);
        blocks = last_block;
    }
    state.counters["blocks"] = blocks;
    if (blocks < 3 || blocks > XFER_MBOX_SIZE)
        state.SkipWithError("the plant's stream does not fit the block queue");
}
BENCHMARK(BM_database_upload_through_relay)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
}  // namespace

int main(int argc, char** argv)
{
    signal(SIGPIPE, SIG_IGN);
    if (!Start_programs()) {
        std::fprintf(stderr, "bench_link: the relay and the controller did not start\n");
        Stop_programs();
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    const int status = Bench_run_specified();
    benchmark::Shutdown();
    Stop_programs();
    return status;
}
