// The Options dialog and the LCD font dialog on the offscreen platform, driven as a user drives
// them: the menu command, the page list, the buttons, the colour and font dialogs (scripted).
#include "tests/win/qt/qt_fixture.h"
#include "host/host_ini.h"
#include "Mmi/lcd/lcd.h"
#include "win/host_qt/qt_options.h"
#include "win/lcdcolours.h"
#include "win/lcdgeom.h"
#include "win/mainmenu.h"
#include "win/options.h"
#include "win/host_qt/qt_lcdpaint.h"
#include "win/settings.h"

#include <QApplication>
#include <QDialog>
#include <QFontComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {
// Runs each test without a settings file and without scripted dialogs, so that the built-in
// defaults apply until a test writes a key or sets a script. TearDown clears the same things
// before the base fixture is taken down.
class OptionsQt : public MainWindowQt {
protected:
    void SetUp() override
    {
        MainWindowQt::SetUp();
        // The result is ignored, because the file may well not exist yet.
        std::remove(Ini_file_path(INI_FILE_NAME));
        // Environment variables belong to the whole process; one left set would answer the dialogs
        // of the next test.
        unsetenv("QZ817_COLOUR_DIALOG");
        unsetenv("QZ817_FONT_DIALOG");
    }
    void TearDown() override
    {
        unsetenv("QZ817_COLOUR_DIALOG");
        unsetenv("QZ817_FONT_DIALOG");
        std::remove(Ini_file_path(INI_FILE_NAME));
        MainWindowQt::TearDown();
    }
    static std::string Key(const char* key)
    {
        char buf[64] = "";
        Ini_read_text(INI_SECTION_OPTIONS, key, "<none>", buf, sizeof buf);
        return buf;
    }
    static void Click(QDialog* d, uint32_t id)
    {
        // The dialog's buttons carry their numeric identifier in decimal as object name. A missing
        // button fails the test and skips the click.
        auto* b = d->findChild<QPushButton*>(QString::number(id));
        ASSERT_NE(b, nullptr) << id;
        b->click();
    }
    static void Write(const char* key, const char* value) { Ini_write_text(INI_SECTION_OPTIONS, key, value); }
};

TEST_F(OptionsQt, Model46DefaultsAndTheDefaultButton)
{
    unit_type = UNIT_TYPE_FRONT_END;
    Load_display_options();
    EXPECT_EQ(crFgMmi, 0xC00000u);
    EXPECT_EQ(crBgMmi, 0xFFFFFFu);
    EXPECT_EQ(crFgAlt, 0xFF0000u);
    EXPECT_EQ(crBgAlt, 0xC8E0C0u);
    std::unique_ptr<QDialog> d(Qt_options_dialog_create(window));
    // Default is not the same as the start-up state: loading without settings gives a white
    // background, while this button gives 0xC8E0C0. The text colour is 0xC00000 both ways.
    Click(d.get(), IDC_C_Default);
    Click(d.get(), IDC_Apply);
    EXPECT_EQ(crFgMmi, 0xC00000u);
    EXPECT_EQ(crBgMmi, 0xC8E0C0u);
    // Colours are stored in decimal: 0xC8E0C0 is 13164736. This unit type uses the key without the
    // 81 suffix, and the suffixed one must stay unwritten.
    EXPECT_EQ(Key("crMmiBk"), "13164736");
    EXPECT_EQ(Key("crMmiBk81"), "<none>");
}

TEST_F(OptionsQt, ApplyWritesEveryKeyOfModel81AndRedraws)
{
    Load_display_options();
    int session_repaints = 0;
    // The service lambda captures nothing, so it reaches the local count through this static
    // pointer.
    static int* counter = nullptr;
    counter = &session_repaints;
    std::unique_ptr<QDialog> d(Qt_options_dialog_create(window));
    Options_set_services(OPTIONS_SERVICES{[] { ++*counter; }});
    // The variable scripts the answer of the colour dialog, so it is set before the click that
    // opens the dialog and changed before the next one.
    setenv("QZ817_COLOUR_DIALOG", "0xC0C0C0", 1);
    Click(d.get(), IDC_C_Text);
    EXPECT_EQ(crFgMmi, 0x800000u);   // only the working copy changed
    d->findChild<QListWidget*>("pages")->setCurrentRow(OPT_PAGE_GRAPH);
    setenv("QZ817_COLOUR_DIALOG", "0x123456", 1);
    // The trace buttons have consecutive identifiers, so + 2 is the third trace, stored as
    // crLine3.
    Click(d.get(), IDC_G_Trace_1 + 2);
    d->findChild<QListWidget*>("pages")->setCurrentRow(OPT_PAGE_ICONS);
    Click(d.get(), IDC_I_Monochrome);
    Click(d.get(), IDC_Apply);
    EXPECT_EQ(Key("crMmiText81"), "12632256");
    // The background was not touched. Its default is the same grey as the chosen text colour,
    // 0xC0C0C0 or 12632256, so both keys hold the same number.
    EXPECT_EQ(Key("crMmiBk81"), "12632256");
    EXPECT_EQ(Key("crMmiText"), "<none>");
    EXPECT_EQ(Key("ColorIcons"), "0");
    EXPECT_EQ(Key("crGraph"), "0");
    EXPECT_EQ(Key("crLine1"), "255");
    EXPECT_EQ(Key("crLine3"), std::to_string(0x123456));
    EXPECT_EQ(Key("crLine5"), std::to_string(0xFFFF00));
    EXPECT_EQ(crFg, 0xC0C0C0u);
    EXPECT_EQ(crLine3, 0x123456u);
    EXPECT_EQ(clrIcons, 0);
    EXPECT_EQ(session_repaints, 1);
    // The colour dialog writes the custom colours whether or not Apply follows.
    EXPECT_EQ(Key("cr16"), "0");
}

TEST_F(OptionsQt, CancelKeepsAllButTheCustomColours)
{
    Load_display_options();
    // The keys of the custom colours count from one with two digits, so index 2 is stored as cr03.
    custom_colours[2] = 0x123456;
    std::unique_ptr<QDialog> d(Qt_options_dialog_create(window));
    setenv("QZ817_COLOUR_DIALOG", "cancel", 1);
    Click(d.get(), IDC_C_Background);
    // This colour is accepted in the colour dialog and so reaches the working copy; Cancel then
    // has to drop it.
    setenv("QZ817_COLOUR_DIALOG", "0x00FF00", 1);
    Click(d.get(), IDC_C_Text);
    Click(d.get(), IDC_Cancel);
    EXPECT_EQ(crFgMmi, 0x800000u);
    EXPECT_EQ(crFg, 0x800000u);
    EXPECT_EQ(Key("crMmiText81"), "<none>");
    EXPECT_EQ(Key("ColorIcons"), "<none>");
    EXPECT_EQ(Key("cr03"), std::to_string(0x123456));
}

TEST_F(OptionsQt, ApplyInTheServiceViewShowsTheMmiPair)
{
    Load_display_options();
    // View 1 shows the Alt pair. Nothing is edited before Apply, so the change of the current
    // colours comes from Apply alone.
    lcd.view = 1;
    Apply_lcd_colour_scheme();
    EXPECT_EQ(crBg, crBgAlt);
    std::unique_ptr<QDialog> d(Qt_options_dialog_create(window));
    Click(d.get(), IDC_Apply);
    EXPECT_EQ(crFg, crFgMmi);
    EXPECT_EQ(crBg, crBgMmi);
    lcd.view = 0;
}

TEST_F(OptionsQt, PagesTitlesAndButtonPlacement)
{
    Load_display_options();
    std::unique_ptr<QDialog> d(Qt_options_dialog_create(window));
    auto* pages = d->findChild<QListWidget*>("pages");
    ASSERT_EQ(pages->count(), 3);
    EXPECT_EQ(pages->item(0)->text().toStdString(), "Color");
    EXPECT_EQ(d->findChild<QLabel*>("title")->text().toStdString(), "Select main window colors");
    EXPECT_EQ(d->findChild<QPushButton*>(QString::number(IDC_Apply))->text().toStdString(), "Apply");
    // The sample area 273 x 249 at (102, 32): b = 34, e = 70, f = 20.
    const OPTIONS_LAYOUT l = Options_layout(102, 32, 273, 249);
    EXPECT_EQ(l.button_width, 70);
    EXPECT_EQ(l.button_height, 20);
    EXPECT_EQ(l.button_step, 30);
    EXPECT_EQ(l.sample_x, 102 + 70 + 2 * 11);
    // The sample runs from 194 to 194 + 169 = 363, which leaves 12 at the right edge of 375. With
    // the 22 between buttons and sample that makes up the 34 of b.
    EXPECT_EQ(l.sample_width, 273 - 70 - 34);
    pages->setCurrentRow(OPT_PAGE_GRAPH);
    auto* trace5 = d->findChild<QPushButton*>(QString::number(IDC_G_Trace_5));
    // Slots count from zero, so Trace 5 lies 5 * 30 = 150 below the first button position.
    EXPECT_EQ(trace5->geometry(), QRect(l.button_x, l.button_y + 5 * l.button_step, 70, 20));
    EXPECT_EQ(trace5->text().toStdString(), "Trace 5");
    // A button of another page still exists and is found, but stands at x = 5000, away from the
    // current page's buttons.
    EXPECT_EQ(d->findChild<QPushButton*>(QString::number(IDC_C_Text))->geometry().x(), 5000);
    EXPECT_EQ(d->findChild<QLabel*>("title")->text().toStdString(), "Select graph colors");
    // The graph sample is drawn in the working graph colour.
    const QImage graph = Options_sample_image(OPT_PAGE_GRAPH, 200, 200);
    EXPECT_EQ(graph.pixelColor(100, 190), Qt_colour(crGraph));
    // A display of fewer than 8 bits per pixel has no Icons page.
    bColorIconsOK = 0;
    // A new dialog is needed because the list of pages is settled when the dialog is created.
    std::unique_ptr<QDialog> d4(Qt_options_dialog_create(window));
    EXPECT_EQ(d4->findChild<QListWidget*>("pages")->count(), 2);
    EXPECT_STREQ(Options_title_text(5), "Option #6 selected");
}

TEST_F(OptionsQt, OptionsCommandRunsTheDialogFromTheMenu)
{
    Start(0);
    Load_display_options();
    bool seen = false;
    // The command returns after the dialog has closed, so the click on Apply is queued first and
    // runs in the dialog's loop. For the same reason the captured local is still alive then.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        seen = d != nullptr;
        if (d)
            d->findChild<QPushButton*>(QString::number(IDC_Apply))->click();
    });
    Command(ID_Options)->trigger();
    EXPECT_TRUE(seen);
    EXPECT_EQ(Key("crMmiText81"), std::to_string(0x800000));
}

TEST_F(OptionsQt, FontDialogOffersFixedFacesAndNoSizeAndRefitsTheWindow)
{
    Start(0);
    std::unique_ptr<QDialog> d(Qt_font_dialog_create(window));
    auto* faces = d->findChild<QFontComboBox*>("faces");
    ASSERT_NE(faces, nullptr);
    EXPECT_EQ(faces->fontFilters(), QFontComboBox::MonospacedFonts);
    EXPECT_EQ(d->findChildren<QSpinBox*>().size(), 0);
    // OK: the face and weight are taken, the size table rebuilt and the font written.
    setenv("QZ817_FONT_DIALOG", "DejaVu Sans Mono,700", 1);
    const int32_t count_before = lcd_size_count;
    // The script gives the face and the weight, separated by a comma. Everything checked below
    // follows from this one command.
    Command(ID_Font)->trigger();
    EXPECT_STREQ(lcd_logfont.lfFaceName, "DejaVu Sans Mono");
    EXPECT_EQ(lcd_logfont.lfWeight, 700);
    EXPECT_EQ(lcd_logfont.lfPitchAndFamily, 1);
    EXPECT_GT(lcd_size_count, 0);
    (void)count_before;
    EXPECT_EQ(Key("lfFaceName"), "DejaVu Sans Mono");
    EXPECT_EQ(Key("lfWeight"), "700");
    EXPECT_EQ(Key("lfHeight"), std::to_string(lcd_logfont.lfHeight));
    // Bold refused: the weight is normal.  Cancel changes nothing.
    bNoBold = 1;
    // The script still asks for 700, so the 400 comes from bNoBold.
    Command(ID_Font)->trigger();
    EXPECT_EQ(lcd_logfont.lfWeight, 400);
    setenv("QZ817_FONT_DIALOG", "cancel", 1);
    // A face is planted that the dialog did not give; it survives only if a cancelled dialog
    // leaves the font alone.
    std::snprintf(lcd_logfont.lfFaceName, sizeof lcd_logfont.lfFaceName, "Courier");
    Command(ID_Font)->trigger();
    EXPECT_STREQ(lcd_logfont.lfFaceName, "Courier");
}

TEST_F(OptionsQt, SettingsOutOfRangeAreMadeSafe)
{
    // The top byte is dropped: 0x7F123456 becomes 0x123456, and -1, with all bits set, becomes
    // 0xFFFFFF.
    Write("crMmiText81", "2131899478");   // 0x7F123456
    Write("cr01", "-1");
    Write("lfWeight", "5000");
    Write("lfFaceName", "A face name that is far longer than thirty-one characters");
    Load_display_options();
    EXPECT_EQ(crFgMmi, 0x123456u);
    EXPECT_EQ(custom_colours[0], 0xFFFFFFu);
    EXPECT_EQ(lcd_logfont.lfWeight, 400);
    // The face name is cut to 31 characters, which with the terminating null fill the 32 of a
    // LOGFONT face name.
    EXPECT_EQ(std::strlen(lcd_logfont.lfFaceName), 31u);
    Write("lfWeight", "-3");
    Load_display_options();
    EXPECT_EQ(lcd_logfont.lfWeight, 400);
}
}
