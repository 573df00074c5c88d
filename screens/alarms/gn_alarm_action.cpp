/*
 * Checks the action typed into one alarm row of the selected generic node and stores it when it is
 * in range, differs from the held one and the alarm is not active.
 */
#include "screens/alarms/gn_alarm_action.h"

#include "Mmi/fieldval.h"
#include "Mmi/refresh.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "screens/alarms/alarmsetup.h"
#include "screens/common/nodeviews.h"

namespace {
constexpr int32_t GN_NODES = DIM_SIZE_OCTL;
constexpr int32_t ALARM_ACTIVE = 1;
}  // namespace

void Put_gn_alrm_action()
{
    const int32_t node = cur_dim[DK_OCTL];
    const int32_t p = Gn_alrm_list_pos_of_row();
    if (p < 0 || node < 1 || node > GN_NODES)
        return;
    const int32_t v = field_value.mmi_fld_value.i;
    if (v < 0 || v > Alarm_action_limit()) {
        refresh_mode = REFRESH_REDRAW;
        return;
    }
    if (v == pv::almg_gn_action(node - 1, p))
        return;
    if (pv::almg_generic_qz2_stat(node - 1, p) == ALARM_ACTIVE) {
        Show_alarm_active_box();
        return;
    }
    // The pv accessors count from 0, the database from 1: node 3, p 0 is stored at 3, 1.
    Gl_putval(v, almg_gn_action, DB_IDX_POINT, node, p + 1);
}
