/*
 * Carries out the entries and screen set-up for the plant's schedules, the nodes linked to them
 * and the holiday list. The set-up functions choose the rows per page, build or count the list and
 * derive `total_pages`; the entry functions then act on the schedule held in `cur_dim[DK_GSP]`
 * and, in most cases, ask for a redraw. Node linking depends on that order: Init_GSP_node_list
 * fills `list_mmi_bp` and `list_count`, and Set_generic_sched_check later turns a pressed row into
 * a node through them. `list_dim1` is shared too, remembering between presses whether the "all
 * nodes" row last linked or unlinked.
 */
#include "screens/hvac/sched_actions.h"

#include <cstdio>

#include "Mmi/condfn.h"
#include "Mmi/fieldval.h"
#include "Mmi/msgline.h"
#include "Mmi/refresh.h"
#include "Mmi/screenrec.h"
#include "control/common/calendar.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/parmdef.h"
#include "db/devcategory.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/common/members.h"
#include "screens/common/paging.h"
#include "screens/hvac/holidays.h"
#include "screens/nav/switching.h"
#include "screens/points/bdptlists.h"

namespace {
constexpr int32_t SCHEDULES = DIM_SIZE_GSP;
constexpr int32_t NODES = DIM_SIZE_OCTL;
constexpr int32_t MINUTES_PER_DAY = 1440;
constexpr int32_t MINUTES_PER_HOUR = 60;
constexpr int32_t HHMM_HOURS = 100;
constexpr int32_t MESSAGE_SECONDS = 5;
constexpr int32_t LIST_MAX = 255;                 // entries list_mmi_bp holds after its count
constexpr int32_t DEVICE_SLOTS = 10;
// The screen whose entry forgets the "all nodes" choice: group 14, number 102.
constexpr int32_t DETAIL_GROUP = 14, DETAIL_NUMBER = 102;
constexpr char NIGHT_SETBACK_TAGS[] = "RK|SG|AH";   // case controllers, packs and HVAC units
constexpr char COMMAND_TAGS[] = "RK|SG";

int32_t Entered() { return field_value.mmi_fld_value.i; }

int32_t Schedule() { return cur_dim[DK_GSP]; }

// Rounds up, so a part-filled last page counts: 31 entries at 15 per page give 3 pages, and an
// empty list gives 0.
int32_t Pages(int32_t count, int32_t per_page) { return per_page > 0 ? (count + per_page - 1) / per_page : 0; }

// The link parameter of a node for a usage, 0 for none.
int32_t Link_for_usage(int32_t usage)
{
    switch (usage) {
    case 1: return octl_gsp_case_lites;
    case 2: return octl_gsp_nite_setbk;
    case 3: return octl_gsp_start_stop;
    case 4:
    case 5: return octl_gsp_defrost;
    default: return 0;
    }
}

// Minutes taken into the day, 0-1439 (relative slots give negative minutes).
int32_t Day_minutes(int32_t minutes)
{
    const int32_t m = minutes % MINUTES_PER_DAY;
    // The remainder keeps the sign of its dividend in C++, so -30 stays -30 and needs a day added
    // to become 1410 (23:30).
    return m < 0 ? m + MINUTES_PER_DAY : m;
}
}  // namespace

// Marks the first n holidays as configured and clears the rest, so the configured ones always form
// an unbroken run from 1. An entry of 0 clears them all; one outside 0 to HOLIDAYS changes
// nothing.
void Set_number_of_holidays()
{
    const int32_t n = Entered();
    if (n < 0 || n > HOLIDAYS)
        return;
    for (int32_t h = 1; h <= HOLIDAYS; ++h)
        Gl_putval(h <= n ? 1 : 0, syst_hol_config, h);
    Refresh_request(REFRESH_REDRAW);
}

// Spaces the schedule's on-times evenly between its first and last slot, which the user must have
// entered beforehand. A last time earlier than the first is refused with a message, so a span
// cannot cross midnight.
void GSP_calc_defrost()
{
    const int32_t g = Schedule();
    if (g < 1 || g > SCHEDULES)
        return;
    const int32_t n = pv::gsp_sched_num(g - 1);
    if (n < 1 || n > SCHEDULES)
        return;
    const int32_t first = Hhmm_signed_minutes(static_cast<int16_t>(pv::gsp_sched_ontime(g - 1, 0)));
    int32_t last = Hhmm_signed_minutes(static_cast<int16_t>(pv::gsp_sched_ontime(g - 1, n - 1)));
    if (last < first) {
        Show_message_phrase_centered(FPH_Enter_first_and_last_ETC);
        return;
    }
    // Equal times mean a full day, less one interval so that the last slot does not fall on the
    // first again. With n = 4 and both at 06:00, last becomes 360 + 1440 - 360 = 1440, the step is
    // 360, and the slots are 06:00, 12:00, 18:00 and 00:00.
    if (last == first)
        last = first + MINUTES_PER_DAY - MINUTES_PER_DAY / n;   // spread over the whole day
    if (n >= 2) {
        const int32_t step = (last - first) / (n - 1);
        for (int32_t i = 2; i <= n; ++i) {
            const int32_t m = Day_minutes(first + step * (i - 1));
            // Packs minutes back into hours times 100 plus minutes: 390 is stored as 630.
            Gl_putval(m / MINUTES_PER_HOUR * HHMM_HOURS + m % MINUTES_PER_HOUR, gsp_sched_ontime, g, i);
        }
    }
    Show_message_phrase_centered(FPH_Change_accepted);
    Set_message_timeout(MESSAGE_SECONDS);
    Refresh_request(REFRESH_REDRAW);
}

// Row 0 is the "all nodes" row; other rows toggle one node. A usage without a link parameter
// blanks the field's text and writes nothing.
void Set_generic_sched_check()
{
    const int32_t c = Schedule();
    if (c < 1 || c > SCHEDULES)
        return;
    const int32_t link = Link_for_usage(pv::gsp_usage(c - 1));
    if (link == 0) {
        std::snprintf(field_value.mmi_fld_text, sizeof field_value.mmi_fld_text, " ");
        return;
    }
    const int32_t count = pv::list_mmi_bp(0);
    const int32_t r = Row_ordinal();
    if (r != 0) {
        // Turns a row on the current page into a list entry: page index 2 with 12 rows per page
        // and row 3 gives entry 27.
        const int32_t e = Mmi_page_index() * flds_per_page + r;
        if (e < 1 || e > count || e > LIST_MAX)
            return;   // beyond the list: nothing
        const int32_t node = pv::list_mmi_bp(e);
        if (node < 1 || node > NODES)
            return;
        const int32_t now = Db_getval(link, DB_IDX_POINT, node);
        // A node linked to another schedule is moved to this one at the first press; a second
        // press stores 0 and unlinks it.
        Gl_putval(now == c ? 0 : c, link, DB_IDX_POINT, node);
        Refresh_request(REFRESH_REDRAW);
        return;
    }
    // The stored choice flips at each press: 0 links every listed node to this schedule, anything
    // else unlinks them, whatever each node's own link was.
    const int32_t all = pv::list_dim1() == 0 ? c : 0;
    Db_putval(all, list_dim1);
    const int32_t n = pv::list_count() < LIST_MAX ? pv::list_count() : LIST_MAX;
    for (int32_t e = 1; e <= n; ++e) {
        const int32_t node = pv::list_mmi_bp(e);
        if (node >= 1 && node <= NODES)
            Gl_putval(all, link, DB_IDX_POINT, node);
    }
    Refresh_request(REFRESH_REDRAW);
}

void Enable_disable_all_GSP()
{
    const int32_t n = pv::gsp_count();
    if (n == 0)
        return;
    // The row pressed is itself the value stored, for schedules 1 to n in one range write.
    Gl_putval(Row_ordinal(), gsp_confirmed, DB_IDX_RANGE, 1, n < SCHEDULES ? n : SCHEDULES);
    Close_dialog();
}

// The service dialog opens with its first field focused.
constexpr int32_t SERVICE_DIALOG_OFFSET = 0;

void Show_GSP_service_dialog() { Dialog_popup(SCN_99_0400, SERVICE_DIALOG_OFFSET); }

void Init_GSP_list()
{
    Set_per_page_to_15();
    total_pages = Pages(pv::gsp_count(), GSP_LIST_ROWS);
}

// Counts the holidays whose flag is exactly 1, so the pages cover just the configured ones.
void Init_holidays()
{
    Set_per_page_to_3();
    int32_t configured = 0;
    for (int32_t h = 0; h < HOLIDAYS; ++h)
        configured += pv::syst_hol_config(h) == 1 ? 1 : 0;
    total_pages = Pages(configured, HOLIDAY_ROWS);
    Holiday_dates_watch();
}

// Lists the nodes that can follow the selected schedule, chosen by its usage. Usage 2 takes the
// tag list as built, while 1, 3, 4 and 5 also drop nodes whose device is a pack.
void Init_GSP_node_list()
{
    Set_per_page_to_12();
    const int32_t g = Schedule();
    const int32_t usage = g >= 1 && g <= SCHEDULES ? pv::gsp_usage(g - 1) : 0;
    if (usage == 2) {
        Build_point_list_by_tag(BDPT_KIND_GN, NIGHT_SETBACK_TAGS, 0, false);
    } else if (usage >= 1 && usage <= 5) {
        Build_point_list_by_tag(BDPT_KIND_GN, COMMAND_TAGS, 0, false);
        const int32_t n = pv::list_mmi_bp(0);
        // Starts at 0 so that the count is copied with the entries; the filter then reads from
        // this copy while it rewrites `list_mmi_bp` from entry 1.
        for (int32_t e = 0; e <= n; ++e)
            pv::set::list_mmi_bp2(e, pv::list_mmi_bp(e));
        int32_t kept = 0;
        for (int32_t e = 1; e <= n; ++e) {
            const int32_t node = pv::list_mmi_bp2(e);
            const int32_t slot = node >= 1 && node <= NODES ? pv::octl_generic_file_idx(node - 1) : 0;
            // The slot is 1-based and is checked before it indexes the category table; a node
            // without a valid slot is dropped as well.
            if (slot < 1 || slot > DEVICE_SLOTS || (pv::octl_generic_category(slot - 1, 0) & DEV_CATEGORY1_PACK))
                continue;
            ++kept;
            pv::set::list_mmi_bp(kept, static_cast<uint8_t>(node));
            pv::set::list_type(kept, 0);
        }
        // Entry 0 holds the count, so it must be set to the kept number or the old tail would
        // still be listed.
        pv::set::list_mmi_bp(0, static_cast<uint8_t>(kept));
    } else {
        Build_point_list_by_tag(BDPT_KIND_GN, "", 0, false);
    }
    // The "all nodes" row loops up to `list_count`, so this must follow the filtering.
    Db_putval(pv::list_mmi_bp(0), list_count);
    total_pages = Pages(pv::list_count(), GSP_NODE_ROWS);
}

void Init_sched_detail()
{
    // The "all nodes" choice is forgotten when the screen is entered, not when it is drawn again:
    // the row's own put redraws the screen, and a choice forgotten then would link every node
    // each time the row is pressed and never unlink them.
    const bool detail = cur_screen_def.group == DETAIL_GROUP && cur_screen_def.number == DETAIL_NUMBER;
    if (detail && refresh_mode == REFRESH_ENTER)
        Db_putval(0, list_dim1);
    // Runs on redraws as well as on entry, so the list follows a change of the schedule's usage.
    Init_GSP_node_list();
}
