#include "screens/hvac/holidays.h"

#include "Mmi/fieldval.h"
#include "Mmi/keycodes.h"
#include "Mmi/keyhook.h"
#include "Mmi/mmiid.h"
#include "Mmi/msgline.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "db/changes/chg_syst.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "host/host_reset.h"
#include "screens/hvac/sched_actions.h"

#include <cstring>

namespace {

// The holiday whose dates are being typed (1-8, 0 none) and its period as typed so far.
struct HOLIDAY_TYPING {
    int32_t holiday;
    HOLIDAY_PERIOD period;
};
HOLIDAY_TYPING typing;

// The period's date that a date parameter holds; null for another parameter.
int32_t* Date_of(HOLIDAY_PERIOD* p, int32_t pnum)
{
    switch (pnum) {
    case syst_hol_start_day: return &p->start_day;
    case syst_hol_start_month: return &p->start_month;
    case syst_hol_end_day: return &p->end_day;
    case syst_hol_end_month: return &p->end_month;
    default: return nullptr;
    }
}

constexpr uint16_t DATE_PNUMS[] = {syst_hol_start_day, syst_hol_start_month, syst_hol_end_day, syst_hol_end_month};

// The holiday a field of the screen belongs to (its rows carry the ordinal), 0 for the count.
int32_t Holiday_of(const SCREEN_FIELD* f)
{
    if (!f || f->ordinal == 0)
        return 0;
    const int32_t h = Field_row_entry(f);
    return h >= 1 && h <= HOLIDAYS ? h : 0;
}

// The message line's words for a period's refusal (the line holds 40 characters).
struct REFUSAL_TEXT {
    const char* reason;
    const char* line;
};
constexpr REFUSAL_TEXT REFUSAL_TEXTS[] = {
    {HOLIDAY_ORDER_TEXT, "The holiday must end after it starts"},
    {HOLIDAY_START_DAY_TEXT, "No such day in the start month"},
    {HOLIDAY_END_DAY_TEXT, "No such day in the end month"},
    {HOLIDAY_START_MONTH_TEXT, "The start month must be 1 to 12"},
    {HOLIDAY_END_MONTH_TEXT, "The end month must be 1 to 12"},
};

// The reasons are compared by their text: each file that includes their header may hold its own
// copy of a reason's characters, so their addresses need not match.
const char* Refusal_line(const char* reason)
{
    for (const REFUSAL_TEXT& r : REFUSAL_TEXTS)
        if (std::strcmp(r.reason, reason) == 0)
            return r.line;
    return reason;
}

// Weighs the held period, if any: stores the dates that changed when it stands, else shows why
// it is refused and drops it.  Returns false for a refusal.
bool Settle_typed_period()
{
    if (typing.holiday == 0)
        return true;
    const int32_t h = typing.holiday;
    HOLIDAY_PERIOD typed = typing.period;
    typing = HOLIDAY_TYPING{};
    Refresh_request(REFRESH_ALL_VALUES);
    if (const char* reason = Holiday_period_refusal(typed)) {
        Show_message_line(Refusal_line(reason));
        return false;
    }
    HOLIDAY_PERIOD stored = Holiday_period_stored(h);
    for (uint16_t pnum : DATE_PNUMS) {
        const int32_t value = *Date_of(&typed, pnum);
        if (value != *Date_of(&stored, pnum))
            Gl_putval(value, pnum, h);
    }
    return true;
}

// The screen's keys that leave the holiday's rows by a page or the screen: a refused period keeps
// the technician on the screen with its reason to read (the key is taken).
uint8_t Holiday_keys(int32_t key)
{
    if (key != KEY_ESC && key != KEY_HOME && key != KEY_PGUP && key != KEY_PGDN)
        return 0;
    return Settle_typed_period() ? 0 : 1;
}

// After a move of the focus: a period is weighed once the focus stands outside its holiday.
void Holiday_focus_check()
{
    if (typing.holiday == 0)
        return;
    const SCREEN_FIELD* f = current_location < cur_screen_def.field_count ? &screen_fields[current_location] : nullptr;
    if (Holiday_of(f) != typing.holiday)
        Settle_typed_period();
}

void Holiday_leave() { Settle_typed_period(); }

}  // namespace

void Get_holiday_date()
{
    const SCREEN_FIELD* f = global_v_fld;
    Get_mmi_fld();
    if (!f || typing.holiday == 0 || Holiday_of(f) != typing.holiday)
        return;
    if (const int32_t* date = Date_of(&typing.period, f->pnum))
        field_value.mmi_fld_value.i = *date;
}

void Put_holiday_date()
{
    const SCREEN_FIELD* f = global_v_fld;
    const int32_t h = Holiday_of(f);
    if (h == 0 || !Date_of(&typing.period, f->pnum))
        return;
    if (typing.holiday != h) {
        Settle_typed_period();
        typing.holiday = h;
        typing.period = Holiday_period_stored(h);
    }
    *Date_of(&typing.period, f->pnum) = field_value.mmi_fld_value.i;
    Refresh_request(REFRESH_REDRAW);
}

void Holiday_dates_watch()
{
    // A period held when the screen was last left without these routines (the keypad's time-out
    // to the start screen) is weighed when the screen is entered again.
    if (typing.holiday != 0 && previous_screen != Shown_screen())
        Settle_typed_period();
    screen_key_hook = Holiday_keys;
    refresh_hook = Holiday_focus_check;
    leave_hook = Holiday_leave;
}

namespace {
void Holidays_reset() { typing = HOLIDAY_TYPING{}; }
const RESET_REGISTRATION reset_entry{RESET_RANK_MEMBERS, "screens/hvac/holidays", Holidays_reset};
}
