/*
 * Works keys into the value of the focused field and hands the result to that field's put
 * function. Field_edit_key picks an entry by field type or value kind, the entry rewrites
 * edit_value, and Enter copies that into field_value before the put runs. edit_mode ties the steps
 * together: at EDIT_NONE the next accepted numeric key starts afresh from edit_value, and in any
 * other mode a redraw cannot overwrite edit_value. The numeric entries keep text and limits
 * between keys in static records that hold good only for the running edit. Mmi_settle_held_entries
 * is a separate path for values that screens hold back themselves.
 */
#include "Mmi/fieldedit.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Mmi/bdptedit.h"
#include "Mmi/keydisp.h"
#include "Mmi/mmiid.h"
#include "Mmi/msgline.h"
#include "Mmi/keyhook.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "Mmi/textedit.h"
#include "Mmi/timeedit.h"
#include "host/host_console.h"
#include "host/host_reset.h"
#include "host/host_ui.h"

int32_t edit_mode = EDIT_NONE;
FIELD_VALUE edit_value;
uint16_t edit_result = 0;
uint8_t bDbDirty = 0;
uint16_t mmicode_key = 0;

namespace {

constexpr int32_t NUM_TEXT_SIZE = 16;     // sign, at most 12 digits while a key is worked in
constexpr int32_t INT_POSITIONS_MAX = 11;
constexpr int32_t FIXED16_POSITIONS_MAX = 6;
constexpr int32_t POSITIONS_NO_SIGN = 1;  // one position holds no sign
constexpr int32_t POSITIONS_WIDE = 10;    // the widest that still has a lower width limit
constexpr int32_t WIDE_LOWEST = -999999999;
constexpr int32_t DIGIT_MAX = 9;
constexpr int32_t FIXED16_LOW = -32768;
constexpr int32_t FIXED16_HIGH = 32767;
constexpr int32_t SCALE_TENTHS = 10;
constexpr int32_t KIND_TWO_DECIMALS = 0x202;
constexpr int32_t KIND_THREE_DECIMALS = 0x203;
constexpr int32_t KIND_FOUR_DECIMALS = 0x204;
constexpr char SIGN_MINUS = '-';
constexpr char SIGN_BLANK = ' ';
constexpr char MASK_CHAR = '*';

// One numeric entry's state: the entry text (the sign position, ' ' or '-', then the digits),
// the limits and their texts, and for the fixed-point entries the scale and decimals.  Each entry
// keeps its own; the limits and their texts are set at the first key of an edit.
struct NUM_ENTRY {
    char text[NUM_TEXT_SIZE];
    // For the fixed-point entries the limits count units of the last decimal: at scale 10 an upper
    // limit of 1000 stands for 100.0.
    int32_t lower;
    int32_t upper;
    char lower_text[NUM_TEXT_SIZE];
    int32_t lower_len;
    char upper_text[NUM_TEXT_SIZE];
    int32_t upper_len;
    int32_t scale;
    int32_t decimals;
};

// How an entry differs from the others.
struct NUM_STYLE {
    int32_t positions_max;
    int32_t base_low;
    int32_t base_high;
    const char* special;   // the positive entry that becomes the upper limit after a sign key
    bool fixed;
};

constexpr NUM_STYLE INT_STYLE{INT_POSITIONS_MAX, INT32_MIN, INT32_MAX, " 2147483648", false};
constexpr NUM_STYLE FIXED16_STYLE{FIXED16_POSITIONS_MAX, FIXED16_LOW, FIXED16_HIGH, " 32768", true};
constexpr NUM_STYLE FIXED32_STYLE{INT_POSITIONS_MAX, INT32_MIN, INT32_MAX, " 2147483648", true};

NUM_ENTRY num_int, num_fixed16, num_fixed32;

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

// Relies on the digit keys having the codes of the characters '0' to '9': Num_key appends the key
// itself and Entry_value subtracts '0'.
bool Is_digit_key(int32_t key) { return key >= KEY_DIGIT_0 && key <= KEY_DIGIT_9; }
bool Is_sign_key(int32_t key) { return key == KEY_TOGGLE || key == KEY_PLUS || key == KEY_MINUS; }

int32_t Power10(int32_t n)
{
    int32_t v = 1;
    for (int32_t i = 0; i < n; ++i)
        v *= 10;
    return v;
}

// A double times the scale, to the nearest integer with halves away from zero, within 32 bits.
int32_t Scaled(double value, int32_t scale)
{
    const double v = value * scale;
    // Non-finite and out-of-range products are dealt with before std::llround and the cast, whose
    // results could not be relied on for them. 12.25 at scale 10 gives 122.5 and so 123.
    if (!std::isfinite(v))
        return 0;
    if (v >= static_cast<double>(INT32_MAX))
        return INT32_MAX;
    if (v <= static_cast<double>(INT32_MIN))
        return INT32_MIN;
    return static_cast<int32_t>(std::llround(v));
}

// The entry's digits as a number (no digits: 0), negated for a '-' sign.
int64_t Entry_value(const char* text)
{
    int64_t v = 0;
    for (const char* p = text + 1; *p; ++p)
        v = v * 10 + (*p - '0');
    return text[0] == SIGN_MINUS ? -v : v;
}

// Entry text of a value: "%d" when negative, " %d" otherwise.
void Entry_of(char* out, int64_t value)
{
    std::snprintf(out, NUM_TEXT_SIZE, value < 0 ? "%lld" : " %lld", static_cast<long long>(value));
}

void Set_digits(char* text, const char* digits)
{
    text[1] = '\0';
    std::strncat(text, digits, NUM_TEXT_SIZE - 2);
}

// The first key of an edit: limits, their texts and the entry text of the starting value.
void Num_begin(NUM_ENTRY* e, const NUM_STYLE& style, int32_t positions, int32_t value)
{
    const int32_t p = Clamp(positions, 1, style.positions_max);
    // Zero is kept inside the limits, so that Del and half-typed numbers are valid values. A
    // minimum of 5 therefore counts as 0 here: typing 12 has to pass through 1.
    int32_t lower = edit_value.mmi_fld_flag;
    if (lower > 0)
        lower = 0;
    int32_t upper = edit_value.mmi_fld_max;
    if (upper < 0)
        upper = 0;
    if (upper < lower)
        upper = lower;
    // A width of 4 gives -999 to 9999, and the tighter of width and field limit wins. With a
    // minimum of -50 and no maximum the range is -50 to 9999.
    const int32_t wmin = Edit_width_min(p, style.base_low);
    const int32_t wmax = Edit_width_max(p, style.base_high);
    e->lower = lower > wmin ? lower : wmin;
    e->upper = upper < wmax ? upper : wmax;
    if (e->upper < e->lower)
        e->upper = e->lower;
    value = Clamp(value, e->lower, e->upper);
    if (e->lower < 0)
        std::snprintf(e->lower_text, NUM_TEXT_SIZE, "%d", e->lower);
    else
        std::snprintf(e->lower_text, NUM_TEXT_SIZE, "-%d", e->lower);
    std::snprintf(e->upper_text, NUM_TEXT_SIZE, " %d", e->upper);
    e->lower_len = static_cast<int32_t>(std::strlen(e->lower_text));
    e->upper_len = static_cast<int32_t>(std::strlen(e->upper_text));
    Entry_of(e->text, value);
}

// Works one key into the entry text: sign, Del, Backspace or a digit.
void Num_key(NUM_ENTRY* e, int32_t key, bool first)
{
    char* t = e->text;
    // A width of 1 makes the lower limit 0 even when the field's minimum is negative; a sign key
    // is then taken but leaves the text as it is.
    const bool sign_allowed = e->lower < 0;
    if (key == KEY_TOGGLE) {
        if (sign_allowed)
            t[0] = t[0] == SIGN_MINUS ? SIGN_BLANK : SIGN_MINUS;
    } else if (key == KEY_PLUS) {
        if (sign_allowed)
            t[0] = SIGN_BLANK;
    } else if (key == KEY_MINUS) {
        if (sign_allowed)
            t[0] = SIGN_MINUS;
    } else if (key == KEY_DELETE) {
        Set_digits(t, "0");
    } else if (key == KEY_BACKSPACE) {
        // A sign and one digit make two characters; removing that last digit gives 0, so the text
        // is not left without digits.
        const size_t n = std::strlen(t);
        if (n > 2)
            t[n - 1] = '\0';
        else
            Set_digits(t, "0");
    } else if (Is_digit_key(key)) {
        const char digit[2] = {static_cast<char>(key), '\0'};
        // The first digit replaces the starting value's digits but not its sign: 3 typed on -25
        // gives -3.
        if (first)
            Set_digits(t, digit);
        else if (std::strlen(t) < static_cast<size_t>(NUM_TEXT_SIZE - 1))
            std::strcat(t, digit);
    }
}

// Scrolls the oldest digits out while the entry lies beyond the limit text of its sign.
void Num_overflow(NUM_ENTRY* e, const NUM_STYLE& style, int32_t key)
{
    char* t = e->text;
    const int32_t n = static_cast<int32_t>(std::strlen(t));
    const bool negative = t[0] == SIGN_MINUS;
    // Turning the sign of the type's lowest value gives a number one above its range: -32768
    // becomes 32768. It takes the upper limit here, because the scrolling below would leave 2768.
    if (!negative && (key == KEY_TOGGLE || key == KEY_PLUS) && std::strcmp(t, style.special) == 0) {
        std::memcpy(t, e->upper_text, NUM_TEXT_SIZE);
        return;
    }
    const char* limit = negative ? e->lower_text : e->upper_text;
    const int32_t len = negative ? e->lower_len : e->upper_len;
    if (!(n > len || (n == len && std::strcmp(t, limit) > 0)))
        return;
    // With a limit of 9999, 12345 loses one digit and becomes 2345. With a limit of 500, 1600
    // first leaves 600, still too large, so a second digit goes and 00 remains, which Num_settle
    // writes as 0.
    int32_t cut = n - len;
    if (std::strcmp(t + 1 + cut, limit + 1) > 0)
        ++cut;
    // The count n - cut takes in the terminator. With a one-digit limit all digits can go, leaving
    // a bare sign that Entry_value reads as 0.
    std::memmove(t + 1, t + 1 + cut, static_cast<size_t>(n - cut));
}

// The entry read back, clamped, and written again in its canonical form; returns the value.
int32_t Num_settle(NUM_ENTRY* e)
{
    char* t = e->text;
    int64_t v = Entry_value(t);
    if (v < e->lower)
        v = e->lower;
    if (v > e->upper)
        v = e->upper;
    // Zero keeps its sign position, so a minus typed before the digits survives: -0 followed by 5
    // becomes -05 and then -5. Entry_of would write a blank sign.
    if (v == 0)
        Set_digits(t, "0");
    else
        Entry_of(t, v);
    return static_cast<int32_t>(v);
}

// The whole of a numeric entry's key: limits at the first key, the key, the overflow, the value.
// Returns false for a key the entry does not take.
bool Num_entry_key(NUM_ENTRY* e, const NUM_STYLE& style, int32_t positions, int32_t start_value,
                   int32_t key, int32_t* value)
{
    if (!Edit_key_is_numeric(key))
        return false;
    // Read before the mode changes: only the first accepted key loads the limits and the starting
    // value. A refused key has already returned without opening an edit.
    const bool first = edit_mode == EDIT_NONE;
    if (first)
        Num_begin(e, style, positions, start_value);
    Num_key(e, key, first);
    edit_mode = EDIT_RUNNING;
    Num_overflow(e, style, key);
    *value = Num_settle(e);
    return true;
}

// The entry text without a blank sign.
const char* Shown_entry(const NUM_ENTRY& e) { return e.text[0] == SIGN_BLANK ? e.text + 1 : e.text; }

bool Fixed_entry(NUM_ENTRY* e, const NUM_STYLE& style, int32_t scale, int32_t decimals, int32_t key)
{
    const SCREEN_FIELD* f = Edit_field();
    if (!f)
        return false;
    if (edit_mode == EDIT_NONE) {
        e->scale = scale;
        e->decimals = decimals;
    }
    int32_t scaled = 0;
    const int32_t start = edit_mode == EDIT_NONE ? Scaled(edit_value.mmi_fld_value.d, e->scale) : 0;
    // One position of the width goes to the decimal point. Digits enter from the right: 1, 2, 5 at
    // scale 10 show 0.1, 1.2 and 12.5.
    if (!Num_entry_key(e, style, f->width - 1, start, key, &scaled))
        return false;
    edit_value.mmi_fld_value.d = static_cast<double>(scaled) / e->scale;
    // The sign is written apart because -5 / 10 is 0 and would lose it; -5 at scale 10 shows -0.5.
    // The magnitude is 64-bit so that INT32_MIN can be negated, and the precision pads the
    // fraction: 1205 at scale 100 shows 12.05.
    const int64_t a = scaled < 0 ? -static_cast<int64_t>(scaled) : scaled;
    std::snprintf(edit_value.mmi_fld_text, FV_TEXT_SIZE, "%s%lld.%.*lld", scaled < 0 ? "-" : "",
                  static_cast<long long>(a / e->scale), static_cast<int>(e->decimals),
                  static_cast<long long>(a % e->scale));
    return true;
}

bool Is_refused_silently(int32_t key)
{
    // The keys that the key dispatch handles itself after the editor.
    switch (key) {
    case KEY_NONE:
    case KEY_PREVIOUS:
    case KEY_NEXT:
    case KEY_HOME:
    case KEY_ESC:
    case KEY_PGUP:
    case KEY_PGDN:
    case KEY_ENTER:
    case KEY_LEFT:
    case KEY_UP:
    case KEY_RIGHT:
    case KEY_DOWN:
    case KEY_GOTO:
    case KEY_EDIT_CLICK2:
    case KEY_EDIT_CLICK:
    case KEY_CLICK:
    case KEY_CLICK2:
    case KEY_SHIFT:
    case KEY_SHIFT_TIMEOUT:
    case KEY_SHIFT_LEFT:
    case KEY_SHIFT_RIGHT:
    case KEY_SHIFT_CLICK:
    case KEY_SHIFT_CLICK2:
    case KEY_REDRAW:
        return true;
    default:
        return false;
    }
}

// Whether the open dialog's or the shown screen's key function may still take a key.
bool Key_function_waits()
{
    if (!dialog_screen && screen_key_hook)
        return true;
    const SCREEN_DEF* s = dialog_screen ? Screen_record(dialog_screen) : Shown_screen();
    return s && s->key_fn >= MMI_KEY_FIRST && s->key_fn <= MMI_KEY_LAST;
}

// was_editing is the state before the entry saw the key. During an edit the screen's key function
// is not considered, so a key the entry refuses beeps unless it is on the silent list.
void Beep_refused(int32_t key, bool was_editing)
{
    if (Is_refused_silently(key))
        return;
    if (!was_editing && Key_function_waits())
        return;
    Host_error_beep();
}

using ENTRY_FN = bool (*)(int32_t key);

// The entries chosen by field type; the other types go by value kind.
struct TYPE_ENTRY {
    uint8_t type;
    ENTRY_FN entry;
};
constexpr TYPE_ENTRY type_entries[] = {
    {FT_LI, Field_edit_list},     {FT_DY, Field_edit_dynlist},  {FT_BD, Field_edit_bdpt},
    {FT_TI, Field_edit_datetime}, {FT_DU, Field_edit_duration}, {FT_ON, Field_edit_mask},
};

// The field type is looked up first, so a list or time field ignores its value kind. The classes
// 0x000 and 0x300 both fall to the text entry.
ENTRY_FN Entry_for(const SCREEN_FIELD* f)
{
    for (const TYPE_ENTRY& t : type_entries)
        if (t.type == f->type)
            return t.entry;
    const int32_t kind = edit_value.mmi_fld_kind;
    switch (kind & FV_KIND_CLASS) {
    case FV_INT:
        return Field_edit_int;
    case FV_FLOAT:
        return kind > FV_FLOAT || current_screen_moi == SCREEN_EMON_METER_SETUP_2 ? Field_edit_fixed32
                                                                                  : Field_edit_fixed16;
    default:
        return Field_edit_text;
    }
}

bool Runs_on_enter(MMI_ID put)
{
    return put == PUT_RUN_ALWAYS_HIST_SNAPSHOT || put == PUT_RUN_ALWAYS_SCROLL_AUDIT ||
           put == PUT_RUN_ALWAYS_SET_CALPT;
}

}  // namespace

SCREEN_FIELD* Edit_field()
{
    if (current_location >= cur_screen_def.field_count || current_location >= SCREEN_FIELDS_MAX)
        return nullptr;
    return &screen_fields[current_location];
}

bool Edit_key_is_numeric(int32_t key)
{
    if (Is_digit_key(key) || key == KEY_BACKSPACE || key == KEY_DELETE)
        return true;
    return Is_sign_key(key) && edit_value.mmi_fld_flag < 0;
}

// Widths 1, 4 and 10 allow down to 0, -999 and -999999999, one position going to the minus; 11 and
// more give base. The larger of limit and base is the tighter lower bound.
int32_t Edit_width_min(int32_t positions, int32_t base)
{
    int32_t limit;
    if (positions <= POSITIONS_NO_SIGN)
        limit = 0;
    else if (positions < POSITIONS_WIDE)
        limit = -(Power10(positions - 1) - 1);
    else if (positions == POSITIONS_WIDE)
        limit = WIDE_LOWEST;
    else
        return base;
    return limit > base ? limit : base;
}

// No position is set aside for a sign: width 4 allows 9999. From 10 positions on, the largest
// number that fits the width exceeds 32 bits, so base alone counts.
int32_t Edit_width_max(int32_t positions, int32_t base)
{
    int32_t limit;
    if (positions <= 0)
        limit = 0;
    else if (positions == POSITIONS_NO_SIGN)
        limit = DIGIT_MAX;
    else if (positions < POSITIONS_WIDE)
        limit = Power10(positions) - 1;
    else
        return base;
    return limit < base ? limit : base;
}

bool Field_edit_int(int32_t key)
{
    const SCREEN_FIELD* f = Edit_field();
    if (!f)
        return false;
    int32_t value = 0;
    if (!Num_entry_key(&num_int, INT_STYLE, f->width, edit_value.mmi_fld_value.i, key, &value))
        return false;
    edit_value.mmi_fld_value.i = value;
    // num_int keeps the real digits for the next key, so masking touches only the shown text; -42
    // shows as three mask characters.
    std::snprintf(edit_value.mmi_fld_text, FV_TEXT_SIZE, "%s", Shown_entry(num_int));
    if (f->type == FT_STAR)
        for (char* p = edit_value.mmi_fld_text; *p; ++p)
            *p = MASK_CHAR;
    return true;
}

bool Field_edit_fixed16(int32_t key)
{
    return Fixed_entry(&num_fixed16, FIXED16_STYLE, SCALE_TENTHS, 1, key);
}

bool Field_edit_fixed32(int32_t key)
{
    const int32_t kind = edit_value.mmi_fld_kind;
    const int32_t decimals = kind == KIND_TWO_DECIMALS     ? 2
                             : kind == KIND_THREE_DECIMALS ? 3
                             : kind == KIND_FOUR_DECIMALS  ? 4
                                                           : 1;
    return Fixed_entry(&num_fixed32, FIXED32_STYLE, Power10(decimals), decimals, key);
}

uint16_t Field_edit_key(int32_t key)
{
    edit_result = 0;
    Refresh_request(REFRESH_VALUES);
    SCREEN_FIELD* f = Edit_field();
    if (!f)
        return 0;
    if (key == KEY_ENTER) {
        if (edit_mode != EDIT_NONE) {
            if (f->type == FT_BD && Bdpt_edit_refuses_store())
                Beep_refused(key, true);
            else
                Field_store_edit();
        } else if (Runs_on_enter(f->put_id)) {
            // Put functions such as Put_mmi_fld find their field through global_v_fld, so it is
            // set before the call. No edit is open here, and edit_value is not copied to
            // field_value.
            global_v_fld = f;
            Call_put_fn(f->put_id);
        }
    } else {
        if (key == KEY_WIDE_CHAR)
            key = mmicode_key;
        const bool was_editing = edit_mode != EDIT_NONE;
        if (!Entry_for(f)(key))
            Beep_refused(key, was_editing);
    }
    if (edit_mode == EDIT_NONE)
        Field_edit_end();
    return edit_result;
}

void Field_store_edit()
{
    SCREEN_FIELD* f = Edit_field();
    // Runs before the copy, so that changes it makes to edit_value are stored as well.
    if (edit_value.mmi_fld_edit_cb)
        edit_value.mmi_fld_edit_cb(1);
    // Copied while the edit is still open: once edit_mode is EDIT_NONE, Field_edit_take_value may
    // overwrite edit_value.
    field_value = edit_value;
    if (f && f->type == FT_ST) {
        char* t = field_value.mmi_fld_text;
        size_t n = strnlen(t, FV_TEXT_SIZE - 1);
        while (n > 0 && t[n - 1] == ' ')
            --n;
        t[n] = '\0';
    }
    Field_edit_end();
    if (!f)
        return;
    // Set after Field_edit_end, which clears the mode. A mode other than EDIT_NONE keeps a redraw
    // during the put function from replacing edit_value.
    edit_mode = EDIT_STORING;
    global_v_fld = f;
    Call_put_fn(f->put_id);
    edit_mode = EDIT_NONE;
    if (f->put_id != PUT_SET_SYSTEM_TIME)
        bDbDirty = 1;
}

void Field_edit_end()
{
    edit_mode = EDIT_NONE;
    arrow_keys = 1;
    const SCREEN_FIELD* f = Edit_field();
    // Clears a message marked to last for the edit, or whatever message stands while a
    // LIST_DASH_X_D_N field has the focus; other messages stay.
    if (msg_line.text[0] &&
        (msg_line.timeout == MSG_KEEP_DURING_EDIT || (f && f->phrase_id == LIST_DASH_X_D_N)))
        Show_message_line("");
    Msg_line_highlight_reset();
}

void Field_edit_take_value()
{
    // During an edit the typed value is newer than the one just read for drawing and must not be
    // replaced by it.
    if (edit_mode == EDIT_NONE)
        edit_value = field_value;
}

namespace {
MMI_HELD_ENTRY_SERVICES held_entries{};
}

void Mmi_held_entries_install(const MMI_HELD_ENTRY_SERVICES& services) { held_entries = services; }

int32_t Mmi_settle_held_entries()
{
    if (!held_entries.settle)
        return HELD_NONE;
    const char* reason = nullptr;
    const int32_t result = held_entries.settle(&reason);
    if (result == HELD_STORED)
        bDbDirty = 1;
    else if (result == HELD_REFUSED && reason)
        PcPrintf("%s\n", reason);
    return result;
}

void Fieldedit_reset()
{
    edit_mode = EDIT_NONE;
    std::memset(&edit_value, 0, sizeof edit_value);
    edit_result = 0;
    bDbDirty = 0;
    mmicode_key = 0;
    held_entries = MMI_HELD_ENTRY_SERVICES{};   // installed again at start
    num_int = num_fixed16 = num_fixed32 = NUM_ENTRY{};
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "Mmi/fieldedit", Fieldedit_reset};
}
