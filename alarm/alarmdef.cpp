#include "alarm/alarmdef.h"

#include <cstring>

#include "db/dbcall.h"
#include "db/dbput.h"
#include "db/parmdef.h"

namespace {
// The row of a numeric parameter and the flat index of the element at the plain indexes, or
// null when the parameter or an index does not exist.
const PARM_DEF* Element_of(int32_t pnum, int32_t i1, int32_t i2, int32_t i3, uint32_t* flat)
{
    const int32_t row = Db_parm_index(pnum);
    if (row < 0)
        return nullptr;
    const PARM_DEF& d = parm_def[row];
    if (d.elem_type > DB_INT || !d.storage)
        return nullptr;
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
}  // namespace

bool Alarm_parm_get(int32_t pnum, int32_t i1, int32_t i2, int32_t i3, int32_t* out)
{
    uint32_t flat = 0;
    const PARM_DEF* d = Element_of(pnum, i1, i2, i3, &flat);
    if (!d)
        return false;
    const uint8_t* p = static_cast<const uint8_t*>(d->storage) + static_cast<size_t>(flat) * d->elem_size;
    switch (d->elem_size) {
    case 1:
        *out = p[0];
        return true;
    case 2:
        if (d->elem_type == DB_WORD) {
            uint16_t v;
            std::memcpy(&v, p, 2);
            *out = v;
        } else {
            int16_t v;
            std::memcpy(&v, p, 2);
            *out = v;
        }
        return true;
    case 4: {
        int32_t v;
        std::memcpy(&v, p, 4);
        *out = v;
        return true;
    }
    default:
        return false;
    }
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

int32_t Alarm_class_of(int32_t def)
{
    const ALARM_DEF* d = Alarm_def(def);
    return d ? d->alarm_class : -1;
}
