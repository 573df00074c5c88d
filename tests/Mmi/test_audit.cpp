// The audit trail: capture, entry format, feeders, the ring and its readers, and an edit audited
// end to end through key messages.
#include <string>
#include <vector>

#include "Mmi/audit.h"
#include "Mmi/auditlang.h"
#include "Mmi/fieldedit.h"
#include "Mmi/mminames.h"
#include "db/changes/chg_audit.h"
#include "db/changes/chg_uconn.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"

#include "tests/Mmi/audit_screen.h"
#include "tests/Mmi/mmi_engine_test.h"
#include "tests/Mmi/mmi_test.h"

namespace {

constexpr uint8_t RUN_OF_5_WESTERN = 135, RUN_OF_5_ASIAN = 195;
constexpr uint8_t MARKER_GERMAN = 0xA3, MARKER_CHINESE = 0xA4, MARKER_DUTCH_AFTER_ASIAN = 0xE1;

const uint8_t* Block(int32_t index) { return pv::audt_blocks(index - 1); }

// The text stream of the entry whose head is at `head`, as stored.
std::string Stream_of(int32_t head)
{
    std::string s;
    int32_t at = head;
    for (int32_t n = 0; n < AUDIT_BLOCKS; ++n) {
        at = at % AUDIT_BLOCKS + 1;
        for (int32_t k = 0; k < AUDIT_BLOCK_SIZE; ++k) {
            const uint8_t b = Block(at)[k];
            if (b == 0)
                return s;
            s.push_back(static_cast<char>(b));
        }
    }
    return s;
}

std::vector<std::string> Rows_of(int32_t head, uint8_t lang)
{
    char rows[AUDIT_LINES * 2][AUDIT_LINE_SIZE];
    const int32_t n = Audit_entry_rows(head, lang, rows, AUDIT_LINES * 2);
    return std::vector<std::string>(rows, rows + n);
}

void Enable_language(uint8_t lang, bool on = true) { ASSERT_EQ(Db_putval(on ? 1 : 0, audt_lang_enabl, lang + 1), DB_AOK); }

// A prepared entry of the given English rows (and the same rows in every other language taking
// part); rows given as null do not exist.
void Prepared_entry(std::initializer_list<const char*> rows)
{
    Audit_buffer_blank();
    Audit_choose_languages(mmi_lang, false);
    int32_t r = 0;
    for (const char* text : rows) {
        for (uint8_t lang = 0; lang < LANG_COUNT; ++lang) {
            if (!Audit_lang_captured(lang) && !(lang == LANG_ENGLISH))
                continue;
            if (text)
                std::memcpy(audit_text_buf[lang][r], text, std::strlen(text));
        }
        if (!text)
            audit_text_buf[LANG_ENGLISH][r][0] = '\0';
        ++r;
    }
    for (; r < AUDIT_LINES; ++r)
        audit_text_buf[LANG_ENGLISH][r][0] = '\0';
    audit_mode = AUDIT_PREPARED;
    Audit_write();
}

class AuditTest : public MmiTest {
protected:
    void SetUp() override
    {
        MmiTest::SetUp();
        for (uint8_t lang = 1; lang < LANG_COUNT; ++lang)
            Enable_language(lang, false);
    }
    // The audit screen over the working copy, its edited field about to be stored.
    static void Capture_ready(int32_t old_value)
    {
        ASSERT_EQ(Db_putval(old_value, syst_display_idle_timeout), DB_AOK);
        Audit_screen_build();
        edit_mode = EDIT_STORING;
        audit_mode = AUDIT_CHANGE;
    }
    static void Put_value(int32_t value)
    {
        ASSERT_EQ(Db_putval(value, syst_display_idle_timeout), DB_AOK);
        reget_audit_val = 1;
    }
};

}  // namespace

TEST_F(AuditTest, TheFirstEntryGoesToBlockOneAndTheNextBecomesTheEndMark)
{
    Audit_text_entry("", "", "", "", "");
    EXPECT_EQ(Audit_record_number(1), 1);
    EXPECT_TRUE(Audit_is_empty(Block(2)));
    EXPECT_EQ(pv::audt_next_bnum(), 2);
    EXPECT_EQ(pv::audu_final_anum(0), 1);
    EXPECT_EQ(Audit_newest_entry(), 1);
    EXPECT_EQ(Audit_oldest_entry(), 1);
    EXPECT_EQ(Audit_entry_lines(1), 2);
    // After 65535 the numbers start at 1 again, never 0.
    ASSERT_EQ(Db_putval(65535, audu_final_anum, 1), DB_AOK);
    Audit_text_entry("x", "", "", "", "");
    EXPECT_EQ(Audit_record_number(2), 1);
    EXPECT_EQ(Audit_find_number(1), 1);   // the first one still holds 1 and comes first
}

TEST_F(AuditTest, TheRingWrapsAndTheReadersFollowIt)
{
    // 1,499 entries of a head and one text block fill blocks 1-2998; one of a head alone takes
    // 2999; the next entry's head lands on 3000 and its text on block 1.
    for (int32_t i = 0; i < 1499; ++i)
        Audit_text_entry("A", "", "", "", "");
    Audit_text_entry("", "", "", "", "");
    ASSERT_EQ(pv::audt_next_bnum(), 3000);
    EXPECT_EQ(pv::audt_is_wrapped(), 0);
    Audit_text_entry("Z", "", "", "", "");
    EXPECT_EQ(Audit_record_number(3000), 1501);
    EXPECT_EQ(pv::audt_is_wrapped(), 1);
    EXPECT_EQ(pv::audt_next_bnum(), 2);
    EXPECT_TRUE(Audit_is_empty(Block(2)));
    EXPECT_EQ(Rows_of(3000, LANG_ENGLISH), std::vector<std::string>{"Z"});
    // The oldest entry is the first head after the end mark (block 3: entry 1's leftover text
    // block on 1 is gone, its head was overwritten); the newest is on 3000.
    EXPECT_EQ(Audit_oldest_entry(), 3);
    EXPECT_EQ(Audit_newest_entry(), 3000);
    EXPECT_EQ(Audit_next_entry(3000), 0);
    EXPECT_EQ(Audit_prev_entry(3), 0);
    EXPECT_EQ(Audit_find_number(1), 0);   // overwritten
    EXPECT_EQ(Audit_find_number(2), 3);
    EXPECT_EQ(Audit_find_number(1501), 3000);
    // The audit screen's remembered entry, and its fallbacks.
    ASSERT_EQ(Db_putval(5, audt_view_bnum), DB_AOK);
    EXPECT_EQ(Audit_current_entry(), 5);
    ASSERT_EQ(Db_putval(6, audt_view_bnum), DB_AOK);   // a text block
    ASSERT_EQ(Db_putval(1, audt_view_top), DB_AOK);
    EXPECT_EQ(Audit_current_entry(), 3000);
    ASSERT_EQ(Db_putval(0, audt_view_top), DB_AOK);
    EXPECT_EQ(Audit_current_entry(), 3);
    int32_t at = 3000;
    EXPECT_EQ(Audit_next_chunk(&at), Block(1));
    EXPECT_EQ(at, 1);
}

TEST_F(AuditTest, AChangeToTheSameValueIsWrittenOnlyWhenForced)
{
    for (uint8_t mode : {AUDIT_CHANGE, AUDIT_FORCED}) {
        SCOPED_TRACE(mode);
        const int32_t before = pv::audt_next_bnum();
        Capture_ready(12);
        audit_mode = mode;
        Audit_capture_field();
        EXPECT_EQ(edit_mode, EDIT_NONE);
        Put_value(12);
        Audit_write();
        EXPECT_EQ(pv::audt_next_bnum() != before, mode == AUDIT_FORCED);
    }
}

TEST_F(AuditTest, TheCaptureNamesBaseHeaderTableAndFieldRows)
{
    Capture_ready(120);
    Audit_capture_field();
    const auto row = [](int32_t r) { return std::string(audit_text_buf[LANG_ENGLISH][r], AUDIT_COLUMNS); };
    EXPECT_EQ(row(AUDIT_ROW_BASE).substr(4, 6), "Alarms");
    EXPECT_EQ(row(AUDIT_ROW_HEADER1).substr(0, 10), "   History");   // left of the marker blanked
    EXPECT_EQ(row(AUDIT_ROW_HEADER2).substr(0, 11), "   Lighting");
    // The nested tables: the inner one's row in line 4, the outer's in line 3; the closed table
    // on rows 9 and 10 does not count.
    EXPECT_EQ(row(AUDIT_ROW_TABLE_OUTER).substr(0, 11), "  Main Menu");
    EXPECT_EQ(row(AUDIT_ROW_TABLE_INNER).substr(0, 8), "  Closed");
    EXPECT_EQ(row(AUDIT_ROW_FIELD).substr(2, 13), "Timeout after");
    EXPECT_EQ(row(AUDIT_ROW_FIELD).substr(24, 3), "120");
    EXPECT_EQ(audit_text_buf[LANG_ENGLISH][0][AUDIT_COLUMNS], '\0');
    EXPECT_EQ(audit_text_buf[LANG_GERMAN][0][0], '\0') << "German takes no part";
    EXPECT_EQ(getting_audit_text, 0);
    EXPECT_EQ(global_v_fld, &screen_fields[0]);

    // A screen without markers: the header and table rows do not exist.
    Capture_ready(120);
    cur_screen_def.text_count = 1;
    Audit_capture_field();
    for (int32_t r = AUDIT_ROW_HEADER1; r <= AUDIT_ROW_TABLE_INNER; ++r)
        EXPECT_EQ(audit_text_buf[LANG_ENGLISH][r][0], '\0') << r;

    // A "{" in column 39 names the row below it, two below on row 2.
    Capture_ready(120);
    Audit_screen_marker(0, 2, 39, PHRASE_MARK_TABLE);
    Audit_screen_text(1, 4, 5, 10, "History");
    cur_screen_def.text_count = 2;
    Audit_capture_field();
    EXPECT_EQ(std::string(audit_text_buf[LANG_ENGLISH][AUDIT_ROW_TABLE_INNER] + 5, 7), "History");
}

TEST_F(AuditTest, HostileMarkersAndTextsStayInTheirRows)
{
    Capture_ready(120);
    // 30 table markers above the field (24 are kept) and texts running past column 40.
    int32_t t = 0;
    for (int32_t i = 0; i < 30; ++i)
        Audit_screen_marker(t++, static_cast<uint8_t>(3 + i % 8), static_cast<uint8_t>(i), i % 3 ? 2 : 3);
    Audit_screen_text(t++, 2, 35, 30, "Timeout_after");
    Audit_screen_text(t++, AUDIT_SCREEN_FIELD_ROW, 38, 30, "Timeout_after");
    Audit_screen_marker(t++, 22, 39, PHRASE_MARK_TABLE);   // names row 23, below the field
    cur_screen_def.text_count = static_cast<uint8_t>(t);
    Audit_capture_field();
    EXPECT_EQ(std::string(audit_text_buf[LANG_ENGLISH][AUDIT_ROW_BASE] + 35, 5), "Timeo");
    EXPECT_EQ(std::string(audit_text_buf[LANG_ENGLISH][AUDIT_ROW_FIELD] + 38, 2), "Ti");
    for (const auto& block : audit_text_buf)
        for (const auto& row : block)
            EXPECT_EQ(row[AUDIT_COLUMNS], '\0');
}

TEST_F(AuditTest, LanguagesTakingPart)
{
    // The current language and the enabled ones; the language change itself in all eight.
    mmi_lang = LANG_GERMAN;
    Enable_language(LANG_FRENCH);
    Capture_ready(120);
    Audit_capture_field();
    for (uint8_t lang = 0; lang < LANG_COUNT; ++lang)
        EXPECT_EQ(Audit_lang_captured(lang), lang == LANG_ENGLISH || lang == LANG_GERMAN || lang == LANG_FRENCH)
            << int(lang);
    EXPECT_EQ(mmi_lang, LANG_GERMAN);
    EXPECT_EQ(sram.language, LANG_GERMAN);
    Capture_ready(120);
    screen_fields[0].put_id = PUT_LANGUAGE;
    Audit_capture_field();
    for (uint8_t lang = 0; lang < LANG_COUNT; ++lang)
        EXPECT_TRUE(Audit_lang_captured(lang)) << int(lang);

    // English takes part even when the trail's languages leave it out.
    Enable_language(LANG_ENGLISH, false);
    Audit_text_entry("x", "", "", "", "");
    const int32_t head = Audit_newest_entry();
    EXPECT_EQ(Rows_of(head, LANG_ENGLISH), std::vector<std::string>{"x"});
    EXPECT_EQ(Stream_of(head), std::string("x\xA3x\xA6x"));
}

TEST_F(AuditTest, MenuEntriesAndEditsThatDidNotRunAreNotCaptured)
{
    Capture_ready(120);
    screen_fields[0].type = FT_ME;
    audit_text_buf[LANG_ENGLISH][AUDIT_ROW_FIELD][0] = '#';
    Audit_capture_field();
    EXPECT_EQ(audit_mode, AUDIT_NONE);
    EXPECT_EQ(audit_text_buf[LANG_ENGLISH][AUDIT_ROW_FIELD][0], '#') << "nothing was captured";
    // Mode 1 without an edit in progress.
    Capture_ready(120);
    edit_mode = EDIT_NONE;
    Audit_capture_field();
    EXPECT_EQ(audit_mode, AUDIT_NONE);
    // A prepared entry captures whether an edit ran or not.
    Capture_ready(120);
    edit_mode = EDIT_NONE;
    audit_mode = AUDIT_PREPARED;
    Audit_capture_field();
    EXPECT_EQ(audit_mode, AUDIT_PREPARED);
    EXPECT_EQ(std::string(audit_text_buf[LANG_ENGLISH][AUDIT_ROW_FIELD] + 24, 3), "120");
}

TEST_F(AuditTest, ABlottedFieldIsCapturedAsDashesAndWrittenAsStars)
{
    Capture_ready(120);
    screen_fields[0].cond_id = COND_AUDIT_BLOT;
    Audit_capture_field();
    EXPECT_EQ(std::string(audit_text_buf[LANG_ENGLISH][AUDIT_ROW_FIELD] + 24, 3), "---");
    Put_value(120);   // even unchanged, the entry is written
    Audit_write();
    const std::vector<std::string> rows = Rows_of(1, LANG_ENGLISH);
    ASSERT_EQ(rows.size(), 7u);
    // The table rows lose their common indentation of 2.
    EXPECT_EQ(rows[AUDIT_ROW_FIELD].substr(AUDIT_SCREEN_FIELD_COL - 2, 3), "***");
    EXPECT_EQ(rows[AUDIT_ROW_VALUE], "");
}

TEST_F(AuditTest, EntryFormatBlankRunsAndMarkers)
{
    // Table rows keep a run of five blanks as one byte: 135 in a Western language, 195 in an
    // Asian one; heading rows keep single blanks.
    Enable_language(LANG_CHINESE);
    Enable_language(LANG_DUTCH);
    Prepared_entry({"Title    with  gaps", nullptr, nullptr, "Word     12"});
    const std::string s = Stream_of(1);
    const std::string english = std::string("Title with gaps\nWord") + char(RUN_OF_5_WESTERN) + "12";
    const std::string chinese = std::string("Title with gaps\nWord") + char(RUN_OF_5_ASIAN) + "12";
    EXPECT_EQ(s, english + char(MARKER_CHINESE) + chinese + char(MARKER_DUTCH_AFTER_ASIAN) + english);
    // Read back, every part gives its rows with the blanks restored.
    const std::vector<std::string> expected{"Title with gaps", "Word     12"};
    EXPECT_EQ(Rows_of(1, LANG_ENGLISH), expected);
    EXPECT_EQ(Rows_of(1, LANG_CHINESE), expected);
    EXPECT_EQ(Rows_of(1, LANG_DUTCH), expected);
    EXPECT_EQ(Rows_of(1, LANG_GERMAN), expected) << "a language without a part reads English";
    EXPECT_EQ(Audit_entry_lines(1), 4);
    // Heading rows keep single blanks; table rows lose their common indentation (an empty row
    // stays an empty row).
    Enable_language(LANG_CHINESE, false);
    Enable_language(LANG_DUTCH, false);
    Prepared_entry({"a  b", nullptr, nullptr, "    Word", "      x", nullptr, "  "});
    EXPECT_EQ(Stream_of(Audit_newest_entry()), std::string("a b\nWord\n") + char(132) + "x\n");
}

TEST_F(AuditTest, TextAndPhraseEntries)
{
    Audit_text_entry("one", "", "two", "three", nullptr);
    EXPECT_EQ(Rows_of(1, LANG_ENGLISH), (std::vector<std::string>{"one", "two", "three"}));
    // A phrase with exactly one "%s" takes the argument; any other phrase stands as written.
    Audit_phrase_entry(Phrase_id_of_name("Action_effect_colon_PCTS"), "Reset", "by user");
    EXPECT_EQ(Rows_of(Audit_newest_entry(), LANG_ENGLISH), (std::vector<std::string>{"Action effect: Reset", "by user"}));
    const MMI_ID scanning = 3976;   // "Scanning, No. of Nodes: %d"
    Audit_phrase_entry(scanning, "%s%s%s", "");
    EXPECT_EQ(Rows_of(Audit_newest_entry(), LANG_ENGLISH), (std::vector<std::string>{Phrase_text(scanning)}));
    // The start-up's entries, in every language of the trail.
    Enable_language(LANG_GERMAN);
    Audit_phrase_entry(Phrase_id_of_name("Database_Loaded"), "", "");
    const int32_t head = Audit_newest_entry();
    EXPECT_EQ(Rows_of(head, LANG_ENGLISH), std::vector<std::string>{"Database Loaded"});
    EXPECT_EQ(Rows_of(head, LANG_GERMAN), std::vector<std::string>{"Datenbank geladen"});
    EXPECT_NE(Phrase_id_of_name("Database_Restored"), 0);
}

TEST_F(AuditTest, TheHeadNamesTheUserAndTheConnection)
{
    ASSERT_EQ(Db_putval(2, syst_connect_origin, Mmi_uconn()), DB_AOK);
    pv::syst_auth_acct_level(Mmi_uconn() - 1) = 0x0105;
    Audit_text_entry("x", "", "", "", "");
    const uint8_t* h = Block(1);
    EXPECT_EQ(h[AUDIT_HEAD_YEAR], pv::syst_current_year() % 100);
    EXPECT_EQ(h[AUDIT_HEAD_MONTH], pv::syst_current_month());
    EXPECT_EQ(h[AUDIT_HEAD_DAY], pv::syst_current_day());
    EXPECT_EQ(h[AUDIT_HEAD_HOUR], pv::syst_current_time() / 100);
    EXPECT_EQ(h[AUDIT_HEAD_MINUTE], pv::syst_current_time() % 100);
    EXPECT_EQ(h[AUDIT_HEAD_LEVEL], 1);
    EXPECT_EQ(h[AUDIT_HEAD_ACCOUNT], 5);
    EXPECT_EQ(h[AUDIT_HEAD_ORIGIN], 2);
    // A change with its own user names that user, once.
    bVIPchange = 1;
    bVIPauth = 3;
    bVIPacct = 7;
    Audit_text_entry("y", "", "", "", "");
    const int32_t second = Audit_newest_entry();
    EXPECT_EQ(Block(second)[AUDIT_HEAD_LEVEL], 3);
    EXPECT_EQ(Block(second)[AUDIT_HEAD_ACCOUNT], 7);
    EXPECT_EQ(bVIPchange, 0);
}

TEST_F(AuditTest, PagesOfTheAuditScreen)
{
    Audit_text_entry("a", "b", "c", "", "");          // 5 screen rows
    Audit_text_entry("a", "b", "c", "d", "");         // 6
    Prepared_entry({"1", "2", "3", "4", "5", "6"});   // 8
    int32_t at = 1;
    EXPECT_EQ(Audit_page_forward(&at), 11);
    EXPECT_EQ(at, Audit_next_entry(1));
    at = Audit_newest_entry();
    EXPECT_EQ(Audit_page_backward(&at), 14);
    EXPECT_EQ(at, Audit_next_entry(1));
    at = 0;
    EXPECT_EQ(Audit_page_forward(&at), 0);
}

TEST_F(AuditTest, TheGridEditCaptureNamesTheDeviceParameter)
{
    Audit_set_services(AUDIT_SERVICES{[](int32_t slot, int32_t parm) {
        return slot == 2 && parm == 7 ? "Cut-in" : "?";
    }});
    const struct {
        int32_t slot;
        const char* name;
    } cases[] = {{2, "Cut-in"}, {10, "not cfg"}, {-1, "not cfg"}};
    for (const auto& c : cases) {
        Capture_ready(120);
        std::snprintf(audit_alt_name, sizeof audit_alt_name, "Case 3 (Addr: 12)");
        audit_alt_fx = c.slot;
        audit_alt_pnum = 7;
        Audit_capture_dialog();
        EXPECT_EQ(audit_mode, AUDIT_CHANGE);
        EXPECT_EQ(std::string(audit_text_buf[LANG_ENGLISH][AUDIT_ROW_BASE], 17), "Case 3 (Addr: 12)");
        EXPECT_EQ(std::string(audit_text_buf[LANG_ENGLISH][AUDIT_ROW_HEADER1], std::strlen(c.name)), c.name);
    }
    // Without an edit in progress nothing is captured.
    Capture_ready(120);
    edit_mode = EDIT_NONE;
    Audit_capture_dialog();
    EXPECT_EQ(audit_mode, AUDIT_NONE);
}

TEST_F(AuditTest, ReadersOfAHostileRingStayInside)
{
    // No end mark anywhere: heads only, then text blocks only.
    for (int32_t i = 1; i <= AUDIT_BLOCKS; ++i) {
        uint8_t* b = pv::raw::audt_blocks(i - 1);
        std::memset(b, 0x41, AUDIT_BLOCK_SIZE);
        b[0] = 0;
    }
    ASSERT_EQ(Db_putval(1, audt_is_wrapped), DB_AOK);
    EXPECT_EQ(Audit_next_entry(5), 6);
    EXPECT_EQ(Audit_find_number(0x4141), 1);
    EXPECT_EQ(Audit_entry_lines(7), 2);
    for (int32_t i = 1; i <= AUDIT_BLOCKS; ++i)
        pv::raw::audt_blocks(i - 1)[0] = 0x41;
    EXPECT_EQ(Audit_next_entry(5), 0);
    EXPECT_EQ(Audit_prev_entry(5), 0);
    EXPECT_EQ(Audit_newest_entry(), 0);
    EXPECT_EQ(Audit_oldest_entry(), 0);
    EXPECT_EQ(Audit_find_number(1), 0);
    // One head among text blocks: its text runs a whole turn and its rows stay within 40.
    pv::raw::audt_blocks(99)[0] = 0;
    char rows[4][AUDIT_LINE_SIZE];
    EXPECT_EQ(Audit_entry_rows(100, LANG_ENGLISH, rows, 4), 1);
    EXPECT_EQ(std::strlen(rows[0]), 40u);
    EXPECT_EQ(Audit_entry_lines(100), 3);
    int32_t at = 100;
    EXPECT_EQ(Audit_page_forward(&at), 3);
    at = AUDIT_BLOCKS + 1;
    EXPECT_EQ(Audit_page_backward(&at), 0);
    EXPECT_EQ(at, 0);
    EXPECT_EQ(Audit_entry_rows(0, LANG_ENGLISH, rows, 4), 0);
    EXPECT_EQ(Audit_record_number(3001), 0);
}

// The whole path through key messages: an edit on a settings screen audited in English and
// German for a Supervisor.
TEST_F(MmiEngineTest, AnEditIsAuditedEndToEnd)
{
    Set_auth(0);
    ASSERT_EQ(Db_putval(1, audt_lang_enabl, LANG_GERMAN + 1), DB_AOK);
    ASSERT_EQ(Db_putval(2, syst_connect_origin, Mmi_uconn()), DB_AOK);
    pv::syst_auth_acct_level(Mmi_uconn() - 1) = 0x0105;
    ASSERT_EQ(Db_putval(120, syst_display_idle_timeout), DB_AOK);
    Screen_goto(Screen_id(6, 503));
    Mmi_refresh_screen();
    ASSERT_EQ(current_screen_moi, Screen_id(6, 503));
    ASSERT_EQ(edit_denied_phrase, 0);
    Audit_screen_build();
    Call_set_fn(screen_fields[0].set_id);
    ASSERT_EQ(audit_mode, AUDIT_CHANGE);
    Refresh_request(REFRESH_ALL_VALUES);
    Mmi_refresh_screen();
    EXPECT_EQ(Row(AUDIT_SCREEN_FIELD_ROW).substr(AUDIT_SCREEN_FIELD_COL, 3), "120");
    edit_value.mmi_fld_max = 200;   // the limits a get function of this field gives
    Keys({'2', '5', '7'});
    EXPECT_EQ(Row(AUDIT_SCREEN_FIELD_ROW).substr(AUDIT_SCREEN_FIELD_COL, 3), " 57");
    EXPECT_EQ(Attr(AUDIT_SCREEN_FIELD_ROW, AUDIT_SCREEN_FIELD_COL + 1), ATTR_FOCUS);
    const uint16_t number = Audit_next_record_number(pv::audu_final_anum(0));
    Key(KEY_ENTER);
    EXPECT_EQ(Db_getval(syst_display_idle_timeout), 57);
    EXPECT_EQ(bDbDirty, 1);

    const int32_t head = Audit_newest_entry();
    ASSERT_EQ(head, 1);
    EXPECT_EQ(Audit_record_number(head), number);
    EXPECT_EQ(Block(head)[AUDIT_HEAD_LEVEL], 1);
    EXPECT_EQ(Block(head)[AUDIT_HEAD_ACCOUNT], 5);
    EXPECT_EQ(Block(head)[AUDIT_HEAD_ORIGIN], 2);
    EXPECT_EQ(Block(head)[AUDIT_HEAD_MINUTE], pv::syst_current_time() % 100);
    const std::vector<std::string> english{"Alarms",    "History", "Lighting", "Main Menu",
                                           "Closed",    "Timeout after         120        0",
                                           std::string(23, ' ') + "57"};
    EXPECT_EQ(Rows_of(head, LANG_ENGLISH), english);
    const std::vector<std::string> german = Rows_of(head, LANG_GERMAN);
    ASSERT_EQ(german.size(), 7u);
    EXPECT_EQ(german[0], "Alarme");
    EXPECT_EQ(german[1], "Verlauf");
    EXPECT_EQ(german[4], "Geschlossen");
    // German's part follows the last English row at once.
    const std::string s = Stream_of(head);
    const size_t marker = s.find(static_cast<char>(MARKER_GERMAN));
    ASSERT_NE(marker, std::string::npos);
    EXPECT_EQ(s.substr(marker - 2, 2), "57");
    EXPECT_EQ(s.find('\n', marker - 3), s.find('\n', marker)) << "no newline before the marker";
}

TEST_F(MmiEngineTest, AtViewOnlyNothingIsStoredOrAudited)
{
    Set_auth(7);
    Screen_goto(Screen_id(6, 503));
    Mmi_refresh_screen();
    ASSERT_EQ(edit_denied_phrase, PHRASE_ACCESS_DENIED);
    const int32_t stored = Db_getval(syst_display_idle_timeout);
    Keys({'4', '5', KEY_ESC, KEY_ENTER});
    EXPECT_EQ(Db_getval(syst_display_idle_timeout), stored);
    EXPECT_EQ(pv::audt_next_bnum(), 1);
    EXPECT_TRUE(Audit_is_empty(Block(1)));
    EXPECT_EQ(bDbDirty, 0);
    // The denial was shown on the way (the authorization dialog opens over it).
    EXPECT_EQ(edit_mode, EDIT_NONE);
}
