// What the change actions of the database need from the folders above it: the alarm log, the
// history, the MMI, the refrigeration task and the device library.  Each of those folders fills in its own entries
// when the program starts (Alarm_chg_services_install, Hist_chg_services_install,
// Mmi_chg_services_install, Refr_chg_services_install, Devlib_services_install); an entry
// left empty does nothing (and a function with a result gives 0 or an empty text), so the
// actions run alone in the database's own tests.
#pragma once
#include <cstdint>

#include "db/dbargs.h"
#include "db_gen/alarm_def_codes.h"

struct CHG_SERVICES {
    // alarm/: resets alarm group 1-5; clears log entry 0-249 by hand on this unit; posts an
    // event of an alarm definition (state 1 trip, 0 clear).
    void (*alarm_reset_group)(int32_t group);
    void (*alarm_entry_local_clear)(int32_t entry);
    void (*alarm_post_event)(ALARM_DEF_NUM def, int32_t i1, int32_t i2, int32_t i3, int32_t state);
    // The slot parameter and the status parameter of alarm definition `def` (0 for none);
    // false for a definition that does not exist.
    bool (*alarm_def_parms)(ALARM_DEF_NUM def, int32_t* slot_pnum, int32_t* status_pnum);

    // flash/ (history): the operations of the history commands and the clean-up of freed points.
    int32_t (*hist_autoconfig)(int32_t rate, int32_t stamp);
    int32_t (*hist_clear)(int32_t full);
    int32_t (*hist_ldp_create)(int32_t pnum, int32_t kind, int32_t rate, int32_t idx1, int32_t idx2,
                               int32_t idx3, int32_t stamp, int32_t ldp);
    void (*hist_delete_point)(int32_t ldp);
    // Adds (0xFFFF) or removes (65500) elements of the allocated-points list.
    int32_t (*odp_list_update)(int32_t operation, int32_t pnum, const DB_ARGS& args);

    // Mmi/: whether the screen (group, number) is the one shown; raises the refresh request to
    // at least `level`; the text of a list entry in the MMI's language (null or "" for none);
    // whether a list entry is the phrase of that name.
    bool (*mmi_screen_shown)(int32_t group, int32_t number);
    void (*mmi_refresh)(int32_t level);
    const char* (*list_text)(int32_t list, int32_t value);
    bool (*list_entry_is)(int32_t list, int32_t value, const char* phrase);
    // Shows phrase `phrase` (an MMI phrase id) on the message line; sets the message line's
    // time-out in seconds; whether the screen of MMI id `id` is the one shown.
    void (*mmi_message_phrase)(int32_t phrase);
    void (*mmi_message_timeout)(int32_t seconds);
    bool (*mmi_screen_id_shown)(int32_t id);

    // control/ (the refrigeration task): clears the alternate compressor pattern of suction group
    // 1-5; makes the first condenser fan of rack 1-5 lead, or the first exhaust fan; loads
    // countdown `which` of a circuit (suction group 1-5, circuit 1-40) with `seconds`, or stops it
    // for a negative value; clears what the task keeps of a circuit taken out of its group.
    void (*refr_clear_alternate_pattern)(int32_t sg);
    void (*refr_lead_cond_fan_first)(int32_t rack);
    void (*refr_lead_exhaust_fan_first)();
    void (*refr_circuit_countdown)(int32_t which, int32_t sg, int32_t ct, int32_t seconds);
    void (*refr_circuit_removed)(int32_t sg, int32_t ct);

    // system/ (the device library): loads the description of device slot 0-9 (1 loaded, 5 not
    // readable or parsed, 6 not a description); empties a slot; resets its user copy; reads a
    // user file over it (1 done); a slot's working default of row 0-299; how many evaporator
    // status MLC codes its description gives.
    int32_t (*dev_load_device_file)(int32_t slot);
    void (*dev_slot_clear)(int32_t slot);
    void (*dev_slot_copy_base)(int32_t slot);
    int32_t (*dev_read_udf)(int32_t slot, const char* name);
    int32_t (*dev_parm_default)(int32_t slot, int32_t row);
    int32_t (*dev_mlc_code_count)(int32_t slot);
    // Mmi/: shows a phrase that takes one number on the message line.
    void (*mmi_message_phrase_int)(int32_t phrase, int32_t number);

    // alarm/: records a trip of slot 0-499 in a ring of trip times and gives how many lie within
    // the slot's delay window; runs the alarm check of a definition with a value.
    int32_t (*alarm_repeat_count)(int32_t slot, int32_t count, uint8_t* position, int32_t* ring, int32_t ring_len);
    int32_t (*alarm_check)(ALARM_DEF_NUM def, int32_t i1, int32_t i2, int32_t i3, double value);

    // Mmi/: shows a message box of `kind` with the text (the HVAC target warning); any key
    // closes it.
    void (*mmi_message_box)(int32_t kind, const char* text);

    // system/ (node parameter messages): writes one 32-bit parameter `index` to the RTC field node
    // `node` at once; 1 when sent, 0 when no buffer was free.
    int32_t (*rtc_parm_send_long)(int32_t node, int32_t index, int32_t value);
    // control/ (the lighting task): stops the relay countdowns of lighting zone 1-30.
    void (*stop_lite_zone_timers)(int32_t zone);
};
extern CHG_SERVICES chg_services;

// The calls the actions make through the record: each does nothing (gives 0, false or "") when
// its entry is empty.
void Chg_alarm_reset_group(int32_t group);
void Chg_alarm_entry_local_clear(int32_t entry);
void Chg_alarm_post_event(ALARM_DEF_NUM def, int32_t i1, int32_t i2, int32_t i3, int32_t state);
bool Chg_alarm_def_parms(ALARM_DEF_NUM def, int32_t* slot_pnum, int32_t* status_pnum);
int32_t Chg_hist_autoconfig(int32_t rate, int32_t stamp);
int32_t Chg_hist_clear(int32_t full);
int32_t Chg_hist_ldp_create(int32_t pnum, int32_t kind, int32_t rate, int32_t idx1, int32_t idx2,
                            int32_t idx3, int32_t stamp, int32_t ldp);
void Chg_hist_delete_point(int32_t ldp);
int32_t Chg_odp_list_update_args(int32_t operation, int32_t pnum, const DB_ARGS& args);
template <class... A>
inline int32_t Chg_odp_list_update(int32_t operation, int32_t pnum, A&&... idx)
{
    return Chg_odp_list_update_args(operation, pnum, Db_args(static_cast<A&&>(idx)...));
}
bool Chg_mmi_screen_shown(int32_t group, int32_t number);
void Chg_mmi_refresh(int32_t level);
const char* Chg_list_text(int32_t list, int32_t value);
bool Chg_list_entry_is(int32_t list, int32_t value, const char* phrase);
void Chg_mmi_message_phrase(int32_t phrase);
void Chg_mmi_message_timeout(int32_t seconds);
bool Chg_mmi_screen_id_shown(int32_t id);
void Chg_refr_clear_alternate_pattern(int32_t sg);
void Chg_refr_lead_cond_fan_first(int32_t rack);
void Chg_refr_lead_exhaust_fan_first();
void Chg_refr_circuit_countdown(int32_t which, int32_t sg, int32_t ct, int32_t seconds);
void Chg_refr_circuit_removed(int32_t sg, int32_t ct);
int32_t Chg_dev_load_device_file(int32_t slot);   // 2 (a bad slot) when nothing is installed
void Chg_dev_slot_clear(int32_t slot);
void Chg_dev_slot_copy_base(int32_t slot);
int32_t Chg_dev_read_udf(int32_t slot, const char* name);   // 3 when nothing is installed
int32_t Chg_dev_parm_default(int32_t slot, int32_t row);
int32_t Chg_dev_mlc_code_count(int32_t slot);
void Chg_mmi_message_phrase_int(int32_t phrase, int32_t number);
int32_t Chg_alarm_repeat_count(int32_t slot, int32_t count, uint8_t* position, int32_t* ring, int32_t ring_len);
int32_t Chg_alarm_check(ALARM_DEF_NUM def, int32_t i1, int32_t i2, int32_t i3, double value);
void Chg_mmi_message_box(int32_t kind, const char* text);
int32_t Chg_rtc_parm_send_long(int32_t node, int32_t index, int32_t value);
void Chg_stop_lite_zone_timers(int32_t zone);
