/*
 * Checks and stores operator entries of the refrigeration screens where a plain put is not enough.
 * Leak limits are compared with their other half and paired fan proofs with the rack's fan set-up;
 * a refusal shows a message, asks for a redraw and stores nothing. Other members clear a
 * compressor's oil failure across its settings, outputs, countdowns and alarm, or map a list row
 * to a rack and group of the same number. They work from the shared field value, current field and
 * current dimensions, which must already describe the entry being handled.
 */
#include "screens/refr/refrputs.h"

#include <cstring>

#include "Mmi/fieldval.h"
#include "Mmi/msgline.h"
#include "Mmi/refresh.h"
#include "Mmi/screenrec.h"
#include "alarm/alarmcheck.h"
#include "alarm/alarmdef.h"
#include "control/common/outputs.h"
#include "control/refr/refr_task.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/param_values.h"
#include "db_gen/parm_table.h"
#include "kernel/countdown.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/common/members.h"
#include "screens/common/valentry.h"

namespace {

constexpr int32_t LEAK_MESSAGE_SECONDS = 2;
constexpr int32_t OVERRIDE_LOCKED = 3;            // digi_override_status of a locked-off output
constexpr int32_t COMP_STATUS_CLEARED = 4;        // rfcp_status after an oil failure is cleared
constexpr int32_t FAN_MONITOR_PAIRED = 1;
constexpr int32_t FAN_MESSAGE_SECONDS = 3;
constexpr int32_t SINGLE_COMP_ROWS = 10;
constexpr int32_t OIL_FOCUS_FIRST_ROW = 12;
constexpr int32_t OIL_FOCUS_FIRST_INDEX = 1800;   // first indexes above this name an output

// A leak value and the other half of its pair: refused when the entered value is at or beyond it
// in the direction given.
struct LEAK_PAIR {
    int32_t pnum;
    int32_t other;
    bool refuse_at_or_above;   // true: v >= other is refused; false: v <= other
    MMI_ID message;
};
// Each limit has two rows, so the pair is checked whichever half is edited. The shutdown cut-in
// must stay below its cut-out, while the horn, strobe, alarm and shunt cut-ins must stay above
// theirs, hence the opposite directions. A new pair needs both of its rows.
constexpr LEAK_PAIR LEAK_PAIRS[] = {
    {rfct_leak_shutd_cutin, rfct_leak_shutd_cutout, true, FPH_Invalid_Greater_than_cutout},
    {rfct_leak_shutd_cutout, rfct_leak_shutd_cutin, false, FPH_Invalid_Less_than_cutin},
    {rfct_leak_horn_cutin, rfct_leak_horn_cutout, false, FPH_Invalid_Less_than_cutout},
    {rfct_leak_strobe_cutin, rfct_leak_strobe_cutout, false, FPH_Invalid_Less_than_cutout},
    {glob_leak_alarm_cutin, glob_leak_alarm_cutout, false, FPH_Invalid_Less_than_cutout},
    {glob_leak_shunt_cutin, glob_leak_shunt_cutout, false, FPH_Invalid_Less_than_cutout},
    {rfct_leak_horn_cutout, rfct_leak_horn_cutin, true, FPH_Invalid_Greater_than_cutin},
    {rfct_leak_strobe_cutout, rfct_leak_strobe_cutin, true, FPH_Invalid_Greater_than_cutin},
    {glob_leak_alarm_cutout, glob_leak_alarm_cutin, true, FPH_Invalid_Greater_than_cutin},
    {glob_leak_shunt_cutout, glob_leak_shunt_cutin, true, FPH_Invalid_Greater_than_cutin},
};

int32_t Kind_class() { return field_value.mmi_fld_kind & FV_KIND_CLASS; }

// Row position of the single-compressor lists.
int32_t Position() { return Row_entry(); }

bool In_suction_group(int32_t sg, int32_t cp)
{
    return sg >= 1 && sg <= dim_kind[DK_SG].count && cp >= 1 && cp <= dim_kind[DK_CP].count;
}

}  // namespace

void Put_leak_setpoint()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    if (Kind_class() == FV_INT) {
        for (const LEAK_PAIR& pair : LEAK_PAIRS) {
            if (pair.pnum != f->pnum)
                continue;
            const int32_t v = field_value.mmi_fld_value.i;
            const int32_t other = Db_getval(pair.other, DB_IDX_VECTOR, cur_dim);
            // Equal values are refused in both directions. With a horn cut-out of 20 stored, a
            // cut-in of 20 is refused and 21 is stored.
            if (pair.refuse_at_or_above ? v >= other : v <= other) {
                Show_message_phrase_centered(pair.message);
                Set_message_timeout(LEAK_MESSAGE_SECONDS);
                Refresh_request(REFRESH_REDRAW);
                return;
            }
            break;
        }
    }
    Put_mmi_fld();
}

void Clear_oil_failure()
{
    const int32_t sg = cur_dim[DK_SG], cp = cur_dim[DK_CP];
    const bool copeland = Condition(VIF_Oil_Copeland);
    // Under the Copeland condition the failure is cleared only while the compressor's output is
    // locked off; otherwise just the screen is refreshed.
    if (copeland && Db_getval(digi_override_status, rfcp_outp, DB_IDX_VECTOR, cur_dim) != OVERRIDE_LOCKED) {
        extra_refresh = REFRESH_ENTER;
        return;
    }
    Gl_putval(1, rfcp_clear_oil_lock, DB_IDX_VECTOR, cur_dim);
    Gl_putval(COMP_STATUS_CLEARED, rfcp_status, DB_IDX_VECTOR, cur_dim);
    // Takes the output out of its locked-off state. This has to come after the test above, which
    // reads the same status.
    Gl_putval(0, digi_override_status, rfcp_outp, DB_IDX_VECTOR, cur_dim);
    if (copeland)
        Gl_putval(0, rfcp_cope_oil_shutdown, DB_IDX_VECTOR, cur_dim);
    // The reset count is zeroed before the high-resets alarm is checked below, so that check runs
    // against the new count.
    Gl_putval(0, rfcp_num_of_oil_resets, DB_IDX_VECTOR, cur_dim);
    Put_digi_point_value_args(0, Db_args(rfcp_oil_reset, DB_IDX_VECTOR, cur_dim));
    // The countdowns belong to the refrigeration task's compressors: only a real one has them.
    if (In_suction_group(sg, cp) && sg <= REFR_SCTN_GRPS && cp <= REFR_COMPS) {
        // The countdown array is indexed from 0 and has fixed sizes, so the guard tests those
        // sizes as well as the dimension counts.
        Timer16_stop(&refr_countdowns.comp[sg - 1][cp - 1][CPT_OIL_RETEST]);
        Timer16_stop(&refr_countdowns.comp[sg - 1][cp - 1][CPT_OIL_PRESS_DELAY]);
        Alarm_check_int(ALARM_DEF_HI_OIL_RESETS, sg, cp, 0, 0);
    }
    extra_refresh = REFRESH_ENTER;
}

bool Condenser_fans_paired(int32_t rack)
{
    // The range test comes first, so a rack number outside the plant's range reads nothing and
    // counts as not paired. An evaporative condenser is never paired, whatever its setting says.
    return rack >= 1 && rack <= dim_kind[DK_RK].count && Db_getval(rfcd_air_paired_fans, rack) != 0 &&
           Db_getval_of<rfcd_cond_style>(rack) != RFCD_COND_STYLE_EVAPORATIVE;
}

void Put_fan_monitoring()
{
    // Proofs by pairs on fans that are not paired: refused with the reason, nothing stored.
    if (Kind_class() == FV_INT && field_value.mmi_fld_value.i == FAN_MONITOR_PAIRED &&
        !Condenser_fans_paired(cur_dim[DK_RK])) {
        Show_message_line(PAIRED_PROOFS_NEED_PAIRED_FANS_TEXT);
        Set_message_timeout(FAN_MESSAGE_SECONDS);
        Refresh_request(REFRESH_REDRAW);
        return;
    }
    Put_mmi_fld_ignoring_override();
}

void Put_single_comp_fld()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    // A row's position serves as both group and rack, with compressor 1: row 4 writes to group 4
    // and rack 4. Position 0 keeps the current group and rack.
    const int32_t position = Position();
    if (position != 0) {
        // The selection may name a rack that does not exist: the database refuses it below.
        cur_dim[DK_SG] = position;
        cur_dim[DK_RK] = position;
    }
    cur_dim[DK_CP] = 1;
    // A non-zero bnum goes in front of the dimension vector as the first index; without one the
    // vector alone addresses the value.
    const DB_ARGS args = f->bnum ? Db_args(static_cast<int32_t>(f->bnum), DB_IDX_VECTOR, cur_dim)
                                 : Db_args(DB_IDX_VECTOR, cur_dim);
    switch (Kind_class()) {
    // The label is masked like the switch value, so that the two compare on the class bits alone.
    case FV_TEXT & FV_KIND_CLASS: {
        // The extra zeroed byte ends the string even when the text fills all FV_TEXT_SIZE
        // characters.
        char text[FV_TEXT_SIZE + 1] = {};
        std::memcpy(text, field_value.mmi_fld_text, FV_TEXT_SIZE);
        Db_put_core(DB_CALL_GL_PUTS, DB_STRING, text, f->pnum, args);
        break;
    }
    case FV_INT: {
        const int32_t v = field_value.mmi_fld_value.i;
        Db_put_core(DB_CALL_GL_PUTVAL, DB_INT, &v, f->pnum, args);
        break;
    }
    case FV_FLOAT:
        Gl_putfval_display_args(field_value.mmi_fld_value.d, f->pnum, args);
        break;
    // Other kinds of value are dropped without a message.
    default:
        break;
    }
}

void Set_single_comp_num()
{
    // Uses the same row mapping as Put_single_comp_fld, so a row shows the group it writes to. The
    // two must change together.
    const int32_t position = Position();
    cur_dim[DK_RK] = position;
    cur_dim[DK_SG] = position;
    cur_dim[DK_CP] = 1;
    cur_dim[DK_CT] = 1;
}

void Init_single_comp_config()
{
    cur_dim[DK_CT] = 1;
    cur_dim[DK_CP] = 1;
    cur_dim[DK_SG] = 1;
    cur_dim[DK_RK] = 1;
    flds_per_page = SINGLE_COMP_ROWS;
}

void Set_oil_focus()
{
    // Page 1 is the pump and page 2 the fan; any other page number gives the heater.
    const uint16_t output = page_num == 1 ? rfcp_oil_pump : page_num == 2 ? rfcp_oil_fan : rfcp_oil_htr;
    for (int32_t i = 0; i < cur_screen_def.field_count && i < SCREEN_FIELDS_MAX; ++i) {
        SCREEN_FIELD& f = screen_fields[i];
        // Only the first index of the loaded field records changes, so the same rows then address
        // another output. Fields above row 12, or with a first index of 1800 or less, keep theirs.
        if (f.row >= OIL_FOCUS_FIRST_ROW && f.bnum > OIL_FOCUS_FIRST_INDEX)
            f.bnum = output;
    }
}
