// What the get and put engines share: resolving a call's parameter number, addressing form and
// indexes into a selection, and walking its elements (plain positions, or point numbers read
// from an index table, an assignment parameter or a point list).
#pragma once
#include <cstdint>

#include "db/dbargs.h"
#include "db/pointkind.h"

// How a call addresses its elements (`nv_param`).  A parameter that is not point-indexed is
// always plain; a point-indexed one names each element's point through a point kind's index
// table, through a point-assignment parameter, or by point numbers (0xfffc, 0xfffb, 0xfffa).
enum DB_ADDR_FORM : int32_t {
    DB_FORM_PLAIN = 0,
    DB_FORM_BY_KIND = 1,
    DB_FORM_BY_ASSIGNMENT = 2,
    DB_FORM_BY_POINTS = 3,
};

// Point kinds whose index tables hold points of several kinds (module, controller and
// calculated points): each point's own kind is checked against the parameter read.
constexpr BDPT_KIND DB_KIND_MODULE_POINTS = BDPT_KIND_RCO;
constexpr BDPT_KIND DB_KIND_CONTROLLER_POINTS = BDPT_KIND_CTL;
constexpr BDPT_KIND DB_KIND_CALCULATED_POINTS = BDPT_KIND_CAL;
// The last point kind with an address table (4701 + kind).
constexpr BDPT_KIND DB_KIND_LAST_ADDRESSED = BDPT_KIND_LAST;

struct DB_CALL {
    int32_t pnum;          // the parameter number after a relative selector was resolved
    int32_t idx;           // its definition index (negative: undefined)
    int32_t pidx;          // the row whose dimensions the indexes address
    DB_ADDR_FORM nv_param;
    int32_t extra;         // first index argument of a point-indexed parameter
    DB_INDEX_SEL sel;
    int32_t list_first;    // first point of a 0xfffc selection
    const uint8_t* bplist; // 0xfffb byte list: count, points
    int list_at;           // 0xfffa: first point entry in the arguments, -1 none
    // Element walk.
    int32_t ef[3];         // elements one step of each index of pidx moves
    int32_t loc[3];        // current 0-based indexes
    uint32_t flat;         // current flat position in pidx's storage
    uint32_t point_stride; // elements of the parameter per point
    uint32_t row_offset;   // 0xfffc with one point: the element within the point's row
    int32_t prev_point;
};

// Steps shared by both engines: relative selector, number look-up ("PNUM"), addressing form
// ("BPPNUM", "DIM" for bad point lists) and the indexes ("DIM").  Afterwards c->sel.given holds
// the indexes parsed so far; on success the walk stands at the first selected element.
DB_STATUS Db_call_resolve(DB_CALL* c, int32_t pnum, const DB_ARGS& args);
// Point forms: the point number of element k and, when it is usable, the element's flat position
// in the parameter.  "BPCNFG" (by kind) or "BPALLO" (by assignment, by points) for a point
// outside the slots; "BPPNUM" when a module, controller or calculated point has the wrong kind.
DB_STATUS Db_call_point(DB_CALL* c, uint32_t k, const DB_ARGS& args, int32_t* bpidx, uint32_t* element);
// Steps to the next element, last dimension fastest (plain and table forms).
void Db_call_step(DB_CALL* c);
// Keeps the first failing element's status and 1-based indexes (its point in a point list).
void Db_call_note_failure(const DB_CALL& c, DB_STATUS est, int32_t bpidx, DB_STATUS* status,
                          int32_t errloc[3]);
// Passes a failed call to the error recorder: "PNUM" keyed by the number asked, "BPPNUM" by the
// number the call gave, the others by the indexed row and the failing indexes.
void Db_call_record_error(const DB_CALL& c, DB_STATUS status, int32_t code, const int32_t errloc[3]);

inline int32_t Db_dim_count(const PARM_DEF& d, int dim) { return dim_kind[d.dim_kind[dim]].count; }
inline int32_t Db_point_count(const PARM_DEF& d) { return d.num_dims > 0 ? Db_dim_count(d, 0) : 1; }
