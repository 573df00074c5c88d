// The unit link as a user runs it: the relay, a controller (`qz817`) and front ends
// (`qz817 46.0.0.E`) as separate programs in a rendezvous directory of their own, driven through
// the programs' test hooks (Session commands on standard input, console on standard output).
// The scheduler's periods are shortened by QZ817_LINK_PERIODS, so the time-outs take seconds;
// the test waits only for output it expects, each wait bounded.
#include "host/host_link.h"
#include "tests/link/raw_link.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {
// The bounds of the waits.  Every wait ends as soon as what it waits for is there; the bounds only
// end a test that hangs, so they are generous: the sanitizers and a loaded machine slow the
// programs many times over.
constexpr int START_MS = 120000;   // a program under the sanitizers starts within this
constexpr int STEP_MS = 60000;
constexpr int SQUAT_SPEAKS_MS = 1000;   // how often a squatting program speaks while it holds an address

long Now_ms()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

struct PROC {
    std::string name;
    pid_t pid = -1;
    int in = -1;    // its standard input
    int out = -1;   // its standard output and error
    std::string text;
    bool ended = false;
    int status = 0;
};

class Programs : public ::testing::Test {
protected:
    std::string dir;
    std::vector<PROC*> procs;
    // The database folder (under dir) of the programs started next; empty: dir itself.
    std::string folder;
    // The file the programs started next write their last LCD frame to when they end; empty: none.
    std::string lcd_png;
    // The answers of the programs started next to their dialogs (QZ817_DIALOGS); empty: none.
    std::string dialogs;

    void SetUp() override
    {
        char tmpl[] = "/tmp/qz817-test-procs-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        Write_ini("");
    }
    void TearDown() override
    {
        for (PROC* p : procs) {
            if (!p->ended) {
                kill(p->pid, SIGCONT);
                kill(p->pid, SIGKILL);
                waitpid(p->pid, &p->status, 0);
            }
            if (::testing::Test::HasFailure())
                std::fprintf(stderr, "---- %s\n%s\n", p->name.c_str(), p->text.c_str());
            close(p->in);
            close(p->out);
            delete p;
        }
        std::string cmd = "rm -rf '" + dir + "'";
        (void)!std::system(cmd.c_str());
    }
    void Write_ini(const std::string& extra)
    {
        FILE* f = std::fopen((dir + "/QZA46.INI").c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fprintf(f, "[Zuv 81]\nMon46Load=1\n%s", extra.c_str());
        std::fclose(f);
    }

    PROC* Start(const std::string& name, const char* bin, std::vector<std::string> args,
                const std::string& periods = "", const std::string& keys = "")
    {
        int in[2], out[2];
        EXPECT_EQ(pipe(in), 0);
        EXPECT_EQ(pipe(out), 0);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, in[0], 0);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_adddup2(&fa, out[1], 2);
        posix_spawn_file_actions_addclose(&fa, in[1]);
        posix_spawn_file_actions_addclose(&fa, out[0]);
        std::string cwd = dir;
        if (!folder.empty()) {
            cwd += "/" + folder;
            mkdir(cwd.c_str(), 0700);
        }
        posix_spawn_file_actions_addchdir_np(&fa, cwd.c_str());
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "QZ817_", 6) != 0)
                env.push_back(*e);
        env.push_back("QT_QPA_PLATFORM=offscreen");
        env.push_back("QZ817_LINK_DIR=" + dir + "/rdv");
        env.push_back("QZ817_INI=" + dir + "/QZA46.INI");
        env.push_back("QZ817_STDOUT=1");
        env.push_back("QZ817_MSGBOX=ok");
        env.push_back("QZ817_SESSION_STDIN=1");
        if (!periods.empty())
            env.push_back("QZ817_LINK_PERIODS=" + periods);
        if (!keys.empty())
            env.push_back("QZ817_KEYS=" + keys);
        if (!lcd_png.empty())
            env.push_back("QZ817_LCD_PNG=" + lcd_png);
        if (!dialogs.empty())
            env.push_back("QZ817_DIALOGS=" + dialogs);
        std::vector<char*> envp;
        for (std::string& s : env)
            envp.push_back(s.data());
        envp.push_back(nullptr);
        std::vector<char*> argv = {const_cast<char*>(bin)};
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        PROC* p = new PROC;
        p->name = name;
        EXPECT_EQ(posix_spawn(&p->pid, bin, &fa, nullptr, argv.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&fa);
        close(in[0]);
        close(out[1]);
        p->in = in[1];
        p->out = out[0];
        fcntl(p->out, F_SETFL, O_NONBLOCK);
        procs.push_back(p);
        return p;
    }

    // Reads what every program wrote, waiting at most timeout_ms for something to arrive.
    void Pump(int timeout_ms)
    {
        std::vector<pollfd> fds;
        for (PROC* p : procs)
            if (p->out >= 0)
                fds.push_back(pollfd{p->out, POLLIN, 0});
        if (poll(fds.data(), fds.size(), timeout_ms) <= 0)
            return;
        for (PROC* p : procs) {
            char buf[4096];
            ssize_t n;
            while ((n = read(p->out, buf, sizeof buf)) > 0)
                p->text.append(buf, static_cast<size_t>(n));
        }
    }
    // Waits until the program's output holds `what` (counted from `from`); false after timeout_ms.
    bool Wait_for(PROC* p, const std::string& what, int timeout_ms = STEP_MS, size_t from = 0)
    {
        const long deadline = Now_ms() + timeout_ms;
        for (;;) {
            if (p->text.find(what, from) != std::string::npos)
                return true;
            const long left = deadline - Now_ms();
            if (left <= 0)
                return false;
            Pump(static_cast<int>(left < 100 ? left : 100));
        }
    }
    // Waits for the program's end; its exit status, or -1 after timeout_ms.
    int Wait_exit(PROC* p, int timeout_ms = STEP_MS)
    {
        const long deadline = Now_ms() + timeout_ms;
        while (Now_ms() < deadline) {
            Pump(50);
            if (waitpid(p->pid, &p->status, WNOHANG) == p->pid) {
                p->ended = true;
                Pump(0);
                return WIFEXITED(p->status) ? WEXITSTATUS(p->status) : 128 + WTERMSIG(p->status);
            }
        }
        return -1;
    }
    void Say(PROC* p, const std::string& line)
    {
        const std::string l = line + "\n";
        ASSERT_EQ(write(p->in, l.data(), l.size()), static_cast<ssize_t>(l.size()));
    }
    // Repeats a Session command until its answer shows `want` (the change may still be on its
    // way); false after timeout_ms.
    bool Ask_until(PROC* p, const std::string& command, const std::string& want, int timeout_ms)
    {
        const long deadline = Now_ms() + timeout_ms;
        while (Now_ms() < deadline) {
            const size_t from = p->text.size();
            Say(p, command);
            if (Wait_for(p, want, 300, from))
                return true;
        }
        return false;
    }
    // The relay; with `periods`, it takes the programs' keep-alive period from them.
    PROC* Relay(const std::string& periods = "") { return Start("relay", RELAY_BIN, {}, periods); }
    PROC* Program(const std::string& name, std::vector<std::string> args, const std::string& periods = "",
                  const std::string& keys = "")
    {
        return Start(name, QZ817_BIN, args, periods, keys);
    }
};

// A front end played by the test: it pokes unit-link messages to the relay and keeps what comes
// back.
struct FAKE_FRONT_END {
    LINK_INST inst = 0;
    LINK_HCONV out = 0;
    std::vector<std::vector<uint8_t>> got;
    static uint32_t Callback(void* user, const LINK_CB_ARGS& a)
    {
        auto* f = static_cast<FAKE_FRONT_END*>(user);
        if (a.type == LINK_XTYP_CONNECT)
            return 1;
        if (a.type == LINK_XTYP_POKE)
            f->got.emplace_back(a.data, a.data + a.size);
        return LINK_FACK;
    }
};
}  // namespace

TEST_F(Programs, ConnectKeepAliveGlobalPutsAndTheEnd)
{
    const std::string periods = "4,1,20,20";
    PROC* relay = Relay();
    ASSERT_TRUE(Wait_for(relay, "ready in", START_MS));
    PROC* ctl = Program("controller", {}, periods);
    ASSERT_TRUE(Wait_for(ctl, "81 to 46 started HCONV:", START_MS));
    PROC* fe = Program("front end", {"46.0.0.E"}, periods);
    ASSERT_TRUE(Wait_for(relay, "Zuv 81 speaks for unit 100 port 1", START_MS));
    ASSERT_TRUE(Wait_for(ctl, "Sending QZA46_START_DATAFLOW"));
    ASSERT_TRUE(Wait_for(fe, "Loaded final block ("));
    const long loaded = Now_ms();
    EXPECT_TRUE(Ask_until(fe, "GETB 4809", "GETB(4809) = 2", STEP_MS));

    // Global puts both ways, each within the 2-s flush (and the way through two programs).
    Say(ctl, "GLPUTFVAL 1101 1 = 21.5");
    long t0 = Now_ms();
    EXPECT_TRUE(Ask_until(fe, "GETFVAL 1101 1", "= 21.5", 3000));
    EXPECT_LE(Now_ms() - t0, 3000);
    Say(fe, "GLPUTFVAL 1101 2 = -7.5");
    t0 = Now_ms();
    EXPECT_TRUE(Ask_until(ctl, "GETFVAL 1101 2", "= -7.5", 3000));
    EXPECT_LE(Now_ms() - t0, 3000);

    // A command written on the controller runs on the front end too.
    Say(fe, "PUTVAL 4982 = 5");
    EXPECT_TRUE(Ask_until(fe, "GETVAL 4982", "(4982) = 5", STEP_MS));
    Say(ctl, "GLPUTS 5298 = DBINIT    erro_");
    EXPECT_TRUE(Ask_until(fe, "GETVAL 4982", "(4982) = 0", STEP_MS));
    EXPECT_TRUE(Ask_until(fe, "GETS 5298", "GETS(5298) = \n", STEP_MS));

    // Keep-alive both ways: two silent checks on either side would have ended the connection.
    while (Now_ms() - loaded < 9000)
        Pump(100);
    EXPECT_EQ(waitpid(fe->pid, &fe->status, WNOHANG), 0);
    EXPECT_TRUE(Ask_until(ctl, "GETB 4806 2", "GETB(4806,2) = 20", STEP_MS));

    // A killed front end is dropped after one to two silent checks.
    kill(fe->pid, SIGKILL);
    EXPECT_EQ(Wait_exit(fe), 128 + SIGKILL);
    t0 = Now_ms();
    EXPECT_TRUE(Ask_until(ctl, "GETB 4806 2", "GETB(4806,2) = 255", 12000));
    EXPECT_TRUE(Ask_until(ctl, "GETB 4828 2", "GETB(4828,2) = 7", STEP_MS));
    EXPECT_TRUE(Wait_for(relay, "no program for unit 100 port 1: message "));

    // The relay's end ends the controller.
    kill(relay->pid, SIGTERM);
    EXPECT_EQ(Wait_exit(relay), 128 + SIGTERM);
    EXPECT_EQ(Wait_exit(ctl), 0);
    EXPECT_NE(ctl->text.find("QZA46 Server has disconnected from 81."), std::string::npos);
}

// A user logs in on a front end: the front end sends the log-in to its controller, which applies
// it to the front end's connection; the change comes back to the front end.
TEST_F(Programs, AFrontEndsLogInIsAppliedByTheController)
{
    PROC* relay = Relay();
    ASSERT_TRUE(Wait_for(relay, "ready in", START_MS));
    PROC* ctl = Program("controller", {});
    ASSERT_TRUE(Wait_for(ctl, "81 to 46 started HCONV:", START_MS));
    PROC* fe = Program("front end", {"46.0.0.E"}, "", "@db,+500,F2,9,3,5,1,6,Enter,5,0,Enter");
    ASSERT_TRUE(Wait_for(fe, "QZ817_KEYS typed", START_MS + STEP_MS));
    // The front end has the controller's second connection.
    EXPECT_TRUE(Ask_until(ctl, "GETW 4849 2", "GETW(4849,2) = 306", STEP_MS));
    EXPECT_TRUE(Ask_until(ctl, "GETB 4828 2", "GETB(4828,2) = 0", STEP_MS));
    EXPECT_TRUE(Ask_until(fe, "GETW 4849 2", "GETW(4849,2) = 306", STEP_MS));
    EXPECT_TRUE(Ask_until(fe, "GETB 4828 2", "GETB(4828,2) = 0", STEP_MS));
}

TEST_F(Programs, RefusedConnects)
{
    // A front end refused for now (an upload runs, or its address is held) asks again every
    // keep-alive period: 2 s here.
    const std::string periods = "120,2,20,20";
    PROC* relay = Relay();
    ASSERT_TRUE(Wait_for(relay, "ready in", START_MS));
    PROC* ctl = Program("controller", {}, periods);
    ASSERT_TRUE(Wait_for(ctl, "81 to 46 started HCONV:", START_MS));
    // Front ends of unit 100 differ by their port; the instance digit keeps their names apart.
    PROC* e1 = Program("E.1", {"46.0.0.E.1"}, periods);
    ASSERT_TRUE(Wait_for(e1, "Loaded final block", START_MS));
    // A second program with the same address and port is refused by the relay, and told: the
    // address is the first one's.
    PROC* again = Program("E.2", {"46.0.0.E.2"}, periods);
    ASSERT_TRUE(Wait_for(relay, "refused a message of Zuv 812: it claims unit 100 port 1, which Zuv 811 "
                                "speaks for", START_MS));
    EXPECT_TRUE(Wait_for(again, "Error notice 103: unit 100 port 1 is held by another program"));
    PROC* f3 = Program("F.3", {"46.0.0.F.3"}, periods);
    ASSERT_TRUE(Wait_for(f3, "Loaded final block", START_MS));
    PROC* l4 = Program("L.4", {"46.0.0.L.4"}, periods);
    ASSERT_TRUE(Wait_for(l4, "Loaded final block", START_MS));

    // A front end of another database version on the free port 3: played here, so its version
    // can differ.
    setenv("QZ817_LINK_DIR", (dir + "/rdv").c_str(), 1);
    FAKE_FRONT_END fake;
    fake.inst = Link_initialize(FAKE_FRONT_END::Callback, &fake, LINK_DISPATCH_DIRECT);
    ASSERT_TRUE(Link_name_service(fake.inst, "Zuv 819", true));
    fake.out = Link_connect(fake.inst, "ZAR 469", "MsgTopic");
    ASSERT_NE(fake.out, 0u);
    uint8_t msg[14 + 4] = {};
    const uint16_t code = 821, source = 100 << 8 | 200, dest = 200;
    std::memcpy(msg + 2, &code, 2);
    std::memcpy(msg + 4, &source, 2);
    std::memcpy(msg + 6, &dest, 2);
    msg[10] = 3 << 6 | 1;   // port 3
    msg[11] = 2;
    msg[12] = 4;
    const int32_t version = 999999990;
    std::memcpy(msg + 14, &version, 4);
    ASSERT_TRUE(Link_poke(fake.out, "Zuv 81 Item", msg, sizeof msg, LINK_CF_TEXT, 2000));
    // Global puts of the controller may reach the front end first: look for the refusal.
    constexpr int REFUSE_CODE = 0x800A;
    const auto refusal = [&]() -> const std::vector<uint8_t>* {
        for (const std::vector<uint8_t>& m : fake.got)
            if (m.size() >= 4 && (m[2] | m[3] << 8) == REFUSE_CODE)
                return &m;
        return nullptr;
    };
    const long deadline = Now_ms() + STEP_MS;
    while (!refusal() && Now_ms() < deadline) {
        Link_poll(50);
        Pump(0);
    }
    const std::vector<uint8_t>* notice = refusal();
    ASSERT_NE(notice, nullptr);
    ASSERT_GE(notice->size(), 15u);
    EXPECT_EQ((*notice)[14], 104);
    EXPECT_TRUE(Wait_for(ctl, "Error: INCOMPATIBLE_VERSION"));
    Link_uninitialize(fake.inst);
    unsetenv("QZ817_LINK_DIR");
    ASSERT_TRUE(Wait_for(relay, "Zuv 819 left"));

    // The address is free again; the fourth front end finds no free connection.
    PROC* m5 = Program("M.5", {"46.0.0.M.5"}, periods);
    ASSERT_TRUE(Wait_for(ctl, "Error: NO_AVAILABLE_CONNECTIONS", START_MS));
    EXPECT_TRUE(Wait_for(m5, "Error notice 101: "));
    EXPECT_TRUE(Ask_until(ctl, "GETB 4809", "GETB(4809) = 4", STEP_MS));
}

TEST_F(Programs, OtherProgramsOfTheUserLeaveTheLinkAlone)
{
    PROC* relay = Relay();
    ASSERT_TRUE(Wait_for(relay, "ready in", START_MS));
    PROC* ctl = Program("controller", {});
    ASSERT_TRUE(Wait_for(ctl, "81 to 46 started HCONV:", START_MS));
    // Silent connections to the relay, more than it has conversation slots, and connect
    // requests that name the controller's service: each refused (its connection closed), the
    // first logged and the others counted for the relay's next summary.
    std::vector<int> idle;
    for (int k = 0; k < 70; ++k)
        idle.push_back(Raw_connect(dir + "/rdv", "ZAR 46"));
    constexpr int SPOOFS = 40;
    const std::vector<uint8_t> frame = Connect_frame("ZAR 46", "MsgTopic", "VUD 81");
    for (int k = 0; k < SPOOFS; ++k) {
        const int spoof = Raw_connect(dir + "/rdv", "ZAR 46");
        ASSERT_GE(spoof, 0);
        ASSERT_EQ(write(spoof, frame.data(), frame.size()), static_cast<ssize_t>(frame.size()));
        pollfd closed{spoof, POLLIN, 0};
        EXPECT_EQ(poll(&closed, 1, STEP_MS), 1) << k;
        char b;
        EXPECT_EQ(read(spoof, &b, 1), 0) << k;
        close(spoof);
    }
    EXPECT_TRUE(Wait_for(relay, "refused a program that names VUD 81"));
    size_t lines = 0;
    for (size_t at = relay->text.find("relay: refused"); at != std::string::npos;
         at = relay->text.find("relay: refused", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << relay->text;
    // A front end still connects and loads; the controller runs on.
    PROC* fe = Program("front end", {"46.0.0.E"});
    EXPECT_TRUE(Wait_for(fe, "Loaded final block", START_MS));
    EXPECT_TRUE(Ask_until(fe, "GETB 4809", "GETB(4809) = 2", STEP_MS));
    EXPECT_EQ(waitpid(ctl->pid, &ctl->status, WNOHANG), 0);
    EXPECT_EQ(ctl->text.find("QZA46 Server has disconnected"), std::string::npos);
    for (int fd : idle)
        close(fd);
}

TEST_F(Programs, AFrontEndThatHearsNothingLeaves)
{
    const std::string periods = "2,1,20,20";
    PROC* relay = Relay();
    ASSERT_TRUE(Wait_for(relay, "ready in", START_MS));
    PROC* ctl = Program("controller", {}, periods);
    ASSERT_TRUE(Wait_for(ctl, "81 to 46 started HCONV:", START_MS));
    PROC* fe = Program("front end", {"46.0.0.E"}, periods);
    ASSERT_TRUE(Wait_for(fe, "Loaded final block", START_MS));
    kill(ctl->pid, SIGSTOP);
    const long t0 = Now_ms();
    EXPECT_EQ(Wait_exit(fe, STEP_MS), 0);
    EXPECT_GE(Now_ms() - t0, 1000);
    EXPECT_NE(fe->text.find("Error notice 105: "), std::string::npos);
    EXPECT_TRUE(Wait_for(relay, "Zuv 81 is closing"));
    kill(ctl->pid, SIGCONT);
}

namespace {
// The payload a qz817_vipclient printed (hex bytes after its reply line) as text up to its NUL.
std::string Reply_text(const std::string& out)
{
    const size_t at = out.find("VIP reply:");
    std::string text;
    if (at == std::string::npos)
        return text;
    const size_t line_end = out.find('\n', at);
    for (size_t i = line_end + 1; i + 1 < out.size(); ) {
        if (!std::isxdigit(static_cast<unsigned char>(out[i]))) {
            ++i;
            continue;
        }
        const int byte = std::stoi(out.substr(i, 2), nullptr, 16);
        if (byte == 0)
            break;
        text += static_cast<char>(byte);
        i += 2;
    }
    return text;
}
}  // namespace

TEST_F(Programs, VipRequestsFromAVipServer)
{
    Write_ini("SIMVIP=1\n");
    PROC* ctl = Program("controller", {});
    ASSERT_TRUE(Wait_for(ctl, "Configured for VIP direct to 81 DDE", START_MS));
    ASSERT_TRUE(Wait_for(ctl, "Database Path"));
    struct Case {
        std::vector<std::string> args;
        const char* reply;
    } cases[] = {
        {{"7", "1"}, "VIP reply: unit=7 sub-code=0 payload=0 total=8"},
        {{"--length", "520", "0", "21"}, "VIP reply: unit=0 sub-code=21 payload=0 total=8"},
        {{"--length", "521", "0", "21"}, "VIP reply: unit=0 sub-code=0 payload=0 total=8"},
        {{"0", "15"}, "VIP reply: unit=0 sub-code=15 payload=0 total=8"},
    };
    for (const Case& c : cases) {
        PROC* v = Start("vipclient", VIPCLIENT_BIN, c.args);
        EXPECT_EQ(Wait_exit(v, START_MS), 0);
        EXPECT_NE(v->text.find(c.reply), std::string::npos) << v->text;
    }
    EXPECT_TRUE(Wait_for(ctl, "Db Interface received unknown VIP sub-code:15"));
    EXPECT_TRUE(Wait_for(ctl, "81 to VIP DDE conversation started HCONV:"));

    // The handlers answer through the same path: the names the Session sets, byte for byte.
    Say(ctl, "PUTS 4829 = Corner");
    Say(ctl, "PUTS 4850 = Unit A");
    PROC* v = Start("vipclient", VIPCLIENT_BIN, {"0", "1"});
    EXPECT_EQ(Wait_exit(v, START_MS), 0);
    const std::string text = Reply_text(v->text);
    EXPECT_EQ(text.substr(0, 8), "version<") << v->text;
    EXPECT_NE(text.find("> store<Corner> unit<Unit A>"), std::string::npos) << v->text;
    EXPECT_NE(v->text.find("sub-code=1 payload=" + std::to_string(text.size() + 1)), std::string::npos) << v->text;
    // The clock set by date: 1 January 2069, which the controller's clock then shows.
    v = Start("vipclient", VIPCLIENT_BIN, {"0", "40", "1", "1", "69", "0", "0", "0"});
    EXPECT_EQ(Wait_exit(v, START_MS), 0);
    EXPECT_NE(v->text.find("VIP reply: unit=0 sub-code=40 payload=14 total=22"), std::string::npos) << v->text;
    const size_t mark = ctl->text.size();
    Say(ctl, "GETTIME");
    EXPECT_TRUE(Wait_for(ctl, "01/01/2069 00:00", STEP_MS, mark));
    Say(ctl, "LOGOFF");
    EXPECT_EQ(Wait_exit(ctl), 0);
}

namespace {
// A unit-link message as it travels (from its aux field on): code, source and destination unit
// (task 200), link port, command/return code 2 and the payload.
std::vector<uint8_t> Message(uint16_t code, int from_unit, int to_unit, int port, std::vector<uint8_t> payload = {})
{
    std::vector<uint8_t> m(14, 0);
    const uint16_t source = static_cast<uint16_t>(from_unit << 8 | 200);
    const uint16_t dest = static_cast<uint16_t>(to_unit << 8 | 200);
    const uint16_t length = static_cast<uint16_t>(payload.size());
    std::memcpy(m.data() + 2, &code, 2);
    std::memcpy(m.data() + 4, &source, 2);
    std::memcpy(m.data() + 6, &dest, 2);
    m[10] = static_cast<uint8_t>(port << 6);
    m[11] = 2;
    std::memcpy(m.data() + 12, &length, 2);
    m.reserve(m.size() + payload.size());
    m.insert(m.end(), payload.begin(), payload.end());
    return m;
}

constexpr uint16_t PEER_DISCONNECTED = 814, PEER_CONNECTED = 820, GLPUT = 824;
// A global-put item that writes byte parameter 4982 (no indexes).
const std::vector<uint8_t> PUT_4982 = {0x76, 0x13, 0x00, 77};
}  // namespace

// Another program of the user attacks the link of a running controller and front end: through
// the relay under its own name (carried nothing) and under a front end's name (held to the
// address it took), and straight into both programs' services.  Nothing it sends ends the front
// end, drops it at the controller, draws its updates or writes a parameter.
TEST_F(Programs, AHostileProgramCannotBreakOrTakeOverTheLink)
{
    PROC* relay = Relay();
    ASSERT_TRUE(Wait_for(relay, "ready in", START_MS));
    PROC* ctl = Program("controller", {});
    ASSERT_TRUE(Wait_for(ctl, "81 to 46 started HCONV:", START_MS));
    PROC* fe = Program("front end", {"46.0.0.E"});
    ASSERT_TRUE(Wait_for(fe, "Loaded final block", START_MS));
    ASSERT_TRUE(Ask_until(ctl, "GETB 4806 2", "GETB(4806,2) = 20", STEP_MS));

    setenv("QZ817_LINK_DIR", (dir + "/rdv").c_str(), 1);
    FAKE_FRONT_END evil;
    evil.inst = Link_initialize(FAKE_FRONT_END::Callback, &evil, LINK_DISPATCH_DIRECT);
    ASSERT_TRUE(Link_name_service(evil.inst, "Evil 1", true));
    evil.out = Link_connect(evil.inst, "ZAR 46", "MsgTopic");
    ASSERT_NE(evil.out, 0u);
    FAKE_FRONT_END named;
    named.inst = Link_initialize(FAKE_FRONT_END::Callback, &named, LINK_DISPATCH_DIRECT);
    ASSERT_TRUE(Link_name_service(named.inst, "Zuv 817", true));
    named.out = Link_connect(named.inst, "ZAR 46", "MsgTopic");
    ASSERT_NE(named.out, 0u);
    // A poke straight into a program may find its conversation refused and closed already.
    const auto poke = [&](LINK_HCONV h, const char* item, const std::vector<uint8_t>& m) {
        const bool written = Link_poke(h, item, m.data(), m.size(), LINK_CF_TEXT, LINK_TIMEOUT_ASYNC);
        if (h == evil.out || h == named.out) {
            EXPECT_TRUE(written);
        }
        Link_poll(50);
    };
    // Through the relay: the front end's address, a controller's, and its own towards the front
    // end; then a disconnect from its own address to the controller, which holds no such peer.
    for (LINK_HCONV h : {evil.out, named.out}) {
        poke(h, "Zuv 81 Item", Message(PEER_DISCONNECTED, 100, 0, 1));
        poke(h, "Zuv 81 Item", Message(PEER_CONNECTED, 100, 0, 1));
        poke(h, "Zuv 81 Item", Message(PEER_DISCONNECTED, 0, 100, 1));
        poke(h, "Zuv 81 Item", Message(PEER_DISCONNECTED, 105, 0, 1));
        poke(h, "Zuv 81 Item", Message(PEER_DISCONNECTED, 105, 100, 1));
    }
    EXPECT_TRUE(Wait_for(relay, "refused a message of Evil 1: message 814 from unit 100 port 1: it is not one of the "
                                "programs' front ends"));
    EXPECT_EQ(relay->text.find("Evil 1 speaks for"), std::string::npos);
    EXPECT_TRUE(Wait_for(relay, "refused a message of Zuv 817: it claims unit 100 port 1, which Zuv 81 speaks for"));
    EXPECT_TRUE(Wait_for(relay, "Zuv 817 speaks for unit 105 port 1"));
    EXPECT_TRUE(Wait_for(relay, "refused a message of Zuv 817: message 814 for unit 100: only the controller"));

    // Straight into the front end's service and the controller's.
    const LINK_HCONV into_fe = Link_connect(evil.inst, "Zuv 81", "MsgTopic");
    ASSERT_NE(into_fe, 0u);
    poke(into_fe, "Vuzidoz", Message(PEER_DISCONNECTED, 0, 100, 1));
    const LINK_HCONV into_ctl = Link_connect(evil.inst, "VUD 81", "MsgTopic");
    ASSERT_NE(into_ctl, 0u);
    poke(into_ctl, "Vuzidoz", Message(GLPUT, 100, 0, 1, PUT_4982));
    EXPECT_TRUE(Wait_for(fe, "ERROR: DDE conversation refused: it does not come from the relay"));
    EXPECT_TRUE(Wait_for(ctl, "ERROR: DDE conversation refused: it does not come from the relay"));

    // The front end runs on, holds its connection and gets the controller's changes; its own
    // changes reach the controller; nothing reached the hostile program.
    EXPECT_TRUE(Ask_until(ctl, "GETB 4806 2", "GETB(4806,2) = 20", STEP_MS));
    EXPECT_TRUE(Ask_until(ctl, "GETVAL 4982", "(4982) = 0", STEP_MS));
    Say(ctl, "GLPUTFVAL 1101 1 = 33.5");
    EXPECT_TRUE(Ask_until(fe, "GETFVAL 1101 1", "= 33.5", STEP_MS));
    Say(fe, "GLPUTFVAL 1101 2 = -4.5");
    EXPECT_TRUE(Ask_until(ctl, "GETFVAL 1101 2", "= -4.5", STEP_MS));
    EXPECT_EQ(waitpid(fe->pid, &fe->status, WNOHANG), 0);
    EXPECT_EQ(waitpid(ctl->pid, &ctl->status, WNOHANG), 0);
    Link_poll(0);
    EXPECT_TRUE(evil.got.empty());
    EXPECT_TRUE(named.got.empty());
    Link_uninitialize(evil.inst);
    Link_uninitialize(named.inst);
    unsetenv("QZ817_LINK_DIR");
}

// Another program of the user fills every place of the relay with silent connections of its
// own: the controller and a front end still get in, the silent ones give way.
TEST_F(Programs, IdlePeersGiveWayToTheControllerAndFrontEnds)
{
    PROC* relay = Relay();
    ASSERT_TRUE(Wait_for(relay, "ready in", START_MS));
    constexpr int IDLE = 16;
    std::vector<int> fds;
    std::vector<std::string> names;
    for (int k = 1; k <= IDLE; ++k) {
        names.push_back("Idle " + std::to_string(k));
        const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un sa{};
        sa.sun_family = AF_UNIX;
        std::snprintf(sa.sun_path, sizeof sa.sun_path, "%s/rdv/%s", dir.c_str(), names.back().c_str());
        ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
        ASSERT_EQ(listen(listener, 4), 0);
        const int fd = Raw_connect(dir + "/rdv", "ZAR 46");
        ASSERT_GE(fd, 0);
        const std::vector<uint8_t> hello = Connect_frame("ZAR 46", "MsgTopic", names.back().c_str());
        ASSERT_EQ(write(fd, hello.data(), hello.size()), static_cast<ssize_t>(hello.size()));
        fds.push_back(listener);
        fds.push_back(fd);
    }
    ASSERT_TRUE(Wait_for(relay, "Idle 16 connected"));
    PROC* ctl = Program("controller", {});
    ASSERT_TRUE(Wait_for(ctl, "81 to 46 started HCONV:", START_MS));
    PROC* fe = Program("front end", {"46.0.0.E"});
    ASSERT_TRUE(Wait_for(fe, "Loaded final block", START_MS));
    EXPECT_TRUE(Ask_until(fe, "GETB 4809", "GETB(4809) = 2", STEP_MS));
    EXPECT_TRUE(Wait_for(relay, "left (gave way to a newcomer)"));
    EXPECT_EQ(relay->text.find("too many programs"), std::string::npos);
    EXPECT_EQ(ctl->text.find("QZA46 Server has disconnected"), std::string::npos);
    for (int fd : fds)
        close(fd);
}

namespace {
// The number n of "Loaded final block (n)" in a program's output from `from` on; 0 when none.
int Final_block(const std::string& text, size_t from = 0)
{
    const std::string key = "Loaded final block (";
    const size_t at = text.find(key, from);
    return at == std::string::npos ? 0 : std::atoi(text.c_str() + at + key.size());
}

// The value a GET command prints ("... = value"), or "" when not found after `from`.
std::string Value_after(const std::string& text, const std::string& what, size_t from)
{
    const size_t at = text.find(what, from);
    if (at == std::string::npos)
        return "";
    const size_t eq = text.find(" = ", at);
    const size_t end = text.find('\n', eq);
    return eq == std::string::npos ? "" : text.substr(eq + 3, end - eq - 3);
}

bool Has_file_ending(const std::string& dir, const char* ext)
{
    DIR* d = opendir(dir.c_str());
    if (!d)
        return false;
    bool found = false;
    while (dirent* e = readdir(d)) {
        const std::string n = e->d_name;
        if (n.size() > 4 && n.compare(n.size() - 4, 4, ext) == 0)
            found = true;
    }
    closedir(d);
    return found;
}
}  // namespace

// A front end loads the controller's whole database: the same values on both units, a cached
// copy in its own folder; started again it gets only what changed, and without its copy all.
TEST_F(Programs, AFrontEndLoadsTheWholeDatabaseAndLaterOnlyWhatChanged)
{
    PROC* relay = Relay();
    ASSERT_TRUE(Wait_for(relay, "ready in", START_MS));
    folder = "ctl";
    PROC* ctl = Program("controller", {});
    ASSERT_TRUE(Wait_for(ctl, "81 to 46 started HCONV:", START_MS));
    const char* setup[] = {"PUTVAL 1010 1 = 2", "PUTVAL 1201 1 = 4", "PUTVAL 1301 2 = 3",
                           "PUTS 1002 = Test store", "PUTFVAL 1101 1 = 23.5"};
    for (const char* c : setup)
        Say(ctl, c);
    ASSERT_TRUE(Ask_until(ctl, "GETVAL 1301 2", "= 3", STEP_MS));

    folder = "fe";
    PROC* fe = Program("front end", {"46.0.0.E"});
    ASSERT_TRUE(Wait_for(fe, "Loaded final block", START_MS));
    const int full = Final_block(fe->text);
    EXPECT_GT(full, 2);
    EXPECT_TRUE(Wait_for(relay, "Percentage 100"));
    EXPECT_TRUE(Ask_until(fe, "GETB 4809", "GETB(4809) = 2", STEP_MS));
    EXPECT_TRUE(Has_file_ending(dir + "/fe", ".S81"));
    // Rows of the test set read alike on both units.
    const char* rows[] = {"GETVAL 1010 1", "GETVAL 1201 1", "GETVAL 1301 2", "GETS 1002", "GETFVAL 1101 1"};
    for (const char* r : rows) {
        const size_t a = ctl->text.size(), b = fe->text.size();
        Say(ctl, r);
        Say(fe, r);
        ASSERT_TRUE(Wait_for(ctl, "\n", STEP_MS, a + 1));
        ASSERT_TRUE(Wait_for(fe, "\n", STEP_MS, b + 1));
        Pump(300);
        EXPECT_EQ(Value_after(ctl->text, "(", a), Value_after(fe->text, "(", b)) << r;
    }

    // Stopped, a change on the controller, started again once its old slot is free: a quick
    // upload of fewer blocks with the same agreement.
    Say(fe, "LOGOFF");
    EXPECT_EQ(Wait_exit(fe), 0);
    Say(ctl, "PUTVAL 1201 1 = 5");
    PROC* fe2 = Program("front end again", {"46.0.0.E"}, "", "");
    ASSERT_TRUE(Wait_for(fe2, "Loaded final block", START_MS + STEP_MS));
    const int quick = Final_block(fe2->text);
    EXPECT_LT(quick, full);
    EXPECT_EQ(fe2->text.find("rl_46=0"), std::string::npos);
    EXPECT_TRUE(Ask_until(fe2, "GETVAL 1201 1", "= 5", STEP_MS));
    EXPECT_TRUE(Ask_until(fe2, "GETVAL 1301 2", "= 3", STEP_MS));
    Say(fe2, "LOGOFF");
    EXPECT_EQ(Wait_exit(fe2), 0);

    // Without the copy the upload is full again.
    std::string rm = "rm -f '" + dir + "/fe/'*.S81";
    ASSERT_EQ(std::system(rm.c_str()), 0);
    PROC* fe3 = Program("front end without copy", {"46.0.0.E"});
    ASSERT_TRUE(Wait_for(fe3, "Loaded final block", START_MS + STEP_MS));
    EXPECT_EQ(Final_block(fe3->text), full);
    EXPECT_TRUE(Ask_until(fe3, "GETVAL 1201 1", "= 5", STEP_MS));
}

namespace {
std::string File_bytes(const std::string& path)
{
    std::string bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            bytes.append(buf, n);
        std::fclose(f);
    }
    return bytes;
}

uint32_t Be32(const std::string& b, size_t at)
{
    return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) << 24 | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 8 | static_cast<uint8_t>(b[at + 3]);
}

// The pixel rows (width x 3 bytes each) of an 8-bit RGB PNG without interlace, as the program
// writes its LCD frame; empty for anything else.
std::vector<std::string> Png_rows(const std::string& png)
{
    constexpr size_t SIGNATURE = 8, CHUNK_OVERHEAD = 12;
    constexpr int RGB = 3;
    uint32_t width = 0, height = 0;
    std::string packed;
    for (size_t at = SIGNATURE; at + CHUNK_OVERHEAD <= png.size();) {
        const uint32_t n = Be32(png, at);
        if (at + CHUNK_OVERHEAD + n > png.size())
            return {};
        const std::string type = png.substr(at + 4, 4);
        if (type == "IHDR") {
            width = Be32(png, at + 8);
            height = Be32(png, at + 12);
            if (png[at + 16] != 8 || png[at + 17] != 2 || png[at + 20] != 0)
                return {};
        } else if (type == "IDAT") {
            packed += png.substr(at + 8, n);
        }
        at += CHUNK_OVERHEAD + n;
    }
    const size_t stride = static_cast<size_t>(width) * RGB;
    std::string raw((stride + 1) * height, '\0');
    uLongf raw_len = raw.size();
    if (width == 0 || uncompress(reinterpret_cast<Bytef*>(raw.data()), &raw_len,
                                 reinterpret_cast<const Bytef*>(packed.data()), packed.size()) != Z_OK ||
        raw_len != raw.size())
        return {};
    std::vector<std::string> rows;
    std::string prev(stride, '\0');
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t filter = static_cast<uint8_t>(raw[y * (stride + 1)]);
        std::string row = raw.substr(y * (stride + 1) + 1, stride);
        for (size_t i = 0; i < stride; ++i) {
            const int a = i >= RGB ? static_cast<uint8_t>(row[i - RGB]) : 0;
            const int b = static_cast<uint8_t>(prev[i]);
            const int c = i >= RGB ? static_cast<uint8_t>(prev[i - RGB]) : 0;
            int add = 0;
            switch (filter) {
            case 0: break;
            case 1: add = a; break;
            case 2: add = b; break;
            case 3: add = (a + b) / 2; break;
            case 4: {
                const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                add = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
                break;
            }
            default: return {};
            }
            row[i] = static_cast<char>(static_cast<uint8_t>(row[i]) + add);
        }
        rows.push_back(row);
        prev = row;
    }
    return rows;
}
}  // namespace

// The front end shows the controller's plant as the controller does: the suction-group overview of
// rack A reached by the same keys gives the same LCD frame on both units, below the top line
// (which holds each unit's own clock and messages).
TEST_F(Programs, TheFrontEndShowsTheControllersScreensAlike)
{
    const std::string keys = "Home,Enter,Enter,Down,Enter,+1500";
    Write_ini("LCDstyle=2\n");   // both units draw the 16-colour display
    PROC* relay = Relay();
    ASSERT_TRUE(Wait_for(relay, "ready in", START_MS));
    folder = "ctl";
    lcd_png = dir + "/ctl.png";
    // The plant is set before the keys: the command line runs before the main loop.
    PROC* ctl = Program("controller", {"PUTVAL 1010 1 = 2;PUTVAL 1201 1 = 4;PUTVAL 1301 2 = 3;PUTS 1002 = Test store"},
                        "", "+500," + keys);
    ASSERT_TRUE(Wait_for(ctl, "81 to 46 started HCONV:", START_MS));
    ASSERT_TRUE(Wait_for(ctl, "QZ817_KEYS typed", START_MS));
    folder = "fe";
    lcd_png = dir + "/fe.png";
    PROC* fe = Program("front end", {"46.0.0.E"}, "", "@db,+500," + keys);
    ASSERT_TRUE(Wait_for(fe, "Loaded final block", START_MS));
    ASSERT_TRUE(Wait_for(fe, "QZ817_KEYS typed", START_MS));
    Say(fe, "LOGOFF");
    EXPECT_EQ(Wait_exit(fe), 0);
    Say(ctl, "LOGOFF");
    EXPECT_EQ(Wait_exit(ctl), 0);
    const std::vector<std::string> a = Png_rows(File_bytes(dir + "/ctl.png"));
    const std::vector<std::string> b = Png_rows(File_bytes(dir + "/fe.png"));
    constexpr size_t LCD_TEXT_ROWS = 24;
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    const size_t top_line = a.size() / LCD_TEXT_ROWS;
    size_t differing = 0;
    for (size_t y = top_line; y < a.size(); ++y)
        differing += a[y] != b[y];
    EXPECT_EQ(differing, 0u) << "pixel rows differ below the top line";
    // The frame shows something: the overview's texts are not the background alone.
    size_t drawn = 0;
    for (size_t y = top_line; y < a.size(); ++y)
        drawn += a[y] != a[top_line];
    EXPECT_GT(drawn, a.size() / 4);
}

// Three front ends started at once: one upload at a time; those refused connect again.
TEST_F(Programs, ThreeFrontEndsStartedAtOnceAllConnect)
{
    const std::string periods = "120,2,20,20";
    PROC* relay = Relay();
    ASSERT_TRUE(Wait_for(relay, "ready in", START_MS));
    folder = "ctl";
    PROC* ctl = Program("controller", {}, periods);
    ASSERT_TRUE(Wait_for(ctl, "81 to 46 started HCONV:", START_MS));
    std::vector<PROC*> fes;
    // The instance digit keeps the programs' names apart.
    const char* forms[] = {"46.0.0.E.1", "46.0.0.F.2", "46.0.0.L.3"};
    for (const char* f : forms) {
        folder = std::string("fe") + f[7];
        fes.push_back(Program(std::string("front end ") + f, {f}, periods));
    }
    for (PROC* p : fes)
        EXPECT_TRUE(Wait_for(p, "Loaded final block", START_MS + 3 * STEP_MS)) << p->name;
    EXPECT_TRUE(Ask_until(ctl, "GETB 4809", "GETB(4809) = 4", STEP_MS));
    for (PROC* p : fes)
        EXPECT_TRUE(Ask_until(p, "GETB 4809", "GETB(4809) = 4", STEP_MS)) << p->name;
}

// READ81 from a front end and the parameter file on either unit.
TEST_F(Programs, Read81AndParameterFiles)
{
    PROC* relay = Relay();
    ASSERT_TRUE(Wait_for(relay, "ready in", START_MS));
    folder = "ctl";
    PROC* ctl = Program("controller", {});
    ASSERT_TRUE(Wait_for(ctl, "81 to 46 started HCONV:", START_MS));
    folder = "fe";
    PROC* fe = Program("front end", {"46.0.0.E"});
    ASSERT_TRUE(Wait_for(fe, "Loaded final block", START_MS));
    ASSERT_TRUE(Ask_until(fe, "GETB 4809", "GETB(4809) = 2", STEP_MS));

    for (int k = 0; k < 2; ++k) {
        const size_t from = fe->text.size();
        Say(fe, "READ81 9000 THRU 9156");
        EXPECT_TRUE(Wait_for(fe, "READ81 request to Unit 0 was successfully returned", STEP_MS, from)) << k;
    }
    size_t from = fe->text.size();
    Say(fe, "READ81 1010 THRU 1020");
    EXPECT_TRUE(Wait_for(fe, "ERROR:  READ81 request to Unit 0 was denied:\n   Error: No valid parameters in "
                             "LOCAL_TO_46 request list", STEP_MS, from));

    // The controller's own file (4900 is a global row, so the front end follows it).
    Say(ctl, "PUTVAL 4900 1 = 3");
    from = ctl->text.size();
    Say(ctl, "SAVEPARAMS 4900 THRU 4999");
    EXPECT_TRUE(Wait_for(ctl, "Saving ", STEP_MS, from));
    EXPECT_TRUE(Wait_for(ctl, "params.p81 saved; blocks=", STEP_MS, from));
    Say(ctl, "GLPUTVAL 4900 1 = 7");
    EXPECT_TRUE(Ask_until(fe, "GETVAL 4900 1", "(4900,1) = 7", STEP_MS));
    from = ctl->text.size();
    Say(ctl, "LOADPARAMS");
    EXPECT_TRUE(Wait_for(ctl, "params.p81 loaded; blocks=", STEP_MS, from));
    EXPECT_TRUE(Ask_until(ctl, "GETVAL 4900 1", "(4900,1) = 3", STEP_MS));
    // The front end gets the loaded rows as global puts.
    EXPECT_TRUE(Ask_until(fe, "GETVAL 4900 1", "(4900,1) = 3", STEP_MS));

    // From the front end, the 817 forms act on the controller's file.
    Say(ctl, "GLPUTVAL 4900 1 = 9");
    EXPECT_TRUE(Ask_until(fe, "GETVAL 4900 1", "(4900,1) = 9", STEP_MS));
    from = ctl->text.size();
    size_t fe_from = fe->text.size();
    Say(fe, "LOADPARAMS 817");
    EXPECT_TRUE(Wait_for(ctl, "params.p81 loaded; blocks=", STEP_MS, from));
    EXPECT_TRUE(Wait_for(fe, "params.p81 loaded; blocks=", STEP_MS, fe_from));
    EXPECT_TRUE(Ask_until(fe, "GETVAL 4900 1", "(4900,1) = 3", STEP_MS));
    fe_from = fe->text.size();
    Say(fe, "SAVEPARAMS 817 4900");
    EXPECT_TRUE(Wait_for(fe, "params.p81 saved; blocks=1", STEP_MS, fe_from));
    EXPECT_FALSE(Has_file_ending(dir + "/fe", ".p81"));
    EXPECT_TRUE(Has_file_ending(dir + "/ctl", ".p81"));
}

namespace {
std::string Read_all(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return "<none>";
    std::string s;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        s.append(buf, n);
    std::fclose(f);
    return s;
}

void Write_all(const std::string& path, const std::string& data, time_t mtime)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);
    timespec times[2] = {{mtime, 0}, {mtime, 0}};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
}

time_t Mtime(const std::string& path)
{
    struct stat st{};
    return stat(path.c_str(), &st) == 0 ? st.st_mtime : 0;
}
}  // namespace

// FILECMD from a front end: files written to the controller's folder and read back byte for
// byte with their times, a listing in several parts, delete and rename, and the failures that
// must keep the local file as it was.
TEST_F(Programs, FileCommandsFromAFrontEnd)
{
    const std::string periods = "120,30,20,3";   // a file period of 3 s
    PROC* relay = Relay();
    ASSERT_TRUE(Wait_for(relay, "ready in", START_MS));
    folder = "ctl";
    PROC* ctl = Program("controller", {}, periods);
    ASSERT_TRUE(Wait_for(ctl, "81 to 46 started HCONV:", START_MS));
    folder = "fe";
    PROC* fe = Program("front end", {"46.0.0.E"}, periods);
    ASSERT_TRUE(Wait_for(fe, "Loaded final block", START_MS));
    ASSERT_TRUE(Ask_until(fe, "GETB 4809", "GETB(4809) = 2", STEP_MS));
    const std::string fe_dir = dir + "/fe/", ctl_dir = dir + "/ctl/";

    // Sizes around the block boundaries, and binary bytes (CR LF, 0x1A).
    std::string binary;
    for (int i = 0; i < 3000; ++i)
        binary += static_cast<char>(i % 7 == 0 ? '\r' : i % 7 == 1 ? '\n' : i % 11 == 0 ? 0x1A : i);
    struct Case {
        const char* name;
        std::string data;
    } cases[] = {
        {"empty.bin", ""},
        {"f508.bin", std::string(508, 'a')},
        {"f509.bin", std::string(509, 'b')},
        {"f1020.bin", std::string(1020, 'c')},
        {"f2044.bin", std::string(508 + 3 * 512, 'd')},
        {"binary.bin", binary},
    };
    time_t stamp = 1700000000;
    for (const Case& c : cases) {
        Write_all(fe_dir + c.name, c.data, stamp);
        size_t from = fe->text.size();
        Say(fe, std::string("FILECMD WRITE ") + c.name);
        EXPECT_TRUE(Wait_for(fe, "Operation successful\n", STEP_MS, from)) << c.name;
        EXPECT_EQ(Read_all(ctl_dir + c.name), c.data) << c.name;
        EXPECT_EQ(Mtime(ctl_dir + c.name), stamp) << c.name;
        // Read back under the same name after the local copy changed.
        Write_all(fe_dir + c.name, "changed", stamp + 50);
        from = fe->text.size();
        Say(fe, std::string("FILECMD READ ") + c.name);
        EXPECT_TRUE(Wait_for(fe, "Operation successful\n", STEP_MS, from)) << c.name;
        EXPECT_EQ(Read_all(fe_dir + c.name), c.data) << c.name;
        EXPECT_EQ(Mtime(fe_dir + c.name), stamp) << c.name;
        stamp += 100;
    }

    // A listing of 60 names of 20 characters spans parts.
    for (int i = 0; i < 60; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "list-entry-%05d.txt", i);
        Write_all(ctl_dir + name, "x", stamp);
    }
    size_t from = fe->text.size();
    Say(fe, "FILECMD DIR");
    EXPECT_TRUE(Wait_for(fe, "Operation successful\n", STEP_MS, from));
    const std::string listing = fe->text.substr(from);
    for (int i = 0; i < 60; i += 7) {
        char name[32];
        std::snprintf(name, sizeof name, "list-entry-%05d.txt\n", i);
        EXPECT_NE(listing.find(name), std::string::npos) << name;
    }
    size_t parts = 0;
    for (size_t at = listing.find("\nFiles\n"); at != std::string::npos; at = listing.find("\nFiles\n", at + 1))
        ++parts;
    EXPECT_GE(parts, 2u);

    // Delete and rename.
    from = fe->text.size();
    Say(fe, "FILECMD RENAME f508.bin g508.bin");
    EXPECT_TRUE(Wait_for(fe, "Operation successful\n", STEP_MS, from));
    EXPECT_EQ(Read_all(ctl_dir + "g508.bin"), std::string(508, 'a'));
    from = fe->text.size();
    Say(fe, "FILECMD DELETE g508.bin");
    EXPECT_TRUE(Wait_for(fe, "Operation successful\n", STEP_MS, from));
    EXPECT_EQ(Read_all(ctl_dir + "g508.bin"), "<none>");

    // A missing file: the controller stops answering, the front end ends after the file period
    // and keeps its own file of that name.
    Write_all(fe_dir + "missing.bin", "mine", stamp);
    from = fe->text.size();
    size_t ctl_from = ctl->text.size();
    Say(fe, "FILECMD READ missing.bin");
    EXPECT_TRUE(Wait_for(ctl, "Operation Failed   code 9\n", STEP_MS, ctl_from));
    EXPECT_TRUE(Wait_for(fe, "Operation failed   code 2\n", STEP_MS, from));
    EXPECT_EQ(Read_all(fe_dir + "missing.bin"), "mine");

    // A name that leaves the controller's folder is a file that cannot be opened.
    ctl_from = ctl->text.size();
    from = fe->text.size();
    Say(fe, "FILECMD READ ../fe/missing.bin");
    EXPECT_TRUE(Wait_for(fe, "Operation failed   code 2\n", STEP_MS, from));

    // Links in the controller's folder to a file and a folder outside it: nothing is read,
    // removed or moved through them.
    const std::string outside = dir + "/outside";
    ASSERT_EQ(mkdir(outside.c_str(), 0700), 0);
    Write_all(outside + "/secret.bin", "secret", stamp);
    Write_all(outside + "/victim.bin", "victim", stamp);
    ASSERT_EQ(symlink((outside + "/secret.bin").c_str(), (ctl_dir + "secret.bin").c_str()), 0);
    ASSERT_EQ(symlink(outside.c_str(), (ctl_dir + "linkdir").c_str()), 0);
    ctl_from = ctl->text.size();
    from = fe->text.size();
    Say(fe, "FILECMD READ secret.bin");
    EXPECT_TRUE(Wait_for(ctl, "Operation Failed   code 9\n", STEP_MS, ctl_from));
    EXPECT_TRUE(Wait_for(fe, "Operation failed   code 2\n", STEP_MS, from));
    EXPECT_EQ(Read_all(fe_dir + "secret.bin"), "<none>");
    for (const char* command : {"FILECMD DELETE linkdir/victim.bin", "FILECMD RENAME linkdir/victim.bin taken.bin"}) {
        from = fe->text.size();
        Say(fe, command);
        // The controller answers as for a file that is not there.
        EXPECT_TRUE(Wait_for(fe, "Operation successful\n", STEP_MS, from)) << command;
    }
    EXPECT_EQ(Read_all(outside + "/victim.bin"), "victim");
    EXPECT_EQ(Read_all(ctl_dir + "taken.bin"), "<none>");

    // A read stalled by stopping the controller: error 2, no partial file, the old file kept.
    Write_all(ctl_dir + "big.bin", std::string(200000, 'z'), stamp);
    Write_all(fe_dir + "big.bin", "old", stamp);
    from = fe->text.size();
    Say(fe, "FILECMD READ big.bin");
    ASSERT_TRUE(Wait_for(fe, "FREAD_46", STEP_MS, from));
    kill(ctl->pid, SIGSTOP);
    // A second READ while one is open gets error 3.
    Say(fe, "FILECMD READ f509.bin");
    EXPECT_TRUE(Wait_for(fe, "Operation failed   code 3\n", STEP_MS, from));
    EXPECT_TRUE(Wait_for(fe, "Operation failed   code 2\n", STEP_MS, from));
    kill(ctl->pid, SIGCONT);
    EXPECT_EQ(Read_all(fe_dir + "big.bin"), "old");
    EXPECT_EQ(Read_all(fe_dir + "big.bin.fc~"), "<none>");
}

// A front end runs remote commands on its controller, then restarts it: the controller tells
// its front ends to wait, starts its database again, and the front end reloads it.
TEST_F(Programs, RemoteCommandsAndARestartFromAFrontEnd)
{
    PROC* relay = Relay();
    ASSERT_TRUE(Wait_for(relay, "ready in", START_MS));
    folder = "ctl";
    PROC* ctl = Program("controller", {});
    ASSERT_TRUE(Wait_for(ctl, "81 to 46 started HCONV:", START_MS));
    folder = "fe";
    PROC* fe = Program("front end", {"46.0.0.E"});
    ASSERT_TRUE(Wait_for(fe, "Loaded final block", START_MS));

    Say(fe, "RUN81 XYZ");
    EXPECT_TRUE(Wait_for(fe, "XYZ: Bad RUN81 command\n"));
    Say(fe, "RUN81 FILECMD MD a/b");
    EXPECT_TRUE(Wait_for(fe, "MD: created "));
    Say(fe, "RUN81 FILECMD DIR");
    EXPECT_TRUE(Wait_for(fe, " Dir(s)  ----------\n"));
    EXPECT_NE(fe->text.find(" <DIR>   a/b/\n"), std::string::npos);
    Say(fe, "RUN81 FILECMD DEL * ..");
    EXPECT_TRUE(Wait_for(fe, "DEL: Error -1: .. is outside the database folder\n"));
    // A link in the controller's folder to a folder outside: the command does not go through it.
    const std::string outside = dir + "/outside";
    ASSERT_EQ(mkdir(outside.c_str(), 0700), 0);
    std::ofstream(outside + "/victim.txt") << "keep";
    ASSERT_EQ(symlink(outside.c_str(), (dir + "/ctl/linkdir").c_str()), 0);
    Say(fe, "RUN81 FILECMD DEL victim.txt linkdir");
    EXPECT_TRUE(Wait_for(fe, "DEL: Error -1: linkdir passes through a symbolic link\n"));
    EXPECT_EQ(access((outside + "/victim.txt").c_str(), F_OK), 0);
    Say(fe, "RUN81 READHIST 598 3");
    EXPECT_TRUE(Wait_for(fe, "READHIST is done; received 3 msg(s)"));
    Say(fe, "RUN81 TEST ECC 100 1 0");
    EXPECT_TRUE(Wait_for(fe, "m: 0 100 0 0, diffs=0\n"));
    Say(fe, "RUN81 TEST FBS get_p 99999");
    EXPECT_TRUE(Wait_for(fe, "GET_P(99999): Bad page_num (beyond end of Flash)\n"));

    // RESET81 on the front end reaches the controller, which restarts; the front end waits,
    // connects again and loads the database anew.
    const size_t mark = fe->text.size();
    Say(fe, "RESET81");
    EXPECT_TRUE(Wait_for(ctl, "RESETTING \n", STEP_MS));
    EXPECT_TRUE(Wait_for(fe, "Loaded final block", START_MS, mark));
    EXPECT_TRUE(Ask_until(ctl, "GETVAL 4973", "(4973) = 2", STEP_MS));
}

namespace {
constexpr int HIST_PAGE_BYTES = 528, HIST_SAMPLE_BYTES = 512, HIST_HEADER_BYTES = 16;
constexpr uint16_t OFFL_TASK = 214, PEER_TASK = 200, PEER_UNIT = 100, PEER_PORT = 3;
constexpr uint16_t LDP_LIST = 920, LDP_LIST_REPLY = 921, LDP_PAGE = 922, LDP_PAGE_REPLY = 923;
constexpr uint16_t PAGE_OF_REQUEST = 0xFFFE, LINK_NONE = 0xFFFF;
constexpr int LIST_RECORD_FIXED = 20, LIST_NAME_MAX = 40;

uint16_t U16(const std::vector<uint8_t>& m, size_t at) { return static_cast<uint16_t>(m[at] | m[at + 1] << 8); }

// A unit-link message from the played front end (unit 100, port 3) to the controller's task.
std::vector<uint8_t> Peer_msg(uint16_t code, uint16_t task, const std::vector<uint8_t>& payload)
{
    std::vector<uint8_t> m(14 + payload.size(), 0);
    const uint16_t source = PEER_UNIT << 8 | PEER_TASK, length = static_cast<uint16_t>(payload.size());
    std::memcpy(&m[2], &code, 2);
    std::memcpy(&m[4], &source, 2);
    std::memcpy(&m[6], &task, 2);
    m[10] = PEER_PORT << 6 | 1;
    m[11] = 2;
    std::memcpy(&m[12], &length, 2);
    std::copy(payload.begin(), payload.end(), m.begin() + 14);
    return m;
}
// The LDP numbers of a 921 reply's records.
std::vector<uint16_t> Listed_ldps(const std::vector<uint8_t>& m)
{
    std::vector<uint16_t> out;
    const size_t end = 14 + U16(m, 12);
    for (size_t at = 14; at + LIST_RECORD_FIXED < end && at + LIST_RECORD_FIXED < m.size();) {
        out.push_back(U16(m, at + 8));
        at += LIST_RECORD_FIXED + strnlen(reinterpret_cast<const char*>(&m[at + LIST_RECORD_FIXED]),
                                          std::min<size_t>(LIST_NAME_MAX, m.size() - at - LIST_RECORD_FIXED)) + 1;
    }
    return out;
}
}  // namespace

// A controller that logs history: a history upload tool (played by the test) asks task 214 for
// the logged points and a page of one, and a front end reads the raw pages with READHIST, first
// without archive pages, then over nine of them; its archive then holds the controller's pages.
TEST_F(Programs, HistoryRequestsAndReadhistFromTheUnitsOfALoggingController)
{
    PROC* relay = Relay();
    ASSERT_TRUE(Wait_for(relay, "ready in", START_MS));
    folder = "ctl";
    PROC* ctl = Program("controller", {});
    ASSERT_TRUE(Wait_for(ctl, "81 to 46 started HCONV:", START_MS));
    // A circuit of one 59x controller; the history configured for it at the 5-s rate and
    // collecting.
    for (const char* line : {"PUTVAL 1010 1 = 1", "PUTVAL 1301 1 = 1", "PUTVAL 1302 1 1 = 2", "PUTVAL 1401 1 1 = 1",
                             "PUTVAL 1849 1 1 1 = 65535", "PUTW BP_NUM 1849 1 1 1 = 5",
                             "GLPUTA 5297 = 1 0 0 0 1 0 0 0 0 241 83 101 0", "GLPUTVAL 9000 = 5"})
        Say(ctl, line);
    ASSERT_TRUE(Ask_until(ctl, "GETVAL 9001", "GEIV(9001) = 8", STEP_MS));

    setenv("QZ817_LINK_DIR", (dir + "/rdv").c_str(), 1);
    FAKE_FRONT_END tool;
    tool.inst = Link_initialize(FAKE_FRONT_END::Callback, &tool, LINK_DISPATCH_DIRECT);
    ASSERT_TRUE(Link_name_service(tool.inst, "Zuv 819", true));
    tool.out = Link_connect(tool.inst, "ZAR 469", "MsgTopic");
    ASSERT_NE(tool.out, 0u);
    // Pokes a request and waits for the reply of that code.
    const auto Ask_tool = [&](uint16_t code, const std::vector<uint8_t>& payload, uint16_t reply) {
        tool.got.clear();
        const std::vector<uint8_t> m = Peer_msg(code, OFFL_TASK, payload);
        EXPECT_TRUE(Link_poke(tool.out, "Zuv 81 Item", m.data(), m.size(), LINK_CF_TEXT, 2000));
        const long deadline = Now_ms() + STEP_MS;
        while (Now_ms() < deadline) {
            Link_poll(50);
            Pump(0);
            for (const std::vector<uint8_t>& g : tool.got)
                if (g.size() >= 14 && U16(g, 2) == reply)
                    return g;
        }
        return std::vector<uint8_t>{};
    };
    // 920: every logged point once its first sample is in, from LDP 1 until an empty reply.
    std::vector<uint16_t> listed;
    const long deadline = Now_ms() + 3 * STEP_MS;
    while (listed.size() < 8 && Now_ms() < deadline) {
        listed.clear();
        for (uint16_t after = 0;;) {
            const std::vector<uint8_t> r =
                Ask_tool(LDP_LIST, after ? std::vector<uint8_t>{uint8_t(after), uint8_t(after >> 8)} : std::vector<uint8_t>{},
                         LDP_LIST_REPLY);
            ASSERT_GE(r.size(), 14u);
            EXPECT_EQ(U16(r, 4), OFFL_TASK);
            const std::vector<uint16_t> got = Listed_ldps(r);
            if (got.empty())
                break;
            listed.insert(listed.end(), got.begin(), got.end());
            after = got.back();
        }
    }
    EXPECT_EQ(listed, (std::vector<uint16_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    // 920 after the last LDP is empty.
    std::vector<uint8_t> r = Ask_tool(LDP_LIST, {600 & 0xFF, 600 >> 8}, LDP_LIST_REPLY);
    ASSERT_GE(r.size(), 14u);
    EXPECT_EQ(U16(r, 12), 0);
    // 922: LDP 1's current page, its older-page link cut (nothing older is kept); an LDP not in
    // use comes back as its 2-byte number.
    const auto Page_request = [](uint16_t ldp) {
        std::vector<uint8_t> q(16, 0);
        const uint32_t from = 1, to = 0xFFFFFFF0u;
        std::memcpy(&q[4], &from, 4);
        std::memcpy(&q[8], &to, 4);
        std::memcpy(&q[12], &ldp, 2);
        std::memcpy(&q[14], &PAGE_OF_REQUEST, 2);
        return q;
    };
    r = Ask_tool(LDP_PAGE, Page_request(1), LDP_PAGE_REPLY);
    ASSERT_EQ(r.size(), 14u + HIST_PAGE_BYTES);
    EXPECT_EQ(U16(r, 14 + HIST_SAMPLE_BYTES + 12), 1);          // the page's LDP
    EXPECT_EQ(U16(r, 14 + HIST_SAMPLE_BYTES + 14), LINK_NONE);  // its link, vetted
    r = Ask_tool(LDP_PAGE, Page_request(9), LDP_PAGE_REPLY);
    ASSERT_EQ(r.size(), 16u);
    EXPECT_EQ(U16(r, 14), 9);
    Link_uninitialize(tool.inst);
    unsetenv("QZ817_LINK_DIR");

    // READHIST from a front end: without archive pages, the three RAM pages and one unreadable
    // page of 0xFF.
    folder = "fe";
    PROC* fe = Program("front end", {"46.0.0.E"});
    ASSERT_TRUE(Wait_for(fe, "Loaded final block", START_MS));
    size_t from = fe->text.size();
    Say(fe, "RUN81 READHIST 598 4");
    EXPECT_TRUE(Wait_for(fe, "READHIST is done; received 4 msg(s)", STEP_MS, from));
    EXPECT_EQ(Read_all(dir + "/fe/arcdata.hst").substr(0, HIST_SAMPLE_BYTES), std::string(HIST_SAMPLE_BYTES, '\xFF'));
    // Nine archive pages on the controller: 598-600 and 2001-2009 arrive as twelve data
    // messages, and the front end's archive pages equal the controller's.
    std::string archive;
    for (int p = 0; p < 9; ++p)
        for (int b = 0; b < HIST_SAMPLE_BYTES; ++b)
            archive += static_cast<char>((p * 37 + b) & 0xFF);
    Write_all(dir + "/ctl/arcdata.hst", archive, 1700000000);
    from = fe->text.size();
    Say(fe, "RUN81 READHIST 598 12");
    EXPECT_TRUE(Wait_for(fe, "READHIST is done; received 12 msg(s)", STEP_MS, from));
    EXPECT_EQ(Read_all(dir + "/fe/arcdata.hst").substr(0, archive.size()), archive);
    EXPECT_EQ(Read_all(dir + "/fe/archead.hst").substr(0, 9 * HIST_HEADER_BYTES),
              std::string(9 * HIST_HEADER_BYTES, '\0'));
}

// A supervisor on a front end clears the controller's database with the keypad's hidden sequence
// on the controller information screen: the controller clears and restarts, and every front end
// waits, connects again and loads the cleared database.
TEST_F(Programs, AClearAskedFromAFrontEndReachesTheControllerAndEveryFrontEndReloads)
{
    // Keep-alive checks every 2 s: a refused connect is asked again at that period.
    const std::string periods = "120,2,20,20";
    PROC* relay = Relay();
    ASSERT_TRUE(Wait_for(relay, "ready in", START_MS));
    folder = "ctl";
    PROC* ctl = Program("controller", {}, periods);
    ASSERT_TRUE(Wait_for(ctl, "81 to 46 started HCONV:", START_MS));
    Say(ctl, "PUTVAL 1201 1 = 7");
    ASSERT_TRUE(Ask_until(ctl, "GETVAL 1201 1", "= 7", STEP_MS));
    folder = "fe";
    PROC* watcher = Program("front end", {"46.0.0.F.2"}, periods);
    ASSERT_TRUE(Wait_for(watcher, "Loaded final block", START_MS));
    const size_t watched = watcher->text.size();
    // Log in, the main menu's information entry, the sequence (F5 and F8 are the shifted F1 and
    // F4), then '1' in the box that asks.
    folder = "fe2";
    PROC* fe = Program("front end that clears", {"46.0.0.E.1"}, periods,
                       "@db,+500,F2,9,3,5,1,6,Enter,5,0,Enter,+1500,Down,Down,Right,Enter,+500,"
                       "F8,F5,F5,F8,F5,F8,+500,1");
    ASSERT_TRUE(Wait_for(fe, "Loaded final block", START_MS));
    const size_t loaded = fe->text.size();
    ASSERT_TRUE(Wait_for(fe, "QZ817_KEYS typed", START_MS, loaded));
    EXPECT_TRUE(Wait_for(ctl, "RESETTING \n", START_MS));
    // Both front ends connect again; the one refused while the other uploads asks again.
    EXPECT_TRUE(Wait_for(fe, "Loaded final block", START_MS, loaded));
    EXPECT_TRUE(Wait_for(watcher, "Loaded final block", START_MS, watched));
    EXPECT_TRUE(Ask_until(ctl, "GETVAL 1201 1", "(1201,1) = 0", STEP_MS));
    EXPECT_TRUE(Ask_until(ctl, "GETB 4809", "GETB(4809) = 3", STEP_MS));
    for (PROC* p : {fe, watcher})
        EXPECT_TRUE(Ask_until(p, "GETVAL 1201 1", "(1201,1) = 0", STEP_MS)) << p->name;
}

namespace {
// The database file of a folder (the front end's cached copy), "" when none.
std::string Db_file_in(const std::string& dir)
{
    std::string found;
    DIR* d = opendir(dir.c_str());
    if (!d)
        return found;
    while (dirent* e = readdir(d)) {
        const std::string n = e->d_name;
        if (n.size() > 4 && n.compare(n.size() - 4, 4, ".S81") == 0)
            found = dir + "/" + n;
    }
    closedir(d);
    return found;
}
}  // namespace

// Load Database: a supervisor on the front end chooses a database file of the PC, the wizard
// stages it in the controller block by block and resets the controller into it; every unit then
// holds that file's plant.  The controller is down (stopped) when the wizard asks it to take the
// file: the wizard has no time-out, the front end stays responsive, and the request is served once
// the controller runs again.
TEST_F(Programs, LoadDatabaseStagesAFileAndResetsTheControllerIntoIt)
{
    Write_ini("UPTIME=20\n");
    PROC* relay = Relay();
    ASSERT_TRUE(Wait_for(relay, "ready in", START_MS));
    folder = "ctl";
    PROC* ctl = Program("controller", {});
    ASSERT_TRUE(Wait_for(ctl, "81 to 46 started HCONV:", START_MS));
    Say(ctl, "PUTVAL 1201 1 = 4");
    ASSERT_TRUE(Ask_until(ctl, "GETVAL 1201 1", "= 4", STEP_MS));
    folder = "fe";
    PROC* first = Program("front end", {"46.0.0.E"});
    ASSERT_TRUE(Wait_for(first, "Loaded final block", START_MS));
    Say(first, "LOGOFF");
    ASSERT_EQ(Wait_exit(first), 0);
    const std::string copy = Db_file_in(dir + "/fe");
    ASSERT_FALSE(copy.empty());
    ASSERT_EQ(std::system(("cp '" + copy + "' '" + dir + "/fe/SITE2.S81'").c_str()), 0);
    Say(ctl, "PUTVAL 1201 1 = 7");
    ASSERT_TRUE(Ask_until(ctl, "GETVAL 1201 1", "= 7", STEP_MS));

    dialogs = "ok,SITE2,ok,ok";
    PROC* fe = Program("front end with the wizard", {"46.0.0.E"}, "",
                       "@db,+500,F2,9,3,5,1,6,Enter,5,0,Enter,+6000,Menu4141");
    ASSERT_TRUE(Wait_for(fe, "Loaded final block", START_MS + STEP_MS));
    const size_t loaded = fe->text.size();
    // The log-in has come back to the front end: the controller goes down before the wizard.
    ASSERT_TRUE(Ask_until(fe, "GETB 4828 2", "GETB(4828,2) = 0", STEP_MS));
    kill(ctl->pid, SIGSTOP);
    const size_t stopped = ctl->text.size();
    ASSERT_TRUE(Wait_for(fe, "[Load Database] SITE2", START_MS, loaded));
    ASSERT_TRUE(Wait_for(fe, "] OK", STEP_MS, fe->text.find("[Load Database] SITE2", loaded)));
    // The wizard waits for the controller; the front end answers meanwhile.
    EXPECT_TRUE(Ask_until(fe, "GETVAL 1201 1", "= 7", STEP_MS));
    EXPECT_EQ(fe->text.find("Sending Staging block", loaded), std::string::npos);
    kill(ctl->pid, SIGCONT);
    EXPECT_TRUE(Wait_for(ctl, "DB Load request received from addr 100", STEP_MS, stopped));
    EXPECT_TRUE(Wait_for(fe, "Sending Staging block 1; len=528", STEP_MS, loaded));
    EXPECT_TRUE(Wait_for(ctl, "Staged next block ( 1); len=528", STEP_MS, stopped));
    EXPECT_TRUE(Wait_for(ctl, "Staged final block", START_MS, stopped));
    EXPECT_TRUE(Wait_for(ctl, "RESETTING \n", STEP_MS, stopped));
    EXPECT_TRUE(Wait_for(fe, "Loaded final block", START_MS, loaded));
    EXPECT_TRUE(Ask_until(ctl, "GETVAL 1201 1", "= 4", STEP_MS));
    EXPECT_TRUE(Ask_until(fe, "GETVAL 1201 1", "= 4", STEP_MS));
    std::ifstream staged(dir + "/ctl/latest.l81", std::ios::binary);
    std::string head(12, '\0');
    staged.read(head.data(), static_cast<std::streamsize>(head.size()));
    EXPECT_TRUE(staged.good());
}

// Load Files: a supervisor on the front end picks three files; they go to the controller one
// after the other (the last picked first, then the others in order), 5 s apart, each byte for
// byte under its own name, while the front end answers Session commands meanwhile.
TEST_F(Programs, LoadFilesSendsTheChosenFilesOneAfterAnother)
{
    PROC* relay = Relay();
    ASSERT_TRUE(Wait_for(relay, "ready in", START_MS));
    folder = "ctl";
    PROC* ctl = Program("controller", {});
    ASSERT_TRUE(Wait_for(ctl, "81 to 46 started HCONV:", START_MS));
    const std::string fe_dir = dir + "/fe/", ctl_dir = dir + "/ctl/";
    mkdir(fe_dir.c_str(), 0700);
    const char* names[] = {"first.edf", "second.edf", "third.edf"};
    for (int i = 0; i < 3; ++i)
        Write_all(fe_dir + names[i], std::string(300 + 700 * i, static_cast<char>('a' + i)) + "\r\n\x1a", 1700000000);
    folder = "fe";
    dialogs = "first.edf|second.edf|third.edf";
    PROC* fe = Program("front end", {"46.0.0.E"}, "", "@db,+500,F2,9,3,5,1,6,Enter,5,0,Enter,+1500,Menu4142");
    ASSERT_TRUE(Wait_for(fe, "multi files selected: ", START_MS + STEP_MS));
    const size_t picked = fe->text.find("multi files selected: ");
    EXPECT_NE(fe->text.find("third.edf\n", picked), std::string::npos);
    // The front end answers while the series runs.
    EXPECT_TRUE(Ask_until(fe, "GETB 4809", "GETB(4809) = 2", STEP_MS));
    size_t at = picked;
    for (const char* next : {"third.edf", "first.edf", "second.edf"}) {
        ASSERT_TRUE(Wait_for(fe, "Operation successful\n", 3 * STEP_MS, at)) << next;
        const size_t open = fe->text.find("attempting to open ", at);
        ASSERT_NE(open, std::string::npos) << next;
        EXPECT_EQ(fe->text.compare(fe->text.find('\n', open) - std::strlen(next), std::strlen(next), next), 0) << next;
        at = fe->text.find("Operation successful\n", at) + 1;
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Read_all(ctl_dir + names[i]), Read_all(fe_dir + names[i])) << names[i];
}


namespace {
// Every payload byte a qz817_vipclient printed after its reply line.
std::string Reply_bytes(const std::string& out)
{
    std::string bytes;
    const size_t at = out.find("VIP reply:");
    if (at == std::string::npos)
        return bytes;
    for (size_t i = out.find('\n', at) + 1; i + 1 < out.size();) {
        if (!std::isxdigit(static_cast<unsigned char>(out[i]))) {
            ++i;
            continue;
        }
        bytes += static_cast<char>(std::stoi(out.substr(i, 2), nullptr, 16));
        i += 2;
    }
    return bytes;
}
}  // namespace

// A VIP server switches a lighting zone on a controller that talks to it directly (with SIMVIP
// the controller opens no conversation with the relay, so no front end is linked): the zone's
// status changes in the controller's database and its record read back shows it.
TEST_F(Programs, VipCommandsChangeTheController)
{
    Write_ini("SIMVIP=1\n");
    PROC* ctl = Program("controller", {});
    ASSERT_TRUE(Wait_for(ctl, "Configured for VIP direct to 81 DDE", START_MS));
    ASSERT_TRUE(Wait_for(ctl, "Database Path"));
    // Zone 1 timed on (action 7) by level 3, account 4.
    PROC* v = Start("vipclient", VIPCLIENT_BIN, {"0", "32", "0", "0", "0", "1", "7", "3", "4"});
    EXPECT_EQ(Wait_exit(v, START_MS), 0);
    EXPECT_NE(v->text.find("sub-code=32 payload=15 "), std::string::npos) << v->text;
    EXPECT_TRUE(Ask_until(ctl, "GETB 4023 1", "GETB(4023,1) = 9", STEP_MS));
    v = Start("vipclient", VIPCLIENT_BIN, {"0", "29", "0", "0"});
    EXPECT_EQ(Wait_exit(v, START_MS), 0);
    EXPECT_NE(Reply_bytes(v->text).find("Timed On"), std::string::npos) << v->text;
    Say(ctl, "LOGOFF");
    EXPECT_EQ(Wait_exit(ctl), 0);
}

namespace {
// A unit-link message to a task of the controller (unit 0) from `unit` on `port`, with its
// command/return code.
std::vector<uint8_t> To_controller(uint16_t code, int unit, int port, uint16_t task, uint8_t command,
                                   const std::vector<uint8_t>& payload = {})
{
    std::vector<uint8_t> m = Message(code, unit, 0, port, payload);
    std::memcpy(m.data() + 6, &task, 2);
    m[11] = command;
    return m;
}

constexpr uint16_t DBIF_TASK = 200;
constexpr uint8_t CMD_WRITE_ANSWER = 0, CMD_WRITE_ONLY = 2;
}  // namespace

// Other programs of the user join the relay and speak for front-end addresses that no front end
// holds (unit 150 on the local port, unit 100 on port 2 beside the front end on port 1): one
// under a name of its own, which the relay carries nothing for, and two under front ends' names,
// which reach the controller.  A parameter write (a user code), a database clear, a restart, a
// remote file command and a VIP lighting command are each refused with a logged reason, and
// nothing changes: the code, the database, the file, the zone; the front end stays connected.
TEST_F(Programs, AProgramOfTheUserChangesNothingThroughTheRelay)
{
    PROC* relay = Relay();
    ASSERT_TRUE(Wait_for(relay, "ready in", START_MS));
    folder = "ctl";
    PROC* ctl = Program("controller", {});
    ASSERT_TRUE(Wait_for(ctl, "81 to 46 started HCONV:", START_MS));
    Write_all(dir + "/ctl/victim.txt", "keep me", 1700000000);
    folder = "fe";
    PROC* fe = Program("front end", {"46.0.0.E"});
    ASSERT_TRUE(Wait_for(fe, "Loaded final block", START_MS));
    const size_t loaded = fe->text.size();
    ASSERT_TRUE(Ask_until(ctl, "GETB 4806 2", "GETB(4806,2) = 20", STEP_MS));
    size_t from = ctl->text.size();
    Say(ctl, "GETB 4023 1");
    ASSERT_TRUE(Wait_for(ctl, "GETB(4023,1) = ", STEP_MS, from));
    const std::string zone = Value_after(ctl->text, "GETB(4023,1)", from);

    // syst_auth_codes(1) := 11111; the lighting zone 1 timed on (action 7) by level 3, account 4.
    const uint16_t auth_codes = 4826;
    std::vector<uint8_t> write_code = {4, 0, static_cast<uint8_t>(auth_codes), static_cast<uint8_t>(auth_codes >> 8),
                                       0, 0, 1, 0, 0, 0, 0, 0};
    const int32_t code = 11111;
    for (int i = 0; i < 4; ++i)
        write_code.push_back(static_cast<uint8_t>(code >> (8 * i)));
    const std::vector<uint8_t> lighting = {0, 0, 15, 0, 32, 0, 7, 0, 0, 0, 0, 1, 7, 3, 4};
    const std::string del = "FILECMD DEL victim.txt";
    struct Attack {
        uint16_t code;
        uint16_t task;
        uint8_t command;
        std::vector<uint8_t> payload;
        const char* refused;
    } attacks[] = {
        {828, DBIF_TASK, CMD_WRITE_ANSWER, write_code, "Refused a parameter write (828)"},
        {825, DBIF_TASK, CMD_WRITE_ANSWER, {}, "Refused a database clear (825)"},
        {830, DBIF_TASK, CMD_WRITE_ANSWER, {}, "Refused a restart (830)"},
        {826, OFFL_TASK, CMD_WRITE_ONLY, std::vector<uint8_t>(del.begin(), del.end() + 1),
         "Refused a remote command (826)"},
        {880, DBIF_TASK, CMD_WRITE_ANSWER, lighting, "Refused a VIP command (880)"},
    };
    setenv("QZ817_LINK_DIR", (dir + "/rdv").c_str(), 1);
    struct HOSTILE {
        const char* service;
        int unit, port;
        FAKE_FRONT_END peer;
    } hostiles[] = {{"Evil 1", 150, 0, {}}, {"Zuv 817", 150, 0, {}}, {"Zuv 818", 100, 2, {}}};
    for (HOSTILE& h : hostiles) {
        h.peer.inst = Link_initialize(FAKE_FRONT_END::Callback, &h.peer, LINK_DISPATCH_DIRECT);
        ASSERT_TRUE(Link_name_service(h.peer.inst, h.service, true));
        h.peer.out = Link_connect(h.peer.inst, "ZAR 46", "MsgTopic");
        ASSERT_NE(h.peer.out, 0u);
        for (const Attack& a : attacks) {
            const std::vector<uint8_t> m = To_controller(a.code, h.unit, h.port, a.task, a.command, a.payload);
            EXPECT_TRUE(Link_poke(h.peer.out, "Zuv 81 Item", m.data(), m.size(), LINK_CF_TEXT, LINK_TIMEOUT_ASYNC));
            Link_poll(0);
        }
    }
    // The relay carries nothing for a name of its own; the controller refuses the others.
    EXPECT_TRUE(Wait_for(relay, "refused a message of Evil 1: message 828 from unit 150 port 0: it is not one of "
                                "the programs' front ends"));
    for (const HOSTILE& h : {hostiles[1], hostiles[2]})
        for (const Attack& a : attacks) {
            const std::string line = std::string(a.refused) + " from unit " + std::to_string(h.unit) + " port " +
                                     std::to_string(h.port) + ": not a connected front end";
            EXPECT_TRUE(Wait_for(ctl, line, STEP_MS)) << line;
        }
    for (HOSTILE& h : hostiles) {
        Link_poll(0);
        Link_uninitialize(h.peer.inst);
    }
    unsetenv("QZ817_LINK_DIR");

    EXPECT_TRUE(Ask_until(ctl, "GETVAL 4826 1", "(4826,1) = 93516", STEP_MS));
    EXPECT_TRUE(Ask_until(ctl, "GETB 4023 1", "GETB(4023,1) = " + zone, STEP_MS));
    EXPECT_EQ(Read_all(dir + "/ctl/victim.txt"), "keep me");
    EXPECT_EQ(ctl->text.find("RESETTING"), std::string::npos);
    EXPECT_TRUE(Ask_until(ctl, "GETB 4806 2", "GETB(4806,2) = 20", STEP_MS));
    EXPECT_EQ(fe->text.find("Loaded final block", loaded), std::string::npos);
    EXPECT_EQ(waitpid(fe->pid, &fe->status, WNOHANG), 0);
}

// A program of the user takes a front end's address while the front end is closed.  One that
// leaves frees it at once; one that stays and falls silent holds it until it has said nothing for
// two keep-alive periods.  The front end started meanwhile is told that its address is held, asks
// again every keep-alive period and connects once the address is free.
TEST_F(Programs, AFrontEndGetsItsAddressBackFromAProgramThatLeftOrFellSilent)
{
    const std::string periods = "120,2,20,20";   // keep-alive every 2 s: free after 4 s of silence
    PROC* relay = Relay(periods);
    ASSERT_TRUE(Wait_for(relay, "ready in", START_MS));
    folder = "ctl";
    PROC* ctl = Program("controller", {}, periods);
    ASSERT_TRUE(Wait_for(ctl, "81 to 46 started HCONV:", START_MS));
    setenv("QZ817_LINK_DIR", (dir + "/rdv").c_str(), 1);
    // A keep-alive and a connect request (of another database version: the controller gives it
    // no connection) as unit 100 on port 1.
    const std::vector<uint8_t> keep_alive = Message(PEER_CONNECTED, 100, 0, 1);
    const std::vector<uint8_t> connect = Message(821, 100, 0, 1, {0xF6, 0xC9, 0x9A, 0x3B});
    const auto Squat = [&](const char* service, FAKE_FRONT_END* p) {
        p->inst = Link_initialize(FAKE_FRONT_END::Callback, p, LINK_DISPATCH_DIRECT);
        ASSERT_TRUE(Link_name_service(p->inst, service, true));
        p->out = Link_connect(p->inst, "ZAR 46", "MsgTopic");
        ASSERT_NE(p->out, 0u);
        for (const std::vector<uint8_t>* m : {&keep_alive, &connect})
            ASSERT_TRUE(Link_poke(p->out, "Zuv 81 Item", m->data(), m->size(), LINK_CF_TEXT, 2000));
        ASSERT_TRUE(Wait_for(relay, std::string(service) + " speaks for unit 100 port 1"));
    };
    FAKE_FRONT_END left, silent;
    Squat("Zuv 81", &left);
    Link_uninitialize(left.inst);
    ASSERT_TRUE(Wait_for(relay, "Zuv 81 left"));
    Squat("Zuv 817", &silent);
    Link_poll(0);

    folder = "fe";
    PROC* fe = Program("front end", {"46.0.0.E"}, periods);
    // The silent program goes on speaking until the front end has been told that the address is
    // held, and only then falls silent: a front end that takes longer to start than two keep-alive
    // periods (a loaded machine, the sanitizers) would otherwise find the address free already.
    const std::string held = "Error notice 103: unit 100 port 1 is held by another program";
    const long told_by = Now_ms() + START_MS;
    while (!Wait_for(fe, held, SQUAT_SPEAKS_MS) && Now_ms() < told_by)
        ASSERT_TRUE(Link_poke(silent.out, "Zuv 81 Item", keep_alive.data(), keep_alive.size(), LINK_CF_TEXT, 2000));
    EXPECT_TRUE(Wait_for(fe, held, 0));
    EXPECT_TRUE(Wait_for(fe, "Connecting to unit 0 again"));
    EXPECT_TRUE(Wait_for(relay, "Zuv 817 has sent nothing for "));
    EXPECT_TRUE(Wait_for(fe, "Loaded final block", START_MS));
    EXPECT_TRUE(Ask_until(ctl, "GETB 4806 2", "GETB(4806,2) = 20", STEP_MS));
    Link_uninitialize(silent.inst);
    unsetenv("QZ817_LINK_DIR");
}
