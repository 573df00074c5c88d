// The service screens: the screen browser and its list, the header option, the character set,
// the Clear and Commands pages.
#include <string>
#include <vector>

#include "Mmi/altview.h"
#include "Mmi/audit.h"
#include "Mmi/mmisvc.h"
#include "Mmi/svcpages.h"
#include "Mmi/watch.h"
#include "db_gen/pv.h"
#include "tests/Mmi/mmi_engine_test.h"

namespace {

std::vector<int32_t> posted;   // state of each test alarm posted
int32_t checks = 0;

class SvcPagesTest : public MmiEngineTest {
protected:
    void SetUp() override
    {
        MmiEngineTest::SetUp();
        posted.clear();
        checks = 0;
        MMI_SERVICES s{};
        s.alarm_post_event = [](ALARM_DEF_NUM def, int32_t, int32_t, int32_t, int32_t state) {
            EXPECT_EQ(def, ALARM_DEF_TEST);
            posted.push_back(state);
        };
        s.alarm_check = [](ALARM_DEF_NUM, int32_t, int32_t, int32_t, double) {
            ++checks;
            return 0;
        };
        Mmi_set_services(s);
        Svc_view_toggle();
    }
    static void Page(int32_t n)
    {
        Svc_goto_screen(n);
        Key(KEY_REDRAW);
    }
    static void Digits(const char* d)
    {
        for (; *d; ++d)
            Key(*d);
    }
    static bool Shows(const char* text) { return Screen_shows(text); }
    // The key of the first screen holding a field of a type, and that field.
    static bool Screen_with(uint8_t type, int32_t* key, SCREEN_FIELD* field)
    {
        static SCREEN_FIELD fields[SCREEN_FIELDS_MAX];
        for (MMI_ID id = 6632; id <= 7374; ++id) {
            const SCREEN_DEF* s = Screen_record(id);
            const int32_t n = s ? Unpack_screen_fields(fields, SCREEN_FIELDS_MAX, s) : 0;
            for (int32_t i = 0; i < n; ++i)
                if (fields[i].type == type && fields[i].row > 0 && fields[i].width >= 8) {
                    *key = Screen_key(*s);
                    *field = fields[i];
                    return true;
                }
        }
        return false;
    }
};

}  // namespace

TEST_F(SvcPagesTest, TheScreenBrowserStepsThroughScreensAndGroups)
{
    const int32_t first = Screen_key(*Screen_record(6632));
    alt_browse_snum = first;
    Page(SVC_PAGE_SCREENS);
    Key(KEY_LEFT);   // before the first: the last
    EXPECT_EQ(alt_browse_snum, Screen_key(*Screen_record(7374)));
    Key(KEY_RIGHT);
    EXPECT_EQ(alt_browse_snum, first);
    Key(KEY_PGDN);
    const int32_t next_group = alt_browse_snum;
    EXPECT_GT(next_group / 10000, first / 10000);
    EXPECT_LT(Find_screen(next_group - 1), 0);   // nothing of that group comes before it
    Key(KEY_PGUP);
    EXPECT_EQ(alt_browse_snum, first);
    Digits("999999");   // no screen: nothing changes
    EXPECT_EQ(alt_browse_snum, first);
    char typed[8];
    std::snprintf(typed, sizeof typed, "%06d", next_group);
    Digits(typed);
    EXPECT_EQ(alt_browse_snum, next_group);
    EXPECT_EQ(Svc_browse_screen_id(), Find_screen(next_group));
    Key(KEY_ENTER);   // to the screen list
    EXPECT_EQ(alts, SVC_PAGE_SCREEN_LIST);
    char head[16];
    std::snprintf(head, sizeof head, "%02d-%04d", next_group / 10000, next_group % 10000);
    EXPECT_EQ(Row(0).substr(0, 7), head);
}

TEST_F(SvcPagesTest, TheScreenBrowserShowsSamplesByFieldType)
{
    const struct { uint8_t type; const char* sample; } cases[] = {
        {FT_IN, "54321"}, {FT_FL, "-123.5"}, {FT_BD, "BD-M.P"}, {FT_TI, "12:30 AM"},
        {FT_DU, "+01:35"}, {FT_ON, "ABCDEFG"}, {FT_LI, "List"}, {FT_DY, "DynList"},
    };
    int32_t found = 0;
    for (const auto& c : cases) {
        int32_t key = 0;
        SCREEN_FIELD f{};
        if (!Screen_with(c.type, &key, &f))
            continue;
        ++found;
        SCOPED_TRACE(c.sample);
        alt_browse_snum = key;
        Page(SVC_PAGE_SCREENS);
        EXPECT_NE(Row(f.row).substr(f.col, f.width).find(c.sample), std::string::npos) << Row(f.row);
    }
    EXPECT_GE(found, 5);
    // The items: Right walks the fields and fixed texts, PgDn goes to the last of them.
    alt_browse_snum = Screen_key(*Screen_record(6632));
    Page(SVC_PAGE_SCREENS);
    Key(KEY_DOWN);   // from the number to its first item
    char kind = 0;
    EXPECT_EQ(Svc_browse_item(&kind), 0);
    EXPECT_EQ(kind, Screen_record(6632)->field_count ? 'v' : 'f');
    Key(KEY_PGDN);
    Key(KEY_PGDN);
    Key(KEY_PGDN);
    Svc_browse_item(&kind);
    EXPECT_EQ(kind, 's');
}

TEST_F(SvcPagesTest, TheCharacterSetShowsTheTableAndFillsTheBottomRows)
{
    Page(SVC_PAGE_CHARSET);
    Digits("66");
    Key(KEY_REDRAW);
    for (int32_t row = 18; row < 24; ++row)
        EXPECT_EQ(Row(row), std::string(40, 'B')) << row;
    EXPECT_EQ(Row(6).substr(0, 4), "64: ");
    EXPECT_EQ(Row(6)[6 + 2 * 1], 'A');
    Digits("255");
    Key(KEY_RIGHT);
    EXPECT_EQ(Row(0).substr(16, 3), "  0");
    Key(KEY_LEFT);
    EXPECT_EQ(Row(0).substr(16, 3), "255");
    Digits("999");   // beyond the table: only what fits is kept
    for (int k = 0; k < 256; ++k)
        Key(k == KEY_SHIFT || k == KEY_HOME || k == KEY_ESC ? KEY_RIGHT : k);   // no key upsets it
    EXPECT_EQ(alts, SVC_PAGE_CHARSET);
}

TEST_F(SvcPagesTest, ClearingTheAuditTrailNeedsASupervisor)
{
    for (int i = 0; i < 3; ++i)
        Audit_phrase_entry(473, nullptr, nullptr);
    const int32_t per_entry = (pv::audt_next_bnum() - 1) / 3;   // blocks of one entry
    ASSERT_GT(per_entry, 0);
    Page(SVC_PAGE_CLEAR);
    for (int i = 0; i < 7; ++i)
        Key(KEY_DOWN);
    EXPECT_EQ(Row(7).substr(8, 14), "Audit Trail...");
    Set_auth(3);
    Key(KEY_ENTER);
    EXPECT_TRUE(Shows("OK to Clear Audit Trail..."));
    EXPECT_TRUE(Shows("? No"));
    Key(KEY_TOGGLE);
    EXPECT_TRUE(Shows("? Yes"));
    const int32_t block = pv::audt_next_bnum();
    Key(KEY_ENTER);
    EXPECT_TRUE(Shows("Not authorized (must be Supervisor)"));
    EXPECT_EQ(pv::audt_next_bnum(), block);
    Key(KEY_ENTER);   // back to idle
    Set_auth(0);
    Key(KEY_ENTER);
    Key('+');
    Key(KEY_ENTER);
    EXPECT_TRUE(Shows("Cleared -- hit enter to continue..."));
    // Cleared (the trail keeps its clearing mark), then the entry of phrase 473.
    EXPECT_LT(pv::audt_next_bnum(), block);
    EXPECT_GE(pv::audt_next_bnum(), 1 + per_entry);
    Key(KEY_ENTER);

    // "Output..." empties the log; "No" leaves it.
    Alt_view_printf(0, 0, "something\n");
    Key(KEY_HOME);
    Page(SVC_PAGE_CLEAR);
    EXPECT_EQ(altf, 7);   // where the page was left
    Keys({KEY_DOWN, KEY_DOWN});
    EXPECT_EQ(altf, 0);   // "Output..."
    Key(KEY_ENTER);
    Key(KEY_ENTER);   // answer No
    EXPECT_GT(alt_view_len, 0);
    Key(KEY_ENTER);
    Key(KEY_UP);      // toggles the answer
    Key(KEY_ENTER);
    EXPECT_EQ(alt_view_len, 0);
}

TEST_F(SvcPagesTest, TheLogItemsRunThroughTheCommandChannel)
{
    Gl_putval(5, erro_latest_result_code);
    Page(SVC_PAGE_CLEAR);
    Keys({KEY_DOWN, KEY_DOWN, KEY_ENTER});   // "Latest Error": at once
    EXPECT_EQ(Db_getval(erro_latest_result_code), 0);
    EXPECT_STREQ(pv::dbsy_simple_global_command(), "");
}

TEST_F(SvcPagesTest, TheDatabaseItemAsksForItsCode)
{
    Page(SVC_PAGE_CLEAR);
    Keys({KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER, KEY_TOGGLE, KEY_ENTER});
    EXPECT_TRUE(Shows("Enter authorization code:"));
    Digits("11111");
    Key(KEY_ENTER);
    EXPECT_TRUE(Shows("NOT Cleared -- hit enter to continue..."));
    Key(KEY_ENTER);
    EXPECT_EQ(Db_getval(rese_last_reset_cause), 0);
}

TEST_F(SvcPagesTest, CommandsGenerateAlarmsFiftyAtATime)
{
    Page(SVC_PAGE_COMMANDS);
    Keys({KEY_DOWN, KEY_DOWN, KEY_ENTER});   // simple alarms
    EXPECT_TRUE(Shows("Enter quantity:"));
    Digits("51");
    Key(KEY_ENTER);
    EXPECT_TRUE(Shows("Not done - only do 50 at a time!"));
    EXPECT_TRUE(posted.empty());
    Key(KEY_ENTER);
    Key(KEY_ENTER);
    Digits("3");
    Key(KEY_ENTER);
    EXPECT_TRUE(Shows("Alarm generatation completed!"));
    EXPECT_EQ(posted, (std::vector<int32_t>{1, 0, 1, 0, 1, 0}));
    Key(KEY_ENTER);
    Key(KEY_DOWN);   // complex alarms: none configured
    Key(KEY_ENTER);
    EXPECT_TRUE(Shows("No complex alarms configured!"));
    EXPECT_EQ(checks, 0);
    Key(KEY_ENTER);
    Keys({KEY_UP, KEY_UP, KEY_ENTER});   // "Disable KR old MMI..."
    EXPECT_TRUE(Shows("For KR version only!"));
    Key(KEY_ENTER);
    Keys({KEY_UP, KEY_ENTER});   // "Enable KR old MMI...": its code
    Digits("12345");
    Key(KEY_ENTER);
    EXPECT_TRUE(Shows("Not authorized!"));
}

TEST_F(SvcPagesTest, TheWatchPageSetsTheHeaderOption)
{
    Page(SVC_PAGE_OPTION);
    Keys({KEY_DOWN, KEY_DOWN, KEY_ENTER});
    EXPECT_EQ(alt_watch_option, -3);
    Key(KEY_ESC);
    Page(SVC_PAGE_OPTION);
    EXPECT_EQ(altf, 2);   // the entry of the option in use
    Keys({KEY_DOWN, KEY_DOWN, KEY_ENTER});
    EXPECT_EQ(alt_watch_option, 4);
    EXPECT_EQ(alts, SVC_PAGE_WATCH);
    // The normal view's header now shows the watched value.
    ok_to_access_db = 1;
    alt_watch_pnum = 4941;
    Svc_view_toggle();
    Refresh_request(REFRESH_REDRAW);
    Mmi_refresh_screen();
    EXPECT_EQ(Row(0).substr(0, 5), "4941[");
}
