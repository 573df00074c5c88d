/*
 * Carries out the puts of clock, language, format, theme and maintenance-date fields, taking the
 * typed value from field_value and the field from global_v_fld. A clock change goes to the clock
 * task as a message; when the time is ambiguous, a question box comes first and its key callback
 * finishes the job, with pending_system_time carrying the time across. Language rows split by slot
 * and parameter into the offered list, the display language and per-language storage. Display
 * formats are copied to the settings file once put.
 */
#include "screens/system/sysset.h"

#include <cstring>

#include "Mmi/audit.h"
#include "Mmi/fieldval.h"
#include "Mmi/keydisp.h"
#include "Mmi/lcd/lcd.h"
#include "Mmi/mmiid.h"
#include "Mmi/mmisvc.h"
#include "Mmi/msgbox.h"
#include "Mmi/msgline.h"
#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "db/dbget.h"
#include "db/dbmem.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "host/host_ini.h"
#include "kernel/datetime.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "kernel/lang.h"
#include "kernel/msgbuf.h"
#include "kernel/router.h"
#include "kernel/text.h"
#include "kernel/tzone.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/common/members.h"
#include "screens/common/worklists.h"
#include "system/rtim.h"

namespace {

constexpr int32_t KEY_BEFORE_FALL_BACK = '1';
constexpr int32_t KEY_AFTER_FALL_BACK = '2';
constexpr int32_t KEY_CANCEL_TIME = '3';
constexpr int32_t BUFFER_RETRY_TICKS = 5;          // 500 ms
constexpr uint8_t TIME_SET_COMMAND = 2;
constexpr int32_t LANGUAGE_MESSAGE_SECONDS = 3;
constexpr uint8_t LANG_OFFERED = 1;
constexpr const char AUDIT_TIME_BLANKS[] = "            ";   // twelve blanks
constexpr MMI_ID SCREEN_COND_HOURS = SCN_01_0312;        // "Air Cooled Cond - M.hrs"
constexpr MMI_ID SCREEN_COND_SERVICE = SCN_01_1308;      // "COND_SRV3_SCRN"
constexpr const char INI_KEY_LANGUAGE[] = "Language";

bool Is_language(int32_t l) { return l >= 0 && l < LANG_COUNT; }

// Language names are looked up by adding the language number to FPH_English, so the phrase ids
// must run in the same order as the language numbers.
const char* Lang_name(int32_t l) { return Is_language(l) ? Phrase_text(static_cast<MMI_ID>(FPH_English + l)) : ""; }

void Offered_flags(uint8_t flags[LANG_COUNT])
{
    for (int32_t l = 0; l < LANG_COUNT; ++l)
        flags[l] = static_cast<uint8_t>(Db_getval(syst_lang_enabl, l + 1));
}


// Languages count from 0 but the parameter's index from 1, so language 2 is read at index 3.
// English passes whatever its flag holds.
bool Is_offered(int32_t l) { return l == LANG_ENGLISH || Db_getval(syst_lang_enabl, l + 1) != 0; }

void Show_for_a_while(const char* text)
{
    Show_message_line(text);
    Set_message_timeout(LANGUAGE_MESSAGE_SECONDS);
}

// A slot of the offered-language list gets the language `now` in place of `old` (LANG_NONE:
// empty).
bool Replace_offered_language(int32_t old, int32_t now)
{
    // The slot's own language (or an empty slot left empty) changes nothing: taken as it is.
    if (now == old)
        return true;
    // Refusing here, before anything is written, keeps the old language offered when the new one
    // is unknown or already in another slot.
    if (now != LANG_NONE && (!Is_language(now) || Is_offered(now)))
        return false;
    char line[FORMAT_TEXT_MAX] = "";
    bool withdrawn = false;
    if (Is_language(old)) {
        // The old language must go first: if its put fails, the message says it is in use and the
        // new one is never enabled.
        if (Db_putval(0, syst_lang_enabl, old + 1) != DB_AOK) {
            Format_text(line, sizeof line, "%s: %s %s", Phrase_text(FPH_Denied), Lang_name(old), Phrase_text(FPH_in_use));
            Show_for_a_while(line);
            return false;
        }
        withdrawn = true;
        Format_text(line, sizeof line, "%s: %s", Phrase_text(FPH_Disabled), Lang_name(old));
    }
    if (Is_language(now) && Db_putval(1, syst_lang_enabl, now + 1) == DB_AOK) {
        if (withdrawn)
            Format_text(line, sizeof line, "%s %s %s", Lang_name(old), Phrase_text(FPH_replaced_by), Lang_name(now));
        else
            Format_text(line, sizeof line, "%s: %s", Phrase_text(FPH_Enabled), Lang_name(now));
    }
    if (line[0])
        Show_for_a_while(line);
    return true;
}

bool Choose_display_language(int32_t l)
{
    if (!Is_language(l))
        return false;
    sram.language = static_cast<uint8_t>(l);
    mmi_lang = static_cast<uint8_t>(l);
    // The service hooks may be unset, hence the test before each call; the language itself is
    // stored either way.
    if (mmi_services.dev_load_node_devices)
        mmi_services.dev_load_node_devices();
    char line[FORMAT_TEXT_MAX];
    Format_text(line, sizeof line, "%s: %s", Phrase_text(FPH_Display), Lang_name(l));
    Show_for_a_while(line);
    mmi_ini_language = l;
    Ini_write_int(INI_SECTION_SHELL, INI_KEY_LANGUAGE, l);
    if (mmi_services.retext_menus_for_language)
        mmi_services.retext_menus_for_language();
    if (mmi_services.varnex_send_data)
        mmi_services.varnex_send_data(VARNEX_DATA_LANGUAGE, l);
    return true;
}

// A display format: the put first, then the settings file gets what the parameter holds, so a
// refused value never reaches the file (the host writes the file's value into the parameter at
// the next start).
void Put_format(const char* key)
{
    Put_mmi_fld();
    if (!global_v_fld || global_v_fld->pnum == 0)
        return;
    Ini_write_int(INI_SECTION_SHELL, key, Db_getval(global_v_fld->pnum));
}

}  // namespace

void Set_system_time()
{
    // Kept in a global because the answer to the question arrives in a later call of
    // Send_time_set_msg, which has only the key to go by.
    pending_system_time = field_value.mmi_fld_value.i;
    DATE_TIME dt{};
    Seconds_to_time(&dt, static_cast<uint32_t>(pending_system_time));
    dt.second = 0;
    if (Is_dst_switch_time(&dt)) {
        Messagebox_show(MSGBOX_UNTIL_CLOSED, Send_time_set_msg, Phrase_text(MPH_TIME_falls_within_the_ETC), "");
        return;
    }
    Send_time_set_msg(KEY_BEFORE_FALL_BACK);
}

int32_t Send_time_set_msg(int32_t key)
{
    if (key != KEY_BEFORE_FALL_BACK && key != KEY_AFTER_FALL_BACK && key != KEY_CANCEL_TIME)
        return 0;
    DATE_TIME dt{};
    Seconds_to_time(&dt, static_cast<uint32_t>(pending_system_time));
    // The time is set to the whole minute: 14:05:37 is sent as 14:05:00.
    dt.second = 0;
    if (key == KEY_CANCEL_TIME) {
        audit_mode = AUDIT_NONE;
    } else {
        // The repeated hour after the fall-back is marked inside the hour byte by adding
        // RTIM_HOUR_NO_DST, so the message needs no extra field.
        if (key == KEY_AFTER_FALL_BACK)
            dt.hour = static_cast<uint8_t>(dt.hour + RTIM_HOUR_NO_DST);
        uint8_t data[TIME_SET_DATA_BYTES] = {};
        static_assert(sizeof(DATE_TIME) <= TIME_SET_DATA_BYTES);
        std::memcpy(data, &dt, sizeof dt);
        MSG_BUF* m = nullptr;
        // Waits as long as no buffer can be had, so the time set is delayed rather than dropped;
        // the calling task goes no further meanwhile.
        while (!Get_buffer(POOL_TASK, &m))
            Task_delay(0, 0, BUFFER_RETRY_TICKS);
        Fill_data_msg(m, static_cast<uint16_t>(this_81_addr << 8 | RTIM_ID), data, TIME_SET_DATA_BYTES,
                      static_cast<uint16_t>(this_unit_addr << 8 | MMIT_ID), RTIM_SET_TIME, 0, 0, TIME_SET_COMMAND, 0);
        Send_task_msg(m);
        audit_mode = AUDIT_PREPARED;
        Audit_set_value_text(FPH_Str, AUDIT_TIME_BLANKS);
    }
    pending_system_time = 0;
    messagebox_key_cb = nullptr;
    erase_messagebox = 1;
    return 0;
}

int32_t Offered_language(int32_t o)
{
    uint8_t flags[LANG_COUNT];
    Offered_flags(flags);
    return Nth_lang_by_flag(o - 1, flags, LANG_OFFERED, LANG_ENGLISH);
}

bool Language_offered(int32_t l) { return Is_language(l) && Is_offered(l); }

const char* Language_name(int32_t l) { return Lang_name(l); }

int32_t Language_row_put(int32_t slot, int32_t pnum, DIMS_VECTOR* sel, int32_t value)
{
    // A slot row works on the language now in that slot; in row 0 the value itself names the
    // language.
    const int32_t lang = slot != 0 ? Offered_language(slot) : value;
    if (pnum != 0) {
        if (!Is_language(lang))
            return LANGUAGE_ROW_REFUSED;
        return sel ? Db_putval(value, pnum, DB_IDX_VECTOR_NTH, sel, lang + 1) : Db_putval(value, pnum, lang + 1);
    }
    if (slot != 0)
        return Replace_offered_language(lang, value) ? 0 : LANGUAGE_ROW_REFUSED;
    return Choose_display_language(value) ? 0 : LANGUAGE_ROW_REFUSED;
}

void Put_language()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (f)
        Language_row_put(f->ordinal, f->pnum, &cur_dim, field_value.mmi_fld_value.i);
    // The redraw follows a refused put as well, so the field goes back to what is stored instead
    // of keeping the typed value.
    refresh_mode = REFRESH_REDRAW;
    reget_audit_val = 0;
}

void Set_all_to_sram_language()
{
    if (global_v_fld && global_v_fld->pnum != 0)
        Db_putval(static_cast<int32_t>(mmi_lang), global_v_fld->pnum, DB_IDX_ALL);
    refresh_mode = REFRESH_REDRAW;
}

void Put_pressure_format() { Put_format("PresFormat"); }
void Put_temperature_format() { Put_format("TempFormat"); }
void Put_date_format() { Put_format("DateFormat"); }
void Put_time_format() { Put_format("TimeFormat"); }

void Set_color_theme()
{
    Db_putval(field_value.mmi_fld_value.i, syst_use_alt_colors);
    // Reads the parameter back rather than using the typed value, so a refused put leaves the
    // theme matching what is stored.
    Lcd_set_color_theme(Db_getval(syst_use_alt_colors));
    refresh_mode = REFRESH_ENTER;
}

void Put_last_cleared_date()
{
    SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    // Has to come before Relative_args(f) below, which takes the field with its b already
    // switched.
    if (current_screen_moi == SCREEN_COND_HOURS && Screen_on_stack(SCREEN_COND_SERVICE))
        f->bnum = rffn_fan_outp;
    Field_value_reset(FV_INT);
    // Packs the date as month, day and two-digit year: 7 March 2024 gives 30000 + 700 + 24 =
    // 30724.
    field_value.mmi_fld_value.i = Db_getval(syst_current_month) * 10000 + Db_getval(syst_current_day) * 100 +
                                  Db_getval(syst_current_year) % 100;
    Put_mmi_fld();
    // The counter of the point the date went to (the field's row of b); a b without an assigned
    // point has no counter, and the put finds none.
    if (f->bnum != 0) {
        const int32_t zero = 0;
        Db_put_core(DB_CALL_PUTVAL, DB_INT, &zero, digi_stat_maint_mins, Relative_args(f));
    }
}
