// Call resolution and element walk shared by the get and put engines.
#include "db/dbcall.h"
#include "db/dbtrace.h"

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

// Point kind (0-3) of a module or controller device point 1-28.
int32_t Device_point_kind(int32_t devpt)
{
    if (devpt >= 1 && devpt <= 8)
        return 0;
    if (devpt <= 16)
        return 1;
    if (devpt <= 24)
        return 2;
    if (devpt <= 28)
        return 3;
    return 255;
}
}

DB_STATUS Db_parse_indexes(int32_t def_index, const DB_ARGS& args, int* pos, DB_INDEX_SEL* sel)
{
    const PARM_DEF& d = parm_def[def_index];
    DB_STATUS st = DB_AOK;
    *sel = DB_INDEX_SEL{};
    sel->count = 1;
    const int n = d.num_dims;
    if (n == 0)
        return DB_AOK;
    const uint32_t first = static_cast<uint32_t>(args.At(*pos));
    if (first == DB_IDX_VECTOR || first == DB_IDX_VECTOR_NTH) {
        sel->vector = true;
        // Only an entry passed as a selection vector is read as one.
        const DIMS_VECTOR* vec = args.Vector(*pos + 1);
        int32_t nth = 0;
        *pos += 2;
        if (first == DB_IDX_VECTOR_NTH)
            nth = args.At((*pos)++);
        if (!vec)
            return DB_DIM;
        for (int k = n - 1; k >= 0; --k) {
            const int kind = d.dim_kind[k];
            const int32_t i = (first == DB_IDX_VECTOR_NTH && nth >= 1 && k == n - 1)
                                  ? Map_dim_index(kind, vec, nth)
                                  : (*vec)[kind];
            sel->given[k] = i;
            if (i < 1 || i > Db_dim_count(d, k))
                st = DB_DIM;
            sel->lo[k] = sel->hi[k] = i - 1;
        }
        return st;
    }
    for (int k = 0; k < n; ++k) {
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
        if (lo < 1 || hi < lo || hi > count) {
            st = DB_DIM;
            lo = hi = 1;   // keep the odometer inside the dimension
        }
        sel->lo[k] = lo - 1;
        sel->hi[k] = hi - 1;
        sel->count *= static_cast<uint32_t>(hi - lo + 1);
    }
    return st;
}

DB_STATUS Db_call_resolve(DB_CALL* c, int32_t pnum, const DB_ARGS& args)
{
    *c = DB_CALL{};
    c->sel.count = 1;
    c->list_at = -1;
    if (pnum >= 0 && pnum <= 4)
        pnum = Db_resolve_selector(pnum, args.At(0));
    c->pnum = pnum;
    c->idx = Db_parm_index(pnum);
    c->pidx = c->idx;
    if (c->idx < 0)
        return DB_PNUM;
    const PARM_DEF& d = parm_def[c->idx];
    int pos = 0;
    if (d.point_role == POINT_ROLE_INDEXED) {
        c->extra = args.At(pos++);
        const int32_t extra = c->extra;
        const uint32_t ux = static_cast<uint32_t>(extra);
        if (extra >= 0 && extra < POINT_KIND_COUNT) {
            c->nv_param = 1;
            const POINT_KIND_REC& k = POINT_KIND_DEF[extra];
            const int32_t ti = k.index_table ? Db_parm_index(k.index_pnum) : -1;
            if (ti < 0)
                return DB_BPPNUM;
            c->pidx = ti;
        } else if (ux == DB_IDX_POINT) {
            c->nv_param = 3;
            const uint32_t a = static_cast<uint32_t>(args.At(pos++));
            int32_t last;
            if (a == DB_IDX_RANGE) {
                c->list_first = args.At(pos++);
                last = args.At(pos++);
            } else if (a == DB_IDX_ALL) {
                c->list_first = 1;
                last = Db_point_count(d);
            } else {
                c->list_first = last = static_cast<int32_t>(a);
            }
            c->sel.given[0] = c->list_first;
            if (a == DB_IDX_RANGE &&
                (c->list_first < 1 || last < c->list_first || last > Db_point_count(d)))
                return DB_DIM;
            c->sel.count = static_cast<uint32_t>(last - c->list_first + 1);
        } else if (ux == DB_IDX_POINT_BYTES) {
            c->nv_param = 3;
            c->bplist = args.Bytes(pos++);   // only an entry passed as bytes
            if (!c->bplist)
                return DB_DIM;
            c->sel.count = c->bplist[0];
        } else if (ux == DB_IDX_POINT_LIST) {
            c->nv_param = 3;
            const int32_t n = args.At(pos++);
            if (n < 0 || pos + n > args.count)
                return DB_DIM;   // the list must lie inside the arguments
            c->list_at = pos;
            c->sel.count = static_cast<uint32_t>(n);
        } else {
            c->nv_param = 2;
            const int32_t ai = Db_parm_index(extra);
            if (ai < 0 || parm_def[ai].point_role != POINT_ROLE_ASSIGN ||
                parm_def[ai].value_class != d.value_class ||
                (d.point_kind != POINT_KIND_NONE && parm_def[ai].point_kind != d.point_kind))
                return DB_BPPNUM;
            c->pidx = ai;
        }
    }
    if (c->nv_param == 3)
        return DB_AOK;
    return Db_parse_indexes(c->pidx, args, &pos, &c->sel);
}

void Db_call_begin(DB_CALL* c)
{
    const PARM_DEF& pd = parm_def[c->pidx];
    c->ef[0] = c->ef[1] = c->ef[2] = 1;
    for (int k = pd.num_dims - 2; k >= 0; --k)
        c->ef[k] = c->ef[k + 1] * Db_dim_count(pd, k + 1);
    c->flat = 0;
    for (int k = 0; k < 3; ++k)
        c->loc[k] = c->sel.lo[k];
    if (c->nv_param != 3)
        for (int k = 0; k < pd.num_dims; ++k)
            c->flat += static_cast<uint32_t>(c->loc[k] * c->ef[k]);
    // A point number picks the first index of a point-indexed parameter; one with further
    // dimensions is reached at the start of that point's row.
    const PARM_DEF& d = parm_def[c->idx];
    c->point_stride =
        c->nv_param ? Db_parm_elements(c->idx) / static_cast<uint32_t>(Db_point_count(d)) : 0;
    c->prev_point = c->list_first - 1;
}

DB_STATUS Db_call_point(DB_CALL* c, uint32_t k, const DB_ARGS& args, int32_t* bpidx, uint32_t* element)
{
    const PARM_DEF& d = parm_def[c->idx];
    const PARM_DEF& pd = parm_def[c->pidx];
    int32_t p;
    if (c->nv_param == 3) {
        if (c->list_at >= 0)
            p = args.At(c->list_at + static_cast<int>(k));
        else if (c->bplist)
            p = c->bplist[1 + k];
        else
            p = ++c->prev_point;
        c->loc[0] = p - 1;
    } else
        p = Table_point(pd, c->flat);
    *bpidx = p;
    if (p < 1 || p > Db_point_count(d))
        return c->nv_param == 1 ? DB_BPCNFG : DB_BPALLO;
    if (c->nv_param == 1 && c->extra >= 20 && c->extra <= 22) {
        int32_t pk = 255;
        if (c->extra == 22) {
            const int32_t ti = Db_parm_index(dbsy_cal_node_type);
            if (ti >= 0 && c->flat < Db_parm_elements(ti))
                pk = static_cast<const uint8_t*>(parm_def[ti].storage)[c->flat];
        } else
            pk = Device_point_kind(c->loc[2] + 1);
        if (pk != 255 && (pk >= POINT_KIND_COUNT || POINT_KIND_DEF[pk].value_class != d.value_class ||
                          (d.point_kind != POINT_KIND_NONE && d.point_kind != pk)))
            return DB_BPPNUM;
    }
    *element = static_cast<uint32_t>(p - 1) * c->point_stride;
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
    if (c.nv_param == 3)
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
