/*
 * Fills the shared row list `bdpt_list` with the nodes, modules and points that a communication
 * screen shows. A build first empties the list, then walks nodes, boards or calculated points in
 * rising order and adds a row where the point counts or index tables show something in use. The
 * single-kind screens share one builder and differ by the kind they pass. The received-point
 * screen has its own walk, which compares two counts to pass over nodes without received points
 * before it looks at single points.
 */
#include "screens/alarms/commlists.h"

#include <initializer_list>

#include "Mmi/fieldval.h"
#include "db/dbget.h"
#include "db/dbinventory.h"
#include "db/dbpoint.h"
#include "db_gen/parm_table.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "screens/common/adjust.h"
#include "screens/common/pointlist.h"

namespace {

constexpr int32_t ROWS = 8;
constexpr int32_t PLANE_ALL = 0;    // dbsy_point_count: every point with an address
constexpr int32_t PLANE_OWN = 1;    // only the points not received from another controller
constexpr int32_t RCO_NODES = 99, RCO_MODULES = 9, CTL_NODES = 199, DEVICE_POINTS = 28;
constexpr int32_t CTL_FIRST_BOARD = 10, CTL_LAST_BOARD = 11;
constexpr int32_t CAL_POINTS = DIM_SIZE_CALPT;
constexpr int32_t LEGACY_BOARDS_ECI = 95, LEGACY_BOARDS = 99;
constexpr int32_t IOTYPE_ECI = 1;

int32_t Count(int32_t plane, BDPT_KIND kind, int32_t node)
{
    // Nodes are numbered from 1 here and from 0 in the count table, so node 1 reads index 0.
    return pv::dbsy_point_count(plane, kind, node - 1);
}
int32_t Module_count(int32_t plane, int32_t module, int32_t node)
{
    return pv::dbsy_point_count_mod(plane, module - 1, node - 1);
}
// The first plane counts received points too and the second leaves them out, so a difference
// proves at least one: 12 against 10 means two received points.
bool Received_on(BDPT_KIND kind, int32_t node) { return Count(PLANE_ALL, kind, node) != Count(PLANE_OWN, kind, node); }
bool Received_on_module(int32_t module, int32_t node)
{
    return Module_count(PLANE_ALL, module, node) != Module_count(PLANE_OWN, module, node);
}


// Has to run before the first row is added, or the rows of the previous screen would stay in front
// of the new ones.
void Start()
{
    flds_per_page = ROWS;
    bdpt_list_len = 0;
}

// Appends without calling Start, so two kinds can follow each other in one list.
void Node_rows(BDPT_KIND kind)
{
    for (int32_t node = 1; node <= POINT_KIND_DEF[kind].count; ++node)
        if (Count(PLANE_ALL, kind, node) != 0)
            Add_kind_row(kind, node, 0, 0);
}

// The broadcast mode of point p of I/O kind `kind`.
int32_t Bcast(BDPT_KIND kind, int32_t p)
{
    // Point numbers start at 1; 0 or a number past the table gives mode 0 instead of an index
    // outside it.
    if (p < 1 || p > dim_kind[DK_ANLG].count)
        return 0;
    return kind == BDPT_KIND_SI ? pv::anlg_bcast(p - 1) : pv::digi_bcast(p - 1);
}

// The received points of the module of a node (remote-controller modules or control boards).
void Received_module_rows(BDPT_KIND kind, int32_t node, int32_t module)
{
    for (int32_t d = 1; d <= DEVICE_POINTS; ++d) {
        // Control boards are numbered 10 and 11 but indexed 0 and 1 in this table, while the
        // module count above takes them as 9 and 10.
        const int32_t p = kind == BDPT_KIND_RCO ? pv::dbsy_rco_bp_index(node - 1, module - 1, d - 1)
                                            : pv::dbsy_ctl_bp_index(node - 1, module - CTL_FIRST_BOARD, d - 1);
        if (p == 0)
            continue;
        BDPT_REC rec{};
        Bdpt_encode_addr(&rec, kind, node, module, d);
        // The mode is looked up by the kind the encoded address reports, because one module can
        // carry points of different kinds.
        if (rec.kind != BDPT_KIND_INVALID && Bcast(rec.kind_asked, p) == BCAST_RECEIVED)
            Add_kind_row(kind, node, module, d);
    }
}

}  // namespace

void Build_comm_status_list(BDPT_KIND kind)
{
    Start();
    if (kind == BDPT_KIND_RCO) {
        for (int32_t node = 1; node <= RCO_NODES; ++node) {
            if (Count(PLANE_ALL, BDPT_KIND_RCO, node) == 0)
                continue;
            for (int32_t m = 1; m <= RCO_MODULES; ++m)
                if (Module_count(PLANE_ALL, m, node) != 0)
                    Add_kind_row(BDPT_KIND_RCO, node, m, 0);
        }
    } else if (kind == BDPT_KIND_CTL) {
        // A control node gets a single row, entered under its first board, however many boards
        // have points.
        for (int32_t node = 1; node <= CTL_NODES; ++node)
            if (Count(PLANE_ALL, BDPT_KIND_CTL, node) != 0)
                Add_kind_row(BDPT_KIND_CTL, node, CTL_FIRST_BOARD, 0);
    } else if (kind == BDPT_KIND_CAL) {
        // The row carries the kind stored for the calculated point, not CAL itself, and q stands
        // in the point's place with node and board 0.
        for (int32_t q = 1; q <= CAL_POINTS; ++q)
            if (pv::dbsy_cal_node_type(q - 1) != BDPT_KIND_INVALID)
                Add_kind_row(pv::dbsy_cal_node_type(q - 1), 0, 0, q);
    } else if (kind <= BDPT_KIND_LAST) {
        // Kinds with their own layout were handled above; a number past the last kind leaves the
        // list empty.
        Node_rows(kind);
        if (kind == BDPT_KIND_LP)
            Node_rows(BDPT_KIND_CH);
    }
}

void Init_RO_comm_status() { Build_comm_status_list(BDPT_KIND_RO); }
void Init_SI_comm_status() { Build_comm_status_list(BDPT_KIND_SI); }
void Init_OI_comm_status() { Build_comm_status_list(BDPT_KIND_OI); }
void Init_RCO_comm_status() { Build_comm_status_list(BDPT_KIND_RCO); }
void Init_cal_comm_status() { Build_comm_status_list(BDPT_KIND_CAL); }
void Init_VO_comm_status() { Build_comm_status_list(BDPT_KIND_VO); }
void Init_59_comm_status() { Build_comm_status_list(BDPT_KIND_59X); }
void Init_RX_comm_status() { Build_comm_status_list(BDPT_KIND_RX); }
void Init_RT_comm_status() { Build_comm_status_list(BDPT_KIND_RT); }
void Init_CT_comm_status() { Build_comm_status_list(BDPT_KIND_CT); }
void Init_DM_comm_status() { Build_comm_status_list(BDPT_KIND_DM); }
void Init_EM_comm_status() { Build_comm_status_list(BDPT_KIND_EM); }
void Init_CM_comm_status() { Build_comm_status_list(BDPT_KIND_CM); }
void Init_SQD_comm_status() { Build_comm_status_list(BDPT_KIND_LP); }
void Init_DC_comm_status() { Build_comm_status_list(BDPT_KIND_DC); }
void Init_CR_comm_status() { Build_comm_status_list(BDPT_KIND_CR); }
void Init_GN_comm_status() { Build_comm_status_list(BDPT_KIND_GN); }
void Init_JT_comm_status() { Build_comm_status_list(BDPT_KIND_JT); }

void Init_receive_point_comm_status()
{
    Start();
    for (int32_t node = 1; node <= RCO_NODES; ++node) {
        if (!Received_on(BDPT_KIND_RCO, node))
            continue;
        for (int32_t m = 1; m <= RCO_MODULES; ++m)
            if (Received_on_module(m, node))
                Received_module_rows(BDPT_KIND_RCO, node, m);
    }
    for (int32_t node = 1; node <= CTL_NODES; ++node) {
        if (!Received_on(BDPT_KIND_CTL, node))
            continue;
        for (int32_t b = CTL_FIRST_BOARD; b <= CTL_LAST_BOARD; ++b)
            if (Received_on_module(b, node))
                Received_module_rows(BDPT_KIND_CTL, node, b);
    }
    // The board range depends on the configured I/O type: 95 boards for type 1, otherwise 99.
    const int32_t boards = Db_getval(ecio_legacy_iotype) == IOTYPE_ECI ? LEGACY_BOARDS_ECI : LEGACY_BOARDS;
    for (const BDPT_KIND kind : {BDPT_KIND_RO, BDPT_KIND_SI, BDPT_KIND_OI}) {
        for (int32_t board = 1; board <= boards; ++board) {
            if (!Received_on(kind, board))
                continue;
            // The points of a board have no fixed count here; the range check for the kind ends
            // the loop.
            for (int32_t pt = 1; Io_point_in_range(kind, pt) != 0; ++pt) {
                BDPT_REC rec{};
                Bdpt_encode_addr(&rec, kind, board, 0, pt);
                if (rec.kind != BDPT_KIND_INVALID && rec.point != 0 && Bcast(kind, rec.point) == BCAST_RECEIVED)
                    Add_kind_row(kind, board, 0, pt);
            }
        }
    }
    for (int32_t q = 1; q <= CAL_POINTS; ++q) {
        const BDPT_KIND type = pv::dbsy_cal_node_type(q - 1);
        const int32_t slot = pv::dbsy_cal_bp_index(q - 1);
        if (type == BDPT_KIND_INVALID || slot == 0)
            continue;
        // Bcast tells only SI from the rest, so calculated points of other types are read from the
        // digital table by passing OI.
        if (Bcast(type == BDPT_KIND_SI ? BDPT_KIND_SI : BDPT_KIND_OI, slot) == BCAST_RECEIVED)
            Add_kind_row(type, 0, 0, q);
    }
}
