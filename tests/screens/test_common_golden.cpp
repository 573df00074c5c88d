// The LCD frames of a short walk through the content, compared with committed images: the screens
// as a user meets them, with the members' tables installed as the program has them.  The display
// runs in the 16-colour graphic type, as the simulator shows it; each frame is rendered with the
// display's own colours.  QZ_UPDATE_GOLDEN=1 writes the images instead of comparing.
#include <cstdlib>
#include <string>
#include <vector>

#include "host/host_png.h"
#include "tests/Mmi/content_seed.h"
#include "screens/common/install.h"
#include "tests/Mmi/mmi_engine_test.h"

#ifndef MMI_GOLDEN_DIR
#error "the suite's build gives the directory of the committed images"
#endif

namespace {

uint8_t frame_memory[LCD_VIDEO_BUF_SIZE];

std::vector<uint8_t> Frame_rgb()
{
    Lcd_refresh_frame();
    const LCD_FRAME_DESC& fd = lcd.fd;
    std::vector<uint8_t> rgb(static_cast<size_t>(fd.width * fd.height * 3));
    for (int32_t y = 0; y < fd.height; ++y) {
        for (int32_t x = 0; x < fd.width; ++x) {
            const uint8_t byte = fd.frame[y * fd.row_bytes + x / 2];
            const uint8_t index = x % 2 == 0 ? byte >> 4 : byte & 0x0F;
            const uint32_t c = Lcd_device_rgb(fd.type, index);
            uint8_t* p = &rgb[static_cast<size_t>((y * fd.width + x) * 3)];
            p[0] = static_cast<uint8_t>(c >> 16);
            p[1] = static_cast<uint8_t>(c >> 8);
            p[2] = static_cast<uint8_t>(c);
        }
    }
    return rgb;
}

void Check_frame(const char* name)
{
    const std::vector<uint8_t> rgb = Frame_rgb();
    const std::string path = std::string(MMI_GOLDEN_DIR) + "/" + name + ".png";
    const int32_t w = lcd.fd.width, h = lcd.fd.height;
    const char* update = std::getenv("QZ_UPDATE_GOLDEN");
    if (update && update[0] == '1') {
        ASSERT_EQ(Png_write_file(path.c_str(), rgb.data(), w, h), PNG_OK) << path;
        return;
    }
    std::vector<uint8_t> golden(rgb.size());
    int32_t gw = 0, gh = 0;
    ASSERT_EQ(Png_read_file(path.c_str(), golden.data(), static_cast<int32_t>(golden.size()), &gw, &gh),
              PNG_OK)
        << path;
    ASSERT_EQ(gw, w);
    ASSERT_EQ(gh, h);
    size_t differ = 0;
    for (size_t i = 0; i < rgb.size(); ++i)
        differ += rgb[i] != golden[i];
    EXPECT_EQ(differ, 0u) << name;
}

class MmiGoldenTest : public MmiEngineTest {
protected:
    void SetUp() override
    {
        MmiTest::SetUp();
        Task_system_init();
        bAmxStyle = 1;
        lcd.type = LCD_MODE_C16;
        Lcd_init(frame_memory);
        Mmi_start_task();
        Screen_members_install();
    }
};

}  // namespace

TEST_F(MmiGoldenTest, TheScreensOfTheContentDrawTheCommittedFrames)
{
    ASSERT_EQ(lcd.fd.type, LCD_MODE_C16);
    Content_seed_plant();
    Gl_putval(0, syst_auth_level, Mmi_uconn());
    Screen_stack_reset();
    Refresh_request(REFRESH_ENTER);
    Mmi_refresh_screen();
    Check_frame("main_menu");   // the history icon among the entries
    Key(KEY_ENTER);
    Check_frame("refrigeration_menu");
    Screen_goto(6753);
    Mmi_refresh_screen();
    Check_frame("rack_overview");
    Screen_goto(Screen_id(1, 209));
    Mmi_refresh_screen();
    Check_frame("circuit_status");
    Screen_goto(7085);
    Mmi_refresh_screen();
    Check_frame("alarm_log");
    Messagebox_show(MSGBOX_UNTIL_CLOSED, Messagebox_close_cb, "Alarm log\nis printed", "Note");
    Check_frame("alarm_log_message_box");
    Key(KEY_ESC);     // closes the box
    Screen_goto(7272);
    Mmi_refresh_screen();
    Check_frame("history_menu");
    Key(KEY_F2);
    Check_frame("authorization_dialog");
    Key(KEY_ESC);
    Screen_goto(7153);
    Mmi_refresh_screen();
    Check_frame("relay_point_list");
    Screen_goto(Screen_id(7, 900));
    Mmi_refresh_screen();
    Check_frame("keypad_test");
    Screen_goto(Screen_id(2, 1));
    Mmi_refresh_screen();
    Check_frame("hvac_units");
    cur_dim[DK_AH] = 1;
    Screen_goto(Screen_id(2, 1002));
    Mmi_refresh_screen();
    Check_frame("hvac_heating_config");
    // The seeded unit 5 is run by a rooftop controller: its cooling status and its configuration.
    cur_dim[DK_AH] = 5;
    Screen_goto(Screen_id(2, 131));
    Mmi_refresh_screen();
    Check_frame("hvac_rtc_cooling_status");
    Screen_goto(Screen_id(2, 1026));
    Mmi_refresh_screen();
    Check_frame("hvac_rtc_config");
    cur_dim[DK_AH] = 6;   // the seeded VuzorEZEZ unit: its configuration menu and outputs
    Screen_goto(Screen_id(2, 1086));
    Mmi_refresh_screen();
    Check_frame("devuz_config");
    Screen_goto(Screen_id(2, 1223));
    Mmi_refresh_screen();
    Check_frame("devuz_outputs");
    cur_dim[DK_AH] = 7;   // the seeded Carrier unit's status
    Screen_goto(Screen_id(2, 1226));
    Mmi_refresh_screen();
    Check_frame("carrier_overview");
    Screen_goto(Screen_id(3, 20));
    Mmi_refresh_screen();
    Check_frame("lighting_zones");
    Screen_goto(Screen_id(12, 10));
    Mmi_refresh_screen();
    Check_frame("energy_meters");
    Screen_goto(Screen_id(14, 1));
    Mmi_refresh_screen();
    Check_frame("schedules");
}
