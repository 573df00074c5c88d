// The I/O point inventory.
#include "db/dbinventory.h"

#include <cstring>

#include "db/calvocab.h"
#include "db/dbheap.h"
#include "db/dblayout.h"
#include "db/dbpoint.h"
#include "db/parmdef.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "kernel/kernel.h"

namespace {

constexpr int32_t BOARD_KIND_POINTS = DIM_SIZE_BPIDX;   // point slots of the I/O kinds 0-3
constexpr int32_t NODE_KIND_POINTS = DIM_SIZE_OCTL;    // point slots of the node kinds 4-16
constexpr int32_t CTL_MODULE_FIRST = 10;     // controller modules are boards 10 and 11
constexpr int32_t MISC_RO_COUNT = 64;
constexpr int32_t MISC_VO_COUNT = 48;
constexpr uint32_t POINTS_PER_BOARD_MASK = 0xff;   // of POINT_KIND_DEF's flags
constexpr int32_t PLANE_ALL = 0;             // dbsy_point_count plane: every point
constexpr int32_t PLANE_OWN = 1;             // points that are not broadcast-received inputs

// Fills every element of a parameter's storage with one byte.
void Fill_param(int32_t pnum, uint8_t byte)
{
    const int32_t di = Db_parm_index(pnum);
    if (di < 0)
        return;
    // The length is in bytes, elements times element size, so wider elements are filled completely
    // too.
    std::memset(parm_def[di].storage, byte, static_cast<size_t>(Db_parm_elements(di)) * parm_def[di].elem_size);
}

// Tables cleared before each rebuild and posted after it. A table filled by the rebuild but left
// out here would keep entries of the previous run.
constexpr uint16_t REBUILT_TABLES[] = {
    dbsy_rco_bp_index, dbsy_ctl_bp_index, dbsy_cal_bp_index, dbsy_cal_node_type,
    dbsy_board_count, dbsy_board_count_total, dbsy_module_list, dbsy_point_count,
    dbsy_point_count_mod, dbsy_point_list, dbsy_point_info, dbsy_nclass_ntype, dbsy_nclass_iotyp,
    dbsy_bpconfig_on_sec,
};

// Element n (0-based) of kind k's position table; false when n lies outside it.
bool Set_position(BDPT_KIND kind, int64_t n, uint8_t point)
{
    const int32_t di = Db_parm_index(POINT_KIND_DEF[kind].index_pnum);
    // Positions are computed from decoded addresses, so one outside the table, negative included,
    // is dropped here rather than written.
    if (di < 0 || n < 0 || n >= Db_parm_elements(di))
        return false;
    static_cast<uint8_t*>(parm_def[di].storage)[n] = point;
    return true;
}

// Entries used so far in the point and module lists; each count is also the index of the next free
// entry. Both start at 0 for each rebuild.
struct INVENTORY {
    int32_t points_listed;
    int32_t modules_listed;
};

void Add_board(BDPT_KIND iotyp)
{
    uint8_t& n = pv::dbsy_board_count(iotyp);
    if (n < 0xFF)
        ++n;
}

// Counts units, boards and nodes. Calculated points go through Add_board alone and stay out of
// this total.
void Add_total()
{
    uint8_t& n = pv::dbsy_board_count_total();
    if (n < 0xFF)
        ++n;
}

// The module list holds DBSY_MODULE_LIST_MAX entries; entries beyond it are dropped.
void Append_module(INVENTORY* inv, BDPT_KIND iotyp, int32_t addr, int32_t board)
{
    if (inv->modules_listed >= DBSY_MODULE_LIST_MAX)
        return;
    const DBSY_MODULE_REC e{iotyp, static_cast<uint8_t>(addr), static_cast<uint8_t>(board)};
    std::memcpy(pv::dbsy_module_list(inv->modules_listed++), &e, sizeof e);
}

// False means the list is full; Take_point then leaves the point out of the counts as well.
bool Append_point(INVENTORY* inv, const DBSY_POINT_REC& r)
{
    if (inv->points_listed >= DBSY_POINT_LIST_MAX)
        return false;
    std::memcpy(pv::dbsy_point_list(inv->points_listed++), &r, sizeof r);
    return true;
}

// Stops at 255 instead of wrapping. The Count_ functions take a count of 0 as the first point of a
// unit, so a wrap would count and list the same board again.
void Bump(uint8_t& count)
{
    if (count < 0xFF)
        ++count;
}

// Relay outputs share the digital table with the OI points. Kinds without a broadcast setting give
// 0, which makes their points count as own.
uint8_t Bcast_of(BDPT_KIND kind, int32_t p)
{
    switch (kind) {
    case BDPT_KIND_OI:
    case BDPT_KIND_RO: return pv::digi_bcast(p - 1);
    case BDPT_KIND_SI: return pv::anlg_bcast(p - 1);
    default: return 0;
    }
}

uint8_t Extra_of(BDPT_KIND kind, int32_t p)
{
    if (kind == BDPT_KIND_RO) {
        for (int32_t m = 0; m < MISC_RO_COUNT; ++m)
            if (pv::mis_ro(m) == p)
                return static_cast<uint8_t>(POINT_EXTRA_MISC_RO + m + 1);
    } else if (kind == BDPT_KIND_VO) {
        for (int32_t m = 0; m < MISC_VO_COUNT; ++m)
            if (pv::mis_vo(m) == p)
                return static_cast<uint8_t>(POINT_EXTRA_MISC_VO + m + 1);
    }
    return 0;
}

// Every point enters the position table and the PLANE_ALL counts; only own points create units and
// modules. Each own count is tested for 0 before it is bumped, to catch the first point. Three own
// points on one unit, two on module 1 and one on module 2, add one board but two module entries.
void Count_rco(INVENTORY* inv, const DBSY_POINT_REC& r, bool own, int32_t p)
{
    const int32_t a = r.addr - 1, m = r.board - 1;
    pv::dbsy_rco_bp_index(a, m, r.pt - 1) = static_cast<uint8_t>(p);
    Bump(pv::dbsy_point_count(PLANE_ALL, BDPT_KIND_RCO, a));
    // The module index comes before the address here, the reverse of dbsy_rco_bp_index.
    Bump(pv::dbsy_point_count_mod(PLANE_ALL, m, a));
    if (!own)
        return;
    uint8_t& unit = pv::dbsy_point_count(PLANE_OWN, BDPT_KIND_RCO, a);
    if (unit == 0) {
        Add_board(IOTYP_RCO);
        Add_total();
    }
    Bump(unit);
    uint8_t& module = pv::dbsy_point_count_mod(PLANE_OWN, m, a);
    if (module == 0)
        Append_module(inv, IOTYP_RCO, r.addr, r.board);
    Bump(module);
}

// The module points also imply the controller's node, so its GN count is set to 1 rather than
// bumped.
void Count_ctl(INVENTORY* inv, const DBSY_POINT_REC& r, bool own, int32_t p)
{
    const int32_t a = r.addr - 1, m = r.board - 1;
    pv::dbsy_ctl_bp_index(a, r.board - CTL_MODULE_FIRST, r.pt - 1) = static_cast<uint8_t>(p);
    pv::dbsy_point_count(PLANE_ALL, BDPT_KIND_GN, a) = 1;
    Bump(pv::dbsy_point_count(PLANE_ALL, BDPT_KIND_CTL, a));
    Bump(pv::dbsy_point_count_mod(PLANE_ALL, m, a));
    if (!own)
        return;
    pv::dbsy_point_count(PLANE_OWN, BDPT_KIND_GN, a) = 1;
    uint8_t& unit = pv::dbsy_point_count(PLANE_OWN, BDPT_KIND_CTL, a);
    // The first own point adds one CTL board and one GN board but a single unit to the total. The
    // one list entry is filed as GN with board 10, whichever module the point is on.
    if (unit == 0) {
        Add_board(IOTYP_CTL);
        Add_board(BDPT_KIND_GN);
        Add_total();
        Append_module(inv, BDPT_KIND_GN, r.addr, CTL_MODULE_FIRST);
    }
    Bump(unit);
    Bump(pv::dbsy_point_count_mod(PLANE_OWN, m, a));
}

void Count_board(INVENTORY* inv, BDPT_KIND kind, const DBSY_POINT_REC& r, bool own, int32_t p)
{
    const int32_t ppb = POINT_KIND_DEF[kind].flags & POINTS_PER_BOARD_MASK;
    const int32_t a = r.addr - 1;
    // Positions run board after board: with 8 points per board, address 2 point 3 is element 1 * 8
    // + 3 - 1 = 10. A point number above ppb would land in the next board's elements, so it gets
    // no position but is still counted.
    if (r.pt >= 1 && r.pt <= ppb)
        Set_position(kind, static_cast<int64_t>(a) * ppb + r.pt - 1, static_cast<uint8_t>(p));
    Bump(pv::dbsy_point_count(PLANE_ALL, kind, a));
    if (!own)
        return;
    uint8_t& board = pv::dbsy_point_count(PLANE_OWN, kind, a);
    if (board == 0) {
        Add_board(kind);
        Add_total();
        Append_module(inv, r.iotyp, r.addr, r.board);
    }
    Bump(board);
}

// A node has one position per address, so a later point at the same address replaces the earlier
// one. No own test is needed, since Bcast_of gives 0 for the node kinds.
void Count_node(INVENTORY* inv, BDPT_KIND kind, const DBSY_POINT_REC& r, int32_t p)
{
    const int32_t a = r.addr - 1;
    Set_position(kind, a, static_cast<uint8_t>(p));
    pv::dbsy_point_count(PLANE_ALL, kind, a) = 1;
    pv::dbsy_point_count(PLANE_OWN, kind, a) = 1;
    // A controller module's node is already counted with its module points.
    if (kind == BDPT_KIND_GN && pv::dbsy_point_count(PLANE_ALL, BDPT_KIND_CTL, a) != 0)
        return;
    Add_board(kind);
    Add_total();
    Append_module(inv, r.iotyp, r.addr, r.board);
}

// Takes slot p (from 1) of one kind. A free slot leaves the class's record to other kinds, a point
// without a usable address is recorded but not listed, and the rest are recorded, listed and then
// counted by the I/O type their address decodes to.
void Take_point(INVENTORY* inv, BDPT_KIND kind, int32_t p, uint16_t number)
{
    const int32_t c = POINT_KIND_DEF[kind].value_class;
    uint8_t(&info)[8] = pv::dbsy_point_info(c, p - 1);
    if (number == BDPT_SLOT_FREE) {
        // Not a point of this kind: the record keeps what a kind of the same class left.
        DBSY_POINT_REC kept{};
        std::memcpy(&kept, info, sizeof kept);
        // When no kind has claimed the slot, this puts 0xFF into the record; left at zero it would
        // read as kind 0, an OI point.
        kept.kind = pv::dbsy_nclass_ntype(c, p - 1);
        kept.iotyp = pv::dbsy_nclass_iotyp(c, p - 1);
        std::memcpy(info, &kept, sizeof kept);
        return;
    }
    pv::dbsy_nclass_ntype(c, p - 1) = kind;
    DBSY_POINT_REC r{};
    r.kind = kind;
    r.point = static_cast<uint8_t>(p);
    r.bcast = Bcast_of(kind, p);
    r.extra = Extra_of(kind, p);
    r.iotyp = IOTYP_NONE;
    BDPT_REC rec{};
    if (number != BDPT_NOT_CONFIGURED)
        Bdpt_decode_addr(&rec, kind, number);
    // An address that does not decode for this kind counts as no address.
    if (number == BDPT_NOT_CONFIGURED || rec.kind == BDPT_KIND_INVALID) {
        std::memcpy(info, &r, sizeof r);
        pv::dbsy_nclass_iotyp(c, p - 1) = IOTYP_NONE;
        return;
    }
    r.iotyp = rec.kind;
    r.addr = rec.node;
    r.board = rec.board;
    r.pt = rec.channel;
    // A calculated point has no node address. Its number, the decoded channel, replaces any misc
    // output found by Extra_of.
    if (r.iotyp == IOTYP_CAL) {
        r.addr = 0;
        r.extra = rec.channel;
    }
    pv::dbsy_nclass_iotyp(c, p - 1) = r.iotyp;
    std::memcpy(info, &r, sizeof r);
    // The record is already in dbsy_point_info, so a full list does not lose it there.
    if (!Append_point(inv, r))
        return;   // a point the list cannot hold is not counted either
    // A relay output counts as own even with the received setting, because PLANE_OWN leaves out
    // received inputs only.
    const bool own = r.bcast != BCAST_RECEIVED || kind == BDPT_KIND_RO;
    switch (r.iotyp) {
    case IOTYP_RCO: Count_rco(inv, r, own, p); break;
    case IOTYP_CTL: Count_ctl(inv, r, own, p); break;
    case IOTYP_CAL: {
        const int32_t q = rec.channel - 1;
        // p is at least 1, so the entry becomes nonzero and Take_free_cal_points skips this
        // calculated point.
        pv::dbsy_cal_bp_index(q) = static_cast<uint8_t>(p);
        pv::dbsy_cal_node_type(q) = kind;
        Add_board(IOTYP_CAL);
        break;
    }
    default:
        if (kind <= BDPT_KIND_VO)
            Count_board(inv, kind, r, own, p);
        else
            Count_node(inv, kind, r, p);
        break;
    }
}

// Calculated points in use that drive no I/O point still count, as points of their formula's
// kind.
void Take_free_cal_points(INVENTORY* inv)
{
    for (int32_t q = 0; q < DBSY_CAL_POINTS; ++q) {
        const uint8_t units = pv::cal_formula_units(q);
        // Units of 0 mark an unused calculated point; a nonzero index marks one already counted
        // through the I/O point it drives.
        if (units == 0 || pv::dbsy_cal_bp_index(q) != 0)
            continue;
        const BDPT_KIND kind = Cal_op_point_kind(units);
        pv::dbsy_cal_node_type(q) = kind;
        Add_board(IOTYP_CAL);
        // The point field stays 0, as no I/O point belongs to this record. The calculated point is
        // identified by pt and extra, both q + 1.
        DBSY_POINT_REC r{};
        r.kind = kind;
        r.iotyp = IOTYP_CAL;
        const uint8_t style = pv::cal_formula_style(q);
        r.bcast = (style == CAL_STYLE_D_RECEIVE || style == CAL_STYLE_A_RECEIVE) ? BCAST_RECEIVED : 0;
        r.pt = static_cast<uint8_t>(q + 1);
        r.extra = static_cast<uint8_t>(q + 1);
        // The count was raised above, so a full list drops only the record, unlike in Take_point.
        Append_point(inv, r);
    }
}

}  // namespace

BDPT_KIND Cal_op_point_kind(int32_t code)
{
    if (code < 0 || code >= CAL_OP_REFUSED_FROM)
        return POINT_KIND_NONE;
    const IO_TYPE_ROW& row = io_type_table[static_cast<size_t>(code)];
    // Only operator and units rows are read for a point kind; rows of other classes name none.
    if (row.cls != IO_CLASS_OP && row.cls != IO_CLASS_UNITS)
        return POINT_KIND_NONE;
    return row.group == IO_GROUP_NONE ? POINT_KIND_NONE : Bdpt_kind_from_number(row.group);
}

void Db_rebuild_node_points()
{
    if (!dbparm.bNewDB)
        return;
    // The result selects the matching release at the end, so nothing between here and there may
    // return early.
    const bool locked = Db_lock_all();
    for (const BDPT_KIND k : Bdpt_kinds(BDPT_KIND_OI, BDPT_KIND_LAST))
        Fill_param(POINT_KIND_DEF[k].index_pnum, 0);
    for (uint16_t pnum : REBUILT_TABLES)
        Fill_param(pnum, 0);
    // Must follow the zero fill, which covers these three tables too. 0 is a real kind and I/O
    // type, so "none" needs 0xFF.
    Fill_param(dbsy_cal_node_type, 0xFF);
    Fill_param(dbsy_nclass_ntype, 0xFF);
    Fill_param(dbsy_nclass_iotyp, 0xFF);

    INVENTORY inv{};
    for (const BDPT_KIND k : Bdpt_kinds(BDPT_KIND_OI, BDPT_KIND_LAST)) {
        const int32_t points = k <= BDPT_KIND_VO ? BOARD_KIND_POINTS : NODE_KIND_POINTS;
        const int32_t ai = Db_parm_index(POINT_KIND_DEF[k].addr_pnum);
        if (ai < 0)
            continue;
        const auto* addr = static_cast<const uint16_t*>(parm_def[ai].storage);
        const int32_t slots = static_cast<int32_t>(Db_parm_elements(ai));
        // The smaller of the two limits keeps the loop inside both the address table and the point
        // slots of the kind.
        const int32_t n = slots < points ? slots : points;
        for (int32_t p = 1; p <= n; ++p)
            Take_point(&inv, k, p, addr[p - 1]);
    }
    // Needs dbsy_cal_bp_index complete, so it runs after all address tables are taken.
    Take_free_cal_points(&inv);
    pv::dbsy_bpconfig_on_sec() = pv::syst_current_on_sec();

    // The tables are runtime rows, rebuilt here at every start; a table given a stored copy
    // would have it follow the rebuild (a post of a runtime row does nothing).
    for (const BDPT_KIND k : Bdpt_kinds(BDPT_KIND_OI, BDPT_KIND_LAST))
        Db_heap_post(Db_parm_index(POINT_KIND_DEF[k].index_pnum));
    for (uint16_t pnum : REBUILT_TABLES)
        Db_heap_post(Db_parm_index(pnum));
    if (locked)
        Db_unlock_all();
    else
        Leave_critical();
}

DBSY_POINT_REC Db_point_info(int32_t value_class, int32_t point)
{
    DBSY_POINT_REC r{};
    // Point numbers start at 1, so a result whose point field is 0 describes no I/O point.
    if (value_class >= 0 && value_class <= VALUE_CLASS_NODE && point >= 1 && point <= BOARD_KIND_POINTS)
        std::memcpy(&r, pv::dbsy_point_info(value_class, point - 1), sizeof r);
    return r;
}
