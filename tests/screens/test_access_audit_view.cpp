// The audit trail viewer: the rows of one entry, the page from either end, the scroll steps and
// jumps, and the front end's request for the trail.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Mmi/fieldedit.h"
#include "Mmi/keycodes.h"
#include "Mmi/refresh.h"
#include "db/changes/chg_audit.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"
#include "kernel/nodereq.h"
#include "screens/access/auditview.h"
#include "tests/screens/alarm_screens_test.h"

namespace {

constexpr MMI_ID SCREEN_AUDIT = 7114;

class AuditView : public AlarmScreensTest {
protected:
    // Writes an entry (head with the number, then the text and its end) from block b on; returns
    // the block after it.
    static int32_t Entry(int32_t b, uint16_t number, const std::string& text)
    {
        uint8_t head[AUDIT_BLOCK_SIZE] = {0, static_cast<uint8_t>(number >> 8), static_cast<uint8_t>(number & 0xFF),
                                          26, 12, 12, 18, 30, 3, 7, 1};
        std::memcpy(pv::raw::audt_blocks(b - 1), head, AUDIT_BLOCK_SIZE);
        b = b % AUDIT_BLOCKS + 1;
        std::vector<uint8_t> bytes(text.begin(), text.end());
        bytes.push_back(0);
        while (bytes.size() % AUDIT_BLOCK_SIZE)
            bytes.push_back(0);
        for (size_t at = 0; at < bytes.size() && text.size() > 0; at += AUDIT_BLOCK_SIZE) {
            std::memcpy(pv::raw::audt_blocks(b - 1), bytes.data() + at, AUDIT_BLOCK_SIZE);
            b = b % AUDIT_BLOCKS + 1;
        }
        if (text.empty()) {
            static const uint8_t none[AUDIT_BLOCK_SIZE] = {};
            std::memcpy(pv::raw::audt_blocks(b - 1), none, AUDIT_BLOCK_SIZE);
        }
        return b;
    }
    // Entries 1 to n of one text row each, from block 1.
    static void Trail(int32_t n)
    {
        int32_t b = 1;
        for (int32_t k = 1; k <= n; ++k)
            b = Entry(b, static_cast<uint16_t>(k), "Change " + std::to_string(k));
        pv::audt_next_bnum() = static_cast<uint16_t>(b);
        pv::audt_is_wrapped() = 0;
    }
    static std::string Row(int32_t r) { return pv::list_view(r); }
    static int32_t Number_at(int32_t r) { return std::stoi(Row(r).substr(0, 5)); }
    void Scroll(uint16_t ordinal)
    {
        Show(SCREEN_AUDIT);
        Focus(0, 0, ordinal);
        refresh_mode = 0;
        Put(PUF_Scroll_audit_trail);
    }
    void Typed(uint16_t ordinal, int32_t number)
    {
        edit_value.mmi_fld_value.i = number;
        Scroll(ordinal);
    }
    static void Page() { Init(ENF_Init_audit_trail); }
    static void Position_newest()
    {
        Db_putval(0, audt_view_bnum);
        Db_putval(1, audt_view_top);
    }
};

TEST_F(AuditView, EntryRows)
{
    const std::string long_row(50, 'x');
    int32_t b = Entry(1, 1, "");
    b = Entry(b, 2, long_row + "\nnext\n\n");
    pv::audt_next_bnum() = static_cast<uint16_t>(b);

    // No text: the head row and the separator.
    EXPECT_EQ(Format_event_list_line(1, 0), 2);
    EXPECT_EQ(Row(0).substr(0, 12), "00001       ");
    EXPECT_EQ(Row(0).size(), 40u);
    EXPECT_EQ(Row(1), std::string(40, '_'));

    // A row is cut at 40; the empty row is not shown.
    const int32_t second = Audit_find_number(2);
    EXPECT_EQ(Format_event_list_line(second, 5), 4);
    EXPECT_EQ(Row(6), std::string(40, 'x'));
    EXPECT_EQ(Row(7), "next");
    EXPECT_EQ(Row(8), std::string(40, '_'));

    // Nothing below row 17, nothing from a block that holds no head.
    EXPECT_EQ(Format_event_list_line(second, 17), 0);
    EXPECT_EQ(Format_event_list_line(second, 15), 0);
    EXPECT_EQ(Format_event_list_line(second + 1, 0), 0);
}

TEST_F(AuditView, TextFollowsTheRingFromItsLastBlockToItsFirst)
{
    const int32_t b = Entry(AUDIT_BLOCKS - 1, 9, "across the end of the ring");
    EXPECT_EQ(b, 3);
    EXPECT_EQ(Format_event_list_line(AUDIT_BLOCKS - 1, 0), 3);
    EXPECT_EQ(Row(1), "across the end of the ring");
}

TEST_F(AuditView, LanguageWithoutItsTextShowsTheFirst)
{
    Entry(1, 1, "only English");
    pv::audt_next_bnum() = 3;
    mmi_lang = 2;
    EXPECT_EQ(Format_event_list_line(1, 0), 3);
    EXPECT_EQ(Row(1), "only English");
}

TEST_F(AuditView, ScrollStepsStayAtTheEnds)
{
    Trail(30);
    Position_newest();
    Scroll(103);   // "<" on the newest page
    EXPECT_EQ(pv::audt_view_bnum(), 0);
    EXPECT_EQ(pv::audt_view_top(), 1);
    EXPECT_EQ(refresh_mode, REFRESH_REDRAW);

    Scroll(108);
    Scroll(106);   // ">" on the oldest page
    EXPECT_EQ(pv::audt_view_bnum(), 0);
    EXPECT_EQ(pv::audt_view_top(), 0);
    Page();
    EXPECT_EQ(Number_at(0), 6);
}

TEST_F(AuditView, PageOlderEndsJustBelowTheLastEntryShown)
{
    Trail(30);
    Position_newest();
    Page();
    EXPECT_EQ(Number_at(0), 30);
    EXPECT_EQ(Number_at(15), 25);   // six entries of three rows
    Scroll(107);
    Page();
    EXPECT_EQ(Number_at(0), 24);
    EXPECT_EQ(Number_at(15), 19);
}

TEST_F(AuditView, TypedNumbers)
{
    Trail(30);
    Position_newest();
    Typed(104, 30);
    EXPECT_EQ(pv::audt_view_bnum(), 0);
    EXPECT_EQ(pv::audt_view_top(), 1);

    Typed(105, 28);   // near the newest: still a full page, ending with the newest
    EXPECT_EQ(pv::audt_view_top(), 0);
    Page();
    EXPECT_EQ(Number_at(0), 30);
    EXPECT_EQ(Number_at(15), 25);

    const int32_t anchor = pv::audt_view_bnum();
    Typed(104, 77);   // no such entry: nothing, no redraw
    EXPECT_EQ(pv::audt_view_bnum(), anchor);
    EXPECT_EQ(refresh_mode, 0);
}

TEST_F(AuditView, FrontEndAsksForTheTrailOnEntryOnly)
{
    Capture_task(DBIF_ID);
    unit_type = UNIT_TYPE_FRONT_END;
    this_unit_addr = 101;
    pv::audt_is_here() = 0;
    Show(SCREEN_AUDIT);
    previous_screen = nullptr;
    Page();
    EXPECT_EQ(node_req.busy, NODE_REQ_WAITING);
    EXPECT_EQ(Row(0), "");
    node_req.busy = NODE_REQ_IDLE;
    previous_screen = Shown_screen();
    Page();
    EXPECT_EQ(node_req.busy, NODE_REQ_IDLE);
}

TEST_F(AuditView, KeysWorkTheControls)
{
    Trail(30);
    Position_newest();
    Show(SCREEN_AUDIT);
    Refresh_request(REFRESH_ENTER);
    Mmi_refresh_screen();
    EXPECT_EQ(Key_fn(KEF_Keypress_audit_trail, KEY_ENTER), 0);
    EXPECT_EQ(Key_fn(KEF_Keypress_audit_trail, KEY_PGDN), 1);   // ">>"
    Page();
    EXPECT_EQ(Number_at(0), 24);
    EXPECT_EQ(Key_fn(KEF_Keypress_audit_trail, KEY_PGUP), 1);   // "<<": back to the newest
    EXPECT_EQ(pv::audt_view_bnum(), 0);
    EXPECT_EQ(pv::audt_view_top(), 1);
    // Elsewhere the key is not the audit screen's.
    Show(SCN_12_0001);
    Refresh_request(REFRESH_ENTER);
    Mmi_refresh_screen();
    EXPECT_EQ(Key_fn(KEF_Keypress_audit_trail, KEY_NEXT), 0);
}

}  // namespace
