/*
 * Builds the node communication list for the selected view and, as the screen is drawn, fetches
 * controller versions and starts a pending RTC download. Init_comm_offline works in a fixed order:
 * rows, blanking of stored versions, one version read, the multi-node start, then a front end's
 * field changes and node table request. The row functions share one state filter and add to a
 * common list. The version readers point evaporator_list or cur_dim at the node they found, since
 * the shared read functions take their target from there.
 */
#include "screens/refr/commstat.h"

#include <cstring>

#include "Mmi/fieldval.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "Mmi/setfuncs.h"
#include "db/dbget.h"
#include "db/dbinventory.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"
#include "kernel/kvars.h"
#include "kernel/nodereq.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/common/adjust.h"
#include "screens/common/members.h"
#include "screens/common/node_status_views.h"
#include "screens/common/paging.h"
#include "screens/common/pointlist.h"
#include "screens/common/unitreq.h"
#include "screens/nodes/nodelists.h"
#include "screens/refr/case59x.h"
#include "screens/refr/casenodes.h"
#include "system/nodesteps.h"

// Non-zero makes the next drawing blank every stored version, so that Read_one_version fetches
// them again.
uint8_t qzc59x_rtc_version_clear = 0;

namespace {

constexpr int32_t SHOW_VERSION = 2;          // syst_init_stat_display "Version"
constexpr int32_t PLANE_ALL = 0;             // dbsy_point_count: every point with an address
constexpr int32_t PLANE_OWN = 1;             // only the points not received from another controller
constexpr int32_t RCO_NODES = 99, RCO_MODULES = 9, RECEIVED_NODES = 199, CAL_POINTS = DIM_SIZE_CALPT, DISPLAYS = 21;
constexpr int32_t RECEIVED_BOARD = 10;
constexpr int32_t VERSION_POINTS = DIM_SIZE_OCTL;
constexpr int32_t VERSION_TEXT_BUFFER = 24;   // above the element's 21 characters
constexpr uint8_t NODE_UNKNOWN = 255;
constexpr int32_t NODE_TABLE_ROW = 18;       // the node network's row of ndb_node_to_idx
constexpr uint8_t VERSION_PARM = 164;
constexpr uint16_t RETRY_TICKS = 10;
constexpr int32_t SUCTION_GROUPS = DIM_SIZE_SG, CIRCUITS = DIM_SIZE_CT, CASES = DIM_SIZE_CA, HVAC_UNITS = DIM_SIZE_AH;
constexpr int32_t MULTI_INIT_RTC = 5, MULTI_INIT_NONE = 255;
constexpr int32_t START_ALL_NODES = 253;
constexpr uint16_t FRONT_END_VERSION_PNUM = 999;
constexpr int32_t NODE_TABLE_TIMEOUT = 180;

// The node kind (4 or 5) and point of the last version read started; the next drawing starts
// with the node after it, so that a node that never answers does not hold back the rest.
BDPT_KIND last_version_kind = BDPT_KIND_OI;
int32_t last_version_point = 0;


int32_t Count(int32_t plane, BDPT_KIND kind, int32_t node)
{
    return pv::dbsy_point_count(plane, kind, node - 1);
}
// Whether the node at index `node` of `kind` communicates.
bool Node_status(BDPT_KIND kind, int32_t node) { return pv::dbsy_node_status(kind, node - 1) != 0; }

// The state filter of a view: every row, only communicating rows, or only silent ones.
bool Keep(int32_t view, bool communicating)
{
    if (view == NODE_VIEW_ONLINE)
        return communicating;
    if (view == NODE_VIEW_OFFLINE)
        return !communicating;
    return true;
}

void Rco_rows(int32_t view)
{
    // State is kept per module here, so each module with points gets its own row and is filtered
    // by its own state.
    for (int32_t node = 1; node <= RCO_NODES; ++node) {
        if (Count(PLANE_ALL, BDPT_KIND_RCO, node) == 0)
            continue;
        for (int32_t m = 1; m <= RCO_MODULES; ++m)
            if (pv::dbsy_point_count_mod(PLANE_ALL, m - 1, node - 1) != 0 &&
                Keep(view, pv::dbsy_node_status_rco(node - 1, m - 1) != 0))
                Add_kind_row(BDPT_KIND_RCO, node, m, 0);
    }
}

void Received_rows(int32_t view)
{
    // The offline view counts only own points, so a node known just through points received from
    // another controller is not listed as silent.
    const int32_t plane = view == NODE_VIEW_OFFLINE ? PLANE_OWN : PLANE_ALL;
    for (int32_t node = 1; node <= RECEIVED_NODES; ++node)
        if (Count(plane, BDPT_KIND_CTL, node) != 0 && Keep(view, Node_status(BDPT_KIND_GN, node)))
            Add_kind_row(BDPT_KIND_CTL, node, RECEIVED_BOARD, 0);
}

void Kind_rows(int32_t view, BDPT_KIND kind)
{
    const int32_t plane = view == NODE_VIEW_OFFLINE ? PLANE_OWN : PLANE_ALL;
    for (int32_t node = 1; node <= POINT_KIND_DEF[kind].count; ++node)
        if (Count(plane, kind, node) != 0 && Keep(view, Node_status(kind, node)))
            Add_kind_row(kind, node, 0, 0);
}

void Display_rows(int32_t view)
{
    if (!Condition(VIF_CO2_display))
        return;
    for (int32_t d = 1; d <= DISPLAYS; ++d) {
        const int32_t node = pv::disp_addr(d - 1);
        // Address 0 gives no row. An address above 199 counts as silent, and testing that first
        // keeps it out of the status table: 210 shows in the all and offline views, not in the
        // online one.
        if (node != 0 && Keep(view, node <= RECEIVED_NODES && Node_status(BDPT_KIND_GN, node)))
            Add_kind_row(BDPT_KIND_GN, node, 0, 0);
    }
}

void Calculated_rows(int32_t view)
{
    for (int32_t q = 1; q <= CAL_POINTS; ++q)
        if (pv::dbsy_cal_node_type(q - 1) != BDPT_KIND_INVALID && Keep(view, pv::dbsy_point_status_cal(q - 1) != 0))
            Add_kind_row(pv::dbsy_cal_node_type(q - 1), 0, 0, q);
}

void Build_rows(int32_t view)
{
    // The first views run all the row functions with a state filter; the later ones list one kind
    // whatever its state. A number that fits no view leaves the list empty.
    if (view <= NODE_VIEW_OFFLINE) {
        Rco_rows(view);
        Received_rows(view);
        for (const BDPT_KIND k : Bdpt_kinds(BDPT_KIND_OI, BDPT_KIND_LAST))
            Kind_rows(view, k);
        Display_rows(view);
        Calculated_rows(view);
    } else if (view == NODE_VIEW_QZ2) {
        Rco_rows(NODE_VIEW_ALL);
    } else if (view == NODE_VIEW_CONTROLLER) {
        Received_rows(NODE_VIEW_ALL);
    } else if (view == NODE_VIEW_CALCULATIONS) {
        Calculated_rows(NODE_VIEW_ALL);
    } else if (view >= NODE_VIEW_FIRST_KIND && view <= NODE_VIEW_LAST_KIND) {
        // The view number past the first kind view names the kind.
        Kind_rows(NODE_VIEW_ALL, Bdpt_kind_from_number(view - NODE_VIEW_FIRST_KIND));
    }
}

bool Version_missing(int32_t point) { return pv::octl_qzc59x_rtc_version(point - 1)[0] == '\0'; }

// The node at `point` of `kind` is in the node table and communicates.
bool Node_answers(BDPT_KIND kind, int32_t point)
{
    BDPT_REC rec{};
    Bdpt_set_direct(&rec, kind, point);
    // Only nodes 1 to 199 pass, which also bounds the table index node - 1 below.
    if (rec.node == 0 || rec.node > RECEIVED_NODES)
        return false;
    return pv::ndb_node_to_idx(NODE_TABLE_ROW - 1, rec.node - 1) != NODE_UNKNOWN && Node_status(kind, point);
}

bool Read_59x_version(int32_t n)
{
    for (int32_t sg = 1; sg <= SUCTION_GROUPS; ++sg)
        for (int32_t ct = 1; ct <= CIRCUITS; ++ct)
            for (int32_t ca = 1; ca <= CASES; ++ca) {
                BDPT_REC rec{};
                // Versions are kept by point but a read needs a case, so the cases are searched
                // for the one whose address is point n.
                if (Db_getbp(&rec, rf59_addr, sg, ct, ca) != DB_AOK || rec.point != n || rec.kind != BDPT_KIND_59X)
                    continue;
                // The first case with this point decides; if its node is silent, the caller goes
                // on to the next candidate.
                if (!Node_answers(BDPT_KIND_59X, n))
                    return false;
                evaporator_list[1] = EVAP_ENTRY{RFCT_TYPE_OWN_SENSORS, static_cast<uint8_t>(sg), static_cast<uint8_t>(ct),
                                                static_cast<uint8_t>(ca), 0};
                current_evaporator = 1;
                static constexpr uint8_t LIST[] = {VERSION_PARM};
                Read_59x_parms(LIST, 1);
                node_req.timeout = RETRY_TICKS;
                return true;
            }
    return false;
}

bool Read_rtc_version(int32_t n)
{
    for (int32_t u = 1; u <= HVAC_UNITS; ++u) {
        BDPT_REC rec{};
        if (Db_getbp(&rec, rtc_addr, u) != DB_AOK || rec.point != n || rec.kind != BDPT_KIND_RT)
            continue;
        if (!Node_answers(BDPT_KIND_RT, n))
            return false;
        // Node_read_request finds the address through cur_dim, so the unit must be selected first.
        cur_dim[DK_AH] = u;
        // One 16-bit item, low byte first, whereas the 59x read takes one byte for each parameter.
        static constexpr uint8_t LIST[] = {VERSION_PARM, 0};
        Node_read_request(BDPT_KIND_RT, LIST, sizeof LIST);
        node_req.timeout = RETRY_TICKS;
        return true;
    }
    return false;
}

// One version read per drawing: the candidates (59x points, then RTC points) in turn, starting
// after the last one asked.
void Read_one_version()
{
    if (node_req.busy != NODE_REQ_IDLE)
        return;
    const BDPT_KIND kinds[2] = {BDPT_KIND_59X, BDPT_KIND_RT};
    int32_t counts[2];
    for (int32_t k = 0; k < 2; ++k) {
        counts[k] = POINT_KIND_DEF[kinds[k]].count;
        // Both kinds index the same version table, so a larger count must not run past its end.
        if (counts[k] > VERSION_POINTS)
            counts[k] = VERSION_POINTS;
    }
    const int32_t total = counts[0] + counts[1];
    // With 100 59x points and 50 RTC points, a last read of RTC point 7 gives start 107, and step
    // 1 tries candidate 107, RTC point 8. After RTC point 50 the remainder wraps to candidate 0,
    // 59x point 1. The final step returns to the node asked last.
    int32_t start = last_version_kind == BDPT_KIND_RT ? counts[0] + last_version_point : last_version_point;
    for (int32_t step = 1; step <= total; ++step) {
        const int32_t c = (start + step - 1) % total;   // 0-based candidate
        const int32_t k = c < counts[0] ? 0 : 1;
        const int32_t n = k == 0 ? c + 1 : c - counts[0] + 1;
        if (Count(PLANE_ALL, kinds[k], n) == 0 || !Version_missing(n))
            continue;
        const bool started = k == 0 ? Read_59x_version(n) : Read_rtc_version(n);
        if (started) {
            last_version_kind = kinds[k];
            last_version_point = n;
            return;
        }
    }
}

}  // namespace

void Init_comm_offline()
{
    Set_per_page_to_15();
    // Emptied before the row functions add to it; otherwise a redraw would lengthen the previous
    // list.
    bdpt_list_len = 0;
    Build_rows(pv::syst_node_stat_display());

    // Comes before the version read, so blanked entries already count as missing in this drawing.
    if (qzc59x_rtc_version_clear) {
        const char empty[VERSION_TEXT_BUFFER] = {};
        for (int32_t p = 1; p <= VERSION_POINTS; ++p)
            Db_puts(empty, octl_qzc59x_rtc_version, p);
        qzc59x_rtc_version_clear = 0;
    }
    const bool versions = pv::syst_init_stat_display() == SHOW_VERSION;
    if (versions)
        Read_one_version();

    // The clear mark is stored before all nodes are started, and the request is then set to none
    // so that the next drawing does not start them again. The front-end work below is left to a
    // later drawing.
    if (multi_node_init == MULTI_INIT_RTC) {
        Db_putval(1, wkrt_clear_eeprom);
        Node_init_step(BDPT_KIND_RT, START_ALL_NODES);
        multi_node_init = MULTI_INIT_NONE;
        return;
    }
    multi_node_init = MULTI_INIT_NONE;
    if (unit_type != UNIT_TYPE_FRONT_END)
        return;
    for (int32_t i = 0; i < cur_screen_def.field_count && i < SCREEN_FIELDS_MAX; ++i) {
        SCREEN_FIELD& f = screen_fields[i];
        if (f.get_id == GEF_Get_node_comm_status && f.ordinal != 0)
            f.pnum = versions ? FRONT_END_VERSION_PNUM : 0;
    }
    // Only on entering the screen, so redraws do not repeat the request. The length is in bytes:
    // four 16-bit numbers, 8 bytes.
    if (current_screen != previous_screen) {
        static constexpr uint16_t PARMS[] = {ndb_id_string, ndb_generic_model_id, ndb_generic_model_version,
                                             ndb_node_to_idx};
        Unit_param_request(PARMS, sizeof PARMS, this_81_addr, NODE_TABLE_TIMEOUT);
    }
}

// Kind OI with point 0 makes the next search begin at candidate 0, the first 59x point.
void Commstat_reset()
{
    qzc59x_rtc_version_clear = 0;
    last_version_kind = BDPT_KIND_OI;
    last_version_point = 0;
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_MEMBERS, "screens/refr/commstat", Commstat_reset};
}
