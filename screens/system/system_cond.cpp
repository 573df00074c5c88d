// The hand-written condition members of the system, user, list and history-display screens: the
// rows of screens/system/system.cond.txt marked hand.
#include "Mmi/scrstack.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/common/condforms.h"
#include "screens_gen/cond_members.h"

namespace {

constexpr int32_t HIST_VIEWS = 2;        // hist_disp_auto_view 0 or 1
constexpr int32_t SINGLE_DIGIT_BELOW = 10;

// The parameter of the field being decided; 0 without a field or parameter.
int32_t Field_parm() { return global_v_fld ? global_v_fld->pnum : 0; }

// The filled display slots of the shown view whose point is digital (or analog): slots naming no
// point (0, or beyond the 600 points) are not counted, a point named twice counts twice.
int32_t Hist_display_slots(bool digital)
{
    const int32_t view = pv::hist_disp_auto_view();
    if (view < 0 || view >= HIST_VIEWS)
        return 0;
    int32_t count = 0;
    for (int32_t k = 0; k < Cf_count(DK_HDISP); ++k) {
        const int32_t point = pv::hist_disp_dp(k, view);
        if (!Cf_in(point, Cf_count(DK_LDP)))
            continue;
        const int32_t kind = Bdpt_kind_number(pv::hist_ldp_node_type(point - 1));
        count += (kind == 0 || kind == 1) == digital ? 1 : 0;
    }
    return count;
}

}  // namespace

uint8_t Is_back_door_open() { return back_door_open; }

uint8_t Audit_blot() { return Field_parm() != syst_auth_view_password || Need_access_code() ? 1 : 0; }

uint8_t Auto_history_display()
{
    return Screen_on_stack(SCN_10_0001) && Cf_low(Cf_sel(hist_disp_auto_view)) ? 1 : 0;
}

uint8_t Is_not_main_history_nav() { return Screen_on_stack(SCN_10_0001) ? 0 : 1; }

uint8_t Num_hist_display_analog() { return Hist_display_slots(false) >= Cf_row() ? 1 : 0; }
uint8_t Num_hist_display_digital() { return Hist_display_slots(true) >= Cf_row() ? 1 : 0; }

uint8_t Single_digit()
{
    const int32_t p = Field_parm();
    return p != 0 && Cf_at(p, global_v_fld->bnum, Cf_row()) < SINGLE_DIGIT_BELOW ? 1 : 0;
}

uint8_t Allow_by_param_num()
{
    const int32_t p = Field_parm();
    return p != 0 && Cf_sel(p) > 0 ? 1 : 0;
}

uint8_t Allow_by_param_num_via_list_bpidx()
{
    const int32_t p = Field_parm();
    return p != 0 && Db_getval(p, DB_IDX_POINT, pv::list_bpindex(0)) >= Cf_row() ? 1 : 0;
}

uint8_t Have_OCTL_addr()
{
    const int32_t p = Field_parm();
    return p != 0 && Cf_point_address(p) != 0 ? 1 : 0;
}
