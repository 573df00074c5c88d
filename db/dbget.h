// The get family: every read of a parameter through the database goes through Db_get_core, which
// resolves the parameter, turns the index arguments into a selection of elements and converts
// each element into the caller's data type.  A failed call leaves defined values (the value or the
// parameter's default) in every position it reached and returns a DB_STATUS.
#pragma once
#include <cstdint>

#include "db/dbargs.h"

// Status of the last get.
extern int32_t last_get_err;

// The engine.  code: row of the call-name table (up to DB_CALL_GETBP); type: the caller's data
// type in the low four bits, language + 1 for texts in the high four (0 = the current language).
int32_t Db_get_core(int32_t code, int32_t type, void* dest, int32_t pnum, const DB_ARGS& args);

template <class... A>
inline int32_t Db_get(int32_t type, void* dest, int32_t pnum, A&&... idx)
{
    return Db_get_core(DB_CALL_GET, type, dest, pnum, Db_args(static_cast<A&&>(idx)...));
}

#define QZ_DB_GET_WRAPPER(NAME, CODE, TYPE)                                                   \
    template <class... A>                                                                     \
    inline int32_t NAME(void* dest, int32_t pnum, A&&... idx)                                 \
    {                                                                                         \
        return Db_get_core(CODE, TYPE, dest, pnum, Db_args(static_cast<A&&>(idx)...));        \
    }
QZ_DB_GET_WRAPPER(Db_getb, DB_CALL_GETB, DB_BYTE)
QZ_DB_GET_WRAPPER(Db_getw, DB_CALL_GETW, DB_WORD)
QZ_DB_GET_WRAPPER(Db_getf, DB_CALL_GETF, DB_FLOAT)
QZ_DB_GET_WRAPPER(Db_gett, DB_CALL_GETT, DB_SWORD)
QZ_DB_GET_WRAPPER(Db_geti, DB_CALL_GETI, DB_INT)
QZ_DB_GET_WRAPPER(Db_gets, DB_CALL_GETS, DB_STRING)
QZ_DB_GET_WRAPPER(Db_geta, DB_CALL_GETA, DB_ARRAY)
// Assigned-point gets: the result is the point number of the last element read, 0 on failure.
QZ_DB_GET_WRAPPER(Db_agetb, DB_CALL_AGETB, DB_BYTE)
QZ_DB_GET_WRAPPER(Db_agetf, DB_CALL_AGETF, DB_FLOAT)
QZ_DB_GET_WRAPPER(Db_ageti, DB_CALL_AGETI, DB_INT)
// Configured-point gets: as the assigned ones, and the point must also have an address.
QZ_DB_GET_WRAPPER(Db_cgetb, DB_CALL_CGETB, DB_BYTE)
QZ_DB_GET_WRAPPER(Db_cgetf, DB_CALL_CGETF, DB_FLOAT)
QZ_DB_GET_WRAPPER(Db_cgeti, DB_CALL_CGETI, DB_INT)
#undef QZ_DB_GET_WRAPPER

template <class... A>
inline int32_t Db_gets_in_lang(void* dest, int32_t lang, int32_t pnum, A&&... idx)
{
    return Db_get_core(DB_CALL_GETS, DB_STRING | ((lang + 1) << 4), dest, pnum,
                       Db_args(static_cast<A&&>(idx)...));
}

// The first selected element as an int; the parameter's default when the call failed.
template <class... A>
inline int32_t Db_getval(int32_t pnum, A&&... idx)
{
    int32_t v = 0;
    Db_get_core(DB_CALL_GETVAL, DB_INT, &v, pnum, Db_args(static_cast<A&&>(idx)...));
    return v;
}

// Db_getval of a parameter that holds a code family (the column holds= of parameters.txt), in
// the family's type: Db_getval_of<rfct_type>(sg, ct) == RFCT_TYPE_GENERIC.  The number the
// database gives becomes the family's member here, once, and not at each caller.
template <PARM_NUM_NAME P, class... A>
inline typename PARM_HOLDS<P>::type Db_getval_of(A&&... idx)
{
    return PARM_HOLDS<P>::from_number(Db_getval(P, static_cast<A&&>(idx)...));
}

// The first selected element as a float; the parameter's default when the call failed.
template <class... A>
inline float Db_getfval(int32_t pnum, A&&... idx)
{
    float v = 0;
    Db_get_core(DB_CALL_GETFVAL, DB_FLOAT, &v, pnum, Db_args(static_cast<A&&>(idx)...));
    return v;
}
