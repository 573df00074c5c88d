// The hand-written condition members of the generic-node alarms, board points and address rows:
// the rows of screens/nodes/node_points.cond.txt marked hand.  Also `No_rtcs`, a test no screen
// names.
#include "Mmi/fieldval.h"
#include "alarm/alarmdef.h"
#include "alarm/alarmdefdb.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "nodes/devslot.h"
#include "screens/common/gnpointscr.h"
#include "screens/nodes/node_points_cond.h"
#include "screens/common/condforms.h"
#include "screens/common/nodeviews.h"
#include "screens/common/pointlist.h"
#include "screens_gen/cond_members.h"

namespace {

constexpr int32_t ACTION_FIRST = 2, ACTION_LAST = 4;   // almg_generic_qz2: alarm actions
constexpr int32_t ALARM_SELECT_PARMS_ABOVE = 150;      // the alarm choice needs a long list

// The action of the row's device parameter in the node's alarm list; -1 when not listed.
int32_t Row_alarm_action()
{
    // The list position is zero-based, and the selected node is one-based, hence the subtraction.
    // The -1 for an unlisted parameter lies below ACTION_FIRST, so the callers need no separate
    // test for it.
    const int32_t k = Gn_alrm_list_pos_of_row();
    return k < 0 ? -1 : pv::almg_generic_qz2(Cf_cur(DK_OCTL) - 1, k);
}

bool Is_alarm_action(int32_t action) { return action >= ACTION_FIRST && action <= ACTION_LAST; }

// The address parameter decoded at the selection names a node or a point.
uint8_t Has_address(int32_t addr_pnum)
{
    BDPT_REC rec{};
    // The lookup can succeed and still give node 0, which counts as no address. The result follows
    // the current selection in cur_dim, so the same parameter can answer differently from row to
    // row.
    return Db_getbp(&rec, addr_pnum, DB_IDX_VECTOR, cur_dim) == DB_AOK && rec.node != 0 ? 1 : 0;
}

}  // namespace

uint8_t Gn_alrm_allowed() { return Gn_alrm_list_pos_of_row() >= 0 ? 1 : 0; }

uint8_t Gn_alrm_allowed_and_S5_action()
{
    // This member and the next test the same setting in opposite senses, so at most one of them
    // answers 1 for a row.
    return Row_alarm_action() >= ACTION_FIRST && pv::acfg_use_s5_extra_action() != 0 ? 1 : 0;
}

uint8_t Gn_alrm_allowed_not_S5_action()
{
    return Row_alarm_action() >= ACTION_FIRST && pv::acfg_use_s5_extra_action() == 0 ? 1 : 0;
}

uint8_t Gn_alrm_enabled() { return Is_alarm_action(Row_alarm_action()) ? 1 : 0; }

uint8_t Gn_alarm_select()
{
    const int32_t node = Cf_cur(DK_OCTL);
    // A node outside the range takes slot 0, which avoids reading the file index at a bad
    // position.
    const int32_t slot = Cf_in(node, Cf_count(DK_OCTL)) ? pv::octl_generic_file_idx(node - 1) : 0;
    // The slot is looked up before its parameters are counted. The limit itself is excluded: 150
    // parameters answer 0, 151 answer 1.
    return Dev_slot(slot) && Number_of_generic_parameters() && Dev_parm_count(slot) > ALARM_SELECT_PARMS_ABOVE ? 1
                                                                                                           : 0;
}

uint8_t Have_bdpt_io_comm_alrm_enabled()
{
    if (!Have_a_bdpt())
        return 0;
    const int32_t action = Get_alrm_io_comm_enab_raw();
    return Is_alarm_action(action) ? 1 : 0;
}

uint8_t Have_bdpt_io_comm_alrm_not_enabled()
{
    // Without a board point this member answers 0, as its counterpart above does, so the two are
    // not plain opposites: both are 0 on such a row.
    if (!Have_a_bdpt())
        return 0;
    return Is_alarm_action(Get_alrm_io_comm_enab_raw()) ? 0 : 1;
}

uint8_t Have_a_gn_bdpt()
{
    const GN_POINT_KIND points = Gn_point_screen_shown();
    // Any kind other than sensors or none is handled as outputs in the choices below.
    const bool sensors = points == GN_POINTS_SI;
    if (points == GN_POINTS_NONE)
        return 0;
    const int32_t node = Cf_cur(DK_OCTL);
    const int64_t e = Field_row_entry(global_v_fld);
    // The row entry is range-checked as a 64-bit value before it is narrowed to an index.
    if (!Cf_in(node, Cf_count(DK_OCTL)) || !Cf_in(e, Cf_count(sensors ? DK_GNSI : DK_GNOI)))
        return 0;
    const int32_t point = sensors ? pv::octl_generic_si_bdpt(node - 1, static_cast<int32_t>(e) - 1)
                                  : pv::octl_generic_oi_bdpt(node - 1, static_cast<int32_t>(e) - 1);
    if (!Cf_in(point, Cf_count(sensors ? DK_ANLG : DK_DIGI)))
        return 0;
    // The point leads to its board address; the not-configured and free-slot markers both count as
    // no address.
    const int32_t addr = Db_getval(sensors ? dbsy_anlg_si_bdpt_num : dbsy_digi_oi_bdpt_num, DB_IDX_POINT, point);
    return addr != BDPT_NOT_CONFIGURED && addr != BDPT_SLOT_FREE ? 1 : 0;
}

uint8_t Have_a_valid_evap_addr() { return Has_address(rfgn_addr); }
uint8_t Have_a_valid_pack_addr() { return Has_address(rfgn_pack); }
uint8_t Have_a_valid_drive_addr() { return Has_address(rfgn_drive); }
uint8_t Have_a_valid_hvac_addr() { return Has_address(hvgn_addr); }
uint8_t Have_a_valid_gn_meter_addr() { return Has_address(emgn_addr); }

uint8_t Have_a_generic_alarm()
{
    const int32_t entry = pv::alog_alarm_detail();
    // The entry is zero-based while the range test takes one-based numbers, hence the added 1.
    if (!Cf_in(entry + 1, Cf_count(DK_ALRMS)))
        return 0;
    const ALARM_DEF* def = Alarm_def(Alarm_entry_def(entry));
    return def && def->slot_parm == almg_generic_qz2 ? 1 : 0;
}

uint8_t No_rtcs() { return Have_any_rtcs() ? 0 : 1; }
