// The hand-written condition members of the point-list screens: the rows of
// screens/points/points.cond.txt marked hand (the analog outputs of the MMI point list and the
// manual override of a sensor input).
#include "Mmi/fieldval.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/common/condforms.h"
#include "screens/common/pointlist.h"
#include "screens/common/worklists.h"
#include "screens_gen/cond_members.h"

namespace {

constexpr int32_t VALUE_TYPE_STEPPER = 94;       // anlg_value_type of a stepper output
constexpr int32_t ASSIGNED_OUTPUT_FROM = 11011;  // dbsy_anlg_vo_bdpt_num of an assigned output
constexpr int32_t PREDEF_TYPE_3 = 3;             // anlg_ao_predef_type
constexpr int32_t OVERRIDE_MANUAL = 2;           // anlg_override_status
constexpr BDPT_KIND VO_RANGE = BDPT_KIND_VO;                  // the analog outputs' row of min_devpt/max_devpt

// The point of entry e of the MMI point list (element e + 1 of list_mmi_bp, whose element 1 holds
// the entry count n); 0 for an entry outside 1 to n.
int32_t Listed_point(int64_t e)
{
    const int64_t n = pv::list_mmi_bp(0);
    if (e < 1 || e > n || e + 1 > Cf_count(DK_CLIST))
        return 0;
    return pv::list_mmi_bp(static_cast<int32_t>(e));
}
// The point of the field's row, and the point of the entry list_dim1 names.
int32_t Row_point() { return Listed_point(Field_row_entry(global_v_fld)); }
int32_t Chosen_point() { return Listed_point(pv::list_dim1()); }

bool Is_stepper(int32_t p)
{
    return Cf_in(p, Cf_count(DK_ANLG)) && Db_getval(anlg_value_type, DB_IDX_POINT, p) == VALUE_TYPE_STEPPER;
}
bool Is_assigned_output(int32_t p)
{
    return Cf_in(p, Cf_count(DK_ANLG)) && Db_getval(dbsy_anlg_vo_bdpt_num, DB_IDX_POINT, p) >= ASSIGNED_OUTPUT_FROM;
}
// The point decodes, as an analog output, to a device point of the analog-output range on an
// input/output module.
bool Is_module_output(int32_t p)
{
    if (!Cf_in(p, Cf_count(DK_ANLG)))
        return false;
    BDPT_REC rec{};
    Bdpt_lookup(&rec, BDPT_KIND_VO, p);
    return rec.kind == BDPT_KIND_RCO && rec.channel >= min_devpt[VO_RANGE] && rec.channel <= max_devpt[VO_RANGE];
}
bool Is_predefined(int32_t p) { return Cf_in(p, Cf_count(DK_ANLG)) && pv::anlg_ao_predef_type(p - 1) == PREDEF_TYPE_3; }

}  // namespace

uint8_t VO_is_stepper() { return Is_stepper(Row_point()) ? 1 : 0; }
uint8_t VO_is_assigned_stepper() { return VO_is_stepper() && Is_assigned_output(Row_point()) ? 1 : 0; }
uint8_t VO_is_stepper_or_AO() { return Is_module_output(Row_point()) ? 1 : 0; }
uint8_t VO_is_assigned_stepper_or_AO() { return VO_is_stepper_or_AO() && Is_assigned_output(Row_point()) ? 1 : 0; }
uint8_t VO_is_stepper_module() { return Is_stepper(Chosen_point()) ? 1 : 0; }
uint8_t VO_is_AO_module() { return Is_module_output(Chosen_point()) && !VO_is_stepper_module() ? 1 : 0; }

uint8_t VO_is_AO_module_and_predef()
{
    const int32_t p = Chosen_point();
    return Is_module_output(p) && !VO_is_stepper_module() && Is_predefined(p) ? 1 : 0;
}

uint8_t Anal_man()
{
    if (!Have_a_bdpt())
        return 0;
    const int64_t e = Cf_row() + Cf_pidx() * Cf_fpp();
    if (Cf_screen(SCN_11_0313)) {
        if (!Cf_in(e, Cf_count(DK_CLIST)))
            return 0;
        const int32_t point = pv::list_bpindex(static_cast<int32_t>(e) - 1);
        return Cf_in(point, Cf_count(DK_ANLG)) &&
                       Db_getval(anlg_override_status, DB_IDX_POINT, point) == OVERRIDE_MANUAL
                   ? 1
                   : 0;
    }
    // The entry names a point-reference parameter; the status is that of the point it holds.
    const BDPT_LIST_ENTRY* entry = Bdpt_list_entry(e);
    if (!entry || Db_parm_index(static_cast<int32_t>(entry->pnum)) < 0)
        return 0;
    const int32_t q = static_cast<int32_t>(entry->pnum);
    const int32_t status = entry->vector_flag
                               ? Db_getval(anlg_override_status, q, DB_IDX_VECTOR, local_dim)
                               : Db_getval(anlg_override_status, q, entry->index[0], entry->index[1], entry->index[2]);
    return status == OVERRIDE_MANUAL ? 1 : 0;
}
