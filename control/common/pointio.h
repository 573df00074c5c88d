// Reads and writes of the I/O points that point-assignment parameters name, for the steps that
// run for every circuit in every pass.
//
// Reads go straight to the storage of the point tables, as the configured gets would find them:
// an assignment holds a point number 1-255 (0 none); the point is configured when its kind's
// address table holds an address for it (neither 0, "assigned but not configured", nor the free
// mark).  A point that is not configured reads as absent.  Analog values are kept in tenths.
//
// Writes of outputs go through the point writers (control/common/outputs.h) and only when the value
// changes: a write of the value a point already holds changes nothing, and leaving it out keeps
// the whole-plant pass short.  "Direct" writes skip the writers' override test, for the outputs
// the steps drive whatever their override (leak relays) or that they test themselves.
#pragma once
#include <cstdint>

#include "db/dbpoint.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "db_gen/pvn.h"

// The highest point number an assignment can hold.
constexpr int32_t IO_POINT_MAX = DIM_SIZE_BPIDX;

// The point kind (OI..VO for I/O points) of an assignment parameter; BDPT_KIND_INVALID when it has none.
BDPT_KIND Point_kind_of(int32_t assign_pnum);

// The reads below are inline: the HVAC units and the circuits make millions of them a day.
namespace pointio_detail {
// The address of point p of a kind other than the four I/O kinds, from its kind's address
// table; `known` false outside it.
uint16_t Other_address(BDPT_KIND kind, int32_t p, bool* known);

// The address of point p of kind: the four I/O kinds' tables straight through their accessors.
inline uint16_t Io_address(BDPT_KIND kind, int32_t p, bool* known)
{
    *known = p >= 1 && p <= IO_POINT_MAX;
    if (!*known)
        return 0;
    switch (kind) {
    case BDPT_KIND_OI: return pvn::dbsy_digi_oi_bdpt_num(p);
    case BDPT_KIND_RO: return pvn::dbsy_digi_ro_bdpt_num(p);
    case BDPT_KIND_SI: return pvn::dbsy_anlg_si_bdpt_num(p);
    case BDPT_KIND_VO: return pvn::dbsy_anlg_vo_bdpt_num(p);
    default: return Other_address(kind, p, known);
    }
}
}  // namespace pointio_detail

// Whether point p of kind has an address (is configured).
inline bool Point_configured(BDPT_KIND kind, int32_t p)
{
    bool known = false;
    const uint16_t a = pointio_detail::Io_address(kind, p, &known);
    return known && a != BDPT_NOT_CONFIGURED && a != BDPT_SLOT_FREE;
}
// Whether point p of kind has a slot (assigned, with or without an address).
inline bool Point_assigned(BDPT_KIND kind, int32_t p)
{
    bool known = false;
    const uint16_t a = pointio_detail::Io_address(kind, p, &known);
    return known && a != BDPT_SLOT_FREE;
}

// The value of a configured digital point; false (and *v = 0) when it is not configured.
inline bool Digi_read(BDPT_KIND kind, int32_t p, int32_t* v)
{
    *v = 0;
    if ((kind != BDPT_KIND_OI && kind != BDPT_KIND_RO) || !Point_configured(kind, p))
        return false;
    *v = pvn::digi_current_value(p);
    return true;
}
// The stored tenths of a configured analog point.
inline bool Anlg_read_tenths(BDPT_KIND kind, int32_t p, int32_t* tenths)
{
    *tenths = 0;
    if ((kind != BDPT_KIND_SI && kind != BDPT_KIND_VO) || !Point_configured(kind, p))
        return false;
    *tenths = pvn::anlg_current_value(p);
    return true;
}
// The value of a configured analog point in its units (tenths / 10); false when not configured.
inline bool Anlg_read(BDPT_KIND kind, int32_t p, float* v)
{
    int32_t t = 0;
    const bool ok = Anlg_read_tenths(kind, p, &t);
    *v = static_cast<float>(t) / 10.0f;
    return ok;
}
// As Anlg_read, and the point must also be free of a value error.
inline bool Anlg_read_valid(BDPT_KIND kind, int32_t p, float* v)
{
    return Anlg_read(kind, p, v) && pvn::anlg_value_error(p) == 0;
}

// Override statuses (0 for point 0).
inline int32_t Digi_override(int32_t p) { return p >= 1 && p <= IO_POINT_MAX ? pvn::digi_override_status(p) : 0; }
inline int32_t Anlg_override(int32_t p) { return p >= 1 && p <= IO_POINT_MAX ? pvn::anlg_override_status(p) : 0; }
// The stored value of a digital point (0 for point 0).
inline int32_t Digi_value(int32_t p) { return p >= 1 && p <= IO_POINT_MAX ? pvn::digi_current_value(p) : 0; }

// Writes through the point writers when the value differs from the point's present value.
void Digi_output(int32_t value, int32_t p);
void Anlg_output(float value, int32_t p);
// Writes digi_current_value / anlg_current_value without looking at the override status.
void Digi_output_direct(int32_t value, int32_t p);
void Anlg_output_direct(float value, int32_t p);
