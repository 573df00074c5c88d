// The LCD screenshot: the frame as the display shows it, written through the host's PNG writer
// (whose own tests are in tests/host/test_png.cpp) and read back.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "host/host_png.h"
#include "tests/Mmi/lcd_test.h"

namespace {

TEST_F(LcdTest, FrameScreenshotIsAnExactCopyOfTheFrame)
{
    Mode(LCD_MODE_C16);
    Lcd_write_text(0, 0, "Hello", 5, 19);
    Lcd_refresh_frame();
    const std::string path = "/tmp/qz817-lcd-" + std::to_string(getpid()) + ".png";
    ASSERT_EQ(Lcd_write_png(path.c_str()), PNG_OK);
    std::vector<uint8_t> rgb(320 * 240 * 3);
    int32_t w = 0, h = 0;
    ASSERT_EQ(Png_read_file(path.c_str(), rgb.data(), static_cast<int32_t>(rgb.size()), &w, &h), PNG_OK);
    std::remove(path.c_str());
    ASSERT_EQ(w, 320);
    ASSERT_EQ(h, 240);
    for (int32_t y = 0; y < 240; y += 3) {
        for (int32_t x = 0; x < 320; x += 5) {
            const uint32_t c = Lcd_device_rgb(LCD_MODE_C16, Px(x, y));
            const uint8_t* p = &rgb[static_cast<size_t>((y * 320 + x) * 3)];
            ASSERT_EQ(static_cast<uint32_t>(p[0] << 16 | p[1] << 8 | p[2]), c) << x << "," << y;
        }
    }
    EXPECT_EQ(rgb[0], 0xFF);   // attribute 19: red background
    EXPECT_EQ(rgb[1], 0x00);
    Mode(LCD_MODE_TEXT);
    EXPECT_EQ(Lcd_write_png(path.c_str()), PNG_ERR_ARGS);
    EXPECT_EQ(Png_read_file("/nonexistent/x.png", rgb.data(), 10, &w, &h), PNG_ERR_IO);
}

}  // namespace
