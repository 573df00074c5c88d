/*
 * Turns the working copies of a screen's texts and fields into characters and graphics on the LCD.
 * Mmi_draw_fields walks the fields, and for each one Draw_one_field points global_v_fld at it,
 * runs its condition and then its get function. Field_format_value turns field_value into the
 * justified text in fld_disp_text, while text_artwork names a graphic to add. These are shared by
 * the fields, so one field must be written out before the next get function runs. The focused
 * field comes last, because the editor takes its value from the same field_value. Mmi_draw_header
 * builds the top row separately.
 */
#include "Mmi/drawtext.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "Mmi/editcursor.h"
#include "Mmi/fieldedit.h"
#include "Mmi/fieldval.h"
#include "Mmi/grid.h"
#include "Mmi/keydisp.h"
#include "Mmi/lcd/lcd.h"
#include "Mmi/lcd/lcdbox.h"
#include "Mmi/lcd/lcdgraph.h"
#include "Mmi/listedit.h"
#include "Mmi/mmiboot.h"
#include "Mmi/mmiid.h"
#include "Mmi/mmireply.h"
#include "Mmi/mmitask.h"
#include "Mmi/msgbox.h"
#include "Mmi/msgline.h"
#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "Mmi/watch.h"
#include "db/dbget.h"
#include "db/dbinfo.h"
#include "db/dbpoint.h"
#include "db/dbunits.h"
#include "db_gen/parm_table.h"
#include "host/host_reset.h"
#include "kernel/datetime.h"
#include "kernel/nodereq.h"
#include "kernel/text.h"

// The LCD layer keeps the end cells of a highlighted pill field in their old colours.
static_assert(ART_PILL == TEXT_ARTWORK_PILL);

// Holds the justified text of one field at a time; the next Field_format_value call overwrites it.
char fld_disp_text[DISP_TEXT_SIZE];

namespace {

// The widest text Text_justify produces; its destination needs one byte more for the terminator.
constexpr int32_t WIDTH_MAX = 40;
constexpr int32_t DATE_TIME_WIDTH = 9;    // TI fields this wide show a date and time
// Times of day and durations are packed as hours times 100 plus minutes, so 1345 is 13:45.
constexpr int32_t TIME_OF_DAY_DIVISOR = 100;
constexpr MMI_ID ICON_NONE_SHOWN = 6550;
constexpr uint16_t PNUM_ICON_LOWERED = 9999;
constexpr int32_t ICON_ROW_MENU_LOW = 20;
constexpr int32_t ICON_ROW_MENU_BOTTOM = 21;
constexpr int32_t ICON_ROW_HEADER = 1;
constexpr int32_t TEXT_STYLE_ICON_OFFSET = -2;
constexpr int32_t MENU_ROW20_ICON_Y = 2;
// In graphic pixels; Underline_cells scales it to the cell height in use.
constexpr int32_t UNDERLINE_FROM_BOTTOM = LCD_CELL_H / 4;
constexpr int32_t HEADER_ALARM_COL = 16;
constexpr int32_t HEADER_GEN_COL = 13;
constexpr MMI_ID PHRASE_CALC = 578;
constexpr int32_t EDIT_GRID_ROW = 4;      // the edited text above the code table

// Developer header options.
constexpr int32_t HDR_DB_ERROR = -4;
constexpr int32_t HDR_SCREEN_TITLE = -3;
constexpr int32_t HDR_SCREEN_LEVEL = -2;
constexpr int32_t HDR_WATCH = 4;

// I/O network status values.
constexpr int32_t IO_SCAN_LAST = 119;
constexpr int32_t IO_VERIFY_FIRST = 120;
constexpr int32_t IO_STATUS_253 = 253;
constexpr int32_t IO_INITIALIZING = 254;
constexpr int32_t IO_STATUS_255 = 255;
constexpr int32_t IO_VERIFY_BASE = 1000;
constexpr MMI_ID PHRASE_SCANNING = 3976;
constexpr MMI_ID PHRASE_INIT_IO = 3941;
constexpr MMI_ID PHRASE_VERIFYING = 3986;

// The age must exceed this: with the system counter at 1000, a stamp of 940 is still current and
// one of 939 makes the data pending.
constexpr int32_t NODE_STAMP_STALE_SECONDS = 60;
constexpr int32_t WATCH_HEADER_MIN_WIDTH = 10;

constexpr int32_t UNIT_PRESSURE = 1;
constexpr int32_t UNIT_TEMPERATURE = 3;
constexpr int32_t UNIT_LAST = 24;
// Indexed by unit code. Units_name exchanges codes 1 and 3 for the configured pressure and
// temperature units before it looks here. Octal 260 is the degree sign in Latin-1.
constexpr const char* unit_names[UNIT_LAST + 1] = {
    "",    "psi", "Bar", "\260F", "\260C", "%",   "ppm", "V",   "Amp", "kW",  "kWh", "Hz", "gpm",
    "fps", "pH",  "\260F", "\260C", "min", "hr", "sec", "fc",  "lpm", "lps", "hp",  "RPM"};
// Units_name copies with strcpy and no length check, so this test at compile time is what keeps a
// name and its terminator within UNIT_NAME_SIZE.
constexpr bool Unit_names_fit()
{
    for (const char* name : unit_names)
        if (std::string_view(name).size() >= UNIT_NAME_SIZE)
            return false;
    return true;
}
static_assert(Unit_names_fit(), "a unit name longer than UNIT_NAME_SIZE holds");

// Counts the header draws that show the alarm; its low bit picks the word or blanks, so the blink
// follows the rate of drawing.
uint32_t header_blink = 0;

bool Dialog_open_now() { return dialog_screen != 0; }

// The cell kept free for a closing colon or question mark, so that a long text is shortened
// instead of losing its last character to the mark.
uint8_t Fixed_mark_width(uint8_t justify)
{
    return justify == JUSTIFY_COLON_END || justify == JUSTIFY_DOTS_QUERY ||
                   justify == JUSTIFY_COLON_AFTER || justify == JUSTIFY_QUERY_AFTER
               ? 1
               : 0;
}

// The TI layouts of the date and time formatter for a field width.
int Time_layout(int32_t width)
{
    // Below 9 cells only a time fits, and widths under 7 all use layout 6. From 9 cells on, widths
    // 9 to 14 share layout 15, widths 15 to 17 are their own layout, 19 falls back to 18, and 20
    // is the largest.
    if (width < DATE_TIME_WIDTH)
        return width >= 8 ? 8 : width >= 7 ? 7 : 6;
    if (width >= 20)
        return 20;
    if (width >= 18)
        return 18;
    if (width >= 15)
        return width;
    return 15;
}

// The field's width decides what value means: in a narrow field it is packed hours and minutes, in
// a wider one a count of seconds for Seconds_to_time.
void Format_time(char* out, size_t size, int32_t value, int32_t width)
{
    DATE_TIME dt{};
    const int h24 = Db_getval(syst_mmiunits_time) != 0;
    const int order = Db_getval(syst_mmiunits_date);
    if (width < DATE_TIME_WIDTH) {
        // A negative value shows as midnight, and the remainders below keep the record in range:
        // 2575 becomes hour 1, minute 15.
        const int32_t v = value < 0 ? 0 : value;
        dt.hour = static_cast<uint8_t>((v / TIME_OF_DAY_DIVISOR) % 24);
        dt.minute = static_cast<uint8_t>((v % TIME_OF_DAY_DIVISOR) % 60);
        Format_date_time(out, size, &dt, Time_layout(width), order, h24);
        return;
    }
    // Zero selects the current clock instead of being converted as a time.
    if (value == 0)
        Get_clock_record(&dt);
    else
        Seconds_to_time(&dt, static_cast<uint32_t>(value));
    Format_date_time(out, size, &dt, Time_layout(width), order, h24);
}

// The point a row of a point list shows (1-255), for the rows whose list field is read-only while
// the point is calculated: the row's entry picks it from list_mmi_bp (first index 0, whose first
// byte holds the count), list_bpindex (first index 1) or the parameter the first index names.
int32_t Row_point(const SCREEN_FIELD* field)
{
    const int32_t entry = Field_row_entry(field);
    switch (field->bnum) {
    case 0:
        return Db_getval(list_mmi_bp, entry + 1);
    case 1:
        // An entry below 1 gives point 0, which Special_list_row rejects by its range test.
        return entry >= 1 ? Db_getval(list_bpindex, entry) : 0;
    default:
        return Db_getval(field->bnum, DB_IDX_VECTOR_NTH, cur_dim, entry);
    }
}

// A sensor-type or input-type row of a calculated point reads "Calc (unit)" or "Calc" and is
// read-only while shown; value 64 and up of the sensor types is a user conversion, shown by its
// name.  Returns true when it wrote the text.
bool Special_list_row(SCREEN_FIELD* field, MMI_ID list, int32_t value, char* out, size_t size)
{
    const bool analog = list == LIST_ANALOG_SENSOR && field->pnum == anlg_value_type;
    const bool digital = list == LIST_ON_OFF_INPUT && field->pnum == digi_value_type;
    if (analog || digital) {
        const int32_t point = Row_point(field);
        BDPT_REC rec{};
        if (point >= 1 && point <= UINT8_MAX)
            Bdpt_lookup(&rec, analog ? BDPT_KIND_SI : BDPT_KIND_OI, point);
        // The range is tested again because rec is only looked up for points 1 to 255; a zeroed
        // record must not decide the kind.
        const bool calculated = point >= 1 && point <= UINT8_MAX && rec.kind == BDPT_KIND_CAL;
        // Switched in both directions at each call, since the same row can show another point
        // after paging. A field with any other editable value is left alone.
        if (calculated && field->editable == FIELD_EDITABLE)
            field->editable = FIELD_READ_ONLY_WHILE_SHOWN;
        else if (!calculated && field->editable == FIELD_READ_ONLY_WHILE_SHOWN)
            field->editable = FIELD_EDITABLE;
        if (calculated) {
            if (analog) {
                char unit[UNIT_NAME_SIZE];
                Units_name(unit, Db_get_units(nullptr, anlg_current_value, DB_IDX_POINT, point));
                std::snprintf(out, size, "%s (%s)", Phrase_text(PHRASE_CALC), unit);
            } else {
                std::snprintf(out, size, "%s", Phrase_text(PHRASE_CALC));
            }
            return true;
        }
    }
    // Conversion n is held as the base plus n, so the base itself is not a conversion and goes on
    // to the ordinary list lookup.
    if (list == LIST_ANALOG_SENSOR && value > SENSOR_CONVERSION_BASE) {
        char name[FV_TEXT_SIZE] = {};
        Db_gets(name, mis_conv_name, value - SENSOR_CONVERSION_BASE);
        Str_copy_dbcs(out, name, static_cast<int32_t>(size) - 1);
        return true;
    }
    return false;
}

// Cuts the text at the right edge, but drops it whole when it starts outside the display. Starting
// two columns before the edge, a length of 5 writes two characters. The text must hold at least
// the length that is left after the cut.
void Write_text(int32_t column, int32_t row, const char* text, int32_t length, uint8_t attribute)
{
    if (row < 0 || row >= MMI_ROWS || column < 0 || column >= MMI_COLUMNS || length <= 0)
        return;
    if (length > MMI_COLUMNS - column)
        length = MMI_COLUMNS - column;
    Lcd_write_text(column, row, text, length, attribute);
}

void Box_cells(int32_t column, int32_t row, int32_t width, int32_t height, int32_t thickness,
               uint8_t attribute, int32_t style)
{
    Lcd_box_cells(column, row, width, height, thickness, attribute, style);
}

// A line under the field's cells, from_bottom graphic pixels above the bottom of its row.  The
// cells are those of the display in use: in text style the host's font is larger than the
// graphic cell, and a line placed by the graphic cell ran through other rows and columns.
void Underline_cells(int32_t col, int32_t row, int32_t cells, int32_t from_bottom, uint8_t attr)
{
    // A cell size of zero falls back to the graphic cell, which also keeps the line from
    // collapsing to no width.
    const int32_t cw = lcd.chr.x > 0 ? lcd.chr.x : LCD_CELL_W;
    const int32_t ch = lcd.chr.y > 0 ? lcd.chr.y : LCD_CELL_H;
    LCD_PLOT line{};
    line.x = col * cw;
    // Scales the distance to the cell in use. If the graphic cell were 16 high and the real one
    // 32, a distance of 4 would become 8, and the line for row 0 would lie at 31 - 8 = 23.
    line.y = (row + 1) * ch - 1 - from_bottom * ch / LCD_CELL_H;
    line.width = cells * cw;
    line.height = 0;
    line.pen = Lcd_attr_row(attr);
    line.count = 1;
    Lcd_polyline(&line);
}

void Underline(const SCREEN_FIELD* f, int32_t from_bottom, uint8_t attr)
{
    Underline_cells(f->col, f->row, f->width, from_bottom, attr);
}

// Stops at the terminator or at width, whichever comes first, so an empty string counts as blank.
bool All_blank(const char* s, int32_t width)
{
    for (int32_t i = 0; i < width && s[i]; ++i)
        if (s[i] != ' ')
            return false;
    return true;
}

// The graphic that a text field adds after its text.
void Draw_artwork(const SCREEN_FIELD* f, uint8_t attr)
{
    switch (text_artwork) {
    case ART_NONE:
        // A blank selectable field is underlined so that the operator can see where it is; without
        // this only its cell colours would mark it. List fields are left out.
        if (f->selectable && f->type != FT_LI && All_blank(fld_disp_text, f->width))
            Underline(f, UNDERLINE_FROM_BOTTOM, attr);
        break;
    case ART_UNDERLINE:
        Underline(f, 0, attr);
        break;
    case ART_LINES:
        // One pixel less than the cell height puts this line along the top of the row, and the
        // next call puts one along the bottom.
        Underline(f, LCD_CELL_H - 1, attr);
        Underline(f, 0, attr);
        break;
    case ART_BOX:
        Box_cells(f->col, f->row, f->width, 1, 1, attr, BOX_STYLE_PLAIN);
        break;
    case ART_PILL:
        Box_cells(f->col, f->row, f->width, 1, 1, attr, BOX_STYLE_PILL);
        break;
    case ART_LEVEL_BAR:
        // A row count that is not positive still draws one row.
        Lcd_level_bar(f->col, f->row, f->width, bar_graph_rows > 0 ? bar_graph_rows : 1,
                      bar_graph_start, bar_graph_end, bar_graph_border, attr);
        break;
    case ART_GRID:
        Grid_draw();
        break;
    case ART_PAGE_BAR:
        Pagebar_draw();
        break;
    case ART_SCHEDULE:
        Lcd_schedule_bar(f->col, f->row, f->width, bar_sched_rows > 0 ? bar_sched_rows : 1, bar_sched_count,
                         bar_sched_begin, bar_sched_end, bar_sched_start, bar_sched_stop, attr);
        break;
    case ART_KEYPAD:
        Lcd_keypad_picture();
        break;
    default:
        break;
    }
}

// The vertical offset of an icon in text style.
int32_t Icon_text_offset(const SCREEN_FIELD* f)
{
    int32_t off = TEXT_STYLE_ICON_OFFSET;
    if (f->row == ICON_ROW_HEADER || (f->type == FT_ME && f->row == ICON_ROW_MENU_LOW))
        off = LCD_CELL_H / 3 + 1;
    else if (f->type == FT_ME && f->row == ICON_ROW_MENU_BOTTOM)
        off = 0;
    // Added to whichever offset was chosen above. For a cell height of 16, a header icon gets 16 /
    // 3 + 1 = 6, or 11 when it is lowered as well.
    if (f->pnum == PNUM_ICON_LOWERED)
        off += LCD_CELL_H / 3;
    return off;
}

void Draw_icon_field(SCREEN_FIELD* f, uint8_t attr)
{
    // Runs before phrase_id is tested, so a get function that chooses the icon, or sets 0 for
    // none, takes effect in this same draw.
    Call_get_fn(f->get_id);
    if (f->phrase_id == 0 || f->phrase_id == ICON_NONE_SHOWN)
        return;
    uint8_t a = attr;
    // The inverse and focus attributes of text are exchanged for icon ones; the dialog attributes
    // chosen by Draw_one_field pass through unchanged.
    if (a == ATTR_INVERSE)
        a = ATTR_NORMAL;
    else if (a == ATTR_FOCUS)
        a = ATTR_ICON_HIGHLIGHT;
    // Only the low byte picks the frame, so a value of 258 shows frame 2.
    const int32_t frame = field_value.mmi_fld_value.i & 0xFF;
    int32_t offset = 0;
    if (bAmxStyle) {
        // In this style the position is set through the active display's entry for the row, not
        // through the offset; the entry keeps the value after this field is drawn.
        if (f->type == FT_ME && f->row == ICON_ROW_MENU_LOW)
            lcd.active->icon_y[ICON_ROW_MENU_LOW] = MENU_ROW20_ICON_Y;
    } else {
        offset = Icon_text_offset(f);
    }
    Lcd_put_icon(f->phrase_id, frame, f->col, f->row, offset, a, 0);
}

// Draws one field in a fixed order: condition, pending node data, icon, then text with its
// graphic. Each of the first three can end the draw, so a hidden or pending field never has its
// get function called here.
void Draw_one_field(int32_t index, bool focused)
{
    SCREEN_FIELD* f = &screen_fields[index];
    global_v_fld = f;
    if (!Call_condition_fn(f->cond_id)) {
        // Hidden: no focus while the condition fails; a selectable field is marked so that it
        // is selectable again when a changed count or choice shows it.
        if (f->selectable)
            f->state |= FIELD_STATE_HIDDEN;
        f->selectable = 0;
        return;
    }
    // Only a field that was selectable when it was hidden carries the flag, so one defined as not
    // selectable stays that way when its condition holds again.
    if (f->state & FIELD_STATE_HIDDEN) {
        f->state &= static_cast<uint16_t>(~FIELD_STATE_HIDDEN);
        f->selectable = 1;
    }
    // Fields from dlg_v_fld_offset on belong to the dialog; the screen's own fields keep their
    // colours while it is open.
    const bool in_dialog = Dialog_open_now() && index >= dlg_v_fld_offset;
    const bool icon = f->type < FIELD_TYPE_COUNT && is_tkn_icon[f->type];
    uint8_t attr = f->attr;
    if (focused && f->selectable)
        attr = ATTR_FOCUS;
    if (in_dialog) {
        if (icon)
            attr = focused ? ATTR_DIALOG_ICON_FOCUS : ATTR_DIALOG;
        else if (attr == ATTR_NORMAL)
            attr = ATTR_DIALOG;
    }
    // The fill character stands in for a value that has not arrived from the node; zero turns this
    // off. The buffer is as wide as the display, and Write_text cuts the length to that, so a wide
    // field does not read past it.
    if (!Dialog_open_now() && mmi_comm_fld_char && Field_node_data_pending(f->pnum)) {
        char fill[MMI_COLUMNS];
        std::memset(fill, mmi_comm_fld_char, sizeof fill);
        Write_text(f->col, f->row, fill, f->width, attr);
        return;
    }
    if (icon) {
        Draw_icon_field(f, attr);
        return;
    }
    // Cleared before the get function runs, so that a graphic asked for by an earlier field is not
    // repeated here.
    text_artwork = ART_NONE;
    Call_get_fn(f->get_id);
    // Graphics up to ART_PILL decorate the text, which is therefore written first; those above it
    // take the place of the text. The test relies on the order of the ART values, so a new one
    // must be placed on the right side of ART_PILL.
    if (text_artwork <= ART_PILL)
        Write_text(f->col, f->row, fld_disp_text, f->width, attr);
    Draw_artwork(f, attr);
    text_artwork = ART_NONE;
    // Must follow the get function directly, while field_value still holds this field's value; the
    // next field drawn would replace it.
    if (focused) {
        Field_edit_take_value();
        if (field_value.mmi_fld_edit_cb)
            field_value.mmi_fld_edit_cb(-1);
    }
}

// Whether the edited field shows the edit cursor: time and mask fields, and text fields.
bool Shows_edit_cursor(const SCREEN_FIELD* f)
{
    if (f->type == FT_TI || f->type == FT_ON)
        return true;
    // These types show no cursor even when the value being edited is of the text class.
    const bool own_entry = f->type == FT_LI || f->type == FT_DY || f->type == FT_BD || f->type == FT_DU;
    return !own_entry && (edit_value.mmi_fld_kind & FV_KIND_CLASS) == FV_TEXT;
}

// The text being edited in the focused field (attribute 18), or centred on row 4 above the code
// table of the character-input aid; with the edit cursor, the character under it in attribute 10
// and underlined.  A text edited position by position is written as it stands, so that each
// character stays under its position.
void Draw_edit()
{
    if (current_location >= cur_screen_def.field_count)
        return;
    const SCREEN_FIELD* f = &screen_fields[current_location];
    const bool cursor = Shows_edit_cursor(f);
    char text[DISP_TEXT_SIZE];
    // With the cursor shown, left justification makes a position in the text equal to its column
    // in the field, which the cursor drawing below depends on. Centred, 3 characters in a 9-cell
    // field would start 3 cells further right.
    Text_justify(text, edit_value.mmi_fld_text, cursor ? JUSTIFY_LEFT : f->justify, f->width);
    int32_t col = f->col, row = f->row;
    // The same limits as in Text_justify, so that no more cells are written than it filled.
    const int32_t width = f->width < 1 ? 1 : f->width > WIDTH_MAX ? WIDTH_MAX : f->width;
    if (list_box.kind == LISTBOX_CHAR_AID && picker.mode == 2) {
        col = (MMI_COLUMNS - width) / 2;
        row = EDIT_GRID_ROW;
    }
    Write_text(col, row, text, width, ATTR_FOCUS);
    const int32_t at = edit_cursor.cursor;
    // A cursor that has moved past the last cell is not drawn, though the text still is.
    if (!cursor || at < 0 || at >= width)
        return;
    // The first half of a double-width character is highlighted together with its second half,
    // unless that would fall outside the field.
    const int32_t n = edit_cursor.width[at] == CW_FIRST && at + 1 < width ? 2 : 1;
    Write_text(col + at, row, text + at, n, ATTR_EDIT_CURSOR);
    Underline_cells(col + at, row, n, 0, ATTR_EDIT_CURSOR);
}

// Writes over a line the caller has already filled; when there is no shown screen, the line stays
// as it was.
void Header_developer(char* line, size_t size)
{
    const SCREEN_DEF* s = Shown_screen();
    if (alt_watch_option == HDR_DB_ERROR) {
        const int32_t code = Db_getval(erro_latest_result_code);
        if (code == 0)
            std::snprintf(line, size, "No errors lately");
        else
            std::snprintf(line, size, "%s:%d", Db_status_name(code), static_cast<int>(code));
        return;
    }
    if (!s)
        return;
    const char mark = s->access == SCREEN_ACCESS_OPEN       ? 'G'
                      : s->access == SCREEN_ACCESS_SETTINGS ? 'S'
                      : s->access == SCREEN_ACCESS_CONFIG   ? 'C'
                                                            : '?';
    if (alt_watch_option == HDR_SCREEN_TITLE) {
        std::snprintf(line, size, "%02d-%04d%c %s", s->group, s->number, mark,
                      s->title ? s->title : "");
    } else {
        const char* level = s->access == SCREEN_ACCESS_OPEN       ? "GEN"
                            : s->access == SCREEN_ACCESS_SETTINGS ? "SET"
                            : s->access == SCREEN_ACCESS_CONFIG   ? "CFG"
                                                                  : "???";
        char tail[MMI_COLUMNS + 1];
        std::snprintf(tail, sizeof tail, "%02d-%04d (%s)", s->group, s->number, level);
        // Copied without a terminator into the middle of the line, so the date and time to the
        // left of this column stay visible. The limit keeps the copy within the display width.
        const size_t n = strnlen(tail, MMI_COLUMNS - HEADER_GEN_COL);
        std::memcpy(line + HEADER_GEN_COL, tail, n);
    }
}

}  // namespace

// Fills dst with exactly width characters and a terminator, after limiting width to 1 to 40. The
// text is first cut to the room beside any mark, then placed and filled up, and the mark is
// written last. A null src counts as empty.
void Text_justify(char* dst, const char* src, uint8_t justify, int32_t width)
{
    if (width < 1)
        width = 1;
    if (width > WIDTH_MAX)
        width = WIDTH_MAX;
    if (!src)
        src = "";
    const int32_t room = width - Fixed_mark_width(justify);
    char copy[WIDTH_MAX + 2];
    int32_t n = room > 0 ? Str_copy_pad_dbcs(copy, src, room) : 0;
    // One trailing blank is left out of the length, so that centring and a mark placed after the
    // text ignore it.
    if (n > 0 && copy[n - 1] == ' ')
        --n;
    int32_t pad_left = 0;
    char fill = ' ';
    // When centring leaves an odd remainder, the extra cell goes to the right: 5 characters in 10
    // cells start at cell 2.
    if (n < room) {
        switch (justify) {
        case JUSTIFY_CENTRE:
        case JUSTIFY_BOX:
        case JUSTIFY_FRAME:
            pad_left = (room - n) / 2;
            break;
        case JUSTIFY_RIGHT:
            pad_left = room - n;
            break;
        case JUSTIFY_DOTS_QUERY:
            fill = '.';
            break;
        default:
            break;
        }
    }
    std::memset(dst, ' ', static_cast<size_t>(width));
    std::memcpy(dst + pad_left, copy, static_cast<size_t>(n));
    // Only the cells after the text take the fill character. Tank in 8 cells with
    // JUSTIFY_DOTS_QUERY has room for 7, so three dots follow and the question mark takes the
    // eighth cell.
    for (int32_t i = pad_left + n; i < room; ++i)
        dst[i] = fill;
    dst[width] = '\0';
    switch (justify) {
    case JUSTIFY_COLON_END:
        dst[width - 1] = ':';
        break;
    case JUSTIFY_DOTS_QUERY:
        dst[width - 1] = '?';
        break;
    case JUSTIFY_COLON_AFTER:
        // Directly after the text, or in the reserved last cell when the text fills its room. The
        // left padding is zero for this justification, so n is the end of the text: Pump in 8
        // cells has its colon in the fifth.
        dst[n < room ? n : width - 1] = ':';
        break;
    case JUSTIFY_QUERY_AFTER:
        dst[n < room ? n : width - 1] = '?';
        break;
    default:
        break;
    }
}

// Formats field_value by the field's type and leaves two results: the plain text back in
// field_value and the justified text in fld_disp_text. The text is built in a local buffer,
// because several types read the old field_value text as their source.
void Field_format_value(const SCREEN_FIELD* field)
{
    if (!field) {
        Text_justify(fld_disp_text, field_value.mmi_fld_text, JUSTIFY_LEFT, FV_TEXT_SIZE - 4);
        return;
    }
    char value[FV_TEXT_SIZE * 2] = {};
    const int32_t v = field_value.mmi_fld_value.i;
    switch (field->type) {
    case FT_LI:
    case FT_DY: {
        MMI_ID list = field->phrase_id;
        // A list field that names no list of its own uses the one belonging to its parameter.
        if (field->type == FT_LI && list == 0)
            list = Db_list_id_of(field->pnum, 1);
        // This call can change the field's editable state, which is why the const is cast away.
        if (Special_list_row(const_cast<SCREEN_FIELD*>(field), list, v, value, FV_TEXT_SIZE))
            break;
        // A value the list has no entry for shows the text its get function gave (a relay's
        // "Auto-On" beside the choices Auto, Manual On and Manual Off), never a "?".
        if (List_table(list) && (List_entry_value(list, v) != 0 || field_value.mmi_fld_text[0] == '\0'))
            Str_copy_dbcs(value, List_entry_text(list, v), FV_TEXT_SIZE - 1);
        else
            Str_copy_dbcs(value, field_value.mmi_fld_text, FV_TEXT_SIZE - 1);
        break;
    }
    case FT_IN:
        std::snprintf(value, sizeof value, "%d", static_cast<int>(v));
        break;
    case FT_FL: {
        const int32_t kind = field_value.mmi_fld_kind;
        // Kinds 0x202 to 0x204 give 2 to 4 decimals and any other kind gives one, so 3.14159 shows
        // as 3.142 with kind 0x203.
        const int decimals = kind == 0x202 ? 2 : kind == 0x203 ? 3 : kind == 0x204 ? 4 : 1;
        std::snprintf(value, sizeof value, "%-1.*f", decimals, field_value.mmi_fld_value.d);
        break;
    }
    case FT_TI:
        Format_time(value, sizeof value, v, field->width);
        break;
    case FT_DU: {
        // The sign is split off first, because the remainder of a negative number would be
        // negative too: -130 shows as -01:30, and zero as +00:00.
        const int32_t a = v < 0 ? -v : v;
        std::snprintf(value, sizeof value, "%c%02d:%02d", v < 0 ? '-' : '+',
                      static_cast<int>(a / TIME_OF_DAY_DIVISOR),
                      static_cast<int>(a % TIME_OF_DAY_DIVISOR));
        break;
    }
    case FT_ON:
        // Without a mask phrase value stays empty and the field shows blank. Format_onoff_mask
        // leaves its result in field_value, from where it is copied.
        if (field->phrase_id != 0) {
            Format_onoff_mask(&field_value, field->width, Phrase_text(field->phrase_id));
            Str_copy_dbcs(value, field_value.mmi_fld_text, FV_TEXT_SIZE - 1);
        }
        break;
    case FT_BD: {
        BDPT_REC rec{};
        Bdpt_decode_addr(&rec, BDPT_KIND_INVALID, v);
        Bdpt_to_text(&rec);
        Str_copy_dbcs(value, rec.text, FV_TEXT_SIZE - 1);
        break;
    }
    case FT_STAR: {
        const int n = std::snprintf(value, sizeof value, "%d", static_cast<int>(v));
        // One asterisk for each character of the number, the minus sign included: -12 shows as
        // three.
        for (int i = 0; i < n && i < static_cast<int>(sizeof value); ++i)
            value[i] = '*';
        break;
    }
    default:   // text, fixed, icon, menu and board-point fields: the get function's text
        Str_copy_dbcs(value, field_value.mmi_fld_text, FV_TEXT_SIZE - 1);
        break;
    }
    // The buffer is twice the size of a field's text, so the formatted text is cut here before it
    // goes back into field_value.
    value[FV_TEXT_SIZE - 1] = '\0';
    Str_copy_dbcs(field_value.mmi_fld_text, value, FV_TEXT_SIZE - 1);
    Text_justify(fld_disp_text, field_value.mmi_fld_text, field->justify, field->width);
}

void Mmi_draw_texts(int32_t which)
{
    const bool dialog = which == DRAW_DIALOG_TEXTS;
    if (dialog && !Dialog_open_now())
        return;
    const int32_t count = cur_screen_def.text_count;
    const int32_t first = dialog ? dlg_f_fld_offset : 0;
    // The dialog's texts follow the screen's own in one array. With 12 texts and an offset of 9,
    // the screen pass draws 0 to 8 and the dialog pass 9 to 11.
    const int32_t end = dialog ? count : (Dialog_open_now() && dlg_f_fld_offset ? dlg_f_fld_offset : count);
    for (int32_t i = first; i < end && i < SCREEN_TEXTS_MAX; ++i) {
        const SCREEN_TEXT& t = screen_texts[i];
        if (t.phrase <= 3)
            continue;
        char text[DISP_TEXT_SIZE];
        Text_justify(text, Phrase_text(t.phrase), t.justify, t.width);
        uint8_t attr = t.attr;
        if (dialog && attr == ATTR_NORMAL)
            attr = ATTR_DIALOG;
        // The range takes in one row above and one below the list's entries: a box at row 5 with 4
        // rows covers rows 4 to 9.
        if (dialog && Listbox_shown() && t.row >= list_box.row - 1 &&
            t.row <= list_box.row + list_box.rows) {
            // Only the parts left and right of the list box.
            const int32_t box_l = list_box.col, box_r = list_box.col + list_box.width;
            // For a text at column 2, 20 wide, and a box at column 8, 6 wide: 6 characters go to
            // the left, and the last 8 start at column 14.
            const int32_t w = t.width;
            const int32_t left = box_l - t.col;
            if (left > 0)
                Write_text(t.col, t.row, text, left < w ? left : w, attr);
            const int32_t skip = box_r - t.col;
            if (skip >= 0 && skip < w)
                Write_text(box_r, t.row, text + skip, w - skip, attr);
            continue;
        }
        Write_text(t.col, t.row, text, t.width, attr);
    }
}

// Draws the screen's fields, then the dialog over them, then the focused field, the list box and
// the edited text, so that each later layer covers the earlier ones.
void Mmi_draw_fields()
{
    const int32_t count = cur_screen_def.field_count;
    if (current_location < count) {
        global_v_fld = &screen_fields[current_location];
        // The hidden flag has to survive, since Draw_one_field needs it to make the field
        // selectable again; the other state bits are dropped.
        global_v_fld->state &= FIELD_STATE_HIDDEN;
    }
    // The grid, the page bar and the screens that take keys themselves switch it on again when
    // they are drawn.
    if (refresh_mode != REFRESH_VALUES) {
        test_process_keys = 0;
        grid_process_keys = 0;
        pbar_process_keys = 0;
    }
    // Outside a dialog, editing ends once the fill character is set. This must come before the
    // test below, which would otherwise draw the edited text and return.
    if (!Dialog_open_now() && mmi_comm_fld_char && edit_mode != EDIT_NONE)
        Field_edit_end();
    // A refresh of values during an edit redraws only the edited text; the other fields keep what
    // they last showed.
    if (edit_mode != EDIT_NONE && refresh_mode == REFRESH_VALUES && !Listbox_shown()) {
        Draw_edit();
        return;
    }
    bool dialog_cleared = false;
    for (int32_t i = 0; i < count && i < SCREEN_FIELDS_MAX; ++i) {
        // The background and texts go down just before the first dialog field, over the screen's
        // fields. The test stands ahead of the skip below because that first field may be the
        // focused one.
        if (Dialog_open_now() && i == dlg_v_fld_offset && !dialog_cleared) {
            dialog_cleared = true;
            Lcd_clear_cells(dlg_x, dlg_y, dlg_w, dlg_h, ATTR_DIALOG);
            if (!(list_box.kind == LISTBOX_CHAR_AID))
                Box_cells(dlg_x, dlg_y, dlg_w, dlg_h, 2, ATTR_NORMAL,
                          dlg_grid ? BOX_STYLE_OPEN_TOP : BOX_STYLE_ROUND);
            Mmi_draw_texts(DRAW_DIALOG_TEXTS);
        }
        if (i == current_location)
            continue;
        Draw_one_field(i, false);
    }
    // A dialog without fields of its own never meets the test in the loop, so its background,
    // frame and texts are drawn here.
    if (Dialog_open_now() && !dialog_cleared && dlg_w > 0) {
        Lcd_clear_cells(dlg_x, dlg_y, dlg_w, dlg_h, ATTR_DIALOG);
        Box_cells(dlg_x, dlg_y, dlg_w, dlg_h, 2, ATTR_NORMAL,
                  dlg_grid ? BOX_STYLE_OPEN_TOP : BOX_STYLE_ROUND);
        Mmi_draw_texts(DRAW_DIALOG_TEXTS);
    }
    // Drawn after the others so that global_v_fld and field_value are left describing the focused
    // field.
    if (current_location < count)
        Draw_one_field(current_location, true);
    if (Listbox_shown())
        Listbox_draw(&list_box);
    if (edit_mode != EDIT_NONE && (!Listbox_shown() || list_box.kind == LISTBOX_CHAR_AID))
        Draw_edit();
}

// Fills the top row with the first choice that applies: a message, a developer option, a watched
// value, the I/O network status, or the date and time with the blinking alarm word. The line
// starts out as the date and time, and the other choices write over it.
void Mmi_draw_header()
{
    char line[MMI_COLUMNS + 1];
    std::memset(line, ' ', MMI_COLUMNS);
    line[MMI_COLUMNS] = '\0';
    char text[MMI_COLUMNS * 2 + 1] = {};
    Format_date_time(text, sizeof text, nullptr, 40, Db_getval(syst_mmiunits_date),
                     Db_getval(syst_mmiunits_time) != 0);
    std::memcpy(line, text, strnlen(text, MMI_COLUMNS));
    if (top_line_msg[0]) {
        std::memset(line, ' ', MMI_COLUMNS);
        std::memcpy(line, top_line_msg, strnlen(top_line_msg, MMI_COLUMNS));
    } else if (alt_watch_option == HDR_DB_ERROR || alt_watch_option == HDR_SCREEN_TITLE ||
               alt_watch_option == HDR_SCREEN_LEVEL) {
        if (alt_watch_option != HDR_SCREEN_LEVEL)
            std::memset(line, ' ', MMI_COLUMNS);
        // Larger than the line, so that a long screen title can be formatted whole and is cut only
        // when it is copied back.
        char dev[MMI_COLUMNS * 2 + 1];
        std::memcpy(dev, line, MMI_COLUMNS + 1);
        Header_developer(dev, sizeof dev);
        std::memcpy(line, dev, strnlen(dev, MMI_COLUMNS));
    } else if (alt_watch_option == HDR_WATCH) {
        char value[MMI_COLUMNS + 1];
        Watch_value_text(value, alt_watch_pnum, MMI_COLUMNS, alt_watch_dim);
        std::snprintf(text, sizeof text, "%-*s", WATCH_HEADER_MIN_WIDTH, value);
        std::memset(line, ' ', MMI_COLUMNS);
        std::memcpy(line, text, strnlen(text, MMI_COLUMNS));
    } else {
        const int32_t io = Db_getval(syst_io_network_status);
        bool shown = true;
        if (io >= 1 && io <= IO_SCAN_LAST)
            Format_phrase_int(text, sizeof text, Phrase_text(PHRASE_SCANNING), io);
        else if (io == IO_INITIALIZING && mmi_init_counter >= MMI_UP)
            std::snprintf(text, sizeof text, "%s", Phrase_text(PHRASE_INIT_IO));
        else if (io >= IO_VERIFY_FIRST && io != IO_STATUS_253 && io != IO_INITIALIZING &&
                 io != IO_STATUS_255)
            Format_phrase_int(text, sizeof text, Phrase_text(PHRASE_VERIFYING), io - IO_VERIFY_BASE);
        else
            shown = false;
        if (shown) {
            std::memset(line, ' ', MMI_COLUMNS);
            std::memcpy(line, text, strnlen(text, MMI_COLUMNS));
        } else if (Db_getval(alog_alarm_warning)) {
            static const char alarm[] = "Alarm!";
            // The other draws blank the same cells instead of letting the date and time show
            // through, so the word alternates with an empty space.
            if ((header_blink++ & 1) == 0)
                std::memcpy(line + HEADER_ALARM_COL, alarm, sizeof alarm - 1);
            else
                std::memset(line + HEADER_ALARM_COL, ' ', sizeof alarm - 1);
        }
    }
    // The display is given the full width regardless of terminators, so any zero byte becomes a
    // blank. The loop also reaches the final terminator, which is why it is set again afterwards.
    for (char& c : line)
        if (c == '\0')
            c = ' ';
    line[MMI_COLUMNS] = '\0';
    Lcd_write_text(0, MMI_HEADER_ROW, line, MMI_COLUMNS, ATTR_INVERSE);
    text_artwork = ART_NONE;
}

// Tells whether a parameter's data is still awaited from a node. The two special numbers are
// answered first. Then a table row that lists the parameter decides by the age of its stamp, and
// failing that, the range of the current request's row decides.
uint8_t Field_node_data_pending(uint16_t pnum)
{
    if (pnum == PNUM_NEVER_PENDING)
        return 0;
    if (pnum == PNUM_ALWAYS_PENDING)
        return 1;
    if (node_req.code == NODE_CODE_NEVER_PENDING)
        return 0;
    for (const NODE_REQ_ROW& row : node_req_table) {
        if (!row.stamp_parm || !row.parms)
            continue;
        // Ends the whole search, so the order of the table matters: parameters listed only in
        // later rows are not examined, and neither is the range test below.
        if (row.kind == BDPT_KIND_GN)
            return 0;
        for (int32_t i = 0; i < row.parm_count; ++i) {
            if (row.parms[i].pnum != pnum)
                continue;
            const int32_t stamp = Db_getval(row.stamp_parm, DB_IDX_VECTOR_NTH, cur_dim,
                                            static_cast<int32_t>(row.parms[i].index));
            return Db_getval(syst_current_tot_sec) - stamp > NODE_STAMP_STALE_SECONDS ? 1 : 0;
        }
    }
    // Only the first row with the current request's code counts. Its range includes both ends, and
    // a first_parm of zero means that nothing is pending.
    for (const NODE_REQ_ROW& row : node_req_table)
        if (row.code == node_req.code)
            return row.first_parm && pnum >= row.first_parm && pnum <= row.last_parm ? 1 : 0;
    return 0;
}

// Needs room for UNIT_NAME_SIZE bytes in dst. A code outside 1 to 24 gives an empty name, also
// when it comes from the configured units.
void Units_name(char* dst, int32_t unit)
{
    if (!dst)
        return;
    // The exchange is made once: a code that came from the pressure setting is not then tested
    // against the temperature code.
    if (unit == UNIT_PRESSURE)
        unit = Db_getval(syst_mmiunits_pres);
    else if (unit == UNIT_TEMPERATURE)
        unit = Db_getval(syst_mmiunits_temp);
    const char* name = unit >= 1 && unit <= UNIT_LAST ? unit_names[unit] : "";
    std::strcpy(dst, name);
}

void Get_keypad_test()
{
    // Set again at each draw, because Mmi_draw_fields clears it whenever it does more than refresh
    // values.
    test_process_keys = 1;
    text_artwork = ART_KEYPAD;
}

void Clear_test_keys() { Keypad_test_clear_keys(); }

void Drawtext_reset()
{
    std::memset(fld_disp_text, 0, sizeof fld_disp_text);
    // Starting from zero makes the first alarm header after a reset show the word, not the blank.
    header_blink = 0;
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "Mmi/drawtext", Drawtext_reset};
}
