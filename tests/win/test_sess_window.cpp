// The Session window's command buffer, typed-line runs and the collection of picked output lines,
// without a window.
#include "host/host_console.h"
#include "host/host_msgbox.h"
#include "tests/support/db_fixture.h"
#include "win/console.h"
#include "win/mainmenu.h"
#include "win/sess_window.h"
#include "win/session.h"
#include "win/settings.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {
std::vector<std::string> boxes;
int Record_box(HOST_WINDOW, uint32_t, const char*, const char* text)
{
    boxes.push_back(text);
    return IDOK;
}

class SessWindow : public QzDbTest {
protected:
    void SetUp() override
    {
        QzDbTest::SetUp();
        boxes.clear();
        Host_set_message_box(Record_box);
        Session_history_init();
    }
    void TearDown() override
    {
        Host_set_message_box(nullptr);
        QzDbTest::TearDown();
    }
    struct PICK {
        int32_t length;
        std::string text;
        int32_t after_last;
    };
    static PICK Collect(const std::string& pane, int32_t start, int32_t end)
    {
        std::vector<char> out(SESSION_RUN_BUFFER_SIZE);
        PICK p{};
        p.length = Session_collect_lines(pane.data(), static_cast<int32_t>(pane.size()), start, end,
                                         out.data(), &p.after_last);
        p.text = out.data();
        return p;
    }
};
}

TEST_F(SessWindow, ArrowKeysWalkTheBufferAndWrap)
{
    EXPECT_STREQ(Session_history_step(-1), "HELP");
    EXPECT_STREQ(Session_history_step(-1), "GETSECONDS");
    EXPECT_STREQ(Session_history_step(+1), "HELP");
    EXPECT_STREQ(Session_history_step(+1), "");
    EXPECT_STREQ(Session_history_step(+1), "CLS");
    EXPECT_EQ(session_history_pos, 1);
}

TEST_F(SessWindow, TypedLinesAreEchoedRunAndRemembered)
{
    EXPECT_TRUE(Session_run_command_line(hwnd_main, "vars"));
    const std::string out = Console();
    EXPECT_EQ(out.rfind("\n>vars\nunit_type          = 81\n", 0), 0u);
    EXPECT_STREQ(session_cmd_history[0], "vars");
    EXPECT_EQ(session_history_next, 1);

    // Known in another case: nothing new.  A failing line is remembered too (the command line
    // is emptied after Enter, Up brings the line back to be mended).
    EXPECT_TRUE(Session_run_command_line(hwnd_main, "VARS"));
    EXPECT_FALSE(Session_run_command_line(hwnd_main, "nosuch"));
    EXPECT_STREQ(session_cmd_history[1], "nosuch");
    EXPECT_EQ(session_history_next, 2);
    EXPECT_STREQ(Session_history_step(-1), "nosuch");   // Up recalls the line just run
    EXPECT_STREQ(Session_history_step(-1), "vars");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Unknown command: NOSUCH");

    // Only the first 150 characters of the first line are taken.
    const std::string long_line = "TEST " + std::string(200, '1') + "\nHELP";
    Console();
    EXPECT_TRUE(Session_run_command_line(hwnd_main, long_line.c_str()));
    EXPECT_EQ(Console(), "\n>" + long_line.substr(0, 150) + "\n");
    EXPECT_EQ(std::string(session_cmd_history[2]), long_line.substr(0, 150));
}

TEST_F(SessWindow, ElevenNewCommandsWrapToTheFirstSlot)
{
    for (int i = 0; i < 11; ++i)
        EXPECT_TRUE(Session_run_command_line(hwnd_main, ("TEST " + std::to_string(i)).c_str()));
    EXPECT_STREQ(session_cmd_history[0], "TEST 10");
    EXPECT_STREQ(session_cmd_history[1], "TEST 1");
    EXPECT_STREQ(session_cmd_history[9], "TEST 9");
    EXPECT_EQ(session_history_next, 1);
    Console();
    Show_command_buffer();
    const std::string out = Console();
    EXPECT_EQ(out.rfind("Command Buffer\n\n  01:TEST 10\n >02:TEST 1\n  03:TEST 2\n", 0), 0u);
    EXPECT_NE(out.find("  10:TEST 9\n"), std::string::npos);

    // A new window starts with the ten entries again; the indexes stay.
    Session_history_init();
    EXPECT_STREQ(session_cmd_history[9], "HELP");
    EXPECT_EQ(session_history_next, 1);
}

TEST_F(SessWindow, PickedLines)
{
    const std::string pane = "VARS\nHELP\nCMDBUF\n\nGETTIME\n";
    struct Case {
        int32_t start, end;
        const char* text;
        int32_t after_last;
    };
    const Case cases[] = {
        {2, 2, "VARS\n", 5},                    // the caret's line, whole
        {0, 17, "VARS\nHELP\nCMDBUF\n", 17},    // three lines selected
        {0, 16, "VARS\nHELP\nCMDBUF\n", 17},    // ... up to the line holding end - 1
        {2, 8, "RS\nHEL\n", 10},                // cut at both columns
        {4, 5, "\n", 5},                        // from the end of the line
        {17, 17, "\n", 18},                     // the empty line
        {24, 24, "GETTIME\n", 26},              // last line
        {26, 26, "\n", 26},                     // after the last line break
    };
    for (const Case& c : cases) {
        const PICK p = Collect(pane, c.start, c.end);
        EXPECT_EQ(p.text, c.text) << c.start << "," << c.end;
        EXPECT_EQ(p.length, static_cast<int32_t>(std::string(c.text).size()));
        EXPECT_EQ(p.after_last, c.after_last) << c.start << "," << c.end;
    }
}

TEST_F(SessWindow, PickedLinesOfTenThousandCharactersAreTooLarge)
{
    // 9,998 characters and the final line break fit; one more does not.
    const std::string fits(9998, 'x');
    EXPECT_EQ(Collect(fits + "\n", 0, 0).length, 9999);
    const std::string too_long(9999, 'x');
    EXPECT_GE(Collect(too_long + "\n", 0, 0).length, SESSION_RUN_BUFFER_SIZE);
    // Lines joined by a selection count with their separators.
    const std::string two = std::string(5000, 'a') + "\n" + std::string(4998, 'b') + "\n";
    EXPECT_GE(Collect(two, 0, static_cast<int32_t>(two.size())).length, SESSION_RUN_BUFFER_SIZE);
    const std::string huge(50000, 'z');
    const PICK p = Collect(huge, 10, 40000);
    EXPECT_GE(p.length, SESSION_RUN_BUFFER_SIZE);
    EXPECT_EQ(p.text.size(), static_cast<size_t>(SESSION_RUN_BUFFER_SIZE - 1));
}

TEST_F(SessWindow, SelectionsOutsideTheTextAreHeldToIt)
{
    const std::string pane = "VARS\nHELP";
    const PICK p = Collect(pane, -5, 1000);
    EXPECT_EQ(p.text, "VARS\nHELP\n");
    EXPECT_EQ(p.after_last, 9);
    EXPECT_EQ(Collect("", 0, 0).text, "\n");
}

// Stored geometry fitted to the screens present before the window is placed.
TEST(SessionGeometry, FitsTheScreensPresent)
{
    const SESSION_SCREEN two[] = {{0, 0, 1920, 1040}, {1920, 0, 1280, 984}};
    struct CASE {
        const char* what;
        int32_t stored[4];
        int32_t fitted[4];
    };
    const CASE cases[] = {
        {"inside the first screen", {100, 50, 700, 500}, {100, 50, 700, 500}},
        {"inside the second screen", {2000, 100, 700, 500}, {2000, 100, 700, 500}},
        {"far right and above", {5000, -3000, 700, 500}, {1220, 0, 700, 500}},
        {"as wide as a 16-bit coordinate", {10, 10, 32767, 500}, {0, 10, 1920, 500}},
        {"hanging off the second screen", {3000, 900, 700, 500}, {2500, 484, 700, 500}},
        {"unset: defaults at the bottom left", {GEOMETRY_NOT_SET, SESSION_Y_BOTTOM, GEOMETRY_NOT_SET, GEOMETRY_NOT_SET},
         {0, 1040 - SESSION_DEFAULT_HEIGHT, SESSION_DEFAULT_WIDTH, SESSION_DEFAULT_HEIGHT}},
        {"too narrow and no height", {10, 10, 150, 0}, {10, 10, SESSION_DEFAULT_WIDTH, SESSION_DEFAULT_HEIGHT}},
        {"the 32-bit ends", {INT32_MAX, INT32_MIN, INT32_MAX, INT32_MAX}, {0, 0, 1920, 1040}},
    };
    for (const CASE& c : cases) {
        int32_t g[4] = {c.stored[0], c.stored[1], c.stored[2], c.stored[3]};
        Fit_session_geometry(g, two, 2);
        EXPECT_EQ(std::vector<int32_t>(g, g + 4), std::vector<int32_t>(c.fitted, c.fitted + 4)) << c.what;
    }
    // A screen whose usable area starts below a panel: the window is not put before its top.
    const SESSION_SCREEN panel[] = {{0, 30, 1024, 738}};
    int32_t g[4] = {-50, -50, 400, 300};
    Fit_session_geometry(g, panel, 1);
    EXPECT_EQ(std::vector<int32_t>(g, g + 4), (std::vector<int32_t>{0, 30, 400, 300}));
}

// A colour change repaints the main window always and the Session window's edits while the
// Session window is enabled; the tools' texts reach the command line only while it exists.
TEST_F(SessWindow, ColourRefreshAndCommandTextReachTheWindows)
{
    static int main_paints, session_paints;
    static std::string shown;
    main_paints = session_paints = 0;
    shown.clear();
    Main_set_repaint([] { ++main_paints; });
    SESSION_WINDOW_SERVICES s{};
    s.refresh_colours = [] { ++session_paints; };
    s.set_command_text = [](const char* text) { shown = text; };
    Session_set_window_services(s);
    useSession = 0;
    Refresh_session_background();
    EXPECT_EQ(session_paints, 0);
    useSession = 1;
    Refresh_session_background();
    Refresh_main_background();
    EXPECT_EQ(session_paints, 1);
    EXPECT_EQ(main_paints, 1);
    Session_set_command_text("DBTXT: dir %d of %d; file %s%s", 1, 3, "../WIN/", std::string(300, 'X').c_str());
    EXPECT_EQ(shown.size(), static_cast<size_t>(SESSION_COMMAND_MAX));
    EXPECT_EQ(shown.rfind("DBTXT: dir 1 of 3; file ../WIN/XXX", 0), 0u);
    // Without the window: nothing, and an empty command buffer.
    Session_set_window_services(SESSION_WINDOW_SERVICES{});
    Main_set_repaint(nullptr);
    Refresh_main_background();
    Session_set_command_text("ignored");
    EXPECT_EQ(Session_get_command_text(), 0);
    EXPECT_STREQ(session_command_buf, "");
    EXPECT_EQ(shown.size(), static_cast<size_t>(SESSION_COMMAND_MAX));
}
