#include "Mmi/mmistart.h"
#include "Mmi/mmiboot.h"
#include "host/host_reset.h"

#include <cstring>

int32_t lcd_color_theme = 0;

namespace {
void Mmi_start_reset() { lcd_color_theme = 0; }
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "Mmi/mmistart", Mmi_start_reset};
}

void Mmi_build_tables() {}

void Lcd_init(uint8_t*, int32_t)
{
    for (auto& row : lcd_text) {
        std::memset(row, ' ', 40);
        row[40] = '\0';
    }
    lcd_is_up = 1;
}

void Lcd_set_color_theme(int32_t theme) { lcd_color_theme = theme == 1 ? 1 : 0; }
