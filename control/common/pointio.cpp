/*
 * Looks up addresses of the less common point kinds and writes outputs only on change. The four
 * writers share one path: a point number out of range is dropped, the new value is compared with
 * the stored one, and a difference goes to the override-respecting writers or, for the direct
 * pair, straight to the global put.
 */
#include "control/common/pointio.h"

#include "control/common/outputs.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "db_gen/pvn.h"

// The address of point p of kind 0-16 from the kind's address table; `known` false outside it.
uint16_t pointio_detail::Other_address(BDPT_KIND kind, int32_t p, bool* known)
{
    *known = false;
    if (p < 1 || p > IO_POINT_MAX || kind > BDPT_KIND_LAST)
        return 0;
    const int32_t ai = Db_parm_index(POINT_KIND_DEF[kind].addr_pnum);
    // Points count from 1, so p equal to the element count is still the table's last entry.
    if (ai < 0 || static_cast<uint32_t>(p) > Db_parm_elements(ai))
        return 0;
    *known = true;
    return static_cast<const uint16_t*>(parm_def[ai].storage)[p - 1];
}

BDPT_KIND Point_kind_of(int32_t assign_pnum)
{
    const int32_t di = Db_parm_index(assign_pnum);
    return di < 0 ? BDPT_KIND_INVALID : parm_def[di].point_kind;
}

void Digi_output(int32_t value, int32_t p)
{
    // Any nonzero value counts as 1, so 5 on a point holding 1 writes nothing.
    if (p < 1 || p > IO_POINT_MAX || pvn::digi_current_value(p) == (value ? 1 : 0))
        return;
    Put_digi_point_value(value ? 1 : 0, DB_IDX_POINT, p);
}

namespace {
// Whether analog point p already holds the value (compared in stored tenths).
bool Anlg_holds(int32_t p, float value)
{
    const float tenths = value * 10.0f;
    // The cast truncates toward zero, so half is added away from zero first: 2.26 gives 22.6, then
    // 23.1, stored 23; -2.26 gives -23.
    const int32_t stored = static_cast<int32_t>(tenths + (tenths < 0.0f ? -0.5f : 0.5f));
    return pvn::anlg_current_value(p) == stored;
}
}

void Anlg_output(float value, int32_t p)
{
    if (p < 1 || p > IO_POINT_MAX || Anlg_holds(p, value))
        return;
    // A held point showing another value gets this far on each call; the writer then drops the
    // value.
    Put_anlg_point_value(value, DB_IDX_POINT, p);
}

void Digi_output_direct(int32_t value, int32_t p)
{
    if (p < 1 || p > IO_POINT_MAX || pvn::digi_current_value(p) == (value ? 1 : 0))
        return;
    Gl_putval(value ? 1 : 0, digi_current_value, DB_IDX_POINT, p);
}

void Anlg_output_direct(float value, int32_t p)
{
    if (p < 1 || p > IO_POINT_MAX || Anlg_holds(p, value))
        return;
    Gl_putfval(value, anlg_current_value, DB_IDX_POINT, p);
}
