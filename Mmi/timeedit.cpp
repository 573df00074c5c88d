/*
 * Edits date, time-of-day and duration fields key by key and keeps edit_value in step with the
 * text. For dates and times, Layout gives each text position a class from the field width and the
 * unit settings; the classes decide which digits fit, where the cursor stops and how Time_value
 * reads the text back. Field_edit_datetime overtypes edit_cursor.text in place, while
 * Field_edit_duration collects digits in its own buffer and rewrites the shown text after each
 * key. Both start an edit when edit_mode is EDIT_NONE, and both return false for a key they do not
 * take.
 */
#include "Mmi/timeedit.h"

#include <cstdio>
#include <cstring>

#include "Mmi/editcursor.h"
#include "Mmi/fieldedit.h"
#include "Mmi/keydisp.h"
#include "db/dbget.h"
#include "db_gen/parm_table.h"
#include "host/host_reset.h"
#include "kernel/datetime.h"

namespace {

constexpr int32_t DATE_FIELD_WIDTH = 11;     // wider TI fields show a date first
constexpr int32_t SECONDS_ROOM = 3;          // more positions left than this: seconds follow
constexpr int32_t HOURS_PER_HALF_DAY = 12;
constexpr int32_t TIME_OF_DAY_DIVISOR = 100;
constexpr int32_t CENTURY_SPLIT = 70;        // years below are 20xx
constexpr uint8_t CENTURY_20 = 20, CENTURY_19 = 19;
constexpr int32_t DURATION_DIGITS = 4;
constexpr int32_t DURATION_TEXT_SIZE = FV_TEXT_SIZE;
constexpr int32_t WIDTHS_WITH_AM_PM_GAP[] = {8, 17, 20};

// Text positions of a date-and-time text.
constexpr int32_t POS_DATE1 = 0, POS_DATE2 = 3, POS_YEAR = 6, POS_HOUR = 9, POS_MINUTE = 12,
                  POS_SECOND = 15;
// Text positions of a time of day.
constexpr int32_t POS_TOD_HOUR = 0, POS_TOD_MINUTE = 3;

// Nine positions, so the time after a date begins at position 9, which POS_HOUR relies on. A
// change to these lists has to be matched in the POS_ constants.
constexpr uint8_t DATE_CLASSES[] = {TC_DATE1_TENS, TC_DATE1_UNITS, TC_SEPARATOR,
                                    TC_DATE2_TENS, TC_DATE2_UNITS, TC_SEPARATOR,
                                    TC_YEAR_TENS,  TC_YEAR_UNITS,  TC_SEPARATOR};
constexpr uint8_t TIME_CLASSES[] = {TC_HOUR_TENS, TC_HOUR_UNITS, TC_SEPARATOR, TC_MINUTE_TENS,
                                    TC_MINUTE_UNITS};
constexpr uint8_t SECOND_CLASSES[] = {TC_SEPARATOR, TC_SECOND_TENS, TC_SECOND_UNITS};

struct TIME_LAYOUT {
    uint8_t cls[EDIT_POSITIONS];
    int32_t count;
    int32_t last;        // the last position of the layout (within the field)
    bool h24;
    bool day_first;      // date orders 2 and 3
    bool has_seconds;
};

// The time entry's state for one edit: the time at which it began.
uint32_t edit_start_time = 0;

// The duration entry's state: the digits typed ("hhmm" once typing began), the sign, and whether
// the next digit replaces the text.
struct DURATION_ENTRY {
    bool first;
    char sign;
    char text[DURATION_TEXT_SIZE];
};
DURATION_ENTRY duration;

bool Is_digit_key(int32_t key) { return key >= KEY_DIGIT_0 && key <= KEY_DIGIT_9; }
bool Is_sign_key(int32_t key) { return key == KEY_TOGGLE || key == KEY_PLUS || key == KEY_MINUS; }

// Built anew for each key, so a changed unit setting takes effect at once. The last position is
// cut to the field: a 12-hour layout of width 5 has six classes, but last is 4 and the AM/PM
// position is out of reach.
TIME_LAYOUT Layout(int32_t width)
{
    TIME_LAYOUT l{};
    l.count = Time_layout_classes(width, l.cls, EDIT_POSITIONS);
    l.h24 = Db_getval(syst_mmiunits_time) != 0;
    const int32_t order = Db_getval(syst_mmiunits_date);
    l.day_first = Date_order_day_first(order);
    l.has_seconds = false;
    for (int32_t i = 0; i < l.count; ++i)
        l.has_seconds = l.has_seconds || l.cls[i] == TC_SECOND_TENS;
    l.last = l.count - 1;
    if (l.last > edit_cursor.last)
        l.last = edit_cursor.last;
    if (l.last < 0)
        l.last = 0;
    return l;
}

// Positions outside the layout read as TC_NONE, so callers may ask without a range check.
uint8_t Class_at(const TIME_LAYOUT& l, int32_t pos) { return pos >= 0 && pos < l.count ? l.cls[pos] : static_cast<uint8_t>(TC_NONE); }

// The character before the cursor limits a units digit; at position 0 a blank stands in and sets
// no limit.
char Prev_char(int32_t pos) { return pos > 0 ? edit_cursor.text[pos - 1] : ' '; }

// The highest digit Up and Down reach at the cursor.
char Highest_digit(const TIME_LAYOUT& l, int32_t pos)
{
    const char prev = Prev_char(pos);
    // Keeps two-digit parts in range: after a 1 the month's units stop at 2, after a 3 the day's
    // stop at 1, and after a 2 the 24-hour units stop at 3. The day and month limits swap with the
    // date order.
    switch (Class_at(l, pos)) {
    case TC_DATE1_TENS:
        return l.day_first ? '3' : '1';
    case TC_DATE1_UNITS:
        if (!l.day_first && prev == '1')
            return '2';
        return l.day_first && prev == '3' ? '1' : '9';
    case TC_DATE2_TENS:
        return l.day_first ? '1' : '3';
    case TC_DATE2_UNITS:
        if (!l.day_first && prev == '3')
            return '1';
        return l.day_first && prev == '1' ? '2' : '9';
    case TC_HOUR_TENS:
        return l.h24 ? '2' : '1';
    case TC_HOUR_UNITS:
        if (l.h24 && prev == '2')
            return '3';
        return !l.h24 && prev == '1' ? '2' : '9';
    case TC_MINUTE_TENS:
    case TC_SECOND_TENS:
        return '5';
    default:
        return '9';
    }
}

int32_t Two_digits(int32_t pos);

// The highest digit typed at the cursor: a 12-hour field also takes the hours 13-23 (and 00),
// which the entry turns into 1-11 PM (12 AM) once the hour is complete.
char Highest_typed_digit(const TIME_LAYOUT& l, int32_t pos)
{
    if (!l.h24 && Class_at(l, pos) == TC_HOUR_TENS)
        return '2';
    if (!l.h24 && Class_at(l, pos) == TC_HOUR_UNITS)
        return Prev_char(pos) == '2' ? '3' : '9';
    return Highest_digit(l, pos);
}

// The AM/PM position of a 12-hour layout, -1 when the field shows none.
int32_t Am_pm_pos(const TIME_LAYOUT& l) { return Class_at(l, l.last) == TC_AM_PM ? l.last : -1; }

// A 12-hour field's hour typed as 13-23 becomes 1-11 PM, one typed as 00 becomes 12 AM.
void Twelve_hour_typed(const TIME_LAYOUT& l, int32_t hour_pos)
{
    const int32_t hour = Two_digits(hour_pos);
    const int32_t am_pm = Am_pm_pos(l);
    char* t = edit_cursor.text;
    // A typed 22 becomes 10 with P, as 22 - 12 = 10. Hours 1 to 12 stay as typed and keep the
    // AM/PM letter they had.
    if (hour > HOURS_PER_HALF_DAY) {
        const int32_t h = hour - HOURS_PER_HALF_DAY;
        t[hour_pos] = static_cast<char>('0' + h / 10);
        t[hour_pos + 1] = static_cast<char>('0' + h % 10);
        if (am_pm >= 0)
            t[am_pm] = 'P';
    } else if (hour == 0) {
        t[hour_pos] = '1';
        t[hour_pos + 1] = '2';
        if (am_pm >= 0)
            t[am_pm] = 'A';
    }
}

// Whether the digit may be typed at the cursor: a digit position of the layout, and no higher
// than the entry takes there.
bool Digit_fits(const TIME_LAYOUT& l, int32_t pos, char d)
{
    const uint8_t cls = Class_at(l, pos);
    // The range test needs the digit classes to be numbered in one run from TC_DATE1_TENS to
    // TC_SECOND_UNITS, with separators and AM/PM outside it.
    return cls >= TC_DATE1_TENS && cls <= TC_SECOND_UNITS && d <= Highest_typed_digit(l, pos);
}

bool Is_separator_char(char c) { return c == ':' || c == ' ' || c == '/'; }

// Moves the cursor to pos, one further in the direction when pos holds a separator.
void Cursor_to(const TIME_LAYOUT& l, int32_t pos, int32_t direction)
{
    if (pos < 0)
        pos = 0;
    if (pos > l.last)
        pos = l.last;
    // In "12:34" a step right from 1 reaches the colon at 2 and goes on to 3; a step left from 3
    // ends at 1. When the position beyond the separator is outside the layout, the cursor stays on
    // the separator.
    if (Is_separator_char(edit_cursor.text[pos])) {
        const int32_t next = pos + direction;
        if (next >= 0 && next <= l.last)
            pos = next;
    }
    edit_cursor.cursor = pos;
}

int32_t Two_digits(int32_t pos)
{
    int32_t v = 0;
    for (int32_t i = pos; i < pos + 2; ++i) {
        const char c = edit_cursor.text[i];
        // A character that is no digit counts as 0, so a blank part reads as 00.
        v = v * 10 + (c >= '0' && c <= '9' ? c - '0' : 0);
    }
    return v;
}

int32_t Hour_of(const TIME_LAYOUT& l, int32_t pos)
{
    int32_t hour = Two_digits(pos);
    // A 12-hour field being typed may hold 13-23 for a moment: that hour reads as it is.
    if (!l.h24 && hour <= HOURS_PER_HALF_DAY) {
        // 12 counts as 0 before the PM half day is added: 12 AM gives 0, 12 PM gives 12 and 1 PM
        // gives 13.
        if (hour == HOURS_PER_HALF_DAY)
            hour = 0;
        if (Class_at(l, l.last) == TC_AM_PM && edit_cursor.text[l.last] == 'P')
            hour += HOURS_PER_HALF_DAY;
    }
    return hour;
}

// The value of edit_value from the text.
void Time_value(const TIME_LAYOUT& l)
{
    // A layout that starts with the hour has no date, and its value is hours times 100 plus
    // minutes: "02:30 P" gives 14 * 100 + 30 = 1430.
    if (l.cls[0] == TC_HOUR_TENS) {
        edit_value.mmi_fld_value.i = Hour_of(l, POS_TOD_HOUR) * TIME_OF_DAY_DIVISOR + Two_digits(POS_TOD_MINUTE);
        return;
    }
    DATE_TIME dt{};
    Date_from_parts(Two_digits(POS_DATE1), Two_digits(POS_DATE2), Two_digits(POS_YEAR), l.day_first, &dt);
    dt.hour = static_cast<uint8_t>(Hour_of(l, POS_HOUR));
    dt.minute = static_cast<uint8_t>(Two_digits(POS_MINUTE));
    dt.second = static_cast<uint8_t>(l.has_seconds ? Two_digits(POS_SECOND) : 0);
    const uint32_t s = Time_to_seconds(&dt);
    // A conversion result of 0 is replaced by the time at which the edit began.
    edit_value.mmi_fld_value.i = static_cast<int32_t>(s != 0 ? s : edit_start_time);
}

// Up (-1) or Down (+1) on the character at the cursor.
bool Step_digit(const TIME_LAYOUT& l, int32_t direction)
{
    const int32_t pos = edit_cursor.cursor;
    char* t = edit_cursor.text;
    const uint8_t cls = Class_at(l, pos);
    if (cls == TC_NONE || cls == TC_SEPARATOR)
        return false;
    if (cls == TC_AM_PM) {
        t[pos] = t[pos] == 'A' ? 'P' : 'A';
        return true;
    }
    const int32_t hi = Highest_digit(l, pos) - '0';
    int32_t d = t[pos] >= '0' && t[pos] <= '9' ? t[pos] - '0' : 0;
    // Both directions wrap within 0 to the highest digit. On the tens of minutes, Down turns 5
    // into 0 and Up turns 0 into 5; Up also brings a digit above the limit back to it.
    if (direction > 0)
        d = d >= hi ? 0 : d + 1;
    else
        d = d <= 0 ? hi : (d > hi ? hi : d - 1);
    t[pos] = static_cast<char>('0' + d);
    return true;
}

bool Takes_first_key(int32_t key)
{
    // A 12-hour field takes a 2 too: "2200" is 10:00 PM.
    return Is_sign_key(key) || key == '0' || key == '1' || key == '2';
}

void Time_edit_start()
{
    // Taken once per edit, so the fallback in Time_value does not move while the user types.
    edit_start_time = Time_to_seconds();
    Overtype_begin();
}

}  // namespace

// Lays out date, time, seconds and AM/PM in that order, stopping at capacity, and returns the
// number of positions. In 12-hour mode width 8 gives hh:mm, a gap and the letter, 7 positions in
// all; width 20 gives date, time, seconds, gap and letter, 19 in all.
int32_t Time_layout_classes(int32_t width, uint8_t* classes, int32_t capacity)
{
    int32_t n = 0;
    auto add = [&](const uint8_t* list, int32_t count) {
        for (int32_t i = 0; i < count && n < capacity; ++i)
            classes[n++] = list[i];
    };
    if (width > DATE_FIELD_WIDTH)
        add(DATE_CLASSES, sizeof DATE_CLASSES);
    add(TIME_CLASSES, sizeof TIME_CLASSES);
    // n already includes the date, so the room left is measured after it: width 17 leaves 17 - 14
    // = 3 and gets no seconds, width 20 leaves 6 and does.
    if (width - n > SECONDS_ROOM)
        add(SECOND_CLASSES, sizeof SECOND_CLASSES);
    if (Db_getval(syst_mmiunits_time) == 0) {
        for (int32_t w : WIDTHS_WITH_AM_PM_GAP)
            if (width == w) {
                const uint8_t gap = TC_SEPARATOR;
                add(&gap, 1);
            }
        const uint8_t am_pm = TC_AM_PM;
        add(&am_pm, 1);
    }
    return n;
}

bool Field_edit_datetime(int32_t key)
{
    const SCREEN_FIELD* f = Edit_field();
    if (!f)
        return false;
    // Set before Layout, which cuts the layout to this value; one left by an earlier edit of a
    // narrower field would shorten it.
    if (edit_mode == EDIT_NONE)
        edit_cursor.last = f->width > EDIT_POSITIONS ? EDIT_POSITIONS - 1 : (f->width > 0 ? f->width - 1 : 0);
    TIME_LAYOUT l = Layout(f->width);
    if (key == KEY_EDIT_CLICK2 || key == KEY_EDIT_CLICK) {
        int32_t pos = mmi_click_col - f->col;
        pos = pos < 0 ? 0 : pos > l.last ? l.last : pos;
        if (edit_mode == EDIT_NONE) {
            Time_edit_start();
            Cursor_to(l, pos, 1);
            return true;
        }
        // A click elsewhere only moves the cursor. A click on the character already under the
        // cursor is turned into Up or Down and handled below like that key.
        if (pos != edit_cursor.cursor) {
            Cursor_to(l, pos, 1);
            return true;
        }
        key = key == KEY_EDIT_CLICK2 ? KEY_UP : KEY_DOWN;
    }
    // The test for 0 is needed because strchr also finds the terminating NUL of the string.
    if (edit_mode != EDIT_NONE && edit_cursor.cursor == l.last && Class_at(l, l.last) == TC_AM_PM &&
        key < 0x80 && std::strchr("AaPp", key) && key != 0) {
        edit_cursor.text[l.last] = key == 'A' || key == 'a' ? 'A' : 'P';
        Time_value(l);
        return true;
    }
    if (edit_mode == EDIT_NONE) {
        if (!Takes_first_key(key))
            return false;
        Time_edit_start();
        // The layout depends on edit_cursor.last, so it is read again once the edit has begun.
        l = Layout(f->width);
        // A sign key only opens the edit; a first digit goes on and is typed at the cursor.
        if (Is_sign_key(key))
            return true;
    } else if (Is_sign_key(key)) {
        // + and - change the part at the cursor (the AM/PM part flips), keeping what was typed.
        if (!Step_digit(l, key == KEY_MINUS ? -1 : 1))
            return false;
        Time_value(l);
        return true;
    }
    const int32_t pos = edit_cursor.cursor;
    switch (key) {
    case KEY_RIGHT:
        if (pos >= l.last)
            return false;
        Cursor_to(l, pos + 1, 1);
        return true;
    case KEY_LEFT:
        if (pos <= 0)
            return false;
        Cursor_to(l, pos - 1, -1);
        return true;
    case KEY_UP:
    case KEY_DOWN:
        if (!Step_digit(l, key == KEY_UP ? -1 : 1))
            return false;
        Time_value(l);
        return true;
    default:
        break;
    }
    if (!Is_digit_key(key) || !Digit_fits(l, pos, static_cast<char>(key)))
        return false;
    edit_cursor.text[pos] = static_cast<char>(key);
    // Typing 2 over the tens of "19" would leave 29, so the units become 0 and the hour reads 20
    // until the next digit.
    if (!l.h24 && Class_at(l, pos) == TC_HOUR_TENS && key == '2' && edit_cursor.text[pos + 1] > '3')
        edit_cursor.text[pos + 1] = '0';   // 2x: 20-23 only
    // Runs when the units are typed, because only then is the hour complete, and before
    // Time_value, so that the value is read from the converted hour and letter.
    if (!l.h24 && Class_at(l, pos) == TC_HOUR_UNITS)
        Twelve_hour_typed(l, pos - 1);
    if (pos < l.last)
        Cursor_to(l, pos + 1, 1);
    Time_value(l);
    return true;
}

// Digits enter from the right: 1, 3, 0 show +00:01, +00:13 and +01:30, with value 130. The value
// is hours times 100 plus minutes, not a count of minutes. A key that is not numeric leaves edit
// and state untouched.
bool Field_edit_duration(int32_t key)
{
    if (!Edit_key_is_numeric(key))
        return false;
    DURATION_ENTRY& d = duration;
    if (edit_mode == EDIT_NONE) {
        // The shown text is copied so that a sign key or Backspace can work on the old value;
        // while first is set, a digit replaces it.
        d.first = true;
        std::snprintf(d.text, sizeof d.text, "%s", edit_value.mmi_fld_text);
        d.sign = edit_value.mmi_fld_value.i < 0 ? '-' : '+';
    }
    size_t n = strnlen(d.text, sizeof d.text - 1);
    if (key == KEY_TOGGLE) {
        d.sign = d.sign == '-' ? '+' : '-';
    } else if (key == KEY_PLUS || key == KEY_MINUS) {
        d.sign = static_cast<char>(key);
    } else if (key == KEY_BACKSPACE) {
        // The copied text still has its sign and colon. They are stripped first, so Backspace on
        // "+01:30" works on 0130 and leaves 013, shown as +00:13.
        if (n > 1 && d.first) {
            size_t k = 0;
            for (size_t i = 0; i < n; ++i)
                if (d.text[i] >= '0' && d.text[i] <= '9')
                    d.text[k++] = d.text[i];
            d.text[k] = '\0';
            n = k;
        }
        // Removing the last digit leaves a 0 with first set, so the next digit replaces it rather
        // than following it.
        if (n > 1) {
            d.text[n - 1] = '\0';
            d.first = false;
        } else {
            std::snprintf(d.text, sizeof d.text, "0");
            d.first = true;
        }
    } else if (key == KEY_DELETE) {
        std::snprintf(d.text, sizeof d.text, "0");
        d.first = true;
    } else {
        const char digit = static_cast<char>(key);
        if (d.first) {
            d.text[0] = digit;
            d.text[1] = '\0';
            d.first = false;
        } else if (n >= DURATION_DIGITS) {
            // With four digits present the oldest drops out on the left: 1234 followed by 5
            // becomes 2345.
            std::memmove(d.text, d.text + 1, n - 1);
            d.text[n - 1] = digit;
            d.text[n] = '\0';
        } else {
            d.text[n] = digit;
            d.text[n + 1] = '\0';
        }
    }
    // Set only after the start block above, which must run for the first key alone.
    edit_mode = EDIT_RUNNING;
    int64_t v = 0;
    // Skips anything but digits, so a sign change on the copied "+01:30" still reads 130. The
    // limit on v keeps the result within int32_t.
    for (const char* p = d.text; *p; ++p)
        if (*p >= '0' && *p <= '9' && v < INT32_MAX / 10)
            v = v * 10 + (*p - '0');
    const int32_t a = static_cast<int32_t>(v);
    edit_value.mmi_fld_value.i = d.sign == '-' ? -a : a;
    // The sign comes from the entry state and not from the value, since a 0 could not hold a minus
    // typed ahead of the digits.
    std::snprintf(edit_value.mmi_fld_text, FV_TEXT_SIZE, "%c%02d:%02d", d.sign, a / TIME_OF_DAY_DIVISOR,
                  a % TIME_OF_DAY_DIVISOR);
    return true;
}

namespace {
// Clears the state kept between keys; the registration below hands this function to the host
// reset.
void Timeedit_reset()
{
    edit_start_time = 0;
    duration = DURATION_ENTRY{};
}
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "Mmi/timeedit", Timeedit_reset};
}  // namespace

bool Date_order_day_first(int32_t order) { return order == 2 || order == 3; }

// Assigns the two leading parts by date order without checking their ranges.
void Date_from_parts(int32_t first, int32_t second, int32_t year, bool day_first, DATE_TIME* dt)
{
    dt->month = static_cast<uint8_t>(day_first ? second : first);
    dt->day = static_cast<uint8_t>(day_first ? first : second);
    dt->year = static_cast<uint8_t>(year);
    // Two-digit years split at 70: 69 is 2069 and 70 is 1970.
    dt->century = year < CENTURY_SPLIT ? CENTURY_20 : CENTURY_19;
}
