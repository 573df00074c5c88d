/*
 * Fills the language choices of option rows, counts alarm-log entries by state, turns a digital
 * point's stored values into a state and phrase, and appends to point lists. Both language
 * builders take the same path: they read the enabled flags once, let List_langs_by_flag pick the
 * languages, and write each choice through one helper. Results go into the caller's storage and
 * nothing is kept between calls, so each call reads the database afresh.
 */
#include "web/engine/row_helpers.h"

#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "control/common/outputs.h"
#include "db_gen/plant_sizes.h"
#include "mmi_gen/mmi_ids.h"
#include "alarm/alarmdef.h"
#include "alarm/alarmdefdb.h"
#include "alarm/alarmlog.h"
#include "db/dbget.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"
#include "kernel/lang.h"
#include "kernel/text.h"

#include <cstdio>

namespace {
constexpr uint8_t LANG_ENABLED = 1;
constexpr uint8_t LANG_DISABLED = 0;
// A configuration record that is switched off.
constexpr uint8_t RECORD_OFF = 255;
constexpr int32_t POINT_FIRST = 1;
constexpr int32_t POINT_LAST = DIM_SIZE_BPIDX;
// digi_override_status: overridden by hand, shut down, locked.
constexpr int32_t OVERRIDE_MANUAL = 2;
constexpr int32_t OVERRIDE_SHUTDOWN = 3;
constexpr int32_t OVERRIDE_LOCKED = 1;
// digi_rco_ro_override_status of a relay held by a remote override.
constexpr int32_t REMOTE_OFF = 7;
constexpr int32_t REMOTE_ON = 6;
constexpr int32_t STATE_MANUAL_ON = 1, STATE_MANUAL_OFF = 2, STATE_OFF = 3, STATE_ON = 4;

void Enabled_flags(uint8_t* flags)
{
    // The database element is numbered from 1 and the flags from 0: language 0 is read from
    // element 1.
    for (int32_t l = 0; l < LANG_COUNT; ++l)
        flags[l] = static_cast<uint8_t>(Db_getval(syst_lang_enabl, l + 1));
}

void Lang_choice(OPTION_LIST* list, int32_t k, int32_t lang)
{
    // The value is the language number, not the position k, since the languages picked need not be
    // consecutive.
    list->values[k] = static_cast<int16_t>(lang);
    Str_copy_dbcs(list->texts[k], List_entry_text(LIS_LANGUAGE, lang), OPTION_TEXT_SIZE - 1);
}
}  // namespace

void Build_lang_options(FIELD_CTX* f, OPTION_LIST* list)
{
    int32_t current = mmi_lang;
    // With index1 at 0 the row names no stored language and the display's own, mmi_lang, stands
    // in. Otherwise the stored value, or 0 without a selection, passes through Check_lang_index
    // before use.
    if (f->index1 != 0) {
        const int32_t v = f->selection ? Db_getval(f->pnum, static_cast<int32_t>(f->index1), DB_IDX_VECTOR_NTH,
                                                   f->selection, static_cast<int32_t>(f->index2))
                                       : 0;
        current = Check_lang_index(v);
    }
    uint8_t flags[LANG_COUNT];
    Enabled_flags(flags);
    int32_t langs[LANG_COUNT];
    // Passing current keeps the row's present language among the choices even when it is no longer
    // enabled.
    const int32_t n = List_langs_by_flag(langs, flags, LANG_ENABLED, current);
    for (int32_t k = 0; k < n; ++k)
        Lang_choice(list, k, langs[k]);
    list->count = static_cast<uint16_t>(n);
    list->first = 0;
    list->mapped = 1;
}

void Build_lang_slot_options(FIELD_CTX* f, OPTION_LIST* list)
{
    uint8_t flags[LANG_COUNT];
    Enabled_flags(flags);
    // A slot beyond the enabled languages holds the blank entry.
    int32_t slot_lang = LANG_BLANK_ENTRY;
    // Slots count from 1 and Nth_lang_by_flag from 0, so slot 2 asks for n = 1; index1 0 is no
    // slot and stays blank.
    if (f->index1 != 0) {
        const uint8_t l = Nth_lang_by_flag(f->index1 - 1, flags, LANG_ENABLED, LANG_NONE);
        slot_lang = l == LANG_NONE ? LANG_BLANK_ENTRY : l;
    }
    Lang_choice(list, 0, LANG_BLANK_ENTRY);
    int32_t langs[LANG_COUNT];
    const int32_t n = List_langs_by_flag(langs, flags, LANG_DISABLED, slot_lang);
    for (int32_t k = 0; k < n; ++k)
        Lang_choice(list, k + 1, langs[k]);
    // The blank entry holds place 0 and the languages follow from 1: three languages found give a
    // count of 4.
    list->count = static_cast<uint16_t>(n + 1);
    list->first = 0;
    list->mapped = 1;
}

int32_t Count_alarm_list_entries(int32_t filter)
{
    // A damaged count or cursor walks the ring once at most.
    const int32_t in_use = pv::alog_count() > ALARM_LOG_SIZE ? ALARM_LOG_SIZE : pv::alog_count();
    int32_t e = pv::alog_cursor() % ALARM_LOG_SIZE;
    int32_t count = 0;
    for (int32_t k = 0; k < in_use; ++k) {
        // Steps before reading, so the walk begins at the entry older than the cursor, not at the
        // cursor's own.
        e = Alarm_log_older(e);
        const ALARM_DEF* def = Alarm_def(Alarm_entry_def(e));
        // Both halves must hold to skip an entry: one whose definition has a status parameter
        // counts even when its record is off.
        if ((!def || def->status_parm == 0) && pv::acfg_enable(pv::alog_config_index(e)) == RECORD_OFF)
            continue;
        const bool acknowledged = pv::alog_acknowledge(e) != 0;
        switch (filter) {
        case ALOG_FILTER_CLEARED:
            count += acknowledged && pv::alog_secs_cleared(e) != 0 && pv::alog_secs_man_cleared(e) != 0;
            break;
        case ALOG_FILTER_ACKNOWLEDGED:
            // An acknowledged entry with status 0 and secs_cleared set, but secs_man_cleared still
            // 0, counts here and not as cleared.
            count += acknowledged && (pv::alog_status(e) != 0 || pv::alog_secs_man_cleared(e) == 0);
            break;
        default:
            count += !acknowledged;
            break;
        }
    }
    return count;
}

void Digi_point_state(int32_t* state, char* text, size_t size, uint8_t* editable, int32_t point)
{
    // A point outside the range keeps these zeros and so reads as automatic off, without a
    // database read.
    int32_t value = 0, override_status = 0, remote = 0;
    if (point >= POINT_FIRST && point <= POINT_LAST) {
        value = Db_getval(digi_current_value, DB_IDX_POINT, point);
        override_status = Db_getval(digi_override_status, DB_IDX_POINT, point);
        remote = Db_getval(digi_rco_ro_override_status, DB_IDX_POINT, point);
    }
    const bool on = value != 0;
    MMI_ID phrase = 0;
    int32_t s = 0;
    uint8_t may_change = 1;
    // The remote codes matter only under a manual override, and there they outrank the current
    // value: override 2, remote 7 and value 1 give state 3 with the Remote Off phrase, not
    // editable.
    if (override_status == OVERRIDE_MANUAL) {
        if (remote == REMOTE_OFF) {
            s = STATE_OFF, phrase = FPH_Remote_Off, may_change = 0;
        } else if (remote == REMOTE_ON) {
            s = STATE_ON, phrase = FPH_Remote_On, may_change = 0;
        } else {
            s = on ? STATE_MANUAL_ON : STATE_MANUAL_OFF;
            phrase = on ? FPH_Manual_On : FPH_Manual_Off;
        }
    } else if (on) {
        s = STATE_ON;
        // Shutdown and lock change only the phrase; the state stays STATE_ON.
        phrase = override_status == OVERRIDE_SHUTDOWN ? FPH_On__Shutdown_
                 : override_status == OVERRIDE_LOCKED ? FPH_On__Locked_
                                                      : FPH_Auto_DASH_On;
    } else {
        s = STATE_OFF;
        phrase = override_status == OVERRIDE_SHUTDOWN ? FPH_Off__Shutdown_
                 : override_status == OVERRIDE_LOCKED ? FPH_Off__Locked_
                                                      : FPH_Auto_DASH_Off;
    }
    // A point control shut down or locked takes no override: its row is shown, not edited.
    if (Digi_override_refusal(point) != OVERRIDE_FREE)
        may_change = 0;
    if (state)
        *state = s;
    if (editable)
        *editable = may_change;
    // The size test comes first because size - 1 would wrap round for a size of 0.
    if (text && size > 0)
        Str_copy_dbcs(text, Phrase_text(phrase), static_cast<int32_t>(size - 1));
}

void Append_point_list_entry(POINT_LIST_ENTRY* entries, uint8_t* count, uint32_t kind, uint8_t node, uint8_t board,
                             uint8_t point)
{
    // Stopping at the maximum also keeps the one-byte count from wrapping to 0. The caller gets no
    // sign that an entry was dropped except an unchanged count.
    if (!entries || !count || *count >= POINT_LIST_MAX)
        return;
    POINT_LIST_ENTRY& e = entries[*count];
    e.flag = 0;
    e.kind = kind;
    e.node = node;
    e.board = board;
    e.point = point;
    e.mark = 0;
    ++*count;
}
