// Fixture of the LCD tests: the MMI tables built (the code map the renderers read), a display
// mode on a frame of exactly the mode's size (so a write outside it is caught by the address
// sanitizer), pixel reads from the frame, and text-style painters that record their calls.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Mmi/lcd/lcd.h"
#include "Mmi/lcd/lcdfont.h"
#include "tests/Mmi/mmi_test.h"

// What the recording painters saw, one line per call.
inline std::vector<std::string>& Painted()
{
    static std::vector<std::string> calls;
    return calls;
}

inline void Record_text(int32_t x, int32_t y, const char* text, int32_t count, int32_t attribute)
{
    Painted().push_back("text " + std::to_string(x) + "," + std::to_string(y) + " " +
                        std::string(text, static_cast<size_t>(count)) + " a" +
                        std::to_string(attribute));
}
inline void Record_fill(const LCD_RECT* r)
{
    Painted().push_back("fill " + std::to_string(r->x) + "," + std::to_string(r->y) + " " +
                        std::to_string(r->width) + "x" + std::to_string(r->height) + " a" +
                        std::to_string(r->attribute));
}
inline void Record_icon(int32_t id, int32_t frame, int32_t x, int32_t y, int32_t attribute,
                        int32_t option)
{
    Painted().push_back("icon " + std::to_string(id) + " f" + std::to_string(frame) + " " +
                        std::to_string(x) + "," + std::to_string(y) + " a" +
                        std::to_string(attribute) + " o" + std::to_string(option));
}

class LcdTest : public MmiTest {
protected:
    std::vector<uint8_t> frame;

    void SetUp() override
    {
        MmiTest::SetUp();
        Painted().clear();
        const LCD_PAINTERS p{Record_text, Record_fill, Record_icon, nullptr, nullptr, nullptr, nullptr};
        Host_set_lcd_painters(&p);
    }

    static int32_t Frame_size(uint8_t type)
    {
        return type == LCD_MODE_MONO ? LCD_FRAME_SIZE_MONO
               : type == LCD_MODE_C16 ? LCD_FRAME_SIZE_C16
               : type == LCD_MODE_C256 ? LCD_FRAME_SIZE_C256
                                       : 0;
    }

    // Starts the display in a type on a frame of its exact size.
    void Mode(uint8_t type)
    {
        lcd.type = type;
        frame.assign(static_cast<size_t>(Frame_size(type)), 0);
        Lcd_init(frame.empty() ? nullptr : frame.data());
    }

    // The colour index (type 1: bit) of frame pixel (x, y).
    uint8_t Px(int32_t x, int32_t y) const
    {
        const LCD_FRAME_DESC& fd = lcd.fd;
        const uint8_t* row = fd.frame + y * fd.row_bytes;
        switch (fd.type) {
        case LCD_MODE_MONO: return (row[x >> 3] >> (7 - (x & 7))) & 1;
        case LCD_MODE_C16: return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
        default: return row[x];
        }
    }

    // The pixels of one frame row as text: '#' for the colour ink, '.' for anything else.
    std::string Row_text(int32_t y, int32_t x0, int32_t x1, uint8_t ink) const
    {
        std::string s;
        for (int32_t x = x0; x < x1; ++x)
            s += Px(x, y) == ink ? '#' : '.';
        return s;
    }

    // Sets overlay pixel (x, y) of the active layer (MMI coordinates) to value v.
    static void Set_overlay(int32_t x, int32_t y, uint8_t v)
    {
        auto* row = reinterpret_cast<uint8_t*>(lcd.active->overlay[y]);
        uint8_t& b = row[x >> 1];
        b = (x & 1) ? static_cast<uint8_t>((b & 0xF0) | v) : static_cast<uint8_t>((b & 0x0F) | v << 4);
    }
};
