// Session commands for control tasks, test alarms, field nodes, files, unit-link requests and
// utilities, run through the interpreter as a user types them.
#include "alarm/alarmdef.h"
#include "control/refr/refr_task.h"
#include "control/common/task_states.h"
#include "db/changes/chg_uconn.h"
#include "db/dbget.h"
#include "db/dbinfo.h"
#include "host/host_console.h"
#include "host/host_msgbox.h"
#include "host/host_pump.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "Mmi/refresh.h"
#include "flash/textread.h"
#include "host/host_clock.h"
#include "system/nodemsg.h"
#include "tests/support/db_fixture.h"
#include "tests/support/tasks.h"
#include "win/sess_util.h"
#include "win/sess_window.h"
#include "win/session.h"
#include "win/startup.h"

#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
// The text is copied into a std::string, so a recorded box stays readable after the command that
// raised it has dropped its own buffer.
struct BOX {
    uint32_t flags;
    std::string text;
};
std::vector<BOX> boxes;

// Stands in for the real message box. It answers IDOK at once, so a command that shows a box runs
// on without a user, and the test finds the box in boxes afterwards. Window and caption are not
// kept.
int Record_box(HOST_WINDOW, uint32_t flags, const char*, const char* text)
{
    boxes.push_back({flags, text});
    return IDOK;
}

// A message as a task received it.
struct SENT {
    // The ID of the task whose body received the message, taken from the Capture instance. It is
    // kept apart from msg.destination, which carries what the sender wrote there.
    TASK_ID task;
    MSG_BUF msg;
    // Copies exactly msg.length bytes, so comparing the result with an expected vector checks the
    // length as well as the content.
    std::vector<uint8_t> Payload() const { return {msg.payload, msg.payload + msg.length}; }
};
std::vector<SENT> sent;

template <TASK_ID ID>
void Capture(MSG_BUF* m)
{
    // The message is copied before the release, because the buffer goes back to the kernel on the
    // next line and may then be used again.
    sent.push_back({ID, *m});
    Release_buffer(m, ID);
}

// Stand-in bodies of the HVAC and bool tasks: they move their start-up state on each INITIALIZE
// as the tasks do, and count the messages.
int32_t hvac_inits = 0, bool_inits = 0;
void Hvac_stand_in(MSG_BUF* m)
{
    if (m->kind == MSG_INITIALIZE) {
        ++hvac_inits;
        // The steps are fresh, timer created, running, stopped, running again. Starting from fresh
        // therefore takes two messages, and so does stopping from CTL_TIMER_CREATED: one to reach
        // running, one more to stop.
        HVAC_init_message_count = HVAC_init_message_count == CTL_FRESH ? CTL_TIMER_CREATED
                                  : HVAC_init_message_count == CTL_RUNNING ? CTL_STOPPED
                                                                           : CTL_RUNNING;
    }
    Release_buffer(m, HVAC_ID);
}
void Bool_stand_in(MSG_BUF* m)
{
    if (m->kind == MSG_INITIALIZE) {
        ++bool_inits;
        bool_init_message_count = bool_init_message_count == CTL_RUNNING ? CTL_STOPPED : CTL_RUNNING;
    }
    Release_buffer(m, BOOL_ID);
}

class SessCommands : public QzDbTest {
protected:
    void SetUp() override
    {
        QzDbTest::SetUp();
        boxes.clear();
        sent.clear();
        hvac_inits = bool_inits = 0;
        Host_set_message_box(Record_box);
        Install_task(ALRM_ID, Capture<ALRM_ID>);
        Install_task(DBIF_ID, Capture<DBIF_ID>);
        Install_task(OFFL_ID, Capture<OFFL_ID>);
        Install_task(R232_ID, Capture<R232_ID>);
        Install_task(ETHR_ID, Capture<ETHR_ID>);
        Install_task(REFR_ID, Refr_task);
        Install_task(HVAC_ID, Hvac_stand_in);
        Install_task(BOOL_ID, Bool_stand_in);
        Task_system_init();
        // Start-up messages are worked off here and then dropped from sent, so that a test counts
        // just what its own commands send.
        Run_all_pending_tasks();
        sent.clear();
        // mkdtemp writes the chosen name over the X characters, so the template has to be a
        // writable array and not a pointer to a literal.
        char tmpl[] = "/tmp/qz_sess_cmd_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override
    {
        // The recorder is taken out and waiting host messages are cleared before the base class
        // tears down, so nothing from this test is left for the next one.
        Host_set_message_box(nullptr);
        Host_clear_messages();
        std::system(("rm -rf " + dir).c_str());
        QzDbTest::TearDown();
    }
    // Runs a script as typed, with commands separated by semicolons. The interpreter takes a
    // writable, zero-terminated char buffer, hence the copy. Pending tasks run before the return,
    // so the messages a command posted are already in sent when the test looks. The result is the
    // interpreter's: false when a command failed and ended the script.
    static bool Run(const std::string& script)
    {
        std::vector<char> text(script.begin(), script.end());
        text.push_back('\0');
        const bool ok = Run_session_script(hwnd_main, text.data());
        Run_all_pending_tasks();
        return ok;
    }
    // The controller's front end 46.3.7.E: unit 7 at port 1, own address 103.
    static void Front_end()
    {
        // The parser takes a writable char pointer, so the command line is a local array. Its
        // effect lies in global unit variables and is not undone within a test, which is why
        // tables mixing both products list the unit 81 rows first.
        char line[] = "46.3.7.E";
        Parse_unit_command_line(line);
    }
    // Writes the text in binary mode, so CR LF pairs and a last line without an ending reach the
    // reader byte for byte. Returns the full path for use in a command.
    std::string File(const char* name, const std::string& text)
    {
        const std::string path = dir + "/" + name;
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        return path;
    }
    // The scratch directory of the running test, made in SetUp and removed with its contents in
    // TearDown.
    std::string dir;
};

// Takes ints and narrows them itself, so that a table row can mix character literals and numbers
// such as 0xFF without narrowing errors in the braces.
std::vector<uint8_t> Bytes(std::initializer_list<int> b)
{
    std::vector<uint8_t> v;
    for (int x : b)
        v.push_back(static_cast<uint8_t>(x));
    return v;
}

// Lays 16-bit words out in the machine's own byte order: on a little-endian machine 4900, which is
// 0x1324, becomes the bytes 0x24 0x13.
std::vector<uint8_t> Words(std::initializer_list<uint16_t> w)
{
    std::vector<uint8_t> v(w.size() * 2);
    std::memcpy(v.data(), std::data(w), v.size());
    return v;
}
}

TEST_F(SessCommands, TaskCommandsSendWhatTheStartUpStateNeeds)
{
    struct Step {
        const char* command;
        uint8_t refr_state;
    };
    // REFR: 0 -> 1 -> 2 with two messages, none while running, one to stop, one to restart.
    const Step steps[] = {
        {"STOPR", REFR_FRESH},   {"STARTR", REFR_RUNNING}, {"STARTR", REFR_RUNNING},
        {"STOPR", REFR_STOPPED}, {"STOPR", REFR_STOPPED},  {"STARTR", REFR_RUNNING},
    };
    // The rows share one REFR task, so their order matters: each starts from the state the row
    // before it left. The second STARTR and the second STOPR find the wanted state already reached
    // and must leave it alone.
    for (const Step& s : steps) {
        EXPECT_TRUE(Run(s.command)) << s.command;
        EXPECT_EQ(init_message_count, s.refr_state) << s.command;
    }

    // Counted by the stand-in bodies: bool needs one message from state 0, HVAC two from
    // state 1 to stop; a stop before the first start sends nothing.
    EXPECT_TRUE(Run("STOPB"));
    EXPECT_EQ(bool_inits, 0);
    EXPECT_TRUE(Run("STARTB"));
    EXPECT_EQ(bool_inits, 1);
    EXPECT_EQ(bool_init_message_count, CTL_RUNNING);
    // The task is running here, so the stop and the start need one message each and the count goes
    // from 1 to 3.
    EXPECT_TRUE(Run("STOPB;STARTB"));
    EXPECT_EQ(bool_inits, 3);
    // Puts the HVAC task half way through its start. STOPH then needs two messages:
    // CTL_TIMER_CREATED to CTL_RUNNING, then CTL_RUNNING to CTL_STOPPED.
    HVAC_init_message_count = CTL_TIMER_CREATED;
    EXPECT_TRUE(Run("STOPH"));
    EXPECT_EQ(hvac_inits, 2);
    EXPECT_EQ(HVAC_init_message_count, CTL_STOPPED);
    // A task whose body is not in the table still gets its messages, which come back.
    EXPECT_TRUE(Run("STARTL;STOPL"));
    // A count of 0 shows that the buffers sent by STARTL and STOPL were returned and not left with
    // a task that has no body.
    EXPECT_EQ(os_buffers_out, 0);
    EXPECT_TRUE(boxes.empty());
    // The menus and the web request issue them without arguments.
    EXPECT_TRUE(Session_command("STOPR", nullptr));
    // Run is bypassed here, and no Run_all_pending_tasks follows, so the REFR task must have
    // reached its new state by the time Session_command returns.
    EXPECT_EQ(init_message_count, REFR_STOPPED);
}

TEST_F(SessCommands, FastAlgoSetsEveryPassToOneSecond)
{
    EXPECT_TRUE(Run("FASTALGO"));
    EXPECT_EQ(Console(), "All control algos set to one second operation!\n");
    // The printed line alone would not prove the change, so the six parameters are read back from
    // the database.
    for (int32_t pnum : {4921, 4922, 4923, 4924, 4925, 4926})
        EXPECT_EQ(Db_getval(pnum), 1) << pnum;
}

TEST_F(SessCommands, NodeAlarmMessages)
{
    struct Case {
        const char* command;
        uint16_t code;
        uint16_t source;
        std::vector<uint8_t> payload;
    };
    // ALARM59 and ALARMRTC name the node by address, which becomes the message source; the other
    // rows use source 213 and put the node index in the code or the payload. Wide numbers go high
    // byte first: 300 is 1, 44, then 513 is 2, 1, and -2 is 0xFF, 0xFE. ALARMCR keeps just the low
    // byte of its second argument, so 260 arrives as 4.
    const Case cases[] = {
        {"ALARMQZ2 5 300 1", 0, 213, Bytes({26, 1, 5, 1, 44, 0})},
        {"ALARM59 100 3 1", 100, 3, Bytes({2, 1, 100, 0, 0, 0})},
        {"ALARMJTC 7 8 9", 7, 213, Bytes({19, 7, 8, 9, 0, 0})},
        {"ALARMB 4 5", 4, 213, Bytes({16, 4, 5, 0, 0, 0})},
        {"ALARMDM 1 2 3 4 5 6 7", 1, 213, Bytes({20, 1, 2, 3, 4, 5, 6, 7})},
        {"ALARMDC 2 3", 2, 213, Bytes({22, 2, 3, 0, 0, 0})},
        {"ALARMRTC 9 513 1 -2", 100, 9, Bytes({15, 2, 1, 1, 0xFF, 0xFE})},
        {"ALARMCT 3 4", 3, 213, Bytes({21, 3, 4, 0, 0, 0})},
        {"ALARMCR 3 260", 3, 213, Bytes({25, 3, 4, 0, 0, 0})},
    };
    for (const Case& c : cases) {
        sent.clear();
        EXPECT_TRUE(Run(c.command)) << c.command;
        // An ASSERT, because the lines below index sent[0] and must not run when nothing was
        // captured.
        ASSERT_EQ(sent.size(), 1u) << c.command;
        const MSG_BUF& m = sent[0].msg;
        EXPECT_EQ(sent[0].task, ALRM_ID);
        EXPECT_EQ(m.kind, MSG_ALARM);
        EXPECT_EQ(m.code, c.code) << c.command;
        EXPECT_EQ(m.source, c.source) << c.command;
        EXPECT_EQ(m.destination, ALRM_ID);
        // Tag, flags and command are the same for all node alarm commands in the table, so they
        // are checked against constants and have no column.
        EXPECT_EQ(m.tag, 66);
        EXPECT_EQ(m.flags, 3);
        EXPECT_EQ(m.command, 2);
        EXPECT_EQ(sent[0].Payload(), c.payload) << c.command;
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SessCommands, AlarmCommandsWithBadArgumentsShowTheirUsageAndGoOn)
{
    struct Case {
        const char* command;
        const char* usage;
    };
    // The rows cover a fault code below and above the accepted range, a number too large for 32
    // bits, a missing argument, a word in place of a number, a fraction where a whole number is
    // wanted, and a missing count.
    const Case cases[] = {
        {"ALARM59 99 3 1", "ALARM59 fcode address status"},
        {"ALARM59 119 3 1", "ALARM59 fcode address status"},
        {"ALARMQZ2 5 99999999999 1", "ALARMQZ2 bpidx num status"},
        {"ALARMB 4", "ALARMB bpidx flags"},
        {"ALARMDM 1 2 3 x 5 6 7", "ALARMDM bpidx flags snsr casehi/lo producthi/lo "},
        {"ALARM 1 2 3 4 2.5", "ALARM alm_index dim1 dim2 dim3 val"},
        {"ALARMFILLS 1 2 3 4", "ALARMFILLS alm_index dim1 dim2 dim3 count"},
    };
    for (const Case& c : cases) {
        boxes.clear();
        sent.clear();
        // A wrongly typed alarm command shows its usage but does not count as failed: Run returns
        // true and the VARS behind it still runs, which the search for unit_type confirms. The
        // field node commands behave the other way and stop the script.
        EXPECT_TRUE(Run(std::string(c.command) + ";VARS")) << c.command;
        ASSERT_EQ(boxes.size(), 1u) << c.command;
        EXPECT_EQ(boxes[0].text, c.usage);
        // Masked to the icon bits, so the check does not depend on the buttons the box offers.
        EXPECT_EQ(boxes[0].flags & MB_ICON_MASK, MB_ICONSTOP);
        EXPECT_TRUE(sent.empty()) << c.command;
        EXPECT_NE(Console().find("unit_type"), std::string::npos) << c.command;
    }
}

TEST_F(SessCommands, AlarmFillPostsSetAndClearInTurn)
{
    EXPECT_TRUE(Run("ALARMFILLS " + std::to_string(Alarm_def_number(ALARM_DEF_TEST)) + " 1 0 0 3"));
    // A count of 3 gives six messages, a set and a clear for each round, so the status in
    // payload[1] reads 1, 0, 1, 0, 1, 0.
    ASSERT_EQ(sent.size(), 6u);
    for (size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].task, ALRM_ID);
        EXPECT_EQ(sent[i].msg.payload[1], i % 2 == 0 ? 1 : 0) << i;
        EXPECT_EQ(sent[i].msg.payload[2], Alarm_def_number(ALARM_DEF_TEST));
    }
    sent.clear();
    // A count of zero or below is accepted as a command that has nothing to do: the script
    // succeeds and no message is posted.
    EXPECT_TRUE(Run("ALARMFILLS 72 1 0 0 0;ALARMFILLS 72 1 0 0 -5"));
    EXPECT_TRUE(sent.empty());
}

TEST_F(SessCommands, FieldNodeReadsAndWrites)
{
    Front_end();
    struct Case {
        const char* command;
        uint16_t code;
        uint8_t command_code;
        std::vector<uint8_t> payload;   // empty: compared with an Append_octl item below
    };
    // A parameter index too large for one byte is sent as 254 followed by the remainder, so 300
    // becomes 254, 46. The last row shows that a comma separates arguments just as a space does.
    // The code tells the node type: 255 for READ59X, 254 for READRTC.
    const Case cases[] = {
        {"READ59X 5 19,20,21", 255, 20, Bytes({19, 20, 21})},
        {"READRTC 5 300", 254, 20, Bytes({254, 46})},
        {"READ59X 5,19", 255, 20, Bytes({19})},
    };
    for (const Case& c : cases) {
        sent.clear();
        EXPECT_TRUE(Run(c.command)) << c.command;
        ASSERT_EQ(sent.size(), 1u) << c.command;
        const MSG_BUF& m = sent[0].msg;
        EXPECT_EQ(m.code, c.code) << c.command;
        EXPECT_EQ(m.command, c.command_code) << c.command;
        // Addresses carry the unit in the high byte and the node or task in the low byte. The
        // destination is node 5 behind controller 7, or 1797; the source is the front end's own
        // address 103 with 200 below it.
        EXPECT_EQ(m.destination, 7 << 8 | 5);
        EXPECT_EQ(m.source, 103 << 8 | 200);
        EXPECT_EQ(m.tag, 1);
        EXPECT_EQ(sent[0].Payload(), c.payload) << c.command;
    }

    // 2.5 goes as a float: the item Append_octl builds for a float.
    sent.clear();
    EXPECT_TRUE(Run("WRITE59X 5 19 = 2.5"));
    ASSERT_EQ(sent.size(), 1u);
    uint8_t item[OCTL_PAYLOAD_MAX] = {};
    const float value = 2.5f;
    // The expected bytes come from Append_octl itself, so this checks the type, index and value
    // the command hands over, and not how an item is encoded.
    const int32_t len = Append_octl(OV_FLOAT, item, 0, 4, 19, &value);
    ASSERT_GT(len, 0);
    EXPECT_EQ(sent[0].Payload(), std::vector<uint8_t>(item, item + len));
    EXPECT_EQ(sent[0].msg.code, 255);
    // A write differs from the reads above in command and tag: 0 and 0 here, 20 and 1 there.
    EXPECT_EQ(sent[0].msg.command, 0);
    EXPECT_EQ(sent[0].msg.tag, 0);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SessCommands, FieldNodeRefusals)
{
    Front_end();
    struct Case {
        const char* command;
        const char* box;
    };
    // 4294967315 is 2^32 + 19 and would pass as the valid parameter 19 if it wrapped to 32 bits;
    // the box must quote it whole. The %s%n rows must appear in the box letter by letter, which
    // shows that the argument is not used as a format. 1e400 is beyond the range of a double.
    const Case cases[] = {
        {"READ59X 5 1", "Invalid 59X parameter:  1"},
        {"READ59X 100 1", "Invalid 59X address:  100"},
        {"READ59X 0 19", "Invalid 59X address:  0"},
        {"READ59X 5", "Syntax:  READ59X  addr  param1  [ param2 .. param22 ]"},
        {"READRTC x 5", "Syntax:  READRTC  addr  param1  [ param2 .. param22 ]"},
        {"READ59X 5 19 4294967315", "Invalid 59X parameter:  4294967315"},
        {"READ59X 5 19 %s%n", "Invalid 59X parameter:  %s%n"},
        {"WRITE59X 5 19 2.5", "Syntax:  WRITE59X  address  param_num  =  value\n"},
        {"WRITE59X 5 19 =", "Syntax:  WRITE59X  address  param_num  =  value\n"},
        {"WRITERTC 500 19 = 1", "Invalid RTC address:  500"},
        {"WRITE59X 5 1 = 1", "Invalid 59X parameter:  1"},
        {"WRITE59X 5 19 = 1e400", "Invalid value:  1e400"},
        {"WRITE59X 5 19 = %n", "Invalid value:  %n"},
    };
    for (const Case& c : cases) {
        boxes.clear();
        sent.clear();
        // A refused command fails and ends the script, so the VARS after it prints nothing and the
        // console stays empty.
        EXPECT_FALSE(Run(std::string(c.command) + ";VARS")) << c.command;
        ASSERT_EQ(boxes.size(), 1u) << c.command;
        EXPECT_EQ(boxes[0].text, c.box);
        EXPECT_TRUE(sent.empty()) << c.command;
        EXPECT_EQ(Console(), "") << c.command;
    }
}

// The request a link command line builds (the commands send it once the unit link serves it).
LINK_BUILD Build(const std::string& line, LINK_REQUEST* request)
{
    std::string text = line;
    auto reader = std::make_unique<TEXT_READER>();
    // The reader works on text in memory here, with -1 in place of a file descriptor. The string
    // text is a local that lives until the return, as the reader may still point into it.
    Text_reader_init(reader.get(), -1, text.c_str());
    Text_read_line(reader.get());
    std::string word = Text_next_token(reader.get());
    // Just the command word is put in upper case; the arguments keep their case, so words such as
    // thru have to be recognised in any case further on. The cast to unsigned char is needed
    // because toupper is undefined for negative values.
    for (char& c : word)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The reader stands just behind the command word, and Sess_link_request takes the arguments
    // from there.
    return Sess_link_request(word.c_str(), reader.get(), request);
}

TEST_F(SessCommands, UnitLinkRequests)
{
    struct Case {
        int32_t unit;   // 81 or 46 (46.3.7.E)
        const char* command;
        uint16_t code;
        uint16_t destination;
        uint16_t source;
        uint8_t command_code;
        std::vector<uint8_t> payload;
    };
    // THRU travels as the word 99 between two parameter numbers, which is unambiguous because real
    // numbers start at 1000: 4900 THRU 4999 becomes 4900, 99, 4999. The word 817 after SAVEPARAMS
    // and LOADPARAMS is not part of the payload. READ81 with two numbers takes the first as the
    // unit, so it goes to 3, and with one it goes to controller 7. The texts for RUN81 and FILECMD
    // include their closing zero.
    const Case cases[] = {
        {81, "SAVEPARAMS 4900 THRU 4999", 902, 200, 201, 0, Words({4900, 99, 4999})},
        {81, "saveparams 4900 thru 4999 Thru 5000", 902, 200, 201, 0, Words({4900, 99, 4999, 99, 5000})},
        {81, "LOADPARAMS", 903, 200, 201, 0, {}},
        {46, "SAVEPARAMS 817 4900", 902, 7 << 8 | 200, 103 << 8 | 201, 0, Words({4900})},
        {46, "RUN81 FILECMD DIR *.edf", 826, 7 << 8 | 214, 103 << 8 | 200, 2,
         Bytes({'F', 'I', 'L', 'E', 'C', 'M', 'D', ' ', 'D', 'I', 'R', ' ', '*', '.', 'e', 'd', 'f', 0})},
        {46, "FILECMD dir", 863, 103 << 8 | 200, 103 << 8 | 200, 1, Bytes({13, 0, 0, 0, 0})},
        {46, "FILECMD rename a.txt b", 863, 103 << 8 | 200, 103 << 8 | 200, 0,
         Bytes({21, 0, 0, 0, 'a', '.', 't', 'x', 't', 0, 'b', 0})},
        {46, "LOADPARAMS 817", 903, 7 << 8 | 200, 103 << 8 | 201, 0, {}},
        {46, "READ81 3 4900", 831, 3 << 8 | 200, 103 << 8 | 200, 2, Words({4900})},
        {46, "READ81 4900", 831, 7 << 8 | 200, 103 << 8 | 200, 2, Words({4900})},
    };
    for (const Case& c : cases) {
        if (c.unit == 46)
            Front_end();
        LINK_REQUEST r{};
        ASSERT_EQ(Build(c.command, &r), LB_SEND) << c.command;
        EXPECT_EQ(r.code, c.code) << c.command;
        EXPECT_EQ(r.destination, c.destination) << c.command;
        EXPECT_EQ(r.source, c.source) << c.command;
        EXPECT_EQ(r.command, c.command_code) << c.command;
        EXPECT_EQ(std::vector<uint8_t>(r.payload, r.payload + r.length), c.payload) << c.command;
        // FILECMD does not wait for a buffer; the others do.
        EXPECT_EQ(r.wait, c.code != 863) << c.command;
    }
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Console(), "");
}

// RESET81 asks the controller to restart through the MMI's reset request: the reason 12 on
// every unit, the front end's notice for 2 s, then 830 to the controller's DBIF (the own DBIF on
// the controller).  RUN81 goes to the controller's OFFL.
TEST_F(SessCommands, ResetAndRemoteCommandsReachTheController)
{
    struct Case {
        int32_t unit;
        const char* command;
        uint16_t destination;
        std::vector<uint8_t> payload;
        uint32_t notice_ms;
    };
    // The restart letter is passed on just in upper case: A arrives as one byte, while a lower
    // case a gives an empty payload and the restart is still requested.
    const Case cases[] = {
        {81, "RESET81 A", 200, Bytes({'A'}), 0},
        {81, "RESET81 a", 200, {}, 0},
        {46, "RESET81 B", 7 << 8 | 200, Bytes({'B'}), 2000},
    };
    for (const Case& c : cases) {
        if (c.unit == 46)
            Front_end();
        sent.clear();
        *kp.rese_last_reset_cause = 0;
        const uint32_t start = Host_tick_ms();
        EXPECT_TRUE(Run(c.command)) << c.command;
        // The comparison is exact, so it relies on a host clock that moves by the waits asked for
        // and not by the time the test itself takes.
        EXPECT_EQ(Host_tick_ms() - start, c.notice_ms) << c.command;
        EXPECT_EQ(*kp.rese_last_reset_cause, 12) << c.command;
        // Other messages may have been captured along with the request, so it is looked up by its
        // code and not taken from a fixed place.
        auto it = std::find_if(sent.begin(), sent.end(), [&](const SENT& m) { return m.msg.code == 830; });
        ASSERT_NE(it, sent.end()) << c.command;
        EXPECT_EQ(it->msg.destination, c.destination) << c.command;
        EXPECT_EQ(it->msg.command, 2) << c.command;
        EXPECT_EQ(it->Payload(), c.payload) << c.command;
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SessCommands, UnitLinkRefusals)
{
    const std::string save_syntax =
        "Syntax:  SAVEPARAMS  [817]  param_num(s)..\n"
        "        - parameter numbers must be between 1000 and 9999\n"
        "        - \"xxxx THRU yyyy\" sub-series requests are allowed\n"
        "        - non-existent pnums are ignored\n"
        "        - saves parameter(s) from DB to file params.p81\n"
        "        Example:  SAVEPARAMS  9000  THRU  9156\n";
    struct Case {
        int32_t unit;
        std::string command;
        std::string box;       // "" when printed instead
        const char* printed;
    };
    // RUN81 alone and with HELP in any case print the help; 527 characters still go.
    EXPECT_TRUE(Run("RUN81;run81 hElP"));
    const std::string help = Console();
    // rfind with position 0 can match at the start alone, so a result of 0 means that the text
    // begins with the given words. The next check joins the end of one help text to the start of
    // another, which proves that both commands printed it.
    EXPECT_EQ(help.rfind("RUN81 command [args..]  (run a command on the 817)\n\nAllowable", 0), 0u);
    EXPECT_NE(help.find("(get hist pages 598-600,2001-2009)\n\nRUN81 command"), std::string::npos);
    EXPECT_TRUE(sent.empty());

    // 4294972196 is 2^32 + 4900 and must not wrap to the valid 4900. A text of 528 characters is
    // one too many, as the closing zero needs a place in the 528 bytes as well.
    const Case cases[] = {
        {81, "SAVEPARAMS THRU 4999", save_syntax, ""},
        {81, "SAVEPARAMS 4900 THRU", save_syntax, ""},
        {81, "SAVEPARAMS 999", save_syntax, ""},
        {81, "SAVEPARAMS 4900 THRU THRU 5000", save_syntax, ""},
        {81, "SAVEPARAMS", save_syntax, ""},
        {81, "SAVEPARAMS 4294972196", save_syntax, ""},
        {81, "RUN81 " + std::string(528, 'r'), "Error:  RUN81 command + args exceeds max of 528 chars", ""},
        // The controller's own OFFL takes no remote command: only a front end sends one.
        {81, "RUN81 TEST", "RUN81 may only be run from the ZAR 46\n", ""},
        {81, "RUN81 FILECMD DIR", "RUN81 may only be run from the ZAR 46\n", ""},
        {81, "LOADPARAMS 817 x",
         "Syntax:  LOADPARAMS  [817]\n        (load parameter(s) to DB from file params.p81)\n", ""},
        {46, "READ81 3", "", ""},
        {46, "READ81 -3 4900", "", ""},
        {46, "FILECMD", "", "ERRO missing command\n"},
        {46, "FILECMD MOVE a", "", "Invalid command format."},
        {46, "FILECMD RENAME a.txt", "", "ERROR filename missing\n"},
        {46, "FILECMD READ", "", "ERROR filename missing\n"},
        {46, "FILECMD READ " + std::string(261, 'f'), "", "filepath exceeds limit of 260\n"},
    };
    for (const Case& c : cases) {
        // Entered once, at the first unit 46 row, since Front_end changes unit_type for the rest
        // of the test.
        if (c.unit == 46 && unit_type != UNIT_TYPE_FRONT_END) {
            Front_end();
            // On a front end the longest RUN81 text still goes.
            LINK_REQUEST longest{};
            EXPECT_EQ(Build("RUN81 " + std::string(527, 'r'), &longest), LB_SEND);
            // 527 characters and the closing zero fill the limit of 528 exactly.
            EXPECT_EQ(longest.length, 528);
        }
        boxes.clear();
        sent.clear();
        EXPECT_FALSE(Run(c.command)) << c.command;
        EXPECT_TRUE(sent.empty()) << c.command;
        // The two columns select one of three checks. A box text must match in full; a printed
        // text means that no box may appear; with both empty a box must appear, but its wording is
        // left open.
        if (!c.box.empty() || c.printed[0] == '\0') {
            ASSERT_EQ(boxes.size(), 1u) << c.command;
            if (!c.box.empty()) {
                EXPECT_EQ(boxes[0].text, c.box) << c.command;
            }
        } else {
            EXPECT_TRUE(boxes.empty()) << c.command;
        }
        EXPECT_EQ(Console(), c.printed) << c.command;
    }
}

TEST_F(SessCommands, TimesAndVariables)
{
    EXPECT_TRUE(Run("GETTIME 0"));
    // Each comparison expects the output of the latest command alone, so Console() hands out what
    // was printed since it was last read.
    EXPECT_EQ(Console(),
              "Seconds since 1970  : 0\n"
              "mm/dd/ccyy hh:mm:sec: 01/01/1970 00:00:00\n"
              "Day of Week         : Thu (4)\n"
              "Within fallback hour: NO\n");
    // February 30 passes as input because its fields are in range, but no such day exists: the
    // command succeeds with 0 seconds and a blanked weekday.
    EXPECT_TRUE(Run("GETSECONDS 2 30 2011 0 0 0"));
    EXPECT_EQ(Console(),
              "Seconds since 1970  : 0\n"
              "mm/dd/ccyy hh:mm:sec: 02/30/2011 00:00:00\n"
              "Day of Week         : *** (0)\n");
    EXPECT_TRUE(Run("GETSECONDS 12 9 2026 13 5 7"));
    const std::string dec9 = Console();
    EXPECT_NE(dec9.find("12/09/2026 13:05:07\nDay of Week         : Wed (3)\n"), std::string::npos);
    // Beyond 2099: an error line and the zero record.
    EXPECT_TRUE(Run("GETTIME 4200000000"));
    EXPECT_EQ(Console().rfind("ERROR:\nSeconds since 1970  : 0\nmm/dd/ccyy hh:mm:sec: 00/00/0000", 0), 0u);

    Front_end();
    EXPECT_TRUE(Run("VARS"));
    EXPECT_EQ(Console(),
              "unit_type          = 46\n"
              "this_uconn         = 0\n"
              "this_unit_addr     = 103\n"
              "this_81_addr       = 7\n"
              "this_81_connport   = 1\n");
    // A count that is no number, or a negative one, is taken as 1 run. The first result must open
    // the output, and the newline in the second search makes it find a later line and not the
    // first again.
    EXPECT_TRUE(Run("TIMEIT abc;TIMEIT -4;TIMEIT 1000"));
    const std::string timed = Console();
    EXPECT_EQ(timed.rfind("Milliseconds for 1 runs: ", 0), 0u);
    EXPECT_NE(timed.find("\nMilliseconds for 1 runs: "), std::string::npos);
    EXPECT_NE(timed.find("\nMilliseconds for 1000 runs: "), std::string::npos);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SessCommands, TimeRefusals)
{
    const char* gettime = "Syntax:  GETTIME  [seconds-since-1970]\n   (if seconds not requested, uses current time)";
    const char* getseconds = "Syntax:  GETSECONDS  month  day  year(CCYY)  hour  minute  second\n"
                             "   (if date/time is not specified, uses current time)";
    struct Case {
        const char* command;
        const char* box;
    };
    // 4294967296 is 2^32, one more than an unsigned 32-bit value holds, and would wrap to the
    // valid 0. Likewise month 258 would become 2 if it were cut to a byte.
    const Case cases[] = {
        {"GETTIME 12x", gettime},
        {"GETTIME 0 1", gettime},
        {"GETTIME 4294967296", gettime},
        {"GETTIME -1", gettime},
        {"GETTIME %s%s%n", gettime},
        {"GETSECONDS 2 30 11 0 0 0", getseconds},            // century 0
        {"GETSECONDS 2 30 2011 0 0", getseconds},            // a field missing
        {"GETSECONDS 258 1 2011 0 0 0", getseconds},         // a month no byte holds
        {"GETSECONDS 1 1 2011 0 0 99999999999", getseconds},
    };
    for (const Case& c : cases) {
        boxes.clear();
        EXPECT_FALSE(Run(c.command)) << c.command;
        ASSERT_EQ(boxes.size(), 1u) << c.command;
        EXPECT_EQ(boxes[0].text, c.box) << c.command;
        EXPECT_EQ(Console(), "") << c.command;
    }
}

TEST_F(SessCommands, FilesAndImport)
{
    // The three lines end in CR LF, in LF and in nothing, and each has to be counted, the
    // unfinished last one too.
    const std::string three = File("three.txt", "one\r\ntwo\nthree");
    EXPECT_TRUE(Run("TESTFILE " + three));
    EXPECT_EQ(Console(), "Number of lines in " + three + ": 3\n");

    const std::string script = File("script.txt", "VARS\r\n\r\n   \nXYZ 1\nHELP\n");
    // Blank lines in the file are passed over. XYZ fails the import, so neither the HELP below it
    // in the file nor the HELP after the semicolon may run; the missing SESSION COMMANDS heading
    // shows that.
    EXPECT_FALSE(Run("IMPORT " + script + ";HELP"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Unknown command: XYZ");
    const std::string out = Console();
    EXPECT_EQ(out.rfind("unit_type          = 81\n", 0), 0u);
    EXPECT_EQ(out.find("SESSION COMMANDS"), std::string::npos);

    // A line too long to read ends the file and fails the import (and the script after it); the
    // lines before it have run.
    const std::string overlong = File("overlong.txt", "VARS\nVARS " + std::string(TEXT_LINE_MAX, 'x') + "\nHELP\n");
    boxes.clear();
    EXPECT_FALSE(Run("IMPORT " + overlong + ";HELP"));
    const std::string cut = Console();
    EXPECT_EQ(cut.rfind("unit_type          = 81\n", 0), 0u);
    EXPECT_NE(cut.find("ERROR: Input Line is too long\n"), std::string::npos);
    EXPECT_EQ(cut.find("SESSION COMMANDS"), std::string::npos);
    EXPECT_TRUE(boxes.empty());

    // A file that imports itself stops at the nesting limit instead of running out of stack.
    const std::string self = dir + "/self.txt";
    File("self.txt", "IMPORT " + self + "\n");
    boxes.clear();
    // The limit is reported once: the failure passes up through the open imports without a further
    // box at each level.
    EXPECT_FALSE(Run("IMPORT " + self));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "IMPORT files nested more than " + std::to_string(IMPORT_DEPTH_MAX) +
                                 " deep: " + self);

    struct Case {
        std::string command;
        std::string box;
    };
    // The names with percent signs must come back unchanged in the box, so a file name is not used
    // as a format either.
    const Case cases[] = {
        {"TESTFILE", "Cannot open source file: (none)"},
        {"TESTFILE " + dir + "/none.txt", "Cannot open source file: " + dir + "/none.txt"},
        {"TESTFILE %s%n%s", "Cannot open source file: %s%n%s"},
        {"IMPORT", "No file name specified for IMPORT"},
        {"IMPORT a b", "Extra text after IMPORT filename"},
        {"IMPORT " + dir + "/none.txt", "Cannot open IMPORT file " + dir + "/none.txt"},
        {"EXEC", "Syntax:  EXEC  filepath  [arg(s)]"},
    };
    for (const Case& c : cases) {
        boxes.clear();
        EXPECT_FALSE(Run(c.command)) << c.command;
        ASSERT_EQ(boxes.size(), 1u) << c.command;
        EXPECT_EQ(boxes[0].text, c.box) << c.command;
    }
    // A name longer than any path is not opened; the box shows what fits.
    boxes.clear();
    EXPECT_FALSE(Run("TESTFILE " + std::string(5000, 'n')));
    ASSERT_EQ(boxes.size(), 1u);
    // Just the beginning is compared, because the box cuts a name of 5000 characters to what it
    // can hold.
    EXPECT_EQ(boxes[0].text.rfind("Cannot open source file: nnnn", 0), 0u);
}

TEST_F(SessCommands, ExecTakesItsArgumentsAsAList)
{
    std::string line = "EXEC " + dir + "/prog";
    for (int i = 0; i < 51; ++i)
        line += " a";
    // With 51 arguments the list passes its limit of 50, so the command is refused before a
    // program is started, and the message repeats the whole line.
    EXPECT_FALSE(Run(line));
    const std::string out = Console();
    EXPECT_EQ(out, "ERROR attempting \"" + line + "\":\n  Arg list exceeds 50 elements\n");
    // A program that cannot start fails the command; the reason is printed by the spawn.  A
    // shell's syntax is no program name.
    EXPECT_FALSE(Run("EXEC true&&false"));
    EXPECT_NE(Console().find("ERROR attempting \"true&&false\""), std::string::npos);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SessCommands, UnauthAndClearOutput)
{
    // Every connection is logged off, then this one logged on at level 0 (code 1, account 1).
    this_uconn = 2;
    EXPECT_TRUE(Run("UNAUTH"));
    for (int32_t c = 1; c <= 4; ++c)
        EXPECT_EQ(Db_getval(syst_auth_level, c), c == 2 ? 0 : 7) << c;
    // The value packs the code in the high byte and the account in the low byte: 1 * 256 + 1 is
    // 257.
    EXPECT_EQ(Db_getval(syst_auth_acct_level, 2), 257);
    EXPECT_EQ(Db_getval(syst_auth_acct_level, 1), 0);

    // Static, so that the lambda below can count without a capture. The explicit reset on the next
    // line matters when the test is run more than once in one process.
    static int clears = 0;
    clears = 0;
    Session_set_window_services(SESSION_WINDOW_SERVICES{[] { ++clears; }, nullptr, nullptr, nullptr, nullptr, nullptr});
    useSession = 0;
    // Without a session window CLS still succeeds, but it must not call the window's clear
    // service.
    EXPECT_TRUE(Run("CLS"));
    EXPECT_EQ(clears, 0);
    useSession = 1;
    EXPECT_TRUE(Run("cls"));
    EXPECT_EQ(clears, 1);
    // useSession is a global that TearDown does not reset, so it is put back here for the tests
    // that follow.
    useSession = 0;
}

// Whatever a user types reaches the commands whole: no argument is ever a format, no number
// wraps, a missing argument reads as an empty one.  Every command word, in both products.
TEST_F(SessCommands, HostileArgumentsToEveryCommand)
{
    const char* words[] = {
        "TEST", "TESTFILE", "TESTPARAM", "FILECMD", "MON", "READ59X", "READRTC", "WRITE59X",
        "WRITERTC", "STOPR", "STARTR", "STOPH", "STARTH", "STOPL", "STARTL", "STOPB", "STARTB",
        "FASTALGO", "ALARM", "ALARMFILLC", "ALARMFILLS", "ALARMS", "ALARM59", "ALARMJTC", "ALARMQZ2",
        "ALARMB", "ALARMDM", "ALARMDC", "ALARMRTC", "ALARMCT", "ALARMCR", "CMDBUF", "UNAUTH", "CLS",
        "VARS", "SAVEPARAMS", "READ81", "RUN81", "IMPORT", "TIMEIT", "GETSECONDS", "GETTIME",
    };
    // The arguments aim at different limits: none at all, format directives, numbers past 32 and
    // 64 bits, values that are no finite number, long runs of separators, an open quote, and very
    // long words. The last one gives 24 parameters after the address, more than the 22 that
    // READ59X and READRTC document.
    const std::string args[] = {
        "",
        "%s%s%s%n%n %x %p",
        "99999999999999999999 -99999999999999999999 2147483648 -2147483649 4294967296",
        "1e400 -1e400 1/0 nan inf 0x10",
        "5 19 = %s%n",
        "5,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,19",
        "\"unterminated 'quote",
        std::string(3000, '9'),
        std::string(8000, 'z'),
        "4 300 301 302 303 304 305 306 307 308 309 310 311 312 313 314 315 316 317 318 319 320 321 322 323",
    };
    for (int32_t unit : {81, 46}) {
        if (unit == 46)
            Front_end();
        for (const char* w : words)
            for (const std::string& a : args) {
                // The result is ignored on purpose, as a command may accept or refuse such input.
                // What counts is that it returns and leaves the kernel in order, which the two
                // checks after the loops establish.
                Run(std::string(w) + " " + a);
                Host_clear_messages();
            }
    }
    // A command that took a buffer and then gave up without releasing or sending it would leave
    // this count above 0.
    EXPECT_EQ(os_buffers_out, 0);
    EXPECT_EQ(task_queue_len, 0);
}

TEST_F(SessCommands, TestParamListsDefaultsOutsideTheirLimits)
{
    EXPECT_TRUE(Run("TESTPARAM"));
    const std::string all = Console();
    // Every line names a parameter whose default lies outside its limits.
    size_t lines = 0;
    // Walks through the output line by line; the ASSERT on the newline also demands that the last
    // line is ended.
    for (size_t at = 0; at < all.size();) {
        const size_t nl = all.find('\n', at);
        ASSERT_NE(nl, std::string::npos);
        const std::string line = all.substr(at, nl - at);
        int pnum = 0, min = 0, max = 0, def = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%d", &pnum), 1) << line;
        // Minimum, maximum and default stand in the last 35 characters of a line, so they are read
        // from its end, independent of what lies between them and the number. A change to those
        // column widths has to be made here too.
        ASSERT_EQ(std::sscanf(line.c_str() + line.size() - 35, "%d %d %d", &min, &max, &def), 3) << line;
        EXPECT_EQ(min, Db_parm_info(DBI_MIN, pnum));
        EXPECT_EQ(max, Db_parm_info(DBI_MAX, pnum));
        EXPECT_TRUE(def < min || def > max) << line;
        ++lines;
        at = nl + 1;
    }
    // Ranges beyond the table, or ending below it, list nothing.
    for (const char* none : {"TESTPARAM 9900", "TESTPARAM 0 999", "TESTPARAM 5000 -1"}) {
        EXPECT_TRUE(Run(none));
        EXPECT_EQ(Console(), "") << none;
    }
    // The first argument does not fit a number, so the command behaves as if it had none and
    // prints the same list as the plain TESTPARAM.
    EXPECT_TRUE(Run("TESTPARAM 999999999999 0"));   // no number: the whole table
    EXPECT_EQ(Console(), all);
    EXPECT_TRUE(boxes.empty());
}

// Values go in the node parameter's own type: integers, texts (the rest of the line) and records
// (field by field).
TEST_F(SessCommands, FieldNodeWritesByDataType)
{
    Front_end();
    struct Case {
        const char* command;
        int32_t index;
        int32_t vtype;
        std::vector<uint8_t> value;   // the value handed to Append_octl, in its type
    };
    const int32_t seventy_seven = 77;
    std::vector<uint8_t> int_value(4);
    std::memcpy(int_value.data(), &seventy_seven, 4);
    // Sized to the whole parameter and filled with zeros, so that the bytes behind the nine
    // characters of the text are defined as well.
    std::vector<uint8_t> text_value(Octl_param_size(4, 164), 0);
    std::memcpy(text_value.data(), "v1.2 beta", 9);
    // The text value keeps its inner space but ends at the tab, so v1.2 beta is sent and the part
    // in brackets is not.
    const Case cases[] = {
        {"WRITE59X 5 203 = 77", 203, OV_INT, int_value},
        {"WRITE59X 5 164 = v1.2 beta\t(ignored)", 164, OV_TEXT, text_value},
    };
    for (const Case& c : cases) {
        sent.clear();
        EXPECT_TRUE(Run(c.command)) << c.command;
        ASSERT_EQ(sent.size(), 1u) << c.command;
        uint8_t item[OCTL_PAYLOAD_MAX] = {};
        const int32_t len = Append_octl(c.vtype, item, 0, 4, c.index, c.value.data());
        ASSERT_GT(len, 0) << c.command;
        EXPECT_EQ(sent[0].Payload(), std::vector<uint8_t>(item, item + len)) << c.command;
    }
    struct Refusal {
        std::string command;
        const char* box;
    };
    // 3000000000 is above 2147483647, the largest signed 32-bit value. The text of 100 characters
    // is too long for parameter 164; its box text is left empty in the table, so just the presence
    // of a box is checked. In the last row the first field is good and the second is not, and the
    // whole write is refused.
    const Refusal refusals[] = {
        {"WRITE59X 5 203 = 12x", "Invalid value:  12x"},
        {"WRITE59X 5 203 = 3000000000", "Invalid value:  3000000000"},
        {"WRITE59X 5 164 = " + std::string(100, 't'), ""},
        {"WRITE59X 5 72 = 1 x", "Invalid value:  x"},
    };
    for (const Refusal& r : refusals) {
        boxes.clear();
        sent.clear();
        EXPECT_FALSE(Run(r.command)) << r.command;
        ASSERT_EQ(boxes.size(), 1u) << r.command;
        if (r.box[0]) {
            EXPECT_EQ(boxes[0].text, r.box) << r.command;
        }
        EXPECT_TRUE(sent.empty()) << r.command;
    }
    // A record: its fields from the tokens that follow; the first that is missing ends it.
    sent.clear();
    // Two fields are enough for the write to be sent, so a record may be given in part, while a
    // field that is present but wrong stops it, as the last refusal above shows.
    EXPECT_TRUE(Run("WRITE59X 5 72 = 1 2"));
    EXPECT_EQ(sent.size(), 1u);
}
