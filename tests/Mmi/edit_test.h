// Fixture of the field-editor suites: one editable field focused on the working copy, its value
// area as the drawing of the field leaves it, and the host's beep and clipboard recorded.  Keys go
// straight to the editor, as the key dispatch hands them over.
#pragma once
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

#include "Mmi/drawtext.h"
#include "Mmi/editcursor.h"
#include "Mmi/fieldedit.h"
#include "Mmi/keydisp.h"
#include "Mmi/msgbox.h"
#include "Mmi/picker.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "host/host_lcd.h"
#include "host/host_ui.h"
#include "kernel/kvars.h"
#include "tests/Mmi/mmi_test.h"

inline int32_t beeps = 0;
inline std::string clipboard;

class FieldEditTest : public MmiTest {
protected:
    static constexpr uint8_t FIELD_ROW = 6, FIELD_COL = 10;

    void SetUp() override
    {
        MmiTest::SetUp();
        beeps = 0;
        clipboard.clear();
        Host_set_ui_services(HOST_UI_SERVICES{
            [] { ++beeps; },
            [](const char* text) {
                clipboard = text;
                return 1;
            },
            [](char* out, int32_t size) {
                const int32_t n = static_cast<int32_t>(clipboard.size()) < size - 1 ? static_cast<int32_t>(clipboard.size())
                                                                                 : size - 1;
                std::memcpy(out, clipboard.data(), static_cast<size_t>(n));
                out[n] = '\0';
                return n;
            }});
        bAmxStyle = 0;
    }

    // The focused field of a fresh working copy.
    static SCREEN_FIELD& Field(uint8_t type, uint8_t width)
    {
        cur_screen_def = SCREEN_DEF{};
        cur_screen_def.field_count = 1;
        SCREEN_FIELD& f = screen_fields[0];
        f = SCREEN_FIELD{};
        f.row = FIELD_ROW;
        f.col = FIELD_COL;
        f.width = width;
        f.type = type;
        f.editable = 1;
        f.selectable = 1;
        for (uint8_t& nb : f.nb)
            nb = NO_NEIGHBOUR;
        current_location = 0;
        global_v_fld = &f;
        edit_mode = EDIT_NONE;
        return f;
    }
    // The value area as the get function and the formatter leave it, copied for editing.
    static void Value_int(int32_t kind, int32_t value, int32_t min = 0, int32_t max = FV_NO_MAX)
    {
        Field_value_reset(kind);
        field_value.mmi_fld_value.i = value;
        Value_taken(min, max);
    }
    static void Value_float(int32_t kind, double value, int32_t min = 0)
    {
        Field_value_reset(kind);
        field_value.mmi_fld_value.d = value;
        Value_taken(min, FV_NO_MAX);
    }
    static void Value_taken(int32_t min, int32_t max)
    {
        field_value.mmi_fld_flag = min;
        field_value.mmi_fld_max = max;
        Field_format_value(&screen_fields[0]);
        Field_edit_take_value();
    }
    static void Value_text(int32_t kind, const char* text)
    {
        Field_value_reset(kind);
        std::snprintf(field_value.mmi_fld_text, FV_TEXT_SIZE, "%s", text);
        Field_edit_take_value();
    }
    static void Keys(std::initializer_list<int32_t> keys)
    {
        for (int32_t k : keys)
            Field_edit_key(k);
    }
    static void Type(const char* keys)
    {
        for (const char* p = keys; *p; ++p)
            Field_edit_key(static_cast<uint8_t>(*p));
    }
    static std::string Text() { return edit_value.mmi_fld_text; }
    static void Click_at(int32_t position)
    {
        mmi_click_col = static_cast<uint8_t>(FIELD_COL + position);
        Field_edit_key(KEY_EDIT_CLICK);
    }
};
