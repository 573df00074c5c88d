// write_list on a small catalogue of its own: the user check, the row rebuilt from the request
// and refused when it cannot hold it, the put outcome in the reply, the audit entry.
#include "tests/support/mmi_phrases.h"
#include "tests/support/web_test.h"

#include "Mmi/audit.h"
#include "db/dbget.h"
#include "db/dbinfo.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "http/xmlkey.h"
#include "kernel/kvars.h"
#include "mmi_gen/mmi_ids.h"
#include "web/engine/item_callbacks.h"
#include "web/engine/page.h"
#include "web/engine/page_requests.h"
#include "format/point_formats.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {
// Counts calls of the four put handlers defined below; Put_field_value_plain, which also stands in
// the catalogue, leaves it alone. SetUp puts it back to 0, so a test can read it as its own total.
int put_calls = 0;
// The context of the latest Counting_put call, kept so a test can check what the request was
// turned into. SetUp does not clear it, so read it only after a write that reached that handler.
FIELD_CTX seen{};
// Records the call, then passes the untouched context on to Put_field_value, so the value is
// really checked and stored and the tests can read it back.
int32_t Counting_put(FIELD_CTX* f)
{
    ++put_calls;
    seen = *f;
    // The copy outlives the call, so it keeps no pointer to the selection; the caller's own
    // context still has it.
    seen.selection = nullptr;
    return Put_field_value(f);
}
// A refusal comes back by two ways that agree here: the return value 6, and the globals for
// status, message kind and text.
int32_t Refusing_put(FIELD_CTX*)
{
    ++put_calls;
    item_put_status = 6;
    item_put_msg_kind = 5;
    std::snprintf(item_put_msg, sizeof item_put_msg, "%s", "Value refused");
    return 6;
}
// Refuses with a message kind but leaves no text of its own.
int32_t Silent_refusal(FIELD_CTX*)
{
    ++put_calls;
    // Status and kind are set as in Refusing_put but item_put_msg is not touched, so a text still
    // there from an earlier put would show up in this reply.
    item_put_status = 6;
    item_put_msg_kind = 5;
    return 6;
}
// Stands for a put that changes the display language: it takes the request's integer as the
// language and returns 0 for success, storing nothing in the database.
int32_t Language_put(FIELD_CTX* f)
{
    ++put_calls;
    // The language is only set while a web write is in progress, so this also shows that the flag
    // is up during the put.
    if (web_put_active)
        web_disp_lang = f->ival;
    return 0;
}
int setup_calls = 0;
// The set-up hook of the second tab; it only counts, so a test can tell whether a write went
// through that tab.
void Count_setup(DIMS_VECTOR*) { ++setup_calls; }

// Store hours are written for this day.
constexpr uint16_t TUESDAY = 2;
// A write names a row its page shows: the tabs show a row of each put the tests write.
const SCREEN_ITEM items[] = {
    {FPH_Name, 0, DKIND_FLOAT, 0, 0, rfct_mlc_kp, 0, 0, nullptr, nullptr, Get_field_value, Counting_put, nullptr, 0,
     1, 0, 0},
    {FPH_Name, 0, DKIND_TEXT, 0, 0, syst_store_name, 0, 0, nullptr, nullptr, Get_field_value, Counting_put, nullptr, 0,
     1, 0, 0},
    {FPH_Name, 0, DKIND_TEXT, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, Refusing_put, nullptr, 0, 1, 0, 0},
    {FPH_Name, 0, DKIND_TEXT, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, Silent_refusal, nullptr, 0, 1, 0, 0},
    {FPH_Name, 0, DKIND_TEXT, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, Language_put, nullptr, 0, 1, 0, 0},
    {FPH_Name, 0, DKIND_INTEGER, 0, 0, syst_building_hours_open, TUESDAY, 0, nullptr, nullptr, Get_field_value,
     Put_field_value_plain, nullptr, 0, 1, 0, 0},
    {FPH_Name, 0, DKIND_INTEGER, 0, 0, syst_building_hours_closed, TUESDAY, 0, nullptr, nullptr, Get_field_value,
     Put_field_value_plain, nullptr, 0, 1, 0, 0},
};
// Taken from the array, so a row added to items is shown by both tabs without another change.
constexpr uint16_t ITEMS = sizeof items / sizeof items[0];
const TAB_DEF plain_tab = {ITEMS, 0, 1, 0, items, nullptr, 0, nullptr, nullptr, 0, 40};
// Same rows as plain_tab; only the set-up hook differs, so a difference between the two in a test
// comes from the hook.
const TAB_DEF setup_tab = {ITEMS, 0, 1, 0, items, nullptr, 0, Count_setup, nullptr, 0, 40};
// Two tabs, so index 0 and 1 in a request are good and index 2 is the first one the page does not
// have.
const PAGE_DEF page = {2, {&plain_tab, &setup_tab}, {}, {FPH_Status, FPH_Settings}, {0, 0}};
// Requests count pages from 1: tableaddress 1 is this single entry.
const PAGE_DEF* const pages[] = {&page};
// Handles 1 to 5.
const ITEM_PUT_FN puts[] = {Counting_put, Refusing_put, Silent_refusal, Language_put, Put_field_value_plain};
// Web_set_catalogue gets the address of this object, so it has to live longer than a test body;
// SetUp fills it afresh and TearDown takes it out of use.
WEB_CATALOGUE catalogue;

// The leading space lets it be added straight after other attributes. It matches what SetUp
// plants: code 12345 in row 1, with account 3 at place 3.
constexpr const char* ROW1 = " acct=\"3\" auth=\"12345\"";

// Installs the small catalogue and two users before each test, and gives the tests helpers to
// build a write, send it and read the newest audit entry.
class WriteList : public WebTest {
protected:
    void SetUp() override
    {
        WebTest::SetUp();
        Qz_install_phrases();
        // Starts from an empty catalogue, so members not set below hold their defaults and not
        // what an earlier test left.
        catalogue = WEB_CATALOGUE{};
        catalogue.pages = pages;
        catalogue.page_count = 1;
        catalogue.puts = puts;
        // Has to match the length of puts: with 5, handle 5 is the last good one and 6 is refused.
        catalogue.put_count = 5;
        Web_set_catalogue(&catalogue);
        // A failure here ends SetUp at once, before users are planted and the counters are reset.
        ASSERT_TRUE(Xml_kr_alloc_buffers());
        // Clears the codes of rows 1 to 7 first, so that only the two planted below can match.
        for (int32_t row = 1; row <= 7; ++row)
            Db_putval(0, syst_auth_codes, row);
        Db_putval(12345, syst_auth_codes, 1);
        Db_putval(3, syst_acct_codes, 1, 3);
        Db_putval(222, syst_auth_codes, 2);
        // Row 2 is a complete user with code and account, so a refusal of that user is due to the
        // row and not to a wrong login.
        Db_putval(2, syst_acct_codes, 2, 1);
        put_calls = 0;
        setup_calls = 0;
    }
    void TearDown() override
    {
        // Taken out before the base class tears down, so nothing keeps pointing at this file's
        // catalogue between tests.
        Web_set_catalogue(nullptr);
        WebTest::TearDown();
    }
    // Wraps the attributes in a write_list command and returns the reply's XML as plain text,
    // whichever form it came in.
    static std::string Write(const std::string& attrs)
    {
        const std::string body = Body_of(Request("<cmd action=\"write_list\" " + attrs + "/>"));
        // rfind with position 0 is a test for the prefix: a body that does not begin with the XML
        // declaration is taken as compressed and unpacked.
        return body.rfind("<?xml", 0) == 0 ? body : Gunzip(body);
    }
    // Builds a write of rfct_mlc_kp through handle 1, Counting_put, on the first tab. The text
    // goes into both fval and value; more is added unchanged at the end, so it must begin with a
    // space.
    static std::string Kp(const char* fval, const std::string& more = "")
    {
        return std::string("tableaddress=\"1\" index=\"0\" enterfunc=\"1\" pnum=\"") +
               std::to_string(rfct_mlc_kp) + "\" token=\"7\" type=\"513\" fval=\"" + fval + "\" value=\"" + fval +
               "\"" + more;
    }
    // Returns the text rows of the latest audit entry, or an empty list when the log has none,
    // which a head of 0 stands for.
    static std::vector<std::string> Newest_rows()
    {
        std::vector<std::string> out;
        const int32_t head = Audit_newest_entry();
        if (head == 0)
            return out;
        char rows[AUDIT_LINES * 2][AUDIT_LINE_SIZE];
        const int32_t n = Audit_entry_rows(head, 0, rows, AUDIT_LINES * 2);
        for (int32_t k = 0; k < n; ++k)
            out.emplace_back(rows[k]);
        return out;
    }
};
}  // namespace

// Four writes go out and only the last comes from a user in row 1. The total of one call shows
// that the other three were stopped before the handler, not just answered with an error.
TEST_F(WriteList, OnlyRowOneUsersWriteAndNothingIsCalledOtherwise)
{
    Db_putfval(1.0f, rfct_mlc_kp);
    const std::pair<const char*, const char*> users[] = {
        {"", "error=\"15\""},                              // nobody
        {" acct=\"2\" auth=\"222\"", "error=\"15\""},      // row 2
        {" acct=\"3\" auth=\"99999\"", "error=\"15\""},    // a code in no row
        {ROW1, "<operation>Success</operation>"},
    };
    for (const auto& [user, answer] : users) {
        const std::string body = Write(Kp("2.5", user));
        EXPECT_NE(body.find(answer), std::string::npos) << user << "\n" << body;
    }
    EXPECT_EQ(put_calls, 1);
    EXPECT_FLOAT_EQ(Db_getfval(rfct_mlc_kp), 2.5f);
    EXPECT_EQ(seen.display_kind, DKIND_FLOAT);
    EXPECT_EQ(seen.value_kind, 513);
    // The request carries no lower limit, so the context must hold the marker for none and not a
    // zero that would act as a limit.
    EXPECT_EQ(seen.min, FIELD_NO_MIN);
    EXPECT_STREQ(seen.value_raw, "2.5");
    // The flag must be down again once the requests are answered.
    EXPECT_EQ(web_put_active, 0);
}

// Each case has one attribute its field cannot hold. The handler count and the stored 1.0 at the
// end show that none of them got as far as a put.
TEST_F(WriteList, RowsItCannotHoldAreRefusedBeforeAnyCall)
{
    Db_putfval(1.0f, rfct_mlc_kp);
    // One byte more than the 50 that are taken; the units below are likewise one over their 20.
    const std::string long_value(51, 'x');
    const std::string long_units(21, 'u');
    // The numbers would look harmless if they were cut instead of refused: 4294967296 is 2^32 and
    // becomes 0 in 32 bits, -2147483649 becomes 2147483647, 70000 becomes 4464 in 16 bits and 256
    // becomes 0 in 8 bits.
    const std::string cases[] = {
        Kp("nan"), Kp("inf"), Kp("-inf"), Kp("1e999"), Kp("2.5x"),
        Kp("2.5", " ival=\"4294967296\""), Kp("2.5", " ival=\"-2147483649\""), Kp("2.5", " pnum=\"70000\""),
        Kp("2.5", " over=\"-1\""), Kp("2.5", " token=\"256\""),
        "tableaddress=\"1\" enterfunc=\"1\" token=\"0\" type=\"0\" value=\"" + long_value + "\"",
        Kp("2.5", " units=\"" + long_units + "\""),
    };
    for (const std::string& attrs : cases) {
        const std::string body = Write(attrs + ROW1);
        EXPECT_NE(body.find("error=\"11\""), std::string::npos) << attrs << "\n" << body;
    }
    // Text that is no UTF-8 never reaches the handler: the request parser refuses it.
    const std::string bad_text = Write(std::string("tableaddress=\"1\" enterfunc=\"1\" value=\"\xC3\x28\"") + ROW1);
    // Error 9 and not 11 tells the two refusals apart. The byte C3 opens a two-byte character, and
    // 28 cannot continue it.
    EXPECT_NE(bad_text.find("error=\"9\""), std::string::npos) << bad_text;
    // A value of exactly 50 bytes and units of 20 are taken.
    const std::string fits = Write("tableaddress=\"1\" enterfunc=\"2\" value=\"" + std::string(50, 'x') +
                                   "\" units=\"" + std::string(20, 'u') + "\"" + ROW1);
    // Handle 2 is Refusing_put, so Failed here is good news: the row was accepted and the handler
    // was reached. That is the single call counted below.
    EXPECT_NE(fits.find("<operation>Failed</operation>"), std::string::npos) << fits;
    EXPECT_EQ(put_calls, 1);
    EXPECT_FLOAT_EQ(Db_getfval(rfct_mlc_kp), 1.0f);
}

TEST_F(WriteList, ATextLongerThanItsParameterIsRefusedNotCut)
{
    // The store name holds 15 characters: one more is refused with the reason, nothing stored.
    Db_puts("Old name", syst_store_name);
    // The element size counts the closing zero byte, so a size of 16 leaves room for 15
    // characters.
    const int32_t room = Db_parm_info(DBI_ELEM_SIZE, syst_store_name) - 1;
    const auto text_row = [](const std::string& value) {
        return "tableaddress=\"1\" index=\"0\" enterfunc=\"1\" token=\"0\" type=\"0\" pnum=\"" +
               std::to_string(syst_store_name) + "\" value=\"" + value + "\"" + ROW1;
    };
    std::string body = Write(text_row(std::string(static_cast<size_t>(room) + 1, 'L')));
    EXPECT_NE(body.find("<message>String Length of Name is too long (at most " + std::to_string(room) +
                        " characters)</message><operation>Failed</operation>"),
              std::string::npos)
        << body;
    char stored[64] = "";
    Db_gets(stored, syst_store_name);
    EXPECT_STREQ(stored, "Old name");
    // Exactly the limit, the other side of the boundary: it must be stored whole.
    const std::string fits(static_cast<size_t>(room), 'F');
    body = Write(text_row(fits));
    EXPECT_NE(body.find("<operation>Success</operation>"), std::string::npos) << body;
    Db_gets(stored, syst_store_name);
    EXPECT_EQ(std::string(stored), fits);
}

TEST_F(WriteList, UnknownHandlesCallNothing)
{
    // Handles 0 and 6 lie just outside 1 to 5, and "a" is no number. The lengths 13 and 16 are
    // those of enterfunc="1" and tableaddress="1"; a change to the text Kp builds must keep them
    // in step.
    const std::pair<std::string, const char*> cases[] = {
        {Kp("2.5", ROW1).replace(Kp("2.5", ROW1).find("enterfunc=\"1\""), 13, "enterfunc=\"0\""), "error=\"10\""},
        {Kp("2.5", ROW1).replace(Kp("2.5", ROW1).find("enterfunc=\"1\""), 13, "enterfunc=\"6\""), "error=\"10\""},
        {Kp("2.5", ROW1).replace(Kp("2.5", ROW1).find("enterfunc=\"1\""), 13, "enterfunc=\"a\""), "error=\"10\""},
        {Kp("2.5", ROW1).replace(0, 16, "tableaddress=\"9\""), "error=\"10\""},
        {Kp("2.5", ROW1) + " nokeyword=\"1\"", "error=\"2\""},   // the dispatcher's attribute check
    };
    for (const auto& [attrs, error] : cases) {
        const std::string body = Write(attrs);
        EXPECT_NE(body.find(error), std::string::npos) << attrs << "\n" << body;
    }
    EXPECT_EQ(put_calls, 0);
}

// The order of the two writes matters: the refusal with a text goes first, so that there is
// something the silent one could wrongly repeat.
TEST_F(WriteList, RefusalsAnswerFailedWithTheirOwnMessageOnly)
{
    std::string body = Write(std::string("tableaddress=\"1\" enterfunc=\"2\" value=\"1\"") + ROW1);
    EXPECT_NE(body.find("<message refresh=\"1\">Value refused</message><operation>Failed</operation>"),
              std::string::npos)
        << body;
    // The next refusal leaves no text: the earlier message must not come back.
    body = Write(std::string("tableaddress=\"1\" enterfunc=\"3\" value=\"1\"") + ROW1);
    EXPECT_EQ(body.find("Value refused"), std::string::npos) << body;
    EXPECT_NE(body.find("<operation>Failed</operation>"), std::string::npos) << body;
    EXPECT_EQ(body.find("set_disp_lang"), std::string::npos) << body;
}

// The refused cases check both the reason given and that nothing was stored, for the range limits
// as well as for the rule between the two opening hours.
TEST_F(WriteList, ARefusedValueSaysWhichRuleRefusedIt)
{
    // Kp holds 0.2 to 10.0; the store opens before it closes on each day.
    const auto hours_row = [](int32_t pnum, int32_t time) {
        return "tableaddress=\"1\" index=\"0\" enterfunc=\"5\" token=\"4\" type=\"256\" pnum=\"" +
               std::to_string(pnum) + "\" bnum=\"" + std::to_string(TUESDAY) + "\" ival=\"" + std::to_string(time) +
               "\"" + ROW1;
    };
    // With 700 to 1700 stored, opening at 1800 or closing at 600 breaks the rule between the two.
    // 2400 is past closing time too, yet the expected answer is the range, so the limits take
    // precedence over the rule.
    const std::pair<std::string, const char*> cases[] = {
        {Kp("10.1", ROW1), "Out of range"},
        {Kp("0.1", ROW1), "Out of range"},
        {hours_row(syst_building_hours_open, 1800), "The store must open before it closes"},
        {hours_row(syst_building_hours_closed, 600), "The store must close after it opens"},
        {hours_row(syst_building_hours_open, 2400), "Out of range"},
    };
    for (const auto& [attrs, reason] : cases) {
        // Every case starts from the same stored values, so one that wrongly stored something
        // cannot affect the next.
        Db_putfval(1.0f, rfct_mlc_kp);
        Db_putval(700, syst_building_hours_open, TUESDAY);
        Db_putval(1700, syst_building_hours_closed, TUESDAY);
        const std::string body = Write(attrs);
        EXPECT_NE(body.find(std::string("<message>") + reason + "</message><operation>Failed</operation>"),
                  std::string::npos)
            << attrs << "\n" << body;
        EXPECT_FLOAT_EQ(Db_getfval(rfct_mlc_kp), 1.0f) << attrs;
        EXPECT_EQ(Db_getval(syst_building_hours_open, TUESDAY), 700) << attrs;
        EXPECT_EQ(Db_getval(syst_building_hours_closed, TUESDAY), 1700) << attrs;
    }
    // Within its limits and its rule: stored, and no reason in the reply.
    const std::string body = Write(hours_row(syst_building_hours_closed, 1900));
    EXPECT_NE(body.find("<operation>Success</operation>"), std::string::npos) << body;
    EXPECT_EQ(body.find("<message>"), std::string::npos) << body;
    EXPECT_EQ(Db_getval(syst_building_hours_closed, TUESDAY), 1900);
}

// Index 0 has no set-up hook and index 1 has one, so the count goes from 0 to 1 on the second
// write.
TEST_F(WriteList, TheTabSetupRunsBeforeThePut)
{
    Write(Kp("3", ROW1));
    EXPECT_EQ(setup_calls, 0);
    Write(Kp("3", ROW1).replace(Kp("3", ROW1).find("index=\"0\""), 9, "index=\"1\""));
    EXPECT_EQ(setup_calls, 1);
    // A tab the page does not have shows no row: the write is refused before any set-up or put.
    const std::string body = Write(Kp("3", ROW1).replace(Kp("3", ROW1).find("index=\"0\""), 9, "index=\"2\""));
    EXPECT_NE(body.find("<message>The page does not show this row</message><operation>Failed</operation>"),
              std::string::npos)
        << body;
    EXPECT_EQ(setup_calls, 1);
    // The two calls are those of the first two writes; the refused third adds none.
    EXPECT_EQ(put_calls, 2);
}

// The writes build on each other: the first stores 2.5 without an entry, which is the old value
// the later entry must show.
TEST_F(WriteList, AuditEntriesOnlyWhenAskedAndWhenSomethingChanged)
{
    const int32_t before = Audit_newest_entry();
    // audit1 alone asks for nothing.
    Write(Kp("2.5", std::string(ROW1) + " audit1=\"Kp\""));
    EXPECT_EQ(Audit_newest_entry(), before);
    // An empty text sent and kept empty: nothing to record.
    Write(std::string("tableaddress=\"1\" enterfunc=\"4\" token=\"0\" type=\"0\" value=\"\" audit2=\"Language\"") +
          ROW1);
    EXPECT_EQ(Audit_newest_entry(), before);
    Write(Kp("3.5", std::string(ROW1) + " audit2=\"Kp factor\""));
    // Stops the test here if no entry was made, since the rows read next would belong to something
    // else.
    ASSERT_NE(Audit_newest_entry(), before);
    const std::vector<std::string> rows = Newest_rows();
    ASSERT_GE(rows.size(), 3u);
    // Joins the rows with a bar after each, so a search text with a bar at both ends matches only
    // a whole row.
    std::string all;
    for (const std::string& r : rows)
        all += r + "|";
    EXPECT_NE(all.find(" (via Web/XML)|"), std::string::npos) << all;
    EXPECT_NE(all.find("Kp factor|"), std::string::npos) << all;
    // The value the row showed before the store, then the one it shows after it.
    EXPECT_NE(all.find("|2.5 -> 3.5|"), std::string::npos) << all;
    // The value the row already shows, written again: no change, no entry.
    const int32_t newest = Audit_newest_entry();
    Write(Kp("3.5", std::string(ROW1) + " audit2=\"Kp factor\""));
    EXPECT_EQ(Audit_newest_entry(), newest);
}

TEST_F(WriteList, AnEarlierRequestsAuditTextIsNotCarriedOver)
{
    // Each audit text alone asks for an entry; the next write, which sends none, asks for none.
    Db_putfval(1.0f, rfct_mlc_kp);
    // Six different values, so every write is a real change. A repeated value would make no entry
    // anyway, and the check on the write without audit text would prove nothing.
    const char* values[] = {"2.5", "3.5", "4.5", "5.5", "6.5", "7.5"};
    int32_t v = 0;
    // Each round uses two values: audit2 writes 2.5 and then 3.5 without a text, audit3 takes 4.5
    // and 5.5, audit4 takes 6.5 and 7.5.
    for (const char* text : {"audit2", "audit3", "audit4"}) {
        SCOPED_TRACE(text);
        const int32_t before = Audit_newest_entry();
        Write(Kp(values[v++], std::string(ROW1) + " " + text + "=\"Kp factor\""));
        ASSERT_NE(Audit_newest_entry(), before);
        const int32_t asked = Audit_newest_entry();
        Write(Kp(values[v++], ROW1));
        EXPECT_FLOAT_EQ(Db_getfval(rfct_mlc_kp), std::stof(values[v - 1]));   // stored, not refused
        // Still the entry of the write before, so that write's text was not used again.
        EXPECT_EQ(Audit_newest_entry(), asked);
    }
}

TEST_F(WriteList, OnlyALanguagePutAnswersTheDisplayLanguage)
{
    std::string body = Write(std::string("tableaddress=\"1\" enterfunc=\"4\" token=\"4\" type=\"256\" ival=\"2\"") + ROW1);
    EXPECT_NE(body.find("set_disp_lang=\"2\""), std::string::npos) << body;
    EXPECT_NE(body.find("<operation>Success</operation>"), std::string::npos) << body;
    body = Write(Kp("2.5", ROW1));
    EXPECT_EQ(body.find("set_disp_lang"), std::string::npos) << body;
    // The 2 from the first write must be gone: after a put that sets no language the global reads
    // -1.
    EXPECT_EQ(web_disp_lang, -1);
}
