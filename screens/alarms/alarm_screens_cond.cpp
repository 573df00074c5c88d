// The hand-written condition members of the alarm screens: the rows of
// screens/alarms/alarm_screens.cond.txt marked hand (the alarm-log walk and its counts, the alarm
// detail screen, the entries of configuration lists and the definitions they name, the alarm
// configuration of one point or node, the case-alarm slots and the alarm-print message box).
#include <algorithm>
#include <initializer_list>

#include "Mmi/msgbox.h"
#include "alarm/alarmdef.h"
#include "alarm/alarmdefdb.h"
#include "alarm/alarmlog.h"
#include "alarm/alarmout.h"
#include "db/dbpoint.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/alarms/alarmprint.h"
#include "screens/common/condforms.h"
#include "screens_gen/cond_members.h"

namespace {

// Views of the log lists (`list_dim1`).
constexpr int32_t VIEW_CLEARED = 255, VIEW_ACKNOWLEDGED = 254;
constexpr int32_t SLOT_FREE = 255;        // acfg_enable of a slot not in use
constexpr int32_t SLOT_DISABLED = 0;
constexpr int32_t SLOT_NONE = 65535;      // a slot parameter naming no slot
constexpr int32_t ACTING_ABOVE = 1;       // an enable state above 1 carries an action
constexpr int32_t PAGE_COUNT_MIN = 2;     // Alarm_count_more_than_2

// Definitions the members name.
constexpr ALARM_DEF_NUM DEF_IO_COMM_ERROR = ALARM_DEF_IO_COMM_ERROR;   // 69
constexpr int32_t IO_COMM_NODE_KIND = 17;                    // its first argument for a node
constexpr ALARM_DEF_NUM DEF_NO_FLOAT = ALARM_DEF_MLC_NO_FLOAT;                  // 246
constexpr ALARM_DEF_NUM DEF_MONITORED_FIRST = ALARM_DEF_MON_DEFROST_ON, DEF_MONITORED_LAST = ALARM_DEF_MON_INPUT_OFF;   // monitored defrost, on/off input
// The failure alarms of an HVAC unit's rooftop controller.
struct DEF_RANGE {
    ALARM_DEF_NUM first, last;
};
constexpr DEF_RANGE UNIT_FAILURE_DEFS[] = {{ALARM_DEF_RTC_ZONE_1_HUMID_FAIL, ALARM_DEF_RTC_RETURN_TEMP_FAIL},
                                           {ALARM_DEF_RTC_FAN_PROOF_FAIL, ALARM_DEF_RTC_SMOKE_DETECT_FAIL},
                                           {ALARM_DEF_RTC_SENSOR_DISCARD, ALARM_DEF_RTC_POWER_FAIL},
                                           {ALARM_DEF_RTC_CO2_FAIL, ALARM_DEF_RTC_CO2_FAIL}};

// ------------------------------------------------------------------------------------------
// The alarm-log walk.

// The view rule: whether log position q belongs to the list the view shows.
bool In_view(int32_t view, int32_t q)
{
    const bool acked = pv::alog_acknowledge(q) != 0;
    const bool man_cleared = pv::alog_secs_man_cleared(q) != 0;
    if (view == VIEW_CLEARED)
        return acked && pv::alog_secs_cleared(q) != 0 && man_cleared;
    if (view == VIEW_ACKNOWLEDGED)
        return acked && (pv::alog_status(q) != 0 || !man_cleared);
    return !acked;
}

// An entry whose definition keeps no status and whose slot is free: the list of the log leaves it
// out.  A slot of 500 or more is no free slot, and nothing is read for it.
bool Passed_over(int32_t q)
{
    const ALARM_DEF* d = Alarm_def(Alarm_entry_def(q));
    if (d && d->status_parm != 0)
        return false;
    const int32_t slot = pv::alog_config_index(q);
    return slot < Cf_count(DK_ACIDX) && pv::acfg_enable(slot) == SLOT_FREE;
}

// Visits the positions in use newest first, at most one walk round the log whatever a loaded
// count or cursor holds.
template <class VISIT>
void Walk_log(VISIT visit)
{
    const int32_t used = std::min<int32_t>(pv::alog_count(), ALARM_LOG_SIZE);
    int32_t q = Alarm_log_newest();
    for (int32_t k = 0; k < used; ++k, q = Alarm_log_older(q))
        visit(q);
}

// The entries of the log list of the view.
int32_t Log_list_count()
{
    const int32_t view = pv::list_dim1();
    int32_t count = 0;
    Walk_log([&](int32_t q) {
        if (In_view(view, q) && !Passed_over(q))
            ++count;
    });
    return count;
}

// The list entry the field's row shows.
int64_t Entry() { return Cf_row() + Cf_pidx() * Cf_fpp(); }

// True when the row's entry is within count; else the list ends on this page.
uint8_t Entry_within(int64_t count)
{
    if (Entry() <= count)
        return 1;
    Cond_end_paging();
    return 0;
}

// The log position of the detail screen; -1 beyond the log.
int32_t Detail_position()
{
    const int32_t q = pv::alog_alarm_detail();
    return q < ALARM_LOG_SIZE ? q : -1;
}

void Exit_screen_after_refresh() { pv::syst_exit_screen() = 1; }

// ------------------------------------------------------------------------------------------
// The MMI list.

int32_t List_entries() { return Cf_count(DK_CLIST); }

// Entry e of the list is in use (within `list_count` and the list's 600 entries).
bool In_list(int64_t e) { return Cf_in(e, List_entries()) && e <= pv::list_count(); }

int32_t List_enable_at(int64_t e) { return pv::list_enable(static_cast<int32_t>(e - 1)); }

// The definition number entry e names, and its row: null for a definition of 250 or more and a
// reserved one.
ALARM_DEF_NUM List_def_number(int64_t e) { return Alarm_list_def(static_cast<int32_t>(e - 1)); }
const ALARM_DEF* List_def(int64_t e) { return Alarm_def(List_def_number(e)); }

// The definition of an enabled entry in use; null otherwise.
const ALARM_DEF* Enabled_entry_def(int64_t e)
{
    if (!In_list(e) || List_enable_at(e) == 0)
        return nullptr;
    return List_def(e);
}

// Definition def (its row d) is of the digital kinds.
bool Digital_kind(ALARM_DEF_NUM def, const ALARM_DEF* d)
{
    const BDPT_KIND k = d->point_kind;
    return k == BDPT_KIND_SI || k == BDPT_KIND_VO || (k == BDPT_KIND_EM && def != ALARM_DEF_EM_DEMAND_LIMIT) ||
           (k == BDPT_KIND_GN && d->alarm_class == ALARM_CLASS_POWER_METER && def != ALARM_DEF_METER_DEMAND_LIMIT) ||
           ((k == BDPT_KIND_CT || k == BDPT_KIND_RT) && d->mode == ALARM_MODE_ANALOG);
}

// ------------------------------------------------------------------------------------------
// One point or node of an alarm configuration list.

BDPT_KIND List_kind() { return pv::list_nodetype(0); }
int32_t List_point() { return pv::list_bpindex(0); }
// The I/O kinds (OI, the first, to VO) and the 59x controllers.
bool Point_list_kind(BDPT_KIND kind) { return kind <= BDPT_KIND_59X; }

// The alarm count of the point of a kind; -1 for a kind without one or a point beyond its table.
int32_t Point_alarm_count(BDPT_KIND kind, int32_t b)
{
    if (kind == BDPT_KIND_OI || kind == BDPT_KIND_RO)
        return Cf_in(b, Cf_count(DK_DIGI)) ? pv::digi_alarm_count(b - 1) : -1;
    if (kind == BDPT_KIND_SI || kind == BDPT_KIND_VO)
        return Cf_in(b, Cf_count(DK_ANLG)) ? pv::anlg_alarm_count(b - 1) : -1;
    if (kind == BDPT_KIND_59X) {
        if (!Cf_in(b, Cf_count(DK_OCTL)))
            return -1;
        return Cf_screen(SCN_04_1108) ? pv::octl_alarm_count(b - 1) : pv::octl_alarm_count2(b - 1);
    }
    return -1;
}

// The slot of alarm a (1 to 3) of point b in the alarm-index table of the kind; -1 when either
// index is beyond the table.
int32_t Alarm_index_slot(BDPT_KIND kind, int32_t b, int32_t a)
{
    const int32_t alarms = Cf_count(DK_DIGIA);   // three per point, for every kind
    if (!Cf_in(a, alarms))
        return -1;
    if (kind == BDPT_KIND_OI || kind == BDPT_KIND_RO)
        return Cf_in(b, Cf_count(DK_DIGI)) ? pv::almm_digi_alarm_index(b - 1, a - 1) : -1;
    if (kind == BDPT_KIND_SI || kind == BDPT_KIND_VO)
        return Cf_in(b, Cf_count(DK_ANLG)) ? pv::almm_anlg_alarm_index(b - 1, a - 1) : -1;
    if (!Cf_in(b, Cf_count(DK_OCTL)))
        return -1;
    return Cf_screen(SCN_04_1108) ? pv::almm_octl_alarm_index(b - 1, a - 1)
                                  : pv::almm_octl_alarm_index2(b - 1, a - 1);
}

// ------------------------------------------------------------------------------------------
// Case-alarm slots: a slot parameter at the selection names a configuration slot or none.

int32_t Slot_state(int32_t pnum)
{
    const int32_t slot = Cf_sel(pnum);
    if (slot == SLOT_NONE || !Cf_in(slot + 1, Cf_count(DK_ACIDX)))
        return SLOT_DISABLED;
    return pv::acfg_enable(slot);
}

// The slot parameters of rows 1 to 8 (rows 1 and 2 the subcooler's on a subcooler list).
int32_t Case_slot_parm(int64_t row)
{
    const bool subcool = pv::list_type(0) == 1;
    switch (row) {
    case 1: return subcool ? almr_lo_subcool_temp : almr_lo_case_temp;
    case 2: return subcool ? almr_hi_subcool_temp : almr_hi_case_temp;
    case 3: return almr_lo_case_dual;
    case 4: return almr_hi_case_dual;
    case 5: return almr_box_door_open;
    case 6: return almr_box_door_position;
    case 7: return almr_mon_defr;
    case 8: return almr_mon_oi;
    default: return 0;
    }
}

constexpr int64_t ROW_ANY_CASE_SLOT = 9, ROW_ANY_ALLOCATED = 17;
constexpr int32_t ANY_CASE_SLOT[] = {almr_hi_case_temp, almr_lo_case_temp, almr_hi_case_dual,
                                     almr_lo_case_dual, almr_mon_defr, almr_mon_oi};
constexpr int32_t ANY_ALLOCATED[] = {almr_hi_case_temp, almr_lo_case_temp, almr_hi_case_dual,
                                     almr_lo_case_dual};

// Rows 1 to 9: the row's slot (row 9: any of six) has an enable state above `above`.
uint8_t Case_slots(int32_t above)
{
    const int64_t row = Cf_row();
    if (row == ROW_ANY_CASE_SLOT) {
        for (int32_t pnum : ANY_CASE_SLOT)
            if (Slot_state(pnum) > above)
                return 1;
        return 0;
    }
    const int32_t pnum = Case_slot_parm(row);
    return pnum != 0 && Slot_state(pnum) > above ? 1 : 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Alarm outputs.

uint8_t Alrm_action_has_phone_net_print()
{
    constexpr int32_t FIRST_OUTPUT = 13, LAST_OUTPUT = 20;   // telephone, network and printer
    for (int32_t k = FIRST_OUTPUT; k <= LAST_OUTPUT; ++k)
        if (Alarm_output_class_count(k) != 0)
            return 1;
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Alarm log lists and counts.

uint8_t Alarm_count()
{
    const int32_t count = Log_list_count();
    const int64_t fpp = Cf_fpp();
    if (fpp != 0)
        total_pages = static_cast<int32_t>(count / fpp + (count % fpp != 0 ? 1 : 0));
    return Entry_within(count);
}

uint8_t Alarm_count_more_than_2() { return Log_list_count() >= PAGE_COUNT_MIN ? 1 : 0; }

uint8_t Alarm_count_mntr()
{
    const int32_t view = pv::list_dim1();
    const int32_t sg = Cf_cur(DK_SG), ct = Cf_cur(DK_CT);
    int32_t count = 0;
    Walk_log([&](int32_t q) {
        const ALARM_DEF_NUM d = Alarm_entry_def(q);
        const bool monitored = d == ALARM_DEF_HI_CASE_TEMP || d == ALARM_DEF_LO_CASE_TEMP ||
                               (d >= DEF_MONITORED_FIRST && d <= DEF_MONITORED_LAST);
        if (monitored && pv::alog_arg1(q) == sg && pv::alog_arg2(q) == ct && In_view(view, q))
            ++count;
    });
    return Entry_within(count);
}

uint8_t Alarm_count_QZ2()
{
    // The node: the pack's while the pack screen is below, else the case's.
    const bool pack = Screen_on_stack(SCN_01_0284) != 0;
    BDPT_REC node{};
    Db_getbp(&node, pack ? rfgn_pack : rfgn_addr, DB_IDX_VECTOR, cur_dim);
    cur_dim[DK_OCTL] = node.point;
    const int32_t view = pv::list_dim1();
    const int32_t groups = Cf_count(DK_SG);
    int32_t n = 0;
    Walk_log([&](int32_t q) {
        const ALARM_DEF_NUM d = Alarm_entry_def(q);
        const int32_t a1 = pv::alog_arg1(q);
        bool match = (d == DEF_IO_COMM_ERROR && a1 == IO_COMM_NODE_KIND && pv::alog_arg2(q) == node.node) ||
                     (d == ALARM_DEF_GENERIC && a1 == node.point);
        if (!match && pack && d == DEF_NO_FLOAT && Cf_in(a1, groups)) {
            BDPT_REC of_group{};
            Db_getbp(&of_group, rfgn_pack, a1);
            match = of_group.point == node.point;
        }
        // One entry per position: the list never outgrows the log.
        if (match && In_view(view, q))
            pv::set::list_pnum(n++, static_cast<uint16_t>(q));
    });
    pv::list_count() = static_cast<uint16_t>(n);
    return Entry_within(n);
}

uint8_t Alarm_cfg_count()
{
    int32_t count = 0;
    for (int32_t s = 0; s < Cf_count(DK_ACIDX); ++s) {
        const int32_t state = pv::acfg_enable(s);
        count += state != SLOT_DISABLED && state != SLOT_FREE ? 1 : 0;
    }
    return Entry_within(count);
}

uint8_t Alarm_acknowledged()
{
    const int32_t q = Detail_position();
    if (q < 0)
        return 0;
    const bool acked = pv::alog_acknowledge(q) != 0;
    const int64_t row = Cf_row();
    if (row != 0 && acked) {
        // Acknowledged out of the list of unacknowledged alarms: the detail screen closes.
        const int32_t view = pv::list_dim1();
        if (view != VIEW_ACKNOWLEDGED && view != VIEW_CLEARED)
            Exit_screen_after_refresh();
        return 1;
    }
    return row == 0 && !acked ? 1 : 0;
}

uint8_t Alarm_cleared()
{
    const int32_t q = Detail_position();
    if (q < 0 || pv::alog_secs_man_cleared(q) == 0)
        return 0;
    // Cleared by hand out of the list of acknowledged alarms: the detail screen closes.
    if (pv::list_dim1() == VIEW_ACKNOWLEDGED)
        Exit_screen_after_refresh();
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Entries of an alarm configuration list.

uint8_t Alarm_list_item_disabled()
{
    const ALARM_DEF* d = Enabled_entry_def(Entry());
    return d && d->alt_text != 1 && !(d->point_kind == BDPT_KIND_CT && d->mode == ALARM_MODE_DIGITAL) ? 1 : 0;
}

uint8_t Alarm_list_item_disabled_or_cycle()
{
    const ALARM_DEF* d = Enabled_entry_def(Entry());
    return d && d->mode != ALARM_MODE_COUNTING && d->mode != ALARM_MODE_DIGITAL ? 1 : 0;
}

uint8_t Alarm_list_item_disabled_or_float()
{
    const ALARM_DEF* d = Enabled_entry_def(Entry());
    return d && d->mode != ALARM_MODE_ANALOG && d->mode != ALARM_MODE_DIGITAL ? 1 : 0;
}

uint8_t Alarm_list_item_disabled_or_digi()
{
    const int64_t e = Entry();
    const ALARM_DEF* d = Enabled_entry_def(e);
    return d && d->alt_text != 1 && (Digital_kind(List_def_number(e), d) || d->mode == ALARM_MODE_COUNTING) ? 1
                                                                                                               : 0;
}

uint8_t Alarm_list_item_disabled_or_anlg()
{
    const ALARM_DEF* d = Enabled_entry_def(Entry());
    return d && d->alt_text != 1 && (d->point_kind == BDPT_KIND_OI || d->point_kind == BDPT_KIND_RO) &&
                   d->mode != ALARM_MODE_COUNTING
               ? 1
               : 0;
}

uint8_t Alarm_list_rtc_time_required()
{
    // The enable state is read before the count.
    const int64_t e = Entry();
    if (!Cf_in(e, List_entries()) || List_enable_at(e) == 0 || e > pv::list_count())
        return 0;
    const ALARM_DEF_NUM def = List_def_number(e);
    if (!Alarm_def(def))
        return 0;
    // The failure alarms of an HVAC unit carry no time of their own.
    for (const DEF_RANGE& r : UNIT_FAILURE_DEFS)
        if (def >= r.first && def <= r.last)
            return 0;
    return 1;
}

uint8_t List_bp_fld_direct_action_needed()
{
    static constexpr struct {
        int32_t action, alarm;
    } ACTIONS[] = {
        {alma_lo_superheat_action, alma_lo_superheat},   {alma_def_exceed_action, alma_def_exceed},
        {alma_fan_timeout_action, alma_fan_timeout},     {alma_drip_pan_clog_action, alma_drip_pan_clog},
        {alma_box_door_open_action, alma_box_door_open}, {alma_power_fail_action, alma_power_fail},
        {alma_hardware_fail_action, alma_hardware_fail}, {alma_sensor_fail_action, alma_sensor_fail},
    };
    if (!global_v_fld)
        return 0;
    for (const auto& a : ACTIONS)
        if (a.action == global_v_fld->pnum) {
            const int32_t b = List_point();
            return Cf_in(b, Cf_count(DK_OCTL)) && Cf_at_point(a.alarm, b) > ACTING_ABOVE ? 1 : 0;
        }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Alarm configuration of one point or node.

uint8_t Alarm_misc_cfg_count()
{
    const int32_t count = Point_alarm_count(List_kind(), List_point());
    return count >= 0 && count >= Cf_row() ? 1 : 0;
}

uint8_t Alarm_misc_cfg_count_and_alloc()
{
    const BDPT_KIND kind = List_kind();
    if (!Point_list_kind(kind) || !Alarm_misc_cfg_count())
        return 0;
    const int64_t row = Cf_row();
    if (!Cf_in(row, List_entries()) || List_enable_at(row) == 0)
        return 0;
    const int32_t r = static_cast<int32_t>(row - 1);
    const int32_t slot = Alarm_index_slot(kind, pv::list_bpindex(r), pv::list_arg2(r));
    return slot >= 0 && slot != SLOT_NONE ? 1 : 0;
}

uint8_t Alarm_misc_cfg_show_cycles()
{
    if (!Alarm_misc_cfg_count_and_alloc())
        return 0;
    const int64_t e = Entry();
    const ALARM_DEF* d = Cf_in(e, List_entries()) ? List_def(e) : nullptr;
    return d && d->mode == ALARM_MODE_COUNTING ? 1 : 0;
}

uint8_t Alarm_misc_cfg_count_and_enab()
{
    if (!Point_list_kind(List_kind()) || !Alarm_misc_cfg_count())
        return 0;
    const int64_t row = Cf_row();
    return Cf_in(row, List_entries()) && Cf_one_of(List_enable_at(row), {2, 3, 4}) ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// Alarms of circuits and cases.

uint8_t Alarm_81_case_enabled()
{
    if (Cf_row() != ROW_ANY_ALLOCATED)
        return Case_slots(SLOT_DISABLED);
    for (int32_t pnum : ANY_ALLOCATED)
        if (Cf_sel(pnum) != SLOT_NONE)
            return 1;
    return 0;
}

uint8_t Alarm_81_case_enabled_and_action() { return Case_slots(ACTING_ABOVE); }

uint8_t Alarm_81_case_enabled_not_subcool()
{
    const bool enabled = Alarm_81_case_enabled() != 0;
    const bool defrost = Defrost_type() != 0;
    return enabled && defrost && pv::list_type(0) == 0 ? 1 : 0;
}

uint8_t Alarm_qzc59_case_enabled()
{
    const int32_t b = List_point();
    if (Cf_screen(SCN_01_1050)) {
        const int32_t sg = Cf_cur(DK_SG), ct = Cf_cur(DK_CT);
        const int32_t controllers = Cf_in(sg, Cf_count(DK_SG)) && Cf_in(ct, Cf_count(DK_CT))
                                        ? pv::rf59_num_of_qzc594s_in_circ(sg - 1, ct - 1)
                                        : Cf_stored_default(rf59_num_of_qzc594s_in_circ);
        if (controllers == 0)
            return 0;
    }
    const bool node = Cf_in(b, Cf_count(DK_OCTL));
    switch (Cf_row()) {
    case 1: return pv::list_enable(0) != 0 && node && Cf_at_point(alma_lo_case_temp, b) != SLOT_NONE ? 1 : 0;
    case 2: return pv::list_enable(1) != 0 && node && Cf_at_point(alma_hi_case_temp, b) != SLOT_NONE ? 1 : 0;
    case 11: return pv::list_enable(10) != 0 && Cf_sel(almr_box_door_position) != SLOT_NONE ? 1 : 0;
    default: return 0;
    }
}

uint8_t Mon_high_alrm_ok_to_inhibit()
{
    return Cf_sel(rfct_clean_oi_active) == 0 && Cf_sel(rfct_mon_pt_alrm_inhibit) == 0 &&
                   Cf_sel(rfct_algo_status) == 0 && Alarm_81_case_enabled() &&
                   !Alarm_log_find_active(ALARM_DEF_HI_CASE_TEMP, Cf_cur(DK_SG), Cf_cur(DK_CT), Cf_cur(DK_CA))
               ? 1
               : 0;
}

// ---------------------------------------------------------------------------------------------
// Alarm printing.

uint8_t Clear_print_messagebox()
{
    // The print started from the screen has finished: its message box goes.
    if (printing_alarms != 0 && pv::comm_start_printing() == 0) {
        erase_messagebox = 1;
        printing_alarms = 0;
    }
    return 1;
}
