#include "screens/nodes/rescan.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "Mmi/audit.h"
#include "Mmi/fieldval.h"
#include "Mmi/mmiid.h"
#include "Mmi/msgbox.h"
#include "Mmi/msgline.h"
#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "kernel/msgbuf.h"
#include "kernel/router.h"
#include "mmi_gen/mmi_ids.h"
#include "db/dbinventory.h"
#include "nodes/devslot.h"
#include "nodes/gnmsg.h"
#include "screens/common/members.h"
#include "screens/nav/switching.h"

uint8_t cfg_snmps[SNMP_CONFIGURED_MAX];
uint8_t send_rescan_msg = 0;
int32_t pending_dialog_snum = 0;

namespace {

constexpr int32_t RESCAN_STATUS_CODE = 990207;     // "Rescan Network Status", group 99 number 207
constexpr MMI_ID DIALOG_RESCAN_STATUS = SCN_99_0207;
constexpr MMI_ID DIALOG_RESCAN = SCN_99_0206;
constexpr int32_t SNMP_SELECT_GROUP = 8, SNMP_SELECT_NUMBER = 508;   // "Snmp JTC Controller Rescan"
constexpr MMI_ID SCREEN_PI_DEVICES = SCN_08_0307;
constexpr uint16_t CODE_RESCAN = 861;
constexpr uint8_t RESCAN_TAG = 78;
constexpr uint8_t RESCAN_MODE = 3;
constexpr uint8_t WRITE_COMMAND = 2;
constexpr uint8_t RESCAN_COMPLETE = 1;
constexpr int32_t BUFFER_RETRY_TICKS = 5;   // 500 ms
constexpr int32_t BUFFER_RETRY_MS = 500;
constexpr int32_t MESSAGE_SECONDS = 3;
constexpr int32_t NETWORK_IDLE = 255;
constexpr uint8_t FREE_ENTRY = 255;
constexpr int32_t SNMP_NODES_MAX = 250;
constexpr int32_t GATEWAYS_FOUND = 16;
constexpr int32_t GATEWAYS_SELECTED = 4;
constexpr int32_t NEURON_ID_BYTES = 6;
constexpr int32_t NODE_ADDRESS_MAX = 199;
constexpr int32_t LOST_COUNTERS = 2;
constexpr int32_t NG640_REBUILD_CALLS = 11;
constexpr int32_t QZ2_WARM_RESET = 1, QZ2_COLD_RESET = 2;
constexpr uint8_t CHANNEL_ON = 1;
constexpr int32_t GRID_LINES = 16;            // lines of a grid page
constexpr int32_t NODE_TABLE_NODES = DIM_SIZE_NODE;
constexpr int32_t NODE_NETWORK_SUBNET = 18;   // the subnet of the generic nodes
constexpr int32_t NODE_TABLE_ROW = 18;        // the node network's row of ndb_node_to_idx
constexpr uint8_t NO_INDEX = 255;
constexpr int32_t QZ2_MODULES = 99, QZ2_POINT_GROUPS = 9;
constexpr int32_t QZ2_STATUS_GROUPS_BYTE = 4;   // byte of dbsy_qz2_status: the module's point groups
constexpr int32_t QZ2_DETAILS = 3;
constexpr int32_t LIST_LINES_MAX = 600;
constexpr int32_t MODEL_KEY_SIZE = 9;

uint8_t snmp_sort_by_lon = 0;   // set: the next sort is by LON address
// The controllers chosen on the SNMP screen when it was entered, each by its IP and LON address
// (sorting moves the entries, so their positions say nothing), in ascending order.
uint64_t snmp_chosen_at_entry[SNMP_NODES_MAX];
int32_t snmp_chosen_at_entry_count = 0;
int32_t ng640_calls = 0;        // calls of the gateway list since its screen was drawn in full

bool Channel_row(int32_t r) { return r >= 1 && r <= RESCAN_CHANNELS; }

bool Any_channel_selected()
{
    for (int32_t r = 1; r <= RESCAN_CHANNELS; ++r)
        if (Db_getval(rscn_channel_select, r) == CHANNEL_ON)
            return true;
    return false;
}

const char* Channel_name(int32_t r)
{
    static constexpr MMI_ID NAMES[RESCAN_CHANNELS] = {FPH_Channel_LONWORKS, FPH_Channel_SNMP, FPH_Channel_MODBUS_RS485,
                                                      FPH_Channel_IP_GATEWAY};
    return Channel_row(r) ? Phrase_text(NAMES[r - 1]) : "";
}

// Lines of single-line phrases as one box text.
void Box_lines(char* out, size_t size, std::initializer_list<MMI_ID> lines)
{
    out[0] = '\0';
    size_t used = 0;
    for (MMI_ID l : lines) {
        const int n = std::snprintf(out + used, size - used, "%s%s", used ? "\n" : "", Phrase_text(l));
        if (n < 0 || static_cast<size_t>(n) >= size - used)
            break;
        used += static_cast<size_t>(n);
    }
}

void Open_status_dialog()
{
    pending_dialog_snum = RESCAN_STATUS_CODE;
    popup_pending_screen = DIALOG_RESCAN_STATUS;
    popup_pending_offset = 0;
    Gl_putval(0, syst_pending_dialog_snum);
}

}  // namespace

void Rescan_pending_dialog(int32_t screen_code)
{
    if (screen_code != RESCAN_STATUS_CODE || screen_code != pending_dialog_snum)
        return;
    pending_dialog_snum = 0;
    popup_pending_screen = DIALOG_RESCAN_STATUS;
    popup_pending_offset = 0;
}

namespace {

// A message buffer, waited for in steps of 500 ms: until one is free (wait_ms
// RESCAN_WAIT_UNBOUNDED), or at most wait_ms; nullptr when none came in that time.
MSG_BUF* Take_buffer(int32_t wait_ms)
{
    for (int32_t waited = 0;; waited += BUFFER_RETRY_MS) {
        MSG_BUF* m = nullptr;
        if (Get_buffer(POOL_TASK, &m))
            return m;
        if (wait_ms != RESCAN_WAIT_UNBOUNDED && waited >= wait_ms)
            return nullptr;
        Task_delay(0, 0, BUFFER_RETRY_TICKS);
    }
}

void Send_rescan_msg(MSG_BUF* m)
{
    const uint8_t data[1] = {RESCAN_COMPLETE};
    Fill_data_msg(m, static_cast<uint16_t>(this_81_addr << 8 | SMON_ID), data, sizeof data,
                  static_cast<uint16_t>(this_unit_addr << 8 | MMIT_ID), CODE_RESCAN, 0, RESCAN_TAG, WRITE_COMMAND,
                  RESCAN_MODE);
    Send_task_msg(m);
}

void Audit_channel(int32_t r, bool on)
{
    char line[2 * FV_TEXT_SIZE];
    std::snprintf(line, sizeof line, "%s: %s", Channel_name(r), Phrase_text(on ? FPH_Enable : FPH_Disable));
    Audit_phrase_entry(FPH_Rescan_Channel_Selection, "", line);
    audit_mode = AUDIT_NONE;
}

// The selected (not free) configured node addresses, sorted.
int32_t Selected_set(const uint8_t* entries, uint8_t* out)
{
    int32_t n = 0;
    for (int32_t i = 0; i < SNMP_CONFIGURED_MAX; ++i)
        if (entries[i] != FREE_ENTRY)
            out[n++] = entries[i];
    std::sort(out, out + n);
    return n;
}

// The controllers chosen on the SNMP screen (their select bytes set), ascending into out.
int32_t Snmp_chosen(uint64_t* out)
{
    const int32_t n = std::min<int32_t>(pv::smgt_rscn_tot_nodes(0), SNMP_NODES_MAX);
    int32_t k = 0;
    for (int32_t i = 0; i < n; ++i)
        if (pv::smgt_jtc_select_node(i) != 0)
            out[k++] = static_cast<uint64_t>(static_cast<uint32_t>(pv::smgt_jtc_detected_ip(i, 0))) << 16 |
                       static_cast<uint16_t>(pv::smgt_jtc_lon_address(i));
    std::sort(out, out + k);
    return k;
}

// The grids' rows as their getters and set functions read them: list_arg1 entry 0 holds the
// number of lines, entry k (k from 1) the value of line k; list_count the same number.
void Grid_lines(const uint8_t* values, int32_t n)
{
    pv::set::list_arg1(0, static_cast<uint8_t>(n));
    for (int32_t k = 1; k <= n; ++k)
        pv::set::list_arg1(k, values[k - 1]);
    pv::list_count() = static_cast<uint16_t>(n);
}

bool Same_neuron_id(int32_t found, int32_t selected)
{
    for (int32_t b = 1; b <= NEURON_ID_BYTES; ++b)
        if (Db_getval(rscn_ip_gw_list_neuron_id, found, b) != Db_getval(rscn_ip_neuron_id, selected, b))
            return false;
    return true;
}

bool Zero_neuron_id(int32_t found)
{
    for (int32_t b = 1; b <= NEURON_ID_BYTES; ++b)
        if (Db_getval(rscn_ip_gw_list_neuron_id, found, b) != 0)
            return false;
    return true;
}

}  // namespace

void Send_rescan_request() { Send_rescan_request_within(RESCAN_WAIT_UNBOUNDED); }

bool Send_rescan_request_within(int32_t wait_ms)
{
    MSG_BUF* m = Take_buffer(wait_ms);
    if (!m)
        return false;
    Open_status_dialog();
    Send_rescan_msg(m);
    return true;
}

int32_t Rescan_confirm_key(int32_t key)
{
    if (key == '1') {
        Open_status_dialog();
        Show_message_phrase(FPH_Rescan_message_sent___);
        Audit_phrase_entry(FPH_Rescan_Channel_Selection, "", Phrase_text(FPH_Complete_rescan));
        audit_mode = AUDIT_NONE;
        Send_rescan_msg(Take_buffer(RESCAN_WAIT_UNBOUNDED));
    } else if (key == '2') {
        audit_mode = AUDIT_NONE;
    } else {
        return 0;
    }
    Set_message_timeout(MESSAGE_SECONDS);
    messagebox_key_cb = nullptr;
    erase_messagebox = 1;
    return 0;
}

int32_t Qz2_cold_reset_confirm_key(int32_t key)
{
    if (key == '1') {
        Qz2_send_request(QZ2_COLD_RESET, Db_getval(list_dim1));
        refresh_mode = REFRESH_REDRAW;
    } else if (key != '2') {
        return 0;
    }
    messagebox_key_cb = nullptr;
    erase_messagebox = 1;
    return 0;
}

void Rescan_network()
{
    char text[MSGBOX_TEXT_SIZE];
    if (!Any_channel_selected()) {
        Box_lines(text, sizeof text, {FPH_No_channel_selected_, FPH_A_channel_must_be_selected, FPH_to_perform_a_rescan_});
        Messagebox_show(MSGBOX_UNTIL_CLOSED, Messagebox_digit_key, text, "");
        audit_mode = AUDIT_NONE;
        return;
    }
    Messagebox_show(MSGBOX_UNTIL_CLOSED, Rescan_confirm_key, Phrase_text(MPH_The_network_rescan_operation_ETC),
                    Phrase_text(FPH_Rescan_Network));
}

void Send_rescan_all()
{
    Close_dialog();
    Send_rescan_request();
}

void Set_rscn_chan_select()
{
    const int32_t r = Row_ordinal();
    if (!Channel_row(r))
        return;
    const bool on = Db_getval(rscn_channel_select, r) != CHANNEL_ON;
    if (on && r == RESCAN_CHANNEL_MODBUS) {
        if (Db_getval(ethe_rs485_or_eth485) == 1) {
            char text[MSGBOX_TEXT_SIZE];
            Box_lines(text, sizeof text,
                      {FPH_If_you_select_IO_channel_to, FPH_MODBUS_you_MUST_set_the_Host, FPH_Communication_Type_to_ETHERNET,
                       FPH_first_});
            Messagebox_show(MSGBOX_UNTIL_CLOSED, Messagebox_digit_key, text, "");
        } else {
            Messagebox_show(MSGBOX_UNTIL_CLOSED, Rescan_channel_confirm_key, Phrase_text(MPH_Warning_IO_protocol_Modbus),
                            "");
        }
        audit_mode = AUDIT_NONE;
    } else {
        Gl_putval(on ? CHANNEL_ON : 0, rscn_channel_select, r);
        Audit_channel(r, on);
    }
    refresh_mode = REFRESH_REDRAW;
}

void set_rescan_required_msg()
{
    char text[MSGBOX_TEXT_SIZE];
    Box_lines(text, sizeof text, {FPH_Rescan_must_be_performed_to, FPH_enable_disable_this_operation, FPH_Press_any_digit_key_});
    Messagebox_show(MSGBOX_UNTIL_CLOSED, Messagebox_digit_key, text, "");
    Put_mmi_fld();
}

void Sort_snmp_node()
{
    if (Db_getval(syst_io_network_status) != NETWORK_IDLE)
        return;
    int32_t n = Db_getval(smgt_rscn_tot_nodes, 1);
    n = std::clamp(n, 0, SNMP_NODES_MAX);
    struct ENTRY {
        uint32_t ip[2];
        int32_t lon;
        int32_t select;
    };
    static ENTRY e[SNMP_NODES_MAX];
    for (int32_t i = 0; i < n; ++i)
        e[i] = ENTRY{{static_cast<uint32_t>(pv::smgt_jtc_detected_ip(i, 0)), static_cast<uint32_t>(pv::smgt_jtc_detected_ip(i, 1))},
                     pv::smgt_jtc_lon_address(i), pv::smgt_jtc_select_node(i)};
    const bool by_lon = snmp_sort_by_lon != 0;
    const auto key = [by_lon](const ENTRY& x) { return by_lon ? static_cast<uint32_t>(x.lon) : x.ip[0]; };
    // The exchange order the table has always been sorted in: every later entry with a smaller
    // key is exchanged with entry i.
    for (int32_t i = 0; i + 1 < n; ++i)
        for (int32_t j = i + 1; j < n; ++j)
            if (key(e[j]) < key(e[i]))
                std::swap(e[i], e[j]);
    for (int32_t i = 0; i < n; ++i) {
        Gl_putval(e[i].select, smgt_jtc_select_node, i + 1);
        Gl_putval(e[i].lon, smgt_jtc_lon_address, i + 1);
        Gl_putval(static_cast<int32_t>(e[i].ip[0]), smgt_jtc_detected_ip, i + 1, 1);
        Gl_putval(static_cast<int32_t>(e[i].ip[1]), smgt_jtc_detected_ip, i + 1, 2);
    }
    snmp_sort_by_lon = by_lon ? 0 : 1;
    Show_message_phrase(by_lon ? FPH_Sort_through_LON_address_ : FPH_Sort_through_IP_address_);
    refresh_mode = REFRESH_REDRAW;
}

void Snmp_select_exit()
{
    uint8_t configured[SNMP_CONFIGURED_MAX], screen[SNMP_CONFIGURED_MAX], stored[SNMP_CONFIGURED_MAX];
    for (int32_t i = 0; i < SNMP_CONFIGURED_MAX; ++i)
        stored[i] = static_cast<uint8_t>(Db_getval(smgt_cfged_node_addr, i + 1));
    // The entries need not be packed: the sets of entries in use are compared.
    const int32_t a = Selected_set(stored, configured);
    const int32_t b = Selected_set(cfg_snmps, screen);
    if (a != b || !std::equal(configured, configured + a, screen))
        send_rescan_msg = 1;
    // A controller chosen or dropped on the screen by keys asks for the rescan too.
    static uint64_t chosen[SNMP_NODES_MAX];
    const int32_t c = Snmp_chosen(chosen);
    if (c != snmp_chosen_at_entry_count || !std::equal(chosen, chosen + c, snmp_chosen_at_entry))
        send_rescan_msg = 1;
}

void Rescan_doit()
{
    if (!send_rescan_msg)
        return;
    send_rescan_msg = 0;
    // The screen is being entered: the dialog opens at the next refresh, over the screen built.
    if (previous_screen && previous_screen->group == SNMP_SELECT_GROUP && previous_screen->number == SNMP_SELECT_NUMBER) {
        popup_pending_screen = DIALOG_RESCAN;
        popup_pending_offset = 0;
    }
}

void Init_ng640_select_node()
{
    const bool full = refresh_mode == REFRESH_ENTER;
    if (full)
        ng640_calls = 0;
    if (ng640_calls++ % NG640_REBUILD_CALLS != 0)
        return;
    int32_t lines = 0;
    for (int32_t g = 1; g <= GATEWAYS_FOUND && !Zero_neuron_id(g); ++g) {
        ++lines;
        // The line's gateway counted from 0, as the line's getters read it.
        pv::set::list_arg1(lines - 1, static_cast<uint8_t>(g - 1));
        if (full) {
            bool selected = false;
            for (int32_t s = 1; s <= GATEWAYS_SELECTED && !selected; ++s)
                selected = Same_neuron_id(g, s);
            pv::set::list_arg2(lines - 1, selected ? 1 : 0);
        }
    }
    pv::list_count() = static_cast<uint16_t>(lines);
}

void Set_NG640_rscn_chan_select()
{
    const int32_t r = Row_ordinal();
    if (r < 1 || r > GATEWAYS_FOUND)
        return;
    pv::set::list_arg2(r - 1, pv::list_arg2(r - 1) ? 0 : 1);
    refresh_mode = REFRESH_ALL_VALUES;
}

void NG640_select_exit()
{
    for (int32_t s = 1; s <= GATEWAYS_SELECTED; ++s) {
        for (int32_t b = 1; b <= NEURON_ID_BYTES; ++b)
            Gl_putval(0, rscn_ip_neuron_id, s, b);
        Gl_putval(0, rscn_ip_gw_addr, s);
    }
    int32_t chosen = 0;
    const int32_t lines = std::min<int32_t>(pv::list_count(), GATEWAYS_FOUND);
    for (int32_t l = 0; l < lines && chosen < GATEWAYS_SELECTED; ++l) {
        if (!pv::list_arg2(l))
            continue;
        const int32_t g = pv::list_arg1(l) + 1;
        if (g > GATEWAYS_FOUND)
            continue;
        ++chosen;
        for (int32_t b = 1; b <= NEURON_ID_BYTES; ++b)
            Gl_putval(Db_getval(rscn_ip_gw_list_neuron_id, g, b), rscn_ip_neuron_id, chosen, b);
        Gl_putval(Db_getval(rscn_ip_gw_ndb_ip_addr, g), rscn_ip_gw_addr, chosen);
    }
}

void Init_gateway_Grid()
{
    // Each line's gateway node (counted from 0, as ndb_gateway names it): in list_arg1 for the
    // line's getters, and in list_arg2 at the line's row for the gateway chosen (GW) on the
    // device list.
    uint8_t values[NODE_TABLE_NODES];
    int32_t lines = 0;
    const int32_t nodes = std::min<int32_t>(pv::ndb_no_nodes(), NODE_TABLE_NODES);
    for (int32_t i = 1; i <= nodes; ++i) {
        char key[MODEL_KEY_SIZE + 1] = {};
        Db_gets(key, ndb_generic_model_id, i);
        if (Dev_gateway_model(key, sizeof key) == 0)
            continue;
        values[lines] = static_cast<uint8_t>(i - 1);
        pv::set::list_arg2(lines, static_cast<uint8_t>(i - 1));
        ++lines;
    }
    Grid_lines(values, lines);
}

void Init_PI_devices_Grid()
{
    flds_per_page = GRID_LINES;
    const int32_t gw = cur_dim[DK_GW];
    const int32_t gateway = gw >= 1 && gw <= LIST_LINES_MAX ? pv::list_arg2(gw - 1) : 0;
    const int32_t nodes = std::min<int32_t>(pv::ndb_no_nodes(), NODE_TABLE_NODES);
    uint8_t values[NODE_TABLE_NODES];
    int32_t lines = 0;
    for (int32_t a = 1; a <= NODE_ADDRESS_MAX && lines < NODE_TABLE_NODES; ++a)
        for (int32_t i = 1; i <= nodes; ++i)
            if (Db_getval(ndb_addr, i) == a && Db_getval(ndb_gateway, i) == gateway) {
                values[lines++] = static_cast<uint8_t>(i - 1);
                break;
            }
    Grid_lines(values, lines);
}

void Init_GN_Grid()
{
    flds_per_page = GRID_LINES;
    const int32_t nodes = std::min<int32_t>(pv::ndb_no_nodes(), NODE_TABLE_NODES);
    uint8_t order[NODE_TABLE_NODES];
    int32_t n = 0;
    for (int32_t i = 1; i <= nodes; ++i)
        if (Db_getval(ndb_subnet, i) == NODE_NETWORK_SUBNET)
            order[n++] = static_cast<uint8_t>(i);
    // By address; nodes of the same address keep their order in the node table.
    std::stable_sort(order, order + n, [](uint8_t a, uint8_t b) { return Db_getval(ndb_addr, a) < Db_getval(ndb_addr, b); });
    for (int32_t l = 0; l < n; ++l)
        order[l] = static_cast<uint8_t>(order[l] - 1);   // the node counted from 0
    Grid_lines(order, n);
}

void Init_QZ2_Grid()
{
    flds_per_page = GRID_LINES;
    // With the legacy processor selector 0 the node indexes do not name the modules: the lines
    // are built as if none did, and the node table, which other screens read, is left as it is.
    const bool indexes_count = !(unit_type != UNIT_TYPE_FRONT_END && pv::ecio_legacy_iotype() == 0);
    uint8_t modules[QZ2_MODULES];
    int32_t lines = 0;
    for (int32_t m = 1; m <= QZ2_MODULES; ++m) {
        const bool points = pv::dbsy_point_count(0, BDPT_KIND_RCO, m - 1) != 0;
        const bool indexed = indexes_count && pv::ndb_node_to_idx(NODE_TABLE_ROW - 1, m - 1) != NO_INDEX;
        if (points || indexed)
            modules[lines++] = static_cast<uint8_t>(m);
    }
    Grid_lines(modules, lines);
}

void Init_QZ2_Details()
{
    const int32_t m = Db_getval(list_dim1);
    if (m < 1 || m > QZ2_MODULES)
        return;
    uint8_t status[12] = {};
    Db_geta(status, dbsy_qz2_status, m);
    int32_t groups = status[QZ2_STATUS_GROUPS_BYTE];
    for (int32_t g = QZ2_POINT_GROUPS; g >= 1; --g)
        if (pv::dbsy_point_count_mod(0, g - 1, m - 1) != 0) {
            groups = std::max(groups, g);
            break;
        }
    pv::list_count() = static_cast<uint16_t>(groups);
    Qz2_send_request(QZ2_DETAILS, m);
}

void Request_QZ2_Warm_Reset() { Qz2_send_request(QZ2_WARM_RESET, Db_getval(list_dim1)); }

void Request_QZ2_Cold_Reset()
{
    Messagebox_show(MSGBOX_UNTIL_CLOSED, Qz2_cold_reset_confirm_key, Phrase_text(MPH_Warning_QZ2_cold_reset_ETC), "");
}

void Clear_PI_device_lost_stats()
{
    for (int32_t a = 1; a <= NODE_ADDRESS_MAX; ++a)
        for (int32_t k = 1; k <= LOST_COUNTERS; ++k)
            Gl_putval(0, rscn_ip_udp_lost, a, k);
}

void Goto_PI_device_lost_stats()
{
    // The line's gateway is chosen here too: the focus may never have moved onto the line (the
    // first line has it on entry), so its set function may not have run.
    if (back_door_open)
        cur_dim[DK_GW] = static_cast<uint8_t>(Row_ordinal());
    Set_target(back_door_open ? SCREEN_PI_DEVICES : 0);
}

void Set_rscn_node_select() {}
void Set_rscn_show_node_idx() {}
void Set_snmp_jtc_host() {}
void Set_snmp_jtc_lonID() {}
void Reset_snmp_jtc() {}
void Refresh_snmp_nonpnu() {}
void Set_CLKOUT() {}
void Show_usb_dlg() {}
void Init_rscn_SNMP_node_list()
{
    // The screen's copy of the configured controllers, taken as the screen is entered: leaving it
    // asks for a rescan only when the choice made on it differs.
    if (refresh_mode != REFRESH_ENTER)
        return;
    for (int32_t i = 0; i < SNMP_CONFIGURED_MAX; ++i)
        cfg_snmps[i] = static_cast<uint8_t>(Db_getval(smgt_cfged_node_addr, i + 1));
    snmp_chosen_at_entry_count = Snmp_chosen(snmp_chosen_at_entry);
}
void snmp_jtc_upload_nonpnu() {}

void Rescan_reset()
{
    std::memset(cfg_snmps, FREE_ENTRY, sizeof cfg_snmps);
    send_rescan_msg = 0;
    pending_dialog_snum = 0;
    snmp_sort_by_lon = 0;
    snmp_chosen_at_entry_count = 0;
    ng640_calls = 0;
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_MEMBERS, "screens/nodes/rescan", Rescan_reset};
}

int32_t Rescan_channel_confirm_key(int32_t key)
{
    if (key == '1') {
        if (Db_getval(rscn_channel_select, RESCAN_CHANNEL_MODBUS) != CHANNEL_ON) {
            Gl_putval(CHANNEL_ON, rscn_channel_select, RESCAN_CHANNEL_MODBUS);
            char line[2 * FV_TEXT_SIZE];
            std::snprintf(line, sizeof line, "%s: %s", Phrase_text(FPH_Channel_MODBUS_RS485), Phrase_text(FPH_Enable));
            Audit_phrase_entry(FPH_Rescan_Channel_Selection, "", line);
        }
    } else if (key != '2') {
        return 0;
    }
    audit_mode = AUDIT_NONE;
    messagebox_key_cb = nullptr;
    erase_messagebox = 1;
    refresh_mode = REFRESH_REDRAW;
    return 0;
}
