// What the condition members read, in the forms their rows are written in: the row, page and
// list values of the field being decided, parameters at the selection or at explicit instances,
// stored values and the shown screen.  The generated bodies (tools/gen_conditions.py) and the
// hand-written ones use the same helpers.
//
// The no-read-past rule: a member checks every index before it reads with it.  An index taken
// from the row, the page, another value or a stored value that lies outside its dimension makes
// the test that holds it false, and nothing is read (Cf_in).  A stored read at a current instance
// that is 0 or beyond the kind's count reads nothing and gives the parameter's default, as the get
// family does (Cf_stored_default).  Without a field being decided (a call by name outside a
// draw) the row is 0 and no field is relabelled.
#pragma once
#include <cstdint>
#include <initializer_list>

#include "Mmi/condfn.h"
#include "Mmi/fieldval.h"
#include "Mmi/mmiid.h"
#include "Mmi/scrstack.h"
#include "db/dbget.h"
#include "db/parmdef.h"

// Row, page and list values of the field being decided.
inline int64_t Cf_row() { return global_v_fld ? global_v_fld->ordinal : 0; }
inline int64_t Cf_page() { return page_num; }
inline int64_t Cf_fpp() { return flds_per_page; }
inline int64_t Cf_pidx() { return Mmi_page_index(); }
// The current instance of a dimension kind (0 none), and the kind's instance count.
inline int32_t Cf_cur(int kind) { return cur_dim[kind]; }
inline int32_t Cf_count(int kind) { return dim_kind[kind].count; }

// A parameter at the selection (every dimension takes the current instance of its kind).
inline int32_t Cf_sel(int32_t pnum) { return Db_getval(pnum, DB_IDX_VECTOR, cur_dim); }
int32_t Cf_sel_word(int32_t pnum);
int32_t Cf_sel_byte(int32_t pnum);
inline double Cf_sel_float(int32_t pnum) { return Db_getfval(pnum, DB_IDX_VECTOR, cur_dim); }
// A parameter at explicit 1-based instances, in the order of its dimensions.
template <class... I>
inline int32_t Cf_at(int32_t pnum, I... idx)
{
    return Db_getval(pnum, static_cast<int32_t>(idx)...);
}
template <class... I>
inline int32_t Cf_at_word(int32_t pnum, I... idx)
{
    uint16_t w = 0;
    Db_getw(&w, pnum, static_cast<int32_t>(idx)...);
    return w;
}
template <class... I>
inline int32_t Cf_at_byte(int32_t pnum, I... idx)
{
    uint8_t b = 0;
    Db_getb(&b, pnum, static_cast<int32_t>(idx)...);
    return b;
}
template <class... I>
inline double Cf_at_float(int32_t pnum, I... idx)
{
    return Db_getfval(pnum, static_cast<int32_t>(idx)...);
}

// The I/O point or node that a point parameter holds at the selection, decoded (Db_getbp): its
// point number (the node number of a node parameter), its node-or-point byte; 0 when nothing is
// configured.  The number of the point when it has an address, else 0 (Db_get_assigned_bdpt).
// The address of the point or node, read through relative selector 0; 0 when it has none.
int32_t Cf_point_number(int32_t pnum);
int32_t Cf_point_node(int32_t pnum);
int32_t Cf_assigned_point(int32_t pnum);
int32_t Cf_point_address(int32_t pnum);

// A parameter at instance n of its first dimension: for a parameter indexed by point numbers (the
// I/O points and field nodes) the point n, read through the point marker.
int32_t Cf_at_point(int32_t pnum, int32_t n);

// The value a stored read gives when its instance is none or beyond the kind's count.
int32_t Cf_stored_default(int32_t pnum);
// The same for a parameter that holds a code family (holds= in parameters.txt), in its type.
template <PARM_NUM_NAME P>
typename PARM_HOLDS<P>::type Cf_stored_default_of()
{
    return Param_value_from_number<typename PARM_HOLDS<P>::type>(Cf_stored_default(P));
}
// A 1-based index within a dimension of count instances.
inline bool Cf_in(int64_t index, int64_t count) { return index >= 1 && index <= count; }
// The truth of a wider value: its low byte.
inline bool Cf_low(int64_t value) { return (static_cast<uint64_t>(value) & 0xFFu) != 0; }
inline bool Cf_one_of(int64_t value, std::initializer_list<int64_t> set)
{
    for (int64_t x : set)
        if (x == value)
            return true;
    return false;
}
// The shown screen is the screen.
inline bool Cf_screen(MMI_ID screen) { return current_screen_moi == screen; }
// The next-page id of the shown screen's working copy becomes the screen.
inline void Cf_next_page(MMI_ID screen) { cur_screen_def.next_page = screen; }
// The phrase of the field being decided (0 without one), and its relabelling.
inline MMI_ID Cf_phrase() { return global_v_fld ? global_v_fld->phrase_id : 0; }
inline void Cf_relabel(MMI_ID phrase)
{
    if (global_v_fld)
        global_v_fld->phrase_id = phrase;
}
