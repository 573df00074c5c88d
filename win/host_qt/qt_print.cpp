/*
 * Prints either the LCD screen or the lists of points, on a printer or into a PDF, and supplies
 * the dialogs around that. Print_start picks the target and hands it to Print_job, which opens the
 * painter, shows the Printing dialog and runs Print_copy once per copy. Points are written line by
 * line, while the screen is drawn by aiming print_dc at the job's painter and asking the main
 * window for a full redraw. Print_copy must set print_area before anything is drawn, since headers
 * and footers are placed by it. A job with no pages, or with abort_flag raised, is dropped at its
 * end.
 */
#include "win/host_qt/qt_print.h"

#include "Mmi/lcd/lcd.h"
#include "Mmi/mmiid.h"
#include "db/dbget.h"
#include "db_gen/parm_table.h"
#include "host/host_console.h"
#include "host/host_reset.h"
#include "host/host_msgbox.h"
#include "host/host_lcd.h"
#include "win/host_qt/qt_host.h"
#include "win/host_qt/qt_lcdpaint.h"
#include "win/host_qt/qt_mainwin.h"
#include "win/host_qt/qt_options.h"
#include "win/lcdcolours.h"
#include "win/lcdgeom.h"
#include "win/mainmenu.h"
#include "win/options.h"
#include "win/print.h"
#include "win/settings.h"

#include "mmi_gen/mmi_ids.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {
// The document's name in the spooler, for both kinds of printing.
constexpr const char* DOCUMENT_NAME = "QZC81 Screen";
// Font heights: the screen's cells take 1/50 of the printable height, caption and listing 1/70.
constexpr int SCREEN_FONT_DIVISOR = 50, LISTING_FONT_DIVISOR = 70;
constexpr int32_t FONT_WEIGHT_NORMAL = 400;
constexpr const char* LISTING_FACE = "Courier";
// The logo: 8 x 10 pixels per cell, scaled by the line height over 30.
constexpr int LOGO_CELL_W = 8, LOGO_CELL_H = 10, LOGO_SCALE = 30;
constexpr int LOGO_RULE_1 = 5, LOGO_RULE_2 = 12, LOGO_RULE_END = 10000;
// Footer and header offsets in printer pixels.
constexpr int RIGHT_MARGIN = 20, NAMES_RIGHT_MARGIN = 30, BOTTOM_MARGIN = 10, TITLE_GAP = 30;
constexpr int LOGO_X = 10, LOGO_Y = 5;
constexpr double HEADING_ROW = 4.7;
// The frame round the printed LCD: fractions of the margin.
constexpr double FRAME_X_OUT = 0.4, FRAME_Y_OUT = 0.5, FRAME_IN = 0.45;
// The dialogs' sizes in pixels (their dialog units at 1.5 x 1.625).
constexpr int OPTIONS_W = 308, OPTIONS_H = 150, PRINTING_W = 135, PRINTING_H = 104;

// Kept between calls, so that what is chosen in Print Setup still holds at the next print.
std::unique_ptr<QPrinter> printer_choice;
bool fail_next_dialog = false;
// Raised by the Cancel button or by a request to close the program; Print_job lowers it before
// each job's first copy.
bool abort_flag = false;
QDialog* printing_dialog = nullptr;
// The LCD's state while its screen is drawn onto the printer.
LCD_STATE saved_lcd;

// Runs as a registered reset entry. Dropping printer_choice forgets the chosen printer, and the
// next Printer_choice call makes a new one.
void Qt_print_reset()
{
    printer_choice.reset();
    fail_next_dialog = false;
    abort_flag = false;
    printing_dialog = nullptr;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_PROGRAM, "win/host_qt/qt_print", Qt_print_reset};

// Made at first use and not as a static object, because a QPrinter needs the application object to
// exist.
QPrinter& Printer_choice()
{
    if (!printer_choice)
        printer_choice = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_choice;
}

// The LCD view's top-level window, or null without a view. With null, Center_window leaves a
// dialog where it is and Print_copy passes a view size of 0 by 0.
QWidget* Owner()
{
    QWidget* view = Qt_lcd_view();
    return view ? view->window() : nullptr;
}

// One print job: the painter on the printer, the page state, and the listing's font.
struct PRINT_JOB {
    QPrinter* printer = nullptr;
    QPainter painter;
    // Counts on through all copies of the job, so only the very first page of the first copy goes
    // without a page break.
    int pages = 0;
    bool page_open = false;
    QFont font;
    int l = 0, c = 0;   // line height and character width of the listing font
};

// Starts a page: the first is the document's own, the others follow a page break.
void Start_page(PRINT_JOB& job)
{
    if (job.pages > 0)
        job.printer->newPage();
    ++job.pages;
    job.page_open = true;
}

// The print abort procedure: messages keep being handled while the Printing dialog is up; false
// once the user cancelled, or a signal asked the program to close (the job is dropped).
bool Print_abort_proc()
{
    if (!printing_dialog)
        return true;
    // Handling events here is what lets a click on Cancel raise abort_flag in the middle of the
    // job. Once the flag is up no more events are handled.
    if (!abort_flag)
        QCoreApplication::processEvents();
    if (Qt_close_requested())
        abort_flag = true;
    return !abort_flag;
}

// The listing face at the given pixel height. A height of 0, as the division gives for a page less
// than 70 pixels high, becomes 1, because a LOGFONT height of 0 asks for a default size.
QFont Listing_font(int height)
{
    LOGFONT lf{};
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", LISTING_FACE);
    // Height, width and weight are set after this call, so that they hold whatever the reset puts
    // there.
    Reset_logfont(&lf);
    lf.lfHeight = height > 0 ? height : 1;
    lf.lfWidth = 0;
    lf.lfWeight = FONT_WEIGHT_NORMAL;
    QFont f = Lcd_qfont(lf);
    f.setStyleStrategy(QFont::PreferDefault);
    return f;
}

// Makes the font current and measures it at the printer's resolution, not the screen's. Text is
// placed by job.l and job.c, so this must run before Print_logo, Right_text or Footer_date are
// given those values.
void Use_font(PRINT_JOB& job, const QFont& f)
{
    job.font = f;
    job.painter.setFont(f);
    const QFontMetrics m(f, job.printer);
    job.l = m.height() + m.leading();
    job.c = m.averageCharWidth();
    job.painter.setPen(Qt::black);
    job.painter.setBackgroundMode(Qt::TransparentMode);
}

// The logo with its two rules; returns its size.
QSize Print_logo(PRINT_JOB& job, int x, int y, int l)
{
    const ICON_DEF* icon = Icon_record(ICO_VELMORA_BIG);
    int w = 0, e = 0;
    if (icon) {
        // The multiplications come before the division to keep the integer result exact: 10 cells
        // at a line height of 60 give 10 * 8 * 60 / 30 = 160 pixels, whereas 60 / 30 taken first
        // would lose the remainder at heights such as 50. Without an icon both sizes stay 0 and
        // the rules are still drawn.
        w = icon->width * LOGO_CELL_W * l / LOGO_SCALE;
        e = icon->height * LOGO_CELL_H * l / LOGO_SCALE;
        const QImage img = Lcd_icon_image(ICO_VELMORA_BIG, 0, clr_black, clr_white, false);
        if (!img.isNull())
            job.painter.drawImage(QRect(x, y, w, e), img);
    }
    job.painter.setPen(Qt::black);
    job.painter.drawLine(x, y + e + LOGO_RULE_1, LOGO_RULE_END, y + e + LOGO_RULE_1);
    job.painter.drawLine(x, y + e + LOGO_RULE_2, LOGO_RULE_END, y + e + LOGO_RULE_2);
    return QSize(w, e);
}

// Right-aligns by counting bytes, not by measuring, which fits a fixed-pitch font; a two-byte
// character takes two columns. With an area 4800 wide, 20 bytes, a character width of 40 and a
// margin of 20, x is 4800 - 800 - 20 = 3980.
void Right_text(PRINT_JOB& job, const char* text, int margin, int y)
{
    const int x = print_area.width - static_cast<int>(std::strlen(text)) * job.c - margin;
    Text_out_dbcs(job.painter, x, y, text);
}

void Footer_date(PRINT_JOB& job)
{
    Right_text(job, Print_date_time(), RIGHT_MARGIN, print_area.height - job.l - BOTTOM_MARGIN);
}

// Title and names share a line whose y is one line height above the logo's height. The column
// heading sits at 4.7 line heights, so at y = 470 when the line height is 100.
void Points_page_header(PRINT_JOB& job, BDPT_KIND kind)
{
    const QSize logo = Print_logo(job, LOGO_X, LOGO_Y, job.l);
    const int e = logo.height();
    Text_out_dbcs(job.painter, logo.width() + TITLE_GAP, e - job.l, Points_section_title(kind));
    Text_out_dbcs(job.painter, job.c, static_cast<int>(HEADING_ROW * job.l), Points_column_heading(kind));
    Right_text(job, Print_store_and_unit(), NAMES_RIGHT_MARGIN, e - job.l);
    Footer_date(job);
    Text_out_dbcs(job.painter, print_area.left + 2 * job.c, print_area.height - job.l - BOTTOM_MARGIN,
                  Print_version_text());
}

enum POINTS_PAGE_OP { PP_SECTION, PP_NEXT, PP_FINISH };

// Opens a page with its header, or closes the last one. The font is made only at the first section
// of a job and then kept for later sections and copies; a printer height of 7000 gives a font
// height of 7000 / 70 = 100.
void Points_page(PRINT_JOB& job, POINTS_PAGE_OP op, BDPT_KIND kind)
{
    if (op == PP_FINISH) {
        job.page_open = false;
        return;
    }
    if (op == PP_SECTION && job.pages == 0)
        Use_font(job, Listing_font(job.printer->height() / LISTING_FONT_DIVISOR));
    Start_page(job);
    job.painter.setFont(job.font);
    Points_page_header(job, kind);
}

// Each kind that has points starts on a page of its own, and a kind without points takes no page.
// If no kind has points, job.pages stays 0 and Print_job drops the job.
void Print_points(PRINT_JOB& job)
{
    uint8_t list[256];
    char line[256];
    for (int32_t k = 0; k < PRINT_POINT_KINDS; ++k) {
        const BDPT_KIND kind = print_point_kinds[k];
        const int32_t count = Print_points_of_kind(kind, list, sizeof list);
        if (count == 0)
            continue;
        Points_page(job, PP_SECTION, kind);
        int row = PRINT_FIRST_POINT_ROW;
        // The points are read from list[1] to list[count]; entry 0 is not printed.
        for (int32_t i = 1; i <= count; ++i) {
            if (Print_point_line(kind, list[i], line, sizeof line))
                Text_out_dbcs(job.painter, job.c, row * job.l, line);
            // The row moves on even when no line was made for the point, which leaves a blank row
            // in its place.
            ++row;
            // A new page only when another point follows: a full page ends the section cleanly.
            if (i % PRINT_POINTS_PER_PAGE == 0 && i < count) {
                Points_page(job, PP_NEXT, kind);
                row = PRINT_FIRST_POINT_ROW;
            }
            // Leaving in the middle of a section is enough here: abort_flag is up by then, so
            // Print_job starts no further copy and drops the pages already drawn.
            if (!Print_abort_proc())
                return;
        }
    }
    if (job.pages > 0)
        Points_page(job, PP_FINISH, BDPT_KIND_INVALID);
}

// Stands to the right of the LCD: x0 is the LCD's width plus both side margins plus one character
// cell. It replaces the painter's font and pen, so it comes after the header lines and the frame.
void Print_screen_caption(PRINT_JOB& job)
{
    Use_font(job, Listing_font(job.printer->height() / LISTING_FONT_DIVISOR));
    const int x0 = 2 * print_margin.x + lcd.width + lcd.chr.x;
    const int e = Print_logo(job, x0, 0, job.l).height();
    char text[128];
    Db_gets(text, syst_store_name);
    Text_out_dbcs(job.painter, x0, e + job.l, text);
    Db_gets(text, syst_qzc81_name);
    Text_out_dbcs(job.painter, x0, e + 2 * job.l, text);
    Right_text(job, Print_version_text(), RIGHT_MARGIN, e + LOGO_RULE_1 - job.l);
    Footer_date(job);
}

void Print_screen_page(PRINT_JOB& job)
{
    // Returning before Start_page leaves the page count as it was, so a job made up of such copies
    // is dropped as empty.
    if (bAmxStyle != 0)
        return;
    Start_page(job);
    // The LCD's state, drawn again onto the printer, is given back afterwards.
    const LOGFONT saved_font = lcd_logfont;
    saved_lcd = lcd;
    const LCD_PAIR saved_margin = print_margin;
    const COLORREF saved_fg = crFg, saved_bg = crBg;
    // From here until the state is given back, drawing code sees bPrinting set and finds the
    // printer's painter in print_dc.
    bPrinting = 1;
    print_dc = &job.painter;

    lcd_logfont.lfHeight = job.printer->height() / SCREEN_FONT_DIVISOR;
    lcd_logfont.lfWidth = 0;
    const QFont f = Lcd_qfont(lcd_logfont);
    const QFontMetrics m(f, job.printer);
    // The last but one value is the height beyond the requested font height, never below 0: a
    // metric height of 115 for a requested 100 gives 15, and 95 gives 0.
    LCD_TEXT_METRICS tm{m.averageCharWidth(), m.maxWidth(), m.height(), m.leading() > 0 ? m.leading() : 0,
                        m.height() - lcd_logfont.lfHeight > 0 ? m.height() - lcd_logfont.lfHeight : 0, m.descent()};
    Set_lcd_cell_metrics(&tm);
    crFg = clr_black;
    crBg = clr_white;
    // The main window's full redraw now draws the whole screen onto the printer.
    Main_send_private(MAIN_MSG_FULL_REDRAW);
    // Set once more, because the redraw runs drawing code that may leave other colours behind.
    crFg = clr_black;
    crBg = clr_white;

    job.painter.setFont(f);
    job.painter.setPen(Qt::black);
    char lines[PRINT_SCREEN_LINES][PRINT_SCREEN_LINE_SIZE];
    const int32_t n = Print_screen_header_lines(lines);
    for (int32_t i = 0; i < n; ++i)
        Text_out_dbcs(job.painter, 0, (PRINT_SCREEN_FIRST_ROW + i) * lcd.chr.y, lines[i]);

    // The frame runs through the margins. With mx = my = 100 and an LCD of 800 x 600, left is 40 +
    // 45 = 85, top is 50 + 45 = 95, right is 800 + 200 - 80 = 920 and bottom is 600 + 200 - 100 =
    // 700. The caption starts beyond x = 1000 and so clears it.
    const int mx = print_margin.x, my = print_margin.y, lw = lcd.width, lh = lcd.height;
    const int left = static_cast<int>(mx * FRAME_X_OUT + mx * FRAME_IN);
    const int top = static_cast<int>(my * FRAME_Y_OUT + my * FRAME_IN);
    const int right = static_cast<int>(lw + 2 * mx - 2 * (mx * FRAME_X_OUT));
    const int bottom = static_cast<int>(lh + 2 * my - 2 * (my * FRAME_Y_OUT));
    job.painter.setPen(QPen(Qt::black, 1));
    job.painter.setBrush(Qt::NoBrush);
    const QPoint corners[5] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}};
    job.painter.drawPolyline(corners, 5);

    Print_screen_caption(job);

    // Every path that has started the page must come through here. An early return above would
    // leave the screen with printer metrics and print_dc pointing at a painter that ends with the
    // job.
    lcd_logfont = saved_font;
    lcd = saved_lcd;
    print_margin = saved_margin;
    crFg = saved_fg;
    crBg = saved_bg;
    print_dc = nullptr;
    bPrinting = 0;
    job.page_open = false;
}

// Works out the placement afresh for each copy, then draws it. The view's size counts only while
// the owner is there and not minimised; otherwise 0 by 0 is passed on.
void Print_copy(PRINT_JOB& job, int32_t what, QWidget* owner)
{
    int w = 0, h = 0;
    if (QWidget* view = Qt_lcd_view(); view && owner && !owner->isMinimized()) {
        w = view->width();
        h = view->height();
    }
    print_area = Print_placement(print_options, w, h, job.printer->width(), job.printer->height(),
                                 job.printer->logicalDpiX(), job.printer->logicalDpiY());
    if (what == PRINT_WHAT_SCREEN)
        Print_screen_page(job);
    else
        Print_points(job);
}

QDialog* Make_printing_dialog(QWidget* owner)
{
    // The test hook works once: it is cleared as it is used, so the following dialog is made
    // normally.
    if (fail_next_dialog) {
        fail_next_dialog = false;
        return nullptr;
    }
    auto* d = new QDialog(owner);
    d->setObjectName(QString::number(IDD_Printing));
    d->setWindowTitle(QStringLiteral("Printing"));
    d->setFixedSize(PRINTING_W, PRINTING_H);
    int y = 8;
    for (uint32_t id : {IDS_Sending, IDS_file, IDS_to_print_spooler_}) {
        auto* label = new QLabel(d);
        label->setObjectName(QString::number(id));
        label->setAlignment(Qt::AlignCenter);
        label->setGeometry(0, y, PRINTING_W, 18);
        y += 18;
    }
    auto* cancel = new QPushButton(d);
    cancel->setObjectName(QString::number(IDC_Cancel));
    cancel->setGeometry((PRINTING_W - 60) / 2, y + 8, 60, 24);
    QObject::connect(cancel, &QPushButton::clicked, [] { abort_flag = true; });
    // The labels and the button have no text until now. Retext_window finds them by the phrase ids
    // in their object names, so it must follow their creation.
    Retext_window(d);
    Center_window(d, owner);
    cancel->setFocus();
    return d;
}

// Runs the job on the printer; a job that printed no page, or that the user cancelled, is
// dropped.  Returns the pages printed.
int Print_job(QWidget* owner, QPrinter& printer, int32_t copies, int32_t what)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    printer.setDocName(QString::fromLatin1(DOCUMENT_NAME));
    PRINT_JOB job;
    job.printer = &printer;
    if (!job.painter.begin(&printer)) {
        QApplication::restoreOverrideCursor();
        Host_message_box(hwnd_main, MB_OK | MB_ICONSTOP, "Error", "Unable to start print job");
        return 0;
    }
    abort_flag = false;
    printing_dialog = Make_printing_dialog(owner);
    if (!printing_dialog) {
        // The document was started: it is dropped, not left open.
        printer.abort();
        job.painter.end();
        QApplication::restoreOverrideCursor();
        Host_message_box(hwnd_main, MB_OK | MB_ICONSTOP, "Error", "NULL Abort window handle");
        return 0;
    }
    printing_dialog->show();
    // Events are handled during the job, so the owner is disabled to keep the user from starting
    // another command in it meanwhile.
    if (owner)
        owner->setEnabled(false);
    QApplication::restoreOverrideCursor();
    for (int32_t i = 0; i < copies && !abort_flag; ++i)
        Print_copy(job, what, owner);
    // Must come before the painter ends, since ending it completes the document and sends it off.
    if (job.pages == 0 || abort_flag)
        printer.abort();
    job.painter.end();
    // The owner is enabled again before the dialog goes, so that it can become the active window.
    if (owner)
        owner->setEnabled(true);
    delete printing_dialog;
    printing_dialog = nullptr;
    return abort_flag ? 0 : job.pages;
}

class PrintOptionsDialog : public QDialog {
public:
    explicit PrintOptionsDialog(QWidget* owner) : QDialog(owner)
    {
        setObjectName(QString::number(IDD_Print_Options));
        setWindowTitle(QStringLiteral("Print Options"));
        setFixedSize(OPTIONS_W, OPTIONS_H);
        auto* box = new QGroupBox(this);
        box->setObjectName(QString::number(IDS_Page_Setup));
        box->setGeometry(6, 4, 200, 138);
        int y = 24;
        for (uint32_t id : {IDC_Best_Fit, IDC_Stretch_to_Page, IDC_Scale}) {
            auto* r = new QRadioButton(box);
            r->setObjectName(QString::number(id));
            r->setGeometry(10, y, 180, 22);
            // The button ids in the group are the control ids, which lets checkedId() be compared
            // with IDC_Scale and IDC_Best_Fit directly.
            group.addButton(r, static_cast<int>(id));
            y += 24;
        }
        x_label = new QLabel(box);
        x_label->setObjectName(QString::number(IDS_X_Axis));
        x_label->setGeometry(30, y, 60, 22);
        x_edit = new QLineEdit(box);
        x_edit->setObjectName(QString::number(IDE_X_Factor));
        x_edit->setGeometry(90, y, 50, 22);
        y += 26;
        y_label = new QLabel(box);
        y_label->setObjectName(QString::number(IDS_Y_Axis));
        y_label->setGeometry(30, y, 60, 22);
        y_edit = new QLineEdit(box);
        y_edit->setObjectName(QString::number(IDE_Y_Factor));
        y_edit->setGeometry(90, y, 50, 22);
        auto* ok = new QPushButton(this);
        ok->setObjectName(QString::number(IDC_OK));
        ok->setGeometry(220, 12, 80, 26);
        ok->setDefault(true);
        auto* cancel = new QPushButton(this);
        cancel->setObjectName(QString::number(IDC_Cancel));
        cancel->setGeometry(220, 44, 80, 26);
        connect(ok, &QPushButton::clicked, this, [this] {
            // Changes are gathered in a copy and stored in one step. They take effect when
            // Print_copy next works out a placement.
            PRINT_OPTIONS o = print_options;
            o.mode = group.checkedId() == IDC_Scale        ? PRINT_SCALE
                     : group.checkedId() == IDC_Best_Fit ? PRINT_BEST_FIT
                                                           : PRINT_STRETCH_TO_PAGE;
            o.x_factor = Print_scale_factor(x_edit->text().toLatin1().constData(), o.x_factor);
            o.y_factor = Print_scale_factor(y_edit->text().toLatin1().constData(), o.y_factor);
            print_options = o;
            accept();
        });
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        connect(&group, &QButtonGroup::idClicked, this, [this](int) { Enable_factors(); });
        // Checking a button from code does not emit idClicked, so Enable_factors has to be called
        // by hand for the first state.
        group.button(IDC_Best_Fit)->setChecked(true);
        Enable_factors();
        Retext_window(this);
        Center_window(this, owner);
    }

private:
    // The axis factors can be edited only while Scale is chosen.
    void Enable_factors()
    {
        const bool on = group.checkedId() == IDC_Scale;
        for (QWidget* w : {static_cast<QWidget*>(x_label), static_cast<QWidget*>(x_edit),
                           static_cast<QWidget*>(y_label), static_cast<QWidget*>(y_edit)})
            w->setEnabled(on);
    }
    QButtonGroup group;
    QLabel* x_label;
    QLabel* y_label;
    QLineEdit* x_edit;
    QLineEdit* y_edit;
};
}

void Qt_print_fail_next_dialog() { fail_next_dialog = true; }

void Center_window(QWidget* window, QWidget* owner)
{
    if (!window || !owner)
        return;
    // Centres first, then pulls the window back inside. On a screen 1280 wide, a window of 308
    // over an owner 400 wide at left 1000 gets x = 1000 + 46 = 1046; its right edge would be 1354,
    // so x becomes 1280 - 308 = 972. Over an owner at left -200, x would be -154 and becomes 0.
    const QRect o = owner->frameGeometry();
    const QScreen* screen = owner->screen();
    const QRect s = screen ? screen->geometry() : QRect(0, 0, 1 << 15, 1 << 15);
    const QSize size = window->frameGeometry().size();
    int x = o.left() + (o.width() - size.width()) / 2;
    int y = o.top() + (o.height() - size.height()) / 2;
    if (x < 0)
        x = 0;
    if (y < 0)
        y = 0;
    if (x + size.width() > s.width())
        x = s.width() - size.width();
    if (y + size.height() > s.height())
        y = s.height() - size.height();
    window->move(x, y);
}

void Print_start(QWidget* owner, int32_t what)
{
    // The graphic style's screen cannot be printed.
    if (what == PRINT_WHAT_SCREEN && bAmxStyle != 0)
        return;
    if (const char* pdf = std::getenv("QZ817_PRINT_PDF")) {
        // The job is written beside the target and renamed over it once complete.
        const QString target = QString::fromLocal8Bit(pdf);
        const QString part = target + QStringLiteral(".part");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(part);
        const int pages = Print_job(owner, printer, 1, what);
        if (pages > 0 && QFile::exists(part)) {
            // QFile::rename does not replace an existing file, so the old target has to go first.
            // This happens only after a job with pages, so a cancelled or empty job leaves an
            // earlier PDF in place.
            QFile::remove(target);
            QFile::rename(part, target);
        } else {
            QFile::remove(part);
        }
        return;
    }
    QPrinter& printer = Printer_choice();
    // The printer object outlives the job, so page range and copies are put back to 1 before the
    // dialog shows them.
    printer.setFromTo(1, 1);
    printer.setCopyCount(1);
    QPrintDialog dialog(&printer, owner);
    if (Qt_run_modal(dialog) != QDialog::Accepted)
        return;
    Print_job(owner, printer, printer.copyCount(), what);
}

void Print_setup(QWidget* owner)
{
    QPrintDialog dialog(&Printer_choice(), owner);
    dialog.setWindowTitle(QStringLiteral("Print Setup"));
    Qt_run_modal(dialog);
}

QDialog* Qt_print_options_create(QWidget* owner) { return new PrintOptionsDialog(owner); }

void Page_setup(QWidget* owner)
{
    // Owned here, so the dialog is deleted on return and does not pile up under its parent.
    std::unique_ptr<QDialog> d(Qt_print_options_create(owner));
    Qt_run_modal(*d);
}

// Owner() is asked at each command and not once here, because the view may be made or replaced
// later.
void Qt_print_commands(MAIN_WINDOW_COMMANDS& c)
{
    c.print_start = [](int32_t what) { Print_start(Owner(), what); };
    c.print_setup = [] { Print_setup(Owner()); };
    c.page_setup = [] { Page_setup(Owner()); };
}
