#include "screens/hvac/holidays.h"

#include "Mmi/fieldedit.h"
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
#include "host/host_install.h"
#include "host/host_reset.h"
#include "screens/hvac/sched_actions.h"

#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

// The date parameters, in field order, and a bit for each in HOLIDAY_TYPING::typed.
constexpr uint16_t DATE_PNUMS[] = {syst_hol_start_day, syst_hol_start_month, syst_hol_end_day, syst_hol_end_month};
constexpr int32_t DATES = static_cast<int32_t>(std::size(DATE_PNUMS));

// The holiday whose dates are being typed (1-8, 0 none) and the dates typed so far: only those
// are written when the period is weighed, so that a date another user stores meanwhile (the web's
// holiday form, the Session) stays.
struct HOLIDAY_TYPING {
    int32_t holiday;
    HOLIDAY_PERIOD period;   // the typed dates where their bits are set
    uint8_t typed;           // bit i: DATE_PNUMS[i] was typed
};
HOLIDAY_TYPING typing;

// The console's line for a refusal that a save, the exit or the time-out met.
constexpr int32_t REFUSAL_REPORT_SIZE = 160;
char refusal_report[REFUSAL_REPORT_SIZE];

// The index of a date parameter in DATE_PNUMS, -1 for another parameter.
int32_t Date_index(int32_t pnum)
{
    for (int32_t i = 0; i < DATES; ++i)
        if (DATE_PNUMS[i] == pnum)
            return i;
    return -1;
}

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

// The held date of a date parameter, null when that date was not typed.
const int32_t* Typed_date(int32_t pnum)
{
    const int32_t i = Date_index(pnum);
    return i >= 0 && (typing.typed & (1u << i)) ? Date_of(&typing.period, pnum) : nullptr;
}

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

// Weighs the held dates, if any, with the dates of the period stored now (another user's may have
// changed since the first key): stores the typed dates that differ when the period stands, else
// shows why it is refused (a hint of the focused field, gone when the focus moves on) and drops
// them.  HELD_NONE (nothing held, or nothing it changes), HELD_STORED or HELD_REFUSED; a
// refusal's reason in refusal_report.
int32_t Settle_typed_period()
{
    if (typing.holiday == 0)
        return HELD_NONE;
    HOLIDAY_TYPING held = typing;
    typing = HOLIDAY_TYPING{};
    Refresh_request(REFRESH_ALL_VALUES);
    HOLIDAY_PERIOD stored = Holiday_period_stored(held.holiday);
    HOLIDAY_PERIOD period = stored;
    for (int32_t i = 0; i < DATES; ++i)
        if (held.typed & (1u << i))
            *Date_of(&period, DATE_PNUMS[i]) = *Date_of(&held.period, DATE_PNUMS[i]);
    if (const char* reason = Holiday_period_refusal(period)) {
        Show_focus_hint(Refusal_line(reason));
        std::snprintf(refusal_report, sizeof refusal_report,
                      "Holiday %d: the dates typed at the keypad were not stored: %s", static_cast<int>(held.holiday),
                      reason);
        return HELD_REFUSED;
    }
    bool changed = false;
    for (uint16_t pnum : DATE_PNUMS) {
        const int32_t value = *Date_of(&period, pnum);
        if (value != *Date_of(&stored, pnum)) {
            Gl_putval(value, pnum, held.holiday);
            changed = true;
        }
    }
    return changed ? HELD_STORED : HELD_NONE;
}

// The screen's keys that leave the holiday's rows by a page or the screen: a refused period keeps
// the technician on the screen with its reason to read (the key is taken).
uint8_t Holiday_keys(int32_t key)
{
    if (key != KEY_ESC && key != KEY_HOME && key != KEY_PGUP && key != KEY_PGDN)
        return 0;
    return Settle_typed_period() == HELD_REFUSED ? 1 : 0;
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

// What the program's saves, exit and LOGOFF and the keypad's time-out weigh first.
int32_t Settle_held_dates(const char** reason)
{
    const int32_t result = Settle_typed_period();
    if (reason)
        *reason = result == HELD_REFUSED ? refusal_report : nullptr;
    return result;
}

void Holiday_services_install() { Mmi_held_entries_install(MMI_HELD_ENTRY_SERVICES{Settle_held_dates}); }

}  // namespace

void Get_holiday_date()
{
    const SCREEN_FIELD* f = global_v_fld;
    Get_mmi_fld();
    if (!f || typing.holiday == 0 || Holiday_of(f) != typing.holiday)
        return;
    if (const int32_t* date = Typed_date(f->pnum))
        field_value.mmi_fld_value.i = *date;
}

void Put_holiday_date()
{
    const SCREEN_FIELD* f = global_v_fld;
    const int32_t h = Holiday_of(f);
    const int32_t i = f ? Date_index(f->pnum) : -1;
    if (h == 0 || i < 0)
        return;
    if (typing.holiday != h) {
        Settle_typed_period();
        typing.holiday = h;
    }
    // The next date typed: the reason a period was refused has been read.
    Focus_hint_clear();
    *Date_of(&typing.period, f->pnum) = field_value.mmi_fld_value.i;
    typing.typed = static_cast<uint8_t>(typing.typed | (1u << i));
    Refresh_request(REFRESH_REDRAW);
}

void Holiday_dates_watch()
{
    // A period held when the screen was last left without these routines is weighed when the
    // screen is entered again.
    if (typing.holiday != 0 && previous_screen != Shown_screen())
        Settle_typed_period();
    screen_key_hook = Holiday_keys;
    refresh_hook = Holiday_focus_check;
    leave_hook = Holiday_leave;
    // A date's day and month share a row: the move after an entry takes the day, then the month.
    entry_moves_along_rows = 1;
}

namespace {
void Holidays_reset()
{
    typing = HOLIDAY_TYPING{};
    refusal_report[0] = '\0';
}
const RESET_REGISTRATION reset_entry{RESET_RANK_MEMBERS, "screens/hvac/holidays", Holidays_reset};
const INSTALL_REGISTRATION install_entry{INSTALL_RANK_SERVICES, "screens/hvac/holidays", Holiday_services_install};
}
