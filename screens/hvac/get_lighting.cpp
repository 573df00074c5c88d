/*
 * Builds the rows and fields of the lighting zone, holiday and language screens. Row members turn
 * the row and page into an entry number, read that entry and compose a line of fixed-width
 * columns. A zone's stored status is shown only once Lite_zone_status_known accepts it; until then
 * a mark stands in its place. The three "seen" flags remember earlier answers, so that the zone
 * status page asks for an extra redraw only when one of them changes.
 */
#include "screens/hvac/get_lighting.h"

#include <cstring>

#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "db/dbget.h"
#include "db/dbinfo.h"
#include "db/dbpoint.h"
#include "db_gen/parm_table.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "control/lite/lite_task.h"
#include "host/host_reset.h"
#include "kernel/kvars.h"
#include "kernel/lang.h"
#include "kernel/text.h"
#include "mmi_gen/mmi_ids.h"
#include "screens_gen/cond_members.h"
#include "screens/common/getcommon.h"

// These flags hold the last answer as 0 or 1 and are cleared together by Get_lighting_reset.
uint8_t lite_dimmer_nsb_seen = 0;
uint8_t lite_delay_seen = 0;
uint8_t lite_timed_ovrd_seen = 0;

namespace {

constexpr int32_t HOLIDAYS = DIM_SIZE_HD, LANGUAGES = 8, OVERRIDES = 16;
constexpr int32_t NAME_COLUMNS = 13, LINE_COLUMNS = 35, LABEL_COLUMNS = 19;
constexpr int32_t ZONE_MANAGER_OVERRIDE = 7, ZONE_TIMED_ON = 9;
constexpr int32_t ROW_ZONE = 255, ROW_RELAY = 1, ROW_DIMMER = 3, ROW_LP_CIRCUIT = 7, ROW_CH_CIRCUIT = 14;
constexpr int32_t OVERRIDE_MANUAL = 2;
constexpr uint8_t EXTRA_REFRESH_LEVEL = 5;
constexpr int32_t SCHEDULES_PER_PAGE = 2, ZONES_PER_PAGE = 10;
constexpr int32_t LANG_FLAG_ENABLED = 1;
constexpr int32_t DATE_INDEX_COND_SERVICE = 1972;
constexpr MMI_ID SCREEN_COND_HOURS = SCN_01_0312;     // "Air Cooled Cond - M.hrs"
constexpr MMI_ID SCREEN_COND_SERVICE = SCN_01_1308;

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// Pads a text with blanks to width bytes (it holds at least width + 1 bytes).
void Pad(char* text, int32_t width)
{
    // A text already as long as the width is left whole; cutting is done by Column beforehand.
    int32_t n = static_cast<int32_t>(std::strlen(text));
    while (n < width)
        text[n++] = ' ';
    text[n] = '\0';
}

// A text cut at a whole character to width bytes and padded to width.
const char* Column_padded(char* buf, size_t size, const char* text, int32_t width)
{
    // Column can stop short of the width rather than split a character, so the padding is what
    // keeps the next column in line.
    Column(buf, size, text, width);
    Pad(buf, width);
    return buf;
}

// Hours, minutes and seconds of a time left (none below 0) after a word: "%s %02d:%02d:%02d".
void Word_hms(char* out, size_t size, const char* format, const char* word, int64_t seconds)
{
    if (seconds < 0)
        seconds = 0;
    // 3725 seconds give 01:02:05. The format must take one word and three integers, in that order.
    Format_text(out, size, format, word, static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                static_cast<int>(seconds % 60));
}

int64_t Timed_on_left(int32_t z)
{
    // Subtracted in 64 bits; the result is negative once the stop time has passed, and Word_hms
    // raises that to 0.
    return static_cast<int64_t>(Db_getval(lite_timed_on_stop, z)) - pv::syst_current_tot_sec();
}

const char* Zone_status_text(int32_t status) { return List_entry_text(LIS_LIGHTING_ZONE_STATUS, status); }

// A zone's status before the lighting task has worked it out (the stored value is then a default
// or an old one, not the zone's state), and the list value that stands for it: no entry of the
// status list, so a list field shows the text.
constexpr const char* STATUS_NOT_WORKED_OUT = "----";
constexpr int32_t STATUS_VALUE_NOT_WORKED_OUT = 255;

// The status text of zone z: its list text, or the mark of a status not worked out yet.
const char* Zone_status_shown(int32_t z)
{
    return Lite_zone_status_known(z) ? Zone_status_text(Db_getval(lite_zone_status, z)) : STATUS_NOT_WORKED_OUT;
}

// The state column of a zone row of the lighting list.
void Zone_state(char* out, size_t size, int32_t z)
{
    const int32_t status = Db_getval(lite_zone_status, z);
    if (!Lite_zone_status_known(z)) {
        Format_text(out, size, "%s", STATUS_NOT_WORKED_OUT);
    } else if (status == ZONE_MANAGER_OVERRIDE) {
        // The plain label is written first and stays if no override selects this zone.
        Format_text(out, size, "%s", Phrase_text(FPH_Manager_s_Override));
        // The first override that selects the zone supplies the remaining time and ends the
        // search, so when several do, the lowest number is shown.
        for (int32_t u = 1; u <= OVERRIDES; ++u)
            if (Db_getval(movr_zones_selected, u, z)) {
                char word[16];
                Word_hms(out, size, "%s %02d:%02d:%02d", Column(word, sizeof word, Phrase_text(FPH_Mgr_Override), 12),
                         Db_getval(movr_timer_remaining, u));
                break;
            }
    } else if (status == ZONE_TIMED_ON) {
        char word[16];
        Word_hms(out, size, "%-9s %02d:%02d:%02d", Column(word, sizeof word, Phrase_text(FPH_Timed_On), 9), Timed_on_left(z));
    } else {
        Format_text(out, size, "%s", Zone_status_text(status));
    }
}

// The state of a relay output of a zone as the lighting list shows it.
const char* Relay_state(int32_t point, int32_t online)
{
    // The order of the tests matters: a relay without a point reads as not configured even when
    // its row is offline, and an offline one shows no on or off state.
    if (point == 0)
        return Phrase_text(FPH_Not_configured);
    if (!online)
        return Phrase_text(FPH_Offline);
    const bool on = Db_getval(digi_current_value, point) != 0;
    if (Db_getval(digi_override_status, point) == OVERRIDE_MANUAL) {
        BDPT_REC rec{};
        // The point's record is needed to find which parameter holds its remote override.
        Bdpt_lookup(&rec, BDPT_KIND_RO, point);
        bool eci = false;
        // A non-zero value marks the manual override as a remote one. When the lookup sets eci,
        // the text is the plain remote label without on or off.
        if (Db_getval(Relay_override_parm(rec, &eci), point) != 0)
            return eci ? Phrase_text(FPH_Remote) : Phrase_text(on ? FPH_Remote_On : FPH_Remote_Off);
        return Phrase_text(on ? FPH_Manual_On : FPH_Manual_Off);
    }
    return Phrase_text(on ? FPH_On : FPH_Off);
}

void Watch(uint8_t answer, uint8_t* seen, bool* changed)
{
    // Reduced to 0 or 1, so two different non-zero answers do not count as a change. *changed is
    // only ever set here, which lets one flag collect several calls.
    const uint8_t now = answer != 0;
    if (now != *seen) {
        *seen = now;
        *changed = true;
    }
}

const RESET_REGISTRATION reset_entry{RESET_RANK_MEMBERS, "screens/hvac/get_lighting", Get_lighting_reset};

}  // namespace

void Get_lighting_zone_number()
{
    if (global_v_fld)
        Fv_int(Row_entry_by(ZONES_PER_PAGE), 0);
}

void Get_light_sched_number()
{
    if (global_v_fld)
        Fv_int(Row_entry_by(SCHEDULES_PER_PAGE), 0);
}

void Get_lighting_zone_name_and_status()
{
    if (!global_v_fld)
        return;
    const int32_t z = Row_entry_by(flds_per_page);
    char name[48], column[48], line[96];
    Lite_zone_name(name, sizeof name, z);
    const int32_t status = Db_getval(lite_zone_status, z);
    // The name fills exactly 13 bytes, so the status always starts in the same column.
    Format_text(line, sizeof line, "%s%s", Column_padded(column, sizeof column, name, NAME_COLUMNS), Zone_status_shown(z));
    if (status == ZONE_TIMED_ON && Lite_zone_status_known(z)) {
        const size_t used = std::strlen(line);
        // The time left is added behind the status text, with an empty word and three blanks in
        // front of the digits.
        Word_hms(line + used, sizeof line - used, "%s   %02d:%02d:%02d", "", Timed_on_left(z));
    }
    // The buffer can be used again because the name has already been copied into line. The result
    // is cut or padded to 35 bytes.
    Fv_text_kind(Column_padded(column, sizeof column, line, LINE_COLUMNS));
}

void Get_lighting_zone_list_info()
{
    if (!global_v_fld)
        return;
    const int32_t n = Page_row_entry();
    // A row outside the list's range of 1 to 600 leaves the field as it is.
    if (!In(n, 1, 600))
        return;
    const int32_t type = Db_getval(list_nodetype, n);
    // What the arguments mean depends on the row type: the zone in a1 for zones, relays and
    // dimmers, the relay's number in a2, and for breakers the pair a2 and a3.
    const int32_t a1 = Db_getval(list_arg1, n), a2 = Db_getval(list_arg2, n), a3 = Db_getval(list_arg3, n);
    const int32_t online = Db_getval(list_level, n);
    char label[48], state[48], text[96], word[24];
    switch (type) {
    case ROW_ZONE: {
        char name[48];
        Lite_zone_name(name, sizeof name, a1);
        Zone_state(state, sizeof state, a1);
        Format_text(text, sizeof text, "%-12s------ %s", Column(label, sizeof label, name, 12), state);
        break;
    }
    case ROW_RELAY: {
        Format_text(label, sizeof label, "%17s%d", Column(word, sizeof word, Phrase_text(FPH_Relay), 17), static_cast<int>(a2));
        Pad(label, LABEL_COLUMNS);
        // A relay with no assigned point is passed on as 0, which Relay_state shows as not
        // configured.
        const int32_t point = Db_get_assigned_bdpt(lite_zone_relays, a1, a2) ? Db_getval(lite_zone_relays, a1, a2) : 0;
        Format_text(text, sizeof text, "%s%s", label, Relay_state(point, online));
        break;
    }
    case ROW_DIMMER: {
        Format_text(label, sizeof label, "%18s", Column(word, sizeof word, Phrase_text(FPH_Dimmer), 18));
        Pad(label, LABEL_COLUMNS);
        float level = 0;
        // An answer of 0 means the dimmer has no reading, and this is tested before the online
        // state.
        if (Db_cgetf(&level, anlg_current_value, lite_dimmer, a1) == 0)
            Format_text(state, sizeof state, "%s", Phrase_text(FPH_Not_configured));
        else if (online)
            Format_text(state, sizeof state, "%d%%", Saturate_trunc(level));
        else
            Format_text(state, sizeof state, "%s", Phrase_text(FPH_Offline));
        Format_text(text, sizeof text, "%s%s", label, state);
        break;
    }
    case ROW_LP_CIRCUIT: case ROW_CH_CIRCUIT: {
        const bool lp = type == ROW_LP_CIRCUIT;
        // The second number gets two digits, so a2 = 1 and a3 = 5 read "1-05".
        Format_text(label, sizeof label, "%13s %d-%02d ", Column(word, sizeof word, Phrase_text(FPH_Breaker), 13), static_cast<int>(a2),
                    static_cast<int>(a3));
        Pad(label, LABEL_COLUMNS);
        // Both breaker types share one layout and differ only in the parameters they read.
        const int32_t override = Db_getval(lp ? lite_dererezid_ovr : lite_cutler_ovr, a2, a3);
        // Offline comes first, then an override (1 on, 2 off); the actual state is read only when
        // neither applies.
        const char* s = !online         ? Phrase_text(FPH_Offline)
                        : override == 1 ? Phrase_text(FPH_Manual_On)
                        : override == 2 ? Phrase_text(FPH_Manual_Off)
                        : Db_getval(lp ? lite_dererezid_state_actual : lite_cutler_state_actual, a2, a3) ? Phrase_text(FPH_On)
                                                                                                           : Phrase_text(FPH_Off);
        Format_text(text, sizeof text, "%s%s", label, s);
        break;
    }
    default:
        // A row of an unknown type leaves the field unchanged.
        return;
    }
    Fv_text_kind(text);
}

void Get_lite_zone_dly_str()
{
    if (!global_v_fld)
        return;
    const char* text = "";
    // Statuses 10 to 13 are the delay states with a text; in every other state the field is
    // blanked.
    switch (Db_getval(lite_zone_status, cur_dim[DK_LZ])) {
    case 10: text = Phrase_text(FPH_Pre_delay); break;
    case 11: text = Phrase_text(FPH_Min_off); break;
    case 12: text = Phrase_text(FPH_Post_delay); break;
    case 13: text = Phrase_text(FPH_Min_on); break;
    default: break;
    }
    Fv_text_kind(text);
}

void Get_lite_zone_status()
{
    if (!global_v_fld)
        return;
    Get_mmi_fld();
    // A row of the zone list shows the status of its own zone, the zone's status page that of the
    // selected zone.
    const bool list_row = global_v_fld->ordinal != 0;
    const int32_t z = list_row ? Row_entry_by(flds_per_page) : cur_dim[DK_LZ];
    if (!Lite_zone_status_known(z)) {
        // Must follow Get_mmi_fld, which would otherwise put the stored status back in the field.
        field_value.mmi_fld_value.i = STATUS_VALUE_NOT_WORKED_OUT;
        Fv_text(STATUS_NOT_WORKED_OUT);
    }
    // List rows stop here, so only the status page updates the seen flags and asks for a redraw.
    if (list_row)
        return;
    bool changed = false;
    // All three calls must run on every draw: skipping one after a first change would leave its
    // flag old and cause another redraw next time.
    Watch(Dimmer_out_in_NSB(), &lite_dimmer_nsb_seen, &changed);
    Watch(Lite_zone_in_delay(), &lite_delay_seen, &changed);
    Watch(Lite_zone_in_timed_ovrd(), &lite_timed_ovrd_seen, &changed);
    if (changed)
        extra_refresh = EXTRA_REFRESH_LEVEL;
}

void Get_number_of_holidays()
{
    if (!global_v_fld)
        return;
    // Adds up the configuration entries of all holidays; an entry of 0 adds nothing.
    int32_t sum = 0;
    for (int32_t h = 1; h <= HOLIDAYS; ++h)
        sum += Db_getval(syst_hol_config, h);
    Fv_int(sum, 0);
}

void Get_holiday_number()
{
    if (global_v_fld)
        Fv_int(Row_entry_by(flds_per_page), 0);
}

namespace {
// The o-th enabled language (o from 1), LANG_NONE when there is none.
int32_t Enabled_language(int32_t o)
{
    uint8_t flags[LANGUAGES];
    // Database entries count from 1, the flags from 0.
    for (int32_t l = 0; l < LANGUAGES; ++l)
        flags[l] = static_cast<uint8_t>(Db_getval(syst_lang_enabl, l + 1));
    // Nth_lang_by_flag counts from 0, hence o - 1; an o below 1 has no language.
    return o >= 1 ? Nth_lang_by_flag(o - 1, flags, LANG_FLAG_ENABLED, LANG_NONE) : LANG_NONE;
}
}  // namespace

void Get_language()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    int32_t index;
    // A row with an ordinal shows the enabled language of that rank; ordinal 0 shows the language
    // in use.
    if (f->ordinal != 0) {
        index = Enabled_language(f->ordinal);
    } else {
        // The checked index is also written back, so a bad mmi_lang is corrected for later users
        // too.
        mmi_lang = Check_lang_index(mmi_lang);
        index = mmi_lang;
    }
    if (f->pnum != 0) {
        int32_t v = 0;
        // An index at or above LANGUAGES, as for a row with no language, skips the read and shows
        // 0.
        if (index < LANGUAGES) {
            // A field with a bnum passes its own first index ahead of the language; the language
            // goes in as index + 1.
            const DB_ARGS args = f->bnum ? Db_args(Field_first_index(f), DB_IDX_VECTOR_NTH, cur_dim, index + 1)
                                         : Db_args(DB_IDX_VECTOR_NTH, cur_dim, index + 1);
            Db_get_core(DB_CALL_GETVAL, DB_INT, &v, f->pnum, args);
        }
        field_value.mmi_fld_value.i = v;
        field_value.mmi_fld_max = Db_parm_info(DBI_MAX, f->pnum);
    } else {
        field_value.mmi_fld_value.i = index;
        // Indexes run from 0 to 7.
        field_value.mmi_fld_max = LANGUAGES - 1;
    }
    field_value.mmi_fld_flag = 0;
}

void Get_lang_title_or_err()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    const int32_t index = Enabled_language(f->ordinal);
    // A row without an enabled language has no error entry to read and gets the ordinary title.
    const int32_t error = index < LANGUAGES ? Db_getval(syst_lang_error, index + 1) : 0;
    char text[FV_TEXT_SIZE], word[16];
    // Error 3 shows as the error word, cut to 5 bytes, followed by "=3" in brackets.
    if (error == 0)
        Format_text(text, sizeof text, " %s", Column(word, sizeof word, Phrase_text(FPH_Language), 8));
    else
        Format_text(text, sizeof text, "(%s=%d)", Column(word, sizeof word, Phrase_text(FPH_Error), 5), static_cast<int>(error));
    Fv_text_kind(text);
}

void Get_last_cleared_date()
{
    SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    // The index has to be in place before Get_mmi_fld reads the date through it.
    if (current_screen_moi == SCREEN_COND_HOURS && Screen_on_stack(SCREEN_COND_SERVICE))
        f->bnum = DATE_INDEX_COND_SERVICE;
    Get_mmi_fld();
    const int32_t v = field_value.mmi_fld_value.i;
    // The date is packed into one number, two decimal digits to a part: 12345 splits into 1, 23
    // and 45 and shows as 01/23/45.
    Fv_printf("%2.2d/%2.2d/%2.2d\n", static_cast<int>(v / 10000), static_cast<int>(v / 100 % 100), static_cast<int>(v % 100));
}

void Get_lighting_reset()
{
    lite_dimmer_nsb_seen = 0;
    lite_delay_seen = 0;
    lite_timed_ovrd_seen = 0;
}
