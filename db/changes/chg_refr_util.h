// Small pieces the refrigeration change actions share: a point given or taken back through the
// point marks, the allocated-points list, a range of elements of the last dimension, direct
// stores, and the bounds of the structure's objects.  Only the change-action files include it.
#pragma once
#include <cstdint>
#include <initializer_list>

#include "db/changes/chg_common.h"
#include "db/changes/chg_services.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"

// Operations of the allocated-points list (chg_services.odp_list_update).
constexpr int32_t ODP_LIST_ADD = 0xFFFF;
constexpr int32_t ODP_LIST_REMOVE = 65500;

// Objects of the structure.
constexpr int32_t RF_RACKS = DIM_SIZE_RK, RF_SLOTS = DIM_SIZE_SG, RF_GROUPS = DIM_SIZE_SG, RF_COMPS = DIM_SIZE_CP, RF_CIRCUITS = DIM_SIZE_CT, RF_CASES = DIM_SIZE_CA;
constexpr int32_t RF_SUBCOOLERS = DIM_SIZE_SC;

inline bool Rf_rack_ok(int32_t rk) { return rk >= 1 && rk <= RF_RACKS; }
inline bool Rf_group_ok(int32_t sg) { return sg >= 1 && sg <= RF_GROUPS; }
inline bool Rf_circuit_ok(int32_t sg, int32_t ct) { return Rf_group_ok(sg) && ct >= 1 && ct <= RF_CIRCUITS; }

// The action's selection vector (all 0 without one).
inline DIMS_VECTOR Chg_vec(const PARM_CB_ARGS* a) { return a->dims ? *a->dims : DIMS_VECTOR{}; }

// Whether the element of point parameter pnum (its selection vector, or its indexes in order)
// may hold a point: false when the element's object does not exist, or its style or type does not
// use that point (condenser fans and averaging sensors without a condenser, a circuit's
// controllers on a circuit of another type, the refrigeration valve outside a valve circuit).
// The refrigeration actions allocate only where it holds, and free instead where it does not.
bool Refr_point_owner_usable(int32_t pnum, const DIMS_VECTOR& v);
bool Refr_point_owner_usable(int32_t pnum, const int32_t* idx, int32_t count);

inline int32_t Chg_mark(bool allocate) { return allocate ? DB_POINT_ALLOCATE : DB_POINT_FREE; }
// Allocates (on) or frees (off) the element of a point parameter the vector selects.  An element
// whose object does not exist, or does not use the point (Refr_point_owner_usable), is freed
// instead.
inline void Chg_point(bool on, int32_t pnum, const DIMS_VECTOR& v)
{
    Db_putval(Chg_mark(on && Refr_point_owner_usable(pnum, v)), pnum, DB_IDX_VECTOR, &v);
}
// The same for the element the indexes name (a plain list, in the parameter's order).
template <class... I>
inline void Chg_point_at(bool on, int32_t pnum, I... idx)
{
    const int32_t list[] = {static_cast<int32_t>(idx)...};
    on = on && Refr_point_owner_usable(pnum, list, static_cast<int32_t>(sizeof...(idx)));
    Db_putval(Chg_mark(on), pnum, idx...);
}
// Adds (on) or removes (off) the element the vector selects to or from the allocated-points list.
inline void Chg_odp(bool on, int32_t pnum, const DIMS_VECTOR& v)
{
    Chg_odp_list_update(on ? ODP_LIST_ADD : ODP_LIST_REMOVE, pnum, DB_IDX_VECTOR, &v);
}

// The element count of the parameter's last dimension (0 for an undefined parameter).
int32_t Chg_last_dim_count(int32_t pnum);

// One put of `value` into elements first..last of the parameter's last dimension, the leading
// indexes given; the range is cut to 1..the dimension's count, and nothing is written when it
// is empty.
template <class... I>
inline void Chg_range(int32_t value, int32_t pnum, int32_t first, int32_t last, I... fixed)
{
    const int32_t n = Chg_last_dim_count(pnum);
    if (first < 1)
        first = 1;
    if (last > n)
        last = n;
    if (first <= last)
        Db_putval(value, pnum, fixed..., DB_IDX_RANGE, first, last);
}
// The same with the point marks, each element allocated only where it may hold a point.
template <class... I>
inline void Chg_points(bool on, int32_t pnum, int32_t first, int32_t last, I... fixed)
{
    if (!on) {
        Chg_range(DB_POINT_FREE, pnum, first, last, fixed...);
        return;
    }
    const int32_t n = Chg_last_dim_count(pnum);
    for (int32_t k = first < 1 ? 1 : first; k <= last && k <= n; ++k)
        Chg_point_at(true, pnum, fixed..., k);
}

// Stores a number directly into element (i1, i2, i3) (1-based, as many as the parameter has
// dimensions) without a put: no change action runs.  The change is counted for the quick
// transfer and a heap row's stored copy is kept current.  Nothing outside the row is written.
void Chg_store_direct(int32_t pnum, int32_t value, int32_t i1 = 1, int32_t i2 = 1, int32_t i3 = 1);
// The same for a parameter that holds a code family, given the family's member.
template <PARM_NUM_NAME P>
void Chg_store_direct_of(typename PARM_HOLDS<P>::type value, int32_t i1 = 1, int32_t i2 = 1, int32_t i3 = 1)
{
    Chg_store_direct(P, Param_value_number(value), i1, i2, i3);
}

// The suction group in slot 1-5 of rack 1-5, 0 for an empty slot or a bad rack or slot.
int32_t Rf_group_in_slot(int32_t rack, int32_t slot);
// The rack holding suction group sg, 0 when none.
int32_t Rf_rack_of_group(int32_t sg);
// The circuit of the action (SG, CT of its vector, each within the tables), with the vector's RK
// set to the group's rack; false when the vector names no circuit of the tables.
bool Rf_circuit_of(PARM_CB_ARGS* args, int32_t* g, int32_t* c);
// A group's circuits and a circuit's cases, cut to the tables.
int32_t Rf_circuits(int32_t g);
int32_t Rf_cases(int32_t g, int32_t c);
// The occupied slots of a rack (its stored group count, cut to 5; 0 for a bad rack).
int32_t Rf_rack_slots(int32_t rack);

// The MMI phrases of the refrigeration actions.
enum REFR_PHRASE : int32_t {
    REFR_PHRASE_CIRCUIT, REFR_PHRASE_PACK, REFR_PHRASE_EXCEEDED, REFR_PHRASE_FAILED, REFR_PHRASE_BLANK,
    REFR_PHRASE_COUNT,
};
// The phrase's text in the MMI's language (an English text of its own while the MMI's texts are
// not installed).  Never null.
const char* Refr_phrase_text(REFR_PHRASE k);
// Shows the phrase on the message line for `seconds`.
void Refr_message(REFR_PHRASE k, int32_t seconds);
