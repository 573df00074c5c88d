/*
 * Builds the point lists of the board-point screens when they are initialised: the points of one
 * kind, picked by owner tag, by configured item or as the whole kind, go into list_mmi_bp with
 * their count in element 0. Rows per page are set first, because the next-page test and the cursor
 * restore both divide the list by flds_per_page. Some lists then get a second pass that writes row
 * owners into evaporator_list or panel numbers into list_arg1. Between two builds the focused
 * point is carried in list_bpindex: a leave hook records it, and Keep_list_focus uses it up.
 */
#include "screens/points/bdptlists.h"

#include <algorithm>

#include <cstring>

#include "Mmi/condfn.h"
#include "Mmi/fieldedit.h"
#include "Mmi/fieldval.h"
#include "Mmi/mmitables.h"
#include "Mmi/msgbox.h"
#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "Mmi/screenrec.h"
#include "Mmi/scrstack.h"
#include "Mmi/setfuncs.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/duplist.h"
#include "screens/common/members.h"
#include "screens/common/pointlist.h"
#include "screens/common/worklists.h"

uint8_t yoko_msg = 0;

namespace {

constexpr int32_t LIST_MAX = BDPT_LIST_SIZE;                 // rows of a point list
constexpr int32_t LIST_BYTES = LIST_MAX + 1;                 // with its count

// Owner groups in the evaporator table's rows: a suction group, the condenser of a rack, an
// HVAC unit.
constexpr int32_t OWNER_CONDENSER_BASE = 45;
constexpr int32_t OWNER_HVAC_BASE = 50;
constexpr int32_t SUCTION_GROUPS = DIM_SIZE_SG, COMPRESSORS = DIM_SIZE_CP, RACKS = DIM_SIZE_RK, HVAC_UNITS = DIM_SIZE_AH, LIGHT_PANELS = DIM_SIZE_LP;
constexpr int32_t PANEL_NONE = 6;                             // a CH point no panel holds

// Screens whose presence on the stack turns the refrigeration lists to the exhaust fans.
constexpr MMI_ID SCREEN_EXHAUST_FAN_MENU = 6869;
constexpr MMI_ID SCREEN_COND_SERVICE_3 = 6868;
// The case-lights override lists its own on and off inputs, at most two rows.
constexpr int32_t CASE_LIGHTS_ROWS = 2;

// Miscellaneous-point screens (group 11) by number.
constexpr int32_t GROUP_MISC = 11;
constexpr int32_t ROWS_MISC = 8, ROWS_MISC_STATUS = 10, ROWS_INVALID = 14, ROWS_DUPLICATES = 12;

int32_t List_count() { return pv::list_mmi_bp(0); }

// A count above LIST_MAX is cut and the rows beyond it are dropped; bdpt_list_len follows the
// stored count, while bdpt_list itself is not touched.
void Store_list(const uint8_t* list)
{
    const int32_t n = list[0] > LIST_MAX ? LIST_MAX : list[0];
    pv::set::list_mmi_bp(0, static_cast<uint8_t>(n));
    for (int32_t i = 1; i <= n; ++i)
        pv::set::list_mmi_bp(i, list[i]);
    bdpt_list_len = static_cast<uint8_t>(n);
}

// The focused field when it is a list row (row 1 to flds_per_page with a condition), else null.
const SCREEN_FIELD* Focused_list_row()
{
    if (current_location >= cur_screen_def.field_count || current_location >= SCREEN_FIELDS_MAX)
        return nullptr;
    const SCREEN_FIELD& f = screen_fields[current_location];
    // Ordinals start at 1, so with flds_per_page 0 no field passes and the list has no focused
    // row.
    if (f.ordinal < 1 || f.ordinal > flds_per_page || f.cond_id == 0)
        return nullptr;
    return &f;
}

int32_t Focus_page() { return page_num - page_offset; }

// The leave hook of the list screens: the focused row's point is remembered for its page.
void Record_page_focus()
{
    const SCREEN_FIELD* f = Focused_list_row();
    const int32_t p = Focus_page();
    if (!f || p < 1 || p > LIST_FOCUS_PAGES)
        return;
    // The point number is kept rather than the position, since a rebuilt list can move it. Page 2
    // with 8 rows and ordinal 3 is position 11; a focused row past the end of the list records
    // nothing.
    const int32_t position = (p - 1) * flds_per_page + f->ordinal;
    if (position > List_count())
        return;
    pv::set::list_bpindex(p, pv::list_mmi_bp(position));
}

// Page offset moves of the list screens that page themselves: back pops pages off the stack,
// forward pushes this page as the next one does.
bool Move_pages(int32_t offset)
{
    if (offset < 0) {
        const int32_t n = -offset;
        // The page to return to must be the same screen; otherwise popping would land on another
        // screen, so nothing is changed and the caller leaves the cursor alone.
        if (scr_depth < n || screen_stack[scr_depth - n].screen != current_screen_moi)
            return false;
        scr_depth -= n;
        page_num -= n;
        return true;
    }
    // Going forward needs a screen whose own definition names itself as the next page. The
    // definition is asked, not cur_screen_def, because List_page_check may already have zeroed
    // next_page there.
    const SCREEN_DEF* own = Shown_screen();
    if (!own || own->next_page != current_screen_moi)
        return false;
    // The hook is taken out during the pushes so that Record_page_focus cannot run while page_num
    // is moving; it is put back however many pages were pushed.
    const MMI_HOOK hook = leave_hook;
    leave_hook = nullptr;
    for (int32_t i = 0; i < offset && scr_depth < SCREEN_STACK_SIZE; ++i) {
        Screen_push(PUSH_PAGE);
        ++page_num;
    }
    leave_hook = hook;
    return true;
}

bool Exhaust_fans() { return Screen_on_stack(SCREEN_EXHAUST_FAN_MENU) || Screen_on_stack(SCREEN_COND_SERVICE_3); }

// The refrigeration lists: the exhaust-fan points from the exhaust-fan screens, else the rack's;
// the page indicator counts their pages (an empty list is one empty page).
void Refrigeration_list(BDPT_KIND kind, const char* rack_pattern)
{
    constexpr int32_t ROWS = 8;
    flds_per_page = ROWS;
    if (Exhaust_fans())
        Build_point_list_by_tag(kind, "EF", 0, true);
    else
        Build_point_list_by_tag(kind, rack_pattern, cur_dim[DK_RK], true);
    const int32_t n = List_count();
    // 17 points in 8 rows give 17 / 8 = 2 and one more for the rest, 3 pages; 16 give 2, none
    // gives 1.
    total_pages = std::max(1, n / ROWS + (n % ROWS ? 1 : 0));
}

void Tag_list(int32_t rows, BDPT_KIND kind, const char* pattern, int32_t arg = 0)
{
    flds_per_page = rows;
    Build_point_list_by_tag(kind, pattern, arg, true);
    // The page indicator's count: at least the page shown (a list without rows per page pages
    // nothing).
    if (rows > 0) {
        const int32_t n = List_count();
        total_pages = std::max(1, n / rows + (n % rows ? 1 : 0));
    }
}

// Every point of the kind, and the list's kind in list_nodetype element 1.
void Whole_kind_list(BDPT_KIND kind)
{
    Tag_list(12, kind, "");
    // Gl_putval counts elements from 1 and the pv accessors from 0, so index 2 here is the element
    // that Node_list writes as 1.
    Gl_putval(Bdpt_kind_number(kind), list_nodetype, 2);
}

// The node lists: every point of the kind, no paging checks.
void Node_list(BDPT_KIND kind)
{
    flds_per_page = 12;
    uint8_t list[LIST_BYTES] = {};
    Bdpt_list_by_name(list, sizeof list, kind, nullptr, "");
    Store_list(list);
    pv::set::list_nodetype(1, kind);
}

// A negative compressor changes the group only, which is how condenser and HVAC owners are
// entered.
void Set_owner(int32_t row, int32_t group, int32_t compressor)
{
    if (row < 0 || row >= EVAP_ENTRIES_MAX + 2)
        return;
    evaporator_list[row].sg = static_cast<uint8_t>(group);
    if (compressor >= 0)
        evaporator_list[row].ca = static_cast<uint8_t>(compressor);
}

// Owners by compressor: the suction group and compressor whose element holds the row's point.
void Compressor_owners(int32_t pnum)
{
    // list_mmi_bp must be filled before this runs. The search goes on after a match, so a point
    // held by two elements ends with the highest suction group and then the highest compressor.
    const int32_t n = List_count();
    for (int32_t row = 1; row <= n; ++row) {
        const int32_t point = pv::list_mmi_bp(row);
        for (int32_t g = 1; g <= SUCTION_GROUPS; ++g)
            for (int32_t c = 1; c <= COMPRESSORS; ++c)
                if (Db_getval(pnum, g, c) == point)
                    Set_owner(row, g, c);
    }
}

void Gas_detector_note_box()
{
    Messagebox_show(MSGBOX_UNTIL_CLOSED, Messagebox_digit_key, Phrase_text(MPH_Yokogawa_notes), "");
}

// The miscellaneous items of one kind: the configured items, or the one item the selection picks.
void Misc_items(int32_t items_pnum, int32_t count_pnum, int32_t select_kind, bool detail)
{
    int32_t first = 0, n = 0;
    if (detail) {
        // A selection of 5 gives first 4 and one row, which reads item first + 1 = 5; a selection
        // outside the dimension gives an empty list.
        first = cur_dim[select_kind] - 1;
        n = first >= 0 && first < dim_kind[select_kind].count ? 1 : 0;
    } else {
        n = Db_getval(count_pnum);
        if (n > dim_kind[select_kind].count)
            n = dim_kind[select_kind].count;
    }
    if (n > LIST_MAX)
        n = LIST_MAX;
    pv::set::list_arg1(0, static_cast<uint8_t>(n));
    pv::set::list_mmi_bp(0, static_cast<uint8_t>(n));
    bdpt_list_len = static_cast<uint8_t>(n);
    Gl_putval(n, list_count);
    for (int32_t i = n; i >= 1; --i) {
        // list_mmi_bp takes the points from element 1 and list_bpindex the same points from
        // element 0, while list_arg1 keeps the item number behind each row.
        const int32_t point = Db_getval(items_pnum, first + i);
        pv::set::list_mmi_bp(i, static_cast<uint8_t>(point));
        pv::set::list_bpindex(i - 1, static_cast<uint8_t>(point));
        pv::set::list_arg1(i, static_cast<uint8_t>(first + i));
    }
    List_page_check(n);
}

}  // namespace

void List_page_check(int32_t count)
{
    // With 12 rows, page 2 covers 24 positions: a list of 24 loses its next page, one of 25 keeps
    // it. Only the working copy changes; the screen's own definition still has the id, and
    // Keep_list_focus takes it from there.
    if ((page_num - page_offset) * flds_per_page >= count)
        cur_screen_def.next_page = 0;
}

void Build_point_list_by_tag(BDPT_KIND kind, const char* pattern, int32_t arg, bool page_check)
{
    uint8_t list[LIST_BYTES] = {};
    Bdpt_list_by_name(list, sizeof list, kind, pattern, arg);
    Store_list(list);
    if (page_check)
        List_page_check(List_count());
    Keep_list_focus();
}

void Keep_list_focus()
{
    // Installed before the early returns, so the next departure is recorded even when there is
    // nothing to restore now.
    leave_hook = Record_page_focus;
    const int32_t p = Focus_page();
    if (p < 1 || p > LIST_FOCUS_PAGES)
        return;
    const int32_t s = pv::list_bpindex(p);
    // The remembered point is used once: clearing it here keeps an old point from steering a later
    // visit to the page.
    pv::set::list_bpindex(p, 0);
    const int32_t count = List_count();
    const SCREEN_FIELD* f = Focused_list_row();
    // A fresh entry keeps the screen's start position; an empty list or a focus off the list
    // leaves nothing to restore, and flds_per_page must not be 0 as a divisor below.
    if (s == 0 || refresh_mode == REFRESH_ENTER || count == 0 || !f || flds_per_page <= 0)
        return;
    const int32_t fpp = flds_per_page;
    const int32_t shown = (p - 1) * fpp + f->ordinal;
    if (shown <= count && pv::list_mmi_bp(shown) == s)
        return;
    // If the point has left the list the cursor goes to row 1 of page 1; from page 3 that is an
    // offset of -2.
    int32_t offset = 1 - p, row = 1;
    for (int32_t i = 1; i <= count; ++i)
        if (pv::list_mmi_bp(i) == s) {
            // Position 19 with 8 rows, seen from page 1: 18 / 8 + 1 - 1 = 2 pages on, and 18 % 8 +
            // 1 = row 3.
            offset = (i - 1) / fpp + 1 - p;
            row = (i - 1) % fpp + 1;
            break;
        }
    // A copy, because f points into screen_fields and the traits of the focused field are still
    // needed after the edit has ended and the page has moved.
    const SCREEN_FIELD old = *f;
    const bool editing = edit_mode != EDIT_NONE;
    if (editing)
        Field_edit_end();
    if (offset != 0 && !Move_pages(offset))
        return;
    const SCREEN_DEF* own = Shown_screen();
    // The page test made during the build was for the page shown before the move, so next_page is
    // set anew from the screen's own definition.
    cur_screen_def.next_page = own && page_num * fpp < count ? own->next_page : 0;
    for (int32_t i = 0; i < cur_screen_def.field_count && i < SCREEN_FIELDS_MAX; ++i) {
        const SCREEN_FIELD& g = screen_fields[i];
        // The target is the wanted row's field in the same column, with the same parameter and
        // condition. If none fits, the screen's start field takes the cursor.
        if (g.col == old.col && g.pnum == old.pnum && g.bnum == old.bnum && g.cond_id == old.cond_id && g.ordinal == row) {
            Focus_set_location(static_cast<uint8_t>(i));
            if (editing)
                edit_location = static_cast<uint8_t>(i);
            return;
        }
    }
    Focus_set_location(cur_screen_def.start);
}

void Build_owned_module_list()
{
    Build_point_list_by_tag(BDPT_KIND_CM, "RK00|RK%02d", cur_dim[DK_RK], true);
    Compressor_owners(rfcp_bitz);
}

void Init_refr_bdpt_OI() { Refrigeration_list(BDPT_KIND_OI, "RK00|RK%02d"); }
void Init_refr_bdpt_RO() { Refrigeration_list(BDPT_KIND_RO, "RK00|RK%02d|AB"); }
void Init_refr_bdpt_SI() { Refrigeration_list(BDPT_KIND_SI, "RK00|RK%02d"); }
void Init_refr_bdpt_VO() { Refrigeration_list(BDPT_KIND_VO, "RK00|RK%02d"); }
// The inputs of the case-lights override switch: its on input, then its off input, those that are
// assigned.  (The unit-level inputs carry no owner tag, so a tag pattern would find neither.)
void Init_refr_bdpt_OI_case_lights()
{
    flds_per_page = CASE_LIGHTS_ROWS;
    uint8_t list[CASE_LIGHTS_ROWS + 1] = {};
    for (const int32_t pnum : {refr_case_lights_on, refr_case_lights_off}) {
        const int32_t point = Db_getval(pnum);
        // Unassigned inputs take no row: with only the off input assigned it stands in row 1.
        if (point != 0)
            list[++list[0]] = static_cast<uint8_t>(point);
    }
    Store_list(list);
    total_pages = 1;
}

void Init_refr_bdpt_CM_12()
{
    flds_per_page = 12;
    Build_owned_module_list();
}

void Init_refr_bdpt_CM_16()
{
    flds_per_page = 16;
    Build_owned_module_list();
}

void Init_refr_bdpt_RX_12()
{
    Tag_list(12, BDPT_KIND_RX, "RK00|RK%02d", cur_dim[DK_RK]);
    Compressor_owners(rfcp_rxt_comp);
    const int32_t n = List_count();
    // Condenser owners go in after the compressor ones and win over them in sg: rack 3 is entered
    // as 45 + 3 = 48, and ca keeps what it had.
    for (int32_t row = 1; row <= n; ++row)
        for (int32_t r = 1; r <= RACKS; ++r)
            if (Db_getval(rfcd_rxt_cond, r) == pv::list_mmi_bp(row))
                Set_owner(row, OWNER_CONDENSER_BASE + r, -1);
}

void Init_hvac_bdpt_RX_12()
{
    Tag_list(12, BDPT_KIND_RX, "AH00|AH%02d", cur_dim[DK_AH]);
    const int32_t n = List_count();
    for (int32_t row = 1; row <= n; ++row)
        for (int32_t u = 1; u <= HVAC_UNITS; ++u)
            if (Db_getval(hvfn_inv_rxt, u) == pv::list_mmi_bp(row))
                Set_owner(row, OWNER_HVAC_BASE + u, -1);
}

void Init_hvac_bdpt_OI() { Tag_list(8, BDPT_KIND_OI, "AH00|AH%02d", cur_dim[DK_AH]); }
void Init_hvac_bdpt_RO() { Tag_list(8, BDPT_KIND_RO, "AH00|AH%02d|AB", cur_dim[DK_AH]); }
void Init_hvac_bdpt_SI() { Tag_list(8, BDPT_KIND_SI, "AH00|AH%02d", cur_dim[DK_AH]); }
void Init_hvac_bdpt_VO() { Tag_list(8, BDPT_KIND_VO, "AH00|AH%02d", cur_dim[DK_AH]); }
void Init_dem_bdpt_OI() { Tag_list(0, BDPT_KIND_OI, "EM"); }
void Init_emon_bdpt_SI() { Tag_list(0, BDPT_KIND_SI, "EM00|EM%02d", cur_dim[DK_EM]); }
void Init_lite_bdpt_OI() { Tag_list(8, BDPT_KIND_OI, "LZ"); }
void Init_lite_bdpt_RO() { Tag_list(8, BDPT_KIND_RO, "LZ|AB"); }
void Init_lite_bdpt_VO() { Tag_list(8, BDPT_KIND_VO, "LZ"); }
void Init_ovr_bdpt_OI() { Tag_list(16, BDPT_KIND_OI, "OV"); }
void Init_leak_bdpt_OI() { Tag_list(8, BDPT_KIND_OI, "LK"); }
void Init_leak_bdpt_RO() { Tag_list(8, BDPT_KIND_RO, "LK"); }

void Init_lite_bdpt_SI()
{
    flds_per_page = 8;
    uint8_t zones[LIST_BYTES] = {}, photocells[LIST_BYTES] = {};
    Bdpt_list_by_name(zones, sizeof zones, BDPT_KIND_SI, nullptr, "LZ");
    Bdpt_list_by_name(photocells, sizeof photocells, BDPT_KIND_SI, nullptr, "SF");
    int32_t n = zones[0];
    // Photocells are appended behind the zones, not sorted in among them, and those past LIST_MAX
    // are left out.
    for (int32_t i = 1; i <= photocells[0] && n < LIST_MAX; ++i)
        zones[++n] = photocells[i];
    zones[0] = static_cast<uint8_t>(n);
    Store_list(zones);
    List_page_check(n);
    Keep_list_focus();
}

void Init_leak_bdpt_SI()
{
    Tag_list(8, BDPT_KIND_SI, "LK");
    // The note comes up on the first page only, once until yoko_msg is cleared; one detector with
    // a non-zero glob_leak_yoko_zone is enough.
    if (!Condition(VIF_First_page) || yoko_msg)
        return;
    int32_t detectors = Db_getval(glob_leak_number_of_detectors);
    if (detectors > dim_kind[DK_LEAK].count)
        detectors = dim_kind[DK_LEAK].count;
    for (int32_t d = 1; d <= detectors; ++d)
        if (Db_getval(glob_leak_yoko_zone, d) != 0) {
            yoko_msg = 1;
            Gas_detector_note_box();
            return;
        }
}

void Init_bdpt_OI() { Whole_kind_list(BDPT_KIND_OI); }
void Init_bdpt_RO() { Whole_kind_list(BDPT_KIND_RO); }
void Init_bdpt_SI() { Whole_kind_list(BDPT_KIND_SI); }
void Init_bdpt_VO() { Whole_kind_list(BDPT_KIND_VO); }
void Init_bdpt_59() { Node_list(BDPT_KIND_59X); }
void Init_bdpt_RTC() { Node_list(BDPT_KIND_RT); }
void Init_bdpt_EM() { Node_list(BDPT_KIND_EM); }
void Init_bdpt_CM() { Node_list(BDPT_KIND_CM); }
void Init_bdpt_RX() { Node_list(BDPT_KIND_RX); }
void Init_bdpt_DM() { Node_list(BDPT_KIND_DM); }
void Init_bdpt_DC() { Node_list(BDPT_KIND_DC); }
void Init_bdpt_CT() { Node_list(BDPT_KIND_CT); }
void Init_bdpt_CR() { Node_list(BDPT_KIND_CR); }
void Init_bdpt_GN() { Node_list(BDPT_KIND_GN); }

void Init_bdpt_LP()
{
    flds_per_page = current_screen_moi == SCN_08_0112 ? 12 : 10;
    uint8_t list[LIST_BYTES] = {}, channels[LIST_BYTES] = {};
    Bdpt_list_by_name(list, sizeof list, BDPT_KIND_LP, nullptr, "");
    Bdpt_list_by_name(channels, sizeof channels, BDPT_KIND_CH, nullptr, "");
    const int32_t panels = list[0];
    int32_t n = panels;
    for (int32_t i = 1; i <= channels[0] && n < LIST_MAX; ++i)
        list[++n] = channels[i];
    list[0] = static_cast<uint8_t>(n);
    Store_list(list);
    for (int32_t row = 1; row <= n; ++row) {
        if (row <= panels) {
            pv::set::list_nodetype(row, BDPT_KIND_LP);
            pv::set::list_arg1(row, static_cast<uint8_t>(row));
            continue;
        }
        // A channel row carries the number of the panel whose lite_ch_addr holds it, or
        // PANEL_NONE. Put_octl_addr_via_list_mmi_bp reads it back from list_arg1 to find the panel
        // to change. cur_dim[DK_CH] is left at the last panel found.
        int32_t panel = PANEL_NONE;
        for (int32_t ch = 1; ch <= LIGHT_PANELS; ++ch)
            if (Db_getval(lite_ch_addr, ch) == list[row]) {
                panel = ch;
                cur_dim[DK_CH] = ch;
                break;
            }
        pv::set::list_nodetype(row, BDPT_KIND_CH);
        pv::set::list_arg1(row, static_cast<uint8_t>(panel));
    }
}

void Init_misc_points()
{
    // The shown screen's working copy says which one it is.
    if (cur_screen_def.group != GROUP_MISC)
        return;
    // The default for the cases below; those that need other rows set them before Misc_items,
    // whose page test uses them.
    flds_per_page = ROWS_MISC;
    switch (cur_screen_def.number) {
    case 102: Misc_items(mis_ro, mis_ro_count, DK_MISRO, false); break;
    case 103: Misc_items(mis_si, mis_si_count, DK_MISSI, false); break;
    case 104: Misc_items(mis_oi, mis_oi_count, DK_MISOI, false); break;
    case 105: Misc_items(mis_vo, mis_vo_count, DK_MISVO, false); break;
    case 107: flds_per_page = 0; Misc_items(mis_ro, mis_ro_count, DK_MISRO, true); break;
    case 108: flds_per_page = 0; Misc_items(mis_vo, mis_vo_count, DK_MISVO, true); break;
    case 202:
    case 311: flds_per_page = ROWS_MISC_STATUS; Misc_items(mis_ro, mis_ro_count, DK_MISRO, false); break;
    case 203:
    case 313: flds_per_page = ROWS_MISC_STATUS; Misc_items(mis_si, mis_si_count, DK_MISSI, false); break;
    case 204:
    case 312: flds_per_page = ROWS_MISC_STATUS; Misc_items(mis_oi, mis_oi_count, DK_MISOI, false); break;
    case 205: flds_per_page = ROWS_MISC_STATUS; Misc_items(mis_vo, mis_vo_count, DK_MISVO, false); break;
    case 210: Build_point_list_by_tag(BDPT_KIND_RO, "MS|AB", 0, true); break;
    case 211: Build_point_list_by_tag(BDPT_KIND_SI, "MS", 0, true); break;
    case 212: Build_point_list_by_tag(BDPT_KIND_OI, "MS", 0, true); break;
    case 213: Build_point_list_by_tag(BDPT_KIND_VO, "MS", 0, true); break;
    default: break;
    }
}

void Init_invalid_points()
{
    flds_per_page = ROWS_INVALID;
    // The screen's rows come from two lists, so their counts are added. list_count and the page
    // test take the full sum, bdpt_list_len at most LIST_MAX.
    const int32_t n = pv::list_mmi_bp(0) + pv::list_bpindex(0);
    bdpt_list_len = static_cast<uint8_t>(n > LIST_MAX ? LIST_MAX : n);
    Gl_putval(n, list_count);
    List_page_check(n);
}

void Init_IO_Duplicates()
{
    // The init table starts at MMI_INIT_FIRST, so that is subtracted from the id to get the
    // element.
    mmi_fn.init[ENF_Init_overview - MMI_INIT_FIRST]();
    int32_t n = 0;
    Find_duplicate_node_addrs(dup_node_list, &n);
    numDupes = static_cast<uint8_t>(n);
    flds_per_page = ROWS_DUPLICATES;
    if ((page_num - page_offset) * ROWS_DUPLICATES >= n - 1)
        cur_screen_def.next_page = 0;
}

void Bdptlists_reset() { yoko_msg = 0; }

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_MEMBERS, "screens/points/bdptlists", Bdptlists_reset};
}
