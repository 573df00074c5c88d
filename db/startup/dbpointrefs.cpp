// The rebuild of the point references from the back-reference tables.
#include "db/startup/dbpointrefs.h"

#include "db/dbaddr.h"
#include "db/dbput.h"
#include "db/parmdef.h"
#include "db/pointkind.h"
#include "db_gen/pv.h"
#include "kernel/kernel.h"

namespace {
// The back-reference tables of one value class.
struct BACKREF {
    int32_t pnum, dim1, dim2, dim3;
};
constexpr BACKREF backref[3] = {
    {boot_anlg_pnum, boot_anlg_dim1, boot_anlg_dim2, boot_anlg_dim3},
    {boot_digi_pnum, boot_digi_dim1, boot_digi_dim2, boot_digi_dim3},
    {boot_octl_pnum, boot_octl_dim1, boot_octl_dim2, boot_octl_dim3},
};

// Element p (1-based) of a one-dimensional back-reference parameter; 0 beyond it.
uint32_t Backref_value(int32_t pnum, int32_t p)
{
    const int32_t di = Db_parm_index(pnum);
    if (di < 0 || p < 1 || static_cast<uint32_t>(p) > Db_parm_elements(di))
        return 0;
    const PARM_DEF& d = parm_def[di];
    if (d.elem_size == 2)
        return static_cast<const uint16_t*>(d.storage)[p - 1];
    return static_cast<const uint8_t*>(d.storage)[p - 1];
}

// The user of point p of a value class: its parameter number and three 1-based indexes.
struct USER {
    int32_t pnum;
    uint8_t idx[3];
};

USER Point_user(int32_t cls, int32_t p)
{
    const BACKREF& b = backref[cls];
    return USER{static_cast<int32_t>(Backref_value(b.pnum, p)),
                {static_cast<uint8_t>(Backref_value(b.dim1, p)),
                 static_cast<uint8_t>(Backref_value(b.dim2, p)),
                 static_cast<uint8_t>(Backref_value(b.dim3, p))}};
}

// Flat position of the element that the indexes name in row di: every dimension needs an index
// inside its count (an index of 0 ends the list; indexes beyond the dimensions are not used).
// -1 when the indexes do not name an element.
int64_t Element_of(int32_t di, const uint8_t idx[3])
{
    const PARM_DEF& d = parm_def[di];
    int64_t flat = 0;
    for (int k = 0; k < d.num_dims; ++k) {
        const int32_t count = dim_kind[d.dim_kind[k]].count;
        if (idx[k] == 0 || idx[k] > count)
            return -1;
        flat = flat * count + (idx[k] - 1);
    }
    return flat;
}

// Writes a stored value into element idx of parameter pnum, in the parameter's own element
// width; nothing happens when the parameter or the element does not exist or is no byte or word.
void Store_at(int32_t pnum, const uint8_t idx[3], uint32_t value)
{
    const int32_t di = Db_parm_index(pnum);
    if (di < 0)
        return;
    const int64_t flat = Element_of(di, idx);
    if (flat < 0)
        return;
    const PARM_DEF& d = parm_def[di];
    if (d.elem_size == 1 && (d.elem_type == DB_BYTE))
        static_cast<uint8_t*>(d.storage)[flat] = static_cast<uint8_t>(value);
    else if (d.elem_size == 2 && (d.elem_type == DB_WORD || d.elem_type == DB_SWORD ||
                                  d.elem_type == DB_FLOAT))
        static_cast<uint16_t*>(d.storage)[flat] = static_cast<uint16_t>(value);
}

// Values that travel with a point: (user, class, stored copy per point, parameter written).
struct TRAVEL {
    int32_t user;
    int32_t cls;
    int32_t copy;
    int32_t target;
};
constexpr TRAVEL travel[] = {
    {rfct_case_temp, VALUE_CLASS_ANALOG, boot_data_7161, almr_hi_case_temp},
    {rfct_case_temp, VALUE_CLASS_ANALOG, boot_data_7162, almr_lo_case_temp},
    {rfct_case_temp, VALUE_CLASS_ANALOG, boot_data_7173, almr_lo_case_dual},
    {rfct_case_temp, VALUE_CLASS_ANALOG, boot_data_7174, almr_hi_case_dual},
    {rfct_door_position, VALUE_CLASS_ANALOG, boot_data_7177, almr_box_door_position},
    {rfct_box_door, VALUE_CLASS_DIGITAL, boot_data_7176, almr_box_door_open},
    {rf59_addr, VALUE_CLASS_NODE, boot_data_1455, rf59_monitor_disc_b_enable},
    {rf59_addr, VALUE_CLASS_NODE, boot_data_1456, rf59_monitor_disc_c_enable},
};

// Forward reference of point p of a class: its user's element := p.
void Rebuild_forward(int32_t cls, int32_t p)
{
    const USER u = Point_user(cls, p);
    if (u.pnum == 0)
        return;
    const int32_t di = Db_parm_index(u.pnum);
    if (di < 0)
        return;   // a parameter this build no longer has
    const PARM_DEF& d = parm_def[di];
    // Only an element that holds point numbers of this class takes one.
    if (d.point_role != POINT_ROLE_ASSIGN || d.value_class != cls)
        return;
    Store_at(u.pnum, u.idx, static_cast<uint32_t>(p));
    for (const TRAVEL& t : travel)
        if (t.user == u.pnum && t.cls == cls)
            Store_at(t.target, u.idx, Backref_value(t.copy, p));
}
}  // namespace

void Db_rebuild_point_refs(int32_t tags)
{
    const bool locked = Db_lock_all();
    for (int32_t cls = 0; cls < 3; ++cls) {
        const int32_t bi = Db_parm_index(backref[cls].pnum);
        const uint32_t points = bi < 0 ? 0 : Db_parm_elements(bi);
        for (uint32_t p = 1; p <= points; ++p)
            Rebuild_forward(cls, static_cast<int32_t>(p));
    }
    if (tags) {
        for (const BDPT_KIND kind : Bdpt_kinds(BDPT_KIND_OI, BDPT_KIND_LAST)) {
            const POINT_KIND_REC& k = POINT_KIND_DEF[kind];
            const int32_t ai = Db_parm_index(k.addr_pnum);
            const int32_t ti = Db_parm_index(k.tag_pnum);
            if (ai < 0 || ti < 0 || k.value_class > 2)
                continue;
            const PARM_DEF& tag = parm_def[ti];
            const uint32_t points = Db_parm_elements(ai);
            const uint32_t tag_points = Db_parm_elements(ti);
            for (uint32_t p = 1; p <= points; ++p) {
                const uint16_t addr = static_cast<const uint16_t*>(parm_def[ai].storage)[p - 1];
                if (addr == DB_POINT_FREED_ADDR)
                    continue;
                const USER u = Point_user(k.value_class, static_cast<int32_t>(p));
                if (addr == 0 && u.pnum == 0) {
                    Db_point_entry_put(DB_POINT_FREED_ADDR, kind, static_cast<int32_t>(p));
                    continue;
                }
                if (p > tag_points)
                    continue;
                char* slot = static_cast<char*>(tag.storage) + (p - 1) * tag.elem_size;
                Db_address_text(slot, tag.elem_size, u.pnum, u.idx[0], u.idx[1], u.idx[2]);
            }
        }
    }
    if (locked)
        Db_unlock_all();
    else
        Leave_critical();
}
