/*
 * Decides what an entered manual defrost state does to the selected circuit, and which page
 * follows on the defrost and shutdown schedule screens. An entry is handled by circuit type, and
 * under automatic scheduling a start must first pass the defrost limit or be confirmed. The page
 * functions choose cur_screen_def.next_page from an entered or stored setting. Circuit and rack
 * come from cur_dim, so the selection must be set beforehand.
 */
#include "screens/refr/mandefrost.h"

#include "Mmi/fieldedit.h"
#include "Mmi/fieldval.h"
#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "alarm/alarmcfg.h"
#include "control/refr/refr_plant.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db/pointkind.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/refr/case59x.h"
#include "screens/common/members.h"

namespace {

// rfct_manual_defr_state values.
constexpr int32_t MANUAL_ON = 1, MANUAL_OFF = 2, MANUAL_ON_59X_ALT = 3;
// rfct_algo_status values in which a defrost runs that Manual Off can end.
constexpr int32_t ALGO_DEFROSTING = 3, ALGO_MANUAL_DEFROST = 4, ALGO_PUMP_OUT = 8;
// The 59x node's value of a manual defrost start entered as 3.
constexpr int32_t NODE_DEFROST_START = 4;
// Lines per page of the schedule pages.
constexpr int32_t SHUTDOWNS_PER_PAGE = 2, DUMP_SCHEDS_PER_PAGE = 4;

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }
int32_t Sg() { return cur_dim[DK_SG]; }
int32_t Ct() { return cur_dim[DK_CT]; }
bool Circuit_in(int32_t sg, int32_t ct) { return In(sg, 1, REFR_SCTN_GRPS) && In(ct, 1, REFR_CIRCUITS); }

// The box callback takes no arguments, so the circuit is read from cur_dim when it runs.
void Confirm_manual_on() { Gl_putval(MANUAL_ON, rfct_manual_defr_state, Sg(), Ct()); }

// Stores the entered state the way the circuit's type takes it.
void Store_state(RFCT_TYPE type)
{
    if (type == RFCT_TYPE_N59X_CASE_CTRL)
        Put_594_fld();
    else
        Put_mmi_fld();
}

// Within the limit the entry is stored at once; beyond it nothing is stored here and the write is
// left to the box's callback.
void Limit_check(RFCT_TYPE type)
{
    if (Manual_defrost_within_limit(cur_dim[DK_RK], Sg(), Ct())) {
        Store_state(type);
        return;
    }
    Confirm_box(Phrase_text(MPH_This_operation_will_exceed_ETC), Confirm_manual_on, nullptr, Phrase_text(FPH_Manual_Defrost));
}

void Next_page(MMI_ID id) { cur_screen_def.next_page = id; }

}  // namespace

void Set_manual_defrost()
{
    const int32_t sg = Sg(), ct = Ct();
    // The pv accessors below are indexed with sg - 1 and ct - 1, so an out-of-range selection must
    // leave before them.
    if (!Circuit_in(sg, ct))
        return;
    const int32_t v = field_value.mmi_fld_value.i;
    const bool auto_sched = pv::rfct_defr_auto_sched_enable(sg - 1) != 0;
    switch (pv::rfct_type(sg - 1, ct - 1)) {
    case RFCT_TYPE_OWN_SENSORS: {
        // Only a start is checked against the limit; without automatic scheduling it is stored
        // directly.
        if (auto_sched && v == MANUAL_ON) {
            Limit_check(RFCT_TYPE_OWN_SENSORS);
            return;
        }
        const int32_t status = pv::rfct_algo_status(sg - 1, ct - 1);
        // Off is stored only in states 3, 4 and 8; in state 5, for example, the entry is dropped.
        if (v == MANUAL_OFF && status != ALGO_DEFROSTING && status != ALGO_MANUAL_DEFROST && status != ALGO_PUMP_OUT) {
            // Nothing defrosts: there is nothing to end and nothing to record.
            audit_mode = AUDIT_NONE;
            return;
        }
        Put_mmi_fld();
        return;
    }
    case RFCT_TYPE_N59X_CASE_CTRL:
        if (auto_sched && (v == MANUAL_ON || v == MANUAL_ON_59X_ALT))
            Limit_check(RFCT_TYPE_N59X_CASE_CTRL);
        else
            Put_594_fld();
        return;
    default:
        // Other circuit types store nothing, so no audit record is wanted either.
        audit_mode = AUDIT_NONE;
        return;
    }
}

void Put_594_defrost_status()
{
    if (edit_value.mmi_fld_value.i == MANUAL_ON_59X_ALT)
        edit_value.mmi_fld_value.i = NODE_DEFROST_START;
    Set_manual_defrost();
}

void Check_allow_manual_defrost()
{
    // With the setting off, the screen's access and denial phrase stay as they were.
    if (!pv::syst_allow_unauth_man_defr())
        return;
    cur_screen_def.access = SCREEN_ACCESS_OPEN;
    edit_denied_phrase = 0;
}

void Put_evap_shutdown_sched_num()
{
    Put_mmi_fld();
    // The page follows the value just entered; ChkIfShutdownSchedNext makes the same choice from
    // the stored count when nothing was edited.
    Next_page(field_value.mmi_fld_value.i != 0 ? SCN_01_1044 : SCN_01_1042);
}

void Put_advanced_defrost_setup()
{
    Put_mmi_fld();
    Next_page(field_value.mmi_fld_value.i != 0 ? SCN_01_1057 : SCN_01_1045);
}

void ChkIfShutdownSchedNext() { Next_page(Db_getval(rfct_shut_num_of_scheds, Sg(), Ct()) != 0 ? SCN_01_1044 : SCN_01_1042); }

void Prepare_for_defrost_setup() { Next_page(Db_getval(rfct_advanced_defrost, Sg(), Ct()) != 0 ? SCN_01_1057 : SCN_01_1045); }

void Prepare_81evap_shutdown_sched()
{
    flds_per_page = SHUTDOWNS_PER_PAGE;
    // Leaves the schedule pages once this page reaches the last schedule. With 3 schedules,
    // relative page 1 gives 2 >= 3 and keeps the next page, while page 2 gives 4 >= 3 and goes on
    // to SCN_01_1042.
    if ((page_num - page_offset) * SHUTDOWNS_PER_PAGE >= Db_getval(rfct_shut_num_of_scheds, Sg(), Ct()))
        Next_page(SCN_01_1042);
}

void Prepare_for_81evap_shutdowns()
{
    ChkIfShutdownSchedNext();
    const int32_t sg = Sg(), ct = Ct();
    // The list of the circuit's case temperature: a sensor input.
    Db_putval(Bdpt_kind_number(BDPT_KIND_SI), list_nodetype, 1);
    Db_putval(Alarm_list_of(ALARM_CLASS_CIRCUIT), list_class);
    Db_putval(1, list_count);
    // The builder receives cur_dim, so the case is set to 1 before the call, matching the case 1
    // sensor stored in the list.
    cur_dim[DK_CA] = 1;
    Db_putval(Db_getval(rfct_type, sg, ct), list_type, 1);
    Db_putval(Db_getval(rfct_case_temp, sg, ct, 1), list_bpindex, 1);
    Db_putval(sg, list_dim1);
    Db_putval(sg, list_arg1, 1);
    Db_putval(ct, list_arg2, 1);
    Db_putval(1, list_arg3, 1);
    Alarm_cfg_list_build(&cur_dim, current_screen ? Screen_key(*current_screen) : 0);
}

void Prepare_evap_cond_sched()
{
    flds_per_page = DUMP_SCHEDS_PER_PAGE;
    // The count is kept per rack: with 6 schedules, relative page 1 covers 4 and continues, page 2
    // covers 8 and sets next_page to 0.
    if ((page_num - page_offset) * DUMP_SCHEDS_PER_PAGE >= Db_getval(rfcd_evap_dump_vlv_num_scheds, cur_dim[DK_RK]))
        Next_page(0);
}

void Config_594_circuits()
{
    constexpr int32_t TYPE_594 = 0;
    // Defrost control 0 takes precedence over the type; if neither test matches, next_page is left
    // unchanged.
    if (Db_getval(rf59_defr_cntl, Sg(), Ct()) == 0)
        Next_page(SCN_01_1031);
    else if (Db_getval(rf59_type, Sg(), Ct()) == TYPE_594)
        Next_page(SCN_01_1043);
}
