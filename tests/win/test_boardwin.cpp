// The board windows' rules without a toolkit: rows addressed by board and module, switching a
// point through the global put, the board and module fields' keys and typed numbers, the focus
// ring, the layout, the settings keys of opening, closing and the start, and the sensor values.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Mmi/phrases.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "host/host_ini.h"
#include "kernel/kvars.h"
#include "tests/support/circuit_plant.h"
#include "tests/support/db_fixture.h"
#include "tests/support/ini_env.h"
#include "tests/win/win_menu_fake.h"
#include "win/boardwin.h"
#include "win/mainmenu.h"

namespace {

constexpr int32_t VALUE_TYPE_TEMPERATURE = 1;   // stored in degrees F
constexpr int32_t VALUE_TYPE_PPM = 17;

std::vector<std::string> opened;   // the windows the stand-in layer opened, in order
std::vector<int32_t> destroyed;

class BoardWin : public QzDbTest {
protected:
    void SetUp() override
    {
        QzDbTest::SetUp();
        ASSERT_TRUE(Test_ini_env_ready());
        Load_real_phrases();
        Install_fake_menus();
        opened.clear();
        destroyed.clear();
        ok_to_access_db = 1;
    }
    static void Install_host()
    {
        Board_set_host_hooks(BOARD_HOST_HOOKS{
            [](int32_t which) {
                opened.push_back(BOARD_WINDOW_DEFS[which].section);
                Board_window_created(which);
                return true;
            },
            [](int32_t which) { destroyed.push_back(which); }});
    }
    // Input or relay `channel` (1-8) of board `board`, named.
    static int32_t Io_point(BDPT_KIND kind, int32_t point, int32_t board, int32_t channel, const char* name)
    {
        Plant_set_address(kind, point, 200 + channel * 100 + board);
        Db_puts(name, POINT_KIND_DEF[kind].name_pnum, DB_IDX_POINT, point);
        return point;
    }
    static std::string Key(const char* section, const char* key)
    {
        char v[32];
        Ini_read_text(section, key, "", v, sizeof v);
        return v;
    }
    static int32_t Digi(int32_t point) { return Db_getval(digi_current_value, DB_IDX_POINT, point); }
};

TEST_F(BoardWin, OnOffRowsShowTheBoardsPointsAndAClickSwitchesOne)
{
    for (int32_t ch = 1; ch <= 8; ++ch)
        Io_point(BDPT_KIND_OI, 10 + ch, 1, ch, ("Door " + std::to_string(ch)).c_str());
    Plant_set_digi(13, 1);
    char name[BOARD_TEXT_SIZE];
    const char* state = nullptr;
    EXPECT_EQ(Board_onoff_row(BW_VU8, 2, name, sizeof name, &state), 1);
    EXPECT_STREQ(name, "Door 3");
    EXPECT_STREQ(state, "On");
    Board_onoff_row(BW_VU8, 7, name, sizeof name, &state);
    EXPECT_STREQ(name, "Door 8");
    EXPECT_STREQ(state, "Off");

    // Row 3 flips its point through the put engine, both ways.
    EXPECT_EQ(Vu8_toggle_point(2), 0);
    EXPECT_EQ(Digi(13), 0);
    EXPECT_EQ(Vu8_toggle_point(2), 1);
    EXPECT_EQ(Digi(13), 1);
    char caption[64];
    Board_point_caption(BW_VU8, "A rather long point name", "On", caption, sizeof caption);
    EXPECT_STREQ(caption, "OI - A rather long poin (On)");   // 18 characters of the name

    // The relay window of the same board has no relays: empty rows that ignore clicks.
    Board_onoff_row(BW_RE8, 2, name, sizeof name, &state);
    EXPECT_STREQ(name, "<empty>");
    EXPECT_STREQ(state, "Off");
    EXPECT_EQ(Re8_toggle_point(2), 0);
    EXPECT_EQ(Digi(13), 1);

    // While a load replaces the database nothing is read or written.
    ok_to_access_db = 0;
    EXPECT_EQ(Vu8_toggle_point(2), 0);
    Board_onoff_row(BW_VU8, 2, name, sizeof name, &state);
    EXPECT_STREQ(name, "<empty>");
    ok_to_access_db = 1;
    EXPECT_EQ(Digi(13), 1);
}

TEST_F(BoardWin, ModulesAddressTheRcoNodesDevicePoints)
{
    // RCO node 5, module 1: device points 1-8 are inputs, 9-16 relays.
    for (int32_t dp = 1; dp <= 16; ++dp) {
        const int32_t kind = dp <= 8 ? Bdpt_kind_number(BDPT_KIND_OI) : Bdpt_kind_number(BDPT_KIND_RO);
        Plant_set_address(Bdpt_kind_from_number(kind), 20 + dp, dp * 1000 + 100 + 5);
        // The module's entry: (node - 1) x 9 + module - 1, then 28 device points each.
        POINT_KIND_DEF[BDPT_KIND_RCO].index_table[(4 * 9 + 0) * 28 + dp - 1] = static_cast<uint8_t>(20 + dp);
        Db_puts(("M" + std::to_string(dp)).c_str(), digi_name, DB_IDX_POINT, 20 + dp);
    }
    board_window[BW_VU8].board = board_window[BW_RE8].board = 5;
    board_window[BW_VU8].module = board_window[BW_RE8].module = 1;
    for (int32_t row = 0; row < BOARD_ROWS; ++row) {
        EXPECT_EQ(Board_row_point(BW_VU8, row), 21 + row) << row;
        EXPECT_EQ(Board_row_point(BW_RE8, row), 29 + row) << row;
    }
    EXPECT_TRUE(Board_reset_if_empty(BW_VU8));
    board_window[BW_VU8].module = 2;
    EXPECT_EQ(Board_row_point(BW_VU8, 0), 0);
    // A board and module without points go back to board 1 and module 0.
    Ini_write_int("VU8 Simulator", "board", 5);
    EXPECT_FALSE(Board_reset_if_empty(BW_VU8));
    EXPECT_EQ(board_window[BW_VU8].board, 1);
    EXPECT_EQ(board_window[BW_VU8].module, 0);
    EXPECT_EQ(Key("VU8 Simulator", "board"), "5");
}

TEST_F(BoardWin, FieldKeysWrapAndTypedNumbersOutOfRangeAreRefused)
{
    struct Case {
        int32_t field, from;
        BOARD_KEY key;
        int32_t to;
    } cases[] = {
        {BOARD_FIELD_BOARD, 1, BK_UP, 199},        {BOARD_FIELD_BOARD, 199, BK_DOWN, 1},
        {BOARD_FIELD_BOARD, 199, BK_SPACE, 1},     {BOARD_FIELD_BOARD, 195, BK_PAGE_DOWN, 1},
        {BOARD_FIELD_BOARD, 189, BK_PAGE_DOWN, 199}, {BOARD_FIELD_BOARD, 5, BK_PAGE_UP, 199},
        {BOARD_FIELD_BOARD, 50, BK_HOME, 1},       {BOARD_FIELD_BOARD, 50, BK_END, 199},
        {BOARD_FIELD_MODULE, 0, BK_UP, 11},        {BOARD_FIELD_MODULE, 11, BK_DOWN, 0},
        {BOARD_FIELD_MODULE, 5, BK_PAGE_DOWN, 0},  {BOARD_FIELD_MODULE, 5, BK_PAGE_UP, 11},
        {BOARD_FIELD_MODULE, 1, BK_PAGE_DOWN, 11}, {BOARD_FIELD_MODULE, 7, BK_END, 11},
    };
    for (const Case& c : cases) {
        BOARD_WINDOW& w = board_window[BW_VU8];
        (c.field == BOARD_FIELD_BOARD ? w.board : w.module) = c.from;
        EXPECT_TRUE(Board_field_key(BW_VU8, c.field, c.key));
        const int32_t now = c.field == BOARD_FIELD_BOARD ? w.board : w.module;
        EXPECT_EQ(now, c.to) << c.field << " " << c.from << " key " << int(c.key);
        EXPECT_EQ(Key("VU8 Simulator", c.field == BOARD_FIELD_BOARD ? "board" : "module"), std::to_string(c.to));
    }

    struct Typed {
        int32_t field;
        const char* text;
        bool taken;
        int32_t result;
    } typed[] = {
        {BOARD_FIELD_BOARD, "0", false, 40},   {BOARD_FIELD_BOARD, "12", true, 12},
        {BOARD_FIELD_BOARD, "", false, 40},    {BOARD_FIELD_BOARD, "7x", false, 40},
        {BOARD_FIELD_BOARD, "-3", false, 40},  {BOARD_FIELD_BOARD, "199", true, 199},
        {BOARD_FIELD_BOARD, "200", false, 40}, {BOARD_FIELD_MODULE, "12", false, 4},
        {BOARD_FIELD_MODULE, "11", true, 11},  {BOARD_FIELD_MODULE, "0", true, 0},
    };
    for (const Typed& t : typed) {
        BOARD_WINDOW& w = board_window[BW_RE8];
        w.board = 40;
        w.module = 4;
        Ini_write_text("RE8 Simulator", "board", "x");
        Ini_write_text("RE8 Simulator", "module", "x");
        EXPECT_EQ(Board_field_enter(BW_RE8, t.field, t.text), t.taken) << t.text;
        const bool board = t.field == BOARD_FIELD_BOARD;
        EXPECT_EQ(board ? w.board : w.module, t.result) << t.text;
        EXPECT_EQ(Key("RE8 Simulator", board ? "board" : "module"), t.taken ? std::to_string(t.result) : "x")
            << t.text;
    }
}

TEST_F(BoardWin, TheFocusRingRunsBothWays)
{
    board_window[BW_RA8].focus = BOARD_FIELD_BOARD;
    std::vector<int32_t> forward;
    for (int i = 0; i < 11; ++i)
        forward.push_back(Board_next_focus(BW_RA8, false));
    EXPECT_EQ(forward, (std::vector<int32_t>{118, 0, 1, 2, 3, 4, 5, 6, 7, 117, 118}));
    std::vector<int32_t> backward;
    for (int i = 0; i < 11; ++i)
        backward.push_back(Board_next_focus(BW_RA8, true));
    EXPECT_EQ(backward, (std::vector<int32_t>{117, 7, 6, 5, 4, 3, 2, 1, 0, 118, 117}));
}

// The focus mark frames the control that takes the keys, wherever the ring moved the focus: it lies
// around that control, inside the window, and in the room between the controls, so that no other
// field, bar or list covers any part of it.  On a case controller's state list (whose neighbours
// touch it) there is none.
TEST_F(BoardWin, TheFocusMarkFramesTheControlThatTakesTheKeys)
{
    const auto overlap = [](const BOARD_RECT& a, const BOARD_RECT& b) {
        return a.w > 0 && a.h > 0 && b.w > 0 && b.h > 0 && a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h &&
               b.y < a.y + a.h;
    };
    // Sizes with the character sizes the windows fit their fonts to (as in the layout's test).
    const struct {
        int32_t which, w, h, cw, ch;
    } windows[] = {{BW_VU8, 250, 215, 6, 19}, {BW_RE8, 500, 440, 12, 40}, {BW_RA8, 310, 215, 6, 17},
                   {BW_RA8, 620, 430, 11, 35}, {BW_59X, 430, 215, 8, 16}, {BW_59X, 860, 430, 16, 33}};
    for (const auto& win : windows) {
        const int32_t ch = win.ch, cw = win.cw;
        BOARD_LAYOUT l;
        Board_layout(win.which, cw, ch, win.w, &l);
        const bool cases = BOARD_WINDOW_DEFS[win.which].style == BRS_CASE;
        // The controls that draw a face of their own: the rows' fields and bars, the case lists
        // (closed), the board and module fields.
        std::vector<BOARD_RECT> opaque;
        for (int32_t i = 0; i < BOARD_ROWS; ++i) {
            opaque.push_back(l.state[i]);
            if (cases)
                opaque.push_back({l.list[i].x, l.list[i].y, l.list[i].w, ch + 6});
        }
        if (!cases) {
            opaque.push_back(l.board);
            opaque.push_back(l.module);
        }
        std::vector<int32_t> focuses = {0, 1, 2, 3, 4, 5, 6, 7};
        if (!cases) {
            focuses.push_back(BOARD_FIELD_BOARD);
            focuses.push_back(BOARD_FIELD_MODULE);
        }
        for (const int32_t focus : focuses) {
            SCOPED_TRACE(std::string(BOARD_WINDOW_DEFS[win.which].section) + " " + std::to_string(win.w) + " focus " +
                         std::to_string(focus));
            board_window[win.which].focus = focus;
            board_window[win.which].focus_lists = 0;
            const BOARD_RECT& target = focus == BOARD_FIELD_BOARD    ? l.board
                                       : focus == BOARD_FIELD_MODULE ? l.module
                                                                     : l.state[focus];
            BOARD_RECT m{};
            ASSERT_TRUE(Board_focus_mark(win.which, l, &m));
            constexpr int32_t margin = BOARD_FOCUS_MARK_GAP + BOARD_FOCUS_MARK_WIDTH;
            EXPECT_EQ(m.x, target.x - margin);
            EXPECT_EQ(m.y, target.y - margin);
            EXPECT_EQ(m.w, target.w + 2 * margin);
            EXPECT_EQ(m.h, target.h + 2 * margin);
            EXPECT_GE(m.x, 0);
            EXPECT_GE(m.y, 0);
            EXPECT_LE(m.x + m.w, win.w);
            EXPECT_LE(m.y + m.h, win.h);
            constexpr int32_t t = BOARD_FOCUS_MARK_WIDTH;
            const BOARD_RECT strips[] = {{m.x, m.y, m.w, t}, {m.x, m.y + m.h - t, m.w, t}, {m.x, m.y, t, m.h},
                                         {m.x + m.w - t, m.y, t, m.h}};
            for (const BOARD_RECT& strip : strips)
                for (const BOARD_RECT& other : opaque)
                    EXPECT_FALSE(overlap(strip, other)) << "covered by the control at " << other.x << "," << other.y;
        }
        if (cases) {
            board_window[win.which].focus_lists = 1;
            BOARD_RECT m{};
            EXPECT_FALSE(Board_focus_mark(win.which, l, &m));
            board_window[win.which].focus_lists = 0;
        }
    }
}

TEST_F(BoardWin, LayoutAndFontFollowTheClientSize)
{
    struct Size {
        int32_t which, w, h, cw, ch, font;
    } sizes[] = {
        {BW_VU8, 250, 215, 6, 19, 19}, {BW_VU8, 500, 440, 12, 40, 40},
        {BW_RA8, 310, 215, 6, 17, 17}, {BW_RA8, 620, 430, 11, 35, 35},
    };
    for (const Size& s : sizes) {
        SCOPED_TRACE(s.w);
        EXPECT_EQ(Board_font_height(s.which, s.h), s.font);
        BOARD_LAYOUT l;
        Board_layout(s.which, s.cw, s.ch, s.w, &l);
        const bool onoff = s.which != BW_RA8;
        const int32_t x0 = onoff ? 20 : 10;
        for (int32_t i = 0; i < BOARD_ROWS; ++i) {
            EXPECT_EQ(l.name[i].y, (i + 1) * (s.ch + 3) + 15);
            EXPECT_EQ(l.name[i].x, onoff ? 20 : 10);
            EXPECT_EQ(l.state[i].x, 19 * s.cw + x0);
            EXPECT_EQ(l.state[i].y, l.name[i].y);
            if (onoff) {
                EXPECT_EQ(l.state[i].x + l.state[i].w, s.w - 20);
            } else {
                EXPECT_EQ(l.state[i].w, s.w - 10 - 30 * s.cw);
                EXPECT_EQ(l.value[i].x, s.w - 10 * s.cw);
                EXPECT_EQ(l.value[i].w, 9 * s.cw);   // "-100.0psi"
                EXPECT_LT(l.state[i].x + l.state[i].w, l.value[i].x);
            }
        }
        EXPECT_EQ(l.board.y, 8);
        EXPECT_EQ(l.board.h, s.ch + 4);
        EXPECT_EQ(l.module.x - l.board.x, 5 * s.cw);
        EXPECT_EQ(l.title_x, x0);
    }
    EXPECT_EQ(Board_font_height(BW_VU8, 5), 1);   // never a zero font
}

TEST_F(BoardWin, StoredPlacesAreClampedOntoTheScreen)
{
    const int32_t area[4] = {0, 0, 1024, 768};
    int32_t g[4];
    Board_read_geometry(BW_RE8, area, g);   // nothing stored: the defaults
    EXPECT_EQ(std::vector<int32_t>(g, g + 4), (std::vector<int32_t>{100, 100, 250, 215}));
    struct Case {
        const char *x, *y, *w, *h;
        int32_t want[4];
    } cases[] = {
        {"300", "200", "400", "300", {300, 200, 400, 300}},
        {"-5000", "9000", "250", "215", {0, 553, 250, 215}},
        {"10", "10", "0", "-20", {10, 10, 250, 215}},
        {"900", "700", "5000", "215", {0, 553, 1024, 215}},
    };
    for (const Case& c : cases) {
        Ini_write_text("VU8 Simulator", "x", c.x);
        Ini_write_text("VU8 Simulator", "y", c.y);
        Ini_write_text("VU8 Simulator", "w", c.w);
        Ini_write_text("VU8 Simulator", "h", c.h);
        Board_read_geometry(BW_VU8, area, g);
        EXPECT_EQ(std::vector<int32_t>(g, g + 4), std::vector<int32_t>(c.want, c.want + 4)) << c.x << "," << c.y;
    }
}

TEST_F(BoardWin, OpeningClosingAndTheStartKeepTheKeys)
{
    // Without a window layer the command says so.
    EXPECT_TRUE(Main_menu_command(ID_OI_Board));
    EXPECT_NE(Console().find("is not available in this build"), std::string::npos);
    unit_type = UNIT_TYPE_CONTROLLER;
    Build_main_menus(1);
    Install_host();
    Ini_write_int("VU8 Simulator", "board", 7);
    Ini_write_int("VU8 Simulator", "bold", 0);
    EXPECT_TRUE(Main_menu_command(ID_OI_Board));
    EXPECT_EQ(opened, std::vector<std::string>{"VU8 Simulator"});
    EXPECT_TRUE(Fake_checked(ID_OI_Board));
    EXPECT_EQ(board_window[BW_VU8].board, 7);
    EXPECT_EQ(board_window[BW_VU8].bold, 0);
    EXPECT_EQ(Board_font_weight(BW_VU8), BOARD_WEIGHT_NORMAL);
    EXPECT_EQ(Key("Zuv 81", "SimOIBoard"), "1");
    // The menu closes it again and keeps the key; its own Close writes 0.  The window goes through
    // the program's destroy by its handle, which frees its registered menu texts first.
    System_menu_set_services(SYSTEM_MENU_SERVICES{[](HOST_WINDOW, uint32_t, const char*) { return true; }});
    ASSERT_TRUE(Set_system_menu_item(Board_window_handle(BW_VU8), 0, SC_CLOSE, ID_Close_));
    EXPECT_TRUE(Main_menu_command(ID_OI_Board));
    EXPECT_EQ(destroyed, std::vector<int32_t>{BW_VU8});
    for (int i = 0; i < menu_text_count; ++i)
        EXPECT_NE(menu_text_table[i].window, Board_window_handle(BW_VU8));
    EXPECT_FALSE(Destroy_sim_window(Board_window_handle(BW_WINDOW_COUNT)));   // no such board window
    EXPECT_FALSE(Fake_checked(ID_OI_Board));
    EXPECT_EQ(Key("Zuv 81", "SimOIBoard"), "1");
    Main_menu_command(ID_OI_Board);
    Board_window_destroyed(BW_VU8, true);
    EXPECT_EQ(Key("Zuv 81", "SimOIBoard"), "0");
    EXPECT_FALSE(Fake_checked(ID_OI_Board));

    // The bold command flips the weight and keeps it.
    Board_flip_bold(BW_VU8);
    EXPECT_EQ(Board_font_weight(BW_VU8), BOARD_WEIGHT_BOLD);
    EXPECT_EQ(Key("VU8 Simulator", "bold"), "1");

    // At the start the windows whose key is set open, relays first; the exit keeps the keys.
    opened.clear();
    Ini_write_text("Zuv 81", "SimOIBoard", "1");
    Ini_write_text("Zuv 81", "SimSIBoard", "1");
    Ini_write_text("Zuv 81", "SimROBoard", "0");
    Board_reopen_at_start();
    EXPECT_EQ(opened, (std::vector<std::string>{"RA8 Simulator", "VU8 Simulator"}));
    EXPECT_TRUE(Fake_checked(ID_SI_Board));
    destroyed.clear();
    Board_close_all();
    EXPECT_EQ(destroyed, (std::vector<int32_t>{BW_RA8, BW_VU8}));
    EXPECT_EQ(Key("Zuv 81", "SimOIBoard"), "1");
    EXPECT_EQ(Key("Zuv 81", "SimSIBoard"), "1");
}

// Sensor rows.
class Ra8Win : public BoardWin {
protected:
    int32_t Sensor(int32_t point, int32_t channel, int32_t value_type, const char* name)
    {
        Io_point(BDPT_KIND_SI, point, 1, channel, name);
        pv::raw::anlg_value_type(point - 1) = static_cast<uint8_t>(value_type);
        return point;
    }
    static float Anlg(int32_t point) { return Db_getfval(anlg_current_value, DB_IDX_POINT, point); }
};

TEST_F(Ra8Win, TemperaturesInCelsiusAndReadingsBeyond3276)
{
    Sensor(30, 1, VALUE_TYPE_TEMPERATURE, "Case 1");
    Sensor(31, 2, VALUE_TYPE_PPM, "CO2");
    pv::syst_mmiunits_temp() = 4;   // degrees C
    Plant_set_anlg(30, 99.5f);      // 37.5 C
    Plant_set_anlg(31, 400.0f);
    char name[BOARD_TEXT_SIZE], unit[BOARD_TEXT_SIZE], text[BOARD_TEXT_SIZE];
    int32_t tenths = 0;
    bool pulse = true;
    EXPECT_EQ(Ra8_row(0, name, sizeof name, &tenths, unit, sizeof unit, &pulse), 30);
    EXPECT_EQ(tenths, 375);
    EXPECT_FALSE(pulse);
    EXPECT_EQ(Ra8_scroll_position(tenths), 1375);
    Ra8_value_text(text, sizeof text, tenths, unit, pulse);
    EXPECT_EQ(std::string(text).substr(0, 4), "37.5");
    EXPECT_GT(std::string(text).size(), 4u);   // the unit follows

    // Dragged to 1255: 25.5 C written, stored in F; the label has no unit yet.
    EXPECT_EQ(Ra8_scroll_to(0, 1255, text, sizeof text), 255);
    EXPECT_STREQ(text, "25.5");
    EXPECT_NEAR(Anlg(30), 77.9f, 0.01f);
    EXPECT_STREQ(board_window[BW_RA8].typed[0], "");   // digits typed next start a new value

    Ra8_row(1, name, sizeof name, &tenths, unit, sizeof unit, &pulse);
    Ra8_value_text(text, sizeof text, tenths, unit, pulse);
    EXPECT_STREQ(text, "400ppm");
    // The highest stored reading reads whole; 5000 ppm (50000 tenths) keeps its text and only the
    // scroll bar is clamped.
    Plant_set_anlg(31, 3276.7f);
    Ra8_row(1, name, sizeof name, &tenths, unit, sizeof unit, &pulse);
    EXPECT_EQ(tenths, 32767);
    Ra8_value_text(text, sizeof text, 50000, unit, false);
    EXPECT_STREQ(text, "5000ppm");
    EXPECT_EQ(Ra8_scroll_position(50000), RA8_SCROLL_MAX);
    EXPECT_EQ(Ra8_scroll_position(-5000), 0);
    Ra8_value_text(text, sizeof text, -15, "", false);
    EXPECT_STREQ(text, "-1.5");
    Ra8_value_text(text, sizeof text, -5, "x", false);
    EXPECT_STREQ(text, "-0.5x");
}

TEST_F(Ra8Win, TypedKeysAndRowsWithoutAPoint)
{
    Sensor(30, 1, VALUE_TYPE_TEMPERATURE, "Case 1");
    char label[BOARD_TEXT_SIZE];
    int32_t position = 0;
    struct Step {
        RA8_TYPED key;
        char digit;
        int32_t value;
    } steps[] = {
        {RT_DIGIT, '1', 1},   {RT_DIGIT, '2', 12},  {RT_DIGIT, '5', 125}, {RT_SIGN, 0, -125},
        {RT_SIGN, 0, 125},    {RT_ESCAPE, 0, 0},    {RT_DIGIT, '5', 5},   {RT_DIGIT, '0', 50},
        {RT_DIGIT, '0', 500}, {RT_DIGIT, '0', 5000}, {RT_DIGIT, '6', 0},  {RT_SIGN, 0, 0},
        {RT_DIGIT, '7', 7},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(Ra8_typed_key(0, s.key, s.digit, &position, label, sizeof label), s.value) << s.digit;
        EXPECT_EQ(position, s.value + RA8_SCROLL_OFFSET);
        EXPECT_NEAR(Anlg(30), s.value / 10.0f, 0.001f);
    }
    // Tab clears the entry: typing starts again.
    Ra8_typed_key(0, RT_CLEAR, 0, &position, label, sizeof label);
    EXPECT_EQ(Ra8_typed_key(0, RT_DIGIT, '3', &position, label, sizeof label), 3);

    // Digits typed after the value was set by the scroll bar replace it: 45.0, then "600" is
    // 60.0 and "1800" 180.0, not the shown value's digits continued.
    struct Replace {
        int32_t shown;          // tenths set by the scroll bar
        const char* digits;
        int32_t value;
    } replaces[] = {{450, "600", 600}, {450, "1800", 1800}, {-55, "5", 5}};
    for (const Replace& r : replaces) {
        Ra8_scroll_to(0, r.shown + RA8_SCROLL_OFFSET, label, sizeof label);
        int32_t v = 0;
        for (const char* d = r.digits; *d; ++d)
            v = Ra8_typed_key(0, RT_DIGIT, *d, &position, label, sizeof label);
        EXPECT_EQ(v, r.value) << r.digits;
        EXPECT_NEAR(Anlg(30), r.value / 10.0f, 0.001f) << r.digits;
    }

    // Row 2 has no point: its scroll bar moves, nothing is written, the row shows 0.
    const float before = Anlg(30);
    EXPECT_EQ(Ra8_scroll_to(1, 4000, label, sizeof label), 0);
    EXPECT_STREQ(label, "0.0");
    EXPECT_EQ(Ra8_typed_key(1, RT_DIGIT, '9', &position, label, sizeof label), 0);
    EXPECT_EQ(Anlg(30), before);
}

TEST_F(Ra8Win, PulseInputsWriteTheCount)
{
    constexpr int32_t METER = 2;
    const int32_t p = Sensor(30, 1, VALUE_TYPE_TEMPERATURE, "Meter");
    pv::raw::boot_anlg_pnum(p - 1) = emon_pulse_input;
    pv::raw::boot_anlg_dim1(p - 1) = METER;
    pv::emon_is_an_emon(METER - 1) = EMON_IS_AN_EMON_PULSE_VOL;
    pv::raw::emon_cnsm_units_per_pulse(METER - 1) = 10;
    pv::syst_mmiunits_temp() = 3;
    EXPECT_EQ(Ra8_is_pulse_point(p), 1);
    char label[BOARD_TEXT_SIZE];
    EXPECT_EQ(Ra8_scroll_to(0, 1095, label, sizeof label), 95);
    EXPECT_STREQ(label, "95");
    EXPECT_EQ(Db_getval(anlg_count, DB_IDX_POINT, p), 9);
    EXPECT_NEAR(Anlg(p), 9.0f, 0.001f);
    char name[BOARD_TEXT_SIZE], unit[BOARD_TEXT_SIZE], text[BOARD_TEXT_SIZE];
    int32_t tenths = 0;
    bool pulse = false;
    Ra8_row(0, name, sizeof name, &tenths, unit, sizeof unit, &pulse);
    EXPECT_TRUE(pulse);
    Ra8_value_text(text, sizeof text, tenths, unit, pulse);
    EXPECT_STREQ(text, "90");

    // A meter of 0 units per pulse: only the value is written.
    pv::raw::emon_cnsm_units_per_pulse(METER - 1) = 0;
    Ra8_scroll_to(0, 1200, label, sizeof label);
    EXPECT_EQ(Db_getval(anlg_count, DB_IDX_POINT, p), 9);
    EXPECT_NEAR(Anlg(p), 20.0f, 0.001f);
    // Not a pulse meter: no count.
    pv::emon_is_an_emon(METER - 1) = EMON_IS_AN_EMON_E_MON;
    EXPECT_EQ(Ra8_is_pulse_point(p), 0);
}

}   // namespace

namespace {

// Case controllers.
class Sim59xWin : public BoardWin {
protected:
    static void Node(int32_t slot, int32_t address, const char* name)
    {
        Plant_set_address(BDPT_KIND_59X, slot, address);
        Db_puts(name, octl_name, DB_IDX_POINT, slot);
    }
    static float Temp(int32_t slot) { return Db_getfval(octl_case_temp, DB_IDX_POINT, slot); }
    static int32_t State(int32_t slot) { return Db_getval(octl_regulator_status, DB_IDX_POINT, slot); }
};

TEST_F(Sim59xWin, TemperatureStateAndRowsWithoutANode)
{
    Node(1, 1, "Dairy");
    Node(3, 3, "Meat");
    Db_putfval(37.5, octl_case_temp, DB_IDX_POINT, 1);
    char name[BOARD_TEXT_SIZE], label[BOARD_TEXT_SIZE];
    int32_t tenths = 0, state = -1;
    EXPECT_EQ(Sim59x_row(0, name, sizeof name, &tenths, &state), 1);
    EXPECT_STREQ(name, "Dairy");
    EXPECT_EQ(tenths, 375);
    EXPECT_EQ(Ra8_scroll_position(tenths), 1375);
    // Dragged to 900: -10.0 written as it is (no unit conversion).
    pv::syst_mmiunits_temp() = 4;
    EXPECT_EQ(Board_scroll_to(BW_59X, 0, 900, label, sizeof label), -100);
    EXPECT_STREQ(label, "-10.0");
    EXPECT_NEAR(Temp(1), -10.0f, 0.001f);
    int32_t position = 0;
    Board_typed_key(BW_59X, 0, RT_CLEAR, 0, &position, label, sizeof label);
    for (char c : {'3', '7', '5'})
        Board_typed_key(BW_59X, 0, RT_DIGIT, c, &position, label, sizeof label);
    EXPECT_NEAR(Temp(1), 37.5f, 0.001f);
    Board_typed_key(BW_59X, 0, RT_SIGN, 0, &position, label, sizeof label);
    EXPECT_NEAR(Temp(1), -37.5f, 0.001f);
    EXPECT_EQ(position, 625);

    // "Dfrst" (entry 4) in row 2 goes to the node at address 3.
    EXPECT_STREQ(Phrase_text(SIM59X_STATE_PHRASES[4]), "Dfrst");
    EXPECT_STREQ(Phrase_text(SIM59X_STATE_PHRASES[0]), "C/O");
    EXPECT_STREQ(Phrase_text(SIM59X_STATE_PHRASES[19]), "SHeat");
    EXPECT_TRUE(Sim59x_select_state(2, 4));
    EXPECT_EQ(State(3), 4);
    Sim59x_row(2, name, sizeof name, &tenths, &state);
    EXPECT_EQ(state, 4);

    // Row 5 has no node: "<empty>", 0.0 and the first state; a chosen state writes nothing.
    EXPECT_EQ(Sim59x_row(4, name, sizeof name, &tenths, &state), 0);
    EXPECT_STREQ(name, "<empty>");
    EXPECT_EQ(tenths, 0);
    EXPECT_EQ(state, 0);
    const int32_t slot5 = State(5);
    EXPECT_FALSE(Sim59x_select_state(4, 7));
    EXPECT_EQ(State(5), slot5);
    EXPECT_EQ(Board_scroll_to(BW_59X, 4, 3000, label, sizeof label), 0);
    EXPECT_STREQ(label, "0.0");
}

TEST_F(Sim59xWin, TheFocusRingChangesColumnAtTheWrap)
{
    BOARD_WINDOW& w = board_window[BW_59X];
    EXPECT_EQ(w.focus, 0);
    w.focus = 7;
    w.focus_lists = 0;
    EXPECT_EQ(Sim59x_next_focus(false), 0);
    EXPECT_EQ(w.focus_lists, 1);   // row 0's list
    EXPECT_EQ(Sim59x_next_focus(true), 7);
    EXPECT_EQ(w.focus_lists, 0);   // back to row 7's scroll bar
    EXPECT_EQ(Sim59x_next_focus(true), 6);
    EXPECT_EQ(w.focus_lists, 0);

    for (int32_t h : {215, 430}) {
        const int32_t ch = h / 13, cw = ch / 2, width = 2 * h;
        EXPECT_EQ(Board_font_height(BW_59X, h), ch);
        BOARD_LAYOUT l;
        Board_layout(BW_59X, cw, ch, width, &l);
        for (int32_t i = 0; i < BOARD_ROWS; ++i) {
            EXPECT_EQ(l.list[i].y, (ch + 6) * i + 10);
            EXPECT_EQ(l.list[i].x, 18 * cw + 10);
            EXPECT_EQ(l.name[i].y, l.list[i].y + 3);
            EXPECT_EQ(l.state[i].x, 31 * cw + 10);
            EXPECT_EQ(l.state[i].w, width - 42 * cw);
            EXPECT_EQ(l.value[i].x, width - 7 * cw);
        }
    }
}

}   // namespace

// What the user set through the windows comes back after a restart as the windows' places do: the
// exit writes each window's points and values to its section, and the next start puts them into
// the database again, so the simulated plant reads as it did.
TEST_F(Sim59xWin, ValuesSetThroughTheWindowsComeBackAfterARestart)
{
    Io_point(BDPT_KIND_OI, 13, 1, 3, "Door 3");
    Io_point(BDPT_KIND_SI, 30, 1, 1, "Suction");
    Node(1, 1, "Dairy");
    Plant_set_digi(13, 0);
    char label[BOARD_TEXT_SIZE];
    int32_t position = 0;
    EXPECT_EQ(Vu8_toggle_point(2), 1);
    Board_typed_key(BW_RA8, 0, RT_CLEAR, 0, &position, label, sizeof label);
    for (char c : {'4', '5', '0'})
        Board_typed_key(BW_RA8, 0, RT_DIGIT, c, &position, label, sizeof label);
    EXPECT_EQ(Board_scroll_to(BW_59X, 0, 1375, label, sizeof label), 375);
    EXPECT_TRUE(Sim59x_select_state(0, 4));
    Board_values_write();
    EXPECT_EQ(Key("VU8 Simulator", "Values"), "13:1");
    EXPECT_EQ(Key("RA8 Simulator", "Values"), "30:450");
    EXPECT_EQ(Key("59X Simulator", "Values"), "1:375:4");
    EXPECT_EQ(Key("RE8 Simulator", "Values"), "");

    // The next run: the windows' records are new and the plant reads 0.
    Board_windows_reset();
    Plant_set_digi(13, 0);
    Plant_set_anlg(30, 0.0f);
    Db_putfval(0.0, octl_case_temp, DB_IDX_POINT, 1);
    Db_putval(0, octl_regulator_status, DB_IDX_POINT, 1);
    EXPECT_EQ(Board_values_restore(), 3);
    EXPECT_EQ(Digi(13), 1);
    EXPECT_NEAR(Db_getfval(anlg_current_value, DB_IDX_POINT, 30), 45.0f, 0.001f);
    EXPECT_NEAR(Temp(1), 37.5f, 0.001f);
    EXPECT_EQ(State(1), 4);
    // What came back is kept again at the next exit.
    Board_values_write();
    EXPECT_EQ(Key("59X Simulator", "Values"), "1:375:4");

    // A list this program did not write is taken up to its first fault; values out of range are
    // not put.
    Ini_write_text("RA8 Simulator", "Values", "30:99999 30:-25 x:1 30:7");
    Board_windows_reset();
    EXPECT_EQ(Board_values_restore(), 3);   // with the other two windows' points
    EXPECT_NEAR(Db_getfval(anlg_current_value, DB_IDX_POINT, 30), -2.5f, 0.001f);
}
