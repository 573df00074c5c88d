// The page engine on a small catalogue of its own: rows of static and dynamic tabs, the
// generic item callbacks, and read_table / read_list through the request cycle.
#include "tests/support/mmi_phrases.h"
#include "tests/support/web_test.h"

#include "db/dbget.h"
#include "db/dbput.h"
#include "db/dbinfo.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "http/xmlkey.h"
#include "kernel/kvars.h"
#include "db/dbpoint.h"
#include "tests/support/circuit_plant.h"
#include "format/point_formats.h"
#include "mmi_gen/mmi_ids.h"
#include "web/engine/item_callbacks.h"
#include "web/engine/page.h"
#include "web/engine/page_consts.h"
#include "web/engine/page_requests.h"

#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>
#include <vector>

namespace {
// A condition that answers 0 hides its item. SetUp gives this one to items 0 to 400 of many_items.
uint8_t Hidden(FIELD_CTX*) { return 0; }
// Holds the address the tab condition was handed, not a copy of the selection, so a test can check
// that the engine passes the caller's own vector through.
DIMS_VECTOR* tab_condition_selection = nullptr;
// The null check comes first because the selection is reached through a pointer. The tab counts as
// visible only when the selection's DK_RK entry is 2; a missing selection hides it.
uint8_t Tab_reads_selection(FIELD_CTX* f)
{
    tab_condition_selection = f->selection;
    return f->selection && (*f->selection)[DK_RK] == 2;
}
// Lives as long as the program, so a test that counts must set it to 0 first.
int setup_calls = 0;
void Count_setup(DIMS_VECTOR*) { ++setup_calls; }

constexpr uint8_t COLUMN = 40;
// The tests pick these rows by position, so their order is fixed: row 0 is an editable integer,
// row 1 a label with neither get nor put callback, row 2 the days choice and row 3 an editable
// text. Row 0 shows syst_mmiunits_temp itself, so whatever unit setting is in force is also the
// value the row is expected to show.
const SCREEN_ITEM small_items[] = {
    {FPH_Amperage_________________, 0, DKIND_INTEGER, 0, 0, syst_mmiunits_temp, 0, 0, nullptr, nullptr,
     Get_field_value, Put_field_value, nullptr, 0, 1, 0, 0},
    {FPH_Antisweat_min_percent, 0, DKIND_INTEGER, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, 1, 0,
     0, 0},
    {FPH_Days, 7, DKIND_DAYS, 0, 0, syst_mmiunits_temp, 0, 0, nullptr, nullptr, Get_field_value, Put_field_value,
     nullptr, 0, 1, 0, 0},
    {FPH_Name, 0, DKIND_TEXT, 0, 0, acfg_action_use, 0, 0, nullptr, nullptr, Get_field_value, Put_field_value,
     nullptr, 0, 1, 0, 0},
};
// Not const, because SetUp fills it before each test. Its size has to agree with the count of 450
// in many_tab.
SCREEN_ITEM many_items[450];
// The leading 4 is the number of entries in small_items and must change with it. The 0x4 and the 3
// come back in the tab strip as authtype="4" and combo="3", and COLUMN is where values start in
// the padded line.
const TAB_DEF small_tab = {4, 0, 1, 0x4, small_items, nullptr, 0, nullptr, nullptr, 3, COLUMN};
const TAB_DEF many_tab = {450, 0, 1, 0, many_items, nullptr, 0, nullptr, nullptr, 0, COLUMN};
// Tabs with no item table at all: where the static tabs carry their item count, these two carry
// 509 and 618. The tests expect a single placeholder row from each.
const TAB_DEF dyn_509 = {509, 0, 0, 0, nullptr, nullptr, 0, nullptr, nullptr, 0, COLUMN};
const TAB_DEF dyn_618 = {618, 0, 0, 0, nullptr, nullptr, 0, nullptr, nullptr, 0, COLUMN};
// The same items as small_tab, but with a setup callback and a condition on the whole tab, so the
// number of rows depends on the selection alone.
const TAB_DEF cond_tab = {4, 0, 1, 0, small_items, nullptr, 0, Count_setup, Tab_reads_selection, 0, COLUMN};
// The second tab has type 20, the one configure type that the tests expect to be sent under
// another number, 255.
const PAGE_DEF page_two = {2, {&small_tab, &dyn_509}, {}, {FPH_Status, FPH_Settings}, {0, 20}};
// The second slot has a label and a type but no tab behind it. read_table still lists it, marked
// emptytab, while read_list on it is refused.
const PAGE_DEF page_empty_slot = {2, {&small_tab, nullptr}, {nullptr, nullptr}, {FPH_Status, FPH_Save_Database},
                                  {0, 150}};
// Put handles count from 1 in this table: handle 1 is Put_field_value, and handle 2 already lies
// past the end.
const ITEM_PUT_FN puts[] = {Put_field_value};

// Stores nothing and reports success. What counts is its address, which SetUp enters in
// list_group_puts and which both list rows of shared_list_items carry.
int32_t Alarm_level_put(FIELD_CTX*) { return 0; }
// Feeds 65500 to a point row, the number the reply is expected to treat as no point assigned.
void No_point(FIELD_CTX* f)
{
    f->ival = 65500;
    f->value_kind = VK_INT;
}
void Point_377(FIELD_CTX* f)
{
    f->ival = 377;
    f->value_kind = VK_INT;
}
// The first two rows are identical, with the same domain and the same put, so their choices can be
// sent once and shared. The last two differ only in the get callback, so any difference between
// their replies comes from the point number.
const SCREEN_ITEM shared_list_items[] = {
    {FPH_Name, 0, DKIND_LIST, 0, 7484, syst_mmiunits_temp, 0, 0, nullptr, nullptr, Get_field_value, Alarm_level_put,
     nullptr, 0, 1, 0, 0},
    {FPH_Name, 0, DKIND_LIST, 0, 7484, syst_mmiunits_temp, 0, 0, nullptr, nullptr, Get_field_value, Alarm_level_put,
     nullptr, 0, 1, 0, 0},
    {FPH_Bd_Pt, 0, DKIND_POINT, 0, 0, dbsy_digi_ro_bdpt_num, 0, 0, nullptr, nullptr, No_point, Put_field_value,
     nullptr, 0, 1, 0, 0},
    {FPH_Bd_Pt, 0, DKIND_POINT, 0, 0, dbsy_digi_ro_bdpt_num, 0, 0, nullptr, nullptr, Point_377, Put_field_value,
     nullptr, 0, 1, 0, 0},
};
const TAB_DEF shared_list_tab = {4, 0, 1, 0, shared_list_items, nullptr, 0, nullptr, nullptr, 0, COLUMN};
// Has a single tab on purpose: as the generic pack page it is asked for tab 2, which page_three
// has and this page does not.
const PAGE_DEF page_one = {1, {&shared_list_tab}, {}, {FPH_Service}, {0}};
const PAGE_DEF page_three = {3, {&small_tab, &small_tab, &small_tab}, {}, {FPH_Status, FPH_Settings, FPH_Service},
                             {0, 0, 0}};
// A page's handle is its place here plus one: page_two is 1, page_empty_slot 2, page_one 3 and
// page_three 4. The requests below carry these numbers as tableaddress, so reordering the array
// breaks them.
const PAGE_DEF* const pages[] = {&page_two, &page_empty_slot, &page_one, &page_three};
// Kept at file level because the engine is given its address in SetUp and the tests run long after
// that function has returned.
WEB_CATALOGUE catalogue;

// Installs the small catalogue before each test and withdraws it afterwards. Rows exercises the
// row builder directly, while Body sends a whole request and returns readable XML, so a test can
// check either level.
class WebPages : public WebTest {
protected:
    void SetUp() override
    {
        WebTest::SetUp();
        Qz_install_phrases();
        // Starts from an empty catalogue so that no entry from an earlier test survives.
        catalogue = WEB_CATALOGUE{};
        catalogue.pages = pages;
        // Has to match the number of entries in pages; handle 5 is then the first one refused.
        catalogue.page_count = 4;
        catalogue.list_group_puts[3][1] = Alarm_level_put;
        // The suction group entry leads to handle 4 and the generic pack entry to handle 3. The
        // last two tests tell the pages apart by these addresses.
        catalogue.suction_group[0] = &page_three;
        catalogue.generic_pack[0] = &page_one;
        catalogue.puts = puts;
        catalogue.put_count = 1;
        catalogue.by_name[2] = &page_two;   // "alarms"
        Web_set_catalogue(&catalogue);
        // A fatal failure here makes googletest skip the test body, so no request runs without its
        // buffers.
        ASSERT_TRUE(Xml_kr_alloc_buffers());
        for (int32_t k = 0; k < 450; ++k)
            {
            many_items[k] = SCREEN_ITEM{};
            many_items[k].label_phrase = FPH_Name;
            many_items[k].display_kind = DKIND_INTEGER;
            // Items 0 to 400 are hidden and items 401 to 449 have no condition, which leaves 49
            // showable items at the far end of the table.
            many_items[k].condition = k < 401 ? Hidden : nullptr;
        }
        // Every test starts in degrees F and psi. Tests that switch units need not restore them
        // for this fixture.
        Db_putval(3, syst_mmiunits_temp);
        Db_putval(1, syst_mmiunits_pres);
    }
    void TearDown() override
    {
        // The catalogue is withdrawn before the base class takes down the rest.
        Web_set_catalogue(nullptr);
        WebTest::TearDown();
    }
    std::vector<FIELD_CTX> Rows(const TAB_DEF& tab)
    {
        DIMS_VECTOR sel{};
        // Tab_items_to_rows is given no buffer size, so the buffer is made for the full ROW_LIMIT
        // and cut to the returned count afterwards.
        std::vector<FIELD_CTX> rows(ROW_LIMIT);
        const int32_t n = Tab_items_to_rows(&tab, &sel, rows.data(), -1, -1);
        rows.resize(static_cast<size_t>(n));
        // The rows may still point at sel, which dies when this function returns. Clearing the
        // pointer keeps a test from following it.
        for (auto& r : rows)
            r.selection = nullptr;
        return rows;
    }
    // The reply body, inflated when it came compressed.
    static std::string Body(const std::string& xml)
    {
        // The call to rfind with position 0 is a test for a prefix: a body that opens with the XML
        // declaration is already plain, and anything else is taken to be gzip data.
        const std::string body = Body_of(Request(xml));
        return body.rfind("<?xml", 0) == 0 ? body : Gunzip(body);
    }
};

// Lists the attribute names in the order they are written, each followed by a space: <x a="1"
// b="2" gives "a b ". The expected strings therefore end in a space too, and comparing them checks
// order as well as presence.
std::string Attr_names(const std::string& element)
{
    std::string names;
    static const std::regex attr(R"re(\s([A-Za-z_]+)=")re");
    for (std::sregex_iterator it(element.begin(), element.end(), attr), end; it != end; ++it)
        names += (*it)[1].str() + " ";
    return names;
}
}  // namespace

TEST_F(WebPages, EveryArgumentSlotOfThePageRequestsIsAKeywordOnce)
{
    // A slot that no keyword names is never loaded: clearing it leaves the attribute it stands
    // for to be read by the next request as its own.
    const int32_t count = web_page_arg_slots[0];
    // Entry 0 holds the count, so the slots run from 1 up to and including it.
    for (int32_t k = 1; k <= count; ++k) {
        const uint16_t code = web_page_arg_slots[k];
        EXPECT_NE(Xml_keyword_of_code(code), nullptr) << code;
        // Comparing only with earlier slots covers each pair once.
        for (int32_t j = 1; j < k; ++j)
            EXPECT_NE(web_page_arg_slots[j], code) << code;
    }
}

TEST_F(WebPages, IndentsAndLabelTrimming)
{
    char buffer[16];
    // The widths follow no single step: level 1 gives two spaces, level 3 six and level 4 seven.
    // Levels outside the range, here 5 and -1, give "xx " instead of reading past a table.
    const std::pair<int32_t, const char*> cases[] = {{0, ""}, {1, "  "}, {3, "      "}, {4, "       "}, {5, "xx "},
                                                     {-1, "xx "}};
    for (const auto& [level, text] : cases) {
        Row_indent_text(buffer, level);
        EXPECT_STREQ(buffer, text) << level;
    }
    const auto rows = Rows(small_tab);
    // The rows are indexed next, so a wrong count has to stop the test here.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_STREQ(rows[0].label_text, "Amperage");
    // The two leading spaces are the indent text of level 1.
    EXPECT_STREQ(rows[1].label_text, "  Min. percentage");
}

TEST_F(WebPages, HiddenItemsPastTheLimitGiveThePlaceholder)
{
    // The 49 items without a condition all lie past the first 401. Getting only the placeholder
    // shows that the walk over the items ends before it reaches them; without that limit there
    // would be 49 rows named "Name".
    const auto rows = Rows(many_tab);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_STREQ(rows[0].label_text, "No data (or not authorized)");
    EXPECT_STREQ(rows[0].value_text, " ");
    for (const TAB_DEF* t : {&dyn_509, &dyn_618}) {
        const auto d = Rows(*t);
        ASSERT_EQ(d.size(), 1u);
        EXPECT_STREQ(d[0].label_text, "No data (or not authorized)");
    }
}

TEST_F(WebPages, EmptyEditableTextShowsUnderscoresOfItsSize)
{
    // Row 3 is the text item, empty here. Its line is "Name", then 40 - 4 = 36 spaces up to the
    // value column, then one underscore for each of the 12 characters it can hold.
    const auto rows = Rows(small_tab);
    // acfg_action_use holds 12 characters.
    EXPECT_EQ(std::string(rows[3].line), "Name" + std::string(36 - 12 + 12, ' ').substr(0, 36) + std::string(12, '_'))
        << rows[3].line;
}

TEST_F(WebPages, PaddingAndLineBounds)
{
    FIELD_CTX row{};
    std::strcpy(row.label_text, "0123456789");
    std::strcpy(row.value_text, "abcde");
    // The label takes 10 of the 40 columns, which leaves 30. The whole line is 10 + 30 + 5 = 45
    // characters, well within bounds.
    EXPECT_EQ(Row_padding_width(&small_tab, &row), 30);
    // With a value of 35 characters the full padding would make 10 + 30 + 35 = 75, over the 71 a
    // line may have. The padding gives way first: 71 - 10 - 35 = 26.
    std::strcpy(row.value_text, "abcdefghijabcdefghijabcdefghijabcde");
    EXPECT_EQ(Row_padding_width(&small_tab, &row), 26);
    // A long label and value: the line is cut at 71 characters.
    FIELD_CTX rows[1];
    const std::string label(60, 'L');
    Add_display_row(rows, 0, &small_tab, label.c_str(), std::string(60, 'V').c_str(), "", nullptr, nullptr, 0, 0,
                    DKIND_FLOAT, 0, 0, 0, 0, 0, 0, 0.0, 0, 0, 0, nullptr, 3, 0);
    // Label and value have limits of their own, 50 and 40 characters, apart from the limit on the
    // line. Both inputs are 60 long, so each limit is reached.
    EXPECT_EQ(std::strlen(rows[0].label_text), 50u);
    EXPECT_EQ(std::strlen(rows[0].value_text), 40u);
    EXPECT_EQ(std::strlen(rows[0].line), 71u);
}

TEST_F(WebPages, DynamicRowKindsAndUnits)
{
    FIELD_CTX rows[3];
    // Each pair is a display kind and the value kind the row must be given for it.
    const std::pair<uint8_t, uint16_t> kinds[] = {{7, 512}, {0, 0}, {4, 256}};
    for (const auto& [kind, value_kind] : kinds) {
        Add_display_row(rows, 0, &small_tab, "Temp:", "1", "", nullptr, nullptr, 0, 0, kind, 0, 0, 0, 0, 0, 0, 0.0, 0,
                        0, 0, nullptr, 3, 0);
        EXPECT_EQ(rows[0].value_kind, value_kind) << int(kind);
        // The colon at the end of the label is dropped.
        EXPECT_STREQ(rows[0].label_text, "Temp");
        // A temperature on a degrees F controller is named in degrees F, not left unnamed.
        EXPECT_STREQ(rows[0].unit_text, "\xB0" "F");
    }
    // The value arrives with its unit already attached, and has to be split so that the unit is
    // not shown twice.
    Add_display_row(rows, 1, &small_tab, "x", "1.5 psi", "", nullptr, nullptr, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0.0, 0, 0, 0,
                    nullptr, 1, 0);
    EXPECT_STREQ(rows[1].unit_text, "psi");
    EXPECT_STREQ(rows[1].value_text, "1.5") << "the unit once, in the unit text";
    // From here the controller is in degrees C and bar. Unit codes 3 and 1, which gave degrees F
    // and psi above, must now name the other units.
    Db_putval(4, syst_mmiunits_temp);
    Db_putval(2, syst_mmiunits_pres);
    // Code 17 names a unit of its own, while 25 and 200 must give an empty text rather than a
    // stray one.
    const std::pair<uint8_t, const char*> units[] = {{3, "\xB0" "C"}, {1, "Bar"}, {17, "min"}, {25, ""}, {200, ""}};
    for (const auto& [code, text] : units) {
        Add_display_row(rows, 1, &small_tab, "x", "1", "", nullptr, nullptr, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0.0, 0, 0, 0,
                        nullptr, code, 0);
        EXPECT_STREQ(rows[1].unit_text, text) << int(code);
    }
}

TEST_F(WebPages, TabConditionSeesThePageSelectionAndSetupRunsOnce)
{
    DIMS_VECTOR sel{};
    // The condition wants 2, so with 1 the tab is hidden and the call returns the one placeholder
    // row.
    sel[DK_RK] = 1;
    std::vector<FIELD_CTX> rows(ROW_LIMIT);
    setup_calls = 0;
    EXPECT_EQ(Tab_items_to_rows(&cond_tab, &sel, rows.data(), -1, -1), 1);
    EXPECT_EQ(setup_calls, 1);
    // Compares addresses: the condition must see the caller's vector itself, not a copy.
    EXPECT_EQ(tab_condition_selection, &sel);
    EXPECT_STREQ(rows[0].label_text, "No data (or not authorized)");
    // Only the selection changes between the two calls, so the four rows are due to the condition
    // alone.
    sel[DK_RK] = 2;
    EXPECT_EQ(Tab_items_to_rows(&cond_tab, &sel, rows.data(), -1, -1), 4);
}

TEST_F(WebPages, ReadTableAnswersTheTabStrip)
{
    // The name leads through by_name to page_two, so the reply carries address 1 although the
    // request gave none. The old_cfgtype of 5 is what the second tab returns as combo 6.
    const std::string body = Body("<cmd action=\"read_table\" table_name=\"alarms\" old_cfgtype=\"5\"/>");
    EXPECT_NE(body.find("tabletype=\"tabs\""), std::string::npos) << body;
    EXPECT_NE(body.find("<tableaddress>1</tableaddress>"), std::string::npos) << body;
    EXPECT_NE(body.find("<tabitem index=\"0\" label=\"Status\" configuretype=\"0\" authtype=\"4\" editable=\"1\" "
                        "comboreserve=\"0\" combo=\"3\" optimization=\"0\">"),
              std::string::npos)
        << body;
    // Type 20 is sent as 255, with the combo of the request's old configure type.
    EXPECT_NE(body.find("configuretype=\"255\" authtype=\"0\" editable=\"0\" comboreserve=\"0\" combo=\"6\""),
              std::string::npos)
        << body;
    EXPECT_NE(body.find("<tabcount>2</tabcount>"), std::string::npos);
    // Handle 2 is the page whose second slot has no tab.
    const std::string empty = Body("<cmd action=\"read_table\" tableaddress=\"2\"/>");
    EXPECT_NE(empty.find("label=\"Save Database\" emptytab=\"1\" type=\"150\">"), std::string::npos) << empty;
}

TEST_F(WebPages, BadTablesAndIndexesFail)
{
    // Addresses 0 and 5 lie just outside handles 1 to 4. 4294967297 is 2^32 + 1, which would turn
    // into the valid handle 1 if it were cut to 32 bits. The last three ask for tabs: one past the
    // end, one below zero, and one whose slot is empty.
    const std::pair<const char*, const char*> cases[] = {
        {"<cmd action=\"read_table\" tableaddress=\"0\"/>", "error=\"10\""},
        {"<cmd action=\"read_table\" tableaddress=\"5\"/>", "error=\"10\""},
        {"<cmd action=\"read_table\" tableaddress=\"4294967297\"/>", "error=\"10\""},
        {"<cmd action=\"read_table\" table_name=\"nothing\"/>", "error=\"11\""},
        {"<cmd action=\"read_table\" table_name=\"read_val\"/>", "error=\"10\""},
        {"<cmd action=\"read_list\" tableaddress=\"1\" index=\"3\"/>", "error=\"10\""},
        {"<cmd action=\"read_list\" tableaddress=\"1\" index=\"-1\"/>", "error=\"10\""},
        {"<cmd action=\"read_list\" tableaddress=\"2\" index=\"1\"/>", "error=\"10\""},
    };
    // The second request is sent only when the check fails, since googletest evaluates the
    // streamed message only then.
    for (const auto& [request, error] : cases)
        EXPECT_NE(Body(request).find(error), std::string::npos) << request << "\n" << Body(request);
}

TEST_F(WebPages, ListRowsCarryTheirAttributesInOrder)
{
    // Row 0 shows this very setting, which is why value and iVal are expected to be 3 further
    // down.
    Db_putval(3, syst_mmiunits_temp);
    const std::string body = Body("<cmd action=\"read_list\" tableaddress=\"1\" index=\"0\"/>");
    EXPECT_NE(body.find("tabletype=\"list\""), std::string::npos) << body;
    EXPECT_NE(body.find("<listcount>4</listcount>"), std::string::npos) << body;
    const size_t first = body.find("<listitem ");
    ASSERT_NE(first, std::string::npos);
    // Cuts out the opening tag alone, so attributes of child elements do not enter the list of
    // names.
    const std::string edit = body.substr(first, body.find('>', first) - first);
    EXPECT_EQ(Attr_names(edit), "listindex name value iVal units editable authtype refresh old type indent token "
                                "domain special_token width pnum bnum over size arrfunc special_addr min max "
                                "enterfunc fVal showmin showmax step ");
    EXPECT_NE(edit.find("value=\"3\" iVal=\"3\""), std::string::npos) << edit;
    // The attribute carries the handle of the row's put callback; Put_field_value is the first
    // entry of puts, hence 1.
    EXPECT_NE(edit.find("enterfunc=\"1\""), std::string::npos) << edit;
    // Searching from first + 1 steps past the row already found. This second row has no callbacks
    // and is sent with a different set of attributes, among them listtabaddr and listtabname.
    const size_t second = body.find("<listitem ", first + 1);
    const std::string link = body.substr(second, body.find('>', second) - second);
    EXPECT_EQ(Attr_names(link), "toggle listindex name value units iVal editable authtype refresh old type indent "
                                "width pnum bnum over domain size calptindex special_addr group combo enterfunc "
                                "arrfunc listtabaddr listtabname fVal ");
    // The days row: seven choices, Sunday to Saturday.
    const size_t third = body.find("<listitem ", second + 1);
    // The choices are child elements, so this cut runs to the closing tag and not just to the end
    // of the opening one.
    const std::string days = body.substr(third, body.find("</listitem>", third) - third);
    EXPECT_NE(days.find("<listdata itemindex=\"0\">Sunday</listdata>"), std::string::npos) << days;
    EXPECT_NE(days.find("<listdata itemindex=\"6\">Saturday</listdata>"), std::string::npos) << days;
    // The tab strip comes again inside "tabs".
    EXPECT_NE(body.find("<tabs tabletype=\"tabs\"><tableaddress>1</tableaddress>"), std::string::npos) << body;
}

TEST_F(WebPages, GenericPutsAndGets)
{
    DIMS_VECTOR sel{};
    FIELD_CTX f{};
    f.selection = &sel;
    f.pnum = syst_mmiunits_temp;
    f.value_kind = VK_INT;
    f.ival = 4;
    EXPECT_EQ(Put_field_value(&f), 0);
    EXPECT_EQ(item_put_status, 0);
    EXPECT_EQ(Db_getval(syst_mmiunits_temp), 4);
    // A value kind that is none of text, integer and float stores nothing and says so.
    f.value_kind = 0x300;
    // 3 is a value the setting accepts, as SetUp stores it. Only the value kind can be the reason
    // for the refusal, and the 4 stored before must remain.
    f.ival = 3;
    EXPECT_EQ(Put_field_value(&f), PUT_KIND_REFUSED);
    EXPECT_EQ(item_put_status, PUT_KIND_REFUSED);
    EXPECT_EQ(Db_getval(syst_mmiunits_temp), 4);
    // Reading back.
    FIELD_CTX g{};
    // g starts zeroed, so the 4 and the value kind can only have come from the callback.
    g.selection = &sel;
    g.pnum = syst_mmiunits_temp;
    Get_field_value(&g);
    EXPECT_EQ(g.ival, 4);
    EXPECT_EQ(g.value_kind, VK_INT);
    // The label callback takes its phrase as a format only when it takes one number.
    FIELD_CTX l{};
    // Here domain holds the phrase and index2 the number put into it. With FPH_Name the 5 is still
    // set but must not appear.
    l.domain = FPH_Alarm_PCTd;
    l.index2 = 5;
    Label_phrase_row(&l);
    EXPECT_STREQ(l.value_raw, "Alarm 5");
    l.domain = FPH_Name;
    Label_phrase_row(&l);
    EXPECT_STREQ(l.value_raw, "Name");
}

TEST_F(WebPages, HandlesNameOnlyCataloguePages)
{
    EXPECT_EQ(Page_handle(&page_two), 1u);
    EXPECT_EQ(Page_of_handle(2), &page_empty_slot);
    // 0 stands for no page and 5 is past the catalogue's count; both give null instead of reading
    // outside the array.
    EXPECT_EQ(Page_of_handle(0), nullptr);
    EXPECT_EQ(Page_of_handle(5), nullptr);
    EXPECT_EQ(Put_of_handle(1), Put_field_value);
    EXPECT_EQ(Put_of_handle(2), nullptr);
    // This function is not in puts, and an unlisted callback gets handle 0.
    EXPECT_EQ(Put_handle(Put_field_value_plain), 0u);
    // 20 and 255 are exchanged on the way in and out. Other types, such as 7, pass unchanged.
    EXPECT_EQ(Xml_kr_cfgtype_in(255), 20);
    EXPECT_EQ(Xml_kr_cfgtype_out(20), 255);
    EXPECT_EQ(Xml_kr_cfgtype_in(7), 7);
}

TEST_F(WebPages, FloatsTextsAndArraysRoundTripInBothUnitSystems)
{
    DIMS_VECTOR sel{};
    // Selects suction group 1, the same index that Db_getfval reads directly below.
    sel[DK_SG] = 1;
    FIELD_CTX f{};
    f.selection = &sel;
    f.pnum = rfsg_target_psi;
    f.value_kind = VK_FLOAT;
    // pres and temp are the unit settings to store first. typed is what the user enters in those
    // units, stored is what the database must then hold, and shown is what reading back must
    // return.
    struct CASE {
        int32_t pres, temp;
        uint16_t pnum;
        double typed, stored, shown;
    };
    // The database keeps psi and degrees F whatever the display units. 2 bar is 2 x 14.504 = 29.0
    // psi, and 0 degrees C is 32 degrees F.
    const CASE cases[] = {
        {1, 3, rfsg_target_psi, 25.0, 25.0, 25.0},     // psi: as stored
        {2, 3, rfsg_target_psi, 2.0, 29.0, 2.0},       // bar
        {1, 3, rfsg_temp_target, 20.0, 20.0, 20.0},    // degrees F
        {1, 4, rfsg_temp_target, 0.0, 32.0, 0.0},      // degrees C
    };
    for (const CASE& c : cases) {
        Db_putval(c.pres, syst_mmiunits_pres);
        Db_putval(c.temp, syst_mmiunits_temp);
        f.pnum = c.pnum;
        f.fval = c.typed;
        EXPECT_EQ(Put_field_value(&f), 0) << c.pnum;
        // Reads the database without the callbacks, so two conversion errors that cancel out
        // cannot pass. The tolerance leaves room for rounding to a tenth.
        EXPECT_NEAR(Db_getfval(c.pnum, 1), c.stored, 0.051) << c.pnum << " " << c.pres << " " << c.temp;
        FIELD_CTX g{};
        g.selection = &sel;
        g.pnum = c.pnum;
        Get_field_value(&g);
        EXPECT_EQ(g.value_kind, VK_FLOAT);
        EXPECT_NEAR(g.fval, c.shown, 0.051) << c.pnum;
        if (c.pnum == rfsg_temp_target) {
            EXPECT_EQ(g.min, Db_parm_info(DBI_MIN, c.pnum) - (c.temp == 4 ? 320 : 0));
        }
    }
    // A text through the selection, and the e-mail password shown as stars.
    sel[DK_AACMP] = 2;
    FIELD_CTX t{};
    t.selection = &sel;
    t.pnum = acfg_action_use;
    t.value_kind = VK_TEXT;
    std::strcpy(t.value_raw, "Siren");
    EXPECT_EQ(Put_field_value(&t), 0);
    FIELD_CTX r{};
    r.selection = &sel;
    r.pnum = acfg_action_use;
    Get_field_value(&r);
    EXPECT_STREQ(r.value_raw, "Siren");
    // Stored directly; only the reading side is under test, which must give stars in place of the
    // six letters.
    Db_puts("secret", acfg_email_password);
    FIELD_CTX pw{};
    pw.selection = &sel;
    pw.pnum = acfg_email_password;
    Get_field_value(&pw);
    EXPECT_STREQ(pw.value_raw, "******");
    // An array row past its record's fields shows 0.
    FIELD_CTX a{};
    a.selection = &sel;
    a.pnum = rtc_init_sched;
    a.index2 = 99;
    // Preset to a value other than 0, so the check proves that the callback writes the 0 itself.
    a.ival = 7;
    Get_field_value(&a);
    EXPECT_EQ(a.ival, 0);
    EXPECT_EQ(a.value_kind, VK_INT);
}

TEST_F(WebPages, APointNumberInUseNamesThePoint)
{
    // Two points with neighbouring numbers. The put below tries to give the second point 377,
    // which belongs to the first, so the clash is with another point and not with the point's own
    // number.
    const int32_t first = Plant_free_point(BDPT_KIND_RO);
    Plant_set_address(BDPT_KIND_RO, first, 377);
    const int32_t second = Plant_free_point(BDPT_KIND_RO);
    Plant_set_address(BDPT_KIND_RO, second, 378);
    FIELD_CTX f{};
    // The plain put is used without a selection: f.selection stays null, and the record is named
    // by index1 and index2.
    f.pnum = POINT_KIND_DEF[BDPT_KIND_RO].addr_pnum;
    f.index1 = DB_IDX_POINT;
    f.index2 = static_cast<uint16_t>(second);
    f.value_kind = VK_INT;
    f.ival = 377;
    // These are globals that keep the result of the last put, so they are cleared before each
    // attempt.
    item_put_status = item_put_msg_kind = 0;
    EXPECT_NE(Put_field_value_plain(&f), 0);
    EXPECT_EQ(item_put_status, PUT_POINT_IN_USE);
    EXPECT_EQ(item_put_msg_kind, PUT_MSG_POINT_IN_USE);
    EXPECT_NE(std::string(item_put_msg).find("used by"), std::string::npos) << item_put_msg;
    // The refused put must leave the second point's number as it was.
    EXPECT_EQ(Db_getval(f.pnum, DB_IDX_POINT, second), 378);
    // An out-of-range number that no point uses: the database's refusal, no message.
    item_put_status = item_put_msg_kind = 0;
    f.ival = 65000;
    EXPECT_EQ(Put_field_value_plain(&f), 6);
    EXPECT_EQ(item_put_status, 6);
    EXPECT_EQ(item_put_msg_kind, 0);
}

TEST_F(WebPages, RowsPastTheHundredthListGetNoChoices)
{
    std::vector<FIELD_CTX> rows(ROW_LIMIT);
    // One row more than there are lists. All share one domain, yet each takes a list of its own:
    // row 99 gets list 99, and row 100 finds none left.
    for (int32_t i = 0; i < 101; ++i) {
        rows[i].display_kind = DKIND_LIST;
        rows[i].domain = 7375;
    }
    EXPECT_EQ(Build_row_option_lists(rows.data(), 101, web_option_lists), OPTION_LISTS);
    EXPECT_EQ(rows[99].list_index, 99);
    EXPECT_EQ(rows[100].list_index, NO_OPTION_LIST);
    EXPECT_GT(web_option_lists[0].count, 0);
}

TEST_F(WebPages, SharedListsPointRowsAndTheGenericRackPage)
{
    // Handle 3 is page_one, whose only tab is shared_list_tab.
    const std::string body = Body("<cmd action=\"read_list\" tableaddress=\"3\" index=\"0\"/>");
    // Two rows of the alarm-action list: one listgroup, each row naming it.
    size_t groups = 0;
    for (size_t at = body.find("<listgroup "); at != std::string::npos; at = body.find("<listgroup ", at + 1))
        ++groups;
    EXPECT_EQ(groups, 1u) << body;
    EXPECT_NE(body.find("<listgroup devicetype=\"254\"><listdata datavalue="), std::string::npos) << body;
    size_t rows = 0;
    // Looks for devicetype followed by itemindex, the form used in a row. The listgroup element
    // also carries devicetype="254" and must not be counted.
    for (size_t at = body.find("devicetype=\"254\" itemindex="); at != std::string::npos;
         at = body.find("devicetype=\"254\" itemindex=", at + 1))
        ++rows;
    EXPECT_EQ(rows, 2u);
    // A point row with no point assigned has no point children; an assigned one has.
    const size_t none = body.find("iVal=\"65500\"");
    // Has to stop the test, as substr throws when it is given npos as its start.
    ASSERT_NE(none, std::string::npos);
    const std::string row = body.substr(none, body.find("</listitem>", none) - none);
    EXPECT_EQ(row.find("showbdp"), std::string::npos) << row;
    const size_t some = body.find("iVal=\"377\"");
    ASSERT_NE(some, std::string::npos);
    EXPECT_NE(body.substr(some, body.find("</listitem>", some) - some).find("showbdp=\"1\""), std::string::npos);
    // A generic rack's suction group: the generic pack page's tab, its first when it has fewer.
    Db_putval(1, refr_num_of_racks);
    Db_putval(1, refr_num_of_sctn_grps_per_rack, 1);
    // Type 2 makes rack 1 a generic rack. The request names handle 4, the suction group page, but
    // the answer must come from the pack page, handle 3.
    Db_putval(2, refr_type_of_rack, 1);
    const std::string generic =
        Body("<cmd action=\"read_list\" tableaddress=\"4\" combo=\"2\" nodetype=\"255\" arg1=\"1\" index=\"2\"/>");
    // Index 2 exists on the page asked for but not on the pack page with its single tab, so the
    // first tab is sent together with a flag telling the client to reset its index.
    EXPECT_NE(generic.find("forceindexreset=\"1\""), std::string::npos) << generic.substr(0, 400);
    EXPECT_NE(generic.find("<tabs tabletype=\"tabs\"><tableaddress>3</tableaddress>"), std::string::npos) << generic;
    const std::string first =
        Body("<cmd action=\"read_list\" tableaddress=\"4\" combo=\"2\" nodetype=\"255\" arg1=\"1\" index=\"0\"/>");
    // Index 0 exists on both pages, so there is nothing to reset.
    EXPECT_EQ(first.find("forceindexreset"), std::string::npos);
    // A handle of the catalogue that names no page is refused.
    EXPECT_NE(Body("<cmd action=\"read_table\" tableaddress=\"5\"/>").find("error=\"10\""), std::string::npos);
}

// A suction group run by a pack controller is asked for by the generic pack page's selection.
// Once its rack is set back to its own control (the controller's node freed), that selection
// kept answering the pack page, with nothing to show: it answers the standard suction group page,
// as the rack's own entry does.
TEST_F(WebPages, AGroupThatNoPackControllerRunsHasTheStandardPage)
{
    Db_putval(1, refr_num_of_racks);
    Db_putval(1, refr_num_of_sctn_grps_per_rack, 1);
    const std::string ask = "<cmd action=\"read_status\" stype=\"3\" combo=\"26\" nodetype=\"255\" arg1=\"1\"/>";
    // Returns the address tag up to, but not including, its closing tag. When the reply has none,
    // the start of the body is returned instead, so the failed comparison shows what came back.
    const auto address = [&] {
        const std::string body = Body(ask);
        const size_t at = body.find("<tableaddress>");
        return at == std::string::npos ? body.substr(0, 300) : body.substr(at, body.find('<', at + 1) - at);
    };
    // No closing tag, to match what the lambda cuts out. The numbers are the handles of page_one
    // and page_three.
    const std::string pack_page = "<tableaddress>3", group_page = "<tableaddress>4";
    struct CASE {
        const char* what;
        int32_t type, pack;
        const std::string& page;
    };
    // The cases run in order on the same rack, each starting from the state the one before left.
    // That covers leaving the pack controller in two ways and going back to it in between.
    const CASE cases[] = {
        {"a generic rack", 2, 1, pack_page},
        {"set back to its own control", 0, 0, group_page},
        {"a generic rack again", 2, 1, pack_page},
        {"set back to a single controller", 1, 0, group_page},
    };
    for (const CASE& c : cases) {
        Db_putval(c.type, refr_type_of_rack, 1);
        Db_putval(c.pack, refr_pack_enable, 1);
        // rfgn_pack is not written by the test. It must follow from the two settings above,
        // nonzero while a pack controller runs the group and 0 once it is released; this is
        // checked before the page, so a failure shows which step went wrong.
        EXPECT_EQ(Db_getval(rfgn_pack, 1) != 0, c.pack != 0) << c.what;
        EXPECT_EQ(address(), c.page) << c.what;
    }
}
