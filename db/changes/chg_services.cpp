/*
 * Carries calls from the change actions out to the alarm, history, MMI, refrigeration, lighting
 * and device code through one global record of function pointers. Each wrapper tests its own
 * pointer, then passes its arguments on unchanged and unchecked, so ranges are the caller's to
 * keep. Since pointers are tested one by one, a partly filled record works as well as an empty or
 * a full one. The record is shared state: a host reset empties it, and the calls then fall back to
 * their default results until the entries are filled again.
 */
#include "db/changes/chg_services.h"

#include "host/host_reset.h"

// Constant-initialised, so the pointers are already null before any constructor in another file
// runs.
CHG_SERVICES chg_services{};

namespace {
// Nothing installed.
void Chg_services_reset() { chg_services = CHG_SERVICES{}; }
// Constructing this object at program start is what enters the reset function. Entries installed
// before a reset are lost with it and have to be installed again.
const RESET_REGISTRATION reset_entry{RESET_RANK_DB, "db/changes/chg_services", Chg_services_reset};
}  // namespace

void Chg_alarm_reset_group(int32_t group)
{
    if (chg_services.alarm_reset_group)
        chg_services.alarm_reset_group(group);
}

void Chg_alarm_entry_local_clear(int32_t entry)
{
    if (chg_services.alarm_entry_local_clear)
        chg_services.alarm_entry_local_clear(entry);
}

void Chg_alarm_post_event(ALARM_DEF_NUM def, int32_t i1, int32_t i2, int32_t i3, int32_t state)
{
    if (chg_services.alarm_post_event)
        chg_services.alarm_post_event(def, i1, i2, i3, state);
}

// Both outputs are cleared before the service is asked, so a caller that overlooks a false result
// reads parameter number 0, which stands for none.
bool Chg_alarm_def_parms(ALARM_DEF_NUM def, int32_t* slot_pnum, int32_t* status_pnum)
{
    *slot_pnum = *status_pnum = 0;
    return chg_services.alarm_def_parms && chg_services.alarm_def_parms(def, slot_pnum, status_pnum);
}

int32_t Chg_hist_autoconfig(int32_t rate, int32_t stamp)
{
    // A 0 from here may come from the service or from the empty entry; the caller cannot tell the
    // two apart.
    return chg_services.hist_autoconfig ? chg_services.hist_autoconfig(rate, stamp) : 0;
}

int32_t Chg_hist_clear(int32_t full)
{
    return chg_services.hist_clear ? chg_services.hist_clear(full) : 0;
}

int32_t Chg_hist_ldp_create(int32_t pnum, int32_t kind, int32_t rate, int32_t idx1, int32_t idx2,
                            int32_t idx3, int32_t stamp, int32_t ldp)
{
    return chg_services.hist_ldp_create ? chg_services.hist_ldp_create(pnum, kind, rate, idx1, idx2, idx3, stamp, ldp)
                                        : 0;
}

void Chg_hist_delete_point(int32_t ldp)
{
    if (chg_services.hist_delete_point)
        chg_services.hist_delete_point(ldp);
}

int32_t Chg_odp_list_update_args(int32_t operation, int32_t pnum, const DB_ARGS& args)
{
    // The index list arrives already packed, because a function pointer cannot take the variable
    // arguments of the Chg_odp_list_update template. Chg_odp with on false, for example, comes
    // through as operation 65500 with DB_IDX_VECTOR and the vector's address in args.
    return chg_services.odp_list_update ? chg_services.odp_list_update(operation, pnum, args) : 0;
}

bool Chg_mmi_screen_shown(int32_t group, int32_t number)
{
    // With no MMI no screen counts as shown, so actions that refresh only a visible screen skip
    // the refresh.
    return chg_services.mmi_screen_shown && chg_services.mmi_screen_shown(group, number);
}

void Chg_mmi_refresh(int32_t level)
{
    if (chg_services.mmi_refresh)
        chg_services.mmi_refresh(level);
}

const char* Chg_list_text(int32_t list, int32_t value)
{
    const char* t = chg_services.list_text ? chg_services.list_text(list, value) : nullptr;
    // Covers both a missing service and a service that returns null, so callers can use the text
    // without a null test.
    return t ? t : "";
}

bool Chg_list_entry_is(int32_t list, int32_t value, const char* phrase)
{
    return chg_services.list_entry_is && chg_services.list_entry_is(list, value, phrase);
}

void Chg_mmi_message_phrase(int32_t phrase)
{
    if (chg_services.mmi_message_phrase)
        chg_services.mmi_message_phrase(phrase);
}

void Chg_mmi_message_timeout(int32_t seconds)
{
    if (chg_services.mmi_message_timeout)
        chg_services.mmi_message_timeout(seconds);
}

bool Chg_mmi_screen_id_shown(int32_t id)
{
    return chg_services.mmi_screen_id_shown && chg_services.mmi_screen_id_shown(id);
}

void Chg_refr_clear_alternate_pattern(int32_t sg)
{
    if (chg_services.refr_clear_alternate_pattern)
        chg_services.refr_clear_alternate_pattern(sg);
}

void Chg_refr_lead_cond_fan_first(int32_t rack)
{
    if (chg_services.refr_lead_cond_fan_first)
        chg_services.refr_lead_cond_fan_first(rack);
}

void Chg_refr_lead_exhaust_fan_first()
{
    if (chg_services.refr_lead_exhaust_fan_first)
        chg_services.refr_lead_exhaust_fan_first();
}

void Chg_refr_circuit_countdown(int32_t which, int32_t sg, int32_t ct, int32_t seconds)
{
    if (chg_services.refr_circuit_countdown)
        chg_services.refr_circuit_countdown(which, sg, ct, seconds);
}

void Chg_refr_circuit_removed(int32_t sg, int32_t ct)
{
    if (chg_services.refr_circuit_removed)
        chg_services.refr_circuit_removed(sg, ct);
}

int32_t Chg_dev_load_device_file(int32_t slot)
{
    // Not 0 as in the other wrappers: the caller must see a failure code, and 1 would mean loaded.
    constexpr int32_t NO_LIBRARY = 2;
    return chg_services.dev_load_device_file ? chg_services.dev_load_device_file(slot) : NO_LIBRARY;
}

void Chg_dev_slot_clear(int32_t slot)
{
    if (chg_services.dev_slot_clear)
        chg_services.dev_slot_clear(slot);
}

void Chg_dev_slot_copy_base(int32_t slot)
{
    if (chg_services.dev_slot_copy_base)
        chg_services.dev_slot_copy_base(slot);
}

int32_t Chg_dev_read_udf(int32_t slot, const char* name)
{
    // Differs from 1, the code for a file that was read, so a missing library is never taken for
    // success.
    constexpr int32_t NO_LIBRARY = 3;
    return chg_services.dev_read_udf ? chg_services.dev_read_udf(slot, name) : NO_LIBRARY;
}

int32_t Chg_dev_parm_default(int32_t slot, int32_t row)
{
    return chg_services.dev_parm_default ? chg_services.dev_parm_default(slot, row) : 0;
}

int32_t Chg_dev_mlc_code_count(int32_t slot)
{
    // A count of 0 makes a loop over the codes do nothing.
    return chg_services.dev_mlc_code_count ? chg_services.dev_mlc_code_count(slot) : 0;
}

void Chg_mmi_message_phrase_int(int32_t phrase, int32_t number)
{
    if (chg_services.mmi_message_phrase_int)
        chg_services.mmi_message_phrase_int(phrase, number);
}

int32_t Chg_alarm_repeat_count(int32_t slot, int32_t count, uint8_t* position, int32_t* ring, int32_t ring_len)
{
    // The position and the ring belong to the caller. They stay untouched when the entry is empty,
    // and the count of trips is then 0.
    return chg_services.alarm_repeat_count ? chg_services.alarm_repeat_count(slot, count, position, ring, ring_len) : 0;
}

int32_t Chg_alarm_check(ALARM_DEF_NUM def, int32_t i1, int32_t i2, int32_t i3, double value)
{
    return chg_services.alarm_check ? chg_services.alarm_check(def, i1, i2, i3, value) : 0;
}

void Chg_mmi_message_box(int32_t kind, const char* text)
{
    if (chg_services.mmi_message_box)
        chg_services.mmi_message_box(kind, text);
}

int32_t Chg_rtc_parm_send_long(int32_t node, int32_t index, int32_t value)
{
    // 0 is also the service's answer when no buffer was free, so a caller treats a missing service
    // as a message not sent.
    return chg_services.rtc_parm_send_long ? chg_services.rtc_parm_send_long(node, index, value) : 0;
}

void Chg_stop_lite_zone_timers(int32_t zone)
{
    if (chg_services.stop_lite_zone_timers)
        chg_services.stop_lite_zone_timers(zone);
}
