// The put family: every write of a parameter through the database goes through Db_put_core,
// which resolves the parameter and its elements as the get engine does and hands each element
// to the put converter for (caller type, stored type): convert, check the limits, store, run the
// change action and restore the old value when the action refuses.  Global puts also queue the
// accepted change for the other units; point-assignment elements written with 0xffff or 0xffdc
// allocate or free an I/O point.
#pragma once
#include <cstdint>

#include "db/dbargs.h"

// Requests written into a point-assignment element.
constexpr int32_t DB_POINT_ALLOCATE = 0xffff;
constexpr int32_t DB_POINT_FREE = 0xffdc;

// Points belong to the elements that hold them, and only the database hands them out and takes
// them back:
//  - an address table takes the "not allocated" mark (65500) over an allocated entry, and 0 into
//    an unallocated one, only from the database's own allocation and free (Db_point_entry_put);
//    any other put of them is refused (6 over an allocated entry, 9 into an unallocated one);
//  - a point-assignment element takes the allocate and free marks, or the number of a point
//    that it owns already (its own point written again); a point another element owns is
//    refused with 6, a point nobody owns with 9, and 0 over the element's own point with 6 (it
//    would leave the point allocated to nobody's knowledge).
//
// The database's own write of a point's address-table entry: 0 takes an unallocated entry, 65500
// gives it back (any other value is an ordinary put).  Used by the allocation and free of
// point-assignment elements and by the repair of entries that nobody owns.
int32_t Db_point_entry_put(int32_t value, BDPT_KIND kind, int32_t point);
// True while the database itself writes element `element` (1-based in the first dimension for an
// address table, the flat element index + 1 for an assignment) of parameter pnum.
bool Db_point_engine_write(int32_t pnum, int32_t element);

// Where accepted global puts go: the unit link installs its queue at start.  With no sink
// installed a global put stores its value and queues nothing.
using DB_GLOBAL_PUT_SINK = void (*)(const void* value, int32_t def_index, int32_t index_count,
                                    uint16_t i1, uint16_t i2, uint16_t i3, uint16_t i4);
void Db_set_global_put_sink(DB_GLOBAL_PUT_SINK sink);

// code: row of the call-name table (DB_CALL_PUT on); type: the caller's data type 0-6.  The source is
// never modified.
int32_t Db_put_core(int32_t code, int32_t type, const void* src, int32_t pnum, const DB_ARGS& args);

template <class... A>
inline int32_t Db_put(int32_t type, const void* src, int32_t pnum, A&&... idx)
{
    return Db_put_core(DB_CALL_PUT, type, src, pnum, Db_args(static_cast<A&&>(idx)...));
}

#define QZ_DB_PUT_WRAPPER(NAME, CODE, TYPE)                                                   \
    template <class... A>                                                                     \
    inline int32_t NAME(const void* src, int32_t pnum, A&&... idx)                            \
    {                                                                                         \
        return Db_put_core(CODE, TYPE, src, pnum, Db_args(static_cast<A&&>(idx)...));         \
    }
QZ_DB_PUT_WRAPPER(Db_putb, DB_CALL_PUTB, DB_BYTE)
QZ_DB_PUT_WRAPPER(Db_putw, DB_CALL_PUTW, DB_WORD)
QZ_DB_PUT_WRAPPER(Db_putf, DB_CALL_PUTF, DB_FLOAT)
QZ_DB_PUT_WRAPPER(Db_putt, DB_CALL_PUTT, DB_SWORD)
QZ_DB_PUT_WRAPPER(Db_puti, DB_CALL_PUTI, DB_INT)
QZ_DB_PUT_WRAPPER(Db_puts, DB_CALL_PUTS, DB_STRING)
QZ_DB_PUT_WRAPPER(Db_puta, DB_CALL_PUTA, DB_ARRAY)
QZ_DB_PUT_WRAPPER(Gl_putb, DB_CALL_GL_PUTB, DB_BYTE)
QZ_DB_PUT_WRAPPER(Gl_putw, DB_CALL_GL_PUTW, DB_WORD)
QZ_DB_PUT_WRAPPER(Gl_putf, DB_CALL_GL_PUTF, DB_FLOAT)
QZ_DB_PUT_WRAPPER(Gl_putt, DB_CALL_GL_PUTT, DB_SWORD)
QZ_DB_PUT_WRAPPER(Gl_puti, DB_CALL_GL_PUTI, DB_INT)
QZ_DB_PUT_WRAPPER(Gl_puts, DB_CALL_GL_PUTS, DB_STRING)
QZ_DB_PUT_WRAPPER(Gl_puta, DB_CALL_GL_PUTA, DB_ARRAY)
// The forced global put of a record: queued for the other units even when nothing changed.
QZ_DB_PUT_WRAPPER(P81_puta, DB_CALL_P81_PUTA, DB_ARRAY)
#undef QZ_DB_PUT_WRAPPER

template <class... A>
inline int32_t Gl_hbput(int32_t type, const void* src, int32_t pnum, A&&... idx)
{
    return Db_put_core(DB_CALL_GL_HBPUT, type, src, pnum, Db_args(static_cast<A&&>(idx)...));
}

template <class... A>
inline int32_t Gl_put(int32_t type, const void* src, int32_t pnum, A&&... idx)
{
    return Db_put_core(DB_CALL_GL_PUT, type, src, pnum, Db_args(static_cast<A&&>(idx)...));
}

// One value written to every selected element.
template <class... A>
inline int32_t Db_putval(int32_t value, int32_t pnum, A&&... idx)
{
    return Db_put_core(DB_CALL_PUTVAL, DB_INT, &value, pnum, Db_args(static_cast<A&&>(idx)...));
}

template <class... A>
inline int32_t Db_putfval(double value, int32_t pnum, A&&... idx)
{
    const float f = static_cast<float>(value);
    return Db_put_core(DB_CALL_PUTFVAL, DB_FLOAT, &f, pnum, Db_args(static_cast<A&&>(idx)...));
}

// Db_putval of a parameter that holds a code family (the column holds= of parameters.txt), given
// the family's member: Db_putval_of<rfct_type>(RFCT_TYPE_GENERIC, sg, ct).
template <PARM_NUM_NAME P, class... A>
inline int32_t Db_putval_of(typename PARM_HOLDS<P>::type value, A&&... idx)
{
    return Db_putval(PARM_HOLDS<P>::number(value), P, static_cast<A&&>(idx)...);
}

// As Db_putval, and the change action sees the written flag 2 whatever the value.
template <class... A>
inline int32_t Db_forceval(int32_t value, int32_t pnum, A&&... idx)
{
    return Db_put_core(DB_CALL_FORCEVAL, DB_INT, &value, pnum, Db_args(static_cast<A&&>(idx)...));
}

// Db_forceval of a parameter that holds a code family, given the family's member.
template <PARM_NUM_NAME P, class... A>
inline int32_t Db_forceval_of(typename PARM_HOLDS<P>::type value, A&&... idx)
{
    return Db_forceval(PARM_HOLDS<P>::number(value), P, static_cast<A&&>(idx)...);
}

template <class... A>
inline int32_t Gl_putval(int32_t value, int32_t pnum, A&&... idx)
{
    return Db_put_core(DB_CALL_GL_PUTVAL, DB_INT, &value, pnum, Db_args(static_cast<A&&>(idx)...));
}

// Gl_putval of a parameter that holds a code family, given the family's member.
template <PARM_NUM_NAME P, class... A>
inline int32_t Gl_putval_of(typename PARM_HOLDS<P>::type value, A&&... idx)
{
    return Gl_putval(PARM_HOLDS<P>::number(value), P, static_cast<A&&>(idx)...);
}

template <class... A>
inline int32_t Gl_putfval(double value, int32_t pnum, A&&... idx)
{
    const float f = static_cast<float>(value);
    return Db_put_core(DB_CALL_GL_PUTFVAL, DB_FLOAT, &f, pnum, Db_args(static_cast<A&&>(idx)...));
}

// Sets the selected elements to the parameter's default (its default rule where it has one).
int32_t Db_vputdefault(int32_t pnum, const DB_ARGS& args);
template <class... A>
inline int32_t Db_putdefault(int32_t pnum, A&&... idx)
{
    return Db_vputdefault(pnum, Db_args(static_cast<A&&>(idx)...));
}
