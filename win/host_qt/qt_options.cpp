/*
 * Lets the user change the display colours, icon style and LCD font, with a sample of each choice.
 * The options dialog edits the shared working set options_work: its button handlers write there
 * and repaint, the sample painters read it back, and Apply hands over to Options_apply. Widgets
 * that show a phrase carry its number as their object name, by which they are found, placed and
 * given their text. Environment variables can answer the colour and font choices in place of the
 * Qt dialogs. Qt_options_install and Qt_options_commands connect the dialogs to the rest of the
 * program.
 */
#include "win/host_qt/qt_options.h"

#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "win/lcdcolours.h"
#include "host/host_clock.h"
#include "win/host_qt/qt_host.h"
#include "win/host_qt/qt_lcdpaint.h"
#include "win/host_qt/qt_mainwin.h"
#include "win/host_qt/qt_session.h"
#include "win/lcdgeom.h"
#include "win/mainmenu.h"
#include "win/options.h"

#include "mmi_gen/mmi_ids.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QFontComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>

#include <cstdio>
#include <memory>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {
// The dialog's size and its controls' places in pixels (its dialog units at 1.5 x 1.625).
constexpr int DLG_WIDTH = 400, DLG_HEIGHT = 310;
constexpr QRect LIST_RECT(3, 3, 81, 226);
// Options_layout divides this area between the sample and the page's buttons. Its width also sets
// how far down the graph's traces start.
constexpr QRect SAMPLE_AREA(102, 32, 273, 249);
constexpr QRect TITLE_RECT(102, 8, 273, 20);
constexpr QRect APPLY_RECT(3, 240, 81, 26), CANCEL_RECT(3, 272, 81, 26);
// A list entry is 32 pixels high.
constexpr int LIST_ENTRY_HEIGHT = 32;
// Hidden page buttons go far off the dialog.
constexpr int HIDDEN_X = 5000;
// The sample's bitmap is 3 pixels smaller than its rectangle and sits 2 pixels inside it.
constexpr int SAMPLE_SHRINK = 3, SAMPLE_INSET = 2;
// The sample's font: 18 pixels, bold, fixed pitch.
constexpr int SAMPLE_FONT_HEIGHT = 18;
constexpr const char* SAMPLE_FACE = "MS Sans Serif";
// The spaces lengthen the reversed date bar: 8 characters of date plus 20 spaces make 28.
constexpr int DATE_PAD_SPACES = 20;
constexpr int RULE_WIDTH = 3, RULE_CELLS = 20;
constexpr int ICON_Y_OFFSET = 8;
// The graph sample: ticks 5 pixels long every 20 pixels, points 20 pixels apart.
constexpr int TICKS = 15, TICK_STEP = 20, TICK_LENGTH = 5;
// Phrases the samples show.
constexpr uint32_t PH_Refrigeration = 2967, PH_HVAC = 1731, PH_Lighting = 1970;
// Font weights of the font dialog's styles.
constexpr int32_t WEIGHT_REGULAR = 400, WEIGHT_BOLD = 700;

// The host may lack this face, so the style hint and the fixed pitch steer Qt's choice of a
// substitute.
QFont Sample_font()
{
    QFont f(QString::fromLatin1(SAMPLE_FACE));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(SAMPLE_FONT_HEIGHT);
    f.setBold(true);
    f.setFixedPitch(true);
    return f;
}

// Draws the date with ink and paper swapped and leaves the painter in that state, so a caller must
// set the mode and pen again before it draws normally.
void Draw_date_row(QPainter& p, const QColor& ink, const QColor& paper)
{
    struct tm now {};
    Host_local_time(&now);
    char text[64];
    // tm_mon counts from 0 and tm_year from 1900: month 2, day 7, year 124 prints as 03/07/24. The
    // empty string printed at width 20 supplies the padding.
    std::snprintf(text, sizeof text, "%02d/%02d/%02d%*s", now.tm_mon + 1, now.tm_mday, now.tm_year % 100,
                  DATE_PAD_SPACES, "");
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(ink);
    p.setPen(paper);
    Text_out_dbcs(p, 0, 0, text);
}

// The position is in pixels, but the icon's size comes from its record in character cells, c wide
// and l high. An icon with no record or no image is left out and the rest of the sample still
// draws.
void Draw_icon(QPainter& p, MMI_ID icon, int x, int y, int c, int l)
{
    const ICON_DEF* rec = Icon_record(icon);
    if (!rec)
        return;
    const QImage img = Lcd_icon_image(icon, 0, options_work.text, options_work.background, options_work.icons != 0);
    if (img.isNull())
        return;
    // The height gives up a third of a line: 2 lines of 21 pixels make 42 - 7 = 35 pixels.
    p.drawImage(QRect(x, y, rec->width * c, rec->height * l - l / 3), img);
}

// Places everything in multiples of c, the average character width, and l, the line height with
// leading, so the layout follows whatever font Qt supplies.
void Colour_sample(QPainter& p, int width)
{
    const QColor ink = Qt_colour(options_work.text), paper = Qt_colour(options_work.background);
    p.setFont(Sample_font());
    const int c = p.fontMetrics().averageCharWidth();
    const int l = p.fontMetrics().height() + p.fontMetrics().leading();
    Draw_date_row(p, ink, paper);
    // Drawn before the mode and pen are reset, so the heading keeps the reversed colours of the
    // date row.
    Text_out_dbcs(p, 4 * c, 2 * l, Phrase_text(FPH_Main_Menu));
    p.setBackgroundMode(Qt::TransparentMode);
    p.fillRect(QRect(0, 3 * l + l / 2 - RULE_WIDTH / 2, RULE_CELLS * c, RULE_WIDTH), ink);
    p.setPen(ink);
    Text_out_dbcs(p, 5 * c, 5 * l, Phrase_text(PH_Refrigeration));
    Text_out_dbcs(p, 5 * c, 8 * l, Phrase_text(PH_HVAC));
    Text_out_dbcs(p, 5 * c, 11 * l, Phrase_text(PH_Lighting));
    Draw_icon(p, ICO_MENU, c, l + ICON_Y_OFFSET, c, l);
    Draw_icon(p, ICO_RACK, 2 * c, 5 * l, c, l);
    Draw_icon(p, ICO_AIR_HANDLING_UNIT, 2 * c, 8 * l, c, l);
    Draw_icon(p, ICO_LIGHTING, 2 * c, 11 * l, c, l);
    (void)width;
}

// Paints the plot below the date row, then the ticks along its left and top edges, then the
// traces, so that later layers lie over earlier ones.
void Graph_sample(QPainter& p, int width, int height)
{
    const QColor ink = Qt_colour(options_work.text), paper = Qt_colour(options_work.background);
    p.setFont(Sample_font());
    const int c = p.fontMetrics().averageCharWidth();
    const int l = p.fontMetrics().height() + p.fontMetrics().leading();
    Draw_date_row(p, ink, paper);
    p.setBackgroundMode(Qt::TransparentMode);
    const int gl = c, gt = c + l;
    // A QRect made from two points includes both corners, hence the - 1 to end on the last pixel.
    p.fillRect(QRect(QPoint(gl, gt), QPoint(width - 1, height - 1)), Qt_colour(options_work.graph));
    // The complement of the graph background keeps the ticks distinct from the colour being
    // chosen.
    p.setPen(Qt_colour(Complement(options_work.graph)));
    for (int k = 0; k < TICKS; ++k) {
        // The first tick is 20 pixels from the corner and the last at 300; the painter clips those
        // beyond the image.
        const int at = TICK_STEP * k + TICK_STEP;
        p.drawLine(gl, gt + at, gl + TICK_LENGTH - 1, gt + at);
        p.drawLine(gl + at, gt, gl + at, gt + TICK_LENGTH - 1);
    }
    // A width of 273 gives e = 70 and f = 20, so the traces start 20 pixels below the top of the
    // plot, before their own offset and sample value.
    const int e = static_cast<int>(SAMPLE_AREA.width() / 3.9);
    const int f = static_cast<int>(e / 3.5);
    const int band = height / GRAPH_TRACES;
    // The fourth and fifth traces share one offset. With five traces and a height of 200, band is
    // 40 and the offsets are 0, 40, 80, 120 and 120.
    const int offset[GRAPH_TRACES] = {0, band, 2 * band, 3 * band, 3 * band};
    for (int n = 0; n < GRAPH_TRACES; ++n) {
        p.setPen(Qt_colour(options_work.line[n]));
        QPoint prev;
        for (int k = 0; k < GRAPH_SAMPLE_POINTS; ++k) {
            const QPoint pt(gl + TICK_STEP * k, gt + f + offset[n] + graph_sample_values[n][k]);
            // The first point has no predecessor and only sets prev, so a trace has one segment
            // fewer than it has points.
            if (k > 0)
                p.drawLine(prev, pt);
            prev = pt;
        }
    }
}

// One set of widgets serves all pages: the constructor makes every button once, and Paint_page
// shows those of the selected page and redraws the sample.
class OptionsDialog : public QDialog {
public:
    explicit OptionsDialog(QWidget* owner) : QDialog(owner)
    {
        setObjectName(QString::number(IDD_Options));
        setWindowTitle(QStringLiteral("Options"));
        setFixedSize(DLG_WIDTH, DLG_HEIGHT);
        pages = new QListWidget(this);
        pages->setObjectName(QStringLiteral("pages"));
        pages->setGeometry(LIST_RECT);
        for (int32_t i = 0; i < Options_page_count(); ++i) {
            auto* item = new QListWidgetItem(Lcd_text_qstring(Sim_text(Options_page_phrase(i))), pages);
            item->setSizeHint(QSize(LIST_RECT.width() - 4, LIST_ENTRY_HEIGHT));
        }
        title = new QLabel(this);
        title->setObjectName(QStringLiteral("title"));
        title->setGeometry(TITLE_RECT);
        // Created before the sample label, so it stacks beneath it and shows as a sunken border
        // around it.
        frame = new QLabel(this);
        frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        sample = new QLabel(this);
        sample->setObjectName(QStringLiteral("sample"));
        // accept() hides the dialog and sets its result but does not leave the handler, so
        // Options_apply still runs.
        Make_button(IDC_Apply, APPLY_RECT, [this] {
            accept();
            Options_apply();
        });
        // Custom colours are written as soon as a colour choice ends, so Cancel does not take them
        // back.
        Make_button(IDC_Cancel, CANCEL_RECT, [this] { reject(); });
        // Traces 1 to 4 have consecutive ids, while the fifth has an id of its own. Each id listed
        // here must have a working colour, because the handler dereferences the pointer it gets.
        static constexpr uint32_t COLOUR_BUTTONS[] = {IDC_C_Text,        IDC_C_Background,  IDC_G_Background,
                                                      IDC_G_Trace_1,     IDC_G_Trace_1 + 1, IDC_G_Trace_1 + 2,
                                                      IDC_G_Trace_1 + 3, IDC_G_Trace_5};
        for (uint32_t id : COLOUR_BUTTONS)
            Make_button(id, QRect(), [this, id] {
                // A cancelled choice returns the colour passed in, so the assignment then changes
                // nothing.
                COLORREF* c = Options_working_colour(id);
                *c = Choose_colour(this, *c, id);
                Paint_page();
            });
        Make_button(IDC_C_Default, QRect(), [this] {
            Options_default_colours();
            Paint_page();
        });
        Make_button(IDC_G_Default, QRect(), [this] {
            Options_default_graph();
            Paint_page();
        });
        Make_button(IDC_I_Color, QRect(), [this] {
            options_work.icons = 1;
            Paint_page();
        });
        Make_button(IDC_I_Monochrome, QRect(), [this] {
            options_work.icons = 0;
            Paint_page();
        });
        qobject_cast<QPushButton*>(findChild<QWidget*>(QString::number(IDC_Apply)))->setDefault(true);
        // Must precede the first Paint_page, whose sample reads options_work. The row signal is
        // likewise connected only now, when every widget that Paint_page touches exists.
        Options_begin();
        Retext_window(this);
        connect(pages, &QListWidget::currentRowChanged, this, [this](int) { Paint_page(); });
        pages->setCurrentRow(0);
        Paint_page();
    }

    // Runs after each page change and each edit. It first hides all page buttons, then brings back
    // those of the current page, so nothing lingers from the page before.
    void Paint_page()
    {
        const int32_t page = pages->currentRow();
        title->setText(Lcd_text_qstring(Options_title_text(page)));
        for (QPushButton* b : findChildren<QPushButton*>()) {
            const uint32_t id = b->objectName().toUInt();
            if (id != IDC_Apply && id != IDC_Cancel) {
                b->setGeometry(HIDDEN_X, 0, 0, 0);
                b->hide();
            }
        }
        const OPTIONS_LAYOUT lay = Options_layout(SAMPLE_AREA.x(), SAMPLE_AREA.y(), SAMPLE_AREA.width(),
                                                  SAMPLE_AREA.height());
        // The array's capacity goes along with it; a page with more than 8 buttons needs both
        // numbers raised.
        uint32_t ids[8];
        const int32_t n = Options_page_buttons(page, ids, 8);
        for (int32_t i = 0; i < n; ++i)
            if (QWidget* b = findChild<QWidget*>(QString::number(ids[i]))) {
                // Buttons stack downwards: with button_y 40 and button_step 30, the third sits at
                // 100.
                b->setGeometry(lay.button_x, lay.button_y + i * lay.button_step, lay.button_width, lay.button_height);
                b->show();
            }
        frame->setGeometry(lay.sample_x, lay.sample_y, lay.sample_width, lay.sample_height);
        const int w = lay.sample_width - SAMPLE_SHRINK, h = lay.sample_height - SAMPLE_SHRINK;
        sample->setGeometry(lay.sample_x + SAMPLE_INSET, lay.sample_y + SAMPLE_INSET, w, h);
        sample->setPixmap(QPixmap::fromImage(Options_sample_image(page, w, h)));
    }

private:
    // The decimal id as object name is what findChild, Paint_page and Retext_window rely on. A
    // null rectangle leaves the placing to Paint_page.
    template <class F>
    void Make_button(uint32_t id, const QRect& r, F clicked)
    {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::number(id));
        // Otherwise a focused button would take over as default, and Enter would no longer mean
        // Apply.
        b->setAutoDefault(false);
        if (!r.isNull())
            b->setGeometry(r);
        connect(b, &QPushButton::clicked, this, clicked);
    }

    // These are children of the dialog, and Qt deletes them with it.
    QListWidget* pages;
    QLabel* title;
    QLabel* frame;
    QLabel* sample;
};

// Offers monospaced faces and a weight. Face and Weight read the widgets directly, so the caller
// must fetch them before the dialog is destroyed.
class FontDialog : public QDialog {
public:
    explicit FontDialog(QWidget* owner) : QDialog(owner)
    {
        setWindowTitle(QStringLiteral("Select a Font"));
        faces = new QFontComboBox(this);
        faces->setObjectName(QStringLiteral("faces"));
        faces->setFontFilters(QFontComboBox::MonospacedFonts);
        faces->setGeometry(10, 10, 220, 26);
        faces->setCurrentFont(QFont(QString::fromLatin1(lcd_logfont.lfFaceName)));
        styles = new QComboBox(this);
        styles->setObjectName(QStringLiteral("styles"));
        styles->setGeometry(240, 10, 110, 26);
        styles->addItem(QStringLiteral("Regular"), WEIGHT_REGULAR);
        if (!bNoBold)
            styles->addItem(QStringLiteral("Bold"), WEIGHT_BOLD);
        // Index 1 exists only if Bold was added above. A current weight of 700 or more selects it,
        // while 600 counts as Regular.
        styles->setCurrentIndex(lcd_logfont.lfWeight >= WEIGHT_BOLD && !bNoBold ? 1 : 0);
        sample = new QLabel(QStringLiteral("AaBbYyZz"), this);
        sample->setObjectName(QStringLiteral("sample"));
        sample->setGeometry(10, 46, 340, 60);
        QPalette pal = sample->palette();
        pal.setColor(QPalette::WindowText, Qt_colour(crFg));
        sample->setPalette(pal);
        auto* ok = new QPushButton(QStringLiteral("OK"), this);
        ok->setObjectName(QStringLiteral("ok"));
        ok->setGeometry(180, 116, 80, 26);
        ok->setDefault(true);
        auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
        cancel->setObjectName(QStringLiteral("cancel"));
        cancel->setGeometry(270, 116, 80, 26);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        // Connected after the initial selections, since Show_sample uses the sample label, which
        // did not exist when the face was set. The call at the end draws the first sample.
        connect(faces, &QFontComboBox::currentFontChanged, this, [this] { Show_sample(); });
        connect(styles, &QComboBox::currentIndexChanged, this, [this] { Show_sample(); });
        setFixedSize(360, 152);
        Show_sample();
    }
    std::string Face() const { return faces->currentFont().family().toStdString(); }
    int32_t Weight() const { return styles->currentData().toInt(); }

private:
    // The size stays at 18 pixels whatever the LCD uses; only face and weight are previewed.
    void Show_sample()
    {
        QFont f = faces->currentFont();
        f.setPixelSize(SAMPLE_FONT_HEIGHT);
        f.setBold(Weight() >= WEIGHT_BOLD);
        sample->setFont(f);
    }
    QFontComboBox* faces;
    QComboBox* styles;
    QLabel* sample;
};

// Stores the 16 colours under the keys cr01 to cr16, masked to their 24 colour bits.
void Write_custom_colours()
{
    for (int n = 0; n < 16; ++n) {
        char key[8];
        std::snprintf(key, sizeof key, "cr%02d", n + 1);
        Ini_write_int(INI_SECTION_OPTIONS, key, static_cast<int32_t>(custom_colours[n] & 0xFFFFFFu), INI_FILE_NAME);
    }
}

// COLORREF keeps red in the lowest byte: red 255, green 128, blue 0 becomes 0x0080FF. Alpha is
// dropped.
COLORREF From_qcolor(const QColor& c)
{
    return static_cast<COLORREF>(c.red() | c.green() << 8 | c.blue() << 16);
}

// Without an LCD view this gives null, and the dialogs then open with no parent.
QWidget* Owner()
{
    QWidget* view = Qt_lcd_view();
    return view ? view->window() : nullptr;
}
}

// Walks all descendants and sets text where the object name is a number that Is_sim_phrase
// accepts. Names such as "title" fail the conversion and keep their text, as does the window's own
// title.
void Retext_window(QWidget* window)
{
    if (!window)
        return;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        bool ok = false;
        const uint32_t id = w->objectName().toUInt(&ok);
        if (!ok || !Is_sim_phrase(id))
            continue;
        const QString text = Lcd_text_qstring(Sim_menu_text(id));
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            b->setText(text);
        else if (auto* l = qobject_cast<QLabel*>(w))
            l->setText(text);
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            g->setTitle(text);
    }
}

QImage Options_sample_image(int32_t page, int width, int height)
{
    // A size of zero or less becomes 1, because a painter cannot work on an empty image.
    QImage img(width > 0 ? width : 1, height > 0 ? height : 1, QImage::Format_RGB32);
    img.fill(Qt_colour(options_work.background));
    QPainter p(&img);
    // Every page but the graph page gets the colour sample, also when no row is selected (-1).
    if (page == OPT_PAGE_GRAPH)
        Graph_sample(p, img.width(), img.height());
    else
        Colour_sample(p, img.width());
    return img;
}

QDialog* Qt_options_dialog_create(QWidget* owner) { return new OptionsDialog(owner); }

QDialog* Qt_font_dialog_create(QWidget* owner) { return new FontDialog(owner); }

// Returns the chosen colour, or the given one on cancel. The custom colours are written to the INI
// file either way.
COLORREF Choose_colour(QWidget* owner, COLORREF colour, uint32_t phrase)
{
    COLORREF result = colour;
    if (const char* script = std::getenv("QZ817_COLOUR_DIALOG")) {
        if (std::strcmp(script, "cancel") != 0)
            result = static_cast<COLORREF>(std::strtoul(script, nullptr, 0)) & 0xFFFFFFu;
    } else {
        // Qt keeps the custom colours in slots shared by all colour dialogs, so they are loaded
        // before the dialog opens and read back after it closes, even on cancel.
        for (int n = 0; n < 16; ++n)
            QColorDialog::setCustomColor(n, Qt_colour(custom_colours[n]));
        QColorDialog dialog(Qt_colour(colour), owner);
        dialog.setWindowTitle(Lcd_text_qstring(Sim_menu_text(phrase)));
        if (Qt_run_modal(dialog) == QDialog::Accepted)
            result = From_qcolor(dialog.selectedColor());
        for (int n = 0; n < 16; ++n)
            custom_colours[n] = From_qcolor(QColorDialog::customColor(n));
    }
    Write_custom_colours();
    return result;
}

// Returns false on cancel and leaves the LCD font as it was. Otherwise the face and weight go to
// Lcd_font_chosen.
bool Choose_lcd_font(QWidget* owner)
{
    std::string face;
    int32_t weight = lcd_logfont.lfWeight;
    if (const char* script = std::getenv("QZ817_FONT_DIALOG")) {
        if (std::strcmp(script, "cancel") == 0)
            return false;
        face = script;
        // "Courier,700" gives face Courier and weight 700; without a comma the current weight
        // stays. The weight must be read before resize cuts it off.
        const size_t comma = face.find(',');
        if (comma != std::string::npos) {
            weight = std::atoi(face.c_str() + comma + 1);
            face.resize(comma);
        }
    } else {
        FontDialog dialog(owner);
        if (Qt_run_modal(dialog) != QDialog::Accepted)
            return false;
        face = dialog.Face();
        weight = dialog.Weight();
    }
    Lcd_font_chosen(face.c_str(), weight);
    return true;
}

void Qt_options_install()
{
    Options_set_services(OPTIONS_SERVICES{Qt_session_refresh_colours});
}

// Fills only the two dialog commands and leaves the other entries of the table alone.
void Qt_options_commands(MAIN_WINDOW_COMMANDS& c)
{
    c.options_dialog = [] {
        // Each use builds a new dialog, so Options_begin runs afresh, and the unique_ptr deletes
        // it on return instead of leaving it to the main window.
        std::unique_ptr<QDialog> d(Qt_options_dialog_create(Owner()));
        Qt_run_modal(*d);
    };
    c.font_dialog = [] { Choose_lcd_font(Owner()); };
}
