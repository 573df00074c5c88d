#include "alarm/alarmdef.h"

#include <cstring>

#include "db/dbcall.h"
#include "db/dbput.h"
#include "db/parmdef.h"
#include "host/host_reset.h"

namespace {
// The row of a numeric parameter with storage, or null.
const PARM_DEF* Numeric_row(int32_t pnum)
{
    const int32_t row = Db_parm_index(pnum);
    if (row < 0)
        return nullptr;
    const PARM_DEF& d = parm_def[row];
    return d.elem_type > DB_INT || !d.storage ? nullptr : &d;
}

// The row of a numeric parameter and the flat index of the element at the plain indexes, or
// null when the parameter or an index does not exist.
const PARM_DEF* Element_of(int32_t pnum, int32_t i1, int32_t i2, int32_t i3, uint32_t* flat)
{
    const PARM_DEF* row = Numeric_row(pnum);
    if (!row)
        return nullptr;
    const PARM_DEF& d = *row;
    const int32_t idx[3] = {i1, i2, i3};
    uint32_t f = 0;
    for (int k = 0; k < d.num_dims; ++k) {
        const int32_t count = Db_dim_count(d, k);
        if (idx[k] < 1 || idx[k] > count)
            return nullptr;
        f = f * static_cast<uint32_t>(count) + static_cast<uint32_t>(idx[k] - 1);
    }
    *flat = f;
    return &d;
}

// Where Alarm_parm_get finds a parameter's elements, kept per parameter: the alarm checks read
// their slot parameters thousands of times a second, and the definition row (a wide record of a
// large table) says the same every time.  The rows and the storage never move, so a place once
// worked out holds for good.
struct PLACE_ENTRY {
    int32_t pnum;   // 0: the entry is empty
    ALARM_PARM_PLACE place;
};
constexpr int32_t PLACE_CACHE_SIZE = 256;   // a power of two
PLACE_ENTRY place_cache[PLACE_CACHE_SIZE];

PLACE_ENTRY& Place_entry(int32_t pnum)
{
    return place_cache[static_cast<uint32_t>(pnum) & (PLACE_CACHE_SIZE - 1)];
}

// The parameter's place worked out into its entry, then the get again (out of line and by a
// tail call, so the get of a known parameter saves no registers).
[[gnu::noinline]] bool Get_after_miss(int32_t pnum, int32_t i1, int32_t i2, int32_t i3, int32_t* out)
{
    Place_entry(pnum) = PLACE_ENTRY{pnum, Alarm_parm_place(pnum)};
    return Alarm_parm_get(pnum, i1, i2, i3, out);
}

// Emptied with the rest of the state, so a run starts as the first did.
void Place_cache_reset()
{
    for (PLACE_ENTRY& e : place_cache)
        e = PLACE_ENTRY{};
}
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "alarm/alarmdef", Place_cache_reset};
}  // namespace

ALARM_PARM_PLACE Alarm_parm_place(int32_t pnum)
{
    ALARM_PARM_PLACE p{};
    const PARM_DEF* row = pnum > 0 ? Numeric_row(pnum) : nullptr;
    if (!row)
        return p;
    const PARM_DEF& d = *row;
    static_assert(ALARM_PLACE_DIMS == DB_DIMS_MAX);
    p.storage = static_cast<const uint8_t*>(d.storage);
    p.num_dims = d.num_dims;
    p.elem_size = d.elem_size;
    for (int k = 0; k < d.num_dims; ++k)
        p.count[k] = Db_dim_count(d, k);
    switch (d.elem_size) {
    case 1: p.kind = ALARM_PLACE_BYTE; break;
    case 2: p.kind = d.elem_type == DB_WORD ? ALARM_PLACE_WORD : ALARM_PLACE_SWORD; break;
    case 4: p.kind = ALARM_PLACE_INT; break;
    default: p.kind = ALARM_PLACE_NONE; break;
    }
    return p;
}

bool Alarm_parm_get(int32_t pnum, int32_t i1, int32_t i2, int32_t i3, int32_t* out)
{
    if (pnum <= 0)
        return false;
    const PLACE_ENTRY& e = Place_entry(pnum);
    if (e.pnum != pnum)
        return Get_after_miss(pnum, i1, i2, i3, out);
    return Alarm_place_get(e.place, i1, i2, i3, out);
}

int32_t Alarm_parm_put(int32_t pnum, int32_t i1, int32_t i2, int32_t i3, int32_t value)
{
    uint32_t flat = 0;
    const PARM_DEF* d = Element_of(pnum, i1, i2, i3, &flat);
    if (!d)
        return DB_DIM;
    // The raw element as stored (floats in tenths): a record put stores it unconverted.
    uint8_t raw[4] = {};
    if (d->elem_size == 1) {
        raw[0] = static_cast<uint8_t>(value);
    } else if (d->elem_size == 2) {
        const uint16_t v = static_cast<uint16_t>(value);
        std::memcpy(raw, &v, 2);
    } else {
        std::memcpy(raw, &value, 4);
    }
    if (d->point_role != POINT_ROLE_INDEXED)
        return Gl_puta(raw, pnum, i1, i2, i3);
    if (d->num_dims == 1)
        return Gl_puta(raw, pnum, DB_IDX_POINT, i1);
    // Point forms reach only the first element of a point's row.
    std::memcpy(static_cast<uint8_t*>(d->storage) + static_cast<size_t>(flat) * d->elem_size, raw,
                d->elem_size);
    return DB_AOK;
}

int32_t Alarm_class_of(ALARM_DEF_NUM def)
{
    const ALARM_DEF* d = Alarm_def(def);
    return d ? Alarm_class_number(d->alarm_class) : -1;
}

ALARM_DEF_NUM Alarm_def_of_number(int32_t number, bool (*take)(const ALARM_DEF&))
{
    for (const ALARM_DEF_NUM def : Alarm_def_all()) {
        const ALARM_DEF* d = Alarm_def(def);
        if (d && d->number == number && take(*d))
            return def;
    }
    return ALARM_NO_DEF;
}
