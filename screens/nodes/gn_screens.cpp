/*
 * Runs the generic-node screens: group and parameter lists, the status page, alarm set-up, default
 * values and uploads. The init functions fill one shared list, octl_generic_param_list, and the
 * row handlers turn a row back into a group or parameter through it, so a handler relies on the
 * list its own page built last. The device slot, node and group travel between the screens in
 * cur_dim and are range-checked before use. Selections and Gl_putval count from 1, while the pv::
 * accessors count from 0, hence the many "- 1" and "+ 1". Operations that need confirmation open a
 * message box, and its key handler does the work later with the selection of that moment.
 */
#include "screens/nodes/gn_screens.h"

#include <cstring>
#include <iterator>

#include "Mmi/audit.h"
#include "Mmi/condfn.h"
#include "Mmi/fieldval.h"
#include "Mmi/mmiid.h"
#include "Mmi/mmireply.h"
#include "Mmi/msgbox.h"
#include "Mmi/msgline.h"
#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "Mmi/screenrec.h"
#include "Mmi/scrstack.h"
#include "db/dbdevslot.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"
#include "kernel/kvars.h"
#include "kernel/nodereq.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "nodes/gnmsg.h"
#include "screens/common/evaplist.h"
#include "screens/common/members.h"
#include "screens/common/nodeviews.h"
#include "screens/common/paging.h"
#include "screens/nodes/devlists.h"
#include "screens/nodes/node_cmd.h"
#include "screens/nodes/nodelists.h"
#include "system/nodesteps.h"

// Set to 1 on leaving the configuration and cleared when the upload prompt opens, so one exit
// gives at most one prompt.
uint8_t exited_generic_config = 0;

namespace {

constexpr int32_t GN_NODES = DIM_SIZE_OCTL;
constexpr int32_t GN_PARMS = 300;
constexpr int32_t LIST_POSITIONS = 500;
constexpr int32_t DROP_POSITIONS = 300;
// The alarm positions of a node are half of GN_PARMS, so a device with more than 150 parameters
// cannot have them all listed as alarms.
constexpr int32_t NODE_ALARMS = 150;
constexpr int32_t READ_EVERY = 15;             // init calls between two read requests
constexpr int32_t WAIT_TEXT_REFRESHES = 5;     // init calls after which the wait text goes
constexpr int32_t READ_ROWS_PER_PAGE = 10;
constexpr int32_t WRITE_ROWS_PER_PAGE = 14;
constexpr int32_t ALARM_ROWS_PER_PAGE = 16;
constexpr int32_t CONFIRM_KEY = '1', CANCEL_KEY = '2';
constexpr int32_t BOX_MESSAGE_SECONDS = 3;
constexpr MMI_ID OFF_ON_LIST = 7397;           // the choices of on/off rows
constexpr int32_t GN_NODE_KIND = 17;           // dbsy_node_status's kind of generic nodes
constexpr uint8_t HIDDEN_BIT = 0x01;
constexpr uint16_t GROUP_HIDDEN_BIT = 0x0001;
// Alarm priorities (ALARM_ACTION list) and the actions they give.
constexpr int32_t PRIORITY_DISABLED = 0, PRIORITY_NORMAL = 2, PRIORITY_CRITICAL = 4, PRIORITY_DELETE = 5;
constexpr int32_t ACTION_NONE = 0, ACTION_FIRST = 1;
constexpr int32_t MSGBOX_KIND_NOTICE = 3;
constexpr char NO_USER_FILE[] = "none";
constexpr char NO_NAME[] = "name error";
// The list positions of the status page and the device fields that fill them.
constexpr int32_t STATUS_POSITIONS = 14;
// The upload of every marked generic node: the upload kind and the views of the node and
// initialisation status screens that follow it.
constexpr int32_t STATUS_CASES = 4;
constexpr int32_t MAX_CASES = 4;

// Counts upwards despite its name: 0 at a request, then one more per init call until READ_EVERY is
// reached.
int32_t read_countdown = 0;     // the detail page's init calls since its last read request
int32_t status_countdown = 0;   // the status page's

void Gn_screens_reset_all()
{
    exited_generic_config = 0;
    read_countdown = 0;
    status_countdown = 0;
}

bool Slot_ok(int32_t s) { return s >= 1 && s <= DEVICE_SLOT_COUNT; }
bool Node_ok(int32_t n) { return n >= 1 && n <= GN_NODES; }

// Installed as refresh_hook by the read pages. It asks for a redraw and not for REFRESH_ENTER, so
// the detail page keeps its list and sends no extra read request when values arrive.
void Redraw_values() { refresh_mode = REFRESH_REDRAW; }

// Whether device parameter i (0-based) of slot s is hidden from the lists.
bool Parm_hidden(int32_t s, int32_t i)
{
    // The slot is used unchecked here; the callers test it with Slot_ok first.
    const DEVICE_PARM& p = device_slot[s - 1].parm[i];
    // Each parameter carries two sets of hide flags. The setting that picks between them has no
    // node index, so a change of it affects the lists of all devices.
    const uint8_t flags = pv::octl_gn_user_enable() == 1 ? p.hide_base : p.hide;
    return (flags & HIDDEN_BIT) != 0;
}

// The list under construction.
struct LIST {
    // Needed only by Add_parm, to find the parameter's drop list; plain entries ignore it.
    int32_t slot;
    // Both the number of entries and the 0-based place of the next one.
    int32_t n = 0;
    void Add(int32_t entry)
    {
        if (n >= LIST_POSITIONS)
            return;
        // Entries go straight into the shared database list, overwriting the previous page's. The
        // published count stays the old one until Done, so every build has to end with it.
        pv::octl_generic_param_list(n++) = static_cast<uint16_t>(entry);
    }
    // A device parameter (1-based, 0 an empty position) with its drop list when it has one.
    void Add_parm(int32_t parm, bool offer_list)
    {
        if (n >= LIST_POSITIONS)
            return;
        // Kept before Add moves n on, because the drop list belongs to the position just filled.
        const int32_t k = n;
        // A parameter outside 1-300 still takes up a position, as 0, so that the entries after it
        // keep their fixed rows.
        Add(parm >= 1 && parm <= GN_PARMS ? parm : 0);
        if (!offer_list || parm < 1 || parm > GN_PARMS || k >= DROP_POSITIONS)
            return;
        // The drop list arrays are shorter than the parameter list, so entries from position 301
        // on are listed without a drop list.
        const uint8_t list = device_slot[slot - 1].parm[parm - 1].enum_list;
        if (list >= 1 && list <= DEVICE_ENUM_LISTS) {
            // Slot and list number are stored together, because a list number has a meaning only
            // within its own device.
            pv::octl_generic_drop_list_file(k) = static_cast<uint8_t>(slot);
            pv::octl_generic_drop_list_idx(k) = list;
        }
    }
    void Done() const { pv::octl_generic_num_param_list() = static_cast<uint16_t>(n); }
};

void Build_group_list(int32_t s)
{
    LIST l{s};
    const DEVICE_SLOT& d = device_slot[s - 1];
    // Hidden groups are left out without a gap, so a row number is not a group number: with groups
    // 1-3 and group 2 hidden, the list holds 1 and 3.
    for (int32_t g = 1; g <= d.group_count && g <= DEV_GROUPS; ++g)
        if ((d.group_info[g - 1] & GROUP_HIDDEN_BIT) == 0)
            l.Add(g);
    l.Done();
}

// The parameters of the selected group with access letter `access`; the next page goes when the
// shown pages hold them all.
void Build_parm_list(int32_t s, char access)
{
    LIST l{s};
    const int32_t group = cur_dim[DK_GROUP];
    const DEVICE_SLOT& d = device_slot[s - 1];
    for (int32_t i = 0; i < GN_PARMS && i < d.parm_count; ++i) {
        const DEVICE_PARM& p = d.parm[i];
        // DEV_GROUP_ALL parameters appear under whichever group is selected, but they still have
        // to pass the hidden and access tests.
        if (Parm_hidden(s, i) || p.access != access || (p.group != group && p.group != DEV_GROUP_ALL))
            continue;
        l.Add_parm(i + 1, true);
    }
    l.Done();
    // With 30 parameters at 14 a page, page 2 reaches 28 and keeps its next page; page 3 reaches
    // 42 and loses it.
    if (page_num * flds_per_page >= l.n)
        cur_screen_def.next_page = 0;
}

// Asks the node for the parameters of list entries first..first+count-1 (entries with no
// parameter are left out); nothing when there is none.
void Request_entries(int32_t node, int32_t first, int32_t count)
{
    // The message is the command, the number of parameters, then two bytes for each parameter
    // number.
    uint8_t request[2 + 2 * GN_LIST_MAX] = {GN_CMD_READ, 0};
    int32_t k = 0;
    const int32_t total = pv::octl_generic_num_param_list();
    // The limit on k keeps the pairs within the request buffer, and the limit on total keeps old
    // entries beyond the current list out of the request.
    for (int32_t e = first; e < first + count && e <= total && k < GN_LIST_MAX; ++e) {
        const int32_t parm = pv::octl_generic_param_list(e - 1);
        if (parm < 1 || parm > GN_PARMS)
            continue;
        // High byte first: parameter 300 goes out as 1 and 44.
        request[2 + 2 * k] = static_cast<uint8_t>(parm >> 8);
        request[3 + 2 * k] = static_cast<uint8_t>(parm);
        ++k;
    }
    if (k == 0 || !Node_ok(node))
        return;
    // Filled in last, since skipped entries make the number smaller than the count asked for.
    request[1] = static_cast<uint8_t>(k);
    Gn_send_msg_mode2(request, 2 + 2 * k, NODE_REQ_READ, node - 1);
    Show_message_phrase_phrase(MPH_Wait___reading_data_from_PCTs, FPH_Generic);
}

// What the read pages do after their list: the wait text goes at the 5th call, values received
// redraw the fields, and the call is counted.
void Read_page_tail(int32_t* countdown)
{
    // The call that sends the request sees 0 here, so the text is cleared on the fifth call after
    // it, whether or not the values have come.
    if (*countdown == WAIT_TEXT_REFRESHES)
        Show_message_phrase(FPH_BLANK);
    // The hook is left alone while a dialog screen is up, so arriving values do not ask for a
    // redraw through it.
    if (dialog_screen == 0)
        refresh_hook = Redraw_values;
    ++*countdown;
}

// The node of the group screen's upload prompt (hvgn_addr on the HVAC group screen, else
// rfgn_addr at the selection) when it has a network address; 0 otherwise.
struct CONFIG_NODE {
    int32_t node = 0;
    int32_t addr = 0;
};
CONFIG_NODE Config_node()
{
    BDPT_REC rec{};
    const int32_t st = current_screen_moi == SCN_02_1061 ? Db_getbp(&rec, hvgn_addr, cur_dim[DK_AH])
                                                         : Db_getbp(&rec, rfgn_addr, DB_IDX_VECTOR, &cur_dim);
    // A node without a network address counts as no node, so callers need to test only for 0.
    if (st != DB_AOK || !Node_ok(rec.point) || rec.addr == 0)
        return {};
    return {rec.point, rec.addr};
}

// The name of node n for audit entries: its description of section 1, its name, or "name error".
void Node_audit_name(int32_t n, char* out, size_t size)
{
    // One byte longer than the name field and zeroed, so a text that fills the whole field is
    // still terminated. A description is cut to the same length.
    char text[sizeof pv::octl_name(0) + 1] = {};
    std::memcpy(text, pv::octl_description(n - 1, 0), sizeof text - 1);
    if (text[0] == '\0')
        std::memcpy(text, pv::octl_name(n - 1), sizeof text - 1);
    // strncpy leaves no terminator when the text fills the buffer, so the last byte is set
    // separately.
    std::strncpy(out, text[0] ? text : NO_NAME, size - 1);
    out[size - 1] = '\0';
}

void Close_box()
{
    Set_message_timeout(BOX_MESSAGE_SECONDS);
    erase_messagebox = 1;
}

// The node-address parameter of the alarm audit entries: case nodes for evaporator devices.
int32_t Alarm_audit_parm(int32_t s)
{
    // The category bits of the device decide under which address parameter the bulk alarm changes
    // are reported.
    return Db_getval(octl_generic_category, s, 1) & DEV_CATEGORY1_EVAPORATOR ? rfgn_addr : rfgn_pack;
}

// Registers the same routine that Gn_screens_reset offers for a direct call.
const RESET_REGISTRATION reset_entry{RESET_RANK_MEMBERS, "screens/nodes/gn_screens", Gn_screens_reset_all};

}  // namespace

void Gn_screens_reset() { Gn_screens_reset_all(); }

// ---------------------------------------------------------------------------------------------
// Groups and parameter lists

void Set_Generic_device()
{
    const int32_t s = cur_dim[DK_DFILE];
    if (Slot_ok(s))
        Build_group_list(s);
}

void Init_generic_cfg_screen()
{
    Db_putval(0, list_dim1);
    const int32_t s = cur_dim[DK_DFILE];
    if (!Slot_ok(s))
        return;
    Refresh_udf_file_list();
    Build_group_list(s);
    if (unit_type == UNIT_TYPE_FRONT_END) {
        const CONFIG_NODE c = Config_node();
        // The prompt needs all of these at once: ask_upload still set from an earlier pass, a node
        // with an address, a configuration exit since the last prompt, and a status of 1 for that
        // address.
        if (ask_upload == 1 && c.addr != 0 && exited_generic_config == 1 &&
            Db_getval(dbsy_node_status, GN_NODE_KIND, c.addr) == 1) {
            exited_generic_config = 0;
            Messagebox_show(MSGBOX_UNTIL_CLOSED, Gn_upload_prompt_key, Phrase_text(FPH_Retrieve_configur_ETC),
                            Phrase_text(FPH_Upload));
        }
    }
    // The write list, alarm and extended pages clear this flag. The first pass after them
    // therefore shows no prompt and only sets the flag again.
    ask_upload = 1;
}

void Set_generic_group()
{
    const int32_t o = Row_ordinal();
    // The row is looked up in the group list, which skips hidden groups; a row beyond the list
    // leaves the selected group as it was.
    if (o >= 1 && o <= pv::octl_generic_num_param_list())
        cur_dim[DK_GROUP] = pv::octl_generic_param_list(o - 1);
}

void Init_generic_rd_param_list()
{
    page_offset = 0;
    flds_per_page = READ_ROWS_PER_PAGE;
    Gn_select_list_node('*', 1);
    const int32_t s = cur_dim[DK_DFILE];
    if (!Slot_ok(s))
        return;
    const bool fresh = refresh_mode == REFRESH_ENTER;
    if (fresh)
        Build_parm_list(s, DEV_ACCESS_READ);
    // Entering the page reads at once; afterwards every fifteenth init call repeats the request
    // for the rows shown. Page index 2, for example, asks for entries 21 to 30.
    if (fresh || read_countdown >= READ_EVERY) {
        read_countdown = 0;
        Request_entries(cur_dim[DK_OCTL], Mmi_page_index() * READ_ROWS_PER_PAGE + 1, READ_ROWS_PER_PAGE);
    }
    Read_page_tail(&read_countdown);
}

void Init_generic_wr_param_list()
{
    page_offset = 0;
    flds_per_page = WRITE_ROWS_PER_PAGE;
    ask_upload = 0;
    const int32_t s = cur_dim[DK_DFILE];
    if (!Slot_ok(s))
        return;
    Build_parm_list(s, DEV_ACCESS_WRITE);
    // The choice list is put into the loaded field records at run time, so this has to be repeated
    // on each init of the page.
    for (int32_t i = 0; i < cur_screen_def.field_count && i < SCREEN_FIELDS_MAX; ++i)
        if (screen_fields[i].pnum == octl_generic_bvar)
            screen_fields[i].phrase_id = OFF_ON_LIST;
}

void Init_ext_cfg() { ask_upload = 0; }

void Exit_generic_config()
{
    exited_generic_config = 1;
    if (current_screen_moi == SCN_01_1061 || (current_screen_moi == SCN_01_1203 && Db_getval(syst_use_voz_screens)))
        Set_page_offset();
}

int32_t Gn_upload_prompt_key(int32_t key)
{
    // Other keys leave the prompt open.
    if (key != CONFIRM_KEY && key != CANCEL_KEY)
        return 0;
    audit_mode = AUDIT_NONE;
    Messagebox_show(0, nullptr, "", "");
    // Both answers lead to a request to the node, so either is refused while another node request
    // is in progress.
    if (node_req.busy != NODE_REQ_IDLE) {
        Show_message_phrase_centered(MPH_Operation_Failed);
        return 0;
    }
    // The node is looked up again because the prompt does not keep it; the result follows the
    // screen and selection at the time of the key.
    const int32_t node = Config_node().node;
    if (node == 0)
        return 0;
    if (key == CONFIRM_KEY) {
        Gn_upload_start(node);
        char name[AUDIT_LINE_SIZE];
        Node_audit_name(node, name, sizeof name);
        Audit_phrase_entry(FPH_Str, name, Phrase_text(FPH_Upload_settings_from_Device_to_817));
        audit_mode = AUDIT_NONE;
    } else {
        // Declining the upload still queries the node. This call takes the 0-based node, whereas
        // Gn_upload_start takes the 1-based one.
        Gn_request_cc_parm(node - 1);
    }
    return 0;
}

void Put_generic_defaults()
{
    // Nothing is changed here; the values are written by the key handler once the operator
    // confirms.
    Messagebox_show(MSGBOX_UNTIL_CLOSED, Gn_defaults_confirm_key, Phrase_text(MPH_Press_1_or_2_ETC),
                    Phrase_text(FPH_Confirm_Operation));
}

// ---------------------------------------------------------------------------------------------
// Status page

void Init_gn_stat_list()
{
    const EVAP_ENTRY* e = Current_evap_entry();
    BDPT_REC rec{};
    if (!e || Db_getbp(&rec, rfgn_addr, e->sg, e->ct, e->ca) != DB_AOK || !Node_ok(rec.point))
        return;
    const int32_t node = rec.point;
    const int32_t s = pv::octl_generic_file_idx(node - 1);
    // The selection follows the evaporator's node, so the list and field functions that read
    // cur_dim work on the same device as this page.
    cur_dim[DK_DFILE] = s;
    cur_dim[DK_OCTL] = node;
    if (!Slot_ok(s))
        return;
    Gn_select_list_node('*', 1);
    const DEVICE_SLOT& d = device_slot[s - 1];
    const uint16_t status[STATUS_CASES] = {d.case_status1, d.case_status2, d.case_status3, d.case_status4};
    const uint16_t temp[STATUS_CASES] = {d.case_temp1, d.case_temp2, d.case_temp3, d.case_temp4};
    const uint16_t tail[] = {d.function[DEVF_STATUS_NSB], d.function[DEVF_STATUS_FAN], d.function[DEVF_STATUS_ASH],
                             d.function[DEVF_STATUS_LIGHT], d.function[DEVF_STATUS_DOOR],
                             d.function[DEVF_MAIN_SWITCH]};
    // Ties the request buffer below to the list layout: 4 statuses, 4 temperatures and 6 single
    // fields make 14. Adding a field without raising STATUS_POSITIONS stops the build.
    static_assert(2 * STATUS_CASES + std::size(tail) == STATUS_POSITIONS);
    if (refresh_mode == REFRESH_ENTER || refresh_mode == REFRESH_REDRAW) {
        LIST l{s};
        // The layout is fixed: statuses in positions 1-4, temperatures in 5-8, the rest in 9-14.
        // Fields the device does not name stay as empty positions.
        for (const uint16_t p : status)
            l.Add_parm(p, true);
        for (const uint16_t p : temp)
            l.Add_parm(p, false);
        for (const uint16_t p : tail)
            l.Add_parm(p, true);
        l.Done();
    }
    if (refresh_mode == REFRESH_ENTER || status_countdown >= READ_EVERY) {
        status_countdown = 0;
        // The node's cases, held to 1-4 and to the device's most when it names one.
        int32_t cases = 1;
        // The number of cases is itself a device parameter, read from the node's stored values; a
        // device that names none counts as one case.
        if (d.num_of_cases_idx >= 1 && d.num_of_cases_idx <= GN_PARMS)
            cases = pv::octl_generic_value(node - 1, d.num_of_cases_idx - 1);
        if (d.num_of_sections >= 1 && cases > d.num_of_sections)
            cases = d.num_of_sections;
        // A stored 6 on a device with 3 sections has already become 3 here, while a stored 0
        // becomes 1, so the loops below stay within the four-entry arrays.
        cases = cases < 1 ? 1 : cases > MAX_CASES ? MAX_CASES : cases;
        uint8_t request[2 + 2 * STATUS_POSITIONS] = {GN_CMD_READ, 0};
        int32_t k = 0;
        auto add = [&](uint16_t p) {
            // Fields the device does not have are dropped from the request, though they keep their
            // place in the list.
            if (p < 1 || p > GN_PARMS)
                return;
            request[2 + 2 * k] = static_cast<uint8_t>(p >> 8);
            request[3 + 2 * k] = static_cast<uint8_t>(p);
            ++k;
        };
        // Only the cases in use are read: with 2 cases the request holds at most 2 + 2 + 6 = 10
        // parameters, while the list still has 14 positions.
        for (int32_t c = 0; c < cases; ++c)
            add(status[c]);
        for (int32_t c = 0; c < cases; ++c)
            add(temp[c]);
        for (const uint16_t p : tail)
            add(p);
        if (k > 0) {
            request[1] = static_cast<uint8_t>(k);
            Gn_send_msg_mode2(request, 2 + 2 * k, NODE_REQ_READ, node - 1);
            Show_message_phrase_phrase(MPH_Wait___reading_data_from_PCTs, FPH_Generic);
        }
    }
    Read_page_tail(&status_countdown);
}

// ---------------------------------------------------------------------------------------------
// Alarm set-up

void Init_generic_alarm_config()
{
    ask_upload = 0;
    const int32_t node = cur_dim[DK_OCTL];
    if (!Node_ok(node))
        return;
    const int32_t s = pv::octl_generic_file_idx(node - 1);
    if (!Slot_ok(s))
        return;
    cur_dim[DK_SECT] = 1;
    flds_per_page = ALARM_ROWS_PER_PAGE;
    const int32_t n = device_slot[s - 1].parm_count > GN_PARMS ? GN_PARMS : device_slot[s - 1].parm_count;
    LIST l{s};
    // Lists every parameter, hidden ones included, so here the list position equals the parameter
    // number.
    for (int32_t i = 1; i <= n; ++i)
        l.Add(i);
    l.Done();
    // Rounds up: 300 parameters at 16 a page give 18 full pages and one of 12 rows, 19 in all.
    total_pages = n / flds_per_page + (n % flds_per_page ? 1 : 0);
}

void Set_alarm_hide()
{
    const int32_t node = cur_dim[DK_OCTL];
    const int32_t row = List_entry();
    refresh_mode = REFRESH_REDRAW;
    if (!Node_ok(node) || row < 1 || row > pv::octl_generic_num_param_list())
        return;
    // Toggles the row's parameter: one that is in the node's alarm list is taken out, one that is
    // not is added.
    const int32_t b = pv::octl_generic_param_list(row - 1);
    if (b < 1 || b > GN_PARMS)
        return;
    int32_t free_place = 0;
    // The scan does not stop at the first free position, because removals leave gaps and the
    // parameter may stand after one. Stopping early would list it twice.
    for (int32_t i = 1; i <= NODE_ALARMS; ++i) {
        const int32_t listed = pv::octl_generic_alarm_list(node - 1, i - 1);
        if (listed == b) {
            Gl_putval(0, octl_generic_alarm_list, DB_IDX_POINT, node, i);
            // The priority belongs to the position and not to the parameter; left in place, it
            // would pass to the next parameter put there.
            Gl_putval(PRIORITY_DISABLED, almg_generic_qz2, DB_IDX_POINT, node, i);
            return;
        }
        if (listed == 0 && free_place == 0)
            free_place = i;
    }
    if (free_place == 0) {
        Messagebox_show(MSGBOX_KIND_NOTICE, nullptr, Phrase_text(MPH_Maximum_device_alarms), "");
        return;
    }
    Gl_putval(b, octl_generic_alarm_list, DB_IDX_POINT, node, free_place);
}

void Put_gn_alrm_setup()
{
    const int32_t node = cur_dim[DK_OCTL];
    const int32_t p = Gn_alrm_list_pos_of_row();
    // Set before the checks, so a refused entry is redrawn as well and the row shows the stored
    // value again.
    refresh_mode = REFRESH_REDRAW;
    if (p < 0 || !Node_ok(node))
        return;
    int32_t v = field_value.mmi_fld_value.i;
    // The delete choice is stored as disabled; the parameter keeps its position in the alarm list.
    if (v == PRIORITY_DELETE)
        v = PRIORITY_DISABLED;
    if (v < PRIORITY_DISABLED || v > PRIORITY_CRITICAL)
        return;
    Gl_putval(v, almg_generic_qz2, DB_IDX_POINT, node, p + 1);
    const int32_t action = pv::almg_gn_action(node - 1, p);
    // Priorities 2 to 4 need an action, so a position without one gets the first, while an action
    // already chosen is kept. Priorities 0 and 1 clear it.
    if (v >= PRIORITY_NORMAL && v <= PRIORITY_CRITICAL) {
        if (action == ACTION_NONE)
            Gl_putval(ACTION_FIRST, almg_gn_action, DB_IDX_POINT, node, p + 1);
    } else {
        Gl_putval(ACTION_NONE, almg_gn_action, DB_IDX_POINT, node, p + 1);
    }
}

void uncheck_all_gn_alarms()
{
    const int32_t node = cur_dim[DK_OCTL];
    refresh_mode = REFRESH_REDRAW;
    if (!Node_ok(node))
        return;
    const int32_t s = pv::octl_generic_file_idx(node - 1);
    // With 150 parameters or fewer the list entries stay and only the priorities are disabled.
    // With more, the positions are emptied too, so that others can be chosen.
    const bool more_than_list = Slot_ok(s) && device_slot[s - 1].parm_count > NODE_ALARMS;
    for (int32_t i = 1; i <= NODE_ALARMS; ++i) {
        if (more_than_list)
            Gl_putval(0, octl_generic_alarm_list, DB_IDX_POINT, node, i);
        Gl_putval(PRIORITY_DISABLED, almg_generic_qz2, DB_IDX_POINT, node, i);
    }
}

void check_all_gn_alarms()
{
    const int32_t s = cur_dim[DK_DFILE];
    const int32_t node = cur_dim[DK_OCTL];
    if (!Slot_ok(s) || !Node_ok(node))
        return;
    // Clearing first disables the positions beyond the device's last parameter: with 40
    // parameters, 1-40 are set again below and 41-150 stay disabled.
    uncheck_all_gn_alarms();
    const int32_t n = device_slot[s - 1].parm_count;
    for (int32_t i = 1; i <= n && i <= NODE_ALARMS; ++i) {
        // Parameter i goes to position i, replacing any earlier choice. On a device with 200
        // parameters, 151-200 get no alarm.
        Gl_putval(i, octl_generic_alarm_list, DB_IDX_POINT, node, i);
        Gl_putval(PRIORITY_NORMAL, almg_generic_qz2, DB_IDX_POINT, node, i);
        Gl_putval(ACTION_FIRST, almg_gn_action, DB_IDX_POINT, node, i);
    }
    Show_node_cmd_result(Alarm_audit_parm(s), node, 1, FPH_Alarms, NODE_CMD_ENABLE_ALL);
    refresh_mode = REFRESH_REDRAW;
}

int32_t Gn_set_all_alarms_confirm_key(int32_t key)
{
    if (key == CONFIRM_KEY)
        check_all_gn_alarms();
    else if (key == CANCEL_KEY)
        Show_message_phrase(FPH_Operation_Cancelled);
    erase_messagebox = 1;
    return 0;
}

int32_t Gn_clear_alarms_confirm_key(int32_t key)
{
    const int32_t s = cur_dim[DK_DFILE];
    if (!Slot_ok(s))
        return 0;
    if (key == CONFIRM_KEY) {
        uncheck_all_gn_alarms();
        // Reported here and not in uncheck_all_gn_alarms, because check_all_gn_alarms uses that
        // function as its first step and reports its own result.
        Show_node_cmd_result(Alarm_audit_parm(s), cur_dim[DK_OCTL], 1, FPH_Alarms, NODE_CMD_DISABLE_ALL);
    } else if (key == CANCEL_KEY) {
        Show_message_phrase(FPH_Operation_Cancelled);
    }
    erase_messagebox = 1;
    return 0;
}

void Set_all_gn_alarms_Q()
{
    Messagebox_show(MSGBOX_UNTIL_CLOSED, Gn_set_all_alarms_confirm_key, Phrase_text(MPH_Press_1_or_2_gn_all_ETC),
                    Phrase_text(FPH_Confirm_Operation));
}

void Clear_all_gn_alarms_Q()
{
    Messagebox_show(MSGBOX_UNTIL_CLOSED, Gn_clear_alarms_confirm_key, Phrase_text(MPH_Press_1_or_2_gn_none_ETC),
                    Phrase_text(FPH_Confirm_Operation));
}

int32_t Gn_defaults_confirm_key(int32_t key)
{
    const int32_t s = cur_dim[DK_DFILE];
    if (!Slot_ok(s)) {
        Show_message_phrase(FPH_Operation_Cancelled);
        Close_box();
        return 0;
    }
    if (key == CANCEL_KEY) {
        Show_message_phrase(FPH_Operation_Cancelled);
        Close_box();
        return 0;
    }
    // Any other key leaves the box open and waiting for an answer.
    if (key != CONFIRM_KEY)
        return 0;
    const int32_t node = cur_dim[DK_OCTL];
    if (Node_ok(node)) {
        char user[sizeof pv::octl_generic_userfile(0) + 1] = {};
        std::memcpy(user, pv::octl_generic_userfile(s - 1), sizeof user - 1);
        const bool base = pv::octl_gn_user_enable() == 1 && std::strcmp(user, NO_USER_FILE) != 0;
        const DEVICE_SLOT& d = device_slot[s - 1];
        for (int32_t i = 1; i <= GN_PARMS && i <= d.parm_count; ++i) {
            const DEVICE_PARM& p = d.parm[i - 1];
            // Read-only parameters keep their stored values; only those the device lets be written
            // get a default.
            if (!Dev_parm_writable(p))
                continue;
            Gl_putval(base ? p.def : p.user_def, octl_generic_value, DB_IDX_POINT, node, i);
        }
        // Restoring defaults also resets the alarm set-up: the first 150 parameters return to
        // normal priority with the first action, and individual choices are lost.
        check_all_gn_alarms();
    }
    Close_box();
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Uploads

void Upload_GN_parameters()
{
    // A 0-based index across pages: row 3 of page 2 at 10 rows a page gives 10 + 3 - 1 = 12.
    current_evaporator = (page_num - 1) * flds_per_page + Row_ordinal() - 1;
    BDPT_REC rec{};
    const MMI_ID shown = current_screen_moi;
    // Starts as a failure, so that nothing is uploaded when no screen matches and there is no
    // current evaporator entry.
    int32_t st = DB_DIM;
    if (shown == SCN_01_1202 || shown == SCN_01_1212)
        st = Db_getbp(&rec, rfgn_pack, DB_IDX_VECTOR, &cur_dim);
    else if (shown == SCN_01_1203)
        st = Db_getbp(&rec, rfgn_addr, DB_IDX_VECTOR, &cur_dim);
    else if (const EVAP_ENTRY* e = Current_evap_entry())
        st = Db_getbp(&rec, rfgn_addr, e->sg, e->ct, e->ca);
    if (st == DB_AOK && Node_ok(rec.point))
        Gn_upload_start(rec.point);
}

