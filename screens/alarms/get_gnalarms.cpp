#include "screens/alarms/get_gnalarms.h"

#include "Mmi/scrstack.h"
#include "alarm/alarmdef.h"
#include "db/dbget.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "screens/common/getcommon.h"
#include "screens/common/getindex.h"
#include "screens/common/members.h"
#include "screens/common/nodeviews.h"

namespace {

constexpr int32_t GN_NODE_SLOTS = DIM_SIZE_OCTL;
constexpr int32_t ALARM_LOG_ENTRIES = 250;      // both logs are rings of 250 entries
constexpr int32_t ALARM_SLOTS = 500;            // alarm configuration slots
constexpr int32_t ACFG_NOT_LOGGED = 0xff;       // an enable of 0xff keeps the entry off the counts
constexpr int32_t NETWORK_FLAG_BYTE = 4;        // the fourth byte of a network log entry

// The menu's kind of entry (list_dim1).
constexpr int32_t COUNT_CLEARED = 0xff;
constexpr int32_t COUNT_ACKNOWLEDGED = 0xfe;

// Screen numbers of the network log menus.
constexpr int32_t NETLOG_NEW = 402;
constexpr int32_t NETLOG_ACKNOWLEDGED = 403;
constexpr int32_t NETLOG_CLEARED = 404;

// Set-up codes that raise an alarm (the action then matters).
bool Setup_alarms(int32_t code) { return code >= 2 && code <= 4; }

int32_t Row_node()
{
    const int32_t n = cur_dim[DK_OCTL];
    return n >= 1 && n <= GN_NODE_SLOTS ? n : 0;
}

// The slot and action of the alarm on the detail screen.
struct DETAIL {
    const ALARM_DEF* def;
    int32_t a1, a2, a3;
};

DETAIL Detail()
{
    const int32_t d = Db_getval(alog_alarm_detail) + 1;
    return {Alarm_def(Db_getval_of<alog_lookup>(d)), Db_getval(alog_arg1, d), Db_getval(alog_arg2, d), Db_getval(alog_arg3, d)};
}

// The configuration slot (0-based) an alarm's slot parameter holds at its indexes; -1 without.
int32_t Detail_slot(const DETAIL& x)
{
    int32_t slot = -1;
    if (x.def && x.def->slot_parm != 0)
        Alarm_parm_get(x.def->slot_parm, x.a1, x.a2, x.a3, &slot);
    return slot;
}

int32_t Acfg(int32_t pnum, int32_t slot)
{
    return slot >= 0 && slot < ALARM_SLOTS ? Db_getval(pnum, slot + 1) : 0;
}

// The ring position before i.
int32_t Ring_prev(int32_t i) { return i <= 0 ? ALARM_LOG_ENTRIES - 1 : i - 1; }

void Count_text(int32_t count)
{
    if (count > 0)
        Fv_printf("#%d", static_cast<int>(count));
    else
        Fv_text("");
}

}  // namespace

void Get_gn_alrm_setup()
{
    if (!global_v_fld)
        return;
    const int32_t k = Gn_alrm_list_pos_of_row();
    Fv_int(k < 0 || !Row_node() ? 0 : pv::almg_generic_qz2(Row_node() - 1, k), 0);
}

void Get_gn_alrm_action()
{
    if (!global_v_fld)
        return;
    const int32_t k = Gn_alrm_list_pos_of_row();
    const int32_t node = Row_node();
    const bool listed = k >= 0 && node != 0;
    Fv_int(listed ? pv::almg_gn_action(node - 1, k) : 0, 0);
    const int32_t setup = listed ? pv::almg_generic_qz2(node - 1, k) : 0;
    // An alarm that is not raised has no action to choose: the cursor passes the field.
    if (!Setup_alarms(setup))
        global_v_fld->selectable = 0;
}

void Get_alrm_details_setup()
{
    if (!global_v_fld)
        return;
    const DETAIL x = Detail();
    if (x.def && x.def->status_parm != 0) {
        // A posted alarm: the value of its slot parameter at its indexes, as it stands.
        int32_t v = 0;
        if (x.def->slot_parm != 0)
            Alarm_parm_get(x.def->slot_parm, x.a1, x.a2, x.a3, &v);
        Fv_int(v & 0xffff, 0);
        return;
    }
    Fv_int(Acfg(acfg_enable, Detail_slot(x)), 0);
}

void Get_alrm_details_action()
{
    if (!global_v_fld)
        return;
    const DETAIL x = Detail();
    if (x.def && x.def->action_parm != 0) {
        int32_t v = 0;
        Alarm_parm_get(x.def->action_parm, x.a1, x.a2, x.a3, &v);
        Fv_int(v, 0);
    } else
        Fv_int(Acfg(acfg_action, Detail_slot(x)), 0);
}

void Get_alarm_count()
{
    if (!global_v_fld)
        return;
    const int32_t kind = Db_getval(list_dim1);
    const int32_t n = Db_getval(alog_count);
    int32_t i = Ring_prev(Db_getval(alog_cursor));
    int32_t count = 0;
    for (int32_t step = 0; step < n && step < ALARM_LOG_ENTRIES; ++step, i = Ring_prev(i)) {
        const int32_t el = i + 1;
        const ALARM_DEF* def = Alarm_def(Db_getval_of<alog_lookup>(el));
        const bool posted = def && def->status_parm != 0;
        if (!posted && Acfg(acfg_enable, Db_getval(alog_config_index, el)) == ACFG_NOT_LOGGED)
            continue;
        const bool acked = Db_getval(alog_acknowledge, el) != 0;
        const bool cleared = Db_getval(alog_secs_cleared, el) != 0;
        const bool man_cleared = Db_getval(alog_secs_man_cleared, el) != 0;
        const bool active = Db_getval(alog_status, el) != 0;
        bool counted;
        if (kind == COUNT_CLEARED)
            counted = acked && cleared && man_cleared;
        else if (kind == COUNT_ACKNOWLEDGED)
            counted = acked && (active || !man_cleared);
        else
            counted = !acked;
        count += counted;
    }
    Count_text(count);
}

void Get_network_alarm_count()
{
    if (!global_v_fld)
        return;
    const SCREEN_DEF* s = Shown_screen();
    const int32_t number = s ? s->number : 0;
    const int32_t n = Db_getval(alog_network_count);
    int32_t i = Ring_prev(Db_getval(alog_network_index));
    int32_t count = 0;
    for (int32_t step = 0; step < n && step < ALARM_LOG_ENTRIES; ++step, i = Ring_prev(i)) {
        const int32_t flags = Db_getval(alog_network_data, i + 1, NETWORK_FLAG_BYTE);
        const bool b0 = flags & 1, b1 = flags & 2, b2 = flags & 4, b3 = flags & 8;
        switch (number) {
        case NETLOG_NEW: count += !b1; break;
        case NETLOG_ACKNOWLEDGED: count += b1 && (b0 || !b2); break;
        case NETLOG_CLEARED: count += b1 && b2 && b3; break;
        default: break;
        }
    }
    Count_text(count);
}
