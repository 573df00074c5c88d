#include "control/common/pointio.h"

#include "control/common/outputs.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/pv.h"

namespace {
// The address of point p of kind 0-16 from the kind's address table; `known` false outside it.
uint16_t Address(int32_t kind, int32_t p, bool* known)
{
    *known = false;
    if (p < 1 || p > IO_POINT_MAX || kind < 0 || kind > BDPT_KIND_LAST)
        return 0;
    const int32_t ai = Db_parm_index(POINT_KIND_DEF[kind].addr_pnum);
    if (ai < 0 || static_cast<uint32_t>(p) > Db_parm_elements(ai))
        return 0;
    *known = true;
    return static_cast<const uint16_t*>(parm_def[ai].storage)[p - 1];
}

// The fast path for the four I/O kinds, whose tables the generated accessors reach directly.
uint16_t Io_address(int32_t kind, int32_t p, bool* known)
{
    *known = p >= 1 && p <= IO_POINT_MAX;
    if (!*known)
        return 0;
    switch (kind) {
    case BDPT_KIND_OI: return pv::dbsy_digi_oi_bdpt_num(p - 1);
    case BDPT_KIND_RO: return pv::dbsy_digi_ro_bdpt_num(p - 1);
    case BDPT_KIND_SI: return pv::dbsy_anlg_si_bdpt_num(p - 1);
    case BDPT_KIND_VO: return pv::dbsy_anlg_vo_bdpt_num(p - 1);
    default: return Address(kind, p, known);
    }
}

bool Digital_kind(int32_t kind) { return kind == BDPT_KIND_OI || kind == BDPT_KIND_RO; }
bool Analog_kind(int32_t kind) { return kind == BDPT_KIND_SI || kind == BDPT_KIND_VO; }
}   // namespace

int32_t Point_kind_of(int32_t assign_pnum)
{
    const int32_t di = Db_parm_index(assign_pnum);
    return di < 0 ? BDPT_KIND_INVALID : parm_def[di].point_kind;
}

bool Point_configured(int32_t kind, int32_t p)
{
    bool known = false;
    const uint16_t a = Io_address(kind, p, &known);
    return known && a != BDPT_NOT_CONFIGURED && a != BDPT_SLOT_FREE;
}

bool Point_assigned(int32_t kind, int32_t p)
{
    bool known = false;
    const uint16_t a = Io_address(kind, p, &known);
    return known && a != BDPT_SLOT_FREE;
}

bool Digi_read(int32_t kind, int32_t p, int32_t* v)
{
    *v = 0;
    if (!Digital_kind(kind) || !Point_configured(kind, p))
        return false;
    *v = pv::digi_current_value(p - 1);
    return true;
}

bool Anlg_read_tenths(int32_t kind, int32_t p, int32_t* tenths)
{
    *tenths = 0;
    if (!Analog_kind(kind) || !Point_configured(kind, p))
        return false;
    *tenths = pv::anlg_current_value(p - 1);
    return true;
}

bool Anlg_read(int32_t kind, int32_t p, float* v)
{
    int32_t t = 0;
    const bool ok = Anlg_read_tenths(kind, p, &t);
    *v = static_cast<float>(t) / 10.0f;
    return ok;
}

bool Anlg_read_valid(int32_t kind, int32_t p, float* v)
{
    return Anlg_read(kind, p, v) && pv::anlg_value_error(p - 1) == 0;
}

int32_t Digi_override(int32_t p) { return p >= 1 && p <= IO_POINT_MAX ? pv::digi_override_status(p - 1) : 0; }
int32_t Anlg_override(int32_t p) { return p >= 1 && p <= IO_POINT_MAX ? pv::anlg_override_status(p - 1) : 0; }
int32_t Digi_value(int32_t p) { return p >= 1 && p <= IO_POINT_MAX ? pv::digi_current_value(p - 1) : 0; }

void Digi_output(int32_t value, int32_t p)
{
    if (p < 1 || p > IO_POINT_MAX || pv::digi_current_value(p - 1) == (value ? 1 : 0))
        return;
    Put_digi_point_value(value ? 1 : 0, DB_IDX_POINT, p);
}

namespace {
// Whether analog point p already holds the value (compared in stored tenths).
bool Anlg_holds(int32_t p, float value)
{
    const float tenths = value * 10.0f;
    const int32_t stored = static_cast<int32_t>(tenths + (tenths < 0.0f ? -0.5f : 0.5f));
    return pv::anlg_current_value(p - 1) == stored;
}
}

void Anlg_output(float value, int32_t p)
{
    if (p < 1 || p > IO_POINT_MAX || Anlg_holds(p, value))
        return;
    Put_anlg_point_value(value, DB_IDX_POINT, p);
}

void Digi_output_direct(int32_t value, int32_t p)
{
    if (p < 1 || p > IO_POINT_MAX || pv::digi_current_value(p - 1) == (value ? 1 : 0))
        return;
    Gl_putval(value ? 1 : 0, digi_current_value, DB_IDX_POINT, p);
}

void Anlg_output_direct(float value, int32_t p)
{
    if (p < 1 || p > IO_POINT_MAX || Anlg_holds(p, value))
        return;
    Gl_putfval(value, anlg_current_value, DB_IDX_POINT, p);
}
