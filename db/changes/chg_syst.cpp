/*
 * Reacts to puts into system parameters: it refuses values that break a rule, and carries accepted
 * ones on to the window title, the MMI, the front ends, linked units and dependent parameters.
 * Every action does nothing when args->written is 0. Actions that can refuse return DB_VAL before
 * any notification, so a refused value is not announced. Outside effects go through the pointers
 * in syst_services, each tested before use, or through the Chg_ wrappers. The holiday functions
 * stand apart: they judge a whole period and return a text for a refusal or null for none.
 */
#include "db/changes/chg_syst.h"

#include <cstring>

#include "db/changes/chg_common.h"
#include "db/changes/chg_services.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "kernel/tzone.h"

// Shared by the actions below; all pointers are null until installed and again after a host reset.
SYST_SERVICES syst_services{};

namespace {
// Value of a connection entry that holds no front end.
constexpr int32_t FREE_SLOT = 255;
constexpr int32_t FRONT_END_BASE = 100;
constexpr int32_t PORT_STEP = 20;
constexpr int32_t FIRST_FRONT_END_SLOT = 2;
constexpr int32_t LANGUAGES = 8;
constexpr int32_t MAX_OTHER_LANGUAGES = 4;     // languages enabled besides language 0
constexpr int32_t ALARM_CHANNELS = 8;
constexpr int32_t RACKS = DIM_SIZE_RK;
constexpr int32_t DISPLAYS = 21;
constexpr int32_t DISPLAY_TIMEOUT_DEFAULT = 30;
constexpr int32_t REFRESH_FULL = 4;
constexpr int32_t SCREEN_CODE_RESCAN = 990207;
constexpr int32_t UCONN_VALUE_TEXT_UPDATE = 2;
constexpr int32_t TEXT_UPDATE_REQUEST = 41300;
constexpr int32_t IO_NETWORK_READY = 255;
constexpr int32_t ECIO_EXPANSION = 1;
// Screens whose contents these actions change: "Secret - General" (04-1300) and "VUD 81 Info"
// (07-0101).
constexpr int32_t SECRET_GROUP = 4, SECRET_NUMBER = 1300;
constexpr int32_t INFO_GROUP = 7, INFO_NUMBER = 101;

// No services installed.
void Syst_services_reset() { syst_services = SYST_SERVICES{}; }
const RESET_REGISTRATION reset_entry{RESET_RANK_DB, "db/changes/chg_syst", Syst_services_reset};

bool Controller() { return unit_type == UNIT_TYPE_CONTROLLER; }

void Notify(PARM_CB_ARGS* args) { Notify_link_of_put(args); }

void Window_title()
{
    if (syst_services.set_window_title)
        syst_services.set_window_title();
}

// On the controller: the name-change marker and the parameter-changed command to every front end
// connected to it.
void Names_changed(int32_t pnum)
{
    if (!Controller())
        return;
    pv::alms_db_cleared_flag() = SYST_DB_CLEARED_MARK;
    // The marker was written through the reference, without a put, so the database has to be told
    // of the change separately. This happens before the test of send_unit_cmd, so the marker is
    // set even when no command can be sent.
    Chg_stored_directly(alms_db_cleared_flag, 0);
    if (!syst_services.send_unit_cmd)
        return;
    // The command carries the parameter number as two bytes in the host's byte order, so only the
    // low 16 bits travel.
    const uint16_t parm = static_cast<uint16_t>(pnum);
    uint8_t data[sizeof parm];
    std::memcpy(data, &parm, sizeof parm);
    // Slots count from 1 while the pv accessor counts from 0, hence s - 1; the first entry read is
    // index 1.
    for (int32_t s = FIRST_FRONT_END_SLOT; s <= dim_kind[DK_UCONN].count; ++s) {
        const int32_t v = pv::syst_uconn_info(s - 1);
        if (v == FREE_SLOT)
            continue;
        // One entry packs address and port together. For v = 47 the address is 47 % 20 + 100 = 107
        // and the port is 47 / 20 = 2; the mask keeps the port within 0-3.
        syst_services.send_unit_cmd(SYST_CMD_PARM_CHANGED, data, static_cast<uint16_t>(v % PORT_STEP + FRONT_END_BASE),
                                    0, static_cast<uint8_t>((v / PORT_STEP) & 3), MMIT_ID, DBIF_ID);
    }
}

// The language an alarm channel speaks or the audit trail records in.
bool Language_in_use(int32_t l)
{
    // Here l counts from 0, as the stored channel languages do.
    for (int32_t c = 0; c < ALARM_CHANNELS; ++c)
        if (pv::comm_alarm_language(c) == l)
            return true;
    return pv::audt_lang_enabl(l) != 0;
}
}  // namespace

DB_STATUS Chg_notify_link(PARM_CB_ARGS* args)
{
    if (args->written != 0)
        Notify(args);
    return DB_AOK;
}

DB_STATUS Chg_syst_dst_rule(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    // The flag is brought in line with the new rule before linked units hear of it.
    Update_dst_flag();
    Notify(args);
    return DB_AOK;
}

DB_STATUS Chg_syst_building_hours_open(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    // The new opening time is checked against the stored closing time of the same day of the week.
    // When both times move, the order of the two puts therefore matters, as each is judged against
    // the other's stored value.
    if (!Building_hours_in_order(Chg_new_num(args), Db_getval(syst_building_hours_closed, Chg_dim(args, DK_DOW))))
        return DB_VAL;
    Notify(args);
    return DB_AOK;
}

DB_STATUS Chg_syst_building_hours_closed(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    // The same check from the other side; the opening time stays the first argument.
    if (!Building_hours_in_order(Db_getval(syst_building_hours_open, Chg_dim(args, DK_DOW)), Chg_new_num(args)))
        return DB_VAL;
    Notify(args);
    return DB_AOK;
}

namespace {
constexpr int32_t MONTHS = 12;
// The days of each month, February with its leap day.
constexpr int32_t MONTH_DAYS[MONTHS] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool Day_of_month(int32_t day, int32_t month)
{
    // The month is tested first because it indexes the table. No year is known, so 29 February
    // passes in every year, while 30 February and 31 April fail.
    return month >= 1 && month <= MONTHS && day >= 1 && day <= MONTH_DAYS[month - 1];
}
}  // namespace

// Returns the text of the first rule broken, or null when the period is acceptable. Months are
// checked before days, since a day can only be judged within a valid month.
const char* Holiday_period_refusal(const HOLIDAY_PERIOD& p)
{
    if (p.start_month < 1 || p.start_month > MONTHS)
        return HOLIDAY_START_MONTH_TEXT;
    if (p.end_month < 1 || p.end_month > MONTHS)
        return HOLIDAY_END_MONTH_TEXT;
    if (!Day_of_month(p.start_day, p.start_month))
        return HOLIDAY_START_DAY_TEXT;
    if (!Day_of_month(p.end_day, p.end_month))
        return HOLIDAY_END_DAY_TEXT;
    // Only days within one month are compared, so a period may run over the year's end: 20
    // December to 5 January passes, 20 December to 5 December does not.
    if (p.start_month == p.end_month && p.start_day > p.end_day)
        return HOLIDAY_ORDER_TEXT;
    return nullptr;
}

HOLIDAY_PERIOD Holiday_period_stored(int32_t h)
{
    return {Db_getval(syst_hol_start_day, h), Db_getval(syst_hol_start_month, h), Db_getval(syst_hol_end_day, h),
            Db_getval(syst_hol_end_month, h)};
}

// Tries the single change on a copy of the stored period and judges the result. With a start of 31
// January, changing the month to 2 is refused because of the day, so the day has to be changed
// first.
const char* Holiday_change_refusal(int32_t pnum, int32_t h, int32_t value)
{
    if (h < 1 || h > DIM_SIZE_HD)
        return nullptr;
    const HOLIDAY_PERIOD stored = Holiday_period_stored(h);
    HOLIDAY_PERIOD changed = stored;
    switch (pnum) {
    case syst_hol_start_day: changed.start_day = value; break;
    case syst_hol_start_month: changed.start_month = value; break;
    case syst_hol_end_day: changed.end_day = value; break;
    case syst_hol_end_month: changed.end_month = value; break;
    default: return nullptr;
    }
    // A stored period that already breaks a rule may be changed freely. Otherwise an all-zero
    // period could never be filled in, as its first field would be refused for the others still
    // missing.
    if (Holiday_period_refusal(stored))
        return nullptr;
    return Holiday_period_refusal(changed);
}

DB_STATUS Chg_syst_hol_config(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    // Only a rising value brings up the reminder; going from 3 to 2 passes silently.
    if (Chg_new_num(args) > Chg_old_num(args) && syst_services.holiday_reminder)
        syst_services.holiday_reminder();
    Notify(args);
    return DB_AOK;
}

DB_STATUS Chg_syst_nav(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    if (syst_services.write_nav_setting)
        syst_services.write_nav_setting(args->pnum == syst_arrow_nav ? "ArrowNav" : "EnterNav", Chg_new_num(args));
    Notify(args);
    return DB_AOK;
}

DB_STATUS Chg_syst_lang_enabl(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    // The dimension counts from 1, the language tables from 0. An index outside the table is
    // accepted without a check.
    const int32_t l = Chg_dim(args, DK_LANG) - 1;
    if (l < 0 || l >= LANGUAGES)
        return DB_AOK;
    if (Chg_new_num(args) != 0) {
        if (l == 0)
            return DB_AOK;
        int32_t others = 0;
        // Language l is left out of the count, so the result does not depend on whether its new
        // value is stored yet. With four others on, a further one is refused, which leaves at most
        // five including language 0.
        for (int32_t k = 1; k < LANGUAGES; ++k)
            if (k != l && pv::syst_lang_enabl(k) != 0)
                ++others;
        return others >= MAX_OTHER_LANGUAGES ? DB_VAL : DB_AOK;
    }
    // Language 0 cannot be switched off, nor can one that an alarm channel or the audit trail
    // still uses.
    return (l == 0 || Language_in_use(l)) ? DB_VAL : DB_AOK;
}

DB_STATUS Chg_syst_pending_dialog_snum(PARM_CB_ARGS* args)
{
    if (args->written != 0 && Chg_new_num(args) == SCREEN_CODE_RESCAN && syst_services.pending_dialog)
        syst_services.pending_dialog(SCREEN_CODE_RESCAN);
    return DB_AOK;
}

DB_STATUS Chg_syst_uconn_vals(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    // The parameter's second dimension tells which value was written. Without a selection vector
    // this is 0, which takes the screen refresh branch.
    const int32_t which = args->dims ? args->dims->v[parm_def[args->def_index].dim_kind[1]] : 0;
    if (which == UCONN_VALUE_TEXT_UPDATE) {
        if (Chg_new_num(args) == TEXT_UPDATE_REQUEST && syst_services.text_update_fileinfo)
            syst_services.text_update_fileinfo();
    } else if (Chg_mmi_screen_shown(SECRET_GROUP, SECRET_NUMBER)) {
        Chg_mmi_refresh(REFRESH_FULL);
    }
    return DB_AOK;
}

DB_STATUS Chg_syst_software_time(PARM_CB_ARGS* args)
{
    if (args->written != 0 && Chg_mmi_screen_shown(INFO_GROUP, INFO_NUMBER))
        Chg_mmi_refresh(REFRESH_FULL);
    return DB_AOK;
}

DB_STATUS Chg_syst_allow_co2_display(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    if (Chg_new_num(args) == 0) {
        // Switching off covers the whole rack table, not just existing racks, so no point stays
        // allocated for a rack that has since been removed.
        for (int32_t r = 1; r <= RACKS; ++r) {
            Db_putval(DB_POINT_FREE, rfsu_vessel_psi, r);
            Db_putval(0, disp_key_lock_state, r);
            Db_putval(DISPLAY_TIMEOUT_DEFAULT, disp_timeout_time, r);
        }
        for (int32_t d = 1; d <= DISPLAYS; ++d)
            Db_putval(0, disp_addr, d);
        return DB_AOK;
    }
    const int32_t racks = pv::refr_num_of_racks();
    int32_t allocated = 0;
    // Existing racks may have gaps, so the whole table is searched until enough points are given.
    // With racks 1 and 3 and a count of 2, rack 2 is passed over and the loop ends after rack 3.
    for (int32_t r = 1; r <= RACKS && allocated < racks; ++r) {
        // A rack that already holds a point keeps it and does not count as allocated.
        if (pv::refr_rack_exists(r - 1) == 0 || Db_getval(rfsu_vessel_psi, r) != 0)
            continue;
        Db_putval(DB_POINT_ALLOCATE, rfsu_vessel_psi, r);
        ++allocated;
    }
    return DB_AOK;
}

DB_STATUS Chg_syst_store_name(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    Window_title();
    Names_changed(args->pnum);
    Notify(args);
    return DB_AOK;
}

DB_STATUS Chg_syst_qzc81_name(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    Window_title();
    // One byte longer than the stored field and zero-filled, so the copy ends in a null even when
    // the name fills the field.
    char name[sizeof pv::syst_qzc81_name() + 1] = {};
    std::memcpy(name, pv::syst_qzc81_name(), sizeof pv::syst_qzc81_name());
    // The unit's address counts from 0 and the name table from 1, so address 0 writes element 1.
    Db_puts(name, syst_qzc81_names, this_81_addr + 1);
    Names_changed(args->pnum);
    return DB_AOK;
}

DB_STATUS Chg_syst_store_id(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    Names_changed(args->pnum);
    Notify(args);
    return DB_AOK;
}

DB_STATUS Chg_syst_io_network_status(PARM_CB_ARGS* args)
{
    if (args->written == 0 || !Controller() || Chg_new_num(args) != IO_NETWORK_READY)
        return DB_AOK;
    int32_t nodes = pv::ndb_no_nodes();
    // Gateways are included in the node total on this type and are taken out: 12 nodes with 2
    // gateways store 10.
    if (pv::ecio_legacy_iotype() == ECIO_EXPANSION)
        nodes -= pv::ecio_total_gateways();
    // Gl_putb is handed the address of a byte, so the count is narrowed to 8 bits first.
    const uint8_t count = static_cast<uint8_t>(nodes);
    Gl_putb(&count, syst_no_nodes);
    Db_putval(pv::syst_current_tot_sec(), syst_last_io_scan_time);
    return DB_AOK;
}
