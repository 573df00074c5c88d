// The evaluation order of calculated points and misc outputs.
#include "db/dbcalcorder.h"

#include <cstring>

#include "db/dbheap.h"
#include "db/dbinventory.h"
#include "db/dblayout.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/parmdef.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "kernel/kernel.h"
#include "kernel/util.h"

namespace {

// Bytes of one row of a bit table over the evaluated points (224 bits) and over the calculated
// points (96 bits).
constexpr int32_t CMO_BITS_BYTES = 28;
constexpr int32_t CAL_BITS_BYTES = 12;
// Byte position of the signed 16-bit operand in a formula line, the same place
// formula_token_layout gives it.
constexpr int32_t FORMULA_ARG_OFFSET = 2;
// Value classes of the per-point bit tables: analog, digital.
constexpr int32_t BPIDX_CLASSES = 2;
constexpr int32_t BPIDX_POINTS = DIM_SIZE_BPIDX;
constexpr int32_t STATUS_KINDS = Bdpt_kind_number(BDPT_KIND_BOARD_COUNT);    // point kinds of the per-board table ("OI" to "VO")
constexpr int32_t STATUS_MODULES = 11;
constexpr int32_t STATUS_ADDRESSES = 199;

// The tables Db_rebuild_point_links clears before its walk and posts after it. A table that the
// walk fills but this list leaves out would keep stale bits, because the walk only sets bits.
constexpr uint16_t LINK_TABLES[] = {
    dbsy_calc_pt_pending, cal_depend_order, cal_depend_per_calpt, cal_recalc_per_calpt,
    cal_depend_per_bpidx, cal_recalc_per_bpidx, cal_recalc_per_minute, cal_recalc_per_status_bd,
    cal_recalc_per_status_mod,
};

// Row r of a bit table: `row_bytes` bytes from the parameter's storage; null outside it.
uint8_t* Bit_row(int32_t pnum, int64_t r, int32_t row_bytes)
{
    const int32_t di = Db_parm_index(pnum);
    if (di < 0 || r < 0)
        return nullptr;
    const int64_t size = static_cast<int64_t>(Db_parm_elements(di)) * parm_def[di].elem_size;
    // The whole row must fit: with 28-byte rows, row 1 needs at least 56 bytes of storage.
    if ((r + 1) * row_bytes > size)
        return nullptr;
    return static_cast<uint8_t*>(parm_def[di].storage) + r * row_bytes;
}

// A row or bit outside the table is dropped silently, so callers get no sign that a link was not
// recorded.
void Set_bit_in(int32_t pnum, int64_t r, int32_t row_bytes, int32_t n)
{
    if (uint8_t* row = Bit_row(pnum, r, row_bytes); row && n >= 0 && n < row_bytes * 8)
        Set_bit_msb(row, static_cast<uint32_t>(n));
}

void Set_path_in(int32_t pnum, int64_t r, const uint8_t* path, int32_t depth)
{
    if (uint8_t* row = Bit_row(pnum, r, CMO_BITS_BYTES))
        Set_bits_msb_list(row, path, depth);
}

void Clear_param(int32_t pnum)
{
    const int32_t di = Db_parm_index(pnum);
    if (di >= 0)
        std::memset(parm_def[di].storage, 0, static_cast<size_t>(Db_parm_elements(di)) * parm_def[di].elem_size);
}

// Only heap-stored parameters without MEMC_R are posted; for the others this does nothing.
void Post_param(int32_t pnum)
{
    const int32_t di = Db_parm_index(pnum);
    if (di >= 0 && (parm_def[di].store_class & STORC_HEAP) && !(parm_def[di].mem_class & MEMC_R))
        Db_heap_post(di);
}

bool Is_cal(int32_t t) { return t >= CMOPT_CAL_FIRST && t < CMOPT_RO_FIRST; }

// The tests run in index order: calculated points, then relay outputs, then VO outputs. Each range
// is rebased to its own zero-based table.
bool In_use(int32_t t)
{
    if (Is_cal(t))
        return pv::cal_formula_units(t) != 0;
    if (t < CMOPT_VO_FIRST)
        return pv::mis_ro(t - CMOPT_RO_FIRST) != 0;
    return pv::mis_vo(t - CMOPT_VO_FIRST) != 0;
}

int16_t Line_arg(const uint8_t* line)
{
    int16_t v;
    std::memcpy(&v, line + FORMULA_ARG_OFFSET, sizeof v);
    return v;
}

// Marks an I/O point as referenced by the last point of the path.
void Reference_point(BDPT_KIND kind, int32_t point, const uint8_t* path, int32_t depth)
{
    const int32_t cls = Point_kind_class(kind);
    if (cls < 0 || cls >= BPIDX_CLASSES || point < 1 || point > BPIDX_POINTS || depth < 1)
        return;
    // The last point of the path is the one that holds the reference.
    const int32_t c = path[depth - 1];
    // Rows run through all points of class 0, then those of class 1; point numbers start at 1, so
    // class 1, point 1 lands on row BPIDX_POINTS.
    const int64_t r = static_cast<int64_t>(cls) * BPIDX_POINTS + point - 1;
    Set_path_in(cal_depend_per_bpidx, r, path, depth);
    Set_bit_in(cal_recalc_per_bpidx, r, CMO_BITS_BYTES, c);
    // The status tables below have rows for calculated points only, so misc outputs stop here.
    if (!Is_cal(c))
        return;
    const DBSY_POINT_REC rec = Db_point_info(cls, point);
    if (rec.addr == 0 || rec.iotyp == IOTYP_NONE || rec.bcast == BCAST_RECEIVED)
        return;
    const int32_t a = rec.addr - 1;
    if (rec.iotyp == IOTYP_RCO || rec.iotyp == IOTYP_CTL) {
        // Rows are grouped by board: board 2 with address 5 gives row 1 * 199 + 4 = 203.
        if (rec.board >= 1 && rec.board <= STATUS_MODULES && a < STATUS_ADDRESSES)
            Set_bit_in(cal_recalc_per_status_mod, static_cast<int64_t>(rec.board - 1) * STATUS_ADDRESSES + a,
                       CAL_BITS_BYTES, c);
    } else if (const int32_t row = Bdpt_kind_number(kind); row < STATUS_KINDS && a < STATUS_ADDRESSES) {
        // The board status table has a row per kind number.
        Set_bit_in(cal_recalc_per_status_bd, static_cast<int64_t>(row) * STATUS_ADDRESSES + a, CAL_BITS_BYTES,
                   c);
    }
}

// The walk's state per level of the path: the next formula line of a calculated point, or for a
// misc output whether its control point was taken (1).
struct WALK {
    uint8_t path[CMOPT_COUNT];
    uint8_t cursor[CMOPT_COUNT];
    uint8_t visited[CMOPT_COUNT];
    int32_t depth;
    int32_t ordered;
    bool formula_changed;
};

// Visited marks last for the whole rebuild, not just while a point is on the path, so each point
// is pushed at most once. False means already visited or path full.
bool Push(WALK* w, int32_t t)
{
    if (w->depth >= CMOPT_COUNT || w->visited[t])
        return false;
    w->visited[t] = 1;
    w->path[w->depth] = static_cast<uint8_t>(t);
    w->cursor[w->depth] = 0;
    ++w->depth;
    return true;
}

// Walks the formula lines of calculated point t from its cursor; true when a point was pushed.
bool Walk_lines(WALK* w, int32_t t)
{
    uint8_t& cursor = w->cursor[w->depth - 1];
    while (cursor < CAL_FORMULA_LINES) {
        uint8_t* line = pv::cal_formula_line(t, cursor);
        // Advanced before the line is handled, so that when a pushed point is finished the walk
        // resumes at the next line.
        ++cursor;
        const uint8_t op = line[0];
        if (op == CAL_OP_LINE) {
            cursor = CAL_FORMULA_LINES;
            break;
        }
        if (op == CAL_OP_SCHEDULE)
            Set_bit_in(cal_recalc_per_minute, 0, CAL_BITS_BYTES, t);
        if (op < CAL_OP_POINT_FIRST || op > CAL_OP_POINT_LAST)
            continue;
        const int16_t arg = Line_arg(line);
        if (arg == 0)
            continue;
        const int32_t r = Cal_ref_resolve(Cal_op_point_kind(op), arg, w->path, w->depth);
        if (r < 0) {
            // An invalid or circular reference has its operand zeroed in the stored formula, and
            // later walks skip a zero operand. The post waits until the walk is over, so several
            // repairs share one.
            std::memset(line + FORMULA_ARG_OFFSET, 0, sizeof(int16_t));
            w->formula_changed = true;
            Db_count_parm_use(cal_formula_line);
        } else if (r > 0 && Push(w, r - 1)) {
            return true;
        }
    }
    return false;
}

// Takes the control point of misc output t; true when a calculated point was pushed.
bool Walk_control(WALK* w, int32_t t)
{
    uint8_t& taken = w->cursor[w->depth - 1];
    // Second visit, after the control point's own walk has finished: nothing is left to take, and
    // the caller pops the output.
    if (taken)
        return false;
    taken = 1;
    const bool relay = t < CMOPT_VO_FIRST;
    const int32_t m = relay ? t - CMOPT_RO_FIRST : t - CMOPT_VO_FIRST;
    if (!In_use(t))
        return false;
    const int16_t cp = relay ? pv::mis_ro_oi_control_point(m) : pv::mis_vo_si_control_point(m);
    if (cp == 0)
        return false;
    const int32_t r = Cal_ref_resolve(relay ? BDPT_KIND_OI : BDPT_KIND_SI, cp, w->path, w->depth);
    if (r < 0) {
        Db_putval(0, relay ? mis_ro_oi_control_point : mis_vo_si_control_point, m + 1);
        return false;
    }
    // Only calculated points are followed from here; a control point that resolves to another misc
    // output is not pushed.
    return r > 0 && r <= CAL_POINT_COUNT && Push(w, r - 1);
}

// Depth-first walk with an explicit stack instead of recursion. A point is written to the order
// only when it has nothing more to push, so what it depends on comes first: if A refers to B, the
// order gets B, then A.
void Walk_from(WALK* w, int32_t b)
{
    Push(w, b);
    while (w->depth > 0) {
        const int32_t t = w->path[w->depth - 1];
        const bool pushed = Is_cal(t) ? Walk_lines(w, t) : Walk_control(w, t);
        if (pushed)
            continue;
        // Stored as index plus 1, so 0 in the cleared table marks an unused entry.
        if (w->ordered < CMOPT_COUNT)
            pv::cal_depend_order(w->ordered++) = static_cast<uint8_t>(t + 1);
        Set_bit_in(dbsy_calc_pt_pending, 0, CMO_BITS_BYTES, t);
        --w->depth;
    }
}

}  // namespace

// Resolves a reference made by the last point of the path and records it in the link tables. A
// negative ref names a calculated point (-3 is point 3), a positive one an I/O point of the given
// kind. Returns -1 for an invalid or circular reference, 0 when it is valid but leads to no
// evaluated point, else that point's index plus 1.
int32_t Cal_ref_resolve(BDPT_KIND kind, int32_t ref, const uint8_t* path, int32_t depth)
{
    if (!path || depth < 1 || depth > CMOPT_COUNT)
        return -1;
    int32_t candidate = 0;
    BDPT_KIND io_kind = BDPT_KIND_INVALID;
    int32_t io_point = 0;
    if (ref >= -CAL_POINT_COUNT && ref <= -1) {
        const int32_t k = -ref;
        const uint8_t units = pv::cal_formula_units(k - 1);
        if (Cal_op_point_kind(units) != kind || units > CAL_UNITS_MAX)
            return -1;
        // A calculated point tied to an I/O point is recorded under that I/O point as well.
        if (const uint8_t b = pv::dbsy_cal_bp_index(k - 1)) {
            io_kind = pv::dbsy_cal_node_type(k - 1);
            io_point = b;
        }
        candidate = k;
    } else if (ref >= 1 && ref <= BPIDX_POINTS && kind != POINT_KIND_NONE) {
        const DBSY_POINT_REC rec = Db_point_info(Point_kind_class(kind), ref);
        if (rec.kind != kind)
            return -1;
        candidate = rec.extra;
        io_kind = kind;
        io_point = ref;
    } else {
        return -1;
    }
    if (candidate > CMOPT_COUNT)
        candidate = 0;
    // Cycle check, made before any bit is set so a rejected reference leaves no link behind. With
    // path {4, 7} and ref -5, candidate 5 is index 4, already on the path, so the result is -1.
    for (int32_t i = 0; i < depth && candidate > 0; ++i)
        if (path[i] == candidate - 1)
            return -1;
    const int32_t c = path[depth - 1];
    if (candidate >= 1 && candidate <= CAL_POINT_COUNT) {
        // The depend row takes every point on the path, the recalc row only the direct referrer.
        Set_path_in(cal_depend_per_calpt, candidate - 1, path, depth);
        Set_bit_in(cal_recalc_per_calpt, candidate - 1, CMO_BITS_BYTES, c);
    }
    if (io_point != 0)
        Reference_point(io_kind, io_point, path, depth);
    return candidate;
}

void Db_rebuild_point_links()
{
    if (!dbparm.bNewDB)
        return;
    const bool locked = Db_lock_all();
    Db_rebuild_node_points();
    for (uint16_t pnum : LINK_TABLES)
        Clear_param(pnum);
    WALK w{};
    // Points already reached through another point's references are skipped, as they have their
    // place in the order.
    for (int32_t b = 0; b < CMOPT_COUNT; ++b)
        if (In_use(b) && !w.visited[b])
            Walk_from(&w, b);
    if (w.formula_changed)
        Post_param(cal_formula_line);
    for (uint16_t pnum : LINK_TABLES)
        Post_param(pnum);
    if (locked)
        Db_unlock_all();
    else
        Leave_critical();
}
