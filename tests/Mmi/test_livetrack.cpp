// What the screen refresh hands the field-reference tool while live tracking is on, and where the
// multi-evaporator selector places the focus when it is entered.
#include <gtest/gtest.h>

#include <vector>

#include "Mmi/keycodes.h"
#include "Mmi/setfuncs.h"
#include "tests/Mmi/mmi_engine_test.h"

namespace {

// A stand-in for the tool: what it was sent, whether its window exists, the live-tracking flag.
struct SENT {
    MMI_ID screen;
    const SCREEN_DEF* record;
    const SCREEN_FIELD* fields;
    const SCREEN_TEXT* texts;
    char kind;
    uint8_t index;
};
struct TOOL {
    bool tracking = false;
    bool window = true;
    int32_t switched_off = 0;
    std::vector<SENT> sent;
};
TOOL tool;
int tool_window_handle;

class LiveTracking : public MmiEngineTest {
protected:
    void SetUp() override
    {
        MmiEngineTest::SetUp();
        tool = TOOL{};
        Mmi_set_tool_services(MMI_TOOL_SERVICES{
            [] { return tool.tracking; },
            []() -> void* { return tool.window ? &tool_window_handle : nullptr; },
            [](void* window, MMI_ID screen, const SCREEN_DEF* record, const SCREEN_FIELD* fields,
               const SCREEN_TEXT* texts, char kind, uint8_t index) -> int32_t {
                EXPECT_EQ(window, &tool_window_handle);
                tool.sent.push_back(SENT{screen, record, fields, texts, kind, index});
                return 1;
            },
            [] {
                tool.tracking = false;
                ++tool.switched_off;
            },
        });
        Refresh_request(REFRESH_ENTER);
        Mmi_refresh_screen();
        ASSERT_EQ(current_screen_moi, SCN_MAIN);
    }
};

}  // namespace

TEST_F(LiveTracking, EveryRefreshSendsTheShownScreenAndItsFocusWhileTrackingIsOn)
{
    // Off: the keys send nothing.
    Key(KEY_DOWN);
    EXPECT_TRUE(tool.sent.empty());

    tool.tracking = true;
    Key(KEY_DOWN);
    ASSERT_FALSE(tool.sent.empty());
    const SENT& last = tool.sent.back();
    EXPECT_EQ(last.screen, SCN_MAIN);
    EXPECT_EQ(last.record, &cur_screen_def);
    EXPECT_EQ(last.fields, screen_fields);
    EXPECT_EQ(last.texts, screen_texts);
    EXPECT_EQ(last.kind, TOOL_ITEM_FIELD);
    EXPECT_EQ(last.index, current_location);

    // Into the alarms menu: the screen that is shown now, with its focus.
    Key(KEY_ENTER);
    ASSERT_NE(current_screen_moi, SCN_MAIN);
    EXPECT_EQ(tool.sent.back().screen, current_screen_moi);
    EXPECT_EQ(tool.sent.back().index, current_location);
}

TEST_F(LiveTracking, NothingGoesWhileADialogIsOpen)
{
    tool.tracking = true;
    Dialog_popup(Screen_id(99, 0), 0);
    Mmi_refresh_screen();
    ASSERT_NE(dialog_screen, 0);
    tool.sent.clear();
    Key(KEY_DOWN);
    EXPECT_TRUE(tool.sent.empty());
    Dialog_dismiss();
    Key(KEY_DOWN);
    EXPECT_FALSE(tool.sent.empty());
}

TEST_F(LiveTracking, AToolThatIsGoneEndsTheTracking)
{
    tool.tracking = true;
    tool.window = false;
    Key(KEY_DOWN);
    EXPECT_TRUE(tool.sent.empty());
    EXPECT_FALSE(tool.tracking);
    EXPECT_EQ(tool.switched_off, 1);
    // The tool back, tracking still off: nothing until the tool turns it on again.
    tool.window = true;
    Key(KEY_DOWN);
    EXPECT_TRUE(tool.sent.empty());
    EXPECT_EQ(tool.switched_off, 1);
}

TEST_F(MmiEngineTest, TheMultiEvaporatorSelectorStartsOnTheFieldOfTheEvaporatorsKind)
{
    constexpr MMI_ID SELECTOR = 6706;
    const SCREEN_DEF* record = Screen_record(SELECTOR);
    ASSERT_NE(record, nullptr);
    evap_num = 2;
    current_evaporator = 1;
    const struct {
        RFCT_TYPE kind;
        uint8_t focus;
    } cases[] = {{RFCT_TYPE_SUBCOOLER, 0},
                 {RFCT_TYPE_N59X_CASE_CTRL, 6},
                 {RFCT_TYPE_NOT_AVAILABLE, 7},
                 {RFCT_TYPE_DERU, 8},
                 {RFCT_TYPE_OWN_SENSORS, record->start},
                 {RFCT_TYPE_RUZ, record->start},
                 {RFCT_TYPE_GENERIC, record->start}};
    for (const auto& c : cases) {
        evaporator_list[1] = EVAP_ENTRY{c.kind, 1, 1, 1, 0};
        Screen_goto(SELECTOR);
        ASSERT_EQ(current_screen_moi, SELECTOR);
        Refresh_request(REFRESH_ENTER);
        Mmi_prepare_screen();
        EXPECT_EQ(pending_location, c.focus) << "kind " << Param_value_name(c.kind);
        // A redraw without entering keeps the focus where it is.
        current_location = 3;
        refresh_mode = REFRESH_REDRAW;
        Mmi_prepare_screen();
        EXPECT_EQ(pending_location, 3) << "kind " << Param_value_name(c.kind);
        refresh_mode = REFRESH_NONE;
        Screen_exit();
    }
    // A current evaporator beyond the list, and any other screen: the record's start.
    evaporator_list[1].type = RFCT_TYPE_N59X_CASE_CTRL;
    current_evaporator = 5;
    Screen_goto(SELECTOR);
    Refresh_request(REFRESH_ENTER);
    Mmi_prepare_screen();
    EXPECT_EQ(pending_location, record->start);
    current_evaporator = 1;
    Screen_goto(SCN_MAIN);
    Refresh_request(REFRESH_ENTER);
    Mmi_prepare_screen();
    EXPECT_EQ(pending_location, Screen_record(SCN_MAIN)->start);
}
