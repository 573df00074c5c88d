#include "Mmi/mmiengine.h"

#include <cstring>

#include "Mmi/mmiid.h"
#include "host/host_reset.h"

uint8_t draw_messagebox = 0;
uint8_t erase_messagebox = 0;
MSGBOX_KEY_CB messagebox_key_cb = nullptr;
int32_t messagebox_kind = 0;
int32_t messagebox_left = 0, messagebox_top = 0, messagebox_width = 0, messagebox_height = 0;
char messagebox_text[MSGBOX_TEXT_SIZE];
char messagebox_caption[MSGBOX_TEXT_SIZE];

namespace {
constexpr int32_t LCD_COLUMNS = 40;
constexpr int32_t LCD_ROWS = 24;
constexpr int32_t FRAME = 2;   // a frame cell on each side
}  // namespace

void Audit_capture_field() {}
void Audit_capture_dialog() {}
void Audit_write() {}

void Field_format_value(const SCREEN_FIELD*) {}

void Messagebox_show(int32_t kind, MSGBOX_KEY_CB key_cb, const char* text, const char* caption)
{
    messagebox_key_cb = key_cb;
    if (kind == 0) {
        erase_messagebox = 1;
        audit_mode = AUDIT_NONE;
        return;
    }
    draw_messagebox = 1;
    messagebox_kind = kind;
    std::memset(messagebox_text, 0, sizeof messagebox_text);
    std::memset(messagebox_caption, 0, sizeof messagebox_caption);
    if (text)
        std::strncpy(messagebox_text, text, MSGBOX_TEXT_SIZE - 1);
    if (caption)
        std::strncpy(messagebox_caption, caption, MSGBOX_TEXT_SIZE - 1);
    int32_t lines = 1, width = 0, run = 0;
    for (const char* p = messagebox_text; *p; ++p) {
        if (*p == '\n') {
            ++lines;
            run = 0;
        } else if (++run > width) {
            width = run;
        }
    }
    messagebox_width = width + FRAME;
    messagebox_height = lines + FRAME;
    messagebox_left = (LCD_COLUMNS - messagebox_width) / 2;
    messagebox_top = (LCD_ROWS - messagebox_height) / 2;
    if (messagebox_left < 0)
        messagebox_left = 0;
    if (messagebox_top < 0)
        messagebox_top = 0;
}

void Mmi_engine_reset()
{
    draw_messagebox = 0;
    erase_messagebox = 0;
    messagebox_key_cb = nullptr;
    messagebox_kind = 0;
    messagebox_left = messagebox_top = messagebox_width = messagebox_height = 0;
    std::memset(messagebox_text, 0, sizeof messagebox_text);
    std::memset(messagebox_caption, 0, sizeof messagebox_caption);
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "Mmi/mmiengine", Mmi_engine_reset};
}
