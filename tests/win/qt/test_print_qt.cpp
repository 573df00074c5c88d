// Printing into a PDF (QZ817_PRINT_PDF) through the menu commands, read back with poppler-utils:
// the point listing's pages and sections, the printed screen with its header lines, the Print
// Options dialog and the placement of the print area.
#include "tests/win/qt/qt_fixture.h"
#include "tests/support/circuit_plant.h"
#include "Mmi/lcd/lcd.h"
#include "Mmi/mmiid.h"
#include "Mmi/mmitask.h"
#include "Mmi/mmiboot.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "host/host_console.h"
#include "host/host_lcd.h"
#include "host/host_msgbox.h"
#include "win/host_qt/qt_lcdpaint.h"
#include "win/host_qt/qt_print.h"
#include "win/lcdgeom.h"
#include "win/mainmenu.h"
#include "win/print.h"
#include "win/options.h"

#include "mmi_gen/mmi_ids.h"

#include <QButtonGroup>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

namespace {
// Runs a command and returns what it wrote to standard output. The exit status is dropped, so
// callers judge by the text; a command that fails silently or cannot be started gives an empty
// string.
std::string Shell(const std::string& command)
{
    std::string out;
    if (FILE* f = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0)
            out.append(buf, n);
        pclose(f);
    }
    return out;
}

// pdftotext gives runs of spaces as one: both sides are compared so.
std::string Squash(const std::string& s)
{
    // A space is dropped when the last character kept is also a space, so "a   b" becomes "a b".
    // Line breaks and other characters stay as they are.
    std::string out;
    for (char c : s)
        if (!(c == ' ' && !out.empty() && out.back() == ' '))
            out += c;
    return out;
}

bool Has(const std::string& text, const std::string& part) { return Squash(text).find(Squash(part)) != std::string::npos; }

int Count(const std::string& text, const std::string& part)
{
    int n = 0;
    // The search goes on one character after each hit, so overlapping hits count too: "aa" is
    // found twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// Gives each test its own temporary directory and directs the print jobs to out.pdf in it. Jobs
// within one test share that path, so a later job replaces the document of an earlier one.
class PrintQt : public MainWindowQt {
protected:
    void SetUp() override
    {
        MainWindowQt::SetUp();
        // The skip leaves SetUp before pdf is set, yet TearDown still runs; an empty pdf is how it
        // knows that there is nothing to remove.
        if (Shell("command -v pdftotext").empty())
            GTEST_SKIP() << "poppler-utils missing";
        char dir[] = "/tmp/qzprintXXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        pdf = std::string(dir) + "/out.pdf";
        setenv("QZ817_PRINT_PDF", pdf.c_str(), 1);
        Host_set_message_box_script("ok");
        Db_puts("Main Street", syst_store_name);
        Db_puts("Unit One", syst_qzc81_name);
    }
    void TearDown() override
    {
        unsetenv("QZ817_PRINT_PDF");
        // The directory is cut from the path at its last slash. The test for an empty path keeps
        // rm -rf from being run on a name that was never made.
        if (!pdf.empty())
            if (!std::getenv("QZ_KEEP_PDF")) Shell("rm -rf " + pdf.substr(0, pdf.rfind('/')));
        Host_set_message_box_script(nullptr);
        MainWindowQt::TearDown();
    }
    int Pages() const
    {
        const std::string info = Shell("pdfinfo '" + pdf + "' 2>/dev/null");
        // Without a document pdfinfo prints nothing here and the count is 0. The 6 skips "Pages:",
        // and atoi passes over the blanks that follow.
        const size_t at = info.find("Pages:");
        return at == std::string::npos ? 0 : std::atoi(info.c_str() + at + 6);
    }
    std::string Page(int n) const
    {
        // First and last page are both n, so one page is read. -layout keeps the columns in place,
        // and the final dash sends the text to standard output.
        return Shell("pdftotext -layout -f " + std::to_string(n) + " -l " + std::to_string(n) + " '" + pdf + "' -");
    }
    bool Pdf_exists() const { return access(pdf.c_str(), F_OK) == 0; }
    // count relay outputs named "RELAY n", sending, normally open.
    static void Relays(int count)
    {
        for (int i = 1; i <= count; ++i) {
            // The point is looked up anew on each pass; giving it a name and values takes it out
            // of the free ones before the next pass.
            const int32_t p = Plant_free_point(BDPT_KIND_RO);
            ASSERT_NE(p, 0) << i;
            char name[20];
            std::snprintf(name, sizeof name, "RELAY %03d", i);
            Db_puts(name, digi_name, DB_IDX_POINT, p);
            Db_putval(1, digi_bcast, DB_IDX_POINT, p);
            // The value type alternates: RELAY 001 gets 13, RELAY 002 gets 14.
            Db_putval(i % 2 ? 13 : 14, digi_value_type, DB_IDX_POINT, p);
        }
    }
    std::string pdf;
};

TEST_F(PrintQt, RelayOutputsFillPagesOfFiftyWithTheirHeader)
{
    Start(0);
    Relays(120);
    Command(ID_Print_Points)->trigger();
    ASSERT_EQ(Pages(), 3);
    for (int page = 1; page <= 3; ++page) {
        const std::string text = Page(page);
        EXPECT_TRUE(Has(text, "Relay Outputs")) << page;
        EXPECT_TRUE(Has(text, "Bd-Pt")) << page;
        EXPECT_TRUE(Has(text, "Main Street  Unit One")) << page;
        // 120 points split into 50, 50 and 20. The count is case-sensitive, so the heading "Relay
        // Outputs" does not add to it.
        EXPECT_EQ(Count(text, "RELAY "), page < 3 ? 50 : 20) << page;
    }
    const std::string first = Page(1);
    EXPECT_TRUE(Has(first, "Send"));
    EXPECT_TRUE(Has(first, "N-Open"));
    EXPECT_TRUE(Has(first, "N-Closed"));
    EXPECT_FALSE(Has(first, "***"));
    EXPECT_FALSE(Pdf_exists() && access((pdf + ".part").c_str(), F_OK) == 0);
}

TEST_F(PrintQt, ExactlyFiftyPointsGiveOnePageAndSectionsNeverSharePages)
{
    Start(0);
    Relays(50);
    Command(ID_Print_Points)->trigger();
    // A full page must not be followed by an empty one.
    EXPECT_EQ(Pages(), 1);
    // A second kind starts its own page.
    const int32_t si = Plant_free_point(BDPT_KIND_SI);
    ASSERT_NE(si, 0);
    Db_puts("SENSOR ONE", anlg_name, DB_IDX_POINT, si);
    // The 50 relays are still configured, so the sensor makes the second page although it is a
    // single line.
    Command(ID_Print_Points)->trigger();
    ASSERT_EQ(Pages(), 2);
    EXPECT_FALSE(Has(Page(1), "Sensor Inputs"));
    EXPECT_TRUE(Has(Page(2), "Sensor Inputs"));
    EXPECT_TRUE(Has(Page(2), "SENSOR ONE"));
    EXPECT_FALSE(Has(Page(2), "RELAY"));
}

TEST_F(PrintQt, NoConfiguredPointsWriteNoDocument)
{
    Start(0);
    Command(ID_Print_Points)->trigger();
    EXPECT_FALSE(Pdf_exists());
    // The job's .part file must be absent too, so that nothing half written is left behind.
    EXPECT_NE(access((pdf + ".part").c_str(), F_OK), 0);
}

TEST_F(PrintQt, APrintingDialogThatCannotBeMadeDropsTheJob)
{
    Start(0);
    Relays(3);
    // The forced failure holds for one dialog, which is why the second job below goes through
    // without a reset.
    Qt_print_fail_next_dialog();
    Command(ID_Print_Points)->trigger();
    EXPECT_FALSE(Pdf_exists());
    EXPECT_NE(access((pdf + ".part").c_str(), F_OK), 0);
    // The next job runs.
    Command(ID_Print_Points)->trigger();
    EXPECT_EQ(Pages(), 1);
}

TEST_F(PrintQt, GraphicStylePrintScreenDoesNothing)
{
    Start(1);
    // The job is started directly, because the menu entry is disabled in this style and could not
    // be triggered.
    Print_start(window, PRINT_WHAT_SCREEN);
    EXPECT_FALSE(Pdf_exists());
}

// The MMI's redraw stands in for the screen: two texts, one inverse.
void Draw_test_screen()
{
    Lcd_draw_text(0, 0, "MAIN MENU SAMPLE", 16, 1);
    // The row is worked out from the cell height at the time of drawing, so the text lands on row
    // 3 for whatever cell size is in force.
    Lcd_draw_text(0, lcd.chr.y * 3, "REFRIGERATION", 13, 0);
}

TEST_F(PrintQt, TextStylePrintsTheScreenWithItsHeaderAndGivesTheLcdBack)
{
    Start(0);
    Lcd_set_redraw_hook(Draw_test_screen);
    // The globals the header and the redraw rely on are set up by hand: the MMI counts as up and a
    // known screen record is current. They are put back at the end, since later tests share them.
    mmi_init_counter = MMI_UP;
    current_screen = Screen_record(SCN_00_0001);
    ASSERT_NE(current_screen, nullptr);
    useSession = 1;
    Force_screen_redraw();
    // The picture and the cell size are noted before the job, so that a change the printing leaves
    // in the LCD shows up in the comparison afterwards.
    const QImage before = Lcd_view_image(Qt_lcd_view()->width(), Qt_lcd_view()->height());
    const LCD_PAIR chr = lcd.chr;
    Command(ID_Print_Screen)->trigger();
    ASSERT_EQ(Pages(), 1);
    const std::string text = Page(1);
    EXPECT_TRUE(Has(text, "MAIN MENU SAMPLE")) << text;
    EXPECT_TRUE(Has(text, "REFRIGERATION"));
    char title[96];
    std::snprintf(title, sizeof title, "Screen #00-0001  %s", current_screen->title);
    EXPECT_TRUE(Has(text, title)) << text;
    EXPECT_TRUE(Has(text, "Access type: General"));
    EXPECT_TRUE(Has(text, "Num of variable fields: " + std::to_string(current_screen->field_count)));
    EXPECT_TRUE(Has(text, "Num of fixed fields: " + std::to_string(current_screen->text_count)));
    EXPECT_TRUE(Has(text, "Refresh on clock: FALSE"));
    EXPECT_TRUE(Has(text, "Main Street"));
    EXPECT_TRUE(Has(text, "Unit One"));
    // The LCD is given back as it was.
    EXPECT_EQ(lcd.chr.x, chr.x);
    EXPECT_EQ(lcd.chr.y, chr.y);
    EXPECT_EQ(bPrinting, 0);
    EXPECT_EQ(Lcd_view_image(Qt_lcd_view()->width(), Qt_lcd_view()->height()), before);
    // The service view prints no header lines.
    lcd.view = 1;
    // This replaces the first document, so page 1 now holds the service view's print.
    Command(ID_Print_Screen)->trigger();
    EXPECT_FALSE(Has(Page(1), "Screen #"));
    EXPECT_FALSE(Has(Page(1), "Access type"));
    lcd.view = 0;
    useSession = 0;
    mmi_init_counter = 0;
    current_screen = nullptr;
}

TEST_F(PrintQt, PrintOptionsOpenAtBestFitAndTakeScaleFactors)
{
    Start(0);
    print_options = PRINT_OPTIONS{PRINT_SCALE, 4, 4};
    std::unique_ptr<QDialog> d(Qt_print_options_create(window));
    auto radio = [&](uint32_t id) { return d->findChild<QRadioButton*>(QString::number(id)); };
    auto edit = [&](uint32_t id) { return d->findChild<QLineEdit*>(QString::number(id)); };
    // The dialog opens at Best Fit although the stored mode is PRINT_SCALE, and the factor fields
    // stay disabled until Scale is chosen.
    EXPECT_TRUE(radio(IDC_Best_Fit)->isChecked());
    EXPECT_FALSE(edit(IDE_X_Factor)->isEnabled());
    EXPECT_FALSE(d->findChild<QLabel*>(QString::number(IDS_Y_Axis))->isEnabled());
    EXPECT_EQ(radio(IDC_Scale)->text().toStdString(), "Sca&le");
    radio(IDC_Scale)->click();
    EXPECT_TRUE(edit(IDE_X_Factor)->isEnabled());
    edit(IDE_X_Factor)->setText("2");
    edit(IDE_Y_Factor)->setText("3");
    d->findChild<QPushButton*>(QString::number(IDC_OK))->click();
    EXPECT_EQ(print_options.mode, PRINT_SCALE);
    EXPECT_EQ(print_options.x_factor, 2);
    EXPECT_EQ(print_options.y_factor, 3);
    const PRINT_AREA a = Print_placement(print_options, 400, 300, 5000, 7000, 600, 600);
    // Scaling multiplies the window size directly: 400 * 2 = 800 and 300 * 3 = 900, well inside
    // the page of 5000 x 7000.
    EXPECT_EQ(a.width, 800);
    EXPECT_EQ(a.height, 900);
    // Cancel keeps the options.
    std::unique_ptr<QDialog> d2(Qt_print_options_create(window));
    d2->findChild<QPushButton*>(QString::number(IDC_Cancel))->click();
    EXPECT_EQ(print_options.mode, PRINT_SCALE);
    // Page Setup is reachable from the File menu.
    ASSERT_NE(Command(ID_Page_Setup), nullptr);
    ASSERT_NE(Command(ID_Print_Setup), nullptr);
}

TEST_F(PrintQt, ScaleFieldsAndPlacementEdgeCases)
{
    // A factor from 1 to 100 is taken, with blanks around it allowed. Other text keeps the
    // previous factor, and if that is itself out of range, as 65535 or 0, the result is 1.
    const struct {
        const char* text;
        int32_t previous;
        int32_t factor;
    } cases[] = {
        {"", 3, 3}, {"-1", 3, 3}, {"0", 3, 3}, {"abc", 3, 3}, {"101", 3, 3}, {"7", 3, 7}, {"100", 3, 100},
        {"", 65535, 1}, {"-1", 0, 1}, {" 5 ", 1, 5}, {"5x", 1, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Print_scale_factor(c.text, c.previous), c.factor) << c.text << " " << c.previous;
    // Best Fit keeps the window's proportions in inches.
    PRINT_AREA a = Print_placement(PRINT_OPTIONS{PRINT_BEST_FIT, 1, 1}, 400, 300, 4800, 6000, 600, 300);
    EXPECT_EQ(a.width, 4800);
    // The width fills the page: 4800 dots at 600 per inch are 8 inches. Three quarters of that are
    // 6 inches, or 1800 dots at the 300 per inch of the vertical axis.
    EXPECT_EQ(a.height, 300 * 4800 * 300 / (400 * 600));
    a = Print_placement(PRINT_OPTIONS{PRINT_STRETCH_TO_PAGE, 1, 1}, 400, 300, 4800, 6000, 600, 600);
    EXPECT_EQ(a.height, 6000);
    // A minimised window (no client size) takes the current size entry's client size.
    Start(0);
    int32_t w = 0, h = 0;
    Print_current_client_size(&w, &h);
    // The width is a divisor in the expected height below, so a zero has to stop the test here.
    ASSERT_GT(w, 0);
    a = Print_placement(PRINT_OPTIONS{PRINT_BEST_FIT, 1, 1}, 0, 0, 4800, 6000, 600, 600);
    // The product is formed in 64 bits before the division, so it cannot overflow 32 bits on the
    // way.
    EXPECT_EQ(a.height, static_cast<int32_t>(static_cast<int64_t>(h) * 4800 / w));
}
}
