// The board windows on the offscreen platform, opened from the Simulator menu as a user does:
// rows switched by clicks and keys, the board field's keys, a sensor's scroll bar and typed entry,
// the bold command of the window's own context menu, the settings keys of closing.
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "control/refr/refr_plant.h"
#include "control/refr/refr_task.h"
#include "Mmi/phrases.h"
#include "host/host_ini.h"
#include "kernel/kvars.h"
#include "kernel/lang.h"
#include "tests/support/circuit_plant.h"
#include "tests/win/qt/qt_fixture.h"
#include "win/boardwin.h"
#include "win/host_qt/qt_boardwin.h"
#include "win/mainmenu.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <string>

namespace {

class BoardWindowQt : public MainWindowQt {
protected:
    void SetUp() override
    {
        MainWindowQt::SetUp();
        ok_to_access_db = 1;
        Start(1);
    }
    void TearDown() override
    {
        Board_close_all();
        QApplication::processEvents();
        MainWindowQt::TearDown();
    }
    static void Io_point(BDPT_KIND kind, int32_t point, int32_t board, int32_t channel, const char* name)
    {
        Plant_set_address(kind, point, 200 + channel * 100 + board);
        Db_puts(name, POINT_KIND_DEF[kind].name_pnum, DB_IDX_POINT, point);
    }
    template <class T>
    static T* Child(int32_t which, const char* name)
    {
        QWidget* w = Qt_board_window(which);
        return w ? w->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }
    static void Activate(int32_t which)
    {
        QWidget* w = Qt_board_window(which);
        w->activateWindow();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    static std::string Title(int32_t which) { return Qt_board_window(which)->windowTitle().toStdString(); }
    static std::string Key(const char* section, const char* key)
    {
        char v[32];
        Ini_read_text(section, key, "", v, sizeof v);
        return v;
    }
    // Opens the window's context menu and picks its only command.
    static void Bold_from_context_menu(int32_t which, std::string* text)
    {
        QTimer::singleShot(0, [text] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            *text = menu->actions().at(0)->text().toStdString();
            menu->actions().at(0)->trigger();
            menu->close();
        });
        QWidget* w = Qt_board_window(which);
        QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(5, 5), w->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(w, &e);
    }
};

TEST_F(BoardWindowQt, OnOffInputsFromTheMenuAndAClickOnRowThree)
{
    for (int32_t ch = 1; ch <= 8; ++ch)
        Io_point(BDPT_KIND_OI, 10 + ch, 1, ch, ("Door " + std::to_string(ch)).c_str());
    Plant_set_digi(13, 1);
    ASSERT_TRUE(Main_menu_command(ID_OI_Board));
    ASSERT_NE(Qt_board_window(BW_VU8), nullptr);
    EXPECT_TRUE(Fake_checked(ID_OI_Board) || Command(ID_OI_Board)->isChecked());
    EXPECT_EQ(Title(BW_VU8), "OI - Board #1");
    EXPECT_EQ(Child<QLabel>(BW_VU8, "name2")->text().toStdString(), "Door 3");
    EXPECT_EQ(Child<QLineEdit>(BW_VU8, "state2")->text().toStdString(), "On");
    EXPECT_EQ(Key("Zuv 81", "SimOIBoard"), "1");

    QTest::mouseClick(Child<QLineEdit>(BW_VU8, "state2"), Qt::LeftButton);
    EXPECT_EQ(Plant_digi(13), 0);
    EXPECT_EQ(Child<QLineEdit>(BW_VU8, "state2")->text().toStdString(), "Off");
    EXPECT_EQ(Title(BW_VU8), "OI - Door 3 (Off)");
    // An arrow key on the focused row switches it back; typing does nothing.
    QTest::keyClick(Child<QLineEdit>(BW_VU8, "state2"), Qt::Key_Down);
    EXPECT_EQ(Plant_digi(13), 1);
    QTest::keyClick(Child<QLineEdit>(BW_VU8, "state2"), Qt::Key_X);
    EXPECT_EQ(Child<QLineEdit>(BW_VU8, "state2")->text().toStdString(), "On");

    // A value changed elsewhere shows at the refresh.
    Plant_set_digi(11, 1);
    Qt_board_refresh(BW_VU8);
    EXPECT_EQ(Child<QLineEdit>(BW_VU8, "state0")->text().toStdString(), "On");

    // The menu closes it and keeps the key; opened again, its own Close writes 0.
    ASSERT_FALSE(Main_menu_command(ID_OI_Board) && Qt_board_window(BW_VU8));
    EXPECT_EQ(Key("Zuv 81", "SimOIBoard"), "1");
    Main_menu_command(ID_OI_Board);
    ASSERT_NE(Qt_board_window(BW_VU8), nullptr);
    Qt_board_window(BW_VU8)->close();
    QApplication::processEvents();
    EXPECT_EQ(Qt_board_window(BW_VU8), nullptr);
    EXPECT_EQ(Key("Zuv 81", "SimOIBoard"), "0");
    EXPECT_FALSE(Command(ID_OI_Board)->isChecked());
}

TEST_F(BoardWindowQt, BoardFieldKeysAndTyping)
{
    Io_point(BDPT_KIND_RO, 5, 1, 1, "Relay 1");
    Io_point(BDPT_KIND_RO, 6, 99, 1, "Far relay");
    Main_menu_command(ID_RO_Board);
    Activate(BW_RE8);
    auto* board = Child<QLineEdit>(BW_RE8, "board");
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(board->hasFocus());
    QTest::keyClick(board, Qt::Key_Up);
    EXPECT_EQ(board->text().toStdString(), "199");
    EXPECT_EQ(Title(BW_RE8), "RO - Board #199");
    EXPECT_EQ(Key("RE8 Simulator", "board"), "199");
    // "0" and Enter keep the board; two characters at most are typed.
    QTest::keyClick(board, Qt::Key_Escape);
    EXPECT_EQ(board->text().toStdString(), "");
    QTest::keyClicks(board, "0");
    QTest::keyClick(board, Qt::Key_Return);
    EXPECT_EQ(board->text().toStdString(), "199");
    QTest::keyClick(board, Qt::Key_Escape);
    QTest::keyClicks(board, "995");
    EXPECT_EQ(board->text().toStdString(), "99");
    QTest::keyClick(board, Qt::Key_Enter);
    EXPECT_EQ(Title(BW_RE8), "RO - Board #99");
    EXPECT_EQ(Child<QLabel>(BW_RE8, "name0")->text().toStdString(), "Far relay");
    QTest::keyClick(board, Qt::Key_Home);
    EXPECT_EQ(Child<QLabel>(BW_RE8, "name0")->text().toStdString(), "Relay 1");
    // Tab runs the ring: the module field, then row 0.
    QTest::keyClick(board, Qt::Key_Tab);
    EXPECT_TRUE(Child<QLineEdit>(BW_RE8, "module")->hasFocus());
    QTest::keyClick(Child<QLineEdit>(BW_RE8, "module"), Qt::Key_Tab);
    EXPECT_TRUE(Child<QLineEdit>(BW_RE8, "state0")->hasFocus());
    EXPECT_EQ(Title(BW_RE8), "RO - Relay 1 (Off)");
}

TEST_F(BoardWindowQt, SensorScrollBarTypedEntryAndBold)
{
    Io_point(BDPT_KIND_SI, 30, 1, 1, "Case temp");
    pv::raw::anlg_value_type(29) = 1;   // a temperature
    Plant_set_anlg(30, 37.5f);
    Main_menu_command(ID_SI_Board);
    Activate(BW_RA8);
    auto* scroll = Child<QScrollBar>(BW_RA8, "scroll0");
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->value(), 1375);
    EXPECT_EQ(Child<QLabel>(BW_RA8, "value0")->text().toStdString().substr(0, 4), "37.5");
    scroll->setFocus();
    QTest::keyClicks(scroll, "125");
    EXPECT_NEAR(Plant_anlg(30), 12.5f, 0.001f);
    EXPECT_EQ(scroll->value(), 1125);
    EXPECT_EQ(Child<QLabel>(BW_RA8, "value0")->text().toStdString(), "12.5");
    QTest::keyClick(scroll, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_NEAR(Plant_anlg(30), -12.5f, 0.001f);
    // The scroll bar's own step writes the next value.
    scroll->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_NEAR(Plant_anlg(30), -12.4f, 0.001f);

    // Bold font from the window's context menu: the weight changes at once and is kept.
    const int weight = Qt_board_window(BW_RA8)->font().weight();
    std::string text;
    Bold_from_context_menu(BW_RA8, &text);
    EXPECT_EQ(text, Sim_menu_text(ID_Bold_font));
    EXPECT_NE(Qt_board_window(BW_RA8)->font().weight(), weight);
    EXPECT_EQ(Key("RA8 Simulator", "bold"), board_window[BW_RA8].bold ? "1" : "0");
    // The menu's text follows the MMI language.
    mmi_lang = LANG_GERMAN;
    Bold_from_context_menu(BW_RA8, &text);
    EXPECT_EQ(text, Sim_menu_text(ID_Bold_font));
    EXPECT_EQ(Qt_board_window(BW_RA8)->font().weight(), weight);
}

TEST_F(BoardWindowQt, NothingIsReadOrWrittenWhileTheDatabaseIsNotAccessible)
{
    Io_point(BDPT_KIND_OI, 11, 1, 1, "Door 1");
    Main_menu_command(ID_OI_Board);
    ok_to_access_db = 0;
    QTest::mouseClick(Child<QLineEdit>(BW_VU8, "state0"), Qt::LeftButton);
    Qt_board_refresh(BW_VU8);
    ok_to_access_db = 1;
    EXPECT_EQ(Plant_digi(11), 0);
    EXPECT_EQ(Child<QLabel>(BW_VU8, "name0")->text().toStdString(), "Door 1");
}

TEST_F(BoardWindowQt, CaseControllersTemperatureStateAndTheFocusRing)
{
    Plant_set_address(BDPT_KIND_59X, 1, 1);
    Db_puts("Dairy", octl_name, DB_IDX_POINT, 1);
    Plant_set_address(BDPT_KIND_59X, 3, 3);
    Db_putfval(37.5, octl_case_temp, DB_IDX_POINT, 1);
    ASSERT_TRUE(Main_menu_command(ID_59x_Controls));
    ASSERT_NE(Qt_board_window(BW_59X), nullptr);
    EXPECT_TRUE(Command(ID_59x_Controls)->isChecked());
    Activate(BW_59X);
    EXPECT_EQ(Title(BW_59X), "59x - Dairy (37.5)");   // the first row's scroll bar has the focus
    auto* scroll = Child<QScrollBar>(BW_59X, "scroll0");
    EXPECT_EQ(scroll->value(), 1375);
    EXPECT_EQ(Child<QLabel>(BW_59X, "name4")->text().toStdString(), "<empty>");
    EXPECT_EQ(Child<QLabel>(BW_59X, "value4")->text().toStdString(), "0.0");
    auto* list = Child<QComboBox>(BW_59X, "list2");
    ASSERT_EQ(list->count(), SIM59X_STATES);
    EXPECT_EQ(list->itemText(4).toStdString(), "Dfrst");

    // Dragged to 900: -10.0, shown with its sign.
    scroll->setSliderPosition(900);
    scroll->triggerAction(QAbstractSlider::SliderMove);
    EXPECT_NEAR(Db_getfval(octl_case_temp, DB_IDX_POINT, 1), -10.0f, 0.001f);
    EXPECT_EQ(Child<QLabel>(BW_59X, "value0")->text().toStdString(), "-10.0");

    // "Dfrst" chosen in row 2's list goes to the node at address 3; the list keeps it.
    list->setFocus();
    emit list->activated(4);
    EXPECT_EQ(Db_getval(octl_regulator_status, DB_IDX_POINT, 3), 4);
    // Row 5 has no node: a state chosen there writes nothing.
    const int32_t before = Db_getval(octl_regulator_status, DB_IDX_POINT, 5);
    emit Child<QComboBox>(BW_59X, "list4")->activated(9);
    EXPECT_EQ(Db_getval(octl_regulator_status, DB_IDX_POINT, 5), before);

    // Tab from row 7's scroll bar goes to row 0's list, Shift+Tab back.
    auto* scroll7 = Child<QScrollBar>(BW_59X, "scroll7");
    scroll7->setFocus();
    QTest::keyClick(scroll7, Qt::Key_Tab);
    EXPECT_TRUE(Child<QComboBox>(BW_59X, "list0")->hasFocus());
    QTest::keyClick(Child<QComboBox>(BW_59X, "list0"), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(scroll7->hasFocus());

    // A state set elsewhere shows at the refresh in a list without the focus.
    Db_putval(2, octl_regulator_status, DB_IDX_POINT, 1);
    Qt_board_refresh(BW_59X);
    EXPECT_EQ(Child<QComboBox>(BW_59X, "list0")->currentIndex(), 2);
}

// The case window writes the point the refrigeration task reads: a one-case 59x circuit whose
// node is the window's first row, then the task's main pass (loads are taken once a minute).
TEST_F(BoardWindowQt, ACaseWriteReachesTheRefrigerationTasksNextPass)
{
    constexpr int32_t sg = 1, slot = 1, node = 1;
    constexpr int32_t float_dynamic = 4;   // the suction group floats on the most loaded case
    pv::syst_io_network_status() = 0xFF;
    pv::refr_num_of_racks() = 1;
    pv::refr_rack_exists(0) = 1;
    pv::refr_num_of_sctn_grps_per_rack(0) = 1;
    pv::refr_sctn_grp_index(0, 0) = sg;
    pv::rfct_num_of_circuits(sg - 1) = 1;
    pv::rfsg_float_on_type(sg - 1) = float_dynamic;
    Db_putval_of<rfct_type>(RFCT_TYPE_N59X_CASE_CTRL, sg, 1);
    Db_putval(1, rfct_mlc_include_circuit, sg, 1);
    Db_putval(1, rf59_num_of_qzc594s_in_circ, sg, 1);
    Db_putfval(35.0, rf59_temp_target_sp, sg, 1);
    Db_putfval(2.0, rf59_temp_target_range_sp, sg, 1);
    Plant_node(BDPT_KIND_59X, slot, node, sg, 1);
    pv::raw::rf59_addr(0, 0, 0) = slot;
    pv::octl_regulator_status(slot - 1) = 1;   // cooling
    Db_putfval(36.0, octl_case_temp, DB_IDX_POINT, slot);
    pv::syst_current_tot_sec() = 100000;

    ASSERT_TRUE(Main_menu_command(ID_59x_Controls));
    auto* scroll = Child<QScrollBar>(BW_59X, "scroll0");
    ASSERT_NE(scroll, nullptr);
    scroll->setSliderPosition(1000 + 342);   // 34.2
    scroll->triggerAction(QAbstractSlider::SliderMove);
    Refr_main_pass();
    EXPECT_NEAR(Db_getfval(rfct_mlc_current, sg, 1, 1), 34.2f, 0.001f);
    EXPECT_EQ(Db_getval(rfct_mlc_status, sg, 1, 1), 1);

    // "Dfrst" from the row's list: the next pass counts the case as defrosting (no load).
    emit Child<QComboBox>(BW_59X, "list0")->activated(4);
    pv::syst_current_tot_sec() += 60;
    Refr_main_pass();
    EXPECT_EQ(Db_getval(rfct_mlc_status, sg, 1, 1), 0);
}

// The windows take their texts when they open: after a switch to German a window opened before
// keeps its lists, and one opened again shows German in its lists and its context menu.  The
// content has no German for these phrases yet, so the test gives them one.
TEST_F(BoardWindowQt, ACaseWindowOpenedAgainAfterASwitchToGermanSpeaksGerman)
{
    constexpr uint32_t DEFROST_PHRASE = 173;
    static const char GERMAN_DEFROST[] = "Abtau";
    static const char GERMAN_BOLD[] = "Fettschrift";
    mo_phrase[LANG_GERMAN * MMI_PHRASE_COUNT + DEFROST_PHRASE] = GERMAN_DEFROST;
    mo_phrase[LANG_GERMAN * MMI_PHRASE_COUNT + ID_Bold_font] = GERMAN_BOLD;
    Plant_set_address(BDPT_KIND_59X, 1, 1);
    ASSERT_TRUE(Main_menu_command(ID_59x_Controls));
    const std::string english = Child<QComboBox>(BW_59X, "list0")->itemText(4).toStdString();
    EXPECT_EQ(english, "Dfrst");

    mmi_lang = LANG_GERMAN;
    Qt_board_refresh(BW_59X);
    EXPECT_EQ(Child<QComboBox>(BW_59X, "list0")->itemText(4).toStdString(), english);

    ASSERT_FALSE(Main_menu_command(ID_59x_Controls) && Qt_board_window(BW_59X));
    QApplication::processEvents();
    ASSERT_TRUE(Main_menu_command(ID_59x_Controls));
    ASSERT_NE(Qt_board_window(BW_59X), nullptr);
    for (int row = 0; row < 8; ++row)
        EXPECT_EQ(Child<QComboBox>(BW_59X, ("list" + std::to_string(row)).c_str())->itemText(4).toStdString(),
                  GERMAN_DEFROST) << row;
    std::string text;
    Bold_from_context_menu(BW_59X, &text);
    EXPECT_EQ(text, GERMAN_BOLD);
    // The German entry is still the state the node gets.
    emit Child<QComboBox>(BW_59X, "list0")->activated(4);
    EXPECT_EQ(Db_getval(octl_regulator_status, DB_IDX_POINT, 1), 4);
    mmi_lang = LANG_ENGLISH;
}

// On a real X server (xvfb-run with the xcb platform): the window manager's focus, the context
// menu's popup, and the place and size kept in the settings file.  Elsewhere the test skips.
TEST_F(BoardWindowQt, OnAnXServerFocusPopupMoveAndResize)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs an X server";
    Io_point(BDPT_KIND_OI, 11, 1, 1, "Door 1");
    Main_menu_command(ID_OI_Board);
    QWidget* w = Qt_board_window(BW_VU8);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    Activate(BW_VU8);
    auto* board = Child<QLineEdit>(BW_VU8, "board");
    EXPECT_TRUE(board->hasFocus());
    QTest::keyClick(board, Qt::Key_Tab);
    QTest::keyClick(Child<QLineEdit>(BW_VU8, "module"), Qt::Key_Tab);
    EXPECT_TRUE(Child<QLineEdit>(BW_VU8, "state0")->hasFocus());
    EXPECT_EQ(Title(BW_VU8), "OI - Door 1 (Off)");

    w->resize(400, 330);
    QTRY_COMPARE(Key("VU8 Simulator", "w"), std::string("400"));
    EXPECT_EQ(Key("VU8 Simulator", "h"), "330");
    // The font follows the window's height, and shrinks further where the width cannot hold the
    // rows at that height.
    EXPECT_LE(w->font().pixelSize(), 330 / 11);
    w->resize(900, 330);
    QTRY_COMPARE(w->font().pixelSize(), 330 / 11);
    w->resize(400, 330);
    QTRY_COMPARE(Key("VU8 Simulator", "w"), std::string("400"));
    w->move(150, 120);
    QTRY_VERIFY(Key("VU8 Simulator", "x") != "100");
    EXPECT_EQ(Key("VU8 Simulator", "x"), std::to_string(w->x()));
    EXPECT_EQ(Key("VU8 Simulator", "y"), std::to_string(w->y()));

    std::string text;
    const int weight = w->font().weight();
    Bold_from_context_menu(BW_VU8, &text);
    EXPECT_EQ(text, Sim_menu_text(ID_Bold_font));
    EXPECT_NE(w->font().weight(), weight);
}

}   // namespace

// The bar that takes the keys carries the focus mark, a frame in the highlight colour around it: a
// scroll bar draws no focus of its own, so nothing else shows which bar the arrows and digits
// move.  The mark follows the focus (Tab, a click) and frames no other bar; on a case controller's
// list the bars carry none.
TEST_F(BoardWindowQt, TheFocusedBarCarriesTheFocusMark)
{
    const auto marked = [](int32_t which, const char* name) {
        QWidget* w = Qt_board_window(which);
        QWidget* bar = w ? w->findChild<QWidget*>(QString::fromLatin1(name)) : nullptr;
        if (!bar)
            return false;
        QApplication::processEvents();
        const QImage image = w->grab().toImage();
        const QRgb mark = w->palette().color(QPalette::Highlight).rgb();
        const QRect g = bar->geometry();
        // The frame's inner line above the bar and left of it.
        const int32_t inside = BOARD_FOCUS_MARK_GAP + 1;
        return image.pixel(g.center().x(), g.top() - inside) == mark &&
               image.pixel(g.left() - inside, g.center().y()) == mark &&
               image.pixel(g.right() + inside, g.center().y()) == mark;
    };
    Io_point(BDPT_KIND_SI, 30, 1, 1, "Suction");
    Main_menu_command(ID_SI_Board);
    Activate(BW_RA8);
    auto* s2 = Child<QScrollBar>(BW_RA8, "scroll2");
    auto* s3 = Child<QScrollBar>(BW_RA8, "scroll3");
    ASSERT_NE(s2, nullptr);
    s2->setFocus();
    EXPECT_TRUE(marked(BW_RA8, "scroll2"));
    for (const char* other : {"scroll0", "scroll1", "scroll3", "scroll7"})
        EXPECT_FALSE(marked(BW_RA8, other)) << other;
    QTest::keyClick(s2, Qt::Key_Tab);
    ASSERT_TRUE(s3->hasFocus());
    EXPECT_TRUE(marked(BW_RA8, "scroll3"));
    EXPECT_FALSE(marked(BW_RA8, "scroll2"));
    QTest::mouseClick(Child<QScrollBar>(BW_RA8, "scroll6"), Qt::LeftButton);
    EXPECT_TRUE(marked(BW_RA8, "scroll6"));
    EXPECT_FALSE(marked(BW_RA8, "scroll3"));

    // The case controllers: the first row's bar has the focus at the opening; a list taking it
    // leaves the bars unmarked.
    ASSERT_TRUE(Main_menu_command(ID_59x_Controls));
    Activate(BW_59X);
    EXPECT_TRUE(marked(BW_59X, "scroll0"));
    Child<QComboBox>(BW_59X, "list4")->setFocus();
    for (const char* bar : {"scroll0", "scroll4"})
        EXPECT_FALSE(marked(BW_59X, bar)) << bar;
    QTest::keyClick(Child<QComboBox>(BW_59X, "list4"), Qt::Key_Tab);
    EXPECT_TRUE(Child<QComboBox>(BW_59X, "list5")->hasFocus());
}

// Digits typed on a sensor replace the value shown, as in an entry field; a click that gives a
// scroll bar the focus leaves its value.
TEST_F(BoardWindowQt, TypingReplacesTheValueAndAClickOnlyFocuses)
{
    Io_point(BDPT_KIND_SI, 30, 1, 1, "Suction");
    Io_point(BDPT_KIND_SI, 31, 1, 2, "Discharge");
    pv::raw::anlg_value_type(29) = 1;
    pv::raw::anlg_value_type(30) = 1;
    Plant_set_anlg(30, 45.0f);
    Main_menu_command(ID_SI_Board);
    Activate(BW_RA8);
    auto* s0 = Child<QScrollBar>(BW_RA8, "scroll0");
    auto* s1 = Child<QScrollBar>(BW_RA8, "scroll1");
    ASSERT_NE(s0, nullptr);
    s1->setFocus();
    // A click on the trough of the unfocused bar: the focus, not a page step.
    QTest::mouseClick(s0, Qt::LeftButton, {}, QPoint(s0->width() - 4, s0->height() / 2));
    EXPECT_TRUE(s0->hasFocus());
    EXPECT_EQ(s0->value(), 1450);
    EXPECT_NEAR(Plant_anlg(30), 45.0f, 0.001f);
    QTest::keyClicks(s0, "600");
    EXPECT_NEAR(Plant_anlg(30), 60.0f, 0.001f);
    EXPECT_EQ(Child<QLabel>(BW_RA8, "value0")->text().toStdString().substr(0, 4), "60.0");
    // A step of the bar itself, then digits: a new value again.
    s0->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_NEAR(Plant_anlg(30), 60.1f, 0.001f);
    QTest::keyClicks(s0, "1800");
    EXPECT_NEAR(Plant_anlg(30), 180.0f, 0.001f);
    // Focus leaving and coming back starts a new entry too.
    s1->setFocus();
    s0->setFocus();
    QTest::keyClicks(s0, "5");
    EXPECT_NEAR(Plant_anlg(30), 0.5f, 0.001f);
}

// At the default size, widened and made taller, every window holds its eight rows, its board and
// module fields, its on/off texts and its sensors' whole values (measured with the font's metrics).
TEST_F(BoardWindowQt, EveryWindowFitsItsRowsFieldsAndValues)
{
    for (int32_t ch = 1; ch <= 8; ++ch) {
        Io_point(BDPT_KIND_SI, 30 + ch, 1, ch, ("Sensor " + std::to_string(ch)).c_str());
        pv::raw::anlg_value_type(29 + ch) = 1;
        Plant_set_anlg(30 + ch, ch == 1 ? 500.0f : 180.1f);
    }
    for (int32_t which : {BW_VU8, BW_RE8, BW_RA8, BW_59X}) {
        const BOARD_WINDOW_DEF& d = BOARD_WINDOW_DEFS[which];
        ASSERT_TRUE(Main_menu_command(d.command)) << d.section;
        QWidget* w = Qt_board_window(which);
        ASSERT_NE(w, nullptr);
        const int sizes[][2] = {{d.w, d.h}, {2 * d.w, d.h}, {d.w, 2 * d.h}};
        for (const auto& size : sizes) {
            SCOPED_TRACE(std::string(d.section) + " " + std::to_string(size[0]) + "x" + std::to_string(size[1]));
            w->resize(size[0], size[1]);
            QApplication::processEvents();
            Qt_board_refresh(which);
            const QRect inside(0, 0, w->width(), w->height());
            for (int32_t row = 0; row < BOARD_ROWS; ++row) {
                const std::string n = std::to_string(row);
                for (const char* kind : {"name", "state", "scroll", "value", "list"}) {
                    auto* c = Child<QWidget>(which, (kind + n).c_str());
                    if (c) {
                        EXPECT_TRUE(inside.contains(c->geometry())) << kind << row;
                    }
                }
                if (auto* value = Child<QLabel>(which, ("value" + n).c_str())) {
                    const QFontMetrics m(value->font());
                    EXPECT_LE(m.horizontalAdvance(value->text()), value->width()) << value->text().toStdString();
                    if (which == BW_RA8) {
                        EXPECT_LE(m.horizontalAdvance(QStringLiteral("-100.0psi")), value->width());
                    }
                }
                if (auto* state = Child<QLineEdit>(which, ("state" + n).c_str())) {
                    const QFontMetrics m(state->font());
                    EXPECT_LT(m.horizontalAdvance(QStringLiteral("Off")), state->width());
                }
            }
            for (const char* field : {"board", "module"}) {
                if (auto* f = Child<QLineEdit>(which, field)) {
                    EXPECT_TRUE(inside.contains(f->geometry())) << field;
                    EXPECT_LT(QFontMetrics(f->font()).horizontalAdvance(QStringLiteral("199")), f->width()) << field;
                }
            }
        }
        if (const char* png = std::getenv("QZ817_BOARD_PNG"))
            w->grab().save(QString::fromLatin1(png) + QString::fromLatin1(d.section) + ".png");
    }
    EXPECT_EQ(Child<QLabel>(BW_RA8, "value0")->text().toStdString().substr(0, 5), "500.0");
    // The case controllers' window is named as its menu command.
    char caption[BOARD_TEXT_SIZE];
    Board_board_caption(BW_59X, caption, sizeof caption);
    EXPECT_STREQ(caption, "59x Controls");
}
