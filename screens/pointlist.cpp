/*
 * Keeps the shared table of point-list rows with its length and the duplicate count, and hands out
 * a row by its 1-based position. Get_alrm_io_comm_enab_raw turns the screen line being evaluated
 * into such a row and reads the enable value of the alarm it names, choosing the parameter by the
 * screen shown. A registered reset empties the table and both counters together.
 */
#include "screens/pointlist.h"

#include "Mmi/fieldval.h"
#include "Mmi/scrstack.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db_gen/parm_table.h"
#include "host/host_reset.h"
#include "screens/condforms.h"
#include "screens/worklists.h"

BDPT_LIST_ENTRY bdpt_list[BDPT_LIST_SIZE];
uint8_t bdpt_list_len = 0;
uint8_t numDupes = 0;

namespace {

// The communication-alarm screens whose rows name their alarms in their own way.
constexpr MMI_ID SCREEN_RCO_COMM_ALARMS = 7067;
constexpr MMI_ID SCREEN_CALC_COMM_ALARMS = 7068;
constexpr MMI_ID SCREEN_RECEIVE_COMM_ALARMS = 7071;

// The enable parameter at explicit 1-based indexes, 0 when an index lies outside its dimension.
int32_t Enable_at(int32_t pnum, int32_t i1, int32_t i2 = 1)
{
    // The indexes are checked against the parameter's own dimensions before the read; i2 counts
    // only when the parameter has a second dimension.
    const int32_t row = Db_parm_index(pnum);
    if (row < 0)
        return 0;
    const PARM_DEF& d = parm_def[row];
    if (!Cf_in(i1, dim_kind[d.dim_kind[0]].count))
        return 0;
    if (d.num_dims > 1 && !Cf_in(i2, dim_kind[d.dim_kind[1]].count))
        return 0;
    return d.num_dims > 1 ? Db_getval(pnum, i1, i2) : Db_getval(pnum, i1);
}

}  // namespace

const BDPT_LIST_ENTRY* Bdpt_list_entry(int64_t n)
{
    return n >= 1 && n <= bdpt_list_len && n <= BDPT_LIST_SIZE ? &bdpt_list[n - 1] : nullptr;
}

int32_t Get_alrm_io_comm_enab_raw()
{
    // Position is row plus page index times rows per page: 3, 1 and 12 give entry 15.
    const BDPT_LIST_ENTRY* e = Bdpt_list_entry(Cf_row() + Cf_pidx() * Cf_fpp());
    if (!e)
        return 0;
    const int32_t a = e->index[0], b = e->index[1], c = e->index[2], d = e->kind;
    switch (current_screen_moi) {
    case SCREEN_RCO_COMM_ALARMS:
        return Enable_at(alms_rco_comm_error, a, b);
    case SCREEN_CALC_COMM_ALARMS:
        return Enable_at(alms_cal_comm_error, c);
    case SCREEN_RECEIVE_COMM_ALARMS: {
        // The point the entry's address names, in the row of its kind's value class.
        if (d >= POINT_KIND_COUNT)
            return 0;
        BDPT_REC rec{};
        Bdpt_encode_addr(&rec, d, a, b, c);
        return Enable_at(alms_rcv_comm_error, POINT_KIND_DEF[d].value_class + 1, rec.point);
    }
    default:
        // Kinds count from 0 and parameter indexes from 1, hence d + 1.
        return Enable_at(alms_io_comm_error, d + 1, a);
    }
}

bool Bdpt_is_assigned(int32_t pnum) { return Db_get_assigned_bdpt(pnum, DB_IDX_VECTOR, local_dim) != 0; }

void Pointlist_reset()
{
    for (BDPT_LIST_ENTRY& e : bdpt_list)
        e = BDPT_LIST_ENTRY{};
    bdpt_list_len = 0;
    numDupes = 0;
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_MEMBERS, "screens/pointlist", Pointlist_reset};
}
