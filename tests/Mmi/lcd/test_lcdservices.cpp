// What the layer takes from the screen engine through its services record: the icon records and
// whether the keypad test is shown.  This suite links the layer without the engine, so the record
// is empty unless a test installs its own.
#include <gtest/gtest.h>

#include "tests/Mmi/lcd/lcd_draw_test.h"

namespace {

class LcdServicesTest : public LcdDrawTest {
protected:
    void TearDown() override
    {
        lcd_services = LCD_SERVICES{};
        LcdDrawTest::TearDown();
    }
};

constexpr int32_t ICON_ID = 1234;
constexpr uint16_t ICON_BASE = 0x2001;
const ICON_DEF two_by_one{ICON_BASE, 2, 1, 3, 0, 0, {nullptr, nullptr, nullptr, nullptr}};

TEST_F(LcdServicesTest, IconsArePlacedOnlyFromTheRecordsTheEngineHandsIn)
{
    EXPECT_EQ(Lcd_icon_record(ICON_ID), nullptr);
    Lcd_put_icon(ICON_ID, 1, 4, 6, 0, 0, 0);
    EXPECT_EQ(lcd.active->cells[6][4].code, 0);

    lcd_services.icon_record = [](int32_t id) { return id == ICON_ID ? &two_by_one : nullptr; };
    EXPECT_EQ(Lcd_icon_record(ICON_ID), &two_by_one);
    EXPECT_EQ(Lcd_icon_record(ICON_ID + 1), nullptr);
    Lcd_put_icon(ICON_ID, 1, 4, 6, 0, 0, 0);
    EXPECT_EQ(lcd.active->cells[6][4].code, ICON_BASE + 1);
    EXPECT_EQ(lcd.active->cells[6][5].code, ICON_BASE + 1);
    EXPECT_EQ(lcd.active->cells[6][5].icon_col, 1);
    EXPECT_EQ(lcd.active->cells[6][6].code, 0);
}

TEST_F(LcdServicesTest, TheEnginesNamesStartAtTheirProgramStartValues)
{
    // The reset table (run by the fixture) put everything the engine fills or sets back.
    for (int32_t code : {0, int32_t{'A'}, 0x2001, MMICODE_MAP_SIZE - 1})
        EXPECT_EQ(mmicode_map[code], 0) << code;
    EXPECT_EQ(lcd_color_theme, 0);
    EXPECT_EQ(text_artwork, 0);
    EXPECT_EQ(lcd_is_up, 1);   // set by Lcd_init in the fixture
    Lcd_reset();
    EXPECT_EQ(lcd_is_up, 0);
}

}  // namespace
