/*
 * Holds the point list and finds the communication alarm that belongs to the row being decided.
 * Io_comm_alarm_row looks up the list entry, chooses the parameters by the shown screen and checks
 * the indexes; Io_comm_alarm_value then reads one of those parameters with the result. A row
 * record is therefore fit for use only after the first function has returned true.
 */
#include "screens/common/pointlist.h"

#include "Mmi/fieldval.h"
#include "Mmi/scrstack.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db_gen/parm_table.h"
#include "host/host_reset.h"
#include "screens/common/condforms.h"
#include "screens/common/worklists.h"

BDPT_LIST_ENTRY bdpt_list[BDPT_LIST_SIZE];
uint8_t bdpt_list_len = 0;
uint8_t numDupes = 0;

namespace {

// The communication-alarm screens whose rows name their alarms in their own way.
constexpr MMI_ID SCREEN_RCO_COMM_ALARMS = 7067;
constexpr MMI_ID SCREEN_CALC_COMM_ALARMS = 7068;
constexpr MMI_ID SCREEN_RECEIVE_COMM_ALARMS = 7071;

}  // namespace

const BDPT_LIST_ENTRY* Bdpt_list_entry(int64_t n)
{
    return n >= 1 && n <= bdpt_list_len && n <= BDPT_LIST_SIZE ? &bdpt_list[n - 1] : nullptr;
}

bool Io_comm_alarm_row(IO_COMM_ALARM_ROW* row)
{
    *row = IO_COMM_ALARM_ROW{};
    // Row 3 on page index 1 with 10 rows a page is entry 3 + 1 x 10 = 13.
    const BDPT_LIST_ENTRY* e = Bdpt_list_entry(Cf_row() + Cf_pidx() * Cf_fpp());
    if (!e)
        return false;
    const int32_t a = e->index[0], b = e->index[1], c = e->index[2], d = Bdpt_kind_number(e->kind);
    switch (current_screen_moi) {
    case SCREEN_RCO_COMM_ALARMS: *row = {alms_rco_comm_error, alms_rco_comm_fail_action, a, b, 0}; break;
    case SCREEN_CALC_COMM_ALARMS: *row = {alms_cal_comm_error, alms_cal_comm_fail_action, c, 1, 0}; break;
    case SCREEN_RECEIVE_COMM_ALARMS: {
        // The point the entry's address names, in the row of its kind's value class.
        if (d >= POINT_KIND_COUNT)
            return false;
        // The entry's kind and indexes are encoded again to obtain the point number, which becomes
        // the second index; the value class is raised by 1 for the 1-based first index.
        const BDPT_KIND kind = Bdpt_kind_from_number(d);
        BDPT_REC rec{};
        Bdpt_encode_addr(&rec, kind, a, b, c);
        *row = {alms_rcv_comm_error, alms_rcv_comm_fail_action, POINT_KIND_DEF[kind].value_class + 1, rec.point, 0};
        break;
    }
    default: *row = {alms_io_comm_error, alms_io_comm_fail_action, d + 1, a, 0}; break;
    }
    // Indexes outside the parameter's dimensions name no alarm.
    const int32_t def = Db_parm_index(row->enable_pnum);
    if (def < 0)
        return false;
    const PARM_DEF& pd = parm_def[def];
    if (!Cf_in(row->i1, dim_kind[pd.dim_kind[0]].count) || (pd.num_dims > 1 && !Cf_in(row->i2, dim_kind[pd.dim_kind[1]].count)))
        return false;
    // Taken from the enable parameter, this count also decides how the action parameter is read.
    row->dims = pd.num_dims > 1 ? 2 : 1;
    return true;
}

int32_t Io_comm_alarm_value(const IO_COMM_ALARM_ROW& row, int32_t pnum)
{
    return row.dims == 2 ? Db_getval(pnum, row.i1, row.i2) : Db_getval(pnum, row.i1);
}

int32_t Get_alrm_io_comm_enab_raw()
{
    IO_COMM_ALARM_ROW row{};
    // A result of 0 means either a disabled alarm or a row without one.
    return Io_comm_alarm_row(&row) ? Io_comm_alarm_value(row, row.enable_pnum) : 0;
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
const RESET_REGISTRATION reset_entry{RESET_RANK_MEMBERS, "screens/common/pointlist", Pointlist_reset};
}
