// The choice of a generic node's reported alarms: read_list of the tab through the web server on
// the loopback, paged 100 alarms at a time.
#include "tests/web/web_world.h"
#include "tests/support/web_test.h"

#include "Mmi/phrases.h"
#include "db/dbdevslot.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "web/nodes/node_rows.h"
#include "web/engine/item_callbacks.h"
#include "web/engine/page.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {
constexpr int32_t UNIT = 1;
// The three callbacks do nothing and return 0. They exist for their distinct addresses, which let
// a test tell by pointer comparison which catalogue entry a row was given.
int32_t Entry_put(FIELD_CTX*) { return 0; }
int32_t Clear_put(FIELD_CTX*) { return 0; }
int32_t Fill_put(FIELD_CTX*) { return 0; }

// The tab set-up selects the HVAC unit and its node, as the page's object selection does.
void Select_unit_node(DIMS_VECTOR* s)
{
    (*s)[DK_AH] = UNIT;
    (*s)[DK_OCTL] = NODE_POSITION;
}

// These objects point at one another, catalogue to pages to page to alarm_tab, so they live at
// namespace scope and outlast SetUp, which fills them again for each test.
TAB_DEF alarm_tab;
PAGE_DEF page;
const PAGE_DEF* pages[1];
const ITEM_PUT_FN puts[] = {Entry_put, Clear_put, Fill_put};
WEB_CATALOGUE catalogue;

// Serves one page with one tab, reads it through the server and checks the rows left in web_rows
// as well as the reply text. SetUp leaves a state in which the list is shown: unit method 7, 250
// device alarms and a list_count of 250. Each test then departs from that state.
class GnAlarmSelect : public WebWorld {
protected:
    void SetUp() override
    {
        WebWorld::SetUp();
        // The tab has no item table, so its rows come from what the engine builds for type 503
        // with the selection made by Select_unit_node.
        alarm_tab = TAB_DEF{503, 0, 1, 0, nullptr, nullptr, 0, Select_unit_node, nullptr, 0, 40};
        page = PAGE_DEF{1, {&alarm_tab}, {}, {FPH_Hide_all}, {}};
        pages[0] = &page;
        catalogue = WEB_CATALOGUE{};
        catalogue.pages = pages;
        catalogue.page_count = 1;
        catalogue.puts = puts;
        // Must equal the number of entries in puts.
        catalogue.put_count = 3;
        catalogue.alarm_list_entry_put = Entry_put;
        catalogue.alarm_list_clear_put = Clear_put;
        catalogue.alarm_list_fill_put = Fill_put;
        Web_set_catalogue(&catalogue);
        ASSERT_TRUE(Xml_kr_alloc_buffers());
        Db_putval(11, list_class);
        Db_putval(7, hvac_cntl_mthd, UNIT);
        Alarms(250);
        Db_putval(250, list_count);
    }
    void TearDown() override
    {
        Web_set_catalogue(nullptr);
        WebWorld::TearDown();
    }
    // Sets the device's alarm count in full but writes no more texts than the slot holds. Lowering
    // the count leaves the later texts in place, so a shorter list afterwards results from the
    // count and not from blank names.
    static void Alarms(int count)
    {
        DEVICE_SLOT_ALARMS& a = device_slot_alarms[NODE_SLOT - 1];
        a.alarm_count = static_cast<uint16_t>(count);
        for (int k = 0; k < count && k < DEVSLOT_ALARM_TEXTS; ++k)
            std::snprintf(a.alarm_text[k], DEVSLOT_ALARM_TEXT_SIZE, "Alarm %d", k + 1);
    }
    struct PAGE_ROWS {
        std::vector<FIELD_CTX> rows;
        std::string body;
    };
    // Page numbers count from 0. The reply gives the number of rows, and that many are copied from
    // web_rows, which also holds callbacks and access bits. The copy is needed because the next
    // request reuses web_rows.
    static PAGE_ROWS Read(int page_number)
    {
        PAGE_ROWS r;
        r.body = Ask("<cmd compress=\"0\" action=\"read_list\" tableaddress=\"1\" index=\"0\" page=\"" +
                     std::to_string(page_number) + "\"/>");
        int n = 0;
        for (size_t at = r.body.find("<listitem "); at != std::string::npos; at = r.body.find("<listitem ", at + 1))
            ++n;
        r.rows.assign(web_rows, web_rows + n);
        return r;
    }
    static bool Has(const std::string& body, const std::string& what) { return body.find(what) != std::string::npos; }
};
}  // namespace

TEST_F(GnAlarmSelect, PagesOfAHundredAlarms)
{
    // Alarm 3 is reported, alarm 5 hidden from the lists.
    Db_putval(3, octl_generic_alarm_list, DB_IDX_POINT, NODE_POSITION, 1);
    // parm counts from 0, so index 4 is alarm 5.
    device_slot[NODE_SLOT - 1].parm[4].hide_base = 1;
    device_slot[NODE_SLOT - 1].parm[4].hide = 1;

    const PAGE_ROWS first = Read(0);
    // Two command rows, then alarms 1 to 100 without the hidden alarm 5.
    ASSERT_EQ(first.rows.size(), 2u + 99u) << first.body.substr(0, 400);
    // 250 alarms at 100 a page make three pages.
    EXPECT_TRUE(Has(first.body, "multipage=\"3\"")) << first.body.substr(0, 400);
    const FIELD_CTX& hide_all = first.rows[0];
    EXPECT_STREQ(hide_all.label_text, "  Hide all");
    EXPECT_EQ(hide_all.put, Clear_put);
    EXPECT_EQ(hide_all.refresh, 1);
    EXPECT_EQ(hide_all.access, 0x80001000u);
    EXPECT_EQ(first.rows[1].put, Fill_put);
    EXPECT_STREQ(first.rows[1].label_text, "  Default");
    // The commands push alarm 3 to row 4. From alarm 6 on, the gap left by alarm 5 takes one row
    // back, so alarm 6 is at row 6 and alarm 100 at row 100. The index2 field keeps the alarm
    // number, whatever the row.
    const struct {
        size_t row;
        const char* label;
        const char* value;
        uint16_t index2;
    } cases[] = {{2, "  001 Alarm 1", "Hide", 1}, {4, "  003 Alarm 3", "Show", 3}, {6, "  006 Alarm 6", "Hide", 6},
                 {100, "  100 Alarm 100", "Hide", 100}};
    for (const auto& c : cases) {
        const FIELD_CTX& f = first.rows[c.row];
        SCOPED_TRACE(c.label);
        EXPECT_STREQ(f.label_text, c.label);
        EXPECT_STREQ(f.value_text, c.value);
        EXPECT_EQ(f.put, Entry_put);
        EXPECT_EQ(f.pnum, almg_generic_qz2);
        EXPECT_EQ(f.index2, c.index2);
        EXPECT_EQ(f.display_kind, DKIND_TEXT);
        EXPECT_EQ(f.refresh, 1);
        EXPECT_EQ(f.indent, 1);
        EXPECT_EQ(f.access, 4096u);
    }

    // Page 1: alarms 101 to 200, no commands.
    const PAGE_ROWS second = Read(1);
    ASSERT_EQ(second.rows.size(), 100u);
    EXPECT_STREQ(second.rows[0].label_text, "  101 Alarm 101");
    EXPECT_STREQ(second.rows[99].label_text, "  200 Alarm 200");
    // Page 2 ends at list_count.
    const PAGE_ROWS third = Read(2);
    ASSERT_EQ(third.rows.size(), 50u);
    EXPECT_STREQ(third.rows[49].label_text, "  250 Alarm 250");
    // Pages outside the list, negative ones included, show the first page.
    for (int bad : {-1, -100, 3, 99999}) {
        const PAGE_ROWS r = Read(bad);
        ASSERT_EQ(r.rows.size(), 101u) << bad;
        EXPECT_STREQ(r.rows[2].label_text, "  001 Alarm 1") << bad;
    }
}

TEST_F(GnAlarmSelect, AlarmsStayBelowTheDeviceCount)
{
    // A list longer than the device's alarms lists only the device's.
    Alarms(160);
    // list_count is still 250, so the device's count of 160 ends the page: alarms 101 to 160, 60
    // rows.
    const PAGE_ROWS last = Read(1);
    ASSERT_EQ(last.rows.size(), 60u);
    EXPECT_STREQ(last.rows[59].label_text, "  160 Alarm 160");
    // A device of 150 alarms or fewer has no rows here: the placeholder shows.
    Alarms(150);
    const PAGE_ROWS none = Read(0);
    ASSERT_EQ(none.rows.size(), 1u);
    EXPECT_EQ(none.rows[0].put, nullptr);
    EXPECT_EQ(none.rows[0].pnum, 0);
    // Back to a count that gives rows, so that the unit kind alone can empty the list.
    Alarms(250);
    // Another unit kind, a node without a slot or with a slot out of range: no rows either.
    Db_putval(1, hvac_cntl_mthd, UNIT);
    EXPECT_EQ(Read(0).rows[0].put, nullptr);
    // Method 7 again, leaving the slot number as the only cause in the loop.
    Db_putval(7, hvac_cntl_mthd, UNIT);
    for (int slot : {0, 11}) {
        pv::set::octl_generic_file_idx(NODE_POSITION - 1, static_cast<uint8_t>(slot));
        const PAGE_ROWS r = Read(0);
        ASSERT_EQ(r.rows.size(), 1u) << slot;
        EXPECT_EQ(r.rows[0].put, nullptr) << slot;
    }
}
