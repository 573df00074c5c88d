// The defrost schedule map: rows and minute counts of a plant set up in the database, the rack
// and kind filters, the layout's pixels in the drawn image, what lies under the pointer, the
// information window's lines, the double click, and the window opened from the View menu.
#include "tests/win/qt/qt_fixture.h"
#include "Mmi/scrstack.h"
#include "db/changes/chg_refr.h"
#include "db/dbconv.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "Mmi/fieldval.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "host/host_ini.h"
#include "win/defmap.h"
#include "win/host_qt/qt_defmap.h"
#include "win/mainmenu.h"
#include "win/host_qt/qt_lcdpaint.h"
#include "Mmi/phrases.h"
#include "mmi_gen/mmi_ids.h"

#include <QApplication>
#include <QComboBox>
#include <QScrollBar>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

namespace {
class DefrostMapQt : public MainWindowQt {
protected:
    void SetUp() override
    {
        MainWindowQt::SetUp();
        std::remove(Ini_file_path(INI_FILE_NAME));
    }
    void TearDown() override
    {
        std::remove(Ini_file_path(INI_FILE_NAME));
        MainWindowQt::TearDown();
    }
    // A rack (0-based) holding the suction groups (1-based) listed.
    static void Rack(int rk, std::initializer_list<int> groups)
    {
        pv::refr_rack_exists(rk) = 1;
        int i = 0;
        for (int sg : groups)
            pv::refr_sctn_grp_index(rk, i++) = static_cast<uint8_t>(sg);
        pv::refr_num_of_sctn_grps_per_rack(rk) = static_cast<uint8_t>(i);
        int racks = 0;
        for (int r = 0; r < 5; ++r)
            racks += pv::refr_rack_exists(r) ? 1 : 0;
        pv::refr_num_of_racks() = static_cast<uint8_t>(racks);
    }
    // Circuit ct (1-based) of group sg (1-based), own type, with its defrosts (hhmm).
    static void Circuit(int sg, int ct, int kind, int minutes, std::initializer_list<int> starts,
                        RFCT_TYPE type = RFCT_TYPE_OWN_SENSORS)
    {
        if (pv::rfct_num_of_circuits(sg - 1) < ct)
            pv::rfct_num_of_circuits(sg - 1) = static_cast<uint8_t>(ct);
        pv::raw::rfct_type(sg - 1, ct - 1) = type;
        pv::raw::rfct_defr_type(sg - 1, ct - 1) = static_cast<uint8_t>(kind);
        pv::raw::rfct_defr_num_per_day(sg - 1, ct - 1) = static_cast<uint8_t>(starts.size());
        pv::raw::rfct_defr_interval(sg - 1, ct - 1) = static_cast<uint8_t>(minutes);
        pv::raw::rfct_num_of_sensors_per_circ(sg - 1, ct - 1) = 2;
        int n = 0;
        for (int s : starts)
            if (n < 12)
                pv::raw::rfct_defr_start_time(sg - 1, ct - 1, n++) = static_cast<uint16_t>(s);
        char name[17];
        std::snprintf(name, sizeof name, "CIRCUIT %d-%d", sg, ct);
        std::memcpy(&pv::raw::rfct_name(sg - 1, ct - 1), name, std::strlen(name) + 1);
    }
};

TEST_F(DefrostMapQt, RowsCountsAndPixelsOfThreeDefrosts)
{
    Rack(0, {1});
    Circuit(1, 1, 4, 45, {200, 1000, 1800});
    Circuit(1, 2, 4, 45, {});   // no defrost: no row
    EXPECT_EQ(Collect_defrost_rows(), 1);
    const DEFROST_MAP_ROW& r = defrost_map_rows[0];
    EXPECT_EQ(r.start[0], 120);
    EXPECT_EQ(r.start[1], 600);
    EXPECT_EQ(r.start[2], 1080);
    for (int m : {119, 165, 599})
        EXPECT_EQ(defrost_minute_count[m], 0) << m;
    for (int m : {120, 164, 600, 1124})
        EXPECT_EQ(defrost_minute_count[m], 1) << m;
    EXPECT_EQ(defrost_max_count, 1);
    char name[32];
    EXPECT_STREQ(Node_name_by_type(name, sizeof name, 1, 1), "CIRCUIT 1-1");
    // The drawn map: bars, the time line and histogram columns where the formulas put them.
    const DEFROST_MAP_LAYOUT l = Defrost_map_layout_for(780, 550);
    QImage img(780, 550, QImage::Format_RGB32);
    Defrost_map_draw(img, l, 0, 130);
    const int y_bar = l.grid_top + l.row_height - 3;
    const QColor bar = img.pixelColor((Defrost_bar_left(l, 600) + Defrost_bar_right(l, 600, 45)) / 2, y_bar);
    EXPECT_EQ(bar, QApplication::palette().color(QPalette::Active, QPalette::Highlight));
    EXPECT_EQ(img.pixelColor(Defrost_now_x(l, 130), (l.grid_top + l.grid_bottom) / 2), QColor(255, 0, 0));
    const int hx = static_cast<int>(l.hist_left + 140 * Defrost_hist_xscale(l) + 1);
    EXPECT_NE(img.pixelColor(hx, l.hist_bottom - 2), img.pixelColor(hx, l.hist_top - 4));
    const int empty_x = static_cast<int>(l.hist_left + 300 * Defrost_hist_xscale(l) + 2);
    EXPECT_NE(img.pixelColor(hx, l.hist_bottom - 2), img.pixelColor(empty_x, l.hist_bottom - 2));
}

// A circuit left unnamed has a row named as the database names it (its fixture's name, as the
// LCD's lists show it): the name column was drawn empty for it.
TEST_F(DefrostMapQt, AnUnnamedCircuitsRowCarriesItsName)
{
    Rack(0, {1});
    Circuit(1, 1, 4, 45, {200});
    std::memset(&pv::raw::rfct_name(0, 0), 0, sizeof pv::raw::rfct_name(0, 0));
    ASSERT_EQ(Collect_defrost_rows(), 1);
    char stored[DB_MAX_TEXT_ELEM + 1] = {};
    ASSERT_EQ(Db_gets(stored, rfct_name, 1, 1), DB_AOK);
    ASSERT_NE(stored[0], '\0') << "the database names an unnamed circuit";
    char name[64] = {};
    EXPECT_STREQ(Node_name_by_type(name, sizeof name, 1, 1), stored);
    // The drawn row: text in the name column left of the hours.
    const DEFROST_MAP_LAYOUT l = Defrost_map_layout_for(780, 550);
    QImage img(780, 550, QImage::Format_RGB32);
    Defrost_map_draw(img, l, 0, 130);
    const QColor text = QApplication::palette().color(QPalette::ButtonText);
    int inked = 0;
    for (int x = l.grid_left + 1; x < l.grid_left + l.label_width; ++x)
        for (int y = l.grid_top + 1; y < l.grid_top + l.row_height; ++y)
            inked += img.pixelColor(x, y) == text ? 1 : 0;
    EXPECT_GT(inked, 0) << "the row's name column is empty";
}

TEST_F(DefrostMapQt, FiltersTakeTheNthExistingRackAndElectricOnly)
{
    Rack(0, {1});
    Rack(2, {3});   // racks A and C; B does not exist
    Circuit(1, 1, 4, 30, {100});
    Circuit(1, 2, 2, 30, {100});   // hot gas
    Circuit(3, 1, 4, 30, {500});
    EXPECT_EQ(Defrost_map_rack_count(), 2);
    EXPECT_EQ(Collect_defrost_rows(), 3);
    map_rack_filter = 2;   // the second entry: rack C
    ASSERT_EQ(Collect_defrost_rows(), 1);
    EXPECT_EQ(defrost_map_rows[0].rack, 2);
    EXPECT_EQ(defrost_map_rows[0].group, 2);
    map_rack_filter = 0;
    map_kind_filter = 1;
    EXPECT_EQ(Collect_defrost_rows(), 2);
    EXPECT_EQ(defrost_minute_count[60], 1);   // the hot-gas defrost is not counted
    for (int i = 0; i < defrost_map_row_count; ++i)
        EXPECT_EQ(defrost_map_rows[i].kind, DEFROST_KIND_ELECTRIC);
}

TEST_F(DefrostMapQt, BadStartTimesMidnightAndLargeCounts)
{
    Rack(0, {1, 2, 3, 4, 5});
    Circuit(1, 1, 4, 30, {2400, 1260, 65535, 2330});
    Circuit(1, 2, 4, 255, {0});
    EXPECT_EQ(Collect_defrost_rows(), 2);
    EXPECT_EQ(defrost_map_rows[0].start[0], -1);
    EXPECT_EQ(defrost_map_rows[0].start[1], -1);
    EXPECT_EQ(defrost_map_rows[0].start[2], -1);
    EXPECT_EQ(defrost_map_rows[0].start[3], 1410);
    // 23:30 for 30 minutes covers the day's last minutes; minute 0 is covered by both.
    EXPECT_EQ(defrost_minute_count[1439], 1);
    EXPECT_EQ(defrost_minute_count[0], 1);
    EXPECT_EQ(defrost_minute_count[254], 1);
    // 200 circuits of 12 defrosts at one time: counts above 255.
    for (int sg = 1; sg <= 5; ++sg)
        for (int ct = 1; ct <= 40; ++ct)
            Circuit(sg, ct, 4, 10, {600, 600, 600, 600, 600, 600, 600, 600, 600, 600, 600, 600});
    EXPECT_EQ(Collect_defrost_rows(), 200);
    EXPECT_EQ(defrost_minute_count[360], 2400);
    EXPECT_EQ(defrost_max_count, 2400);
    // Fifteen per day: twelve are taken.
    pv::raw::rfct_defr_num_per_day(0, 0) = 15;
    Collect_defrost_rows();
    EXPECT_EQ(defrost_map_rows[0].count, 12);
}

TEST_F(DefrostMapQt, PointerInformationAndScrolling)
{
    Rack(0, {1});
    Circuit(1, 1, 4, 45, {200, 300, 400, 500, 600, 700, 800});
    Circuit(1, 2, 4, 45, {200});
    Collect_defrost_rows();
    const DEFROST_MAP_LAYOUT l = Defrost_map_layout_for(780, 550);
    // Over the first row: the wide window with the seventh defrost in the second column.
    DEFROST_MAP_POINTER p = Defrost_map_pointer(l, 0, l.grid_left + 5, l.grid_top + 2, 0);
    ASSERT_EQ(p.hover, DMH_ROW);
    EXPECT_EQ(p.row, 0);
    DEFROST_INFO info;
    ASSERT_TRUE(Defrost_map_info(p, false, &info));
    EXPECT_EQ(info.width_cw, 31);
    EXPECT_STREQ(info.text[0], "Rack ");
    EXPECT_STREQ(info.text[1], "CIRCUIT 1-1");
    EXPECT_STREQ(info.text[3], "Defrosts per day: 7");
    EXPECT_STREQ(info.text[4], "Duration: 45 minutes");
    EXPECT_STREQ(info.text[11], "08:00 - 08:45");
    EXPECT_EQ(info.column[11], 1);
    EXPECT_EQ(info.line[11], 5);
    // Over the histogram at 02:10: one defrost scheduled.
    int x = l.grid_left + l.label_width + 1;
    while (Defrost_map_pointer(l, 0, x, l.height - 30, 0).minute < 130)
        ++x;
    p = Defrost_map_pointer(l, 0, x, l.height - 30, 0);
    ASSERT_EQ(p.hover, DMH_HISTOGRAM);
    ASSERT_TRUE(Defrost_map_info(p, true, &info));
    char expected[32];
    std::snprintf(expected, sizeof expected, "Time: 02:%02d", p.minute - 120);
    EXPECT_STREQ(info.text[0], expected);
    EXPECT_STREQ(info.text[1], "Scheduled: 2");
    // No defrost at all: the histogram's scale is 2.0; a window 100 pixels wide has no minute.
    pv::raw::rfct_defr_num_per_day(0, 0) = 0;
    pv::raw::rfct_defr_num_per_day(0, 1) = 0;
    Collect_defrost_rows();
    EXPECT_EQ(Defrost_hist_yscale(l), 2.0);
    const DEFROST_MAP_LAYOUT narrow = Defrost_map_layout_for(100, 550);
    EXPECT_EQ(Defrost_map_pointer(narrow, 0, 95, 40, 0).minute, -1);
    // Scrolling stays within 0 .. R - V.
    for (int ct = 1; ct <= 40; ++ct)
        Circuit(1, ct, 4, 10, {100});
    Collect_defrost_rows();
    EXPECT_EQ(Defrost_map_clamp_scroll(l, -5), 0);
    EXPECT_EQ(Defrost_map_clamp_scroll(l, 1000), 40 - l.visible_rows);
}

TEST_F(DefrostMapQt, DoubleClickOpensTheCircuitScreenOfItsType)
{
    Rack(0, {1});
    const struct {
        RFCT_TYPE type;
        int screen;
    } cases[] = {{RFCT_TYPE_OWN_SENSORS, 6676}, {RFCT_TYPE_N59X_CASE_CTRL, 6681}, {RFCT_TYPE_DERU, 6697},
                 {RFCT_TYPE_RUZ, 6690},         {RFCT_TYPE_NOT_AVAILABLE, 0},       {RFCT_TYPE_GENERIC, 0}};
    for (const auto& c : cases) {
        Circuit(1, 1, 4, 30, {100});
        Collect_defrost_rows();
        ASSERT_EQ(defrost_map_row_count, 1);
        pv::raw::rfct_type(0, 0) = c.type;
        int32_t screen = 0;
        EXPECT_EQ(Defrost_map_open_row(0, &screen), c.screen != 0) << Param_value_name(c.type);
        EXPECT_EQ(screen, c.screen) << Param_value_name(c.type);
        if (c.screen) {
            EXPECT_EQ(current_screen_moi, c.screen);
            EXPECT_EQ(cur_dim[DK_SG], 1);
            EXPECT_EQ(cur_dim[DK_CT], 1);
        }
    }
}

TEST_F(DefrostMapQt, WindowFromTheViewMenuFiltersRedrawsAndKeepsItsPlace)
{
    Rack(0, {1});
    Rack(1, {2});
    for (int ct = 1; ct <= 30; ++ct)
        Circuit(1, ct, 4, 30, {100});
    Circuit(2, 1, 2, 30, {100});
    Start(0);
    Command(ID_Defrost_Map)->trigger();
    QWidget* map = Defrost_map_window();
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(Command(ID_Defrost_Map)->isChecked());
    auto* scroll = map->findChild<QScrollBar*>("scroll");
    auto* racks = map->findChild<QComboBox*>("racks");
    auto* kinds = map->findChild<QComboBox*>("kinds");
    ASSERT_EQ(racks->count(), 3);
    EXPECT_EQ(kinds->itemText(1).toStdString(), "Electric");
    ASSERT_TRUE(scroll->isEnabled());
    scroll->setValue(5);
    kinds->setCurrentIndex(1);   // a filter change starts at the first row
    EXPECT_EQ(scroll->value(), 0);
    EXPECT_EQ(defrost_map_row_count, 30);
    // A start time changed elsewhere shows at the next tick.
    pv::raw::rfct_defr_start_time(0, 0, 0) = 300;
    bDefrostChanged = 1;
    Defrost_map_tick();
    EXPECT_EQ(bDefrostChanged, 0);
    EXPECT_EQ(defrost_map_rows[0].start[0], 180);
    // The place is kept across a reopen; the filters too.
    map->move(40, 50);
    map->resize(700, 500);
    Command(ID_Defrost_Map)->trigger();
    EXPECT_EQ(Defrost_map_window(), nullptr);
    EXPECT_FALSE(Command(ID_Defrost_Map)->isChecked());
    EXPECT_EQ(Ini_read_int(DEFMAP_SECTION, "w", 0) > 0, true);
    const DEFROST_MAP_PLACE kept = Defrost_map_read_place();
    Command(ID_Defrost_Map)->trigger();
    ASSERT_NE(Defrost_map_window(), nullptr);
    EXPECT_EQ(Defrost_map_window()->x(), kept.x);
    EXPECT_EQ(Defrost_map_window()->findChild<QComboBox*>("kinds")->currentIndex(), 1);
    // A language change re-texts the open map with the menus.
    mmi_lang = LANG_GERMAN;
    Qt_main_window_poll();
    EXPECT_EQ(Defrost_map_window()->findChild<QComboBox*>("racks")->itemText(0),
              Lcd_text_qstring(Phrase_text(FPH_All_Racks)));
    mmi_lang = LANG_ENGLISH;
}

// The map's system menu carries the standard commands' phrase texts while the map is open, and
// closing the map (its close box included) frees them through the program's window destruction.
TEST_F(DefrostMapQt, SystemMenuTextsGoWithTheWindow)
{
    Start(0);
    Command(ID_Defrost_Map)->trigger();
    QWidget* map = Defrost_map_window();
    ASSERT_NE(map, nullptr);
    const auto registered = [] {
        int n = 0;
        for (int i = 0; i < menu_text_count; ++i)
            n += menu_text_table[i].window == DEFROST_MAP_HANDLE;
        return n;
    };
    EXPECT_EQ(registered(), 6);
    EXPECT_TRUE(Qt_defrost_map_system_text(SC_RESTORE, "&Restore"));
    EXPECT_FALSE(Qt_defrost_map_system_text(0x1234, "x"));
    map->close();   // the close box
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Defrost_map_window(), nullptr);
    EXPECT_FALSE(Command(ID_Defrost_Map)->isChecked());
    EXPECT_EQ(registered(), 0);
    EXPECT_FALSE(Qt_defrost_map_system_text(SC_RESTORE, "&Restore"));
}
}
