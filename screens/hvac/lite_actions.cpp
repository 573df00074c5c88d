/*
 * Carries out the operator's entries on the lighting screens and prepares those screens before
 * they are shown. The put members take the entry from field_value and the place from cur_dim, the
 * page and the row, check the range and write to the database. The init members set the paging,
 * fill the shared screen list and set next_page to 0 where a list ends. Some puts find their zone
 * or panel through that list, so it must be built before a row is chosen. Case-light commands go
 * through Case_light_command, which stores the manual setting and then addresses the node.
 */
#include "screens/hvac/lite_actions.h"

#include <algorithm>

#include "db_gen/plant_sizes.h"
#include "Mmi/fieldval.h"
#include "Mmi/mmiid.h"
#include "Mmi/msgbox.h"
#include "Mmi/msgline.h"
#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "Mmi/screenrec.h"
#include "Mmi/setfuncs.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "alarm/alarmcfg.h"
#include "db/dbpoint.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/gnmsg.h"
#include "screens/common/evaplist.h"
#include "screens/common/members.h"
#include "screens/common/paging.h"
#include "screens/common/valentry.h"
#include "screens/nodes/gn_service.h"
#include "screens/nodes/node_cmd.h"
#include "format/line_formats.h"

namespace {
constexpr int32_t ZONES = DIM_SIZE_LZ;
constexpr int32_t RELAYS = 6;
constexpr int32_t PANELS = DIM_SIZE_LP;
constexpr int32_t CIRCUITS = 42;
constexpr int32_t ZONES_PER_PAGE = 10;
constexpr int32_t ZONE_LIST_PER_PAGE = 16;
constexpr int32_t SCHEDULES_PER_PAGE = 2;
constexpr int32_t RF59_MAX_SCHEDULES = 11;
constexpr int32_t SCHED_RELATIVE = 11;
constexpr int32_t RELATIVE_TIME_WIDTH = 6;

// Zone statuses and the entries of the Auto/Manual list.
constexpr int32_t STATUS_ON = 0, STATUS_OFF = 1, STATUS_MANUAL_ON = 2, STATUS_MANUAL_OFF = 3, STATUS_TIMED_ON = 9;
// List entries are not status codes: entry 1 becomes status 2, entry 2 becomes 3 and entry 3
// becomes 9, so Put_zone_auto_man has to translate them before storing.
constexpr int32_t CMD_AUTO = 0, CMD_MANUAL_ON = 1, CMD_MANUAL_OFF = 2, CMD_TIMED_ON = 3;

// Row kinds of the zone output list.
constexpr int32_t ROW_TITLE = 0xFF, ROW_DIMMER = 3, ROW_RELAY = 1, ROW_DERU = 7, ROW_CUTLER = 14;
// The communication state of a point's module or node that the list shows as online.
constexpr int32_t STATE_ONLINE = 1;

// Breaker pages of a light panel: 42 circuits, 14 a page.
constexpr int32_t BREAKERS_PER_PAGE = 14;
constexpr int32_t BREAKER_PAGES = 3;
static_assert(BREAKERS_PER_PAGE * BREAKER_PAGES == CIRCUITS);

// Case-controller light schedules: after the last page the circuit's alarm configuration follows.
constexpr int32_t ALARM_CFG_SCREEN_KEY = 1 * 10000 + 1050;
// A DERU case controller with this many light schedules or fewer has no second schedule page.
constexpr int32_t DERU_SCHEDULES_ON_FIRST_PAGE = 2;

// Case-light commands: the field's row and the manual setting each stores.
constexpr int32_t LIGHT_ROW_ON = 1, LIGHT_ROW_OFF = 2, LIGHT_ROW_AUTO = 3;
// The stored settings differ from the rows that choose them: row 3 stores 0, while rows 1 and 2
// store their own number.
constexpr int32_t LIGHT_CTRL_AUTO = 0, LIGHT_CTRL_ON = 1, LIGHT_CTRL_OFF = 2;
constexpr int32_t GN_NODES = DIM_SIZE_OCTL;
constexpr int32_t CONFIRM_KEY = '1', CANCEL_KEY = '2';
constexpr int32_t BOX_MESSAGE_SECONDS = 3;

int32_t Entered() { return field_value.mmi_fld_value.i; }
int32_t Zone() { return cur_dim[DK_LZ]; }
bool Zone_ok(int32_t z) { return z >= 1 && z <= ZONES; }
// The entry counts from 1 across pages: row 3 of page 2 with 14 fields a page is entry 17.
int32_t Page_entry() { return (page_num - 1) * flds_per_page + Row_ordinal(); }

void Next_page(MMI_ID screen) { cur_screen_def.next_page = screen; }

// Appends rows straight into the shared list parameters, so building a new list overwrites the
// previous one. The row count lives just in this object until the caller stores it in list_count.
struct ZONE_LIST {
    int32_t rows = 0;
    bool Add(int32_t kind, int32_t zone, int32_t a2, int32_t a3, int32_t level)
    {
        if (rows >= LITE_ZONE_LIST_ROWS)
            return false;   // the list is full: the rest is not shown
        pv::set::list_nodetype(rows, Bdpt_kind_from_number(kind));
        pv::set::list_arg1(rows, static_cast<uint8_t>(zone));
        pv::set::list_arg2(rows, static_cast<uint8_t>(a2));
        pv::set::list_arg3(rows, static_cast<uint8_t>(a3));
        pv::set::list_level(rows, static_cast<uint8_t>(level));
        ++rows;
        return true;
    }
};

// 1 when the module or node of point `point` of kind `kind` communicates, else 0.
int32_t Online(BDPT_KIND kind, int32_t point)
{
    char text[32];
    return Format_point_online_status(text, sizeof text, kind, point) == STATE_ONLINE ? 1 : 0;
}

// Adds a row for each circuit of these panels that belongs to zone z. The kind selects the address
// parameter, and the result is false once the list is full, which tells the caller to stop.
bool Panel_rows(ZONE_LIST* list, int32_t z, int32_t count_pnum, int32_t code_pnum, int32_t kind)
{
    const int32_t panels = std::min<int32_t>(Db_getval(count_pnum), PANELS);
    const int32_t addr_pnum = kind == ROW_DERU ? lite_panel_addr : lite_ch_addr;
    const BDPT_KIND panel_kind = kind == ROW_DERU ? BDPT_KIND_LP : BDPT_KIND_CH;
    for (int32_t p = 1; p <= panels; ++p) {
        int32_t level = -1;   // read once the panel has a circuit in the zone
        for (int32_t c = 1; c <= CIRCUITS; ++c) {
            // The zone number sits above the three low bits of the circuit's code: code 43 shifted
            // right by 3 gives zone 5, as do codes 40 to 47.
            if (Db_getval(code_pnum, p, c) >> 3 != z)
                continue;
            // The state is fetched at the first matching circuit and reused for the panel's
            // others, so a panel without circuits in this zone costs no status query.
            if (level < 0)
                level = Online(panel_kind, Db_getval(addr_pnum, p));
            if (!list->Add(kind, z, p, c, level))
                return false;
        }
    }
    return true;
}

// Runs the case-light command of the row for node position `node` (1-120) and writes its audit
// entry for evaporator `section`.
void Case_light_command(int32_t node, int32_t row, int32_t section)
{
    // The database counts node positions from 1 and Gn_set_case_light counts from 0, hence node
    // for the setting and node - 1 for the command.
    switch (row) {
    case LIGHT_ROW_ON:
        Gl_putval(LIGHT_CTRL_ON, octl_gsp_case_lites_ctrl, DB_IDX_POINT, node);
        Gn_set_case_light(node - 1, 1);
        break;
    case LIGHT_ROW_OFF:
        Gl_putval(LIGHT_CTRL_OFF, octl_gsp_case_lites_ctrl, DB_IDX_POINT, node);
        Gn_set_case_light(node - 1, 0);
        break;
    case LIGHT_ROW_AUTO:
        // The node follows its own light schedule again; nothing is sent.
        Gl_putval(LIGHT_CTRL_AUTO, octl_gsp_case_lites_ctrl, DB_IDX_POINT, node);
        break;
    default:
        break;
    }
    Show_node_cmd_result(rfgn_addr, node, section, FPH_Lights, row);
    Refresh_request(REFRESH_REDRAW);
}

// The node position of a node-address record that has a network address, else 0.
int32_t Addressed_node(const BDPT_REC& rec)
{
    // A zero network address means the node is not addressed. The point is later used as a
    // database index, so one outside 1 to GN_NODES also counts as no node.
    return rec.node != 0 && rec.point >= 1 && rec.point <= GN_NODES ? rec.point : 0;
}

// Leaves the result message up for three seconds and flags the box for erasing; the box is not
// erased here.
void Close_box()
{
    Set_message_timeout(BOX_MESSAGE_SECONDS);
    erase_messagebox = 1;
}
}  // namespace

// Turns the chosen list entry into a zone status. An entry outside the list returns before
// anything is written or redrawn.
void Put_zone_auto_man()
{
    const int32_t z = Zone();
    if (!Zone_ok(z))
        return;
    const int32_t status = Db_getval(lite_zone_status, z);
    int32_t next = status;
    switch (Entered()) {
    case CMD_AUTO:
        // Leaving manual keeps the light as it is: manual on (2) becomes on (0) and manual off (3)
        // becomes off (1). A status that is not manual stays unchanged.
        next = status == STATUS_MANUAL_ON ? STATUS_ON : status == STATUS_MANUAL_OFF ? STATUS_OFF : status;
        break;
    case CMD_MANUAL_ON: next = STATUS_MANUAL_ON; break;
    case CMD_MANUAL_OFF: next = STATUS_MANUAL_OFF; break;
    case CMD_TIMED_ON: next = STATUS_TIMED_ON; break;
    default: return;
    }
    if (next != status)
        Gl_putval(next, lite_zone_status, z);
    Refresh_request(REFRESH_REDRAW);
}

// Row 4 of page 3 with 10 zones a page selects zone 24.
void Set_lighting_zone() { cur_dim[DK_LZ] = static_cast<uint8_t>(((page_num - 1) * flds_per_page) % 256 + Row_ordinal()); }

void Set_lighting_zone_from_list()
{
    // List entries count from 1 and the list array from 0. The first argument holds the zone, as
    // ZONE_LIST::Add stored it, so title, dimmer, relay and circuit rows all lead to their zone.
    const int32_t e = List_entry();
    if (e >= 1 && e <= LITE_ZONE_LIST_ROWS)
        cur_dim[DK_LZ] = pv::list_arg1(e - 1);
}

// Without configured zones the operator is sent to SCN_03_0301 instead; otherwise the target that
// is already set stands.
void Check_4_no_lighting()
{
    if (Db_getval(lite_num_of_zones) != 0)
        return;
    Set_target(SCN_03_0301);
    pending_screen_moi = SCN_03_0301;
}

void Set_num_lite_scheds()
{
    // A count of 0 is refused here, and the redraw brings the stored count back into the field.
    if (Entered() == 0) {
        Refresh_request(REFRESH_REDRAW);
        return;
    }
    Put_mmi_fld();
}

namespace {
// The list's panels are DERU panels (the list's second argument holds the panels' kind) rather
// than Cutler channels.
bool Dererezid_listed() { return Bdpt_kind_from_number(pv::list_arg2(0)) == BDPT_KIND_LP; }
}  // namespace

// Stores the entered zone code for one circuit of the selected panel. The panel kind decides both
// the parameter and the dimension, LP or CH, that holds the panel number.
void Save_lite_index()
{
    const int32_t entry = Page_entry();
    // Entries are circuit numbers: row 14 of page 3 at 14 a page is circuit 42, the last one
    // accepted.
    if (entry < 1 || entry > CIRCUITS)
        return;
    if (Dererezid_listed())
        Gl_putval(Entered(), lite_dererezid_zone, cur_dim[DK_LP], entry);
    else
        Gl_putval(Entered(), lite_cutler_zone, cur_dim[DK_CH], entry);
    Refresh_request(REFRESH_REDRAW);
}

// Works like Save_lite_index but writes the circuit's override, with the same choice between the
// two panel kinds.
void Set_light_panel_override()
{
    const int32_t entry = Mmi_page_index() * flds_per_page + Row_ordinal();
    if (entry < 1 || entry > CIRCUITS)
        return;
    if (Dererezid_listed())
        Gl_putval(Entered(), lite_dererezid_ovr, cur_dim[DK_LP], entry);
    else
        Gl_putval(Entered(), lite_cutler_ovr, cur_dim[DK_CH], entry);
}

void Save_light_panel_type()
{
    const int32_t o = Row_ordinal();
    if (o < 1 || o > LITE_ZONE_LIST_ROWS)
        return;
    // The list row carries the panel's node number, which indexes the type parameter and is
    // compared with the channel addresses below.
    const int32_t panel = pv::list_mmi_bp(o - 1);
    if (panel < 1 || panel > 10)
        return;
    const int32_t old = Db_getval(lite_cutlr_siem_type, panel);
    const int32_t type = Entered();
    // An unchanged type ends here, so that confirming the old value does not reset the node's
    // points.
    if (type == old)
        return;
    Gl_putval(type, lite_cutlr_siem_type, panel);
    // Just a change between type 0 and a nonzero type counts as a new protocol. Going from 1 to 2
    // stores the type and leaves the points alone.
    if ((type == 0) != (old == 0)) {
        // The panel's node allocates its points again for the new protocol.
        for (int32_t c = 1; c <= PANELS; ++c)
            if (Db_getval(lite_ch_addr, c) == panel)
                Gl_putval(0, dbsy_octl_ch_bdpt_num, DB_IDX_POINT, panel);
    }
    Refresh_request(REFRESH_REDRAW);
}

void Put_rf59_num_of_lite_scheds()
{
    // Eleven schedules are accepted and twelve are dropped without a write.
    if (Entered() > RF59_MAX_SCHEDULES)
        return;
    Save_and_force();
}

void Set_light_panel_name()
{
    const int32_t o = Row_ordinal();
    if (o < 1 || o > LITE_ZONE_LIST_ROWS)
        return;
    // The row's list entry holds the node position whose name is replaced by the entered text.
    const int32_t node = pv::list_mmi_bp(o - 1);
    if (node < 1)
        return;
    Gl_puts(field_value.mmi_fld_text, octl_name, DB_IDX_POINT, node);
}

void Put_594_lite_scheds()
{
    Put_mmi_fld();
    // The count is read back after the put, so the decision rests on what was really stored. With
    // no schedules there is no page to go on to.
    if (Db_getval(rf59_lite_num_of_scheds, cur_dim[DK_SG], cur_dim[DK_CT]) == 0)
        Next_page(0);
    Refresh_request(REFRESH_REDRAW);
}

// In a zone without relays the dimmer's fields move up from row 9 to the empty relay row 8. Fields
// left of column 20 stay where they are.
void Adjust_Dimmer_Output_Row()
{
    constexpr uint8_t DIMMER_ROW = 9, RELAY_ROW = 8, FIRST_COLUMN = 20;
    const int32_t z = Zone();
    if (!Zone_ok(z) || Db_getval(lite_num_of_relays, z) != 0)
        return;
    const int32_t count = std::min<int32_t>(cur_screen_def.field_count, SCREEN_FIELDS_MAX);
    for (int32_t i = 0; i < count; ++i)
        if (screen_fields[i].row == DIMMER_ROW && screen_fields[i].col >= FIRST_COLUMN)
            screen_fields[i].row = RELAY_ROW;
}

void Init_lite_zone_screen()
{
    page_offset = 0;
    flds_per_page = ZONES_PER_PAGE;
    // With 20 zones, page 2 gives 20 >= 20 and is the last; with 21 zones a third page follows.
    if (page_num * ZONES_PER_PAGE >= Db_getval(lite_num_of_zones))
        Next_page(0);
}

void Prepare_lighting_zone_list()
{
    flds_per_page = ZONES_PER_PAGE;
    // Pages are counted from page_offset here, which this member leaves as it finds it, unlike
    // Init_lite_zone_screen.
    if ((page_num - page_offset) * ZONES_PER_PAGE >= Db_getval(lite_num_of_zones))
        Next_page(0);
}

// Builds the output list zone by zone: a title, the dimmer if enabled, then the rows of the zone's
// type. Once an Add fails, room stays false and ends the loops, so the list is cut off at its
// capacity.
void Init_lite_zone_list_screen()
{
    ZONE_LIST list;
    const int32_t zones = std::min<int32_t>(Db_getval(lite_num_of_zones), ZONES);
    bool room = true;
    for (int32_t z = 1; z <= zones && room; ++z) {
        room = list.Add(ROW_TITLE, z, 0, 0, 0);
        if (room && Db_getval(lite_dimmer_enable, z) != 0) {
            const int32_t p = Db_getval(lite_dimmer, z);
            // The dimmer's point goes into the third argument, where relay rows keep theirs; the
            // second argument is 0 because a dimmer has no relay number.
            room = list.Add(ROW_DIMMER, z, 0, p, 0);
        }
        switch (Db_getval(lite_zone_type, z)) {
        // The test of room comes first, so a full list is neither scanned for nor extended again.
        case 0: room = room && Panel_rows(&list, z, lite_num_of_panels, lite_dererezid_zone, ROW_DERU); break;
        case 1: {
            const int32_t n = std::min<int32_t>(Db_getval(lite_num_of_relays, z), RELAYS);
            for (int32_t r = 1; r <= n && room; ++r) {
                const int32_t p = Db_getval(lite_zone_relays, z, r);
                room = list.Add(ROW_RELAY, z, r, p, Online(BDPT_KIND_RO, p));
            }
            break;
        }
        case 2: room = room && Panel_rows(&list, z, lite_num_of_cutlers, lite_cutler_zone, ROW_CUTLER); break;
        default: break;
        }
    }
    // The count is stored after the rows, which makes the finished list visible to its readers.
    // With 33 rows of 16 a page, page 3 is the last.
    Db_putval(list.rows, list_count);
    page_offset = 0;
    flds_per_page = ZONE_LIST_PER_PAGE;
    if (flds_per_page * (page_num - page_offset) >= list.rows)
        Next_page(0);
}

// Turns the time fields of relative schedules into signed durations and ends the paging after the
// last schedule.
void Prepare_light_sched()
{
    flds_per_page = SCHEDULES_PER_PAGE;
    const int32_t z = Zone();
    const int32_t n = Zone_ok(z) ? Db_getval(lite_num_of_scheds, z) : 0;
    const int32_t count = std::min<int32_t>(cur_screen_def.field_count, SCREEN_FIELDS_MAX);
    for (int32_t i = 0; i < count; ++i) {
        SCREEN_FIELD& f = screen_fields[i];
        if (f.type != FT_TI || f.ordinal < 1 || f.ordinal > SCHEDULES_PER_PAGE)
            continue;
        // Page index 1 with field ordinal 2 is schedule 4. Slots beyond the zone's count keep
        // their plain time field.
        const int32_t slot = Mmi_page_index() * SCHEDULES_PER_PAGE + f.ordinal;
        if (slot <= n && Db_getval(lite_sched_type, z, slot) == SCHED_RELATIVE) {
            f.type = FT_DU;
            f.width = RELATIVE_TIME_WIDTH;
        }
    }
    const int32_t shown = SCHEDULES_PER_PAGE * (page_num - page_offset);
    const bool nsb = Db_getval(lite_dimmer_use_nsb, z) != 0;
    // A dimmer that uses the night set-back takes one position after the last schedule. With 4
    // schedules, page 2 (shown = 4) is the last page without it, but a third page follows with it.
    if (nsb ? n < shown : n <= shown)
        Next_page(0);
}

// Runs the command at once for the node of the current evaporator entry. Without an entry, a
// readable address or an addressed node nothing happens.
void Put_GN_light_service()
{
    const EVAP_ENTRY* e = Current_evap_entry();
    if (!e)
        return;
    BDPT_REC rec{};
    if (Db_getbp(&rec, rfgn_addr, e->sg, e->ct, e->ca) != DB_AOK)
        return;
    const int32_t node = Addressed_node(rec);
    if (node == 0)
        return;
    Case_light_command(node, Row_ordinal(), e->ca);
}

// Checks access and the node before it asks, so the box does not open for a node that cannot be
// reached. The command itself runs in Gn_light_confirm_key.
void Put_VOZ_GN_light_service()
{
    if (Deny_if_no_authorization())
        return;
    BDPT_REC rec{};
    if (Db_getbp(&rec, rfgn_addr, DB_IDX_VECTOR, cur_dim) != DB_AOK || Addressed_node(rec) == 0)
        return;
    Messagebox_show(MSGBOX_UNTIL_CLOSED, Gn_light_confirm_key, Phrase_text(MPH_Press_1_or_2_ETC),
                    Phrase_text(FPH_Confirm_Operation));
}

int32_t Gn_light_confirm_key(int32_t key)
{
    if (key == CANCEL_KEY) {
        Show_message_phrase_centered(FPH_Operation_Cancelled);
        Close_box();
        return 0;
    }
    if (key != CONFIRM_KEY)
        return 0;
    // The callback receives nothing but the key, so it looks the node up again from cur_dim and
    // takes the command from the current row. Both must still be those of the moment the box
    // opened.
    BDPT_REC rec{};
    if (Db_getbp(&rec, rfgn_addr, DB_IDX_VECTOR, cur_dim) == DB_AOK && Addressed_node(rec) != 0)
        Case_light_command(Addressed_node(rec), Row_ordinal(), cur_dim[DK_CA]);
    Show_message_phrase_centered(FPH_Command_sent);
    Close_box();
    return 0;
}

void Init_light_panel_breakers()
{
    // The breaker rows read the panel of cur_dim (LP for a Dererezid panel, CH for a
    // Cutler/Siemens one), which the panel list set when it opened this screen.
    flds_per_page = BREAKERS_PER_PAGE;
    // Pages 1 to 3 show circuits 1-14, 15-28 and 29-42.
    if (page_num >= BREAKER_PAGES)
        Next_page(0);
}

void Prepare_594_lite_sched()
{
    flds_per_page = SCHEDULES_PER_PAGE;
    const int32_t sg = cur_dim[DK_SG], ct = cur_dim[DK_CT];
    // With 4 schedules, page 1 gives 2 < 4 and returns; page 2 gives 4 < 4, which is false, and
    // prepares the alarm page.
    if (SCHEDULES_PER_PAGE * (page_num - page_offset) < Db_getval(rf59_lite_num_of_scheds, sg, ct))
        return;
    // The last schedule page: the circuit's case-controller alarms come next.
    Next_page(SCN_01_1050);
    // The alarm page expects a list, so a list of one entry is made for evaporator 1 of this
    // circuit. Gl_putval counts list entries from 1, whereas the pv setters count from 0.
    Gl_putval(Bdpt_kind_number(BDPT_KIND_59X), list_nodetype, 1);
    Gl_putval(Alarm_list_of(ALARM_CLASS_CASE_NODE), list_class);
    Gl_putval(1, list_count);
    cur_dim[DK_CA] = 1;
    Gl_putval(Db_getval(rfct_type, sg, ct), list_type, 1);
    const int32_t addr = Db_getval(rf59_addr, sg, ct, 1);
    Gl_putval(addr, list_bpindex, 1);
    Gl_putval(addr, list_dim1);
    // Comes last because it is handed cur_dim, whose CA was set to 1 above, and works from the
    // entry just stored.
    Alarm_cfg_list_build(&cur_dim, ALARM_CFG_SCREEN_KEY);
}

void DERU_More_light_sched()
{
    // Two schedules or fewer fit on the first page, so the following page becomes SCN_01_1085;
    // from three on, the screen's own next page stands.
    if (Db_getval(rfdm_lite_num_of_scheds, cur_dim[DK_SG], cur_dim[DK_CT]) <= DERU_SCHEDULES_ON_FIRST_PAGE)
        Next_page(SCN_01_1085);
}
