/*
 * Fills the shared lists that the node screens draw from, and starts node downloads and uploads
 * from the rows picked there. Circuit lists go to bdpt_list, and a put on a row finds its entry
 * again through Focused_entry, so paging must be unchanged between build and put. The generic-node
 * mark lists keep a node number or 0 per row in the database; Build_mark_list must run before
 * Toggle_mark, which takes its node numbers and count from that build. The commands for several
 * nodes first check that no node request is pending.
 */
#include "screens/nodes/nodelists.h"

#include <cstring>

#include "db_gen/plant_sizes.h"
#include "Mmi/condfn.h"
#include "Mmi/fieldval.h"
#include "Mmi/msgline.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "Mmi/setfuncs.h"
#include "control/refr/refr_plant.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/parmdef.h"
#include "db/devcategory.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"
#include "kernel/nodereq.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/nodecmds.h"
#include "nodes/nodekind.h"
#include "system/nodesteps.h"
#include "screens/common/evaplist.h"
#include "screens/common/members.h"
#include "screens/common/node_status_views.h"
#include "screens/common/paging.h"
#include "screens/common/pointlist.h"
#include "screens/common/valentry.h"
#include "screens/common/worklists.h"
#include "screens/nodes/gn_bind.h"

uint8_t upload_check_flag = 0;
uint8_t ask_upload = 0;
// This and multi_node_upload hold the number of a node kind rather than a plain yes or no; 0 is
// the reset state.
int32_t multi_node_init = 0;
int32_t multi_node_upload = 0;

namespace {

constexpr int32_t GN_POSITIONS = DIM_SIZE_OCTL;
constexpr int32_t CLIST_ROWS = 600;
constexpr int32_t POINT_LIST_BYTES = 256;
// The status screen's modes (syst_init_stat_display).
constexpr int32_t INIT_STAT_INITIALISED = 1;
constexpr int32_t INIT_STAT_UPLOADED = 3;
// A board type the node database does not know.
constexpr int32_t BOARD_UNKNOWN = 255;

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// Ties a circuit type to the parameter holding its node addresses and the one holding its node
// count.
struct CIRCUIT_NODES {
    RFCT_TYPE type;
    int32_t addr_parm;
    int32_t count_parm;   // 0: the JTC rule
};
// Returns a row of a static table, so the pointer stays valid; a type without a row gives nullptr,
// which Build_circuit_node_list turns into an empty list.
const CIRCUIT_NODES* Circuit_nodes(RFCT_TYPE type)
{
    static constexpr CIRCUIT_NODES ROWS[] = {
        {RFCT_TYPE_N59X_CASE_CTRL, rf59_addr, rf59_num_of_qzc594s_in_circ},
        {RFCT_TYPE_NOT_AVAILABLE, rfjt_addr, 0},
        {RFCT_TYPE_DERU, rfdm_addr, rfdm_num_of_dm_in_circ},
        {RFCT_TYPE_RUZ, rfdc_addr, rfdc_num_of_dc_in_circ},
        {RFCT_TYPE_GENERIC, rfgn_addr, rfgn_num_of_gn_in_circ},
    };
    for (const CIRCUIT_NODES& r : ROWS)
        if (r.type == type)
            return &r;
    return nullptr;
}

bool Append(int32_t pnum, int32_t sg, int32_t ct, int32_t k, uint8_t mark)
{
    // A full list drops further entries; the caller ignores the result and simply carries on.
    if (bdpt_list_len >= BDPT_LIST_SIZE)
        return false;
    BDPT_LIST_ENTRY& e = bdpt_list[bdpt_list_len++];
    e = BDPT_LIST_ENTRY{};
    e.pnum = static_cast<uint32_t>(pnum);
    e.index[0] = static_cast<uint8_t>(sg);
    e.index[1] = static_cast<uint8_t>(ct);
    e.index[2] = static_cast<uint8_t>(k);
    e.kind = Bdpt_kind_from_number(mark);
    e.flag = 0;
    return true;
}

// The entry of the focused row (page rows of flds_per_page), 0-based; sets current_evaporator.
const BDPT_LIST_ENTRY* Focused_entry()
{
    // Page 2 with 8 rows and ordinal 3 gives 1 * 8 + 3 - 1 = 10, and entry 11 is then asked for
    // because the lookup counts from 1.
    current_evaporator = (page_num - 1) * flds_per_page + Row_ordinal() - 1;
    return Bdpt_list_entry(current_evaporator + 1);
}

// Generic nodes that have a network address and a device file, in point-list order.
int32_t Offered_generic_nodes(uint8_t out[GN_POSITIONS + 1])
{
    // Byte 0 receives the count and the nodes follow from byte 1, so 256 bytes hold the largest
    // count a byte can express.
    uint8_t list[POINT_LIST_BYTES] = {};
    Bdpt_list_by_name(list, sizeof list, BDPT_KIND_GN, nullptr, "");
    int32_t n = 0;
    for (int32_t i = 1; i <= list[0] && n < GN_POSITIONS; ++i) {
        const int32_t node = list[i];
        BDPT_REC rec{};
        Bdpt_lookup(&rec, BDPT_KIND_GN, node);
        // The range test stands before the file index read, which uses node - 1 as its index.
        if (rec.kind == BDPT_KIND_INVALID || rec.node == 0 || !In(node, 1, GN_POSITIONS) ||
            pv::octl_generic_file_idx(node - 1) == 0)
            continue;
        // Filling starts at 1 and out[0] is left unset, which is why the array has one element
        // more than there are positions.
        out[++n] = static_cast<uint8_t>(node);
    }
    return n;
}

// Rebuilds the offered nodes on each call but keeps existing marks unless the screen is being
// entered on page 1; otherwise turning a page would lose them. A mark is the node's own number
// stored at its row, and 0 means unmarked.
void Build_mark_list(int32_t list_pnum, int32_t count_pnum, uint8_t* check_flag)
{
    if (refresh_mode == REFRESH_ENTER && page_num == 1)
        for (int32_t i = 1; i <= GN_POSITIONS; ++i)
            Db_putval(0, list_pnum, DB_IDX_POINT, i);
    ask_upload = 0;
    cur_dim[DK_SECT] = 1;
    Set_per_page_to_13();
    uint8_t kept[GN_POSITIONS + 1] = {};
    const int32_t n = Offered_generic_nodes(kept);
    for (int32_t k = 1; k <= n; ++k) {
        pv::set::list_mmi_bp2(k, kept[k]);
        // The request marks just the selected node, and the flag is cleared at the end so that a
        // later rebuild does not mark it again.
        if (*check_flag && kept[k] == cur_dim[DK_OCTL])
            Db_putval(kept[k], list_pnum, DB_IDX_POINT, k);
    }
    // Element 0 carries the count, the nodes follow from 1, and the loop zeroes the remaining rows
    // so that a shorter list leaves no old nodes behind.
    pv::set::list_mmi_bp(0, static_cast<uint8_t>(n));
    for (int32_t k = 1; k < CLIST_ROWS; ++k)
        pv::set::list_mmi_bp(k, k <= n ? kept[k] : 0);
    pv::list_count() = static_cast<uint16_t>(n);
    const int32_t low = Db_getval(count_pnum) & 0xFF;
    // The count goes above the low byte, which is preserved: 5 nodes with a low byte of 3 store 5
    // * 256 + 3 = 1283.
    Db_putval((n << 8) | low, count_pnum);
    // Rounds up to whole pages: at 13 rows a page, 27 nodes give 2 full pages and 1 more.
    total_pages = n / flds_per_page + (n % flds_per_page ? 1 : 0);
    *check_flag = 0;
}

// Ordinal 0 is the row for all nodes; any other ordinal flips one row on the current page.
void Toggle_mark(int32_t list_pnum)
{
    const int32_t o = Row_ordinal();
    const int32_t count = pv::list_count();
    if (o == 0) {
        // list_dim1 remembers the last all-rows choice, so each press inverts that choice whatever
        // the single marks are.
        const int32_t all = pv::list_dim1() ? 0 : 1;
        Db_putval(all, list_dim1);
        for (int32_t i = 1; i <= count && i <= GN_POSITIONS; ++i)
            Db_putval(all ? pv::list_mmi_bp(i) : 0, list_pnum, DB_IDX_POINT, i);
    } else {
        // With page index 1, 13 rows a page and ordinal 4 this is row 17 of the whole list.
        const int32_t row = Mmi_page_index() * flds_per_page + o;
        if (In(row, 1, GN_POSITIONS))
            Db_putval(Db_getval(list_pnum, DB_IDX_POINT, row) ? 0 : pv::list_mmi_bp(row), list_pnum, DB_IDX_POINT, row);
    }
    Refresh_request(REFRESH_REDRAW);
}

}  // namespace

void Show_node_request_refused() { Show_message_phrase(MPH_Operation_Failed); }

void Build_circuit_node_list(RFCT_TYPE circuit_type)
{
    const CIRCUIT_NODES* kind = Circuit_nodes(circuit_type);
    Set_per_page_to_8();
    bdpt_list_len = 0;
    local_dim = cur_dim;
    const int32_t rack = cur_dim[DK_RK];
    // A rack outside the range gets no slots, so the result is an empty list and no read at a bad
    // index.
    const int32_t slots = In(rack, 1, REFR_RACKS) ? pv::refr_num_of_sctn_grps_per_rack(rack - 1) : 0;
    const bool evaps_screen = current_screen_moi == SCN_01_0201;
    for (int32_t slot = 1; kind && slot <= slots && slot <= REFR_SLOTS_PER_RACK; ++slot) {
        const int32_t sg = Sctn_grp_of_rack_slot(&cur_dim, slot);
        const int32_t circuits = Circuit_count(sg);
        for (int32_t ct = 1; ct <= circuits; ++ct) {
            if (Circuit_type(sg, ct) != circuit_type)
                continue;
            int32_t count = kind->count_parm ? Db_getval(kind->count_parm, sg, ct) : Jtc_controller_count(sg, ct);
            if (count > REFR_CASES)
                count = REFR_CASES;
            // With this setting on, that screen gets two identical consecutive entries per node,
            // so entry numbers there do not equal node counts.
            const bool twice = circuit_type == RFCT_TYPE_RUZ && evaps_screen && pv::rfdc_aux_refr_control(sg - 1, ct - 1) != 0;
            for (int32_t k = 1; k <= count; ++k) {
                const uint8_t mark = circuit_type == RFCT_TYPE_N59X_CASE_CTRL ? (k == 1 ? 1 : 0) : 1;
                Append(kind->addr_parm, sg, ct, k, mark);
                if (twice)
                    Append(kind->addr_parm, sg, ct, k, mark);
            }
        }
    }
    // Compares the rows covered up to this page with the list length: with page_offset 0 and 8
    // rows, page 2 covers 16, so 16 entries end the paging and 17 do not.
    if ((page_num - page_offset) * flds_per_page >= bdpt_list_len)
        cur_screen_def.next_page = 0;
}

void Init_smart_case_list() { Build_circuit_node_list(RFCT_TYPE_N59X_CASE_CTRL); }

void Init_Generic_case_list() { Build_circuit_node_list(RFCT_TYPE_GENERIC); }

// Builds the circuit rows and then the device choice list. A device is offered when it is a shown
// evaporator whose low type bit equals the circuit's multi-evaporator setting.
void Init_generic_list_for_evap()
{
    Build_circuit_node_list(RFCT_TYPE_GENERIC);
    const int32_t multi = Db_getval(rfgn_is_multi_evap, cur_dim[DK_SG], cur_dim[DK_CT]) ? 1 : 0;
    const int32_t rows = pv::octl_generic_devlist_num();
    int32_t n = 0;
    for (int32_t i = 1; i <= rows; ++i) {
        const int32_t category = Db_getval(octl_generic_devlist_category, i, 1);
        const int32_t type = Db_getval(octl_generic_devlist_category, i, 2);
        // A failed read ends the scan; the entries found so far are still counted and offered.
        if (last_get_err != DB_AOK)
            break;
        // Entries are packed from 1 without gaps, so the count stored below also bounds the valid
        // indexes.
        if ((category & DEV_CATEGORY1_EVAPORATOR) && Db_getval(octl_generic_devlist_show, i) && (type & 1) == multi)
            Db_putval(i, octl_generic_list_idx, ++n);
    }
    Db_putval(n, octl_generic_list_num);
    Db_putval(GN_CHOICE_LIST_PLAIN, octl_generic_list_type);
}

void Init_smart_case()
{
    const BDPT_LIST_ENTRY* e = Focused_entry();
    if (!e)
        return;
    // The download reads its circuit and case from the selection: the row's own.
    cur_dim[DK_SG] = e->index[0];
    cur_dim[DK_CT] = e->index[1];
    cur_dim[DK_CA] = e->index[2];
    Node_init_step(BDPT_KIND_59X, 0);
}

void Init_GN()
{
    const BDPT_LIST_ENTRY* e = Focused_entry();
    if (!e)
        return;
    // Unlike Init_smart_case, this leaves the selection alone and resolves the node from the
    // entry. Node 0 starts nothing, and only a busy result shows the refusal.
    const int32_t node = Case_node(rfgn_addr, e->index[0], e->index[1], e->index[2]);
    if (node != 0 && Gn_init_start(node) == NODE_CMD_BUSY)
        Show_node_request_refused();
}

void Init_GN_alt()
{
    // Checked before anything is changed, so a refusal leaves the pending request and the status
    // screen's modes untouched.
    if (node_req.busy != NODE_REQ_IDLE) {
        Show_node_request_refused();
        return;
    }
    Gn_init_step(NODE_STEP_FIRST);
    multi_node_init = Bdpt_kind_number(BDPT_KIND_GN);
    Db_putval(INIT_STAT_INITIALISED, syst_init_stat_display);
    Db_putval(NODE_VIEW_GENERIC, syst_node_stat_display);
}

void Upload_GN_parameters_alt()
{
    if (node_req.busy != NODE_REQ_IDLE) {
        Show_node_request_refused();
        return;
    }
    Gn_upload_step(NODE_STEP_FIRST);
    multi_node_upload = Bdpt_kind_number(BDPT_KIND_GN);
    Db_putval(INIT_STAT_UPLOADED, syst_init_stat_display);
    Db_putval(NODE_VIEW_GENERIC, syst_node_stat_display);
}

void Init_init_node_list() { Build_mark_list(octl_init_list, octl_init_type_n_count, &init_check_flag); }

void Init_upload_node_list() { Build_mark_list(octl_upload_list, octl_upload_type_n_count, &upload_check_flag); }

void Set_generic_init_check() { Toggle_mark(octl_init_list); }

void Set_generic_upload_check() { Toggle_mark(octl_upload_list); }

// Takes effect at the next Init_upload_node_list, which uses the flag once and clears it.
void Set_upload_check_flag() { upload_check_flag = 1; }

void Set_node_list_type()
{
    // The number popped follows the page: page 3 pops 2, page 1 none.
    if (page_num >= 2)
        Screen_pop(page_num - 1);
    const int32_t v = field_value.mmi_fld_value.i;
    // This choice is neither stored nor audited.
    if (v == NODE_VIEW_NA) {
        audit_mode = AUDIT_NONE;
        return;
    }
    if (v != NODE_VIEW_59X && v != NODE_VIEW_RTC && !In(v, NODE_VIEW_DM, NODE_VIEW_CARRIER))
        Db_putval(0, syst_init_stat_display);
    Save_and_force();
}

void Init_unknown_node_id()
{
    page_offset = 0;
    flds_per_page = 1;
    const int32_t nodes = pv::ndb_no_nodes();
    int32_t n = 0;
    for (int32_t i = 0; i < nodes; ++i) {
        // Parameter reads count nodes from 1 while i counts from 0. A failed read is skipped even
        // if the value returned matches.
        if (Db_getval(ndb_board_type, i + 1) != BOARD_UNKNOWN || last_get_err != DB_AOK)
            continue;
        if (n >= CLIST_ROWS)
            break;
        // Stores the zero-based node index, in list rows that also start at 0.
        pv::set::list_arg1(n++, static_cast<uint8_t>(i));
    }
    pv::list_count() = static_cast<uint16_t>(n);
}

void Nodelists_reset()
{
    upload_check_flag = 0;
    ask_upload = 0;
    multi_node_init = 0;
    multi_node_upload = 0;
}

namespace {
// Constructing this static object hands Nodelists_reset to the reset registration, so no call to
// it is needed in this code.
const RESET_REGISTRATION reset_entry{RESET_RANK_MEMBERS, "screens/nodes/nodelists", Nodelists_reset};
}
