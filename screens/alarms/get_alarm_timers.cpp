/*
 * Fills the current screen field with an I/O communication alarm's enable or action, a suspend or
 * test countdown as text, or a suspension flag. Each getter returns at once when there is no
 * current field. The enable getter also writes to the database, so showing a row can change stored
 * configuration.
 */
#include "screens/alarms/get_alarm_timers.h"

#include <cstdio>
#include <cstring>

#include "Mmi/phrases.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"
#include "kernel/text.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/common/getcommon.h"
#include "screens/common/pointlist.h"

namespace {

constexpr int32_t LINE = 96;
constexpr int32_t TIMER_NOT_RUNNING = 1000000;

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

}  // namespace

void Get_alrm_io_comm_enab()
{
    if (!global_v_fld)
        return;
    constexpr int32_t ACTION_DELETE = 5;
    IO_COMM_ALARM_ROW row{};
    if (!Io_comm_alarm_row(&row)) {
        Fv_int(0, 0);
        return;
    }
    const int32_t v = Io_comm_alarm_value(row, row.enable_pnum);
    if (v != ACTION_DELETE) {
        Fv_int(v, 0);
        return;
    }
    // A deleted alarm shows as disabled and is stored so.
    Fv_int(0, 0);
    // The row's dims decides whether the parameter is addressed by one index or two.
    if (row.dims == 2)
        Gl_putval(0, row.enable_pnum, row.i1, row.i2);
    else
        Gl_putval(0, row.enable_pnum, row.i1);
}

void Get_alrm_io_comm_action()
{
    SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    constexpr int32_t ENABLE_NORMAL = 2, ENABLE_CRITICAL = 4;
    IO_COMM_ALARM_ROW row{};
    const bool named = Io_comm_alarm_row(&row);
    Fv_int(named ? Io_comm_alarm_value(row, row.action_pnum) : 0, FV_MIN_NONE);
    // Only enables 2 to 4 leave the action selectable; named is tested first, so an unfilled row
    // is never looked up.
    if (!named || !In(Io_comm_alarm_value(row, row.enable_pnum), ENABLE_NORMAL, ENABLE_CRITICAL))
        f->selectable = 0;
}

void Get_alarm_suspend_timer()
{
    if (!global_v_fld)
        return;
    const int32_t t = pv::acfg_suspend_timer();
    char text[LINE] = {};
    // 125 gives 02:05; the not-running value leaves the text blank.
    if (t != TIMER_NOT_RUNNING)
        Format_text(text, sizeof text, "%s %02d:%02d", Phrase_text(FPH_Suspended), t / 60, t % 60);
    Fv_text_kind(text);
}

void Get_alarm_test_timer()
{
    if (!global_v_fld)
        return;
    const int32_t t = pv::acfg_test_timer();
    char text[LINE] = {};
    // 3725 gives 01:02:05; units of another type show a blank.
    if (unit_type == UNIT_TYPE_CONTROLLER && t != TIMER_NOT_RUNNING)
        Format_text(text, sizeof text, "%s %02d:%02d:%02d", Phrase_text(FPH_Next_alarm), t / 3600, t % 3600 / 60, t % 60);
    Fv_text_kind(text);
}

void Get_software_alarm_suspension()
{
    if (!global_v_fld)
        return;
    Get_mmi_fld();
    const int32_t v = field_value.mmi_fld_value.i;
    // Get_mmi_fld must load the value first; 1 and 3 become 1, everything else 0.
    field_value.mmi_fld_value.i = v == 1 || v == 3 ? 1 : 0;
}
