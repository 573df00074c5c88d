#include "Mmi/fieldedit.h"

#include <cstdio>
#include <cstring>

#include "Mmi/drawtext.h"
#include "Mmi/keydisp.h"
#include "Mmi/mmiid.h"
#include "Mmi/msgline.h"
#include "Mmi/refresh.h"
#include "host/host_reset.h"

int32_t edit_mode = EDIT_NONE;
FIELD_VALUE edit_value;
char edit_text[FV_TEXT_SIZE];
uint8_t bDbDirty = 0;

namespace {

constexpr MMI_ID PUT_SET_SYSTEM_TIME = 6086;
constexpr int32_t DIGITS_MAX = 10;

SCREEN_FIELD* Focused()
{
    if (current_location >= cur_screen_def.field_count)
        return nullptr;
    return &screen_fields[current_location];
}

bool Is_integer_kind(int32_t kind) { return (kind & FV_KIND_CLASS) == FV_INT; }

// The integer entry: digits replace the value at the first key and are appended after it, the
// oldest digit scrolling out when the field is full; Backspace removes the last digit; the
// value is clamped to the field's limits.
void Edit_int(const SCREEN_FIELD* f, int32_t key)
{
    const bool digit = key >= KEY_DIGIT_0 && key <= KEY_DIGIT_9;
    const bool sign = key == KEY_TOGGLE || key == KEY_MINUS || key == KEY_PLUS;
    if (!digit && key != KEY_BACKSPACE && !(sign && edit_value.mmi_fld_flag < 0))
        return;
    int64_t value = edit_mode == EDIT_NONE ? 0 : edit_value.mmi_fld_value.i;
    bool negative = value < 0;
    int64_t magnitude = negative ? -value : value;
    int32_t width = f->width < 1 ? 1 : f->width > DIGITS_MAX ? DIGITS_MAX : f->width;
    if (negative || sign)
        --width;
    if (width < 1)
        width = 1;
    int64_t limit = 1;
    for (int32_t i = 0; i < width; ++i)
        limit *= 10;
    if (digit) {
        magnitude = (magnitude * 10 + (key - KEY_DIGIT_0)) % limit;
    } else if (key == KEY_BACKSPACE) {
        magnitude /= 10;
    } else if (key == KEY_TOGGLE) {
        negative = !negative;
    } else {
        negative = key == KEY_MINUS;
    }
    value = negative ? -magnitude : magnitude;
    const int64_t lo = edit_value.mmi_fld_flag == FV_NO_MIN ? INT32_MIN : edit_value.mmi_fld_flag;
    const int64_t hi = edit_value.mmi_fld_max == FV_NO_MAX ? INT32_MAX : edit_value.mmi_fld_max;
    if (value < lo)
        value = lo;
    if (value > hi)
        value = hi;
    edit_value.mmi_fld_value.i = static_cast<int32_t>(value);
    std::snprintf(edit_text, sizeof edit_text, "%d", edit_value.mmi_fld_value.i);
    if (f->type == FT_STAR)
        for (char* p = edit_text; *p; ++p)
            *p = '*';
    edit_mode = EDIT_RUNNING;
}

}  // namespace

uint16_t Field_edit_key(int32_t key)
{
    Refresh_request(REFRESH_VALUES);
    SCREEN_FIELD* f = Focused();
    if (!f)
        return 0;
    if (key == KEY_ENTER) {
        if (edit_mode != EDIT_NONE)
            Field_store_edit();
        return 0;
    }
    if ((f->type == FT_IN || f->type == FT_STAR) && Is_integer_kind(edit_value.mmi_fld_kind))
        Edit_int(f, key);
    if (edit_mode == EDIT_NONE)
        Field_edit_end();
    return 0;
}

void Field_store_edit()
{
    SCREEN_FIELD* f = Focused();
    if (edit_value.mmi_fld_edit_cb)
        edit_value.mmi_fld_edit_cb(1);
    field_value = edit_value;
    Field_edit_end();
    if (!f)
        return;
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
    if (msg_line.text[0] && msg_line.timeout == MSG_KEEP_DURING_EDIT)
        Show_message_line("");
    Msg_line_highlight_reset();
}

void Field_edit_take_value()
{
    if (edit_mode == EDIT_NONE)
        edit_value = field_value;
}

void Field_edit_resume()
{
    const SCREEN_FIELD* f = Focused();
    if (!f || f->editable != 1 || !Is_integer_kind(edit_value.mmi_fld_kind))
        return;
    if (f->type != FT_IN && f->type != FT_STAR)
        return;
    std::snprintf(edit_text, sizeof edit_text, "%d", edit_value.mmi_fld_value.i);
    if (f->type == FT_STAR)
        for (char* p = edit_text; *p; ++p)
            *p = '*';
    edit_mode = EDIT_RUNNING;
}

void Fieldedit_reset()
{
    edit_mode = EDIT_NONE;
    std::memset(&edit_value, 0, sizeof edit_value);
    std::memset(edit_text, 0, sizeof edit_text);
    bDbDirty = 0;
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "Mmi/fieldedit", Fieldedit_reset};
}
