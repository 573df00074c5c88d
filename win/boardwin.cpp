/*
 * Does the toolkit-independent work of four simulator windows whose rows stand for database
 * points. Board_row_point turns a window's board, module and row into a point index, and the row
 * readers, toggles, scroll moves and typed keys reach the database through that index. The
 * board_window records hold each window's open flag, address, focus and typed text, while the kept
 * tables remember the values set, so that Board_values_write can save them and
 * Board_values_restore can replay them. The hooks must be installed before a window is opened, and
 * the database must be accessible before values are restored.
 */
#include "win/boardwin.h"

#include "Mmi/mmiid.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/dbunits.h"
#include "db_gen/param_values.h"
#include "db_gen/parm_table.h"
#include "host/host_ini.h"
#include "host/host_reset.h"
#include "kernel/kvars.h"
#include "kernel/text.h"
#include "win/mainmenu.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Indexed by BOARD_WIN, so the entries must stay in the order VU8, RE8, RA8, 59x. The third number
// gives each module kind its block of device points: rows 0-7 are points 1-8, 9-16 and 17-24. The
// 59x entry has 0 there because Board_row_point does not use it for that style.
const BOARD_WINDOW_DEF BOARD_WINDOW_DEFS[BW_WINDOW_COUNT] = {
    {"OI", BDPT_KIND_OI, 1, "VU8 Simulator", 100, 100, 250, 215, "SimOIBoard", 119, ID_OI_Board,
     "OI - Board #%d", "OI - %s (%s)", 11, 0, 20, BRS_ONOFF},
    {"RO", BDPT_KIND_RO, 9, "RE8 Simulator", 100, 100, 250, 215, "SimROBoard", 120, ID_RO_Board,
     "RO - Board #%d", "RO - %s (%s)", 11, 0, 20, BRS_ONOFF},
    {"SI", BDPT_KIND_SI, 17, "RA8 Simulator", 120, 120, 310, 215, "SimSIBoard", 121, ID_SI_Board,
     "SI - Board #%d", "SI - %s (%s)", 12, 2, 10, BRS_SENSOR},
    {"59x", BDPT_KIND_59X, 0, "59X Simulator", 120, 120, 310, 215, "Sim59Board", 122, ID_59x_Controls,
     SIM59X_CAPTION, "59x - %s (%s)", 13, 0, 10, BRS_CASE},
};

// The regulator states 0-19 as the case controllers name them.
const uint16_t SIM59X_STATE_PHRASES[SIM59X_STATES] = {
    3541, 508, 3542, 3543, 173, 3544, 3545, 3546, 3547, 3548,
    3549, 3550, 3551, 3552, 3553, 3554, 3555, 3612, 3556, 3557,
};

BOARD_WINDOW board_window[BW_WINDOW_COUNT];

namespace {

// Both pointers are null until Board_set_host_hooks runs, and again after Board_windows_reset.
BOARD_HOST_HOOKS host_hooks;

constexpr const char* TEXT_EMPTY = "<empty>";
constexpr const char* TEXT_ON = "On";
constexpr const char* TEXT_OFF = "Off";
constexpr const char* UNIT_PPM = "ppm";
// The units list (unit code -> text).
constexpr MMI_ID LIST_UNITS = 7558;
// Stored units: pressures in psi, temperatures in degrees F.
constexpr uint8_t STORED_UNITS_PRES = 1, STORED_UNITS_TEMP = 3;
constexpr int32_t PAGE_STEP = 10;

void Initial(BOARD_WINDOW& w)
{
    // Assigning a fresh record also zeroes the open flag and empties the typed entries of all
    // rows.
    w = BOARD_WINDOW{};
    w.board = BOARD_BOARD_MIN;
    w.module = BOARD_MODULE_MIN;
    w.focus = BOARD_FIELD_BOARD;
    w.bold = 1;
}

bool Valid(int32_t which) { return which >= 0 && which < BW_WINDOW_COUNT; }
bool Valid_row(int32_t row) { return row >= 0 && row < BOARD_ROWS; }

// Cuts the text to size - 1 characters and ends it with a zero; with a size of 0 nothing is
// written.
void Copy(char* out, size_t size, const char* text)
{
    if (size)
        std::snprintf(out, size, "%s", text);
}

void Write_key(int32_t which, const char* key, int32_t value)
{
    Ini_write_int(BOARD_WINDOW_DEFS[which].section, key, value);
}

// The number a field holds after a stepping key, wrapping within lo-hi.
int32_t Step(int32_t v, BOARD_KEY key, int32_t lo, int32_t hi)
{
    // A step past one end lands on the opposite end, and the excess is not carried over. In the
    // range 1-199, page down from 195 would give 205 and so gives 1; page up from 5 would give -5
    // and so gives 199.
    switch (key) {
    case BK_SPACE:
    case BK_DOWN: return v + 1 > hi ? lo : v + 1;
    case BK_UP: return v - 1 < lo ? hi : v - 1;
    case BK_PAGE_DOWN: return v + PAGE_STEP > hi ? lo : v + PAGE_STEP;
    case BK_PAGE_UP: return v - PAGE_STEP < lo ? hi : v - PAGE_STEP;
    case BK_HOME: return lo;
    case BK_END: return hi;
    default: return v;
    }
}

// Both settings must match before sensor values may skip the units conversion. If only one
// differs, pressures and temperatures alike go through it.
bool Stored_units()
{
    return Db_getval(syst_mmiunits_pres) == STORED_UNITS_PRES && Db_getval(syst_mmiunits_temp) == STORED_UNITS_TEMP;
}

// A typed entry read as a decimal number ("" and "-" read as 0).
int32_t Typed_value(const char* text)
{
    // A row's entry holds at most 6 characters, so the number fits 32 bits.
    return static_cast<int32_t>(std::strtol(text, nullptr, 10));
}

// The values the user set through a window during the run, by point: written to the window's
// section ("Values") at the exit and put back at the next start.  A point set again replaces its
// entry; once the table is full, further points are not kept.
constexpr int32_t BOARD_KEPT_MAX = 64;
constexpr const char* KEY_VALUES = "Values";
// Lies outside the valid states 0-19, so it cannot be mistaken for a chosen state.
// Board_values_restore uses it too when an entry has no third number.
constexpr int32_t NO_STATE = -1;
struct KEPT_VALUE {
    int32_t point;
    int32_t value;   // on/off 0 or 1; tenths of a sensor or a case temperature
    int32_t state;   // a case controller's regulator state, NO_STATE when not set
};
// Entries 0 to count - 1 are in use, in the order in which the points were first set.
struct KEPT_TABLE {
    KEPT_VALUE entry[BOARD_KEPT_MAX];
    int32_t count;
};
KEPT_TABLE kept[BW_WINDOW_COUNT];

// Finds the point's entry or appends a new one. Null means that the point is new and the table is
// full, so callers must test for it. Entries are not removed one by one, so a returned pointer
// keeps its meaning until the next reset.
KEPT_VALUE* Kept_entry(int32_t which, int32_t point)
{
    KEPT_TABLE& t = kept[which];
    for (int32_t i = 0; i < t.count; ++i)
        if (t.entry[i].point == point)
            return &t.entry[i];
    if (t.count >= BOARD_KEPT_MAX)
        return nullptr;
    // Without a state, Board_values_write uses the two-number form for this entry until Keep_state
    // fills one in.
    t.entry[t.count] = KEPT_VALUE{point, 0, NO_STATE};
    return &t.entry[t.count++];
}

void Keep_value(int32_t which, int32_t point, int32_t value)
{
    if (KEPT_VALUE* e = Kept_entry(which, point))
        e->value = value;
}

void Keep_state(int32_t which, int32_t point, int32_t state)
{
    if (KEPT_VALUE* e = Kept_entry(which, point))
        e->state = state;
}

// Writes a value of a scroll-bar row's point; the pulse flag of a sensor.
bool Put_scroll_value(int32_t which, int32_t point, int32_t value)
{
    if (which == BW_59X) {
        // A value of 725 is stored as 72.5 with no units conversion, which matches how Sim59x_row
        // reads it back.
        Gl_putfval(value / 10.0, octl_case_temp, DB_IDX_POINT, point);
        return false;
    }
    // The plain value goes in first, because Ra8_put_pulse_count may then replace it with one cut
    // to whole pulses.
    Ra8_put_tenths(value, anlg_current_value, point);
    return Ra8_put_pulse_count(point, value) != 0;
}

void Reset_module() { Board_windows_reset(); }
const RESET_REGISTRATION reset_entry{RESET_RANK_PROGRAM, "win/boardwin", Reset_module};

}   // namespace

void Board_windows_reset()
{
    // The hooks go together with the records and the kept values, so the windowing layer has to
    // install them again before a window can be opened.
    for (BOARD_WINDOW& w : board_window)
        Initial(w);
    board_window[BW_59X].focus = 0;   // the first row's scroll bar
    host_hooks = BOARD_HOST_HOOKS{};
    for (KEPT_TABLE& t : kept)
        t = KEPT_TABLE{};
}

namespace {
// Handed to the sim window code as the destroyer for the board windows' handles, so
// Destroy_sim_window ends up in the destroy hook. The hook is tested on each call because
// Board_windows_reset can clear it after the registration.
bool Destroy_board_window(HOST_WINDOW window)
{
    // Handles run from 110 to 113, so handle 112 gives 2, the RA8 window.
    const int32_t which = static_cast<int32_t>(window - BOARD_WINDOW_HANDLE_FIRST);
    if (!Valid(which) || !host_hooks.destroy)
        return false;
    host_hooks.destroy(which);
    return true;
}
}  // namespace

void Board_set_host_hooks(const BOARD_HOST_HOOKS& hooks)
{
    host_hooks = hooks;
    Sim_window_set_destroyer(Board_window_handle(0), Board_window_handle(BW_WINDOW_COUNT - 1),
                             hooks.destroy ? Destroy_board_window : nullptr);
}
// Both hooks are required, since a window that could be opened but not destroyed could not be
// toggled shut.
bool Board_has_host() { return host_hooks.open && host_hooks.destroy; }

bool Board_toggle_window(int32_t which)
{
    if (!Valid(which))
        return false;
    BOARD_WINDOW& w = board_window[which];
    const BOARD_WINDOW_DEF& d = BOARD_WINDOW_DEFS[which];
    if (w.open) {
        // Goes by the handle rather than calling the hook directly. The open-at-start key is not
        // written here, so a window closed from the menu keeps its setting.
        Destroy_sim_window(Board_window_handle(which));
        // Cleared here as well as in Board_window_destroyed, so the record is right whether or not
        // the windowing layer has reported the closing.
        w.open = 0;
        Check_main_menu_item(d.command, false);
        return false;
    }
    // The 59x window has no board or module field, so its record keeps the starting values.
    if (d.style != BRS_CASE) {
        const int32_t board = Ini_read_int(d.section, "board", BOARD_BOARD_MIN);
        const int32_t module = Ini_read_int(d.section, "module", BOARD_MODULE_MIN);
        // Values from the file outside their ranges are not taken.
        w.board = board >= BOARD_BOARD_MIN && board <= BOARD_BOARD_MAX ? board : BOARD_BOARD_MIN;
        w.module = module >= BOARD_MODULE_MIN && module <= BOARD_MODULE_MAX ? module : BOARD_MODULE_MIN;
    }
    // A missing key counts as 0, so the bold flag set by Initial survives only when the section
    // holds a nonzero number.
    if (Ini_read_int(d.section, "bold", 0) == 0)
        w.bold = 0;
    // Needs an installed open hook; Board_reopen_at_start makes sure of that through
    // Board_has_host. If the hook reports failure, the window stays marked closed and its menu
    // item unchecked.
    w.open = host_hooks.open(which) ? 1 : 0;
    Check_main_menu_item(d.command, w.open != 0);
    return w.open != 0;
}

void Board_window_created(int32_t which)
{
    if (Valid(which))
        Ini_write_text(INI_SECTION_SHELL, BOARD_WINDOW_DEFS[which].open_key, "1");
}

void Board_window_destroyed(int32_t which, bool by_user)
{
    if (!Valid(which))
        return;
    // Only the window's own Close turns the open-at-start key off. Closing from the menu or at the
    // exit passes false, so the window comes back at the next start.
    if (by_user)
        Ini_write_text(INI_SECTION_SHELL, BOARD_WINDOW_DEFS[which].open_key, "0");
    board_window[which].open = 0;
    Check_main_menu_item(BOARD_WINDOW_DEFS[which].command, false);
}

void Board_reopen_at_start()
{
    if (!Board_has_host())
        return;
    // Windows already open are passed over, because Board_toggle_window would close them.
    for (int32_t which : {BW_RE8, BW_RA8, BW_VU8, BW_59X})
        if (!board_window[which].open && Ini_read_int(INI_SECTION_SHELL, BOARD_WINDOW_DEFS[which].open_key, 0) != 0)
            Board_toggle_window(which);
}

// Clears only the open flags: neither the open-at-start keys nor the menu check marks are touched
// here.
void Board_close_all()
{
    for (int32_t which : {BW_RA8, BW_VU8, BW_RE8, BW_59X})
        if (board_window[which].open && host_hooks.destroy) {
            Destroy_sim_window(Board_window_handle(which));
            board_window[which].open = 0;
        }
}

void Board_read_geometry(int32_t which, const int32_t area[4], int32_t out[4])
{
    const BOARD_WINDOW_DEF& d = BOARD_WINDOW_DEFS[which];
    int32_t h = Ini_read_int(d.section, "h", d.h);
    int32_t w = Ini_read_int(d.section, "w", d.w);
    int32_t y = Ini_read_int(d.section, "y", d.y);
    int32_t x = Ini_read_int(d.section, "x", d.x);
    // The defaults replace a size of zero or less before the area limits apply, so the final width
    // and height are at least 1.
    if (w <= 0)
        w = d.w;
    if (h <= 0)
        h = d.h;
    // An area of zero or negative size is treated as one pixel, which keeps the limits below in
    // order.
    const int32_t ax = area[0], ay = area[1], aw = std::max(area[2], 1), ah = std::max(area[3], 1);
    // The size must be cut before the place is worked out. Otherwise the upper limit ax + aw - w
    // could fall below ax, and std::clamp requires its low bound not to exceed its high bound.
    // With an area 1920 wide from 0 and a window 250 wide, a stored x of 1800 becomes 1670.
    w = std::min(w, aw);
    h = std::min(h, ah);
    // Wholly on the area: a window off any edge is moved back inside.
    x = std::clamp(static_cast<int64_t>(x), static_cast<int64_t>(ax), static_cast<int64_t>(ax) + aw - w);
    y = std::clamp(static_cast<int64_t>(y), static_cast<int64_t>(ay), static_cast<int64_t>(ay) + ah - h);
    out[0] = x;
    out[1] = y;
    out[2] = w;
    out[3] = h;
}

void Board_write_geometry(int32_t which, int32_t x, int32_t y, int32_t w, int32_t h)
{
    Write_key(which, "x", x);
    Write_key(which, "y", y);
    if (w < 0)
        return;
    Write_key(which, "w", w);
    Write_key(which, "h", h);
}

bool Board_db_ready() { return ok_to_access_db != 0; }

// Worked out anew on each call from the current record, so a changed board or module field takes
// effect with the next read or write. A result of 0 covers a bad window or row, an inaccessible
// database and an address with no point; callers test for 0 alone.
int32_t Board_row_point(int32_t which, int32_t row)
{
    if (!Valid(which) || !Valid_row(row) || !Board_db_ready())
        return 0;
    const BOARD_WINDOW& w = board_window[which];
    const BOARD_WINDOW_DEF& d = BOARD_WINDOW_DEFS[which];
    BDPT_REC rec{};
    if (d.style == BRS_CASE) {
        // Case controllers are addressed by number, not by board: row 0 is controller 1.
        Bdpt_set_direct(&rec, d.kind, row + 1);
        return rec.kind == BDPT_KIND_INVALID ? 0 : rec.point;
    }
    // With module 0 the row number itself gives the device point, so row 2 is point 3. With a
    // module the window's block start is added instead: row 2 of an RE8 is 2 + 9 = 11.
    if (w.module == 0)
        Bdpt_encode_addr(&rec, d.kind, w.board, 0, row + 1);
    else
        Bdpt_encode_addr(&rec, d.kind, w.board, w.module, row + d.first_module_point);
    // A module's address resolves to the module's kind; its device point of the row's number is
    // one of the window's kind.
    if (rec.kind == BDPT_KIND_INVALID || (w.module == 0 && rec.kind != d.kind))
        return 0;
    return rec.point;
}

bool Board_reset_if_empty(int32_t which)
{
    // One row with a point is enough to keep the address. The reset changes the record only, so
    // the settings file still holds the old numbers.
    for (int32_t row = 0; row < BOARD_ROWS; ++row)
        if (Board_row_point(which, row))
            return true;
    board_window[which].board = BOARD_BOARD_MIN;
    board_window[which].module = BOARD_MODULE_MIN;
    return false;
}

int32_t Board_onoff_row(int32_t which, int32_t row, char* name, size_t name_size, const char** state)
{
    // A row without a point shows "<empty>" and "Off" and returns 0, the same value as a point
    // that is off.
    const int32_t point = Board_row_point(which, row);
    int32_t value = 0;
    if (point) {
        char text[BOARD_TEXT_SIZE] = {};
        Db_gets(text, digi_name, DB_IDX_POINT, point);
        Copy(name, name_size, text);
        uint8_t b = 0;
        Db_getb(&b, digi_current_value, DB_IDX_POINT, point);
        value = b;
    } else {
        Copy(name, name_size, TEXT_EMPTY);
    }
    *state = value ? TEXT_ON : TEXT_OFF;
    return value;
}

int32_t Board_toggle_point(int32_t which, int32_t row)
{
    const int32_t point = Board_row_point(which, row);
    if (!point)
        return 0;
    uint8_t b = 0;
    Db_getb(&b, digi_current_value, DB_IDX_POINT, point);
    const uint8_t flipped = b ? 0 : 1;
    Gl_putb(&flipped, digi_current_value, DB_IDX_POINT, point);
    // Read back after the put, so both the returned state and the kept one are what the database
    // now holds, not what was asked for.
    Db_getb(&b, digi_current_value, DB_IDX_POINT, point);
    if (Valid(which))
        Keep_value(which, point, b);
    return b;
}

int32_t Vu8_toggle_point(int32_t row) { return Board_toggle_point(BW_VU8, row); }
int32_t Re8_toggle_point(int32_t row) { return Board_toggle_point(BW_RE8, row); }

void Board_board_caption(int32_t which, char* out, size_t size)
{
    std::snprintf(out, size, BOARD_WINDOW_DEFS[which].board_caption, static_cast<int>(board_window[which].board));
}

void Board_point_caption(int32_t which, const char* name, const char* state, char* out, size_t size)
{
    // The cuts are made in local buffers because the caption formats have plain %s fields with no
    // width limit. Each buffer has one extra character for the closing zero.
    char n[BOARD_CAPTION_NAME_MAX + 1], s[BOARD_CAPTION_STATE_MAX + 1];
    Copy(n, sizeof n, name);
    Copy(s, sizeof s, state);
    std::snprintf(out, size, BOARD_WINDOW_DEFS[which].point_caption, n, s);
}

bool Board_field_key(int32_t which, int32_t field, BOARD_KEY key)
{
    if (!Valid(which) || key == BK_NONE)
        return false;
    BOARD_WINDOW& w = board_window[which];
    // Any field number other than BOARD_FIELD_BOARD is taken as the module field.
    if (field == BOARD_FIELD_BOARD) {
        w.board = Step(w.board, key, BOARD_BOARD_MIN, BOARD_BOARD_MAX);
        Write_key(which, "board", w.board);
    } else {
        w.module = Step(w.module, key, BOARD_MODULE_MIN, BOARD_MODULE_MAX);
        Write_key(which, "module", w.module);
    }
    return true;
}

bool Board_field_enter(int32_t which, int32_t field, const char* text)
{
    if (!Valid(which))
        return false;
    // The field's first line, up to 4 characters, as a decimal number with nothing after it.
    char first[5] = {};
    size_t n = 0;
    // Stops at a line end, so text after the first line of a multi-line edit control is ignored.
    // The fifth place in the buffer always stays zero and ends the string for strtol.
    while (n < 4 && text[n] && text[n] != '\r' && text[n] != '\n') {
        first[n] = text[n];
        ++n;
    }
    if (n == 0)
        return false;
    char* end = nullptr;
    const long v = std::strtol(first, &end, 10);
    // strtol accepts signs and leading blanks by itself, so they are refused here. "12" passes,
    // while "12a", "+5" and " 5" leave the number as it was.
    if (*end != '\0' || first[0] == '+' || first[0] == '-' || first[0] == ' ')
        return false;
    BOARD_WINDOW& w = board_window[which];
    if (field == BOARD_FIELD_BOARD) {
        if (v < BOARD_BOARD_MIN || v > BOARD_BOARD_MAX)
            return false;
        w.board = static_cast<int32_t>(v);
        Write_key(which, "board", w.board);
    } else {
        if (v < BOARD_MODULE_MIN || v > BOARD_MODULE_MAX)
            return false;
        w.module = static_cast<int32_t>(v);
        Write_key(which, "module", w.module);
    }
    return true;
}

int32_t Board_next_focus(int32_t which, bool backward)
{
    BOARD_WINDOW& w = board_window[which];
    int32_t f = w.focus;
    if (!backward) {
        // Forward order is board, module, rows 0 to 7, then board again. A stored focus outside
        // these values falls to the last branch, which puts it back into the ring.
        if (f == BOARD_FIELD_BOARD)
            f = BOARD_FIELD_MODULE;
        else if (f == BOARD_FIELD_MODULE)
            f = 0;
        else if (f >= 0 && f < BOARD_ROWS - 1)
            f = f + 1;
        else
            f = BOARD_FIELD_BOARD;
    } else {
        if (f == BOARD_FIELD_BOARD)
            f = BOARD_ROWS - 1;
        else if (f == BOARD_FIELD_MODULE)
            f = BOARD_FIELD_BOARD;
        else if (f > 0 && f < BOARD_ROWS)
            f = f - 1;
        else
            f = BOARD_FIELD_MODULE;
    }
    w.focus = f;
    return f;
}

int32_t Board_font_height(int32_t which, int32_t client_h)
{
    // A client height of 215 with divisor 11 gives a font height of 19. The lower limit of 1
    // covers a window squeezed to almost nothing.
    return std::max(client_h / BOARD_WINDOW_DEFS[which].font_divisor, 1);
}

int32_t Board_font_weight(int32_t which) { return board_window[which].bold ? BOARD_WEIGHT_BOLD : BOARD_WEIGHT_NORMAL; }

void Board_flip_bold(int32_t which)
{
    BOARD_WINDOW& w = board_window[which];
    w.bold = w.bold ? 0 : 1;
    Write_key(which, "bold", w.bold);
}

void Board_layout(int32_t which, int32_t cw, int32_t ch, int32_t client_w, BOARD_LAYOUT* out)
{
    *out = BOARD_LAYOUT{};
    const BOARD_WINDOW_DEF& d = BOARD_WINDOW_DEFS[which];
    // The left edge of the state fields or scroll bars, and also of the board field above them.
    // With cw = 8 it is 172 for the on/off windows and 162 for the sensors.
    const int32_t field_x = 19 * cw + d.label_x;
    if (d.style == BRS_CASE) {
        for (int32_t i = 0; i < BOARD_ROWS; ++i) {
            // Rows are ch + 6 apart. The list is 10 * ch high because that is its opened height,
            // so the list rectangles overlap the rows below them.
            const int32_t y = (ch + 6) * i + 10;
            out->list[i] = {18 * cw + 10, y, 12 * cw, 10 * ch};
            out->name[i] = {10, y + 3, 17 * cw, ch};
            out->state[i] = {31 * cw + 10, y + 3, client_w - 42 * cw, ch};
            out->value[i] = {client_w - 7 * cw, y + 3, 6 * cw, ch};
        }
        // The board, module and title places stay zero, as this style has none of them.
        return;
    }
    for (int32_t i = 0; i < BOARD_ROWS; ++i) {
        // Row 0 starts one row step further down to leave room for the board and module fields.
        // With ch = 16 those fields end at y = 28 and row 0 begins at 34.
        const int32_t y = (i + 1) * (ch + 3) + 15;
        if (d.style == BRS_ONOFF) {
            out->name[i] = {20, y, 17 * cw, ch};
            out->state[i] = {field_x, y, client_w - field_x - 20, ch};
        } else {
            // The value label holds the widest value with its unit ("-100.0psi", "3276.7psi"):
            // nine characters, right-aligned; the scroll bar ends a character before it.
            out->name[i] = {10, y, 19 * cw, ch};
            out->value[i] = {client_w - (BOARD_VALUE_CHARS + 1) * cw, y, BOARD_VALUE_CHARS * cw, ch};
            // With cw = 8 and a client width of 310, the bar runs from 162 to 222 and the value
            // label starts at 230, which leaves one character between them.
            out->state[i] = {field_x, y, client_w - field_x - (BOARD_VALUE_CHARS + 2) * cw, ch};
        }
    }
    out->board = {field_x, 8, 4 * cw, ch + 4};
    out->module = {field_x + 5 * cw, 8, 4 * cw, ch + 4};
    out->title_x = d.label_x;
    out->title_y = 10;
}

bool Board_focus_mark(int32_t which, const BOARD_LAYOUT& layout, BOARD_RECT* out)
{
    if (which < 0 || which >= BW_WINDOW_COUNT || !out)
        return false;
    const BOARD_WINDOW& w = board_window[which];
    const BOARD_RECT* focused = nullptr;
    if (BOARD_WINDOW_DEFS[which].style == BRS_CASE) {
        // The case controllers' ring keeps to the rows; the column is the lists' or the bars'.
        if (w.focus_lists)
            return false;
        // A focus outside the rows falls back to row 0, as it does in Sim59x_next_focus.
        focused = &layout.state[w.focus >= 0 && w.focus < BOARD_ROWS ? w.focus : 0];
    } else if (w.focus == BOARD_FIELD_BOARD) {
        focused = &layout.board;
    } else if (w.focus == BOARD_FIELD_MODULE) {
        focused = &layout.module;
    } else if (w.focus >= 0 && w.focus < BOARD_ROWS) {
        focused = &layout.state[w.focus];
    } else {
        return false;
    }
    // The margin is 1 + 2 = 3 pixels on each side, so a field at (172, 34) of 58 by 16 gets a
    // frame at (169, 31) of 64 by 22.
    constexpr int32_t margin = BOARD_FOCUS_MARK_GAP + BOARD_FOCUS_MARK_WIDTH;
    *out = {focused->x - margin, focused->y - margin, focused->w + 2 * margin, focused->h + 2 * margin};
    // In a very narrow window the layout can give a width of zero or less; then there is nothing
    // to frame.
    return focused->w > 0;
}

int32_t Ra8_get_tenths(int32_t pnum, int32_t point)
{
    float v = Db_getfval(pnum, DB_IDX_POINT, point);
    // The conversion depends on the units row of this particular point, so that row has to be
    // fetched first.
    if (!Stored_units()) {
        uint8_t row = 0;
        Db_get_units(&row, pnum, DB_IDX_POINT, point);
        v = Units_to_display(v, row);
    }
    // Adding 0.05 away from zero and then cutting in the cast below rounds to the nearest tenth:
    // 72.46 becomes 725.1 and so 725, and -1.26 becomes -13.1 and so -13.
    const double t = v >= 0 ? (static_cast<double>(v) + 0.05) * 10 : (static_cast<double>(v) - 0.05) * 10;
    // Converting a double outside the 32-bit range to int32_t is undefined, so the value is
    // clamped before the cast.
    return static_cast<int32_t>(std::clamp(t, -2147483648.0, 2147483647.0));
}

void Ra8_unit_text(char* out, size_t size, int32_t pnum, int32_t point)
{
    uint8_t row = 0;
    const uint8_t code = Db_get_units(&row, pnum, DB_IDX_POINT, point);
    const char* text = List_entry_text(LIST_UNITS, code);
    // A blank unit shows nothing.
    Copy(out, size, text[0] == ' ' && text[1] == '\0' ? "" : text);
}

// The reverse of Ra8_get_tenths: the tenths become a display value first, and only then the stored
// unit. Both use the same Stored_units test, so a value written is read back in the same unit.
int32_t Ra8_put_tenths(int32_t tenths, int32_t pnum, int32_t point)
{
    float v = static_cast<float>(tenths) / 10.0f;
    if (!Stored_units()) {
        uint8_t row = 0;
        Db_get_units(&row, pnum, DB_IDX_POINT, point);
        v = Units_from_display(v, row);
    }
    return Gl_putfval(v, pnum, DB_IDX_POINT, point);
}

int32_t Ra8_is_pulse_point(int32_t point)
{
    // This test must come first, because the dimension read below is used as a meter index only
    // for pulse inputs.
    if (Db_getval(boot_anlg_pnum, DB_IDX_POINT, point) != emon_pulse_input)
        return 0;
    const int32_t meter = Db_getval(boot_anlg_dim1, DB_IDX_POINT, point);
    return Db_getval_of<emon_is_an_emon>(meter) == EMON_IS_AN_EMON_PULSE_VOL ? 1 : 0;
}

// Returns 1 for each pulse point, even when no count was written, because callers use the result
// to choose the label format. Here the value is taken as a count of units rather than as tenths.
int32_t Ra8_put_pulse_count(int32_t point, int32_t value)
{
    if (!Ra8_is_pulse_point(point))
        return 0;
    const int32_t meter = Db_getval(boot_anlg_dim1, DB_IDX_POINT, point);
    const int32_t units = Db_getval(emon_cnsm_units_per_pulse, meter);
    // Without a units-per-pulse figure there is no count to work out, and the division below would
    // be by zero.
    if (units == 0)
        return 1;
    // With 10 units a pulse, a value of 1234 becomes 123 pulses.
    if (units > 1)
        value /= units;
    // A negative value leaves the stored count as it was.
    if (value >= 0)
        Gl_putval(value, anlg_count, DB_IDX_POINT, point);
    // Puts the current value in step with the whole pulses: 123 pulses of 10 units write 1230 over
    // the 1234 stored earlier.
    if (units > 1)
        Ra8_put_tenths(value * units, anlg_current_value, point);
    return 1;
}

int32_t Ra8_scroll_position(int32_t tenths)
{
    // The sum is made in 64 bits because readings near the 32-bit limits would overflow. A reading
    // of 725 gives position 1725, and one of -1500 gives 0; only the bar is limited, not the
    // reading.
    return static_cast<int32_t>(std::clamp(static_cast<int64_t>(tenths) + RA8_SCROLL_OFFSET, int64_t{0},
                                           static_cast<int64_t>(RA8_SCROLL_MAX)));
}

void Ra8_value_text(char* out, size_t size, int32_t tenths, const char* unit, bool pulse)
{
    // Widened before the sign is changed, since the lowest 32-bit number has no positive
    // counterpart in 32 bits. The minus is printed separately because -5 / 10 is 0 and would lose
    // it; -5 shows as "-0.5".
    const int64_t t = tenths;
    const long long a = static_cast<long long>(t < 0 ? -t : t);
    if (pulse)
        std::snprintf(out, size, "%lld", static_cast<long long>(t));
    else if (t < 0)
        std::snprintf(out, size, "-%lld.%lld%s", a / 10, a % 10, unit);
    else if (std::strcmp(unit, UNIT_PPM) == 0)
        std::snprintf(out, size, "%lld%s", a / 10, unit);
    else
        std::snprintf(out, size, "%lld.%lld%s", a / 10, a % 10, unit);
}

int32_t Ra8_row(int32_t row, char* name, size_t name_size, int32_t* tenths, char* unit, size_t unit_size, bool* pulse)
{
    // The outputs are set to their empty values first, so a row without a point leaves no values
    // from an earlier call.
    const int32_t point = Board_row_point(BW_RA8, row);
    *tenths = 0;
    *pulse = false;
    Copy(unit, unit_size, "");
    if (!point) {
        Copy(name, name_size, TEXT_EMPTY);
        return 0;
    }
    char text[BOARD_TEXT_SIZE] = {};
    Db_gets(text, anlg_name, DB_IDX_POINT, point);
    Copy(name, name_size, text);
    *tenths = Ra8_get_tenths(anlg_current_value, point);
    Ra8_unit_text(unit, unit_size, anlg_current_value, point);
    *pulse = Ra8_is_pulse_point(point) != 0;
    return point;
}

int32_t Board_scroll_to(int32_t which, int32_t row, int32_t position, char* label, size_t label_size)
{
    position = std::clamp(position, 0, RA8_SCROLL_MAX);
    const int32_t point = Board_row_point(which, row);
    int32_t value = 0;
    bool pulse = false;
    if (point) {
        // Position 1725 is the value 725, which the label shows as "72.5".
        value = position - RA8_SCROLL_OFFSET;
        pulse = Put_scroll_value(which, point, value);
        if (Valid(which))
            Keep_value(which, point, value);
    }
    // A value set by the scroll bar starts a new typed entry: digits typed next replace the
    // value, as in an entry field, instead of continuing its digits.
    if (Valid(which) && Valid_row(row))
        board_window[which].typed[row][0] = '\0';
    // Runs without a point too, and then the label reads "0.0".
    Ra8_value_text(label, label_size, value, "", pulse);
    return value;
}

int32_t Ra8_scroll_to(int32_t row, int32_t position, char* label, size_t label_size)
{
    return Board_scroll_to(BW_RA8, row, position, label, label_size);
}

int32_t Board_typed_key(int32_t which, int32_t row, RA8_TYPED key, char digit, int32_t* position, char* label,
                        size_t label_size)
{
    // This return, the one for a character that is not a digit and the one for RT_CLEAR write
    // nothing to the database and leave *position and the label unset.
    if (!Valid(which) || !Valid_row(row))
        return 0;
    char* typed = board_window[which].typed[row];
    const size_t size = sizeof board_window[which].typed[row];
    const size_t n = std::strlen(typed);
    // Each key edits the text of the entry, which is then read again as a whole number of tenths.
    // Typing 5 after "72" gives "725", so the value becomes 72.5.
    switch (key) {
    case RT_DIGIT:
        if (digit < '0' || digit > '9')
            return Typed_value(typed);
        // The entry holds at most 6 characters (it is rewritten as the value after each key, so
        // at most "-1000" waits for another digit).
        if (n + 1 < size) {
            typed[n] = digit;
            typed[n + 1] = '\0';
        }
        break;
    case RT_SIGN:
        if (typed[0] == '-')
            std::memmove(typed, typed + 1, n);
        else if (n + 1 < size) {
            std::memmove(typed + 1, typed, n + 1);
            typed[0] = '-';
        }
        break;
    case RT_ESCAPE: Copy(typed, size, "0"); break;
    case RT_CLEAR: typed[0] = '\0'; return 0;
    }
    // A value out of range becomes 0 rather than the nearest limit: typing 1 after "500" would
    // give 5001 and so gives 0.
    int32_t value = Typed_value(typed);
    if (value < RA8_TYPED_MIN || value > RA8_TYPED_MAX)
        value = 0;
    *position = value + RA8_SCROLL_OFFSET;
    // Board_scroll_to empties the typed entry, so the entry has to be written again after this
    // call, not before it.
    value = Board_scroll_to(which, row, *position, label, label_size);
    // The entry goes on from the value taken (-1000 to 5000: it fits its 6 characters).
    Format_text(typed, size, "%d", static_cast<int>(value));
    return value;
}

int32_t Ra8_typed_key(int32_t row, RA8_TYPED key, char digit, int32_t* position, char* label, size_t label_size)
{
    return Board_typed_key(BW_RA8, row, key, digit, position, label, label_size);
}

int32_t Sim59x_row(int32_t row, char* name, size_t name_size, int32_t* tenths, int32_t* state)
{
    const int32_t point = Board_row_point(BW_59X, row);
    *tenths = 0;
    *state = 0;
    if (!point) {
        Copy(name, name_size, TEXT_EMPTY);
        return 0;
    }
    char text[BOARD_TEXT_SIZE] = {};
    Db_gets(text, octl_name, DB_IDX_POINT, point);
    Copy(name, name_size, text);
    // Rounded by lround after clamping, so the result fits 32 bits. Unlike the sensors, the
    // temperature goes through no units table.
    const double t = Db_getfval(octl_case_temp, DB_IDX_POINT, point) * 10.0;
    *tenths = static_cast<int32_t>(std::lround(std::clamp(t, -2147483648.0, 2147483647.0)));
    *state = Db_getval(octl_regulator_status, DB_IDX_POINT, point);
    return point;
}

bool Sim59x_select_state(int32_t row, int32_t entry)
{
    const int32_t point = Board_row_point(BW_59X, row);
    // The entry is also the number stored as the state, so it must stay within the 20 known
    // states.
    if (!point || entry < 0 || entry >= SIM59X_STATES)
        return false;
    Gl_putval(entry, octl_regulator_status, DB_IDX_POINT, point);
    Keep_state(BW_59X, point, entry);
    return true;
}

void Board_values_write()
{
    for (int32_t which = 0; which < BW_WINDOW_COUNT; ++which) {
        const KEPT_TABLE& t = kept[which];
        // With nothing kept, the section's "Values" key is left as it was.
        if (t.count == 0)
            continue;
        // "point:value" or "point:value:state", separated by blanks.
        char text[BOARD_KEPT_MAX * BOARD_KEPT_TEXT_MAX + 1] = "";
        size_t used = 0;
        for (int32_t i = 0; i < t.count; ++i) {
            const KEPT_VALUE& e = t.entry[i];
            char one[BOARD_KEPT_TEXT_MAX + 1];
            if (e.state == NO_STATE)
                std::snprintf(one, sizeof one, "%s%d:%d", used ? " " : "", static_cast<int>(e.point),
                              static_cast<int>(e.value));
            else
                std::snprintf(one, sizeof one, "%s%d:%d:%d", used ? " " : "", static_cast<int>(e.point),
                              static_cast<int>(e.value), static_cast<int>(e.state));
            // The longest entry, such as " 2147483647:-1000:19", has 20 characters, so 64 of them
            // fit the buffer with its 24 for each entry.
            const size_t n = std::strlen(one);
            if (used + n >= sizeof text)
                break;
            std::memcpy(text + used, one, n + 1);
            used += n;
        }
        Ini_write_text(BOARD_WINDOW_DEFS[which].section, KEY_VALUES, text);
    }
}

// Entries name the point itself, not a row, so values go back without regard to the board and
// module now selected. Malformed text ends the reading of that window's list only; entries before
// it have already been applied.
int32_t Board_values_restore()
{
    if (!Board_db_ready())
        return 0;
    int32_t restored = 0;
    for (int32_t which = 0; which < BW_WINDOW_COUNT; ++which) {
        char text[BOARD_KEPT_MAX * BOARD_KEPT_TEXT_MAX + 1];
        Ini_read_text(BOARD_WINDOW_DEFS[which].section, KEY_VALUES, "", text, sizeof text);
        const BOARD_ROW_STYLE style = BOARD_WINDOW_DEFS[which].style;
        for (char* p = text; *p;) {
            char* end = nullptr;
            // For the 59x window "5:725:3" means point 5, 72.5 degrees and state 3; for an on/off
            // window "12:1" means point 12 on.
            const long point = std::strtol(p, &end, 10);
            if (end == p || *end != ':')
                break;   // not a list this program wrote: the rest is left alone
            p = end + 1;
            const long value = std::strtol(p, &end, 10);
            if (end == p)
                break;
            p = end;
            long state = NO_STATE;
            if (*p == ':') {
                ++p;
                state = std::strtol(p, &end, 10);
                if (end == p)
                    break;
                p = end;
            }
            // The blanks are skipped before the range test, so that the continue there goes on
            // with the next entry instead of reading the same one again.
            while (*p == ' ')
                ++p;
            if (point <= 0 || point > INT32_MAX || value < RA8_TYPED_MIN || value > RA8_TYPED_MAX)
                continue;
            const int32_t pt = static_cast<int32_t>(point), v = static_cast<int32_t>(value);
            if (style == BRS_ONOFF) {
                const uint8_t b = v ? 1 : 0;
                Gl_putb(&b, digi_current_value, DB_IDX_POINT, pt);
            } else {
                Put_scroll_value(which, pt, v);
            }
            // Also puts the restored value back into the kept table. Without this, the next
            // Board_values_write would save only the points set in the new run and drop the
            // earlier ones.
            Keep_value(which, pt, v);
            // A missing or out-of-range state is ignored, while the temperature of the same entry
            // has already been taken.
            if (style == BRS_CASE && state >= 0 && state < SIM59X_STATES) {
                Gl_putval(static_cast<int32_t>(state), octl_regulator_status, DB_IDX_POINT, pt);
                Keep_state(which, pt, static_cast<int32_t>(state));
            }
            ++restored;
        }
    }
    return restored;
}

int32_t Sim59x_next_focus(bool backward)
{
    BOARD_WINDOW& w = board_window[BW_59X];
    int32_t row = w.focus >= 0 && w.focus < BOARD_ROWS ? w.focus : 0;
    if (!backward) {
        row = row + 1;
        // Going past the last row changes between the lists and the scroll bars, so the ring has
        // 16 stops: forward from row 7 of the lists comes row 0 of the bars, and backward from row
        // 0 comes row 7 of the other column.
        if (row == BOARD_ROWS) {
            row = 0;
            w.focus_lists = w.focus_lists ? 0 : 1;
        }
    } else {
        row = row - 1;
        if (row < 0) {
            row = BOARD_ROWS - 1;
            w.focus_lists = w.focus_lists ? 0 : 1;
        }
    }
    w.focus = row;
    return row;
}
