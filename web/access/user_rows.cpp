/*
 * Builds the rows of two access screens, one for authorization levels and one for web users, from
 * the stored system parameters. Both builders first ask Web_user_access_bits whether the current
 * MMI user may see them and return no rows otherwise, so passwords are read only after that test.
 * They then add a row for the count, followed by a block of rows per level or user, with the loop
 * bounded by the table size. The callbacks for removing a user and for listing levels come from a
 * shared structure that other code installs, and a reset clears it.
 */
#include "web/access/user_rows.h"

#include "Mmi/mmiid.h"
#include "host/host_reset.h"
#include "Mmi/phrases.h"
#include "db/changes/chg_uconn.h"
#include "db/dbget.h"
#include "db_gen/parm_table.h"
#include "http/xmlkey.h"
#include "kernel/lang.h"
#include "mmi_gen/mmi_ids.h"
#include "web/engine/item_callbacks.h"

#include <cstdio>

WEB_USER_ROW_CALLBACKS web_user_row_callbacks{};

// The builders read the structure each time they run, so callbacks must be installed before a
// screen is built for its rows to get them.
void Web_set_user_row_callbacks(const WEB_USER_ROW_CALLBACKS& callbacks) { web_user_row_callbacks = callbacks; }

namespace {
// Rows of the level table and of the user table.
constexpr int32_t LEVELS_MAX = 7;
constexpr int32_t LEVELS_MIN = 3;
constexpr int32_t USERS_MAX = 20;
constexpr int32_t USERS_MIN = 1;
// Both screens stop taking another level or user once this many rows are written.
constexpr int32_t ROW_STOP = 397;
constexpr uint32_t ACCESS_ROW = 2;
constexpr int32_t BITS_ALL_MAX = -1;   // every bit of the 32-bit mask may be set
constexpr int32_t LEVEL_CHOICE_MAX = 255;
constexpr int32_t LANG_CHOICE_MAX = 255;
// Db_gets is not told the size of its buffer, so these sizes must cover the longest stored name
// and password with the terminator.
constexpr size_t NAME_SIZE = 31;
constexpr size_t PASS_SIZE = 11;
constexpr size_t LABEL_SIZE = LABEL_TEXT_SIZE;
constexpr size_t NUMBER_SIZE = 12;
constexpr uint16_t INDEX_NONE = 0;

// The text is emptied first, so a level outside 1 to 7 gives an empty name and not the previous
// contents of the buffer. The caller's buffer needs NAME_SIZE characters.
void Level_name(char* out, int32_t level)
{
    out[0] = '\0';
    if (level >= 1 && level <= LEVELS_MAX)
        Db_gets(out, syst_auth_kr_level_name, level);
}

int32_t Bounded(int32_t v, int32_t low, int32_t high) { return v < low ? low : v > high ? high : v; }
}  // namespace

uint32_t Web_user_access_bits()
{
    if (in_xml_request)
        return 0;
    const int32_t entry = Db_getval(syst_auth_level, this_uconn) + 1;
    // Both limits matter. With a count of 3, a stored level of 3 becomes entry 4, which lies
    // within the table but past the levels in use, and so grants nothing.
    if (entry < 1 || entry > LEVELS_MAX || entry > Db_getval(syst_auth_kr_level_count))
        return 0;
    return static_cast<uint32_t>(Db_getval(syst_auth_kr_level_bits, entry));
}

int32_t Dyn_auth_level_list(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t, int32_t)
{
    if (!(Web_user_access_bits() & WEB_ACCESS_USERS))
        return 0;
    const int32_t c = Db_getval(syst_auth_kr_level_count);
    char number[NUMBER_SIZE];
    std::snprintf(number, sizeof number, "%d", static_cast<int>(c));
    int32_t n = 0;
    Add_display_row(rows, n++, tab, Phrase_text(FPH_Number_of_authorization_types), number, "", Put_field_value,
                    nullptr, 0, 0, DKIND_INTEGER, syst_auth_kr_level_count, INDEX_NONE, INDEX_NONE, 1, 1, c, 0.0,
                    LEVELS_MIN, LEVELS_MAX, 0, selection, 0, ACCESS_ROW);
    // A stored count above the table shows the table's levels only.
    const int32_t shown = Bounded(c, 0, LEVELS_MAX);
    // Each level adds two rows, its name and its settings, so a full table gives 1 + 7 * 2 = 15
    // rows.
    for (int32_t j = 1; j <= shown && n < ROW_STOP; ++j) {
        const bool first = j == 1;
        const auto level = static_cast<uint16_t>(j);
        char label[LABEL_SIZE], name[NAME_SIZE];
        std::snprintf(label, sizeof label, "%s %d", Phrase_text(FPH_Level), static_cast<int>(j));
        Level_name(name, j);
        // The first level's name row gets no put callback, while the other levels' names can be
        // edited.
        Add_display_row(rows, n++, tab, label, name, "", first ? nullptr : Put_field_value_plain, nullptr, 0, 0,
                        DKIND_TEXT, syst_auth_kr_level_name, level, INDEX_NONE, 1, 0, 0, 0.0, 0, 0, 0, selection, 0,
                        ACCESS_ROW);
        // The first level ("All") keeps every right: its bits are shown but not changed.
        const int32_t bits = Db_getval(syst_auth_kr_level_bits, j);
        Add_display_row(rows, n++, tab, Phrase_text(FPH_Settings), Phrase_text(first ? FPH_All : FPH_Change), "",
                        first ? Noop_field_cb : Put_field_value_plain, nullptr, 0, 0, DKIND_INTEGER,
                        syst_auth_kr_level_bits, level, INDEX_NONE, first ? 0 : 1, 0, bits, 0.0, 0, BITS_ALL_MAX, 1,
                        selection, 0, ACCESS_ROW);
    }
    return n;
}

int32_t Dyn_web_user_list(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t, int32_t)
{
    if (!(Web_user_access_bits() & WEB_ACCESS_USERS))
        return 0;
    const int32_t count = Db_getval(syst_auth_kr_count);
    char number[NUMBER_SIZE];
    std::snprintf(number, sizeof number, "%d", static_cast<int>(count));
    int32_t n = 0;
    Add_display_row(rows, n++, tab, Phrase_text(FPH_Number_of_users), number, "", Put_field_value, nullptr, 0, 0,
                    DKIND_INTEGER, syst_auth_kr_count, INDEX_NONE, INDEX_NONE, 1, 1, count, 0.0, USERS_MIN, USERS_MAX,
                    0, selection, 0, ACCESS_ROW);
    const int32_t shown = Bounded(count, 0, USERS_MAX);
    // The first user takes four rows and each other user five, so a full table gives 1 + 4 + 19 *
    // 5 = 100 rows.
    for (int32_t u = 1; u <= shown && n < ROW_STOP; ++u) {
        const bool first = u == 1;
        const auto user = static_cast<uint16_t>(u);
        char label[LABEL_SIZE], text[NAME_SIZE];
        std::snprintf(label, sizeof label, "%s %d", Phrase_text(FPH_User), static_cast<int>(u));
        Db_gets(text, syst_auth_kr_name, u);
        Add_display_row(rows, n++, tab, label, text, "", Put_field_value_plain, nullptr, 0, 0, DKIND_TEXT,
                        syst_auth_kr_name, user, INDEX_NONE, 1, 0, 0, 0.0, 0, 0, 0, selection, 0, ACCESS_ROW);
        char pass[PASS_SIZE];
        Db_gets(pass, syst_auth_kr_pass, u);
        Add_display_row(rows, n++, tab, Phrase_text(FPH_Password), pass, "", Put_field_value_plain, nullptr, 0, 0,
                        DKIND_TEXT, syst_auth_kr_pass, user, INDEX_NONE, 1, 0, 0, 0.0, 0, 0, 1, selection, 0,
                        ACCESS_ROW);
        // The level is 0-based: level L is named by entry L + 1 of the level table.  The first
        // user keeps its level.
        const int32_t level = Db_getval(syst_auth_kr_level, u);
        Level_name(text, level + 1);
        // Here the user goes in the second index and the first stays at none, the reverse of the
        // name, password and language rows. The choices come from the installed level_options
        // callback and not from a fixed list.
        Add_display_row(rows, n++, tab, Phrase_text(FPH_Level), text, "", first ? Noop_field_cb : Put_field_value,
                        web_user_row_callbacks.level_options, 0, 0, DKIND_LIST_CB, syst_auth_kr_level, INDEX_NONE, user, first ? 0 : 1, 0, level,
                        0.0, 0, LEVEL_CHOICE_MAX, 1, selection, 0, ACCESS_ROW);
        // The checked index is used for both the shown text and the row's current value, so the
        // two agree even when the stored index was changed by the check.
        const uint8_t lang = Check_lang_index(Db_getval(syst_auth_kr_lang, u));
        Add_display_row(rows, n++, tab, Phrase_text(FPH_Browser_language), List_entry_text(LIS_LANGUAGE, lang), "",
                        Put_field_value_plain, nullptr, LIS_LANGUAGE, 0, DKIND_LIST, syst_auth_kr_lang, user,
                        INDEX_NONE, 1, 0, lang, 0.0, 0, LANG_CHOICE_MAX, 1, selection, 0, ACCESS_ROW);
        // The first user gets no remove row, in keeping with the minimum of one user in the count
        // row. The row stands for a command, so it carries parameter number 0 and passes the user
        // only as an index.
        if (!first)
            Add_display_row(rows, n++, tab, Phrase_text(FPH_Press_to_remove_user), " ", "",
                            web_user_row_callbacks.user_delete, nullptr, 0, 0, DKIND_TEXT, 0, INDEX_NONE, user, 0, 1,
                            0, 0.0, 0, 0, 1, selection, 0, ACCESS_MSG_TITLE | ACCESS_ROW);
    }
    return n;
}

namespace {
// No puts on these rows until the install table runs again.
void Web_user_row_callbacks_reset() { web_user_row_callbacks = WEB_USER_ROW_CALLBACKS{}; }
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "web/access/user_rows", Web_user_row_callbacks_reset};
}  // namespace
