// Call resolution and element walk shared by the get and put engines.
#include "db/dbcall.h"
#include "db/dbtrace.h"

#include <iterator>

namespace {
// One point number from a byte or word table element.
int32_t Table_point(const PARM_DEF& t, uint32_t flat)
{
    if (flat >= Db_parm_elements(static_cast<int32_t>(&t - parm_def)))
        return 0;
    if (t.elem_size == 2)
        return static_cast<const uint16_t*>(t.storage)[flat];
    return static_cast<const uint8_t*>(t.storage)[flat];
}

// Device points of a module or controller: 28 points, eight of each I/O kind in the order of
// the point kinds ("OI", "RO", "SI", "VO"; the last kind has four).
constexpr int32_t DEVICE_POINT_COUNT = 28;
constexpr int32_t DEVICE_POINTS_PER_KIND = 8;

// Point kind (0-3) of a module or controller device point 1-28.
BDPT_KIND Device_point_kind(int32_t devpt)
{
    // The device points run in blocks of DEVICE_POINTS_PER_KIND, one block per kind in order.
    constexpr BDPT_KIND DEVICE_KINDS[] = {BDPT_KIND_OI, BDPT_KIND_RO, BDPT_KIND_SI, BDPT_KIND_VO};
    static_assert(DEVICE_POINT_COUNT <= DEVICE_POINTS_PER_KIND * static_cast<int32_t>(std::size(DEVICE_KINDS)));
    if (devpt < 1 || devpt > DEVICE_POINT_COUNT)
        return POINT_KIND_NONE;
    return DEVICE_KINDS[(devpt - 1) / DEVICE_POINTS_PER_KIND];
}

// Indexes from a selection vector (marker 0xfff9, or 0xfff8 with a relative n for the last
// dimension).  The entry after the marker must have been passed as a vector.
DB_STATUS Parse_vector_indexes(const PARM_DEF& d, uint32_t marker, const DB_ARGS& args, int* pos,
                               DB_INDEX_SEL* sel)
{
    sel->vector = true;
    const DIMS_VECTOR* vec = args.Vector(*pos + 1);
    *pos += 2;
    const int32_t nth = marker == DB_IDX_VECTOR_NTH ? args.At((*pos)++) : 0;
    if (!vec)
        return DB_DIM;   // a number, a byte list or nothing where the vector belongs
    DB_STATUS st = DB_AOK;
    const int n = d.num_dims;
    for (int k = n - 1; k >= 0; --k) {
        const int kind = d.dim_kind[k];
        const int32_t i = (nth >= 1 && k == n - 1) ? Map_dim_index(kind, vec, nth) : (*vec)[kind];
        sel->given[k] = i;
        if (i < 1 || i > Db_dim_count(d, k))
            st = DB_DIM;
        sel->lo[k] = sel->hi[k] = i - 1;
    }
    return st;
}

// One dimension's argument: 0xfffe first last, 0xffff, or a 1-based index.
DB_STATUS Parse_dimension(const PARM_DEF& d, int k, const DB_ARGS& args, int* pos, DB_INDEX_SEL* sel)
{
    const uint32_t a = static_cast<uint32_t>(args.At((*pos)++));
    const int32_t count = Db_dim_count(d, k);
    int32_t lo, hi;
    if (a == DB_IDX_RANGE) {
        lo = args.At((*pos)++);
        hi = args.At((*pos)++);
    } else if (a == DB_IDX_ALL) {
        lo = 1;
        hi = count;
    } else {
        lo = hi = static_cast<int32_t>(a);
    }
    sel->given[k] = lo;
    DB_STATUS st = DB_AOK;
    if (lo < 1 || hi < lo || hi > count) {
        st = DB_DIM;
        lo = hi = 1;   // keep the odometer inside the dimension
    }
    sel->lo[k] = lo - 1;
    sel->hi[k] = hi - 1;
    sel->count *= static_cast<uint32_t>(hi - lo + 1);
    return st;
}

// Addressing forms of a point-indexed parameter: the first index argument (`extra`) names a
// point kind, a marker of point numbers, or a point-assignment parameter.
DB_STATUS Form_by_kind(DB_CALL* c)
{
    c->nv_param = DB_FORM_BY_KIND;
    const POINT_KIND_REC& k = POINT_KIND_DEF[Bdpt_kind_from_number(c->extra)];
    const int32_t ti = k.index_table ? Db_parm_index(k.index_pnum) : -1;
    if (ti < 0)
        return DB_BPPNUM;
    c->pidx = ti;
    return DB_AOK;
}

// One point of a parameter with further dimensions: the following arguments name the element
// of the point's row, one plain index per further dimension.  A missing index, or 0, stands for
// the first (callers that name only the point reach the start of its row); a marker or an index
// outside its dimension is "DIM".
DB_STATUS Row_indexes(DB_CALL* c, const PARM_DEF& d, const DB_ARGS& args, int* pos)
{
    for (int k = 1; k < d.num_dims; ++k) {
        int32_t i = 1;
        if (*pos < args.count) {
            const int32_t a = args.At((*pos)++);
            if (a != 0)
                i = a;
        }
        c->sel.given[k] = i;
        if (i < 1 || i > Db_dim_count(d, k))
            return DB_DIM;
        c->sel.lo[k] = c->sel.hi[k] = i - 1;
    }
    return DB_AOK;
}

// 0xfffc: then 0xfffe first last, 0xffff (every point), or one point number (and the element of
// its row, above).
DB_STATUS Form_point_numbers(DB_CALL* c, const PARM_DEF& d, const DB_ARGS& args, int* pos)
{
    c->nv_param = DB_FORM_BY_POINTS;
    const uint32_t a = static_cast<uint32_t>(args.At((*pos)++));
    int32_t last;
    if (a == DB_IDX_RANGE) {
        c->list_first = args.At((*pos)++);
        last = args.At((*pos)++);
    } else if (a == DB_IDX_ALL) {
        c->list_first = 1;
        last = Db_point_count(d);
    } else {
        c->list_first = last = static_cast<int32_t>(a);
        const DB_STATUS st = Row_indexes(c, d, args, pos);
        if (st != DB_AOK)
            return st;
    }
    c->sel.given[0] = c->list_first;
    if (a == DB_IDX_RANGE && (c->list_first < 1 || last < c->list_first || last > Db_point_count(d)))
        return DB_DIM;
    c->sel.count = static_cast<uint32_t>(last - c->list_first + 1);
    return DB_AOK;
}

// 0xfffb: then a byte list (count, points), which must have been passed as bytes.
DB_STATUS Form_byte_list(DB_CALL* c, const DB_ARGS& args, int* pos)
{
    c->nv_param = DB_FORM_BY_POINTS;
    c->bplist = args.Bytes((*pos)++);
    if (!c->bplist)
        return DB_DIM;
    c->sel.count = c->bplist[0];
    return DB_AOK;
}

// 0xfffa: then a count and that many point numbers, all inside the arguments.
DB_STATUS Form_point_list(DB_CALL* c, const DB_ARGS& args, int* pos)
{
    c->nv_param = DB_FORM_BY_POINTS;
    const int32_t n = args.At((*pos)++);
    if (n < 0 || *pos + n > args.count)
        return DB_DIM;
    c->list_at = *pos;
    c->sel.count = static_cast<uint32_t>(n);
    return DB_AOK;
}

// Any other number names a point-assignment parameter of the same value class (and point kind,
// when the parameter read has one).
DB_STATUS Form_by_assignment(DB_CALL* c, const PARM_DEF& d)
{
    c->nv_param = DB_FORM_BY_ASSIGNMENT;
    const int32_t ai = Db_parm_index(c->extra);
    if (ai < 0 || parm_def[ai].point_role != POINT_ROLE_ASSIGN || parm_def[ai].value_class != d.value_class ||
        (d.point_kind != POINT_KIND_NONE && parm_def[ai].point_kind != d.point_kind))
        return DB_BPPNUM;
    c->pidx = ai;
    return DB_AOK;
}

DB_STATUS Resolve_point_form(DB_CALL* c, const PARM_DEF& d, const DB_ARGS& args, int* pos)
{
    c->extra = args.At((*pos)++);
    const uint32_t marker = static_cast<uint32_t>(c->extra);
    if (c->extra >= 0 && c->extra < POINT_KIND_COUNT)
        return Form_by_kind(c);
    if (marker == DB_IDX_POINT)
        return Form_point_numbers(c, d, args, pos);
    if (marker == DB_IDX_POINT_BYTES)
        return Form_byte_list(c, args, pos);
    if (marker == DB_IDX_POINT_LIST)
        return Form_point_list(c, args, pos);
    return Form_by_assignment(c, d);
}

// The point kind of the point an index-table element of kinds 20 to 22 holds.
BDPT_KIND Mixed_table_point_kind(const DB_CALL& c)
{
    if (Bdpt_kind_from_number(c.extra) != DB_KIND_CALCULATED_POINTS)
        return Device_point_kind(c.loc[2] + 1);
    const int32_t ti = Db_parm_index(dbsy_cal_node_type);
    if (ti >= 0 && c.flat < Db_parm_elements(ti))
        return static_cast<const BDPT_KIND*>(parm_def[ti].storage)[c.flat];
    return POINT_KIND_NONE;
}

// The point number of element k of a point form.
int32_t Point_of_element(DB_CALL* c, uint32_t k, const DB_ARGS& args)
{
    if (c->nv_param != DB_FORM_BY_POINTS)
        return Table_point(parm_def[c->pidx], c->flat);
    int32_t p;
    if (c->list_at >= 0)
        p = args.At(c->list_at + static_cast<int>(k));
    else if (c->bplist)
        p = c->bplist[1 + k];
    else
        p = ++c->prev_point;
    c->loc[0] = p - 1;
    return p;
}

// Sets up the walk at the first selected element.
void Call_begin(DB_CALL* c)
{
    const PARM_DEF& pd = parm_def[c->pidx];
    c->ef[0] = c->ef[1] = c->ef[2] = 1;
    for (int k = pd.num_dims - 2; k >= 0; --k)
        c->ef[k] = c->ef[k + 1] * Db_dim_count(pd, k + 1);
    c->flat = 0;
    c->row_offset = 0;
    for (int k = 0; k < 3; ++k)
        c->loc[k] = c->sel.lo[k];
    if (c->nv_param != DB_FORM_BY_POINTS)
        for (int k = 0; k < pd.num_dims; ++k)
            c->flat += static_cast<uint32_t>(c->loc[k] * c->ef[k]);
    else
        for (int k = 1; k < pd.num_dims; ++k)
            c->row_offset += static_cast<uint32_t>(c->loc[k] * c->ef[k]);
    // A point number picks the first index of a point-indexed parameter; one with further
    // dimensions is reached at the start of that point's row, or (one point) at the element its
    // further indexes name.
    const PARM_DEF& d = parm_def[c->idx];
    c->point_stride = c->nv_param == DB_FORM_PLAIN
                          ? 0
                          : Db_parm_elements(c->idx) / static_cast<uint32_t>(Db_point_count(d));
    c->prev_point = c->list_first - 1;
}
}

DB_STATUS Db_parse_indexes(int32_t def_index, const DB_ARGS& args, int* pos, DB_INDEX_SEL* sel)
{
    const PARM_DEF& d = parm_def[def_index];
    *sel = DB_INDEX_SEL{};
    sel->count = 1;
    if (d.num_dims == 0)
        return DB_AOK;
    // The position is kept in a local while the dimensions are read: *pos may share memory with
    // the selection's numbers as far as the compiler knows.
    int at = *pos;
    const uint32_t first = static_cast<uint32_t>(args.At(at));
    DB_STATUS st = DB_AOK;
    if (first == DB_IDX_VECTOR || first == DB_IDX_VECTOR_NTH) {
        st = Parse_vector_indexes(d, first, args, &at, sel);
    } else {
        for (int k = 0; k < d.num_dims; ++k)
            if (Parse_dimension(d, k, args, &at, sel) != DB_AOK)
                st = DB_DIM;
    }
    *pos = at;
    return st;
}

DB_STATUS Db_call_resolve(DB_CALL* c, int32_t pnum, const DB_ARGS& args)
{
    *c = DB_CALL{};
    c->sel.count = 1;
    c->list_at = -1;
    if (pnum >= 0 && pnum <= DB_RELATIVE_SELECTOR_LAST)
        pnum = Db_resolve_selector(pnum, args.At(0));
    c->pnum = pnum;
    c->idx = Db_parm_index(pnum);
    c->pidx = c->idx;
    if (c->idx < 0)
        return DB_PNUM;
    const PARM_DEF& d = parm_def[c->idx];
    int pos = 0;
    if (d.point_role == POINT_ROLE_INDEXED) {
        const DB_STATUS st = Resolve_point_form(c, d, args, &pos);
        if (st != DB_AOK)
            return st;
    }
    if (c->nv_param != DB_FORM_BY_POINTS) {
        const DB_STATUS st = Db_parse_indexes(c->pidx, args, &pos, &c->sel);
        if (st != DB_AOK)
            return st;
    }
    Call_begin(c);
    return DB_AOK;
}

DB_STATUS Db_call_point(DB_CALL* c, uint32_t k, const DB_ARGS& args, int32_t* bpidx, uint32_t* element)
{
    const PARM_DEF& d = parm_def[c->idx];
    const int32_t p = Point_of_element(c, k, args);
    *bpidx = p;
    if (p < 1 || p > Db_point_count(d))
        return c->nv_param == DB_FORM_BY_KIND ? DB_BPCNFG : DB_BPALLO;
    if (c->nv_param == DB_FORM_BY_KIND && c->extra >= Bdpt_kind_number(DB_KIND_MODULE_POINTS) &&
        c->extra <= Bdpt_kind_number(DB_KIND_CALCULATED_POINTS)) {
        const BDPT_KIND pk = Mixed_table_point_kind(*c);
        if (pk != POINT_KIND_NONE &&
            (!POINT_KIND_DEF.Has(pk) || POINT_KIND_DEF[pk].value_class != d.value_class ||
             (d.point_kind != POINT_KIND_NONE && d.point_kind != pk)))
            return DB_BPPNUM;
    }
    *element = static_cast<uint32_t>(p - 1) * c->point_stride + c->row_offset;
    return DB_AOK;
}

void Db_call_step(DB_CALL* c)
{
    const PARM_DEF& pd = parm_def[c->pidx];
    for (int j = pd.num_dims - 1; j >= 0; --j) {
        if (c->loc[j] < c->sel.hi[j]) {
            ++c->loc[j];
            c->flat += static_cast<uint32_t>(c->ef[j]);
            return;
        }
        c->flat -= static_cast<uint32_t>((c->loc[j] - c->sel.lo[j]) * c->ef[j]);
        c->loc[j] = c->sel.lo[j];
    }
}

void Db_call_note_failure(const DB_CALL& c, DB_STATUS est, int32_t bpidx, DB_STATUS* status,
                          int32_t errloc[3])
{
    if (est == DB_AOK || *status != DB_AOK)
        return;
    *status = est;
    for (int j = 0; j < 3; ++j)
        errloc[j] = c.loc[j] + 1;
    if (c.nv_param == DB_FORM_BY_POINTS)
        errloc[0] = bpidx;
}

void Db_call_record_error(const DB_CALL& c, DB_STATUS status, int32_t code, const int32_t errloc[3])
{
    if (status == DB_PNUM)
        Db_error_record(-1, -1, status, code, errloc, c.pnum);
    else if (status == DB_BPPNUM)
        Db_error_record(c.idx, -1, status, code, errloc, c.extra);
    else
        Db_error_record(c.idx, c.pidx, status, code, errloc, 0);
}
