// The keypad's Esc and arrows as the README's keypad section tells a technician, by keys from the
// main menu: Esc on a screen a menu icon opened stays there (the screen took the menu's place),
// Esc on a screen a row opened goes back to that row's screen, Home returns to the main menu; Up
// on a menu's first entry stays on it.
#include <gtest/gtest.h>

#include <string>

#include "Mmi/keycodes.h"
#include "Mmi/msgline.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "kernel/kvars.h"
#include "tests/screens/screens_test.h"

namespace {

class Keypad : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        Screen_stack_reset();
        Refresh_request(REFRESH_ENTER);
        Mmi_refresh_screen();
    }
    static void Press(int32_t key)
    {
        Key(key);
        Mmi_refresh_screen();
    }
};

TEST_F(Keypad, EscStaysOnAScreenAMenuIconOpenedAndLeavesOneARowOpened)
{
    ASSERT_EQ(current_screen_moi, SCN_MAIN);
    To_alarms_menu();
    Mmi_refresh_screen();
    const MMI_ID alarms = current_screen_moi;
    ASSERT_NE(alarms, SCN_MAIN);
    Press(KEY_ESC);
    EXPECT_EQ(current_screen_moi, alarms) << "the alarms menu took the main menu's place";
    // A row of the alarms menu opens its screen over it: Esc returns to the alarms menu.
    Press(KEY_ENTER);
    ASSERT_NE(current_screen_moi, alarms);
    Press(KEY_ESC);
    EXPECT_EQ(current_screen_moi, alarms);
    Press(KEY_HOME);
    EXPECT_EQ(current_screen_moi, SCN_MAIN);
}

TEST_F(Keypad, UpOnAMenusFirstEntryStaysOnIt)
{
    To_alarms_menu();
    Mmi_refresh_screen();
    const int32_t first = current_location;
    Press(KEY_UP);
    EXPECT_EQ(current_location, first);
    Press(KEY_DOWN);
    EXPECT_NE(current_location, first);
    Press(KEY_UP);
    EXPECT_EQ(current_location, first);
}

// The message line names the menu of the focused menu icon and clears when the focus moves to an
// entry without one: on the main menu, Energy says "Energy" and Service (shown while the service
// mode is open) says nothing.
TEST_F(Keypad, TheMessageLineHintFollowsTheFocus)
{
    back_door_open = 1;
    Refresh_request(REFRESH_ENTER);
    Mmi_refresh_screen();
    // Refrigeration, Alarms, History, Configuration, Authorization, then Energy.
    for (int i = 0; i < 5; ++i)
        Press(KEY_DOWN);
    const std::string energy = msg_line.text;
    ASSERT_NE(energy.find("Energy"), std::string::npos) << energy;
    Press(KEY_DOWN);
    EXPECT_EQ(std::string(msg_line.text).find_first_not_of(' '), std::string::npos)
        << "Service shows the hint of Energy: " << msg_line.text;
    Press(KEY_UP);
    EXPECT_EQ(std::string(msg_line.text), energy);
}

}  // namespace
