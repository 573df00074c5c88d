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

// The highest point number an assignment can hold.
constexpr int32_t IO_POINT_MAX = 255;

// The point kind (0-3 for I/O points) of an assignment parameter; 255 when it has none.
int32_t Point_kind_of(int32_t assign_pnum);

// Whether point p of kind has an address (is configured).
bool Point_configured(int32_t kind, int32_t p);
// Whether point p of kind has a slot (assigned, with or without an address).
bool Point_assigned(int32_t kind, int32_t p);

// The value of a configured digital point; false (and *v = 0) when it is not configured.
bool Digi_read(int32_t kind, int32_t p, int32_t* v);
// The value of a configured analog point in its units (tenths / 10); false when not configured.
bool Anlg_read(int32_t kind, int32_t p, float* v);
// As Anlg_read, and the point must also be free of a value error.
bool Anlg_read_valid(int32_t kind, int32_t p, float* v);
// The stored tenths of a configured analog point.
bool Anlg_read_tenths(int32_t kind, int32_t p, int32_t* tenths);

// Override statuses (0 for point 0).
int32_t Digi_override(int32_t p);
int32_t Anlg_override(int32_t p);
// The stored value of a digital point (0 for point 0).
int32_t Digi_value(int32_t p);

// Writes through the point writers when the value differs from the point's present value.
void Digi_output(int32_t value, int32_t p);
void Anlg_output(float value, int32_t p);
// Writes digi_current_value / anlg_current_value without looking at the override status.
void Digi_output_direct(int32_t value, int32_t p);
void Anlg_output_direct(float value, int32_t p);
