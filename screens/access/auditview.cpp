/*
 * Shows the audit trail as a page of entries, newest at the top, and moves that page. Its place is
 * held in two parameters: audt_view_bnum, the anchor entry, and audt_view_top, which tells whether
 * the anchor is the newest or the oldest entry of the page. An anchor of 0 stands for that end of
 * the whole trail. Scroll_audit_trail changes the two and asks for a redraw, Init_audit_trail
 * fills the rows from them, and Keypress_audit_trail works the screen's own controls, so keys and
 * controls share one path. Clear_profiler is separate and resets the profiler's figures.
 */
#include "screens/access/auditview.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "Mmi/audit.h"
#include "Mmi/fieldedit.h"
#include "Mmi/fieldval.h"
#include "Mmi/keycodes.h"
#include "Mmi/mmiid.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "db/changes/chg_audit.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/common/members.h"
#include "screens/common/unitreq.h"

namespace {

// Row ordinals of the controls of the audit screen.
constexpr int32_t ORD_NEWEST = 101;
constexpr int32_t ORD_PAGE_NEWER = 102;
constexpr int32_t ORD_NEWER = 103;
constexpr int32_t ORD_TYPED_NEWEST = 104;
constexpr int32_t ORD_TYPED_OLDEST = 105;
constexpr int32_t ORD_OLDER = 106;
constexpr int32_t ORD_PAGE_OLDER = 107;
constexpr int32_t ORD_OLDEST = 108;
// Locations of the controls the keys work.
constexpr uint8_t LOC_PAGE_NEWER = 21;
constexpr uint8_t LOC_NEWER = 22;
constexpr uint8_t LOC_OLDER = 27;
constexpr uint8_t LOC_PAGE_OLDER = 28;

constexpr int32_t LAST_ENTRY_START_ROW = 16;   // an entry may start at row 16 at the latest
constexpr int32_t AUDIT_REQUEST_TIMEOUT = 180;
constexpr int32_t PROF_DELAY_DEFAULT_MS = 1000;

// Values of audt_view_top: the end of the page at which the anchor entry stands.
constexpr uint8_t NEWER_END = 1, OLDER_END = 0;

bool Newer_end() { return pv::audt_view_top() != 0; }

// Leads from the oldest entry of a page to its newest; Page_backward goes the other way. Both pass
// 0 through, so a step beyond the trail's end can be tested once, after the last call.
int32_t Page_forward(int32_t e)
{
    if (e == 0)
        return 0;
    Audit_page_forward(&e);
    return e;
}

int32_t Page_backward(int32_t e)
{
    if (e == 0)
        return 0;
    Audit_page_backward(&e);
    return e;
}

// The two belong together: the same anchor means a different page when the end changes.
void Position(int32_t anchor, uint8_t top)
{
    Gl_putval(anchor, audt_view_bnum);
    Gl_putval(top, audt_view_top);
}

void Show_as_newest(int32_t r)
{
    Position(r == Audit_newest_entry() ? 0 : r, NEWER_END);
}

void Show_as_oldest(int32_t r)
{
    // The trip forward and back can end on another entry than r, so the test for the oldest entry
    // is made on the result.
    r = Page_backward(Page_forward(r));
    Position(r == Audit_oldest_entry() ? 0 : r, OLDER_END);
}

void Clear_rows(int32_t from)
{
    static const char empty[AUDIT_LINE_SIZE] = {};
    for (int32_t r = from; r < AUDIT_VIEW_ROWS; ++r)
        pv::set::list_view(r, empty);
}

}  // namespace

void Scroll_audit_trail()
{
    const int32_t o = Row_ordinal();
    switch (o) {
    case ORD_NEWEST: Position(0, NEWER_END); break;
    case ORD_OLDEST: Position(0, OLDER_END); break;
    // The anchor keeps its end of the page. With five entries to a page and 11 to 15 shown, e
    // becomes 16, the new page's oldest, and b 20, its newest; an older-end view stores 16, a
    // newer-end view 20. If b is the newest entry or there is none, the view goes to the trail's
    // newest end.
    case ORD_PAGE_NEWER: {
        int32_t e = Audit_current_entry();
        const bool older_end = !Newer_end();
        if (older_end)
            e = Page_forward(e);
        e = Audit_next_entry(e);
        const int32_t b = Page_forward(e);
        if (b == 0 || b == Audit_newest_entry())
            Position(0, NEWER_END);
        else
            Gl_putval(older_end ? e : b, audt_view_bnum);
        break;
    }
    case ORD_NEWER: {
        const int32_t e = Audit_next_entry(Audit_current_entry());
        // b is the newest entry of the page after the step, whichever end the anchor is at; it
        // decides whether the trail's end is reached.
        const int32_t b = Newer_end() ? e : Page_forward(e);
        if (b == 0 || b == Audit_newest_entry())
            Position(0, NEWER_END);
        else
            Gl_putval(e, audt_view_bnum);
        break;
    }
    case ORD_OLDER: {
        const int32_t e = Audit_prev_entry(Audit_current_entry());
        const int32_t b = Newer_end() ? Page_backward(e) : e;
        if (b == 0 || b == Audit_oldest_entry())
            Position(0, OLDER_END);
        else
            Gl_putval(e, audt_view_bnum);
        break;
    }
    // Mirror of the newer page: from 11 to 15, e becomes 10 and b 6, so a newer-end view stores 10
    // and an older-end view 6.
    case ORD_PAGE_OLDER: {
        int32_t e = Audit_current_entry();
        const bool newer_end = Newer_end();
        if (newer_end)
            e = Page_backward(e);
        e = Audit_prev_entry(e);
        const int32_t b = Page_backward(e);
        if (b == 0 || b == Audit_oldest_entry())
            Position(0, OLDER_END);
        else
            Gl_putval(newer_end ? e : b, audt_view_bnum);
        break;
    }
    case ORD_TYPED_NEWEST:
    case ORD_TYPED_OLDEST: {
        const int32_t r = Audit_find_number(static_cast<uint16_t>(edit_value.mmi_fld_value.i));
        // A typed number that is not found leaves the view as it is, without a redraw.
        if (r == 0)
            return;
        if (o == ORD_TYPED_NEWEST)
            Show_as_newest(r);
        else
            Show_as_oldest(r);
        break;
    }
    default: {
        // A log-in of the authorization screen: its first or last entry.
        if (!global_v_fld)
            return;
        // The field's get function has to run first, since the entry number is then read from
        // field_value.
        Call_get_fn(global_v_fld->get_id);
        int32_t r = Audit_find_number(static_cast<uint16_t>(field_value.mmi_fld_value.i));
        if (r == 0)
            r = Audit_oldest_entry();
        // A first entry goes to the bottom of the page, so that what followed it is seen above; a
        // last entry goes to the top. A number no longer found was replaced by the oldest entry.
        if (global_v_fld->pnum == audu_first_anum || r == Audit_oldest_entry())
            Show_as_oldest(r);
        else
            Show_as_newest(r);
        break;
    }
    }
    Refresh_request(REFRESH_REDRAW);
}

void Init_audit_trail()
{
    if (unit_type == UNIT_TYPE_FRONT_END && pv::audt_is_here() == 0) {
        // The request goes out only when the screen has changed, so a redraw of the same screen
        // does not repeat it.
        if (Shown_screen() != previous_screen) {
            Clear_rows(0);
            const uint16_t pnums[] = {audt_blocks, audt_is_here};
            Unit_param_request(pnums, sizeof pnums, this_81_addr, AUDIT_REQUEST_TIMEOUT);
        }
        return;
    }
    int32_t e = Audit_current_entry();
    int32_t stop = 0;
    const bool older_end = !Newer_end();
    if (older_end) {
        // Rows are filled from newest to oldest, so an older-end view starts a page ahead and
        // stops at its anchor. For a newer-end view stop stays 0, which e never equals inside the
        // loop.
        stop = e;
        e = Page_forward(e);
    }
    int32_t row = 0;
    while (e != 0) {
        const int32_t n = Format_event_list_line(e, row);
        if (n == 0)
            break;
        row += n;
        // An entry may take several rows: with three each, the sixth starts at row 15, row becomes
        // 18 and the loop ends.
        if (row > LAST_ENTRY_START_ROW || e == stop)
            break;
        e = Audit_prev_entry(e);
    }
    // Rows below the last line are blanked, or text of the former page would stay there.
    Clear_rows(row);
    if (older_end) {
        for (int32_t i = cur_screen_def.field_count - 1; i >= 0; --i) {
            if (screen_fields[i].ordinal == ORD_NEWER) {
                Focus_set_location(static_cast<uint8_t>(i));
                break;
            }
        }
    }
}

uint8_t Keypress_audit_trail(int32_t key)
{
    uint8_t location = 0;
    switch (key) {
    case KEY_PREVIOUS: location = LOC_NEWER; break;
    case KEY_NEXT: location = LOC_OLDER; break;
    case KEY_PGUP: location = LOC_PAGE_NEWER; break;
    case KEY_PGDN: location = LOC_PAGE_OLDER; break;
    default: return 0;
    }
    // Only the audit screen's own controls are worked.
    if (location >= cur_screen_def.field_count || screen_fields[location].put_id != PUF_Scroll_audit_trail)
        return 0;
    // Field_goto_location takes no argument, so goto_location must be set before it and the field
    // reached before it is activated.
    goto_location = location;
    Field_goto_location();
    Field_activate(1);
    Refresh_request(REFRESH_ALL_VALUES);
    return 1;
}

void Clear_profiler()
{
    for (int32_t pnum : {prof_current_samples, prof_average_samples, prof_maximum_samples})
        Gl_putval(0, pnum, DB_IDX_ALL);
    Gl_putval(0, prof_delta_distribution, DB_IDX_ALL, DB_IDX_ALL);
    for (int32_t pnum : {prof_current_abs_delays, prof_average_abs_delays, prof_maximum_abs_delays})
        Gl_putval(0, pnum, DB_IDX_ALL);
    Gl_putval(0, prof_number_readings);
    Gl_putval(0, prof_slip, DB_IDX_ALL);
    Gl_putval(0, prof_slip_distribution, DB_IDX_ALL);
    Gl_putval(0, prof_num_slip_readings);
    Gl_putval(0, prof_reset_stats);
    // The delay is the one value here that goes back to a default other than 0.
    Gl_putval(PROF_DELAY_DEFAULT_MS, prof_delay_ms);
    Gl_putval(0, prof_focused_priority);
}
