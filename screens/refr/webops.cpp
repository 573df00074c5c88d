// The web rows that operate refrigeration equipment: a compressor's oil lockout, a circuit's
// manual defrost and a generic pack node's on and off (the contract of web/engine/item_callbacks.h).
#include "screens/refr/webputs.h"

#include "Mmi/fieldval.h"
#include "control/refr/refr_plant.h"
#include "Mmi/phrases.h"
#include "db/dbget.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"
#include "mmi_gen/mmi_ids.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "nodes/gnmsg.h"
#include "screens/nodes/gn_bind.h"
#include "screens/nodes/node_cmd.h"
#include "screens/refr/mlclist.h"
#include "screens/refr/refrputs.h"
#include "web/points/point_rows.h"
#include "web/engine/item_callbacks.h"
#include "host/host_install.h"
#include "format/point_formats.h"
#include "format/refr_formats.h"

#include <cstdio>

namespace {
// The output states of a compressor that the oil failure's clear ends: locked off on oil failure
// (control's lock), or shut down by the oil protection module.
constexpr int32_t OVERRIDE_OIL_LOCKED = 1, OVERRIDE_LOCKED = 3;
constexpr int32_t PUT_NOT_SENT = 100;
constexpr int32_t BUTTON_ON = 1, BUTTON_OFF = 2;
constexpr int32_t SOFT_ALARM_MINUTES_MAX = 255;
}  // namespace

int32_t Reset_oil_lockout(FIELD_CTX* f)
{
    if (!f->selection)
        return Web_put_refused();
    const int32_t sg = Field_selection_dim(f, DK_SG), cp = Field_selection_dim(f, DK_CP);
    // An override no longer ends an oil lockout (the override rule): this clear is the way out of
    // it on the web, as the keypad's clear is on the suction group's screen.
    const int32_t state = sg >= 1 && cp >= 1 ? Db_getval(digi_override_status, rfcp_outp, sg, cp) : 0;
    if (state != OVERRIDE_LOCKED && state != OVERRIDE_OIL_LOCKED)
        return Web_put_refused();
    // The keypad's clear of the oil failure, on the compressor of the row (the request cycle puts
    // the LCD's selection back afterwards).
    cur_dim = *f->selection;
    Clear_oil_failure();
    return Web_put_outcome(0);
}

int32_t Put_defrost_auto_schedule(FIELD_CTX* f)
{
    const int32_t sg = Field_selection_dim(f, DK_SG), ct = Field_selection_dim(f, DK_CT);
    // The row's button starts or stops; the rules of the state are those of the circuit form.
    if (f->ival != MANUAL_DEFROST_START && f->ival != MANUAL_DEFROST_STOP)
        return Web_put_refused();
    if (Db_getval_of<rfct_type>(sg, ct) != RFCT_TYPE_OWN_SENSORS)
        return Web_put_refused();
    if (!Manual_defrost_state_allowed(Field_selection_dim(f, DK_RK), sg, ct, f->ival))
        return Web_put_refused();
    return Put_field_value_plain(f);
}

int32_t Gn_pack_cmd_btn(FIELD_CTX* f)
{
    const int32_t sg = Field_selection_dim(f, DK_SG);
    const int32_t node = sg >= 1 ? Db_getval(rfgn_pack, sg) : 0;
    const int32_t slot = node >= 1 ? pv::octl_generic_file_idx(node - 1) : 0;
    if (node >= 1 && slot >= 1 && (f->index2 == BUTTON_ON || f->index2 == BUTTON_OFF) &&
        Send_generic_node_cmd(slot - 1, rfgn_pack, sg, 1, 1, f->index2 == BUTTON_ON ? 1 : 0, true))
        return Web_put_outcome(0);
    item_put_msg_kind = MSG_KIND_PLAIN;
    std::snprintf(item_put_msg, sizeof item_put_msg, "%s", Phrase_text(FPH_Error));
    return Web_put_outcome(PUT_NOT_SENT);
}

// On (index2 1) or off (2) of a case node's main switch: the node of rfgn_addr at the row's
// group, circuit and case, through its device slot; the command writes its own audit entry.
int32_t Gn_case_cmd_btn(FIELD_CTX* f)
{
    if (!f->selection || (f->index2 != BUTTON_ON && f->index2 != BUTTON_OFF))
        return Web_put_refused();
    const int32_t sg = Field_selection_dim(f, DK_SG), ct = Field_selection_dim(f, DK_CT),
                  ca = Field_selection_dim(f, DK_CA);
    BDPT_REC rec{};
    const int32_t node = Db_getbp(&rec, rfgn_addr, DB_IDX_VECTOR, f->selection) == DB_AOK ? rec.point : 0;
    const int32_t slot = node >= 1 ? pv::octl_generic_file_idx(node - 1) : 0;
    if (node >= 1 && slot >= 1 &&
        Send_generic_node_cmd(slot - 1, rfgn_addr, sg, ct, ca, f->index2 == BUTTON_ON ? 1 : 0, true))
        return Web_put_outcome(0);
    item_put_msg_kind = MSG_KIND_PLAIN;
    std::snprintf(item_put_msg, sizeof item_put_msg, "%s", Phrase_text(FPH_Error));
    return Web_put_outcome(PUT_NOT_SENT);
}

void Refresh_mlc_list(DIMS_VECTOR* selection)
{
    if (selection)
        Build_sorted_mlc_list((*selection)[DK_SG]);
}

namespace {
constexpr int32_t CASE_ON = 1, CASE_OFF = 2, CASE_AUTO = 3;
constexpr int32_t SOFT_OVERRIDE_ON = 3, SOFT_OVERRIDE_OFF = 2;

// The generic case node of the row (rfgn_addr at the selection): its position 1-120, 0 for none.
int32_t Case_node(const FIELD_CTX* f)
{
    BDPT_REC rec{};
    if (!f->selection || Db_getbp(&rec, rfgn_addr, DB_IDX_VECTOR, f->selection) != DB_AOK || rec.point == 0)
        return 0;
    return rec.point;
}

// On, off and automatic of a case function: the control value stored, the node told (not for
// automatic), and the command's audit entry.
int32_t Case_button(FIELD_CTX* f, uint16_t ctrl, void (*send)(int32_t, int32_t, GN_ORIGIN), MMI_ID phrase)
{
    const int32_t node = Case_node(f);
    if (!node || f->index2 < CASE_ON || f->index2 > CASE_AUTO)
        return Web_put_refused();
    Gl_putval(f->index2 == CASE_AUTO ? 0 : f->index2, ctrl, DB_IDX_POINT, node);
    if (f->index2 != CASE_AUTO)
        send(node - 1, f->index2 == CASE_ON ? 1 : 0, GN_BY_SCREEN);
    Show_node_cmd_result(rfgn_addr, node, Field_selection_dim(f, DK_CA), phrase, f->index2);
    return Web_put_outcome(0);
}
}  // namespace

int32_t Gn_case_injection_btn(FIELD_CTX* f) { return Case_button(f, octl_case_inj_ctrl, Gn_set_injection, FPH_Shutdown); }
int32_t Gn_case_night_setback_btn(FIELD_CTX* f)
{
    return Case_button(f, octl_case_nsb_ctrl, Gn_set_night_setback, FPH_Night_Setback);
}
int32_t Gn_case_lights_btn(FIELD_CTX* f) { return Case_button(f, octl_gsp_case_lites_ctrl, Gn_set_case_light, FPH_Lights); }

int32_t Gn_case_defrost_btn(FIELD_CTX* f)
{
    const int32_t node = Case_node(f);
    if (!node || (f->index2 != CASE_ON && f->index2 != CASE_OFF))
        return Web_put_refused();
    if (f->index2 == CASE_ON)
        Gn_start_defrost(node - 1);
    else
        Gn_stop_defrost(node - 1);
    Show_node_cmd_result(rfgn_addr, node, Field_selection_dim(f, DK_CA), FPH_Defrost, f->index2);
    return Web_put_outcome(0);
}

int32_t Gn_case_clean_btn(FIELD_CTX* f)
{
    const int32_t node = Case_node(f);
    if (!node || (f->index2 != CASE_ON && f->index2 != CASE_OFF))
        return Web_put_refused();
    Gn_set_case_clean(node - 1, f->index2 == CASE_ON ? 1 : 0);
    Show_node_cmd_result(rfgn_addr, node, Field_selection_dim(f, DK_CA), FPH_Cleaning, f->index2);
    return Web_put_outcome(0);
}

int32_t Put_soft_alarm_override(FIELD_CTX* f)
{
    const int32_t sg = Field_selection_dim(f, DK_SG), ct = Field_selection_dim(f, DK_CT),
                  ca = Field_selection_dim(f, DK_CA);
    if (sg < 1 || ct < 1 || ca < 1 || f->ival < 0)
        return Web_put_refused();
    return Web_put_outcome(
        Gl_putval(f->ival != 0 ? SOFT_OVERRIDE_ON : SOFT_OVERRIDE_OFF, rfct_soft_alarm_override, sg, ct, ca));
}

int32_t Put_manual_defr_interval(FIELD_CTX* f)
{
    const int32_t sg = Field_selection_dim(f, DK_SG), ct = Field_selection_dim(f, DK_CT);
    if (sg < 1 || ct < 1)
        return Web_put_refused();
    return Web_put_outcome(Gl_putval(f->ival, rfct_manual_defr_interval, sg, ct));
}

int32_t Put_manual_defrost_state(FIELD_CTX* f)
{
    // The row names its circuit by its indexes; the rules of the state are those of the circuit
    // form (a start within the group's schedule limit, a stop only of a running defrost).
    const int32_t sg = f->index1, ct = f->index2;
    if (!Manual_defrost_state_allowed(Field_selection_dim(f, DK_RK), sg, ct, f->ival))
        return Web_put_refused();
    return Put_field_value_plain(f);
}

int32_t Put_soft_alarm_duration(FIELD_CTX* f)
{
    const int32_t sg = Field_selection_dim(f, DK_SG), ct = Field_selection_dim(f, DK_CT),
                  ca = Field_selection_dim(f, DK_CA);
    if (sg < 1 || ct < 1 || ca < 1 || f->ival < 0 || f->ival > SOFT_ALARM_MINUTES_MAX)
        return Web_put_refused();
    return Web_put_outcome(Gl_putval(f->ival, rfct_soft_alarm_duration, sg, ct, ca));
}

// The manual defrost and alarm suspension rows of a circuit's service tab (built in web/).
extern "C" void Web_defrost_row_puts_install()
{
    Web_set_defrost_row_callbacks(
        WEB_DEFROST_ROW_CALLBACKS{Put_manual_defrost_state, Put_soft_alarm_override, Put_soft_alarm_duration});
}

namespace {
const INSTALL_REGISTRATION install_entry{INSTALL_RANK_SERVICES, "screens/refr/webops", Web_defrost_row_puts_install};
}  // namespace
